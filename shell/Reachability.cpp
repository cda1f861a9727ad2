/*
 * Builds reachability objects from the current source and turns their change callbacks into
 * notifications on the main thread. The factories ask the source for a reference and wrap it, or
 * return null when there is none. StartNotifier ties the callback to the object through a weak
 * pointer and schedules it on the main queue; a change then goes through ReachabilityCallback,
 * which looks the object up in the list of live instances before it posts. Status reads do not
 * depend on the notifier: they fetch the flags at the time of the call and map them to a status
 * value.
 */
#include "shell/Reachability.h"

#include <arpa/inet.h>

#include <algorithm>
#include <future>
#include <utility>
#include <vector>

#include "platform/host/system/MainQueue.h"
#include "platform/host/system/SerialQueue.h"
#include "shell/Application.h"
#include "shell/Notifications.h"
#include "shell/ShellLog.h"

namespace {

// The shell's main queue as a serial queue, for sources that hand their
// callbacks to one.
class cMainDispatchQueue final : public iSerialQueue {
public:
    void Async(Task task) override { DispatchAfter(0.0, std::move(task)); }
    // On the main thread the task runs at once: queued there, it would wait for a queue that the
    // blocked thread itself has to run, and never return.
    void Sync(const Task& task) override {
        if (cMainQueue::IsMainThread()) {
            task();
            return;
        }
        std::promise<void> done;
        // Capturing by reference works because the caller's frame stays blocked until set_value
        // has run.
        DispatchAfter(0.0, [&] {
            task();
            done.set_value();
        });
        done.get_future().wait();
    }
};

cMainDispatchQueue& MainDispatchQueue() {
    static cMainDispatchQueue queue;
    return queue;
}

iNetworkReachability* gSource = nullptr;

iNetworkReachability& Source() {
    if (gSource != nullptr) return *gSource;
    static cHostNetworkReachability host;
    return host;
}

// The instances alive now, so that a callback's context can be checked.
std::vector<const IOSReachability*>& LiveInstances() {
    static std::vector<const IOSReachability*> live;
    return live;
}

std::unique_ptr<IOSReachability> FromReference(std::shared_ptr<iReachabilityRef> ref, int32_t error,
                                               std::string_view what) {
    if (ref == nullptr) {
        ShellLog("no reachability for %.*s (error %d)", static_cast<int>(what.size()), what.data(), error);
        return nullptr;
    }
    return std::make_unique<IOSReachability>(std::move(ref));
}

}  // namespace

void SetReachabilitySource(iNetworkReachability* source) { gSource = source; }

std::unique_ptr<IOSReachability> IOSReachability::ReachabilityWithHostName(std::string_view hostName) {
    int32_t error = 0;
    return FromReference(Source().CreateWithName(hostName, error), error, "a host name");
}

std::unique_ptr<IOSReachability> IOSReachability::ReachabilityWithAddress(const sockaddr_in& address) {
    int32_t error = 0;
    return FromReference(Source().CreateWithAddress(address, error), error, "an address");
}

std::unique_ptr<IOSReachability> IOSReachability::ReachabilityForInternetConnection() {
    sockaddr_in zero{};
    zero.sin_family = AF_INET;
    return ReachabilityWithAddress(zero);
}

std::unique_ptr<IOSReachability> IOSReachability::ReachabilityForLocalWiFi() {
    sockaddr_in linkLocal{};
    linkLocal.sin_family = AF_INET;
    // s_addr is kept in network byte order, hence htonl.
    linkLocal.sin_addr.s_addr = htonl(0xA9FE0000u);  // 169.254.0.0
    std::unique_ptr<IOSReachability> reachability = ReachabilityWithAddress(linkLocal);
    if (reachability) reachability->mAlwaysReturnLocalWiFiStatus = true;
    return reachability;
}

// mAlive holds this object's address, which stays right for its whole life because copying is
// deleted and so the object cannot be moved either.
IOSReachability::IOSReachability(std::shared_ptr<iReachabilityRef> reachabilityRef)
    : mReachabilityRef(std::move(reachabilityRef)), mAlive(std::make_shared<IOSReachability*>(this)) {
    LiveInstances().push_back(this);
}

IOSReachability::~IOSReachability() {
    StopNotifier();
    std::erase(LiveInstances(), this);
}

bool IOSReachability::StartNotifier() {
    if (mReachabilityRef == nullptr) return false;
    const std::weak_ptr<IOSReachability*> alive = mAlive;
    const auto callback = [alive](uint32_t flags) {
        if (const std::shared_ptr<IOSReachability*> self = alive.lock()) ReachabilityCallback(flags, *self);
    };
    // The callback goes in before the queue, so that delivery is not switched on without one; if
    // the first call fails, the second is not made.
    return mReachabilityRef->SetCallback(callback) == 0 && mReachabilityRef->SetQueue(&MainDispatchQueue()) == 0;
}

void IOSReachability::StopNotifier() {
    if (mReachabilityRef != nullptr) mReachabilityRef->SetQueue(nullptr);
}

int32_t IOSReachability::CurrentReachabilityStatus() const {
    if (mReachabilityRef == nullptr) {
        ShellAssertionFailure("currentNetworkStatus called with NULL SCNetworkReachabilityRef");
        // Reached only when the assertion handler returns, as the default one does where assert is
        // compiled out.
        return kNotReachable;
    }
    uint32_t flags = 0;
    if (mReachabilityRef->GetFlags(flags) != 0) return kNotReachable;
    return mAlwaysReturnLocalWiFiStatus ? LocalWiFiStatusForFlags(flags) : NetworkStatusForFlags(flags);
}

bool IOSReachability::ConnectionRequired() const {
    if (mReachabilityRef == nullptr) {
        ShellAssertionFailure("connectionRequired called with NULL reachabilityRef");
        return false;
    }
    uint32_t flags = 0;
    return mReachabilityRef->GetFlags(flags) == 0 && (flags & kReachabilityConnectionRequired) != 0;
}

// The order of the tests matters. Mobile broadband is answered before the connection flags are
// looked at, so a reachable WWAN link gives 2 even when a connection is still required. On other
// links, reachable with connection required gives 0; on-demand or on-traffic added to that gives
// 1; intervention required on top gives 0 again.
int32_t IOSReachability::NetworkStatusForFlags(uint32_t flags) {
    if ((flags & kReachabilityReachable) == 0) return kNotReachable;
    if ((flags & kReachabilityIsWWAN) != 0) return kReachableViaWWAN;
    const bool connectsItself = (flags & (kReachabilityConnectionOnDemand | kReachabilityConnectionOnTraffic)) != 0 &&
                                (flags & kReachabilityInterventionRequired) == 0;
    if ((flags & kReachabilityConnectionRequired) == 0 || connectsItself) return kReachableViaWiFi;
    return kNotReachable;
}

// Both bits are needed, so reachable without direct gives 0. The WWAN and connection flags play no
// part here.
int32_t IOSReachability::LocalWiFiStatusForFlags(uint32_t flags) {
    constexpr uint32_t kDirectlyReachable = kReachabilityReachable | kReachabilityIsDirect;
    return (flags & kDirectlyReachable) == kDirectlyReachable ? kReachableViaWiFi : kNotReachable;
}

void ReachabilityCallback(uint32_t /*flags*/, void* info) {
    if (info == nullptr) {
        ShellAssertionFailure("info was NULL in ReachabilityCallback");
        return;
    }
    // Only addresses are compared, so a pointer that is not in the list is rejected without being
    // dereferenced.
    if (std::ranges::find(LiveInstances(), info) == LiveInstances().end()) {
        ShellAssertionFailure("info was wrong class in ReachabilityCallback");
        return;
    }
    // The flags are not passed on; a listener that wants the new state has to ask the posted
    // object.
    DefaultNotificationCenter().Post(kReachabilityChangedNotification, {}, info);
}
