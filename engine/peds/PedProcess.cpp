// The ped's processed frame: its timers, its removal when it is dead long
// enough or far from its player and out of view, its tasks, and applying
// what the tasks asked for: speed, fatigue, weapons, aiming and seats. Also
// the per-frame shot decision and the vehicle entry and exit hooks.

#include <cstdlib>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedListener.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/world/Object.h"
#include "engine/world/ProcessContext.h"

namespace {

// How far the wanted heading may lie off the heading before a ped steering
// towards it stops to turn: wider while it moves or sprints.
constexpr int32_t kWideTurnAllowance = 32000;
constexpr int32_t kNarrowTurnAllowance = 19000;
// The sprint counter at or above which a ped counts as sprinting, and what a
// sprint request sets it to.
constexpr uint8_t kSprintingCount = 11;
constexpr uint8_t kSprintFloor = 10;
constexpr uint8_t kSprintRequestCount = 20;
constexpr uint8_t kSprintIndex = 3;
constexpr uint8_t kRunIndex = 2;
// Calls from standing to the first speed index, and per step above it;
// a slowing ped drops one step every fourth call.
constexpr uint8_t kStartCalls = 2;
constexpr uint8_t kStepCalls = 8;
constexpr uint8_t kSlowStepCalls = 3;

constexpr uint32_t kFatigueLimit = 450;
constexpr uint32_t kSwimmingFatigueLimit = 12000;
constexpr uint32_t kFatigueFramesPerSecond = 30;
constexpr uint32_t kFatigueRecoverySeconds = 10;

constexpr uint32_t kRollRange = 100;
constexpr uint16_t kMeleeRealRollMax = 30;
constexpr int32_t kLastMeleeType = 3;
constexpr int32_t kFlamerType = 4;
// Heavy weapons that cannot be carried at a sprint.
constexpr int32_t kFirstHeavyType = 15;
constexpr int32_t kLastHeavyType = 17;
constexpr int32_t kHeldObjectWeaponType = 21;
constexpr int32_t kWaterlessExtraType = 23;

constexpr int32_t kBoatFirstTypeId = 41;
constexpr int32_t kBoatLastTypeId = 43;

constexpr uint8_t kFallFrameLimit = 2;
// The turn rate a ped's control step turns at, per frame.
constexpr int32_t kControlSpeed = 4000;
constexpr uint16_t kOverrideCollisionFlags = 0xFFF;
constexpr uint16_t kOverrideCollisionTarget = 0xF00;
constexpr uint64_t kFlag27 = 1ull << 27;
constexpr uint8_t kTopFigureFromHour = 8;
// The held object's process list.
constexpr uint8_t kHeldObjectList = 2;

bool IsBoat(const cEntity* vehicle) {
    return vehicle != nullptr && vehicle->GetTypeId() >= kBoatFirstTypeId && vehicle->GetTypeId() <= kBoatLastTypeId;
}

}  // namespace

// --- the processed frame ---

void cPed::Process() {
    mFrameStartPosition = GetMatrix().t;
    const uint8_t shift = UpdateShift();
    const uint32_t step = 1u << shift;

    // The rolling counter advances every fourth frame, whatever the shift.
    if ((mByteFlags & kRollingCounterMask) != 0) {
        const uint32_t lowBits = shift >= 2 ? 0u : (1u << (2 - shift)) - 1u;
        if ((((FrameCounter() + UpdatePhase()) >> shift) & lowBits) == 0) {
            const uint8_t counter = static_cast<uint8_t>(((mByteFlags >> 3) + 1) & 7);
            mByteFlags = static_cast<uint8_t>((mByteFlags & ~kRollingCounterMask) | (counter << 3));
        }
    }

    if (mMissedTargetTimer != 0) {
        mMissedTargetTimer = mMissedTargetTimer > step ? mMissedTargetTimer - step : 0;
        if (mMissedTargetTimer == 0) mMissedTarget.Assign(nullptr);
    }

    if (mHealth > 0) {
        mDeadTimer = kDeadTimerFrames;
    } else {
        Kill();
        if (!IsScriptOwned()) {
            mDeadTimer = static_cast<uint16_t>(mDeadTimer > step ? mDeadTimer - step : 0);
            // A body still falling stays until its fall has (nearly) ended.
            const sPedSpritePart& fall = (mPedFlags & kFlagLimbSevered1) != 0 ? mLowerSprite : mUpperSprite;
            if (mDeadTimer == 0 && fall.frame >= kFallFrameLimit) mDeadTimer = 1;
        }
    }

    cSimpleMover::Process();
    sProcessContext context(nullptr, nullptr, mMaxSpeedIndex);
    UpdateAttractorTimers(context);

    bool remove = mDeadTimer == 0;
    if (!remove) {
        const sFixedVector* player = GetPlayerPosition(GetPlayerIndex());
        if (!IsOnScreen() && player != nullptr) {
            const int64_t dx = mFrameStartPosition.x - player->x;
            const int64_t dy = mFrameStartPosition.y - player->y;
            const int64_t limit = kRemovalDistance;
            if (dx * dx + dy * dy >= limit * limit) {
                if (IsScriptOwned()) PostPedEvent(kPedEventOutOfRange);
                else remove = true;
            }
        }
    }
    if (!remove) {
        ProcessTasks(context);
        ApplyContextFlags(context);
        ApplyContextVisibility(context);
        mBulletProof = context.bulletProof;
        ProcessControls(context, kControlSpeed);
    } else {
        RemoveFromWorld();
    }

    ClearContactHits(mContactSummary);
    mHoldFrames[0] = context.holdFrame[0];
    mHoldFrames[1] = context.holdFrame[1];

    if (IsAlive()) {
        UpdateTopFigure(context);
        NotifyDanger();
        ReportSighting(context);
        KeepInsideWorld();
    }
    mWeapons.ClearWeaponEvents();
    CheckCollectiveRange();
}

void cPed::RemoveFromWorld() {
    if (cEntity* vehicle = GetVehicle(); vehicle != nullptr && IsDriver() && !vehicle->IsDying() &&
                                         !vehicle->IsScriptOwned()) {
        SetVehicle(nullptr, false);
        vehicle->Delete(false);
    }
    Delete(false);
}

void cPed::ApplyContextFlags(const sProcessContext& context) {
    SetPedFlag(kFlagIgnoresDamage, context.invulnerable != 0);
    // The loop sound starts on a rising edge; the entity's looping sound
    // comes with the sound hooks.
    mLoopSound = context.loopSound;
    SetPedFlag(kFlag27, context.flag27 != 0);
    const bool wasMoving = (mPedFlags2 & kFlag2FollowsMoving) != 0;
    SetPedFlag2(kFlag2FollowsMoving, context.moving != 0);
    if (context.moving != 0 && !wasMoving) PostPedEvent(kPedEventMoveFinished);
}

void cPed::RestoreCollisionMask() {
    SetPedFlag(kFlagCollisionOverridden, false);
    RemoveCollisionFlags(kOverrideCollisionFlags);
    AddCollisionFlags(static_cast<uint16_t>(mSavedCollisionMask));
}

void cPed::ApplyContextVisibility(const sProcessContext& context) {
    if (context.ownsVisibility != 0) {
        if ((mPedFlags & kFlagVisibilityHeld) == 0) {
            SetPedFlag(kFlagVisibilityHeld, true);
            SetPedFlag(kFlagVisibilityWanted, IsCollidable());
        }
        const bool overridden = (mPedFlags & kFlagCollisionOverridden) != 0;
        if (context.ownsCollision != 0 && !overridden) {
            mSavedCollisionMask = CollisionFlags();
            SetPedFlag(kFlagCollisionOverridden, true);
            RemoveCollisionFlags(kOverrideCollisionFlags);
            AddCollisionFlags(kOverrideCollisionTarget);
        } else if (context.ownsCollision == 0 && overridden) {
            RestoreCollisionMask();
        }
        cSimpleMover::SetCollidable(context.visible != 0);
        return;
    }
    if ((mPedFlags & kFlagVisibilityHeld) != 0) {
        SetPedFlag(kFlagVisibilityHeld, false);
        SetCollidable((mPedFlags & kFlagVisibilityWanted) != 0);
    }
    if ((mPedFlags & kFlagCollisionOverridden) != 0) RestoreCollisionMask();
}

void cPed::ProcessTasks(sProcessContext& context) {
    if (mTasks.RunningRoot(cTaskManager::kPrimarySlot) == nullptr &&
        mTasks.PendingRoot(cTaskManager::kPrimarySlot) == nullptr) {
        GiveDefaultTask(false, false);
    }
    mTasks.Process(context);
}

// speed is the turn rate towards the context's heading, per frame.
void cPed::ProcessControls(sProcessContext& context, int32_t speed) {
    mFrameStartPosition = GetMatrix().t;
    SetPedFlag(kFlagAiming, context.aim != 0);
    SetPedFlag(kFlagMovesItself, context.movesItself == 0);
    SetPedFlag(kFlagFacesAim, context.faceAim == 1);
    mTaskByte = context.taskByte;
    SetMode(context.moverMode);

    cEntity* vehicle = GetVehicle();
    if (context.headingActive != 0 && IsInWaterWithoutBoat()) context.move = 1;

    UpdateFatigue(context);

    if (vehicle != nullptr) {
        ControlInVehicle(context);
        return;
    }

    if (!IsAttached() && IsAlive()) {
        ApplyHeadingRequest(context, speed);
        // The lock holds the index first, then whether it is on.
        if (mSpeedLock[1] != 0) context.lowestSpeedIndex = context.highestSpeedIndex = mSpeedLock[0];
        UpdateSpeedIndex(context);
    } else {
        mSpeedIndex = 0;
        mSpeedStepCounter = 0;
        SetPedFlag(kFlagSlowingDown, false);
    }

    if (!IsAlive()) {
        ClearWeaponControl();
        mAimDirection = GetForward();
    } else {
        SetPedFlag(kFlagCrouched, context.halfSpeed != 0);
        cEntity* target = nullptr;
        UpdateAim(context, target);
        ApplyWeaponRequests(context, target);
    }

    UpdateHeldObject(context);
    mWeapons.ClearMissedTarget();
}

// --- speed and fatigue ---

void cPed::UpdateSpeedIndex(sProcessContext& context) {
    if (context.stop != 0) {
        SetPedFlag(kFlagSlowingDown, false);
        mSpeedIndex = 0;
        mSpeedStepCounter = 0;
        return;
    }
    const int32_t d = std::abs(static_cast<int32_t>(static_cast<int16_t>(GetHeading() - context.requestedHeading)));
    const int32_t allowance =
        (context.move != 0 || mSprintCounter >= kSprintingCount) ? kWideTurnAllowance : kNarrowTurnAllowance;
    const bool sharpTurn = context.headingActive != 0 && d >= allowance;

    const bool idle = context.headingActive == 0 && context.move == 0 && mSprintCounter < kSprintingCount;
    const bool slowing = (mPedFlags & kFlagSlowingDown) != 0;
    // The weapons' aiming speed factors arrive with the weapon data; until
    // then no weapon holds its ped still while it aims.
    const bool slowDown = idle || (slowing && mSpeedIndex > 1);

    if (slowDown) {
        if (mSpeedIndex == 0) {
            SetPedFlag(kFlagSlowingDown, false);
        } else if (slowing) {
            if (mSpeedStepCounter >= kSlowStepCalls) {
                --mSpeedIndex;
                mSpeedStepCounter = 0;
            } else {
                ++mSpeedStepCounter;
            }
        } else {
            SetPedFlag(kFlagSlowingDown, true);
            mSpeedStepCounter = 1;
        }
    } else if (sharpTurn) {
        mSpeedIndex = 0;
        mSpeedStepCounter = 0;
    } else {
        if (slowing) {
            SetPedFlag(kFlagSlowingDown, false);
            mSpeedStepCounter = 0;
        }
        if (mSpeedIndex == 0) {
            if (++mSpeedStepCounter >= kStartCalls) {
                mSpeedIndex = 1;
                mSpeedStepCounter = 0;
            }
        } else if (mSpeedIndex < kSprintIndex) {
            if (++mSpeedStepCounter >= kStepCalls) {
                ++mSpeedIndex;
                mSpeedStepCounter = 0;
            }
        } else {
            mSpeedStepCounter = 0;
        }
    }

    if (mSpeedIndex < context.lowestSpeedIndex) mSpeedIndex = context.lowestSpeedIndex;
    if (mSpeedIndex > context.highestSpeedIndex) mSpeedIndex = context.highestSpeedIndex;

    const bool isPlayer = IsPlayerTypeId(GetTypeId());
    if (isPlayer) {
        if (mSprintCounter == kSprintingCount) mSprintCounter = 0;
        else if (mSprintCounter != 0) --mSprintCounter;
        if (context.sprintRequest != 0) mSprintCounter = mSprintCounter == 0 ? kSprintFloor : kSprintRequestCount;
    }

    if (mSpeedIndex == kSprintIndex) {
        const int32_t weapon = mWeapons.GetCurrentWeaponType();
        const bool tired = (mPedFlags & kFlagTired) != 0 && mSprintCounter < kSprintFloor;
        const bool held = (mPedFlags & kFlagCrouched) != 0;
        const bool unwilling = context.move == 0 && mSprintCounter < kSprintFloor && isPlayer;
        const bool heavy = weapon >= kFirstHeavyType && weapon <= kLastHeavyType;
        if (tired || held || unwilling || heavy) mSpeedIndex = kRunIndex;
        else if (mSprintCounter < kSprintFloor) mSprintCounter = kSprintFloor;
    }
}

void cPed::UpdateFatigue(const sProcessContext& context) {
    if (IsPlayerTypeId(GetTypeId())) return;
    const cEntity* vehicle = GetVehicle();
    const bool wet = IsInWaterWithoutBoat();
    const bool moving = context.move != 0 || wet;
    const bool boatOnLand = vehicle != nullptr && IsBoat(vehicle) && !vehicle->IsInWater();
    const uint32_t limit = (wet || boatOnLand) ? kSwimmingFatigueLimit : kFatigueLimit;
    if (moving) {
        if (mFatigueTimer < limit) {
            if (!wet) ++mFatigueTimer;
        } else {
            SetPedFlag(kFlagTired, true);
            mFatigueTimer = wet ? 0 : limit;
        }
    } else if (mFatigueTimer == 0) {
        SetPedFlag(kFlagTired, false);
    } else {
        const uint32_t fall = limit / ((kFatigueFramesPerSecond >> UpdateShift()) * kFatigueRecoverySeconds);
        mFatigueTimer = mFatigueTimer > fall ? mFatigueTimer - fall : 0;
    }
    if ((mPedFlags & kFlagFatigueHeld) != 0) mFatigueTimer = 0;
}

// --- vehicles ---

void cPed::ControlInVehicle(sProcessContext& context) {
    // The seat placement and the vehicle's own control come with the
    // vehicles' seats; the ped keeps its weapons in step.
    const bool driveBy = IsAlive() && (mPedFlags & kFlagDriveByAllowed) != 0;
    if (driveBy) {
        cEntity* target = nullptr;
        UpdateAim(context, target);
        ApplyWeaponRequests(context, target);
    } else {
        ClearWeaponControl();
        mAimDirection = GetForward();
    }
    if (context.aimModeValid != 0) {
        mWeaponControl.options = context.aimMode;
        mWeaponControl.optionValid = 1;
    }
}

void cPed::OnEnterVehicle(cEntity& vehicle) {
    SetWantedShift(vehicle.UpdateShift());
    PostPedEvent(kPedEventEnteredVehicle);
}

void cPed::OnExitVehicle(cEntity&, bool notify) {
    if (notify) PostPedEvent(kPedEventLeftVehicle);
}

// --- weapons ---

void cPed::ClearWeaponControl() {
    mWeaponControl = sWeaponControl{};
    mWeaponControl.projectileTimer = -1;
}

void cPed::ApplyWeaponRequests(sProcessContext& context, cEntity* target) {
    mWeaponControl.projectileTimer = -1;
    mWeaponControl.target.Assign(target);
    mWeaponControl.SetTrigger(context.aim != 0);
    mWeaponControl.ignore.Assign(context.aimedAt.Get<cEntity>());
    mWeaponControl.options = context.aimModeValid != 0 ? context.aimMode : 0;
    mWeaponControl.optionValid = 1;
    if (GetVehicle() == nullptr) {
        if (context.nextWeapon != 0) mWeapons.SelectNextWeapon(cWeaponInventory::kMainGroup);
        else if (context.previousWeapon != 0) mWeapons.SelectPreviousWeapon(cWeaponInventory::kMainGroup);
    }
    if (context.fireExtra != 0) FireExtraWeapon(mWeaponControl);
}

// The aim follows the context's aim heading, else the forward vector; the
// node aim and the sensor cone's refresh come with the cone requests.
void cPed::UpdateAim(sProcessContext& context, cEntity*& target) {
    target = nullptr;
    if (context.aimHeadingValid != 0) {
        mAimDirection = {static_cast<int16_t>(FixedSin(context.aimHeading)),
                         static_cast<int16_t>(FixedCos(context.aimHeading)), 0};
    } else {
        mAimDirection = GetForward();
    }
}

bool cPed::ShotDecision(sWeaponControl& control, int32_t group) {
    const int32_t mainType = mWeapons.GetCurrentWeaponType();
    const bool melee = mainType <= kLastMeleeType && !IsPlayerTypeId(GetTypeId());
    // Reload time of a weapon with a clip does not count against the period.
    if (mFireDelayCounter != 0 && !(mWeapons.IsReloading(group) && mWeapons.HasClip(group))) --mFireDelayCounter;
    if (control.held == 0 && !(mainType == kFlamerType && control.released != 0)) {
        if (mFireDelayCounter != 0) --mFireDelayCounter;
        return false;
    }
    if (control.pressed != 0) mWeapons.SetTriggerLatch();
    if (mFireDelayCounter == 0) {
        if (!mWeapons.IsWeaponReady(group)) return false;
        mFireDelayCounter = mFireDelay;
        const uint16_t roll = Random16A(kRollRange);
        const bool blank = melee ? roll > kMeleeRealRollMax : roll > mHitChance;
        control.blank = blank ? 1 : 0;
        if (!blank && mFireDelay != 1 && GetVehicle() == nullptr) mWeapons.BeginReload(cWeaponInventory::kMainGroup);
        if (mFireDelay == 0) return false;
    }
    FireMainWeapon(control);
    if (melee) mFireDelayCounter = 0;
    return true;
}

void cPed::FireMainWeapon(sWeaponControl& control) {
    if (IsInWater()) return;
    const bool wasReloading = mWeapons.IsReloading(cWeaponInventory::kMainGroup);
    if (!mWeapons.UseWeapon(cWeaponInventory::kMainGroup, control)) PostPedEvent(kPedEventOutOfAmmo);
    const bool reloading = mWeapons.IsReloading(cWeaponInventory::kMainGroup);
    PostPedEvent(reloading && !wasReloading ? kPedEventReloadStarted : kPedEventFired);
}

void cPed::FireExtraWeapon(sWeaponControl& control) {
    if (IsInWater()) return;
    const cEntity* outer = GetVehicle();
    if (outer != nullptr && outer->IsInWater() &&
        mWeapons.GetGroupWeaponType(cWeaponInventory::kExtraGroup) == kWaterlessExtraType) {
        return;
    }
    const bool ammoLeft = mWeapons.UseWeapon(cWeaponInventory::kExtraGroup, control);
    PostPedEvent(kPedEventFired);
    if (!ammoLeft) PostPedEvent(kPedEventOutOfAmmo);
}

void cPed::UpdateHeldObject(const sProcessContext& context) {
    const bool holds = !IsPlayerTypeId(GetTypeId()) && context.frozen == 0 &&
                       mWeapons.GetCurrentWeaponType() == cWeaponInventory::kNoWeapon &&
                       mWeapons.GetGroupWeaponType(cWeaponInventory::kExtraGroup) == kHeldObjectWeaponType &&
                       (mPedFlags & kFlagCarriesObject) != 0;
    if (holds) {
        // Held ahead of the ped and to its left, at hand height.
        const sShortVector forward = GetForward();
        const sShortVector right = GetRight();
        const sShortVector up = GetUp();
        const sFixedVector& at = GetMatrix().t;
        const sFixedVector place{at.x - 2 * right.x + 2 * forward.x, at.y - 2 * right.y + 2 * forward.y,
                                 at.z + 2 * forward.z - 2 * up.z};
        cEntity* held = mHeldObject.Get<cEntity>();
        if (held == nullptr) {
            held = new cObject(kHeldObjectList, place);
            if (held == nullptr) return;
            mHeldObject.Assign(held);
        }
        held->SetPosition(place);
        return;
    }
    if (cEntity* held = mHeldObject.Get<cEntity>()) {
        held->Delete(false);
        mHeldObject.Assign(nullptr);
    }
}

// The road context's look-ahead query comes with the road contexts; until
// then no vehicle is seen heading for the ped.
void cPed::NotifyDanger() {}

// The police report to the player comes with the player's wanted state.
void cPed::ReportSighting(const sProcessContext&) {}

void cPed::UpdateTopFigure(const sProcessContext& context) {
    if ((mPedFlags & kFlagDaytimeExtras) == 0) return;
    if (context.topFigureAllowed == 0 || !IsAlive()) {
        mTopFigure.shown = 0;
        return;
    }
    // An unpinned ped decides on one frame in 256 spread by where it stands.
    const sFixedVector& at = GetMatrix().t;
    const uint32_t slot = static_cast<uint32_t>((at.x + at.y) / kFixedOne) & 0xFF;
    if (!IsScriptOwned() && (FrameCounter() & 0xFF) != slot) return;
    if (IsUsingAttractor()) return;
    const int32_t hour = TimeCycle().GetClock() / cTimeCycle::kHour;
    mTopFigure.shown = hour >= kTopFigureFromHour ? 1 : 0;
}
