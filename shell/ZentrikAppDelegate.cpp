/*
 * Passes calls both ways between the shell and the services library. The hook methods hand
 * main-queue time, screen size, pointers and application, audio and controller events to
 * ZentrikHost, converting types where the two sides differ. The delegate's methods call the
 * Zentrik facade, whose completion callbacks reach the game through the IOS_On functions.
 * AppDelegateSetup registers the state and ticket callbacks before it reads the environment and
 * user id for the game. The only state kept between calls is that of the headless sign-in skip.
 */
#include "shell/ZentrikAppDelegate.h"

#include <string>
#include <vector>

#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"
#include "shell/ServicesBridge.h"
#include "shell/ShellLog.h"

namespace {

constexpr std::string_view kGameLoadTag = "{zentrik:nexora.gameload}";
constexpr std::string_view kSignInTag = "{zentrik:nexora.signin}";

// Up leaves the switch for the final return, so a value outside the enumerators also ends as Up.
// Without a default label a compiler can still warn of a phase that is not handled.
sWindowPointer::eKind PointerKind(ePointerPhase phase) {
    switch (phase) {
        case ePointerPhase::Down:
            return sWindowPointer::eKind::Down;
        case ePointerPhase::Move:
            return sWindowPointer::eKind::Move;
        case ePointerPhase::Up:
            break;
    }
    return sWindowPointer::eKind::Up;
}

}  // namespace

// --- the library's hooks -------------------------------------------------------

void cZentrikHooks::RunMainQueue(double nowSeconds) { ZentrikHost::RunMainQueue(nowSeconds); }

void cZentrikHooks::SetMainScreen(double width, double height, double scale) {
    ZentrikHost::SetMainScreen(width, height, scale);
}

void cZentrikHooks::DrawWindows(int32_t framebufferWidth, int32_t framebufferHeight) {
    ZentrikHost::DrawWindows(framebufferWidth, framebufferHeight);
}

bool cZentrikHooks::CoversGameFrame() { return ZentrikHost::WindowsCoverScreen(); }

bool cZentrikHooks::PointerEvent(ePointerPhase phase, int64_t pointer, double x, double y) {
    return ZentrikHost::PointerEvent({PointerKind(phase), pointer, x, y});
}

void cZentrikHooks::ApplicationEvent(eApplicationEvent event) { ZentrikHost::ReportApplicationEvent(event); }

void cZentrikHooks::AudioInterruption(bool began) {
    ZentrikHost::ReportAudioInterruption(began ? eAudioInterruption::Began : eAudioInterruption::Ended);
}

void cZentrikHooks::ControllerConnected(int64_t id, bool extended) {
    ZentrikHost::GameControllerConnected(id, extended);
}

void cZentrikHooks::ControllerDisconnected(int64_t id) { ZentrikHost::GameControllerDisconnected(id); }

void cZentrikHooks::ControllerChanged(int64_t id, const sControllerReading& reading) {
    ZentrikHost::GameControllerReading(id, GamepadReadingOf(reading));
}

sGamepadReading GamepadReadingOf(const sControllerReading& reading) {
    // The enumerators serve as array indices with no range check, so their numbering must match
    // the order in which the source fills its arrays.
    const auto button = [&reading](eControllerButton which) { return reading.buttons[static_cast<size_t>(which)]; };
    const auto axis = [&reading](eControllerAxis which) { return reading.axes[static_cast<size_t>(which)]; };
    sGamepadReading gamepad;
    gamepad.leftStickX = axis(kControllerLeftX);
    // The y axes change sign because the source counts down as positive: a stick pushed fully up
    // reads -1 there and becomes 1 here.
    gamepad.leftStickY = -axis(kControllerLeftY);
    gamepad.rightStickX = axis(kControllerRightX);
    gamepad.rightStickY = -axis(kControllerRightY);
    // Two opposite buttons make one axis: right alone gives 1, left alone gives -1, and both
    // together cancel to 0.
    gamepad.dPadX = button(kControllerDpadRight) - button(kControllerDpadLeft);
    gamepad.dPadY = button(kControllerDpadUp) - button(kControllerDpadDown);
    gamepad.buttonA = button(kControllerA);
    gamepad.buttonB = button(kControllerB);
    gamepad.buttonX = button(kControllerX);
    gamepad.buttonY = button(kControllerY);
    gamepad.leftTrigger = axis(kControllerLeftTrigger);
    gamepad.rightTrigger = axis(kControllerRightTrigger);
    gamepad.leftShoulder = button(kControllerLeftShoulder);
    gamepad.rightShoulder = button(kControllerRightShoulder);
    // The source reads no stick presses: they stay 0.
    return gamepad;
}

void cZentrikHooks::StepHeadlessPlayer() {
    // Once the skip reports Done the flag stays set and Step is not called again.
    if (!mSkipped) mSkipped = mSkip.Step() == ZentrikTooling::SkipSignIn::eProgress::Done;
}

// --- the delegate's messages ---------------------------------------------------

void AppDelegate::ImplZentrikSetup(const LaunchOptions& options) { AppDelegateSetup(options); }

void AppDelegate::ImplZentrikShowInitial() {
    ShellTrace("[!!] implZentrikShowInitial");
    // The lambda captures nothing, so it stays valid however late the facade runs it.
    Zentrik::login(kGameLoadTag, [] {
        ShellTrace("[!!] implZentrikShowInitial: callback");
        IOS_OnZentrikInitialComplete();
    });
}

void AppDelegate::ImplZentrikSignIn() {
    ShellTrace("[!!] implZentrikSignIn");
    Zentrik::login(kSignInTag, [] {
        ShellTrace("[!!] implZentrikSignIn: callback");
        IOS_OnZentrikSignInComplete();
    });
}

void AppDelegate::ImplZentrikSignOut() {
    ShellTrace("[!!] implZentrikSignOut");
    // No completion callback is passed, so nothing here learns when the logout ends.
    Zentrik::logout(nullptr);
    // The game hears at once; the facade may still be asking the player.
    IOS_OnZentrikSignOutComplete();
}

void AppDelegate::ImplZentrikSetLocalePriority(std::string_view code) { AppDelegateSetLocalePriority(code); }

void AppDelegate::ImplZentrikRequestReview() {
    ShellTrace("[!!] implZentrikRequestReview");
    Zentrik::requestReviewPotentially();
}

bool AppDelegate::OpenUrl(std::string_view url, const cDynamicValue::Map& options) {
    return Zentrik::applicationOpenUrl(url, options);
}

// --- set-up and its callbacks --------------------------------------------------

void AppDelegateSetup(const IOSAppDelegate::LaunchOptions& options) {
    ShellTrace("[!!] implZentrikSetup");
    // Set-up comes before the two queries below, so they ask a facade that already has its options
    // and callbacks.
    Zentrik::setup(options, false, AppDelegateStateUpdated, AppDelegateTicketUpdated);
    const std::string environment = Zentrik::nexoraEnvironment();
    const std::string userId = Zentrik::zentrikUserID();
    IOS_OnZentrikSetup(environment, userId);
}

void AppDelegateStateUpdated() {
    ShellTrace("[!!] implZentrikSetup: stateChanged callback");
    // The callback carries no value, so the pause state is asked for at the moment of the call.
    IOS_OnZentrikStateChanged(Zentrik::pauseGameplay());
}

void AppDelegateTicketUpdated(const std::string& ticket) {
    ShellTrace("[!!] implZentrikSetup: ticketChanged callback");
    IOS_OnZentrikTicketChanged(ticket);
}

void AppDelegateSetLocalePriority(std::string_view code) {
    // A string_view need not end in a null character, so the length goes along as the precision,
    // which printf formats require to be an int.
    ShellTrace("[!!] implZentrikSetLocalePriority: %.*s", static_cast<int>(code.size()), code.data());
    Zentrik::setLocalePriority({std::string(code)});
}
