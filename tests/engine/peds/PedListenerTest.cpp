// The ped listener: made on the first subscription, its twenty words posted
// through the frame's dispatch, nothing posted or made without it, and its
// subscribers dropped with the ped.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/core/ListenerHeap.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedListener.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

class cListenedPed : public cPed {
public:
    cListenedPed() : cPed(0, 0) {}
    void Render(const cBaseCam&) override {}
};

using PedListenerTest = cEntityWorldTest;

TEST_F(PedListenerTest, APedWithoutAListenerPostsNothingAndAllocatesNothing) {
    auto* ped = new cListenedPed;
    // Both baselines are read once the ped exists, so whatever its construction takes is not
    // counted against the posts.
    const int32_t heapBefore = ListenerHeap().UsedBytes();
    const uint16_t nodesBefore = CallbackPool().FreeCount();
    PostKnockedDown(*ped);
    PostSawTarget(*ped);
    PostThreatened(*ped);
    // Runs through each word from 0 to kPedEventCount - 1, including those with no row in the next
    // test's table.
    for (uint8_t word = 0; word < kPedEventCount; ++word) ped->PostPedEvent(word);
    EXPECT_EQ(ped->GetPedListener(), nullptr);
    EXPECT_EQ(PostedEventCount(), 0u);
    EXPECT_EQ(ListenerHeap().UsedBytes(), heapBefore);
    EXPECT_EQ(CallbackPool().FreeCount(), nodesBefore);
    delete ped;
}

TEST_F(PedListenerTest, EachSubscriptionReachesItsWordThroughTheDispatch) {
    auto* ped = new cListenedPed;
    cRecordingHandler handler;
    using tSubscribe = bool (cPed::*)(const sCallbackHandle&);
    const struct {
        tSubscribe subscribe;
        uint8_t word;
    } cases[] = {
        {&cPed::SubscribeFired, 0},           {&cPed::SubscribeOutOfAmmo, 1},
        {&cPed::SubscribeLanded, 3},
        {&cPed::SubscribeEnteredVehicle, 6},  {&cPed::SubscribeLeftVehicle, 7},
        {&cPed::SubscribeKnockedDown, 8},     {&cPed::SubscribeSawTarget, 9},
        {&cPed::SubscribeSetOnFire, 10},      {&cPed::SubscribeWord13, 13},
        {&cPed::SubscribeMoveFinished, 16},   {&cPed::SubscribeCollisionThreat, 17},
        {&cPed::SubscribeThreatened, 18},
    };
    // The handle's number is 100 plus the word, so a recorded call tells which word caused it:
    // word 8 shows up as 108. All subscriptions are made before the first post, so a word that
    // reached another word's subscriber would show.
    for (const auto& c : cases) ASSERT_TRUE((ped->*c.subscribe)(handler.Handle(100u + c.word))) << int{c.word};
    cPedListener* listener = ped->GetPedListener();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->GetTypeId(), 83);
    EXPECT_EQ(&ped->GetOrCreateListener(), listener) << "made once";

    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.word});
        // Cleared in each round, because the exact comparison below has to fail on a missing call,
        // a second call or a call for another word.
        handler.calls.clear();
        ped->PostPedEvent(c.word);
        DispatchEvents();
        EXPECT_EQ(handler.calls, (std::vector<uint32_t>{100u + c.word}));
    }
    // The three posting operations of other code.
    handler.calls.clear();
    PostKnockedDown(*ped);
    PostSawTarget(*ped);
    PostThreatened(*ped);
    DispatchEvents();
    // Sorting keeps the check independent of the order in which the three words are delivered.
    std::sort(handler.calls.begin(), handler.calls.end());
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{108, 109, 118}));
    // A word nobody subscribed to posts nothing.
    ped->PostPedEvent(kPedEventOutOfRange);
    // The dispatch above has emptied the queue, so zero here means this post added nothing.
    EXPECT_EQ(PostedEventCount(), 0u);
    delete ped;
}

TEST_F(PedListenerTest, DestroyingAPedDropsItsSubscribers) {
    // Read before the ped is made, so the comparison after the delete covers its whole life.
    const uint16_t nodesBefore = CallbackPool().FreeCount();
    auto handler = std::make_unique<cRecordingHandler>();
    auto* ped = new cListenedPed;
    ASSERT_TRUE(ped->SubscribeThreatened(handler->Handle(1)));
    ASSERT_TRUE(ped->SubscribeFired(handler->Handle(2)));
    ASSERT_TRUE(ped->SubscribeDamaged(handler->Handle(3)));
    EXPECT_EQ(CallbackPool().FreeCount(), nodesBefore - 3);
    EXPECT_GT(ListenerHeap().UsedBytes(), 0);

    delete ped;
    EXPECT_EQ(CallbackPool().FreeCount(), nodesBefore);
    // Compared with zero, not with a baseline, so nothing else in the fixture may hold listener
    // memory here.
    EXPECT_EQ(ListenerHeap().UsedBytes(), 0);
    // Nothing was posted before the delete, unlike in the next test, so this dispatch has no call
    // to deliver.
    DispatchEvents();
    EXPECT_TRUE(handler->calls.empty());
}

TEST_F(PedListenerTest, APostedEventOfADestroyedPedStillReachesItsHandlerOnce) {
    // The post queues the subscribers, not the word: the dispatch owes the
    // handler its call although the ped has gone.
    cRecordingHandler handler;
    auto* ped = new cListenedPed;
    ASSERT_TRUE(ped->SubscribeSawTarget(handler.Handle(9)));
    PostSawTarget(*ped);
    delete ped;
    DispatchEvents();
    // The second dispatch shows that a delivered call leaves the queue; a kept one would record 9
    // twice.
    DispatchEvents();
    EXPECT_EQ(handler.calls, (std::vector<uint32_t>{9}));
}

}  // namespace
