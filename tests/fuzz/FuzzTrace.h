#pragma once
// The trace lines of one input: kept so that a target can check that a
// refusal names its file, and printed as well when MVK_FUZZ_TRACE is set
// (for reading what the game said about a finding).

#include <string>
#include <string_view>

class cFuzzTrace {
public:
    cFuzzTrace();
    ~cFuzzTrace();
    cFuzzTrace(const cFuzzTrace&) = delete;
    cFuzzTrace& operator=(const cFuzzTrace&) = delete;

    const std::string& Lines() const;
    bool Contains(std::string_view text) const;
    // Fails the input unless a line names the file: what the game must say
    // when it refuses the file.
    void ExpectNamed(std::string_view file, std::string_view what) const;
};
