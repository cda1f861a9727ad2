#pragma once
// The game's statistics. What exists so far is what the time cycle feeds:
// play time, heat and the days passed. The counters are held here until the
// save record's stats section takes them over.

#include <cstdint>

class cGameStats {
public:
    // Days passed share a word with two other 12- and 8-bit counters.
    static constexpr uint32_t kDaysPassedMask = 0xFFF;
    // Heat stops growing once it passed this.
    static constexpr uint32_t kHeatLimit = 249;

    // Program start: every counter 0, peak 0.
    void Init();

    // Play time and run time grow by the seconds. The player's wanted timers
    // join in once wanted levels exist.
    void AddPlayTime(uint32_t seconds);
    // Once per game hour: heat += the hour's peak wanted level (while heat
    // is at most kHeatLimit); the peak returns to 0.
    void AccumulateHeat();
    // The 12-bit days-passed field; a full field wraps to 0 on its own.
    void AddDayPassed();
    // The 12-bit saves-made field; the save manager raises it on each write.
    void AddSaveMade();
    // Recomputes and stores the rating; returns its title text id.
    int32_t ComputeRating();

    uint32_t RunTime() const { return mRunTime; }
    uint32_t PlayTime() const { return mPlayTime; }
    uint32_t Heat() const { return mHeat; }
    uint32_t PeakWantedLevel() const { return mPeakWantedLevel; }
    uint32_t DaysPassed() const { return mDayCounters & kDaysPassedMask; }

private:
    uint32_t mRunTime = 0;
    // No wanted levels exist yet, so nothing raises it.
    uint32_t mPeakWantedLevel = 0;

    uint32_t mPlayTime = 0;
    uint32_t mHeat = 0;
    // Bits 0-11 days passed, 12-23 cheats used, 24-31 trucks robbed.
    uint32_t mDayCounters = 0;
};

// The one statistics object.
cGameStats& GameStats();
