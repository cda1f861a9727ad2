#pragma once
// The player's task in a vehicle: driving and aiming by the controls.

#include <cstdint>

#include "engine/ai/AITask.h"
#include "engine/foundation/WeakRef.h"

class cPlayerInVehicle : public tTaggedTask<kTaskTypeOther, 18> {
public:
    cPlayerInVehicle(int32_t aimMode, cEntity* vehicle);

    int32_t AimMode() const { return mAimMode; }
    cEntity* Vehicle() const { return mVehicle.Get<cEntity>(); }

private:
    int32_t mAimMode;
    cWeakRef mVehicle;
};
