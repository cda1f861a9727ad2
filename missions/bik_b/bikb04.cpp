/*
 * Drives an escort mission as a chain of states, in which each state method arms callbacks and the
 * next event moves the chain on through SetState. The ride to the docks, the convoy's two stages
 * around the road block and the outro run in that order, with a trip skip that jumps to the docks
 * scene. Cutscenes, trucks, Lionel and the enemy managers are member processes that report back
 * through handles filled in here. OnEnterState runs ahead of a state's own method and arms the
 * shared death, arrest, respray and truck-loss watches. The fail states and the pass end in
 * MissionCleanup followed by EndMission, with failReason recording which ending applies.
 */
#include "missions/bik_b/bikb04.h"

#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/WorldProbes.h"

CBIK_B04 gBIK_B04("CBIK_B04");

void RegisterBikB04Module() { RegisterOverlayModule(kBikB04Descriptor, gBIK_B04); }

namespace bikb04 {

namespace {

constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredFont = 0;
constexpr int32_t kCentredClearFirst = 1;
constexpr int32_t kWholeSize = kFixedOne;
constexpr int32_t kLionelVisibleRadius = 3 * kFixedOne;
constexpr int32_t kLionelHiddenRadius = 5 * kFixedOne;
constexpr int32_t kTruckVisibleRadius = 10 * kFixedOne;
constexpr int32_t kBikeColour = 3;
constexpr int32_t kBikeDamagePercent = 50;
constexpr int32_t kFullDamagePercent = 100;
constexpr int32_t kPlayerPercent = 25;
constexpr int32_t kPercentRestored = 100;
constexpr uint16_t kNoPickupRespawn = 0xffff;

void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }
void ShowCentred(uint16_t textId) { PrintCentredText(textId, kCentredFont, kObjectiveFrames, kCentredClearFirst); }

// The radius widens the test around the entity's position, so a ped partly on screen does not
// count as hidden. The ride uses this to show its waiting texts when Lionel is out of the player's
// view.
bool IsHidden(const Entity& entity, int32_t radius) {
    return !IsPointVisible(entity.GetPosition(), radius, kFirstPlayer);
}

// Does nothing when the player is on foot, so the scene and fail states can call it without asking
// first.
void StopPlayersVehicle() {
    const Vehicle inside = Player().GetVehicle();
    if (inside.IsValid()) inside.BringToStop(false);
}

// The scene set turns on seven of the nine flags. The normal set keeps just the third and fourth,
// the same pair CreateBikes gives the bike. Either way the truck is left untargetable, and an
// invalid handle is ignored.
void SetTruckProofs(const Vehicle& truck, bool sceneProof) {
    if (!truck.IsValid()) return;
    if (sceneProof) {
        truck.SetProofs(true, true, true, true, false, true, true, true, false);
    } else {
        truck.SetProofs(false, false, true, true, false, false, false, false, false);
    }
    truck.SetTargetable(false);
}

}  // namespace

cBIK_B04::~cBIK_B04() {
    // Releases in the reverse of Init's request order and passes over slots that hold no resource.
    // On a full run the boat and Lionel slots have already been released by MidtroCutsceneDone.
    for (auto it = models.rbegin(); it != models.rend(); ++it) {
        if (it->GetResourceId() != kNoResourceId) it->Release();
    }
}

void cBIK_B04::Init() {
    LoadMissionText("BIK_B04");
    // The slot number ties kModels to eModelSlot: kTruckModel is 1, so models[1] requests 71, and
    // kEnemyModelA is 5, so models[5] requests 91. Reordering one list without the other hands the
    // wrong model to the creation code.
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kModels[i]);
    // These three are set again here because values left from an earlier run would suppress the
    // truck watches, the first-enemy text or the trip skip.
    failReason = kNoReason;
    firstEnemySeen = false;
    tripSkipAllowed = true;
    // The percent pairs stay at (0, 0) until MissionCleanup puts them back to 100. The lowered
    // hate has no matching step there.
    for (const int32_t gang : kGangs) {
        ReduceGangHate(gang);
        SetPlayerPercentPair(gang, 0, 0, kFirstPlayer);
    }
    SetPlayerByteE(kFirstPlayer, kPlayerPercent);
    AddTripSkipPoint();
    // A player out of play at any state entry is sent down the frame's
    // death path, which reports (0, 0, 0): the states that would send
    // nothing while the wasted-or-busted sequence runs (the pass and the
    // fail kinds' ends) never run then. The fail's own steps stay on it.
    NameEndPaths(MVK_SCRIPT_FN(cBIK_B04::PlayerDeadOrBusted), MVK_SCRIPT_FN(cBIK_B04::PlayerDeadOrBusted),
                 MVK_SCRIPT_FN(cBIK_B04::Failed), MVK_SCRIPT_FN(cBIK_B04::FailedFadedOut),
                 MVK_SCRIPT_FN(cBIK_B04::FailedDoFadeIn), MVK_SCRIPT_FN(cBIK_B04::FailedEnd));
    // Nothing is created until the models are in; the mission goes on from this callback.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToResourcesLoaded)));
}

void cBIK_B04::AddTripSkipPoint() const {
    // The record refuses a point it already stores and a fourth one.
    TripSkip().AddSkipPoint(kTripSkipPoint, kTripSkipHeading);
}

void cBIK_B04::OnEnterState() {
    // A player gone or dead here is the frame's: it has sent this entry
    // down the death path already.
    if (!IsUp(Player())) return;
    const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(cBIK_B04::PlayerDeadOrBusted));
    // Armed again at each state entry, so individual states add just the watches that belong to
    // them.
    Player().OnDeath(lost);
    Player().OnBusted(lost);
    if (tripSkipAllowed) TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToFadeOutForTripSkip)));
    // Any reason ends the truck watches below, kOutroReached included, while the player's death
    // and arrest above stay armed.
    if (failReason != kNoReason) return;
    const sCallbackHandle truckLost = MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToWaitBeforeTruckDead));
    // A respray shares the truck-loss path, so it ends with the same reason and text as a
    // destroyed truck. The trucks do not exist during the ride, and IsUp skips them until the
    // docks scene has created them.
    Player().OnResprayed(truckLost);
    if (IsUp(leadTruck.truck)) leadTruck.truck.OnDeath(truckLost);
    if (IsUp(followingTruck.truck)) followingTruck.truck.OnDeath(truckLost);
}

// --- the ride to the docks ----------------------------------------------------

void cBIK_B04::SetStateToResourcesLoaded() { SetState(MVK_SCRIPT_FN(cBIK_B04::ResourcesLoaded)); }

void cBIK_B04::ResourcesLoaded() {
    // The intro hands control back through these two handles, so both are set before Begin. The
    // first creates Lionel and the bike during the scene, the second starts play.
    intro.setup = MakeCallback(MVK_SCRIPT_FN(cBIK_B04::CreateBikes));
    intro.done = MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToGetOnBike));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cBIK_B04::CreateBikes() {
    lionel.Create(models[kLionelModel]);
    bike = creation::CreateVehicle(models[kBikeModel], kFirstPlayer, 1, 0);
    bike.SetPosition(kBikePoint, 0, 1);
    bike.SetHeading(kBikeHeading);
    bike.SetColour(kBikeColour);
    bike.SetTargetable(false);
    bike.SetProofs(false, false, true, true, false, false, false, false, false);
    // Half damage lasts as long as the mission holds the bike; MissionCleanup sets it back to 100
    // if the bike is still alive.
    bike.SetDamagePercent(kBikeDamagePercent);
    bike.SetMoverBit0Inverse(1);
}

void cBIK_B04::AddBikeBlip() {
    // GetOnBike is entered again whenever the player takes a different vehicle, and this test
    // keeps it from placing a second blip on the bike.
    if (bikeBlip.IsValid() || !IsUp(bike)) return;
    bikeBlip = CreateMarkerOnEntity(bike, kBlipKind, kBlipPulse);
    ConfigureMarker(bikeBlip, kFriendBlip, 0, kFixedOne, 0);
}

void cBIK_B04::SetStateToGetOnBike() {
    ShowCentred(kTextIntroEnded);
    SetState(MVK_SCRIPT_FN(cBIK_B04::GetOnBike));
}

void cBIK_B04::GetOnBike() {
    AddBikeBlip();
    ShowObjective(kTextGetOnBike);
    // Any vehicle triggers this, so PlayerEnteredVehicle has to check which one it was.
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cBIK_B04::PlayerEnteredVehicle)));
    if (IsUp(bike)) bike.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToWaitBeforeBikeDestroyed)));
    if (IsUp(lionel.lionel)) {
        lionel.lionel.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToWaitBeforeContactDead)));
    }
}

void cBIK_B04::PlaceAmmoPickup() {
    // A player with 99 rounds gets the full pickup of 100, and one with 100 gets none. DoTripSkip
    // calls this too if no pickup has been placed by then.
    if (Player().GetWeaponAmmo(kAmmoSlot) >= kAmmoAmount) return;
    ammoPickup = creation::CreatePickup(kAmmoType, kAmmoPoint, kAmmoAmount, kNoPickupRespawn, 0);
}

void cBIK_B04::PlayerEnteredVehicle() {
    const Vehicle inside = Player().GetVehicle();
    // Another vehicle, or a bike handle that is no longer valid, goes back to GetOnBike, which
    // repeats the objective and arms its callbacks again.
    if (!bike.IsValid() || !inside.Equals(bike)) {
        SetState(MVK_SCRIPT_FN(cBIK_B04::GetOnBike));
        return;
    }
    bikeBlip.Clear();
    lionel.AddBlip();
    lionel.SetState(MVK_SCRIPT_FN(cMissionLionelOnBike::FollowRoute));
    PlaceAmmoPickup();
    // The area has to be set before FollowLionel, which waits for the player to enter it. From
    // that state on the bike's death is not watched, so losing it after mounting fails nothing.
    docksArea.SetCentreSize(kDocksCentre, kDocksHalfSizes);
    SetState(MVK_SCRIPT_FN(cBIK_B04::FollowLionel));
}

void cBIK_B04::SetStateToFollowLionel() { SetState(MVK_SCRIPT_FN(cBIK_B04::FollowLionel)); }

void cBIK_B04::FollowLionel() {
    ShowObjective(kTextFollowLionel);
    Player().OnEnterArea(docksArea,
                         MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToPlayerReachedDocksBeforeLionel)));
    // What Lionel's arrival leads to depends on who gets to the docks first. Here the player is
    // still on the way, so it leads to WaitForPlayer; in PlayerReachedDocksBeforeLionel it starts
    // the scene at once.
    lionel.arrival = MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToWaitForPlayer));
    if (IsUp(lionel.lionel)) {
        lionel.lionel.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToWaitBeforeContactDead)));
    }
}

void cBIK_B04::SetStateToPlayerReachedDocksBeforeLionel() {
    SetState(MVK_SCRIPT_FN(cBIK_B04::PlayerReachedDocksBeforeLionel));
}

void cBIK_B04::PlayerReachedDocksBeforeLionel() {
    if (lionel.lionel.IsValid() && IsHidden(lionel.lionel, kLionelHiddenRadius)) ShowObjective(kTextWaitForLionel);
    lionel.arrival = MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToStartMidtroCutscene));
    if (IsUp(lionel.lionel)) {
        lionel.lionel.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToWaitBeforeContactDead)));
    }
    // Leaving the docks before Lionel arrives returns to FollowLionel, which points his arrival
    // back at the wait for the player.
    Player().OnLeaveArea(docksArea, MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToFollowLionel)));
}

void cBIK_B04::SetStateToWaitForPlayer() { SetState(MVK_SCRIPT_FN(cBIK_B04::WaitForPlayer)); }

void cBIK_B04::WaitForPlayer() {
    // The player may already stand in the area when Lionel arrives, so that is tested before
    // waiting for an entry.
    if (docksArea.IsValid() && docksArea.ContainsEntity(Player().GetEntity(), kWholeSize)) {
        SetState(MVK_SCRIPT_FN(cBIK_B04::StartMidtroCutscene));
        return;
    }
    if (lionel.lionel.IsValid() && IsHidden(lionel.lionel, kLionelHiddenRadius)) ShowObjective(kTextLionelWaits);
    if (IsUp(lionel.lionel)) {
        lionel.lionel.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToWaitBeforeContactDead)));
    }
    Player().OnEnterArea(docksArea, MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToStartMidtroCutscene)));
}

void cBIK_B04::StopLionel() {
    // Used both when the docks scene starts and when a fail stops the mission, so the bike is
    // braked only if it is still up.
    lionel.ClearCallbacks();
    lionel.RemoveBlip();
    if (IsUp(lionel.bike)) lionel.bike.BringToStop(false);
}

void cBIK_B04::SetStateToStartMidtroCutscene() { SetState(MVK_SCRIPT_FN(cBIK_B04::StartMidtroCutscene)); }

// The ride's endings meet here: Lionel arriving second, the player arriving second, and the trip
// skip. Controls and texts are settled first, then the scene's handles and boat model, and Begin
// comes last.
void cBIK_B04::StartMidtroCutscene() {
    StopLionel();
    StopPlayersVehicle();
    ClearAllObjectives();
    ClearObjective();
    docksScene.setup = MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetupMidtro));
    docksScene.done = MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToMidtroCutsceneDone));
    docksScene.boatModel.Request(models[kBoatModel].GetIndex());
    docksScene.SetState(MVK_SCRIPT_FN(cMidtroDocks::Begin));
}

void cBIK_B04::SetupMidtro() {
    // Runs from the docks scene's setup handle. Lionel is parked before the trucks are created,
    // because both Create calls take his bike.
    lionel.ParkAtDocks();
    leadTruck.Create(0, models[kTruckModel], lionel.bike);
    followingTruck.Create(1, models[kTruckModel], lionel.bike);
    // The scene's Lionel is the lead truck's second occupant, a separate ped from the rider. That
    // is why MidtroCutsceneDone can delete the rider and leave the truck's crew whole.
    docksScene.lionel.Assign(leadTruck.secondOccupant);
    docksScene.leadTruck.Assign(leadTruck.truck);
    docksScene.followingTruck.Assign(followingTruck.truck);
}

void cBIK_B04::SetStateToMidtroCutsceneDone() { SetState(MVK_SCRIPT_FN(cBIK_B04::MidtroCutsceneDone)); }

void cBIK_B04::MidtroCutsceneDone() {
    // A relaunch offers the skip again, once.
    TripSkip().SetSkipState(0);
    lionel.ClearCallbacks();
    lionel.RemoveBlip();
    if (lionel.lionel.IsValid()) lionel.lionel.Delete(0);
    lionel.bike.Reset();
    models[kBoatModel].Release();
    models[kLionelModel].Release();
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
    // The present wanted level is cleared first and the maximum then set to 0, so the escort
    // starts without police and none can build up.
    if (Player().GetWantedLevel() > 0) Player().SetWantedLevel(0, false, true, true);
    Player().SetMaxWantedLevel(0);
    SetState(MVK_SCRIPT_FN(cBIK_B04::StartProtectConvoy));
}

// --- the escort ---------------------------------------------------------------

void cBIK_B04::RestartConvoy() {
    // Starts the convoy after the docks and again after the road block. The lead truck drives the
    // route and the second follows it, and each is given the other's handle. The stuck count goes
    // back to zero so that halts from the previous stage do not carry over.
    if (IsUp(leadTruck.truck)) {
        leadTruck.truck.SetDoorsLocked(true);
        leadTruck.stuckCount = 0;
        leadTruck.follower.Assign(followingTruck.truck);
        leadTruck.SetState(MVK_SCRIPT_FN(cMissionTruck::FollowTruckRoute));
    }
    if (IsUp(followingTruck.truck)) {
        followingTruck.truck.SetDoorsLocked(true);
        followingTruck.leader.Assign(leadTruck.truck);
        followingTruck.SetState(MVK_SCRIPT_FN(cMissionTruck::FollowLeadTruck));
    }
}

void cBIK_B04::StartProtectConvoy() {
    ShowCentred(kTextEscortStarts);
    ShowObjective(kTextProtectConvoy);
    RestartConvoy();
    for (cMissionTruck* truck : {&leadTruck, &followingTruck}) {
        truck->healthMeter.Setup(truck->truckIndex, truck->truck);
        truck->AddBlip();
    }
    // The enemies are given the trucks they act against, so this has to come after SetupMidtro has
    // created both.
    enemies.Setup(models[kEnemyModelA], models[kEnemyModelB], leadTruck.truck, followingTruck.truck);
    enemies.CreateEnemies(0, 6, 0, 5);
    extraEnemies.leadTruck.Assign(leadTruck.truck);
    extraEnemies.followingTruck.Assign(followingTruck.truck);
    extraEnemies.SetState(MVK_SCRIPT_FN(cMissionExtraEnemiesManager::CheckPlayerDistance));
    SetState(MVK_SCRIPT_FN(cBIK_B04::ProtectConvoyStage1));
}

void cBIK_B04::ProtectConvoyStage1() {
    // Both managers get the same handle, so whichever meets the player first triggers the text;
    // firstEnemySeen swallows the later reports.
    const sCallbackHandle firstEnemy = MakeCallback(MVK_SCRIPT_FN(cBIK_B04::CheckIfFirstEnemyEncounter));
    enemies.firstEnemyHandle = firstEnemy;
    extraEnemies.firstEnemyHandle = firstEnemy;
    leadTruck.roadBlockHandle = MakeCallback(MVK_SCRIPT_FN(cBIK_B04::ReachedRoadBlock));
}

void cBIK_B04::CheckIfFirstEnemyEncounter() {
    if (firstEnemySeen) return;
    ShowObjective(kTextFirstEnemy);
    firstEnemySeen = true;
}

void cBIK_B04::ReachedRoadBlock() {
    // The lead truck reports the road block through its handle; the second has no such handle and
    // is told to stop here.
    followingTruck.SetState(MVK_SCRIPT_FN(cMissionTruck::StopTruck));
    SetState(MVK_SCRIPT_FN(cBIK_B04::CheckVansBeforeRoadBlockCutscene));
}

void cBIK_B04::CheckVansBeforeRoadBlockCutscene() {
    roadBlockArea.SetCentreRadius(kRoadBlockStop, kRoadBlockRadius);
    // A player already within the 20-unit radius goes straight to the scene. Otherwise the trucks
    // stand still until the player enters the area.
    if (roadBlockArea.ContainsEntity(Player().GetEntity(), kWholeSize)) {
        SetState(MVK_SCRIPT_FN(cBIK_B04::StartRoadBlockCutscene));
        return;
    }
    ShowObjective(kTextGoToRoadBlock);
    Player().OnEnterArea(roadBlockArea, MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToStartRoadBlockCutscene)));
}

void cBIK_B04::SetStateToStartRoadBlockCutscene() { SetState(MVK_SCRIPT_FN(cBIK_B04::StartRoadBlockCutscene)); }

void cBIK_B04::StartRoadBlockCutscene() {
    // A truck at 30 or below waits here for its own meter to destroy it.
    for (const cMissionTruck* truck : {&leadTruck, &followingTruck}) {
        // A health of 31 lets the scene go ahead, while 30 holds it back. The test comes before
        // any change, so a held state has nothing to undo, and the truck's death, armed on entry,
        // leads on to the fail.
        if (!IsUp(truck->truck) || truck->truck.GetHealth() <= kHealthForScene) return;
    }
    StopPlayersVehicle();
    for (cMissionTruck* truck : {&leadTruck, &followingTruck}) {
        // The meters are paused and their bars hidden, not taken down, so that DestroyRoadBlock
        // can show the same bars and resume the updates.
        truck->healthMeter.ClearCallbacks();
        if (truck->healthMeter.bar.IsValid()) truck->healthMeter.bar.SetVisible(false);
        SetTruckProofs(truck->truck, true);
        truck->blip.Clear();
    }
    // The first stage's enemies are cleared before the road block is set up, which keeps this
    // clean-up away from the road block's own peds.
    enemies.Cleanup(false, false);
    extraEnemies.Stop(false);
    enemies.SetupRoadBlock();
    roadBlockScene.done = MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToDestroyRoadBlock));
    roadBlockScene.SetState(MVK_SCRIPT_FN(cMidtroRoadBlock::Begin));
}

void cBIK_B04::SetStateToDestroyRoadBlock() { SetState(MVK_SCRIPT_FN(cBIK_B04::DestroyRoadBlock)); }

void cBIK_B04::DestroyRoadBlock() {
    // This callback belongs to roadBlockTexts, not to the mission, so RoadBlockDestroyed has to
    // cancel it there. The extra enemy's wait below is stopped through its own object in the same
    // way. At 210 frames against 260, the extra enemy falls due 50 frames before the text.
    WaitFrames(kRoadBlockTextFrames, roadBlockTexts.MakeCallback(MVK_SCRIPT_FN(cMissionRoadBlockText::DisplayText)));
    enemies.CreateEnemies(kFirstRoadBlockPed, kEndRoadBlockPed, cMissionEnemiesManager::kNone,
                          cMissionEnemiesManager::kNone);
    enemies.StartRoadBlockFight(MakeCallback(MVK_SCRIPT_FN(cBIK_B04::RoadBlockDestroyed)));
    extraEnemies.leadTruck.Assign(leadTruck.truck);
    extraEnemies.followingTruck.Assign(followingTruck.truck);
    extraEnemies.SetState(MVK_SCRIPT_FN(cMissionExtraEnemiesManager::CheckPlayerDistance));
    extraRoadBlockEnemy.leadTruck.Assign(leadTruck.truck);
    extraRoadBlockEnemy.followingTruck.Assign(followingTruck.truck);
    WaitFrames(kExtraRoadBlockEnemyFrames,
               extraRoadBlockEnemy.MakeCallback(
                   MVK_SCRIPT_FN(cMissionExtraRoadBlockEnemyManager::SetStateToAttemptToCreateExtraEnemy)));
    for (cMissionTruck* truck : {&leadTruck, &followingTruck}) {
        if (truck->healthMeter.bar.IsValid()) {
            truck->healthMeter.bar.SetVisible(true);
            truck->healthMeter.SetState(MVK_SCRIPT_FN(cMissionHealthMeter::UpdateHealthMeter));
        }
    }
    for (cMissionTruck* truck : {&leadTruck, &followingTruck}) {
        // Undoes what StartRoadBlockCutscene did to the trucks: the normal proofs return, so they
        // can be damaged in the fight, and the blips come back.
        SetTruckProofs(truck->truck, false);
        truck->AddBlip();
    }
    ShowCentred(kTextRoadBlockFight);
    ShowObjective(kTextDestroyRoadBlock);
}

void cBIK_B04::RoadBlockDestroyed() {
    // Cancels texts still waiting, so that none about the road block appears once the convoy is
    // moving.
    roadBlockTexts.ClearCallbacks();
    extraRoadBlockEnemy.Stop();
    // The second pair carries on from 5, the number at which StartProtectConvoy's second pair
    // ended.
    enemies.CreateEnemies(10, 15, 5, 8);
    SetState(MVK_SCRIPT_FN(cBIK_B04::ProtectConvoyStage2));
}

void cBIK_B04::ProtectConvoyStage2() {
    ShowObjective(kTextRoadBlockDown);
    RestartConvoy();
    // The destination is armed in this stage, just as the road block was in the first, so the lead
    // truck's two stops lead to different states.
    leadTruck.destinationHandle = MakeCallback(MVK_SCRIPT_FN(cBIK_B04::ReachedDestination));
}

void cBIK_B04::ReachedDestination() {
    enemies.CleanupRoadBlock();
    leadTruck.SetState(MVK_SCRIPT_FN(cMissionTruck::StopTruck));
    followingTruck.SetState(MVK_SCRIPT_FN(cMissionTruck::StopTruck));
    SetState(MVK_SCRIPT_FN(cBIK_B04::StartOutroCutscene));
}

void cBIK_B04::StartOutroCutscene() {
    StopPlayersVehicle();
    // From here a truck's loss fails nothing: its death is no longer armed.
    failReason = kOutroReached;
    ClearAllObjectives();
    ClearObjective();
    leadTruck.RemoveTruckObjectiveStuff();
    followingTruck.RemoveTruckObjectiveStuff();
    // The remaining enemies and the trucks stay until the outro calls this setup. The outro
    // requests the truck model for itself, apart from the mission's own request.
    outro.setup = MakeCallback(MVK_SCRIPT_FN(cBIK_B04::DeleteEnemiesForOutroCutscene));
    outro.done = MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToOutroCutsceneDone));
    outro.truckModel.Request(models[kTruckModel].GetIndex());
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

void cBIK_B04::DeleteEnemiesForOutroCutscene() {
    enemies.Cleanup(true, true);
    extraEnemies.Stop(true);
    extraRoadBlockEnemy.Stop();
    for (cMissionTruck* truck : {&leadTruck, &followingTruck}) {
        // Each truck lets go of its links to the other before its own clean-up.
        truck->leader.Reset();
        truck->follower.Reset();
        truck->Cleanup();
    }
}

void cBIK_B04::SetStateToOutroCutsceneDone() { SetState(MVK_SCRIPT_FN(cBIK_B04::OutroCutsceneDone)); }

void cBIK_B04::OutroCutsceneDone() {
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToPassed)));
}

void cBIK_B04::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cBIK_B04::Passed)); }

void cBIK_B04::Passed() {
    // Clean-up comes before either ending. A player wasted or busted in the 60 frames after the
    // outro takes the death path in place of the pass.
    MissionCleanup();
    if (Player().IsWastedOrBusted()) {
        EnterDeathPath();
        return;
    }
    EndMission(true, 0, 0);
}

// --- the trip skip --------------------------------------------------------------

void cBIK_B04::SetStateToFadeOutForTripSkip() {
    // Cleared before SetState because OnEnterState reads it: set afterwards, the fade state would
    // offer the skip again.
    tripSkipAllowed = false;
    SetState(MVK_SCRIPT_FN(cBIK_B04::FadeOutForTripSkip));
}

void cBIK_B04::FadeOutForTripSkip() {
    TakePlayerControl(0, 0);
    // The skip can be taken before the player has mounted, when the bike still carries its blip.
    bikeBlip.Clear();
    if (IsMainDisplayFadedOut()) {
        SetStateToDoTripSkip();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToDoTripSkip)), true,
            true);
}

void cBIK_B04::SetStateToDoTripSkip() { SetState(MVK_SCRIPT_FN(cBIK_B04::DoTripSkip)); }

void cBIK_B04::DoTripSkip() {
    TripSkip().WarpPlayer();
    const ScriptPlayer& player = Player();
    // A player already in a vehicle keeps it; one on foot is put on the bike.
    if (bike.IsValid() && !player.GetVehicle().IsValid()) player.WarpIntoVehicle(bike, 0, 0);
    player.SetPosition(kTripSkipPoint, 1);
    player.SetHeading(kTripSkipHeading);
    if (!ammoPickup.IsValid()) PlaceAmmoPickup();
    WaitFrames(kSkipFrames, MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToStartMidtroCutscene)));
}

// --- the fails ----------------------------------------------------------------

bool cBIK_B04::IsFailSceneVisible() const {
    // Decides whether a fail needs a fade. MissionCleanup removes Lionel and cleans up the trucks,
    // so if one of them is in view the screen goes dark first. The larger truck radius, 10 against
    // 3, allows for a bigger body.
    const Ped& contact = lionel.lionel;
    if (IsUp(contact) && IsPointVisible(contact.GetPosition(), kLionelVisibleRadius, kFirstPlayer)) return true;
    for (const cMissionTruck* truck : {&leadTruck, &followingTruck}) {
        const Vehicle& vehicle = truck->truck;
        if (IsUp(vehicle) && IsPointVisible(vehicle.GetPosition(), kTruckVisibleRadius, kFirstPlayer)) return true;
    }
    return false;
}

// Leaves failReason as it is, so a death during the ride or escort reaches FailedEnd with no
// reason and reports zeros.
void cBIK_B04::PlayerDeadOrBusted() { SetState(MVK_SCRIPT_FN(cBIK_B04::Failed)); }

void cBIK_B04::SetStateToWaitBeforeTruckDead() {
    // The outro's own entry armed the trucks' deaths before it set its
    // reason: a truck lost then would stop the outro and wait for ever in
    // TruckDead, which fails nothing once a reason is set.
    if (failReason != kNoReason) return;
    SetState(MVK_SCRIPT_FN(cBIK_B04::WaitBeforeTruckDead));
}

void cBIK_B04::WaitBeforeTruckDead() {
    // The three fail kinds share this shape: stop the processes, wait 30 frames, then let FailWith
    // decide. The vehicles and Lionel remain in the world during the wait, as IsFailSceneVisible
    // still has to look at them.
    StopMissionProcesses();
    WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToTruckDead)));
}

void cBIK_B04::SetStateToTruckDead() { SetState(MVK_SCRIPT_FN(cBIK_B04::TruckDead)); }

void cBIK_B04::TruckDead() { FailWith(kTruckLost); }

void cBIK_B04::SetStateToWaitBeforeContactDead() { SetState(MVK_SCRIPT_FN(cBIK_B04::WaitBeforeContactDead)); }

void cBIK_B04::WaitBeforeContactDead() {
    StopMissionProcesses();
    WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToContactDead)));
}

void cBIK_B04::SetStateToContactDead() { SetState(MVK_SCRIPT_FN(cBIK_B04::ContactDead)); }

void cBIK_B04::ContactDead() { FailWith(kLionelDead); }

void cBIK_B04::SetStateToWaitBeforeBikeDestroyed() { SetState(MVK_SCRIPT_FN(cBIK_B04::WaitBeforeBikeDestroyed)); }

void cBIK_B04::WaitBeforeBikeDestroyed() {
    StopMissionProcesses();
    WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToBikeDestroyed)));
}

void cBIK_B04::SetStateToBikeDestroyed() { SetState(MVK_SCRIPT_FN(cBIK_B04::BikeDestroyed)); }

void cBIK_B04::BikeDestroyed() { FailWith(kBikeLost); }

void cBIK_B04::FailWith(int32_t reason) {
    if (Player().IsWastedOrBusted()) {
        // The death or arrest went unheard: the frame's death path reports.
        EnterDeathPath();
        return;
    }
    // The first reason stands, so a later loss cannot change the text the player is shown.
    if (failReason != kNoReason) return;
    failReason = reason;
    SetState(MVK_SCRIPT_FN(cBIK_B04::Failed));
}

void cBIK_B04::Failed() {
    // Only a mission fail fades; a death or arrest (even after the outro
    // has begun) ends at once.
    const bool missionFail = failReason >= kTruckLost && failReason <= kBikeLost;
    // The range test relies on the enum's order: 1 to 3 are mission fails, while kNoReason at 0
    // and kOutroReached at 4 fall outside. A new fail kind has to sit between them to get the
    // fade.
    if (missionFail && IsFailSceneVisible()) {
        StopPlayersVehicle();
        if (IsMainDisplayFadedOut()) {
            FailedFadedOut();
            return;
        }
        FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cBIK_B04::FailedFadedOut)), true,
                true);
        return;
    }
    MissionCleanup();
    FailedEnd();
}

void cBIK_B04::FailedFadedOut() {
    TakePlayerControl(1, 0);
    const Vehicle inside = Player().GetVehicle();
    if (inside.IsValid()) inside.SetPosition(inside.GetPosition());
    MissionCleanup();
    // Has to follow MissionCleanup, which begins by clearing this process's callbacks and would
    // drop the wait.
    WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToFailedDoFadeIn)));
}

void cBIK_B04::SetStateToFailedDoFadeIn() { SetState(MVK_SCRIPT_FN(cBIK_B04::FailedDoFadeIn)); }

void cBIK_B04::FailedDoFadeIn() {
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    const sCallbackHandle end = MakeCallback(MVK_SCRIPT_FN(cBIK_B04::SetStateToFailedEnd));
    // Fades in only from a dark screen; otherwise it moves on at once, since there is no fade
    // whose end could call back.
    if (IsMainDisplayFadedOut()) {
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, end, true, true);
        return;
    }
    SetStateToFailedEnd();
}

void cBIK_B04::SetStateToFailedEnd() { SetState(MVK_SCRIPT_FN(cBIK_B04::FailedEnd)); }

void cBIK_B04::FailedEnd() {
    ClearCallbacks();
    switch (failReason) {
        // The reason picks the text: kLionelDead, for example, reports 3 with text 1353.
        case kTruckLost: EndMission(false, 3, kTextTruckLost); break;
        case kLionelDead: EndMission(false, 3, kTextLionelDead); break;
        case kBikeLost: EndMission(false, 3, kTextBikeDestroyed); break;
        // None, or a death or arrest after the outro began: the player's.
        default: EndMission(false, 0, 0); break;
    }
}

// --- clean-up -------------------------------------------------------------------

void cBIK_B04::StopMissionProcesses() {
    // On a mission fail this runs twice, first in the wait state and again from MissionCleanup, so
    // each step here must tolerate being repeated. The scenes are abandoned first, so none goes on
    // using what is taken down below.
    intro.Abandon();
    docksScene.Abandon();
    roadBlockScene.Abandon();
    outro.Abandon();
    ClearAllObjectives();
    ClearObjective();
    ClearGpsRoute(true);
    roadBlockTexts.ClearCallbacks();
    enemies.Cleanup(false, true);
    extraEnemies.Stop(false);
    extraRoadBlockEnemy.Stop();
    bikeBlip.Clear();
    StopLionel();
    leadTruck.RemoveTruckObjectiveStuff();
    followingTruck.RemoveTruckObjectiveStuff();
}

void cBIK_B04::MissionCleanup() {
    ClearCallbacks();
    StopMissionProcesses();
    lionel.ClearCallbacks();
    lionel.RemoveBlip();
    if (lionel.lionel.IsValid()) lionel.lionel.Delete(0);
    lionel.bike.Reset();
    if (bike.IsValid()) {
        // The damage setting is restored while the handle still refers to the bike; after the
        // reset it could no longer be reached.
        if (bike.IsAlive()) bike.SetDamagePercent(kFullDamagePercent);
        bike.Reset();
    }
    if (ammoPickup.IsValid()) ammoPickup.Remove();
    for (cMissionTruck* truck : {&leadTruck, &followingTruck}) {
        truck->leader.Reset();
        truck->follower.Reset();
        truck->Cleanup();
    }
    // Gives back the pairs that Init set to zero. Both the pass and the fails come through here,
    // so the gangs are restored on either ending.
    for (const int32_t gang : kGangs) SetPlayerPercentPair(gang, kPercentRestored, kPercentRestored, kFirstPlayer);
}

}  // namespace bikb04

// --- CBIK_B04 -------------------------------------------------------------------

