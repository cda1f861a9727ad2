// A bike's balance, pitch and rider, one update at a time on flat ground;
// the test sets the velocity of every update itself, so the accelerations
// that tip the bike are the test's.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "engine/core/DynamicLights.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Bike.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/PlayerVehicleState.h"
#include "engine/vehicles/StuntRecord.h"
#include "engine/vehicles/VehicleClasses.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/Contact.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tests/engine/vehicles/WheeledTestRecord.h"

namespace {

// One unit is 4096 steps of fixed point, so 1.3 comes out as 5324 and 0.2 as 819. Bare integers
// for heights and tips below are in these steps: the height of 600 that the bikes stand at is
// about 0.15 units.
constexpr int32_t kOne = kFixedOne;

// Flat ground at 0 that segments hit too.
class cSolidGround : public cFlatGround {
public:
    // Reports one contact where the segment crosses z = 0 on its way down. The query is emptied
    // before the segment is looked at, so a false result leaves no contact from an earlier use
    // behind.
    bool TestSegmentAgainstWorld(sCollisionQuery& query, const sFixedVector& start, const sFixedVector& end,
                                 uint32_t) override {
        query.Clear();
        // Past this line start.z is above 0 and end.z is at or below it, which keeps the divisor
        // of the next step positive. A segment that starts on the ground counts as a miss.
        if (start.z <= 0 || end.z > 0) return false;
        // The share of the segment above ground, in fixed point: from z 600 down to -200 it is 600
        // * 4096 / 800 = 3072, three quarters of the way. The product is 64 bits wide because
        // start.z * kOne would overflow 32 bits from a height of 128 units on.
        const int64_t f = int64_t{start.z} * kOne / (start.z - end.z);
        sContact& hit = query.Append();
        // Puts every field at its default first, so that the ones not set below hold nothing left
        // over from the slot.
        hit = sContact{};
        hit.point = {start.x + static_cast<int32_t>((end.x - start.x) * f / kOne),
                     start.y + static_cast<int32_t>((end.y - start.y) * f / kOne), 0};
        hit.normal = {0, 0, static_cast<int16_t>(kOne)};
        return true;
    }
};

// Makes these members public for the tests, which drive the lamps and brake light directly instead
// of through a whole update.
class cTestBike : public cBike {
public:
    explicit cTestBike(int32_t model) : cBike(model) {}
    using cBike::BreakHeadlights;
    using cBike::MutableAxle;
    using cBike::UpdateBrakeLights;
    using cWheeledVehicle::SetLightFlags;
};

// Holds one bike at a time together with what it depends on: the ground, the vehicle models and
// the handling record. A test that changes mRecord has to call WriteRecord and then MakeBike,
// since the new bike gets its handling in MakeBike.
class BikeTest : public cEntityWorldTest {
protected:
    static constexpr int32_t kBikeModel = 10;

    void SetUp() override {
        cEntityWorldTest::SetUp();
        SetCollisionWorld(&mGround);
        // A fixed seed and frame number make each test start from the same state, whatever ran
        // before it.
        SeedRandomStreams(0);
        SetFrameCounter(0);
        mRig.emplace(cVehicleModelRig::Records(16));
        ASSERT_TRUE(mRig->IsStarted());
        ASSERT_TRUE(mRig->MakeResident(kBikeModel));
        // A bike one unit wide with its axles 1.0 ahead of and 1.0 behind the origin. Several
        // expected values are worked out from this record, so changes here reach into the tests.
        mRecord.halfX = kOne / 2;
        mRecord.frontAxle = 4096;
        mRecord.rearAxle = -4096;
        mRecord.mass = 200 * kOne;
        WriteRecord();
    }
    // The bike's record, and the one an AI rider's handling comes from.
    void WriteRecord() {
        for (const int32_t model : {kBikeModel, cVehicleInfoManager::ObservedModelAt(kBikeModel, 0)}) {
            mRecord.WriteTo(VehicleInfoManager().Record(model)->bytes.data());
        }
    }
    void TearDown() override {
        // The bike goes first, while the players, the models and the ground still exist: it gives
        // a lamp model's reference back as it is destroyed, which needs the rig. A test that has
        // already deleted its bike sets mBike to null, and deleting null does nothing.
        delete mBike;
        DestroyPlayers();
        mRig.reset();
        SetCollisionWorld(nullptr);
        cEntityWorldTest::TearDown();
    }

    // An upright bike just above the ground, ridden by a virtual rider.
    cTestBike& MakeBike() {
        // A second call destroys the bike of the first, so references returned earlier dangle from
        // then on. Tests that call this twice go on with mBike or with the new reference.
        delete mBike;
        mBike = new cTestBike(kBikeModel);
        EXPECT_NE(mBike, nullptr);
        mBike->ApplyHandling(true, kBikeModel);
        mBike->SetAlive();
        mBike->SetAwake(true);
        mBike->SetPosition({0, 0, 600});
        // Fills seat 0 without a ped object. Tests that need a real ped there, or an empty seat,
        // switch this off first.
        mBike->Seats().SetVirtual(0, true);
        return *mBike;
    }

    struct sRequest {
        int32_t throttle = 0;
        int32_t steering = 0;
        uint8_t leanForward = 0;
        uint8_t leanBack = 0;
    };
    // One update at the given speed along the forward axis.
    void Update(int32_t speed) { Update(speed, sRequest{}); }
    void Update(int32_t speed, const sRequest& request) {
        // Overwrites whatever the forces of the previous update did to the velocity. The change of
        // speed between two updates is therefore what the caller passes: 10.0 and then 20.0 is an
        // acceleration of 10.0 per update.
        mBike->SetVelocity({0, speed, 0});
        // A new context for every update, so no request carries over to the next one.
        sProcessContext context(sProcessContext::kTopSpeedIndex);
        context.throttle = request.throttle;
        context.steering = request.steering;
        context.leanForward = request.leanForward;
        context.leanBack = request.leanBack;
        mBike->ApplyControls(context);
        mBike->ApplyAccumulatedForces();
    }

    cSolidGround mGround;
    sWheeledRecord mRecord;
    std::optional<cVehicleModelRig> mRig;
    cTestBike* mBike = nullptr;
};

TEST_F(BikeTest, IsABikeScaledBy13WithTheTakeoffDampingOfABike) {
    cTestBike& bike = MakeBike();
    EXPECT_EQ(bike.GetTypeId(), 46);
    // 1.3 * 4096 = 5324.8, cut to 5324. In the same way the two dampings below are 0.05 (204.8)
    // and 0.1 (409.6), both cut down.
    EXPECT_EQ(bike.GetScaleFactor(), 5324);
    EXPECT_EQ(bike.GetTakeoffDamp(), 204);
    EXPECT_EQ(bike.GetTakeoffPitchDamp(), 409);
    EXPECT_EQ(bike.GetSeatExitDirection(0).x, -kOne);
    bike.SetBikeExitSide(true);
    EXPECT_EQ(bike.GetSeatExitDirection(0).x, kOne);
}

TEST_F(BikeTest, AWheelieStopsAt3686AndAStoppieAt2916) {
    cTestBike& bike = MakeBike();
    // Hard acceleration lifts the nose as far as it goes.
    int32_t speed = 0;
    // Speed rises by 10.0 per update up to 600.0. The 60 updates leave time to reach the limit and
    // then to show that the tip stays there.
    for (int32_t i = 0; i < 60; ++i) Update(speed += 10 * kOne, {kOne});
    EXPECT_EQ(bike.GetPitchTip(), cBike::kWheelieLimit);

    // Hard braking on the front wheel with the rider forward: the tail
    // rises as far as it goes.
    speed = 2000 * kOne;
    // This destroys the bike that the reference above names, so the rest of the test goes through
    // mBike. One update at 2000.0 without requests follows, so that the braking starts from that
    // speed.
    MakeBike();
    Update(speed);
    // The stoppie is begun by hand at a tip of 1000; how one starts from level is the next test's
    // subject. Sixty steps of 10.0 bring the speed down to 1400.0, so the bike is still going
    // forwards at the end.
    mBike->SetPitchTip(1000, 0);
    for (int32_t i = 0; i < 60; ++i) Update(speed -= 10 * kOne, {-kOne, 0, 1});
    EXPECT_EQ(mBike->GetPitchTip(), cBike::kStoppieLimit);
}

TEST_F(BikeTest, OnlyBrakingWithTheRiderForwardTipsALevelBikeIntoAStoppie) {
    struct sCase {
        uint8_t leanForward;
        int32_t throttle;
        bool stoppie;
    };
    // The first two cases each lack one condition, the rider's lean or full braking; the third has
    // both.
    for (const sCase c : {sCase{0, -kOne, false}, sCase{1, -kOne / 2, false}, sCase{1, -kOne, true}}) {
        SCOPED_TRACE(::testing::Message() << int{c.leanForward} << " " << c.throttle);
        cTestBike& bike = MakeBike();
        int32_t speed = 2000 * kOne;
        // Keeps the highest tip of the ten updates, so a stoppie that has come down again by the
        // last one still counts. It starts at 0, which makes a level bike count as none.
        int32_t most = 0;
        for (int32_t i = 0; i < 10; ++i) {
            Update(speed -= 50 * kOne, {c.throttle, 0, c.leanForward});
            most = std::max(most, bike.GetPitchTip());
        }
        EXPECT_EQ(most > 0, c.stoppie);
    }
}

TEST_F(BikeTest, ARiderlessBikeLeftMovingFallsOverOnceSlowerThan2AndAStandingOneStaysUp) {
    struct sCase {
        int32_t leftAt;
        bool falls;
    };
    for (const sCase c : {sCase{5 * kOne, true}, sCase{0, false}}) {
        SCOPED_TRACE(c.leftAt);
        cTestBike& bike = MakeBike();
        Update(c.leftAt);
        // The update before this line still has a rider and the one after it has none. It is on
        // that second update that the bike becomes abandoned and notes whether it was moving.
        bike.Seats().SetVirtual(0, false);
        Update(c.leftAt);
        EXPECT_TRUE(bike.IsAbandoned());
        EXPECT_EQ(bike.WasMovingWhenAbandoned(), c.falls);
        // Clears the spin left by the earlier updates, so what is measured below comes from the
        // update at 1.8 alone.
        bike.SetAngularVelocity({});
        // Below 2.0, above where the drive lets a body sleep.
        Update(Units(1.8));
        // Spin about y, the forward axis, is the bike tipping over sideways. Both cases run this
        // update at the same 1.8, so the difference comes from what was noted when the rider left.
        EXPECT_EQ(bike.GetAngularVelocity().y != 0, c.falls);
        // A rider sitting on it again ends the riderless state.
        bike.Seats().SetVirtual(0, true);
        Update(0);
        EXPECT_FALSE(bike.IsAbandoned());
    }
}

TEST_F(BikeTest, APlayerRiderSurvives400AndAnyOtherRiderIsThrownAbove141) {
    // The damage of a contact grows with the square of mass times impulse:
    // at a mass of 1.0 these contacts do none, while on a body of 200 the
    // softest of them would wreck the bike before its rider could be seen
    // to stay on.
    mRecord.mass = kOne;
    WriteRecord();
    struct sCase {
        bool player;
        uint8_t side;
        int32_t strength;
        bool thrown;
    };
    // The cases come in pairs around each limit, and a strength equal to the limit still leaves
    // the rider on. For a player the limit also depends on the contact's side: 400.0 with side 0,
    // 600.0 with side 1.
    for (const sCase c : {sCase{false, 0, 141 * kOne, false}, sCase{false, 0, 142 * kOne, true},
                          sCase{true, 0, 400 * kOne, false}, sCase{true, 0, 401 * kOne, true},
                          sCase{true, 1, 600 * kOne, false}, sCase{true, 1, 601 * kOne, true}}) {
        SCOPED_TRACE(::testing::Message() << c.player << " " << int{c.side} << " " << c.strength);
        cTestBike& bike = MakeBike();
        // The virtual rider makes way for a real ped, because being thrown is seen by the occupant
        // of seat 0 becoming null.
        bike.Seats().SetVirtual(0, false);
        cPed* rider = nullptr;
        if (c.player) {
            cPlayer& player = PlacePlayer(0, {});
            bike.Seats().Occupy(&player, 0);
            bike.Seats().SetSeated(0, true);
            player.SetVehicle(&bike, false);
            rider = &player;
        } else {
            rider = bike.CreateOccupant(0, 1, 0);
            ASSERT_NE(rider, nullptr);
            ASSERT_EQ(bike.Seats().GetOccupant(0), rider);
        }
        sContact contact;
        contact.force = {c.strength, 0, 0};
        contact.side = c.side;
        contact.normal = {kOne, 0, 0};
        bike.OnContact(contact);
        EXPECT_EQ(bike.Seats().GetOccupant(0) == nullptr, c.thrown);
        EXPECT_TRUE(bike.IsAlive()) << "a soft contact is no wreck";
        // A rider who stayed on is taken off the seat before the ped is deleted here, or later in
        // TearDown for a player, so that the bike holds no pointer to a deleted ped.
        if (!c.thrown) bike.Seats().ClearSeat(0);
        if (!c.player) delete rider;
    }
}

TEST_F(BikeTest, ABikeGoing4OrFasterIsNotResting) {
    cTestBike& bike = MakeBike();
    struct sCase {
        int32_t speed;
        bool resting;
    };
    // The limit itself already counts as moving: 16383 is resting and 16384, exactly 4.0, is not.
    for (const sCase c : {sCase{0, true}, sCase{4 * kOne - 1, true}, sCase{4 * kOne, false}, sCase{6 * kOne, false}}) {
        bike.SetVelocity({0, c.speed, 0});
        EXPECT_EQ(bike.IsResting(), c.resting) << c.speed;
    }
    // Nor is one without a rider.
    bike.SetVelocity({});
    bike.Seats().SetVirtual(0, false);
    EXPECT_FALSE(bike.IsResting());
}

TEST_F(BikeTest, TheStandLeanSettlesAt2205After9UpdatesAndComesBackIn9) {
    cTestBike& bike = MakeBike();
    for (int32_t i = 0; i < 8; ++i) Update(0);
    // Eight whole steps fit below 2205 and the ninth is cut off there, so a change to
    // kStandLeanStep must keep it between 245 and 275 for the nine updates to hold.
    EXPECT_EQ(bike.GetStandLean(), 8 * cBike::kStandLeanStep);
    Update(0);
    EXPECT_EQ(bike.GetStandLean(), 2205);
    Update(0);
    EXPECT_EQ(bike.GetStandLean(), 2205);
    // Rolling, it comes off the stand.
    for (int32_t i = 0; i < 9; ++i) {
        // Checked before each update, so the lean has to be above 0 after eight updates and reach
        // 0 on the ninth, not sooner.
        EXPECT_GT(bike.GetStandLean(), 0);
        Update(5 * kOne);
    }
    EXPECT_EQ(bike.GetStandLean(), 0);
}

TEST_F(BikeTest, TheRiderLeansIntoTurnsByTheSpeed) {
    cTestBike& bike = MakeBike();
    for (int32_t i = 0; i < 60; ++i) Update(20 * kOne, {kOne, kOne});
    // Full steering at full speed share: 1.3.
    EXPECT_NEAR(bike.GetLean(), 5325, 8);
    for (int32_t i = 0; i < 60; ++i) Update(10 * kOne, {kOne, -kOne});
    // Half the speed gives half the lean, and steering the other way turns its sign: -5325 / 2 =
    // -2662. The 60 updates let the lean come across from the other side, and 8 steps of slack
    // allow for it not landing exactly.
    EXPECT_NEAR(bike.GetLean(), -5325 / 2, 8);
}

TEST_F(BikeTest, TheLampLightsAPoolOnTheGroundAheadUnlessBothSidesAreBroken) {
    cTestBike& bike = MakeBike();
    bike.SetOnScreen(true);
    cWheeledVehicle::sLightSprite pool;
    std::array<sFixedVector, 2> axes{};
    EXPECT_FALSE(bike.BuildHeadlightPool(pool, axes)) << "the lamp is off";
    // Being on screen is not enough for a pool; the light part has to be shown as well.
    bike.SetFlagB(cVehicle::kFlagBLightPartShown, true);
    ASSERT_TRUE(bike.BuildHeadlightPool(pool, axes));
    // A quarter unit off the ground, ahead of the lamp, lying flat.
    EXPECT_EQ(pool.position.z, kOne / 4);
    EXPECT_GT(pool.position.y, mRecord.front[1]);
    EXPECT_GT(pool.width, 2 * kOne);
    EXPECT_LT(pool.width, 4 * kOne);
    // The low 24 bits hold a fixed colour and the top byte varies, so they are checked apart, the
    // top byte by a range.
    EXPECT_EQ(pool.colour & 0xFFFFFFu, 0xA9F5FFu);
    EXPECT_GT(pool.colour >> 24, 0u);
    EXPECT_LT(pool.colour >> 24, 120u);
    EXPECT_EQ(axes[0].x, kOne);
    EXPECT_EQ(std::abs(axes[1].y), kOne);
    // The two calls break different sides and their effects add up, so the pool goes out with the
    // second one.
    bike.BreakHeadlights(1);
    EXPECT_TRUE(bike.BuildHeadlightPool(pool, axes)) << "one side still lights";
    bike.BreakHeadlights(2);
    EXPECT_FALSE(bike.BuildHeadlightPool(pool, axes));
}

TEST_F(BikeTest, AFlipHeadOverHeelsCountsWhenEachQuarterComesWithin30Updates) {
    cTestBike& bike = MakeBike();
    bike.Seats().SetVirtual(0, false);
    cPlayer& player = PlacePlayer(0, {});
    bike.Seats().Occupy(&player, 0);
    bike.Seats().SetSeated(0, true);
    player.SetVehicle(&bike, false);
    // The matrix is replaced as a whole, so the position is copied into it; otherwise the bike
    // would jump to the origin. An angle of 0x4000 is a quarter turn.
    const auto pitchTo = [&](int32_t angle) {
        sFixedMatrix m{};
        m.SetRotateX(angle);
        m.t = bike.GetPosition();
        bike.SetMatrix(m);
    };
    // The way round that noses down first.
    pitchTo(0x4000);
    const int32_t step = bike.GetForward().z > 0 ? 0x4000 : -0x4000;
    sPlayerVehicleState state;
    const sStuntRecord& record = player.GetStuntRecord();
    // Holds each quarter for the given number of checks, beginning upright at quarter 0. Three
    // quarters are thus the poses 0, step and 2 * step, one short of a full turn.
    const auto turn = [&](int32_t quarters, int32_t updatesEach) {
        for (int32_t q = 0; q < quarters; ++q) {
            pitchTo(q * step);
            for (int32_t i = 0; i < updatesEach; ++i) bike.CheckBikeFlips(state);
        }
    };
    turn(3, 1);
    EXPECT_EQ(record.flipCount, 0);
    EXPECT_EQ(state.bikeFlip, 0);
    // The fourth quarter, 29 updates after the third, completes the turn.
    pitchTo(2 * step);
    // The bike has had one check in this pose already. With 28 more, the check after the next pose
    // is the 29th since the third quarter was reached, just inside the 30 allowed.
    for (int32_t i = 0; i < 28; ++i) bike.CheckBikeFlips(state);
    pitchTo(3 * step);
    bike.CheckBikeFlips(state);
    EXPECT_EQ(record.flipCount, 1);
    EXPECT_EQ(state.bikeFlip, 1);

    // Upright again starts the next turn; lingering there for 30 updates
    // forgets the flips.
    pitchTo(0);
    // The first check upright starts the new turn, so these 30 checks take it to 29 updates after
    // that. The next one is the 30th, and there the count drops to 0.
    for (int32_t i = 0; i < 30; ++i) bike.CheckBikeFlips(state);
    EXPECT_EQ(record.flipCount, 1);
    bike.CheckBikeFlips(state);
    EXPECT_EQ(record.flipCount, 0);
    bike.Seats().ClearSeat(0);
}

TEST_F(BikeTest, BreakingALampTwiceBreaksItOnce) {
    cTestBike& bike = MakeBike();
    sContact contact;
    // One contact of 425.0 along the bike's length breaks both headlights. The second bike gets
    // the same force with the normal across it, so the direction of the normal alone decides.
    contact.force = {425 * kOne, 0, 0};
    contact.normal = {0, static_cast<int16_t>(-kOne), 0};
    bike.Seats().SetVirtual(0, false);
    bike.OnContact(contact);
    const uint16_t both = cWheeledVehicle::kLightLeftHeadlightBroken | cWheeledVehicle::kLightRightHeadlightBroken;
    EXPECT_EQ(bike.GetLightFlags() & both, both);
    // A glancing blow breaks nothing.
    cTestBike& other = MakeBike();
    other.Seats().SetVirtual(0, false);
    contact.normal = {static_cast<int16_t>(-kOne), 0, 0};
    other.OnContact(contact);
    EXPECT_EQ(other.GetLightFlags() & both, 0);
}

TEST_F(BikeTest, TheRearLightShinesWhileTheRiderBrakesAndGoesBackAfter) {
    cTestBike& bike = MakeBike();
    // Looks up the light by the handle the bike holds at the moment of the call, and gives null
    // when the bucket is missing or empty.
    const auto light = [&]() -> const cLight* {
        cListLink<cLight>* bucket = LightMgr().GetLightBucket(bike.GetRearLight());
        return bucket != nullptr && !bucket->IsEmptyList() ? bucket->mNext->Object() : nullptr;
    };
    bike.UpdateBrakeLights();
    EXPECT_EQ(bike.GetRearLight(), cBike::kNoLight) << "not braking";

    bike.SetLightFlags(cWheeledVehicle::kLightBrake);
    bike.UpdateBrakeLights();
    ASSERT_NE(bike.GetRearLight(), cBike::kNoLight);
    ASSERT_NE(light(), nullptr);
    // On the middle line, 0.2 behind the rear-light point, at its height.
    EXPECT_EQ(light()->position.x, 0);
    // 0.2 * 4096 = 819.2, cut to 819. The bike stands at y 0 and z 600, so the height below is 600
    // plus the record's.
    EXPECT_EQ(light()->position.y, mRecord.rear[1] - 819);
    EXPECT_EQ(light()->position.z, 600 + mRecord.rear[2]);
    EXPECT_TRUE(light()->lit);

    // It follows the bike, and is asked for once.
    const int8_t held = bike.GetRearLight();
    bike.SetPosition({10 * kOne, 0, 600});
    bike.UpdateBrakeLights();
    // The same handle after a second update shows that the light was moved and no further one
    // taken.
    EXPECT_EQ(bike.GetRearLight(), held);
    EXPECT_EQ(light()->position.x, 10 * kOne);

    // Off the brake it goes back.
    bike.SetLightFlags(0);
    bike.UpdateBrakeLights();
    EXPECT_EQ(bike.GetRearLight(), cBike::kNoLight);
    // A cleared handle on the bike is not enough: the old bucket has to be empty too, or the light
    // would stay taken with nobody to free it.
    EXPECT_TRUE(LightMgr().GetLightBucket(held)->IsEmptyList());

    // And without a rider, braking or not.
    bike.SetLightFlags(cWheeledVehicle::kLightBrake);
    bike.UpdateBrakeLights();
    ASSERT_NE(bike.GetRearLight(), cBike::kNoLight);
    const int8_t again = bike.GetRearLight();
    bike.Seats().SetVirtual(0, false);
    bike.UpdateBrakeLights();
    EXPECT_EQ(bike.GetRearLight(), cBike::kNoLight);
    EXPECT_TRUE(LightMgr().GetLightBucket(again)->IsEmptyList());

    // A bike that goes takes its light with it.
    bike.Seats().SetVirtual(0, true);
    bike.UpdateBrakeLights();
    const int8_t last = bike.GetRearLight();
    ASSERT_NE(last, cBike::kNoLight);
    delete mBike;
    mBike = nullptr;
    EXPECT_TRUE(LightMgr().GetLightBucket(last)->IsEmptyList());
}

}  // namespace

namespace {

TEST_F(BikeTest, ABikeTakesTheOneLampModelForItsLampAndGivesItBack) {
    constexpr int32_t kTwoLamps = 11;
    constexpr int32_t kOneLamp = 12;
    ASSERT_TRUE(mRig->MakeResident(kTwoLamps));
    ASSERT_TRUE(mRig->MakeResident(kOneLamp));
    // The lamp models are set for the whole class and a bike picks its model up when it is made,
    // so this comes before MakeBike. The counts are read in between, which leaves the bike's own
    // reference as the difference.
    cCar::SetLampModels(cVehicleModelRig::ModelId(kTwoLamps), cVehicleModelRig::ModelId(kOneLamp));
    const uint16_t before = mRig->References(kOneLamp);
    const uint16_t twoBefore = mRig->References(kTwoLamps);
    MakeBike();
    EXPECT_EQ(mBike->LightPart().GetModelId(), cVehicleModelRig::ModelId(kOneLamp));
    EXPECT_EQ(mRig->References(kOneLamp), before + 1);
    EXPECT_EQ(mRig->References(kTwoLamps), twoBefore);
    delete mBike;
    mBike = nullptr;
    EXPECT_EQ(mRig->References(kOneLamp), before);
    // The setting would outlast this test, so it is put back to no model, which also serves the
    // last check.
    cCar::SetLampModels(cModelInstance::kNoModel, cModelInstance::kNoModel);
    // Without the vehicle models loaded the lamp has no model.
    MakeBike();
    EXPECT_EQ(mBike->LightPart().GetModelId(), cModelInstance::kNoModel);
}

TEST_F(BikeTest, TheBodyIsNotDrawnInWaterOrBelowHalfAUnit) {
    cTestBike& bike = MakeBike();
    bike.SetOnScreen(true);
    struct sStep {
        const char* name;
        bool inWater;
        int32_t z;
        bool drawn;
    };
    // The steps run in this order on one bike, so "out again" also shows that the body returns to
    // the render list. The height limit belongs to the drawn side: -2048 is drawn and -2049 is
    // not.
    const sStep steps[] = {
        {"on the ground", false, 600, true},
        {"in water", true, 600, false},
        {"out again", false, 600, true},
        {"at -0.5", false, -kOne / 2, true},
        {"below -0.5", false, -kOne / 2 - 1, false},
    };
    for (const sStep& s : steps) {
        SCOPED_TRACE(s.name);
        bike.SetInWater(s.inWater);
        bike.SetPosition({0, 0, s.z});
        bike.UpdateRenderMatrices();
        EXPECT_EQ(bike.RenderModel().IsLinked(), s.drawn);
    }
    // Off screen it stays out of the render list.
    bike.SetOnScreen(false);
    // Taken off the list by hand, so that the check shows the update does not put an off-screen
    // bike back on.
    bike.RenderModel().Detach();
    bike.SetPosition({0, 0, 600});
    bike.UpdateRenderMatrices();
    EXPECT_FALSE(bike.RenderModel().IsLinked());
}

TEST_F(BikeTest, TippingPastAbout37DegreesThrowsTheRiderOffBackwards) {
    struct sCase {
        const char* name;
        int32_t roll;
        bool canThrow;
        bool thrown;
    };
    // A roll of 0x1C72 is 40 degrees (up z 3138), 0x1555 is 30 (up z 3547).
    const sCase cases[] = {
        {"40 degrees", 0x1C72, true, true},
        {"30 degrees", 0x1555, true, false},
        {"40 degrees, kept on by a script", 0x1C72, false, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTestBike& bike = MakeBike();
        bike.Seats().SetVirtual(0, false);
        cPed* rider = bike.CreateOccupant(0, 1, 0);
        ASSERT_NE(rider, nullptr);
        bike.SetCanThrowRider(c.canThrow);
        // A zeroed matrix gets its rotation first and its position after. At 37 degrees the up
        // vector's z is about 3271, which lies between the values of the 30 and 40 degree cases.
        sFixedMatrix m{};
        m.SetRotateY(c.roll);
        m.t = {0, 0, 600};
        bike.SetMatrix(m);
        // The physics' word after a contact it resolved.
        bike.AfterContactImpulse();
        EXPECT_EQ(bike.Seats().GetOccupant(0) == nullptr, c.thrown);
        if (!c.thrown) bike.Seats().ClearSeat(0);
        delete rider;
    }
}

}  // namespace
