// The light definitions of the package: read through the fixed-id table as
// start-up reads them, then every light set they name is lit on a prop,
// updated through a day and drawn.

#include <set>

#include "engine/core/DynamicLights.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/world/EntityPools.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzGl.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

// Lighting every set would take a bucket each; a few show the same.
constexpr size_t kMaxSets = 8;

void Run(tFuzzInput input) {
    static const bool made = [] {
        CreateEntityPools();
        return true;
    }();
    (void)made;
    const cFuzzGl gl;
    tFuzzBytes resources[] = {FixedIdTable({{kFixedIdLightDefs, 1}}), Bytes(input)};
    cFuzzPackage package(resources);
    cLightMgr& lights = LightMgr();
    {
        const cFuzzTrace trace;
        if (!lights.LoadLightDefs()) trace.ExpectNamed("Light definitions", "cLightMgr::LoadLightDefs");
    }
    std::set<uint16_t> sets;
    for (uint32_t i = 0; i < lights.LightDefCount() && sets.size() < kMaxSets; ++i) {
        sets.insert(lights.LightDef(i).lightSetId);
    }
    sFixedMatrix owner;
    owner.SetIdentity();
    std::vector<int32_t> buckets;
    for (const uint16_t set : sets) buckets.push_back(lights.AddPropLights(set, owner));
    lights.UpdateLights();
    const sFixedVector axes[2] = {{4096, 0, 0}, {0, 0, 4096}};
    for (const int32_t bucket : buckets) {
        cListLink<cLight>* list = lights.GetLightBucket(bucket);
        if (list == nullptr) continue;
        for (cListLink<cLight>* link = list->mNext; link != list; link = link->mNext) {
            UpdateLight(*link->Object(), 0);
            DrawLight(*link->Object(), {0, 0, 0}, axes);
        }
    }
    for (const int32_t bucket : buckets) lights.RemoveLightBucket(bucket);
    lights.LoadLightDefsFromBytes({});
}

bool Seeds(cFuzzSeeds& seeds) { return seeds.AddPakResources("light_defs", ePakResourceKind::kLightDefs); }

const sFuzzTarget kTarget = {"light_defs", "the light definitions of game.pak", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
