/*
 * Drives event subscriber lists whose nodes come from a fixed pool and are linked by 16-bit
 * numbers, the event itself holding the head number and state bits in one word. Tests subscribe
 * recording handlers, fire the event, then compare the shared call log with the node list, pool
 * free counts and proxy reference counts. Reentrant cases hang an action on a handler, so
 * subscribing, clearing, firing or destroying happens while a walk is under way. Receivers are
 * destroyed before a firing or during it to show when their nodes and proxies return to the pools.
 */
#include "engine/foundation/EventWord.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"

namespace {

// Records "name:index" for every call and can run an action inside it.
class cRecordingHandler : public cEventHandler {
public:
    // The log is held by reference, so it must outlive the handler; tests pass the fixture's
    // member, which outlasts their local handlers.
    cRecordingHandler(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}

    void HandleEvent(uint32_t index) override {
        // Logged before the action runs, so entries made by a nested firing come after the entry
        // of the call that started it.
        mLog.push_back(mName + ":" + std::to_string(index));
        if (action) action();
    }

    // The returned handle holds its own count on the proxy. Passed as a temporary, it gives that
    // count back at the end of the statement, leaving the handler's own count and whatever the
    // event took.
    sCallbackHandle Handle(uint32_t index, uint32_t flags = 0) {
        return sCallbackHandle(WeakProxy(), index, flags);
    }

    std::function<void()> action;

private:
    std::vector<std::string>& mLog;
    std::string mName;
};

// Numbers are one-based because 0 ends a list: number 1 is pool element 0. Passing 0 would wrap
// the subtraction, so callers test for it first.
const sCallbackNode& Node(uint16_t number) {
    return *static_cast<const sCallbackNode*>(CallbackPool().ElementAt(number - 1u));
}

// The callback indices of the event's subscribers, head first.
std::vector<uint32_t> Subscribers(const sEvent& event) {
    std::vector<uint32_t> indices;
    for (uint16_t number = event.Head(); number != 0; number = Node(number).next)
        indices.push_back(Node(number).index);
    return indices;
}

using tLog = std::vector<std::string>;

class cEventWordTest : public cSystemPoolsTest {
protected:
    tLog log;
};

TEST(EventLayoutTest, ThreeBytesWithTheWordLittleEndian) {
    sEvent event;
    EXPECT_EQ(event.Word(), 0);
    EXPECT_EQ(event.flags, 255);
    // The two top bits of 0xC123 are state, not part of the number: Head() drops them and gives
    // 0x123.
    event.SetWord(0xC123);
    EXPECT_EQ(event.wordLow, 0x23);
    EXPECT_EQ(event.wordHigh, 0xC1);
    EXPECT_EQ(event.Head(), 0x0123);
    EXPECT_TRUE(event.IsFiring());
}

TEST_F(cEventWordTest, HandleBitsAndCountsFollowCopiesAndMoves) {
    cRecordingHandler receiver(log, "r");
    sWeakProxy* proxy = receiver.WeakProxy();
    {
        // The flags sit above a 30-bit index, so flags 3 with the largest index sets all 32 bits.
        sCallbackHandle handle(proxy, 0x3FFFFFFF, 3);
        EXPECT_EQ(handle.bits, 0xFFFFFFFFu);
        EXPECT_EQ(handle.Index(), 0x3FFFFFFFu);
        EXPECT_EQ(handle.Flags(), 3u);
        // One count for the receiver itself and one for the handle.
        EXPECT_EQ(proxy->refCount, 2u);

        sCallbackHandle copy(handle);
        EXPECT_EQ(proxy->refCount, 3u);
        sCallbackHandle moved(std::move(copy));
        sCallbackHandle assigned;
        assigned = moved;
        EXPECT_EQ(assigned.bits, 0xFFFFFFFFu);
        EXPECT_TRUE(assigned.IsLive());
        // One count per handle that still names the receiver, plus its own.
        uint32_t holders = 1;
        // Whether the moved-from copy still names the receiver is left open; the expected count is
        // worked out from what the handles hold now.
        for (const sCallbackHandle* h : {&handle, &copy, &moved, &assigned})
            holders += h->receiver.Proxy() == proxy;
        EXPECT_EQ(proxy->refCount, holders);
        // The receiver's own count plus handle, moved and assigned make at least four.
        EXPECT_GE(holders, 4u);

        sCallbackHandle index(proxy, 5, 1);
        // Flags 1 becomes 1 << 30, which is 0x40000000, plus index 5.
        EXPECT_EQ(index.bits, 0x40000005u);
    }
    EXPECT_EQ(proxy->refCount, 1u);
    sCallbackHandle empty;
    EXPECT_FALSE(empty.IsLive());
    // An empty handle points at the shared null proxy, not at a null pointer.
    EXPECT_EQ(empty.receiver.Proxy(), &gNullWeakProxy);
}

TEST_F(cEventWordTest, InitFillsTheFirstNode) {
    cRecordingHandler receiver(log, "r");
    sEvent event;
    // A stale word must be overwritten, not followed as a list: 0x1234 names no node that was
    // taken here.
    event.SetWord(0x1234);
    ASSERT_TRUE(InitEventWithHandler(event, receiver.Handle(77, 2)));
    EXPECT_EQ(event.Word(), 1);  // pool element 0, plus one
    EXPECT_EQ(event.flags, 2);
    const sCallbackNode& node = Node(1);
    EXPECT_EQ(node.receiver, receiver.WeakProxy());
    EXPECT_EQ(node.index, 77u);
    EXPECT_EQ(node.flags, 2);
    EXPECT_EQ(node.next, 0);
    // The temporary handle is gone by now, so the second count belongs to the node.
    EXPECT_EQ(receiver.WeakProxy()->refCount, 2u);
    DestroyEvent(event);
    EXPECT_EQ(receiver.WeakProxy()->refCount, 1u);
    EXPECT_EQ(event.Word(), 0);
    EXPECT_EQ(event.flags, 255);
}

TEST_F(cEventWordTest, NewestSubscriberIsCalledFirst) {
    cRecordingHandler a(log, "A"), b(log, "B"), c(log, "C");
    sEvent event;
    SubscribeEvent(event, a.Handle(1, 1));
    SubscribeEvent(event, b.Handle(2, 3));
    SubscribeEvent(event, c.Handle(3, 0));
    // The event keeps the flags of the latest subscription: 1, then 3, then 0.
    EXPECT_EQ(event.flags, 0);
    EXPECT_EQ(Subscribers(event), (std::vector<uint32_t>{3, 2, 1}));
    FireEvent(event, kFireCall);
    // A second firing gives the same calls, so a walk leaves live subscribers in place.
    FireEvent(event, kFireCall);
    EXPECT_EQ(log, (tLog{"C:3", "B:2", "A:1", "C:3", "B:2", "A:1"}));
    EXPECT_FALSE(event.IsFiring());
    DestroyEvent(event);
}

TEST_F(cEventWordTest, DeadReceiversAreSkippedAndDropped) {
    // Dead subscribers at the head, in the middle and at the tail.
    struct sCase {
        const char* name;
        std::vector<int> dead;  // positions in subscription order
        tLog called;
        std::vector<uint32_t> left;
    };
    // Positions double as callback indices. With 1 dead, the newest-first walk calls 2, then 0,
    // and those two stay linked.
    const sCase cases[] = {
        {"middle", {1}, {"2:2", "0:0"}, {2, 0}},
        {"newest", {2}, {"1:1", "0:0"}, {1, 0}},
        {"oldest", {0}, {"2:2", "1:1"}, {2, 1}},
        {"all", {0, 1, 2}, {}, {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        std::unique_ptr<cRecordingHandler> receivers[3];
        sEvent event;
        for (int i = 0; i < 3; ++i) {
            receivers[i] = std::make_unique<cRecordingHandler>(log, std::to_string(i));
            SubscribeEvent(event, receivers[i]->Handle(i));
        }
        // Baselines are taken with all three subscribed, so any later rise comes from the dead
        // ones.
        const uint16_t freeNodes = CallbackPool().FreeCount();
        const uint16_t freeProxies = WeakProxyPool().FreeCount();
        for (int i : c.dead) receivers[i].reset();
        // Tombstones stay while the nodes hold them.
        EXPECT_EQ(WeakProxyPool().FreeCount(), freeProxies);

        FireEvent(event, kFireCall);
        EXPECT_EQ(log, c.called);
        EXPECT_EQ(Subscribers(event), c.left);
        // A dropped subscriber returns one node, and with it the last count on its proxy.
        EXPECT_EQ(CallbackPool().FreeCount(), freeNodes + c.dead.size());
        EXPECT_EQ(WeakProxyPool().FreeCount(), freeProxies + c.dead.size());
        DestroyEvent(event);
    }
}

TEST_F(cEventWordTest, PurgeModeCallsNobody) {
    cRecordingHandler a(log, "A");
    auto b = std::make_unique<cRecordingHandler>(log, "B");
    sEvent event;
    SubscribeEvent(event, a.Handle(1));
    SubscribeEvent(event, b->Handle(2));
    b.reset();
    // A purge unlinks dead nodes just as a calling walk does, but leaves the live ones uncalled.
    FireEvent(event, kFirePurge);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Subscribers(event), std::vector<uint32_t>{1});
    EXPECT_EQ(CallbackPool().FreeCount(), kCallbackCapacity - 1);
    DestroyEvent(event);
}

TEST_F(cEventWordTest, SubscribingDropsDeadSubscribersFirst) {
    auto a = std::make_unique<cRecordingHandler>(log, "A");
    cRecordingHandler b(log, "B");
    sEvent event;
    SubscribeEvent(event, a->Handle(1));
    a.reset();
    // No firing is needed to get rid of the dead node; subscribing does it.
    SubscribeEvent(event, b.Handle(2));
    EXPECT_EQ(Subscribers(event), std::vector<uint32_t>{2});
    // The dead node went back first and was taken again at once.
    EXPECT_EQ(event.Head(), 1);
    DestroyEvent(event);
}

TEST_F(cEventWordTest, SubscriberAddedDuringFiringWaitsForTheNextFiring) {
    cRecordingHandler a(log, "A"), b(log, "B"), late(log, "L");
    sEvent event;
    SubscribeEvent(event, a.Handle(1));
    SubscribeEvent(event, b.Handle(2));
    bool subscribed = false;
    b.action = [&] {
        // The guard keeps the second firing from adding another node for the same handler.
        if (!subscribed) subscribed = SubscribeEvent(event, late.Handle(9));
    };
    // The new node goes in at the head, which the walk has already passed, so L has to wait.
    FireEvent(event, kFireCall);
    EXPECT_EQ(log, (tLog{"B:2", "A:1"}));
    log.clear();
    FireEvent(event, kFireCall);
    EXPECT_EQ(log, (tLog{"L:9", "B:2", "A:1"}));
    DestroyEvent(event);
}

TEST_F(cEventWordTest, CallbackResubscribingItselfIsNotCalledAgainThisFiring) {
    cRecordingHandler a(log, "A");
    sEvent event;
    SubscribeEvent(event, a.Handle(1));
    // Had the walk picked up the new node, the log would also show A:2.
    a.action = [&] { SubscribeEvent(event, a.Handle(2)); };
    FireEvent(event, kFireCall);
    EXPECT_EQ(log, tLog{"A:1"});
    EXPECT_EQ(Subscribers(event), (std::vector<uint32_t>{2, 1}));
    DestroyEvent(event);
}

TEST_F(cEventWordTest, CallbackFiringItsOwnEvent) {
    // Head first: X, D (dead before the firing), Y. X fires the event again
    // while the outer walk holds D as its next node.
    cRecordingHandler x(log, "X"), y(log, "Y");
    auto d = std::make_unique<cRecordingHandler>(log, "D");
    sEvent event;
    SubscribeEvent(event, y.Handle(3));
    SubscribeEvent(event, d->Handle(2));
    SubscribeEvent(event, x.Handle(1));
    d.reset();
    // D is already dead but its node is still linked, so it is not counted as free here.
    const uint16_t freeNodes = CallbackPool().FreeCount();
    int depth = 0;
    x.action = [&] {
        // Only the first call of X nests; the inner call of X finds depth at 1 and returns, which
        // ends the recursion.
        if (depth++ == 0) FireEvent(event, kFireCall);
    };
    FireEvent(event, kFireCall);
    EXPECT_EQ(log, (tLog{"X:1", "X:1", "Y:3", "Y:3"}));
    EXPECT_FALSE(event.IsFiring());
    EXPECT_EQ(Subscribers(event), (std::vector<uint32_t>{1, 3}));
    // Two walks pass D's node, yet it goes back to the pool just once.
    EXPECT_EQ(CallbackPool().FreeCount(), freeNodes + 1);
    DestroyEvent(event);
}

TEST_F(cEventWordTest, NestedFiringLeavesDeathsToTheOuterWalk) {
    // Y's receiver dies during the nested firing that X starts; the outer walk
    // still reaches Y's node and drops it.
    cRecordingHandler x(log, "X"), z(log, "Z");
    auto y = std::make_unique<cRecordingHandler>(log, "Y");
    sEvent event;
    SubscribeEvent(event, z.Handle(3));
    SubscribeEvent(event, y->Handle(2));
    SubscribeEvent(event, x.Handle(1));
    bool nested = false;
    x.action = [&] {
        if (nested) return;
        nested = true;
        FireEvent(event, kFireCall);
    };
    // Z runs in both walks; the second reset finds the pointer already empty and does nothing.
    z.action = [&] { y.reset(); };
    FireEvent(event, kFireCall);
    // The inner walk logs X, Y and Z, and Z kills Y. The outer walk then skips Y and calls Z
    // again.
    EXPECT_EQ(log, (tLog{"X:1", "X:1", "Y:2", "Z:3", "Z:3"}));
    EXPECT_EQ(Subscribers(event), (std::vector<uint32_t>{1, 3}));
    DestroyEvent(event);
}

TEST_F(cEventWordTest, ClearDuringFiringWaitsForTheEnd) {
    cRecordingHandler a(log, "A"), b(log, "B"), c(log, "C"), late(log, "L");
    sEvent event;
    SubscribeEvent(event, a.Handle(1));
    SubscribeEvent(event, b.Handle(2));
    SubscribeEvent(event, c.Handle(3, 1));
    c.action = [&] {
        // While the event is firing, this just sets a request bit. The nodes stay linked, so B and
        // A are still called.
        ClearEvent(event);
        EXPECT_EQ(event.Word() & sEvent::kClearRequested, sEvent::kClearRequested);
        // Subscribed after the clear was asked for: the clear takes it too.
        SubscribeEvent(event, late.Handle(9, 2));
    };
    FireEvent(event, kFireCall);
    EXPECT_EQ(log, (tLog{"C:3", "B:2", "A:1"}));
    EXPECT_EQ(event.Word(), 0);
    // The deferred clear leaves the flag byte as the last subscription set it.
    EXPECT_EQ(event.flags, 2);
    // All four nodes are back, including the late one, so no DestroyEvent is needed.
    EXPECT_EQ(CallbackPool().FreeCount(), kCallbackCapacity);
    EXPECT_EQ(late.WeakProxy()->refCount, 1u);
    log.clear();
    FireEvent(event, kFireCall);
    EXPECT_TRUE(log.empty());
}

TEST_F(cEventWordTest, CopyReversesOrderAndSkipsTheDead) {
    cRecordingHandler a(log, "A"), b(log, "B"), old(log, "O");
    auto dead = std::make_unique<cRecordingHandler>(log, "D");
    sEvent source;
    SubscribeEvent(source, a.Handle(1, 1));
    SubscribeEvent(source, dead->Handle(4, 1));
    SubscribeEvent(source, b.Handle(2, 3));
    dead.reset();
    sEvent destination;
    SubscribeEvent(destination, old.Handle(7));

    ASSERT_TRUE(CopyEvent(destination, source));
    // The source reads 2, 4, 1 from its head. Pushing the live ones to the front in that order
    // gives 1, 2.
    EXPECT_EQ(Subscribers(destination), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(destination.flags, 3);
    // Node flags are not carried over: the sources had 1 and 3, the copies have 0. The event's own
    // flag byte is copied.
    for (uint16_t number = destination.Head(); number != 0; number = Node(number).next) {
        EXPECT_EQ(Node(number).flags, 0);
    }
    // Copying replaces the old list, so the previous subscriber's node has let go of its proxy.
    EXPECT_EQ(old.WeakProxy()->refCount, 1u);
    // The receiver's own count, the source node and the destination node.
    EXPECT_EQ(a.WeakProxy()->refCount, 3u);
    FireEvent(destination, kFireCall);
    EXPECT_EQ(log, (tLog{"A:1", "B:2"}));
    DestroyEvent(source);
    DestroyEvent(destination);
}

TEST_F(cEventWordTest, CopyOfAllDeadSourceLeavesAnEmptyDestination) {
    auto a = std::make_unique<cRecordingHandler>(log, "A");
    auto b = std::make_unique<cRecordingHandler>(log, "B");
    sEvent source;
    SubscribeEvent(source, a->Handle(1));
    SubscribeEvent(source, b->Handle(2, 3));
    a.reset();
    b.reset();
    sEvent destination;
    // Finding nobody to copy still counts as success, and the flag byte is taken over all the
    // same.
    ASSERT_TRUE(CopyEvent(destination, source));
    EXPECT_EQ(destination.Word(), 0);
    EXPECT_EQ(destination.flags, 3);
    DestroyEvent(source);
}

TEST_F(cEventWordTest, SubscriptionIsRefusedWhenThePoolIsEmpty) {
    // Sets the pool up again with two nodes, so the third subscription finds none left.
    CallbackPool().Create("Callbacks", 2, sizeof(sCallbackNode));
    cRecordingHandler a(log, "A"), b(log, "B"), c(log, "C");
    sEvent event;
    ASSERT_TRUE(SubscribeEvent(event, a.Handle(1, 1)));
    ASSERT_TRUE(SubscribeEvent(event, b.Handle(2, 1)));
    {
        cTraceCapture trace;
        EXPECT_FALSE(SubscribeEvent(event, c.Handle(3, 2)));
        EXPECT_TRUE(trace.Contains("Callbacks"));
    }
    EXPECT_EQ(Subscribers(event), (std::vector<uint32_t>{2, 1}));
    // A refused subscription changes nothing: the flags stay 1 instead of taking the 2 from the
    // rejected handle.
    EXPECT_EQ(event.flags, 1);
    EXPECT_EQ(c.WeakProxy()->refCount, 1u);

    sEvent copy;
    {
        cTraceCapture trace;
        // The copy needs nodes of its own, and the source holds both.
        EXPECT_FALSE(CopyEvent(copy, event));
    }
    DestroyEvent(copy);
    DestroyEvent(event);
}

}  // namespace
