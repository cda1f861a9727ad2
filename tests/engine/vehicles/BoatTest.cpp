// The boat: its handling record, engine and rudder, the sea it floats on,
// the heading hold and stopping, the propeller out of the water, and the
// records that would divide by zero.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/ai/AITask.h"
#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/foundation/FixedMath.h"
#include "engine/peds/AITarget.h"
#include "engine/vehicles/JetSki.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/WaterEmitters.h"
#include "tests/engine/vehicles/BoatTestSupport.h"

namespace {

class BoatTest : public cBoatTest {
protected:
    // Leaves out the vertical part, so a boat that bobs on the sea still counts as standing still.
    static int32_t HorizontalSpeed(const cBoat& boat) {
        const sFixedVector& v = boat.GetVelocity();
        return Length({v.x, v.y, 0});
    }
};

TEST_F(BoatTest, TheRecordGivesTheBoatItsBodyEngineAndRudder) {
    cBoat* boat = Make<cBoat>();
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->GetTypeId(), 41);
    EXPECT_EQ(boat->GetMass(), record.mass);
    EXPECT_EQ(boat->GetHalfExtents().x, record.halfX);
    EXPECT_EQ(boat->GetHalfExtents().y, record.halfY);
    EXPECT_EQ(boat->GetHalfExtents().z, record.halfZ);
    EXPECT_EQ(boat->GetLocalProbeCentre().z, record.halfZ) << "the hull stands on the origin";
    EXPECT_EQ(boat->GetTopRevs(), record.topRevs);
    EXPECT_EQ(boat->GetRiseTime(), record.riseTime);
    EXPECT_EQ(boat->GetThrustCoefficient(), record.thrust);
    // 60 degrees is pi / 3 radians.
    EXPECT_NEAR(boat->GetMaxRudder(), 4289, 2);
    // 6000.0 over 2.0 seconds, for one frame of 17/512 second.
    EXPECT_EQ(boat->RevStep(), static_cast<int32_t>(int64_t{record.topRevs} * kOne / record.riseTime * 17 / 512));
    EXPECT_EQ(boat->GetGear(), 1);
    EXPECT_FALSE(boat->IsEngineRunning());
    // The vehicle base's water handling is not for boats.
    EXPECT_FALSE(boat->IsInWater());
    // The qualified call goes past the boat's own answer to the one of cEntity, which does know
    // that the boat is in water. The two differ on purpose, so code that holds a boat has to
    // choose which one it asks.
    EXPECT_TRUE(boat->cEntity::IsInWater());
    // Nor does the ground contact under water hold up the hull.
    EXPECT_FALSE(boat->StopsOnWaterSurface());
}

TEST_F(BoatTest, TheOpenModelsAreFiredFromEvenWithoutARecord) {
    const struct {
        int32_t model;
        bool open;
    } cases[] = {{11, true}, {36, true}, {39, true}, {44, true}, {99, true}, {12, false}, {35, false}};
    for (const auto& c : cases) {
        cBoat* boat = Make<cBoat>();
        ASSERT_NE(boat, nullptr);
        // Both flags are cleared first, so a true afterwards comes from ApplyHandling and not from
        // how the boat was made. Its first argument is false, which is the case without a record.
        boat->SetDriveBy(false);
        boat->SetOpenTop(false);
        boat->ApplyHandling(false, c.model);
        EXPECT_EQ(boat->CanDriveBy(), c.open) << c.model;
        EXPECT_EQ(boat->IsOpenTop(), c.open) << c.model;
    }
    cJetSki* ski = cJetSki::Create(kModel);
    ASSERT_NE(ski, nullptr);
    // The ski does not come from Make, so it is entered by hand into the fixture's list of made
    // objects.
    made.push_back(ski);
    EXPECT_EQ(ski->GetTypeId(), 42);
    EXPECT_TRUE(ski->CanDriveBy());
    EXPECT_TRUE(ski->IsOpenTop());
}

TEST_F(BoatTest, TheFirstThrottleStartsTheEngineAtIdleAndTheRevsRiseToTheTop) {
    cBoat* boat = Float<cBoat>();
    Step(*boat, kOne);
    EXPECT_TRUE(boat->IsEngineRunning());
    // Starting and the first rise happen in the same frame, hence idle plus one step. At about
    // 99.6 revs per frame the top of 6000.0 is reached in some 60 frames, so 200 also show that
    // the revs stop there.
    EXPECT_EQ(boat->GetRevs(), cBoat::kIdleRevs + boat->RevStep());
    for (int32_t frame = 0; frame < 200; ++frame) Step(*boat, kOne);
    EXPECT_EQ(boat->GetRevs(), record.topRevs);
    // Letting go the revs fall back to idle, and the engine keeps running.
    for (int32_t frame = 0; frame < 200; ++frame) Step(*boat);
    EXPECT_EQ(boat->GetRevs(), cBoat::kIdleRevs);
    EXPECT_TRUE(boat->IsEngineRunning());
}

TEST_F(BoatTest, ReverseInForwardGearFlipsTheGearForOneFrameThenPushesAsternAtHalfThrust) {
    cBoat* ahead = Float<cBoat>();
    cBoat* astern = Float<cBoat>();
    // This frame is spent on the gear: the revs are at idle afterwards and no acceleration is
    // flagged. The boat going ahead gets no such frame, and since its engine starts at idle on its
    // first throttle, the two climb together in the loop below.
    Step(*astern, -kOne);
    EXPECT_EQ(astern->GetGear(), -1);
    EXPECT_EQ(astern->GetRevs(), cBoat::kIdleRevs);
    EXPECT_EQ(astern->GetControlBits() & cBoat::kControlAccelerate, 0u);

    // Held still at the sea line, the only horizontal force is the
    // propeller's: at equal revs astern pushes half as hard the other way.
    int32_t compared = 0;
    for (int32_t frame = 0; frame < 80; ++frame) {
        for (cBoat* boat : {ahead, astern}) {
            boat->SetPosition({boat->GetPosition().x, boat->GetPosition().y, kSea});
            boat->SetVelocity({0, 0, 0});
            boat->SetAngularVelocity({0, 0, 0});
        }
        sProcessContext forward = Controls(kOne);
        sProcessContext reverse = Controls(-kOne);
        // The forces are read after ApplyControls and before ApplyAccumulatedForces, while they
        // are still in the accumulator.
        ahead->ApplyControls(forward);
        astern->ApplyControls(reverse);
        ASSERT_EQ(astern->GetGear(), -1);
        // Thrust is compared at equal revs, so a gap here would make the half-thrust check
        // meaningless; the test stops instead.
        ASSERT_EQ(ahead->GetRevs(), astern->GetRevs());
        const int32_t pushAhead = ahead->GetForceAccumulator().y;
        const int32_t pushAstern = astern->GetForceAccumulator().y;
        if (ahead->GetRevs() > cBoat::kThrustRevs) {
            EXPECT_GT(pushAhead, 0);
            EXPECT_NEAR(pushAstern, -pushAhead / 2, 2) << frame;
            // Counts the frames that had thrust to compare. Without the check after the loop, a
            // propeller that never pushed would pass the test.
            ++compared;
        } else {
            EXPECT_EQ(pushAhead, 0) << "no thrust at or below 1000.0 revs";
        }
        ahead->ApplyAccumulatedForces();
        astern->ApplyAccumulatedForces();
    }
    EXPECT_GT(compared, 10);

    // Let loose, the astern boat gathers way backwards.
    for (int32_t frame = 0; frame < 30; ++frame) Step(*astern, -kOne);
    EXPECT_LT(astern->GetVelocity().y, -kOne / 2);
}

TEST_F(BoatTest, TheRudderTurnsByItsRateUpToHalfItsRangeLessTheFadeWithSpeed) {
    cBoat* boat = Float<cBoat>();
    // A tenth of the range per frame: 4289 / 10 = 428. Half the range is 2144, so full steering
    // gets there on the sixth frame, well within the 20 below.
    const int32_t rate = boat->GetMaxRudder() / 10;
    Step(*boat, 0, kOne);
    EXPECT_NEAR(boat->GetRudder(), rate, 1);
    Step(*boat, 0, kOne);
    EXPECT_NEAR(boat->GetRudder(), 2 * rate, 2);
    for (int32_t frame = 0; frame < 20; ++frame) {
        // Speed takes away rudder, so the boat is stopped before each step to show the full half
        // range.
        boat->SetVelocity({0, 0, 0});
        Step(*boat, 0, kOne);
    }
    EXPECT_EQ(boat->GetRudder(), boat->GetMaxRudder() / 2);
    // Left starts from the other side at once; no input centres it.
    Step(*boat, 0, -kOne);
    // From 2144 on one side the rudder goes straight to -428 without passing back through the
    // middle first.
    EXPECT_NEAR(boat->GetRudder(), -rate, 1);
    Step(*boat);
    EXPECT_EQ(boat->GetRudder(), 0);

    // At 20.0 (about 44.8 mph) half a degree per mph takes 22 degrees off
    // the 30 of half the range, unless the record asks for no limit.
    for (const bool noLimit : {false, true}) {
        for (int32_t frame = 0; frame < 20; ++frame) {
            boat->SetVelocity({0, 20 * kOne, 0});
            sProcessContext context = Controls(0, kOne);
            context.noSpeedLimit = noLimit ? 1 : 0;
            boat->ApplyControls(context);
        }
        // 30 degrees less 22 leaves 8 of the range's 60, so 4289 * 8 / 60 = 571. The exact fade is
        // 22.4 degrees and would give about 543, which the slack of 40 takes in.
        const int32_t expected = noLimit ? boat->GetMaxRudder() / 2 : 4289 * 8 / 60;
        EXPECT_NEAR(boat->GetRudder(), expected, 40) << noLimit;
    }
}

TEST_F(BoatTest, AStillBoatWithoutThrottleKeepsItsHeadingAndStopsDrifting) {
    const int32_t heading = 12000;
    cBoat* boat = Float<cBoat>(heading);
    boat->SetVelocity({kOne, kOne / 2, 0});
    boat->SetAngularVelocity({0, 0, 1000});
    for (int32_t frame = 0; frame < 120; ++frame) Step(*boat);
    EXPECT_TRUE(boat->IsHoldingHeading());
    EXPECT_TRUE(boat->IsStopped());
    EXPECT_EQ(boat->GetHeldHeading(), static_cast<int16_t>(heading));
    // The difference is cut to 16 bits so that it wraps with the heading: two headings on either
    // side of the wrap come out close together. 64 is about a third of a degree.
    EXPECT_NEAR(static_cast<int16_t>(boat->GetHeading() - heading), 0, 64);
    EXPECT_LT(HorizontalSpeed(*boat), 64);
    // It floats: the sea bears it near its surface.
    EXPECT_NEAR(boat->GetPosition().z, kSea, kOne);

    // Turned off its heading by a wave, the hold brings it back.
    boat->SetAngularVelocity({0, 0, 3000});
    // Integrates without ApplyControls, so the hold gets no chance to act while the spin carries
    // the boat round. The check below makes sure there is a real error of over 2 degrees to
    // correct.
    for (int32_t frame = 0; frame < 5; ++frame) boat->Integrate(kOne);
    ASSERT_GT(std::abs(static_cast<int16_t>(boat->GetHeading() - heading)), 400);
    // It turns back at the rate of its error, a second's worth a second.
    for (int32_t frame = 0; frame < 150; ++frame) Step(*boat);
    EXPECT_TRUE(boat->IsHoldingHeading());
    EXPECT_NEAR(static_cast<int16_t>(boat->GetHeading() - heading), 0, 64);
}

TEST_F(BoatTest, TheRudderAndABumpLetGoOfTheHeadingWhichReturnsOnceTheSpinSettles) {
    cBoat* boat = Float<cBoat>();
    Step(*boat);
    ASSERT_TRUE(boat->IsHoldingHeading());
    Step(*boat, 0, kOne);
    EXPECT_FALSE(boat->IsHoldingHeading());
    // One step without steering is enough here because the boat has no spin to lose. After the
    // bump below, the countdown has to run out first.
    Step(*boat);
    EXPECT_TRUE(boat->IsHoldingHeading()) << "a still boat settles at once";

    sContact contact;
    contact.point = boat->GetPosition();
    contact.normal = {0, 0, static_cast<int16_t>(kOne)};
    boat->OnContact(contact);
    EXPECT_EQ(boat->GetBumpCountdown(), cBoat::kBumpFrames);
    int32_t frames = 0;
    // Counts the steps until the heading is held again, the last one included. The limit of 40
    // ends the loop if that never happens, and it has to stay above kBumpFrames for the check to
    // work.
    do {
        Step(*boat);
        ++frames;
    } while (!boat->IsHoldingHeading() && frames < 40);
    EXPECT_EQ(frames, cBoat::kBumpFrames);
}

TEST_F(BoatTest, OutsideLoadedWaterTheSeaIsFlatAtItsDefaultHeightWithNoBounceBelowSpeed5) {
    for (const sFixedVector& point : {sFixedVector{Units(-300), Units(900), 0}, sFixedVector{at.x, at.y, kSea},
                                      sFixedVector{Units(1234), Units(-77), Units(-20)}}) {
        int32_t surface = 0;
        // A point up to 1.0 above the surface still counts as in the water. The surface height is
        // written for points outside the water as well, as the next line checks.
        EXPECT_EQ(cBoat::IsPointInWater(point, &surface), point.z <= kSea + kOne);
        EXPECT_EQ(surface, kSea);
    }
    const struct {
        int32_t speed;
        bool bounces;
    } cases[] = {{0, false}, {Units(4.9), false}, {Units(5.0), false}, {Units(10), true}, {Units(30), true}};
    for (const auto& c : cases) {
        cBoat* boat = Float<cBoat>();
        int32_t highest = 0;
        for (int32_t frame = 0; frame < 30; ++frame) {
            // Put back on the sea line at the same speed every frame, so neither the throttle nor
            // the waves can move the boat out of the case being tested.
            boat->SetPosition({at.x, at.y, kSea});
            boat->SetVelocity({0, c.speed, 0});
            boat->SetAngularVelocity({0, 0, 0});
            sProcessContext context = Controls(kOne);
            boat->ApplyControls(context);
            // A bounce may go either way, so its size is kept. The limit is strict: exactly 5.0
            // gives none.
            highest = std::max(highest, std::abs(boat->GetBounce()));
        }
        EXPECT_EQ(highest > 0, c.bounces) << c.speed;
        EXPECT_LT(boat->GetWaveIndex(), 4);
    }
}

TEST_F(BoatTest, AMovingBoatLeavesAWakeFromItsFirstFrameButOnlyWhereItsBowIsInTheWater) {
    const struct {
        const char* what;
        int32_t z;
        int32_t speed;
        bool wake;
        bool trail;
    } cases[] = {
        {"afloat at speed", kSea, 3 * kOne, true, true},
        {"lifted clear of the sea", 0, 3 * kOne, true, false},
        {"afloat and slow", kSea, 2 * kOne, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cBoat* boat = Make<cBoat>({at.x, at.y, c.z});
        ASSERT_NE(boat, nullptr);
        boat->SetVelocity({0, c.speed, 0});
        boat->Process();
        auto* wake = dynamic_cast<cBoatWakeEmitter*>(boat->GetWakeEmitter());
        ASSERT_EQ(wake != nullptr, c.wake);
        // A slow boat has no emitter to look at, so its trail value is not checked.
        if (wake == nullptr) continue;
        // A trail point fed (without particle memory here it draws nothing)
        // leaves the wake to die out once no more come.
        EXPECT_EQ((wake->EmitterFlags() & cParticleEmitterBase::kDestroyWhenEmpty) != 0, c.trail);
        wake->Delete(true);
    }
}

TEST_F(BoatTest, ABoatOnLandGetsNoThrustFromItsPropeller) {
    ground.height = 0;
    cBoat* boat = Make<cBoat>({at.x, at.y, record.halfZ});
    boat->SetAwake(true);
    for (int32_t frame = 0; frame < 100; ++frame) {
        // Held still, so that no resistance to movement shows up among the horizontal forces and a
        // zero really means no thrust. The revs are not touched and climb for 100 frames, more
        // than the 60 or so they need.
        boat->SetVelocity({0, 0, 0});
        sProcessContext context = Controls(kOne);
        boat->ApplyControls(context);
        EXPECT_FALSE(boat->IsPropellerInWater());
        EXPECT_EQ(boat->GetForceAccumulator().x, 0);
        EXPECT_EQ(boat->GetForceAccumulator().y, 0);
        boat->ApplyAccumulatedForces();
    }
    EXPECT_EQ(boat->GetRevs(), record.topRevs) << "the engine revs all the same";

    // Afloat, the same throttle drives it.
    cBoat* afloat = Float<cBoat>();
    for (int32_t frame = 0; frame < 60; ++frame) Step(*afloat, kOne);
    EXPECT_TRUE(afloat->IsPropellerInWater());
    EXPECT_GT(afloat->GetVelocity().y, kOne);
}

TEST_F(BoatTest, ARecordWithoutRiseTimeOrMassNeitherRevsNorAcceleratesNorDividesByZero) {
    record.riseTime = 0;
    record.mass = 0;
    // The boat takes its handling when it is made, so the record is written before Float. With no
    // rise time RevStep is 0 and the revs stay at idle; with no mass the speed stays at 0.
    WriteRecord(record);
    cBoat* boat = Float<cBoat>();
    EXPECT_EQ(boat->RevStep(), 0);
    for (int32_t frame = 0; frame < 30; ++frame) Step(*boat, kOne);
    EXPECT_EQ(boat->GetRevs(), cBoat::kIdleRevs);
    EXPECT_EQ(boat->GetVelocity().y, 0);

    // The AI's acceleration limit comes from the mass too.
    sAITarget goal;
    goal.SetPosition(at.x, at.y + Units(50), kSea);
    auto* task = new cGotoTargetInVehicleStraightLine(&goal, 0);
    sTaskContext context;
    context.vehicle = boat;
    // From here on the name record means this context and hides the fixture's handling record. The
    // task belongs to the test, which deletes it at the end.
    sProcessContext record = Controls(0);
    EXPECT_FALSE(boat->DriveTowardsTarget(context, record, *task));
    EXPECT_EQ(record.directRudderRequest, 1);
    delete task;
}

TEST_F(BoatTest, TheEntryPointsLieAtTheSeatAndNoDirectionIsGivenUpsideDown) {
    cBoat* boat = Float<cBoat>();
    boat->UpdateRenderMatrices();
    cRecordingPed* ped = SeatDriver(*boat);
    sShortVector forward{};
    std::array<sFixedVector, 2> points{};
    EXPECT_EQ(boat->GetEntryPoints(*ped, forward, points), 1);
    EXPECT_EQ(forward.y, kOne);
    const int32_t seatY = boat->GetSeatOffset(0).y;
    EXPECT_EQ(points[0].y - boat->GetPosition().y, seatY);
    // Heights above the boat's position: 4915 is 1.2 and the second point's 3072 is 0.75. That
    // second point also lies 3584, or 0.875, ahead of the seat.
    EXPECT_EQ(points[0].z - boat->GetPosition().z, 4915);
    EXPECT_EQ(points[1].y - boat->GetPosition().y, seatY + 3584);
    EXPECT_EQ(points[1].z - boat->GetPosition().z, 3072);
    boat->Roll(kHalfTurn);
    // The count stays 1 when the boat is upside down, so the zero direction is the sign that there
    // is none. A caller has to look at the direction before using it.
    EXPECT_EQ(boat->GetEntryPoints(*ped, forward, points), 1);
    EXPECT_EQ(forward.x, 0);
    EXPECT_EQ(forward.y, 0);
    EXPECT_EQ(forward.z, 0);
}

TEST_F(BoatTest, AStuckAIBoatBacksOffTurningAwayThenDrivesOnAndStopsOnArrival) {
    cBoat* boat = Float<cBoat>();
    sAITarget goal;
    goal.SetPosition(at.x - Units(40), at.y + Units(40), kSea);
    auto* task = new cGotoTargetInVehicleStraightLine(&goal, 0);
    sTaskContext context;
    context.vehicle = boat;
    context.task = task;
    context.root = task;
    // One call of the driver with fresh controls, so what comes back was set by that call. It also
    // checks that the order has not ended, which is why the arrival at the end of the test does
    // not use it.
    const auto drive = [&] {
        sProcessContext record = Controls(0);
        EXPECT_FALSE(boat->DriveTowardsTarget(context, record, *task));
        return record;
    };

    // Open water to a target ahead on the left: the rudder turns to it.
    sProcessContext record = drive();
    EXPECT_EQ(record.directRudderRequest, 1);
    EXPECT_LT(record.steering, 0);
    EXPECT_GT(record.throttle, 0);

    // The boat is reported stuck for one call only. The manoeuvre then runs on by the boat's own
    // count of frames, which is what the loop below follows.
    boat->SetStuck(true);
    record = drive();
    boat->SetStuck(false);
    EXPECT_EQ(record.steering, kOne) << "full rudder away from the target's side, astern";
    EXPECT_EQ(record.throttle, -kOne);
    // The call just made is the first one astern, so the count starts at 1. Of the 60 calls 19 go
    // astern with full rudder and 40 go ahead with the rudder straight; the remaining one fits
    // neither pattern.
    int32_t astern = 1;
    int32_t ahead = 0;
    for (int32_t frame = 1; frame < 60; ++frame) {
        record = drive();
        if (record.throttle == -kOne && record.steering == kOne) ++astern;
        if (record.throttle == kOne && record.steering == 0) ++ahead;
    }
    EXPECT_EQ(astern, 19);
    EXPECT_EQ(ahead, 40);
    EXPECT_EQ(boat->GetBackOffFrames(), 0);
    record = drive();
    EXPECT_LT(record.steering, 0) << "normal driving again";

    // At the target: full astern without reversing, and the order ends.
    goal.SetPosition(boat->GetPosition());
    sProcessContext arrived = Controls(0);
    EXPECT_TRUE(boat->DriveTowardsTarget(context, arrived, *task));
    EXPECT_EQ(arrived.throttle, -kOne);
    EXPECT_EQ(arrived.noReverse, 1);
    delete task;
}

}  // namespace
