/*
 * Checks how routing tables become reachability flags: table text is parsed into routes, routes
 * and interfaces give flags, and references report changed flags on a serial queue. The parsing
 * and flag cases use values built in memory, while the host fixture writes its tables into a
 * temporary folder, so the machine's real network plays no part. In the change test the route file
 * is rewritten, Recheck is called, and the callback is heard only when RunPending runs the queue.
 * The last test covers the test double, which differs from the host source in reporting unchanged
 * flags too.
 */
#include "platform/host/net/NetworkReachability.h"

#include <arpa/inet.h>
#include <net/route.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/system/SerialQueue.h"
#include "tests/platform/host/net/RouteTables.h"
#include "tests/platform/host/system/TemporaryFolder.h"

namespace {

constexpr uint32_t kReachable = kReachabilityReachable;
constexpr uint32_t kDirect = kReachabilityIsDirect;
constexpr uint32_t kWwan = kReachabilityIsWWAN;

// Builds the route a parsed table line should equal. The family is left at the struct's default,
// unlike in Ipv6Default.
sNetworkRoute Route(const char* name, const char* destination, uint8_t prefix, bool gateway, uint32_t metric = 0) {
    sNetworkRoute route;
    route.interfaceName = name;
    in_addr address{};
    inet_pton(AF_INET, destination, &address);
    std::memcpy(route.destination.data(), &address, 4);
    route.prefixLength = prefix;
    route.hasGateway = gateway;
    route.metric = metric;
    return route;
}

// Destination and prefix length keep their defaults; the flag case below relies on these
// describing a route to everywhere.
sNetworkRoute Ipv6Default(const char* name) {
    sNetworkRoute route;
    route.interfaceName = name;
    route.family = AF_INET6;
    route.hasGateway = true;
    return route;
}

// The value stays in network byte order, as inet_pton leaves it. The cases pass std::nullopt
// instead when they ask about the internet as a whole.
tReachabilityTarget Address(const char* dotted) {
    in_addr address{};
    inet_pton(AF_INET, dotted, &address);
    return address.s_addr;
}

TEST(NetworkReachabilityTest, TheKernelsTablesGiveTheirUsableRoutes) {
    // Two of the five lines survive: the reject route, the route without RTF_UP and the garbage
    // are skipped, and none of them spoils the rest of the table.
    const std::string ipv4 = std::string(kIpv4Header) +
                             Ipv4Line("eth0", "0.0.0.0", "192.0.2.1", RTF_UP | RTF_GATEWAY, 100, "0.0.0.0") +
                             Ipv4Line("eth0", "192.0.2.0", "0.0.0.0", RTF_UP, 0, "255.255.255.0") +
                             Ipv4Line("eth0", "198.51.100.0", "0.0.0.0", RTF_UP | RTF_REJECT, 0, "255.255.255.0") +
                             Ipv4Line("eth1", "203.0.113.0", "0.0.0.0", 0, 0, "255.255.255.0") + "garbage line\n";
    EXPECT_EQ(ParseIpv4Routes(ipv4), (std::vector<sNetworkRoute>{Route("eth0", "0.0.0.0", 0, true, 100),
                                                                 Route("eth0", "192.0.2.0", 24, false)}));

    const std::string ipv6 = Ipv6Line(kZero6, 0, "fd000000000000000000000000000001", RTF_UP | RTF_GATEWAY, "eth0") +
                             Ipv6Line(kZero6, 0, kZero6, RTF_UP | RTF_REJECT, "lo") +
                             Ipv6Line("fd000000000000000000000000000000", 64, kZero6, RTF_UP, "eth0");
    const std::vector<sNetworkRoute> routes = ParseIpv6Routes(ipv6);
    // Fatal on purpose, since the checks below index both routes.
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0].family, AF_INET6);
    EXPECT_EQ(routes[0].prefixLength, 0);
    EXPECT_TRUE(routes[0].hasGateway);
    // Ipv6Line writes the metric in hex, so 1024 stands in the table as 00000400; read as decimal
    // it would come out as 400. The prefix 64 is likewise written as 40.
    EXPECT_EQ(routes[0].metric, 1024u);
    EXPECT_EQ(routes[1].prefixLength, 64);
    EXPECT_EQ(routes[1].destination[0], 0xfd);
    EXPECT_FALSE(routes[1].hasGateway);
}

// The name becomes part of the gtest name, so it has to be unique among the cases and made of
// letters and digits.
struct sFlagsCase {
    const char* name;
    sNetworkState state;
    tReachabilityTarget target;
    uint32_t flags;
};

class ReachabilityFlagsTest : public testing::TestWithParam<sFlagsCase> {};

TEST_P(ReachabilityFlagsTest, TheRouteToTheAddressDecides) {
    EXPECT_EQ(ReachabilityFlags(GetParam().state, GetParam().target), GetParam().flags);
}

// After the name come whether the interface is up and whether it is a mobile one.
const sNetworkInterface kEthUp{"eth0", true, false};
const sNetworkInterface kEthDown{"eth0", false, false};
const sNetworkInterface kModem{"wwan0", true, true};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReachabilityFlagsTest,
    testing::Values(
        sFlagsCase{"NoRoutes", {{}, {kEthUp}}, std::nullopt, 0},
        sFlagsCase{"DefaultViaGateway", {{Route("eth0", "0.0.0.0", 0, true)}, {kEthUp}}, std::nullopt, kReachable},
        sFlagsCase{"AllZeroAddressIsTheInternet",
                   {{Route("eth0", "0.0.0.0", 0, true)}, {kEthUp}}, Address("0.0.0.0"), kReachable},
        sFlagsCase{"DefaultOnADownInterface", {{Route("eth0", "0.0.0.0", 0, true)}, {kEthDown}}, std::nullopt, 0},
        sFlagsCase{"InterfaceUnknown", {{Route("eth9", "0.0.0.0", 0, true)}, {kEthUp}}, std::nullopt, 0},
        sFlagsCase{"OnlyALocalNetworkIsNoInternet",
                   {{Route("eth0", "192.0.2.0", 24, false)}, {kEthUp}}, std::nullopt, 0},
        sFlagsCase{"PointToPointModem",
                   {{Route("wwan0", "0.0.0.0", 0, false)}, {kModem}}, std::nullopt, kReachable | kDirect | kWwan},
        sFlagsCase{"CheapestDefaultWins",
                   {{Route("wwan0", "0.0.0.0", 0, true, 700), Route("eth0", "0.0.0.0", 0, true, 100)},
                    {kModem, kEthUp}},
                   std::nullopt, kReachable},
        sFlagsCase{"TheUpDefaultWinsOverACheaperDownOne",
                   {{Route("eth0", "0.0.0.0", 0, true, 100), Route("wwan0", "0.0.0.0", 0, true, 700)},
                    {kEthDown, kModem}},
                   std::nullopt, kReachable | kWwan},
        sFlagsCase{"IPv6DefaultAlone", {{Ipv6Default("eth0")}, {kEthUp}}, std::nullopt, kReachable},
        sFlagsCase{"AddressOnTheLocalNetwork",
                   {{Route("eth0", "0.0.0.0", 0, true), Route("eth0", "192.0.2.0", 24, false)}, {kEthUp}},
                   Address("192.0.2.77"), kReachable | kDirect},
        sFlagsCase{"AddressElsewhereTakesTheDefault",
                   {{Route("eth0", "0.0.0.0", 0, true), Route("eth0", "192.0.2.0", 24, false)}, {kEthUp}},
                   Address("198.51.100.7"), kReachable},
        sFlagsCase{"AddressWithoutAnyRoute",
                   {{Route("eth0", "192.0.2.0", 24, false)}, {kEthUp}}, Address("198.51.100.7"), 0},
        sFlagsCase{"LinkLocalNetwork",
                   {{Route("eth0", "169.254.0.0", 16, false)}, {kEthUp}}, Address("169.254.0.0"),
                   kReachable | kDirect}),
    [](const testing::TestParamInfo<sFlagsCase>& info) { return info.param.name; });

// The kernel's tables as files under a test folder.
class HostReachabilityTest : public testing::Test {
protected:
    // The tests expect eth0 and wwan0 to be up and eth1 to be down. An operstate of "unknown"
    // therefore has to count as up, and wwan0 is the one interface whose uevent carries
    // DEVTYPE=wwan.
    HostReachabilityTest() {
        Interface("eth0", "0x1003\n", "up\n", "INTERFACE=eth0\nIFINDEX=4\n");
        Interface("wwan0", "0x1091\n", "unknown\n", "DEVTYPE=wwan\nINTERFACE=wwan0\n");
        Interface("eth1", "0x1002\n", "down\n", "INTERFACE=eth1\n");
    }

    // Gives each interface its own folder with one file per attribute, the layout Linux uses under
    // /sys/class/net.
    void Interface(const std::string& name, const char* flags, const char* operState, const char* uevent) {
        folder.Write("sys/" + name + "/flags", flags);
        folder.Write("sys/" + name + "/operstate", operState);
        folder.Write("sys/" + name + "/uevent", uevent);
    }
    // Replaces the whole table. An empty argument leaves a readable table with no routes, which
    // means no flags; a missing file is an error instead.
    void Routes(const std::string& lines) { folder.Write("proc/route", kIpv4Header + lines); }

    cTemporaryFolder folder;
};

TEST_F(HostReachabilityTest, TheStateNamesEveryRoutedInterfaceOnce) {
    // Five routes name four interfaces: eth0 has two routes but is listed once, in the order of
    // first appearance. Joined to the sys folder, "../x" would lead out of it; that name is
    // reported as down while its route is kept.
    Routes(Ipv4Line("eth0", "0.0.0.0", "192.0.2.1", RTF_UP | RTF_GATEWAY, 0, "0.0.0.0") +
           Ipv4Line("eth0", "192.0.2.0", "0.0.0.0", RTF_UP, 0, "255.255.255.0") +
           Ipv4Line("wwan0", "10.0.0.0", "0.0.0.0", RTF_UP, 0, "255.0.0.0") +
           Ipv4Line("eth1", "172.16.0.0", "0.0.0.0", RTF_UP, 0, "255.240.0.0") +
           Ipv4Line("../x", "172.17.0.0", "0.0.0.0", RTF_UP, 0, "255.255.0.0"));
    // The reject route is dropped, so it adds neither a sixth route nor lo to the interfaces.
    folder.Write("proc/ipv6_route", Ipv6Line(kZero6, 0, kZero6, RTF_UP | RTF_REJECT, "lo"));
    sNetworkState state;
    ASSERT_EQ(ReadNetworkState(folder.Path() / "proc", folder.Path() / "sys", state), 0);
    EXPECT_EQ(state.routes.size(), 5u);
    EXPECT_EQ(state.interfaces, (std::vector<sNetworkInterface>{{"eth0", true, false},
                                                                {"wwan0", true, true},
                                                                {"eth1", false, false},
                                                                {"../x", false, false}}));

    sNetworkState none;
    EXPECT_EQ(ReadNetworkState(folder.Path() / "missing", folder.Path() / "sys", none), ENOENT);
}

TEST_F(HostReachabilityTest, AScheduledReferenceHearsOfEachChangeOnceOnItsQueue) {
    Routes(Ipv4Line("eth0", "0.0.0.0", "192.0.2.1", RTF_UP | RTF_GATEWAY, 0, "0.0.0.0"));
    cHostNetworkReachability source(folder.Path() / "proc", folder.Path() / "sys");
    sockaddr_in internet{};
    internet.sin_family = AF_INET;
    // Starts at -1, so the 0 expected below can only come from the call.
    int32_t error = -1;
    const std::shared_ptr<iReachabilityRef> ref = source.CreateWithAddress(internet, error);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(error, 0);
    uint32_t flags = 0;
    ASSERT_EQ(ref->GetFlags(flags), 0);
    EXPECT_EQ(flags, kReachable);

    cManualSerialQueue queue;
    std::vector<uint32_t> heard;
    ref->SetCallback([&](uint32_t changed) { heard.push_back(changed); });
    // Scheduling takes the current flags as the starting point, so the Recheck that follows finds
    // no change and reports nothing.
    ref->SetQueue(&queue);
    source.Recheck();
    queue.RunPending();
    EXPECT_TRUE(heard.empty()) << "nothing changed since it was scheduled";

    // Moves the default route from eth0 with a gateway to the modem without one, so the flags go
    // from kReachable to all three.
    Routes(Ipv4Line("wwan0", "0.0.0.0", "0.0.0.0", RTF_UP, 0, "0.0.0.0"));
    source.Recheck();
    // The second Recheck sees the flags the first one already noted, so the change is queued once.
    source.Recheck();
    EXPECT_TRUE(heard.empty()) << "only on the queue";
    queue.RunPending();
    EXPECT_EQ(heard, (std::vector<uint32_t>{kReachable | kDirect | kWwan}));

    // A null queue unschedules the reference. The emptied table would otherwise be heard as a
    // change to 0, yet GetFlags still answers when asked directly.
    ref->SetQueue(nullptr);
    Routes("");
    source.Recheck();
    queue.RunPending();
    EXPECT_EQ(heard.size(), 1u) << "unscheduled";
    ASSERT_EQ(ref->GetFlags(flags), 0);
    EXPECT_EQ(flags, 0u);
}

TEST_F(HostReachabilityTest, HostNamesAnswerAsTheInternetAndBadTargetsAreRefused) {
    Routes(Ipv4Line("eth0", "0.0.0.0", "192.0.2.1", RTF_UP | RTF_GATEWAY, 0, "0.0.0.0"));
    cHostNetworkReachability source(folder.Path() / "proc", folder.Path() / "sys");
    int32_t error = -1;
    // Names under .invalid never resolve, so being reachable here shows that the answer comes from
    // the default route and not from a lookup.
    const std::shared_ptr<iReachabilityRef> named = source.CreateWithName("example.invalid", error);
    ASSERT_NE(named, nullptr);
    uint32_t flags = 0;
    ASSERT_EQ(named->GetFlags(flags), 0);
    EXPECT_EQ(flags, kReachable);

    EXPECT_EQ(source.CreateWithName("", error), nullptr);
    EXPECT_EQ(error, EINVAL);
    sockaddr_in other{};
    // The struct is the IPv4 one but names another family; the family field alone gets it refused.
    other.sin_family = AF_INET6;
    EXPECT_EQ(source.CreateWithAddress(other, error), nullptr);
    EXPECT_EQ(error, EAFNOSUPPORT);

    // The reference already exists, so the error shows that GetFlags reads the table at the time
    // of the call.
    std::filesystem::remove(folder.Path() / "proc" / "route");
    EXPECT_EQ(named->GetFlags(flags), ENOENT);
}

TEST(TestNetworkReachabilityTest, TheDoubleCallsEveryScheduledReferenceWithWhatTheTestSets) {
    cTestNetworkReachability source;
    int32_t error = -1;
    const std::shared_ptr<iReachabilityRef> ref = source.CreateWithName("example.invalid", error);
    cManualSerialQueue queue;
    std::vector<uint32_t> heard;
    ref->SetCallback([&](uint32_t flags) { heard.push_back(flags); });
    ref->SetQueue(&queue);
    // Both calls come before the queue runs, and both are still delivered: the double queues one
    // callback per SetFlags and merges nothing.
    source.SetFlags(kReachable);
    source.SetFlags(kReachable);
    queue.RunPending();
    EXPECT_EQ(heard, (std::vector<uint32_t>{kReachable, kReachable})) << "unchanged flags are reported too";
    EXPECT_EQ(source.CallbackRegistrations(), 1);
    EXPECT_EQ(source.Created(), (std::vector<std::string>{"name example.invalid"}));

    // Works on a reference that already exists, while FailCreation below affects the next one to
    // be made.
    source.FailFlags(EIO);
    uint32_t flags = 0;
    EXPECT_EQ(ref->GetFlags(flags), EIO);
    source.FailCreation(ENOMEM);
    EXPECT_EQ(source.CreateWithAddress(sockaddr_in{}, error), nullptr);
    EXPECT_EQ(error, ENOMEM);
}

}  // namespace
