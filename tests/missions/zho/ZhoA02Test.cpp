// ZHO_A02 through the mission director and the mission kit on the sample
// city, 975 done: the drive to the stash cars, the three stage-1 bombs
// defused through the bomb game's app, the assault at the farthest car, the
// stage-3 truck defused, the outro and the pass; the fail when a stash car
// is lost; and the runs the kit derives from the flow.

#include "missions/zho/ZhoA02.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ai/AITask.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/EntityCast.h"
#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "gui/minigames/BombDisposalApp.h"
#include "gui/pda/Pda.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using zhoa02::cZHO_A02;

constexpr uint32_t kSeed = 73;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 2400;
constexpr int32_t kBombApp = 64;
// Beside Dada's door, where every run starts.
constexpr sFixedVector kLaunchSpot{250 * kFixedOne, 360 * kFixedOne, 0};
// By stash car 0, where the guards of car 0 stand: south of the first
// phase's line.
constexpr sFixedVector kByTheStashCars{2276679, -2143068, 0};

cZHO_A02* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(zhoa02::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cZHO_A02*>(script->MainProcess());
}

zhoa02::cBombTruck* Truck(int32_t slot) {
    cZHO_A02* mission = Mission();
    return mission != nullptr ? &mission->handler.trucks[static_cast<size_t>(slot)] : nullptr;
}

// The first live truck still waiting for its bomb to be defused.
zhoa02::cBombTruck* WaitingTruck() {
    for (int32_t slot = 0; slot < zhoa02::cStuffHandler::kTrucks; ++slot) {
        zhoa02::cBombTruck* truck = Truck(slot);
        if (truck != nullptr && truck->truck.IsValid() && truck->truck.IsAlive() && truck->atTarget != 0 &&
            truck->defused == 0 && truck->free == 0) {
            return truck;
        }
    }
    return nullptr;
}

sFixedVector WaitingTruckPoint() {
    zhoa02::cBombTruck* truck = WaitingTruck();
    return truck != nullptr ? truck->truck.GetPosition() : sFixedVector{};
}

// The player walks up beside the waiting truck.
bool UpToTheTruck() {
    zhoa02::cBombTruck* truck = WaitingTruck();
    if (truck == nullptr) return false;
    const sFixedVector at = truck->truck.GetPosition();
    return GetScriptPlayer(0).SetPosition({at.x + 4 * kFixedOne, at.y, 0}, 1);
}

// The waiting truck ready for the player: its watch for him getting in
// armed (the bomb's marker up) and its driver's seat left by the crew, who
// get out once he comes up and may take a while about it.
bool TruckReadyToBoard() {
    zhoa02::cBombTruck* truck = WaitingTruck();
    return truck != nullptr && truck->bombMarker.IsValid() && !truck->truck.GetDriver(false).IsValid();
}

// The bomb game on screen, its live wire cut.
bool DefuseInTheApp() {
    auto* app = dynamic_cast<Gui::cBombDisposalApp*>(Pda().GetCurrentApp());
    if (app == nullptr || app->Task() == nullptr) return false;
    app->SetDoneByte(1);
    app->Finish(Gui::cPdaApp::kResultPass);
    return true;
}

bool NotYetAtTheBombs() {
    cZHO_A02* mission = Mission();
    return mission != nullptr && mission->handler.stage == 0 && mission->pickupA.IsValid();
}

// Gunmen who came for the player go down: the runs are about the bombs.
bool DownTheGunmen() {
    cZHO_A02* mission = Mission();
    if (mission == nullptr) return false;
    for (zhoa02::cRushTeam& team : mission->handler.rushTeams) {
        for (zhoa02::cSimplePed& gunman : team.gunmen) {
            if (gunman.IsLive()) gunman.ped.Kill(false);
        }
    }
    for (zhoa02::cSimplePed& gunman : mission->handler.assaultTeam.gunmen) {
        if (gunman.IsLive()) gunman.ped.Kill(false);
    }
    return true;
}

// The stage-3 truck, driven in, at its car.
bool LaunchedTruckAtItsCar() {
    for (int32_t slot = 0; slot < zhoa02::cStuffHandler::kTrucks; ++slot) {
        zhoa02::cBombTruck* truck = Truck(slot);
        if (truck == nullptr || truck->free != 0 || !truck->truck.IsValid() || !truck->target.IsValid()) continue;
        const sFixedVector car = truck->target.GetPosition();
        truck->truck.SetPosition({car.x + 6 * kFixedOne, car.y, 0}, 0, 0);
        truck->SetState(MVK_SCRIPT_FN(zhoa02::cBombTruck::State_AtTarget));
        return true;
    }
    return false;
}

bool WreckStashCarOne() {
    cZHO_A02* mission = Mission();
    if (mission == nullptr || !mission->handler.stashCars[1].vehicle.IsValid()) return false;
    return mission->handler.stashCars[1].vehicle.Explode();
}

// Pickup A went with the first phase.
bool PickupAGone() {
    cZHO_A02* mission = Mission();
    return mission != nullptr && !mission->pickupA.IsValid();
}

// One draw decides for all three stage-1 teams: all on foot or all by car.
bool TeamsAllAlike() {
    cZHO_A02* mission = Mission();
    if (mission == nullptr) return false;
    int32_t byCar = 0;
    for (int32_t i = 0; i < 3; ++i) byCar += mission->handler.rushTeams[static_cast<size_t>(i)].vehicle.IsValid() ? 1 : 0;
    return byCar == 0 || byCar == 3;
}

// Stage 1's shared countdown all but run out.
bool RunOutTheStageClock() {
    cZHO_A02* mission = Mission();
    if (mission == nullptr || !mission->handler.stageTimer.counter.Exists()) return false;
    mission->handler.stageTimer.counter.SetValue(2);
    return true;
}

// Every bomb not defused went up with the countdown.
bool NoBombLeft() {
    cZHO_A02* mission = Mission();
    if (mission == nullptr) return false;
    for (const zhoa02::cBombTruck& truck : mission->handler.trucks) {
        if (truck.truck.IsValid() && truck.truck.IsAlive()) return false;
    }
    return true;
}

// The stash cars still whole set down beside the player, within 60 units.
bool StashCarsToThePlayer() {
    cZHO_A02* mission = Mission();
    if (mission == nullptr) return false;
    const sFixedVector at = GetScriptPlayer(0).GetPosition();
    int32_t step = 0;
    for (zhoa02::cStashCar& car : mission->handler.stashCars) {
        if (!car.vehicle.IsValid() || !car.vehicle.IsAlive()) continue;
        car.vehicle.SetPosition({at.x + (10 + 6 * step) * kFixedOne, at.y + 10 * kFixedOne, 0}, 0, 0);
        ++step;
    }
    return step > 0;
}

bool NoAssault() {
    cZHO_A02* mission = Mission();
    return mission != nullptr && mission->handler.assaultTeam.gunmenAlive == 0 &&
           StateEntries(mission->handler.assaultTeam, "cAssaultTeam::State_Create") == 0;
}

sKitStep Await(std::string_view state, int32_t limit, int32_t times = 1) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep AwaitAct(bool (*met)(), int32_t limit) { return sKitStep{.kind = eKitStep::kAwaitAct, .limit = limit, .act = met}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }

// From the launch to the stash cars, stage 1 under way.
std::vector<sKitStep> ArrivalSteps() {
    return {
        Await("cZHO_A02::State_GetCloseToCars", kLaunchFrames),
        Frames(10),
        {.kind = eKitStep::kTeleport, .point = kByTheStashCars},
        Await("cZHO_A02::State_1stBombDisposal", 30),
        Frames(10),
        Act(PickupAGone),
        Act(TeamsAllAlike),
    };
}

// One waiting bomb defused: up to its truck, in, the game, the gunmen down.
void DefuseOne(std::vector<sKitStep>& steps) {
    const std::vector<sKitStep> one = {
        Act(UpToTheTruck),
        AwaitAct(TruckReadyToBoard, 90),
        {.kind = eKitStep::kEnterVehicleAt, .pointOf = WaitingTruckPoint},
        {.kind = eKitStep::kAwaitApp, .value = kBombApp, .limit = 90},
        Frames(30),
        Act(DefuseInTheApp),
        Frames(40),
        {.kind = eKitStep::kVehicleOut},
        Frames(10),
        Act(DownTheGunmen),
        Frames(10),
    };
    steps.insert(steps.end(), one.begin(), one.end());
}

// Stage 1's three bombs defused, ended by the player's arrest in stage 2.
std::vector<sKitStep> FlowSteps() {
    std::vector<sKitStep> steps = ArrivalSteps();
    for (int32_t i = 0; i < 3; ++i) DefuseOne(steps);
    steps.push_back(Await("cStuffHandler::State_Stage2Warmup", 120));
    steps.push_back(Frames(70));
    steps.push_back({.kind = eKitStep::kBust});
    steps.push_back(Await("cZHO_A02::MissionFailed", 60));
    return steps;
}

// All four stages to the outro and the pass.
std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = ArrivalSteps();
    for (int32_t i = 0; i < 3; ++i) DefuseOne(steps);
    const std::vector<sKitStep> rest = {
        Await("cStuffHandler::State_Stage2Warmup", 120),
        Frames(100),
        Act(DownTheGunmen),
        Await("cStuffHandler::State_Stage3", 200),
        Frames(100),
        Act(LaunchedTruckAtItsCar),
        Frames(5),
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    DefuseOne(steps);
    steps.push_back(Await("cZHO_A02::State_WaitForOutro", 120));
    // The report comes behind the outro's closing fade.
    steps.push_back(Await("cOutro::Sequence_EndFade", 2400));
    return steps;
}

constexpr sKitReport kArrested{false, 0, 0};

// The world differences a pass brings about by design, each a line of the
// kit's "not back" failure; a failure left with no other line goes: the
// walk-in chevron at the contact's place goes with the pass, and its
// reference.
std::vector<std::string> WithoutDesignedDifferences(std::vector<std::string> failures) {
    static constexpr std::string_view kChevron = "  markers, sMarkerChevron at (257, 376): 1 at the launch, 0 after\n";
    static constexpr std::string_view kChevronRef = "  script references, on markers and areas: ";
    return WithoutWorldLines(std::move(failures), [](std::string& failure, size_t lines) {
        if (EraseWorldLine(failure, lines, kChevron)) EraseWorldLine(failure, lines, kChevronRef);
    });
}

class ZhoA02Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() { RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true); }

    static sKitMission Steps(std::vector<sKitStep> steps = FlowSteps(), sKitReport report = kArrested) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(zhoa02::kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        mission.endLimit = 2400;
        return mission;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoA02Test::sRunner;
std::vector<sKitStep> ZhoA02Test::sSteps;
cMissionKit::sPassTrace ZhoA02Test::sTrace;

TEST_F(ZhoA02Test, StageOnesThreeBombsAreDefusedThroughTheApp) {
    ASSERT_TRUE(MissionDirector().IsComplete(975));
    MissionDirector().SetMissionStatus(zhoa02::kMissionId, 0);
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_A02::MissionFailed"), 1);
    EXPECT_NE(std::ranges::find(trace.scenes, zhoa02::kIntroScene), trace.scenes.end());
}

TEST_F(ZhoA02Test, ALostStashCarFailsWithItsText) {
    std::vector<sKitStep> steps = ArrivalSteps();
    steps.push_back(Act(WreckStashCarOne));
    // The report follows 30 frames later, its objectives cleared.
    steps.push_back(Await("cZHO_A02::State_ItemsDead", 30));
    cMissionKit kit(*sRunner);
    const std::vector<std::string> failures = kit.RunPass(Steps(std::move(steps), {false, 3, 1346}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Left alone, the first phase ends 3600 frames after the set-up.
TEST_F(ZhoA02Test, TheFirstPhaseEndsAfterItsTimeWhereverThePlayerIs) {
    const std::vector<sKitStep> steps = {
        Await("cZHO_A02::State_GetCloseToCars", kLaunchFrames),
        Frames(3550),
        Act(NotYetAtTheBombs),
        Await("cZHO_A02::State_1stBombDisposal", 120),
        Act(PickupAGone),
        Frames(10),
        {.kind = eKitStep::kBust},
        Await("cZHO_A02::MissionFailed", 60),
    };
    cMissionKit kit(*sRunner);
    const std::vector<std::string> failures = kit.RunPass(Steps(steps, kArrested));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Run out, stage 1's countdown blows up the bombs not defused and the
// stage handler moves on; the blasts take the stash cars beside them, and
// the mission fails with the stash cars' text.
TEST_F(ZhoA02Test, StageOnesCountdownBlowsUpTheBombsAndMovesOn) {
    std::vector<sKitStep> steps = ArrivalSteps();
    DefuseOne(steps);
    const std::vector<sKitStep> rest = {
        Act(RunOutTheStageClock),
        Await("cStuffHandler::State_Stage2Warmup", 30),
        Frames(8),
        Act(NoBombLeft),
        Await("cZHO_A02::State_ItemsDead", 30),
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    cMissionKit kit(*sRunner);
    const std::vector<std::string> failures = kit.RunPass(Steps(std::move(steps), {false, 3, 1346}));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// With every stash car within 60 units of the player stage 2 is skipped:
// no assault, straight on to stage 3.
TEST_F(ZhoA02Test, StageTwoIsSkippedWithTheCarsNearThePlayer) {
    std::vector<sKitStep> steps = ArrivalSteps();
    for (int32_t i = 0; i < 3; ++i) DefuseOne(steps);
    const std::vector<sKitStep> rest = {
        Await("cStuffHandler::State_Stage2Warmup", 120),
        Act(StashCarsToThePlayer),
        Await("cStuffHandler::State_Stage3", 120),
        Act(NoAssault),
        Frames(10),
        {.kind = eKitStep::kBust},
        Await("cZHO_A02::MissionFailed", 60),
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(std::move(steps), kArrested), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Killed or arrested in the bomb game: the game is closed before the
// report, (0, 0, 0).
TEST_F(ZhoA02Test, AnOpenBombGameIsClosedBeforeTheReport) {
    for (const eKitStep end : {eKitStep::kKill, eKitStep::kBust}) {
        SCOPED_TRACE(end == eKitStep::kKill ? "death" : "arrest");
        Neutral();
        std::vector<sKitStep> steps = ArrivalSteps();
        const std::vector<sKitStep> rest = {
            Act(UpToTheTruck),
            AwaitAct(TruckReadyToBoard, 90),
            {.kind = eKitStep::kEnterVehicleAt, .pointOf = WaitingTruckPoint},
            {.kind = eKitStep::kAwaitApp, .value = kBombApp, .limit = 90},
            Frames(30),
            {.kind = end},
            Await("cZHO_A02::MissionFailed", 60),
        };
        steps.insert(steps.end(), rest.begin(), rest.end());
        cMissionKit kit(*sRunner);
        const std::vector<std::string> failures = kit.RunPass(Steps(std::move(steps), kArrested));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_NE(Pda().GetCurrentAppId(), kBombApp);
    }
}

// The intro's walk out of Dada's door ends with the intro: by the time the
// mission goes on, the door handler holds neither the player nor its door,
// so no walk goes on to take the player's tasks after the scene.
bool TheWalkEndedWithTheIntro() {
    cZHO_A02* mission = Mission();
    return mission != nullptr && !mission->intro.door.ped.IsValid() && !mission->intro.door.door.IsValid();
}

TEST_F(ZhoA02Test, TheIntrosDoorWalkEndsWithTheIntro) {
    struct sCase {
        const char* name;
        std::vector<sKitStep> toTheEnd;
    };
    const sCase cases[] = {
        {"played", {}},
        {"tapped mid-walk", {Await("cDoorHandler::DoTurn", kLaunchFrames), {.kind = eKitStep::kTap}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Neutral();
        std::vector<sKitStep> steps = c.toTheEnd;
        const std::vector<sKitStep> rest = {
            Await("cZHO_A02::LoadResources", kLaunchFrames),
            Act(TheWalkEndedWithTheIntro),
            Frames(30),
            Act(TheWalkEndedWithTheIntro),
            {.kind = eKitStep::kBust},
            Await("cZHO_A02::MissionFailed", 60),
        };
        steps.insert(steps.end(), rest.begin(), rest.end());
        cMissionKit kit(*sRunner);
        const std::vector<std::string> failures = kit.RunPass(Steps(std::move(steps), kArrested));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// The pass, the first after the warm-up in a program of its own: every
// stage through, the outro, (1, 0, 0) once, 973 done and its reward paid.
class ZhoA02PassTest : public ZhoA02Test {};

TEST_F(ZhoA02PassTest, EveryStageDefusedPassesAndPays) {
    ASSERT_EQ(MissionRewardCash(zhoa02::kMissionId), 200u);
    const int32_t cashBefore = GetScriptPlayer(0).GetMoney();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures =
        WithoutDesignedDifferences(kit.RunPass(Steps(PassSteps(), {true, 0, 0}), &trace));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(zhoa02::kMissionId));
    EXPECT_EQ(GetScriptPlayer(0).GetMoney() - cashBefore, 200);
    EXPECT_EQ(std::ranges::count(trace.states, "cStuffHandler::State_Stage4"), 1);
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_A02::MissionFailed"), 0);
    for (const char* scene : {zhoa02::kIntroScene, zhoa02::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }

}

// At stage 4 a truck still counted active holds the outro back; once none
// is, the outro plays and the mission passes.
bool HoldATruckActive() {
    cZHO_A02* mission = Mission();
    if (mission == nullptr || mission->handler.stage != 3) return false;
    ++mission->handler.activeTrucks;
    return true;
}
bool StillBeforeTheOutro() {
    cZHO_A02* mission = Mission();
    return mission != nullptr && StateEntries(*mission, "cZHO_A02::State_WaitForOutro") == 0;
}

// Holding out at a stage, he downs whoever attacks him, as a player does.
bool TargetsThePlayer(const cPed& ped, const cPlayer& player) {
    const cTaskManager* tasks = ped.GetActiveTaskList();
    if (tasks == nullptr) return false;
    for (int32_t slot = 0; slot < cTaskManager::kSlotCount; ++slot) {
        for (const iAITask* task = tasks->RunningRoot(slot); task != nullptr; task = task->SubTask()) {
            if (task->IsTargeting(player)) return true;
        }
    }
    return false;
}
bool DownEveryAttacker() {
    const cPlayer* player = PlayerTable().Get(0);
    if (player == nullptr) return false;
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(1u << 0); entity != nullptr; entity = walk.Next()) {
        auto* ped = EntityCast<cPed>(entity);
        if (ped != nullptr && ped != player && ped->IsAlive() && TargetsThePlayer(*ped, *player)) ped->SetHealth(0);
    }
    return true;
}

bool ReleaseTheTruck() {
    cZHO_A02* mission = Mission();
    if (mission == nullptr) return false;
    mission->handler.activeTrucks = 0;
    return true;
}

TEST_F(ZhoA02PassTest, TheOutroWaitsWhileATruckIsStillActive) {
    std::vector<sKitStep> steps = PassSteps();
    // A second truck counted active while the launched one is defused.
    const auto launched = std::ranges::find_if(steps, [](const sKitStep& step) { return step.act == LaunchedTruckAtItsCar; });
    ASSERT_NE(launched, steps.end());
    steps.insert(launched + 1, Act(HoldATruckActive));
    const auto outro = std::ranges::find_if(
        steps, [](const sKitStep& step) { return step.state == "cZHO_A02::State_WaitForOutro"; });
    ASSERT_NE(outro, steps.end());
    // Held there, he downs the gunmen as they come for him.
    std::vector<sKitStep> hold = {Await("cStuffHandler::State_Stage4", 120)};
    for (int32_t i = 0; i < 10; ++i) {
        hold.push_back(Act(DownEveryAttacker));
        hold.push_back(Frames(20));
    }
    hold.push_back(Act(StillBeforeTheOutro));
    hold.push_back(Act(ReleaseTheTruck));
    steps.insert(outro, hold.begin(), hold.end());
    cMissionKit kit(*sRunner);
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(steps, {true, 0, 0})));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Played as a replay, the pass pays nothing (the kit checks the money).
class ZhoA02ReplayTest : public ZhoA02Test {};

TEST_F(ZhoA02ReplayTest, AReplayedPassPaysNothing) {
    sKitMission mission = Steps(PassSteps(), {true, 0, 0});
    mission.replay = true;
    cMissionKit kit(*sRunner);
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(mission));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The runs derived from the flow's trace: death and arrest after each
// state, the intro tapped, held and missing, the waits fired at random.
class ZhoA02RunsTest : public ZhoA02Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kChunks = 24;

TEST_P(ZhoA02RunsTest, TheDerivedRunsEndCleanly) {
    cMissionKit kit(*sRunner);
    const sKitMission mission = Steps();
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kChunks));
    const std::vector<std::string> failures = kit.RunEach(mission, cMissionKit::ShardOf(all, kChunks, GetParam()));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ZhoA02RunsTest, ::testing::Range(0, kChunks));

}  // namespace
