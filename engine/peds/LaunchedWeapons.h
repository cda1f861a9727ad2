#pragma once
// The launchers: the three throwing weapons (grenade, molotov, flash bang),
// the mine launcher, the rocket launcher and the object thrower. They are
// bullet-family weapons without a clip, so every shot passes through the
// reload; what a shot sends off is a projectile from the Object pool, or
// for the object thrower a word to the scripts. A full Object pool makes a
// shot without a projectile: the weapon cycles and spends its cartridge.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/BulletWeapons.h"

class cBaseProjectile;
class cPed;
class cPlayer;
class cProximityMine;
struct sWeaponControl;

// How hard the ped throws: the inventory's throw strength, 32 a point for
// the player and 34.72 (142208 / 4096) for anyone else.
int32_t GetThrowStrength(const cPed& ped);

// For the PDA's deferred throw: the player's second-slot weapon, when it
// holds one, goes off along the 16-bit angle (0 = +y). The parameter is how
// hard a thrown weapon leaves the hand: the inventory's throw strength for
// this one use, the scripts' own value put back after. On foot the player
// turns to the angle first, since throws leave along the facing. False
// when there is nothing to aim.
bool AimExtraWeapon(cPlayer& player, int32_t angle, int32_t parameter);

// Where a rocket or a tazer cartridge flies: the ped's facing, or for the
// player the unit vector to its cone's current target when that is more
// than 204 away (the x and y distances summed). With levelNearHeight, a
// target no more than 6143 (about 1.5 units) above or below is aimed at
// level.
sFixedVector GetLaunchDirection(cPed& ped, bool levelNearHeight);

// The icon the HUD shows for the object thrower; scripts may change it and
// the game's shutdown puts the default back.
inline constexpr int32_t kDefaultObjectThrowerIcon = 47;
int32_t GetObjectThrowerIcon();
void SetObjectThrowerIcon(int32_t icon);
void ResetObjectThrowerIcon();

// Throws from 2.0 above the ped's outer entity (its vehicle when seated),
// forward along the facing by the throw strength and up by twice it.
class cThrownWeapon : public cBulletBasedWeapon {
public:
    void Fire(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;

protected:
    // The projectile of the kind; null when the Object pool is full.
    virtual cBaseProjectile* Throw(cPed& ped, const sFixedVector& start, const sFixedVector& launch,
                                   const sWeaponControl& control) = 0;
    // The thrown thing keeps the motion of the vehicle it leaves.
    virtual bool KeepsVehicleMotion() const { return false; }
};

class cGrenadeLauncher final : public cThrownWeapon {
public:
    int32_t GetWeaponType() const override { return 20; }
    void PlayFireSound(cPed& ped) override;

protected:
    cBaseProjectile* Throw(cPed& ped, const sFixedVector& start, const sFixedVector& launch,
                           const sWeaponControl& control) override;
};

class cMolotovLauncher final : public cThrownWeapon {
public:
    int32_t GetWeaponType() const override { return 21; }
    void PlayFireSound(cPed& ped) override;

protected:
    cBaseProjectile* Throw(cPed& ped, const sFixedVector& start, const sFixedVector& launch,
                           const sWeaponControl& control) override;
    bool KeepsVehicleMotion() const override { return true; }
};

class cFlashBangLauncher final : public cThrownWeapon {
public:
    int32_t GetWeaponType() const override { return 22; }
    void PlayFireSound(cPed& ped) override;

protected:
    cBaseProjectile* Throw(cPed& ped, const sFixedVector& start, const sFixedVector& launch,
                           const sWeaponControl& control) override;
};

// Lays a proximity mine at the ped's feet and waits, in its reload, until
// that mine's countdown has started before the next can be laid.
class cMineLauncher final : public cBulletBasedWeapon {
public:
    int32_t GetWeaponType() const override { return 23; }
    void Fire(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;
    void FillClip() override;
    void PlayFireSound(cPed& ped) override;
    cProximityMine* GetLastMine() const;

private:
    cWeakRef mLastMine;
};

// Fires a rocket from 1.5 units ahead of the hand; a muzzle inside a wall
// makes the rocket meet the wall at once.
class cRocketLauncher final : public cBulletBasedWeapon {
public:
    int32_t GetWeaponType() const override { return 17; }
    void Fire(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;
    void PlayFireSound(cPed& ped) override;
    void PlayReloadSound(cPed& ped) override;
};

// The scripts do the throwing: a shot only tells every script process the
// thrower's facing and throw strength.
class cObjectThrowerWeapon final : public cBulletBasedWeapon {
public:
    int32_t GetWeaponType() const override { return 24; }
    void Fire(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;
    void PlayFireSound(cPed& /*ped*/) override {}
};
