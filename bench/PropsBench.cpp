// The props' per-frame work, and the prop manager's.
//
// Props: a frame of 100 props as the game runs them, every prop's every-
// frame step and the due sixteenth's Process (props run at update shift 4).
// Standing undisturbed, a prop's Process is one test and its every-frame
// step little more: a frame of standing props must cost less than a third
// of one of the same props knocked loose and moving, which damp, settle and
// weigh themselves every frame.
//
// The manager: an update with a full queue of 180 placements round a
// visible player makes props (as many as the pool holds) until its
// 500-microsecond budget is spent; it must take no longer than the budget
// plus one prop's making (the case that makes the whole queue at once
// behind a faded-out screen gives that). An update with nothing queued, as
// on most frames, is the third case.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <list>
#include <vector>

#include "bench/PropBenchData.h"
#include "bench/WorldMemory.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/Pool.h"
#include "engine/peds/Player.h"
#include "engine/world/CollisionData.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/PropManager.h"

namespace {

constexpr int32_t kProps = 100;
// A full queue: more than the pool's 106 props.
constexpr int32_t kPlacements = 180;
constexpr uint32_t kDueMask = 15;
constexpr int32_t kDefinitions = 4;
constexpr int32_t kOne = 4096;

using prop_bench::Put16;
using prop_bench::Put32;

class cBenchPropWorld : public prop_bench::cPropBenchWorld {
public:
    cBenchPropWorld() : cPropBenchWorld(kDefinitions) {}
    ~cBenchPropWorld() { ClearProps(); }

    // kPlacements placements spread over the nine sectors round the origin.
    void AddPlacements() {
        for (int32_t dc = -1; dc <= 1; ++dc) {
            for (int32_t dr = -1; dr <= 1; ++dr) {
                const sSectorCell cell = MakeSectorCell(mCentre.column + dc, mCentre.row + dr);
                sSector* sector = SectorGrid().Sector(cell);
                const int32_t count = kPlacements / 9 + ((dc + 1) * 3 + dr + 1 < kPlacements % 9 ? 1 : 0);
                std::vector<uint8_t> table;
                Put32(table, static_cast<uint32_t>(count));
                for (int32_t i = 0; i < count; ++i) {
                    Put16(table, static_cast<uint32_t>(i % kDefinitions));
                    Put16(table, i % 5 == 0 ? 2 : 0);
                    Put16(table, 0);
                    Put16(table, 0);
                    // Inside the sector: its corner plus a grid of points.
                    const int32_t x = (cell.column * 50 - 3500 + 2 + (i % 8) * 6) * kOne;
                    const int32_t y = (cell.row * 50 - 2500 + 2 + (i / 8) * 6) * kOne;
                    for (const int32_t v : {x, y, 0}) Put32(table, static_cast<uint32_t>(v));
                }
                mTables.push_back(std::move(table));
                sector->blocks[kSectorBlockProps] = mTables.back().data();
                sector->blockLengths[kSectorBlockProps] = static_cast<uint32_t>(mTables.back().size());
            }
        }
    }

    // Every prop gone and every placement to be made again.
    void ClearProps() {
        ProcessLists().ClearProcessLists();
        PropCollisionList().Clear();
        for (std::vector<uint8_t>& table : mTables) {
            const uint32_t count = ReadLittleEndian32(table.data());
            for (uint32_t i = 0; i < count; ++i) WriteLittleEndian16(table.data() + 4 + 20 * i + 6, 0);
        }
    }

    cPlayer* MakePlayer(bool visible) {
        cPlayer* player = CreatePlayer(0);
        if (player == nullptr) return nullptr;
        player->SetPosition({kOne, kOne, 0});
        if (visible) player->ScreenFade(0).SetLevel(0);
        return player;
    }

    std::vector<cDynamicProp*> MakeProps(bool moving) {
        std::vector<cDynamicProp*> props;
        for (int32_t i = 0; i < kProps; ++i) {
            cDynamicProp* prop = PropManager().CreatePropByDefinition(i % kDefinitions, 0);
            if (prop == nullptr) break;
            prop->SetPosition({(i % 10) * 2 * kOne, (i / 10) * 2 * kOne, 0});
            if (moving) {
                prop->ApplyForce(prop->GetPosition(), {20 * kOne, 0, 0}, 1, nullptr);
                prop->SetOnScreen(true);
            }
            props.push_back(prop);
        }
        return props;
    }

private:
    std::list<std::vector<uint8_t>> mTables;
};

void RunProps(benchmark::State& state, bool moving) {
    cBenchPropWorld world;
    std::vector<cDynamicProp*> props = world.MakeProps(moving);
    if (props.size() != static_cast<size_t>(kProps)) {
        state.SkipWithError("the pool has no room for the props");
        return;
    }
    uint32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < props.size(); ++i) {
            cDynamicProp* prop = props[i];
            if (((frame + i) & kDueMask) == 0) prop->Process();
            prop->ProcessEveryFrame();
            // Keep the moving ones moving: the frame's own forces and sleep
            // would end the case.
            if (moving) {
                prop->SetVelocity({kOne, kOne, 0});
                prop->SetDisturbed();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kProps);
}

void BM_StandingProps(benchmark::State& state) { RunProps(state, false); }
BENCHMARK(BM_StandingProps);

void BM_MovingProps(benchmark::State& state) { RunProps(state, true); }
BENCHMARK(BM_MovingProps);

void RunManager(benchmark::State& state, bool visible) {
    cBenchPropWorld world;
    world.AddPlacements();
    if (world.MakePlayer(visible) == nullptr) {
        state.SkipWithError("no player");
        return;
    }
    int64_t made = 0;
    const cPool& pool = EntityPool(kDynPropPool);
    for (auto _ : state) {
        state.PauseTiming();
        world.ClearProps();
        RebuildPropQueue();
        state.ResumeTiming();
        UpdatePropManager();
        state.PauseTiming();
        made += pool.Capacity() - pool.FreeCount();
        state.ResumeTiming();
    }
    state.counters["made"] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
}

void BM_PropManagerBudgetedUpdate(benchmark::State& state) { RunManager(state, true); }
BENCHMARK(BM_PropManagerBudgetedUpdate)->Unit(benchmark::kMicrosecond);

void BM_PropManagerMakesAllAtOnce(benchmark::State& state) { RunManager(state, false); }
BENCHMARK(BM_PropManagerMakesAllAtOnce)->Unit(benchmark::kMicrosecond);

void BM_PropManagerIdleUpdate(benchmark::State& state) {
    cBenchPropWorld world;
    if (world.MakePlayer(true) == nullptr) {
        state.SkipWithError("no player");
        return;
    }
    RebuildPropQueue();
    for (auto _ : state) UpdatePropManager();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PropManagerIdleUpdate);

}  // namespace

BENCHMARK_MAIN();
