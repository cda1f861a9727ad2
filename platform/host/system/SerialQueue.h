#pragma once
// Serial queues: work run one task at a time in the order it was handed in,
// off the caller's thread. cThreadSerialQueue runs on a thread of its own;
// cManualSerialQueue is the test double that runs its tasks only when told.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class iSerialQueue {
public:
    using Task = std::function<void()>;

    virtual ~iSerialQueue() = default;
    // Queues the task and returns at once.
    virtual void Async(Task task) = 0;
    // Queues the task and returns when it has run. Calling it from a task of
    // the same queue deadlocks, as with any serial queue.
    virtual void Sync(const Task& task) = 0;
};

class cThreadSerialQueue final : public iSerialQueue {
public:
    // The name labels the thread for debuggers (the first 15 bytes).
    explicit cThreadSerialQueue(std::string name);
    // Runs what is queued, then stops the thread.
    ~cThreadSerialQueue() override;
    cThreadSerialQueue(const cThreadSerialQueue&) = delete;
    cThreadSerialQueue& operator=(const cThreadSerialQueue&) = delete;

    void Async(Task task) override;
    void Sync(const Task& task) override;

private:
    void Work();

    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<Task> mTasks;
    bool mStopping = false;
    std::thread mThread;
};

class cManualSerialQueue final : public iSerialQueue {
public:
    // Queued only; RunPending runs them.
    void Async(Task task) override;
    // Runs everything queued before it, then the task, on the caller's thread.
    void Sync(const Task& task) override;

    // Runs queued tasks, those they queue included, until none is left.
    void RunPending();
    size_t PendingCount() const { return mTasks.size(); }

private:
    std::deque<Task> mTasks;
};
