// The mission kit over the arcade wave game: launched through the director
// at its starter in the yard, the intro, the first wave; then the game is
// put at its last wave, whose one enemy is killed through the engine, the
// final banner and the pass after the clean-up. From that pass the player's
// death and arrest after every state entered, the intro tapped, held and
// missing, and the armed waits fired at random.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "missions/rampages/HoboTron.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptPlayer.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr uint32_t kSeed = 59;
// In the yard, a few units south of the activity's starter: outside its
// circle, so the world's refresh after the end does not start it again.
constexpr sFixedVector kStarter{-720 * kFixedOne, -131 * kFixedOne, 0};

hobotron::cHoboTron* Running() {
    return static_cast<hobotron::cHoboTron*>(hobotron::HoboTronModule().MainProcess());
}

// The first wave's enemy is the last one the game sends.
bool SkipToTheLastWave() {
    hobotron::cHoboTron* run = Running();
    if (run == nullptr) return false;
    run->level = hobotron::kLevels;
    run->wave = hobotron::kWaves;
    return true;
}

// Every enemy out in the yard shot dead by the player.
bool ShootTheEnemies() {
    hobotron::cHoboTron* run = Running();
    if (run == nullptr) return false;
    for (hobotron::cHobo& hobo : run->hobos) {
        if (!hobo.enemy.IsValid() || !hobo.enemy.IsAlive()) continue;
        sDamageInfo shot;
        shot.attacker = GetScriptPlayer(0).GetEntity();
        shot.amount = 500;
        shot.damageKind = kDamageBullet;
        shot.weaponType = 4;
        hobo.enemy.GetEntity()->OnDamaged(shot);
    }
    return true;
}

class HoboTronKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartKitGame(sRunner, kSeed)); }
    static void TearDownTestSuite() { sRunner.reset(); }
    void SetUp() override { RestPlayerAt(*sRunner, kStarter, 30, true); }

    static sKitMission Mission() {
        sSteps = {
            {.kind = eKitStep::kAwaitState, .state = "hobotron::cHoboTron::State_DoWave", .limit = 900},
            {.kind = eKitStep::kAct, .act = SkipToTheLastWave},
            {.kind = eKitStep::kFrames, .value = 120},
            {.kind = eKitStep::kAct, .act = ShootTheEnemies},
            {.kind = eKitStep::kAwaitState, .state = "hobotron::cHoboTron::State_Passed", .limit = 300},
        };
        sKitMission mission;
        mission.missionId = hobotron::kMissionId;
        mission.pass = sSteps;
        mission.passReport = {true, 0, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        mission.seed = 5;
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
        if (std::getenv("MVK_HOBOTRON_KIT_RUNS") != nullptr) {
            for (const std::string& name : runs) std::printf("%s\n", name.c_str());
        }
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::vector<sKitStep> sSteps;
};

std::unique_ptr<cHeadlessScriptRunner> HoboTronKitTest::sRunner;
std::vector<sKitStep> HoboTronKitTest::sSteps;

TEST_F(HoboTronKitTest, ThePassAndTheRunsWithWaitsFiredAtRandom) { RunDerived({cMissionKit::eRun::kRandom}); }

TEST_F(HoboTronKitTest, TheIntroTappedHeldAndMissing) {
    RunDerived({cMissionKit::eRun::kSceneTapped, cMissionKit::eRun::kSceneHeld, cMissionKit::eRun::kSceneMissing});
}

TEST_F(HoboTronKitTest, DeathAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kDeath}); }

TEST_F(HoboTronKitTest, ArrestAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kArrest}); }

}  // namespace
