// The facade's set-up: the one call at launch that moves the library to its
// running state.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/host/system/OwnerOnlyFile.h"
#include "platform/host/system/Uuid.h"
#include "services/account/ZentrikUser.h"
#include "services/facade/ApplicationNotifications.h"
#include "services/facade/AudioLogic.h"
#include "services/facade/Environment.h"
#include "services/facade/Lang.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"
#include "services/gameservices/BVChallenges.h"
#include "services/gameservices/BVEventLog.h"
#include "services/gameservices/BVGameEvents.h"
#include "services/gameservices/BVLogFiles.h"
#include "services/gameservices/BVScores.h"
#include "services/state/BVConfig.h"
#include "services/state/BVState.h"

namespace {

constexpr std::string_view kDevelopmentId = "dev";
constexpr std::string_view kGameScreenName = "Game";
constexpr double kCrashReporterTracesSampleRate = 0.5;
constexpr double kCrashReporterProfilesSampleRate = 0.5;

// A build whose keychain or configuration cannot be used cannot run: these
// are faults of the build, which the banners printed before explain.
[[noreturn]] void StopProgram(const GCError& error) {
    std::fprintf(stderr, "ZentrikMobile: fatal error: %s\n", error.Describe().c_str());
    std::abort();
}

std::string_view TrimmedText(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

bool StoredFlagIsOn(std::string_view key) { return BVState::KeychainRead(BVState::PrefixedKey(key), "") == "1"; }

void ChooseEnvironment(const BVConfig::config& config) {
    const std::string& apiKey = config.general.apikey;
    const std::string name =
        EnvironmentName(apiKey, [] { return BVState::KeychainRead(kStoredEnvironmentKey, ""); });
    auto environment = std::make_shared<const Environment>(Environment::Build(name, apiKey));
    BVState::KeyPrefix = environment->id;
    Zentrik::setCurrentEnvironment(std::move(environment));
}

void StartCrashReporter(const BVConfig::config& config) {
    const std::shared_ptr<const Environment> environment = Zentrik::currentEnvironment();
    ZentrikHost::CrashReporter().Start({
        .destination = ZentrikHost::Settings().crashReporterDestination,
        .captureFailedRequests = false,
        .sampleRate = environment->crashReportSampleRate,
        .environment = CrashReporterEnvironmentLabel(environment->id, config.general.name),
        .tracesSampleRate = kCrashReporterTracesSampleRate,
        .profilesSampleRate = kCrashReporterProfilesSampleRate,
    });
}

// The package reads its options from a file. The file holds the project's
// keys, so it is made for its owner alone, under a name nobody can have
// taken first, and removed as soon as it was read.
void ConfigureAnalytics(std::string_view propertyList) {
    iAnalyticsRecorder& analytics = ZentrikHost::Analytics();
    if (Zentrik::currentEnvironment()->id == kDevelopmentId) analytics.EnableDebugLogging();
    std::error_code failure;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(failure);
    const std::filesystem::path file = folder / (MakeRandomUuid() + ".plist");
    if (failure || CreateOwnerOnlyFile(file, TrimmedText(propertyList)) != eOwnFileCreate::Created) {
        Zentrik::mainLog().Error("could not write the analytics options");
    } else {
        analytics.Configure(file);
        std::filesystem::remove(file, failure);
    }
    Zentrik::updateAnalyticsProperties();
}

void ObserveApplicationEvents() {
    cNotificationCenter& centre = ZentrikHost::NotificationCenter();
    for (const std::string_view name :
         {ApplicationNotification::kWillEnterForeground, ApplicationNotification::kDidBecomeActive,
          ApplicationNotification::kWillResignActive}) {
        Zentrik::appEventObservations.push_back(centre.AddObserver(std::string(name), Zentrik::appEventWithNotification));
    }
}

void CountLaunch() {
    iUserDefaults& defaults = ZentrikHost::UserDefaults();
    const std::string key = BVState::PrefixedKey(BVState::Key::launchCount);
    defaults.SetInteger(key, defaults.GetInteger(key).value_or(0) + 1);
}

void RecordLaunchEvents(const BVConfig::config& config) {
    iUserDefaults& defaults = ZentrikHost::UserDefaults();
    const cDynamicValue::Map arguments{{"Game", config.general.name}};
    const std::string firstLaunchKey = BVState::PrefixedKey(BVState::Key::firstLaunch);
    if (!defaults.GetBool(firstLaunchKey).value_or(false)) {
        Zentrik::eventLog->logEvent("First Launched", arguments);
        defaults.SetBool(firstLaunchKey, true);
    }
    Zentrik::eventLog->logEvent("Game Launched", arguments);
}

}  // namespace

void Zentrik::setup(const LaunchOptions& /*launchOptions*/, bool useUIWindowsArgument, StateUpdated stateUpdatedArgument,
                    GameTicketUpdated gameTicketUpdatedArgument) {
    if (setupStarted) {
        std::printf("%s\n", kSetupTwiceMessage.data());
        std::fflush(stdout);
        return;
    }
    setupStarted = true;

    // A keychain whose own group cannot be used leaves the shared group
    // unknown: nothing could be stored, which is as fatal as a failed
    // read-back.
    if (const std::optional<GCError> failure = BVState::SetUpSharedKeychain()) StopProgram(*failure);
    if (BVState::AccessGroup.empty()) StopProgram(GCError::keychainSharingNotEanbled());
    if (const std::optional<GCError> failure = BVConfig::Load()) StopProgram(*failure);
    const std::shared_ptr<const BVConfig::config> config = BVConfig::Current;
    if (!config) StopProgram(GCError::badConfig());

    ChooseEnvironment(*config);
    // The audio logic reads the player's volumes under the key prefix just
    // chosen.
    audioLogic();
    developmentMode = StoredFlagIsOn(BVState::Key::forceDevMode);
    StartCrashReporter(*config);
    if (config->firebase.plist && !config->firebase.plist->empty()) ConfigureAnalytics(*config->firebase.plist);

    eventLog = BVEventLog::create(BVLogFiles::create(std::nullopt));
    gameevents().mapping = BVGameEvents::StoredMapping();

    useUIWindows = useUIWindowsArgument;
    stateUpdated = std::move(stateUpdatedArgument);
    gameTicketUpdated = std::move(gameTicketUpdatedArgument);
    // The game reads pauseGameplay (false) and the volumes at once.
    audioLogic().setVolumeCallback(stateUpdated);
    if (stateUpdated) stateUpdated();

    gameevents().debugEnabled = BVGameEvents::StoredDebugSwitch();
    BVState::RecordFirstInstalledGame(ZentrikHost::Settings().bundleIdentifier);
    ObserveApplicationEvents();
    challenges().setup();
    scores().setup();
    CountLaunch();
    Lang::load({}, true);
    RecordLaunchEvents(*config);

    oneSecondTimer = ZentrikHost::MainQueue().AddRepeatingTimer(kTickSeconds, timerOneSecond);
    checkConfiguration();
    setAnalyticsScreen(kGameScreenName);

    if (const std::optional<ZentrikUser> user = BVState::GetUser();
        user && currentEnvironment()->zentrikTitleGameServicesBase) {
        requestGameTicketAtSetup(*user);
    }
}
