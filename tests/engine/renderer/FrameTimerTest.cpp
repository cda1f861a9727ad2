/*
 * Checks a timer that keeps a 16-bit start and a duration in frames. The first test passes the
 * counts in by hand, and the second sets the global frame counter before each call that reads it,
 * then clears it so that its value does not carry over into another test.
 */
#include "engine/renderer/FrameTimer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/FrameCounters.h"

namespace {

// (count - start) mod 65536 against the duration, across the counter's
// 16-bit wrap.
TEST(FrameTimerTest, ExpiresDurationFramesAfterItsStartAcrossTheWrap) {
    struct sCase {
        uint32_t start;
        uint16_t duration;
        uint32_t count;
        bool expired;
    };
    const sCase cases[] = {
        {100, 10, 109, false},      {100, 10, 110, true},       {100, 10, 5000, true},
        {65530, 10, 65539, false},  {65530, 10, 65540, true},   // the count wraps
        {0x1FFFA, 10, 0x20003, false}, {0x1FFFA, 10, 0x20004, true},  // only the low 16 bits count
        {500, 0, 500, true},        {500, 65535, 499, true},    {500, 65535, 498, false},
        {700, 300, 600, true},      // before its start reads as 65436 frames on
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " + " << c.duration << " at " << c.count);
        sFrameTimer timer;
        timer.StartAt(c.start, c.duration);
        EXPECT_EQ(timer.start, static_cast<uint16_t>(c.start));
        EXPECT_EQ(timer.HasExpiredAt(c.count), c.expired);
    }
}

// The start keeps the low 16 bits, 0xFFFE. At 0x40001 the difference is 1 - 0xFFFE + 65536 = 3,
// one short of the duration; at 0x40002 it is 4.
TEST(FrameTimerTest, StartAndExpiryReadTheGlobalFrameCounter) {
    SetFrameCounter(0x3FFFE);
    sFrameTimer timer;
    timer.Start(4);
    EXPECT_EQ(timer.start, 0xFFFE);
    EXPECT_EQ(timer.duration, 4);
    SetFrameCounter(0x40001);
    EXPECT_FALSE(timer.HasExpired());
    SetFrameCounter(0x40002);
    EXPECT_TRUE(timer.HasExpired());
    ClearFrameCounters();
}

}  // namespace
