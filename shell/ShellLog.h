#pragma once
// The shell's log: printf-style lines to stderr, one line each (a trailing
// newline in the format is not doubled).

#include <string_view>

void ShellLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The shell's debugging output, in the same form, through the developer
// trace's DebugTrace: silent in a normal run (engine/foundation/Trace.h).
void ShellTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A programming error the shell caught: handed to the assertion handler,
// which by default logs the text as an error and, in debug builds, stops
// the process there.
void ShellAssertionFailure(std::string_view text);

// Takes the place of the default assertion handler (tests); null puts the
// default back. Main thread.
using ShellAssertionHandler = void (*)(std::string_view text);
void SetShellAssertionHandler(ShellAssertionHandler handler);
