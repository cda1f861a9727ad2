// A full ped pool (20 peds) choosing and stepping their animations on foot
// each frame - base cycle, strafing test, weapon pose, stagger, phase
// carried across cycles - against the bare step of the same two sprite
// models per ped, which any animated ped pays.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/SampleCityWorld.h"
#include "engine/ai/AITaskPool.h"
#include "engine/core/ListenerHeap.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/PedSpriteModel.h"
#include "engine/world/ProcessContext.h"
#include "tools/sampledata/PedSpriteWriter.h"

namespace {

constexpr int32_t kPoolPeds = 20;

// Both body sets' standing, walking and running cycles of 8 or 12 frames,
// three layers each, in a texture no frame waits for.
std::vector<uint8_t> Cycles() {
    std::string text;
    for (const int32_t base : {0, 275}) {
        for (int32_t n = 0; n < 6; ++n) {
            const int32_t frames = n >= 4 ? 12 : 8;
            text += "animation " + std::to_string(base + n) + " layers 3 speed 1024 angle 0 kind 0\n";
            for (int32_t f = 0; f < frames; ++f) {
                text += "frame\n";
                for (int32_t l = 0; l < 3; ++l) text += "layer 0 32 32 0 0 16 16\n";
            }
        }
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ConvertPedSpriteText(text, bytes, &error)) std::abort();
    return bytes;
}

class cBenchPed : public cPed {
public:
    cBenchPed() : cPed(0, 0) {}
};

class cPedPool {
public:
    cPedPool() {
        City();
        static const bool once = [] {
            AITaskPool().Init();
            MakeListenerHeap();
            PedSpriteAnimations().SetData(Cycles());
            return true;
        }();
        (void)once;
        const sFixedVector start = City().Start();
        for (int32_t i = 0; i < kPoolPeds; ++i) {
            auto* ped = new cBenchPed;
            ped->SetAlive();
            ped->SetPosition({start.x + U(i % 5), start.y + U(i / 5), start.z});
            mPeds[static_cast<size_t>(i)] = ped;
        }
    }
    ~cPedPool() {
        for (cBenchPed* ped : mPeds) delete ped;
    }
    std::array<cBenchPed*, kPoolPeds>& Peds() { return mPeds; }

private:
    std::array<cBenchPed*, kPoolPeds> mPeds{};
};

void BM_PedAnimateOnFoot(benchmark::State& state) {
    cPedPool pool;
    uint32_t frame = 0;
    for (auto _ : state) {
        // Every ped changes cycle every 16 frames, so the phase conversion
        // runs as often as a busy street asks for it.
        const auto speed = static_cast<uint8_t>((frame++ >> 4) % 3);
        for (cBenchPed* ped : pool.Peds()) {
            sProcessContext context(3);
            ped->SetSpeedIndex(speed);
            ped->AnimateOnFoot(context);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoolPeds);
}
BENCHMARK(BM_PedAnimateOnFoot);

void BM_SpriteModelStepsOnly(benchmark::State& state) {
    std::array<cPedSpriteModel, 2 * kPoolPeds> models;
    for (size_t i = 0; i < models.size(); ++i) models[i].Play(static_cast<int32_t>(i % 6), 0);
    for (auto _ : state) {
        for (cPedSpriteModel& model : models) model.Advance(8);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoolPeds);
}
BENCHMARK(BM_SpriteModelStepsOnly);

}  // namespace

BENCHMARK_MAIN();
