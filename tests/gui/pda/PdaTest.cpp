/*
 * Checks how the PDA passes from one app to the next, which state it holds beside the current app,
 * and which services its update steps. LoadApp only records an id, CreateAppNow builds the app for
 * it, and an Update then lets the dummy app run. SetCurrentApp is the other way in and shows an
 * app that lives on the test's stack. The tests make PDAs of their own, but the sound manager, the
 * scripts' input flag, the save record and the clock are shared by the whole process, so tests
 * that depend on these bring them to a known state first.
 */
#include "gui/pda/Pda.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/audio/SoundFrame.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/SaveGame.h"
#include "engine/renderer/TimeCycle.h"
#include "gui/minigames/MiniGameApps.h"
#include "gui/pda/PdaApp.h"
#include "gui/pda/TaskBar.h"
#include "gui/worldapps/EmailStore.h"
#include "script/runtime/PdaScreenCommands.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

using PdaTest = cSystemPoolsTest;

// The PDA's update steps the e-mail store, which holds empty callback
// handles from its first use on: it is made before the fixture counts the
// null proxy's references.
class PdaUpdateTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        GetEmailStore();
        cSystemPoolsTest::SetUp();
    }
};

// A mini-game screen that answers its own end and result.
class cEndedGame final : public Gui::cPdaApp {
public:
    // Both answers are fixed at construction, and taken counts the calls of OnTaskFinished, so a
    // test can tell that a call through a base pointer arrived here.
    cEndedGame(bool finished, int32_t result) : cPdaApp(60), mFinished(finished), mResult(result) {}
    bool IsFinished() const override { return mFinished; }
    void OnTaskFinished() override { ++taken; }
    int32_t GetResult() const override { return mResult; }
    uint32_t taken = 0;

private:
    bool mFinished;
    int32_t mResult;
};

TEST_F(PdaUpdateTest, TheFirstAppRequestIsOnlyRecordedAndTheSwitchBuildsIt) {
    Gui::cPda pda;
    EXPECT_EQ(pda.GetNextAppId(), -1);
    EXPECT_EQ(pda.GetTransitionKind(), Gui::cPda::kNoTransition);
    EXPECT_FALSE(pda.IsAppSwitching());

    // Without an app there is nothing to move away from: no transition.
    pda.LoadApp(Gui::cDummyApp::kAppId);
    // Both ids take the app at the request. They part once the switch is done: the requested id
    // goes back to -1, the next id stays.
    EXPECT_EQ(pda.GetNextAppId(), Gui::cDummyApp::kAppId);
    EXPECT_EQ(pda.RequestedAppId(), Gui::cDummyApp::kAppId);
    EXPECT_EQ(pda.GetTransitionKind(), Gui::cPda::kNoTransition);
    EXPECT_EQ(pda.GetCurrentAppId(), -1) << "the app comes at the switch";

    pda.CreateAppNow();
    EXPECT_EQ(pda.GetCurrentAppId(), Gui::cDummyApp::kAppId);
    // The current id already names the new app here, so it alone does not tell that the switch is
    // over; IsAppSwitching stays true until an update has stepped the app.
    EXPECT_TRUE(pda.IsAppSwitching()) << "the new app runs from its first step";
    pda.Update();
    EXPECT_FALSE(pda.IsAppSwitching());
    EXPECT_EQ(pda.RequestedAppId(), -1);
    EXPECT_EQ(pda.GetNextAppId(), Gui::cDummyApp::kAppId) << "the next app id stays after the switch";
    // No variable of the test holds the app built at the switch, so the PDA is told to let it go.
    pda.UnloadApp();
}

TEST_F(PdaTest, AnAppRequestAloneDoesNotStartTheSoundManagersPdaExitCountdown) {
    cSoundManager& sound = SoundManager();
    // The manager may still be counting down from an earlier test. Forty empty frames let that run
    // out, and the assertion makes sure of it before the requests are made.
    for (int32_t frame = 0; frame < 40; ++frame) sound.Process(sSoundFrame{});
    ASSERT_EQ(sound.PdaExitCountdown(), 0);
    Gui::cPda pda;
    // Neither request is followed by CreateAppNow, so even the HUD's id stays a mere request.
    pda.LoadApp(Gui::cPda::kHudAppId);
    pda.LoadApp(0);
    EXPECT_EQ(sound.PdaExitCountdown(), 0) << "only a return to the HUD with a mode starts it";
}

TEST_F(PdaTest, TheCurrentAppCountsAsSwitchingUntilItRunsAndOnceItCloses) {
    struct sCase {
        int32_t state;
        bool switching;
    };
    for (const sCase c : {sCase{Gui::cPdaApp::kInitialised, true}, sCase{Gui::cPdaApp::kRunning, false},
                          sCase{Gui::cPdaApp::kClosing, true}, sCase{Gui::cPdaApp::kClosed, true}}) {
        Gui::cPda pda;
        Gui::cPdaApp app(52);
        // The state has to be set before the hand-over: SetCurrentApp keeps a state that was set,
        // but starts an app that is still as its constructor left it, which the end of this test
        // shows.
        app.SetState(c.state);
        pda.SetCurrentApp(&app);
        EXPECT_EQ(pda.IsAppSwitching(), c.switching) << c.state;
    }

    // An app its maker hands over as built runs at once.
    Gui::cPda pda;
    Gui::cPdaApp app(52);
    pda.SetCurrentApp(&app);
    EXPECT_EQ(app.State(), Gui::cPdaApp::kRunning);
    EXPECT_FALSE(pda.IsAppSwitching());
}

TEST_F(PdaUpdateTest, TheRunningTransitionReportsItsKindUntilItEnds) {
    Gui::cPda pda;
    Gui::cPdaApp app(Gui::cPda::kHudAppId);
    pda.SetCurrentApp(&app);

    // A stand-in's transition runs across updates until it is ended or the
    // switch comes.
    pda.StartTransition(2);
    pda.Update();
    EXPECT_EQ(pda.GetTransitionKind(), 2);
    EXPECT_TRUE(pda.IsAppSwitching());
    pda.StartTransition(Gui::cPda::kNoTransition);
    EXPECT_FALSE(pda.IsAppSwitching());
    // The switch ends a stand-in's transition too.
    pda.StartTransition(6);
    // An app that runs from its first step (the map waits for its screen,
    // the menus for their header).
    pda.LoadApp(Gui::cDummyApp::kAppId);
    // No update runs between the start of kind 6 and this call, so it is the switch itself that
    // clears the transition.
    pda.CreateAppNow();
    EXPECT_EQ(pda.GetTransitionKind(), Gui::cPda::kNoTransition);

    pda.StartTransition(Gui::cPda::kPlainTransition);
    pda.Update();
    EXPECT_EQ(pda.GetTransitionKind(), Gui::cPda::kPlainTransition);
    EXPECT_TRUE(pda.IsAppSwitching());
    pda.StartTransition(Gui::cPda::kNoTransition);
    // False takes two things: no transition and an app past its first step. The update above gave
    // the built app that step, so ending the transition is enough.
    EXPECT_FALSE(pda.IsAppSwitching());
    pda.UnloadApp();
}

TEST_F(PdaTest, InputIsEnabledOnlyWhileScriptsAllowIt) {
    struct sCase {
        bool allowed;
        bool on;
        bool enabled;
    };
    // The four rows are the whole truth table: input ends up enabled only when the scripts allow
    // it and the caller asks for it.
    for (const sCase c : {sCase{true, true, true}, sCase{true, false, false}, sCase{false, true, false},
                          sCase{false, false, false}}) {
        // The allow flag is global and outlives each PDA. Without the reset, the third row would
        // leave it cleared and the check below would fail in the fourth.
        ResetPdaScreenCommands();
        Gui::cPda pda;
        EXPECT_TRUE(IsPdaInputAllowFlag()) << "the allow flag starts set";
        SetPdaInputAllowFlag(c.allowed);
        pda.SetInputEnabled(c.on);
        EXPECT_EQ(pda.IsInputEnabled(), c.enabled) << c.allowed << c.on;
    }

    // The allow flag takes effect at the next enable, not at once.
    ResetPdaScreenCommands();
    Gui::cPda pda;
    SetPdaInputAllowFlag(false);
    // A new PDA starts with input enabled, and clearing the flag alone leaves it so; the flag is
    // looked at inside SetInputEnabled.
    EXPECT_TRUE(pda.IsInputEnabled());
    SetPdaInputAllowFlag(true);
    pda.SetInputEnabled(true);
    EXPECT_TRUE(pda.IsInputEnabled());
}

TEST_F(PdaTest, AScreenWithoutAGameIsFinishedWithAPassAndAMiniGameAnswersItsOwn) {
    Gui::cPda pda;
    Gui::cPdaApp menu(0);
    pda.SetCurrentApp(&menu);
    // The base class stands for screens without a game: finished from the start, and with a pass
    // as the result, so code that waits for a task's end need not tell the two kinds apart.
    EXPECT_TRUE(pda.GetCurrentApp()->IsFinished());
    pda.GetCurrentApp()->OnTaskFinished();
    EXPECT_EQ(pda.GetCurrentApp()->GetResult(), Gui::cPdaApp::kResultPass);

    cEndedGame game(true, Gui::cPdaApp::kResultQuit);
    pda.SetCurrentApp(&game);
    Gui::cPdaApp* current = pda.GetCurrentApp();
    EXPECT_TRUE(current->IsFinished());
    current->OnTaskFinished();
    EXPECT_EQ(game.taken, 1u);
    EXPECT_EQ(current->GetResult(), Gui::cPdaApp::kResultQuit);
    // Locals are destroyed in reverse order, so the game would go before the PDA that points at
    // it; the pointer is taken back first.
    pda.SetCurrentApp(nullptr);
}

TEST_F(PdaTest, SwitchingToTheHudScreenLeavesMenuOnlyMode) {
    Gui::cPda pda;
    pda.SetMemoryModel(Gui::cPda::kMenuModel);

    pda.LoadApp(Gui::cPda::kHudAppId);
    EXPECT_EQ(pda.GetCurrentAppId(), -1);
    pda.CreateAppNow();

    // The HUD's id is written out as 16, so a change of the constant shows up here.
    EXPECT_EQ(pda.GetCurrentAppId(), 16);
    EXPECT_FALSE(pda.IsMenuOnly());
    EXPECT_EQ(pda.RequestedAppId(), -1);
    pda.UnloadApp();
}

TEST_F(PdaTest, AnAppShownByItsMakerIsCurrentUntilTheNextSwitch) {
    Gui::cPda pda;
    Gui::cPdaApp app(60);
    EXPECT_FALSE(pda.IsAppLoaded());
    pda.SetCurrentApp(&app);
    EXPECT_EQ(pda.GetCurrentApp(), &app);
    EXPECT_EQ(pda.GetCurrentAppId(), 60);
    EXPECT_TRUE(pda.IsAppLoaded());

    pda.LoadApp(Gui::cPda::kHudAppId);
    pda.CreateAppNow();
    ASSERT_NE(pda.GetCurrentApp(), nullptr);
    // The switch puts an app of the PDA's own making in place of the one handed over; the pointers
    // are compared because ids alone would not prove a new object.
    EXPECT_NE(pda.GetCurrentApp(), &app);
    EXPECT_EQ(pda.GetCurrentAppId(), 16);

    pda.SetCurrentApp(&app);
    pda.SetCurrentApp(nullptr);
    EXPECT_EQ(pda.GetCurrentAppId(), -1);
    EXPECT_FALSE(pda.IsAppLoaded());
}

TEST_F(PdaTest, AnotherAppKeepsMenuOnlyMode) {
    Gui::cPda pda;
    pda.SetMemoryModel(Gui::cPda::kMenuModel);
    pda.LoadApp(0);
    pda.CreateAppNow();
    EXPECT_EQ(pda.GetCurrentAppId(), 0);
    // Together with the HUD test above this shows that the app id decides: 16 ends menu-only mode
    // at the switch, 0 leaves it on.
    EXPECT_TRUE(pda.IsMenuOnly());
    pda.UnloadApp();
}

TEST_F(PdaTest, ANewPdaLetsThePauseControlWorkAndThePlayerActWithoutAutoMiniGames) {
    Gui::cPda pda;
    EXPECT_TRUE(pda.IsPauseAllowed());
    EXPECT_EQ(pda.BlockingByte(), 0);
    EXPECT_TRUE(pda.IsControlsEnabled());
    EXPECT_FALSE(pda.IsAutoMiniGame());
    EXPECT_TRUE(pda.IsInputEnabled());

    pda.SetControlsEnabled(false);
    pda.SetAutoMiniGame(true);
    EXPECT_FALSE(pda.IsControlsEnabled());
    EXPECT_TRUE(pda.IsAutoMiniGame());
}

TEST_F(PdaTest, TheResetClearsItsCounterFlagsMessageAndWatchedObject) {
    // Declared outside the block so that it outlives the PDA watching it.
    cWeakPtrTarget object;
    {
        Gui::cPda pda;
        // Each field is first moved off its cleared value, so a clear that did nothing would show.
        // The two pause fields are moved off their defaults for the opposite reason: the clears
        // must leave them as they are.
        pda.SetResetCounter(301);
        pda.SetResetFlag(0, true);
        pda.SetResetFlag(1, true);
        pda.SetPendingMessage(true);
        pda.WatchObject(&object);
        pda.SetPauseAllowed(false);
        pda.SetBlockingByte(3);
        ASSERT_EQ(pda.WatchedObject(), &object);

        pda.ClearResetCounter();
        pda.ForgetWatchedObject();
        pda.ClearPendingMessage();
        pda.ClearResetFlags();

        EXPECT_EQ(pda.ResetCounter(), 0);
        EXPECT_EQ(pda.WatchedObject(), nullptr);
        EXPECT_FALSE(pda.HasPendingMessage());
        EXPECT_FALSE(pda.ResetFlag(0));
        EXPECT_FALSE(pda.ResetFlag(1));
        // The pause fields belong to scripts and screens, not to the reset.
        EXPECT_FALSE(pda.IsPauseAllowed());
        EXPECT_EQ(pda.BlockingByte(), 3);
    }
}

TEST_F(PdaTest, TheWatchedObjectIsHeldWeakly) {
    Gui::cPda pda;
    {
        cWeakPtrTarget object;
        pda.WatchObject(&object);
    }
    EXPECT_EQ(pda.WatchedObject(), nullptr);
    // Forgetting must also work when the target has already gone and only the weak link is left.
    pda.ForgetWatchedObject();
}

// The singleton is made on first use, often inside a test that counts the
// references; an idle PDA must not hold one.
TEST_F(PdaTest, APdaFollowingNothingHoldsNoReference) {
    const uint32_t before = gNullWeakProxy.refCount;
    Gui::cPda pda;
    EXPECT_EQ(gNullWeakProxy.refCount, before);
    cWeakPtrTarget object;
    pda.WatchObject(&object);
    // Watching null has to give up the object's reference without taking one on the null proxy
    // instead, or the count below would be one too high.
    pda.WatchObject(nullptr);
    EXPECT_EQ(pda.WatchedObject(), nullptr);
    EXPECT_EQ(gNullWeakProxy.refCount, before);
}

TEST_F(PdaTest, ResetFlagsOutsideTheTwoAreIgnored) {
    Gui::cPda pda;
    pda.SetResetFlag(2, true);
    pda.SetResetFlag(-1, true);
    EXPECT_FALSE(pda.ResetFlag(2));
    EXPECT_FALSE(pda.ResetFlag(-1));
    // The two valid flags are read as well, to show that the writes at 2 and -1 did not land on a
    // neighbour.
    EXPECT_FALSE(pda.ResetFlag(0));
    EXPECT_FALSE(pda.ResetFlag(1));
}

TEST_F(PdaTest, TheOverlayFlagTakesBitZeroFromTheBaseFlag) {
    // The base counts only as zero or not: base 4 has bit 0 clear, yet with value 4 it gives 5. A
    // zero base does not clear the bit either, since 0 with 3 stays 3. So the result is the value,
    // with bit 0 added when the base is non-zero.
    struct sCase {
        uint8_t base;
        uint8_t value;
        uint8_t flag;
    } const cases[] = {
        {0, 0, 0}, {0, 2, 2}, {0, 3, 3}, {1, 0, 1}, {1, 2, 3}, {4, 4, 5}, {1, 3, 3}, {9, 0, 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " " + std::to_string(c.value));
        Gui::cPda pda;
        pda.SetOverlayBaseFlag(c.base);
        pda.SetOverlayFlag(c.value);
        EXPECT_EQ(pda.OverlayFlag(), c.flag);
    }
}

// ---------------------------------------------------------------------------
// The update's services

// The mail queue of the save record's progress record (at 1144): 10-byte
// entries at 728 with their count at 1950, the mailbox's count at 1949.
constexpr uint32_t kProgress = 1144;
// 1144 + 728 puts the first queue entry at byte 1872 of the record; the two counts below lie at
// 3094 and 3093.
constexpr uint32_t kQueue = kProgress + 728;
constexpr uint32_t kQueueCount = kProgress + 1950;
constexpr uint32_t kMailboxCount = kProgress + 1949;

uint8_t* Record() { return SaveGameRecord().bytes; }

// Game clock (4.12 hours) that shows the minute of the day.
int32_t ClockAtMinute(int32_t minute) { return (minute * cTimeCycle::kHour + 59) / 60; }

// The save record is wiped before and after each test, because mail left in its queue could be
// delivered by an update in another test.
class PdaStepTest : public PdaUpdateTest {
protected:
    void SetUp() override {
        PdaUpdateTest::SetUp();
        std::fill_n(Record(), kSaveRecordSize, uint8_t{0});
        TaskBar().AddUnreadMail(0);
    }
    void TearDown() override {
        std::fill_n(Record(), kSaveRecordSize, uint8_t{0});
        TaskBar().AddUnreadMail(0);
        // The tests step a PDA of their own, but the notice is cleared on the shared one.
        Pda().ClearNewMailNotice();
        PdaUpdateTest::TearDown();
    }
};

TEST_F(PdaStepTest, TheUpdateRunsTheMailStoresStep) {
    Gui::cPda pda;
    // The first step at this minute notes the clock; the mail is queued
    // after it, so whatever minute the store saw before does not count.
    TimeCycle().SetClock(ClockAtMinute(500), true);
    pda.Update();
    uint8_t* entry = Record() + kQueue;
    record_bytes::Write16(entry, 3);         // sender
    record_bytes::Write16(entry + 2, 1400);  // subject
    record_bytes::Write16(entry + 4, 1500);  // body
    entry[7] = 0x01;                         // display flags
    entry[8] = 1;                            // delay in minutes
    // The entry is queued while the clock stands at minute 500. With a delay of one minute it is
    // due at 501, which is why the clock moves on by just one.
    Record()[kQueueCount] = 1;

    // The helper rounds up, because a clock rounded down would still show the minute before. With
    // 4096 units an hour, minute 501 is 34201.6 units: 34202 reads back as 501, 34201 only as 500.
    TimeCycle().SetClock(ClockAtMinute(501), true);
    pda.Update();
    // Delivery moves the entry: it leaves the queue, joins the mailbox and raises the unread
    // count, each by one.
    EXPECT_EQ(Record()[kQueueCount], 0);
    EXPECT_EQ(Record()[kMailboxCount], 1);
    EXPECT_EQ(TaskBar().UnreadMail(), 1);
}

TEST_F(PdaStepTest, TheUpdateMovesTheBackgroundOnOnlyOnceItIsSwitchedOn) {
    Gui::cPda pda;
    pda.Update();
    EXPECT_FALSE(pda.GetBackground().IsRunning());
    EXPECT_EQ(pda.GetBackground().Phase(), 0u);

    pda.GetBackground().SwitchOn(1);
    pda.Update();
    pda.Update();
    // One phase step for each update since SwitchOn; the update before it added nothing.
    EXPECT_EQ(pda.GetBackground().Phase(), 2u);
    EXPECT_EQ(pda.GetBackground().ColourSet(), 1);
}

}  // namespace
