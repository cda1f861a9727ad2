/*
 * Checks the two calls that trade credentials: createTicket turns an auth token into a ticket with
 * its account, and createNxAuthToken turns a ticket into a new token. CreateTicket and CreateToken
 * send fixed arguments, wait until either handler has run and leave the outcome in the fixture.
 * Since the wait looks at those stored outcomes, Reset must come before a further call in the same
 * test. An answer that arrives but lacks a needed value ends as "invalid", while an error code
 * from the service is passed on unchanged.
 */
#include <gtest/gtest.h>

#include "tests/services/account/AccountServiceFixture.h"

namespace {

using namespace account_test;

struct sTicket {
    std::string ticket;
    std::string zentrikId;
    std::string email;
    bool operator==(const sTicket&) const = default;
};

class NexoraTicketsTest : public cAccountServiceTest {
protected:
    std::string LauncherBase() const { return Zentrik::currentEnvironment()->zentrikMobileLauncherGameServicesBase; }

    // Asks for a ticket and waits for the outcome.
    void CreateTicket(const std::string& base = {}) {
        // The token and the machine value hold "+", "/" and "=", which must be escaped in the
        // query. The fingerprint holds a space, which must stay as it is because it travels in a
        // header.
        NexoraAPI::createTicket(
            base.empty() ? LauncherBase() : base, "ios", "auth+token/1", "machine=1", "print 1",
            [this](const std::string& ticket, const std::string& zentrikId, const std::string& email) {
                ticketOutcome = sTicket{ticket, zentrikId, email};
            },
            [this](const std::string& code, const std::string& message, const std::string& detail) {
                failed = sFailure{code, message, detail};
            });
        // Either outcome ends the wait, so an unexpected failure shows at once in the test's
        // comparison and not as a time-out.
        Wait([this] { return ticketOutcome || failed; });
    }

    void CreateToken() {
        NexoraAPI::createNxAuthToken(
            "ticket+1/=", "Game,Nx", 43200, true, true, "machine token", "print-1",
            [this](const std::string& token) { tokenOutcome = token; },
            [this](const std::string& code, const std::string& message, const std::string& detail) {
                failed = sFailure{code, message, detail};
            });
        Wait([this] { return tokenOutcome || failed; });
    }

    // Captures what is printed while the queue runs and drops it, so that malformed answers do not
    // clutter the test output.
    void Wait(const std::function<bool()>& done) {
        testing::internal::CaptureStdout();
        const bool finished = RunUntil(done);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(finished);
    }

    // Clears all three outcomes, because a leftover failure would end the next wait at once and be
    // taken for the new result.
    void Reset() {
        ticketOutcome.reset();
        tokenOutcome.reset();
        failed.reset();
    }

    std::optional<sTicket> ticketOutcome;
    std::optional<std::string> tokenOutcome;
    std::optional<sFailure> failed;
};

// The same code and text that an unusable URL gives, here for an answer without the values the
// call needs.
const sFailure kInvalid{"invalid", "Could not complete request, try again later", ""};

TEST_F(NexoraTicketsTest, ATicketRequestSendsItsParametersEncodedAndTheFingerprint) {
    server.Answer(kTicketPath, TicketAnswer("ticket-9", "Z-9", "nine@example.invalid"));
    CreateTicket();
    EXPECT_EQ(ticketOutcome, (sTicket{"ticket-9", "Z-9", "nine@example.invalid"}));
    const std::vector<sRecordedRequest> requests = server.RequestsTo(kTicketPath);
    ASSERT_EQ(requests.size(), 1u);
    // The whole query is compared, so the order of the parameters is fixed along with their
    // encoding: "auth+token/1" must arrive as auth%2Btoken%2F1.
    EXPECT_EQ(requests[0].query, "platformName=ios&nxAuthToken=auth%2Btoken%2F1&rememberedMachineToken=machine%3D1");
    EXPECT_EQ(requests[0].Header("NXS-MFAMachineFingerPrint"), "print 1");
}

TEST_F(NexoraTicketsTest, AGameTicketGoesToTheBaseTheCallerNames) {
    server.Answer(kGameTicketPath, TicketAnswer("game-1"));
    // The base is optional and is present here because the fixture's constructor sets up the
    // title's services.
    CreateTicket(*Zentrik::currentEnvironment()->zentrikTitleGameServicesBase);
    EXPECT_EQ(ticketOutcome->ticket, "game-1");
    EXPECT_EQ(server.RequestsTo(kGameTicketPath).size(), 1u);
    EXPECT_TRUE(server.RequestsTo(kTicketPath).empty());
}

TEST_F(NexoraTicketsTest, TicketAnswersThatDoNotHoldEverythingAreInvalid) {
    const std::string account = "<ZentrikAccount><ZentrikId>Z</ZentrikId><Email>E</Email></ZentrikAccount>";
    struct sCase {
        std::string body;
        std::optional<sTicket> ticket;  // none: invalid
    };
    // Status must read 1: trailing spaces and tabs are ignored, but a line feed makes it invalid.
    // An element that is present but empty counts, so an empty Ticket succeeds with an empty text,
    // while a missing one fails. The HTML page is well-formed and is refused only because it holds
    // none of the values; the empty body fails for the same reason.
    const sCase cases[] = {
        {"<Response><Status>0</Status><Ticket>T</Ticket>" + account + "</Response>", std::nullopt},
        {"<Response><Status>1 \t </Status><Ticket>T</Ticket>" + account + "</Response>", sTicket{"T", "Z", "E"}},
        {"<Response><Status>1\n</Status><Ticket>T</Ticket>" + account + "</Response>", std::nullopt},
        {"<Response><Ticket>T</Ticket>" + account + "</Response>", std::nullopt},
        {"<Response><Status>1</Status><Ticket>T</Ticket></Response>", std::nullopt},
        {"<Response><Status>1</Status>" + account + "</Response>", std::nullopt},
        {"<Response><Status>1</Status><Ticket></Ticket>" + account + "</Response>", sTicket{"", "Z", "E"}},
        {"", std::nullopt},
        {"<html><body>Service Unavailable</body></html>", std::nullopt},
    };
    for (const sCase& test : cases) {
        server.Answer(kTicketPath, Xml(test.body));
        // Without this, the second row would still see the first row's failure and stop waiting
        // before its own answer came.
        Reset();
        CreateTicket();
        if (test.ticket) {
            EXPECT_EQ(ticketOutcome, test.ticket) << test.body;
        } else {
            EXPECT_EQ(failed, kInvalid) << test.body;
        }
    }
}

TEST_F(NexoraTicketsTest, AServiceErrorCodeWinsOverTheStatus) {
    // The answer is complete and would give a ticket if it had no Error element, so the failure
    // can come only from that.
    server.Answer(kTicketPath, Xml("<Response><Status>1</Status><Ticket>T</Ticket>"
                                   "<ZentrikAccount><ZentrikId>Z</ZentrikId><Email>E</Email></ZentrikAccount>"
                                   "<Error Code=\"AuthenticationFailed\"><Msg>Signed out</Msg></Error></Response>"));
    CreateTicket();
    EXPECT_EQ(failed, (sFailure{"AuthenticationFailed", "Signed out", ""}));
    server.Answer(kTokenPath, ErrorAnswer("AuthenticationFailed", "Signed out"));
    // Both calls are expected to fail with the same texts, so a failure left from the ticket would
    // let the token check pass without an answer.
    Reset();
    CreateToken();
    EXPECT_EQ(failed, (sFailure{"AuthenticationFailed", "Signed out", ""}));
}

TEST_F(NexoraTicketsTest, TheTokenRequestsQueryReadsExactlyAsTheServiceTakesIt) {
    server.Answer(kTokenPath, TokenAnswer("new-token"));
    CreateToken();
    EXPECT_EQ(tokenOutcome, "new-token");
    const std::vector<sRecordedRequest> requests = server.RequestsTo(kTokenPath);
    ASSERT_EQ(requests.size(), 1u);
    // Pins the order and spelling of every parameter: the space becomes %20 and not "+", flags are
    // written as true, and userData is sent last though it is empty. The fingerprint is absent
    // here because it goes into the header checked below.
    EXPECT_EQ(requests[0].query,
              "ticket=ticket%2B1%2F%3D&audience=Game%2CNx&ttlminutes=43200&rememberedMachineToken=machine%20token"
              "&rememberMe=true&keepMeSignedIn=true&userData=");
    EXPECT_EQ(requests[0].Header("NXS-MFAMachineFingerPrint"), "print-1");
}

TEST_F(NexoraTicketsTest, TokenAnswersNeedTheTokenAttributeAndStatusOne) {
    struct sCase {
        std::string body;
        std::optional<std::string> token;
    };
    // The token is read from the attribute of Response, so a child element of the same name does
    // not count. An empty attribute is still a token, just as an empty Ticket is a ticket. A
    // Status of 2 or none at all is invalid even when the token is there.
    const sCase cases[] = {
        {"<Response NxAuthToken=\"t\"><Status>1</Status></Response>", "t"},
        {"<Response NxAuthToken=\"\"><Status>1</Status></Response>", ""},
        {"<Response NxAuthToken=\"t\"><Status>2</Status></Response>", std::nullopt},
        {"<Response NxAuthToken=\"t\"/>", std::nullopt},
        {"<Response><NxAuthToken>t</NxAuthToken><Status>1</Status></Response>", std::nullopt},
    };
    for (const sCase& test : cases) {
        server.Answer(kTokenPath, Xml(test.body));
        Reset();
        CreateToken();
        if (test.token) {
            EXPECT_EQ(tokenOutcome, test.token) << test.body;
        } else {
            // A missing token is checked through the failure, which also shows that the call did
            // end and which handler it chose.
            EXPECT_EQ(failed, kInvalid) << test.body;
        }
    }
}

}  // namespace
