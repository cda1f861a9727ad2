#pragma once
// Opened URLs handed from one mvk process to the running game of the same
// user: a Unix stream socket in the user's runtime folder (XDG_RUNTIME_DIR),
// which only the user can open (mode 0600, the folder private to the user),
// carrying one URL of at most kMaxHandedUrlBytes on one line. The running
// game checks each peer's uid and never logs what it received: a sign-in
// return address carries tokens.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kMaxHandedUrlBytes = 8192;

// Whether the text can be handed over: not empty, at most
// kMaxHandedUrlBytes, with no control character (so it stays one line).
bool IsHandableUrl(std::string_view url);

// "<runtime folder>/mvk-open-url.sock"; empty without a runtime folder (null,
// empty or relative).
std::filesystem::path UrlSocketPath(const char* xdgRuntimeDir);

enum class eUrlHandoff {
    Delivered,
    NoGameRunning,  // nobody listens at the socket
    Failed,         // with a reason
};

// Sends the URL to the game listening at the socket, then closes.
eUrlHandoff HandUrlToRunningGame(const std::filesystem::path& socket, std::string_view url,
                                 std::string& error);

// The running game's end: a non-blocking listening socket read once a turn.
class cUrlHandoffListener {
public:
    // A sender writes its one line right after it connects, so a few seconds
    // are ample even on a loaded machine, while a peer that connects and
    // stays silent frees its place soon enough that such peers cannot keep
    // the waiting places full and every later URL out.
    static constexpr std::chrono::milliseconds kDefaultLineTimeout{3000};

    // Null, with a reason, when the folder is not the user's own private
    // one, another game already listens, or the socket cannot be made. A
    // socket file left by a game that has gone is replaced. A peer whose
    // line is not complete lineTimeout after it was taken in is dropped.
    static std::unique_ptr<cUrlHandoffListener> Listen(const std::filesystem::path& socket, std::string& error,
                                                       std::chrono::milliseconds lineTimeout = kDefaultLineTimeout);
    ~cUrlHandoffListener();
    cUrlHandoffListener(const cUrlHandoffListener&) = delete;
    cUrlHandoffListener& operator=(const cUrlHandoffListener&) = delete;

    // Takes in waiting connections and reads what they sent, without
    // blocking; each complete line goes to receive. A peer of another user,
    // a line longer than the limit, a connection that ends before its line
    // does or one whose line is late is dropped unread.
    void Poll(const std::function<void(std::string_view url)>& receive);

private:
    using tClock = std::chrono::steady_clock;
    struct sPeer {
        int fd = -1;
        tClock::time_point deadline;
        std::string line;
    };
    // More waiting peers than this are turned away.
    static constexpr size_t kMaxPeers = 8;

    cUrlHandoffListener(int fd, std::filesystem::path socket, std::chrono::milliseconds lineTimeout)
        : mFd(fd), mSocket(std::move(socket)), mLineTimeout(lineTimeout) {}
    void Accept();
    // Reads every waiting peer and lets go of those done, dropped or late.
    void ReadPeers(const std::function<void(std::string_view url)>& receive);
    // False when the peer is done (handled or dropped).
    bool Read(sPeer& peer, const std::function<void(std::string_view url)>& receive);

    int mFd = -1;
    std::filesystem::path mSocket;
    std::chrono::milliseconds mLineTimeout;
    std::vector<sPeer> mPeers;
};
