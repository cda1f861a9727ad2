/*
 * Formats each trace line into a fixed buffer and passes it to the current sink, which is stderr,
 * a test's function or the capture buffer. The debug switch starts undecided; the first question
 * reads the environment and keeps the answer until a setter changes it. All captures share one
 * global string, so a new capture wipes the text of the one before.
 */
#include "engine/foundation/Trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

void WriteToStderr(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// The loader threads trace too: the sink is swapped atomically and the
// capture appends under a lock, so lines of two threads never interleave.
std::atomic<TraceSink> gSink{WriteToStderr};
std::mutex gCaptureLock;
std::string gCaptured;

void CaptureLine(std::string_view line) {
    std::lock_guard<std::mutex> lock(gCaptureLock);
    gCaptured.append(line);
    gCaptured.push_back('\n');
}

// -1 until the environment was read.
std::atomic<int> gDebugOn{-1};

bool DebugOnFromEnvironment() {
    const char* value = std::getenv("MVK_TRACE");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

void EmitV(const char* format, va_list args) {
    // A longer line is cut to 511 characters. The buffer dies on return, so a sink must copy the
    // text it wants to keep.
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    gSink.load(std::memory_order_acquire)(line);
}

}  // namespace

void Trace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    EmitV(format, args);
    va_end(args);
}

void DebugTrace(const char* format, ...) {
    if (!IsDebugTraceOn()) return;
    va_list args;
    va_start(args, format);
    EmitV(format, args);
    va_end(args);
}

bool IsDebugTraceOn() {
    int on = gDebugOn.load(std::memory_order_acquire);
    if (on < 0) {
        // Two threads that both read the environment agree on it.
        on = DebugOnFromEnvironment() ? 1 : 0;
        gDebugOn.store(on, std::memory_order_release);
    }
    return on != 0;
}

void SetDebugTraceOn(bool on) { gDebugOn.store(on ? 1 : 0, std::memory_order_release); }

void ResetDebugTraceToEnvironment() { gDebugOn.store(-1, std::memory_order_release); }

void FatalError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    EmitV(format, args);
    va_end(args);
    std::abort();
}

void SetTraceSink(TraceSink sink) { gSink.store(sink ? sink : WriteToStderr, std::memory_order_release); }

// Asking for the old state settles an undecided switch from the environment, so the destructor
// puts back a plain on or off. The buffer is emptied before the sink goes in, so the clear cannot
// drop a line of this capture.
cTraceCapture::cTraceCapture() : mDebugWasOn(IsDebugTraceOn()) {
    SetDebugTraceOn(true);
    {
        std::lock_guard<std::mutex> lock(gCaptureLock);
        gCaptured.clear();
    }
    SetTraceSink(CaptureLine);
}

cTraceCapture::~cTraceCapture() {
    SetTraceSink(nullptr);
    SetDebugTraceOn(mDebugWasOn);
}

const std::string& cTraceCapture::Lines() const { return gCaptured; }

bool cTraceCapture::Contains(std::string_view text) const {
    return gCaptured.find(text) != std::string::npos;
}
