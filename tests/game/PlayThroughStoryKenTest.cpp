// The story's KEN missions after the act's middle played as a player plays
// them, from a game with the missions before each passed (a save of the
// game's own stands for them): KEN_A10 from its marker, Vevar's car taken,
// the route to Ling set on the map by touch as its tutorial asks, the drive
// to her and the police takedown she is picked up in; KEN_A11 from its
// marker, a car of the street taken to the house, the house reached on foot
// and its runner followed to his gang's hide-out. The drives stand in for
// themselves. Nothing here is made in the world: the cars, Ling, the runner
// and the police are the world's and the missions' own.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "missions/ken_a/kena10.h"
#include "missions/ken_a/kena11.h"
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

// --- KEN_A11 -----------------------------------------------------------------------

constexpr uint32_t kKenA11 = 955;
// The car parked on the street east of the contact's door, and where the
// drive to the house leaves it: on the street east of the house, outside
// the stretch where the mission asks him to go on on foot.
constexpr int32_t kStreetCarModel = 22;
constexpr sFixedVector kStreetCar{static_cast<int32_t>(386.6 * kFixedOne), -57 * kFixedOne, 0};
constexpr sFixedVector kEastOfTheHouse{90 * kFixedOne, static_cast<int32_t>(572.4 * kFixedOne), 0};
constexpr int32_t kFacingWest = 270;
// He keeps on the runner's heels: each few frames he makes for where the
// runner is then.
constexpr int32_t kFollowStepFrames = 10;
constexpr int32_t kFollowSteps = 300;
constexpr int32_t kWalkUpFrames = 900;

std::string_view KenA11State() { return StateOf(gKEN_A11.Process()); }

// KEN_A11 sends him to a house across town after its intro: he walks to a
// car parked on the street, gets in and drives off (the drive stands in for
// itself), leaves the car short of the house, as the mission asks, and
// walks up to its door. The scene there shows the runner, who flees on foot
// for his gang's hide-out; the player keeps up with him on foot all the
// way, and there the gang comes out to fight.
TEST_F(PlayThroughStoryKenTest, KenA11sRunnerIsFollowedOnFootFromTheHouseToTheGangsHideOut) {
    using namespace kena11;
    ASSERT_TRUE(StartMission(kKenA11));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return KenA11State() == "cKEN_A11::GOTOHOUSE"; })) << KenA11State();
    ASSERT_TRUE(mPlay.Until(600, [this] { return mPlay.HasControl(); })) << "his controls after the intro";
    cVehicle* car = mPlay.AwaitVehicle(kStreetCarModel, kStreetCar, 3 * kUnit, 120);
    ASSERT_NE(car, nullptr) << "the car parked on the street";
    ASSERT_TRUE(mPlay.WalkTo(car->GetPosition(), 3 * kUnit, 900));
    ASSERT_TRUE(mPlay.GetIn(600));
    ASSERT_EQ(mPlay.Player().GetVehicle(), car);

    mPlay.PutVehicleAt(*car, kEastOfTheHouse, kFacingWest);
    mPlay.Frames(30);
    ASSERT_TRUE(mPlay.GetOut(300));
    EXPECT_TRUE(mPlay.WalkUntil(kHousePoint, 1500, [] { return KenA11State() != "cKEN_A11::GOTOHOUSE"; }))
        << "up to the house's door";
    cKEN_A11* mission = gKEN_A11.Process();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mPlay.Until(kSceneFrames, [] { return KenA11State() == "cKEN_A11::CHASE"; })) << KenA11State();
    ASSERT_TRUE(mission->runner.ped.IsValid()) << "the runner";

    // While the runner runs he follows a few frames at a time; once the
    // runner has stopped at the hide-out he walks on up to him (round what
    // stands in his way) until the gang comes out.
    sFixedVector runner = mission->runner.ped.GetPosition();
    for (int32_t i = 0; i < kFollowSteps && KenA11State() == "cKEN_A11::CHASE" && mission->runner.ped.IsValid(); ++i) {
        const sFixedVector now = mission->runner.ped.GetPosition();
        const bool stopped = i > 0 && DistanceSquared(now, runner) < int64_t{kUnit} * kUnit;
        runner = now;
        mPlay.WalkUntil(runner, stopped ? kWalkUpFrames : kFollowStepFrames,
                        [] { return KenA11State() != "cKEN_A11::CHASE"; });
    }
    EXPECT_EQ(KenA11State(), "cKEN_A11::GANGFIGHT") << "the gang comes out at the hide-out";
    EXPECT_TRUE(mission->runner.ped.IsValid() && mission->runner.ped.IsAlive());
}

}  // namespace
