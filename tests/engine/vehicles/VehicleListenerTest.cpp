// The vehicle listener: every subscription makes it, a vehicle without one
// posts nothing, and an event posted again reaches its live subscribers
// again while the dead ones are dropped.

#include "engine/vehicles/VehicleListener.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

class cListenedVehicle : public cVehicle {
public:
    cListenedVehicle() : cVehicle(4, 0, 47) {}
    void Render(const cBaseCam&) override {}
};

using VehicleListenerTest = cEntityWorldTest;

// Counts the nodes linked to the event and makes no check of its own whether their subscribers
// still live, so it shows if a dead one was really unlinked.
uint32_t SubscriberCount(const sEvent& event) {
    uint32_t count = 0;
    for (const sCallbackNode* node = FirstSubscriber(event); node != nullptr; node = NextSubscriber(*node)) ++count;
    return count;
}

TEST_F(VehicleListenerTest, EachSubscriptionMakesTheListenerAndHearsOnlyItsOwnEvent) {
    struct sCase {
        const char* name;
        bool (*subscribe)(cVehicle&, const sCallbackHandle&);
        eVehicleEvent event;
    };
    const sCase cases[] = {
        {"bomb fitted", OnBombFitted, kVehicleEventBombFitted},
        {"resprayed", OnResprayed, kVehicleEventResprayed},
        {"caught fire", OnCaughtFire, kVehicleEventCaughtFire},
        {"hopped", OnHopped, kVehicleEventHopped},
        {"damaged while marked", OnDamagedWhileMarked, kVehicleEventDamagedWhileMarked},
        {"out of range", OnOutOfRange, kVehicleEventOutOfRange},
        {"arrest attempt", OnArrestAttempt, kVehicleEventArrestAttempt},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new vehicle for each case starts without a listener, so the one found after
        // subscribing was made by that subscription.
        auto vehicle = std::make_unique<cListenedVehicle>();
        ASSERT_EQ(vehicle->Listener(), nullptr);
        cRecordingHandler handler;
        // The 5 given to the handle is what the handler records when it is called, so its list of
        // calls shows both who was called and how often.
        ASSERT_TRUE(c.subscribe(*vehicle, handler.Handle(5)));
        ASSERT_NE(vehicle->Listener(), nullptr);
        EXPECT_EQ(vehicle->Listener()->GetTypeId(), cVehicleListener::kTypeId);

        // Every other event passes the handler by.
        for (uint8_t word = 0; word < kVehicleEventCount; ++word) {
            // Posting calls nobody yet; the handler hears of an event when DispatchEvents runs,
            // which is why the dispatch comes before the check for silence.
            if (word != c.event) PostVehicleEvent(*vehicle, static_cast<eVehicleEvent>(word));
        }
        DispatchEvents();
        EXPECT_TRUE(handler.calls.empty());
        PostVehicleEvent(*vehicle, c.event);
        DispatchEvents();
        EXPECT_EQ(handler.calls, (std::vector<uint32_t>{5}));
    }
}

TEST_F(VehicleListenerTest, AVehicleThatNeverHadAListenerPostsNothing) {
    cListenedVehicle vehicle;
    // The named helper and the general function must behave alike: without a listener neither
    // queues an event, and neither makes a listener just to post.
    PostBombFitted(vehicle);
    for (uint8_t word = 0; word < kVehicleEventCount; ++word) PostVehicleEvent(vehicle, static_cast<eVehicleEvent>(word));
    EXPECT_EQ(PostedEventCount(), 0u);
    EXPECT_EQ(vehicle.Listener(), nullptr);
}

TEST_F(VehicleListenerTest, TheOutOfRangeEventReachesEveryLiveSubscriberEachTimeAndDropsTheDead) {
    cListenedVehicle vehicle;
    cRecordingHandler stays;
    auto goes = std::make_unique<cRecordingHandler>();
    ASSERT_TRUE(OnOutOfRange(vehicle, stays.Handle(1)));
    ASSERT_TRUE(OnOutOfRange(vehicle, goes->Handle(2)));
    // The reference is kept across several dispatches, which works because the event belongs to
    // the vehicle's listener and not to one posting.
    sEvent& word = GetVehicleListener(vehicle).VehicleEvent(kVehicleEventOutOfRange);
    ASSERT_EQ(SubscriberCount(word), 2u);

    PostVehicleEvent(vehicle, kVehicleEventOutOfRange);
    DispatchEvents();
    EXPECT_EQ(stays.calls, (std::vector<uint32_t>{1}));
    EXPECT_EQ(goes->calls, (std::vector<uint32_t>{2}));

    // The handler goes without unsubscribing, so its node is still linked when the event is posted
    // again. The dispatch has to pass over it and unlink it.
    goes.reset();
    for (int frame = 0; frame < 3; ++frame) {
        PostVehicleEvent(vehicle, kVehicleEventOutOfRange);
        DispatchEvents();
    }
    // One call from the first dispatch and three from the loop make four: dropping the dead node
    // must not cost the live subscriber a call.
    EXPECT_EQ(stays.calls, (std::vector<uint32_t>{1, 1, 1, 1}));
    EXPECT_EQ(SubscriberCount(word), 1u) << "the dead subscriber's node is gone";
}

}  // namespace
