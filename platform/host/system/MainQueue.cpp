#include "platform/host/system/MainQueue.h"

#include <limits>

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "platform/host/system/TaskWait.h"

bool cMainQueue::IsMainThread() { return gettid() == getpid(); }

void cMainQueue::Enqueue(double due, sEntry entry) {
    // Caller holds the lock.
    const sKey key{due, mNextSequence++};
    if (entry.timerId != 0) {
        mTimers[entry.timerId] = key;
    }
    mEntries.emplace(key, std::move(entry));
}

void cMainQueue::Post(Task task) {
    std::lock_guard lock(mMutex);
    Enqueue(mNow, {std::make_shared<Task>(std::move(task))});
}

void cMainQueue::PostAfter(double delaySeconds, Task task) {
    std::lock_guard lock(mMutex);
    Enqueue(mNow + std::max(delaySeconds, 0.0), {std::make_shared<Task>(std::move(task))});
}

void cMainQueue::PostAt(double dueSeconds, Task task) {
    std::lock_guard lock(mMutex);
    // Never before the queue's own time, so work queued during a Run still
    // sorts after everything that Run found due.
    Enqueue(std::max(dueSeconds, mNow), {std::make_shared<Task>(std::move(task))});
}

cMainQueue::Timer cMainQueue::AddRepeatingTimer(double intervalSeconds, Task task) {
    std::lock_guard lock(mMutex);
    const uint64_t id = mNextTimerId++;
    Enqueue(mNow + intervalSeconds, {std::make_shared<Task>(std::move(task)), id, intervalSeconds});
    return Timer(this, id);
}

void cMainQueue::CancelTimer(uint64_t id) {
    std::lock_guard lock(mMutex);
    const auto timer = mTimers.find(id);
    if (timer == mTimers.end()) return;
    mEntries.erase(timer->second);
    mTimers.erase(timer);
}

void cMainQueue::RunOnMainSync(const Task& task) {
    if (IsMainThread()) {
        task();
        return;
    }
    PostAndWait([this](Task wrapped) { Post(std::move(wrapped)); }, task);
}

void cMainQueue::Run(double nowSeconds) {
    uint64_t firstLate = 0;
    {
        std::lock_guard lock(mMutex);
        mNow = std::max(mNow, nowSeconds);
        firstLate = mNextSequence;
    }
    for (;;) {
        std::shared_ptr<Task> task;
        {
            std::lock_guard lock(mMutex);
            // Work queued during this Run is due no earlier than now and
            // sorts after everything that was already due, so the first
            // entry tells whether anything of this Run is left.
            const auto next = mEntries.begin();
            if (next == mEntries.end() || next->first.due > mNow ||
                next->first.sequence >= firstLate) {
                break;
            }
            sEntry entry = std::move(next->second);
            const double due = next->first.due;
            mEntries.erase(next);
            task = entry.task;
            if (entry.timerId != 0) {
                // The next beat on the timer's grid after now; a timer whose
                // interval is not positive beats once per Run.
                double following = due + entry.interval;
                if (entry.interval > 0.0 && following <= mNow) {
                    following += std::floor((mNow - following) / entry.interval + 1.0) * entry.interval;
                }
                if (following <= mNow) following = mNow;
                // Re-queued with a sequence at or past firstLate, so it
                // waits for a later Run even when due again at once.
                Enqueue(following, std::move(entry));
            }
        }
        (*task)();
    }
}

double cMainQueue::Now() const {
    std::lock_guard lock(mMutex);
    return mNow;
}

size_t cMainQueue::PendingCount() const {
    std::lock_guard lock(mMutex);
    return mEntries.size();
}

double cMainQueue::NextDue() const {
    std::lock_guard lock(mMutex);
    return mEntries.empty() ? std::numeric_limits<double>::infinity() : mEntries.begin()->first.due;
}
