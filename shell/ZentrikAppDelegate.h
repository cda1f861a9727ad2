#pragma once
// The game program's application delegate: the shell's delegate that
// answers the services library's messages by calling the facade's static
// operations, and hands the shell the library's desktop hooks. It holds no
// state of its own; the facade keeps the two callbacks that set-up gives it
// for the life of the process. Main thread only.
//
// It lives in the game program (and in the tests that link the library's
// parts themselves), not in the shell's library: the shell runs without the
// services library on IOSAppDelegate alone.

#include <string_view>

#include "platform/host/system/GameControllers.h"
#include "services/facade/ZentrikTooling.h"
#include "shell/AppDelegate.h"

// The library's hooks of this host, through its exported ZentrikHost.
class cZentrikHooks final : public cServicesHooks {
public:
    void RunMainQueue(double nowSeconds) override;
    void SetMainScreen(double width, double height, double scale) override;
    void DrawWindows(int32_t framebufferWidth, int32_t framebufferHeight) override;
    bool CoversGameFrame() override;
    bool PointerEvent(ePointerPhase phase, int64_t pointer, double x, double y) override;
    void ApplicationEvent(eApplicationEvent event) override;
    void AudioInterruption(bool began) override;
    void ControllerConnected(int64_t id, bool extended) override;
    void ControllerDisconnected(int64_t id) override;
    void ControllerChanged(int64_t id, const sControllerReading& reading) override;
    // Skips the start-up sign-in as a player would, once, with taps through
    // the window's pointer path.
    void StepHeadlessPlayer() override;

private:
    ZentrikTooling::SkipSignIn mSkip;
    bool mSkipped = false;
};

// A reading of the shell's controller source in the library's terms: the
// sticks with up positive, the direction pad as two axes.
sGamepadReading GamepadReadingOf(const sControllerReading& reading);

class AppDelegate final : public IOSAppDelegate {
public:
    void ImplZentrikSetup(const LaunchOptions& options) override;
    void ImplZentrikShowInitial() override;
    void ImplZentrikSignIn() override;
    void ImplZentrikSignOut() override;
    void ImplZentrikSetLocalePriority(std::string_view code) override;
    void ImplZentrikRequestReview() override;
    // Handed to the facade's hooks, whose answer it returns.
    bool OpenUrl(std::string_view url, const cDynamicValue::Map& options) override;
    cServicesHooks& ServicesHooks() override { return mHooks; }

private:
    cZentrikHooks mHooks;
};

// Sets the facade up with the options and the two callbacks below, then
// tells the game its environment and user.
void AppDelegateSetup(const IOSAppDelegate::LaunchOptions& options);
// The facade's state changed: the game pauses while a library screen is up.
void AppDelegateStateUpdated();
// The facade has a new game ticket for the game.
void AppDelegateTicketUpdated(const std::string& ticket);
// The game's language first in the facade's language order.
void AppDelegateSetLocalePriority(std::string_view code);
