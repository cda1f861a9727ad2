#pragma once
// URL loading for the services library and its caches: HTTP requests run
// asynchronously on the loader's one worker thread, and each request's
// completion is called there exactly once. Callers post what they make of the
// outcome to their own queue (the services library to its main queue).
//
// Rules no option relaxes:
//  - HTTPS always verifies the peer's certificate chain and its host name,
//    against the system's CA store, or only against the CA a test hands in.
//  - Plain HTTP goes only to "localhost" or a literal loopback address, and
//    only over a connection that reaches loopback (no proxy); any other plain
//    URL is refused before anything is sent.
//  - Redirects are not followed: a 3xx answer reaches the caller as it is.
//  - An answer (its headers and body together) above the request's cap is a
//    failure, and no more of it is read.
//  - Nothing here writes a log line. A failure's detail names the kind of
//    failure and the transport's text for it, never a URL, a header value or
//    a body, so callers may log it or hand it on.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

struct sHttpHeader {
    std::string name;
    std::string value;
    bool operator==(const sHttpHeader&) const = default;
};

struct sUrlRequest {
    std::string method = "GET";  // "GET", "POST", or another method word
    std::string url{};
    std::vector<sHttpHeader> headers{};  // sent in this order, beside the transport's own
    std::string body{};                  // sent when not empty
    double timeoutSeconds = 60.0;      // for the whole exchange
    size_t maxResponseBytes = 1u << 20;
};

struct sUrlResponse {
    int32_t status = 0;
    std::vector<sHttpHeader> headers{};  // in the order received; names as sent
    std::string body{};

    // The first header of that name, compared without regard to case.
    std::optional<std::string_view> Header(std::string_view name) const;
};

enum class eUrlFailure : uint8_t {
    InvalidUrl,          // not a valid URL
    UnsupportedScheme,   // neither http nor https
    InsecureRefused,     // plain HTTP away from loopback
    InvalidRequest,      // a method or header that cannot be sent as given
    CannotConnect,       // no address, or nobody answers
    TimedOut,
    SecureConnectionFailed,  // TLS failed: an untrusted or wrong certificate among others
    ConnectionLost,      // the exchange broke off
    ResponseTooLarge,
    Cancelled,           // the loader ended first
    Other,
};

struct sUrlFailure {
    eUrlFailure kind = eUrlFailure::Other;
    std::string detail{};  // "<kind word>: <reason>"; see the rules above
};

// The kind's word in a detail: "invalid-url", "timed-out", ...
std::string_view UrlFailureWord(eUrlFailure kind);

using tUrlOutcome = std::variant<sUrlResponse, sUrlFailure>;
using tUrlCompletion = std::function<void(tUrlOutcome outcome)>;

struct sUrlLoaderOptions {
    // PEM certificates trusted in place of the system's CA store; empty uses
    // the system's store.
    std::string trustedCaPem{};
    // Bounds every request's time-out, so tests need not wait the full time
    // of the client under test.
    double timeoutCeilingSeconds = std::numeric_limits<double>::infinity();
};

class cUrlLoader {
public:
    explicit cUrlLoader(sUrlLoaderOptions options = {});
    // Ends the requests still running: their completions get Cancelled, on
    // the worker thread, before this returns.
    ~cUrlLoader();
    cUrlLoader(const cUrlLoader&) = delete;
    cUrlLoader& operator=(const cUrlLoader&) = delete;

    // Checks the request and hands it to the worker. A request that may not
    // be sent (InvalidUrl, UnsupportedScheme, InsecureRefused,
    // InvalidRequest) is refused here: the failure is returned, nothing is
    // sent and the completion is never called. Any thread.
    [[nodiscard]] std::optional<sUrlFailure> Start(sUrlRequest request, tUrlCompletion completion);

private:
    struct sTransfer;
    struct sMultiDeleter {
        void operator()(void* multi) const;
    };

    void Work();
    void Finish(sTransfer& transfer, int result);

    sUrlLoaderOptions mOptions;
    std::unique_ptr<void, sMultiDeleter> mMulti;  // the worker's transfer set
    std::mutex mMutex;
    std::deque<std::unique_ptr<sTransfer>> mIncoming;  // handed in, not yet running
    bool mStopping = false;
    std::thread mThread;
};
