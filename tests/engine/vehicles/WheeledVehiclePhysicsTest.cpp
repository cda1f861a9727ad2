// A car's drive, one update at a time, on flat ground or deep in water with
// nothing but the drive itself moving it: the forces each update leaves are
// turned into velocity, and the car stays where it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/PlayerVehicleState.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/vehicles/OverheadCam.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tests/engine/vehicles/WheeledTestRecord.h"

namespace {

constexpr int32_t kOne = 4096;

// Level ground at height 0, or water standing at the open-water surface;
// the surface kind as set.
class cTestGround : public cCollisionWorld {
public:
    sContact GetGroundAt(const sFixedVector& position, uint32_t) override {
        sContact contact;
        contact.point = {position.x, position.y, water ? kGroundWaterSurface : 0};
        contact.normal = {0, 0, static_cast<int16_t>(kOne)};
        contact.inWater = water ? 1 : 0;
        contact.surface = surface;
        return contact;
    }
    bool water = false;
    uint16_t surface = sContact::kSurfaceSolid;
};

class WheeledVehiclePhysicsTest : public cEntityWorldTest {
protected:
    static constexpr int32_t kCarModel = 10;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        SetCollisionWorld(&mGround);
        SeedRandomStreams(0);
        mRig.emplace(cVehicleModelRig::Records(16));
        ASSERT_TRUE(mRig->IsStarted());
        ASSERT_TRUE(mRig->MakeResident(kCarModel));
        mHandling.WriteHandlingTo(VehicleInfoManager().Record(kCarModel)->bytes.data());
    }
    void TearDown() override {
        delete mCar;
        DestroyPlayers();
        mRig.reset();
        SetCollisionWorld(nullptr);
        cEntityWorldTest::TearDown();
    }

    // A car standing at the origin with its engine off, driven (a virtual
    // driver holds seat 0) and under physics control.
    cCar& MakeCar() {
        mHandling.WriteHandlingTo(VehicleInfoManager().Record(kCarModel)->bytes.data());
        mCar = cCar::Create(kCarModel);
        EXPECT_NE(mCar, nullptr);
        mCar->ApplyHandling(true, kCarModel);
        mCar->SetAlive();
        mCar->Seats().SetVirtual(0, true);
        mCar->SetAwake(true);
        return *mCar;
    }

    // One update with these requests; the forces it left move the body's
    // velocity, not its position.
    void Update(int32_t throttle, int32_t steering = 0, uint8_t handbrake = 0, uint8_t brake = 0,
                uint8_t launch = 0) {
        sProcessContext context(sProcessContext::kTopSpeedIndex);
        context.throttle = throttle;
        context.steering = steering;
        context.handbrake = handbrake;
        context.brake = brake;
        context.launchRequest = launch;
        mCar->ApplyControls(context);
        mCar->ApplyAccumulatedForces();
    }

    int32_t ShiftUpRpm() const { return static_cast<int32_t>(int64_t{mHandling.maxRpm} * 3686 >> 12); }

    cTestGround mGround;
    sWheeledRecord mHandling;
    std::optional<cVehicleModelRig> mRig;
    cCar* mCar = nullptr;
};

TEST_F(WheeledVehiclePhysicsTest, TheFirstThrottleStartsTheEngineInFirstAtIdle) {
    cCar& car = MakeCar();
    car.SetEngineRunning(false);
    ASSERT_FALSE(car.IsEngineRunning());
    Update(kOne);
    EXPECT_TRUE(car.IsEngineRunning());
    EXPECT_EQ(car.Engine().gear, 1);
    EXPECT_EQ(car.Engine().rpm, 1000 * kOne);
    EXPECT_NE(car.GetDriveFlags() & cWheeledVehicle::kDriveDrive, 0);
}

TEST_F(WheeledVehiclePhysicsTest, FullThrottleShiftsUpAt90PercentWithTwoUpdatesWithoutDriveAndDownAtHalf) {
    cCar& car = MakeCar();
    int32_t updates = 0;
    int32_t lastRpm = 0;
    while (car.Engine().gear == 1 && updates < 2000) {
        lastRpm = car.Engine().rpm;
        Update(kOne);
        ++updates;
    }
    ASSERT_EQ(car.Engine().gear, 2) << "after " << updates << " updates";
    EXPECT_GE(car.Engine().rpm, ShiftUpRpm());
    EXPECT_LT(lastRpm, ShiftUpRpm());
    EXPECT_EQ(car.Engine().shiftDelay, 2);
    // The shift's two updates have no drive; the third drives again.
    Update(kOne);
    EXPECT_EQ(car.Engine().driveForce, 0);
    Update(kOne);
    EXPECT_EQ(car.Engine().driveForce, 0);
    Update(kOne);
    EXPECT_GT(car.Engine().driveForce, 0);
    ASSERT_EQ(car.Engine().gear, 2);

    // Braking slows the wheels; second goes back to first once the engine
    // falls to half its maximum.
    updates = 0;
    while (car.Engine().gear == 2 && updates < 2000) {
        lastRpm = car.Engine().rpm;
        Update(-kOne);
        ++updates;
    }
    ASSERT_EQ(car.Engine().gear, 1);
    EXPECT_LE(car.Engine().rpm, mHandling.maxRpm / 2);
    EXPECT_GT(lastRpm, mHandling.maxRpm / 2);
    EXPECT_EQ(car.Engine().shiftDelay, 2);
}

TEST_F(WheeledVehiclePhysicsTest, BrakingAtAStandstillInFirstReversesUnlessTheBrakeFlagForbidsIt) {
    struct sCase {
        uint8_t brakeFlag;
        int8_t gear;
    };
    for (const sCase c : {sCase{0, -1}, sCase{1, 1}}) {
        SCOPED_TRACE(c.brakeFlag);
        cCar& car = MakeCar();
        Update(-kOne, 0, 0, c.brakeFlag);
        EXPECT_EQ(car.Engine().gear, c.gear);
        Update(-kOne, 0, 0, c.brakeFlag);
        Update(-kOne, 0, 0, c.brakeFlag);
        const bool reversing = c.gear < 0;
        EXPECT_EQ((car.GetLightFlags() & cWheeledVehicle::kLightReverse) != 0, reversing);
        EXPECT_EQ((car.GetDriveFlags() & cWheeledVehicle::kDriveDrive) != 0, reversing);
        EXPECT_EQ((car.GetLightFlags() & cWheeledVehicle::kLightBrake) != 0, !reversing);
        if (reversing) {
            EXPECT_LE(car.Axle(1).wheelSpin, 0);
        }
        delete mCar;
        mCar = nullptr;
    }
}

TEST_F(WheeledVehiclePhysicsTest, HandbrakeAtFullLockLocksTheRearWheelsWithTheSkidFactorFull) {
    cCar& car = MakeCar();
    for (int32_t i = 0; i < 40; ++i) Update(kOne);
    ASSERT_GT(car.Axle(1).wheelSpin, 0);
    Update(kOne, kOne, 1);
    EXPECT_EQ(car.Axle(1).wheelSpin, 0);
    EXPECT_EQ(car.GetSkidFactor(), kOne);
    EXPECT_NE(car.GetDriveFlags() & cWheeledVehicle::kDriveHandbrakeTurn, 0);
    EXPECT_EQ(car.GetHandbrakeFrames(), 1);
    // Little steering holds the handbrake without the full skid.
    Update(kOne, 1024, 1);
    EXPECT_NE(car.GetDriveFlags() & cWheeledVehicle::kDriveHandbrakeStraight, 0);
    EXPECT_EQ(car.Axle(1).wheelSpin, 0);
    EXPECT_LT(car.GetSkidFactor(), kOne);
}

TEST_F(WheeledVehiclePhysicsTest, ABurstFrontTyreSteersWithHalfTheLockAndDrivesWithTwiceTheGearing) {
    struct sDriven {
        int32_t steerAngle;
        int32_t ratio;
    };
    const auto drive = [this](bool burst) {
        cCar& car = MakeCar();
        if (burst) car.BurstTyre(false);
        // Standing still, full lock reaches the limit at once.
        for (int32_t i = 0; i < 3; ++i) Update(0, kOne);
        const sDriven out{car.GetSteerAngle(), 0};
        Update(kOne);
        EXPECT_EQ(car.Engine().gear, 1);
        const sDriven driven{out.steerAngle, car.EffectiveRatio(kOne)};
        delete mCar;
        mCar = nullptr;
        return driven;
    };
    const sDriven whole = drive(false);
    const sDriven burst = drive(true);
    // The record's 60 degrees of range, in radians, either side.
    EXPECT_EQ(whole.steerAngle, 60 * kOne * 12868LL / 737280 / 2);
    EXPECT_EQ(burst.steerAngle, whole.steerAngle / 2);
    ASSERT_GT(whole.ratio, 0);
    EXPECT_NEAR(burst.ratio, 2 * whole.ratio, 1);
}

TEST_F(WheeledVehiclePhysicsTest, ABurnoutStartsBelow2Point5AndReleasedThrottleCancelsItAfter16Updates) {
    struct sCase {
        int32_t speed;
        uint8_t state;
    };
    for (const sCase c : {sCase{3 * kOne, 0}, sCase{2 * kOne, 1}}) {
        SCOPED_TRACE(c.speed);
        cCar& car = MakeCar();
        car.SetVelocity({0, c.speed, 0});
        Update(0, 0, 0, 0, 1);
        EXPECT_EQ(car.GetLaunchState(), c.state);
        delete mCar;
        mCar = nullptr;
    }

    cCar& car = MakeCar();
    car.SetVelocity({0, 2 * kOne, 0});
    Update(0, 0, 0, 0, 1);
    ASSERT_EQ(car.GetLaunchState(), 1);
    Update(0);
    ASSERT_EQ(car.GetLaunchState(), 2);
    for (int32_t i = 1; i <= 15; ++i) {
        Update(0);
        EXPECT_EQ(car.GetLaunchState(), 2) << i;
    }
    Update(0);
    EXPECT_EQ(car.GetLaunchState(), 0);
}

// A script waiting on the burnout (a mission's "do a burnout") hears of it
// once as it begins, however long it is held, and again for the next one.
TEST_F(WheeledVehiclePhysicsTest, ABurnoutPostsTheBurnoutEventOnceAsItBegins) {
    cCar& car = MakeCar();
    cRecordingHandler handler;
    ASSERT_TRUE(car.SubscribeBurnout(handler.Handle(8)));
    for (int32_t i = 0; i < 5; ++i) Update(0, 0, 0, 0, 1);
    ASSERT_EQ(car.GetLaunchState(), 1);
    DispatchEvents();
    EXPECT_EQ(handler.calls, std::vector<uint32_t>{8});
    // Let go (ready to launch), then held again: a second burnout.
    Update(0);
    ASSERT_EQ(car.GetLaunchState(), 2);
    Update(0, 0, 0, 0, 1);
    ASSERT_EQ(car.GetLaunchState(), 1);
    DispatchEvents();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{8, 8}));
    // Refused (too fast), nothing is heard.
    Update(0);
    car.SetVelocity({0, 3 * kOne, 0});
    Update(0, 0, 0, 0, 1);
    DispatchEvents();
    EXPECT_EQ(handler.calls.size(), 2u);
}

TEST_F(WheeledVehiclePhysicsTest, ABurnoutNeedsTheRecordsLaunchFlag) {
    mHandling.flags = 0;
    cCar& car = MakeCar();
    Update(0, 0, 0, 0, 1);
    EXPECT_EQ(car.GetLaunchState(), 0);
}

TEST_F(WheeledVehiclePhysicsTest, TheLaunchKicksTheCarForwardOnThrottleInTheReadyState) {
    cCar& car = MakeCar();
    // Holding the request charges the burnout; the charge carries the
    // launched state until it is used up.
    for (int32_t i = 0; i < 20; ++i) Update(0, 0, 0, 0, 1);
    Update(0);
    ASSERT_EQ(car.GetLaunchState(), 2);
    const int32_t before = car.GetVelocity().y;
    Update(kOne);
    EXPECT_EQ(car.GetLaunchState(), 3);
    EXPECT_GT(car.GetVelocity().y - before, 8 * kOne);
    // Releasing the throttle ends it.
    Update(0);
    EXPECT_EQ(car.GetLaunchState(), 0);
}

TEST_F(WheeledVehiclePhysicsTest, SixHundredAndOneUpdatesDeepInWaterSinkTheCarWithKind14) {
    mGround.water = true;
    cCar& car = MakeCar();
    car.SetPosition({0, 0, -5 * kOne});
    car.SetSolid(cVehicle::kSolidFullPhysics);
    for (int32_t i = 1; i <= 600; ++i) {
        Update(0);
        ASSERT_EQ(car.GetWaterCount(), i);
    }
    EXPECT_TRUE(car.IsInWater());
    EXPECT_NE(car.GetHealth(), 0);
    EXPECT_NE(car.GetLastDamageType(), cWheeledVehicle::kSinkingDamageKind);
    Update(0);
    EXPECT_EQ(car.GetLastDamageType(), cWheeledVehicle::kSinkingDamageKind);
    EXPECT_FALSE(car.IsEngineRunning());
}

TEST_F(WheeledVehiclePhysicsTest, AnAxleOffTheGroundGivesFullPhysicsAndSixGroundedUpdatesGiveSimplifiedBack) {
    cCar& car = MakeCar();
    ASSERT_TRUE(car.UsesSimplePhysics());
    car.SetPosition({0, 0, 2 * kOne});
    Update(kOne);
    EXPECT_FALSE(car.UsesSimplePhysics());
    // The physics reads which axles have their wheels down.
    EXPECT_EQ(car.GetWheelContacts(), 0);
    car.SetPosition({0, 0, 0});
    for (int32_t i = 1; i <= 5; ++i) {
        Update(kOne);
        EXPECT_FALSE(car.UsesSimplePhysics()) << i;
        EXPECT_EQ(car.GetWheelContacts(), 3) << i;
    }
    Update(kOne);
    EXPECT_TRUE(car.UsesSimplePhysics());
    EXPECT_EQ(car.GetVelocity().z, 0);
}

// The water's surface is no ground for a wheel: at the same height the
// axles stand on solid ground and find nothing on open water, so the body
// stays under full physics and falls; nor does the integrator's ground
// plane hold it up there.
TEST_F(WheeledVehiclePhysicsTest, WheelsStandOnSolidGroundButNotOnTheWatersSurface) {
    struct sCase {
        const char* name;
        uint16_t surface;
        uint8_t contacts;
        bool simple;
    };
    const sCase cases[] = {
        {"solid ground", sContact::kSurfaceSolid, 3, true},
        {"open water", sContact::kSurfaceWater, 0, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mGround.surface = c.surface;
        cCar& car = MakeCar();
        // Under full physics the axles probe on every update; six grounded
        // ones give simplified motion back.
        car.SetSolid(cVehicle::kSolidFullPhysics);
        for (int32_t i = 0; i < 6; ++i) Update(kOne);
        EXPECT_EQ(car.GetWheelContacts(), c.contacts);
        EXPECT_EQ(car.UsesSimplePhysics(), c.simple);
        EXPECT_FALSE(car.StopsOnWaterSurface());
        delete mCar;
        mCar = nullptr;
    }
}

// The tyre force of an axle sliding sideways with its wheels still: within
// the grip's limit (the axle's mass x grip x 30, held against the slide's
// own length) the axle's mass x the slide, past it the limit along the
// slide; both / 65536. A slide of 10.0 is within the limit though the
// mass x the slide is far past it.
TEST_F(WheeledVehiclePhysicsTest, ASlidingTyrePushesItsMassAgainstTheSlideUpToTheGripsLimit) {
    mHandling.mass = 3 * kOne / 2;
    const struct {
        const char* name;
        int32_t slide;
        bool limited;
    } cases[] = {{"a slide of 1.0", kOne, false}, {"a slide of 10.0", 10 * kOne, false},
                 {"a slide of 40.0", 40 * kOne, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cCar& car = MakeCar();
        car.SetVelocity({c.slide, 0, 0});
        Update(0);
        const sAxle& rear = car.Axle(1);
        ASSERT_NE(rear.onGround, 0);
        const int64_t mass = int64_t{car.GetMass()} * (kOne - car.GetFrontLoadShare()) >> 12;
        const int64_t limit = (mass * rear.baseGrip / kOne) * 30;
        ASSERT_EQ(c.slide > limit, c.limited);
        const int64_t expected = c.limited ? -int64_t{kOne} * limit / 65536 : -int64_t{c.slide} * mass / 65536;
        EXPECT_EQ(rear.force.x, expected);
        EXPECT_EQ(rear.force.y, 0);
        delete mCar;
        mCar = nullptr;
    }
}

TEST_F(WheeledVehiclePhysicsTest, ASteeredCarInSimplifiedMotionTurnsWithoutTipping) {
    // A car of the city's weight and tyres, light enough to turn: the
    // record's mass of 1500 leaves no inverse inertia to turn by.
    mHandling.mass = 3 * kOne / 2;
    mHandling.torque = 9 * kOne / 2;
    mHandling.comZ = kOne / 8;
    mHandling.grip = 2183;  // 0.533
    mHandling.lateralGrip = 16 * kOne;
    cCar& car = MakeCar();
    for (int32_t i = 0; i < 30; ++i) Update(kOne);
    ASSERT_TRUE(car.UsesSimplePhysics());
    ASSERT_GT(car.GetVelocity().y, 2 * kOne);
    int32_t turning = 0;
    for (int32_t i = 0; i < 10; ++i) {
        Update(kOne, -kOne);
        turning = std::max(turning, std::abs(car.GetAngularVelocity().z));
    }
    EXPECT_TRUE(car.UsesSimplePhysics());
    EXPECT_GT(turning, kOne / 4) << "the front tyres swing the car round";
    EXPECT_EQ(car.GetAngularVelocity().x, 0);
    EXPECT_EQ(car.GetAngularVelocity().y, 0);
}

TEST_F(WheeledVehiclePhysicsTest, ZeroDivisorsInTheRecordRunClean) {
    // No top speed, no maximum engine speed, no wheel radius, no mass and
    // both axles at the centre of mass: the drive runs without dividing by
    // any of them.
    mHandling.ratedTopSpeed = 0;
    mHandling.maxRpm = 0;
    mHandling.wheelRadius = 0;
    mHandling.mass = 0;
    mHandling.frontAxle = 0;
    mHandling.rearAxle = 0;
    mHandling.gearCount = 0;
    cCar& car = MakeCar();
    for (int32_t i = 0; i < 30; ++i) Update(i < 10 ? 5000 : -kOne, kOne, static_cast<uint8_t>(i > 20));
    EXPECT_GE(car.Engine().gear, -1);
    EXPECT_LE(car.Engine().gear, 6);
}

TEST_F(WheeledVehiclePhysicsTest, APlayerAtTheWheelFillsTheCameraRecordInItsFieldOrder) {
    cCar& car = MakeCar();
    car.Seats().SetVirtual(0, false);
    cPlayer& player = PlacePlayer(0, {});
    car.Seats().Occupy(&player, 0);
    car.Seats().SetSeated(0, true);
    car.SetHealth(100);
    PlayerVehicleState() = sPlayerVehicleState{};
    // Lifted clear of the ground: both axles off it, the car is airborne.
    car.SetPosition({0, 0, 2 * kOne});
    Update(kOne);
    const sPlayerVehicleState& state = PlayerVehicleState();
    EXPECT_EQ(state.present, 1);
    EXPECT_EQ(state.further[0], 1);
    EXPECT_EQ(state.further[1], 1);
    EXPECT_EQ(state.further[2], 0);
    EXPECT_EQ(state.driverPedType, player.GetPedType());
    EXPECT_EQ(state.health, 100);
    EXPECT_EQ(state.lowHealth, 0);
    EXPECT_EQ(state.takenDown, 0);
    EXPECT_EQ(state.inWater, 0);
    EXPECT_EQ(state.inAir, 1);
    car.Seats().ClearSeat(0);

    // Without a player at the wheel the record is left alone.
    PlayerVehicleState() = sPlayerVehicleState{};
    car.Seats().SetVirtual(0, true);
    Update(kOne);
    EXPECT_EQ(PlayerVehicleState().present, 0);
    EXPECT_EQ(PlayerVehicleState().inAir, 0);
}

TEST_F(WheeledVehiclePhysicsTest, OnlyAnUpdateThatAPlayerDrivesMarksTheCarDrivenByAPlayer) {
    cCar& car = MakeCar();
    Update(kOne);
    EXPECT_FALSE(car.WasDrivenByPlayer()) << "a virtual driver";
    car.Seats().SetVirtual(0, false);
    cPlayer& player = PlacePlayer(0, {});
    car.Seats().Occupy(&player, 0);
    car.Seats().SetSeated(0, true);
    Update(kOne);
    EXPECT_TRUE(car.WasDrivenByPlayer());
    car.Seats().ClearSeat(0);
    Update(kOne);
    EXPECT_FALSE(car.WasDrivenByPlayer()) << "the byte is cleared each update";
}

TEST_F(WheeledVehiclePhysicsTest, ATouchDragRunsTheDriveOfASleepingCarAndIsHeldWithin85) {
    cCar& car = MakeCar();
    car.SetAwake(false);
    car.BeginTouchDrag(kOne);
    car.MoveTouchDrag(kOne + 100 * kOne);
    Update(0);
    EXPECT_EQ(car.TouchDrag().offset, cWheeledVehicle::kTouchDragLimit) << "measured from the start, held";
    car.MoveTouchDrag(kOne - 200 * kOne);
    Update(0);
    EXPECT_EQ(car.TouchDrag().offset, -cWheeledVehicle::kTouchDragLimit);
    car.MoveTouchDrag(kOne - 10 * kOne);
    Update(0);
    EXPECT_EQ(car.TouchDrag().offset, -10 * kOne);
    car.EndTouchDrag();
    EXPECT_FALSE(car.IsTouchDragActive());
}

TEST_F(WheeledVehiclePhysicsTest, AnOverturnedCarCountsItsUpdatesAndRocksWithTheSteering) {
    cCar& car = MakeCar();
    // On its right side: the body's up axis lies along the ground.
    sFixedMatrix matrix = car.GetMatrix();
    const int16_t onSide[9] = {0, 0, -4096, 0, 4096, 0, 4096, 0, 0};
    std::copy(std::begin(onSide), std::end(onSide), std::begin(matrix.m));
    car.SetMatrix(matrix);
    ASSERT_TRUE(car.IsOnItsSide());
    for (int32_t i = 1; i <= 11; ++i) {
        Update(0, kOne);
        EXPECT_EQ(car.GetOverturnedCount(), i);
    }
    // Steering one way sets the rock count going; it then decays a step an
    // update.
    EXPECT_GT(car.GetRockCount(), 0);
    const int16_t rock = car.GetRockCount();
    Update(0, 0);
    EXPECT_EQ(car.GetRockCount(), rock - 1);
    car.SetMatrix(sFixedMatrix{{4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, car.GetPosition()});
    Update(0);
    EXPECT_EQ(car.GetOverturnedCount(), 0);
    EXPECT_EQ(car.GetRockCount(), 0);
}

TEST_F(WheeledVehiclePhysicsTest, AnOverturnedCarIsTakenDownOnItsEleventhUpdateOnlyInTheRamState) {
    cPlayer& player = PlacePlayer(0, {});
    SeeFromAbove(player, {});
    for (const bool rammed : {true, false}) {
        SCOPED_TRACE(rammed);
        cCar& car = MakeCar();
        sFixedMatrix matrix = car.GetMatrix();
        const int16_t onSide[9] = {0, 0, -4096, 0, 4096, 0, 4096, 0, 0};
        std::copy(std::begin(onSide), std::end(onSide), std::begin(matrix.m));
        car.SetMatrix(matrix);
        ASSERT_TRUE(car.IsOnItsSide());
        car.SetOnScreen(true);
        car.SetPretendCop(1);
        if (rammed) car.StartRamState(0);
        for (int32_t i = 1; i <= 10; ++i) {
            Update(0);
            ASSERT_FALSE(car.IsTakenDown()) << i;
        }
        Update(0);
        EXPECT_EQ(car.IsTakenDown(), rammed);
        delete mCar;
        mCar = nullptr;
    }
}

}  // namespace

