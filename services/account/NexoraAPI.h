#pragma once
// The client of the Nexora account service's XML web API. Every exchange is
// an HTTPS GET whose parameters travel in the query string and whose answer
// is an XML document, read flat by SimpleXMLDoc into a dictionary of paths.
// The calls below choose a base endpoint of the current Environment, a path,
// parameters and a parser for the fields they need; all go through request.
//
// NexoraAPI has no instances. Its operations return at once; their handlers
// run later on the main queue, and exactly one of a call's handlers runs,
// once. A failure reaches the caller as three texts: a code ("invalid",
// "request-error", or the service's own such as "AuthenticationFailed"), a
// message for the user, and a detail. No detail holds a URL, a query, a
// header value or a token, and nothing here writes a log line.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/net/UrlLoader.h"
#include "services/account/SimpleXMLDoc.h"
#include "services/account/ZentrikUser.h"
#include "services/state/BVState.h"

class NexoraAPI {
public:
    using Results = SimpleXMLDoc::Results;
    using Headers = std::vector<sHttpHeader>;
    using SuccessHandler = std::function<void(const Results& results)>;
    using FailureHandler =
        std::function<void(const std::string& code, const std::string& message, const std::string& detail)>;
    using TicketHandler =
        std::function<void(const std::string& ticket, const std::string& zentrikId, const std::string& email)>;
    using TokenHandler = std::function<void(const std::string& nxAuthToken)>;
    // The policies verdict: true when every current policy is accepted, false
    // when one is not, none when that could not be found out.
    using VerdictHandler = std::function<void(std::optional<bool> acceptedAll)>;
    using ProgressHandler = std::function<void(const std::string& text)>;
    using RefreshSuccessHandler =
        std::function<void(const ZentrikUser& user, const std::optional<BVState::GameTicket>& gameTicket)>;
    using StoredUserCompletion = std::function<void(const std::optional<ZentrikUser>& user)>;

    // The legal policies, each named by its raw text.
    enum class PolicyTag : uint8_t {
        eula,
        pp,
        tos,
    };

    // The steps of a user refresh; a step left out keeps the user's values.
    struct RefreshSteps {
        bool refreshTicket = false;     // a new services ticket from the auth token
        bool refreshAuthToken = false;  // a new auth token from the (new or kept) ticket
        bool refreshPolicies = false;   // the legal policies check
        bool requestGameTicket = false;  // a game ticket, when the title has game services
    };

    static constexpr double kRequestTimeoutSeconds = 20.0;
    static constexpr size_t kMaxAnswerBytes = size_t{1} << 20;
    // How long the developer override's verdict takes, as a request would.
    static constexpr double kOverrideVerdictDelaySeconds = 0.3;
    static constexpr double kServicesTicketLifetimeSeconds = 14'400.0;
    static constexpr int64_t kAuthTokenLifetimeMinutes = 43'200;
    // A policies verdict older than this is checked again.
    static constexpr double kPoliciesCheckIntervalSeconds = 604'800.0;
    static constexpr double kProgressIntervalSeconds = 0.5;

    NexoraAPI() = delete;

    // Sends method to url (base, path and query) with the header
    // "NXS-CorrelationId" (a new random UUID) and the caller's headers, and
    // classifies the answer on the main queue: a transport failure is
    // "request-error"; a body whose results hold "Response.Error@Code" fails
    // with that code and "Response.Error.Msg" (else "Error in request");
    // any other body, well-formed or not, succeeds with its results, which
    // may be empty. The HTTP status is not looked at. A url that is not a
    // valid URL fails with "invalid" at once, before this returns, on the
    // caller's thread.
    static void request(std::string_view method, std::string_view url, const Headers& headers,
                        SuccessHandler success, FailureHandler failure);

    // A ticket for the auth token, against base: the user's services ticket
    // against the account-service API, a game ticket against the title's
    // game services.
    static void createTicket(std::string_view base, std::string_view platformName, std::string_view nxAuthToken,
                             std::string_view rememberedMachineToken, std::string_view fingerprint,
                             TicketHandler success, FailureHandler failure);
    // A fresh auth token for the services ticket.
    static void createNxAuthToken(std::string_view ticket, std::string_view audience, int64_t lifetimeMinutes,
                                  bool rememberMe, bool keepMeSignedIn, std::string_view rememberedMachineToken,
                                  std::string_view fingerprint, TokenHandler success, FailureHandler failure);

    // Whether the account accepted the current version of every policy. The
    // developer override answers without a request; otherwise the three
    // accepted and the three current versions are asked for at once. The
    // verdict handler runs once, on the main queue; there is no failure.
    static void checkAcceptedAllPolicies(std::string_view ticket, VerdictHandler verdict);

    // Renews the steps' parts of the user and hands back the new record (and
    // the game ticket, when one was asked for) or the first failure; writes
    // nothing. The progress texts come every half second from the start,
    // six of them, whatever the outcome.
    static void refreshUser(const ZentrikUser& user, RefreshSteps steps, ProgressHandler progress,
                            RefreshSuccessHandler success, FailureHandler failure);
    // Refreshes the stored user and stores the result; hands every caller
    // the new record, or none on a failure. "AuthenticationFailed" signs the
    // user out; any other failure keeps the stored user. Callers that come
    // while a refresh runs share its outcome. No stored user: none, with no
    // request.
    static void refreshStoredUser(StoredUserCompletion completion);

    // The completions the running stored-user refresh will call, in the
    // order they came; none while no stored-user refresh runs. Main queue
    // only.
    static std::optional<std::vector<StoredUserCompletion>> pendingStoredUserCompletions;

    // The user-facing message of every failure the client raises itself.
    static std::string RequestErrorMessage();

private:
    // The version of the policy that the ticket's account last accepted, at
    // "Response.Version".
    static void getAcceptedVersion(std::string_view ticket, PolicyTag tag, SuccessHandler success,
                                   FailureHandler failure);
    // The legal version file: the current version of each policy at
    // "version.<tag>.en".
    static void getLegalVersions(std::string_view ticket, SuccessHandler success, FailureHandler failure);
};
