// The ped sprite animation table of the package: read through the fixed-id
// table as start-up reads it, then sprite models play animations of it
// (their layer textures name the sample package's resources, or none) and
// are drawn.

#include "engine/foundation/FixedResourceIds.h"
#include "engine/peds/PedDrawList.h"
#include "engine/renderer/PedSpriteModel.h"
#include "engine/renderer/Texture.h"
#include "tests/fuzz/FuzzCam.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzGl.h"
#include "tests/fuzz/FuzzSamples.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

// The animations the models play: the first ones, where the sample table
// has its records, and a few from the rest of the range.
constexpr int32_t kAnimations[] = {0, 1, 2, 3, 4, 5, 274, 275, 549};

void Play(cPedSpriteModel& model, int32_t animation, cFuzzPackage& package) {
    model.ChangeFrame(animation, 0);
    package.Flush();
    for (int32_t step = 0; step < 3; ++step) {
        model.Advance(256);
        model.StepFrame();
        package.Flush();
        model.Draw({0, 0, 0}, {0, 4096, 0}, 0, 0);
    }
    FlushPedDrawList();
}

void Run(tFuzzInput input) {
    static const bool made = [] {
        CreateTexturePool();
        CreateCameraPool();
        return true;
    }();
    (void)made;
    const cFuzzGl gl;
    TextureManager().Init();
    std::vector<tFuzzBytes> resources = SamplePakContext();
    SetFixedId(resources[0], kFixedIdPedSpriteAnimations, static_cast<uint16_t>(resources.size()));
    resources.push_back(Bytes(input));
    cFuzzPackage package(resources);
    {
        const cFuzzTrace trace;
        if (!PedSpriteAnimations().Load()) trace.ExpectNamed("Ped sprites", "cPedSpriteAnimations::Load");
    }
    auto* camera = new cFuzzCam;
    camera->Place({0, 0, 10 * 4096}, cFuzzCam::kLookDown);
    {
        cPedSpriteModel model;
        for (const int32_t animation : kAnimations) Play(model, animation, package);
        model.Release();
    }
    delete camera;
    ClearPedDrawList();
    PedSpriteAnimations().Clear();
}

bool Seeds(cFuzzSeeds& seeds) { return seeds.AddPakResources("ped_sprites", ePakResourceKind::kPedSprites); }

const sFuzzTarget kTarget = {"ped_sprites", "the ped sprite animation table of game.pak", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
