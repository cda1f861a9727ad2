/*
 * Carries thrown and fired objects through the world from launch to removal. A shared base keeps
 * the velocity in units a second, sweeps a step against the world, hands the hit to the class's
 * OnContact and counts a timer down; a class ends its flight by zeroing that timer or by
 * destroying itself. Delete is what calls the virtual Explode, and each Explode asks MayExplode
 * before it adds anything. mClassByte is shared state with two uses: a ribbon index in the classes
 * that draw one, a zero-or-one flag in the bottle and the tazer dart, so one class cannot do both.
 * Owner, carrier, homing target and trail are held through handles that can come back null.
 */
#include "engine/world/Projectiles.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/SoundManager.h"
#include "engine/core/EntityAttachments.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/Tazer.h"
#include "engine/peds/TrafficAwareness.h"
#include "engine/peds/WeaponEffects.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/ModelInstance.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/Trails.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/AmbientEmitters.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/Explosions.h"
#include "engine/world/Fire.h"
#include "engine/world/ParticleEmitterBase.h"
#include "engine/world/WaterEmitters.h"
#include "platform/base/Clock.h"

// Each class here has to fit one unit of the object pool. A field that makes one outgrow it stops
// the build instead of overrunning a neighbour at run time, and a new projectile class needs its
// own line here as well as a registration below.
static_assert(sizeof(cFlashBang) <= kEntityPoolUnits[kObjectPool]);
static_assert(sizeof(cGrenade) <= kEntityPoolUnits[kObjectPool]);
static_assert(sizeof(cMolotov) <= kEntityPoolUnits[kObjectPool]);
static_assert(sizeof(cProximityMine) <= kEntityPoolUnits[kObjectPool]);
static_assert(sizeof(cRocket) <= kEntityPoolUnits[kObjectPool]);
static_assert(sizeof(cTazerCartridge) <= kEntityPoolUnits[kObjectPool]);
static_assert(sizeof(cTorpedo) <= kEntityPoolUnits[kObjectPool]);

namespace {

// The constructor does the work, so defining one static object of this type registers the classes
// before main runs. The base goes in first because the other entries name it as their parent.
struct sProjectileClassRegistration {
    sProjectileClassRegistration() {
        RegisterProcessClass(cBaseProjectile::kTypeId, kObjectPool, cObject::kTypeId, "cBaseProjectile");
        RegisterProcessClass(cFlashBang::kTypeId, kObjectPool, cBaseProjectile::kTypeId, "cFlashBang");
        RegisterProcessClass(cGrenade::kTypeId, kObjectPool, cBaseProjectile::kTypeId, "cGrenade");
        RegisterProcessClass(cMolotov::kTypeId, kObjectPool, cBaseProjectile::kTypeId, "cMolotov");
        RegisterProcessClass(cProximityMine::kTypeId, kObjectPool, cBaseProjectile::kTypeId, "cProximityMine");
        RegisterProcessClass(cRocket::kTypeId, kObjectPool, cBaseProjectile::kTypeId, "cRocket");
        RegisterProcessClass(cTazerCartridge::kTypeId, kObjectPool, cBaseProjectile::kTypeId, "cTazerCartridge");
        RegisterProcessClass(cTorpedo::kTypeId, kObjectPool, cBaseProjectile::kTypeId, "cTorpedo");
    }
};
const sProjectileClassRegistration gProjectileClassRegistration;

// The explosion kinds of the projectiles.
constexpr int32_t kExplosionGrenade = kExplosionScaled;
constexpr int32_t kExplosionMine = kExplosionKind1;
constexpr int32_t kExplosionRocket = kExplosionKind3;

// Launch: the thrown range at full strength and the extra speed that a
// weaker throw gets on top of the ballistic one (4.12).
constexpr int32_t kMaxThrowRange = 14 * kFixedOne;
constexpr int32_t kMinExtraSpeed = 15 * kFixedOne;
constexpr int32_t kMaxExtraSpeed = 35 * kFixedOne;
// A launch vector shorter than this (raw) is taken as the forward axis as
// it is.
constexpr int64_t kMinForwardLength = 41;

constexpr uint16_t kProjectileCollisionFlags = 0xF0C;
constexpr int32_t kDefaultRadius = kFixedOne / 2;
constexpr int32_t kAlertRadius = 30 * kFixedOne;
constexpr int32_t kThreatStimulus = 0;
// The sound-entity kind of objects.
constexpr int32_t kSoundKind = 9;

constexpr uint16_t kBounceSound = 107;
constexpr int32_t kBounceVolume = 100;
constexpr int32_t kBounceRange = 400;
// Bounces faster than about 9.0 units a second knock.
constexpr int64_t kBounceSoundSpeed = 0x8FFF;

constexpr int16_t kRibbonWidth = 1229;  // 0.3
constexpr uint8_t kRibbonPoints = sTrail::kPoints;

// Gravity taken off vz at each Process, times 4096, before the (30 >>
// shift) factor: the grenade's, and the bottle's (about a quarter of it).
constexpr int64_t kGrenadeGravity = int64_t{1338} << 12;
constexpr int64_t kMolotovGravity = 1370112;
// A grenade this slow (speed squared below 35.0, 8.24) stops drawing its
// ribbon.
constexpr int64_t kSlowGrenadeSpeedSquared = int64_t{35} << 24;
constexpr int32_t kGrenadeRestitution = kFixedOne / 2;
constexpr int32_t kFlashBangRestitution = 3277;
// A grenade passing this close in height to a wheeled vehicle flies on.
constexpr int32_t kWheeledVehicleClearance = 1638;
constexpr int32_t kHalfStrength = kFixedOne / 2;
constexpr int32_t kFirstBoatTypeId = 41;
constexpr int32_t kLastBoatTypeId = 43;
constexpr int32_t kHelicopterTypeId = 44;

// A bottle hitting a ped this late breaks no more.
constexpr int16_t kMolotovLatePedTimer = 8;

constexpr int32_t kMineRadius = 5 * kFixedOne;
constexpr int32_t kMineOwnerRange = 10 * kFixedOne;
constexpr uint16_t kMineArmedCollisionFlags = 10;
constexpr uint32_t kMineBeepMilliseconds = 251;
// The beep's sample is past the definitions: it plays through the weapon
// sounds' definition, which takes the caller's sample.
constexpr int32_t kMineBeepDefinition = 93;
constexpr uint16_t kMineBeepSound = 696;
constexpr int32_t kMineBeepVolume = 127;
constexpr int32_t kMineBeepRange = 300;
constexpr int32_t kMineLightFrame = 14;
constexpr int32_t kMineLightHalfSize = kFixedOne / 2;
constexpr uint32_t kMineUnarmedColour = 0xFF00FF00;
constexpr uint32_t kMineArmedColour = 0xFF0000FF;
constexpr uint32_t kMineBlinkBit = 1u << 2;

constexpr uint16_t kRocketCollisionFlags = 14;
constexpr sFixedVector kRocketBox{kFixedOne, 3 * kFixedOne, kFixedOne};
constexpr int32_t kRocketWeapon = 17;
constexpr int32_t kRocketDamageKind = 10;
constexpr int32_t kRocketReaction = 2;
// The rocket starts its ribbon and exhaust 4.0 units from whoever fired it.
constexpr int64_t kRocketExhaustDistanceSquared = int64_t{4 * kFixedOne} * (4 * kFixedOne);
constexpr int32_t kRocketRibbonBack = 8;
constexpr int32_t kRocketFlashBack = 4;
constexpr int32_t kRocketFlashKind = 2;
// A contact normal this close to straight up is grazed, not hit.
constexpr int16_t kRocketGrazeNormalZ = 3891;
constexpr uint16_t kRocketRibbonColour = 11263;

constexpr int32_t kTazerWeapon = 19;
constexpr int32_t kTazerRangeFactor = 0x127A;  // 1.155
constexpr int32_t kTazerDamageKind = 3;
constexpr int32_t kTazerReaction = 6;
constexpr uint16_t kTazerCollisionFlags = 2;
constexpr int32_t kTazerReturnLift = 2 * kFixedOne;
// A returning dart this close to its owner (10.0 squared, 8.24) is caught.
constexpr int64_t kTazerCatchDistanceSquared = 167772160;
constexpr uint16_t kTazerableFlag = 1u << 5;

constexpr int32_t kTorpedoRadius = 4915;
constexpr int32_t kTorpedoWaterScale = 2457;

bool gHalfStrengthGrenades = false;

// Only a negative timer asks for the default. Zero is kept as given and runs out at the first
// Process.
int16_t DefaultedTimer(int16_t timer, int16_t byDefault) { return timer < 0 ? byDefault : timer; }

int32_t FrameStep(int32_t velocity) { return static_cast<int32_t>((int64_t{velocity} * 17) >> 9); }

// Multiplies two numbers with 12 fraction bits. The product is formed in 64 bits because two
// ordinary world values already overflow 32.
int32_t Scale(int32_t value, int32_t factor) { return static_cast<int32_t>((int64_t{value} * factor) >> 12); }

sFixedVector Scaled(const sFixedVector& v, int32_t factor) {
    return {Scale(v.x, factor), Scale(v.y, factor), Scale(v.z, factor)};
}

// Saturates instead of wrapping, so a component of 40000 becomes 32767 and keeps its sign. Unit
// vectors, at most about 4096 a component, pass through unchanged.
sShortVector ToShort(const sFixedVector& v) {
    const auto clip = [](int32_t c) { return static_cast<int16_t>(std::clamp<int32_t>(c, INT16_MIN, INT16_MAX)); };
    return {clip(v.x), clip(v.y), clip(v.z)};
}

// The first hit of a sweep from start to end, through the world's own
// query (no allocation a frame); false when it met nothing.
bool Sweep(const sFixedVector& start, const sFixedVector& end, int32_t radius, uint32_t flags, sContact& hit) {
    cCollisionWorld& world = CollisionWorld();
    if (!world.SweepSphere(start, end, radius, flags)) return false;
    hit = world.Hit();
    return true;
}

// The weapon that sets the amount and the weapon that is reported are separate arguments. The
// torpedo needs this: it deals the rocket's damage but reports no weapon.
sDamageInfo ProjectileDamage(cEntity* attacker, int32_t amountWeapon, const sFixedVector& direction, int32_t kind,
                             int32_t reaction, int32_t weaponType) {
    sDamageInfo damage;
    damage.attacker = attacker;
    damage.amount = GetWeaponInfo(amountWeapon).damage;
    damage.direction = direction;
    damage.damageKind = kind;
    damage.reaction = reaction;
    damage.deathReaction = reaction;
    damage.weaponType = weaponType;
    return damage;
}

}  // namespace

// --- cBaseProjectile ---

cBaseProjectile::cBaseProjectile(cEntity* owner, const sFixedVector& position, const sFixedVector& launch,
                                 int16_t timer, int32_t modelId, uint8_t playerFlag)
    : cObject(kProjectileList), mTimer(timer), mPlayerFlag(playerFlag) {
    SetPlayerIndex(owner != nullptr ? owner->GetPlayerIndex() : 0);
    if (owner != nullptr) {
        // The carrier is whatever the owner is attached to or, failing that, the vehicle a ped
        // sits in. It is remembered at launch so that IsSolidHit can let the projectile leave it
        // without striking it, even if the owner gets out later.
        cEntity* carrier = owner->IsAttached() ? EntityAttachments().FindPartner(*owner) : nullptr;
        if (carrier == nullptr && IsPedTypeId(owner->GetTypeId())) carrier = static_cast<cPed*>(owner)->GetVehicle();
        mOwnerCarrier.Assign(carrier);
    }
    mOwner.Assign(owner);
    SetPosition(position);
    const int32_t perSecond = 30 >> UpdateShift();
    // The launch vector is a step per update, while mVelocity is per second. At shift 0 a launch
    // of 0.5 becomes 15.0 units a second.
    mVelocity = {launch.x * perSecond, launch.y * perSecond, launch.z * perSecond};
    if (modelId != kNoModel) {
        mInstance = std::make_unique<cModelInstance>();
        mInstance->TakeModel(static_cast<uint32_t>(modelId));
    }
    const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(launch))));
    if (length >= kMinForwardLength) {
        sFixedVector forward;
        NormaliseVector(forward, launch);
        SetForward(ToShort(forward));
    } else if (length > 0) {
        SetForward(ToShort(launch));
    }
    // A thing laid without a launch keeps the level axes: a zero forward
    // axis would leave no frame to draw or collide in.
    AddCollisionFlags(kProjectileCollisionFlags);
    SetCollisionSphere(kDefaultRadius);
    SetCollidable(true);
    // The position and axes were set while the instance was missing or incomplete, so its matrix
    // is pushed once here. In a constructor this call reaches the base version, whatever a derived
    // class overrides.
    if (mInstance) OnTransformChanged();
}

cBaseProjectile::~cBaseProjectile() {
    // The trail is told to end by itself before its handle is cleared. The other way round
    // GetTrailEffect would give null and the emitter would never hear of it.
    SetDestroyWhenEmpty(GetTrailEffect());
    mOwner.Assign(nullptr);
    mOwnerCarrier.Assign(nullptr);
    mHomingTarget.Assign(nullptr);
    mTrailEffect.Assign(nullptr);
}

cParticleEmitterBase* cBaseProjectile::GetTrailEffect() const { return mTrailEffect.Get<cParticleEmitterBase>(); }

void cBaseProjectile::SetTrailEffect(cParticleEmitterBase* effect) { mTrailEffect.Assign(effect); }

void cBaseProjectile::Process() {
    cObject::Process();
    SteerTowardsTarget();
    if (cParticleEmitterBase* trail = GetTrailEffect()) {
        trail->SetPosition(GetPosition());
        EmitTrail(*trail);
    }
    const int32_t oneSecondLeft = 2 * (30 >> UpdateShift());
    // The timer runs in sixtieths of a second whatever the update rate: 2 come off at 30 updates a
    // second, 4 at 15.
    mTimer = static_cast<int16_t>(mTimer - (2 << UpdateShift()));
    // Equality rather than less-than keeps the warning to the single update on which the timer
    // lands on the mark.
    if (mTimer == oneSecondLeft) AlertNearbyPeds();
    if (mTimer <= 0) {
        // A script-owned projectile stays in the world after this, so the timer is held at zero.
        // Left alone it would keep falling and in time wrap its 16 bits round to a positive value.
        mTimer = 0;
        RemoveUnlessPinned();
    }
    if (mInstance) OnTransformChanged();
}

// Turns the heading part of the way to the target at each update and leaves the speed as it was. A
// dead target is let go and the projectile flies straight on.
void cBaseProjectile::SteerTowardsTarget() {
    const cEntity* target = GetHomingTarget();
    if (target == nullptr) return;
    if (!target->IsAlive()) {
        mHomingTarget.Assign(nullptr);
        return;
    }
    // A zero speed would divide by zero below, and a target at the very same point gives no
    // direction to turn to, so both cases keep the present velocity.
    const int32_t speed = Length(mVelocity);
    const sFixedVector toTarget = Sub(target->GetPosition(), GetPosition());
    if (speed == 0 || LengthSquared(toTarget) == 0) return;
    // The velocity over its length: one square root fewer than normalising.
    const auto unit = [speed](int32_t v) { return static_cast<int32_t>((int64_t{v} << 12) / speed); };
    const sFixedVector current{unit(mVelocity.x), unit(mVelocity.y), unit(mVelocity.z)};
    sFixedVector wanted;
    NormaliseVector(wanted, toTarget);
    // mSpeedValue is the weight of the turn with 12 fraction bits: 0 keeps the heading, 4096
    // points straight at the target. With 1024, a heading of (1, 0, 0) and a target along (0, 1,
    // 0) give (0.75, 0.25, 0), which is about 18 degrees of turn.
    const auto blend = [this](int32_t from, int32_t to) {
        return from + static_cast<int32_t>((static_cast<int64_t>(to - from) * mSpeedValue) >> 12);
    };
    const sFixedVector turned{blend(current.x, wanted.x), blend(current.y, wanted.y), blend(current.z, wanted.z)};
    // Straight away from the target a half-way blend cancels out: keep on.
    if (LengthSquared(turned) == 0) return;
    sFixedVector direction;
    NormaliseVector(direction, turned);
    mVelocity = {Scale(direction.x, speed), Scale(direction.y, speed), Scale(direction.z, speed)};
    SetForward(ToShort(direction));
}

// The trails read the projectile's velocity for their puffs.
void cBaseProjectile::EmitTrail(cParticleEmitterBase& trail) const {
    if (auto* smoke = dynamic_cast<cParticleEmitterSmokeTrail*>(&trail)) {
        smoke->Emit(this);
    } else if (auto* wake = dynamic_cast<cBoatWakeEmitter*>(&trail)) {
        wake->Emit(this);
    } else {
        trail.Emit();
    }
}

void cBaseProjectile::MakeExplosion(int32_t kind, const sFixedVector& at, int32_t scale, cEntity* owner) const {
    sExplosionRequest request;
    request.kind = kind;
    request.position = at;
    // The request holds the scale in 16 bits, so it must stay below 8.0 (32768 raw) or it would
    // turn negative.
    request.scale = static_cast<int16_t>(scale);
    request.owner = owner;
    request.playerFlag = mPlayerFlag;
    AddExplosion(request);
}

// Without room for its trail the projectile is not made: it goes at the
// end of the frame without exploding.
void cBaseProjectile::Abandon() {
    // Disabling is what keeps this quiet. Kill alone would not, since the classes that call
    // MayExplode(false) go off even when no longer alive.
    SetEnabled(false);
    Kill();
    Destroy();
}

void cBaseProjectile::AlertNearbyPeds() {
    cPlayer* player = GetPlayer();
    AlertPedsAround(player != nullptr ? &player->RoadContext() : nullptr, kThreatStimulus, GetOwner(), GetPosition(),
                    kAlertRadius);
    // A second pass, with no distance test: every ped on the list that has a listener is told,
    // however far away. The type is checked before the cast because the list is walked as plain
    // entities.
    cProcessListIterator peds;
    for (cEntity* entity = peds.Begin(1u << 0); entity != nullptr; entity = peds.Next()) {
        if (IsPedTypeId(entity->GetTypeId()) && entity->Listener() != nullptr) PostThreatened(*static_cast<cPed*>(entity));
    }
}

void cBaseProjectile::OnTransformChanged() {
    // The tazer dart is made with kNoModel and so has no instance to move.
    if (!mInstance) return;
    LinkModel();
    mInstance->SetNodeMatrix(GetMatrix(), 0);
}

// Attaching takes the model's node defaults, so the instance joins the list
// only once its model is ready; until then each move tries again.
void cBaseProjectile::LinkModel() {
    mInstance->AttachWhenReady(RenderWorld().RenderList(cRenderWorld::kPropList).Children());
}

// Where the centre will be after the given part of one frame's step: 4096 is the whole step, 2048
// half of it. Nothing is moved, so rockets also use it to find the point of impact.
sFixedVector cBaseProjectile::PositionAfter(int32_t fraction) const {
    const sFixedVector& at = GetPosition();
    return {at.x + Scale(FrameStep(mVelocity.x), fraction), at.y + Scale(FrameStep(mVelocity.y), fraction),
            at.z + Scale(FrameStep(mVelocity.z), fraction)};
}

void cBaseProjectile::Integrate(int32_t fraction) {
    const sFixedVector& at = GetPosition();
    sFixedVector end = PositionAfter(fraction);
    sContact hit;
    if (Sweep(at, end, GetRadius(), collision::kWorldGeometry, hit)) {
        const int32_t radius = GetRadius();
        // The sweep reports the point on the surface, so the centre is set one radius off it along
        // the normal. A sphere of radius 0.5 that meets a floor at height 0 ends at height 0.5 and
        // does not start the next sweep inside the floor.
        end = {hit.point.x + Scale(hit.normal.x, radius), hit.point.y + Scale(hit.normal.y, radius),
               hit.point.z + Scale(hit.normal.z, radius)};
        // The handler runs before the move, so GetPosition still gives the start of the step
        // there. Any position it sets is overwritten by end just below; a changed velocity takes
        // effect from the next step.
        OnContact(hit);
    }
    SetPosition(end);
}

// Explode is called before the base class tears anything down, while position, owner and flags are
// still valid. An immediate delete, a projectile already dying and a script-owned one all go
// without an explosion.
void cBaseProjectile::Delete(bool now) {
    if (!now && !IsDying() && !IsScriptOwned()) Explode();
    cObject::Delete(now);
}

// A disabled projectile never explodes. Rockets and torpedoes must pass false, because their
// contact code calls Kill before the removal that leads to Explode, while a flashbang or a mine
// that has been killed is a dud.
bool cBaseProjectile::MayExplode(bool needsAlive) const { return IsEnabled() && (!needsAlive || IsAlive()); }

void cBaseProjectile::RemoveUnlessPinned() {
    if (IsScriptOwned()) {
        mTimer = 0;
        return;
    }
    Destroy();
}

// Decides whether a contact should count. A contact without an entity, such as the ground, gives
// the caller's default. The thrower is ignored only when it is a ped; an owner of another type
// counts as solid unless it is also the carrier.
bool cBaseProjectile::IsSolidHit(const sContact& contact, bool byDefault) const {
    const cEntity* other = contact.other.Get<cEntity>();
    if (other == nullptr) return byDefault;
    const cEntity* owner = GetOwner();
    if (owner != nullptr && other == owner && IsPedTypeId(owner->GetTypeId())) return false;
    if (other == GetOwnerCarrier()) return false;
    return other->IsEnabled();
}

// The pull carries 12 extra fraction bits, so the bottle's can be 334.5 and not a whole number.
// For a grenade at shift 0, 1338 * 30 takes 40140 raw, about 9.8 units a second, off vz at each
// update.
void cBaseProjectile::ApplyGravity(int64_t scaledPull) {
    mVelocity.z -= static_cast<int32_t>((scaledPull * (30 >> UpdateShift())) >> 12);
}

void cBaseProjectile::Bounce(const sContact& contact, int32_t restitution) {
    const sFixedVector n{contact.normal.x, contact.normal.y, contact.normal.z};
    const auto vn = static_cast<int32_t>(DotProduct(n, mVelocity) >> 12);
    // Already moving away from the surface. Reflecting now would turn the projectile back into it.
    if (vn > 0) return;
    const sFixedVector reflected{mVelocity.x - Scale(2 * vn, n.x), mVelocity.y - Scale(2 * vn, n.y),
                                 mVelocity.z - Scale(2 * vn, n.z)};
    // The loss applies to the whole vector, so sliding speed is damped along with the bounce. On
    // level ground at restitution 0.5, a velocity of (4, 0, -10) first reflects to (4, 0, 10) and
    // then becomes (2, 0, 5).
    const sFixedVector bounced = Scaled(reflected, restitution);
    // The speed after the loss is what counts, and comparing squares saves a root. A grenade that
    // settles therefore falls silent instead of knocking at every small hop.
    if (LengthSquared(bounced) > kBounceSoundSpeed * kBounceSoundSpeed) {
        SoundManager().PlayEntitySound(kBounceSound, kBounceVolume, SoundSlot(), kBounceRange, cSoundManager::kNoVariant,
                                       true, nullptr, false);
    }
    mVelocity = bounced;
}

void cBaseProjectile::RegisterSoundEntity() { SetSoundSlot(SoundManager().RegisterEntity(this, kSoundKind, -1)); }

void cBaseProjectile::StartRibbon(uint16_t colour) {
    cTrails& trails = Trails();
    const int32_t index = trails.Allocate(*this);
    // The slot index lives in mClassByte from here until EndRibbon. When no slot was free the byte
    // holds kNoRibbon.
    mClassByte = static_cast<int8_t>(cTrails::IsValidIndex(index) ? index : kNoRibbon);
    trails.Start(index, GetPosition(), mVelocity, colour, kRibbonWidth, false, false, kRibbonPoints, false);
}

void cBaseProjectile::AddRibbonPoint(const sFixedVector& point) { Trails().AddPoint(mClassByte, point); }

void cBaseProjectile::EndRibbon() {
    Trails().Free(mClassByte);
    // Forgetting the index matters because a grenade gets here twice, on hitting water and again
    // on exploding. By then the slot may belong to another trail.
    mClassByte = kNoRibbon;
}

// Solves a throw for its steep arc: it picks a speed from the strength, then the higher of the two
// angles that reach the range. Only x and y of the direction are used, and they should form a unit
// vector, since their length scales the horizontal speed. The result is in units a second.
sFixedVector ComputeLaunchVelocity(const sFixedVector& direction, int32_t strength) {
    const int32_t range = Scale(kMaxThrowRange, strength);
    // The ballistic speed takes the pull a projectile feels frame by frame,
    // 1338 a frame at 30 frames a second, a hair under the 294.0 the angle
    // is solved with.
    constexpr int64_t kFramePullPerSecond = 1338 * 30 * 30;
    const auto ballistic =
        static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(int64_t{kMaxThrowRange} * kFramePullPerSecond)));
    // A weaker throw gets more extra speed, not less. At full strength this is about 64.2 + 15 =
    // 79.2 units a second, at half strength about 64.2 + 25 = 89.2; the shorter range then comes
    // from a steeper angle.
    const int32_t speed = ballistic + kMinExtraSpeed + Scale(kMaxExtraSpeed - kMinExtraSpeed, kFixedOne - strength);
    const int64_t speedSquared = (int64_t{speed} * speed) >> 12;
    // This is the sine of twice the launch angle, range * gravity / speed squared. At full
    // strength it is 14 * 294 / 6265, about 0.66.
    const auto x = static_cast<int32_t>(((int64_t{range} * cBaseProjectile::kGravity) >> 12) * kFixedOne / std::max<int64_t>(speedSquared, 1));
    int32_t angle = kQuarterTurn / 2;
    if (x != kFixedOne) {
        // Beyond the reach of the speed the flattest throw, 45 degrees, is
        // the best there is.
        const int32_t clamped = std::min(x, kFixedOne);
        const auto cosine =
            static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(int64_t{kFixedOne} * kFixedOne - int64_t{clamped} * clamped)));
        const int32_t tangent = cosine > 0 ? static_cast<int32_t>((int64_t{clamped} << 12) / cosine) : INT32_MAX;
        // The half turn less the arcsine selects the high solution. For 0.66 the arcsine is about
        // 41 degrees and the throw leaves at about 69.5; a strength of zero gives 90 degrees,
        // straight up.
        angle = (kHalfTurn - FixedAtan(tangent)) / 2;
    }
    const int32_t horizontal = Scale(speed, FixedCos(angle));
    return {Scale(direction.x, horizontal), Scale(direction.y, horizontal), Scale(speed, FixedSin(angle))};
}

// --- cFlashBang ---

cFlashBang::cFlashBang(cEntity* owner, const sFixedVector& position, const sFixedVector& launch, int16_t timer,
                       uint8_t playerFlag)
    : cBaseProjectile(owner, position, launch, DefaultedTimer(timer, kDefaultTimer), kGrenadeModelId, playerFlag) {
    RegisterSoundEntity();
    StartRibbon(26425);
}

void cFlashBang::Process() {
    // The point is added and gravity taken off before the base update, so the ribbon records where
    // the flashbang was before this update.
    AddRibbonPoint(GetPosition());
    ApplyGravity(kGrenadeGravity);
    cBaseProjectile::Process();
}

void cFlashBang::OnContact(const sContact& contact) {
    cBaseProjectile::OnContact(contact);
    Bounce(contact, kFlashBangRestitution);
}

void cFlashBang::Explode() {
    if (!MayExplode(true)) return;
    // MayExplode(true) has let only a living flashbang get this far, and the blast is credited to
    // the thrower.
    MakeExplosion(kExplosionFlashBang, GetPosition(), kFixedOne, GetOwner());
    EndRibbon();
}

// --- cGrenade ---

void SetHalfStrengthGrenades(bool on) { gHalfStrengthGrenades = on; }

bool HalfStrengthGrenades() { return gHalfStrengthGrenades; }

cGrenade::cGrenade(cEntity* owner, const sFixedVector& position, const sFixedVector& launch, int16_t timer,
                   uint8_t playerFlag)
    : cBaseProjectile(owner, position, launch, DefaultedTimer(timer, kDefaultTimer), kGrenadeModelId, playerFlag) {
    RegisterSoundEntity();
    StartRibbon(480);
}

void cGrenade::Process() {
    // Under water neither gravity nor ribbon applies: the grenade drifts on with the little speed
    // the splash left it.
    if (!IsInWater()) {
        if (GetSpeedSquared() >= kSlowGrenadeSpeedSquared) AddRibbonPoint(GetPosition());
        ApplyGravity(kGrenadeGravity);
    }
    cBaseProjectile::Process();
}

void cGrenade::OnContact(const sContact& contact) {
    cBaseProjectile::OnContact(contact);
    if (contact.surface == sContact::kSurfaceWater) {
        // The water flag makes the splash a one-time event, so further contacts with the surface
        // change nothing.
        if (IsInWater()) return;
        MakeExplosion(kExplosionSplash, GetPosition(), kFixedOne, this);
        SetInWater(true);
        // Division rounds toward zero for both signs, where a right shift would leave small
        // negative speeds at -1 for good.
        mVelocity = {mVelocity.x / 32, mVelocity.y / 32, mVelocity.z / 32};
        EndRibbon();
        SetCollidable(false);
        return;
    }
    if (const cEntity* other = contact.other.Get<cEntity>()) {
        const int32_t type = other->GetTypeId();
        // Within 0.4 units of the vehicle's height the contact is dropped without a bounce, so the
        // grenade keeps its velocity and can roll underneath.
        if (type >= cWheeledVehicle::kFirstTypeId && type <= cWheeledVehicle::kLastTypeId &&
            std::abs(other->GetPosition().z - GetPosition().z) < kWheeledVehicleClearance) {
            return;
        }
        // A boat sets it off at once instead of bouncing it.
        if (type >= kFirstBoatTypeId && type <= kLastBoatTypeId) {
            Destroy();
            return;
        }
    }
    Bounce(contact, kGrenadeRestitution);
}

void cGrenade::Explode() {
    if (!MayExplode(false)) return;
    // In water the blast is of another kind, names the grenade itself as owner and ignores the
    // half-strength setting, which scales only the one on land.
    if (IsInWater()) {
        MakeExplosion(kExplosionWater, GetPosition(), kFixedOne, this);
    } else {
        MakeExplosion(kExplosionGrenade, GetPosition(), gHalfStrengthGrenades ? kHalfStrength : kFixedOne, GetOwner());
    }
    EndRibbon();
}

// --- cMolotov ---

cMolotov::cMolotov(cEntity* owner, const sFixedVector& position, const sFixedVector& launch, int16_t timer,
                   uint8_t playerFlag)
    : cBaseProjectile(owner, position, {launch.x / 2, launch.y / 2, launch.z / 2},
                      DefaultedTimer(timer, kDefaultTimer), kMolotovModelId, playerFlag) {
    mClassByte = 0;
    SetCollisionSphere(kDefaultRadius);
    // The burning rag: blamed on the thrower, it goes with the bottle.
    auto* rag = new cFire(position, owner, -1, cFire::kTypeSmall, false, false, false);
    // The bottle keeps no pointer to the fire; the attachment is the only link between them. A
    // fire that did not come alive is not attached, and the bottle flies without it.
    if (rag != nullptr && rag->IsAlive()) rag->AttachTo(*this, {0, 0, 0}, 0);
}

void cMolotov::Process() {
    ApplyGravity(kMolotovGravity);
    cBaseProjectile::Process();
}

void cMolotov::OnContact(const sContact& contact) {
    cBaseProjectile::OnContact(contact);
    if (contact.surface == sContact::kSurfaceWater) {
        if (IsInWater()) return;
        MakeExplosion(kExplosionSplash, GetPosition(), kFixedOne, this);
        SetInWater(true);
        // A spent timer ends the bottle through the countdown in Process, and with the water flag
        // set Explode returns early, so it goes out with a splash and no flames.
        mTimer = 0;
        return;
    }
    if (!IsSolidHit(contact, true)) return;
    if (cEntity* other = contact.other.Get<cEntity>()) {
        // In the last few updates of its life the bottle passes through a ped. With 2 taken off at
        // each update, a timer below 8 means at most four are left.
        if (IsPedTypeId(other->GetTypeId()) && mTimer < kMolotovLatePedTimer) return;
        if (other->GetTypeId() == kHelicopterTypeId) {
            // The flag is set before the explosion, because Explode runs later, when the contact
            // is gone, and has to know by then which blast to make.
            mClassByte = 1;
            if (auto* helicopter = dynamic_cast<cVehicle*>(other)) {
                helicopter->CreateFire(true, kHelicopterFireFrames);
                helicopter->CreateFire(false, kHelicopterFireFrames);
            }
        }
    }
    // The bottle stops where it broke and the spent timer removes it from Process, so the flames
    // start at the impact and not further along its path.
    mVelocity = {0, 0, 0};
    mTimer = 0;
}

void cMolotov::Explode() {
    if (!MayExplode(false) || IsInWater()) return;
    const sFixedVector& at = GetPosition();
    if (HitHelicopter()) {
        MakeExplosion(kExplosionGrenade, at, kFixedOne, GetOwner());
    } else {
        // The flames start one unit above the bottle; the blast on a helicopter stays at the
        // bottle itself.
        MakeExplosion(kExplosionMolotov, {at.x, at.y, at.z + kFixedOne}, kFixedOne, GetOwner());
    }
}

// --- cProximityMine ---

cProximityMine::cProximityMine(cEntity* owner, const sFixedVector& position, int16_t timer, uint8_t playerFlag)
    : cBaseProjectile(owner, position, {0, 0, 0}, DefaultedTimer(timer, kDefaultTimer), kGrenadeModelId, playerFlag) {
    // The base constructor has just set its usual flags. Clearing all sixteen leaves the mine
    // without any until it is armed, and Process takes zero as the sign that they are still to be
    // added.
    RemoveCollisionFlags(0xFFFF);
    SetCollisionSphere(kMineRadius);
    mLastBeep = static_cast<uint16_t>(GetClockMilliseconds());
}

void cProximityMine::Process() {
    cBaseProjectile::Process();
    // While its living owner is within 10 units the timer is put back to the default at every
    // update. Once the owner is gone, dead or further off it is cut to kArmedTimer, the next
    // update takes it below that, and this block is skipped from then on: coming back does not
    // disarm the mine.
    if (mTimer > kArmedTimer - 1) {
        const cEntity* owner = GetOwner();
        const bool guarded = owner != nullptr && owner->IsAlive() &&
                             IsWithinDistance(owner->GetPosition(), GetPosition(), kMineOwnerRange);
        mTimer = guarded ? kDefaultTimer : kArmedTimer;
    }
    const auto now = static_cast<uint16_t>(GetClockMilliseconds());
    // Both times are the low 16 bits of the clock, and the cast of the difference makes the wrap
    // harmless: from 65500 to 100 gives 136 milliseconds. Without it the subtraction would be done
    // in int and come out negative.
    if (static_cast<uint16_t>(now - mLastBeep) >= kMineBeepMilliseconds) {
        mLastBeep = now;
        SoundManager().PlayEntitySound(kMineBeepDefinition, kMineBeepVolume, SoundSlot(), kMineBeepRange,
                                       kMineBeepSound, true, nullptr, false);
    }
    // Testing for zero makes this happen once, on the first update that finds the mine armed.
    if (IsArmed() && CollisionFlags() == 0) AddCollisionFlags(kMineArmedCollisionFlags);
}

uint32_t cProximityMine::LightColour(uint32_t frameCounter) const {
    if (IsArmed()) return kMineArmedColour;
    // Bit 2 of the counter changes every 4 frames, so the light is on for 4 and off for 4. Zero is
    // the off state, and Render draws nothing for it; an armed mine shines without a break.
    return (frameCounter & kMineBlinkBit) != 0 ? kMineUnarmedColour : 0;
}

void cProximityMine::Render(const cBaseCam& camera) {
    const uint32_t colour = LightColour(FrameCounter());
    if (colour == 0) return;
    // The camera's own right and up axes keep the light facing the viewer from any side.
    const sFixedVector axes[2] = {camera.GetRightAxis(), camera.GetUpAxis()};
    const sFixedVector& at = GetPosition();
    DrawWorldBillboard(kMineLightFrame, colour, axes, {at.x, at.y, at.z + kFixedOne}, kMineLightHalfSize,
                       kMineLightHalfSize, false);
}

void cProximityMine::OnContact(const sContact& contact) {
    cBaseProjectile::OnContact(contact);
    // Anything that touches the mine sets it off; there is no test for the owner here, which is
    // why it has to stay without collision flags until armed.
    Destroy();
}

void cProximityMine::Explode() {
    if (MayExplode(true)) MakeExplosion(kExplosionMine, GetPosition(), kFixedOne, GetOwner());
}

// --- cRocket ---

cRocket::cRocket(cEntity* owner, const sFixedVector& position, const sFixedVector& launch, int16_t timer,
                 uint8_t playerFlag)
    : cBaseProjectile(owner, position, launch, DefaultedTimer(timer, kDefaultTimer), kRocketModelId, playerFlag) {
    AddCollisionFlags(kRocketCollisionFlags);
    auto* smoke = new cParticleEmitterSmokeTrail(position);
    if (smoke == nullptr) {
        // Returning at once leaves the rocket without a ribbon, so there is none to free when it
        // is removed.
        Abandon();
        return;
    }
    SetTrailEffect(smoke);
    StartRibbon(kRocketRibbonColour);
    SetCollisionBox(kRocketBox);
}

void cRocket::Process() {
    cBaseProjectile::Process();
    // Guards the normalising below, which has no direction to work with when the velocity is zero.
    if (IsAtRest()) return;
    const sFixedVector& at = GetPosition();
    const cEntity* owner = GetOwner();
    if (owner != nullptr) {
        const int64_t dx = at.x - owner->GetPosition().x;
        const int64_t dy = at.y - owner->GetPosition().y;
        // The distance is measured on the ground plane only. With no owner left the test is
        // skipped and the effects show at once.
        if (dx * dx + dy * dy < kRocketExhaustDistanceSquared) return;
    }
    sFixedVector d;
    NormaliseVector(d, mVelocity);
    // d is a unit vector with 12 fraction bits, so 8 * d lies 8 units behind the rocket, and the
    // flash below 4 units behind.
    AddRibbonPoint({at.x - kRocketRibbonBack * d.x, at.y - kRocketRibbonBack * d.y, at.z - kRocketRibbonBack * d.z});
    const auto heading = static_cast<uint16_t>(-FixedAtan2(-mVelocity.x, mVelocity.y) + kHalfTurn);
    AddMuzzleFlash({at.x - kRocketFlashBack * d.x, at.y - kRocketFlashBack * d.y, at.z - kRocketFlashBack * d.z},
                   heading, kRocketFlashKind, kFixedOne);
}

// Replaces the base step: the sweep uses half the radius, so the rocket slips past things a
// bouncing projectile would touch, and the rocket stops on the hit point itself. The position is
// set before OnContact so that the damage and the blast belong to the point of impact.
void cRocket::Integrate(int32_t fraction) {
    const sFixedVector end = PositionAfter(fraction);
    const uint32_t flags = collision::kWorldGeometry | (CollisionFlags() & collision::kSkipFlaggedBoxes);
    sContact hit;
    if (Sweep(GetPosition(), end, GetRadius() / 2, flags, hit)) {
        SetPosition(hit.point);
        OnContact(hit);
        return;
    }
    SetPosition(end);
}

bool cRocket::IsSolidHit(const sContact& contact, bool byDefault) const {
    const cEntity* other = contact.other.Get<cEntity>();
    if (other == nullptr) return byDefault;
    if (!cBaseProjectile::IsSolidHit(contact, byDefault)) return false;
    // Bodies do not stop a rocket.
    if (IsPedTypeId(other->GetTypeId()) && !other->IsAlive()) return false;
    // Applies only to entities, since bare ground has returned above. A normal with z of 0.95 or
    // more leans less than about 18 degrees from upright, so a rocket skimming a roof flies on.
    return contact.normal.z < kRocketGrazeNormalZ;
}

void cRocket::OnContact(const sContact& contact) {
    cBaseProjectile::OnContact(contact);
    if (!IsSolidHit(contact, true)) return;
    cEntity* owner = GetOwner();
    cEntity* other = contact.other.Get<cEntity>();
    // Neither the owner nor its driver takes the direct hit, though the rocket still ends here and
    // its blast follows.
    if (other != nullptr && other != owner && (owner == nullptr || other != owner->GetDriver())) {
        other->OnDamaged(ProjectileDamage(owner, kRocketWeapon, mVelocity, kRocketDamageKind, kRocketReaction,
                                          kRocketWeapon));
    }
    // Moved on to the time of impact.
    if (CollisionShape() == kShapeSphere) SetPosition(PositionAfter(contact.fraction));
    Kill();
    // A script-owned rocket is left in the world with its timer at zero; any other is destroyed.
    RemoveUnlessPinned();
}

void cRocket::Explode() {
    if (!MayExplode(false)) return;
    MakeExplosion(kExplosionRocket, GetPosition(), kFixedOne, GetOwner());
    EndRibbon();
}

// --- cTazerCartridge ---

cTazerCartridge::cTazerCartridge(cEntity* owner, const sFixedVector& position, const sFixedVector& launch)
    : cBaseProjectile(owner, position, launch, kDefaultTimer, kNoModel, 0) {
    mClassByte = 0;
    AddCollisionFlags(kTazerCollisionFlags);
}

void cTazerCartridge::Process() {
    cBaseProjectile::Process();
    // The base update may have destroyed the dart when its timer ran out, and a dying dart must
    // not be steered again.
    if (IsDying()) return;
    const cEntity* owner = GetOwner();
    if (owner == nullptr) {
        // Nobody to wind the wire back to.
        Destroy();
        return;
    }
    const int64_t reach = Scale(GetWeaponInfo(kTazerWeapon).range, kTazerRangeFactor);
    const int64_t distanceSquared = DistanceSquared(GetPosition(), owner->GetPosition());
    // Return runs again at every update on the way back, so the dart follows an owner who keeps
    // moving.
    if (IsReturning() || distanceSquared >= reach * reach) Return();
    // Return may already have destroyed the dart, hence the second check. The distance taken
    // before it is still good, since Return changes the velocity and not the position.
    if (!IsDying() && IsReturning() && distanceSquared <= kTazerCatchDistanceSquared) Destroy();
}

// Sets the flag and aims the dart at a point 2 units above the owner's position, at a fixed speed.
// Within one unit of that point it is removed, which also keeps the direction from being
// normalised out of a zero vector.
void cTazerCartridge::Return() {
    mClassByte = 1;
    const cEntity* owner = GetOwner();
    if (owner == nullptr) {
        Destroy();
        return;
    }
    const sFixedVector& at = GetPosition();
    const sFixedVector target{owner->GetPosition().x, owner->GetPosition().y, owner->GetPosition().z + kTazerReturnLift};
    if (IsWithinDistance(at, target, kFixedOne)) {
        Destroy();
        return;
    }
    sFixedVector towards;
    NormaliseVector(towards, {target.x - at.x, target.y - at.y, target.z - at.z});
    mVelocity = Scaled(towards, kReturnSpeed);
}

void cTazerCartridge::OnContact(const sContact& contact) {
    cBaseProjectile::OnContact(contact);
    cEntity* other = contact.other.Get<cEntity>();
    if (other == nullptr) {
        Return();
        return;
    }
    cEntity* owner = GetOwner();
    // The dart keeps flying through its own shooter and the vehicle it was fired from. An owner
    // that is not a ped has no weapon inventory to look into, so nothing is done for it either.
    if (owner == nullptr || !IsPedTypeId(owner->GetTypeId()) || !IsSolidHit(contact, false)) return;
    auto* shooter = static_cast<cPed*>(owner);
    cWeaponInventory& weapons = shooter->GetWeaponInventory();
    // The shooter may have changed weapons while the dart was in the air; then nobody is stunned,
    // but the dart still comes back.
    if (IsPedTypeId(other->GetTypeId()) && weapons.GetCurrentWeaponType() == kTazerWeapon) {
        auto* victim = static_cast<cPed*>(other);
        if (victim->GetVehicle() == nullptr && !victim->IsInWater() && (victim->PedFlags2() & kTazerableFlag) != 0) {
            if (auto* tazer = dynamic_cast<cTazer*>(weapons.GetWeaponInSlot(weapons.CurrentMainSlot()))) {
                // The weapon learns its victim before the damage goes out, while the ped is still
                // in the state that was just tested.
                tazer->SetVictim(*this, victim);
            }
            victim->OnDamaged(
                ProjectileDamage(owner, kTazerWeapon, mVelocity, kTazerDamageKind, kTazerReaction, kTazerWeapon));
        }
    }
    Return();
}

// --- cTorpedo ---

cTorpedo::cTorpedo(cEntity* owner, const sFixedVector& position, const sFixedVector& launch, uint8_t playerFlag)
    : cBaseProjectile(owner, position, launch, kDefaultTimer, kRocketModelId, playerFlag) {
    SetCollisionSphere(kTorpedoRadius);
    auto* wake = new cBoatWakeEmitter(*this);
    if (wake == nullptr) {
        Abandon();
        return;
    }
    SetTrailEffect(wake);
    AddCollisionFlags(kProjectileCollisionFlags);
    // A torpedo counts as in water from the start, and Explode picks its blast by this flag.
    SetInWater(true);
}

void cTorpedo::OnContact(const sContact& contact) {
    cBaseProjectile::OnContact(contact);
    // It runs at the surface, so touching water is no hit.
    if (contact.surface == sContact::kSurfaceWater || !IsSolidHit(contact, true)) return;
    cEntity* owner = GetOwner();
    if (cEntity* other = contact.other.Get<cEntity>()) {
        other->OnDamaged(
            ProjectileDamage(owner, kRocketWeapon, mVelocity, kRocketDamageKind, kRocketReaction, sDamageInfo::kNoWeapon));
    }
    Kill();
    RemoveUnlessPinned();
}

void cTorpedo::Explode() {
    if (!MayExplode(false)) return;
    if (IsInWater()) {
        MakeExplosion(kExplosionWater, GetPosition(), kFixedOne, GetOwner());
        // The second blast adds the force of a grenade at 0.6 scale (2457 / 4096) to the water
        // column.
        MakeExplosion(kExplosionGrenade, GetPosition(), kTorpedoWaterScale, GetOwner());
    } else {
        MakeExplosion(kExplosionRocket, GetPosition(), kFixedOne, GetOwner());
    }
}
