// HES_A01 through the mission kit on the sample city: the truck jacked, the
// car winched off its deck, hot-wired and delivered at two stars for the
// pass; the runs derived from it; and the mission's own turns (the truck
// gone or lost at the stop poll, the truck blown up under the car, the
// winch's creep, the space tests, the wanted-level reminders and the yard
// gate's clean-up).

#include "missions/hes/hesa01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Player.h"
#include "engine/peds/RoadQuery.h"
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

// Stands in for the main process as the receiver of a part's handles.
class cHost : public cScriptProcess<cHost, 10> {
public:
    void Ready() { ++ready; }
    void Away() { ++away; }
    sCallbackHandle Handle(const sScriptFn<cHost>& fn) { return MakeCallback(fn); }
    int32_t ready = 0;
    int32_t away = 0;
};

constexpr uint32_t kSeed = 24;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 600;
constexpr int32_t kSettleFrames = 600;
// The truck's whole loop at its cruising speed, with room to spare.
constexpr int32_t kLoopFrames = 12000;
// The intro's walk out of the door until the door has shut again.
constexpr int32_t kDoorFrames = 120;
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

// Into the truck's driving seat, the driver pulled out beside it as the
// game's jacking does, the player's entry heard as the game's own.
bool JackTruck() {
    cHES_A01* mission = Mission();
    if (mission == nullptr || !mission->truck.vehicle.IsValid()) return false;
    const Vehicle& truck = mission->truck.vehicle;
    const Ped& driver = mission->truck.driver;
    if (driver.IsValid() && driver.GetVehicle().IsValid() &&
        !driver.WarpOutOfVehicleTo(truck.GetOffsetPosition({-4 * kFixedOne, 0, 0}), 1, 0)) {
        return false;
    }
    if (!EnterAsAPlayerGetsIn(truck.GetEntity())) return false;
    return true;
}

// The driver, fighting on foot, well past the distance he follows the
// player from where the fight began: he gives up and runs.
bool SendDriverOff() {
    cHES_A01* mission = Mission();
    if (mission == nullptr || !mission->truck.driver.IsValid()) return false;
    return mission->truck.driver.SetPosition({hesa01::kTruckStart.x, hesa01::kTruckStart.y + 50 * kFixedOne, 0});
}

// Turned the chevron's way where he stands.
bool FaceChevron() {
    cHES_A01* mission = Mission();
    if (mission == nullptr) return false;
    return GetScriptPlayer(0).SetHeading(mission->chevron.chevronHeading);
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
        // Out of the contact's door and the door shut behind him (its close
        // holds him a moment), as on foot on the way to the yard.
        {.kind = eKitStep::kFrames, .value = kDoorFrames},
        {.kind = eKitStep::kTeleport, .pointOf = NearTruck},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A01::StopTruck", .limit = 60},
        {.kind = eKitStep::kAct, .act = JackTruck},
        {.kind = eKitStep::kAwaitState, .state = "cTruck::LoseDriver", .limit = 60},
        {.kind = eKitStep::kAct, .act = ParkTruck},
        {.kind = eKitStep::kAct, .act = SendDriverOff},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A01::DriverHasFled", .limit = 120},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kAct, .act = LeaveVehicle},
        {.kind = eKitStep::kAwaitState, .state = "cHES_A01::ApproachTruck", .limit = 30},
        {.kind = eKitStep::kTeleport, .pointOf = ChevronSpot},
        {.kind = eKitStep::kAct, .act = FaceChevron},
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

    // On foot, not wanted, at the launch spot.
    static void Neutral() {
        RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames);
    }

    static sKitMission Steps() {
        sSteps = PassSteps();
        sKitMission mission = StoryKitMission(hesa01::kMissionId, sSteps, {true, 0, 0});
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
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
    // The driver out and fighting, then sent off.
    static void DriverDealtWith(cHES_A01& mission) {
        for (int32_t i = 0; i < 120 && StateEntries(mission.truck, "cTruck::LoseDriver") == 0; ++i) {
            sRunner->RunFrames(1);
        }
        ASSERT_TRUE(SendDriverOff());
    }
    // The truck held where it is: its loop no longer driven, and no
    // distance check to lose it while the test moves the player about.
    static void HoldTruck(cHES_A01& mission) {
        mission.truck.ClearCallbacks();
        mission.truck.vehicle.BringToStop(true);
        mission.distanceCheck.ClearCallbacks();
    }
    static void EnterTruck(cHES_A01& mission) {
        ASSERT_TRUE(EnterAsAPlayerGetsIn(mission.truck.vehicle.GetEntity()));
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
    for (const char* scene : {hesa01::cIntro::kScene, hesa01::cMidtro::kScene, hesa01::cOutro::kScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
    const int32_t gate = gScriptMain.GateManager().FindGate(hesa01::kYardGate);
    ASSERT_GE(gate, 0) << "the yard gate is gate 11 of the manager's table";
    EXPECT_EQ(gScriptMain.GateManager().Gate(gate)->mode, 1);
    EXPECT_FALSE(gScriptMain.GateManager().IsTriggerSuspended(gate));
}

// Every run the pass gives, in chunks that the shards share: the player's
// death and arrest one frame after each state any process of the mission
// entered (the delivery and the outro included), each scene tapped, held
// and with its file missing (a skipped midtro still sends the truck off,
// its cue firing; the outro's cues come after its fade has made the police
// cars), and the mission's waits fired at random. Each ends with one report
// and the world given back.
class HesA01RunsTest : public HesA01Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 48;

TEST_P(HesA01RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 100u);
    const std::vector<cMissionKit::sRun> runs = cMissionKit::ShardOf(all, kRunChunks, GetParam());
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, HesA01RunsTest, ::testing::Range(0, kRunChunks));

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
    ASSERT_TRUE(JackTruck());
    DriverDealtWith(*mission);
    // The driver's attack objective out of the way of what comes next.
    ClearAllObjectives();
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
    EXPECT_NE(FindBriefEntry(ScriptTextById(1338)), nullptr) << "logged for the pause screen";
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
    EXPECT_NE(FindBriefEntry(ScriptTextById(1339)), nullptr) << "logged for the pause screen";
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

// The loop goes on past waypoint 17 to 0. A healthy truck hit speeds up
// once and carries on; at 109 or below it reverses, and 70 frames later the
// driver climbs out and goes for the player. Hurt to 49 he runs; above it
// he fights on.
TEST_F(HesA01Test, TheTruckLoopsAndItsDriverStopsFightsAndRuns) {
    cHES_A01* mission = LaunchTo("cHES_A01::StopTruck");
    ASSERT_NE(mission, nullptr);
    hesa01::cTruck& truck = mission->truck;
    ASSERT_TRUE(truck.vehicle.IsValid());
    mission->distanceCheck.ClearCallbacks();
    truck.waypointIndex = hesa01::kWaypointCount - 1;
    truck.SetState(MVK_SCRIPT_FN(hesa01::cTruck::DriveToNextWaypoint));
    truck.vehicle.SetPosition({hesa01::kWaypoints.back().x, hesa01::kWaypoints.back().y, 2 * kFixedOne});
    sRunner->RunFrames(3);
    EXPECT_EQ(truck.waypointIndex, 0) << "after 17 comes 0";

    truck.vehicle.SetHealth(200);
    truck.TruckDamaged();
    EXPECT_EQ(truck.spedUp, 1);
    const uint32_t drives = StateEntries(truck, "cTruck::DriveToNextWaypoint");
    truck.TruckDamaged();
    EXPECT_EQ(StateEntries(truck, "cTruck::DriveToNextWaypoint"), drives) << "a second healthy hit changes nothing";
    EXPECT_EQ(truck.disturbed, 0);

    truck.vehicle.SetHealth(hesa01::cTruck::kStopHealth);
    truck.TruckDamaged();
    EXPECT_EQ(truck.disturbed, 1);
    EXPECT_EQ(StateEntries(truck, "cTruck::StopTruck"), 1u);
    ClearAllObjectives();
    sRunner->RunFrames(hesa01::cTruck::kReverseFrames - 1);
    EXPECT_EQ(StateEntries(truck, "cTruck::DriverExitVehicle"), 0u);
    EXPECT_TRUE(truck.driver.GetVehicle().IsValid());
    sRunner->RunFrames(2);
    EXPECT_EQ(StateEntries(truck, "cTruck::DriverExitVehicle"), 1u) << "70 frames after the reverse he gets out";
    for (int32_t i = 0; i < 200 && StateEntries(truck, "cTruck::LoseDriver") == 0; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(StateEntries(truck, "cTruck::LoseDriver"), 1u);
    EXPECT_TRUE(IsObjectiveShown(1342));
    EXPECT_FALSE(truck.driver.GetVehicle().IsValid());

    truck.driver.SetHealth(hesa01::cTruck::kFleeHealth + 1);
    truck.CheckDriverDamage();
    EXPECT_TRUE(truck.driver.IsValid()) << "above 49 he fights on";
    truck.driver.SetHealth(hesa01::cTruck::kFleeHealth);
    truck.CheckDriverDamage();
    EXPECT_FALSE(truck.driver.IsValid()) << "at 49 he runs and is the world's";
    for (int32_t i = 0; i < 60 && StateEntries(*mission, "cHES_A01::DriverHasFled") == 0; ++i) sRunner->RunFrames(1);
    EXPECT_EQ(StateEntries(*mission, "cHES_A01::DriverHasFled"), 1u);
    EndByHand();
}

// The driver measures his flight from where the player stood as the fight
// began: within 35 units of it he fights on, past it he runs.
TEST_F(HesA01Test, TheDriverRunsOncePastThirtyFiveUnitsFromWhereTheFightBegan) {
    cHES_A01* mission = LaunchTo("cHES_A01::StopTruck");
    ASSERT_NE(mission, nullptr);
    hesa01::cTruck& truck = mission->truck;
    HoldTruck(*mission);
    truck.disturbed = 1;
    truck.SetState(MVK_SCRIPT_FN(hesa01::cTruck::SetStateDriverExitVehicle));
    for (int32_t i = 0; i < 200 && StateEntries(truck, "cTruck::LoseDriver") == 0; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(StateEntries(truck, "cTruck::LoseDriver"), 1u);
    const sFixedVector began = PlayerAt();
    // The player himself well away: only the driver's own distance counts.
    GetScriptPlayer(0).SetPosition({began.x - 60 * kFixedOne, began.y, began.z});
    truck.driver.SetPosition({began.x + 30 * kFixedOne, began.y, began.z});
    sRunner->RunFrames(3);
    EXPECT_TRUE(truck.driver.IsValid());
    truck.driver.SetPosition({began.x + 40 * kFixedOne, began.y, began.z});
    sRunner->RunFrames(3);
    EXPECT_FALSE(truck.driver.IsValid());
    EndByHand();
}

// Whether a heading faces the chevron's way: under 60 degrees off, or 301 to
// 360 round the other way.
TEST(HesA01Chevron, FacingCountsUnderSixtyDegreesEitherWay) {
    struct sCase {
        int32_t chevron;
        int32_t player;
        bool facing;
    };
    const sCase cases[] = {
        {270, 270, true}, {270, 329, true},  {270, 330, false}, {-90, 211, true}, {-90, 210, false},
        {0, 300, false},  {0, 301, true},    {10, 359, true},   {180, 0, false},  {-90, 90, false},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(hesa01::cTruckChevron::IsFacing(c.chevron, c.player), c.facing) << c.chevron << " " << c.player;
    }
}

// Outside the spot the chevron and its blip show and the player is away;
// on the spot turned away he is neither; turned its way and free he is
// ready, the markers gone; without control he is not ready; the truck
// burning ends the watch with the markers gone.
TEST_F(HesA01Test, TheChevronTellsReadyAndAwayUntilTheTruckBurns) {
    cHES_A01* mission = LaunchTo("cHES_A01::StopTruck");
    ASSERT_NE(mission, nullptr);
    HoldTruck(*mission);
    ASSERT_TRUE(ParkTruck());
    const Vehicle& truck = mission->truck.vehicle;
    const ScriptPlayer& player = GetScriptPlayer(0);
    player.SetPosition(truck.GetOffsetPosition({-8 * kFixedOne, 0, 0}));
    sRunner->RunFrames(10);
    auto host = std::make_unique<cHost>();
    hesa01::cTruckChevron& chevron = mission->chevron;
    chevron.readyCallback = host->Handle(MVK_SCRIPT_FN(cHost::Ready));
    chevron.awayCallback = host->Handle(MVK_SCRIPT_FN(cHost::Away));
    chevron.vehicle.Assign(truck);
    chevron.SetState(MVK_SCRIPT_FN(hesa01::cTruckChevron::CheckTruckStopped));
    for (int32_t i = 0; i < 60 && host->away == 0; ++i) sRunner->RunFrames(1);
    EXPECT_GT(host->away, 0);
    EXPECT_EQ(host->ready, 0);
    EXPECT_TRUE(chevron.chevronMarker.IsValid());
    EXPECT_TRUE(chevron.spotBlip.IsValid());
    EXPECT_EQ(chevron.chevronHeading, truck.GetHeading() - 90);

    // On the spot, turned round.
    player.SetPosition(chevron.Spot());
    player.SetHeading(chevron.chevronHeading + 180);
    sRunner->RunFrames(2);
    host->away = host->ready = 0;
    sRunner->RunFrames(5);
    EXPECT_EQ(host->away, 0);
    EXPECT_EQ(host->ready, 0);
    EXPECT_TRUE(chevron.spotBlip.IsValid()) << "all stays as it was";

    // Turned its way, but without control.
    player.SetControlLock(0, 1);
    player.SetHeading(chevron.chevronHeading);
    sRunner->RunFrames(3);
    EXPECT_EQ(host->ready, 0);
    EXPECT_FALSE(chevron.spotBlip.IsValid());
    EXPECT_FALSE(chevron.chevronMarker.IsValid());
    player.SetControlLock(1, 1);
    sRunner->RunFrames(3);
    EXPECT_GT(host->ready, 0);
    EXPECT_EQ(host->away, 0);

    // Away again, then the truck burns.
    player.SetPosition(truck.GetOffsetPosition({-8 * kFixedOne, 0, 0}));
    sRunner->RunFrames(3);
    EXPECT_TRUE(chevron.spotBlip.IsValid());
    player.SetPosition({kLaunchSpot.x, kLaunchSpot.y, 0});
    mission->targetCar.Detach();
    mission->targetCar.SetPosition({kLaunchSpot.x + 20 * kFixedOne, kLaunchSpot.y, 0});
    mission->truckWatchActive = 0;
    mission->ClearCallbacks();
    truck.Explode();
    sRunner->RunFrames(3);
    const int32_t away = host->away;
    sRunner->RunFrames(10);
    EXPECT_EQ(host->away, away) << "the watch is over";
    EXPECT_FALSE(chevron.spotBlip.IsValid());
    EXPECT_FALSE(chevron.chevronMarker.IsValid());
    host.reset();
    EndByHand();
}

// The distance check: the warning once above 100 units, kept from 90 to
// 100, taken back below 90; at exactly 200 the truck is not lost, just past
// it it is, and the stop poll fails the mission with 1345.
TEST_F(HesA01Test, TheDistanceCheckWarnsOnceAndLosesTheTruckPastTwoHundred) {
    cHES_A01* mission = LaunchTo("cHES_A01::StopTruck");
    ASSERT_NE(mission, nullptr);
    HoldTruck(*mission);
    hesa01::cDistanceCheck& check = mission->distanceCheck;
    const Vehicle& truck = mission->truck.vehicle;
    const sFixedVector at = PlayerAt();
    // The truck placed from the player along x, checked at once.
    const auto checkAt = [&](int32_t offset) {
        truck.SetPosition({at.x + offset, at.y, at.z});
        check.SetState(MVK_SCRIPT_FN(hesa01::cDistanceCheck::CheckDistance));
    };
    ClearAllObjectives();
    checkAt(101 * kFixedOne);
    EXPECT_EQ(check.warned, 1);
    EXPECT_TRUE(IsObjectiveShown(1336));
    ClearAllObjectives();
    checkAt(150 * kFixedOne);
    EXPECT_FALSE(IsObjectiveShown(1336)) << "shown once";
    checkAt(95 * kFixedOne);
    EXPECT_EQ(check.warned, 1);
    checkAt(89 * kFixedOne);
    EXPECT_EQ(check.warned, 0);
    checkAt(200 * kFixedOne);
    EXPECT_EQ(check.lost, 0) << "exactly 200 units";
    checkAt(200 * kFixedOne + 1);
    EXPECT_EQ(check.lost, 1);
    EXPECT_EQ(AwaitReport(40), (sKitReport{false, 3, 1345}));
    EndByHand();
}

// The wanted monitor: clean, the first star moves it on; at one star, a
// level dropped to zero is back within 30 frames.
TEST_F(HesA01Test, TheWantedMonitorGivesTheStarBack) {
    cHES_A01* mission = LaunchTo("cHES_A01::StopTruck");
    ASSERT_NE(mission, nullptr);
    hesa01::cWantedMonitor& monitor = mission->wantedMonitor;
    const ScriptPlayer& player = GetScriptPlayer(0);
    monitor.SetState(MVK_SCRIPT_FN(hesa01::cWantedMonitor::PlayerIsClean));
    player.SetWantedLevel(1, false, false, false);
    sRunner->RunFrames(2);
    EXPECT_EQ(StateEntries(monitor, "cWantedMonitor::PlayerOneStar"), 1u);
    player.SetWantedLevel(0, false, false, false);
    sRunner->RunFrames(hesa01::cWantedMonitor::kCheckFrames + 1);
    EXPECT_EQ(StateEntries(monitor, "cWantedMonitor::RestoreOneStar"), 1u);
    EXPECT_EQ(player.GetWantedLevel(), 1);
    monitor.ClearCallbacks();
    player.SetWantedLevel(0, false, false, false);
    EndByHand();
}

// The police cars: made at their starts with sirens on, driven in, they
// brake short of their marks (a reverse held 50 frames, then a stop); a car
// gone before the drive-in leaves the other to drive in; released, they
// drive on with sirens off.
TEST_F(HesA01Test, ThePoliceCarsDriveInBrakeShortAndDriveOffQuietly) {
    cHES_A01* mission = LaunchTo("cHES_A01::StopTruck");
    ASSERT_NE(mission, nullptr);
    HoldTruck(*mission);
    GetScriptPlayer(0).SetPosition(hesa01::kDeliveryPoint);
    sRunner->RunFrames(5);
    mission->MakeCops();
    for (size_t i = 0; i < mission->cops.size(); ++i) {
        const hesa01::cScriptCop& cop = mission->cops[i];
        ASSERT_TRUE(cop.car.IsValid()) << i;
        EXPECT_TRUE(cop.driver.IsValid()) << i;
        EXPECT_TRUE(cop.car.IsSirenOn()) << i;
        EXPECT_EQ(cop.index, static_cast<int32_t>(i));
    }
    mission->MakeCopsDriveIn();
    hesa01::cScriptCop& first = mission->cops[0];
    for (int32_t i = 0; i < 600 && StateEntries(first, "cScriptCop::STATE_Brake") == 0; ++i) sRunner->RunFrames(1);
    ASSERT_EQ(StateEntries(first, "cScriptCop::STATE_Brake"), 1u) << "it reached its mark";
    ASSERT_EQ(Mission(), mission);
    const auto speed = [](const Vehicle& car) {
        const sFixedVector v = car.GetVelocity();
        return std::abs(v.x) + std::abs(v.y);
    };
    sRunner->RunFrames(hesa01::cScriptCop::kBrakeFrames - 2);
    EXPECT_GT(speed(first.car), kFixedOne / 4) << "still reversing";
    sRunner->RunFrames(4);
    EXPECT_LT(speed(first.car), kFixedOne / 4) << "50 frames of reversing, then the stop";

    std::array<Vehicle, 2> cars{mission->cops[0].car, mission->cops[1].car};
    for (hesa01::cScriptCop& cop : mission->cops) cop.Release();
    for (size_t i = 0; i < cars.size(); ++i) {
        EXPECT_FALSE(mission->cops[i].car.IsValid()) << "the world's now";
        EXPECT_FALSE(cars[i].IsSirenOn()) << i;
        cars[i].Reset();
    }

    // Made again, the first gone before the drive-in.
    mission->MakeCops();
    mission->cops[0].car.Delete(0);
    ASSERT_EQ(Mission(), mission);
    hesa01::cScriptCop& second = mission->cops[1];
    const uint32_t brakes = StateEntries(second, "cScriptCop::STATE_Brake");
    mission->MakeCopsDriveIn();
    for (int32_t i = 0; i < 600 && StateEntries(second, "cScriptCop::STATE_Brake") == brakes; ++i) {
        sRunner->RunFrames(1);
    }
    EXPECT_EQ(StateEntries(second, "cScriptCop::STATE_Brake"), brakes + 1) << "the other still drives in";
    for (hesa01::cScriptCop& cop : mission->cops) cop.Release();
    EndByHand();
}

// How far beyond the nearest road link's width the truck's middle is, in
// units: the land vehicle network's nearest link, its lanes spread over
// its total width either side of its line.
double BeyondTheRoad(const sFixedVector& at) {
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kVehicleNetwork);
    query.heightFilter = sRoadQuery::kLandOnly;
    sNearestLink link;
    sLinkInfo info{};
    if (!FindNearestNode(StaticAINodes(), nullptr, at, link, nullptr, nullptr, query, true) ||
        !GetNodeLinkInfo(link.a, info)) {
        return 1e9;
    }
    return link.distance / static_cast<double>(kFixedOne) - info.totalWidth;
}

// A corner taken at the waypoints' radius crosses a pavement's width
// beyond the carriageway; the grass or the lots beside it are off the road.
constexpr double kCornerReach = 3;

// Left alone, the truck drives its whole loop on the roads, from its yard
// through every waypoint and round to waypoint 0 again, never goes into the
// water, and keeps on the streets under its legs.
// In a game of its own (a program shard): no earlier run's truck, car or
// yard is left on the loop.
class HesA01LoopTest : public HesA01Test {};

TEST_F(HesA01LoopTest, TheTruckDrivesItsWholeLoopOnTheRoads) {
    cHES_A01* mission = LaunchTo("cHES_A01::StopTruck");
    ASSERT_NE(mission, nullptr);
    mission->distanceCheck.ClearCallbacks();
    hesa01::cTruck& truck = mission->truck;
    ASSERT_TRUE(truck.vehicle.IsValid());
    // Each waypoint reached moves the index on; the 19th move is waypoint
    // 0 reached a second time.
    constexpr int32_t kMoves = hesa01::kWaypointCount + 1;
    constexpr int32_t kRoadSample = 5;
    std::array<double, hesa01::kWaypointCount> worst{};
    std::array<sFixedVector, hesa01::kWaypointCount> worstAt{};
    int32_t moves = 0;
    int32_t heading = truck.waypointIndex;
    for (int32_t frame = 0; frame < kLoopFrames && moves < kMoves; ++frame) {
        sRunner->RunFrames(1);
        ASSERT_TRUE(truck.vehicle.IsValid()) << "gone at frame " << frame << " on the way to waypoint " << heading;
        const sFixedVector at = truck.vehicle.GetPosition();
        ASSERT_GT(at.z, -kFixedOne) << "below the road at frame " << frame << " on the way to waypoint " << heading;
        // Out of its yard it crosses the yard's own ground to the road.
        if (moves > 0 && frame % kRoadSample == 0) {
            const double beyond = BeyondTheRoad(at);
            if (beyond > worst[static_cast<size_t>(heading)]) {
                worst[static_cast<size_t>(heading)] = beyond;
                worstAt[static_cast<size_t>(heading)] = at;
            }
        }
        if (truck.waypointIndex != heading) {
            ++moves;
            heading = truck.waypointIndex;
        }
    }
    EXPECT_EQ(moves, kMoves) << "stuck on the way to waypoint " << heading << " at ("
                             << truck.vehicle.GetPosition().x / 4096.0 << ", "
                             << truck.vehicle.GetPosition().y / 4096.0 << ")";
    EXPECT_EQ(truck.disturbed, 0);
    for (int32_t to = 0; to < hesa01::kWaypointCount; ++to) {
        const size_t leg = static_cast<size_t>(to);
        EXPECT_LE(worst[leg], kCornerReach)
            << "off the road on the way to waypoint " << to << " at (" << worstAt[leg].x / 4096.0 << ", "
            << worstAt[leg].y / 4096.0 << ")";
    }
    EndByHand();
}

}  // namespace
