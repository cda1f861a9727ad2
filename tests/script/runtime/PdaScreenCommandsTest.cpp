// The PDA's screen commands and the pad commands: mini-game results only
// inside a game screen, the per-app queries by a table, ending a mini-game
// and the cases that leave it, the scripts' allow flag ANDed into the
// input, the tap handle, the clock moved on by a trip, map positions,
// progress bits and pad actions out of range doing nothing.

#include "script/runtime/PdaScreenCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/ai/AppTask.h"
#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/core/MapPosition.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "engine/core/TradeMgr.h"
#include "engine/renderer/TimeCycle.h"
#include "gui/pda/Pda.h"
#include "gui/worldapps/EmailStore.h"
#include "script/runtime/MiniGameResults.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/ScriptMailbox.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/TimeOfDay.h"
#include "script/runtime/TradeCommands.h"
#include "tests/gui/pda/AppTaskTestSupport.h"
#include "tests/script/runtime/WaitRows.h"

namespace {

constexpr uint32_t kScript = 1144;
// Counted from the start of the script part, so the progress word's four bytes are 1144 + 44 =
// 1188 to 1191 of the save record.
constexpr uint32_t kProgressFlags = 44;

class PdaScreenCommandsTest : public AppTaskWorldTest {
protected:
    // The mail store holds its two empty handles from its first use on:
    // made before the fixture counts the null proxy's references.
    static void SetUpTestSuite() { GetEmailStore(); }
    void SetUp() override {
        AppTaskWorldTest::SetUp();
        ResetPdaScreenCommands();
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
    }
    // The screen goes first, while the base fixture's world still stands. Input and mode are set
    // on the PDA directly because a test may end with input off, as the one on the allow flag
    // does, or with the mode at 3.
    void TearDown() override {
        ShowNoApp();
        ResetPdaScreenCommands();
        Pda().SetInputEnabled(true);
        Pda().SetMode(0);
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        AppTaskWorldTest::TearDown();
    }
    // Makes the app current by hand and starts the transition that means none, so the commands see
    // the new id as soon as this returns, with no frame run in between.
    static void Show(Gui::cPdaApp& app) {
        Pda().CreateAppNow();
        Pda().SetCurrentApp(&app);
        Pda().StartTransition(Gui::cPda::kNoTransition);
    }
};

// Having a screen up is not enough: app 30 counts as open but not as a high app, and passed and
// failed stay false for it.
TEST_F(PdaScreenCommandsTest, MiniGameResultsAreFalseOutsideAGameScreen) {
    EXPECT_FALSE(IsMiniGamePassed());
    EXPECT_FALSE(IsMiniGameQuit());
    EXPECT_FALSE(IsMiniGameFailed());
    cTestScreen menu(30);
    Show(menu);
    EXPECT_FALSE(IsMiniGamePassed()) << "app 30 is a front-end screen";
    EXPECT_FALSE(IsMiniGameFailed());
    EXPECT_EQ(GetCurrentPdaApp(), 30);
    EXPECT_TRUE(IsPdaAppOpen(30));
    EXPECT_FALSE(IsPdaHighAppOpen(30));
    ShowNoApp();
    EXPECT_EQ(GetCurrentPdaApp(), -1);
}

// The games' results as a double hands them out whatever is on screen:
// the commands ask for each only while its game's id is the current app.
class cMiniGameResultsDouble final : public iMiniGameResults {
public:
    uint8_t BombDisposalDone() const override { return 1; }
    int32_t TattooResult() const override { return 3; }
    uint8_t LockSmashDone() const override { return 1; }
    int32_t WinchProgress() const override { return 700; }
    int32_t SafeCrackingState() const override { return safeState; }
    int32_t BombPlantingState() const override { return 4; }
    // Can be changed, unlike the other answers, so that a test can tell state 6, which counts as
    // cracked, from state 5.
    int32_t safeState = 6;
};

// Asks each of the six queries with no app, with each of the five other games' screens and with
// its own. The double has a non-zero answer ready throughout, so a 0 comes from the command's look
// at the current app.
TEST_F(PdaScreenCommandsTest, EachPerAppQueryAnswersOnlyWhileItsAppIsCurrent) {
    cMiniGameResultsDouble results;
    const cSeamRegistration<iMiniGameResults> wiring(results);
    struct sCase {
        int32_t appId;
        std::function<int32_t()> query;
        int32_t answer;
    };
    // The yes or no queries are turned into numbers to share a table with the two that pass the
    // game's figure through: planting state 4 comes out as 1, winch progress 700 as 700.
    const sCase cases[] = {
        {64, [] { return int32_t{IsBombDefused()}; }, 1},  {72, GetTattooResult, 3},
        {76, [] { return int32_t{IsLockSmashed()}; }, 1},  {77, GetWinchProgress, 700},
        {79, [] { return int32_t{IsSafeCracked()}; }, 1}, {80, [] { return int32_t{IsBombPlanted()}; }, 1},
    };
    for (const sCase& c : cases) {
        ShowNoApp();
        EXPECT_EQ(c.query(), 0) << "no app";
        for (const sCase& other : cases) {
            if (other.appId == c.appId) continue;
            cTestScreen screen(other.appId);
            Show(screen);
            EXPECT_EQ(c.query(), 0) << "app " << other.appId << " asked of app " << c.appId;
        }
        cTestScreen screen(c.appId);
        Show(screen);
        EXPECT_EQ(c.query(), c.answer) << c.appId;
        EXPECT_TRUE(IsPdaHighAppOpen(c.appId));
        ShowNoApp();
    }
    cTestScreen safe(79);
    Show(safe);
    results.safeState = 5;
    EXPECT_FALSE(IsSafeCracked()) << "only state 6";
    ShowNoApp();
}

// No double is registered here. On each of the six screens one query has its own app up, so its 0
// comes from the unfilled seam and not from the app id.
TEST_F(PdaScreenCommandsTest, WithoutTheGamesWiredEveryPerAppQueryAnswersZero) {
    for (const int32_t id : {64, 72, 76, 77, 79, 80}) {
        cTestScreen screen(id);
        Show(screen);
        EXPECT_EQ(IsBombDefused() + GetTattooResult() + IsLockSmashed() + GetWinchProgress() + IsSafeCracked() +
                      IsBombPlanted(),
                  0)
            << id;
        ShowNoApp();
    }
}

TEST_F(PdaScreenCommandsTest, EndingAMiniGameLeavesFrontEndScreensAndASettledHudAlone) {
    EndPdaMiniGame();
    EXPECT_EQ(Pda().RequestedAppId(), -1) << "no app";

    cTestScreen menu(30);
    Show(menu);
    EndPdaMiniGame();
    EXPECT_EQ(Pda().RequestedAppId(), -1) << "a front-end screen";

    cTestScreen hud(16);
    Show(hud);
    EndPdaMiniGame();
    EXPECT_EQ(Pda().RequestedAppId(), -1) << "the HUD with the end byte 0";
    // The mark takes only while the HUD, app 16, is current. The byte has to be back at 0 before
    // the game's screen goes up, or the check that a mark there is ignored would show nothing.
    MarkPdaMiniGameEnd();
    EXPECT_EQ(PdaMiniGameEndByte(), 2);
    EndPdaMiniGame();
    EXPECT_EQ(PdaMiniGameEndByte(), 0) << "on the HUD the byte goes back to 0";

    cTestScreen game(64);
    Show(game);
    MarkPdaMiniGameEnd();
    EXPECT_EQ(PdaMiniGameEndByte(), 0) << "marked only on the HUD";
    // App 64 is a game, but the player has no app task that could be told to end, so the command
    // asks for the HUD itself.
    EndPdaMiniGame();
    EXPECT_EQ(Pda().RequestedAppId(), 16) << "without a task the HUD comes";
    ShowNoApp();
}

// Inside a game screen the generic task's result answers, and ending the
// mini-game tells the player's app task to end.
TEST_F(PdaScreenCommandsTest, EndingAMiniGameTellsThePlayersAppTaskToEnd) {
    constexpr int32_t kWinching = 77;
    cTestScreen screen(kWinching);
    Show(screen);
    auto* task = new cGenericPlayerMiniGameTask(kWinching);
    ASSERT_TRUE(mPlayer->GiveTask(task, cTaskManager::kPrimarySlot, true));
    // The task is running after two rounds; the assertion stops the test otherwise, since the
    // steps below are about a running game.
    RunTasks();
    RunTasks();
    ASSERT_EQ(task->State(), iAppTask::kStateRunning);
    task->SetResult(cGenericPlayerMiniGameTask::kResultQuit);
    EXPECT_TRUE(IsMiniGameQuit());
    EXPECT_FALSE(IsMiniGamePassed());
    EXPECT_FALSE(IsMiniGameFailed());
    task->SetResult(cGenericPlayerMiniGameTask::kResultPass);
    EXPECT_TRUE(IsMiniGamePassed());
    EndPdaMiniGame();
    EXPECT_EQ(task->State(), iAppTask::kStateCancelled);
    mPlayer->GetTaskList()->AbortAll();
    ShowNoApp();
}

// What reaches the PDA is the requested value ANDed with the flag at the moment of the call: true
// with a cleared flag gives off. Changing the flag alone leaves input as it is until the next
// call.
TEST_F(PdaScreenCommandsTest, TheAllowFlagStartsSetAndIsAndedIntoEveryEnable) {
    EXPECT_TRUE(IsPdaInputAllowFlag());
    SetPdaInputAllowed(true);
    EXPECT_TRUE(Pda().IsInputEnabled());
    SetPdaInputAllowFlag(false);
    EXPECT_TRUE(Pda().IsInputEnabled()) << "the flag waits for the next enable";
    SetPdaInputAllowed(true);
    EXPECT_FALSE(Pda().IsInputEnabled());
    SetPdaInputAllowFlag(true);
    SetPdaInputAllowed(true);
    EXPECT_TRUE(Pda().IsInputEnabled());
    SetPdaInputAllowed(false);
    EXPECT_FALSE(Pda().IsInputEnabled());
}

// The handle stays after it has fired, so two taps give {7, 7}. No game's screen is put up here:
// firing does not depend on the current app.
TEST_F(PdaScreenCommandsTest, TheTapHandleFiresForEveryHitUntilCleared) {
    FirePdaMiniGameTap();
    EXPECT_TRUE(mHandler->calls.empty()) << "no handle set";
    SetPdaMiniGameTapHandle(mHandler->Handle(7));
    FirePdaMiniGameTap();
    FirePdaMiniGameTap();
    EXPECT_EQ(mHandler->calls, (std::vector<uint32_t>{7, 7}));
    ClearPdaMiniGameTapHandle();
    FirePdaMiniGameTap();
    EXPECT_EQ(mHandler->calls.size(), 2u);
}

// The bytes and callbacks that scripts set on the PDA are the PDA's own,
// and the scripts' reset empties them.
TEST_F(PdaScreenCommandsTest, TheScriptsBytesAndCallbacksAreThePdas) {
    SetPdaOptionByte(7);
    EXPECT_EQ(Pda().OptionByte(), 7);
    SetPdaStateByte(3);
    EXPECT_EQ(Pda().StateByte(), 3);
    EXPECT_EQ(GetPdaStateByte(), 3);
    SetPdaWhiteFadeTransition(true);
    EXPECT_TRUE(Pda().IsWhiteFadeRequested());
    SetPdaWhiteFadeTransition(false);

    // The 9 is kept as the trade manager's safehouse value, and handle 4 is heard when the storage
    // closes. The last argument decides whether the stay byte is set.
    OpenStashScreen(mHandler->Handle(4), 9, false);
    EXPECT_EQ(Pda().StayByte(), 0) << "without the flag the stay byte is left";
    EXPECT_TRUE(TradeMgr().IsStorageOpen());
    EXPECT_EQ(TradeMgr().SafehouseValue(), 9);
    EXPECT_EQ(Pda().RequestedAppId(), 52);
    TradeMgr().CloseStorage(false);
    ShowNoApp();
    OpenStashScreen(mHandler->Handle(4), 9, true);
    EXPECT_EQ(Pda().StayByte(), 1);
    TradeMgr().CloseStorage(false);
    ShowNoApp();
    OpenAutoSaveScreen();
    EXPECT_EQ(Pda().RequestedAppId(), 31);

    EXPECT_EQ(mHandler->calls, (std::vector<uint32_t>{4, 4})) << "each visit's close calls back";
    mHandler->calls.clear();
    SetPdaMarkerCallback(mHandler->Handle(5));
    OnHudElementEvent(mHandler->Handle(6));
    ASSERT_TRUE(Pda().MarkerCallback().has_value());
    ASSERT_TRUE(Pda().HudElementCallback().has_value());
    FirePdaMarkerCallback();
    FireHudElementEvent();
    EXPECT_EQ(mHandler->calls, (std::vector<uint32_t>{5, 6}));
    EXPECT_FALSE(OnSonarPingEvent(mHandler->Handle(8))) << "the HUD shows no sonar ping";
    cTestScreen hud(16);
    Show(hud);
    MarkPdaMiniGameEnd();
    EXPECT_EQ(Pda().MiniGameEndByte(), 2);
    ClearHudElementEvent();
    EXPECT_FALSE(HasHudElementEvent());
    EXPECT_EQ(Pda().MiniGameEndByte(), 2) << "the end byte goes only with the sonar ping";

    // The bytes were set to other values earlier in the test, such as option 7 and state 3, so the
    // zeros below are the reset's work.
    ResetPdaScreenCommands();
    EXPECT_EQ(Pda().MiniGameEndByte(), 0);
    EXPECT_EQ(Pda().StayByte(), 0);
    EXPECT_EQ(Pda().OptionByte(), 0);
    EXPECT_EQ(Pda().StateByte(), 0);
    EXPECT_FALSE(Pda().MarkerCallback().has_value());
    ShowNoApp();
}

TEST_F(PdaScreenCommandsTest, TheModeWordBecomesThree) {
    Pda().SetMode(0);
    SetPdaModeWord();
    EXPECT_EQ(Pda().Mode(), 3);
}

// An hour is 4096, so noon is 49152. A start at ten, 40960, has passed and the alarm goes to day 2
// + 1 = 3; a start at fourteen, 57344, is still to come and stays on day 2.
TEST_F(PdaScreenCommandsTest, TheAlarmDayIsTomorrowWhenTheStartHasPassed) {
    TimeCycle().SetDayOfWeek(2);
    int32_t noon = 12 * 4096;
    SetTimeOfDay(noon);
    SetPdaAlarm(10 * 4096, 11 * 4096, mHandler->Handle(1));
    EXPECT_EQ(Pda().AlarmDay(), 3);
    SetPdaAlarm(14 * 4096, 15 * 4096, mHandler->Handle(1));
    EXPECT_EQ(Pda().AlarmDay(), 2);
    EXPECT_EQ(Pda().AlarmStart(), 14 * 4096);
    EXPECT_EQ(Pda().AlarmEnd(), 15 * 4096);
    Pda().ClearAlarm();
}

// The distance is the straight line in three dimensions: 300 across and 400 up are 500 units, half
// an hour, 2048. The result leaves out whole days: 26000 units are 26 hours, 106496, less a day of
// 98304, which gives 8192.
TEST_F(PdaScreenCommandsTest, ATripMovesTheClockAnHourPerThousandUnits) {
    struct sCase {
        int32_t dx;
        int32_t dy;
        int32_t dz;
        int32_t added;
    };
    for (const sCase c : {sCase{500, 0, 0, 2048}, sCase{0, 1000, 0, 4096}, sCase{300, 0, 400, 2048}, sCase{0, 0, 0, 0},
                          sCase{26000, 0, 0, 8192}}) {
        int32_t start = 6 * 4096;
        SetTimeOfDay(start);
        const sFixedVector from{Units(100), Units(-50), 0};
        const sFixedVector to{from.x + Units(c.dx), from.y + Units(c.dy), from.z + Units(c.dz)};
        EXPECT_EQ(AdvanceClockByDistance(from, to), c.added) << c.dx << " " << c.dy << " " << c.dz;
        EXPECT_EQ(GetTimeOfDay(), 6 * 4096 + c.added);
    }
    int32_t late = 23 * 4096;
    SetTimeOfDay(late);
    AdvanceClockByDistance({0, 0, 0}, {Units(2000), 0, 0});
    EXPECT_EQ(GetTimeOfDay(), 4096) << "past midnight";
}

// x takes bits 0 to 12 and y bits 13 to 25, in whole units shifted by an offset: 100 + 3540 = 3640
// and -200 + 2520 = 2320. The fraction of 100.75 and the height 9 are not stored, so they come
// back as 0.
TEST_F(PdaScreenCommandsTest, MapPositionsPackInThirteenBitsAndUnpackAtTheOffsets) {
    const sFixedVector zero = UnpackMapPosition(0);
    EXPECT_EQ(zero.x, -3540 * 4096);
    EXPECT_EQ(zero.y, -2520 * 4096);
    EXPECT_EQ(zero.z, 0);
    uint32_t word = 0xFC000000u;
    PackMapPosition(word, {Units(100.75), Units(-200), Units(9)});
    EXPECT_EQ(word & 0x1FFFu, 3640u);
    EXPECT_EQ((word >> 13) & 0x1FFFu, 2320u);
    EXPECT_EQ(word & 0xFC000000u, 0xFC000000u) << "bits 26-31 are kept";
    const sFixedVector back = UnpackMapPosition(word);
    EXPECT_EQ(back.x, 100 * 4096);
    EXPECT_EQ(back.y, -200 * 4096);
    EXPECT_EQ(back.z, 0);
}

TEST_F(PdaScreenCommandsTest, ProgressBitsOutsideTheWordDoNothing) {
    uint8_t* script = SaveGameRecord().bytes + kScript;
    SetProgressFlag(0);
    SetProgressFlag(31);
    EXPECT_EQ(script[kProgressFlags], 1);
    EXPECT_EQ(script[kProgressFlags + 3], 0x80);
    // The whole record is compared, not just the word, because bit 32 would land in the byte after
    // it. Bits 0 and 31 are set beforehand, so a number folded back into 32 bits would show as
    // well: clearing 32 would wipe bit 0.
    std::array<uint8_t, kSaveRecordSize> before{};
    std::copy_n(SaveGameRecord().bytes, kSaveRecordSize, before.begin());
    for (int32_t bit : {32, 40, 63, -1, 1000}) {
        SetProgressFlag(bit);
        ClearProgressFlag(bit);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), SaveGameRecord().bytes)) << "nothing written";
    ClearProgressFlag(31);
    EXPECT_EQ(script[kProgressFlags + 3], 0);
}

// The table's actions run from 0 to 43, so 44 is the first one past its end. A refused
// subscription answers false.
TEST_F(PdaScreenCommandsTest, PadActionsOutsideTheTableAndPlayersWithoutAPadDoNothing) {
    EXPECT_EQ(GetPad(2).slot, nullptr);
    EXPECT_EQ(GetPad(-1).slot, nullptr);
    const PadIndexHandle pad = GetPad(0);
    ASSERT_NE(pad.Player(), nullptr);
    for (int32_t action : {-1, 44, 100}) {
        EXPECT_FALSE(OnPadAction(pad, action, mHandler->Handle(1))) << action;
        EXPECT_FALSE(OnPadButton(pad, action, mHandler->Handle(1))) << action;
        EXPECT_FALSE(OnPadButtonReleased(pad, action, mHandler->Handle(1))) << action;
    }
    EXPECT_FALSE(OnPadButton(GetPad(1), 5, mHandler->Handle(1))) << "no second player";
    EXPECT_FALSE(OnPadButton(PadIndexHandle{}, 5, mHandler->Handle(1)));
    EXPECT_FALSE(IsPadButtonDown(GetPad(1), 0xFFFF));
}

// Action 43 is accepted but its buttons are not touched, so only handle 11 is heard. The player
// first posts the pad events, and the dispatch then delivers them.
TEST_F(PdaScreenCommandsTest, APadButtonSubscriptionFiresWhenItsButtonsArePressed) {
    const PadIndexHandle pad = GetPad(0);
    constexpr int32_t kAction = 5;
    ASSERT_TRUE(OnPadButton(pad, kAction, mHandler->Handle(11)));
    ASSERT_TRUE(OnPadButtonReleased(pad, 43, mHandler->Handle(12)));
    EXPECT_FALSE(IsPadButtonDown(pad, Mask(kAction)));
    PressButtons(kAction);
    EXPECT_TRUE(IsPadButtonDown(pad, Mask(kAction)));
    mPlayer->PostPadEvents();
    DispatchEvents();
    EXPECT_EQ(mHandler->calls, (std::vector<uint32_t>{11}));
}

class cPdaWaiter : public cScriptProcess<cPdaWaiter, 8> {
public:
    void Heard() { ++heard; }
    int32_t heard = 0;
};

// A mailbox that holds the two handles the mail commands give it.
class cHandleMailbox final : public iScriptMailbox {
public:
    void SetReadCallback(const sCallbackHandle& handle) override { mRead = handle; }
    void SetClosedCallback(const sCallbackHandle& handle) override { mClosed = handle; }
    // Gives an address even while the handle is empty, so a reader must look at the handle itself
    // and not just for null.
    const sCallbackHandle* ReadCallback() override { return &mRead; }
    const sCallbackHandle* ClosedCallback() override { return &mClosed; }

private:
    sCallbackHandle mRead;
    sCallbackHandle mClosed;
};

// Eight handles are set and nine rows come back, since the HUD element's handle is listed twice.
// The rows are in alphabetical order, not in the order of setting.
TEST_F(PdaScreenCommandsTest, TheProbeListsThePdaAndMailWaitsAndTheTapHandleOnlyInAGame) {
    cPdaWaiter waiter;
    cHandleMailbox mailbox;
    const cSeamRegistration<iScriptMailbox> registration(mailbox);
    const auto handle = [&waiter] { return waiter.MakeCallback(MVK_SCRIPT_FN(cPdaWaiter::Heard)); };
    SetEmailReadCallback(handle());
    SetEmailClosedCallback(handle());
    SetPdaMiniGameTapHandle(handle());
    OnHudElementEvent(handle());
    SetPdaMarkerCallback(handle());
    ASSERT_TRUE(OnPdaEventA(handle()));
    ASSERT_TRUE(OnPdaEventB(handle()));
    ASSERT_TRUE(OnPadButton(GetPad(0), 5, handle()));
    const std::string name = ScriptProbe().EntityName(*mPlayer);
    EXPECT_EQ(WaitRows(waiter), (std::vector<std::string>{
                                    "PDA | the HUD element: event | can fire",
                                    "PDA | the PDA: at the marker | can fire",
                                    "PDA | the PDA: event A | can fire",
                                    "PDA | the PDA: event B | can fire",
                                    "PDA | the mail: closed | can fire",
                                    "PDA | the mail: read | can fire",
                                    "PDA | the mini-game: a tap hits | cannot fire",
                                    // The HUD element's handle is the sonar's tap too, which
                                    // only the sonar's mode lets fire.
                                    "PDA | the sonar: tapped | cannot fire",
                                    "player event | " + name + ": pad action 5 pressed | can fire",
                                }));
    cTestScreen game(77);
    Show(game);
    for (const std::string& row : WaitRows(waiter)) {
        if (row.find("tap hits") != std::string::npos) {
            EXPECT_EQ(row, "PDA | the mini-game: a tap hits | can fire");
        }
    }
    FirePdaMiniGameTap();
    EXPECT_EQ(waiter.heard, 1);
    ShowNoApp();
    // The mail's handles live in the mailbox, out of reach of the PDA's reset, so they are emptied
    // by hand. The reset drops the other PDA waits, events A and B included; the pad's wait hangs
    // on the player and stays.
    SetEmailReadCallback(sCallbackHandle{});
    SetEmailClosedCallback(sCallbackHandle{});
    ResetPdaScreenCommands();
    EXPECT_TRUE(WaitRows(waiter).size() == 1) << "only the pad's word is left";
    mPlayer->GetTaskList()->AbortAll();
}

}  // namespace
