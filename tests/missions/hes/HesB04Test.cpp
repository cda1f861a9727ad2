// HES_B04 through the mission kit on the sample city: the default car
// taken, the bomb fitted at the bomb shop, the midtro at the meeting place,
// the enemy followed to the end of his route, the bomb car parked by the
// hideout and set off from outside the blast circle; the runs derived from
// it; and the mission's fail rows, each as a run of its own that must end
// with its one report.

#include "missions/hes/hesb04.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/peds/Player.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleListener.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/WorldProbes.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using hesb04::cHES_B04;

constexpr uint32_t kSeed = 37;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1500;
constexpr int32_t kSceneFrames = 1500;

constexpr sFixedVector kLaunchSpot{-1000 * kFixedOne, 1700 * kFixedOne, 0};
// 50 units east of the parking spot: out of the blast circle.
constexpr sFixedVector kSafeSpot = hesb04::At(-1932.78, 1712.66, 0);
// Within 99 and from 100 units of the parking spot, due south.
constexpr sFixedVector kAt99 = hesb04::At(-1982.78, 1613.70, 0);
constexpr sFixedVector kAt100 = hesb04::At(-1982.78, 1612.60, 0);
// Far from the enemy and his route's end.
constexpr sFixedVector kFarAway = hesb04::At(-1500.00, 1200.00, 0);

cHES_B04* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(hesb04::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cHES_B04*>(script->MainProcess());
}

// Into the default car the mission holds. Once that car was wrecked (a
// waited death fired early) the mission lets go of it and the street takes
// the wreck away: the player then takes another car of its model beside
// him. Warped in, then told of it as the end of a walk-in tells him.
bool EnterACar() {
    cHES_B04* mission = Mission();
    if (mission == nullptr) return false;
    cVehicle* car = nullptr;
    if (mission->defaultCar.car.IsValid()) {
        car = dynamic_cast<cVehicle*>(mission->defaultCar.car.GetEntity());
    } else if (cCar* other = cCar::Create(hesb04::kDefaultCarModel); other != nullptr) {
        const sFixedVector at = GetScriptPlayer(0).GetPosition();
        other->SetPosition({at.x + 3 * kFixedOne, at.y, at.z});
        car = other;
    }
    if (car == nullptr || !EnterAsAPlayerGetsIn(car)) return false;
    return true;
}

// The bomb shop's work done on the car the player drove in, as its app
// leaves it.
bool FitBomb() {
    cHES_B04* mission = Mission();
    if (mission == nullptr || !mission->currentCar.IsValid()) return false;
    auto* car = dynamic_cast<cVehicle*>(mission->currentCar.GetEntity());
    if (car == nullptr) return false;
    PostBombFitted(*car);
    return true;
}

// The enemy's car put on his route's last leg, as after the long drive.
bool EnemyAtRouteEnd() {
    cHES_B04* mission = Mission();
    if (mission == nullptr || !mission->enemy.enemyCar.IsValid()) return false;
    hesb04::cAIEnemy& enemy = mission->enemy;
    enemy.waypoint = hesb04::kRouteLength - 1;
    enemy.previousWaypoint = enemy.waypoint - 1;
    enemy.enemyCar.SetPosition(hesb04::kRoute[static_cast<size_t>(enemy.waypoint)].position);
    enemy.SetState(MVK_SCRIPT_FN(hesb04::cAIEnemy::State_DriveRoute));
    return true;
}

bool BlowUpBombCar() {
    cHES_B04* mission = Mission();
    return mission != nullptr && mission->bombCar.Explode();
}

sFixedVector AwayFromBombCar() {
    cHES_B04* mission = Mission();
    if (mission == nullptr || !mission->bombCar.IsValid()) return kFarAway;
    sFixedVector at = mission->bombCar.GetOffsetPosition({-40 * kFixedOne, 0, 0});
    at.z = 0;
    return at;
}

bool KillEnemy() {
    cHES_B04* mission = Mission();
    if (mission == nullptr || !mission->enemy.enemy.IsValid()) return false;
    cEntity* ped = mission->enemy.enemy.GetEntity();
    return ped != nullptr && ped->Kill();
}

bool RunTimerOut() {
    cHES_B04* mission = Mission();
    if (mission == nullptr || !mission->timer.Exists()) return false;
    mission->timer.SetValue(1);
    return true;
}

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

int64_t FlatUnits(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy)) >> 12;
}

int32_t EnemyCruise() {
    cHES_B04* mission = Mission();
    if (mission == nullptr) return -1;
    const auto* car = dynamic_cast<const cVehicle*>(mission->enemy.enemyCar.GetEntity());
    return car != nullptr ? car->GetCruiseSpeed() : -1;
}
bool CrawlsWhileFar() { return EnemyCruise() == hesb04::cAIEnemy::kCrawlSpeed; }
bool CatchesUp() { return EnemyCruise() == hesb04::cAIEnemy::kCatchUpSpeed; }
bool SlowsWhenFar() { return EnemyCruise() == 20; }
sFixedVector BesideEnemy() {
    cHES_B04* mission = Mission();
    if (mission == nullptr || !mission->enemy.enemyCar.IsValid()) return kFarAway;
    sFixedVector at = mission->enemy.enemyCar.GetOffsetPosition({-8 * kFixedOne, 0, 0});
    at.z = 0;
    return at;
}
sFixedVector BehindEnemy() {
    cHES_B04* mission = Mission();
    if (mission == nullptr || !mission->enemy.enemyCar.IsValid()) return kFarAway;
    sFixedVector at = mission->enemy.enemyCar.GetPosition();
    return {at.x, at.y - 150 * kFixedOne, 0};
}
// On to a mode-0 waypoint, where the 10-frame check runs.
bool OnToModeZero() {
    cHES_B04* mission = Mission();
    if (mission == nullptr || !mission->enemy.enemyCar.IsValid()) return false;
    mission->enemy.waypoint = 3;
    mission->enemy.SetState(MVK_SCRIPT_FN(hesb04::cAIEnemy::State_DriveRoute));
    return hesb04::kRoute[3].mode == 0;
}

uint32_t HideoutForm() {
    for (const sSwapEntry& entry : gScriptMain.SwapManager().Entries()) {
        if (entry.group == static_cast<uint32_t>(hesb04::kSwapGroup)) return entry.state;
    }
    return 99;
}

// Up to the chase under way, the bomb car fitted.
std::vector<sKitStep> ToChase() {
    return {
        {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_GetCar", .limit = kLaunchFrames},
        // The default car pulls up and its driver gets out and walks off.
        {.kind = eKitStep::kFrames, .value = 360},
        {.kind = eKitStep::kAct, .act = EnterACar},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_GotoBombShop", .limit = 60},
        {.kind = eKitStep::kDriveTo, .point = hesb04::kBombShopCentre},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_EnterBombShop", .limit = 60},
        {.kind = eKitStep::kAct, .act = FitBomb},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_GotoEnemy", .limit = 120},
        {.kind = eKitStep::kDriveTo, .point = hesb04::kEnemyWaits},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_EnemyCarCutscene", .limit = 60},
        {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_FollowEnemy", .limit = kSceneFrames},
    };
}

std::vector<sKitStep> ToTimer() {
    std::vector<sKitStep> steps = ToChase();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kDriveTo, .point = hesb04::kRoute[114].position},
                                  {.kind = eKitStep::kAct, .act = EnemyAtRouteEnd},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_ParkBombCar", .limit = 60},
                              });
    return steps;
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = ToTimer();
    steps.insert(steps.end(),
                 {
                     {.kind = eKitStep::kDriveTo, .point = hesb04::kParkingSpot},
                     {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_ExitBombCar", .limit = 60},
                     {.kind = eKitStep::kVehicleOut},
                     {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_LeaveDangerZone", .limit = 60},
                     {.kind = eKitStep::kTeleport, .point = kSafeSpot},
                     {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_DetonateBomb", .limit = 60},
                     {.kind = eKitStep::kAct, .act = BlowUpBombCar},
                     {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_HideoutExplodes", .limit = 60},
                     {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_Passed", .limit = kSceneFrames},
                 });
    return steps;
}

class HesB04Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() {
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames);
    }

    static sKitMission Steps() {
        sSteps = PassSteps();
        return MissionOf(sSteps, {true, 0, 0});
    }
    static sKitMission MissionOf(const std::vector<sKitStep>& steps, const sKitReport& report) {
        sKitMission mission = StoryKitMission(hesb04::kMissionId, steps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }

    // --- the mission's own turns, run by hand ---
    static cHES_B04* LaunchTo(std::string_view state) {
        sRunner->RequestMission(hesb04::kMissionId);
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cHES_B04* mission = Mission();
            if (mission != nullptr && StateEntries(*mission, state) > 0) return mission;
        }
        return nullptr;
    }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < 600 && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        MissionRestarter().Cancel();
        ClearGpsRouteNow();
        Neutral();
    }
    static void Teleport(const sFixedVector& point, int32_t frames = 3) {
        GetScriptPlayer(0).SetPosition(point);
        sRunner->RunFrames(frames);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> HesB04Test::sRunner;
std::vector<sKitStep> HesB04Test::sSteps;
cMissionKit::sPassTrace HesB04Test::sTrace;

// The pass: one report (1, 0, 0); the hideout destroyed afterwards; all
// four scene files but the fail scene's played.
TEST_F(HesB04Test, ThePassBlowsUpTheHideout) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    EXPECT_EQ(count("cHES_B04::State_Passed"), 1) << ::testing::PrintToString(trace.states);
    EXPECT_EQ(count("cHES_B04::State_Failed"), 0);
    for (const char* scene : {hesb04::cIntro::kScene, hesb04::cNewMidtro::kScene, hesb04::cOutroCutscene::kScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
    EXPECT_EQ(HideoutForm(), 1u) << "destroyed after the pass";
}

// A new start shows the hideout intact; the block stands at site 0 with
// only site 1's trigger armed; within 250 units of site 1's barrier centre
// it is rebuilt there, and back at site 0 it moves back.
TEST_F(HesB04Test, TheRoadBlockFollowsThePlayerAndTheHideoutStandsAgain) {
    cHES_B04* mission = LaunchTo("cHES_B04::State_GetCar");
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(HideoutForm(), 0u) << "intact at the start";
    hesb04::cHesB04RoadBlocks& blocks = mission->roadBlocks;
    EXPECT_EQ(blocks.siteIndex, 0);
    ASSERT_TRUE(blocks.blockCar.IsValid());
    EXPECT_LE(FlatUnits(blocks.blockCar.GetPosition(), hesb04::kRoadBlockSites[0].car), 1);
    const sFixedVector siteOneBarrier = hesb04::kRoadBlockSites[1].barrier;
    Teleport({siteOneBarrier.x, siteOneBarrier.y + 249 * kFixedOne, 0}, 10);
    EXPECT_EQ(blocks.siteIndex, 1);
    ASSERT_TRUE(blocks.blockCar.IsValid());
    EXPECT_LE(FlatUnits(blocks.blockCar.GetPosition(), hesb04::kRoadBlockSites[1].car), 1);
    ASSERT_TRUE(blocks.barrier1.IsValid() && blocks.barrier2.IsValid());
    EXPECT_EQ(FlatUnits(blocks.barrier1.GetPosition(), blocks.barrier2.GetPosition()), 4) << "2 to either side";
    Teleport(hesb04::kRoadBlockSites[0].barrier, 10);
    EXPECT_EQ(blocks.siteIndex, 0);
    EXPECT_LE(FlatUnits(blocks.blockCar.GetPosition(), hesb04::kRoadBlockSites[0].car), 1);
    EndByHand();
}

// A car of a model outside the bomb shop's list is turned away with 1336,
// and the mission stays where it was.
TEST_F(HesB04Test, AWrongCarIsTurnedAway) {
    cHES_B04* mission = LaunchTo("cHES_B04::State_GetCar");
    ASSERT_NE(mission, nullptr);
    cCar* car = cCar::Create(1);
    ASSERT_NE(car, nullptr);
    const sFixedVector at = GetScriptPlayer(0).GetPosition();
    car->SetPosition({at.x + 3 * kFixedOne, at.y, at.z});
    ASSERT_TRUE(EnterAsAPlayerGetsIn(car));
    // Queued behind the objective standing.
    bool shown = false;
    for (int32_t i = 0; i < 240 && !shown; ++i) {
        sRunner->RunFrames(1);
        shown = IsObjectiveShown(1336);
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(StateEntries(*mission, "cHES_B04::State_GotoBombShop"), 0u);
    EXPECT_EQ(mission->phase, 3);
    EndByHand();
}

// The enemy crawls at 10 while the player is more than 60 units behind,
// runs at 120 once he comes within 60, and on a mode-0 waypoint the
// 10-frame check sets 20 with the player 100 units or more away; his death
// then ends the mission with 1354.
TEST_F(HesB04Test, TheEnemyHoldsBackUntilThePlayerComesNear) {
    std::vector<sKitStep> steps = ToChase();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kFrames, .value = 2},
                                  {.kind = eKitStep::kAct, .act = CrawlsWhileFar},
                                  {.kind = eKitStep::kDriveTo, .pointOf = BesideEnemy},
                                  {.kind = eKitStep::kFrames, .value = 3},
                                  {.kind = eKitStep::kAct, .act = CatchesUp},
                                  {.kind = eKitStep::kAct, .act = OnToModeZero},
                                  {.kind = eKitStep::kDriveTo, .pointOf = BehindEnemy},
                                  {.kind = eKitStep::kFrames, .value = 12},
                                  {.kind = eKitStep::kAct, .act = SlowsWhenFar},
                                  {.kind = eKitStep::kAct, .act = KillEnemy},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_Failed_EnemyDead", .limit = 60},
                              });
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(MissionOf(steps, {false, 3, 1354}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

bool NotYetWarned() { return !IsObjectiveShown(1350); }

// The warning comes 1,500 frames into the timer, whatever the mission does
// meanwhile; the timer run out by the hideout then plays the fail scene.
TEST_F(HesB04Test, TheWarningComesTenSecondsBeforeTheEnd) {
    std::vector<sKitStep> steps = ToTimer();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kFrames, .value = 1490},
                                  {.kind = eKitStep::kAct, .act = NotYetWarned},
                                  {.kind = eKitStep::kAwaitObjective, .value = 1350, .limit = 20},
                                  {.kind = eKitStep::kAct, .act = RunTimerOut},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_Fail_IAD_Arrived",
                                   .limit = kSceneFrames},
                              });
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(MissionOf(steps, {false, 3, 1355}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Stuck, the enemy's car is put back on the waypoint before the one he
// drives to, facing it: in the player's view only after a 5-frame fade, out
// of it (the camera looking up from the car, so that neither the car nor the
// waypoint behind it is seen) at once, without one.
constexpr int32_t kStuckWaypoint = 14;
sFixedVector EnemyAt() {
    cHES_B04* mission = Mission();
    if (mission == nullptr || !mission->enemy.enemyCar.IsValid()) return kFarAway;
    return mission->enemy.enemyCar.GetPosition();
}
bool Stuck(bool seen) {
    cHES_B04* mission = Mission();
    if (mission == nullptr || !mission->enemy.enemyCar.IsValid()) return false;
    hesb04::cAIEnemy& enemy = mission->enemy;
    if (enemy.enemyCar.IsOnScreen() != seen) return false;
    enemy.waypoint = kStuckWaypoint;
    enemy.previousWaypoint = kStuckWaypoint - 1;
    enemy.Callback_Stuck();
    return true;
}
bool StuckInView() { return Stuck(true); }
bool StuckOutOfView() { return Stuck(false); }
int64_t EnemyFromRespot() {
    cHES_B04* mission = Mission();
    if (mission == nullptr || !mission->enemy.enemyCar.IsValid()) return -1;
    return FlatUnits(mission->enemy.enemyCar.GetPosition(),
                     hesb04::kRoute[static_cast<size_t>(kStuckWaypoint - 1)].position);
}
bool NotRespotBeforeTheFade() { return EnemyFromRespot() > 20 && !IsFadedOut(GetPlayer(0), true, false); }
bool RespotAfterTheFade() { return EnemyFromRespot() >= 0 && EnemyFromRespot() <= 2; }
bool RespotWithoutAFade() { return RespotAfterTheFade() && !IsFadedOut(GetPlayer(0), true, false); }

TEST_F(HesB04Test, StuckInViewTheEnemyIsRespotBehindAFadeAndOutOfViewAtOnce) {
    for (const bool inView : {true, false}) {
        SCOPED_TRACE(inView ? "in view" : "out of view");
        std::vector<sKitStep> steps = ToChase();
        steps.insert(steps.end(), {
                                      {.kind = eKitStep::kDriveTo, .pointOf = BesideEnemy},
                                      {.kind = eKitStep::kView, .value = inView ? 1 : 0, .pointOf = EnemyAt},
                                  });
        if (inView) {
            steps.insert(steps.end(), {
                                          {.kind = eKitStep::kAct, .act = StuckInView},
                                          {.kind = eKitStep::kFrames, .value = 2},
                                          {.kind = eKitStep::kAct, .act = NotRespotBeforeTheFade},
                                          {.kind = eKitStep::kFrames, .value = hesb04::cAIEnemy::kRespotFadeFrames + 2},
                                          {.kind = eKitStep::kAct, .act = RespotAfterTheFade},
                                      });
        } else {
            steps.insert(steps.end(), {
                                          {.kind = eKitStep::kAct, .act = StuckOutOfView},
                                          {.kind = eKitStep::kAct, .act = RespotWithoutAFade},
                                      });
        }
        steps.insert(steps.end(), {
                                      {.kind = eKitStep::kView, .value = -1},
                                      {.kind = eKitStep::kAct, .act = KillEnemy},
                                      {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_Failed_EnemyDead",
                                       .limit = 60},
                                  });
        const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(MissionOf(steps, {false, 3, 1354}));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// A car already carrying the player's vehicle bomb when the intro ends:
// within 100 units it skips the bomb shop (the short objective 1341), and
// farther off the bomb weapon is taken from the player.
struct sBombedCar {
    Vehicle car;
    void Make(const sFixedVector& at) {
        cCar* made = cCar::Create(hesb04::kDefaultCarModel);
        ASSERT_NE(made, nullptr);
        car = Vehicle::Delivered(made);
        ASSERT_TRUE(car.IsValid());
        made->SetPosition(at);
        PlayerTable().Get(0)->GetWeaponInventory().GiveVehicleBomb(*made);
        ASSERT_EQ(GetScriptPlayer(0).GetWeaponInSlot(9), 25);
    }
    ~sBombedCar() {
        if (car.IsValid()) car.Delete(0);
    }
};

// The car is rigged near where the player stands once the intro has put
// him at the door, before it ends.
cHES_B04* LaunchWithABombedCar(cHeadlessScriptRunner& runner, sBombedCar& bombed, int32_t units) {
    runner.RequestMission(hesb04::kMissionId);
    cHES_B04* mission = nullptr;
    for (int32_t i = 0; i < 1500 && mission == nullptr; ++i) {
        runner.RunFrames(1);
        cHES_B04* running = Mission();
        if (running != nullptr && StateEntries(running->intro, "cIntro::Begin") > 0) mission = running;
    }
    if (mission == nullptr || StateEntries(*mission, "cHES_B04::State_GetCar") > 0) return nullptr;
    const sFixedVector at = GetScriptPlayer(0).GetPosition();
    bombed.Make({at.x + units * kFixedOne, at.y, at.z});
    for (int32_t i = 0; i < 1500 && StateEntries(*mission, "cHES_B04::State_GetCar") == 0; ++i) runner.RunFrames(1);
    return StateEntries(*mission, "cHES_B04::State_GetCar") > 0 ? mission : nullptr;
}

TEST_F(HesB04Test, ABombedCarNearbySkipsTheShop) {
    sBombedCar bombed;
    cHES_B04* mission = LaunchWithABombedCar(*sRunner, bombed, 8);
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(GetScriptPlayer(0).GetDetonatorVehicle().Equals(bombed.car)) << "kept within 100 units";
    auto* car = dynamic_cast<cVehicle*>(bombed.car.GetEntity());
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(EnterAsAPlayerGetsIn(car));
    sRunner->RunFrames(3);
    EXPECT_EQ(StateEntries(*mission, "cHES_B04::State_GotoBombShop"), 0u);
    EXPECT_EQ(StateEntries(*mission, "cHES_B04::State_GotoEnemy"), 1u);
    EXPECT_TRUE(mission->bombCar.Equals(bombed.car));
    EXPECT_TRUE(IsObjectiveShown(1341)) << "the short objective";
    EndByHand();
}

TEST_F(HesB04Test, ABombedCarFarAwayLosesTheBomb) {
    sBombedCar bombed;
    cHES_B04* mission = LaunchWithABombedCar(*sRunner, bombed, 102);
    ASSERT_NE(mission, nullptr);
    EXPECT_NE(GetScriptPlayer(0).GetWeaponInSlot(9), 25) << "the bomb weapon taken";
    EndByHand();
}

// The fail rows, each its own run to its one report.
struct sFailRow {
    const char* name;
    std::vector<sKitStep> (*steps)();
    sKitReport report;
    bool failScene = false;
};

std::vector<sKitStep> BombCarBlownInChase() {
    std::vector<sKitStep> steps = ToChase();
    // Out of the car and clear of its blast first.
    steps.push_back({.kind = eKitStep::kVehicleOut});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_GetBackInBombCar", .limit = 60});
    steps.push_back({.kind = eKitStep::kTeleport, .pointOf = AwayFromBombCar});
    steps.push_back({.kind = eKitStep::kAct, .act = BlowUpBombCar});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_Failed_BombCarDead", .limit = 90});
    return steps;
}
std::vector<sKitStep> EnemyLost() {
    std::vector<sKitStep> steps = ToChase();
    steps.push_back({.kind = eKitStep::kDriveTo, .point = kFarAway});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_Failed_EnemyLost", .limit = 400});
    return steps;
}
std::vector<sKitStep> EnemyDead() {
    std::vector<sKitStep> steps = ToChase();
    steps.push_back({.kind = eKitStep::kAct, .act = KillEnemy});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_Failed_EnemyDead", .limit = 60});
    return steps;
}
std::vector<sKitStep> TimerOutAt99() {
    std::vector<sKitStep> steps = ToTimer();
    steps.push_back({.kind = eKitStep::kDriveTo, .point = kAt99});
    steps.push_back({.kind = eKitStep::kAct, .act = RunTimerOut});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_FailCutscene", .limit = 60});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_Fail_IAD_Arrived", .limit = kSceneFrames});
    return steps;
}
std::vector<sKitStep> TimerOutAt100() {
    std::vector<sKitStep> steps = ToTimer();
    steps.push_back({.kind = eKitStep::kDriveTo, .point = kAt100});
    steps.push_back({.kind = eKitStep::kAct, .act = RunTimerOut});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_Fail_IAD_Arrived", .limit = 60});
    return steps;
}
std::vector<sKitStep> BlastCatchesThePlayer() {
    std::vector<sKitStep> steps = ToTimer();
    steps.push_back({.kind = eKitStep::kDriveTo, .point = hesb04::kParkingSpot});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_ExitBombCar", .limit = 60});
    steps.push_back({.kind = eKitStep::kVehicleOut});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_LeaveDangerZone", .limit = 60});
    steps.push_back({.kind = eKitStep::kAct, .act = BlowUpBombCar});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_HideoutExplodes", .limit = 60});
    return steps;
}

// The bomb car wrecked in the timer phase 45 units from the parking spot:
// its blast misses the hideout, and the fail comes 60 frames after it.
constexpr sFixedVector kWreckSpot = hesb04::At(-1982.78, 1667.66, 0);
bool NotYetBombCarDead() {
    cHES_B04* mission = Mission();
    return mission != nullptr && StateEntries(*mission, "cHES_B04::State_Failed_BombCarDead") == 0 &&
           StateEntries(*mission, "cHES_B04::State_HideoutExplodes") == 0;
}
std::vector<sKitStep> WreckAwayFromTheSpot() {
    std::vector<sKitStep> steps = ToTimer();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kDriveTo, .point = kWreckSpot},
                                  {.kind = eKitStep::kVehicleOut},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_GetBackInBombCar", .limit = 60},
                                  {.kind = eKitStep::kTeleport, .pointOf = AwayFromBombCar},
                                  {.kind = eKitStep::kAct, .act = BlowUpBombCar},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_BombExplodes", .limit = 30},
                                  {.kind = eKitStep::kFrames, .value = 55},
                                  {.kind = eKitStep::kAct, .act = NotYetBombCarDead},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_Failed_BombCarDead", .limit = 30},
                              });
    return steps;
}
// The bomb car's in-water event, heard in the chase (phase 7) both with the
// player at the wheel and out of the car: the end reports at once.
std::vector<sKitStep> BombCarInWater() {
    std::vector<sKitStep> steps = ToChase();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kFireWait, .state = "cHES_B04::State_Failed_BombCarDestroyed"},
                              });
    return steps;
}
std::vector<sKitStep> BombCarInWaterOnFoot() {
    std::vector<sKitStep> steps = ToChase();
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kVehicleOut},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_GetBackInBombCar", .limit = 60},
                                  {.kind = eKitStep::kFireWait, .state = "cHES_B04::State_Failed_BombCarDestroyed"},
                              });
    return steps;
}
// A bomb car wrecked on the way to the enemy, before the chase, is no fail:
// the player is sent for a car again (and dies there, to end the run).
std::vector<sKitStep> BombCarLostBeforeTheChase() {
    std::vector<sKitStep> steps = ToChase();
    steps.resize(8);  // up to the drive to the enemy
    steps.insert(steps.end(), {
                                  {.kind = eKitStep::kVehicleOut},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_GetBackInBombCar", .limit = 60},
                                  {.kind = eKitStep::kTeleport, .pointOf = AwayFromBombCar},
                                  {.kind = eKitStep::kAct, .act = BlowUpBombCar},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_BombExplodes", .limit = 30},
                                  {.kind = eKitStep::kAwaitState, .state = "cHES_B04::State_GetCar", .value = 2, .limit = 5},
                                  {.kind = eKitStep::kKill},
                              });
    return steps;
}

class HesB04FailTest : public HesB04Test, public ::testing::WithParamInterface<sFailRow> {};

TEST_P(HesB04FailTest, EndsWithItsOneReport) {
    const std::vector<sKitStep> steps = GetParam().steps();
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures =
        cMissionKit(*sRunner).RunPass(MissionOf(steps, GetParam().report), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const bool played =
        std::ranges::find(trace.scenes, hesb04::cFailCutscene::kScene) != trace.scenes.end();
    EXPECT_EQ(played, GetParam().failScene);
    // Every end gives the bomb shop's charge back.
    EXPECT_EQ(GetGarageManager().ServicesFree(), std::make_pair(uint8_t{0}, uint8_t{0}));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HesB04FailTest,
    ::testing::Values(sFailRow{"BombCarBlownInChase", BombCarBlownInChase, {false, 3, 1352}},
                      sFailRow{"EnemyLost", EnemyLost, {false, 3, 1353}},
                      sFailRow{"EnemyDead", EnemyDead, {false, 3, 1354}},
                      sFailRow{"TimerOutAt99", TimerOutAt99, {false, 3, 1355}, true},
                      sFailRow{"TimerOutAt100", TimerOutAt100, {false, 3, 1355}},
                      sFailRow{"BlastCatchesThePlayer", BlastCatchesThePlayer, {false, 0, 0}},
                      sFailRow{"WreckAwayFromTheSpot", WreckAwayFromTheSpot, {false, 3, 1352}},
                      sFailRow{"BombCarInWater", BombCarInWater, {false, 3, 1356}},
                      sFailRow{"BombCarInWaterOnFoot", BombCarInWaterOnFoot, {false, 3, 1356}},
                      sFailRow{"BombCarLostBeforeTheChase", BombCarLostBeforeTheChase, {false, 0, 0}}),
    [](const ::testing::TestParamInfo<sFailRow>& info) { return std::string(info.param.name); });

// Every run the pass gives, in chunks that the shards share: the player's
// death and arrest one frame after each state any process of the mission
// entered, and each scene tapped, held and missing.
class HesB04RunsTest : public HesB04Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 40;

TEST_P(HesB04RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 40u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunEach(Steps(), runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, HesB04RunsTest, ::testing::Range(0, kRunChunks));

// The pass pays its reward of 200 once; in replay it pays nothing. Its own
// suite: a replay's end starts the world again from the game it kept, which
// the other tests' launches do not expect.
class HesB04ReplayTest : public HesB04Test {};

TEST_F(HesB04ReplayTest, ThePassPays200AndNothingInReplay) {
    EXPECT_EQ(MissionRewardCash(hesb04::kMissionId), 200u);
    sKitMission mission = Steps();
    mission.replay = true;
    const std::vector<std::string> failures = cMissionKit(*sRunner).RunPass(mission);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

}  // namespace
