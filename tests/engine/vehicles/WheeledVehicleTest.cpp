// The wheeled vehicle: handling set-up from the record, the per-frame step
// (sinking, reposition, ramp, reverse timer, boost), tyres, hits, the throw,
// the engine, the AI's gear limits and its drive step towards a target.
#include <gtest/gtest.h>

#include <array>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/ai/AITaskPool.h"
#include "engine/ai/DirectVehicleControl.h"
#include "engine/ai/GotoTargetInVehicleStraightLine.h"
#include "engine/ai/TaskRoutines.h"
#include "engine/audio/SoundManager.h"
#include "engine/audio/VehicleSounds.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/RoadQuery.h"
#include "engine/vehicles/DriveGeometry.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/peds/SampleCityNodes.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"
#include "tools/sampledata/CityNodes.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

using vehicle_record_bytes::kRecordSize;

// Tests a wheeled car by feeding it handling values: InfoBytes packs them into a table image, Load
// hands that to the shared vehicle info manager, and Make builds a car for a record number. The
// direct tests set flags and call Process once per frame, while the drive-step tests run a task
// through Step and read the throttle and steering left in a fresh sProcessContext. Vehicle info,
// players, road nodes and the collision world outlive a single test body, so the fixtures tear
// them down in a fixed order. Distances and factors are fixed point with 4096 as 1.0.
constexpr int32_t Units(double v) { return static_cast<int32_t>(v * 4096.0); }

// The handling fields of one record, by their offsets.
struct sHandling {
    // The 16-bit fields hold values from -8.0 to just under 8.0: Units(8.0) would be 32768 and no
    // longer fit, which limits the sizes a test can choose.
    int16_t sizeX = Units(1.0);
    int16_t sizeY = Units(2.0);
    int16_t sizeZ = Units(2.0);
    // An all-zero centre of mass counts as unset. The car then works out its own, so tests that
    // keep these defaults get a centre 1.0 ahead of the origin.
    int16_t comX = 0;
    int16_t comY = 0;
    int16_t comZ = 0;
    int16_t driveShare = 2048;
    int16_t brakeShare = 2048;
    int16_t wheelRadius = Units(0.4);
    int16_t frontAxleY = Units(1.5);
    int16_t rearAxleY = Units(-1.5);
    int16_t grip = Units(1.5);
    uint8_t gearCount = 5;
    uint16_t topSpeed = 100;
    int32_t mass = Units(1.0);
    int32_t steerRange = Units(60.0);  // degrees
    int32_t torque = Units(3.0);
    int32_t maxRpm = Units(6000.0);
};

// Starts from the shared record builder's bytes and overwrites just the handling fields, so
// whatever else a valid table needs comes from there. The records follow a 4-byte head, which puts
// record i at 4 + i * kRecordSize.
std::vector<uint8_t> InfoBytes(const std::vector<sHandling>& records) {
    std::vector<vehicle_record_bytes::sRecordFields> fields(records.size());
    std::vector<uint8_t> bytes = vehicle_record_bytes::InfoBytes(fields);
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t at = 4 + i * kRecordSize;
        const sHandling& h = records[i];
        const auto put16 = [&](uint32_t offset, int32_t v) {
            // The cast keeps the bit pattern of a negative value: the rear axle at -1.5 is -6144
            // and is stored as 59392, which reads back as -6144 through a signed 16-bit field.
            record_bytes::Put16(bytes, at + offset, static_cast<uint16_t>(v));
        };
        const auto put32 = [&](uint32_t offset, int32_t v) {
            record_bytes::Put32(bytes, at + offset, static_cast<uint32_t>(v));
        };
        put16(40, h.sizeX);
        put16(42, h.sizeY);
        put16(44, h.sizeZ);
        put16(46, h.comX);
        put16(48, h.comY);
        put16(50, h.comZ);
        put16(52, h.driveShare);
        put16(54, h.brakeShare);
        put16(56, h.wheelRadius);
        put16(58, h.frontAxleY);
        put16(60, h.rearAxleY);
        put16(72, h.grip);
        // The gear count is a single byte, so it is written directly; a 16-bit write here would
        // also change the byte at offset 77.
        bytes[at + 76] = h.gearCount;
        put16(78, h.topSpeed);
        put32(80, h.mass);
        put32(96, h.steerRange);
        put32(108, h.torque);
        put32(112, h.maxRpm);
        // No light flag, no model behind the record.
        put16(142, 0);
        put16(2, 0xFFFF);
    }
    return bytes;
}

// Gives the car an empty Render so that it can be created without drawing, and makes the protected
// setters public so that a test can put the car into a state without driving it there.
class cTestWheeled : public cWheeledVehicle {
public:
    explicit cTestWheeled(int32_t model) : cWheeledVehicle(model, 45) {}
    void Render(const cBaseCam&) override {}
    using cWheeledVehicle::MutableAxle;
    using cWheeledVehicle::MutableEngine;
    using cWheeledVehicle::SetBoost;
    using cWheeledVehicle::SetDriveFlags;
    // The wanted shift is just a request; the refresh afterwards is what lets the car take it up.
    // Callers check UpdateShift() before they rely on the number.
    void SetShift(uint8_t shift) {
        SetWantedShift(shift);
        RefreshUpdateRate();
    }
};

class WheeledVehicleTest : public cEntityWorldTest {
protected:
    void TearDown() override {
        // Players go first, then the records, and the base world last. Cars held in a test's local
        // variables are already destroyed by this time.
        DestroyPlayers();
        VehicleInfoManager().Reset();
        cEntityWorldTest::TearDown();
    }

    // Replaces the whole table, so record numbers start at 0 again after each call. A failed
    // ASSERT leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void Load(const std::vector<sHandling>& records) {
        VehicleInfoManager().Reset();
        std::string error;
        ASSERT_TRUE(VehicleInfoManager().LoadTables(InfoBytes(records), {}, &error)) << error;
    }

    // The model is the index of the record in the last Load, so Load has to run first.
    std::unique_ptr<cTestWheeled> Make(int32_t model = 0) { return std::make_unique<cTestWheeled>(model); }
};

// Record 1 differs from record 0 in size as well as in mass, grip and engine, so a box that
// followed the new record would show up in the checks after the switch.
TEST_F(WheeledVehicleTest, ASecondHandlingChangesMassGripAndEngineButNotTheBox) {
    sHandling light;
    sHandling heavy;
    heavy.sizeX = Units(3.0);
    heavy.sizeY = Units(5.0);
    heavy.sizeZ = Units(3.0);
    heavy.mass = Units(4.0);
    heavy.grip = Units(2.5);
    heavy.torque = Units(9.0);
    heavy.maxRpm = Units(4000.0);
    ASSERT_NO_FATAL_FAILURE(Load({light, heavy}));
    auto car = Make(0);
    // 1.1 times the record across and along, even.
    const sFixedVector box = car->GetHalfExtents();
    // The record's sizes are half extents. For x, 4096 * 9010 / 4096 is 9010, halved to 4505,
    // which is about 1.1; z takes the record's 2.0 without the extra tenth.
    EXPECT_EQ(box.x, Units(1.0) * 9010 / 4096 / 2);
    EXPECT_EQ(box.y, Units(2.0) * 9010 / 4096 / 2);
    EXPECT_EQ(box.z, Units(2.0));
    // The bounding radius goes with the box.
    const int32_t radius = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(box))));
    EXPECT_EQ(car->GetRadius(), radius);
    EXPECT_EQ(car->GetMass(), Units(1.0));

    car->ApplyHandling(false, 1);
    EXPECT_EQ(car->GetMass(), Units(4.0));
    EXPECT_EQ(car->GetGrip(0), Units(2.5));
    EXPECT_EQ(car->GetGrip(1), Units(2.5));
    EXPECT_EQ(car->Engine().torque, Units(9.0));
    EXPECT_EQ(car->Engine().maxRpm, Units(4000.0));
    EXPECT_EQ(car->GetHalfExtents().x, box.x);
    EXPECT_EQ(car->GetHalfExtents().y, box.y);
    EXPECT_EQ(car->GetHalfExtents().z, box.z);
    EXPECT_EQ(car->GetRadius(), radius);
    // The centre of the box lies one half height above the origin, so its underside is level with
    // the origin. Had the height come from the heavy record, this would be 3.0 instead of 2.0.
    EXPECT_EQ(car->GetLocalProbeCentre().z, box.z) << "the kept box still stands on the origin";

    // The same model again without force: nothing.
    car->SetGrip(7, 7);
    // The grip of 7 acts as a marker that neither record contains. It survives the plain call,
    // because the model is already applied, and is overwritten only by the forced call below.
    car->ApplyHandling(false, 1);
    EXPECT_EQ(car->GetGrip(0), 7);
    car->ApplyHandling(true, 1);
    EXPECT_EQ(car->GetGrip(0), Units(2.5));
}

TEST_F(WheeledVehicleTest, TheBoxStandsOnTheOriginWhereTheWheelsMeetTheGroundUntilAScriptCentresIt) {
    sHandling h;
    h.sizeZ = Units(0.75);
    ASSERT_NO_FATAL_FAILURE(Load({h}));
    auto car = Make(0);
    car->SetPosition({Units(10.0), Units(20.0), Units(3.0)});
    std::array<sFixedVector, 8> corners{};
    car->GetBoxCorners(corners);
    // Four top corners, then four bottom ones.
    for (size_t i = 0; i < 4; ++i) {
        // The half height is 0.75 and the origin is at 3.0, so the box reaches from 3.0 to 3.0 +
        // 1.5 = 4.5. After the reset it is centred on the origin and reaches from 2.25 to 3.75.
        EXPECT_EQ(corners[i].z, Units(4.5)) << i;
        EXPECT_EQ(corners[i + 4].z, Units(3.0)) << i;
    }
    car->ResetCollisionBox();
    car->GetBoxCorners(corners);
    EXPECT_EQ(corners[0].z, Units(3.75));
    EXPECT_EQ(corners[4].z, Units(2.25));
}

TEST_F(WheeledVehicleTest, AnUnsetCentreOfMassIsDefaultedWrittenBackAndSharesTheLoad) {
    sHandling h;
    h.sizeZ = Units(2.0);
    ASSERT_NO_FATAL_FAILURE(Load({h}));
    auto car = Make(0);
    const sVehicleInfo* record = VehicleInfoManager().Record(0);
    // The pointer leads into the shared table, which is how the test sees that the car stored its
    // default in the record and did not just keep it for itself.
    ASSERT_NE(record, nullptr);
    // (0, 1.0, 0.4): 2.0 x 818 / 4096.
    EXPECT_EQ(record->CentreOfMassX(), 0);
    EXPECT_EQ(record->CentreOfMassY(), Units(1.0));
    // In raw units this is 8192 * 818 / 4096 = 1636, just under 0.4.
    EXPECT_EQ(record->CentreOfMassZ(), Units(2.0) * 818 / 4096);
    EXPECT_EQ(car->GetLocalCentreOfMass().y, Units(1.0));
    // Axles at +1.5 and -1.5: 0.5 and 2.5 from the centre of mass, so the
    // front carries 5/6.
    const int32_t front = Units(0.5);
    const int32_t rear = Units(2.5);
    // The nearer axle carries more. With 2048 and 10240 the quotient is 2048 * 4096 / 12288 = 682,
    // which leaves 3414 of 4096 for the front.
    EXPECT_EQ(car->GetFrontLoadShare(), 4096 - front * 4096 / (front + rear));
}

// Each record holds one value that the set-up cannot work with, such as a zero it would divide by.
// The car must still be built and stepped, with the affected result left at its neutral start
// value.
TEST_F(WheeledVehicleTest, RecordsWithoutGearsWheelsOrLeverKeepTheirInitialValues) {
    sHandling noGears;
    noGears.gearCount = 0;
    sHandling sevenGears;
    sevenGears.gearCount = 7;
    sHandling noWheels;
    noWheels.wheelRadius = 0;
    sHandling noLever;
    // Both axles and the centre of mass lie at 0.5, so both distances are 0 and the load share has
    // no sum to divide by. It stays at 2048, an even split.
    noLever.comY = Units(0.5);
    noLever.comZ = 1;
    noLever.frontAxleY = Units(0.5);
    noLever.rearAxleY = Units(0.5);
    sHandling noTopSpeed;
    noTopSpeed.topSpeed = 0;
    ASSERT_NO_FATAL_FAILURE(Load({noGears, sevenGears, noWheels, noLever, noTopSpeed}));
    for (int32_t model = 0; model < 5; ++model) {
        SCOPED_TRACE(model);
        auto car = Make(model);
        // A moving car gives SyncWheels a speed to turn into wheel spin; with a wheel radius of 0
        // the spin has to stay 0 all the same.
        car->SetVelocity({0, Units(5.0), 0});
        car->SyncWheels();
        car->StopMoving();
        // No gears, seven gears and no top speed all leave the gearing at its start value of 4096.
        if (model == 0 || model == 1 || model == 4) {
            EXPECT_EQ(car->Engine().gearing, 4096);
        }
        if (model == 2) {
            EXPECT_EQ(car->Axle(0).wheelSpin, 0);
        }
        if (model == 3) {
            EXPECT_EQ(car->GetFrontLoadShare(), 2048);
        }
    }
    // A working record gears its top speed: above 0.
    ASSERT_NO_FATAL_FAILURE(Load({sHandling{}}));
    // This guards the loop above: without it, a set-up that skipped the gearing for every record
    // would go unnoticed there.
    EXPECT_GT(Make(0)->Engine().gearing, 0);
}

// A car in simplified motion that is at most 0.25 below ground is lifted back to 0. Beyond that it
// keeps its height and changes to full physics.
TEST_F(WheeledVehicleTest, ASunkCarIsPutBackOrFallsUnderFullPhysics) {
    ASSERT_NO_FATAL_FAILURE(Load({sHandling{}}));
    struct sCase {
        const char* name;
        double z;
        double after;
        bool simplified;
    };
    const sCase cases[] = {
        {"just below", -0.1, 0.0, true},
        {"at the limit", -1024 / 4096.0, 0.0, true},
        {"deeper", -0.3, -0.3, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto car = Make(0);
        car->SetSolid(cVehicle::kSolidSimplified);
        car->SetPosition({Units(3.0), Units(4.0), Units(c.z)});
        car->Process();
        EXPECT_EQ(car->GetPosition().x, Units(3.0));
        EXPECT_EQ(car->GetPosition().y, Units(4.0));
        EXPECT_EQ(car->GetPosition().z, Units(c.after));
        // IsSolidOff() is true while the car is in simplified motion, so it tells which of the two
        // ways the step took.
        EXPECT_EQ(car->IsSolidOff(), c.simplified);
    }
}

TEST_F(WheeledVehicleTest, InSimplifiedMotionATyrePushTurnsTheCarAboutItsUprightAxisAlone) {
    ASSERT_NO_FATAL_FAILURE(Load({sHandling{}}));
    auto car = Make(0);
    car->SetSolid(cVehicle::kSolidSimplified);
    car->SetPosition({Units(3.0), Units(4.0), 0});
    // A push to the right at the front wheels, low on the body and partly
    // upwards: it loses its lift and tips nothing, but still swings the
    // nose round.
    const sFixedVector front{Units(3.0), Units(5.5), 0};
    car->ApplyForce(front, {Units(1.0), 0, Units(0.5)}, cPhysical::kForceVehicle, nullptr);
    EXPECT_TRUE(car->IsSolidOff());
    EXPECT_EQ(car->GetForceAccumulator().x, Units(1.0));
    EXPECT_EQ(car->GetForceAccumulator().z, 0);
    EXPECT_EQ(car->GetTorqueAccumulator().x, 0);
    EXPECT_EQ(car->GetTorqueAccumulator().y, 0);
    EXPECT_NE(car->GetTorqueAccumulator().z, 0);
}

// The steps build on one car, so their order matters: each expected number starts from what the
// frames before it left behind.
TEST_F(WheeledVehicleTest, RampReverseTimerAndBoostFollowTheDriveFlags) {
    ASSERT_NO_FATAL_FAILURE(Load({sHandling{}}));
    auto car = Make(0);
    // A standing turn in first drops the ramp, which then climbs by 512.
    car->SetDriveFlags(cWheeledVehicle::kDriveSteerPositive);
    car->Process();
    EXPECT_EQ(car->GetRamp(), 0);
    car->SetDriveFlags(cWheeledVehicle::kDriveSteerPositive | cWheeledVehicle::kDriveHandbrakeTurn);
    car->Process();
    EXPECT_EQ(car->GetRamp(), 512);

    // Reversing straight: +10 per frame up to 300; steering: -6.
    car->MutableEngine().gear = -1;
    car->SetDriveFlags(cWheeledVehicle::kDriveDrive);
    // Forty frames at 10 each would make 400, so stopping at 300 proves the cap and not just the
    // count.
    for (int32_t i = 0; i < 40; ++i) car->Process();
    EXPECT_EQ(car->GetReverseTimer(), 300);
    car->SetDriveFlags(cWheeledVehicle::kDriveDrive | cWheeledVehicle::kDriveSteerNegative);
    car->Process();
    EXPECT_EQ(car->GetReverseTimer(), 294);

    // A boost of 3 frames ends on the third.
    car->SetBoost(6000, 3);
    car->Process();
    car->Process();
    EXPECT_EQ(car->GetGripBoost(), 6000);
    car->Process();
    EXPECT_EQ(car->GetGripBoost(), 4096);
    EXPECT_EQ(car->GetLightFlags() & cWheeledVehicle::kLightBoost, 0);
}

TEST_F(WheeledVehicleTest, ABurstFrontTyreHalvesTheLockAndSoundsOnce) {
    ASSERT_NO_FATAL_FAILURE(Load({sHandling{}}));
    auto car = Make(0);
    // The burst sound is looked up under this record number, so the car has to be registered and
    // given the number before the tyre bursts.
    const uint16_t record = SoundManager().RegisterEntity(car.get(), cSoundManager::kTypeVehicle, -1);
    car->SetSoundSlot(record);
    const int32_t lock = car->GetSteerLimit(false);
    // 60 degrees becomes radians through 12868 / 737280, which is pi over 180 with 4096 as 1.0.
    // That gives 4289, halved to a lock of 2144. The product passes 32 bits, hence the LL.
    EXPECT_EQ(lock, Units(60.0) * 12868LL / 737280 / 2);
    const int32_t gearing = car->GetEffectiveGearing();
    EXPECT_EQ(gearing, car->Engine().gearing);

    car->BurstTyre(false);
    EXPECT_TRUE(car->AreTyresBurst(0));
    EXPECT_NE(FindEntitySound(record, cWheeledVehicle::kBurstSound), nullptr);
    EXPECT_EQ(car->GetSteerLimit(false), lock / 2);
    EXPECT_EQ(car->GetEffectiveGearing(), 2 * gearing);
    // The first burst's sound has to be gone before the second call; otherwise the lookup would
    // find the old one and could not show that the second is silent.
    SoundManager().StopEntitySounds(record, true);
    car->BurstTyre(false);
    EXPECT_EQ(FindEntitySound(record, cWheeledVehicle::kBurstSound), nullptr) << "already burst: silent";

    // A rear burst doubles the gearing but leaves the lock; the repair
    // mends both.
    car->PrepareRepair();
    car->BurstTyre(true);
    EXPECT_EQ(car->GetSteerLimit(false), lock);
    EXPECT_EQ(car->GetEffectiveGearing(), 2 * gearing);
    car->PrepareRepair();
    EXPECT_FALSE(car->AreTyresBurst(1));
}

TEST_F(WheeledVehicleTest, HitsWobbleTheBodyUnlessItLiesOnItsSide) {
    ASSERT_NO_FATAL_FAILURE(Load({sHandling{}}));
    auto car = Make(0);
    const int32_t inverseMass = car->GetInverseMass();
    car->HitReaction(0, {Units(1.0), 0, 0});
    EXPECT_EQ(car->GetWobbleARate(), -(inverseMass * 573 / 4096)) << "hit from the right";
    car->HitReaction(0, {-Units(1.0), 0, 0});
    // The second hit sets the rate and does not add to it: two equal and opposite hits added
    // together would leave 0, not the full positive rate.
    EXPECT_EQ(car->GetWobbleARate(), inverseMass * 573 / 4096);
    EXPECT_TRUE(car->IsAwake());
    // The fixed seed makes the random draws the same on each run. The check itself is only a bound
    // on the wobble, so it does not depend on one particular draw.
    SeedRandomStreams(1);
    car->HitReaction(12, {});
    EXPECT_LE(std::abs(car->GetWobbleA()), inverseMass * 409 / 4096);

    // On its side: nothing.
    auto side = Make(0);
    // An up vector along the world's x axis lays the car flat on its side, and the ASSERT makes
    // sure that the car sees it that way before the hit is tried.
    side->SetUpVector({4096, 0, 0});
    ASSERT_TRUE(side->IsOnItsSide());
    side->HitReaction(0, {Units(1.0), 0, 0});
    EXPECT_EQ(side->GetWobbleARate(), 0);
}

TEST_F(WheeledVehicleTest, TheThrowLiftsSpinsAndGoesFullPhysics) {
    ASSERT_NO_FATAL_FAILURE(Load({sHandling{}}));
    auto car = Make(0);
    // The small yaw of 100 decides the direction in which the throw spins the car, and it is kept:
    // the result is 100 + 14336, not 14336 alone.
    car->SetAngularVelocity({0, 0, 100});
    // Both arguments are zero vectors, so the lift of 10.0 and the spins come from the throw
    // itself and not from a given direction.
    car->ApplyKick({}, {});
    EXPECT_EQ(car->GetVelocity().z, Units(10.0));
    EXPECT_EQ(car->GetSkidFactor(), 4096);
    EXPECT_FALSE(car->IsSolidOff());
    // Upright and yawing left: 3.5 about up and 3.0 about forward, with it.
    EXPECT_EQ(car->GetAngularVelocity().z, 100 + Units(3.5));
    EXPECT_EQ(car->GetAngularVelocity().y, Units(3.0));
}

TEST_F(WheeledVehicleTest, AForceScaledForASlowUpdateRateSaturatesInsteadOfOverflowing) {
    ASSERT_NO_FATAL_FAILURE(Load({sHandling{}}));
    auto car = Make(0);
    car->SetSolid(cVehicle::kSolidFullPhysics);
    car->SetShift(3);
    // The numbers below hold only for shift 3, so the test stops here if the car did not take up
    // the wanted shift.
    ASSERT_EQ(car->UpdateShift(), 3);
    // Three more bits turn 1 << 28 into 1 << 31. That is one more than INT32_MAX, so x has to be
    // held at the limit, while y lands on INT32_MIN exactly. Plain 32-bit wrapping would make x
    // negative.
    car->ApplyForce(car->GetPosition(), {1 << 28, -(1 << 28), 0}, 1, nullptr);
    EXPECT_EQ(car->GetForceAccumulator().x, INT32_MAX);
    EXPECT_EQ(car->GetForceAccumulator().y, INT32_MIN);
}

TEST_F(WheeledVehicleTest, TheEngineStaysOffInWaterAndLowGripDampsTakeOff) {
    ASSERT_NO_FATAL_FAILURE(Load({sHandling{}}));
    auto car = Make(0);
    EXPECT_FALSE(car->IsEngineRunning());
    car->SetEngineRunning(true);
    EXPECT_TRUE(car->IsEngineRunning());
    car->SetEngineRunning(false);
    car->SetInWater(true);
    // The engine was switched off before the water, so this call is a fresh start that the water
    // has to refuse.
    car->SetEngineRunning(true);
    EXPECT_FALSE(car->IsEngineRunning());
    EXPECT_FALSE(car->IsDrivable());

    car->SetLowGrip(true);
    // 3277 and 819 are about 0.8 and 0.2 of 4096; leaving low grip puts both factors back to 1.0.
    EXPECT_EQ(car->GetTakeoffDamp(), 3277);
    EXPECT_EQ(car->GetTakeoffPitchDamp(), 819);
    car->SetLowGrip(false);
    EXPECT_EQ(car->GetTakeoffDamp(), 4096);
    EXPECT_EQ(car->GetTakeoffPitchDamp(), 4096);
}

// The lookup is a static function that needs no car and no loaded record, so this is a plain TEST
// without the fixture.
TEST(WheeledVehicleGearTable, LookupsStayInTheRowAndNonPositivePairsKeepTheClassLimits) {
    struct sCase {
        const char* name;
        int32_t model;
        int32_t gear;
        int32_t acceleration;  // 0: the class limits stand
        int32_t deceleration;
    };
    const sCase cases[] = {
        {"model 0, first", 0, 1, 18 * 4096, 11 * 4096},
        {"model 0, fourth falls back to third", 0, 4, 45 * 4096, 26 * 4096},
        {"model 0, fifth: the gear below is empty too", 0, 5, 4096, 4096},
        {"model 0, sixth takes the fifth's pair", 0, 6, 4096, 4096},
        {"model 4, second", 4, 2, 6 * 4096, 19 * 4096},
        {"model 37, first: no gear below", 37, 1, 4096, 4096},
        {"model 37, second: negative acceleration", 37, 2, 0, 0},
        {"model 37, third", 37, 3, 115 * 4096, 54 * 4096},
        {"model 37, fourth: negative acceleration", 37, 4, 0, 0},
        {"a model without a row", 12, 2, 0, 0},
        {"neutral", 0, 0, 0, 0},
        {"reverse", 0, -1, 0, 0},
    };
    // A negative marker that no expected value equals, so a limit left alone cannot be mistaken
    // for one taken from the table.
    constexpr int32_t kClass = -77;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sDriveLimits limits;
        limits.acceleration = kClass;
        limits.deceleration = kClass;
        cWheeledVehicle::ApplyGearDriveLimits(limits, c.model, c.gear);
        EXPECT_EQ(limits.acceleration, c.acceleration != 0 ? c.acceleration : kClass);
        EXPECT_EQ(limits.deceleration, c.deceleration != 0 ? c.deceleration : kClass);
    }
}

// The reposition on the sample city's own road nodes.
class WheeledVehicleCityTest : public WheeledVehicleTest {
protected:
    // The nodes are encoded once for the whole suite and loaded afresh for each test, since
    // TearDown clears them.
    static void SetUpTestSuite() { cSampleCityNodes::Encode(); }
    static void TearDownTestSuite() { cSampleCityNodes::Release(); }

    void SetUp() override {
        WheeledVehicleTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(cSampleCityNodes::Load());
    }
    void TearDown() override {
        // The node store is shared by the whole program, so it is emptied here; otherwise later
        // tests would find the sample city's roads.
        StaticAINodes().Clear();
        WheeledVehicleTest::TearDown();
    }
};

TEST_F(WheeledVehicleCityTest, TwentyRequestsDoNothingAndTheTwentyFirstMovesToTheNearestRoadNode) {
    ASSERT_NO_FATAL_FAILURE(Load({sHandling{}}));
    const AINodeData& network = StaticAINodes();
    ASSERT_GT(network.VehicleNodeCount(), 0);
    // Somewhere off the road between two vehicle nodes.
    const sFixedVector first = GetNodePosition(network.Node(0));
    const sFixedVector start{first.x + Units(7.0), first.y + Units(5.0), first.z};

    auto car = Make(0);
    cPlayer& player = PlacePlayer(0, start);
    // The player's being in the car is what allows the reposition to move it. The next test runs
    // the same requests without a driver, and the car stays where it is.
    player.SetVehicle(car.get(), true);
    car->SetPosition(start);
    // Gives the car a speed, so that the 0 expected after the move is a result and not the value
    // it started with.
    car->SetVelocity({Units(1.0), 0, 0});
    for (int32_t frame = 0; frame < 20; ++frame) {
        // A request counts for one frame only, so it is made again before each Process; a frame
        // without one resets the count.
        car->RequestReposition();
        car->Process();
        ASSERT_EQ(car->GetPosition().x, start.x) << frame;
        ASSERT_EQ(car->GetPosition().y, start.y) << frame;
    }
    EXPECT_EQ(car->GetRepositionCount(), 20);
    car->RequestReposition();
    car->Process();
    // The request that moves the car also clears the count, so another full run is needed before
    // it moves again.
    EXPECT_EQ(car->GetRepositionCount(), 0);
    const sFixedVector at = car->GetPosition();
    EXPECT_EQ(car->GetVelocity().x, 0);

    // It stands on a vehicle node, and none lies nearer to where it was.
    const auto distance2 = [&](const sFixedVector& p) {
        // The squares need 64 bits: a difference of 12.0 is 49152 raw units, and its square
        // already passes the 32-bit range.
        const int64_t dx = p.x - start.x;
        const int64_t dy = p.y - start.y;
        return dx * dx + dy * dy;
    };
    bool onNode = false;
    int64_t nearest = INT64_MAX;
    for (int32_t i = 0; i < network.VehicleNodeCount(); ++i) {
        const sFixedVector p = GetNodePosition(network.Node(static_cast<uint32_t>(i)));
        nearest = std::min(nearest, distance2(p));
        if (p.x == at.x && p.y == at.y) onNode = true;
    }
    EXPECT_TRUE(onNode);
    // Comparing distances instead of node numbers lets the test pass when two nodes are equally
    // near.
    EXPECT_EQ(distance2(at), nearest);
    // The car is destroyed when this body ends, but the player lasts until TearDown, so he has to
    // let go of it here.
    player.SetVehicle(nullptr, true);
}

TEST_F(WheeledVehicleCityTest, ABrokenRunOfRequestsStartsTheCountAgainAndOnlyPlayersCarsMove) {
    ASSERT_NO_FATAL_FAILURE(Load({sHandling{}}));
    const sFixedVector first = GetNodePosition(StaticAINodes().Node(0));
    const sFixedVector start{first.x + Units(7.0), first.y + Units(5.0), first.z};
    auto car = Make(0);
    car->SetPosition(start);
    for (int32_t frame = 0; frame < 10; ++frame) {
        car->RequestReposition();
        car->Process();
    }
    // One frame without a request is enough to drop the 10 collected so far.
    car->Process();
    EXPECT_EQ(car->GetRepositionCount(), 0);
    // Nobody's car: 21 requests run the reposition, which leaves it be.
    for (int32_t frame = 0; frame < 21; ++frame) {
        // A full run of 21 is used because fewer requests would leave any car where it is and
        // prove nothing about the missing driver.
        car->RequestReposition();
        car->Process();
    }
    EXPECT_EQ(car->GetPosition().x, start.x);
    EXPECT_EQ(car->GetPosition().y, start.y);
}

TEST_F(WheeledVehicleTest, TheDriveStepSteersTowardsTheTargetAndDrives) {
    ASSERT_NO_FATAL_FAILURE(Load({sHandling{}}));
    auto car = Make(0);
    sProcessContext context(3);
    // Far ahead and to the right (+x is the right axis of the identity).
    car->DriveTowardsPoint(context, {Units(30.0), Units(60.0), 0});
    EXPECT_EQ(context.wantsToMove, 1);
    EXPECT_GT(context.steering, 0);
    EXPECT_GT(context.throttle, 0);
}

// The straight-line drive task on the real car: one frame is one step of
// the task, which hands the car's drive step the record.
class WheeledDriveStepTest : public WheeledVehicleTest {
protected:
    void SetUp() override {
        WheeledVehicleTest::SetUp();
        AITaskPool().Init();
        // Remembers how full the pool is before any task runs. TearDown compares against this, so
        // a sub-task that is not released fails the test that started it.
        mTaskBytesAtStart = AITaskPool().UsedBytes();
        ASSERT_NO_FATAL_FAILURE(Load({sHandling{}}));
        mCar = Make(0);
        mCar->SetAlive();
        mCar->SetPosition({0, 0, 0});
        mCar->SetHeading(0);
    }
    void TearDown() override {
        // The task holds the address of mTarget and has been working with mCar, so it is deleted
        // before either is reset. The pool is checked only after that, when the sub-tasks must
        // have been released too.
        delete mTask;
        mTask = nullptr;
        mCar.reset();
        mTarget.Clear();
        EXPECT_TRUE(AITaskPool().CheckHeap());
        EXPECT_EQ(AITaskPool().UsedBytes(), mTaskBytesAtStart) << "the swerves went with their task";
        WheeledVehicleTest::TearDown();
    }

    // Replaces mTask without deleting the old task, so a second call in one test needs a delete
    // first. The task points at mTarget, which therefore has to outlive it.
    cGotoTargetInVehicleStraightLine& Drive(const sFixedVector& at, uint32_t options = kTaskOptionsCommon) {
        mTarget.SetPosition(at.x, at.y, at.z);
        mTask = new cGotoTargetInVehicleStraightLine(&mTarget, options);
        return *mTask;
    }

    // Runs one frame of the task. The same task serves as both task and root, as nothing stands
    // above it, and the answer is written to the caller's record, which should be a new one so
    // that old values do not show through.
    sTaskResult Step(sProcessContext& record, bool mayFinish = true) {
        sTaskContext context;
        context.vehicle = mCar.get();
        context.task = mTask;
        context.root = mTask;
        context.mayFinish = mayFinish ? 1 : 0;
        sTaskResult result;
        result.record = &record;
        mTask->Process(context, result);
        return result;
    }

    // The frames of one run of the manoeuvre, by what the car is told.
    struct sRun {
        int32_t reverseAtLock = 0;
        int32_t reverseOther = 0;
        int32_t forward = 0;
    };
    sRun RunManoeuvre() {
        sRun run;
        // The limit of 200 keeps a manoeuvre that does not end from hanging the test. The short
        // kinds need 24 + 60 = 84 frames and stay well below it.
        for (int32_t frame = 0; frame < 200; ++frame) {
            sProcessContext record(3);
            Step(record);
            // The manoeuvre ends within a step, and that step is left out of the counts because
            // its record may already hold ordinary driving.
            if (!mTask->IsManoeuvreActive()) break;
            if (record.throttle == -4096) {
                // Only steering of +4096 counts as full lock here, so the split is meaningful for
                // targets on the right; a mirrored manoeuvre would be counted as reverseOther.
                ++(record.steering == 4096 ? run.reverseAtLock : run.reverseOther);
            } else if (record.throttle == 4096 && record.fullSpeed == 1) {
                ++run.forward;
            }
        }
        return run;
    }

    std::unique_ptr<cTestWheeled> mCar;
    sAITarget mTarget;
    cGotoTargetInVehicleStraightLine* mTask = nullptr;
    size_t mTaskBytesAtStart = 0;
};

TEST_F(WheeledDriveStepTest, WithoutATargetTheStepAnswersArrivedAndWritesNothing) {
    // A local task with no target is handed straight to the car, so mTask stays null and Step is
    // not used. The return value true stands for arrived.
    cGotoTargetInVehicleStraightLine task(nullptr, kTaskOptionsCommon);
    sTaskContext context;
    context.vehicle = mCar.get();
    sProcessContext record(3);
    EXPECT_TRUE(mCar->DriveTowardsTarget(context, record, task));
    EXPECT_EQ(record.throttle, 0);
    EXPECT_EQ(record.wantsToMove, 0);
}

TEST_F(WheeledDriveStepTest, AtTheTargetItBrakesAndEndsOnlyWhenTheTaskMayFinish) {
    Drive({0, Units(0.5), 0});
    // The same task is stepped twice from the same place. Braking must not depend on the
    // permission to finish; only the result does.
    for (const bool mayFinish : {false, true}) {
        SCOPED_TRACE(mayFinish);
        sProcessContext record(3);
        const sTaskResult result = Step(record, mayFinish);
        EXPECT_EQ(record.throttle, -4096);
        EXPECT_EQ(record.brake, 1);
        EXPECT_EQ(result.finished, mayFinish ? 1 : 0);
        if (mayFinish) {
            EXPECT_EQ(result.outcome, 1);
        }
    }
}

TEST_F(WheeledDriveStepTest, AFarTargetIsSteeredTowardsAndDrivenAt) {
    Drive({Units(30.0), Units(60.0), 0});
    sProcessContext record(3);
    EXPECT_EQ(Step(record).finished, 0);
    EXPECT_EQ(record.wantsToMove, 1);
    EXPECT_GT(record.steering, 0);
    EXPECT_GT(record.throttle, 0);
    EXPECT_FALSE(mTask->IsManoeuvreActive());
}

TEST_F(WheeledDriveStepTest, TheFirstTwoStuckManoeuvresReverseAtFullLockFor24FramesThenDriveForwardFor60) {
    // Target to the right: the manoeuvre takes the table's own steering.
    Drive({Units(30.0), Units(60.0), 0});
    // The flag stays set throughout the test, so the second RunManoeuvre call starts the next
    // manoeuvre in its first step.
    mCar->SetStuck(true);
    for (int32_t count = 0; count < 2; ++count) {
        SCOPED_TRACE(count);
        const sRun run = RunManoeuvre();
        // The kind follows the count as it was before the start, and the start then raises it:
        // kind 0 leaves a count of 1, and kind 1 leaves 2.
        EXPECT_EQ(mTask->ManoeuvreKind(), count);
        EXPECT_EQ(mTask->ManoeuvreSide(), 1);
        EXPECT_EQ(run.reverseAtLock, 24);
        EXPECT_EQ(run.reverseOther, 0);
        EXPECT_EQ(run.forward, 60);
        EXPECT_FALSE(mTask->IsManoeuvreActive());
        EXPECT_EQ(mCar->GetStuckCount(), count + 1);
    }
}

TEST_F(WheeledDriveStepTest, ATargetOnTheLeftTurnsTheManoeuvreTheOtherWay) {
    Drive({Units(-30.0), Units(60.0), 0});
    mCar->SetStuck(true);
    sProcessContext record(3);
    Step(record);
    EXPECT_EQ(mTask->ManoeuvreSide(), 0);
    // The reverse is the same as for a target on the right; only the sign of the steering changes.
    EXPECT_EQ(record.steering, -4096);
    EXPECT_EQ(record.throttle, -4096);
}

TEST_F(WheeledDriveStepTest, TheThirdManoeuvreReversesUntilBlockedBehindWhichEndsIt) {
    Drive({Units(30.0), Units(60.0), 0});
    mCar->SetStuck(true);
    // Two complete runs bring the count to 2, which selects the longer kind of manoeuvre for the
    // next start.
    RunManoeuvre();
    RunManoeuvre();
    ASSERT_EQ(mCar->GetStuckCount(), 2);
    for (int32_t frame = 0; frame < 500; ++frame) {
        sProcessContext record(3);
        Step(record);
        ASSERT_TRUE(mTask->IsManoeuvreActive()) << frame;
        ASSERT_EQ(record.throttle, -4096) << frame;
    }
    EXPECT_GE(mTask->ManoeuvreKind(), 2);
    // After 500 frames the counter still stands above 9000, so running out of time is not what
    // ends the manoeuvre below.
    EXPECT_GT(mTask->ManoeuvreFrames(), 9000);
    // If the car were still stuck, the step that ends this manoeuvre could be followed by a new
    // one, and the check for no activity would fail.
    mCar->SetStuck(false);
    // Something touched behind the car.
    sContact contact;
    // The box ends about 2.2 behind the origin, so a point at -3.0 is clearly at the rear for a
    // car facing along +y.
    contact.point = {0, Units(-3.0), 0};
    uint8_t proceed = 1;
    mTask->OnCollision(*mCar, contact, proceed);
    sProcessContext record(3);
    // The contact is only reported above; its effect on the manoeuvre is checked after the next
    // step of the task.
    Step(record);
    EXPECT_FALSE(mTask->IsManoeuvreActive()) << "no forward part";
    EXPECT_GT(record.throttle, 0) << "back to driving at the target";
    EXPECT_EQ(record.wantsToMove, 1);
}

TEST_F(WheeledDriveStepTest, AHeadOnHitOnlyGivesTheShortManoeuvresAndTheCountIsForgotten) {
    Drive({Units(30.0), Units(60.0), 0});
    mCar->SetStuck(true);
    RunManoeuvre();
    RunManoeuvre();
    // With the stuck flag cleared, the head-on hit is the only reason left for a manoeuvre, so the
    // kind chosen next is due to it.
    mCar->SetStuck(false);
    mCar->SetHitHeadOn(true);
    sProcessContext first(3);
    Step(first);
    // The count was 2, whose lowest bit is 0, so kind 0 is chosen and the start raises the count
    // to 1. A car that is merely hit thus stays with kinds 0 and 1.
    EXPECT_EQ(mTask->ManoeuvreKind(), 0) << "the count keeps its lowest bit";
    EXPECT_EQ(mCar->GetStuckCount(), 1);
    EXPECT_TRUE(mCar->WasHitHeadOn()) << "the drive step only reads the hit";
    mCar->LateProcess();
    EXPECT_FALSE(mCar->WasHitHeadOn()) << "the late step clears it, after the drivers' steps of the frame";
    RunManoeuvre();
    // Without a manoeuvre the count is forgotten 800 frames after the last start.
    const uint16_t left = mCar->GetStuckResetFrames();
    ASSERT_GT(left, 0);
    // Runs one frame fewer than are left. The count must still be there after them and disappear
    // with the single step that follows, which pins down the exact frame.
    for (uint16_t frame = 1; frame < left; ++frame) {
        sProcessContext record(3);
        Step(record);
    }
    EXPECT_EQ(mCar->GetStuckCount(), 1);
    sProcessContext last(3);
    Step(last);
    EXPECT_EQ(mCar->GetStuckCount(), 0);
}

TEST_F(WheeledDriveStepTest, NoManoeuvreWithOptionBit6AndNoReversePushWhenFast) {
    Drive({Units(30.0), Units(60.0), 0}, kTaskOptionsCommon | (1u << 6));
    mCar->SetStuck(true);
    sProcessContext plain(3);
    Step(plain);
    EXPECT_FALSE(mTask->IsManoeuvreActive());
    // The option stops the manoeuvre before it is counted, so a car driven this way does not move
    // on to the longer kinds.
    EXPECT_EQ(mCar->GetStuckCount(), 0);

    delete mTask;
    Drive({Units(30.0), Units(60.0), 0});
    cPhysical::sMotion motion = mCar->SaveMotion();
    // The car already rolls backwards at 14.0, above the 13.4 at which the reverse throttle is let
    // go, while the steering stays at full lock.
    motion.velocity = {0, Units(-14.0), 0};
    mCar->RestoreMotion(motion);
    sProcessContext fast(3);
    Step(fast);
    ASSERT_TRUE(mTask->IsManoeuvreActive());
    EXPECT_EQ(fast.throttle, 0) << "above 13.4 the reverse lets the car roll";
    EXPECT_EQ(fast.steering, 4096);
}

TEST_F(WheeledDriveStepTest, APlayerOnFootNearTheCarIsPassedBeside) {
    cPlayer& player = EnsurePlayer(0);
    // The car finds the player to watch by this index, and the task must also carry the watch
    // option set on the next line.
    mCar->SetPlayerIndex(0);
    const uint32_t watch = kTaskOptionsCommon | kTaskOptionWatchPlayer;
    Drive({0, Units(100.0), 0}, watch);
    {
        SCOPED_TRACE("behind, on the right");
        player.SetPosition({Units(2.0), Units(-5.0), 0});
        sProcessContext record(3);
        Step(record);
        EXPECT_GT(record.steering, 0) << "towards the player's side";
        EXPECT_GT(record.throttle, 0);
    }
    {
        SCOPED_TRACE("level, on the left: the side swaps every 120 frames");
        player.SetPosition({Units(-1.0), Units(0.5), 0});
        for (int32_t period = 0; period < 2; ++period) {
            // The expected side is worked out just before the step, with the car's own phase
            // included, since the test cannot know which half of the cycle it starts in.
            const bool odd = (((FrameCounter() + mCar->UpdatePhase()) / 120) & 1u) != 0;
            sProcessContext record(3);
            Step(record);
            if (odd) {
                EXPECT_GT(record.steering, 0) << "room beside the player";
            } else {
                EXPECT_LT(record.steering, 0) << "level with the player";
            }
            // Exactly 120 frames flip the parity, so the two rounds cover both sides whichever
            // comes first.
            for (int32_t frame = 0; frame < 120; ++frame) AdvanceFrameCounter();
        }
    }
    {
        SCOPED_TRACE("ahead of the car: the target stands");
        player.SetPosition({Units(2.0), Units(5.0), 0});
        sProcessContext record(3);
        Step(record);
        // The target is dead ahead at x = 0, so a steering of exactly 0 means that the player did
        // not shift it.
        EXPECT_EQ(record.steering, 0);
    }
}

// A ped that can be created without drawing; the chase test needs someone to sit in the lead car.
class cSeatedPed : public cPed {
public:
    cSeatedPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// A pursuer closing on the chase point behind a car that drives away at its
// own speed keeps the pace when the point follows the ped seated in it, as
// when it follows the car: the ped stands still in his seat, the car moves
// him. Only a car that stands is braked for.
TEST_F(WheeledDriveStepTest, AChasePointBehindAPedSeatedInAMovingCarIsKeptUpWith) {
    const int32_t speed = Units(18.0);
    mCar->SetCruiseSpeed(40);
    mCar->SetVelocity({0, speed, 0});
    auto lead = Make(0);
    lead->SetAlive();
    lead->SetPosition({0, Units(11.0), 0});
    lead->SetHeading(0);
    auto* seated = new cSeatedPed;
    seated->SetPosition(lead->GetPosition());
    seated->SetHeading(0);
    // Seating the ped ties him to the lead car, while his own velocity is not touched. Any speed
    // the drive step sees for him must come from the car.
    seated->SetVehicle(lead.get(), false);
    struct sCase {
        const char* what;
        cEntity* followed;
        int32_t leadSpeed;
        bool keepsUp;
    };
    const sCase cases[] = {
        {"behind the car", lead.get(), speed, true},
        {"behind the ped seated in it", seated, speed, true},
        {"behind the ped seated in a standing car", seated, 0, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither car is moved between the cases, so the distances stay the same and only the
        // lead's speed can change the outcome.
        lead->SetVelocity({0, c.leadSpeed, 0});
        // Seven behind the lead: four ahead of the pursuer.
        mTarget.SetEntityOffset2DWithRadius(c.followed, 0, Units(-7.0), 0);
        delete mTask;
        mTask = new cGotoTargetInVehicleStraightLine(&mTarget, kTaskOptionsCommon);
        sProcessContext record(3);
        Step(record);
        EXPECT_EQ(record.wantsToMove, 1);
        if (c.keepsUp) {
            EXPECT_GT(record.throttle, 0) << "the chase point runs away at the lead's speed";
        } else {
            EXPECT_LT(record.throttle, 0) << "a standing point four ahead at 18 a second";
        }
    }
    // The order follows the references: the task points at the target, the target at the ped or
    // the lead car, and the ped at the lead car. Each is released before what it refers to goes
    // away.
    delete mTask;
    mTask = nullptr;
    mTarget.Clear();
    seated->SetVehicle(nullptr, false);
    seated->Delete(true);
}

TEST_F(WheeledDriveStepTest, AProbeDrivesPastACarAheadOnlyWithItsOption) {
    // The car drives at 10.0 towards a target 40.0 ahead; a parked car
    // stands in the way, tracked by the player's road context.
    cPlayer& player = EnsurePlayer(0);
    player.SetPosition({0, Units(-40.0), 0});
    mCar->SetPlayerIndex(0);
    mCar->SetEnabled(true);
    mCar->SetVelocity({0, Units(10.0), 0});
    mCar->Seats().SetVirtualSeats(1);
    auto parked = Make(0);
    parked->SetEnabled(true);
    parked->SetAlive();
    parked->SetPosition({Units(0.5), Units(10.0), 0});
    parked->Seats().SetVirtualSeats(1);
    parked->Seats().ClearSeat(0);
    // The trackers are filled for the car's place after the parked car has been put down. When it
    // is moved later, they are refreshed again.
    player.RoadContext().Trackers().Refresh({0, 0, 0});

    constexpr uint32_t kProbeOptions = (1u << 0) | (1u << 1);
    // Builds a new task for each option set, so nothing remembered from an earlier step can affect
    // the steering it returns.
    const auto steering = [&](uint32_t options) {
        delete mTask;
        Drive({0, Units(40.0), 0}, options);
        sProcessContext record(3);
        Step(record);
        return record.steering;
    };
    // Both probe bits are masked out here, because kTaskOptionsCommon may already contain them.
    EXPECT_EQ(steering(kTaskOptionsCommon & ~kProbeOptions), 0) << "without the probe it drives at the car";
    EXPECT_NE(steering(kTaskOptionsCommon | 1u << 0), 0) << "the probe's point passes it";
    // At 60.0 the parked car lies behind the target at 40.0, so with the same probe option as
    // before the steering has to return to 0.
    parked->SetPosition({Units(0.5), Units(60.0), 0});
    player.RoadContext().Trackers().Refresh({0, 0, 0});
    EXPECT_EQ(steering(kTaskOptionsCommon | 1u << 0), 0) << "beyond the target nothing is in the way";
    // The player's road context lasts longer than the local parked car, so its trackers are
    // emptied while that car still exists.
    player.RoadContext().Trackers().Clear();
}

TEST_F(WheeledDriveStepTest, ATargetFarRoundStartsASwerveThatRunsAsTheSubTask) {
    struct sCase {
        const char* what;
        sFixedVector at;
        uint32_t mode;
    };
    const sCase cases[] = {
        {"behind", {Units(-1.0), Units(-40.0), 0}, cDirectVehicleControl::kModeHalfTurn},
        {"right", {Units(40.0), Units(1.0), 0}, cDirectVehicleControl::kModeHandbrakeTurnRight},
        {"left", {Units(-40.0), Units(1.0), 0}, cDirectVehicleControl::kModeHandbrakeTurnLeft},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        delete mTask;
        // Bit 14 allows the swerve. The targets lie 40.0 away, since the swerve needs distance as
        // well as direction, as the last case shows.
        Drive(c.at, kTaskOptionsCommon | (1u << 14));
        sProcessContext record(3);
        Step(record);
        auto* swerve = dynamic_cast<cDirectVehicleControl*>(mTask->SubTask());
        // Stops here if no swerve was started or the sub-task is of another type, before the
        // pointer is used.
        ASSERT_NE(swerve, nullptr);
        EXPECT_EQ(swerve->Mode(), c.mode);
        EXPECT_EQ(swerve->Frames(), 300u);
        EXPECT_EQ(swerve->Options(), 1051u);
        sProcessContext next(3);
        EXPECT_EQ(Step(next).finished, 0);
        // The record is new and the drive step would have set wantsToMove, so a 0 shows that the
        // step was passed over while the sub-task ran.
        EXPECT_EQ(next.wantsToMove, 0) << "the swerve drives, not the step";
    }
    SCOPED_TRACE("without the option, or near");
    delete mTask;
    Drive({Units(-1.0), Units(-40.0), 0});
    sProcessContext plain(3);
    Step(plain);
    EXPECT_EQ(mTask->SubTask(), nullptr);
    delete mTask;
    // The option is set and the target is behind the car, but only 10.0 away, so distance alone
    // holds the swerve back.
    Drive({Units(-1.0), Units(-10.0), 0}, kTaskOptionsCommon | (1u << 14));
    sProcessContext near(3);
    Step(near);
    EXPECT_EQ(mTask->SubTask(), nullptr);
}

TEST_F(WheeledVehicleTest, ACreakWaitsSixToTwentyFiveFrames) {
    ASSERT_NO_FATAL_FAILURE(Load({sHandling{}}));
    auto car = Make(0);
    const uint16_t record = SoundManager().RegisterEntity(car.get(), cSoundManager::kTypeVehicle, -1);
    // The waiting time lives outside the car, so one left over from an earlier test could swallow
    // the first creak.
    ResetVehicleSounds();
    // Only differences from this value are checked, so it does not matter what the count starts
    // at.
    const uint32_t before = VehicleCreakCount();
    PlayVehicleCreak(record);
    PlayVehicleCreak(record);
    EXPECT_EQ(VehicleCreakCount(), before + 1) << "the second waits";
    // Either of the two sounds may be picked, so the lookup tries the second one when the first is
    // not playing.
    const sSoundSlot* creak = FindEntitySound(record, 148);
    if (creak == nullptr) creak = FindEntitySound(record, 149);
    ASSERT_NE(creak, nullptr);
    EXPECT_EQ(creak->volume, 40);
    EXPECT_EQ(creak->maxDistance, 300);
    // Waits out the longest possible delay, so the next creak is due whatever delay was drawn.
    for (int32_t frame = 0; frame < 25; ++frame) AdvanceFrameCounter();
    PlayVehicleCreak(record);
    EXPECT_EQ(VehicleCreakCount(), before + 2);
    ResetVehicleSounds();
}

TEST_F(WheeledVehicleTest, TheLaunchSoundPlaysOnTheVehicle) {
    ASSERT_NO_FATAL_FAILURE(Load({sHandling{}}));
    auto car = Make(0);
    const uint16_t record = SoundManager().RegisterEntity(car.get(), cSoundManager::kTypeVehicle, -1);
    car->SetSoundSlot(record);
    PlayVehicleDamage(*car);
    const sSoundSlot* sound = FindEntitySound(record, 147);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->volume, 80);
    EXPECT_EQ(sound->maxDistance, 300);
}


// The drive step on the sample city's road links: the look-ahead along the
// route link, the off-link test and the emergency lane change.
class WheeledDriveStepCityTest : public WheeledDriveStepTest {
protected:
    // Answers a hit for any sphere that reaches one of the taken points, or
    // one of the standing entities that the test's filter lets take part.
    class cTakenPoints : public cCollisionWorld {
    public:
        // Measures on the ground plane only and leaves out the height, with a strict limit: a
        // point exactly one radius away does not count. Taken points block whatever the filter
        // says, whereas entities are asked through it, and a null filter lets all of them take
        // part.
        bool TestSphereAgainstEntities(sCollisionQuery&, const sFixedVector& centre, int32_t radius, uint32_t,
                                       cCollisionTestPredicate* filter, cCollisionCallBack*) override {
            ++tests;
            const auto reaches = [&](const sFixedVector& p) {
                const int64_t dx = p.x - centre.x;
                const int64_t dy = p.y - centre.y;
                return dx * dx + dy * dy < int64_t{radius} * radius;
            };
            for (const sFixedVector& p : taken) {
                if (reaches(p)) return true;
            }
            for (cEntity* entity : standing) {
                if ((filter == nullptr || filter->Accept(*entity)) && reaches(entity->GetPosition())) return true;
            }
            return false;
        }
        std::vector<sFixedVector> taken;
        std::vector<cEntity*> standing;
        int32_t tests = 0;
    };

    static void SetUpTestSuite() { cSampleCityNodes::Encode(); }
    static void TearDownTestSuite() { cSampleCityNodes::Release(); }

    void SetUp() override {
        WheeledDriveStepTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(cSampleCityNodes::Load());
        SetCollisionWorld(&mWorld);
    }
    void TearDown() override {
        // The world is a member of this fixture, so the global pointer to it is dropped first. The
        // link and the base's target refer to road nodes, so those are cleared last.
        SetCollisionWorld(nullptr);
        mLink.Clear();
        WheeledDriveStepTest::TearDown();
        StaticAINodes().Clear();
    }

    // A vehicle link at least 40.0 long with at least lanes lanes; the car
    // stands at its first end, facing along it.
    bool FindLink(int32_t lanes, AINodeRef& a, AINodeRef& b) {
        const AINodeData& network = StaticAINodes();
        for (int32_t i = 0; i < network.VehicleNodeCount(); ++i) {
            const AINodeRef from = MakeNodeRef(kNodeSourceStatic, static_cast<uint32_t>(i));
            for (uint32_t l = 0; l < GetLinkCount(from); ++l) {
                const AINodeRef to = GetLinkedNodeRef(from, l);
                sLinkInfo info{};
                sLinkInfo otherInfo{};
                if (ResolveNodeRef(to) == nullptr || !GetNodeLinkInfo(from, info) || !GetNodeLinkInfo(to, otherInfo)) {
                    continue;
                }
                // The two ends can report different numbers of lanes; taking the smaller one makes
                // sure that the lane asked for exists at both.
                if (std::min(info.lanes, otherInfo.lanes) < lanes) continue;
                const sFixedVector p = GetNodePosition(*ResolveNodeRef(from));
                const sFixedVector q = GetNodePosition(*ResolveNodeRef(to));
                const sFixedVector d{q.x - p.x, q.y - p.y, 0};
                // The height is left out of the length. Both sides are squares in 64 bits, as
                // 163840 squared is about 26.8 billion.
                if (LengthSquared(d) < int64_t{Units(40.0)} * Units(40.0)) continue;
                a = from;
                b = to;
                mCar->SetPosition(p);
                // Turns the link's direction into the car's heading, which the tests rely on: they
                // place points to the right and ahead along the car's own axes.
                mCar->SetHeading(static_cast<int16_t>(-FixedAtan2(-d.x, d.y)));
                return true;
            }
        }
        return false;
    }

    // Steps from a point along the car's axes, whose vectors have 4096 as 1.0. With right at
    // (4096, 0), moving 5.0 gives 4096 * 20480 >> 12 = 20480. The height is passed through
    // unchanged.
    sFixedVector Beside(const sFixedVector& at, int32_t right, int32_t ahead) const {
        const sShortVector r = mCar->GetRight();
        const sShortVector f = mCar->GetForward();
        return {at.x + static_cast<int32_t>((int64_t{r.x} * right + int64_t{f.x} * ahead) >> 12),
                at.y + static_cast<int32_t>((int64_t{r.y} * right + int64_t{f.y} * ahead) >> 12), at.z};
    }

    // What the look-ahead adds to the steering of a car at at on the route
    // link, driving at a target straight ahead so that the target alone does
    // not steer.
    int32_t LookAheadSteering(const sFixedVector& at) {
        int32_t steering[2] = {0, 0};
        // Runs the same place twice, first without and then with option bit 15. Taking the
        // difference leaves just the look-ahead's share, even if rounding makes the target steer a
        // little.
        for (const bool lookAhead : {false, true}) {
            mCar->SetPosition(at);
            delete mTask;
            Drive(Beside(at, 0, Units(100.0)), kTaskOptionsCommon | (lookAhead ? 1u << 15 : 0u));
            sProcessContext record(3);
            // The link reaches the drive step through the record, not through the task, so a new
            // record has to be given it each time.
            record.routeLink = &mLink;
            Step(record);
            steering[lookAhead ? 1 : 0] = record.steering;
        }
        return steering[1] - steering[0];
    }

    cTakenPoints mWorld;
    sAITarget mLink;
};

TEST_F(WheeledDriveStepCityTest, TheRouteLinkPullsTheSteeringTowardsItsRunAhead) {
    AINodeRef a = kNoNodeRef;
    AINodeRef b = kNoNodeRef;
    ASSERT_TRUE(FindLink(1, a, b));
    int32_t fraction = 0;
    mLink.SetOnLink(a, b, fraction);
    const sFixedVector start = GetNodePosition(*ResolveNodeRef(a));
    // The pull is the sideways distance divided by 8, less 204. At 5.0 that is 2560 - 204 = 2356;
    // from 8.0 on it stays at 4096 - 204 = 3892. At 0.2 the division gives just 102, below the 204
    // taken off, so nothing is added.
    struct sCase {
        const char* what;
        int32_t carRight;  // where the car stands off the link's line
        int32_t added;
    };
    const sCase cases[] = {
        {"5.0 to the link's left: in proportion", -Units(5.0), Units(5.0) / 8 - 204},
        {"5.0 to its right: the run ahead lies to the left, nothing", Units(5.0), 0},
        {"12.0 to its right: nothing either", Units(12.0), 0},
        {"beyond 8.0: the full pull", -Units(12.0), 3892},
        {"within 0.4: nothing", -Units(0.2), 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The margin of 8 raw units takes up the rounding of the heading and of the placed points.
        EXPECT_NEAR(LookAheadSteering(Beside(start, c.carRight, 0)), c.added, 8);
    }
}

TEST_F(WheeledDriveStepCityTest, TheLookAheadFollowsTheRouteLinksLane) {
    AINodeRef a = kNoNodeRef;
    AINodeRef b = kNoNodeRef;
    ASSERT_TRUE(FindLink(2, a, b)) << "the sample city has a road of two lanes";
    const sFixedVector centre = GetNodePosition(*ResolveNodeRef(a));
    for (const uint32_t lane : {0u, 1u}) {
        SCOPED_TRACE(lane);
        int32_t fraction = 0;
        mLink.SetOnLinkInLane(a, b, fraction, lane);
        const sFixedVector start = mLink.GetPosition();
        // If the lane ran along the middle of the road, a look-ahead that ignored the lane would
        // pass the checks below as well.
        ASSERT_GT(std::abs(int64_t{start.x} - centre.x) + std::abs(int64_t{start.y} - centre.y), Units(1.0))
            << "the lane lies off the road's middle";
        const auto added = [&](int32_t carRight) { return LookAheadSteering(Beside(start, carRight, 0)); };
        EXPECT_NEAR(added(0), 0, 8) << "a car in the lane on a straight road";
        // Gives the same 2356 as on the link's own line, now measured from the lane's middle.
        EXPECT_NEAR(added(-Units(5.0)), Units(5.0) / 8 - 204, 8) << "5.0 to the lane's left";
    }
}

TEST_F(WheeledDriveStepCityTest, APositionIsOffALinkOnlyBeyondItsWidth) {
    AINodeRef a = kNoNodeRef;
    AINodeRef b = kNoNodeRef;
    ASSERT_TRUE(FindLink(1, a, b));
    int32_t fraction = 2048;
    mLink.SetOnLink(a, b, fraction);
    sLinkInfo info{};
    ASSERT_TRUE(mLink.GetLinkInfo(info));
    // The width is stored in whole units and is used on each side of the line, so the limit is
    // tested half a unit inside it and half a unit beyond it.
    const int32_t width = info.totalWidth * 4096;
    const sFixedVector middle = mLink.GetPosition();
    EXPECT_FALSE(cWheeledVehicle::IsOffLink(mLink, middle));
    EXPECT_FALSE(cWheeledVehicle::IsOffLink(mLink, Beside(middle, width - Units(0.5), 0)));
    EXPECT_TRUE(cWheeledVehicle::IsOffLink(mLink, Beside(middle, width + Units(0.5), 0)));
    EXPECT_TRUE(cWheeledVehicle::IsOffLink(mLink, Beside(middle, -width - Units(0.5), 0)));

    sAITarget point;
    point.SetPosition(Beside(middle, 10 * width, 0));
    EXPECT_FALSE(cWheeledVehicle::IsOffLink(point, point.GetPosition())) << "not a link";
    sAITarget oneNode;
    int32_t none = 0;
    // Both ends are the same node, so the link has no length and no direction to measure a
    // sideways distance from; even a far position is then not off it.
    oneNode.SetOnLink(a, a, none);
    EXPECT_FALSE(cWheeledVehicle::IsOffLink(oneNode, Beside(middle, 10 * width, 0))) << "no line to leave";
}

TEST_F(WheeledDriveStepCityTest, AnEmergencyVehicleMovesIntoAFreeLaneBesideItsTarget) {
    AINodeRef a = kNoNodeRef;
    AINodeRef b = kNoNodeRef;
    ASSERT_TRUE(FindLink(2, a, b)) << "the sample city has a road of two lanes";
    int32_t fraction = 3072;
    mTarget.SetOnLinkInLane(a, b, fraction, 0);
    sAITarget nextLane = mTarget;
    // Copies the target and changes only its lane bits to 1, which yields the expected position
    // from the link itself instead of from a lane width written down here.
    nextLane.flags = static_cast<uint16_t>((nextLane.flags & ~sAITarget::kLaneMask) | (1u << sAITarget::kLaneShift));

    sFixedVector free{};
    ASSERT_TRUE(FindFreeLaneBeside(mTarget, Units(2.0), mCar.get(), free));
    EXPECT_EQ(free.x, nextLane.GetPosition().x) << "lane 0 has only lane 1 beside it";
    EXPECT_EQ(free.y, nextLane.GetPosition().y);

    // Reports whether one step asked for the lane change and also took back the nearLink flag set
    // beforehand. It builds and deletes its own task and sets mTask to null, so TearDown does not
    // delete it twice.
    const auto laneChange = [&](uint32_t options) {
        mTask = new cGotoTargetInVehicleStraightLine(&mTarget, options);
        sProcessContext record(3);
        record.nearLink = 1;
        Step(record);
        delete mTask;
        mTask = nullptr;
        return record.laneChange == 1 && record.nearLink == 0;
    };
    EXPECT_FALSE(laneChange(kTaskOptionsCommon)) << "not an emergency vehicle";
    // From here on the car counts as an emergency vehicle, so the next two calls differ only in
    // option bit 5.
    mCar->SetFlagB(10, true);
    EXPECT_TRUE(laneChange(kTaskOptionsCommon));
    EXPECT_FALSE(laneChange(kTaskOptionsCommon | (1u << 5))) << "option bit 5 keeps the lane";
    // What stands in the lane takes it only when it takes part in
    // collisions; the vehicle itself never does.
    auto other = Make(0);
    other->SetPosition(free);
    // Both cars stand on the very spot that is tested. The search is handed mCar and must pass it
    // over, so the answer depends on whether the other one is collidable.
    mWorld.standing = {mCar.get(), other.get()};
    const sFixedVector carAt = mCar->GetPosition();
    mCar->SetPosition(free);
    other->SetCollidable(false);
    EXPECT_TRUE(FindFreeLaneBeside(mTarget, Units(2.0), mCar.get(), free)) << "itself and a car that passes through";
    other->SetCollidable(true);
    EXPECT_FALSE(FindFreeLaneBeside(mTarget, Units(2.0), mCar.get(), free)) << "a car there";
    // Removes the cars and puts mCar back, so that the taken point added next is the only thing
    // that can block the lane.
    mWorld.standing.clear();
    mCar->SetPosition(carAt);
    mWorld.taken.push_back(free);
    EXPECT_FALSE(laneChange(kTaskOptionsCommon)) << "the lane beside is taken";
    EXPECT_FALSE(FindFreeLaneBeside(mTarget, Units(2.0), mCar.get(), free));
    sAITarget notOnLink;
    // A plain point has no lanes beside it, so the search has to report failure even though the
    // position itself came from a lane.
    notOnLink.SetPosition(free);
    EXPECT_FALSE(FindFreeLaneBeside(notOnLink, Units(2.0), mCar.get(), free));
}

}  // namespace
