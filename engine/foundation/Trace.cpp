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

void EmitV(const char* format, va_list args) {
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

void FatalError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    EmitV(format, args);
    va_end(args);
    std::abort();
}

void SetTraceSink(TraceSink sink) { gSink.store(sink ? sink : WriteToStderr, std::memory_order_release); }

cTraceCapture::cTraceCapture() {
    {
        std::lock_guard<std::mutex> lock(gCaptureLock);
        gCaptured.clear();
    }
    SetTraceSink(CaptureLine);
}

cTraceCapture::~cTraceCapture() { SetTraceSink(nullptr); }

const std::string& cTraceCapture::Lines() const { return gCaptured; }

bool cTraceCapture::Contains(std::string_view text) const {
    return gCaptured.find(text) != std::string::npos;
}
