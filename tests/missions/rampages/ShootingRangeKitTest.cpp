// The mission kit over the shooting range: launched through the director
// by the range's entrance; the title, the first level chosen in the level
// select with its demonstration, its round to its end by running out of
// ammunition, the results, the level chosen again straight into a second
// round and the quit in its first wave; from that pass the player's death and arrest after
// every state entered, and the armed waits fired at random.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRecords.h"
#include "missions/rampages/ShootingRange.h"
#include "script/runtime/Overlay.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr uint32_t kSeed = 67;
// By the entrance, out of reach of the range's starter (which would launch
// it again once the kit puts the player back).
constexpr sFixedVector kByTheEntrance{shootingrange::kEntrance.x - 2 * kFixedOne, shootingrange::kEntrance.y, 0};

shootingrange::cShootingRange* Range() {
    return static_cast<shootingrange::cShootingRange*>(shootingrange::ShootingRangeModule().MainProcess());
}

// The first level chosen on the level select's page.
bool ChooseTheFirstLevel() {
    if (Range() == nullptr) return false;
    shootingrange::cLevelSelect& select = Range()->frontEnd.levelSelect;
    select.level = 0;
    select.Callback_OnSelect();
    return true;
}

// The player's last shot: the weapon's out-of-ammunition event.
bool RunOutOfAmmunition() {
    if (Range() == nullptr) return false;
    Range()->Callback_OutOfAmmo();
    return true;
}

// The HUD's quit control answered yes.
bool QuitThroughTheHud() {
    if (Range() == nullptr) return false;
    Range()->quit.Callback_Quit();
    return true;
}

constexpr sKitStep kPass[] = {
    {.kind = eKitStep::kAwaitState, .state = "shootingrange::cShootingRange::State_FrontEnd", .limit = 200},
    {.kind = eKitStep::kAwaitState, .state = "shootingrange::cLevelSelect::State_CheckInput", .limit = 100},
    {.kind = eKitStep::kFrames, .value = 1},
    {.kind = eKitStep::kAct, .act = ChooseTheFirstLevel},
    // The demonstration, skipped.
    {.kind = eKitStep::kFrames, .value = 30},
    {.kind = eKitStep::kTap},
    {.kind = eKitStep::kAwaitState, .state = "shootingrange::cShootingRange::State_DoWave", .limit = 900},
    {.kind = eKitStep::kFrames, .value = 20},
    {.kind = eKitStep::kAct, .act = RunOutOfAmmunition},
    {.kind = eKitStep::kAwaitState, .state = "shootingrange::cShootingRange::State_RoundOver", .limit = 200},
    {.kind = eKitStep::kAwaitState, .state = "shootingrange::cLevelSelect::State_CheckInput", .value = 2, .limit = 900},
    {.kind = eKitStep::kFrames, .value = 1},
    {.kind = eKitStep::kAct, .act = ChooseTheFirstLevel},
    {.kind = eKitStep::kAwaitState, .state = "shootingrange::cShootingRange::State_DoWave", .value = 2, .limit = 300},
    {.kind = eKitStep::kFrames, .value = 10},
    {.kind = eKitStep::kAct, .act = QuitThroughTheHud},
    {.kind = eKitStep::kAwaitState, .state = "shootingrange::cShootingRange::State_Cancelled", .limit = 60},
};

class ShootingRangeKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartKitGame(sRunner, kSeed)); }
    static void TearDownTestSuite() { sRunner.reset(); }
    // The story far enough on that the first level is open.
    void SetUp() override {
        cMissionDirector& director = MissionDirector();
        MissionRecord* record = director.MutableRecord(director.FindRecord(shootingrange::cLevelSelect::kUnlockMissions[0]));
        ASSERT_NE(record, nullptr);
        record->status = 3;
        RestPlayerAt(*sRunner, kByTheEntrance, 30, true);
    }

    static sKitMission Mission() {
        sKitMission mission;
        mission.missionId = shootingrange::kMissionId;
        mission.pass = kPass;
        // A quit is the range's own quiet end; death and arrest the plain
        // failure.
        mission.passReport = {false, 5, 0};
        mission.deathReport = sKitReport{false, 0, 0};
        mission.arrestReport = sKitReport{false, 0, 0};
        mission.seed = 5;
        mission.randomRuns = 3;
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }
    static void RunDerived(std::initializer_list<cMissionKit::eRun> kinds) {
        std::vector<std::string> runs;
        const std::vector<std::string> failures = cMissionKit(*sRunner).RunAll(Mission(), kinds, &runs);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_GE(runs.size(), 2u);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};

std::unique_ptr<cHeadlessScriptRunner> ShootingRangeKitTest::sRunner;

TEST_F(ShootingRangeKitTest, ThePassAndTheRunsWithWaitsFiredAtRandom) { RunDerived({cMissionKit::eRun::kRandom}); }

TEST_F(ShootingRangeKitTest, DeathAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kDeath}); }

TEST_F(ShootingRangeKitTest, ArrestAfterEveryStateEntered) { RunDerived({cMissionKit::eRun::kArrest}); }

}  // namespace
