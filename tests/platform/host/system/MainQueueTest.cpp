/*
 * Tests a queue whose work runs when its owner calls Run with a time, so the tests hold the clock
 * and need not sleep. Work is posted for now, after a delay, for a set time or as a repeating
 * timer, and Run calls what is due by its time. Work queued while a Run is under way waits for the
 * next one. The last tests cross threads, where a thread may post work or wait for it to run on
 * the main thread.
 */
#include "platform/host/system/MainQueue.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(MainQueueTest, RunsWorkInOrderOfDueTimeThenOfPosting) {
    cMainQueue queue;
    std::string ran;
    queue.PostAfter(2.0, [&] { ran += "c"; });
    queue.Post([&] { ran += "a"; });
    queue.PostAfter(1.0, [&] { ran += "b"; });
    queue.Post([&] { ran += "A"; });
    queue.PostAfter(1.0, [&] { ran += "B"; });
    queue.PostAfter(-5.0, [&] { ran += "!"; });  // no earlier than now

    queue.Run(0.0);
    // The delay of -5 counts as 0, so that work ties with the plain posts and comes last, as it
    // was posted last.
    EXPECT_EQ(ran, "aA!");
    queue.Run(0.999);
    EXPECT_EQ(ran, "aA!");
    // One late Run catches up on everything: both works due at 1.0 in posting order, then the one
    // due at 2.0, although that was posted first.
    queue.Run(5.0);
    EXPECT_EQ(ran, "aA!bBc");
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST(MainQueueTest, WorkQueuedDuringARunWaitsForTheNext) {
    cMainQueue queue;
    std::vector<std::string> ran;
    queue.Post([&] {
        ran.push_back("first");
        queue.Post([&] { ran.push_back("posted"); });
        queue.PostAfter(0.0, [&] { ran.push_back("after 0"); });
    });
    queue.Run(1.0);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    // The time is the same as before, so it is the new Run and not a later clock that releases the
    // work.
    queue.Run(1.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "posted", "after 0"}));
}

TEST(MainQueueTest, TheClockNeverGoesBack) {
    cMainQueue queue;
    queue.Run(10.0);
    queue.Run(4.0);
    EXPECT_EQ(queue.Now(), 10.0);
    bool ran = false;
    // The delay counts from the queue's time of 10, not from the ignored 4, so the work is due at
    // 11.
    queue.PostAfter(1.0, [&] { ran = true; });
    queue.Run(10.5);
    EXPECT_FALSE(ran);
    queue.Run(11.0);
    EXPECT_TRUE(ran);
}

// An owner whose clock runs on between Runs queues at its own times; work
// due before the queue's time, or queued during a Run, still waits its turn.
TEST(MainQueueTest, WorkPostedAtATimeRunsFromThatTimeAndTellsWhenItIsDue) {
    cMainQueue queue;
    // Infinity stands for an empty queue, so the result can be compared with a time without a
    // special case.
    EXPECT_EQ(queue.NextDue(), std::numeric_limits<double>::infinity());
    std::vector<std::string> ran;
    queue.PostAt(1000.5, [&] { ran.push_back("half"); });
    queue.PostAt(1000.0, [&] {
        ran.push_back("start");
        queue.PostAt(900.0, [&] { ran.push_back("late"); });
    });
    EXPECT_EQ(queue.NextDue(), 1000.0);
    queue.Run(1000.0);
    EXPECT_EQ(ran, std::vector<std::string>{"start"});
    EXPECT_EQ(queue.NextDue(), 1000.0) << "the late work is due at the queue's time";
    queue.Run(1000.5);
    // The work asked for 900 was moved up to 1000, which still puts it before the one at 1000.5.
    EXPECT_EQ(ran, (std::vector<std::string>{"start", "late", "half"}));
    EXPECT_EQ(queue.NextDue(), std::numeric_limits<double>::infinity());
}

TEST(MainQueueTest, RepeatingTimersKeepTheirGridAndSkipMissedBeats) {
    cMainQueue queue;
    std::vector<double> beats;
    cRepeatingTimer timer = queue.AddRepeatingTimer(1.0, [&] { beats.push_back(queue.Now()); });
    // The run at 2.2 serves the beat of 2.0 and the next is due at 3.0. The run at 6.7 serves 3.0
    // to 6.0 with a single call, and 7.0 is next. The runs at 0.5, 1.5 and 7.9 fall between beats.
    for (const double now : {0.5, 1.0, 1.5, 2.2, 6.7, 7.0, 7.9, 8.0}) queue.Run(now);
    // A late run fires once; the next beat stays on the whole seconds.
    EXPECT_EQ(beats, (std::vector<double>{1.0, 2.2, 6.7, 7.0, 8.0}));

    timer.End();
    EXPECT_FALSE(timer.IsActive());
    queue.Run(20.0);
    EXPECT_EQ(beats.size(), 5u);
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST(MainQueueTest, ATimerEndsWhenItsHandleGoesOrItInvalidatesItself) {
    cMainQueue queue;
    int outer = 0;
    {
        cRepeatingTimer scoped = queue.AddRepeatingTimer(1.0, [&] { ++outer; });
        queue.Run(1.0);
        // The moved handle takes over the timer, so the beat at 2.0 still comes; the one at 3.0
        // does not, as the handle is gone by then.
        cRepeatingTimer moved = std::move(scoped);
        EXPECT_FALSE(scoped.IsActive());
        queue.Run(2.0);
    }
    queue.Run(3.0);
    EXPECT_EQ(outer, 2);

    int beats = 0;
    // Declared before the timer is made, so that the callback can refer to the handle that will
    // hold it.
    cRepeatingTimer self;
    self = queue.AddRepeatingTimer(0.5, [&] {
        if (++beats == 2) self.End();
    });
    // The queue stands at 3.0, so the beats fall at 3.5 and 4.0. The second one ends the timer
    // from within its own callback.
    for (const double now : {3.5, 4.0, 4.5, 5.0}) queue.Run(now);
    EXPECT_EQ(beats, 2);
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST(MainQueueTest, RunOnMainSyncRunsAtOnceOnTheMainThreadAndWaitsElsewhere) {
    cMainQueue queue;
    ASSERT_TRUE(cMainQueue::IsMainThread());
    bool ranAtOnce = false;
    queue.RunOnMainSync([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);

    // Atomic because it is read while the worker runs; ranOnMain is read after the join and needs
    // no such care.
    std::atomic<bool> returned{false};
    bool ranOnMain = false;
    std::thread worker([&] {
        EXPECT_FALSE(cMainQueue::IsMainThread());
        queue.RunOnMainSync([&] { ranOnMain = cMainQueue::IsMainThread(); });
        returned = true;
    });
    while (queue.PendingCount() == 0) std::this_thread::yield();
    // The work is queued but no Run has come, so the worker must still be waiting.
    EXPECT_FALSE(returned);
    queue.Run(0.0);
    worker.join();
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(returned);
}

TEST(MainQueueTest, PostsFromManyThreadsAllRun) {
    cMainQueue queue;
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) queue.Post([&] { ++ran; });
        });
    }
    // Joined before the Run, so all 4 times 250 posts are queued by then and one Run is enough.
    for (std::thread& thread : threads) thread.join();
    queue.Run(0.0);
    EXPECT_EQ(ran, 1000);
}

}  // namespace
