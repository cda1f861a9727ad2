#pragma once
// The library's network reachability for its clients, exported with the
// facade: one reachability
// reference, for the general internet or for a host name, whose flags turn
// into a connection kind (Wi-Fi, cellular or unavailable). Once its notifier
// runs, every change of the flags is reported to the two optional callbacks
// and posted as the notification kReachabilityChanged, with the object as
// the notification's object. Nothing in the library starts a notifier or
// listens for the notification.
//
// The flags are written on the object's own serial queue, where the host's
// source calls back; reports run on the notification queue, or on the
// serial queue without one. connection() may be read from any thread except
// the serial queue while no flags have been read yet, as the first read
// waits for that queue. The source holds the object only weakly, so it may
// end while its notifier runs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/net/NetworkReachability.h"
#include "platform/host/system/SerialQueue.h"
#include "services/facade/ErrorValues.h"
#include "services/facade/ZentrikExport.h"

class cNotificationCenter;
class Reachability;

// The name constant the library also offers; nothing posts under it.
inline constexpr std::string_view ReachabilityChangedNotification = "ReachabilityChangedNotification";

// What the source's callback holds: the object, weakly.
class ReachabilityWeakifier {
public:
    explicit ReachabilityWeakifier(std::weak_ptr<Reachability> reachability)
        : reachability(std::move(reachability)) {}

    // "nil" when the object is gone, else its description().
    ZENTRIK_EXPORT std::string description() const;

    std::weak_ptr<Reachability> reachability;
};

class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    using NetworkReachable = std::function<void(Reachability&)>;
    using NetworkUnreachable = std::function<void(Reachability&)>;

    // The rules never give none; it exists for callers.
    enum class Connection : uint8_t { none, unavailable, wifi, cellular };
    // Kept for callers; no operation gives it.
    enum class NetworkStatus : uint8_t { notReachable, reachableViaWiFi, reachableViaWWAN };

    static constexpr std::string_view kReachabilityChanged = "reachabilityChanged";
    // The label of the serial queue's thread.
    static constexpr std::string_view kQueueLabel = "reachability";

    // "unavailable", "No Connection", "WiFi", "Cellular".
    ZENTRIK_EXPORT static std::string_view description(Connection connection);
    // "No Connection", "WiFi", "Cellular".
    ZENTRIK_EXPORT static std::string_view description(NetworkStatus status);
    // Ten characters: W R, a blank, c t i C D l d, each "-" when clear.
    ZENTRIK_EXPORT static std::string FlagText(uint32_t flags);

    // Over the reference. The serial queue runs its tasks on the target
    // queue when one is given, else on a thread of its own; reports run on
    // the notification queue when one is given. The queues must outlive the
    // object.
    ZENTRIK_EXPORT static std::shared_ptr<Reachability> Make(std::shared_ptr<iReachabilityRef> reference,
                                                             iSerialQueue* targetQueue = nullptr,
                                                             iSerialQueue* notificationQueue = nullptr);
    // For the host name, from the host's source; throws
    // failedToCreateWithHostname.
    ZENTRIK_EXPORT static std::shared_ptr<Reachability> Make(std::string_view hostname,
                                                             iSerialQueue* targetQueue = nullptr,
                                                             iSerialQueue* notificationQueue = nullptr);
    // For the general internet (the IPv4 address 0.0.0.0, port 0), from the
    // host's source; throws failedToCreateWithAddress.
    ZENTRIK_EXPORT static std::shared_ptr<Reachability> MakeForInternet(iSerialQueue* targetQueue = nullptr,
                                                                        iSerialQueue* notificationQueue = nullptr);
    ZENTRIK_EXPORT ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    // Starts reporting changes, reading the flags once (which counts as a
    // change). Throws unableToSetCallback, unableToSetDispatchQueue or
    // unableToGetFlags. Nothing when already running.
    ZENTRIK_EXPORT void startNotifier();
    ZENTRIK_EXPORT void stopNotifier();
    ZENTRIK_EXPORT bool notifierRunning() const;

    // The connection kind now, reading the flags first when none were read
    // yet (a failure there counts as unavailable).
    ZENTRIK_EXPORT Connection connection();
    Connection currentReachabilityStatus() { return connection(); }
    std::string_view currentReachabilityString() { return description(connection()); }
    // Wi-Fi or cellular.
    ZENTRIK_EXPORT bool isReachable();
    bool isReachableViaWiFi() { return connection() == Connection::wifi; }
    bool isReachableViaWWAN() { return connection() == Connection::cellular; }

    // "unavailable flags" before the first read, else FlagText.
    ZENTRIK_EXPORT std::string description() const;
    // The flags last read; none before the first read.
    ZENTRIK_EXPORT std::optional<uint32_t> flags() const;

    // Called on a change report: whenReachable when the connection is Wi-Fi
    // or cellular, whenUnreachable when unavailable. Set them before the
    // notifier starts.
    NetworkReachable whenReachable;
    NetworkUnreachable whenUnreachable;
    // Kept for callers; no rule reads it.
    const bool reachableOnWWAN = true;
    // When false, a cellular connection counts as unavailable. Any thread.
    std::atomic<bool> allowsCellularConnection{true};
    // Where kReachabilityChanged is posted; at first the host's centre,
    // which must outlive the object.
    cNotificationCenter* notificationCenter;

private:
    Reachability(std::shared_ptr<iReachabilityRef> reference, iSerialQueue* targetQueue,
                 iSerialQueue* notificationQueue);

    // On the serial queue: reads the flags and schedules a report when they
    // are new or changed; a failure stops the notifier and throws
    // unableToGetFlags.
    void readFlags();
    // readFlags run on the serial queue while the caller waits; the failure
    // is handed back rather than thrown on the queue.
    std::optional<ReachabilityError> readFlagsOnQueue();
    void store(uint32_t flags);
    void scheduleChangeReport();
    void reportChange();
    void unregister();

    std::shared_ptr<iReachabilityRef> mReference;
    std::unique_ptr<iSerialQueue> mSerialQueue;
    bool mOwnThread = false;
    iSerialQueue* mNotificationQueue;
    mutable std::mutex mMutex;
    std::optional<uint32_t> mFlags;
    bool mNotifierRunning = false;
};
