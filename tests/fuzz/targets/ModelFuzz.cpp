// A model of the package: requested and completed through the resource
// manager beside the sample package's textures and other resources (which
// its meshes may name), then placed as a model instance and drawn.

#include "engine/renderer/GlInterface.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/ModelCache.h"
#include "engine/renderer/ModelInstance.h"
#include "engine/renderer/RenderBuckets.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzGl.h"
#include "tests/fuzz/FuzzSamples.h"
#include "tests/fuzz/FuzzSeeds.h"

namespace {

// The list is declared before the instance, so the instance is destroyed first, while the list it
// was attached to still exists.
void DrawInstance(uint32_t id) {
    cListLink<cRenderable> list;
    list.MakeEmpty();
    cModelInstance instance;
    ResourceManager().AddRef(id);
    instance.SetModelId(id);
    instance.Attach(list);
    sFixedMatrix place;
    place.SetIdentity();
    instance.SetNodeMatrix(place, 0);
    // The buckets are shared between runs: emptied here so that only this model is drawn, and
    // again at the end so that nothing of it is left for the next input.
    ResetRenderBuckets();
    SelectRenderBucket(1);
    // All three renders go into bucket 1 before the single pass over the buckets draws them.
    for (int32_t frame = 0; frame < 3; ++frame) instance.Render();
    Renderer().DrawBuckets(0, kRenderBucketCount - 1);
    GetGlInterface().Flush();
    ResetRenderBuckets();
}

void Run(tFuzzInput input) {
    static const bool made = [] {
        CreateTexturePool();
        CreateModelPool();
        return true;
    }();
    (void)made;
    const cFuzzGl gl;
    TextureManager().Init();
    std::vector<tFuzzBytes> resources = SamplePakContext();
    // A resource's id is its place in the package, so the size is taken before the input is
    // appended: after 12 sample resources, ids 0 to 11, the input gets 12.
    const auto id = static_cast<uint32_t>(resources.size());
    resources.push_back(Bytes(input));
    cFuzzPackage package(resources);
    ResetLastModelTextureId();
    RequestModel(id);
    // Models can wait for other resources, so loading and the waiting list take turns. The fixed
    // four rounds also end the run for a model that never becomes ready.
    for (int32_t step = 0; step < 4; ++step) {
        package.Flush();
        ModelCache().UpdateWaiting();
    }
    // The cast gives null for a missing resource or one of another type, so a refused input is not
    // drawn.
    if (const auto* model = dynamic_cast<const cModel*>(ResourceManager().Resource(id)); model && model->IsReady()) {
        DrawInstance(id);
    }
}

bool Seeds(cFuzzSeeds& seeds) { return seeds.AddPakResources("model", ePakResourceKind::kModel); }

const sFuzzTarget kTarget = {"model", "a model of game.pak, drawn as a model instance", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
