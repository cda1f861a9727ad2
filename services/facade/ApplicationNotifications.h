#pragma once
// The application's life-cycle events and the names of their notifications,
// which the shell reports through ZentrikHost::ReportApplicationEvent, which
// posts them on the host's notification centre
// (ZentrikHost::NotificationCenter), where the library's parts observe them.

#include <cstdint>
#include <string_view>

enum class eApplicationEvent : uint8_t {
    DidFinishLaunching,
    WillEnterForeground,
    DidBecomeActive,
    WillResignActive,
    DidEnterBackground,
    WillTerminate,
    SignificantTimeChange,
};

namespace ApplicationNotification {

inline constexpr std::string_view kDidEnterBackground = "UIApplicationDidEnterBackgroundNotification";
inline constexpr std::string_view kWillEnterForeground = "UIApplicationWillEnterForegroundNotification";
inline constexpr std::string_view kDidFinishLaunching = "UIApplicationDidFinishLaunchingNotification";
inline constexpr std::string_view kDidBecomeActive = "UIApplicationDidBecomeActiveNotification";
inline constexpr std::string_view kWillResignActive = "UIApplicationWillResignActiveNotification";
inline constexpr std::string_view kWillTerminate = "UIApplicationWillTerminateNotification";
inline constexpr std::string_view kSignificantTimeChange = "UIApplicationSignificantTimeChangeNotification";

}  // namespace ApplicationNotification

namespace ApplicationNotification {

constexpr std::string_view NameOf(eApplicationEvent event) {
    switch (event) {
        case eApplicationEvent::DidFinishLaunching: return kDidFinishLaunching;
        case eApplicationEvent::WillEnterForeground: return kWillEnterForeground;
        case eApplicationEvent::DidBecomeActive: return kDidBecomeActive;
        case eApplicationEvent::WillResignActive: return kWillResignActive;
        case eApplicationEvent::DidEnterBackground: return kDidEnterBackground;
        case eApplicationEvent::WillTerminate: return kWillTerminate;
        case eApplicationEvent::SignificantTimeChange: return kSignificantTimeChange;
    }
    return {};
}

}  // namespace ApplicationNotification
