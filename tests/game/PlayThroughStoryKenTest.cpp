// The story's KEN missions after the act's middle played as a player plays
// them, from a game with the missions before each passed (a save of the
// game's own stands for them): KEN_A10 from its marker, Vevar's car taken,
// the route to Ling set on the map by touch as its tutorial asks, the drive
// to her and the police takedown she is picked up in. The drives stand in
// for themselves. Nothing here is made in the world: the cars, Ling and the
// police are the mission's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/ken_a/kena10.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kIntroFrames = 3000;
constexpr int32_t kSceneFrames = 3000;

class PlayThroughStoryKenTest : public PlayThroughMissionTest {};

// --- KEN_A10 -----------------------------------------------------------------------

constexpr uint32_t kKenA10 = 954;
// The map tutorial's word once the GPS has been shown.
constexpr int32_t kMapTutorialDone = 3;
// How far short of Ling's stop the drive leaves him, on the road that
// leads in to it from the east.
constexpr int32_t kStopsShortOfLing = 30;

std::string_view KenA10State() { return StateOf(gKEN_A10.Process()); }

// KEN_A10 gives him Vevar's car after its intro: he walks up to it and
// gets in, and the mission starts the map's tutorial. He opens the map from
// the radar and does what its help asks with his finger, which sets his
// route to Ling; back in the game he is sent to her. Come near her stop
// (the drive stands in for itself) he drives into it: the takedown scene
// plays with him idle at the wheel, Ling comes up to the car and sits in
// beside him by the chase shot, and the scene hands him back Vevar's car
// with Ling gone and the police after him.
TEST_F(PlayThroughStoryKenTest, KenA10sRouteToLingIsSetOnTheMapAndSheGetsInBeforeThePoliceCome) {
    using namespace kena10;
    ASSERT_TRUE(StartMission(kKenA10));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return KenA10State() == "cKEN_A10::EnterCar"; })) << KenA10State();
    cKEN_A10* mission = gKEN_A10.Process();
    ASSERT_NE(mission, nullptr);
    auto* car = dynamic_cast<cVehicle*>(mission->car.GetEntity());
    ASSERT_NE(car, nullptr) << "Vevar's car";
    ASSERT_TRUE(mPlay.Until(600, [this] { return mPlay.HasControl(); })) << "his controls after the intro";
    ASSERT_TRUE(mPlay.WalkTo(car->GetPosition(), 3 * kUnit, 900));
    ASSERT_TRUE(mPlay.GetIn(600));
    ASSERT_EQ(mPlay.Player().GetVehicle(), car);
    ASSERT_TRUE(mPlay.Until(120, [] { return KenA10State() == "cKEN_A10::CheckGPSTutorialDone"; })) << KenA10State();

    // The mission looks for the route's end at Ling and takes the route
    // off again once it finds it there.
    EXPECT_TRUE(mPlay.PlayMapTutorial()) << "the map's tutorial by his finger";
    EXPECT_EQ(GetMapTutorialStep(), kMapTutorialDone);
    ASSERT_TRUE(mPlay.Until(120, [] { return KenA10State() == "cKEN_A10::DriveToLing"; })) << KenA10State();
    EXPECT_FALSE(mission->gpsTutorialActive);

    mPlay.PutVehicleAt(*car, {kLingStop.x + kStopsShortOfLing * kUnit, kLingStop.y, kLingStop.z}, 270);
    mPlay.Frames(30);
    EXPECT_TRUE(mPlay.DriveAt([] { return kLingStop; }, [] { return KenA10State() != "cKEN_A10::DriveToLing"; }, 900))
        << "into her stop";
    ASSERT_TRUE(mPlay.Until(300, [&mission] { return StateOf(&mission->midtro) == "cMidtro::PreSceneSetup"; }))
        << StateOf(&mission->midtro);
    // He sits idle at the wheel while she comes up to the car, and is still
    // there when the chase shot takes her in beside him.
    EXPECT_TRUE(mPlay.Until(kSceneFrames, [this, &mission, car] {
        if (mPlay.Player().GetVehicle() != car) return true;
        return mission->midtro.ling.IsValid() && mission->midtro.ling.GetVehicle().GetEntity() == car;
    })) << StateOf(&mission->midtro);
    EXPECT_TRUE(mission->midtro.ling.IsValid() && mission->midtro.ling.GetVehicle().GetEntity() == car)
        << "Ling in beside him: " << StateOf(&mission->midtro);
    ASSERT_TRUE(mPlay.Until(kSceneFrames, [] { return KenA10State() == "cKEN_A10::WaitForWantedLevelChange"; }))
        << KenA10State() << ", the scene at " << StateOf(&mission->midtro);
    EXPECT_EQ(mPlay.Player().GetVehicle(), car) << "back in Vevar's car";
    EXPECT_EQ(mPlay.Player().GetWantedLevel(), 2) << "the police after him";
    EXPECT_TRUE(mPlay.HasControl());
}

}  // namespace
