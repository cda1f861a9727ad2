#include "engine/world/Fire.h"

#include <algorithm>

#include "engine/audio/SoundManager.h"
#include "engine/core/GameStats.h"
#include "engine/core/ProcessClassRegistry.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/GlInterface.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/FireEmitters.h"
#include "engine/world/Smoke.h"

static_assert(sizeof(cFire) <= kEntityPoolUnits[kObjectPool]);

namespace {

struct sFireClassRegistration {
    sFireClassRegistration() { RegisterProcessClass(cFire::kTypeId, kObjectPool, cObject::kTypeId, "cFire"); }
};
const sFireClassRegistration gFireClassRegistration;

struct sFireSize {
    int16_t width;
    int16_t height;
};

// Width and height of the flames by fire type (4.12); type 7 and beyond
// draw nothing.
constexpr std::array<sFireSize, 8> kFireSizes = {{
    {4915, 4096},  // 1.2 x 1.0: ground fires
    {4096, 4915},  // 1.0 x 1.2: peds
    {4096, 4096},  // vehicles, tankers
    {6144, 6144},  // 1.5 x 1.5: dynamic props
    {6144, 6144},  // vehicles
    {1229, 1638},  // 0.3 x 0.4: wheels
    {1229, 2048},  // 0.3 x 0.5: small flames
    {0, 0},
}};

constexpr int32_t kFlameSize = kFixedOne;
// The sound-entity kind of objects.
constexpr int32_t kSoundKind = 9;

// Intensity climbs to about 4096 while the fire is young and falls near
// its end (the last 30 of its lifetime).
constexpr int16_t kIntensityRise = 409;
constexpr int16_t kIntensityFall = 204;
constexpr int16_t kIntensityTop = 4095;
constexpr int16_t kEndingLifetime = 30;

// A new flame starts half a unit up and rises a tenth of a unit a frame;
// its phase runs up and back at 0.2 to 0.6 a frame.
constexpr int16_t kFlameStartRise = 2048;
constexpr int16_t kFlameRise = 409;
constexpr int32_t kPhaseFull = kFixedOne;
constexpr int32_t kPhaseSpeedLow = 819;
constexpr uint32_t kPhaseSpeedSpan = 1639;
constexpr std::array<uint8_t, 4> kFlameColour = {248, 224, 64, 255};

// A falling fire drops at about 3.31 units a second, or speeds its fall by
// 1.31 once it falls faster than 1.0.
constexpr int32_t kFallStartSpeed = -13544;
constexpr int32_t kFallGain = 5352;
// Velocity beyond a tiny speed is damped to 90 % each update.
constexpr int64_t kDampedSpeedSquared = 163840;
constexpr int32_t kDamping = 3686;

// A vehicle that started a fire stops burning once it is put out.
constexpr uint8_t kVehicleBurningHealth = 30;
constexpr uint8_t kVehicleSafeHealth = 31;

int32_t gFireCount = 0;

// Wheel fires send up smoke when the fire count has neither bit 0 nor 3 set.
constexpr int32_t kWheelSmokeMask = 9;
constexpr int32_t kWheelSmokeHeight = 2 * kFixedOne;
constexpr int32_t kWheelSmokeLife = 480;

int16_t Clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// A flame's size: 2.0 to 4.0 times the fire's.
int16_t FlameExtent(int16_t fireExtent) {
    const int32_t factor = static_cast<int32_t>(Random64B(2 * kFixedOne)) + 2 * kFixedOne;
    return Clamp16(factor * fireExtent / kFixedOne);
}

// Within plus or minus the fire's extent (raw units).
int16_t FlameOffset(int16_t fireExtent) {
    if (fireExtent <= 0) return 0;
    return static_cast<int16_t>(static_cast<int32_t>(Random64B(2u * static_cast<uint32_t>(fireExtent))) - fireExtent);
}

int16_t PhaseSpeed() { return static_cast<int16_t>(kPhaseSpeedLow + static_cast<int32_t>(Random64B(kPhaseSpeedSpan))); }

}  // namespace

cFire::cFire(const sFixedVector& position, cEntity* igniter, int16_t lifetime, uint8_t type, bool withFlameEmitter,
             bool withPetrolFlame, bool forceVisible)
    : cObject(kFireList), mLifetime(lifetime) {
    mIgniter.Assign(igniter != nullptr ? igniter : this);
    mKind = static_cast<uint8_t>((type & kKindTypeMask) | kKindFirstUpdate | (withFlameEmitter ? kKindFlameEmitter : 0));
    mWithPetrolFlame = withPetrolFlame ? 1 : 0;
    SetHealth(kFullHealth);
    SetPlayerIndex(igniter != nullptr ? igniter->GetPlayerIndex() : 0);
    SetPosition(position);

    if (++gFireCount > kMaxFires) {
        mKind &= static_cast<uint8_t>(~kKindFlameEmitter);
        Kill();
        Destroy();
        return;
    }
    RemoveCollisionFlags(0xFFFF);
    AddCollisionFlags(kCollisionFlags);
    AddCollisionGroups(kCollisionGroups);
    SetCollisionSphere(kCollisionRadius);
    const sFireSize size = kFireSizes[std::min<size_t>(GetFireType(), kFireSizes.size() - 1)];
    mWidth = size.width;
    mHeight = size.height;
    if (withFlameEmitter) {
        if (cParticleEmitterFire* emitter = CreateFireEmitter(position)) {
            emitter->EmitFlame(GetFireType() == kTypeSmall ? mWidth : kFlameSize);
            mFlameEmitter.Assign(emitter);
        } else {
            mKind &= static_cast<uint8_t>(~kKindFlameEmitter);
        }
    }
    if (withPetrolFlame) mPetrolFlameEmitter.Assign(new cParticleEmitterPetrolFlame(position, mWidth));
    if (GetFireType() == kTypeWheel && (gFireCount & kWheelSmokeMask) == 0) {
        // The column of smoke is not tied to the fire: it lasts as long as the
        // fire is set to, or 240 frames for a fire that burns until put out.
        const int32_t smokeLife = lifetime > 0 ? lifetime : kWheelSmokeLife;
        CreateSmoke(this, {position.x, position.y, position.z + kWheelSmokeHeight}, smokeLife);
    }
    // The visible bit, which the collision pass asks: unless forced, only a
    // fire of one update phase in four meets what it could set alight. All
    // stay render-enabled, so every fire draws its flames.
    SetCollidable(UpdatePhase() % 4 == 0 || forceVisible);
    SetSoundSlot(SoundManager().RegisterEntity(this, kSoundKind, -1));
    SoundManager().StartFireSound(*this);
    mEffectRenderable.SetEnabled(true);
}

cFire::~cFire() {
    SoundManager().EndFireSound(*this);
    if (gFireCount > 0) --gFireCount;
    SetDestroyWhenEmpty(FlameEmitter());
    if (mWithPetrolFlame != 0) SetDestroyWhenEmpty(PetrolFlameEmitter());
}

void cFire::Process() {
    cObject::Process();
    if ((mKind & kKindFirstUpdate) != 0) {
        mKind &= static_cast<uint8_t>(~kKindFirstUpdate);
        const sContact ground = CollisionWorld().GetGroundAt(GetPosition(), 0);
        if (ground.surface == sContact::kSurfaceWater && !IsAttached() && !IsUndousable()) {
            Kill();
            Destroy();
            return;
        }
    }
    UpdateFlameChannels();
    if (IsAlive()) UpdateLifetime();
    if (!IsAttached() && (mKind & kKindFalls) != 0) UpdateFall();
    if (GetSpeedSquared() > kDampedSpeedSquared) {
        const sFixedVector& v = GetVelocity();
        // In 64 bits: a blast can throw a fire faster than 32 bits carry
        // the product.
        const auto damp = [](int32_t c) { return static_cast<int32_t>(int64_t{c} * kDamping / kFixedOne); };
        SetVelocity({damp(v.x), damp(v.y), damp(v.z)});
    }
    UpdateEmitters();
}

void cFire::UpdateFlameChannels() {
    for (sFlameChannel& flame : mChannels) {
        if (flame.phase < 1) {
            flame.offsetX = FlameOffset(mWidth);
            flame.offsetY = FlameOffset(mHeight);
            flame.rise = kFlameStartRise;
            flame.width = FlameExtent(mWidth);
            flame.height = FlameExtent(mHeight);
            flame.phaseSpeed = PhaseSpeed();
            flame.colour = kFlameColour;
        } else if (flame.phase >= kPhaseFull) {
            flame.phaseSpeed = static_cast<int16_t>(-PhaseSpeed());
        }
        flame.phase = static_cast<int16_t>(std::clamp(flame.phase + flame.phaseSpeed, 0, kPhaseFull));
        flame.rise = Clamp16(flame.rise + kFlameRise);
        if (flame.colour[1] > 23) flame.colour[1] = static_cast<uint8_t>(flame.colour[1] - 24);
        if (flame.colour[2] > 15) flame.colour[2] = static_cast<uint8_t>(flame.colour[2] - 16);
        // A bitwise AND with the flicker's curve, not a minimum: the flame
        // sparkles as it fades.
        const int32_t rest = kPhaseFull - flame.phase;
        const int32_t curve = (kPhaseFull - rest * rest / kPhaseFull) * 255 / kPhaseFull;
        flame.colour[3] = static_cast<uint8_t>(flame.colour[3] & static_cast<uint8_t>(curve));
    }
}

void cFire::UpdateLifetime() {
    if (IsUndousable() || mLifetime < 0) {
        if (mIntensity <= kIntensityTop) mIntensity = static_cast<int16_t>(mIntensity + kIntensityRise);
        return;
    }
    if (mLifetime <= 2) {
        GoOut();
        return;
    }
    const bool rising = GetFireType() != kTypeWheel && mLifetime > kEndingLifetime;
    if (rising) {
        if (mIntensity <= kIntensityTop) mIntensity = static_cast<int16_t>(mIntensity + kIntensityRise);
    } else if (mIntensity > 0) {
        mIntensity = static_cast<int16_t>(mIntensity - kIntensityFall);
    }
    mLifetime = static_cast<int16_t>(mLifetime - (2 << UpdateShift()));
}

void cFire::UpdateFall() {
    sFixedVector v = GetVelocity();
    v.z = std::abs(v.z) < kFixedOne ? kFallStartSpeed : v.z - kFallGain;
    SetVelocity(v);
}

void cFire::UpdateEmitters() {
    cParticleEmitterFire* flames = FlameEmitter();
    if (!IsAlive()) {
        SetDestroyWhenEmpty(flames);
        if (!IsScriptOwned()) Destroy();
        return;
    }
    if (flames != nullptr) {
        const bool burning = (mKind & (kKindFlameEmitter | kKindFlameEmitter << 1)) == kKindFlameEmitter;
        if (burning && IsEnabled()) {
            if (Random64B(3) == 0) flames->EmitFlame(GetFireType() == kTypeSmall ? mWidth : kFlameSize);
            flames->SetPosition(GetPosition());
            flames->SetActive(1);
        } else {
            flames->SetActive(0);
        }
    }
    if (mWithPetrolFlame != 0) {
        if (cParticleEmitterPetrolFlame* petrol = PetrolFlameEmitter()) {
            petrol->SetPosition(GetPosition());
            if (Random64B(3) == 0) petrol->Emit();
        }
    }
}

void cFire::OnDetached() {
    cObject::OnDetached();
    mLifetime = 1;
}

void cFire::RenderEffects() {
    if (GetFireType() == kTypeHidden || !IsAlive() || !IsEnabled()) return;
    const cBaseCam* camera = GetPlayerCamera(PlayerTable().CurrentIndex());
    if (camera == nullptr) return;
    constexpr int32_t kFlameFrame = 14;
    const sFixedVector axes[2] = {camera->GetRightAxis(), camera->GetUpAxis()};
    const sFixedVector& at = GetPosition();
    const int32_t base = at.z + mHeight * 3 / 4;
    for (const sFlameChannel& flame : mChannels) {
        const uint32_t colour = uint32_t{flame.colour[0]} | uint32_t{flame.colour[1]} << 8 |
                                uint32_t{flame.colour[2]} << 16 | uint32_t{flame.colour[3]} << 24;
        const sFixedVector point{at.x + flame.offsetX, at.y + flame.offsetY, base + flame.rise};
        // Drawn upside down: the sprite's tip points up.
        DrawWorldBillboard(kFlameFrame, colour, axes, point, flame.width / 2, -flame.height / 2, false);
    }
}

void cFire::OnContact(const sContact& contact) {
    cObject::OnContact(contact);
    cEntity* other = contact.other.Get<cEntity>();
    if (other == nullptr || other->IsOnFire()) return;
    other->SetOnFire(GetIgniter());
    if (IsPedTypeId(other->GetTypeId()) && GetFireType() == kTypeWheel) GameStats().AddPedSetOnFire();
}

void cFire::SetLifetime(int16_t lifetime) {
    if (!IsAlive()) return;
    if (lifetime == 0) {
        GoOut();
    } else {
        mLifetime = lifetime;
    }
}

void cFire::Douse(int32_t amount) {
    if (!IsAlive() || IsUndousable()) return;
    ReduceHealth(amount);
    if (GetHealth() == 0) GoOut();
    // Water on the fire of a burning vehicle saves the vehicle, whether or
    // not the fire goes out yet.
    cEntity* igniter = mIgniter.Get<cEntity>();
    if (igniter == nullptr || !IsVehicleTypeId(igniter->GetTypeId())) return;
    auto* vehicle = dynamic_cast<cVehicle*>(igniter);
    if (vehicle != nullptr && vehicle->GetHealth() >= 1 && vehicle->GetHealth() < kVehicleBurningHealth) {
        vehicle->SetHealth(kVehicleSafeHealth);
    }
}

void cFire::SetUndousable(bool undousable) {
    if (undousable) {
        SetProofFlags(kProofUndousable);
    } else {
        ClearProofFlags(kProofUndousable);
    }
}

void cFire::Scale(int32_t factor) {
    mWidth = Clamp16(mWidth * factor / kFixedOne);
    mHeight = Clamp16(mHeight * factor / kFixedOne);
}

void cFire::SetSize(int16_t size) {
    mWidth = size;
    mHeight = size;
}

void cFire::SetFalling(bool falls) {
    mKind = static_cast<uint8_t>(falls ? mKind | kKindFalls : mKind & ~kKindFalls);
}

cEntity* cFire::GetIgniter() const {
    cEntity* igniter = mIgniter.Get<cEntity>();
    return igniter != nullptr ? igniter : const_cast<cFire*>(this);
}

cParticleEmitterFire* cFire::FlameEmitter() const { return mFlameEmitter.Get<cParticleEmitterFire>(); }

cParticleEmitterPetrolFlame* cFire::PetrolFlameEmitter() const {
    return mPetrolFlameEmitter.Get<cParticleEmitterPetrolFlame>();
}

void cFire::GoOut() {
    mLifetime = -1;
    SetHealth(0);
    if (IsAlive()) Kill();
}

int32_t FireCount() { return gFireCount; }

void ResetFireCount() { gFireCount = 0; }
