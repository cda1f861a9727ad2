#pragma once
// The main queue: work handed to the main thread, run there when the owner
// of the frame loop calls Run with the time of its own clock. Nothing here
// reads a clock, so a run driven by a fixed or virtual clock repeats exactly.
//
// Post, PostAfter and RunOnMainSync may be called from any thread; Run and
// the timers belong to the main thread, the process's first thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/host/system/Registration.h"

class cMainQueue {
    void CancelTimer(uint64_t id);

public:
    using Task = std::function<void()>;
    // A repeating timer; it stops when ended or destroyed.
    using Timer = cRegistration<cMainQueue, &cMainQueue::CancelTimer>;

    cMainQueue() = default;
    cMainQueue(const cMainQueue&) = delete;
    cMainQueue& operator=(const cMainQueue&) = delete;

    // Runs the task at the next Run, after the tasks posted before it.
    void Post(Task task);
    // Runs the task at the first Run whose time is at least the queue's
    // current time plus the delay.
    void PostAfter(double delaySeconds, Task task);
    // Runs the task every interval seconds, the first time one interval from
    // now. A Run that comes late fires it once and skips the missed beats,
    // keeping the timer on its original grid.
    [[nodiscard]] Timer AddRepeatingTimer(double intervalSeconds, Task task);
    // Runs the task at the first Run whose time is at least dueSeconds, for
    // owners whose clock runs on between their Runs.
    void PostAt(double dueSeconds, Task task);

    // On the main thread, runs the task at once; from any other thread, posts
    // it and waits until the main thread has run it.
    void RunOnMainSync(const Task& task);

    // Moves the queue's time to now (never backwards) and runs, in order of
    // due time and then of posting, every task and timer due by then that was
    // queued before this call began. Work queued while it runs waits for the
    // next call.
    void Run(double nowSeconds);

    // The time of the last Run; 0 before the first.
    double Now() const;
    static bool IsMainThread();
    // Tasks and timers waiting.
    size_t PendingCount() const;
    // When the first waiting task or timer is due; infinity when none waits.
    double NextDue() const;

private:
    struct sKey {
        double due;
        uint64_t sequence;
        auto operator<=>(const sKey&) const = default;
    };
    struct sEntry {
        std::shared_ptr<Task> task;
        uint64_t timerId = 0;  // 0 for a one-shot task
        double interval = 0.0;
    };

    void Enqueue(double due, sEntry entry);

    mutable std::mutex mMutex;
    std::map<sKey, sEntry> mEntries;
    std::map<uint64_t, sKey> mTimers;  // timer id to its next firing
    uint64_t mNextSequence = 1;
    uint64_t mNextTimerId = 1;
    double mNow = 0.0;
};

using cRepeatingTimer = cMainQueue::Timer;
