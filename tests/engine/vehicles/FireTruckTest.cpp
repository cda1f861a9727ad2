// The fire truck's cannon: turret input, script aim and tracking, the stream
// it sprays upright only, and the peds the stream knocks down.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/foundation/FixedMath.h"
#include "engine/vehicles/FireTruck.h"
#include "tests/engine/vehicles/WorkVehicleTest.h"

namespace {

class FireTruckTest : public cWorkVehicleTest {
protected:
    // One driven frame with the fire button (alternative fire) down or up.
    static void Drive(cFireTruck& truck, bool fire, int32_t turret = 0) {
        sProcessContext context(sProcessContext::kTopSpeedIndex);
        context.alternativeFire = fire ? 1 : 0;
        context.turretInput = turret;
        truck.ApplyControls(context);
    }
    static sWaterStream* StreamOf(const cFireTruck& truck) {
        return WaterCannons().FindByOwner(VehicleStreamOwnerId(truck));
    }
    // The newest point's velocity.
    static sFixedVector HeadVelocity(const sWaterStream& stream) {
        return stream.velocities[static_cast<size_t>(stream.head & (sWaterStream::kPoints - 1))];
    }
};

TEST_F(FireTruckTest, ATruckOnItsSideNeverSprays) {
    cFireTruck* truck = Make<cFireTruck>();
    SeatDriver(*truck);
    // Rolled by 60 degrees its up axis still points 0.5 up: not above it.
    const struct {
        int32_t roll;
        bool sprays;
    } cases[] = {{0, true}, {0x1000, true}, {0x2AAB, false}, {0x4000, false}, {0x8000, false}};
    for (const auto& c : cases) {
        WaterCannons().ResetAll();
        sFixedMatrix matrix;
        matrix.SetRotateY(c.roll);
        matrix.t = at;
        truck->SetMatrix(matrix);
        for (int32_t frame = 0; frame < 3; ++frame) Drive(*truck, true);
        EXPECT_EQ(StreamOf(*truck) != nullptr, c.sprays) << "roll " << c.roll << " up z " << truck->GetUp().z;
    }
}

TEST_F(FireTruckTest, WithoutARealDriverTheTruckNeitherSpraysNorKeepsItsScriptAim) {
    cFireTruck* truck = Make<cFireTruck>();
    truck->AimGun(0, 10);
    EXPECT_EQ(truck->GetAimFlags(), cFireTruck::kAimScript | cFireTruck::kAimForcedSpray);
    Drive(*truck, true);
    EXPECT_EQ(StreamOf(*truck), nullptr);
    EXPECT_EQ(truck->GetAimFlags() & cFireTruck::kAimScript, 0);

    // With a driver: the script aim sprays, the forced spray covers one frame.
    SeatDriver(*truck);
    truck->AimGun(0, 10);
    Drive(*truck, false);
    ASSERT_NE(StreamOf(*truck), nullptr);
    EXPECT_EQ(truck->GetAimFlags(), cFireTruck::kAimScript);
    EXPECT_EQ(truck->GetSprayCountdown(), cFireTruck::kSprayTail);
    truck->StopGun();
    EXPECT_EQ(truck->GetAimFlags(), 0);
    // The tail: five more frames after the button and the aim are gone.
    int32_t frames = 0;
    while (truck->GetSprayCountdown() != 0 && frames < 20) {
        Drive(*truck, false);
        ++frames;
    }
    EXPECT_EQ(frames, cFireTruck::kSprayTail);
}

TEST_F(FireTruckTest, TheCannonTurnsAtMostAnEighthOfATurnAFrameUnderScriptOrTargetAim) {
    // Script aim: from straight ahead to straight behind.
    cFireTruck* truck = Make<cFireTruck>();
    SeatDriver(*truck);
    truck->AimGun(0x8000, 10);
    const uint16_t wanted = static_cast<uint16_t>(cFireTruck::kCannonAhead - 0x8000);
    for (int32_t frame = 0; frame < 8; ++frame) {
        const uint16_t before = truck->GetCannonHeading();
        Drive(*truck, false);
        EXPECT_LE(std::abs(static_cast<int16_t>(truck->GetCannonHeading() - before)), cFireTruck::kCannonAimStep);
    }
    EXPECT_EQ(truck->GetCannonHeading(), wanted);

    // Tracking a point behind the truck, with and without the script aim.
    for (const bool scriptAim : {false, true}) {
        cFireTruck* tracker = Make<cFireTruck>({at.x + Units(10), at.y, at.z});
        SeatDriver(*tracker);
        if (scriptAim) tracker->AimGun(0, 10);
        const sFixedVector& from = tracker->GetPosition();
        tracker->SetCannonTarget({from.x, from.y - Units(20), from.z}, 1);
        int32_t frames = 0;
        for (; frames < 10; ++frames) {
            const uint16_t before = tracker->GetCannonHeading();
            Drive(*tracker, false);
            const int32_t step = std::abs(static_cast<int16_t>(tracker->GetCannonHeading() - before));
            EXPECT_LE(step, cFireTruck::kCannonAimStep) << scriptAim;
            if (step == 0) break;
        }
        EXPECT_EQ(tracker->GetAimTimer(), cFireTruck::kAimFrames);
        // Settled on the target: the stream leaves backwards.
        const sWaterStream* stream = StreamOf(*tracker);
        ASSERT_NE(stream, nullptr);
        const sFixedVector v = HeadVelocity(*stream);
        EXPECT_LT(v.y, -Units(1.4)) << scriptAim;
        EXPECT_LE(std::abs(v.x), 8) << scriptAim;
    }
}

TEST_F(FireTruckTest, ATurnedTruckTrackingATargetToOneSideSpraysAtIt) {
    // Neither ahead nor behind the truck: a cannon that turned the wrong way
    // round would spray at the target's mirror image.
    const struct {
        int32_t heading;
        int32_t dx;
        int32_t dy;
    } cases[] = {{0x2000, 20, 8}, {0x6000, -12, 15}, {0xB000, 5, -18}, {0, -20, 3}};
    for (const auto& c : cases) {
        WaterCannons().ResetAll();
        cFireTruck* truck = Make<cFireTruck>();
        SeatDriver(*truck);
        truck->SetHeading(c.heading);
        const sFixedVector& from = truck->GetPosition();
        truck->SetCannonTarget({from.x + Units(c.dx), from.y + Units(c.dy), from.z}, 1);
        for (int32_t frame = 0; frame < 6; ++frame) Drive(*truck, false);
        const sWaterStream* stream = StreamOf(*truck);
        ASSERT_NE(stream, nullptr);
        const sFixedVector v = HeadVelocity(*stream);
        sFixedVector toTarget{Units(c.dx), Units(c.dy), 0};
        NormaliseVector(toTarget, toTarget);
        EXPECT_NEAR(v.x, Units(1.5) * toTarget.x / 4096, 24) << c.heading;
        EXPECT_NEAR(v.y, Units(1.5) * toTarget.y / 4096, 24) << c.heading;
    }
}

TEST_F(FireTruckTest, TheStreamLeavesAlongTheCannonForAnyHeadingOfTheTruck) {
    const struct {
        int32_t heading;
        int32_t turretFrames;
    } cases[] = {{0, 0}, {0x4000, 0}, {0x6000, 0}, {0x4000, 30}, {0xC000, 15}};
    for (const auto& c : cases) {
        WaterCannons().ResetAll();
        cFireTruck* truck = Make<cFireTruck>();
        SeatDriver(*truck);
        truck->SetHeading(c.heading);
        for (int32_t frame = 0; frame < c.turretFrames; ++frame) Drive(*truck, false, 4096);
        Drive(*truck, true);
        const sWaterStream* stream = StreamOf(*truck);
        ASSERT_NE(stream, nullptr);
        // The cannon's heading relative to the hull, in the entity heading
        // sense; full turret input turns it 546 a frame.
        EXPECT_EQ(truck->GetCannonHeading(), static_cast<uint16_t>(cFireTruck::kCannonAhead + c.turretFrames * 546));
        const int32_t relative = cFireTruck::kCannonAhead - truck->GetCannonHeading();
        const int32_t world = truck->GetHeading() + relative;
        const sFixedVector v = HeadVelocity(*stream);
        const int32_t ex = Units(1.5) * FixedSin(world) >> 12;
        const int32_t ey = Units(1.5) * FixedCos(world) >> 12;
        EXPECT_NEAR(v.x, ex, 12) << c.heading << " " << c.turretFrames;
        EXPECT_NEAR(v.y, ey, 12) << c.heading << " " << c.turretFrames;
        EXPECT_EQ(v.z, 0);
        // Straight ahead without turret input.
        if (c.turretFrames == 0) {
            const sShortVector forward = truck->GetForward();
            EXPECT_NEAR(v.x, Units(1.5) * forward.x / 4096, 12) << c.heading;
            EXPECT_NEAR(v.y, Units(1.5) * forward.y / 4096, 12) << c.heading;
        }
    }
}

TEST_F(FireTruckTest, ATurretInputTurnsTheCannonInsteadOfTheWheels) {
    cFireTruck* truck = Make<cFireTruck>();
    SeatDriver(*truck);
    sProcessContext context(sProcessContext::kTopSpeedIndex);
    context.turretInput = -2048;
    context.steering = 4096;
    truck->ApplyControls(context);
    EXPECT_EQ(context.steering, 0);
    EXPECT_EQ(truck->GetCannonHeading(), cFireTruck::kCannonAhead - 273);
}

class FireTruckKnockDownTest : public FireTruckTest {
protected:
    // A stream of the truck whose points k = 1..15 lie at the given places
    // (the head, k = 0, is the nozzle the next spray puts there).
    void StageStream(cFireTruck& truck, const sFixedVector (&points)[sWaterStream::kPoints]) {
        sWaterStream* stream =
            WaterCannons().Emit(VehicleStreamOwnerId(truck), truck.GetPosition(), {0, 0, 0}, truck.SoundSlot(), false);
        ASSERT_NE(stream, nullptr);
        for (int32_t k = 1; k < sWaterStream::kPoints; ++k) {
            const auto index = static_cast<size_t>((stream->head - k) & (sWaterStream::kPoints - 1));
            stream->positions[index] = points[k];
            stream->ages[index] = 5;
        }
    }
    static int32_t KnockDowns(const cRecordingPed& ped) {
        int32_t count = 0;
        for (const sDamageInfo& d : ped.records) count += d.damageKind == 13 ? 1 : 0;
        return count;
    }
};

TEST_F(FireTruckKnockDownTest, APedNearSeveralTestedPointsGetsOneRecordForEach) {
    cFireTruck* truck = Make<cFireTruck>();
    SeatDriver(*truck);
    const sFixedVector spot{at.x + Units(8), at.y, at.z};
    // Points 2, 3, 4 and 6 within 1.9 of the ped; 3 is odd and never tested;
    // 8 lies 2.5 away. Every other point is far out.
    sFixedVector points[sWaterStream::kPoints];
    for (int32_t k = 0; k < sWaterStream::kPoints; ++k) points[k] = {at.x - Units(15), at.y + Units(15), at.z};
    points[2] = {spot.x + Units(1.9), spot.y, spot.z + Units(3)};
    points[3] = spot;
    points[4] = {spot.x, spot.y - Units(1.0), spot.z};
    points[6] = {spot.x - Units(1.2), spot.y + Units(1.2), spot.z};
    points[8] = {spot.x + Units(1.5), spot.y + Units(2.0), spot.z};
    ASSERT_NO_FATAL_FAILURE(StageStream(*truck, points));
    cRecordingPed* ped = MakePed(spot);
    cRecordingPed* far = MakePed({points[8].x + Units(2.5), points[8].y, points[8].z});
    // Not active: left alone.
    cRecordingPed* inactive = MakePed(spot);
    inactive->SetEnabled(false);

    Drive(*truck, true);
    EXPECT_EQ(KnockDowns(*ped), 3);
    ASSERT_FALSE(ped->records.empty());
    const sDamageInfo& d = ped->records.front();
    EXPECT_EQ(d.attacker, truck);
    EXPECT_EQ(d.amount, 0);
    EXPECT_EQ(d.reaction, 2);
    EXPECT_EQ(d.deathReaction, 2);
    EXPECT_EQ(d.weaponType, sDamageInfo::kNoWeapon);
    EXPECT_EQ(KnockDowns(*inactive), 0);
    EXPECT_EQ(KnockDowns(*far), 0);
}

TEST_F(FireTruckKnockDownTest, APed2Point5FromEveryPointAndThePlayerAreNeverKnockedDown) {
    cFireTruck* truck = Make<cFireTruck>();
    SeatDriver(*truck);
    const sFixedVector spot{at.x + Units(8), at.y, at.z};
    sFixedVector points[sWaterStream::kPoints];
    for (int32_t k = 0; k < sWaterStream::kPoints; ++k) {
        // All around the ped at 2.5 on the ground plane.
        const int32_t angle = k * 4096;
        points[k] = {spot.x + (Units(2.5) * FixedSin(angle) >> 12), spot.y + (Units(2.5) * FixedCos(angle) >> 12),
                     spot.z};
    }
    ASSERT_NO_FATAL_FAILURE(StageStream(*truck, points));
    cRecordingPed* ped = MakePed(spot);
    // The player stands right on point 2.
    player->SetPosition(points[2]);
    player->SetEnabled(true);
    Drive(*truck, true);
    EXPECT_EQ(KnockDowns(*ped), 0);
    EXPECT_NE(player->GetLastDamagedBy(), truck);
}

}  // namespace

namespace {

TEST_F(FireTruckTest, TheCannonNodeTurnsWithTheCannonAndKeepsItsOffset) {
    cFireTruck* truck = Make<cFireTruck>();
    SeatDriver(*truck);
    uint32_t node = 0;
    ASSERT_TRUE(truck->RenderModel().FindNode(kGunNodeTag, node));
    const sFixedVector offset = truck->RenderModel().GetNodeMatrix(node).t;
    for (int32_t frame = 0; frame < 4; ++frame) Drive(*truck, false, 4096);
    truck->UpdateRenderMatrices();
    sFixedMatrix expected;
    expected.SetRotateZ(cFireTruck::kCannonAhead - truck->GetCannonHeading());
    const sFixedMatrix& local = truck->RenderModel().GetNodeMatrix(node);
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(local.m[i], expected.m[i]) << i;
    EXPECT_EQ(local.t.x, offset.x);
    EXPECT_EQ(local.t.y, offset.y);
    EXPECT_EQ(local.t.z, offset.z);
}

}  // namespace
