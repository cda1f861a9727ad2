// The tank: firing only while seen, the turn on the spot, the turret's
// return, its collisions and its share of the damage.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMath.h"
#include "engine/vehicles/Tank.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/vehicles/OverheadCam.h"
#include "tests/engine/vehicles/WorkVehicleTest.h"

namespace {

class TankTest : public cWorkVehicleTest {
protected:
    static void Drive(cTank& tank, int32_t turret = 0, int32_t spot = 0, bool fire = false) {
        sProcessContext context(sProcessContext::kTopSpeedIndex);
        context.turretInput = turret;
        context.turnOnTheSpot = spot;
        context.vehicleFireHeld = fire ? 1 : 0;
        tank.ApplyControls(context);
    }
};

TEST_F(TankTest, ConstructionFireproofsTheTankAndLeavesItAFifthOfADamagePercentNoDriveBy) {
    cTank* tank = Make<cTank>();
    EXPECT_EQ(tank->GetTypeId(), 51);
    EXPECT_EQ(tank->ProofFlags() & cTank::kProofs, cTank::kProofs);
    EXPECT_NE(tank->ProofFlags() & cEntity::kProofFire, 0);
    EXPECT_EQ(tank->GetDamagePercent(), 5);
    EXPECT_FALSE(tank->CanDriveBy());
    EXPECT_EQ(tank->GetTurretTurnRate(), 546);
    sFixedMatrix gun{};
    bool found = false;
    tank->GetGunMatrix(gun, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(gun.t.x, tank->GetPosition().x);
    // Its tyres never burst.
    tank->BurstTyre(false);
    tank->BurstTyre(true);
    EXPECT_FALSE(tank->AreTyresBurst(0));
    EXPECT_FALSE(tank->AreTyresBurst(1));
}

TEST_F(TankTest, ATankOffScreenNeverFires) {
    cTank* tank = Make<cTank>();
    SeeFromAbove(*player, at);
    const struct {
        bool onScreen;
        bool seen;
        bool fires;
    } cases[] = {{false, true, false}, {false, false, false}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        if (c.seen) {
            SeeFromAbove(*player, tank->GetPosition());
        } else {
            SeeFromAbove(*player, {at.x + Units(500), at.y + Units(500), at.z});
        }
        tank->SetOnScreen(c.onScreen);
        tank->RequestFire();
        Drive(*tank, 0, 0, true);
        EXPECT_EQ(tank->IsFireRequested(), !c.fires) << c.onScreen << c.seen;
        EXPECT_EQ(tank->GetReloadCountdown(), c.fires ? cTank::kReloadFrames : 0) << c.onScreen << c.seen;
        EXPECT_EQ(tank->GetRecoil(), c.fires ? cTank::kRecoilAngle : 0) << c.onScreen << c.seen;
    }
    // Reloading: no second shot until the countdown is through, 30 updates.
    int32_t updates = 0;
    while (tank->GetReloadCountdown() != 0 && updates < 100) {
        tank->Process();
        ++updates;
    }
    EXPECT_EQ(updates, 30);
    tank->RequestFire();
    Drive(*tank);
    EXPECT_EQ(tank->GetReloadCountdown(), cTank::kReloadFrames);
}

TEST_F(TankTest, TheRecoilDropsBy910AModelUpdateFrom5461To_909) {
    cTank* tank = Make<cTank>();
    SeeFromAbove(*player, at);
    tank->SetOnScreen(true);
    tank->RequestFire();
    Drive(*tank);
    ASSERT_EQ(tank->GetRecoil(), cTank::kRecoilAngle);
    for (int32_t update = 0; update < 10; ++update) tank->UpdateRenderMatrices();
    EXPECT_EQ(tank->GetRecoil(), -909);
}

TEST_F(TankTest, TheSpotTurnNeedsASlowTankWithAWheelOnTheGround) {
    const struct {
        int32_t speed;
        int32_t groundHeight;
        bool turns;
    } cases[] = {
        {0, 0, true},
        {Units(3.9), 0, true},
        {Units(4.0), 0, false},
        {Units(6.0), 0, false},
        {0, -Units(100), false},
    };
    for (const auto& c : cases) {
        ground.height = c.groundHeight;
        cTank* turning = Make<cTank>();
        cTank* still = Make<cTank>({at.x + Units(10), at.y, at.z});
        // Under simplified motion forces act at the centre and cannot turn.
        turning->SetSimplePhysics(false);
        still->SetSimplePhysics(false);
        turning->SetAwake(true);
        still->SetAwake(true);
        int32_t torque[2] = {0, 0};
        int32_t index = 0;
        for (cTank* tank : {turning, still}) {
            tank->SetVelocity({c.speed, 0, 0});
            // The wheels take their contact from the first update.
            Drive(*tank);
            tank->SetVelocity({c.speed, 0, 0});
            Drive(*tank, 0, tank == turning ? 4096 : 0);
            torque[index++] = tank->GetTorqueAccumulator().z;
        }
        EXPECT_EQ(torque[0] != torque[1], c.turns) << c.speed << " " << c.groundHeight;
        if (c.groundHeight != 0) {
            EXPECT_EQ(turning->Axle(0).onGround, 0);
            EXPECT_EQ(turning->Axle(1).onGround, 0);
        }
    }
}

TEST_F(TankTest, TheTurretReturnsAfter240IdleFrames) {
    cTank* tank = Make<cTank>();
    // 150 snaps to 0 on the first frame of the return.
    tank->SetTurretHeading(150);
    for (int32_t frame = 0; frame < 240; ++frame) Drive(*tank);
    EXPECT_EQ(tank->GetTurretHeading(), 150);
    Drive(*tank);
    EXPECT_EQ(tank->GetTurretHeading(), 0);

    // 1000 takes six frames of return: 818, 636, 454, 272, 90, 0.
    tank->SetTurretHeading(1000);
    for (const int32_t expected : {818, 636, 454, 272, 90, 0}) {
        Drive(*tank);
        EXPECT_EQ(tank->GetTurretHeading(), expected);
    }
    // A negative heading comes back the other way; any input resets the wait.
    tank->SetTurretHeading(static_cast<uint16_t>(-400));
    Drive(*tank);
    EXPECT_EQ(static_cast<int16_t>(tank->GetTurretHeading()), -218);
    Drive(*tank, 2048);
    EXPECT_EQ(tank->GetTurretIdleTimer(), 0);
    EXPECT_EQ(static_cast<int16_t>(tank->GetTurretHeading()), -218 + 273);
    Drive(*tank);
    EXPECT_EQ(static_cast<int16_t>(tank->GetTurretHeading()), -218 + 273);
}

TEST_F(TankTest, AimTurnsTheTurretAtMost910AndOnlyWhenAsked) {
    cTank* tank = Make<cTank>();
    tank->AimGun(0x4000, 0);
    EXPECT_EQ(tank->GetTurretHeading(), 0);
    tank->AimGun(0x4000, 1);
    EXPECT_EQ(tank->GetTurretHeading(), 910);
    tank->AimGun(1000, 1);
    EXPECT_EQ(tank->GetTurretHeading(), 1000);
    tank->AimGun(-5000, 1);
    EXPECT_EQ(tank->GetTurretHeading(), 90);
    // The gun heading takes the hull's heading angle off.
    tank->SetHeading(0x2000);
    const sShortVector forward = tank->GetForward();
    EXPECT_EQ(tank->GetGunHeading(), static_cast<uint16_t>(90 - FixedAtan2(-forward.x, forward.y)));
}

TEST_F(TankTest, HittingAWallDamagesTheTankByTheBlowThenFivePercent) {
    cTank* tank = Make<cTank>();
    // 301 units a second: 40936 per update, A = 40936^2 >> 24.
    tank->SetVelocity({301 * 4096, 0, 0});
    const int64_t scaled = int64_t{301} * 4096 * 136 >> 12;
    const auto blow = static_cast<int32_t>((scaled * scaled) >> 24);
    ASSERT_EQ(blow, 99);
    sContact wall;
    tank->CollisionResponse(wall);
    EXPECT_EQ(tank->GetHealth(), 255 - blow * 5 / 100);
    EXPECT_EQ(tank->GetLastDamagedBy(), nullptr);

    // Into a car: the car takes 30 A + 2 and is gone; the tank A at 5 %.
    cTank* other = Make<cTank>({at.x + Units(10), at.y, at.z});
    other->SetDamagePercent(100);
    other->SetVelocity({0, 0, 0});
    sContact hit;
    hit.other.Assign(other);
    const uint8_t before = tank->GetHealth();
    tank->CollisionResponse(hit);
    EXPECT_EQ(other->GetHealth(), 0);
    EXPECT_EQ(tank->GetHealth(), before - blow * 5 / 100);

    // A slow bump still costs the tank a point: 5 % never rounds to nothing.
    cTank* slow = Make<cTank>({at.x - Units(10), at.y, at.z});
    slow->SetVelocity({40 * 4096, 0, 0});
    slow->CollisionResponse(wall);
    EXPECT_EQ(slow->GetHealth(), 254);
}

}  // namespace

namespace {

TEST_F(TankTest, ATanksBodyNeverDriftsEvenOnADriftingModel) {
    // The model's drift flag, which swings a car's body in a fast turn.
    VehicleInfoManager().Record(kModel)->bytes[142] |= 1u << 5;
    cTank* tank = Make<cTank>();
    cCar* car = Make<cCar>({at.x + Units(10), at.y, at.z});
    for (cCar* vehicle : {static_cast<cCar*>(tank), car}) {
        vehicle->SetHeading(0x0C00);
        vehicle->SetVelocity({0, Units(8.0), 0});
        vehicle->UpdateRenderMatrices();
    }
    // How far the body node's forward row turns off the vehicle's own
    // (the node is scaled by the model's size, so directions are compared).
    const auto bodyTurn = [](const cCar& vehicle) {
        const sFixedMatrix& body = vehicle.RenderModel().GetNodeMatrix(0);
        const sFixedMatrix& own = vehicle.GetMatrix();
        return std::abs(static_cast<int16_t>(FixedAtan2(-body.m[3], body.m[4]) - FixedAtan2(-own.m[3], own.m[4])));
    };
    // The car drifts: its body turns off its matrix.
    EXPECT_NE(car->GetDriftPercent(), 0);
    EXPECT_GT(bodyTurn(*car), 100);
    // The tank's body keeps the tank's heading.
    EXPECT_EQ(tank->GetDriftPercent(), 0);
    EXPECT_LE(bodyTurn(*tank), 2);
}

TEST_F(TankTest, TheTurretNodeTurnsWithTheTurretAndTiltsWithTheRecoil) {
    cTank* tank = Make<cTank>();
    SeeFromAbove(*player, at);
    tank->SetOnScreen(true);
    tank->SetTurretHeading(0x1800);
    tank->RequestFire();
    Drive(*tank);
    ASSERT_EQ(tank->GetRecoil(), cTank::kRecoilAngle);
    uint32_t node = 0;
    ASSERT_TRUE(tank->RenderModel().FindNode(kGunNodeTag, node));
    const sFixedVector offset = tank->RenderModel().GetNodeMatrix(node).t;
    tank->UpdateRenderMatrices();
    sFixedMatrix tilt;
    tilt.SetRotateX(-cTank::kRecoilAngle);
    sFixedMatrix turn;
    turn.SetRotateZ(tank->GetTurretHeading());
    sFixedMatrix expected;
    sFixedMatrix::Multiply(expected, tilt, turn);
    const sFixedMatrix& local = tank->RenderModel().GetNodeMatrix(node);
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(local.m[i], expected.m[i]) << i;
    EXPECT_EQ(local.t.z, offset.z);
}

}  // namespace
