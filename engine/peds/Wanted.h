#pragma once
// A player's wanted record. Crimes add wanted points; the points decide a
// level from 0 to 7; the points fall again while the police have lost sight
// of the player; changing vehicles buys evasion that hides levels; a level
// that drops to zero is first suspended for a while, during which a new
// crime brings the old level back. At level 3 and above the record also
// lays road traps ahead of a player who drives.
//
// The record belongs to the player of its index in the player table, whose
// frame counter, update rate, listener and HUD it uses; without that player
// it keeps its points and levels but nothing decays and no event is posted.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cPlayer;

class cWanted {
public:
    static constexpr int32_t kTopLevel = 7;
    // The maximum level a new record allows.
    static constexpr int32_t kMaxLevel = 6;
    static constexpr int32_t kCrimeKinds = 27;

    // State byte values.
    static constexpr uint8_t kStateIgnoring = 0;
    static constexpr uint8_t kStateActive = 1;
    // The level reads as 0 until a crime re-activates the record or the
    // suspension runs out.
    static constexpr uint8_t kStateSuspended = 2;

    // Decay modes: each mode adds one kind of decay to the one below it.
    static constexpr uint8_t kDecayNone = 0;
    static constexpr uint8_t kDecayBase = 1;
    static constexpr uint8_t kDecayDistance = 2;
    static constexpr uint8_t kDecayTime = 3;

    static constexpr uint16_t kSuspensionFrames = 300;
    static constexpr uint8_t kFlashFrames = 90;
    static constexpr uint8_t kFullMultiplier = 100;

    // Points needed for each level, and the points a level is set to.
    static constexpr std::array<uint32_t, kTopLevel + 1> kThresholds = {0, 50, 180, 550, 1200, 2400, 4800, 9600};
    // Level 7 has no band above it: it takes its threshold, as level 6 does.
    static constexpr std::array<uint32_t, kTopLevel + 1> kLevelPoints = {25, 80, 365, 875, 1800, 3600, 4800, 9600};

    explicit cWanted(int32_t playerIndex) : mPlayerIndex(static_cast<uint8_t>(playerIndex)) {}

    // ===== Queries =====
    // 0 while suspended.
    int32_t GetLevel() const { return mState == kStateSuspended ? 0 : mLevel; }
    int32_t GetRawLevel() const { return mLevel; }
    // The level less the levels the evasion pays for.
    int32_t GetEffectiveLevel() const { return mLevel - EvadedLevels(mLevel, mEvasion); }
    // The stars the HUD draws: the effective level.
    int32_t GetShownStars() const { return GetEffectiveLevel(); }
    bool IsFlashing() const { return mState == kStateSuspended || mFlashCountdown != 0; }

    // ===== Takedowns =====
    // A takedown is the evasion point the player earns for a vehicle he
    // takes (OnVehicleTaken), so takedowns pay stars off as the evasion
    // does, from the top star down, star k costing k and star 7, which the
    // six stars on screen never show, nothing. The HUD's takedown display
    // shows one slot per takedown that the top unpaid star (the one the
    // player is about to lose) needs.
    static constexpr std::array<uint8_t, kTopLevel + 1> kTakedownsPerStar = {0, 1, 2, 3, 4, 5, 6, 0};
    static constexpr uint8_t kTakedownTimerFrames = 90;
    // The top unpaid star's cost; 0 when nothing is unpaid.
    int32_t GetTakedownsNeeded() const;
    // Wanted, with at most one star left unpaid.
    bool IsLastStarLeft() const;
    // The takedown countdown starts again at 90.
    void RestartTakedownTimer() { mTakedownTimer = kTakedownTimerFrames; }
    uint8_t TakedownTimer() const { return mTakedownTimer; }
    // Whether the police are after the player: not suspended, wanted, and
    // either two unpaid levels or a sighting in pursuit just now.
    bool IsPoliceActive() const;
    // A police sensor saw the player less than 5 frames ago.
    bool WasSeenRecently() const;

    // ===== Changes =====
    // The police saw the player now; inPursuit for a pursuing unit.
    void MarkSeen(bool inPursuit);
    // Kinds outside 0..26 are ignored. The level follows the points at the
    // next Update. A report taken posts the owner's crime-reported word.
    void ReportCrime(int32_t kind, const sFixedVector& position);
    // level is clamped to 0..7. With onlyUpwards a level not above the
    // current one does nothing; a fall to 0 without reset suspends the
    // record at its old level. A level set posts the crime-reported word
    // too; the record's own changes (the maximum, a level paid off) do not.
    void SetLevel(int32_t level, bool onlyUpwards, bool reset);
    // Level 0 with the reset, for a new life: no crime was reported, so the
    // crime-reported word is not posted.
    void ClearLevel() { ApplyLevel(0, false, true); }
    // level is clamped to 0..6; a higher current level is lowered to it.
    void SetMaxLevel(int32_t level);
    // One level less; nothing at level 0.
    void LowerLevel(bool reset);
    // A suspended record becomes active at its stored level.
    void Reactivate();
    // One more point of evasion, bought by taking a new vehicle.
    void AddEvasionPoint();
    // At one unpaid level, unseen by pursuers, the points drop to the bottom
    // of the level's band.
    void DropToBandBottom();
    // Once per frame from the owning player's process: decay, the maximum
    // and minimum levels, the suspension and the road traps. True when the
    // level changed or a change was flagged since the last call.
    bool Update();
    // Counted before the wanted cheat changes the level directly.
    void NoteDirectChange(bool raise);

    // ===== Fields =====
    // The highest level the record allows (and the wanted cheat raises to).
    int32_t Limit() const { return mMaxLevel; }
    int32_t MinLevel() const { return mMinLevel; }
    void SetMinLevel(int32_t level);
    uint32_t Points() const { return mPoints; }
    uint8_t State() const { return mState; }
    void SetState(uint8_t state) { mState = state; }
    uint8_t DecayMode() const { return mDecayMode; }
    uint8_t Evasion() const { return mEvasion; }
    uint8_t Multiplier() const { return mMultiplier; }
    void SetMultiplier(uint8_t percent) { mMultiplier = percent; }
    uint16_t SuspensionTimer() const { return mSuspensionTimer; }
    // Frames since the police last saw the player, and since a pursuer did,
    // by the owner's frame counter.
    uint32_t FramesSinceSeen() const { return FramesSince(mLastSeen); }
    uint32_t FramesSinceSeenInPursuit() const { return FramesSince(mLastSeenInPursuit); }
    uint8_t& FlashCountdown() { return mFlashCountdown; }
    uint32_t DirectChanges() const { return mDirectChanges; }
    int32_t PlayerIndex() const { return mPlayerIndex; }

    // Levels paid by evasion, from level downwards: every level when all
    // down to 1 are paid. Level 7 costs nothing.
    static int32_t EvadedLevels(int32_t level, uint32_t evasion);
    // The evasion that pays every level from 1 to level.
    static uint32_t EvasionCost(int32_t level);

private:
    cPlayer* Owner() const;
    bool IsCurrentPlayers() const;
    uint32_t CurrentFrame() const;
    uint32_t FramesSince(int32_t stamp) const { return CurrentFrame() - static_cast<uint32_t>(stamp); }
    bool SeenInPursuitJustNow() const;
    void RecomputeLevel();
    bool ChangeLevel(int32_t oldLevel, int32_t newLevel, bool low, bool reset, bool keepPoints);
    // SetLevel without the word; false when nothing changed.
    bool ApplyLevel(int32_t level, bool onlyUpwards, bool reset);
    void DecayPoints(const cPlayer& owner, uint32_t step);
    void CutToMaxLevel();
    void RunSuspension(uint32_t step);
    void LayRoadTraps(cPlayer& owner);
    void RedrawStars();
    // Stars, from the top down, that the takedown tally pays for.
    void PostEvent(uint8_t word) const;

    // --- the record's fields, in their order ---
    int32_t mLevel = 0;
    uint32_t mPoints = 0;
    uint8_t mDecayMode = kDecayBase;
    uint8_t mState = kStateActive;
    uint8_t mChanged = 0;
    uint8_t mFlashCountdown = 0;
    int32_t mMaxLevel = kMaxLevel;
    int32_t mMinLevel = 0;
    int32_t mLastSeen = 0;
    int32_t mLastSeenInPursuit = 0;
    uint16_t mSuspensionTimer = 0;
    uint8_t mMultiplier = kFullMultiplier;
    uint8_t mPlayerIndex;
    uint8_t mEvasion = 0;
    uint8_t mTakedownTimer = 0;

    uint32_t mDirectChanges = 0;
};

// Small vehicle-hit amounts (below 20) raised along a rising curve; larger
// amounts unchanged.
int32_t BoostSmallDamage(int32_t amount);
