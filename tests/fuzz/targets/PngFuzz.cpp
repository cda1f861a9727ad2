// A loose PNG picture of the data folder: registered as the 2D layer
// registers pictures, loaded as its texture through the resource manager
// and made into a one-frame sprite set.

#include "engine/foundation/PngRegistry.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/Texture.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzGl.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

// Takes one picture through two uses of its registration: a texture requested by id, then a sprite
// set built from the file name. The picture must be on disk before it is registered, and an id of
// 0 is a refusal, which ends the run once the trace has named the file.
constexpr const char* kFile = "Picture.png";

void Run(tFuzzInput input) {
    static const bool made = [] {
        CreateTexturePool();
        return true;
    }();
    (void)made;
    const cFuzzGl gl;
    TextureManager().Init();
    WriteFuzzFile(FuzzBundleFolder() / kFile, input);
    // Every input is written under the same name, so an entry kept from an earlier run could stand
    // in for the new bytes.
    PngRegistry().Clear();
    const tFuzzBytes resources[] = {FixedIdTable({})};
    cFuzzPackage package(resources);
    const cFuzzTrace trace;
    const uint32_t id = RegisterPng(kFile);
    if (id == 0) {
        trace.ExpectNamed(kFile, "RegisterPng");
        return;
    }
    if (RequestAndReferenceTexture(id, kTextureCategoryScreens)) {
        package.Flush();
        // A picture that registered may still yield no texture, so null is tolerated here.
        if (const cTexture* texture = LoadedTexture(id)) texture->Bind();
        // Gives back the reference taken by the request, hence only when that succeeded.
        ResourceManager().Release(id);
    }
    cSpriteFrames frames;
    LoadSpriteFrames(frames, kFile, kSpriteFramesFromPicture);
    package.Flush();
    frames.Release();
}

bool Seeds(cFuzzSeeds& seeds) {
    for (const char* name : {"Additional.png", "SS_Icons.png", "IPhone_Hel_20x20_lrg.png", "LegalScreens_ENG.png"}) {
        std::vector<uint8_t> bytes;
        if (!seeds.DataFile(name, bytes)) return false;
        seeds.Add("png", name, bytes);
    }
    return true;
}

const sFuzzTarget kTarget = {"png", "a loose PNG picture of the data folder", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
