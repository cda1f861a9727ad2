/*
 * Drives the runway plane through landing, parking and take-off and checks position, parts, sounds
 * and pool use on the way. Some tests run whole frames through Frame; others set fields of the
 * shared RunwayPlane state by hand and call one step directly. That state, the sound manager and
 * the frame counter outlive a single test, so the fixture resets them before and after. The plane
 * holds its props through weak references, and counts of free pool slots show whether parts leak
 * or are made twice.
 */
#include "engine/core/RunwayPlane.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <span>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/Player.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/EntityPools.h"
#include "engine/world/PropManager.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/world/ModelEntityFixture.h"
#include "tests/engine/world/PropTestSupport.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/peds/PlayerTestSupport.h"

namespace {

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

// Rate the fake voices give for sound 565. The engine sound's expected frequencies are written as
// offsets below it.
constexpr uint16_t kRateBase = 50000;

// Route 1 runs from (1620, 540) to (2100, 60): direction (2896, -2896),
// heading 135 degrees. Route 0 from (1800, -360) to (2100, -60): (2896, 2896).
constexpr sFixedVector kOnRoute1 = {U(1860), U(300), 0};
// 78 from both route ends and far from both starts.
constexpr sFixedVector kNearBothEnds = {U(2050), 0, 0};
// On route 0, 353 from its start.
constexpr sFixedVector kOnRoute0 = {U(2050), U(-110), 0};

// Gives null for a part that was not made or is gone, which the tests use to tell which parts
// exist.
cDynamicProp* Part(const cWeakRef& ref) { return ref.Get<cDynamicProp>(); }

void ExpectPlacedLike(const cEntity& part, const cEntity& body) {
    const sFixedMatrix& a = part.GetMatrix();
    const sFixedMatrix& b = body.GetMatrix();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a.m[i], b.m[i]) << i;
    EXPECT_EQ(a.t.x, b.t.x);
    EXPECT_EQ(a.t.y, b.t.y);
    EXPECT_EQ(a.t.z, b.t.z);
}

class RunwayPlaneTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        RunwayPlane();
        cEntityWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(mModels.Open());
        ResetRunwayPlane();
        SoundManager().Reset();
        mVoices.rateSound = 565;
        mVoices.rate = kRateBase;
        SoundManager().SetVoices(&mVoices);
        // After the reset lastPlaced is 0, so at frame 1000 the quiet spell of more than 300
        // frames is already over and the first watch can pass.
        SetFrameCounter(1000);
        mPlayer = &EnsurePlayer(0);
        MovePlayer(kNearBothEnds);
    }

    void TearDown() override {
        ResetRunwayPlane();
        // mVoices belongs to the fixture, so the manager must give up its pointer before the
        // fixture is destroyed.
        SoundManager().SetVoices(nullptr);
        SoundManager().Reset();
        SetFrameCounter(0);
        // The parts give their model references back before the model goes.
        ProcessLists().ClearProcessLists();
        mModels.Close();
        cEntityWorldTest::TearDown();
    }

    // The player keeps its sector resident wherever the test puts it.
    void MovePlayer(const sFixedVector& position) {
        SectorGrid().MakeResident(WorldToSector(position.x, position.y));
        mPlayer->SetPosition(position);
    }

    // The counter advances first, so the first frame after SetUp updates the plane at 1001.
    // RunFrame comes last and clears away parts that the update let go, so pool counts are settled
    // when this returns.
    static void Frame() {
        AdvanceFrameCounter();
        UpdateRunwayPlane();
        RunFrame();
    }

    static uint16_t FreeProps() { return EntityPool(kDynPropPool).FreeCount(); }

    static std::vector<cDynamicProp*> Parts() {
        const sRunwayPlane& plane = RunwayPlane();
        std::vector<cDynamicProp*> parts;
        for (const cWeakRef* ref :
             {&plane.body, &plane.shadow, &plane.leftEngine, &plane.rightEngine, &plane.secondPart}) {
            if (cDynamicProp* part = Part(*ref)) parts.push_back(part);
        }
        return parts;
    }

    cPlayer* mPlayer = nullptr;
    cFakeVoices mVoices;
    // The set pieces' definitions: fixed, lasting boxes, each with a model,
    // so that every part carries the sound record a modelled prop gets.
    static std::vector<proptest::sDefinition> ModelledBoxes() {
        std::vector<proptest::sDefinition> boxes = proptest::cScopedPropData::Boxes(203, 0);
        for (proptest::sDefinition& box : boxes) box.model = cModelPackageStandIn::kModel;
        return boxes;
    }
    cModelPackageStandIn mModels;
    // Declared before mProps, which is built from a span over this vector. Members are built in
    // order and destroyed in reverse, so the vector outlives mProps.
    const std::vector<proptest::sDefinition> mDefinitions = ModelledBoxes();
    const proptest::cScopedPropData mProps{std::span<const proptest::sDefinition>(mDefinitions),
                                           proptest::DefaultClasses()};
};

// Both limits are strict: x must be above 1400.0, and 410 units add 0.1; 300 frames since the last
// placement are too few and 301 are enough.
TEST_F(RunwayPlaneTest, TheWatchNeedsAPlayerEastOf1400AndAQuietSpell) {
    // Far from both approaches: a passing watch only flips the route.
    const struct {
        int32_t x;
        int32_t framesSincePlaced;
        bool flips;
    } cases[] = {
        {U(1400), 1000, false},
        {U(1400) + 410, 1000, true},  // 1400.1
        {U(1500), 300, false},
        {U(1500), 301, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " after " + std::to_string(c.framesSincePlaced));
        MovePlayer({c.x, U(-1000), 0});
        sRunwayPlane& plane = RunwayPlane();
        plane.route = 0;
        plane.lastPlaced = static_cast<int32_t>(FrameCounter()) - c.framesSincePlaced;
        RunwayPlaneWatch();
        EXPECT_EQ(plane.route, c.flips ? 1 : 0);
        EXPECT_EQ(plane.state, kRunwayPlaneIdle);
        EXPECT_EQ(Part(plane.body), nullptr);
    }
}

TEST_F(RunwayPlaneTest, APlayerNearAnApproachStartsALandingBuiltByVariant) {
    const struct {
        uint32_t frame;
        int32_t variant;
        uint16_t body, shadow;
        bool engines;
        int16_t pitch;
    } cases[] = {
        {1000, 1, 186, 188, true, 1820},  // even frame: two engines, 10 degrees
        {1001, 0, 197, 141, false, 3641},  // odd frame: second body part, 20 degrees
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        ResetRunwayPlane();
        // Clears out the parts dropped by the reset before FreeProps is read below; otherwise the
        // first case's parts would blur the second case's count.
        RunFrame();
        // The parity of this number picks the variant, so the watch is called directly rather than
        // through Frame, which would advance the counter.
        SetFrameCounter(c.frame);
        MovePlayer(kOnRoute1);
        const uint16_t freeProps = FreeProps();

        RunwayPlaneWatch();

        const sRunwayPlane& plane = RunwayPlane();
        EXPECT_EQ(plane.route, 1);
        EXPECT_EQ(plane.variant, c.variant);
        EXPECT_EQ(plane.state, kRunwayPlaneLanding);
        EXPECT_EQ(plane.phase, 0);
        EXPECT_EQ(plane.speed, 3440);
        EXPECT_EQ(plane.pitch, c.pitch);
        // Headings count 65536 units to a full turn, so 135 degrees is 24576.
        EXPECT_EQ(plane.heading, 24576);
        EXPECT_EQ(plane.waitCounter, 0);
        EXPECT_EQ(plane.lastPlaced, static_cast<int32_t>(c.frame));
        // 600.0 back from the route's end along (2896, -2896), 30.0 up.
        EXPECT_EQ(plane.position.x, U(2100) - 600 * 2896);
        // The distance is whole and the direction has 4096 for 1.0, so the product is already
        // fixed point: 600 * 2896 is 1737600 units, about 424.2, which puts the plane near
        // (1675.8, 484.2).
        EXPECT_EQ(plane.position.y, U(60) + 600 * 2896);
        EXPECT_EQ(plane.position.z, U(30));

        cDynamicProp* body = Part(plane.body);
        cDynamicProp* shadow = Part(plane.shadow);
        ASSERT_NE(body, nullptr);
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(body->GetDefinitionIndex(), c.body);
        EXPECT_EQ(shadow->GetDefinitionIndex(), c.shadow);
        EXPECT_EQ(Part(plane.leftEngine) != nullptr, c.engines);
        EXPECT_EQ(Part(plane.rightEngine) != nullptr, c.engines);
        EXPECT_EQ(Part(plane.secondPart) != nullptr, !c.engines);
        // One variant uses a body, a shadow and two engines, the other a body, a shadow and the
        // second part.
        EXPECT_EQ(FreeProps(), freeProps - (c.engines ? 4 : 3));
        for (const cDynamicProp* part : Parts()) {
            EXPECT_EQ(part->ScriptRefs(), 1);
            EXPECT_EQ(part->ProofFlags(), 0x10A);
            EXPECT_EQ(part->GetRadius(), U(80));
            EXPECT_TRUE(part->IsListed());
            EXPECT_TRUE(part->IsInSectorList());
        }

        // The body points along the approach with its nose up by the pitch.
        const sShortVector forward = body->GetForward();
        // Pitch shortens the level part by its cosine: at 10 degrees forward is about (2852,
        // -2852, 711). The margins allow for rounding.
        EXPECT_NEAR(forward.x, 2896 * FixedCos(c.pitch) / 4096, 3);
        EXPECT_NEAR(forward.y, -2896 * FixedCos(c.pitch) / 4096, 3);
        EXPECT_NEAR(forward.z, FixedSin(c.pitch), 2);
        EXPECT_EQ(body->GetPosition().z, plane.position.z);
        // The shadow lies level on the ground under it.
        EXPECT_EQ(shadow->GetPosition().x, plane.position.x);
        EXPECT_EQ(shadow->GetPosition().y, plane.position.y);
        EXPECT_EQ(shadow->GetPosition().z, 1229);
        EXPECT_EQ(shadow->GetForward().z, 0);
        EXPECT_NEAR(shadow->GetHeading(), 24576, 2);
        if (c.engines) {
            // Mirror images 7.8 to each side along the body's right and 2.5
            // back along its forward.
            const sFixedVector& l = Part(plane.leftEngine)->GetPosition();
            const sFixedVector& r = Part(plane.rightEngine)->GetPosition();
            const sFixedVector& p = plane.position;
            const sShortVector right = body->GetRight();
            // Half the difference cancels the backward shift common to both engines and leaves the
            // side offset; the mean further down cancels the side offset and leaves the backward
            // shift.
            EXPECT_NEAR((r.x - l.x) / 2, 7.8 * right.x, 3);
            EXPECT_NEAR((r.y - l.y) / 2, 7.8 * right.y, 3);
            EXPECT_NEAR((r.z - l.z) / 2, 7.8 * right.z, 3);
            EXPECT_NEAR((l.x + r.x) / 2 - p.x, -2.5 * forward.x, 3);
            EXPECT_NEAR((l.y + r.y) / 2 - p.y, -2.5 * forward.y, 3);
            EXPECT_NEAR((l.z + r.z) / 2 - p.z, -2.5 * forward.z, 3);
        } else {
            ExpectPlacedLike(*Part(plane.secondPart), *body);
        }
    }
}

TEST_F(RunwayPlaneTest, ItLandsParksAndTakesOffFromTheOtherRoute) {
    sRunwayPlane& plane = RunwayPlane();
    const uint16_t freeProps = FreeProps();
    cSoundManager& sound = SoundManager();

    // Landing on route 1; the descent ends with the touch-down sound.
    Frame();
    ASSERT_EQ(plane.state, kRunwayPlaneLanding);
    ASSERT_EQ(plane.route, 1);
    const uint16_t bodySound = Part(plane.body)->SoundSlot();
    ASSERT_NE(sound.Record(bodySound), nullptr) << "the body's sound record";
    int32_t frames = 0;
    // The while loops of this test share one running total with rising caps, so a plane that never
    // changes phase ends the loop instead of hanging the test.
    while (plane.phase == 0 && ++frames < 1000) {
        const int32_t z = plane.position.z;
        // Cleared before each frame, so a sound found afterwards must have been started in that
        // frame.
        sound.StopEntitySounds(bodySound, true);
        Frame();
        EXPECT_NE(FindEntitySound(bodySound, 131), nullptr) << "the engine every frame";
        if (plane.phase == 0) {
            EXPECT_EQ(plane.position.z, z - 245);
            EXPECT_EQ(FindEntitySound(bodySound, 132), nullptr);
        } else {
            // From 30.0, or 122880 units, 501 steps of 245 leave 135, and the next step reaches
            // the ground. The height before touch-down can therefore be at most 245.
            EXPECT_LT(z, 246);
            EXPECT_NE(FindEntitySound(bodySound, 132), nullptr) << "touch-down";
        }
    }

    // Braking begins once the point 25.0 ahead is past the route's end.
    int32_t speed = plane.speed;
    while (plane.phase == 1 && ++frames < 2000) {
        Frame();
        // The phase check skips the frame that brings the plane to a stand, and an unchanged speed
        // is allowed because braking may not have begun. At 16 a frame, 3440 takes 215 frames to
        // run out.
        if (plane.phase == 1 && plane.speed != speed) {
            EXPECT_EQ(plane.speed, speed - 16);
        }
        speed = plane.speed;
    }
    ASSERT_EQ(plane.phase, 2);
    EXPECT_EQ(plane.speed, 0);
    EXPECT_LE(plane.pitch, 0);
    const sFixedVector stop = plane.position;

    // Standing: a player beside it keeps it from parking.
    MovePlayer({stop.x + U(10), stop.y, 0});
    // 400 frames are more than the 300 the plane has to wait, so it is the player 10.0 away that
    // holds it here.
    for (int32_t i = 0; i < 400; ++i) Frame();
    EXPECT_EQ(plane.state, kRunwayPlaneLanding);
    MovePlayer(kOnRoute0);
    Frame();
    EXPECT_EQ(plane.state, kRunwayPlaneParked);
    EXPECT_TRUE(Parts().empty());
    EXPECT_EQ(FreeProps(), freeProps);

    // The next watch that passes takes off from route 0: not before 300
    // frames after the last placement.
    for (int32_t i = 0; i < 299; ++i) Frame();
    // Each placement of the standing plane renews lastPlaced, and the parking frame places
    // nothing. With parking at frame P the last placement is P - 1, so P + 299 makes 300 frames,
    // still too few, and P + 300 makes 301.
    EXPECT_EQ(plane.state, kRunwayPlaneParked);
    EXPECT_EQ(plane.route, 1);
    Frame();
    ASSERT_EQ(plane.state, kRunwayPlaneTakingOff);
    EXPECT_EQ(plane.route, 0);
    // Take-off runs the phases backwards, 2 standing, 1 rolling, 0 in the air, where landing goes
    // 0, 1, 2.
    EXPECT_EQ(plane.phase, 2);
    EXPECT_EQ(plane.position.x, U(1800));
    EXPECT_EQ(plane.position.y, U(-360));
    EXPECT_EQ(plane.position.z, 0);
    EXPECT_EQ(plane.heading, 8192);
    EXPECT_EQ(plane.pitch, 0);
    EXPECT_EQ(plane.speed, 0);
    EXPECT_NE(Part(plane.body), nullptr);

    // Waiting, then the run-up at +20 a frame, then the climb.
    for (int32_t i = 0; i < 300; ++i) Frame();
    EXPECT_EQ(plane.phase, 2);
    EXPECT_EQ(plane.position.x, U(1800));
    // The 301st frame ends the wait without adding speed; the first 20 comes one frame later.
    Frame();
    EXPECT_EQ(plane.phase, 1);
    Frame();
    EXPECT_EQ(plane.speed, 20);
    while (plane.phase == 1 && ++frames < 3000) Frame();
    EXPECT_EQ(plane.phase, 0);
    EXPECT_EQ(plane.speed, 8200);
    EXPECT_EQ(plane.position.z, 0);
    int32_t z = 0;
    // The climb adds 819 units, about 0.2, a frame. 200 steps give 163800, just under 40.0 at
    // 163840, so the first height past it comes at step 201.
    while (plane.state == kRunwayPlaneTakingOff && ++frames < 4000) {
        Frame();
        if (plane.state == kRunwayPlaneTakingOff) {
            EXPECT_EQ(plane.position.z, z + 819);
            EXPECT_LE(plane.pitch, 5460 + 96);
        }
        z = plane.position.z;
    }
    EXPECT_EQ(plane.state, kRunwayPlaneIdle);
    EXPECT_GT(plane.position.z, U(40));
    EXPECT_TRUE(Parts().empty());
    EXPECT_EQ(FreeProps(), freeProps);
}

TEST_F(RunwayPlaneTest, TheStandingPlaneParksOnlyWithNoPlayerWithin80OnBothAxes) {
    // A player blocks parking when nearer than 80 on both axes at once, so 80 on one axis is
    // enough even with the other at 30. Distances are taken without sign, as the case with
    // negative offsets shows. After only 299 frames of waiting the plane stays even with the
    // player 500 away.
    const struct {
        const char* name;
        int32_t wait;
        double dx, dy;
        bool parks;
    } cases[] = {
        {"79.9 away in x", 300, 79.9, 0, false},
        {"80 away in x", 300, 80, 0, true},
        {"80 away in y", 300, -30, -80, true},
        {"50 away on both", 300, 50, 50, false},
        {"not yet 300 frames", 299, 500, 500, false},
    };
    const sFixedVector at = {U(2150), U(75), 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRunwayPlane();
        RunFrame();
        sRunwayPlane& plane = RunwayPlane();
        plane.route = 1;
        plane.state = kRunwayPlaneLanding;
        plane.phase = 2;
        plane.position = at;
        PlaceRunwayPlane();
        ASSERT_NE(Part(plane.body), nullptr);
        plane.waitCounter = c.wait;
        MovePlayer({at.x + U(c.dx), at.y + U(c.dy), 0});

        UpdateRunwayPlane();
        EXPECT_EQ(plane.state, c.parks ? kRunwayPlaneParked : kRunwayPlaneLanding);
        EXPECT_EQ(Parts().empty(), c.parks);
    }
}

TEST_F(RunwayPlaneTest, TheEngineSoundFollowsTheSpeed) {
    // Volume rises with speed while the rate drops a little, and both level off: speed 20 gives 3
    // below the base and volume 3, 410 gives 62 and 63, and 3440 and 9000 both give 249 and 126.
    const struct {
        const char* name;
        int32_t state, phase, speed;
        int32_t rate;
        uint8_t volume;
    } cases[] = {
        {"run-up from standing", kRunwayPlaneTakingOff, 1, 0, kRateBase - 3, 3},  // speed 20 after the step
        {"approach", kRunwayPlaneLanding, 0, 3440, kRateBase - 249, 126},
        {"slow roll", kRunwayPlaneLanding, 1, 410, kRateBase - 62, 63},
        {"climb", kRunwayPlaneTakingOff, 0, 9000, kRateBase - 249, 126},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRunwayPlane();
        RunFrame();
        sRunwayPlane& plane = RunwayPlane();
        plane.route = 1;
        plane.variant = 0;
        plane.state = c.state;
        plane.phase = c.phase;
        plane.speed = c.speed;
        // This point is 141 short of route 1's end and 10.0 up, so one update neither starts
        // braking, nor touches down, nor finishes the climb.
        plane.position = {U(2000), U(160), U(10)};
        if (const cDynamicProp* body = Part(plane.body)) SoundManager().StopEntitySounds(body->SoundSlot(), true);

        UpdateRunwayPlane();

        const cDynamicProp* body = Part(plane.body);
        ASSERT_NE(body, nullptr);
        const sSoundSlot* slot = FindEntitySound(body->SoundSlot(), 131);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->maxDistance, 8000);
        EXPECT_EQ(slot->wantedFrequency, c.rate);
        EXPECT_EQ(slot->volume, c.volume);
    }
}

TEST_F(RunwayPlaneTest, MissingPartsAreMadeAtTheNextPlacementWithoutDoublingTheRest) {
    // No room at all: the plane flies without parts.
    std::vector<cDynamicProp*> fillers;
    while (cDynamicProp* prop = CreatePropByDefinition(1, 0)) fillers.push_back(prop);
    MovePlayer(kOnRoute1);
    Frame();
    sRunwayPlane& plane = RunwayPlane();
    ASSERT_EQ(plane.state, kRunwayPlaneLanding);
    EXPECT_TRUE(Parts().empty());
    const int32_t z = plane.position.z;
    Frame();
    EXPECT_EQ(plane.position.z, z - 245);

    // Room again: the next placement makes them all.
    for (cDynamicProp* prop : fillers) prop->Delete(true);
    const uint16_t freeProps = FreeProps();
    Frame();
    ASSERT_NE(Part(plane.body), nullptr);
    EXPECT_EQ(FreeProps(), freeProps - (plane.variant == 1 ? 4 : 3));

    // A body the world took is made again; the other parts stay as they are.
    cDynamicProp* shadow = Part(plane.shadow);
    // Let go of and removed, as the world's housekeeping removes a prop
    // nobody holds.
    Part(plane.body)->ReleaseScriptRef();
    Part(plane.body)->Delete(true);
    // RunFrame alone, not Frame, because the plane's update would make the body again before its
    // absence could be seen.
    RunFrame();
    ASSERT_EQ(Part(plane.body), nullptr);
    Frame();
    EXPECT_NE(Part(plane.body), nullptr);
    // The same pointer as before shows that only the missing part was made again.
    EXPECT_EQ(Part(plane.shadow), shadow);
    EXPECT_EQ(FreeProps(), freeProps - (plane.variant == 1 ? 4 : 3));
}

TEST_F(RunwayPlaneTest, ResetLetsGoOfEveryPartOnceAndClearsTheState) {
    MovePlayer(kOnRoute1);
    const uint16_t freeProps = FreeProps();
    for (int32_t i = 0; i < 3; ++i) Frame();
    sRunwayPlane& plane = RunwayPlane();
    const std::vector<cDynamicProp*> parts = Parts();
    ASSERT_EQ(parts.size(), plane.variant == 1 ? 4u : 3u);
    const sSectorCell cell = WorldToSector(plane.position.x, plane.position.y);
    ASSERT_NE(SectorGrid().Sector(cell), nullptr);
    EXPECT_GT(SectorGrid().Sector(cell)->refCount, 0) << "the held parts pin their sector";

    ResetRunwayPlane();
    // The plane's own references are already empty here, so the parts are reached through the
    // pointers saved earlier. This has to come before RunFrame, which clears the dying parts out.
    for (const cDynamicProp* part : parts) {
        EXPECT_TRUE(part->IsDying());
        EXPECT_EQ(part->ScriptRefs(), 0);
    }
    EXPECT_TRUE(Parts().empty());
    EXPECT_EQ(SectorGrid().Sector(cell)->refCount, 0);
    EXPECT_EQ(plane.state, 0);
    EXPECT_EQ(plane.phase, 0);
    EXPECT_EQ(plane.route, 0);
    EXPECT_EQ(plane.variant, 0);
    EXPECT_EQ(plane.speed, 0);
    EXPECT_EQ(plane.pitch, 0);
    EXPECT_EQ(plane.heading, 0);
    EXPECT_EQ(plane.lastPlaced, 0);
    EXPECT_EQ(plane.waitCounter, 0);
    EXPECT_EQ(plane.position.x, 0);
    EXPECT_EQ(plane.position.y, 0);
    EXPECT_EQ(plane.position.z, 0);

    // A second reset finds nothing held and must not release again. The count after RunFrame shows
    // that every slot came back.
    ResetRunwayPlane();
    RunFrame();
    EXPECT_EQ(FreeProps(), freeProps);
    EXPECT_TRUE(ProcessLists().DyingList().IsEmptyList());
}

}  // namespace
