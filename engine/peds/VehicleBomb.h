#pragma once
// The vehicle bomb: a detonator bound to the vehicle that was rigged. It
// needs no ammunition while its vehicle is there, and one use spends it.

#include <cstdint>

#include "engine/foundation/WeakRef.h"
#include "engine/peds/Weapons.h"

class cPed;
class cVehicle;

class cVehicleBomb final : public cWeapon {
public:
    static constexpr int32_t kType = 25;
    static constexpr int32_t kBlastDamage = 255;

    // The vehicle's listener tells its subscribers the bomb was fitted.
    explicit cVehicleBomb(cVehicle& vehicle);

    int32_t GetWeaponType() const override { return kType; }
    // Detonates: the vehicle, when still there, takes the blast; the bomb
    // is spent either way.
    void Use(cPed& ped, cWeaponInventory& inventory, sWeaponControl& control) override;
    void Update(cPed& /*ped*/) override {}
    // 1 while the vehicle is bound, so a spent bomb gives way to another
    // weapon.
    int32_t GetAmmo() const override { return GetBombVehicle() != nullptr ? 1 : 0; }
    void PlayFireSound(cPed& /*ped*/) override {}

    // Null once spent or when the vehicle is gone.
    cVehicle* GetBombVehicle() const;

private:
    cWeakRef mVehicle;
};
