// ZHO_A04 through the mission director and the mission kit on the sample
// city: to the airport, the ambulance taken from the scene, the drive to
// Dada's garage with the heart monitor up; the fails by the time limit and
// by the arrest.

#include "missions/zho/ZhoA04.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "missions/main/MissionDirector.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using zhoa04::cZHO_A04;

constexpr uint32_t kSeed = 75;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 2400;
// Beside Dada's door, where every run starts.
constexpr sFixedVector kLaunchSpot{250 * kFixedOne, 360 * kFixedOne, 0};
// Out of the airport on the way to the garage, on open ground clear of
// every launch point: an arrest beside a rampage's spot would let the
// arrested player walk onto its pickup and start the rampage.
constexpr sFixedVector kHalfwayToDada{1200 * kFixedOne, 330 * kFixedOne, 0};

cZHO_A04* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(zhoa04::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cZHO_A04*>(script->MainProcess());
}

sFixedVector AmbulancePoint() {
    cZHO_A04* mission = Mission();
    return mission != nullptr && mission->ambulance.IsValid() ? mission->ambulance.GetPosition() : sFixedVector{};
}

sKitStep Await(std::string_view state, int32_t limit, int32_t times = 1) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep DriveTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kDriveTo, .point = point}; }
sKitStep Teleport(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kTeleport, .point = point}; }
sKitStep IntoTheAmbulance() { return sKitStep{.kind = eKitStep::kEnterVehicleAt, .pointOf = AmbulancePoint}; }
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }

// In the doorway of Dada's garage, which opens to the south, and inside.
constexpr sFixedVector kGarageDoorway{247 * kFixedOne, 1579008, 0};
constexpr sFixedVector kGarageInside{1011712, 1598668, 0};
// Within the 20 units at which the parking starts, south of the door.
constexpr sFixedVector kBesideTheGarage{zhoa04::kGaragePoint.x + 5 * kFixedOne,
                                        zhoa04::kGaragePoint.y - 15 * kFixedOne, 0};

// The ambulance, at rest, set down at the point: still rolling it would
// carry on from where it was.
bool AmbulanceHaltedAt(const sFixedVector& point) {
    cZHO_A04* mission = Mission();
    if (mission == nullptr || !mission->ambulance.IsValid()) return false;
    const Vehicle& ambulance = mission->ambulance;
    if (!ambulance.SetVelocity({0, 0, 0}) || !ambulance.SetPosition(point, 0, 0)) return false;
    ambulance.BringToStop(false);
    return true;
}
// The script frame in which the outro was over, as the probe saw it.
uint32_t gOutroOverFrame = 0;
bool NoteTheOutroOver() {
    for (const sScriptProcessRecord& record : ScriptProbe().Records()) {
        for (const sScriptStateVisit& visit : record.visits) {
            if (visit.state == nullptr || std::string_view(visit.state) != "cOutroCutscene::SceneOut_Finished") continue;
            gOutroOverFrame = visit.lastFrame;
            return true;
        }
    }
    return false;
}
bool AmbulanceIntoTheDoorway() { return AmbulanceHaltedAt(kGarageDoorway); }
bool AmbulanceIntoTheGarage() { return AmbulanceHaltedAt(kGarageInside); }

// From the launch to the drive out of the airport in the ambulance.
std::vector<sKitStep> ToDadaSteps() {
    return {
        Await("cZHO_A04::STATE_GoToAirport", kLaunchFrames),
        Frames(10),
        Teleport(zhoa04::kAirportMarker),
        Await("cZHO_A04::STATE_StealAmbulance", 60),
        Frames(10),
        IntoTheAmbulance(),
        Await("cZHO_A04::STATE_GoToDada", 60),
        DriveTo(kHalfwayToDada),
        Frames(30),
    };
}

// On to the garage, the ambulance driven in once its watch is set, and the
// outro to the pass.
std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = ToDadaSteps();
    const std::vector<sKitStep> rest = {
        DriveTo(kBesideTheGarage),
        // Its first entry, once more out of the airport, once more parking.
        Await("cZHO_A04::STATE_GoToDada", 30, 3),
        Frames(10),
        Act(AmbulanceIntoTheDoorway),
        Frames(10),
        Act(AmbulanceIntoTheGarage),
        Await("cOutroCutscene::SceneOut_Finished", 2400),
        Act(NoteTheOutroOver),
    };
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

std::vector<sKitStep> FlowSteps() {
    std::vector<sKitStep> steps = ToDadaSteps();
    steps.push_back({.kind = eKitStep::kBust});
    steps.push_back(Await("cZHO_A04::Failed", 60));
    return steps;
}

constexpr sKitReport kArrested{false, 0, 0};
constexpr sKitReport kTooLate{false, 3, 1342};

class ZhoA04Test : public ::testing::Test {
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
        sKitMission mission = StoryKitMission(zhoa04::kMissionId, sSteps, report);
        mission.endLimit = 2400;
        return mission;
    }
    static std::vector<std::string> RunPass(std::vector<sKitStep> steps, sKitReport report,
                                            cMissionKit::sPassTrace* trace = nullptr) {
        cMissionKit kit(*sRunner);
        return kit.RunPass(Steps(std::move(steps), report), trace);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoA04Test::sRunner;
std::vector<sKitStep> ZhoA04Test::sSteps;
cMissionKit::sPassTrace ZhoA04Test::sTrace;

TEST_F(ZhoA04Test, TheFlowReachesTheDriveToDadaAndAnArrestLeavesTheAmbulance) {
    const std::vector<std::string> failures = RunPass(FlowSteps(), kArrested);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// 900 frames to the warning, 900 more to the fail.
TEST_F(ZhoA04Test, StayingAwayFromTheAirportRunsOutOfTime) {
    const std::vector<sKitStep> steps = {
        Await("cZHO_A04::STATE_GoToAirport", kLaunchFrames),
        {.kind = eKitStep::kAwaitObjective, .value = 1337, .limit = 905},
        Await("cZHO_A04::Failed", 905),
    };
    const std::vector<std::string> failures = RunPass(steps, kTooLate);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

// The pass, the first after the warm-up in a program of its own: the
// ambulance parked in the garage, the outro, (1, 0, 0) once, 975 done and
// its reward paid.
class ZhoA04PassTest : public ZhoA04Test {};

TEST_F(ZhoA04PassTest, ThePassParksTheAmbulanceInTheGarageAndPays) {
    ASSERT_EQ(MissionRewardCash(zhoa04::kMissionId), 150u);
    const int32_t cashBefore = GetScriptPlayer(0).GetMoney();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const sKitMission mission = Steps(PassSteps(), {true, 0, 0});
    const std::vector<std::string> failures = kit.RunPass(mission, &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(zhoa04::kMissionId));
    EXPECT_EQ(GetScriptPlayer(0).GetMoney() - cashBefore, 150);
    EXPECT_EQ(std::ranges::count(trace.states, "cZHO_A04::Failed"), 0);
    for (const char* scene : {zhoa04::kIntroScene, zhoa04::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
    // The report comes 30 frames after the outro is over.
    const std::span<const sProbeMissionEnd> ends = ScriptProbe().MissionEnds();
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.back().frame - gOutroOverFrame, static_cast<uint32_t>(cZHO_A04::kPassFrames));
}

// The runs derived from the flow's trace: death and arrest after each
// state, both scenes tapped, held and missing, the waits fired at random.
class ZhoA04RunsTest : public ZhoA04Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kChunks = 16;

TEST_P(ZhoA04RunsTest, TheDerivedRunsEndCleanly) {
    cMissionKit kit(*sRunner);
    const sKitMission mission = Steps();
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kChunks));
    const std::vector<std::string> failures = kit.RunEach(mission, cMissionKit::ShardOf(all, kChunks, GetParam()));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ZhoA04RunsTest, ::testing::Range(0, kChunks));

}  // namespace
