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
#include "gui/minigames/SmashElectronicLockApp.h"
#include "missions/bik_b/bikb02.h"
#include "missions/ken_a/kena04.h"
#include "missions/ken_a/kena07.h"
#include "missions/ken_a/kena07cars.h"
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

// KEN_A07 sends him to the warehouse; come to its compound, he walks in
// to the yard's scene and then up to the gate's lock, whose screen opens
// as he stands facing it: he smashes the lock there with his fingers and
// is sent for the truck.
TEST_F(PlayThroughMissionGamesTest, KenA07SendsThePlayerToTheGatesLockWhoseScreenHeSmashesItOn) {
    using namespace kena07;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return StateOf(KenA07Process()) == "cKEN_A07::GetToWarehouse"; }))
        << StateOf(KenA07Process());
    // The drive there leaves him in the compound's approach, south of the
    // warehouse's front; he walks on to its front.
    constexpr sFixedVector kArrival{-436 * kUnit, 1135 * kUnit, 0};
    constexpr sFixedVector kFront{-436 * kUnit, 1170 * kUnit, 0};
    mPlay.Player().SetPosition(kArrival);
    mPlay.Frames(30);
    EXPECT_TRUE(mPlay.WalkUntil(kFront, 900, [] { return StateOf(KenA07Process()) != "cKEN_A07::GetToWarehouse"; }))
        << "walked up to the warehouse; he stopped at " << mPlay.PlayerPosition().x / 4096.0 << ", "
        << mPlay.PlayerPosition().y / 4096.0;
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return StateOf(KenA07Process()) == "cKEN_A07::GetToGate"; }))
        << "the yard's scene plays and sends him to the lock: " << StateOf(KenA07Process());
    EXPECT_TRUE(mPlay.Until(300, [this] { return mPlay.HasControl(); })) << "his controls back after the scene";

    // Up the street north of the gate, then south to the lock, facing it.
    const sFixedVector north{kLockPoint.x, kLockPoint.y + 12 * kUnit, 0};
    ASSERT_TRUE(mPlay.WalkTo(north, kUnit, 900))
        << "walked to the gate's street; he stopped at " << mPlay.PlayerPosition().x / 4096.0 << ", "
        << mPlay.PlayerPosition().y / 4096.0;
    ASSERT_TRUE(mPlay.WalkTo(kLockPoint, kUnit, 600))
        << "walked up to the lock; he stopped at " << mPlay.PlayerPosition().x / 4096.0 << ", "
        << mPlay.PlayerPosition().y / 4096.0;
    EXPECT_TRUE(mPlay.Until(120, [] { return IsScreenUp(Gui::cSmashElectronicLockApp::kAppId); }))
        << "standing at the lock, facing it, opens its screen: " << StateOf(KenA07Process());
    ASSERT_TRUE(mPlay.SmashLock()) << "the lock smashed by his fingers";
    EXPECT_TRUE(mPlay.Until(120, [] { return cPlayThrough::IsObjectiveUp(kTextGetTruck); }))
        << StateOf(KenA07Process());
}

}  // namespace
