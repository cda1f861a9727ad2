// The PDA manager: requests and their transitions, the queued app, the
// alarm, the zoom and the message-box and spinner services.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Game.h"
#include "engine/foundation/EventHandler.h"
#include "engine/renderer/TimeCycle.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/PdaTransition.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/MessageBox.h"
#include "gui/worldapps/EmailStore.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

using Gui::cPda;
using Gui::cPdaApp;

// The screen script sequences play on.
constexpr int32_t kSequenceScreenApp = 58;

// A transition that never reaches a switch point of its own: it counts its
// steps and its deletion and runs while told to.
class cCountingTransition final : public Gui::cPdaTransitionBase {
public:
    // The count lives with the test, since the PDA deletes the transition and it cannot be asked
    // afterwards. The referenced integer must outlive it.
    explicit cCountingTransition(int32_t& deleted) : mDeleted(deleted) {}
    ~cCountingTransition() override { ++mDeleted; }
    bool Update() override {
        ++updates;
        return running;
    }
    // Stays true unless a test changes it, which is what holds back the queued app in the case
    // "transition blocking".
    bool IsBlocking() const override { return blocking; }
    int32_t GetKind() const override { return Gui::kPdaTransitionHudToPda; }

    int32_t updates = 0;
    bool running = true;
    bool blocking = true;

private:
    int32_t& mDeleted;
};

// An app that counts its start step.
class cStartCountingApp final : public cPdaApp {
public:
    explicit cStartCountingApp(int32_t id) : cPdaApp(id) {}
    void OnStart() override {
        ++starts;
        cPdaApp::OnStart();
    }
    int32_t starts = 0;
};

// The PDA singleton, which the transitions act on, with no app, no
// transition and the game running before and after each test.
class PdaManagerTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        // The singletons are made before the fixture counts the references.
        Pda();
        TaskBar();
        Game();
        GetEmailStore();
        cSystemPoolsTest::SetUp();
        Clean();
    }
    void TearDown() override {
        Clean();
        cSystemPoolsTest::TearDown();
    }
    // Runs before and after each test and also between the cases of a loop: the PDA, the task bar
    // and the game are shared, so whatever one case leaves would decide the next. Many apps are
    // locals of a case, so the PDA has to let go of them here.
    static void Clean() {
        cPda& pda = Pda();
        pda.AdoptTransition(nullptr);
        pda.SetCurrentApp(nullptr);
        pda.StartTransition(Gui::cPda::kNoTransition);
        pda.SetBackToHud(false);
        pda.QueueApp(-1, 0);
        pda.ClearAlarm();
        SetPdaInputAllowFlag(true);
        pda.SetInputEnabled(true);
        TaskBar().SetShortcutFlag(false);
        TaskBar().SetWindows(nullptr, nullptr);
        Game().SetPaused(false, true);
    }
};

TEST_F(PdaManagerTest, ARequestDuringATransitionToAnotherAppDeletesItBeforeItsSwitch) {
    cPda& pda = Pda();
    cPdaApp hud(cPda::kHudAppId);
    pda.SetCurrentApp(&hud);
    int32_t deleted = 0;
    auto* running = new cCountingTransition(deleted);
    pda.AdoptTransition(running);
    pda.Update();
    EXPECT_EQ(running->updates, 1);
    EXPECT_TRUE(pda.IsAppSwitching());

    pda.LoadApp(18);
    EXPECT_EQ(deleted, 1) << "replaced before its switch point";
    EXPECT_NE(pda.Transition(), running);
    EXPECT_EQ(pda.GetNextAppId(), 18);
    EXPECT_EQ(pda.GetCurrentApp(), &hud) << "the old app stays until the new switch";
}

TEST_F(PdaManagerTest, ARequestRepeatingTheNextAppWhileSwitchingIsDropped) {
    cPda& pda = Pda();
    cPdaApp hud(cPda::kHudAppId);
    pda.SetCurrentApp(&hud);
    pda.LoadApp(18);
    int32_t deleted = 0;
    auto* running = new cCountingTransition(deleted);
    // Replaces the transition that LoadApp has just made, while 18 stays the next app. Its
    // deletion can be counted, so a second request that started anew would show.
    pda.AdoptTransition(running);
    const int32_t history = TaskBar().HistoryCount();

    pda.LoadApp(18);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(pda.Transition(), running);
    EXPECT_EQ(TaskBar().HistoryCount(), history);
}

// With no current app there is nothing to switch away from, so LoadApp notes the id as next and
// requested and in the task bar's history, and makes no transition. CreateAppNow then builds the
// app and sets the requested id back to -1.
TEST_F(PdaManagerTest, TheHudAskedForWithoutAnAppIsOnlyRecordedAndBuiltByCreateAppNow) {
    cPda& pda = Pda();
    pda.LoadApp(cPda::kHudAppId);
    EXPECT_EQ(pda.GetCurrentAppId(), -1);
    EXPECT_EQ(pda.GetNextAppId(), cPda::kHudAppId);
    EXPECT_EQ(pda.RequestedAppId(), cPda::kHudAppId);
    EXPECT_EQ(pda.Transition(), nullptr);
    EXPECT_EQ(TaskBar().HistoryEntry(0), cPda::kHudAppId);

    pda.CreateAppNow();
    EXPECT_EQ(pda.GetCurrentAppId(), cPda::kHudAppId);
    EXPECT_EQ(pda.RequestedAppId(), -1);
    // CreateAppNow built this HUD, unlike the tests' local apps, so it is unloaded and not just
    // unhooked.
    pda.UnloadApp();
}

TEST_F(PdaManagerTest, AShortcutFromTheHudPausesAndTheDesktopLaterLeadsBackToTheHud) {
    cPda& pda = Pda();
    cPdaApp hud(cPda::kHudAppId);
    pda.SetCurrentApp(&hud);
    cPdaApp taskBarWindow(1);
    cPdaApp shortcutBar(2);
    Gui::cWnd shortcut(3, &shortcutBar, 0, 0, 10, 10, false);
    TaskBar().SetWindows(&taskBarWindow, &shortcutBar);

    pda.LoadApp(18, &shortcut);
    EXPECT_TRUE(Game().IsPaused());
    EXPECT_TRUE(pda.IsBackToHud());
    EXPECT_EQ(pda.GetNextAppId(), 18);

    cPdaApp map(18);
    // The switch to the map is made by hand here, without running the transition. The back-to-HUD
    // mark set by the shortcut is still up, so the request for app 0 becomes 16 and uses the mark
    // up.
    pda.AdoptTransition(nullptr);
    pda.SetCurrentApp(&map);
    pda.LoadApp(0);
    EXPECT_EQ(pda.GetNextAppId(), cPda::kHudAppId) << "the desktop goes back to the HUD";
    EXPECT_FALSE(pda.IsBackToHud());
}

TEST_F(PdaManagerTest, LeavingTheHudPausesForMenusButNotForTheWorldScreensOrDeathAndArrest) {
    struct sCase {
        int32_t id;
        bool paused;
    };
    // The cases sit on both sides of a limit: 51 pauses, 52 and 62 do not. 17 lies below it and is
    // the exception.
    for (const sCase c : {sCase{0, true}, sCase{18, true}, sCase{51, true}, sCase{17, false}, sCase{52, false},
                          sCase{62, false}}) {
        Clean();
        cPdaApp hud(cPda::kHudAppId);
        Pda().SetCurrentApp(&hud);
        Pda().LoadApp(c.id);
        EXPECT_EQ(Game().IsPaused(), c.paused) << c.id;
        Clean();
    }
}

// The HUD built anew (its element changed) and, before that switch, a
// scene's screen asked for: leaving the HUD is no shortcut's, so the world
// the scene shows keeps running; the shortcut bar's requests still pause.
TEST_F(PdaManagerTest, AHudSwitchCutBeforeItIsMadeLeavesNoShortcutMarkBehind) {
    for (const int32_t next : {kSequenceScreenApp, 18}) {
        Clean();
        cPda& pda = Pda();
        cPdaApp hud(cPda::kHudAppId);
        pda.SetCurrentApp(&hud);
        // A request for the HUD from the HUD still starts a switch, but does not pause. The next
        // request arrives before that switch is made.
        pda.LoadApp(cPda::kHudAppId);
        ASSERT_TRUE(pda.IsSwitchPending());
        ASSERT_FALSE(Game().IsPaused());

        pda.LoadApp(next);
        EXPECT_EQ(pda.GetNextAppId(), next);
        EXPECT_EQ(Game().IsPaused(), next != kSequenceScreenApp) << "only a menu below 52 pauses: " << next;
        EXPECT_FALSE(pda.IsBackToHud()) << next;
        EXPECT_FALSE(TaskBar().ShortcutFlag()) << next;
        Clean();
    }
}

TEST_F(PdaManagerTest, TheRequestsWithoutATransitionOnlyRecordTheNextApp) {
    for (const int32_t id : {39, 40}) {
        cPdaApp menu(0);
        Pda().SetCurrentApp(&menu);
        Pda().LoadApp(id);
        EXPECT_EQ(Pda().Transition(), nullptr) << id;
        EXPECT_EQ(Pda().RequestedAppId(), id);
        EXPECT_EQ(Pda().GetCurrentApp(), &menu);
        Clean();
    }
}

TEST_F(PdaManagerTest, MiniGamesStandStillWhilePausedAndMenusDoNot) {
    struct sCase {
        int32_t id;
        bool paused;
        int32_t starts;
    };
    for (const sCase c : {sCase{60, true, 0}, sCase{60, false, 1}, sCase{59, true, 1}, sCase{18, true, 1}}) {
        cStartCountingApp app(c.id);
        // An app in this state gets its OnStart from the next Update, so the count tells whether
        // the PDA stepped it. App 60 stays at 0 while paused, and its neighbour 59 starts.
        app.SetState(cPdaApp::kInitialised);
        Pda().SetCurrentApp(&app);
        Game().SetPaused(c.paused, true);
        Pda().Update();
        EXPECT_EQ(app.starts, c.starts) << c.id << " paused " << c.paused;
        Clean();
    }
}

TEST_F(PdaManagerTest, TheQueuedAppWaitsForAnIdleMenuOrHud) {
    struct sCase {
        const char* name;
        int32_t currentId;
        int32_t state;
        bool transition;
        bool issued;
    };
    for (const sCase& c : {sCase{"idle menu", 0, cPdaApp::kRunning, false, true},
                           sCase{"idle HUD", 16, cPdaApp::kRunning, false, true},
                           sCase{"auto-save slot picker", 31, cPdaApp::kRunning, false, false},
                           sCase{"a mini-game", 52, cPdaApp::kRunning, false, false},
                           sCase{"app closing", 0, cPdaApp::kClosing, false, false},
                           sCase{"transition blocking", 0, cPdaApp::kRunning, true, false}}) {
        SCOPED_TRACE(c.name);
        cPdaApp app(c.currentId);
        app.SetState(c.state);
        Pda().SetCurrentApp(&app);
        int32_t deleted = 0;
        if (c.transition) Pda().AdoptTransition(new cCountingTransition(deleted));
        // The step would start an app in state 1; keep it there.
        app.SetState(c.state);
        Pda().QueueApp(33, 0);
        Pda().Update();
        // -1 means the queue was emptied by issuing the app; a held-back app stays queued as 33.
        EXPECT_EQ(Pda().QueuedAppId(), c.issued ? -1 : 33);
        if (c.issued) {
            EXPECT_EQ(Pda().GetNextAppId(), 33);
        }
        Clean();
    }
}

// --- alarm ---

class cAlarmReceiver final : public cEventHandler {
public:
    void HandleEvent(uint32_t index) override { fired.push_back(index); }
    std::vector<uint32_t> fired;
};

// The minutes are multiplied before the division by 60, as 45 / 60 first would be 0 in whole
// numbers. Hours(14, 45) is thus 14 hours plus three quarters of one.
constexpr int32_t Hours(int32_t hours, int32_t minutes = 0) {
    return hours * cPda::kClockUnitsPerHour + minutes * cPda::kClockUnitsPerHour / 60;
}

// Adds a receiver and makes a HUD the current app, since the clock blinks only there. Tests set
// day and clock by hand and call UpdateAlarm themselves, so each call is one look at the time.
class PdaAlarmTest : public PdaManagerTest {
protected:
    void SetUp() override {
        PdaManagerTest::SetUp();
        mReceiverStore.emplace();
        Pda().SetCurrentApp(&mHud);
    }
    // The order matters: the alarm lets go of its handle first, then the receiver goes while the
    // pools still exist, and only then the base fixture closes. The day is put back because the
    // time cycle is shared with other tests.
    void TearDown() override {
        Pda().ClearAlarm();
        mReceiverStore.reset();
        PdaManagerTest::TearDown();
        TimeCycle().SetDayOfWeek(0);
    }
    static void SetTime(int32_t day, int32_t clock) {
        TimeCycle().SetDayOfWeek(day);
        TimeCycle().SetClock(clock, true);
    }
    // The index comes back as HandleEvent's argument; the 1 is a flag that must not show in it.
    sCallbackHandle Handle(uint32_t index) { return sCallbackHandle(Receiver().WeakProxy(), index, 1); }

    cPdaApp mHud{cPda::kHudAppId};
    // Made once the fixture's pools exist.
    std::optional<cAlarmReceiver> mReceiverStore;
    cAlarmReceiver& Receiver() { return *mReceiverStore; }
};

// The start belongs to the window and the end does not: at 14:45 the clock blinks, at 15:00 it
// stops and the event fires. Turning back to 14:50 does not blink again, because firing clears the
// alarm.
TEST_F(PdaAlarmTest, TheClockBlinksThroughTheWindowAndTheAlarmFiresOnceAtItsEnd) {
    SetTime(2, Hours(10));
    Pda().SetAlarm(Hours(14, 45), Hours(15), Handle(5));
    EXPECT_EQ(Pda().AlarmDay(), 2);
    struct sStep {
        int32_t clock;
        bool blinking;
        size_t fired;
    };
    for (const sStep s : {sStep{Hours(14, 44), false, 0}, sStep{Hours(14, 45), true, 0},
                          sStep{Hours(14, 59), true, 0}, sStep{Hours(15), false, 1}, sStep{Hours(15, 1), false, 1},
                          sStep{Hours(14, 50), false, 1}}) {
        TimeCycle().SetClock(s.clock, true);
        EXPECT_EQ(Pda().UpdateAlarm(), s.blinking) << s.clock;
        EXPECT_EQ(Receiver().fired.size(), s.fired) << s.clock;
    }
    ASSERT_EQ(Receiver().fired.size(), 1u);
    EXPECT_EQ(Receiver().fired[0], 5u) << "the flags are masked off";
    EXPECT_EQ(Pda().AlarmStart(), Pda().AlarmEnd()) << "cleared";
}

// At 20:00 the window from 14:45 to 15:00 is over, so the alarm belongs to the next day, and day 6
// wraps to 0. A clock turned back to 14:50 on day 6 is inside the hours but on the wrong day.
TEST_F(PdaAlarmTest, AWindowAlreadyPassedOnTheLastDayIsDueOnTheFirst) {
    SetTime(6, Hours(20));
    Pda().SetAlarm(Hours(14, 45), Hours(15), Handle(1));
    EXPECT_EQ(Pda().AlarmDay(), 0) << "the day after day 6";
    TimeCycle().SetClock(Hours(14, 50), true);
    EXPECT_FALSE(Pda().UpdateAlarm()) << "not on day 6 itself";
    SetTime(0, Hours(14, 50));
    EXPECT_TRUE(Pda().UpdateAlarm());
    SetTime(0, Hours(15));
    EXPECT_FALSE(Pda().UpdateAlarm());
    EXPECT_EQ(Receiver().fired.size(), 1u);
}

// A start later than the end means that the window crosses midnight, here from 23:00 on day 3 to
// 1:00 on day 4. As a plain number 23:30 is already past 1:00, so comparing the clock with the end
// alone would fire too early.
TEST_F(PdaAlarmTest, AWindowOverMidnightRunsIntoTheNextDay) {
    SetTime(3, Hours(22));
    Pda().SetAlarm(Hours(23), Hours(1), Handle(2));
    SetTime(3, Hours(23, 30));
    EXPECT_TRUE(Pda().UpdateAlarm());
    SetTime(4, Hours(0, 30));
    EXPECT_TRUE(Pda().UpdateAlarm());
    EXPECT_TRUE(Receiver().fired.empty());
    SetTime(4, Hours(1));
    EXPECT_FALSE(Pda().UpdateAlarm());
    EXPECT_EQ(Receiver().fired.size(), 1u);
}

TEST_F(PdaAlarmTest, EqualStartAndEndNeverBlinkAndOnlyTheHudKeepsTheAlarm) {
    SetTime(1, Hours(9));
    // Equal start and end is also how a cleared alarm looks, so this one counts as none: it
    // neither blinks nor fires when the clock passes 10:00.
    Pda().SetAlarm(Hours(10), Hours(10), Handle(3));
    for (const int32_t clock : {Hours(9, 59), Hours(10), Hours(10, 1)}) {
        TimeCycle().SetClock(clock, true);
        EXPECT_FALSE(Pda().UpdateAlarm());
    }
    EXPECT_TRUE(Receiver().fired.empty());

    TimeCycle().SetClock(Hours(9), true);
    Pda().SetAlarm(Hours(10), Hours(11), Handle(3));
    cPdaApp map(18);
    // Away from the HUD the blinking stops, but the alarm is kept and goes on when the HUD is
    // back.
    Pda().SetCurrentApp(&map);
    TimeCycle().SetClock(Hours(10, 30), true);
    EXPECT_FALSE(Pda().UpdateAlarm()) << "no blinking away from the HUD";
    Pda().SetCurrentApp(&mHud);
    EXPECT_TRUE(Pda().UpdateAlarm());
}

TEST_F(PdaAlarmTest, AnAlarmWhoseReceiverDiedClearsWithoutACall) {
    SetTime(1, Hours(9));
    {
        cAlarmReceiver gone;
        // The handle holds the receiver weakly, so the alarm is still set after the block ends. At
        // the end time the call is dropped, and the alarm is cleared all the same.
        Pda().SetAlarm(Hours(9, 30), Hours(10), sCallbackHandle(gone.WeakProxy(), 4));
    }
    TimeCycle().SetClock(Hours(10), true);
    EXPECT_FALSE(Pda().UpdateAlarm());
    EXPECT_EQ(Pda().AlarmStart(), Pda().AlarmEnd());
}

// --- zoom ---

struct sZoomPointCase {
    int16_t cx, cy;
    float factor;
    int16_t x, y;
    int16_t expectedX, expectedY;
};

TEST_F(PdaManagerTest, ZoomPointMapsAZoomedTouchBackAboutTheCentre) {
    for (const sZoomPointCase c : {
             // At factor 1 a point is where it is.
             sZoomPointCase{240, 160, 1.0f, 100, 200, 100, 200},
             // x: 240 + (300 - 240) / 2 = 270; y: (160 + 400 - 320) / 2 - 160 + 320 = 280.
             sZoomPointCase{240, 160, 2.0f, 300, 400, 270, 280},
             // Halving: 100 + (50 - 100) / 0.5 = 0; (100 + 100 - 320) / 0.5 - 100 + 320 = -20.
             sZoomPointCase{100, 100, 0.5f, 50, 100, 0, -20},
             // Far out of range the result is clamped.
             sZoomPointCase{0, 0, 0.001f, 30000, 30000, 32767, 32767},
             sZoomPointCase{0, 0, 0.001f, -30000, -30000, -32768, -32768},
         }) {
        Pda().SetZoomLayers(0, cPdaApp::PackPoint(c.cx, c.cy));
        Pda().SetZoomFactor(c.factor);
        const uint32_t out = Pda().ZoomPoint(cPdaApp::PackPoint(c.x, c.y));
        // The halves are read as signed 16-bit numbers, or a negative coordinate would come out
        // large: -20 is packed as 0xFFEC, which unsigned is 65516.
        EXPECT_EQ(static_cast<int16_t>(out & 0xFFFF), c.expectedX) << c.x << "," << c.y << " f " << c.factor;
        EXPECT_EQ(static_cast<int16_t>(out >> 16), c.expectedY) << c.x << "," << c.y << " f " << c.factor;
    }
    // Clean does not touch the zoom, so the neutral factor is put back here for the tests that
    // follow.
    Pda().SetZoomLayers(0, cPdaApp::PackPoint(240, 160));
    Pda().SetZoomFactor(1.0f);
}

// --- message box and spinner ---

void FirstResult(uint64_t) {}
void SecondResult(uint64_t) {}

TEST_F(PdaManagerTest, AMessageRefusedByTheBoxLeavesTheShownBoxsCallbacks) {
    Gui::cMessageBox* box = TaskBar().MessageBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(Pda().ShowMessage(0, nullptr, nullptr, &FirstResult, 11), 1);
    EXPECT_TRUE(Pda().IsMessageBoxShown());
    EXPECT_EQ(box->ResultCallback(), &FirstResult);

    // The box is still up from the first call, so this one returns 0. It brings another result
    // callback, another user value and a closed callback, so storing them before the refusal would
    // show in the checks below.
    EXPECT_EQ(Pda().ShowMessageWithButtons(1, nullptr, nullptr, nullptr, nullptr, &SecondResult, 22, &SecondResult,
                                           23),
              0);
    EXPECT_EQ(box->ResultCallback(), &FirstResult) << "a refused box keeps the shown one's callbacks";
    EXPECT_EQ(box->ResultUser(), 11u);
    EXPECT_EQ(box->ClosedCallback(), nullptr);
    // Clean does not close the box; left up, it would refuse the next message.
    box->Remove();
    EXPECT_FALSE(Pda().IsMessageBoxShown());
}

}  // namespace
