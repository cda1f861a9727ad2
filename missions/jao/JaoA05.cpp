/*
 * Runs the tanker mission as a chain of states: a method sets watches on the player or the tanker,
 * and the one that fires picks the next step, mostly through SetState. Launch requests two models,
 * and the chain begins at InitAfterLoad once they are loaded. OnEnterState renews the death and
 * arrest watches, so code that clears the callbacks without changing state calls it by hand. One
 * marker handle serves the approach point, the tanker and the destination in turn, and the oil
 * stage reads the destination from it. The delivered and detonated flags decide what the tanker's
 * death means. Cleanup runs before the result is reported, and HasReported guards against
 * reporting a second one.
 */
#include "missions/jao/JaoA05.h"

#include "engine/renderer/TextTable.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TimeOfDay.h"

namespace jaoa05 {

namespace {

constexpr const char* kTextTable = "JAO_A05";

constexpr uint16_t kDriveText = 1329;
constexpr uint16_t kOilText = 1331;
constexpr uint16_t kOilFollowText = 1332;
constexpr uint16_t kBackInText = 1334;
constexpr uint16_t kNearText = 1337;
constexpr uint16_t kGetClearText = 1338;
constexpr uint16_t kGetNearText = 1339;
constexpr uint16_t kStealText = 1340;
constexpr uint16_t kTankerCentredText = 1341;
constexpr uint16_t kDriveHintText = 1342;
constexpr uint16_t kToTankerGpsText = 1343;
constexpr uint16_t kApproachGpsText = 1344;
constexpr uint16_t kDestinationGpsText = 1345;

constexpr int32_t kCentredFrames = 210;
constexpr int32_t kObjectiveFrames = 240;
constexpr int32_t kShortObjectiveFrames = 210;
constexpr int32_t kPassFrames = 60;
constexpr int32_t kFailFrames = 30;

constexpr int32_t kTankerHeading = 98;
constexpr int32_t kTankerControlBits = 2;
constexpr int32_t kParkedCarHeading = 270;
constexpr int32_t kCleverCarHeading = 180;
constexpr int32_t kFollowMarkerKind = 4;
constexpr int32_t kPointMarkerKind = 1;
constexpr int32_t kPlaceMarkerType = 7;
constexpr int32_t kVehicleMarkerType = 9;
constexpr int32_t kPlaceGpsColour = 7;
constexpr int32_t kVehicleGpsColour = 9;
constexpr uint8_t kTankerPercent = 200;
// Distances are fixed point with 4096 to the unit, so this is 204800 / 4096 = 50 units.
constexpr int32_t kNearDestination = 204800;
constexpr int32_t kTolerance = 4096;

constexpr sFixedVector kHotwireAreaCentre{-4720066, 3774198, 0};
constexpr sFixedVector kHotwireAreaHalf{52429, 241889, 0};
// The second cop is the one met first: he is set off 5 units from the parking place, the first cop
// at 10.
constexpr sFixedVector kSecondCopStart{-4807106, 3740835, 0};
constexpr sFixedVector kSecondCopRunTo{-4836270, 3779010, 0};
constexpr sFixedVector kFirstCopStart{-4789903, 3734691, 0};
constexpr sFixedVector kFirstCopRunTo{-4747960, 3762544, 0};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void ShowObjective(uint16_t text, int32_t frames) { PrintObjective(text, frames, true, true); }

// A marker on a place or a vehicle as the flow shows them: no variant, full
// size, shown in the world and on the radar.
void StyleMarker(Marker& marker, int32_t type) { ConfigureMarker(marker, type, 0, kFixedOne, 0); }

}  // namespace

// Both handles must be valid before they are compared, so the answer is false while he is on foot
// and before the tanker has been created.
bool cJAO_A05::IsPlayerInTanker() const {
    const Vehicle vehicle = Player().GetVehicle();
    return vehicle.IsValid() && tanker.IsValid() && vehicle.Equals(tanker);
}

// --- start and the hook ---------------------------------------------------------------

void cJAO_A05::Launch() {
    tankerModel.Request(kTankerModel);
    carModel.Request(kCarModel);
    LoadMissionText(kTextTable);
    SetMolotovStationsEnabled(false);
    NameEndPaths(MVK_SCRIPT_FN(cJAO_A05::Failed), MVK_SCRIPT_FN(cJAO_A05::FailedTankerDestroyed));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cJAO_A05::InitAfterLoad)));
}

// Sets the watches that must hold through the whole flow. Once a result has been reported it sets
// none, so a death after the end cannot start another failure.
void cJAO_A05::OnEnterState() {
    if (MissionFrame().HasReported()) return;
    if (Player().IsValid()) {
        Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_A05::PlayerDead)));
        Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cJAO_A05::PlayerBusted)));
    }
    // Before IntroEnd there is no tanker and after its death it is not alive. In both cases only
    // the player is watched, and a wreck cannot bring TankerDestroyed round again.
    if (tanker.IsValid() && tanker.IsAlive()) {
        tanker.OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_A05::TankerDestroyed)));
    }
}

// --- the intro and the tanker ----------------------------------------------------------

void cJAO_A05::InitAfterLoad() {
    driveHintShown = 0;
    nearHintShown = 0;
    delivered = 0;
    SetState(MVK_SCRIPT_FN(cJAO_A05::StartCutScene));
}

void cJAO_A05::StartCutScene() {
    intro.done = MakeCallback(MVK_SCRIPT_FN(cJAO_A05::IntroEnd));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

// Builds the scene the player walks into. Each vehicle is placed only if its creation succeeded.
void cJAO_A05::IntroEnd() {
    // Weather type 0, taken on over time.
    SetClockSpeed(0, false);
    tanker.Assign(creation::CreateVehicle(tankerModel, 0, -1, 0));
    if (tanker.IsValid()) {
        tanker.SetPosition(kParkingPlace);
        tanker.SetHeading(kTankerHeading);
        tanker.SetMoverBit0Inverse(1);
        tanker.SetControlBits(kTankerControlBits);
    }
    if (gScriptMain.HasGateManager()) gScriptMain.GateManager().SetGateModeAt(kGatePoint, cGate::kHeldOpen);
    tankerMarker = CreateMarkerOnEntity(tanker, kFollowMarkerKind, 1);
    parkedCar.Assign(creation::CreateVehicle(carModel, 0, -1, 0));
    if (parkedCar.IsValid()) {
        parkedCar.SetPosition(kParkedCarSpot);
        parkedCar.SetHeading(kParkedCarHeading);
        parkedCar.SetDoorsLocked(true);
        parkedCar.SetMoverBit0Inverse(1);
    }
    LoadMissionText(kTextTable);
    SetState(MVK_SCRIPT_FN(cJAO_A05::EndCutScene));
}

// The marker made on the tanker is moved to the approach point, so the first route leads beside
// the truck. TankerOnScreen puts it back on the tanker once the truck comes into view.
void cJAO_A05::EndCutScene() {
    tankerMarker.SetPosition(kApproachPoint);
    SetGpsRouteToLocation(kApproachPoint, false, kApproachGpsText, kPlaceGpsColour, tankerMarker);
    StyleMarker(tankerMarker, kPlaceMarkerType);
    tankerMarker.SetDisplayFlag(0);
    SetState(MVK_SCRIPT_FN(cJAO_A05::GetNear));
}

void cJAO_A05::GetNear() {
    PrintCentredText(kTankerCentredText, 0, kCentredFrames, 0);
    ShowObjective(kGetNearText, kObjectiveFrames);
    if (tanker.IsValid()) tanker.OnVisible(MakeCallback(MVK_SCRIPT_FN(cJAO_A05::TankerOnScreen)));
}

// Reached when the tanker is first seen, and again from HotwireDone and FailedHotwire when he is
// out of the truck. It therefore sets marker, route and objective afresh each time before going
// back to Start.
void cJAO_A05::TankerOnScreen() {
    tankerMarker.FollowEntity(tanker.GetEntity());
    ClearGpsRoute(true);
    StyleMarker(tankerMarker, kVehicleMarkerType);
    SetGpsRouteToLocation(kParkingPlace, true, kToTankerGpsText, kVehicleGpsColour, tankerMarker);
    ShowObjective(kStealText, kObjectiveFrames);
    SetState(MVK_SCRIPT_FN(cJAO_A05::Start));
}

void cJAO_A05::Start() { Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A05::InVehicle))); }

// The watch fires for whatever vehicle he enters. Any but the tanker leads back to Start, which
// sets the watch again.
void cJAO_A05::InVehicle() {
    if (!IsPlayerInTanker()) {
        SetState(MVK_SCRIPT_FN(cJAO_A05::Start));
        return;
    }
    hotwireArea.SetCentreSize(kHotwireAreaCentre, kHotwireAreaHalf);
    // The nodes stay off in this area until StartDrop or Cleanup turns them on again.
    hotwireArea.SetNodesOff(true);
    RemoveGpsRouteTarget(kParkingPlace);
    ClearAllObjectives();
    SetState(MVK_SCRIPT_FN(cJAO_A05::DoHotwire));
}

// The hot-wiring is played once. With hotwired already set, a later entry goes straight on to
// HotwireDone.
void cJAO_A05::DoHotwire() {
    if (hotwired != 0) {
        HotwireDone();
        return;
    }
    Player().OnHotwireSucceeded(MakeCallback(MVK_SCRIPT_FN(cJAO_A05::HotwireDone)));
    const sCallbackHandle failed = MakeCallback(MVK_SCRIPT_FN(cJAO_A05::FailedHotwire));
    Player().OnHotwireFailed(failed);
    // Getting out during the hot-wiring counts as failing it, so both events share one callback.
    Player().OnExitVehicle(failed);
}

void cJAO_A05::HotwireDone() {
    hotwired = 1;
    // He may have left the vehicle by the time this runs. In that case he is sent back to the
    // tanker instead of on to the drive.
    if (Player().GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cJAO_A05::InTanker));
        return;
    }
    TankerOnScreen();
}

// A failure also sets hotwired, so he need not repeat it. On his return the path is Start,
// InVehicle, DoHotwire, HotwireDone and then InTanker.
void cJAO_A05::FailedHotwire() {
    hotwired = 1;
    TankerOnScreen();
}

void cJAO_A05::InTanker() {
    SetPlayerByteE(0, kTankerPercent);
    tankerMarker.SetDisplayFlag(0);
    // The parked car was held only up to here. Resetting the handle leaves it to the world.
    if (parkedCar.IsValid()) parkedCar.Reset();
    SetState(MVK_SCRIPT_FN(cJAO_A05::DriveAway));
}

// --- the drive ---------------------------------------------------------------------------

void cJAO_A05::DriveAway() {
    tankerMarker.Clear();
    tankerMarker = CreateMarkerAtPosition(kDestination, kPointMarkerKind, 1);
    StyleMarker(tankerMarker, kPlaceMarkerType);
    // This radius, 20480 / 4096 = 5 units, is also the delivery area, because StartOil hands the
    // marker itself to OnEnterArea.
    tankerMarker.SetRadius(kDestinationRadius);
    SetGpsRouteToLocation(kDestination, false, kDestinationGpsText, kPlaceGpsColour, tankerMarker);
    if (driveHintShown == 0) {
        driveHintShown = 1;
        PrintCentredText(kDriveHintText, 0, kCentredFrames, 0);
    }
    ShowObjective(kDriveText, kObjectiveFrames);
    if (tanker.IsValid()) {
        // The watches are not listed in the order they are met. From the parking place the second
        // cop comes at 5 units, the first at 10, the car at 12 and the oil stage at 40. After a
        // return to the tanker they are set again, so the three attack handlers check what already
        // exists.
        tanker.OnFarFromPoint(kParkingPlace, kDropDistance, MakeCallback(MVK_SCRIPT_FN(cJAO_A05::StartDrop)));
        tanker.OnFarFromPoint(kParkingPlace, kSecondCopDistance, MakeCallback(MVK_SCRIPT_FN(cJAO_A05::StartAttack2)));
        tanker.OnFarFromPoint(kParkingPlace, kFirstCopDistance, MakeCallback(MVK_SCRIPT_FN(cJAO_A05::StartAttack1)));
        tanker.OnFarFromPoint(kParkingPlace, kCleverCarDistance, MakeCallback(MVK_SCRIPT_FN(cJAO_A05::StartAttack3)));
    }
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A05::GotOutOfTanker)));
}

// Gives at least one star and never lowers the level: 0 becomes 1, 1 is set to 1 again, and 3
// stays 3.
void cJAO_A05::RaiseWanted() const {
    if (Player().GetWantedLevel() <= 1) Player().SetWantedLevel(1, false, true, true);
}

void cJAO_A05::StartAttack2() {
    RaiseWanted();
    if (!secondCop.cop.IsValid()) secondCop.Start(kSecondCopStart, kSecondCopRunTo);
}

void cJAO_A05::StartAttack1() {
    RaiseWanted();
    if (!firstCop.cop.IsValid()) firstCop.Start(kFirstCopStart, kFirstCopRunTo);
}

// The car does not appear at once. The fields are filled in first, then WaitUntilClose holds it
// back until the player nears the spawn point. While a car exists the call only raises the wanted
// level, so the running one keeps its settings.
void cJAO_A05::StartAttack3() {
    RaiseWanted();
    if (cleverVehicle.car.IsValid()) return;
    cleverVehicle.spawn = kCleverCarSpawn;
    cleverVehicle.heading = kCleverCarHeading;
    // Its own reference on the model the flow holds.
    cleverVehicle.model.Request(carModel.GetIndex());
    cleverVehicle.useModel = 1;
    cleverVehicle.destination = kCleverCarDestination;
    cleverVehicle.withDriver = 1;
    cleverVehicle.SetState(MVK_SCRIPT_FN(cCleverVehicle::WaitUntilClose));
}

void cJAO_A05::GotOutOfTanker() { SetState(MVK_SCRIPT_FN(cJAO_A05::WaitToGetBackInTanker)); }

// The marker goes from the destination back to the tanker while he is out. DriveAway turns it
// round again when he returns, and another vehicle brings him back to this state.
void cJAO_A05::WaitToGetBackInTanker() {
    tankerMarker.Clear();
    tankerMarker = CreateMarkerOnEntity(tanker, kFollowMarkerKind, 1);
    StyleMarker(tankerMarker, kVehicleMarkerType);
    ClearGpsRoute(true);
    ShowObjective(kBackInText, kShortObjectiveFrames);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A05::BackInVehicle)));
}

void cJAO_A05::BackInVehicle() {
    if (IsPlayerInTanker()) {
        SetState(MVK_SCRIPT_FN(cJAO_A05::DriveAway));
        return;
    }
    SetState(MVK_SCRIPT_FN(cJAO_A05::WaitToGetBackInTanker));
}

// The crash site is set up here, well before he reaches it, so its models can load on the way. The
// nodes around the hot-wiring area are no longer needed off.
void cJAO_A05::StartDrop() {
    crashScene.Setup();
    if (hotwireArea.IsValid()) hotwireArea.SetNodesOff(false);
    SetState(MVK_SCRIPT_FN(cJAO_A05::StartOil));
}

// Depends on DriveAway having left the marker on the destination: its centre gives the near point,
// 50 units out, and its area the delivery.
void cJAO_A05::StartOil() {
    ContextHelp().SetHold(true);
    PrintObjective(kOilText, kShortObjectiveFrames, true, true);
    PrintObjective(kOilFollowText, kShortObjectiveFrames, false, true);
    if (tanker.IsValid()) {
        tanker.StartOilLeak();
        tanker.OnNearPoint(tankerMarker.GetCentre(), kNearDestination,
                           MakeCallback(MVK_SCRIPT_FN(cJAO_A05::TruckNearDest)));
        tanker.OnEnterArea(tankerMarker, MakeCallback(MVK_SCRIPT_FN(cJAO_A05::TruckEnteredDest)));
    }
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cJAO_A05::BlowUpTankerEarly)));
}

// Shown once, and only while he is in the tanker. If he is out of it at that moment the flag stays
// clear.
void cJAO_A05::TruckNearDest() {
    if (!IsPlayerInTanker() || nearHintShown != 0) return;
    PrintObjective(kNearText, 0, true, true);
    nearHintShown = 1;
}

// Takes away the guidance and nothing more. The state does not change, so the tanker's destination
// watches from StartOil remain, and there is no step back to WaitToGetBackInTanker.
void cJAO_A05::BlowUpTankerEarly() {
    ClearGpsRoute(true);
    if (tankerMarker.IsValid()) tankerMarker.SetDisplayFlag(0);
}

void cJAO_A05::TruckEnteredDest() {
    ClearGpsRoute(true);
    SetState(MVK_SCRIPT_FN(cJAO_A05::DoEnding));
}

// --- the delivery and the blast -------------------------------------------------------------

void cJAO_A05::DoEnding() {
    if (tankerMarker.IsValid()) tankerMarker.Clear();
    delivered = 1;
    Area zone;
    zone.SetCentreRadius(kDestination, kClearZoneRadius);
    if (zone.ContainsEntity(Player().GetEntity(), kTolerance)) {
        PrintObjective(kGetClearText, 0, true, true);
        detonated = 0;
        // He must get 86016 / 4096 = 21 units away, one more than the zone's radius of 20.
        Player().OnFarFromPoint(kDestination, kClearDistance, MakeCallback(MVK_SCRIPT_FN(cJAO_A05::DestroyTanker)));
        return;
    }
    DestroyTanker();
}

// detonated has to be set before Explode, since TankerDestroyed reads it to tell this planned
// blast from an early one.
void cJAO_A05::DestroyTanker() {
    detonated = 1;
    if (!tanker.IsValid()) return;
    ClearGpsRoute(true);
    ClearAllObjectives();
    tanker.Explode();
}

// Sorts the tanker's death three ways. With delivered 0 the mission fails with the tanker text.
// With delivered 1 and detonated 0 he was still too near, so he dies and the mission fails. With
// both set the explosion scene plays and leads on to the pass.
void cJAO_A05::TankerDestroyed() {
    ClearCallbacks();
    ClearAllObjectives();
    if (delivered == 0) {
        SetState(MVK_SCRIPT_FN(cJAO_A05::FailedTankerDestroyed));
        return;
    }
    if (detonated == 0) {
        // It blew up while he was still told to get clear of it.
        if (Player().IsValid()) Player().SetHealth(0);
        SetState(MVK_SCRIPT_FN(cJAO_A05::Failed));
        return;
    }
    explosionCamera.done = MakeCallback(MVK_SCRIPT_FN(cJAO_A05::ExplosionCamEnd));
    explosionCamera.SetState(MVK_SCRIPT_FN(cExplosionCamera::Begin));
    // The scene is no state of the flow: the player's death or arrest in the
    // blast or during the scene still fails the mission.
    OnEnterState();
}

// --- the ends ---------------------------------------------------------------------------------

void cJAO_A05::ExplosionCamEnd() {
    ClearCallbacks();
    OnEnterState();
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A05::NowWeAreDone)));
}

// Looks at the player once more after the wait, so a pass is reported only if he is still in play.
void cJAO_A05::NowWeAreDone() {
    if (!cMissionFrame::IsPlayerInPlay()) {
        SetState(MVK_SCRIPT_FN(cJAO_A05::Failed));
        return;
    }
    if (MissionFrame().HasReported()) return;
    Cleanup();
    EndMission(true, 0, 0);
}

void cJAO_A05::PlayerDead() { SetState(MVK_SCRIPT_FN(cJAO_A05::Failed)); }

void cJAO_A05::PlayerBusted() { SetState(MVK_SCRIPT_FN(cJAO_A05::Failed)); }

// The common failing end. The HasReported check keeps a late death or arrest from cleaning up and
// reporting again after a result is in.
void cJAO_A05::Failed() {
    ClearCallbacks();
    if (MissionFrame().HasReported()) return;
    Cleanup();
    EndMission(false, 0, 0);
}

void cJAO_A05::FailedTankerDestroyed() {
    ClearCallbacks();
    // Cleanup has emptied the tanker handle, so the OnEnterState call that follows watches only
    // the player.
    Cleanup();
    // The death and arrest watch goes on through the wait.
    OnEnterState();
    WaitFrames(kFailFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_A05::NowWeFailed)));
}

// The tanker text is given only to a player still in play. If he died or was arrested during the
// wait, the failure goes out without it.
void cJAO_A05::NowWeFailed() {
    ClearCallbacks();
    if (MissionFrame().HasReported()) return;
    if (cMissionFrame::IsPlayerInPlay()) {
        EndMission(false, 3, kTankerDestroyedText);
        return;
    }
    EndMission(false, 0, 0);
}

// Can run twice, as when he dies in the wait after FailedTankerDestroyed and Failed follows. It
// can also come before some of these things were created, which is why the handles are tested
// first. Resetting a vehicle handle here lets go of it without deleting the vehicle.
void cJAO_A05::Cleanup() {
    ResetLuckyCharmState();
    if (hotwireArea.IsValid()) hotwireArea.SetNodesOff(false);
    crashScene.Cleanup();
    if (tanker.IsValid()) tanker.Reset();
    if (tankerMarker.IsValid()) tankerMarker.Clear();
    for (FootChaseCop* cop : {&firstCop, &secondCop}) cop->Cleanup();
    intro.Abandon();
    explosionCamera.Abandon();
    // Left to the world as well: the route, the held help, and the cars the
    // mission still holds.
    ClearGpsRoute(true);
    ClearAllObjectives();
    ContextHelp().SetHold(false);
    if (parkedCar.IsValid()) parkedCar.Reset();
    if (cleverVehicle.driver.IsValid()) cleverVehicle.driver.Reset();
    if (cleverVehicle.car.IsValid()) cleverVehicle.car.Reset();
}

// --- the module -------------------------------------------------------------------------------

namespace {

cScriptModule<cJAO_A05, &cJAO_A05::Launch> gModule("CJAO_A05");

}  // namespace

void RegisterJaoA05Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace jaoa05
