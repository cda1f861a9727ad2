/*
 * Turns draws from Random64A into whole numbers between two bounds.
 */
#include "engine/core/RandomInt.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/RandomStreams.h"

int32_t RandomInt(int32_t a, int32_t b) {
    const int32_t lower = std::min(a, b);
    const int32_t upper = std::max(a, b);
    if (lower == upper) {
        Random64A(0);
        return lower;
    }
    // Subtracted in 64 bits, since -2000000000 to 2000000000 spans 4000000000, too much for
    // int32_t but not for uint32_t.
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(upper) - lower);
    return static_cast<int32_t>(static_cast<int64_t>(lower) + Random64A(span));
}

int32_t RandomIntSorted(int32_t& a, int32_t& b) {
    if (b < a) std::swap(a, b);
    return RandomInt(a, b);
}
