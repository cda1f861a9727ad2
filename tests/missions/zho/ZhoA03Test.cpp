// ZHO_A03 through the mission director and the mission kit on the sample
// city: the truck from the intro to the rival gang's ground, the fight in
// stages to the full revenge meter, the drive home with the last car and
// the truck parked in Dada's garage; the fails by the truck, by leaving it
// during the fight and by the player's arrest.

#include "missions/zho/ZhoA03.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ai/PlayerRespawnSequence.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/Seam.h"
#include "engine/peds/Player.h"
#include "missions/main/GarageManager.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudBars.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using zhoa03::cZHO_A03;

constexpr uint32_t kSeed = 74;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 2400;
// Beside Dada's door, where every run starts.
constexpr sFixedVector kLaunchSpot{250 * kFixedOne, 360 * kFixedOne, 0};
// In the doorway of Dada's garage, which opens to the south.
constexpr sFixedVector kGarageDoorway{247 * kFixedOne, 1579008, 0};
constexpr sFixedVector kGarageInside{1011712, 1598668, 0};
// On the way home, well clear of the garage's 100 units.
constexpr sFixedVector kHalfwayHome{450 * kFixedOne, -100 * kFixedOne, 0};
constexpr int32_t kKillRounds = 40;

cZHO_A03* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(zhoa03::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cZHO_A03*>(script->MainProcess());
}

sFixedVector TruckPoint() {
    cZHO_A03* mission = Mission();
    return mission != nullptr && mission->truck.IsValid() ? mission->truck.GetPosition() : sFixedVector{};
}

// Beside the current stage's point, in the fight's reach of it.
sFixedVector StagePoint() {
    cZHO_A03* mission = Mission();
    const int32_t stage = mission != nullptr ? mission->stage : 0;
    const sFixedVector& point = zhoa03::kStagePoints[static_cast<size_t>(stage)];
    return {point.x + 20 * kFixedOne, point.y, 0};
}

// What the fight showed, read at every round of kills.
struct sFight {
    std::vector<int32_t> killTargets;
    int32_t stageAtRevenge = -1;
    int32_t mostCreations = 0;
    int32_t killGangAt = -1;
};
sFight gFight;
int32_t gLastFootPoint = -1;

// The meter's bar, its place and every value it was set to.
class cRecordingBar : public iHudBar {
public:
    explicit cRecordingBar(std::vector<int32_t>& values) : mValues(values) {}
    void SetValue(int32_t value, bool /*deferred*/) override { mValues.push_back(value); }

private:
    std::vector<int32_t>& mValues;
};

class cRecordingBars : public iHudBars {
public:
    std::unique_ptr<iHudBar> MakeBar(int32_t /*colourIndex*/, int32_t /*secondColour*/, int32_t x, int32_t y,
                                     int32_t maximum, int32_t labelTextId, int32_t /*length*/, int32_t /*height*/,
                                     int32_t /*framePaletteRow*/, int32_t /*fillPaletteRow*/) override {
        ++made;
        madeAt = static_cast<int32_t>(ScriptFrameCounter());
        lastX = x;
        lastY = y;
        lastMaximum = maximum;
        lastLabel = labelTextId;
        return std::make_unique<cRecordingBar>(values);
    }
    int32_t made = 0;
    int32_t madeAt = -1;
    int32_t lastX = 0;
    int32_t lastY = 0;
    int32_t lastMaximum = 0;
    int32_t lastLabel = 0;
    std::vector<int32_t> values;
};

bool Note(cZHO_A03& mission) {
    if (gFight.killTargets.empty() || gFight.killTargets.back() != mission.killTarget) {
        gFight.killTargets.push_back(mission.killTarget);
    }
    gFight.mostCreations = std::max(gFight.mostCreations, mission.spawnedThisStage);
    gLastFootPoint = mission.lastFootPoint;
    if (mission.revengeComplete == 1 && gFight.stageAtRevenge < 0) gFight.stageAtRevenge = mission.stage;
    return true;
}

// Every gang member and chase-car crew member alive is shot.
bool ShootTheGang() {
    cZHO_A03* mission = Mission();
    if (mission == nullptr) return false;
    Note(*mission);
    for (zhoa03::cGangPed& member : mission->gang) {
        if (member.ped.IsValid() && member.ped.IsAlive()) member.ped.SetHealth(0);
    }
    for (const Ped* crew : {&mission->chaseCar.driver, &mission->chaseCar.shooter}) {
        if (crew->IsValid() && crew->IsAlive()) crew->SetHealth(0);
    }
    return true;
}

// The frame of the fight's first poll, which its state's entry runs.
bool NoteTheFightsStart() {
    gFight.killGangAt = static_cast<int32_t>(ScriptFrameCounter());
    return Mission() != nullptr;
}

bool NoteTheFight() {
    cZHO_A03* mission = Mission();
    if (mission == nullptr) return false;
    Note(*mission);
    return true;
}

bool WreckTheTruck() {
    cZHO_A03* mission = Mission();
    return mission != nullptr && mission->truck.IsValid() && mission->truck.Explode();
}

bool TruckInTheWater() {
    cZHO_A03* mission = Mission();
    // The harbour, off its quay.
    return mission != nullptr && mission->truck.IsValid() &&
           mission->truck.SetPosition({-1390243, 112558, -30720}, 0, 0);
}

// Dada as the mission had him before it lost the truck, held to see what
// became of him once the mission let him go.
Ped gDada;
bool NoteDada() {
    cZHO_A03* mission = Mission();
    if (mission == nullptr || !mission->dada.dada.IsValid()) return false;
    gDada.Assign(mission->dada.dada);
    return gDada.IsValid() && gDada.IsAlive();
}
// A lost truck is Dada's end: killed and off the truck by the time the
// mission has reported (and left its slot).
bool DadaKilledWithTheTruck() {
    const bool killed = gDada.IsValid() && !gDada.IsAlive() && !gDada.IsAttached();
    gDada.Reset();
    return killed;
}

// The truck, at rest, set down at the point.
bool TruckHaltedAt(const sFixedVector& point) {
    cZHO_A03* mission = Mission();
    if (mission == nullptr || !mission->truck.IsValid()) return false;
    const Vehicle& truck = mission->truck;
    if (!truck.SetVelocity({0, 0, 0}) || !truck.SetPosition(point, 0, 0)) return false;
    truck.BringToStop(false);
    return true;
}
bool TruckTowardsHome() {
    cZHO_A03* mission = Mission();
    return mission != nullptr && mission->truck.IsValid() && mission->truck.TurnToFacePoint(zhoa03::kGarage);
}

bool TruckIntoTheDoorway() { return TruckHaltedAt(kGarageDoorway); }
bool TruckIntoTheGarage() { return TruckHaltedAt(kGarageInside); }

sKitStep Await(std::string_view state, int32_t limit, int32_t times = 1) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep AwaitObjective(int32_t id, int32_t limit) {
    return sKitStep{.kind = eKitStep::kAwaitObjective, .value = id, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep DriveTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kDriveTo, .point = point}; }
sKitStep DriveToStage() { return sKitStep{.kind = eKitStep::kDriveTo, .pointOf = StagePoint}; }
sKitStep Teleport(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }
sKitStep IntoTheTruck() { return sKitStep{.kind = eKitStep::kEnterVehicleAt, .pointOf = TruckPoint}; }

// The truck halfway home, turned and set rolling towards the garage as the
// player drives it: his camera swings in behind him, where the last car
// comes into being out of his view.
std::vector<sKitStep> HalfwayHomeSteps() {
    return {
        DriveTo(kHalfwayHome),
        Act(TruckTowardsHome),
        {.kind = eKitStep::kVehicleSpeed, .value = 12},
    };
}

// From the launch to the first stage's fight, the player in the truck.
std::vector<sKitStep> ToTheFightSteps() {
    return {
        Await("cZHO_A03::GetToTruck", kLaunchFrames),
        Frames(30),
        IntoTheTruck(),
        Await("cZHO_A03::GetToGang", 30),
        DriveTo(zhoa03::kGangPoint),
        Await("cZHO_A03::KillGang", 60),
        Act(NoteTheFightsStart),
        DriveToStage(),
        Frames(30),
    };
}

// The fight shot through round by round to the full meter. The rounds end
// with the fight: a player sent home is not held at its point while the
// last car hunts him there.
std::vector<sKitStep> FightSteps() {
    std::vector<sKitStep> steps = ToTheFightSteps();
    for (int32_t round = 0; round < kKillRounds; ++round) {
        steps.push_back(DriveToStage());
        steps.push_back(Act(ShootTheGang));
        steps.push_back({.kind = eKitStep::kFrames, .state = "cZHO_A03::SendPlayerHome", .value = 75});
    }
    steps.push_back(Await("cZHO_A03::SendPlayerHome", 600));
    steps.push_back(Act(NoteTheFight));
    steps.push_back(Await("cZHO_A03::PlayerEnterGarage", 30));
    return steps;
}

// The fight, the way home as far as halfway, ended by the player's arrest.
std::vector<sKitStep> FlowSteps() {
    std::vector<sKitStep> steps = FightSteps();
    const std::vector<sKitStep> home = HalfwayHomeSteps();
    steps.insert(steps.end(), home.begin(), home.end());
    const std::vector<sKitStep> rest = {
        Frames(450),
        {.kind = eKitStep::kBust},
        Await("cZHO_A03::Failed", 60),
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

// The fight, the drive home, the truck into the garage and the outro.
std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = FightSteps();
    const std::vector<sKitStep> rest = {
        DriveTo({zhoa03::kGarage.x + 10 * kFixedOne, zhoa03::kGarage.y - 30 * kFixedOne, 0}),
        Frames(40),
        Act(TruckIntoTheDoorway),
        Frames(10),
        Act(TruckIntoTheGarage),
        Await("cZHO_A03::WaitBeforeMissionPassed", 2400),
        Frames(45),
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

constexpr sKitReport kArrested{false, 0, 0};
constexpr sKitReport kTruckLost{false, 3, 1347};

// The world differences a run brings about by design, each a line of the
// kit's "not back" failure; a failure left with no other line goes.
// The contact has no other mission to offer once this one is done: his
// marker goes with the pass, and its reference.
std::vector<std::string> WithoutDesignedDifferences(std::vector<std::string> failures) {
    static constexpr std::string_view kContact = "  markers, sMarker3D at (250, 373): 1 at the launch, 0 after\n";
    static constexpr std::string_view kContactRef = "  script references, on markers and areas: ";
    return WithoutWorldLines(std::move(failures), [&](std::string& failure, size_t lines) {
        if (MissionDirector().IsComplete(zhoa03::kMissionId) && EraseWorldLine(failure, lines, kContact)) {
            EraseWorldLine(failure, lines, kContactRef);
        }
    });
}

class ZhoA03Test : public ::testing::Test {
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
    void SetUp() override {
        Neutral();
        gDada.Reset();
        gFight = {};
        gLastFootPoint = -1;
    }

    static void Neutral() { RestPlayerAt(*sRunner, kLaunchSpot, kNeutralFrames, true); }

    static sKitMission Steps(std::vector<sKitStep> steps = FlowSteps(), sKitReport report = kArrested) {
        sSteps = std::move(steps);
        sKitMission mission = StoryKitMission(zhoa03::kMissionId, sSteps, report);
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        mission.endLimit = 2400;
        return mission;
    }
    static std::vector<std::string> RunPass(std::vector<sKitStep> steps, sKitReport report,
                                            cMissionKit::sPassTrace* trace = nullptr) {
        cMissionKit kit(*sRunner);
        return WithoutDesignedDifferences(kit.RunPass(Steps(std::move(steps), report), trace));
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoA03Test::sRunner;
std::vector<sKitStep> ZhoA03Test::sSteps;
cMissionKit::sPassTrace ZhoA03Test::sTrace;

// The stages' kill targets grow by 20, the revenge completes at 75 during
// the fourth stage and sends the player home; no stage makes more than 20
// gang members; the meter, made at the left edge at y 200, never shows
// more than 75.
TEST_F(ZhoA03Test, TheFightRunsInStagesToTheFullMeterAndSendsThePlayerHome) {
    ASSERT_TRUE(MissionDirector().IsComplete(949));
    cRecordingBars bars;
    const cSeamRegistration<iHudBars> registration(bars);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = RunPass(FlowSteps(), kArrested, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(gFight.killTargets, (std::vector<int32_t>{20, 40, 60, 80}));
    EXPECT_EQ(gFight.stageAtRevenge, 3);
    EXPECT_LE(gFight.mostCreations, zhoa03::kStageCreations);
    EXPECT_EQ(bars.made, 1);
    EXPECT_GE(bars.madeAt - gFight.killGangAt, 151) << "the meter comes with the second help text";
    EXPECT_EQ(bars.lastX, MissionHudLeftX());
    EXPECT_EQ(bars.lastY, 200);
    EXPECT_EQ(bars.lastMaximum, 75);
    EXPECT_EQ(bars.lastLabel, 1346);
    ASSERT_FALSE(bars.values.empty());
    EXPECT_EQ(*std::ranges::max_element(bars.values), 75);
    EXPECT_EQ(bars.values.back(), 75);
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_A03::SendPlayerHome"), 1);
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_A03::cLastCar::ChasePlayer") +
                  std::ranges::count(trace.states, "cLastCar::ChasePlayer"),
              1)
        << "the last car comes once, 420 frames into the way home";
    EXPECT_NE(std::ranges::find(trace.scenes, zhoa03::kIntroScene), trace.scenes.end());
}

TEST_F(ZhoA03Test, TheFailsReportTheirTexts) {
    struct sCase {
        const char* name;
        std::vector<sKitStep> steps;
        sKitReport report;
    };
    std::vector<sCase> cases;
    const auto fromTheFight = [](std::initializer_list<sKitStep> tail) {
        std::vector<sKitStep> steps = ToTheFightSteps();
        steps.insert(steps.end(), tail);
        return steps;
    };
    // Out of the truck and clear of its blast first: a player in it goes up
    // with it, which is his death's report.
    const auto outOfTheTruck = [](std::initializer_list<sKitStep> tail) {
        std::vector<sKitStep> steps = ToTheFightSteps();
        steps.push_back({.kind = eKitStep::kVehicleOut});
        steps.push_back(AwaitObjective(1334, 30));
        steps.push_back(Teleport(zhoa03::kStagePoints[0]));
        steps.push_back(Frames(5));
        steps.insert(steps.end(), tail);
        return steps;
    };
    cases.push_back({"truck destroyed", outOfTheTruck({Act(WreckTheTruck), Await("cZHO_A03::Failed", 90)}),
                     kTruckLost});
    cases.push_back({"truck in the water",
                     outOfTheTruck({Act(NoteDada), Act(TruckInTheWater), Await("cZHO_A03::Failed", 90),
                                    Act(DadaKilledWithTheTruck)}),
                     kTruckLost});
    // During the fight (the truck 20 units east of the stage point): 30
    // units off shows 1338 once, 70 fails.
    cases.push_back({"too far from the truck",
                     outOfTheTruck({
                         Act(NoteDada),
                         Teleport({zhoa03::kStagePoints[0].x - 15 * kFixedOne, zhoa03::kStagePoints[0].y, 0}),
                         AwaitObjective(1338, 60),
                         Teleport({zhoa03::kStagePoints[0].x - 55 * kFixedOne, zhoa03::kStagePoints[0].y, 0}),
                         Await("cZHO_A03::Failed", 60),
                         Act(DadaKilledWithTheTruck),
                     }),
                     kTruckLost});
    cases.push_back({"arrested in the fight", fromTheFight({{.kind = eKitStep::kBust}, Await("cZHO_A03::Failed", 60)}),
                     kArrested});
    for (sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Neutral();
        const std::vector<std::string> failures = RunPass(std::move(c.steps), c.report);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// Out of the truck before the fight: 1334 and the truck's marker, and no
// distance warning or fail however far the player goes.
TEST_F(ZhoA03Test, LeavingTheTruckBeforeTheFightHasNoDistanceFail) {
    const std::vector<sKitStep> steps = {
        Await("cZHO_A03::GetToTruck", kLaunchFrames),
        Frames(30),
        IntoTheTruck(),
        Await("cZHO_A03::GetToGang", 30),
        {.kind = eKitStep::kVehicleOut},
        AwaitObjective(1334, 30),
        Teleport({kLaunchSpot.x, kLaunchSpot.y - 100 * kFixedOne, 0}),
        Frames(120),
        Act([] {
            cZHO_A03* mission = Mission();
            return mission != nullptr && mission->truckMarker.IsValid() && mission->warned == 0 &&
                   StateEntries(*mission, "cZHO_A03::Failed") == 0;
        }),
        {.kind = eKitStep::kBust},
        Await("cZHO_A03::Failed", 60),
    };
    const std::vector<std::string> failures = RunPass(steps, kArrested);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

bool WreckedTruck() {
    cZHO_A03* mission = Mission();
    return mission != nullptr && mission->truck.IsValid() && mission->truck.SetHealth(20);
}

// Out of a truck that cannot be driven: no objective, no marker, no state.
bool NothingShownForTheWreck() {
    cZHO_A03* mission = Mission();
    return mission != nullptr && !mission->truckMarker.IsValid() &&
           StateEntries(*mission, "cZHO_A03::GetToTruck") == 1;
}

TEST_F(ZhoA03Test, LeavingAWreckedTruckShowsNothing) {
    const std::vector<sKitStep> steps = {
        Await("cZHO_A03::GetToTruck", kLaunchFrames),
        Frames(30),
        IntoTheTruck(),
        Await("cZHO_A03::GetToGang", 30),
        Act(WreckedTruck),
        {.kind = eKitStep::kVehicleOut},
        Frames(30),
        Act(NothingShownForTheWreck),
        {.kind = eKitStep::kBust},
        Await("cZHO_A03::Failed", 60),
    };
    const std::vector<std::string> failures = RunPass(steps, kArrested);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The last car comes into being behind the player at speed, pointed at him:
// at a truck standing still for the 900 frames of this test it rams, again
// and again, till the truck burns. The truck keeps the mission's own proofs
// and takes no vehicle's ram, so the run reaches the second drive home.
bool TruckProofAgainstRams() {
    cZHO_A03* mission = Mission();
    return mission != nullptr && mission->truck.IsValid() &&
           mission->truck.SetProofs(false, true, true, true, true, false, false, false, false);
}

// Back into the truck on the way home: the drive home again, but the last
// car's text and its request come with the first time only.
bool OneLastCarRequest() {
    cZHO_A03* mission = Mission();
    return mission != nullptr && mission->lastCarMade == 1 &&
           StateEntries(*mission, "cZHO_A03::PlayerEnterGarage") == 2 &&
           StateEntries(mission->lastCar, "cLastCar::FindOffScreenSpawn") == 1;
}

TEST_F(ZhoA03Test, TheLastCarComesWithTheFirstDriveHomeOnly) {
    std::vector<sKitStep> steps = FightSteps();
    const std::vector<sKitStep> home = HalfwayHomeSteps();
    steps.insert(steps.end(), home.begin(), home.end());
    const std::vector<sKitStep> rest = {
        Act(TruckProofAgainstRams),
        Frames(450),
        {.kind = eKitStep::kVehicleOut},
        AwaitObjective(1334, 30),
        Frames(10),
        IntoTheTruck(),
        Await("cZHO_A03::PlayerEnterGarage", 30, 2),
        // The drive home may have left him wanted; the wait is about the
        // last car, and an officer of the ambient streets ending it with an
        // arrest in the garage would say nothing of it.
        {.kind = eKitStep::kWantedLevel, .value = 0},
        Frames(450),
        Act(OneLastCarRequest),
        {.kind = eKitStep::kBust},
        Await("cZHO_A03::Failed", 60),
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    const std::vector<std::string> failures = RunPass(std::move(steps), kArrested);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// Arrested in the closing scene or in the wait after it: the pass is not
// sent; the arrest's report is.
TEST_F(ZhoA03Test, AnArrestAtTheEndReportsTheArrestNotThePass) {
    const auto tail = PassSteps();
    const auto scene = std::ranges::find_if(
        tail, [](const sKitStep& step) { return step.state == "cZHO_A03::WaitBeforeMissionPassed"; });
    ASSERT_NE(scene, tail.end());
    struct sCase {
        const char* name;
        std::vector<sKitStep> at;
    };
    const sCase cases[] = {
        // The garage drives the truck in and parks it first.
        {"in the closing scene", {Await("cOutro::Begin", 300), Frames(20)}},
        {"in the wait for the pass", {Await("cZHO_A03::WaitBeforeMissionPassed", 2400), Frames(10)}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        Neutral();
        std::vector<sKitStep> steps(tail.begin(), scene);
        steps.insert(steps.end(), c.at.begin(), c.at.end());
        steps.push_back({.kind = eKitStep::kBust});
        steps.push_back(Frames(60));
        const std::vector<std::string> failures = RunPass(std::move(steps), kArrested);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    }
}

// The pass, the first after the warm-up in a program of its own: the truck
// parked in the garage, the outro, (1, 0, 0) once, 974 done and its reward
// paid.
class ZhoA03PassTest : public ZhoA03Test {};

// The times the garage handlers entered the state, over both.
uint32_t GarageHandlerEntries(std::string_view state) {
    const GarageManager& garages = GetGarageManager();
    uint32_t entries = 0;
    for (int32_t i = 0; i < GarageManager::kHandlerCount; ++i) entries += StateEntries(garages.Handler(i), state);
    return entries;
}

TEST_F(ZhoA03PassTest, ThePassParksTheTruckInTheGarageAndPays) {
    ASSERT_EQ(MissionRewardCash(zhoa03::kMissionId), 300u);
    const int32_t cashBefore = GetScriptPlayer(0).GetMoney();
    const uint32_t parkedBefore = GarageHandlerEntries("GarageHandler::MissionCarParked");
    const uint32_t refusedBefore = GarageHandlerEntries("GarageHandler::Refuse");
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = RunPass(PassSteps(), {true, 0, 0}, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(zhoa03::kMissionId));
    EXPECT_EQ(GetScriptPlayer(0).GetMoney() - cashBefore, 300);
    // The garage parked the truck: it neither refused it nor handed the
    // player his controls back during the outro.
    EXPECT_EQ(GarageHandlerEntries("GarageHandler::MissionCarParked") - parkedBefore, 1u);
    EXPECT_EQ(GarageHandlerEntries("GarageHandler::Refuse") - refusedBefore, 0u);
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_A03::WaitBeforeMissionPassed"), 1);
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_A03::Failed"), 0);
    for (const char* scene : {zhoa03::kIntroScene, zhoa03::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// The flow's road in replay, chosen on the replay screen as a player does,
// in a program of its own: the arrest that ends it is the replay's. The
// replay screen comes back over the game the replay kept, and backed out of
// it the player is in play there with the kept game's money (the kit checks
// both), where the replay left him: not taken to a police station, as a
// respawn of the real game would.
class ZhoA03ReplayTest : public ZhoA03Test {};

TEST_F(ZhoA03ReplayTest, AnArrestInReplayGivesTheKeptGameBack) {
    sKitMission mission = Steps();
    mission.replay = true;
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = WithoutDesignedDifferences(kit.RunPass(mission, &trace));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_A03::Failed"), 1);
    const cPlayer* player = PlayerTable().Get(0);
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->IsRespawnSequenceRunning());
    sFixedVector station{};
    int16_t heading = 0;
    FindNearestRespawnPoint(RESPAWN_POLICE_STATIONS, player->GetPosition(), station, heading);
    ASSERT_GT(RespawnPoints(RESPAWN_POLICE_STATIONS).count, 0u);
    const int64_t dx = int64_t{player->GetPosition().x} - station.x;
    const int64_t dy = int64_t{player->GetPosition().y} - station.y;
    EXPECT_GT(dx * dx + dy * dy, int64_t{20 * kFixedOne} * (20 * kFixedOne)) << "respawned at a police station";
}

// The runs derived from the flow's trace: death and arrest after each
// state, both scenes tapped, held and missing, the waits fired at random.
class ZhoA03RunsTest : public ZhoA03Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kChunks = 24;

TEST_P(ZhoA03RunsTest, TheDerivedRunsEndCleanly) {
    cMissionKit kit(*sRunner);
    const sKitMission mission = Steps();
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kChunks));
    const std::vector<std::string> failures =
        WithoutDesignedDifferences(kit.RunEach(mission, cMissionKit::ShardOf(all, kChunks, GetParam())));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ZhoA03RunsTest, ::testing::Range(0, kChunks));

}  // namespace
