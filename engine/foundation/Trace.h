#pragma once
// Developer trace: short printf-style lines about limits the game runs into
// (a pool ran dry, a shader failed to build). A test can catch the lines by
// installing a sink of its own.

#include <string>
#include <string_view>

using TraceSink = void (*)(std::string_view line);

void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Traces the line and ends the program: for states the game cannot go on from.
[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Null restores the default sink, which writes the line to stderr.
void SetTraceSink(TraceSink sink);

// While alive, every trace line is appended to Lines() instead of printed.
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
};
