/*
 * Tests a notification centre that calls the observers of a name, in the order they registered,
 * with the name, the user info and the object of each post. AddObserver returns an observation
 * that owns the registration: ending or destroying it stops the calls, and moving it hands the
 * registration on. Callbacks run inside Post, so a test can check its log as soon as Post returns.
 */
#include "platform/host/system/NotificationCenter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(NotificationCenterTest, ObserversOfTheNameAreCalledInRegistrationOrder) {
    cNotificationCenter center;
    std::string calls;
    cObservation first = center.AddObserver("active", [&](const sNotification& n) {
        calls += "1:" + n.name + ";";
    });
    cObservation other = center.AddObserver("background", [&](const sNotification&) { calls += "x;"; });
    cObservation second = center.AddObserver("active", [&](const sNotification& n) {
        // Reads the count without checking for it, so each post this observer hears has to carry
        // one. It is ended before the post without user info.
        calls += "2:" + std::to_string(*n.userInfo.AsMap()->at("count").AsInteger()) + ";";
    });
    center.Post("active", cDynamicValue::Map{{"count", 7}});
    EXPECT_EQ(calls, "1:active;2:7;");
    EXPECT_EQ(center.ObserverCount("active"), 2u);

    second.End();
    calls.clear();
    center.Post("active");
    // Names are matched by case, so this reaches nobody.
    center.Post("Active");
    EXPECT_EQ(calls, "1:active;");
}

TEST(NotificationCenterTest, TheObjectAPostIsAboutReachesItsObservers) {
    cNotificationCenter center;
    // Only the address matters; the value is never read.
    const int subject = 0;
    std::vector<const void*> objects;
    cObservation observer = center.AddObserver("changed", [&](const sNotification& n) { objects.push_back(n.object); });
    center.Post("changed", {}, &subject);
    center.Post("changed");
    EXPECT_EQ(objects, (std::vector<const void*>{&subject, nullptr}));
}

TEST(NotificationCenterTest, AnObserverEndedDuringAPostIsNotCalled) {
    cNotificationCenter center;
    int laterCalls = 0;
    // An optional, so that the first callback can destroy the observation during the post.
    std::optional<cObservation> later;
    cObservation first = center.AddObserver("n", [&](const sNotification&) { later.reset(); });
    later = center.AddObserver("n", [&](const sNotification&) { ++laterCalls; });
    center.Post("n");
    EXPECT_EQ(laterCalls, 0);
    // The ended observer is also gone from the count, not just skipped.
    EXPECT_EQ(center.ObserverCount("n"), 1u);
}

TEST(NotificationCenterTest, ObservationsEndWhenDestroyedOrMovedFrom) {
    cNotificationCenter center;
    int calls = 0;
    {
        cObservation observation = center.AddObserver("n", [&](const sNotification&) { ++calls; });
        cObservation moved = std::move(observation);
        EXPECT_FALSE(observation.IsActive());
        center.Post("n");
    }
    // Both handles are gone after the braces, so this post adds no call to the one made inside.
    center.Post("n");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.ObserverCount("n"), 0u);
}

}  // namespace
