#pragma once
// The object the platform talks to about the application as a whole: the
// launch sequence, the answers to the lifecycle (resign active, background,
// become active, terminate), audio interruptions, network reachability
// changes, and the legal splash picture shown for five seconds after launch.
// On this host the application (Application.h) calls it the way the
// platform would; steps that have no counterpart here (orientation, badge,
// the audio session, the system music player) are left out. Main thread
// only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/PictureLayer.h"
#include "platform/host/system/NotificationCenter.h"
#include "platform/host/system/DynamicValue.h"
#include "shell/Reachability.h"
#include "shell/ServicesHooks.h"

class IOSAppDelegate {
public:
    using LaunchOptions = std::optional<cDynamicValue::Map>;

    IOSAppDelegate() = default;
    virtual ~IOSAppDelegate() = default;
    IOSAppDelegate(const IOSAppDelegate&) = delete;
    IOSAppDelegate& operator=(const IOSAppDelegate&) = delete;

    // The launch sequence; the view controller has woken already.
    bool DidFinishLaunching();
    void WillResignActive();
    void DidEnterBackground();
    void WillEnterForeground();
    void DidBecomeActive();
    void WillTerminate();
    // The wall clock was set, or local midnight passed.
    void SignificantTimeChange();

    // type 1 began, 0 ended.
    void HandleAudioInterruption(int32_t type);

    // The shell's protocol to the services library. Every message is
    // optional and this base answers none of them; the game program's
    // delegate (ZentrikAppDelegate.h) answers all.
    virtual void ImplZentrikSetup(const LaunchOptions& /*options*/) {}
    virtual void ImplZentrikShowInitial() {}
    virtual void ImplZentrikSignIn() {}
    virtual void ImplZentrikSignOut() {}
    virtual void ImplZentrikSetLocalePriority(std::string_view /*code*/) {}
    virtual void ImplZentrikRequestReview() {}
    // A URL opened with the application; whether it was handled.
    virtual bool OpenUrl(std::string_view /*url*/, const cDynamicValue::Map& /*options*/) { return false; }
    // The library's hooks of this host; the base's do nothing.
    virtual cServicesHooks& ServicesHooks();

private:
    // Asks for the current reachability (the answer is not kept) and tells
    // the game.
    void GetNetworkStatus();
    // The reachability notifier posted a change.
    void ReachabilityChanged();
    // Observes the notifier's changes from the launch to the termination.
    void StartReachability();

    std::unique_ptr<IOSReachability> mReach;
    cObservation mReachabilityObservation;
};

// The application's delegate while an application runs (null otherwise):
// where the bridge's plain functions send their messages.
IOSAppDelegate* SharedApplicationDelegate();
void SetSharedApplicationDelegate(IOSAppDelegate* delegate);
// The shared delegate's services hooks; ones that do nothing without one.
cServicesHooks& SharedServicesHooks();

// When false the view does not present frames (the application is not
// active). Starts true.
bool IsPresentAllowed();
// Set while the application is in the background.
bool HasEnteredBackground();
// Both back to how the process starts (tests).
void ResetApplicationState();

// Shows the legal splash picture for the device language over the view
// controller's view, and takes it down five seconds later from the main
// queue.
void IOS_ShowSplashScreen();
// True while the view controller holds the splash picture.
bool IsSplashShowing();
// "LegalScreens_SPA.png", "_FRE", "_GER", "_ITA", "_JPN" for those
// languages' indices (GetDeviceLanguageIndex); "LegalScreens_ENG.png" for
// every other.
std::string SplashPictureName(int32_t languageIndex);
// Where a picture of width x height goes on a landscape screen of the given
// size in points: fitted whole and centred on whole points.
sLayerFrame FitSplash(int32_t width, int32_t height, int32_t physWidth, int32_t physHeight);
