#pragma once
// A player's wanted record: the level, the highest level the wanted cheat
// may raise it to, the points and state the police response keeps, and the
// crime frames. The police response comes with its own subsystem; until
// then level changes are counted and reported once to the player's process.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cWanted {
public:
    static constexpr int32_t kMaxLevel = 6;
    // State byte values: crimes ignored, active, and evading (suspended).
    static constexpr uint8_t kStateIgnoring = 0;
    static constexpr uint8_t kStateActive = 1;
    static constexpr uint8_t kStateEvading = 2;

    explicit cWanted(int32_t playerIndex) : mPlayerIndex(playerIndex) {}

    int32_t GetLevel() const { return mLevel; }
    // With upwardsOnly, a lower level is refused. flag is handed on.
    void SetLevel(int32_t level, bool upwardsOnly, int32_t flag);
    // Called before a direct change of the level.
    void NoteDirectChange(bool raise);
    // Whether the level changed since the last call.
    bool TakeLevelChange();

    int32_t Limit() const { return mLimit; }
    void SetLimit(int32_t limit) { mLimit = limit; }

    uint32_t LevelChanges() const { return mLevelChanges; }
    uint32_t DirectChanges() const { return mDirectChanges; }
    int32_t LastLevelFlag() const { return mLastFlag; }

    uint8_t State() const { return mState; }
    void SetState(uint8_t state) { mState = state; }
    uint8_t Points() const { return mPoints; }
    // Whether crimes count: not while the record ignores them.
    bool AcceptsCrimes() const { return mState != kStateIgnoring; }
    // A crime of kind at position. Counted, with the last, until the police
    // response turns crimes into points.
    void ReportCrime(int32_t kind, const sFixedVector& position) {
        mLastCrimeKind = kind;
        mLastCrimePosition = position;
        ++mCrimes;
    }
    uint32_t Crimes() const { return mCrimes; }
    int32_t LastCrimeKind() const { return mLastCrimeKind; }
    const sFixedVector& LastCrimePosition() const { return mLastCrimePosition; }
    // The frame stamps of the last crime; second only when asked.
    void StampCrime(uint32_t frame, bool alsoSecond);
    uint32_t CrimeFrame() const { return mCrimeFrame; }
    uint32_t SecondCrimeFrame() const { return mSecondCrimeFrame; }
    // A vehicle taken from its owner; counted until the police response
    // judges thefts.
    void RegisterTheft() { ++mThefts; }
    uint32_t Thefts() const { return mThefts; }
    int32_t PlayerIndex() const { return mPlayerIndex; }

private:
    int32_t mPlayerIndex;
    int32_t mLevel = 0;
    int32_t mLimit = kMaxLevel;
    uint32_t mLevelChanges = 0;
    uint32_t mDirectChanges = 0;
    int32_t mLastFlag = 0;
    uint32_t mCrimeFrame = 0;
    uint32_t mSecondCrimeFrame = 0;
    uint32_t mThefts = 0;
    uint8_t mState = kStateActive;
    uint8_t mPoints = 0;
    uint8_t mLevelChanged = 0;
    uint32_t mCrimes = 0;
    int32_t mLastCrimeKind = -1;
    sFixedVector mLastCrimePosition{};
};
