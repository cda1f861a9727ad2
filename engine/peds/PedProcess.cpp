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
#include "engine/peds/TrafficAwareness.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/Object.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/WaterEmitters.h"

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

// Riders of these sit in the open: their fire stays on them.
constexpr int32_t kBikeTypeId = 46;
constexpr int32_t kOpenBoatTypeId = 42;

constexpr uint8_t kFallFrameLimit = 2;
// The turn rate a ped's control step turns at, per frame.
constexpr int32_t kControlSpeed = 4000;
constexpr uint16_t kOverrideCollisionFlags = 0xFFF;
constexpr uint16_t kOverrideCollisionTarget = 0xF00;
constexpr uint64_t kFlag27 = 1ull << 27;
constexpr uint8_t kTopFigureFromHour = 8;
// The held object's process list.
constexpr uint8_t kHeldObjectList = 2;

// A point nearer than this to the ped gives no direction to aim along.
constexpr int64_t kAimPointEpsilonSquared = 1;

// The swimming splash: size 1.0, kind 2, not repeating, pale blue.
constexpr int32_t kSplashSize = kFixedOne;
constexpr uint8_t kSplashKind = 2;
constexpr uint16_t kSplashColour = 32569;
// The wake is attached to follow its ped, and advanced by 1.5 units a time.
constexpr uint8_t kWakeAttachMode = 3;
constexpr int32_t kWakeAdvance = 6144;

// The pilot light's puff: half a forward vector ahead, 2.0 units up, with a
// drift of up to 0.1 units a second.
constexpr int32_t kSmokeRise = 2 * kFixedOne;
constexpr uint32_t kSmokeDriftSpan = 819;
constexpr int32_t kSmokeDriftHalf = 409;
constexpr uint32_t kSmokeRiseSpan = 410;
constexpr int32_t kSmokeSize = kFixedOne / 2;

// A walk over sloping ground keeps this much of the part of the velocity
// along the ground normal out (0.990234375, as a 32-bit fraction).
constexpr int64_t kSlopeLoss = 4253024256;
constexpr int64_t kSlopeMinLengthSquared = 1600;
// The side-step push, units per second.
constexpr int32_t kSideStepSpeed = 8;

// A body lying still enough to leave its loot moves at most 1.0 unit a
// second.

bool IsBoat(const cEntity* vehicle) { return vehicle != nullptr && IsBoatTypeId(vehicle->GetTypeId()); }

// Whether this processed frame is one of every 2^bits frames of the entity's
// phase. An entity processed less often than that takes every processed
// frame.
bool IsPhaseFrame(const cEntity& entity, uint32_t bits) {
    const uint32_t shift = entity.UpdateShift();
    if (shift >= bits) return true;
    const uint32_t lowBits = (1u << (bits - shift)) - 1u;
    return (((FrameCounter() + entity.UpdatePhase()) >> shift) & lowBits) == 0;
}

sFixedVector HeadingDirection(int32_t heading) { return {FixedSin(heading), FixedCos(heading), 0}; }

sFixedVector ToFixed(const sShortVector& v) { return {v.x, v.y, v.z}; }

sShortVector ToShort(const sFixedVector& v) {
    return {static_cast<int16_t>(v.x), static_cast<int16_t>(v.y), static_cast<int16_t>(v.z)};
}

// Seats face ahead until the vehicles' seat information says otherwise.
sShortVector SeatDirection(const cEntity& vehicle) { return vehicle.GetForward(); }

}  // namespace

// --- the processed frame ---

void cPed::Process() {
    mFrameStartPosition = GetMatrix().t;
    const uint8_t shift = UpdateShift();
    const uint32_t step = 1u << shift;

    if (IsOnFire()) UpdateBurning();
    if (IsInWater() && IsOnScreen() && IsEnabled() && shift <= 1 && IsPhaseFrame(*this, 2)) UpdateSwimmingEffects();
    if (GetVehicle() == nullptr && mWeapons.GetCurrentWeaponType() == kFlamerType && IsPhaseFrame(*this, 3)) {
        EmitWeaponSmoke();
    }

    // The rolling counter advances every fourth frame, whatever the shift.
    if ((mByteFlags & kRollingCounterMask) != 0 && IsPhaseFrame(*this, 2)) {
        const uint8_t counter = static_cast<uint8_t>(((mByteFlags >> 3) + 1) & 7);
        mByteFlags = static_cast<uint8_t>((mByteFlags & ~kRollingCounterMask) | (counter << 3));
    }

    if (mMissedTargetTimer != 0) {
        mMissedTargetTimer = mMissedTargetTimer > step ? mMissedTargetTimer - step : 0;
        if (mMissedTargetTimer == 0) mMissedTarget.Assign(nullptr);
    }
    mKnockBits = static_cast<uint8_t>(mKnockBits > step ? mKnockBits - step : 0);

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
    if ((mPedFlags & kFlagBleeding) != 0) EmitBlood(GetParticleManager(), *this);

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
        UpdateIdleCountdown();
        ApplyContextFlags(context);
        UpdateLanding(context);
        ApplyContextVisibility(context);
        mBulletProof = context.bulletProof;
        ProcessControls(context, kControlSpeed);
    } else {
        RemoveFromWorld();
    }

    ClearContactHits(mContactSummary);
    mTouching = 0;
    mHoldFrames[0] = context.holdFrame[0];
    mHoldFrames[1] = context.holdFrame[1];
    if ((mPedFlags & kFlagLootPending) != 0) DropLoot();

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

void cPed::UpdateSwimmingEffects() {
    const sFixedVector& at = GetMatrix().t;
    if (auto* splash = dynamic_cast<cParticleEmitterWaterSplash*>(mSplashEmitter.Get<cEntity>())) {
        splash->SetPosition(at);
        splash->Emit();
    } else {
        mSplashEmitter.Assign(new cParticleEmitterWaterSplash(at, {0, 0, 0}, kSplashSize, kSplashKind, 0, kSplashColour));
    }
    if (mSpeedIndex == 0 || !IsAlive()) return;
    if (auto* wake = dynamic_cast<cBoatWakeEmitter*>(mWakeEmitter.Get<cEntity>())) {
        wake->SetPosition(at);
        wake->EmitTrail({0, 0, 0}, kWakeAdvance);
    } else if (auto* made = new cBoatWakeEmitter(*this)) {
        made->AttachTo(*this, {0, 0, 0}, kWakeAttachMode);
        mWakeEmitter.Assign(made);
    }
}

void cPed::EmitWeaponSmoke() {
    auto* smoke = GetParticleManager().smoke.Get();
    if (smoke == nullptr) return;
    const sShortVector forward = GetForward();
    const sFixedVector& at = GetMatrix().t;
    const sFixedVector& origin = smoke->GetMatrix().t;
    const sFixedVector offset{at.x + forward.x / 2 - origin.x, at.y + forward.y / 2 - origin.y,
                              at.z + kSmokeRise + forward.z / 2 - origin.z};
    const sFixedVector position = smoke->ToBlimUnits(offset);
    const int32_t size = smoke->ToBlimUnits(kSmokeSize);
    if (cParticleEmitterBase::IsOutsideWindow(position, size)) return;
    const int32_t driftX = static_cast<int32_t>(Random16B(kSmokeDriftSpan)) - kSmokeDriftHalf;
    const int32_t driftY = static_cast<int32_t>(Random16B(kSmokeDriftSpan)) - kSmokeDriftHalf;
    const int32_t rise = Random16B(kSmokeRiseSpan);
    sBlim puff{};
    puff.position = ToShort(position);
    puff.velocity = ToShort(smoke->ToBlimUnits(sFixedVector{driftX, driftY, rise}));
    puff.size = static_cast<int16_t>(size);
    puff.alive = 1;
    EmitSmokePuff(GetParticleManager(), puff);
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

bool cPed::IsFalling() const {
    return !IsOnGround() && !IsInWater() && GetVehicle() == nullptr && GetVelocity().z < 0;
}

void cPed::UpdateLanding(const sProcessContext& context) {
    if (IsFalling()) {
        mLandingPending = 1;
        return;
    }
    if (mLandingPending == 0 || context.action != 0 || GetVehicle() != nullptr) return;
    mLandingPending = 0;
    PostPedEvent(kPedEventLanded);
}

void cPed::RestoreCollisionMask() {
    SetPedFlag(kFlagCollisionOverridden, false);
    RemoveCollisionFlags(kOverrideCollisionFlags);
    AddCollisionFlags(static_cast<uint16_t>(mSavedCollisionMask));
}

void cPed::ApplyContextVisibility(const sProcessContext& context) {
    if (context.pedFlagRequest != 0) {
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
        cSimpleMover::SetCollidable(context.pedFlagCompanion != 0);
        return;
    }
    if ((mPedFlags & kFlagVisibilityHeld) != 0) {
        SetPedFlag(kFlagVisibilityHeld, false);
        SetCollidable((mPedFlags & kFlagVisibilityWanted) != 0);
    }
    if ((mPedFlags & kFlagCollisionOverridden) != 0) RestoreCollisionMask();
}

void cPed::ProcessTasks(sProcessContext& context) { RunTasks(context); }

// speed is the turn rate towards the context's heading, per frame.
void cPed::ProcessControls(sProcessContext& context, int32_t speed) {
    mFrameStartPosition = GetMatrix().t;
    SetPedFlag(kFlagAiming, context.attackRequest != 0);
    SetPedFlag(kFlagMovesItself, context.movesItself == 0);
    SetPedFlag(kFlagFacesAim, context.faceAim == 1);
    mTaskByte = context.taskByte;
    mWaterAhead = context.waterAhead;
    SetMode(context.moverMode);
    cEntity* vehicle = GetVehicle();
    SetNearPlayerCandidate(vehicle == nullptr && context.nearPlayerCandidate != 0);

    if (context.holster != 0) mWeapons.HolsterMainWeapon();
    if (context.headingActive != 0 && IsInWaterWithoutBoat()) context.move = 1;

    UpdateFatigue(context);

    if (vehicle != nullptr) {
        ControlInVehicle(context);
        if (GetVehicle() != nullptr) AnimateInVehicle(context);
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
        SetPedFlag(kFlagCrouched, context.crouch != 0);
        cEntity* target = nullptr;
        UpdateAim(context, target);
        ApplyWeaponRequests(context, target);
    }

    // The animation tasks ask for a mirrored pose through the record.
    mUpperModel.SetMirrored(context.mirror[0] != 0);
    mLowerModel.SetMirrored(context.mirror[1] != 0);
    // A frozen ped keeps its pose as well.
    const bool animate = context.noAnimation[0] == 0 && context.noAnimation[1] == 0 && context.frozen == 0;
    if (animate && IsAlive() && IsEnabled()) {
        if (IsInWater()) AnimateSwimming();
        else AnimateOnFoot(context);
    } else {
        AdoptTaskAnimations(context);
    }

    UpdateHeldObject(context);
    UpdateVelocity(context);
    if (context.extinguish != 0 && IsOnFire()) Extinguish();
    // The mover's attachment and contact bookkeeping comes with the movers'
    // attachments.
    mWeapons.ClearMissedTarget();
}

void cPed::UpdateVelocity(const sProcessContext& context) {
    if (context.noVelocity != 0) return;
    if (!IsOnGround() && !IsInWater() && cSimpleMover::IsCollidable()) return;
    const int64_t speed = GetMoveSpeed(context);
    const sShortVector forward = GetForward();
    sFixedVector v{static_cast<int32_t>(forward.x * speed / kFixedOne), static_cast<int32_t>(forward.y * speed / kFixedOne),
                   static_cast<int32_t>(forward.z * speed / kFixedOne + mVelocity.z)};
    const sShortVector& n = mGroundNormal;
    if (n.z != kFixedOne) {
        // Along sloping ground: the part along the normal goes, and the walk
        // keeps its speed.
        const sFixedVector normal{n.x, n.y, n.z};
        const int64_t along = DotProduct(v, normal) >> kFixedShift;
        const auto lose = [along](int32_t axis) {
            return static_cast<int32_t>(((along * axis) >> kFixedShift) * kSlopeLoss >> 32);
        };
        v = {v.x - lose(n.x), v.y - lose(n.y), v.z - lose(n.z)};
        if (LengthSquared(v) > kSlopeMinLengthSquared) {
            NormaliseVector(v, v);
            v = {static_cast<int32_t>(v.x * speed / kFixedOne), static_cast<int32_t>(v.y * speed / kFixedOne),
                 static_cast<int32_t>(v.z * speed / kFixedOne)};
        }
    }
    if (context.sideStepAngle != 0) {
        v.x += FixedSin(context.sideStepAngle) * kSideStepSpeed;
        v.y += FixedCos(context.sideStepAngle) * kSideStepSpeed;
    }
    SetVelocity(v);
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
    cEntity* seatedIn = GetVehicle();
    if (seatedIn == nullptr) return;
    if (auto* vehicle = dynamic_cast<cVehicle*>(seatedIn)) {
        // The driver's tasks filled the record for the vehicle too.
        if (vehicle->GetDriver() == this) vehicle->ApplyDriverContext(context);
        // The vehicle's control may have put the ped out.
        if (GetVehicle() == vehicle) FollowSeat(*vehicle, context);
    }

    // Without a weapon to fire from the seat the ped keeps the seat's aim.
    const bool driveBy = IsAlive() && (mPedFlags & kFlagDriveByAllowed) != 0 && mWeapons.HasDriveByWeapon(true);
    if (driveBy) {
        cEntity* target = nullptr;
        UpdateAim(context, target);
        ApplyWeaponRequests(context, target);
    } else {
        ClearWeaponControl();
    }
    if (context.aimModeValid != 0) {
        mWeaponControl.options = context.aimMode;
        mWeaponControl.optionValid = 1;
    }
}

void cPed::FollowSeat(cEntity& vehicle, const sProcessContext& context) {
    const auto* car = dynamic_cast<const cVehicle*>(&vehicle);
    const int32_t seat = car != nullptr ? car->Seats().GetSeatOf(this) : cSeats::kNoSeat;
    if (seat == cSeats::kNoSeat) return;
    sFixedVector at{};
    car->GetSeatWorldPosition(seat, at);
    FollowParentRigid(vehicle, vehicle.GetForward(), car->GetSeatOffset(seat));
    mFrameStartPosition = at;
    // Placing the ped turns its aim with it; the seat's aim is set after.
    const sFixedVector heading = HeadingDirection(context.aimHeading);
    mAimDirection = context.seatAimHeadingValid != 0 ? ToShort(heading) : SeatDirection(vehicle);
}

void cPed::OnEnterVehicle(cEntity& vehicle) {
    if (!IsPlayerTypeId(GetTypeId())) SetPlayerNear(vehicle.IsPlayerNear());
    // The vehicle's occupant counts are kept by its seats as they fill.
    SetWantedShift(vehicle.UpdateShift());
    // A burning ped sets a closed vehicle alight and its own fire hides
    // inside.
    auto* car = dynamic_cast<cVehicle*>(&vehicle);
    cEntity* fire = mAttachedFire.Get<cEntity>();
    if (fire != nullptr && car != nullptr && car->GetTypeId() != kBikeTypeId && car->GetTypeId() != kOpenBoatTypeId &&
        car->Seats().ExposedSeats() == 0) {
        car->SetOnFire(this);
        fire->SetEnabled(false);
    }
    PostPedEvent(kPedEventEnteredVehicle);
}

void cPed::OnExitVehicle(cEntity&, bool notify) {
    SetPlayerNear(false);
    if (cEntity* fire = mAttachedFire.Get<cEntity>()) fire->SetEnabled(true);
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
    // A seated occupant's own shot from its vehicle comes as the in-vehicle
    // fire bytes with that vehicle as the firing platform, not as aiming.
    const cEntity* vehicle = GetVehicle();
    const bool seatFire = vehicle != nullptr && context.firingPlatform == vehicle && context.vehicleFireHeld != 0;
    mWeaponControl.SetTrigger(context.attackRequest != 0 || seatFire);
    mWeaponControl.ignore.Assign(context.aimedAt.Get<cEntity>());
    mWeaponControl.options = context.aimModeValid != 0 ? context.aimMode : 0;
    mWeaponControl.optionValid = 1;
    if (vehicle == nullptr) {
        if (context.nextWeapon != 0) mWeapons.SelectNextWeapon(cWeaponInventory::kMainGroup);
        else if (context.previousWeapon != 0) mWeapons.SelectPreviousWeapon(cWeaponInventory::kMainGroup);
    }
    if (context.fireExtra != 0) FireExtraWeapon(mWeaponControl);
}

void cPed::UpdateAim(sProcessContext& context, cEntity*& target) {
    target = nullptr;
    sFixedVector node{};
    if (!AimAtNode(context, node, target)) {
        const cEntity* vehicle = GetVehicle();
        sFixedVector direction{};
        if (context.aimHeadingValid != 0) direction = HeadingDirection(context.aimHeading);
        else if (vehicle != nullptr) direction = ToFixed(SeatDirection(*vehicle));
        else direction = ToFixed(GetForward());
        const int32_t range = GetWeaponRange();
        sConeQuery query = BuildConeQuery(this, GetPlayerRoadContext(GetPlayerIndex()), mFrameStartPosition,
                                          direction, range, sConeQuery::kPedNearOffset);
        // A swimmer cannot look about; on land a ped may, on foot or in a
        // vehicle, and in water only from a boat.
        const bool canLook = vehicle != nullptr ? (IsBoat(vehicle) || !vehicle->IsInWater()) : !IsInWater();
        cSensorCone& cone = GetSensorCone();
        if (canLook && !IsOnFire() && IsPhaseFrame(*this, 4)) cone.Update(query, false, this, 0, true);
        if (cEntity* seen = cone.GetTarget()) {
            target = seen;
            const sFixedVector& at = seen->GetPosition();
            AimAt(at);
            if (context.aimRangeCheck != 0 && IsWithinDistance(mFrameStartPosition, at, range)) context.attackRequest = 1;
        } else {
            mAimDirection = GetForward();
        }
    }
    if (!mWeapons.CanFire(cWeaponInventory::kMainGroup)) context.attackRequest = 0;
}

bool cPed::AimAtNode(sProcessContext& context, sFixedVector& position, cEntity*& entity) {
    if (context.aimTarget == nullptr || !context.aimTarget->IsValid()) return false;
    const sAITarget& aim = *context.aimTarget;
    position = aim.GetPosition();
    if ((aim.flags & sAITarget::kFlagEntity) != 0) entity = aim.entity.Get<cEntity>();
    AimAt(position);
    context.aimHeading = static_cast<int16_t>(-FixedAtan2(-mAimDirection.x, mAimDirection.y));
    context.aimHeadingValid = 1;
    if (IsWithinDistance(mFrameStartPosition, position, GetWeaponRange())) context.attackRequest = 1;
    return true;
}

void cPed::AimAt(const sFixedVector& point) {
    const sFixedVector& at = mFrameStartPosition;
    sFixedVector to{point.x - at.x, point.y - at.y, point.z - at.z};
    if (LengthSquared(to) < kAimPointEpsilonSquared) to = HeadingDirection(Random16A(1u << 16));
    NormaliseVector(to, to);
    mAimDirection = ToShort(to);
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
    if (!mWeapons.UseWeapon(*this, cWeaponInventory::kMainGroup, control)) PostPedEvent(kPedEventOutOfAmmo);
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
    const bool ammoLeft = mWeapons.UseWeapon(*this, cWeaponInventory::kExtraGroup, control);
    PostPedEvent(kPedEventFired);
    if (!ammoLeft) PostPedEvent(kPedEventOutOfAmmo);
}

void cPed::UpdateHeldObject(const sProcessContext& context) {
    const bool holds = !IsPlayerTypeId(GetTypeId()) && context.frozen == 0 &&
                       mWeapons.GetCurrentWeaponType() == cWeaponInventory::kFist &&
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
            held = new cObject(kHeldObjectList);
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

void cPed::NotifyDanger() {
    const cPedListener* listener = GetPedListener();
    if (listener == nullptr || (listener->PedEvent(kPedEventCollisionThreat).Word() & sEvent::kHeadMask) == 0) return;
    if (IsAttached() || GetVehicle() != nullptr) return;
    sObstacleAhead ahead;
    if (!QueryObstacleAhead(GetPlayerRoadContext(GetPlayerIndex()), *this, ahead, kObstacleVehicles, nullptr)) return;
    if (ahead.obstacle != nullptr && IsThreatenedBy(*ahead.obstacle)) PostPedEvent(kPedEventCollisionThreat);
}

bool cPed::IsThreatenedBy(const cEntity& obstacle) const {
    if (!IsVehicleTypeId(obstacle.GetTypeId())) return false;
    const sFixedVector& at = mFrameStartPosition;
    const sFixedVector& from = obstacle.GetPosition();
    const int64_t range = kDangerRange;
    if (DistanceSquared(at, from) >= range * range) return false;
    const int64_t fast = kDangerSpeed;
    if (LengthSquared(GetEntityVelocity(obstacle)) <= fast * fast) return false;
    const sFixedVector toPed{at.x - from.x, at.y - from.y, at.z - from.z};
    return DotProduct(ToFixed(obstacle.GetForward()), toPed) > 0;
}

void cPed::ReportSighting(const sProcessContext& context) {
    if (mPedType != kPoliceType || !IsAlive() || !IsEnabled()) return;
    const int32_t index = GetPlayerIndex();
    cPlayer* player = PlayerTable().Get(index);
    if (player == nullptr) return;
    const cSensorCone& cone = const_cast<cPed*>(this)->GetSensorCone();
    const bool coneSees = cone.GetTarget() == player || cone.GetSeen() == player;
    const sAITarget* aim = context.aimTarget;
    const bool aimedAt =
        aim != nullptr && (aim->flags & sAITarget::kFlagEntity) != 0 && aim->entity.Get<cEntity>() == player;
    if (IsOnScreen() || coneSees || aimedAt) player->NoteCrimePosition(context.pursuit != 0);
}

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
