// HES_A01 through the mission kit on the sample city: the truck jacked, the
// car winched off its deck, hot-wired and delivered at two stars for the
// pass; the runs derived from it; and the mission's own turns (the truck
// gone or lost at the stop poll, the truck blown up under the car, the
// winch's creep, the space tests, the wanted-level reminders and the yard
// gate's clean-up).

#include "missions/hes/hesa01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/peds/Player.h"
#include "gui/minigames/WinchingApp.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using hesa01::cHES_A01;

constexpr uint32_t kSeed = 24;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 600;
constexpr int32_t kSettleFrames = 600;
// The net winch turns that bring the car off the deck.
constexpr int32_t kTurnsToDetach = 26;

// Far from the yard, the loop and the delivery: where every run starts.
constexpr sFixedVector kLaunchSpot{-1000 * kFixedOne, 1700 * kFixedOne, 0};
// A straight of the truck's loop, clear behind and beside a parked truck.
constexpr sFixedVector kOpenRoad{-692 * kFixedOne, 1500 * kFixedOne, 0};

cHES_A01* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(hesa01::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cHES_A01*>(script->MainProcess());
}

bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

sFixedVector PlayerAt() {
    const cPlayer* player = PlayerTable().Get(0);
    return player != nullptr ? player->GetPosition() : sFixedVector{};
}

sFixedVector NearTruck() { return {hesa01::kTruckStart.x + 10 * kFixedOne, hesa01::kTruckStart.y, 0}; }
sFixedVector ChevronSpot() {
    cHES_A01* mission = Mission();
    return mission != nullptr && mission->truck.vehicle.IsValid() ? mission->chevron.Spot() : PlayerAt();
}
sFixedVector CarAt() {
    cHES_A01* mission = Mission();
    return mission != nullptr && mission->targetCar.IsValid() ? mission->targetCar.GetPosition() : PlayerAt();
}

// Into the truck beside its driver (who holds the wheel until he is out),
// his entry heard as the game's own.
bool JackTruck() {
    cHES_A01* mission = Mission();
    if (mission == nullptr || !mission->truck.vehicle.IsValid()) return false;
    if (!GetScriptPlayer(0).WarpIntoVehicle(mission->truck.vehicle, 1, 0)) return false;
    PlayerTable().Get(0)->OnEnterVehicle(*mission->truck.vehicle.GetEntity());
    return true;
}

// The truck, with him in it, parked along the open road.
bool ParkTruck() {
    cHES_A01* mission = Mission();
    if (mission == nullptr || !mission->truck.vehicle.IsValid()) return false;
    // At the height a truck driven there rests on its wheels (its body's
    // centre 2 units up): placed lower, the rear sphere would reach into
    // the kerb.
    mission->truck.vehicle.SetPosition({kOpenRoad.x, kOpenRoad.y, 2 * kFixedOne});
    mission->truck.vehicle.SetHeading(0);
    return true;
}

// Out of the truck beside it, his leaving heard as the game's own.
bool LeaveVehicle() {
    cPlayer* player = PlayerTable().Get(0);
    cEntity* vehicle = player != nullptr ? player->GetVehicle() : nullptr;
    if (vehicle == nullptr) return false;
    const sFixedVector at = player->GetPosition();
    if (!GetScriptPlayer(0).WarpOutOfVehicleTo({at.x - 6 * kFixedOne, at.y, at.z}, 1, 0)) return false;
    player->OnExitVehicle(*vehicle, true);
    return true;
}

// One counted turn of the winch's handle, told to the script as the app
// tells it.
bool TurnWinch() {
    auto* app = dynamic_cast<Gui::cWinchingApp*>(CurrentScreen().GetCurrentApp());
    cGenericPlayerMiniGameTask* task = Gui::FindMiniGameTask(hesa01::kWinchApp);
    if (app == nullptr || task == nullptr) return false;
    app->SetProgress(static_cast<uint16_t>(app->Progress() + 1));
    task->FireCallback();
    return true;
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitState, .state = "cHES_A01::GetToTruck", .limit = 300},
        {.kind = eKitStep::kTeleport, .pointOf = NearTruck},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A01::StopTruck", .limit = 60},
        {.kind = eKitStep::kAct, .act = JackTruck},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A01::DriverHasFled", .limit = 300},
        {.kind = eKitStep::kAct, .act = ParkTruck},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kAct, .act = LeaveVehicle},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A01::ApproachTruck", .limit = 30},
        {.kind = eKitStep::kTeleport, .pointOf = ChevronSpot},
        {.kind = eKitStep::kAwaitApp, .value = hesa01::kWinchApp, .limit = 120},
    };
    for (int32_t turn = 0; turn < kTurnsToDetach; ++turn) {
        steps.push_back({.kind = eKitStep::kAct, .act = TurnWinch});
        steps.push_back({.kind = eKitStep::kFrames, .value = 1});
    }
    const std::vector<sKitStep> rest = {
        {.kind = eKitStep::kAwaitState, .state = "cHES_A01::EnterTargetCar", .limit = 120},
        {.kind = eKitStep::kEnterVehicleAt, .pointOf = CarAt},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A01::DoHotWire", .limit = 30},
        {.kind = eKitStep::kFireWait, .state = "cHES_A01::HotWiringPassed"},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A01::GetOneStar", .limit = 30},
        {.kind = eKitStep::kWantedLevel, .value = 2},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A01::DeliverCar", .limit = 30},
        {.kind = eKitStep::kDriveTo, .point = hesa01::kDeliveryPoint},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A01::Passed", .limit = 300},
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

class HesA01Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        ResetGarageMarkers(0, 0, 0);
        ScriptProbe().ClearMissionEnds();
        MissionDirector().Titler();
        Neutral();
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    // On foot, not wanted, at the launch spot.
    static void Neutral() {
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetPosition(kLaunchSpot);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Steps() {
        sSteps = PassSteps();
        sKitMission mission;
        mission.missionId = hesa01::kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        return mission;
    }
    static std::vector<cMissionKit::sRun> Runs(std::string_view part) {
        return cMissionKit::DeriveMatching(Steps(), sTrace, {part});
    }
    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }

    // --- the mission's own turns, run by hand ---
    // Launched and on to the state (walked up to the truck on the way);
    // null when it did not get there.
    static cHES_A01* LaunchTo(std::string_view state) {
        sRunner->RequestMission(hesa01::kMissionId);
        bool walkedUp = false;
        for (int32_t i = 0; i < kLaunchFrames; ++i) {
            sRunner->RunFrames(1);
            cHES_A01* mission = Mission();
            if (mission == nullptr) continue;
            if (StateEntries(*mission, state) > 0) return mission;
            if (!walkedUp && StateEntries(*mission, "cHES_A01::GetToTruck") > 0) {
                GetScriptPlayer(0).SetPosition(NearTruck());
                walkedUp = true;
            }
        }
        return nullptr;
    }
    static std::optional<sKitReport> AwaitReport(int32_t frames) { return AwaitEndReport(*sRunner, frames); }
    static void EndByHand() {
        if (Mission() != nullptr) EndMission(false, 0, 0);
        for (int32_t i = 0; i < kSettleFrames && Mission() != nullptr; ++i) sRunner->RunFrames(1);
        sRunner->RunFrames(kNeutralFrames);
        MissionRestarter().Cancel();
        Neutral();
    }
    static void EnterTruck(cHES_A01& mission) {
        ASSERT_TRUE(GetScriptPlayer(0).WarpIntoVehicle(mission.truck.vehicle, 0, 0));
        PlayerTable().Get(0)->OnEnterVehicle(*mission.truck.vehicle.GetEntity());
        sRunner->RunFrames(2);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> HesA01Test::sRunner;
std::vector<sKitStep> HesA01Test::sSteps;
cMissionKit::sPassTrace HesA01Test::sTrace;

// The pass: one report (1, 0, 0); the car slid off after the 26th net turn
// and not before; the two-star message once; the yard gate and the player's
// settings put back.
TEST_F(HesA01Test, ThePassWinchesTheCarOffAndDeliversItAtTwoStars) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto count = [&](std::string_view state) { return std::ranges::count(trace.states, state); };
    EXPECT_EQ(count("cHES_A01::CarDetached"), 1);
    EXPECT_EQ(count("cHES_A01::ReleaseCarMinigame"), 1);
    EXPECT_LT(std::ranges::find(trace.states, "cHES_A01::DriverHasFled") - trace.states.begin(),
              std::ranges::find(trace.states, "cHES_A01::ApproachTruck") - trace.states.begin());
    const int32_t gate = gScriptMain.GateManager().FindGate(hesa01::kYardGate);
    ASSERT_GE(gate, 0) << "the yard gate is gate 11 of the manager's table";
    EXPECT_EQ(gScriptMain.GateManager().Gate(gate)->mode, 1);
    EXPECT_FALSE(gScriptMain.GateManager().IsTriggerSuspended(gate));
}

// Death and arrest one frame after each state the pass entered; the scenes
// (told at once) and the waits fired at random.
TEST_F(HesA01Test, DeathAndArrestToTheWinchFailWithNothingLeft) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cHES_A01::LoadMissionStuff", "cHES_A01::SetUpIntro", "cHES_A01::GetToTruck",
                              "cHES_A01::STATE_Midtro", "cHES_A01::StopTruck", "cHES_A01::DealWithDriver",
                              "cHES_A01::DriverHasFled", "cHES_A01::ApproachTruck", "cHES_A01::ReleaseCarMinigame"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 18u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(HesA01Test, DeathAndArrestAtTheCarFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cHES_A01::CarDetached", "cHES_A01::EnterTargetCar", "cHES_A01::DoHotWire"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 6u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Also in the window the delivery leaves without watchers: the pass that
// follows it finds the player out of play and reports him.
TEST_F(HesA01Test, DeathAndArrestFromTheStarsToThePassFail) {
    std::vector<cMissionKit::sRun> runs;
    for (const char* state : {"cHES_A01::GetOneStar", "cHES_A01::DeliverCar", "cHES_A01::WaitBeforePassed",
                              "cHES_A01::Passed"}) {
        for (const cMissionKit::sRun& run : Runs(state)) runs.push_back(run);
    }
    ASSERT_GE(runs.size(), 8u);
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

TEST_F(HesA01Test, RandomWaitsEndCleanly) {
    const std::vector<std::string> failures = RunEach(Runs("waits fired"));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The stop poll: a truck gone fails with 1344, one flagged lost with 1345.
TEST_F(HesA01Test, ATruckGoneOrLostAtTheStopPollFails) {
    struct sCase {
        const char* what;
        void (*act)(cHES_A01&);
        sKitReport report;
    };
    const sCase cases[] = {
        {"the truck gone", [](cHES_A01& m) { m.truck.vehicle.Delete(0); }, {false, 3, 1344}},
        {"the truck lost", [](cHES_A01& m) { m.distanceCheck.lost = 1; }, {false, 3, 1345}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cHES_A01* mission = LaunchTo("cHES_A01::StopTruck");
        ASSERT_NE(mission, nullptr);
        c.act(*mission);
        EXPECT_EQ(AwaitReport(40), c.report);
        EndByHand();
    }
}

// The truck blown up with the car on its deck blows the car up and fails
// 30 frames later; once the car is off, the truck may burn.
TEST_F(HesA01Test, TheTrucksDeathFailsOnlyWhileTheCarIsOnItsDeck) {
    cHES_A01* mission = LaunchTo("cHES_A01::StopTruck");
    ASSERT_NE(mission, nullptr);
    const Vehicle car = mission->targetCar;
    mission->truck.vehicle.Explode();
    EXPECT_EQ(AwaitReport(60), (sKitReport{false, 3, 1344}));
    EXPECT_FALSE(car.IsValid() && car.IsAlive()) << "the car went up with it";
    EndByHand();

    mission = LaunchTo("cHES_A01::StopTruck");
    ASSERT_NE(mission, nullptr);
    mission->SetState(MVK_SCRIPT_FN(cHES_A01::CarDetached));
    sRunner->RunFrames(2);
    EXPECT_EQ(mission->truckWatchActive, 0);
    // The car well away from the blast, which would take it too.
    mission->targetCar.SetPosition({kLaunchSpot.x + 20 * kFixedOne, kLaunchSpot.y, 0});
    GetScriptPlayer(0).SetPosition(kLaunchSpot);
    sRunner->RunFrames(2);
    mission->truck.vehicle.Explode();
    EXPECT_FALSE(AwaitReport(90).has_value()) << "no fail once the car is off";
    EndByHand();
}

// A callback without a turn at the start lifts the car one step, no more.
TEST_F(HesA01Test, AStallAtTheStartLiftsTheCarOneStepOnly) {
    cHES_A01* mission = LaunchTo("cHES_A01::StopTruck");
    ASSERT_NE(mission, nullptr);
    ASSERT_EQ(mission->winchOffsetY, hesa01::kWinchStart);
    mission->FullCircleCallback();
    EXPECT_EQ(mission->winchOffsetY, -7373);
    mission->FullCircleCallback();
    EXPECT_EQ(mission->winchOffsetY, -7373) << "above the start nothing creeps";
    EndByHand();
}

// The space tests: a truck resting on its wheels on the open road has room
// behind and beside it, and a car parked behind it blocks nothing; one
// dropped to the road's height reaches into the kerb, static geometry,
// which blocks both. The driver gone, the player is told to leave a truck
// with room (1341) or one without (1351), to go to its side (1340) or to
// get back in and move it (1352).
TEST_F(HesA01Test, TheSpaceTestsCountGeometryAndNotVehicles) {
    cHES_A01* mission = LaunchTo("cHES_A01::StopTruck");
    ASSERT_NE(mission, nullptr);
    Vehicle& truck = mission->truck.vehicle;
    ASSERT_TRUE(ParkTruck());
    EXPECT_TRUE(mission->RearIsClear());
    EXPECT_TRUE(mission->SideIsClear());
    const Vehicle car = mission->targetCar;
    mission->targetCar.Detach();
    car.SetPosition(truck.GetOffsetPosition({0, -9 * kFixedOne, 2 * kFixedOne}));
    EXPECT_TRUE(mission->RearIsClear()) << "vehicles do not block";
    car.SetPosition({kLaunchSpot.x + 20 * kFixedOne, kLaunchSpot.y, 0});
    truck.SetPosition(kOpenRoad);
    EXPECT_FALSE(mission->RearIsClear());
    EXPECT_FALSE(mission->SideIsClear());

    // Jacked where it stands (blocked): out, then in again once parked.
    JackTruck();
    for (int32_t i = 0; i < 300 && StateEntries(*mission, "cHES_A01::GetOutOfTruck") == 0; ++i) sRunner->RunFrames(1);
    EXPECT_TRUE(IsObjectiveShown(1351));
    truck.SetPosition(kOpenRoad);
    ASSERT_TRUE(LeaveVehicle());
    sRunner->RunFrames(2);
    EXPECT_EQ(StateEntries(*mission, "cHES_A01::GetBackInTruck"), 1u);
    EXPECT_TRUE(IsObjectiveShown(1352));
    ASSERT_TRUE(ParkTruck());
    JackTruck();
    sRunner->RunFrames(2);
    EXPECT_EQ(StateEntries(*mission, "cHES_A01::GetOutOfTruck"), 2u);
    EXPECT_TRUE(IsObjectiveShown(1341));
    ASSERT_TRUE(LeaveVehicle());
    sRunner->RunFrames(2);
    EXPECT_EQ(StateEntries(*mission, "cHES_A01::ApproachTruck"), 1u);
    EXPECT_TRUE(IsObjectiveShown(1340));
    EndByHand();
}

// With no star the reminder 1338 comes again every 350 frames, at one star
// 1339; a player already at two stars goes straight to the delivery.
TEST_F(HesA01Test, TheWantedLevelRemindersRepeatAndTwoStarsDeliverAtOnce) {
    cHES_A01* mission = LaunchTo("cHES_A01::StopTruck");
    ASSERT_NE(mission, nullptr);
    mission->SetState(MVK_SCRIPT_FN(cHES_A01::HotWiringPassed));
    sRunner->RunFrames(2);
    ASSERT_EQ(StateEntries(*mission, "cHES_A01::GetOneStar"), 1u);
    ClearAllObjectives();
    sRunner->RunFrames(351);
    EXPECT_EQ(StateEntries(*mission, "cHES_A01::GetOneStar"), 2u) << "the reminder waits again";
    EXPECT_TRUE(IsObjectiveShown(1338));
    GetScriptPlayer(0).SetWantedLevel(1, false, false, false);
    sRunner->RunFrames(2);
    EXPECT_EQ(StateEntries(*mission, "cHES_A01::GetTwoStars"), 1u);
    ClearAllObjectives();
    // Still at one star when the reminder comes: with no police about to
    // keep it up, the star would have faded.
    sRunner->RunFrames(349);
    GetScriptPlayer(0).SetWantedLevel(1, false, false, true);
    sRunner->RunFrames(2);
    EXPECT_EQ(StateEntries(*mission, "cHES_A01::GetTwoStars"), 2u) << "the reminder waits again";
    EXPECT_TRUE(IsObjectiveShown(1339));
    EndByHand();

    mission = LaunchTo("cHES_A01::StopTruck");
    ASSERT_NE(mission, nullptr);
    GetScriptPlayer(0).SetWantedLevel(2, false, false, false);
    mission->SetState(MVK_SCRIPT_FN(cHES_A01::HotWiringPassed));
    sRunner->RunFrames(2);
    EXPECT_EQ(StateEntries(*mission, "cHES_A01::DeliverCar"), 1u);
    EXPECT_EQ(mission->twoStarTextShown, 1);
    EndByHand();
}

}  // namespace
