#include "engine/ai/RollOutOfVehicle.h"

#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"

cRollOutOfVehicle::cRollOutOfVehicle(const sFixedVector& direction, uint32_t options, cEntity* aim, bool fast)
    : tTaggedTask(options), mDirection(static_cast<int16_t>(-FixedAtan2(-direction.x, direction.y))),
      mFast(fast ? 1 : 0) {
    mAim.Assign(aim);
}

cRollOutOfVehicle::cRollOutOfVehicle(uint32_t options, cEntity* vehicle, bool fast)
    : tTaggedTask(options), mDirection(0), mFast(fast ? 1 : 0) {
    mAim.Assign(vehicle);
}

cEntity* cRollOutOfVehicle::AimEntity() const { return mAim.Get<cEntity>(); }
