#include "services/facade/ApplicationHooks.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>
#include <memory>
#include <string>
#include <utility>

#include "services/facade/ApplicationNotifications.h"
#include "services/facade/NexoraNxAuthGateway.h"
#include "services/facade/Zentrik.h"
#include "services/gameservices/BVChallenges.h"
#include "services/gameservices/BVGameEvents.h"
#include "services/gameservices/BVInstallTracker.h"
#include "services/state/BVState.h"

namespace {

constexpr std::string_view kGatewayHost = "gateway";

// The host of a URL as the system reads it when it opens one: the scheme,
// "://", then the authority up to the first "/", "?" or "#", without its
// user part and port. A URL without an authority, or with an empty one, has
// no host ("app:gateway", "app:///gateway").
std::optional<std::string_view> UrlHost(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
    const auto schemeCharacter = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
    };
    if (std::isalpha(static_cast<unsigned char>(url.front())) == 0 ||
        !std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), schemeCharacter)) {
        return std::nullopt;
    }
    std::string_view rest = url.substr(colon + 1);
    if (!rest.starts_with("//")) return std::nullopt;
    rest.remove_prefix(2);
    std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    // A port follows the last colon, unless that colon lies inside an IPv6
    // literal's brackets.
    if (const size_t portColon = host.rfind(':');
        portColon != std::string_view::npos && host.find(']', portColon) == std::string_view::npos) {
        host = host.substr(0, portColon);
    }
    if (host.empty()) return std::nullopt;
    return host;
}

}  // namespace

cApplicationHooks::cApplicationHooks(sApplicationHookSteps steps) : mSteps(std::move(steps)) {}

bool cApplicationHooks::applicationOpenUrl(std::string_view url, const cDynamicValue::Map& /*options*/) {
    // Hosts are compared exactly: the pages return to "gateway" as written.
    if (UrlHost(url) != kGatewayHost) return false;
    // Held only for the call, so a page that removes itself meanwhile stays
    // alive until it returns.
    if (const std::shared_ptr<NexoraNxAuthGateway> page = gatewayListener.lock()) page->gotGatewayURL(url);
    return false;
}

void cApplicationHooks::applicationDidRegisterForRemoteNotificationsWithDeviceToken(
    std::span<const uint8_t> /*deviceToken*/) {}

void cApplicationHooks::applicationDidFailToRegisterForRemoteNotificationsWithError(const sPlatformError& /*error*/) {}

bool cApplicationHooks::applicationDidReceiveRemoteNotification(
    const cDynamicValue::Map& /*userInfo*/, const std::function<void(eBackgroundFetchResult)>& completionHandler) {
    // The platform waits for its handler to be called; nothing was fetched.
    if (completionHandler) completionHandler(eBackgroundFetchResult::NoData);
    return true;
}

void cApplicationHooks::appEvent(const sNotification& notification) {
    // Another of the maker's applications may have changed the shared store
    // while this one was away.
    BVState::ResetCaches();
    Zentrik::gameevents().debugEnabled = BVGameEvents::StoredDebugSwitch();

    if (notification.name == ApplicationNotification::kWillEnterForeground) return;
    if (notification.name == ApplicationNotification::kDidBecomeActive) {
        Run(mSteps.activateAudio);
        Run(mSteps.refreshStaleSignIn);
        Zentrik::challenges().refreshActive();
        BVInstallTracker::refresh();
        Zentrik::updateAnalyticsProperties();
        return;
    }
    if (notification.name == ApplicationNotification::kWillResignActive) {
        Run(mSteps.deactivateAudio);
        return;
    }
    std::cout << "unknown app event " << notification.name << std::endl;
}
