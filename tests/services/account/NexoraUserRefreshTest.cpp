/*
 * Drives the refresh of a signed-in user against a scripted account server and a wall clock that
 * the tests set themselves. The first fixture refreshes a user passed in by hand and records what
 * comes back: the outcome, the progress texts and the requests the server saw. The second builds
 * on it for the user held in BVState, where the result is also stored and callers that overlap
 * share one refresh. Server answers, clock and recorded outcomes live in the fixture, so a test
 * scripts the server first, then starts the refresh, then runs the queue until an answer has come.
 */
#include <gtest/gtest.h>

#include "tests/services/account/AccountServiceFixture.h"

namespace {

using namespace account_test;
using Steps = NexoraAPI::RefreshSteps;

// Tests that want fewer steps name only those, as in {.refreshPolicies = true}; an empty {} asks
// for none of them.
constexpr Steps kEverything{.refreshTicket = true, .refreshAuthToken = true, .refreshPolicies = true,
                            .requestGameTicket = true};
// The constructor sets the host's wall clock to this moment and it stands still unless a test
// moves it, so expected dates can be compared for equality instead of within a tolerance.
constexpr double kStartUnix = 1'700'000'000.0;
const tInstant kStart = InstantFromUnixSeconds(kStartUnix);

// The user as the sign-in page left it, some time ago.
ZentrikUser SignedInUser(std::optional<bool> acceptedAllPolicies = true, tInstant policiesChecked = kStart - 100.0) {
    // Old values end in "-0" while the server's answers end in "-1", so one comparison tells which
    // credentials were renewed. The dates all lie at different distances from kStart, so a date
    // copied into the wrong field does not go unnoticed.
    return ZentrikUser({
        .nxAuthToken = "auth-0",
        .nxAuthTokenExpires = kStart + 1000.0,
        .nxAuthTokenRefreshed = kStart - 2000.0,
        .nxServicesTicket = "ticket-0",
        .nxServicesTicketExpires = kStart + 10.0,
        .nxServicesTicketRefreshed = kStart - 3000.0,
        .mobileToken = "mobile-0",
        .mobileTokenRefreshed = kStart - 4000.0,
        .email = "old@example.invalid",
        .zentrikId = "Z-0",
        .rememberedMachineToken = "machine-0",
        .fingerprint = "print-0",
        .acceptedAllPolicies = acceptedAllPolicies,
        .acceptedAllPoliciesRefreshed = policiesChecked,
        .nxAuthAccessToken = "access-0",
    });
}

// Both arguments of the success callback, kept so that a test can look at them after the queue has
// run.
struct sRefreshed {
    ZentrikUser user;
    std::optional<BVState::GameTicket> gameTicket;
};

class NexoraUserRefreshTest : public cAccountServiceTest {
protected:
    // Every path answers with success by default. The account accepted version 2 and all three
    // current versions are 2, so the policies' verdict is true until a test scripts something
    // else.
    NexoraUserRefreshTest() {
        host.wallClock.Set(kStartUnix);
        server.Answer(kTicketPath, TicketAnswer("ticket-1", "Z-1", "new@example.invalid"));
        server.Answer(kTokenPath, TokenAnswer("auth-1"));
        server.Answer(kGameTicketPath, TicketAnswer("game-1"));
        server.Answer(kAcceptedVersionPath, AcceptedVersionAnswer(2));
        server.Answer(kVersionFilePath, VersionFile(2, 2, 2));
    }

    // Runs one refresh to its outcome, then a little longer for anything
    // that would come after it.
    void Refresh(const ZentrikUser& user, Steps steps) {
        NexoraAPI::refreshUser(
            user, steps, [this](const std::string& text) { progress.push_back(text); },
            [this](const ZentrikUser& refreshedUser, const std::optional<BVState::GameTicket>& gameTicket) {
                // Success and failure raise the same counter, so a refresh that reported twice, in
                // whichever mix, would leave 2 here.
                ++outcomes;
                refreshed = sRefreshed{refreshedUser, gameTicket};
            },
            [this](const std::string& code, const std::string& message, const std::string& detail) {
                ++outcomes;
                failed = sFailure{code, message, detail};
            });
        // Waits for either outcome, so a failed refresh ends the wait as quickly as a successful
        // one; the test then looks at refreshed or failed.
        Settle([this] { return outcomes > 0; });
    }

    // Output is captured while the queue runs and then dropped. The capture has to end before the
    // assertion, which returns early on failure and would leave it open. That return leaves only
    // this helper, not the test, so callers still assert on refreshed before they dereference it.
    void Settle(const std::function<bool()>& done, double after = 0.1) {
        testing::internal::CaptureStdout();
        const bool finished = RunUntil(done);
        RunFor(after);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(finished);
    }

    size_t RequestCount(const std::string& path) const { return server.RequestsTo(path).size(); }

    // Nothing clears these between two refreshes of one test. A second Refresh needs outcomes back
    // at 0, or its wait would be over before the new answer arrived, and refreshed emptied, or the
    // old result would pass for the new one.
    int outcomes = 0;
    std::optional<sRefreshed> refreshed;
    std::optional<sFailure> failed;
    std::vector<std::string> progress;
};

TEST_F(NexoraUserRefreshTest, AFullRefreshRenewsEveryCredentialAndWritesNothing) {
    // The policies' verdict arrives five seconds after the start.
    server.Route(kVersionFilePath, [this](const sRecordedRequest&) {
        // Moving the clock inside the answer separates the moment the refresh began from the
        // moment the verdict came. The policies' date must then be kStart + 5, while the ticket
        // and the token keep kStart.
        host.wallClock.Set(kStartUnix + 5.0);
        return VersionFile(2, 2, 2);
    });
    const ZentrikUser user = SignedInUser(false);
    Refresh(user, kEverything);
    ASSERT_TRUE(refreshed) << (failed ? failed->code + " " + failed->detail : "");
    EXPECT_EQ(outcomes, 1);

    // Starts from the user's own fields and replaces only what a full refresh may change. The
    // mobile token, the remembered machine token, the fingerprint and the access token are thereby
    // checked to be untouched.
    ZentrikUser::sFields expected = user.fields();
    expected.nxAuthToken = "auth-1";
    // 2'592'000 seconds are 30 days of 86'400; the ticket's 14'400 further down are four hours.
    // Both count from the moment of the refresh, not from the old expiry.
    expected.nxAuthTokenExpires = kStart + 2'592'000.0;
    expected.nxAuthTokenRefreshed = kStart;
    expected.nxServicesTicket = "ticket-1";
    expected.nxServicesTicketExpires = kStart + 14'400.0;
    expected.nxServicesTicketRefreshed = kStart;
    expected.email = "new@example.invalid";
    expected.zentrikId = "Z-1";
    expected.acceptedAllPolicies = true;
    expected.acceptedAllPoliciesRefreshed = kStart + 5.0;
    EXPECT_EQ(refreshed->user.fields(), expected);
    // The pair joins two answers: the services ticket that was just renewed and the game ticket
    // fetched beside it.
    EXPECT_EQ(refreshed->gameTicket, (BVState::GameTicket{"ticket-1", "game-1"}));

    // The token and policies from the new ticket; the game ticket from the
    // auth token the user came with.
    EXPECT_EQ(server.RequestsTo(kTicketPath).at(0).Parameter("nxAuthToken"), "auth%2D0");
    // Recorded parameters are compared in their encoded form, in which the hyphen of "ticket-1"
    // reads %2D.
    EXPECT_EQ(server.RequestsTo(kTokenPath).at(0).Parameter("ticket"), "ticket%2D1");
    EXPECT_EQ(server.RequestsTo(kVersionFilePath).at(0).Parameter("ticket"), "ticket%2D1");
    EXPECT_EQ(server.RequestsTo(kGameTicketPath).at(0).Parameter("nxAuthToken"), "auth%2D0");
    // Requests without the parameter pass through value_or; one that carries it must carry the
    // machine token the user came with.
    for (const sRecordedRequest& request : server.Requests()) {
        EXPECT_EQ(request.Parameter("rememberedMachineToken").value_or("machine%2D0"), "machine%2D0");
    }
    EXPECT_EQ(BVState::GetUser(), std::nullopt) << "a refresh stores nothing";
}

TEST_F(NexoraUserRefreshTest, APoliciesOnlyRefreshKeepsTicketAndToken) {
    server.Route(kVersionFilePath, [this](const sRecordedRequest&) {
        host.wallClock.Set(kStartUnix + 7.0);
        // The account accepted version 2 of each policy, so a single current version of 3 is
        // enough to turn the verdict to false.
        return VersionFile(3, 2, 2);  // eula moved on
    });
    const ZentrikUser user = SignedInUser(true);
    Refresh(user, {.refreshPolicies = true});
    ASSERT_TRUE(refreshed);
    ZentrikUser::sFields expected = user.fields();
    expected.acceptedAllPolicies = false;
    expected.acceptedAllPoliciesRefreshed = kStart + 7.0;
    EXPECT_EQ(refreshed->user.fields(), expected);
    EXPECT_EQ(refreshed->gameTicket, std::nullopt);
    // One accepted version is asked for per policy and one file holds the current versions: 3 + 1
    // = 4 requests in all, which leaves no room for a ticket, token or game ticket request.
    EXPECT_EQ(RequestCount(kAcceptedVersionPath), 3u);
    EXPECT_EQ(RequestCount(kVersionFilePath), 1u);
    EXPECT_EQ(server.Requests().size(), 4u);
    // With the ticket step left out, the policies are asked about with the ticket the user already
    // had.
    EXPECT_EQ(server.RequestsTo(kVersionFilePath).at(0).Parameter("ticket"), "ticket%2D0");
}

TEST_F(NexoraUserRefreshTest, StepsLeftOutKeepWhatTheUserHad) {
    // An unset flag must come back unset and not as false, which is why it is tried beside true.
    for (const std::optional<bool> flag : {std::optional<bool>(), std::optional<bool>(true)}) {
        const ZentrikUser user = SignedInUser(flag);
        outcomes = 0;
        refreshed.reset();
        Refresh(user, {});
        ASSERT_TRUE(refreshed);
        EXPECT_EQ(refreshed->user, user);
        EXPECT_EQ(refreshed->user.acceptedAllPolicies(), flag);
        EXPECT_EQ(refreshed->gameTicket, std::nullopt);
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(NexoraUserRefreshTest, AnUnknownVerdictKeepsTheUsersFlagAndItsDate) {
    server.Route(kAcceptedVersionPath, [](const sRecordedRequest& request) {
        // One policy of the three cannot be answered. The verdict is then neither true nor false,
        // and the refresh still succeeds.
        return request.Parameter("policyTag") == "tos" ? ErrorAnswer("Busy", "Later") : AcceptedVersionAnswer(2);
    });
    for (const std::optional<bool> flag : {std::optional<bool>(), std::optional<bool>(false)}) {
        // 999 seconds differ both from the default of 100 and from the current clock, so a date
        // that was renewed or made up would show.
        const ZentrikUser user = SignedInUser(flag, kStart - 999.0);
        outcomes = 0;
        refreshed.reset();
        Refresh(user, {.refreshPolicies = true});
        ASSERT_TRUE(refreshed);
        EXPECT_EQ(refreshed->user.acceptedAllPolicies(), flag);
        EXPECT_EQ(refreshed->user.acceptedAllPoliciesRefreshed(), kStart - 999.0);
    }
}

TEST_F(NexoraUserRefreshTest, AFailedTicketStepSendsNothingMore) {
    server.Answer(kTicketPath, ErrorAnswer("AuthenticationFailed", "Sign in again"));
    Refresh(SignedInUser(), kEverything);
    EXPECT_EQ(failed, (sFailure{"AuthenticationFailed", "Sign in again", ""}));
    EXPECT_FALSE(refreshed);
    // All four steps were asked for, yet the ticket request is the only one: the others wait for
    // its result, and its failure ends the refresh.
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(RequestCount(kTicketPath), 1u);
}

TEST_F(NexoraUserRefreshTest, TheFirstFailureWinsAndLaterAnswersChangeNothing) {
    // The verdict comes first, then the token fails, then the game ticket.
    server.Answer(kTokenPath, [] {
        sTestAnswer answer = ErrorAnswer("TokenRefused", "No");
        answer.delaySeconds = 0.3;
        return answer;
    }());
    server.Answer(kGameTicketPath, [] {
        sTestAnswer answer = TicketAnswer("game-late");
        answer.delaySeconds = 0.6;
        return answer;
    }());
    Refresh(SignedInUser(), kEverything);
    // Refresh came back about 0.1 seconds after the failure, with the game ticket's answer still
    // on its way. The condition proves that its request was really sent, and 0.8 more seconds
    // carry the run past the late answer.
    Settle([this] { return RequestCount(kGameTicketPath) == 1; }, 0.8);
    EXPECT_EQ(outcomes, 1);
    EXPECT_EQ(failed, (sFailure{"TokenRefused", "No", ""}));
    EXPECT_FALSE(refreshed);
}

TEST_F(NexoraUserRefreshTest, NoGameTicketWithoutTitleServicesOrWithAnEmptyTicket) {
    // Without title services the step is passed over in silence: the refresh succeeds and the
    // request is not sent.
    UseTitleServices(false);
    Refresh(SignedInUser(), kEverything);
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->gameTicket, std::nullopt);
    EXPECT_EQ(RequestCount(kGameTicketPath), 0u);

    UseTitleServices(true);
    // Here the request is sent and answered, but an empty ticket counts as none. The count of 1 at
    // the end covers both halves, the first having sent nothing.
    server.Answer(kGameTicketPath, TicketAnswer(""));
    outcomes = 0;
    refreshed.reset();
    Refresh(SignedInUser(), kEverything);
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->gameTicket, std::nullopt);
    EXPECT_EQ(RequestCount(kGameTicketPath), 1u);
}

TEST_F(NexoraUserRefreshTest, SixProgressTextsHalfASecondApartWhateverTheOutcome) {
    // Only the third text has a translation, so the others must come out in their built-in
    // English.
    Lang::tables = std::vector<Lang::Table>{{{"USER_REFRESH_MSG3", "Profil wird geprüft..."}}};
    const double start = host.mainQueue.Now();
    NexoraAPI::refreshUser(
        SignedInUser(), {}, [this](const std::string& text) { progress.push_back(text); },
        [this](const ZentrikUser&, const std::optional<BVState::GameTicket>&) { ++outcomes; },
        [](const std::string&, const std::string&, const std::string&) { ADD_FAILURE(); });
    // The queue is run up to times chosen here, so no real time passes. The first run shows the
    // first text and the second, at the same time, delivers the outcome.
    host.mainQueue.Run(start);
    EXPECT_EQ(progress, std::vector<std::string>{"loading..."});
    host.mainQueue.Run(start);
    EXPECT_EQ(outcomes, 1) << "done before the texts are";
    const std::vector<std::string> all = {"loading...", "checking data...", "Profil wird geprüft...",
                                          "awaiting response...", "checking permissions...", "loading..."};
    for (size_t i = 1; i < all.size(); ++i) {
        // Looks just before and exactly at each half second: for i = 1 there is one text at 0.49
        // seconds and two at 0.5. The sixth comes at 2.5 seconds.
        host.mainQueue.Run(start + 0.5 * static_cast<double>(i) - 0.01);
        EXPECT_EQ(progress.size(), i);
        host.mainQueue.Run(start + 0.5 * static_cast<double>(i));
        EXPECT_EQ(progress.size(), i + 1);
    }
    EXPECT_EQ(progress, all);
    // Long after the last text there is still no seventh.
    host.mainQueue.Run(start + 10.0);
    EXPECT_EQ(progress.size(), all.size());
}

class NexoraStoredUserTest : public NexoraUserRefreshTest {
protected:
    // Asks count times at once and runs until every caller has its answer.
    std::vector<std::optional<ZentrikUser>> RefreshStored(int count = 1) {
        std::vector<std::optional<ZentrikUser>> answers;
        for (int i = 0; i < count; ++i) {
            NexoraAPI::refreshStoredUser([&answers](const std::optional<ZentrikUser>& user) { answers.push_back(user); });
        }
        Settle([&] { return answers.size() == static_cast<size_t>(count); });
        // Once everybody has been answered, no list of waiting callers may remain.
        EXPECT_FALSE(NexoraAPI::pendingStoredUserCompletions);
        return answers;
    }
};

TEST_F(NexoraStoredUserTest, NobodySignedInIsAnsweredAtOnceWithoutARequest) {
    EXPECT_EQ(RefreshStored(), std::vector<std::optional<ZentrikUser>>{std::nullopt});
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(NexoraStoredUserTest, CallersThatComeTogetherShareOneRefreshInCallOrder) {
    BVState::SetUser(SignedInUser());
    // Each caller notes its own number, so the order of the answers can be compared with the order
    // of the calls.
    std::vector<int> order;
    std::vector<std::optional<ZentrikUser>> answers;
    for (int i = 0; i < 3; ++i) {
        NexoraAPI::refreshStoredUser([&, i](const std::optional<ZentrikUser>& user) {
            order.push_back(i);
            answers.push_back(user);
        });
    }
    Settle([&] { return answers.size() == 3; });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0]->nxAuthToken(), "auth-1");
    EXPECT_EQ(answers[0]->nxServicesTicket(), "ticket-1");
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(answers[2], answers[0]);
    EXPECT_EQ(BVState::GetUser(), answers[0]) << "stored";
    // Dropping the caches makes the next GetUser read from the keychain, which separates a user
    // that was saved from one merely held in memory.
    BVState::ResetCaches();
    EXPECT_EQ(BVState::GetUser(), answers[0]) << "in the keychain too";
    EXPECT_EQ(RequestCount(kTicketPath), 1u);
    EXPECT_EQ(RequestCount(kTokenPath), 1u);
    EXPECT_EQ(RequestCount(kGameTicketPath), 0u) << "no game ticket asked for";
}

TEST_F(NexoraStoredUserTest, ACallerAnsweredMayAskAgainAndStartsANewRefresh) {
    BVState::SetUser(SignedInUser());
    std::optional<ZentrikUser> second;
    // The second call is made from inside the first one's completion. It must not join the refresh
    // that is just ending, so two ticket requests are expected instead of one.
    NexoraAPI::refreshStoredUser([&](const std::optional<ZentrikUser>&) {
        NexoraAPI::refreshStoredUser([&](const std::optional<ZentrikUser>& user) { second = user; });
    });
    Settle([&] { return second.has_value(); });
    EXPECT_EQ(RequestCount(kTicketPath), 2u);
    EXPECT_EQ(second->nxAuthToken(), "auth-1");
}

TEST_F(NexoraStoredUserTest, OnlyAnAuthenticationFailureSignsTheUserOut) {
    const ZentrikUser user = SignedInUser();
    BVState::SetUser(user);
    // The step fails with a code other than the authentication failure: both callers get nothing,
    // yet the stored user stays as it was.
    server.Answer(kTokenPath, ErrorAnswer("Unavailable", "Later"));
    EXPECT_EQ(RefreshStored(2), (std::vector<std::optional<ZentrikUser>>{std::nullopt, std::nullopt}));
    EXPECT_EQ(BVState::GetUser(), user);

    server.Answer(kTokenPath, {.body = "", .delaySeconds = 30.0});  // times out: "request-error"
    EXPECT_EQ(RefreshStored(), std::vector<std::optional<ZentrikUser>>{std::nullopt});
    EXPECT_EQ(BVState::GetUser(), user);

    // The same step fails again and only the code differs, so it is the code that decides on
    // signing out.
    server.Answer(kTokenPath, ErrorAnswer("AuthenticationFailed", "Sign in again"));
    EXPECT_EQ(RefreshStored(), std::vector<std::optional<ZentrikUser>>{std::nullopt});
    EXPECT_EQ(BVState::GetUser(), std::nullopt);
    BVState::ResetCaches();
    EXPECT_EQ(BVState::GetUser(), std::nullopt) << "signed out in the keychain too";
}

TEST_F(NexoraStoredUserTest, ThePoliciesAreCheckedAgainAfterAWeek) {
    struct sCase {
        double checkedAgo;
        bool checked;
    };
    // 604'800 seconds are seven days. A check exactly that old still counts as fresh, and one
    // second more makes it due.
    const sCase cases[] = {
        {604'800.0, false},
        {604'801.0, true},
        {-3600.0, false},  // a check in the future counts as fresh
        {0.0, false},
    };
    for (const sCase& test : cases) {
        BVState::SetUser(SignedInUser(true, kStart - test.checkedAgo));
        // The server keeps its requests across the cases, so each case counts only what it added.
        const size_t before = RequestCount(kVersionFilePath);
        const std::vector<std::optional<ZentrikUser>> answers = RefreshStored();
        ASSERT_TRUE(answers.at(0)) << test.checkedAgo;
        EXPECT_EQ(RequestCount(kVersionFilePath) - before, test.checked ? 1u : 0u) << test.checkedAgo;
        EXPECT_EQ(answers[0]->acceptedAllPoliciesRefreshed(), test.checked ? kStart : kStart - test.checkedAgo);
        // The age of the policies' check decides on that check alone; ticket and token are renewed
        // in every case.
        EXPECT_EQ(answers[0]->nxServicesTicketExpires(), kStart + 14'400.0);
        EXPECT_EQ(answers[0]->nxAuthTokenExpires(), kStart + 2'592'000.0);
    }
}

}  // namespace
