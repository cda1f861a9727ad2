/*
 * Runs as a per-step state machine: a ped passes from raising to shooting, while any other owner
 * starts in shooting. Each shooting step counts one shot, and the task ends with outcome 1 once
 * the count reaches the number wanted.
 */
#include "engine/ai/PaparazziTask.h"

#include "engine/ai/OneShotAnimationTask.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/PedSpriteModel.h"
#include "engine/world/ProcessContext.h"

namespace {

bool IsPedOrPlayer(const cEntity* owner) { return owner != nullptr && IsPedTypeId(owner->GetTypeId()); }

}  // namespace

cPaparazziTask::cPaparazziTask(const cEntity* owner, uint8_t shotsWanted)
    : iAITask(kTaskOptionsCommon), mShotsWanted(shotsWanted), mNotPed(IsPedOrPlayer(owner) ? 0 : 1),
      mState(IsPedOrPlayer(owner) ? kStateRaising : kStateShooting) {}

void cPaparazziTask::PlayCameraPose(const sTaskContext& context, sTaskResult& result) const {
    cPed* ped = context.ped;
    sProcessContext* record = result.record;
    if (record != nullptr) {
        record->standStill = 1;
        // The body's channel holds the pose rather than the ped's own choice.
        record->noAnimation[0] = 1;
    }
    if (ped == nullptr) return;
    cPedSpriteModel* player = record != nullptr ? record->upperSprite : nullptr;
    if (player == nullptr) player = &ped->UpperModel();
    // The set entry is offset by the ped's variant: 261 for variant 0, 261 + 275 = 536 for variant
    // 1.
    player->Play(cOneShotAnimationTask::AnimationId(kCameraPose, ped->GetPedVariant()), 0);
}

void cPaparazziTask::Process(sTaskContext& context, sTaskResult& result) {
    if (mNotPed != 0 && context.vehicle == nullptr) {
        result.End(0);
        return;
    }
    if (mState == kStateRaising) {
        // Tested before the count goes up, so steps one to five only raise; the sixth reads 5 and
        // falls through to take the first shot in the same step.
        if (mRaiseFrames >= kRaiseFrames) mState = kStateShooting;
        PlayCameraPose(context, result);
        ++mRaiseFrames;
    }
    if (mState == kStateShooting) {
        if (mNotPed == 0) PlayCameraPose(context, result);
        if (mShotsTaken == 0) {
            if (result.record != nullptr) result.record->photo = 1;
            const cEntity* owner = mNotPed != 0 ? context.vehicle : static_cast<const cEntity*>(context.ped);
            if (owner != nullptr) SoundManager().PlayCameraClick(owner->GetPosition());
        }
        ++mShotsTaken;
    }
    // Three shots end a vehicle's task on step 3 and a ped's on step 8; zero wanted ends either on
    // its first step.
    if (mShotsTaken < mShotsWanted) {
        result.finished = 0;
        return;
    }
    result.End(1);
}
