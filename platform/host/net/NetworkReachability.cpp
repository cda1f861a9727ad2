/*
 * Turns the kernel's routing tables and interface files into reachability flags and reports
 * changes to callbacks on serial queues. The text tables are parsed into an sNetworkState, from
 * which ReachabilityFlags picks the best route for a target. Scheduling a host reference records
 * its current flags as a baseline and starts the shared watch thread, which rereads the state
 * after kernel announcements and offers the result to the scheduled references. The source's mutex
 * guards its list of references, while each cReachabilitySchedule has its own. The test source
 * uses neither kernel nor thread and pushes the flags it is given.
 */
#include "platform/host/net/NetworkReachability.h"

#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <net/route.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/host/system/SerialQueue.h"

namespace {

// Where the kernel announces no changes (no netlink), the tables are read
// again this often.
constexpr int kPollMilliseconds = 2000;

// Runs of spaces and tabs count as one separator, so padded columns give no empty fields. The
// views point into the line and are valid only as long as the table's text.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
        const size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        const size_t end = std::min(line.find_first_of(" \t", start), line.size());
        fields.push_back(line.substr(start, end - start));
        at = end;
    }
    return fields;
}

template <typename T>
bool Hex(std::string_view text, T& value) {
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // The whole text must be digits: "1f" parses, while "1f\n", "0x1f" and an empty text fail.
    return failure == std::errc() && end == text.data() + text.size();
}

// Every line of the table after its header (the IPv4 table has one, the IPv6
// table none).
template <typename ParseLine>
std::vector<sNetworkRoute> ParseLines(std::string_view table, bool header, ParseLine parseLine) {
    std::vector<sNetworkRoute> routes;
    size_t at = 0;
    bool first = true;
    while (at < table.size()) {
        // A last line without a line feed ends at the table's size; at then passes the size and
        // the loop stops.
        const size_t end = std::min(table.find('\n', at), table.size());
        const std::string_view line = table.substr(at, end - at);
        at = end + 1;
        // The exchange must come first in the condition, so that first is cleared even for a table
        // without a header.
        if (std::exchange(first, false) && header) continue;
        sNetworkRoute route;
        uint32_t flags = 0;
        if (!parseLine(Fields(line), route, flags)) continue;
        // Both parsers only extract the flags; the filtering is done here for both. Flags 0003
        // mean up with a gateway, 0001 up and direct.
        if ((flags & RTF_UP) == 0 || (flags & RTF_REJECT) != 0) continue;
        route.hasGateway = (flags & RTF_GATEWAY) != 0;
        routes.push_back(std::move(route));
    }
    return routes;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    // Reads to the end of the stream rather than asking for a size, since files under /proc report
    // a size of 0. An empty file gives an empty string; nullopt means it could not be opened.
    text << file.rdbuf();
    return std::move(text).str();
}

// Up: administratively, and with its link up or of a kind that tracks no
// link state ("unknown", as loopback and tunnels report). The kernel's
// running flag is not among the flags it shows in sysfs.
sNetworkInterface ReadInterface(const std::filesystem::path& sysClassNet, const std::string& name) {
    // Starts as down and not mobile broadband, which is also the answer when the name is refused
    // or the files cannot be read.
    sNetworkInterface interface{name, false, false};
    // A name from the route table never holds a separator, but it is not
    // trusted to be a single path component.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return interface;
    const std::filesystem::path folder = sysClassNet / name;
    uint32_t flags = 0;
    const std::optional<std::string> flagText = ReadFile(folder / "flags");
    const std::optional<std::string> operState = ReadFile(folder / "operstate");
    if (flagText && operState) {
        std::string_view text = *flagText;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
        // Hex takes neither a prefix nor trailing characters, hence the trimming: "0x1003\n"
        // becomes "1003", whose lowest bit is IFF_UP.
        if (text.starts_with("0x")) text.remove_prefix(2);
        const bool administrativelyUp = Hex(text, flags) && (flags & IFF_UP) != 0;
        interface.up = administrativelyUp && (operState->starts_with("up") || operState->starts_with("unknown"));
    }
    // Mobile-broadband drivers name their device type.
    if (const std::optional<std::string> uevent = ReadFile(folder / "uevent")) {
        std::istringstream lines(*uevent);
        for (std::string line; std::getline(lines, line);) {
            if (line == "DEVTYPE=wwan") interface.wwan = true;
        }
    }
    return interface;
}

bool Contains(const sNetworkRoute& route, in_addr_t address) {
    if (route.family != AF_INET || route.prefixLength > 32) return false;
    uint32_t network = 0;
    std::copy_n(route.destination.begin(), 4, reinterpret_cast<uint8_t*>(&network));
    // A prefix of 0 has its own case because shifting a 32-bit value by 32 is undefined. For 24
    // the shift is 8, giving 0xffffff00, which htonl puts in the byte order of both addresses.
    const uint32_t mask = route.prefixLength == 0 ? 0u : htonl(~0u << (32 - route.prefixLength));
    return (address & mask) == (network & mask);
}

}  // namespace

std::vector<sNetworkRoute> ParseIpv4Routes(std::string_view table) {
    // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT,
    // addresses as the host's integers of network-order bytes.
    return ParseLines(table, true, [](const std::vector<std::string_view>& f, sNetworkRoute& route, uint32_t& flags) {
        uint32_t destination = 0;
        uint32_t mask = 0;
        // Eight fields are needed to reach the mask, so short and blank lines are rejected before
        // any index is used.
        if (f.size() < 8 || !Hex(f[1], destination) || !Hex(f[3], flags) || !Hex(f[7], mask)) {
            return false;
        }
        // The metric column is decimal.
        const auto [end, failure] = std::from_chars(f[6].data(), f[6].data() + f[6].size(), route.metric);
        if (failure != std::errc() || end != f[6].data() + f[6].size()) return false;
        route.interfaceName = std::string(f[0]);
        route.family = AF_INET;
        // The integer's bytes in memory are already in network order, so they are copied without a
        // swap. On a little-endian host "0001A8C0" becomes the bytes C0 A8 01 00, which is
        // 192.168.1.0.
        std::copy_n(reinterpret_cast<const uint8_t*>(&destination), 4, route.destination.begin());
        const uint32_t hostMask = ntohl(mask);
        route.prefixLength = static_cast<uint8_t>(__builtin_popcount(hostMask));
        return true;
    });
}

std::vector<sNetworkRoute> ParseIpv6Routes(std::string_view table) {
    // destination prefix source prefix next-hop metric refcnt use flags
    // device; addresses as 32 hex digits, numbers in hex.
    return ParseLines(table, false, [](const std::vector<std::string_view>& f, sNetworkRoute& route, uint32_t& flags) {
        uint32_t prefix = 0;
        // Exactly 32 digits are required so that the loop below finds two for each of the 16
        // bytes, and the limit of 128 also keeps the prefix within uint8_t.
        if (f.size() < 10 || f[0].size() != 32 || !Hex(f[1], prefix) || prefix > 128 || !Hex(f[5], route.metric) ||
            !Hex(f[8], flags)) {
            return false;
        }
        for (size_t i = 0; i < 16; ++i) {
            if (!Hex(f[0].substr(i * 2, 2), route.destination[i])) return false;
        }
        route.interfaceName = std::string(f[9]);
        route.family = AF_INET6;
        route.prefixLength = static_cast<uint8_t>(prefix);
        return true;
    });
}

// Replaces the contents of state on success and leaves them alone when the IPv4 table cannot be
// read.
int32_t ReadNetworkState(const std::filesystem::path& procNet, const std::filesystem::path& sysClassNet,
                         sNetworkState& state) {
    const std::optional<std::string> ipv4 = ReadFile(procNet / "route");
    // EIO stands in when errno holds nothing, so a failure never returns 0, which callers take as
    // success.
    if (!ipv4) return errno != 0 ? errno : EIO;
    state.routes = ParseIpv4Routes(*ipv4);
    // Without IPv6 the kernel has no such table.
    if (const std::optional<std::string> ipv6 = ReadFile(procNet / "ipv6_route")) {
        std::vector<sNetworkRoute> routes = ParseIpv6Routes(*ipv6);
        state.routes.insert(state.routes.end(), std::make_move_iterator(routes.begin()),
                            std::make_move_iterator(routes.end()));
    }
    state.interfaces.clear();
    for (const sNetworkRoute& route : state.routes) {
        // Several routes often share an interface; its files are read once, and each name appears
        // once in the list.
        const bool known = std::ranges::any_of(
            state.interfaces, [&](const sNetworkInterface& interface) { return interface.name == route.interfaceName; });
        if (!known) state.interfaces.push_back(ReadInterface(sysClassNet, route.interfaceName));
    }
    return 0;
}

uint32_t ReachabilityFlags(const sNetworkState& state, const tReachabilityTarget& target) {
    const bool internet = !target || *target == 0;
    const sNetworkRoute* best = nullptr;
    const sNetworkInterface* bestInterface = nullptr;
    for (const sNetworkRoute& route : state.routes) {
        // The internet accepts only default routes, of either address family. A specific address
        // accepts any IPv4 route containing it, the default route included.
        if (internet ? route.prefixLength != 0 : !Contains(route, *target)) continue;
        const auto interface = std::ranges::find(state.interfaces, route.interfaceName, &sNetworkInterface::name);
        // Routes over interfaces that are down are skipped before the comparison, so a less
        // specific route over a working interface can still be chosen.
        if (interface == state.interfaces.end() || !interface->up) continue;
        // The most specific route wins, then the cheapest.
        if (best == nullptr || route.prefixLength > best->prefixLength ||
            (route.prefixLength == best->prefixLength && route.metric < best->metric)) {
            best = &route;
            bestInterface = &*interface;
        }
    }
    if (best == nullptr) return 0;
    uint32_t flags = kReachabilityReachable;
    if (!best->hasGateway) flags |= kReachabilityIsDirect;
    if (bestInterface->wwan) flags |= kReachabilityIsWWAN;
    return flags;
}

// ---- cReachabilitySchedule

void cReachabilitySchedule::SetCallback(iReachabilityRef::Callback callback) {
    std::lock_guard lock(mMutex);
    mCallback = std::move(callback);
}

// The queue and its baseline change under one lock, so Deliver never compares against the flags of
// an earlier schedule. Without a baseline, the next flags count as a change.
void cReachabilitySchedule::SetQueue(iSerialQueue* queue, std::optional<uint32_t> flags) {
    std::lock_guard lock(mMutex);
    mQueue = queue;
    mLastFlags = flags;
}

bool cReachabilitySchedule::IsScheduled() const {
    std::lock_guard lock(mMutex);
    return mQueue != nullptr;
}

void cReachabilitySchedule::Deliver(uint32_t flags, bool onlyChanges) {
    std::lock_guard lock(mMutex);
    if (mQueue == nullptr || !mCallback) return;
    if (onlyChanges && mLastFlags == flags) return;
    // Recorded only when really handed over: a change that arrives while no callback is set stays
    // unreported and is offered again at the next Deliver.
    mLastFlags = flags;
    // Handed over under the lock, so that an unscheduling that returned has
    // seen the last of it.
    mQueue->Async([callback = mCallback, flags] { callback(flags); });
}

// ---- cHostNetworkReachability

class cHostNetworkReachability::cRef final : public iReachabilityRef {
public:
    cRef(cHostNetworkReachability& source, tReachabilityTarget target) : mSource(source), mTarget(target) {}

    int32_t GetFlags(uint32_t& flags) override {
        sNetworkState state;
        if (const int32_t error = mSource.Read(state)) return error;
        flags = ReachabilityFlags(state, mTarget);
        return 0;
    }
    int32_t SetCallback(Callback callback) override {
        schedule.SetCallback(std::move(callback));
        return 0;
    }
    // Takes the baseline before scheduling; if the flags cannot be read, the first successful
    // recheck reports them. Passing null clears the queue but leaves the watch thread running for
    // other references.
    int32_t SetQueue(iSerialQueue* queue) override {
        std::optional<uint32_t> flags;
        if (queue != nullptr) {
            uint32_t now = 0;
            if (GetFlags(now) == 0) flags = now;
        }
        schedule.SetQueue(queue, flags);
        if (queue != nullptr) mSource.StartWatching();
        return 0;
    }

    const tReachabilityTarget& Target() const { return mTarget; }

    // Public because the source's Recheck tests and delivers through it directly.
    cReachabilitySchedule schedule;

private:
    cHostNetworkReachability& mSource;
    tReachabilityTarget mTarget;
};

cHostNetworkReachability::cHostNetworkReachability(std::filesystem::path procNet, std::filesystem::path sysClassNet)
    : mProcNet(std::move(procNet)), mSysClassNet(std::move(sysClassNet)) {}

// The order matters: the event wakes the thread from poll, the join waits out a Recheck in
// progress, and only then is the descriptor that the thread polls closed.
cHostNetworkReachability::~cHostNetworkReachability() {
    if (mWatcher.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(mStopEvent, &one, sizeof one);
        mWatcher.join();
    }
    if (mStopEvent >= 0) close(mStopEvent);
}

std::shared_ptr<iReachabilityRef> cHostNetworkReachability::CreateWithAddress(const sockaddr_in& address,
                                                                              int32_t& error) {
    if (address.sin_family != AF_INET) {
        error = EAFNOSUPPORT;
        return nullptr;
    }
    error = 0;
    // The address stays in network order, as Contains expects.
    auto ref = std::make_shared<cRef>(*this, address.sin_addr.s_addr);
    Track(ref);
    return ref;
}

std::shared_ptr<iReachabilityRef> cHostNetworkReachability::CreateWithName(std::string_view name, int32_t& error) {
    if (name.empty()) {
        error = EINVAL;
        return nullptr;
    }
    error = 0;
    // The name is checked only for being empty and is not kept; having no target selects the
    // internet.
    auto ref = std::make_shared<cRef>(*this, std::nullopt);
    Track(ref);
    return ref;
}

int32_t cHostNetworkReachability::Read(sNetworkState& state) const {
    // Clears an errno left by an earlier call, which ReadNetworkState could otherwise return as
    // its own failure.
    errno = 0;
    return ReadNetworkState(mProcNet, mSysClassNet, state);
}

// The list holds weak references, so callers alone decide how long a reference lives. Expired
// entries are removed at each creation, which keeps the list from growing without end.
void cHostNetworkReachability::Track(const std::shared_ptr<cRef>& ref) {
    std::lock_guard lock(mMutex);
    std::erase_if(mRefs, [](const std::weak_ptr<cRef>& weak) { return weak.expired(); });
    mRefs.push_back(ref);
}

// Collects strong references under the lock, then reads files and delivers without it, so creating
// references is not held up meanwhile. All the references are judged against the same state.
void cHostNetworkReachability::Recheck() {
    std::vector<std::shared_ptr<cRef>> scheduled;
    {
        std::lock_guard lock(mMutex);
        for (const std::weak_ptr<cRef>& weak : mRefs) {
            if (std::shared_ptr<cRef> ref = weak.lock(); ref && ref->schedule.IsScheduled()) {
                scheduled.push_back(std::move(ref));
            }
        }
    }
    if (scheduled.empty()) return;
    sNetworkState state;
    if (Read(state) != 0) return;  // the next change tries again
    for (const std::shared_ptr<cRef>& ref : scheduled) ref->schedule.Deliver(ReachabilityFlags(state, ref->Target()), true);
}

// Every scheduling calls this, but a running watcher makes it return at once. The event is created
// before the thread because Watch reads mStopEvent without a lock; if that fails, the next
// scheduling tries again.
void cHostNetworkReachability::StartWatching() {
    std::lock_guard lock(mMutex);
    if (mWatcher.joinable()) return;
    mStopEvent = eventfd(0, EFD_CLOEXEC);
    if (mStopEvent < 0) return;  // no watching: the flags can still be read
    mWatcher = std::thread([this] { Watch(); });
    pthread_setname_np(mWatcher.native_handle(), "reachability");
}

void cHostNetworkReachability::Watch() {
    int announcements = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (announcements >= 0) {
        sockaddr_nl local{};
        local.nl_family = AF_NETLINK;
        local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE | RTMGRP_IPV4_IFADDR |
                          RTMGRP_IPV6_IFADDR;
        if (bind(announcements, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            close(announcements);
            announcements = -1;
        }
    }
    pollfd waits[2] = {{mStopEvent, POLLIN, 0}, {announcements, POLLIN, 0}};
    for (;;) {
        // With announcements the wait has no time limit; without them only the stop event is
        // polled, and each timeout leads to a recheck.
        const int ready = poll(waits, announcements >= 0 ? 2 : 1, announcements >= 0 ? -1 : kPollMilliseconds);
        if (ready < 0 && errno != EINTR) break;
        if ((waits[0].revents & POLLIN) != 0) break;
        if (announcements >= 0 && (waits[1].revents & POLLIN) != 0) {
            // The announcements only say that something changed.
            char buffer[8192];
            // Drains the queued messages so that a burst causes one recheck, not one for each
            // message. The socket is non-blocking, so recv fails once it is empty and ends the
            // loop.
            while (recv(announcements, buffer, sizeof buffer, 0) > 0) {
            }
        }
        Recheck();
    }
    if (announcements >= 0) close(announcements);
}

// ---- cTestNetworkReachability

class cTestNetworkReachability::cRef final : public iReachabilityRef {
public:
    explicit cRef(cTestNetworkReachability& source) : mSource(source) {}

    int32_t GetFlags(uint32_t& flags) override {
        if (const int32_t error = mSource.mFlagsError.load()) return error;
        flags = mSource.mFlags.load();
        return 0;
    }
    int32_t SetCallback(Callback callback) override {
        if (const int32_t error = mSource.mCallbackError.load()) return error;
        // Counts only registrations that succeed with a non-empty callback.
        if (callback) ++mSource.mCallbackRegistrations;
        schedule.SetCallback(std::move(callback));
        return 0;
    }
    int32_t SetQueue(iSerialQueue* queue) override {
        // Unscheduling with null succeeds even while FailQueue is in force.
        if (queue != nullptr) {
            if (const int32_t error = mSource.mQueueError.load()) return error;
        }
        schedule.SetQueue(queue, std::nullopt);
        return 0;
    }

    cReachabilitySchedule schedule;

private:
    cTestNetworkReachability& mSource;
};

std::shared_ptr<iReachabilityRef> cTestNetworkReachability::CreateWithAddress(const sockaddr_in& address,
                                                                              int32_t& error) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return Make(std::string("address ") + text, error);
}

std::shared_ptr<iReachabilityRef> cTestNetworkReachability::CreateWithName(std::string_view name, int32_t& error) {
    return Make("name " + std::string(name), error);
}

std::shared_ptr<iReachabilityRef> cTestNetworkReachability::Make(std::string what, int32_t& error) {
    error = mCreationError.load();
    if (error != 0) return nullptr;
    auto ref = std::make_shared<cRef>(*this);
    // Recorded after the error check, so refused creations do not show up in Created.
    mCreated.push_back(std::move(what));
    std::erase_if(mRefs, [](const std::weak_ptr<cRef>& weak) { return weak.expired(); });
    mRefs.push_back(ref);
    return ref;
}

void cTestNetworkReachability::SetFlags(uint32_t flags) {
    // The flags are stored before the deliveries, so a callback that calls GetFlags sees the new
    // value.
    mFlags = flags;
    for (const std::weak_ptr<cRef>& weak : mRefs) {
        if (const std::shared_ptr<cRef> ref = weak.lock()) ref->schedule.Deliver(flags, false);
    }
}
