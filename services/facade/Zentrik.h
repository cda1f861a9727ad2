#pragma once
// The facade: the one class the game calls. It is never instantiated; all
// process-wide state of the library hangs off its statics. Set-up, called
// once at launch, moves the library to its running state, which lasts until
// the process ends; a one-second timer then keeps the event log flushed, the
// game ticket and an old sign-in up to date, the server-side configuration
// fresh, and counts the player's play time.
//
// Only the operations marked ZENTRIK_EXPORT are the game's; the rest belong
// to the library's own parts. Everything runs on the main thread unless its
// comment says otherwise: no lock guards the statics.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/system/DynamicValue.h"
#include "platform/host/system/MainQueue.h"
#include "platform/host/system/NotificationCenter.h"
#include "services/facade/Log.h"
#include "services/facade/ZentrikExport.h"

class BVChallenges;
class BVEventLog;
class BVFileSystem;
class BVGameEvents;
class BVScores;
class Environment;
class GCJoypadManager;
class GCJoypadState;
class cViewController;
class cWindow;
class ZentrikUser;
class iAudioLogic;
enum class eBackgroundFetchResult : uint8_t;
enum class eStatusBarStyle : uint8_t;
struct sPlatformError;

class Zentrik {
public:
    using StateUpdated = std::function<void()>;
    using GameTicketUpdated = std::function<void(const std::string& gameTicket)>;
    using LaunchOptions = std::optional<cDynamicValue::Map>;
    using DialogComplete = std::function<void(const std::string& result)>;

    // The logo and background pictures among the UI library's assets; the UI
    // side puts the orientation in place of "[orientation]".
    static constexpr std::string_view GfxLogo = "assets/images/logo.png";
    static constexpr std::string_view GfxBackground = "assets/images/bg.[orientation].png";

    static constexpr double kTickSeconds = 1.0;
    // Every this many ticks the event log is flushed.
    static constexpr int64_t kTicksPerFlush = 120;
    // Counted ticks in a play minute; the minute counts at the tick after.
    static constexpr int64_t kSecondsPerPlayMinute = 60;
    static constexpr int64_t kPlayTimeMilestones[] = {5, 10, 30, 60, 120, 180, 240};
    static constexpr double kConfigCheckTimeoutSeconds = 30.0;
    // While a check runs no second one starts.
    static constexpr double kConfigCheckGuardSeconds = 5.0;
    static constexpr double kConfigCheckIntervalSeconds = 7'200.0;
    // A failing backend is asked again after a minute, not every few seconds.
    static constexpr double kConfigCheckRetrySeconds = 60.0;
    static constexpr double kTicketExchangeThrottleSeconds = 300.0;
    // A sign-in whose auth token is older than this is renewed.
    static constexpr double kStaleSignInSeconds = 86'400.0;
    static constexpr double kSignInRefreshRetrySeconds = 60.0;
    static constexpr std::string_view kPlatformName = "ios";
    static constexpr std::string_view kSetupTwiceMessage = "You can only call setup() once in the lifetime of the game.";

    // A parsed text tag (ZentrikTag.h).
    class Tag;

    Zentrik() = delete;

    // ---- The game's operations

    // Moves the library to its running state; the game calls it once, when
    // launching finishes. A second call prints kSetupTwiceMessage and
    // changes nothing. A keychain that cannot be written and read back, or
    // an embedded configuration that cannot be read, stops the program after
    // their banners. The launch options are accepted and not used.
    ZENTRIK_EXPORT static void setup(const LaunchOptions& launchOptions, bool useUIWindows,
                                     StateUpdated stateUpdated, GameTicketUpdated gameTicketUpdated);

    // The current environment's id, or "prod" for production (empty id).
    // Any thread.
    ZENTRIK_EXPORT static std::string nexoraEnvironment();
    // The signed-in user's account id; empty with nobody signed in.
    ZENTRIK_EXPORT static std::string zentrikUserID();
    // The stored signed-in user.
    static std::optional<ZentrikUser> testUser();

    // Signs the player in for the tag, "{zentrik:nexora.gameload}" at game
    // start (at once when a user is stored, else through the sign-in options
    // screen), "{zentrik:nexora.signin}" or "{zentrik:nexora.signup}" (the
    // account service's page, whoever is stored). The callback runs once when
    // the sign-in ends, signed in, skipped or given up. Any other tag shows
    // an alert naming it and never calls back (in development mode it stops
    // the program). From another thread the caller waits while the main
    // thread opens the page.
    ZENTRIK_EXPORT static void login(std::string_view tag, std::function<void()> complete);
    // Asks the player to confirm signing out: the callback gets true after
    // the user is cleared and the game told its empty ticket, false when the
    // player cancels. Without the game's window nothing is asked and the
    // callback never runs.
    ZENTRIK_EXPORT static void logout(std::function<void(bool signedOut)> complete);
    // The account-deletion screen for the signed-in player; the callback runs
    // when it closes, or at once with nobody signed in.
    ZENTRIK_EXPORT static void startAccountDeletion(std::function<void()> complete);
    // Signs out without asking.
    ZENTRIK_EXPORT static void invalidateUser();

    // The game's language order for the library's texts: reloads the language
    // tables with these codes first, except under the applications whose
    // texts stay with the device's languages (the game's own among them).
    ZENTRIK_EXPORT static void setLocalePriority(const std::vector<std::string>& priority);

    // Queues the event for the analytics package and an info line; returns
    // at once. Any thread.
    ZENTRIK_EXPORT static void event(std::string_view name, const cDynamicValue::Map& args);

    // The audio logic's effective music volume; writing hands it the
    // player's setting.
    ZENTRIK_EXPORT static float gameMusicVolume();
    ZENTRIK_EXPORT static void setGameMusicVolume(float volume);
    // The player's sound-effects setting times the master volume; 0 while
    // the audio logic is deactivated.
    ZENTRIK_EXPORT static float gameSoundFxVolume();
    ZENTRIK_EXPORT static void setGameSoundFxVolume(float volume);
    // True while a library screen is up.
    ZENTRIK_EXPORT static bool pauseGameplay();
    // The game-controller manager's state of player index 0, the first of
    // joypads; the manager is made on the first read of either. Main thread.
    ZENTRIK_EXPORT static std::shared_ptr<GCJoypadState> joypad();
    // The manager's states, element i that of player index i. Main thread.
    ZENTRIK_EXPORT static std::vector<std::shared_ptr<GCJoypadState>> joypads();

    // Puts a library screen in front of the game: from the game's window,
    // or, in window mode or without a window of the game's, from a window
    // of its own at the normal level plus windowLevelOffset, which reports
    // the orientations and status-bar settings given. The game is paused
    // and silenced at once, on every call; the completion runs when the
    // presentation has finished. From another thread the caller waits while
    // the main thread runs it.
    ZENTRIK_EXPORT static void showUI(std::shared_ptr<cViewController> vc, bool animated,
                                      uint32_t supportedInterfaceOrientations, eStatusBarStyle statusBarStyle,
                                      bool prefersStatusbarHidden, std::function<void()> completion,
                                      double windowLevelOffset);
    // Takes every entry of the screen off the stack at once and dismisses
    // it. When its dismissal has finished (at once when it was no longer
    // presented), the completion runs; then, when no screen is left, the
    // game's volume comes back and the game is told to resume; then the
    // screen now visible is reported to usage analytics. A screen neither
    // in the stack nor presented is ignored and its completion never runs.
    // From another thread the caller waits while the main thread runs it.
    ZENTRIK_EXPORT static void removeUI(const std::shared_ptr<cViewController>& vc, bool animated,
                                        std::function<void()> completion);

    // Opens a dialog of the kind with the state the caller fills. "notice":
    // the notice screen (the library's logo and background replace the
    // caller's), whose completion gets "dismissed" when the player closes it,
    // before it leaves the screen. Any other kind shows nothing and never
    // calls the completion. Returns at once.
    ZENTRIK_EXPORT static void showDialog(std::string_view kind, const cDynamicValue::Map& state,
                                          DialogComplete complete);

    // Whether now is the time to ask the player for a store review: at most
    // one request a day goes through. In development mode an alert from the
    // game's window says where the prompt would have been; otherwise the
    // platform's review prompt is asked, which decides for itself.
    ZENTRIK_EXPORT static void requestReviewPotentially();
    // Records the visit in the event log and puts the catalogue of the
    // maker's other games in front of the game; the completion runs when the
    // player has closed it, never from here.
    ZENTRIK_EXPORT static void showOtherGames(std::function<void()> complete);

    // Whether the stored user's auth token still works, found by asking for
    // a game ticket, which renews the stored one (the game hears of it at
    // the next tick). True without title game services or a user; false when
    // the request fails, leaving the user and the ticket. The callback runs
    // once, on the main queue or (nothing to check) before this returns.
    ZENTRIK_EXPORT static void checkAuthTokenValidity(std::function<void(bool valid)> callback);

    // The application's hooks, handed on to the library's application hooks:
    // a sign-in return address reaches the waiting sign-in page (the answer
    // is false); this platform has no remote notifications.
    ZENTRIK_EXPORT static bool applicationOpenUrl(std::string_view url, const cDynamicValue::Map& options);
    ZENTRIK_EXPORT static void applicationDidRegisterForRemoteNotificationsWithDeviceToken(
        std::span<const uint8_t> deviceToken);
    ZENTRIK_EXPORT static void applicationDidFailToRegisterForRemoteNotificationsWithError(const sPlatformError& error);
    ZENTRIK_EXPORT static bool applicationDidReceiveRemoteNotification(
        const cDynamicValue::Map& userInfo, const std::function<void(eBackgroundFetchResult)>& completionHandler);

    // ---- The library's own operations

    // Tells the analytics package who is signed in, in which environment and
    // build; the store calls it whenever the user record changes.
    static void updateAnalyticsProperties();
    // Reports a "screen_view" for the name unless it was the last reported.
    static void setAnalyticsScreen(std::string_view screenName);
    // The window the library treats as the game's (cWindowSystem::MainAppWindow).
    static std::shared_ptr<cWindow> mainAppWindow();
    // The game's page in the application store, as the store app's page
    // when that can be opened, else as the web page; nothing when neither.
    static void openAppStorePage(std::string_view appId);

    // One tick of the one-second timer.
    static void timerOneSecond();
    // Recomputes the game ticket, starts an exchange for a stale or missing
    // one, and hands the ticket to the game when it changed.
    static void gameTicketChanged();
    // Renews a sign-in whose auth token is older than a day.
    static void refreshStaleSignIn();

    // The application's life-cycle notifications that set-up observes,
    // handed to the application hooks.
    static void appEventWithNotification(const sNotification& notification);

    // The environment every client builds its requests on. Until set-up
    // chooses one it is the environment of the name "uninitialized" with an
    // empty API key: production. Any thread.
    static std::shared_ptr<const Environment> currentEnvironment();
    // Set-up's choice, kept for the life of the process.
    static void setCurrentEnvironment(std::shared_ptr<const Environment> environment);

    // The asset file system of the process, made on first use over the
    // asset folder beside the library; a missing folder stops the program
    // with a message naming it.
    static const BVFileSystem& SharedFileSystem();

    // The score lists, the challenges and the game-events service of the
    // running game, each made on first use, empty, and kept for the life of
    // the process.
    static BVScores& scores();
    static BVChallenges& challenges();
    static BVGameEvents& gameevents();
    // The one audio logic, made on first use and kept for the life of the
    // process. It reads the prefixed volume keys when made, so set-up makes
    // it once the environment fixed the key prefix.
    static iAudioLogic& audioLogic();
    // Ends the audio logic with its observation and poll, for a test whose
    // host layers end; the next use makes a new one.
    static void endAudioLogic();
    // The one game-controller manager, on the host's controllers and
    // notification centre, made on first use and kept for the life of the
    // process.
    static GCJoypadManager& joypadManager();
    // Ends it, for a test whose host layers end; the next use makes a new
    // one.
    static void endJoypadManager();

    // The facade's own log, tag "Main".
    static const Log& mainLog();

    // ---- Statics

    // True until set-up fixes it from the developer's override; picks the
    // log's format. Read from any thread.
    static std::atomic<bool> developmentMode;
    // The event log; none until set-up makes it, and every writer of records
    // tests for it first.
    static std::shared_ptr<BVEventLog> eventLog;

    static bool setupStarted;
    static bool useUIWindows;
    static StateUpdated stateUpdated;
    static GameTicketUpdated gameTicketUpdated;
    // One presented library screen, with the window made for it in window
    // mode; the window lives at least as long as its entry.
    struct sPresentedUI {
        std::shared_ptr<cWindow> window;
        std::shared_ptr<cViewController> viewController;
    };
    // The presented library screens, the top one last.
    static std::vector<sPresentedUI> uiStack;
    static std::string lastAnalyticsScreenName;
    // The ticket last handed to the game; none before the first.
    static std::optional<std::string> lastGameTicket;
    // Wall-clock times, in Unix seconds.
    static std::optional<double> lastTicketExchange;
    static std::optional<double> nextConfigCheck;
    static std::optional<double> lastAuthRefreshAttempt;
    static int64_t tickCount;
    static int64_t secondsCount;
    static cRepeatingTimer oneSecondTimer;
    static std::vector<cObservation> appEventObservations;

private:
    // The configuration check, unless the last one is too recent.
    static void checkConfiguration();
    // Obtains a new game ticket for the user, at most once per throttle.
    static void exchangeGameTicket(const ZentrikUser& user);
    // Set-up's last step: a game ticket for the signed-in user, outside the
    // exchange's throttle.
    static void requestGameTicketAtSetup(const ZentrikUser& user);
};
