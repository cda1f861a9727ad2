#pragma once
// A real HTTP or HTTPS server inside the test process, on an ephemeral port:
// routes answer what the test set up for them, every request is recorded
// (method, path, raw query, headers, body), and an answer can be made to
// misbehave: held back, cut off, oversized or a redirect. Requests to a path
// without a route get 404 with an empty body.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/host/net/UrlLoader.h"
#include "tests/platform/host/net/TestCertificates.h"

namespace httplib {
class Server;
}

struct sRecordedRequest {
    std::string method;
    std::string path;
    std::string query;  // as sent, after the "?", without decoding
    std::vector<sHttpHeader> headers;
    std::string body;

    // The first header of the name, compared without regard to case.
    std::optional<std::string> Header(std::string_view name) const;
    // The raw value of the first query parameter of the name.
    std::optional<std::string> Parameter(std::string_view name) const;
};

struct sTestAnswer {
    int status = 200;
    std::string body{};
    std::string contentType = "text/xml; charset=utf-8";
    std::vector<sHttpHeader> headers{};
    // Held back this long before answering; ending the server ends the wait.
    double delaySeconds = 0.0;
    // Promise the whole body, send half of it, then drop the connection.
    bool dropConnection = false;
    // Send the body in chunks, without a length up front.
    bool chunked = false;
};

using tTestRoute = std::function<sTestAnswer(const sRecordedRequest& request)>;

class cTestHttpServer {
public:
    // HTTPS with the identity, listening on the address.
    cTestHttpServer(const sServerIdentity& identity, const std::string& address = "127.0.0.1");
    // Plain HTTP.
    explicit cTestHttpServer(const std::string& address = "127.0.0.1");
    ~cTestHttpServer();
    cTestHttpServer(const cTestHttpServer&) = delete;
    cTestHttpServer& operator=(const cTestHttpServer&) = delete;

    void Route(const std::string& path, tTestRoute route);
    void Answer(const std::string& path, sTestAnswer answer);

    uint16_t Port() const { return mPort; }
    // "127.0.0.1:<port>", as a deployment's host setting takes it.
    std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(mPort); }

    std::vector<sRecordedRequest> Requests() const;
    std::vector<sRecordedRequest> RequestsTo(std::string_view path) const;

private:
    void Start(const std::string& address);
    void Wait(double seconds);

    std::unique_ptr<httplib::Server> mServer;
    std::thread mThread;
    uint16_t mPort = 0;
    mutable std::mutex mMutex;
    std::condition_variable mStopSignal;
    bool mStopping = false;
    std::map<std::string, tTestRoute, std::less<>> mRoutes;
    std::vector<sRecordedRequest> mRequests;
};
