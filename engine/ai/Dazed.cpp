#include "engine/ai/Dazed.h"

#include <algorithm>

#include "engine/ai/Animation.h"
#include "engine/ai/GotoTargetOnFootStraightLine.h"
#include "engine/ai/TargetHarness.h"
#include "engine/core/Process.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/world/ProcessContext.h"

namespace {

// Each turn between moves lies in -8192 .. +8191.
constexpr uint32_t kTurnRange = 0x4000;
constexpr int32_t kTurnOffset = 8192;
// A burning ped picks among six moves, four of them runs; a ped that does
// not burn among the two staggers.
constexpr uint32_t kBurningMoves = 6;
constexpr uint32_t kStaggerMoves = 2;
constexpr uint32_t kFirstRunMove = 2;

sFixedVector Forward(const cPed& ped) {
    const sShortVector forward = ped.GetForward();
    return {forward.x, forward.y, forward.z};
}

}  // namespace

cDazed::cDazed(uint32_t options, cPed* ped, int32_t duration, cEntity* source)
    : tTaggedTask(options),
      mFrames(static_cast<int16_t>(std::clamp(duration, 0, static_cast<int32_t>(INT16_MAX)))) {
    mPed.Assign(ped);
    mSource.Assign(source);
    if (ped != nullptr) {
        mOnFoot = IsPedTypeId(ped->GetTypeId()) ? 1 : 0;
        mHeading = static_cast<uint16_t>(ped->GetHeading());
        mBurning = ped->IsOnFire() ? 1 : 0;
    }
}

cPed* cDazed::Ped() const { return mPed.Get<cPed>(); }

cEntity* cDazed::Attacker() const { return mSource.Get<cEntity>(); }

void cDazed::Process(sTaskContext& context, sTaskResult& result) {
    cPed* ped = context.ped;
    if (ped == nullptr || !ped->IsAlive()) {
        result.End(1);
        return;
    }
    if (ped->IsOnFire()) mBurning = 1;

    sTaskContext own = context;
    own.task = this;
    if (mFrames != 0) {
        const int16_t before = mFrames--;
        if (SubTask() == nullptr) {
            if (before == 1 || (mBurning != 0 && !ped->IsOnFire())) {
                result.End(1);
                return;
            }
            StartMove(own, result, *ped);
        }
    }
    if (mFrames == 0 && SubTask() == nullptr) {
        result.End(1);
        return;
    }

    // Narrowed before the move runs: narrowing never widens the band, so
    // the move's own pace (a run's hurry) cannot undo it.
    if (result.record != nullptr) {
        const uint8_t pace = mBurning != 0 ? kBurningPace : kStaggerPace;
        result.record->NarrowSpeedBand(pace, pace);
    }
    // The move is cut short once the daze has run out; the next step ends.
    if (mFrames == 0) own.abort = 1;
    RunSubTask(own, result);
    FinishSubTaskStep(own, result);
    result.finished = 0;
    result.remove = 0;
}

void cDazed::StartMove(sTaskContext& context, sTaskResult& result, cPed& ped) {
    const sFixedVector forward = Forward(ped);
    if (mFirstStaggerDone == 0) {
        // A full task heap leaves the ped standing: the next step tries again.
        if (iAITask* stagger = new cAnimation(kFirstStaggerKind, &ped, {-forward.x, -forward.y, -forward.z}, 0, 0)) {
            SetSubTask(context, stagger);
            mFirstStaggerDone = 1;
        }
        return;
    }
    mHeading = static_cast<uint16_t>(mHeading + Random16A(kTurnRange) - kTurnOffset);
    // No stream is named for the move and the mirror: stream A.
    uint32_t move = Random64A(kBurningMoves);
    if (mBurning == 0 && move >= kFirstRunMove) move = Random64A(kStaggerMoves);
    if (move >= kFirstRunMove) {
        StartRun(context, ped);
        return;
    }
    // The side stagger has no direction of its own: it goes the way the
    // ped faces, as the forward one does.
    auto* stagger = new cAnimation(move == 0 ? kForwardStaggerKind : kSideStaggerKind, &ped, forward, 0, 0);
    if (stagger == nullptr) return;
    if (move == 0 && Random64A(2) == 1) stagger->SetMirrored(result);
    SetSubTask(context, stagger);
}

void cDazed::StartRun(sTaskContext& context, cPed& ped) {
    const sShortVector forward = ped.GetForward();
    const int64_t c = FixedCos(mHeading);
    const int64_t s = FixedSin(mHeading);
    const int64_t x = (int64_t{forward.x} * c + int64_t{forward.y} * s) >> kFixedShift;
    const int64_t y = (int64_t{forward.y} * c - int64_t{forward.x} * s) >> kFixedShift;
    const sFixedVector& at = ped.GetPosition();
    const auto goalX = static_cast<int32_t>(at.x + ((x * kRunDistance) >> kFixedShift));
    const auto goalY = static_cast<int32_t>(at.y + ((y * kRunDistance) >> kFixedShift));

    auto* harness = new cTargetHarness();
    if (harness == nullptr) return;
    harness->Target().SetPosition2DWithRadius(goalX, goalY, kRunRadius);
    auto* run = new cGotoTargetOnFootStraightLine(&harness->Target(), kRunOptions);
    if (run == nullptr) {
        delete harness;
        return;
    }
    harness->AttachSubTask(run);
    SetSubTask(context, harness);
}
