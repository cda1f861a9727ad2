// ZHO_B03's patrol boats on the sample city's sea, driven by a stand-in of
// the main process that hands them the player's boat as the mission will:
// the aim test's cone and reach at their edges, the boat made on its route,
// the round wrapping after the last point, the chase that fires one torpedo
// per reload, the give-up far from the player and the stop when the target
// is gone.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Entity.h"
#include "engine/core/FrameCounters.h"
#include "missions/zho/ZhoB03Boats.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace zhob03;

constexpr uint32_t kSeed = 31;
constexpr int32_t kUnit = 4096;
constexpr int32_t kPatrolModel = 38;
constexpr int32_t kPlayerBoatModel = 35;

class cHost : public cScriptProcess<cHost, 12> {
public:
    std::array<cPatrolBoat, 2> boats;
};

uint32_t Visits(const cScriptProcessBase& process, std::string_view member) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    if (record == nullptr) return 0;
    uint32_t count = 0;
    for (const sScriptStateVisit& visit : record->visits) {
        if (visit.state != nullptr && std::string_view(visit.state).ends_with(member)) count += visit.count;
    }
    return count;
}

class ZhoB03PartsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
        sPatrolModel = std::make_unique<ModelRequest>();
        sBoatModel = std::make_unique<ModelRequest>();
        ASSERT_TRUE(sPatrolModel->Request(kPatrolModel));
        ASSERT_TRUE(sBoatModel->Request(kPlayerBoatModel));
        for (int32_t i = 0; i < 120 && !(sPatrolModel->IsLoaded() && sBoatModel->IsLoaded()); ++i)
            sRunner->RunFrames(1);
        ASSERT_TRUE(sPatrolModel->IsLoaded());
        ASSERT_TRUE(sBoatModel->IsLoaded());
    }
    static void TearDownTestSuite() {
        sPatrolModel.reset();
        sBoatModel.reset();
        sRunner.reset();
    }
    void SetUp() override {
        host = std::make_unique<cHost>();
        // The player's boat by the first point of route 0, out at sea.
        const sFixedVector sea = cPatrolBoat::Route(0)[0];
        target.Assign(creation::CreateVehicle(*sBoatModel, 0, 1, 0));
        ASSERT_TRUE(target.IsValid());
        target.SetPosition({sea.x + 20 * kUnit, sea.y, 0}, 0, 0);
        // Torpedoes must not end the chase under test.
        target.SetProofs(true, true, true, true, true, true, true, true, true);
        Player().SetPosition({sea.x + 20 * kUnit, sea.y + 4 * kUnit, 0}, 1);
        sRunner->RunFrames(2);
    }
    void TearDown() override {
        if (host) {
            for (cPatrolBoat& boat : host->boats) {
                boat.ClearCallbacks();
                if (boat.gunner.IsValid()) boat.gunner.Delete(0);
                if (boat.driver.IsValid()) boat.driver.Delete(0);
                if (boat.boat.IsValid()) boat.boat.Delete(0);
            }
        }
        host.reset();
        if (target.IsValid()) target.Delete(0);
        sRunner->RunFrames(3);
    }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }

    // The target put distance (4.12) from the boat, degrees off its bow,
    // turned from the boat's forward row in world axes.
    static void PlaceAhead(const SimpleMover& boat, const SimpleMover& placed, double degrees, int32_t distance) {
        const double radians = degrees * 3.14159265358979323846 / 180.0;
        const sShortVector f = boat.GetForwardVector();
        const double length = std::hypot(static_cast<double>(f.x), static_cast<double>(f.y));
        const double fx = f.x / length;
        const double fy = f.y / length;
        const sFixedVector from = boat.GetPosition();
        const double dx = (fx * std::cos(radians) - fy * std::sin(radians)) * distance;
        const double dy = (fx * std::sin(radians) + fy * std::cos(radians)) * distance;
        placed.SetPosition({from.x + static_cast<int32_t>(std::lround(dx)), from.y + static_cast<int32_t>(std::lround(dy)),
                            from.z},
                           0, 0);
    }

    cPatrolBoat& MakeBoat(int32_t index, int32_t route) {
        cPatrolBoat& boat = host->boats[static_cast<size_t>(index)];
        boat.Create(*sPatrolModel, route, target);
        return boat;
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
    static std::unique_ptr<ModelRequest> sPatrolModel;
    static std::unique_ptr<ModelRequest> sBoatModel;
    std::unique_ptr<cHost> host;
    Vehicle target;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoB03PartsTest::sRunner;
std::unique_ptr<ModelRequest> ZhoB03PartsTest::sPatrolModel;
std::unique_ptr<ModelRequest> ZhoB03PartsTest::sBoatModel;

TEST_F(ZhoB03PartsTest, TheAimTestFiresWithinTwentyTwoDegreesAndSixtyUnits) {
    cPatrolBoat& patrol = MakeBoat(0, 0);
    ASSERT_TRUE(patrol.boat.IsValid());
    patrol.ClearCallbacks();
    const struct {
        int32_t heading;
        double degrees;
        int32_t distance;
        bool fires;
    } cases[] = {
        {0, 0.0, 60 * kUnit, true},     {0, 0.0, 60 * kUnit + 1, false}, {180, 0.0, 60 * kUnit, true},
        {180, 0.0, 60 * kUnit + 1, false}, {0, 22.0, 30 * kUnit, true},  {0, -22.0, 30 * kUnit, true},
        {0, 23.0, 30 * kUnit, false},   {0, -23.0, 30 * kUnit, false},   {180, 23.0, 30 * kUnit, false},
        {180, -23.0, 30 * kUnit, false}, {0, 180.0, 10 * kUnit, false},
    };
    for (const auto& c : cases) {
        patrol.boat.SetHeading(c.heading);
        PlaceAhead(patrol.boat, target, c.degrees, c.distance);
        EXPECT_EQ(cPatrolBoat::CanFireTorpedo(patrol.boat, target, cPatrolBoat::kFireAngle, cPatrolBoat::kFireRange),
                  c.fires)
            << "heading " << c.heading << ", " << c.degrees << " degrees off, at " << c.distance;
    }
    EXPECT_FALSE(cPatrolBoat::CanFireTorpedo(patrol.boat, SimpleMover(), 45, 60)) << "no target";
}

TEST_F(ZhoB03PartsTest, ABoatIsMadeAtItsRoutesStartWithItsCrewAndPatrols) {
    cPatrolBoat& patrol = MakeBoat(0, 0);
    ASSERT_TRUE(patrol.boat.IsValid());
    const sFixedVector first = cPatrolBoat::Route(0)[0];
    EXPECT_EQ(patrol.boat.GetPosition().x, first.x);
    EXPECT_EQ(patrol.boat.GetPosition().y, first.y);
    EXPECT_TRUE(patrol.created);
    EXPECT_FALSE(patrol.attacking);
    EXPECT_EQ(patrol.waypointCount, 4);
    ASSERT_TRUE(patrol.driver.IsValid());
    EXPECT_TRUE(patrol.driver.GetVehicle().Equals(patrol.boat));
    EXPECT_TRUE(patrol.gunner.IsValid());
    EXPECT_EQ(Visits(patrol, "cPatrolBoat::State_Patrol"), 1u);
    EXPECT_EQ(cPatrolBoat::Route(1).size(), 3u);
    EXPECT_EQ(cPatrolBoat::Route(2).size(), 4u);
    EXPECT_TRUE(cPatrolBoat::Route(3).empty());

    // A target already gone: nothing is made.
    cPatrolBoat& none = host->boats[1];
    none.Create(*sPatrolModel, 1, SimpleMover());
    EXPECT_FALSE(none.boat.IsValid());
    EXPECT_FALSE(none.created);
}

TEST_F(ZhoB03PartsTest, TheRoundGoesOnAtEachPointAndWrapsAfterTheLast) {
    cPatrolBoat& patrol = MakeBoat(1, 1);
    ASSERT_TRUE(patrol.boat.IsValid());
    // Made on its first point, the boat is within that point's circle at
    // once; each circle reached moves the round on, the third back to 0.
    sRunner->RunFrames(2);
    EXPECT_EQ(patrol.waypointIndex, 1);
    for (const int32_t next : {2, 0}) {
        const sFixedVector point = cPatrolBoat::Route(1)[static_cast<size_t>(patrol.waypointIndex)];
        patrol.boat.SetPosition({point.x + kUnit, point.y, patrol.boat.GetPosition().z}, 0, 0);
        sRunner->RunFrames(2);
        EXPECT_EQ(patrol.waypointIndex, next);
    }
    const sFixedVector first = cPatrolBoat::Route(1)[0];
    EXPECT_EQ(patrol.waypointArea.GetCentre().x, first.x);
    EXPECT_EQ(patrol.waypointArea.GetCentre().y, first.y);
}

TEST_F(ZhoB03PartsTest, AnAttackingBoatFiresOneTorpedoPerReload) {
    cPatrolBoat& patrol = MakeBoat(0, 0);
    ASSERT_TRUE(patrol.boat.IsValid());
    patrol.SetState(MVK_SCRIPT_FN(cPatrolBoat::State_EnterAttackRange));
    EXPECT_TRUE(patrol.attacking);
    EXPECT_TRUE(patrol.attackMarker.IsValid());
    EXPECT_TRUE(patrol.secondMarker.IsValid());
    PlaceAhead(patrol.boat, target, 0.0, 30 * kUnit);
    sRunner->RunFrames(1);
    ASSERT_TRUE(patrol.torpedoTimer.reloading) << "fired at once";
    // Behind the boat while the tube reloads: free again after 150 frames.
    int32_t reloaded = 0;
    for (int32_t frame = 1; frame <= 160 && patrol.torpedoTimer.reloading; ++frame) {
        PlaceAhead(patrol.boat, target, 180.0, 30 * kUnit);
        sRunner->RunFrames(1);
        if (!patrol.torpedoTimer.reloading) reloaded = frame;
    }
    EXPECT_EQ(reloaded, cTorpedoTimer::kReloadFrames) << "the reload counts from the frame of the shot";
    PlaceAhead(patrol.boat, target, 0.0, 30 * kUnit);
    sRunner->RunFrames(1);
    EXPECT_TRUE(patrol.torpedoTimer.reloading) << "ahead again, it fires again";
    EXPECT_EQ(Visits(patrol, "cPatrolBoat::State_AttackInRange"), 1u) << "within 45 units";
}

TEST_F(ZhoB03PartsTest, AnAttackerBeyondOneFiftyPatrolsAgain) {
    cPatrolBoat& patrol = MakeBoat(0, 0);
    ASSERT_TRUE(patrol.boat.IsValid());
    patrol.SetState(MVK_SCRIPT_FN(cPatrolBoat::State_EnterAttackRange));
    PlaceAhead(patrol.boat, target, 90.0, 140 * kUnit);
    sRunner->RunFrames(3);
    EXPECT_TRUE(patrol.attacking) << "140 units is not yet far";
    PlaceAhead(patrol.boat, target, 90.0, 160 * kUnit);
    sRunner->RunFrames(3);
    EXPECT_FALSE(patrol.attacking);
    EXPECT_FALSE(patrol.attackMarker.IsValid());
    EXPECT_FALSE(patrol.secondMarker.IsValid());
    EXPECT_GE(Visits(patrol, "cPatrolBoat::State_Patrol"), 2u);
}

TEST_F(ZhoB03PartsTest, ABoatStopsForGoodWhenItsTargetIsDestroyed) {
    cPatrolBoat& patrol = MakeBoat(0, 0);
    ASSERT_TRUE(patrol.boat.IsValid());
    patrol.SetState(MVK_SCRIPT_FN(cPatrolBoat::State_EnterAttackRange));
    target.SetProofs(false, false, false, false, false, false, false, false, false);
    target.GetEntity()->Kill();
    sRunner->RunFrames(3);
    EXPECT_EQ(Visits(patrol, "cPatrolBoat::State_Dead"), 1u);
    const bool reloading = patrol.torpedoTimer.reloading;
    PlaceAhead(patrol.boat, target, 0.0, 30 * kUnit);
    sRunner->RunFrames(3);
    EXPECT_EQ(patrol.torpedoTimer.reloading, reloading) << "no more torpedo checks";
}

}  // namespace
