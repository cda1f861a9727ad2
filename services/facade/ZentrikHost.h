#pragma once
// The platform services the library runs on, one of each per process, and
// the calls the game's shell makes to drive them. The shell runs the main
// queue every frame on the main thread with the time of its own clock, so a
// run on a fixed clock repeats exactly, and tells the library its screen.
//
// A test puts doubles in place of any of them with cZentrikHostOverride.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/net/NetworkReachability.h"
#include "platform/host/net/UrlLoader.h"
#include "platform/host/system/AnalyticsRecorder.h"
#include "platform/host/system/AudioSession.h"
#include "platform/host/system/CrashReporter.h"
#include "platform/host/system/GameControllers.h"
#include "platform/host/system/Keychain.h"
#include "platform/host/system/MainQueue.h"
#include "platform/host/system/MainScreen.h"
#include "platform/host/system/NotificationCenter.h"
#include "platform/host/system/SystemLog.h"
#include "platform/host/system/UserDefaults.h"
#include "platform/host/system/WallClock.h"
#include "platform/host/ui/ReviewPrompt.h"
#include "platform/host/ui/UrlOpener.h"
#include "platform/host/ui/WindowSystem.h"
#include "platform/host/vellum/engine/VellumEngineGroup.h"
#include "services/facade/ApplicationNotifications.h"
#include "services/facade/DeploymentSettings.h"
#include "services/facade/ZentrikExport.h"

class BVFileSystem;

// A pointer event of the game's window, in pixels from its top-left corner.
struct sWindowPointer {
    enum class eKind : uint32_t { Down = VELLUM_POINTER_DOWN, Move = VELLUM_POINTER_MOVE, Up = VELLUM_POINTER_UP,
                                  Cancel = VELLUM_POINTER_CANCEL, Wheel = VELLUM_POINTER_WHEEL };
    eKind kind = eKind::Down;
    int64_t pointer = 0;  // which finger or device
    double x = 0.0;
    double y = 0.0;
    double scrollX = 0.0;  // wheel only: pixels to scroll
    double scrollY = 0.0;
};

class ZentrikHost {
public:
    ZentrikHost() = delete;

    // Runs the main queue's work that is due by nowSeconds. Main thread only.
    ZENTRIK_EXPORT static void RunMainQueue(double nowSeconds);
    // The game window's size in points and its scale (pixels per point):
    // the main screen, over which the library's windows lie. Set it before
    // the first screen goes up and whenever the window changes; the windows
    // of the library's screens follow it. Main thread.
    ZENTRIK_EXPORT static void SetMainScreen(double width, double height, double scale);
    // Draws every presented window of the library (screens, alerts) over
    // the game's frame into the current GLES2 framebuffer of this size in
    // pixels, leaving the GL state as found. Main thread, every frame, after
    // the game has drawn and RunMainQueue has run.
    ZENTRIK_EXPORT static void DrawWindows(int32_t framebufferWidth, int32_t framebufferHeight);
    // Whether the windows DrawWindows would draw now hide the whole game
    // frame (a screen fully shown over all of it), so that the game need not
    // rasterise a frame nobody sees. Main thread.
    ZENTRIK_EXPORT static bool WindowsCoverScreen();
    // A pointer event of the game's window, offered to the library's
    // windows; true when a screen took it, and then it is not the game's.
    // Main thread.
    ZENTRIK_EXPORT static bool PointerEvent(const sWindowPointer& event);
    // An event of the application's life cycle, posted at once on the
    // notification centre under its notification name. Main thread.
    ZENTRIK_EXPORT static void ReportApplicationEvent(eApplicationEvent event);
    // The system interrupted the application's audio or gave it back, posted
    // at once on the notification centre. Main thread.
    ZENTRIK_EXPORT static void ReportAudioInterruption(eAudioInterruption type);
    // The shell's game controllers, by an id of its own that stays the same
    // while the controller is attached: one was attached, with or without
    // the extended gamepad profile (an id already attached changes nothing);
    // one went away; the current reading of one with the extended profile,
    // sticks and pad -1 to 1 with up positive, triggers and buttons 0 to 1.
    // Main thread.
    ZENTRIK_EXPORT static void GameControllerConnected(int64_t id, bool extendedGamepad);
    ZENTRIK_EXPORT static void GameControllerDisconnected(int64_t id);
    ZENTRIK_EXPORT static void GameControllerReading(int64_t id, const sGamepadReading& reading);

    static cMainQueue& MainQueue();
    static cNotificationCenter& NotificationCenter();
    // Made on first use for the running application (its bundle identifier,
    // or "ZentrikMobile" without one) with the category "ZentrikMobile".
    static iSystemLog& SystemLog();
    static cCrashReporter& CrashReporter();
    // The game controllers the shell reports, posting on NotificationCenter.
    static cGameControllers& GameControllers();
    static iAudioSession& AudioSession();
    // The running application's file (DefaultUserDefaultsFile).
    static iUserDefaults& UserDefaults();
    // The user's keychain folder (DefaultKeychainFolder), with the group
    // "<team identifier>.<bundle identifier>" as this application's own.
    static iKeychain& Keychain();
    static sMainScreen MainScreen();
    static std::vector<std::string> PreferredLanguages();
    static const sDeploymentSettings& Settings();
    // The folder "Assets" beside the file of the library (or of the program
    // that links the library's code).
    static std::filesystem::path AssetFolder();
    // The asset file system a test put in place; null when none.
    static const BVFileSystem* FileSystemOverride();
    // The loader of every request the library sends, made on first use;
    // it trusts the system's CA store.
    static cUrlLoader& UrlLoader();
    // Network reachability from the kernel's tables, made on first use.
    static iNetworkReachability& NetworkReachability();
    static const iWallClock& WallClock();
    // The application's folder among the user's caches: files it may lose
    // and make again (DefaultCachesFolder for the running application, its
    // bundle identifier or "ZentrikMobile" without one). Not made here.
    static std::filesystem::path CachesFolder();
    // The owner-only folder of the forwarding pages that take a secret
    // address to the browser (see cBrowserViewController): the
    // application's folder in the user's runtime folder (XDG_RUNTIME_DIR,
    // private to the user and emptied when the user logs out), else in the
    // caches folder; in a test's caches folder when one is put in place.
    // Not made here.
    static std::filesystem::path PrivatePagesFolder();
    // The usage-analytics layer, which keeps what it is told and sends
    // nothing.
    static iAnalyticsRecorder& Analytics();
    // The application's windows, on the main queue's clock, setting text in
    // the fonts of the asset folder; made on first use.
    static cWindowSystem& Windows();
    // The desktop's opener of URLs.
    static iUrlOpener& UrlOpener();
    static cReviewPrompt& ReviewPrompt();
    // The one group of UI engines, "zentrikvellumengines", running the UI
    // library beside the services library; made on first use and kept for
    // the process.
    static cVellumEngineGroup& VellumEngines();
};

// "<XDG_CACHE_HOME>/<application>", or under "<HOME>/.cache" when
// XDG_CACHE_HOME is unset, empty or relative. Either may be null.
std::filesystem::path DefaultCachesFolder(std::string_view application, const char* xdgCacheHome,
                                          const char* home);

// What a test puts in place of the host's own; a null member keeps the one
// in place before.
struct sZentrikHostLayers {
    cMainQueue* mainQueue = nullptr;
    cNotificationCenter* notificationCenter = nullptr;
    iSystemLog* systemLog = nullptr;
    cCrashReporter* crashReporter = nullptr;
    iUserDefaults* userDefaults = nullptr;
    sMainScreen* mainScreen = nullptr;
    const std::vector<std::string>* preferredLanguages = nullptr;
    const sDeploymentSettings* settings = nullptr;
    const BVFileSystem* fileSystem = nullptr;
    iKeychain* keychain = nullptr;
    cUrlLoader* urlLoader = nullptr;
    const iWallClock* wallClock = nullptr;
    const std::filesystem::path* cachesFolder = nullptr;
    iAnalyticsRecorder* analytics = nullptr;
    iAudioSession* audioSession = nullptr;
    cWindowSystem* windows = nullptr;
    iUrlOpener* urlOpener = nullptr;
    cReviewPrompt* reviewPrompt = nullptr;
    cVellumEngineGroup* vellumEngines = nullptr;
    cGameControllers* gameControllers = nullptr;
    iNetworkReachability* networkReachability = nullptr;
};

// While alive, the host hands out the given layers. Overrides nest: ending
// one brings back the layers before it. Make and end them on the main thread
// while nothing else uses the host.
class cZentrikHostOverride {
public:
    explicit cZentrikHostOverride(const sZentrikHostLayers& layers);
    ~cZentrikHostOverride();
    cZentrikHostOverride(const cZentrikHostOverride&) = delete;
    cZentrikHostOverride& operator=(const cZentrikHostOverride&) = delete;

private:
    sZentrikHostLayers mLayers;
    const sZentrikHostLayers* mPrevious;
};
