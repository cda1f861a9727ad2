#pragma once
// The game services and the account service as one HTTPS server in the test
// process (see AccountServiceFixture.h): the deployment's game-services host
// points at it too, the environment carries an API key, and the account
// service answers the token refresh that authenticated calls ask for after
// "M0001". Answers are JSON written in the tests.

#include <gtest/gtest.h>

#include "services/gameservices/ZentrikMobileAPI.h"
#include "tests/services/account/AccountServiceFixture.h"

namespace gameservices_test {

using account_test::sFailure;

inline constexpr const char* kApiKey = "games-key-1";
inline constexpr double kNowUnix = 1'700'000'000.0;

inline sTestAnswer Json(std::string body, int status = 200, std::vector<sHttpHeader> headers = {}) {
    return {.status = status, .body = std::move(body), .contentType = "application/json", .headers = std::move(headers)};
}

inline std::string ApiPath(std::string_view operation) { return "/api/" + std::string(operation); }

// A signed-in user whose policies were checked a moment ago, so that a
// refresh renews only the ticket and the token.
inline ZentrikUser SignedInUser(std::string mobileToken = "mobile-0", std::string ticket = "ticket-0") {
    ZentrikUser::sFields fields;
    fields.nxAuthToken = "auth-0";
    fields.nxAuthTokenExpires = InstantFromUnixSeconds(kNowUnix + 1000.0);
    fields.nxServicesTicket = std::move(ticket);
    fields.mobileToken = std::move(mobileToken);
    fields.zentrikId = "Z-0";
    fields.acceptedAllPolicies = true;
    fields.acceptedAllPoliciesRefreshed = InstantFromUnixSeconds(kNowUnix - 10.0);
    return ZentrikUser(std::move(fields));
}

// How one call ended.
template <typename Response>
struct sOutcome {
    int calls = 0;
    std::optional<Response> response;
    std::optional<sFailure> failure;

    ZentrikMobileAPI::SuccessHandler<Response> Success() {
        return [this](const Response& delivered) {
            ++calls;
            response = delivered;
        };
    }
    ZentrikMobileAPI::ErrorHandler Error() {
        return [this](const std::string& code, const std::string& message, const std::string& detail) {
            ++calls;
            failure = sFailure{code, message, detail};
        };
    }
};

class cGameServicesTest : public account_test::cAccountServiceTest {
protected:
    cGameServicesTest() {
        host.wallClock.Set(kNowUnix);
        host.settings.production.mobileApi = server.HostAndPort();
        Zentrik::setCurrentEnvironment(
            std::make_shared<const Environment>(Environment::Build("", kApiKey, "mvk", host.settings)));
        server.Answer(account_test::kTicketPath, account_test::TicketAnswer("ticket-1", "Z-0"));
        server.Answer(account_test::kTokenPath, account_test::TokenAnswer("auth-1"));
    }

    // Runs the main queue until the call ended, then a little longer for
    // anything that would wrongly come after.
    template <typename Response>
    void Settle(const sOutcome<Response>& outcome) {
        testing::internal::CaptureStdout();
        const bool ended = RunUntil([&] { return outcome.calls > 0; });
        RunFor(0.05);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ended);
        EXPECT_EQ(outcome.calls, 1);
    }

    size_t RefreshCount() const { return server.RequestsTo(account_test::kTicketPath).size(); }
};

}  // namespace gameservices_test
