#pragma once
// Whether the network can reach an address, as reachability flags: the
// general internet (the all-zero IPv4 address), another IPv4 address, or a
// host name, which answers as the internet does without any look-up (a
// look-up would itself need the network).
//
// The flags come from the kernel's routing tables: Reachable when an
// interface that is up (administratively, and with its link up or of a kind
// that reports no link state) has a route to the address, the default route
// for the internet; IsDirect when that route has no gateway; IsWWAN when its
// interface is a mobile-broadband device. The other flags are never set
// here: this platform dials no connection on demand.
//
// Each watched target is a reference; a reference with a change callback and
// a serial queue is called on that queue whenever its flags change. The
// services library and the game's shell share the one host source.
// cHostNetworkReachability is the host's, following the kernel's route and
// link changes on a thread of its own; cTestNetworkReachability is the test
// double, whose flags the test sets.
//
// Failures are error codes: 0 for none, else an errno value.

#include <netinet/in.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class iSerialQueue;

enum eReachabilityFlag : uint32_t {
    kReachabilityTransientConnection = 1u << 0,
    kReachabilityReachable = 1u << 1,
    kReachabilityConnectionRequired = 1u << 2,
    kReachabilityConnectionOnTraffic = 1u << 3,
    kReachabilityInterventionRequired = 1u << 4,
    kReachabilityConnectionOnDemand = 1u << 5,
    kReachabilityIsLocalAddress = 1u << 16,
    kReachabilityIsDirect = 1u << 17,
    kReachabilityIsWWAN = 1u << 18,
};

// ---- The network's state

struct sNetworkRoute {
    std::string interfaceName;
    int family = AF_INET;  // AF_INET or AF_INET6
    // In network order; an IPv4 address in the first four bytes.
    std::array<uint8_t, 16> destination{};
    uint8_t prefixLength = 0;
    bool hasGateway = false;
    uint32_t metric = 0;
    bool operator==(const sNetworkRoute&) const = default;
};

struct sNetworkInterface {
    std::string name;
    bool up = false;
    bool wwan = false;
    bool operator==(const sNetworkInterface&) const = default;
};

struct sNetworkState {
    std::vector<sNetworkRoute> routes;
    std::vector<sNetworkInterface> interfaces;
    bool operator==(const sNetworkState&) const = default;
};

// The usable routes of the kernel's IPv4 table (/proc/net/route) and IPv6
// table (/proc/net/ipv6_route): rejecting routes and routes not up are left
// out, as are lines that do not parse.
std::vector<sNetworkRoute> ParseIpv4Routes(std::string_view table);
std::vector<sNetworkRoute> ParseIpv6Routes(std::string_view table);

// The routes under procNet ("route", and "ipv6_route" where IPv6 is on) and
// the interfaces they name under sysClassNet. 0, or the error code when the
// IPv4 table cannot be read.
int32_t ReadNetworkState(const std::filesystem::path& procNet, const std::filesystem::path& sysClassNet,
                         sNetworkState& state);

// What a reference watches: an IPv4 address in network order, or none for
// the general internet. The all-zero address is the internet.
using tReachabilityTarget = std::optional<in_addr_t>;

// The flags of the target in that state.
uint32_t ReachabilityFlags(const sNetworkState& state, const tReachabilityTarget& target);

// ---- References and their sources

class iReachabilityRef {
public:
    using Callback = std::function<void(uint32_t flags)>;

    virtual ~iReachabilityRef() = default;
    // The flags now, or the error code why they cannot be read.
    virtual int32_t GetFlags(uint32_t& flags) = 0;
    // The change callback; an empty one removes it.
    virtual int32_t SetCallback(Callback callback) = 0;
    // The queue the callback runs on; null unschedules. Once this returns,
    // nothing more is handed to a queue it replaced, which may then go.
    virtual int32_t SetQueue(iSerialQueue* queue) = 0;
};

class iNetworkReachability {
public:
    virtual ~iNetworkReachability() = default;
    // A reference for the IPv4 socket address; null with the error code when
    // none can be made.
    virtual std::shared_ptr<iReachabilityRef> CreateWithAddress(const sockaddr_in& address, int32_t& error) = 0;
    // A reference for the host name; null with the error code when none can
    // be made.
    virtual std::shared_ptr<iReachabilityRef> CreateWithName(std::string_view name, int32_t& error) = 0;
};

// A reference's schedule: the callback, the queue, and the flags last
// handed to it. Any thread.
class cReachabilitySchedule {
public:
    void SetCallback(iReachabilityRef::Callback callback);
    // A queue set starts from the flags given, so that only later changes
    // are reported.
    void SetQueue(iSerialQueue* queue, std::optional<uint32_t> flags);
    bool IsScheduled() const;
    // Hands the flags to the callback on the queue when scheduled and, with
    // onlyChanges, when they differ from those last handed over.
    void Deliver(uint32_t flags, bool onlyChanges);

private:
    mutable std::mutex mMutex;
    iReachabilityRef::Callback mCallback;
    iSerialQueue* mQueue = nullptr;
    std::optional<uint32_t> mLastFlags;
};

class cHostNetworkReachability final : public iNetworkReachability {
public:
    // The kernel's tables under these folders. The source must outlive its
    // references.
    explicit cHostNetworkReachability(std::filesystem::path procNet = "/proc/net",
                                      std::filesystem::path sysClassNet = "/sys/class/net");
    ~cHostNetworkReachability() override;
    cHostNetworkReachability(const cHostNetworkReachability&) = delete;
    cHostNetworkReachability& operator=(const cHostNetworkReachability&) = delete;

    std::shared_ptr<iReachabilityRef> CreateWithAddress(const sockaddr_in& address, int32_t& error) override;
    std::shared_ptr<iReachabilityRef> CreateWithName(std::string_view name, int32_t& error) override;

    // Reads the tables again and reports to every scheduled reference whose
    // flags changed. The watch thread calls it on every route or link change
    // the kernel announces (or every few seconds where it announces none).
    void Recheck();

private:
    class cRef;

    int32_t Read(sNetworkState& state) const;
    void Track(const std::shared_ptr<cRef>& ref);
    void StartWatching();
    void Watch();

    std::filesystem::path mProcNet;
    std::filesystem::path mSysClassNet;
    std::mutex mMutex;
    std::vector<std::weak_ptr<cRef>> mRefs;
    int mStopEvent = -1;
    std::thread mWatcher;
};

class cTestNetworkReachability final : public iNetworkReachability {
public:
    std::shared_ptr<iReachabilityRef> CreateWithAddress(const sockaddr_in& address, int32_t& error) override;
    std::shared_ptr<iReachabilityRef> CreateWithName(std::string_view name, int32_t& error) override;

    // Every reference reads these flags from now on, and each scheduled one
    // is called with them on its queue, whether they changed or not.
    void SetFlags(uint32_t flags);
    // While not 0, creations, callback registrations, schedulings or reads
    // of the flags fail with this code.
    void FailCreation(int32_t code) { mCreationError = code; }
    void FailCallback(int32_t code) { mCallbackError = code; }
    void FailQueue(int32_t code) { mQueueError = code; }
    void FailFlags(int32_t code) { mFlagsError = code; }

    // Callbacks registered (not removals), over every reference.
    int32_t CallbackRegistrations() const { return mCallbackRegistrations; }
    // What the references were made for: "address a.b.c.d" or "name <name>".
    const std::vector<std::string>& Created() const { return mCreated; }

private:
    class cRef;

    std::shared_ptr<iReachabilityRef> Make(std::string what, int32_t& error);

    std::atomic<uint32_t> mFlags{0};
    std::atomic<int32_t> mCreationError{0};
    std::atomic<int32_t> mCallbackError{0};
    std::atomic<int32_t> mQueueError{0};
    std::atomic<int32_t> mFlagsError{0};
    std::atomic<int32_t> mCallbackRegistrations{0};
    std::vector<std::string> mCreated;
    std::vector<std::weak_ptr<cRef>> mRefs;
};
