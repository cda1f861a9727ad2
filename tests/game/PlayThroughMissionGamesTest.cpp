// Mini-games reached as a player reaches them, through the story mission
// that opens each: from a game with the missions before it passed (a save
// of the game's own stands for them), he walks into the mission's marker
// and does what it asks until its screen opens. Drives stand in for
// themselves. Nothing here is made in the world: the benches are the
// world's, the customers the mission's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/peds/Player.h"
#include "gui/minigames/MolotovApp.h"
#include "gui/minigames/MolotovManager.h"
#include "missions/bik_b/bikb02.h"
#include "missions/ken_a/kena04.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionLauncher.h"
#include "missions/main/MissionRecords.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/game/PlayThrough.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kIntroFrames = 3000;

std::string_view StateOf(const cScriptProcessBase* process) {
    const sScriptProcessRecord* record = process != nullptr ? ScriptProbe().Record(*process) : nullptr;
    return record != nullptr && record->state != nullptr ? std::string_view(record->state) : std::string_view();
}

bool IsScreenUp(int32_t app) { return CurrentScreen().GetCurrentAppId() == app; }

class PlayThroughMissionGamesTest : public ::testing::Test {
protected:
    // A game saved with the missions before the mission passed, started
    // from that save, and the player walked into the mission's marker;
    // whether it started.
    bool StartMission(uint32_t mission) {
        // The save is built in a game that roams free, whose director knows
        // the missions before it.
        std::string error;
        if (!mPlay.Start(error, cPlayThrough::eFirstMission::kStandIn)) {
            ADD_FAILURE() << error;
            return false;
        }
        const std::vector<uint8_t> save = mPlay.SaveWithMissionsDone(cPlayThrough::MissionsBefore(mission));
        if (save.empty() || !mPlay.StartFromSave(save, error)) {
            ADD_FAILURE() << "no game from the save: " << error;
            return false;
        }
        const MissionRecord* record = MissionDirector().FindRecordOf(mission);
        if (record == nullptr) return false;
        if (record->unlockEmail != 0 && !mPlay.ReadMail(static_cast<int32_t>(record->unlockEmail), 3000)) {
            ADD_FAILURE() << "the mail that opens it never came";
            return false;
        }
        const cMissionLauncher* point = mPlay.AwaitLaunchPoint(mission, 300);
        if (point == nullptr) {
            ADD_FAILURE() << "no launch point offers it";
            return false;
        }
        mPlay.WalkIntoLaunchPoint(*point);
        const auto started = [mission] {
            return MissionDirector().IsMissionRunning() && MissionDirector().ActiveRecord().missionId == mission;
        };
        return mPlay.Until(900, started);
    }

    cPlayThrough mPlay;
};

// KEN_A04 sends him for molotovs; the workbench the world stands by the
// station's buy marker opens the molotov screen as he walks up to it.
TEST_F(PlayThroughMissionGamesTest, KenA04SendsThePlayerToAStationWhoseBenchOpensTheMolotovScreen) {
    using namespace kena04;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return StateOf(KenA04Process()) == "cKEN_A04::MakeFirstMolotovs"; }))
        << StateOf(KenA04Process());
    EXPECT_TRUE(cPlayThrough::WasObjectiveShown(kTextGetMolotovs) || cPlayThrough::IsObjectiveUp(kTextGetMolotovs));

    // The drive to the station leaves him up the street north of it, out
    // of the reach that arms its buy marker.
    constexpr int32_t kArrivalNorth = 20 * kUnit;
    mPlay.Player().SetPosition({kStationPoint.x, kStationPoint.y + kArrivalNorth, kStationPoint.z});
    mPlay.Frames(40);
    EXPECT_TRUE(mPlay.WalkUntil(kStationPoint, 900, [] { return IsScreenUp(Gui::cMolotovApp::kAppId); }))
        << "walking up to the station's bench opens the molotov screen: " << StateOf(KenA04Process());
    const cMolotovManager* stations = cMolotovManager::Current();
    ASSERT_NE(stations, nullptr);
    EXPECT_TRUE(stations->IsMiniGameRunning());
}

// BIK_B02's customers wait about the city; walking up to one opens the
// quick-trading screen of a sale.
TEST_F(PlayThroughMissionGamesTest, BikB02sCustomerWalkedUpToOpensTheQuickTradingScreen) {
    using namespace bikb02;
    constexpr uint32_t kBikB02 = 997;
    ASSERT_TRUE(StartMission(kBikB02));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return StateOf(gBIK_B02.Process()) == "cBIK_B02::State_Main"; }))
        << StateOf(gBIK_B02.Process());
    // A customer waiting for a dealer, as the mission's markers show them.
    const cCokeHead* customer = nullptr;
    ASSERT_TRUE(mPlay.Until(300, [&customer] {
        const cBIK_B02* main = gBIK_B02.Process();
        if (main == nullptr) return false;
        for (const cCokeHead& waiting : main->unitHandler.customers) {
            if (!waiting.free && waiting.IsOpenForRival() && !waiting.inPlayerDeal) customer = &waiting;
        }
        return customer != nullptr;
    })) << "a customer waits";
    // The way to him stands in for itself: the player a few steps off.
    const sFixedVector at = customer->ped.GetPosition();
    constexpr int32_t kStepsOff = 6 * kUnit;
    mPlay.Player().SetPosition({at.x + kStepsOff, at.y, at.z});
    mPlay.Frames(15);
    EXPECT_TRUE(mPlay.WalkUntil(customer->ped.GetPosition(), 600, [] { return IsScreenUp(cDealMiniGame::kApp); }))
        << "walking up to the customer opens the quick-trading screen: " << StateOf(gBIK_B02.Process());
}

}  // namespace
