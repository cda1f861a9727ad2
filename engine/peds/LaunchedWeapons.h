#pragma once
// The flame thrower, the rocket launcher, the tazer, the launchers of
// thrown weapons and mines, the object thrower and the vehicle bomb: they
// carry ammunition (or none, unlimited) and run the weapon state machine;
// each use takes one cartridge. The thrown, laid and fired kinds send off
// their projectile; the flames, the wire and the detonation come with their
// own subsystem.

#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/peds/Weapons.h"

class cEntity;
class cPed;
class cVehicle;
struct sWeaponControl;

class cLaunchedWeapon : public cWeapon {
public:
    void Use(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;
    // A negative count makes the ammunition unlimited; otherwise it is added
    // and cut to the type's maximum, never below -1.
    void AddAmmo(int32_t count) override;
    int32_t GetAmmo() const override { return mAmmo; }
    void PlayFireSound(cPed& /*ped*/) override {}

protected:
    // A weapon carries no ammunition until some is added.
    explicit cLaunchedWeapon(int16_t ammo = 0) : mAmmo(ammo) {}
    // What a use that is not blank sends off: grenades, molotovs and flash
    // bangs are thrown, mines laid and rockets fired; the other kinds send
    // nothing. A full Object pool makes a shot without a projectile.
    virtual void Launch(cPed& ped, const sWeaponControl& control);

private:
    int16_t mAmmo;
};

template <int32_t Type>
class tLaunchedWeapon final : public cLaunchedWeapon {
public:
    int32_t GetWeaponType() const override { return Type; }
};

using cFlameThrower = tLaunchedWeapon<16>;
using cRocketLauncher = tLaunchedWeapon<17>;
// The tazer shoots a cartridge and keeps the ped it caught.
class cTazer final : public cLaunchedWeapon {
public:
    int32_t GetWeaponType() const override { return 19; }
    cEntity* GetCartridge() const { return mCartridge.Get<cEntity>(); }
    cPed* GetVictim() const;
    void SetVictim(cPed* victim);

protected:
    void Launch(cPed& ped, const sWeaponControl& control) override;

private:
    cWeakRef mCartridge;
    cWeakRef mVictim;
};
using cGrenadeLauncher = tLaunchedWeapon<20>;
using cMolotovLauncher = tLaunchedWeapon<21>;
using cFlashBangLauncher = tLaunchedWeapon<22>;
using cMineLauncher = tLaunchedWeapon<23>;
using cObjectThrowerWeapon = tLaunchedWeapon<24>;

// Bound to the vehicle it will blow up; it needs no ammunition.
class cVehicleBomb final : public cLaunchedWeapon {
public:
    explicit cVehicleBomb(cVehicle& vehicle);
    int32_t GetWeaponType() const override { return 25; }
    cVehicle* GetVehicle() const;

private:
    cWeakRef mVehicle;
};
