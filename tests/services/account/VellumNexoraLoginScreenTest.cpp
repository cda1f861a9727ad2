// The sign-in screen's flow: the page it opens and the events it sends, the
// skip with the launch legal screen, the answers of the page, the refresh
// against the tests' account service, the terms page and failures.

#include <gtest/gtest.h>

#include <algorithm>

#include "services/account/VellumLegalScreen.h"
#include "tests/services/account/SignInFixture.h"

namespace {

using namespace account_test;
using Map = cDynamicValue::Map;

// Adds nothing to the fixture, only a suite name of its own. TopScreen without a template argument
// already looks for the sign-in screen.
class VellumNexoraLoginScreenTest : public cSignInTest {};

TEST_F(VellumNexoraLoginScreenTest, SignInButtonsOpenTheSamePageNamingTheirElement) {
    // The tag picks the mode: this one shows the launch options and waits for a tap, while the
    // signin and signup tags go straight to a page.
    Login("{zentrik:nexora.gameload}");
    Quiet(0.1);
    ASSERT_NE(TopScreen(), nullptr);
    EXPECT_EQ(TopScreen()->mode, VellumNexoraLoginScreen::Mode::LaunchOptions);
    EXPECT_EQ(TopScreen()->screenName, "Zentrik Account on Launch");
    EXPECT_EQ(TopScreen()->state.at("button1"), cDynamicValue("Sign in"));
    EXPECT_EQ(TopHost()->SupportedInterfaceOrientations(), kOrientationAll);

    Tap("button1");
    Quiet();
    ASSERT_NE(OverHost<NexoraLoginViewController>(), nullptr);
    EXPECT_EQ(gatewayListener.lock(), OverHost<NexoraLoginViewController>());
    EXPECT_EQ(Loading(), "loading...") << "once the page is up";
    // Closing the page without an answer must clear the loading text, or the options would stay
    // covered and the second button could not be tried.
    OverHost<NexoraLoginViewController>()->Close();
    Quiet();
    EXPECT_EQ(Loading(), "") << "closing the page gives up the attempt; the options stay";
    Tap("nexorasignin");
    Quiet();

    const std::string page = "https://signin.example.test/signin/?cid=" +
                             Zentrik::currentEnvironment()->nxAuthClientId + "&lang=en-US";
    EXPECT_EQ(host.urlOpener.opened, (std::vector<std::string>{page, page}));
    // The event for button1 carries its label in lower case, "sign in" for "Sign in". The element
    // nexorasignin reports "unknown" as its text.
    EXPECT_EQ(Events("cta_login"), (std::vector<Map>{{{"element_label", "button1"}, {"text", "sign in"}},
                                                     {{"element_label", "nexorasignin"}, {"text", "unknown"}}}));
    EXPECT_EQ(completions, 0);
}

TEST_F(VellumNexoraLoginScreenTest, TheSignUpTagOpensTheRegistrationPageAtOnceWithoutAnimation) {
    BVState::SetUser(StoredUser());
    Login("{zentrik:nexora.signin}");
    // No queue has run since Login, so the page must be opened inside the call.
    ASSERT_EQ(host.urlOpener.opened.size(), 1u) << "a stored user still gets the page";
    EXPECT_NE(host.urlOpener.opened[0].find("/signin/?cid="), std::string::npos);
    // This second login goes on top of the first, which is still open. The checks below therefore
    // see the new screen and the second opened address.
    Login("{zentrik:nexora.signup}");
    ASSERT_NE(TopScreen(), nullptr) << "whoever is stored";
    EXPECT_EQ(TopScreen()->mode, VellumNexoraLoginScreen::Mode::NxAuthDirect);
    EXPECT_EQ(TopHost()->SupportedInterfaceOrientations(), kOrientationPortrait);
    const auto page = OverHost<NexoraLoginViewController>();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(host.urlOpener.opened.size(), 2u);
    EXPECT_NE(host.urlOpener.opened[1].find("/create/?cid="), std::string::npos);
    // A single turn at the present time. An animated presentation would still be under way after
    // it.
    host.mainQueue.Run(Elapsed());
    EXPECT_FALSE(page->IsBeingPresented()) << "not animated: up on the next turn";
    Quiet(0.1);
    EXPECT_EQ(Events("cta_signup"), (std::vector<Map>{{{"element_label", "game_ui"}, {"text", "game_ui"}}}));
}

TEST_F(VellumNexoraLoginScreenTest, SkipWithoutTheLaunchTermsShowsTheLegalScreenWhoseNextStoresThemAndCompletes) {
    Login("{zentrik:nexora.gameload}");
    // Kept to show that the legal screen takes the place of the sign-in screen inside one host,
    // instead of being pushed as a new entry on the stack.
    const std::shared_ptr<VellumScreenHost> shown = TopHost();
    Tap("button3");
    Quiet(0.1);
    EXPECT_EQ(Events("cta_skip_login"), (std::vector<Map>{{{"element_label", "button3"}, {"text", "Skip Sign in"}}}));
    EXPECT_EQ(completions, 0);
    ASSERT_EQ(TopHost(), shown) << "the same host";
    const auto legal = TopScreen<VellumLegalScreen>();
    ASSERT_NE(legal, nullptr);
    EXPECT_EQ(shown->Screen()->route, "/legal");
    EXPECT_EQ(Events("screen_view").back(), (Map{{"screen_name", "Policy Acceptance"}}));

    Tap("next");
    Settle([&] { return completions == 1; });
    // The key is the fixture's prefix "dev" followed by "acceptedlaunchterms".
    EXPECT_EQ(host.userDefaults.GetBool("devacceptedlaunchterms"), true);
    EXPECT_TRUE(Zentrik::uiStack.empty());
    EXPECT_EQ(resumes, 1);

    Login("{zentrik:nexora.gameload}");
    Tap("button3");
    // Counted before the queue runs again, so with the terms stored the skip completes within the
    // tap.
    EXPECT_EQ(completions, 2) << "a later skip completes at once";
    Quiet(0.1);
    const std::vector<Map> views = Events("screen_view");
    // The events cover both logins, so a count of 1 means that the second one added no view.
    EXPECT_EQ(std::count(views.begin(), views.end(), Map{{"screen_name", "Policy Acceptance"}}), 1)
        << "no second legal screen";
}

TEST_F(VellumNexoraLoginScreenTest, AnEmptyAuthTokenGivesUpTheAttemptWhateverElseCame) {
    Login("{zentrik:nexora.gameload}");
    Tap("button1");
    Quiet();
    const auto screen = TopScreen();
    // Only the token is empty; the other values are filled in to show that they cannot carry the
    // sign-in on their own.
    screen->loginViewCompleted("", "machine-1", "print-1", "access-1");
    EXPECT_EQ(Loading(), "");
    EXPECT_EQ(completions, 0);

    // Giving up has a different result here. The launch options stay open for another try, but a
    // direct sign-in has no options to return to, so it closes and completes.
    Login("{zentrik:nexora.signin}");
    Quiet();
    TopScreen()->loginViewCompleted("", "machine-1", "print-1", "access-1");
    Settle([&] { return completions == 1; });
    // Covers both attempts: neither may start a refresh.
    EXPECT_EQ(server.RequestsTo(kTicketPath).size(), 0u);
}

TEST_F(VellumNexoraLoginScreenTest, ASignInReturnIsRefreshedStoredHandedToTheGameAndThenLoginIsSent) {
    Login("{zentrik:nexora.signin}");
    Quiet(0.1);
    // The call returns false even though the address is taken and the sign-in goes on, so its
    // result must not be read as success or failure.
    EXPECT_FALSE(Zentrik::applicationOpenUrl(SignInReturn("auth-page"), {}));
    Settle([&] { return completions == 1; });

    const std::optional<ZentrikUser> user = BVState::GetUser();
    ASSERT_TRUE(user);
    // The page's token "auth-page" only starts the refresh. What is stored is "auth-1", from the
    // token answer.
    EXPECT_EQ(user->nxAuthToken(), "auth-1");
    EXPECT_EQ(user->nxServicesTicket(), "ticket-1");
    EXPECT_EQ(user->fingerprint(), "print-1");
    // The game ticket is stored together with the services ticket of the same refresh.
    EXPECT_EQ(BVState::GetGameTicket(), (BVState::GameTicket{"ticket-1", "game-1"}));
    EXPECT_EQ(tickets, std::vector<std::string>{"game-1"});
    // Recorded inside the gameTicketUpdated callback, so the user was already stored when the game
    // received its ticket.
    EXPECT_TRUE(userWhenTicketed);
    EXPECT_EQ(loginEventsWhenTicketed, 0u) << "\"login\" only after the user and ticket are stored";
    EXPECT_TRUE(storedAtCompletion);
    EXPECT_EQ(Events("login"), (std::vector<Map>{{{"method", "Zentrik Games"}}}));
    EXPECT_TRUE(Zentrik::uiStack.empty());
    EXPECT_EQ(gatewayListener.lock(), nullptr);
    EXPECT_EQ(resumes, 1);
}

TEST_F(VellumNexoraLoginScreenTest, PoliciesNotKnownToBeAcceptedBringTheTermsPage) {
    // Only the file with the current versions fails. The accepted version still arrives, but with
    // nothing to compare it to, the policies count as not accepted.
    server.Answer(kVersionFilePath, {.status = 500, .body = "no"});
    Login("{zentrik:nexora.gameload}");
    Tap("button1");
    Quiet();
    Zentrik::applicationOpenUrl(SignInReturn("auth-page"), {});
    Settle([&] { return OverHost<NexoraTermsViewController>() != nullptr; });
    const auto terms = OverHost<NexoraTermsViewController>();
    // The terms page takes over as gateway listener, so the next return address goes to it and not
    // to the sign-in page.
    EXPECT_EQ(gatewayListener.lock(), terms);
    ASSERT_EQ(host.urlOpener.opened.size(), 2u);
    EXPECT_TRUE(host.urlOpener.opened[1].starts_with("file://")) << "the token goes through the private page";
    EXPECT_EQ(BVState::GetUser(), std::nullopt) << "not stored before the terms";

    // Refusing the terms this way throws the refreshed user away and goes back to the options. The
    // game is told nothing, because the sign-in has not ended.
    terms->Close();
    Settle([&] { return Loading() == ""; });
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(BVState::GetUser(), std::nullopt);
    EXPECT_EQ(gatewayListener.lock(), nullptr);
}

TEST_F(VellumNexoraLoginScreenTest, AfterARefreshFailureOkayGivesUpAndLateProgressTextsAreIgnored) {
    server.Answer(kTicketPath, ErrorAnswer("AuthenticationFailed", "Your sign-in has expired"));
    Login("{zentrik:nexora.gameload}");
    Tap("button1");
    Quiet();
    Zentrik::applicationOpenUrl(SignInReturn("auth-page"), {});
    Settle([&] { return OverHost<cAlertController>() != nullptr; });
    const auto alert = OverHost<cAlertController>();
    EXPECT_EQ(alert->Title(), "Error");
    EXPECT_EQ(alert->Message(), "Your sign-in has expired");
    ASSERT_EQ(alert->Actions().size(), 1u);
    EXPECT_EQ(alert->Actions()[0].title, "Okay");
    // A single space, not the empty text of an idle screen: the loading state stays on behind the
    // alert until Okay clears it.
    EXPECT_EQ(Loading(), " ");
    // Every progress text of the refresh comes within three seconds.
    Quiet(NexoraAPI::kProgressIntervalSeconds * 7);
    EXPECT_EQ(Loading(), " ") << "a late progress text does not cover the error";
    alert->Choose(0);
    Quiet();
    EXPECT_EQ(Loading(), "");
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(TopScreen()->state.empty());

    // The same failure from a direct sign-in, opened over the launch options. Okay must close and
    // complete this one, leaving the first screen on top.
    Login("{zentrik:nexora.signin}");
    Quiet(0.1);
    Zentrik::applicationOpenUrl(SignInReturn("auth-page"), {});
    Settle([&] { return OverHost<cAlertController>() != nullptr; });
    OverHost<cAlertController>()->Choose(0);
    Settle([&] { return completions == 1; });
    EXPECT_EQ(TopScreen()->mode, VellumNexoraLoginScreen::Mode::LaunchOptions) << "the direct screen left";
}

TEST_F(VellumNexoraLoginScreenTest, TheUiSidesDismissCompletesOnceAndTheGameResumesOnce) {
    Login("{zentrik:nexora.gameload}");
    Quiet(0.1);
    Tap("dismiss");
    // Settle keeps running for half a second after the condition holds, so a second completion or
    // resume would show up in the counts below.
    Settle([&] { return completions == 1; });
    EXPECT_EQ(host.crashReporter.Breadcrumbs().back().category, "ui.screen.screen.dismiss");
    EXPECT_TRUE(Zentrik::uiStack.empty());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(resumes, 1);
}

}  // namespace
