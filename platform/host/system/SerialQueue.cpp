/*
 * Both queues keep a deque of tasks and take from its front. The threaded one shares it between
 * callers and its worker under mMutex, with mWake signalling new work or shutdown. The manual one
 * takes no lock and runs tasks on the thread that calls it.
 */
#include "platform/host/system/SerialQueue.h"

#include <pthread.h>

#include <algorithm>

#include "platform/host/system/TaskWait.h"

// Starting the thread here works because mThread is declared last: the mutex, condition and deque
// that Work uses already exist.
cThreadSerialQueue::cThreadSerialQueue(std::string name) : mThread([this] { Work(); }) {
    // Linux refuses a thread name longer than 15 bytes plus its terminator.
    name.resize(std::min<size_t>(name.size(), 15));
    pthread_setname_np(mThread.native_handle(), name.c_str());
}

cThreadSerialQueue::~cThreadSerialQueue() {
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    mWake.notify_one();
    mThread.join();
}

void cThreadSerialQueue::Async(Task task) {
    {
        std::lock_guard lock(mMutex);
        mTasks.push_back(std::move(task));
    }
    mWake.notify_one();
}

void cThreadSerialQueue::Sync(const Task& task) {
    PostAndWait([this](Task wrapped) { Async(std::move(wrapped)); }, task);
}

void cThreadSerialQueue::Work() {
    std::unique_lock lock(mMutex);
    for (;;) {
        mWake.wait(lock, [this] { return mStopping || !mTasks.empty(); });
        if (mTasks.empty()) return;  // stopping, and everything has run
        Task task = std::move(mTasks.front());
        mTasks.pop_front();
        // Unlocked while the task runs, so the task can itself call Async without deadlocking.
        lock.unlock();
        task();
        lock.lock();
    }
}

void cManualSerialQueue::Async(Task task) { mTasks.push_back(std::move(task)); }

void cManualSerialQueue::Sync(const Task& task) {
    RunPending();
    task();
}

void cManualSerialQueue::RunPending() {
    while (!mTasks.empty()) {
        Task task = std::move(mTasks.front());
        mTasks.pop_front();
        task();
    }
}
