// What the physics reads of a vehicle and tells it: obstacles ahead, rams,
// traction and tyres, and who drives it.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

class cStandInPed : public cPed {
public:
    cStandInPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

class cStandInCar : public cWheeledVehicle {
public:
    cStandInCar() : cWheeledVehicle(1, 0, 45) {}
    void Render(const cBaseCam&) override {}
};

class VehiclePhysicsHooks : public cEntityWorldTest {
protected:
    void TearDown() override {
        SetPlayerEntity(0, nullptr);
        SetPlayerEntity(1, nullptr);
        cEntityWorldTest::TearDown();
    }
};

TEST_F(VehiclePhysicsHooks, ObstacleNoticeKeepsTheNearestAndWakesOnlyWhenAsked) {
    cStandInCar car;
    car.SetCollisionSphere(Units(2.0));
    car.SetLookAheadDistance(Units(6.0));
    EXPECT_EQ(car.GetObstacleReach(), Units(8.0));

    car.ResetObstacleDistance();
    EXPECT_EQ(car.GetObstacleDistance(), Units(1000.0));
    car.NoteObstacle(Units(5.0), false);
    car.NoteObstacle(Units(7.0), false);  // farther: kept as it was
    EXPECT_EQ(car.GetObstacleDistance(), Units(5.0));
    EXPECT_FALSE(car.IsAwake());
    car.NoteObstacle(Units(9.0), true);  // not nearer, but the wake holds
    EXPECT_EQ(car.GetObstacleDistance(), Units(5.0));
    EXPECT_TRUE(car.IsAwake());
}

TEST_F(VehiclePhysicsHooks, RamCounterReactsOnceAndSwervesAwayWhenFull) {
    cStandInCar car;
    cStandInCar rammer;
    car.SetPosition({Units(10.0), 0, 0});
    car.AddRamCount(16000, {}, &rammer);
    EXPECT_EQ(car.RammedReactions(), 0u);
    car.AddRamCount(3000, {}, &rammer);  // crosses 16384
    EXPECT_EQ(car.RammedReactions(), 1u);
    EXPECT_EQ(car.LastRammer(), &rammer);
    car.AddRamCount(3000, {}, &rammer);
    EXPECT_EQ(car.RammedReactions(), 1u);
    EXPECT_EQ(car.GetRamCount(), 22000);
    EXPECT_EQ(car.GetSteering(), 0);

    // The identity matrix's right axis is +x: a hit on the right swerves
    // left, one on the left swerves right, and the counter stays full.
    car.AddRamCount(20000, {Units(11.0), 0, 0}, &rammer);
    EXPECT_EQ(car.GetRamCount(), cVehicle::kRamCountMax);
    EXPECT_LT(car.GetSteering(), 0);
    car.SetSteering(0);
    car.AddRamCount(3000, {Units(9.0), 0, 0}, &rammer);
    EXPECT_GT(car.GetSteering(), 0);

    // A player's vehicle keeps its steering.
    cStandInPed player;
    SetPlayerEntity(1, &player);
    player.SetVehicle(&car);
    EXPECT_TRUE(car.IsDrivenByPlayer());
    car.SetSteering(0);
    car.AddRamCount(3000, {Units(11.0), 0, 0}, &rammer);
    EXPECT_EQ(car.GetSteering(), 0);
    player.SetVehicle(nullptr);
    EXPECT_FALSE(car.IsDrivenByPlayer());
}

TEST_F(VehiclePhysicsHooks, TractionScalesAndSetsAndTyresBurstOncePerAxle) {
    cStandInCar car;
    EXPECT_EQ(car.Traction()[0], 4096);
    car.ScaleTraction(2048, 1024);
    EXPECT_EQ(car.Traction()[0], 2048);
    EXPECT_EQ(car.Traction()[1], 1024);
    car.SetTraction(0, 0);
    EXPECT_EQ(car.Traction()[0], 0);
    EXPECT_EQ(car.Traction()[1], 0);

    EXPECT_TRUE(car.BurstTyres(1));
    EXPECT_FALSE(car.BurstTyres(1));
    EXPECT_FALSE(car.BurstTyres(2));
    EXPECT_TRUE(car.AreTyresBurst(1));
    EXPECT_FALSE(car.AreTyresBurst(0));
}

TEST_F(VehiclePhysicsHooks, SeatOfFindsThePedOrAnswersNone) {
    cStandInCar car;
    car.Seats().Init(0, car);
    cStandInPed ped;
    EXPECT_EQ(car.Seats().GetSeatOf(&ped), cSeats::kNoSeat);
    EXPECT_EQ(car.Seats().GetSeatOf(nullptr), cSeats::kNoSeat);
    car.Seats().SetOccupant(2, &ped);
    EXPECT_EQ(car.Seats().GetSeatOf(&ped), 2);
    car.Seats().SetOccupant(2, nullptr);
}

TEST_F(VehiclePhysicsHooks, BlastsFiresAndTakedownsAreRecorded) {
    cStandInCar car;
    car.OnBlast(true);
    EXPECT_EQ(car.BlastCount(), 1u);
    EXPECT_TRUE(car.LastBlastImmediate());
    EXPECT_FALSE(car.CheckTakedown(false));
    EXPECT_EQ(car.TakedownChecks(), 1u);
    car.StartFire(true, 120);
    car.StartFire(true, 90);  // replaces the front fire
    EXPECT_EQ(car.HeldFire(true).frames, 90);
    EXPECT_EQ(car.HeldFire(true).starts, 2u);
    EXPECT_EQ(car.HeldFire(false).starts, 0u);
}

}  // namespace
