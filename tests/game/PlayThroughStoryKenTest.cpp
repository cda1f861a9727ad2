// The story's KEN missions after the act's middle played as a player plays
// them, from a game with the missions before each passed (a save of the
// game's own stands for them): KEN_A10 from its marker, Vevar's car taken,
// the route to Ling set on the map by touch as its tutorial asks, the drive
// to her and the police takedown she is picked up in; KEN_A11 from its
// marker to its pass, a car of the street taken to the house, the house
// reached on foot, its runner followed to his gang's hide-out and the gang
// and its boss shot by the player's own aim and fire; KEN_A12 from its
// marker to its pass, its three cars stolen, hot-wired by touch where they
// are locked, and parked in its garage. The drives stand in for
// themselves. Nothing here is made in the world: the cars, Ling, the gang
// and the police are the world's and the missions' own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/HotWiringApp.h"
#include "missions/ken_a/kena10.h"
#include "missions/ken_a/kena11.h"
#include "missions/ken_a/kena12.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"
#include "tests/gui/minigames/MiniGameHands.h"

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
// A pistol's reach, and how long he keeps his finger on the game at one
// man, turning after him as he moves, in short spells.
constexpr int32_t kShootingReach = 12 * kFixedOne;
constexpr int32_t kApproachFrames = 90;
constexpr int32_t kAimSpells = 12;
constexpr int32_t kAimSpellFrames = 8;
constexpr int32_t kFightRounds = 60;

std::string_view KenA11State() { return StateOf(gKEN_A11.Process()); }

// The mission's men he is to kill that stand, the nearest first, shot
// one at a time: he walks in on one until it is within a pistol's reach,
// turns to it and keeps his finger on the game, turning after it, until it
// falls. Whether the mission passed.
bool ShootItsMen(cPlayThrough& play, const kena11::cKEN_A11& mission) {
    float fingerX = 0.0f;
    float fingerY = 0.0f;
    LayoutPointOnScreen(700.0f, 300.0f, fingerX, fingerY);
    const auto live = [&mission] { return gKEN_A11.Process() == &mission; };
    const auto up = [&live](const Ped& ped) { return live() && ped.IsValid() && ped.IsAlive(); };
    for (int32_t round = 0; round < kFightRounds && live(); ++round) {
        const Ped* target = nullptr;
        int64_t nearest = 0;
        for (const Ped* man : {&mission.runner.ped, &mission.gang.member1, &mission.gang.member2, &mission.boss.ped,
                               &mission.passenger.ped}) {
            if (!up(*man)) continue;
            const int64_t apart = DistanceSquared(man->GetPosition(), play.PlayerPosition());
            if (target == nullptr || apart < nearest) {
                target = man;
                nearest = apart;
            }
        }
        // Between the gang and the boss's car nobody stands for a while.
        if (target == nullptr) {
            play.Frames(kApproachFrames);
            continue;
        }
        const sFixedVector at = target->GetPosition();
        const int64_t reach = int64_t{kShootingReach} * kShootingReach;
        if (nearest > reach) {
            play.WalkUntil(at, kApproachFrames, [&] { return !live() || DistanceSquared(at, play.PlayerPosition()) < reach; });
            if (!live()) break;
        }
        play.TurnTowards(cPlayThrough::HeadingFrom(play.PlayerPosition(), at), 30);
        play.TouchDown(fingerX, fingerY);
        for (int32_t spell = 0; spell < kAimSpells && up(*target); ++spell) {
            play.Until(kAimSpellFrames, [&] { return !up(*target); });
            if (up(*target)) play.TurnTowards(cPlayThrough::HeadingFrom(play.PlayerPosition(), target->GetPosition()), 4);
        }
        play.TouchUp(fingerX, fingerY);
        play.Frames(3);
    }
    const auto ends = ScriptProbe().MissionEnds();
    return !ends.empty() && ends.front().passed;
}

// KEN_A11 sends him to a house across town after its intro: he walks to a
// car parked on the street, gets in and drives off (the drive stands in for
// itself), leaves the car short of the house, as the mission asks, and
// walks up to its door. The scene there shows the runner, who flees on foot
// for his gang's hide-out; the player keeps up with him on foot all the
// way. There the gang comes out to fight, and then its boss and his man by
// car; he shoots them all with his own aim and fire, the last as he makes
// off, and the mission passes.
TEST_F(PlayThroughStoryKenTest, KenA11sRunnerIsFollowedToTheHideOutAndTheGangAndItsBossAreShot) {
    using namespace kena11;
    ASSERT_TRUE(StartMission(kKenA11, true));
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
    ASSERT_EQ(KenA11State(), "cKEN_A11::GANGFIGHT") << "the gang comes out at the hide-out";
    EXPECT_TRUE(mission->runner.ped.IsValid() && mission->runner.ped.IsAlive());

    EXPECT_TRUE(ShootItsMen(mPlay, *mission)) << "passed; the mission at " << KenA11State();
}

// --- KEN_A12 -----------------------------------------------------------------------

constexpr uint32_t kKenA12 = 956;
// Where a drive leaves a car: a few steps off the side of the car he is to
// steal, and on the garage's street short of its door, facing it.
constexpr int32_t kStepsOffTheCarX = 12;
constexpr int32_t kStepsOffTheCarY = 6;
constexpr int32_t kShortOfTheGarage = 15;
constexpr int32_t kFacingNorth = 0;

std::string_view KenA12State() { return StateOf(gKEN_A12.Process()); }

// The cars he could drive off in, nearest first: standing free, of the
// street (none of the mission's) and not the police's.
std::vector<cVehicle*> FreeCarsNearestFirst(const cPlayThrough& play, const kena12::cKEN_A12& mission) {
    std::vector<cVehicle*> cars;
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(kAllEntityLists); entity != nullptr; entity = walk.Next()) {
        auto* car = dynamic_cast<cVehicle*>(entity);
        if (car == nullptr || car->GetDriver() != nullptr || car->IsPoliceModel() || car->NeedsHotwire()) continue;
        bool missions = false;
        for (const Vehicle& target : mission.cars) missions = missions || target.GetEntity() == car;
        for (const int32_t model : kena12::kCarModels) missions = missions || car->GetModelIndex(false) == model;
        if (!missions) cars.push_back(car);
    }
    const sFixedVector at = play.PlayerPosition();
    std::sort(cars.begin(), cars.end(), [&at](const cVehicle* a, const cVehicle* b) {
        return DistanceSquared(a->GetPosition(), at) < DistanceSquared(b->GetPosition(), at);
    });
    return cars;
}

// Whether the car is still in the world (the population makes room now
// and then by taking cars away).
bool IsInTheWorld(const cVehicle* car) {
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(kAllEntityLists); entity != nullptr; entity = walk.Next()) {
        if (entity == car) return true;
    }
    return false;
}

// He walks up to the nearest car he can drive off in and gets in; where
// one lies out of his way (behind a fence, across a yard) or is taken away
// as he comes, he looks again for the nearest.
cVehicle* GetInANearbyCar(cPlayThrough& play, const kena12::cKEN_A12& mission) {
    constexpr int32_t kTries = 6;
    constexpr int32_t kLookFrames = 10;
    std::vector<const cVehicle*> tried;
    for (int32_t attempt = 0; attempt < kTries; ++attempt) {
        cVehicle* car = nullptr;
        for (cVehicle* candidate : FreeCarsNearestFirst(play, mission)) {
            if (std::find(tried.begin(), tried.end(), candidate) == tried.end()) {
                car = candidate;
                break;
            }
        }
        if (car == nullptr) {
            play.Frames(kLookFrames);
            continue;
        }
        tried.push_back(car);
        const sFixedVector at = car->GetPosition();
        play.WalkUntil(at, 900, [&] { return !IsInTheWorld(car) || play.IsNear(car->GetPosition(), 3 * kFixedOne); });
        if (!IsInTheWorld(car)) continue;
        if (play.GetIn(600) && play.Player().GetVehicle() == car) return car;
        if (play.Player().GetVehicle() != nullptr) play.GetOut(300);
    }
    return nullptr;
}

// KEN_A12 sends him for three cars against the clock, to be parked in its
// garage. He comes to each a few steps off its side (to the first the drive
// from the intro's door stands in for itself; to the others he drives a car
// of the street by the garage, the drive standing in for itself), walks up
// to it and gets in, hot-wires it with his finger where its lock asks,
// drives it (standing in for itself again) to the garage's street and in
// through its opening door; the mission walks him out. The third parked,
// the mission passes.
TEST_F(PlayThroughStoryKenTest, KenA12sThreeCarsAreStolenAndParkedInItsGarage) {
    using namespace kena12;
    ASSERT_TRUE(StartMission(kKenA12));
    ASSERT_TRUE(mPlay.Until(kIntroFrames, [] { return KenA12State() == "cKEN_A12::StealCar"; })) << KenA12State();
    cKEN_A12* mission = gKEN_A12.Process();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(mPlay.Until(600, [this] { return mPlay.HasControl(); })) << "his controls after the intro";
    for (size_t n = 0; n < kCarPoints.size(); ++n) {
        SCOPED_TRACE(n);
        const sFixedVector offTheCar{kCarPoints[n].x + kStepsOffTheCarX * kUnit,
                                     kCarPoints[n].y + kStepsOffTheCarY * kUnit, 0};
        if (n == 0) {
            // From the intro's door the drive to the first car stands in
            // for itself as it ends, a few steps off its side.
            mPlay.Player().SetPosition(offTheCar);
            mPlay.Frames(30);
        } else {
            cVehicle* ride = GetInANearbyCar(mPlay, *mission);
            ASSERT_NE(ride, nullptr) << "a car of the street to drive off in";
            mPlay.PutVehicleAt(*ride, offTheCar, kFacingNorth);
            mPlay.Frames(30);
            ASSERT_TRUE(mPlay.GetOut(300));
        }

        auto* car = dynamic_cast<cVehicle*>(mission->cars[n].GetEntity());
        ASSERT_NE(car, nullptr) << "the car to steal";
        ASSERT_TRUE(mPlay.WalkTo(car->GetPosition(), 3 * kUnit, 900))
            << "he stopped at " << mPlay.PlayerPosition().x / 4096.0 << ", " << mPlay.PlayerPosition().y / 4096.0
            << ", the car at " << car->GetPosition().x / 4096.0 << ", " << car->GetPosition().y / 4096.0
            << (mPlay.Player().GetVehicle() != nullptr ? ", seated" : "");
        ASSERT_TRUE(mPlay.GetIn(600));
        ASSERT_EQ(mPlay.Player().GetVehicle(), car);
        if (mPlay.Until(120, [] { return IsScreenUp(Gui::cHotWiringApp::kAppId); })) {
            EXPECT_TRUE(mPlay.HotWire()) << "hot-wired by his finger";
        }
        ASSERT_TRUE(mPlay.Until(300, [] { return KenA12State() == "cKEN_A12::GetCloseToGarage"; })) << KenA12State();

        mPlay.PutVehicleAt(*car, {kGarageApproach.x, kGarageApproach.y - kShortOfTheGarage * kUnit, 0}, kFacingNorth);
        ASSERT_TRUE(mPlay.Until(60, [] { return KenA12State() == "cKEN_A12::ParkInGarage"; })) << KenA12State();
        mPlay.DriveTo(kGaragePoint, kUnit, 900);
        const bool last = n + 1 == kCarPoints.size();
        ASSERT_TRUE(mPlay.Until(900, [last] {
            return KenA12State() == (last ? "cKEN_A12::WaitBeforeOutro" : "cKEN_A12::StealCar");
        })) << "walked out of the garage: " << KenA12State();
        EXPECT_EQ(mission->stolenCount, static_cast<int32_t>(n + 1));
    }
    ASSERT_TRUE(mPlay.Until(kSceneFrames, [] { return !ScriptProbe().MissionEnds().empty(); })) << KenA12State();
    EXPECT_TRUE(ScriptProbe().MissionEnds().front().passed);
}

}  // namespace
