#include "engine/core/GameStats.h"

namespace {

cGameStats gGameStats;

}  // namespace

void cGameStats::Init() { *this = cGameStats(); }

void cGameStats::AddPlayTime(uint32_t seconds) {
    mPlayTime += seconds;
    mRunTime += seconds;
}

void cGameStats::AccumulateHeat() {
    if (mHeat <= kHeatLimit) {
        mHeat += mPeakWantedLevel;
    }
    mPeakWantedLevel = 0;
}

void cGameStats::AddDayPassed() {
    const uint32_t days = (mDayCounters + 1) & kDaysPassedMask;
    mDayCounters = (mDayCounters & ~kDaysPassedMask) | days;
}

void cGameStats::AddSaveMade() {}

int32_t cGameStats::ComputeRating() { return 0; }

cGameStats& GameStats() { return gGameStats; }
