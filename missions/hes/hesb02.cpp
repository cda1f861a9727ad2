/*
 * Runs the mission as a chain of states whose callbacks and timers pick the next one, from the
 * model requests through the jetty, the boat hunt, the explosion shot and the e-mail to the van
 * chase. The target boat, the van, the launcher, the meter and the scenes are processes of their
 * own: the mission hands them entity handles and callback slots and learns of events through those
 * slots. Three flags note why a run failed and are read in Failed, while boatDone and
 * reachedTargetBoat steer later states. Both endings pass through CleanUpMission, which can run
 * twice on a failure.
 */
#include "missions/hes/hesb02.h"

#include "engine/renderer/TextTable.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudOverlayCommands.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace hesb02 {

namespace {

constexpr const char* kTextTable = "HES_B02";
constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kFailKind = 3;

constexpr uint16_t kOpeningText = 1328;
constexpr uint16_t kStealText = 1329;
constexpr uint16_t kGetToJettyText = 1331;
constexpr uint16_t kStealObjective = 1332;
constexpr uint16_t kFindBoatText = 1333;
constexpr uint16_t kSinkText = 1334;
constexpr uint16_t kBackInBoatText = 1335;
constexpr uint16_t kSailText = 1337;
constexpr int32_t kRouteLabel = 1344;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kMessageFrames = 210;
constexpr int32_t kLongFrames = 240;

constexpr int32_t kPlayerPercentParam = 10;
constexpr uint8_t kFullPercent = 100;

// Entry i here belongs with entry i of kTrafficHalves, since StartMission joins the two by index.
// A new area needs a row in both tables and a higher kTrafficAreas.
constexpr std::array<sFixedVector, kTrafficAreas> kTrafficCentres{
    At(-597.42, -904.54), At(-924.91, 947.27), At(-848.45, 344.90), At(-471.54, -3.84), At(-505.13, -491.24)};
constexpr std::array<sFixedVector, kTrafficAreas> kTrafficHalves{
    At(194.15, 156.21), At(118.45, 140.63), At(181.57, 405.12), At(141.44, 173.54), At(99.81, 250.52)};
constexpr sFixedVector kGuardAreaCentre = At(-1111.40, 1040.92);
constexpr sFixedVector kGuardAreaHalf = At(15.80, 30.26);

constexpr std::array<sFixedVector, 2> kJettyCarPoints{At(-1104.14, 1047.28), At(-1118.58, 1032.83)};
constexpr std::array<int32_t, 2> kJettyCarHeadings{274, 183};
constexpr int32_t kTorpedoBoatHeading = 97;
constexpr int32_t kTorpedoBoatDamage = 25;
constexpr sFixedVector kJettyRoutePoint = At(-1149.89, 1040.10);
constexpr int32_t kMarkerRadius = Fixed(3.0);
constexpr sFixedVector kMooredBoatPoint = At(-621.64, -455.59, -10.0);
constexpr int32_t kMooredBoatHeading = 274;

// The waits from the start of the shot to the e-mail add up to 75 + 60 + 60 + 60 = 255 frames,
// with 15 more if the screen still has to fade out.
constexpr int32_t kShotStartFrames = 75;
constexpr int32_t kShotAfterBlastFrames = 60;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kBreathFrames = 60;
constexpr int32_t kWaitingFrames = 60;
constexpr int32_t kDestroyedMailFrames = 60;
constexpr int32_t kJettyObjectiveFrames = 90;
constexpr int32_t kFailWaitFrames = 30;
constexpr int32_t kFailedCleanUpFrames = 45;
constexpr int32_t kVanPollFrames = 30;
constexpr int32_t kPassFrames = 30;
// Health at or under this limit is lifted to kShotVehicleHealth before the blast, so 60 becomes
// 130 while 100 stays 100.
constexpr int32_t kLowVehicleHealth = 99;
constexpr int32_t kShotVehicleHealth = 130;
// The camera stands 10 to the side of the boat and 35 above it, and looks at a point 30 below it,
// which gives a steep downward view of 65 over 10.
constexpr sFixedVector kShotCameraOffset = At(10.0, 0.0, 35.0);
constexpr int32_t kShotLookDrop = Fixed(-30.0);

constexpr uint32_t kVanDriveFlags = 0x20000021u;
constexpr int32_t kVanDriveSpeed = 15;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Objectives of (0, 210, 0, 1, 1, 1): the queue cleared first, the text logged.
void Objective(uint16_t textId) { PrintObjective(textId, kMessageFrames, true, true); }
void Message(uint16_t textId) { PrintCentredText(textId, 0, kMessageFrames, 0); }

// The test lets states and the clean-up call this without tracking whether the marker was ever
// made.
void ClearMarker(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

bool FirstFadedOut() { return IsFadedOut(GetPlayer(kFirstPlayer), true, false); }

}  // namespace

// --- start and the hook -----------------------------------------------------------------------

void cHES_B02::StartMission() {
    LoadMissionText(kTextTable);
    torpedoBoatModel.Request(kTorpedoBoatModel);
    targetBoatModel.Request(kTargetBoatModel);
    jettyCarModel.Request(kJettyCarModel);
    vanModel.Request(kVanModel);
    parkedModel.Request(kParkedModel);
    for (size_t i = 0; i < trafficAreas.size(); ++i) trafficAreas[i].SetCentreSize(kTrafficCentres[i], kTrafficHalves[i]);
    guardArea.SetCentreSize(kGuardAreaCentre, kGuardAreaHalf);
    // A flag left at 1 from before would make Failed report a stale reason, or make
    // PlayerEnteredVehicle skip the search for the target boat.
    boatDone = reachedTargetBoat = boatReachedDocks = torpedoBoatDestroyed = vanEscaped = 0;
    Player().SetPercentParam(kPlayerPercentParam);
    NameEndPaths(MVK_SCRIPT_FN(cHES_B02::WaitFailed), MVK_SCRIPT_FN(cHES_B02::WaitFailed),
                 MVK_SCRIPT_FN(cHES_B02::STATE_FadeOutFailed));
    // SetUpStuff waits for the five requests above, because the later states create vehicles
    // straight from these model handles.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cHES_B02::SetUpStuff)));
}

// The handlers that must hold in whatever state is current are armed here, so the single states
// register just their own events. The alive tests matter because the boats do not exist yet in the
// early states.
void cHES_B02::OnEnterState() {
    if (IsUp(Player())) {
        Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_B02::PlayerDead)));
        Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cHES_B02::PlayerDead)));
    }
    if (IsUp(torpedoBoat)) torpedoBoat.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_B02::TorpedoBoatDestroyed)));
    if (IsUp(targetBoat.boat)) {
        targetBoat.docksSlot = MakeCallback(MVK_SCRIPT_FN(cHES_B02::BoatReachedDocks));
        // Once SendEmail has set boatDone this slot is no longer armed, so the wreck cannot start
        // the e-mail path over again.
        if (boatDone == 0) targetBoat.destroyedSlot = MakeCallback(MVK_SCRIPT_FN(cHES_B02::TargetBoatDestroyed));
    }
}

// --- the intro and the jetty --------------------------------------------------------------------

void cHES_B02::SetUpStuff() { SetState(MVK_SCRIPT_FN(cHES_B02::STATE_PlayIntro)); }

void cHES_B02::STATE_PlayIntro() {
    // The slot is filled before the scene starts, as the mission has no other way to hear that the
    // scene is over.
    intro.endSlot = MakeCallback(MVK_SCRIPT_FN(cHES_B02::EndIntro));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cHES_B02::EndIntro() { SetState(MVK_SCRIPT_FN(cHES_B02::STATE_CreateStuff)); }

void cHES_B02::STATE_CreateStuff() {
    for (size_t i = 0; i < jettyCars.size(); ++i) {
        jettyCars[i].Assign(creation::CreateVehicle(jettyCarModel, 0, 1, 0));
        jettyCars[i].SetPosition(kJettyCarPoints[i], 0, 0);
        jettyCars[i].SetHeading(kJettyCarHeadings[i]);
    }
    torpedoBoat.Assign(creation::CreateVehicle(torpedoBoatModel, 0, 1, 0));
    torpedoBoat.SetDamagePercent(kTorpedoBoatDamage);
    torpedoBoat.DisableDriveBy();
    torpedoBoat.SetPosition(kTorpedoBoatPoint, 0, 0);
    torpedoBoat.SetHeading(kTorpedoBoatHeading);
    // The index tells the three guards apart, running from 0 to 2, and they share one guard area.
    for (size_t i = 0; i < guards.size(); ++i) guards[i].SetUpGuard(static_cast<int32_t>(i), guardArea);
    destination = CreateMarkerAtPosition(kJettyCentre, 1, 1);
    ConfigureMarker(destination, 7, 1, kFixedOne, 0);
    destination.SetRadius(kMarkerRadius);
    Message(kOpeningText);
    Objective(kGetToJettyText);
    // The route leads to a point of its own, not to the marker's position, while the marker is
    // still handed over as the last argument.
    SetGpsRouteToLocation(kJettyRoutePoint, false, kRouteLabel, kRouteColour, destination);
    SetState(MVK_SCRIPT_FN(cHES_B02::STATE_GetToJetty));
}

void cHES_B02::STATE_GetToJetty() {
    Player().OnNearPoint(kJettyCentre, kJettyReach * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cHES_B02::ReachedJetty)));
}

// Arrival near the jetty starts the water half: the target boat is created here, so its run to the
// docks begins now and limits the time the player has to steal the torpedo boat.
void cHES_B02::ReachedJetty() {
    ClearMarker(destination);
    ClearGpsRoute(true);
    Message(kStealText);
    Objective(kStealObjective);
    SetTrafficOff(true);
    targetBoat.Create(targetBoatModel);
    // These handles can be assigned only after targetBoat.Create, for until then targetBoat.boat
    // refers to nothing. ShootTorpedo compares the player's vehicle with ownBoat and takes the
    // torpedo's height from targetBoat.
    shooter.ownBoat.Assign(torpedoBoat);
    shooter.targetBoat.Assign(targetBoat.boat);
    shooter.SetState(MVK_SCRIPT_FN(cShooter::STATE_CheckShoot));
    helpText.done = 0;
    helpText.boat.Assign(targetBoat.boat);
    helpText.SetState(MVK_SCRIPT_FN(cHelpText::STATE_CheckDistance));
    AddTorpedoBoatBlip();
    SetState(MVK_SCRIPT_FN(cHES_B02::STATE_StealTheBoat));
}

// --- the torpedo boat -------------------------------------------------------------------------------

void cHES_B02::AddTorpedoBoatBlip() {
    // A blip that already exists is kept, so repeated calls never stack a second one. A missing or
    // undrivable boat gets none, which PlayerLeftBoat relies on.
    if (!torpedoBoat.IsValid() || !torpedoBoat.IsDrivable() || torpedoBoatBlip.IsValid()) return;
    torpedoBoatBlip = CreateMarkerOnEntity(torpedoBoat, 4, 1);
    ConfigureMarker(torpedoBoatBlip, 9, 0, kFixedOne, 0);
}

void cHES_B02::AddTargetBoatBlip() {
    if (!IsUp(targetBoat.boat) || targetBoat.blip.IsValid()) return;
    targetBoat.blip = CreateMarkerOnEntity(targetBoat.boat, 4, 1);
    ConfigureMarker(targetBoat.blip, 5, 0, kFixedOne, 0);
}

void cHES_B02::STATE_StealTheBoat() {
    // This reacts to whatever vehicle the player enters; PlayerEnteredVehicle sorts out the wrong
    // ones.
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B02::PlayerEnteredVehicle)));
}

void cHES_B02::PlayerEnteredVehicle() {
    // Another vehicle, such as a jetty car, leads back into the same state, which arms the enter
    // callback again for the next try.
    if (!torpedoBoat.IsValid() || !Player().GetVehicle().Equals(torpedoBoat)) {
        SetState(MVK_SCRIPT_FN(cHES_B02::STATE_StealTheBoat));
        return;
    }
    ClearMarker(torpedoBoatBlip);
    AddTargetBoatBlip();
    // A player who left the boat after the target had been met goes straight back to sinking it.
    // Going through STATE_GetToTargetBoat would arm a meeting that has already taken place.
    if (reachedTargetBoat != 0) {
        Objective(kSinkText);
        SetState(MVK_SCRIPT_FN(cHES_B02::STATE_SinkTheBoat));
        return;
    }
    PrintObjective(kFindBoatText, kLongFrames, true, true);
    SetState(MVK_SCRIPT_FN(cHES_B02::STATE_GetToTargetBoat));
}

void cHES_B02::STATE_GetToTargetBoat() {
    // Drive-by is switched off for the hunt and comes back in STATE_SetUpCameraExplosion or in
    // CleanUpMission, whichever runs first.
    Player().SetDriveBy(false, false);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B02::PlayerLeftBoat)));
    // The target boat fires this slot when the player comes within its meeting range, and it turns
    // to circling only if the call finds a holder.
    targetBoat.reachedSlot = MakeCallback(MVK_SCRIPT_FN(cHES_B02::ReachedTargetBoat));
}

void cHES_B02::StopGuards() {
    for (cScriptCop& guard : guards) guard.Stop();
}

void cHES_B02::ReachedTargetBoat() {
    // The flag outlives this state, so that leaving and re-entering the torpedo boat resumes at
    // the sinking stage.
    reachedTargetBoat = 1;
    StopGuards();
    healthMeter.boat.Assign(targetBoat.boat);
    // The meter measures damage as this value minus the current health, so it has to be stored
    // before the meter is activated.
    healthMeter.startingHealth = targetBoat.boat.IsValid() ? targetBoat.boat.GetHealth() : 0;
    healthMeter.SetState(MVK_SCRIPT_FN(cDadaBoatHealthMeter::State_Activate));
    SetState(MVK_SCRIPT_FN(cHES_B02::STATE_SinkTheBoat));
}

void cHES_B02::STATE_SinkTheBoat() {
    // This is the only place that arms the crippled slot, so the explosion shot can follow only
    // once the player has reached the target boat.
    targetBoat.crippledSlot = MakeCallback(MVK_SCRIPT_FN(cHES_B02::SetStateCameraExplosion));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B02::PlayerLeftBoat)));
}

void cHES_B02::PlayerLeftBoat() {
    ClearMarker(targetBoat.blip);
    AddTorpedoBoatBlip();
    // No blip means the torpedo boat is gone or cannot be driven, so the player is not told to get
    // back in. If it was destroyed, its death handler takes the mission to the failure.
    if (!torpedoBoatBlip.IsValid()) return;
    Objective(kBackInBoatText);
    SetState(MVK_SCRIPT_FN(cHES_B02::STATE_StealTheBoat));
}

// --- the explosion shot -------------------------------------------------------------------------------

void cHES_B02::SetStateCameraExplosion() {
    ClearHelp();
    ClearObjective();
    SetState(MVK_SCRIPT_FN(cHES_B02::STATE_SetUpCameraExplosion));
}

void cHES_B02::STATE_SetUpCameraExplosion() {
    // The player may sit close to the blast, so the vehicle gets its proofs and any health top-up
    // before the explosion is scheduled. WaitBeforeResetStuff takes the proofs off again.
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) {
        vehicle.SetProofs(true, true, true, true, true, true, false, false, false);
        if (vehicle.GetHealth() <= kLowVehicleHealth) vehicle.SetHealth(kShotVehicleHealth);
    }
    // The matching call that undoes this lock is in SendEmail, so the lock lasts through the whole
    // shot and the waits after it.
    Player().SetControlLock(0, 1);
    Player().SetDriveBy(true, false);
    for (const Ped* gunman : {&targetBoat.gunmanA, &targetBoat.gunmanB}) {
        if (gunman->IsValid()) gunman->SetDriveBy(false, false);
    }
    ClearMarker(targetBoat.blip);
    BeginScriptCameraShot(kFirstPlayer, true, 0);
    FadeOutNow(GetPlayer(kFirstPlayer), kFadeFrames, true, false);
    healthMeter.ClearCallbacks();
    // BoatDamaged may have destroyed the bar already when the last hit took the boat below the
    // meter's range, hence the test.
    if (healthMeter.bar.IsValid()) {
        healthMeter.bar.Destroy();
        if (healthMeter.boat.IsValid()) healthMeter.boat.Reset();
    }
    // The position comes from the target boat's own record, not from its entity, so the shot can
    // be aimed without asking whether the boat handle is still valid.
    const sFixedVector& at = targetBoat.trackedPosition;
    SetStaticCamera(GetPlayer(kFirstPlayer),
                    {at.x + kShotCameraOffset.x, at.y + kShotCameraOffset.y, at.z + kShotCameraOffset.z},
                    {at.x, at.y, at.z + kShotLookDrop}, 0, 0);
    WaitFrames(kShotStartFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B02::ExplodeBoat)));
}

void cHES_B02::ExplodeBoat() {
    // Callbacks are cleared before BlowUp so that events set off by the blast find no old handler
    // here. The wait below has to come after this, or it would be dropped too.
    ClearCallbacks();
    targetBoat.BlowUp();
    WaitFrames(kShotAfterBlastFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B02::CallBreathBeforeReturn)));
}

void cHES_B02::CallBreathBeforeReturn() { SetState(MVK_SCRIPT_FN(cHES_B02::BreathBeforeReturn)); }

void cHES_B02::BreathBeforeReturn() {
    // Both branches end in the same wait; the fade is run only if the screen is not dark yet, and
    // its callback then takes the place of the direct call.
    if (FirstFadedOut()) {
        WaitBeforeWaitBeforeResetStuff();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B02::WaitBeforeWaitBeforeResetStuff)),
            true, true);
}

void cHES_B02::WaitBeforeWaitBeforeResetStuff() {
    WaitFrames(kBreathFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B02::WaitBeforeResetStuff)));
}

void cHES_B02::WaitBeforeResetStuff() {
    ClearCallbacks();
    // The camera is handed back before the fade-in, so the picture returns with the normal view
    // and not with the shot's.
    EndScriptCameraShot(kFirstPlayer, 0, 1);
    if (FirstFadedOut()) FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, {}, false, true);
    SetTrafficOff(false);
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.SetProofs(false, false, false, false, false, false, false, false, false);
    SetState(MVK_SCRIPT_FN(cHES_B02::STATE_Waiting));
}

void cHES_B02::STATE_Waiting() { WaitFrames(kWaitingFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B02::SendEmail))); }

// This covers a target boat that dies without the camera shot. It joins the normal path at
// SendEmail after a single wait of 60 frames.
void cHES_B02::TargetBoatDestroyed() {
    WaitFrames(kDestroyedMailFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B02::SendEmail)));
}

// --- the e-mail and the second jetty --------------------------------------------------------------------

void cHES_B02::SendEmail() {
    ClearCallbacks();
    SendEmailToStore(kSender, kMailSubject, kMailBody, 0, true, true);
    // Set before the state change, because OnEnterState reads it when deciding whether to arm the
    // destroyed slot.
    boatDone = 1;
    Player().SetControlLock(1, 1);
    SetState(MVK_SCRIPT_FN(cHES_B02::STATE_WaitBeforeJettyObjective));
}

void cHES_B02::STATE_WaitBeforeJettyObjective() {
    WaitFrames(kJettyObjectiveFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B02::SetStateSailToJetty)));
}

void cHES_B02::SetStateSailToJetty() { SetState(MVK_SCRIPT_FN(cHES_B02::SailToJetty)); }

void cHES_B02::SailToJetty() {
    vanJettyArea.SetCentreSize(kVanJettyCentre, kVanJettyHalf);
    // The van and its men are created while the player is still sailing, so they are in place when
    // the scene at the jetty begins.
    van.Create(vanModel, parkedModel);
    mooredBoat.Assign(creation::CreateVehicle(targetBoatModel, 0, 1, 0));
    mooredBoat.SetPosition(kMooredBoatPoint, 1, 0);
    mooredBoat.SetHeading(kMooredBoatHeading);
    ClearMarker(destination);
    destination = CreateMarkerAtPosition(kVanJettyMarker, 1, 1);
    ConfigureMarker(destination, 7, 0, kFixedOne, 0);
    destination.SetRadius(kMarkerRadius);
    SetPlayerByteF(kFirstPlayer, kFullPercent);
    SetGpsRouteToLocation(kVanJettyMarker, true, kRouteLabel, kRouteColour, destination);
    PrintObjective(kSailText, kLongFrames, false, true);
    // One handle serves two triggers, and the first to fire wins. Both are needed: the marker lies
    // 45.62 east of the area's centre, beyond the area's extent of 32.23, so a player at the
    // marker need not be inside the area.
    const sCallbackHandle reached = MakeCallback(MVK_SCRIPT_FN(cHES_B02::ReachedVanJetty));
    Player().OnEnterArea(vanJettyArea, reached);
    Player().OnEnterArea(destination, reached);
}

void cHES_B02::ReachedVanJetty() {
    // This drops the second of the two arrival triggers, which would otherwise start the scene
    // again.
    ClearCallbacks();
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.BringToStop(true);
    ClearMarker(destination);
    if (IsUp(mooredBoat)) mooredBoat.Reset();
    SetState(MVK_SCRIPT_FN(cHES_B02::STATE_Midtro));
}

void cHES_B02::STATE_Midtro() {
    // The four slots are filled before the scene begins. The scene decides the moments, and the
    // methods below move the men and the van.
    midtro.endSlot = MakeCallback(MVK_SCRIPT_FN(cHES_B02::EndMidtro));
    midtro.driverToVanSlot = MakeCallback(MVK_SCRIPT_FN(cHES_B02::DriverToVan));
    midtro.shooterToVanSlot = MakeCallback(MVK_SCRIPT_FN(cHES_B02::ShooterToVan));
    midtro.driveOffSlot = MakeCallback(MVK_SCRIPT_FN(cHES_B02::VanDriveOff));
    midtro.SetState(MVK_SCRIPT_FN(cMidtro::Begin));
}

void cHES_B02::DriverToVan() {
    // Seat 0 goes to the driver and seat 1 to the shooter in the method below. Nothing happens if
    // either the van or the man is missing.
    if (van.van.IsValid() && van.driver.IsValid()) van.driver.EnterVehicle(van.van, 0, true, true, 1, 1);
}

void cHES_B02::ShooterToVan() {
    if (van.van.IsValid() && van.shooter.IsValid()) van.shooter.EnterVehicle(van.van, 1, true, true, 1, 1);
}

void cHES_B02::VanDriveOff() {
    if (!van.van.IsValid()) return;
    van.van.DriveToPosition(kVanDropOff, false, true, kVanDriveFlags, Fixed(5.0), kFixedOne);
    van.van.SetDriveSpeed(kVanDriveSpeed);
}

// --- the van chase and the pass ------------------------------------------------------------------------

void cHES_B02::EndMidtro() {
    // The chase is started before the state changes, because StopVan begins at once to read the
    // van's escaped flag and handles.
    van.StartChase();
    SetState(MVK_SCRIPT_FN(cHES_B02::StopVan));
}

// Polls the van process every 30 frames by scheduling itself again, so an escape or a win can be
// noticed up to 30 frames late.
void cHES_B02::StopVan() {
    // Escape is tested ahead of the handles, so it counts as a failure even if the van and the men
    // are gone by the same poll.
    if (van.escaped != 0) {
        ClearCallbacks();
        vanEscaped = 1;
        Failed();
        return;
    }
    // The win is read from the handles alone: all three must be invalid. One man still holding a
    // valid handle keeps the mission going even when the van is gone.
    if (van.van.IsValid() || van.driver.IsValid() || van.shooter.IsValid()) {
        WaitFrames(kVanPollFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B02::StopVan)));
        return;
    }
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cHES_B02::CanPass));
}

void cHES_B02::CanPass() {
    // The clean-up is done before the last 30 frames of waiting, so Passed has only to end the
    // mission.
    CleanUpMission();
    SetState(MVK_SCRIPT_FN(cHES_B02::WaitBeforePassed));
}

void cHES_B02::WaitBeforePassed() { WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B02::Passed))); }

void cHES_B02::Passed() {
    ClearCallbacks();
    EndMission(true, 0, 0);
}

// --- the fails ------------------------------------------------------------------------------------------

void cHES_B02::PlayerDead() {
    // Death and arrest both arrive here. No flag is set, because Failed asks the player directly.
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cHES_B02::WaitFailed));
}

void cHES_B02::TorpedoBoatDestroyed() {
    torpedoBoatDestroyed = 1;
    SetState(MVK_SCRIPT_FN(cHES_B02::WaitFailed));
}

void cHES_B02::BoatReachedDocks() {
    boatReachedDocks = 1;
    SetState(MVK_SCRIPT_FN(cHES_B02::STATE_FadeOutFailed));
}

// The flags are read after this delay, not before it. A player who dies within the 30 frames is
// therefore reported as dead, even if the torpedo boat was lost first.
void cHES_B02::WaitFailed() { WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B02::Failed))); }

// The docks failure takes this longer way: fade out, clean up in the dark, wait 45 frames, fade
// in, then report.
void cHES_B02::STATE_FadeOutFailed() {
    if (FirstFadedOut()) {
        FailedCleanUp();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B02::FailedCleanUp)), true, true);
}

void cHES_B02::FailedCleanUp() {
    CleanUpMission();
    WaitFrames(kFailedCleanUpFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B02::FadeInFailed)));
}

void cHES_B02::FadeInFailed() {
    if (FirstFadedOut()) {
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B02::Failed)), true, true);
        return;
    }
    Failed();
}

void cHES_B02::Failed() {
    ClearCallbacks();
    CleanUpMission();
    // The order sets which reason wins when several hold. A player killed along with the torpedo
    // boat ends with no text, since this test comes before the boat's flag.
    if (Player().IsWastedOrBusted()) {
        EndMission(false, 0, 0);
    } else if (torpedoBoatDestroyed != 0) {
        EndMission(false, kFailKind, kBoatDestroyedText);
    } else if (boatReachedDocks != 0) {
        EndMission(false, kFailKind, kDocksText);
    } else if (vanEscaped != 0) {
        EndMission(false, kFailKind, kVanEscapedText);
    } else {
        EndMission(false, 0, 0);
    }
}

// --- the clean-up -----------------------------------------------------------------------------------------

void cHES_B02::SetTrafficOff(bool off) {
    for (Area& area : trafficAreas) {
        // Areas without a valid handle are passed over, so the call does no harm before
        // StartMission has set them or after the clean-up has cleared them.
        if (!area.IsValid()) continue;
        area.SetCarGensOff(off);
        area.SetNodesOff(off);
    }
}

// A fail inside the explosion shot needs nothing here: the mission frame's
// give-back ends the script camera and gives control back after the report.
void cHES_B02::CleanUpMission() {
    // Runs at any stage of the mission and twice on the docks path, through FailedCleanUp and then
    // Failed. A step added here must cope with things never created and with things already
    // removed.
    SetPlayerByteF(kFirstPlayer, kFullPercent);
    Player().SetDriveBy(true, false);
    ClearObjective();
    ClearGpsRoute(true);
    StopGuards();
    // The launcher's callbacks go before its handles are reset, so a late button press cannot
    // reach ShootTorpedo with empty handles.
    shooter.ClearCallbacks();
    shooter.ownBoat.Reset();
    shooter.targetBoat.Reset();
    helpText.ClearCallbacks();
    if (IsUp(helpText.boat)) helpText.boat.Reset();
    helpText.done = 1;
    van.CleanUp();
    targetBoat.CleanUp();
    RemoveEmail(kSender, kMailSubject, kMailBody);
    for (Vehicle& car : jettyCars) {
        if (car.IsValid()) car.Delete(0);
    }
    for (Area& area : trafficAreas) {
        if (!area.IsValid()) continue;
        area.SetCarGensOff(false);
        area.SetNodesOff(false);
        // The cast picks the Clear of the base class Location. Generators and nodes are switched
        // back on first, while the area still describes its region.
        static_cast<Location&>(area).Clear();
    }
    ClearMarker(torpedoBoatBlip);
    if (IsUp(torpedoBoat)) torpedoBoat.Reset();
    if (IsUp(mooredBoat)) mooredBoat.Reset();
}

namespace {
// Binds StartMission as the entry point; RegisterHesB02Module then ties this object to its
// descriptor.
cScriptModule<cHES_B02, &cHES_B02::StartMission> gModule("CHES_B02");
}  // namespace

void RegisterHesB02Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace hesb02
