// The helicopter: its handling, the four flight inputs and their forces,
// the tilt, rotor and bob it is drawn with, the crash and the sea, the dust
// under it, the push away from buildings, and its AI flying.
#include "engine/vehicles/Heli.h"

#include <algorithm>
#include <cstdlib>

#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/DriveGeometry.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/AmbientEmitters.h"
#include "engine/world/CollisionData.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/Explosions.h"
#include "engine/world/ProcessContext.h"

namespace {

uint32_t gRotorModel = cModelInstance::kNoModel;

int32_t Mul12(int64_t a, int64_t b) { return static_cast<int32_t>(a * b >> kFixedShift); }

sFixedVector Scaled(const sFixedVector& v, int64_t factor) {
    return {Mul12(v.x, factor), Mul12(v.y, factor), Mul12(v.z, factor)};
}

sFixedVector Negated(const sFixedVector& v) { return {-v.x, -v.y, -v.z}; }

int32_t Dot12(const sFixedVector& a, const sFixedVector& b) {
    return static_cast<int32_t>(DotProduct(a, b) >> kFixedShift);
}

// A velocity (units per second) as the distance of one frame.
int32_t PerFrame(int32_t speed) { return static_cast<int32_t>(int64_t{speed} * 17 >> 9); }

// An owner that no longer exists (the players go before the vehicles at
// shutdown) keeps no count.
void CountOwner(int32_t player, int32_t by) {
    if (cPlayer* owner = PlayerTable().Get(player)) owner->CountHelis(by);
}

// A tilt moves a quarter of the way to where the speed along its axis
// wants it: full tilt at fullSpeed.
int32_t TiltTowards(int32_t tilt, int32_t& target, int32_t speed, int32_t fullSpeed, int32_t maximum) {
    target = std::clamp(static_cast<int32_t>(int64_t{speed} * maximum / fullSpeed), -maximum, maximum);
    return tilt + (target - tilt) / 4;
}

// The damage kinds a helicopter never takes, and those it stops feeling
// once it is going down.
constexpr bool IsRefusedKind(int32_t kind) { return kind == 0 || kind == 3 || kind == 5 || kind == 11 || kind == 12; }
constexpr bool IsIgnoredWhenCrashing(int32_t kind) {
    return kind == 0 || kind == 1 || kind == 2 || kind == 11 || kind == 12;
}

constexpr int32_t kDefaultComForward = kFixedOne;
constexpr int32_t kDefaultComHeight = 409;
// The speeds (units per second) that give full pitch and full roll.
constexpr int32_t kFullPitchSpeed = 15 * kFixedOne;
constexpr int32_t kFullRollSpeed = 10 * kFixedOne;
// The bob dies away towards 40.0 squared units per frame of speed.
constexpr int64_t kBobSpeedSquared = 40 * kFixedOne;
constexpr int32_t kBobPhaseStep = 1024;
constexpr uint32_t kBobPhaseFrames = 128;
constexpr int32_t kBobSecondPhase = 0x1800;
constexpr int32_t kBobShrink = 3686;
// The air drag's factor of the speed, and its ceiling.
constexpr int32_t kDragSpeedFactor = 136;
constexpr int32_t kMaxDrag = 3 * kFixedOne;
// The spin couple of a helicopter going down, a share of the full yaw.
constexpr int32_t kCrashSpinShare = 3072;
constexpr int32_t kCrashDriftDown = 819;
constexpr int32_t kCrashBurnFrames = 239;
constexpr int32_t kThrowPartsForce = 8 * kFixedOne;
constexpr int32_t kExplosionLift = 2 * kFixedOne;
// In the sea.
constexpr int32_t kSeaSpinKept = 3277;
constexpr int32_t kSeaVelocityKept = 3686;
constexpr int32_t kSinkingAmount = 1000;
constexpr int32_t kSinkingUpdates = 601;
// A vehicle hitting a live helicopter faster than this (8.24 squared
// speed) brings it down.
constexpr int64_t kRamSpeedSquared = 0xC8000000LL;
// The push away from a building: 16384000 raw at the box, nothing 10.0 out.
constexpr int64_t kAvoidPushBase = 16384000;
constexpr int64_t kAvoidPushFall = 400;
// The AI flying.
constexpr int32_t kYawFullAngle = 3641;
constexpr int32_t kInputRate = 30;
constexpr int32_t kInputDeadBand = 410;
constexpr int64_t kSidewaysSpeedSquared = int64_t{15 * kFixedOne} * (15 * kFixedOne);
constexpr int32_t kHeightModeRange = 16;
// Bit 12 of the drive task's option word: arrival within the radius only.
constexpr uint32_t kOptionStrictArrival = 1u << 12;

// The frames out of 16 on which the yaw input applies: fewer the closer the
// heading already is, so that the helicopter does not hunt.
uint32_t YawFrames(int32_t angle) {
    const int32_t a = std::abs(angle);
    if (a < 2048) return 4;
    if (a < 4096) return 6;
    if (a < 8192) return 8;
    return 10;
}

// sqrt(2 x coefficient x |distance|), signed like the distance and capped.
int32_t WantedSpeed(int32_t coefficient, int32_t distance, int32_t cap) {
    const auto product = static_cast<uint64_t>(2 * int64_t{coefficient} * std::abs(int64_t{distance}));
    const auto speed = static_cast<int32_t>(std::min<uint64_t>(IntegerSqrt(product), static_cast<uint64_t>(cap)));
    return distance < 0 ? -speed : speed;
}

// The input that closes the gap between wanted and actual speed.
int32_t SpeedInput(int32_t wanted, int32_t speed, int32_t coefficient, uint8_t shift) {
    const int32_t difference = wanted - speed;
    if (std::abs(difference) < kInputDeadBand || coefficient == 0) return 0;
    const int64_t input = int64_t{difference} * (kInputRate >> shift) * kFixedOne / coefficient;
    return static_cast<int32_t>(std::clamp<int64_t>(input, -kFixedOne, kFixedOne));
}

}  // namespace

// --- construction ---

cHeli::cHeli(int32_t model, uint8_t playerIndex) : cVehicle(model, kTypeId) {
    SetSolid(kSolidFullPhysics);
    cVehicle::SetPlayerIndex(playerIndex);
    mCountedOwner = playerIndex;
    CountOwner(playerIndex, 1);
    if (gRotorModel != cModelInstance::kNoModel) {
        ResourceManager().AddRef(gRotorModel);
        LightPart().SetModelId(gRotorModel);
    }
    SetLightPart(true);
    SetCruiseSpeed(kHeliCruiseSpeed);
    // Without the handling a helicopter would have no mass and its AI would
    // divide by a forward coefficient of 0.
    ApplyHandling(true, model);
    SetAlive();
}

cHeli::~cHeli() {
    CountOwner(mCountedOwner, -1);
    DropDustEmitter(true);
}

void cHeli::SetRotorModel(uint32_t model) { gRotorModel = model; }

void cHeli::SetPlayerIndex(uint8_t index) {
    CountOwner(mCountedOwner, -1);
    cVehicle::SetPlayerIndex(index);
    mCountedOwner = index;
    CountOwner(index, 1);
}

void cHeli::ApplyHandling(bool forced, int32_t model) {
    if (model == GetHandlingModel() && !forced) return;
    SetHandlingModel(static_cast<uint8_t>(model));
    // Every model flies alike: the record of the helicopter's own model
    // gives only its box and centre of mass.
    sVehicleInfo* record = VehicleInfoManager().Record(GetModelIndex(false));
    if (record != nullptr) {
        const int32_t halfZ = record->HalfSizeZ();
        const sFixedVector half{record->HalfSizeX(), std::min<int32_t>(record->HalfSizeY(), kMaxHalfLength), halfZ};
        SetStandingBox(half);
        if (record->CentreOfMassX() == 0 && record->CentreOfMassY() == 0 && record->CentreOfMassZ() == 0) {
            record->SetCentreOfMass(0, static_cast<int16_t>(kDefaultComForward),
                                    static_cast<int16_t>(2 * halfZ * kDefaultComHeight / kFixedOne));
        }
        SetLocalCentreOfMass({record->CentreOfMassX(), record->CentreOfMassY(), record->CentreOfMassZ()});
    }
    SetMass(kMass);
    mAirDrag = kAirDrag;
    mLiftCoefficient = kLiftCoefficient;
    mVerticalDamping = kVerticalDamping;
    mForwardCoefficient = kForwardCoefficient;
    mYawCoefficient = kYawCoefficient;
    mSpinDamping = kSpinDamping;
    mSidewaysCoefficient = kSidewaysCoefficient;
    mMaxPitchTilt = kMaxTilt;
    mMaxRollTilt = kMaxTilt;
    mTargetPitchTilt = 0;
    mTargetRollTilt = 0;
    ComputeMassProperties();
}

// --- the entity's and the vehicle's operations ---

void cHeli::Remove() {
    if (cEntity* dust = mDustEmitter.Get<cEntity>(); dust != nullptr && !dust->IsDying()) dust->Delete(false);
    mDustEmitter.Assign(nullptr);
    cVehicle::Remove();
}

void cHeli::TakeDamage(const sDamageInfo& damage) {
    if (GetHealth() <= kCrashHealth && IsIgnoredWhenCrashing(damage.damageKind)) return;
    cVehicle::TakeDamage(damage);
}

bool cHeli::CanBeDamagedBy(const sDamageInfo& damage) const {
    if (IsRefusedKind(damage.damageKind)) return false;
    return cVehicle::CanBeDamagedBy(damage);
}

void cHeli::StopMoving() {
    cVehicle::StopMoving();
    SetAngularVelocity({});
}

void cHeli::ApplyForce(const sFixedVector& point, const sFixedVector& force, uint8_t category, cEntity* source) {
    cVehicle::ApplyForce(point, force, category, source);
    if (IsAlive()) ClearTorqueX();
}

bool cHeli::IsDrivable() const { return !cEntity::IsInWater() && cVehicle::IsDrivable(); }

void cHeli::PushAt(const sFixedVector& offset, const sFixedVector& force) {
    const sFixedVector centre = GetWorldCentreOfMass();
    ApplyForce(Add(centre, offset), force, kForceAtPoint, this);
}

// --- the controls ---

void cHeli::ApplyControls(sProcessContext& context) {
    SetMode(context.moverMode);
    if (!IsAlive()) return;
    mRotorAngle = (mRotorAngle + kRotorStep) & 0xFFFF;

    // The bob: two waves out of step, fading out with speed.
    const sFixedVector& velocity = GetVelocity();
    const int32_t frameSpeed = PerFrame(GetSpeed());
    const int64_t fade = std::max<int64_t>(0, kFixedOne - int64_t{frameSpeed} * frameSpeed / kBobSpeedSquared);
    const int32_t phase = static_cast<int32_t>(FrameCounter() % kBobPhaseFrames) * kBobPhaseStep;
    const int32_t wave = FixedCos(phase) + FixedCos(phase + kBobSecondPhase);
    mBobHeight = Mul12(Mul12(mBobAmplitude, wave), fade);
    if (GetHealth() > kCrashHealth && mBobEnabled != 0) {
        mBobAmplitude = std::min(mBobAmplitude + kBobGrowth, kMaxBobAmplitude);
    } else {
        mBobAmplitude = Mul12(mBobAmplitude, kBobShrink);
    }

    const sFixedVector centre = GetWorldCentreOfMass();
    const sFixedVector up = Widen(GetUp());
    const sFixedVector forward = Widen(GetForward());
    const sFixedVector right = Widen(GetRight());
    const int32_t mass = GetMass();

    if (context.liftInput != 0) {
        ApplyForce(centre, Scaled(up, Mul12(Mul12(mass, mLiftCoefficient), context.liftInput)), kForceAtCentre,
                   this);
    } else {
        SetVelocity({velocity.x, velocity.y, Mul12(velocity.z, mVerticalDamping)});
    }
    ApplyForce(centre, Scaled(forward, Mul12(Mul12(mass, mForwardCoefficient), context.forwardInput)),
               kForceAtCentre, this);
    mPitchTilt = TiltTowards(mPitchTilt, mTargetPitchTilt, Dot12(GetVelocity(), forward), kFullPitchSpeed,
                             mMaxPitchTilt);

    const sFixedVector yaw = Scaled(right, Mul12(Mul12(mass, mYawCoefficient), context.yawInput));
    PushAt(forward, yaw);
    PushAt(Negated(forward), Negated(yaw));
    SetAngularVelocity(Scaled(GetAngularVelocity(), mSpinDamping));

    ApplyForce(centre, Scaled(right, Mul12(Mul12(mass, mSidewaysCoefficient), context.sidewaysInput)),
               kForceAtCentre, this);
    mRollTilt = TiltTowards(mRollTilt, mTargetRollTilt, Dot12(GetVelocity(), right), kFullRollSpeed, mMaxRollTilt);

    // Air drag grows with speed, faster for a helicopter updated less often.
    const int32_t root = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(mAirDrag) << kFixedShift));
    const int64_t drag = std::min<int64_t>(
        kFixedOne + (int64_t{frameSpeed} * root >> kFixedShift) * kDragSpeedFactor * (1 << UpdateShift()) / kFixedOne,
        kMaxDrag);
    PushAt({}, Scaled(Negated(GetVelocity()), Mul12(drag, drag)));
    ClearTorqueX();
}

// --- the per-frame steps ---

void cHeli::Process() {
    cVehicle::Process();
    CrashStep();
    if (GetPosition().z < kSeaHeight) SeaStep();
    else mSeaUpdates = 0;
    DustStep();
}

void cHeli::CrashStep() {
    const uint8_t health = GetHealth();
    const int32_t mass = GetMass();
    if (IsCrashing()) {
        const sFixedVector forward = Widen(GetForward());
        const sFixedVector right = Widen(GetRight());
        const sFixedVector spin = Scaled(right, Mul12(Mul12(mass, mYawCoefficient), kCrashSpinShare));
        PushAt(forward, spin);
        PushAt(Negated(forward), Negated(spin));
        const int32_t sideways = Mul12(mass, mSidewaysCoefficient);
        PushAt({}, Scaled(right, sideways));
        PushAt({}, {sideways / 2, 0, -Mul12(sideways, kCrashDriftDown)});
    }
    if (health == 0 || (health <= kCrashHealth && GetBurnTimer() <= kCrashBurnFrames)) {
        ApplyForce(GetWorldCentreOfMass(), Scaled(kGravity, mass), kForceOwn, this);
    }
    if (IsCrashing() && IsLowOverLand()) Explode();
}

// Low over the ground, not over water: a helicopter coming down over the
// sea must reach it and sink, so the height is measured above what lies
// below, and water does not count.
bool cHeli::IsLowOverLand() const {
    const sFixedVector& at = GetPosition();
    if (at.z < kSeaHeight) return false;
    const sContact below = CollisionWorld().GetGroundAt(at, 0);
    if (below.inWater != 0 || below.surface == sContact::kSurfaceWater) return false;
    return at.z - below.point.z <= kCrashHeight;
}

void cHeli::Explode() {
    ThrowParts(0, kThrowPartsForce, 0);
    sDamageInfo damage;
    damage.attacker = this;
    damage.amount = GetHealth();
    damage.damageKind = kDamageExplosion;
    damage.weaponType = kCrashDamageCause;
    TakeDamage(damage);
    sExplosionRequest explosion;
    explosion.kind = kCrashExplosionKind;
    explosion.position = Add(GetPosition(), {0, 0, kExplosionLift});
    explosion.scale = kFixedOne;
    explosion.owner = this;
    AddExplosion(explosion);
}

void cHeli::SeaStep() {
    SetAngularVelocity(Scaled(GetAngularVelocity(), kSeaSpinKept));
    SetVelocity(Scaled(GetVelocity(), kSeaVelocityKept));
    // The vehicles' sinking: long enough under water and the helicopter is
    // lost.
    if (++mSeaUpdates == kSinkingUpdates) {
        sDamageInfo damage;
        damage.attacker = this;
        damage.amount = kSinkingAmount;
        damage.damageKind = kDamageSinking;
        damage.weaponType = kCrashDamageCause;
        TakeDamage(damage);
    }
    if (!cEntity::IsInWater()) {
        sExplosionRequest splash;
        splash.kind = kSplashExplosionKind;
        splash.position = GetPosition();
        splash.scale = kFixedOne;
        splash.owner = this;
        AddExplosion(splash);
    }
    SetInWater(true);
}

void cHeli::DustStep() {
    if (mDustEnabled == 0) return;
    const sFixedVector& at = GetPosition();
    bool hit = false;
    int32_t height = 0;
    int32_t ground = 0;
    if (IsAlive() && !IsDying()) {
        cCollisionWorld& world = CollisionWorld();
        if (world.TestSegment(at, {at.x, at.y, at.z - kDustHeight}, collision::kWorldGeometry | collision::kNearestOnly)) {
            ground = world.Hit().point.z;
            height = at.z - ground;
            hit = height < kDustHeight;
        }
    }
    if (!hit) {
        DropDustEmitter(true);
        return;
    }
    auto* dust = dynamic_cast<cParticleEmitterHeliDust*>(mDustEmitter.Get<cEntity>());
    if (dust == nullptr) {
        mDustEmitter.Assign(new cParticleEmitterHeliDust(at));
        return;
    }
    if ((FrameCounter() & kDustFeedMask) != 0) return;
    dust->SetPosition(at);
    const int32_t strength = ((kDustHeight - height) >> kFixedShift) / 3;
    dust->EmitDust(ground, static_cast<uint8_t>(std::clamp(strength, 0, 255)));
}

void cHeli::DropDustEmitter(bool finish) {
    if (finish) SetDestroyWhenEmpty(dynamic_cast<cParticleEmitterBase*>(mDustEmitter.Get<cEntity>()));
    mDustEmitter.Assign(nullptr);
}

void cHeli::OnContact(const sContact& contact) {
    const cEntity* other = contact.other.Get<cEntity>();
    bool explode = false;
    if (other != nullptr && IsAlive()) {
        const int32_t type = other->GetTypeId();
        if (type >= kFirstVehicleTypeId && type <= kLastVehicleTypeId &&
            static_cast<const cVehicle*>(other)->GetSpeedSquared() > kRamSpeedSquared) {
            explode = true;
        }
    }
    const bool water = contact.inWater != 0 || contact.surface == sContact::kSurfaceWater;
    if (IsCrashing() && !water) explode = true;
    if (explode) Explode();
    cVehicle::OnContact(contact);
}

void cHeli::LateProcess() {
    cVehicle::LateProcess();
    AvoidBuildings();
}

bool cHeli::BuildingPush(const sFixedVector& at, const sBoxRecord& box, sFixedVector& force) {
    if ((box.flags & kBuildingBoxFlag) == 0) return false;
    const int32_t dx = at.x - box.centre.x;
    const int32_t dy = at.y - box.centre.y;
    const int32_t hx = box.halfExtents.x;
    const int32_t hy = box.halfExtents.y;
    if (std::abs(dx) >= hx + kAvoidRange || std::abs(dy) >= hy + kAvoidRange) return false;
    // From the box's nearest point; over the box, straight out of its
    // narrower side.
    sFixedVector away{dx - std::clamp(dx, -hx, hx), dy - std::clamp(dy, -hy, hy), 0};
    if (away.x == 0 && away.y == 0) {
        if (hx <= hy) away.x = dx < 0 ? -kFixedOne : kFixedOne;
        else away.y = dy < 0 ? -kFixedOne : kFixedOne;
    }
    const int32_t distance = Length(away);
    sFixedVector unit{};
    NormaliseVector2D(unit, away);
    const int64_t push = std::max<int64_t>(0, kAvoidPushBase - kAvoidPushFall * distance);
    force = {Mul12(unit.x, push), Mul12(unit.y, push), 0};
    return true;
}

void cHeli::AvoidBuildings() {
    if (mAvoidEnabled == 0 || IsScriptOwned()) return;
    const sFixedVector& at = GetPosition();
    bool pushed = false;
    CBoxListIterator boxes(at);
    for (const sBoxRecord* box = boxes.Next(); box != nullptr; box = boxes.Next()) {
        sFixedVector force{};
        if (!BuildingPush(at, *box, force)) continue;
        ApplyForce(at, force, kForceAtPoint, this);
        pushed = true;
    }
    if (pushed) RemoveCollisionFlags(kAvoidCollisionFlags);
    else AddCollisionFlags(kAvoidCollisionFlags);
}

// --- drawing ---

void cHeli::UpdateRenderMatrices() {
    sFixedMatrix pitch;
    pitch.SetRotateX(mPitchTilt);
    sFixedMatrix roll;
    roll.SetRotateY(mRollTilt);
    sFixedMatrix tilt;
    sFixedMatrix::Multiply(tilt, roll, pitch);
    tilt.t = {0, 0, mBobHeight};
    sFixedMatrix body;
    sFixedMatrix::Multiply(body, tilt, GetMatrix());
    RenderModel().SetNodeMatrix(body, 0);
    UpdatePartNodes();

    sFixedMatrix rotor;
    rotor.SetRotateZ(mRotorAngle);
    const sVehicleInfo* info = GetInfo(false);
    // A wreck's rotor stays where it was last put.
    if (IsAlive() && info != nullptr) mRotorPlace = {info->Field32(208), info->Field32(212), info->Field32(216)};
    rotor.t = mRotorPlace;
    sFixedMatrix placed;
    sFixedMatrix::Multiply(placed, rotor, body);
    LightPart().SetNodeMatrix(placed, 0);
}

// --- the AI flying ---

bool cHeli::DriveTowardsTarget(sTaskContext& context, sProcessContext& record,
                               cGotoTargetInVehicleStraightLine& task) {
    const sAITarget* target = task.GetMoveTarget();
    if (target == nullptr) return true;

    const sFixedVector targetVelocity = GetFollowedVelocity(*target);
    const sFixedVector point = target->GetPosition(this, UpdatePhase());
    sDriveGeometry geometry{};
    ComputeDriveGeometry(geometry, GetMatrix(), GetVelocity(), point, targetVelocity, true);

    auto& arrival = const_cast<sAITarget&>(*target);
    if (arrival.IsReached(*this, (task.Options() & kOptionStrictArrival) != 0)) {
        record.forwardInput = 0;
        record.sidewaysInput = 0;
        record.yawInput = 0;
        return context.mayFinish != 0;
    }

    const uint32_t options = task.Options();
    const bool yawOnly = (options & kDriveYawOnly) != 0;
    const int32_t angle = geometry.angle;
    if ((options & kDriveNoTurn) != 0) {
        if (yawOnly) {
            record.forwardInput = 0;
            record.sidewaysInput = 0;
            record.yawInput = 0;
            record.liftInput = 0;
            return false;
        }
    } else {
        const bool applies = (FrameCounter() & 15u) <= YawFrames(angle);
        const int32_t yaw = std::clamp(angle * kFixedOne / kYawFullAngle, -kFixedOne, kFixedOne);
        record.yawInput = applies ? yaw : 0;
        if (yawOnly) return false;
    }

    const int32_t cap = GetCruiseSpeed() * kFixedOne;
    int32_t forwardWanted = 0;
    int32_t sidewaysWanted = 0;
    if (record.ignoreDistance != 0) {
        forwardWanted = geometry.forwardDistance < 0 ? -cap : cap;
        sidewaysWanted = geometry.sidewaysDistance < 0 ? -cap : cap;
    } else {
        forwardWanted = WantedSpeed(mForwardCoefficient, geometry.forwardDistance, cap);
        sidewaysWanted = WantedSpeed(mSidewaysCoefficient, geometry.sidewaysDistance, cap);
    }
    // Slower the farther the target lies round.
    const int32_t keep = kFixedOne - std::min(std::abs(angle), 0x4000) / 4;
    forwardWanted = Mul12(forwardWanted, keep);
    sidewaysWanted = Mul12(sidewaysWanted, keep);
    if (GetSpeedSquared() > kSidewaysSpeedSquared) sidewaysWanted = 0;

    const sFixedVector& velocity = GetVelocity();
    const int32_t forwardSpeed = Dot12(velocity, Widen(GetForward()));
    const int32_t sidewaysSpeed = Dot12(velocity, Widen(GetRight()));
    record.forwardInput = SpeedInput(forwardWanted, forwardSpeed, mForwardCoefficient, UpdateShift());
    record.sidewaysInput = SpeedInput(sidewaysWanted, sidewaysSpeed, mSidewaysCoefficient, UpdateShift());

    if ((target->flags & kTargetHeightMode) != 0) {
        const int32_t dz = point.z - GetPosition().z;
        const int32_t t = std::clamp(dz / kHeightModeRange, -kFixedOne, kFixedOne);
        const int32_t lift = Mul12(t, t);
        record.liftInput = dz < 0 ? -lift : lift;
    }
    return false;
}
