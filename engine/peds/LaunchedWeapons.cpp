#include "engine/peds/LaunchedWeapons.h"

#include <algorithm>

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
    const int32_t maximum = GetWeaponInfo(GetWeaponType()).maxAmmo;
    if (count < 0 || maximum < 0 || mAmmo < 0) {
        mAmmo = kUnlimitedAmmo;
        return;
    }
    mAmmo = static_cast<int16_t>(std::min(mAmmo + count, maximum));
}

cVehicleBomb::cVehicleBomb(cVehicle& vehicle) { mVehicle.Assign(&vehicle); }

cVehicle* cVehicleBomb::GetVehicle() const { return mVehicle.Get<cVehicle>(); }
