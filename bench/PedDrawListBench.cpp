// The peds' draw list: queueing and draining a frame of quads through the
// 512 sort records, against a sorted vector of copies (a stable sort of the
// frame's quads, then one pass) doing the same work.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/peds/PedDrawList.h"

namespace {

struct sQuad {
    int16_t depth;
    uint16_t sprite;
    int32_t bucket;
};

// What peds queue: each ped its layers at rising depths around its own
// height, the legs in bucket 0 and the body in bucket 2.
std::vector<sQuad> Frame(int32_t count) {
    std::vector<sQuad> quads;
    uint32_t seed = 12345;
    for (int32_t i = 0; i < count; ++i) {
        if (i % 6 == 0) seed = seed * 1664525u + 1013904223u;
        const auto base = static_cast<int16_t>((seed >> 16) % 3000);
        quads.push_back({static_cast<int16_t>(base + 204 * (i % 6)), static_cast<uint16_t>(seed % 8 + 1),
                         i % 6 < 2 ? 0 : 2});
    }
    return quads;
}

uint32_t gDrawn = 0;
void Count(const cPedSpriteModel&, const sPedSpriteLayer&, uint32_t value, int32_t, bool) { gDrawn += value; }

void BM_PedDrawList(benchmark::State& state) {
    const std::vector<sQuad> quads = Frame(static_cast<int32_t>(state.range(0)));
    const cPedSpriteModel part;
    for (auto _ : state) {
        for (const sQuad& q : quads) {
            int16_t depth = q.depth;
            QueuePedQuad(depth, 1, 1, {q.sprite, 32, 32, 0, 0, 4, 4}, part, q.bucket);
        }
        DrainPedDrawList(Count);
    }
    benchmark::DoNotOptimize(gDrawn);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PedDrawList)->Arg(120)->Arg(512);

struct sCopy {
    uint32_t key;
    int32_t bucket;
    sPedSpriteLayer frame;
    uint32_t value;
};

void BM_SortedVector(benchmark::State& state) {
    const std::vector<sQuad> quads = Frame(static_cast<int32_t>(state.range(0)));
    const cPedSpriteModel part;
    std::vector<sCopy> copies;
    copies.reserve(quads.size());
    static constexpr int32_t kRank[4] = {2, 0, 3, 1};
    for (auto _ : state) {
        for (const sQuad& q : quads) {
            copies.push_back({static_cast<uint32_t>(q.depth) << 16 | q.sprite, q.bucket,
                              {q.sprite, 32, 32, 0, 0, 4, 4}, 1});
        }
        std::stable_sort(copies.begin(), copies.end(), [](const sCopy& a, const sCopy& b) {
            return kRank[a.bucket] != kRank[b.bucket] ? kRank[a.bucket] < kRank[b.bucket] : a.key < b.key;
        });
        for (const sCopy& c : copies) Count(part, c.frame, c.value, static_cast<int16_t>(c.key >> 16), true);
        copies.clear();
    }
    benchmark::DoNotOptimize(gDrawn);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortedVector)->Arg(120)->Arg(512);

}  // namespace

BENCHMARK_MAIN();
