#pragma once
// The time cycle: the game clock and day of the week, the weather with its
// hourly changes and thunderstorms, and the per-hour tables that light and
// tint the world. Every frame the clock advances and each output moves a
// little towards the next hour's value; at each hour the outputs are taken
// from the tables again and the weather rolls on. Main thread only.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// One game hour in clock units (the clock is 4.12 hours).
inline constexpr uint32_t kGameClockHour = 4096;

struct sTimeCycleOutput {
    float value = 0.0f;
    float delta = 0.0f;  // added to value every frame
};

class cTimeCycle {
public:
    static constexpr int32_t kOutputCount = 38;
    static constexpr int32_t kWeatherCount = 8;
    static constexpr int32_t kHourCount = 24;
    static constexpr int32_t kTableCount = 18;

    static constexpr int32_t kHour = 4096;
    static constexpr int32_t kDay = kHourCount * kHour;
    static constexpr int32_t kClockStep = 2;

    // Weather mode kRandomWeather draws the next weather from the odds table.
    static constexpr int32_t kRandomWeather = 8;
    static constexpr int32_t kStormWeather = 5;
    // Locked time and lightning flashes show this weather.
    static constexpr int32_t kLockedWeather = 7;

    static constexpr int32_t kStormCalm = 0;
    static constexpr int32_t kStormStarting = 1;
    static constexpr int32_t kStormStriking = 2;
    static constexpr int32_t kStormFading = 3;

    static constexpr int32_t kNormalBrightness = 4096;
    static constexpr int32_t kFlashBrightness = 3686;

    static constexpr uint16_t kFirstThunderSound = 815;
    static constexpr int32_t kThunderSounds = 5;

    // Output entries that the rest of the game reads.
    static constexpr int32_t kOutputSunColour = 0;
    static constexpr int32_t kOutputSunHeading = 3;
    static constexpr int32_t kOutputSunElevation = 4;
    static constexpr int32_t kOutputAmbientColour = 13;
    static constexpr int32_t kOutputWaterColour = 22;
    // The lamp streaks' intensity: an output no other reader uses.
    static constexpr int32_t kOutputStreakIntensity = 26;
    static constexpr int32_t kOutputRainLevel = 28;
    static constexpr int32_t kOutputSkyColour = 29;
    static constexpr int32_t kOutputGradientTop = 32;
    static constexpr int32_t kOutputGradientBottom = 35;

    // "timecycle.dat": 8 weathers x 38 rows x 24 little-endian int32.
    static constexpr int32_t kFileRows = 38;
    static constexpr size_t kFileSize = size_t{kWeatherCount} * kFileRows * kHourCount * 4;
    // 10 colour tables of 3 channels and 8 single tables, each 8 x 24 bytes.
    static constexpr size_t kTableBytes = size_t{kWeatherCount} * kHourCount * (10 * 3 + 8);

    // Reads "timecycle.dat" from the game-data archive; false, with a trace
    // line, when it is missing or malformed.
    bool Load();
    // Expands the file's rows into the tables and resets to weather 0 at
    // 00:00. A buffer of any other size than kFileSize is refused and the
    // tables are left as they were.
    bool LoadFromBytes(std::span<const uint8_t> bytes);

    void Reset(int32_t weather, int32_t clock);
    // Once per process step.
    void Update();

    // Folds a clock of one day either side back into the day and returns
    // that; a clock still outside is set as 0. Quiet leaves the night flag.
    int32_t SetClock(int32_t clock, bool quiet);
    // Moves the clock on by hours (4.12); passing midnight starts a new day.
    void AdvanceClock(int32_t hours);
    void SetDayOfWeek(int32_t day);
    // Weather mode 0..7 fixes the next weather, kRandomWeather draws it;
    // immediate also makes a fixed kind the current weather. Other kinds
    // are ignored.
    void SetWeather(int32_t kind, bool immediate);
    // Shows the given whole hour in weather kLockedWeather until unlocked.
    void LockTimeOfDay(int32_t hour);
    void UnlockTimeOfDay();
    // While stopped the clock holds at the displayed clock.
    void SetClockStopped(bool stopped) { mClockStopped = stopped ? 1 : 0; }

    // "HH:MM".
    std::string_view GetClockText() const { return std::string_view(mClockText, kClockTextLength); }

    // Outputs index..index + 2 as 0xFFBBGGRR, each channel 0 to 254.
    uint32_t PackColour(int32_t index) const;
    // PackColour moved towards white (brightness below 4096) or black.
    uint32_t PackLitColour(int32_t index) const;
    // Each channel value / 65535 (within -1..1) x (1 - fade) x 255.
    uint32_t PackFadedColour(int32_t index, float fade) const;

    // Sets every output from the tables at the current hour and its delta
    // towards the next hour.
    void Interpolate();

    int32_t GetClock() const { return mClock; }
    int32_t GetDisplayedClock() const { return mDisplayedClock; }
    int32_t GetDayOfWeek() const { return mDayOfWeek; }
    int32_t GetCurrentWeather() const { return mCurrentWeather; }
    int32_t GetNextWeather() const { return mNextWeather; }
    int32_t GetWeatherMode() const { return mWeatherMode; }
    bool IsTimeLocked() const { return mTimeLocked != 0; }
    int32_t GetLockedHour() const { return mLockedHour; }
    bool DigitsChanged() const { return mDigitsChanged != 0; }
    // A clock set from outside shows new digits until the next update.
    void MarkDigitsChanged() { mDigitsChanged = 1; }
    // The night flag last handed to the world renderer.
    bool IsNight() const;
    // Whether the world should show its night geometry: night by the clock,
    // unless locked time forces day (except while lightning strikes).
    bool WantsNightLists() const;

    // An override the world asks of the time cycle (a lucky lion's statue
    // near the viewer asks for 5 without blending, its collection for 7
    // with): the last one asked for stands until another is asked for or
    // the cycle is reset. What a value shows is the looks' business; the
    // cycle keeps the request for its readers.
    static constexpr int32_t kNoOverride = -1;
    void SetOverride(int32_t value, bool blend);
    void ClearOverride();
    bool IsOverridden() const { return mOverride != kNoOverride; }
    int32_t GetOverride() const { return mOverride; }
    bool IsOverrideBlended() const { return mOverrideBlend != 0; }

    int32_t GetStormState() const { return mStormState; }
    uint32_t GetStormStart() const { return mStormStart; }
    int32_t GetStormInterval() const { return mStormInterval; }
    uint32_t GetLastStormEnd() const { return mLastStormEnd; }
    int32_t GetThunderDelay() const { return mThunderDelay; }
    int32_t GetStrikeCount() const { return mStrikeCount; }
    uint32_t GetStrikeFrame(int32_t strike) const { return mStrikeFrames[strike]; }
    int32_t GetStrikeSound(int32_t strike) const { return mStrikeSounds[strike]; }
    int32_t GetBrightness() const { return mBrightness; }
    bool IsFlashing() const { return mFlashing != 0; }
    // The lamp streaks' intensity 0 to 31: the streak output's 5-bit table
    // value.
    int32_t GetStreakIntensity() const;

    // The weather's rain value as the time cycle interpolates it.
    float GetRainValue() const { return mOutputs[kOutputRainLevel].value; }
    // The rain value as a whole level 0 to 254 (shifted right by 8; a
    // negative value counts as none); kRainFrom and above is rain. The
    // pedestrians hurry at the same level.
    static constexpr int32_t kRainFrom = 8;
    int32_t GetRainLevel() const;
    bool IsRaining() const { return GetRainLevel() >= kRainFrom; }

    float GetOutput(int32_t index) const { return mOutputs[index].value; }
    float GetOutputDelta(int32_t index) const { return mOutputs[index].delta; }

    // The expanded tables, table 1 first; each is [weather][channel][hour].
    std::span<const uint8_t> TableBytes() const { return mTables; }
    // One byte of table 1..18.
    uint8_t TableByte(int32_t table, int32_t weather, int32_t channel, int32_t hour) const;

private:
    static constexpr int32_t kMaxStrikes = 3;
    static constexpr int32_t kClockTextLength = 5;

    void SetNightFlag();
    void SetNightFlagUnlessLocked();
    void RefreshClockText();
    void StartNewDay();
    int32_t DrawNextWeather() const;
    bool LightningMayFlash() const;
    void StepStorm();
    void StartStorm(uint32_t frame);
    void StepStrikes(uint32_t frame);
    void FadeStorm(uint32_t frame);

    sTimeCycleOutput mOutputs[kOutputCount];
    int32_t mBrightness = kNormalBrightness;
    uint8_t mTables[kTableBytes] = {};
    int32_t mDayOfWeek = 0;
    int32_t mClock = 0;
    int32_t mDisplayedClock = 0;
    int32_t mLockedHour = 0;
    int32_t mCurrentWeather = 0;
    int32_t mNextWeather = 0;
    int32_t mSavedWeathers[2] = {};
    int32_t mWeatherMode = kRandomWeather;
    int32_t mStormState = kStormCalm;
    uint32_t mStormStart = 0;
    int32_t mStormInterval = 0;
    uint32_t mLastStormEnd = 0;
    int32_t mThunderDelay = 0;
    uint32_t mStrikeFrames[kMaxStrikes] = {};
    uint8_t mStrikeSounds[kMaxStrikes] = {};
    uint8_t mStrikeCount = 0;
    uint8_t mFlashToggle = 0;
    uint8_t mFlashing = 0;
    char mClockText[kClockTextLength + 1] = "00:00";
    uint8_t mClockStopped = 0;
    uint8_t mTimeLocked = 0;
    uint8_t mDigitsChanged = 0;
    int32_t mOverride = kNoOverride;
    uint8_t mOverrideBlend = 0;
};

// The one time cycle of the game.
cTimeCycle& TimeCycle();

// Overrides the time cycle (cTimeCycle::SetOverride).
inline void SetTimeCycleOverride(int32_t value, bool blend) { TimeCycle().SetOverride(value, blend); }
