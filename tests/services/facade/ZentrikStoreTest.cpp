// The facade's store operations on the host's layers: the review request's
// day in the application's user defaults, development mode's alert from the
// game's window, and store pages through the host's URL opener and the
// deployment's store host.

#include <gtest/gtest.h>

#include "platform/host/ui/AlertController.h"
#include "platform/host/ui/ViewController.h"
#include "platform/host/ui/Window.h"
#include "tests/services/ServicesTestHost.h"

namespace {

// Both constants are whole numbers of seconds that a double holds exactly, so the sums below can
// be compared for equality.
constexpr double kStart = 1'700'000'000.0;
constexpr double kDay = 86'400.0;

class ZentrikStoreTest : public testing::Test {
protected:
    // The prefix is set so that a key wrongly given one would show up as "devnext_review". The
    // store host and slug are what the expected store addresses are built from.
    ZentrikStoreTest() {
        BVState::KeyPrefix = "dev";
        host.wallClock.Set(kStart);
        host.settings.appStoreHost = "store.zentrik.invalid";
        host.settings.appStoreSlug = "play";
    }

    std::optional<tUserDefault> NextReview() const { return host.userDefaults.Get("next_review"); }

    cServicesTestHost host;
};

TEST_F(ZentrikStoreTest, TheReviewRequestLetsOneThroughADayAndStillAsksWithoutAWindow) {
    // In development mode an alert takes the place of the review prompt, so the mode is off here.
    Zentrik::developmentMode = false;
    ASSERT_EQ(host.windows.MainAppWindow(), nullptr);
    Zentrik::requestReviewPotentially();
    EXPECT_EQ(host.reviewPrompt.Requests(), std::vector<cReviewPrompt::sRequest>{{.inScene = false}});
    EXPECT_EQ(NextReview(), tUserDefault{kStart + kDay}) << "the key has no environment prefix";
    EXPECT_FALSE(host.userDefaults.Get("devnext_review").has_value());

    host.wallClock.Advance(60.0);
    Zentrik::requestReviewPotentially();
    EXPECT_EQ(host.reviewPrompt.Requests().size(), 1u) << "a minute later";
    // The refused request leaves the stored moment alone; moving it would let frequent requests
    // put the next prompt off for ever.
    EXPECT_EQ(NextReview(), tUserDefault{kStart + kDay});

    // The stored moment itself already lets a request through. The next one is a day after this
    // request, so kStart + 2 * kDay.
    host.wallClock.Set(kStart + kDay);
    Zentrik::requestReviewPotentially();
    EXPECT_EQ(host.reviewPrompt.Requests().size(), 2u) << "exactly at the stored moment";
    EXPECT_EQ(NextReview(), tUserDefault{kStart + 2 * kDay});
}

TEST_F(ZentrikStoreTest, DevelopmentModeShowsTheAlertFromTheGamesWindowAndUsesUpTheDay) {
    ASSERT_TRUE(Zentrik::developmentMode);
    const std::shared_ptr<cWindow> gameWindow = host.windows.MakeWindow();
    const auto game = std::make_shared<cViewController>();
    gameWindow->SetRootViewController(game);
    // The window needs its root controller and must be key before the request, since the alert is
    // presented from there.
    gameWindow->MakeKeyAndVisible();

    Zentrik::requestReviewPotentially();
    EXPECT_TRUE(host.reviewPrompt.Requests().empty());
    // No prompt was requested, yet the day is used up just as if one had been.
    EXPECT_EQ(NextReview(), tUserDefault{kStart + kDay});
    const auto alert = std::dynamic_pointer_cast<cAlertController>(game->PresentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->Title(), "User Review");
    EXPECT_FALSE(Zentrik::pauseGameplay()) << "the alert is no library screen";
}

TEST_F(ZentrikStoreTest, AStorePageOpensThroughTheHostsOpenerOnTheDeploymentsStoreHost) {
    Zentrik::openAppStorePage("123456");
    // The itms-apps address, which has no slug, is asked about first. The host's opener does not
    // open it, so the https address with the slug "play" follows and is the one opened.
    EXPECT_EQ(host.urlOpener.asked, (std::vector<std::string>{"itms-apps://store.zentrik.invalid/app/id123456",
                                                              "https://store.zentrik.invalid/app/play/id123456"}));
    EXPECT_EQ(host.urlOpener.opened, std::vector<std::string>{"https://store.zentrik.invalid/app/play/id123456"});
}

}  // namespace
