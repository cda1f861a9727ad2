#include "engine/ai/PlayerInVehicle.h"

#include "engine/core/Entity.h"
#include "engine/peds/Player.h"

cPlayerInVehicle::cPlayerInVehicle(int32_t aimMode, cEntity* vehicle)
    : tTaggedTask(kTaskOptionsCommon), mAimMode(aimMode) {
    mVehicle.Assign(vehicle);
}

void cPlayerInVehicle::Process(sTaskContext& context, sTaskResult&) {
    auto* player = dynamic_cast<cPlayer*>(context.ped);
    if (player == nullptr) return;
    sPlayerVehicleControl& record = player->GetVehicleControlState();
    // The lock counts from the frame it is set; the suppressed byte follows it
    // only in the control step after the tasks.
    if (player->IsControlsEnabled() && !player->IsInputLocked() && !player->IsInputSuppressed()) {
        player->ReadVehicleInput(record, mFramesSinceSteer);
    } else {
        player->ClearVehicleInput(record);
    }
}
