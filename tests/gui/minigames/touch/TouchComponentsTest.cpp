// The mini-games' shared touch components on their own: the stroke
// variables by tables, the polygon, the segment mover, the step sound, the
// window group, the angle conversion and the flying piece.

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/minigames/touch/GlowSprites.h"
#include "gui/minigames/touch/Slider.h"
#include "gui/minigames/touch/StrokeRegion.h"
#include "gui/window/ContainerWnd.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {

using Gui::cStrokeRegion;
using Gui::sPointF;

struct cBounded final : cStrokeRegion::ActualVariable {};
// Joins the coasting rule to a variable that holds a value, so a test can feed moves, call Update
// and read GetValue on one object.
struct cCoastingValue final : Gui::cStrokeVariable_Momentum, cStrokeRegion::ActualVariable {};

// A gesture that records what its prompt was last told.
struct cPromptedGesture final : Gui::cStrokeGesture {
    void ShowPrompt(bool show) override { shown = show; }
    bool shown = false;
};

// Runs a move in its two stages: FilterDelta decides how much of the delta may pass, and
// ApplyDelta gets just that part. Calling ApplyDelta directly would skip the one-way, tolerance
// and similar rules that the tests below check.
void Move(cStrokeRegion::Variable& variable, float delta) { variable.ApplyDelta(variable.FilterDelta(delta)); }

// Deltas add up within a case, so each expected value builds on the one before. In the first, 15
// is held at 10, then -20 gives -10, held at 0. With crossed limits, -5 ends below the minimum and
// gives 10; adding 20 makes 30, which is not below the minimum, so the maximum 0 is taken.
TEST(StrokeVariableTest, ABoundedValueHoldsItsLimitsEvenWhenTheyCross) {
    struct sCase {
        float minimum;
        float maximum;
        std::array<float, 2> deltas;
        std::array<float, 2> values;
    };
    const sCase cases[] = {
        {0.0f, 10.0f, {15.0f, -20.0f}, {10.0f, 0.0f}},
        {0.0f, 10.0f, {4.0f, 3.5f}, {4.0f, 7.5f}},
        // Minimum above maximum: below the minimum gives it, all else the
        // maximum.
        {10.0f, 0.0f, {-5.0f, 20.0f}, {10.0f, 0.0f}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << " to " << c.maximum);
        cBounded value;
        value.SetMinimum(c.minimum);
        value.SetMaximum(c.maximum);
        for (size_t i = 0; i < c.deltas.size(); ++i) {
            Move(value, c.deltas[i]);
            EXPECT_FLOAT_EQ(value.GetValue(), c.values[i]);
        }
    }
    // Without limits set, the range is the whole finite float range, so a new variable is in
    // practice unbounded.
    cBounded fresh;
    EXPECT_EQ(fresh.Minimum(), -FLT_MAX);
    EXPECT_EQ(fresh.Maximum(), FLT_MAX);
}

// Modes 0 and 1 let positive deltas through, modes 2 and 3 negative ones, and 7 passes a negative
// delta as 3 does. The modes of a pair differ on a zero delta: 0 and 2 count it as refused, 1 and
// 3 accept it, though the value stays put either way.
TEST(StrokeVariableTest, TheOneWayModesPassOnlyTheirSenseAndThePromptShowsOnARefusal) {
    struct sCase {
        int32_t mode;
        float delta;
        float passed;
    };
    const sCase cases[] = {
        {0, 2.0f, 2.0f},  {0, 0.0f, 0.0f},   {0, -2.0f, 0.0f}, {1, 2.0f, 2.0f},  {1, 0.0f, 0.0f},
        {1, -2.0f, 0.0f}, {2, -2.0f, -2.0f}, {2, 0.0f, 0.0f},  {2, 2.0f, 0.0f},  {3, -2.0f, -2.0f},
        {3, 0.0f, 0.0f},  {3, 2.0f, 0.0f},   {7, -2.0f, -2.0f},
    };
    // Matched to the cases by index, so a row added or moved there needs the same change here. It
    // can't be derived from the passed amount, since a zero delta passes 0 in modes 0 to 3 but is
    // refused in just two of them.
    const bool refusedTable[] = {false, true, true, false, false, true, false, true, true, false, false, true, false};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const sCase& c = cases[i];
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " delta " << c.delta);
        Gui::cWinderPrompt prompt;
        prompt.SetMode(c.mode);
        // Cleared after SetMode so that a prompt seen below can come from the move alone.
        prompt.shown = 0;
        const float before = prompt.GetValue();
        Move(prompt, c.delta);
        EXPECT_FLOAT_EQ(prompt.GetValue() - before, c.passed);
        EXPECT_EQ(prompt.Accepted(), !refusedTable[i]);
        EXPECT_EQ(prompt.shown != 0, refusedTable[i]) << "the prompt shows on a refused move";
    }
}

// Fade moves the level by 0.1 towards shown or hidden and returns 0.5 plus half the level. From
// 0.25 with the prompt hidden, the level drops to 0.15 and the result is 0.575. The level is held
// within 0 to 1, so the result runs from 0.5 to 1.
TEST(StrokeVariableTest, APromptShowsOnEveryStateChangeAndFadesByItsStep) {
    Gui::cWinderPrompt prompt;
    prompt.shown = 0;
    prompt.OnRegionState(cStrokeRegion::kStroking);
    EXPECT_EQ(prompt.shown, 1);
    prompt.shown = 0;
    prompt.level = 0.25f;
    EXPECT_FLOAT_EQ(prompt.Fade(), 0.5f + 0.5f * 0.15f);
    EXPECT_EQ(prompt.shownLastFrame, 0);
    prompt.level = 0.05f;
    EXPECT_FLOAT_EQ(prompt.Fade(), 0.5f) << "held at level 0";
    prompt.shown = 1;
    prompt.level = 0.95f;
    EXPECT_FLOAT_EQ(prompt.Fade(), 1.0f) << "held at level 1";
}

// The coasting speed is the last move alone, 10 here, not the sum of 13 or an average. Each
// coasting frame first adds the velocity and then multiplies it by the damping, which gives steps
// of 10, 8 and 6.4.
TEST(StrokeVariableTest, MomentumCoastsWithTheLastMoveDampedEachFrame) {
    cCoastingValue value;
    value.SetDamping(0.8f);
    value.OnRegionState(cStrokeRegion::kStroking);
    Move(value, 3.0f);
    Move(value, 10.0f);
    EXPECT_TRUE(value.IsMoving()) << "while stroking";
    // Updating during the stroke must neither move the value nor damp the velocity: the first
    // coasting step below is still the full 10.
    value.Update();
    EXPECT_FLOAT_EQ(value.GetValue(), 13.0f) << "no coasting under the finger";
    value.OnRegionState(cStrokeRegion::kIdle);
    const float added[] = {10.0f, 8.0f, 6.4f};
    for (const float step : added) {
        const float before = value.GetValue();
        value.Update();
        EXPECT_NEAR(value.GetValue() - before, step, 1e-4f);
    }
    int32_t frames = 0;
    // The frame limit makes the test end even if the velocity never settles. Starting at 10 with
    // damping 0.8, the velocity is about 0.115 after 20 coasting frames and 0.092 after 21, where
    // movement stops.
    while (value.IsMoving() && frames < 100) {
        value.Update();
        ++frames;
    }
    EXPECT_LE(value.Velocity(), 0.1f);
    // Dividing by the damping gives back the velocity of the frame before, which must still have
    // been above the threshold. Together with the check above, this pins the stop to the first
    // frame at or below 0.1.
    EXPECT_GT(value.Velocity() / 0.8f, 0.1f) << "turns false at 0.1, not later";

    cCoastingValue backward;
    backward.OnRegionState(cStrokeRegion::kStroking);
    Move(backward, -10.0f);
    // Sliding out of the region ends the stroke just as a lift does. While stroking, IsMoving is
    // true whatever the velocity, so the state has to change before the sign of the velocity can
    // matter.
    backward.OnRegionState(cStrokeRegion::kOutside);
    EXPECT_FALSE(backward.IsMoving()) << "a backward flick is no movement";
}

// Backward moves add up over the whole stroke, and forward moves do not pay them back. Two moves
// of -2 use 4 of the 5 allowed; the third makes 6 and spoils the gesture. The value counts forward
// moves alone, so it stands at 20 by then.
TEST(StrokeVariableTest, AGestureForgivesBackwardMovesUpToItsTolerance) {
    cPromptedGesture gesture;
    gesture.Set(50.0f, 5.0f, 7);
    EXPECT_EQ(gesture.GestureState(), Gui::cStrokeGesture::kArmed);
    EXPECT_TRUE(gesture.shown);
    EXPECT_EQ(gesture.Tag(), 7);
    gesture.OnRegionState(cStrokeRegion::kStroking);
    EXPECT_FALSE(gesture.shown);
    const float moves[] = {-2.0f, 10.0f, -2.0f, 10.0f};
    for (const float move : moves) Move(gesture, move);
    EXPECT_EQ(gesture.GestureState(), Gui::cStrokeGesture::kInStroke) << "4 back of 5 forgiven";
    EXPECT_FLOAT_EQ(gesture.GetValue(), 20.0f) << "backward moves never lower it";
    Move(gesture, -2.0f);
    EXPECT_EQ(gesture.GestureState(), Gui::cStrokeGesture::kSpoilt);
    // On top of the 20 already gathered, 40 would make 60 and pass the required 50, so a false
    // result shows that a spoilt gesture can't be completed by going on.
    Move(gesture, 40.0f);
    EXPECT_FALSE(gesture.HasStrokeBeenMade());
    // A second stroking state, as when the finger comes back into the region, does not arm the
    // gesture again. The idle state does, and it also sets the value back to 0.
    gesture.OnRegionState(cStrokeRegion::kStroking);
    EXPECT_EQ(gesture.GestureState(), Gui::cStrokeGesture::kSpoilt) << "spoilt until the finger lifts";
    gesture.OnRegionState(cStrokeRegion::kIdle);
    EXPECT_EQ(gesture.GestureState(), Gui::cStrokeGesture::kArmed);
    EXPECT_FLOAT_EQ(gesture.GetValue(), 0.0f);
}

// The required value must be exceeded: 10 of 10 is not enough, 10.5 is. Callers have to ask before
// the idle state reaches the gesture, because the lift clears the result.
TEST(StrokeVariableTest, AStrokeIsMadeOnlyPastTheRequiredValueAndBeforeTheLift) {
    cPromptedGesture gesture;
    gesture.Set(10.0f, 5.0f, 0);
    gesture.OnRegionState(cStrokeRegion::kStroking);
    Move(gesture, 10.0f);
    EXPECT_FALSE(gesture.HasStrokeBeenMade()) << "exactly the required value";
    Move(gesture, 0.5f);
    EXPECT_TRUE(gesture.HasStrokeBeenMade());
    gesture.OnRegionState(cStrokeRegion::kIdle);
    EXPECT_FALSE(gesture.HasStrokeBeenMade()) << "the lift resets it";

    cPromptedGesture outside;
    outside.Set(10.0f, 5.0f, 0);
    outside.OnRegionState(cStrokeRegion::kOutside);
    EXPECT_EQ(outside.GestureState(), Gui::cStrokeGesture::kSpoilt) << "a finger landing outside spoils it";
}

// A line whose ends coincide has no direction, and normalising it would divide by zero. Such paths
// must report no progress and still return a usable point, since a NaN would spread into each
// value driven by the region.
TEST(StrokePathTest, PathsWithoutDirectionMakeNoProgress) {
    Gui::cLinearStrokePath line;
    line.SetLine({100, 100}, {100, 100});
    EXPECT_EQ(line.Length(), 0.0f);
    EXPECT_EQ(line.GetProgress({130, 140}, {100, 100}), 0.0f);
    EXPECT_EQ(line.GetPointAt(20.0f).x, 100.0f);

    Gui::cFatLineStrokeRegion fat;
    fat.SetLine({200, 200}, {200, 200}, 20.0f, 10.0f);
    EXPECT_EQ(fat.GetProgress({230, 240}, {200, 200}), 0.0f);
    EXPECT_FALSE(std::isnan(fat.GetPointAt(5.0f).x));

    Gui::cWindingStrokeRegion ring;
    ring.Set({500, 400}, 0.0f, 100.0f);
    EXPECT_TRUE(ring.Contains({500, 400})) << "inner radius 0 lets the centre in";
    // The centre has no angle around itself, so a move that starts or ends there counts as 0. Both
    // orders are checked because either point can be the one without an angle.
    EXPECT_EQ(ring.GetProgress({500, 400}, {550, 400}), 0.0f);
    EXPECT_EQ(ring.GetProgress({550, 400}, {500, 400}), 0.0f);
    // The new point comes first, the previous one second. Going from right of the centre to below
    // it is a quarter turn clockwise with y down, and progress is in radians, positive in that
    // sense.
    EXPECT_NEAR(ring.GetProgress({500, 450}, {550, 400}), std::numbers::pi_v<float> / 2.0f, 1e-5f) << "clockwise";
}

// Distance is measured from the first end. The line is 200 long, so -50 is held at the start (y
// 100), 50 gives y 150, and 500 is held at the far end (y 300).
TEST(StrokePathTest, APointAlongTheLineIsHeldBetweenItsEnds) {
    Gui::cLinearStrokePath line;
    line.SetLine({100, 100}, {100, 300});
    const struct {
        float distance;
        float y;
    } cases[] = {{-50.0f, 100.0f}, {50.0f, 150.0f}, {500.0f, 300.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(line.GetPointAt(c.distance).y, c.y) << c.distance;
        EXPECT_FLOAT_EQ(line.GetPointAt(c.distance).x, 100.0f);
    }
    Gui::cWindingStrokeRegion ring;
    // Both radii belong to the ring: 10 and 20 are inside, while 9.5 and 20.5 are out.
    ring.Set({0, 0}, 10.0f, 20.0f);
    EXPECT_TRUE(ring.Contains({10, 0})) << "on the inner radius";
    EXPECT_TRUE(ring.Contains({0, 20})) << "on the outer radius";
    EXPECT_FALSE(ring.Contains({9.5f, 0}));
    EXPECT_FALSE(ring.Contains({20.5f, 0}));
}

// A region has room for three variables. A fourth stops a debug build; in a release build the call
// returns and leaves the count as it was.
TEST(StrokeRegionTest, AFourthVariableIsRefused) {
    Gui::cLinearStrokePath line;
    std::array<cBounded, 4> values;
    for (size_t i = 0; i < 3; ++i) line.AddVariable(&values[i]);
#ifdef NDEBUG
    line.AddVariable(&values[3]);
#else
    // The death test runs the call in a child process, so the region in this process still has
    // three variables and the count check below holds in both kinds of build.
    EXPECT_DEATH(line.AddVariable(&values[3]), "fourth variable");
#endif
    EXPECT_EQ(line.VariableCount(), 3);
    line.ClearVariables();
    EXPECT_EQ(line.VariableCount(), 0);
}

TEST(ConvexRegionTest, EdgesCountAsInsideAndAReversedPolygonHoldsNoPoint) {
    // Clockwise on the screen (y down): the inside on every edge's positive side.
    const std::array<sPointF, 4> square{{{100, 100}, {200, 100}, {200, 200}, {100, 200}}};
    // The same corners in the opposite order turn each edge's inner side outwards. Even a point
    // lying on one edge then fails against the others, so the winding order is a precondition for
    // whoever supplies the points.
    const std::array<sPointF, 4> reversed{{{100, 200}, {200, 200}, {200, 100}, {100, 100}}};
    // Four corners need five slots, because the region writes a copy of the first point after the
    // last so that the final edge can be handled like the others. It works in the caller's array,
    // which must therefore outlive it.
    std::array<sPointF, 5> storage{};
    Gui::cConvexRegion region(storage);
    region.SetPoints(square);
    std::array<sPointF, 5> reversedStorage{};
    Gui::cConvexRegion back(reversedStorage);
    back.SetPoints(reversed);
    const struct {
        sPointF point;
        bool inside;
        bool insideReversed;
    } cases[] = {
        {{150, 150}, true, false}, {{150, 100}, true, false}, {{200, 150}, true, false},
        {{250, 150}, false, false}, {{100, 100}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(region.Contains(c.point), c.inside);
        EXPECT_EQ(back.Contains(c.point), c.insideReversed);
    }
    EXPECT_EQ(storage[4].x, 100.0f) << "closed by the first point";
}

// Storage for four points is one short for a square, as the closing copy needs a slot too. The set
// is refused as a whole, not cut down: the count stays 0.
TEST(ConvexRegionTest, MorePointsThanTheStorageAreRefused) {
    std::array<sPointF, 4> storage{};
    std::array<sPointF, 5> guard{};
    guard.fill({-7, -7});
    Gui::cConvexRegion region(storage);
    const std::array<sPointF, 4> square{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
#ifdef NDEBUG
    region.SetPoints(square);
    EXPECT_EQ(region.Count(), 0u);
#else
    EXPECT_DEATH(region.SetPoints(square), "storage");
#endif
    EXPECT_EQ(guard[0].x, -7.0f);
}

// A speed of 250 on a segment of 100 is 2.5 segments a step. The position keeps the fraction, 0.5,
// and so lands at x 50; taking off a single whole segment would leave it beyond the end at 1.5.
TEST(SegmentMoverTest, AFastMoverWrapsInOneStepAndAZeroSegmentStandsStill) {
    Gui::cSegmentMover mover;
    mover.Init({0, 0}, {100, 0}, 250.0f);
    mover.Step();
    EXPECT_NEAR(mover.t, 0.5f, 1e-5f) << "2.5 wraps twice";
    EXPECT_NEAR(mover.GetPosition().x, 50.0f, 1e-3f);
    mover.Reset();
    EXPECT_EQ(mover.GetPosition().x, 0.0f);

    Gui::cSegmentMover still;
    // With no length to divide the speed by, the step becomes 0 and the mover rests at its start
    // point.
    still.Init({30, 40}, {30, 40}, 5.0f);
    EXPECT_EQ(still.dt, 0.0f);
    still.Step();
    EXPECT_EQ(still.t, 0.0f);
    EXPECT_EQ(still.GetPosition().y, 40.0f);
}

// The value is divided by the step size of 10 to give an index, and a sound plays when the index
// changes. 9.9 is index 0, 10 and 19.9 are 1, and 20 is 2. Falling from 20 to 9 skips an index but
// still plays once.
TEST(StepSoundTest, PlaysOnEveryNewStepBothWays) {
    Gui::cStepSound sound;
    sound.Init(412, 90, 3, 10.0f);
    const struct {
        float value;
        bool plays;
    } feed[] = {{9.9f, false}, {10.0f, true}, {19.9f, false}, {20.0f, true}, {9.0f, true}};
    for (const auto& f : feed) {
        SCOPED_TRACE(f.value);
        // The sound count is shared and keeps running, so each check looks at the difference over
        // one update.
        const uint32_t before = SoundEffectCount();
        sound.Update(f.value);
        EXPECT_EQ(SoundEffectCount() - before, f.plays ? 1u : 0u);
    }
    EXPECT_EQ(LastSoundEffect().soundId, 412);
    EXPECT_EQ(LastSoundEffect().volume, 90);
    EXPECT_EQ(LastSoundEffect().priority, 3);
    EXPECT_FALSE(LastSoundEffect().scaledByLevel);

    Gui::cStepSound silent;
    silent.Init(Gui::cStepSound::kSilent, 90, 3, 10.0f);
    const uint32_t before = SoundEffectCount();
    // A silent counter still follows the value: 35 gives index 3 though nothing is played.
    silent.Update(35.0f);
    EXPECT_EQ(SoundEffectCount(), before);
    EXPECT_EQ(silent.lastIndex, 3);
}

// A full turn is 65536 units, and they run against the sign of the radians. A positive quarter
// turn is 65536 - 16384 = 49152, and a negative one is 16384.
TEST(RadiansToAngle16Test, PositiveRadiansTurnClockwise) {
    const struct {
        float radians;
        uint16_t angle;
    } cases[] = {{std::numbers::pi_v<float> / 2.0f, 49152}, {-std::numbers::pi_v<float> / 2.0f, 16384}, {0.0f, 0}};
    for (const auto& c : cases) EXPECT_EQ(Gui::RadiansToAngle16(c.radians), c.angle) << c.radians;
}

TEST(GlowPulseTest, SwingsBetweenItsLimitsTwiceATurn) {
    Gui::cGlowPulse pulse;
    EXPECT_EQ(pulse.step, 2000);
    EXPECT_FLOAT_EQ(pulse.value, 1.0f);
    float low = 2.0f;
    float high = 0.0f;
    // With 65536 units to a turn, 33 steps of 2000 make 66000, just over one turn, so both
    // extremes are met. The steps need not land exactly on them, hence the tolerance of 0.01.
    for (int32_t i = 0; i < 33; ++i) {
        const float v = pulse.Step();
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_NEAR(low, 0.5f, 0.01f);
    EXPECT_NEAR(high, 1.0f, 0.01f);
}

// Windows in a real container, the frame counter stepped as frames pass.
class TouchComponentWindowsTest : public ::testing::Test {
protected:
    // The sprite pool has to exist before the container, whose windows take their sprites from it.
    void SetUp() override {
        CreateSpritePool();
        mRoot.reset(new Gui::cContainerWnd(1, nullptr, 0, 0, 1024, 768, 8, true));
        ASSERT_TRUE(mRoot->Init());
    }
    // The order matters: destroying the container gives its sprites and memory back, and only then
    // can the pool be full and the heap be back where it began. Each test that uses this fixture
    // is thereby a leak check too.
    void TearDown() override {
        mRoot.reset();
        EXPECT_EQ(SpritePool().FreeCount(), kSpritePoolSize);
        mScope.ExpectGuiHeapBack();
    }
    cSprite* SpriteOf(uint8_t id) const { return Gui::WindowSprite(mRoot->GetChildById(id)); }

    static constexpr sSpriteFrame kImage = {0, 0, 0, 0, 0, 0, 20, 20};
    // Declared before the container so that it is destroyed after it, should the container still
    // be alive at that point.
    window_test::cWindowTestScope mScope;
    std::unique_ptr<Gui::cContainerWnd> mRoot;
};

TEST_F(TouchComponentWindowsTest, AFlyingPieceReusesItsWindowAndLandsAfterTwentyFrames) {
    Gui::cFlyingPiece piece;
    piece.owner = mRoot.get();
    // The owner must be set first, since the piece creates its window there. The direction is
    // fixed point with 4096 as one, so {4096, 0} keeps the whole speed on the x axis, as the
    // velocity check shows.
    piece.Launch(&kImage, 100, 200, {4096, 0}, 300 * 4096);
    const uint8_t id = piece.windowId;
    ASSERT_NE(id, 0);
    ASSERT_NE(SpriteOf(id), nullptr);
    EXPECT_EQ(SpriteOf(id)->layer, 2);
    EXPECT_EQ(piece.velocity[0], 300 * 4096);
    for (int32_t frame = 1; frame <= 5; ++frame) {
        window_test::Step();
        EXPECT_FALSE(piece.Update());
    }
    EXPECT_GT(SpriteOf(id)->x, 100) << "flies on";
    // The launch had no vertical part, so a growing y comes from the pull downwards that Update
    // adds.
    EXPECT_GT(SpriteOf(id)->y, 200) << "and falls";

    // This second launch comes while the piece is still in flight. It must take over the window,
    // position and start frame, or repeated launches would use up the container's windows.
    piece.Launch(&kImage, 500, 300, {0, -4096}, 100 * 4096);
    EXPECT_EQ(piece.windowId, id) << "the same window";
    EXPECT_EQ(SpriteOf(id)->x, 500);
    EXPECT_EQ(piece.launchFrame, FrameCounter()) << "the flight starts over";
    const uint8_t usedAfter = mRoot->UsedCount();
    bool landed = false;
    int32_t frames = 0;
    while (!landed && frames < 40) {
        // Update measures the flight by the frame counter, so the frame has to be stepped before
        // each call. At 20 elapsed frames the piece still flies; at 21 it lands.
        window_test::Step();
        ++frames;
        landed = piece.Update();
    }
    EXPECT_TRUE(landed);
    EXPECT_EQ(frames, 21) << "once more than 20 frames have passed";
    EXPECT_EQ(SpriteOf(id)->visible, 0);
    EXPECT_FALSE(piece.Update()) << "a hidden piece stays down";
    // Landing hides the window but keeps it in the container, ready for the next launch.
    EXPECT_EQ(mRoot->UsedCount(), usedAfter);
}

TEST_F(TouchComponentWindowsTest, AWindowGroupMovesAtItsOffsetsAndRefusesPastItsCapacity) {
    const uint8_t a = mRoot->AddSpriteWindow(&kImage, 0, 0, 3, 20, 20, 0);
    const uint8_t b = mRoot->AddSpriteWindow(&kImage, 0, 0, 3, 20, 20, 0);
    Gui::cMultiSprite group;
    group.Init(2);
    group.Add(mRoot->GetChildById(a), 0, 0);
    // The offset is kept per window and added to the group's position: 300, 400 with {30, -10}
    // puts this window at 330, 390, while the first one sits on the position itself.
    group.AddOffset(mRoot->GetChildById(b), {30, -10});
#ifdef NDEBUG
    group.Add(mRoot->GetChildById(a), 5, 5);
#else
    EXPECT_DEATH(group.Add(mRoot->GetChildById(a), 5, 5), "capacity");
#endif
    EXPECT_EQ(group.Count(), 2u);
    group.SetPosition(300, 400);
    EXPECT_EQ(mRoot->GetChildById(b)->X(), 330);
    EXPECT_EQ(mRoot->GetChildById(b)->Y(), 390);
    group.SetLayer(4);
    group.SetVisible(false);
    EXPECT_EQ(SpriteOf(a)->layer, 4);
    EXPECT_EQ(SpriteOf(b)->visible, 0);
    // Index 2 is one past the last of two windows and gives null, so callers can probe without
    // knowing the count.
    EXPECT_EQ(group.GetWindow(2), nullptr);
}

}  // namespace

namespace {

// The fades run without any windows attached, which lets the timing be tested alone. Once holding
// is reached, 20 updates return false and the 21st returns true.
TEST(ResultOverlayTest, DoneOnTheTwentyFirstFrameOfHolding) {
    Gui::cMiniGameResultTextHelper overlay;
    overlay.SetWindows(nullptr, nullptr);
    EXPECT_FALSE(overlay.Update()) << "idle until started";
    overlay.Start();
    int32_t frames = 0;
    while (overlay.State() != Gui::cMiniGameResultTextHelper::kHolding && frames < 100) {
        EXPECT_FALSE(overlay.Update());
        ++frames;
    }
    EXPECT_FLOAT_EQ(overlay.BackdropAlpha(), 0.75f);
    EXPECT_FLOAT_EQ(overlay.TextAlpha(), 1.0f);
    int32_t holding = 0;
    bool done = false;
    while (!done && holding < 100) {
        done = overlay.Update();
        ++holding;
    }
    EXPECT_EQ(holding, 21);
    // Being done is a lasting state, not a single pulse, so a caller that polls late still sees
    // it.
    EXPECT_TRUE(overlay.Update()) << "stays done";
}

TEST(ResultOverlayTest, ANegativeStepClampsAtTheTargetFromAbove) {
    Gui::cMiniGameResultTextHelper overlay;
    overlay.Start();
    while (overlay.State() == Gui::cMiniGameResultTextHelper::kDarkening) overlay.Update();
    ASSERT_FLOAT_EQ(overlay.BackdropAlpha(), 0.75f);
    // Started again, the backdrop lightens to its new target.
    overlay.backdropStep = -0.07f;
    overlay.backdropTarget = 0.3f;
    // Starting again goes on from the present alpha of 0.75. Steps of -0.07 reach 0.33 after six
    // updates; the seventh would give 0.26 and is held at 0.3. A clamp written just for rising
    // values would end the fade at once or run past the target.
    overlay.Start();
    float last = overlay.BackdropAlpha();
    while (overlay.State() == Gui::cMiniGameResultTextHelper::kDarkening) {
        overlay.Update();
        EXPECT_LE(overlay.BackdropAlpha(), last);
        EXPECT_GE(overlay.BackdropAlpha(), 0.3f);
        last = overlay.BackdropAlpha();
    }
    EXPECT_FLOAT_EQ(overlay.BackdropAlpha(), 0.3f);
}

}  // namespace

namespace {

struct cPlainSlider final : Gui::cLinearSlider {};

TEST(SliderTest, ASliderWithoutANubGrabsNothingAndADegeneratePathStaysAtZero) {
    window_test::cWindowTestScope scope;
    cPlainSlider slider;
    // Equal ends give a path of length 0, so the maximum value is 0 and any touch position maps to
    // 0.
    slider.Init({100, 100}, {100, 100});
    EXPECT_EQ(slider.GetMaxValue(), 0.0f);
    EXPECT_EQ(slider.PositionToValue({300, 250}), 0.0f) << "no direction, no value";
    EXPECT_FALSE(std::isnan(slider.ValueToPosition(5.0f).x));
    slider.Reset();
    EXPECT_EQ(slider.State(), Gui::cSlider::kIdle);
    EXPECT_EQ(slider.Value(), 0.0f);

    // The path is now a real one, 400 long, so the slider staying idle below is due to the missing
    // nub and not to the path.
    slider.Init({100, 100}, {500, 100});
    window_test::Press(9, 100, 100);
    window_test::Step();
    slider.Update();
    EXPECT_EQ(slider.State(), Gui::cSlider::kIdle) << "nothing to grab";
    window_test::Move(9, 300, 100);
    window_test::Step();
    slider.Update();
    EXPECT_EQ(slider.Value(), 0.0f);
    // The finger is lifted and the frame stepped so that touch 9 is not left down in the shared
    // input state.
    window_test::Lift(9, 300, 100);
    window_test::Step();
}

}  // namespace

namespace {

TEST_F(TouchComponentWindowsTest, AGlowingButtonPulsesUntilHeldAndReleasesOnItself) {
    const uint8_t button = mRoot->AddSpriteWindow(&kImage, 400, 300, 3, 20, 20, 0);
    const uint8_t glow = mRoot->AddSpriteWindow(&kImage, 400, 300, 3, 20, 20, 0);
    Gui::cSpriteWithGlow_OnRelease tracker;
    tracker.SetWindows(mRoot->GetChildById(button), mRoot->GetChildById(glow));
    tracker.SetGlow(false);
    EXPECT_EQ(SpriteOf(glow)->visible, 0);
    tracker.SetGlow(true);
    EXPECT_EQ(SpriteOf(glow)->visible, 1);
    // Switching the glow on gives the sprite the pulse's present alpha at once, without waiting
    // for the first Update.
    EXPECT_FLOAT_EQ(SpriteOf(glow)->GetAlpha(), tracker.Pulse().value);

    // The button's sprite is 20 wide from x 400: 419 is on it, 420 is not.
    window_test::Press(5, 419, 310);
    window_test::Step();
    EXPECT_FALSE(tracker.Update());
    EXPECT_EQ(SpriteOf(glow)->visible, 0) << "gone under the finger";
    // Sliding off brings the glow back but does not give up the touch: the same finger returns to
    // 410 further down, and lifting it there still counts as a release on the button.
    window_test::Move(5, 420, 310);
    window_test::Step();
    EXPECT_FALSE(tracker.Update());
    EXPECT_EQ(SpriteOf(glow)->visible, 1) << "back once the finger slides off";
    // Sampled while the glow is showing again. The pulse starts at 1, so a lower alpha proves that
    // Update has stepped it and passed it to the sprite.
    const float pulsed = SpriteOf(glow)->GetAlpha();
    window_test::Move(5, 410, 305);
    window_test::Step();
    tracker.Update();
    window_test::Lift(5, 410, 305);
    window_test::Step();
    EXPECT_TRUE(tracker.Update()) << "lifted on the button";
    EXPECT_LT(pulsed, 1.0f) << "the glow pulses below full";
}

}  // namespace
