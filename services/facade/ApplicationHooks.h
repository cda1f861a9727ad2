#pragma once
// The library's share of the application's entry points: URLs the system
// asks the application to open, the remote-notification hooks, and the
// life-cycle notifications will enter foreground, did become active and will
// resign active, which keep the library's cached state, audio, challenges,
// install tracking and analytics in step with the application going to and
// from the foreground. The facade owns one for the life of the process,
// forwards its operations of the same names here and hands appEvent the
// notifications it observes.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/host/system/CrashReporter.h"
#include "platform/host/system/DynamicValue.h"
#include "platform/host/system/NotificationCenter.h"

// What a background fetch brought, as the remote-notification hook reports it.
enum class eBackgroundFetchResult : uint8_t {
    NewData,
    NoData,
    Failed,
};

// The facade's own steps of the life-cycle handling.
struct sApplicationHookSteps {
    // The audio logic's activate and deactivate.
    std::function<void()> activateAudio;
    std::function<void()> deactivateAudio;
    // The check that renews a sign-in whose auth token has grown old.
    std::function<void()> refreshStaleSignIn;
};

class cApplicationHooks {
public:
    explicit cApplicationHooks(sApplicationHookSteps steps);
    cApplicationHooks(const cApplicationHooks&) = delete;
    cApplicationHooks& operator=(const cApplicationHooks&) = delete;

    // Passes a URL whose host is exactly "gateway" to the waiting sign-in
    // page, if one waits; any other URL is not the library's. The answer is
    // false either way, and the options are not looked at.
    static bool applicationOpenUrl(std::string_view url, const cDynamicValue::Map& options);
    // This platform has no remote notifications: the token and the error are
    // dropped, and a received notification is answered as handled.
    static void applicationDidRegisterForRemoteNotificationsWithDeviceToken(std::span<const uint8_t> deviceToken);
    static void applicationDidFailToRegisterForRemoteNotificationsWithError(const sPlatformError& error);
    static bool applicationDidReceiveRemoteNotification(
        const cDynamicValue::Map& userInfo, const std::function<void(eBackgroundFetchResult)>& completionHandler);

    // The handler of will enter foreground, did become active and will
    // resign active. At every one: drops the store's caches and reads the game
    // events' debug switch again. Becoming active then activates the audio,
    // checks for a stale sign-in, refreshes the active challenges, reloads
    // the install tracker and updates the analytics properties; resigning
    // active deactivates the audio.
    void appEvent(const sNotification& notification);

private:
    static void Run(const std::function<void()>& step) {
        if (step) step();
    }

    sApplicationHookSteps mSteps;
};
