// The mvk program: the application (Application.h) on this host, in a window
// when there is a display, headless otherwise.

#include <cstdio>
#include <span>
#include <string>

#include "platform/host/HostOptions.h"
#include "platform/ios/Application.h"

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
    cApplication application(options);
    return application.Run();
}
