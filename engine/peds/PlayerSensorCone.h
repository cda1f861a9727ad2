#pragma once
// The player's view cone and current target. The target selection comes with
// its own rules; until then the cone holds what it is told.

#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/peds/SensorCone.h"

class cPlayerSensorCone : public cSensorCone {
public:
    void ClearTargets() override { mTarget.Assign(nullptr); }
    cEntity* GetTarget() const override;
    bool HasTarget() const override { return mTarget.Target() != nullptr; }
    void SetTarget(cEntity* target);

    uint8_t PlayerIndex() const { return mPlayerIndex; }
    void SetPlayerIndex(uint8_t index) { mPlayerIndex = index; }

private:
    cWeakRef mTarget;
    uint8_t mPlayerIndex = 0;
};
