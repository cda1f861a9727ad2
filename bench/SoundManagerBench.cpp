// The sound manager's hot paths, over voices that only keep what they are
// told so that the manager's own work is measured.
//
// - Process with all 55 records in use, every record with a looping sound
//   its owner asks for each frame and a one-shot that follows it, the
//   asking included: it must stay under 20 microseconds (0.06 % of a
//   33,333-microsecond frame) with no allocation. BM_BareDistanceLaw shows
//   what the distances, falloffs and pans alone cost.
// - PlayEntitySound asking again for a looping sound (what every engine,
//   door and stream does every frame) must cost less than the frame update
//   of that record's loop (BM_UpdateRecordOneLoop): keeping a sound alive
//   is cheaper than sounding it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "bench/AllocationCount.h"
#include "bench/BenchVoices.h"
#include "engine/audio/SoundManager.h"
#include "engine/audio/SoundVoices.h"

namespace {

constexpr int32_t kLoop = 88;
constexpr int32_t kOnce = 132;
constexpr int32_t kUnit = 4096;


// 55 records in use around a listener with a valid camera.
struct sBenchWorld {
    sBenchWorld() {
        SoundManager().Reset();
        SoundManager().SetVoices(&voices);
        for (int32_t i = 8; i < cSoundManager::kRecordCount; ++i) {
            const uint16_t record = SoundManager().RegisterEntity(nullptr, cSoundManager::kTypeObject, -1);
            SoundManager().Record(record)->position = {(i % 7) * 9 * kUnit, (i / 7) * 9 * kUnit, kUnit};
        }
        for (int32_t k = 0; k < cSoundManager::kScriptRecordCount; ++k) {
            SoundManager().PlayScriptLoop(static_cast<uint16_t>(600 + k), 100, {k * 20 * kUnit, 0, 0}, 8000, true,
                                          false);
        }
        frame.playerPosition = {30 * kUnit, 30 * kUnit, 0};
        frame.appId = 16;
        frame.cameraValid = true;
        frame.cameraRotation = {4096, 0, 0, 0, 0, 4096, 0, -4096, 0};
        frame.cameraTranslation = {-30 * kUnit, 0, 30 * kUnit};
    }
    ~sBenchWorld() {
        SoundManager().SetVoices(nullptr);
        SoundManager().Reset();
    }
    sBenchWorld(const sBenchWorld&) = delete;
    sBenchWorld& operator=(const sBenchWorld&) = delete;

    void AskForSounds() {
        for (uint16_t record = 8; record < cSoundManager::kRecordCount; ++record) {
            SoundManager().PlayEntitySound(kLoop, 100, record, 6000, cSoundManager::kNoVariant, true, nullptr, false);
            if (SoundManager().Slot(record, 1)->definition == kNoSoundDefinition) {
                SoundManager().PlayEntitySound(kOnce, 90, record, 6000, cSoundManager::kNoVariant, true, nullptr,
                                               false);
            }
        }
    }

    cBenchVoices voices;
    sSoundFrame frame;
};

void BM_ManagerProcess55Records(benchmark::State& state) {
    sBenchWorld world;
    world.AskForSounds();
    SoundManager().Process(world.frame);
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        world.AskForSounds();
        SoundManager().Process(world.frame);
    }
    benchmark::DoNotOptimize(world.voices.Sum());
    state.counters["allocations"] = static_cast<double>(AllocationCount() - before);
}
BENCHMARK(BM_ManagerProcess55Records);

// The arithmetic the frame cannot do without: for 55 records, the squared
// distance, two falloffs and the camera-space pan, with the same asking for
// sounds around it left out.
void BM_BareDistanceLaw(benchmark::State& state) {
    std::array<sFixedVector, cSoundManager::kRecordCount> positions{};
    for (int32_t i = 0; i < cSoundManager::kRecordCount; ++i) {
        positions[static_cast<size_t>(i)] = {(i % 7) * 9 * kUnit, (i / 7) * 9 * kUnit, kUnit};
    }
    const sFixedVector listener{30 * kUnit, 30 * kUnit, 0};
    uint32_t sum = 0;
    for (auto _ : state) {
        for (const sFixedVector& p : positions) {
            const int64_t dx = int64_t{p.x} - listener.x;
            const int64_t dy = int64_t{p.y} - listener.y;
            const int64_t dz = int64_t{p.z} - listener.z;
            const auto distance = static_cast<uint32_t>((dx * dx + dy * dy + dz * dz) >> 24);
            const int32_t a = cSoundManager::FalloffVolume(100, 6000, distance);
            const int32_t b = cSoundManager::FalloffVolume(90, 6000, distance);
            const int64_t depth = std::max<int64_t>(36, (p.y - 30 * kUnit) >> 12);
            const int64_t scale = std::clamp<int64_t>(((int64_t{1} << 44) / depth) >> 12, -0x1E000, 0x1E000);
            const int64_t pan = (scale * ((p.x - 30 * kUnit) >> 12)) >> 12;
            sum += static_cast<uint32_t>(a + b + static_cast<int32_t>(pan >> 13));
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BareDistanceLaw);

void BM_PlayEntitySoundLoopAgain(benchmark::State& state) {
    sBenchWorld world;
    const uint16_t record = 20;
    // The loop sits in the last slot: the search passes all others.
    for (int32_t s = 0; s < 4; ++s) {
        SoundManager().PlayEntitySound(kOnce, 90, record, 6000, cSoundManager::kNoVariant, true, nullptr, false);
    }
    SoundManager().PlayEntitySound(kLoop, 100, record, 6000, cSoundManager::kNoVariant, true, nullptr, false);
    cSoundManager& manager = SoundManager();
    int32_t volume = 0;
    for (auto _ : state) {
        volume = (volume + 1) & 127;
        benchmark::DoNotOptimize(
            manager.PlayEntitySound(kLoop, volume, record, 6000, cSoundManager::kNoVariant, true, nullptr, false));
    }
}
BENCHMARK(BM_PlayEntitySoundLoopAgain);

// One record's frame update of the loop that the request keeps alive, its
// keep-alive flag set again as the request would.
void BM_UpdateRecordOneLoop(benchmark::State& state) {
    sBenchWorld world;
    cSoundManager& manager = SoundManager();
    manager.Process(world.frame);
    const uint16_t record = 20;
    manager.PlayEntitySound(kLoop, 100, record, 6000, cSoundManager::kNoVariant, true, nullptr, false);
    manager.UpdateRecord(record);
    sSoundSlot& slot = *manager.Slot(record, 0);
    for (auto _ : state) {
        slot.keepAlive = 1;
        manager.UpdateRecord(record);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(world.voices.Sum());
}
BENCHMARK(BM_UpdateRecordOneLoop);

}  // namespace

BENCHMARK_MAIN();
