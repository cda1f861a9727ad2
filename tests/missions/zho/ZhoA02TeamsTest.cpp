// ZHO_A02's gunmen by hand on the sample city, at the stash cars' places:
// a rush team on foot that waits for its truck's bomb, a spawn point held
// by a ped, the give-up of a gunman left 70 units behind, the team's loss
// told once both are down, the team by car whose gunmen bail out and never
// give up, and the assault team's posts, route clearing and losses.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "missions/zho/ZhoA02Teams.h"
#include "missions/zho/ZhoA02Trucks.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace zhoa02;

constexpr uint32_t kSeed = 29;
// Positions are fixed point with 4096 to one city unit, so kRushCarPoint's x of 2221547 lies about
// 542.4 units east.
constexpr int32_t kUnit = 4096;
constexpr int32_t kKillTask = 0;
constexpr int32_t kModelFrames = 240;
constexpr int32_t kCarModel = 14;

// The stage-1 rush team of stash car 0 and the car's place.
const std::array<sFixedVector, cRushTeam::kSpawnPoints> kFootSpawns{{
    {2204467, -2219089, 0},
    {2267013, -2082938, 0},
}};
constexpr sFixedVector kRushCarPoint{2221547, -2218229, 0};
constexpr sFixedVector kStashCarPoint{2310512, -2169815, 0};

// Adds up the recorded visits of each state whose name ends with `member`, so a namespace in front
// of the class name does not matter. A process without a record also gives 0, so a zero alone does
// not prove that the process was ever watched.
uint32_t Visits(const cScriptProcessBase& process, std::string_view member) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    if (record == nullptr) return 0;
    uint32_t count = 0;
    for (const sScriptStateVisit& visit : record->visits) {
        if (visit.state != nullptr && std::string_view(visit.state).ends_with(member)) count += visit.count;
    }
    return count;
}

// Moves a point along x by whole units: 10 units add 40960 to x and leave y and z as they were.
sFixedVector East(const sFixedVector& point, int32_t units) { return {point.x + units * kUnit, point.y, point.z}; }

// Stands in for the stage handler: counts the team's loss reports.
class cTeamOwner : public cScriptProcess<cTeamOwner, 10> {
public:
    // Does nothing, so the owner can sit in a live state while the callback alone changes `lost`.
    void State_Listen() {}
    void Event_Lost() { ++lost; }
    // The callback is bound to this object, so the owner has to outlive the team that holds it.
    // The tests declare the owner before the team, which destroys the team first.
    sCallbackHandle Handle() { return MakeCallback(MVK_SCRIPT_FN(cTeamOwner::Event_Lost)); }
    int32_t lost = 0;
};

// The tests of the suite share one running game. A ped or car left standing by one test is still
// in the city for the next, which is why the tests end with Cleanup and Delete calls.
class ZhoA02TeamsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }

    // Also runs four frames, so the scripts have already reacted to the new distance when this
    // returns. Whatever must be in place before that reaction has to be set before the call.
    static void StandAt(const sFixedVector& point) {
        Player().SetPosition(point, 1);
        sRunner->RunFrames(4);
    }

    // Validity is tested first, so a gunman already let go counts as not hunting and the task
    // query is not made on an empty handle.
    static bool Hunts(const cSimplePed& gunman) {
        return gunman.ped.IsValid() && gunman.ped.HasTask(kKillTask, true);
    }

    static void LoadCarModel(ModelRequest& model) {
        ASSERT_TRUE(model.Request(kCarModel));
        // Steps one frame at a time and stops as soon as the model is in, with 240 frames as the
        // limit.
        for (int32_t i = 0; i < kModelFrames && !model.IsLoaded(); ++i) sRunner->RunFrames(1);
        ASSERT_TRUE(model.IsLoaded());
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoA02TeamsTest::sRunner;

TEST_F(ZhoA02TeamsTest, AFootTeamWaitsForItsBombThenHuntsAndAGunmanLeftSeventyUnitsBehindIsLetGo) {
    // From here the player is roughly 38 units from the first spawn point and 30 from the second,
    // both inside the give-up distance, so no gunman is dropped before the test moves him.
    StandAt(East(kStashCarPoint, 10));
    cBombTruck truck;
    cRushTeam team;
    team.SetupOnFoot(truck, kFootSpawns, kTeamWeapon);
    sRunner->RunFrames(20);
    EXPECT_EQ(team.gunmenAlive, 0) << "made before the bomb was defused";
    EXPECT_EQ(team.gunmen[0].free, 1);

    truck.defused = 1;
    sRunner->RunFrames(6);
    ASSERT_EQ(team.gunmenAlive, 2);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const cSimplePed& gunman = team.gunmen[i];
        ASSERT_TRUE(gunman.IsLive());
        EXPECT_EQ(gunman.free, 0);
        EXPECT_EQ(gunman.giveUpDistance, cRushTeam::kGiveUpDistance);
        EXPECT_TRUE(Hunts(gunman));
        EXPECT_TRUE(gunman.marker.IsValid());
    }
    EXPECT_FALSE(team.gunmen[2].ped.IsValid()) << "a team on foot is two";

    // Gunman 1 stays near the player; gunman 0 is left 75 units behind.
    Ped held;
    // A second handle to the same ped. The team's own handle is emptied by the give-up, and only
    // this one can show that the ped still exists and delete it at the end.
    held.Assign(team.gunmen[0].ped);
    // Has to come before the player is moved, since StandAt runs frames at once. Gunman 1 ends up
    // 80 - 75 = 5 units from the player, while gunman 0, near the spawn point, is past the limit
    // of 70.
    team.gunmen[1].ped.SetPosition(East(kFootSpawns[0], 80), 1);
    StandAt(East(kFootSpawns[0], 75));
    sRunner->RunFrames(4);
    EXPECT_FALSE(team.gunmen[0].ped.IsValid());
    EXPECT_EQ(team.gunmen[0].free, 1);
    EXPECT_TRUE(held.IsValid()) << "let go to the world, not deleted";
    EXPECT_TRUE(team.gunmen[1].IsLive());
    EXPECT_EQ(team.gunmenAlive, 2) << "a gunman given up is not a gunman down";

    team.Cleanup();
    EXPECT_FALSE(team.gunmen[1].ped.IsValid());
    EXPECT_EQ(team.gunmenAlive, 0);
    held.Delete(0);
}

TEST_F(ZhoA02TeamsTest, ASpawnPointHeldByAPedIsTriedAgainEveryFrame) {
    StandAt(East(kStashCarPoint, 10));
    Ped blocker;
    blocker.Assign(creation::CreatePedDefault(kGunmanModel, 0));
    ASSERT_TRUE(blocker.IsValid());
    blocker.SetPosition(East(kFootSpawns[0], 1), 1);

    cBombTruck truck;
    // Defused before the set-up, so the blocker is the only thing that can hold the team back
    // during the 30 frames.
    truck.defused = 1;
    cRushTeam team;
    team.SetupOnFoot(truck, kFootSpawns, kTeamWeapon);
    sRunner->RunFrames(30);
    // Only the first spawn point is blocked, yet neither gunman is made: one held point keeps the
    // whole team waiting.
    EXPECT_EQ(team.gunmenAlive, 0);
    EXPECT_EQ(team.gunmen[0].free, 1);

    // The team is not set up again, so the gunmen appearing within six frames come from its own
    // retry.
    blocker.Delete(0);
    sRunner->RunFrames(6);
    EXPECT_EQ(team.gunmenAlive, 2);
    ASSERT_TRUE(team.gunmen[0].IsLive());
    team.Cleanup();
}

TEST_F(ZhoA02TeamsTest, TheTeamIsLostOnceBothGunmenAreDown) {
    StandAt(East(kStashCarPoint, 10));
    cTeamOwner owner;
    owner.SetState(MVK_SCRIPT_FN(cTeamOwner::State_Listen));
    cBombTruck truck;
    truck.defused = 1;
    cRushTeam team;
    team.SetupOnFoot(truck, kFootSpawns, kTeamWeapon);
    team.owner = owner.Handle();
    sRunner->RunFrames(6);
    ASSERT_EQ(team.gunmenAlive, 2);

    team.gunmen[0].ped.Kill(false);
    sRunner->RunFrames(3);
    // A death frees the slot and lowers the count, here from 2 to 1; a give-up frees the slot but
    // leaves the count alone.
    EXPECT_EQ(team.gunmenAlive, 1);
    EXPECT_EQ(team.gunmen[0].free, 1);
    EXPECT_EQ(owner.lost, 0);
    EXPECT_TRUE(team.gunmen[1].IsLive());

    team.gunmen[1].ped.Kill(false);
    sRunner->RunFrames(3);
    EXPECT_EQ(owner.lost, 1);
    EXPECT_EQ(team.gunmenAlive, 0);
    EXPECT_EQ(team.gunmen[1].free, 1);
}

TEST_F(ZhoA02TeamsTest, ATeamByCarBailsOutOnceTheBombIsDefusedAndNeverGivesUp) {
    ModelRequest model;
    LoadCarModel(model);
    StandAt(East(kStashCarPoint, 10));
    cBombTruck truck;
    cRushTeam team;
    team.SetupVehicle(truck, model, kRushCarPoint, 0, kTeamWeapon);
    ASSERT_TRUE(team.vehicle.IsValid());
    const int32_t heading = team.vehicle.GetHeading();
    // Headings wrap around at north, so a car facing 0 may read slightly above 0 or just below
    // 360: 345 passes, 180 does not.
    EXPECT_TRUE(heading <= 30 || heading >= 330) << heading;
    Vehicle car;
    car.Assign(team.vehicle);
    sRunner->RunFrames(10);
    EXPECT_EQ(team.gunmenAlive, 0);

    truck.defused = 1;
    // Kept to two frames to catch the gunmen while they are still seated; the 90 frames further
    // down give them time to get out.
    sRunner->RunFrames(2);
    ASSERT_EQ(team.gunmenAlive, 2);
    EXPECT_TRUE(team.gunmen[0].ped.GetVehicle().IsValid()) << "made in the car";
    // Zero stands for no limit, as the 150 units below show: more than twice a foot team's limit,
    // and both gunmen stay.
    EXPECT_EQ(team.gunmen[0].giveUpDistance, 0);
    sRunner->RunFrames(90);
    EXPECT_FALSE(team.vehicle.IsValid()) << "the car is let go once they bail out";
    EXPECT_TRUE(car.IsValid());
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(team.gunmen[i].ped.GetVehicle().IsValid());
        EXPECT_TRUE(Hunts(team.gunmen[i]));
    }

    StandAt(East(kRushCarPoint, 150));
    sRunner->RunFrames(10);
    EXPECT_TRUE(team.gunmen[0].IsLive());
    EXPECT_TRUE(team.gunmen[1].IsLive());
    EXPECT_EQ(team.gunmenAlive, 2);
    team.Cleanup();
    car.Delete(0);
}

TEST_F(ZhoA02TeamsTest, TheAssaultTeamGuardsItsCarAndClearsTheRouteWithinThirtyUnits) {
    ModelRequest model;
    LoadCarModel(model);
    StandAt(East(kStashCarPoint, 60));
    Vehicle stashCar;
    stashCar.Assign(creation::CreateVehicle(model, 0, 17, 0));
    ASSERT_TRUE(stashCar.IsValid());
    stashCar.SetPosition(kStashCarPoint);

    cTeamOwner owner;
    owner.SetState(MVK_SCRIPT_FN(cTeamOwner::State_Listen));
    cAssaultTeam team;
    team.gunmenAlive = 0;
    team.vehicle.Assign(stashCar);
    team.carIndex = 0;
    team.owner = owner.Handle();
    // The car, its index and the owner are set first because State_Create runs inside this call:
    // the three gunmen are counted before another frame passes. The index picks the row of kPosts.
    team.SetState(MVK_SCRIPT_FN(cAssaultTeam::State_Create));
    ASSERT_EQ(team.gunmenAlive, 3);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(team.gunmen[i].IsLive());
        const sFixedVector at = team.gunmen[i].ped.GetPosition();
        // Exact equality holds because no frame has run since the gunmen were placed. Height is
        // not compared.
        EXPECT_EQ(at.x, cAssaultTeam::kPosts[0][i].position.x);
        EXPECT_EQ(at.y, cAssaultTeam::kPosts[0][i].position.y);
        EXPECT_EQ(team.gunmen[i].giveUpDistance, 0);
    }

    // 32 and then 28 units from the car bracket the 30-unit limit, so only the second move may
    // clear the route.
    StandAt(East(kStashCarPoint, 32));
    // Clearing the route leaves the team in its empty state.
    EXPECT_EQ(Visits(team, "cAssaultTeam::State_Null"), 0u);
    StandAt(East(kStashCarPoint, 28));
    EXPECT_GE(Visits(team, "cAssaultTeam::State_Null"), 1u);
    EXPECT_EQ(team.gunmenAlive, 3) << "the route clears whatever the gunmen do";

    for (size_t i = 0; i < 3; ++i) team.gunmen[i].ped.Kill(false);
    sRunner->RunFrames(3);
    // Three deaths at once still make a single report.
    EXPECT_EQ(owner.lost, 1);
    EXPECT_EQ(team.gunmenAlive, 0);
    EXPECT_FALSE(team.vehicle.IsValid());
    ASSERT_TRUE(stashCar.IsValid()) << "the car is let go, not deleted";
    stashCar.Delete(0);
}

TEST_F(ZhoA02TeamsTest, TheAssaultTeamIsLetGoWhenItsCarIsDestroyed) {
    ModelRequest model;
    LoadCarModel(model);
    StandAt(East(kStashCarPoint, 60));
    Vehicle stashCar;
    stashCar.Assign(creation::CreateVehicle(model, 0, 17, 0));
    ASSERT_TRUE(stashCar.IsValid());
    stashCar.SetPosition(kStashCarPoint);

    cAssaultTeam team;
    team.vehicle.Assign(stashCar);
    team.carIndex = 0;
    team.SetState(MVK_SCRIPT_FN(cAssaultTeam::State_Create));
    ASSERT_EQ(team.gunmenAlive, 3);
    // Kept because the team empties its own handle when it lets the gunman go.
    Ped guard;
    guard.Assign(team.gunmen[0].ped);

    stashCar.Explode();
    sRunner->RunFrames(4);
    // No gunman was killed by the test: losing the car alone takes the count from 3 to 0.
    EXPECT_EQ(team.gunmenAlive, 0);
    EXPECT_FALSE(team.gunmen[0].ped.IsValid());
    EXPECT_FALSE(team.vehicle.IsValid());
    // Conditional, as the test does not require this gunman to outlast the blast.
    if (guard.IsValid()) guard.Delete(0);
    stashCar.Delete(0);
}

}  // namespace
