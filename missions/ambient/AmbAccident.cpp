/*
 * Stages a stopped car, its driver and a dead pedestrian ahead of it, then plays a short scene
 * through script callbacks. Launch builds the parts in order and gives up at the first test that
 * fails. Once the driver is seen, Go sends him to the body, TurnTo makes him face it, and Cleanup
 * ends the event. Go and TurnTo begin with ArmWatchers, which drops the callbacks of the step
 * before, so each adds its own afterwards.
 */
#include "missions/ambient/AmbAccident.h"

#include "missions/ambient/AmbientPlaces.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/ZoneCommands.h"

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kDriverSeat = 0;
constexpr int32_t kPedType = 1;
constexpr int32_t kSpawnKind = 1;
constexpr int32_t kVictimAhead = 5 * kUnit;
constexpr int32_t kDriverStop = 3 * kUnit;
constexpr int32_t kDriverReach = kUnit / 2;
constexpr int32_t kLookFrames = 30;
constexpr int32_t kVictimTurn = 90;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

}  // namespace

bool IsAccidentCarAllowed(int32_t model, int32_t category) {
    return model != cAmbAccident::kRejectedModel && category != cAmbAccident::kRejectedCategoryA &&
           category != cAmbAccident::kRejectedCategoryB;
}

cAmbAccident::~cAmbAccident() {
    mCar.Reset();
    mDriver.Reset();
    mVictim.Reset();
}

// What a failed launch made goes again at once.
void cAmbAccident::Abandon() {
    // Deleting comes before Cleanup, which resets the handles and would leave nothing to delete
    // through. The driver and victim may not have been made yet when this runs.
    mVictim.Delete(0);
    mDriver.Delete(0);
    mCar.Delete(0);
    Cleanup();
}

void cAmbAccident::Launch() {
    const ScriptPlayer& player = Player();
    // Up to the spawn of the car nothing exists in the world, so these early exits need Cleanup
    // alone, not Abandon.
    if (!PopulationZoneNotClassOne(GetPopulationZoneIndex(kPlayer))) {
        Cleanup();
        return;
    }
    sFixedVector spawn{};
    int32_t heading = 0;
    if (!FindVehicleSpawnPoint(player.GetPosition(), 0, spawn, heading, kPlayer, 0) ||
        !ambient::IsRoadSectorResident(spawn)) {
        Cleanup();
        return;
    }
    mCar.Assign(creation::SpawnVehicleForPlayer(kSpawnKind, kPlayer, Vehicle()));
    mCar.SetPosition(spawn);
    // The model and category can only be read from the car once it is spawned, so an unsuitable
    // one is taken away again here.
    if (!mCar.IsValid() || !IsAccidentCarAllowed(mCar.GetModelIndex(), mCar.GetCategory())) {
        Abandon();
        return;
    }
    mCar.SetHeading(heading);
    mCar.BringToStop(true);
    mCar.SetMoverBit0Inverse(1);
    // The point is measured from the car's own position and heading, so both have to be set before
    // it is taken.
    const sFixedVector ahead = mCar.GetOffsetPosition({0, kVictimAhead, 0});
    if (!ambient::IsRoadSectorResident(ahead)) {
        Abandon();
        return;
    }
    mDriver.Assign(creation::CreatePedInVehicle(kPedType, mCar, kDriverSeat, kPlayer, 0));
    if (!mDriver.IsValid()) {
        Abandon();
        return;
    }
    mDriver.SetAltAnimations(true);
    mDriver.SetMoverBit0Inverse(1);
    mVictim.Assign(creation::CreatePed(kPedType, 0, kPlayer));
    if (!mVictim.IsValid()) {
        Abandon();
        return;
    }
    mVictim.SetPosition(ahead);
    // The body lies across the car's direction: a car heading of 120 gives the victim 30.
    mVictim.SetHeading(mCar.GetHeading() - kVictimTurn);
    mVictim.SetHealth(0);
    mVictim.SetMoverBit0Inverse(1);
    ArmWatchers();
    // This has to follow ArmWatchers, which would clear it.
    mDriver.OnVisible(MakeCallback(MVK_SCRIPT_FN(cAmbAccident::Go)));
    mActive = 1;
}

// Rearms the endings shared by the whole scene: the player gets too far from the car, dies or is
// busted.
void cAmbAccident::ArmWatchers() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    const sCallbackHandle cleanup = MakeCallback(MVK_SCRIPT_FN(cAmbAccident::Cleanup));
    player.OnFarFromEntity(mCar, kAwayDistance, cleanup);
    player.OnDeath(cleanup);
    player.OnBusted(cleanup);
}

void cAmbAccident::Go() {
    ArmWatchers();
    // The offset follows the victim's heading, a quarter turn from the car's, so the driver stops
    // three units to the side of the car's line and not between car and body.
    const sFixedVector target = mVictim.GetOffsetPosition({0, kDriverStop, 0});
    mDriver.GoToOnFoot(target, 0);
    mDriver.OnNearPoint(target, kDriverReach, MakeCallback(MVK_SCRIPT_FN(cAmbAccident::TurnTo)));
}

void cAmbAccident::TurnTo() {
    ArmWatchers();
    if (mDriver.IsAlive()) mDriver.TurnToFaceEntity(mVictim);
    // The wait is set even if the driver has died, so the event still ends after 30 frames.
    WaitFrames(kLookFrames, MakeCallback(MVK_SCRIPT_FN(cAmbAccident::Cleanup)));
}

void cAmbAccident::Cleanup() {
    ClearCallbacks();
    mCar.Reset();
    // The driver is set idle while the handle still reaches him. The handles are then reset, not
    // deleted, which leaves car, driver and body in the world.
    if (mDriver.IsAlive()) mDriver.SetIdle(0, true);
    mDriver.Reset();
    mVictim.Reset();
    mActive = 0;
}
