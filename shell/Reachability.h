#pragma once
// The shell's network reachability notifier: whether the network can be
// reached and by which kind of link, and a notification on the default
// notification centre (Notifications.h) whenever that changes.
//
// Each instance watches one target through a reference of the shell's
// reachability source: the kernel's routing tables and links by default
// (NetworkReachability.h), a test's double where one is put in place. The
// source hands changes to the shell's main queue, which the host loop runs
// every turn, so the notification is posted on the main thread.

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/host/net/NetworkReachability.h"

enum : int32_t {
    kNotReachable = 0,
    kReachableViaWiFi = 1,  // or any link other than mobile broadband
    kReachableViaWWAN = 2,
};

// Posted with the instance as its object on every change.
inline constexpr std::string_view kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class IOSReachability {
public:
    // Each is null when the source gives no reference.
    // A host name answers as the internet connection, with no look-up.
    static std::unique_ptr<IOSReachability> ReachabilityWithHostName(std::string_view hostName);
    static std::unique_ptr<IOSReachability> ReachabilityWithAddress(const sockaddr_in& address);
    // The default route (0.0.0.0).
    static std::unique_ptr<IOSReachability> ReachabilityForInternetConnection();
    // The link-local network 169.254.0.0, judged by the local Wi-Fi rule.
    static std::unique_ptr<IOSReachability> ReachabilityForLocalWiFi();

    // The class methods always pass a reference; one made without is a
    // programming error that the status reads report.
    explicit IOSReachability(std::shared_ptr<iReachabilityRef> reachabilityRef);
    ~IOSReachability();
    IOSReachability(const IOSReachability&) = delete;
    IOSReachability& operator=(const IOSReachability&) = delete;

    // Installs the change callback and schedules the reference on the main
    // queue; true only when both succeed.
    bool StartNotifier();
    void StopNotifier();

    // 0 when the flags cannot be read.
    int32_t CurrentReachabilityStatus() const;
    // False when the flags cannot be read.
    bool ConnectionRequired() const;

    static int32_t NetworkStatusForFlags(uint32_t flags);
    static int32_t LocalWiFiStatusForFlags(uint32_t flags);

private:
    bool mAlwaysReturnLocalWiFiStatus = false;
    std::shared_ptr<iReachabilityRef> mReachabilityRef;
    // Change callbacks already queued when the instance goes find this gone.
    std::shared_ptr<IOSReachability*> mAlive;
};

// The change callback as the source calls it on the main thread, with the
// instance as its context: posts kReachabilityChangedNotification. A null
// context, or one that is no live IOSReachability, is a programming error.
void ReachabilityCallback(uint32_t flags, void* info);

// Where new instances get their references; null puts the host's own back.
// The source must outlive the instances made from it. Main thread.
void SetReachabilitySource(iNetworkReachability* source);
