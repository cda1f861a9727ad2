#include "services/gameservices/ZentrikMobileAPI.h"

#include <time.h>

#include <variant>

#include "platform/host/system/Uuid.h"
#include "services/facade/Environment.h"
#include "services/facade/Zentrik.h"
#include "services/facade/ZentrikHost.h"

namespace {

constexpr std::string_view kMobileTokenHeader = "X-MOBILE-TOKEN";
constexpr std::string_view kTicketHeader = "X-TICKET";

// The failures the client raises itself.
struct sFailureText {
    std::string_view code;
    std::string_view message;
};
constexpr sFailureText kNoSession{"no-session", "not logged in"};
constexpr sFailureText kBadInput{"bad-input", "Could not serialize arguments"};
constexpr sFailureText kHttpError{"http-error", "Server reported an error"};
constexpr sFailureText kNoData{"http-data", "Server did not return any data"};
constexpr sFailureText kGarbled{"garbled-response", "Could not parse response from server."};
// A garbled answer may be up to the loader's limit: its failure detail holds
// its first bytes only.
constexpr size_t kShownAnswerBytes = 64;

// The first bytes of a UTF-8 text, cut at a character's start; when cut,
// followed by "..." and the whole text's size.
std::string FirstBytesOf(std::string_view text) {
    if (text.size() <= kShownAnswerBytes) return std::string(text);
    size_t end = kShownAnswerBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "... (" + std::to_string(text.size()) + " bytes)";
}
constexpr std::string_view kRetriedBackendCode = "M0001";

void Fail(const ZentrikMobileAPI::ErrorHandler& error, const sFailureText& failure, const std::string& detail) {
    error(std::string(failure.code), std::string(failure.message), detail);
}

// The local time zone's offset from UTC at that moment, in whole seconds
// east of UTC.
long UtcOffsetSeconds(double unixSeconds) {
    const time_t moment = static_cast<time_t>(unixSeconds);
    struct tm local {};
    if (localtime_r(&moment, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

std::string DeviceId() {
    std::string deviceId = BVState::KeychainRead(BVState::PrefixedKey(BVState::Key::deviceId), "");
    return deviceId.empty() ? BVState::CreateDeviceId() : deviceId;
}

// On the main queue: the signed-in user takes the mobile token the answer
// brought.
void RenewMobileToken(const std::string& token, tInstant answered) {
    const std::optional<ZentrikUser> user = BVState::GetUser();
    if (!user) return;
    ZentrikUser::sFields fields = user->fields();
    fields.mobileToken = token;
    fields.mobileTokenRefreshed = answered;
    BVState::SetUser(ZentrikUser(std::move(fields)));
}

}  // namespace

bool ZentrikMobileAPI::BuildRequest(std::string_view path, const Headers& extraHeaders, const tJson& body,
                                    double timeout, sUrlRequest& request, std::string& failure) {
    request = sUrlRequest();
    if (!WriteJsonText(body, -1, request.body, failure)) return false;
    const std::shared_ptr<const Environment> environment = Zentrik::currentEnvironment();
    request.method = "POST";
    request.url = environment->zentrikMobileBase + "/api/" + std::string(path);
    request.headers = {
        {"Content-Type", "application/json"},
        {"Accept", "application/json"},
        {"X-SDK", std::string(kSdkHeaderValue)},
        {"X-API-KEY", environment->zentrikMobileApiKey},
        {"X-UTC-OFFSET", std::to_string(UtcOffsetSeconds(ZentrikHost::WallClock().UnixSeconds()))},
        {"X-DEVICE-ID", DeviceId()},
        {"NXS-CorrelationId", MakeRandomUuid()},
    };
    request.headers.insert(request.headers.end(), extraHeaders.begin(), extraHeaders.end());
    request.timeoutSeconds = timeout;
    request.maxResponseBytes = kMaxAnswerBytes;
    return true;
}

void ZentrikMobileAPI::Send(std::string_view path, const Headers& extraHeaders, const tJson& body, double timeout,
                            AnswerDecoderFunction decode, ErrorHandler error) {
    cMainQueue& mainQueue = ZentrikHost::MainQueue();
    sUrlRequest urlRequest;
    std::string failure;
    if (!BuildRequest(path, extraHeaders, body, timeout, urlRequest, failure)) {
        mainQueue.Post([error = std::move(error), failure] { Fail(error, kBadInput, failure); });
        return;
    }
    const iWallClock& clock = ZentrikHost::WallClock();
    struct sAnswerHandlers {
        AnswerDecoderFunction decode;
        ErrorHandler error;
    };
    auto handlers = std::make_shared<const sAnswerHandlers>(sAnswerHandlers{std::move(decode), std::move(error)});
    // On the loader's thread: each outcome, and a token update ahead of it,
    // goes to the main queue.
    const auto examine = [&mainQueue, &clock, handlers](tUrlOutcome outcome) {
        const auto post = [&mainQueue, handlers](const sFailureText& failure, std::string detail) {
            mainQueue.Post([handlers, &failure, detail = std::move(detail)] { Fail(handlers->error, failure, detail); });
        };
        if (const auto* failed = std::get_if<sUrlFailure>(&outcome)) {
            post(kHttpError, failed->detail);
            return;
        }
        const sUrlResponse& response = std::get<sUrlResponse>(outcome);
        if (response.body.empty()) {
            post(kNoData, "");
            return;
        }
        if (const std::optional<std::string_view> token = response.Header(kMobileTokenHeader)) {
            mainQueue.Post([token = std::string(*token), answered = InstantFromUnixSeconds(clock.UnixSeconds())] {
                RenewMobileToken(token, answered);
            });
        }
        tJson document;
        std::string ignored;
        if (ParseJsonDocument(response.body, document, ignored)) {
            errorResponse backendError;
            if (DecodeJson(document, backendError, "", ignored)) {
                mainQueue.Post([handlers, backendError = std::move(backendError)] {
                    handlers->error(backendError.error_code, backendError.error_message, "");
                });
                return;
            }
            if (std::optional<cMainQueue::Task> deliver = handlers->decode(document)) {
                mainQueue.Post(std::move(*deliver));
                return;
            }
        }
        post(kGarbled, IsUtf8(response.body) ? FirstBytesOf(response.body) : std::string());
    };
    if (const std::optional<sUrlFailure> refused = ZentrikHost::UrlLoader().Start(std::move(urlRequest), examine)) {
        examine(*refused);
    }
}

ZentrikMobileAPI::Headers ZentrikMobileAPI::CredentialHeaders(const ZentrikUser& user) {
    return {{std::string(kMobileTokenHeader), user.mobileToken()}, {std::string(kTicketHeader), user.nxServicesTicket()}};
}

bool ZentrikMobileAPI::IsRetried(std::string_view code) { return code == kRetriedBackendCode || code == kGarbled.code; }

void ZentrikMobileAPI::NoSession(const ErrorHandler& error) { Fail(error, kNoSession, ""); }

bool DecodeJson(const tJson& json, ZentrikMobileAPI::errorResponse& out, const std::string& where,
                std::string& error) {
    cJsonObjectReader reader(json, where, error);
    reader.Required("error_code", out.error_code).Required("error_message", out.error_message);
    return reader.Ok();
}
