#pragma once
// Explosions: AddExplosion refuses those that would crowd a live one, makes
// an explosion entity of one of thirteen kinds, reports a player's crime and
// tells the scripts. Each entity then runs a short phase machine: sound,
// camera shake, its emitters, fires or smoke, and the blast that hurts and
// pushes the peds, dynamic props and vehicles around it.

#include <cstdint>

#include "engine/core/Entity.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/EntityPools.h"

// Explosion kinds, 0 to 12.
enum eExplosionKind : int32_t {
    kExplosionScaled = 0,  // generic, at the caller's scale
    kExplosionKind1 = 1,  // generic
    kExplosionMolotov = 2,
    kExplosionKind3 = 3,  // generic
    kExplosionDebris = 4,  // generic, with flying debris
    kExplosionFlashBang = 5,
    kExplosionBigVehicle = 6,
    kExplosionBigVehicle2 = 7,
    kExplosionSplashLarge = 8,
    kExplosionSplash = 9,
    kExplosionWater = 10,
    kExplosionHotDog = 11,
    kExplosionSmall = 12,  // generic at half scale, no crime
};
inline constexpr int32_t kExplosionKindCount = 13;

// What AddExplosion is asked for.
struct sExplosionRequest {
    int32_t kind = kExplosionScaled;
    sFixedVector position{};
    // 4.12; read by kinds 0, 6 and 7.
    int16_t scale = kFixedOne;
    // 4.12; read by kinds 6 to 11 and by the tolerance test.
    sFixedVector direction{};
    // The entity that caused it; may be null. Held weakly by the explosion.
    cEntity* owner = nullptr;
    // Copied into the blast's damage records (sDamageInfo::wounds).
    uint8_t playerFlag = 0;
    // Read by kinds 1, 3, 4, 6 and 7: their vehicle damage may credit a
    // takedown.
    uint8_t takedown = 0;
};

class cBaseExplosion;

// The explosion made, or null: suppressed, the "Explosion" pool full, too
// close to a live one, a splash over dry ground or with too many splashes
// about, or a kind outside 0..12. The scripts hear of it in every case but
// the first three.
cBaseExplosion* AddExplosion(const sExplosionRequest& request);

// The scripts switch the tolerance test; off at start.
void SetExplosionToleranceCheck(bool on);
bool IsExplosionToleranceCheckOn();
// Set by the scripts only while they destroy projectiles, so that these do
// not explode.
void SetExplosionsSuppressed(bool on);
bool AreExplosionsSuppressed();
// The game's shutdown: clears the tolerance and suppress flags.
void ResetExplosionState();

// Radii, strength and damage of one blast, all 4.12: the damages are
// health points at the centre, falling off with the squared distance to 0
// at the damage radius.
struct sExplosionBlast {
    int32_t damageRadius = 0;
    // Props and vehicles are pushed, and peds reached, within it.
    int32_t pushRadius = 0;
    int32_t pushStrength = 0;
    int32_t damage = 0;  // vehicles (x 1.25) and props
    int32_t pedDamage = 0;
    int32_t fireRadius = 0;  // 0: sets nothing alight
};

class cBaseExplosion : public cEntity, public tPooledEntity<kExplosionPool> {
public:
    static constexpr int32_t kTypeId = 10;
    static constexpr uint8_t kExplosionList = 2;
    static constexpr int32_t kRadius = 10 * kFixedOne;
    // The script record of the looping sound; none.
    static constexpr uint8_t kNoSoundRecord = 255;

    using tPooledEntity<kExplosionPool>::operator new;
    using tPooledEntity<kExplosionPool>::operator delete;

    cBaseExplosion(cEntity* owner, const sFixedVector& position, int32_t kind, uint8_t playerFlag);
    ~cBaseExplosion() override;

    int32_t GetTypeId() const override { return kTypeId; }
    // Adds 2 to the age; the kinds run their phases after it.
    void Process() override;
    void Render(const cBaseCam&) override {}
    virtual bool CountsForTakedown() const { return false; }

    // Hurts, pushes and sets alight the peds, dynamic props and vehicles
    // within reach.
    void Blast(const sExplosionBlast& blast);

    cEntity* GetOwner() const { return mOwner.Get<cEntity>(); }
    int32_t Age() const { return mAge; }
    uint8_t Phase() const { return mPhase; }
    uint8_t PlayerFlag() const { return mPlayerFlag; }
    uint8_t SoundRecord() const { return mSoundRecord; }
    int32_t Kind() const { return mKind; }

protected:
    // Enters phase and starts its age from 0.
    void SetPhase(uint8_t phase);
    // Once the age reached age in this phase: the next phase.
    bool Aged(int32_t age) const { return mAge >= age; }
    void DestroyLater() { Delete(false); }
    // Seen by a camera this frame (the in-view bit).
    bool InView() const;
    // The visible state bit (bit 3, cEntity::kStateCollidable).
    bool Visible() const;
    // Shakes the cameras of the players near enough.
    void ShakeCameras() const;
    // How many blims the fireball gets: fewer the farther the camera is.
    uint8_t FireballCount() const;
    void PlaySound(int32_t sound, int32_t volume, int32_t range) const;
    void StartLoopingSound(int32_t sound, int32_t volume, int32_t range);
    void StopLoopingSound();
    // The splash emitter of the water kinds.
    void Splash(const sFixedVector& at, const sFixedVector& direction, int32_t scale, uint8_t variant,
                uint8_t repeating) const;

private:
    cWeakRef mOwner;
    int32_t mAge = 0;
    uint8_t mPhase = 0;
    uint8_t mPlayerFlag;
    uint8_t mSoundRecord = kNoSoundRecord;
    int32_t mKind;
};

class cExplosionGeneric final : public cBaseExplosion {
public:
    static constexpr int32_t kTypeId = 11;

    cExplosionGeneric(cEntity* owner, const sFixedVector& position, int32_t kind, uint8_t playerFlag,
                      bool damageEnabled, int16_t scale, int32_t takedown);
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    bool CountsForTakedown() const override { return mTakedown != 0; }

    bool DamageEnabled() const { return mDamageEnabled != 0; }
    int16_t Scale() const { return mScale; }

private:
    uint8_t mDamageEnabled;
    int16_t mScale;
    int32_t mTakedown;
};

class cExplosionMolotov final : public cBaseExplosion {
public:
    static constexpr int32_t kTypeId = 12;

    cExplosionMolotov(cEntity* owner, const sFixedVector& position, uint8_t playerFlag);
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;

private:
    // Three fires thrown around the point and one at it.
    void StartFires();
};

class cExplosionFlashBang final : public cBaseExplosion {
public:
    static constexpr int32_t kTypeId = 13;

    cExplosionFlashBang(cEntity* owner, const sFixedVector& position, uint8_t playerFlag);
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;

private:
    // Every live ped within 30 units is dazed, the more the nearer.
    void Daze();
};

class cExplosionBigVehicle final : public cBaseExplosion {
public:
    static constexpr int32_t kTypeId = 14;

    cExplosionBigVehicle(cEntity* owner, const sFixedVector& position, int32_t kind, uint8_t playerFlag,
                         const sFixedVector& direction, int16_t scale, uint8_t takedown);
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    bool CountsForTakedown() const override { return mTakedown != 0; }

    int16_t Heading() const { return mHeading; }
    bool HasDirection() const { return mHasDirection != 0; }
    int16_t Scale() const { return mScale; }

private:
    int16_t mHeading;
    uint8_t mHasDirection;
    int16_t mScale;
    uint8_t mTakedown;
};

class cExplosionHotDog final : public cBaseExplosion {
public:
    static constexpr int32_t kTypeId = 15;

    cExplosionHotDog(cEntity* owner, const sFixedVector& position, uint8_t playerFlag, const sFixedVector& direction);
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;

    const sShortVector& Direction() const { return mDirection; }

private:
    sShortVector mDirection;
};

class cExplosionWaterSplashPed final : public cBaseExplosion {
public:
    static constexpr int32_t kTypeId = 16;

    cExplosionWaterSplashPed(cEntity* owner, const sFixedVector& position, int32_t kind, uint8_t playerFlag,
                             const sShortVector& direction, int16_t scale);
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;

    const sShortVector& Direction() const { return mDirection; }
    int16_t Scale() const { return mScale; }

private:
    sShortVector mDirection;
    int16_t mScale;
};

class cExplosionWaterExplosion final : public cBaseExplosion {
public:
    static constexpr int32_t kTypeId = 17;

    cExplosionWaterExplosion(cEntity* owner, const sFixedVector& position, uint8_t playerFlag);
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
};
