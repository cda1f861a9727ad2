#pragma once
// The player's view cone and current target. The target selection comes with
// its own rules; until then the cone holds what it is told.

#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/peds/SensorCone.h"

struct sProcessContext;

class cPlayerSensorCone : public cSensorCone {
public:
    void ClearTargets() override { mTarget.Assign(nullptr); }
    cEntity* GetTarget() const override;
    bool HasTarget() const override { return mTarget.Target() != nullptr; }
    void SetTarget(cEntity* target);

    uint8_t PlayerIndex() const { return mPlayerIndex; }
    void SetPlayerIndex(uint8_t index) { mPlayerIndex = index; }

    // ===== Target selection =====
    // The player's aim step calls these each frame; the selection rules
    // come with the target selection, until then the calls are counted and
    // the target stays as it is (a switch finds nothing). The base's update
    // (the ped's look around) stays callable beside the player's.
    using cSensorCone::Update;
    void Update(const sConeQuery& query, bool clear, sProcessContext& request, int32_t mode, bool allowReplace);
    bool SwitchTarget(const sConeQuery& query, bool toRight, sProcessContext& request);
    void CycleTarget(const sConeQuery& query, sProcessContext& request);
    void AcquireTarget(const sConeQuery& query, sProcessContext& request);
    struct sSelectionCalls {
        uint32_t updates = 0;
        uint32_t switchesRight = 0;
        uint32_t switchesLeft = 0;
        uint32_t cycles = 0;
        uint32_t acquisitions = 0;
    };
    const sSelectionCalls& SelectionCalls() const { return mCalls; }

private:
    sSelectionCalls mCalls;
    cWeakRef mTarget;
    uint8_t mPlayerIndex = 0;
};
