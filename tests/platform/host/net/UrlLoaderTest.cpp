/*
 * Drives cUrlLoader against real servers in the same process, and checks the URL helpers on their
 * own at the end. The fixture pairs an HTTPS server with a loader that trusts its test authority.
 * A test sets up answers, starts requests, and compares both the outcome handed to the completion
 * and what the server recorded. Start() reports a refusal through its return value, while later
 * results arrive through the completion on another thread, which cOutcome carries back to the
 * test.
 */
#include "platform/host/net/UrlLoader.h"

#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <arpa/inet.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/host/net/Url.h"
#include "tests/platform/host/net/TestHttpServer.h"

namespace {

using namespace std::chrono_literals;

// Placed in URLs and headers so that tests can search failure details for it: a detail must not
// repeat what the request carried.
constexpr std::string_view kSecret = "s3cr3t-T0ken";

// One request's outcome, as the worker thread hands it over.
class cOutcome {
public:
    // The callback holds a pointer to this object, so the object must stay at its address until
    // the callback has run. A second call would throw, since a promise takes one value.
    tUrlCompletion Completion() {
        return [this](tUrlOutcome outcome) {
            // Stored before the promise is fulfilled, so that a caller who has returned from Get()
            // can read Thread() without a race.
            mThread = std::this_thread::get_id();
            mPromise.set_value(std::move(outcome));
        };
    }
    // Waits for it (at most ten seconds).
    tUrlOutcome Get() {
        // A promise gives out its future once, so Get() may be called a single time per object.
        std::future<tUrlOutcome> future = mPromise.get_future();
        if (future.wait_for(10s) != std::future_status::ready) throw std::runtime_error("no outcome");
        return future.get();
    }
    std::thread::id Thread() const { return mThread; }

private:
    std::promise<tUrlOutcome> mPromise;
    std::thread::id mThread;
};

// Unwraps a success. A failure is reported without ending the test, and the empty response
// returned then lets the remaining expectations run.
sUrlResponse ResponseOf(const tUrlOutcome& outcome) {
    if (const auto* failure = std::get_if<sUrlFailure>(&outcome)) {
        ADD_FAILURE() << "failed: " << failure->detail;
        return {};
    }
    return std::get<sUrlResponse>(outcome);
}

// The counterpart for tests that expect a failure: an unexpected success is reported and gives a
// default failure.
sUrlFailure FailureOf(const tUrlOutcome& outcome) {
    if (const auto* failure = std::get_if<sUrlFailure>(&outcome)) return *failure;
    ADD_FAILURE() << "succeeded with status " << std::get<sUrlResponse>(outcome).status;
    return {};
}

class UrlLoaderTest : public testing::Test {
protected:
    std::string Url(std::string_view pathAndQuery) const {
        return "https://" + mServer.HostAndPort() + std::string(pathAndQuery);
    }

    // Starts the request and waits for its outcome.
    tUrlOutcome Fetch(cUrlLoader& loader, sUrlRequest request) {
        cOutcome outcome;
        // A refused request never calls its completion, so waiting would only run into the
        // ten-second limit; the refusal itself is returned as the outcome.
        const std::optional<sUrlFailure> refused = loader.Start(std::move(request), outcome.Completion());
        if (refused) {
            ADD_FAILURE() << "refused: " << refused->detail;
            return *refused;
        }
        return outcome.Get();
    }
    tUrlOutcome Fetch(sUrlRequest request) { return Fetch(mLoader, std::move(request)); }

    // Declared before the loader and so destroyed after it: requests still running are ended while
    // their server exists.
    cTestHttpServer mServer{TrustedTestAuthority().IssueForLoopback()};
    // The ceiling bounds each request through this loader, even one that asks for a longer
    // timeout, and stays below the ten seconds that cOutcome waits.
    cUrlLoader mLoader{{.trustedCaPem = TrustedTestAuthority().CertificatePem(), .timeoutCeilingSeconds = 5.0}};
};

TEST_F(UrlLoaderTest, AGetCarriesItsQueryAndHeadersAndHandsBackTheWholeAnswer) {
    mServer.Answer("/answer", {.status = 201,
                               .body = "<Response/>",
                               .headers = {{"X-Mobile-Token", "mobile-2"}, {"X-Other", "other"}}});
    cOutcome outcome;
    // Start() returns a failure only when it refuses the request, so an empty optional means that
    // it was accepted.
    ASSERT_FALSE(mLoader.Start({.url = Url("/answer?a=%2B1&b=&c=x%2Cy"),
                                .headers = {{"NXS-CorrelationId", "ID-1"}}},
                               outcome.Completion()));
    const sUrlResponse response = ResponseOf(outcome.Get());
    // Valid only after Get() above, which is what makes the worker's thread id visible here.
    EXPECT_NE(outcome.Thread(), std::this_thread::get_id()) << "completions run on the worker";
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, "<Response/>");
    EXPECT_EQ(response.Header("x-mobile-token"), "mobile-2");
    EXPECT_EQ(response.Header("X-OTHER"), "other");
    EXPECT_EQ(response.Header("X-Missing"), std::nullopt);

    const std::vector<sRecordedRequest> requests = mServer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/answer");
    // The escapes must survive: decoding would turn "%2B1" into "+1", and encoding again would
    // turn it into "%252B1".
    EXPECT_EQ(requests[0].query, "a=%2B1&b=&c=x%2Cy") << "the query travels as written";
    EXPECT_EQ(requests[0].Header("NXS-CorrelationId"), "ID-1");
    EXPECT_EQ(requests[0].body, "");
    // The loader must not add a content type of its own to a request without a body.
    EXPECT_EQ(requests[0].Header("Content-Type"), std::nullopt);
}

TEST_F(UrlLoaderTest, APostSendsItsBody) {
    mServer.Answer("/api/storeevents", {.body = "{}", .contentType = "application/json"});
    const sUrlResponse response = ResponseOf(Fetch({.method = "POST",
                                                    .url = Url("/api/storeevents"),
                                                    .headers = {{"Content-Type", "application/json"}},
                                                    .body = R"({"events":[1,2]})"}));
    EXPECT_EQ(response.body, "{}");
    const std::vector<sRecordedRequest> requests = mServer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, R"({"events":[1,2]})");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
}

TEST_F(UrlLoaderTest, RequestsThatMayNotGoAreRefusedBeforeAnythingIsSent) {
    struct sCase {
        sUrlRequest request;
        eUrlFailure kind;
    };
    const std::string port = std::to_string(mServer.Port());
    // The hosts are a documentation address and names under the reserved "invalid" domain, so no
    // real service is involved. "127.0.0.1.example.invalid" shows that the host is judged whole
    // and not by its beginning. The last three would corrupt the request text: a line break in a
    // value starts another header, and a space is allowed neither in a header name nor in a
    // method.
    const std::vector<sCase> cases = {
        {{.url = ""}, eUrlFailure::InvalidUrl},
        {{.url = "not a url"}, eUrlFailure::InvalidUrl},
        {{.url = "https://"}, eUrlFailure::InvalidUrl},
        {{.url = "https://127.0.0.1:" + port + "/a b"}, eUrlFailure::InvalidUrl},
        {{.url = "ftp://127.0.0.1:" + port + "/"}, eUrlFailure::UnsupportedScheme},
        {{.url = "http://192.0.2.7:" + port + "/?ticket=" + std::string(kSecret)}, eUrlFailure::InsecureRefused},
        {{.url = "http://example.invalid/"}, eUrlFailure::InsecureRefused},
        {{.url = "http://127.0.0.1.example.invalid/"}, eUrlFailure::InsecureRefused},
        {{.url = Url("/"), .headers = {{"X-Split", std::string(kSecret) + "\r\nX-Injected: 1"}}},
         eUrlFailure::InvalidRequest},
        {{.url = Url("/"), .headers = {{"Bad Name", "1"}}}, eUrlFailure::InvalidRequest},
        {{.method = "GET /x", .url = Url("/")}, eUrlFailure::InvalidRequest},
    };
    for (const sCase& test : cases) {
        bool called = false;
        const std::optional<sUrlFailure> refused =
            mLoader.Start(test.request, [&called](tUrlOutcome) { called = true; });
        ASSERT_TRUE(refused) << test.request.url;
        EXPECT_EQ(refused->kind, test.kind) << test.request.url << ": " << refused->detail;
        // The detail opens with the word for its kind, so a log line can be sorted by its
        // beginning.
        EXPECT_TRUE(refused->detail.starts_with(UrlFailureWord(test.kind))) << refused->detail;
        EXPECT_EQ(refused->detail.find(kSecret), std::string::npos) << refused->detail;
        // Gives a completion that was queued by mistake time to run before the check.
        std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(called) << test.request.url;
    }
    EXPECT_TRUE(mServer.Requests().empty());
}

TEST_F(UrlLoaderTest, PlainHttpGoesToLoopbackOnly) {
    cTestHttpServer plain;
    plain.Answer("/local", {.body = "here"});
    const std::string port = std::to_string(plain.Port());
    // The mixed-case spelling shows that the host name is compared without regard to case.
    for (const std::string host : {"127.0.0.1", "localhost", "LocalHost"}) {
        EXPECT_EQ(ResponseOf(Fetch({.url = "http://" + host + ":" + port + "/local"})).body, "here") << host;
    }
    // Three arrivals prove that each spelling reached this server.
    EXPECT_EQ(plain.RequestsTo("/local").size(), 3u);
}

// This machine's first IPv4 address off loopback, when it has one.
std::optional<std::string> NonLoopbackAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    std::optional<std::string> found;
    for (ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next) {
        // An interface may have no address at all, so the null check must come before the family
        // is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if ((ntohl(address->sin_addr.s_addr) >> 24) == 127) continue;
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr) found = text;
    }
    // The list can be freed here because the result is already a string of its own.
    freeifaddrs(list);
    return found;
}

TEST_F(UrlLoaderTest, PlainHttpToThisMachinesOwnOutsideAddressIsRefusedAndNeverConnects) {
    const std::optional<std::string> address = NonLoopbackAddress();
    if (!address) GTEST_SKIP() << "no address off loopback";
    // Listening on every IPv4 interface makes the outside address reachable. An empty request list
    // then means that the loader refused, and not that nothing was there to answer.
    cTestHttpServer plain("0.0.0.0");
    plain.Answer("/", {.body = "reached"});
    bool called = false;
    const std::optional<sUrlFailure> refused = mLoader.Start(
        {.url = "http://" + *address + ":" + std::to_string(plain.Port()) + "/"}, [&](tUrlOutcome) { called = true; });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, eUrlFailure::InsecureRefused);
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(called);
    EXPECT_TRUE(plain.Requests().empty());
}

TEST_F(UrlLoaderTest, CertificatesThatDoNotProveTheHostFail) {
    const cTestCertificateAuthority stranger("unknown CA");
    struct sCase {
        const char* what;
        sServerIdentity identity;
    };
    // Each case breaks one check only: the first certificate names the right host but has an
    // unknown issuer, the second has the trusted issuer but names another host.
    sCase cases[] = {
        {"issued by an authority nobody trusts", stranger.IssueForLoopback()},
        {"for another host", TrustedTestAuthority().Issue({"other.example.invalid"}, {"192.0.2.1"})},
    };
    for (sCase& test : cases) {
        cTestHttpServer server(test.identity);
        server.Answer("/", {.body = "never"});
        const sUrlFailure failure =
            FailureOf(Fetch({.url = "https://" + server.HostAndPort() + "/?ticket=" + std::string(kSecret)}));
        EXPECT_EQ(failure.kind, eUrlFailure::SecureConnectionFailed) << test.what << ": " << failure.detail;
        EXPECT_EQ(failure.detail.find(kSecret), std::string::npos);
        // The handshake must fail before the request is written, so the ticket in the query never
        // leaves the client.
        EXPECT_TRUE(server.Requests().empty()) << test.what;
    }
}

TEST_F(UrlLoaderTest, WithoutTheTestAuthorityTheSystemStoreDoesNotTrustTheServer) {
    // Built without a CA of its own, this loader meets the same server and certificate as the
    // other tests; only the trust differs.
    cUrlLoader systemStore;
    mServer.Answer("/", {.body = "never"});
    EXPECT_EQ(FailureOf(Fetch(systemStore, {.url = Url("/")})).kind, eUrlFailure::SecureConnectionFailed);
    EXPECT_TRUE(mServer.Requests().empty());
}

TEST_F(UrlLoaderTest, ARedirectIsHandedBackNotFollowed) {
    mServer.Answer("/from", {.status = 302, .body = "", .headers = {{"Location", Url("/to")}}});
    // The target has a working answer, so following the redirect would leave a recorded request
    // behind.
    mServer.Answer("/to", {.body = "followed"});
    const sUrlResponse response = ResponseOf(Fetch({.url = Url("/from")}));
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.Header("Location"), Url("/to"));
    EXPECT_TRUE(mServer.RequestsTo("/to").empty());
}

TEST_F(UrlLoaderTest, AnAnswerAboveTheCapFailsWithOrWithoutALength) {
    // The cap used below is 1,048,576 bytes. This body has 2,097,152, and the one that fits has
    // 1,044,480, which is 4096 under the cap.
    const std::string twoMegabytes(2u << 20, 'x');
    mServer.Answer("/sized", {.body = twoMegabytes});
    // Without a length up front the excess shows only while the bytes are counted, whereas
    // "/sized" announces it in its headers.
    mServer.Answer("/chunked", {.body = twoMegabytes, .chunked = true});
    mServer.Answer("/fits", {.body = std::string((1u << 20) - 4096, 'y')});
    for (const char* path : {"/sized", "/chunked"}) {
        EXPECT_EQ(FailureOf(Fetch({.url = Url(path), .maxResponseBytes = 1u << 20})).kind,
                  eUrlFailure::ResponseTooLarge)
            << path;
    }
    EXPECT_EQ(ResponseOf(Fetch({.url = Url("/fits"), .maxResponseBytes = 1u << 20})).body.size(),
              (1u << 20) - 4096);
}

TEST_F(UrlLoaderTest, ABodySinkTakesTheBodyInPiecesUnderTheCap) {
    std::string large(300'000, '\0');
    // The repeating alphabet exposes lost or swapped pieces: 65,536 leaves a remainder of 16 when
    // divided by 26, so each full chunk from the server starts at a different letter than the one
    // before.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 26);
    mServer.Answer("/large", {.body = large, .chunked = true});
    mServer.Answer("/over", {.body = std::string(5000, 'o')});

    // Every piece in order; the response keeps none of it.
    std::string sunk;
    size_t pieces = 0;
    const sUrlResponse response = ResponseOf(Fetch({.url = Url("/large"), .bodySink = [&](std::string_view piece) {
                                                        sunk += piece;
                                                        ++pieces;
                                                        return true;
                                                    }}));
    EXPECT_EQ(response.status, 200);
    // With a sink set, the body goes there alone and the response carries just the status and
    // headers.
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(sunk, large);
    EXPECT_GT(pieces, 1u);

    // A sink that refuses ends the transfer and hears nothing more.
    size_t calls = 0;
    // Returning false is how a sink stops a transfer. It counts as a failure of kind Other, and
    // the single call shows that no further piece is delivered.
    const sUrlFailure refused = FailureOf(Fetch({.url = Url("/large"), .bodySink = [&](std::string_view) {
                                                     ++calls;
                                                     return false;
                                                 }}));
    EXPECT_EQ(refused.kind, eUrlFailure::Other) << refused.detail;
    EXPECT_EQ(calls, 1u);

    // The cap counts what the sink took.
    std::string over;
    const sUrlFailure tooLarge =
        FailureOf(Fetch({.url = Url("/over"), .maxResponseBytes = 4096, .bodySink = [&](std::string_view piece) {
                             over += piece;
                             return true;
                         }}));
    EXPECT_EQ(tooLarge.kind, eUrlFailure::ResponseTooLarge) << tooLarge.detail;
    // The sink may have received pieces before the cap was hit, but never more than the cap
    // allows, although 5000 bytes were on offer.
    EXPECT_LE(over.size(), 4096u);
}

TEST_F(UrlLoaderTest, TransportFaultsAreFailuresOfTheirKind) {
    mServer.Answer("/slow", {.body = "late", .delaySeconds = 30.0});
    mServer.Answer("/cut", {.body = std::string(4096, 'z'), .dropConnection = true});
    // The request below asks for 20 seconds, and the smaller ceiling of 0.25 must win. The server
    // would hold the answer for 30, so only a timeout can end the request early.
    cUrlLoader impatient({.trustedCaPem = TrustedTestAuthority().CertificatePem(), .timeoutCeilingSeconds = 0.25});

    const auto started = std::chrono::steady_clock::now();
    const sUrlFailure timedOut = FailureOf(Fetch(impatient, {.url = Url("/slow?ticket=" + std::string(kSecret)),
                                                             .timeoutSeconds = 20.0}));
    EXPECT_EQ(timedOut.kind, eUrlFailure::TimedOut) << timedOut.detail;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "the ceiling, not the 20 s asked for";

    // The server promises 4096 bytes and closes after 2048, so the loader has to notice the
    // shortfall and not hand back a partial body.
    const sUrlFailure cut = FailureOf(Fetch({.url = Url("/cut")}));
    EXPECT_EQ(cut.kind, eUrlFailure::ConnectionLost) << cut.detail;

    // A port nobody listens on: the one of a server that has ended.
    uint16_t closedPort = 0;
    {
        cTestHttpServer ended(TrustedTestAuthority().IssueForLoopback());
        // Read while the server still exists; leaving the block stops it, and connections to the
        // port are then refused.
        closedPort = ended.Port();
    }
    const sUrlFailure refused =
        FailureOf(Fetch({.url = "https://127.0.0.1:" + std::to_string(closedPort) + "/"}));
    EXPECT_EQ(refused.kind, eUrlFailure::CannotConnect) << refused.detail;

    // Details must name neither the host nor the query, whichever stage of the transfer failed.
    for (const sUrlFailure& failure : {timedOut, cut, refused}) {
        EXPECT_EQ(failure.detail.find(kSecret), std::string::npos) << failure.detail;
        EXPECT_EQ(failure.detail.find("127.0.0.1"), std::string::npos) << failure.detail;
    }
}

TEST_F(UrlLoaderTest, ManyRequestsRunAtOnce) {
    // Must not exceed the number of requests the server handles at once, or the answers would wait
    // for ones that cannot start.
    constexpr size_t kCount = 6;
    // Each answer waits until the server holds every request: one at a time,
    // the first would wait until the loader gave up on it.
    mServer.Route("/echo", [this](const sRecordedRequest& request) {
        // Bounds the wait if requests go missing. A handler that never returned would keep the
        // server's destructor from joining its thread.
        const auto giveUp = std::chrono::steady_clock::now() + 10s;
        while (mServer.RequestsTo("/echo").size() < kCount && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(1ms);
        }
        // Echoing the query ties each answer to its request: outcome 3 must read "n=3", so
        // mixed-up completions would show.
        return sTestAnswer{.body = request.query};
    });
    // Sized once and never grown, because the completions keep pointers to the elements.
    std::vector<cOutcome> outcomes(kCount);
    for (size_t i = 0; i < kCount; ++i) {
        ASSERT_FALSE(mLoader.Start({.url = Url("/echo?n=" + std::to_string(i)), .timeoutSeconds = 20.0},
                                   outcomes[i].Completion()));
    }
    for (size_t i = 0; i < kCount; ++i) {
        EXPECT_EQ(ResponseOf(outcomes[i].Get()).body, "n=" + std::to_string(i));
    }
}

TEST_F(UrlLoaderTest, EndingTheLoaderCancelsWhatIsStillRunning) {
    mServer.Answer("/slow", {.body = "late", .delaySeconds = 30.0});
    // Declared outside the block because the completion writes to it while the loader is being
    // destroyed.
    std::optional<tUrlOutcome> outcome;
    {
        // Leaving this block destroys the loader with its request still open. The outcome must be
        // there as soon as the destructor has returned, so the checks below do not wait.
        cUrlLoader loader({.trustedCaPem = TrustedTestAuthority().CertificatePem()});
        ASSERT_FALSE(loader.Start({.url = Url("/slow")}, [&](tUrlOutcome result) { outcome = std::move(result); }));
        // Until the server holds the request.
        while (mServer.RequestsTo("/slow").empty()) std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(outcome);
    EXPECT_EQ(FailureOf(*outcome).kind, eUrlFailure::Cancelled);
}

TEST(UrlTest, ValidUrlsAndLoopbackHosts) {
    // The scheme comes back in lower case whatever the spelling, and the explicit port replaces
    // the scheme's default.
    const std::optional<sUrlParts> parts = ParseUrl("HTTPS://Services.Example.invalid:8443/a/b?c=d#e");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme, "https");
    EXPECT_EQ(parts->port, 8443);
    EXPECT_FALSE(ParseUrl("/relative/path"));
    // The length is given because a view made from the bare literal would end at the NUL. The 12
    // characters include it, and a URL containing one must be rejected.
    EXPECT_FALSE(ParseUrl(std::string_view("https://a\0b/", 12)));

    for (const char* host : {"localhost", "LOCALHOST", "127.0.0.1", "127.255.0.9", "[::1]"}) {
        EXPECT_TRUE(IsLoopbackHost(host)) << host;
    }
    for (const char* host : {"128.0.0.1", "localhost.example.invalid", "0.0.0.0", "[::2]", "127.1", "", "10.0.0.1"}) {
        EXPECT_FALSE(IsLoopbackHost(host)) << host;
    }
}

TEST(UrlTest, TheSchemeOfAUrlTextNeedsNoHostButOnlyUrlCharacters) {
    // A scheme starts with a letter, goes on with letters, digits, "+", "-" or ".", and is
    // returned in lower case. The rest of the text counts too: a space, quote, angle bracket, NUL
    // or raw non-ASCII byte anywhere leaves no scheme, while an escape such as "%20" passes.
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"Game+1.x-y://", "game+1.x-y"},
        {"itms-apps://store.invalid/app/id123", "itms-apps"},
        {"https://a.invalid/p?q=%20&r=[1]#f", "https"},
        {"mailto:someone@a.invalid", "mailto"},
        {"://", std::nullopt},
        {"", std::nullopt},
        {"1game://", std::nullopt},
        {"ga me://", std::nullopt},
        {"https://a.invalid/id12 34", std::nullopt},
        {"https://a.invalid/\"id\"", std::nullopt},
        {"https://a.invalid/<id>", std::nullopt},
        {"https://a.invalid/\xC3\xA9", std::nullopt},
        {std::string_view("https://a\0b/", 12), std::nullopt},
    };
    for (const auto& [text, scheme] : cases) EXPECT_EQ(UrlScheme(text), scheme) << text;
}

}  // namespace
