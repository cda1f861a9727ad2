// SequenceUpdateAll, the first of the running world's updates, with all 8
// active sequences playing: each frame steps the skip test, the events, the
// camera and every layer, sprite and subtitle track of all eight.
//
// Goals: the eight cost under 0.1% of a 33,333-microsecond frame (33 us)
// and make no allocation; the comparison is the same call with no sequence
// loaded (the bare frame) and one sequence, so the per-sequence cost shows.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "engine/foundation/RomArchive.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/SpriteManager.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/ScriptSequences.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/SequenceWriter.h"

namespace {

class cBenchScene : public cScriptSequence<cBenchScene, 2, 10> {
public:
    void OnEvent() { ++events; }
    sCallbackHandle Handle() { return SeqMakeCallback(MVK_SCRIPT_FN(cBenchScene::OnEvent)); }
    uint32_t events = 0;
};

// A long scene: 40 camera keys, 64 events, 4 layers, 4 sprites, 2 subtitle
// tracks and skip points that a frame without input passes over.
std::string SceneText() {
    std::string text = "texts CUT\n";
    for (int32_t k = 0; k < 40; ++k) {
        text += "camera " + std::to_string(k * 3000) + " " + std::to_string(k) + " 2 3 " +
                std::to_string(k % 2 == 0 ? 3 : 0) + " 0 0 100 -50\n";
    }
    for (int32_t e = 0; e < 64; ++e) text += "event " + std::to_string(e * 1800) + " " + std::to_string(e % 20) + "\n";
    for (int32_t t = 0; t < 4; ++t) {
        text += "layer " + std::to_string(t) + "\n";
        for (int32_t k = 0; k < 20; ++k) {
            text += "key 1 0 " + std::to_string(k * 10) + " 5 1 " + std::to_string(k % 6) + " " +
                    std::to_string(k * 6000) + " 0 0 255 255\n";
        }
        text += "sprite " + std::to_string(t) + " 0\n";
        for (int32_t k = 0; k < 20; ++k) {
            text += "key " + std::to_string(k) + " 9 1 " + std::to_string(k % 6) + " 0 " + std::to_string(k * 6000) +
                    " 200 0\n";
        }
    }
    for (int32_t t = 0; t < 2; ++t) {
        text += "text\n";
        for (int32_t k = 0; k < 30; ++k) text += "key " + std::to_string(10 + k) + " 1 1 1 " + std::to_string(k * 4000) + "\n";
    }
    text += "skip\nkey 0 1 1 0 0\nkey 100000 1 1 0 0\nkey 120000 0 2 0 0\n";
    return text;
}

// The player, its camera and the archive with the scene, made once for
// the program.
class cSequenceEnvironment {
public:
    cSequenceEnvironment() {
        SetViewSize(1024, 768);
        CreatePlayerPools();
        CreateSpritePool();
        Init2DHeap(k2DHeapSize);
        CreateCameraPool();
        PlacePlayer(0, {});
        PlayerTable().SetCurrentIndex(0);
        std::vector<uint8_t> bytes;
        std::string error;
        ConvertSequenceText(SceneText(), bytes, &error);
        const std::vector<sArchiveFile> files = {{"CSS_BENCH_Scene.seq", bytes}};
        WriteRomArchive(mFolders.Bundle(), files, &error);
        RomArchive().InitWithoutResourceManager();
    }

private:
    cTestFolders mFolders;
};

// The scenes of one benchmark, playing; unloaded at its end.
class cSequenceWorld {
public:
    explicit cSequenceWorld(int32_t sequences) {
        static cSequenceEnvironment environment;
        for (int32_t i = 0; i < sequences; ++i) {
            if (i % 2 == 0) mScenes.push_back(std::make_unique<cBenchScene>());
            cBenchScene& scene = *mScenes.back();
            const int32_t slot = scene.LoadSequence("CSS_BENCH_Scene.seq", 0);
            for (int32_t id = 0; id < 20; ++id) scene.SetSequenceCallback(slot, id, scene.Handle());
            scene.SetSequenceFlags(slot, false, false);
            scene.PlaySequence(slot, -1, 0, false, false, false, false);
        }
    }

private:
    std::vector<std::unique_ptr<cBenchScene>> mScenes;
};

void Run(benchmark::State& state, int32_t sequences) {
    const cSequenceWorld world(sequences);
    const uint64_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        SequenceUpdateAll();
        benchmark::ClobberMemory();
    }
    state.counters["allocations"] = static_cast<double>(AllocationCount() - allocationsBefore);
    state.counters["sequences"] = sequences;
}

void BM_SequenceUpdateAllBareFrame(benchmark::State& state) { Run(state, 0); }
BENCHMARK(BM_SequenceUpdateAllBareFrame)->Iterations(90000);

void BM_SequenceUpdateAllOneSequence(benchmark::State& state) { Run(state, 1); }
BENCHMARK(BM_SequenceUpdateAllOneSequence)->Iterations(90000);

void BM_SequenceUpdateAllEightSequences(benchmark::State& state) { Run(state, 8); }
BENCHMARK(BM_SequenceUpdateAllEightSequences)->Iterations(90000);

}  // namespace

BENCHMARK_MAIN();
