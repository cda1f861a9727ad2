#pragma once
// The fuzz targets of the game's file loaders. Each target feeds its input
// through the entry the game loads that kind of file with (the archive, the
// resource manager's load of one resource, the sector arrival, the save
// load, ...) in a world made once per process, and leaves that world as it
// found it, so that every input runs alone. The same targets make the
// libFuzzer program (the fuzz build) and replay the kept inputs under
// GoogleTest (the test build).
//
// A loader must refuse what it cannot use with a trace line naming the file,
// and must never read outside its data; a target that sees a loader break
// such a promise ends the run through FuzzFailure, as a sanitizer would.

#include <cstdint>
#include <span>
#include <string_view>

class cFuzzSeeds;

using tFuzzInput = std::span<const uint8_t>;

struct sFuzzTarget {
    const char* name;
    // What the target loads, for the listing.
    const char* loads;
    void (*run)(tFuzzInput input);
    // Adds the target's first inputs, taken from the built sample data;
    // false (logged) when the sample data lacks them.
    bool (*seeds)(cFuzzSeeds& seeds);
};

// Each target's file registers it with a static object.
class cFuzzTargetRegistration {
public:
    explicit cFuzzTargetRegistration(const sFuzzTarget& target);
};

// Every registered target, by name.
std::span<const sFuzzTarget* const> FuzzTargets();
// Null for a name no target has.
const sFuzzTarget* FindFuzzTarget(std::string_view name);

// Reports a broken promise of a loader and aborts, which the fuzzer keeps
// as a finding.
[[noreturn]] void FuzzFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
