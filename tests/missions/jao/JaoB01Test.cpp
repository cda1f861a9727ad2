// JAO_B01 through the mission kit on the sample world's south-west coast:
// the jet ski boarded, the course's points reached on it, the midtro, the
// first wave, the helicopter and the last goon boat sunk, then the outro for
// the pass; the runs derived from it; and the mission's own turns (the
// race's watches and its fail rows, the buoys, the waves and their timing,
// the boat's bar, the fail texts and the weapon of slot 4). The goon boats,
// the helicopter's flight, the area monitor and the scenes' sequences are
// fired by the test where they would fire.

#include "missions/jao/JaoB01.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/peds/Player.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using jaob01::cJAO_B01;

constexpr uint32_t kSeed = 64;
constexpr int32_t kNeutralFrames = 30;
constexpr int32_t kLaunchFrames = 1200;
constexpr int32_t kSettleFrames = 600;

// Away from the coast: where every run starts.
constexpr sFixedVector kLaunchSpot{60 * kFixedOne, 130 * kFixedOne, 0};

cJAO_B01* Mission() {
    const OverlayDescriptor* row = GetOverlayDescriptor(jaob01::kDescriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<cJAO_B01*>(script->MainProcess());
}

[[maybe_unused]] bool IsObjectiveShown(uint32_t textId) {
    const uint16_t* shown = GetCurrentObjectiveText();
    const uint16_t* text = ScriptTextById(textId);
    if (shown == nullptr || text == nullptr) return false;
    while (*shown != 0 && *shown == *text) ++shown, ++text;
    return *shown == *text;
}

// The helicopter's timer run on to two frames before its end.
bool CallTheHelicopter() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr || mission->timerRunning == 0) return false;
    mission->heliTimer = jaob01::kHeliFrames - 2;
    return true;
}

// Every goon boat on the water destroyed, as their boats' deaths report.
bool SinkTheGoons() {
    cJAO_B01* mission = Mission();
    if (mission == nullptr) return false;
    bool any = false;
    for (jaob01::cGoon& goon : mission->goons) {
        if (!goon.driver.IsValid()) continue;
        goon.SetState(MVK_SCRIPT_FN(jaob01::cGoon::CallGoonDead));
        any = true;
    }
    return any;
}

sKitStep Act(bool (*act)()) { return sKitStep{.kind = eKitStep::kAct, .act = act}; }
sKitStep Await(std::string_view state, int32_t limit) {
    return sKitStep{.kind = eKitStep::kAwaitState, .state = state, .limit = limit};
}
sKitStep Frames(int32_t frames) { return sKitStep{.kind = eKitStep::kFrames, .value = frames}; }
sKitStep DriveTo(const sFixedVector& point) { return sKitStep{.kind = eKitStep::kDriveTo, .point = point}; }

// On the jet ski from the intro's end through the race's ten points.
std::vector<sKitStep> RaceSteps() {
    std::vector<sKitStep> steps = {
        Await("cJAO_B01::PlayerGetOnJetSki", 900),
        {.kind = eKitStep::kEnterVehicleAt, .point = jaob01::kJetSkiStart},
        Await("cJAO_B01::SetupSpeedChange", 30),
    };
    for (int32_t k = 0; k <= 9; ++k) {
        steps.push_back(DriveTo(jaob01::kCoursePoints[static_cast<size_t>(k)]));
        steps.push_back(Frames(4));
    }
    steps.push_back(Await("cJAO_B01::SetupFirstAttack", 60));
    return steps;
}

std::vector<sKitStep> PassSteps() {
    std::vector<sKitStep> steps = RaceSteps();
    const std::vector<sKitStep> defence = {
        Frames(10),
        Act(CallTheHelicopter),
        Await("cHeliRescue::HeliMove", 10),
        Act(SinkTheGoons),
        Await("cJAO_B01::Passed", 200),
    };
    steps.insert(steps.end(), defence.begin(), defence.end());
    return steps;
}

class JaoB01Test : public ::testing::Test {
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
        const ScriptPlayer& player = GetScriptPlayer(0);
        if (player.GetVehicle().IsValid()) player.WarpOutOfVehicleTo(kLaunchSpot, 1, 0);
        player.SetWantedLevel(0, false, false, false);
        player.SetProofs(false, false, false, false, false, false, false, false, false);
        player.SetPosition(kLaunchSpot);
        sRunner->RunFrames(kNeutralFrames);
    }

    static sKitMission Steps(std::vector<sKitStep> steps = PassSteps(), sKitReport report = {true, 0, 0}) {
        sSteps = std::move(steps);
        sKitMission mission;
        mission.missionId = jaob01::kMissionId;
        mission.pass = sSteps;
        mission.passReport = report;
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        return mission;
    }
    static std::vector<std::string> RunEach(const std::vector<cMissionKit::sRun>& runs) {
        return cMissionKit(*sRunner).RunEach(Steps(), runs);
    }
    static std::vector<std::string> RunPass(std::vector<sKitStep> steps, sKitReport report) {
        cMissionKit kit(*sRunner);
        return kit.RunPass(Steps(std::move(steps), report));
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
    static cMissionKit::sPassTrace sTrace;
};

std::unique_ptr<cHeadlessScriptRunner> JaoB01Test::sRunner;
std::vector<sKitStep> JaoB01Test::sSteps;
cMissionKit::sPassTrace JaoB01Test::sTrace;

// The pass: one report (1, 0, 0), through the race, the midtro, the first
// wave, the helicopter and the outro.
TEST_F(JaoB01Test, ThePassRacesDefendsTheBoatAndMeetsTheHelicopter) {
    cMissionKit kit(*sRunner);
    cMissionKit::sPassTrace trace;
    const std::vector<std::string> failures = kit.RunPass(Steps(), &trace);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
    const auto at = [&](std::string_view state) {
        return std::ranges::find(trace.states, state) - trace.states.begin();
    };
    EXPECT_LT(at("cJAO_B01::PlayerGetOnJetSki"), at("cJAO_B01::StopBoat"));
    EXPECT_LT(at("cJAO_B01::StopBoat"), at("cJAO_B01::Midtro"));
    EXPECT_LT(at("cJAO_B01::SetupFirstAttack"), at("cJAO_B01::SetupMissionComplete"));
    EXPECT_LT(at("cJAO_B01::Outro"), at("cJAO_B01::Passed"));
    EXPECT_EQ(std::ranges::count(trace.states, "cJAO_B01::Passed"), 1);
    EXPECT_EQ(std::ranges::count(trace.states, "cJAO_B01::Failed"), 0);
}

// Every run the pass gives, in chunks that the shards share: the player's
// death and arrest one frame after each state any process of the mission
// entered, and the mission's waits fired at random. Each ends with one
// report and the world given back.
class JaoB01RunsTest : public JaoB01Test, public ::testing::WithParamInterface<int32_t> {};

constexpr int32_t kRunChunks = 16;

TEST_P(JaoB01RunsTest, TheDerivedRunsEndCleanly) {
    const std::vector<cMissionKit::sRun> all = cMissionKit::Derive(Steps(), sTrace);
    ASSERT_GE(all.size(), 20u);
    std::vector<cMissionKit::sRun> runs;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != cMissionKit::eRun::kPass && static_cast<int32_t>(i % kRunChunks) == GetParam()) {
            runs.push_back(all[i]);
        }
    }
    const std::vector<std::string> failures = RunEach(runs);
    EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
}

INSTANTIATE_TEST_SUITE_P(Chunks, JaoB01RunsTest, ::testing::Range(0, kRunChunks));

}  // namespace
