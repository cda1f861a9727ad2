// A car's drawn body, effects, light sprites and the player's stunt records,
// one step at a time on flat ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ai/PlayerVehicleFeats.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/GameStats.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SkidMarks.h"
#include "engine/renderer/TimeCycle.h"
#include "engine/vehicles/Car.h"
#include "engine/vehicles/PlayerVehicleState.h"
#include "engine/vehicles/StuntRecord.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/Contact.h"
#include "engine/world/EntityPools.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/vehicles/OverheadCam.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tests/engine/vehicles/WheeledTestRecord.h"

namespace {

// Checks what a car shows and reports in single steps: camera shake, body wobble, lamp and roof
// light sprites, skid marks, and the stunts its player performs. The fixture writes handling and
// light values into a model's record, builds cars from it, and can seat a player, because the
// stunt results land in that player's record. Tests then set position, heading, ground contact or
// frame counter by hand and call one protected step directly, so no full simulation has to produce
// the situation. Results come back through the car's getters, the collected sprites, a
// caller-owned player-vehicle state, the stunt bests, and events that wait for a dispatch. Frame
// counter, random streams, marks and messages are shared globals, so the fixture puts them in a
// known state before the test body runs.
constexpr int32_t kOne = kFixedOne;
// The long jump's stunt on the entity listener.
constexpr int32_t kLongJumpStunt = 3;

// A car whose wheel effects are recorded instead of emitted, with the steps
// under test in reach.
class cEffectsCar : public cCar {
public:
    explicit cEffectsCar(int32_t model) : cCar(model, kTypeId) {}

    struct sEmitted {
        eWheelEffect effect;
        sFixedVector at;
    };
    // Grows over all steps of the car's life and is not cleared between calls, so a test that
    // counts entries must count from the car's creation.
    std::vector<sEmitted> emitted;

    using cCar::AddSkidEffects;
    using cCar::CheckJumpDistance;
    using cCar::CheckJumpEnd;
    using cCar::CheckNearMiss;
    using cCar::CheckSpins;
    using cCar::StartJump;
    using cCar::MutableAxle;
    using cCar::SetLaunchState;
    using cCar::SetWobble;
    using cCar::SwayStep;
    using cCar::SetLightFlags;
    using cCar::ShakeEngine;

protected:
    // Replaces the base step without calling it, so a wheel effect leaves nothing but this entry;
    // the third argument is dropped because no test looks at it.
    void EmitWheelEffect(eWheelEffect effect, const sFixedVector& at, const sFixedVector&) override {
        emitted.push_back({effect, at});
    }
};

class WheeledVehicleEffectsTest : public cEntityWorldTest {
protected:
    static constexpr int32_t kCarModel = 10;

    // The base world has to exist before the ground and the rig are put into it. Seed 0 makes
    // random kicks repeat from run to run, and frame 0 gives the blink patterns a fixed start.
    void SetUp() override {
        cEntityWorldTest::SetUp();
        SetCollisionWorld(&mGround);
        SeedRandomStreams(0);
        SetFrameCounter(0);
        // Records up to the police van, the last model with lights of its
        // own.
        mRig.emplace(cVehicleModelRig::Records(35));
        ASSERT_TRUE(mRig->IsStarted());
        ASSERT_TRUE(mRig->MakeResident(kCarModel));
        // Marks and message lines are global, so what an earlier test left would otherwise match
        // the searches for a wheel's mark or a shown line.
        SkidMarks().ResetAll();
        FeatMessages().Reset();
    }
    // Undoes the setup from the inside out: cars first, while the players, model records and
    // ground they may refer to still exist, and the base world last. The ground is a member of the
    // fixture, so its pointer is withdrawn before the fixture dies.
    void TearDown() override {
        for (cEffectsCar* car : mCars) delete car;
        DestroyPlayers();
        mRig.reset();
        SetCollisionWorld(nullptr);
        cEntityWorldTest::TearDown();
    }

    // Copies the fixture's record into the model's bytes at each call, before the handling is
    // applied. A test must therefore change mRecord before calling this; a later change reaches
    // the model only through another WriteTo. The fixture owns the returned car and deletes it in
    // TearDown unless Discard does so earlier.
    cEffectsCar& MakeCar() {
        mRecord.WriteTo(VehicleInfoManager().Record(kCarModel)->bytes.data());
        auto* car = new cEffectsCar(kCarModel);
        EXPECT_NE(car, nullptr);
        car->ApplyHandling(true, kCarModel);
        car->SetAlive();
        car->SetAwake(true);
        mCars.push_back(car);
        return *car;
    }

    // Gives the car's pool slot back before the test is over.
    void Discard(cEffectsCar& car) {
        // The pointer leaves the list before the delete, or TearDown would delete the car a second
        // time. The car must come from MakeCar: for a pointer that is not in the list, find
        // returns end, which erase does not accept.
        mCars.erase(std::find(mCars.begin(), mCars.end(), &car));
        delete &car;
    }

    // Player index at the wheel of the car, with a camera.
    cPlayer& Drive(cEffectsCar& car, int32_t index = 0) {
        // Links both directions, the seat to the player and the player to the car. Tests clear the
        // seat again before they finish, so that the link does not outlast the player.
        cPlayer& player = PlacePlayer(index, {});
        SeeFromAbove(player, {});
        car.Seats().Occupy(&player, 0);
        car.Seats().SetSeated(0, true);
        player.SetVehicle(&car, false);
        return player;
    }

    // The collector fills a fixed block and a count; copying just the counted entries lets a test
    // use size and empty as the number of lights shown.
    static std::vector<cWheeledVehicle::sLightSprite> Sprites(const cWheeledVehicle& car) {
        cWheeledVehicle::sLightSprites sprites;
        car.CollectLightSprites(sprites);
        return {sprites.items.begin(), sprites.items.begin() + sprites.count};
    }

    // Handed to the world by address, so it has to live as long as any step may ask for the
    // ground.
    cFlatGround mGround;
    // A template for the model's bytes, not the live record: tests edit it first and compare
    // sprite positions with it afterwards.
    sWheeledRecord mRecord;
    // Optional so that it can be built after the base world is set up and dropped before that
    // world is torn down.
    std::optional<cVehicleModelRig> mRig;
    std::vector<cEffectsCar*> mCars;
};

// With a mass of exactly one, force and acceleration are the same number, so the two cases sit on
// the limit and one fixed-point step above it. The limit itself does not shake.
TEST_F(WheeledVehicleEffectsTest, AContactShakesTheCameraOnlyAboveAnAccelerationOf900) {
    // A light body, so that the force of the update stays in range.
    mRecord.mass = kOne;
    struct sCase {
        int32_t force;
        bool shakes;
    };
    for (const sCase c : {sCase{900 * kOne, false}, sCase{900 * kOne + 1, true}}) {
        SCOPED_TRACE(c.force);
        cEffectsCar& car = MakeCar();
        cPlayer& player = Drive(car);
        // Starts the camera from rest, so an amplitude read below belongs to this case and not to
        // the one before.
        player.CamManager().GetCamera()->SetShake(0, 0);
        // Acts at the centre of mass, so the push has no lever arm and brings no turning with it.
        car.ApplyForce(car.GetWorldCentreOfMass(), {c.force, 0, 0}, 2, nullptr);
        ASSERT_EQ(car.GetForceAccumulator().x, c.force);
        car.OnContact(sContact{});
        const int32_t amplitude = player.CamManager().GetCamera()->GetShakeAmplitude();
        if (c.shakes) {
            // Integer division: the force is 900 x 4096 + 1 = 3686401, and over 2048 that gives
            // 1800.
            EXPECT_EQ(amplitude, c.force / 2048);
            EXPECT_EQ(player.CamManager().GetCamera()->GetShakeDecay(), 2867);
        } else {
            EXPECT_EQ(amplitude, 0);
        }
        car.ApplyAccumulatedForces();
        car.Seats().ClearSeat(0);
    }
}

// The force of 1000 would exceed the limit of 900 for a mass of one, so the still camera here is
// due to the zero mass and not to a weak push.
TEST_F(WheeledVehicleEffectsTest, ABodyWithoutMassNeverShakesTheCamera) {
    mRecord.mass = 0;
    cEffectsCar& car = MakeCar();
    cPlayer& player = Drive(car);
    player.CamManager().GetCamera()->SetShake(0, 0);
    car.ApplyForce(car.GetPosition(), {1000 * kOne, 0, 0}, 2, nullptr);
    car.OnContact(sContact{});
    EXPECT_EQ(player.CamManager().GetCamera()->GetShakeAmplitude(), 0);
    car.ApplyAccumulatedForces();
    car.Seats().ClearSeat(0);
}

TEST_F(WheeledVehicleEffectsTest, ADamagedEngineShakesTheBodyOnTheGroundAtSpeedButNotFrom160Health) {
    struct sCase {
        int32_t health;
        bool shakes;
    };
    for (const sCase c : {sCase{100, true}, sCase{130, true}, sCase{160, false}, sCase{255, false}}) {
        SCOPED_TRACE(c.health);
        cEffectsCar& car = MakeCar();
        car.SetHealth(c.health);
        car.SetVelocity({0, 20 * kOne, 0});
        bool moved = false;
        // A single kick may come out as 0, so twenty are tried and one that differs from 0 is
        // enough. The bound of 36 applies to each kick, which is why the rate is compared with its
        // value just before and not with 0.
        for (int32_t i = 0; i < 20; ++i) {
            const int32_t before = car.GetWobbleARate();
            car.ShakeEngine();
            const int32_t kick = car.GetWobbleARate() - before;
            EXPECT_LE(std::abs(kick), 36);
            moved = moved || kick != 0;
        }
        EXPECT_EQ(moved, c.shakes);
    }
    // Standing still, nothing shakes even when wrecked.
    cEffectsCar& still = MakeCar();
    // Health 10 is well below the cases that shook above; what this car lacks is the velocity.
    still.SetHealth(10);
    still.ShakeEngine();
    EXPECT_EQ(still.GetWobbleARate(), 0);
}

TEST_F(WheeledVehicleEffectsTest, RoofLightsAlternateSidesEvery8FramesOutOfStepAcrossPoolSlots) {
    // A model that passes for itself and has no lights of its own: the
    // green and magenta pair.
    cEffectsCar& first = MakeCar();
    cEffectsCar& second = MakeCar();
    // Searches the first 16 models for one that maps to itself, is not among the models with
    // patterns of their own, and has a record. It stays -1 if none fits, which the assertion after
    // the loop turns into a failure.
    int32_t plain = -1;
    for (int32_t model = 0; model < 16 && plain < 0; ++model) {
        const int32_t mapped = cVehicleInfoManager::MapObservedModel(model, nullptr);
        const bool special = mapped == 4 || mapped == 6 || mapped == 8 || mapped == 13 || mapped == 18 || mapped == 34;
        if (mapped == model && !special && VehicleInfoManager().Record(model) != nullptr) plain = model;
    }
    ASSERT_GE(plain, 0);
    mRecord.WriteTo(VehicleInfoManager().Record(plain)->bytes.data());
    for (cEffectsCar* car : {&first, &second}) car->SetModel(plain);
    const auto slot = [](const cEffectsCar& car) { return EntityPool(kVehiclePool).IndexOf(&car); };
    // The pattern repeats after 16 frames, so two slots that are equal modulo 16 would flash in
    // step and the final check for a difference could not succeed.
    ASSERT_NE(slot(first) % 16, slot(second) % 16);
    for (cEffectsCar* car : {&first, &second}) car->SetSirenOn(true);
    bool differed = false;
    // Covers two full periods of 16 frames, so both changes of side are met for either slot.
    for (uint32_t frame = 0; frame < 32; ++frame) {
        SetFrameCounter(frame);
        std::array<bool, 2> right{};
        for (size_t i = 0; i < 2; ++i) {
            const cEffectsCar& car = i == 0 ? first : second;
            const auto sprites = Sprites(car);
            ASSERT_EQ(sprites.size(), 1u);
            // Model 10 has the green and magenta pair, twice the size.
            EXPECT_EQ(sprites[0].width, 2 * kOne);
            // The side follows bit 3 of frame plus slot. In slot 3, frame 4 gives 7, bit clear,
            // the left lamp in magenta; frame 5 gives 8, bit set, the right lamp in green.
            right[i] = sprites[0].position.x > 0;
            EXPECT_EQ(right[i], ((frame + slot(car)) & 8) != 0) << frame;
            EXPECT_EQ(sprites[0].colour, right[i] ? 0xFF00F800u : 0xFFF800F8u);
        }
        differed = differed || right[0] != right[1];
    }
    EXPECT_TRUE(differed);
    first.SetSirenOn(false);
    EXPECT_TRUE(Sprites(first).empty());
}

// Each emergency model flashes its own pattern. The cruiser and the fire
// truck pass for the taxi and the unmarked car for the taxi below wanted
// level 2, yet none of them shows the taxi's yellow light.
TEST_F(WheeledVehicleEffectsTest, EachEmergencyModelFlashesItsOwnRoofLightsWhateverItPassesFor) {
    constexpr uint32_t kRed = 0xFF0000F8u;
    constexpr uint32_t kWhite = 0xFFF8F8F8u;
    constexpr uint32_t kBlue = 0xFFF80000u;
    constexpr uint32_t kYellow = 0xFF00F8F8u;
    // Colours hold alpha in the top byte, then blue, green and red. 24972 splits into 5-bit blue
    // 24, green 12 and red 12; times 8 these are 0xC0, 0x60 and 0x60.
    constexpr uint32_t kLavender = 0xFFC06060u;  // 15-bit 24972
    // The light's x: on the bar's right (+1) or left (-1) lamp, in its
    // middle (0), or the front flash on the right (+2) or left (-2).
    struct sCase {
        int32_t model;
        // The value of frame plus pool slot, before the model's pattern reduces it by its own
        // period.
        uint32_t phase;
        uint32_t colour;
        int32_t side;
        int32_t size;
    };
    const sCase cases[] = {
        {6, 8, kRed, 1, kOne},          {6, 0, kWhite, -1, kOne},      {8, 8, kRed, 1, kOne},
        {8, 0, kLavender, -1, kOne},    {13, 8, kYellow, 0, kOne},     {13, 0, kYellow, 0, kOne},
        {34, 8, kRed, 1, kOne},         {34, 0, kBlue, -1, kOne},      {18, 2, kBlue, -1, 2 * kOne},
        {18, 12, kRed, 1, 2 * kOne},    {18, 10, kWhite, -1, kOne},    {18, 0, kWhite, 1, kOne},
        {18, 1, kWhite, -2, kOne},      {18, 3, kWhite, 2, kOne},      {4, 6, kBlue, -1, 2 * kOne},
        {4, 16, kRed, 1, 2 * kOne},     {4, 14, kWhite, -1, kOne},     {4, 21, kWhite, -2, kOne},
    };
    // With no half spacing the bar lamps sit 1638 from the middle, while the front flashes sit at
    // 3072 + 1638 = 4710, so the two kinds of light cannot be mistaken for each other.
    mRecord.roof[0] = 0;
    cEffectsCar& car = MakeCar();
    car.SetSirenOn(true);
    // The slot shifts the pattern, so it is taken out of the frame number below. For slot 3 and
    // phase 8 the frame is 8 + 80 - 3 = 85, and 85 + 3 = 88 leaves 8 modulo 16 or 20, as phase 8
    // does. Adding 80 also keeps the unsigned result from wrapping.
    const uint32_t slot = EntityPool(kVehiclePool).IndexOf(&car);
    const int32_t bar = mRecord.roof[0] + 1638;
    const int32_t flash = mRecord.front[0] + 1638;
    for (const sCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "model " << c.model << " phase " << c.phase);
        // Each model has its own record, so the light positions are written there before the car
        // takes on the model.
        mRecord.WriteTo(VehicleInfoManager().Record(c.model)->bytes.data());
        car.SetModel(c.model);
        // 80 is a whole number of every pattern's period (4, 16 and 20).
        SetFrameCounter(c.phase + 80 - slot % 80);
        const auto sprites = Sprites(car);
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_EQ(sprites[0].kind, cWheeledVehicle::kLightSpriteKind);
        EXPECT_EQ(sprites[0].colour, c.colour);
        EXPECT_EQ(sprites[0].width, c.size);
        EXPECT_EQ(sprites[0].height, c.size);
        // The size of side picks the spacing and its sign the direction: 1 gives 1638, -2 gives
        // -4710, and 0 the middle.
        const int32_t x = c.side == 0 ? 0 : (std::abs(c.side) == 1 ? bar : flash) * (c.side > 0 ? 1 : -1);
        const bool front = std::abs(c.side) == 2;
        // A front flash is expected at y 8192 + 1638 = 9830 and z 2048 + 819 = 2867, a roof light
        // at y 0 and z 6144 + 819 = 6963.
        const sFixedVector at = front ? sFixedVector{x, mRecord.front[1] + 1638, mRecord.front[2] + 819}
                                      : sFixedVector{x, mRecord.roof[1], mRecord.roof[2] + 819};
        // Sprites are reported in world coordinates, so the expected point goes through the car's
        // own transform before the comparison.
        const sFixedVector world = car.ToWorld(at);
        EXPECT_EQ(sprites[0].position.x, world.x);
        EXPECT_EQ(sprites[0].position.y, world.y);
        EXPECT_EQ(sprites[0].position.z, world.z);
    }
}

TEST_F(WheeledVehicleEffectsTest, ADriverlessCarBlinksItsIndicatorsOnlyWhenBothAreRequested) {
    struct sCase {
        bool driver;
        bool left;
        bool right;
        int32_t sprites;  // at a frame where both sides blink
    };
    // One side alone shows nothing without a driver but two sprites with one; both sides together
    // show four even in an empty car.
    for (const sCase c : {sCase{false, true, false, 0}, sCase{false, false, true, 0}, sCase{false, true, true, 4},
                          sCase{true, true, false, 2}, sCase{true, false, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.driver << c.left << c.right);
        cEffectsCar& car = MakeCar();
        // A virtual occupant of seat 0 is enough to count as a driver here, so no ped has to be
        // placed.
        car.Seats().SetVirtual(0, c.driver);
        car.SetFlagB(7, c.left);
        car.SetFlagB(8, c.right);
        const uint32_t slot = EntityPool(kVehiclePool).IndexOf(&car);
        // Cancels the slot as in the roof light test: frame plus slot is 28, which is 12 modulo 16
        // and in the lit half. The second setting below makes it 32, which is 0 and in the dark
        // half.
        SetFrameCounter(12 - slot % 16 + 16);
        EXPECT_EQ(static_cast<int32_t>(Sprites(car).size()), c.sprites);
        // Off for half the period.
        SetFrameCounter(16 - slot % 16 + 16);
        EXPECT_TRUE(Sprites(car).empty());
    }
}

TEST_F(WheeledVehicleEffectsTest, BrakeAndReverseLightsNeedADriver) {
    cEffectsCar& car = MakeCar();
    car.SetLightFlags(cWheeledVehicle::kLightBrake);
    // The brake flag is already set at this point, so the missing driver is what keeps the lights
    // off.
    EXPECT_TRUE(Sprites(car).empty());
    car.Seats().SetVirtual(0, true);
    auto sprites = Sprites(car);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].colour, 0xB40000F8u);
    // The pair mirrors about the car's middle line; the lamps lie 819 behind the record's rear
    // position, at -8192 - 819 = -9011.
    EXPECT_EQ(sprites[0].position.x, -sprites[1].position.x);
    EXPECT_EQ(sprites[0].position.y, mRecord.rear[1] - 819);
    car.SetLightFlags(cWheeledVehicle::kLightReverse);
    sprites = Sprites(car);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].colour, 0xB4F8F8F8u);
}

TEST_F(WheeledVehicleEffectsTest, ABurnoutMarksAndSmokesTheRearWheelsAndTheLaunchSetsThemAlight) {
    cEffectsCar& car = MakeCar();
    car.SetOnScreen(true);
    // Axle 1 is the rear one and carries wheels 2 and 3, whose keys are looked up below. The front
    // axle is left alone, so a mark under wheel 0 would be wrong.
    car.MutableAxle(1).skidding = 1;
    car.SetLaunchState(1);
    car.AddSkidEffects();
    // Looks through the whole set of marks for one owned by the wheel, since which entry a wheel
    // receives is not part of the test.
    const auto marked = [](uint32_t key) {
        for (int32_t i = 0; i < cSkidMarks::kMarkCount; ++i) {
            if (SkidMarks().Mark(i).ownerId == key) return true;
        }
        return false;
    };
    EXPECT_TRUE(marked(car.WheelKey(2)));
    EXPECT_TRUE(marked(car.WheelKey(3)));
    EXPECT_FALSE(marked(car.WheelKey(0)));
    ASSERT_EQ(car.emitted.size(), 2u);
    for (const auto& e : car.emitted) {
        EXPECT_EQ(e.effect, cWheeledVehicle::kBurnoutSmoke);
        EXPECT_EQ(e.at.y, mRecord.rearAxle);
    }

    // Launched: a short fire at each rear wheel.
    const uint16_t freeBefore = EntityPool(kObjectPool).FreeCount();
    // The skid is ended first, so the two object slots taken by the next call, one per rear wheel,
    // come from launch state 3 and not from a burnout still going on.
    car.MutableAxle(1).skidding = 0;
    car.SetLaunchState(3);
    car.AddSkidEffects();
    EXPECT_EQ(EntityPool(kObjectPool).FreeCount(), freeBefore - 2);
}

TEST_F(WheeledVehicleEffectsTest, ASpinNeedsEachQuarterTurnWithin60Updates) {
    cEffectsCar& car = MakeCar();
    cPlayer& player = Drive(car);
    car.SetSimplePhysics(false);
    // Quarter turns are counted for a car in the air, so both axles are lifted.
    for (int32_t axle = 0; axle < 2; ++axle) car.MutableAxle(axle).onGround = 0;
    car.SetPosition({0, 0, 5 * kOne});
    sPlayerVehicleState state;
    // A reference, so the counts read later are the live ones and not a copy from before the
    // turns.
    const sStuntRecord& record = player.GetStuntRecord();
    // One heading in each quadrant, turning the way the quadrants advance.
    constexpr std::array<int32_t, 4> kHeadings = {0x1000, 0x6000, -0x6000, -0x2000};
    // Turns the car at once and then lets the given number of updates pass. The first update sees
    // the new quarter and the rest are waiting time, so 60 updates put the next quarter exactly 60
    // after this one.
    const auto face = [&](int32_t heading, int32_t updates) {
        car.SetHeading(heading);
        for (int32_t i = 0; i < updates; ++i) car.CheckSpins(state);
    };
    // Each quarter 60 updates after the last still counts; the full turn
    // sets the spin byte.
    for (size_t i = 0; i < 3; ++i) face(kHeadings[i], 60);
    // Three quarters are not yet a turn, so the byte stays 0; the fourth heading completes it.
    EXPECT_EQ(record.yawCount[0], 3);
    EXPECT_EQ(state.flagK, 0);
    face(kHeadings[3], 60);
    EXPECT_EQ(record.yawCount[0], 4);
    EXPECT_EQ(state.flagK, 1);
    // A fifth quarter keeps adding to the same chain instead of starting a new one.
    face(kHeadings[0], 1);
    EXPECT_EQ(record.yawCount[0], 5);
    EXPECT_GE(GameStats().StuntBest(kStuntBestSpins), 5u);

    // Waiting 60 updates past the last quarter is one too many.
    face(kHeadings[0], 59);
    // The count survives 59 updates after the fifth quarter. The 60th, which brings no new
    // quarter, sets it back to 0.
    EXPECT_EQ(record.yawCount[0], 5);
    face(kHeadings[0], 1);
    EXPECT_EQ(record.yawCount[0], 0);
    car.Seats().ClearSeat(0);
}

TEST_F(WheeledVehicleEffectsTest, SpinsAreForgotten20UpdatesAfterLanding) {
    cEffectsCar& car = MakeCar();
    cPlayer& player = Drive(car);
    for (int32_t axle = 0; axle < 2; ++axle) car.MutableAxle(axle).onGround = 0;
    sPlayerVehicleState state;
    car.SetHeading(0x1000);
    car.CheckSpins(state);
    car.SetHeading(0x6000);
    car.CheckSpins(state);
    ASSERT_EQ(player.GetStuntRecord().yawCount[0], 2);
    for (int32_t axle = 0; axle < 2; ++axle) car.MutableAxle(axle).onGround = 1;
    // Twenty updates on the ground keep the count of 2, and the next one clears it, so a short
    // touch does not break a chain at once.
    for (int32_t i = 0; i < 20; ++i) car.CheckSpins(state);
    EXPECT_EQ(player.GetStuntRecord().yawCount[0], 2);
    car.CheckSpins(state);
    EXPECT_EQ(player.GetStuntRecord().yawCount[0], 0);
    car.Seats().ClearSeat(0);
}

TEST_F(WheeledVehicleEffectsTest, EvenAfterALongDriveATurnOnTheGroundIsNoSpin) {
    cEffectsCar& car = MakeCar();
    cPlayer& player = Drive(car);
    for (int32_t axle = 0; axle < 2; ++axle) car.MutableAxle(axle).onGround = 1;
    sPlayerVehicleState state;
    // Longer on the ground than a 16-bit count of updates holds.
    car.SetHeading(0x1000);
    // 40000 is above 32767: stored in a signed 16-bit count it would read as -25536, and a long
    // time on the ground could pass for none.
    for (int32_t i = 0; i < 40000; ++i) car.CheckSpins(state);
    for (const int32_t heading : {0x6000, -0x6000, -0x2000, 0x1000}) {
        car.SetHeading(heading);
        car.CheckSpins(state);
    }
    // The headings go through four quarters one update apart, which in the air would be a full
    // spin. On the ground a single quarter may be noted, but no chain may build up from it.
    EXPECT_LE(player.GetStuntRecord().yawCount[0], 1);
    EXPECT_EQ(state.flagK, 0);
    car.Seats().ClearSeat(0);
}

TEST_F(WheeledVehicleEffectsTest, AJumpOf11UnitsIsALongJumpAndTheLandingKeepsItsBests) {
    cEffectsCar& car = MakeCar();
    cPlayer& player = Drive(car);
    cRecordingHandler listener;
    ASSERT_TRUE(car.SubscribeStunt(kLongJumpStunt, listener.Handle(1)));
    const sStuntRecord& record = player.GetStuntRecord();
    car.SetPosition({0, 0, 2 * kOne});
    // The take-off point is the position at this moment, so the car is placed first; the distances
    // below are measured from y 0 and the drop from z 2.
    car.StartJump();
    ASSERT_EQ(record.jumpRunning, 1);
    for (int32_t axle = 0; axle < 2; ++axle) car.MutableAxle(axle).onGround = 0;
    car.SetPosition({0, 10 * kOne, 4 * kOne});
    const cFeatMessages::sLine& notice = FeatMessages().Line(1);
    car.CheckJumpDistance();
    EXPECT_EQ(notice.shown, 0);
    car.SetPosition({0, 11 * kOne, 2 * kOne});
    SetFrameCounter(5);
    car.CheckJumpDistance();
    EXPECT_EQ(notice.shown, 1);
    EXPECT_EQ(notice.textId, cFeatMessages::kJumpDistanceText);
    EXPECT_EQ(notice.value, 11);
    // Further on in the same jump the notice follows the distance, and the
    // listener has heard of the jump once.
    car.SetPosition({0, 11 * kOne + kOne / 2, 2 * kOne});
    // The distance is shown in whole units, so 11.5 still reads 11.
    car.CheckJumpDistance();
    EXPECT_EQ(notice.value, 11);
    car.SetPosition({0, 13 * kOne, 2 * kOne});
    car.CheckJumpDistance();
    EXPECT_EQ(notice.value, 13);
    DispatchEvents();
    // Three checks at 11 units or more ran in this jump, yet one call arrives. Events wait for the
    // dispatch, so the count is meaningful only after it.
    EXPECT_EQ(listener.calls.size(), 1u);

    // Down 12 units on and 3 below the take-off.
    car.SetPosition({0, 12 * kOne, -kOne});
    for (int32_t axle = 0; axle < 2; ++axle) car.MutableAxle(axle).onGround = 1;
    SetFrameCounter(9);
    // With both axles down the jump is closed and measured at the landing point, which takes the
    // notice from 13 back to 12.
    car.CheckJumpEnd();
    EXPECT_EQ(record.jumpRunning, 0);
    // The line already shows: only its value and its timer are refreshed.
    EXPECT_EQ(notice.value, 12);
    EXPECT_EQ(notice.shownFrame, 9u);
    // The comparison is with at least, because a best keeps the highest value and may already hold
    // a larger one. The height is the drop from 2 to -1, which is 3.
    EXPECT_GE(GameStats().StuntBest(kStuntBestJumpDistance), 12u);
    EXPECT_GE(GameStats().StuntBest(kStuntBestJumpHeight), 3u);

    // The next long jump is heard of again.
    car.StartJump();
    for (int32_t axle = 0; axle < 2; ++axle) car.MutableAxle(axle).onGround = 0;
    car.SetPosition({0, 24 * kOne, -kOne});
    // This jump starts at y 12 and reaches 24, so it is 12 long. The second check repeats the same
    // distance and must not send another event.
    car.CheckJumpDistance();
    car.CheckJumpDistance();
    DispatchEvents();
    EXPECT_EQ(listener.calls.size(), 2u);
    car.Seats().ClearSeat(0);
}

TEST_F(WheeledVehicleEffectsTest, ARunOnTwoWheelsKeepsItsDistanceWhenItEnds) {
    cEffectsCar& car = MakeCar();
    const sStuntRecord& record = Drive(car).GetStuntRecord();
    const sProcessContext context(sProcessContext::kTopSpeedIndex);
    // The car's length lies along y, so turning about y rolls it onto its side. Angle and position
    // are set in one matrix, as setting them apart could undo one of them.
    const auto tilt = [&](int32_t angle, const sFixedVector& at) {
        sFixedMatrix m{};
        m.SetRotateY(angle);
        m.t = at;
        car.SetMatrix(m);
    };
    car.SetVelocity({0, 5 * kOne, 0});
    // Rolled 60 degrees onto one side.
    tilt(0x2AAA, {0, 0, kOne});
    sPlayerVehicleState state;
    car.CheckNearMiss(state, context);
    EXPECT_EQ(state.onTwoWheels, 1);
    EXPECT_EQ(record.twoWheelRunning, 1);
    // Too slow for it: the run ends, 7 units on.
    car.SetVelocity({0, 2 * kOne, 0});
    // The extra 100 keeps the distance just above 7 units, so that a small rounding loss does not
    // turn it into 6.
    tilt(0x2AAA, {0, 7 * kOne + 100, kOne});
    // A fresh state, so onTwoWheels can be 1 afterwards only if this very check sets it again.
    state = sPlayerVehicleState{};
    car.CheckNearMiss(state, context);
    EXPECT_EQ(state.onTwoWheels, 0);
    EXPECT_EQ(record.twoWheelRunning, 0);
    EXPECT_GE(GameStats().StuntBest(kStuntBestTwoWheels), 7u);
    // Upright on four wheels is no run at all.
    car.SetVelocity({0, 5 * kOne, 0});
    tilt(0, {0, 0, kOne});
    car.CheckNearMiss(state, context);
    EXPECT_EQ(state.onTwoWheels, 0);
    car.Seats().ClearSeat(0);
}

TEST_F(WheeledVehicleEffectsTest, TheSwayAndWobbleSettleBackToRest) {
    cEffectsCar& car = MakeCar();
    car.SetOnScreen(true);
    car.SetWobble(2000, 0);
    for (int32_t i = 0; i < 400; ++i) car.SwayStep();
    // The wobble only has to fall below a quarter of its start, so the test does not depend on how
    // exactly it comes to rest.
    EXPECT_LT(std::abs(car.GetWobbleA()), 500);
    // Off screen the body is not swayed at all.
    car.SetOnScreen(false);
    car.SetWobble(2000, 0);
    car.SwayStep();
    EXPECT_EQ(car.GetWobbleA(), 2000);
}

}  // namespace

namespace {

// Another car at an offset from the player's (x across, y ahead, z up) with
// a heading and a speed along it.
struct sOtherCar {
    const char* name;
    sFixedVector offset;
    // Relative to the player's car, which faces 0 along y; 0x10000 would be a full turn, so 0x8000
    // is oncoming and 0x4000 is crossing.
    int32_t heading;
    int32_t speed;
};

// The first case meets all the conditions and each later one breaks one of them, so a wrong result
// points at a single limit. The limit ahead grows with our own speed, which is why 13 is too far
// at speed 20.
TEST_F(WheeledVehicleEffectsTest, ANearMissIsAFastCarComingTheOtherWayCloseBesideAndAhead) {
    constexpr int32_t kAhead = 0x8000;
    struct sCase {
        sOtherCar other;
        int32_t ownSpeed;
        bool nearMiss;
    };
    const sCase cases[] = {
        {{"head on, 2 across and 8 ahead", {2 * kOne, 8 * kOne, 0}, kAhead, 6 * kOne}, 20 * kOne, true},
        {{"3 across", {3 * kOne, 8 * kOne, 0}, kAhead, 6 * kOne}, 20 * kOne, false},
        {{"only 2 ahead", {kOne, 2 * kOne, 0}, kAhead, 6 * kOne}, 20 * kOne, false},
        // speed x 16 / 25 of 20 is 12.8.
        {{"13 ahead", {kOne, 13 * kOne, 0}, kAhead, 6 * kOne}, 20 * kOne, false},
        {{"behind", {kOne, -8 * kOne, 0}, kAhead, 6 * kOne}, 20 * kOne, false},
        {{"going the same way", {2 * kOne, 8 * kOne, 0}, 0, 6 * kOne}, 20 * kOne, false},
        {{"crossing", {2 * kOne, 8 * kOne, 0}, 0x4000, 6 * kOne}, 20 * kOne, false},
        {{"the other at 5", {2 * kOne, 8 * kOne, 0}, kAhead, 5 * kOne}, 20 * kOne, false},
        {{"ourselves below 15", {2 * kOne, 8 * kOne, 0}, kAhead, 6 * kOne}, 15 * kOne - 1, false},
    };
    const sProcessContext context(sProcessContext::kTopSpeedIndex);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.other.name);
        cEffectsCar& car = MakeCar();
        Drive(car);
        car.SetPosition({0, 0, kOne});
        car.SetVelocity({0, c.ownSpeed, 0});
        cEffectsCar& other = MakeCar();
        other.SetPosition(Add(car.GetPosition(), c.other.offset));
        other.SetHeading(c.other.heading);
        const sShortVector ahead = other.GetForward();
        // Scales the fixed-point forward vector by the speed and divides the extra factor out
        // again: for an oncoming car at 6, the y part is -4096 x 24576 / 4096 = -24576, which is
        // -6 units.
        const auto along = [&](int32_t axis) { return static_cast<int32_t>(int64_t{axis} * c.other.speed / kOne); };
        other.SetVelocity({along(ahead.x), along(ahead.y), along(ahead.z)});
        sPlayerVehicleState state;
        car.CheckNearMiss(state, context);
        EXPECT_EQ(state.flagJ, c.nearMiss ? 1 : 0);
        // The other car is level with ours, so the same check must not report a jump over it.
        EXPECT_EQ(state.flagI, 0);
        car.Seats().ClearSeat(0);
        DestroyPlayers();
        // Both cars go before the next case, so that each case is judged on its own pair.
        Discard(other);
        Discard(car);
    }
}

// The horizontal limit is tested squared: 1 across gives 1, which is within 2.0, while 1.5 across
// gives 2.25 and is too far. Height is judged apart from it, and 2 below is just enough.
TEST_F(WheeledVehicleEffectsTest, AJumpOverIsACarAtLeast2BelowAndCloseUnderneath) {
    struct sCase {
        const char* name;
        sFixedVector offset;
        bool airborne;
        bool over;
    };
    const sCase cases[] = {
        {"3 below, 1 across", {kOne, 0, -3 * kOne}, true, true},
        {"2 below, 1 ahead", {0, kOne, -2 * kOne}, true, true},
        {"1.5 below", {0, 0, -3 * kOne / 2}, true, false},
        // A horizontal squared distance of 2.0 at most.
        {"1.5 across", {3 * kOne / 2, 0, -3 * kOne}, true, false},
        {"on the ground", {kOne, 0, -3 * kOne}, false, false},
    };
    const sProcessContext context(sProcessContext::kTopSpeedIndex);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cEffectsCar& car = MakeCar();
        Drive(car);
        car.SetPosition({0, 0, 5 * kOne});
        car.SetVelocity({0, 8 * kOne, 0});
        // The ground contact is set by hand and not derived from the height of 5, so the grounded
        // case differs from the first one in this flag alone.
        for (int32_t axle = 0; axle < 2; ++axle) car.MutableAxle(axle).onGround = c.airborne ? 0 : 1;
        cEffectsCar& other = MakeCar();
        other.SetPosition(Add(car.GetPosition(), c.offset));
        sPlayerVehicleState state;
        car.CheckNearMiss(state, context);
        EXPECT_EQ(state.flagI, c.over ? 1 : 0);
        car.Seats().ClearSeat(0);
        DestroyPlayers();
        Discard(other);
        Discard(car);
    }
}

TEST_F(WheeledVehicleEffectsTest, TheLampGlowLiesUnderALitCarAndFadesWithHeight) {
    // Ten in the evening, an hour at which a driven car with a lamp kind and a running engine has
    // its lamps lit.
    TimeCycle().Reset(0, 22 * cTimeCycle::kHour);
    struct sCase {
        const char* name;
        int32_t z;
        uint8_t lampKind;
        // In whole numbers: z 204 takes off 204 x 5 / 2048 = 0 and leaves 20, giving 164; z 2048
        // takes off 5, leaving 15 and 123; z 8192 takes off 20 and leaves 0. At alpha 0 the sprite
        // is still listed.
        uint32_t alpha;
        int32_t height;
    };
    // Alpha a x 255 / 31 with a = 20 - z x 5 / 2048 from a height of 0.1.
    const sCase cases[] = {
        {"on the ground", 204, 1, 20 * 255 / 31, 2 * kOne},
        {"at 0.5", kOne / 2, 1, 15 * 255 / 31, 2 * kOne},
        {"at 2.0", 2 * kOne, 1, 0, 2 * kOne},
        {"a wide lamp", kOne / 2, 0x11, 15 * 255 / 31, 6192},
    };
    // The default lamp colour, each 5-bit channel widened by 3 bits.
    constexpr uint16_t kColour = cVehicle::kDefaultLampColour;
    // Moves the three 5-bit channels to the top of their bytes, the highest channel into the third
    // byte and the lowest into the first; a full channel of 31 becomes 248.
    constexpr uint32_t kRgb = (((kColour >> 10) & 0x1Fu) << 19) | (((kColour >> 5) & 0x1Fu) << 11) |
                              ((kColour & 0x1Fu) << 3);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cEffectsCar& car = MakeCar();
        cPlayer& player = Drive(car);
        car.SetPosition({0, 0, c.z});
        car.SetLampKind(1);
        car.SetEngineRunning(true);
        car.UpdateRenderMatrices();
        car.Process();
        ASSERT_EQ(car.GetLightsState(), cVehicle::kLampsLit);
        // The lamps were lit with kind 1 for all cases, and the kind under test is put in
        // afterwards, so the lit state does not depend on it.
        car.SetLampKind(c.lampKind);
        // Placed again because the full step in between may have moved the car, and the alpha
        // depends on the exact height.
        car.SetPosition({0, 0, c.z});
        const int32_t poolZ = car.GetLightPoolZ();
        ASSERT_EQ(poolZ, c.z - kOne / 4);
        std::vector<cWheeledVehicle::sLightSprite> glow;
        // A lit car may show other lamp sprites too, so the glow is picked out by its kind before
        // it is counted.
        for (const auto& sprite : Sprites(car)) {
            if (sprite.kind == cWheeledVehicle::kLampGlowKind) glow.push_back(sprite);
        }
        ASSERT_EQ(glow.size(), 1u);
        EXPECT_EQ(glow[0].colour, (c.alpha << 24) | kRgb);
        EXPECT_EQ(glow[0].position.z, c.z - poolZ);
        EXPECT_EQ(glow[0].width, 2 * kOne);
        EXPECT_EQ(glow[0].height, c.height);
        EXPECT_EQ(glow[0].flat, 1);
        // Unlit, there is none.
        car.SetLampKind(0);
        car.Seats().ClearSeat(0);
        // The lamps' state is worked out in the step, so removing the kind and the driver needs
        // another one before the sprites are read.
        car.Process();
        for (const auto& sprite : Sprites(car)) EXPECT_NE(sprite.kind, cWheeledVehicle::kLampGlowKind);
        player.SetVehicle(nullptr, false);
        DestroyPlayers();
    }
}

}  // namespace

namespace {

// The player's own update: the car's control step fills the player-vehicle
// record, the feats read it, and only then is it cleared for the next frame.
TEST_F(WheeledVehicleEffectsTest, AnImpactTheCarReportsInThePlayersUpdateSpoilsANearMissFeat) {
    // A near miss is feat 9, heard on the vehicle's listener as stunt 8.
    constexpr int32_t kNearMissStunt = 8;
    // Both passes run the same frames and differ in the impact alone, so a missing event in the
    // second pass is due to it.
    for (const bool impact : {false, true}) {
        SCOPED_TRACE(impact ? "with an impact" : "without");
        cEffectsCar& car = MakeCar();
        cPlayer& player = Drive(car);
        cRecordingHandler listener;
        ASSERT_TRUE(car.SubscribeStunt(kNearMissStunt, listener.Handle(1)));
        car.SetPosition({0, 0, kOne});
        // The near miss the car noticed in the frame before.
        PlayerVehicleState().flagJ = 1;
        // The near miss is set once, before the loop, and the feat is given 15 frames, numbered
        // 101 to 115, to be decided. One event over all of them also shows that it is not awarded
        // again.
        for (int32_t frame = 0; frame < 15; ++frame) {
            SetFrameCounter(static_cast<uint32_t>(101 + frame));
            // Set anew in each frame ahead of the player's update, so the car's step has an impact
            // to report every time and not just in the first frame.
            car.SetTouched(impact);
            car.SetHitBody(impact);
            player.Process();
        }
        DispatchEvents();
        EXPECT_EQ(listener.calls.size(), impact ? 0u : 1u);
        EXPECT_EQ(PlayerVehicleState().flagC, 0) << "cleared after the feats read it";
        car.Seats().ClearSeat(0);
        player.SetVehicle(nullptr, false);
        DestroyPlayers();
        Discard(car);
    }
}

}  // namespace
