/*
 * Runs the mission as a chain of states: find the sword, deal with two sites in either order, read
 * a mail and meet Vuze. Setup resets the run and waits for the models, and each step then
 * registers the callbacks that lead to the next. State_FindTarget and the site states form a loop
 * counted by targetsDone, which leaves for the mail at 2. Failures set failKind and go to
 * State_Failed, and both endings pass through Cleanup. A trip skip breaks into the chain, supplies
 * the sword if it is missing and rejoins at State_FindTarget.
 */
#include "missions/jao/JaoB04.h"

#include <algorithm>
#include <memory>

#include "engine/renderer/TextTable.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace jaob04 {

namespace {

constexpr const char* kTextTable = "JAO_B04";

// Also the wait before DisplayHelp, so the mail help comes up as the objective's 210 frames run
// out.
constexpr int32_t kTextFrames = 210;
constexpr int32_t kHelpFrames = 240;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kNextTargetFrames = 30;
constexpr int32_t kEmailFrames = 90;
constexpr int32_t kReturnFrames = 60;
constexpr int32_t kPassFrames = 30;
constexpr int32_t kTripWaitFrames = 30;
constexpr int32_t kFullPercent = 100;
constexpr int32_t kSitePercent = 25;
constexpr int32_t kVuzeRadius = 3 * kFixedOne;
constexpr int32_t kVuzeLabel = 1332;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kFirstSkipPoint = 0;

constexpr int32_t kSwordMarkerKind = 4;
constexpr int32_t kSwordMarkerStyle = 11;
constexpr int32_t kContainerHeading = 270;
constexpr int32_t kNoRespawn = -1;
constexpr int32_t kVuzeMarkerKind = 1;

// SetupPickups passes row i to pickups[i], so a row's place in the table is also its index among
// the members.
struct sPickupRow {
    int32_t kind;
    sFixedVector at;
    int32_t heading;
    int32_t amount;
};
// The flash bang and the Uzi first: a clean-up after a trip skip takes
// them at once.
constexpr std::array<sPickupRow, cJAO_B04::kPickups> kPickupRows{{
    {22, At(543.330, -1132.020), 0, 2},
    {10, At(-1449.0, -915.0), 270, 150},
    {2, At(547.210, -1139.020), 0, 100},
    {2, At(-72.660, -1308.600), 0, 100},
    {1, At(628.920, -1181.390), 0, 100},
    {1, At(-32.450, -1417.390), 0, 100},
    {1, At(176.310, -1442.420), 0, 100},
    {1, At(362.410, -692.110), 0, 100},
}};
// Both values depend on the order of kPickupRows: row 1 is cleared during the trip skip, and rows
// 0 and 1 are the ones Cleanup takes after it. Moving a row means changing these as well.
constexpr size_t kUziPickup = 1;
constexpr size_t kForcedPickups = 2;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void Objective(uint16_t text) { PrintObjective(text, kTextFrames, true, true); }

void Centred(uint16_t text) { PrintCentredText(text, 0, kTextFrames, 1); }

void AmbientOff() {
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
}

}  // namespace

// --- start-up --------------------------------------------------------------------------

void cJAO_B04::Setup() {
    LoadMissionText(kTextTable);
    swordObjectiveShown = 0;
    stashedWeapon = kNoWeapon;
    stashedWasCurrent = 0;
    stashedAmmo = 0;
    // The flag is the module's, not the run's: a trip skip of an earlier
    // run left it set.
    cPickup::sForceCleanup = 0;
    cTripSkip& skip = TripSkip();
    // The list of skip points has a fixed capacity, so the point is added only while there is
    // room.
    if (skip.SkipPointCount() < cTripSkip::kMaxSkipPoints) skip.AddSkipPoint(kTripSkipPoint, kTripSkipHeading);
    // The train yard's gang requests its two car models as it is made.
    tripCarModel.Request(kTripCarModel);
    SetMeleePickupsEnabled(true);
    AmbientOff();
    // Both end paths lead to State_Failed, so a run ended by the frame goes through the same
    // clean-up as one that fails by itself.
    NameEndPaths(MVK_SCRIPT_FN(cJAO_B04::State_Failed), MVK_SCRIPT_FN(cJAO_B04::State_Failed));
    // The intro starts from this callback, after the model requests above have been met.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cJAO_B04::Callback_Intro)));
}

// Arms the trip skip, the death and the arrest callbacks. State_CheckEmail, State_ReturnToVuze and
// Callback_FoundVuze are reached through callbacks and not through SetState, so they call this by
// hand after their ClearCallbacks. Without that, a death there would not reach
// Callback_DeadOrBusted.
void cJAO_B04::OnEnterState() {
    if (TripSkip().IsSkipAvailable()) {
        TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cJAO_B04::Callback_TripSkip)));
    }
    const ScriptPlayer& player = Player();
    if (!player.IsValid()) return;
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cJAO_B04::Callback_DeadOrBusted)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cJAO_B04::Callback_DeadOrBusted)));
}

void cJAO_B04::Callback_DeadOrBusted() {
    failKind = kFailDeadOrBusted;
    SetState(MVK_SCRIPT_FN(cJAO_B04::State_Failed));
}

// --- the sword hunt ----------------------------------------------------------------------

// The intro is no state: the player's death in it is heard at the first
// state change, through the frame's death path.
void cJAO_B04::Callback_Intro() {
    ClearCallbacks();
    intro.Start(MakeCallback(MVK_SCRIPT_FN(cJAO_B04::Callback_Start)));
}

void cJAO_B04::Callback_Start() {
    SetupPickups();
    // No bat, sword, chainsaw or nightstick can appear any more to push the
    // sword out of its slot.
    SetMeleePickupsEnabled(false);
    SetState(MVK_SCRIPT_FN(cJAO_B04::State_FindSword));
}

void cJAO_B04::SetupPickups() {
    swordPickup = creation::CreatePickup(kSwordPickupKind, kSwordSpot, 1, 0, kNoRespawn);
    if (swordPickup.IsValid()) {
        swordPickup.CreateContainer(kContainerHeading);
        // The sword is dug out of the dumpster on its stash screen, which
        // the container's prompt opens, not lifted out by the crate's own
        // opening.
        swordPickup.SetDumpsterValue(0);
        swordMarker = CreateMarkerOnEntity(swordPickup, kSwordMarkerKind, 1);
        if (swordMarker.IsValid()) ConfigureMarker(swordMarker, kSwordMarkerStyle, 0, kFixedOne, 0);
    }
    for (size_t i = 0; i < pickups.size(); ++i) {
        const sPickupRow& row = kPickupRows[i];
        pickups[i].Setup(row.kind, row.at, row.heading, row.amount);
    }
}

void cJAO_B04::State_FindSword() {
    Centred(kFindSwordText);
    // Both sites start open. State_FindTarget, SiteReached and the trip skip leave out a site
    // whose targetAlive is 0.
    trainyard.targetAlive = 1;
    trainyard.firstSearch = 1;
    fairground.targetAlive = 1;
    fairground.firstSearch = 1;
    trainyard.pickupGen.area.SetCentreSize(kGeneratorCentre, kGeneratorHalfSizes);
    // A player who already carries the sword is not sent to fetch it. The check one frame later
    // moves the mission on.
    if (!PlayerHasSword()) Objective(kGetSwordObjective);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_B04::Callback_CheckForSword)));
}

// Looks at the sword's slot once a frame and registers itself again until the sword is there.
// While the stash screen is open, another weapon in that slot is put aside. If the screen closes
// with the slot still empty, the weapon comes back. For example, a weapon stashed with 0 ammo is
// returned with max(0, 1) = 1. Once the sword is found the polling ends, and a weapon put aside is
// not returned.
void cJAO_B04::Callback_CheckForSword() {
    const ScriptPlayer& player = Player();
    const int32_t inSlot = player.GetWeaponInSlot(kSwordSlot);
    if (inSlot == kSwordWeapon) {
        player.SelectWeaponSlot(kSwordSlot);
        player.SetAutoEquipWeaponsSplit(false, true);
        if (swordMarker.IsValid()) swordMarker.Clear();
        // Only lets the handle go. Cleanup then finds it invalid and does not try to remove the
        // pickup.
        swordPickup.Reset();
        Objective(kLeadersObjective);
        swordObjectiveShown = 1;
        SetState(MVK_SCRIPT_FN(cJAO_B04::State_FindTarget));
        return;
    }
    if (IsPdaAppOpen(kStashApp)) {
        // The stash can only put the sword into an empty slot.
        if (inSlot != kNoWeapon) {
            // Weapon, ammo and current slot are all noted before RemoveWeapon, which empties the
            // slot they are read from.
            stashedWeapon = inSlot;
            stashedAmmo = player.GetWeaponAmmo(kSwordSlot);
            stashedWasCurrent = player.GetCurrentWeaponSlot() == kSwordSlot ? 1 : 0;
            player.RemoveWeapon(kSwordSlot);
        }
    } else if (inSlot == kNoWeapon && stashedWeapon != kNoWeapon) {
        player.GiveWeapon(stashedWeapon, std::max(stashedAmmo, 1), stashedWasCurrent != 0);
        // Forgotten once returned, so that a slot found empty later is not filled with the same
        // weapon again.
        stashedWeapon = kNoWeapon;
        stashedAmmo = 0;
        stashedWasCurrent = 0;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_B04::Callback_CheckForSword)));
}

// Runs when the player is given a weapon, since a new one may take the sword's slot.
// State_FindTarget and both site states register it, so from the end of the hunt until the second
// kill, losing the sword this way fails the mission.
void cJAO_B04::CheckSword() {
    if (PlayerHasSword()) return;
    failKind = kFailSwordLost;
    SetState(MVK_SCRIPT_FN(cJAO_B04::State_Failed));
}

// --- the two sites -----------------------------------------------------------------------

void cJAO_B04::State_FindTarget() {
    Player().SetPercentParam(kFullPercent);
    // True only while no target is down. After the first kill the remaining site is shown with
    // false.
    const bool firstRoute = targetsDone == 0;
    if (trainyard.targetAlive != 0) {
        trainyard.ShowTarget(true, firstRoute);
        trainyard.nearReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B04::NearTrainyard));
        trainyard.SetState(MVK_SCRIPT_FN(cTrainyard::State_Monitor));
    }
    if (fairground.targetAlive != 0) {
        fairground.ShowTarget(true, firstRoute);
        fairground.nearReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B04::NearFairground));
        fairground.SetState(MVK_SCRIPT_FN(cFairground::State_Monitor));
    }
    Player().OnWeaponGiven(MakeCallback(MVK_SCRIPT_FN(cJAO_B04::CheckSword)));
}

// Hides the marks of both open sites, not only the one reached, because the player is now
// committed to this one. The centred text and the change of skip state belong to the first arrival
// only, while targetsDone is still 0.
void cJAO_B04::SiteReached() {
    Player().SetPercentParam(kSitePercent);
    if (trainyard.targetAlive != 0) trainyard.ShowTarget(false, false);
    if (fairground.targetAlive != 0) fairground.ShowTarget(false, false);
    if (targetsDone == 0) {
        Centred(kSiteReachedText);
        TripSkip().SetSkipState(kFirstSkipPoint);
    }
}

void cJAO_B04::NearTrainyard() {
    SiteReached();
    SetState(MVK_SCRIPT_FN(cJAO_B04::State_Trainyard));
}

void cJAO_B04::NearFairground() {
    SiteReached();
    SetState(MVK_SCRIPT_FN(cJAO_B04::State_Fairground));
}

void cJAO_B04::State_Trainyard() {
    Objective(kTrainyardObjective);
    Player().OnWeaponGiven(MakeCallback(MVK_SCRIPT_FN(cJAO_B04::CheckSword)));
    // The site gets the count as it stands on arrival: 0 for the first site visited, 1 for the
    // second.
    trainyard.targetsDone = targetsDone;
    trainyard.escapedReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B04::FailEscape));
    trainyard.wrongKillReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B04::FailKill));
    trainyard.successReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B04::SuccessKill));
    // Comes last, so that the site has its count and its three reports before it starts to act.
    trainyard.SetState(MVK_SCRIPT_FN(cTrainyard::State_Activate));
}

void cJAO_B04::State_Fairground() {
    Objective(kFairgroundObjective);
    Player().OnWeaponGiven(MakeCallback(MVK_SCRIPT_FN(cJAO_B04::CheckSword)));
    fairground.targetsDone = targetsDone;
    fairground.escapedReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B04::FailEscape));
    fairground.wrongKillReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B04::FailKill));
    fairground.successReport = MakeCallback(MVK_SCRIPT_FN(cJAO_B04::SuccessKill));
    fairground.SetState(MVK_SCRIPT_FN(cFairground::State_Activate));
}

// Counts the kill and leaves the choice of the next step to NextTarget, 30 frames later. After the
// second kill NextTarget adds 90 more, so the mail arrives about 30 + 90 = 120 frames after it.
void cJAO_B04::SuccessKill() {
    Player().SetPercentParam(kFullPercent);
    ++targetsDone;
    WaitFrames(kNextTargetFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B04::NextTarget)));
}

void cJAO_B04::FailKill() {
    failKind = kFailWrongKill;
    SetState(MVK_SCRIPT_FN(cJAO_B04::State_Failed));
}

void cJAO_B04::FailEscape() {
    failKind = kFailEscaped;
    SetState(MVK_SCRIPT_FN(cJAO_B04::State_Failed));
}

void cJAO_B04::NextTarget() {
    // At 2 the mail follows. At 1 the mission goes back to State_FindTarget, which shows the site
    // that is left.
    if (targetsDone == 2) {
        WaitFrames(kEmailFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B04::State_CheckEmail)));
        return;
    }
    if (targetsDone == 1) {
        Objective(kOneDownObjective);
        SetState(MVK_SCRIPT_FN(cJAO_B04::State_FindTarget));
    }
}

// --- back to Vuze ------------------------------------------------------------------------

void cJAO_B04::State_CheckEmail() {
    ClearCallbacks();
    OnEnterState();
    // Keeps other help back while the objective is up. DisplayHelp lifts the hold after 210
    // frames, or CheckEmail does so if the mail is read sooner.
    ContextHelp().SetHold(true);
    SendEmail(kMailSender, kMailSubject, kMailBody, 0, true, true, false);
    Objective(kReadMailObjective);
    WaitFrames(kTextFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B04::DisplayHelp)));
    CheckEmail();
}

void cJAO_B04::DisplayHelp() {
    ContextHelp().SetHold(false);
    ContextHelp().ShowHelp(kReadMailHelp, true, kHelpFrames, true, std::shared_ptr<cPersistentCallBack_Base>());
}

// Polls once a frame alongside the wait for DisplayHelp. A mail read at frame 100 takes the texts
// down and leads to State_ReturnToVuze at about frame 160, whose ClearCallbacks drops the help
// still due at 210.
void cJAO_B04::CheckEmail() {
    if (!IsEmailRead(kMailSubject)) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cJAO_B04::CheckEmail)));
        return;
    }
    ClearHelp();
    ClearAllObjectives();
    ContextHelp().SetHold(false);
    WaitFrames(kReturnFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B04::State_ReturnToVuze)));
}

void cJAO_B04::State_ReturnToVuze() {
    ClearCallbacks();
    OnEnterState();
    Centred(kBackToVuzeText);
    Objective(kMeetVuzeObjective);
    vuzeMarker = CreateMarkerAtPosition(kVuzeMarker, kVuzeMarkerKind, 1);
    if (!vuzeMarker.IsValid()) return;
    vuzeMarker.SetRadius(kVuzeRadius);
    SetGpsRouteToLocation(kVuzeMarker, false, kVuzeLabel, kRouteColour, vuzeMarker);
    // The marker doubles as the area to enter, so the radius set above decides how close the
    // player has to come.
    Player().OnEnterArea(vuzeMarker, MakeCallback(MVK_SCRIPT_FN(cJAO_B04::Callback_FoundVuze)));
}

void cJAO_B04::Callback_FoundVuze() {
    // Drops the area callback first, so that entering the marker again cannot start the outro
    // twice.
    ClearCallbacks();
    OnEnterState();
    ClearGpsRoute(true);
    const Vehicle car = Player().GetVehicle();
    if (car.IsValid()) car.BringToStop(false);
    if (vuzeMarker.IsValid()) vuzeMarker.Clear();
    tripCar.Reset();
    outro.Start(MakeCallback(MVK_SCRIPT_FN(cJAO_B04::State_Passed)));
}

// --- the end -----------------------------------------------------------------------------

void cJAO_B04::State_Passed() {
    // Cleanup clears the callbacks, so the wait has to be registered after it. The other way
    // round, MissionPassed would never be called.
    Cleanup();
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B04::MissionPassed)));
}

void cJAO_B04::MissionPassed() { Report(true, 0, 0); }

// Cleanup does not touch failKind, so the reason can still be read after it. Death, arrest and any
// end without a reason of its own fall to the default, which reports no text.
void cJAO_B04::State_Failed() {
    Cleanup();
    switch (failKind) {
        case kFailEscaped: Report(false, 3, kEscapedText); return;
        case kFailWrongKill: Report(false, 3, kWrongKillText); return;
        case kFailSwordLost: Report(false, 3, kSwordLostText); return;
        default: Report(false, 0, 0); return;
    }
}

void cJAO_B04::Report(bool passed, uint32_t kind, uint32_t text) {
    // More than one path can ask for the end of the mission. Only the first one gets as far as
    // EndMission.
    if (MissionFrame().HasReported()) return;
    EndMission(passed, kind, text);
}

// May run at any point of the mission, so it tests the handles first and also takes back things
// that may not have been set yet, such as a mail not sent so far.
void cJAO_B04::Cleanup() {
    ClearCallbacks();
    ClearAllObjectives();
    ClearGpsRoute(true);
    // Undoes the auto-equip settings made when the sword was found or given by the trip skip.
    Player().ResetAutoEquipWeapons();
    tripCar.Reset();
    if (trainyard.siteMarker.IsValid()) trainyard.siteMarker.Clear();
    trainyard.pickupGen.ClearCallbacks();
    trainyard.pickupGen.area.Release();
    trainyard.leader.Cleanup();
    fairground.leader.Cleanup();
    if (swordMarker.IsValid()) swordMarker.Clear();
    if (swordPickup.IsValid()) swordPickup.Remove();
    // After a trip skip rows 0 and 1 are cleaned up, otherwise rows 2 and up. In a skipped run row
    // 1 has already had one Cleanup in FadeOut_TripSkip and gets its second here.
    if (cPickup::sForceCleanup != 0) {
        for (size_t i = 0; i < kForcedPickups; ++i) pickups[i].Cleanup();
    } else {
        for (size_t i = kForcedPickups; i < pickups.size(); ++i) pickups[i].Cleanup();
    }
    RemoveEmail(kMailSender, kMailSubject, kMailBody);
    SetMeleePickupsEnabled(true);
    // Left off: the world's refresh after the mission switches them on.
    AmbientOff();
}

// --- the trip skip -----------------------------------------------------------------------

void cJAO_B04::Callback_TripSkip() { SetState(MVK_SCRIPT_FN(cJAO_B04::State_TripSkip)); }

void cJAO_B04::State_TripSkip() {
    // A screen that is already dark needs no fade, so the next step is called directly. Both
    // branches go on in FadeOut_TripSkip.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeOut_TripSkip();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B04::FadeOut_TripSkip)), true, true);
}

void cJAO_B04::FadeOut_TripSkip() {
    // Nothing left over from the hunt may run during the warp. A sword check still polling would
    // notice the sword given in Callback_TripWait and enter State_FindTarget before the fade-in.
    ClearCallbacks();
    if (swordMarker.IsValid()) swordMarker.Clear();
    if (swordPickup.IsValid()) swordPickup.Remove();
    if (trainyard.targetAlive != 0) trainyard.ShowTarget(false, false);
    if (fairground.targetAlive != 0) fairground.ShowTarget(false, false);
    // Raised before the Uzi pickup is cleaned up and left set until the next Setup, so that
    // Cleanup can still tell that this run was skipped.
    cPickup::sForceCleanup = 1;
    pickups[kUziPickup].Cleanup();
    TripSkip().WarpPlayer();
    tripCar.Assign(creation::CreateVehicle(tripCarModel, 0, 1, 0));
    if (tripCar.IsValid()) {
        tripCar.SetPosition(kTripCarSpot, 0, 0);
        tripCar.SetHeading(kTripCarHeading);
    }
    // The car is the player's to take: it stays in the world.
    tripCar.Reset();
    // The player stays behind the dark screen for 30 frames after the warp before weapons are
    // handed out.
    WaitFrames(kTripWaitFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B04::Callback_TripWait)));
}

// Leaves the player equipped as if the hunt had been played. Both auto-equip flags are on only
// while a missing sword is given, then return to the false, true pair that Callback_CheckForSword
// also sets. The extra weapon is given only into an empty slot, so a weapon the player already has
// there is kept.
void cJAO_B04::Callback_TripWait() {
    const ScriptPlayer& player = Player();
    if (!PlayerHasSword()) {
        player.SetAutoEquipWeaponsSplit(true, true);
        player.GiveWeapon(kSwordWeapon, 1, true);
    }
    if (player.GetWeaponInSlot(kTripWeaponSlot) == kNoWeapon) player.GiveWeapon(kTripWeapon, kTripWeaponAmmo, false);
    player.SetAutoEquipWeaponsSplit(false, true);
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cJAO_B04::FadeIn_TripSkip)), true, true);
        return;
    }
    FadeIn_TripSkip();
}

void cJAO_B04::FadeIn_TripSkip() {
    ClearCallbacks();
    // A player who found the sword before the skip has already been shown this objective.
    if (swordObjectiveShown == 0) Objective(kLeadersObjective);
    SetState(MVK_SCRIPT_FN(cJAO_B04::State_FindTarget));
}

// --- the module ------------------------------------------------------------------------------

namespace {

// Binds the class and its Setup to the module name. RegisterJaoB04Module passes on this one
// object, which has static storage and so stays in place between runs.
cScriptModule<cJAO_B04, &cJAO_B04::Setup> gModule("CJAO_B04");

}  // namespace

void RegisterJaoB04Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace jaob04
