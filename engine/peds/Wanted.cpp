#include "engine/peds/Wanted.h"

void cWanted::SetLevel(int32_t level, bool upwardsOnly, int32_t flag) {
    if (upwardsOnly && level < mLevel) return;
    mLastFlag = flag;
    if (level == mLevel) return;
    mLevel = level;
    mLevelChanged = 1;
    ++mLevelChanges;
}

void cWanted::NoteDirectChange(bool) { ++mDirectChanges; }

bool cWanted::TakeLevelChange() {
    const bool changed = mLevelChanged != 0;
    mLevelChanged = 0;
    return changed;
}

void cWanted::StampCrime(uint32_t frame, bool alsoSecond) {
    mCrimeFrame = frame;
    if (alsoSecond) mSecondCrimeFrame = frame;
}
