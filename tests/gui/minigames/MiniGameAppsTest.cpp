// The mini-game screens as far as they are built: the dumpster stash
// hosting throwable items, the taps that hit and the results the scripts
// read of each game.

#include "gui/minigames/MiniGameApps.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/ai/TaskManager.h"
#include "engine/core/Game.h"
#include "engine/core/MissionReplay.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/Pads.h"
#include "gui/pda/ShortcutBar.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/Button.h"
#include "gui/window/SpriteWindow.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "tests/gui/pda/AppTaskTestSupport.h"
#include "tests/gui/window/WindowTestSupport.h"

namespace {


// Checks the mini-game screens one object at a time, with no running game around them: each test
// builds the screens on the stack, makes one current through Pda() where it matters, and reads the
// outcome through the script functions, the player's flags or a recording handler. Much of the
// state is global (touch, PDA, task bar, pause, tap handle), so a test that changes it mostly puts
// it back before it ends. Where a task is involved, it hears the screen's decision and passes it
// on to the script's handle, and the tests pin down when that happens and how often.
class MiniGameAppsTest : public AppTaskWorldTest {
protected:
    void SetUp() override {
        AppTaskWorldTest::SetUp();
        CreateSpritePool();
        TouchState().Reset();
        TouchState().CancelAllTouches();
    }
    void TearDown() override {
        TouchState().Reset();
        AppTaskWorldTest::TearDown();
    }
};

TEST_F(MiniGameAppsTest, EveryTapAGameRatesAHitFiresTheScriptsTapHandle) {
    Gui::cWinchingApp winch;
    // The first hit is made with no handle set, so it must pass without a call; only the two hits
    // after the handle is set may show up in the list.
    winch.OnTapHit();
    EXPECT_TRUE(mHandler->calls.empty()) << "no handle set";
    SetPdaMiniGameTapHandle(mHandler->Handle(7));
    winch.OnTapHit();
    winch.OnTapHit();
    EXPECT_EQ(mHandler->calls, (std::vector<uint32_t>{7, 7}));
    // The handle is kept outside the screen, so it would outlast this test if it were not cleared
    // here.
    ClearPdaMiniGameTapHandle();
}

TEST_F(MiniGameAppsTest, EachGamesResultReachesTheScriptsOnlyWhileThatGameIsCurrent) {
    Gui::cMiniGameResultsAnswers results;
    // Declared after results, so it is destroyed first and the registration never outlives the
    // object it points the script queries at.
    const cSeamRegistration<iMiniGameResults> wiring(results);
    Gui::cBombDisposalApp bomb;
    Gui::cTattooingApp tattoo;
    Gui::cSmashElectronicLockApp lock;
    Gui::cWinchingApp winch;
    Gui::cSafeCrackingApp safe;
    Gui::cBombPlantingApp plant;
    // Each game holds a result its own query would report before any query is made. A 0 below can
    // then only mean that the game is not current, not that it has nothing to tell.
    bomb.SetDoneByte(1);
    tattoo.SetTattoosDone(3);
    lock.SetDoneByte(1);
    winch.SetProgress(700);
    safe.SetGameState(6);
    plant.SetGameState(4);
    struct sCase {
        Gui::cPdaApp* app;
        std::function<int32_t()> query;
        int32_t answer;
    };
    // The yes/no queries are wrapped to give an int32_t, so one table can hold them beside the
    // queries that give a number, such as the winch's 700.
    const sCase cases[] = {
        {&bomb, [] { return int32_t{IsBombDefused()}; }, 1},  {&tattoo, GetTattooResult, 3},
        {&lock, [] { return int32_t{IsLockSmashed()}; }, 1},  {&winch, GetWinchProgress, 700},
        {&safe, [] { return int32_t{IsSafeCracked()}; }, 1}, {&plant, [] { return int32_t{IsBombPlanted()}; }, 1},
    };
    const auto show = [](Gui::cPdaApp& app) {
        Pda().CreateAppNow();
        Pda().SetCurrentApp(&app);
        Pda().StartTransition(Gui::cPda::kNoTransition);
    };
    // Each of the six queries is asked with no app, with each of the five other games current, and
    // last with its own. That makes 30 wrong pairings that must answer 0, although all six games
    // hold results throughout.
    for (const sCase& c : cases) {
        ShowNoApp();
        EXPECT_EQ(c.query(), 0) << "no app";
        for (const sCase& other : cases) {
            if (other.app == c.app) continue;
            show(*other.app);
            EXPECT_EQ(c.query(), 0) << "app " << other.app->AppId() << " asked of app " << c.app->AppId();
        }
        show(*c.app);
        EXPECT_EQ(c.query(), c.answer) << c.app->AppId();
    }
    // The safe is current here, so only its state can make the answer no. State 5 is not zero
    // either, which rules out a query that takes any state but 0 as cracked.
    show(safe);
    safe.SetGameState(5);
    EXPECT_FALSE(IsSafeCracked()) << "only state 6";
    // The apps are locals of this test and the PDA still has the safe as its current one, so it
    // has to let go before they are destroyed.
    ShowNoApp();
}

// What the script's handle reads of the game when it is heard.
class cResultReader : public cEventHandler {
public:
    // Copies the player's three flags at the moment of the call, so the test compares what a
    // script would read inside its handler and not what is left later. The argument is ignored and
    // each call is counted, so a second call would show.
    void HandleEvent(uint32_t) override {
        ++heard;
        const cPlayer* player = PlayerTable().Current();
        quit = player->IsMiniGameQuit();
        passed = player->IsMiniGamePassed();
        done = player->IsMiniGameDone();
    }
    sCallbackHandle Handle() const { return sCallbackHandle(WeakProxy(), 7, 0); }

    int32_t heard = 0;
    bool quit = false;
    bool passed = false;
    bool done = false;
};

TEST_F(MiniGameAppsTest, TheScriptHearsTheEndWhileTheResultCanStillBeRead) {
    struct sCase {
        const char* name;
        int32_t result;
        bool quit, passed, done;
    };
    // One flag is set for each result. A failed game is told by done alone, and done stays false
    // for a quit or a pass.
    const sCase cases[] = {
        {"quit", cGenericPlayerMiniGameTask::kResultQuit, true, false, false},
        {"pass", cGenericPlayerMiniGameTask::kResultPass, false, true, false},
        {"fail", cGenericPlayerMiniGameTask::kResultFail, false, false, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShowNoApp();
        cResultReader reader;
        Gui::cDeedApp deed;
        Pda().CreateAppNow();
        Pda().SetCurrentApp(&deed);
        const int32_t none[] = {0};
        ASSERT_TRUE(StartPlayerMiniGame(*mPlayer, Gui::cDeedApp::kAppId, reader.Handle(), none));
        // The task gets two passes before the screen decides. If it called the handle in one of
        // them as well as at the end, heard would be 2 below.
        RunTasks();
        RunTasks();
        // No task pass lies between this call and the checks, so the handle has to be called from
        // within Finish, while the flags still hold the result.
        deed.Finish(c.result);
        EXPECT_EQ(reader.heard, 1) << "heard as the screen decides";
        EXPECT_EQ(reader.quit, c.quit);
        EXPECT_EQ(reader.passed, c.passed);
        EXPECT_EQ(reader.done, c.done);
        // The task closes the screen and ends; the one-shot handle is not
        // heard again.
        for (int32_t frame = 0; frame < 5; ++frame) RunTasks();
        EXPECT_EQ(reader.heard, 1);
        mPlayer->GetTaskList()->AbortAll();
        ShowNoApp();
    }
}

TEST_F(MiniGameAppsTest, AGameEntersTheFrameWithTheWorldRunningAndThePdasControlsAwayAndLeavesItBack) {
    Gui::cScratchCardApp game;
    ASSERT_TRUE(game.Init());
    EXPECT_EQ(game.NoPointerWord(), 1) << "no controller pointer over a game";
    // The world is paused and the bar is switched on and shown first, so the opposite values after
    // EnterFrame can only be its doing.
    Game().SetPaused(true, true);
    Gui::cTaskBar& taskBar = TaskBar();
    taskBar.SetEnabled(1, true);
    taskBar.SetVisible(true);
    game.EnterFrame();
    EXPECT_FALSE(Game().IsPaused()) << "the world runs on under the game";
    EXPECT_EQ(taskBar.Enabled(), 0u);
    EXPECT_FALSE(taskBar.IsVisible());
    game.LeaveFrame();
    EXPECT_EQ(taskBar.Enabled(), 1u);
    EXPECT_TRUE(taskBar.IsVisible());
    // Both masks are set after LeaveFrame, to values other than 0, so the zeros checked below must
    // come from DeInit.
    Pda().SetDrawPostMask(1);
    Pda().SetCustomPassMask(2);
    game.DeInit();
    EXPECT_EQ(Pda().DrawPostMask(), 0u) << "a game leaves the PDA's draw masks cleared";
    EXPECT_EQ(Pda().CustomPassMask(), 0u);
}

// The task bar's two ways away differ in the weapon-select lock a mission
// replay wants: disabled first and then hidden, the lock is off under the
// game; hidden first, it stays on. Either way the bar and its shortcut bar
// are off and hidden, and the way back gives the lock back.
TEST_F(MiniGameAppsTest, TheTaskBarGoesAwayWithOrWithoutTheWeaponLockAndComesBackWithIt) {
    struct sCase {
        const char* name;
        void (*away)();
        bool lockUnderTheGame;
    };
    const sCase cases[] = {
        {"disabled, then hidden", &Gui::PutTaskBarAway, false},
        {"hidden, then disabled", &Gui::HideThenDisableTaskBar, true},
    };
    // Replay mode and the lock are set once for both cases. The second case therefore also depends
    // on the first one's way back having restored the lock.
    ReplayMgr().SetReplayMode(true);
    Gui::cTaskBar& taskBar = TaskBar();
    taskBar.SetWeaponSelectLock(true);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ways start from a bar that is enabled and visible, so neither case leans on how the
        // other left it.
        taskBar.SetEnabled(1, true);
        taskBar.SetVisible(true);
        c.away();
        EXPECT_EQ(taskBar.Enabled(), 0u);
        EXPECT_FALSE(taskBar.IsVisible());
        // The task bar may have no shortcut bar; then only the task bar itself is checked.
        if (const Gui::cShortcutBar* shortcuts = taskBar.ShortcutBar()) {
            EXPECT_EQ(shortcuts->Enabled(), 0u) << "the shortcut bar goes with the task bar";
            EXPECT_FALSE(shortcuts->IsVisible());
        }
        EXPECT_EQ(taskBar.IsWeaponSelectLockActive(), c.lockUnderTheGame);
        Gui::BringTaskBarBack();
        EXPECT_EQ(taskBar.Enabled(), 1u);
        EXPECT_TRUE(taskBar.IsVisible());
        EXPECT_TRUE(taskBar.IsWeaponSelectLockActive()) << "the replay's lock comes back with the bar";
    }
    // Replay mode and the lock belong to global objects and would carry over into later tests.
    ReplayMgr().SetReplayMode(false);
    taskBar.SetWeaponSelectLock(false);
}

TEST_F(MiniGameAppsTest, TheTestScreenWithoutItsIconSetPlaysOnBareButtonsAndTellsAOneShotTaskOnce) {
    // No archive here: the icon set is missing, the buttons have no picture.
    const auto play = [](Gui::cDummyApp& screen, int32_t x) {
        Pda().SetCurrentApp(&screen);
        // Init has to succeed without the icon set: the buttons must exist and take a tap even
        // though they have no sprite.
        EXPECT_TRUE(screen.Init());
        EXPECT_EQ(screen.IconSet().Count(), 0);
        for (int32_t i = 0; i < Gui::cDummyApp::kButtonCount; ++i) {
            // ASSERT_NE leaves only this lambda when it fails; the test that called it carries on
            // after the call.
            ASSERT_NE(screen.Button(i), nullptr) << i;
            EXPECT_EQ(screen.Button(i)->GetSprite(), nullptr) << i;
        }
        // The finger is stepped and handed to the screen's windows while it is still down, and
        // lifted only then. The three updates that follow let the screen act on the button and
        // give it several chances to tell a task.
        window_test::Press(1, x, 160);
        window_test::Step();
        window_test::DispatchSlots(screen);
        window_test::Lift(1, x, 160);
        for (int32_t frame = 0; frame < 3; ++frame) {
            screen.Update();
            window_test::Step();
        }
    };

    Gui::cDummyApp alone;
    // The x picks the button: 366 ends the game as failed, and 240, used further down, as quit.
    play(alone, 366);
    EXPECT_TRUE(alone.IsFinished());
    EXPECT_EQ(alone.Result(), Gui::cPdaApp::kResultFail);
    EXPECT_TRUE(mHandler->calls.empty()) << "no task: nothing written, nobody told";
    alone.DeInit();
    ShowNoApp();

    // The task list takes the task, but the pointer is read again after play, so AbortAll may only
    // come after the last of those reads.
    auto* task = new cGenericPlayerMiniGameTask(Gui::cDummyApp::kAppId, 0, mHandler->Handle(7), true);
    ASSERT_TRUE(mPlayer->GetTaskList()->SetTask(task, cTaskManager::kPrimarySlot, true));
    Gui::cDummyApp screen;
    play(screen, 240);
    EXPECT_EQ(task->Result(), Gui::cPdaApp::kResultQuit);
    EXPECT_EQ(mHandler->calls, std::vector<uint32_t>{7}) << "told every frame, heard once";
    EXPECT_EQ(screen.GetResult(), 1) << "the task ends whatever the result";
    screen.DeInit();
    mPlayer->GetTaskList()->AbortAll();
    ShowNoApp();
}

}  // namespace
