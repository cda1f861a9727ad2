/*
 * Starts real worker threads, mutexes and semaphores and checks what other threads can see of
 * them. Each worker is queried through its handle and then passed to StopWorkerThread. The longer
 * worker test hands control over by semaphore: the test signals go, the worker records its view
 * and signals checked, and the stop request comes with wake so that a waiting worker gets to see
 * it.
 */
#include "platform/base/Threads.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "platform/base/Clock.h"

namespace {

void ReturnAtOnce(void*) {}

// Gives the priority held by an untouched attribute object, the value expected for class 7, which
// lies outside the classes 0 to 3 that have a priority of their own.
int DefaultAttributePriority() {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    sched_param param{};
    pthread_attr_getschedparam(&attributes, &param);
    pthread_attr_destroy(&attributes);
    return param.sched_priority;
}

TEST(StartWorkerThread, GivesEachClassItsRoundRobinPriority) {
    const int lowest = sched_get_priority_min(SCHED_RR);
    const int highest = sched_get_priority_max(SCHED_RR);
    // Kept as double so that the floor below sets the rounding. With limits 1 and 99 the range is
    // 98: class 1 gives 1 + floor(65.33) = 66 and class 2 gives 1 + floor(78.4) = 79.
    const double range = highest - lowest;
    const struct {
        int priorityClass;
        int expected;
    } cases[] = {
        {0, lowest},
        {1, lowest + static_cast<int>(std::floor(range * 2.0 / 3.0))},
        {2, lowest + static_cast<int>(std::floor(range * 0.8))},
        {3, highest},
        {7, DefaultAttributePriority()},
    };
    for (const auto& c : cases) {
        IOSWorkerThread* worker =
            StartWorkerThread(&ReturnAtOnce, nullptr, "Priority", c.priorityClass);
        EXPECT_EQ(WorkerThreadPriority(worker), c.expected) << "class " << c.priorityClass;
        StopWorkerThread(worker);
    }
}

// A worker that reports what it sees, then waits on wake until asked to stop.
struct sObservedWorker {
    // Written by the test once StartWorkerThread returns, which can be after the new thread has
    // begun; go keeps the worker from reading it too early.
    IOSWorkerThread* worker = nullptr;
    IOSSemaphore* go = IOSSemaphoreCreate();
    IOSSemaphore* checked = IOSSemaphoreCreate();
    IOSSemaphore* wake = IOSSemaphoreCreate();
    // These four start as the opposite of what the test expects, so a worker that fails to fill
    // them in cannot pass.
    bool mainThread = true;
    bool running = false;
    bool finished = true;
    bool stopRequestedAtStart = true;
    std::string name;
    // Atomic because the test reads it while the worker may still be running; the plain fields are
    // handed over through checked instead.
    std::atomic<bool> leftLoop{false};

    // The worker must be stopped before this runs, since it may still be waiting on wake.
    ~sObservedWorker() {
        IOSSemaphoreDestroy(go);
        IOSSemaphoreDestroy(checked);
        IOSSemaphoreDestroy(wake);
    }
};

void ObserveAndLoop(void* argument) {
    auto* observed = static_cast<sObservedWorker*>(argument);
    IOSSemaphoreWait(observed->go);
    observed->mainThread = IsMainThread();
    observed->running = IsWorkerRunning(observed->worker);
    observed->finished = IsWorkerFinished(observed->worker);
    observed->stopRequestedAtStart = IsWorkerStopRequested();
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    observed->name = name;
    IOSSemaphoreSignal(observed->checked);

    while (!IsWorkerStopRequested()) {
        IOSSemaphoreWait(observed->wake);
    }
    observed->leftLoop.store(true);
}

TEST(StartWorkerThread, RunsTheEntryAsANamedWorkerUntilStopped) {
    InitMainThreadData();
    EXPECT_TRUE(IsMainThread());
    EXPECT_FALSE(IsWorkerStopRequested());

    sObservedWorker observed;
    observed.worker =
        StartWorkerThread(&ObserveAndLoop, &observed, "ResourceManagerThread", kThreadClassNormal);
    IOSSemaphoreSignal(observed.go);
    IOSSemaphoreWait(observed.checked);

    EXPECT_FALSE(observed.mainThread);
    EXPECT_TRUE(observed.running);
    EXPECT_FALSE(observed.finished);
    EXPECT_FALSE(observed.stopRequestedAtStart);
    EXPECT_EQ(observed.name, "ResourceManager");  // cut to 15 characters
    EXPECT_FALSE(observed.leftLoop.load());

    // wake goes with the request: a worker blocked in IOSSemaphoreWait would otherwise not get
    // back to the loop test, and the join would not end.
    StopWorkerThread(observed.worker, observed.wake);
    // Joined: the entry saw the request and has returned.
    EXPECT_TRUE(observed.leftLoop.load());
    EXPECT_TRUE(IsMainThread());
}

TEST(StartWorkerThread, FlagsAnEntryThatReturnsAsFinished) {
    IOSWorkerThread* worker =
        StartWorkerThread(&ReturnAtOnce, nullptr, "Short", kThreadClassLowest);
    // The flags are set one after the other once the entry returns.
    while (!IsWorkerFinished(worker) || IsWorkerRunning(worker)) {
        SleepMicroseconds(0);
    }
    EXPECT_TRUE(IsWorkerFinished(worker));
    StopWorkerThread(worker);
}

TEST(IsMainThread, IsFalseOnAThreadWithoutARecord) {
    InitMainThreadData();
    // Starts true so that only a real answer from the thread can turn it false; join makes the
    // plain bool readable here.
    bool seen = true;
    std::thread([&] { seen = IsMainThread(); }).join();
    EXPECT_FALSE(seen);
}

// Whether another thread can take the mutex now (releasing it again if so).
bool TryLockElsewhere(IOSMutex* mutex) {
    bool locked = false;
    // The try needs a thread of its own, because a recursive mutex would admit its holder again
    // and hide that it is locked.
    std::thread([&] {
        locked = mutex->mutex.try_lock();
        if (locked) {
            mutex->mutex.unlock();
        }
    }).join();
    return locked;
}

TEST(IOSMutex, IsRecursiveAndNeedsOneUnlockPerLock) {
    IOSMutex* mutex = IOSMutexCreate();
    EXPECT_TRUE(TryLockElsewhere(mutex));

    IOSMutexLock(mutex);
    IOSMutexLock(mutex);  // does not block the holder
    EXPECT_FALSE(TryLockElsewhere(mutex));
    IOSMutexUnlock(mutex);
    EXPECT_FALSE(TryLockElsewhere(mutex));
    IOSMutexUnlock(mutex);
    EXPECT_TRUE(TryLockElsewhere(mutex));

    IOSMutexDestroy(mutex);
    IOSMutexDestroy(nullptr);
}

TEST(IOSSemaphore, TryWaitTakesOnlySignalsNotYetConsumed) {
    IOSSemaphore* semaphore = IOSSemaphoreCreate();
    EXPECT_FALSE(IOSSemaphoreTryWait(semaphore));
    EXPECT_EQ(IOSSemaphoreCount(semaphore), 0);

    IOSSemaphoreSignal(semaphore);
    EXPECT_EQ(IOSSemaphoreCount(semaphore), 1);
    EXPECT_TRUE(IOSSemaphoreTryWait(semaphore));
    EXPECT_EQ(IOSSemaphoreCount(semaphore), 0);
    // A failed try must leave the count at 0 rather than take it below.
    EXPECT_FALSE(IOSSemaphoreTryWait(semaphore));
    EXPECT_EQ(IOSSemaphoreCount(semaphore), 0);
    IOSSemaphoreDestroy(semaphore);
}

TEST(IOSSemaphore, CountsSignalsAndWaits) {
    IOSSemaphore* semaphore = IOSSemaphoreCreate();
    for (int i = 0; i < 3; ++i) {
        IOSSemaphoreSignal(semaphore);
    }
    EXPECT_EQ(IOSSemaphoreCount(semaphore), 3);
    IOSSemaphoreWait(semaphore);
    IOSSemaphoreWait(semaphore);
    EXPECT_EQ(IOSSemaphoreCount(semaphore), 1);
    EXPECT_TRUE(IOSSemaphoreTryWait(semaphore));
    EXPECT_FALSE(IOSSemaphoreTryWait(semaphore));
    EXPECT_EQ(IOSSemaphoreCount(semaphore), 0);
    IOSSemaphoreDestroy(semaphore);
}

TEST(IOSSemaphore, WaitReturnsOnceAnotherThreadSignals) {
    IOSSemaphore* semaphore = IOSSemaphoreCreate();
    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        IOSSemaphoreWait(semaphore);
        passed.store(true);
    });
    // May come before or after the waiter blocks. The count keeps an early signal, so both orders
    // let the wait return and end at 0.
    IOSSemaphoreSignal(semaphore);
    waiter.join();
    EXPECT_TRUE(passed.load());
    EXPECT_EQ(IOSSemaphoreCount(semaphore), 0);
    IOSSemaphoreDestroy(semaphore);
}

}  // namespace
