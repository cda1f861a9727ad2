/*
 * Collects trace lines in one string shared by the whole process while a cFuzzTrace is alive. The
 * constructor empties the string and installs KeepLine as the sink, and the destructor removes the
 * sink. As both are global, two such objects must not overlap: the second would wipe the first
 * one's lines.
 */
#include "tests/fuzz/FuzzTrace.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/foundation/Trace.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

// The sound banks' two loader threads trace at once: lines are kept under
// a lock, so neither is lost.
std::mutex gLinesLock;
std::string gLines;

// The environment is read once, at the first line kept; a variable set to nothing still counts as
// set.
bool EchoWanted() {
    static const bool wanted = std::getenv("MVK_FUZZ_TRACE") != nullptr;
    return wanted;
}

void KeepLine(std::string_view line) {
    std::lock_guard<std::mutex> lock(gLinesLock);
    gLines.append(line);
    gLines.push_back('\n');
    if (EchoWanted()) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace

cFuzzTrace::cFuzzTrace() {
    {
        std::lock_guard<std::mutex> lock(gLinesLock);
        gLines.clear();
    }
    SetTraceSink(KeepLine);
}

cFuzzTrace::~cFuzzTrace() { SetTraceSink(nullptr); }

const std::string& cFuzzTrace::Lines() const { return gLines; }

bool cFuzzTrace::Contains(std::string_view text) const { return gLines.find(text) != std::string::npos; }

// A match anywhere in the kept text is enough.
void cFuzzTrace::ExpectNamed(std::string_view file, std::string_view what) const {
    if (Contains(file)) return;
    FuzzFailure("%.*s refused %.*s without a line naming it; the trace was:\n%s", static_cast<int>(what.size()),
                what.data(), static_cast<int>(file.size()), file.data(), gLines.c_str());
}
