/*
 * Holds the yard's three helpers: a defended car with its driver, a destructible prop used as
 * cover, and the watch that punishes leaving the yard. The car and the watch report to their owner
 * through parentCallback, which carries no detail, so the owner has to look at the cars to learn
 * what happened. The watch wears the same cars down through handles of its own, and that damage
 * comes on top of what the gunmen do.
 */
#include "missions/ken_a/kena09yard.h"

#include <algorithm>

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena09 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

}  // namespace

// --- cAttackPoint -----------------------------------------------------------

void cAttackPoint::Create() {
    car = creation::CreateVehicle(model, 0, 1, 0);
    car.SetPosition(position, 0, 0);
    car.SetHeading(heading);
    car.SetHealth(health);
    car.SetColour(colour);
    car.SetDamagePercent(param2466);
    car.SetProofs(false, false, false, false, false, true, false, false, false);
    car.ForceOnGround(true);
    SetState(MVK_SCRIPT_FN(cAttackPoint::OnEnterState));
}

// Create has to run first, because the man is made directly in its car.
void cAttackPoint::CreateDriver() {
    driver = creation::CreatePedInVehicle(kDriverType, car, 0, 0, 0);
    driver.SetCollisionMode(0);
    driver.SetPropEffect(false, 11);
    driver.SetCashDrop(0);
    car.SetDoorsLocked(true);
    // The car stands where the gunmen come for it. Left idle at the wheel as
    // he was made, its man would in time take it for a drive: he idles at
    // the wheel, held in his seat.
    car.SetDriverIdle();
    driver.SetStaysSeated(true);
}

void cAttackPoint::ShowMarker() {
    marker = CreateMarkerOnEntity(car, 4, 1);
    ConfigureMarker(marker, 9, 0, kFixedOne, 0);
}

void cAttackPoint::OnEnterState() {
    // Entered as the resting state itself, the hook has armed this change
    // already.
    if (EnteringStateName() == nullptr) return;
    // The hook runs on each change to a named state, so the callbacks are armed anew after every
    // hit and the next one is reported too. A dead car gets no second death callback.
    if (car.IsValid() && car.IsAlive()) car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAttackPoint::SetupAttackPointDead)));
    if (car.IsValid()) car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cAttackPoint::SetupAttackPointDamaged)));
}

void cAttackPoint::SetupAttackPointDamaged() { SetState(MVK_SCRIPT_FN(cAttackPoint::AttackPointDamaged)); }
void cAttackPoint::AttackPointDamaged() { parentCallback.Fire(); }
void cAttackPoint::SetupAttackPointDead() { SetState(MVK_SCRIPT_FN(cAttackPoint::AttackPointDead)); }

void cAttackPoint::AttackPointDead() {
    if (marker.IsValid()) marker.Clear();
    // The car is gone before the owner is told, so the owner must not expect to find it still
    // standing.
    car.Delete(0);
    parentCallback.Fire();
}

// --- cRandomCover -----------------------------------------------------------

void cRandomCover::Create() {
    prop = creation::CreateDynamicProp(kPropKind, 0);
    prop.SetPosition(position, 0, 0);
    prop.SetHeading(heading);
    prop.SetPropClass(kPropClass);
    prop.SetHealth(kPropHealth);
    prop.SetProofs(false, false, false, false, false, true, false, false, false);
    prop.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRandomCover::Delete)));
}

void cRandomCover::Delete() {
    // The test lets this be called at any time, also after the prop's own death has already
    // brought it here.
    if (prop.IsValid()) prop.Delete(0);
}

// --- cOutsideOfArea ---------------------------------------------------------

void cOutsideOfArea::Stop() {
    // Callbacks go first, so that no round or area event can start the watch again while its areas
    // and cars are being let go.
    ClearCallbacks();
    if (leaveArea.IsValid()) leaveArea.Clear();
    if (returnArea.IsValid()) returnArea.Clear();
    for (Vehicle& car : cars) {
        if (car.IsValid()) car.Reset();
    }
}

void cOutsideOfArea::StartExitArea() {
    // The yard is set up once, a later round keeps it; the watch follows
    // the set-up in the same round, so the first round watches too.
    if (!leaveArea.IsValid()) leaveArea.SetCentreSize(kYardCentre, kYardHalfSizes);
    if (leaveArea.IsValid()) {
        Player().OnLeaveArea(leaveArea, MakeCallback(MVK_SCRIPT_FN(cOutsideOfArea::PlayerLeavingArea)));
    }
}

void cOutsideOfArea::PlayerLeavingArea() {
    if (!returnArea.IsValid()) returnArea.SetCentreSize(kReturnCentre, kReturnHalfSizes);
    PrintObjective(kOutOfYardObjective, kObjectiveFrames, true, true);
    SetState(MVK_SCRIPT_FN(cOutsideOfArea::PlayerLeftArea));
}

void cOutsideOfArea::PlayerLeftArea() {
    const Vehicle& car = cars[static_cast<size_t>(carIndex)];
    // One car is hit per round. RandomInt leaves out its upper bound, so the loss is 1 to 5, and a
    // car at 3 that loses 5 ends at 0, not -2.
    if (car.IsValid() && car.IsAlive()) car.SetHealth(std::max(car.GetHealth() - RandomInt(1, 6), 0));
    // Moves on even when the car was already dead, and keeps its place between trips: a player who
    // leaves again goes on with the next car, not with the first.
    carIndex = (carIndex + 1) % kDefendedCars;
    parentCallback.Fire();
    if (returnArea.IsValid()) {
        Player().OnEnterArea(returnArea, MakeCallback(MVK_SCRIPT_FN(cOutsideOfArea::PlayerReEnteredArea)));
    }
    // The return and this wait race each other. If the player comes back first, the change of
    // state ends the wait; if not, the round repeats and arms the return anew. The first hit falls
    // as soon as he leaves, without any grace time.
    WaitFrames(kRoundFrames, MakeCallback(MVK_SCRIPT_FN(cOutsideOfArea::StillOutOfArea)));
}

void cOutsideOfArea::StillOutOfArea() { SetState(MVK_SCRIPT_FN(cOutsideOfArea::PlayerLeftArea)); }

void cOutsideOfArea::PlayerReEnteredArea() {
    // Takes down the call to return before the watch for leaving is armed again.
    ClearAllObjectives();
    SetState(MVK_SCRIPT_FN(cOutsideOfArea::StartExitArea));
}

}  // namespace kena09
