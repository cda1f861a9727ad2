/*
 * Checks how reachability flags become a connection kind, when a change is reported, and how
 * start-up failures surface as errors. A test sets flags or failures on the host's network source,
 * and the object under test reads them directly or through callbacks on its serial queue. Its
 * reports then go to the two closures and to the notification centre, straight away or over a
 * separate notification queue. Queues run by hand keep the order fixed, so nothing queued happens
 * until a test calls RunPending. One test uses the object's own queue instead, and therefore real
 * threads.
 */
#include "services/facade/Reachability.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/services/ServicesTestHost.h"

namespace {

using eConnection = Reachability::Connection;

// Short names for the flags, so that combinations stay readable in the tables below.
constexpr uint32_t kReachable = kReachabilityReachable;
constexpr uint32_t kWwan = kReachabilityIsWWAN;
constexpr uint32_t kRequired = kReachabilityConnectionRequired;
constexpr uint32_t kOnDemand = kReachabilityConnectionOnDemand;
constexpr uint32_t kOnTraffic = kReachabilityConnectionOnTraffic;
constexpr uint32_t kIntervention = kReachabilityInterventionRequired;
constexpr uint32_t kTransient = kReachabilityTransientConnection;
constexpr uint32_t kLocal = kReachabilityIsLocalAddress;
constexpr uint32_t kDirect = kReachabilityIsDirect;

// A reachability for a host name over the test source, its serial queue on
// a queue the test runs, counting its reports.
class ReachabilityTest : public testing::Test {
protected:
    ReachabilityTest() {
        // Keeps the notification's object as a bare pointer, used only to compare identity, so it
        // does not extend the object's life.
        mPosts = host.notificationCenter.AddObserver(std::string(Reachability::kReachabilityChanged),
                                                     [this](const sNotification& n) { posted.push_back(n.object); });
    }

    // Without a notification queue the closures run during the read that finds the change. With
    // one they wait there until it is run.
    std::shared_ptr<Reachability> Make(iSerialQueue* notificationQueue = nullptr) {
        std::shared_ptr<Reachability> made = Reachability::Make("example.invalid", &queue, notificationQueue);
        // The closures take the object as an argument and do not capture the shared pointer, since
        // an object owning a closure that owns it would never end.
        made->whenReachable = [this](Reachability& r) { reports.push_back("reachable " + r.description()); };
        made->whenUnreachable = [this](Reachability& r) { reports.push_back("unreachable " + r.description()); };
        return made;
    }

    cServicesTestHost host;
    cManualSerialQueue queue;
    std::vector<std::string> reports;
    std::vector<const void*> posted;

private:
    // Declared last, so the observation ends before the list its callback writes to is destroyed.
    cObservation mPosts;
};

// One row of the table: the flags the source gives, whether cellular is allowed, and the kind
// expected. The name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct sConnectionCase {
    const char* name;
    uint32_t flags;
    bool allowsCellular;
    eConnection connection;
};

class ReachabilityConnectionTest : public ReachabilityTest, public testing::WithParamInterface<sConnectionCase> {};

TEST_P(ReachabilityConnectionTest, TheFlagsGiveTheConnectionKind) {
    host.networkReachability.SetFlags(GetParam().flags);
    const std::shared_ptr<Reachability> reachability = Make();
    reachability->allowsCellularConnection = GetParam().allowsCellular;
    const eConnection expected = GetParam().connection;
    EXPECT_EQ(reachability->connection(), expected);
    EXPECT_EQ(reachability->currentReachabilityStatus(), expected);
    // Reachable means either wifi or cellular, so a cellular network that is not allowed counts as
    // unreachable and not merely as another kind.
    EXPECT_EQ(reachability->isReachable(), expected == eConnection::wifi || expected == eConnection::cellular);
    EXPECT_EQ(reachability->isReachableViaWiFi(), expected == eConnection::wifi);
    EXPECT_EQ(reachability->isReachableViaWWAN(), expected == eConnection::cellular);
}

// A required connection blocks reachability unless it can come up by itself: reachable, required
// and on-demand give wifi, but adding intervention gives unavailable. Intervention without the
// requirement does not matter. In the last row the other bits are all set, cellular included, and
// the missing reachable bit alone decides.
INSTANTIATE_TEST_SUITE_P(
    Flags, ReachabilityConnectionTest,
    testing::Values(
        sConnectionCase{"CellularAllowed", kReachable | kWwan, true, eConnection::cellular},
        sConnectionCase{"CellularDisallowed", kReachable | kWwan, false, eConnection::unavailable},
        sConnectionCase{"ReachableAlone", kReachable, true, eConnection::wifi},
        sConnectionCase{"ConnectionRequired", kReachable | kRequired, true, eConnection::unavailable},
        sConnectionCase{"OnDemand", kReachable | kRequired | kOnDemand, true, eConnection::wifi},
        sConnectionCase{"OnTraffic", kReachable | kRequired | kOnTraffic, true, eConnection::wifi},
        sConnectionCase{"OnDemandNeedingIntervention", kReachable | kRequired | kOnDemand | kIntervention, true,
                        eConnection::unavailable},
        sConnectionCase{"InterventionWithoutRequirement", kReachable | kIntervention, true, eConnection::wifi},
        sConnectionCase{"NothingSet", 0, true, eConnection::unavailable},
        sConnectionCase{"EverythingButReachable", ~kReachable, true, eConnection::unavailable}),
    [](const testing::TestParamInfo<sConnectionCase>& info) { return info.param.name; });

TEST_F(ReachabilityTest, FlagsThatCannotBeReadLeaveItUnavailableWithoutFlags) {
    host.networkReachability.SetFlags(kReachable);
    host.networkReachability.FailFlags(EIO);
    // The failure is in place before the first read, so the object has never held flags. That is
    // told apart from flags read as 0, whose text is "-- -------".
    const std::shared_ptr<Reachability> reachability = Make();
    EXPECT_EQ(reachability->connection(), eConnection::unavailable);
    EXPECT_EQ(reachability->flags(), std::nullopt);
    EXPECT_EQ(reachability->description(), "unavailable flags");
    // A failed read is not a change, so the unreachable closure stays silent as well.
    EXPECT_TRUE(reports.empty());

    host.networkReachability.FailFlags(0);
    EXPECT_EQ(reachability->connection(), eConnection::wifi) << "the next read tries again";
}

TEST_F(ReachabilityTest, TheFirstReadIsAChangeAndEqualFlagsAreReportedOnce) {
    host.networkReachability.SetFlags(kReachable | kDirect);
    const std::shared_ptr<Reachability> reachability = Make();
    // Asking for the connection reads the flags, and going from no flags to some counts as a
    // change, so this plain query already makes a report.
    EXPECT_EQ(reachability->connection(), eConnection::wifi);
    EXPECT_EQ(reports, (std::vector<std::string>{"reachable -R ------d"}));

    reachability->startNotifier();
    EXPECT_TRUE(reachability->notifierRunning());
    // Setting equal flags still queues callbacks. They are compared with the flags last seen when
    // the queue runs, and dropped.
    host.networkReachability.SetFlags(kReachable | kDirect);
    host.networkReachability.SetFlags(kReachable | kDirect);
    queue.RunPending();
    EXPECT_EQ(reports.size(), 1u) << "unchanged flags make no report";

    // Three changes are queued before the queue runs and give two reports, as the second 0 equals
    // the first. The unreachable report also shows that each callback carries its own flags:
    // reading the source at that point would find only the last value.
    host.networkReachability.SetFlags(0);
    host.networkReachability.SetFlags(0);
    host.networkReachability.SetFlags(kReachable | kWwan);
    queue.RunPending();
    EXPECT_EQ(reports, (std::vector<std::string>{"reachable -R ------d", "unreachable -- -------",
                                                 "reachable WR -------"}));
    // Three reports, three notifications, each with this object as its sender.
    EXPECT_EQ(posted, (std::vector<const void*>(3, reachability.get())));

    reachability->stopNotifier();
    EXPECT_FALSE(reachability->notifierRunning());
    host.networkReachability.SetFlags(kReachable);
    queue.RunPending();
    EXPECT_EQ(reports.size(), 3u) << "stopped";
}

TEST_F(ReachabilityTest, StartingTwiceRegistersOnce) {
    const std::shared_ptr<Reachability> reachability = Make();
    reachability->startNotifier();
    reachability->startNotifier();
    // The second start neither registers again nor repeats the report of the first read.
    EXPECT_EQ(host.networkReachability.CallbackRegistrations(), 1);
    EXPECT_EQ(reports, (std::vector<std::string>{"unreachable -- -------"})) << "the first read";
}

TEST_F(ReachabilityTest, TheNotifierFailsWithTheSourcesCodeAndLeavesNothingRegistered) {
    struct sCase {
        // A pointer to the source's failure setter lets one loop body make each start-up step fail
        // in turn.
        void (cTestNetworkReachability::*fail)(int32_t);
        ReachabilityError::eCase error;
    };
    for (const sCase& failing : {sCase{&cTestNetworkReachability::FailCallback, ReachabilityError::eCase::unableToSetCallback},
                                 sCase{&cTestNetworkReachability::FailQueue, ReachabilityError::eCase::unableToSetDispatchQueue},
                                 sCase{&cTestNetworkReachability::FailFlags, ReachabilityError::eCase::unableToGetFlags}}) {
        // Each round has its own host, so a failure set in one does not reach the next. The object
        // is made after it and, as a later local, destroyed before it.
        cServicesTestHost inner;
        const std::shared_ptr<Reachability> reachability = Reachability::Make("example.invalid", &queue);
        int reported = 0;
        reachability->whenUnreachable = [&](Reachability&) { ++reported; };
        (inner.networkReachability.*failing.fail)(EPERM);
        try {
            reachability->startNotifier();
            // Reached only if nothing was thrown. It does not end the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "no failure";
        } catch (const ReachabilityError& error) {
            EXPECT_EQ(error.Case(), failing.error);
            EXPECT_EQ(error.Code(), EPERM);
        }
        EXPECT_FALSE(reachability->notifierRunning());
        (inner.networkReachability.*failing.fail)(0);
        inner.networkReachability.SetFlags(kReachable);
        queue.RunPending();
        EXPECT_EQ(reported, 0) << "no callback stayed registered";
    }
}

TEST_F(ReachabilityTest, CreationFailuresNameWhatCouldNotBeWatched) {
    host.networkReachability.FailCreation(ENOMEM);
    try {
        Reachability::Make("example.invalid");
        ADD_FAILURE() << "no failure";
    } catch (const ReachabilityError& error) {
        EXPECT_EQ(error.Case(), ReachabilityError::eCase::failedToCreateWithHostname);
        EXPECT_EQ(error.Hostname(), "example.invalid");
        EXPECT_EQ(error.Code(), ENOMEM);
        // The 12 is the numeric value of ENOMEM, the code given to the source above.
        EXPECT_STREQ(error.what(), "ReachabilityError.failedToCreateWithHostname(example.invalid, 12)");
    }
    try {
        Reachability::MakeForInternet();
        ADD_FAILURE() << "no failure";
    } catch (const ReachabilityError& error) {
        EXPECT_EQ(error.Case(), ReachabilityError::eCase::failedToCreateWithAddress);
        EXPECT_EQ(error.Address().sin_family, AF_INET);
        EXPECT_EQ(error.Address().sin_addr.s_addr, 0u);
        EXPECT_EQ(error.Address().sin_port, 0u);
        // Converted to the platform's error form, the code is 0 and the source's 12 remains only
        // in the text.
        EXPECT_EQ(static_cast<sPlatformError>(error),
                  (sPlatformError{"ZentrikMobile.ReachabilityError", 0,
                                  "ReachabilityError.failedToCreateWithAddress(0.0.0.0, 12)"}));
    }
    host.networkReachability.FailCreation(0);
    Reachability::MakeForInternet(&queue);
    Reachability::Make("example.invalid", &queue);
    // Creation was tried four times, but only the two that succeeded are listed.
    EXPECT_EQ(host.networkReachability.Created(),
              (std::vector<std::string>{"address 0.0.0.0", "name example.invalid"}));
}

TEST_F(ReachabilityTest, ReportsWaitForTheNotificationQueueAndSkipAnEndedObject) {
    // Two queues are in play: the fixture's one takes the source's callbacks, this one the
    // finished reports. Running them separately lets the test stop between the two.
    cManualSerialQueue notifications;
    std::shared_ptr<Reachability> reachability = Make(&notifications);
    host.networkReachability.SetFlags(kReachable);
    reachability->startNotifier();
    EXPECT_TRUE(reports.empty());
    notifications.RunPending();
    EXPECT_EQ(reports, (std::vector<std::string>{"reachable -R -------"}));

    host.networkReachability.SetFlags(0);
    // Handles the callback and leaves the unreachable report waiting on the other queue, where it
    // finds its object gone once it runs.
    queue.RunPending();
    reachability.reset();  // while registered, with a report waiting
    host.networkReachability.SetFlags(kReachable);
    queue.RunPending();
    notifications.RunPending();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(ReachabilityTest, OnItsOwnQueueItReportsOffTheCallersThreadAndMayEndThere) {
    std::shared_ptr<Reachability> reachability = Reachability::Make("example.invalid");
    // Lets the test see when the object ends without keeping it alive.
    const std::weak_ptr<Reachability> watched = reachability;
    std::promise<std::thread::id> reported;
    reachability->whenReachable = [&](Reachability&) {
        reachability.reset();  // the queue's task now holds the last reference
        // Set after the reset, so by the time the test wakes up its own reference is already gone.
        reported.set_value(std::this_thread::get_id());
    };
    reachability->startNotifier();  // unreachable at first: no callback set for that
    host.networkReachability.SetFlags(kReachable);
    std::future<std::thread::id> thread = reported.get_future();
    // An assertion that ends the test, because get() below would otherwise block for good when no
    // report arrives.
    ASSERT_EQ(thread.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(thread.get(), std::this_thread::get_id());
    // The promise is set while the queue's task still holds its reference, so the object may
    // outlive the wake-up by a moment. The test polls for its end, up to a limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!watched.expired() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_TRUE(watched.expired());
}

TEST(ReachabilityTextTest, ConnectionsStatusesAndFlagsReadAsTheirTexts) {
    EXPECT_EQ(Reachability::description(eConnection::none), "unavailable");
    EXPECT_EQ(Reachability::description(eConnection::unavailable), "No Connection");
    EXPECT_EQ(Reachability::description(eConnection::wifi), "WiFi");
    EXPECT_EQ(Reachability::description(eConnection::cellular), "Cellular");
    EXPECT_EQ(Reachability::description(Reachability::NetworkStatus::notReachable), "No Connection");
    EXPECT_EQ(Reachability::description(Reachability::NetworkStatus::reachableViaWiFi), "WiFi");
    EXPECT_EQ(Reachability::description(Reachability::NetworkStatus::reachableViaWWAN), "Cellular");
    EXPECT_EQ(ReachabilityChangedNotification, "ReachabilityChangedNotification");

    // The text is W and R, a space, then seven fixed places, with a dash for a flag that is not
    // set. On-demand alone fills the fifth of the seven, giving "-- ----D--".
    const std::pair<uint32_t, const char*> flags[] = {
        {kReachable | kDirect, "-R ------d"},
        {0, "-- -------"},
        {kWwan | kReachable | kRequired | kTransient | kIntervention | kOnTraffic | kOnDemand | kLocal | kDirect,
         "WR ctiCDld"},
        {kOnDemand, "-- ----D--"},
    };
    for (const auto& [value, text] : flags) EXPECT_EQ(Reachability::FlagText(value), text) << text;
}

TEST_F(ReachabilityTest, TheWeakifierDescribesWhatItStillReaches) {
    std::shared_ptr<Reachability> reachability = Make();
    const ReachabilityWeakifier weakifier(reachability);
    EXPECT_EQ(weakifier.description(), "unavailable flags");
    host.networkReachability.SetFlags(kReachable | kDirect);
    // Called only for its read, which stores the new flags that the description then shows.
    reachability->connection();
    EXPECT_EQ(weakifier.description(), "-R ------d");
    // Dropping this one reference ends the object, so the weakifier does not own it.
    reachability.reset();
    EXPECT_EQ(weakifier.description(), "nil");
}

}  // namespace
