#pragma once
// Things that weapons throw, lay or fire and that act on contact: flash
// bangs, grenades, molotov cocktails, proximity mines, rockets, tazer darts
// and torpedoes. Each flies under its own gravity, sweeps itself against
// the static world, counts a timer down to its end and, for the exploding
// kinds, makes its explosion as it is destroyed.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/world/Object.h"

class cModelInstance;
class cParticleEmitterBase;
struct sContact;

class cBaseProjectile : public cObject {
public:
    static constexpr int32_t kTypeId = 24;
    static constexpr uint8_t kProjectileList = 7;
    // Units per second squared.
    static constexpr int32_t kGravity = 294 * kFixedOne;
    static constexpr int32_t kNoModel = -1;
    static constexpr int8_t kNoRibbon = -1;
    // The models of the thrown and fired things: resource ids of the game's
    // data (the sample data's grenade, bottle and rocket). The flash bang and
    // the mine show the grenade, the torpedo the rocket.
    static constexpr int32_t kGrenadeModelId = 236;
    static constexpr int32_t kMolotovModelId = 237;
    static constexpr int32_t kRocketModelId = 238;

    // launch: a displacement per frame; the velocity is launch x (30 >>
    // update shift). owner may be null.
    cBaseProjectile(cEntity* owner, const sFixedVector& position, const sFixedVector& launch, int16_t timer,
                    int32_t modelId, uint8_t playerFlag);
    ~cBaseProjectile() override;

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void Render(const cBaseCam&) override {}
    // Keeps the model where the projectile is.
    void OnTransformChanged() override;
    // Sweeps the fraction of a frame's movement against static geometry;
    // a hit places the projectile one radius off the surface.
    void Integrate(int32_t fraction) override;
    // A deferred destruction of a live projectile makes its explosion first.
    void Delete(bool now) override;

    // A projectile pinned by a script stays with timer 0; any other is
    // destroyed (deferred, so the exploding kinds explode).
    void RemoveUnlessPinned();
    // Whether the contact counts; byDefault answers for static geometry.
    // The owner (a ped owner), its carrier and entities not drawn never do.
    virtual bool IsSolidHit(const sContact& contact, bool byDefault) const;

    cEntity* GetOwner() const { return mOwner.Get<cEntity>(); }
    cEntity* GetOwnerCarrier() const { return mOwnerCarrier.Get<cEntity>(); }
    cParticleEmitterBase* GetTrailEffect() const;
    int16_t GetTimer() const { return mTimer; }
    void SetTimer(int16_t timer) { mTimer = timer; }
    uint8_t PlayerFlag() const { return mPlayerFlag; }
    bool HasModel() const { return mInstance != nullptr; }

    // A projectile with a homing target turns its velocity towards the
    // target at every Process, keeping its speed; it flies straight on once
    // the target is gone or dead. The speed value is the share (4.12) of the
    // way from the current direction to the target's that one Process turns:
    // kFullTurn heads straight for the target, kSlowTurn is a lazy curve.
    static constexpr int32_t kFullTurn = kFixedOne;
    static constexpr int32_t kSlowTurn = 409;
    void SetHomingTarget(cEntity* target) { mHomingTarget.Assign(target); }
    cEntity* GetHomingTarget() const { return mHomingTarget.Get<cEntity>(); }
    int32_t GetSpeedValue() const { return mSpeedValue; }
    // Kept within 0..kFullTurn.
    void SetSpeedValue(int32_t value) { mSpeedValue = std::clamp(value, 0, kFullTurn); }

protected:
    // The explosion of the kind as the projectile is destroyed; nothing by
    // default.
    virtual void Explode() {}
    // Whether a deferred destruction explodes: drawn, and for the kinds
    // that ask for it also alive.
    bool MayExplode(bool needsAlive) const;

    void SetTrailEffect(cParticleEmitterBase* effect);
    void Abandon();
    // Where the fraction (4.12) of a frame's movement takes the projectile.
    sFixedVector PositionAfter(int32_t fraction) const;
    // The explosion request with the projectile's player flag.
    void MakeExplosion(int32_t kind, const sFixedVector& at, int32_t scale, cEntity* owner) const;
    // vz -= scaledPull x (30 >> shift) >> 12: scaledPull is the pull of
    // one Process at the full rate, times 4096.
    void ApplyGravity(int64_t scaledPull);
    // Reflects the velocity off the contact normal, scaled by restitution
    // (4.12), and knocks when the result is fast.
    void Bounce(const sContact& contact, int32_t restitution);
    // The projectile's trail ribbon: started at the projectile, fed with
    // the model's point, ended.
    void StartRibbon(uint16_t colour);
    void AddRibbonPoint(const sFixedVector& point);
    void EndRibbon();
    void RegisterSoundEntity();

    cWeakRef mTrailEffect;
    cWeakRef mOwner;
    cWeakRef mOwnerCarrier;
    cWeakRef mHomingTarget;
    std::unique_ptr<cModelInstance> mInstance;
    int32_t mSpeedValue = kFullTurn;
    int16_t mTimer = 0;
    uint8_t mPlayerFlag = 0;
    // Flash bang, grenade, rocket: the ribbon index; molotov: hit a
    // helicopter; tazer dart: returning.
    int8_t mClassByte = kNoRibbon;
    uint16_t mLastBeep = 0;

private:
    void LinkModel();
    void AlertNearbyPeds();
    void SteerTowardsTarget();
    void EmitTrail(cParticleEmitterBase& trail) const;
};

// The launch velocity of a thrown projectile: direction is a horizontal
// unit vector (4.12), strength 0..1.0 (4.12); the steeper of the two
// ballistic angles that carries it strength x 14.0 units.
sFixedVector ComputeLaunchVelocity(const sFixedVector& direction, int32_t strength);

class cFlashBang final : public cBaseProjectile {
public:
    static constexpr int32_t kTypeId = 26;
    static constexpr int16_t kDefaultTimer = 90;

    // timer below 0: the default.
    cFlashBang(cEntity* owner, const sFixedVector& position, const sFixedVector& launch, int16_t timer,
               uint8_t playerFlag);
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void OnContact(const sContact& contact) override;
    bool UsesSweptCollision() const override { return true; }

protected:
    void Explode() override;
};

class cGrenade final : public cBaseProjectile {
public:
    static constexpr int32_t kTypeId = 27;
    static constexpr int16_t kDefaultTimer = 90;

    cGrenade(cEntity* owner, const sFixedVector& position, const sFixedVector& launch, int16_t timer,
             uint8_t playerFlag);
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void OnContact(const sContact& contact) override;
    bool UsesSweptCollision() const override { return true; }

protected:
    void Explode() override;
};

// Set by a script command, cleared by the game's shutdown: grenades
// explode at half strength.
void SetHalfStrengthGrenades(bool on);
bool HalfStrengthGrenades();

class cMolotov final : public cBaseProjectile {
public:
    static constexpr int32_t kTypeId = 28;
    static constexpr int16_t kDefaultTimer = 90;
    // The two fires a bottle leaves on a helicopter burn this long.
    static constexpr int32_t kHelicopterFireFrames = 300;

    cMolotov(cEntity* owner, const sFixedVector& position, const sFixedVector& launch, int16_t timer,
             uint8_t playerFlag);
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void OnContact(const sContact& contact) override;
    bool UsesSweptCollision() const override { return true; }
    bool HitHelicopter() const { return mClassByte != 0; }

protected:
    void Explode() override;
};

class cProximityMine final : public cBaseProjectile {
public:
    static constexpr int32_t kTypeId = 29;
    static constexpr int16_t kDefaultTimer = 300;
    // The timer is held at the default while unarmed; armed from below
    // this.
    static constexpr int16_t kArmedTimer = 298;

    cProximityMine(cEntity* owner, const sFixedVector& position, int16_t timer, uint8_t playerFlag);
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    // The blinking light above the mine.
    void Render(const cBaseCam& camera) override;
    void OnContact(const sContact& contact) override;

    bool IsArmed() const { return mTimer < kArmedTimer; }
    // The colour of the light this frame; 0 when it is dark.
    uint32_t LightColour(uint32_t frameCounter) const;

protected:
    void Explode() override;
};

class cRocket final : public cBaseProjectile {
public:
    static constexpr int32_t kTypeId = 30;
    static constexpr int16_t kDefaultTimer = 90;

    cRocket(cEntity* owner, const sFixedVector& position, const sFixedVector& launch, int16_t timer,
            uint8_t playerFlag);
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void OnContact(const sContact& contact) override;
    bool ShouldRunHeavyUpdate() const override { return true; }
    bool UsesSweptCollision() const override { return false; }
    // Sweeps with half the radius and stops at the hit point.
    void Integrate(int32_t fraction) override;
    bool IsSolidHit(const sContact& contact, bool byDefault) const override;

protected:
    void Explode() override;
};

class cTazerCartridge final : public cBaseProjectile {
public:
    static constexpr int32_t kTypeId = 31;
    static constexpr int16_t kDefaultTimer = 300;
    // Units per second on the way back.
    static constexpr int32_t kReturnSpeed = 64 * kFixedOne;

    cTazerCartridge(cEntity* owner, const sFixedVector& position, const sFixedVector& launch);
    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void OnContact(const sContact& contact) override;
    bool IsReturning() const { return mClassByte != 0; }

private:
    // Flies back to 2.0 above the owner; removed when there, or at once
    // without an owner.
    void Return();
};

class cTorpedo final : public cBaseProjectile {
public:
    static constexpr int32_t kTypeId = 32;
    static constexpr int16_t kDefaultTimer = 90;

    cTorpedo(cEntity* owner, const sFixedVector& position, const sFixedVector& launch, uint8_t playerFlag);
    int32_t GetTypeId() const override { return kTypeId; }
    void OnContact(const sContact& contact) override;

protected:
    void Explode() override;
};
