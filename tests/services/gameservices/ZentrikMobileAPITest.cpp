#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>

#include "services/gameservices/ScorelistDetails.h"
#include "tests/services/gameservices/GameServicesFixture.h"
#include "tests/services/gameservices/ScorelistDetailsJson.h"

namespace {

using namespace gameservices_test;
using API = ZentrikMobileAPI;

const sFailure kGarbledOk{"garbled-response", "Could not parse response from server.", "OK"};
const sFailure kNoSession{"no-session", "not logged in", ""};

// The process's time zone while alive.
class cTimeZone {
public:
    explicit cTimeZone(const char* zone) {
        if (const char* previous = std::getenv("TZ")) mPrevious = previous;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~cTimeZone() {
        if (mPrevious) {
            setenv("TZ", mPrevious->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> mPrevious;
};

class ZentrikMobileAPITest : public cGameServicesTest {
protected:
    void SignIn(const ZentrikUser& user = SignedInUser()) { BVState::SetUser(user); }

    template <typename Response, typename Start>
    sOutcome<Response> Run(Start start) {
        sOutcome<Response> outcome;
        start(outcome);
        Settle(outcome);
        return outcome;
    }

    sOutcome<API::storeEventsResponse> StoreEvents(std::vector<tJson> events = {}) {
        return Run<API::storeEventsResponse>([&](auto& outcome) {
            API::storeEvents(std::move(events), API::kTimeoutSeconds, outcome.Success(), outcome.Error());
        });
    }
    sOutcome<API::scorelistDetails> ScorelistDetails(std::optional<std::string> checksum = std::nullopt) {
        return Run<API::scorelistDetails>([&](auto& outcome) {
            API::getScorelistDetails(42, checksum, API::kTimeoutSeconds, outcome.Success(), outcome.Error());
        });
    }
    sOutcome<API::configCheckResponse> ConfigCheck() {
        return Run<API::configCheckResponse>([&](auto& outcome) {
            API::configCheck("e1", "g2", "s3", "v4", API::kTimeoutSeconds, outcome.Success(), outcome.Error());
        });
    }
    sOutcome<API::requestAccountDeletionResponse> RequestDeletion() {
        return Run<API::requestAccountDeletionResponse>([&](auto& outcome) {
            API::requestAccountDeletion(API::kTimeoutSeconds, outcome.Success(), outcome.Error());
        });
    }

    std::vector<sRecordedRequest> Sent(std::string_view operation) const { return server.RequestsTo(ApiPath(operation)); }
};

TEST_F(ZentrikMobileAPITest, ARequestCarriesTheCommonHeadersInOrder) {
    const cTimeZone oneHourEast("UTC-1");
    const ZentrikUser user = SignedInUser("mobile-0", "ticket-0");
    sUrlRequest built;
    std::string failure;
    ASSERT_TRUE(API::BuildRequest("storeevents", API::CredentialHeaders(user), tJson{{"k", 1}}, 30.0, built, failure));
    // No stored device id: one is made, kept and sent from then on.
    const std::string deviceId = BVState::KeychainRead(BVState::PrefixedKey(BVState::Key::deviceId), "");
    EXPECT_EQ(deviceId.size(), 36u);
    ASSERT_EQ(built.headers.size(), 9u);
    const std::string correlationId = built.headers[6].value;
    EXPECT_TRUE(std::regex_match(correlationId,
                                 std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")));
    EXPECT_EQ(built.headers, (std::vector<sHttpHeader>{{"Content-Type", "application/json"},
                                                       {"Accept", "application/json"},
                                                       {"X-SDK", "ios8501"},
                                                       {"X-API-KEY", kApiKey},
                                                       {"X-UTC-OFFSET", "3600"},
                                                       {"X-DEVICE-ID", deviceId},
                                                       {"NXS-CorrelationId", correlationId},
                                                       {"X-MOBILE-TOKEN", "mobile-0"},
                                                       {"X-TICKET", "ticket-0"}}));
    EXPECT_EQ(built.method, "POST");
    EXPECT_EQ(built.url, "https://" + server.HostAndPort() + "/api/storeevents");
    EXPECT_EQ(built.body, R"({"k":1})");
    EXPECT_EQ(built.timeoutSeconds, 30.0);

    // Sent, they arrive as built.
    SignIn(user);
    server.Answer(ApiPath("scorelistdetails"), Json(kScorelistDetailsJson));
    ScorelistDetails();
    ScorelistDetails("c0ffee");
    const std::vector<sRecordedRequest> sent = Sent("scorelistdetails");
    ASSERT_EQ(sent.size(), 2u);
    for (const sHttpHeader& header : built.headers) {
        if (header.name != "NXS-CorrelationId") {
            EXPECT_EQ(sent[0].Header(header.name), header.value) << header.name;
        }
    }
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_NE(sent[0].Header("NXS-CorrelationId"), sent[1].Header("NXS-CorrelationId")) << "new for every request";
    EXPECT_EQ(sent[1].Header("X-DEVICE-ID"), deviceId);
    // "checksum" is there also without seen details.
    EXPECT_EQ(sent[0].body, R"({"id":42,"checksum":""})");
    EXPECT_EQ(sent[1].body, R"({"id":42,"checksum":"c0ffee"})");
}

TEST_F(ZentrikMobileAPITest, TheOffsetFollowsTheZone) {
    for (const auto& [zone, offset] : std::vector<std::pair<const char*, const char*>>{
             {"UTC+5", "-18000"}, {"UTC0", "0"}, {"UTC-5:30", "19800"}}) {
        const cTimeZone timeZone(zone);
        server.Answer(ApiPath("configcheck"), Json("{}"));
        ConfigCheck();
        EXPECT_EQ(Sent("configcheck").back().Header("X-UTC-OFFSET"), offset) << zone;
    }
}

TEST_F(ZentrikMobileAPITest, TheBodyAloneDecidesTheOutcome) {
    SignIn();
    tJson errorWithRecord = ScorelistDetailsJson();
    errorWithRecord["error_code"] = "E42";
    errorWithRecord["error_message"] = "no such list";
    tJson codeOnlyRecord = ScorelistDetailsJson();
    codeOnlyRecord["error_code"] = "E42";

    server.Answer(ApiPath("scorelistdetails"), Json(kScorelistDetailsJson, 500));
    sOutcome<API::scorelistDetails> outcome = ScorelistDetails();
    ASSERT_TRUE(outcome.response) << "a 500 with a valid record succeeds";
    EXPECT_EQ(outcome.response->checksum, "c0ffee");

    server.Answer(ApiPath("scorelistdetails"), Json(errorWithRecord.dump()));
    outcome = ScorelistDetails();
    EXPECT_EQ(outcome.failure, (sFailure{"E42", "no such list", ""}));

    server.Answer(ApiPath("scorelistdetails"), Json(codeOnlyRecord.dump()));
    outcome = ScorelistDetails();
    EXPECT_TRUE(outcome.response) << "a code without a message is no error record";

    // Without the record's fields it is nothing: garbled, so refreshed and
    // sent once more.
    const std::string codeOnly = R"({"error_code":"E42"})";
    server.Answer(ApiPath("scorelistdetails"), Json(codeOnly));
    outcome = ScorelistDetails();
    EXPECT_EQ(outcome.failure, (sFailure{"garbled-response", "Could not parse response from server.", codeOnly}));
    EXPECT_EQ(RefreshCount(), 1u);

    // A message that is not a text is no error record either.
    server.Answer(ApiPath("storeevents"), Json(R"({"error_code":"E1","error_message":7})", 400));
    EXPECT_TRUE(StoreEvents().response);
}

TEST_F(ZentrikMobileAPITest, RecordsWithoutFieldsTakeAnyJson) {
    SignIn();
    for (const char* body : {"{}", "[]", "12", R"({"anything": [1, 2]})"}) {
        server.Answer(ApiPath("storeevents"), Json(body));
        server.Answer(ApiPath("requestaccountdeletion"), Json(body));
        EXPECT_TRUE(StoreEvents().response) << body;
        EXPECT_TRUE(RequestDeletion().response) << body;
    }
    EXPECT_EQ(Sent("requestaccountdeletion").back().body, R"({"_":""})");
    EXPECT_EQ(RefreshCount(), 0u);
}

TEST_F(ZentrikMobileAPITest, AnUnreadableAnswerIsRefreshedAndSentOnceMore) {
    SignIn();
    for (const char* operation : {"storeevents", "requestaccountdeletion"}) {
        SCOPED_TRACE(operation);
        server.Answer(ApiPath(operation), Json("OK"));
        const size_t refreshesBefore = RefreshCount();
        const std::optional<sFailure> failure =
            std::string_view(operation) == "storeevents" ? StoreEvents().failure : RequestDeletion().failure;
        EXPECT_EQ(failure, kGarbledOk);
        const std::vector<sRecordedRequest> sent = Sent(operation);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(RefreshCount(), refreshesBefore + 1);
        // The retry goes with the refreshed user's ticket.
        EXPECT_EQ(sent[0].Header("X-TICKET"), "ticket-0");
        EXPECT_EQ(sent[1].Header("X-TICKET"), "ticket-1");
        EXPECT_EQ(BVState::GetUser()->nxServicesTicket(), "ticket-1");
        SignIn();
    }
}

// An answer nested 150,000 levels deep (300 KB, under the loader's limit)
// is read on the loader's thread: it is garbled, and its failure shows its
// first bytes only.
TEST_F(ZentrikMobileAPITest, ADeeplyNestedAnswerIsGarbledAndShowsItsFirstBytes) {
    SignIn();
    const std::string nested = std::string(150000, '[') + std::string(150000, ']');
    const std::string shown = std::string(64, '[') + "... (300000 bytes)";
    for (const char* operation : {"storeevents", "requestaccountdeletion", "scorelistdetails"}) {
        SCOPED_TRACE(operation);
        server.Answer(ApiPath(operation), Json(nested));
        const std::string_view name = operation;
        const std::optional<sFailure> failure = name == "storeevents"              ? StoreEvents().failure
                                                : name == "requestaccountdeletion" ? RequestDeletion().failure
                                                                                   : ScorelistDetails().failure;
        EXPECT_EQ(failure, (sFailure{"garbled-response", "Could not parse response from server.", shown}));
        SignIn();
    }
}

TEST_F(ZentrikMobileAPITest, M0001IsRefreshedOnceAndTheSecondReachesTheCaller) {
    SignIn();
    int answered = 0;
    server.Route(ApiPath("storeevents"), [&answered](const sRecordedRequest&) {
        return ++answered == 1 ? Json(R"({"error_code":"M0001","error_message":"token expired"})") : Json("{}");
    });
    EXPECT_TRUE(StoreEvents().response) << "the retry succeeded";
    EXPECT_EQ(RefreshCount(), 1u);

    server.Answer(ApiPath("storeevents"), Json(R"({"error_code":"M0001","error_message":"token expired"})"));
    EXPECT_EQ(StoreEvents().failure, (sFailure{"M0001", "token expired", ""}));
    EXPECT_EQ(RefreshCount(), 2u);
    EXPECT_EQ(Sent("storeevents").size(), 4u);

    // Other codes pass straight through.
    server.Answer(ApiPath("storeevents"), Json(R"({"error_code":"M0002","error_message":"no"})"));
    EXPECT_EQ(StoreEvents().failure, (sFailure{"M0002", "no", ""}));
    EXPECT_EQ(RefreshCount(), 2u);
}

TEST_F(ZentrikMobileAPITest, ARefreshThatFindsNoUserEndsInNoSession) {
    SignIn();
    server.Answer(ApiPath("storeevents"), Json(R"({"error_code":"M0001","error_message":"token expired"})"));
    server.Answer(account_test::kTicketPath,
                  account_test::ErrorAnswer("AuthenticationFailed", "The sign-in is no longer valid"));
    EXPECT_EQ(StoreEvents().failure, kNoSession);
    EXPECT_EQ(Sent("storeevents").size(), 1u);
    EXPECT_FALSE(BVState::GetUser()) << "signed out by the refresh";
}

TEST_F(ZentrikMobileAPITest, AMobileTokenInTheAnswerRenewsTheStoredUser) {
    SignIn();
    host.wallClock.Set(kNowUnix + 60.0);
    server.Answer(ApiPath("storeevents"),
                  Json(R"({"error_code":"E9","error_message":"failed"})", 200, {{"x-mobile-token", "mobile-1"}}));
    std::optional<std::string> tokenSeenByCaller;
    sOutcome<API::storeEventsResponse> outcome;
    API::storeEvents({}, API::kTimeoutSeconds, outcome.Success(),
                     [&](const std::string& code, const std::string& message, const std::string& detail) {
                         tokenSeenByCaller = BVState::GetUser()->mobileToken();
                         outcome.Error()(code, message, detail);
                     });
    Settle(outcome);
    EXPECT_EQ(outcome.failure, (sFailure{"E9", "failed", ""}));
    EXPECT_EQ(tokenSeenByCaller, "mobile-1") << "stored ahead of the outcome";
    const std::optional<ZentrikUser> user = BVState::GetUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->mobileToken(), "mobile-1");
    EXPECT_EQ(user->mobileTokenRefreshed(), InstantFromUnixSeconds(kNowUnix + 60.0));
    ZentrikUser::sFields unchanged = SignedInUser().fields();
    unchanged.mobileToken = "mobile-1";
    unchanged.mobileTokenRefreshed = InstantFromUnixSeconds(kNowUnix + 60.0);
    EXPECT_EQ(user->fields(), unchanged);
    EXPECT_EQ(StoreEvents().response, std::nullopt);
    EXPECT_EQ(Sent("storeevents").back().Header("X-MOBILE-TOKEN"), "mobile-1");

    // With nobody signed in the header is ignored.
    BVState::SetUser(std::nullopt);
    server.Answer(ApiPath("configcheck"), Json("{}", 200, {{"X-Mobile-Token", "mobile-2"}}));
    EXPECT_TRUE(ConfigCheck().response);
    EXPECT_FALSE(BVState::GetUser());
}

TEST_F(ZentrikMobileAPITest, WithNobodySignedInAnAuthenticatedCallSendsNothing) {
    sOutcome<API::storeEventsResponse> store;
    API::storeEvents({}, API::kTimeoutSeconds, store.Success(), store.Error());
    EXPECT_EQ(store.failure, kNoSession) << "reported before the call returned";
    sOutcome<API::requestAccountDeletionResponse> deletion;
    API::requestAccountDeletion(API::kTimeoutSeconds, deletion.Success(), deletion.Error());
    EXPECT_EQ(deletion.failure, kNoSession);
    sOutcome<API::scorelistDetails> details;
    API::getScorelistDetails(1, std::nullopt, API::kTimeoutSeconds, details.Success(), details.Error());
    EXPECT_EQ(details.failure, kNoSession);
    RunFor(0.05);
    EXPECT_EQ(store.calls + deletion.calls + details.calls, 3);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ZentrikMobileAPITest, EmptyCredentialsAreSentAsEmptyHeaders) {
    // The loader writes an empty value out as an empty header (the tests'
    // server drops such headers, so the request is checked as built).
    const ZentrikUser user = SignedInUser("", "");
    EXPECT_EQ(API::CredentialHeaders(user), (API::Headers{{"X-MOBILE-TOKEN", ""}, {"X-TICKET", ""}}));
    SignIn(user);
    server.Answer(ApiPath("storeevents"), Json("{}"));
    EXPECT_TRUE(StoreEvents().response);
}

TEST_F(ZentrikMobileAPITest, ABodyJsonCannotHoldIsRefusedWithoutARequest) {
    SignIn();
    tJson nan = tJson::object();
    nan["v"] = std::nan("");
    sOutcome<API::storeEventsResponse> outcome = StoreEvents({nan});
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.failure->code, "bad-input");
    EXPECT_EQ(outcome.failure->message, "Could not serialize arguments");
    EXPECT_NE(outcome.failure->detail, "");

    sOutcome<API::configCheckResponse> check;
    API::configCheck("\xFF", "", "", "", API::kTimeoutSeconds, check.Success(), check.Error());
    EXPECT_EQ(check.calls, 0) << "delivered on the main queue";
    Settle(check);
    EXPECT_EQ(check.failure->code, "bad-input");
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ZentrikMobileAPITest, TheConfigurationCheckWorksWithoutAUser) {
    server.Answer(ApiPath("configcheck"), Json(R"({"error_code":"M0001","error_message":"expired"})"));
    EXPECT_EQ(ConfigCheck().failure, (sFailure{"M0001", "expired", ""})) << "no refresh and no retry";
    EXPECT_EQ(RefreshCount(), 0u);
    ASSERT_EQ(Sent("configcheck").size(), 1u);
    const sRecordedRequest plain = Sent("configcheck")[0];
    EXPECT_FALSE(plain.Header("X-MOBILE-TOKEN"));
    EXPECT_FALSE(plain.Header("X-TICKET"));
    EXPECT_EQ(plain.body, R"({"experiments":"e1","gamechallenges":"g2","scorelists":"s3","events":"v4"})");

    server.Answer(ApiPath("configcheck"), Json(R"({"scorelists": {"version": "s9"}, "events": null})"));
    const sOutcome<API::configCheckResponse> outcome = ConfigCheck();
    ASSERT_TRUE(outcome.response);
    API::configCheckResponse onlyScorelists;
    onlyScorelists.scorelists = BVState::Config::Scorelists{"s9"};
    EXPECT_EQ(*outcome.response, onlyScorelists);

    SignIn();
    server.Answer(ApiPath("configcheck"), Json(R"({"events": {"version": "v5", "enabled": false},
        "experiments": {"version": "e2", "experiments": [
            {"ExperimentID": "x", "VariationID": "y", "VariationValue": "z"}]}})"));
    const sOutcome<API::configCheckResponse> signedIn = ConfigCheck();
    EXPECT_EQ(Sent("configcheck").back().Header("X-TICKET"), "ticket-0");
    ASSERT_TRUE(signedIn.response);
    EXPECT_EQ(signedIn.response->events, (BVState::Config::Events{"v5", false}));
    EXPECT_EQ(signedIn.response->experiments->experiments->at(0).VariationValue, "z");

    // A section that is not whole is no answer: garbled, refreshed, retried.
    server.Answer(ApiPath("configcheck"), Json(R"({"events": {"version": "v5"}})"));
    EXPECT_EQ(ConfigCheck().failure->code, "garbled-response");
    EXPECT_EQ(RefreshCount(), 1u);
}

TEST_F(ZentrikMobileAPITest, TransportFailuresAndEmptyAnswersAreNotRetried) {
    SignIn();
    struct sCase {
        sTestAnswer answer;
        const char* code;
        const char* message;
    };
    const sCase cases[] = {
        {Json("", 200), "http-data", "Server did not return any data"},
        {Json("", 204), "http-data", "Server did not return any data"},
        {{.body = std::string(100, 'x'), .dropConnection = true}, "http-error", "Server reported an error"},
        {Json(std::string(API::kMaxAnswerBytes + 1, ' ')), "http-error", "Server reported an error"},
    };
    for (const sCase& testCase : cases) {
        server.Answer(ApiPath("storeevents"), testCase.answer);
        const std::optional<sFailure> failure = StoreEvents().failure;
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code, testCase.code);
        EXPECT_EQ(failure->message, testCase.message);
        EXPECT_EQ(failure->detail.empty(), std::string_view(testCase.code) == "http-data") << failure->detail;
    }
    EXPECT_EQ(RefreshCount(), 0u);

    // A garbled body that is not UTF-8 is shown as nothing.
    server.Answer(ApiPath("storeevents"), Json("\xFF\xFE"));
    EXPECT_EQ(StoreEvents().failure, (sFailure{"garbled-response", "Could not parse response from server.", ""}));

    // A base address that makes no URL is refused before anything is sent.
    host.settings.production.mobileApi = "games host";
    Zentrik::setCurrentEnvironment(
        std::make_shared<const Environment>(Environment::Build("", kApiKey, "mvk", host.settings)));
    const std::optional<sFailure> refused = ConfigCheck().failure;
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, "http-error");
}

}  // namespace
