/*
 * Writes log lines to stderr and sends assertion failures through one replaceable handler.
 */
#include "platform/ios/ShellLog.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>

namespace {

void DefaultAssertionHandler(std::string_view text) {
    std::fprintf(stderr, "mvk: error: %.*s\n", static_cast<int>(text.size()), text.data());
    // With NDEBUG defined the assert vanishes, and the handler returns after printing.
    assert(false && "shell assertion failed; see the error above");
}

ShellAssertionHandler gAssertionHandler = DefaultAssertionHandler;

}  // namespace

void ShellLog(const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    // Text beyond 511 characters is cut off; the last byte holds the terminator.
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::string_view text(line);
    while (text.ends_with('\n')) text.remove_suffix(1);
    std::fprintf(stderr, "mvk: %.*s\n", static_cast<int>(text.size()), text.data());
}

void ShellAssertionFailure(std::string_view text) { gAssertionHandler(text); }

void SetShellAssertionHandler(ShellAssertionHandler handler) {
    // Null restores the default, so gAssertionHandler can always be called.
    gAssertionHandler = handler != nullptr ? handler : DefaultAssertionHandler;
}
