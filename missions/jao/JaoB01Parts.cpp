#include "missions/jao/JaoB01Parts.h"

#include <array>

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptMaths.h"

namespace jaob01 {

namespace {

constexpr int32_t kGoonPed = 8;
constexpr int32_t kPilotPed = 1;
constexpr int32_t kHoverZ = 24576;
constexpr std::array<sFixedVector, 4> kHoverPoints{{
    {-7700480, -6799360, kHoverZ},
    {-7495680, -6840320, kHoverZ},
    {-7536640, -6963200, kHoverZ},
    {-7700480, -6922240, kHoverZ},
}};
constexpr int32_t kHoverMph = 15;

constexpr sFixedVector kAttackCentre{-7618560, -6881280, 0};
constexpr sFixedVector kInnerHalf{655360, 655360, 0};

}  // namespace

// --- the goons -------------------------------------------------------------------

void cGoon::Create(const Vehicle& attacked) {
    target = attacked;
    boat.Assign(creation::CreateVehicle(record.model, 0, 1, 0));
    if (!boat.IsValid()) return;
    boat.SetPosition(record.position, 0, 0);
    if (target.IsValid()) boat.TurnToFaceEntity(target);
    boat.SetHealth(record.health);
    boat.SetDamagePercent(record.damagePercent);
    driver.Assign(creation::CreatePedInVehicle(kGoonPed, boat, 0, 0, 0));
    if (!driver.IsValid()) return;
    AllProofsOn(driver);
    driverMarker = CreateMarkerOnEntity(driver, 4, 1);
}

void cGoon::AllProofsOn(const Entity& entity) {
    entity.SetProofs(true, true, true, true, true, true, true, true, false);
}

void cGoon::StartAttackRun() {}

void cGoon::CallGoonDead() {
    driverMarker.Clear();
    target.Reset();
    for (Ped* gunman : {&gunman1, &gunman2}) {
        if (!gunman->IsValid()) continue;
        gunman->SetHealth(1);
        gunman->SetProofs(false, false, false, true, false, true, false, false, false);
        gunman->Detach();
        gunman->Reset();
    }
    if (driver.IsValid()) driver.Delete(0);
    boat.Reset();
    deathCallback.Fire();
}

// --- the rescue helicopter -----------------------------------------------------------

void cHeliRescue::Create() {
    helicopter.Assign(creation::CreateVehicle(record.model, 0, 1, 0));
    if (!helicopter.IsValid()) return;
    helicopter.SetPosition(record.position, 0, 0);
    helicopter.SetHeading(record.heading);
    helicopter.SetProofs(true, true, true, true, true, true, true, true, false);
    pilot.Assign(creation::CreatePedInVehicle(kPilotPed, helicopter, 0, 0, 0));
}

void cHeliRescue::PickHoverPoint() {
    do {
        currentHover = RandomInt(0, static_cast<int32_t>(kHoverPoints.size()));
    } while (currentHover == previousHover);
    previousHover = currentHover;
}

void cHeliRescue::HeliMove() {
    if (!helicopter.IsValid()) return;
    helicopter.DriveToPosition(kHoverPoints[static_cast<size_t>(currentHover)], false, false, 0, 163840, 4096);
    helicopter.SetDriveSpeed(MphToSpeed(kHoverMph));
}

// --- the area monitor ----------------------------------------------------------------

void cOutsideOfArea::StartExitArea() {
    if (!innerArea.IsValid()) innerArea.SetCentreSize(kAttackCentre, kInnerHalf);
}

void cOutsideOfArea::Stop() {
    ClearCallbacks();
    for (Area* area : {&innerArea, &returnArea, &failCheckArea, &graceArea}) {
        if (area->IsValid()) area->Release();
    }
    if (boat.IsValid()) boat.Reset();
}

}  // namespace jaob01
