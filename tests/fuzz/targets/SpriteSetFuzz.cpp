// A sprite-set file ("SS_<name>.bin"): loaded as a screen loads its set,
// with the sample package's sprite texture table, whose entries its
// frames' texture numbers pick.

#include "engine/foundation/FixedResourceIds.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/Texture.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzGl.h"
#include "tests/fuzz/FuzzSamples.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

constexpr const char* kFile = "SS_Fuzz.bin";

void Run(tFuzzInput input) {
    // The initialiser of a function-local static runs once per process, so every later input
    // reuses the same texture pool.
    static const bool made = [] {
        CreateTexturePool();
        return true;
    }();
    (void)made;
    const cFuzzGl gl;
    TextureManager().Init();
    cFuzzPackage package(SamplePakContext());
    // The table's id is looked up in the package, so the package has to be built first.
    LoadSpriteTextureTable(FixedResourceId(kFixedIdSpriteTextures));
    InstallArchiveFile(kFile, input);
    cSpriteFrames frames;
    {
        // The trace covers the load alone and ends before the flush. A refused file must be named
        // in it, but the run still goes on with whatever frames were left.
        const cFuzzTrace trace;
        if (!LoadSpriteFrames(frames, kFile, 0)) trace.ExpectNamed(kFile, "LoadSpriteFrames");
    }
    package.Flush();
    // Texture ids come from the input's texture numbers, so one may have no loaded texture; such a
    // frame is skipped.
    for (const sSpriteFrame& frame : frames.Frames()) {
        if (const cTexture* texture = LoadedTexture(frame.textureId)) texture->Bind();
    }
    frames.Release();
}

bool Seeds(cFuzzSeeds& seeds) { return seeds.AddArchiveFiles("sprite_set", {"SS_Hud.bin", "SS_Icons.bin", "SS_PdaHelp.bin", "SS_Weapons.bin"}); }

const sFuzzTarget kTarget = {"sprite_set", "a sprite-set file (SS_Hud.bin and the others)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
