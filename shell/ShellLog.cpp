/*
 * Formats each message into a 512-byte stack buffer, strips trailing newlines and writes it with
 * the shell's prefix, either to stderr or through the debug trace. Assertion failures go through a
 * replaceable handler instead.
 */
#include "shell/ShellLog.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>

#include "engine/foundation/Trace.h"

namespace {

void DefaultAssertionHandler(std::string_view text) {
    std::fprintf(stderr, "mvk: error: %.*s\n", static_cast<int>(text.size()), text.data());
    // With NDEBUG defined this is compiled out and the handler returns, so code that reports a
    // failure must still go on to a sensible result.
    assert(false && "shell assertion failed; see the error above");
}

ShellAssertionHandler gAssertionHandler = DefaultAssertionHandler;

// The line without its trailing newlines.
std::string_view LineOf(char (&line)[512], const char* format, va_list arguments) {
    // Keeps at most 511 characters and the terminator; the rest of a longer line is cut off.
    std::vsnprintf(line, sizeof line, format, arguments);
    // The view points into the caller's buffer and must not outlive it.
    std::string_view text(line);
    while (text.ends_with('\n')) text.remove_suffix(1);
    return text;
}

}  // namespace

void ShellLog(const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    const std::string_view text = LineOf(line, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "mvk: %.*s\n", static_cast<int>(text.size()), text.data());
}

void ShellTrace(const char* format, ...) {
    // Tested first so that a normal run does not pay for the formatting.
    if (!IsDebugTraceOn()) return;
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    const std::string_view text = LineOf(line, format, arguments);
    va_end(arguments);
    DebugTrace("mvk: %.*s", static_cast<int>(text.size()), text.data());
}

void ShellAssertionFailure(std::string_view text) { gAssertionHandler(text); }

void SetShellAssertionHandler(ShellAssertionHandler handler) {
    // The pointer is never left null, which is why ShellAssertionFailure calls it without a check.
    gAssertionHandler = handler != nullptr ? handler : DefaultAssertionHandler;
}
