/*
 * Drives the two-car ambient train through its life: the search for a near segment, the spawn, the
 * run and speed-up, the loss of a car, the sparks and the loading of the route from the archive.
 * The train state is one global object, so SetUp puts it back to idle with one segment and no
 * cooldown. Frame then runs the train's update followed by the world's frame. Tests that loop over
 * cases clean up between them: ResetTrackTrain only queues the cars for deletion, so a RunFrame
 * must follow, and it leaves a cooldown of 600 that has to be zeroed before the next search.
 */
#include "engine/core/TrackTrain.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/Pool.h"
#include "engine/foundation/RomArchive.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/PlayerCamManager.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/EntityPools.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/ParticleMemory.h"
#include "engine/world/PropManager.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/engine/renderer/StillCam.h"
#include "tests/engine/world/PropTestSupport.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace {

// World units to fixed point with 4096 to the unit. The cast truncates, but halves and quarters
// convert exactly, so positions can be compared for equality: 17.5 becomes 71680.
constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }


class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

// The vehicle the player sits in: only its facing counts.
class cTestVehicle : public cVehicle {
public:
    cTestVehicle() : cVehicle(4, 0, cVehicle::kTypeId) {}
    void Render(const cBaseCam&) override {}
};

// One track segment from world units.
sRouteSegment Segment(double ax, double ay, double az, double bx, double by, double bz) {
    return {{U(ax), U(ay), U(az)}, {U(bx), U(by), U(bz)}};
}

// A segment running north with its midpoint at (20, 25): the train starts
// at (20, 45) and runs south for a player looking north, or starts at
// (20, 5) and runs north for one looking south. az - 1.5 is its distance
// beside the line.
sRouteSegment NorthSegment(double az = 4.0) { return Segment(20, 5, az, 20, 45, 0); }

// Compares axis by axis and without tolerance, so a failure names the axis. The train moves by
// whole fixed-point steps, which leaves no rounding to allow for.
void ExpectAt(const cEntity& entity, const sFixedVector& expected) {
    const sFixedVector& p = entity.GetPosition();
    EXPECT_EQ(p.x, expected.x);
    EXPECT_EQ(p.y, expected.y);
    EXPECT_EQ(p.z, expected.z);
}

// Gives a test one segment near player 0, resident cells around both and an idle train, so that
// the first Frame spawns unless the test changes something.
class TrackTrainTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        // The first use builds the global train with its empty car references, before the base
        // fixture sets up the world.
        TrackTrain();
        cEntityWorldTest::SetUp();
        // Must come before a test calls Camera, and TearDown checks that the pool is full again.
        CreateCameraPool();
        SetViewSize(1024, 768);
        // Cells from -50 to 100 in x and y.
        for (int32_t x = -1; x <= 1; ++x) {
            // Names the centre of each 50-unit cell: -25, 25 and 75 on both axes give nine
            // resident cells. Both cars' points must lie in them for a spawn.
            for (int32_t y = -1; y <= 1; ++y) SectorGrid().MakeResident(WorldToSector(U(25 + 50 * x), U(25 + 50 * y)));
        }
        // The state outlives a single test, so the fields that steer the search and the speed are
        // set here by hand. A segment left over from another test would change what the search
        // finds.
        sTrackTrain& train = TrackTrain();
        train.segments = {NorthSegment()};
        train.cooldown = 0;
        train.segmentCursor = 0;
        train.activeSegment = -1;
        train.speed = kTrainStartSpeed;
        train.accelerating = 0;
        // At (22, 27) the player is 2 units from the segment's midpoint on both axes, well inside
        // the range of the search.
        mPlayer = &PlacePlayer(0, {U(22), U(27), 0});
    }

    void TearDown() override {
        // Segments present: the reset must not reach for the archive.
        ResetTrackTrain();
        // Cleared only after the reset, since a reset with an empty list reads the route from the
        // archive.
        TrackTrain().segments.clear();
        // Destroying the players gives back the cameras their managers hold, so the count on the
        // next line catches a camera that was not returned.
        DestroyPlayers();
        EXPECT_EQ(CameraPool().FreeCount(), kCameraPoolCount);
        cEntityWorldTest::TearDown();
    }

    // A camera for the player at the position, looking along heading.
    static cStillCam& Camera(int32_t player, const sFixedVector& position, uint16_t heading) {
        // The camera is handed to the player's camera manager and is not deleted by the test. The
        // returned reference is good only until that manager is reset or the players are
        // destroyed.
        auto* camera = new cStillCam;
        camera->PlaceAt(position, heading);
        // EnsurePlayer also serves tests that need a second player: SetUp places only player 0.
        EnsurePlayer(player).CamManager().SetCamera(nullptr, camera, 0, true);
        return *camera;
    }

    // The train updates before the world does, so a train spawned here has already moved once when
    // the test looks at it.
    static void Frame() {
        UpdateTrackTrain(0);
        RunFrame();
    }

    // Reads the reference anew at each call and gives null once the car is gone, so a test need
    // not keep a pointer that may have gone stale.
    static cDynamicProp* Front() { return TrackTrain().frontCar.Get<cDynamicProp>(); }
    static cDynamicProp* Rear() { return TrackTrain().rearCar.Get<cDynamicProp>(); }
    static uint16_t FreeProps() { return EntityPool(kDynPropPool).FreeCount(); }

    cPlayer* mPlayer = nullptr;
    // The set pieces' definitions: fixed, lasting boxes.
    const proptest::cScopedPropData mProps{203, proptest::DefaultClasses(), 0};
};

// The train starts at the end of the segment the player faces and runs back towards him, with the
// rear car 19.5 behind the front one. Looking north that puts the cars at y 45 and 64.5, and the
// first move of 1.0 south gives the expected 44 and 63.5.
TEST_F(TrackTrainTest, TheTrainComesTowardsWhereThePlayerLooks) {
    // Positions after the spawning frame, which already moved each car by
    // 1.0 along its facing.
    const struct {
        const char* name;
        int32_t pedHeading;
        // Empty means on foot; a value puts the player into a vehicle with that heading.
        std::optional<int32_t> vehicleHeading;
        sFixedVector front;
        sFixedVector rear;
        int16_t forwardY;
    } cases[] = {
        // Starts at the end (20, 45), 2.5 to the west of the line, and runs south.
        {"on foot, looking north", 0, std::nullopt, {U(17.5), U(44), U(13)}, {U(17.5), U(63.5), U(13)}, -4096},
        // Starts at the start (20, 5), 2.5 to the east, and runs north.
        {"on foot, looking south", 0x8000, std::nullopt, {U(22.5), U(6), U(13)}, {U(22.5), U(-13.5), U(13)}, 4096},
        // Looking across the line counts as looking away.
        {"on foot, looking east", 0x4000, std::nullopt, {U(22.5), U(6), U(13)}, {U(22.5), U(-13.5), U(13)}, 4096},
        // The vehicle's facing decides, not the ped's.
        {"in a vehicle looking south", 0, 0x8000, {U(22.5), U(6), U(13)}, {U(22.5), U(-13.5), U(13)}, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mPlayer->SetHeading(c.pedHeading);
        cTestVehicle* vehicle = nullptr;
        if (c.vehicleHeading) {
            vehicle = new cTestVehicle;
            vehicle->SetPosition(mPlayer->GetPosition());
            vehicle->SetHeading(*c.vehicleHeading);
        }
        // Passes null for the cases on foot, so this one call covers both.
        mPlayer->SetVehicle(vehicle, true);
        // The player's camera looks away from the track, so it can shake.
        cStillCam& camera = Camera(0, {U(200), U(25), U(13)}, 0);
        const uint16_t freeProps = FreeProps();

        Frame();

        const sTrackTrain& train = TrackTrain();
        ASSERT_NE(Front(), nullptr);
        ASSERT_NE(Rear(), nullptr);
        EXPECT_EQ(FreeProps(), freeProps - 2);
        EXPECT_EQ(train.activeSegment, 0);
        // The pause after a spawn is drawn at random from 600 up to 749 frames, so only its range
        // can be checked.
        EXPECT_GE(train.cooldown, 600);
        EXPECT_LT(train.cooldown, 750);
        // 819, decayed once: the player's own process stepped its camera
        // in the frame of the spawn.
        EXPECT_EQ(camera.GetShakeAmplitude(), 819 * 3932 / 4096);
        EXPECT_EQ(camera.GetShakeDecay(), 3932);
        ExpectAt(*Front(), c.front);
        ExpectAt(*Rear(), c.rear);
        for (const cDynamicProp* car : {Front(), Rear()}) {
            EXPECT_EQ(car->GetDefinitionIndex(), kTrainCarProp);
            EXPECT_EQ(car->GetForward().y, c.forwardY);
            EXPECT_EQ(car->GetForward().z, 0);
            EXPECT_EQ(car->ProofFlags(), 0x10E);
            // Twice 9.75 is the 19.5 between the two cars, so their bounding spheres just touch.
            EXPECT_EQ(car->GetRadius(), U(9.75));
            EXPECT_EQ(car->ScriptRefs(), 0) << "the world may take the cars back";
            EXPECT_TRUE(car->IsInSectorList());
        }

        ResetTrackTrain();
        TrackTrain().cooldown = 0;
        EnsurePlayer(0).CamManager().Reset();
        // The player lets go of the vehicle before it is queued for deletion. The RunFrame below
        // then frees the vehicle and both cars, so the next case starts with the same pool.
        mPlayer->SetVehicle(nullptr, true);
        if (vehicle) vehicle->Delete(false);
        RunFrame();
    }
}

// The limit is exclusive: 18 units are 73728 in fixed point, so 73727 spawns and 73728 does not.
// One axis out of range is enough to refuse the segment.
TEST_F(TrackTrainTest, ASegmentIsNearWithin18UnitsOfItsMidpointOnBothAxes) {
    const struct {
        int32_t dx, dy;
        bool spawns;
    } cases[] = {
        {73727, 0, true}, {-73727, 73727, true}, {73728, 0, false}, {0, -73728, false}, {-80000, 80000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        // Offsets count from the segment's midpoint (20, 25), not from either of its ends.
        mPlayer->SetPosition({U(20) + c.dx, U(25) + c.dy, 0});
        Frame();
        EXPECT_EQ(Front() != nullptr, c.spawns);
        EXPECT_EQ(TrackTrain().activeSegment, c.spawns ? 0 : -1);
        ResetTrackTrain();
        TrackTrain().cooldown = 0;
        RunFrame();
    }
}

TEST_F(TrackTrainTest, ASearchLooksAtFiveSegmentsAFrameFromTheCursor) {
    sTrackTrain& train = TrackTrain();
    // Its midpoint (1000, 1020) is far beyond the range of the search, so these entries only use
    // up steps.
    const sRouteSegment far = Segment(1000, 1000, 4, 1000, 1040, 4);
    train.segments = {far, far, far, far, far, far, NorthSegment(), far};

    Frame();
    // Segments 0 to 4 were looked at and the cursor waits at the next one. A search that finds
    // nothing sets no cooldown, so it goes on in the next frame.
    EXPECT_EQ(train.segmentCursor, 5);
    EXPECT_EQ(Front(), nullptr);
    EXPECT_EQ(train.cooldown, 0);

    Frame();
    // Segment 5 is passed over and 6 matches. The cursor stays on the match instead of moving past
    // it.
    EXPECT_EQ(train.segmentCursor, 6);
    EXPECT_EQ(train.activeSegment, 6);
    ASSERT_NE(Front(), nullptr);

    // No search while the train lives.
    train.cooldown = 0;
    // With the cooldown at zero, only the living train can hold the search back. The unmoved
    // cursor shows that it does.
    Frame();
    EXPECT_EQ(train.segmentCursor, 6);
}

// Both cars' points are tested against the players' cameras, and one point in one view is enough
// to refuse the spawn.
TEST_F(TrackTrainTest, AVisibleSpawnIsRefusedAndRetriedTenFramesLater) {
    // The player looks north: front car at (17.5, 45, 13), rear at (17.5, 64.5, 13).
    const sFixedVector front = {U(17.5), U(45), U(13)};
    const sFixedVector rear = {U(17.5), U(64.5), U(13)};
    const struct {
        const char* name;
        int32_t player;
        sFixedVector camera;
        bool seesFront;
    } cases[] = {
        {"player 0 sees only the front car's point", 0, {U(12.5), U(45), U(13)}, true},
        {"player 0 sees only the rear car's point", 0, {U(12.5), U(64.5), U(13)}, false},
        {"player 1 sees only the front car's point", 1, {U(12.5), U(45), U(13)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Looking east from 5.0 to the west of one point: the other, 19.5
        // away across the view, stays out of it.
        cStillCam& camera = Camera(c.player, c.camera, 0x4000);
        // Checks the setup itself: exactly one of the two points is in view, so a refusal can be
        // put down to that point.
        ASSERT_EQ(camera.IsSphereInView(front, U(9.75)), c.seesFront);
        ASSERT_EQ(camera.IsSphereInView(rear, U(9.75)), !c.seesFront);
        const uint16_t freeProps = FreeProps();

        Frame();
        EXPECT_EQ(Front(), nullptr);
        // Holds straight after the update and without cars waiting for deletion, as the view is
        // tested before any car is made.
        EXPECT_EQ(FreeProps(), freeProps);
        EXPECT_EQ(TrackTrain().activeSegment, -1);
        EXPECT_EQ(TrackTrain().cooldown, 10);

        // Without this the camera would still see the point, and the retry would be refused again.
        EnsurePlayer(c.player).CamManager().Reset();
        // The cooldown of 10 falls to 1 over these nine frames. The tenth brings it to zero and
        // searches in that same frame.
        for (int32_t frame = 1; frame < 10; ++frame) {
            Frame();
            EXPECT_EQ(Front(), nullptr) << "frame " << frame;
        }
        Frame();
        EXPECT_NE(Front(), nullptr);

        ResetTrackTrain();
        TrackTrain().cooldown = 0;
        RunFrame();
    }
}

// The resident cells end at -50 and 100. From y -35 the rear point falls at -54.5, outside; from y
// 110 the front is outside although the rear, at 90.5, is not.
TEST_F(TrackTrainTest, SpawnNeedsBothPointsResident) {
    // Heading 0: the rear point lies 19.5 to the south of the front.
    const struct {
        const char* name;
        sFixedVector q;
        bool spawns;
    } cases[] = {
        {"both resident", {U(10), U(40), 0}, true},
        {"rear point beyond the resident cells", {U(10), U(-35), 0}, false},
        {"front point beyond the resident cells", {U(10), U(110), 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t freeProps = FreeProps();
        EXPECT_EQ(SpawnTrackTrain(c.q, 0), c.spawns);
        EXPECT_EQ(FreeProps(), c.spawns ? freeProps - 2 : freeProps);
        if (c.spawns) {
            // The height of the given point is not used: it is 0 here, and the cars run at 13.
            ExpectAt(*Front(), {c.q.x, c.q.y, U(13)});
            ExpectAt(*Rear(), {c.q.x, c.q.y - U(19.5), U(13)});
            EXPECT_EQ(TrackTrain().speed, U(1));
        }
        ResetTrackTrain();
        RunFrame();
    }
}

TEST_F(TrackTrainTest, WithRoomForOneCarNoHalfTrainIsLeft) {
    while (FreeProps() > 1) ASSERT_NE(CreatePropByDefinition(1, 0), nullptr);
    // The front car takes the last free element and the rear car gets none, so the spawn fails as
    // a whole.
    EXPECT_FALSE(SpawnTrackTrain({U(10), U(40), 0}, 0));
    EXPECT_EQ(Front(), nullptr);
    // The front car is only queued for deletion, so its element is free again only after this
    // frame.
    RunFrame();
    EXPECT_EQ(FreeProps(), 1) << "the lone front car is given back";
}

TEST_F(TrackTrainTest, TheTrainSpeedsUpOnlyOnceItsRearComesWithin4OfTheEnd) {
    // The rear car starts 19.5 north of the end (20, 45), at the side
    // distance az - 1.5, and comes 1.0 closer each frame.
    const struct {
        double az;
        int32_t framesAtOne;  // frames run before the speed-up frame
    } cases[] = {
        {4.0, 16},  // 2.5 beside: within 4.0 once 3.12 or less north of it
        {6.0, 40},  // 4.5 beside: never within 4.0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.az);
        sTrackTrain& train = TrackTrain();
        train.segments = {NorthSegment(c.az)};
        for (int32_t frame = 1; frame <= c.framesAtOne; ++frame) {
            Frame();
            ASSERT_NE(Front(), nullptr);
            EXPECT_EQ(train.speed, U(1)) << "frame " << frame;
            EXPECT_EQ(train.accelerating, 0) << "frame " << frame;
            // Also shows that the speed is really applied: the front car has moved exactly 1.0
            // south per frame since y 45.
            EXPECT_EQ(Front()->GetPosition().y, U(45) - frame * U(1));
        }
        if (c.az == 4.0) {
            Frame();
            EXPECT_EQ(train.accelerating, 1);
            // Each accelerating frame multiplies the speed by 4259/4096, about 1.04, and drops the
            // fraction: 4096 becomes 4259, and 4259 * 4259 / 4096 gives 4428.
            EXPECT_EQ(train.speed, 4259);
            Frame();
            EXPECT_EQ(train.speed, 4428);
        }
        ResetTrackTrain();
        train.cooldown = 0;
        RunFrame();
    }
}

// The limit of 5.0, or 20480, decides whether to multiply and does not clamp the result. A speed
// of 20479 still grows to 21293, past the limit, while 20480 and above stay as they are.
TEST_F(TrackTrainTest, AcceleratingStopsAt5UnitsPerFrame) {
    const struct {
        int32_t speed, expected;
    } cases[] = {{20479, 21293}, {20480, 20480}, {30000, 30000}};
    for (const auto& c : cases) {
        ASSERT_TRUE(SpawnTrackTrain({U(17.5), U(45), 0}, 0x8000));
        sTrackTrain& train = TrackTrain();
        // The train was spawned directly, without a search, so the test fills in the segment and
        // the running state itself.
        train.activeSegment = 0;
        train.cooldown = 100;
        train.accelerating = 1;
        train.speed = c.speed;
        UpdateTrackTrain(0);
        EXPECT_EQ(train.speed, c.expected) << c.speed;
        ResetTrackTrain();
        RunFrame();
    }
}

TEST_F(TrackTrainTest, WhenTheWorldTakesOneCarTheOtherGoesToo) {
    const struct {
        const char* name;
        bool rear;
        bool queuedOnly;  // still in its pool, waiting for the deferred deletion
    } cases[] = {
        {"front deleted", false, false},
        {"rear deleted", true, false},
        {"rear queued for deletion", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t freeProps = FreeProps();
        Frame();
        ASSERT_NE(Front(), nullptr);
        cDynamicProp* taken = c.rear ? Rear() : Front();
        cDynamicProp* other = c.rear ? Front() : Rear();
        // True deletes the car at once and leaves its reference empty. False only queues it, so
        // the update has to take a dying car as gone too. From here on only the other car may be
        // used.
        taken->Delete(!c.queuedOnly);

        // The spawn left a cooldown of at least 600, so neither update in this case can bring a
        // new train that would hide the cleared state.
        UpdateTrackTrain(0);
        EXPECT_TRUE(other->IsDying());
        EXPECT_EQ(TrackTrain().frontCar.Target(), nullptr);
        EXPECT_EQ(TrackTrain().rearCar.Target(), nullptr);
        EXPECT_EQ(TrackTrain().activeSegment, -1);
        // A second pass finds nothing left to queue.
        UpdateTrackTrain(0);
        RunFrame();
        // Both elements are back, whichever way the first car went.
        EXPECT_EQ(FreeProps(), freeProps);
        EXPECT_TRUE(ProcessLists().DyingList().IsEmptyList());
        TrackTrain().cooldown = 0;
    }
}

TEST_F(TrackTrainTest, SparksFlyFromBothSidesOfAnOnScreenCarsFront) {
    cDynamicProp* car = CreatePropByDefinition(kTrainCarProp, 0);
    ASSERT_NE(car, nullptr);
    car->SetPosition({U(10), U(20), U(13)});
    // Extents (4, 16): the spark points lie sqrt 16 = 4.0 ahead and
    // sqrt 4 = 2.0 to each side.
    car->SetHalfExtents({U(2), U(8), U(1)});
    InitParticleMemory(kParticleMemorySize);
    const sFixedVector at = {U(10), U(20), U(13)};
    // The emitter sits at the car's own position, so the offsets checked below are simply the
    // spark points relative to the car.
    auto* sparks = new cParticleEmitterSparks(at, 15);
    ASSERT_NE(sparks, nullptr);
    sParticleManager& particles = GetParticleManager();
    particles.sparks.Store(sparks);

    // The car has not been marked as on screen yet, so no sparks are made. A null car is accepted
    // and does nothing either.
    EmitTrainSparks(car);
    EXPECT_EQ(sparks->LiveCount(), 0) << "off screen";
    EmitTrainSparks(nullptr);
    EXPECT_EQ(sparks->LiveCount(), 0);

    car->SetOnScreen(true);
    // Facing north (0, 1), right (1, 0), then facing south.
    const struct {
        int32_t heading;
        sFixedVector lastPosition;
        sFixedVector lastVelocity;
    } cases[] = {
        {0, {U(12), U(24), U(13)}, {2048, -2048, 0}},
        {0x8000, {U(8), U(16), U(13)}, {-2048, 2048, 0}},
    };
    for (const auto& c : cases) {
        car->SetHeading(c.heading);
        const uint8_t before = sparks->LiveCount();
        EmitTrainSparks(car);
        // One spark for each side, with the right-hand one last. Facing north that is 4.0 ahead
        // and 2.0 to the right of (10, 20), which gives (12, 24).
        ASSERT_EQ(sparks->LiveCount(), before + 2);
        // The ring index is the next slot to be written, so the slot before it holds the newest
        // spark.
        const sBlim& last = sparks->Blims()[sparks->RingIndex() - 1];
        // Short, full bright, fading; orange with a random green of 8 to 31.
        EXPECT_EQ(last.life, 16);
        EXPECT_EQ(last.fadeLevel, 31);
        EXPECT_EQ(last.fadeStep, -2);
        // The mask leaves out the middle five bits, the random green, and keeps the other two
        // channels: red full at 31 and blue at 0.
        EXPECT_EQ(last.colour & 0x7C1F, 31);
        EXPECT_GE((last.colour >> 5) & 31, 8);
        const sFixedVector offset = sparks->ToBlimUnits(sFixedVector{
            c.lastPosition.x - at.x, c.lastPosition.y - at.y, c.lastPosition.z - at.z});
        // One blim unit of slack covers the rounding when the point is converted relative to the
        // emitter.
        EXPECT_NEAR(last.position.x, offset.x, 1);
        EXPECT_NEAR(last.position.y, offset.y, 1);
        EXPECT_EQ(last.position.z, 0);
        // Jittered by up to 0.2 units across.
        const int32_t jitter = sparks->ToBlimUnits(819) + 1;
        // The spark flies outward and backward at 0.5 each, before the jitter. The tolerance is
        // 819, which is 0.2 in fixed point, in blim units plus one for rounding.
        EXPECT_NEAR(last.velocity.x, sparks->ToBlimUnits(c.lastVelocity.x), jitter);
        EXPECT_NEAR(last.velocity.y, sparks->ToBlimUnits(c.lastVelocity.y), jitter);
        EXPECT_EQ(last.velocity.z, 0);
    }
    // Lets go of the emitter here, so it does not stay in the global particle manager for the next
    // test.
    particles.sparks.Reset();
}

TEST_F(TrackTrainTest, WithoutSegmentsOrPlayerTheTrainStaysIdle) {
    sTrackTrain& train = TrackTrain();
    train.cooldown = 5;
    train.segments.clear();
    Frame();
    // The update gives up before it counts down, so a cooldown that is still 5 shows that it did
    // nothing at all.
    EXPECT_EQ(train.cooldown, 5);
    EXPECT_EQ(train.segmentCursor, 0);

    train.segments = {NorthSegment()};
    // Calls the update directly because Frame always passes player 0.
    UpdateTrackTrain(1);  // no player 1
    EXPECT_EQ(train.cooldown, 5);
}

// Route bytes laid out by offset: count, then six int32 per segment.
std::vector<uint8_t> RouteBytes(int32_t count, const std::vector<int32_t>& values) {
    // Sized by the values and not by the count, so a test can write a count that promises more
    // than the file holds.
    std::vector<uint8_t> bytes(4 + values.size() * 4);
    const auto put = [&bytes](size_t offset, int32_t v) {
        // Writes the low byte first. The cast to unsigned gives negative values a defined pattern:
        // -7 becomes F9 FF FF FF.
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    put(0, count);
    for (size_t i = 0; i < values.size(); ++i) put(4 + 4 * i, values[i]);
    return bytes;
}

TEST_F(TrackTrainTest, ResetReadsTheTrackOnceAndClearsTheTrain) {
    // Two segments as start and end points. The small raw numbers in the second show that values
    // are read unscaled and keep their sign.
    const std::vector<int32_t> two = {U(1), U(-2), U(3), U(4), U(5), U(6), -7, 8, 9, 10, 11, -12};
    const struct {
        const char* name;
        std::optional<std::vector<uint8_t>> file;
        // A count of 3 needs 76 bytes and the file has 52. The whole list is then refused, not cut
        // down to the two segments that fit.
        std::vector<sRouteSegment> expected;
    } cases[] = {
        {"two segments", RouteBytes(2, two),
         {{{U(1), U(-2), U(3)}, {U(4), U(5), U(6)}}, {{-7, 8, 9}, {10, 11, -12}}}},
        {"no file", std::nullopt, {}},
        {"more segments than bytes", RouteBytes(3, two), {}},
        {"no segments", RouteBytes(0, {}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cTestFolders folders;
        std::vector<sArchiveFile> files = {{"other.bin", {1, 2, 3}}};
        if (c.file) files.push_back({"track.ltr", *c.file});
        std::string error;
        ASSERT_TRUE(WriteRomArchive(folders.Bundle(), files, &error)) << error;
        // Makes the archive read the table of the bundle just written, in place of the one from
        // the case before.
        RomArchive().InitWithoutResourceManager();

        // A living train and a running cooldown first.
        Frame();
        ASSERT_NE(Front(), nullptr);
        cDynamicProp* front = Front();
        // An empty list is what makes the next reset read the route file; with segments present it
        // would leave the archive alone.
        TrackTrain().segments.clear();

        ResetTrackTrain();
        const sTrackTrain& train = TrackTrain();
        EXPECT_TRUE(front->IsDying());
        EXPECT_EQ(train.frontCar.Target(), nullptr);
        EXPECT_EQ(train.rearCar.Target(), nullptr);
        // A reset sets a fixed 600, unlike a spawn, which adds a random part.
        EXPECT_EQ(train.cooldown, 600);
        EXPECT_EQ(train.segmentCursor, 0);
        EXPECT_EQ(train.activeSegment, -1);
        EXPECT_EQ(train.speed, U(1));
        EXPECT_EQ(train.accelerating, 0);
        ASSERT_EQ(train.segments.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const sRouteSegment& s = train.segments[i];
            const sRouteSegment& e = c.expected[i];
            EXPECT_EQ((std::vector<int32_t>{s.start.x, s.start.y, s.start.z, s.end.x, s.end.y, s.end.z}),
                      (std::vector<int32_t>{e.start.x, e.start.y, e.start.z, e.end.x, e.end.y, e.end.z}));
        }
        if (!c.expected.empty()) {
            // Loaded once: a later reset keeps the list even when the file changed.
            const std::vector<sArchiveFile> changed = {{"track.ltr", RouteBytes(0, {})}};
            ASSERT_TRUE(WriteRomArchive(folders.Bundle(), changed, &error)) << error;
            RomArchive().InitWithoutResourceManager();
            ResetTrackTrain();
            EXPECT_EQ(train.segments.size(), c.expected.size());
        }

        // The archive forgets the folder's table before the folder goes.
        std::filesystem::remove(folders.Bundle() / "ROM.TOC");
        RomArchive().InitWithoutResourceManager();
        RunFrame();
        // Puts the near segment back, so that the next case can spawn its train and the reset in
        // TearDown does not read the archive.
        TrackTrain().segments = {NorthSegment()};
        TrackTrain().cooldown = 0;
    }
}

}  // namespace
