#pragma once
// The shell's network reachability notifier. Watching the network comes
// later; until then the status is always "not reachable" and no change is
// ever posted.

#include <cstdint>
#include <memory>

enum : int32_t {
    kNotReachable = 0,
    kReachableViaWiFi = 1,
    kReachableViaWWAN = 2,
};

class IOSReachability {
public:
    static std::unique_ptr<IOSReachability> ReachabilityForInternetConnection();

    bool StartNotifier();
    void StopNotifier();
    int32_t CurrentReachabilityStatus() const;
};
