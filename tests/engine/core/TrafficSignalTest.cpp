/*
 * Checks the traffic lights: the phase derived from the script frame counter or held by a script
 * mode, and the decision whether a car coming from a point must stop at a node. The phase and the
 * dominant axis of the approach together decide that. Mode and counter are shared state, so the
 * fixture resets the mode before and after each test and clears the counters afterwards.
 */
#include "engine/core/TrafficSignal.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/FrameCounters.h"

namespace {

class cTrafficSignalTest : public ::testing::Test {
protected:
    void SetUp() override { ResetTrafficMode(); }
    void TearDown() override {
        ResetTrafficMode();
        ClearFrameCounters();
    }
};

// The cycle lasts 1024 frames: phase 0 for 384, phase 3 for 128, phase 1 for 384 and phase 3 for
// 128. Frame 1424 is 400 into its cycle, so phase 3. The largest counter value is 1023 into its
// cycle, since 1024 divides the counter's range evenly.
TEST_F(cTrafficSignalTest, TheCyclePhaseFollowsTheScriptFrameCounter) {
    struct sCase {
        uint32_t counter;
        int32_t phase;
    };
    const sCase cases[] = {
        {0, 0},       {383, 0},     {384, 3},     {511, 3},         {512, 1},
        {895, 1},     {896, 3},     {1023, 3},    {1024, 0},        {1024 + 400, 3},
        {5 * 1024 + 600, 1},        {0xFFFFFFFFu, 3},               {0xFFFFFC00u + 383, 0},
    };
    EXPECT_EQ(TrafficMode(), kTrafficModeCycle);
    for (const sCase& c : cases) {
        SetScriptFrameCounter(c.counter);
        EXPECT_EQ(GetTrafficPhase(), c.phase) << "counter " << c.counter;
    }
}

TEST_F(cTrafficSignalTest, ScriptModesHoldOrCycleAndUnknownIndicesAreIgnored) {
    SetScriptFrameCounter(600);  // the cycle would give phase 1
    struct sStep {
        int32_t index;
        int32_t mode;
        int32_t phase;
    };
    // Steps build on each other: 3, -1 and 7 leave the previous mode in force. Index 2 returns to
    // the cycle, which at frame 600 gives the same phase as mode 1, so the mode is compared too.
    const sStep steps[] = {
        {0, 0, 0}, {3, 0, 0}, {1, 1, 1}, {-1, 1, 1}, {7, 1, 1}, {2, kTrafficModeCycle, 1}, {0, 0, 0},
    };
    for (const sStep& s : steps) {
        SetTrafficMode(s.index);
        EXPECT_EQ(TrafficMode(), s.mode) << "index " << s.index;
        EXPECT_EQ(GetTrafficPhase(), s.phase) << "index " << s.index;
    }
    ResetTrafficMode();
    EXPECT_EQ(TrafficMode(), kTrafficModeCycle);
}

// Compares magnitudes and ignores z; a tie goes to x. INT32_MIN has a magnitude one above
// INT32_MAX, which does not fit in 32 signed bits.
TEST_F(cTrafficSignalTest, DominantAxisIsOneWhenXIsAtLeastAsLargeAsY) {
    struct sCase {
        sFixedVector v;
        int32_t axis;
    };
    const sCase cases[] = {
        {{4096, 0, 0}, 1},       {{0, 4096, 0}, 0},    {{-5000, 4999, 0}, 1},   {{3, -3, 99}, 1},
        {{0, 0, 4096}, 1},       {{-7, 8, 0}, 0},      {{INT32_MIN, INT32_MAX, 0}, 1},
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(GetDominantAxis(c.v), c.axis) << c.v.x << "," << c.v.y;
    }
}

// The cycle's phases by the script frame, and a light in them: along y
// (axis 0) is held in phase 0, along x in phase 1, both while all stop.
TEST_F(cTrafficSignalTest, ThePhaseCyclesWithTheScriptFramesAndTheLightsFollowIt) {
    const sFixedVector node{100, 100, 0};
    // The axis comes from the offset to the node: (8900, 100) here is along x, and (-150, 8900)
    // for the next point is along y.
    const sFixedVector fromX{9000, 200, 0};
    const sFixedVector fromY{-50, 9000, 0};
    struct sCase {
        uint32_t counter;
        int32_t phase;
        bool holdsY;
        bool holdsX;
    };
    const sCase cases[] = {{100, 0, true, false},
                           {600, 1, false, true},
                           {400, kTrafficPhaseAllStop, true, true},
                           {1000, kTrafficPhaseAllStop, true, true}};
    for (const sCase& c : cases) {
        SetScriptFrameCounter(c.counter);
        EXPECT_EQ(GetTrafficPhase(), c.phase) << c.counter;
        EXPECT_EQ(TrafficLightMustStop(GetTrafficPhase(), fromY, node), c.holdsY) << c.counter;
        EXPECT_EQ(TrafficLightMustStop(GetTrafficPhase(), fromX, node), c.holdsX) << c.counter;
    }
    // Points far apart on both sides of the origin.
    EXPECT_TRUE(TrafficLightMustStop(1, {INT32_MIN, 0, 0}, {INT32_MAX, INT32_MAX - 10, 0}));
}

// With the node at the origin, the point itself is the offset. The diagonal (-9000, 9000) is a tie
// and counts as x, so phase 1 holds it.
TEST_F(cTrafficSignalTest, ALightHoldsTheApproachesItsPhaseNames) {
    const sFixedVector node{0, 0, 0};
    const struct {
        int32_t phase;
        sFixedVector from;
        bool stops;
    } cases[] = {
        {0, {0, -9000, 0}, true},  {0, {-9000, 100, 0}, false}, {1, {-9000, 100, 0}, true},
        {1, {50, 9000, 0}, false}, {1, {-9000, 9000, 0}, true},  {kTrafficPhaseAllStop, {0, 9000, 0}, true},
        {kTrafficPhaseAllStop, {9000, 0, 0}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrafficLightMustStop(c.phase, c.from, node), c.stops) << c.phase << " " << c.from.x;
    }
}

}  // namespace
