#pragma once
// A stunt-jump trigger: an invisible prop on a ramp. The first time player
// 0's vehicle crosses it fast enough, along its axis and at jump height,
// the jump begins and the vehicle passes through; afterwards it lets every
// body through.

#include <cstdint>

#include "engine/world/DynamicProp.h"

class cDynamicPropUSJ final : public cDynamicProp {
public:
    // Faster than 9.0 units a second along the axis.
    static constexpr int64_t kMinSpeed = 9 * kFixedOne;
    // Between 0.5 and 10.5 units above the ramp, within 10.0 of its axis.
    static constexpr int32_t kMinHeight = 2049;
    static constexpr int32_t kMaxHeight = 43007;
    static constexpr int64_t kMaxSideways = 10 * kFixedOne;

    cDynamicPropUSJ(int32_t modelId, uint16_t brokenModel, int32_t soundKind, uint8_t playerIndex)
        : cDynamicProp(modelId, brokenModel, soundKind, playerIndex) {}

    bool AcceptsBodyContact(cPhysical& other, const sContact& contact) override;

    bool IsTriggered() const { return mTriggered != 0; }

private:
    // Whether player 0's vehicle crosses as a jump.
    bool IsJump(const cPhysical& vehicle) const;

    uint8_t mTriggered = 0;
};
