// The shell's reachability notifier: the status rules on fed flags, the
// targets it watches, its change notifications on the main queue, the
// programming errors it reports, and the status over fixture route tables.

#include "shell/Reachability.h"

#include <net/route.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "shell/Application.h"
#include "shell/Notifications.h"
#include "shell/ShellLog.h"
#include "tests/platform/host/net/RouteTables.h"
#include "tests/platform/host/system/TemporaryFolder.h"

namespace {

// Drives IOSReachability through sources the tests install with SetReachabilitySource, then reads
// back its status, its notifications and the assertion texts it reports. The fixture's scripted
// source hands out flags or errors on request, and one SetFlags call reaches the instances already
// made from it. A fed change goes through the main queue, so a test has to call RunMainQueue
// before it can count a post. The route table tests stand apart from that fixture: they build a
// real host source over files in a temporary folder and install it just while the instance is
// created.
constexpr uint32_t kReachable = kReachabilityReachable;
constexpr uint32_t kWwan = kReachabilityIsWWAN;
constexpr uint32_t kRequired = kReachabilityConnectionRequired;
constexpr uint32_t kOnTraffic = kReachabilityConnectionOnTraffic;
constexpr uint32_t kOnDemand = kReachabilityConnectionOnDemand;
constexpr uint32_t kIntervention = kReachabilityInterventionRequired;
constexpr uint32_t kDirect = kReachabilityIsDirect;

// The recording handler is a plain function with no fixture to write to, so the texts sit in a
// static list that outlasts a test. SetUp empties it, otherwise a text from an earlier test would
// fail the checks for an empty list.
std::vector<std::string>& Assertions() {
    static std::vector<std::string> texts;
    return texts;
}
void RecordAssertion(std::string_view text) { Assertions().emplace_back(text); }

class ReachabilityTest : public testing::Test {
protected:
    // The queue is cleared first so that work left by an earlier test cannot run in this one's
    // RunMainQueue. The source has to be in place before a test body makes an instance.
    void SetUp() override {
        ClearMainQueue();
        Assertions().clear();
        SetShellAssertionHandler(RecordAssertion);
        SetReachabilitySource(&mSource);
    }
    // The global source pointer refers to a member of this fixture, so it is dropped here while
    // that member still exists. Clearing the queue keeps a change fed by this test from running in
    // the next.
    void TearDown() override {
        SetReachabilitySource(nullptr);
        SetShellAssertionHandler(nullptr);
        ClearMainQueue();
    }

    // Notifications posted for the instance, counted.
    cObservation Count(const IOSReachability* instance, int& count) {
        // The lambda holds the counter by reference, so the counter must outlive the observer; the
        // tests declare it before the observation, which is then destroyed first. The instance is
        // compared by address and not dereferenced, so a test may destroy it while the observer is
        // still in place.
        return DefaultNotificationCenter().AddObserver(std::string(kReachabilityChangedNotification),
                                                       [instance, &count](const sNotification& notification) {
                                                           if (notification.object == instance) ++count;
                                                       });
    }

    cTestNetworkReachability mSource;
};

// One set of flags with the answer each of the two rules must give. The name becomes the test's
// suffix, so it has to be unique and made of letters and digits.
struct sStatusCase {
    const char* name;
    uint32_t flags;
    int32_t network;  // the general rule
    int32_t localWiFi;
};

class ReachabilityStatusTest : public testing::TestWithParam<sStatusCase> {};

// Both rules are asked about the same flags because they differ: kReachable alone is Wi-Fi for the
// general rule and not reachable for the local one.
TEST_P(ReachabilityStatusTest, FlagsGiveTheStatusOfEachRule) {
    EXPECT_EQ(IOSReachability::NetworkStatusForFlags(GetParam().flags), GetParam().network);
    EXPECT_EQ(IOSReachability::LocalWiFiStatusForFlags(GetParam().flags), GetParam().localWiFi);
}

// The rows build on each other. Reachable with a required connection is not reachable; adding
// on-traffic or on-demand makes it Wi-Fi again; adding intervention to the on-traffic row takes it
// back to not reachable. The last two rows show that the local rule needs the direct and the
// reachable flag together.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReachabilityStatusTest,
    testing::Values(sStatusCase{"None", 0, kNotReachable, kNotReachable},
                    sStatusCase{"Reachable", kReachable, kReachableViaWiFi, kNotReachable},
                    sStatusCase{"OverWwan", kReachable | kWwan, kReachableViaWWAN, kNotReachable},
                    sStatusCase{"ConnectionRequired", kReachable | kRequired, kNotReachable, kNotReachable},
                    sStatusCase{"ConnectsOnTraffic", kReachable | kRequired | kOnTraffic, kReachableViaWiFi,
                                kNotReachable},
                    sStatusCase{"ConnectsOnDemand", kReachable | kRequired | kOnDemand, kReachableViaWiFi,
                                kNotReachable},
                    sStatusCase{"ConnectsOnlyWithTheUser", kReachable | kRequired | kOnTraffic | kIntervention,
                                kNotReachable, kNotReachable},
                    sStatusCase{"DirectWithoutReachable", kDirect, kNotReachable, kNotReachable},
                    sStatusCase{"Direct", kReachable | kDirect, kReachableViaWiFi, kReachableViaWiFi}),
    [](const testing::TestParamInfo<sStatusCase>& info) { return info.param.name; });

TEST_F(ReachabilityTest, EachInstanceWatchesItsTargetWithItsRule) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The bytes C0, 00, 02 and 07 are 192, 0, 2 and 7. s_addr holds network byte order, so without
    // htonl a little-endian host would watch 7.2.0.192.
    address.sin_addr.s_addr = htonl(0xC0000207);  // 192.0.2.7
    const auto internet = IOSReachability::ReachabilityForInternetConnection();
    const auto localWiFi = IOSReachability::ReachabilityForLocalWiFi();
    const auto host = IOSReachability::ReachabilityWithHostName("example.org");
    const auto other = IOSReachability::ReachabilityWithAddress(address);
    ASSERT_TRUE(internet && localWiFi && host && other);
    // Targets are listed in order of creation, so the order of the four calls above matters. The
    // internet is watched as the zero address and local Wi-Fi as the link-local network.
    EXPECT_EQ(mSource.Created(), (std::vector<std::string>{"address 0.0.0.0", "address 169.254.0.0",
                                                          "name example.org", "address 192.0.2.7"}));

    // The instances already exist when the flags change, so these checks also show that the status
    // is worked out from the flags at the time of the call.
    mSource.SetFlags(kReachable);
    EXPECT_EQ(internet->CurrentReachabilityStatus(), kReachableViaWiFi);
    EXPECT_EQ(host->CurrentReachabilityStatus(), kReachableViaWiFi);
    EXPECT_EQ(localWiFi->CurrentReachabilityStatus(), kNotReachable) << "a local Wi-Fi needs a direct link";
    mSource.SetFlags(kReachable | kDirect);
    EXPECT_EQ(localWiFi->CurrentReachabilityStatus(), kReachableViaWiFi);
    mSource.SetFlags(kReachable | kWwan);
    EXPECT_EQ(internet->CurrentReachabilityStatus(), kReachableViaWWAN);
    EXPECT_FALSE(internet->ConnectionRequired());
    mSource.SetFlags(kReachable | kRequired);
    EXPECT_TRUE(internet->ConnectionRequired());

    // The flags fed last still say reachable and connection required, and the check just above got
    // true from them. A failed read must therefore give the plain negative answers and not the
    // previous ones.
    mSource.FailFlags(EIO);
    EXPECT_EQ(internet->CurrentReachabilityStatus(), kNotReachable);
    EXPECT_FALSE(internet->ConnectionRequired()) << "unreadable flags require nothing";
    EXPECT_TRUE(Assertions().empty());
}

TEST_F(ReachabilityTest, NoReferenceMeansNoInstance) {
    mSource.FailCreation(ENOMEM);
    // Whatever the failed creations write to stderr is captured to keep it out of the test output,
    // and the text is thrown away unchecked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(IOSReachability::ReachabilityForInternetConnection(), nullptr);
    EXPECT_EQ(IOSReachability::ReachabilityForLocalWiFi(), nullptr);
    EXPECT_EQ(IOSReachability::ReachabilityWithHostName("example.org"), nullptr);
    testing::internal::GetCapturedStderr();
}

TEST_F(ReachabilityTest, AChangeIsPostedOnTheMainQueueWhileTheNotifierRuns) {
    const auto internet = IOSReachability::ReachabilityForInternetConnection();
    int posted = 0;
    const cObservation counting = Count(internet.get(), posted);

    mSource.SetFlags(kReachable);
    // The queue is run before the count is read; otherwise zero would only show that nothing had
    // been delivered yet.
    RunMainQueue();
    EXPECT_EQ(posted, 0) << "not started";

    ASSERT_TRUE(internet->StartNotifier());
    // Adding kWwan makes these flags differ from the ones fed before the start, so there is a real
    // change to report.
    mSource.SetFlags(kReachable | kWwan);
    EXPECT_EQ(posted, 0) << "posted on the main queue's turn";
    RunMainQueue();
    EXPECT_EQ(posted, 1);

    // The flags then drop from reachable over WWAN to none, which is a change again, yet the count
    // must stay at one once the notifier is stopped.
    internet->StopNotifier();
    mSource.SetFlags(0);
    RunMainQueue();
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(Assertions().empty());
}

TEST_F(ReachabilityTest, AChangeQueuedForAnInstanceThatWentIsDropped) {
    auto internet = IOSReachability::ReachabilityForInternetConnection();
    int posted = 0;
    const cObservation counting = Count(internet.get(), posted);
    ASSERT_TRUE(internet->StartNotifier());
    mSource.SetFlags(kReachable);
    // The order is the point: the change is fed while the instance lives, the instance goes, and
    // only then does the queue run. The queued work must notice that its instance is gone and
    // neither post nor assert.
    internet.reset();
    RunMainQueue();
    EXPECT_EQ(posted, 0);
    EXPECT_TRUE(Assertions().empty()) << "a late change is no programming error";
}

TEST_F(ReachabilityTest, ANotifierThatCannotBeInstalledAnswersNo) {
    // Each pass makes one installation step fail through a pointer to member and resets it with 0
    // at the end, so the second pass fails for the queue alone. The instance itself is still
    // created; it is StartNotifier that answers false.
    for (auto fail : {&cTestNetworkReachability::FailCallback, &cTestNetworkReachability::FailQueue}) {
        (mSource.*fail)(EPERM);
        const auto internet = IOSReachability::ReachabilityForInternetConnection();
        ASSERT_NE(internet, nullptr);
        EXPECT_FALSE(internet->StartNotifier());
        (mSource.*fail)(0);
    }
}

TEST_F(ReachabilityTest, ProgrammingErrorsReportTheirTexts) {
    // Constructed directly, because the factories return null when they get no reference and so
    // cannot produce this state.
    IOSReachability unreferenced(nullptr);
    EXPECT_EQ(unreferenced.CurrentReachabilityStatus(), kNotReachable);
    EXPECT_FALSE(unreferenced.ConnectionRequired());
    EXPECT_FALSE(unreferenced.StartNotifier());
    // The address of an int stands for a non-null pointer that is no instance, which the callback
    // has to reject with a text of its own.
    int notAnInstance = 0;
    ReachabilityCallback(kReachable, nullptr);
    ReachabilityCallback(kReachable, &notAnInstance);
    // Five calls leave four texts, in call order: StartNotifier without a reference answers false
    // but reports nothing.
    EXPECT_EQ(Assertions(), (std::vector<std::string>{"currentNetworkStatus called with NULL SCNetworkReachabilityRef",
                                                      "connectionRequired called with NULL reachabilityRef",
                                                      "info was NULL in ReachabilityCallback",
                                                      "info was wrong class in ReachabilityCallback"}));
}

// The host's own source over route tables and links written as the kernel
// shows them.
struct sTableCase {
    // The routes are the lines that follow the table's header, held as a std::string because
    // Ipv4Line builds them at run time.
    const char* name;
    std::string routes;
    int32_t status;
};

class HostTablesTest : public testing::TestWithParam<sTableCase> {};

TEST_P(HostTablesTest, TheDefaultRouteDecidesTheInternetStatus) {
    cTemporaryFolder folder;
    folder.Write("sys/eth0/flags", "0x1003\n");
    folder.Write("sys/eth0/operstate", "up\n");
    folder.Write("sys/eth0/uevent", "INTERFACE=eth0\n");
    folder.Write("sys/wwan0/flags", "0x1091\n");
    folder.Write("sys/wwan0/operstate", "unknown\n");
    // This DEVTYPE line has no counterpart in eth0's uevent, and wwan0 is the interface whose
    // default route must count as WWAN.
    folder.Write("sys/wwan0/uevent", "DEVTYPE=wwan\nINTERFACE=wwan0\n");
    folder.Write("proc/route", kIpv4Header + GetParam().routes);
    cHostNetworkReachability host(folder.Path() / "proc", folder.Path() / "sys");
    SetReachabilitySource(&host);
    const auto internet = IOSReachability::ReachabilityForInternetConnection();
    // The global is cleared before the assertion below, which may leave the test early and would
    // otherwise leave a pointer to a destroyed local. The status is still read afterwards, so the
    // instance must keep to the source it was created with; host is declared first and outlives
    // it.
    SetReachabilitySource(nullptr);
    ASSERT_NE(internet, nullptr);
    EXPECT_EQ(internet->CurrentReachabilityStatus(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostTablesTest,
    testing::Values(
        sTableCase{"DefaultRoute",
                   Ipv4Line("eth0", "0.0.0.0", "192.0.2.1", RTF_UP | RTF_GATEWAY, 0, "0.0.0.0") +
                       Ipv4Line("eth0", "192.0.2.0", "0.0.0.0", RTF_UP, 0, "255.255.255.0"),
                   kReachableViaWiFi},
        sTableCase{"OnlyTheLocalNetwork", Ipv4Line("eth0", "192.0.2.0", "0.0.0.0", RTF_UP, 0, "255.255.255.0"),
                   kNotReachable},
        sTableCase{"DefaultOverMobileBroadband", Ipv4Line("wwan0", "0.0.0.0", "0.0.0.0", RTF_UP, 0, "0.0.0.0"),
                   kReachableViaWWAN},
        sTableCase{"EmptyTable", "", kNotReachable}),
    [](const testing::TestParamInfo<sTableCase>& info) { return info.param.name; });

}  // namespace
