// Mini-games reached as a player reaches them, through the story mission
// that opens each: from a game with the missions before it passed (a save
// of the game's own stands for them), he walks into the mission's marker
// and does what it asks until its screen opens. Drives stand in for
// themselves. Nothing here is made in the world: the benches are the
// world's, the customers, the cars and the lock the missions' own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ai/NewGetInVehicle.h"
#include "engine/core/CurrentScreen.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/MolotovApp.h"
#include "gui/minigames/MolotovManager.h"
#include "gui/minigames/SmashElectronicLockApp.h"
#include "missions/bik_b/bikb02.h"
#include "missions/jao/JaoA01.h"
#include "missions/ken_a/kena04.h"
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

class PlayThroughMissionGamesTest : public ::testing::Test {
protected:
    // A game saved with the missions before the mission passed, started
    // from that save, and the player walked into the mission's marker;
    // whether it started.
    bool StartMission(uint32_t mission) {
        std::string error;
        if (mPlay.StartMissionFromSave(mission, error)) return true;
        ADD_FAILURE() << error;
        return false;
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

jaoa01::cJAO_A01* JaoA01() { return SlotMissionMain<jaoa01::cJAO_A01>(jaoa01::kDescriptor); }

std::string_view JaoA01State() { return StateOf(JaoA01()); }

std::string_view RivalCarState() {
    const jaoa01::cJAO_A01* mission = JaoA01();
    return mission != nullptr ? StateOf(&mission->target) : std::string_view();
}

// JAO_A01 sends him after a rival's car: he takes the car the mission
// leaves him, tails the rival along its route until its driver parks and
// walks off, gets into it and drives it into Bao's garage, where the
// engine sabotage screen opens. The drives stand in for themselves: to the
// rival's garage, the tail (fallen back, his car is put on the rival's
// route a way behind it), and the drive to Bao's.
TEST_F(PlayThroughMissionGamesTest, JaoA01sStolenCarDrivenIntoBaosGarageOpensTheEngineSabotageScreen) {
    using namespace jaoa01;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return JaoA01State() == "cJAO_A01::GoToRivalGarage"; }))
        << JaoA01State();
    cJAO_A01* mission = JaoA01();
    ASSERT_NE(mission, nullptr);
    // The car the mission leaves him by the spot.
    auto* own = dynamic_cast<cVehicle*>(mission->spareCar.GetEntity());
    ASSERT_NE(own, nullptr) << "a car by the spot";
    ASSERT_TRUE(mPlay.WalkTo(own->GetPosition(), 4 * kUnit, 900)) << "walked to the car";
    ASSERT_TRUE(mPlay.GetIn(600)) << "got into it";
    ASSERT_EQ(mPlay.Player().GetVehicle(), own);

    // The drive to the rival's garage: on the road his car takes out of it,
    // a little way behind it.
    auto* rival = dynamic_cast<cVehicle*>(mission->target.car.GetEntity());
    ASSERT_NE(rival, nullptr);
    mPlay.PutVehicleAt(*own, {480 * kUnit, -430 * kUnit, 0}, 90);
    ASSERT_TRUE(mPlay.Until(300, [] { return RivalCarState() == "cMissionTargetVehicle::FollowRoute"; }))
        << "the rival drives off: " << JaoA01State() << " / " << RivalCarState();

    // The tail, a stretch at a time.
    constexpr int32_t kStretchFrames = 20;
    constexpr int32_t kTailFrames = 6000;
    const auto tailing = [] {
        const std::string_view state = RivalCarState();
        return state == "cMissionTargetVehicle::FollowRoute" || state == "cMissionTargetVehicle::UpdateRoute";
    };
    // He keeps back out of the driver's sight and well within his reach:
    // fallen behind, he comes up to the route's last point at least the
    // gap behind the rival.
    constexpr int64_t kGap = 30 * kUnit;
    constexpr int64_t kFallenBehind = 110 * kUnit;
    const auto distance = [](const sFixedVector& a, const sFixedVector& b) {
        return static_cast<int64_t>(std::hypot(double(a.x) - b.x, double(a.y) - b.y));
    };
    for (int32_t frame = 0; frame < kTailFrames && tailing(); frame += kStretchFrames) {
        const int32_t index = std::min(mission->target.index, kRoutePoints - 1);
        if (distance(own->GetPosition(), rival->GetPosition()) > kFallenBehind) {
            for (int32_t back = index - 1; back >= 0; --back) {
                const sFixedVector& from = mission->target.points[static_cast<size_t>(back)];
                if (distance(from, rival->GetPosition()) < kGap) continue;
                const sFixedVector& towards = mission->target.points[static_cast<size_t>(back + 1)];
                mPlay.PutVehicleAt(*own, from, cPlayThrough::HeadingFrom(from, towards) * 360 / 65536);
                break;
            }
        }
        mPlay.Frames(kStretchFrames);
    }
    // The rival parks at the route's end and his driver walks off: near him
    // the player would be seen, so he waits for him to go.
    ASSERT_TRUE(mPlay.Until(1800, [mission] {
        return RivalCarState() == "cMissionTargetVehicle::DeletePed" && !mission->target.driver.IsValid();
    })) << "the driver walked off: " << JaoA01State() << " / " << RivalCarState();

    // Out of his own car and up to the rival's, which he may take as he
    // comes near; in.
    ASSERT_TRUE(mPlay.GetOut(300));
    ASSERT_TRUE(mPlay.WalkTo(rival->GetPosition(), 4 * kUnit, 1500)) << "walked to the rival's car";
    EXPECT_EQ(JaoA01State(), "cJAO_A01::StealCar") << "near the parked car, he may take it";
    ASSERT_TRUE(mPlay.GetIn(600)) << "got into the rival's car";
    ASSERT_EQ(mPlay.Player().GetVehicle(), rival);
    ASSERT_TRUE(mPlay.Until(300, [] { return JaoA01State() == "cJAO_A01::TakeCarToBao"; })) << JaoA01State();

    // The drive to Bao's ends in the street before his garage; he drives
    // in.
    mPlay.PutVehicleAt(*rival, {kGarageApproach.x, kGarageApproach.y - 20 * kUnit, 0}, 0);
    ASSERT_TRUE(mPlay.Until(120, [] { return JaoA01State() == "cJAO_A01::ParkInTheGarage"; }))
        << "come to Bao's garage: " << JaoA01State();
    mPlay.Frames(10);
    mPlay.DriveTo(kBaoGarage, 2 * kUnit, 900);
    EXPECT_TRUE(mPlay.Until(900, [] { return IsScreenUp(kEngineSabotageApp); }))
        << "parked in the garage, the engine sabotage screen opens: " << JaoA01State() << "; the car stopped at "
        << rival->GetPosition().x / 4096.0 << ", " << rival->GetPosition().y / 4096.0;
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
    ASSERT_TRUE(mPlay.WalkUntil(boat->GetPosition(), 600,
                                [this] { return cNewGetInVehicle::FindVehicleToEnter(mPlay.Player(), 1); }))
        << "the enter control shows by the boat";
    ASSERT_TRUE(mPlay.GetIn(600)) << "he stopped at " << mPlay.PlayerPosition().x / 4096.0 << ", "
                                  << mPlay.PlayerPosition().y / 4096.0 << ", " << mPlay.PlayerPosition().z / 4096.0
                                  << (mPlay.Player().IsInWater() ? ", in the water" : "");
    ASSERT_EQ(mPlay.Player().GetVehicle(), boat);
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
