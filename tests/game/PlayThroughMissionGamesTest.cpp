// Mini-games reached as a player reaches them, through the story mission
// that opens each: from a game with the missions before it passed (a save
// of the game's own stands for them), he walks into the mission's marker
// and does what it asks until its screen opens. Drives stand in for
// themselves. Nothing here is made in the world: the customers, the boat
// and the lock are the missions' own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentScreen.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/SmashElectronicLockApp.h"
#include "missions/bik_b/bikb02.h"
#include "missions/ken_a/kena07.h"
#include "missions/ken_a/kena07cars.h"
#include "missions/ken_b/kenb01.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionLauncher.h"
#include "missions/main/MissionRecords.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kIntroFrames = 3000;

class PlayThroughMissionGamesTest : public PlayThroughMissionTest {};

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

std::string_view KenB01State() { return StateOf(gKEN_B01.Process()); }

// KEN_B01 sends him for the speedboat moored in the basin: he walks along
// the quay towards it until the enter control shows, presses it and is
// seated at the wheel; out on the river, past the jetty's reach, the
// engine stalls and its screen opens, and he restarts it with his fingers.
// The drive to the basin and the run up the river stand in for
// themselves.
TEST_F(PlayThroughMissionGamesTest, KenB01sBoatIsBoardedFromTheQuayAndItsStalledEngineRestartedByTouch) {
    using namespace kenb01;
    constexpr uint32_t kKenB01 = 957;
    ASSERT_TRUE(StartMission(kKenB01));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return KenB01State() == "cKEN_B01::GetBoat"; })) << KenB01State();
    ASSERT_TRUE(mPlay.Until(300, [this] { return mPlay.HasControl(); })) << "his controls after the intro";
    const cKEN_B01* mission = gKEN_B01.Process();
    ASSERT_NE(mission, nullptr);
    auto* boat = dynamic_cast<cVehicle*>(mission->boat.GetEntity());
    ASSERT_NE(boat, nullptr) << "the boat at its mooring";

    // The drive leaves him on the quay east of the basin, along it from
    // the boat; he walks up towards it until he could get in.
    constexpr sFixedVector kQuay{-268 * kUnit, 140 * kUnit, 0};
    mPlay.Player().SetPosition(kQuay);
    mPlay.Frames(40);
    ASSERT_TRUE(WalkUpAndBoard(mPlay, *boat, 600));
    // In over the side seat, he moves across to the wheel.
    EXPECT_TRUE(mPlay.Until(120, [this, boat] { return boat->GetDriver() == &mPlay.Player(); })) << "at the wheel";
    EXPECT_FALSE(mPlay.Player().IsInWater());
    ASSERT_TRUE(mPlay.Until(60, [] { return KenB01State() == "cKEN_B01::ReachRendezvous"; })) << KenB01State();

    // Up the river, out of the jetty's reach: the engine stalls.
    constexpr sFixedVector kUpTheRiver{-295 * kUnit, 400 * kUnit, 0};
    mPlay.PutVehicleAt(*boat, kUpTheRiver, 0);
    ASSERT_TRUE(mPlay.Until(300, [] { return IsScreenUp(kRestartEngineApp); }))
        << "the stall opens the restart screen: " << KenB01State();
    ASSERT_TRUE(mPlay.RestartEngine()) << "the engine restarted by his fingers";
    EXPECT_TRUE(mPlay.Until(120, [] {
        return cPlayThrough::WasObjectiveShown(kTextFirstRestart) || cPlayThrough::IsObjectiveUp(kTextFirstRestart);
    })) << KenB01State();
    EXPECT_TRUE(mPlay.Until(120, [this] { return mPlay.HasControl(); })) << "the helm his again";
    EXPECT_EQ(mPlay.Player().GetVehicle(), boat);
}

}  // namespace
