/*
 * Checks NexoraAPI::request, on which the account calls' failure codes rest, and the query builder
 * that encodes their parameters. Send starts one request, runs the main queue until a handler has
 * run and keeps the outcome in the fixture for the test to read. Three kinds of failure are told
 * apart: "invalid" for a URL that cannot be used, "request-error" for a transport failure, and the
 * service's own code for an answer with an Error element. Other answers count as successes,
 * whatever their HTTP status, even when nothing could be read from them.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "services/account/NexoraQuery.h"
#include "tests/services/account/AccountServiceFixture.h"

namespace {

using namespace account_test;

// The text used while the language tables have no NXAPI_REQUEST_ERROR entry.
constexpr const char* kMessage = "Could not complete request, try again later";

class NexoraRequestTest : public cAccountServiceTest {
protected:
    std::string Url(const std::string& pathAndQuery) const { return "https://" + server.HostAndPort() + pathAndQuery; }

    // Sends the request and runs the main queue until a handler ran.
    void Send(const std::string& url, const NexoraAPI::Headers& headers = {}) {
        // Cleared first, since a count left from an earlier Send would end the wait below before
        // this request is answered.
        calls = 0;
        succeeded.reset();
        failed.reset();
        NexoraAPI::request(
            "GET", url, headers,
            [this](const NexoraAPI::Results& results) {
                ++calls;
                succeeded = results;
            },
            [this](const std::string& code, const std::string& message, const std::string& detail) {
                ++calls;
                failed = sFailure{code, message, detail};
            });
        testing::internal::CaptureStdout();
        const bool called = RunUntil([this] { return calls > 0; });
        RunFor(0.05);  // a second call would come now
        printed = testing::internal::GetCapturedStdout();
        // A fatal assertion in a helper leaves only the helper, so the tests check succeeded or
        // failed again before they read it.
        ASSERT_TRUE(called);
        // Both handlers share the counter, so a success followed by a failure would show up as 2.
        EXPECT_EQ(calls, 1);
    }

    int calls = 0;
    std::optional<NexoraAPI::Results> succeeded;
    std::optional<sFailure> failed;
    std::string printed;  // by the XML reader
};

TEST(NexoraQueryTest, TextsArePercentEncodedExceptAsciiLettersAndDigits) {
    struct sCase {
        std::string value;
        std::string encoded;
    };
    // Encoding goes byte by byte: the two UTF-8 bytes of an accented letter become %C3%A9. The
    // marks - _ . ~ are escaped as well, though URLs may carry them bare. The last value is given
    // its length because a plain literal would end at the zero byte.
    const sCase cases[] = {
        {"a+b/c=d", "a%2Bb%2Fc%3Dd"},
        {"ab12", "ab12"},
        {"", ""},
        {"-_.~ ,", "%2D%5F%2E%7E%20%2C"},
        {"Game,Nx", "Game%2CNx"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},  // UTF-8 letters escaped too
        {std::string("\0\xFF", 2), "%00%FF"},
    };
    for (const sCase& test : cases) EXPECT_EQ(PercentEncodeParameter(test.value), test.encoded) << test.value;

    // Parameters appear in the order of the calls, the first after "?" and the others after "&".
    // An empty text keeps its name, as "empty=", and a false flag is written out, not dropped.
    EXPECT_EQ(cNexoraQuery()
                  .Text("ticket", "a+b/c=d")
                  .Text("empty", "")
                  .Word("policyTag", "eula")
                  .Number("ttlminutes", 43200)
                  .Flag("rememberMe", true)
                  .Flag("other", false)
                  .Url("https://h/base", "/x.asmx/Y"),
              "https://h/base/x.asmx/Y?ticket=a%2Bb%2Fc%3Dd&empty=&policyTag=eula&ttlminutes=43200&rememberMe=true&"
              "other=false");
}

TEST_F(NexoraRequestTest, AnInvalidUrlFailsBeforeTheCallReturnsAndSendsNothing) {
    // In turn: no scheme, nothing at all, a space in the host name, and a scheme without a host.
    for (const std::string url : {"not a url", "", "https://exa mple.invalid/auth.asmx/X?ticket=1", "https://"}) {
        std::optional<sFailure> failure;
        NexoraAPI::request(
            "GET", url, {}, [](const NexoraAPI::Results&) { ADD_FAILURE() << "succeeded"; },
            [&](const std::string& code, const std::string& message, const std::string& detail) {
                failure = sFailure{code, message, detail};
            });
        // The queue has not run since the call, so the handler must have been called from within
        // request itself.
        EXPECT_EQ(failure, (sFailure{"invalid", kMessage, ""})) << url;
    }
    // Gives a request that was sent after all the time to reach the server before the record is
    // checked.
    RunFor(0.1);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(NexoraRequestTest, TheMessageComesFromTheLanguageTables) {
    Lang::tables = std::vector<Lang::Table>{{{"NXAPI_REQUEST_ERROR", "Anfrage fehlgeschlagen"}}};
    Send(Url("/nowhere"));
    // A 404 page that is no XML is an empty success; a refused plain URL
    // fails with the localised message.
    EXPECT_TRUE(succeeded);
    // Only the message is translated; the code stays "request-error", so callers can compare it in
    // any language.
    Send("http://192.0.2.1/auth.asmx/X?ticket=1");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, "request-error");
    EXPECT_EQ(failed->message, "Anfrage fehlgeschlagen");
}

TEST_F(NexoraRequestTest, EveryRequestCarriesItsOwnUpperCaseCorrelationIdAndTheCallersHeaders) {
    server.Answer("/ping", Xml("<Response><Status>1</Status></Response>"));
    // The first call passes a fingerprint and the second does not, which shows that a caller's
    // header does not stick to later requests.
    Send(Url("/ping?x=1"), {{"NXS-MFAMachineFingerPrint", "print-1"}});
    Send(Url("/ping?x=2"));
    const std::vector<sRecordedRequest> requests = server.RequestsTo("/ping");
    ASSERT_EQ(requests.size(), 2u);
    // Only capital hexadecimal digits match, in groups of 8, 4, 4, 4 and 12.
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    std::set<std::string> ids;
    for (const sRecordedRequest& request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.body, "");
        EXPECT_EQ(request.Header("Content-Type"), std::nullopt);
        const std::optional<std::string> id = request.Header("NXS-CorrelationId");
        ASSERT_TRUE(id);
        EXPECT_TRUE(std::regex_match(*id, uuid)) << *id;
        ids.insert(*id);
    }
    // Equal ids would collapse into one entry of the set.
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(requests[0].Header("NXS-MFAMachineFingerPrint"), "print-1");
    EXPECT_EQ(requests[1].Header("NXS-MFAMachineFingerPrint"), std::nullopt);
}

TEST_F(NexoraRequestTest, AServiceErrorFailsWhateverTheStatus) {
    struct sCase {
        int status;
        std::string body;
        sFailure failure;
    };
    // The Error element decides: it fails with status 200 and 500 alike, and also beside a Status
    // of 1. Without a Msg, as for E42, the message falls back to "Error in request".
    const sCase cases[] = {
        {200, "<Response><Error Code=\"AuthenticationFailed\"><Msg>Token expired</Msg></Error></Response>",
         {"AuthenticationFailed", "Token expired", ""}},
        {200, "<Response><Status>1</Status><Error Code=\"E42\"/></Response>", {"E42", "Error in request", ""}},
        {500, "<Response><Error Code=\"Busy\"><Msg>Later</Msg></Error></Response>", {"Busy", "Later", ""}},
    };
    for (const sCase& test : cases) {
        server.Answer("/error", {.status = test.status, .body = test.body});
        Send(Url("/error"));
        EXPECT_EQ(failed, test.failure) << test.body;
    }
}

TEST_F(NexoraRequestTest, AnythingElseSucceedsWithItsResultsAndTheStatusIsNotLookedAt) {
    struct sCase {
        int status;
        std::string body;
        size_t entries;
    };
    // The entries count the elements, root included: Response, Status and Version make 3. A body
    // that is not well-formed XML gives no entries at all, as with the unclosed meta and br, and
    // is still a success. Callers must therefore check that the values they need are there.
    const sCase cases[] = {
        {200, "<Response><Status>1</Status><Version>3</Version></Response>", 3},
        {404, "<Response><Version>3</Version></Response>", 2},
        {200, "", 0},
        {502, "<html><head><meta charset=utf-8></head><body>Bad Gateway<br></body></html>", 0},
        {200, "\x89PNG garbage \x01\x02", 0},
    };
    for (const sCase& test : cases) {
        server.Answer("/answer", {.status = test.status, .body = test.body, .contentType = "text/html"});
        Send(Url("/answer"));
        ASSERT_TRUE(succeeded) << test.body;
        EXPECT_EQ(succeeded->size(), test.entries) << test.body;
    }
}

TEST_F(NexoraRequestTest, TransportFailuresAreRequestErrorsWhoseDetailHoldsNoSecret) {
    const std::string secret = "T1cket-S3cret";
    // The fixture caps time-outs at one second, so this fails well before the ten seconds that
    // RunUntil allows.
    server.Answer("/slow", {.body = "<Response/>", .delaySeconds = 30.0});
    server.Answer("/cut", {.body = std::string(4096, 'x'), .dropConnection = true});
    // 2u << 20 is 2,097,152 bytes, a body the loader is expected to refuse for its size.
    server.Answer("/huge", {.body = std::string(2u << 20, 'x')});
    // An authority the fixture's loader was not told to trust, so its server's certificate must be
    // rejected.
    const cTestCertificateAuthority stranger("unknown CA");
    cTestHttpServer untrusted(stranger.IssueForLoopback());
    cTestHttpServer plain;
    const std::string query = "?ticket=" + secret;
    const std::string urls[] = {
        Url("/slow" + query),
        Url("/cut" + query),
        Url("/huge" + query),
        "https://" + untrusted.HostAndPort() + "/x" + query,
        "http://192.0.2.1:" + std::to_string(plain.Port()) + "/x" + query,
    };
    for (const std::string& url : urls) {
        // The secret travels both in the query and in a header, so neither may be quoted in an
        // error text.
        Send(url, {{"NXS-MFAMachineFingerPrint", secret}});
        ASSERT_TRUE(failed) << url;
        EXPECT_EQ(failed->code, "request-error") << url;
        EXPECT_EQ(failed->message, kMessage);
        EXPECT_NE(failed->detail, "") << url;
        EXPECT_EQ(failed->detail.find(secret), std::string::npos) << failed->detail;
    }
    // The connection must fail before the request is sent; otherwise the ticket would already have
    // reached a server that had not proved its identity.
    EXPECT_TRUE(untrusted.Requests().empty());
    EXPECT_TRUE(plain.Requests().empty());
    // The same failures may also be written to the system log, the captured errors and the
    // breadcrumbs, so each is searched for the secret.
    for (const cRecordingSystemLog::sEntry& entry : host.systemLog.Entries()) {
        EXPECT_EQ(entry.argument.find(secret), std::string::npos) << entry.argument;
    }
    for (const sPlatformError& error : host.crashReporter.CapturedErrors()) {
        EXPECT_EQ(error.message.find(secret), std::string::npos) << error.message;
    }
    for (const sBreadcrumb& crumb : host.crashReporter.Breadcrumbs()) {
        EXPECT_EQ(crumb.message.find(secret), std::string::npos) << crumb.message;
    }
}

TEST_F(NexoraRequestTest, ARedirectIsNotFollowed) {
    server.Answer("/moved", {.status = 302, .body = "", .headers = {{"Location", Url("/elsewhere")}}});
    server.Answer("/elsewhere", Xml("<Response><Status>1</Status></Response>"));
    Send(Url("/moved"));
    ASSERT_TRUE(succeeded);
    // Had the redirect been followed, the results would hold the Response and Status entries of
    // the second page.
    EXPECT_TRUE(succeeded->empty());
    EXPECT_TRUE(server.RequestsTo("/elsewhere").empty());
}

}  // namespace
