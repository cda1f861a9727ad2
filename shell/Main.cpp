// The mvk program: the application (Application.h) on this host, in a window
// when there is a display, headless otherwise, with the services library
// through the game's application delegate. "mvk URL" while a game runs hands
// it the URL and exits.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "platform/host/HostOptions.h"
#include "platform/host/UrlHandoff.h"
#include "shell/Application.h"
#include "shell/ZentrikAppDelegate.h"

namespace {

constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char** argv) {
    // Lines in the order they happen, also when stdout is a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    sHostOptions options;
    std::string error;
    // argv[0] is the program name, when the caller gave one at all.
    const std::span<const char* const> arguments =
        argc > 0 ? std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1))
                 : std::span<const char* const>();
    if (!ParseHostOptions(arguments, options, error)) {
        std::fprintf(stderr, "mvk: %s\n%s", error.c_str(), HostUsage("mvk").c_str());
        return kExitUsage;
    }
    // Asked for, the usage is the answer and no error.
    if (options.help) {
        std::fputs(HostUsage("mvk").c_str(), stdout);
        return 0;
    }
    // The URL now lives in the options alone.
    ForgetOpenedUrl(std::span<char* const>(argv + (argc > 0 ? 1 : 0), static_cast<size_t>(argc > 0 ? argc - 1 : 0)),
                    options.openUrl);
    options.urlSocket = UrlSocketPath(std::getenv("XDG_RUNTIME_DIR")).string();
    if (!options.openUrl.empty() && !options.urlSocket.empty()) {
        switch (HandUrlToRunningGame(options.urlSocket, options.openUrl, error)) {
            case eUrlHandoff::Delivered:
                return 0;
            case eUrlHandoff::NoGameRunning:
                break;  // this run opens it once it has launched
            case eUrlHandoff::Failed:
                std::fprintf(stderr, "mvk: cannot hand the URL to the running game: %s\n", error.c_str());
                return 1;
        }
    }
    cApplication application(options, GameObjectSteps(), std::make_unique<AppDelegate>());
    return application.Run();
}
