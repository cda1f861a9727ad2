// ZHO_A01 through the mission director and the mission kit on the sample
// city: the pass from the intro through the truck stop, the ride with its
// fifteen crates, the jump off and the drive back into Dada's garage, and
// the same pass in replay; the refusal when the buy-in is short; the fails
// by the van, the cargo truck and the depot, and the one armed fail that a
// landing crate does not drop.

#include "missions/zho/ZhoA01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/WorldReports.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using zhoa01::cZHO_A01;

constexpr uint32_t kSeed = 72;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 2400;
constexpr sFixedVector kTruckStop{839680, -622592, 0};
// Beside Dada's door, where every run starts.
constexpr sFixedVector kLaunchSpot{250 * kFixedOne, 360 * kFixedOne, 0};
// On the van's route, beyond the molotov bench by the truck stop on both
// axes: a player arrested beside the bench is offered it as the mission
// gives the benches back, and its purchase takes his controls, his HUD and
// the touch layout after the run has ended, away from the next launch.
constexpr sFixedVector kClearOfTheBench{688291, -1068195, 0};
// In the doorway of Dada's garage, which opens to the south: a van driven
// in passes it first.
constexpr sFixedVector kGarageDoorway{247 * kFixedOne, 1579008, 0};

cZHO_A01* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(zhoa01::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cZHO_A01*>(script->MainProcess());
}

sFixedVector VanPoint() {
    cZHO_A01* mission = Mission();
    return mission != nullptr && mission->van.van.IsValid() ? mission->van.van.GetPosition() : sFixedVector{};
}

// Each crate the throw would have seen land, as its catch reports it.
bool CatchTheCrates() {
    cZHO_A01* mission = Mission();
    if (mission == nullptr || mission->cratesCaught != 0) return false;
    while (mission->cratesCaught < mission->crateTarget) mission->Callback_CrateCaught();
    return true;
}

bool WreckTheVan() {
    cZHO_A01* mission = Mission();
    if (mission == nullptr || !mission->van.van.IsValid()) return false;
    return mission->van.van.Explode();
}

bool WreckTheCargoTruck() {
    cZHO_A01* mission = Mission();
    if (mission == nullptr || !mission->cargoTruck.truck.IsValid()) return false;
    return mission->cargoTruck.truck.Explode();
}

// Fourteen crates caught and the cargo truck at its last point.
bool FourteenAndTheDepot() {
    cZHO_A01* mission = Mission();
    if (mission == nullptr) return false;
    mission->cratesCaught = 14;
    mission->Callback_TruckAtDepot();
    return true;
}

bool FifteenAndTheDepot() {
    cZHO_A01* mission = Mission();
    if (mission == nullptr) return false;
    mission->cratesCaught = 15;
    mission->Callback_TruckAtDepot();
    return true;
}

// The van goes up as the fifteenth crate lands.
bool WreckTheVanAsTheLastCrateLands() {
    cZHO_A01* mission = Mission();
    if (mission == nullptr || !mission->van.van.IsValid()) return false;
    mission->cratesCaught = mission->crateTarget - 1;
    if (!mission->van.van.Explode()) return false;
    mission->Callback_DadaIsDead();
    mission->Callback_CrateCaught();
    return true;
}

// The van, not yet boarded, set down at the truck stop.
bool VanToTheTruckStop() {
    cZHO_A01* mission = Mission();
    if (mission == nullptr || !mission->van.van.IsValid()) return false;
    return mission->van.van.SetPosition(kTruckStop, 0, 0);
}

// The van, Dada in it, set down beside the garage for the way back.
bool VanBesideTheGarage() {
    cZHO_A01* mission = Mission();
    if (mission == nullptr || !mission->van.van.IsValid()) return false;
    return mission->van.van.SetPosition({zhoa01::kGarage.x + 10 * kFixedOne, zhoa01::kGarage.y - 20 * kFixedOne, 0}, 0,
                                        0);
}

// The van, at rest, set down at the point: still rolling it would carry on
// from where it was.
bool VanHaltedAt(const sFixedVector& point) {
    cZHO_A01* mission = Mission();
    if (mission == nullptr || !mission->van.van.IsValid()) return false;
    const Vehicle& van = mission->van.van;
    if (!van.SetVelocity({0, 0, 0}) || !van.SetPosition(point, 0, 0)) return false;
    van.BringToStop(false);
    return true;
}

// The van driven in: through the garage's doorway, then inside.
bool VanIntoTheDoorway() { return VanHaltedAt(kGarageDoorway); }
bool VanIntoTheGarage() { return VanHaltedAt(zhoa01::kGarage); }

// The van's health down to 30, heard as its damage is.
bool HurtTheVan() {
    cZHO_A01* mission = Mission();
    if (mission == nullptr || !mission->van.van.IsValid()) return false;
    mission->van.van.SetHealth(30);
    mission->van.Callback_WhenDamaged();
    return true;
}

// No marker, no route objective: all guidance withdrawn.
bool NoGuidanceLeft() {
    cZHO_A01* mission = Mission();
    if (mission == nullptr || mission->destination.IsValid()) return false;
    const uint16_t* shown = GetCurrentObjectiveText();
    return shown == nullptr || *shown == 0;
}

// Out of the hurt van, the get-in state was not entered again.
bool NoWayBackIntoTheVan() {
    cZHO_A01* mission = Mission();
    return mission != nullptr && StateEntries(*mission, "cZHO_A01::State_GetInVan") == 1 && NoGuidanceLeft();
}

// What the crates did, read as they land.
struct sCrates {
    std::vector<int32_t> vanCratesAfter;  // van crates held after each catch
    bool fourthOnSecond = false;
    bool throwAfterTargetIgnored = false;
    int32_t counterX = 0;
    int32_t counterY = 0;
    bool counterShown = false;
};
sCrates gCrates;

int32_t VanCratesHeld(const cZHO_A01& mission) {
    int32_t held = 0;
    for (const DynamicProp& crate : mission.vanCrates) held += crate.IsValid() ? 1 : 0;
    return held;
}

bool CatchTheCratesOneByOne() {
    cZHO_A01* mission = Mission();
    if (mission == nullptr || mission->cratesCaught != 0) return false;
    gCrates = {};
    gCrates.counterShown = mission->crateCounter.Exists();
    while (mission->cratesCaught < mission->crateTarget) {
        mission->Callback_CrateCaught();
        gCrates.vanCratesAfter.push_back(VanCratesHeld(*mission));
    }
    gCrates.fourthOnSecond = mission->vanCrates[1].IsValid() && mission->vanCrates[3].IsValid();
    // One more throw: no crate flies.
    mission->OnObjectThrown(sObjectThrownReport{0, 4096, 64});
    gCrates.throwAfterTargetIgnored = !mission->crateThrow.crate.IsValid();
    return true;
}

sKitStep Await(std::string_view state, int32_t limit, int32_t times = 1) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep DriveTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kDriveTo, .point = point}; }
sKitStep IntoTheVan() { return sKitStep{.kind = eKitStep::kEnterVehicleAt, .pointOf = VanPoint}; }

// From the launch to the ride's crate throwing.
std::vector<sKitStep> RideSteps() {
    return {
        Await("cZHO_A01::State_GetInVan", kLaunchFrames),
        // Dada walks round to his seat first.
        Frames(450),
        IntoTheVan(),
        Await("cZHO_A01::State_DriveToStation", 10),
        DriveTo(kTruckStop),
        Await("cZHO_A01::State_TargetOnMove", 1800),
    };
}

// The ride, the jump off and the way back to the garage as far as the kit
// drives the van (its placing does not carry the seated player on the
// sample city's garage block), ended by the player's arrest.
std::vector<sKitStep> FlowSteps() {
    std::vector<sKitStep> steps = RideSteps();
    const std::vector<sKitStep> rest = {
        Frames(10),
        Act(CatchTheCrates),
        Await("cZHO_A01::State_GetOffTruck", 10),
        Frames(10),
        {.kind = eKitStep::kFireWait, .state = "cZHO_A01::Callback_LeftTruck"},
        Await("cZHO_A01::State_GetInVan", 300, 2),
        Frames(30),
        IntoTheVan(),
        Await("cZHO_A01::State_ReturnToBase", 10),
        DriveTo(kClearOfTheBench),
        Frames(10),
        {.kind = eKitStep::kBust},
        Await("cZHO_A01::State_Failed", 60),
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

constexpr sKitReport kPassed{true, 0, 0};
constexpr sKitReport kArrested{false, 0, 0};
constexpr sKitReport kRefused{false, 5, 0};

// The launch with the buy-in short: the refusal's shortfall objective ends
// the steps.
sKitMission RefusalMission() {
    static const std::vector<sKitStep> steps = {
        {.kind = eKitStep::kAwaitObjective, .value = 1014, .limit = kLaunchFrames},
        Frames(10),
    };
    sKitMission mission;
    mission.missionId = zhoa01::kMissionId;
    mission.launchParam = 1;
    mission.pass = steps;
    mission.passReport = kRefused;
    mission.deathReport = kRefused;
    mission.arrestReport = kRefused;
    mission.endLimit = 2400;
    return mission;
}

// The world differences a run brings about by design, each a line of the
// kit's "not back" failure; a failure left with no other line goes.
// The contact has no other mission to offer once this one is done: the
// walk-in chevron at his place goes with the pass, and its reference.
std::vector<std::string> WithoutDesignedDifferences(std::vector<std::string> failures) {
    static constexpr std::string_view kChevron = "  markers, sMarkerChevron at (257, 376): 1 at the launch, 0 after\n";
    static constexpr std::string_view kChevronRef = "  script references, on markers and areas: ";
    return WithoutWorldLines(std::move(failures), [](std::string& failure, size_t lines) {
        if (EraseWorldLine(failure, lines, kChevron)) EraseWorldLine(failure, lines, kChevronRef);
    });
}

// The ride, the jump off and the way back, the van driven into Dada's
// garage once its watch is set, and the outro to the pass.
std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = RideSteps();
    const std::vector<sKitStep> rest = {
        Frames(10),
        Act(CatchTheCrates),
        Await("cZHO_A01::State_GetOffTruck", 10),
        Frames(10),
        {.kind = eKitStep::kFireWait, .state = "cZHO_A01::Callback_LeftTruck"},
        Await("cZHO_A01::State_GetInVan", 300, 2),
        Frames(30),
        Act(VanBesideTheGarage),
        Frames(2),
        IntoTheVan(),
        Await("cZHO_A01::State_ParkVan", 10),
        Frames(40),
        Act(VanIntoTheDoorway),
        Frames(10),
        Act(VanIntoTheGarage),
        Await("cZHO_A01::State_Passed", 2400),
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

class ZhoA01Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it, and its trace gives the derived runs.
        cMissionKit warmUp(*sRunner);
        warmUp.RunPass(Steps(PassSteps(), kPassed), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() { RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true); }

    static sKitMission Steps(std::vector<sKitStep> steps = FlowSteps(), sKitReport report = kArrested) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(zhoa01::kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        mission.endLimit = 2400;
        return mission;
    }
    static std::vector<std::string> RunPass(std::vector<sKitStep> steps, sKitReport report) {
        cMissionKit kit(*sRunner);
        return WithoutDesignedDifferences(kit.RunPass(Steps(std::move(steps), report)));
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoA01Test::sRunner;
std::vector<sKitStep> ZhoA01Test::sSteps;
cMissionKit::sPassTrace ZhoA01Test::sTrace;

// Whether the intro's walk out of Dada's door was over, its walker and door
// let go, when the run looked; a derived run that finds otherwise leaves its
// steps without a word, so the test reads this.
bool gDoorWalkOver = false;
bool DoorWalkOver() {
    cZHO_A01* mission = Mission();
    gDoorWalkOver = mission != nullptr && !mission->intro.door.ped.IsValid() && !mission->intro.door.door.IsValid();
    return gDoorWalkOver;
}

// However the intro ends (played, tapped, held or with its file missing),
// no walk out of the door outlasts it to give up on the player later and
// take the tasks he has by then.
TEST_F(ZhoA01Test, TheIntrosDoorWalkEndsWithTheIntro) {
    struct sCase {
        const char* name;
        cMissionKit::eRun kind;
    };
    const sCase cases[] = {
        {"played", cMissionKit::eRun::kPass},
        {"tapped", cMissionKit::eRun::kSceneTapped},
        {"held", cMissionKit::eRun::kSceneHeld},
        {"missing", cMissionKit::eRun::kSceneMissing},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Neutral();
        gDoorWalkOver = false;
        const sKitMission mission = Steps({
            Await("cZHO_A01::State_GetInVan", kLaunchFrames),
            Frames(1),
            Act(DoorWalkOver),
            {.kind = eKitStep::kBust},
            Frames(5),
        });
        cMissionKit kit(*sRunner);
        cMissionKit::sRun run;
        run.kind = c.kind;
        if (c.kind != cMissionKit::eRun::kPass) run.subject = zhoa01::kIntroScene;
        const std::vector<std::string> failures = WithoutDesignedDifferences(kit.Run(mission, run));
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_TRUE(gDoorWalkOver);
    }
}

TEST_F(ZhoA01Test, TheRideEndsWithTheFifteenthCrateAndTheJumpTurnsTheVanForHome) {
    ASSERT_TRUE(MissionDirector().IsComplete(960));
    ASSERT_TRUE(MissionDirector().IsComplete(948));
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(), &trace));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto at = [&](std::string_view state) {
        return std::ranges::find(trace.states, state) - trace.states.begin();
    };
    EXPECT_LT(at("cZHO_A01::State_DriveToStation"), at("cZHO_A01::State_TargetOnMove"));
    EXPECT_LT(at("cZHO_A01::State_TargetOnMove"), at("cZHO_A01::State_GetOffTruck"));
    EXPECT_LT(at("cZHO_A01::State_GetOffTruck"), at("cZHO_A01::State_ReturnToBase"));
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_A01::State_Failed"), 1);
    for (const char* scene : {zhoa01::kIntroScene, zhoa01::kMidtroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

TEST_F(ZhoA01Test, TheFailsReportTheirTexts) {
    struct sCase {
        const char* name;
        bool (*act)();
        uint32_t text;
    };
    const sCase cases[] = {
        {"van", WreckTheVan, 1345},
        {"cargo truck", WreckTheCargoTruck, 1346},
        {"depot with fourteen", FourteenAndTheDepot, 1347},
        {"van as the last crate lands", WreckTheVanAsTheLastCrateLands, 1345},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Neutral();
        std::vector<sKitStep> steps = RideSteps();
        steps.push_back(Frames(10));
        steps.push_back(Act(c.act));
        steps.push_back(Await("cZHO_A01::State_Failed", 60));
        const std::vector<std::string> failures = RunPass(steps, {false, 3, c.text});
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// Short of the buy-in: the refusal scene, its shortfall objective, then the
// report (0, 5, 0); no state of the mission's own flow was entered and none
// of its actors made anything.
TEST_F(ZhoA01Test, ShortOfTheBuyInTheRefusalPlaysAndEnds) {
    const sKitMission mission = RefusalMission();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(mission, &trace));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(trace.scenes, std::vector<std::string>{zhoa01::kRefusalScene});
    for (const std::string& state : trace.states) {
        EXPECT_FALSE(state.starts_with("cZHO_A01::State_")) << state;
        EXPECT_FALSE(state.starts_with("cDadaTruck::") || state.starts_with("cAITruck::")) << state;
    }
}

// In the van within 5 units of the truck stop the scene starts at once, with
// no drive there; the crates land one by one, a van crate after the 3rd,
// 6th, 9th and the last, and a throw after the last flies nothing.
TEST_F(ZhoA01Test, AtTheTruckStopTheSceneStartsAtOnceAndTheCratesFillTheVan) {
    std::vector<sKitStep> steps = {
        Await("cZHO_A01::State_GetInVan", kLaunchFrames),
        Act(VanToTheTruckStop),
        Frames(2),
        IntoTheVan(),
        Await("cZHO_A01::State_TargetOnMove", 1800),
        Frames(10),
        Act(CatchTheCratesOneByOne),
        Await("cZHO_A01::State_GetOffTruck", 10),
        Frames(10),
        {.kind = eKitStep::kBust},
        Await("cZHO_A01::State_Failed", 60),
    };
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures =
        WithoutDesignedDifferences(kit.RunPass(Steps(std::move(steps), kArrested), &trace));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_A01::State_DriveToStation"), 0);
    EXPECT_NE(std::ranges::find(trace.scenes, zhoa01::kMidtroScene), trace.scenes.end());
    EXPECT_TRUE(gCrates.counterShown);
    const std::vector<int32_t> expected{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 4};
    EXPECT_EQ(gCrates.vanCratesAfter, expected);
    EXPECT_TRUE(gCrates.fourthOnSecond);
    EXPECT_TRUE(gCrates.throwAfterTargetIgnored);
}

// Back in the van within 40 units of the garage the parking starts at once;
// driven out of those 40 units it is the way back again.
TEST_F(ZhoA01Test, NearTheGarageTheParkingStartsAtOnceAndLeavingItTurnsBack) {
    std::vector<sKitStep> steps = RideSteps();
    const std::vector<sKitStep> rest = {
        Frames(10),
        Act(CatchTheCrates),
        Await("cZHO_A01::State_GetOffTruck", 10),
        Frames(10),
        {.kind = eKitStep::kFireWait, .state = "cZHO_A01::Callback_LeftTruck"},
        Await("cZHO_A01::State_GetInVan", 300, 2),
        Frames(30),
        Act(VanBesideTheGarage),
        Frames(2),
        IntoTheVan(),
        Await("cZHO_A01::State_ParkVan", 10),
        Frames(10),
        DriveTo(kTruckStop),
        Await("cZHO_A01::State_ReturnToBase", 10),
        DriveTo(kClearOfTheBench),
        Frames(10),
        {.kind = eKitStep::kBust},
        Await("cZHO_A01::State_Failed", 60),
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures =
        WithoutDesignedDifferences(kit.RunPass(Steps(std::move(steps), kArrested), &trace));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto at = [&](std::string_view state) {
        return std::ranges::find(trace.states, state) - trace.states.begin();
    };
    EXPECT_LT(at("cZHO_A01::State_ParkVan"), at("cZHO_A01::State_ReturnToBase")) << "parking came first";
}

// The van at health 30: the guidance goes, leaving the van brings no
// objective back, and its end still fails the mission.
TEST_F(ZhoA01Test, AHurtVanWithdrawsTheGuidanceAndOnlyItsEndFails) {
    const std::vector<sKitStep> steps = {
        Await("cZHO_A01::State_GetInVan", kLaunchFrames),
        IntoTheVan(),
        Await("cZHO_A01::State_DriveToStation", 10),
        Frames(5),
        Act(HurtTheVan),
        Frames(2),
        Act(NoGuidanceLeft),
        {.kind = eKitStep::kVehicleOut},
        Frames(10),
        Act(NoWayBackIntoTheVan),
        // Clear of the blast.
        {.kind = eKitStep::kTeleport, .point = kTruckStop},
        Frames(5),
        Act(WreckTheVan),
        Await("cZHO_A01::State_Failed", 60),
    };
    const std::vector<std::string> failures = RunPass(steps, {false, 3, 1345});
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// With the fifteen caught the truck's arrival changes nothing: the flow
// goes on to the jump and the way home.
TEST_F(ZhoA01Test, AtTheDepotWithFifteenCaughtThePassGoesOn) {
    std::vector<sKitStep> steps = FlowSteps();
    const auto off = std::ranges::find_if(
        steps, [](const sKitStep& step) { return step.state == "cZHO_A01::State_GetOffTruck"; });
    ASSERT_NE(off, steps.end());
    steps.insert(off + 1, {Act(FifteenAndTheDepot), Frames(40)});
    const std::vector<std::string> failures = RunPass(steps, kArrested);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The times the garage handlers entered the state, over both.
uint32_t GarageHandlerEntries(std::string_view state) {
    const GarageManager& garages = GetGarageManager();
    uint32_t entries = 0;
    for (int32_t i = 0; i < GarageManager::kHandlerCount; ++i) entries += StateEntries(garages.Handler(i), state);
    return entries;
}

// The pass again after the warm-up's, in a program of its own: the van
// parked by the garage (which neither refuses it nor hands the player his
// controls back during the outro), the outro, (1, 0, 0) once, 972 done and
// its reward paid.
class ZhoA01PassTest : public ZhoA01Test {};

TEST_F(ZhoA01PassTest, ThePassParksTheVanInTheGarageAndPays) {
    ASSERT_EQ(MissionRewardCash(zhoa01::kMissionId), 150u);
    const int32_t cashBefore = GetScriptPlayer(0).GetMoney();
    const uint32_t parkedBefore = GarageHandlerEntries("GarageHandler::MissionCarParked");
    const uint32_t refusedBefore = GarageHandlerEntries("GarageHandler::Refuse");
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const sKitMission mission = Steps(PassSteps(), kPassed);
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(mission, &trace));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(zhoa01::kMissionId));
    EXPECT_EQ(GetScriptPlayer(0).GetMoney() - cashBefore, 150);
    EXPECT_EQ(GarageHandlerEntries("GarageHandler::MissionCarParked") - parkedBefore, 1u);
    EXPECT_EQ(GarageHandlerEntries("GarageHandler::Refuse") - refusedBefore, 0u);
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_A01::State_Passed"), 1);
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_A01::State_Failed"), 0);
    for (const char* scene : {zhoa01::kIntroScene, zhoa01::kMidtroScene, zhoa01::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// The pass in replay, in a program of its own (a replay's end starts the
// world again from the game it kept, which the other tests' launches do not
// expect): the van parked and the outro played as in the pass, one report,
// and nothing paid.
class ZhoA01ReplayTest : public ZhoA01Test {};

TEST_F(ZhoA01ReplayTest, InReplayThePassPaysNothing) {
    sKitMission mission = Steps(PassSteps(), kPassed);
    mission.replay = true;
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(mission, &trace));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_A01::State_Passed"), 1);
    EXPECT_NE(std::ranges::find(trace.scenes, zhoa01::kOutroScene), trace.scenes.end());
}

// The runs derived from the pass's trace (death and arrest after each
// state, the intro, the truck-stop scene and the outro tapped, held and
// missing, the waits fired at random) in the first chunks; then the death
// and arrest after each state the ride home that ends in an arrest enters
// and the pass does not; then the runs of the refusal, whose scene is the
// only one it plays.
class ZhoA01RunsTest : public ZhoA01Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kPassChunks = 24;
constexpr int32_t kRideChunks = 4;
constexpr int32_t kRefusalChunks = 4;

// The ride's deaths and arrests after the states the pass never entered.
std::vector<cMissionKit::sRun> BeyondThePass(const sKitMission& ride, const cMissionKit::sPassTrace& rideTrace,
                                             const cMissionKit::sPassTrace& passTrace) {
    std::vector<cMissionKit::sRun> runs;
    for (const cMissionKit::sRun& run : cMissionKit::Derive(ride, rideTrace)) {
        if (run.kind != cMissionKit::eRun::kDeath && run.kind != cMissionKit::eRun::kArrest) continue;
        if (run.frame >= 0 || std::ranges::find(passTrace.states, run.subject) != passTrace.states.end()) continue;
        runs.push_back(run);
    }
    return runs;
}

TEST_P(ZhoA01RunsTest, TheDerivedRunsEndCleanly) {
    cMissionKit kit(*sRunner);
    std::vector<std::string> failures;
    if (GetParam() < kPassChunks) {
        const sKitMission mission = Steps(PassSteps(), kPassed);
        const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, sTrace);
        ASSERT_GE(all.size(), static_cast<size_t>(kPassChunks));
        failures = kit.RunEach(mission, cMissionKit::ShardOf(all, kPassChunks, GetParam()));
    } else if (GetParam() < kPassChunks + kRideChunks) {
        const sKitMission ride = Steps();
        cMissionKit::sPassTrace trace;
        failures = WithoutDesignedDifferences(kit.RunPass(ride, &trace));
        ASSERT_TRUE(failures.empty()) << JoinedFailures(failures);
        const std::vector<cMissionKit::sRun> runs = BeyondThePass(ride, trace, sTrace);
        const auto after = [&](std::string_view state) {
            return std::ranges::count_if(runs, [&](const cMissionKit::sRun& run) { return run.subject == state; });
        };
        EXPECT_EQ(after("cZHO_A01::State_ReturnToBase"), 2);
        failures = kit.RunEach(ride, cMissionKit::ShardOf(runs, kRideChunks, GetParam() - kPassChunks));
    } else {
        const sKitMission mission = RefusalMission();
        cMissionKit::sPassTrace trace;
        failures = kit.RunPass(mission, &trace);
        ASSERT_TRUE(failures.empty()) << JoinedFailures(failures);
        ASSERT_EQ(trace.scenes, std::vector<std::string>{zhoa01::kRefusalScene});
        const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, trace);
        failures = kit.RunEach(mission, cMissionKit::ShardOf(all, kRefusalChunks, GetParam() - kPassChunks - kRideChunks));
    }
    failures = WithoutDesignedDifferences(std::move(failures));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ZhoA01RunsTest, ::testing::Range(0, kPassChunks + kRideChunks + kRefusalChunks));

}  // namespace
