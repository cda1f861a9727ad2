/*
 * Expands the hourly rows of the data file into byte tables, then runs the clock, weather and
 * storms from them. Loading ends in a reset, and from then on Update is the per-frame path: it
 * adds the deltas to the outputs, steps the clock, rolls the weather at an hour change and finally
 * steps the storm. Interpolate is where tables, clock, weather pair and time lock meet, so
 * whatever changes one of these calls it afterwards. Lightning borrows the time lock to show a
 * bright hour for a few frames, then restores the saved weather pair.
 */
#include "engine/renderer/TimeCycle.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include "engine/audio/SoundEffects.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/GameStats.h"
#include "engine/core/MailDelivery.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/ScreenLayer.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/RenderWorld.h"
#include "engine/world/ParticleManager.h"

namespace {

constexpr const char* kFileName = "timecycle.dat";
// Marks an hour for which a file row gives no value; ExpandRow fills it from the valued hours on
// either side.
constexpr int32_t kNoValue = -4096;
constexpr int32_t kLastClock = cTimeCycle::kDay - 1;  // 98303

// An angle table wraps at 256, so both ExpandRow and Interpolate take its differences the short
// way round.
struct sTableShape {
    int32_t channels;
    bool angle;
};

// Tables 1 to 18, in the order their rows appear in a weather block.
constexpr sTableShape kTableShapes[cTimeCycle::kTableCount] = {
    {3, false}, {1, true},  {1, true},  {3, false}, {1, true},  {1, true},
    {3, false}, {3, false}, {3, false}, {1, false}, {3, false}, {1, false},
    {1, false}, {1, false}, {3, false}, {3, false}, {3, false}, {3, false},
};

constexpr int32_t kTableChannelBytes = cTimeCycle::kHourCount;
constexpr int32_t TableWeatherStride(int32_t channels) { return channels * kTableChannelBytes; }

// Running sum of table sizes: table 1 takes 8 weathers x 3 channels x 24 hours = 576 bytes, so
// table 2 starts at 576 and, being single-channel, ends at 768, where table 3 starts.
constexpr std::array<size_t, cTimeCycle::kTableCount> MakeTableOffsets() {
    std::array<size_t, cTimeCycle::kTableCount> offsets{};
    size_t offset = 0;
    for (int32_t table = 0; table < cTimeCycle::kTableCount; ++table) {
        offsets[table] = offset;
        offset += size_t{cTimeCycle::kWeatherCount} * TableWeatherStride(kTableShapes[table].channels);
    }
    return offsets;
}

constexpr std::array<size_t, cTimeCycle::kTableCount> kTableOffsets = MakeTableOffsets();

constexpr int32_t CountFileRows() {
    int32_t rows = 0;
    for (const sTableShape& shape : kTableShapes) rows += shape.channels;
    return rows;
}
static_assert(CountFileRows() == cTimeCycle::kFileRows);
// The 3 is the channel count of the last table; changing its shape means changing this check too.
static_assert(kTableOffsets.back() + cTimeCycle::kWeatherCount * 3 * kTableChannelBytes == cTimeCycle::kTableBytes);

// Where an output comes from. The channels of a colour table must stay in consecutive outputs,
// because the Pack functions read index, index + 1 and index + 2.
struct sOutputSource {
    int32_t table;  // 1-based
    int32_t channel;
};

constexpr sOutputSource kOutputSources[cTimeCycle::kOutputCount] = {
    {1, 0},  {1, 1},  {1, 2},  {2, 0},  {3, 0},  {4, 0},  {4, 1},  {4, 2},  {5, 0},  {6, 0},
    {7, 0},  {7, 1},  {7, 2},  {8, 0},  {8, 1},  {8, 2},  {9, 0},  {9, 1},  {9, 2},  {11, 0},
    {11, 1}, {11, 2}, {15, 0}, {15, 1}, {15, 2}, {10, 0}, {12, 0}, {13, 0}, {14, 0}, {16, 0},
    {16, 1}, {16, 2}, {17, 0}, {17, 1}, {17, 2}, {18, 0}, {18, 1}, {18, 2},
};

// Percent odds of the next weather (columns) after the current one (rows).
constexpr uint8_t kWeatherOdds[cTimeCycle::kWeatherCount][cTimeCycle::kWeatherCount] = {
    {40, 50, 5, 5, 0, 0, 0, 0},   {70, 25, 5, 0, 0, 0, 0, 0},    {30, 0, 20, 20, 10, 0, 20, 0},
    {10, 0, 30, 30, 20, 10, 0, 0}, {10, 0, 20, 50, 10, 10, 0, 0}, {10, 0, 20, 50, 10, 5, 5, 0},
    {10, 0, 60, 10, 0, 0, 20, 0},  {100, 0, 0, 0, 0, 0, 0, 0},
};

// Storm timing, in frames.
constexpr uint32_t kStormLeadIn = 30;
// Counted from mStormStart, which lies 30 frames in the past, so the earliest strike comes 10
// frames after the storm is started.
constexpr uint32_t kFirstStrikeOffset = 40;
constexpr uint32_t kStrikeSpread = 90;
constexpr int32_t kMinStrikeGap = 15;
constexpr uint32_t kFlashFrames = 4;
// Also counted from mStormStart: the striking state ends 110 frames after StartStorm.
constexpr int32_t kStormLength = 140;
// From 3686 back to 4096 takes 32 steps of 13.
constexpr int32_t kFadeStep = 13;
constexpr int32_t kThunderPriority = 4;
constexpr int32_t kMinThunderVolume = 50;

// Colour bytes are 5-bit and scale by 2048; angle bytes are 256ths of a turn.
constexpr int32_t kColourScale = 2048;
constexpr int32_t kAngleScale = 256;
constexpr int32_t kMaxChannel = 254;

// Fills the hours that have no value by walking the day from one valued
// hour to the next; angle rows take the short way round the circle.
void ExpandRow(const int32_t (&values)[cTimeCycle::kHourCount], bool angle, uint8_t* bytes) {
    // File values have 12 fraction bits. With 10.0 at one hour and 16.0 three hours later, the
    // step is 2.0 and the hours between become 12 and 14. The valued hours keep their own whole
    // part.
    constexpr int32_t hours = cTimeCycle::kHourCount;
    for (int32_t hour = 0; hour < hours; ++hour) {
        bytes[hour] = static_cast<uint8_t>(values[hour] >> 12);
    }
    int32_t first = 0;
    while (first < hours && values[first] == kNoValue) ++first;
    // A row without values becomes 0. The return is also needed because the search for the next
    // valued hour below would never end.
    if (first == hours) {
        std::fill(bytes, bytes + hours, uint8_t{0});
        return;
    }
    int32_t p = first;
    do {
        int32_t q = (p + 1) % hours;
        while (values[q] == kNoValue) q = (q + 1) % hours;
        int32_t n = q - p;
        // The walk crosses midnight: from hour 22 to hour 3, -19 becomes 5. A row with a single
        // value meets itself, so n becomes 24 and the difference 0, which spreads that value over
        // the day.
        if (n <= 0) n += hours;
        if (n > 1) {
            // Wide enough for any pair of file values.
            int64_t difference = int64_t{values[q]} - values[p];
            // From 250 to 10 the difference of -240 becomes +16. With four hours between them the
            // bytes run 254, 2, 6, the cast to uint8_t folding 258 and 262 back into the turn.
            if (angle) {
                if (difference < -128 * cTimeCycle::kHour) difference += 256 * cTimeCycle::kHour;
                if (difference > 128 * cTimeCycle::kHour) difference -= 256 * cTimeCycle::kHour;
            }
            const int64_t step = difference / n;
            for (int32_t k = 1; k < n; ++k) {
                bytes[(p + k) % hours] = static_cast<uint8_t>((values[p] + k * step) >> 12);
            }
        }
        p = q;
    } while (p != first);
}

// The low 12 bits are the fraction of the hour: 2048 gives 30, and the largest, 4095, gives 59.
int32_t MinuteOf(int32_t clock) { return ((clock & 0xFFF) * 60) >> 12; }

// One unsigned comparison covers both ends: the day is the 13 hours (0xD000 units) from 07:00, and
// a clock before 07:00 goes negative and wraps to a huge number. 20:00 gives 0xD000 and is night.
bool IsNightClock(int32_t clock) {
    // Night runs from 20:00 to 07:00.
    return static_cast<uint32_t>(clock - 7 * cTimeCycle::kHour) > 0xCFFF;
}

// Folding that Reset and AdvanceClock share: one day back or forward, and
// whatever is still outside the day becomes 0.
int32_t NormaliseClock(int64_t clock) {
    if (clock > kLastClock) {
        clock -= cTimeCycle::kDay;
    } else if (clock < 0) {
        clock = clock < -cTimeCycle::kDay ? 0 : clock + cTimeCycle::kDay;
    }
    return clock < 0 || clock > kLastClock ? 0 : static_cast<int32_t>(clock);
}

// Channels must already be within 0 to 255, since a larger or negative one would spill into its
// neighbours. The first channel lands in the lowest byte.
uint32_t PackChannels(const std::array<int32_t, 3>& channels) {
    return 0xFF000000u | static_cast<uint32_t>(channels[2]) << 16 | static_cast<uint32_t>(channels[1]) << 8 |
           static_cast<uint32_t>(channels[0]);
}

}  // namespace

bool cTimeCycle::Load() {
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> file(RomArchive().LoadFile(kFileName, &size));
    if (file == nullptr) {
        Trace("time cycle: cannot read \"%s\"", kFileName);
        return false;
    }
    return LoadFromBytes(std::span<const uint8_t>(file.get(), size));
}

bool cTimeCycle::LoadFromBytes(std::span<const uint8_t> bytes) {
    // This check is what lets the row pointer below run through the buffer without bounds tests.
    if (bytes.size() != kFileSize) {
        Trace("time cycle: \"%s\" has %zu bytes, expected %zu", kFileName, bytes.size(), kFileSize);
        return false;
    }
    const uint8_t* row = bytes.data();
    for (int32_t weather = 0; weather < kWeatherCount; ++weather) {
        for (int32_t table = 0; table < kTableCount; ++table) {
            const sTableShape& shape = kTableShapes[table];
            for (int32_t channel = 0; channel < shape.channels; ++channel) {
                int32_t values[kHourCount];
                for (int32_t hour = 0; hour < kHourCount; ++hour) {
                    values[hour] = static_cast<int32_t>(ReadLittleEndian32(row + hour * 4));
                }
                row += kHourCount * 4;
                uint8_t* out = mTables + kTableOffsets[table] + weather * TableWeatherStride(shape.channels) +
                               channel * kTableChannelBytes;
                ExpandRow(values, shape.angle, out);
            }
        }
    }
    // Must follow the expansion, as Reset takes the outputs from the new tables.
    Reset(0, 0);
    return true;
}

// Table counts from 1, the other arguments from 0, and none is range-checked. Table 2, weather 5,
// channel 0, hour 3 is byte 576 + 5 x 24 + 3 = 699.
uint8_t cTimeCycle::TableByte(int32_t table, int32_t weather, int32_t channel, int32_t hour) const {
    const int32_t index = table - 1;
    return mTables[kTableOffsets[index] + weather * TableWeatherStride(kTableShapes[index].channels) +
                   channel * kTableChannelBytes + hour];
}

void cTimeCycle::SetOverride(int32_t value, bool blend) {
    mOverride = value;
    mOverrideBlend = blend ? 1 : 0;
}

void cTimeCycle::ClearOverride() {
    mOverride = kNoOverride;
    mOverrideBlend = 0;
}

// Weather must be 0 to 7, as it indexes the tables unchecked. The lock is cleared and the clock
// folded before the night flag, text and outputs are derived from them. The next weather is 0, so
// the outputs start out drifting towards weather 0.
void cTimeCycle::Reset(int32_t weather, int32_t clock) {
    ClearOverride();
    mCurrentWeather = weather;
    mNextWeather = 0;
    mLockedHour = 0;
    mClockStopped = 0;
    mTimeLocked = 0;
    mDigitsChanged = 0;
    mFlashing = 0;
    mWeatherMode = kRandomWeather;
    mStormState = kStormCalm;
    mStormStart = 0;
    mLastStormEnd = 0;
    mBrightness = kNormalBrightness;
    // Frames that must pass after a storm before another may start. It is drawn here only, so the
    // same wait applies until the next reset.
    mStormInterval = 10 + static_cast<int32_t>(Random64A(740));
    mFlashToggle = 0;
    mClock = NormaliseClock(clock);
    mDisplayedClock = mClock;
    SetNightFlagUnlessLocked();
    RefreshClockText();
    Interpolate();
    mDayOfWeek = 0;
    ScreenLayer().OnDayChanged();
}

void cTimeCycle::Update() {
    // Nothing moves in such a step: the clock, outputs, storm state and digits flag all stay as
    // they are.
    if (Game().IsPaused() || CurrentScreen().IsMenuOnly() || Game().IsWorldFrozen()) return;

    mDigitsChanged = 0;
    const int32_t oldClock = mClock;
    const int32_t oldMinute = MinuteOf(oldClock);

    if (mClockStopped != 0) {
        if (mTimeLocked == 0) SetNightFlag();
        mClock = mDisplayedClock;
    } else {
        // The deltas are sized for 2048 frames an hour, which is kHour / kClockStep, so this loop
        // and the clock step belong together.
        for (sTimeCycleOutput& output : mOutputs) {
            output.value += output.delta;
        }
        mClock += kClockStep;
    }

    // The clock may stand at 24:00 inside this block, which still counts as night. Under a time
    // lock the weather does not roll, because the current pair is the locked one and the real pair
    // is saved aside.
    if (oldClock >> 12 != mClock >> 12) {
        if (mTimeLocked == 0) {
            SetNightFlag();
            // The move comes first, since DrawNextWeather picks its odds row by the current
            // weather.
            mCurrentWeather = mNextWeather;
            mNextWeather = mWeatherMode == kRandomWeather ? DrawNextWeather() : mWeatherMode;
        }
        GameStats().AccumulateHeat();
        MailDelivery().OnHour();
        // The fold must come before Interpolate, which would otherwise look up hour 24, one past
        // the end of a row.
        if (mClock >= kDay) {
            mClock -= kDay;
            StartNewDay();
        }
        Interpolate();
    }

    const int32_t minute = MinuteOf(mClock);
    if (minute != oldMinute) {
        mDisplayedClock = mClock;
        RefreshClockText();
        mDigitsChanged = 1;
        // From minute 59 to minute 0 the difference of -59 becomes 1.
        const int32_t passed = minute > oldMinute ? minute - oldMinute : minute - oldMinute + 60;
        GameStats().AddPlayTime(static_cast<uint32_t>(passed));
    }

    const int32_t rain = GetRainLevel();
    if (rain >= kRainFrom) {
        // Levels 8 to 254 give 0 to 7 here.
        EmitRain(GetParticleManager(), rain >> 5);
    }

    // Comes after the weather roll, so a storm can start in the very step that brings in storm
    // weather. It also runs while the clock is stopped.
    StepStorm();
}

int32_t cTimeCycle::GetRainLevel() const {
    // Read as an unsigned whole number, a negative value would wrap to the
    // top level and pour rain out of a clear sky: it counts as none.
    const float value = mOutputs[kOutputRainLevel].value;
    // Written as a negated test so that a NaN gives 0 too.
    if (!(value > 0.0f)) return 0;
    if (value >= 65536.0f) return kMaxChannel;
    return std::min(static_cast<int32_t>(value) >> 8, kMaxChannel);
}

// Starts no new day and rolls no weather, even when the clock is folded. The result can differ
// from the clock set: 250000 returns 151696, while the clock becomes 0.
int32_t cTimeCycle::SetClock(int32_t clock, bool quiet) {
    if (clock < 0) {
        clock += kDay;
    } else if (clock > kLastClock) {
        clock -= kDay;
    }
    mClock = clock < 0 || clock > kLastClock ? 0 : clock;
    mDisplayedClock = mClock;
    if (!quiet) SetNightFlagUnlessLocked();
    RefreshClockText();
    Interpolate();
    return clock;
}

void cTimeCycle::AdvanceClock(int32_t hours) {
    const int32_t oldClock = mClock;
    // The sum is made in 64 bits so that a large step cannot overflow before it is folded.
    mClock = NormaliseClock(int64_t{mClock} + hours);
    SetNightFlagUnlessLocked();
    RefreshClockText();
    Interpolate();
    // A forward move of less than a day ends lower only if it crossed midnight: 23:00 plus two
    // hours gives 01:00.
    if (mClock < oldClock) {
        StartNewDay();
    }
}

void cTimeCycle::SetDayOfWeek(int32_t day) {
    mDayOfWeek = day;
    ScreenLayer().OnDayChanged();
}

void cTimeCycle::SetWeather(int32_t kind, bool immediate) {
    // The tables have rows for weathers 0 to 7 only.
    if (kind < 0 || kind > kRandomWeather) return;
    // Without immediate, the mode is first read at the next hour change, where it becomes the next
    // weather; it becomes the current weather an hour later.
    mWeatherMode = kind;
    if (immediate && kind != kRandomWeather) {
        mCurrentWeather = kind;
        mNextWeather = kind;
        Interpolate();
    }
}

// Calls must not nest: a second one would save the locked weather over the real pair. With both
// weathers and both hours equal, Interpolate yields deltas of 0, so the outputs stand still
// although Update keeps adding them.
void cTimeCycle::LockTimeOfDay(int32_t hour) {
    mTimeLocked = 1;
    mLockedHour = hour * kHour;
    mSavedWeathers[0] = mCurrentWeather;
    mSavedWeathers[1] = mNextWeather;
    mCurrentWeather = kLockedWeather;
    mNextWeather = kLockedWeather;
    Interpolate();
}

// Valid only after LockTimeOfDay, whose saved pair it restores. The lock must be cleared before
// Interpolate, which then picks up the clock where it has run on to in the meantime.
void cTimeCycle::UnlockTimeOfDay() {
    mTimeLocked = 0;
    mCurrentWeather = mSavedWeathers[0];
    mNextWeather = mSavedWeathers[1];
    SetNightFlag();
    Interpolate();
}

int32_t cTimeCycle::GetStreakIntensity() const {
    const auto value = static_cast<int32_t>(mOutputs[kOutputStreakIntensity].value);
    return std::clamp(value >> 11, 0, 31);
}

bool cTimeCycle::IsNight() const { return RenderWorld().IsNightLists(); }

// A table byte of 31 is held as 31 x 2048 = 63488 and comes out as 248.
uint32_t cTimeCycle::PackColour(int32_t index) const {
    std::array<int32_t, 3> channels{};
    for (int32_t i = 0; i < 3; ++i) {
        // The floor only catches float drift below 0.
        channels[i] = std::clamp(static_cast<int32_t>(mOutputs[index + i].value) >> 8, 0, kMaxChannel);
    }
    return PackChannels(channels);
}

// At flash brightness 3686 a channel of 100 gains 155 x 410 / 4096 = 15 and becomes 115.
uint32_t cTimeCycle::PackLitColour(int32_t index) const {
    const uint32_t packed = PackColour(index);
    const int32_t e = mBrightness;
    std::array<int32_t, 3> channels{};
    for (int32_t i = 0; i < 3; ++i) {
        int32_t c = static_cast<int32_t>((packed >> (8 * i)) & 0xFF);
        if (e < kNormalBrightness) {
            c += (255 - c) * (kNormalBrightness - e) / kNormalBrightness;
        } else if (e > kNormalBrightness) {
            c -= c * (e - kNormalBrightness) / kNormalBrightness;
        }
        channels[i] = c;
    }
    return PackChannels(channels);
}

uint32_t cTimeCycle::PackFadedColour(int32_t index, float fade) const {
    std::array<int32_t, 3> channels{};
    for (int32_t i = 0; i < 3; ++i) {
        const float level = std::clamp(mOutputs[index + i].value / 65535.0f, -1.0f, 1.0f);
        // The detour through int32_t matters for negative levels, whose direct conversion from
        // float to uint8_t is undefined. An output of 63488 at fade 0.5 gives 123.
        channels[i] = static_cast<uint8_t>(static_cast<int32_t>(level * (1.0f - fade) * 255.0f));
    }
    return PackChannels(channels);
}

// Blends in a single line from the current weather at this hour to the next weather at the next
// hour, so time and weather change together. With bytes 10 and 14 a quarter past the hour, the
// value is 20480 + 2048 = 22528 and the delta 4; the remaining 1536 frames add 6144 and reach 14 x
// 2048.
void cTimeCycle::Interpolate() {
    int32_t hour = 0;
    int32_t nextHour = 0;
    int32_t fraction = 0;
    if (mTimeLocked != 0) {
        hour = mLockedHour >> 12;
        nextHour = hour;
        fraction = mLockedHour & 0xFFF;
    } else {
        hour = mClock >> 12;
        nextHour = hour == kHourCount - 1 ? 0 : hour + 1;
        fraction = mClock & 0xFFF;
    }
    for (int32_t i = 0; i < kOutputCount; ++i) {
        const sOutputSource& source = kOutputSources[i];
        const int32_t a = TableByte(source.table, mCurrentWeather, source.channel, hour);
        const int32_t b = TableByte(source.table, mNextWeather, source.channel, nextHour);
        int32_t scale = kColourScale;
        int32_t d = b - a;
        if (kTableShapes[source.table - 1].angle) {
            scale = kAngleScale;
            // The value itself is not folded: going from 250 to 10 it climbs towards 266 x 256,
            // past a full turn, until the next hour sets it afresh.
            if (d < -127) d += 256;
            if (d > 127) d -= 256;
        }
        const int64_t span = int64_t{d} * scale;
        const int64_t value = int64_t{a} * scale + ((span * fraction + 2048) >> 12);
        mOutputs[i].value = static_cast<float>(value);
        mOutputs[i].delta = static_cast<float>(span) / 2048.0f;
    }
}

// Goes by the clock alone, so callers first make sure that time is not locked.
void cTimeCycle::SetNightFlag() { RenderWorld().SetNightLists(IsNightClock(mClock)); }

bool cTimeCycle::WantsNightLists() const {
    // A flash locks the time too, but only while striking, and then the geometry still follows the
    // real clock.
    const bool forcedDay = mTimeLocked != 0 && mStormState != kStormStriking;
    return !forcedDay && IsNightClock(mClock);
}

void cTimeCycle::SetNightFlagUnlessLocked() { RenderWorld().SetNightLists(WantsNightLists()); }

// Needs a clock already folded into the day, as each number has just two digits.
void cTimeCycle::RefreshClockText() {
    const int32_t hour = mClock >> 12;
    const int32_t minute = MinuteOf(mClock);
    mClockText[0] = static_cast<char>('0' + hour / 10);
    mClockText[1] = static_cast<char>('0' + hour % 10);
    mClockText[2] = ':';
    mClockText[3] = static_cast<char>('0' + minute / 10);
    mClockText[4] = static_cast<char>('0' + minute % 10);
    mClockText[5] = '\0';
}

void cTimeCycle::StartNewDay() {
    // The day is stored before the others are told, so that they can read the new one.
    mDayOfWeek = mDayOfWeek >= 6 ? 0 : mDayOfWeek + 1;
    ScreenLayer().OnDayChanged();
    GameStats().AddDayPassed();
    MailDelivery().OnDay();
}

// Walks the running sum of the current weather's row. In weather 0 a draw of 45 exceeds 40 but not
// 40 + 50, so weather 1 follows.
int32_t cTimeCycle::DrawNextWeather() const {
    const auto draw = static_cast<int32_t>(Random64A(100));
    int32_t sum = 0;
    for (int32_t next = 0; next < kWeatherCount; ++next) {
        sum += kWeatherOdds[mCurrentWeather][next];
        if (draw <= sum) return next;
    }
    return 0;  // every row sums to 100, so the draw is always placed
}

bool cTimeCycle::LightningMayFlash() const {
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return true;
    const bool busy = PdaSettings().Mode() >= 4 && player->ActivityTimer() > 0.0f && player->ActivityByte() >= 0;
    return !player->IsInputLocked() && IsPlayerScreenFadeIdle(PlayerTable().CurrentIndex()) && !busy;
}

void cTimeCycle::StepStorm() {
    const uint32_t frame = FrameCounter();
    // Set again by StepStrikes in each step that shows a flash, so the flag never outlasts its
    // step.
    mFlashing = 0;
    switch (mStormState) {
        case kStormCalm:
            // Storm weather matters only for the start; a storm under way runs through its states
            // whatever the weather becomes.
            if (mCurrentWeather == kStormWeather && frame > mLastStormEnd + static_cast<uint32_t>(mStormInterval)) {
                StartStorm(frame);
            }
            break;
        case kStormStarting:
            mStormState = kStormStriking;
            break;
        case kStormStriking:
            StepStrikes(frame);
            break;
        case kStormFading:
            FadeStorm(frame);
            break;
        default:
            break;
    }
}

void cTimeCycle::StartStorm(uint32_t frame) {
    mStormStart = frame - kStormLeadIn;
    mStormState = kStormStarting;
    // The strike arrays hold three entries, so the draw may add at most 1.
    mStrikeCount = static_cast<uint8_t>(2 + Random16A(2));
    for (int32_t strike = 0; strike < mStrikeCount; ++strike) {
        uint32_t strikeFrame = 0;
        bool apart = false;
        // Redraws until the strike is more than 15 frames from each earlier one. Two earlier
        // strikes rule out at most 62 of the 90 offsets, so a free one remains; a wider gap or
        // smaller spread could make this loop endless.
        while (!apart) {
            strikeFrame = mStormStart + kFirstStrikeOffset + Random64A(kStrikeSpread);
            apart = std::all_of(mStrikeFrames, mStrikeFrames + strike, [strikeFrame](uint32_t earlier) {
                return std::abs(static_cast<int32_t>(strikeFrame - earlier)) > kMinStrikeGap;
            });
        }
        mStrikeFrames[strike] = strikeFrame;
    }
    // Gives each strike of the storm a different sound, which needs at least as many sounds as
    // strikes.
    for (int32_t strike = 0; strike < mStrikeCount; ++strike) {
        uint8_t sound = 0;
        do {
            sound = static_cast<uint8_t>(Random16A(kThunderSounds));
        } while (std::find(mStrikeSounds, mStrikeSounds + strike, sound) != mStrikeSounds + strike);
        mStrikeSounds[strike] = sound;
    }
    mThunderDelay = 2 + static_cast<int32_t>(Random64A(8));
}

void cTimeCycle::StepStrikes(uint32_t frame) {
    const bool mayFlash = LightningMayFlash();
    for (int32_t strike = 0; strike < mStrikeCount; ++strike) {
        const uint32_t strikeFrame = mStrikeFrames[strike];
        // The unsigned difference is huge before the strike, so this holds only for the strike
        // frame and the three after it.
        if (frame - strikeFrame < kFlashFrames && mayFlash) {
            mFlashing = 1;
        }
        if (mFlashing != 0) {
            // Stays in force after the flash; FadeStorm brings the brightness back once the
            // strikes are over.
            mBrightness = kFlashBrightness;
        }
        // Thunder does not depend on mayFlash, so it is heard even when the flash is held back.
        // The shortest delay, 2, gives volume 127.
        if (frame == strikeFrame + static_cast<uint32_t>(mThunderDelay)) {
            const int32_t volume = std::max(129 - mThunderDelay, kMinThunderVolume);
            PlaySoundEffectScaled(static_cast<uint16_t>(kFirstThunderSound + mStrikeSounds[strike]), volume,
                                  kThunderPriority, 2, 0, 1);
        }
    }
    // The locked weather doubles as the sign that the lock is held: the first frame of a flash
    // locks, the following ones leave it alone, and the first frame without a flash unlocks.
    if (mFlashing != 0 && mCurrentWeather != kLockedWeather) {
        // The first flash of the game shows 14:00, later ones 13:00 and
        // 14:00 in turn.
        LockTimeOfDay(mFlashToggle != 0 ? 13 : 14);
        mFlashToggle ^= 1;
    } else if (mFlashing == 0 && mCurrentWeather == kLockedWeather) {
        UnlockTimeOfDay();
    }
    // Tested after the unlock above, so the locked hour is not carried into the fade.
    if (static_cast<int32_t>(frame - mStormStart) >= kStormLength) {
        mStormState = kStormFading;
    }
}

void cTimeCycle::FadeStorm(uint32_t frame) {
    mBrightness += kFadeStep;
    // Ends at once when no flash has lowered the brightness, or when flashes are not allowed, in
    // which case the brightness jumps back instead of fading.
    if (mBrightness > kNormalBrightness - 1 || !LightningMayFlash()) {
        mLastStormEnd = frame;
        mBrightness = kNormalBrightness;
        mStormState = kStormCalm;
    }
}

cTimeCycle& TimeCycle() {
    static cTimeCycle timeCycle;
    return timeCycle;
}
