#pragma once
// A fire burning in the world: a spot on the ground or a fire riding on a
// ped, vehicle or prop. It draws three flickering flame sprites, may drive
// a fire emitter and a petrol flame, sets alight what it touches and burns
// out when its lifetime runs down. At most 30 burn at a time.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/Object.h"

class cParticleEmitterFire;
class cParticleEmitterPetrolFlame;

// One flame sprite: where it stands beside the fire, how far it has risen,
// its size and colour, and its flicker (a phase 0..4096 that runs up and
// back down, a new flame starting whenever it falls below 1).
struct sFlameChannel {
    int16_t offsetX = 0;
    int16_t offsetY = 0;
    int16_t rise = 0;
    int16_t width = 0;
    int16_t height = 0;
    std::array<uint8_t, 4> colour{};  // R, G, B, A
    int16_t phase = 0;
    int16_t phaseSpeed = 0;
};

class cFire : public cObject {
public:
    static constexpr int32_t kTypeId = 23;
    static constexpr uint8_t kFireList = 8;
    static constexpr int32_t kMaxFires = 30;
    static constexpr int32_t kFlameChannels = 3;

    // Fire types (the creator picks one).
    static constexpr uint8_t kTypeGround = 0;
    static constexpr uint8_t kTypePed = 1;
    static constexpr uint8_t kTypeVehicle = 2;
    static constexpr uint8_t kTypeProp = 3;
    static constexpr uint8_t kTypeVehicleLarge = 4;
    static constexpr uint8_t kTypeWheel = 5;
    static constexpr uint8_t kTypeSmall = 6;
    static constexpr uint8_t kTypeHidden = 7;

    // kind bits
    static constexpr uint8_t kKindTypeMask = 0x0F;
    static constexpr uint8_t kKindFlameEmitter = 1u << 4;
    static constexpr uint8_t kKindFirstUpdate = 1u << 6;
    static constexpr uint8_t kKindFalls = 1u << 7;

    // The proof bit that makes a fire undousable.
    static constexpr uint16_t kProofUndousable = 1u << 6;

    // Fires reach peds, props and world geometry, as a sphere of 2.0 units.
    static constexpr uint16_t kCollisionGroups = 0x20;
    static constexpr uint16_t kCollisionFlags = 0xF06;
    static constexpr int32_t kCollisionRadius = 2 * kFixedOne;

    // igniter: who started it, or null (the fire then stands for itself).
    // lifetime: counted down by 2 a frame; negative burns for ever. A fire
    // beyond the 30th is killed and destroyed at once.
    cFire(const sFixedVector& position, cEntity* igniter, int16_t lifetime, uint8_t type, bool withFlameEmitter,
          bool withPetrolFlame, bool forceVisible);
    ~cFire() override;

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    // The flames sit on the mover's effect pass, not on a model.
    void Render(const cBaseCam&) override {}
    // Losing what it rides on puts the fire out at its next update.
    void OnDetached() override;
    void RenderEffects() override;
    void OnContact(const sContact& contact) override;

    // 0 kills a live fire at once; a dead fire keeps what it has.
    void SetLifetime(int16_t lifetime);
    // Water: takes amount off the health of a live, dousable fire, putting
    // it out when none is left, and stops a vehicle that started it from
    // burning.
    void Douse(int32_t amount);
    void SetUndousable(bool undousable);
    bool IsUndousable() const { return (ProofFlags() & kProofUndousable) != 0; }
    // factor: 4.12.
    void Scale(int32_t factor);
    // Both flame sizes become size (4.12).
    void SetSize(int16_t size);
    // Thrown by a bursting molotov: the fire drops to the ground.
    void SetFalling(bool falls);

    uint8_t GetFireType() const { return mKind & kKindTypeMask; }
    uint8_t GetKind() const { return mKind; }
    int16_t GetLifetime() const { return mLifetime; }
    int16_t GetIntensity() const { return mIntensity; }
    int16_t GetWidth() const { return mWidth; }
    int16_t GetHeight() const { return mHeight; }
    const sFlameChannel& FlameChannel(int32_t index) const { return mChannels[index]; }
    // Who started the fire, passed on to what it sets alight; the fire
    // itself when nobody did.
    cEntity* GetIgniter() const;
    cParticleEmitterFire* FlameEmitter() const;
    cParticleEmitterPetrolFlame* PetrolFlameEmitter() const;

private:
    // lifetime -1, health 0 and Kill.
    void GoOut();
    void UpdateFlameChannels();
    void UpdateLifetime();
    void UpdateFall();
    void UpdateEmitters();

    cWeakRef mFlameEmitter;
    cWeakRef mPetrolFlameEmitter;
    std::array<sFlameChannel, kFlameChannels> mChannels{};
    int16_t mLifetime = 0;
    int16_t mIntensity = 0;
    int16_t mWidth = 0;
    int16_t mHeight = 0;
    cWeakRef mIgniter;
    uint8_t mKind = 0;
    uint8_t mWithPetrolFlame = 0;
};

// Fires alive now (the 30-fire limit counts these).
int32_t FireCount();
// From the game's shutdown.
void ResetFireCount();
