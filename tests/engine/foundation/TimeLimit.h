#pragma once
// Ends the test program with a message when a scope runs longer than its
// limit, so that a call that never returns fails the test instead of
// holding the whole run until CTest's timeout.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class cTimeLimit {
public:
    cTimeLimit(std::string what, std::chrono::seconds limit)
        : mWhat(std::move(what)), mWatcher([this, limit] { Watch(limit); }) {}
    ~cTimeLimit() {
        {
            const std::lock_guard lock(mMutex);
            mDone = true;
        }
        mWake.notify_one();
        mWatcher.join();
    }
    cTimeLimit(const cTimeLimit&) = delete;
    cTimeLimit& operator=(const cTimeLimit&) = delete;

private:
    void Watch(std::chrono::seconds limit) {
        std::unique_lock lock(mMutex);
        if (mWake.wait_for(lock, limit, [this] { return mDone; })) return;
        std::fprintf(stderr, "%s did not return within %lld seconds\n", mWhat.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }

    std::string mWhat;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mDone = false;
    std::thread mWatcher;
};
