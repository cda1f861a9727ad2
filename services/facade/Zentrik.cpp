/*
 * Holds the library's process-wide state and the short operations that read it or pass it on. The
 * environment sits in a locked holder, while the audio logic and the controller manager live in
 * slots filled on first use and emptied by their end functions, after which the next use builds
 * them again. Screen reports go through event, which defers them to the main queue; user and build
 * properties are written to the recorder directly.
 */
#include "services/facade/Zentrik.h"

#include <algorithm>
#include <mutex>

#include "services/account/ZentrikUser.h"
#include "services/facade/GCAudioLogic.h"
#include "services/facade/GCJoypadManager.h"
#include "services/facade/Environment.h"
#include "services/facade/Lang.h"
#include "services/facade/ZentrikHost.h"
#include "services/state/BVFileSystem.h"
#include "services/state/BVState.h"

std::atomic<bool> Zentrik::developmentMode{true};
std::shared_ptr<BVEventLog> Zentrik::eventLog;
bool Zentrik::setupStarted = false;
bool Zentrik::useUIWindows = false;
Zentrik::StateUpdated Zentrik::stateUpdated;
Zentrik::GameTicketUpdated Zentrik::gameTicketUpdated;
std::vector<Zentrik::sPresentedUI> Zentrik::uiStack;
std::string Zentrik::lastAnalyticsScreenName;
std::optional<std::string> Zentrik::lastGameTicket;
std::optional<double> Zentrik::lastTicketExchange;
std::optional<double> Zentrik::nextConfigCheck;
std::optional<double> Zentrik::lastAuthRefreshAttempt;
int64_t Zentrik::tickCount = 0;
int64_t Zentrik::secondsCount = 0;
cRepeatingTimer Zentrik::oneSecondTimer;
std::vector<cObservation> Zentrik::appEventObservations;

namespace {

constexpr std::string_view kScreenViewEvent = "screen_view";
constexpr std::string_view kProductionName = "prod";

// Guards the pointer, not the environment, which is const once built. A reader that keeps the
// returned pointer keeps its environment after Set has stored another.
class cCurrentEnvironment {
public:
    std::shared_ptr<const Environment> Get() {
        std::lock_guard lock(mMutex);
        // The default is built only when a read finds nothing stored, so storing null brings it
        // back at the next Get.
        if (!mEnvironment) {
            mEnvironment = std::make_shared<const Environment>(Environment::Build("uninitialized", ""));
        }
        return mEnvironment;
    }
    void Set(std::shared_ptr<const Environment> environment) {
        std::lock_guard lock(mMutex);
        mEnvironment = std::move(environment);
    }

private:
    std::mutex mMutex;
    std::shared_ptr<const Environment> mEnvironment;
};

cCurrentEnvironment& CurrentEnvironment() {
    static cCurrentEnvironment current;
    return current;
}

// Never destroyed: the audio logic lives until the process ends, and must
// not outlive the main queue and notification centre it observes at exit.
std::unique_ptr<GCAudioLogic>& AudioLogicSlot() {
    static auto* logic = new std::unique_ptr<GCAudioLogic>();
    return *logic;
}

// Never destroyed, as the audio logic: the manager observes the host's
// notification centre.
std::shared_ptr<GCJoypadManager>& JoypadManagerSlot() {
    static auto* manager = new std::shared_ptr<GCJoypadManager>();
    return *manager;
}

}  // namespace

std::shared_ptr<const Environment> Zentrik::currentEnvironment() { return CurrentEnvironment().Get(); }

void Zentrik::setCurrentEnvironment(std::shared_ptr<const Environment> environment) {
    CurrentEnvironment().Set(std::move(environment));
}

std::string Zentrik::nexoraEnvironment() {
    const std::string& id = currentEnvironment()->id;
    return id.empty() ? std::string(kProductionName) : id;
}

std::string Zentrik::zentrikUserID() {
    const std::optional<ZentrikUser> user = BVState::GetUser();
    return user ? user->zentrikId() : std::string();
}

std::optional<ZentrikUser> Zentrik::testUser() { return BVState::GetUser(); }

void Zentrik::setLocalePriority(const std::vector<std::string>& priority) {
    const sDeploymentSettings& settings = ZentrikHost::Settings();
    const auto& pinned = settings.localePinnedBundleIdentifiers;
    // A listed bundle identifier drops the priority altogether: the tables stay as they are and
    // nothing is remembered for later.
    if (std::find(pinned.begin(), pinned.end(), settings.bundleIdentifier) != pinned.end()) return;
    Lang::load(priority, false);
}

void Zentrik::event(std::string_view name, const cDynamicValue::Map& args) {
    // The task runs after this call has returned, so it owns copies; the caller's name view and
    // argument map may be gone by then.
    ZentrikHost::MainQueue().Post([name = std::string(name), args] {
        ZentrikHost::Analytics().LogEvent(name, args);
        mainLog().Info("Event(" + name + "): " + cDynamicValue(args).Describe());
    });
}

void Zentrik::setAnalyticsScreen(std::string_view screenName) {
    // Only the last name is kept: "Notice" twice running reports once, but "Notice", "Other
    // Games", "Notice" reports three times. The stored name starts empty, so an empty first name
    // is not reported.
    if (screenName == lastAnalyticsScreenName) return;
    lastAnalyticsScreenName = screenName;
    event(kScreenViewEvent, {{"screen_name", screenName}});
}

void Zentrik::updateAnalyticsProperties() {
    iAnalyticsRecorder& analytics = ZentrikHost::Analytics();
    // With nobody signed in this still runs, passing an empty id.
    analytics.SetUserId(zentrikUserID());
    analytics.SetUserProperty("environment", nexoraEnvironment());
    const std::string& build = ZentrikHost::Settings().buildNumber;
    // An empty build number is reported as "0". Both branches are views, so no temporary string is
    // made, and build outlives the call.
    analytics.SetUserProperty("app_build", build.empty() ? std::string_view("0") : std::string_view(build));
}

float Zentrik::gameMusicVolume() { return audioLogic().gameMusicVolume(); }

void Zentrik::setGameMusicVolume(float volume) { audioLogic().setGameMusicVolume(volume); }

float Zentrik::gameSoundFxVolume() { return audioLogic().gameSoundFxVolume(); }

void Zentrik::setGameSoundFxVolume(float volume) { audioLogic().setGameSoundFxVolume(volume); }

// Follows the stack and not the animation: it turns false once the last entry is taken off, even
// while that screen is still being dismissed.
bool Zentrik::pauseGameplay() { return !uiStack.empty(); }

iAudioLogic& Zentrik::audioLogic() {
    // A reference to the slot, so the assignment below fills the slot itself. No lock guards the
    // creation, so first use belongs on the main thread.
    std::unique_ptr<GCAudioLogic>& logic = AudioLogicSlot();
    if (!logic) logic = std::make_unique<GCAudioLogic>();
    // Valid until endAudioLogic empties the slot; the volume functions above therefore fetch it
    // anew for each call.
    return *logic;
}

void Zentrik::endAudioLogic() { AudioLogicSlot().reset(); }

std::shared_ptr<GCJoypadState> Zentrik::joypad() { return joypadManager().joypad0(); }

std::vector<std::shared_ptr<GCJoypadState>> Zentrik::joypads() { return joypadManager().joypads(); }

GCJoypadManager& Zentrik::joypadManager() {
    // Reads of the facade's properties may come from any thread before the
    // main thread settles; the manager is made once.
    static std::mutex making;
    // Covers both the test and the creation, since two first readers could otherwise each find the
    // slot empty and build a manager.
    std::lock_guard lock(making);
    std::shared_ptr<GCJoypadManager>& manager = JoypadManagerSlot();
    if (!manager) manager = GCJoypadManager::Make(ZentrikHost::GameControllers(), ZentrikHost::NotificationCenter());
    return *manager;
}

void Zentrik::endJoypadManager() { JoypadManagerSlot().reset(); }

const Log& Zentrik::mainLog() {
    static const Log log("Main");
    return log;
}

const BVFileSystem& Zentrik::SharedFileSystem() {
    // Asked at every call and before the static below, so an override takes effect even after the
    // shared system exists, and while one is set the asset folder is not opened here.
    if (const BVFileSystem* replaced = ZentrikHost::FileSystemOverride()) return *replaced;
    // Initialised once, by the first call without an override; a later change of the asset folder
    // has no effect on it.
    static const BVFileSystem shared = BVFileSystem::OpenOrStop(ZentrikHost::AssetFolder());
    return shared;
}
