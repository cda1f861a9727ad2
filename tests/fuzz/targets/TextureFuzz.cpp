// A texture of the package (every format: 16-bit and byte pixels, PNG,
// PVRTC, DXT, ATC): requested and completed through the resource manager as
// the game loads it, then uploaded, once to a GL without any texture
// compression (PVRTC is decoded in software, DXT and ATC are refused) and
// once to one with all of them.

#include <GLES2/gl2.h>

#include "engine/renderer/Texture.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzGl.h"
#include "tests/fuzz/FuzzSeeds.h"

namespace {

constexpr uint32_t kTextureId = 1;

void LoadOnce(tFuzzInput input) {
    const tFuzzBytes resources[] = {FixedIdTable({}), Bytes(input)};
    cFuzzPackage package(resources);
    RequestTexture(kTextureId, kTextureCategoryModels, GL_REPEAT);
    ResourceManager().AddRef(kTextureId);
    package.Flush();
    // Whatever the data, the texture becomes ready: a placeholder at worst.
    const cTexture* texture = LoadedTexture(kTextureId);
    if (texture == nullptr) FuzzFailure("the texture never became ready");
    texture->Bind();
    ResourceManager().Release(kTextureId);
}

void Run(tFuzzInput input) {
    static const bool made = [] {
        CreateTexturePool();
        return true;
    }();
    (void)made;
    cFuzzGl gl;
    for (const char* extensions : {"", cFuzzGl::kAllCompressions}) {
        gl.SetExtensions(extensions);
        TextureManager().Init();
        LoadOnce(input);
    }
}

bool Seeds(cFuzzSeeds& seeds) { return seeds.AddPakResources("texture", ePakResourceKind::kTexture, 64); }

const sFuzzTarget kTarget = {"texture", "a texture of game.pak (pixels, PNG, PVRTC, DXT, ATC)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
