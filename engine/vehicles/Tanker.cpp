#include "engine/vehicles/Tanker.h"

#include <algorithm>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/Player.h"
#include "engine/renderer/WaterCannons.h"
#include "engine/vehicles/FireTruck.h"
#include "engine/vehicles/VehicleListener.h"
#include "engine/world/Fire.h"
#include "engine/world/FireEmitters.h"
#include "engine/world/ParticleEmitterBase.h"

namespace {

// The stream starts 7.0 behind the tanker and 3.0 up.
constexpr int32_t kSpillBack = 7 * kFixedOne;
constexpr int32_t kSpillHeight = 3 * kFixedOne;
// The fuel catches fire on a frame that is a multiple of this.
constexpr uint32_t kIgniteFrameMask = 3;
constexpr int32_t kSpillFlameSize = 3276;  // 0.8
// Burning: a fire record of its own against the tanker every frame.
constexpr int32_t kFireDamageKind = 5;
constexpr int32_t kBurnReaction = 3;
// The tanker's fire: burns for ever, with flames and a petrol pool, 0.85 of
// the half-length ahead (behind while spilling) and 1.5 up.
constexpr int16_t kFireLifetime = -1;
constexpr int32_t kFireReach = 3482;  // 0.85
constexpr int32_t kFireHeight = kFixedOne + kFixedOne / 2;

int16_t Short(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

cTanker::~cTanker() {
    StopSpill();
    mSpillEmitter.Assign(nullptr);
    cWaterCannons::ReleaseSound(SoundSlot());
}

void cTanker::StopSpill() {
    mSpilling = 0;
    SetDestroyWhenEmpty(mSpillEmitter.Get<cParticleEmitterBase>());
}

void cTanker::ResetSpill() {
    mSpilling = 0;
    mSpillTimer = kNoSpill;
    mStreamPoint = kNoStreamPoint;
    mSpillEmitter.Assign(nullptr);
}

void cTanker::Process() {
    if (!IsAlive()) StopSpill();
    if (IsOnFire()) {
        sDamageInfo burn;
        burn.attacker = GetLastDamagedBy();
        burn.amount = kBurnDamage;
        const sShortVector up = GetUp();
        burn.direction = {up.x, up.y, up.z};
        burn.damageKind = kFireDamageKind;
        burn.reaction = kBurnReaction;
        burn.deathReaction = kBurnReaction;
        burn.weaponType = sDamageInfo::kNoWeapon;
        TakeDamage(burn);
    }
    SpillStep();
    cCar::Process();
}

void cTanker::SpillStream(sFixedVector& start, sShortVector& velocity) const {
    const sShortVector forward = GetForward();
    sFixedVector back{};
    if (forward.x != 0 || forward.y != 0) NormaliseVector2D(back, {forward.x, forward.y, 0});
    const sFixedVector& at = GetPosition();
    start = {static_cast<int32_t>(at.x - ((int64_t{back.x} * kSpillBack) >> kFixedShift)),
             static_cast<int32_t>(at.y - ((int64_t{back.y} * kSpillBack) >> kFixedShift)), at.z + kSpillHeight};
    // A script may set the cruise speed to 0: the tanker then spills as if it
    // stood, rather than dividing by it.
    const uint8_t cruise = GetCruiseSpeed();
    const int64_t t = cruise == 0 ? 0 : GetSpeed() / cruise;
    const int64_t scale = t - kFixedOne;
    velocity = {Short((forward.x * scale >> kFixedShift) / 8), Short((forward.y * scale >> kFixedShift) / 8),
                Short((forward.z * scale >> kFixedShift) / 8)};
}

void cTanker::SpillStep() {
    if (mSpillTimer > 0) --mSpillTimer;
    if (mSpilling == 0) return;
    sFixedVector start;
    sShortVector velocity;
    SpillStream(start, velocity);
    // All eight streams taken: no spill and no fire this frame.
    sWaterStream* stream = WaterCannons().Emit(VehicleStreamOwnerId(*this), start, velocity, SoundSlot(), false);
    if (stream == nullptr) return;
    stream->colour = kFuelLook;
    stream->flags = static_cast<uint16_t>(stream->flags & ~kFuelClearedFlag);
    if (mSpillTimer != 0 || (FrameCounter() & kIgniteFrameMask) != 0) return;
    SetOnFire(nullptr);
    sFixedVector point = start;
    if (!stream->GetPoint(mStreamPoint % sWaterStream::kPoints, point)) point = start;
    PlaceSpillEmitter(point);
}

void cTanker::PlaceSpillEmitter(const sFixedVector& point) {
    // The flame sits halfway along the spilt fuel. It burns where it is put:
    // it takes no velocity and no aim of its own.
    const sFixedVector& at = GetPosition();
    const sFixedVector place{at.x + (point.x - at.x) / 2, at.y + (point.y - at.y) / 2, at.z + (point.z - at.z) / 2};
    auto* emitter = mSpillEmitter.Get<cParticleEmitterPetrolFlame>();
    if (emitter == nullptr) {
        // A full "Particle" pool leaves the spill without its flame.
        emitter = new cParticleEmitterPetrolFlame(place, kSpillFlameSize);
        if (emitter == nullptr) return;
        mSpillEmitter.Assign(emitter);
    } else {
        emitter->SetPosition(place);
    }
    emitter->Emit();
}

void cTanker::TakeDamage(const sDamageInfo& damage) {
    cCar::TakeDamage(damage);
    const int32_t kind = damage.damageKind;
    if (!IsAlive() || (kind != 1 && kind != 2) || GetHealth() > kSpillHealth || mSpilling != 0) return;
    mSpilling = 1;
    mSpillTimer = kSpillFrames;
    sDamageInfo follow;
    follow.attacker = damage.attacker;
    follow.amount = 0;
    follow.direction = damage.direction;
    follow.damageKind = kind;
    follow.reaction = damage.reaction;
    follow.deathReaction = damage.reaction;
    follow.weaponType = sDamageInfo::kNoWeapon;
    TakeDamage(follow);
}

void cTanker::SetOnFire(cEntity* attacker) {
    if (IsOnFire() || (ProofFlags() & kProofFire) != 0) return;
    PostVehicleEvent(*this, kVehicleEventCaughtFire);
    if (attacker != nullptr && attacker->GetTypeId() == kPlayerTypeId) {
        static_cast<cPlayer*>(attacker)->Wanted().ReportCrime(kCrimeArson, GetPosition());
    }
    auto* fire = new cFire(GetPosition(), this, kFireLifetime, cFire::kTypeVehicle, true, true, false);
    // A full Object pool, or a fire beyond the limit, leaves the tanker
    // unlit. The vehicle's own ignition is not run after this: with the
    // fire set it would do nothing, and without one it would report the
    // event and the crime a second time.
    if (fire == nullptr || !fire->IsAlive()) return;
    SetVehicleFire(fire);
    const int32_t reach = static_cast<int32_t>((int64_t{GetHalfExtents().y} * kFireReach) >> kFixedShift);
    fire->AttachTo(*this, {0, mSpilling != 0 ? -reach : reach, kFireHeight}, 0);
}
