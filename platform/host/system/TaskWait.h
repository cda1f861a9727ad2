#pragma once
// Hands a task to a queue and blocks until it has run there.

#include <condition_variable>
#include <functional>
#include <mutex>

// post queues the wrapped task on the other queue; the caller then waits.
template <typename Post>
void PostAndWait(Post&& post, const std::function<void()>& task) {
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    post([&] {
        task();
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}
