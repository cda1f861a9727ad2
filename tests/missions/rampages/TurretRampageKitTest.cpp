// The mission kit over the turret rampage: launched through the director
// with the player on foot at rampage 0's start point, its clock cut short
// once the run is on, the result scene and the report of a run that won
// nothing; from that pass the player's death and arrest after every state
// entered, and the armed waits fired at random.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "missions/rampages/TurretRampage.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"
#include "tools/sampledata/PakSources.h"
#include "tools/worldcheck/FixedPointList.h"

namespace {

constexpr uint32_t kSeed = 47;

int32_t Units(double v) { return static_cast<int32_t>(v * kFixedOne + (v < 0 ? -0.5 : 0.5)); }

// The clock a minute from its end: the run's last seconds are the ones
// the ends differ in.
bool CutTheClockShort() {
    cScriptProcessBase* root = turret::TurretRampageModule().MainProcess();
    if (root == nullptr) return false;
    static_cast<turret::cTurretRampage*>(root)->runTimer.SetValue(60);
    return true;
}

class TurretRampageKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        std::string text;
        std::string error;
        ASSERT_TRUE(ReadTextFile(MVK_FIXED_POINTS, text, &error)) << error;
        std::vector<sFixedEntry> entries;
        ASSERT_TRUE(ParseFixedPointList(text, entries, &error)) << error;
        for (const sFixedEntry& entry : entries) {
            if (entry.group == "Turret rampage" && sSpot.x == 0 && !entry.points.empty()) {
                sSpot = {Units(entry.points.front().x), Units(entry.points.front().y), Units(entry.points.front().z)};
            }
        }
        ASSERT_NE(sSpot.x, 0) << "no start point of turret rampage 0";
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { RestPlayerAt(*sRunner, sSpot, 30, true); }

    static sKitMission Mission() {
        sSteps = {
            {.kind = eKitStep::kAwaitState, .state = "turret::cTurretRampage::TurretRampage", .limit = 1200},
            {.kind = eKitStep::kAct, .act = CutTheClockShort},
            {.kind = eKitStep::kAwaitState, .state = "turret::cTurretRampage::ShortWait", .limit = 1200},
        };
        sKitMission mission;
        mission.missionId = turret::kMissionId;
        mission.launchParam = 0;
        mission.pass = sSteps;
        mission.passReport = {false, 2, 0};
        mission.deathReport = sKitReport{false, 4, 0};
        mission.arrestReport = sKitReport{false, 4, 0};
        mission.seed = 7;
        mission.randomRuns = 4;
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }
    static void RunDerived(std::initializer_list<cMissionKit::eRun> kinds) {
        std::vector<std::string> runs;
        const std::vector<std::string> failures = cMissionKit(*sRunner).RunAll(Mission(), kinds, &runs);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_GE(runs.size(), 2u);
        if (std::getenv("MVK_TURRET_KIT_RUNS") != nullptr) {
            for (const std::string& name : runs) std::printf("%s\n", name.c_str());
        }
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static sFixedVector sSpot;
    static std::vector<sKitStep> sSteps;
};

std::unique_ptr<cHeadlessScriptRunner> TurretRampageKitTest::sRunner;
sFixedVector TurretRampageKitTest::sSpot{};
std::vector<sKitStep> TurretRampageKitTest::sSteps;

TEST_F(TurretRampageKitTest, ThePassAndTheRunsWithWaitsFiredAtRandom) { RunDerived({cMissionKit::eRun::kRandom}); }

TEST_F(TurretRampageKitTest, DeathAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kDeath}); }

TEST_F(TurretRampageKitTest, ArrestAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kArrest}); }

}  // namespace
