#include "services/facade/ApplicationHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/facade/ApplicationNotifications.h"
#include "services/facade/GCAudioLogic.h"
#include "services/facade/NexoraNxAuthGateway.h"
#include "services/facade/Zentrik.h"
#include "services/gameservices/BVGameEvents.h"
#include "services/gameservices/BVInstallTracker.h"
#include "tests/services/ServicesTestHost.h"

namespace {

class cWaitingPage final : public NexoraNxAuthGateway {
public:
    void gotGatewayURL(std::string_view url) override { received.emplace_back(url); }
    std::vector<std::string> received;
};

TEST(ApplicationHooksUrlTest, OnlyAGatewayUrlReachesTheWaitingPageAndTheAnswerIsFalse) {
    const auto page = std::make_shared<cWaitingPage>();
    gatewayListener = page;
    const cDynamicValue::Map options{{"UIApplicationOpenURLOptionsSourceApplicationKey", "com.example.browser"}};
    for (const char* other : {"zentrikgame://Gateway?code=1", "zentrikgame://GATEWAY/", "zentrikgame://gateway2/x",
                              "zentrikgame:gateway", "zentrikgame:///gateway", "gateway", "", "://gateway",
                              "1game://gateway", "zentrikgame://user@:80/gateway"}) {
        EXPECT_FALSE(cApplicationHooks::applicationOpenUrl(other, options)) << other;
    }
    EXPECT_TRUE(page->received.empty());

    const std::string url = "zentrikgame://gateway/nexora/return?code=a%20b&state=7#top";
    EXPECT_FALSE(Zentrik::applicationOpenUrl(url, options)) << "the facade hands it on; false also when a page took it";
    EXPECT_EQ(page->received, std::vector<std::string>{url}) << "path and query unchanged";
    EXPECT_FALSE(cApplicationHooks::applicationOpenUrl("zentrikgame://user@gateway:8080", options));
    EXPECT_EQ(page->received.size(), 2u) << "the host without user part and port";
    gatewayListener.reset();
}

TEST(ApplicationHooksUrlTest, AGatewayUrlWithNoPageWaitingIsDropped) {
    gatewayListener.reset();
    EXPECT_FALSE(cApplicationHooks::applicationOpenUrl("zentrikgame://gateway?code=1", {}));
    {
        const auto gone = std::make_shared<cWaitingPage>();
        gatewayListener = gone;
    }
    EXPECT_FALSE(cApplicationHooks::applicationOpenUrl("zentrikgame://gateway?code=1", {}));
    gatewayListener.reset();
}

TEST(ApplicationHooksUrlTest, AReceivedRemoteNotificationIsAnsweredAsHandledWithNothingFetched) {
    std::vector<eBackgroundFetchResult> results;
    EXPECT_TRUE(cApplicationHooks::applicationDidReceiveRemoteNotification(
        {{"aps", cDynamicValue::Map{}}}, [&](eBackgroundFetchResult result) { results.push_back(result); }));
    EXPECT_EQ(results, std::vector<eBackgroundFetchResult>{eBackgroundFetchResult::NoData});
    EXPECT_TRUE(cApplicationHooks::applicationDidReceiveRemoteNotification({}, {}));
}

class ApplicationHooksTest : public testing::Test {
protected:
    ApplicationHooksTest() {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(BVState::SetUpSharedKeychain());
        testing::internal::GetCapturedStdout();
        BVState::KeyPrefix = "dev";
        audio.emplace();
        audio->setVolumeCallback([this] { steps.push_back(audio->deactivated() ? "audio off" : "audio on"); });
        hooks.emplace(sApplicationHookSteps{[this] { audio->activate(); }, [this] { audio->deactivate(); },
                                            [this] { steps.push_back("refresh sign-in"); }});
        // As set-up registers the facade's handler.
        for (const std::string_view name :
             {ApplicationNotification::kWillEnterForeground, ApplicationNotification::kDidBecomeActive,
              ApplicationNotification::kWillResignActive}) {
            observations.push_back(host.notificationCenter.AddObserver(
                std::string(name), [this](const sNotification& notification) { hooks->appEvent(notification); }));
        }
    }
    ~ApplicationHooksTest() override {
        BVInstallTracker::Reset();
        Zentrik::gameevents().debugEnabled = false;
    }

    // Written as another application or the developer's tool would, behind
    // the store's read cache.
    static void StoreBehindTheCache(std::string_view key, std::string_view text) {
        const auto cached = BVState::keychainCache;
        BVState::KeychainWrite(key, text);
        BVState::keychainCache = cached;
    }

    void Report(eApplicationEvent event) { ZentrikHost::ReportApplicationEvent(event); }

    cServicesTestHost host;
    std::vector<std::string> steps;
    std::optional<GCAudioLogic> audio;
    std::optional<cApplicationHooks> hooks;
    std::vector<cObservation> observations;
};

TEST_F(ApplicationHooksTest, BecomingActiveTwiceRepeatsEveryStep) {
    // The install tracker's list arrives behind the cache: only a reset
    // store shows it, and a tracked game starts its timer.
    BVState::KeychainRead("devopenedappstoregames", "");
    BVState::keychainCache.insert_or_assign("devopenedappstoregames", "");
    StoreBehindTheCache("devopenedappstoregames",
                        R"({"g": {"gamename": "ridge", "bundleid": "com.maker.ridge", "timestamp": 1,)"
                        R"( "id": "g", "iconurl": "https://icons/ridge.png"}})");
    const size_t pollOnly = host.mainQueue.PendingCount();

    for (int round = 1; round <= 2; ++round) {
        steps.clear();
        host.systemLog.Clear();
        Report(eApplicationEvent::DidBecomeActive);
        EXPECT_EQ(steps, (std::vector<std::string>{"audio on", "refresh sign-in"})) << "round " << round;
        EXPECT_EQ(BVInstallTracker::openedGames().entries.size(), 1u) << "round " << round;
        EXPECT_EQ(host.mainQueue.PendingCount(), pollOnly + 1) << "one tracker timer, round " << round;
        bool challengesRefreshed = false;
        for (const auto& entry : host.systemLog.Entries()) {
            challengesRefreshed |= entry.argument == "ZentrikMobile:INFO  Challenges: deserializing BVState.ChallengesAll";
        }
        EXPECT_TRUE(challengesRefreshed) << "round " << round;
    }
}

TEST_F(ApplicationHooksTest, ResigningThenBecomingActiveDeactivatesThenActivatesAndChecksTheSignIn) {
    Report(eApplicationEvent::WillResignActive);
    EXPECT_TRUE(audio->deactivated());
    EXPECT_EQ(audio->gameSoundFxVolume(), 0.0f);
    EXPECT_EQ(host.audioSession.Category(), eAudioCategory::Ambient);
    Report(eApplicationEvent::DidEnterBackground);
    Report(eApplicationEvent::WillEnterForeground);
    Report(eApplicationEvent::DidBecomeActive);
    EXPECT_EQ(steps, (std::vector<std::string>{"audio off", "audio on", "refresh sign-in"}));
    EXPECT_FALSE(audio->deactivated());
    EXPECT_EQ(host.audioSession.Category(), eAudioCategory::SoloAmbient);
}

TEST_F(ApplicationHooksTest, OnlyExactlyOneUnderTheDebugKeySwitchesGameEventDebuggingOn) {
    for (const eApplicationEvent event :
         {eApplicationEvent::WillEnterForeground, eApplicationEvent::DidBecomeActive, eApplicationEvent::WillResignActive}) {
        for (const auto& [text, on] : {std::pair{"1", true}, {"yes", false}, {"1 ", false}, {"", false}}) {
            // Read once and cached first, so only the handler's cache reset
            // lets the new text through.
            BVGameEvents::StoredDebugSwitch();
            StoreBehindTheCache("devdebuggameevents", text);
            Zentrik::gameevents().debugEnabled = !on;
            Report(event);
            EXPECT_EQ(Zentrik::gameevents().debugEnabled, on)
                << '"' << text << "\" at " << ApplicationNotification::NameOf(event);
        }
    }
}

TEST_F(ApplicationHooksTest, AnyOtherNotificationIsOnlyNamed) {
    testing::internal::CaptureStdout();
    hooks->appEvent({"UIApplicationDidReceiveMemoryWarningNotification", {}});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "unknown app event UIApplicationDidReceiveMemoryWarningNotification\n");
    EXPECT_TRUE(steps.empty());
}

}  // namespace
