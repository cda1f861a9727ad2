// ZHO_A04 through the mission director and the mission kit on the sample
// city: to the airport, the ambulance taken from the scene, the drive to
// Dada's garage with the heart monitor up; the fails by the time limit and
// by the arrest.

#include "missions/zho/ZhoA04.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "missions/main/MissionDirector.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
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
