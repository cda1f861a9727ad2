/*
 * Keeps a ped standing or sitting by starting idle animations as sub-tasks and waiting for them to
 * end. Process handles interruption and the time limit first, then runs the current sub-task, and
 * calls StartNext when none is left. The mixed kinds 11 and 14 nest another cIdle with a simpler
 * kind and its own duration. Sitting kinds also use a hold pose, which covers the steps in which
 * no animation drives the body models.
 */
#include "engine/ai/Idle.h"

#include "engine/ai/OneShotAnimationTask.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/PedSpriteModel.h"
#include "engine/world/ProcessContext.h"

namespace {

constexpr uint8_t kIdleDetailLevel = 2;
constexpr uint32_t kFramesPerSecond = 30;

struct sPair {
    int32_t upper;
    int32_t lower;
};

// Kinds 0, 1 and 2, which the random kinds 3 and 4 draw from by number.
constexpr sPair kStandPairs[3] = {{172, 173}, {170, 171}, {168, 169}};
// Kind 7 adds a draw of 0 or 1, giving 266 or 267: the upper animations of kinds 5 and 6, here
// mirrored.
constexpr int32_t kMirroredFirst = 266;
constexpr int32_t kMirroredLower = 274;

// The pair of a kind that plays one pair; false for the others.
bool FixedPair(uint32_t kind, sPair& pair) {
    switch (kind) {
        case 0:
        case 1:
        case 2: pair = kStandPairs[kind]; return true;
        case 5: pair = {266, 274}; return true;
        case 6: pair = {267, 274}; return true;
        case 8: pair = {cIdle::kSitPoseUpper, cIdle::kSitPoseLower}; return true;
        case 9: pair = {268, cIdle::kSitPoseLower}; return true;
        case 10: pair = {269, cIdle::kSitPoseLower}; return true;
        case 12: pair = {268, 274}; return true;
        case 13: pair = {269, 274}; return true;
        default: return false;
    }
}

}  // namespace

cIdle::cIdle(uint32_t options, uint32_t kind, uint32_t duration, int16_t heading, uint8_t holdHeading,
             uint8_t holdPose)
    : iAITask(options),
      mHeading(heading),
      mHoldHeading(holdHeading),
      mDuration(duration),
      mKind(kind),
      mHoldPose(holdPose) {}

cIdle::cIdle() : cIdle(kIdleOptions, kStandOnly, 0, 0, 0, 0) {}

cIdle::cIdle(sOptions options) : cIdle(options.value, kStandOnly, 0, 0, 0, 0) {}

cIdle::cIdle(sFrames duration) : cIdle(kIdleOptions, kStandOnly, duration.value, 0, 0, 0) {}

cIdle::cIdle(sHeading heading) : cIdle(kIdleOptions, kStandOnly, 0, heading.value, 1, 0) {}

cIdle::cIdle(uint32_t kind) : cIdle(kIdleOptions, kind, 0, 0, 0, 0) {}

cIdle::cIdle(uint32_t kind, uint32_t duration, bool holdPose)
    : cIdle(kIdleOptions, kind, duration, 0, 0, holdPose ? 1 : 0) {}

cIdle::cIdle(uint32_t kind, uint32_t duration, int16_t heading, bool holdPose)
    : cIdle(kIdleOptions, kind, duration, heading, 1, holdPose ? 1 : 0) {}

// Having a fixed pair is what makes a kind one-shot, so a pair added to FixedPair also changes
// when that kind ends in Process.
bool cIdle::IsOneShotKind(uint32_t kind) {
    sPair pair;
    return FixedPair(kind, pair);
}

void cIdle::Process(sTaskContext& context, sTaskResult& result) {
    sProcessContext* out = result.record;
    if (out != nullptr) out->wantsToMove = 0;
    cPed* ped = context.ped;
    result.finished = 0;
    // A vehicle's holder: the vehicle only stands.
    if (ped == nullptr || out == nullptr) return;

    out->detailRequest = 1;
    out->moverMode = kIdleDetailLevel;
    out->idle = 1;
    if (mHoldHeading != 0) {
        out->requestedHeading = mHeading;
        out->headingActive = 1;
        out->NarrowSpeedBand(0, 0);
    }
    if (ped->IsIdleInterrupted() || ped->StopsIdling()) {
        result.End(1);
        return;
    }

    // The duration is in frames while steps may be rarer: at update shift 2 a step takes off 4, so
    // 40 frames last 10 steps. Reaching zero returns at once, so further down a zero can only mean
    // that no limit was set.
    if (mDuration != 0) {
        const uint32_t step = 1u << ped->UpdateShift();
        mDuration = mDuration > step ? mDuration - step : 0;
        if (mDuration == 0) {
            if (IsSittingKind(mKind)) ApplyHoldPose(*ped, result);
            result.End(1);
            return;
        }
    }

    if (SubTask() != nullptr) {
        RunSubTask(context, result);
        FinishSubTaskStep(context, result);
        if (SubTask() != nullptr) return;
        if (IsOneShotKind(mKind) && mDuration == 0) {
            if (IsSittingKind(mKind)) ApplyHoldPose(*ped, result);
            result.End(1);
            return;
        }
        // The next animation is started below but first runs on the following step; the hold pose
        // keeps the ped seated meanwhile.
        if (IsSittingKind(mKind)) mHoldPose = 1;
    }

    if (!ped->IsInWaterWithoutBoat()) StartNext(context, result, *ped);
    if (mHoldPose != 0) {
        ApplyHoldPose(*ped, result);
        mHoldPose = 0;
    }
    // The sub-task's own finish may still stand in the result and must not end the idle.
    result.finished = 0;
}

void cIdle::StartNext(sTaskContext& context, sTaskResult& result, cPed& ped) {
    sPair pair;
    // A fixed pair starts again without a pause, which is how a kind with a duration loops.
    if (FixedPair(mKind, pair)) {
        Play(context, pair.upper, pair.lower);
        if (IsSittingKind(mKind)) mHoldPose = 1;
        return;
    }
    switch (mKind) {
        case 3:
            pair = kStandPairs[Random16A(3)];
            Play(context, pair.upper, pair.lower);
            return;
        case kRandomWithPauses:
            if (!PauseOver(ped)) return;
            pair = kStandPairs[Random16A(3)];
            Play(context, pair.upper, pair.lower);
            return;
        case 7: {
            Play(context, kMirroredFirst + Random16A(2), kMirroredLower);
            // StartNext runs with no sub-task present, so whatever is found here is the animation
            // Play just set, or null if its allocation failed.
            if (auto* animation = static_cast<cOneShotAnimationTask*>(SubTask())) animation->SetMirrored(result);
            return;
        }
        case 11:
            // Draws 0 to 70 pick the plain sitting kind for 40 to 89 frames; the rest pick kind 9
            // or 10 for 150 to 249.
            if (Random16A(100) <= 70) {
                Nest(context, 8, 40 + Random64A(50), true);
            } else {
                const uint32_t kind = 9 + Random16A(2);
                Nest(context, kind, 150 + Random64A(100), true);
            }
            return;
        case 14:
            if (!PauseOver(ped)) return;
            {
                const uint32_t kind = Random16A(2) == 1 ? 13 : 12;
                Nest(context, kind, 150 + Random64A(100), false);
            }
            return;
        default:
            return;
    }
}

// The countdown is kept in processed frames (the drawn seconds are scaled
// by the update shift), so it falls by one a step: every ped waits the
// same game time. The first animation comes at once; the pause lies
// between one animation's end and the next.
bool cIdle::PauseOver(const cPed& ped) {
    // Called only while no sub-task is present, so the count stands still during an animation. A
    // count of 5 refuses four calls and allows the fifth.
    if (mCountdown > 0 && --mCountdown > 0) return false;
    // Draws 5 to 9 seconds: 5 seconds are 150 frames, or 37 steps at update shift 2.
    mCountdown = ((Random64A(5) + 5) * kFramesPerSecond) >> ped.UpdateShift();
    return true;
}

void cIdle::Play(sTaskContext& context, int32_t upper, int32_t lower) {
    auto* animation = new cOneShotAnimationTask(upper, lower, false);
    if (animation != nullptr) SetSubTask(context, animation);
}

void cIdle::Nest(sTaskContext& context, uint32_t kind, uint32_t duration, bool holdPose) {
    auto* nested = new cIdle(kind, duration, holdPose);
    if (nested != nullptr) SetSubTask(context, nested);
}

void cIdle::ApplyHoldPose(const cPed& ped, sTaskResult& result) const {
    sProcessContext* out = result.record;
    if (out == nullptr) return;
    out->poseOverride[0] = 1;
    out->poseOverride[1] = 1;
    // The shift up comes first to keep the half in 136 / 16 = 8.5: the rate is 8 at update shift
    // 0, 17 at 1 and 34 at 2.
    const int32_t rate = (136 << ped.UpdateShift()) >> 4;
    const int32_t poses[2] = {ped.AnimId(kSitPoseUpper), ped.AnimId(kSitPoseLower)};
    cPedSpriteModel* models[2] = {out->upperSprite, out->lowerSprite};
    for (int32_t i = 0; i < 2; ++i) {
        if (models[i] == nullptr) continue;
        // Playing the pose again while it is already set would restart it, so it is started once
        // and then just advanced.
        if (models[i]->Animation() != poses[i]) models[i]->Play(poses[i], 0);
        models[i]->Advance(rate);
    }
}
