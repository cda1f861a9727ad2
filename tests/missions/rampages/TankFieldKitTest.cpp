// The mission kit over the tank field: launched through the director at its
// restart point with gold already held, the player on foot; the tank made
// for him, the intro, the countdown, then the tank moved through the 39
// checkpoints, the results and the pass on a new best time; from that pass
// the player's death and arrest after every state entered, the intro
// tapped, held and missing, and the armed waits fired at random.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "missions/rampages/TankField.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr uint32_t kSeed = 47;
constexpr sFixedVector kRestart{1633 * kFixedOne, -211 * kFixedOne, 0};

// Every pass starts with no best time stored, so each one sets a new best.
bool ForgetTheBestTime() {
    cProgressRecord::SetSingleValue(tankfield::kBestTimeEntry, 0);
    return true;
}

class TankFieldKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartKitGame(sRunner, kSeed));
        // Gold held: the pass wins no medal, only the best time, and so
        // every pass the kit runs ends alike.
        cProgressRecord::RaiseActivityLevel(tankfield::kActivity, 3);
    }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { RestPlayerAt(*sRunner, kRestart, 30, true); }

    static sKitMission Mission() {
        sSteps.clear();
        sSteps.push_back({.kind = eKitStep::kAct, .act = ForgetTheBestTime});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "tankfield::cTankField::Stage1", .limit = 1500});
        for (const sFixedVector& point : tankfield::Checkpoints()) {
            sSteps.push_back({.kind = eKitStep::kDriveTo, .point = point});
            sSteps.push_back({.kind = eKitStep::kFrames, .value = 3});
        }
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "tankfield::cTankField::OddjobFinished", .limit = 30});
        sSteps.push_back({.kind = eKitStep::kAwaitState, .state = "tankfield::cTankField::Passed", .limit = 600});
        sKitMission mission;
        mission.missionId = tankfield::kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        // Death and arrest report the plain failure (the fail rows of the
        // game test check it), except once the run has passed: its best
        // time is stored and the clean-up still reports the pass.
        mission.seed = 9;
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
        if (std::getenv("MVK_TANK_FIELD_KIT_RUNS") != nullptr) {
            for (const std::string& name : runs) std::printf("%s\n", name.c_str());
        }
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
};

std::unique_ptr<cHeadlessScriptRunner> TankFieldKitTest::sRunner;
std::vector<sKitStep> TankFieldKitTest::sSteps;

TEST_F(TankFieldKitTest, ThePassAndTheRunsWithWaitsFiredAtRandom) { RunDerived({cMissionKit::eRun::kRandom}); }

TEST_F(TankFieldKitTest, TheIntroTappedHeldAndMissing) {
    RunDerived({cMissionKit::eRun::kSceneTapped, cMissionKit::eRun::kSceneHeld, cMissionKit::eRun::kSceneMissing});
}

TEST_F(TankFieldKitTest, DeathAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kDeath}); }

TEST_F(TankFieldKitTest, ArrestAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kArrest}); }

}  // namespace
