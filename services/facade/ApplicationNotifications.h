#pragma once
// The names of the application's life-cycle notifications, which the shell
// posts on the host's notification centre (ZentrikHost::NotificationCenter)
// and the library's parts observe.

#include <string_view>

namespace ApplicationNotification {

inline constexpr std::string_view kDidEnterBackground = "UIApplicationDidEnterBackgroundNotification";
inline constexpr std::string_view kWillEnterForeground = "UIApplicationWillEnterForegroundNotification";
inline constexpr std::string_view kDidFinishLaunching = "UIApplicationDidFinishLaunchingNotification";
inline constexpr std::string_view kDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
inline constexpr std::string_view kWillResignActive = "UIApplicationWillResignActiveNotification";
inline constexpr std::string_view kWillTerminate = "UIApplicationWillTerminateNotification";
inline constexpr std::string_view kSignificantTimeChange = "UIApplicationSignificantTimeChangeNotification";

}  // namespace ApplicationNotification
