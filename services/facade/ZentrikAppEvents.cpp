// The facade's handler of the application's life-cycle notifications, which
// set-up observes. What each notification does belongs with the application
// hooks; the facade gives them its own steps: the audio logic's activation
// and the renewal of a stale sign-in.

#include "services/facade/ApplicationHooks.h"
#include "services/facade/AudioLogic.h"
#include "services/facade/Zentrik.h"

namespace {

cApplicationHooks& Hooks() {
    static cApplicationHooks hooks({
        .activateAudio = [] { Zentrik::audioLogic().activate(); },
        .deactivateAudio = [] { Zentrik::audioLogic().deactivate(); },
        .refreshStaleSignIn = Zentrik::refreshStaleSignIn,
    });
    return hooks;
}

}  // namespace

void Zentrik::appEventWithNotification(const sNotification& notification) { Hooks().appEvent(notification); }

bool Zentrik::applicationOpenUrl(std::string_view url, const cDynamicValue::Map& options) {
    return cApplicationHooks::applicationOpenUrl(url, options);
}

void Zentrik::applicationDidRegisterForRemoteNotificationsWithDeviceToken(std::span<const uint8_t> deviceToken) {
    cApplicationHooks::applicationDidRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
}

void Zentrik::applicationDidFailToRegisterForRemoteNotificationsWithError(const sPlatformError& error) {
    cApplicationHooks::applicationDidFailToRegisterForRemoteNotificationsWithError(error);
}

bool Zentrik::applicationDidReceiveRemoteNotification(
    const cDynamicValue::Map& userInfo, const std::function<void(eBackgroundFetchResult)>& completionHandler) {
    return cApplicationHooks::applicationDidReceiveRemoteNotification(userInfo, completionHandler);
}
