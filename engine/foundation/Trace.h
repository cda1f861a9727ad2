#pragma once
// Developer trace: short printf-style lines about limits the game runs into
// (a pool ran dry, a shader failed to build). A test can catch the lines by
// installing a sink of its own.
//
// Debugging output (what started, what loaded where, which call came in)
// goes through DebugTrace: the same sink, but silent unless debug tracing is
// on, so a player's terminal shows only what the player needs to know.
// Debug tracing is on when the environment has MVK_TRACE set to anything
// but "" or "0" at the first line, when a test turns it on, and while a
// capture runs.

#include <string>
#include <string_view>

using TraceSink = void (*)(std::string_view line);

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool IsDebugTraceOn();
// Over whatever the environment said (tests).
void SetDebugTraceOn(bool on);
// The environment decides again at the next line (tests).
void ResetDebugTraceToEnvironment();

// Traces the line and ends the program: for states the game cannot go on from.
[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Null restores the default sink, which writes the line to stderr.
void SetTraceSink(TraceSink sink);

// While alive, every trace line, debug lines too, is appended to Lines()
// instead of printed.
// Lines from other threads are taken too; read them once those threads are
// joined.
class cTraceCapture {
public:
    cTraceCapture();
    ~cTraceCapture();
    cTraceCapture(const cTraceCapture&) = delete;
    cTraceCapture& operator=(const cTraceCapture&) = delete;

    const std::string& Lines() const;
    bool Contains(std::string_view text) const;

private:
    bool mDebugWasOn;
};
