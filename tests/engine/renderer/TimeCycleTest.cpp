/*
 * Drives the time cycle with synthetic data tables and compares its clock, colour outputs,
 * weather, rain and lightning storms with values worked out independently in the test. A table is
 * built in memory, loaded as bytes, the clock is placed just before the moment of interest, and
 * single frames carry it across. The engine objects are reached through global accessors, so the
 * fixture resets random streams, frame counters, pause state, statistics and players around each
 * of its tests. Loading a table is what puts the clock and weather back to a known start, and most
 * tests therefore begin with it. The text-to-binary writer is tested at the end without the
 * fixture.
 */
#include "engine/core/MailDelivery.h"
#include "engine/renderer/TimeCycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/GameStats.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Trace.h"
#include "engine/foundation/WeakRef.h"
#include "engine/peds/Player.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/renderer/ScreenFade.h"
#include "engine/world/EntityPools.h"
#include "engine/world/ParticleManager.h"
#include "engine/world/ParticleMemory.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tools/sampledata/TimeCycleWriter.h"

namespace {

constexpr int32_t kWeathers = 8;
constexpr int32_t kRows = 38;
constexpr int32_t kHours = 24;
// One hour is 4096 clock units, so a day is 24 x 4096 = 98304. The same number is 1.0 in the
// file's 4.12 values, which is why it also serves as the scale when a byte is stored.
constexpr int32_t kHour = 4096;
constexpr int32_t kNone = -4096;
// 8 x 38 x 24 values of 4 bytes: 7296 x 4 = 29184. The loaded tables keep one byte per value,
// hence the 7296 expected of them further down.
constexpr size_t kFileBytes = 29184;

// The file row (0-based, within a weather block) that feeds each output.
constexpr int32_t kOutputFileRow[38] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                        13, 14, 15, 16, 17, 18, 20, 21, 22, 26, 27, 28, 19,
                                        23, 24, 25, 29, 30, 31, 32, 33, 34, 35, 36, 37};

// The file row table leaves outputs 0 to 18 in place, so these four numbers are also the file rows
// that hold angles. The pattern and the reference blend both rely on that.
bool IsAngleOutput(int32_t output) { return output == 3 || output == 4 || output == 8 || output == 9; }

// Row index in the file, and the table and channel it fills.
struct sRowPlace {
    int32_t fileRow;
    int32_t table;
    int32_t channel;
};
constexpr sRowPlace kSunRed = {0, 1, 0};
constexpr sRowPlace kSunHeading = {3, 2, 0};
// File row 25 feeds output 28, not 25: the output order departs from the file order after output
// 18.
constexpr sRowPlace kRainRow = {25, 14, 0};
constexpr sRowPlace kSkyRed = {29, 16, 0};

// "timecycle.dat" built straight from the layout: 8 blocks of 38 rows of 24
// little-endian int32 (4.12), -4096 where an hour has no value.
class cTimeCycleFile {
public:
    // Starts with no value in any hour, so a test only sets the hours it cares about and the
    // loader has to fill in the rest.
    cTimeCycleFile() : mValues(size_t{kWeathers} * kRows * kHours, kNone) {}

    // Stores the byte as a 4.12 value.
    void Set(int32_t weather, int32_t row, int32_t hour, int32_t byte) { At(weather, row, hour) = byte * kHour; }
    // Takes the 4.12 value as it is, for fractions that whole bytes cannot express: 5 x 4096 +
    // 2048 is 5.5.
    void SetRaw(int32_t weather, int32_t row, int32_t hour, int32_t value) { At(weather, row, hour) = value; }

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> bytes;
        for (const int32_t value : mValues) {
            // Shifting the unsigned form keeps the byte split well defined for negative values.
            // The marker -4096 is 0xFFFFF000 and is written as 00 F0 FF FF.
            const auto bits = static_cast<uint32_t>(value);
            bytes.push_back(static_cast<uint8_t>(bits));
            bytes.push_back(static_cast<uint8_t>(bits >> 8));
            bytes.push_back(static_cast<uint8_t>(bits >> 16));
            bytes.push_back(static_cast<uint8_t>(bits >> 24));
        }
        return bytes;
    }

private:
    int32_t& At(int32_t weather, int32_t row, int32_t hour) {
        // Hours vary fastest, then rows, then weathers: weather 3, row 25, hour 0 is (3 x 38 + 25)
        // x 24 = 3336. Nothing checks the ranges, so a bad row or hour silently lands in a
        // neighbouring row or past the end.
        return mValues[(static_cast<size_t>(weather) * kRows + row) * kHours + hour];
    }
    std::vector<int32_t> mValues;
};

// A byte for every weather, row and hour, so that neighbouring hours and
// weathers differ and angle rows cross the wrap.
int32_t PatternByte(int32_t weather, int32_t row, int32_t hour) {
    const bool angle = row == 3 || row == 4 || row == 8 || row == 9;
    // Colour bytes stay below 32 so that byte x 2048 is at most 63488 and never meets the clamping
    // of the packed colours. Angle bytes use the full 0 to 255, and their hourly step of 91 makes
    // differences beyond half a turn common.
    return angle ? (weather * 37 + hour * 91 + row * 11) % 256 : (weather * 7 + row * 3 + hour * 5) % 32;
}

// With a value in every hour there are no gaps to fill, so each table byte must equal the file
// byte and the blend can be computed straight from PatternByte.
cTimeCycleFile PatternFile() {
    cTimeCycleFile file;
    for (int32_t weather = 0; weather < kWeathers; ++weather) {
        for (int32_t row = 0; row < kRows; ++row) {
            for (int32_t hour = 0; hour < kHours; ++hour) {
                file.Set(weather, row, hour, PatternByte(weather, row, hour));
            }
        }
    }
    return file;
}

// Output value of the blend from (current weather, hour) to (next weather,
// next hour) at fraction f of the hour, in doubles and rounded half up.
double ReferenceValue(int32_t output, int32_t current, int32_t next, int32_t hour, int32_t nextHour,
                      int32_t fraction) {
    const int32_t row = kOutputFileRow[output];
    // Both ends are read from the pattern formula and not from the loaded tables, so a row that
    // was loaded into the wrong place shows up as a wrong output.
    const double a = PatternByte(current, row, hour);
    const double b = PatternByte(next, row, nextHour);
    if (IsAngleOutput(output)) {
        double d = b - a;
        // Takes the short way round the circle: from 250 to 6 the difference -244 becomes 12. The
        // two checks run in sequence, so an exact half turn ends as -128 whichever sign it began
        // with: -128 becomes 128, then -128 again.
        if (d < -127) d += 256;
        if (d > 127) d -= 256;
        // The sum is not folded back into one turn, so an angle going up from 250 by 12 passes
        // 65536 within the hour. The results are whole numbers far below 2^24, which a float holds
        // exactly, and that allows the tests to compare with equality.
        return a * 256.0 + std::floor(d * 256.0 * fraction / 4096.0 + 0.5);
    }
    // Adding 0.5 before the floor rounds halves upwards for negative steps as well. At fraction 1
    // a difference of -5 gives -2.5, which becomes -2 and not -3.
    return a * 2048.0 + std::floor((b - a) * 2048.0 * fraction / 4096.0 + 0.5);
}

// The change per frame: an hour of 4096 units at 2 units a frame lasts 2048 frames, so the whole
// hour's difference is divided by 2048. For an angle this is d / 8, for a colour simply b - a, and
// both are exact in a float.
double ReferenceDelta(int32_t output, int32_t current, int32_t next, int32_t hour, int32_t nextHour) {
    const int32_t row = kOutputFileRow[output];
    double d = PatternByte(next, row, nextHour) - PatternByte(current, row, hour);
    if (IsAngleOutput(output)) {
        if (d < -127) d += 256;
        if (d > 127) d -= 256;
        return d * 256.0 / 2048.0;
    }
    return d;  // (b - a) x 2048 / 2048
}

void ResetPlayers() {
    // The current index is set after the players are gone, so a test that creates player 0 gets
    // the current player without selecting it.
    DestroyPlayers();
    PlayerTable().SetCurrentIndex(0);
}

// The mail's hourly and daily steps, counted.
class cMailClock final : public iMailDelivery {
public:
    void OnHour() override { ++hours; }
    void OnDay() override { ++days; }
    uint32_t hours = 0;
    uint32_t days = 0;
};

// The doubles and the mail counter are members, so they exist before SetUp runs and outlast
// TearDown. The reset itself makes no call on the time cycle: a test that needs a known clock,
// weather or table has to load one.
class TimeCycleTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
    void TearDown() override { ResetWorld(); }

    static void ResetWorld() {
        // A fixed seed makes the drawn storm intervals, strikes and weathers repeat from run to
        // run. Tests that want other draws seed again after the reset.
        SeedRandomStreams(0);
        ClearFrameCounters();
        Game().SetPaused(false, false);
        Game().SetFreezeState(cGame::kFreezeRunning);
        // The counters live in the save record: a new game's are all 0.
        std::fill_n(GetSaveStatsData(), kSaveStatsSize, uint8_t{0});
        GameStats().Init();
        ResetPlayers();
    }

    // The screens over the world: the world shown, the handheld in mode 0,
    // and the new days it is told of.
    cScreenDouble mScreen;
    cPdaSettingsDouble mSettings;
    cScreenLayerDouble mLayer;

    // ASSERT_TRUE returns from this function only. When the load fails the test is marked as
    // failed, but the calling test still runs on with the old tables.
    static void LoadPattern() { ASSERT_TRUE(TimeCycle().LoadFromBytes(PatternFile().Bytes())); }

    // One process step: the frame counter, then the time cycle.
    static void Step() {
        // The counter moves first, so during the update the time cycle sees the number of the
        // frame being processed. The storm tests depend on it when they compare FrameCounter()
        // after a step with strike frames.
        AdvanceFrameCounter();
        TimeCycle().Update();
    }

    cMailClock mMail;
    // Declared after mMail because it binds to it: members are built in order and destroyed in
    // reverse, so the registration never outlives the counter it refers to.
    cSeamRegistration<iMailDelivery> mMailRegistration{mMail};
};

// ---------------------------------------------------------------------------
// Loading and row expansion

TEST_F(TimeCycleTest, RefusesFilesOfAnyOtherSizeAndKeepsItsTables) {
    LoadPattern();
    // A copy is needed here, since the comparison after each refused load would otherwise be made
    // against the live tables themselves.
    const std::vector<uint8_t> before(TimeCycle().TableBytes().begin(), TimeCycle().TableBytes().end());
    ASSERT_EQ(before.size(), size_t{7296});
    // A clock away from midnight shows that a refused load does not reset it, because a successful
    // one sets it to 0.
    TimeCycle().SetClock(5 * kHour, true);

    const std::vector<uint8_t> good = cTimeCycleFile().Bytes();
    ASSERT_EQ(good.size(), kFileBytes);
    // The sizes lie one byte either side of the right one, plus empty and exactly double. The
    // zero-filled content differs from the pattern, so even a partial copy into the tables would
    // be noticed.
    for (const size_t size : {size_t{0}, kFileBytes - 1, kFileBytes + 1, kFileBytes * 2}) {
        std::vector<uint8_t> bytes(size, 0);
        cTraceCapture trace;
        EXPECT_FALSE(TimeCycle().LoadFromBytes(bytes)) << size;
        EXPECT_TRUE(trace.Contains("timecycle.dat")) << trace.Lines();
        EXPECT_TRUE(trace.Contains(std::to_string(size) + " bytes")) << trace.Lines();
        const std::vector<uint8_t> after(TimeCycle().TableBytes().begin(), TimeCycle().TableBytes().end());
        EXPECT_EQ(after, before) << size;
        EXPECT_EQ(TimeCycle().GetClock(), 5 * kHour) << size;
    }
}

TEST_F(TimeCycleTest, LoadTracesWhenTheArchiveHasNoFile) {
    cTraceCapture trace;
    // This path goes through the archive and not through a byte buffer. The test supplies no such
    // file, so the call has to fail and name the file in the trace.
    EXPECT_FALSE(TimeCycle().Load());
    EXPECT_TRUE(trace.Contains("timecycle.dat")) << trace.Lines();
}

TEST_F(TimeCycleTest, LoadingResetsToWeatherZeroAtMidnight) {
    // Clock and weather are first moved off their start values, so that the zeros checked after
    // the load cannot be leftovers.
    TimeCycle().SetClock(9 * kHour, true);
    TimeCycle().SetWeather(4, true);
    const int32_t dayChanges = mLayer.dayChanges;
    LoadPattern();
    EXPECT_EQ(TimeCycle().GetClock(), 0);
    EXPECT_EQ(TimeCycle().GetCurrentWeather(), 0);
    EXPECT_EQ(TimeCycle().GetNextWeather(), 0);
    // Mode 8 is the random mode: later hours draw the next weather from the odds. Modes 0 to 7 fix
    // it to that kind.
    EXPECT_EQ(TimeCycle().GetWeatherMode(), 8);
    EXPECT_EQ(TimeCycle().GetDayOfWeek(), 0);
    EXPECT_EQ(TimeCycle().GetClockText(), "00:00");
    // The day is announced to the screen layer once by the load. The count is compared with the
    // one taken just before because earlier calls may already have raised it.
    EXPECT_EQ(mLayer.dayChanges, dayChanges + 1);
}

struct sExpansionCase {
    const char* name;
    sRowPlace place;
    std::map<int32_t, int32_t> values;    // hour -> 4.12 value; other hours have none
    // Hours that are not listed here are not checked, so a case may name only the interesting
    // ones.
    std::map<int32_t, int32_t> expected;  // hour -> table byte
};

// An hour without a value is filled on the straight line between the nearest hours that have one,
// going round midnight if needed. One valid hour therefore fills the whole day, and a row with
// none becomes 0.
TEST_F(TimeCycleTest, ExpandsRowsIntoHourlyBytes) {
    std::map<int32_t, int32_t> all20;
    std::map<int32_t, int32_t> allZero;
    for (int32_t hour = 0; hour < kHours; ++hour) {
        all20[hour] = 20;
        allZero[hour] = 0;
    }
    // 0 at 00:00 and 24 at 06:00: up in steps of 4.0, then down to midnight
    // over 18 hours in steps of -5461 (-5461.33 truncated).
    const std::map<int32_t, int32_t> ramp = {
        {0, 0},   {1, 4},   {2, 8},   {3, 12},  {4, 16},  {5, 20},  {6, 24},  {7, 22},
        {8, 21},  {9, 20},  {10, 18}, {11, 17}, {12, 16}, {13, 14}, {14, 13}, {15, 12},
        {16, 10}, {17, 9},  {18, 8},  {19, 6},  {20, 5},  {21, 4},  {22, 2},  {23, 1},
    };
    // In the short-way angle case the steps start at 6 x 4096 = 24576 at 12:00 and lose 2234 an
    // hour. At 23:00 that leaves 2, byte 0; at 00:00 it is -2232, which must round down to -1 and
    // wrap to 255. At 09:00 it is -22338, or -5.45, which gives -6 and so 250. Truncating towards
    // zero would give 251 there.
    const sExpansionCase cases[] = {
        {"single valid hour", kSunRed, {{12, 20 * kHour}}, all20},
        {"single valid angle", kSunHeading, {{12, 20 * kHour}}, all20},
        {"no valid hour", kRainRow, {}, allZero},
        {"gaps both ways round", kSkyRed, {{0, 0}, {6, 24 * kHour}}, ramp},
        // 250 to 6 is 12 the short way: 11:00 lands on 256, byte 0; the way
        // back from 6 to 250 steps -2234 an hour.
        {"angle the short way",
         kSunHeading,
         {{10, 250 * kHour}, {12, 6 * kHour}},
         {{10, 250}, {11, 0}, {12, 6}, {13, 5}, {14, 4}, {23, 0}, {0, 255}, {9, 250}}},
        // The same values in a colour row go the long way: 128 at 11:00.
        {"colour the long way", kSunRed, {{10, 250 * kHour}, {12, 6 * kHour}}, {{11, 128}}},
        // A fraction below the byte is dropped: 5.5 -> 5, and 7.0 at 02:00
        // gives 6.25 at 01:00.
        {"fractions", kSunRed, {{0, 5 * kHour + 2048}, {2, 7 * kHour}}, {{0, 5}, {1, 6}, {2, 7}}},
    };
    for (const sExpansionCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        cTimeCycleFile file;
        for (const auto& [hour, value] : testCase.values) {
            // Only weather 3 is filled, so the check of weather 2 below also proves that a row
            // does not leak into the block before it.
            file.SetRaw(3, testCase.place.fileRow, hour, value);
        }
        ASSERT_TRUE(TimeCycle().LoadFromBytes(file.Bytes()));
        for (const auto& [hour, byte] : testCase.expected) {
            EXPECT_EQ(TimeCycle().TableByte(testCase.place.table, 3, testCase.place.channel, hour), byte)
                << "hour " << hour;
        }
        // Other weathers have no values at all.
        EXPECT_EQ(TimeCycle().TableByte(testCase.place.table, 2, testCase.place.channel, 12), 0);
    }
}

TEST_F(TimeCycleTest, TablesFollowTheFileRowsOfEveryWeather) {
    LoadPattern();
    // Table, channel and file row of one row per table.
    const sRowPlace places[] = {{0, 1, 0},   {2, 1, 2},   {3, 2, 0},   {4, 3, 0},   {7, 4, 2},   {8, 5, 0},
                                {9, 6, 0},   {10, 7, 0},  {15, 8, 2},  {16, 9, 0},  {19, 10, 0}, {22, 11, 2},
                                {23, 12, 0}, {24, 13, 0}, {25, 14, 0}, {27, 15, 1}, {31, 16, 2}, {32, 17, 0},
                                {37, 18, 2}};
    for (const sRowPlace& place : places) {
        for (const int32_t weather : {0, 5, 7}) {
            for (const int32_t hour : {0, 13, 23}) {
                // Hours 0 and 23 are the ends of a row and weather 7 is the last block, where an
                // index that is off by one would read a neighbour. The three weathers also tell
                // the block order apart.
                EXPECT_EQ(TimeCycle().TableByte(place.table, weather, place.channel, hour),
                          PatternByte(weather, place.fileRow, hour))
                    << "table " << place.table << " weather " << weather << " hour " << hour;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Interpolation

TEST_F(TimeCycleTest, BlendsEveryOutputFromTheCurrentToTheNextWeatherOverTheHour) {
    LoadPattern();
    struct sCase {
        int32_t hour;
        int32_t fraction;
    };
    // Fraction 1 puts halves into the rounding, 4095 is the last unit before the next hour, and
    // hour 23 blends into hour 0 of the same tables.
    const sCase cases[] = {{5, 0}, {5, 0x800}, {11, 1}, {17, 4095}, {23, 0x400}, {0, 3000}};
    for (const sCase& testCase : cases) {
        // Crossing an hour with weather mode 6 after weather 2 blends 2 into 6.
        TimeCycle().SetWeather(2, true);
        // Without the immediate flag only the mode changes. The hour crossed by the step then
        // moves the old next weather, 2, into the current place and takes 6 as the new next one.
        TimeCycle().SetWeather(6, false);
        // For hour 0 this is -2, which SetClock folds to 98302, so the step crosses midnight and
        // the case works like the others.
        TimeCycle().SetClock(testCase.hour * kHour - 2, true);
        Step();
        ASSERT_EQ(TimeCycle().GetCurrentWeather(), 2);
        ASSERT_EQ(TimeCycle().GetNextWeather(), 6);
        // Moves inside the hour just entered. This recomputes outputs and deltas for the fraction
        // but leaves the weather pair 2 and 6, which only an hour change would shift.
        TimeCycle().SetClock(testCase.hour * kHour + testCase.fraction, true);

        const int32_t nextHour = (testCase.hour + 1) % kHours;
        for (int32_t output = 0; output < cTimeCycle::kOutputCount; ++output) {
            EXPECT_EQ(TimeCycle().GetOutput(output),
                      ReferenceValue(output, 2, 6, testCase.hour, nextHour, testCase.fraction))
                << "output " << output << " hour " << testCase.hour << " fraction " << testCase.fraction;
            EXPECT_EQ(TimeCycle().GetOutputDelta(output), ReferenceDelta(output, 2, 6, testCase.hour, nextHour))
                << "output " << output << " hour " << testCase.hour;
        }
    }
}

TEST_F(TimeCycleTest, OutputsMoveByTheirDeltaEveryFrame) {
    LoadPattern();
    TimeCycle().SetWeather(1, true);
    TimeCycle().SetWeather(3, false);
    TimeCycle().SetClock(8 * kHour - 2, true);
    Step();  // 08:00, weather 1 blending into 3
    // 700 frames are 1400 units, well inside the hour of 4096, so no table reload hides an error
    // in the summed steps.
    constexpr int32_t kFrames = 700;
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        Step();
    }
    ASSERT_EQ(TimeCycle().GetClock(), 8 * kHour + 2 * kFrames);
    for (int32_t output = 0; output < cTimeCycle::kOutputCount; ++output) {
        // The frame steps add up to the blend at the clock's fraction, give
        // or take the rounding of the blend and the float sums.
        EXPECT_NEAR(TimeCycle().GetOutput(output), ReferenceValue(output, 1, 3, 8, 9, 2 * kFrames), 1.0)
            << "output " << output;
    }
}

TEST_F(TimeCycleTest, EachNewHourTakesTheOutputsFromTheTablesAgain) {
    LoadPattern();
    TimeCycle().SetWeather(4, true);
    // Two units before the hour is exactly one frame, so the step lands on 14:00 with fraction 0.
    // The outputs must then equal the table values with no remainder of the previous hour's steps.
    TimeCycle().SetClock(14 * kHour - 2, true);
    Step();
    for (int32_t output = 0; output < cTimeCycle::kOutputCount; ++output) {
        EXPECT_EQ(TimeCycle().GetOutput(output), ReferenceValue(output, 4, 4, 14, 15, 0)) << output;
    }
}

// ---------------------------------------------------------------------------
// The clock

TEST_F(TimeCycleTest, ClockAdvancesTwoUnitsAFrameAndShowsEachNewMinute) {
    LoadPattern();
    TimeCycle().SetWeather(0, true);
    const uint32_t playTime = GameStats().PlayTime();
    // A minute is 4096 / 60 = 68.3 units: 00:01 starts at unit 69, frame 35.
    for (int32_t frame = 1; frame <= 34; ++frame) {
        Step();
        ASSERT_EQ(TimeCycle().GetClock(), 2 * frame);
        ASSERT_FALSE(TimeCycle().DigitsChanged()) << frame;
    }
    EXPECT_EQ(TimeCycle().GetClockText(), "00:00");
    // The displayed clock follows only when the minute changes, so it is still 0 while the running
    // clock already stands at 68.
    EXPECT_EQ(TimeCycle().GetDisplayedClock(), 0);
    Step();
    EXPECT_TRUE(TimeCycle().DigitsChanged());
    EXPECT_EQ(TimeCycle().GetClockText(), "00:01");
    EXPECT_EQ(TimeCycle().GetDisplayedClock(), 70);
    // Play time counts game minutes, one for each new minute shown, and not frames.
    EXPECT_EQ(GameStats().PlayTime(), playTime + 1);
    EXPECT_EQ(GameStats().RunTime(), playTime + 1);
    Step();
    // The flag is true for the one frame in which the digits change, so whatever redraws them has
    // to look every frame.
    EXPECT_FALSE(TimeCycle().DigitsChanged());

    // 37 x 4096 / 60 is 2525 in whole numbers, which still belongs to minute 36 (2525.87 is the
    // border). Adding 1 gives the first unit of minute 37.
    TimeCycle().SetClock(13 * kHour + 37 * kHour / 60 + 1, true);
    EXPECT_EQ(TimeCycle().GetClockText(), "13:37");
}

TEST_F(TimeCycleTest, MidnightStartsANewDayAndSixWrapsToZero) {
    LoadPattern();
    const int32_t dayChanges = mLayer.dayChanges;
    const uint32_t hourly = mMail.hours;
    const uint32_t daily = mMail.days;
    TimeCycle().SetDayOfWeek(6);
    // Setting the day by hand is announced just like a natural change, which is why the midnight
    // check below expects two announcements.
    EXPECT_EQ(mLayer.dayChanges, dayChanges + 1);

    TimeCycle().SetClock(cTimeCycle::kDay - 2, true);  // 23:59
    EXPECT_EQ(TimeCycle().GetClockText(), "23:59");
    Step();
    EXPECT_EQ(TimeCycle().GetClock(), 0);
    EXPECT_EQ(TimeCycle().GetDayOfWeek(), 0);
    EXPECT_EQ(TimeCycle().GetClockText(), "00:00");
    EXPECT_EQ(mLayer.dayChanges, dayChanges + 2);
    EXPECT_EQ(GameStats().DaysPassed(), 1u);
    // Midnight is also an ordinary hour change, so the hourly step runs there together with the
    // daily one.
    EXPECT_EQ(mMail.hours, hourly + 1);
    EXPECT_EQ(mMail.days, daily + 1);
    // Minute 59 to minute 0 is one minute.
    EXPECT_EQ(GameStats().PlayTime(), 1u);

    // An hour that is not midnight only runs the hourly steps.
    TimeCycle().SetDayOfWeek(2);
    TimeCycle().SetClock(10 * kHour - 2, true);
    Step();
    EXPECT_EQ(TimeCycle().GetDayOfWeek(), 2);
    EXPECT_EQ(mMail.hours, hourly + 2);
    EXPECT_EQ(mMail.days, daily + 1);
    EXPECT_EQ(GameStats().DaysPassed(), 1u);
}

// One day at most is added or taken away. If the result still lies outside the day, the clock is
// stored as 0 while the call returns the folded number, so the return value is not always the
// stored clock: -98305 returns -1 and stores 0.
TEST_F(TimeCycleTest, SetClockFoldsOneDayBackAndReturnsTheFoldedClock) {
    LoadPattern();
    struct sCase {
        int32_t given;
        int32_t returned;
        int32_t stored;
    };
    const sCase cases[] = {
        {0, 0, 0},
        {98303, 98303, 98303},
        {-1, 98303, 98303},
        {-98304, 0, 0},
        {98304, 0, 0},
        {98309, 5, 5},
        {-98305, -1, 0},               // still before the day: 0
        {2 * 98304, 98304, 0},         // still after it: 0
        {2 * 98304 + 7, 98311, 0},
    };
    for (const sCase& testCase : cases) {
        // Starting each case from 03:00 separates a clock that was set to 0 from one that was
        // never touched.
        TimeCycle().SetClock(3 * kHour, true);
        EXPECT_EQ(TimeCycle().SetClock(testCase.given, true), testCase.returned) << testCase.given;
        EXPECT_EQ(TimeCycle().GetClock(), testCase.stored) << testCase.given;
        EXPECT_EQ(TimeCycle().GetDisplayedClock(), testCase.stored) << testCase.given;
    }
}

TEST_F(TimeCycleTest, ResetFoldsTheClockAndStartsTheWeek) {
    LoadPattern();
    struct sCase {
        int32_t given;
        int32_t stored;
    };
    const sCase cases[] = {
        {0, 0}, {98303, 98303}, {-5, 98299}, {-98304, 0}, {-98305, 0}, {98304, 0}, {98310, 6}, {2 * 98304 + 1, 0},
    };
    for (const sCase& testCase : cases) {
        // Day and weather mode are changed before each reset so that the defaults checked
        // afterwards are really written by it.
        TimeCycle().SetDayOfWeek(4);
        TimeCycle().SetWeather(3, false);
        TimeCycle().Reset(2, testCase.given);
        EXPECT_EQ(TimeCycle().GetClock(), testCase.stored) << testCase.given;
        EXPECT_EQ(TimeCycle().GetDisplayedClock(), testCase.stored) << testCase.given;
        EXPECT_EQ(TimeCycle().GetDayOfWeek(), 0);
        EXPECT_EQ(TimeCycle().GetCurrentWeather(), 2);
        // Only the current weather comes from the argument. The next one starts at 0 and the mode
        // goes back to random, whatever was set before.
        EXPECT_EQ(TimeCycle().GetNextWeather(), 0);
        EXPECT_EQ(TimeCycle().GetWeatherMode(), 8);
        // 4096 is full brightness, 1.0 in 4.12. Lightning lowers it and the end of a storm brings
        // it back here.
        EXPECT_EQ(TimeCycle().GetBrightness(), 4096);
        EXPECT_EQ(TimeCycle().GetStormState(), 0);
        // The interval is drawn at random, so only its range of 10 to 749 frames can be checked.
        // The storm tests use the upper limit to bound their waiting loops.
        EXPECT_GE(TimeCycle().GetStormInterval(), 10);
        EXPECT_LT(TimeCycle().GetStormInterval(), 750);
    }
}

TEST_F(TimeCycleTest, AdvanceClockStartsANewDayWhenItPassesMidnight) {
    LoadPattern();
    struct sCase {
        int32_t from;
        int32_t hours;
        int32_t to;
        bool newDay;
    };
    // A new day is expected exactly where the resulting clock lies below the starting one: 20:00
    // plus 6 hours gives 02:00. Going back from 01:00 to 23:00 ends higher, and 50 hours from 0
    // folds to 26 hours, is stored as 0 and is not below 0, so neither counts.
    const sCase cases[] = {
        {10 * kHour, 6 * kHour, 16 * kHour, false},
        {20 * kHour, 6 * kHour, 2 * kHour, true},
        {23 * kHour, kHour, 0, true},
        {kHour, -2 * kHour, 23 * kHour, false},  // back over midnight: later in the day
        {0, 50 * kHour, 0, false},               // more than a day on: 0
    };
    for (const sCase& testCase : cases) {
        TimeCycle().SetClock(testCase.from, true);
        // The day and the two counters are set or read after SetClock, so the differences below
        // come from AdvanceClock alone. Day 6 makes a new day visible as the wrap to 0.
        TimeCycle().SetDayOfWeek(6);
        const uint32_t days = GameStats().DaysPassed();
        const uint32_t daily = mMail.days;
        TimeCycle().AdvanceClock(testCase.hours);
        EXPECT_EQ(TimeCycle().GetClock(), testCase.to) << testCase.from << " + " << testCase.hours;
        EXPECT_EQ(TimeCycle().GetDayOfWeek(), testCase.newDay ? 0 : 6) << testCase.from;
        EXPECT_EQ(GameStats().DaysPassed(), days + (testCase.newDay ? 1 : 0)) << testCase.from;
        EXPECT_EQ(mMail.days, daily + (testCase.newDay ? 1 : 0)) << testCase.from;
    }
}

TEST_F(TimeCycleTest, StandsStillWhilePausedMenuOnlyFrozenOrStopped) {
    LoadPattern();
    struct sCase {
        const char* name;
        bool paused;
        bool menuOnly;
        int32_t freezeState;
        bool stopped;
    };
    const sCase cases[] = {
        {"paused", true, false, cGame::kFreezeRunning, false},
        {"menu only", false, true, cGame::kFreezeRunning, false},
        {"frozen", false, false, cGame::kFreezeFrozen, false},
        {"clock stopped", false, false, cGame::kFreezeRunning, true},
    };
    for (const sCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The clock stands inside the hour, where a frame would move both it and the outputs.
        // Between 07:00 and 08:00 of the pattern the sun's red goes from 3 to 8, a step of 5 a
        // frame, so 100 running frames would shift output 0 by 500 and the clock by 200.
        TimeCycle().SetClock(7 * kHour + 0x400, true);
        Game().SetPaused(testCase.paused, false);
        mScreen.menuOnly = testCase.menuOnly;
        Game().SetFreezeState(testCase.freezeState);
        TimeCycle().SetClockStopped(testCase.stopped);
        const float sun = TimeCycle().GetOutput(0);
        for (int32_t frame = 0; frame < 100; ++frame) {
            Step();
        }
        EXPECT_EQ(TimeCycle().GetClock(), 7 * kHour + 0x400);
        EXPECT_EQ(TimeCycle().GetOutput(0), sun);
        // Clears the pause and freeze states for the next case. The stopped flag belongs to the
        // time cycle and is not part of that reset, so it is cleared separately; menuOnly is
        // overwritten by each case.
        ResetWorld();
        TimeCycle().SetClockStopped(false);
    }
    // Other freeze states run the clock.
    TimeCycle().SetClock(0, true);
    // Only the frozen state holds the clock, so a check for anything other than running would fail
    // here.
    Game().SetFreezeState(cGame::kFreezeEnding);
    Step();
    EXPECT_EQ(TimeCycle().GetClock(), 2);
}

TEST_F(TimeCycleTest, StoppedClockHoldsAtTheDisplayedClock) {
    LoadPattern();
    // The quiet form does not touch the night flag, so the flag cleared on the next line stays
    // false until the step sets it again.
    TimeCycle().SetClock(21 * kHour, true);
    RenderWorld().SetNightLists(false);
    TimeCycle().SetClockStopped(true);
    Step();
    EXPECT_EQ(TimeCycle().GetClock(), 21 * kHour);
    EXPECT_TRUE(TimeCycle().IsNight());  // set from the clock while stopped
}

// ---------------------------------------------------------------------------
// Night

TEST_F(TimeCycleTest, NightRunsFromEightInTheEveningToSevenInTheMorning) {
    LoadPattern();
    struct sCase {
        int32_t clock;
        bool night;
    };
    // Both borders are tested one unit either side: 07:00 itself is already day and 20:00 itself
    // is already night.
    const sCase cases[] = {
        {0, true},          {7 * kHour - 1, true}, {7 * kHour, false}, {12 * kHour, false},
        {20 * kHour - 1, false}, {20 * kHour, true}, {cTimeCycle::kDay - 1, true},
    };
    for (const sCase& testCase : cases) {
        TimeCycle().SetClock(testCase.clock, false);
        EXPECT_EQ(TimeCycle().IsNight(), testCase.night) << testCase.clock;
        EXPECT_EQ(RenderWorld().IsNightLists(), testCase.night) << testCase.clock;
    }
    // Quiet leaves the flag alone.
    TimeCycle().SetClock(12 * kHour, false);
    TimeCycle().SetClock(2 * kHour, true);
    EXPECT_FALSE(RenderWorld().IsNightLists());

    // The hour change at 20:00 sets it.
    TimeCycle().SetClock(20 * kHour - 2, true);
    Step();
    EXPECT_TRUE(RenderWorld().IsNightLists());
    TimeCycle().SetClock(7 * kHour - 2, true);
    Step();
    EXPECT_FALSE(RenderWorld().IsNightLists());
}

TEST_F(TimeCycleTest, LockedTimeIsDayUntilUnlocked) {
    LoadPattern();
    TimeCycle().LockTimeOfDay(14);
    // The clock really stands at 02:00 and later at 03:00, but the locked hour decides. Unlocking
    // works out the flag again from the running clock and so returns to night at once.
    TimeCycle().SetClock(2 * kHour, false);
    EXPECT_FALSE(RenderWorld().IsNightLists());
    TimeCycle().AdvanceClock(kHour);
    EXPECT_FALSE(RenderWorld().IsNightLists());
    TimeCycle().UnlockTimeOfDay();
    EXPECT_TRUE(RenderWorld().IsNightLists());
}

// ---------------------------------------------------------------------------
// Weather

// The next weather that a draw from stream A after seeding picks: the first
// column whose running total of odds reaches the draw.
int32_t DrawnWeather(int32_t current, uint32_t seed) {
    // Running totals of the odds (percent) of the next weather, by current weather.
    static constexpr std::array<int32_t, 8> kTotals[8] = {
        {40, 90, 95, 100, 100, 100, 100, 100}, {70, 95, 100, 100, 100, 100, 100, 100},
        {30, 30, 50, 70, 80, 80, 100, 100},    {10, 10, 40, 70, 90, 100, 100, 100},
        {10, 10, 30, 80, 90, 100, 100, 100},   {10, 10, 30, 80, 90, 95, 100, 100},
        {10, 10, 70, 80, 80, 80, 100, 100},    {100, 100, 100, 100, 100, 100, 100, 100},
    };
    // Reseeds the shared streams and uses up a draw. A caller that wants the engine to make the
    // same draw has to seed again with the same number afterwards.
    SeedRandomStreams(seed);
    const auto draw = static_cast<int32_t>(Random64A(100));
    const std::array<int32_t, 8>& totals = kTotals[current];
    // Finds the first total that is not below the draw: for current weather 0 a draw of 40 picks 0
    // and 41 picks 1. A repeated total means no chance at all, as in row 2, where {30, 30, 50}
    // lets 30 pick 0 and 31 pick 2 but nothing pick 1.
    return static_cast<int32_t>(std::lower_bound(totals.begin(), totals.end(), draw) - totals.begin());
}

TEST_F(TimeCycleTest, RandomModeDrawsTheNextWeatherFromTheOddsTable) {
    LoadPattern();
    std::array<int32_t, 8> seen{};
    for (int32_t current = 0; current < 8; ++current) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            // Setting the weather at once makes the next weather equal to the current one. The
            // hour change then moves it up unchanged and draws only the new next weather, so the
            // row being tested is known.
            TimeCycle().SetWeather(current, true);
            TimeCycle().SetWeather(8, false);
            TimeCycle().SetClock(3 * kHour - 2, true);
            const int32_t expected = DrawnWeather(current, seed);
            // The expected value used up the first draw, so the streams are wound back. It matches
            // only while the weather is the first thing the step draws from stream A; another draw
            // placed before it would shift every result.
            SeedRandomStreams(seed);
            ClearFrameCounters();  // too early for a storm in weather 5
            Step();
            EXPECT_EQ(TimeCycle().GetCurrentWeather(), current);
            EXPECT_EQ(TimeCycle().GetNextWeather(), expected) << "current " << current << " seed " << seed;
            if (current == 7) {
                EXPECT_EQ(TimeCycle().GetNextWeather(), 0);
            }
            // One bit per weather seen, so the spread can be counted as bits. For current weather
            // 7 the mask must be exactly 1, which is bit 0 alone.
            seen[current] |= 1 << TimeCycle().GetNextWeather();
        }
    }
    // Some spread was drawn where the table allows it.
    EXPECT_GT(__builtin_popcount(static_cast<unsigned>(seen[0])), 1);
    EXPECT_EQ(seen[7], 1);
}

TEST_F(TimeCycleTest, FixedModeMakesEveryNextWeatherThatKind) {
    LoadPattern();
    TimeCycle().SetWeather(1, true);
    TimeCycle().SetWeather(4, false);
    EXPECT_EQ(TimeCycle().GetWeatherMode(), 4);
    EXPECT_EQ(TimeCycle().GetCurrentWeather(), 1);
    // A fixed mode takes two hour changes to arrive fully: the first blends 1 into 4, the second
    // makes 4 the current weather as well.
    TimeCycle().SetClock(kHour - 2, true);
    Step();
    EXPECT_EQ(TimeCycle().GetCurrentWeather(), 1);
    EXPECT_EQ(TimeCycle().GetNextWeather(), 4);
    TimeCycle().SetClock(2 * kHour - 2, true);
    Step();
    EXPECT_EQ(TimeCycle().GetCurrentWeather(), 4);
    EXPECT_EQ(TimeCycle().GetNextWeather(), 4);
}

TEST_F(TimeCycleTest, SetWeatherIgnoresUnknownKindsAndKeepsTheWeatherForImmediateRandom) {
    LoadPattern();
    TimeCycle().SetWeather(3, true);
    const float sun = TimeCycle().GetOutput(0);
    // The values sit just outside 0 to 8. Eight itself is valid, since it selects the random mode.
    for (const int32_t kind : {-1, 9, 100}) {
        TimeCycle().SetWeather(kind, true);
        EXPECT_EQ(TimeCycle().GetWeatherMode(), 3) << kind;
        EXPECT_EQ(TimeCycle().GetCurrentWeather(), 3) << kind;
        EXPECT_EQ(TimeCycle().GetNextWeather(), 3) << kind;
    }
    // There is no weather number 8 to show, so the immediate form only switches the mode. The
    // current look, and with it output 0, stays until the next hour.
    TimeCycle().SetWeather(8, true);
    EXPECT_EQ(TimeCycle().GetWeatherMode(), 8);
    EXPECT_EQ(TimeCycle().GetCurrentWeather(), 3);
    EXPECT_EQ(TimeCycle().GetNextWeather(), 3);
    EXPECT_EQ(TimeCycle().GetOutput(0), sun);
}

TEST_F(TimeCycleTest, LockedTimeShowsTheLockedHourInWeatherSeven) {
    LoadPattern();
    TimeCycle().SetWeather(2, true);
    TimeCycle().SetWeather(5, false);
    TimeCycle().SetClock(9 * kHour - 2, true);
    Step();  // weather 2 blending into 5
    TimeCycle().SetClock(9 * kHour + 0x123, true);
    TimeCycle().LockTimeOfDay(14);
    EXPECT_TRUE(TimeCycle().IsTimeLocked());
    EXPECT_EQ(TimeCycle().GetLockedHour(), 14 * kHour);
    EXPECT_EQ(TimeCycle().GetCurrentWeather(), 7);
    EXPECT_EQ(TimeCycle().GetNextWeather(), 7);
    for (int32_t output = 0; output < cTimeCycle::kOutputCount; ++output) {
        // Both ends of the blend are the same hour and the same weather, so the locked look is
        // flat and each delta is 0.
        EXPECT_EQ(TimeCycle().GetOutput(output), ReferenceValue(output, 7, 7, 14, 14, 0)) << output;
        EXPECT_EQ(TimeCycle().GetOutputDelta(output), 0.0f) << output;
    }
    // Hours go by without changing the look or the weather.
    TimeCycle().SetClock(10 * kHour - 2, true);
    // From 40958 the clock gains 6000 units and reaches 46958, which is 11:27. It thus passes two
    // hour changes, at 10:00 and 11:00, either of which would normally move the weather on.
    for (int32_t frame = 0; frame < 3000; ++frame) {
        Step();
    }
    EXPECT_EQ(TimeCycle().GetClock() >> 12, 11);
    EXPECT_EQ(TimeCycle().GetCurrentWeather(), 7);
    for (int32_t output = 0; output < cTimeCycle::kOutputCount; ++output) {
        EXPECT_EQ(TimeCycle().GetOutput(output), ReferenceValue(output, 7, 7, 14, 14, 0)) << output;
    }
    TimeCycle().UnlockTimeOfDay();
    EXPECT_FALSE(TimeCycle().IsTimeLocked());
    // The pair saved at the lock comes back unchanged even though hours have gone by, and the
    // outputs are worked out for the clock as it stands now.
    EXPECT_EQ(TimeCycle().GetCurrentWeather(), 2);
    EXPECT_EQ(TimeCycle().GetNextWeather(), 5);
    const int32_t fraction = TimeCycle().GetClock() & 0xFFF;
    EXPECT_EQ(TimeCycle().GetOutput(13), ReferenceValue(13, 2, 5, 11, 12, fraction));
}

// ---------------------------------------------------------------------------
// Rain

TEST_F(TimeCycleTest, RainLevelDrivesTheRainEmitter) {
    struct sCase {
        int32_t rainByte;
        bool rains;
        int32_t drops;
        int32_t fallSpeed;  // world units per update
    };
    // The level byte is value >> 8 = byte x 8, at most 254; the drops are
    // that >> 5; five and more fall faster.
    const sCase cases[] = {{0, false, 0, 0},
                           {1, true, 0, 2 * kFixedOne},
                           {4, true, 1, 2 * kFixedOne},
                           {20, true, 5, 3 * kFixedOne},
                           {31, true, 7, 3 * kFixedOne},
                           {40, true, 7, 3 * kFixedOne}};
    // The emitters are entities: weak proxies and pools of their own.
    WeakProxyPool().Create("WeakProxy", 64, sizeof(sWeakProxy));
    CreateEntityPools();
    InitParticleMemory(kParticleMemorySize);
    // The emitters live in the world around the origin.
    SectorGrid().MakeResident(WorldToSector(0, 0));
    sParticleManager& record = GetParticleManager();
    for (const sCase& testCase : cases) {
        auto* rain = new cParticleEmitterRain({0, 0, 0}, 63);
        ASSERT_NE(rain, nullptr);
        // The manager's record is how the time cycle finds the emitter. The test keeps a plain
        // pointer only to read the results and never deletes the emitter itself.
        record.rain.Store(rain);
        cTimeCycleFile file;
        // One value at midnight fills the whole day, and loading sets both weathers to 0, so the
        // rain is constant and no blending enters the expected numbers.
        file.Set(0, kRainRow.fileRow, 0, testCase.rainByte);
        ASSERT_TRUE(TimeCycle().LoadFromBytes(file.Bytes()));
        SetFrameCounter(500);
        Step();
        EXPECT_EQ(rain->LiveCount(), testCase.drops) << testCase.rainByte;
        // Drops fall along negative z, and the speed is converted by the emitter itself so that
        // both sides of the comparison use the same units.
        EXPECT_EQ(rain->SpawnTemplate().velocity.z, -rain->ToBlimUnits(testCase.fallSpeed)) << testCase.rainByte;
        EXPECT_EQ(rain->SpawnTemplate().life, testCase.rains ? 30 : 0) << testCase.rainByte;
        record.rain.Reset();
        // The reset and the flush close each case, so deferred deletes do not pile up across cases
        // and the pools are empty of them before they are torn down below.
        ProcessLists().FlushDeferredDeletes();
    }
    SectorGrid().ResetSectors();
    ResetEntityPools();
}

// ---------------------------------------------------------------------------
// Packed colours

TEST_F(TimeCycleTest, PacksOutputsAsColours) {
    cTimeCycleFile file;
    // Sun 31, 16, 0; sky 31, 16, 0; water 40 (past 254) in red.
    for (const auto& [row, byte] : std::vector<std::pair<int32_t, int32_t>>{
             {0, 31}, {1, 16}, {2, 0}, {29, 31}, {30, 16}, {31, 0}, {26, 40}, {27, 1}, {28, 2}}) {
        file.Set(0, row, 0, byte);
    }
    ASSERT_TRUE(TimeCycle().LoadFromBytes(file.Bytes()));

    // Channels byte x 8: 248, 128, 0.
    EXPECT_EQ(TimeCycle().PackColour(0), 0xFF0080F8u);
    // Without a flash the lit colour is the plain one.
    EXPECT_EQ(TimeCycle().PackLitColour(0), 0xFF0080F8u);
    // 40 x 2048 = 81920 is past 0xFE00: 254; then 8 and 16.
    EXPECT_EQ(TimeCycle().PackColour(22), 0xFF1008FEu);

    // 63488 / 65535 x 255 = 247.03; 32768 / 65535 x 255 = 127.5.
    EXPECT_EQ(TimeCycle().PackFadedColour(29, 0.0f), 0xFF007FF7u);
    // Half faded: 123.5 and 63.75.
    EXPECT_EQ(TimeCycle().PackFadedColour(29, 0.5f), 0xFF003F7Bu);
    // Past 1.0 is held at 1.0: 255.
    EXPECT_EQ(TimeCycle().PackFadedColour(22, 0.0f) & 0xFFu, 0xFFu);
}

// ---------------------------------------------------------------------------
// The storm

struct sStormLog {
    std::vector<uint32_t> flashFrames;
    std::vector<int32_t> lockedHours;     // at the start of each flash
    std::vector<uint32_t> thunderFrames;
    std::vector<sSoundEffectRequest> thunders;
    std::vector<int32_t> states;          // the storm state after each frame, when it changed
    std::vector<int32_t> fadeBrightness;  // each frame of state 3
    uint32_t end = 0;
};

class TimeCycleStormTest : public TimeCycleTest {
protected:
    void SetUp() override {
        TimeCycleTest::SetUp();
        // Loading after the base reset and then forcing weather 5 keeps the storm possible for the
        // whole test: with the mode fixed at 5, hour changes bring the same weather again.
        LoadPattern();
        TimeCycle().SetWeather(5, true);
    }

    // Steps until the storm starts (state 1); false if it never does.
    static bool RunUntilStormStarts() {
        // The interval is below 750 frames, so 2000 steps are ample and a storm that never comes
        // ends as false and not as a hang.
        for (int32_t frame = 0; frame < 2000; ++frame) {
            Step();
            if (TimeCycle().GetStormState() != 0) return true;
        }
        return false;
    }

    // Steps through a whole storm, logging what the world sees.
    static sStormLog RunStorm() {
        sStormLog log;
        int32_t state = TimeCycle().GetStormState();
        log.states.push_back(state);
        bool wasFlashing = false;
        // Stops when the state has come back to 0 after at least one change, or after 400 frames.
        // A storm needs 142 steps from the frame it starts on, so the limit is reached only on a
        // failure.
        for (int32_t frame = 0; frame < 400 && !(state == 0 && log.states.size() > 1); ++frame) {
            const uint32_t sounds = SoundEffectCount();
            Step();
            if (TimeCycle().IsFlashing()) {
                log.flashFrames.push_back(FrameCounter());
                // A flash lowers the brightness to 3686, about 0.9 of 4096, and borrows the time
                // lock and weather 7 for as long as it lasts.
                EXPECT_EQ(TimeCycle().GetBrightness(), 3686);
                EXPECT_TRUE(TimeCycle().IsTimeLocked());
                EXPECT_EQ(TimeCycle().GetCurrentWeather(), 7);
                // Only the first frame of a flash is logged, giving one hour per strike and not
                // four.
                if (!wasFlashing) log.lockedHours.push_back(TimeCycle().GetLockedHour() >> 12);
            } else if (TimeCycle().GetStormState() == 2) {
                // Between two flashes the lock must be released and the real weather restored, not
                // just at the end of the storm.
                EXPECT_FALSE(TimeCycle().IsTimeLocked()) << FrameCounter();
                EXPECT_EQ(TimeCycle().GetCurrentWeather(), 5);
            }
            wasFlashing = TimeCycle().IsFlashing();
            if (SoundEffectCount() != sounds) {
                log.thunderFrames.push_back(FrameCounter());
                // At most one sound per frame is recorded. That is enough because strikes are more
                // than 15 frames apart and share one delay, so two thunders cannot fall on the
                // same frame.
                log.thunders.push_back(LastSoundEffect());
            }
            if (TimeCycle().GetStormState() == 3) log.fadeBrightness.push_back(TimeCycle().GetBrightness());
            if (TimeCycle().GetStormState() != state) {
                state = TimeCycle().GetStormState();
                log.states.push_back(state);
            }
        }
        log.end = FrameCounter();
        return log;
    }
};

TEST_F(TimeCycleStormTest, RunsThroughItsStatesWithFlashesAndThunder) {
    // Read before the storm starts, while it still holds the wait that is being tested.
    const int32_t interval = TimeCycle().GetStormInterval();
    ASSERT_TRUE(RunUntilStormStarts());
    const uint32_t started = FrameCounter();
    // The first frame after the interval has passed.
    EXPECT_EQ(started, static_cast<uint32_t>(interval) + 1);
    EXPECT_EQ(TimeCycle().GetStormStart(), started - 30);

    const int32_t strikes = TimeCycle().GetStrikeCount();
    ASSERT_TRUE(strikes == 2 || strikes == 3) << strikes;
    const uint32_t stormStart = TimeCycle().GetStormStart();
    std::vector<uint32_t> strikeFrames;
    std::vector<int32_t> strikeSounds;
    for (int32_t strike = 0; strike < strikes; ++strike) {
        const uint32_t frame = TimeCycle().GetStrikeFrame(strike);
        EXPECT_GE(frame, stormStart + 40);
        // The last possible strike is at frame 129 of the storm and the longest delay is 9, so the
        // last thunder comes at 138, before the fading starts at 140.
        EXPECT_LT(frame, stormStart + 130);
        for (const uint32_t earlier : strikeFrames) {
            // Strikes are not drawn in time order, so the unsigned difference may wrap. The signed
            // cast turns it back into a small negative number: 50 - 70 becomes -20, a distance of
            // 20.
            EXPECT_GT(std::abs(static_cast<int32_t>(frame - earlier)), 15);
        }
        for (const int32_t earlier : strikeSounds) {
            EXPECT_NE(TimeCycle().GetStrikeSound(strike), earlier);
        }
        strikeFrames.push_back(frame);
        strikeSounds.push_back(TimeCycle().GetStrikeSound(strike));
    }
    const int32_t delay = TimeCycle().GetThunderDelay();
    ASSERT_GE(delay, 2);
    ASSERT_LE(delay, 9);

    const sStormLog log = RunStorm();
    EXPECT_EQ(log.states, (std::vector<int32_t>{1, 2, 3, 0}));

    // Four flash frames from each strike frame, in time order.
    std::vector<uint32_t> sortedStrikes = strikeFrames;
    std::sort(sortedStrikes.begin(), sortedStrikes.end());
    std::vector<uint32_t> expectedFlashes;
    for (const uint32_t frame : sortedStrikes) {
        // A flash lasts four frames and strikes are at least 16 apart, so the lists of different
        // strikes never overlap.
        for (uint32_t k = 0; k < 4; ++k) expectedFlashes.push_back(frame + k);
    }
    EXPECT_EQ(log.flashFrames, expectedFlashes);
    // 14:00 for the first flash of the game, then 13:00 and 14:00 in turn.
    const std::vector<int32_t> hours = {14, 13, 14};
    EXPECT_EQ(log.lockedHours, std::vector<int32_t>(hours.begin(), hours.begin() + strikes));

    // Each strike's thunder follows it by the delay, at 129 - delay.
    ASSERT_EQ(log.thunders.size(), static_cast<size_t>(strikes));
    std::map<uint32_t, int32_t> soundByFrame;
    for (int32_t strike = 0; strike < strikes; ++strike) {
        soundByFrame[strikeFrames[strike] + static_cast<uint32_t>(delay)] = strikeSounds[strike];
    }
    for (size_t i = 0; i < log.thunders.size(); ++i) {
        // The lookup has to be checked first, because operator[] would add a sound number 0 for an
        // unexpected frame and hide the mistake.
        ASSERT_TRUE(soundByFrame.count(log.thunderFrames[i])) << log.thunderFrames[i];
        EXPECT_EQ(log.thunders[i].soundId, 815 + soundByFrame[log.thunderFrames[i]]);
        // The longer the delay, the quieter the thunder: 127 after 2 frames, 120 after 9.
        EXPECT_EQ(log.thunders[i].volume, 129 - delay);
        EXPECT_EQ(log.thunders[i].priority, 4);
        EXPECT_EQ(log.thunders[i].loop, 2);
        EXPECT_EQ(log.thunders[i].pitchOffset, 0);
        EXPECT_TRUE(log.thunders[i].scaledByLevel);
    }

    // Fading: from 3686 at its start +13 a frame until past 4095, then back
    // to 4096.
    ASSERT_FALSE(log.fadeBrightness.empty());
    for (size_t i = 0; i < log.fadeBrightness.size(); ++i) {
        EXPECT_EQ(log.fadeBrightness[i], 3686 + 13 * static_cast<int32_t>(i));
    }
    EXPECT_EQ(log.fadeBrightness.size(), size_t{32});  // 3686 + 13 x 32 = 4102 ends it
    EXPECT_EQ(TimeCycle().GetBrightness(), 4096);
    EXPECT_EQ(TimeCycle().GetLastStormEnd(), log.end);
    EXPECT_EQ(TimeCycle().GetStormStart() + 140 + 32, log.end);
    EXPECT_EQ(TimeCycle().GetCurrentWeather(), 5);
    EXPECT_FALSE(TimeCycle().IsTimeLocked());
}

TEST_F(TimeCycleStormTest, StrikesAreApartAndSoundsDistinctForManySeeds) {
    for (uint32_t seed = 0; seed < 60; ++seed) {
        ResetWorld();
        LoadPattern();
        TimeCycle().SetWeather(5, true);
        // Seeded after the load, so that nothing drawn while loading shifts the start of this
        // seed's stream.
        SeedRandomStreams(seed);
        ASSERT_TRUE(RunUntilStormStarts()) << seed;
        const int32_t strikes = TimeCycle().GetStrikeCount();
        for (int32_t i = 0; i < strikes; ++i) {
            for (int32_t j = 0; j < i; ++j) {
                EXPECT_GT(std::abs(static_cast<int32_t>(TimeCycle().GetStrikeFrame(i) - TimeCycle().GetStrikeFrame(j))),
                          15)
                    << seed;
                EXPECT_NE(TimeCycle().GetStrikeSound(i), TimeCycle().GetStrikeSound(j)) << seed;
            }
            EXPECT_LT(TimeCycle().GetStrikeSound(i), 5);
        }
    }
}

TEST_F(TimeCycleStormTest, NoStormOutsideWeatherFive) {
    TimeCycle().SetWeather(4, true);
    // 1500 frames are twice the longest interval, so in weather 5 a storm would have begun by now.
    for (int32_t frame = 0; frame < 1500; ++frame) {
        Step();
    }
    EXPECT_EQ(TimeCycle().GetStormState(), 0);
}

TEST_F(TimeCycleStormTest, FlashHoursAlternateFromStormToStorm) {
    std::vector<int32_t> hours;
    // Nothing is reloaded between the storms, so the alternation has to carry over. After a first
    // storm of three flashes the second one must begin with 13:00.
    for (int32_t storm = 0; storm < 2; ++storm) {
        ASSERT_TRUE(RunUntilStormStarts());
        const sStormLog log = RunStorm();
        hours.insert(hours.end(), log.lockedHours.begin(), log.lockedHours.end());
    }
    ASSERT_GE(hours.size(), size_t{4});
    for (size_t i = 0; i < hours.size(); ++i) {
        EXPECT_EQ(hours[i], i % 2 == 0 ? 14 : 13) << i;
    }
}

// Whether a strike flashes, by the current player's state.
TEST_F(TimeCycleStormTest, PlayerStateDecidesWhetherLightningFlashes) {
    struct sCase {
        const char* name;
        bool playerExists;
        bool inputLocked;
        bool fadeIdle;
        int32_t pdaMode;
        float activityTimer;
        int8_t activity;
        bool flashes;
    };
    const sCase cases[] = {
        {"no player object, whatever its state", false, true, false, 5, 1.0f, 0, true},
        {"free player", true, false, true, 0, 0.0f, 0, true},
        {"input locked", true, true, true, 0, 0.0f, 0, false},
        {"screen fade running", true, false, false, 0, 0.0f, 0, false},
        {"busy in the PDA", true, false, true, 4, 1.0f, 0, false},
        {"PDA mode below 4", true, false, true, 3, 1.0f, 0, true},
        {"activity timer out", true, false, true, 4, 0.0f, 0, true},
        {"activity byte negative", true, false, true, 6, 1.0f, -1, true},
    };
    for (const sCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ResetWorld();
        LoadPattern();
        TimeCycle().SetWeather(5, true);
        ASSERT_TRUE(RunUntilStormStarts());
        // The strikes are already drawn in state 1, and this step enters the state in which they
        // can flash.
        Step();  // state 2
        uint32_t first = TimeCycle().GetStrikeFrame(0);
        for (int32_t strike = 1; strike < TimeCycle().GetStrikeCount(); ++strike) {
            // The strikes are not sorted, so the earliest has to be searched for.
            first = std::min(first, TimeCycle().GetStrikeFrame(strike));
        }
        while (FrameCounter() + 1 < first) Step();

        // The state of the second player must not count.
        EnsurePlayer(1).SetInputLocked(true);
        if (testCase.playerExists) {
            cPlayer& player = EnsurePlayer(0);
            player.SetInputLocked(testCase.inputLocked);
            player.ScreenFade(0).SetLevel(testCase.fadeIdle ? 0 : cScreenFade::kFullLevel);
            player.SetActivity(testCase.activityTimer, testCase.activity);
        } else {
            // Removes the current player, in which case nothing forbids the flash. For the PDA
            // cases the rule is that mode 4 or above, a timer still running and an activity byte
            // that is not negative must all hold before the flash is held back.
            PlayerTable().Put(0, nullptr);
        }
        mSettings.mode = testCase.pdaMode;
        // The loop above stopped one frame short, so this step is the strike frame itself and the
        // state set up in between is what decides.
        Step();
        EXPECT_EQ(TimeCycle().IsFlashing(), testCase.flashes);
        EXPECT_EQ(TimeCycle().GetBrightness(), testCase.flashes ? 3686 : 4096);
        EXPECT_EQ(TimeCycle().IsTimeLocked(), testCase.flashes);
    }
}

TEST_F(TimeCycleStormTest, ForbiddenFlashesStillThunderAndEndAFadingStormAtOnce) {
    ASSERT_TRUE(RunUntilStormStarts());
    EnsurePlayer(0).SetInputLocked(true);
    const uint32_t sounds = SoundEffectCount();
    while (TimeCycle().GetStormState() != 3) {
        Step();
        ASSERT_FALSE(TimeCycle().IsFlashing());
        // Bounds the loop: the storm starts before frame 751 and fades 110 frames later, so a
        // counter above 2000 means that state 3 never comes.
        ASSERT_LE(FrameCounter(), 2000u);
    }
    // The thunder is not tied to the flash: each strike is still heard when its light is held
    // back.
    EXPECT_EQ(SoundEffectCount(), sounds + static_cast<uint32_t>(TimeCycle().GetStrikeCount()));
    // The first step in the fading state with the player still held up ends the storm, without the
    // 32 frames of brightening.
    Step();
    EXPECT_EQ(TimeCycle().GetStormState(), 0);
    EXPECT_EQ(TimeCycle().GetBrightness(), 4096);
    EXPECT_EQ(TimeCycle().GetLastStormEnd(), FrameCounter());
}

TEST_F(TimeCycleStormTest, FadingStormEndsAtOnceWhenThePlayerIsHeldUp) {
    ASSERT_TRUE(RunUntilStormStarts());
    while (TimeCycle().GetStormState() != 3) Step();
    // A second frame of fading, with brightness 3699, shows that the storm goes on by itself while
    // the player is free.
    Step();
    ASSERT_EQ(TimeCycle().GetStormState(), 3);
    ASSERT_LT(TimeCycle().GetBrightness(), 4096);
    EnsurePlayer(0).ScreenFade(0).SetLevel(cScreenFade::kFullLevel);
    Step();
    EXPECT_EQ(TimeCycle().GetStormState(), 0);
    EXPECT_EQ(TimeCycle().GetBrightness(), 4096);
    EXPECT_EQ(TimeCycle().GetLastStormEnd(), FrameCounter());
}

TEST_F(TimeCycleStormTest, FlashLightsTheSunTenPercentTowardsWhite) {
    ASSERT_TRUE(RunUntilStormStarts());
    while (!TimeCycle().IsFlashing()) Step();
    // Weather 7 at 14:00 of the pattern: sun channels byte x 8.
    const int32_t channels[3] = {PatternByte(7, 0, 14) * 8, PatternByte(7, 1, 14) * 8, PatternByte(7, 2, 14) * 8};
    uint32_t expected = 0xFF000000u;
    for (int32_t i = 0; i < 3; ++i) {
        // c + (255 - c) x 410 / 4096, whole numbers.
        const int32_t lit = channels[i] + (255 - channels[i]) * 410 / 4096;
        expected |= static_cast<uint32_t>(lit) << (8 * i);
    }
    EXPECT_EQ(TimeCycle().PackLitColour(0), expected);
    EXPECT_NE(TimeCycle().PackLitColour(0), TimeCycle().PackColour(0));
}

TEST_F(TimeCycleStormTest, StrikingStormKeepsTheNightFlagOfALockedTime) {
    ASSERT_TRUE(RunUntilStormStarts());
    while (!TimeCycle().IsFlashing()) Step();
    // The flash holds the time lock here, yet the running clock still decides between night and
    // day. A lock set by LockTimeOfDay shows day at such an hour.
    TimeCycle().SetClock(3 * kHour, false);
    EXPECT_TRUE(RenderWorld().IsNightLists());
}

// ---------------------------------------------------------------------------
// Statistics hooks

TEST_F(TimeCycleTest, DaysPassedIsATwelveBitField) {
    // 4095 is the largest number twelve bits hold, so the next day wraps the field to 0. The wrap
    // must not spill into other statistics, and the heat and wanted level are checked for that.
    for (int32_t day = 0; day < 4095; ++day) {
        GameStats().AddDayPassed();
    }
    EXPECT_EQ(GameStats().DaysPassed(), 4095u);
    GameStats().AddDayPassed();
    EXPECT_EQ(GameStats().DaysPassed(), 0u);
    GameStats().AccumulateHeat();
    EXPECT_EQ(GameStats().Heat(), 0u);
    EXPECT_EQ(GameStats().PeakWantedLevel(), 0u);
}

// ---------------------------------------------------------------------------
// The sample-data writer

size_t FileOffset(int32_t weather, int32_t row, int32_t hour) {
    // The same order as in the file builder, times 4 for the bytes: weather 4, row 25, hour 5 is
    // ((152 + 25) x 24 + 5) x 4 = 17012.
    return ((static_cast<size_t>(weather) * kRows + row) * kHours + hour) * 4;
}

int32_t ReadFileValue(const std::vector<uint8_t>& bytes, size_t offset) {
    // The bytes are widened to unsigned before shifting, since a top byte of FF shifted by 24 does
    // not fit a signed int. The final cast brings back negative values such as -4096.
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
                                static_cast<uint32_t>(bytes[offset + 2]) << 16 |
                                static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

TEST(TimeCycleWriter, WritesRowsAsFixedPointAndCopiesWeathers) {
    const char* text =
        "# comment\n"
        "weather 0\n"
        "sun      6=8,9,10  12=31,30,29   # morning and noon\n"
        "sun.heading 18=192\n"
        "rain 0=3\n"
        "weather 4 from 0\n"
        "rain 5=20\n"
        "gradient.bottom 23=1,2,3\n";
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ConvertTimeCycleText(text, bytes, &error)) << error;
    ASSERT_EQ(bytes.size(), kFileBytes);

    EXPECT_EQ(ReadFileValue(bytes, FileOffset(0, 0, 6)), 8 * 4096);
    // A row name with three values fills three consecutive file rows, one per channel, so the
    // third number of the sun lands in row 2.
    EXPECT_EQ(ReadFileValue(bytes, FileOffset(0, 2, 12)), 29 * 4096);
    // Hours that the text does not give are marked as having no value and not interpolated.
    // Filling them is left to the loader.
    EXPECT_EQ(ReadFileValue(bytes, FileOffset(0, 1, 7)), -4096);
    EXPECT_EQ(ReadFileValue(bytes, FileOffset(0, 3, 18)), 192 * 4096);
    EXPECT_EQ(ReadFileValue(bytes, FileOffset(0, 25, 0)), 3 * 4096);
    // Weather 4 copies 0 and replaces the rain row as a whole.
    EXPECT_EQ(ReadFileValue(bytes, FileOffset(4, 1, 6)), 9 * 4096);
    // The copied value at 00:00 is gone because naming a row again clears all its hours first. The
    // sun rows, which are not named again, keep what was copied.
    EXPECT_EQ(ReadFileValue(bytes, FileOffset(4, 25, 0)), -4096);
    EXPECT_EQ(ReadFileValue(bytes, FileOffset(4, 25, 5)), 20 * 4096);
    EXPECT_EQ(ReadFileValue(bytes, FileOffset(4, 37, 23)), 3 * 4096);
    // Weathers not named have no values.
    EXPECT_EQ(ReadFileValue(bytes, FileOffset(7, 0, 12)), -4096);
}

TEST(TimeCycleWriter, RejectsMalformedLines) {
    const char* bad[] = {
        "sun 1=1,1,1\n",                       // before any weather
        "weather 8\n",                         // no such weather
        "weather 1 from 1\n",                  // copies itself
        "weather 0\nmoon 1=1\n",               // unknown row
        "weather 0\nsun 1=1,1\n",              // two channels of three
        "weather 0\nrain 24=1\n",              // hour out of the day
        "weather 0\nrain 2=256\n",             // not a byte
        "weather 0\nrain 2\n",                 // no value
    };
    for (const char* text : bad) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(ConvertTimeCycleText(text, bytes, &error)) << text;
        // The message has to point to a line, so that a mistake in a hand-written text can be
        // found.
        EXPECT_NE(error.find("line "), std::string::npos) << text;
    }
}

}  // namespace

namespace {

// The rain output read as a whole level: its value shifted right by 8,
// rain from level 8 on. With one byte for every hour and weather the
// output holds byte x 2048 all day.
TEST_F(TimeCycleTest, TheRainLevelIsTheRainValueShiftedBy8AndRainStartsAt8) {
    struct sCase {
        int32_t byte;
        int32_t level;
        bool raining;
    };
    // A byte of 1 gives 2048 >> 8 = 8, the first level that counts as rain, and 31 gives 63488 >>
    // 8 = 248.
    const sCase cases[] = {{0, 0, false}, {1, 8, true}, {31, 248, true}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.byte);
        cTimeCycleFile file;
        for (int32_t weather = 0; weather < kWeathers; ++weather) {
            for (int32_t row = 0; row < kRows; ++row) {
                for (int32_t hour = 0; hour < kHours; ++hour) {
                    // The row is looked up through the output table, so the test follows the
                    // output number and not a fixed row. All other rows are 0.
                    file.Set(weather, row, hour, row == kOutputFileRow[cTimeCycle::kOutputRainLevel] ? c.byte : 0);
                }
            }
        }
        ASSERT_TRUE(TimeCycle().LoadFromBytes(file.Bytes()));
        // A time inside the hour makes the value pass through the blend, which must leave it exact
        // because both ends are equal.
        TimeCycle().SetClock(9 * kHour + 100, true);
        EXPECT_EQ(TimeCycle().GetRainValue(), c.byte * 2048.0f);
        EXPECT_EQ(TimeCycle().GetRainLevel(), c.level);
        EXPECT_EQ(TimeCycle().IsRaining(), c.raining);
    }
}

}  // namespace
