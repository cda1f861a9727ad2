/*
 * Keeps the process-wide list of targets, which registration objects fill during static
 * initialisation, and ends the process when a target reports a failure. The list stays sorted by
 * name, so its order does not depend on which object was constructed first.
 */
#include "tests/fuzz/FuzzTarget.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Filled by static objects before main, so made on first use.
std::vector<const sFuzzTarget*>& Registry() {
    static std::vector<const sFuzzTarget*> targets;
    return targets;
}

}  // namespace

// Only the address is stored, so the target must live as long as the list does.
cFuzzTargetRegistration::cFuzzTargetRegistration(const sFuzzTarget& target) {
    std::vector<const sFuzzTarget*>& targets = Registry();
    const auto at = std::lower_bound(targets.begin(), targets.end(), &target,
                                     [](const sFuzzTarget* a, const sFuzzTarget* b) {
                                         return std::string_view(a->name) < std::string_view(b->name);
                                     });
    targets.insert(at, &target);
}

// The span views the list's storage, which a later registration may move.
std::span<const sFuzzTarget* const> FuzzTargets() { return Registry(); }

const sFuzzTarget* FindFuzzTarget(std::string_view name) {
    for (const sFuzzTarget* target : Registry()) {
        if (name == target->name) return target;
    }
    return nullptr;
}

void FuzzFailure(const char* format, ...) {
    std::fputs("fuzz target: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    // abort need not flush streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}
