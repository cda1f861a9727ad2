#include "engine/ai/PlayerInVehicle.h"

#include "engine/core/Entity.h"

cPlayerInVehicle::cPlayerInVehicle(int32_t aimMode, cEntity* vehicle)
    : tTaggedTask(kTaskOptionsCommon), mAimMode(aimMode) {
    mVehicle.Assign(vehicle);
}
