/*
 * Drives a vehicle round a moving target by placing a chase point beside, behind or ahead of it,
 * which a straight-line driving subtask heads for. Each Process step aims the gun if there is one,
 * then UpdateManoeuvre moves the chase point, then the subtask drives. mManoeuvre is the goal and
 * mSector the position being driven to; they share one numbering, so when they are equal on
 * arrival DecideTakedown can start a takedown, a wait or a fresh approach. OnCollision leaves
 * mHitTarget for the next step, and Process clears it at its end.
 */
#include "engine/ai/AggressiveDriving.h"

#include <algorithm>
#include <array>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/AimTurret.h"
#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Contact.h"
#include "engine/world/Physical.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SimpleMover.h"

namespace {

struct sOffset {
    int8_t x;
    int8_t y;
};

// Approach positions in the target's frame, whole units: x to its right,
// y along its forward axis.
constexpr std::array<sOffset, cAggressiveDriving::kSectorCount> kSectorOffsets = {{
    {0, -7}, {-5, 3}, {5, 3}, {-5, -7}, {5, -7}, {-5, 13}, {5, 13}, {0, 13},
    {0, 3}, {0, 3}, {0, 3}, {0, 13}, {-5, 3}, {5, 3}, {0, -7},
}};

// Around the target one sector at a time: {entry A, entry B} by sector;
// from sector 8 on a sector leads to itself.
constexpr std::array<std::array<uint8_t, 2>, cAggressiveDriving::kSectorCount> kNextSector = {{
    {3, 4}, {5, 3}, {4, 6}, {1, 0}, {0, 2}, {7, 1}, {2, 7}, {6, 5},
    {8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14},
}};

// The chance a pursuit of level 0-6 passes up, in percent drawn against.
constexpr std::array<int32_t, cAggressiveDriving::kTopPursuitLevel + 1> kTakedownChance = {0, 10, 30, 90, 100, 100, 100};

// The side picks: with both takedown bits, and with the side takedowns alone.
constexpr std::array<uint8_t, 6> kBothBitsPick = {1, 2, 1, 1, 2, 2};
// Left fills two of these five entries and right three. Behind is in neither table; only the
// level-one rule in ChooseManoeuvre sets it.
constexpr std::array<uint8_t, 5> kTakedownBitPick = {2, 1, 1, 2, 2};

// cos 22.5 degrees, 4.12: beside or ahead of the target within it.
constexpr int32_t kSectorCosine = 3784;
constexpr int32_t kPoliceType = 10;

bool IsWait(uint8_t manoeuvre) {
    return manoeuvre == cAggressiveDriving::kWaitAfterSide || manoeuvre == cAggressiveDriving::kWaitAfterFront;
}

bool IsTakedownOrWait(uint8_t manoeuvre) {
    return manoeuvre >= cAggressiveDriving::kWaitAfterSide && manoeuvre <= cAggressiveDriving::kRearTakedown;
}

bool IsTakedown(uint8_t manoeuvre) {
    return manoeuvre >= cAggressiveDriving::kFrontCutTakedown && manoeuvre <= cAggressiveDriving::kRearTakedown;
}

bool IsAnyOf(uint8_t value, std::initializer_list<uint8_t> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

// The sector's offset; while waiting, the four approach positions swap
// for the opposite one.
sOffset OffsetOf(uint8_t sector, uint8_t manoeuvre) {
    // Only the local copy is swapped, so mSector keeps the approach position. A vehicle waiting at
    // sector 1, offset (-5, 3), heads for (5, 3) instead, and one waiting at sector 0 heads for
    // (0, 13).
    if (IsWait(manoeuvre)) {
        switch (sector) {
            case 0: sector = 7; break;
            case 1: sector = 2; break;
            case 2: sector = 1; break;
            case 7: sector = 0; break;
            default: break;
        }
    }
    return kSectorOffsets[std::min<size_t>(sector, kSectorOffsets.size() - 1)];
}

// Entry A of the next-sector table keeps the vehicle turning the short way
// round to the manoeuvre's own sector.
bool TakesEntryA(uint8_t manoeuvre, uint8_t sector) {
    // These sets must agree with kNextSector, or the vehicle can circle without reaching its goal.
    // For a goal on the left, a vehicle on the right goes 2, 4, 0, 3, 1, round the rear. For a
    // goal on the right, a vehicle on the left goes 1, 5, 7, 6, 2, round the front.
    switch (manoeuvre) {
        case cAggressiveDriving::kBehind: return IsAnyOf(sector, {2, 4, 6, 7});
        case cAggressiveDriving::kLeft: return sector < 5 && sector != 1;
        case cAggressiveDriving::kRight: return IsAnyOf(sector, {1, 5, 6, 7});
        case cAggressiveDriving::kInFront: return IsAnyOf(sector, {0, 1, 3, 5});
        default: return false;
    }
}

// Police: a pretend cop or a police driver.
bool IsPoliceUnit(const cVehicle& vehicle) {
    return vehicle.IsPretendCop() != 0 || vehicle.GetDriverPedType() == kPoliceType;
}

bool IsFast(const cEntity& entity) {
    const auto* mover = dynamic_cast<const cSimpleMover*>(&entity);
    // An entity that is no mover counts as slow. The limit is a squared speed: 6.0 is 24576 in
    // 4.12, whose square is 0x24000000, and a target at exactly that speed is not yet fast.
    return mover != nullptr && IsMoverTypeId(entity.GetTypeId()) &&
           mover->GetSpeedSquared() > cAggressiveDriving::kTakedownSpeedSquared;
}

// The player seated in the vehicle, as its index in the player table; -1
// for none.
int32_t PlayerIndexIn(const cEntity& vehicle) {
    for (int32_t index = 0; index < 2; ++index) {
        const cPlayer* player = PlayerTable().Get(index);
        if (player != nullptr && GetPedVehicle(*player) == &vehicle) return index;
    }
    return -1;
}

}  // namespace

cAggressiveDriving::cAggressiveDriving(const sAITarget* target, uint32_t options)
    : iAITask(options), mTarget(target) {}

cEntity* cAggressiveDriving::TargetEntity() const {
    if (mTarget == nullptr || (mTarget->flags & sAITarget::kFlagEntity) == 0) return nullptr;
    return mTarget->entity.Get<cEntity>();
}

int32_t cAggressiveDriving::PursuitLevel(const cVehicle& vehicle, const cPlayer* player) {
    // The clamp also keeps the level a valid index into the seven entries of kTakedownChance.
    return std::clamp(vehicle.GetPursuitLevel(player), 0, kTopPursuitLevel);
}

bool cAggressiveDriving::PassesTakedownChance(const cVehicle& vehicle, const cPlayer* player, uint8_t manoeuvre) {
    const bool police = IsPoliceUnit(vehicle);
    const int32_t level = PursuitLevel(vehicle, player);
    // A draw below the table's entry fails: at level 2 that is 0 to 29, and from level 4 on the
    // entry of 100 leaves no draw that passes. The tests run left to right, so a random number is
    // used up only for police at level 1 or higher.
    if (police && level >= 1 && static_cast<int32_t>(Random16A(100)) >= kTakedownChance[static_cast<size_t>(level)]) {
        return true;
    }
    // At level 1 a side manoeuvre goes ahead even after a failed draw. Vehicles that are not
    // police fail both tests.
    return (manoeuvre == kLeft || manoeuvre == kRight) && police && level == 1;
}

uint8_t cAggressiveDriving::SectorAround(const cEntity& target, const cEntity& vehicle) {
    const sFixedVector& from = target.GetPosition();
    const sFixedVector& to = vehicle.GetPosition();
    sFixedVector d{to.x - from.x, to.y - from.y, to.z - from.z};
    NormaliseVector(d, d);
    // r and f are cosines against the target's right and forward axes. A vehicle 10 to the right
    // and 10 ahead at the same height gives about 2896 for both, below kSectorCosine, so the sign
    // tests make it sector 6. One straight behind comes out as 3 or 4; sector 0 is not returned.
    const auto r = static_cast<int32_t>(DotProduct(d, Widen(target.GetRight())) >> kFixedShift);
    const auto f = static_cast<int32_t>(DotProduct(d, Widen(target.GetForward())) >> kFixedShift);
    if (r > kSectorCosine) return 2;
    if (r < -kSectorCosine) return 1;
    if (f > kSectorCosine) return 7;
    if (f >= 1) return r > 0 ? 6 : 5;
    return r > 0 ? 4 : 3;
}

void cAggressiveDriving::Process(sTaskContext& context, sTaskResult& result) {
    if (result.record == nullptr) {
        // The holder always hands a record; a bare call still drives.
        sProcessContext scratch(0);
        result.record = &scratch;
        Process(context, result);
        // The scratch record dies with this block, so the pointer must not stay in the caller's
        // result.
        result.record = nullptr;
        return;
    }
    sProcessContext& record = *result.record;
    record.drivingStyle = sProcessContext::kDrivingStyleAggressive;

    auto* vehicle = dynamic_cast<cVehicle*>(context.vehicle);
    if (mTarget == nullptr || !mTarget->IsValid() || vehicle == nullptr) {
        result.End(0);
        return;
    }
    mVehicle.Assign(vehicle);

    // A gun fires at targets that sit in a vehicle.
    sFixedMatrix gun{};
    bool hasGun = false;
    vehicle->GetGunMatrix(gun, hasGun);
    const cEntity* entity = TargetEntity();
    if (hasGun && entity != nullptr && IsPedTypeId(entity->GetTypeId()) && GetPedVehicle(*entity) != nullptr) {
        // This runs before the leaf, which is handed the same record, so the aim at the pursuit's
        // own target claims the turret first.
        AimTurret(context, record, *mTarget, true, gun.t);
    }

    record.pedFlagRequest = 0;
    record.pedFlagCompanion = 1;
    if (SubTask() != nullptr) {
        UpdateManoeuvre(*vehicle, record);
        RunLeaf(context, result);
    } else if (iAITask* leaf = new cGotoTargetInVehicleStraightLine(&mChasePoint, Options())) {
        // The first step builds the leaf and sets the chase point but does not drive yet. If no
        // leaf could be made, this branch is skipped and the next step tries again.
        sTaskContext own = context;
        own.task = this;
        SetSubTask(own, leaf);
        ChooseManoeuvre(*vehicle);
        // Manoeuvre numbers double as sector indices, so a left approach starts out at sector 1.
        // If the vehicle is far off, the update below replaces this with the measured sector.
        mSector = mManoeuvre;
        UpdateManoeuvre(*vehicle, record);
    }

    record.aggressiveDriving = 1;
    // This overrides what the leaf reported: the task ends itself only through result.End above.
    result.finished = 0;
    mHitTarget = 0;
}

// The leaf drives on after arriving: the chase point keeps moving.
void cAggressiveDriving::RunLeaf(const sTaskContext& context, sTaskResult& result) {
    sTaskContext own = ContextFor(context, *SubTask());
    own.mayFinish = 0;
    if ((SubTask()->Options() & kTaskOptionHurry) != 0) result.record->Hurry();
    SubTask()->Process(own, result);
    FinishSubTaskStep(own, result);
}

void cAggressiveDriving::ChooseManoeuvre(const cVehicle& vehicle) {
    const uint32_t bits = Options() & (kOptionFrontCut | kOptionTakedowns);
    if (TargetEntity() == nullptr || bits == 0) {
        mManoeuvre = kFollow;
        mCooldown = 0;
        return;
    }
    if (bits == (kOptionFrontCut | kOptionTakedowns)) {
        mManoeuvre = kBothBitsPick[Random16A(kBothBitsPick.size())];
    } else if (bits == kOptionFrontCut) {
        mManoeuvre = kLeft;
    } else {
        mManoeuvre = kTakedownBitPick[Random16A(kTakedownBitPick.size())];
    }
    // A level-1 police unit keeps behind rather than cut in.
    const bool police = vehicle.GetDriverPedType() == kPoliceType || vehicle.IsEmergencyModel();
    const bool levelOne = PursuitLevel(vehicle, mTarget->GetPlayerOfTarget()) == 1;
    // mSector can still hold the side takedown that has just ended, which makes such a unit drop
    // back behind the target. Callers must therefore not overwrite mSector before this call.
    if (police && levelOne && (mManoeuvre == kInFront || mSector == kLeftTakedown || mSector == kRightTakedown)) {
        mManoeuvre = kBehind;
    }
}

void cAggressiveDriving::UpdateManoeuvre(cVehicle& vehicle, sProcessContext& record) {
    cEntity* target = TargetEntity();
    if (target == nullptr || (Options() & (kOptionFrontCut | kOptionTakedowns)) == 0) {
        mChasePoint = *mTarget;
        return;
    }

    // Each call takes 2^shift off the cooldown: with a shift of 2 the step is 4, and the 180
    // frames of a takedown run out after 45 calls.
    const int32_t step = 1 << vehicle.UpdateShift();
    bool ranOut = false;
    if (mCooldown > 0) {
        // Clamping before the cast matters because the counter is unsigned: 3 left with a step of
        // 4 gives 0, not 255.
        mCooldown = static_cast<uint8_t>(std::max(0, mCooldown - step));
        ranOut = mCooldown == 0;
    }

    const sOffset offset = OffsetOf(mSector, mManoeuvre);
    // This uses the sector from before the changes below, so a new sector moves the chase point
    // from the next call on.
    mChasePoint.SetEntityOffset2DWithRadius(target, offset.x * kFixedOne, offset.y * kFixedOne, 0);

    if (mChasePoint.DistanceSquaredTo(vehicle) < kCloseSquared) {
        // The timer starts only while the vehicle is on screen, but once started it no longer
        // needs that. With a step of 1 it takes two close calls to reach 2; with a larger step the
        // first is enough. It then stays there, and the ram state is tried on each call until the
        // vehicle falls back.
        if (mCloseTimer == 0) {
            if (vehicle.IsOnScreen()) mCloseTimer = static_cast<uint16_t>(step);
        } else if (mCloseTimer == 1) {
            mCloseTimer = static_cast<uint16_t>(mCloseTimer + step);
        }
        if (mCloseTimer >= 2) MaybeStartRamState(vehicle, *target);
    } else {
        // Far off, the approach is drawn afresh every frame.
        ChooseManoeuvre(vehicle);
        mSector = SectorAround(*target, vehicle);
        mCloseTimer = 0;
        // A vehicle coming from behind goes straight to the rear corner on its goal's side, or to
        // the middle for a goal behind. Measured at sector 4 with a left goal, it heads for 3
        // without passing through 0.
        if (mSector == 3 || mSector == 4) {
            if (mManoeuvre == kBehind || mManoeuvre == kInFront) mSector = 0;
            else if (mManoeuvre == kLeft) mSector = 3;
            else if (mManoeuvre == kRight) mSector = 4;
        }
    }

    // Arriving does not end a takedown; while the vehicle stays close, only its cooldown does.
    const bool arrived = !IsTakedown(mManoeuvre) &&
                         mChasePoint.IsReached(vehicle, (Options() & kOptionStrictArrival) != 0, kArrivalRadius);
    const bool hitWhileWaiting = mHitTarget != 0 && IsWait(mManoeuvre);
    if (hitWhileWaiting) {
        mCooldown = 0;
    } else if (arrived && mManoeuvre != mSector) {
        // The vehicle moves one sector on for each arrival. During a wait the sector stays put.
        if (!IsWait(mManoeuvre)) mSector = kNextSector[mSector][TakesEntryA(mManoeuvre, mSector) ? 0 : 1];
        record.taskByte |= cTaskManager::kListenForContacts;
        return;
    } else if (!arrived && !(ranOut && IsTakedownOrWait(mManoeuvre))) {
        record.taskByte |= cTaskManager::kListenForContacts;
        return;
    }
    // Three ways lead here: a hit during a wait, arrival at the goal's own sector, or a cooldown
    // that has just run out.
    DecideTakedown(vehicle, *target);
    record.taskByte |= cTaskManager::kListenForContacts;
}

void cAggressiveDriving::MaybeStartRamState(cVehicle& vehicle, cEntity& target) {
    if (vehicle.GetRamTimer() != 0) return;
    const cPlayer* player = mTarget->GetPlayerOfTarget();
    // A pretend cop needs no wanted level, while a police driver needs a player with at least
    // level 1. Both must also be in pursuit.
    const bool chasingWanted =
        vehicle.IsPretendCop() != 0 ||
        (vehicle.GetDriverPedType() == kPoliceType && player != nullptr && player->GetWantedLevel() >= 1);
    if (!chasingWanted || !vehicle.IsPoliceInPursuit()) return;
    // The ram state is kept against a player index, so a target whose controlling entity is not a
    // seated player's vehicle starts none.
    const int32_t index = PlayerIndexIn(*target.GetControllingEntity());
    if (index >= 0) vehicle.StartRamState(index);
}

void cAggressiveDriving::DecideTakedown(const cVehicle& vehicle, const cEntity& target) {
    if (IsTakedownOrWait(mManoeuvre)) {
        ChooseManoeuvre(vehicle);
        return;
    }
    const uint32_t options = Options();
    const bool frontCut = mManoeuvre == kInFront && (options & kOptionFrontCut) != 0;
    const bool sideOrRear = mManoeuvre <= kRight && (options & kOptionTakedowns) != 0;
    // Elsewhere the vehicle keeps station at the chase point.
    if (!frontCut && !sideOrRear) return;
    // A slow target gets a new pick at once, with no wait and no cooldown.
    if (!IsFast(target)) {
        ChooseManoeuvre(vehicle);
        return;
    }
    const cPlayer* player = mTarget->GetPlayerOfTarget();
    if (frontCut) {
        if ((options & kOptionSureFrontCut) != 0 || PassesTakedownChance(vehicle, player, mManoeuvre)) {
            mManoeuvre = mSector = kFrontCutTakedown;
            mCooldown = kTakedownFrames;
        } else {
            mManoeuvre = kWaitAfterFront;
            mCooldown = kWaitFrames;
        }
        return;
    }
    if (PassesTakedownChance(vehicle, player, mManoeuvre)) {
        // The index is 0 to 2 here, because the front cut has returned and sideOrRear allows
        // nothing above kRight. Setting mSector as well moves the chase point to the takedown's
        // own table entry, 13 for a right approach.
        static constexpr std::array<uint8_t, 3> kTakedownOf = {kRearTakedown, kLeftTakedown, kRightTakedown};
        mManoeuvre = mSector = kTakedownOf[mManoeuvre];
        mCooldown = kTakedownFrames;
    } else {
        mManoeuvre = kWaitAfterSide;
        mCooldown = kWaitFrames;
    }
}

void cAggressiveDriving::OnCollision(cEntity& other, const sContact& contact, uint8_t& proceed) {
    iAITask::OnCollision(other, contact, proceed);
    auto* vehicle = mVehicle.Get<cVehicle>();
    if (vehicle == nullptr) return;

    // Static geometry comes as the world body, or as the vehicle itself
    // when there is none.
    if (&other == vehicle || &other == WorldBody() || contact.otherIsWorldBody != 0) {
        // The contact normal faces the vehicle, so driving straight in gives -4096. A hit 60
        // degrees off gives about -2048, which is not below -kHeadOnCosine, and the vehicle
        // carries on.
        const int32_t into = static_cast<int32_t>(DotProduct(Widen(vehicle->GetForward()), Widen(contact.normal)) >>
                                                  kFixedShift);
        if (vehicle->GetSpeed() >= kWallTakedownSpeed && contact.normal.z <= kWallNormalMaxZ &&
            into < -kHeadOnCosine) {
            Trace("-=[ Takedown by static geometry ]=-");
            vehicle->Takedown(false);
        }
        return;
    }

    auto* struck = dynamic_cast<cVehicle*>(&other);
    if (struck == nullptr || struck == vehicle) return;
    cEntity* target = TargetEntity();
    if (target != nullptr && struck == target->GetControllingEntity()) {
        mHitTarget = 1;
        // Nothing in this class clears the flag again, so one such contact marks the target for
        // the rest of the task.
        if (struck->GetDriverPedType() == kArrestableType) mTargetArrestable = 1;
        // While waiting the vehicle was the one struck.
        if (IsWait(mManoeuvre)) struck->OnRammedBy(*vehicle);
        else vehicle->OnRammedBy(*struck);
    } else if (struck->GetRamTimer() != 0 && vehicle->GetRamTimer() == 0 && vehicle->IsPoliceInPursuit()) {
        // The ram state spreads by contact: a pursuing police vehicle without one takes it over
        // from a vehicle whose ram timer is running.
        vehicle->CopyRamStateFrom(*struck);
    }
}

void cAggressiveDriving::Relocate() {
    // The borrowed target pointer would be stale after its block moved. mChasePoint is a member
    // and moves along with this object.
    AITaskPool().FixupPointer(mTarget);
    iAITask::Relocate();
}
