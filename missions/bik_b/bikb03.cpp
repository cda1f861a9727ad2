/*
 * Runs an escort-and-defend mission as a chain of states: load the models, play the intro, reach
 * the friend, escort his car to the hotel, walk him and the girlfriend in, then hold off three
 * waves of bikers. The states arm callbacks that lead to the next state or to a Fail_ method, so
 * progress comes from events rather than polling. The friend, the intro, the escort monitor, the
 * walk-ins and the bikers are member processes whose fields and callbacks are filled in before
 * they are started. Fail keeps the first reason given and leads to the clean-up and the fail text.
 */
#include "missions/bik_b/bikb03.h"

#include <new>

#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/WorldProbes.h"

CBIK_B03 gBIK_B03("CBIK_B03");

void RegisterBikB03Module() { RegisterOverlayModule(kBikB03Descriptor, gBIK_B03); }

namespace bikb03 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kFriendBlipColour = 9;
constexpr int32_t kFriendRouteColour = 9;
constexpr int32_t kCentredFont = 0;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kPercentParam = 25;
constexpr int32_t kPercentPairIndex = 15;
constexpr uint8_t kIntroDoneByteE = 30;
constexpr uint32_t kCarExtraFlags = 31;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// Validity is tested first, so IsAlive is asked only of a handle that refers to something.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ShowCentredText(uint16_t textId) { PrintCentredText(textId, kCentredFont, kObjectiveFrames, kCentredColour); }

}  // namespace

void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }

// --- cBIK_B03 -----------------------------------------------------------------

cBIK_B03::~cBIK_B03() {
    // The switched-off stretch of road is the world's again whichever way
    // the mission ended.
    if (nodesOff) roadArea.SetNodesOff(false);
    // Only models that hold a resource id are released, so a mission that ends before Init has
    // requested them has nothing to give back here. The order is the reverse of the requests in
    // Init.
    for (ModelRequest* model : {&bikerBikeModel, &thirdModel, &carModel, &escortBikeModel}) {
        if (model->GetResourceId() != kNoResourceId) model->Release();
    }
}

// Yields 0, meaning no text, for kPlayerLost and any reason without a case.
uint16_t cBIK_B03::FailText(int32_t reason) {
    switch (reason) {
        case kFriendDead: return kTextFriendDead;
        case kGirlfriendDead: return kTextGirlfriendDead;
        case kCarDead: return kTextCarDead;
        case kSuspicion: return kTextSuspicion;
        case kPedInHotel: return kTextPedInHotel;
        case kBothDead: return kTextBothDead;
        default: return 0;
    }
}

// Picks the spawn point for a whole wave from a non-negative random draw. The remainder folds a
// draw equal to the count back to 0, and the same wrap applies to the fallback: if the last point
// is in view, point 0 is used.
int32_t cBIK_B03::WaveSpawnIndex(int32_t drawn) {
    const int32_t index = drawn % kSpawnPointCount;
    // Only the drawn point is tested: the next one is used even when it is
    // in view too.
    if (IsPointVisible(kBikerSpawns[static_cast<size_t>(index)].point, kSpawnHidden, kFirstPlayer)) {
        return (index + 1) % kSpawnPointCount;
    }
    return index;
}

void cBIK_B03::Init() {
    LoadMissionText("BIK_B03");
    escortBikeModel.Request(kBikeModel);
    carModel.Request(kCarModel);
    thirdModel.Request(kThirdModel);
    bikerBikeModel.Request(kBikeModel);
    bikersAlive = 0;
    entered = 0;
    wave = 0;
    // kPlayerLost doubles as the mark for "no fail so far": Fail goes ahead only while this value
    // still stands, so it must be set before any fail callback can run.
    failReason = kPlayerLost;
    Player().SetPercentParam(kPercentParam);
    SetPlayerPercentPair(kPercentPairIndex, 0, 0, kFirstPlayer);
    SetPlayerByteG(kFirstPlayer, 0);
    NameEndPaths(MVK_SCRIPT_FN(cBIK_B03::Failed), MVK_SCRIPT_FN(cBIK_B03::Passed));
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cBIK_B03::LoadedCars)));
}

// Death and arrest share one callback that ends the mission through Failed, without the fade and
// without a fail text. A respray instead counts as losing the friend and takes the longer route
// through Fail.
void cBIK_B03::OnEnterState() {
    const ScriptPlayer& player = Player();
    const sCallbackHandle lost = MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Fail_PlayerDead));
    player.OnDeath(lost);
    player.OnBusted(lost);
    player.OnResprayed(MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Fail_FriendDead)));
}

void cBIK_B03::LoadedCars() {
    Vehicle& car = friendProcess.car;
    car = creation::CreateVehicle(carModel, kFirstPlayer, 0, 0);
    if (car.IsValid()) {
        car.SetPosition(kFriendCarPoint);
        car.SetHeading(kCarHeading);
        car.SetColour(kCarColour);
        car.SetDamagedBy(1);
        car.SetProofs(false, false, true, false, false, true, false, false, false);
    }
    // Runs whether or not the car could be created, which is why the later stages test the car
    // handle before they use it.
    friendProcess.Setup();
    friendProcess.routeIndex = 0;
    // The friend's process gets bare pointers into the route tables, so both tables must hold at
    // least kRoutePoints entries and outlive the process.
    friendProcess.route = kFriendRoute.data();
    friendProcess.routeFlags = kFriendRouteFlags.data();
    friendProcess.routeCount = kRoutePoints;
    SetState(MVK_SCRIPT_FN(cBIK_B03::State_PlayIntro));
}

void cBIK_B03::State_PlayIntro() {
    intro.done = MakeCallback(MVK_SCRIPT_FN(cBIK_B03::CallCallback_IntroDone));
    intro.carModel = &carModel;
    intro.SetState(MVK_SCRIPT_FN(cNewIntro::Begin));
}

void cBIK_B03::CallCallback_IntroDone() { Callback_IntroDone(); }

// Switches off the road nodes around the route and records it in nodesOff. The destructor reads
// that flag to switch them back on, so the two must change together.
void cBIK_B03::Callback_IntroDone() {
    SetPlayerByteE(kFirstPlayer, kIntroDoneByteE);
    roadArea.SetCentreSize(kRoadAreaCentre, kRoadAreaHalfSizes);
    roadArea.SetNodesOff(true);
    nodesOff = true;
    SetState(MVK_SCRIPT_FN(cBIK_B03::State_GotoFriend));
}

void cBIK_B03::State_GotoFriend() {
    cFriend& friendSide = friendProcess;
    if (friendSide.friendPed.IsValid()) {
        // Made before the GPS route below, which is given this marker.
        friendSide.friendMarker = CreateMarkerOnEntity(friendSide.friendPed, kBlipKind, kBlipPulse);
        ConfigureMarker(friendSide.friendMarker, kFriendBlipColour, 0, kFixedOne, 0);
    }
    // The route aims at where the car stands now and falls back to its starting point when there
    // is no car. The arrival area below is centred on the fixed point in either case.
    const sFixedVector carAt = friendSide.car.IsValid() ? friendSide.car.GetPosition() : kFriendCarPoint;
    SetGpsRouteToLocation(carAt, false, kTextFriendRoute, kFriendRouteColour, friendSide.friendMarker);
    friendArea.SetCentreRadius(kFriendCarPoint, kFriendRange);
    ShowCentredText(kTextMeetFriend);
    ShowObjective(kTextGoToFriend);
    Player().OnEnterArea(friendArea, MakeCallback(MVK_SCRIPT_FN(cBIK_B03::State_GotoFriend_Done)));
}

void cBIK_B03::Cleanup_GotoFriend() { ClearGpsRoute(true); }

// The route to the friend belongs to this stage alone: it goes as the
// stage is left, whichever way.
void cBIK_B03::State_GotoFriend_Done() {
    Cleanup_GotoFriend();
    SetState(MVK_SCRIPT_FN(cBIK_B03::State_DefendFriendThere));
}

// Starts the drive. The friend boards and follows his route while the monitor sends escorts after
// the car; losing the car here means both passengers are lost, hence Fail_BothDead.
void cBIK_B03::State_DefendFriendThere() {
    cFriend& friendSide = friendProcess;
    const Vehicle& car = friendSide.car;
    if (IsUp(car)) {
        car.AllowForces(kCarExtraFlags);
        car.SetProofs(false, false, false, false, false, true, false, false, false);
    }
    friendSide.arrival = MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Callback_DefendFriendThere_Done));
    friendSide.SetState(MVK_SCRIPT_FN(cFriend::State_GetInCar));
    ShowObjective(kTextEscort);
    OnDeathOrDone(car, MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Fail_BothDead)));
    // Getting out on the way is a leaving of the escort: the girlfriend is
    // watched once she is in, by the friend's own boarding.
    const sCallbackHandle leaves = MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Fail_Suspicion));
    if (IsUp(friendSide.friendPed)) friendSide.friendPed.OnExitVehicle(leaves);
    // Handed to the friend's process for the girlfriend, who may not be seated yet. The test below
    // covers the case where she is already in a vehicle.
    friendSide.leftCar = leaves;
    if (IsUp(friendSide.girlfriend) && friendSide.girlfriend.GetVehicle().IsValid()) {
        friendSide.girlfriend.OnExitVehicle(leaves);
    }
    // Set before Start, so the monitor has its callback from the first frame it runs.
    monitor.full = MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Fail_Suspicion));
    monitor.Start(escortBikeModel, car, kEscorts, kEscortDelay);
    if (car.IsValid()) {
        car.OnNearPoint(kHotelPoint, kFleeRange, MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Callback_EnemyFlees)));
    }
}

void cBIK_B03::Callback_EnemyFlees() {
    // A monitor that has already stopped is left alone, so coming near the hotel late does not set
    // off the flight a second time.
    if (monitor.stopped != 0) return;
    monitor.Flee();
}

void cBIK_B03::Callback_DefendFriendThere_Done() { SetState(MVK_SCRIPT_FN(cBIK_B03::State_FriendEntersLocation)); }

// Leaving the car is expected from here on, so the exit callback is dropped before the friend is
// sent to the door. The car, the friend and the girlfriend now have separate fail callbacks, which
// lets the fail text name the one that was lost.
void cBIK_B03::State_FriendEntersLocation() {
    cFriend& friendSide = friendProcess;
    friendSide.leftCar.Clear();
    ShowObjective(kTextWalkIn);
    monitor.HideBar();
    friendEntry.ped = friendSide.friendPed;
    friendEntry.target = kHotelPoint;
    friendEntry.firstDistance = kEntryFirst;
    friendEntry.secondDistance = kEntrySecond;
    friendEntry.arrival = MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Callback_FriendEntersLocation_ReachedEntrance));
    friendEntry.SetState(MVK_SCRIPT_FN(cEnterLocation::State_Goto));
    const Vehicle& car = friendSide.car;
    if (IsUp(car)) {
        car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Fail_FriendCarDead)));
        car.SetMoverBit0Inverse(1);
    }
    OnDeathOrDone(friendSide.friendPed, MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Fail_FriendDead)));
    OnDeathOrDone(friendSide.girlfriend, MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Fail_FriendPassengerDead)));
    // The girlfriend sets off kPassengerFrames after the friend, so the two walk-ins overlap but
    // do not start together.
    WaitFrames(kPassengerFrames,
               MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Callback_FriendEntersLocation_PassengerLeavesCar)));
}

void cBIK_B03::Callback_FriendEntersLocation_PassengerLeavesCar() {
    girlfriendEntry.ped = friendProcess.girlfriend;
    girlfriendEntry.target = kHotelPoint;
    girlfriendEntry.firstDistance = kEntryFirst;
    girlfriendEntry.secondDistance = kEntrySecond;
    girlfriendEntry.arrival = MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Callback_PassengerEntersLocation));
    girlfriendEntry.SetState(MVK_SCRIPT_FN(cEnterLocation::State_Goto));
    friendProcess.MarkGirlfriend();
}

void cBIK_B03::Callback_FriendEntersLocation_ReachedEntrance() {
    friendProcess.friendMarker.Clear();
    HotelEntered();
}

void cBIK_B03::Callback_PassengerEntersLocation() {
    friendProcess.friendMarker.Clear();
    friendProcess.girlfriendMarker.Clear();
    HotelEntered();
}

// Called once for each of the two walk-ins, in whichever order they finish. The first raises
// entered to 1 and returns; the second makes it 2, unlocks the car and starts the defence. Only
// Init resets the counter.
void cBIK_B03::HotelEntered() {
    ++entered;
    if (entered < 2) return;
    const Vehicle& car = friendProcess.car;
    if (car.IsValid()) {
        car.SetDoorsLocked(false);
        car.AllowForces(kCarExtraFlags);
    }
    SetState(MVK_SCRIPT_FN(cBIK_B03::State_DefendLocation));
}

// Entered once per wave with wave at 0, 1 or 2, which also indexes kWaveSizes. The biker slots are
// reused, so a wave may start only when the previous one is dead.
void cBIK_B03::State_DefendLocation() {
    if (wave == 0) {
        ShowCentredText(kTextDefend);
        ShowObjective(kTextFirstWave);
    } else if (wave == 1) {
        ShowObjective(kTextSecondWave);
    } else {
        ShowObjective(kTextThirdWave);
    }
    const int32_t spawn = WaveSpawnIndex(RandomInt(0, kSpawnPointCount));
    const int32_t size = kWaveSizes[static_cast<size_t>(wave)];
    bikersAlive = 0;
    for (int32_t i = 0; i < size; ++i) {
        cBikerEnemy& biker = bikers[static_cast<size_t>(i)];
        const int32_t kind = i == 0 ? cBikerEnemy::kFirstKind : cBikerEnemy::kAttackKind;
        // Chains the wave: the first biker gets an empty vehicle as leader, and biker 2 gets the
        // bike of biker 1. The slots must therefore be set up in ascending order.
        const Vehicle leader = i == 0 ? Vehicle() : bikers[static_cast<size_t>(i - 1)].bike;
        // Counted before its set-up: a biker that could not be made reports
        // dead in the next frame.
        ++bikersAlive;
        biker.dead = MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Callback_BikerDead));
        biker.inHotel = MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Fail_PedInHotel));
        biker.Setup(bikerBikeModel, wave, kind, spawn, leader);
    }
}

// Counts the wave down and acts on the last death only. After the first wave, wave goes from 0 to
// 1 and the defence state is entered again; after the third it reaches 3 and the pass follows
// kPassFrames later.
void cBIK_B03::Callback_BikerDead() {
    --bikersAlive;
    if (bikersAlive > 0) return;
    ++wave;
    if (wave > 2) {
        WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Callback_PassDelay)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cBIK_B03::State_DefendLocation));
}

void cBIK_B03::Callback_PassDelay() { SetState(MVK_SCRIPT_FN(cBIK_B03::Passed)); }

void cBIK_B03::Passed() {
    ClearCallbacks();
    EndMission(true, 0, 0);
}

void cBIK_B03::Fail_PlayerDead() {
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cBIK_B03::Failed));
}

void cBIK_B03::Failed() {
    ClearCallbacks();
    Cleanup_GotoFriend();
    // Death or arrest inside the intro: its bookend and its hand-over of
    // the player's control would outlast the mission.
    intro.Abandon();
    EndMission(false, 0, 0);
}

void cBIK_B03::Fail_FriendDead() { Fail(kFriendDead); }
void cBIK_B03::Fail_FriendPassengerDead() { Fail(kGirlfriendDead); }
void cBIK_B03::Fail_FriendCarDead() { Fail(kCarDead); }
void cBIK_B03::Fail_Suspicion() { Fail(kSuspicion); }
void cBIK_B03::Fail_PedInHotel() { Fail(kPedInHotel); }
void cBIK_B03::Fail_BothDead() { Fail(kBothDead); }

void cBIK_B03::Fail(int32_t reason) {
    // One fail: a member's handle that comes after it changes nothing.
    if (failReason != kPlayerLost) return;
    // Clears the callbacks before the fade registers its own, so this call must stay ahead of
    // FadeOut.
    ClearCallbacks();
    failReason = reason;
    RemoveEmail(kEmail[0], kEmail[1], kEmail[2]);
    if (monitor.bar.IsValid()) monitor.bar.Destroy();
    if (reason == kPlayerLost) {
        EndMission(false, 0, 0);
        return;
    }
    // Ends at once with its text, skipping the fade and Callback_Cleanup that the other reasons go
    // through.
    if (reason == kPedInHotel) {
        ClearCallbacks();
        EndMission(false, 3, kTextPedInHotel);
        return;
    }
    ClearCentredText();
    Player().SetControlLock(0, 1);
    ClearAllObjectives();
    // On a screen that is already dark there is no fade to wait for, so the clean-up is called
    // directly.
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        Callback_Cleanup();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Callback_Cleanup)), false,
            true);
}

// Takes the mission's people, vehicles and route away while the screen is dark. Callbacks go
// first, so that removing a ped or a bike is not reported as a death or an exit.
void cBIK_B03::Callback_Cleanup() {
    ClearCallbacks();
    monitor.ClearCallbacks();
    // The second bound keeps the index inside the enemies array even if enemyCount exceeds its
    // size.
    for (int32_t i = 0; i < monitor.enemyCount && i < cEnemyMonitor::kMaxEnemies; ++i) {
        monitor.enemies[static_cast<size_t>(i)].Cleanup();
    }
    monitor.vehicle.Reset();
    monitor.bar.Destroy();
    for (cBikerEnemy& biker : bikers) {
        biker.bike.Reset();
        biker.Cleanup();
    }
    // The walk-ins refer to the same two peds as friendProcess, so they let go of them before it
    // cleans up.
    for (cEnterLocation* entry : {&friendEntry, &girlfriendEntry}) {
        entry->ClearCallbacks();
        entry->ped.Reset();
    }
    friendProcess.Cleanup();
    Cleanup_GotoFriend();
    // A fail inside the intro (a respray) takes Lebrun's part away too.
    intro.Abandon();
    WaitFrames(kCleanupFrames, MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Callback_CleanupFadeIn)));
}

void cBIK_B03::Callback_CleanupFadeIn() {
    ClearCallbacks();
    // Undoes the control lock that Fail set before the fade.
    Player().SetControlLock(1, 1);
    // If the screen is not dark there is nothing to fade in, and the fail text follows
    // immediately.
    if (!IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        Callback_DisplayFailReason();
        return;
    }
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cBIK_B03::Callback_DisplayFailReason)),
           false, true);
}

// Last step of a faded fail; failReason has kept the first reason through the fades and the wait,
// and here it selects the text.
void cBIK_B03::Callback_DisplayFailReason() {
    ClearCallbacks();
    EndMission(false, 3, FailText(failReason));
}

}  // namespace bikb03

// --- CBIK_B03 -----------------------------------------------------------------

