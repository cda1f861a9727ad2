/*
 * Counts a level down on every second step and writes it to the step's record as the owner's fade;
 * the step after it reaches 0 deletes the owner and ends the task.
 */
#include "engine/ai/FadeEntity.h"

#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"

void cFadeEntity::Process(sTaskContext& context, sTaskResult& result) {
    cEntity* entity = context.ped != nullptr ? static_cast<cEntity*>(context.ped) : context.vehicle;
    if (entity == nullptr || mLevel == 0) {
        // Without an owner there is nothing to fade: the task only ends.
        if (entity != nullptr) entity->Delete(false);
        result.End(entity != nullptr ? 1 : 0);
        return;
    }
    mToggle ^= 1;
    if (mToggle == 0) {
        // With a shift of 2 this is 4 frames, so 30 goes to 26, 22 and on down to 2, then to 0
        // without wrapping the byte.
        const int32_t frames = 1 << entity->UpdateShift();
        mLevel = static_cast<uint8_t>(mLevel > frames ? mLevel - frames : 0);
    }
    sProcessContext* record = result.record;
    if (record == nullptr) return;
    if (context.ped != nullptr) {
        for (sProcessContext::sAnimationChannel& channel : record->channels) {
            channel.fade = 1;
            channel.alpha = mLevel;
        }
    } else {
        record->vehicleFade = 1;
    }
}
