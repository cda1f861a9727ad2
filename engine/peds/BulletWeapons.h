#pragma once
// The guns that shoot instant bullets along a line: the family base with
// its ammunition and clip, the bullet shot with its spread and entity scan,
// and the twelve guns built on it.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/peds/Weapons.h"

class cEntity;
class cPed;

class cBulletBasedWeapon : public cWeapon {
public:
    void Use(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;
    void FillClip() override;
    void BeginReload() override;
    void MakeReady() override;
    // A negative count makes the ammunition unlimited; otherwise it is added
    // and cut to the type's maximum.
    void AddAmmo(int32_t count) override;
    int32_t GetAmmo() const override { return mAmmo; }
    int32_t GetClipCount() const override { return mClip; }
    void GetMuzzlePosition(sFixedVector& origin, const sFixedVector& direction) override;
    void GetVehicleMuzzlePosition(sFixedVector& origin, int32_t side, uint16_t heading, const sFixedVector& direction,
                                  cVehicle& vehicle) override;
    // The gun's own shot and reload sounds, by its type.
    void PlayFireSound(cPed& ped) override;
    void PlayReloadSound(cPed& ped) override;

    // One shot, after its cartridge was taken.
    virtual void Fire(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) = 0;
    // For the player: the unit direction to its current target when that is
    // far enough away; otherwise the direction is left alone.
    virtual void GetAimDirection(cPed& ped, sFixedVector& direction);

    // Takes up to count cartridges; answers how many the shot may use.
    int32_t ConsumeCartridges(int32_t count);

protected:
    // A weapon carries no ammunition until some is added.
    cBulletBasedWeapon() = default;
    int32_t MaxAmmo() const;
    int32_t ClipSize() const;
    // The use: consumeOne takes the cartridge with ConsumeCartridges (1)
    // in place of the clip rule.
    void UseWith(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control, bool consumeOne);

private:
    int16_t mAmmo = 0;
    uint8_t mClip = 0;
};

// A single-bullet gun: the pistols, the submachine guns, the rifles and
// the minigun. Its traits (origin, tracer, flash, explosion) come from its
// type's row.
class cSingleShotWeapon : public cBulletBasedWeapon {
public:
    void Fire(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;
};

// Three pellets: the facing and the facing turned 5 degrees either way.
class cShotgunWeapon : public cBulletBasedWeapon {
public:
    void Fire(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;
};

// A gun of one type that shoots as its family does.
template <class Family, int32_t Type>
class tGun final : public Family {
public:
    int32_t GetWeaponType() const override { return Type; }
};

using cPistol = tGun<cSingleShotWeapon, 5>;
using cDesertEagle = tGun<cSingleShotWeapon, 7>;
using cUzi = tGun<cSingleShotWeapon, 8>;
using cMp5 = tGun<cSingleShotWeapon, 9>;
using cAK47 = tGun<cSingleShotWeapon, 13>;
using cColt = tGun<cSingleShotWeapon, 14>;
using cShotgun = tGun<cShotgunWeapon, 10>;
using cSawnOffShotgun = tGun<cShotgunWeapon, 11>;
using cDoubleBarreledShotgun = tGun<cShotgunWeapon, 12>;

// Fires from the right hand after an odd number of shots, from the left
// after an even one.
class cDualPistol final : public cSingleShotWeapon {
public:
    int32_t GetWeaponType() const override { return 6; }
    void Fire(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;
    void GetMuzzlePosition(sFixedVector& origin, const sFixedVector& direction) override;
    uint8_t ShotCount() const { return mShots; }

private:
    uint8_t mShots = 0;
};

// Fires nothing until its spin is up; the spin runs down between uses.
class cMinigun final : public cSingleShotWeapon {
public:
    static constexpr int8_t kSpinFiring = 9;

    int32_t GetWeaponType() const override { return 15; }
    void Use(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;
    void Update(cPed& ped) override;
    void PlayReloadSound(cPed& ped) override;
    int8_t Spin() const { return mSpin; }

private:
    int8_t mSpin = 0;
};

// Hits what lies under the aim point of the player's camera; nothing for
// other peds.
class cSniperRifle final : public cBulletBasedWeapon {
public:
    int32_t GetWeaponType() const override { return 18; }
    void Fire(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;
};

// ===== The bullet shot =====

// Tracer kinds 0-2 (other values draw none); flash kinds 0-4 (-1 none);
// explosion kinds 0-12 (kNoExplosion none).
inline constexpr int32_t kNoTracer = -1;
inline constexpr int32_t kNoFlash = -1;
inline constexpr int32_t kNoExplosion = 13;

struct sBulletShot {
    sFixedVector origin{};
    // Need not be normalised.
    sFixedVector direction{};
    int32_t range = 0;  // 4.12
    int32_t tracerKind = kNoTracer;
    int32_t flashKind = kNoFlash;
    int32_t damage = 0;
    // The ped the shooter aims at; may be null.
    cPed* target = nullptr;
    // The inventory, the weapon and the control may be absent (vehicle guns).
    cWeaponInventory* inventory = nullptr;
    int32_t movementState = 0;
    cWeapon* weapon = nullptr;
    cEntity* shooter = nullptr;
    sWeaponControl* control = nullptr;
    int32_t explosionKind = kNoExplosion;
    int32_t extraHeight = 0;
};

void FireBullet(const sBulletShot& shot);

// What the entity scan of one shot found: the nearest entity the segment
// from origin along vector hits, or null.
struct sBulletScan {
    sFixedVector origin{};
    // The shot's unit direction (4.12) and its length.
    sFixedVector direction{};
    int32_t range = 0;
    cEntity* shooter = nullptr;
    cEntity* ignore = nullptr;
};
cEntity* ScanBulletVictim(const sBulletScan& scan, int64_t* distanceSquared = nullptr);
