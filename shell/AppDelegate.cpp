/*
 * Turns the application's lifecycle calls into ordered steps on the view controller, the music,
 * the audio context, the game's platform events and the services hooks. The services hook for an
 * event comes after the shell's own steps, so the library sees the new state. Entering the
 * background leaves a flag which the next activation consumes to undo the pause. Reachability is
 * observed from launch until termination, and each change reaches the game as a platform event.
 * The splash is loaded, fitted and shown in one call at launch, and a delayed call on the main
 * queue removes it.
 */
#include "shell/AppDelegate.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/base/EnginePlatform.h"
#include "platform/base/FileStream.h"
#include "shell/Application.h"
#include "shell/CloudSaves.h"
#include "shell/MoviePlayer.h"
#include "shell/MusicPlayer.h"
#include "shell/Notifications.h"
#include "shell/PadInput.h"
#include "shell/PlatformEvents.h"
#include "shell/ShellLog.h"
#include "shell/ViewController.h"

namespace {

// Not owned: cApplication sets it when constructed and clears it before its delegate is destroyed.
IOSAppDelegate* gSharedDelegate = nullptr;
bool gPresentAllowed = true;
// Stays set through WillEnterForeground; only DidBecomeActive or a reset clears it, so one stay in
// the background is resumed once.
bool gEnteredBackground = false;

constexpr double kSplashSeconds = 5.0;
// No legal screen is anywhere near this; a file that claims more is not one.
constexpr int64_t kMaxSplashFileBytes = 64 << 20;

constexpr int32_t kInterruptionBegan = 1;
constexpr int32_t kInterruptionEnded = 0;

// The bundle's picture; an empty one when it is missing or unreadable, which
// is shown and taken down like a picture.
sRgbaPicture LoadBundlePicture(const std::string& name) {
    sRgbaPicture picture;
    IOSFileStream* file = nullptr;
    if (OpenFileStream(kFileLocationBundle, &file, name, kFileModeRead) != kFileResultOk) {
        ShellLog("IOS_ShowSplashScreen: no picture %s", name.c_str());
        return picture;
    }
    const int64_t size = GetFileStreamSize(file);
    std::vector<uint8_t> bytes;
    // The upper limit also keeps the size within int32_t, so the cast for the read loses nothing.
    // A file outside the range, like a failed read, gives the decoder an empty buffer instead of
    // partly filled bytes.
    if (size > 0 && size <= kMaxSplashFileBytes) {
        bytes.resize(static_cast<size_t>(size));
        if (ReadFileStream(file, bytes.data(), static_cast<int32_t>(size)) != kFileResultOk) bytes.clear();
    }
    CloseFileStream(file);
    std::string error;
    if (!DecodePngRgba(bytes, picture, error)) {
        ShellLog("IOS_ShowSplashScreen: %s: %s", name.c_str(), error.c_str());
    }
    return picture;
}

void HideSplashScreen(const std::string& name) {
    ShellTrace("IOS_ShowSplashScreen: hide: %s", name.c_str());
    // Looked up afresh, since this runs seconds after the splash was shown and the controller may
    // be gone by then.
    if (IOSViewController* controller = ViewController()) controller->SetSplashView(nullptr);
}

}  // namespace

IOSAppDelegate* SharedApplicationDelegate() { return gSharedDelegate; }

void SetSharedApplicationDelegate(IOSAppDelegate* delegate) { gSharedDelegate = delegate; }

namespace {

cServicesHooks& NoServicesHooks() {
    // One instance for the whole process, made on first use, so callers get a valid reference even
    // before a delegate exists.
    static cServicesHooks none;
    return none;
}

}  // namespace

cServicesHooks& IOSAppDelegate::ServicesHooks() { return NoServicesHooks(); }

cServicesHooks& SharedServicesHooks() {
    return gSharedDelegate != nullptr ? gSharedDelegate->ServicesHooks() : NoServicesHooks();
}

bool IsPresentAllowed() { return gPresentAllowed; }

bool HasEnteredBackground() { return gEnteredBackground; }

void ResetApplicationState() {
    gPresentAllowed = true;
    gEnteredBackground = false;
}

bool IOSAppDelegate::DidFinishLaunching() {
    CreateMotionManager();
    StartCloudSaveQuery();
    StartReachability();
    // Nothing on this host launches the game with options.
    ImplZentrikSetup(std::nullopt);
    IOS_ShowSplashScreen();
    ServicesHooks().ApplicationEvent(eApplicationEvent::DidFinishLaunching);
    return true;
}

void IOSAppDelegate::WillResignActive() {
    // The game runs on; only its frames are not shown.
    gPresentAllowed = false;
    ServicesHooks().ApplicationEvent(eApplicationEvent::WillResignActive);
}

void IOSAppDelegate::DidEnterBackground() {
    gEnteredBackground = true;
    IOSViewController* controller = ViewController();
    // The game hears of the pause while the audio context is still current and the animation still
    // runs; both stop afterwards.
    OnPlatformEvent(kPlatformEventPause);
    IOS::PauseMusic();
    if (controller != nullptr) controller->MoviePause(true);
    ClearCurrentALContext();
    SetApplicationIdleTimerDisabled(false);
    if (controller != nullptr) controller->StopAnimation();
    ServicesHooks().ApplicationEvent(eApplicationEvent::DidEnterBackground);
}

void IOSAppDelegate::WillEnterForeground() {
    ServicesHooks().ApplicationEvent(eApplicationEvent::WillEnterForeground);
}

void IOSAppDelegate::DidBecomeActive() {
    gPresentAllowed = true;
    // The activation at launch, or one after a mere loss of focus, skips this branch, so nothing
    // that was never paused is resumed. After a background stay the audio context is restored
    // before the game is told to resume.
    if (gEnteredBackground) {
        gEnteredBackground = false;
        IOSViewController* controller = ViewController();
        if (controller != nullptr) controller->StartAnimation();
        RestoreCurrentALContext();
        OnPlatformEvent(kPlatformEventResume);
        if (controller != nullptr) controller->MoviePause(false);
    }
    // Outside the branch because it applies to every activation; entering the background had
    // switched the disabling of the idle timer off.
    ApplyIdleTimerWanted();
    ServicesHooks().ApplicationEvent(eApplicationEvent::DidBecomeActive);
}

void IOSAppDelegate::WillTerminate() {
    IOS::StopMusic();
    StopObservingMusicLibrary();
    // No frame will serve a movie request any more: a caller waiting for
    // one is let go.
    CloseMovieRequests();
    // The observer's callback holds this delegate's pointer, so it is ended before the notifier
    // stops and no late change can call back into a closing application.
    mReachabilityObservation.End();
    // No change is handed to the main queue once the loop has ended.
    if (mReach) mReach->StopNotifier();
    OnPlatformEvent(kPlatformEventTerminate);
    if (IOSViewController* controller = ViewController()) controller->StopAnimation();
    ServicesHooks().ApplicationEvent(eApplicationEvent::WillTerminate);
}

void IOSAppDelegate::SignificantTimeChange() {
    ServicesHooks().ApplicationEvent(eApplicationEvent::SignificantTimeChange);
}

void IOSAppDelegate::HandleAudioInterruption(int32_t type) {
    ShellTrace("Session interrupted > --- %s ---\n",
             type == kInterruptionBegan ? "Begin Interruption" : "End Interruption");
    // A value other than 0 or 1, such as 2, changes no context and reaches no hook.
    if (type == kInterruptionBegan) {
        ClearCurrentALContext();
    } else if (type == kInterruptionEnded) {
        RestoreCurrentALContext();
    }
    if (type == kInterruptionBegan || type == kInterruptionEnded) {
        ServicesHooks().AudioInterruption(type == kInterruptionBegan);
    }
}

void IOSAppDelegate::StartReachability() {
    // Observing starts before the notifier does, so a change posted right at its start is not
    // missed.
    mReachabilityObservation = DefaultNotificationCenter().AddObserver(
        std::string(kReachabilityChangedNotification), [this](const sNotification&) { ReachabilityChanged(); });
    mReach = IOSReachability::ReachabilityForInternetConnection();
    if (mReach && !mReach->StartNotifier()) ShellLog("reachability: the notifier did not start");
    // The first report does not wait for a change, so the game gets one even when the notifier
    // failed to start.
    GetNetworkStatus();
}

void IOSAppDelegate::ReachabilityChanged() { GetNetworkStatus(); }

void IOSAppDelegate::GetNetworkStatus() {
    if (mReach) static_cast<void>(mReach->CurrentReachabilityStatus());
    // The event carries no status and is sent even without a reachability object.
    OnPlatformEvent(kPlatformEventNetworkStatus);
}

std::string SplashPictureName(int32_t languageIndex) {
    // Codes without a picture of their own, English among them, take the last branch, so there is
    // always a name: "fr" gives "LegalScreens_FRE.png".
    const std::string_view code = GameLanguageCode(languageIndex);
    const char* suffix = code == "es"   ? "SPA"
                         : code == "fr" ? "FRE"
                         : code == "de" ? "GER"
                         : code == "it" ? "ITA"
                         : code == "jp" ? "JPN"
                                        : "ENG";
    return std::string("LegalScreens_") + suffix + ".png";
}

sLayerFrame FitSplash(int32_t width, int32_t height, int32_t physWidth, int32_t physHeight) {
    // The longer side counts as the width, so portrait and landscape sizes give the same frame.
    const int32_t longSide = std::max(physWidth, physHeight);
    const int32_t shortSide = std::min(physWidth, physHeight);
    float scale = 0.0f;
    if (longSide > 0 && shortSide > 0) {
        // The larger ratio wins so that both sides fit. A 960x640 picture on 568x320 has ratios
        // 1.69 and 2, so it is divided by 2 to 480x320 and placed at x 284 - 240 = 44, y 0.
        scale = std::max(static_cast<float>(width) / static_cast<float>(longSide),
                         static_cast<float>(height) / static_cast<float>(shortSide));
    }
    // An empty picture or screen leaves the scale at 0; 1 avoids dividing by it, and an empty
    // picture becomes a frame of no size at the centre.
    if (scale == 0.0f) scale = 1.0f;
    const float fittedWidth = static_cast<float>(width) / scale;
    const float fittedHeight = static_cast<float>(height) / scale;
    // Centred on the screen's middle in whole points.
    const auto centreX = static_cast<float>(longSide / 2);
    const auto centreY = static_cast<float>(shortSide / 2);
    return {centreX - fittedWidth / 2.0f, centreY - fittedHeight / 2.0f, fittedWidth, fittedHeight};
}

void IOS_ShowSplashScreen() {
    IOSViewController* controller = ViewController();
    if (controller == nullptr) return;
    const std::string name = SplashPictureName(GetDeviceLanguageIndex());
    ShellTrace("IOS_ShowSplashScreen: %s", name.c_str());
    sRgbaPicture picture = LoadBundlePicture(name);
    const sViewSizes& sizes = controller->ViewSizes();
    // Must come before the picture is moved into the layer, as it reads the picture's size.
    const sLayerFrame frame = FitSplash(picture.width, picture.height, sizes.physWidth, sizes.physHeight);
    controller->SetSplashView(std::make_unique<cPictureLayer>(std::move(picture), frame));
    // The name is captured by value because the work runs long after this function has returned.
    DispatchAfter(kSplashSeconds, [name] { HideSplashScreen(name); });
}

bool IsSplashShowing() {
    const IOSViewController* controller = ViewController();
    // Tests for the layer, not its pixels, so a splash whose picture failed to load counts as
    // showing too.
    return controller != nullptr && controller->SplashView() != nullptr;
}
