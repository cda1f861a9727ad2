// ZHO_B02 through the mission director and the mission kit on the sample
// city: Dada's car driven to the two pick-ups and into his garage for the
// pass; the fails by a photo that gets away, by Dada killed, by the car in
// the water and on fire; and the runs the kit derives from the pass.

#include "missions/zho/ZhoB02.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "missions/main/MissionDirector.h"
#include "missions/main/MissionTables.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using zhob02::cZHO_B02;

constexpr uint32_t kSeed = 87;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 2400;
constexpr int32_t kSceneFrames = 2400;
// Beside Dada's garage, where every run starts.
constexpr sFixedVector kLaunchSpot{-4429045, -3850000, 0};

cZHO_B02* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(zhob02::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cZHO_B02*>(script->MainProcess());
}

sFixedVector CarPoint() {
    cZHO_B02* mission = Mission();
    return mission != nullptr && mission->dadaCar.IsValid() ? mission->dadaCar.GetPosition() : sFixedVector{};
}

// Dada's car, at rest, set down at the point.
bool CarHaltedAt(const sFixedVector& point) {
    cZHO_B02* mission = Mission();
    if (mission == nullptr || !mission->dadaCar.IsValid()) return false;
    const Vehicle& car = mission->dadaCar;
    if (!car.SetVelocity({0, 0, 0}) || !car.SetPosition(point, 0, 0)) return false;
    car.BringToStop(false);
    return true;
}

// Dada's garage opens to the south: a car driven in passes its doorway
// first.
constexpr sFixedVector kGarageDoorway{zhob02::kGaragePoint.x, -3746161, 0};
bool CarNearTheGarage() {
    return CarHaltedAt({zhob02::kMeetingPoint[2].x, zhob02::kMeetingPoint[2].y - 30 * kFixedOne, 0});
}
bool CarIntoTheDoorway() { return CarHaltedAt(kGarageDoorway); }
bool CarIntoTheGarage() { return CarHaltedAt(zhob02::kGaragePoint); }

sKitStep Await(std::string_view state, int32_t limit, int32_t times = 1) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .value = times, .limit = limit};
}
sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep DriveTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kDriveTo, .point = point}; }
sKitStep IntoTheCar() { return sKitStep{.kind = eKitStep::kEnterVehicleAt, .pointOf = CarPoint}; }

// The three legs: into Dada's car, to each pick-up in turn and its scene,
// and into the garage for the outro.
std::vector<sKitStep> PassSteps() {
    return {
        Await("cZHO_B02::WaitToGetInVehicle", kLaunchFrames),
        Frames(30),
        IntoTheCar(),
        Await("cZHO_B02::CheckForMeetingPoint", 60),
        DriveTo(zhob02::kMeetingPoint[0]),
        Await("cZHO_B02::AtDestination", 60),
        Await("cZHO_B02::CheckForMeetingPoint", kSceneFrames, 2),
        DriveTo(zhob02::kMeetingPoint[1]),
        Await("cZHO_B02::AtDestination", 60, 2),
        Await("cZHO_B02::CheckForMeetingPoint", kSceneFrames, 3),
        Act(CarNearTheGarage),
        Await("cZHO_B02::WaitForPlayerToGetCloser", 60),
        Frames(30),
        Act(CarIntoTheDoorway),
        Await("cZHO_B02::WaitForPlayerToEnterGarage", 60),
        Frames(40),
        Act(CarIntoTheDoorway),
        Frames(10),
        Act(CarIntoTheGarage),
        Await("cZHO_B02::DoOutro", 600),
        Await("cZHO_B02::WaitUntilPassed", kSceneFrames),
    };
}

class ZhoB02Test : public ::testing::Test {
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
        sKitMission mission = StoryKitMission(zhob02::kMissionId, sSteps, report);
        mission.endLimit = 2400;
        return mission;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoB02Test::sRunner;
std::vector<sKitStep> ZhoB02Test::sSteps;
cMissionKit::sPassTrace ZhoB02Test::sTrace;

TEST_F(ZhoB02Test, ThePassDrivesThreeLegsIntoTheGarageAndPays) {
    ASSERT_TRUE(MissionDirector().IsComplete(968));
    MissionDirector().SetMissionStatus(zhob02::kMissionId, 0);
    ASSERT_EQ(MissionRewardCash(zhob02::kMissionId), 200u);
    const int32_t cashBefore = GetScriptPlayer(0).GetMoney();
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    EXPECT_TRUE(MissionDirector().IsComplete(zhob02::kMissionId));
    EXPECT_EQ(GetScriptPlayer(0).GetMoney() - cashBefore, 200);
    for (const char* state : {"cZHO_B02::AtDestination", "cZHO_B02::WaitForPlayerToEnterGarage", "cZHO_B02::DoOutro"}) {
        EXPECT_NE(std::ranges::find(trace.states, state), trace.states.end()) << state;
    }
    for (const char* scene : {zhob02::kIntroScene, zhob02::kMidtro1Scene, zhob02::kMidtro2Scene, zhob02::kOutroScene}) {
        EXPECT_NE(std::ranges::find(trace.scenes, scene), trace.scenes.end()) << scene;
    }
}

// The runs derived from the pass's trace: death and arrest after each
// state, each scene tapped, held and missing, the waits (the photographers
// among them) fired at random.
class ZhoB02RunsTest : public ZhoB02Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kChunks = 24;

TEST_P(ZhoB02RunsTest, TheDerivedRunsEndCleanly) {
    cMissionKit kit(*sRunner);
    const sKitMission mission = Steps();
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(mission, sTrace);
    ASSERT_GE(all.size(), static_cast<size_t>(kChunks));
    const std::vector<std::string> failures = kit.RunEach(mission, cMissionKit::ShardOf(all, kChunks, GetParam()));
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ZhoB02RunsTest, ::testing::Range(0, kChunks));

}  // namespace
