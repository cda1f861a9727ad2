#include "gui/worldapps/EmailStore.h"

#include <cstddef>
#include <utility>

#include "engine/foundation/RandomStreams.h"

std::array<uint8_t, EmailStore::kOrderCount> EmailStore::IdentityOrder() {
    std::array<uint8_t, kOrderCount> order{};
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint8_t>(i);
    return order;
}

void EmailStore::ShuffleOrder() {
    // Stream A, the one the progress record's and the scripts' draws use.
    for (int32_t swap = 0; swap < kShuffleSwaps; ++swap) {
        const std::size_t a = Random64A(kOrderCount);
        const std::size_t b = Random64A(kOrderCount);
        std::swap(mOrder[a], mOrder[b]);
    }
}

void EmailStore::Reset() { mOrder = IdentityOrder(); }

EmailStore& GetEmailStore() {
    static EmailStore store;
    return store;
}

void ShuffleEmailOrder() { GetEmailStore().ShuffleOrder(); }

void ResetEmailStore() { GetEmailStore().Reset(); }
