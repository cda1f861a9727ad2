#include "services/facade/ApplicationHooks.h"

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

cApplicationHooks::cApplicationHooks(sApplicationHookSteps steps) : mSteps(std::move(steps)) {}

bool cApplicationHooks::applicationOpenUrl(std::string_view url, const cDynamicValue::Map& /*options*/) {
    // Hosts are compared exactly: the pages return to "gateway" as written.
    if (!IsGatewayUrl(url)) return false;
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
