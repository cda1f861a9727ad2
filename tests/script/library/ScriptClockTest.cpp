// The script clock: where a set-up puts the start, window and deadline
// (the quarter hour after the set-up, a set-up late in the evening counting
// from midnight), waiting for the start, elapsed time across midnight, the
// two warnings with their texts and callbacks (not past the duration, no
// text while the input is locked, no third), the respray pause, and owners
// that stop the clock from a warning, let go of it there, or start it
// again from the expiry.

#include "script/library/ScriptClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerListener.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/TimeOfDay.h"
#include "tests/gui/hud/HudTextFixture.h"
#include "tests/script/runtime/HudTextBoxesDouble.h"
#include "tests/script/runtime/PdaScriptFieldsDouble.h"

namespace {

// Drives one cScriptClock by hand through the global time of day and the script frame counter.
// Each test sets a time, calls Setup, then AddWarning where it wants warnings, then Start, and
// moves the time and runs frames until the clock reacts. What happened is read back from the
// owner's log, the queued objectives, the PDA alarm fields and the name of the state the process
// is in. Times are integers with 4096 to the hour, so a day is 98304 and a quarter hour is 1024.
// Time of day and frames are independent: running frames here does not move the time.
constexpr int32_t kHour = 4096;
// Multiplies before dividing so that only the final result is cut down to a whole unit. Quarter
// hours come out exact, 15 * 4096 / 60 = 1024, while 10:14 gives 40960 + 955, the .73 dropped.
// Tests that need an exact boundary therefore use quarter hours.
constexpr int32_t Clock(int32_t hours, int32_t minutes) { return hours * kHour + minutes * kHour / 60; }

// The mission that embeds the clock: logs what it hears and, when asked,
// stops the clock from a warning or starts it again from the expiry.
class cClockOwner : public cScriptProcess<cClockOwner, 10> {
public:
    explicit cClockOwner(cScriptClock& clock) : mClock(clock) {}
    sCallbackHandle OnExpired() { return MakeCallback(MVK_SCRIPT_FN(cClockOwner::Expired)); }
    sCallbackHandle OnWarned() { return MakeCallback(MVK_SCRIPT_FN(cClockOwner::Warned)); }
    // Runs inside the clock's own expiry. The flag is cleared before the clock is started again,
    // so the second expiry only logs and the clock does not restart for ever.
    void Expired() {
        log += "expired;";
        if (restartOnExpiry) {
            restartOnExpiry = false;
            mClock.Setup(2 * kHour);
            mClock.Start(OnExpired());
        }
    }
    void Warned() {
        log += "warned;";
        if (stopOnWarning) mClock.Stop();
        // Comes last because mClock refers to the object this destroys; nothing after it may touch
        // the clock.
        if (destroyOnWarning != nullptr) destroyOnWarning->reset();
    }

    std::string log;
    bool stopOnWarning = false;
    // The clock the owner lets go of at a warning.
    std::unique_ptr<cScriptClock>* destroyOnWarning = nullptr;
    bool restartOnExpiry = false;

private:
    cScriptClock& mClock;
};

class ScriptClockTest : public HudTextTest {
protected:
    void SetUp() override {
        HudTextTest::SetUp();
        ResetDispatcher();
        LoadTexts({{300, u"one hour left"}, {301, u"half an hour left"}});
        HUDText::Init();
        BindScriptPlayerHandles();
        mClock = std::make_unique<cScriptClock>();
        mOwner = std::make_unique<cClockOwner>(*mClock);
    }
    // The clock goes first: it holds handles to the owner's callbacks, and one that is still
    // running takes its window off the PDA while it is destroyed. The input lock is lifted here
    // too, in case a failed assertion left a test early.
    void TearDown() override {
        mClock.reset();
        mOwner.reset();
        mPlayer->SetInputLocked(false);
        ResetScriptPlayerHandles();
        ReleaseDispatcher();
        HudTextTest::TearDown();
    }

    static void SetClock(int32_t time) { SetTimeOfDay(time); }
    // Runs whole script frames, counter first, so that the dispatch sees the new frame number.
    // Thirty frames make one second, which is enough for one reading of the time.
    static void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            AdvanceScriptFrameCounter();
            DispatchEvents();
        }
    }
    // Gives the name of the current state, or an empty string when the probe has no record or no
    // state for the clock, so a comparison fails instead of reading through null.
    std::string State() const {
        const sScriptProcessRecord* record = ScriptProbe().Record(*mClock);
        return record != nullptr && record->state != nullptr ? record->state : "";
    }
    // Sets up at the time, starts, and runs the second that passes the
    // start (the clock is read once a second).
    void StartAt(int32_t time, int32_t duration) {
        // The time must be set before Setup, which works out start and deadline from it. Callers
        // then move the time and run the frames themselves.
        SetClock(time);
        mClock->Setup(duration);
        mClock->Start(mOwner->OnExpired());
    }
    int32_t ObjectivesQueued() const { return static_cast<int32_t>(mBoxes.objectives.size()); }

    // The warnings' objectives go into the HUD's objective box.
    cHudTextBoxesDouble mBoxes;

    // The PDA's alarm, which shows the clock's window.
    cPdaScriptFieldsDouble mPda;
    std::unique_ptr<cScriptClock> mClock;
    std::unique_ptr<cClockOwner> mOwner;
};

TEST_F(ScriptClockTest, SetupCountsFromTheNextQuarterHourAndWrapsIntoTheDay) {
    struct sCase {
        const char* name;
        int32_t time;
        int32_t duration;
        int32_t start;
        int32_t window;
        int32_t deadline;
    };
    // Expected values follow three steps. The start is the next quarter hour strictly after the
    // set-up: 10:00 is 40 * 1024, so the start is 41 * 1024 = 41984. The deadline is start plus
    // duration, and the window opens 1024 before the deadline, each brought back into 0 to 98303.
    // For the last row the deadline is 683, and 683 - 1024 = -341 wraps to 97963.
    const sCase cases[] = {
        {"10:00 exactly starts at 10:15", 40960, 20480, 41984, 41984 + 20480 - 1024, 41984 + 20480},
        {"10:14 too", 40960 + 955, 4096, 41984, 41984 + 3072, 41984 + 4096},
        {"a deadline past midnight wraps", 90000, 20480, 90112, 90112 + 19456 - 98304, 90112 + 20480 - 98304},
        {"23:45 counts from midnight", 97280, 8192, 0, 7168, 8192},
        {"23:50 counts from midnight", 97621, 8192, 0, 7168, 8192},
        {"ten minutes from midnight open their window the evening before", 97621, 683, 0, 98304 - 341, 683},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetClock(c.time);
        mClock->Setup(c.duration);
        EXPECT_EQ(mClock->setupTime, c.time);
        EXPECT_EQ(mClock->start, c.start);
        EXPECT_EQ(mClock->pdaWindowStart, c.window);
        EXPECT_EQ(mClock->deadline, c.deadline);
        EXPECT_EQ(mClock->messagesOn, 1);
        // An unused slot holds the whole duration as its time and stays disarmed, with no live
        // callback.
        for (int32_t slot = 0; slot < cScriptClock::kWarningSlots; ++slot) {
            EXPECT_EQ(mClock->warningTimes[slot], c.duration);
            EXPECT_EQ(mClock->warningArmed[slot], 0);
            EXPECT_FALSE(mClock->warningCallbacks[slot].IsLive());
        }
    }
}

TEST_F(ScriptClockTest, TheClockWaitsForItsStartShowsItsWindowAndExpiresOnce) {
    StartAt(Clock(10, 0), 2 * kHour);
    EXPECT_EQ(mPda.alarmStart, mClock->pdaWindowStart);
    EXPECT_EQ(mPda.alarmEnd, mClock->deadline);
    EXPECT_EQ(mPda.AlarmCallback(), nullptr) << "the window has no callback";
    Frames(90);
    // The start is exclusive, the end inclusive. At 10:15 the clock still waits, and a minute
    // later it runs; at 12:14 the elapsed time is 50107 - 41984 = 8123, short of 8192, and at
    // 12:15 it is exactly 8192 and the clock expires.
    SetClock(Clock(10, 15));
    Frames(30);
    EXPECT_EQ(State(), "cScriptClock::State_KickOff") << "at the start exactly it still waits";
    SetClock(Clock(10, 16));
    Frames(30);
    EXPECT_EQ(State(), "cScriptClock::State_Monitor");
    SetClock(Clock(12, 14));
    Frames(60);
    EXPECT_EQ(mOwner->log, "");
    SetClock(Clock(12, 15));
    Frames(30);
    EXPECT_EQ(mOwner->log, "expired;");
    EXPECT_EQ(mClock->CallbackCount(), 0) << "idle after the expiry";
    EXPECT_EQ(mPda.alarmStart, 0);
    EXPECT_EQ(mPda.alarmEnd, 0);
    Frames(300);
    EXPECT_EQ(mOwner->log, "expired;");
}

TEST_F(ScriptClockTest, ALateSetupStartsAfterMidnight) {
    for (const int32_t setup : {97621, 97280}) {
        SCOPED_TRACE(setup);
        mOwner->log.clear();
        StartAt(setup, kHour);
        // With a start of 0, a plain "time is past start" would already hold here, since 97921 is
        // greater than 0. The clock has to know that midnight is still to come.
        SetClock(setup + 300);
        Frames(60);
        EXPECT_EQ(State(), "cScriptClock::State_KickOff") << "still before midnight";
        SetClock(Clock(0, 30));
        Frames(30);
        EXPECT_EQ(State(), "cScriptClock::State_Monitor");
        EXPECT_EQ(mOwner->log, "");
        SetClock(Clock(1, 0));
        Frames(30);
        EXPECT_EQ(mOwner->log, "expired;") << "an hour after midnight";
    }
}

// A jump of many hours past midnight while the clock waits for its start
// (from 22:05 to 05:00, the start 22:15) is counted from the start: the
// clock runs, and time already gone counts.
TEST_F(ScriptClockTest, AJumpPastMidnightWhileWaitingCountsFromTheStart) {
    // Both landings are smaller numbers than the start, 91136, so a plain comparison would keep
    // the clock waiting until the next evening. Counted across midnight, 05:00 is 20480 + 98304 -
    // 91136 = 27648 after the start, or 6 hours 45 minutes, still inside the eight hours.
    for (const int32_t landing : {Clock(5, 0), Clock(0, 5)}) {
        SCOPED_TRACE(landing);
        mOwner->log.clear();
        StartAt(Clock(22, 0), 8 * kHour);
        SetClock(Clock(22, 5));
        Frames(30);
        ASSERT_EQ(State(), "cScriptClock::State_KickOff");
        SetClock(landing);
        Frames(30);
        EXPECT_EQ(State(), "cScriptClock::State_Monitor") << "not \"not started yet\"";
        EXPECT_EQ(mOwner->log, "");
        mClock->Stop();
    }
    StartAt(Clock(22, 0), 2 * kHour);
    SetClock(Clock(22, 5));
    Frames(30);
    SetClock(Clock(4, 5));
    Frames(60);
    EXPECT_EQ(mOwner->log, "expired;") << "the two hours from 22:15 are gone by 04:05";
}

TEST_F(ScriptClockTest, ElapsedTimeRunsOnAcrossMidnight) {
    StartAt(Clock(22, 0), 4 * kHour);  // counts from 22:15 to 02:15
    SetClock(Clock(22, 30));
    Frames(30);
    ASSERT_EQ(State(), "cScriptClock::State_Monitor");
    // The plain difference would be 4096 - 91136 = -87040; adding a day gives 11264, which is
    // below the duration of 16384.
    SetClock(Clock(1, 0));
    Frames(30);
    EXPECT_EQ(mOwner->log, "") << "02:45 after the start, not a negative time";
    SetClock(Clock(2, 15));
    Frames(30);
    EXPECT_EQ(mOwner->log, "expired;");
}

TEST_F(ScriptClockTest, WarningsShowTheirTextAndFireTheirCallbackOnce) {
    SetClock(Clock(10, 0));
    mClock->Setup(2 * kHour);
    EXPECT_TRUE(mClock->AddWarning(kHour, 300, mOwner->OnWarned()));
    // The time of a warning is counted from the start, not back from the deadline. One equal to
    // the duration is accepted and takes up a slot, although the expiry at 12:15 is handled before
    // it can be given.
    EXPECT_TRUE(mClock->AddWarning(2 * kHour, 301, mOwner->OnWarned()));
    EXPECT_FALSE(mClock->AddWarning(kHour / 2, 301, mOwner->OnWarned())) << "both slots armed: no third";
    EXPECT_EQ(mClock->warningTimes[0], kHour);
    mClock->Start(mOwner->OnExpired());
    SetClock(Clock(11, 14));
    Frames(60);
    EXPECT_EQ(mOwner->log, "");
    SetClock(Clock(11, 15));
    Frames(30);
    EXPECT_EQ(mOwner->log, "warned;");
    ASSERT_EQ(ObjectivesQueued(), 1);
    EXPECT_EQ(mBoxes.objectives[0].text, u"one hour left");
    EXPECT_EQ(mBoxes.objectives[0].duration, cScriptClock::kWarningTextFrames);
    EXPECT_EQ(mClock->warningArmed[0], 0);
    Frames(120);
    EXPECT_EQ(mOwner->log, "warned;") << "given once";
    SetClock(Clock(12, 15));
    Frames(30);
    EXPECT_EQ(mOwner->log, "warned;expired;") << "a warning at the duration never shows: expiry comes first";
    EXPECT_EQ(ObjectivesQueued(), 1);
}

TEST_F(ScriptClockTest, WithTheInputLockedOrMessagesOffTheTextIsSkippedButTheCallbackFires) {
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "input locked" : "messages off");
        mOwner->log.clear();
        mBoxes.objectives.clear();
        SetClock(Clock(10, 0));
        mClock->Setup(2 * kHour);
        mClock->AddWarning(kHour, 300, mOwner->OnWarned());
        // Has to follow Setup, which switches messages on again.
        if (!locked) mClock->messagesOn = 0;
        mPlayer->SetInputLocked(locked);
        mClock->Start(mOwner->OnExpired());
        SetClock(Clock(11, 30));
        Frames(30);
        EXPECT_EQ(mOwner->log, "warned;");
        EXPECT_EQ(mClock->warningArmed[0], 0);
        EXPECT_EQ(ObjectivesQueued(), 0);
        mPlayer->SetInputLocked(false);
        mClock->Stop();
    }
}

TEST_F(ScriptClockTest, AResprayHoldsTheChecksForSixSeconds) {
    StartAt(Clock(10, 0), kHour);
    SetClock(Clock(10, 30));
    Frames(30);
    ASSERT_EQ(State(), "cScriptClock::State_Monitor");
    mPlayer->PostPlayerEvent(kPlayerEventResprayed);
    Frames(1);
    EXPECT_EQ(State(), "cScriptClock::HandleRespray");
    // The time is moved past the 11:15 deadline while the pause lasts, so the expiry is overdue
    // and only the pause holds it back. It must come on frame 180 after the respray was handled,
    // neither earlier nor lost.
    SetClock(Clock(11, 30));
    Frames(179);
    EXPECT_EQ(mOwner->log, "") << "no check during the pause";
    Frames(1);
    EXPECT_EQ(mOwner->log, "expired;");
}

TEST_F(ScriptClockTest, AWarningCallbackThatStopsTheClockLeavesItStopped) {
    mOwner->stopOnWarning = true;
    SetClock(Clock(10, 0));
    mClock->Setup(2 * kHour);
    mClock->AddWarning(kHour, 300, mOwner->OnWarned());
    mClock->Start(mOwner->OnExpired());
    SetClock(Clock(11, 30));
    Frames(30);
    EXPECT_EQ(mOwner->log, "warned;");
    EXPECT_EQ(mClock->CallbackCount(), 0) << "not re-armed behind the owner's back";
    EXPECT_EQ(mPda.alarmEnd, 0);
    // Past the 12:15 deadline, so a check still armed after the stop would log an expiry.
    SetClock(Clock(13, 0));
    Frames(300);
    EXPECT_EQ(mOwner->log, "warned;");
}

TEST_F(ScriptClockTest, AWarningCallbackMayLetGoOfTheClockEvenWithTheSecondWarningDue) {
    for (const int32_t warnings : {1, 2}) {
        SCOPED_TRACE(warnings);
        if (mClock == nullptr) mClock = std::make_unique<cScriptClock>();
        // Each pass needs an owner bound to the clock of that pass, because the fixture's owner
        // keeps its reference to the first one. With two warnings at the same time, both are due
        // in a single check, and after the first callback the clock must not touch its own members
        // again.
        cClockOwner owner(*mClock);
        owner.destroyOnWarning = &mClock;
        SetClock(Clock(10, 0));
        mClock->Setup(2 * kHour);
        for (int32_t i = 0; i < warnings; ++i) mClock->AddWarning(kHour, 300, owner.OnWarned());
        mClock->Start(owner.OnExpired());
        SetClock(Clock(11, 30));
        Frames(30);
        EXPECT_EQ(owner.log, "warned;") << "the second warning went with the clock";
        EXPECT_EQ(mClock, nullptr);
        EXPECT_EQ(mPda.alarmEnd, 0) << "the window went with it";
        Frames(60);
    }
}

TEST_F(ScriptClockTest, AnExpiryCallbackThatStartsTheClockAgainKeepsItRunning) {
    mOwner->restartOnExpiry = true;
    StartAt(Clock(10, 0), kHour);
    SetClock(Clock(11, 15));
    Frames(30);
    ASSERT_EQ(mOwner->log, "expired;");
    EXPECT_GT(mClock->CallbackCount(), 0) << "the new run waits for its start";
    // The new run is set up from inside the callback at 11:15, itself a quarter hour, so it starts
    // at 11:30 and ends two hours later. The old run must have taken its window down before
    // calling the owner, or it would wipe the one just shown.
    EXPECT_EQ(mClock->start, Clock(11, 30));
    EXPECT_EQ(mPda.alarmEnd, Clock(13, 30)) << "the new window stays shown";
    SetClock(Clock(12, 0));
    Frames(30);
    EXPECT_EQ(mOwner->log, "expired;");
    SetClock(Clock(13, 30));
    Frames(30);
    EXPECT_EQ(mOwner->log, "expired;expired;");
}

TEST_F(ScriptClockTest, AClockDestroyedWhileItRunsTakesItsWindowOffThePdaClock) {
    StartAt(Clock(10, 0), kHour);
    ASSERT_EQ(mPda.alarmEnd, Clock(11, 15));
    mClock.reset();
    EXPECT_EQ(mPda.alarmStart, 0);
    EXPECT_EQ(mPda.alarmEnd, 0);

    // One that was stopped leaves a later window alone.
    mClock = std::make_unique<cScriptClock>();
    mClock->Setup(kHour);
    // Started with an empty handle, as no expiry is expected here. Stop gives up the window, so
    // the destructor must not clear the alarm that is set afterwards by someone else.
    mClock->Start(sCallbackHandle());
    mClock->Stop();
    SetPdaAlarm(Clock(14, 0), Clock(15, 0), sCallbackHandle());
    mClock.reset();
    EXPECT_EQ(mPda.alarmEnd, Clock(15, 0));
}

TEST_F(ScriptClockTest, TheOwnersHandlesAreWaitsHeldByTheClock) {
    SetClock(Clock(10, 0));
    mClock->Setup(kHour);
    mClock->AddWarning(kHour / 2, 300, mOwner->OnWarned());
    mClock->Start(mOwner->OnExpired());
    int32_t held = 0;
    for (const sScriptWait& wait : ScriptProbe().ListWaits(*mOwner)) {
        // Waits on the owner that something else holds are left out of the count.
        if (wait.holder != mClock.get()) continue;
        ++held;
        EXPECT_EQ(wait.outlook, eWaitOutlook::kThroughHolder);
    }
    EXPECT_EQ(held, 2) << "the expiry and the warning";
}

}  // namespace
