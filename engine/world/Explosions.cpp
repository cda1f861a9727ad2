/*
 * Turns an explosion request into a pooled entity and then drives that entity, Process by Process,
 * through its effects. AddExplosion first applies the refusals, then has MakeExplosion choose the
 * class and adapt scale, direction and takedown to the kind. From then on the entity runs alone:
 * the base Process advances the age, and the derived Process switches on the phase, does that
 * phase's work once and calls SetPhase, which restarts the age. The last phase lingers before
 * asking for deletion. Two file-wide switches, for crowding and suppression, are shared by the
 * requests; emitters and fires are created and left to themselves.
 */
#include "engine/world/Explosions.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/audio/SoundManager.h"
#include "engine/core/GameStats.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/WorldReports.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/peds/WeaponEffects.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/renderer/BaseCam.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ExplosionEmitters.h"
#include "engine/world/Fire.h"
#include "engine/world/Physical.h"
#include "engine/world/Smoke.h"
#include "engine/world/WaterEmitters.h"

// These four kinds add fields to the base, so they are the ones that could outgrow a pool slot.
// The molotov, flash bang and water explosion add none. A new field in one of those needs its own
// assertion here.
static_assert(sizeof(cExplosionGeneric) <= kEntityPoolUnits[kExplosionPool]);
static_assert(sizeof(cExplosionBigVehicle) <= kEntityPoolUnits[kExplosionPool]);
static_assert(sizeof(cExplosionHotDog) <= kEntityPoolUnits[kExplosionPool]);
static_assert(sizeof(cExplosionWaterSplashPed) <= kEntityPoolUnits[kExplosionPool]);

namespace {

// The kinds answer their own type ids but register none: they live in
// the base's pool.
struct sExplosionClassRegistration {
    sExplosionClassRegistration() {
        RegisterProcessClass(cBaseExplosion::kTypeId, kExplosionPool, 4, "cBaseExplosion");
    }
};
// Building this object during static initialisation performs the registration, so no start-up code
// has to call it.
const sExplosionClassRegistration gExplosionClassRegistration;

// Shared by every request. The initial values double as the reset state, since ResetExplosionState
// assigns a freshly built struct.
struct sExplosionSwitches {
    bool toleranceCheck = false;
    bool suppressed = false;
};
sExplosionSwitches gSwitches;

// Whole units to 4.12. The product is an int32_t, so whole has to stay below 524288.
constexpr int32_t Units(int32_t whole) { return whole * kFixedOne; }

// A new explosion without horizontal direction is refused this close to a
// live one (about 8.37 units; the squared raw distance).
constexpr int64_t kToleranceDistanceSquared = 0x45FFFFFF;
// Decides which explosions the grid offers to the visitor; the distance limit above then filters
// those. Widening the distance alone does not make the grid search farther.
constexpr int32_t kToleranceSearchRadius = kFixedOne / 2;
constexpr int32_t kCrimeExplosion = 11;
// Splash kinds look for water below from this height.
constexpr int32_t kWaterProbeHeight = Units(50);
constexpr int32_t kMaxLiveSplashes = 10;
constexpr int64_t kMinDirectionSquared = 163840;  // about 0.1 units
// Compared with a raw squared length: a vector 39 raw steps long gives 1521 and counts as no
// direction, one of 40 gives 1600 and passes.
constexpr int64_t kMinHotDogDirectionSquared = 1599;
constexpr int32_t kSplashMaxScale = 3 * kFixedOne;
// Four times a whole mass moves in steps of 4, so mass 3071 gives 12284 and is kept, while 3072
// gives 12288 and meets the cap.
constexpr int32_t kSplashNearlyMaxScale = 12285;
constexpr int16_t kHalfScale = kFixedOne / 2;
constexpr int32_t kShakingScale = 3276;  // a generic explosion above 0.8 shakes

// Camera shake.
constexpr int32_t kShakeAmplitude = 2 * kFixedOne;
constexpr int32_t kShakeDecay = 2867;
constexpr int32_t kShakeAxisReach = Units(100);
constexpr int64_t kShakeDistance = Units(50);

// Sounds: id, volume, range.
constexpr uint16_t kBangSound = 466;
constexpr uint16_t kMolotovSound = 611;
constexpr uint16_t kHotDogSound = 675;
constexpr uint16_t kSplashSound = 787;
constexpr uint16_t kWaterBangSound = 469;
constexpr uint16_t kWaterFallSound = 470;
constexpr int32_t kFullVolume = 127;
constexpr int32_t kBangRange = 1900;
constexpr int32_t kMolotovRange = 400;
constexpr int32_t kHotDogRange = 500;
constexpr int32_t kSplashRange = 1700;
constexpr int32_t kWaterRange = 700;

// Every splash emitter an explosion makes passes this colour (RGB555).
constexpr uint16_t kSplashColour = 32569;

// Phase lengths, in age (2 a Process).
constexpr int32_t kFuse = 3;
// Ages are even, so odd limits are passed rather than met: the fuse of 3 ends at age 4, the second
// Process of the phase, and this linger at age 22, the eleventh.
constexpr int32_t kLinger = 21;
constexpr int32_t kMolotovSettle = 4;
// Compared with <=, so the jet burns at ages 2 to 126, which is 63 Processes, and ends on the 64th
// at age 128.
constexpr int32_t kHotDogJetAge = 127;
constexpr int32_t kBigVehicleDelay = 10;
constexpr uint32_t kBigVehicleDelaySpread = 10;

// The blasts.
constexpr int32_t kPushStrength = Units(320);
constexpr int32_t kWeaponGrenade = 20;
constexpr int32_t kWeaponMolotov = 21;
constexpr int32_t kMolotovFireRadius = Units(7);
constexpr int32_t kTwirlsKind = 15;
constexpr uint8_t kMolotovFireballs = 5;
constexpr int16_t kHotDogFireballScale = 2252;

// A molotov's fires: three thrown around, one at the point.
constexpr int32_t kMolotovFireSpread = 6144;  // 1.5
constexpr int32_t kMolotovFireSpeed = 3 * kFixedOne;
constexpr int32_t kMolotovSecondAngle = 25734;
constexpr int32_t kMolotovThirdAngle = -14068;
constexpr int32_t kHighMolotov = Units(5);
// High up the thrown fires burn only 40 frames while they fall (the
// lifetime runs down by 2 a frame).
constexpr int16_t kFallingFireLifetime = 80;
constexpr int16_t kCentreFireLifetime = 400;

int32_t DamageValue(int32_t weaponType) { return GetWeaponInfo(weaponType).damage; }

// Looks for a live explosion that a new one would crowd.
class cToleranceVisitor final : public cSectorEntityVisitor {
public:
    explicit cToleranceVisitor(const sFixedVector& position) : mPosition(position) { includeScriptOwned = true; }

    // Molotov, hot dog and water explosions are not listed, so they never block a new explosion. A
    // new kind that should block has to be added to these cases, because each class answers its
    // own type id.
    bool Visit(cEntity& entity) override {
        switch (entity.GetTypeId()) {
            case cBaseExplosion::kTypeId:
            case cExplosionGeneric::kTypeId:
            case cExplosionFlashBang::kTypeId:
            case cExplosionBigVehicle::kTypeId:
            case cExplosionWaterSplashPed::kTypeId:
                // An explosion already marked for deletion no longer takes up the place.
                if (entity.IsDying()) return true;
                if (DistanceSquared(entity.GetPosition(), mPosition) <= kToleranceDistanceSquared) {
                    mCrowded = true;
                    return false;
                }
                return true;
            default:
                return true;
        }
    }
    bool Crowded() const { return mCrowded; }

private:
    sFixedVector mPosition;
    bool mCrowded = false;
};

// Direction z is ignored here, so a request that points straight up or down is still tested, while
// the slightest x or y lets it through.
bool IsCrowded(const sExplosionRequest& request) {
    if (!gSwitches.toleranceCheck || request.direction.x != 0 || request.direction.y != 0) return false;
    cToleranceVisitor visitor(request.position);
    // The mask has only the bit of the explosion list, so the visitor is asked for that list
    // alone.
    SectorGrid().VisitSectorEntities(request.position, kToleranceSearchRadius, 1u << cBaseExplosion::kExplosionList,
                                     visitor);
    return visitor.Crowded();
}

// The probe starts at a fixed height and uses only x and y of the position, so the height of the
// request has no influence on the answer.
bool IsOverWater(const sFixedVector& position) {
    const sContact ground = CollisionWorld().GetGroundAt({position.x, position.y, kWaterProbeHeight}, 0);
    return ground.surface == sContact::kSurfaceWater;
}

// Gives the splash emitters a small 16-bit direction, or zero without an owner. A direction longer
// than about 0.1 becomes a quarter unit vector with z turned over, and z is then halved again.
// Straight down, (0, 0, -4096), becomes z 1024 and then 512, a rise of an eighth. A shorter
// direction keeps x, y and the sign of z, and only has z halved.
sShortVector SplashDirection(const sExplosionRequest& request) {
    if (request.owner == nullptr) return {};
    sFixedVector v = request.direction;
    if (LengthSquared(v) > kMinDirectionSquared) {
        NormaliseVector(v, v);
        v = {v.x / 4, v.y / 4, -v.z / 4};
    }
    v.z /= 2;
    auto clamp16 = [](int32_t c) { return static_cast<int16_t>(std::clamp<int32_t>(c, INT16_MIN, INT16_MAX)); };
    return {clamp16(v.x), clamp16(v.y), clamp16(v.z)};
}

// The owner's type id decides first, and the request's kind matters only for owners outside both
// ranges or for none, which take the id -1. The largest result, 12288, fits the 16-bit return
// type.
int16_t SplashScale(const sExplosionRequest& request) {
    const cEntity* owner = request.owner;
    const int32_t type = owner != nullptr ? owner->GetTypeId() : -1;
    if (type >= 34 && type <= 52) {
        const auto* body = dynamic_cast<const cPhysical*>(owner);
        // Widened to 64 bits before the cap is applied, so a huge mass cannot wrap into a small
        // scale. An owner that is no cPhysical gets the largest splash.
        const int64_t scale = body != nullptr ? int64_t{4} * body->GetMass() : kSplashMaxScale;
        return static_cast<int16_t>(scale >= kSplashNearlyMaxScale ? kSplashMaxScale : std::max<int64_t>(scale, 0));
    }
    if (type >= 19 && type <= 33) return kHalfScale;
    return request.kind == kExplosionSplashLarge ? 2 * kFixedOne : kFixedOne;
}

// Explosions without an owner, or owned by something other than a player, are nobody's crime. The
// type id is checked first, which spares the cast for other owners.
void ReportExplosionCrime(const sExplosionRequest& request) {
    if (request.owner == nullptr || request.owner->GetTypeId() != cPlayer::kTypeId) return;
    if (auto* player = dynamic_cast<cPlayer*>(request.owner)) {
        player->Wanted().ReportCrime(kCrimeExplosion, request.position);
    }
}

// Maps the kind to a class and decides which request fields count. Kinds 1, 3 and 4 ignore the
// requested scale and use 1.0; kinds 0 and 12 drop the takedown by passing 0. Null means an
// unknown kind or too many splashes.
cBaseExplosion* MakeExplosion(const sExplosionRequest& r) {
    cEntity* owner = r.owner;
    switch (r.kind) {
        case kExplosionScaled:
            return new cExplosionGeneric(owner, r.position, r.kind, r.playerFlag, true, r.scale, 0);
        case kExplosionKind1:
        case kExplosionKind3:
        case kExplosionDebris:
            return new cExplosionGeneric(owner, r.position, r.kind, r.playerFlag, true, kFixedOne, r.takedown);
        case kExplosionMolotov:
            return new cExplosionMolotov(owner, r.position, r.playerFlag);
        case kExplosionFlashBang:
            return new cExplosionFlashBang(owner, r.position, r.playerFlag);
        case kExplosionBigVehicle:
        case kExplosionBigVehicle2:
            return new cExplosionBigVehicle(owner, r.position, r.kind, r.playerFlag, r.direction, r.scale, r.takedown);
        case kExplosionSplashLarge:
        case kExplosionSplash:
            // The limit is on the emitter class's own count. A splash explosion makes its emitters
            // later, from Process, so constructing it here does not raise the count yet.
            if (cParticleEmitterWaterSplash::LiveSplashCount() >= kMaxLiveSplashes) return nullptr;
            return new cExplosionWaterSplashPed(owner, r.position, r.kind, r.playerFlag, SplashDirection(r),
                                                SplashScale(r));
        case kExplosionWater:
            return new cExplosionWaterExplosion(owner, r.position, r.playerFlag);
        case kExplosionHotDog:
            return new cExplosionHotDog(owner, r.position, r.playerFlag, r.direction);
        case kExplosionSmall:
            // Half scale, 2048, is below the shaking limit of 3276, so this kind never shakes a
            // camera.
            return new cExplosionGeneric(owner, r.position, r.kind, r.playerFlag, true, kHalfScale, 0);
        default:
            return nullptr;
    }
}

// Relies on the order of the enum: kinds 0 to 7 are crimes, the splash, water, hot dog and small
// kinds after them are not. Inserting or renumbering a kind shifts this range.
bool ReportsCrime(int32_t kind) { return kind >= kExplosionScaled && kind <= kExplosionBigVehicle2; }

}  // namespace

// The order of the steps is part of the behaviour. The three refusals return before anything is
// counted or reported, whereas a failure further down still reaches the report. A new refusal
// therefore has to be placed according to whether scripts should hear of it.
cBaseExplosion* AddExplosion(const sExplosionRequest& request) {
    if (gSwitches.suppressed) return nullptr;
    if (EntityPool(kExplosionPool).FreeCount() == 0) return nullptr;
    if (IsCrowded(request)) return nullptr;

    const int32_t kind = request.kind;
    const bool known = kind >= 0 && kind < kExplosionKindCount;
    // Both splash kinds need water at the position and stay out of the explosion statistic.
    const bool splash = kind == kExplosionSplashLarge || kind == kExplosionSplash;
    cBaseExplosion* explosion = nullptr;
    if (!splash || IsOverWater(request.position)) {
        // Kinds outside 0..12 come from scripts: they make nothing and
        // count for nothing, but the scripts still hear of them.
        if (known && !splash) GameStats().AddExplosion();
        if (known) explosion = MakeExplosion(request);
        // Needs an explosion that was really made, so a refused or unknown one never adds to a
        // player's wanted record.
        if (explosion != nullptr && ReportsCrime(kind)) ReportExplosionCrime(request);
    }

    sExplosionReport report;
    report.position = request.position;
    report.kind = kind;
    WorldReports().Explosion(report);
    return explosion;
}

void SetExplosionToleranceCheck(bool on) { gSwitches.toleranceCheck = on; }
bool IsExplosionToleranceCheckOn() { return gSwitches.toleranceCheck; }
void SetExplosionsSuppressed(bool on) { gSwitches.suppressed = on; }
bool AreExplosionsSuppressed() { return gSwitches.suppressed; }
// The live splash count belongs to the splash emitters, which count
// themselves out as they go.
void ResetExplosionState() { gSwitches = {}; }

// --- the base ---

cBaseExplosion::cBaseExplosion(cEntity* owner, const sFixedVector& position, int32_t kind, uint8_t playerFlag)
    : cEntity(kExplosionList, 0), mPlayerFlag(playerFlag), mKind(kind) {
    mOwner.Assign(owner);
    SetRadius(kRadius);
    // An explosion without an owner takes player index 0.
    SetPlayerIndex(owner != nullptr ? owner->GetPlayerIndex() : 0);
    SetPosition(position);
}

cBaseExplosion::~cBaseExplosion() {
    mOwner.Assign(nullptr);
    // The loop is held by a record in the sound manager, so an explosion destroyed in the middle
    // of its jet has to end it here.
    StopLoopingSound();
}

void cBaseExplosion::Process() { mAge += 2; }

// Limits passed to Aged are relative to the phase because the age restarts here. The next Process
// adds 2 before the new phase looks, so a phase first sees age 2, never 0. Callers that pass
// Phase() on to an emitter have to do so before this call.
void cBaseExplosion::SetPhase(uint8_t phase) {
    mPhase = phase;
    mAge = 0;
}

bool cBaseExplosion::InView() const { return IsOnScreen(); }

bool cBaseExplosion::Visible() const { return (StateBits() & kStateCollidable) != 0; }

// Handles player indices 0 and 1 and skips an empty entry. Distances are measured from the player,
// not from the camera.
void cBaseExplosion::ShakeCameras() const {
    const sFixedVector& at = GetPosition();
    for (int32_t index = 0; index < 2; ++index) {
        cPlayer* player = PlayerTable().Get(index);
        if (player == nullptr) continue;
        const sFixedVector& p = player->GetPosition();
        const int64_t dx = int64_t{p.x} - at.x;
        const int64_t dy = int64_t{p.y} - at.y;
        // A cheap early exit: 100 units along one axis is already beyond the 50-unit limit, so the
        // square root is spared without changing the outcome. The differences are 64-bit, so
        // far-apart positions cannot overflow.
        if (std::abs(dx) >= kShakeAxisReach || std::abs(dy) >= kShakeAxisReach) continue;
        const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(p, at))));
        // Player 1 must be strictly inside.
        if (index == 0 ? distance > kShakeDistance : distance >= kShakeDistance) continue;
        player->CamManager().ShakeCamera(kShakeAmplitude, kShakeDecay);
    }
}

// Takes one for every five whole units beyond the first ten between the current player's camera
// and the explosion, kept within 1 to 8. At 30 units that is (30 - 10) / 5 = 4; at 10 units or
// less it is 1, and from 50 units on it is 8. Without a camera the distance stays 0 and the result
// is 1.
uint8_t cBaseExplosion::FireballCount() const {
    int64_t distance = 0;
    if (const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex())) {
        distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(camera->GetPosition(),
                                                                                         GetPosition()))));
    }
    const int64_t fifths = ((distance - Units(10)) >> kFixedShift) / 5;
    return static_cast<uint8_t>(std::clamp<int64_t>(fifths, 1, 8));
}

void cBaseExplosion::PlaySound(int32_t sound, int32_t volume, int32_t range) const {
    SoundManager().PlaySoundAtPosition(static_cast<uint16_t>(sound), volume, GetPosition(), range, true, false);
}

// May be called on every Process, as the hot dog does: once a record is held, further calls do
// nothing. A negative result leaves the marker in place, so the next call tries again.
void cBaseExplosion::StartLoopingSound(int32_t sound, int32_t volume, int32_t range) {
    if (mSoundRecord != kNoSoundRecord) return;
    const int32_t record =
        SoundManager().PlayScriptLoop(static_cast<uint16_t>(sound), volume, GetPosition(), range, true, false);
    if (record >= 0) mSoundRecord = static_cast<uint8_t>(record);
}

void cBaseExplosion::StopLoopingSound() {
    if (mSoundRecord == kNoSoundRecord) return;
    SoundManager().StopScriptSound(mSoundRecord);
    // Forgetting the record makes a second stop harmless, such as the one in the destructor, which
    // could otherwise end a sound that had since been given the same record.
    mSoundRecord = kNoSoundRecord;
}

void cBaseExplosion::Splash(const sFixedVector& at, const sFixedVector& direction, int32_t scale, uint8_t variant,
                            uint8_t repeating) const {
    // A full "Particle" pool makes no splash; the explosion goes on.
    new cParticleEmitterWaterSplash(at, direction, scale, variant, repeating, kSplashColour);
}

namespace {

// The pointer is not kept, so an explosion cannot move or end its flash afterwards; the same goes
// for the fireballs below.
void Flash(const sFixedVector& at, int32_t kind, int32_t size) { new cParticleEmitterExplosionFlash(at, kind, size); }

void Fireball(const sFixedVector& at, int32_t kind, uint8_t spread, int16_t scale, const sFixedVector& direction,
              uint8_t count) {
    new cParticleEmitterComplexExplsn(at, kind, spread, scale, direction, count);
}

// Multiplying whole weapon damage by a 4.12 scale yields 4.12 health points. Props and vehicles
// get half, rounded down before scaling: damage 25 at scale 1.0 gives 12 * 4096 for them and 25 *
// 4096 for peds. The radii are taken as given, so a caller that wants them scaled does it itself,
// and the push strength never scales.
sExplosionBlast ScaledBlast(int32_t weaponType, int32_t damageRadius, int32_t pushRadius, int32_t scale) {
    sExplosionBlast blast;
    blast.damageRadius = damageRadius;
    blast.pushRadius = pushRadius;
    blast.pushStrength = kPushStrength;
    blast.damage = DamageValue(weaponType) / 2 * scale;
    blast.pedDamage = DamageValue(weaponType) * scale;
    return blast;
}

// Damage and damage radius keep their default of 0, so this blast takes no health by itself.
// Passing 0 also leaves out the fire.
sExplosionBlast PushOnly(int32_t fireRadius) {
    sExplosionBlast blast;
    blast.pushRadius = Units(7);
    blast.pushStrength = kPushStrength;
    blast.fireRadius = fireRadius;
    return blast;
}

}  // namespace

// --- generic ---

cExplosionGeneric::cExplosionGeneric(cEntity* owner, const sFixedVector& position, int32_t kind, uint8_t playerFlag,
                                     bool damageEnabled, int16_t scale, int32_t takedown)
    : cBaseExplosion(owner, position, kind, playerFlag),
      mDamageEnabled(damageEnabled ? 1 : 0),
      mScale(scale),
      mTakedown(takedown) {
    // Shakes at creation, before the fuse has run. The base constructor has already set the
    // position that ShakeCameras measures from.
    if (mScale > kShakingScale) ShakeCameras();
}

// The fuse takes two Processes, the third sets off the blast, and eleven more of lingering follow,
// so deletion is asked for on the 14th.
void cExplosionGeneric::Process() {
    cBaseExplosion::Process();
    switch (Phase()) {
        case 0:
            if (Aged(kFuse)) SetPhase(1);
            break;
        case 1: {
            PlaySound(kBangSound, kFullVolume, kBangRange);
            if (DamageEnabled()) {
                // Multiplied before dividing to keep the fraction: scale 2048 turns 7 and 14 units
                // into 3.5 and 7. With a 16-bit scale the product fits 32 bits for radii up to 16
                // units, so a larger base radius needs wider arithmetic.
                Blast(ScaledBlast(kWeaponGrenade, Units(7) * mScale / kFixedOne, Units(14) * mScale / kFixedOne,
                                  mScale));
            }
            // The view governs only what can be seen. The sound and the blast above happen off
            // screen too, so the damage does not depend on where a camera points.
            if (InView()) {
                Flash(GetPosition(), Kind(), mScale);
                if (Kind() == kExplosionDebris) CreateExplosionDebris(GetPosition(), Kind());
                Fireball(GetPosition(), Kind(), Phase(), mScale, {}, FireballCount());
            }
            SetPhase(2);
            break;
        }
        default:
            if (Aged(kLinger)) DestroyLater();
            break;
    }
}

// --- molotov ---

cExplosionMolotov::cExplosionMolotov(cEntity* owner, const sFixedVector& position, uint8_t playerFlag)
    : cBaseExplosion(owner, position, kExplosionMolotov, playerFlag) {}

// Flash and fires come on the third Process and the blast on the fourth, one Process apart. Each
// of these phases ends in SetPhase, which is what keeps the fires from being made, and the damage
// from being dealt, more than once.
void cExplosionMolotov::Process() {
    cBaseExplosion::Process();
    switch (Phase()) {
        case 0:
            if (Aged(kFuse)) SetPhase(1);
            break;
        case 1:
            PlaySound(kMolotovSound, kFullVolume, kMolotovRange);
            Flash(GetPosition(), kExplosionMolotov, kFixedOne);
            StartFires();
            SetPhase(2);
            break;
        case 2: {
            sExplosionBlast blast = ScaledBlast(kWeaponMolotov, Units(6), Units(10), kFixedOne);
            // ScaledBlast leaves the fire radius at 0, so it has to be set before the blast for
            // anything to be set alight.
            blast.fireRadius = kMolotovFireRadius;
            Blast(blast);
            if (InView()) {
                CreateExplosionDebris(GetPosition(), kExplosionMolotov);
                Fireball(GetPosition(), kExplosionMolotov, Phase(), kFixedOne, {}, kMolotovFireballs);
            }
            SetPhase(3);
            break;
        }
        case 3:
            if (Aged(kMolotovSettle)) SetPhase(4);
            break;
        default:
            if (Aged(kLinger)) DestroyLater();
            break;
    }
}

// The three thrown fires get fixed base angles with a small random addition, so they spread in
// different directions without ever lying in quite the same pattern.
void cExplosionMolotov::StartFires() {
    cEntity* owner = GetOwner();
    const sFixedVector& at = GetPosition();
    const std::array<int32_t, 3> angles = {static_cast<int32_t>(Random64B(10)),
                                           static_cast<int32_t>(Random64B(10)) + kMolotovSecondAngle,
                                           static_cast<int32_t>(Random64B(10)) + kMolotovThirdAngle};
    for (const int32_t angle : angles) {
        const int32_t s = FixedSin(angle);
        const int32_t c = FixedCos(angle);
        // The vector (s - c, s + c) has length √2, not 1, because its squares add up to 2. The
        // fires thus start about 2.12 units from the point, not 1.5, and leave at about 4.24, not
        // 3. Position and velocity use the same vector, so each fire moves straight outward.
        const sFixedVector place{at.x + (s - c) * kMolotovFireSpread / kFixedOne,
                                 at.y + (s + c) * kMolotovFireSpread / kFixedOne, at.z};
        // Always even and at least 100, which is 50 frames at 2 a frame.
        const auto lifetime = static_cast<int16_t>(100 + 2 * static_cast<int32_t>(Random64B(150)));
        // A fire that finds no room in the "Object" pool is left out.
        auto* fire = new cFire(place, owner, lifetime, cFire::kTypeGround, false, false, false);
        if (fire == nullptr) continue;
        fire->SetVelocity({(s - c) * kMolotovFireSpeed / kFixedOne, (s + c) * kMolotovFireSpeed / kFixedOne, 0});
        if (at.z > kHighMolotov) {
            // Replaces the random lifetime chosen above; the test is strict, so exactly 5 units up
            // still counts as low.
            fire->SetLifetime(kFallingFireLifetime);
            fire->SetFalling(true);
        }
    }
    // The pool of petrol the bottle leaves burns at the point itself.
    new cFire(at, owner, kCentreFireLifetime, cFire::kTypeGround, false, true, false);
}

// --- flash bang ---

cExplosionFlashBang::cExplosionFlashBang(cEntity* owner, const sFixedVector& position, uint8_t playerFlag)
    : cBaseExplosion(owner, position, kExplosionFlashBang, playerFlag) {
    ShakeCameras();
}

// There is no fuse: the first Process does everything and the second asks for deletion. Daze has
// to stay in phase 0, which runs once, or peds would be dazed repeatedly.
void cExplosionFlashBang::Process() {
    cBaseExplosion::Process();
    switch (Phase()) {
        case 0:
            PlaySound(kBangSound, kFullVolume, kBangRange);
            Flash(GetPosition(), kExplosionFlashBang, kFixedOne);
            Daze();
            SetPhase(1);
            break;
        case 1:
            SetPhase(2);
            DestroyLater();
            break;
        default:
            DestroyLater();
            break;
    }
}

// --- big vehicle ---

cExplosionBigVehicle::cExplosionBigVehicle(cEntity* owner, const sFixedVector& position, int32_t kind,
                                           uint8_t playerFlag, const sFixedVector& direction, int16_t scale,
                                           uint8_t takedown)
    : cBaseExplosion(owner, position, kind, playerFlag),
      mHeading(static_cast<int16_t>(-FixedAtan2(-direction.x, direction.y))),
      mHasDirection(LengthSquared(direction) > kMinDirectionSquared ? 1 : 0),
      mScale(scale),
      mTakedown(takedown) {}

// The damage comes at once on the first Process, seen or not, while the bang, debris and fireballs
// wait for phase 1.
void cExplosionBigVehicle::Process() {
    cBaseExplosion::Process();
    switch (Phase()) {
        case 0:
            ShakeCameras();
            Flash(GetPosition(), kExplosionBigVehicle, kFixedOne);
            // Uses fixed radii and full scale. The scale given to the constructor affects only the
            // fireballs, so it does not change the damage.
            Blast(ScaledBlast(kWeaponGrenade, Units(15), Units(22), kFixedOne));
            new cParticleEmitterExplosionTwirls(GetPosition(), kTwirlsKind);
            SetPhase(1);
            break;
        // The random part is drawn anew on each Process, so the end of the wait is a fresh chance
        // every time from age 10 on, the fifth Process. It stands before the view test, so a
        // number is drawn even off screen; swapping the two would change how the random stream
        // advances. The phase lasts for as long as the explosion stays unseen.
        case 1: {
            // Waits, a random while, to be seen.
            if (Age() < kBigVehicleDelay + static_cast<int32_t>(Random64B(kBigVehicleDelaySpread)) || !InView()) break;
            PlaySound(kBangSound, kFullVolume, kBangRange);
            CreateExplosionDebris(GetPosition(), kExplosionBigVehicle);
            // Heading 0 points along y. The drift is level and one unit long whatever the length
            // of the requested direction; without a direction the stored heading means nothing and
            // is not used.
            const sFixedVector drift =
                HasDirection() ? sFixedVector{FixedSin(mHeading), FixedCos(mHeading), 0} : sFixedVector{};
            const uint8_t count = FireballCount();
            // Two fireballs share place, scale, drift and count and differ only in the spread
            // argument: 1, the current phase, and then 0.
            Fireball(GetPosition(), kExplosionBigVehicle, Phase(), mScale, drift, count);
            Fireball(GetPosition(), kExplosionBigVehicle, 0, mScale, drift, count);
            SetPhase(2);
            break;
        }
        default:
            if (Aged(kLinger)) DestroyLater();
            break;
    }
}

// --- hot dog ---

namespace {

// Too short a direction cannot be normalised usefully, so the jet points straight up instead. A
// unit vector's components reach at most 4096 in size, so the narrowing to 16 bits loses nothing.
sShortVector HotDogDirection(const sFixedVector& direction) {
    if (LengthSquared(direction) <= kMinHotDogDirectionSquared) return {0, 0, kFixedOne};
    sFixedVector unit;
    NormaliseVector(unit, direction);
    return {static_cast<int16_t>(unit.x), static_cast<int16_t>(unit.y), static_cast<int16_t>(unit.z)};
}

}  // namespace

cExplosionHotDog::cExplosionHotDog(cEntity* owner, const sFixedVector& position, uint8_t playerFlag,
                                   const sFixedVector& direction)
    : cBaseExplosion(owner, position, kExplosionHotDog, playerFlag), mDirection(HotDogDirection(direction)) {}

// Jets for 63 Processes, stops the sound on the 64th and blasts on the 65th. The single-Process
// phase 2 then leads to the lingering end.
void cExplosionHotDog::Process() {
    cBaseExplosion::Process();
    switch (Phase()) {
        case 0: {
            const bool jetting = (mDirection.x != 0 || mDirection.y != 0 || mDirection.z != 0) && Age() <= kHotDogJetAge;
            if (!jetting) {
                // No later phase stops the loop, so without this it would play on until the
                // destructor runs.
                StopLoopingSound();
                SetPhase(1);
                break;
            }
            const sFixedVector& at = GetPosition();
            // The direction has length 1.0, so the flash sits two units behind the explosion,
            // opposite to the way it points.
            const sFixedVector flashAt{at.x - 2 * mDirection.x, at.y - 2 * mDirection.y, at.z - 2 * mDirection.z};
            AddMuzzleFlash(flashAt, static_cast<uint16_t>(-FixedAtan2(mDirection.x, -mDirection.y)), 1, kFixedOne);
            StartLoopingSound(kHotDogSound, kFullVolume, kHotDogRange);
            break;
        }
        case 1:
            // Pushes and sets alight within 7 units but deals no blast damage. Unlike the generic
            // kind, the bang below is heard only when the explosion is in view.
            Blast(PushOnly(Units(7)));
            if (InView()) {
                Fireball(GetPosition(), kExplosionHotDog, Phase(), kHotDogFireballScale, {}, FireballCount());
                PlaySound(kBangSound, kFullVolume, kBangRange);
            }
            SetPhase(2);
            break;
        case 2:
            // Phase 6 has no case of its own and falls to the default branch, where the linger
            // starts from age 0.
            SetPhase(6);
            break;
        default:
            if (Aged(kLinger)) DestroyLater();
            break;
    }
}

// --- water splash ---

cExplosionWaterSplashPed::cExplosionWaterSplashPed(cEntity* owner, const sFixedVector& position, int32_t kind,
                                                   uint8_t playerFlag, const sShortVector& direction, int16_t scale)
    : cBaseExplosion(owner, position, kind, playerFlag), mDirection(direction), mScale(scale) {}

// The sound follows the fuse whether or not anyone is looking, but the emitters wait until the
// splash is seen. While unseen it stays in its phase and its age keeps growing.
void cExplosionWaterSplashPed::Process() {
    cBaseExplosion::Process();
    const sFixedVector direction{mDirection.x, mDirection.y, mDirection.z};
    // Both the entity's visible bit and the in-view test have to hold; the other kinds ask only
    // for the latter.
    const bool seen = Visible() && InView();
    switch (Phase()) {
        case 0:
            if (!Aged(kFuse)) break;
            PlaySound(kSplashSound, std::min((mScale * 100 >> kFixedShift) * 100, kFullVolume), kSplashRange);
            SetPhase(1);
            break;
        case 1:
            if (!seen) break;
            Splash(GetPosition(), direction, mScale, cParticleEmitterWaterSplash::kKindJet, 1);
            SetPhase(2);
            break;
        case 2:
            // If the age passed the limit while unseen, the ring and foam appear on the first
            // Process that sees the splash again.
            if (!seen || !Aged(kFuse)) break;
            Splash(GetPosition(), direction, mScale, cParticleEmitterWaterSplash::kKindRing, 0);
            Splash(GetPosition(), direction, mScale, cParticleEmitterWaterSplash::kKindFoam, 1);
            // Splashes of scale 1.0 or more get a second, half-size jet that goes straight up. The
            // factor 8 undoes the eighth from SplashDirection: a z of 512 becomes 4096 again.
            if (mScale >= kFixedOne) {
                Splash(GetPosition(), {0, 0, 8 * mDirection.z}, mScale / 2, cParticleEmitterWaterSplash::kKindJet, 1);
            }
            SetPhase(3);
            break;
        default:
            if (Aged(kLinger)) DestroyLater();
            break;
    }
}

// --- water explosion ---

namespace {

constexpr int32_t kWaterExplosionSplashScale = 4 * kFixedOne;
constexpr int32_t kWaterFallScale = 6144;  // 1.5
constexpr int32_t kWaterFallRise = 1638;  // 0.4
constexpr int32_t kWaterFallHeight = -30720;  // -7.5
constexpr int32_t kWaterSmokeLife = 50;
constexpr int8_t kWaterSmokeShade = 3;

}  // namespace

cExplosionWaterExplosion::cExplosionWaterExplosion(cEntity* owner, const sFixedVector& position,
                                                   uint8_t playerFlag)
    : cBaseExplosion(owner, position, kExplosionWater, playerFlag) {}

// The first effects wait until they are in view. The push and the falling water follow eleven
// Processes later, and by then only the water depends on the view.
void cExplosionWaterExplosion::Process() {
    cBaseExplosion::Process();
    switch (Phase()) {
        case 0:
            SetPhase(1);
            break;
        case 1:
            if (!InView()) break;
            ShakeCameras();
            PlaySound(kWaterBangSound, kFullVolume, kWaterRange);
            Splash(GetPosition(), {}, kWaterExplosionSplashScale, cParticleEmitterWaterSplash::kKindRing, 0);
            CreateSmoke(GetOwner(), GetPosition(), kWaterSmokeLife, kWaterSmokeShade);
            SetPhase(2);
            break;
        case 2: {
            if (!Aged(kLinger)) break;
            // Only pushes: no damage, and nothing is set alight.
            Blast(PushOnly(0));
            if (InView()) {
                PlaySound(kWaterFallSound, kFullVolume, kWaterRange);
                // The depth is an absolute height, not an offset from the explosion, so the
                // falling water starts at -7.5 however high the explosion itself was placed.
                const sFixedVector below{GetPosition().x, GetPosition().y, kWaterFallHeight};
                const sFixedVector rise{0, 0, kWaterFallRise};
                Splash(below, rise, kWaterFallScale, cParticleEmitterWaterSplash::kKindJet, 1);
                Splash(below, rise, kWaterFallScale, cParticleEmitterWaterSplash::kKindFoam, 1);
            }
            SetPhase(3);
            break;
        }
        default:
            if (Aged(kLinger)) DestroyLater();
            break;
    }
}
