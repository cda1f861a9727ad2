// The mission kit over the shop games, each launched through the director
// where the sample city puts it: the scratch-card kiosk 5, its walk in and
// out and its shop closed; from that pass the player's death and arrest
// after every state entered, and the armed waits (the doors' calls among
// them) fired at random, early and late.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "gui/pda/PdaApp.h"
#include "script/runtime/Overlay.h"
#include "missions/rampages/CarYard.h"
#include "missions/rampages/ScratchCards.h"
#include "missions/rampages/TattooParlour.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

constexpr uint32_t kSeed = 47;
constexpr int32_t kShopApp = 60;
constexpr int32_t kTattooApp = 72;
// The car yard's starter point.
constexpr sFixedVector kAtYard{-1101046, -979558, 0};
// Parlour A's circle, where the director starts the parlour.
constexpr sFixedVector kAtParlourA{1651097, 10035, 0};

sFixedVector NearKiosk(int32_t kiosk) {
    sFixedVector at = scratchcards::Kiosks()[static_cast<size_t>(kiosk)].position;
    at.x += 2 * 4096;
    return at;
}

class ShopGamesKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartKitGame(sRunner, kSeed)); }
    static void TearDownTestSuite() { sRunner.reset(); }

    static void RunDerived(const sKitMission& mission, const sFixedVector& spot,
                           std::initializer_list<cMissionKit::eRun> kinds) {
        RestPlayerAt(*sRunner, spot, 30, true);
        std::vector<std::string> runs;
        const std::vector<std::string> failures = cMissionKit(*sRunner).RunAll(mission, kinds, &runs);
        EXPECT_TRUE(failures.empty()) << JoinedFailures(failures);
        EXPECT_GE(runs.size(), 2u);
        if (std::getenv("MVK_SHOP_KIT_RUNS") != nullptr) {
            for (const std::string& name : runs) std::printf("%s\n", name.c_str());
        }
    }

    static sKitMission ScratchCards() {
        static const std::vector<sKitStep> steps = {
            {.kind = eKitStep::kAwaitApp, .value = kShopApp, .limit = 300},
            {.kind = eKitStep::kMiniGameResult, .value = Gui::cPdaApp::kResultQuit},
            {.kind = eKitStep::kAwaitState, .state = "scratchcards::cScratchCards::Finished", .limit = 600},
        };
        sKitMission mission;
        mission.missionId = scratchcards::kMissionId;
        mission.pass = steps;
        mission.passReport = {false, 5, 0};
        mission.deathReport = sKitReport{false, 5, 0};
        mission.arrestReport = sKitReport{false, 5, 0};
        mission.seed = 3;
        mission.randomRuns = 4;
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }

    // A visit whose game ends with no tattoo done: no medal, a plain end.
    static sKitMission TattooParlour() {
        static const std::vector<sKitStep> steps = {
            {.kind = eKitStep::kAwaitApp, .value = kTattooApp, .limit = 300},
            {.kind = eKitStep::kMiniGameResult, .value = Gui::cPdaApp::kResultPass},
            {.kind = eKitStep::kAwaitState, .state = "tattooparlour::cTattooParlour::Finished", .limit = 600},
        };
        sKitMission mission;
        mission.missionId = tattooparlour::kMissionId;
        mission.pass = steps;
        mission.passReport = {false, 5, 0};
        mission.deathReport = sKitReport{false, 5, 0};
        mission.arrestReport = sKitReport{false, 5, 0};
        mission.seed = 5;
        mission.randomRuns = 4;
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }

    // The player looks at the first car and walks out again.
    static bool CancelInTheYard() {
        auto* yard = static_cast<caryard::cCarYard*>(caryard::CarYardModule().MainProcess());
        if (yard == nullptr) return false;
        yard->Input_Cancel();
        return true;
    }
    static sKitMission CarYard() {
        static const std::vector<sKitStep> steps = {
            {.kind = eKitStep::kAwaitState, .state = "caryard::cCarYard::Input", .limit = 600},
            {.kind = eKitStep::kFrames, .value = 15},
            {.kind = eKitStep::kAct, .act = CancelInTheYard},
            {.kind = eKitStep::kAwaitState, .state = "caryard::cCarYard::WalkedOut", .limit = 600},
        };
        sKitMission mission;
        mission.missionId = caryard::kMissionId;
        mission.pass = steps;
        mission.passReport = {false, 5, 0};
        mission.deathReport = sKitReport{false, 5, 0};
        mission.arrestReport = sKitReport{false, 5, 0};
        mission.seed = 7;
        mission.randomRuns = 4;
        // A death and an arrest inside the longest stretches between states too.
        mission.stretchRuns = 4;
        return mission;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};

std::unique_ptr<cHeadlessScriptRunner> ShopGamesKitTest::sRunner;

TEST_F(ShopGamesKitTest, ScratchCardsPassAndWaitsFiredAtRandom) {
    RunDerived(ScratchCards(), NearKiosk(5), {cMissionKit::eRun::kPass, cMissionKit::eRun::kRandom});
}

TEST_F(ShopGamesKitTest, ScratchCardsDeathAfterEveryStateEntered) {
    RunDerived(ScratchCards(), NearKiosk(5), {cMissionKit::eRun::kDeath});
}

TEST_F(ShopGamesKitTest, ScratchCardsArrestAfterEveryStateEntered) {
    RunDerived(ScratchCards(), NearKiosk(5), {cMissionKit::eRun::kArrest});
}

TEST_F(ShopGamesKitTest, TattooParlourPassAndWaitsFiredAtRandom) {
    RunDerived(TattooParlour(), kAtParlourA, {cMissionKit::eRun::kPass, cMissionKit::eRun::kRandom});
}

TEST_F(ShopGamesKitTest, TattooParlourDeathAfterEveryStateEntered) {
    RunDerived(TattooParlour(), kAtParlourA, {cMissionKit::eRun::kDeath});
}

TEST_F(ShopGamesKitTest, TattooParlourArrestAfterEveryStateEntered) {
    RunDerived(TattooParlour(), kAtParlourA, {cMissionKit::eRun::kArrest});
}

TEST_F(ShopGamesKitTest, CarYardPassAndWaitsFiredAtRandom) {
    RunDerived(CarYard(), kAtYard, {cMissionKit::eRun::kPass, cMissionKit::eRun::kRandom});
}

TEST_F(ShopGamesKitTest, CarYardDeathAfterEveryStateEntered) {
    RunDerived(CarYard(), kAtYard, {cMissionKit::eRun::kDeath});
}

TEST_F(ShopGamesKitTest, CarYardArrestAfterEveryStateEntered) {
    RunDerived(CarYard(), kAtYard, {cMissionKit::eRun::kArrest});
}

}  // namespace
