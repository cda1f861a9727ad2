/*
 * Sends one web request and turns its outcome into a call of either the success or the failure
 * handler. The request is built and started on the caller's thread, while the answer is posted to
 * the main queue and only there parsed and classified. A start that the loader refuses takes the
 * same route, so callers see it as an ordinary transport failure.
 */
#include "services/account/NexoraAPI.h"

#include <memory>
#include <utility>
#include <variant>

#include "platform/host/net/Url.h"
#include "platform/host/system/MainQueue.h"
#include "platform/host/system/Uuid.h"
#include "services/facade/Lang.h"
#include "services/facade/ZentrikHost.h"

namespace {

constexpr std::string_view kCorrelationHeader = "NXS-CorrelationId";
constexpr std::string_view kErrorCodePath = "Response.Error@Code";
constexpr std::string_view kErrorMessagePath = "Response.Error.Msg";

// Both handlers of one request; whichever runs first takes them.
struct sRequestHandlers {
    NexoraAPI::SuccessHandler success;
    NexoraAPI::FailureHandler failure;
};

// On the main queue: what the answer means to the caller.
void Classify(const sRequestHandlers& handlers, const tUrlOutcome& outcome) {
    // Only a transport failure fills the third text; errors reported by the service leave it
    // empty.
    if (const auto* failed = std::get_if<sUrlFailure>(&outcome)) {
        handlers.failure("request-error", NexoraAPI::RequestErrorMessage(), failed->detail);
        return;
    }
    // The loader hands over a body with every answer, an empty one too.
    const SimpleXMLDoc document(std::get<sUrlResponse>(outcome).body);
    const SimpleXMLDoc::Results& results = document.results();
    // The code alone marks a failure: an answer with an error message but no code goes to the
    // success handler.
    if (const auto code = results.find(kErrorCodePath); code != results.end()) {
        const auto message = results.find(kErrorMessagePath);
        handlers.failure(code->second, message != results.end() ? message->second : "Error in request", "");
        return;
    }
    handlers.success(results);
}

}  // namespace

std::optional<std::vector<NexoraAPI::StoredUserCompletion>> NexoraAPI::pendingStoredUserCompletions;

std::string NexoraAPI::RequestErrorMessage() {
    static constexpr std::string_view kKey = "NXAPI_REQUEST_ERROR";
    static constexpr std::string_view kDefault = "Could not complete request, try again later";
    // The language tables belong to the main thread; a request started
    // elsewhere that fails at once gets the English text.
    return cMainQueue::IsMainThread() ? Lang::lookup(kKey, kDefault) : std::string(kDefault);
}

void NexoraAPI::request(std::string_view method, std::string_view url, const Headers& headers,
                        SuccessHandler success, FailureHandler failure) {
    // This path skips the main queue, so the failure handler runs inside the call, before the
    // caller gets control back.
    if (!ParseUrl(url)) {
        failure("invalid", RequestErrorMessage(), "");
        return;
    }
    sUrlRequest urlRequest;
    urlRequest.method = std::string(method);
    urlRequest.url = std::string(url);
    urlRequest.headers.reserve(1 + headers.size());
    urlRequest.headers.push_back({std::string(kCorrelationHeader), MakeRandomUuid()});
    urlRequest.headers.insert(urlRequest.headers.end(), headers.begin(), headers.end());
    urlRequest.timeoutSeconds = kRequestTimeoutSeconds;
    urlRequest.maxResponseBytes = kMaxAnswerBytes;

    cMainQueue& mainQueue = ZentrikHost::MainQueue();
    // Shared because both the loader's callback and the refusal path below need the handlers,
    // which have been moved out of the parameters by then.
    auto handlers = std::make_shared<sRequestHandlers>(sRequestHandlers{std::move(success), std::move(failure)});
    const std::optional<sUrlFailure> refused = ZentrikHost::UrlLoader().Start(
        std::move(urlRequest), [&mainQueue, handlers](tUrlOutcome outcome) {
            // The task owns the outcome, since it runs after this callback may have ended. The
            // queue is held by reference and must still exist when the loader answers.
            mainQueue.Post([handlers, outcome = std::move(outcome)] { Classify(*handlers, outcome); });
        });
    if (refused) {
        // Posted, not called directly, so that the handler does not run before request returns on
        // a caller that is itself on the main thread.
        mainQueue.Post([handlers, outcome = tUrlOutcome(*refused)] { Classify(*handlers, outcome); });
    }
}
