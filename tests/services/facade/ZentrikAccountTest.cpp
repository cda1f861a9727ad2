// The facade's sign-in, sign-out and account operations that need no
// screen: tags the facade refuses, a stored user at game start, the sign-out
// confirmation, and deletion with nobody signed in.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/ui/AlertController.h"
#include "platform/host/ui/Window.h"
#include "tests/services/ServicesTestHost.h"
#include "tests/services/gameservices/GameServicesFixture.h"

namespace {

class ZentrikAccountTest : public testing::Test {
protected:
    ZentrikAccountTest() {
        Zentrik::developmentMode = false;
        gameWindow = host.windows.MakeWindow();
        gameWindow->SetRootViewController(std::make_shared<cViewController>());
        gameWindow->MakeKeyAndVisible();
        Zentrik::gameTicketUpdated = [this](const std::string& ticket) { steps.push_back("ticket:" + ticket); };
    }

    // Runs the main queue past every fade, and the turn after it.
    void Settle() {
        mNow += 1.0;
        host.mainQueue.Run(mNow);
        host.mainQueue.Run(mNow);
    }

    // The alert over the game's window, if one is up.
    std::shared_ptr<cAlertController> Alert() const {
        return std::dynamic_pointer_cast<cAlertController>(gameWindow->RootViewController()->PresentedViewController());
    }

    void StoreUserWithTicket() {
        BVState::SetUser(gameservices_test::SignedInUser());
        BVState::SetGameTicket(BVState::GameTicket{"ticket-0", "game-0"});
        Zentrik::lastGameTicket = "game-0";
    }

    cServicesTestHost host;
    std::shared_ptr<cWindow> gameWindow;
    std::vector<std::string> steps;

private:
    double mNow = 0.0;
};

TEST_F(ZentrikAccountTest, GameLoadWithAStoredUserCallsBackBeforeReturningAndShowsNothing) {
    BVState::SetUser(gameservices_test::SignedInUser());
    int calls = 0;
    Zentrik::login("{zentrik:nexora.gameload}", [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Zentrik::uiStack.empty());
    EXPECT_EQ(gameWindow->RootViewController()->PresentedViewController(), nullptr);
}

TEST_F(ZentrikAccountTest, ARefusedTagShowsAnAlertNamingItThatOkClosesWithoutCallingBack) {
    const struct {
        const char* tag;
        const char* title;
    } cases[] = {
        {"{zentrik:other.signin}", "Invalid: {zentrik:invalid.invalid}"},
        {"{zentrik:nexora.levelstart}", "Invalid: {zentrik:nexora.levelstart}"},
        {"signin", "Invalid: {zentrik:invalid.invalid}"},
    };
    for (const auto& c : cases) {
        int calls = 0;
        Zentrik::login(c.tag, [&] { ++calls; });
        Settle();
        const std::shared_ptr<cAlertController> alert = Alert();
        ASSERT_NE(alert, nullptr) << c.tag;
        EXPECT_EQ(alert->Title(), c.title);
        EXPECT_EQ(alert->Message(),
                  "Only {zentrik:nexora.gameload}, {zentrik:nexora.signin}, {zentrik:nexora.signup} are valid tags "
                  "in ZentrikMobile");
        ASSERT_EQ(alert->Actions().size(), 1u);
        EXPECT_EQ(alert->Actions()[0].title, "OK");
        EXPECT_TRUE(Zentrik::uiStack.empty()) << "an alert is not a library screen";
        EXPECT_TRUE(alert->Choose(0));
        Settle();
        EXPECT_EQ(Alert(), nullptr) << "OK closes it";
        EXPECT_EQ(calls, 0) << c.tag;
    }
}

TEST_F(ZentrikAccountTest, CancellingTheSignOutKeepsUserAndTicketAndReportsFalse) {
    StoreUserWithTicket();
    std::vector<bool> answers;
    Zentrik::logout([&](bool signedOut) { answers.push_back(signedOut); });
    Settle();
    const std::shared_ptr<cAlertController> alert = Alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->Title(), "Logout?");
    EXPECT_EQ(alert->Message(), "Are you sure you want to logout?");
    ASSERT_EQ(alert->Actions().size(), 2u);
    EXPECT_EQ(alert->Actions()[0].title, "Logout");
    EXPECT_EQ(alert->Actions()[0].style, eAlertActionStyle::Default);
    EXPECT_EQ(alert->Actions()[1].title, "Cancel");
    EXPECT_EQ(alert->Actions()[1].style, eAlertActionStyle::Cancel);
    EXPECT_FALSE(Zentrik::pauseGameplay());

    alert->Choose(1);
    Settle();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(BVState::GetUser(), gameservices_test::SignedInUser());
    EXPECT_EQ(BVState::GetGameTicket(), (BVState::GameTicket{"ticket-0", "game-0"}));
    EXPECT_TRUE(steps.empty()) << "the game hears of no ticket";
}

TEST_F(ZentrikAccountTest, ConfirmingTheSignOutClearsTheUserThenTellsTheGameThenReportsTrue) {
    StoreUserWithTicket();
    Zentrik::logout([&](bool signedOut) {
        steps.push_back(std::string("answer:") + (signedOut ? "true" : "false") +
                        (BVState::GetUser() ? " with a user" : ""));
    });
    Settle();
    ASSERT_NE(Alert(), nullptr);
    Alert()->Choose(0);
    Settle();
    EXPECT_EQ(steps, (std::vector<std::string>{"ticket:", "answer:true"}));
    EXPECT_EQ(BVState::GetUser(), std::nullopt);
    EXPECT_EQ(BVState::GetGameTicket(), std::nullopt);
}

TEST_F(ZentrikAccountTest, WithoutARootInTheGamesWindowSignOutAsksNothingAndNeverCallsBack) {
    StoreUserWithTicket();
    const std::shared_ptr<cWindow> bare = host.windows.MakeWindow();
    bare->MakeKeyAndVisible();
    int calls = 0;
    Zentrik::logout([&](bool) { ++calls; });
    Settle();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(BVState::GetUser().has_value());
}

TEST_F(ZentrikAccountTest, AccountDeletionWithNobodySignedInCallsBackAtOnce) {
    int calls = 0;
    Zentrik::startAccountDeletion([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Zentrik::uiStack.empty());
}

TEST_F(ZentrikAccountTest, InvalidateUserSignsOutWithoutAsking) {
    StoreUserWithTicket();
    Zentrik::invalidateUser();
    EXPECT_EQ(BVState::GetUser(), std::nullopt);
    EXPECT_EQ(steps, std::vector<std::string>{"ticket:"});
    EXPECT_EQ(Alert(), nullptr);
}

}  // namespace
