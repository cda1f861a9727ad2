/*
 * StartNotifier answers true although the status stays kNotReachable; each factory call makes a
 * new object its caller owns.
 */
#include "platform/ios/Reachability.h"

std::unique_ptr<IOSReachability> IOSReachability::ReachabilityForInternetConnection() {
    return std::make_unique<IOSReachability>();
}

bool IOSReachability::StartNotifier() { return true; }

void IOSReachability::StopNotifier() {}

int32_t IOSReachability::CurrentReachabilityStatus() const { return kNotReachable; }
