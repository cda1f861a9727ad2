// The boat crane's winch reached as a player reaches it, through ZHO_B03:
// from a game with the missions before it passed (a save of the game's own
// stands for them), he walks into the mission's marker, watches the intro
// on the quay, goes down the jetty to Dada's boat and steps aboard from its
// landing stage on the keys; the run out to the search area stands in for
// itself, and there he sends the sonar's ping with his finger and winches
// the crate it finds up onto the deck. Nothing here is made in the world:
// the boat, its crane and the cargo are the mission's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/controls/TouchLayer.h"
#include "gui/minigames/WinchingApp.h"
#include "missions/zho/ZhoB03.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kIntroFrames = 3000;

class PlayThroughBoatWinchTest : public PlayThroughMissionTest {};

// The jetty out to Dada's boat: the foot of its slipway down from the
// quay, and the end of the landing stage beside the boat.
constexpr sFixedVector kStageFoot{-798 * kUnit, -895 * kUnit, -2 * kUnit};
constexpr sFixedVector kStageEnd{-772 * kUnit, -895 * kUnit, -2 * kUnit};
// A crate of cargo on the bed of the search area, and where the run out
// leaves the boat: within the sonar's reach of it.
constexpr int32_t kCargoObject = 6;
constexpr sFixedVector kOverTheCargo{-3538534, 410000, 0};

// He walks down the jetty to the end of its landing stage, where the enter
// control shows by the boat, gets in and is away to the search area; over
// a crate there he taps the sonar's ring, the ping finds the crate, the
// crane's scene starts and he winches the crate up with his finger.
TEST_F(PlayThroughBoatWinchTest, ZhoB03sBoatIsBoardedFromTheJettyAndTheCargoTheSonarFindsWinchedUpByTouch) {
    using namespace zhob03;
    ASSERT_TRUE(StartMission(kMissionId));
    ASSERT_TRUE(AwaitState<cZHO_B03>(kDescriptor, "cZHO_B03::State_GetInBoat", kIntroFrames))
        << StateOf(SlotMissionMain<cZHO_B03>(kDescriptor));
    ASSERT_TRUE(mPlay.Until(300, [this] { return mPlay.HasControl(); })) << "his controls after the intro";
    cZHO_B03* mission = SlotMissionMain<cZHO_B03>(kDescriptor);
    ASSERT_NE(mission, nullptr);
    auto* boat = dynamic_cast<cVehicle*>(mission->boat.GetEntity());
    ASSERT_NE(boat, nullptr) << "Dada's boat at the jetty";

    ASSERT_TRUE(mPlay.WalkTo(kStageFoot, kUnit, 900)) << "down the slipway";
    ASSERT_TRUE(mPlay.WalkTo(kStageEnd, kUnit, 900)) << "along the landing stage";
    EXPECT_FALSE(mPlay.Player().IsInWater());
    ASSERT_TRUE(WalkUpAndBoard(mPlay, *boat, 300));
    EXPECT_FALSE(mPlay.Player().IsInWater());
    ASSERT_TRUE(AwaitState<cZHO_B03>(kDescriptor, "cZHO_B03::State_GotoSearchArea", 300))
        << StateOf(SlotMissionMain<cZHO_B03>(kDescriptor));

    mPlay.PutVehicleAt(*boat, kOverTheCargo, 180);
    ASSERT_TRUE(AwaitState<cZHO_B03>(kDescriptor, "cZHO_B03::State_FindCargo", 300))
        << "in the search area: " << StateOf(SlotMissionMain<cZHO_B03>(kDescriptor));
    mPlay.Frames(2 * cSonarAndCargoHandler::kTapArmFrames);
    ASSERT_TRUE(mPlay.TapTouchControl(TouchControlLayer::kFireControl)) << "the sonar's ring";
    ASSERT_TRUE(AwaitState<cZHO_B03>(kDescriptor, "cZHO_B03::State_RaiseCargo", 300))
        << "the ping found the crate: " << StateOf(SlotMissionMain<cZHO_B03>(kDescriptor));
    EXPECT_EQ(mission->sonar.foundIndex, kCargoObject);
    ASSERT_TRUE(mPlay.Until(600, [] { return IsScreenUp(Gui::cWinchingApp::kAppId); })) << "the winch's screen";
    constexpr int32_t kSpareTurns = 40;
    EXPECT_TRUE(mPlay.WindWinch(kSpareTurns)) << "the crate wound up";
    EXPECT_TRUE(mPlay.Until(900, [mission] { return mission->sonar.foundCount == 1; })) << "one piece on deck";
}

}  // namespace
