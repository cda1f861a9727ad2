#include <gtest/gtest.h>

#include <algorithm>

#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/TimeCycle.h"
#include "script/runtime/RandomInt.h"
#include "script/runtime/TimeOfDay.h"

namespace {

TEST(RandomIntSorted, EitherOrderDrawsTheSameFromTheOrderedRange) {
    const struct {
        int32_t a;
        int32_t b;
    } cases[] = {{3, 10}, {10, 3}, {-7, -2}, {-2, -7}, {-4, 4}, {5, 5}};
    for (const auto& c : cases) {
        SeedRandomStreams(11);
        const int32_t expected = RandomInt(std::min(c.a, c.b), std::max(c.a, c.b));
        SeedRandomStreams(11);
        const int32_t value = RandomIntSorted(c.a, c.b);
        EXPECT_EQ(value, expected) << c.a << ", " << c.b;
        EXPECT_GE(value, std::min(c.a, c.b));
        if (c.a != c.b) {
            EXPECT_LT(value, std::max(c.a, c.b));
        }
    }
}

TEST(TimeOfDay, ReadsTheGameClock) {
    const int32_t saved = TimeCycle().GetClock();
    TimeCycle().SetClock(13 * cTimeCycle::kHour + cTimeCycle::kHour / 2, true);
    EXPECT_EQ(GetTimeOfDay(), 13 * 4096 + 2048);
    TimeCycle().SetClock(saved, true);
}

}  // namespace
