#include "script/runtime/RandomInt.h"

#include "engine/foundation/RandomStreams.h"

int32_t RandomInt(int32_t lower, int32_t upper) {
    // An empty range would ask the stream for its raw state instead of a draw.
    if (upper <= lower) return lower;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(upper) - lower);
    return static_cast<int32_t>(static_cast<int64_t>(lower) + Random64A(span));
}
