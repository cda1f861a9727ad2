// The app tasks against screens the tests play: opening the
// app, the result hand-over and the close, the script callback, queued
// animations, and the hot-wire task's pass, fail and exit.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/ai/AppTask.h"
#include "engine/ai/ExitCar.h"
#include "engine/ai/GenericPlayerMiniGameTask.h"
#include "engine/ai/Idle.h"
#include "engine/ai/PlayerInVehicleHotwire.h"
#include "engine/ai/PlayerRespawnSequence.h"
#include "engine/vehicles/HotWireRecord.h"
#include "tests/engine/ai/AppTaskWorld.h"
#include "tests/engine/ai/PedTaskFixture.h"

namespace {

constexpr int32_t kScratchCard = 60;
constexpr int32_t kWinching = 77;
constexpr int32_t kHotwire = cPlayerInVehicleHotwire::kHotwireAppId;
constexpr int32_t kExitAction = 3;
// Both the wasted and the busted path of the respawn sequence ask for this one app id, so the
// tests below can share a single expectation for the two.
constexpr int32_t kDeathOrArrestApp = 17;

// A sub-task that notes what it saw and when it went.
struct sProbeLog {
    // Counts every Process call, including the one that carries an abort, so a probe that is
    // stopped shows one step more than the frames it really ran.
    int32_t steps = 0;
    int32_t abortsSeen = 0;
    int32_t deleted = 0;
};

// The probe never writes to its task result, so it never asks for its own removal and stays until
// its owner aborts or deletes it. The log is borrowed and the destructor still writes to it, so
// the log must outlive the task.
class cProbeTask : public tTaggedTask<kTaskTypeOther, 90> {
public:
    explicit cProbeTask(sProbeLog& log) : tTaggedTask(kTaskOptionsCommon), mLog(&log) {}
    ~cProbeTask() override { ++mLog->deleted; }
    void Process(sTaskContext& context, sTaskResult&) override {
        ++mLog->steps;
        if (context.abort != 0) ++mLog->abortsSeen;
    }

private:
    sProbeLog* mLog;
};

// The base task's own close, on a screen the test shows.
class cBareAppTask : public iAppTask {
public:
    // The number differs from the probe's 90, so the two test tasks cannot be taken for each other
    // by type.
    static constexpr sTaskTypeTag kTypeTag{kTaskTypeOther, 91};
    explicit cBareAppTask(int32_t app) : iAppTask(app) {}
    void Reset(sTaskContext&) override {}
    const sTaskTypeTag* GetTypeTag() const override { return &kTypeTag; }
    // The overrides here refuse nothing and do nothing, so whatever happens to the screen or the
    // HUD message comes from the base class.
    bool CanRun(const sTaskContext&) const override { return true; }
    bool OnAppResult(int32_t, sTaskContext&) override { return true; }
};

// Tests drive a task in one of two ways. With Step the test owns the task, reads its result itself
// and frees it with DeleteChain, since nobody acts on a removal request. With GiveTask and
// RunTasks the player's task manager owns it, and the test ends it with AbortAll.
class AppTaskTest : public AppTaskWorldTest {
protected:
    // One step of a task run by hand for the player.
    sTaskResult Step(iAITask& task, sProcessContext& record) { return StepTask(task, mPlayer, record); }
    // For steps whose frame record is of no interest; the record is dropped on return.
    sTaskResult Step(iAITask& task) {
        sProcessContext record(3);
        return Step(task, record);
    }
    // The pending root wins over the running one, so a task that was just given is found before
    // its first frame, and a replacement is found in place of the task it pushes out. The result
    // is null when the slot holds neither.
    iAITask* PrimaryRoot() const {
        const cTaskManager& tasks = *mPlayer->GetTaskList();
        return tasks.PendingRoot(0) != nullptr ? tasks.PendingRoot(0) : tasks.RunningRoot(0);
    }
};

TEST_F(AppTaskTest, TheAppIsAskedForOnceAndRunsWhenItIsUp) {
    struct sCase {
        const char* name;
        bool alreadyShown;
    };
    for (const sCase& c : {sCase{"app already shown", true}, sCase{"another app shown", false}}) {
        SCOPED_TRACE(c.name);
        // Both rounds share the fixture's screens. This drops the request for the HUD that the
        // first round's deletion leaves behind, so the second starts from -1, meaning no request.
        ShowNoApp();
        cTestScreen screen(kScratchCard);
        if (c.alreadyShown) ShowScreen(screen);
        auto* task = new cGenericPlayerMiniGameTask(kScratchCard);
        ASSERT_NE(task, nullptr);

        Step(*task);
        EXPECT_EQ(task->State(), iAppTask::kStateOpening) << "opening at once either way";
        EXPECT_EQ(mScreens.RequestedAppId(), c.alreadyShown ? -1 : kScratchCard) << "no second request";
        if (!c.alreadyShown) {
            // The request alone does not change the current app in the played screens; only
            // ShowScreen or SwitchNow does, so this step finds the app still missing.
            Step(*task);
            EXPECT_EQ(task->State(), iAppTask::kStateOpening) << "until the app is up";
            ShowScreen(screen);
        }
        Step(*task);
        EXPECT_EQ(task->State(), iAppTask::kStateRunning);
        // The count rises when a task tells the screen that its result was taken. This screen's
        // finished flag is still false, so it must stay at 0.
        EXPECT_EQ(screen.taken, 0) << "a screen still playing keeps its result";
        // The task was stepped by hand and no manager knows it, so the test frees it.
        iAITask::DeleteChain(task);
        // Deleted while its app ran: the app closes to the HUD.
        EXPECT_EQ(mScreens.RequestedAppId(), iAppTask::kHudAppId);
    }
}

// A fail does not end the task: it parks in the kept state, and only then do the two rounds differ
// in how it goes. Both must report to the script exactly once.
TEST_F(AppTaskTest, AFailedGameIsKeptUntilTheScriptEndsItOrAnotherTaskReplacesIt) {
    struct sCase {
        const char* name;
        bool replaced;
    };
    for (const sCase& c : {sCase{"ended by the script", false}, sCase{"replaced", true}}) {
        SCOPED_TRACE(c.name);
        ShowNoApp();
        mHandler->calls.clear();
        cTestScreen screen(kScratchCard);
        ShowScreen(screen);
        auto* task = new cGenericPlayerMiniGameTask(kScratchCard, cGenericPlayerMiniGameTask::kOnFoot,
                                                    mHandler->Handle(5), true);
        ASSERT_TRUE(mPlayer->GiveTask(task, cTaskManager::kPrimarySlot, true));
        // One frame opens, the next finds the app up and runs, as the previous test shows step by
        // step.
        RunTasks();
        RunTasks();
        ASSERT_EQ(task->State(), iAppTask::kStateRunning);

        // The screen ends with a fail and writes it into the task.
        screen.finished = true;
        screen.result = cGenericPlayerMiniGameTask::kResultFail;
        // The result sits in two places: the screen reports its own when asked, while the player's
        // queries below read the one stored in the task. The test sets both.
        task->SetResult(cGenericPlayerMiniGameTask::kResultFail);
        const sProcessContext record = RunTasks();
        EXPECT_EQ(record.miniGame, 1);
        EXPECT_EQ(screen.taken, 1);
        EXPECT_EQ(task->State(), iAppTask::kStateKept);
        EXPECT_EQ(mScreens.RequestedAppId(), iAppTask::kHudAppId) << "the screen closes to the HUD";
        // Done answers for a failed game only; a pass has its own query, which must stay false
        // here.
        EXPECT_TRUE(mPlayer->IsMiniGameDone());
        EXPECT_FALSE(mPlayer->IsMiniGamePassed());
        // Sixty idle frames show that the kept state neither runs out by itself nor calls the
        // script.
        for (int32_t frame = 0; frame < 60; ++frame) RunTasks();
        ASSERT_EQ(PrimaryRoot(), task) << "kept";
        EXPECT_EQ(task->State(), iAppTask::kStateKept);
        EXPECT_TRUE(mHandler->calls.empty());

        if (c.replaced) {
            // The replacement carries no callback, so the 5 checked at the end can only come from
            // the first task.
            auto* next = new cGenericPlayerMiniGameTask(kWinching);
            ASSERT_TRUE(mPlayer->GiveTask(next, cTaskManager::kPrimarySlot, true));
            RunTasks();
            EXPECT_EQ(PrimaryRoot(), next);
        } else {
            mPlayer->EndPdaMiniGame();
            // The cancelled state is set inside the call, before any frame runs. The next frame
            // still has the task as root, and the one after it finds the slot empty.
            EXPECT_EQ(task->State(), iAppTask::kStateCancelled);
            RunTasks();
            EXPECT_EQ(PrimaryRoot(), task) << "finishing takes a step more";
            RunTasks();
            EXPECT_EQ(PrimaryRoot(), nullptr);
        }
        EXPECT_EQ(mHandler->calls, std::vector<uint32_t>{5}) << "the script hears the end once";
        // In the replaced round the second game is still in the slot and must go before the next
        // test.
        mPlayer->GetTaskList()->AbortAll();
    }
}

TEST_F(AppTaskTest, EndingAMiniGameWithoutAnAppTaskReturnsThePdaToTheHud) {
    mPlayer->EndPdaMiniGame();
    EXPECT_EQ(mScreens.RequestedAppId(), iAppTask::kHudAppId);
}

TEST_F(AppTaskTest, TheResultQueriesNeedAGameScreenAndTheGenericTask) {
    struct sCase {
        const char* name;
        int32_t shownApp;
        int32_t result;
        bool quit, passed, done;
    };
    // The last three columns are quit, passed and done. Result 2 answers quit, 1 passed and 0
    // done. The last row also has result 0, yet all three answers are false because app 51 is not
    // a game screen.
    const sCase cases[] = {
        {"quit", kScratchCard, 2, true, false, false},
        {"pass", kScratchCard, 1, false, true, false},
        {"fail", kScratchCard, 0, false, false, true},
        {"no game screen shown", 51, 0, false, false, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTestScreen screen(c.shownApp);
        ShowScreen(screen);
        auto* task = new cGenericPlayerMiniGameTask(kScratchCard);
        ASSERT_TRUE(mPlayer->GiveTask(task, cTaskManager::kPrimarySlot, true));
        // No frame runs between giving the task and the queries, so they must find it while it is
        // still pending.
        task->SetResult(c.result);
        EXPECT_EQ(mPlayer->IsMiniGameQuit(), c.quit);
        EXPECT_EQ(mPlayer->IsMiniGamePassed(), c.passed);
        EXPECT_EQ(mPlayer->IsMiniGameDone(), c.done);
        mPlayer->GetTaskList()->AbortAll();
        ShowNoApp();
    }
    EXPECT_FALSE(mPlayer->IsMiniGameDone()) << "no task";
}

TEST_F(AppTaskTest, AOneShotCallbackFiresOnce) {
    struct sCase {
        const char* name;
        int32_t app;
        std::vector<uint32_t> heard;
    };
    // Fired by the screen twice, then by the deletion.
    const sCase cases[] = {
        {"one-shot", kScratchCard, {3}},
        {"winching fires every time", kWinching, {3, 3, 3}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mHandler->calls.clear();
        // The one-shot flag is taken from the table of kinds, so the test also pins which kind is
        // allowed to repeat.
        const sMiniGameKind* kind = FindMiniGameKind(c.app);
        ASSERT_NE(kind, nullptr);
        auto* task = new cGenericPlayerMiniGameTask(c.app, kind->requiredState, mHandler->Handle(3), kind->oneShot);
        task->FireCallback();
        task->FireCallback();
        // Deletion fires the callback too. For the repeating kind that makes two calls by hand
        // plus this one, the three entries expected; for the one-shot kind the first call has used
        // it up.
        iAITask::DeleteChain(task);
        EXPECT_EQ(mHandler->calls, c.heard);
    }
    // A script gone before its game: nothing is called.
    auto* task = new cGenericPlayerMiniGameTask(kScratchCard, 0, mHandler->Handle(3), false);
    // The handle now refers to a handler that is gone. The one-shot flag is false, so both the
    // call and the deletion below try to fire and must find nothing to call.
    mHandler.reset();
    task->FireCallback();
    iAITask::DeleteChain(task);
}

TEST_F(AppTaskTest, TheScriptsMiniGamesStartWithTheirRequiredStateAndParameters) {
    struct sCase {
        int32_t app;
        int32_t requiredState;
        int32_t params;
    };
    // The columns are app, required state and number of parameters.
    const sCase cases[] = {{60, 1, 4}, {64, 2, 0}, {66, 0, 2}, {72, 1, 3}, {77, 0, 1}, {86, 2, 0}};
    // Only six kinds are walked through here; the size check makes an added or removed kind show
    // up as well.
    EXPECT_EQ(kMiniGameKinds.size(), 23u);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.app);
        const std::array<int32_t, 4> given{11, 12, 13, 14};
        ASSERT_TRUE(StartPlayerMiniGame(*mPlayer, c.app, mHandler->Handle(1), given));
        const auto* task = dynamic_cast<const cGenericPlayerMiniGameTask*>(PrimaryRoot());
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetAppId(), c.app);
        EXPECT_EQ(task->RequiredState(), c.requiredState);
        // Parameters past the kind's count must read 0 even though four were given. App 77 takes
        // one, so it keeps 11 and the values 12, 13 and 14 are dropped.
        for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(task->Param(i), i < c.params ? given[static_cast<size_t>(i)] : 0);
        mPlayer->GetTaskList()->AbortAll();
    }
    EXPECT_FALSE(StartPlayerMiniGame(*mPlayer, 62, {}, {})) << "hot-wiring is no script game";
    // The refused start must leave the slot empty, not hold a half-started task.
    EXPECT_EQ(PrimaryRoot(), nullptr);
}

TEST_F(AppTaskTest, AGameClosedWhileTheDeathOrArrestSequenceRunsLeavesThePdaOnItsScreen) {
    struct sCase {
        const char* name;
        bool busted;
    };
    const sCase cases[] = {
        {"busted: the game is replaced while its screen gives way", true},
        {"wasted: the game is cancelled under the death screen", false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShowNoApp();
        // The flag and the list of calls live in the fixture, so a value left by the first round
        // would decide the second.
        mHudScreen.messageFlaggedForRemoval = false;
        mHandler->calls.clear();
        cTestScreen screen(kScratchCard);
        ShowScreen(screen);
        auto* task = new cGenericPlayerMiniGameTask(kScratchCard, cGenericPlayerMiniGameTask::kOnFoot,
                                                    mHandler->Handle(7), true);
        ASSERT_TRUE(mPlayer->GiveTask(task, cTaskManager::kPrimarySlot, true));
        RunTasks();
        RunTasks();
        ASSERT_EQ(task->State(), iAppTask::kStateRunning);

        if (c.busted) {
            // The arrest hands the player an idle that replaces the game.
            mPlayer->Bust();
            ASSERT_TRUE(mPlayer->IsRespawnSequenceRunning());
            // The player's update runs the sequence before its tasks.
            ASSERT_TRUE(UpdateRespawnSequence(*mPlayer));
            ASSERT_EQ(mScreens.RequestedAppId(), kDeathOrArrestApp);
            // The sequence has asked for its app but no switch has come, so the game is closed
            // while its own screen is current and another request is pending.
            ASSERT_EQ(mScreens.GetCurrentAppId(), kScratchCard) << "still switching";
            RunTasks();
            EXPECT_EQ(mHandler->calls, std::vector<uint32_t>{7}) << "the game is gone";
        } else {
            ASSERT_TRUE(mPlayer->Kill());
            ASSERT_TRUE(mPlayer->IsRespawnSequenceRunning());
            ASSERT_TRUE(UpdateRespawnSequence(*mPlayer));
            // Here the switch comes before the tasks run, so the game is cancelled when the
            // sequence's screen is already current.
            mScreens.SwitchNow();
            ASSERT_EQ(mScreens.GetCurrentAppId(), kDeathOrArrestApp);
            RunTasks();
            EXPECT_EQ(task->State(), iAppTask::kStateCancelled) << "the death cancels the game";
        }
        // The played screens hold one request at a time, so a game that asked for the HUD here
        // would overwrite the sequence's own request.
        EXPECT_NE(mScreens.RequestedAppId(), iAppTask::kHudAppId) << "no way back to the HUD meanwhile";
        EXPECT_FALSE(mHudScreen.messageFlaggedForRemoval) << "the death or arrest message stays";
        // In the busted round this brings up the requested app. In the wasted round nothing is
        // pending and the call does nothing, so both rounds must end on the same screen.
        mScreens.SwitchNow();
        EXPECT_EQ(mScreens.GetCurrentAppId(), kDeathOrArrestApp);

        mPlayer->GetTaskList()->AbortAll();
        // The player and the settings serve both rounds, so the sequence, the controls and the
        // input are put back before the next one.
        InitRespawnSequence(mPlayer->RespawnSequence());
        mPlayer->SetControlsEnabled(true, 0, false);
        mSettings.inputEnabled = true;
    }
}

// A script that went on a frame past the death starts a game while the
// death or arrest screen is up: the game must not take that screen's place,
// or the way back to the HUD starts from the game and leaves the screen
// covered.
TEST_F(AppTaskTest, AGameStartedDuringTheDeathOrArrestSequenceLeavesItsScreenUp) {
    struct sCase {
        const char* name;
        bool busted;
    };
    for (const sCase& c : {sCase{"wasted", false}, sCase{"busted", true}}) {
        SCOPED_TRACE(c.name);
        ShowNoApp();
        if (c.busted) {
            mPlayer->Bust();
        } else {
            ASSERT_TRUE(mPlayer->Kill());
        }
        ASSERT_TRUE(mPlayer->IsRespawnSequenceRunning());
        ASSERT_TRUE(UpdateRespawnSequence(*mPlayer));
        // The switch also clears the request to -1, so any id seen in the frames below was asked
        // for by the game.
        mScreens.SwitchNow();
        ASSERT_EQ(mScreens.GetCurrentAppId(), kDeathOrArrestApp);

        auto* task = new cGenericPlayerMiniGameTask(kWinching);
        ASSERT_TRUE(mPlayer->GiveTask(task, cTaskManager::kPrimarySlot, true));
        // A free game asks for its app in its very first step, so three frames without a request
        // show that it is held back.
        for (int32_t frame = 0; frame < 3; ++frame) RunTasks();
        EXPECT_EQ(mScreens.RequestedAppId(), -1) << "nothing asked for over the sequence's screen";
        EXPECT_EQ(mScreens.GetCurrentAppId(), kDeathOrArrestApp);
        EXPECT_EQ(task->State(), iAppTask::kStateStart) << "the game waits";

        // Once the sequence has given the screen back, a game still waiting
        // asks for its app as any other.
        InitRespawnSequence(mPlayer->RespawnSequence());
        RunTasks();
        EXPECT_EQ(mScreens.RequestedAppId(), kWinching);

        mPlayer->GetTaskList()->AbortAll();
        mPlayer->SetControlsEnabled(true, 0, false);
        mSettings.inputEnabled = true;
    }
}

TEST_F(AppTaskTest, TheCurrentPlayersSequenceKeepsTheHudMessageWhenAnAppCloses) {
    cPlayer* second = CreatePlayer(1);
    ASSERT_NE(second, nullptr);
    struct sCase {
        const char* name;
        int32_t current;
        int32_t inSequence;
        bool messageStays;
    };
    // The columns are the current player, the player in the sequence and whether the message
    // stays. It stays only when the first two are equal.
    const sCase cases[] = {
        {"the current first player is dying", 0, 0, true},
        {"the current second player is dying", 1, 1, true},
        {"only the first player is dying, the second is current", 1, 0, false},
        {"only the second player is dying, the first is current", 0, 1, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        mHudScreen.messageFlaggedForRemoval = false;
        cTestScreen screen(kScratchCard);
        ShowScreen(screen);
        PlayerTable().SetCurrentIndex(c.current);
        cPlayer* dying = PlayerTable().Get(c.inSequence);
        ASSERT_NE(dying, nullptr);
        // Setting the step and timer by hand makes the sequence count as running without killing
        // anyone, so no other effect of a death touches the message.
        dying->RespawnSequence().step = 0;
        dying->RespawnSequence().timer = 0;
        ASSERT_TRUE(dying->IsRespawnSequenceRunning());

        // This task never enters a manager. It lives on the stack and its close is called
        // directly.
        cBareAppTask task(kScratchCard);
        task.CloseApp();
        EXPECT_EQ(mHudScreen.messageFlaggedForRemoval, !c.messageStays);

        InitRespawnSequence(dying->RespawnSequence());
        ShowNoApp();
    }
    // The current index belongs to the player table, not to this test, and the last row's choice
    // must not reach the next test.
    ResetCurrentPlayer();
}

TEST_F(AppTaskTest, APlayerInTheWrongPlaceFinishesTheGameAtTheNextStep) {
    SeatInCar();
    auto* task = new cGenericPlayerMiniGameTask(kScratchCard, cGenericPlayerMiniGameTask::kOnFoot);
    // The first step only notices that the player is seated while the game needs him on foot; the
    // removal is reported by the second.
    sTaskResult result = Step(*task);
    EXPECT_EQ(result.remove, 0);
    EXPECT_EQ(task->State(), iAppTask::kStateStart) << "the app is not asked for";
    result = Step(*task);
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.finished, 1);
    EXPECT_EQ(result.outcome, 0);
    iAITask::DeleteChain(task);
}

TEST_F(AppTaskTest, AQueuedAnimationAbortsTheRunningSubTaskAndTakesItsPlaceTheSameFrame) {
    cTestScreen screen(65);
    ShowScreen(screen);
    auto* task = new cGenericPlayerMiniGameTask(65, cGenericPlayerMiniGameTask::kOnFoot);
    task->SetIdleDuringApp(2);
    Step(*task);
    ASSERT_NE(task->SubTask(), nullptr);
    EXPECT_TRUE(task->SubTask()->IsType(&cIdle::kTypeTag)) << "idling while the screen is open";

    // The queued tasks belong to the game task from here on, but their logs stay with the test and
    // must outlive DeleteChain below.
    sProbeLog first, second;
    task->QueueSubTask(new cProbeTask(first));
    Step(*task);
    EXPECT_NE(dynamic_cast<cProbeTask*>(task->SubTask()), nullptr) << "in the idle's place";
    EXPECT_EQ(task->QueuedSubTask(), nullptr);
    // The step that swaps a task in does not run it; its first Process call comes one step later.
    EXPECT_EQ(first.steps, 0);
    Step(*task);
    EXPECT_EQ(first.steps, 1);
    EXPECT_EQ(first.abortsSeen, 0);

    task->QueueSubTask(new cProbeTask(second));
    Step(*task);
    // Abort, deletion and replacement all happen within a single step, and the new task has still
    // not run.
    EXPECT_EQ(first.abortsSeen, 1) << "the running one is stopped";
    EXPECT_EQ(first.deleted, 1);
    EXPECT_EQ(second.steps, 0);
    EXPECT_EQ(second.deleted, 0);

    // One still queued when the task goes goes with it.
    sProbeLog third;
    task->QueueSubTask(new cProbeTask(third));
    iAITask::DeleteChain(task);
    EXPECT_EQ(second.deleted, 1);
    // The third probe never ran, yet the owner must free it along with the running one.
    EXPECT_EQ(third.deleted, 1);
}

TEST_F(AppTaskTest, AHotWirePassStartsTheCarAndAFailMarksIt) {
    struct sCase {
        const char* name;
        int32_t result;
        uint8_t countBefore;
        uint8_t countAfter;
    };
    // The last two columns are the count before and after. A pass takes 0 to 1, but 15 stays 15,
    // so the count stops there instead of wrapping; a fail leaves 3 alone.
    const sCase cases[] = {
        {"pass", 1, 0, 1},
        {"pass with the kind's count full", 1, 15, 15},
        {"fail", 0, 3, 3},
    };
    constexpr uint32_t kKind = 2;
    constexpr int32_t kModel = 33;
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cHotwireCar* car = SeatInCar();
        car->SetModel(kModel);
        // The car's alarm kind picks which of the record's counts a pass raises.
        car->SetAlarmKind(kKind);
        // The car starts marked so that a pass, which clears the mark, can be told from a fail,
        // which leaves it.
        car->Mark();
        ASSERT_TRUE(car->IsMarked());
        sHotWireRecord& record = mPlayer->GetHotWireRecord();
        ClearHotwireRecord(record);
        record.counts[kKind] = c.countBefore;
        mHandler->calls.clear();
        Subscribe(kPlayerEventHotwireSucceeded);
        // Each event is heard under its own number, so the list of calls shows both which one
        // fired and that the other did not.
        Subscribe(kPlayerEventHotwireFailed);
        mHudScreen.messageFlaggedForRemoval = false;

        cTestScreen screen(kHotwire);
        ShowScreen(screen);
        auto* task = new cPlayerInVehicleHotwire(kModel);
        ASSERT_TRUE(mPlayer->GiveTask(task, cTaskManager::kPrimarySlot, true));
        RunTasks();
        RunTasks();
        ASSERT_EQ(task->State(), iAppTask::kStateRunning);
        screen.finished = true;
        // Unlike the script game above, nothing is written into the task: it has to fetch the
        // result from the screen.
        screen.result = c.result;
        const sProcessContext frame = RunTasks();
        EXPECT_EQ(frame.taskRun, 0);
        EXPECT_EQ(frame.taskByte, 1);
        // The events are delivered here, so the recorded calls are read only afterwards.
        DispatchEvents();

        const bool passed = c.result != 0;
        EXPECT_EQ(task->State(), passed ? iAppTask::kStateEnded : iAppTask::kStateKept);
        EXPECT_EQ(HasHotwiredModel(record, kModel), passed);
        EXPECT_EQ(GetHotwireCount(record, static_cast<int32_t>(kKind)), c.countAfter);
        EXPECT_EQ(car->IsMarked(), !passed);
        EXPECT_EQ(car->engineRunning, passed);
        EXPECT_EQ(car->HasHotwireFailed(), !passed);
        const uint32_t event = passed ? kPlayerEventHotwireSucceeded : kPlayerEventHotwireFailed;
        EXPECT_EQ(mHandler->calls, std::vector<uint32_t>{event});
        EXPECT_EQ(mScreens.RequestedAppId(), iAppTask::kHudAppId);
        EXPECT_TRUE(mHudScreen.messageFlaggedForRemoval) << "a game screen takes its message with it";

        if (passed) {
            RunTasks();
            RunTasks();
            EXPECT_EQ(PrimaryRoot(), nullptr) << "a pass ends the task";
        }
        mPlayer->GetTaskList()->AbortAll();
        // The listener stays with the player across rounds, so both subscriptions are dropped
        // before the next round makes them again.
        ClearEvent(Listener().PlayerEvent(kPlayerEventHotwireSucceeded));
        ClearEvent(Listener().PlayerEvent(kPlayerEventHotwireFailed));
        car->Unmark();
        mPlayer->SetVehicle(nullptr, false);
        ShowNoApp();
    }
}

TEST_F(AppTaskTest, TheExitRequestLeavesTheCarThroughTheSecondarySlot) {
    struct sCase {
        const char* name;
        bool pressed;
        bool screenAsks;
    };
    const sCase cases[] = {
        {"exit action pressed", true, false},
        {"the screen's own exit", false, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cHotwireCar* car = SeatInCar();
        cTestScreen screen(kHotwire);
        ShowScreen(screen);
        // The finished flag stays false. The game is left half way, and the result the screen
        // holds at that moment is what reaches the car.
        screen.result = cGenericPlayerMiniGameTask::kResultFail;
        auto* task = new cPlayerInVehicleHotwire(0);
        ASSERT_TRUE(mPlayer->GiveTask(task, cTaskManager::kPrimarySlot, true));
        RunTasks();
        RunTasks();
        sProcessContext frame = RunTasks();
        // A frame without any request comes first, so the 1 read later is caused by the press or
        // by the screen.
        EXPECT_EQ(frame.hotwireExit, 0);
        ASSERT_EQ(PrimaryRoot(), task);

        if (c.pressed) PressButtons(kExitAction);
        screen.exitRequest = c.screenAsks;
        frame = RunTasks();
        // Presses become holds here, so the button counts as newly pressed for one frame only.
        EndPadFrame();
        EXPECT_EQ(frame.hotwireExit, 1);
        EXPECT_EQ(PrimaryRoot(), nullptr) << "the hot-wire task is done";
        const cTaskManager& tasks = *mPlayer->GetTaskList();
        // The exit task is handed over in the same frame but has not started, so it is looked up
        // as pending.
        const iAITask* exit = tasks.PendingRoot(cTaskManager::kSecondarySlot);
        ASSERT_NE(exit, nullptr);
        EXPECT_TRUE(exit->IsType(&cExitCarPlayer::kTypeTag));
        EXPECT_EQ(screen.abandoned, 1) << "the screen hears it was left, and sounds the alarm";
        EXPECT_TRUE(car->HasHotwireFailed()) << "the screen's fail is handed on";
        // This drops the pending exit before the vehicle is taken from the player.
        mPlayer->GetTaskList()->AbortAll();
        mPlayer->SetVehicle(nullptr, false);
        ResetPad();
        ShowNoApp();
    }
}

TEST_F(AppTaskTest, TheHotWireTaskEndsWhenThePlayerIsOutOfTheCar) {
    cTestScreen screen(kHotwire);
    ShowScreen(screen);
    auto* task = new cPlayerInVehicleHotwire(0);
    SeatInCar();
    Step(*task);
    Step(*task);
    ASSERT_EQ(task->State(), iAppTask::kStateRunning);
    mPlayer->SetVehicle(nullptr, false);
    // One step notices that the car is gone and the next asks for removal, the same two-step end
    // as for a player in the wrong place.
    Step(*task);
    sTaskResult result = Step(*task);
    EXPECT_EQ(result.remove, 1);
    EXPECT_EQ(result.outcome, 0);
    iAITask::DeleteChain(task);
    EXPECT_EQ(mScreens.RequestedAppId(), iAppTask::kHudAppId) << "its screen goes with it";
}

// Out of the car while the hot-wiring screen is still coming in: the task
// takes its screen with it, as it does once the screen is up; a switch to
// another screen under way is left to that screen.
TEST_F(AppTaskTest, TheHotWireScreenStillComingInGoesWithItsTask) {
    struct sCase {
        const char* name;
        bool arriving;
        int32_t switchingTo;
        int32_t requested;
    };
    // The columns are whether the screen is still arriving, the app a later switch asks for (-1
    // for none) and the request expected at the end.
    const sCase cases[] = {
        {"the screen is up", false, -1, iAppTask::kHudAppId},
        {"the screen is still coming in", true, -1, iAppTask::kHudAppId},
        {"a switch to the death screen is under way", false, kDeathOrArrestApp, kDeathOrArrestApp},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTestScreen screen(kHotwire);
        if (c.arriving) {
            // The app is already current but its switch is not over, so the task must stay in the
            // opening state where a screen that is up would let it run.
            mScreens.ShowArriving(screen);
        } else {
            ShowScreen(screen);
        }
        auto* task = new cPlayerInVehicleHotwire(0);
        SeatInCar();
        Step(*task);
        Step(*task);
        ASSERT_EQ(task->State(), c.arriving ? iAppTask::kStateOpening : iAppTask::kStateRunning);
        // The other switch is requested before the player leaves the car, so the task closes with
        // a foreign request pending and must not replace it.
        if (c.switchingTo != -1) mScreens.OpenApp(c.switchingTo);
        mPlayer->SetVehicle(nullptr, false);
        Step(*task);
        Step(*task);
        iAITask::DeleteChain(task);
        // Neither way of showing the screen leaves a request, so in the first two rounds the HUD
        // id can only come from the task's close.
        EXPECT_EQ(mScreens.RequestedAppId(), c.requested);
        ShowNoApp();
    }
}

}  // namespace
