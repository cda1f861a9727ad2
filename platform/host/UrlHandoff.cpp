/*
 * Passes an opened URL to a game of the same user that is already running, through a Unix stream
 * socket in a private folder. The sending side checks the text, connects, confirms who listens and
 * writes the URL followed by a line feed. The listening side claims the socket path once in
 * Listen; Poll then moves connections into mPeers, where their bytes gather until a line feed, an
 * error or the deadline ends them. No thread is started here, so connections advance only while
 * Poll is called.
 */
#include "platform/host/UrlHandoff.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr const char* kSocketName = "mvk-open-url.sock";
// A sender that stalls is given up on rather than holding the game.
constexpr int kSendTimeoutSeconds = 2;

// Closes on every path out.
class cFd {
public:
    explicit cFd(int fd) : mFd(fd) {}
    ~cFd() {
        if (mFd >= 0) close(mFd);
    }
    cFd(const cFd&) = delete;
    cFd& operator=(const cFd&) = delete;
    int Get() const { return mFd; }
    // Gives up ownership: mFd becomes -1, so the destructor closes nothing and the caller must
    // close the descriptor.
    int Release() { return std::exchange(mFd, -1); }

private:
    int mFd;
};

bool MakeAddress(const std::filesystem::path& socket, sockaddr_un& address, std::string& error) {
    const std::string& text = socket.native();
    address = {};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating null: with Linux's 108-byte sun_path, 107 bytes
    // fit and 108 do not. The empty path UrlSocketPath gives without a runtime folder also ends
    // here.
    if (text.empty() || text.size() >= sizeof address.sun_path) {
        error = "the socket path is empty or too long";
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// Reads errno, so call it before any other call that could change errno.
std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The kernel supplies these credentials, not the peer's own data. Check known before using the
// result: after a failure the uid is still 0, which is root's.
uid_t PeerUid(int fd, bool& known) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    known = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials;
    return credentials.uid;
}

bool IsOwnPeer(int fd) {
    bool known = false;
    const uid_t uid = PeerUid(fd, known);
    return known && uid == geteuid();
}

// The folder must be the user's and closed to everyone else, as the runtime
// folder is: the socket's own mode is no guard while the folder lets others
// replace it.
bool IsPrivateFolder(const std::filesystem::path& folder, std::string& error) {
    // lstat does not follow a symbolic link, so a link to a private folder fails the directory
    // test below.
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) {
        error = Reason("the runtime folder");
        return false;
    }
    // Any group or other permission bit fails: 0700 & 077 is 0 and passes, 0750 & 077 is 050 and
    // does not.
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) != 0) {
        error = "the runtime folder is not the user's private folder";
        return false;
    }
    return true;
}

}  // namespace

bool IsHandableUrl(std::string_view url) {
    return !url.empty() && url.size() <= kMaxHandedUrlBytes &&
           std::none_of(url.begin(), url.end(), [](char c) {
               // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as a
               // control character without this cast.
               const auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7f;
           });
}

std::filesystem::path UrlSocketPath(const char* xdgRuntimeDir) {
    if (xdgRuntimeDir == nullptr || *xdgRuntimeDir != '/') return {};
    return std::filesystem::path(xdgRuntimeDir) / kSocketName;
}

eUrlHandoff HandUrlToRunningGame(const std::filesystem::path& socket, std::string_view url, std::string& error) {
    if (!IsHandableUrl(url)) {
        error = "the URL is empty, longer than " + std::to_string(kMaxHandedUrlBytes) +
                " bytes or not one line";
        return eUrlHandoff::Failed;
    }
    sockaddr_un address{};
    if (!MakeAddress(socket, address, error)) return eUrlHandoff::Failed;
    const cFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0) {
        error = Reason("socket");
        return eUrlHandoff::Failed;
    }
    if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // No file, or a file nobody listens on, is an ordinary outcome, so error stays untouched;
        // other connect failures carry a reason.
        if (errno == ENOENT || errno == ECONNREFUSED) return eUrlHandoff::NoGameRunning;
        error = Reason("connect");
        return eUrlHandoff::Failed;
    }
    // Only a game of this user gets the URL.
    if (!IsOwnPeer(fd.Get())) {
        error = "the listening game belongs to another user";
        return eUrlHandoff::Failed;
    }
    // The limit applies to each send call, not to the whole line; when it runs out, send fails and
    // the handoff is Failed.
    const timeval timeout{kSendTimeoutSeconds, 0};
    setsockopt(fd.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    std::string line(url);
    line += '\n';
    size_t sent = 0;
    while (sent < line.size()) {
        // send may take only part of the line, so the loop goes on from sent. MSG_NOSIGNAL turns a
        // closed peer into an error instead of a SIGPIPE that would end the process.
        const ssize_t count = send(fd.Get(), line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            error = Reason("send");
            return eUrlHandoff::Failed;
        }
        sent += static_cast<size_t>(count);
    }
    // Delivered means the kernel took all the bytes, not that the game has read or accepted them.
    return eUrlHandoff::Delivered;
}

std::unique_ptr<cUrlHandoffListener> cUrlHandoffListener::Listen(const std::filesystem::path& socket,
                                                                 std::string& error,
                                                                 std::chrono::milliseconds lineTimeout) {
    sockaddr_un address{};
    if (!MakeAddress(socket, address, error) || !IsPrivateFolder(socket.parent_path(), error)) return nullptr;
    cFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0) {
        error = Reason("socket");
        return nullptr;
    }
    const auto* generic = reinterpret_cast<const sockaddr*>(&address);
    if (bind(fd.Get(), generic, sizeof address) != 0) {
        if (errno != EADDRINUSE) {
            error = Reason("bind");
            return nullptr;
        }
        // A game that listens answers; the file of one that has gone does
        // not, and is replaced.
        const cFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (probe.Get() >= 0 && connect(probe.Get(), generic, sizeof address) == 0) {
            error = "another game already receives opened URLs";
            return nullptr;
        }
        struct stat info {};
        // Only a socket is removed; a file of another kind at this path stays and Listen fails.
        // The name must be gone before the second bind can succeed.
        if (lstat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || unlink(socket.c_str()) != 0 ||
            bind(fd.Get(), generic, sizeof address) != 0) {
            error = Reason("bind");
            return nullptr;
        }
    }
    // Connections are refused until listen, so the mode is narrowed before anyone can connect.
    if (chmod(socket.c_str(), S_IRUSR | S_IWUSR) != 0 || listen(fd.Get(), static_cast<int>(kMaxPeers)) != 0) {
        error = Reason("listen");
        // This follows Reason because unlink may overwrite errno.
        unlink(socket.c_str());
        return nullptr;
    }
    return std::unique_ptr<cUrlHandoffListener>(new cUrlHandoffListener(fd.Release(), socket, lineTimeout));
}

cUrlHandoffListener::~cUrlHandoffListener() {
    // sPeer holds a bare descriptor without a destructor, so those still waiting are closed by
    // hand.
    for (const sPeer& peer : mPeers) close(peer.fd);
    close(mFd);
    unlink(mSocket.c_str());
}

void cUrlHandoffListener::Poll(const std::function<void(std::string_view url)>& receive) {
    // The waiting peers go first, so that the places of those done or late
    // are free for the connections taken in next.
    ReadPeers(receive);
    Accept();
    ReadPeers(receive);
}

void cUrlHandoffListener::ReadPeers(const std::function<void(std::string_view url)>& receive) {
    // A line already there is taken even when the game itself was slow to
    // look; only a peer still silent after its time is late.
    const tClock::time_point now = tClock::now();
    // receive runs inside this walk over mPeers, so it must not call Poll on the same listener.
    // Reading comes before the deadline test, and the predicate closes the descriptor of each peer
    // it removes.
    std::erase_if(mPeers, [&](sPeer& peer) {
        if (Read(peer, receive)) {
            if (now < peer.deadline) return false;
            std::fprintf(stderr, "mvk: a connection that sent no opened URL in time was dropped\n");
        }
        close(peer.fd);
        return true;
    });
}

void cUrlHandoffListener::Accept() {
    for (;;) {
        const int fd = accept4(mFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        if (!IsOwnPeer(fd) || mPeers.size() >= kMaxPeers) {
            std::fprintf(stderr, "mvk: an opened URL from another user or beyond the waiting ones was refused\n");
            close(fd);
            continue;
        }
        // The deadline is fixed here and later bytes do not extend it: with the default 3000 ms, a
        // line still incomplete three seconds on is late.
        mPeers.push_back({fd, tClock::now() + mLineTimeout, {}});
    }
}

bool cUrlHandoffListener::Read(sPeer& peer, const std::function<void(std::string_view url)>& receive) {
    char buffer[1024];
    for (;;) {
        const ssize_t count = recv(peer.fd, buffer, sizeof buffer, 0);
        if (count < 0 && errno == EINTR) continue;
        // Nothing to read for now keeps the peer and its partial line for the next pass; other
        // errors drop it.
        if (count < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        if (count == 0) return false;  // ended before its line did
        const std::string_view got(buffer, static_cast<size_t>(count));
        const size_t end = got.find('\n');
        // Without a line feed, end is npos and the whole chunk is added. "abc" followed by
        // "def\nxyz" gives "abcdef"; what follows the line feed is ignored.
        peer.line.append(got.substr(0, end));
        // Checked after each chunk, so an endless line cannot grow the buffer by more than one
        // chunk past the limit.
        if (peer.line.size() > kMaxHandedUrlBytes) {
            std::fprintf(stderr, "mvk: an opened URL longer than %zu bytes was dropped\n", kMaxHandedUrlBytes);
            return false;
        }
        if (end != std::string_view::npos) {
            if (IsHandableUrl(peer.line)) receive(peer.line);
            return false;
        }
    }
}
