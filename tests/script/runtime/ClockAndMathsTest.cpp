// The scripts' random ranges, maths and clock commands: the bounds in
// either order, equal bounds, the unit conversions and timer split, and the
// clock's fold, digits and rate steering through the time cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "engine/core/RandomInt.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/renderer/TimeCycle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/TimeOfDay.h"

namespace {

// --- random ranges ---

TEST(RandomIntTest, EitherOrderDrawsBelowTheDifferenceFromTheSmallerBound) {
    // Each row gives the bounds as passed, then the smaller bound and the distance between the
    // two. For {-7, -2} the span is -2 - (-7) = 5, so the draw 0 to 4 lands on -7 to -3 and the
    // larger bound is never answered.
    const struct {
        int32_t a;
        int32_t b;
        int32_t lower;
        uint32_t span;
    } cases[] = {{1, 101, 1, 100}, {101, 1, 1, 100}, {-7, -2, -7, 5}, {4, -4, -4, 8}, {9, 2, 2, 7}};
    for (const auto& c : cases) {
        SeedRandomStreams(21);
        const uint32_t draw = Random64A(c.span);
        // Seeding again replays the stream, so RandomInt takes the very number drawn by hand
        // above. Without it RandomInt would take the next number and the sum would not match.
        SeedRandomStreams(21);
        EXPECT_EQ(RandomInt(c.a, c.b), c.lower + static_cast<int32_t>(draw)) << c.a << ", " << c.b;
    }
    SeedRandomStreams(5);
    std::set<int32_t> seen;
    // The draw is random but the seed is fixed, so 400 draws over 100 values give the same set on
    // each run. Another seed or a smaller count could miss 1 or 100 and fail without any change in
    // RandomInt.
    for (int i = 0; i < 400; ++i) seen.insert(RandomInt(1, 101));
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 100);
}

TEST(RandomIntTest, EqualBoundsAnswerTheBoundAndStillTakeTheirDraw) {
    SeedRandomStreams(3);
    // These three draws stand in for the three equal-bounds calls below, which makes the next draw
    // the fourth of the stream. A RandomInt that returned early for equal bounds would leave the
    // stream behind and fail the last check.
    for (int i = 0; i < 3; ++i) Random64A(0);
    const uint32_t fourth = Random64A(1000);
    SeedRandomStreams(3);
    EXPECT_EQ(RandomInt(5, 5), 5);
    EXPECT_EQ(RandomInt(-3, -3), -3);
    int32_t a = 7;
    int32_t b = 7;
    EXPECT_EQ(RandomIntSorted(a, b), 7);
    EXPECT_EQ(Random64A(1000), fourth) << "each call took its draw, as the scripts' streams expect";
}

TEST(RandomIntSortedTest, SwapsTheCallersBoundsWhenReversed) {
    int32_t a = 9;
    int32_t b = 3;
    SeedRandomStreams(8);
    // The span is 9 - 3 = 6, so the answer lies in 3 to 8. RandomIntSorted takes its bounds by
    // reference, which is why the test passes variables and reads them back afterwards.
    const uint32_t draw = Random64A(6);
    SeedRandomStreams(8);
    EXPECT_EQ(RandomIntSorted(a, b), 3 + static_cast<int32_t>(draw));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 9);
    // Already in order: left as they are.
    EXPECT_GE(RandomIntSorted(a, b), 3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 9);
}

TEST(RandomIntTest, TheWidestRangeStaysInside) {
    SeedRandomStreams(1);
    for (int i = 0; i < 100; ++i) {
        // The difference is 4294967295, which fits an unsigned 32-bit span but overflows a signed
        // one. Only the upper end is checked, since no int32_t lies below INT32_MIN.
        const int32_t value = RandomInt(INT32_MAX, INT32_MIN);
        EXPECT_LT(value, INT32_MAX);
    }
}

// --- maths ---

TEST(ScriptMathsTest, SineAndCosineOfWholeDegrees) {
    const struct {
        int32_t degrees;
    } cases[] = {{0}, {90}, {180}, {270}, {45}, {-90}, {360}, {720}};
    for (const auto& c : cases) {
        int32_t sine = 0;
        int32_t cosine = 0;
        SinCosDegrees(c.degrees, sine, cosine);
        // A degree counts as 182 of the 65536 steps in a full turn, slightly less than the exact
        // 182.04. So 90 degrees gives 16380 rather than 16384, 360 gives 65520 rather than 0, and
        // -90 wraps to 49156.
        const int32_t angle = static_cast<int32_t>(static_cast<uint32_t>(c.degrees) * 182u & 0xFFFFu);
        EXPECT_EQ(sine, FixedSin(angle)) << c.degrees;
        // Cosine is sine a quarter turn further on, and 0x4000 is a quarter of 0x10000. For 360
        // degrees the sum is 81904, past a full turn, so FixedSin has to take angles above 0xFFFF.
        EXPECT_EQ(cosine, FixedSin(angle + 0x4000)) << c.degrees;
    }
    int32_t sine = 0;
    int32_t cosine = 0;
    SinCosDegrees(90, sine, cosine);
    // 4096 is 1.0 in this fixed point. Because 90 degrees falls four steps short of the quarter
    // turn, the cosine comes out near 1.6 rather than 0, so exact comparisons would not do here.
    EXPECT_NEAR(sine, 4096, 8);
    EXPECT_NEAR(cosine, 0, 16);
}

TEST(ScriptMathsTest, SpeedConversionsRoundDown) {
    // 100 * 6590 / 14745 is 44.69 and the way back is 223.75, both cut to the whole number below.
    // The two are therefore no exact inverses: 100 becomes 44, and 44 converts back to 98.
    EXPECT_EQ(MphToSpeed(100), 44);
    EXPECT_EQ(SpeedToMph(100), 223);
    EXPECT_EQ(MphToSpeed(0), 0);
    EXPECT_EQ(SpeedToMph(0), 0);
    EXPECT_EQ(MphToSpeed(60), 26);
    // Large speeds do not overflow on the way.
    EXPECT_EQ(SpeedToMph(1 << 24), static_cast<int32_t>((int64_t{1} << 24) * 14745 / 6590));
    // Downwards for negative values too.
    EXPECT_EQ(SpeedToMph(-100), -224);
    // The exact value is -44.69. Plain C++ integer division cuts towards zero and would give -44,
    // so negative values need their own rounding step.
    EXPECT_EQ(MphToSpeed(-100), -45);
}

TEST(ScriptMathsTest, FramesSplitIntoMinutesSecondsAndHundredths) {
    // Thirty frames make a second. 1829 frames are 1800 for the minute plus 29, and 29 * 100 / 30
    // is 96.67, cut to 96. Minutes are not folded into hours: 108000 frames answer 60.
    const struct {
        int32_t frames;
        int32_t minutes;
        int32_t seconds;
        int32_t hundredths;
    } cases[] = {{1829, 1, 0, 96}, {0, 0, 0, 0}, {29, 0, 0, 96}, {30, 0, 1, 0}, {15, 0, 0, 50}, {108000, 60, 0, 0}};
    for (const auto& c : cases) {
        // Starting from -1 shows that the zeros expected in some rows were really written.
        int32_t minutes = -1;
        int32_t seconds = -1;
        int32_t hundredths = -1;
        FramesToTime(c.frames, minutes, seconds, &hundredths);
        EXPECT_EQ(minutes, c.minutes) << c.frames;
        EXPECT_EQ(seconds, c.seconds) << c.frames;
        EXPECT_EQ(hundredths, c.hundredths) << c.frames;
    }
    int32_t minutes = 0;
    int32_t seconds = 0;
    FramesToTime(1829, minutes, seconds, nullptr);
    EXPECT_EQ(minutes, 1);
}

// --- the clock ---

class ClockCommandsTest : public ::testing::Test {
protected:
    // TimeCycle() is shared by the whole program, so the clock is saved and set to midnight here
    // and put back in TearDown, which also undoes a lock or a weather a test left behind.
    void SetUp() override {
        mSavedClock = TimeCycle().GetClock();
        TimeCycle().Reset(0, 0);
    }
    void TearDown() override {
        if (TimeCycle().IsTimeLocked()) TimeCycle().UnlockTimeOfDay();
        TimeCycle().SetWeather(cTimeCycle::kRandomWeather, false);
        TimeCycle().Reset(0, mSavedClock);
    }

private:
    int32_t mSavedClock = 0;
};

TEST_F(ClockCommandsTest, SetTimeOfDayFoldsOnceAndWritesTheFoldBack) {
    // An hour is 4096 and a day 98304. One day is added or taken off once: -4096 becomes 94208, or
    // 23:00, while 200000 becomes 101696, still past a day. The caller's variable keeps that
    // value, but the clock falls back to 0.
    const struct {
        int32_t time;
        int32_t variable;
        int32_t clock;
        const char* text;
    } cases[] = {
        {-4096, 94208, 94208, "23:00"}, {98304, 0, 0, "00:00"},     {200000, 101696, 0, "00:00"},
        {0, 0, 0, "00:00"},             {98303, 98303, 98303, "23:59"}, {13 * 4096 + 2048, 55296, 55296, "13:30"},
        {-98304, 0, 0, "00:00"},        {-200000, -101696, 0, "00:00"},
    };
    for (const auto& c : cases) {
        int32_t time = c.time;
        SetTimeOfDay(time);
        EXPECT_EQ(time, c.variable) << c.time;
        EXPECT_EQ(GetTimeOfDay(), c.clock) << c.time;
        EXPECT_EQ(TimeCycle().GetDisplayedClock(), c.clock) << c.time;
        // Expected for each row, including those whose 00:00 repeats the text of the row before.
        EXPECT_TRUE(TimeCycle().DigitsChanged()) << c.time;
        EXPECT_EQ(std::string(TimeCycle().GetClockText()), c.text) << c.time;
    }
}

TEST_F(ClockCommandsTest, TheDayCounterIsTheTimeCycles) {
    TimeCycle().SetDayOfWeek(4);
    EXPECT_EQ(GetDayOfWeek(), 4);
    int32_t late = 98303;
    SetTimeOfDay(late);
    // 98303 is the last step of the day, so an hour more crosses 98304 and moves the day from 4 to
    // 5.
    TimeCycle().AdvanceClock(4096);
    EXPECT_EQ(GetDayOfWeek(), 5);
}

TEST_F(ClockCommandsTest, ClockSpeedIsTheWeather) {
    SetClockSpeed(3, true);
    EXPECT_EQ(GetClockSpeed(), 3);
    EXPECT_EQ(TimeCycle().GetWeatherMode(), 3);
    // Without at once only the target moves.
    SetClockSpeed(5, false);
    EXPECT_EQ(GetClockSpeed(), 3);
    EXPECT_EQ(TimeCycle().GetWeatherMode(), 5);
    // Only the target goes back to random. The current weather stays at 3, as it did when the
    // target alone moved to 5.
    ResetClockSpeedTarget();
    EXPECT_EQ(TimeCycle().GetWeatherMode(), cTimeCycle::kRandomWeather);
    EXPECT_EQ(GetClockSpeed(), 3);
}

TEST_F(ClockCommandsTest, LockingToAnHourAndRestoringPutsTheWeatherBack) {
    SetClockSpeed(2, true);
    LockClockToHour(14);
    EXPECT_TRUE(TimeCycle().IsTimeLocked());
    // The locked hour is kept in clock units, 14 * 4096 = 57344, not as the plain hour passed in.
    EXPECT_EQ(TimeCycle().GetLockedHour(), 14 * 4096);
    EXPECT_EQ(GetClockSpeed(), cTimeCycle::kLockedWeather);
    RestoreClockSpeed();
    EXPECT_FALSE(TimeCycle().IsTimeLocked());
    EXPECT_EQ(GetClockSpeed(), 2);
}

}  // namespace
