// ZHO_A01's roadside events on the sample city, each started by hand as the
// main process starts it and woken by moving the player to its places: a
// bystander made near and let go far away, a gunman placed at 50 units and
// firing at 15, the last chase stage's crewman 1 turning on the player only
// when the player killed crewman 2, the traffic's first wave starting with
// the ride and wandering without a destination, and the burning crash's
// ambulance stopping after its second point.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ai/EnforcerWanderRoads.h"
#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/Kill.h"
#include "engine/ai/TaskManager.h"
#include "engine/ai/WanderRoadsUnderPhysics.h"
#include "engine/core/Entity.h"
#include "engine/foundation/WeakRef.h"
#include "missions/zho/ZhoA01Roadside.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace {

using namespace zhoa01;

constexpr uint32_t kSeed = 13;
// World coordinates are fixed point, with 4096 steps to one unit, so a distance in units has to be
// multiplied by this before it is added to a position.
constexpr int32_t kUnit = 4096;
constexpr int32_t kKillTask = 0;
// Upper bound for the loops that wait on models or vehicles. They stop as soon as the thing is
// there, and the assertion after each loop tells a timeout from success.
constexpr int32_t kModelFrames = 240;

// Adds up how often the process entered states whose recorded name ends with the given text, so
// callers can leave out any leading qualification. A process without a record gives 0, the same as
// one that never entered the state.
uint32_t Visits(const cScriptProcessBase& process, std::string_view member) {
    const sScriptProcessRecord* record = ScriptProbe().Record(process);
    if (record == nullptr) return 0;
    uint32_t count = 0;
    for (const sScriptStateVisit& visit : record->visits) {
        if (visit.state != nullptr && std::string_view(visit.state).ends_with(member)) count += visit.count;
    }
    return count;
}

// Only x changes, so the result lies exactly the given number of units from the point: 60 units
// add 60 * 4096 = 245760. The tests rely on this to stand just inside or just outside a trigger
// radius.
sFixedVector East(const sFixedVector& point, int32_t units) { return {point.x + units * kUnit, point.y, point.z}; }

class ZhoA01RoadsideTest : public ::testing::Test {
protected:
    // One running game serves all tests of a suite, so whatever a test leaves in the world is
    // still there for the next one. The chase suite inherits this function and starts a game of
    // its own.
    static void SetUpTestSuite() {
        sRunner = std::make_unique<cHeadlessScriptRunner>();
        std::string error;
        ASSERT_TRUE(sRunner->StartGame(kSeed, error)) << error;
        ASSERT_GT(sRunner->RunUntilWorldStart(60), 0);
    }
    static void TearDownTestSuite() { sRunner.reset(); }

    static const ScriptPlayer& Player() { return GetScriptPlayer(0); }

    // The player stands there for a few frames, long enough for the
    // proximity triggers to look.
    static void StandAt(const sFixedVector& point) {
        Player().SetPosition(point, 1);
        sRunner->RunFrames(4);
    }

    static bool HasTask(const Ped& ped, int32_t kind) { return ped.IsValid() && ped.HasTask(kind, true); }

    // The entity runs (or is about to run) a task of the class.
    static bool Runs(const Entity& entity, const sTaskTypeTag& tag) {
        cTaskManager* tasks = entity.IsValid() ? entity.GetEntity()->GetTaskList() : nullptr;
        return tasks != nullptr && tasks->FindTask(cTaskManager::kPrimarySlot, &tag, true);
    }

    static std::unique_ptr<cHeadlessScriptRunner> sRunner;
};

std::unique_ptr<cHeadlessScriptRunner> ZhoA01RoadsideTest::sRunner;

TEST_F(ZhoA01RoadsideTest, ABystanderIsMadeNearThePlayerAndLetGoBeyondFortyUnits) {
    cAIPed bystander;
    bystander.Place(kBystanderPlaces[0]);
    // The player is moved away before the state is set, so that the monitor's first look already
    // finds him 60 units off, outside the 45 unit limit.
    StandAt(East(kBystanderPlaces[0].position, 60));
    bystander.SetState(MVK_SCRIPT_FN(cAIPed::State_Monitor));
    sRunner->RunFrames(4);
    EXPECT_FALSE(bystander.ped.IsValid()) << "made before the player was within 45 units";

    StandAt(East(kBystanderPlaces[0].position, 30));
    ASSERT_TRUE(bystander.ped.IsValid());
    EXPECT_EQ(bystander.ped.GetPosition().x, kBystanderPlaces[0].position.x);

    // Just inside forty units of the ped he stays.
    StandAt(East(bystander.ped.GetPosition(), 38));
    EXPECT_TRUE(bystander.ped.IsValid());
    // The process empties its own handle when it lets the ped go, so a second handle is needed to
    // tell a release from a deletion.
    Ped held;
    held.Assign(bystander.ped);
    // Measured from where the ped is now, not from his starting place. Together 38 and 42 close in
    // on the forty unit limit from both sides.
    StandAt(East(bystander.ped.GetPosition(), 42));
    EXPECT_FALSE(bystander.ped.IsValid());
    EXPECT_TRUE(held.IsValid()) << "let go to the world, not deleted";
    // A released ped has no owner left to remove him, so the test does it to keep the shared world
    // free for later tests.
    held.Delete(0);
}

TEST_F(ZhoA01RoadsideTest, AGunmanIsPlacedWithinFiftyUnitsAndFiresWithinFifteen) {
    cAIEnemy gunman;
    gunman.Place(kGunmanPlaces[1]);
    const sFixedVector spot = kGunmanPlaces[1].position;
    StandAt(East(spot, 55));
    gunman.SetState(MVK_SCRIPT_FN(cAIEnemy::State_Monitor));
    sRunner->RunFrames(4);
    EXPECT_EQ(gunman.state, cAIEnemy::kWaiting);
    EXPECT_FALSE(gunman.ped.IsValid());

    StandAt(East(spot, 45));
    EXPECT_EQ(gunman.state, cAIEnemy::kPlaced);
    ASSERT_TRUE(gunman.ped.IsValid());
    EXPECT_FALSE(HasTask(gunman.ped, kKillTask));

    // 17 and 12 units lie on either side of the firing distance of 15, so the state must still be
    // placed at the first and attacking at the second.
    StandAt(East(spot, 17));
    EXPECT_EQ(gunman.state, cAIEnemy::kPlaced);
    StandAt(East(spot, 12));
    EXPECT_EQ(gunman.state, cAIEnemy::kAttacking);
    EXPECT_TRUE(HasTask(gunman.ped, kKillTask));

    // Let go at a failure he goes on attacking the player in the world.
    Ped held;
    held.Assign(gunman.ped);
    gunman.Cleanup(false);
    EXPECT_FALSE(gunman.ped.IsValid());
    ASSERT_TRUE(held.IsValid());
    EXPECT_TRUE(Runs(held, cKill::TypeTag()));
    held.Delete(0);
}

TEST_F(ZhoA01RoadsideTest, APassDeletesTheGunmen) {
    cAIEnemy gunman;
    gunman.Place(kGunmanPlaces[3]);
    // 30 units is near enough for the gunman to be placed but too far for him to open fire.
    StandAt(East(kGunmanPlaces[3].position, 30));
    gunman.SetState(MVK_SCRIPT_FN(cAIEnemy::State_Monitor));
    sRunner->RunFrames(4);
    ASSERT_TRUE(gunman.ped.IsValid());
    // The gunman's own handle becomes invalid after either kind of clean-up, so it cannot show a
    // deletion. The weak reference follows the entity itself.
    cWeakRef gone;
    gone.Assign(gunman.ped.GetEntity());
    gunman.Cleanup(true);
    EXPECT_FALSE(gunman.ped.IsValid());
    sRunner->RunFrames(2);
    EXPECT_EQ(gone.Target(), nullptr) << "the gunman is still in the world";
}

// The last stage's crewmen on foot, running for the flee point.
class ZhoA01ChaseTest : public ZhoA01RoadsideTest {
protected:
    static constexpr sFixedVector kLastTrigger{2088960, -2990080, 0};

    void SetUp() override {
        // Far enough from the trigger that the stage does not begin while the models are still
        // loading. If an assertion here fails, the test body is skipped but TearDown still runs.
        StandAt(East(kLastTrigger, 100));
        chase.Setup();
        for (int32_t i = 0; i < kModelFrames && !(chase.models[0].IsLoaded() && chase.models[1].IsLoaded()); ++i) {
            sRunner->RunFrames(1);
        }
        ASSERT_TRUE(chase.models[0].IsLoaded() && chase.models[1].IsLoaded());
        sRunner->RunFrames(2);
        // Setting the stage by hand skips the earlier ones. The monitor is run once directly while
        // the player is still 100 units off, and the crewmen are expected only after he moves to
        // 10.
        chase.stage = 2;
        chase.State_Monitor();
        StandAt(East(kLastTrigger, 10));
        ASSERT_TRUE(chase.crewman1.IsValid());
        ASSERT_TRUE(chase.crewman2.IsValid());
        EXPECT_EQ(chase.car2.GetEntity() != nullptr, true);
        // Past the chase's start both run for the flee point.
        sRunner->RunFrames(cCopChase::kChaseFrames + 2);
        ASSERT_EQ(chase.stage, 3);
        // The chase drops its handle to crewman 1 once it has given him his order, so the tests
        // look at his task through this one.
        first.Assign(chase.crewman1);
    }
    void TearDown() override {
        chase.Cleanup(true);
        // Clean-up cannot reach a crewman the chase has already let go, so he is deleted here, if
        // he still exists.
        if (first.IsValid()) first.Delete(0);
    }

    // Hands the damage straight to the ped's handler, so the attacker is exactly the one passed
    // in. Null means that nobody is to blame, which the second chase test uses for a death the
    // player did not cause.
    static void Kill(const Ped& ped, cEntity* attacker) {
        sDamageInfo damage;
        damage.attacker = attacker;
        damage.amount = 1000;
        ped.GetEntity()->OnDamaged(damage);
    }

    cCopChase chase;
    Ped first;
};

TEST_F(ZhoA01ChaseTest, KillingCrewmanTwoTurnsCrewmanOneOnThePlayer) {
    Kill(chase.crewman2, Player().GetEntity());
    sRunner->RunFrames(3);
    ASSERT_TRUE(first.IsValid());
    EXPECT_TRUE(Runs(first, cKill::TypeTag()));
    EXPECT_FALSE(chase.crewman1.IsValid()) << "crewman 1 is let go after his order";
}

TEST_F(ZhoA01ChaseTest, CrewmanTwoDyingAnotherWayLetsCrewmanOneWander) {
    Kill(chase.crewman2, nullptr);
    sRunner->RunFrames(3);
    ASSERT_TRUE(first.IsValid());
    EXPECT_FALSE(Runs(first, cKill::TypeTag()));
    EXPECT_TRUE(Runs(first, cEnforcerWanderRoads::kTypeTag));
}

TEST_F(ZhoA01RoadsideTest, TheFirstTrafficWaveStartsWithTheRideAndWandersWithoutADestination) {
    cTrafficManager traffic;
    StandAt({788193 + 40 * kUnit, -835092, 0});
    traffic.Setup();
    EXPECT_EQ(traffic.wave, 1);
    // No frame has run since Setup, so these visits show that the first wave is started inside
    // Setup itself. Only the first two vehicles of group B belong to it.
    EXPECT_EQ(Visits(traffic.groupB[0], "cAIVehicle::State_Active"), 1u);
    EXPECT_EQ(Visits(traffic.groupB[1], "cAIVehicle::State_Active"), 1u);
    for (size_t i = 2; i < traffic.groupB.size(); ++i) {
        EXPECT_EQ(Visits(traffic.groupB[i], "cAIVehicle::State_Active"), 0u) << i;
    }
    for (const cAIVehicle& vehicle : traffic.groupA) EXPECT_EQ(Visits(vehicle, "cAIVehicle::State_Active"), 0u);
    for (const cAIVehicle& vehicle : traffic.groupB) {
        EXPECT_TRUE(vehicle.modelId == 1 || vehicle.modelId == 13 || vehicle.modelId == 2 || vehicle.modelId == 19)
            << vehicle.modelId;
    }
    cAIVehicle& first = traffic.groupB[0];
    for (int32_t i = 0; i < kModelFrames && !first.vehicle.IsValid(); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(first.vehicle.IsValid());
    ASSERT_TRUE(first.driver.IsValid());
    EXPECT_EQ(first.vehicle.GetPosition().x, 788193);
    EXPECT_TRUE(Runs(first.vehicle, cWanderRoadsUnderPhysics::kTypeTag));

    // The next wave waits for its point; its vehicles drive to theirs.
    StandAt({1107107 + 20 * kUnit, -1793146, 0});
    EXPECT_EQ(traffic.wave, 2);
    // The second wave draws on group A, where the first used group B.
    cAIVehicle& led = traffic.groupA[0];
    for (int32_t i = 0; i < kModelFrames && !led.vehicle.IsValid(); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(led.vehicle.IsValid());
    EXPECT_FALSE(Runs(led.vehicle, cWanderRoadsUnderPhysics::kTypeTag));
    traffic.Cleanup();
    EXPECT_FALSE(led.vehicle.IsValid());
    EXPECT_FALSE(first.vehicle.IsValid());
}

TEST_F(ZhoA01RoadsideTest, TheAmbulanceStopsAfterItsSecondPoint) {
    cAccidentOne crash;
    StandAt(East(cAccidentOne::kTriggerPoint, 60));
    crash.Setup();
    // Only the fire engine's model is polled. The assertions after the player moves in show that
    // the ambulance and the burning car could be made as well.
    for (int32_t i = 0; i < kModelFrames && !crash.fireEngineModel.IsLoaded(); ++i) sRunner->RunFrames(1);
    ASSERT_TRUE(crash.fireEngineModel.IsLoaded());
    sRunner->RunFrames(2);
    StandAt(East(cAccidentOne::kTriggerPoint, 20));
    ASSERT_TRUE(crash.ambulance.IsValid());
    ASSERT_TRUE(crash.fireEngine.IsValid());
    ASSERT_TRUE(crash.burningCar.IsValid());
    for (const Fire& fire : crash.fires) EXPECT_TRUE(fire.IsValid());
    // Each wait is one step of the scene plus two frames of margin: the flaming ped appears in the
    // first, and the car blows up in the second.
    sRunner->RunFrames(cAccidentOne::kStepFrames + 2);
    EXPECT_TRUE(crash.flamePed.ped.IsValid());
    EXPECT_EQ(Visits(crash.flamePed, "cFlamePed::State_Update"), 1u);
    sRunner->RunFrames(cAccidentOne::kStepFrames + 2);
    EXPECT_FALSE(crash.burningCar.IsAlive()) << "blown up as the ambulance sets off";

    Vehicle ambulance;
    ambulance.Assign(crash.ambulance);
    // The ambulance is put at its stop instead of being left to drive there, so the result does
    // not depend on traffic or travel time.
    crash.ambulance.SetPosition(cAccidentOne::kAmbulanceFirstStop);
    sRunner->RunFrames(2);
    EXPECT_EQ(crash.drivenOff, 1);
    EXPECT_FALSE(Runs(ambulance, cDirectVehicleControl::kTypeTag)) << "stopped at its first point";
    crash.ambulance.SetPosition(cAccidentOne::kAmbulanceSecondStop);
    sRunner->RunFrames(2);
    EXPECT_TRUE(Runs(ambulance, cDirectVehicleControl::kTypeTag));
    // The second point's clean-up replaces the first's, 90 frames on.
    sRunner->RunFrames(cAccidentOne::kStepFrames - 10);
    EXPECT_TRUE(crash.ambulance.IsValid());
    sRunner->RunFrames(14);
    EXPECT_FALSE(crash.ambulance.IsValid());
    EXPECT_FALSE(crash.fireEngine.IsValid());
    EXPECT_FALSE(crash.flamePed.ped.IsValid());
    ASSERT_TRUE(ambulance.IsValid()) << "let go, not deleted";
    ambulance.Delete(0);
}

}  // namespace
