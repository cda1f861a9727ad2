/*
 * Checks a frame profile that adds up microseconds per section while a test clock supplies the
 * time. Pushing a section pauses the one around it and popping resumes that one, so a moment
 * counts for the innermost section only. A start of 0 means that the section is not running.
 */
#include "engine/foundation/Profile.h"

#include <gtest/gtest.h>

#include "platform/base/Clock.h"
#include "platform/host/MediaClock.h"

namespace {

// The test clock moves in ticks of 1/4096 s, which doubles hold exactly, so
// the profile's truncation to microseconds is predictable.
constexpr double kTick = 1.0 / 4096.0;

// Integer division truncates: tick 4 is 976 us and tick 5 is 1,220 us. Expected spans are
// differences of truncated times, so spans of equal ticks can differ by one.
uint64_t MicrosecondsAt(uint64_t ticks) { return ticks * 1000000 / 4096; }

class ProfileTest : public ::testing::Test {
protected:
    // mClock is a member and so already stands at 0 when ResetClock runs.
    ProfileTest() : mClock(0.0) { ResetClock(); }

    void AdvanceTo(uint64_t ticks) { mClock.Set(static_cast<double>(ticks) * kTick); }

    cTestMediaClock mClock;
    sFrameProfile mProfile{};
};

TEST_F(ProfileTest, NestedSectionPausesTheOuterOne) {
    AdvanceTo(4);
    ProfilePush(mProfile, 0);
    AdvanceTo(5);
    ProfilePush(mProfile, 1);
    AdvanceTo(7);
    ProfilePop(mProfile, 1);
    AdvanceTo(8);
    ProfilePop(mProfile, 0);

    // Section 0 runs over ticks 4 to 5 and 7 to 8, 244 + 245 = 489 us; section 1 has the 488 us
    // between.
    EXPECT_EQ(mProfile.accumulated[0],
              (MicrosecondsAt(5) - MicrosecondsAt(4)) + (MicrosecondsAt(8) - MicrosecondsAt(7)));
    EXPECT_EQ(mProfile.accumulated[1], MicrosecondsAt(7) - MicrosecondsAt(5));
    EXPECT_EQ(mProfile.start[0], 0u);
    EXPECT_EQ(mProfile.start[1], 0u);
    EXPECT_EQ(mProfile.depth, 0);
}

TEST_F(ProfileTest, InnerSectionRunningStopsOuterClock) {
    AdvanceTo(10);
    ProfilePush(mProfile, 0);
    ProfilePush(mProfile, 1);
    EXPECT_EQ(mProfile.start[0], 0u);  // paused
    EXPECT_EQ(mProfile.start[1], MicrosecondsAt(10));
    AdvanceTo(30);
    ProfilePop(mProfile, 1);
    EXPECT_EQ(mProfile.start[0], MicrosecondsAt(30));  // resumed at the pop
    EXPECT_EQ(mProfile.accumulated[0], 0u);
}

TEST_F(ProfileTest, ScopesAccumulateOverFrames) {
    for (uint64_t frame = 0; frame < 3; ++frame) {
        AdvanceTo(frame * 16 + 1);
        cProfileScope scope(mProfile, 2);
        // The scope ends with the loop body, after this step, so each frame adds eight ticks.
        AdvanceTo(frame * 16 + 9);
    }
    uint64_t expected = 0;
    for (uint64_t frame = 0; frame < 3; ++frame) {
        expected += MicrosecondsAt(frame * 16 + 9) - MicrosecondsAt(frame * 16 + 1);
    }
    EXPECT_EQ(mProfile.accumulated[2], expected);
    EXPECT_EQ(mProfile.depth, 0);
}

TEST_F(ProfileTest, UnbalancedScopesAreIgnored) {
    // A pop on an empty stack must leave the depth at 0, not at -1.
    ProfilePop(mProfile, 0);
    EXPECT_EQ(mProfile.depth, 0);
    // The last four pushes find the stack full and are dropped.
    for (int i = 0; i < kProfileStackDepth + 4; ++i) {
        ProfilePush(mProfile, 4);
    }
    EXPECT_EQ(mProfile.depth, kProfileStackDepth);
    ProfilePush(mProfile, kProfileSections);
    ProfilePush(mProfile, -1);
    EXPECT_EQ(mProfile.depth, kProfileStackDepth);
}

TEST_F(ProfileTest, DrawCounterAdds) {
    ProfileAddCount(mProfile, 6);
    ProfileAddCount(mProfile, 12);
    EXPECT_EQ(mProfile.drawCount, 18u);
}

}  // namespace
