#include "engine/foundation/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

void WriteToStderr(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

TraceSink gSink = WriteToStderr;
std::string gCaptured;

void CaptureLine(std::string_view line) {
    gCaptured.append(line);
    gCaptured.push_back('\n');
}

void EmitV(const char* format, va_list args) {
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    gSink(line);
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

void SetTraceSink(TraceSink sink) { gSink = sink ? sink : WriteToStderr; }

cTraceCapture::cTraceCapture() {
    gCaptured.clear();
    SetTraceSink(CaptureLine);
}

cTraceCapture::~cTraceCapture() { SetTraceSink(nullptr); }

const std::string& cTraceCapture::Lines() const { return gCaptured; }

bool cTraceCapture::Contains(std::string_view text) const {
    return gCaptured.find(text) != std::string::npos;
}
