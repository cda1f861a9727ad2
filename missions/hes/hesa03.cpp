/*
 * Runs HES_A03 as a chain of states: the intro, a timed drive to the police station, a tail of the
 * leader's car from meeting to meeting with a kill at each, a last chase, and the pass or a fail.
 * Scenes, leader's car and gang members run as processes of their own; this one sets a scene's end
 * or the car's arrival handle before starting it and goes on when that fires. meetingIndex names
 * the man whose turn it is, and deadCount decides whether the tail resumes or the mission is
 * passed. MissionCleanup comes before EndMission on both outcomes.
 */
#include "missions/hes/hesa03.h"

#include <cmath>

#include "engine/renderer/TextTable.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TradeCommands.h"

namespace hesa03 {

namespace {

constexpr const char* kTextTable = "HES_A03";

// The ids from 1329 to 1351 run without a gap; 1014 and 328 below are used on the refusal path
// alone.
constexpr uint16_t kTextBegin = 1329;
constexpr uint16_t kTextFirstFollow = 1330;
constexpr uint16_t kTextFlee = 1331;
constexpr uint16_t kTextStationRoute = 1332;
constexpr uint16_t kTextGoToStation = 1333;
constexpr uint16_t kTextFollowFirst = 1334;
constexpr uint16_t kTextKill = 1335;
constexpr uint16_t kTextTooClose = 1336;
constexpr uint16_t kTextLosingLeader = 1337;
constexpr uint16_t kTextStationHurry = 1338;
constexpr uint16_t kTextKillBoth = 1339;
constexpr uint16_t kTextLosingFleeing = 1340;
constexpr uint16_t kTextCatchUp = 1341;
constexpr uint16_t kTextLosingTarget = 1342;
constexpr uint16_t kTextFollowSecond = 1343;
constexpr uint16_t kTextFollowThird = 1344;
constexpr uint16_t kTextFollowFourth = 1345;
constexpr uint16_t kTextLosingLeaderKilling = 1346;
constexpr uint16_t kTextLeaderDead = 1347;
constexpr uint16_t kTextSpotted = 1348;
constexpr uint16_t kTextLeaderLost = 1349;
constexpr uint16_t kTextTargetNotKilled = 1350;
constexpr uint16_t kTextStationLate = 1351;
constexpr uint16_t kTextGoodsShort = 1014;
constexpr uint16_t kTextBuyInHelp = 328;

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kWarningFrames = 120;
constexpr int32_t kHelpFrames = 240;
constexpr int32_t kOrderFrames = 30;
constexpr int32_t kFailFrames = 30;
constexpr int32_t kPassFrames = 60;
constexpr int32_t kBuyInWait = 15;
constexpr int32_t kBuyInEndWait = 150;
constexpr int32_t kKindMission = 3;
constexpr int32_t kKindRefused = 5;
constexpr int32_t kAmmoSlot = 2;
constexpr int32_t kAmmoLow = 50;
constexpr int32_t kAmmoPickupType = 7;
constexpr int32_t kMarkerKind = 1;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kFollowPercent = 25;
constexpr uint8_t kTailByteF = 25;
constexpr uint8_t kFullByteF = 100;
constexpr int32_t kFullGangLevel = 100;
constexpr int32_t kChaseAIFlag = 13;
constexpr int32_t kFleeDamagePercent = 150;
constexpr int32_t kFleeMode = 2;
constexpr int32_t kFleeSpeed = 32;

// Requested into the slots of models in this order. The kModel constants below are slots in that
// array, not model numbers: kModel19 is 2, and slot 2 holds model 19. Reordering the list means
// changing them too.
constexpr std::array<int32_t, 5> kModels{81, 82, 19, 18, 17};
constexpr size_t kModel81 = 0;
constexpr size_t kModel82 = 1;
constexpr size_t kModel19 = 2;
constexpr size_t kModel17 = 4;
// The parked cars of meeting 3 (the first) and meeting 2 (the other two),
// and the one of meeting 4.
constexpr sPlace kMeeting3Car{At(29.84, 1636.88), 86};
constexpr sPlace kMeeting2CarA{At(300.90, 1625.47), 30};
constexpr sPlace kMeeting2CarB{At(318.13, 1625.67), 290};
constexpr sPlace kMeeting4Car{At(-72.04, 1518.17), 260};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsLive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
bool IsPlayerUp() { return IsLive(Player()); }

void Objective(uint16_t textId, int32_t duration = kObjectiveFrames, bool clearQueue = true) {
    PrintObjective(textId, duration, clearQueue, true);
}

void Message(uint16_t textId) { PrintCentredText(textId, 0, kObjectiveFrames, 0); }

// The whole units between the two, in three dimensions.
int64_t Distance(const Entity& a, const Entity& b) {
    // The differences are taken in double because the squares of raw coordinates would overflow 32
    // bits. Sides of 3 and 4 units are 12288 and 16384 raw, the root is 20480, and the shift by 12
    // gives 5. The fraction is dropped, so 5.9 units also reads as 5, and a test such as d <=
    // range holds until the distance is a full unit beyond the range.
    const sFixedVector p = a.GetPosition();
    const sFixedVector q = b.GetPosition();
    const double dx = static_cast<double>(p.x) - q.x;
    const double dy = static_cast<double>(p.y) - q.y;
    const double dz = static_cast<double>(p.z) - q.z;
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy + dz * dz)) >> 12;
}

}  // namespace

// --- start and the hook -------------------------------------------------------------

void cHES_A03::StartMission() {
    // The text table is loaded ahead of the launch check because the refusal prints texts too. On
    // the normal path the mission's counters are set before anything can call back, and the first
    // state is entered once the requested models are in.
    LoadMissionText(kTextTable);
    if (!IsLaunchParamClear()) {
        // Short of the buy-in: the refusal alone, nothing else set up.
        buyInScene.end = MakeCallback(MVK_SCRIPT_FN(cHES_A03::ShortWaitForCutsceneToEnd));
        buyInScene.SetState(MVK_SCRIPT_FN(cBuyInFailCutscene::Begin));
        return;
    }
    for (size_t i = 0; i < kModels.size(); ++i) models[i].Request(kModels[i]);
    failReason = kNoReason;
    meetingIndex = 1;
    routeOutOfRange = killOutOfRange = targetOutOfRange = 0;
    deadCount = 0;
    // Sets both of the gang's values to 0 for the mission; MissionCleanup sets them to 100 again.
    // The refusal returns before this line, which is why its own ending does not touch them.
    SetPlayerPercentPair(kGang, 0, 0, kFirstPlayer);
    ReduceGangHate(kGang);
    NameEndPaths(MVK_SCRIPT_FN(cHES_A03::Failed), MVK_SCRIPT_FN(cHES_A03::Failed), MVK_SCRIPT_FN(cHES_A03::Passed));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToStartIntro)));
}

// Arms the player's own events on entering a state. Death or arrest leads straight to Failed, and
// a respray counts as having lost the leader. The respray is left out once a fail has stored its
// reason, so that it cannot lead away from Failed.
void cHES_A03::OnEnterState() {
    if (IsPlayerUp()) {
        const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(cHES_A03::PlayerDeadOrBusted));
        Player().OnDeath(lost);
        Player().OnBusted(lost);
        if (failReason == kNoReason) {
            Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToWaitBeforeLeaderOutOfRange)));
        }
        return;
    }
    // A player gone with no wasted or busted scene to report him: the
    // entry gives way to Failed, whose own entry the change does not
    // repeat.
    if (!Player().IsWastedOrBusted()) SetState(MVK_SCRIPT_FN(cHES_A03::Failed));
}

cMissionGangMember* cHES_A03::MeetingMember() {
    // Past member 4 (both last men dead) the index names no one.
    if (meetingIndex < 1 || meetingIndex > kLastMember) return nullptr;
    return &members[static_cast<size_t>(meetingIndex)];
}

// The small SetStateTo methods and this one exist to be callback targets. A callback runs its
// method inside the current state; going through SetState makes the target a state of its own,
// with OnEnterState run for it.
void cHES_A03::PlayerDeadOrBusted() { SetState(MVK_SCRIPT_FN(cHES_A03::Failed)); }

// --- the intro and the drive to the police station ---------------------------------------

void cHES_A03::SetStateToStartIntro() { SetState(MVK_SCRIPT_FN(cHES_A03::StartIntro)); }

void cHES_A03::StartIntro() {
    intro.end = MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToBeginMission));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cHES_A03::SetStateToBeginMission() { SetState(MVK_SCRIPT_FN(cHES_A03::BeginMission)); }

// The street incident takes its car from the same model index as slot 1, and asks for it only if
// it is not loaded yet. The ammunition pickup appears for a player with fewer than 50 rounds in
// slot 2 and holds 50. The order to drive follows 30 frames later, after the opening message has
// come up.
void cHES_A03::BeginMission() {
    Message(kTextBegin);
    if (!incidentalEvent.carModel.IsLoaded()) incidentalEvent.carModel.Request(models[kModel82].GetIndex());
    incidentalEvent.SetState(MVK_SCRIPT_FN(cMissionIncidentalEvent::StartIncidentalEvent));
    if (Player().GetWeaponAmmo(kAmmoSlot) < kAmmoLow) {
        ammo.Assign(creation::CreatePickup(kAmmoPickupType, kAmmoSpot, kAmmoLow, -1, 0));
        ammo.SetActive(true);
    }
    WaitFrames(kOrderFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToReachPoliceStation)));
}

void cHES_A03::SetStateToReachPoliceStation() { SetState(MVK_SCRIPT_FN(cHES_A03::ReachPoliceStation)); }

// The leader's car is set up now, while the player is still on his way, so it stands ready when
// the station scene needs it. The marker is made before the route because the route takes it as an
// argument, and the validity test keeps a second entry from making another. Arrival and the time
// limit are armed together, and whichever comes first decides.
void cHES_A03::ReachPoliceStation() {
    leaderCar.SetupLeaderCar(models[kModel81]);
    Objective(kTextGoToStation);
    if (!stationMarker.IsValid()) {
        stationMarker = CreateMarkerAtPosition(kPoliceStation, kMarkerKind, 1);
        ConfigureMarker(stationMarker, kRouteColour, 0, kFixedOne, 0);
        SetGpsRouteToLocation(kPoliceStation, false, kTextStationRoute, kRouteColour, stationMarker);
    }
    stationArea.SetCentreRadius(kPoliceStation, kStationRadius);
    Player().OnEnterArea(stationArea, MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToReachedPoliceStation)));
    WaitFrames(kStationWarningFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A03::DisplayReachPoliceStationWarning)));
}

// A plain callback, not a state, so the watch on the station area goes on while the warning shows.
// The player has kStationWarningFrames plus kStationFailFrames in total from the start of the
// drive.
void cHES_A03::DisplayReachPoliceStationWarning() {
    Objective(kTextStationHurry);
    WaitFrames(kStationFailFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToWaitBeforeReachPoliceStationFail)));
}

// --- the police station ---------------------------------------------------------------

void cHES_A03::SetStateToReachedPoliceStation() { SetState(MVK_SCRIPT_FN(cHES_A03::ReachedPoliceStation)); }

// Ambient traffic and events are switched off for the tail; KillGangMember switches them on again
// for the last chase. The order to the leader is timed from the start of the scene, so he walks to
// his car while it plays.
void cHES_A03::ReachedPoliceStation() {
    ClearAllObjectives();
    ClearObjective();
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
    SetPlayerByteF(kFirstPlayer, kTailByteF);
    if (stationMarker.IsValid()) {
        stationMarker.Clear();
        ClearGpsRoute(true);
    }
    // The fight's people go; its car stays held until the end.
    incidentalEvent.CleanupIncidentalEvent(false);
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.BringToStop(true);
    WaitFrames(kOrderFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A03::OrderLeaderIntoCar)));
    midtro.midtroIndex = 0;
    midtro.end = MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToEndPoliceStationMidtro));
    midtro.SetState(MVK_SCRIPT_FN(cMidtro::Begin));
}

// The leader's car is opened and its proofs lifted before he is sent to it. His car handle and
// route step are set before the state change, since the route state starts from them.
// EndPoliceStationMidtro calls this as well if the timer has not yet made him.
void cHES_A03::OrderLeaderIntoCar() {
    const Vehicle& car = leaderCar.car;
    if (IsLive(car)) {
        car.SetProofs(false, false, false, false, false, false, false, false, false);
        car.SetDoorsLocked(false);
        car.AllowForces(8);
        car.SetTargetable(false);
    }
    cMissionGangMember& leader = Leader();
    leader.CreateGangMember(0);
    leader.car.Assign(car);
    leader.routeStep = 0;
    leader.SetState(MVK_SCRIPT_FN(cMissionGangMember::DoGetIntoCarRoute));
}

void cHES_A03::SetStateToEndPoliceStationMidtro() { SetState(MVK_SCRIPT_FN(cHES_A03::EndPoliceStationMidtro)); }

// However far the leader got on foot, he is put into the car here, so the tail starts from the
// same position whether the scene was watched or skipped. meetingIndex is still 1 from
// StartMission, which makes the first drive the one to meeting 1.
void cHES_A03::EndPoliceStationMidtro() {
    // A scene over before its 30 frames (skipped, or its file missing) left
    // the leader unmade: he is made now, or the tail would have no one to
    // follow.
    if (!Leader().ped.IsValid()) OrderLeaderIntoCar();
    Leader().WarpGangMemberIntoCar();
    Player().SetPercentParam(kFollowPercent);
    SetState(MVK_SCRIPT_FN(cHES_A03::FollowTheLeader));
}

// --- the tail -------------------------------------------------------------------------

void cHES_A03::MakeMeetingCar(Vehicle& car, int32_t model, const sPlace& place, bool untargetable) {
    // Takes a slot of models, so kModel17, which is 4, gives a car of model 17. A car that could
    // not be made leaves an invalid handle, and the later Reset calls test for that.
    car.Assign(creation::CreateVehicle(models[static_cast<size_t>(model)], 0, 1, 0));
    if (!car.IsValid()) return;
    car.SetPosition(place.point, 0, 0);
    car.SetHeading(place.heading);
    if (untargetable) car.SetTargetable(false);
    car.SetActive(true);
}

// Men 1, 2 and 3 get the bodyguard pairs 0 and 1, 2 and 3, and 4 and 5; man 4 gets a parked car
// and no guards. meetingCars is not in meeting order: slots 1 and 2 belong to meeting 2 and slot 0
// to meeting 3. KillGangMember relies on the same layout when it resets them.
void cHES_A03::SetUpMeeting() {
    switch (meetingIndex) {
        case 1: members[1].CreateBodyguards(0, 1); break;
        case 2:
            members[2].CreateBodyguards(2, 3);
            MakeMeetingCar(meetingCars[1], kModel81, kMeeting2CarA, true);
            MakeMeetingCar(meetingCars[2], kModel81, kMeeting2CarB, true);
            break;
        case 3:
            members[3].CreateBodyguards(4, 5);
            MakeMeetingCar(meetingCars[0], kModel19, kMeeting3Car, true);
            break;
        case 4: MakeMeetingCar(lastMeetingCar, kModel17, kMeeting4Car, false); break;
        default: break;
    }
}

// Starts one leg of the tail and prepares the meeting at its end while the leader drives. During
// the leg, damage to his car, or harm to the man who waits, counts as being spotted, whereas the
// leader's own death has a fail of its own. killPhase goes back to 0 here, so the distance check
// warns again about being too close.
void cHES_A03::FollowTheLeader() {
    if (!leaderCar.IsUp()) return;
    killPhase = 0;
    // The arrival is set before the drive starts: a car already on its
    // stop arrives at once.
    leaderCar.arrival = MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToWaitUntilLeaderIsOnScreen));
    leaderCar.SetState(MVK_SCRIPT_FN(cMissionLeaderCar::FollowHeadmanRoute));
    const sCallbackHandle spotted = MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToWaitBeforeLeaderSpottedPlayer));
    if (leaderCar.IsUp()) leaderCar.car.OnDamaged(spotted);
    if (Leader().IsUp()) {
        Leader().AddLeaderBlip();
        Leader().ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToWaitBeforeLeaderDead)));
        CheckLeaderDistanceOnHeadmanRoute();
    }
    cMissionGangMember* next = MeetingMember();
    if (next == nullptr) return;
    next->CreateGangMember(meetingIndex);
    if (next->IsUp()) {
        next->ped.OnDamaged(spotted);
        next->ped.OnDeath(spotted);
    }
    switch (meetingIndex) {
        case 1:
            Message(kTextFirstFollow);
            Objective(kTextFollowFirst);
            break;
        case 2: Objective(kTextFollowSecond); break;
        case 3: Objective(kTextFollowThird); break;
        default: Objective(kTextFollowFourth); break;
    }
    SetUpMeeting();
}

// Takes one reading and books the next, until the leader is gone or a fail has stored its reason.
// Below kSpotted the mission is lost at once; below kTooClose there is a warning, but not in a
// kill phase, when the player has to get near the target. Beyond kLeaderRange the readings are
// counted, and the one that reaches kOutOfRangeChecks fails the mission. One reading in the middle
// band clears the count; one that is too close leaves it as it is, and so does the start of a new
// leg.
void cHES_A03::CheckLeaderDistanceOnHeadmanRoute() {
    if (!Leader().IsUp()) return;
    const int64_t d = Distance(Player(), Leader().ped);
    if (d < kSpotted) {
        SetState(MVK_SCRIPT_FN(cHES_A03::WaitBeforeLeaderSpottedPlayer));
    } else if (d < kTooClose) {
        if (killPhase == 0) Objective(kTextTooClose, kWarningFrames);
    } else if (d <= kLeaderRange) {
        routeOutOfRange = 0;
    } else {
        Objective(killPhase != 0 ? kTextLosingLeaderKilling : kTextLosingLeader, kWarningFrames);
        routeOutOfRange += 1;
        if (routeOutOfRange >= kOutOfRangeChecks) SetState(MVK_SCRIPT_FN(cHES_A03::WaitBeforeLeaderOutOfRange));
    }
    if (failReason == kNoReason) {
        WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A03::CheckLeaderDistanceOnHeadmanRoute)));
    }
}

void cHES_A03::SetStateToWaitUntilLeaderIsOnScreen() { SetState(MVK_SCRIPT_FN(cHES_A03::WaitUntilLeaderIsOnScreen)); }

// Entered when the leader's car has arrived. The meeting scene has to wait until the player is
// near enough, and until then the dangers of the tail stay armed: the car, the leader, the waiting
// man and the distance check.
void cHES_A03::WaitUntilLeaderIsOnScreen() {
    const Vehicle& car = leaderCar.car;
    if (!IsLive(car)) return;
    if (Distance(Player(), car) < kOnScreen) {
        SetState(MVK_SCRIPT_FN(cHES_A03::ReachedHeadman));
        return;
    }
    Objective(kTextCatchUp);
    // Distance gives whole units but the near test takes raw ones, hence the factor kFixedOne.
    // Both sides of the wait therefore use the same radius.
    Player().OnNearEntity(car, kOnScreen * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToReachedHeadman)));
    const sCallbackHandle spotted = MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToWaitBeforeLeaderSpottedPlayer));
    car.OnDamaged(spotted);
    if (Leader().IsUp()) {
        Leader().ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToWaitBeforeLeaderDead)));
        CheckLeaderDistanceOnHeadmanRoute();
    }
    cMissionGangMember* next = MeetingMember();
    if (next != nullptr && next->IsUp()) {
        next->ped.OnDamaged(spotted);
        next->ped.OnDeath(spotted);
    }
}

void cHES_A03::SetStateToReachedHeadman() { SetState(MVK_SCRIPT_FN(cHES_A03::ReachedHeadman)); }

// --- the meetings and the kills --------------------------------------------------------

void cHES_A03::ReachedHeadman() {
    // The tail's prompts and the leader's blip go before the scene. headmanOrdered is cleared
    // before the timer is set, since KillGangMember reads it to learn whether the order was given
    // during the scene. Scene 0 was the station's, so meeting 1 plays scene 1 and the later ones
    // follow meetingIndex.
    ClearAllObjectives();
    ClearObjective();
    Leader().blip.Clear();
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.BringToStop(false);
    headmanOrdered = 0;
    WaitFrames(kOrderFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A03::OrderHeadmanToMove)));
    midtro.midtroIndex = meetingIndex;
    midtro.end = MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToKillGangMember));
    midtro.SetState(MVK_SCRIPT_FN(cMidtro::Begin));
}

// The flag is raised first, even if there is no man to order. The first three men walk to their
// meeting; the last one gets the leader's car and boards it, which sets up the chase with both men
// in one vehicle.
void cHES_A03::OrderHeadmanToMove() {
    headmanOrdered = 1;
    cMissionGangMember* member = MeetingMember();
    if (member == nullptr) return;
    if (meetingIndex == kLastMember) {
        member->car.Assign(leaderCar.car);
        member->routeStep = 0;
        member->SetState(MVK_SCRIPT_FN(cMissionGangMember::EnterVehicle));
    } else {
        member->SetState(MVK_SCRIPT_FN(cMissionGangMember::GoToMeeting));
    }
}

void cHES_A03::SetStateToKillGangMember() { SetState(MVK_SCRIPT_FN(cHES_A03::KillGangMember)); }

// At meetings 1 to 3 the leader drives on while the player kills the man left behind, so two
// distance checks run side by side and the leader's next arrival is the time limit. The target's
// death now counts as a success, where during the tail it meant being spotted, but the leader must
// still live. At meeting 4 this turns round: both men flee in one car and either death goes to
// GangMemberDead.
void cHES_A03::KillGangMember() {
    killPhase = 1;
    // A scene over before its 30 frames (skipped, or its file missing)
    // left the man without his order: he has it now.
    if (headmanOrdered == 0) OrderHeadmanToMove();
    cMissionGangMember* target = MeetingMember();
    if (target == nullptr) return;
    if (meetingIndex < kLastMember) {
        Objective(kTextKill);
        if (leaderCar.IsUp()) {
            // Set before the drive, as in FollowTheLeader, and with another target: reaching the
            // next stop now ends the time for the kill.
            leaderCar.arrival = MakeCallback(MVK_SCRIPT_FN(cHES_A03::LeaderAtNextMeeting));
            leaderCar.SetState(MVK_SCRIPT_FN(cMissionLeaderCar::FollowHeadmanRoute));
            leaderCar.car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToWaitBeforeLeaderSpottedPlayer)));
        }
        if (target->IsUp()) {
            target->AddGangMemberBlip();
            target->ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_A03::GangMemberDead)));
            CheckHeadmanDistance();
        }
        if (Leader().IsUp()) {
            Leader().ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_A03::SetStateToWaitBeforeLeaderDead)));
            CheckLeaderDistanceOnHeadmanRoute();
        }
        if (meetingIndex == 2) {
            for (size_t i : {size_t{1}, size_t{2}}) {
                if (meetingCars[i].IsValid()) meetingCars[i].Reset();
            }
        } else if (meetingIndex == 3 && meetingCars[0].IsValid()) {
            meetingCars[0].Reset();
        }
        return;
    }
    SetAmbientCriminalsEnabled(true);
    SetAmbientAccidentsEnabled(true);
    SetAmbientTrucksEnabled(true);
    SetAmbientTaxisEnabled(true, true, true, true);
    SetPlayerByteF(kFirstPlayer, kFullByteF);
    if (leaderCar.IsUp()) {
        const Vehicle& car = leaderCar.car;
        // For the chase the car can be targeted again and takes 150 percent damage. routeIndex
        // goes back to 0 ahead of the state change because the flee route is a new list of points,
        // and an index left over from the headman route would start it partway.
        car.SetTargetable(true);
        car.SetScriptByte(0);
        car.SetDamagePercent(kFleeDamagePercent);
        car.SetMode(kFleeMode);
        car.SetDamagedBy(0);
        car.SetDriveSpeed(kFleeSpeed);
        leaderCar.routeIndex = 0;
        leaderCar.SetState(MVK_SCRIPT_FN(cMissionLeaderCar::FollowFleeRoute));
    }
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cHES_A03::GangMemberDead));
    if (Leader().IsUp()) {
        Leader().ped.SetDriveBy(true, false);
        Leader().ped.SetAIFlag(kChaseAIFlag);
        Leader().SetState(MVK_SCRIPT_FN(cMissionGangMember::CheckCarStatus));
        Leader().AddGangMemberBlip();
        Leader().ped.OnDeath(dead);
        CheckLeaderDistanceWhenKillingThem();
    }
    Message(kTextFlee);
    Objective(kTextKillBoth);
    if (target->IsUp()) {
        target->WarpGangMemberIntoCar();
        if (target->IsUp()) {
            target->ped.SetDriveBy(true, false);
            target->ped.SetAIFlag(kChaseAIFlag);
            target->SetState(MVK_SCRIPT_FN(cMissionGangMember::CheckCarStatus));
        }
        target->ped.OnDeath(dead);
    }
}

// The same counting as for the leader, for the target on foot. The man is looked up anew at each
// run, so a check that outlives a kill would measure the next man. It stops booking itself when he
// is down or a reason is stored.
void cHES_A03::CheckHeadmanDistance() {
    if (failReason != kNoReason) return;
    cMissionGangMember* target = MeetingMember();
    if (target == nullptr || !target->IsUp()) return;
    if (Distance(Player(), target->ped) > kTargetRange) {
        Objective(kTextLosingTarget, kWarningFrames, false);
        targetOutOfRange += 1;
        if (targetOutOfRange >= kOutOfRangeChecks) {
            SetState(MVK_SCRIPT_FN(cHES_A03::WaitBeforeDidntKillGangMember));
        }
    } else {
        targetOutOfRange = 0;
    }
    if (failReason == kNoReason) WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A03::CheckHeadmanDistance)));
}

// Stands in for CheckLeaderDistanceOnHeadmanRoute in the last chase. It has no spotted or
// too-close test, because here the player must close in, and it keeps its own counter, so far
// readings from the tail do not count against him.
void cHES_A03::CheckLeaderDistanceWhenKillingThem() {
    if (failReason != kNoReason || !Leader().IsUp()) return;
    if (Distance(Player(), Leader().ped) > kLeaderRange) {
        Objective(kTextLosingFleeing, kWarningFrames);
        killOutOfRange += 1;
        if (killOutOfRange >= kOutOfRangeChecks) SetState(MVK_SCRIPT_FN(cHES_A03::WaitBeforeLeaderOutOfRange));
    } else {
        killOutOfRange = 0;
    }
    if (failReason == kNoReason) {
        WaitFrames(kCheckFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A03::CheckLeaderDistanceWhenKillingThem)));
    }
}

// The leader has reached the next stop. If the target is still alive, the kill came too late and
// the mission fails.
void cHES_A03::LeaderAtNextMeeting() {
    cMissionGangMember* target = MeetingMember();
    if (target != nullptr && target->IsUp()) SetState(MVK_SCRIPT_FN(cHES_A03::WaitBeforeDidntKillGangMember));
}

// Counts on the value before the rise. Deaths 1, 2 and 3 find 0, 1 and 2, restore the leader's
// normal speed and start the next leg. Death 4 finds 3 and changes no state, because the second
// man of the last chase still lives. Death 5 finds 4 and leads to the pass. meetingIndex rises
// along with it and ends at 6, past the last member, which MeetingMember answers with null.
void cHES_A03::GangMemberDead() {
    const int32_t before = deadCount;
    deadCount = before + 1;
    meetingIndex += 1;
    if (before < 3) {
        leaderCar.slow = 0;
        leaderCar.cruiseSpeed = cMissionLeaderCar::kRouteSpeed;
        SetState(MVK_SCRIPT_FN(cHES_A03::FollowTheLeader));
    } else if (before == 4) {
        Leader().blip.Clear();
        members[kLastMember].blip.Clear();
        SetState(MVK_SCRIPT_FN(cHES_A03::ShortWait));
    }
}

// --- the pass ---------------------------------------------------------------------------

void cHES_A03::ShortWait() { WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A03::ShortWaitOver))); }

void cHES_A03::ShortWaitOver() { SetState(MVK_SCRIPT_FN(cHES_A03::Passed)); }

void cHES_A03::Passed() {
    // Reached with the player wasted or busted: the death path reports him.
    if (!cMissionFrame::IsPlayerInPlay()) {
        SetState(MVK_SCRIPT_FN(cHES_A03::Failed));
        return;
    }
    MissionCleanup();
    EndMission(true, 0, 0);
}

// --- the fails ----------------------------------------------------------------------------

void cHES_A03::FailCleanup() {
    // Takes away the prompts, the route, the gang and the leader's car. A named fail runs it
    // twice, at the start of its wait and again through MissionCleanup, so whatever is added here
    // must bear a second call on things already gone.
    ClearAllObjectives();
    ClearObjective();
    ClearGpsRoute(true);
    if (stationMarker.IsValid()) {
        stationMarker.Clear();
        ClearGpsRoute(true);
    }
    for (cMissionGangMember& member : members) member.CleanupGangMember();
    leaderCar.CleanupLeaderCar();
}

// The callbacks go first, so that stopping the scenes and removing the gang cannot set off a
// handler that changes the state halfway through. The gang's values are set back to 100 here,
// which makes this the counterpart of StartMission's set-up.
void cHES_A03::MissionCleanup() {
    ClearCallbacks();
    StopScenes(intro, midtro, buyInScene);
    FailCleanup();
    ClearGpsRoute(true);
    incidentalEvent.CleanupIncidentalEvent(true);
    if (lastMeetingCar.IsValid()) lastMeetingCar.Reset();
    if (ammo.IsValid()) ammo.Remove();
    SetPlayerPercentPair(kGang, kFullGangLevel, kFullGangLevel, kFirstPlayer);
}

void cHES_A03::SetStateToWaitBeforeLeaderOutOfRange() { SetState(MVK_SCRIPT_FN(cHES_A03::WaitBeforeLeaderOutOfRange)); }
void cHES_A03::SetStateToWaitBeforeLeaderSpottedPlayer() {
    SetState(MVK_SCRIPT_FN(cHES_A03::WaitBeforeLeaderSpottedPlayer));
}
void cHES_A03::SetStateToWaitBeforeLeaderDead() { SetState(MVK_SCRIPT_FN(cHES_A03::WaitBeforeLeaderDead)); }
void cHES_A03::SetStateToWaitBeforeReachPoliceStationFail() {
    SetState(MVK_SCRIPT_FN(cHES_A03::WaitBeforeReachPoliceStationFail));
}

// The five waits share one shape: clean up at once, then let 30 frames pass before the reason is
// stored. failReason stays empty during the wait, so a player who dies or is arrested in that time
// reaches Failed without a reason and gets the plain ending instead of this text.
void cHES_A03::WaitBeforeLeaderOutOfRange() {
    FailCleanup();
    WaitFrames(kFailFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A03::LeaderOutOfRange)));
}

void cHES_A03::WaitBeforeLeaderSpottedPlayer() {
    FailCleanup();
    WaitFrames(kFailFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A03::LeaderSpottedPlayer)));
}

void cHES_A03::WaitBeforeLeaderDead() {
    FailCleanup();
    WaitFrames(kFailFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A03::LeaderDead)));
}

void cHES_A03::WaitBeforeDidntKillGangMember() {
    FailCleanup();
    WaitFrames(kFailFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A03::DidntKillGangMember)));
}

void cHES_A03::WaitBeforeReachPoliceStationFail() {
    FailCleanup();
    WaitFrames(kFailFrames, MakeCallback(MVK_SCRIPT_FN(cHES_A03::ReachPoliceStationFail)));
}

namespace {

// The named fail acts only while no other reason came first and no
// wasted or busted scene is the player's report.
bool MayStore(int32_t reason) { return reason == kNoReason && !Player().IsWastedOrBusted(); }

}  // namespace

// The reason is stored before the change to Failed, which picks its text from it and whose entry
// then leaves the respray event unarmed. The first reason stored stands, since MayStore turns away
// a later one. The four methods after this one work the same way.
void cHES_A03::LeaderOutOfRange() {
    if (!MayStore(failReason)) return;
    failReason = kLeaderOutOfRange;
    SetState(MVK_SCRIPT_FN(cHES_A03::Failed));
}

void cHES_A03::LeaderSpottedPlayer() {
    if (!MayStore(failReason)) return;
    failReason = kLeaderSpottedPlayer;
    SetState(MVK_SCRIPT_FN(cHES_A03::Failed));
}

void cHES_A03::LeaderDead() {
    if (!MayStore(failReason)) return;
    failReason = kLeaderDead;
    SetState(MVK_SCRIPT_FN(cHES_A03::Failed));
}

void cHES_A03::DidntKillGangMember() {
    if (!MayStore(failReason)) return;
    failReason = kDidntKillGangMember;
    SetState(MVK_SCRIPT_FN(cHES_A03::Failed));
}

void cHES_A03::ReachPoliceStationFail() {
    if (!MayStore(failReason)) return;
    failReason = kReachPoliceStationFail;
    SetState(MVK_SCRIPT_FN(cHES_A03::Failed));
}

// Each stored reason ends the mission with its own text. Without one, after a death, an arrest or
// a player who is gone, the mission ends with kind 0 and no text.
void cHES_A03::Failed() {
    MissionCleanup();
    switch (failReason) {
        case kLeaderDead: EndMission(false, kKindMission, kTextLeaderDead); break;
        case kLeaderSpottedPlayer: EndMission(false, kKindMission, kTextSpotted); break;
        case kLeaderOutOfRange: EndMission(false, kKindMission, kTextLeaderLost); break;
        case kDidntKillGangMember: EndMission(false, kKindMission, kTextTargetNotKilled); break;
        case kReachPoliceStationFail: EndMission(false, kKindMission, kTextStationLate); break;
        default: EndMission(false, 0, 0); break;
    }
}

// --- the refusal -------------------------------------------------------------------------

void cHES_A03::ShortWaitForCutsceneToEnd() {
    // A player already dead or arrested raises no event any more.
    if (!cMissionFrame::IsPlayerInPlay()) {
        BuyInNotSuccessfulEndMission();
        return;
    }
    // The notice follows 15 frames after the refusal scene. Death and arrest are armed for that
    // gap too, and lead to the ending without the notice.
    WaitFrames(kBuyInWait, MakeCallback(MVK_SCRIPT_FN(cHES_A03::BuyInNotSuccessful)));
    const sCallbackHandle end = MakeCallback(MVK_SCRIPT_FN(cHES_A03::BuyInNotSuccessfulEndMission));
    Player().OnDeath(end);
    Player().OnBusted(end);
}

// Both values start at 0, so goods the call does not report count as none carried. A player two
// short of kBuyInCount gets 2, and one who has enough gets 0, never a negative number;
// BuyInNotSuccessful depends on that when it narrows the result to 16 bits.
int32_t cHES_A03::BuyInShortfall() {
    int32_t amount = 0;
    int32_t value = 0;
    GetCarriedGoods(kBuyInGoods, amount, value);
    return amount < kBuyInCount ? kBuyInCount - amount : 0;
}

void cHES_A03::BuyInNotSuccessful() {
    // The number argument takes the address of this local, so it has to stay alive through the
    // print call below. If the goods have no name, the empty text is passed in place of a null
    // pointer.
    const auto shortfall = static_cast<uint16_t>(BuyInShortfall());
    static constexpr uint16_t kEmpty[] = {0};
    const uint16_t* name = GetText(kBuyInGoods);
    const std::array<sTextArgument, 2> args{sTextArgument::Number(&shortfall),
                                            sTextArgument::Text(name != nullptr ? name : kEmpty)};
    // The goods' name is a text, which the formatted form's number values
    // cannot carry: the text-argument form shows both.
    PrintObjectiveWithTexts(kTextGoodsShort, args, kObjectiveFrames, false, true);
    const sCallbackHandle end = MakeCallback(MVK_SCRIPT_FN(cHES_A03::BuyInNotSuccessfulEndMission));
    // The ending comes after 150 frames, sooner than the 210 the notice is printed for, so it is
    // the ending's ClearObjective that takes the notice down.
    WaitFrames(kBuyInEndWait, end);
    Player().OnDeath(end);
    Player().OnBusted(end);
}

// Reached by the timer, by death or by arrest; clearing the callbacks first keeps a second of
// these from ending the mission again. MissionCleanup is not called, because the refusal left
// StartMission before the models, the end paths and the gang's values were touched.
void cHES_A03::BuyInNotSuccessfulEndMission() {
    ClearCallbacks();
    StopScenes(intro, midtro, buyInScene);
    ClearAllObjectives();
    ClearObjective();
    EndMission(false, kKindRefused, 0);
    // The module lives on until its reap: the help still shows.
    ShowMissionHelpWithCallback(kTextBuyInHelp, true, kHelpFrames, nullptr);
}

namespace {
// Ties the process class to its entry method, so a launch of this module begins in StartMission.
// The object has static lifetime, as the registration below passes it on for later launches.
cScriptModule<cHES_A03, &cHES_A03::StartMission> gModule("CHES_A03");
}  // namespace

void RegisterHesA03Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace hesa03
