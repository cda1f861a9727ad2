/*
 * Exercises two queues that run tasks in the order they were queued: one does so on its own
 * thread, the other holds them until RunPending or Sync is called.
 */
#include "platform/host/system/SerialQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(SerialQueueTest, AThreadQueueRunsTasksInOrderOffTheCaller) {
    std::vector<int> ran;
    std::thread::id worker;
    {
        cThreadSerialQueue queue("test.serial");
        for (int i = 0; i < 100; ++i) queue.Async([&ran, i] { ran.push_back(i); });
        queue.Sync([&] { worker = std::this_thread::get_id(); });
        EXPECT_EQ(ran.size(), 100u) << "Sync returns after everything queued before it";
        // No Sync follows these, so the size of 200 checked after the scope holds only because the
        // destructor finishes the queue.
        for (int i = 100; i < 200; ++i) queue.Async([&ran, i] { ran.push_back(i); });
    }  // the destructor runs what is left
    ASSERT_EQ(ran.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(SerialQueueTest, TheManualQueueRunsOnlyWhenTold) {
    cManualSerialQueue queue;
    std::vector<int> ran;
    queue.Async([&] {
        ran.push_back(1);
        // Queued while RunPending is already at work, this task joins the end and still runs in
        // that same call, after 2.
        queue.Async([&] { ran.push_back(3); });
    });
    queue.Async([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.PendingCount(), 2u);
    queue.RunPending();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));

    queue.Async([&] { ran.push_back(4); });
    queue.Sync([&] { ran.push_back(5); });
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5}));
}

}  // namespace
