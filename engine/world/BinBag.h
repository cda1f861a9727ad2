#pragma once
// A bin bag thrown about in the dumpster mini-game: it falls under its own
// weight, slows quickly once it lies on something and sleeps, and goes when
// its settle delay runs out.

#include <cstdint>

#include "engine/world/DynamicProp.h"

class cBinBag final : public cDynamicProp {
public:
    static constexpr int32_t kTypeId = 36;
    // A resting bag keeps 563/1024 of its velocity a frame.
    static constexpr int32_t kRestDamping = 563;
    static constexpr int32_t kSleepSpeedXY = 1023;
    static constexpr int32_t kSleepSpeedZ = 8192;

    cBinBag(int32_t modelId, uint16_t brokenModel, int32_t soundKind, uint8_t playerIndex)
        : cDynamicProp(modelId, brokenModel, soundKind, playerIndex) {}

    int32_t GetTypeId() const override { return kTypeId; }
    void SettleStep() override;
};
