// The game ticket's upkeep by the tick, the renewal of an old sign-in, the
// auth-token check, and set-up's ticket request end to end.

#include <gtest/gtest.h>

#include "tests/services/facade/ZentrikFixture.h"

namespace zentrik_test {
namespace {

using account_test::ErrorAnswer;
using account_test::kGameTicketPath;
using account_test::TicketAnswer;

class ZentrikGameTicketTest : public cZentrikTest {
protected:
    // The tick as set-up starts it, with the game's ticket callback.
    void StartTicking() {
        Zentrik::gameTicketUpdated = [this](const std::string& ticket) { tickets.push_back(ticket); };
        Zentrik::oneSecondTimer = host.mainQueue.AddRepeatingTimer(Zentrik::kTickSeconds, Zentrik::timerOneSecond);
    }

    // A user whose sign-in was renewed at the given age, in seconds, as the
    // next tick sees it.
    ZentrikUser UserSignedInAgo(double seconds, const std::string& servicesTicket = "ticket-0") const {
        ZentrikUser::sFields fields = SignedInUser("MobileSecret7", servicesTicket).fields();
        fields.nxAuthToken = "AuthSecret7";
        fields.nxAuthTokenRefreshed =
            InstantFromUnixSeconds(host.wallClock.UnixSeconds() + Zentrik::kTickSeconds - seconds);
        fields.rememberedMachineToken = "MachineSecret7";
        fields.fingerprint = "PrintSecret7";
        return ZentrikUser(std::move(fields));
    }
    ZentrikUser FreshUser(const std::string& servicesTicket = "ticket-0") const {
        return UserSignedInAgo(0.0, servicesTicket);
    }

    static std::optional<BVState::GameTicket> StoredTicket() { return BVState::GetGameTicket(); }
};

TEST_F(ZentrikGameTicketTest, WithNobodySignedInTheGameGetsTheEmptyTicketOnceAndNothingMore) {
    StartTicking();
    BVState::SetGameTicket(BVState::GameTicket{"ticket-0", "left-over"});
    Tick();
    EXPECT_EQ(tickets, std::vector<std::string>{""});
    Tick(5);
    Quiet();
    EXPECT_EQ(tickets, std::vector<std::string>{""});
    EXPECT_FALSE(StoredTicket());
    EXPECT_EQ(GameTicketRequests(), 0u);
}

TEST_F(ZentrikGameTicketTest, AStoredTicketOfTheCurrentServicesTicketIsHandedOverWithoutARequest) {
    BVState::SetUser(FreshUser());
    BVState::SetGameTicket(BVState::GameTicket{"ticket-0", "game-A"});
    StartTicking();
    Tick();
    EXPECT_EQ(tickets, std::vector<std::string>{"game-A"});
    Tick(3);
    Quiet();
    EXPECT_EQ(tickets, std::vector<std::string>{"game-A"});
    EXPECT_EQ(GameTicketRequests(), 0u);
}

TEST_F(ZentrikGameTicketTest, AfterANewServicesTicketTheOldGameTicketStaysUntilItsSuccessorArrives) {
    sTestAnswer answer = TicketAnswer("game-B", "Z-0");
    answer.delaySeconds = 0.3;
    server.Answer(kGameTicketPath, answer);
    BVState::SetUser(FreshUser("ticket-1"));
    BVState::SetGameTicket(BVState::GameTicket{"ticket-0", "game-A"});
    StartTicking();

    // Two ticks a second apart while the exchange runs: one exchange.
    Tick(2);
    EXPECT_EQ(tickets, std::vector<std::string>{"game-A"});
    ASSERT_TRUE(Settle([] { return StoredTicket() == BVState::GameTicket{"ticket-1", "game-B"}; }));
    EXPECT_EQ(GameTicketRequests(), 1u);
    EXPECT_EQ(tickets, std::vector<std::string>{"game-A"});
    EXPECT_FALSE(Zentrik::lastTicketExchange);

    Tick();
    EXPECT_EQ(tickets, (std::vector<std::string>{"game-A", "game-B"}));
    const sRecordedRequest request = server.RequestsTo(kGameTicketPath).at(0);
    EXPECT_EQ(request.Parameter("platformName"), "ios");
    EXPECT_EQ(request.Parameter("nxAuthToken"), "AuthSecret7");
    EXPECT_EQ(request.Parameter("rememberedMachineToken"), "MachineSecret7");
    EXPECT_EQ(request.Header("NXS-MFAMachineFingerPrint"), "PrintSecret7");
}

TEST_F(ZentrikGameTicketTest, RejectedCredentialsSignTheUserOutAndHandOverTheEmptyTicket) {
    server.Answer(kGameTicketPath, ErrorAnswer("AuthenticationFailed", "Bad token"));
    BVState::SetUser(FreshUser("ticket-1"));
    BVState::SetGameTicket(BVState::GameTicket{"ticket-0", "game-A"});
    StartTicking();
    Tick();
    ASSERT_TRUE(Settle([this] { return tickets.size() == 2; }));
    EXPECT_EQ(tickets, (std::vector<std::string>{"game-A", ""}));
    EXPECT_FALSE(BVState::GetUser());
    EXPECT_FALSE(StoredTicket());
    EXPECT_EQ(LinesWith("ZentrikMobile:ERROR Main: error exchanging ticket: AuthenticationFailed Bad token"), 1u);
}

TEST_F(ZentrikGameTicketTest, ANetworkFailureKeepsUserAndTicketAndTheNextExchangeWaitsOutTheThrottle) {
    sTestAnswer dropped = TicketAnswer("game-B", "Z-0");
    dropped.dropConnection = true;
    server.Answer(kGameTicketPath, dropped);
    const ZentrikUser user = FreshUser("ticket-1");
    BVState::SetUser(user);
    BVState::SetGameTicket(BVState::GameTicket{"ticket-0", "game-A"});
    StartTicking();
    Tick();
    ASSERT_TRUE(Settle([this] { return LinesWith("error exchanging ticket: request-error") == 1; }));
    Quiet();
    EXPECT_EQ(tickets, std::vector<std::string>{"game-A"});
    BVState::ResetCaches();
    EXPECT_EQ(BVState::GetUser(), user);
    EXPECT_EQ(StoredTicket(), (BVState::GameTicket{"ticket-0", "game-A"}));

    server.Answer(kGameTicketPath, TicketAnswer("game-B", "Z-0"));
    Jump(Zentrik::kTicketExchangeThrottleSeconds - 1.0);
    Quiet();
    EXPECT_EQ(GameTicketRequests(), 1u);
    Jump(1.0);
    ASSERT_TRUE(Settle([] { return StoredTicket() == BVState::GameTicket{"ticket-1", "game-B"}; }));
    Tick();
    EXPECT_EQ(tickets, (std::vector<std::string>{"game-A", "game-B"}));
}

TEST_F(ZentrikGameTicketTest, ASignInRenewedExactlyADayAgoIsKeptOneASecondOlderIsRenewed) {
    BVState::SetGameTicket(BVState::GameTicket{"ticket-0", "game-A"});
    StartTicking();
    BVState::SetUser(UserSignedInAgo(Zentrik::kStaleSignInSeconds));
    Tick();
    Quiet();
    EXPECT_EQ(RefreshCount(), 0u);
    EXPECT_FALSE(Zentrik::lastAuthRefreshAttempt);

    BVState::SetUser(UserSignedInAgo(Zentrik::kStaleSignInSeconds + 1.0));
    Tick();
    EXPECT_TRUE(Settle([this] { return RefreshCount() == 1 && !NexoraAPI::pendingStoredUserCompletions; }));
    ASSERT_TRUE(BVState::GetUser());
    EXPECT_EQ(BVState::GetUser()->nxServicesTicket(), "ticket-1");
    EXPECT_FALSE(Zentrik::lastAuthRefreshAttempt);
}

using ZentrikAuthTokenCheckTest = ZentrikGameTicketTest;

TEST_F(ZentrikAuthTokenCheckTest, NothingToCheckIsValidAtOnceWithoutARequest) {
    std::vector<bool> answers;
    Zentrik::checkAuthTokenValidity([&](bool valid) { answers.push_back(valid); });
    BVState::SetUser(FreshUser());
    UseTitleServices(false);
    Zentrik::checkAuthTokenValidity([&](bool valid) { answers.push_back(valid); });
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    Quiet();
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ZentrikAuthTokenCheckTest, ATicketThatComesBackRenewsTheStoredOneWithoutTellingTheGame) {
    server.Answer(kGameTicketPath, TicketAnswer("game-B", "Z-0"));
    Zentrik::gameTicketUpdated = [this](const std::string& ticket) { tickets.push_back(ticket); };
    struct sCase {
        std::string servicesTicket;
        BVState::GameTicket expected;
    };
    const sCase cases[] = {
        {"ticket-0", {"ticket-0", "game-B"}},
        {"", {"ticket-9", "game-A"}},  // a user without services ticket: the stored one stays
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.servicesTicket);
        BVState::SetUser(FreshUser(c.servicesTicket));
        BVState::SetGameTicket(BVState::GameTicket{"ticket-9", "game-A"});
        std::vector<bool> answers;
        Zentrik::checkAuthTokenValidity([&](bool valid) { answers.push_back(valid); });
        EXPECT_TRUE(answers.empty());
        ASSERT_TRUE(Settle([&] { return !answers.empty(); }));
        Quiet();
        EXPECT_EQ(answers, std::vector<bool>{true});
        EXPECT_EQ(StoredTicket(), c.expected);
    }
    EXPECT_TRUE(tickets.empty());
}

TEST_F(ZentrikAuthTokenCheckTest, AFailingRequestIsInvalidAndStoresNothing) {
    server.Answer(kGameTicketPath, ErrorAnswer("AuthenticationFailed", "Bad token"));
    const ZentrikUser user = FreshUser();
    BVState::SetUser(user);
    BVState::SetGameTicket(BVState::GameTicket{"ticket-9", "game-A"});
    std::vector<bool> answers;
    Zentrik::checkAuthTokenValidity([&](bool valid) { answers.push_back(valid); });
    ASSERT_TRUE(Settle([&] { return !answers.empty(); }));
    Quiet();
    EXPECT_EQ(answers, std::vector<bool>{false});
    BVState::ResetCaches();
    EXPECT_EQ(BVState::GetUser(), user);
    EXPECT_EQ(StoredTicket(), (BVState::GameTicket{"ticket-9", "game-A"}));
}

TEST_F(ZentrikGameTicketTest, SetupRequestsATicketTheGameReceivesOnTheNextTickAndNoTokenIsLogged) {
    server.Answer(kGameTicketPath, TicketAnswer("GameSecret7", "Z-0"));
    const ZentrikUser user = FreshUser("ServicesSecret7");
    BVState::SetUser(user);
    testing::internal::CaptureStdout();
    SetUpLibrary();
    ASSERT_TRUE(Settle([] { return StoredTicket().has_value(); }));
    EXPECT_EQ(StoredTicket(), (BVState::GameTicket{"ServicesSecret7", "GameSecret7"}));
    EXPECT_EQ(GameTicketRequests(), 1u);
    EXPECT_TRUE(tickets.empty());

    Tick();
    EXPECT_EQ(tickets, std::vector<std::string>{"GameSecret7"});
    Tick(3);
    Quiet();
    EXPECT_EQ(tickets, std::vector<std::string>{"GameSecret7"});
    EXPECT_EQ(GameTicketRequests(), 1u);
    EXPECT_EQ(server.RequestsTo(kGameTicketPath).at(0).Parameter("nxAuthToken"), "AuthSecret7");
    const std::string console = testing::internal::GetCapturedStdout();

    std::vector<std::string> written = LogLines();
    written.push_back(console);
    for (const sPlatformError& error : host.crashReporter.CapturedErrors()) written.push_back(error.message);
    for (const sBreadcrumb& crumb : host.crashReporter.Breadcrumbs()) written.push_back(crumb.message);
    EXPECT_FALSE(written.empty());
    for (const std::string& secret : {user.nxAuthToken(), user.nxServicesTicket(), user.mobileToken(),
                                      user.rememberedMachineToken(), user.fingerprint(), std::string("GameSecret7")}) {
        for (const std::string& line : written) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace zentrik_test
