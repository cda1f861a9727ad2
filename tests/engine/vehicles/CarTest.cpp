// The car: headlights broken by frontal hits, the light pools, the alarm of
// a marked car, the body drift, the brake lights, and the bulldozer's and
// hauler's extra collision spheres.
#include "engine/vehicles/Car.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/DynamicLights.h"
#include "engine/vehicles/Bulldozer.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Contact.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

// The first record of the table, and the one SetUp gives a rear-light point at a known place, so
// the brake light test needs this model for its expected positions.
constexpr int32_t kCarModel = 0;
// Model indices used by the tests have to stay below this, those of the bulldozer and the hauler
// included.
constexpr int32_t kRecordCount = 34;
constexpr uint16_t kDriftFlag = 1u << 5;
constexpr uint16_t kLightsFlag = 1u << 8;
constexpr uint16_t kBothBroken =
    cWheeledVehicle::kLightLeftHeadlightBroken | cWheeledVehicle::kLightRightHeadlightBroken;

// Counts the rays and answers each with a miss.
class cCountingWorld final : public cCollisionWorld {
public:
    // The query is left untouched and the answer is a miss, so the caller gets no hit point back.
    // Entry i of starts and entry i of ends belong to the same ray; lastFlags keeps only the
    // latest ray's flags.
    bool TestSegmentAgainstWorld(sCollisionQuery& /*query*/, const sFixedVector& start, const sFixedVector& end,
                                 uint32_t flags) override {
        starts.push_back(start);
        ends.push_back(end);
        lastFlags = flags;
        return false;
    }
    std::vector<sFixedVector> starts;
    std::vector<sFixedVector> ends;
    uint32_t lastFlags = 0;
};

// A car whose light flags the test sets.
class cBrakingCar : public cCar {
public:
    // Built directly instead of through Create, so a test has to hand it to Keep itself, or
    // nothing deletes it.
    cBrakingCar() : cCar(kCarModel) {}
    using cWheeledVehicle::SetLightFlags;
};

// Fixture that loads a small handling table before each test and owns the vehicles made through
// Keep. No vehicle model is loaded here, which is why the bulldozer below has no blade node.
class CarTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        std::vector<vehicle_record_bytes::sRecordFields> records(kRecordCount);
        // Each record gets the same flags and headlight point, so those do not depend on which
        // model a test picks.
        for (auto& record : records) {
            record.model = 0xFFFF;
            record.flags = kDriftFlag | kLightsFlag;
            // The headlight point: 1.0 left, 2.0 ahead, 0.5 up.
            record.sizeVector = {-Units(1.0), Units(2.0), Units(0.5)};
        }
        // The table starts with 4 bytes ahead of the first record, so field 196 of record 0 is at
        // byte 4 + 196. The three words are x, y and z in fixed point, 4096 to 1.0; the negative y
        // puts the point behind the car.
        std::vector<uint8_t> bytes = vehicle_record_bytes::InfoBytes(records);
        // The rear-light point of the first record: 0.8 across, 2.2 back.
        record_bytes::Put32(bytes, 4 + 196, static_cast<uint32_t>(Units(0.8)));
        record_bytes::Put32(bytes, 4 + 200, static_cast<uint32_t>(-Units(2.2)));
        record_bytes::Put32(bytes, 4 + 204, static_cast<uint32_t>(Units(0.3)));
        VehicleInfoManager().Reset();
        std::string error;
        ASSERT_TRUE(VehicleInfoManager().LoadTables(bytes, {}, &error)) << error;
    }
    // The order matters. A test's collision world is a local that is already gone here, so the
    // global pointer to it is cleared first. The vehicles go next, while the handling table and
    // the base fixture's world still exist.
    void TearDown() override {
        SetCollisionWorld(nullptr);
        for (cVehicle* vehicle : mVehicles) delete vehicle;
        mVehicles.clear();
        VehicleInfoManager().Reset();
        cEntityWorldTest::TearDown();
    }

    // Takes ownership: the vehicle is deleted in TearDown. A test that deletes one earlier has to
    // take it out of mVehicles first.
    template <class T>
    T& Keep(T* vehicle) {
        EXPECT_NE(vehicle, nullptr);
        mVehicles.push_back(vehicle);
        return *vehicle;
    }
    cCar& MakeCar(int32_t model = kCarModel) { return Keep(cCar::Create(model)); }

    // The car's record holds definition.
    static bool Playing(const cCar& car, int32_t definition) {
        // Looks through all slots of the car's sound record, since a sound may land in any of
        // them. A sound from an earlier step still counts, so tests stop the car's sounds before
        // checking for a new one.
        for (int32_t s = 0; s < cSoundManager::kSlotCount; ++s) {
            const sSoundSlot* slot = SoundManager().Slot(car.SoundSlot(), s);
            if (slot != nullptr && slot->definition == definition) return true;
        }
        return false;
    }

    // The force acts along y whatever the normal is, so a case can vary direction and strength
    // independently.
    static sContact Hit(const sShortVector& normal, int32_t force, bool hard = false) {
        sContact contact;
        contact.normal = normal;
        contact.force = {0, force, 0};
        contact.hardHit = hard ? 1 : 0;
        return contact;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it is still in place
    // while the vehicles are deleted.
    cFakeVoicesScope mScope;
    std::vector<cVehicle*> mVehicles;
};

// The car faces +y, so a frontal hit has a normal pointing back along -y. The limit is -0.7, about
// -2867 of 4096: a y of -2867 still breaks nothing, while -2900 does. At kHard the sign of the
// normal's x picks one lamp, and an x of 0 takes both; at kSmashing both go even off centre. The
// hardHit mark does not make up for a force that is too low.
TEST_F(CarTest, OnlyAHardFrontalHitBreaksTheHeadlights) {
    // 4,000,000 gives s >> 16 well above the hard threshold, below the both-lamps one.
    constexpr int32_t kHard = 4000000;
    constexpr int32_t kSmashing = 8000000;
    struct sCase {
        const char* name;
        sShortVector normal;
        int32_t force;
        bool hardHit;
        uint16_t broken;
    } cases[] = {
        {"from the side", {4096, 0, 0}, kSmashing, false, 0},
        {"from the other side", {-4096, 0, 0}, kSmashing, false, 0},
        {"at -0.7 exactly", {2926, -2867, 0}, kSmashing, false, 0},
        {"from behind", {0, 4096, 0}, kSmashing, false, 0},
        {"too soft", {0, -4096, 0}, 1000, false, 0},
        {"soft for a hard hit", {0, -4096, 0}, 2000000, true, 0},
        {"head on", {0, -4096, 0}, kHard, false, kBothBroken},
        {"front, right half", {3300, -2900, 0}, kHard, false, cWheeledVehicle::kLightLeftHeadlightBroken},
        {"front, left half", {-3300, -2900, 0}, kHard, false, cWheeledVehicle::kLightRightHeadlightBroken},
        {"front, smashing", {3300, -2900, 0}, kSmashing, false, kBothBroken},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new car for each case, because broken lamps and playing sounds stay with a car and
        // would leak into the next case.
        cCar& car = MakeCar();
        car.OnContact(Hit(c.normal, c.force, c.hardHit));
        EXPECT_EQ(car.GetLightFlags() & kBothBroken, c.broken);
        EXPECT_EQ(Playing(car, cCar::kGlassSound), c.broken != 0);
    }
}

TEST_F(CarTest, BreakingABrokenSideChangesNothingAndIsSilent) {
    cCar& car = MakeCar();
    car.BreakHeadlights(cCar::kSideFirst);
    EXPECT_TRUE(Playing(car, cCar::kGlassSound));
    EXPECT_EQ(car.GetLightFlags() & kBothBroken, cWheeledVehicle::kLightLeftHeadlightBroken);
    // Silences the glass of the first break, so the check after the second call can only find a
    // newly started sound.
    SoundManager().StopEntitySounds(car.SoundSlot(), true);

    const uint16_t before = car.GetLightFlags();
    car.BreakHeadlights(cCar::kSideFirst);
    // Compares the whole flag word, not just the two broken bits, so a repeated break may not
    // touch any other light flag either.
    EXPECT_EQ(car.GetLightFlags(), before);
    EXPECT_FALSE(Playing(car, cCar::kGlassSound));

    // The other side still breaks; a repair mends both.
    car.BreakHeadlights(cCar::kBothSides);
    // One lamp was broken already, yet the call still plays the glass because the other lamp is
    // newly broken.
    EXPECT_EQ(car.GetLightFlags() & kBothBroken, kBothBroken);
    EXPECT_TRUE(Playing(car, cCar::kGlassSound));
    car.RepairHeadlights(0);
    EXPECT_EQ(car.GetLightFlags() & kBothBroken, 0);
    // The repair has to leave the refresh flag set as well as clear the broken bits.
    EXPECT_NE(car.GetLightFlags() & cWheeledVehicle::kLightRefresh, 0);
}

TEST_F(CarTest, LightPoolsAreCastOnlyForUnbrokenLampsOnScreenWithTheLightsOn) {
    cCountingWorld world;
    // DrawHeadlights finds the world through this global pointer, so it must be set before the
    // first draw.
    SetCollisionWorld(&world);
    struct sCase {
        uint8_t sides;
        size_t rays;
    } cases[] = {{0, 2}, {cCar::kSideFirst, 1}, {cCar::kSideSecond, 1}, {cCar::kBothSides, 0}};
    // Each intact lamp casts one ray, so the count is two less the number of broken sides. The
    // world is shared by the cases and its lists are emptied before each draw.
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.sides);
        cCar& car = MakeCar();
        car.SetOnScreen(true);
        car.SetFlagB(cVehicle::kFlagBLightPartShown, true);
        if (c.sides != 0) car.BreakHeadlights(c.sides);
        world.starts.clear();
        world.ends.clear();
        car.DrawHeadlights();
        EXPECT_EQ(world.starts.size(), c.rays);
        if (c.rays != 0) {
            // Checked only when a ray was cast, since lastFlags would otherwise still hold the
            // value of an earlier case.
            EXPECT_EQ(world.lastFlags, 0x40000f0du);
        }
    }

    // Both rays: from the lamps 3.0 ahead, the first dropping 1.2 and the
    // second 1.0.
    cCar& car = MakeCar();
    car.SetOnScreen(true);
    car.SetFlagB(cVehicle::kFlagBLightPartShown, true);
    world.starts.clear();
    world.ends.clear();
    car.DrawHeadlights();
    ASSERT_EQ(world.starts.size(), 2u);
    // The headlight point is 1.0 to the left and the second lamp is its mirror image: 1.0 - (-1.0)
    // = 2.0. The first ray is therefore the one from the left.
    EXPECT_EQ(world.starts[1].x - world.starts[0].x, Units(2.0));
    EXPECT_EQ(world.ends[0].y - world.starts[0].y, Units(3.0));
    // A drop of 1.2 is 1.2 * 4096 = 4915.2, cut to 4915.
    EXPECT_EQ(world.starts[0].z - world.ends[0].z, 4915);
    EXPECT_EQ(world.starts[1].z - world.ends[1].z, Units(1.0));

    // Off screen, or with the lamps off, nothing is cast.
    car.SetFlagB(cVehicle::kFlagBLightPartShown, false);
    // The car is still marked as on screen, so the cleared light flag alone has to stop the rays.
    world.starts.clear();
    car.DrawHeadlights();
    EXPECT_TRUE(world.starts.empty());
}

TEST_F(CarTest, AlarmKindOneHonksAt240AndThenEvery16Frames) {
    cCar& car = MakeCar();
    car.SetAlarmKind(1);
    car.SetDamageFlash(255);
    std::vector<int32_t> honks;
    // The loop holds the value before each update, and the honk is decided on that value. From 255
    // the first multiple of 16 is 240 and the last above zero is 16, which makes 15 honks.
    for (int32_t before = 255; before > 0; --before) {
        // Each update must take exactly one off the counter, or the recorded honk times would mean
        // nothing.
        ASSERT_EQ(car.GetDamageFlash(), before);
        car.UpdateDamageFlash();
        if (Playing(car, cCar::kHornSound)) {
            honks.push_back(before);
            EXPECT_TRUE(car.GetFlagB(9));
        }
        // Without this a horn started in one frame would be found again in the next and counted as
        // another honk.
        SoundManager().StopEntitySounds(car.SoundSlot(), true);
    }
    ASSERT_FALSE(honks.empty());
    EXPECT_EQ(honks.front(), 240);
    for (size_t i = 1; i < honks.size(); ++i) EXPECT_EQ(honks[i - 1] - honks[i], 16);
    EXPECT_EQ(honks.back(), 16);
    // Run out: cleared, the hazard bit with it.
    EXPECT_EQ(car.GetDamageFlash(), 0);
    EXPECT_FALSE(car.GetFlagB(9));
}

TEST_F(CarTest, AWreckStopsItsAlarmAtOnce) {
    cCar& car = MakeCar();
    car.SetAlarmKind(3);
    car.SetDamageFlash(255);
    // For this kind the siren sounds on the very first update, unlike the horn of kind one, which
    // waits for 240.
    car.UpdateDamageFlash();
    EXPECT_TRUE(Playing(car, cCar::kSirenSound));
    car.Kill();
    // One update after the kill takes the counter straight to 0 instead of counting down from 254.
    car.UpdateDamageFlash();
    EXPECT_EQ(car.GetDamageFlash(), 0);
    EXPECT_EQ(SoundManager().Record(car.SoundSlot())->typeState[0], 0);
}

TEST_F(CarTest, ATurnOfMoreThan8191InOneFrameResetsTheSmoothedHeadingWithoutAJump) {
    cCar& car = MakeCar();
    car.SetHeadingLevel(0);
    car.SetVelocity({0, Units(5.0), 0});
    // The first update settles the smoothed heading at 0 before the turn begins.
    car.UpdateRenderMatrices();
    // Turning steadily, the drift builds up to 60 and the body swings.
    for (int32_t frame = 1; frame <= 8; ++frame) {
        // Steps of 400 are far below the 8191 limit, so the smoothing trails the heading instead
        // of being reset.
        car.SetHeadingLevel(400 * frame);
        car.UpdateRenderMatrices();
    }
    EXPECT_EQ(car.GetDriftPercent(), 60);
    EXPECT_NE(car.RenderModel().GetNodeMatrix(0).m[1], car.GetMatrix().m[1]) << "the body turns";

    // From 3200 to 30000 is a turn of 26800 in one frame. With 0x4000 to a quarter turn that is
    // about 147 degrees, well past the limit of about 45.
    car.SetHeadingLevel(30000);
    car.UpdateRenderMatrices();
    EXPECT_EQ(car.GetSmoothedHeading(), static_cast<uint16_t>(car.GetHeading()));
    const sFixedMatrix& body = car.RenderModel().GetNodeMatrix(0);
    const sFixedMatrix& matrix = car.GetMatrix();
    // With the smoothed heading equal to the real one the body has no swing left, so its rotation
    // matches the car's matrix but for one unit of rounding. The height is not compared.
    for (int32_t i = 0; i < 9; ++i) EXPECT_NEAR(body.m[i], matrix.m[i], 1) << i;
    EXPECT_EQ(body.t.x, matrix.t.x);
    EXPECT_EQ(body.t.y, matrix.t.y);

    // At rest the drift goes at once.
    car.SetVelocity({});
    car.UpdateRenderMatrices();
    EXPECT_EQ(car.GetDriftPercent(), 0);
}

TEST_F(CarTest, BrakeLightsFollowTheBrakingDriverAndGoBackAfter) {
    cBrakingCar& car = Keep(new cBrakingCar());
    // Returns the first light in the bucket the car holds for that side, or null when there is no
    // bucket or it is empty. It asks the car for the index each time, so it must not be called
    // once the car is deleted.
    const auto light = [&](int32_t side) -> const cLight* {
        cListLink<cLight>* bucket = LightMgr().GetLightBucket(car.GetRearLight(side));
        return bucket != nullptr && !bucket->IsEmptyList() ? bucket->mNext->Object() : nullptr;
    };
    car.SetLightFlags(cWheeledVehicle::kLightBrake);
    car.UpdateBrakeLights();
    // The brake flag alone is not enough; seat 0 must be taken too, which the next step adds.
    EXPECT_EQ(car.GetRearLight(0), cCar::kNoLight) << "nobody in the driver's seat";

    car.Seats().SetSeated(0, true);
    car.UpdateBrakeLights();
    ASSERT_NE(car.GetRearLight(0), cCar::kNoLight);
    ASSERT_NE(car.GetRearLight(1), cCar::kNoLight);
    EXPECT_NE(car.GetRearLight(0), car.GetRearLight(1));
    ASSERT_NE(light(0), nullptr);
    ASSERT_NE(light(1), nullptr);
    // 0.8 either side, 0.24 further back than the point and 0.2 above it.
    EXPECT_EQ(light(0)->position.x, Units(0.8));
    EXPECT_EQ(light(1)->position.x, -Units(0.8));
    // The car stands at the origin facing +y, so offsets from the car are also world positions.
    // The extra distance back is 0.24 * 4096 = 983, and the height added below is 0.2 * 4096 =
    // 819.
    EXPECT_EQ(light(0)->position.y, -Units(2.2) - 983);
    EXPECT_EQ(light(0)->position.z, Units(0.3) + 819);
    EXPECT_TRUE(light(0)->lit);

    // They follow the car.
    car.SetPosition({Units(10.0), 0, 0});
    car.UpdateBrakeLights();
    // The lights are moved by the update, not by SetPosition: 10.0 + 0.8 = 10.8.
    EXPECT_EQ(light(0)->position.x, Units(10.8));

    // Off the brake they go back.
    const int8_t left = car.GetRearLight(0);
    car.SetLightFlags(0);
    car.UpdateBrakeLights();
    EXPECT_EQ(car.GetRearLight(0), cCar::kNoLight);
    EXPECT_EQ(car.GetRearLight(1), cCar::kNoLight);
    EXPECT_TRUE(LightMgr().GetLightBucket(left)->IsEmptyList());

    // A car that goes takes its lights with it.
    car.SetLightFlags(cWheeledVehicle::kLightBrake);
    car.UpdateBrakeLights();
    const int8_t held = car.GetRearLight(0);
    ASSERT_NE(held, cCar::kNoLight);
    // This car is the only one kept, so the last entry is its own. It has to leave the list before
    // the delete, or TearDown would delete it a second time.
    mVehicles.pop_back();
    delete &car;
    EXPECT_TRUE(LightMgr().GetLightBucket(held)->IsEmptyList());
}

TEST_F(CarTest, ABulldozerWithoutABladeNodeCollidesLikeAPlainCar) {
    cBulldozer& dozer = Keep(cBulldozer::Create());
    // A plain car on the bulldozer's model index reads the same handling record, so the vehicle's
    // class is the only difference between the two.
    cCar& car = MakeCar(cBulldozer::kModel);
    EXPECT_EQ(dozer.GetTypeId(), cBulldozer::kTypeId);
    EXPECT_EQ(dozer.GetModelIndex(false), cBulldozer::kModel);
    dozer.SetPosition({Units(10.0), 0, 0});
    car.SetPosition({Units(10.0), 0, 0});
    std::array<sProbeSphere, cPhysical::kMaxCollisionSpheres> a{};
    std::array<sProbeSphere, cPhysical::kMaxCollisionSpheres> b{};
    const int32_t count = dozer.GetCollisionSpheres(a);
    // Equal counts mean that no blade sphere was added, and they make the shared loop bound valid
    // for both arrays.
    ASSERT_EQ(count, car.GetCollisionSpheres(b));
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(a[i].centre.x, b[i].centre.x);
        EXPECT_EQ(a[i].centre.y, b[i].centre.y);
        EXPECT_EQ(a[i].radius, b[i].radius);
    }
    // Another model is not a bulldozer.
    EXPECT_EQ(cBulldozer::Create(kCarModel), nullptr);
}

TEST_F(CarTest, TheHaulersBedSpheresMoveBackWithALongerHalfLength) {
    cHauler& hauler = Keep(cHauler::Create());
    EXPECT_EQ(hauler.GetTypeId(), cHauler::kTypeId);
    std::array<sProbeSphere, cPhysical::kMaxProbeSpheres> probes{};
    // The hauler's own spheres come after the probe spheres, so this count is the index of the
    // first bed sphere. It is taken once, as it should not change with the half-length.
    const int32_t base = hauler.GetProbeSpheres(probes);
    for (const int32_t half : {Units(3.0), Units(5.0)}) {
        SCOPED_TRACE(half);
        const sFixedVector extents = hauler.GetHalfExtents();
        // Sets the length on the vehicle directly, with no new handling applied, so the spheres
        // have to be worked out afresh on each call.
        hauler.SetHalfExtents({extents.x, half, extents.z});
        std::array<sProbeSphere, cPhysical::kMaxCollisionSpheres> spheres{};
        const int32_t count = hauler.GetCollisionSpheres(spheres);
        ASSERT_EQ(count, base + 3);
        // The order is part of the check: the middle sphere first, then -x, then +x.
        const std::array<int32_t, 3> across{0, -Units(1.0), Units(1.0)};
        for (int32_t i = 0; i < 3; ++i) {
            const sProbeSphere& s = spheres[static_cast<size_t>(base + i)];
            EXPECT_EQ(s.centre.x, across[static_cast<size_t>(i)]);
            // The bed spheres sit level with the rear end: a half-length of 3.0 puts them at
            // -12288 and 5.0 at -20480. Their height of 2458 is 0.6 and their radius of 2048 is
            // 0.5, whatever the length.
            EXPECT_EQ(s.centre.y, -half);
            EXPECT_EQ(s.centre.z, 2458);
            EXPECT_EQ(s.radius, 2048);
        }
    }
}

}  // namespace
