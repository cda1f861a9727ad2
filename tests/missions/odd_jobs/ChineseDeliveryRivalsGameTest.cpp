// The food delivery job's rival gang in the game on the sample city: the
// gang car brought to a doorstep with its crew, rivals on foot moved near
// the player, the ram car behind the delivery vehicle and the tuning byte
// ramming lowers, a rival beating the player to the customer, the health
// pickup a killed rival leaves, and the rivals dismissed into the world
// when the shift ends.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/peds/Player.h"
#include "engine/core/Entity.h"
#include "missions/odd_jobs/ChineseDelivery.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/WorldProbes.h"
#include "tests/missions/odd_jobs/ChineseDeliveryTestWorld.h"

namespace {

using chinese::cChineseDelivery;
using chinese::cRival;
using chinese::cRivalManager;

constexpr const char* kCustomer = "chinese::cChineseDelivery::CUSTOMER";

class ChineseDeliveryRivalsGameTest : public cChineseDeliveryTestWorld {
protected:
    const sPopulationSpawner& Spawner() const { return PlayerTable().Get(0)->Spawner(); }
    // The first round with rivals: two of kind 0 on island 0.
    cRivalManager& RoundOne() {
        cChineseDelivery& job = Job();
        job.round = 1;
        job.clockCounter.SetSeconds(2000);
        job.SetState(MVK_SCRIPT_FN(chinese::cChineseDelivery::STARTROUND));
        return job.rivals;
    }
    bool InState(const cRival& rival, const char* state) const { return Entered(rival, state); }
    static int64_t UnitsApart(const sFixedVector& a, const sFixedVector& b) {
        return static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(a, b)))) / 4096;
    }
};

// Round 1 on island 0 brings two rivals of kind 0; the first doorstep,
// with none of them in play, puts the gang car (model 25) by the player's
// road with both aboard: the first drives, the second rides; the third
// slot stays empty. A rival within 50 units ends the doorstep's attempts.
TEST_F(ChineseDeliveryRivalsGameTest, TheFirstDoorstepBringsTheGangCarWithTheCrewAboard) {
    ASSERT_TRUE(LaunchToReady(0));
    cRivalManager& rivals = RoundOne();
    ASSERT_EQ(rivals.rivalCount, 2);
    ASSERT_EQ(rivals.firstDoorstep, 1);
    Mark(rivals.rivals[0]);
    Mark(rivals.rivals[1]);
    Mark(Job());
    rivals.mode = chinese::kRivalsDoorstep;
    rivals.SetState(MVK_SCRIPT_FN(chinese::cRivalManager::DOORSTEP));
    EXPECT_EQ(rivals.firstDoorstep, 0);
    for (int32_t i = 0; i < 30 && !rivals.gangCar.IsValid(); ++i) mRunner.RunFrames(1);
    ASSERT_TRUE(rivals.gangCar.IsValid()) << "no gang car placed";
    EXPECT_EQ(rivals.gangCar.GetModelIndex(), 25);
    Vehicle car;
    int32_t seat = -1;
    ASSERT_TRUE(rivals.rivals[0].ped.GetVehicleAndSeat(car, seat));
    EXPECT_TRUE(car.Equals(rivals.gangCar));
    EXPECT_EQ(seat, 0);
    EXPECT_TRUE(InState(rivals.rivals[0], "chinese::cRival::DRIVE"));
    ASSERT_TRUE(rivals.rivals[1].ped.GetVehicleAndSeat(car, seat));
    EXPECT_GT(seat, 0);
    EXPECT_TRUE(InState(rivals.rivals[1], "chinese::cRival::PASSENGER"));
    EXPECT_FALSE(rivals.rivals[2].ped.IsValid());
    mRunner.RunFrames(5);
    EXPECT_FALSE(Entered(Job(), "chinese::cChineseDelivery::TIMEUP")) << Listing();
    for (int32_t slot = 0; slot < 2; ++slot) {
        const cRival& rival = rivals.rivals[static_cast<size_t>(slot)];
        EXPECT_EQ(rival.kind, 0);
        EXPECT_EQ(rival.retreatDrop, 25);
        EXPECT_EQ(rival.retreatHealth, rival.ped.GetHealth() - 25);
        EXPECT_TRUE(rival.marker.IsValid());
        EXPECT_GE(rival.attackRange, 10 * 4096);
        EXPECT_LT(rival.attackRange, 12 * 4096);
        EXPECT_GE(rival.chaseRange, 14 * 4096);
        EXPECT_LT(rival.chaseRange, 16 * 4096);
    }
    // The crew near the player: a further doorstep leaves the car alone.
    ASSERT_TRUE(rivals.IsRivalNear(50 * 4096, false));
    const sFixedVector carAt = rivals.gangCar.GetPosition();
    rivals.firstDoorstep = 1;
    rivals.SetState(MVK_SCRIPT_FN(chinese::cRivalManager::DOORSTEP));
    EXPECT_FALSE(HasWait(rivals, "chinese::cRivalManager::DOORSTEP_Attempt"));
    EXPECT_EQ(rivals.gangCar.GetPosition().x, carAt.x);
}

// Later doorsteps of a round wait 0 to 59 frames; round 0 brings none.
TEST_F(ChineseDeliveryRivalsGameTest, RoundZeroBringsNoneAndLaterDoorstepsWait) {
    ASSERT_TRUE(LaunchToReady(0));
    cRivalManager& rivals = Job().rivals;
    ASSERT_EQ(rivals.rivalCount, 0);
    rivals.SetState(MVK_SCRIPT_FN(chinese::cRivalManager::DOORSTEP));
    EXPECT_EQ(rivals.CallbackCount(), 0);
    rivals.SetState(MVK_SCRIPT_FN(chinese::cRivalManager::RAMMING));
    EXPECT_EQ(rivals.CallbackCount(), 0);
    EXPECT_EQ(Spawner().vehicleDensityPercent, 60) << "ramming without rivals leaves the byte";
    RoundOne();
    rivals.firstDoorstep = 0;
    rivals.SetState(MVK_SCRIPT_FN(chinese::cRivalManager::DOORSTEP));
    EXPECT_TRUE(HasWait(rivals, "chinese::cRivalManager::DOORSTEP_Attempt"));
    EXPECT_FALSE(rivals.rivals[0].ped.IsValid()) << "nothing placed before the wait";
}

// A rival on foot within 200 units but off screen is moved to a ped spawn
// point near the player and chases him.
TEST_F(ChineseDeliveryRivalsGameTest, ARivalOnFootOffScreenIsMovedNearThePlayer) {
    ASSERT_TRUE(LaunchToReady(0));
    cRivalManager& rivals = RoundOne();
    // The player on foot on the customer's doorstep, which his house's path
    // passes: the ped spawn search finds a point there.
    StepOnto(Job().customers[0]);
    mRunner.RunFrames(1);
    sFixedVector point{};
    int32_t degrees = 0;
    ASSERT_TRUE(FindPedSpawnPoint(Player().GetPosition(), 0, point, degrees, 0, 0));
    EXPECT_LT(UnitsApart(point, Player().GetPosition()), 6);
    rivals.ClearCallbacks();
    cRival& rival = rivals.rivals[0];
    rival.Create(rivals.gang, 0);
    ASSERT_TRUE(rival.ped.IsValid());
    const sFixedVector player = Player().GetPosition();
    rival.ped.SetPosition({player.x + 120 * 4096, player.y, player.z}, 1);
    mRunner.RunFrames(1);
    ASSERT_FALSE(rival.ped.IsOnScreen());
    ASSERT_TRUE(rivals.IsRivalNear(200 * 4096, true));
    Mark(rival);
    rivals.firstDoorstep = 1;
    rivals.SetState(MVK_SCRIPT_FN(chinese::cRivalManager::DOORSTEP));
    for (int32_t i = 0; i < 10 && !Entered(rival, "chinese::cRival::CHASE"); ++i) mRunner.RunFrames(1);
    EXPECT_TRUE(Entered(rival, "chinese::cRival::CHASE")) << Listing();
    EXPECT_FALSE(rival.ped.GetVehicle().IsValid());
    EXPECT_LT(UnitsApart(rival.ped.GetPosition(), Player().GetPosition()), 8) << "brought to the doorstep";
    EXPECT_TRUE(rivals.rivals[1].ped.IsValid()) << "the missing one made";
}

// Ramming: rivals left behind are removed once the player has left the
// 150-unit circle on his vehicle with none of them near or seen; then the
// gang car is put on the unseen road 25 units behind his vehicle with its
// driver ramming; the tuning byte is 50 while ramming and 100 after it.
TEST_F(ChineseDeliveryRivalsGameTest, RammingPutsTheCarBehindThePlayerAndLowersTheByte) {
    ASSERT_TRUE(LaunchToReady(0));
    cRivalManager& rivals = RoundOne();
    ASSERT_TRUE(Player().GetVehicle().IsValid());
    rivals.rivals[0].Create(rivals.gang, 0);
    ASSERT_TRUE(rivals.rivals[0].ped.IsValid());
    const sFixedVector start = Player().GetPosition();
    rivals.rivals[0].ped.SetPosition({start.x + 120 * 4096, start.y, start.z}, 1);
    Ped leftBehind = rivals.rivals[0].ped;
    Mark(rivals);
    Mark(rivals.rivals[0]);
    rivals.mode = chinese::kRivalsRamming;
    rivals.SetState(MVK_SCRIPT_FN(chinese::cRivalManager::RAMWAIT));
    ASSERT_TRUE(rivals.startArea.IsValid());
    mRunner.RunFrames(3);
    EXPECT_FALSE(Entered(rivals, "chinese::cRivalManager::RAMMING")) << "still inside the circle";
    // Away along a road, so that the road runs on behind the vehicle.
    sFixedVector road{};
    int32_t heading = 0;
    ASSERT_TRUE(FindRoadPositionNear({start.x - 170 * 4096, start.y, start.z}, 0, road, heading, 0, 0, 2));
    ASSERT_GT(UnitsApart(road, start), 150);
    mVan.SetPosition(road, 0, 1);
    mVan.SetHeading(heading);
    for (int32_t i = 0; i < 20 && !Entered(rivals, "chinese::cRivalManager::RAMMING"); ++i) mRunner.RunFrames(1);
    ASSERT_TRUE(Entered(rivals, "chinese::cRivalManager::RAMMING")) << Listing();
    EXPECT_EQ(Spawner().vehicleDensityPercent, 50);
    EXPECT_FALSE(rivals.rivals[0].ped.Equals(leftBehind)) << "the one left behind removed";
    leftBehind.Reset();
    for (int32_t i = 0; i < 20 && !rivals.gangCar.IsValid(); ++i) mRunner.RunFrames(1);
    ASSERT_TRUE(rivals.gangCar.IsValid()) << "no ram car placed";
    EXPECT_EQ(rivals.gangCar.GetModelIndex(), 25);
    EXPECT_FALSE(IsPointVisible(rivals.gangCar.GetPosition(), 5 * 4096, 0));
    const sFixedVector local = mVan.WorldToLocal(rivals.gangCar.GetPosition());
    EXPECT_LT(local.y, -20 * 4096) << "behind the vehicle";
    EXPECT_LE(UnitsApart(rivals.gangCar.GetPosition(), mVan.GetPosition()), 30);
    EXPECT_TRUE(Entered(rivals.rivals[0], "chinese::cRival::RAMCAR"));
    EXPECT_TRUE(rivals.rivals[0].ped.GetVehicle().Equals(rivals.gangCar));
    EXPECT_TRUE(rivals.rivals[1].ped.GetVehicle().Equals(rivals.gangCar));
    // A crew near a player still on his vehicle stays aboard.
    mRunner.RunFrames(30);
    EXPECT_FALSE(Entered(rivals.rivals[0], "chinese::cRival::DRIVEEXIT"));
    rivals.ClearCallbacks();
    EXPECT_EQ(Spawner().vehicleDensityPercent, 100);
}

// A rival of kind 1 at the doorstep of a customer at the door goes for
// him at once and makes him leave with outcome 5; the visit cleared, he
// attacks.
TEST_F(ChineseDeliveryRivalsGameTest, ARivalAtTheDoorDeliversFirst) {
    ASSERT_TRUE(LaunchToReady(0));
    cChineseDelivery& job = Job();
    cRivalManager& rivals = job.rivals;
    chinese::cSamCustomer& customer = job.customers[0];
    StepOnto(customer);
    ASSERT_TRUE(RunUntilEntered(kCustomer, 10));
    rivals.ClearCallbacks();
    for (int32_t i = 0; i < 200 && customer.state != chinese::kCustomerAtDoor; ++i) mRunner.RunFrames(1);
    ASSERT_EQ(customer.state, chinese::kCustomerAtDoor);
    // The player steps back so that he does not hand over himself.
    Player().SetPosition({customer.Doorstep().x + 30 * 4096, customer.Doorstep().y, customer.Doorstep().z}, 1);
    cRival& rival = rivals.rivals[0];
    rival.Create(rivals.gang, 1);
    ASSERT_TRUE(rival.ped.IsValid());
    rival.ped.SetPosition(customer.Doorstep(), 1);
    Mark(rival);
    rival.SetState(MVK_SCRIPT_FN(chinese::cRival::CHASE));
    EXPECT_TRUE(Entered(rival, "chinese::cRival::DELIVER"));
    for (int32_t i = 0; i < 150 && customer.outcome != chinese::kOutcomeRivalDelivered; ++i) mRunner.RunFrames(1);
    EXPECT_EQ(customer.outcome, chinese::kOutcomeRivalDelivered);
    // The visit over, the rival turns on the player.
    for (int32_t i = 0; i < 300 && !Entered(rival, "chinese::cRival::ATTACK"); ++i) mRunner.RunFrames(1);
    EXPECT_TRUE(Entered(rival, "chinese::cRival::ATTACK")) << Listing();
}

// A rival killed while the player is weak leaves a health pickup, not
// while he is strong; the dead rival's slot is free again.
TEST_F(ChineseDeliveryRivalsGameTest, AKilledRivalLeavesAPickupForAWeakPlayer) {
    ASSERT_TRUE(LaunchToReady(0));
    cRivalManager& rivals = RoundOne();
    struct sCase {
        int32_t kind;
        int32_t health;
        bool pickup;
    };
    const sCase cases[] = {{0, 94, true}, {0, 100, false}, {1, 104, true}, {2, 114, true}, {2, 120, false}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.kind * 1000 + c.health);
        cRival& rival = rivals.rivals[2];
        rival.healthPickup.Reset();
        Player().SetArmour(0);
        Player().SetHealth(c.health);
        rival.Create(rivals.gang, c.kind);
        ASSERT_TRUE(rival.ped.IsValid());
        rival.SetState(MVK_SCRIPT_FN(chinese::cRival::CHASE));
        Ped held = rival.ped;
        held.SetHealth(0);
        mRunner.RunFrames(2);
        EXPECT_FALSE(rival.ped.IsValid()) << "dismissed";
        EXPECT_EQ(rival.healthPickup.IsValid(), c.pickup);
        held.Reset();
    }
}

// At the shift's end every rival is dismissed: out of the job's hands but
// still in the world.
TEST_F(ChineseDeliveryRivalsGameTest, TheShiftsEndDismissesTheRivalsIntoTheWorld) {
    ASSERT_TRUE(LaunchToReady(0));
    cRivalManager& rivals = RoundOne();
    rivals.rivals[0].Create(rivals.gang, 0);
    rivals.rivals[1].Create(rivals.gang, 0);
    Ped first = rivals.rivals[0].ped;
    Ped second = rivals.rivals[1].ped;
    ASSERT_TRUE(first.IsValid());
    EndJob();
    EXPECT_TRUE(first.IsValid() && first.IsAlive());
    EXPECT_TRUE(second.IsValid() && second.IsAlive());
    EXPECT_FALSE(first.GetCollective().IsValid()) << "out of the gang";
    first.Reset();
    second.Reset();
}

// Damage from another ped does not even hurt; the player's hit below the
// threshold sends the rival back and lowers the next threshold by the
// kind's drop.
TEST_F(ChineseDeliveryRivalsGameTest, OnlyThePlayersHitsMakeARivalBackOff) {
    ASSERT_TRUE(LaunchToReady(0));
    cRivalManager& rivals = RoundOne();
    cRival& rival = rivals.rivals[0];
    rival.Create(rivals.gang, 0);
    ASSERT_TRUE(rival.ped.IsValid());
    const sFixedVector player = Player().GetPosition();
    rival.ped.SetPosition({player.x + 5 * 4096, player.y, player.z}, 1);
    Ped stranger = creation::CreatePedDefault(1, 0);
    ASSERT_TRUE(stranger.IsValid());
    rival.SetState(MVK_SCRIPT_FN(chinese::cRival::ATTACK));
    Mark(rival);
    const int32_t threshold = rival.retreatHealth;
    const auto hit = [&](const Entity& attacker, int32_t amount) {
        sDamageInfo damage;
        damage.attacker = attacker.GetEntity();
        damage.amount = amount;
        rival.ped.GetEntity()->OnDamaged(damage);
        mRunner.RunFrames(1);
    };
    const int32_t health = rival.ped.GetHealth();
    hit(stranger, 40);
    EXPECT_EQ(rival.ped.GetHealth(), health) << "only the player may hurt a rival";
    EXPECT_FALSE(Entered(rival, "chinese::cRival::BACK"));
    EXPECT_EQ(rival.retreatHealth, threshold);
    hit(Player(), 40);
    ASSERT_LT(rival.ped.GetHealth(), threshold);
    EXPECT_TRUE(Entered(rival, "chinese::cRival::BACK")) << Listing();
    EXPECT_EQ(rival.retreatHealth, rival.ped.GetHealth() - 25);
    stranger.Delete(0);
}

}  // namespace
