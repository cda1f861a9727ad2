/*
 * Each step turns a movement target into requests on the process record: a heading, a band of
 * speeds and a few flags. Process first updates the detour counters, then checks the target,
 * arrival, the ped's allowed area and water, and only then steers or runs a subtask. While
 * mDetourCountdown is not zero, mDetourTarget takes the place of the real target for both arrival
 * and aim. The record may be null; timers and arrival tests still run then, but no requests are
 * written.
 */
#include "engine/ai/GotoTargetOnFootStraightLine.h"

#include <algorithm>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/Animation.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/audio/PedSounds.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/Process.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Seats.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/ProcessContext.h"

namespace {

// A ped walks round other movers unless its player drives faster than
// about 4.47 (18293 in 4.12): then the traffic it would dodge is the
// player's.
constexpr int64_t kPlayerFastSpeedSquared = 334633850;
// Bit 3 of the record's style value: walk into the target entity.
constexpr uint8_t kStyleNoTargetAvoidance = 1u << 3;

// The line a ped says as it steps round another.
constexpr int32_t kPassSpeech = 21;
constexpr int32_t kPassSpeechVolume = 70;
constexpr int32_t kPassSpeechDistance = 600;

// The vault's launch strength along the ped's facing, and over an obstacle.
constexpr uint8_t kEdgeVaultStrength = 4;
constexpr uint8_t kObstacleVaultStrength = 8;

// Speed indexes from slowest to fastest; NarrowSpeedBand takes the lowest and the highest one
// wanted.
constexpr uint8_t kStand = 0;
constexpr uint8_t kWalk = 1;
constexpr uint8_t kRun = 2;
constexpr uint8_t kSprint = 3;
// The forced movements are a pace plus one; run and above run or sprint.
constexpr uint8_t kForcedRun = 3;
constexpr uint8_t kForcedFastest = 4;

// The two minus signs cancel, so the heading is measured from +y towards +x, matching the sine for
// x and cosine for y in ChooseDetourPoint. The inputs are 64-bit differences and must fit 32 bits.
int16_t HeadingOf(int64_t x, int64_t y) {
    return static_cast<int16_t>(-FixedAtan2(static_cast<int32_t>(-x), static_cast<int32_t>(y)));
}

// Once in eight of the ped's own steps (its phase spreads the peds over
// the frames).
bool IsEighthStep(const cEntity& entity) {
    // The shift turns frames into the ped's own steps. With a shift of 2 the ped steps every 4
    // frames, and the test holds for 4 frames out of 32, which is one of its eight steps.
    return (((ScriptFrameCounter() + entity.UpdatePhase()) >> entity.UpdateShift()) & 7u) == 0;
}

// A 4.12 factor times a 4.12 reach, shifted back to 4.12: 2048 (a half) times 40960 (10 units)
// gives 20480, or 5 units.
int32_t Scale(int64_t unit, int32_t reach) { return static_cast<int32_t>(unit * reach >> kFixedShift); }

}  // namespace

// Only the pointer to the target is kept, so the target must outlive the task. The facing stays
// kFacingNone: an arrived ped stands without a heading being asked for.
cGotoTargetOnFootStraightLine::cGotoTargetOnFootStraightLine(const sAITarget* target, uint32_t options,
                                                             bool detourFirst, bool relativeToPed)
    : iAITask(options),
      mTarget(target),
      mDetourFirst(detourFirst ? 1 : 0),
      mRelativeToPed(relativeToPed ? 1 : 0) {}

cGotoTargetOnFootStraightLine::cGotoTargetOnFootStraightLine(const sAITarget* target, int16_t heading,
                                                             uint32_t options)
    : iAITask(options), mTarget(target), mHeading(heading), mFacing(kFacingHeading) {}

// Passing kFacingHeading here turns the ped to heading 0, because mHeading keeps its default.
cGotoTargetOnFootStraightLine::cGotoTargetOnFootStraightLine(eFacing facing, const sAITarget* target,
                                                             uint32_t options)
    : iAITask(options), mTarget(target), mFacing(facing) {}

// Gives the final target even during a detour; the detour point is never reported here.
const sAITarget* cGotoTargetOnFootStraightLine::GetMoveTarget() const {
    return mTarget != nullptr && mTarget->IsValid() ? mTarget : nullptr;
}

// mDetourTarget is stored inside the task and moves with it, so only the outside pointer needs
// fixing up here.
void cGotoTargetOnFootStraightLine::Relocate() {
    AITaskPool().FixupPointer(mTarget);
    iAITask::Relocate();
}

// A persistent walk does not end on arrival. It stands and tests arrival again each step, so it
// sets off once more when the target moves out of reach.
bool cGotoTargetOnFootStraightLine::MayFinish(const sTaskContext& context) const {
    return context.mayFinish != 0 && (Options() & kTaskOptionPersistent) == 0;
}

// Ends with 0 for a missing or dead ped or an invalid target, and with 1 for an arrival or a stop,
// if MayFinish allows it.
void cGotoTargetOnFootStraightLine::Process(sTaskContext& context, sTaskResult& result) {
    cPed* ped = context.ped;
    sProcessContext* record = result.record;
    if (ped == nullptr || !ped->IsAlive()) {
        result.End(0);
        return;
    }

    // A detour that starts now has already set the countdown, so its point must be chosen in this
    // same step; otherwise the ped would head for the point of an earlier detour.
    const eDetour detour = UpdateDetour(*ped, record);
    if (record != nullptr && record->detailRequest == 0) SetDetailRequestForPed(*ped, *record);
    if (detour != eDetour::kNone) ChooseDetourPoint(*ped, detour);

    if (mTarget == nullptr || !mTarget->IsValid()) {
        result.End(0);
        return;
    }

    // While this returns true, arrival, water and steering all wait, though the detour counters
    // above have already moved on.
    if (IsLeavingVehicleFirst(context, result, *ped)) return;

    const bool strict = (Options() & kOptionStrictArrival) != 0;
    // The real target is tested only outside a detour, so a ped that crosses it while detouring
    // does not finish. Reaching the detour point clears the countdown, and the code below aims at
    // the real target again in the same step.
    if (mDetourCountdown == 0) {
        if (const_cast<sAITarget*>(mTarget)->IsReached(*ped, strict)) {
            if (MayFinish(context)) {
                result.End(1);
                return;
            }
            if (record != nullptr) {
                Face(*ped, *record);
                record->wantsToMove = 0;
            }
            result.finished = 0;
            return;
        }
    } else if (mDetourTarget.IsReached(*ped, strict)) {
        mDetourCountdown = 0;
    }

    sFixedVector point = mDetourCountdown != 0 ? mDetourTarget.GetPosition()
                                               : mTarget->GetPosition(mRelativeToPed != 0 ? ped : nullptr);
    // Takes the point by reference and may change it, so it runs before the water check and the
    // steering that use the point.
    AvoidMovers(*ped, record, point);

    if (iPosition* area = ped->GetTaskLocation()) {
        sFixedVector at = ped->GetPosition();
        if (area->ClampPoint(at)) {
            ped->SetPosition(at);
            // Cleared here as well as in Stop, because Stop leaves the record untouched when it
            // ends the task.
            if (record != nullptr) record->wantsToMove = 0;
            Stop(context, result, *ped);
            return;
        }
    }

    if ((Options() & kOptionStopAtWater) != 0 && WaterAhead(*ped, record, point)) {
        if (record != nullptr) {
            record->wantsToMove = 0;
            record->waterAhead = 1;
            record->NarrowSpeedBand(kStand, kStand);
        }
        Stop(context, result, *ped);
        return;
    }

    // An attached ped is steered directly even when a subtask exists.
    if (SubTask() == nullptr || ped->IsAttached()) {
        Steer(context, result, *ped, point);
    } else {
        RunSubTask(context, result);
        FinishSubTaskStep(context, result);
    }

    // Read after Steer, which may have lowered the top of the band. The request is repeated on
    // each step that qualifies, the tap on only one step in eight.
    if (record != nullptr && record->highestSpeedIndex == kSprint &&
        ped->GetStaminaState() == cPed::kStaminaSprintReady) {
        if (!ped->IsNoSprint()) record->sprintRequest = 1;
        if (IsEighthStep(*ped)) record->sprintTap = 1;
    }
    // This also overrides what the subtask left in the result, so a finished subtask does not end
    // the walk.
    result.finished = 0;
}

// Returns something other than kNone only on the step a detour starts. Blocking is looked at
// first, then a requested or bumped start, then being stuck.
cGotoTargetOnFootStraightLine::eDetour cGotoTargetOnFootStraightLine::UpdateDetour(const cPed& ped,
                                                                                    const sProcessContext* record) {
    const bool noDetours = (Options() & kOptionNoDetours) != 0;
    // Frames covered by one step of this ped, so the counters measure frames however rarely it is
    // updated. With a shift of 2, a short detour counts 10, 6, 2, 0; the clamp stops the unsigned
    // value from wrapping.
    const auto step = static_cast<uint8_t>(1u << ped.UpdateShift());
    const auto countDown = [&] {
        mDetourCountdown = static_cast<uint8_t>(mDetourCountdown > step ? mDetourCountdown - step : 0);
    };
    // Without detours only the detour asked for at the start runs: it runs
    // its course rather than end on the frame after it began.
    if (noDetours && mDetourFirst == 0) {
        countDown();
        mBlockedFrames = 0;
        return eDetour::kNone;
    }
    const bool noDetourRequest = record != nullptr && record->noDetour != 0;
    // While the ped counts as blocked, a running detour is not counted down, since both paths
    // return before countDown.
    if (ped.IsOnScreen() && !ped.IsScriptOwned() && ped.IsBlocked() && !noDetourRequest) {
        mBlockedFrames = static_cast<uint8_t>(std::min<uint32_t>(mBlockedFrames + step, 0xFF));
        // With a step of 1 the ninth blocked frame in a row starts the detour; with a step of 4
        // the count goes 4, 8, 12 and the third step does. A single unblocked step resets it.
        if (mBlockedFrames > kBlockedFramesLimit) {
            mDetourCountdown = kLongDetourFrames;
            mBlockedFrames = 0;
            return eDetour::kBlocked;
        }
        return eDetour::kNone;
    }
    mBlockedFrames = 0;
    if (mDetourCountdown == 0) {
        // The requested first detour is used up here, so it happens once and works even when
        // detours are otherwise off.
        if (mDetourFirst != 0 || (ped.IsBumped() && (Options() & kOptionIgnoreBumps) == 0)) {
            mDetourFirst = 0;
            mDetourCountdown = kLongDetourFrames;
            return eDetour::kRandom;
        }
        if (!noDetours && ped.IsStuck()) {
            mDetourCountdown = kShortDetourFrames;
            return eDetour::kRandom;
        }
        return eDetour::kNone;
    }
    countDown();
    // A ped still stuck when its detour runs out gets another short one at once, in a new random
    // direction, until it comes free.
    if (mDetourCountdown == 0 && !noDetours && ped.IsStuck()) {
        mDetourCountdown = kShortDetourFrames;
        return eDetour::kRandom;
    }
    return eDetour::kNone;
}

// The point is fixed when the detour starts and does not follow the ped. Its height is the ped's
// own.
void cGotoTargetOnFootStraightLine::ChooseDetourPoint(const cPed& ped, eDetour detour) {
    const sFixedVector& at = ped.GetPosition();
    if (detour == eDetour::kBlocked) {
        const sShortVector normal = ped.ContactSummary().wallNormal;
        // A quarter turn of the wall's normal, to the side the frame phase
        // picks.
        const bool left = (ped.UpdatePhase() & 1) == 0;
        const int64_t sx = left ? -normal.y : normal.y;
        const int64_t sy = left ? normal.x : -normal.x;
        // Dividing by the horizontal length keeps the sideways reach at 15 units even when the
        // normal has a vertical part. For a normal of (4096, 0, 0) and an even phase the point
        // lies 61440 along y, plus 2048 along x to keep off the wall.
        const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(sx * sx + sy * sy)));
        // A normal with no horizontal part gives no side to step to: the
        // ped takes a random detour instead.
        if (length != 0) {
            const int32_t x = at.x + static_cast<int32_t>(sx * kBlockedDetourReach / length) + normal.x / 2;
            const int32_t y = at.y + static_cast<int32_t>(sy * kBlockedDetourReach / length) + normal.y / 2;
            mDetourTarget.SetPosition(x, y, at.z);
            mDetourTarget.SetRadius(kDetourRadius);
            return;
        }
    }
    const auto angle = static_cast<int32_t>(Random64A(65536)) - 32767;
    mDetourTarget.SetPosition(at.x + Scale(FixedSin(angle), kRandomDetourReach),
                              at.y + Scale(FixedCos(angle), kRandomDetourReach), at.z);
    mDetourTarget.SetRadius(kDetourRadius);
}

// The speed band is set to standing in every case, but headingActive is set only when a case
// yields a heading; the early returns leave it as it was.
void cGotoTargetOnFootStraightLine::Face(const cPed& ped, sProcessContext& record) const {
    record.NarrowSpeedBand(kStand, kStand);
    const sFixedVector& at = ped.GetPosition();
    switch (mFacing) {
        case kFacingHeading:
            record.requestedHeading = mHeading;
            break;
        case kFacingTargetHeading: {
            // The entity reference is read only when the target is flagged as an entity; a target
            // that is a mere place has no heading to copy.
            const cEntity* entity = mTarget != nullptr && mTarget->IsValid() &&
                                            (mTarget->flags & sAITarget::kFlagEntity) != 0
                                        ? mTarget->entity.Get<cEntity>()
                                        : nullptr;
            if (entity == nullptr) return;
            const sShortVector forward = entity->GetForward();
            record.requestedHeading = HeadingOf(forward.x, forward.y);
            break;
        }
        case kFacingTarget:
        case kFacingAway: {
            if (mTarget == nullptr) return;
            const sFixedVector there = mTarget->GetPosition();
            const int64_t dx = int64_t{there.x} - at.x;
            const int64_t dy = int64_t{there.y} - at.y;
            record.requestedHeading = mFacing == kFacingTarget ? HeadingOf(dx, dy) : HeadingOf(-dx, -dy);
            break;
        }
        default:
            return;
    }
    record.headingActive = 1;
}

// Reports the same 1 as an arrival although the target was not reached; at water the record's
// waterAhead tells the two apart.
void cGotoTargetOnFootStraightLine::Stop(const sTaskContext& context, sTaskResult& result, const cPed& ped) const {
    if (MayFinish(context)) {
        result.End(1);
        return;
    }
    if (result.record != nullptr) {
        Face(ped, *result.record);
        result.record->wantsToMove = 0;
    }
    result.finished = 0;
}

void cGotoTargetOnFootStraightLine::AvoidMovers(cPed& ped, const sProcessContext* record,
                                                sFixedVector& point) const {
    if (!ped.IsFullySimulated() || ped.GetVehicle() != nullptr) return;
    // Peds of the police type keep dodging however fast the player drives. A player on foot gives
    // a null cast, so avoidance stays on.
    if (const cPlayer* player = ped.GetPlayer(); player != nullptr && ped.GetPedType() != cPed::kPoliceType) {
        const auto* driven = dynamic_cast<const cSimpleMover*>(player->GetVehicle());
        // 18293 squared is 334633849, one below the limit, so a speed of exactly 18293 still
        // counts as slow.
        if (driven != nullptr && driven->GetSpeedSquared() >= kPlayerFastSpeedSquared) return;
    }
    // The entity walked to is no obstacle, unless the record asks for it.
    const cEntity* spared = nullptr;
    // On a detour the target's entity is an obstacle like any other. mTarget needs no null test
    // here because Process has already returned for a null one.
    if (mDetourCountdown == 0 && (mTarget->flags & sAITarget::kFlagEntity) != 0 &&
        (record == nullptr || (record->drivingStyle & kStyleNoTargetAvoidance) == 0)) {
        spared = mTarget->entity.Get<cEntity>();
    }
    cEntity* obstacle = nullptr;
    if (!cSimpleMover::ProbeMove(ped, point, spared, obstacle)) return;
    if (IsPedTypeId(obstacle->GetTypeId())) {
        SoundManager().PedSounds().PlayPedSpeech(kPassSpeech, ped.SoundSlot(), true, kPassSpeechVolume,
                                                 kPassSpeechDistance);
    }
}

// A ped already in water is never stopped, and its remembered flag is cleared. Otherwise the last
// answer is kept on the ped between probes.
bool cGotoTargetOnFootStraightLine::WaterAhead(cPed& ped, const sProcessContext* record, const sFixedVector& point) {
    if (ped.IsInWater()) {
        ped.SetWaterAhead(false);
        return false;
    }
    bool ahead = ped.IsWaterAhead() || (record != nullptr && record->waterAhead != 0);
    // mProbeNow starts at 1, so the first call probes at once instead of trusting an old flag. A
    // fresh probe replaces the remembered answer, including the one from the record.
    if (mProbeNow != 0 || IsEighthStep(ped)) {
        mProbeNow = 0;
        const sFixedVector& at = ped.GetPosition();
        sFixedVector along{point.x - at.x, point.y - at.y, point.z - at.z};
        // A ped exactly at the point has no direction to normalise; the probe then tests the
        // ground at its own position.
        if (along.x != 0 || along.y != 0 || along.z != 0) NormaliseVector(along, along);
        // The probe reaches the full 10 units even when the point is nearer, so water just beyond
        // the point also counts.
        const sFixedVector probe{at.x + Scale(along.x, kWaterProbeReach), at.y + Scale(along.y, kWaterProbeReach),
                                 at.z + Scale(along.z, kWaterProbeReach)};
        ahead = CollisionWorld().GetGroundAt(probe, 0).surface == sContact::kSurfaceWater;
        ped.SetWaterAhead(ahead);
    }
    return ahead;
}

void cGotoTargetOnFootStraightLine::Steer(sTaskContext& context, sTaskResult& result, cPed& ped,
                                          const sFixedVector& point) {
    sProcessContext* record = result.record;
    if (record == nullptr) return;
    if ((Options() & kOptionAlert) != 0 && ped.GetSensorCone().HasTarget()) record->alert = 1;
    record->walk = 1;
    // The player's enter task passes the sprint button down in the first
    // of the context's carried values.
    const bool sprint = context.values[0] != 0;
    const bool player = IsPlayerTypeId(ped.GetTypeId());
    // The order matters: a sprint asked for a ped that is neither the player nor script-owned
    // first gets run to sprint, then has its top lowered to run, which leaves run alone.
    if (sprint) record->NarrowSpeedBand(kRun, kSprint);
    if (!(player && sprint) && !ped.IsScriptOwned()) record->NarrowSpeedBand(record->lowestSpeedIndex, kRun);

    TryVault(ped);

    const sFixedVector& at = ped.GetPosition();
    const int64_t dx = int64_t{point.x} - at.x;
    const int64_t dy = int64_t{point.y} - at.y;
    const int64_t dz = int64_t{point.z} - at.z;
    record->requestedHeading = HeadingOf(dx, dy);
    record->headingActive = 1;
    // The distance includes height, while the heading uses only x and y, so a target straight
    // above is not near merely because it is close on the map.
    const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy + dz * dz)));
    if (distance < kNearDistance) record->targetFlags |= sProcessContext::kTargetFlagNear;

    if (const uint8_t forced = ped.GetGaitOverride(); forced != 0 && ped.IsAlive()) {
        if (forced == kForcedRun || forced == kForcedFastest) {
            record->NarrowSpeedBand(kRun, kSprint);
        } else {
            // A forced value of 1 gives standing and 2 gives walking, with both ends of the band
            // the same.
            const auto pace = static_cast<uint8_t>(forced - 1);
            record->NarrowSpeedBand(pace, pace);
        }
    }
    // Slows to a walk inside twice the target's radius: with a radius of 4096 this starts below
    // 8192. A sprinting player is exempt.
    if (!(player && sprint) && int64_t{mTarget->GetRadius()} * 2 > distance) {
        record->NarrowSpeedBand(record->lowestSpeedIndex, kWalk);
    }
}

void cGotoTargetOnFootStraightLine::TryVault(cPed& ped) const {
    if (ped.IsInWater() || !ped.IsOnGround()) return;
    const cTaskManager* tasks = ped.GetActiveTaskList();
    // A task running or waiting in the secondary slot blocks a new vault, so repeated steps do not
    // pile up vaults.
    if (tasks != nullptr && (tasks->RunningRoot(cTaskManager::kSecondarySlot) != nullptr ||
                             tasks->PendingRoot(cTaskManager::kSecondarySlot) != nullptr)) {
        return;
    }
    cAnimation* vault = nullptr;
    if ((Options() & kOptionVaultEdges) != 0 && ped.IsOnVaultableEdge()) {
        const sShortVector forward = ped.GetForward();
        vault = new cAnimation(kVaultAnimationKind, &ped, sFixedVector{forward.x, forward.y, forward.z},
                               kEdgeVaultStrength, 0);
    } else if ((Options() & kOptionVaultObstacles) != 0) {
        // The obstacle probe is made only when the edge case did not apply. The launch goes
        // against the surface normal, over the obstacle, and needs room behind it.
        const cPed::sVaultProbe probe = ped.ProbeVault();
        if (probe.obstacle && probe.roomBehind) {
            vault = new cAnimation(kVaultAnimationKind, &ped, sFixedVector{-probe.normal.x, -probe.normal.y, -probe.normal.z},
                                   kObstacleVaultStrength, 0);
        }
    }
    // A refused task has no owner, so it is deleted here.
    if (vault != nullptr && !ped.GiveTask(vault, cTaskManager::kSecondarySlot, true)) delete vault;
}
