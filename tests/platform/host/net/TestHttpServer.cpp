/*
 * Runs an httplib server on a thread of its own and passes each GET, POST, PUT and DELETE through
 * one handler. The handler records the request, looks up the route by exact path, calls it and
 * turns the sTestAnswer into a response. Routes, recorded requests and the stop flag are shared
 * between the test's thread and the server's, so mMutex guards all three. Construction returns
 * only once the server is running, and destruction wakes held-back answers before it joins the
 * thread.
 */
#include "tests/platform/host/net/TestHttpServer.h"

#include <httplib.h>
#include <strings.h>

#include <chrono>
#include <stdexcept>

std::optional<std::string> sRecordedRequest::Header(std::string_view name) const {
    for (const sHttpHeader& header : headers) {
        // The sizes are compared first because strncasecmp gets just one length and the view need
        // not end in a NUL; without that check "X-A" would match the start of "X-Abc".
        if (header.name.size() == name.size() && strncasecmp(header.name.data(), name.data(), name.size()) == 0) {
            return header.value;
        }
    }
    return std::nullopt;
}

std::optional<std::string> sRecordedRequest::Parameter(std::string_view name) const {
    std::string_view rest = query;
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const size_t equals = pair.find('=');
        if (pair.substr(0, equals) == name) {
            // A name without "=" and a name with nothing after it both give an empty string, while
            // an absent name gives nullopt. In "a=%2B1&b=", "a" gives "%2B1" and "b" gives "".
            return std::string(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        }
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    }
    return std::nullopt;
}

cTestHttpServer::cTestHttpServer(const sServerIdentity& identity, const std::string& address)
    : mServer(std::make_unique<httplib::SSLServer>(identity.certificate.get(), identity.key.get())) {
    Start(address);
}

cTestHttpServer::cTestHttpServer(const std::string& address) : mServer(std::make_unique<httplib::Server>()) {
    Start(address);
}

void cTestHttpServer::Start(const std::string& address) {
    // An SSLServer is not valid when its certificate or key could not be loaded, so a bad identity
    // ends here and not in a later handshake.
    if (!mServer->is_valid()) throw std::runtime_error("the test server cannot start");
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        sRecordedRequest recorded;
        recorded.method = request.method;
        recorded.path = request.path;
        const size_t question = request.target.find('?');
        if (question != std::string::npos) recorded.query = request.target.substr(question + 1);
        for (const auto& [name, value] : request.headers) {
            // The server's own notes on the connection are no header sent.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") {
                continue;
            }
            recorded.headers.push_back({name, value});
        }
        recorded.body = request.body;
        // The route is copied out under the lock and called after it is released. A route may
        // therefore call Requests() or RequestsTo() itself, which would deadlock on this
        // non-recursive mutex otherwise.
        tTestRoute route;
        {
            std::lock_guard lock(mMutex);
            // Recording comes before the route and the delay, so a test can poll RequestsTo() to
            // learn that a request has arrived while its answer is still held back.
            mRequests.push_back(recorded);
            if (const auto found = mRoutes.find(recorded.path); found != mRoutes.end()) route = found->second;
        }
        sTestAnswer answer;
        if (route) {
            answer = route(recorded);
        } else {
            answer.status = 404;
            answer.contentType = "text/plain";
        }
        if (answer.delaySeconds > 0.0) Wait(answer.delaySeconds);
        response.status = answer.status;
        for (const sHttpHeader& header : answer.headers) response.set_header(header.name, header.value);
        // The content providers below run after this handler has returned, so they share ownership
        // of the body instead of referring to a local.
        auto body = std::make_shared<std::string>(std::move(answer.body));
        if (answer.dropConnection) {
            response.set_content_provider(body->size(), answer.contentType,
                                          [body](size_t offset, size_t, httplib::DataSink& sink) {
                                              // The full size has been announced as the length, so
                                              // a body of 4096 bytes breaks off after 2048.
                                              if (offset == 0) sink.write(body->data(), body->size() / 2);
                                              return false;  // cuts the connection
                                          });
        } else if (answer.chunked) {
            response.set_chunked_content_provider(answer.contentType,
                                                  [body](size_t offset, httplib::DataSink& sink) {
                                                      constexpr size_t kChunk = 64 * 1024;
                                                      if (offset >= body->size()) {
                                                          sink.done();
                                                          return true;
                                                      }
                                                      // A body of 300,000 bytes goes out as four pieces of
                                                      // 65,536 and a last one of 37,856; the call after
                                                      // that finds the offset at the end and finishes.
                                                      const size_t size = std::min(kChunk, body->size() - offset);
                                                      return sink.write(body->data() + offset, size);
                                                  });
        } else {
            response.set_content(*body, answer.contentType);
        }
    };
    // One request per connection, so that ending the server never waits for
    // a client's idle connection to time out.
    mServer->set_keep_alive_max_count(1);
    mServer->Get(".*", handle);
    mServer->Post(".*", handle);
    mServer->Put(".*", handle);
    mServer->Delete(".*", handle);
    // Binding happens on the caller's thread, so the port is known, and a failure can be thrown,
    // before the listening thread exists.
    const int port = mServer->bind_to_any_port(address);
    if (port <= 0) throw std::runtime_error("the test server cannot bind " + address);
    mPort = static_cast<uint16_t>(port);
    mThread = std::thread([this] { mServer->listen_after_bind(); });
    while (!mServer->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

cTestHttpServer::~cTestHttpServer() {
    {
        std::lock_guard lock(mMutex);
        // The flag is set under the mutex so that a Wait() between its check and its sleep cannot
        // miss the signal. It must come before the join, which would otherwise last until the
        // held-back answers ran out.
        mStopping = true;
    }
    mStopSignal.notify_all();
    mServer->stop();
    mThread.join();
}

void cTestHttpServer::Wait(double seconds) {
    std::unique_lock lock(mMutex);
    // Returns early once mStopping is set, and at once if it was set already; the predicate also
    // absorbs spurious wakeups.
    mStopSignal.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return mStopping; });
}

void cTestHttpServer::Route(const std::string& path, tTestRoute route) {
    std::lock_guard lock(mMutex);
    mRoutes.insert_or_assign(path, std::move(route));
}

void cTestHttpServer::Answer(const std::string& path, sTestAnswer answer) {
    // The answer lives in the closure and is copied out for each request, so a path repeats it
    // until a later call replaces the route.
    Route(path, [answer = std::move(answer)](const sRecordedRequest&) { return answer; });
}

std::vector<sRecordedRequest> cTestHttpServer::Requests() const {
    std::lock_guard lock(mMutex);
    return mRequests;
}

std::vector<sRecordedRequest> cTestHttpServer::RequestsTo(std::string_view path) const {
    std::lock_guard lock(mMutex);
    std::vector<sRecordedRequest> matching;
    for (const sRecordedRequest& request : mRequests) {
        if (request.path == path) matching.push_back(request);
    }
    return matching;
}
