#include "engine/core/MissionReplay.h"

#include <algorithm>
#include <cstring>

#include "engine/ai/AppTask.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/Game.h"
#include "engine/core/HelpBox.h"
#include "engine/core/HudCounters.h"
#include "engine/core/MailDelivery.h"
#include "engine/core/MissionControl.h"
#include "engine/core/MissionState.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/core/ScreenLayer.h"
#include "engine/core/TradeMgr.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/TextTable.h"

namespace {

using namespace savegame;

cReplayMgr gReplayMgr;

// Settings carried from the real game into the replay's new game, and from
// the replay back into the real game (the volumes and switches the player
// may have changed meanwhile). Neither carries the hints (20, 21) or the
// auto-save write bit (28); the way back keeps the real game's bits 0-2.
constexpr uint32_t kSettingsIntoReplay = 0xEFCBFFFFu;  // 0-17, 19, 22-27, 29-31
constexpr uint32_t kSettingsFromReplay = 0xEFCBFFF8u;  // 3-17, 19, 22-27, 29-31
constexpr uint8_t kControlIntoReplay = 0x1F;           // bits 0-4
constexpr uint8_t kControlFromReplay = 0x3F;           // bits 0-5

constexpr uint32_t kProgressFlagCount = 64;
// Help topics 0-31: the first four bytes of the shown-topic bits.
constexpr uint32_t kReplayHelpTopicBytes = 4;
constexpr uint32_t kMissionStatusBytes = 28;

constexpr uint16_t kCheatHelpText = 900;
constexpr int32_t kCheatHelpFrames = 360;
constexpr uint16_t kExpiryHelpText = 901;
constexpr uint16_t kOverTargetHelpText = 902;
constexpr int32_t kTimerHelpFrames = 300;

// The timer flashes through the last frames before the target.
constexpr uint32_t kFlashFrames = 300;
constexpr uint32_t kFlashPeriod = 30;
constexpr uint32_t kFlashHiddenFrames = 5;
constexpr float kAlphaStep = 0.01f;
constexpr float kDimmedAlpha = 0.5f;

constexpr uint32_t kFramesPerSecond = 30;
constexpr int32_t kTimerY = 10;
constexpr int32_t kScreenCentreX = 512;
constexpr float kTimerTextScale = 1.5f;
constexpr uint16_t kTimerText[] = {'0', '0', ':', '0', '0', ':', '0', '0', kTextEnd};
constexpr uint32_t kMeasureAnyWidth = 0x3FFF;

// Map-hint states of the first twelve story missions; 0 gives the state of
// every other mission.
constexpr int32_t kOtherMissionHint = 5;
constexpr int32_t kFirstTwelveHints[12] = {1, 3, 3, 0, 0, 0, 0, 0, 0, 1, 3, 3};

struct sOverviewSet {
    int32_t contactId;
    const char* name;
};
constexpr sOverviewSet kOverviewSets[] = {
    {931, "SS_MissOverviewKEN.bin"},  {932, "SS_MissOverviewVUZE.bin"},
    {933, "SS_MissOverviewBAO.bin"},  {934, "SS_MissOverviewDADA.bin"},
    {935, "SS_MissOverviewHES.bin"},  {936, "SS_MissOverviewMOB.bin"},
    {938, "SS_MissOverviewBIK.bin"},  {1005, "SS_MissOverviewXIN.bin"},
};

uint32_t BestTimeOffset(int32_t entry) { return kReplayBestTimes + 2 * static_cast<uint32_t>(entry); }
uint32_t MedalWordOffset(int32_t entry) { return kReplayMedals + 4 * static_cast<uint32_t>(entry / 16); }
uint32_t MedalShift(int32_t entry) { return 2 * static_cast<uint32_t>(entry % 16); }

uint32_t ReadMedal(const sSaveGame& record, int32_t entry) {
    return (ReadLittleEndian32(record.bytes + MedalWordOffset(entry)) >> MedalShift(entry)) & 3u;
}

void WriteMedal(sSaveGame& record, int32_t entry, uint32_t medal) {
    uint8_t* word = record.bytes + MedalWordOffset(entry);
    const uint32_t shift = MedalShift(entry);
    const uint32_t value = (ReadLittleEndian32(word) & ~(3u << shift)) | ((medal & 3u) << shift);
    WriteLittleEndian32(word, value);
}

// Copies the masked settings word bits, the masked control byte bits, the
// radio station and the touch-control step (clamped) from one record to
// the other.
void CopySettings(const sSaveGame& from, sSaveGame& to, uint32_t settingsMask, uint8_t controlMask) {
    const uint32_t settings = (ReadLittleEndian32(to.bytes + kSettings) & ~settingsMask) |
                              (ReadLittleEndian32(from.bytes + kSettings) & settingsMask);
    WriteLittleEndian32(to.bytes + kSettings, settings);
    to.bytes[kControlByte] = static_cast<uint8_t>((to.bytes[kControlByte] & ~controlMask) |
                                                  (from.bytes[kControlByte] & controlMask));
    std::memcpy(to.bytes + kRadioStation, from.bytes + kRadioStation, 4);
    const uint32_t step = std::min(ReadLittleEndian32(from.bytes + kTouchStep), kLastTouchStep);
    WriteLittleEndian32(to.bytes + kTouchStep, step);
}

void ShowHelp(uint16_t textId, int32_t frames) {
    HelpBox().ShowHelp(textId, frames, true, true);
}

// The controls come back and a living player stands still for the end.
void HoldPlayerForEnd() {
    iMissionControl& control = MissionControlRequests();
    control.SetPlayerControlLock(0, 1);
    const cPlayer* object = PlayerTable().Get(0);
    if (object != nullptr && object->GetHealth() > 0) control.SetPlayerCutsceneMode(true);
}

}  // namespace

const char* cReplayMgr::MissionOverviewSetName(int32_t contactId) {
    for (const sOverviewSet& set : kOverviewSets) {
        if (set.contactId == contactId) return set.name;
    }
    return nullptr;
}

bool cReplayMgr::LoadMissionOverview(int32_t contactId, cSpriteFrames& frames) {
    const char* name = MissionOverviewSetName(contactId);
    if (name == nullptr) return false;
    return LoadSpriteFrames(frames, name, 0);
}

int32_t cReplayMgr::Threshold(int32_t n) const {
    return n >= 0 && n < kThresholdCount ? mThresholds[static_cast<size_t>(n)] : kNoThreshold;
}

void cReplayMgr::SetThresholds(int32_t medal3, int32_t medal2, int32_t medal1) {
    mThresholds = {medal3, medal2, medal1};
}

int32_t cReplayMgr::StoryEntry() const {
    const int32_t first = MissionRecordTable().FindRecord(kFirstStoryMission);
    if (first < 0 || mMissionIndex < 0) return -1;
    const int32_t entry = mMissionIndex - first;
    return entry >= 0 && entry < kStoryEntries ? entry : -1;
}

void cReplayMgr::BackUpGame() {
    SaveGameMgr().Write(cSaveGameMgr::kCaptureSlot, false, false);
    mKeptCopy = SaveGameRecord();
    SaveGameMgr().ResetToNewGame(false);
    CopySettings(mKeptCopy, SaveGameRecord(), kSettingsIntoReplay, kControlIntoReplay);
    for (uint32_t flag = 0; flag < kProgressFlagCount; ++flag) SetProgressFlag(flag, true);
    // The real game's safehouse goes back into the record after the replay.
    mSafehouseIndex = mKeptCopy.Script()[progress::kCurrentSafehouse];
}

void cReplayMgr::BeginReplay() {
    BackUpGame();
    std::fill_n(SaveGameRecord().bytes + kHelpTopics, kReplayHelpTopicBytes, uint8_t{0xFF});
    const int32_t entry = StoryEntry();
    mTargetFrames = entry >= 0 ? ReadLittleEndian16(mKeptCopy.bytes + BestTimeOffset(entry)) : 0;
    MissionControlRequests().SetWorldStartRequest(true);
    mReplayMode = 1;
}

void cReplayMgr::StartRun() {
    mReplayMode = 1;
    mRunActive = 1;
    mMedal = 0;
    // A run's result and its once-per-run messages start afresh, so a cheat
    // in a quit replay does not void the next one.
    ClearRunFlags();
    mElapsedFrames = 0;
    MailDelivery().SetMuted(true);
    TradeMgr().SetSafehouseValue(0);
    if (cPlayer* player = PlayerTable().Get(0)) SaveGameMgr().ApplySettingsToPlayer(*player);
    mStartCountdown = kStartCountdown;

    const iMissionRecordTable& records = MissionRecordTable();
    const int32_t missionId =
        records.HasRecord(mMissionIndex) ? static_cast<int32_t>(records.RecordMissionId(mMissionIndex)) : kNoMission;
    int32_t hint = 0;
    const int32_t position = missionId - kFirstStoryMission;
    if (position >= 0 && position < static_cast<int32_t>(std::size(kFirstTwelveHints))) {
        hint = kFirstTwelveHints[position];
    }
    if (hint == 0) {
        hint = kOtherMissionHint;
        cProgressRecord::SetMapReplayValue(1);
    }
    PdaSettings().SetMapHintState(hint);
    // The replay starts on the HUD with the shortcut bar of a fresh game;
    // no app hands it frames yet.
    ScreenLayer().ResetShortcutBar();
}

void cReplayMgr::CreateTimerDisplay() {
    // The counter's own font is not chosen yet; the current font measures it.
    const float previousScale = SetTextScale(kTimerTextScale);
    const uint32_t width =
        MeasureText(kTimerText, kMeasureAnyWidth, kCurrentFontNumber, 0, 0) & kMeasureAnyWidth;
    SetTextScale(previousScale);
    const int32_t x = kScreenCentreX - static_cast<int32_t>(width / 2);
    mTimerLimit = static_cast<int32_t>(kLimitFrames);
    mTimerDisplay = HudCounters().MakeClock(x, kTimerY, iHudCounter::kStyleCountUpHundredths, &mTimerLimit);
}

void cReplayMgr::DimTimer() {
    iHudCounter& display = *mTimerDisplay;
    if (display.Opacity() > kDimmedAlpha) display.SetOpacity(std::max(display.Opacity() - kAlphaStep, kDimmedAlpha));
}

void cReplayMgr::Process() {
    if (mStartCountdown > 0) {
        const int16_t step = mStartCountdown--;
        if (step == kPrepareStep) {
            MissionControlRequests().SetWorldStartRequest(true);
            MissionRecordTable().SetupReplay(mMissionIndex);
            MailDelivery().SetMuted(true);
            ScreenLayer().SetWeaponSelectLock(true);
            mReplayStarted = 1;
        } else if (step == 1) {
            MissionRecordTable().StartReplayMission(mMissionIndex);
            CreateTimerDisplay();
        }
    }

    if (mReplayMode != 0 && mTimerDisplay) {
        iHudCounter& display = *mTimerDisplay;
        const auto value = static_cast<uint32_t>(display.GetValue());
        if (display.IsExpired() && mExpirySeen == 0) {
            mExpirySeen = 1;
            ShowHelp(kExpiryHelpText, kTimerHelpFrames);
            display.Pause();
            mElapsedFrames = value;
            display.SetStyle(iHudCounter::kStyleCountUpHundredths);
        } else if (mOverTargetSeen != 0 || mTargetFrames == 0) {
            DimTimer();
        } else if (value > mTargetFrames) {
            display.SetStyle(iHudCounter::kStyleCountUpHundredths);
            display.SetVisible(true);
            mOverTargetSeen = 1;
            ShowHelp(kOverTargetHelpText, kTimerHelpFrames);
        } else if (value + kFlashFrames >= mTargetFrames) {
            const uint32_t phase = (value + kFlashFrames - mTargetFrames) % kFlashPeriod;
            display.SetVisible(phase > kFlashHiddenFrames);
            display.SetOpacity(std::min(display.Opacity() + kAlphaStep, 1.0f));
        } else {
            DimTimer();
        }
    }

    if (mEndCountdown > 0) {
        const int16_t step = mEndCountdown--;
        if (step == kRestoreStep) {
            ApplyResult();
        } else if (step == 1) {
            if (cPlayer* player = PlayerTable().Get(0)) {
                if (iAppTask* task = GetPrimaryAppTask(*player->GetTaskList())) task->Cancel();
            }
            ScreenLayer().SetWeaponSelectLock(false);
            CurrentScreen().OpenApp(kReplayAppId);
            mEndCountdown = -1;
            mRunActive = 0;
            // The replay is over: a death or arrest sequence held here ends
            // with it rather than starting over again.
            mReplayMode = 0;
            // The world the replay prepared is gone too: the real game's next
            // world start may load a save again.
            mReplayStarted = 0;
            // The end's hold on the pause goes with it: nothing else lifts
            // it, and the real game could never be paused again.
            Game().SetPauseBlocked(false);
            MailDelivery().SetMuted(false);
            PdaSettings().StartTutorial(kTutorialAfterReplay);
        }
    }
}

void cReplayMgr::ApplyResult() {
    MissionControlRequests().SetWorldStartRequest(true);
    DeleteTimerDisplay();
    if (mMissionPassed != 0 && mCheated == 0) {
        if (mTargetFrames != 0 && mElapsedFrames >= mTargetFrames) {
            mNewBest = 0;
            mMedal = 0;
        } else {
            mNewBest = 1;
            // A run without a measured time keeps the best it had.
            if (mElapsedFrames >= 1) {
                const int64_t ms = int64_t{mElapsedFrames} * 1000 / kFramesPerSecond;
                // Signed: a threshold of -1 is no medal, never every medal.
                for (int32_t n = 0; n < kThresholdCount; ++n) {
                    if (ms <= mThresholds[static_cast<size_t>(n)]) {
                        mMedal = static_cast<uint32_t>(kThresholdCount - n);
                        break;
                    }
                }
                const int32_t entry = StoryEntry();
                if (entry >= 0) {
                    const auto best = static_cast<uint16_t>(std::min<uint32_t>(mElapsedFrames, UINT16_MAX));
                    WriteLittleEndian16(mKeptCopy.bytes + BestTimeOffset(entry), best);
                    if (mMedal > ReadMedal(mKeptCopy, entry)) WriteMedal(mKeptCopy, entry, mMedal);
                } else {
                    Trace("cReplayMgr: mission record %d has no best time", mMissionIndex);
                }
            }
        }
    }
    std::memcpy(SaveGameRecord().Script() + progress::kMissionStatus,
                mKeptCopy.Script() + progress::kMissionStatus, kMissionStatusBytes);
    if (cPlayer* player = PlayerTable().Get(0)) player->StripWeaponsAndCash();
    RestoreGame();
    MissionRecordTable().LoadRecords();
    cProgressRecord::SetCurrentSafehouse(mSafehouseIndex);
    if (SaveGameMgr().IsAutoSaveOn()) SaveGameMgr().SaveGame(-1, true);
}

void cReplayMgr::RestoreGame() {
    CopySettings(SaveGameRecord(), mKeptCopy, kSettingsFromReplay, kControlFromReplay);
    SaveGameRecord() = mKeptCopy;
    MissionRecordTable().LoadRecords();
}

void cReplayMgr::OnMissionEnded(bool passed) {
    mMissionPassed = passed ? 1 : 0;
    HoldPlayerForEnd();
    Game().SetPauseBlocked(true);
    if (mTimerDisplay) {
        mTimerDisplay->Pause();
        mElapsedFrames = static_cast<uint32_t>(mTimerDisplay->GetValue());
    } else {
        mElapsedFrames = 0;
    }
    mEndCountdown = MissionControlRequests().IsPlayerWastedOrBusted() ? kEndCountdownShort : kEndCountdownLong;
    PdaSettings().SetInputEnabled(false);
}

void cReplayMgr::QuitReplay() {
    MissionControlRequests().EndMission(false, kFailKindReplayQuit, 0);
    MissionControlRequests().SetWorldStartRequest(false);
    HoldPlayerForEnd();
    ScreenLayer().SetWeaponSelectLock(false);
    mElapsedFrames = 0;
    mMedal = 0;
    // Straight back to idle; the run's result and the prepared world go
    // with it.
    Reset();
    MailDelivery().SetMuted(false);
    PdaSettings().StartTutorial(kTutorialAfterReplay);
}

void cReplayMgr::OnCheatUsed() {
    if (mReplayMode == 0 || mCheated != 0) return;
    ShowHelp(kCheatHelpText, kCheatHelpFrames);
    mCheated = 1;
}

void cReplayMgr::EndOnDeathOrArrest() {
    if (mEndCountdown < 3) mEndCountdown = 2;
}

void cReplayMgr::PauseTimer(uint8_t& source, const uint8_t& other, bool pause) {
    source = pause ? 1 : 0;
    if (!mTimerDisplay) return;
    if (pause) {
        mTimerDisplay->Pause();
        mTimerDisplay->SetVisible(false);
    } else if (!mTimerDisplay->IsExpired() && mEndCountdown < 0 && other == 0) {
        mTimerDisplay->Resume();
        mTimerDisplay->SetVisible(true);
    }
}

void cReplayMgr::PauseForPlayer(bool pause) { PauseTimer(mPausedByPlayer, mPausedByMiniGame, pause); }

void cReplayMgr::PauseForMiniGame(bool pause) {
    PauseTimer(mPausedByMiniGame, mPausedByPlayer, pause);
}

void cReplayMgr::Reset() {
    mMissionIndex = kNoMission;
    mReplayMode = 0;
    ClearRunFlags();
    mRunActive = 0;
    mReplayStarted = 0;
    DeleteTimerDisplay();
    mStartCountdown = -1;
    mEndCountdown = -1;
    mThresholds = {kNoThreshold, kNoThreshold, kNoThreshold};
    mScreenFlag = 1;
}

void cReplayMgr::ClearRunFlags() {
    mMissionPassed = 0;
    mCheated = 0;
    mExpirySeen = 0;
    mOverTargetSeen = 0;
    mNewBest = 0;
}

cReplayMgr& ReplayMgr() { return gReplayMgr; }

bool IsReplayStarted() { return gReplayMgr.IsReplayStarted(); }
