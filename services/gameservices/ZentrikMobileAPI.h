#pragma once
// The client of the game-services backend. Every call is one HTTPS POST of a
// compact JSON object to the current environment's game-services base,
// "/api/" and the operation's name, answered by one JSON object. The
// operations (configCheck, getScorelistDetails, storeEvents,
// requestAccountDeletion) say what they send and which record they expect;
// request and authenticatedRequest are what they share.
//
// Every call ends in exactly one handler, on the main queue: success with
// the decoded record, or failure with three texts (code, message, detail):
//   "no-session"        "not logged in"                       an authenticated call without a user;
//                                                             reported before the call returns
//   "bad-input"         "Could not serialize arguments"       a body JSON cannot hold; nothing sent
//   "http-error"        "Server reported an error"            the transport failed (the loader's detail)
//   "http-data"         "Server did not return any data"      an empty answer
//   <error_code>        <error_message>                       the backend's error record
//   "garbled-response"  "Could not parse response from server."  neither; the body (if UTF-8) as detail
// The HTTP status is never looked at: the body alone decides. A response
// header "X-MOBILE-TOKEN" (any letter case) renews the signed-in user's
// mobile token before the outcome is delivered, also on an error.
//
// Authenticated calls send the user's "X-MOBILE-TOKEN" and "X-TICKET"; after
// "M0001" or "garbled-response" they refresh the stored user once and send
// once more. Calls hold no shared state: none knows of another.
//
// Called on the main thread: building a request reads the store. Answers
// are examined on the URL loader's thread; the store and the handlers are
// touched only on the main queue.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/net/UrlLoader.h"
#include "platform/host/system/MainQueue.h"
#include "services/account/NexoraAPI.h"
#include "services/account/ZentrikUser.h"
#include "services/state/BVState.h"
#include "services/state/JsonRecord.h"

class ZentrikMobileAPI {
public:
    using Headers = std::vector<sHttpHeader>;
    using ErrorHandler =
        std::function<void(const std::string& code, const std::string& message, const std::string& detail)>;
    template <typename Response>
    using SuccessHandler = std::function<void(const Response& response)>;

    // The backend's error record, recognised on every call; both required.
    struct errorResponse {
        std::string error_code;
        std::string error_message;
    };
    // Records without fields: any well-formed JSON answer is one.
    struct storeEventsResponse {};
    struct requestAccountDeletionResponse {};
    // The sections the backend sends anew; a missing one stays as the
    // caller has it.
    struct configCheckResponse {
        std::optional<BVState::Config::Experiments> experiments;
        std::optional<BVState::Config::GameChallenges> gamechallenges;
        std::optional<BVState::Config::Scorelists> scorelists;
        std::optional<BVState::Config::Events> events;
        bool operator==(const configCheckResponse&) const = default;
    };
    // The score-list detail records (ScorelistDetails.h).
    struct UserInfo;
    struct scorelistDetails;

    // Every caller's time-out.
    static constexpr double kTimeoutSeconds = 30.0;
    // The largest answer read; a score list's details are a few kilobytes.
    static constexpr size_t kMaxAnswerBytes = size_t{1} << 20;
    static constexpr std::string_view kSdkHeaderValue = "ios8501";

    ZentrikMobileAPI() = delete;

    // Sends the body to path with the common headers and then the extra
    // ones, and delivers the answer decoded as Response.
    template <typename Response>
    static void request(std::string_view path, const Headers& extraHeaders, const tJson& body, double timeout,
                        SuccessHandler<Response> success, ErrorHandler error) {
        Send(path, extraHeaders, body, timeout, AnswerDecoder<Response>(std::move(success)), std::move(error));
    }

    // The same with the signed-in user's credentials, and one refresh and
    // retry after "M0001" or "garbled-response".
    template <typename Response>
    static void authenticatedRequest(std::string_view path, const tJson& body, double timeout,
                                     SuccessHandler<Response> success, ErrorHandler error) {
        const std::optional<ZentrikUser> user = BVState::GetUser();
        if (!user) {
            NoSession(error);
            return;
        }
        auto call = std::make_shared<const sCall<Response>>(
            sCall<Response>{std::string(path), body, timeout, std::move(success), std::move(error)});
        request<Response>(path, CredentialHeaders(*user), body, timeout, call->success,
                          [call](const std::string& code, const std::string& message, const std::string& detail) {
                              retryAfterRefresh(call, code, message, detail);
                          });
    }

    // The retry: the user the refresh handed over, and no second retry.
    template <typename Response>
    static void authenticatedRequest(const ZentrikUser& user, std::string_view path, const tJson& body,
                                     double timeout, SuccessHandler<Response> success, ErrorHandler error) {
        request<Response>(path, CredentialHeaders(user), body, timeout, std::move(success), std::move(error));
    }

    // What the section versions are checked against; with a user signed in
    // as an authenticated call, else a plain one without retry.
    static void configCheck(std::string_view experimentsVersion, std::string_view gamechallengesVersion,
                            std::string_view scorelistsVersion, std::string_view eventsVersion, double timeout,
                            SuccessHandler<configCheckResponse> success, ErrorHandler error);
    // One score list's details; checksum is that of the details held, none
    // when none are ("checksum": "").
    static void getScorelistDetails(int64_t id, const std::optional<std::string>& checksum, double timeout,
                                    SuccessHandler<scorelistDetails> success, ErrorHandler error);
    // Logged events, each {"id", "name", "args"}.
    static void storeEvents(std::vector<tJson> events, double timeout, SuccessHandler<storeEventsResponse> success,
                            ErrorHandler error);
    static void requestAccountDeletion(double timeout, SuccessHandler<requestAccountDeletionResponse> success,
                                       ErrorHandler error);

    // The request a call sends: POST to the current environment's base,
    // "/api/" and the path, with the common headers in their order
    // ("Content-Type", "Accept", "X-SDK", "X-API-KEY", "X-UTC-OFFSET",
    // "X-DEVICE-ID", "NXS-CorrelationId"), then the extra ones, and the body
    // as compact JSON. False, with the writer's reason, for a body JSON
    // cannot hold. Reads the store: main thread.
    static bool BuildRequest(std::string_view path, const Headers& extraHeaders, const tJson& body, double timeout,
                             sUrlRequest& request, std::string& failure);
    // What an authenticated call adds: "X-MOBILE-TOKEN" and "X-TICKET", sent
    // also when empty.
    static Headers CredentialHeaders(const ZentrikUser& user);

private:
    // On the loader's thread: the task that hands the record to the caller,
    // or none when the document is not one.
    using AnswerDecoderFunction = std::function<std::optional<cMainQueue::Task>(const tJson& document)>;

    template <typename Response>
    struct sCall {
        std::string path;
        tJson body;
        double timeout;
        SuccessHandler<Response> success;
        ErrorHandler error;
    };

    template <typename Response>
    static AnswerDecoderFunction AnswerDecoder(SuccessHandler<Response> success) {
        return [success = std::move(success)](const tJson& document) -> std::optional<cMainQueue::Task> {
            auto response = std::make_shared<Response>();
            std::string ignored;
            if (!DecodeJson(document, *response, "", ignored)) return std::nullopt;
            return [success, response] { success(*response); };
        };
    }

    // The error filter of an authenticated call's first attempt.
    template <typename Response>
    static void retryAfterRefresh(const std::shared_ptr<const sCall<Response>>& call, const std::string& code,
                                  const std::string& message, const std::string& detail) {
        if (!IsRetried(code)) {
            call->error(code, message, detail);
            return;
        }
        NexoraAPI::refreshStoredUser([call](const std::optional<ZentrikUser>& user) {
            if (!user) {
                NoSession(call->error);
                return;
            }
            authenticatedRequest<Response>(*user, call->path, call->body, call->timeout, call->success, call->error);
        });
    }

    static void Send(std::string_view path, const Headers& extraHeaders, const tJson& body, double timeout,
                     AnswerDecoderFunction decode, ErrorHandler error);
    static bool IsRetried(std::string_view code);
    static void NoSession(const ErrorHandler& error);
};

bool DecodeJson(const tJson& json, ZentrikMobileAPI::errorResponse& out, const std::string& where,
                std::string& error);
bool DecodeJson(const tJson& json, ZentrikMobileAPI::storeEventsResponse& out, const std::string& where,
                std::string& error);
bool DecodeJson(const tJson& json, ZentrikMobileAPI::requestAccountDeletionResponse& out, const std::string& where,
                std::string& error);
bool DecodeJson(const tJson& json, ZentrikMobileAPI::configCheckResponse& out, const std::string& where,
                std::string& error);
