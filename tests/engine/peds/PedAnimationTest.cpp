// The ped's animation choice - the stagger's countdown and animations, the
// phase carried from one cycle into another, the base cycles, strafing and
// swimming - and its drawing: which parts a standing, dead or cut-up ped
// queues, and the blood pool.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedDrawList.h"
#include "engine/renderer/PedSpriteModel.h"
#include "engine/world/ProcessContext.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/renderer/PedSpriteTableBytes.h"
#include "tests/engine/renderer/StillCam.h"

namespace {

// A ped built for driving the animation code by hand. The finished flag of the upper sprite is set
// directly, so a one-shot animation can end on a chosen frame without being played through.
class cTestPed : public cPed {
public:
    cTestPed() : cPed(0, 0) {}
    // Replaces the inherited timer with a count, so the tests see how often the stagger asks for
    // it and nothing else happens on such a call.
    void SetAnimTimer() override { ++animTimerSets; }
    void SetUpperFinished(bool finished) { UpperSprite().finished = finished ? 1 : 0; }
    // Only 1 picks the second body set; any other number picks the first. ASSERT_TRUE leaves just
    // this function on failure, so the calling test would run on with the wrong variant but is
    // still marked as failed.
    void SetVariant(int32_t variant) { ASSERT_TRUE(ChooseVariant(variant == 1)); }

    int32_t animTimerSets = 0;
};

// Sounds are counted from zero in each test, so the shared sound manager is reset on both sides of
// it: after the world is up, and again before the world goes, so that no slot carries over into
// the next test.
class PedAnimationTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        SoundManager().Reset();
    }
    void TearDown() override {
        SoundManager().Reset();
        cEntityWorldTest::TearDown();
    }

    // One processed frame of the stagger; the upper id it leaves.
    static uint16_t Step(cTestPed& ped, bool& restart) {
        sProcessContext context(3);
        // 7 is a marker that none of the stagger's animations use. Getting it back means
        // UpdateStagger wrote no animation this frame.
        uint16_t upper = 7;
        // Cleared before each frame, so a true afterwards was raised by this very frame and is not
        // left from an earlier one.
        restart = false;
        ped.UpdateStagger(upper, restart, context);
        return upper;
    }
};

// The values run 16, 15, 14, 13, 12, 11 over five quiet frames. The sixth frame grunts and jumps
// straight to 2, the seventh enters 1 and starts animation 270, and 1 then holds until the sprite
// reports that it has finished.
TEST_F(PedAnimationTest, AStaggerOf16WaitsSixFramesGruntsThenPlaysStaggerA) {
    cTestPed ped;
    ped.SetVariant(0);
    // The flag must be down before the stagger reaches 1, since a finished sprite there ends the
    // stagger at once.
    ped.SetUpperFinished(false);
    ped.SetStagger(16);
    bool restart = false;
    for (int32_t frame = 1; frame <= 5; ++frame) {
        EXPECT_EQ(Step(ped, restart), 7) << "frame " << frame << ": the pose is left alone";
        EXPECT_FALSE(restart);
        EXPECT_EQ(ped.GetStagger(), 16 - frame);
        EXPECT_EQ(ScriptSoundCount(), 0);
    }
    Step(ped, restart);
    // The countdown does not go on from 11 to 10: the sixth frame skips to 2, the value from which
    // the next frame starts the animation.
    EXPECT_EQ(ped.GetStagger(), 2);
    ASSERT_EQ(ScriptSoundCount(), 1);
    const sSoundSlot* grunt = FindScriptSound(25);
    ASSERT_NE(grunt, nullptr);
    EXPECT_EQ(grunt->volume, 127);
    EXPECT_EQ(grunt->maxDistance, 200);

    EXPECT_EQ(Step(ped, restart), 270);
    EXPECT_TRUE(restart);
    EXPECT_EQ(ped.GetStagger(), 1);
    EXPECT_EQ(Step(ped, restart), 270);
    // Restart is raised only on the frame that enters the animation. The same id follows on the
    // next frame without it, so the animation is left to run.
    EXPECT_FALSE(restart);

    // Stagger A ends when its one-shot animation has played.
    ped.SetUpperFinished(true);
    // The frame that notices the end still gives 270. Only the one after it, with the stagger at
    // 0, leaves the pose alone, which the 7 below shows.
    EXPECT_EQ(Step(ped, restart), 270);
    EXPECT_EQ(ped.GetStagger(), 0);
    EXPECT_EQ(ped.animTimerSets, 1);
    EXPECT_EQ(Step(ped, restart), 7);
}

// The hundreds pick the animation and the rest is the phase: 111 plays as 101 with animation 271,
// 211 plays as 201 with 245, and plain 2 plays as 1 with 270. The second body set adds 275 to the
// id, so 271 becomes 546.
TEST_F(PedAnimationTest, StaggerBAndLyingTakeTheirOwnAnimations) {
    const struct {
        uint8_t start;
        int32_t variant;
        uint8_t playing;
        uint16_t upper;
        // A start at 2 has no waiting frames left and therefore makes no grunt; 211 waits but
        // stays silent.
        bool grunt;
        // How often the animation timer is set once the animation has ended: once for both
        // staggers, not at all for the 201 animation.
        int32_t timerSets;
    } cases[] = {
        {111, 0, 101, 271, true, 1},
        {211, 0, 201, 245, false, 0},
        {111, 1, 101, 275 + 271, true, 1},
        {2, 1, 1, 275 + 270, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int32_t>(c.start));
        // Each case counts its own grunt, so the sound of the case before must be gone.
        SoundManager().Reset();
        cTestPed ped;
        ped.SetVariant(c.variant);
        ped.SetUpperFinished(false);
        ped.SetStagger(c.start);
        bool restart = false;
        while (ped.GetStagger() != c.playing) Step(ped, restart);
        // The loop stops on the step that first shows the playing value, so restart still holds
        // what that entering step reported.
        EXPECT_TRUE(restart);
        EXPECT_EQ(ScriptSoundCount(), c.grunt ? 1 : 0);
        ped.SetUpperFinished(true);
        EXPECT_EQ(Step(ped, restart), c.upper);
        EXPECT_EQ(ped.GetStagger(), 0);
        EXPECT_EQ(ped.animTimerSets, c.timerSets);
    }
}

// The result is phase x new frames / old frames. Four of 8 frames is 1024, and 1024 x 12 / 8 =
// 1536, six of 12. An old length of 0 has no fraction to keep and gives 0. The function is static,
// so no world is set up here.
TEST(PedAnimPhaseTest, APhaseKeepsItsFractionOfTheCycle) {
    const struct {
        const char* what;
        int32_t phase, framesOld, framesNew, expected;
    } cases[] = {
        {"half-way through an 8-frame walk starts a 12-frame run half-way", 4 * 256, 8, 12, 6 * 256},
        {"the same length keeps the phase", 3 * 256 + 17, 8, 8, 3 * 256 + 17},
        {"into a shorter cycle", 6 * 256, 12, 8, 4 * 256},
        {"no frames before: from the start", 500, 0, 8, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cPed::ConvertAnimPhase(c.phase, c.framesOld, c.framesNew), c.expected) << c.what;
    }
}

}  // namespace

namespace {

// The fist counts as an empty hand, and the type 21 weapon in the extra slot then decides the
// pose. The carries-object flag and the return value must agree in each case, while the upper
// animation is 251 throughout.
TEST_F(PedAnimationTest, AnEmptyHandWithTheType21ExtraWeaponHoldsTheObject) {
    cTestPed ped;
    ped.SetVariant(0);
    cWeaponInventory& weapons = ped.GetWeaponInventory();
    ASSERT_EQ(ped.GiveWeapon(21, 1, true), 1);
    ASSERT_EQ(weapons.GetWeaponTypeInSlot(weapons.CurrentExtraSlot()), 21);
    // The main hand is empty: the fist.
    ASSERT_EQ(weapons.GetCurrentWeaponType(), 0);
    // The reference is taken only after the weapon has been given and found in the extra slot,
    // because the pointer is dereferenced without a further check.
    cWeapon& extra = *weapons.GetGroupWeapon(cWeaponInventory::kExtraGroup);

    // The weapon entered `entered` (none: -1), then `state`, since the
    // events were last cleared.
    const struct {
        const char* what;
        int32_t entered;
        int32_t state;
        bool finished;
        bool carriesBefore;
        bool carriesAfter;
    } cases[] = {
        {"ready: the object stays as it was", -1, 0, false, true, true},
        {"busy: the object leaves the hand", -1, 1, true, true, false},
        {"reloading, the pose played: the object is back", -1, 4, true, false, true},
        {"reloading, the pose still playing", 4, 0, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The choice depends on which states were entered as well as on the present one. Events
        // left by the previous case would therefore decide this one.
        extra.ClearEvents();
        // Entering 4 and then 0 leaves the weapon ready but with the reload still among its
        // events. That alone separates the last case from the first, which has the same state 0
        // and the same unfinished pose.
        if (c.entered >= 0) extra.SetState(c.entered);
        extra.SetState(c.state);
        ped.SetUpperFinished(c.finished);
        // This replaces the whole flag word, so nothing but the carrying bit differs between
        // cases.
        ped.SetPedFlags(c.carriesBefore ? cPed::kFlagCarriesObject : 0);
        uint16_t upper = 0;
        uint16_t lower = 1;
        bool restart = false;
        bool sync = false;
        EXPECT_EQ(ped.SelectWeaponPose(upper, lower, restart, sync), c.carriesAfter);
        EXPECT_EQ(upper, 251);
        EXPECT_EQ((ped.PedFlags() & cPed::kFlagCarriesObject) != 0, c.carriesAfter);
    }
}

}  // namespace

namespace {

// Frame positions carry the frame number times 256. A position of 6 x 256 = 1536 is therefore
// frame 6 with no fraction, as the sprite's own frame shows after the walk turns into a run.
constexpr int32_t kFrame = 256;

// Every animation a test plays, in both body sets: three layers of a
// texture no frame waits for (the body's group is the top one), cycles of 8
// frames but the run's 12; the walk's body alone moves, one frame a step.
std::vector<sTestAnimation> DrawingAnimations() {
    const auto animation = [](int32_t number, uint16_t frames, int16_t speed, uint8_t layers) {
        std::vector<sTestLayer> records;
        // One record for each layer of each frame: 8 x 3 = 24 for a walk, 12 x 3 = 36 for a run.
        // Fewer would leave the last frames without parts to draw.
        for (int32_t i = 0; i < frames * layers; ++i) records.push_back({0, 32, 32, 0, 0, 16, 16});
        return sTestAnimation{number, frames, speed, 0, 0, layers, records};
    };
    std::vector<sTestAnimation> all;
    // The second body set repeats the first one's animations 275 numbers higher, so both need
    // entries.
    for (const int32_t base : {0, 275}) {
        for (const int32_t n : {0, 1, 3, 24, 38, 39, 162, 163, 182, 183, 218, 219}) {
            all.push_back(animation(base + n, 8, 0, 3));
        }
        all.push_back(animation(base + 2, 8, 8192, 3));
        all.push_back(animation(base + 4, 12, 0, 3));
        all.push_back(animation(base + 5, 12, 0, 3));
    }
    return all;
}

// Adds what drawing needs to the stagger fixture: animation data, an empty draw list, a view and a
// camera. The ped comes last in set-up and goes first in tear-down, while the data and the world
// it uses still exist.
class PedDrawingTest : public PedAnimationTest {
protected:
    void SetUp() override {
        PedAnimationTest::SetUp();
        PedSpriteAnimations().SetData(TableBytes(DrawingAnimations()));
        ClearPedDrawList();
        SetViewSize(1024, 768);
        CreateCameraPool();
        mCamera = new cStillCam;
        mCamera->PlaceAt({0, 0, 0});
        mPed = std::make_unique<cTestPed>();
        mPed->SetVariant(0);
        mPed->SetPosition({0, 10 * 4096, 0});
        // Facing +y, and aiming there.
        mPed->SetHeading(0);
        // A ped that is not collidable is not drawn at all, as the test of the queued parts shows,
        // so it has to be switched on here.
        mPed->SetCollidable(true);
    }
    void TearDown() override {
        mPed.reset();
        delete mCamera;
        ResetCameraView();
        ClearPedDrawList();
        PedSpriteAnimations().Clear();
        PedAnimationTest::TearDown();
    }

    // The models the queued quads came from, in flush order.
    std::vector<const cPedSpriteModel*> DrawnParts() {
        std::vector<const cPedSpriteModel*> parts;
        for (const sQueuedPedQuad& quad : QueuedPedQuads()) parts.push_back(quad.part);
        // Reading the list also empties it, so each call gives only the parts queued since the
        // call before.
        ClearPedDrawList();
        return parts;
    }

    cStillCam* mCamera = nullptr;
    // Made once the world's pools exist.
    std::unique_ptr<cTestPed> mPed;
};

// The walk moves one frame a step, so four steps reach 4 x 256 of 8 frames. Changing to the run
// converts that to 4 x 256 x 12 / 8 = 6 x 256. The run's data has speed 0, so the converted
// position can be read before anything moves it on.
TEST_F(PedDrawingTest, WalkToRunHalfWayThroughTheWalkStartsTheRunHalfWay) {
    sProcessContext context(3);
    mPed->SetSpeedIndex(1);
    for (int32_t step = 0; step < 4; ++step) mPed->AnimateOnFoot(context);
    EXPECT_EQ(mPed->UpperSprite().animation, mPed->AnimId(2));
    EXPECT_EQ(mPed->LowerSprite().animation, mPed->AnimId(3));
    ASSERT_EQ(mPed->UpperModel().FramePosition(), 4 * kFrame) << "four of the walk's eight frames";

    mPed->SetSpeedIndex(2);
    mPed->AnimateOnFoot(context);
    EXPECT_EQ(mPed->UpperSprite().animation, mPed->AnimId(4));
    EXPECT_EQ(mPed->LowerSprite().animation, mPed->AnimId(5));
    EXPECT_EQ(mPed->UpperModel().FramePosition(), 6 * kFrame) << "six of the run's twelve";
    EXPECT_EQ(mPed->LowerModel().FramePosition(), 6 * kFrame) << "the legs keep in step with the body";
    EXPECT_EQ(mPed->UpperSprite().frame, 6);
}

// The requested heading is taken relative to the ped, which faces 0. A quarter turn is 16384, so
// 4000 is about 22 degrees and still counts as ahead, while 16384 either way selects the strafing
// pair.
TEST_F(PedDrawingTest, TheBaseCycleFollowsTheSpeedIndexAndStrafesAcrossTheAim) {
    const struct {
        const char* what;
        uint8_t speedIndex;
        bool facesAim;
        int16_t heading;
        uint16_t upper, lower;
        uint8_t hold;
    } cases[] = {
        {"standing", 0, false, 0, 0, 1, 0},
        {"walking", 1, false, 0, 2, 3, 0},
        {"running", 2, false, 0, 4, 5, 0},
        {"a sprinting ped that is no player", 3, false, 0, 162, 163, 0},
        {"the aim a quarter turn to one side", 1, true, 16384, 182, 183, 0},
        {"to the other side: the frames are held", 1, true, -16384, 182, 183, 1},
        {"the aim ahead", 1, true, 4000, 2, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sProcessContext context(3);
        context.headingActive = 1;
        context.requestedHeading = c.heading;
        mPed->SetPedFlags(c.facesAim ? cPed::kFlagFacesAim : 0);
        mPed->SetSpeedIndex(c.speedIndex);
        mPed->AnimateOnFoot(context);
        EXPECT_EQ(mPed->UpperSprite().animation, mPed->AnimId(c.upper));
        EXPECT_EQ(mPed->LowerSprite().animation, mPed->AnimId(c.lower));
        EXPECT_EQ(context.holdFrame[0], c.hold);
        // Body and legs must be held together, or the two halves would fall out of step.
        EXPECT_EQ(context.holdFrame[1], c.hold);
    }
}

// Any speed index but 0 counts as moving here; the run's index 2 gives the stroke, not a running
// cycle.
TEST_F(PedDrawingTest, ASwimmerStrokesWhileMovingAndTreadsWaterStill) {
    mPed->SetSpeedIndex(2);
    mPed->AnimateSwimming();
    EXPECT_EQ(mPed->UpperSprite().animation, mPed->AnimId(38));
    EXPECT_EQ(mPed->LowerSprite().animation, mPed->AnimId(39));
    mPed->SetSpeedIndex(0);
    mPed->AnimateSwimming();
    EXPECT_EQ(mPed->UpperSprite().animation, mPed->AnimId(218));
    EXPECT_EQ(mPed->LowerSprite().animation, mPed->AnimId(219));
}

TEST_F(PedDrawingTest, WhichPartsAPedQueues) {
    mPed->SetAlive();
    mPed->Render(*mCamera);
    const std::vector<const cPedSpriteModel*> standing = DrawnParts();
    ASSERT_FALSE(standing.empty());
    // Parts are told apart by the address of the model they came from, so the same picture on
    // another model would not pass for this one.
    EXPECT_NE(std::find(standing.begin(), standing.end(), &mPed->UpperModel()), standing.end());
    EXPECT_NE(std::find(standing.begin(), standing.end(), &mPed->LowerModel()), standing.end());

    mPed->SetCollidable(false);
    mPed->Render(*mCamera);
    EXPECT_TRUE(DrawnParts().empty()) << "hidden";
    mPed->SetCollidable(true);

    const struct {
        const char* what;
        uint64_t flags;
        bool upper, lower;
    } dead[] = {
        {"lying whole", 0, true, true},
        {"cut in two", cPed::kFlagDismembered, true, true},
        {"cut in two, the legs gone", cPed::kFlagDismembered | cPed::kFlagLimbSevered2, true, false},
    };
    mPed->Kill();
    for (const auto& c : dead) {
        SCOPED_TRACE(c.what);
        // Replacing all the flags drops what Kill set and what the last case left, so only the
        // listed ones decide which parts appear.
        mPed->SetPedFlags(c.flags);
        mPed->Render(*mCamera);
        const std::vector<const cPedSpriteModel*> parts = DrawnParts();
        // One model may queue several quads, so only whether there are any matters.
        EXPECT_EQ(std::count(parts.begin(), parts.end(), &mPed->UpperModel()) != 0, c.upper);
        EXPECT_EQ(std::count(parts.begin(), parts.end(), &mPed->LowerModel()) != 0, c.lower);
    }
}

// Render raises the request and takes the bleeding flag away in the same step. RenderEffects then
// uses the request up. The order matters: the request has to be read between the two calls.
TEST_F(PedDrawingTest, ABodyAtRestAfterADeathFallLeavesABloodPool) {
    mPed->Kill();
    // The death fall's animation is put straight into the sprite, so the body counts as having
    // fallen without the fall being played.
    mPed->UpperSprite().animation = mPed->AnimId(24);
    const struct {
        const char* what;
        uint8_t palette;
        uint64_t flags;
        bool pool;
    } cases[] = {
        {"lying still", 5, cPed::kFlagOnGround | cPed::kFlagBleeding, true},
        {"charred", 15, cPed::kFlagOnGround | cPed::kFlagBleeding, false},
        {"not on the ground", 5, cPed::kFlagBleeding, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mPed->SetPalettes(c.palette, c.palette, false);
        mPed->SetPedFlags(c.flags);
        mPed->Render(*mCamera);
        EXPECT_EQ(mPed->IsBloodPoolRequested(), c.pool);
        EXPECT_EQ((mPed->PedFlags() & cPed::kFlagBleeding) == 0, c.pool) << "a body at rest stops bleeding";
        mPed->RenderEffects();
        EXPECT_FALSE(mPed->IsBloodPoolRequested()) << "the pool is drawn once per request";
        ClearPedDrawList();
    }
}

}  // namespace
