// The account-deletion screen against the tests' game services: the
// confirmation, the request, the signed-out news, the error alert and the
// close.

#include "services/account/VellumDeleteZentrikAccountScreen.h"

#include <gtest/gtest.h>

#include "tests/services/account/SignInFixture.h"
#include "tests/services/gameservices/GameServicesFixture.h"

namespace {

using namespace account_test;
using Map = cDynamicValue::Map;

const std::string kDeletionPath = "/api/requestaccountdeletion";

// Stores a signed-in user before each test, because startAccountDeletion completes at once,
// without a screen, when nobody is signed in. The base constructor has by then set up the host and
// the key prefix.
class VellumDeleteZentrikAccountScreenTest : public cSignInTest {
protected:
    VellumDeleteZentrikAccountScreenTest() {
        user = gameservices_test::SignedInUser("mobile-7", "ticket-7");
        BVState::SetUser(user);
    }

    // Notes the resume count at the moment of completion, so that a test can check the order of
    // the two and not just their totals. The short run lets the screen be presented.
    void Open() {
        Zentrik::startAccountDeletion([this] {
            ++completions;
            resumesAtCompletion = resumes;
        });
        Quiet(0.1);
    }
    // Null when the stack is empty or another kind of screen is on top.
    std::shared_ptr<VellumDeleteZentrikAccountScreen> Screen() const {
        return TopScreen<VellumDeleteZentrikAccountScreen>();
    }

    ZentrikUser user;
    // Starts at -1 so that "never completed" differs from "completed before any resume", which is
    // 0.
    int resumesAtCompletion = -1;
};

TEST_F(VellumDeleteZentrikAccountScreenTest, ASuccessfulRequestSignsOutAndUnderstoodClosesWithOneCompletionAndResume) {
    server.Answer(kDeletionPath, gameservices_test::Json("{}"));
    Open();
    const auto screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->screenName, "Confirm Delete Account");
    EXPECT_EQ(screen->state.at("button1action"), cDynamicValue("delete"));
    EXPECT_EQ(TopHost()->SupportedInterfaceOrientations(), kOrientationAll);

    Tap("delete");
    // Read straight after the tap, with no turn of the queue between, so the working state must be
    // set within the call itself.
    EXPECT_EQ(screen->state.at("button1style"), cDynamicValue("loading"));
    EXPECT_EQ(screen->state.at("button1"), cDynamicValue("..."));
    EXPECT_EQ(screen->state.at("logo"), cDynamicValue("")) << "the working state keeps logo and background";
    EXPECT_EQ(screen->state.at("background"), cDynamicValue(std::string(Zentrik::GfxBackground)));
    // The button text changes only once the answer has arrived, so waiting for it also waits for
    // the request.
    Settle([&] { return screen->state.at("button1") == cDynamicValue("Understood"); });

    const std::vector<sRecordedRequest> requests = server.RequestsTo(kDeletionPath);
    ASSERT_EQ(requests.size(), 1u);
    // The body carries no identity; the user's token and ticket travel in the headers checked
    // below.
    EXPECT_EQ(requests[0].body, R"({"_":""})");
    EXPECT_EQ(requests[0].Header("X-MOBILE-TOKEN"), "mobile-7");
    EXPECT_EQ(requests[0].Header("X-TICKET"), "ticket-7");
    EXPECT_EQ(BVState::GetUser(), std::nullopt);
    EXPECT_EQ(screen->state.at("button1action"), cDynamicValue("done"));

    Tap("done");
    Settle([&] { return completions == 1; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(resumesAtCompletion, 0) << "the game's completion comes as the screen has gone, before the resume";
    EXPECT_TRUE(Zentrik::uiStack.empty());

    Zentrik::startAccountDeletion([&] { ++completions; });
    // Checked without running the queue: with no user the completion is called inside
    // startAccountDeletion.
    EXPECT_EQ(completions, 2) << "nobody is signed in any more";
    EXPECT_TRUE(Zentrik::uiStack.empty());
}

// "done" is the same action that closes the screen after a deletion. Sent before any "delete", it
// must leave the user stored, yet still complete and resume the game.
TEST_F(VellumDeleteZentrikAccountScreenTest, CancelClosesWithoutARequest) {
    Open();
    Tap("done");
    Settle([&] { return completions == 1; });
    EXPECT_TRUE(server.RequestsTo(kDeletionPath).empty());
    EXPECT_EQ(BVState::GetUser(), user);
    EXPECT_EQ(resumes, 1);
}

TEST_F(VellumDeleteZentrikAccountScreenTest, AFailureShowsItsCodeKeepsTheUserAndOkGoesBackToTheConfirmation) {
    // The failure is recognised from error_code in the body. The alert shows that code in its own
    // wording, and the service's message "No" does not appear.
    server.Answer(kDeletionPath, gameservices_test::Json(R"({"error_code":"E42","error_message":"No"})"));
    Open();
    const auto screen = Screen();
    Tap("delete");
    Settle([&] { return OverHost<cAlertController>() != nullptr; });
    const auto alert = OverHost<cAlertController>();
    EXPECT_EQ(alert->Title(), "ERROR");
    EXPECT_EQ(alert->Message(),
              "An unexpected error (E42) occurred while talking with Zentrik servers. Please try again.");
    ASSERT_EQ(alert->Actions().size(), 1u);
    EXPECT_EQ(alert->Actions()[0].title, "OK");
    EXPECT_EQ(BVState::GetUser(), user);
    // Choosing OK returns the same screen object to its first state. Nothing completes, so the
    // user can try again or cancel.
    alert->Choose(0);
    Quiet();
    EXPECT_EQ(screen->state.at("button1action"), cDynamicValue("delete"));
    EXPECT_EQ(screen->state.at("heading"), cDynamicValue("Delete Zentrik Games Account?"));
    EXPECT_EQ(completions, 0);
}

TEST_F(VellumDeleteZentrikAccountScreenTest, NoStoredUserWhenDeleteArrivesIsTheNoSessionError) {
    Open();
    // The user is removed only after Open, since without one the screen would not have appeared at
    // all.
    BVState::SetUser(std::nullopt);
    testing::internal::CaptureStdout();
    Tap("delete");
    // This capture must end before Quiet starts its own, as gtest allows one at a time. It also
    // means the console line has to be printed during the tap, before the queue runs.
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, "AccountDeleteError no-session not logged in \n");
    Quiet();
    ASSERT_NE(OverHost<cAlertController>(), nullptr);
    EXPECT_EQ(OverHost<cAlertController>()->Message(),
              "An unexpected error (no-session) occurred while talking with Zentrik servers. Please try again.");
}

TEST(DeletionErrorMessageTest, EveryMarkerTakesTheCodeAndAMessageWithoutOneShowsNone) {
    cServicesTestHost host;
    const struct {
        const char* localised;
        const char* shown;
    } cases[] = {
        {"Erreur [errorcode].", "Erreur E1."},
        {"Erreur.", "Erreur."},
        {"[errorcode] / [errorcode]", "E1 / E1"},
    };
    for (const auto& c : cases) {
        Lang::tables = std::vector<Lang::Table>{{{"DELETE_ACCOUNT_API_ERROR_MESSAGE", c.localised}}};
        EXPECT_EQ(DeletionErrorMessage("E1"), c.shown);
    }
    // The search must continue after the inserted code. Starting again from the front would find
    // the marker in its own replacement each time and never finish.
    Lang::tables = std::vector<Lang::Table>{{{"DELETE_ACCOUNT_API_ERROR_MESSAGE", "[errorcode]"}}};
    EXPECT_EQ(DeletionErrorMessage("[errorcode]"), "[errorcode]") << "a code like the marker is not read again";
}

}  // namespace
