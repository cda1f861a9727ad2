// The facade's set-up and the state it leaves: the statics, the launch
// records, the analytics and the audio volumes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "services/facade/ApplicationNotifications.h"
#include "platform/host/system/UsageAnalytics.h"
#include "services/facade/AudioLogic.h"
#include "services/gameservices/BVGameEvents.h"
#include "tests/services/facade/ZentrikFixture.h"

namespace zentrik_test {
namespace {

namespace fs = std::filesystem;

// Dereferences the current configuration, so it is called only after SetUpLibrary(). The reference
// points into that configuration and should not be held across a restart.
const std::string& GameName() { return BVConfig::Current->general.name; }

// What a process stores in the group its maker's applications share, also
// while the store does not know the group (before set-up).
class cZentrikSetupTest : public cZentrikTest {
protected:
    void Store(std::string_view key, std::string_view value) { host.keychain.Write(SharedGroup(), key, value); }
    void Forget(std::string_view key) { host.keychain.Delete(SharedGroup(), key); }
    // Built from the host's settings on each call, so that writes and deletes go to the same group
    // even if a test changes the team identifier.
    std::string SharedGroup() const { return host.settings.teamIdentifier + ".zentrik"; }
};

using ZentrikSetupTest = cZentrikSetupTest;

TEST_F(ZentrikSetupTest, ASecondSetupPrintsTheMessageAndKeepsTheFirstCallbacks) {
    SetUpLibrary();
    // Capturing starts after the first set-up, so the text compared below is what the second call
    // printed and nothing else.
    testing::internal::CaptureStdout();
    int secondCalls = 0;
    Zentrik::setup(std::nullopt, true, [&] { ++secondCalls; }, [&](const std::string&) { ++secondCalls; });
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "You can only call setup() once in the lifetime of the game.\n");

    EXPECT_FALSE(Zentrik::useUIWindows);
    Zentrik::stateUpdated();
    Zentrik::gameTicketUpdated("t");
    EXPECT_EQ(secondCalls, 0);
    // One call came during the first set-up and one from stateUpdated() above.
    EXPECT_EQ(stateCalls, 2);
    EXPECT_EQ(tickets, std::vector<std::string>{"t"});
}

TEST_F(ZentrikSetupTest, DevelopmentModeHoldsBeforeSetupAndOnlyExactlyOneForcesItAfter) {
    struct sCase {
        std::optional<std::string> stored;
        bool expected;
    };
    // Only the exact text "1" counts: "yes" and "1 " with a trailing space are both false. The
    // first case, nothing stored, is distinct from the last, an empty text stored.
    const sCase cases[] = {{std::nullopt, false}, {"1", true}, {"0", false}, {"yes", false}, {"1 ", false}, {"", false}};
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        // Set-up works once in a lifetime, so each case needs a fresh start.
        Restart();
        if (c.stored) {
            Store(BVState::Key::forceDevMode, *c.stored);
        } else {
            // Removes what an earlier case may have stored, so that "nothing stored" holds
            // wherever the case stands in the table.
            Forget(BVState::Key::forceDevMode);
        }
        // True in every case, whatever is stored: the stored value takes effect during set-up and
        // not before.
        EXPECT_TRUE(Zentrik::developmentMode);
        SetUpLibrary();
        EXPECT_EQ(Zentrik::developmentMode, c.expected);
    }
}

TEST_F(ZentrikSetupTest, TheGameIsToldOnceDuringSetupThatGameplayRuns) {
    SetUpLibrary();
    EXPECT_EQ(stateCalls, 1);
    // A single entry, false, ties the one state call to gameplay already running.
    EXPECT_EQ(pausedWhenTold, std::vector<bool>{false});
    EXPECT_TRUE(Zentrik::uiStack.empty());
    EXPECT_FALSE(Zentrik::pauseGameplay());
}

TEST_F(ZentrikSetupTest, WithNobodySignedInInProductionTheGameSeesNoUserAndProd) {
    SetUpLibrary();
    EXPECT_EQ(Zentrik::zentrikUserID(), "");
    EXPECT_FALSE(Zentrik::testUser());
    EXPECT_EQ(Zentrik::nexoraEnvironment(), "prod");
    // Production has an empty prefix, so its stored keys are the bare names; the development
    // environment puts "dev" in front.
    EXPECT_EQ(BVState::KeyPrefix, "");
    EXPECT_EQ(host.analytics.UserId(), "");
    // The whole map is compared, so a property added to set-up has to be added here as well.
    EXPECT_EQ(host.analytics.UserProperties(),
              (std::map<std::string, std::string, std::less<>>{{"app_build", host.settings.buildNumber},
                                                                {"environment", "prod"}}));

    // A sign-in reaches the analytics through the store.
    BVState::SetUser(SignedInUser());
    EXPECT_EQ(Zentrik::zentrikUserID(), "Z-0");
    EXPECT_EQ(host.analytics.UserId(), "Z-0");
}

TEST_F(ZentrikSetupTest, LaunchesAreCountedAndFirstLaunchedIsRecordedOncePerInstallation) {
    SetUpLibrary();
    EXPECT_EQ(RecordNames(), (std::vector<std::string>{"First Launched", "Game Launched"}));
    for (const BVEventLog::Record& record : Records()) EXPECT_EQ(record.arguments, tJson({{"Game", GameName()}}));

    // Starts at 2 because the set-up above was the first launch. The user defaults and the event
    // log both outlive Restart(), which is what lets the count go on.
    for (int launch = 2; launch <= 3; ++launch) {
        Restart();
        SetUpLibrary();
        EXPECT_EQ(host.userDefaults.GetInteger("launchcount"), launch);
    }
    // Three launches give three "Game Launched" records, while "First Launched" stays at the one
    // from the first.
    EXPECT_EQ(RecordNames(), (std::vector<std::string>{"First Launched", "Game Launched", "Game Launched",
                                                       "Game Launched"}));
    EXPECT_EQ(host.userDefaults.GetBool("firstlaunch"), true);
}

TEST_F(ZentrikSetupTest, TheGameScreenIsReportedOnceThroughTheMainQueue) {
    SetUpLibrary();
    // The name is set at once, but the event is only queued: nothing has reached the analytics
    // until Settle() lets the main queue run.
    EXPECT_EQ(Zentrik::lastAnalyticsScreenName, "Game");
    EXPECT_TRUE(host.analytics.Events().empty());
    Settle([this] { return !host.analytics.Events().empty(); });
    // The same name again must add no event. Quiet() gives a wrongly queued one the chance to
    // arrive before the count is checked.
    Zentrik::setAnalyticsScreen("Game");
    Quiet();

    ASSERT_EQ(host.analytics.EventCount(), 1u);
    EXPECT_EQ(host.analytics.Events()[0].name, "screen_view");
    EXPECT_EQ(host.analytics.Events()[0].parameters, (cDynamicValue::Map{{"screen_name", "Game"}}));
    EXPECT_EQ(LinesWith("ZentrikMobile:INFO  Main: Event(screen_view): "), 1u);

    Zentrik::setAnalyticsScreen("Legal");
    Settle([this] { return host.analytics.EventCount() == 2; });
    EXPECT_EQ(host.analytics.Events()[1].parameters, (cDynamicValue::Map{{"screen_name", "Legal"}}));
}

TEST_F(ZentrikSetupTest, TheAnalyticsAreConfiguredFromAnOptionsFileThatIsGoneOnceRead) {
    SetUpLibrary();
    std::string error;
    // Parsed from the same text that set-up hands over, so the test does not repeat the options
    // and follows a change in the configuration.
    const std::optional<sAnalyticsOptions> expected =
        ParseAnalyticsOptions(*BVConfig::Current->firebase.plist, error);
    ASSERT_TRUE(expected) << error;
    EXPECT_EQ(host.analytics.Options(), expected);
    // Looks for a leftover options file at the top level of the test's folder; subfolders are not
    // searched.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path())) {
        EXPECT_NE(entry.path().extension(), ".plist") << entry.path();
    }
    EXPECT_FALSE(host.analytics.DebugLogging());

    // An options file that cannot be written leaves the analytics
    // unconfigured, not unaware of the user.
    Restart();
    // Points the temporary folder at a path that does not exist, so writing the options fails. It
    // has to be in place before set-up, which writes the file.
    const cEnvironmentVariable missing{"TMPDIR", (folder.Path() / "missing").string()};
    SetUpLibrary();
    EXPECT_EQ(LinesWith("could not write the analytics options"), 1u);
    EXPECT_EQ(host.analytics.UserProperties().at("environment"), "prod");
}

TEST_F(ZentrikSetupTest, TheDevelopmentEnvironmentSwitchesTheAnalyticsDebugLoggingOn) {
    // Stored before set-up, because set-up is what chooses the environment.
    Store(kStoredEnvironmentKey, "dev");
    SetUpLibrary();
    EXPECT_EQ(Zentrik::nexoraEnvironment(), "dev");
    EXPECT_EQ(BVState::KeyPrefix, "dev");
    EXPECT_TRUE(host.analytics.DebugLogging());
    EXPECT_EQ(host.analytics.UserProperties().at("environment"), "dev");
    // The prefix turns "launchcount" into "devlaunchcount", so development launches are counted
    // apart from production ones.
    EXPECT_EQ(host.userDefaults.GetInteger("devlaunchcount"), 1);
}

TEST_F(ZentrikSetupTest, TheCrashReporterStartsWithTheEnvironmentsLabelAndRates) {
    SetUpLibrary();
    const std::optional<sCrashReporterOptions> options = host.crashReporter.Options();
    ASSERT_TRUE(options);
    EXPECT_EQ(options->environment, GameName());
    // This rate comes from the environment, while the traces and profiles rates below are expected
    // as the fixed value 0.5.
    EXPECT_EQ(options->sampleRate, Zentrik::currentEnvironment()->crashReportSampleRate);
    EXPECT_FALSE(options->captureFailedRequests);
    EXPECT_EQ(options->tracesSampleRate, 0.5);
    EXPECT_EQ(options->profilesSampleRate, 0.5);
}

TEST_F(ZentrikSetupTest, GameEventsTakeTheStoredMappingAndTheExactDebugSwitch) {
    // The mapping is read from the user defaults during set-up, so it must be stored first. The
    // key "kill" is the name looked up, and "event_name" becomes logName.
    host.userDefaults.SetText("eventmapping", R"({"kill":{"event_name":"Kill","event_args":{"w":"weapon"}}})");
    Store(BVState::Key::debugGameEvents, "1");
    SetUpLibrary();
    ASSERT_TRUE(Zentrik::gameevents().mapping);
    const BVConfig::eventConfig* kill = Zentrik::gameevents().mapping->Find("kill");
    ASSERT_TRUE(kill);
    EXPECT_EQ(kill->logName, "Kill");
    EXPECT_TRUE(Zentrik::gameevents().debugEnabled);

    Restart();
    // Valid JSON of the wrong shape: a number where an object belongs leaves no mapping at all,
    // not one with an empty entry.
    host.userDefaults.SetText("eventmapping", R"({"kill":7})");
    Store(BVState::Key::debugGameEvents, "yes");
    SetUpLibrary();
    EXPECT_FALSE(Zentrik::gameevents().mapping);
    EXPECT_FALSE(Zentrik::gameevents().debugEnabled);
}

TEST_F(ZentrikSetupTest, TheFirstInstalledGameIsKeptOnceTheTickAndLifeCycleObserversStart) {
    // An empty text counts as no game recorded, so set-up replaces it with this game's bundle
    // identifier.
    Store(BVState::Key::firstInstalledGame, "");
    SetUpLibrary();
    EXPECT_EQ(BVState::KeychainRead(BVState::Key::firstInstalledGame, "?"), host.settings.bundleIdentifier);
    // Two observers for each of these three notifications are there after set-up; adding or
    // dropping one in the library changes these counts.
    EXPECT_EQ(host.notificationCenter.ObserverCount(ApplicationNotification::kWillEnterForeground), 2u);
    EXPECT_EQ(host.notificationCenter.ObserverCount(ApplicationNotification::kDidBecomeActive), 2u);
    EXPECT_EQ(host.notificationCenter.ObserverCount(ApplicationNotification::kWillResignActive), 2u);
    EXPECT_TRUE(Zentrik::oneSecondTimer.IsActive());
    EXPECT_TRUE(Zentrik::scores().timer().IsActive());
}

TEST_F(ZentrikSetupTest, TheGameReadsTheSoundEffectsVolumeAsZeroWhileAudioIsDeactivated) {
    SetUpLibrary();
    iAudioLogic& audio = Zentrik::audioLogic();

    Zentrik::setGameSoundFxVolume(0.5f);
    EXPECT_EQ(stateCalls, 2);  // the state callback is the audio logic's volume callback
    EXPECT_FLOAT_EQ(Zentrik::gameSoundFxVolume(), 0.5f);
    // What the game reads is its own volume times the master volume: 0.5 * 0.5 = 0.25.
    audio.setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(Zentrik::gameSoundFxVolume(), 0.25f);
    audio.deactivate();
    // Exactly zero, hence the plain comparison. Deactivating hides the volumes without losing
    // them: activate() below brings back 0.25 with nothing set again.
    EXPECT_EQ(Zentrik::gameSoundFxVolume(), 0.0f);
    EXPECT_EQ(Zentrik::gameMusicVolume(), 0.0f);
    audio.activate();
    EXPECT_FLOAT_EQ(Zentrik::gameSoundFxVolume(), 0.25f);
    // The master volume of 0.5 still applies after reactivation, so 0.8 reads as 0.4.
    Zentrik::setGameMusicVolume(0.8f);
    EXPECT_FLOAT_EQ(Zentrik::gameMusicVolume(), 0.4f);
}

TEST_F(ZentrikSetupTest, TheAudioLogicReadsTheVolumesStoredUnderTheChosenEnvironment) {
    Store(kStoredEnvironmentKey, "dev");
    // The keys carry the prefix of the stored environment. Audio logic that read its volumes
    // before set-up had chosen the environment would look under the bare names and miss both.
    host.userDefaults.SetDouble("dev" + std::string(BVState::Key::gameMusicVolume), 0.25);
    host.userDefaults.SetDouble("dev" + std::string(BVState::Key::gameSoundFxVolume), 0.75);
    SetUpLibrary();
    EXPECT_FLOAT_EQ(Zentrik::gameMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(Zentrik::gameSoundFxVolume(), 0.75f);
}

TEST_F(ZentrikSetupTest, LifeCycleNotificationsReachTheAudioLogicThroughTheHooks) {
    SetUpLibrary();
    Zentrik::setGameSoundFxVolume(0.5f);
    // Posted straight to the centre, with no call to the audio logic, so the zero below shows that
    // set-up connected the two. Becoming active restores the volume set earlier.
    host.notificationCenter.Post(ApplicationNotification::kWillResignActive);
    EXPECT_EQ(Zentrik::gameSoundFxVolume(), 0.0f);
    host.notificationCenter.Post(ApplicationNotification::kDidBecomeActive);
    EXPECT_FLOAT_EQ(Zentrik::gameSoundFxVolume(), 0.5f);
}

using ZentrikSetupDeathTest = cZentrikSetupTest;

TEST_F(ZentrikSetupDeathTest, AKeychainThatCannotBeWrittenStopsTheProgram) {
    // In this style the child process starts the test program afresh and runs this test up to the
    // death statement, so the preparations below take place in the child as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    host.keychain.SetFailing(cMemoryKeychain::eOperation::Write, true);
    EXPECT_DEATH(SetUpLibrary(), "fatal error: GCError.keychainSharingNotEanbled");
}

TEST_F(ZentrikSetupDeathTest, AConfigurationThatCannotBeReadStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path empty = folder.Path() / "assets";
    // The folder exists but is empty, so the program stops over the configuration and not over a
    // missing asset folder, which has a message of its own.
    fs::create_directories(empty);
    UseAssetFolder(empty);
    EXPECT_DEATH(SetUpLibrary(), "fatal error: GCError.badConfig");
}

}  // namespace
}  // namespace zentrik_test
