#pragma once
// A security camera: a prop with no broken state (it dies at zero health)
// that one kind of hit destroys outright.

#include <cstdint>

#include "engine/world/DynamicProp.h"

class cDynamicPropSecurityCam final : public cDynamicProp {
public:
    // A hit by this weapon kind counts for 500.
    static constexpr int32_t kKillingKind = 21;
    static constexpr int32_t kKillingAmount = 500;

    cDynamicPropSecurityCam(int32_t modelId, int32_t soundKind, uint8_t playerIndex)
        : cDynamicProp(modelId, kDiesAtZeroHealth, soundKind, playerIndex) {}

    void OnDamaged(const sDamageInfo& damage) override;
};
