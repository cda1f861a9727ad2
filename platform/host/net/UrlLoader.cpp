/*
 * Runs HTTP requests on one worker thread over a libcurl multi handle. Start checks a request on
 * the caller's thread, builds a complete sTransfer for it, queues that in mIncoming and wakes the
 * worker. Work takes the queue over, drives the transfers, and passes each finished one to Finish,
 * which turns the result into a response or a failure for the completion. Callers and worker share
 * mIncoming and mStopping, both under mMutex; the set of running transfers is local to Work. The
 * destructor sets mStopping, wakes the worker and joins it, and Work cancels what is left before
 * it returns.
 */
#include "platform/host/net/UrlLoader.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "platform/host/net/Url.h"

namespace {

// Linux limits a thread name to 15 characters plus the NUL; this one has 10.
constexpr std::string_view kThreadName = "url-loader";

struct sEasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct sListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void InitialiseCurlOnce() {
    // Once per process and never undone: the transport's global state (the
    // TLS library's among it) outlives every loader.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}

bool IsTokenCharacter(unsigned char c) {
    return std::isalnum(c) != 0 || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) !=
                                       std::string_view::npos;
}

// Guards the method and the header names, which go into the request as they are. An empty word, or
// one with a blank, a colon or a line end, is refused, so "GET /x" is no method.
bool IsToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return IsTokenCharacter(static_cast<unsigned char>(c));
    });
}

// A header value may not end the header line early or start another.
bool IsHeaderValue(std::string_view value) {
    // The length of 3 is needed: without it the view would end at the NUL, and a NUL in a value
    // would pass.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// The detail is handed to callers who may log it, so a reason has to be fixed text or libcurl's
// own, never a piece of the request.
sUrlFailure Failure(eUrlFailure kind, std::string_view reason) {
    std::string detail(UrlFailureWord(kind));
    detail += ": ";
    detail += reason;
    return {kind, std::move(detail)};
}

// Sees the transport's code alone. When one of the callbacks stops a transfer, the code is only a
// general write or connect error, and Finish replaces the kind from the transfer's flags.
eUrlFailure KindOfResult(CURLcode result) {
    switch (result) {
        case CURLE_OPERATION_TIMEDOUT:
            return eUrlFailure::TimedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return eUrlFailure::CannotConnect;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_USE_SSL_FAILED:
            return eUrlFailure::SecureConnectionFailed;
        case CURLE_FILESIZE_EXCEEDED:
            return eUrlFailure::ResponseTooLarge;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP3:
            return eUrlFailure::ConnectionLost;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return eUrlFailure::UnsupportedScheme;
        default:
            return eUrlFailure::Other;
    }
}

bool IsLoopbackAddress(const curl_sockaddr& address) {
    if (address.family == AF_INET && address.addrlen >= sizeof(sockaddr_in)) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address.addr);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (address.family == AF_INET6 && address.addrlen >= sizeof(sockaddr_in6)) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address.addr);
        if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) return in6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

}  // namespace

std::string_view UrlFailureWord(eUrlFailure kind) {
    switch (kind) {
        case eUrlFailure::InvalidUrl: return "invalid-url";
        case eUrlFailure::UnsupportedScheme: return "unsupported-scheme";
        case eUrlFailure::InsecureRefused: return "insecure-refused";
        case eUrlFailure::InvalidRequest: return "invalid-request";
        case eUrlFailure::CannotConnect: return "cannot-connect";
        case eUrlFailure::TimedOut: return "timed-out";
        case eUrlFailure::SecureConnectionFailed: return "secure-connection-failed";
        case eUrlFailure::ConnectionLost: return "connection-lost";
        case eUrlFailure::ResponseTooLarge: return "response-too-large";
        case eUrlFailure::Cancelled: return "cancelled";
        case eUrlFailure::Other: return "failed";
    }
    // Reached only by a value that is none of the enumerators.
    return "failed";
}

// The view returned points into this response's headers, so it holds only while they live
// unchanged. Comparing sizes first makes the match whole: "Content" does not find "Content-Type".
std::optional<std::string_view> sUrlResponse::Header(std::string_view name) const {
    for (const sHttpHeader& header : headers) {
        if (header.name.size() == name.size() &&
            strncasecmp(header.name.data(), name.data(), name.size()) == 0) {
            return header.value;
        }
    }
    return std::nullopt;
}

// One request from Start to its completion. The transport writes into it
// through the callbacks below, on the worker thread only.
struct cUrlLoader::sTransfer {
    std::unique_ptr<CURL, sEasyDeleter> easy;
    // libcurl keeps a pointer to the list and does not copy it, so the list has to stay with the
    // transfer.
    std::unique_ptr<curl_slist, sListDeleter> headerList;
    std::string body;  // the request's; the transport reads it in place
    tUrlCompletion completion;
    sUrlResponse response;
    size_t cap = 0;
    size_t received = 0;  // header and body bytes so far
    // A callback can only tell the transport to stop, not why. This flag and refusedAddress keep
    // the reason for Finish.
    bool tooLarge = false;
    bool loopbackOnly = false;
    bool refusedAddress = false;

    // Reaching the cap exactly is allowed: with a cap of 100, 60 bytes and then 40 pass, and one
    // more fails. Once set, tooLarge stays set.
    bool Take(size_t bytes) {
        received += bytes;
        if (received > cap) tooLarge = true;
        return !tooLarge;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<sTransfer*>(self);
        const size_t bytes = size * count;
        if (!transfer.Take(bytes)) return 0;  // ends the transfer with a write error
        transfer.response.body.append(data, bytes);
        return bytes;
    }

    // libcurl calls this once for each complete header line, line end included. "Content-Type:
    // text/html\r\n" is stored as "Content-Type" and "text/html"; the blank line that closes the
    // headers has no colon and is passed over. Dropping an interim answer's headers does not lower
    // the received count, so they still use up the cap.
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<sTransfer*>(self);
        const size_t bytes = size * count;
        if (!transfer.Take(bytes)) return 0;
        std::string_view line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            // A new status line: an interim answer's headers are not this one's.
            transfer.response.headers.clear();
            return bytes;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) return bytes;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        transfer.response.headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
        return bytes;
    }

    // Plain HTTP: the socket is made only for a loopback address, whatever
    // the host name resolved to.
    static curl_socket_t OnOpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
        auto& transfer = *static_cast<sTransfer*>(self);
        // Start has only judged the host's spelling, and "localhost" could still resolve to
        // another machine. This check sees the actual address before a connection is made.
        if (transfer.loopbackOnly && !IsLoopbackAddress(*address)) {
            // The transport may go on to another address of the same host, so the flag alone does
            // not mean failure; Finish reads it only once the transfer has failed.
            transfer.refusedAddress = true;
            return CURL_SOCKET_BAD;
        }
        // SOCK_CLOEXEC keeps the descriptor from passing to a program this process executes.
        return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    }
};

// The header declares the handle as void*, so it need not include curl. The cleanup runs after the
// destructor's body has joined the worker, when nothing uses the handle any more.
void cUrlLoader::sMultiDeleter::operator()(void* multi) const { curl_multi_cleanup(multi); }

cUrlLoader::cUrlLoader(sUrlLoaderOptions options) : mOptions(std::move(options)) {
    InitialiseCurlOnce();
    mMulti.reset(curl_multi_init());
    // Started last, because Work uses mMulti at once.
    mThread = std::thread([this] { Work(); });
}

// The wake-up spares the wait for the worker's poll to run out. Must not run on the worker thread,
// so a completion may not destroy its loader: the thread would be joining itself.
cUrlLoader::~cUrlLoader() {
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
    }
    curl_multi_wakeup(mMulti.get());
    mThread.join();
}

std::optional<sUrlFailure> cUrlLoader::Start(sUrlRequest request, tUrlCompletion completion) {
    const std::optional<sUrlParts> parts = ParseUrl(request.url);
    if (!parts) return Failure(eUrlFailure::InvalidUrl, "not a valid URL");
    const bool secure = parts->scheme == "https";
    if (!secure && parts->scheme != "http") {
        return Failure(eUrlFailure::UnsupportedScheme, "only http and https are spoken");
    }
    const bool loopback = IsLoopbackHost(parts->host);
    if (!secure && !loopback) {
        return Failure(eUrlFailure::InsecureRefused, "plain HTTP goes only to loopback");
    }
    if (!IsToken(request.method)) return Failure(eUrlFailure::InvalidRequest, "not a method word");
    for (const sHttpHeader& header : request.headers) {
        if (!IsToken(header.name) || !IsHeaderValue(header.value)) {
            return Failure(eUrlFailure::InvalidRequest, "a header that cannot be sent");
        }
    }

    auto transfer = std::make_unique<sTransfer>();
    transfer->easy.reset(curl_easy_init());
    if (!transfer->easy) return Failure(eUrlFailure::Other, "no transfer could be made");
    CURL* easy = transfer->easy.get();
    transfer->completion = std::move(completion);
    transfer->cap = request.maxResponseBytes;
    transfer->loopbackOnly = !secure;
    // Moved to its final place before CURLOPT_POSTFIELDS takes its address below. libcurl does not
    // copy that buffer, and moving a string later could leave the pointer dangling.
    transfer->body = std::move(request.body);

    // libcurl copies string options such as this one, so request may go away when Start returns.
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which does not suit a process with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate match the host name.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!mOptions.trustedCaPem.empty()) {
        curl_blob ca{mOptions.trustedCaPem.data(), mOptions.trustedCaPem.size(), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &ca);
        // Clears the built-in certificate directory; otherwise the system's CAs could be trusted
        // beside the given one.
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    // Loopback is never reached through a proxy.
    if (loopback) curl_easy_setopt(easy, CURLOPT_PROXY, "");

    // At least a millisecond (0 would mean none) and at most a day.
    double timeout = std::min(request.timeoutSeconds, mOptions.timeoutCeilingSeconds);
    // Zero, negative and NaN time-outs all fail the comparison and become a millisecond; infinity
    // becomes a day, 86,400,000 ms, which fits even a 32-bit long. Rounding up turns 1.5 ms into
    // 2.
    timeout = timeout > 0.001 ? std::min(timeout, 86'400.0) : 0.001;
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::ceil(timeout * 1000.0)));
    // Lets the transport give up early when the announced length is over the cap; Take still
    // counts what really arrives, headers included. The test keeps the cast from overflowing. A
    // cap of 0 means no limit to this option, but Take then refuses the first byte.
    if (request.maxResponseBytes < static_cast<size_t>(std::numeric_limits<curl_off_t>::max())) {
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
    }

    // Setting POSTFIELDS makes libcurl send a POST, and CUSTOMREQUEST then replaces only the
    // method word. So a GET with a body is set up as a POST and renamed to GET, while a DELETE
    // without one merely gets its word.
    if (request.method == "GET" && transfer->body.empty()) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        if (request.method == "POST" || !transfer->body.empty()) {
            // A POST always states its length, 0 included.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.data());
            // Given explicitly because the body may hold NUL bytes, where libcurl's own measuring
            // would stop.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
        }
        if (request.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    curl_slist* list = nullptr;
    for (const sHttpHeader& header : request.headers) {
        // "Name;" sends a header with an empty value; "Name:" would drop it.
        const std::string line =
            header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
        // On failure the append returns null and leaves the old list alone, so list is overwritten
        // only after the check and can still be freed.
        curl_slist* longer = curl_slist_append(list, line.c_str());
        if (longer == nullptr) {
            curl_slist_free_all(list);
            return Failure(eUrlFailure::Other, "no memory for the headers");
        }
        list = longer;
    }
    transfer->headerList.reset(list);
    if (list != nullptr) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &sTransfer::OnBody);
    // The callbacks get a raw pointer to the transfer. It stays valid while the unique_ptr moves
    // from queue to queue, since the object itself does not move.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &sTransfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &sTransfer::OnOpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, transfer.get());
    // Lets Work find the transfer again from the bare handle in a completion message.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    {
        std::lock_guard lock(mMutex);
        // Checked under the same lock as the push: nothing can enter the queue after Work has
        // emptied it for the last time, so no accepted request is left without its completion.
        if (mStopping) return Failure(eUrlFailure::Cancelled, "the loader is ending");
        mIncoming.push_back(std::move(transfer));
    }
    curl_multi_wakeup(mMulti.get());
    return std::nullopt;
}

// Runs on the worker, without mMutex held. Any HTTP status counts as a response, so a 404 arrives
// with its headers and body and not as a failure. The response is moved out, which leaves the
// transfer fit only for destruction.
void cUrlLoader::Finish(sTransfer& transfer, int result) {
    const auto code = static_cast<CURLcode>(result);
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
        transfer.response.status = static_cast<int32_t>(status);
        transfer.completion(std::move(transfer.response));
        return;
    }
    eUrlFailure kind = KindOfResult(code);
    std::string_view reason = curl_easy_strerror(code);
    // The flags outrank the code: a refusal in OnBody comes back as a write error, which
    // KindOfResult would call Other, and a refused socket as a failed connection.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        kind = eUrlFailure::ResponseTooLarge;
        reason = "the answer is larger than its cap";
    } else if (transfer.refusedAddress) {
        kind = eUrlFailure::InsecureRefused;
        reason = "the host is not on loopback";
    }
    transfer.completion(Failure(kind, reason));
}

void cUrlLoader::Work() {
    pthread_setname_np(pthread_self(), std::string(kThreadName).c_str());
    CURLM* multi = mMulti.get();
    std::vector<std::unique_ptr<sTransfer>> running;
    for (;;) {
        std::deque<std::unique_ptr<sTransfer>> handedIn;
        {
            std::lock_guard lock(mMutex);
            // Leaves before the swap, so requests still queued stay in mIncoming for the
            // cancelling below.
            if (mStopping) break;
            handedIn.swap(mIncoming);
        }
        // Outside the lock: a completion may start another request.
        for (std::unique_ptr<sTransfer>& transfer : handedIn) {
            if (curl_multi_add_handle(multi, transfer->easy.get()) != CURLM_OK) {
                // The handle never joined the set, so no message would come for it; it is finished
                // here, with the kind Other.
                Finish(*transfer, CURLE_FAILED_INIT);
                continue;
            }
            running.push_back(std::move(transfer));
        }

        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            sTransfer* done = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
            // Copied first, because the message does not survive the removal of its handle.
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, message->easy_handle);
            const auto found = std::find_if(running.begin(), running.end(),
                                            [done](const auto& transfer) { return transfer.get() == done; });
            if (found == running.end()) continue;
            // Taken out of running before the completion is called, so the cancelling at the end
            // cannot call it again. The transfer is freed at the end of this pass, after its
            // handle has left the set.
            std::unique_ptr<sTransfer> transfer = std::move(*found);
            running.erase(found);
            Finish(*transfer, result);
        }
        // Sleeps until there is traffic, a wake-up or a second has passed, even with no transfers,
        // so an idle loader does not spin. A wake-up sent before the call still ends it, so a
        // request queued since the swap is not kept waiting.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Ending: what runs and what waits is cancelled, in the order handed in.
    std::deque<std::unique_ptr<sTransfer>> waiting;
    {
        std::lock_guard lock(mMutex);
        // mStopping is set by now and Start adds nothing more, so this empties the queue for good.
        waiting.swap(mIncoming);
    }
    for (auto& transfer : running) {
        // Handles leave the set before running is destroyed, as libcurl wants an easy handle
        // removed before its cleanup.
        curl_multi_remove_handle(multi, transfer->easy.get());
        transfer->completion(Failure(eUrlFailure::Cancelled, "the loader ended first"));
    }
    for (auto& transfer : waiting) {
        // Called without the lock, so a completion that calls Start here does not deadlock; it
        // gets Cancelled back if its request passes the checks.
        transfer->completion(Failure(eUrlFailure::Cancelled, "the loader ended first"));
    }
}
