// The cut-scene sequence files, read as LoadSequence reads them; every key
// of an accepted file is then walked as the player walks it, so a block
// that reaches past what was read shows under the sanitizers.

#include <cstdint>
#include <string_view>

#include "script/runtime/ScriptSequences.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

constexpr std::string_view kFile = "CSS_FUZZ_Scene.seq";

template <class tKey>
int64_t SumFrames(const tKey* keys, int32_t count) {
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += keys[i].frame;
    return sum;
}

void Run(tFuzzInput input) {
    InstallArchiveFile(kFile, input);
    const cFuzzTrace trace;
    sSeqFileData data;
    if (!LoadSequenceFile(kFile, data)) {
        trace.ExpectNamed(kFile, "LoadSequenceFile");
        return;
    }
    volatile int64_t sink = SumFrames(data.cameraKeys, data.cameraKeyCount) + SumFrames(data.events, data.eventCount);
    for (int32_t i = 0; i < data.layerCount; ++i) sink = sink + SumFrames(data.layers[i].keys, data.layers[i].keyCount);
    for (int32_t i = 0; i < data.spriteCount; ++i) {
        sink = sink + SumFrames(data.sprites[i].keys, data.sprites[i].keyCount);
    }
    for (int32_t i = 0; i < data.textCount; ++i) sink = sink + SumFrames(data.texts[i].keys, data.texts[i].keyCount);
    for (int32_t i = 0; i < data.skipCount; ++i) {
        sink = sink + SumFrames(static_cast<const sSeqSkipKey*>(data.skips[i].keys), data.skips[i].keyCount);
    }
    for (int32_t i = 0; i < data.fadeCount; ++i) {
        for (int32_t frame : {-1, 0, 30, 1000}) sink = sink + SequenceFadeValue(data.fades[i], frame);
    }
    FreeSequenceFile(data);
}

bool Seeds(cFuzzSeeds& seeds) {
    return seeds.AddArchiveFiles("sequences",
                                 {"CSS_SAMPLE_Intro.seq", "CSS_SAMPLE_Picture.seq", "CSS_SAMPLE_Outro.seq"});
}

const sFuzzTarget kTarget = {"sequences", "the cut-scene sequence files (CSS_*.seq)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
