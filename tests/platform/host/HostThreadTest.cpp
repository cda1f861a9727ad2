/*
 * These tests check how a thread class maps to a priority within a range, and how cHostThread runs
 * its entry on a named thread. The thread test shares one sSeenByThread with the worker, which
 * fills it in while the test waits for the thread object's destructor.
 */
#include "platform/host/HostThread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <optional>
#include <string>

namespace {

struct sPriorityCase {
    int priorityClass;
    int lowest;
    int highest;
    // Empty for a class outside 0 to 3.
    std::optional<int> expected;
};

TEST(WorkerPriorityForClass, FollowsTheClassFormula) {
    const sPriorityCase cases[] = {
        {0, 15, 47, 15},
        {1, 15, 47, 36},  // 15 + 64 / 3
        {2, 15, 47, 40},  // 15 + 128 / 5
        {3, 15, 47, 47},
        {7, 15, 47, std::nullopt},
        {-1, 15, 47, std::nullopt},
        {0, 1, 99, 1},
        {1, 1, 99, 66},  // 1 + 196 / 3
        {2, 1, 99, 79},  // 1 + 392 / 5
        {3, 1, 99, 99},
        {1, 5, 5, 5},
    };
    for (const sPriorityCase& c : cases) {
        EXPECT_EQ(WorkerPriorityForClass(c.priorityClass, c.lowest, c.highest), c.expected)
            << "class " << c.priorityClass << " range " << c.lowest << ".." << c.highest;
    }
}

struct sSeenByThread {
    std::string name;
    // Set after name, so a reader that sees true also sees the finished name.
    std::atomic<bool> ran{false};
};

void RecordName(void* argument) {
    auto* seen = static_cast<sSeenByThread*>(argument);
    // Room for 15 characters and the closing null.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    seen->name = name;
    seen->ran.store(true);
}

TEST(HostThread, RunsTheEntryNamedAndIsJoinedWhenDestroyed) {
    // Declared outside the block so that it outlives the thread, which writes through a pointer to
    // it.
    sSeenByThread seen;
    {
        const cHostThread thread(&RecordName, &seen, "media decoder thread", kThreadClassNormal);
        EXPECT_TRUE(thread.IsStarted());
    }
    // Joined: what the entry wrote is there without waiting.
    EXPECT_TRUE(seen.ran.load());
    EXPECT_EQ(seen.name, "media decoder t");  // cut to 15 characters
}

}  // namespace
