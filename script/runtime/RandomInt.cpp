#include "script/runtime/RandomInt.h"

#include <algorithm>

#include "engine/foundation/RandomStreams.h"

int32_t RandomInt(int32_t lower, int32_t upper) {
    // An empty range would ask the stream for its raw state instead of a draw.
    if (upper <= lower) return lower;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(upper) - lower);
    return static_cast<int32_t>(static_cast<int64_t>(lower) + Random64A(span));
}

int32_t RandomIntSorted(int32_t a, int32_t b) { return RandomInt(std::min(a, b), std::max(a, b)); }
