#include "engine/peds/LaunchedWeapons.h"

#include <algorithm>

#include "engine/peds/Ped.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponInfo.h"
#include "engine/vehicles/Vehicle.h"

void cLaunchedWeapon::Use(cPed& ped, cWeaponInventory&, sWeaponControl& control) {
    if (GetState() != kStateReady) return;
    if (control.blank == 0) {
        if (mAmmo == 0) {
            PlayEmptySound(ped);
            SetState(kStateEmptyPause);
            return;
        }
        if (mAmmo > 0) --mAmmo;
        PlayFireSound(ped);
    }
    SetState(kStateFired);
}

void cLaunchedWeapon::AddAmmo(int32_t count) {
    if (count < 0) {
        mAmmo = kUnlimitedAmmo;
        return;
    }
    // Types without ammunition have a maximum of -1 and so stay unlimited.
    const int32_t ammo = std::min(mAmmo + count, GetWeaponInfo(GetWeaponType()).maxAmmo);
    mAmmo = static_cast<int16_t>(std::max(ammo, kUnlimitedAmmo));
}

cVehicleBomb::cVehicleBomb(cVehicle& vehicle) : cLaunchedWeapon(kUnlimitedAmmo) { mVehicle.Assign(&vehicle); }

cVehicle* cVehicleBomb::GetVehicle() const { return mVehicle.Get<cVehicle>(); }

cPed* cTazer::GetTarget() const { return mTarget.Get<cPed>(); }

void cTazer::SetTarget(cPed* target) { mTarget.Assign(target); }
