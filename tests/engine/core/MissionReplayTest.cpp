#include "engine/ai/AITaskPool.h"
#include "engine/ai/AppTask.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/HudCounters.h"
#include "engine/core/MailDelivery.h"
#include "engine/core/MissionReplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/core/TradeMgr.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/TimeCycle.h"
#include "tests/engine/core/MissionStateDouble.h"
#include "tests/engine/core/ScreenDoubles.h"
#include "tests/engine/core/SaveSlotFile.h"
#include "tests/engine/core/ScriptRequestDoubles.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/platform/host/TestFolders.h"

namespace {

using namespace record_bytes;

// Record offsets of the fields the replay touches.
constexpr uint32_t kRecordSize = 3504;
constexpr uint32_t kCash = 76;
constexpr uint32_t kSettings = 80;
constexpr uint32_t kControlByte = 84;
constexpr uint32_t kTouchStep = 88;
constexpr uint32_t kBestTimes = 120;
constexpr uint32_t kHelpTopics = 356;
constexpr uint32_t kMedals = 448;
constexpr uint32_t kRadio = 464;
constexpr uint32_t kScript = 1144;
// The replay screen the end of a replay returns to.
constexpr int32_t kReplayScreen = 35;
constexpr uint32_t kProgressFlags = kScript + 44;
constexpr uint32_t kCurrentSafehouse = kScript + 1953;
constexpr uint32_t kMapReplayByte = kScript + 2228;

constexpr uint32_t kAutoSaveOn = 1u << 26;
constexpr uint32_t kAutoSaveSlot1 = 1u << 25;

// The launcher's list: one mission before the story missions, the 62 story
// missions from 945 (record 1 is entry 0), then one after them.
constexpr int32_t kMissionBefore = 930;
constexpr int32_t kMissionAfter = 1100;
constexpr int32_t kFirstStoryRecord = 1;

// A story record for each of the 62 story missions between two others.
std::vector<uint32_t> TestTable() {
    std::vector<uint32_t> missions{kMissionBefore};
    for (uint32_t id = 945; id < 945 + 62; ++id) missions.push_back(id);
    missions.push_back(kMissionAfter);
    return missions;
}

// Settings bits carried between the real game and the replay: from
// firstBit to 17, 19, 22-27 and 29-31 (0 into the replay, 3 back out).
uint32_t SettingsMask(uint32_t firstBit) {
    uint32_t mask = 0;
    for (uint32_t bit = firstBit; bit <= 17; ++bit) mask |= 1u << bit;
    mask |= 1u << 19;
    for (uint32_t bit = 22; bit <= 27; ++bit) mask |= 1u << bit;
    for (uint32_t bit = 29; bit <= 31; ++bit) mask |= 1u << bit;
    return mask;
}
uint32_t SettingsIntoReplayMask() { return SettingsMask(0); }
uint32_t SettingsFromReplayMask() { return SettingsMask(3); }

uint8_t* Live() { return SaveGameRecord().bytes; }

std::vector<uint8_t> Bytes(const sSaveGame& record) {
    return std::vector<uint8_t>(record.bytes, record.bytes + kRecordSize);
}

uint32_t MedalOf(const uint8_t* record, int32_t entry) {
    return (Get32(record, kMedals + 4 * static_cast<uint32_t>(entry / 16)) >> (2 * (entry % 16))) & 3;
}

void PutMedal(uint8_t* record, int32_t entry, uint32_t medal) {
    const uint32_t offset = kMedals + 4 * static_cast<uint32_t>(entry / 16);
    const uint32_t shift = 2 * static_cast<uint32_t>(entry % 16);
    Put32(record, offset, (Get32(record, offset) & ~(3u << shift)) | medal << shift);
}

class cRecordingTask : public iAppTask {
public:
    static constexpr sTaskTypeTag kTag{kTaskTypeOther, 60};

    // The count lives outside: the task is the holder's and may move.
    explicit cRecordingTask(int32_t& cancels) : iAppTask(60), mCancels(&cancels) {}
    void Process(sTaskContext&, sTaskResult&) override {}
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTag; }
    bool CanRun(const sTaskContext&) const override { return true; }
    bool OnAppResult(int32_t, sTaskContext&) override { return true; }
    void Cancel() override { ++*mCancels; }

private:
    int32_t* mCancels;
};

// The HUD's clock as the replay sees it: a frame more at each update
// until the end it reads, then expired.
class cTestClock final : public iHudCounter {
public:
    cTestClock(int32_t x, int32_t y, int32_t style, const int32_t* end) : mX(x), mY(y), mStyle(style), mEnd(end) {}
    void Update() {
        if (mValue >= *mEnd) {
            mExpired = true;
        } else if (!mPaused) {
            ++mValue;
        }
    }
    int32_t GetValue() const override { return mValue; }
    bool IsExpired() const override { return mExpired; }
    void Pause() override { mPaused = true; }
    void Resume() override { mPaused = false; }
    void SetStyle(int32_t style) override { mStyle = style; }
    void SetVisible(bool on) override { mVisible = on; }
    float Opacity() const override { return mOpacity; }
    void SetOpacity(float opacity) override { mOpacity = opacity; }

    int32_t X() const { return mX; }
    int32_t Y() const { return mY; }
    int32_t Style() const { return mStyle; }
    const int32_t* ValueSource() const { return mEnd; }
    bool IsVisible() const { return mVisible; }
    bool IsPaused() const { return mPaused; }

private:
    int32_t mX;
    int32_t mY;
    int32_t mStyle;
    const int32_t* mEnd;
    int32_t mValue = 0;
    bool mExpired = false;
    bool mPaused = false;
    bool mVisible = true;
    float mOpacity = 1.0f;
};

class cTestClocks final : public iHudCounters {
public:
    std::unique_ptr<iHudCounter> MakeClock(int32_t x, int32_t y, int32_t style, const int32_t* end) override {
        return std::make_unique<cTestClock>(x, y, style, end);
    }
};

// The replay's clock; null when none is shown.
cTestClock* Timer() { return static_cast<cTestClock*>(ReplayMgr().TimerDisplay()); }

// What the replay tells the mail: only whether it is muted.
class cMailMute final : public iMailDelivery {
public:
    void SetMuted(bool on) override { muted = on; }
    bool muted = false;
};

class cMissionReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRecords.missions = TestTable();
        CreatePlayerPools();
        mPlayer = &PlacePlayer(0, {});
        TimeCycle().SetClock(0, true);
        TimeCycle().SetDayOfWeek(0);
        SaveGameMgr().Init();
        ReplayMgr().Reset();
        ReplayMgr().SetReplayStarted(false);
        Game().SetPauseBlocked(false);
    }
    void TearDown() override {
        ReplayMgr().Reset();
        ReplayMgr().SetReplayStarted(false);
        DestroyPlayers();
        // What the player left in the world (a death leaves a body
        // attractor) goes too, as at the game's shutdown, before the next
        // SetUp makes the entity pools afresh under it.
        ProcessLists().ClearProcessLists();
    }

    // Replay screen's choice, the loading transition and the HUD coming up.
    static void Begin(int32_t record, int32_t medal3 = 90000, int32_t medal2 = 120000,
                      int32_t medal1 = 150000) {
        ReplayMgr().SetMissionIndex(record);
        ReplayMgr().SetThresholds(medal3, medal2, medal1);
        ReplayMgr().BeginReplay();
        ReplayMgr().StartRun();
    }
    // Runs the start countdown until the mission is launched.
    static void RunStartCountdown() {
        for (int32_t frame = 0; frame < cReplayMgr::kStartCountdown; ++frame) ReplayMgr().Process();
    }
    // Frames of the running mission, with the timer counting as the HUD
    // updates it.
    static void RunFrames(uint32_t frames) {
        for (uint32_t frame = 0; frame < frames; ++frame) {
            if (cTestClock* timer = Timer()) timer->Update();
            ReplayMgr().Process();
        }
    }
    static void RunEndCountdown() {
        for (int32_t frame = 0; frame < 400 && ReplayMgr().EndCountdown() != -1; ++frame) {
            ReplayMgr().Process();
        }
    }
    // A whole replay of the mission that takes the given frames.
    static void PlayReplay(int32_t record, uint32_t frames, bool passed, int32_t medal3 = 90000,
                           int32_t medal2 = 120000, int32_t medal1 = 150000) {
        Begin(record, medal3, medal2, medal1);
        RunStartCountdown();
        RunFrames(frames);
        ReplayMgr().OnMissionEnded(passed);
        RunEndCountdown();
    }

    cTestFolders mFolders;
    cMailMute mMail;
    cSeamRegistration<iMailDelivery> mMailRegistration{mMail};
    cTestClocks mClocks;
    cSeamRegistration<iHudCounters> mClocksRegistration{mClocks};
    cPlayer* mPlayer = nullptr;
    // The PDA as the replay asks it: its screen requests, its settings (no
    // tutorial, input on) and the task bar's weapon-select lock.
    cScreenDouble mScreen;
    cPdaSettingsDouble mSettings;
    cScreenLayerDouble mLayer;
    // The scripts' side of the replay.
    cMissionControlDouble mControl;
    cHelpBoxDouble mHelp;
    cMissionRecordTableDouble mRecords;
};

TEST_F(cMissionReplayTest, FirstPassEarnsTheMedalOfItsTime) {
    struct sCase {
        int32_t medal3, medal2, medal1;
        uint32_t seconds;
        uint32_t medal;
    };
    const sCase cases[] = {
        {90000, 120000, 150000, 100, 2},  {90000, 120000, 150000, 90, 3},
        {90000, 120000, 150000, 150, 1},  {90000, 120000, 150000, 151, 0},
        {-1, -1, -1, 100, 0},             {-1, 120000, 150000, 1, 2},
        {90000, -1, 150000, 100, 1},
    };
    const int32_t entry = 20;  // in the second medal word
    for (const sCase& c : cases) {
        SaveGameMgr().Init();
        PlayReplay(kFirstStoryRecord + entry, c.seconds * 30, true, c.medal3, c.medal2, c.medal1);
        EXPECT_TRUE(ReplayMgr().IsNewBest()) << c.seconds;
        EXPECT_EQ(ReplayMgr().Medal(), c.medal) << c.medal3 << " " << c.seconds;
        EXPECT_EQ(Get16(Live(), kBestTimes + 2 * entry), c.seconds * 30) << c.seconds;
        EXPECT_EQ(MedalOf(Live(), entry), c.medal) << c.medal3 << " " << c.seconds;
        EXPECT_EQ(Get16(Live(), kBestTimes + 2 * (entry + 1)), 0u);
        ReplayMgr().Reset();
    }
}

TEST_F(cMissionReplayTest, RestoredRecordIsTheKeptOneWithTheResultAndTheReplaySettings) {
    // A real game to keep aside.
    for (uint32_t i = kScript; i < kRecordSize; ++i) Live()[i] = static_cast<uint8_t>(i * 7 + 3);
    Put32(Live(), kSettings, 0x1234F678u & ~kAutoSaveOn);
    Live()[kControlByte] = 0x2A;
    Put32(Live(), kRadio, 4);
    Put32(Live(), kTouchStep, 2);
    Live()[kCurrentSafehouse] = 6;
    mPlayer->AddMoney(5000);
    mPlayer->GiveWeapon(5, 30, true);

    // What the director's records are read back from.
    std::vector<uint32_t> loadedStatus;
    mRecords.onLoad = [&] {
        loadedStatus.clear();
        for (uint32_t n = 0; n < mRecords.missions.size(); ++n) {
            loadedStatus.push_back(cProgressRecord::GetMissionStatus(n));
        }
    };

    const int32_t entry = 3;
    Begin(kFirstStoryRecord + entry);
    std::vector<uint8_t> expected = Bytes(ReplayMgr().KeptCopy());
    EXPECT_EQ(Get32(expected.data(), kCash), 5000u);  // the game was captured

    // The replay's record: a new game with the real game's settings, all
    // progress flags and the first help topics.
    // The new game's bits 18, 20, 21 and 28 are all clear.
    EXPECT_EQ(Get32(Live(), kSettings), 0x1234F678u & ~kAutoSaveOn & SettingsIntoReplayMask());
    EXPECT_EQ(Live()[kControlByte], (32 & ~0x1F) | (0x2A & 0x1F));
    EXPECT_EQ(Get32(Live(), kRadio), 4u);
    EXPECT_EQ(Get32(Live(), kTouchStep), 2u);
    EXPECT_EQ(Get32(Live(), kProgressFlags), 0xFFFFFFFFu);
    EXPECT_EQ(Get32(Live(), kProgressFlags + 4), 0xFFFFFFFFu);
    EXPECT_EQ(Get32(Live(), kHelpTopics), 0xFFFFFFFFu);
    EXPECT_EQ(Live()[kHelpTopics + 4], 0);
    EXPECT_EQ(Live()[kCurrentSafehouse], 0);
    EXPECT_TRUE(mControl.worldStart);
    EXPECT_TRUE(ReplayMgr().IsReplayMode());

    RunStartCountdown();
    RunFrames(3000);
    // Meanwhile the player changes settings and the replay its world.
    const uint32_t replaySettings = ~Get32(expected.data(), kSettings) & ~kAutoSaveOn;
    Put32(Live(), kSettings, replaySettings);
    Live()[kControlByte] = 0x15;
    Put32(Live(), kRadio, 11);
    Put32(Live(), kTouchStep, 9);
    Live()[kScript + 500] ^= 0xFF;
    Put32(Live(), kCash, 777);
    mPlayer->AddMoney(100);
    ReplayMgr().OnMissionEnded(true);
    RunEndCountdown();

    const uint32_t mask = SettingsFromReplayMask();
    Put32(expected.data(), kSettings,
          (Get32(expected.data(), kSettings) & ~mask) | (replaySettings & mask));
    expected[kControlByte] = static_cast<uint8_t>((expected[kControlByte] & ~0x3F) | 0x15);
    Put32(expected.data(), kRadio, 11);
    Put32(expected.data(), kTouchStep, 5);
    Put16(expected.data(), kBestTimes + 2 * entry, 3000);
    PutMedal(expected.data(), entry, 2);
    EXPECT_EQ(Bytes(SaveGameRecord()), expected);

    // Inventory, cash and goods reset; nothing written with auto-save off.
    EXPECT_EQ(mPlayer->Cash(), 0);
    EXPECT_FALSE(mPlayer->GetWeaponInventory().HasWeapon(5)) << "only the fist is left";
    EXPECT_TRUE(std::filesystem::is_empty(mFolders.Documents()));
    // The director's records were read back from the restored record.
    EXPECT_GE(mRecords.loads, 1);
    for (const int32_t record : {0, kFirstStoryRecord, kFirstStoryRecord + 61}) {
        EXPECT_EQ(loadedStatus[static_cast<size_t>(record)],
                  cProgressRecord::GetMissionStatus(static_cast<uint32_t>(record)))
            << record;
    }
}

TEST_F(cMissionReplayTest, SlowerRunFailedRunAndCheatedRunRecordNothing) {
    const int32_t entry = 0;
    struct sCase {
        const char* name;
        uint32_t frames;
        bool passed;
        bool cheat;
    };
    const sCase cases[] = {
        {"slower", 2500, true, false},
        {"equal", 2000, true, false},
        {"failed", 1000, false, false},
        {"cheated", 1000, true, true},
    };
    for (const sCase& c : cases) {
        SaveGameMgr().Init();
        Put16(Live(), kBestTimes + 2 * entry, 2000);
        PutMedal(Live(), entry, 1);
        Begin(kFirstStoryRecord + entry);
        EXPECT_EQ(ReplayMgr().TargetFrames(), 2000u);
        const std::vector<uint8_t> kept = Bytes(ReplayMgr().KeptCopy());
        RunStartCountdown();
        RunFrames(c.frames);
        if (c.cheat) ReplayMgr().OnCheatUsed();
        ReplayMgr().OnMissionEnded(c.passed);
        RunEndCountdown();
        EXPECT_FALSE(ReplayMgr().IsNewBest()) << c.name;
        EXPECT_EQ(ReplayMgr().Medal(), 0u) << c.name;
        // Settings carried back are the replay's, which began as the kept ones.
        EXPECT_EQ(Bytes(SaveGameRecord()), kept) << c.name;
        ReplayMgr().Reset();
    }
}

TEST_F(cMissionReplayTest, AMedalIsNeverLowered) {
    const int32_t entry = 17;
    Put16(Live(), kBestTimes + 2 * entry, 5000);
    PutMedal(Live(), entry, 3);
    PutMedal(Live(), entry + 1, 2);  // its neighbour keeps its medal too
    PlayReplay(kFirstStoryRecord + entry, 4400, true);  // 146.7 s: medal 1
    EXPECT_TRUE(ReplayMgr().IsNewBest());
    EXPECT_EQ(ReplayMgr().Medal(), 1u);
    EXPECT_EQ(Get16(Live(), kBestTimes + 2 * entry), 4400u);
    EXPECT_EQ(MedalOf(Live(), entry), 3u);
    EXPECT_EQ(MedalOf(Live(), entry + 1), 2u);
}

TEST_F(cMissionReplayTest, MissionsOutsideTheStoryEntriesWriteNoBestTime) {
    // Before the first story record, past the 62 entries, and a launcher
    // without mission 945: none has an entry, so nothing lands anywhere.
    const int32_t records[] = {0, kFirstStoryRecord + 62};
    for (int32_t record : records) {
        SaveGameMgr().Init();
        Begin(record);
        EXPECT_EQ(ReplayMgr().StoryEntry(), -1) << record;
        EXPECT_EQ(ReplayMgr().TargetFrames(), 0u);
        const std::vector<uint8_t> kept = Bytes(ReplayMgr().KeptCopy());
        RunStartCountdown();
        RunFrames(3000);
        ReplayMgr().OnMissionEnded(true);
        RunEndCountdown();
        EXPECT_EQ(ReplayMgr().Medal(), 2u) << record;
        EXPECT_EQ(Bytes(SaveGameRecord()), kept) << record;
        ReplayMgr().Reset();
    }
    mRecords.missions = {950};
    SaveGameMgr().Init();
    Begin(0);
    EXPECT_EQ(ReplayMgr().StoryEntry(), -1);
}

TEST_F(cMissionReplayTest, WithAutoSaveOnTheRestoredGameIsSaved) {
    Put32(Live(), kSettings, 0xC80A0552u | kAutoSaveOn | kAutoSaveSlot1);
    PlayReplay(kFirstStoryRecord, 3000, true);
    const std::filesystem::path slot = mFolders.Documents() / "savegame1";
    ASSERT_TRUE(std::filesystem::exists(slot));
    std::vector<uint8_t> file = ReadWholeFile(slot);
    ASSERT_EQ(file.size(), 3505u);
    EXPECT_EQ(Get16(file.data() + 1, kBestTimes), 3000u);
    // The file was written with the auto-save write bit up; the record has
    // it down again.
    Put32(file.data() + 1, kSettings, Get32(file.data() + 1, kSettings) & ~(1u << 28));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 1, file.end()), Bytes(SaveGameRecord()));
}

TEST_F(cMissionReplayTest, StartCountdownPreparesThenLaunches) {
    Begin(kFirstStoryRecord + 5);
    mControl.worldStart = false;
    EXPECT_TRUE(mMail.muted);
    EXPECT_EQ(ReplayMgr().StartCountdown(), 80);
    for (int32_t frame = 0; frame < 64; ++frame) ReplayMgr().Process();
    EXPECT_FALSE(ReplayMgr().IsReplayStarted());
    EXPECT_TRUE(mRecords.setups.empty());
    ReplayMgr().Process();  // the step from 16
    EXPECT_EQ(mRecords.setups, std::vector<int32_t>{kFirstStoryRecord + 5}) << "the world made ready for the replay";
    EXPECT_TRUE(ReplayMgr().IsReplayStarted());
    EXPECT_TRUE(IsReplayStarted());
    EXPECT_TRUE(mControl.worldStart);
    EXPECT_TRUE(mLayer.weaponSelectLock);
    for (int32_t frame = 0; frame < 14; ++frame) ReplayMgr().Process();
    EXPECT_EQ(ReplayMgr().TimerDisplay(), nullptr);
    EXPECT_TRUE(mRecords.starts.empty());
    ReplayMgr().Process();  // the step from 1
    EXPECT_EQ(mRecords.starts, std::vector<int32_t>{kFirstStoryRecord + 5}) << "the mission launched";
    cTestClock* timer = Timer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Y(), 10);
    EXPECT_LE(timer->X(), 512);
    EXPECT_EQ(timer->Style(), iHudCounter::kStyleCountUpHundredths);
    ASSERT_NE(timer->ValueSource(), nullptr);
    EXPECT_EQ(*timer->ValueSource(), 54000);
    EXPECT_EQ(timer->GetValue(), 0);
}

TEST_F(cMissionReplayTest, StartRunSetsTheMapHintByMission) {
    struct sCase {
        int32_t missionId;
        int32_t hint;
    };
    const sCase cases[] = {{945, 1}, {946, 3}, {947, 3}, {948, 5}, {953, 5},
                           {954, 1}, {955, 3}, {956, 3}, {957, 5}, {930, 5}};
    for (const sCase& c : cases) {
        SaveGameMgr().Init();
        ReplayMgr().SetMissionIndex(mRecords.FindRecord(c.missionId));
        ReplayMgr().StartRun();
        EXPECT_EQ(mSettings.mapHint, c.hint) << c.missionId;
        EXPECT_EQ(Live()[kMapReplayByte], c.hint == 5 ? 1 : 0) << c.missionId;
        EXPECT_TRUE(ReplayMgr().IsRunActive());
        ReplayMgr().Reset();
    }
}

TEST_F(cMissionReplayTest, StartRunGivesThePlayerTheReplaySettings) {
    TradeMgr().SetSafehouseValue(9);
    // Bit 17 on, bit 29 on, bit 30 off; control value 6 and switch 0.
    Put32(Live(), kSettings, (1u << 17) | (1u << 29));
    Live()[kControlByte] = 6 << 1;
    ReplayMgr().SetMissionIndex(kFirstStoryRecord);
    ReplayMgr().StartRun();
    EXPECT_EQ(TradeMgr().SafehouseValue(), 0);
    EXPECT_NE(mPlayer->Flags() & cPlayer::kFlagGridSteering, 0u);
    EXPECT_NE(mPlayer->Flags() & cPlayer::kFlagVehicleAim, 0u);
    EXPECT_EQ(mPlayer->ControlValue(), 6);
    EXPECT_EQ(mPlayer->ControlSwitch(), 0);
    EXPECT_EQ(mPlayer->PadSwitch(), 1);
    EXPECT_TRUE(mPlayer->GetWeaponInventory().IsAutoSwitchSuppressed(cWeaponInventory::kMainGroup));
    EXPECT_EQ(ReplayMgr().StartCountdown(), 80);
}

TEST_F(cMissionReplayTest, TimerDimsWithoutTargetAndFlashesNearIt) {
    Begin(kFirstStoryRecord);  // no best yet
    RunStartCountdown();
    cTestClock* timer = Timer();
    ASSERT_NE(timer, nullptr);
    // The launch frame dimmed it once already.
    RunFrames(9);
    EXPECT_NEAR(timer->Opacity(), 0.9f, 1e-4);
    RunFrames(100);
    EXPECT_FLOAT_EQ(timer->Opacity(), 0.5f);
    ReplayMgr().Reset();

    Put16(Live(), kBestTimes, 1000);
    Begin(kFirstStoryRecord);
    RunStartCountdown();
    timer = Timer();
    RunFrames(699);  // value 699: 301 frames before the target
    EXPECT_FLOAT_EQ(timer->Opacity(), 0.5f);
    EXPECT_TRUE(timer->IsVisible());
    // In the last 300 frames: 24 of every 30 shown, brightening.
    std::vector<bool> shown;
    for (int32_t frame = 0; frame < 30; ++frame) {
        RunFrames(1);
        shown.push_back(timer->IsVisible());
    }
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 24);
    EXPECT_NEAR(timer->Opacity(), 0.8f, 1e-4);
    const size_t helps = mHelp.shown.size();
    RunFrames(271);  // value 1000: not yet past the target
    EXPECT_EQ(timer->Style(), iHudCounter::kStyleCountUpHundredths);
    EXPECT_FLOAT_EQ(timer->Opacity(), 1.0f);
    RunFrames(1);  // value 1001
    EXPECT_EQ(timer->Style(), 3);
    EXPECT_TRUE(timer->IsVisible());
    EXPECT_EQ(mHelp.shown.size(), helps + 1);
    EXPECT_EQ(mHelp.Last().textId, 902);
    EXPECT_EQ(mHelp.Last().frames, 300);
    RunFrames(100);
    EXPECT_EQ(mHelp.shown.size(), helps + 1);
    EXPECT_FLOAT_EQ(timer->Opacity(), 0.5f);
}

TEST_F(cMissionReplayTest, TimerExpiresAtThirtyMinutes) {
    Begin(kFirstStoryRecord);
    RunStartCountdown();
    cTestClock* timer = Timer();
    const size_t helps = mHelp.shown.size();
    // The clock reaches its end value on frame 54000 and finds it there on
    // the next.
    RunFrames(54001);
    EXPECT_TRUE(timer->IsExpired());
    EXPECT_EQ(mHelp.shown.size(), helps + 1);
    EXPECT_EQ(mHelp.Last().textId, 901);
    EXPECT_EQ(timer->Style(), 3);
    EXPECT_TRUE(timer->IsPaused());
    EXPECT_EQ(ReplayMgr().ElapsedFrames(), 54000u);
    RunFrames(10);
    EXPECT_EQ(timer->GetValue(), 54000);
    EXPECT_EQ(mHelp.shown.size(), helps + 1);
}

TEST_F(cMissionReplayTest, MissionEndHoldsThePlayerAndCountsDown) {
    // A death or arrest being handled shortens the countdown; only a living
    // player is put in the cut-scene mode.
    struct sCase {
        bool wastedOrBusted;
        uint8_t health;
        int16_t countdown;
    };
    const sCase cases[] = {{true, 100, 87}, {false, 100, 175}, {true, 0, 87}, {false, 0, 175}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "wasted or busted " << c.wastedOrBusted << ", health " << +c.health);
        Begin(kFirstStoryRecord);
        RunStartCountdown();
        RunFrames(50);
        mControl.wastedOrBusted = c.wastedOrBusted;
        mControl.controlLock = 1;
        mControl.controlOption = 0;
        mControl.cutsceneMode = false;
        mPlayer->SetHealth(c.health);
        mSettings.inputEnabled = true;
        Game().SetPauseBlocked(false);
        ReplayMgr().OnMissionEnded(true);
        EXPECT_EQ(ReplayMgr().EndCountdown(), c.countdown);
        EXPECT_EQ(mControl.controlLock, 0) << "the end takes the control away";
        EXPECT_EQ(mControl.controlOption, 1);
        EXPECT_EQ(mControl.cutsceneMode, c.health > 0) << "a living player stands still for the end";
        EXPECT_TRUE(Game().IsPauseBlocked());
        EXPECT_FALSE(mSettings.inputEnabled);
        EXPECT_TRUE(Timer()->IsPaused());
        EXPECT_EQ(ReplayMgr().ElapsedFrames(), 50u);
        ReplayMgr().Reset();
    }
}

TEST_F(cMissionReplayTest, EndOfTheCountdownReturnsToTheReplayScreen) {
    // The player's primary app task is the one the replay's end cancels.
    AITaskPool().Init();
    int32_t finishes = 0;
    auto* task = new cRecordingTask(finishes);
    ASSERT_NE(task, nullptr);
    ASSERT_TRUE(mPlayer->GetTaskList()->SetTask(task, cTaskManager::kPrimarySlot, true));
    Begin(kFirstStoryRecord);
    RunStartCountdown();
    RunFrames(100);
    ReplayMgr().OnMissionEnded(true);
    // No death or arrest is being handled: the long countdown.
    for (int32_t frame = 0; frame < 174; ++frame) ReplayMgr().Process();
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(mScreen.OpenCount(kReplayScreen), 0);
    EXPECT_TRUE(Game().IsPauseBlocked()) << "no pause during the end";
    ReplayMgr().Process();
    EXPECT_FALSE(Game().IsPauseBlocked()) << "the real game may be paused again";
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(mScreen.OpenCount(kReplayScreen), 1);
    EXPECT_EQ(ReplayMgr().EndCountdown(), -1);
    EXPECT_FALSE(ReplayMgr().IsRunActive());
    EXPECT_FALSE(ReplayMgr().IsReplayMode());
    EXPECT_FALSE(mMail.muted);
    EXPECT_FALSE(mLayer.weaponSelectLock);
    EXPECT_EQ(mSettings.tutorial, 3);
    EXPECT_EQ(ReplayMgr().TimerDisplay(), nullptr);
    mPlayer->GetTaskList()->AbortAll();
}

TEST_F(cMissionReplayTest, DeathOrArrestHoldsTheEndCountdown) {
    Begin(kFirstStoryRecord);
    RunStartCountdown();
    RunFrames(10);
    // Off: set to 2 and held there while the sequence runs.
    ReplayMgr().EndOnDeathOrArrest();
    EXPECT_EQ(ReplayMgr().EndCountdown(), 2);
    ReplayMgr().OnMissionEnded(false);
    EXPECT_EQ(ReplayMgr().EndCountdown(), 175);
    ReplayMgr().EndOnDeathOrArrest();
    EXPECT_EQ(ReplayMgr().EndCountdown(), 175);  // 3 or more runs on
    for (int32_t frame = 0; frame < 200; ++frame) {
        ReplayMgr().Process();
        ReplayMgr().EndOnDeathOrArrest();
    }
    EXPECT_EQ(ReplayMgr().EndCountdown(), 2);
    EXPECT_EQ(mScreen.OpenCount(kReplayScreen), 0);
    ReplayMgr().Process();
    ReplayMgr().Process();
    EXPECT_EQ(mScreen.OpenCount(kReplayScreen), 1);
}

TEST_F(cMissionReplayTest, QuitGoesStraightBackToIdle) {
    Begin(kFirstStoryRecord, 1, 2, 3);
    RunStartCountdown();
    RunFrames(40);
    ReplayMgr().QuitReplay();
    const cMissionControlDouble::sEnd quit{false, kFailKindReplayQuit, 0};
    EXPECT_EQ(mControl.ends, std::vector{quit});
    EXPECT_FALSE(mControl.worldStart);
    EXPECT_FALSE(ReplayMgr().IsReplayMode());
    EXPECT_FALSE(ReplayMgr().IsRunActive());
    EXPECT_FALSE(ReplayMgr().IsReplayStarted());
    EXPECT_EQ(ReplayMgr().MissionIndex(), -1);
    EXPECT_EQ(ReplayMgr().ElapsedFrames(), 0u);
    EXPECT_EQ(ReplayMgr().TimerDisplay(), nullptr);
    EXPECT_EQ(ReplayMgr().StartCountdown(), -1);
    EXPECT_EQ(ReplayMgr().EndCountdown(), -1);
    for (int32_t n = 0; n < 3; ++n) EXPECT_EQ(ReplayMgr().Threshold(n), -1);
    EXPECT_FALSE(mMail.muted);
    EXPECT_FALSE(mLayer.weaponSelectLock);
    EXPECT_EQ(mSettings.tutorial, 3);
    EXPECT_EQ(mControl.controlLock, 0);
    EXPECT_EQ(ReplayMgr().ScreenFlag(), 1);
}

// The save manager's world start keeps the world the replay prepared; once
// the replay is over, by whichever end, the real game's next world start
// loads the saved game again.
TEST_F(cMissionReplayTest, TheReplayHoldsTheSavedGameOffOnlyUntilItIsOver) {
    WriteValidSaveSlot(mFolders.Documents(), 0);
    struct sCase {
        const char* name;
        void (*end)();
    };
    const sCase cases[] = {
        {"passed", [] {
             ReplayMgr().OnMissionEnded(true);
             RunEndCountdown();
         }},
        // The death or arrest sequence holds the end at its last frames.
        {"busted", [] {
             ReplayMgr().OnMissionEnded(false);
             for (int32_t frame = 0; frame < 200; ++frame) {
                 ReplayMgr().Process();
                 ReplayMgr().EndOnDeathOrArrest();
             }
             RunEndCountdown();
         }},
        {"quit", [] { ReplayMgr().QuitReplay(); }},
        {"reset to idle", [] { ReplayMgr().Reset(); }},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        SaveGameMgr().Init();
        Begin(kFirstStoryRecord);
        RunStartCountdown();
        RunFrames(30);
        ASSERT_TRUE(IsReplayStarted());
        SaveGameMgr().StartOrLoadGame();
        EXPECT_FALSE(SaveGameMgr().IsGameLoaded()) << "the replay's world stays";
        c.end();
        EXPECT_FALSE(IsReplayStarted());
        SaveGameMgr().StartOrLoadGame();
        EXPECT_TRUE(SaveGameMgr().IsGameLoaded());
        ReplayMgr().Reset();
    }
}

TEST_F(cMissionReplayTest, EitherPauseSourceHoldsTheTimer) {
    Begin(kFirstStoryRecord);
    RunStartCountdown();
    cTestClock* timer = Timer();
    RunFrames(10);
    ReplayMgr().PauseForPlayer(true);
    ReplayMgr().PauseForMiniGame(true);
    EXPECT_TRUE(timer->IsPaused());
    EXPECT_FALSE(timer->IsVisible());
    RunFrames(10);
    EXPECT_EQ(timer->GetValue(), 10);
    ReplayMgr().PauseForPlayer(false);  // the mini-game still holds it
    EXPECT_TRUE(timer->IsPaused());
    ReplayMgr().PauseForMiniGame(false);
    EXPECT_FALSE(timer->IsPaused());
    EXPECT_TRUE(timer->IsVisible());
    RunFrames(5);
    EXPECT_EQ(timer->GetValue(), 15);
    // After the mission's end the timer stays stopped.
    ReplayMgr().OnMissionEnded(true);
    ReplayMgr().PauseForPlayer(true);
    ReplayMgr().PauseForPlayer(false);
    EXPECT_TRUE(timer->IsPaused());
}

TEST_F(cMissionReplayTest, OverviewSetsByContact) {
    struct sCase {
        int32_t contact;
        const char* name;
    };
    const sCase cases[] = {
        {931, "SS_MissOverviewKEN.bin"},  {932, "SS_MissOverviewVUZE.bin"},
        {933, "SS_MissOverviewBAO.bin"},  {934, "SS_MissOverviewDADA.bin"},
        {935, "SS_MissOverviewHES.bin"},  {936, "SS_MissOverviewMOB.bin"},
        {938, "SS_MissOverviewBIK.bin"},  {1005, "SS_MissOverviewXIN.bin"},
    };
    for (const sCase& c : cases) {
        ASSERT_NE(cReplayMgr::MissionOverviewSetName(c.contact), nullptr) << c.contact;
        EXPECT_STREQ(cReplayMgr::MissionOverviewSetName(c.contact), c.name);
    }
    for (int32_t contact : {930, 937, 939, 1004, -1}) {
        EXPECT_EQ(cReplayMgr::MissionOverviewSetName(contact), nullptr) << contact;
        cSpriteFrames frames;
        EXPECT_FALSE(cReplayMgr::LoadMissionOverview(contact, frames));
        EXPECT_EQ(frames.Count(), 0);
    }
}

}  // namespace
