/*
 * Stages a street fight beside a damaged car: one man gets out of it and fights another, while a
 * third lies dead from the start. StartIncidentalEvent builds the scene once, and the two death
 * callbacks settle how it ends. CleanupIncidentalEvent releases whatever was created.
 */
#include "missions/hes/hesa03parts.h"

#include "script/runtime/EntityCreation.h"
#include "script/runtime/LocationSearches.h"

namespace hesa03 {

namespace {

constexpr int32_t kUpright = 1;

bool IsLive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

void cMissionIncidentalEvent::StartIncidentalEvent() {
    sceneArea.SetCentreRadius(kFightSpot, kSpotRadius);
    // A vehicle already on the spot: the scene does not happen at all.
    if (search::FindVehicleInLocation(sceneArea, true, true).IsValid()) {
        // The handles stay unset in this case, which is why the cleanup tests each one before
        // releasing it.
        ClearCallbacks();
        return;
    }
    car.Assign(creation::CreateVehicle(carModel, 0, 1, 0));
    car.SetPosition(kFightSpot, 0, 0);
    car.SetHeading(kCarHeading);
    car.SetDamagePercent(kCarDamagePercent);
    car.SetActive(true);

    driver.Assign(creation::CreatePedInVehicle(kDriverType, car, 0, 0, 0));
    fighter.Assign(creation::CreatePedDefault(kFighterType, 0));
    fighter.SetPosition(kFighterSpot, kUpright);
    fighter.SetHeading(0);
    bystander.Assign(creation::CreatePedDefault(kFighterType, 0));
    bystander.SetPosition(kBystanderSpot, kUpright);
    for (const Ped* ped : {&driver, &fighter, &bystander}) {
        ped->RemoveAllWeapons();
        ped->SetDropsWeapon(false);
        ped->SetCashDrop(0);
        ped->ClearEnemies();
        ped->SetDamageMultiplier(kDamagePercent);
        ped->SetActive(true);
    }
    bystander.Kill(true);
    driver.SetHealth(kDriverHealth);
    driver.ExitVehicle(true, false, 1);

    driver.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::Ped0IsDead)));
    fighter.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionIncidentalEvent::Ped1IsDead)));
    // Bare hands: none of them carries a weapon.
    driver.KillTarget(fighter, 0);
    fighter.KillTarget(driver, 0);
}

// The driver is dead. A fighter still alive walks away.
void cMissionIncidentalEvent::Ped0IsDead() {
    if (IsLive(fighter)) fighter.Wander(kWanderFlags);
}

// The driver does not outlive the fighter. His own death then runs Ped0IsDead, which finds no live
// fighter and does nothing, so the two callbacks cannot chase each other.
void cMissionIncidentalEvent::Ped1IsDead() {
    if (IsLive(driver)) driver.SetHealth(0);
}

// Without withCar the car's handle is kept, so a later call can still release it.
void cMissionIncidentalEvent::CleanupIncidentalEvent(bool withCar) {
    ClearCallbacks();
    for (Ped* ped : {&driver, &fighter, &bystander}) {
        if (ped->IsValid()) ped->Reset();
    }
    if (withCar && car.IsValid()) car.Reset();
}

}  // namespace hesa03
