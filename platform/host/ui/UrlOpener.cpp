#include "platform/host/ui/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/host/net/Url.h"

extern char** environ;

namespace {

bool IsWebScheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

// Waits for the child, retrying when a signal interrupts the wait.
int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

// Runs the program with the arguments and returns what it wrote to its
// standard output (at most a few kilobytes); none when it could not start or
// did not exit with 0.
std::optional<std::string> RunForOutput(const std::string& file, std::vector<std::string> arguments) {
    std::array<int, 2> pipeEnds{};
    if (pipe2(pipeEnds.data(), O_CLOEXEC) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    constexpr size_t kLimit = 4096;
    std::string output;
    std::array<char, 512> buffer{};
    for (;;) {
        const ssize_t got = read(pipeEnds[0], buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (output.size() < kLimit) output.append(buffer.data(), std::min(static_cast<size_t>(got), kLimit - output.size()));
    }
    close(pipeEnds[0]);
    const int status = WaitFor(pid);
    if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

}  // namespace

std::string FindProgram(std::string_view program, const char* path) {
    if (program.empty()) return {};
    const std::string name(program);
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const std::string_view dirs = path != nullptr ? path : "";
    size_t begin = 0;
    while (begin <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', begin), dirs.size());
        const std::string_view dir = dirs.substr(begin, end - begin);
        // An empty entry names no folder here: the working folder is never
        // searched.
        if (!dir.empty() && dir.front() == '/') {
            std::string candidate = std::string(dir) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        begin = end + 1;
    }
    return {};
}

cDesktopUrlOpener::cDesktopUrlOpener(sDesktopOpenerPrograms programs) : mPrograms(std::move(programs)) {}

bool cDesktopUrlOpener::HasHandler(const std::string& scheme) const {
    const std::string query = FindProgram(mPrograms.query, std::getenv("PATH"));
    if (query.empty()) return false;
    const std::optional<std::string> handler =
        RunForOutput(query, {mPrograms.query, "query", "default", "x-scheme-handler/" + scheme});
    return handler && handler->find_first_not_of(" \t\r\n") != std::string::npos;
}

bool cDesktopUrlOpener::CanOpen(std::string_view url) {
    const std::optional<std::string> scheme = UrlScheme(url);
    if (!scheme || FindProgram(mPrograms.open, std::getenv("PATH")).empty()) return false;
    return IsWebScheme(*scheme) || HasHandler(*scheme);
}

bool cDesktopUrlOpener::Open(std::string_view url) {
    // A valid URL begins with its scheme, so the opener never reads it as an
    // option.
    if (!UrlScheme(url)) return false;
    const std::string file = FindProgram(mPrograms.open, std::getenv("PATH"));
    if (file.empty()) return false;
    std::string program = mPrograms.open;
    std::string argument(url);
    std::array<char*, 3> argv{program.data(), argument.data(), nullptr};
    // Started through a child that exits at once, so the opener belongs to
    // init and nobody has to wait for it, however long it stays.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        setsid();
        const pid_t opener = fork();
        if (opener == 0) {
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, STDIN_FILENO);
                dup2(null, STDOUT_FILENO);
            }
            execve(file.c_str(), argv.data(), environ);
            _exit(127);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    const int status = WaitFor(child);
    return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool cRecordingUrlOpener::CanOpen(std::string_view url) {
    asked.emplace_back(url);
    const std::optional<std::string> scheme = UrlScheme(url);
    return scheme && schemes.contains(*scheme);
}

bool cRecordingUrlOpener::Open(std::string_view url) {
    const std::optional<std::string> scheme = UrlScheme(url);
    if (!scheme || !schemes.contains(*scheme)) return false;
    opened.emplace_back(url);
    return true;
}
