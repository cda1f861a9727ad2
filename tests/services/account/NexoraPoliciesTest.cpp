/*
 * Checks NexoraAPI::checkAcceptedAllPolicies against the local HTTPS server: the call asks for the
 * accepted version of eula, pp and tos, reads the current ones from the version file and delivers
 * true, false or no value. A test first sets the server's answers and then calls Check, which runs
 * the main queue until the verdict arrives. An empty verdict means that a number could not be
 * obtained, and is kept apart from false. The last test bypasses the server with an override in
 * the keychain and sets the queue's time itself.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/services/account/AccountServiceFixture.h"

namespace {

using namespace account_test;

// Version numbers in the order eula, pp, tos.
struct sVersions {
    int eula;
    int pp;
    int tos;
};

class NexoraPoliciesTest : public cAccountServiceTest {
protected:
    // The service answers these accepted versions, and the version file
    // these current ones.
    void Serve(sVersions accepted, sVersions current) {
        ServeAccepted({{"eula", AcceptedVersionAnswer(accepted.eula)},
                       {"pp", AcceptedVersionAnswer(accepted.pp)},
                       {"tos", AcceptedVersionAnswer(accepted.tos)}});
        // VersionFile takes eula, tos, pp while sVersions holds eula, pp, tos, so the last two
        // change places here. Passed straight on, {4, 2, 5} would publish tos 2 and pp 5.
        server.Answer(kVersionFilePath, VersionFile(current.eula, current.tos, current.pp));
    }
    void ServeAccepted(std::map<std::string, sTestAnswer> byTag) {
        // The handler owns the map because it runs for requests that come after this function has
        // returned. A tag the map lacks gets a 404 with no body, so an empty map leaves all three
        // versions unanswered.
        server.Route(kAcceptedVersionPath, [byTag = std::move(byTag)](const sRecordedRequest& request) {
            const auto found = byTag.find(request.Parameter("policyTag").value_or(""));
            return found != byTag.end() ? found->second : sTestAnswer{.status = 404, .body = ""};
        });
    }

    // Runs the check to its verdict.
    std::optional<bool> Check(const std::string& ticket = "ticket-1") {
        bool delivered = false;
        std::optional<bool> verdict;
        NexoraAPI::checkAcceptedAllPolicies(ticket, [&](std::optional<bool> acceptedAll) {
            EXPECT_FALSE(delivered) << "a second verdict";
            delivered = true;
            verdict = acceptedAll;
        });
        testing::internal::CaptureStdout();
        const bool finished = RunUntil([&] { return delivered; });
        // Runs the queue a little longer so that a second callback would still find the locals it
        // captures and trip the expectation above.
        RunFor(0.05);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(finished);
        return verdict;
    }

    // The response is pasted into the JSON unescaped, so it must hold no quote or backslash. The
    // caches are reset after the write, as a test may replace the override while it runs.
    void OverrideWith(const char* response) {
        BVState::KeychainWrite(BVState::PrefixedKey("tooloverrides"),
                               std::string(R"({"acceptedTermsResponse": ")") + response + "\"}");
        BVState::ResetCaches();
    }
};

TEST_F(NexoraPoliciesTest, EveryPolicyMustBeAcceptedAtItsCurrentVersion) {
    struct sCase {
        sVersions accepted;
        sVersions current;
        bool verdict;
    };
    // A policy passes when accepted >= current, and one that falls short is enough for false: in
    // {4, 2, 4} against {4, 2, 5} only tos is behind. A newer accepted version passes, and 0
    // against 0 is an ordinary match, not a missing number.
    const sCase cases[] = {
        {{3, 2, 1}, {4, 2, 5}, false},  // only pp is current
        {{3, 1, 4}, {4, 2, 5}, false},
        {{4, 2, 5}, {4, 2, 5}, true},
        {{5, 3, 6}, {4, 2, 5}, true},
        {{4, 2, 4}, {4, 2, 5}, false},
        {{0, 0, 0}, {0, 0, 0}, true},
    };
    for (const sCase& test : cases) {
        Serve(test.accepted, test.current);
        EXPECT_EQ(Check(), test.verdict) << test.accepted.eula << test.accepted.pp << test.accepted.tos << " against "
                                         << test.current.eula << test.current.pp << test.current.tos;
    }
}

TEST_F(NexoraPoliciesTest, TheVersionFileIsReadPolicyByPolicyFromItsEnglishEntries) {
    // "en" 7, 8, 9 for eula, tos, pp; the German entries are 100 more.
    server.Answer(kVersionFilePath, VersionFile(7, 8, 9));
    struct sCase {
        sVersions accepted;
        bool verdict;
    };
    // Each false row lowers one number by one. {7, 8, 8} fails because pp 8 is below 9, and would
    // pass if pp were compared with the 8 of tos. {7, 9, 8} would fail against the German 107, 109
    // and 108.
    const sCase cases[] = {
        {{7, 9, 8}, true},
        {{6, 9, 8}, false},
        {{7, 8, 8}, false},
        {{7, 9, 7}, false},
        {{107, 109, 108}, true},
    };
    for (const sCase& test : cases) {
        Serve(test.accepted, {7, 9, 8});
        EXPECT_EQ(Check(), test.verdict) << test.accepted.eula << " " << test.accepted.pp << " " << test.accepted.tos;
    }
}

TEST_F(NexoraPoliciesTest, ANumberThatCouldNotBeObtainedLeavesTheVerdictUnknown) {
    struct sCase {
        const char* what;
        std::map<std::string, sTestAnswer> accepted;
        sTestAnswer versionFile;
    };
    // Every number that does arrive is 5 against a current 1, so a check that skipped the missing
    // one would answer true instead of nothing.
    const sTestAnswer v5 = AcceptedVersionAnswer(5);
    const sCase cases[] = {
        {"a failed tos request", {{"eula", v5}, {"pp", v5}, {"tos", ErrorAnswer("Busy", "Later")}}, VersionFile(1, 1, 1)},
        {"an answer without Version", {{"eula", v5}, {"pp", Xml("<Response><Status>1</Status></Response>")}, {"tos", v5}},
         VersionFile(1, 1, 1)},
        {"an unreadable Version", {{"eula", v5}, {"pp", v5}, {"tos", Xml("<Response><Version>5\n</Version></Response>")}},
         VersionFile(1, 1, 1)},
        {"a version file without the English entry of one policy", {{"eula", v5}, {"pp", v5}, {"tos", v5}},
         Xml("<version><eula><en>1</en></eula><tos><de>1</de></tos><pp><en>1</en></pp></version>")},
        {"no version file", {{"eula", v5}, {"pp", v5}, {"tos", v5}}, sTestAnswer{.status = 404, .body = ""}},
        {"no accepted versions", {}, VersionFile(1, 1, 1)},
    };
    for (const sCase& test : cases) {
        ServeAccepted(test.accepted);
        server.Answer(kVersionFilePath, test.versionFile);
        EXPECT_EQ(Check(), std::nullopt) << test.what;
    }
}

TEST_F(NexoraPoliciesTest, WithoutANetworkTheVerdictIsUnknown) {
    // Starting a server and letting it end yields a port on which nothing listens any more, so
    // connections to it fail at once.
    uint16_t closedPort = 0;
    {
        cTestHttpServer ended(TrustedTestAuthority().IssueForLoopback());
        closedPort = ended.Port();
    }
    // The environment is built from the settings, so the new address takes effect only through the
    // rebuild that follows.
    host.settings.production.services = "127.0.0.1:" + std::to_string(closedPort);
    UseTitleServices(true);
    EXPECT_EQ(Check(), std::nullopt);
}

TEST_F(NexoraPoliciesTest, VersionsAreReadAsWholeSignedNumbers) {
    struct sCase {
        const char* text;
        std::optional<bool> verdict;  // accepted eula against current 0
    };
    // pp and tos stand at 0 against 0, so eula alone decides. Spaces and tabs around the number
    // and a single sign are accepted; trailing text such as ".0" is not. The range is that of a
    // signed 64-bit integer: its largest value is read, one more gives no verdict, and its
    // smallest is read and falls below 0.
    const sCase cases[] = {
        {"+3", true},  {"-1", false}, {"0", true},  {"  7\t", true}, {"3.0", std::nullopt},
        {"1e3", std::nullopt}, {"", std::nullopt}, {"+-1", std::nullopt}, {"--1", std::nullopt},
        {"9223372036854775807", true}, {"9223372036854775808", std::nullopt}, {"-9223372036854775808", false},
    };
    for (const sCase& test : cases) {
        ServeAccepted({{"eula", Xml(std::string("<Response><Version>") + test.text + "</Version></Response>")},
                       {"pp", AcceptedVersionAnswer(0)},
                       {"tos", AcceptedVersionAnswer(0)}});
        server.Answer(kVersionFilePath, VersionFile(0, 0, 0));
        EXPECT_EQ(Check(), test.verdict) << "'" << test.text << "'";
    }
}

TEST_F(NexoraPoliciesTest, TheRequestsCarryTheTicketEncodedAndTheTagAsItStands) {
    Serve({1, 1, 1}, {1, 1, 1});
    EXPECT_EQ(Check("t+1/="), true);
    const std::vector<sRecordedRequest> accepted = server.RequestsTo(kAcceptedVersionPath);
    // A set, because the order in which the three requests arrive is not part of the test.
    std::set<std::string> queries;
    for (const sRecordedRequest& request : accepted) queries.insert(request.query);
    EXPECT_EQ(queries, (std::set<std::string>{"ticket=t%2B1%2F%3D&policyTag=eula", "ticket=t%2B1%2F%3D&policyTag=pp",
                                              "ticket=t%2B1%2F%3D&policyTag=tos"}));
    const std::vector<sRecordedRequest> file = server.RequestsTo(kVersionFilePath);
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].query, "ticket=t%2B1%2F%3D");
    for (const sRecordedRequest& request : server.Requests()) {
        EXPECT_EQ(request.Header("NXS-MFAMachineFingerPrint"), std::nullopt);
        EXPECT_TRUE(request.Header("NXS-CorrelationId"));
    }
}

TEST_F(NexoraPoliciesTest, TheDeveloperOverrideAnswersAfterAMomentWithoutARequest) {
    struct sCase {
        const char* response;
        bool verdict;
    };
    for (const sCase& test : {sCase{"updatedterms", false}, sCase{"allaccepted", true}}) {
        OverrideWith(test.response);
        std::optional<bool> verdict;
        // Called directly and not through Check, which would run the queue on wall time; here the
        // test picks the exact moments.
        NexoraAPI::checkAcceptedAllPolicies("ticket-1", [&](std::optional<bool> acceptedAll) { verdict = acceptedAll; });
        const double start = host.mainQueue.Now();
        host.mainQueue.Run(start + 0.29);
        // Tests that no verdict has come yet, not that the verdict is false: at 0.29 s the
        // optional must still be empty, and at 0.3 s it must be filled.
        EXPECT_FALSE(verdict) << test.response;
        host.mainQueue.Run(start + 0.3);
        EXPECT_EQ(verdict, test.verdict) << test.response;
    }
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
