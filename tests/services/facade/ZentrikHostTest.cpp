/*
 * Checks that ZentrikHost's static functions work on whichever layers are in place at the moment
 * of the call. Most tests construct a cServicesTestHost first, act through ZentrikHost as the
 * shell would, and read the outcome from the host's own members, so the host must exist before the
 * first call and outlive the last. Narrower overrides are then laid over that host to show that
 * they replace single layers. The asset folder and exit tests run without a test host, on the
 * layers the process has by itself.
 */
#include "services/facade/ZentrikHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/host/ui/Window.h"
#include "services/facade/GCJoypadState.h"
#include "tests/services/ServicesTestHost.h"

namespace {

TEST(ZentrikHostTest, TheShellsCallsReachTheLayersInPlace) {
    cServicesTestHost host;
    EXPECT_EQ(ZentrikHost::MainScreen(), (sMainScreen{1024.0, 768.0, 1.0}));
    ZentrikHost::SetMainScreen(2048.0, 1536.0, 2.0);
    EXPECT_EQ(host.mainScreen, (sMainScreen{2048.0, 1536.0, 2.0}));

    // The block falls due at 1.0, so running the queue to 0.5 leaves it waiting and running it to
    // 1.25 runs it once. Now() then reads 1.25, the time handed in, and not the due time.
    std::vector<double> ran;
    ZentrikHost::MainQueue().PostAfter(1.0, [&] { ran.push_back(host.mainQueue.Now()); });
    ZentrikHost::RunMainQueue(0.5);
    ZentrikHost::RunMainQueue(1.25);
    EXPECT_EQ(ran, std::vector<double>{1.25});

    // Addresses are compared, not contents: a copy, or a second layer with equal state, would fail
    // here.
    EXPECT_EQ(&ZentrikHost::SystemLog(), &host.systemLog);
    EXPECT_EQ(&ZentrikHost::CrashReporter(), &host.crashReporter);
    EXPECT_EQ(&ZentrikHost::UserDefaults(), &host.userDefaults);
    EXPECT_EQ(&ZentrikHost::NotificationCenter(), &host.notificationCenter);
    EXPECT_EQ(&ZentrikHost::Settings(), &host.settings);
    EXPECT_EQ(&ZentrikHost::Keychain(), &host.keychain);
    EXPECT_EQ(&ZentrikHost::WallClock(), &host.wallClock);
    EXPECT_EQ(&ZentrikHost::AudioSession(), &host.audioSession);
    // The half second is exactly representable in a double, so a plain equality holds, and it
    // shows that fractions of a second are kept.
    host.wallClock.Set(1'234'567'890.5);
    EXPECT_EQ(ZentrikHost::WallClock().UnixSeconds(), 1'234'567'890.5);
}

TEST(ZentrikHostTest, TheShellsEventsArePostedOnTheNotificationCentre) {
    cServicesTestHost host;
    const std::pair<eApplicationEvent, std::string_view> events[] = {
        {eApplicationEvent::DidFinishLaunching, "UIApplicationDidFinishLaunchingNotification"},
        {eApplicationEvent::WillEnterForeground, "UIApplicationWillEnterForegroundNotification"},
        {eApplicationEvent::DidBecomeActive, "UIApplicationDidBecomeActiveNotification"},
        {eApplicationEvent::WillResignActive, "UIApplicationWillResignActiveNotification"},
        {eApplicationEvent::DidEnterBackground, "UIApplicationDidEnterBackgroundNotification"},
        {eApplicationEvent::WillTerminate, "UIApplicationWillTerminateNotification"},
        {eApplicationEvent::SignificantTimeChange, "UIApplicationSignificantTimeChangeNotification"},
    };
    // Declared before the observations, so it is destroyed after them; their blocks write to it by
    // reference.
    std::vector<std::string> posted;
    std::vector<cObservation> observations;
    for (const auto& [event, name] : events) {
        observations.push_back(host.notificationCenter.AddObserver(
            std::string(name), [&](const sNotification& n) { posted.push_back(n.name); }));
    }
    for (const auto& [event, name] : events) {
        ZentrikHost::ReportApplicationEvent(event);
        // An assertion that ends the test, because back() on an empty vector is undefined.
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.back(), name);
    }
    // One entry for each event in the table: no report posted a second of the observed names along
    // with its own.
    EXPECT_EQ(posted.size(), std::size(events));

    std::vector<cDynamicValue> interruptions;
    cObservation audio = host.notificationCenter.AddObserver(
        std::string(AudioSessionNotification::kInterruption),
        [&](const sNotification& n) { interruptions.push_back(n.userInfo); });
    // The type travels in the user info as a number: Began gives 1 and Ended gives 0, in the order
    // of the reports.
    ZentrikHost::ReportAudioInterruption(eAudioInterruption::Began);
    ZentrikHost::ReportAudioInterruption(eAudioInterruption::Ended);
    EXPECT_EQ(interruptions, (std::vector<cDynamicValue>{
                                 cDynamicValue::Map{{"AVAudioSessionInterruptionTypeKey", 1}},
                                 cDynamicValue::Map{{"AVAudioSessionInterruptionTypeKey", 0}}}));
}

TEST(ZentrikHostTest, TheShellsControllersFeedTheControllersLayerAndItsStates) {
    cServicesTestHost host;
    EXPECT_EQ(&ZentrikHost::GameControllers(), &host.gameControllers);
    // The second argument says whether the controller has an extended gamepad: 11 has none, so its
    // ExtendedGamepad() is null, though it still counts among the controllers.
    ZentrikHost::GameControllerConnected(11, false);
    ZentrikHost::GameControllerConnected(12, true);
    ASSERT_EQ(host.gameControllers.Controllers().size(), 2u);
    EXPECT_EQ(host.gameControllers.Controllers()[0]->ExtendedGamepad(), nullptr);

    sGamepadReading reading;
    reading.leftStickY = 1.0f;  // full up
    reading.dPadX = -1.0f;
    reading.rightTrigger = 0.5f;
    // This state follows 12, the first controller with an extended gamepad; 11 came earlier but
    // takes no place among the joypads. The shared pointer keeps the state readable after the
    // controller has gone.
    const std::shared_ptr<GCJoypadState> state = Zentrik::joypad();
    ZentrikHost::GameControllerConnected(13, true);  // the manager numbers the gamepads
    ZentrikHost::GameControllerReading(12, reading);
    EXPECT_EQ(state->leftThumbStickY(), 1.0f);
    EXPECT_EQ(state->dPadX(), -1.0f);
    // A half-pulled trigger, 0.5, already reads as true.
    EXPECT_TRUE(state->rightTrigger());

    ZentrikHost::GameControllerDisconnected(12);
    EXPECT_FALSE(state->connected());
    // Index 1 is controller 13, and it stays connected there when 12 leaves.
    EXPECT_TRUE(Zentrik::joypads().at(1)->connected());
}

TEST(ZentrikHostTest, OverridesNestAndKeepWhatTheyLeaveOut) {
    cServicesTestHost host;
    // Declared outside the block so that it outlives the override, which holds only its address.
    cRecordingSystemLog innerLog;
    {
        // Only the log is named, so the crash reporter still comes from the host beneath. Leaving
        // the block puts the host's log back.
        cZentrikHostOverride inner({.systemLog = &innerLog});
        EXPECT_EQ(&ZentrikHost::SystemLog(), &innerLog);
        EXPECT_EQ(&ZentrikHost::CrashReporter(), &host.crashReporter);
    }
    EXPECT_EQ(&ZentrikHost::SystemLog(), &host.systemLog);
}

TEST(ZentrikHostTest, TheCachesFolderFollowsTheXdgRulesUnlessATestPutsOneInPlace) {
    EXPECT_EQ(DefaultCachesFolder("app", "/x/cache", "/home/u"), std::filesystem::path("/x/cache/app"));
    // The cast gives the list one element type; with a bare nullptr the type of the list could not
    // be deduced. A relative path, an empty one and none at all each fall back to .cache under the
    // home folder.
    for (const char* ignored : {"relative", "", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(DefaultCachesFolder("app", ignored, "/home/u"), std::filesystem::path("/home/u/.cache/app"));
    }
    cServicesTestHost host;
    const std::filesystem::path folder = "/tmp/caches-of-a-test";
    // The override takes a pointer, so the folder is a named variable declared before it.
    cZentrikHostOverride inPlace({.cachesFolder = &folder});
    EXPECT_EQ(ZentrikHost::CachesFolder(), folder);
}

TEST(ZentrikHostTest, TheAssetFolderLiesBesideTheFileThatHoldsTheLibrary) {
    // Here the library's code is linked into the test program itself.
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe");
    // The program's path was made canonical, with links resolved, so the answer must be the real
    // location too.
    EXPECT_EQ(ZentrikHost::AssetFolder(), program.parent_path() / "Assets");
}

// The block runs in a child process, where std::exit destroys the statics without ending the test
// program. Statics are destroyed in the reverse of the order they were made, and giving them their
// values later does not change that. A crash during this tear-down would replace the expected exit
// code 0.
TEST(ZentrikHostTest, TimersObservationsAndWindowsMadeBeforeTheHostsLayersEndSafelyAtExit) {
    // The facade's own timer, observations and presented screens are
    // statics made before the host's queue, centre and windows, so they end
    // after those at exit.
    EXPECT_EXIT(
        {
            static std::optional<cObservation> observation;
            static cRepeatingTimer timer;
            static std::shared_ptr<cWindow> window;
            observation.emplace(ZentrikHost::NotificationCenter().AddObserver("name", [](const sNotification&) {}));
            timer = ZentrikHost::MainQueue().AddRepeatingTimer(1.0, [] {});
            window = ZentrikHost::Windows().MakeWindow();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ZentrikTest, AMissingAssetFolderStopsTheProgramNamingIt) {
    cServicesTestHost host;
    const std::string missing = "/nonexistent/zentrik/Assets";
    // The expected text is a regular expression; the path has no characters special to one, so it
    // can be joined in as it is.
    EXPECT_DEATH(BVFileSystem::OpenOrStop(missing), "asset folder " + missing + " is missing");
}

TEST(ZentrikTest, TheSharedFileSystemIsTheOneInPlace) {
    cServicesTestHost host;
    cTemporaryFolder assets;
    host.UseAssetFolder(assets.Path());
    EXPECT_EQ(Zentrik::SharedFileSystem().assetBundle(), assets.Path());
    // Two calls give the same address, so the file system is not made anew for each caller.
    EXPECT_EQ(&Zentrik::SharedFileSystem(), &Zentrik::SharedFileSystem());
}

}  // namespace
