// The odd jobs a player takes up from the vehicles the world parks for them,
// and the hot-wiring of a locked car, played from a game with the first
// mission passed: the player walks up to the job's vehicle (put a few steps
// from it, where the walk from elsewhere is no part of the test), gets in,
// hot-wires it when it is locked, takes the offer as the HUD puts it to
// him and sees the job's first objective. Nothing here is made in the
// world: every vehicle is one the world's car generators park.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/CurrentScreen.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/frontend/VigilanteApp.h"
#include "gui/minigames/HotWiringApp.h"
#include "missions/ken_a/kena01.h"
#include "missions/main/MissionDirector.h"
#include "missions/odd_jobs/PackageRunManager.h"
#include "missions/odd_jobs/ParamedicTexts.h"
#include "missions/odd_jobs/TaxiJob.h"
#include "tests/game/PlayThrough.h"

namespace {

constexpr int32_t kUnit = kFixedOne;

sFixedVector Units(double x, double y) {
    return {static_cast<int32_t>(std::lround(x * kFixedOne)), static_cast<int32_t>(std::lround(y * kFixedOne)), 0};
}

// A job's vehicle as the world parks it for the starter: the model and the
// place of its car generator; the job's offer (a help box to tap, or none:
// the job starts as the player sits in); the job's first objective (0: one
// whose words the job makes up as it goes, any objective of the job then).
struct sOddJob {
    const char* name;
    uint32_t mission;
    int32_t model;
    sFixedVector place;
    bool offered;
    uint16_t firstObjective;
};

const sOddJob kOddJobs[] = {
    {"taxi", 823, 13, Units(238, 17), true, taxi::kTextFindFirstFare},
    {"vigilante", 822, 18, Units(500, 15), true, 0},
    {"paramedic", 824, 8, Units(319, 108), true, paramedic::kTextPatientsWaiting},
    {"fire fighter", 825, 6, Units(-70, -435), false, 0},
    {"food delivery", 832, 100, Units(297, -116), false, 0},
    {"package run", 834, 90, Units(37.5, 1575), false, packagerun::kTextCollect},
};

constexpr uint32_t kVigilante = 822;
// The first line of the vigilante computer's crimes, and the frames the
// screen takes to open.
constexpr float kFirstCrimeX = 240.0f;
constexpr float kFirstCrimeY = 74.0f;
constexpr int32_t kScreenOpenFrames = 30;
// Far enough from a place for it to be out of the player's sight, near
// enough for the world to stream it in.
constexpr int32_t kOutOfSight = 30 * kFixedOne;
constexpr int16_t kFacingSouth = -32768;
// The frames the world takes to park a vehicle near a player just come.
constexpr int32_t kParkFrames = 300;
// How far from the vehicle's side the player starts.
constexpr double kStepsAway = 4.5;
// The hot-wiring screen comes up as he sits in.
constexpr int32_t kHotWireOpenFrames = 120;
// The locked saloon the world parks beside the package run's van.
constexpr int32_t kLockedCarModel = 70;
const sFixedVector kLockedCar = Units(37.5, 1585);

class PlayThroughJobsTest : public ::testing::Test {
protected:
    // The vehicle the world parked at the place, found with the player come
    // near enough for the world to stream the place in, and the player put
    // a few steps from its side, walking up to it; null, failed, when none
    // was parked there or he did not come to it.
    cVehicle* WalkUpTo(int32_t model, const sFixedVector& place) {
        // Facing away from it as he comes: the world puts a parked car down
        // only where nobody sees it appear.
        mPlay.Player().SetPosition({place.x, place.y - kOutOfSight, place.z});
        mPlay.Player().SetHeading(kFacingSouth);
        cVehicle* vehicle = mPlay.AwaitVehicle(model, place, 6 * kUnit, kParkFrames);
        if (vehicle == nullptr) {
            ADD_FAILURE() << "no model-" << model << " vehicle parked within 6 units of the place";
            return nullptr;
        }
        // From its left, the driver's side; where a wall stands there (a
        // car parked along one), from its right.
        const sFixedVector at = vehicle->GetPosition();
        const sShortVector right = vehicle->GetRight();
        for (const double side : {-kStepsAway, kStepsAway}) {
            const auto away = [side](int16_t unit) { return static_cast<int32_t>(std::lround(unit * side)); };
            mPlay.Player().SetPosition({at.x + away(right.x), at.y + away(right.y), at.z});
            mPlay.Frames(15);
            if (mPlay.WalkTo(at, 3 * kUnit, 300)) return vehicle;
        }
        ADD_FAILURE() << "did not walk up to it";
        return nullptr;
    }
    // In, and hot-wired when it is locked (getting into it opens the
    // hot-wiring screen); whether he sits in it with its engine his.
    bool GetInAndStart(cVehicle& vehicle) {
        if (!mPlay.GetIn(600) || mPlay.Player().GetVehicle() != &vehicle) return false;
        if (mPlay.Until(kHotWireOpenFrames, [] { return IsScreenUp(Gui::cHotWiringApp::kAppId); })) {
            if (!mPlay.HotWireEasy()) return false;
        }
        return !vehicle.NeedsHotwire();
    }
    static bool IsScreenUp(int32_t app) { return CurrentScreen().GetCurrentAppId() == app; }

    cPlayThrough mPlay;
};

bool IsJobRunning(uint32_t mission) {
    return MissionDirector().IsMissionRunning() && MissionDirector().ActiveRecord().missionId == mission;
}

// A car the world parks with its parked mark is locked: getting in opens
// the hot-wiring screen, whose easy level played by a finger clears the
// need, and the car drives.
TEST_F(PlayThroughJobsTest, ALockedParkedCarIsHotWiredOnGettingIn) {
    std::string error;
    ASSERT_TRUE(mPlay.StartAfterMissions(std::vector<uint32_t>{kena01::kMissionId}, error)) << error;
    cVehicle* car = WalkUpTo(kLockedCarModel, kLockedCar);
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->NeedsHotwire()) << "a parked car is locked";
    ASSERT_TRUE(mPlay.GetIn(600));
    ASSERT_EQ(mPlay.Player().GetVehicle(), car);
    ASSERT_TRUE(mPlay.Until(kHotWireOpenFrames, [] { return IsScreenUp(Gui::cHotWiringApp::kAppId); }))
        << "getting in opens the hot-wiring screen";
    EXPECT_TRUE(car->NeedsHotwire()) << "until it is hot-wired";
    EXPECT_TRUE(mPlay.HotWireEasy());
    EXPECT_FALSE(car->NeedsHotwire());
    mPlay.Hold(cPlayThrough::kKeyDrive, true);
    EXPECT_TRUE(mPlay.Until(90, [car] { return car->GetSpeedSquared() > 0; })) << "the engine is his";
    mPlay.LetGo();
}

class PlayThroughOddJobTest : public PlayThroughJobsTest, public ::testing::WithParamInterface<sOddJob> {};

TEST_P(PlayThroughOddJobTest, TheJobIsTakenUpFromTheVehicleTheWorldParksForIt) {
    const sOddJob& job = GetParam();
    std::string error;
    ASSERT_TRUE(mPlay.StartAfterMissions(std::vector<uint32_t>{kena01::kMissionId}, error)) << error;
    cVehicle* vehicle = WalkUpTo(job.model, job.place);
    ASSERT_NE(vehicle, nullptr);
    ASSERT_TRUE(GetInAndStart(*vehicle)) << "in and started";
    const std::u16string before = cPlayThrough::NewestObjective();
    if (job.offered) {
        ASSERT_TRUE(mPlay.TapHelpBox(300)) << "the offer's help box";
    }
    ASSERT_TRUE(mPlay.Until(300, [&job] { return IsJobRunning(job.mission); })) << "the job did not start";
    // The vigilante's computer puts its crimes before him: a tap on the
    // first line, chosen as the screen opens, takes it.
    if (job.mission == kVigilante) {
        ASSERT_TRUE(mPlay.Until(300, [] { return IsScreenUp(Gui::cVigilanteApp::kAppId); })) << "the computer";
        mPlay.Frames(kScreenOpenFrames);
        mPlay.Tap(kFirstCrimeX, kFirstCrimeY);
        EXPECT_TRUE(mPlay.Until(kScreenOpenFrames, [] { return !IsScreenUp(Gui::cVigilanteApp::kAppId); }));
    }
    const auto objective = [&job, &before] {
        return job.firstObjective != 0 ? cPlayThrough::WasObjectiveShown(job.firstObjective)
                                       : cPlayThrough::NewestObjective() != before;
    };
    EXPECT_TRUE(mPlay.Until(900, objective)) << "its first objective";
    EXPECT_TRUE(IsJobRunning(job.mission));
}

INSTANTIATE_TEST_SUITE_P(OddJobs, PlayThroughOddJobTest, ::testing::ValuesIn(kOddJobs),
                         [](const ::testing::TestParamInfo<sOddJob>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (c == ' ') c = '_';
                             }
                             return name;
                         });

}  // namespace
