/*
 * Turns the flags of a reachability reference into a connection kind and reports their changes.
 * Flags reach store from the source's callback or from readFlags on the serial queue; when they
 * differ from the last ones, control passes through scheduleChangeReport to reportChange, which
 * runs a callback and posts the notification. The mutex guards the stored flags and the running
 * mark. Starting sets the callback, then the queue, then reads once; unregister undoes the
 * registration for stopping, failures and destruction alike.
 */
#include "services/facade/Reachability.h"

#include <arpa/inet.h>

#include <exception>
#include <thread>
#include <utility>

#include "platform/host/system/NotificationCenter.h"
#include "services/facade/ZentrikHost.h"

namespace {

constexpr std::string_view kUnavailableFlags = "unavailable flags";

// A serial queue whose tasks run on another serial queue, in order.
class cTargetedSerialQueue final : public iSerialQueue {
public:
    // The target is borrowed, and tasks pass straight to it, so this wrapper keeps no tasks or
    // thread of its own.
    explicit cTargetedSerialQueue(iSerialQueue& target) : mTarget(target) {}

    void Async(Task task) override { mTarget.Async(std::move(task)); }
    void Sync(const Task& task) override { mTarget.Sync(task); }

private:
    iSerialQueue& mTarget;
};

// The serial queue whose task runs on this thread, while the source's
// callback runs.
thread_local const iSerialQueue* tRunningQueue = nullptr;

// Marks the queue as running on this thread for the length of a scope, and puts the previous mark
// back afterwards so that nested scopes unwind correctly.
class cRunningOn {
public:
    explicit cRunningOn(const iSerialQueue* queue) : mPrevious(std::exchange(tRunningQueue, queue)) {}
    ~cRunningOn() { tRunningQueue = mPrevious; }
    cRunningOn(const cRunningOn&) = delete;
    cRunningOn& operator=(const cRunningOn&) = delete;

private:
    const iSerialQueue* mPrevious;
};

}  // namespace

std::string ReachabilityWeakifier::description() const {
    const std::shared_ptr<Reachability> object = reachability.lock();
    return object ? object->description() : "nil";
}

std::string_view Reachability::description(Connection connection) {
    switch (connection) {
        case Connection::none: return "unavailable";
        case Connection::unavailable: return "No Connection";
        case Connection::wifi: return "WiFi";
        case Connection::cellular: return "Cellular";
    }
    return "No Connection";
}

std::string_view Reachability::description(NetworkStatus status) {
    switch (status) {
        case NetworkStatus::notReachable: return "No Connection";
        case NetworkStatus::reachableViaWiFi: return "WiFi";
        case NetworkStatus::reachableViaWWAN: return "Cellular";
    }
    return "No Connection";
}

// With only the WWAN, reachable and transient flags set, the text is "WR -t-----".
std::string Reachability::FlagText(uint32_t flags) {
    const auto mark = [flags](uint32_t flag, char set) { return (flags & flag) != 0 ? set : '-'; };
    return {mark(kReachabilityIsWWAN, 'W'),
            mark(kReachabilityReachable, 'R'),
            ' ',
            mark(kReachabilityConnectionRequired, 'c'),
            mark(kReachabilityTransientConnection, 't'),
            mark(kReachabilityInterventionRequired, 'i'),
            mark(kReachabilityConnectionOnTraffic, 'C'),
            mark(kReachabilityConnectionOnDemand, 'D'),
            mark(kReachabilityIsLocalAddress, 'l'),
            mark(kReachabilityIsDirect, 'd')};
}

std::shared_ptr<Reachability> Reachability::Make(std::shared_ptr<iReachabilityRef> reference,
                                                 iSerialQueue* targetQueue, iSerialQueue* notificationQueue) {
    // The constructor is private, so std::make_shared cannot reach it. A shared_ptr must own the
    // object, because weak_from_this supplies the references used by the callback and by queued
    // reports.
    return std::shared_ptr<Reachability>(new Reachability(std::move(reference), targetQueue, notificationQueue));
}

std::shared_ptr<Reachability> Reachability::Make(std::string_view hostname, iSerialQueue* targetQueue,
                                                 iSerialQueue* notificationQueue) {
    int32_t error = 0;
    std::shared_ptr<iReachabilityRef> reference = ZentrikHost::NetworkReachability().CreateWithName(hostname, error);
    if (!reference) throw ReachabilityError::failedToCreateWithHostname(std::string(hostname), error);
    return Make(std::move(reference), targetQueue, notificationQueue);
}

std::shared_ptr<Reachability> Reachability::MakeForInternet(iSerialQueue* targetQueue,
                                                            iSerialQueue* notificationQueue) {
    sockaddr_in internet{};
    internet.sin_family = AF_INET;
    internet.sin_port = 0;
    internet.sin_addr.s_addr = htonl(INADDR_ANY);
    int32_t error = 0;
    std::shared_ptr<iReachabilityRef> reference =
        ZentrikHost::NetworkReachability().CreateWithAddress(internet, error);
    if (!reference) throw ReachabilityError::failedToCreateWithAddress(internet, error);
    return Make(std::move(reference), targetQueue, notificationQueue);
}

Reachability::Reachability(std::shared_ptr<iReachabilityRef> reference, iSerialQueue* targetQueue,
                           iSerialQueue* notificationQueue)
    : notificationCenter(&ZentrikHost::NotificationCenter()),
      mReference(std::move(reference)),
      mNotificationQueue(notificationQueue) {
    if (targetQueue != nullptr) {
        mSerialQueue = std::make_unique<cTargetedSerialQueue>(*targetQueue);
    } else {
        // Only a thread created here is the object's to end; mOwnThread tells the destructor so.
        mSerialQueue = std::make_unique<cThreadSerialQueue>(std::string(kQueueLabel));
        mOwnThread = true;
    }
}

Reachability::~Reachability() {
    // The source must let go first, as it was given a raw pointer to the queue that is about to be
    // destroyed.
    unregister();
    if (mOwnThread && tRunningQueue == mSerialQueue.get()) {
        // The last holder let go inside a callback on the queue's own
        // thread, which cannot wait for itself to finish: another thread
        // ends the queue once this task has returned.
        std::thread([queue = std::move(mSerialQueue)]() mutable { queue.reset(); }).detach();
    }
}

void Reachability::startNotifier() {
    if (notifierRunning()) return;
    // The callback holds the object weakly; a strong reference would form a cycle through
    // mReference and keep the object alive while the notifier runs.
    const auto weakifier = std::make_shared<ReachabilityWeakifier>(weak_from_this());
    // The captured queue pointer only serves as an identity for the destructor's comparison; the
    // callback never calls through it.
    const int32_t callbackError =
        mReference->SetCallback([weakifier, queue = mSerialQueue.get()](uint32_t flags) {
            const cRunningOn running(queue);  // outlives the object's last reference here
            if (const std::shared_ptr<Reachability> object = weakifier->reachability.lock()) object->store(flags);
        });
    if (callbackError != 0) {
        unregister();
        throw ReachabilityError::unableToSetCallback(callbackError);
    }
    if (const int32_t queueError = mReference->SetQueue(mSerialQueue.get())) {
        unregister();
        throw ReachabilityError::unableToSetDispatchQueue(queueError);
    }
    // A failed read has already unregistered. Otherwise new flags are reported during this read,
    // without a notification queue even before the notifier counts as running. Flags survive a
    // stop, so a restart that reads the same value reports nothing.
    if (std::optional<ReachabilityError> failure = readFlagsOnQueue()) throw std::move(*failure);
    std::lock_guard lock(mMutex);
    mNotifierRunning = true;
}

void Reachability::stopNotifier() { unregister(); }

bool Reachability::notifierRunning() const {
    std::lock_guard lock(mMutex);
    return mNotifierRunning;
}

Reachability::Connection Reachability::connection() {
    // A failed read leaves the flags empty, which gives unavailable below. Within a change report
    // flags are already stored, so this never waits for the serial queue from there.
    if (!flags()) static_cast<void>(readFlagsOnQueue());
    const std::optional<uint32_t> now = flags();
    if (!now || (*now & kReachabilityReachable) == 0) return Connection::unavailable;
    // Cellular is decided here; the connection-required and automatic flags are consulted only for
    // Wi-Fi.
    if ((*now & kReachabilityIsWWAN) != 0) {
        return allowsCellularConnection ? Connection::cellular : Connection::unavailable;
    }
    Connection connection =
        (*now & kReachabilityConnectionRequired) == 0 ? Connection::wifi : Connection::unavailable;
    const bool automatic = (*now & (kReachabilityConnectionOnTraffic | kReachabilityConnectionOnDemand)) != 0;
    // Reachable with connection required gives unavailable; adding on-traffic or on-demand turns
    // that into Wi-Fi, and adding intervention required as well turns it back.
    if (automatic && (*now & kReachabilityInterventionRequired) == 0) connection = Connection::wifi;
    return connection;
}

bool Reachability::isReachable() {
    const Connection now = connection();
    return now == Connection::wifi || now == Connection::cellular;
}

std::string Reachability::description() const {
    const std::optional<uint32_t> now = flags();
    return now ? FlagText(*now) : std::string(kUnavailableFlags);
}

// Takes the mutex, which is not recursive, so no caller may hold it already.
std::optional<uint32_t> Reachability::flags() const {
    std::lock_guard lock(mMutex);
    return mFlags;
}

void Reachability::readFlags() {
    uint32_t flags = 0;
    if (const int32_t error = mReference->GetFlags(flags)) {
        unregister();
        throw ReachabilityError::unableToGetFlags(error);
    }
    store(flags);
}

std::optional<ReachabilityError> Reachability::readFlagsOnQueue() {
    std::optional<ReachabilityError> failure;
    // The task may capture locals by reference because Sync returns only after it has run.
    mSerialQueue->Sync([&] {
        try {
            readFlags();
        } catch (const ReachabilityError& error) {
            failure = error;
        }
    });
    return failure;
}

void Reachability::store(uint32_t flags) {
    bool changed = false;
    {
        std::lock_guard lock(mMutex);
        // An empty optional differs from every value, so the first read counts as a change even
        // when the flags are 0.
        changed = mFlags != flags;
        mFlags = flags;
    }
    // Called after the lock is released, since a direct report runs connection(), which locks the
    // same mutex.
    if (changed) scheduleChangeReport();
}

void Reachability::scheduleChangeReport() {
    if (mNotificationQueue == nullptr) {
        reportChange();
        return;
    }
    // A waiting report does not keep the object alive and does nothing once it is gone. It looks
    // at the flags when it runs, so two quick changes may both report the later state.
    mNotificationQueue->Async([weak = weak_from_this()] {
        if (const std::shared_ptr<Reachability> object = weak.lock()) object->reportChange();
    });
}

void Reachability::reportChange() {
    // The callbacks are tested first because calling an empty std::function throws. The
    // notification follows in either case, after the callback.
    if (connection() == Connection::unavailable) {
        if (whenUnreachable) whenUnreachable(*this);
    } else if (whenReachable) {
        whenReachable(*this);
    }
    notificationCenter->Post(kReachabilityChanged, {}, this);
}

// Also runs when nothing was registered, as on destruction of an object never started, so the
// results are not examined. The flags stay, and connection() goes on answering from them.
void Reachability::unregister() {
    // Once the source has let go of the queue, nothing new reaches it.
    mReference->SetCallback({});
    mReference->SetQueue(nullptr);
    std::lock_guard lock(mMutex);
    mNotifierRunning = false;
}
