#pragma once
// The mission replay manager: plays a story mission again against the clock
// without changing the real game. The save record is kept aside when the
// replay begins, the mission runs in a clean world, and afterwards the real
// game comes back with only the new best time and medal added. Many parts
// of the game ask it whether replay mode is on.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/HudCounters.h"
#include "engine/core/SaveGame.h"

class cSpriteFrames;

class cReplayMgr {
public:
    // Thirty minutes: the timer never counts further.
    static constexpr uint32_t kLimitFrames = 54000;
    static constexpr int32_t kStartCountdown = 80;
    // The start countdown's step that prepares the world for the mission.
    static constexpr int32_t kPrepareStep = 16;
    // The end countdown's step that records the result and restores the
    // real game.
    static constexpr int32_t kRestoreStep = 61;
    static constexpr int16_t kEndCountdownShort = 87;
    static constexpr int16_t kEndCountdownLong = 175;
    // The story missions with a best time and medal, from the record of
    // the first one.
    static constexpr int32_t kFirstStoryMission = 945;
    static constexpr int32_t kStoryEntries = 62;
    static constexpr int32_t kReplayAppId = 35;
    static constexpr int32_t kTutorialAfterReplay = 3;
    static constexpr int32_t kNoMission = -1;
    static constexpr int32_t kNoThreshold = -1;
    // Medal thresholds are held for medals 3, 2 and 1, in this order.
    static constexpr int32_t kThresholdCount = 3;

    // Contact ids with an overview sprite set; any other has none.
    static const char* MissionOverviewSetName(int32_t contactId);
    // Loads the overview set of the contact into frames (the screen that
    // shows it owns them); false when the contact has none or it cannot be
    // read.
    static bool LoadMissionOverview(int32_t contactId, cSpriteFrames& frames);

    // Per frame: the start and end countdowns and the timer.
    void Process();
    // The PDA's loading transition, when it starts a replay.
    void BeginReplay();
    // Keeps the real game aside and gives the replay a new game with the
    // player's settings.
    void BackUpGame();
    // The HUD is up in replay mode: the run starts, and the shortcut bar
    // goes back to its start.
    void StartRun();
    void OnMissionEnded(bool passed);
    void QuitReplay();
    void OnCheatUsed();
    // Every frame while the player's death or arrest runs in replay mode:
    // holds the end countdown at its last two frames. Once the sequence
    // stops holding it, the countdown ends and replay mode with it.
    void EndOnDeathOrArrest();
    void PauseForPlayer(bool pause);
    void PauseForMiniGame(bool pause);
    // The PDA's white-fade transition: back to idle.
    void Reset();
    void CreateTimerDisplay();
    // Carries the settings changed during the replay into the kept copy,
    // then restores the whole record from it.
    void RestoreGame();

    // Set when the replay prepares the world, until the replay is over (its
    // end, its quit or the reset to idle); the save manager's world start
    // skips loading while it is set.
    bool IsReplayStarted() const { return mReplayStarted != 0; }
    void SetReplayStarted(bool started) { mReplayStarted = started ? 1 : 0; }
    bool IsReplayMode() const { return mReplayMode != 0; }
    void SetReplayMode(bool on) { mReplayMode = on ? 1 : 0; }
    bool IsRunActive() const { return mRunActive != 0; }
    // The byte the replay screens read.
    uint8_t ScreenFlag() const { return mScreenFlag; }
    void SetScreenFlag(uint8_t flag) { mScreenFlag = flag; }

    // Chosen on the replay screen.
    int32_t MissionIndex() const { return mMissionIndex; }
    void SetMissionIndex(int32_t index) { mMissionIndex = index; }
    // Milliseconds for medals 3, 2 and 1; kNoThreshold for none.
    int32_t Threshold(int32_t n) const;
    void SetThresholds(int32_t medal3, int32_t medal2, int32_t medal1);
    // The two values the replay loading screen shows.
    uint32_t LoadingValue(int32_t n) const { return n == 0 ? mLoadingValueA : mLoadingValueB; }
    void SetLoadingValues(uint32_t a, uint32_t b) {
        mLoadingValueA = a;
        mLoadingValueB = b;
    }

    uint32_t ElapsedFrames() const { return mElapsedFrames; }
    uint32_t TargetFrames() const { return mTargetFrames; }
    bool WasMissionPassed() const { return mMissionPassed != 0; }
    bool WasCheated() const { return mCheated != 0; }
    bool IsNewBest() const { return mNewBest != 0; }
    uint32_t Medal() const { return mMedal; }
    int16_t StartCountdown() const { return mStartCountdown; }
    int16_t EndCountdown() const { return mEndCountdown; }
    uint8_t SafehouseIndex() const { return mSafehouseIndex; }
    // Null when no timer is shown.
    iHudCounter* TimerDisplay() { return mTimerDisplay.get(); }

    // The real game, kept aside while the replay runs.
    const sSaveGame& KeptCopy() const { return mKeptCopy; }

    // The entry of the chosen mission among the story missions' best times
    // and medals; -1 when the mission has none.
    int32_t StoryEntry() const;

private:
    // The display fades towards half alpha.
    void DimTimer();
    void ApplyResult();
    // The result of a run and its once-per-run messages.
    void ClearRunFlags();
    void DeleteTimerDisplay() { mTimerDisplay.reset(); }
    // Both pause sources share the display; it runs again only when neither
    // holds it.
    void PauseTimer(uint8_t& source, const uint8_t& other, bool pause);

    // The clock's end value: the counter reads it through its pointer.
    int32_t mTimerLimit = static_cast<int32_t>(kLimitFrames);
    std::unique_ptr<iHudCounter> mTimerDisplay;
    uint32_t mElapsedFrames = 0;
    uint32_t mTargetFrames = 0;
    uint8_t mMissionPassed = 0;
    uint8_t mCheated = 0;
    uint8_t mExpirySeen = 0;
    uint8_t mOverTargetSeen = 0;
    uint8_t mReplayStarted = 0;
    uint16_t mRunActive = 0;
    uint8_t mNewBest = 0;
    uint32_t mMedal = 0;
    uint8_t mScreenFlag = 1;
    int32_t mMissionIndex = kNoMission;
    uint32_t mReplayMode = 0;
    int16_t mEndCountdown = -1;
    int16_t mStartCountdown = -1;
    uint32_t mLoadingValueA = 0;
    uint32_t mLoadingValueB = 0;
    std::array<int32_t, kThresholdCount> mThresholds{kNoThreshold, kNoThreshold, kNoThreshold};
    uint8_t mSafehouseIndex = 0;
    uint8_t mPausedByMiniGame = 0;
    uint8_t mPausedByPlayer = 0;
    sSaveGame mKeptCopy{};
};

// The one replay manager.
cReplayMgr& ReplayMgr();

// The replay manager's replay-started byte.
bool IsReplayStarted();
