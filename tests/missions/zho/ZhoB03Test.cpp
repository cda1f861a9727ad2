// ZHO_B03 through the mission director and the mission kit on the sample
// city: the boat boarded at its anchor, four cargo pieces found by sonar
// pings (sent as a tap on the screen sends them) and winched up through the
// winching app, the boat brought back for the outro; the fails by the boat
// abandoned and destroyed; the flow's turns (another car before and after
// the first boarding, the search area left and found again, a raise that
// is not cargo); and the runs the kit derives from the pass.

#include "missions/zho/ZhoB03.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "gui/minigames/WinchingApp.h"
#include "gui/minigames/MiniGameApp.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/TradeCommands.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using zhob03::cZHO_B03;

constexpr uint32_t kSeed = 88;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kIntroFrames = 2400;
constexpr int32_t kRaiseFrames = 900;
constexpr int32_t kUnit = 4096;
constexpr int32_t kWinchTurns = 8;
constexpr int32_t kTurnFrames = 12;
// On the quay by the jetty, where every run starts.
constexpr sFixedVector kLaunchSpot{-3342336, -3612672, 0};
// The cargo the pass raises, out of the patrol boats' ways at the time.
constexpr int32_t kPassCargo[zhob03::kCargoNeeded] = {4, 12, 6, 9};
// A piece of junk in the search area.
constexpr int32_t kJunk = 1;

cZHO_B03* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(zhob03::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) {
        return nullptr;
    }
    return static_cast<cZHO_B03*>(script->MainProcess());
}

sFixedVector BoatPoint() {
    cZHO_B03* mission = Mission();
    return mission != nullptr && mission->boat.IsValid() ? mission->boat.GetPosition() : sFixedVector{};
}

sFixedVector ObjectPoint(int32_t index) { return zhob03::kSunkenObjects[static_cast<size_t>(index)].position; }
template <int32_t kIndex>
sFixedVector AtObject() {
    return ObjectPoint(kIndex);
}

// The sonar's ping, as the ring's tap on the screen sends it.
bool TapTheRing() {
    if (!HasHudSonarTapCallback()) return false;
    FireHudSonarTapCallback();
    return true;
}

// One counted turn of the winch's handle, told to the script as the app
// tells it.
bool TurnWinch() {
    auto* app = dynamic_cast<Gui::cWinchingApp*>(CurrentScreen().GetCurrentApp());
    cGenericPlayerMiniGameTask* task = Gui::FindMiniGameTask(Gui::cWinchingApp::kAppId);
    if (app == nullptr || task == nullptr) return true;
    app->SetProgress(static_cast<uint16_t>(app->Progress() + 1));
    task->FireCallback();
    return true;
}

bool KillBoat() {
    cZHO_B03* mission = Mission();
    return mission != nullptr && mission->boat.IsValid() && mission->boat.GetEntity()->Kill();
}
bool KillBoatAndPlayer() { return KillBoat() && GetScriptPlayer(0).GetEntity()->Kill(); }

// Farther from the boat than a boarded player may go.
sFixedVector FarFromBoat() {
    const sFixedVector at = BoatPoint();
    return {at.x, at.y - 101 * kUnit, 0};
}

// The boat moved into the search area before the player boards it.
bool BoatIntoSearchArea() {
    cZHO_B03* mission = Mission();
    if (mission == nullptr || !mission->boat.IsValid()) return false;
    return mission->boat.SetPosition(ObjectPoint(4), 0, 1);
}

// The first patrol boat set down beside the player's boat, or far off.
bool PatrolBoatAt(int32_t dx) {
    cZHO_B03* mission = Mission();
    if (mission == nullptr || !mission->patrolBoats[0].boat.IsValid() || !mission->boat.IsValid()) return false;
    const sFixedVector at = mission->boat.GetPosition();
    return mission->patrolBoats[0].boat.SetPosition({at.x + dx, at.y, at.z}, 0, 0);
}
bool PatrolBoatAlongside() { return PatrolBoatAt(30 * kUnit); }
bool PatrolBoatFarOff() { return PatrolBoatAt(200 * kUnit); }

int32_t FoundCount() {
    cZHO_B03* mission = Mission();
    return mission != nullptr ? mission->sonar.foundCount : -1;
}
bool NoneFound() { return FoundCount() == 0; }
bool OneFound() { return FoundCount() == 1; }
// Afloat: riding the water (a boat's hull settles about 2.5 below the
// road's height), not standing on ground, a lot or a roof.
bool BoatAfloat() {
    const sFixedVector at = BoatPoint();
    return at.z < -kUnit && at.z > -4 * kUnit;
}
template <int32_t kIndex>
bool TakenLast() {
    cZHO_B03* mission = Mission();
    return mission != nullptr && mission->sonar.foundIndex == kIndex;
}

const void* gFirstPatrolBoat = nullptr;
bool NoteThePatrolBoats() {
    cZHO_B03* mission = Mission();
    if (mission == nullptr || !mission->patrolBoats[0].boat.IsValid()) return false;
    gFirstPatrolBoat = mission->patrolBoats[0].boat.GetEntity();
    return true;
}
bool SamePatrolBoats() {
    cZHO_B03* mission = Mission();
    return mission != nullptr && mission->patrolBoats[0].boat.IsValid() &&
           mission->patrolBoats[0].boat.GetEntity() == gFirstPatrolBoat && mission->counter.Exists();
}

sKitStep Await(std::string_view state, int32_t limit, int32_t times = 1) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep DriveTo(sFixedVector (*pointOf)()) { return sKitStep{.kind = eKitStep::kDriveTo, .pointOf = pointOf}; }
sKitStep Step(eKitStep kind, int32_t value = 0) { return sKitStep{.kind = kind, .value = value}; }
// A car of the kit's, left standing where the player got out of it.
sFixedVector gCarPoint{};
bool NoteTheCar() {
    const Vehicle car = GetScriptPlayer(0).GetVehicle();
    if (!car.IsValid()) return false;
    gCarPoint = car.GetPosition();
    return true;
}
sFixedVector CarPoint() { return gCarPoint; }
sKitStep IntoTheCar() { return sKitStep{.kind = eKitStep::kEnterVehicleAt, .pointOf = CarPoint}; }

sKitStep IntoTheBoat() { return sKitStep{.kind = eKitStep::kEnterVehicleAt, .pointOf = BoatPoint}; }
sKitStep AwaitObjective(int32_t text, int32_t limit = 30) {
    return sKitStep{.kind = eKitStep::kAwaitObjective, .value = text, .limit = limit};
}

std::vector<sKitStep> With(std::vector<sKitStep> steps, std::initializer_list<sKitStep> rest) {
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

// From the launch into the boat, on the way to the search area.
std::vector<sKitStep> BoardingSteps() {
    return {
        Await("cZHO_B03::State_GetInBoat", kIntroFrames),
        AwaitObjective(1335),
        IntoTheBoat(),
        Await("cZHO_B03::State_GotoSearchArea", 30),
    };
}

sFixedVector (*const kObjectPoints[])() = {AtObject<0>, AtObject<1>, AtObject<2>,  AtObject<3>,  AtObject<4>,
                                           AtObject<5>, AtObject<6>, AtObject<7>,  AtObject<8>,  AtObject<9>,
                                           AtObject<10>, AtObject<11>, AtObject<12>, AtObject<13>};

// Over the object, a ping, and the winch turned until the find is shown
// and its time is up: the raise's end enters the state after, the times
// given.
void RaiseAt(std::vector<sKitStep>& steps, int32_t object, int32_t raises, std::string_view after, int32_t times) {
    steps.push_back(DriveTo(kObjectPoints[object]));
    steps.push_back(Frames(zhob03::cSonarAndCargoHandler::kTapArmFrames + 2));
    steps.push_back(Act(TapTheRing));
    steps.push_back(Await("cZHO_B03::State_RaiseCargo", 30, raises + 1));
    steps.push_back(Step(eKitStep::kAwaitApp, Gui::cWinchingApp::kAppId));
    for (int32_t turn = 0; turn < kWinchTurns; ++turn) {
        steps.push_back(Act(TurnWinch));
        steps.push_back(Frames(kTurnFrames));
    }
    steps.push_back(Await(after, kRaiseFrames, times));
}

sFixedVector Anchor() { return zhob03::kAnchorPoint; }

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = BoardingSteps();
    steps.push_back(DriveTo(kObjectPoints[kPassCargo[0]]));
    steps.push_back(Await("cZHO_B03::State_FindCargo", 30));
    for (int32_t i = 0; i + 1 < zhob03::kCargoNeeded; ++i) {
        RaiseAt(steps, kPassCargo[i], i, "cZHO_B03::State_FindCargo", i + 2);
    }
    RaiseAt(steps, kPassCargo[zhob03::kCargoNeeded - 1], zhob03::kCargoNeeded - 1, "cZHO_B03::State_DeliverCargo", 1);
    steps.push_back(AwaitObjective(1339));
    steps.push_back(DriveTo(Anchor));
    steps.push_back(Await("cZHO_B03::State_Passed", kIntroFrames));
    return steps;
}

// The world difference a run brings about by design, a line of the kit's
// "not back" failure; a failure left with no other line goes. The walk-in
// marker at the contact's place comes back with a run that fails, as the
// mission is offered again.
std::vector<std::string> WithoutDesignedDifferences(std::vector<std::string> failures) {
    static constexpr std::string_view kWalkIn = "  markers, sMarker3D at (-1110, -1594): ";
    static constexpr std::string_view kWalkInRef = "  script references, on markers and areas: ";
    return WithoutWorldLines(std::move(failures), [](std::string& failure, size_t lines) {
        if (EraseWorldLine(failure, lines, kWalkIn)) EraseWorldLine(failure, lines, kWalkInRef);
    });
}

class ZhoB03Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        Neutral();
        cMissionKit warmUp(*sRunner);
        // The first launch completes the missions before this one; a first
        // pass, not judged, brings the world to where a player who has
        // reached it has it.
        warmUp.RunPass(Steps(), &sTrace);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { Neutral(); }

    static void Neutral() { RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true); }

    static sKitMission Steps(std::vector<sKitStep> steps = PassSteps(), sKitReport report = {true, 0, 0}) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(zhob03::kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        mission.endLimit = 2400;
        return mission;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoB03Test::sRunner;
std::vector<sKitStep> ZhoB03Test::sSteps;
cMissionKit::sPassTrace ZhoB03Test::sTrace;

// The pass, the first after the warm-up in a program of its own: four
// cargo pieces on deck, back at the anchor, the outro, 30 frames, (1, 0, 0)
// once, 978 done and its 15 of item 1102 given.
class ZhoB03PassTest : public ZhoB03Test {};

TEST_F(ZhoB03PassTest, FourCargoPiecesBroughtBackPassAndPay) {
    ASSERT_TRUE(MissionDirector().IsComplete(977));
    ASSERT_TRUE(MissionDirector().IsComplete(986));
    MissionDirector().SetMissionStatus(zhob03::kMissionId, 0);
    const int32_t mapStep = GetMapTutorialStep();
    sMissionReward reward;
    ASSERT_TRUE(FindMissionReward(zhob03::kMissionId, reward));
    ASSERT_EQ(reward.item, 1102u);
    ASSERT_EQ(reward.amount, 15u);
    const int32_t goodsBefore = GetLedgerEntry(1102).amount;
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(zhob03::kMissionId));
    EXPECT_EQ(GetLedgerEntry(1102).amount - goodsBefore, 15);
    EXPECT_EQ(GetMapTutorialStep(), mapStep) << "the map's step given back";
    EXPECT_FALSE(HasHudSonarTapCallback()) << "the sonar mode left";
    for (const char* state : {"cZHO_B03::State_FindCargo", "cZHO_B03::State_RaiseCargo", "cZHO_B03::State_DeliverCargo",
                              "cZHO_B03::State_Passed"}) {
        EXPECT_NE(std::ranges::find(trace.states, state), trace.states.end()) << state;
    }
    for (const char* scene : {zhob03::kIntroScene, zhob03::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

TEST_F(ZhoB03Test, TheFailsReportTheirTexts) {
    struct sCase {
        const char* name;
        std::vector<sKitStep> steps;
        sKitReport report;
    };
    const sCase cases[] = {
        {"the boat left 100 units behind",
         {Step(eKitStep::kVehicleOut), Await("cZHO_B03::State_GetInBoat", 30, 2), AwaitObjective(1338),
          sKitStep{.kind = eKitStep::kTeleport, .pointOf = FarFromBoat}, Frames(10)},
         {false, 3, 1353}},
        {"the boat destroyed, the player ashore",
         {Step(eKitStep::kVehicleOut), Await("cZHO_B03::State_GetInBoat", 30, 2), Act(KillBoat), Frames(10)},
         {false, 3, 1354}},
        {"the boat destroyed with the player dead",
         {Step(eKitStep::kVehicleOut), Await("cZHO_B03::State_GetInBoat", 30, 2), Act(KillBoatAndPlayer), Frames(10)},
         {false, 0, 0}},
    };
    for (const sCase& c : cases) {
        Neutral();
        MissionDirector().SetMissionStatus(zhob03::kMissionId, 0);
        cMissionKit kit(*sRunner);
        std::vector<sKitStep> steps = BoardingSteps();
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(steps, c.report)));
        EXPECT_TRUE(failures.empty()) << c.name << "\n" << JoinedFailures(failures);
        EXPECT_FALSE(MissionDirector().IsComplete(zhob03::kMissionId)) << c.name;
    }
}

// Another car before the first boarding sends the player back to the boat;
// once he has boarded, any vehicle takes him on with his stage.
TEST_F(ZhoB03Test, AnotherCarCountsOnlyOnceTheBoatWasBoarded) {
    MissionDirector().SetMissionStatus(zhob03::kMissionId, 0);
    cMissionKit kit(*sRunner);
    const std::vector<sKitStep> steps = {
        Await("cZHO_B03::State_GetInBoat", kIntroFrames),
        Step(eKitStep::kVehicleIn, 1),
        Act(NoteTheCar),
        Step(eKitStep::kVehicleOut),
        IntoTheCar(),
        Await("cZHO_B03::State_GetInBoat", 30, 2),
        AwaitObjective(1335),
        Step(eKitStep::kVehicleOut),
        IntoTheBoat(),
        Await("cZHO_B03::State_GotoSearchArea", 30),
        AwaitObjective(1336),
        Step(eKitStep::kVehicleOut),
        Await("cZHO_B03::State_GetInBoat", 30, 3),
        AwaitObjective(1338),
        IntoTheCar(),
        Await("cZHO_B03::State_GotoSearchArea", 30, 2),
        Step(eKitStep::kBust),
        Frames(5),
    };
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(steps, {false, 0, 0})));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Boarding in the search area goes to the search at once; leaving it and
// coming back finds the same patrol boats and counter; junk raised leaves
// the count as it was.
TEST_F(ZhoB03Test, TheSearchIsSetUpOnceAndJunkIsNotCounted) {
    MissionDirector().SetMissionStatus(zhob03::kMissionId, 0);
    cMissionKit kit(*sRunner);
    std::vector<sKitStep> steps = {
        Await("cZHO_B03::State_GetInBoat", kIntroFrames),
        Act(BoatIntoSearchArea),
        IntoTheBoat(),
        Await("cZHO_B03::State_FindCargo", 5),
        AwaitObjective(1337),
        Act(NoteThePatrolBoats),
        DriveTo(Anchor),
        Await("cZHO_B03::State_GotoSearchArea", 30, 2),
        AwaitObjective(1340),
        DriveTo(kObjectPoints[4]),
        Await("cZHO_B03::State_FindCargo", 30, 2),
        Act(SamePatrolBoats),
    };
    RaiseAt(steps, kJunk, 0, "cZHO_B03::State_FindCargo", 3);
    steps = With(std::move(steps), {Act(NoneFound), Step(eKitStep::kBust), Frames(5)});
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(steps, {false, 0, 0})));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The objects that lie in the old town's pond and docks, each raised where
// it lies from the boat over it: the cargo counted, the explosive and the
// junk not.
TEST_F(ZhoB03Test, TheObjectsInTheOldTownsPondAndDocksAreRaisedWhereTheyLie) {
    const struct {
        const char* name;
        int32_t object;
        bool (*taken)();
        bool (*counted)();
    } cases[] = {
        {"cargo 0 in the park's pond", 0, TakenLast<0>, OneFound},
        {"the explosive 3 in the northern dock", 3, TakenLast<3>, NoneFound},
        {"junk 13 in the dock south of the park", 13, TakenLast<13>, NoneFound},
    };
    for (const auto& c : cases) {
        Neutral();
        MissionDirector().SetMissionStatus(zhob03::kMissionId, 0);
        cMissionKit kit(*sRunner);
        std::vector<sKitStep> steps = BoardingSteps();
        steps.push_back(DriveTo(kObjectPoints[c.object]));
        steps.push_back(Await("cZHO_B03::State_FindCargo", 30));
        RaiseAt(steps, c.object, 0, "cZHO_B03::State_FindCargo", 2);
        steps = With(std::move(steps), {Act(BoatAfloat), Act(c.taken), Act(c.counted), Step(eKitStep::kBust), Frames(5)});
        const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(steps, {false, 0, 0})));
        EXPECT_TRUE(failures.empty()) << c.name << "\n" << JoinedFailures(failures);
    }
}

// A patrol boat within 40 units sends the player evading; a ping then
// takes nothing but tells him to lose the boats first. Out of the boat and
// back, he evades on; once the boat gives up the chase the search goes on.
TEST_F(ZhoB03Test, APatrolBoatAlongsideIsEvadedAndTheSearchGoesOnOnceItGivesUp) {
    MissionDirector().SetMissionStatus(zhob03::kMissionId, 0);
    cMissionKit kit(*sRunner);
    std::vector<sKitStep> steps = BoardingSteps();
    steps = With(std::move(steps), {
        DriveTo(kObjectPoints[kPassCargo[0]]),
        Await("cZHO_B03::State_FindCargo", 30),
        Frames(zhob03::cSonarAndCargoHandler::kTapArmFrames + 2),
        Act(PatrolBoatAlongside),
        Await("cZHO_B03::State_EvadeEnemy", 10),
        AwaitObjective(1344),
        Act(TapTheRing),
        AwaitObjective(1349),
        Act(NoneFound),
        Step(eKitStep::kVehicleOut),
        Await("cZHO_B03::State_GetInBoat", 30, 2),
        IntoTheBoat(),
        Await("cZHO_B03::State_EvadeEnemy", 10, 2),
        AwaitObjective(1342),
        Act(PatrolBoatFarOff),
        Await("cZHO_B03::State_FindCargo", 60, 2),
        Step(eKitStep::kBust),
        Frames(5),
    });
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(Steps(steps, {false, 0, 0})));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The runs derived from the pass's trace: death and arrest after each
// state, each scene tapped, held and missing, the waits fired at random.
class ZhoB03RunsTest : public ZhoB03Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kChunks = 24;

TEST_P(ZhoB03RunsTest, TheDerivedRunsEndCleanly) {
    cMissionKit kit(*sRunner);
    const sKitMission mission = Steps();
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kChunks));
    const std::vector<std::string> failures =
        WithoutDesignedDifferences(kit.RunEach(mission, cMissionKit::ShardOf(all, kChunks, GetParam())));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ZhoB03RunsTest, ::testing::Range(0, kChunks));

}  // namespace
