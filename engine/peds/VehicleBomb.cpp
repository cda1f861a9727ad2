/*
 * Binds a one-use bomb weapon to a vehicle through a weak reference, and turns its use into a
 * single damage report on that vehicle.
 */
#include "engine/peds/VehicleBomb.h"

#include "engine/peds/Ped.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleListener.h"
#include "engine/world/SimpleMover.h"

static_assert(sizeof(cVehicleBomb) <= kWeaponElementSize);

cVehicleBomb::cVehicleBomb(cVehicle& vehicle) {
    mVehicle.Assign(&vehicle);
    PostBombFitted(vehicle);
}

cVehicle* cVehicleBomb::GetBombVehicle() const { return mVehicle.Get<cVehicle>(); }

void cVehicleBomb::Use(cPed& ped, cWeaponInventory& /*inventory*/, sWeaponControl& /*control*/) {
    if (cVehicle* vehicle = GetBombVehicle()) {
        sDamageInfo damage;
        damage.attacker = &ped;
        damage.amount = kBlastDamage;
        damage.direction = GetEntityVelocity(*vehicle);
        damage.damageKind = kDamageVehicleWeapon;
        damage.weaponType = sDamageInfo::kNoWeapon;
        vehicle->OnDamaged(damage);
    }
    // Cleared even when the vehicle was already gone; GetAmmo then reads 0 and another use does no
    // damage.
    mVehicle.Assign(nullptr);
}
