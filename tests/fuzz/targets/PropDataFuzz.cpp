// The two prop resources of the package, each read through the fixed-id
// table as start-up reads them, beside the sample's other one: the prop
// definitions (entry 16) and the prop class table (entry 17). Then a prop
// and a collision mesh are made from each of the first definitions, and
// props of every class are hit, pushed, set alight and run a frame.

#include <algorithm>
#include <string_view>

#include "engine/core/ProcessLists.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/renderer/Model.h"
#include "engine/world/DynamicCollisionMesh.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/Fire.h"
#include "engine/world/PropManager.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSamples.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"
#include "tests/fuzz/FuzzWorld.h"

namespace {

// Enough to reach every primitive kind without filling the pools.
constexpr int32_t kDefinitionsTried = 48;
constexpr uint32_t kEndWord = 0xDEADBEEF;

void Prepare() {
    PrepareFuzzWorld();
    static const bool made = [] {
        CreateModelPool();
        return true;
    }();
    (void)made;
    ResetFireCount();
    ResetPropSlots();
    PropCollisionList().Clear();
}

// Start-up's load with the input as one of the two resources.
void LoadAsStartUp(const tFuzzBytes& definitions, const tFuzzBytes& classes, std::string_view refusedAs) {
    const tFuzzBytes resources[] = {FixedIdTable({{kFixedIdPropDefinitions, 1}, {kFixedIdPropClasses, 2}}),
                                    definitions, classes};
    cFuzzPackage package(resources);
    if (!package.IsOpen()) return;
    {
        const cFuzzTrace trace;
        const std::string_view missing = InitPropManager();
        if (!missing.empty()) trace.ExpectNamed(refusedAs, "InitPropManager");
    }
    // Each definition is 8 bytes at least; the block is whole pages.
    const uint32_t pages = (static_cast<uint32_t>(definitions.size()) + kPakPageSize - 1) / kPakPageSize;
    if (static_cast<uint64_t>(PropManager().DefinitionCount()) * kPropDefinitionHeadBytes > pages * kPakPageSize) {
        FuzzFailure("%d definitions from a block of %u pages", PropManager().DefinitionCount(), pages);
    }
    // The references on the definitions' models go before the package does.
    PropManager().Reset();
}

void MakeFromDefinitions() {
    cPropManager& manager = PropManager();
    const int32_t count = std::min(manager.DefinitionCount(), kDefinitionsTried);
    for (int32_t i = 0; i < count; ++i) {
        manager.GetDefinitionShapeCentre(i);
        manager.GetDefinitionShapeSize(i);
        if (cDynamicCollisionMesh* mesh = manager.CreateCollisionMeshFromDefinition(i)) mesh->Delete(true);
        if (cDynamicProp* prop = manager.CreatePropByDefinition(i, 0)) {
            prop->Process();
            prop->ProcessEveryFrame();
            prop->Delete(true);
        }
    }
}

void ExerciseClasses() {
    for (int32_t c = 0; c < kPropClassCount; ++c) {
        auto* prop = new cDynamicProp(-1, 0, cDynamicProp::kNoSoundKind, 0);
        if (prop == nullptr) return;
        prop->SetPropClass(c);
        prop->SetCollisionBox({kFixedOne, kFixedOne, kFixedOne});
        prop->AddCollisionGroups(4);
        sDamageInfo hit;
        hit.amount = 30;
        hit.direction = {kFixedOne, 0, 0};
        hit.damageKind = c % 13;
        prop->OnDamaged(hit);
        prop->ApplyForce(prop->GetPosition(), {0, 0, 40 * kFixedOne}, 1, nullptr);
        prop->SetOnFire(nullptr);
        prop->SetOnScreen(true);
        for (int32_t frame = 0; frame < 3; ++frame) {
            prop->Process();
            prop->ProcessEveryFrame();
        }
    }
    ProcessLists().ClearProcessLists();
}

void RunDefinitions(tFuzzInput input) {
    Prepare();
    const tFuzzBytes definitions = Bytes(input);
    LoadAsStartUp(definitions, SampleFixedIdResource(kFixedIdPropClasses), "Prop definitions");
    {
        const cFuzzTrace trace;
        if (!PropManager().LoadPropData(definitions, SampleFixedIdResource(kFixedIdPropClasses))) {
            FuzzFailure("the sample's class table is refused");
        }
    }
    MakeFromDefinitions();
    ProcessLists().ClearProcessLists();
    PropManager().Reset();
}

void RunClasses(tFuzzInput input) {
    Prepare();
    const tFuzzBytes classes = Bytes(input);
    LoadAsStartUp(SampleFixedIdResource(kFixedIdPropDefinitions), classes, "Prop class table");
    {
        // As the bytes stand, a table shorter than its rows is refused.
        const cFuzzTrace trace;
        const bool loaded = PropManager().LoadPropData(SampleFixedIdResource(kFixedIdPropDefinitions), classes);
        if (loaded != (classes.size() >= kPropClassTableBytes)) {
            FuzzFailure("a class table of %zu bytes %s", classes.size(), loaded ? "taken" : "refused");
        }
        if (!loaded) trace.ExpectNamed("Prop class table", "cPropManager::LoadPropData");
    }
    ExerciseClasses();
    MakeFromDefinitions();
    ProcessLists().ClearProcessLists();
    PropManager().Reset();
}

void Put32(tFuzzBytes& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The sample's block, one without its end word, one whose second definition
// has a primitive of an unknown type, and one cut inside a primitive.
bool DefinitionSeeds(cFuzzSeeds& seeds) {
    if (!seeds.AddPakResources("prop_definitions", ePakResourceKind::kPropDefinitions)) return false;
    tFuzzBytes block;
    for (const uint32_t word : {0x00010006u, 0x01000000u, 1u, 0u, 0u, 0u, 4096u, 4096u, 4096u,
                                0x00010006u, 0x01000000u, 9u, 1u, 2u, 3u}) {
        Put32(block, word);
    }
    seeds.Add("prop_definitions", "unknown-primitive", block);
    seeds.Add("prop_definitions", "cut-inside-a-primitive", tFuzzInput(block).first(30));
    Put32(block, kEndWord);
    block.erase(block.begin() + 36, block.end() - 4);
    seeds.Add("prop_definitions", "one-box", block);
    block.erase(block.end() - 4, block.end());
    seeds.Add("prop_definitions", "no-end-word", block);
    return true;
}

bool ClassSeeds(cFuzzSeeds& seeds) {
    if (!seeds.AddPakResources("prop_classes", ePakResourceKind::kPropClasses)) return false;
    const tFuzzBytes& sample = SampleFixedIdResource(kFixedIdPropClasses);
    seeds.Add("prop_classes", "sixty-three-rows", tFuzzInput(sample).first(kPropClassTableBytes - kPropClassRowBytes));
    return true;
}

const sFuzzTarget kDefinitions = {"prop_definitions", "the prop definitions of game.pak (fixed-id entry 16)",
                                  RunDefinitions, DefinitionSeeds};
const cFuzzTargetRegistration kDefinitionsRegistration(kDefinitions);
const sFuzzTarget kClasses = {"prop_classes", "the prop class table of game.pak (fixed-id entry 17)", RunClasses,
                              ClassSeeds};
const cFuzzTargetRegistration kClassesRegistration(kClasses);

}  // namespace
