/*
 * Tests the state the shell shares with the engine (view size, framebuffer names, device idiom,
 * audio context, idle timer) and the engine's wrappers for threads, semaphores and local time. The
 * shell state is global to the process, so the fixture resets it before and after each test. The
 * audio context and the idle timer are linked: a change to the idle timer is taken only while a
 * context is current. The thread tests hand a pointer to a local struct to the entry function and
 * read the results after DestroyGameThread has returned.
 */
#include "platform/base/EnginePlatform.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cmath>
#include <ctime>
#include <thread>

namespace {

int gAudioContext = 0;  // only its address is used, as a context handle

// Brings the shell state back to how the process starts.
void ResetShell() {
    ClearView();
    SetDeviceIdiom(eHostIdiom::Phone);
    SetDefaultFramebuffer(0, 0);
    // SetIdleTimerDisabled is ignored without a current context, so one is lent to it for that
    // call and taken away again.
    SetOpenALContext(&gAudioContext);
    SetIdleTimerDisabled(true);
    SetOpenALContext(nullptr);
    // Comes last because SetIdleTimerDisabled(true) above can itself switch the application's
    // timer setting on.
    SetApplicationIdleTimerDisabled(false);
}

class EnginePlatform : public ::testing::Test {
protected:
    void SetUp() override { ResetShell(); }
    void TearDown() override { ResetShell(); }
};

TEST_F(EnginePlatform, ScreenSizeFollowsTheViewAnd1024x768WithoutOne) {
    EXPECT_EQ(GetScreenWidth(), 1024u);
    EXPECT_EQ(GetScreenHeight(), 768u);

    SetViewSize(2208, 1242);
    EXPECT_EQ(GetScreenWidth(), 2208u);
    EXPECT_EQ(GetScreenHeight(), 1242u);

    ClearView();
    EXPECT_EQ(GetScreenWidth(), 1024u);
    EXPECT_EQ(GetScreenHeight(), 768u);
}

TEST_F(EnginePlatform, IsPhoneIdiomUnlessThePadIdiomIsSet) {
    EXPECT_EQ(IsPhoneIdiom(), 1);
    SetDeviceIdiom(eHostIdiom::Pad);
    EXPECT_EQ(IsPhoneIdiom(), 0);
    SetDeviceIdiom(eHostIdiom::Phone);
    EXPECT_EQ(IsPhoneIdiom(), 1);
}

TEST_F(EnginePlatform, FramebufferNamesComeFromTheView) {
    EXPECT_EQ(GetDefaultFramebuffer(), 0u);
    SetDefaultFramebuffer(3, 7);
    EXPECT_EQ(GetDefaultFramebuffer(), 3u);
    EXPECT_EQ(DefaultColorRenderbuffer(), 7u);
}

TEST_F(EnginePlatform, LocalDateTimeIsNowInLocalTime) {
    const std::time_t before = std::time(nullptr);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    GetLocalDateTime(year, month, day, hour, minute, second);
    const std::time_t after = std::time(nullptr);

    // Rebuild the instant from the fields; mktime reads them as local time.
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // A negative value makes mktime work out for itself whether daylight saving time applies.
    fields.tm_isdst = -1;
    const std::time_t instant = std::mktime(&fields);
    // Both bounds are inclusive, since all three times are whole seconds and often equal.
    EXPECT_LE(before, instant);
    EXPECT_LE(instant, after);
    EXPECT_GE(year, 2024);
    EXPECT_TRUE(month >= 1 && month <= 12) << month;
}

// Written by the game thread and read by the test. The flag mainThread starts as true, so the
// test's EXPECT_FALSE can pass only if the entry has overwritten it.
struct sGameThreadRun {
    std::atomic<bool> ran{false};
    bool mainThread = true;
};

void RecordGameThread(void* userData) {
    auto* run = static_cast<sGameThreadRun*>(userData);
    run->mainThread = IsMainThread();
    run->ran.store(true);
}

TEST_F(EnginePlatform, GameThreadRunsTheEntryAtItsKindsPriority) {
    // The expected values are worked out from the system's own range. With 1 to 99, as on Linux,
    // the range is 98, normal is 1 + floor(65.33) = 66 and high is 1 + floor(78.4) = 79. Kind 30
    // gets high, kind 2 the lowest, and the other kinds tried get normal.
    const int lowest = sched_get_priority_min(SCHED_RR);
    const int highest = sched_get_priority_max(SCHED_RR);
    const double range = highest - lowest;
    const int normal = lowest + static_cast<int>(std::floor(range * 2.0 / 3.0));
    const int high = lowest + static_cast<int>(std::floor(range * 0.8));
    const struct {
        int kind;
        int priority;
    } cases[] = {{30, high}, {2, lowest}, {0, normal}, {5, normal}, {31, normal}};

    InitMainThreadData();
    for (const auto& c : cases) {
        sGameThreadRun run;
        IOSWorkerThread* thread =
            CreateGameThread(&RecordGameThread, &run, 0x10000, c.kind, "Audio");
        // The priority has to be read before DestroyGameThread, which ends the use of the handle.
        EXPECT_EQ(WorkerThreadPriority(thread), c.priority) << "kind " << c.kind;
        // The entry has finished when this returns. That makes it valid to read run, and to let it
        // go out of scope at the end of the pass.
        EXPECT_EQ(DestroyGameThread(thread), 0);
        EXPECT_TRUE(run.ran.load()) << "kind " << c.kind;
        EXPECT_FALSE(run.mainThread) << "kind " << c.kind;
    }
}

// The thread signals started once it is running, and blocks on wake inside its loop. The
// destructor frees both semaphores, so the thread must have been joined before this object goes
// out of scope.
struct sLoopingGameThread {
    IOSSemaphore* started = CreateGameSemaphore(0, 1);
    IOSSemaphore* wake = CreateGameSemaphore(0, 1);
    std::atomic<bool> leftLoop{false};
    ~sLoopingGameThread() {
        IOSSemaphoreDestroy(started);
        IOSSemaphoreDestroy(wake);
    }
};

void LoopUntilStopped(void* userData) {
    auto* loop = static_cast<sLoopingGameThread*>(userData);
    GameThreadStarted();
    SignalGameSemaphore(loop->started);
    // The stop request is looked at only between waits. A request alone would leave the thread
    // blocked, so whoever stops it must also signal wake.
    while (!IsWorkerStopRequested()) {
        WaitGameSemaphore(loop->wake);
    }
    loop->leftLoop.store(true);
}

TEST_F(EnginePlatform, DestroyGameThreadWakesAndJoinsALoopingThread) {
    sLoopingGameThread loop;
    IOSWorkerThread* thread = CreateGameThread(&LoopUntilStopped, &loop, 0, 30, "AudioStream");
    // Ensures the entry is really running before it is told to stop.
    WaitGameSemaphore(loop.started);
    EXPECT_FALSE(loop.leftLoop.load());
    // Handing over wake lets the call release the thread from its wait; without the signal the
    // join could block forever.
    EXPECT_EQ(DestroyGameThread(thread, loop.wake), 0);
    EXPECT_TRUE(loop.leftLoop.load());
}

TEST_F(EnginePlatform, GameThreadHooksDoNothing) {
    EXPECT_EQ(GameThreadStarted(), 0);
    for (int value : {0, 1, -7, 123456}) {
        EXPECT_EQ(GameThreadCheck(value), value);
    }
}

TEST_F(EnginePlatform, GameSemaphoreLetsItsInitialCountPassWithoutASignal) {
    for (int32_t initial : {0, 1, 2, 5}) {
        IOSSemaphore* semaphore = CreateGameSemaphore(initial, 1);  // maximum not used
        EXPECT_EQ(IOSSemaphoreCount(semaphore), initial);
        for (int32_t i = 0; i < initial; ++i) {
            // Must not block: with an initial count of 5 all five waits pass, although the maximum
            // given is 1.
            WaitGameSemaphore(semaphore);
        }
        EXPECT_FALSE(IOSSemaphoreTryWait(semaphore)) << "initial " << initial;
        IOSSemaphoreDestroy(semaphore);
    }
}

TEST_F(EnginePlatform, GameSemaphoreBlocksTheWaiterAfterItsCountUntilSignalled) {
    IOSSemaphore* semaphore = CreateGameSemaphore(2, 2);
    WaitGameSemaphore(semaphore);
    WaitGameSemaphore(semaphore);
    EXPECT_FALSE(IOSSemaphoreTryWait(semaphore));  // a third waiter would block

    std::atomic<bool> passed{false};
    std::thread third([&] {
        // It makes no difference whether this wait or the signal below comes first, because the
        // semaphore keeps the count until a waiter takes it.
        WaitGameSemaphore(semaphore);
        passed.store(true);
    });
    SignalGameSemaphore(semaphore);
    third.join();
    EXPECT_TRUE(passed.load());
    // The single signal was used up by the single waiter.
    EXPECT_EQ(IOSSemaphoreCount(semaphore), 0);
    IOSSemaphoreDestroy(semaphore);
}

TEST_F(EnginePlatform, OpenALContextIsDroppedAndRestoredByTheShell) {
    EXPECT_EQ(GetOpenALContext(), nullptr);
    SetOpenALContext(&gAudioContext);
    EXPECT_EQ(GetOpenALContext(), &gAudioContext);
    ClearCurrentALContext();
    // Detaching hides the context but does not forget it, which is why the restore below needs no
    // argument.
    EXPECT_EQ(GetOpenALContext(), nullptr);
    RestoreCurrentALContext();
    EXPECT_EQ(GetOpenALContext(), &gAudioContext);
    SetOpenALContext(nullptr);
    EXPECT_EQ(GetOpenALContext(), nullptr);
}

TEST_F(EnginePlatform, TheAudioEnginesContextIsTheOneTheShellDetachesAndRestores) {
    int device = 0;  // only its address is used, as a device handle
    // Registering the pair also makes the context the current one, with no separate
    // SetOpenALContext call.
    SetAudioContextForInterruptions(&device, &gAudioContext);
    EXPECT_EQ(GetAudioDeviceForInterruptions(), &device);
    EXPECT_EQ(GetOpenALContext(), &gAudioContext);
    ClearCurrentALContext();  // an interruption begins
    EXPECT_EQ(GetOpenALContext(), nullptr);
    RestoreCurrentALContext();  // and ends
    EXPECT_EQ(GetOpenALContext(), &gAudioContext);

    // The engine shuts down: nothing is left to restore.
    SetAudioContextForInterruptions(nullptr, nullptr);
    EXPECT_EQ(GetAudioDeviceForInterruptions(), nullptr);
    // A detach and restore after shutdown must not bring back the old context pointer.
    ClearCurrentALContext();
    RestoreCurrentALContext();
    EXPECT_EQ(GetOpenALContext(), nullptr);
}

TEST_F(EnginePlatform, IdleTimerTakesChangesWhileAContextIsCurrent) {
    // After the reset the stored wish is true while the application's setting is false.
    // ApplyIdleTimerWanted is what carries the one over to the other.
    EXPECT_TRUE(IdleTimerWanted());
    SetOpenALContext(&gAudioContext);
    ApplyIdleTimerWanted();
    EXPECT_TRUE(IsApplicationIdleTimerDisabled());

    SetIdleTimerDisabled(false);  // the game pauses
    EXPECT_FALSE(IdleTimerWanted());
    EXPECT_FALSE(IsApplicationIdleTimerDisabled());

    // An unchanged value is not passed on, even when the switch differs.
    SetApplicationIdleTimerDisabled(true);
    // The stored wish is already false, so this call changes nothing and the true set directly on
    // the application stays.
    SetIdleTimerDisabled(false);
    EXPECT_TRUE(IsApplicationIdleTimerDisabled());

    SetIdleTimerDisabled(true);  // the game resumes
    EXPECT_TRUE(IdleTimerWanted());
    EXPECT_TRUE(IsApplicationIdleTimerDisabled());
}

TEST_F(EnginePlatform, IdleTimerRequestInTheBackgroundIsDroppedUntilActive) {
    SetOpenALContext(&gAudioContext);
    ApplyIdleTimerWanted();

    // Entering the background.
    ClearCurrentALContext();
    SetApplicationIdleTimerDisabled(false);

    SetIdleTimerDisabled(false);  // the pause arrives while in the background
    // The request is lost, not queued: the stored wish is still true, and that is the value
    // applied on becoming active.
    EXPECT_TRUE(IdleTimerWanted());
    EXPECT_FALSE(IsApplicationIdleTimerDisabled());

    // Becoming active applies the last stored value.
    RestoreCurrentALContext();
    ApplyIdleTimerWanted();
    EXPECT_TRUE(IsApplicationIdleTimerDisabled());
}

TEST_F(EnginePlatform, IdleTimerRequestWithoutAnyContextIsDropped) {
    SetIdleTimerDisabled(false);
    EXPECT_TRUE(IdleTimerWanted());
    EXPECT_FALSE(IsApplicationIdleTimerDisabled());
}

}  // namespace
