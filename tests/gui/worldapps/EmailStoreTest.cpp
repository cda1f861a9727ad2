#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/RandomStreams.h"
#include "gui/worldapps/EmailStore.h"

namespace {

using Order = std::array<uint8_t, EmailStore::kOrderCount>;

Order Identity() {
    Order order{};
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint8_t>(i);
    return order;
}

Order ShuffledWithSeed(uint32_t seed) {
    EmailStore store;
    SeedRandomStreams(seed);
    store.ShuffleOrder();
    return store.Order();
}

TEST(EmailStoreTest, TheOrderStartsAsZeroToFortySeven) {
    EmailStore store;
    EXPECT_EQ(store.Order(), Identity());
}

TEST(EmailStoreTest, AShuffleIsAPermutationOfTheFortyEightEntries) {
    for (uint32_t seed : {0u, 1u, 12345u}) {
        Order order = ShuffledWithSeed(seed);
        EXPECT_NE(order, Identity()) << seed;
        std::sort(order.begin(), order.end());
        EXPECT_EQ(order, Identity()) << seed;
    }
}

TEST(EmailStoreTest, TheSameSeedGivesTheSameOrder) {
    EXPECT_EQ(ShuffledWithSeed(0), ShuffledWithSeed(0));
    EXPECT_EQ(ShuffledWithSeed(77), ShuffledWithSeed(77));
    EXPECT_NE(ShuffledWithSeed(0), ShuffledWithSeed(77));
}

TEST(EmailStoreTest, TheShuffleDrawsTwoHundredValuesFromStreamA) {
    SeedRandomStreams(5);
    EmailStore store;
    store.ShuffleOrder();
    const uint32_t after = Random64A(0);

    SeedRandomStreams(5);
    for (int32_t i = 0; i < 2 * EmailStore::kShuffleSwaps; ++i) Random64A(EmailStore::kOrderCount);
    EXPECT_EQ(after, Random64A(0));
}

TEST(EmailStoreTest, ResetRestoresTheOrderAndKeepsAReplaysMute) {
    EmailStore store;
    SeedRandomStreams(3);
    store.ShuffleOrder();
    store.Mute(true);

    store.Reset();

    EXPECT_EQ(store.Order(), Identity());
    EXPECT_TRUE(store.IsMuted());
}

}  // namespace
