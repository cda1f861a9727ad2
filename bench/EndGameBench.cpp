// The credits' frame: the four lines moved towards their targets or out of
// the screen and placed again, the skip buttons read, the frame timer that
// brings the state back, and the HUD texts' update. Over a whole run of the
// list (restarted when it ends) against a bare frame in which one process
// only waits for the next frame: the credits must stay within a few times
// that frame, and a frame allocates only when a new screen puts up its
// texts (reported per frame).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "bench/AllocationCount.h"
#include "bench/BenchFonts.h"
#include "bench/WorldMemory.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/renderer/SpriteManager.h"
#include "missions/main/EndGame.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptText.h"

namespace {

constexpr uint32_t kTextHeapBytes = 1u << 20;

void MakeServices() {
    static cBenchWorldMemory memory;
    static std::unique_ptr<std::byte[]> heapMemory(new std::byte[kTextHeapBytes]);
    static cMemoryManager heap;
    static const bool made = [] {
        if (!LoadBenchFonts("mvk_bench_end_game", 5)) return false;
        CreateSpritePool();
        heap.MakeHeap(std::span<std::byte>(heapMemory.get(), kTextHeapBytes));
        SetScriptTextHeap(&heap);
        HUDText::Init();
        CreatePositionPool();
        ResetPositionList();
        ResetDispatcher();
        SetScriptFrameCounter(0);
        return true;
    }();
    if (!made) std::abort();
}

void Frame() {
    AdvanceScriptFrameCounter();
    DispatchEvents();
    UpdateHudText(false);
}

class cFrameWaiter final : public cScriptProcess<cFrameWaiter, 1> {
public:
    void Wait() {
        ClearCallbacks();
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cFrameWaiter::Wait)));
    }
};

void StartCredits(cCreditHandler& credits) {
    credits.SetTables(cEndGame::kPairEntries, cEndGame::kHeadingEntries);
    credits.Start("CREDLE", cEndGame::kFirstCredit, cEndGame::kLastCredit, 1, 0);
}

void BM_CreditsFrame(benchmark::State& state) {
    MakeServices();
    auto credits = std::make_unique<cCreditHandler>();
    StartCredits(*credits);
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        Frame();
        if (credits->IsFinished()) {
            credits->firstScreen = 1;
            credits->finished = 0;
            credits->index = 0;
            credits->extraLines = 0;
            StartCredits(*credits);
        }
        benchmark::ClobberMemory();
    }
    state.counters["allocations/frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    credits.reset();
    Frame();
}
BENCHMARK(BM_CreditsFrame);

void BM_BareWaitingFrame(benchmark::State& state) {
    MakeServices();
    cFrameWaiter waiter;
    waiter.Wait();
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        Frame();
        benchmark::ClobberMemory();
    }
    state.counters["allocations/frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    waiter.ClearCallbacks();
}
BENCHMARK(BM_BareWaitingFrame);

}  // namespace

BENCHMARK_MAIN();
