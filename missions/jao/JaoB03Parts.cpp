/*
 * Carries the mission's crates, cars and bulldozers from creation to release. The owner fills in
 * the data fields and calls Create, then Watch with a handle for crates and cars, and Release at
 * the end. When a crate burns or a car goes into the water, the process clears its callbacks,
 * drops the blip and the entity, and fires report last. The bulldozer registers its own water
 * callback and reports to nobody, and the camera help only enters an empty state.
 */
#include "missions/jao/JaoB03Parts.h"

#include "script/runtime/AudioCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob03 {

namespace {

constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kCrateBlipRange = 6144;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kSplashVolume = 100;
constexpr int32_t kSplashRange = 600;
// A parked car takes no pushes from the crash and contact forces.
constexpr uint32_t kParkedBlockedForces = 24;

void Blip(Marker& blip, const Entity& on) {
    blip = CreateMarkerOnEntity(on, kBlipKind, 1);
    ConfigureMarker(blip, kBlipColour, 0, kFixedOne, 0);
}

}  // namespace

// --- a crate ---------------------------------------------------------------------

void cGoods::Create() {
    crate = creation::CreateDynamicProp(kCrateProp, 0);
    // A failed creation leaves an invalid handle. AddBlip and Release test for it, and Watch still
    // leads to a report.
    if (!crate.IsValid()) return;
    crate.SetPropClass(kCrateClass);
    crate.SetPosition(position, 0, 1);
    crate.SetHeading(heading);
    crate.SetHealth(kCrateHealth);
    crate.SetCollisionMode(0);
    crate.SetTargetable(true);
}

void cGoods::AddBlip() {
    if (!crate.IsValid()) return;
    Blip(blip, crate);
    blip.SetRange(kCrateBlipRange);
}

// A crate that could not be made or is gone already counts as burnt, so
// that the site can still be finished.
void cGoods::Watch(const sCallbackHandle& handle) {
    report = handle;
    OnDeathOrDone(crate, MakeCallback(MVK_SCRIPT_FN(cGoods::CrateDead)));
}

void cGoods::CrateDead() {
    // The callbacks go first so that nothing registered earlier can reach this crate again, and
    // the report goes last because the owner may act on it at once.
    ClearCallbacks();
    if (blip.IsValid()) blip.Clear();
    crate.Reset();
    report.Fire();
}

void cGoods::Release() {
    if (blip.IsValid()) blip.Clear();
    ClearCallbacks();
    if (crate.IsValid()) crate.Reset();
}

// --- a mission car -----------------------------------------------------------------

void cMissionCar::TakeModel(const ModelRequest& source) { model.Request(source.GetIndex()); }

void cMissionCar::Create() {
    car = creation::CreateVehicle(model, 0, 1, 0);
    if (!car.IsValid()) return;
    car.SetPosition(position, 0, 0);
    car.SetHeading(heading);
    car.SetColour(colour);
    car.SetDoorsLocked(true);
    // A parked car stops here without a blip, so AddBlip has to be called for it separately. Only
    // the sixth proof is set, and Unpark clears it again.
    if (parked != 0) {
        car.BlockForces(kParkedBlockedForces);
        car.SetProofs(false, false, false, false, false, true, false, false, false);
        return;
    }
    car.SetVelocity(car.GetVelocity());
    AddBlip();
}

void cMissionCar::AddBlip() {
    if (!car.IsValid()) return;
    // Create may already have put a blip up, and Blip would overwrite its handle without clearing
    // it.
    if (blip.IsValid()) blip.Clear();
    Blip(blip, car);
}

// Death alone does not finish a car. CarDead only prints a text and leaves the callbacks alone, so
// a wreck that ends up in the water still reports through CarInWater.
void cMissionCar::Watch(const sCallbackHandle& handle) {
    report = handle;
    if (car.IsValid() && car.IsAlive()) car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionCar::CarDead)));
    OnInWaterOrDone(car, MakeCallback(MVK_SCRIPT_FN(cMissionCar::CarInWater)));
}

void cMissionCar::CarDead() { PrintObjective(kDumpCarDeadText, kObjectiveFrames, true, true); }

void cMissionCar::CarInWater() {
    ClearCallbacks();
    // Takes down the text CarDead may have put up, which could otherwise stay for the rest of its
    // 210 frames.
    ClearAllObjectives();
    PlaySoundAtPosition(kSplashSound, kSplashVolume, kSplashRange, GetScriptPlayer(0).GetPosition(), false);
    if (blip.IsValid()) blip.Clear();
    if (car.IsValid()) car.Reset();
    report.Fire();
}

void cMissionCar::Unpark() const {
    if (!car.IsValid() || parked == 0) return;
    car.AllowForces(1);
    car.SetProofs(false, false, false, false, false, false, false, false, false);
}

void cMissionCar::Release() {
    if (blip.IsValid()) blip.Clear();
    ClearCallbacks();
    if (!car.IsValid()) return;
    // Has to come before Reset, because Unpark does nothing once the handle is invalid.
    Unpark();
    car.Reset();
}

// --- a bulldozer ------------------------------------------------------------------

void cMissionBulldozer::Create() {
    bulldozer = creation::CreateVehicle(model, 0, 1, 0);
    if (!bulldozer.IsValid()) return;
    bulldozer.SetPosition(position, 0, 0);
    bulldozer.SetHeading(heading);
    bulldozer.OnInWater(MakeCallback(MVK_SCRIPT_FN(cMissionBulldozer::InWater)));
}

// The mission does not count a bulldozer in the water.
void cMissionBulldozer::InWater() {
    ClearCallbacks();
    bulldozer.Reset();
}

void cMissionBulldozer::Release() {
    ClearCallbacks();
    if (bulldozer.IsValid()) bulldozer.Reset();
}

// --- the camera help --------------------------------------------------------------

void cCamHelp::SetupDisplayCamHelp() { SetState(MVK_SCRIPT_FN(cCamHelp::DisplayCamHelp)); }

void cCamHelp::DisplayCamHelp() {}

}  // namespace jaob03
