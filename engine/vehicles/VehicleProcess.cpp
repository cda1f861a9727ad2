// The vehicle's per-frame update: the process step with its damage, lamps,
// smoke, range and control steps, the late step, the model fade, the
// control record's flags, the self-righting turn and the render step's
// siren light.
#include <algorithm>
#include <array>

#include "engine/audio/VehicleSounds.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/DynamicNodes.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleClasses.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/vehicles/VehicleListener.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/EntityPools.h"
#include "engine/world/Fire.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/ProcessContext.h"
#include "engine/world/SharedParticleEmitters.h"
#include "engine/world/Smoke.h"

namespace {

// Explode now: each body part flies off with this chance in 255.
constexpr int32_t kExplodeNowChance = 190;
constexpr int32_t kExplodeNowForce = 40960;

// Lying on its roof: within 0.5 units of the ground (squared).
constexpr int64_t kOnGroundDistanceSquared = 0x400000;
// Faster than this an upside-down vehicle is not taken down; faster than
// the second it scrapes along.
constexpr int64_t kInversionTakedownSpeedSquared = 0xfffffff;
constexpr int64_t kScrapeSpeedSquared = 0xa000000;
constexpr int64_t kScrapeNormaliseSquared = 0x28000;
constexpr uint16_t kSparkColour = 287;
constexpr uint16_t kSparkSpread = 736;
constexpr uint16_t kSparkLife = 8;

// Lamps.
constexpr uint8_t kLampKindMask = 0x0F;
constexpr uint8_t kLitLampHealth = 190;
constexpr int32_t kDayStart = 7 * cTimeCycle::kHour;
constexpr int32_t kDayEnd = 20 * cTimeCycle::kHour;

// Smoke: the point 0.75 of the half-length ahead and a unit up; its
// drift a share of the velocity with a sideways spread of 0.1 of the
// half-extents, kept only while it is short enough.
constexpr uint8_t kSmokeHealth = 190;
constexpr int32_t kSmokeAhead = 3072;
constexpr int32_t kSmokeRise = kFixedOne;
constexpr uint32_t kSmokeRetunePeriod = 8;
constexpr int32_t kSmokeDriftShare = 245;
constexpr int32_t kSmokeSpread = 410;
constexpr int64_t kSmokeDriftLimit = 0x6000;
constexpr int32_t kEndlessSmoke = -1;
// Steam from the front corners: a puff each when a draw of 0-255 exceeds
// health + 113.
constexpr uint8_t kSteamHealth = 189;
constexpr int32_t kSteamThreshold = 113;
constexpr int32_t kSteamSideSpeed = 2048;
constexpr int32_t kSteamRiseSpeed = 4096;

// Out of range: the horizontal distance from the owning player (squared).
constexpr int64_t kRangeDistanceSquared = 0x1563ffffff;

// The driverless roll: braking, turned a little, from this speed on.
constexpr int64_t kRollSpeedSquared = 83649317;
constexpr int32_t kRollSteering = 1638;
constexpr uint32_t kRollTrimSteps = 10;
constexpr int32_t kRollTrimStep = 81;
constexpr int32_t kRollTrimBase = -409;
// The vehicle's flag byte bit that turns a car's roll the other way.
constexpr int32_t kFlagBRollRight = 39;

// Late step.
constexpr int32_t kAnnoyanceFall = 400;
constexpr uint8_t kFadeOutLowest = 3;
constexpr uint8_t kFadeInLast = 29;
constexpr uint8_t kFadeStep = 2;
constexpr int32_t kDriftFrameNumerator = 17;
constexpr int32_t kDriftFrameShift = 9;

// The control record's flag that goes to bit 1 of the proof word.
constexpr uint16_t kProofContextBit = 1u << 1;
// The information record's siren.
constexpr uint16_t kInfoSiren = 1u << 0;

// Self-righting: below this up z the body is turned back, by f = this /
// 2^32 (about 0.9876).
constexpr int32_t kSelfRightingUpZ = 3890;
constexpr int64_t kSelfRightingFactor = 0xFCD00000;

// Models whose siren light the render step keeps.
constexpr std::array<int32_t, 4> kSirenLightModels = {4, 6, 8, 18};

bool IsCarTypeId(int32_t type) { return type >= cCar::kTypeId && type <= cWheeledVehicle::kLastTypeId; }

bool IsNightClock(int32_t clock) { return clock < kDayStart || clock >= kDayEnd; }

sFixedVector Scaled(const sFixedVector& v, int32_t numerator, int32_t shift) {
    return {static_cast<int32_t>((int64_t{v.x} * numerator) >> shift),
            static_cast<int32_t>((int64_t{v.y} * numerator) >> shift),
            static_cast<int32_t>((int64_t{v.z} * numerator) >> shift)};
}

// A signed draw of -spread .. spread (stream A).
int32_t Spread(int32_t spread) {
    if (spread <= 0) return 0;
    return static_cast<int32_t>(Random64A(static_cast<uint32_t>(2 * spread + 1))) - spread;
}

}  // namespace

// --- process ---

void cVehicle::Process() {
    if (IsAlive() && !IsOnScreen() && GetFlagB(kFlagBExplodeNow)) ExplodeNowOffScreen();
    if (!IsAlive() && !IsOnScreen()) {
        if (cEntity* fire = mFire.Get<cEntity>(); fire != nullptr && fire->GetTypeId() == cFire::kTypeId) {
            static_cast<cFire*>(fire)->SetLifetime(0);
        }
        mFire.Assign(nullptr);
        ReleaseSmoke();
    }
    if (mHealth != 0) {
        DamageWhileUpsideDown();
        UpdateLamps();
        UpdateSmoke();
    } else {
        SetLampsDark(false);
        mLightsState = kLampsOff;
        Wreck();
    }
    // The physical and the mover have no steps of their own beyond the
    // entity's yet.
    cPhysical::Process();
    if (HasModelFlag4() && GetTypeId() != cBike::kTypeId) ThrowRiderWhenTipped(0);
    if (RemoveWhenOutOfRange()) return;
    RunControlStep();
    if (GetFlagB(kFlagBNodeMoved)) {
        DestroyNavNode();
        SetFlagB(kFlagBNodeMoved, false);
    }
}

void cVehicle::ExplodeNowOffScreen() {
    ThrowPartsByChance(kExplodeNowChance, kExplodeNowForce);
    sDamageInfo damage;
    damage.attacker = GetFireSource();
    damage.amount = kFatalAmount;
    damage.damageKind = kDamageExplosion;
    TakeDamage(damage);
}

bool cVehicle::IsUpsideDownOnGround() const {
    const sShortVector up = GetUp();
    if (up.z >= 0) return false;
    // The probe starts above the body by twice its half height, the
    // height the body keeps.
    const sFixedVector& at = GetPosition();
    const sFixedVector from{at.x, at.y, at.z + 2 * GetHalfExtents().z};
    const sContact ground = CollisionWorld().GetGroundAt(from, 0);
    return LengthSquared(sFixedVector{at.x - ground.point.x, at.y - ground.point.y, at.z - ground.point.z}) <
           kOnGroundDistanceSquared;
}

uint32_t cVehicle::PoolSlot() const {
    const cPool& pool = EntityPool(kVehiclePool);
    if (pool.Capacity() == 0 || pool.Unit() == 0) return 0;
    const auto first = reinterpret_cast<uintptr_t>(pool.ElementAt(0));
    const auto at = reinterpret_cast<uintptr_t>(this);
    if (at < first) return 0;
    const uintptr_t slot = (at - first) / pool.Unit();
    return slot < pool.Capacity() ? static_cast<uint32_t>(slot) : 0;
}

void cVehicle::DamageWhileUpsideDown() {
    if (IsInWater() || !IsUpsideDownOnGround()) return;
    const int64_t speedSquared = GetSpeedSquared();
    // Spread over the pool's slots, every other frame.
    if (((FrameCounter() + PoolSlot()) & 1) == 0) {
        const sShortVector up = GetUp();
        sDamageInfo damage;
        damage.amount = 1;
        damage.direction = {up.x, up.y, up.z};
        damage.damageKind = kDamageCollision;
        TakeDamage(damage);
        if (speedSquared <= kInversionTakedownSpeedSquared) Takedown(false);
    }
    if (speedSquared <= kScrapeSpeedSquared) return;
    PlayVehicleCreak(SoundSlot());
    // Particles only where they can be seen.
    if (!IsOnScreen()) return;
    sFixedVector back{-GetVelocity().x, -GetVelocity().y, -GetVelocity().z};
    if (LengthSquared(back) > kScrapeNormaliseSquared) {
        const sFixedVector raw = back;
        NormaliseVector(back, raw);
    }
    back = {back.x / 2, back.y / 2, back.z / 2};
    EmitSparks(GetParticleManager(), GetPosition(), back, kSparkLife, false, 0, true, kSparkColour, kSparkSpread,
               kFixedOne);
}

void cVehicle::SetLampsDark(bool dark) { mRenderModel.SetDarkLamp(dark); }

void cVehicle::UpdateLamps() {
    if (IsInWater()) {
        if (mLightsState == kLampsDark) SetLampsDark(false);
        mLightsState = kLampsOff;
        return;
    }
    const bool lampsWanted = (mLampKind & kLampKindMask) != 0 && IsCarTypeId(GetTypeId()) && mSeats.IsOccupied(0) &&
                             IsEngineRunning() && IsNightClock(TimeCycle().GetClock()) && !IsUpsideDownOnGround();
    if (lampsWanted && mHealth > kLitLampHealth) {
        mLampKind &= kLampKindMask;
        if (mLightsState == kLampsDark) SetLampsDark(false);
        mLightsState = kLampsLit;
        return;
    }
    mLightsState = kLampsDark;
    SetLampsDark(true);
}

void cVehicle::ReleaseSmoke() {
    // A smoke already queued for deletion goes with the queue.
    if (cEntity* smoke = mSmokeEffect.Get<cEntity>(); smoke != nullptr && !smoke->IsDying()) smoke->Delete(true);
    mSmokeEffect.Assign(nullptr);
}

void cVehicle::UpdateSmoke() {
    if (mHealth >= kSmokeHealth && !HasScriptFlag()) return;
    if (IsInWater()) {
        ReleaseSmoke();
        return;
    }
    // The smoke and steam are particle work: none off screen.
    if (!IsOnScreen()) return;
    const bool mirrored = IsBoat() && GetFlagB(kFlagBMirrored);
    const int32_t ahead = static_cast<int32_t>((int64_t{GetHalfExtents().y} * kSmokeAhead) >> 12);
    const sFixedVector offset{0, mirrored ? -ahead : ahead, mirrored ? -kSmokeRise : kSmokeRise};
    auto* smoke = mSmokeEffect.Get<cSmoke>();
    if (smoke == nullptr) {
        const std::array<sFixedVector, 1> local{offset};
        std::array<sFixedVector, 1> world{};
        TransformPoints(local, world);
        smoke = CreateSmoke(this, world[0], kEndlessSmoke);
        if (smoke != nullptr) smoke->AttachTo(*this, offset, 0);
        mSmokeEffect.Assign(smoke);
    }
    if (smoke != nullptr && FrameCounter() % kSmokeRetunePeriod == 0) {
        const sFixedVector half = GetHalfExtents();
        sFixedVector drift = Scaled(GetVelocity(), kSmokeDriftShare, 12);
        drift.x += Spread(static_cast<int32_t>((int64_t{half.x} * kSmokeSpread) >> 12));
        drift.y += Spread(static_cast<int32_t>((int64_t{half.y} * kSmokeSpread) >> 12));
        if (LengthSquared(drift) <= kSmokeDriftLimit * kSmokeDriftLimit) smoke->SetDrift(drift);
        int8_t level = 2;
        if (mHealth <= 30) level = 3;
        else if (mHealth < 80) level = 2;
        else if (mHealth < 130) level = 1;
        else if (mHealth <= kSmokeHealth) level = 0;
        smoke->SetShade(level);
    }
    if (mHealth <= kSteamHealth) ThrowSteamPuffs();
}

void cVehicle::ThrowSteamPuffs() {
    cParticleEmitterSkidSmoke* emitter = GetParticleManager().skidSmoke.Get();
    const sFixedVector half = GetHalfExtents();
    const sShortVector right = GetRight();
    // The puff emitter carries no spin, so the spin the puffs would take
    // from the speed is not passed on.
    for (int32_t side = -1; side <= 1; side += 2) {
        if (static_cast<int32_t>(Random64A(256)) <= mHealth + kSteamThreshold) continue;
        if (emitter == nullptr) continue;
        const std::array<sFixedVector, 1> local{sFixedVector{side * half.x, half.y, half.z}};
        std::array<sFixedVector, 1> world{};
        TransformPoints(local, world);
        const sFixedVector velocity{(side * right.x * kSteamSideSpeed) >> 12, (side * right.y * kSteamSideSpeed) >> 12,
                                    kSteamRiseSpeed};
        emitter->EmitPuff(world[0], velocity, false);
    }
}

bool cVehicle::RemoveWhenOutOfRange() {
    if (IsAlarmArmed() || IsOnScreen()) return false;
    const sFixedVector* player = GetPlayerPosition(GetPlayerIndex());
    if (player == nullptr) return false;
    const int64_t dx = int64_t{GetPosition().x} - player->x;
    const int64_t dy = int64_t{GetPosition().y} - player->y;
    if (dx * dx + dy * dy <= kRangeDistanceSquared) return false;
    if (!IsScriptOwned()) {
        Delete(false);
        return true;
    }
    PostVehicleEvent(*this, kVehicleEventOutOfRange);
    return false;
}

// --- the control step ---

void cVehicle::RunControlStep() {
    sProcessContext context(sProcessContext::kTopSpeedIndex);
    if (mSeats.IsVirtual(0)) {
        bool ran = false;
        if (mTasks.HasAnyTask()) {
            mTasks.Process(context);
            ran = true;
        } else if (!GiveDefaultTask(false, false)) {
            ApplyDriverlessRoll(context);
        }
        ApplyOwnControl(context, ran);
        return;
    }
    // A seated ped steers through its own tasks and ApplyDriverContext.
    if (mSeats.IsSeated(0) && mSeats.GetOccupant(0) != nullptr) return;
    context.driveState[0] = GetFlagB(15) ? 1 : 0;
    ApplyDriverlessRoll(context);
    ApplyControls(context);
    ApplyContextFlags(context);
}

void cVehicle::ApplyDriverlessRoll(sProcessContext& context) {
    if (GetSpeedSquared() < kRollSpeedSquared) {
        mFlagsB &= ~kFlagBNoDriverlessRoll;
        return;
    }
    if ((mFlagsB & kFlagBNoDriverlessRoll) != 0) return;
    context.brake = 1;
    context.handbrake = 1;
    context.steering = IsCarTypeId(GetTypeId()) && GetFlagB(kFlagBRollRight) ? kRollSteering : -kRollSteering;
    context.rollTrim = static_cast<int32_t>(Random16A(kRollTrimSteps)) * kRollTrimStep + kRollTrimBase;
}

void cVehicle::ApplyOwnControl(sProcessContext& context, bool wake) {
    if (context.vehicleFade != 0) mFlagsB = (mFlagsB & ~kFlagBFadeMask) | (kFadeOut << kFlagBFadeShift);
    mDriveByte = context.driveState[1];
    if (context.physicsOff != 0) {
        SetAwake(false);
    } else {
        if (wake) SetAwake(true);
        ApplyControls(context);
    }
    ApplyContextFlags(context);
}

void cVehicle::ApplyDriverContext(sProcessContext& context) {
    if (context.driveControlsPresent == 0) {
        ApplyOwnControl(context, false);
        return;
    }
    // The driver's controls move the vehicle themselves: the body leaves
    // the physics and takes the driver's update rate.
    ApplyControls(context);
    SetAwake(false);
    SetMode(context.moverMode);
}

void cVehicle::ApplyContextFlags(const sProcessContext& context) {
    if (IsAlive() && IsOnScreen() && (!IsScriptOwned() || mCruiseSpeed <= kDefaultCruiseSpeed)) {
        if (context.indicatorsValid != 0) {
            SetFlagB(7, context.indicatorLeft != 0);
            SetFlagB(8, context.indicatorRight != 0);
        }
        if ((mFlagsB & kFlagBHazards) != 0) mFlagsB |= kFlagBIndicatorLeft | kFlagBIndicatorRight;
    }
    SetFlagB(27, context.pursuit != 0);
    SetFlagB(28, context.hasTarget != 0);
    if (context.proofRequest != 0) SetProofFlags(kProofContextBit);
    else ClearProofFlags(kProofContextBit);
    SetMode(context.moverMode);
    SetFlagB(15, context.driveState[0] != 0);
    if (context.sirenToggle != 0 && (GetInfoFlags() & kInfoSiren) != 0) mSirenOn = mSirenOn != 0 ? 0 : 1;
}

// --- the road network node ---

bool cVehicle::RegisterNavNode() {
    if (mNavNode.Get<cWeakPtrTarget>() != nullptr) return false;
    DynamicNodeTable& table = DynamicNodeSlots();
    cDynamicNodes* group = cDynamicNodes::Create(table);
    if (group == nullptr) return false;
    UpdateVehicleFootprint(table, *group, *this);
    mNavNode.Assign(group);
    SetFlagB(kFlagBNodeMoved, false);
    return true;
}

void cVehicle::DestroyNavNode() {
    // Only a node group the vehicle made is the vehicle's to destroy.
    auto* group = dynamic_cast<cDynamicNodes*>(mNavNode.Get<cWeakPtrTarget>());
    mNavNode.Assign(nullptr);
    delete group;
}

void cVehicle::ResetCollisionBox() {
    const sFixedVector half = GetHalfExtents();
    SetCollisionBox({2 * half.x, 2 * half.y, 2 * half.z});
    SetLocalProbeCentre({GetLocalProbeCentre().x, GetLocalProbeCentre().y, 0});
}

void cVehicle::SetStandingBox(const sFixedVector& half) {
    SetCollisionBox({2 * half.x, 2 * half.y, 2 * half.z});
    SetLocalProbeCentre({GetLocalProbeCentre().x, 0, half.z});
}

// --- late process ---

void cVehicle::LateProcess() {
    if (mRamTimer != 0) {
        if (IsOnScreen()) --mRamTimer;
        // Once rammed, a vehicle stays in the ram state, held at 1.
        if (mRamTimer == 0 || !IsOnScreen()) {
            mFlagsB &= ~kFlagBRamState;
            mRamTimer = 1;
        }
    }
    if (!IsImmovable() && (mFlagsB & kFlagBKinematicDrift) != 0) {
        const sFixedVector step = Scaled(GetVelocity(), kDriftFrameNumerator, kDriftFrameShift);
        const sFixedVector& at = GetPosition();
        SetPosition({at.x + step.x, at.y + step.y, at.z + step.z});
    }
    PreLateHook();
    UpdateModelFade();
    UpdateDamageFlash();
    mHeadOnHit = 0;
    cPhysical::ProcessEveryFrame();
    mAnnoyance = static_cast<int16_t>(std::max(mAnnoyance - kAnnoyanceFall, 0));
    if (IsOnScreen()) {
        UpdateRenderMatrices();
        mFlagsB |= kFlagBSeen;
        mOnScreenTimer = kOnScreen;
    } else if (mOnScreenTimer > 0) {
        --mOnScreenTimer;
    }
    ReportPoliceSighting();
    if (IsAlive()) UpdateBurning();
    else UpdateBurnOut();
    KeepInsideWorld();
}

// Bit 3 of the entity's flag byte is its detail bit.
void cVehicle::ReportPoliceSighting() const {
    if (GetDriverPedType() != kPoliceOfficerType || !IsAlive() || !IsOnScreen() || !IsEnabled()) return;
    if (cPlayer* owner = PlayerTable().Get(GetPlayerIndex())) owner->NoteCrimePosition(GetFlagB(27));
}

void cVehicle::UpdateModelFade() {
    const uint32_t stage = GetFadeStage();
    if (stage == kFadeSteady) return;
    const uint8_t level = mRenderModel.GetAlpha();
    const auto setStage = [this](uint32_t next) { mFlagsB = (mFlagsB & ~kFlagBFadeMask) | (next << kFlagBFadeShift); };
    if (stage == kFadeOut) {
        const uint8_t next = level < kFadeOutLowest ? 1 : static_cast<uint8_t>(level - kFadeStep);
        mRenderModel.SetFadeState(next, IsInWater(), 0);
        // The step from 3 or less is the last, so that a fade from full
        // level ends at 1, below the 2 at which a burnt-out wreck goes.
        if (level <= kFadeOutLowest) setStage(kFadeSteady);
        return;
    }
    if (level < kFadeInLast) {
        mRenderModel.SetAlpha(static_cast<uint8_t>(level + kFadeStep));
    } else if (level < cModelInstance::kOpaque) {
        // 29 and 30 end the fade at full level, with the loose parts shown.
        RefreshPartState();
        setStage(kFadeSteady);
    } else {
        setStage(kFadeSteady);
    }
}

// --- the body ---

void cVehicle::Integrate(int32_t fraction) {
    cPhysical::Integrate(fraction);
    const sShortVector up = GetUp();
    if (mSelfRighting == 0 || up.z > kSelfRightingUpZ) return;
    const auto a = static_cast<int32_t>((-int64_t{up.y} * kSelfRightingFactor) >> 32);
    const auto b = static_cast<int32_t>((int64_t{up.x} * kSelfRightingFactor) >> 32);
    sFixedVector spin = GetAngularVelocity();
    const auto c = static_cast<int32_t>((int64_t{a} * spin.x + int64_t{b} * spin.y) >> 12);
    const auto k = static_cast<int32_t>(kFixedOne - ((int64_t{c} * 13) >> 4));
    spin.x += static_cast<int32_t>((int64_t{a} * k) >> 12);
    spin.y += static_cast<int32_t>((int64_t{b} * k) >> 12);
    SetAngularVelocity(spin);
}

// --- the render step ---

void cVehicle::ResetSirenLight() {
    const sFixedVector* at = GetPlayerPosition(PlayerTable().CurrentIndex());
    if (at != nullptr) {
        cSectorEntityIterator around;
        for (cEntity* entity = around.Begin(*at, kSirenLightRange, kVehicleEntityLists); entity != nullptr;
             entity = around.Next()) {
            const int32_t type = entity->GetTypeId();
            if (type < kFirstVehicleTypeId || type > kLastVehicleTypeId) continue;
            const auto& vehicle = static_cast<const cVehicle&>(*entity);
            if (!vehicle.IsSirenOn()) continue;
            const int32_t model = vehicle.GetModelIndex(false);
            if (std::find(kSirenLightModels.begin(), kSirenLightModels.end(), model) != kSirenLightModels.end()) return;
        }
    }
    GetGlInterface().SetLight(kGlExtraLight, kGlLightDiffuse, {0.0f, 0.0f, 0.0f});
}
