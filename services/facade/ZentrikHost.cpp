/*
 * Hands the services library its platform objects and passes the host application's calls (screen
 * size, drawing, pointer input, life-cycle events, controllers) on to those same objects. An
 * accessor with a slot in the installed table of replacements looks there first, and otherwise
 * falls back to a default, typically a static built on first request. The accessors also call one
 * another, so a replaced main queue or replaced settings reach whatever is built or worked out
 * from them while the replacement is in place. The override class at the end installs such a table
 * for its own lifetime and puts the former one back when it ends, so overrides nest like a stack.
 */
#include "services/facade/ZentrikHost.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

#include "platform/host/system/PreferredLanguages.h"
#include "platform/host/system/UsageAnalytics.h"
#include "services/facade/Log.h"
#include "services/facade/Zentrik.h"

namespace {

// A function-local static, so the pointer is ready even when another static's initialiser is the
// first to ask. Only the pointer is atomic; the table it points to belongs to the override that
// installed it.
std::atomic<const sZentrikHostLayers*>& InstalledLayers() {
    static std::atomic<const sZentrikHostLayers*> layers{nullptr};
    return layers;
}

// The member a test put in place, else null.
template <typename T>
T* Replaced(T* sZentrikHostLayers::*member) {
    // Loaded once into a local, so the null test and the member read see the same table even if an
    // override begins or ends in between.
    const sZentrikHostLayers* layers = InstalledLayers().load();
    return layers != nullptr ? layers->*member : nullptr;
}

// Width, height and scale change together under the lock and are read as one copy, so a reader on
// another thread never pairs a new width with an old height.
class cMainScreenSlot {
public:
    void Set(const sMainScreen& screen) {
        std::lock_guard lock(mMutex);
        mScreen = screen;
    }
    sMainScreen Get() const {
        std::lock_guard lock(mMutex);
        return mScreen;
    }

private:
    mutable std::mutex mMutex;
    sMainScreen mScreen;
};

cMainScreenSlot& HostMainScreen() {
    static cMainScreenSlot screen;
    return screen;
}

}  // namespace

void ZentrikHost::RunMainQueue(double nowSeconds) { MainQueue().Run(nowSeconds); }

// The window system and the presented windows are touched on the main thread only. Called from
// another thread, this just stores the size, and the windows keep their frames until a later call
// on the main thread.
void ZentrikHost::SetMainScreen(double width, double height, double scale) {
    const sMainScreen screen{width, height, scale};
    if (cMainQueue::IsMainThread()) {
        Windows().SetMainScreen(screen);
        // The windows made for the library's screens cover the main screen.
        for (const Zentrik::sPresentedUI& entry : Zentrik::uiStack) {
            if (entry.window) entry.window->SetFrame({0.0, 0.0, width, height});
        }
    }
    // An override's screen is written in place, so MainScreen() reads the new size back while the
    // override lasts, and the process-wide slot keeps its earlier value.
    if (sMainScreen* replaced = Replaced(&sZentrikHostLayers::mainScreen)) {
        *replaced = screen;
        return;
    }
    HostMainScreen().Set(screen);
}

void ZentrikHost::DrawWindows(int32_t framebufferWidth, int32_t framebufferHeight) {
    Windows().Draw(framebufferWidth, framebufferHeight);
}

bool ZentrikHost::WindowsCoverScreen() { return Windows().CoversScreen(); }

// Divides positions and scroll distances by the screen's scale before the windows see them: at
// scale 2, an x of 300 becomes 150. The result is the window system's own answer.
bool ZentrikHost::PointerEvent(const sWindowPointer& event) {
    // A scale of zero or less would give infinite or mirrored positions, so it counts as 1 and the
    // values pass unchanged.
    const double scale = Windows().MainScreen().scale > 0.0 ? Windows().MainScreen().scale : 1.0;
    VellumPointerEvent points{};
    points.kind = static_cast<uint32_t>(event.kind);
    points.pointer = event.pointer;
    points.x = event.x / scale;
    points.y = event.y / scale;
    points.scrollX = event.scrollX / scale;
    points.scrollY = event.scrollY / scale;
    // Stamped from the main queue's clock, not by the host, so input shares its time base with the
    // queue's own work.
    points.time = MainQueue().Now();
    return Windows().Pointer(points);
}

void ZentrikHost::ReportApplicationEvent(eApplicationEvent event) {
    NotificationCenter().Post(ApplicationNotification::NameOf(event));
}

void ZentrikHost::ReportAudioInterruption(eAudioInterruption type) { PostAudioInterruption(NotificationCenter(), type); }

// The id is the host's key for the controller: readings and the disconnection must carry the same
// value to reach it.
void ZentrikHost::GameControllerConnected(int64_t id, bool extendedGamepad) {
    GameControllers().Connect(id, extendedGamepad);
}

void ZentrikHost::GameControllerDisconnected(int64_t id) { GameControllers().Disconnect(id); }

void ZentrikHost::GameControllerReading(int64_t id, const sGamepadReading& reading) {
    GameControllers().Update(id, reading);
}

cMainQueue& ZentrikHost::MainQueue() {
    // Checked on each call and ahead of the static, so the real queue is not even constructed
    // while a replacement has been in place from the start.
    if (cMainQueue* replaced = Replaced(&sZentrikHostLayers::mainQueue)) return *replaced;
    // Never destroyed: the facade's timers and observations are statics
    // made before it, so destroyed after it at exit, and end their
    // registrations against it then.
    static cMainQueue& queue = *new cMainQueue;
    return queue;
}

cNotificationCenter& ZentrikHost::NotificationCenter() {
    if (cNotificationCenter* replaced = Replaced(&sZentrikHostLayers::notificationCenter)) {
        return *replaced;
    }
    // Never destroyed, like the main queue, for the same reason.
    static cNotificationCenter& center = *new cNotificationCenter;
    return center;
}

iSystemLog& ZentrikHost::SystemLog() {
    if (iSystemLog* replaced = Replaced(&sZentrikHostLayers::systemLog)) return *replaced;
    // The name is settled when the log is first built; settings replaced afterwards do not rename
    // it.
    static cHostSystemLog log(
        Settings().bundleIdentifier.empty() ? "ZentrikMobile" : Settings().bundleIdentifier,
        "ZentrikMobile");
    return log;
}

cCrashReporter& ZentrikHost::CrashReporter() {
    if (cCrashReporter* replaced = Replaced(&sZentrikHostLayers::crashReporter)) return *replaced;
    static cCrashReporter reporter;
    return reporter;
}

cGameControllers& ZentrikHost::GameControllers() {
    if (cGameControllers* replaced = Replaced(&sZentrikHostLayers::gameControllers)) return *replaced;
    // Asking for the center here also makes it before the controllers, and as it is never
    // destroyed it outlasts them at exit.
    static cGameControllers controllers(NotificationCenter());
    return controllers;
}

iAudioSession& ZentrikHost::AudioSession() {
    if (iAudioSession* replaced = Replaced(&sZentrikHostLayers::audioSession)) return *replaced;
    static cHostAudioSession session;
    return session;
}

iUserDefaults& ZentrikHost::UserDefaults() {
    if (iUserDefaults* replaced = Replaced(&sZentrikHostLayers::userDefaults)) return *replaced;
    // The file is chosen once, at first use. Later changes to the settings or the environment do
    // not move it, unlike the caches folder, which is worked out on each call.
    static cFileUserDefaults defaults(DefaultUserDefaultsFile(
        Settings().bundleIdentifier, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
    return defaults;
}

iKeychain& ZentrikHost::Keychain() {
    if (iKeychain* replaced = Replaced(&sZentrikHostLayers::keychain)) return *replaced;
    // The second argument joins the two identifiers: team "T1" and bundle "app.game" give
    // "T1.app.game". Changing either one opens the keychain under a different name.
    static cFileKeychain keychain(DefaultKeychainFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")),
                                  Settings().teamIdentifier + "." + Settings().bundleIdentifier);
    return keychain;
}

sMainScreen ZentrikHost::MainScreen() {
    if (const sMainScreen* replaced = Replaced(&sZentrikHostLayers::mainScreen)) return *replaced;
    return HostMainScreen().Get();
}

std::vector<std::string> ZentrikHost::PreferredLanguages() {
    if (const auto* replaced = Replaced(&sZentrikHostLayers::preferredLanguages)) return *replaced;
    // The leading :: picks the free function; without it the name would mean this member, which
    // would call itself without end.
    return ::PreferredLanguages();
}

const sDeploymentSettings& ZentrikHost::Settings() {
    if (const sDeploymentSettings* replaced = Replaced(&sZentrikHostLayers::settings)) {
        return *replaced;
    }
    return ShippedDeploymentSettings();
}

// Finds the assets beside the binary that holds this very function, wherever it was loaded from:
// /opt/game/lib/libx.so gives /opt/game/lib/Assets. When the loader cannot name the file, the
// relative "Assets" depends on the working directory.
std::filesystem::path ZentrikHost::AssetFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ZentrikHost::AssetFolder), &info) == 0 ||
        info.dli_fname == nullptr) {
        return "Assets";
    }
    std::error_code failure;
    // Resolves symbolic links, so the folder is sought beside the real file and not beside a link
    // to it. The error-code form reports failure without throwing, and the loader's path is then
    // used as it stands.
    const std::filesystem::path file =
        std::filesystem::weakly_canonical(std::filesystem::path(info.dli_fname), failure);
    return (failure ? std::filesystem::path(info.dli_fname) : file).parent_path() / "Assets";
}

// Has no default of its own: null tells the caller that no replacement is installed.
const BVFileSystem* ZentrikHost::FileSystemOverride() {
    return Replaced(&sZentrikHostLayers::fileSystem);
}

cUrlLoader& ZentrikHost::UrlLoader() {
    if (cUrlLoader* replaced = Replaced(&sZentrikHostLayers::urlLoader)) return *replaced;
    // The main queue is made first so that it outlives the loader, whose
    // ending hands the requests still running their cancellation, which
    // their owners post to the main queue.
    MainQueue();
    static cUrlLoader loader;
    return loader;
}

iNetworkReachability& ZentrikHost::NetworkReachability() {
    if (iNetworkReachability* replaced = Replaced(&sZentrikHostLayers::networkReachability)) return *replaced;
    static cHostNetworkReachability reachability;
    return reachability;
}

const iWallClock& ZentrikHost::WallClock() {
    if (const iWallClock* replaced = Replaced(&sZentrikHostLayers::wallClock)) return *replaced;
    static const cSystemWallClock clock;
    return clock;
}

std::filesystem::path ZentrikHost::CachesFolder() {
    // A replaced folder is used exactly as given, with no application name added.
    if (const std::filesystem::path* replaced = Replaced(&sZentrikHostLayers::cachesFolder)) return *replaced;
    const std::string& application = Settings().bundleIdentifier;
    return DefaultCachesFolder(application.empty() ? "ZentrikMobile" : application, std::getenv("XDG_CACHE_HOME"),
                               std::getenv("HOME"));
}

std::filesystem::path ZentrikHost::PrivatePagesFolder() {
    static constexpr std::string_view kPages = "pages";
    // Shares the caches folder's slot, so a test that redirects the caches keeps its pages under
    // the same folder.
    if (const std::filesystem::path* replaced = Replaced(&sZentrikHostLayers::cachesFolder)) return *replaced / kPages;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset, empty or relative value falls through to the caches folder. With /run/user/1000
    // and bundle "app.game" the result is /run/user/1000/app.game/pages.
    if (runtime != nullptr && runtime[0] == '/') {
        const std::string& application = Settings().bundleIdentifier;
        return std::filesystem::path(runtime) / (application.empty() ? "ZentrikMobile" : application) / kPages;
    }
    return CachesFolder() / kPages;
}

iAnalyticsRecorder& ZentrikHost::Analytics() {
    if (iAnalyticsRecorder* replaced = Replaced(&sZentrikHostLayers::analytics)) return *replaced;
    static cUsageAnalytics analytics;
    return analytics;
}

cWindowSystem& ZentrikHost::Windows() {
    if (cWindowSystem* replaced = Replaced(&sZentrikHostLayers::windows)) return *replaced;
    // Never destroyed, like the main queue: the facade's screens are statics
    // made before it, and their windows leave it when they end at exit.
    static const Log& log = *new Log("UI");
    // The error callback refers to the static log, which is never destroyed either, so a window
    // system still working during exit has a live log to write to.
    static cWindowSystem& windows =
        *new cWindowSystem(MainQueue(), AssetFolder(), [](std::string_view line) { log.Error(line); });
    return windows;
}

iUrlOpener& ZentrikHost::UrlOpener() {
    if (iUrlOpener* replaced = Replaced(&sZentrikHostLayers::urlOpener)) return *replaced;
    static cDesktopUrlOpener opener;
    return opener;
}

cReviewPrompt& ZentrikHost::ReviewPrompt() {
    if (cReviewPrompt* replaced = Replaced(&sZentrikHostLayers::reviewPrompt)) return *replaced;
    static cReviewPrompt prompt;
    return prompt;
}

cVellumEngineGroup& ZentrikHost::VellumEngines() {
    if (cVellumEngineGroup* replaced = Replaced(&sZentrikHostLayers::vellumEngines)) return *replaced;
    // Never destroyed, like the windows: the engines of screens still up at
    // exit end after it.
    static cVellumEngineGroup& group = *[] {
        // These steps run inside the static's initialiser, so the one-time guard covers the search
        // for the library as well as the construction.
        std::string error;
        sVellumLibraryLocation location = AppLibraryBesideThisCode(error);
        // Without a place to look, the group's first start fails naming the
        // bare file, which stops the first screen with that message.
        if (location.library.empty()) location.library = "libApp.so";
        return new cVellumEngineGroup("zentrikvellumengines", std::move(location));
    }();
    return group;
}

// Takes the environment's values as arguments, so the result depends on nothing else. With no
// usable cache home, home "/home/u" and application "app" give /home/u/.cache/app; a null home
// gives the relative .cache/app.
std::filesystem::path DefaultCachesFolder(std::string_view application, const char* xdgCacheHome,
                                          const char* home) {
    std::filesystem::path cacheHome;
    if (xdgCacheHome != nullptr && xdgCacheHome[0] == '/') {
        cacheHome = xdgCacheHome;
    } else {
        // A relative XDG_CACHE_HOME is invalid and must be ignored.
        cacheHome = std::filesystem::path(home != nullptr ? home : "") / ".cache";
    }
    return cacheHome / application;
}

// Copies the table but not the objects it points to, which must outlive the override. A lookup
// reads only the newest table, so the earlier entries are merged in: if an outer override sets the
// main queue and an inner one only the clock, the inner table ends up with both.
cZentrikHostOverride::cZentrikHostOverride(const sZentrikHostLayers& layers)
    : mLayers(layers), mPrevious(InstalledLayers().load()) {
    // Members left null keep what was in place before.
    if (mPrevious != nullptr) {
        // Each slot needs its own line below. A slot added to the struct but not here would, under
        // a nested override, fall back to the default instead of the outer replacement.
        const auto keep = [](auto& mine, auto* previous) {
            if (mine == nullptr) mine = previous;
        };
        keep(mLayers.mainQueue, mPrevious->mainQueue);
        keep(mLayers.notificationCenter, mPrevious->notificationCenter);
        keep(mLayers.systemLog, mPrevious->systemLog);
        keep(mLayers.crashReporter, mPrevious->crashReporter);
        keep(mLayers.userDefaults, mPrevious->userDefaults);
        keep(mLayers.mainScreen, mPrevious->mainScreen);
        keep(mLayers.preferredLanguages, mPrevious->preferredLanguages);
        keep(mLayers.settings, mPrevious->settings);
        keep(mLayers.fileSystem, mPrevious->fileSystem);
        keep(mLayers.keychain, mPrevious->keychain);
        keep(mLayers.urlLoader, mPrevious->urlLoader);
        keep(mLayers.wallClock, mPrevious->wallClock);
        keep(mLayers.cachesFolder, mPrevious->cachesFolder);
        keep(mLayers.analytics, mPrevious->analytics);
        keep(mLayers.audioSession, mPrevious->audioSession);
        keep(mLayers.windows, mPrevious->windows);
        keep(mLayers.urlOpener, mPrevious->urlOpener);
        keep(mLayers.reviewPrompt, mPrevious->reviewPrompt);
        keep(mLayers.vellumEngines, mPrevious->vellumEngines);
        keep(mLayers.gameControllers, mPrevious->gameControllers);
        keep(mLayers.networkReachability, mPrevious->networkReachability);
    }
    // Published last, once the merge is done, so no lookup meets a half-filled table.
    InstalledLayers().store(&mLayers);
}

// Overrides must end in the reverse order of their creation, because each puts back the table it
// found, and that table lives inside the earlier override.
cZentrikHostOverride::~cZentrikHostOverride() { InstalledLayers().store(mPrevious); }
