/*
 * Checks the event ring and the frame timer table through the free functions that post, dispatch,
 * cancel and reset them. Receivers built from cRecorder subscribe with weak handles and write each
 * call they get to the fixture's log, so the order of delivery can be compared as a list of
 * strings. A recorder can also run an action in the middle of a delivery, which is how posts,
 * timers and cancels from inside a handler are tried out. DispatchEvents works on the present
 * frame, while the fixture's RunFrame also moves time on, which waiting timers need.
 */
#include "engine/core/EventDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/Trace.h"
#include "tests/engine/core/DispatcherFixture.h"

namespace {

using tLog = std::vector<std::string>;

// Records "name:index" for every call and can run an action inside it.
class cRecorder : public cEventHandler {
public:
    cRecorder(tLog& log, std::string name) : mLog(log), mName(std::move(name)) {}

    // The entry is written before the action runs, so an action can read log.back() to learn which
    // call it is in.
    void HandleEvent(uint32_t index) override {
        mLog.push_back(mName + ":" + std::to_string(index));
        if (action) action();
    }

    // The handle is built from a weak proxy and doesn't keep the recorder alive. Destroying a
    // recorder leaves handles behind whose target is gone, which the tests on dead receivers rely
    // on.
    sCallbackHandle Handle(uint32_t index, uint32_t flags = 0) { return sCallbackHandle(WeakProxy(), index, flags); }

    std::function<void()> action;

private:
    tLog& mLog;
    std::string mName;
};

// An event word that gives its subscriber nodes back when the test ends.
struct sOwnedEvent {
    sEvent event;
    sOwnedEvent() = default;
    // A copy would hold the same subscriber list, and both destructors would then clear it.
    sOwnedEvent(const sOwnedEvent&) = delete;
    sOwnedEvent& operator=(const sOwnedEvent&) = delete;
    ~sOwnedEvent() { ClearEvent(event); }
};

class cEventDispatcherTest : public cDispatcherTest {
protected:
    tLog log;
};

TEST_F(cEventDispatcherTest, PostedEventsAreDeliveredHighestFlagByteFirst) {
    struct sCase {
        std::vector<uint32_t> postedFlags;
        // Positions (into postedFlags) in delivery order, worked out by hand
        // from the exchange order: equal bytes only move when a higher byte
        // is exchanged past them.
        std::vector<int> delivered;
    };
    // With flags 0, 0, 3 the third event is exchanged with the first and the second stays put,
    // which gives 2, 1, 0: the two equal events come out in reverse. With 2, 2, 2 nothing is
    // exchanged.
    const sCase cases[] = {
        {{0, 3, 1}, {1, 2, 0}},
        {{1, 2, 3, 0}, {2, 1, 0, 3}},
        {{0, 0, 3}, {2, 1, 0}},
        {{2, 2, 2}, {0, 1, 2}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.postedFlags));
        log.clear();
        cRecorder receiver(log, "r");
        // sOwnedEvent can be neither copied nor moved, so a vector that grows has to hold pointers
        // to the events.
        std::vector<std::unique_ptr<sOwnedEvent>> events;
        for (size_t i = 0; i < c.postedFlags.size(); ++i) {
            events.push_back(std::make_unique<sOwnedEvent>());
            ASSERT_TRUE(SubscribeEvent(events.back()->event, receiver.Handle(static_cast<uint32_t>(i), c.postedFlags[i])));
        }
        for (auto& e : events) PostEvent(e->event);
        EXPECT_EQ(PostedEventCount(), c.postedFlags.size());

        DispatchEvents();

        tLog expected;
        for (int position : c.delivered) expected.push_back("r:" + std::to_string(position));
        EXPECT_EQ(log, expected);
        EXPECT_EQ(PostedEventCount(), 0u);
    }
}

TEST_F(cEventDispatcherTest, EventPostedByAHandlerIsDeliveredInTheSameDispatch) {
    cRecorder deathReceiver(log, "death");
    cRecorder damageReceiver(log, "damage");
    sOwnedEvent death;
    sOwnedEvent damage;
    ASSERT_TRUE(SubscribeEvent(death.event, deathReceiver.Handle(1, 3)));
    ASSERT_TRUE(SubscribeEvent(damage.event, damageReceiver.Handle(0, 1)));
    // The damage event enters the ring while the pass of the death event is still running, so a
    // further pass of the same DispatchEvents call picks it up.
    deathReceiver.action = [&] { PostEvent(damage.event); };

    PostEvent(death.event);
    DispatchEvents();

    EXPECT_EQ(log, (tLog{"death:1", "damage:0"}));
    EXPECT_EQ(PostedEventCount(), 0u);
}

TEST_F(cEventDispatcherTest, PostingTwiceDeliversTwiceAndTheEventKeepsItsSubscribers) {
    cRecorder first(log, "a");
    cRecorder second(log, "b");
    sOwnedEvent event;
    ASSERT_TRUE(SubscribeEvent(event.event, first.Handle(7)));
    ASSERT_TRUE(SubscribeEvent(event.event, second.Handle(8)));

    PostEvent(event.event);
    PostEvent(event.event);
    DispatchEvents();

    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:7"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b:8"), 2);
    EXPECT_NE(event.event.Head(), 0);
}

TEST_F(cEventDispatcherTest, DeadSubscribersAreNeitherPostedNorCalled) {
    sOwnedEvent deadOnly;
    {
        cRecorder gone(log, "gone");
        ASSERT_TRUE(SubscribeEvent(deadOnly.event, gone.Handle(0)));
    }
    // The one subscriber is gone, so the post takes no slot in the ring and also unlinks the dead
    // node, leaving the head at 0.
    PostEvent(deadOnly.event);
    EXPECT_EQ(PostedEventCount(), 0u);
    EXPECT_EQ(deadOnly.event.Head(), 0) << "the dead subscriber was dropped";

    // A receiver that dies between the post and the dispatch is not called.
    sOwnedEvent event;
    auto late = std::make_unique<cRecorder>(log, "late");
    ASSERT_TRUE(SubscribeEvent(event.event, late->Handle(0)));
    PostEvent(event.event);
    EXPECT_EQ(PostedEventCount(), 1u);
    // The slot was taken while the receiver lived. Delivery has to test the weak handle again, or
    // it would call into a destroyed object.
    late.reset();
    DispatchEvents();
    EXPECT_TRUE(log.empty());
}

TEST_F(cEventDispatcherTest, AFullRingRefusesThePostAndSaysSo) {
    cRecorder receiver(log, "r");
    sOwnedEvent event;
    ASSERT_TRUE(SubscribeEvent(event.event, receiver.Handle(0)));
    cTraceCapture trace;

    for (uint32_t i = 0; i < kEventRingSize; ++i) PostEvent(event.event);
    EXPECT_FALSE(trace.Contains("PostEvent"));
    PostEvent(event.event);
    EXPECT_TRUE(trace.Contains("PostEvent"));
    EXPECT_EQ(PostedEventCount(), kEventRingSize);

    DispatchEvents();
    EXPECT_EQ(log.size(), kEventRingSize);
}

TEST_F(cEventDispatcherTest, PostsDuringDeliveryNeverOverwriteSlotsStillToBeDelivered) {
    // One free slot is enough for the chained post, which then arrives in a second pass. With a
    // full ring the handler finds no slot, although its own event is already being delivered, so
    // the post is refused and traced.
    struct sCase {
        uint32_t postedBefore;
        bool secondPassDelivered;
    };
    // The slots of the pass being delivered stay occupied until it ends.
    const sCase cases[] = {{kEventRingSize - 1, true}, {kEventRingSize, false}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.postedBefore);
        log.clear();
        cRecorder receiver(log, "r");
        cRecorder chained(log, "chained");
        sOwnedEvent event;
        sOwnedEvent follow;
        ASSERT_TRUE(SubscribeEvent(event.event, receiver.Handle(0)));
        ASSERT_TRUE(SubscribeEvent(follow.event, chained.Handle(0)));
        // Limits the chain to a single post. Without it, later deliveries of the pass would post
        // too, and with one free slot those posts would be refused and traced even in the first
        // case.
        bool posted = false;
        receiver.action = [&] {
            if (!posted) PostEvent(follow.event);
            posted = true;
        };
        cTraceCapture trace;

        for (uint32_t i = 0; i < c.postedBefore; ++i) PostEvent(event.event);
        DispatchEvents();

        EXPECT_EQ(std::count(log.begin(), log.end(), "r:0"), static_cast<long>(c.postedBefore));
        EXPECT_EQ(std::count(log.begin(), log.end(), "chained:0"), c.secondPassDelivered ? 1 : 0);
        EXPECT_EQ(trace.Contains("PostEvent"), !c.secondPassDelivered);
    }
}

TEST_F(cEventDispatcherTest, CancelWorldEventsDropsWhatIsQueuedAndKeepsTimersAndTheRingUsable) {
    cRecorder receiver(log, "r");
    cRecorder timer(log, "timer");
    sOwnedEvent event;
    ASSERT_TRUE(SubscribeEvent(event.event, receiver.Handle(1)));
    AddFrameTimer(timer.Handle(2), 1);
    for (int i = 0; i < 3; ++i) PostEvent(event.event);

    CancelWorldEvents();
    EXPECT_EQ(PostedEventCount(), 0u);
    EXPECT_EQ(FrameTimerCount(), 1u);
    RunFrame();
    EXPECT_EQ(log, (tLog{"timer:2"}));

    // The ring takes posts again at once; all its slots are free.
    log.clear();
    // If the three cancelled posts still held their slots, the last posts of this loop would be
    // refused and the count would fall short.
    for (uint32_t i = 0; i < kEventRingSize; ++i) PostEvent(event.event);
    EXPECT_EQ(PostedEventCount(), kEventRingSize);
    DispatchEvents();
    EXPECT_EQ(log.size(), kEventRingSize);
}

TEST_F(cEventDispatcherTest, CancelWorldEventsDuringADeliveryLeavesThatPassAlone) {
    cRecorder receiver(log, "r");
    cRecorder chained(log, "chained");
    sOwnedEvent event;
    sOwnedEvent follow;
    ASSERT_TRUE(SubscribeEvent(event.event, receiver.Handle(0)));
    ASSERT_TRUE(SubscribeEvent(follow.event, chained.Handle(0)));
    // Both deliveries of the pass post follow and cancel it at once. If the cancel reached the
    // running pass as well, the second r:0 would be missing.
    receiver.action = [&] {
        PostEvent(follow.event);
        CancelWorldEvents();
    };

    PostEvent(event.event);
    PostEvent(event.event);
    DispatchEvents();

    EXPECT_EQ(log, (tLog{"r:0", "r:0"})) << "the pass runs out, the chained posts are dropped";
    EXPECT_EQ(PostedEventCount(), 0u);
}

TEST_F(cEventDispatcherTest, AHandlerThatPostsAgainAtOnceIsCutOffAfterThePassLimitAndGoesOnNextFrame) {
    cRecorder receiver(log, "r");
    cRecorder timer(log, "timer");
    sOwnedEvent event;
    ASSERT_TRUE(SubscribeEvent(event.event, receiver.Handle(0)));
    // Each pass delivers one event whose handler posts the next, so the chain doesn't end by
    // itself and the pass limit has to stop it.
    receiver.action = [&] { PostEvent(event.event); };
    AddFrameTimer(timer.Handle(1), 1);
    cTraceCapture trace;

    PostEvent(event.event);
    RunFrame();
    // With the 32 passes named in the message this is 32 calls and one timer, 33 entries; the
    // second frame adds 32 more, 65 in all. The last post stays in the ring, so the chain goes on
    // from there.
    EXPECT_EQ(log.size(), kDeliveryPassLimit + 1);
    EXPECT_EQ(log.back(), "timer:1") << "the timers still run after the cut";
    EXPECT_EQ(PostedEventCount(), 1u);
    EXPECT_EQ(DeferredDeliveries().count, 1u);
    EXPECT_EQ(DeferredDeliveries().lastFrame, 1u);

    RunFrame();
    EXPECT_EQ(log.size(), 2 * kDeliveryPassLimit + 1);
    EXPECT_EQ(DeferredDeliveries().count, 2u);
    EXPECT_EQ(DeferredDeliveries().lastFrame, 2u);
    const std::string lines = trace.Lines();
    EXPECT_NE(lines.find("after 32 passes wait for the next frame"), std::string::npos) << lines;
    // Equal first and last positions mean that the name stands in the trace no more than once,
    // although two frames were cut off.
    EXPECT_EQ(lines.find("DispatchEvents"), lines.rfind("DispatchEvents")) << "said once";

    receiver.action = nullptr;
    RunFrame();
    EXPECT_EQ(PostedEventCount(), 0u);
    ResetDispatcher();
    EXPECT_EQ(DeferredDeliveries().count, 0u);
}

TEST_F(cEventDispatcherTest, OneFrameTimerFiresInTheNextFrameAlsoWhenAddedByATimerHandler) {
    // Starting at 10 makes sure the wait is counted from the current frame: a due frame of plain 1
    // would already be past and fire in the DispatchEvents call below.
    SetScriptFrameCounter(10);
    cRecorder receiver(log, "r");
    int calls = 0;
    receiver.action = [&] {
        // Every call waits one more frame, as a script looping on WaitFrames(1).
        if (++calls < 3) AddFrameTimer(receiver.Handle(5), 1);
    };

    AddFrameTimer(receiver.Handle(5), 1);
    DispatchEvents();
    EXPECT_TRUE(log.empty()) << "not in the frame it was added";

    for (int frame = 1; frame <= 3; ++frame) {
        RunFrame();
        EXPECT_EQ(log.size(), static_cast<size_t>(frame)) << "frame " << frame;
        EXPECT_EQ(FrameTimerCount(), frame < 3 ? 1u : 0u);
    }
    RunFrame();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(cEventDispatcherTest, DueTimersFireAndTheRestStayPackedInTheirOrder) {
    cRecorder receiver(log, "r");
    AddFrameTimer(receiver.Handle(1), 5);  // A: later
    AddFrameTimer(receiver.Handle(2), 0);  // B: due now
    AddFrameTimer(receiver.Handle(3), 3);  // C: later, after A

    DispatchEvents();
    EXPECT_EQ(log, (tLog{"r:2"}));
    EXPECT_EQ(FrameTimerCount(), 2u);

    // Both timers are due by frame 5. They fire in table order, A before C, although C was due at
    // frame 3.
    SetScriptFrameCounter(5);
    log.clear();
    DispatchEvents();
    EXPECT_EQ(log, (tLog{"r:1", "r:3"})) << "A stayed first";
    EXPECT_EQ(FrameTimerCount(), 0u);
}

TEST_F(cEventDispatcherTest, TimersAddedDuringTheWalkAreKeptBehindTheKeptOnes) {
    cRecorder receiver(log, "r");
    receiver.action = [&] {
        if (log.back() == "r:2") AddFrameTimer(receiver.Handle(9), 2);
    };
    // Timer 2 fires while the table is being walked, between the kept timers 1 and 3. The timer 9
    // it adds must not overwrite a kept one; it ends up behind both, although its due frame 2
    // comes before their 4.
    AddFrameTimer(receiver.Handle(1), 4);
    AddFrameTimer(receiver.Handle(2), 0);
    AddFrameTimer(receiver.Handle(3), 4);

    DispatchEvents();
    EXPECT_EQ(FrameTimerCount(), 3u);

    SetScriptFrameCounter(4);
    log.clear();
    DispatchEvents();
    EXPECT_EQ(log, (tLog{"r:1", "r:3", "r:9"}));
}

TEST_F(cEventDispatcherTest, TimersOfDeadReceiversAreDroppedSilently) {
    cRecorder stays(log, "stays");
    {
        cRecorder gone(log, "gone");
        // One dead timer is due in the next frame, the other two frames later. A single timer is
        // left after one frame, so dead ones are dropped without waiting for their due frame.
        AddFrameTimer(gone.Handle(0), 1);
        AddFrameTimer(stays.Handle(0), 3);
        AddFrameTimer(gone.Handle(1), 3);
    }
    RunFrame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(FrameTimerCount(), 1u);

    // A dead receiver is refused up front too.
    auto gone = std::make_unique<cRecorder>(log, "gone");
    const sCallbackHandle handle = gone->Handle(0);
    gone.reset();
    AddFrameTimer(handle, 1);
    EXPECT_EQ(FrameTimerCount(), 1u);
}

TEST_F(cEventDispatcherTest, AFullTimerTableRefusesTheTimerAndSaysSo) {
    cRecorder receiver(log, "r");
    cTraceCapture trace;
    for (uint32_t i = 0; i < kFrameTimerCapacity; ++i) AddFrameTimer(receiver.Handle(i), 1);
    EXPECT_FALSE(trace.Contains("AddFrameTimer"));
    // Index 999 marks the refused timer. That works as long as the capacity stays below 1000;
    // otherwise the loop would have used 999 itself.
    AddFrameTimer(receiver.Handle(999), 1);
    EXPECT_TRUE(trace.Contains("AddFrameTimer"));
    EXPECT_EQ(FrameTimerCount(), kFrameTimerCapacity);

    RunFrame();
    EXPECT_EQ(log.size(), kFrameTimerCapacity);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r:999"), 0);
}

TEST_F(cEventDispatcherTest, ResetDropsWhatWasPendingAndReleaseIgnoresLaterUse) {
    cRecorder receiver(log, "r");
    sOwnedEvent event;
    ASSERT_TRUE(SubscribeEvent(event.event, receiver.Handle(0)));
    PostEvent(event.event);
    AddFrameTimer(receiver.Handle(1), 1);

    ResetDispatcher();
    EXPECT_EQ(PostedEventCount(), 0u);
    EXPECT_EQ(FrameTimerCount(), 0u);
    RunFrame();
    EXPECT_TRUE(log.empty());

    // Between the two steps of a shutdown nothing is queued.
    ReleaseDispatcher();
    // After ReleaseDispatcher, posts and timers are ignored without failing, and running a frame
    // is still allowed.
    PostEvent(event.event);
    AddFrameTimer(receiver.Handle(1), 1);
    RunFrame();
    EXPECT_EQ(PostedEventCount(), 0u);
    EXPECT_EQ(FrameTimerCount(), 0u);
    EXPECT_TRUE(log.empty());
}

}  // namespace
