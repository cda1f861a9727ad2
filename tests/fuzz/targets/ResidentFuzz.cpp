// The id tables of the package that start-up reads: the two effect sprite
// sheets (resident blocks A and B), the resident texture and model lists
// and the sprite texture table. The input is their resources one after the
// other at fixed lengths; the ids they hold name the resources of the
// sample package (textures, models, sheets, lights, ...) or none.
// Start-up loads and references them, then the sample sprite sets take
// their textures through the sprite texture table.

#include <algorithm>
#include <array>

#include "engine/foundation/FixedResourceIds.h"
#include "engine/renderer/ResidentResources.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteSets.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/Model.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzGl.h"
#include "tests/fuzz/FuzzSamples.h"
#include "tests/fuzz/FuzzSeeds.h"

namespace {

// The tables in input order: the fixed-id entry that names each, the
// bytes start-up reads of it and the sample package's resource.
struct sTablePart {
    int32_t entry;
    size_t length;
    size_t sampleId;
};
constexpr std::array<sTablePart, 6> kParts = {{
    {kFixedIdResidentBlockA, sResidentResources::kBlockASize, 11},
    {kFixedIdResidentTextures, 24, 12},
    {kFixedIdResidentBlockB, sResidentResources::kBlockBSize, 14},
    {kFixedIdResidentModels, 12, 13},
    {kFixedIdResidentPairs, 10, 15},
    {kFixedIdResidentModelsB, 8, 16},
}};
// The rest of the input is the sprite texture table.
constexpr size_t kSampleSpriteTable = 10;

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
    size_t at = 0;
    for (const sTablePart& part : kParts) {
        const size_t length = std::min(part.length, input.size() - at);
        SetFixedId(resources[0], part.entry, static_cast<uint16_t>(resources.size()));
        resources.emplace_back(input.begin() + static_cast<std::ptrdiff_t>(at),
                               input.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    }
    const auto spriteTable = static_cast<uint16_t>(resources.size());
    resources.emplace_back(input.begin() + static_cast<std::ptrdiff_t>(at), input.end());
    cFuzzPackage package(resources);
    InstallArchive(SampleSpriteSetFiles());

    sResidentResources& record = ResidentResources();
    LoadResidentResources(record);
    LoadSpriteTextureTable(spriteTable);
    for (const sArchiveFile& file : SampleSpriteSetFiles()) {
        cSpriteFrames frames;
        LoadSpriteFrames(frames, file.name, 0);
        package.Flush();
    }
    for (int32_t slot = 0; slot <= sResidentResources::kTextureSlots; ++slot) {
        if (const cTexture* texture = LoadedTexture(record.TextureSlot(slot))) texture->Bind();
    }
    for (const bool second : {false, true}) GetEffectSpriteFrame(second, 13);
    package.DestroyResources();
    record = sResidentResources{};
}

bool Seeds(cFuzzSeeds& seeds) {
    std::span<const std::vector<uint8_t>> resources;
    std::span<const ePakResourceKind> kinds;
    if (!seeds.PakResources(resources, kinds)) return false;
    std::vector<uint8_t> input;
    for (const sTablePart& part : kParts) {
        std::vector<uint8_t> table = resources[part.sampleId];
        table.resize(part.length, 0);
        input.insert(input.end(), table.begin(), table.end());
    }
    input.insert(input.end(), resources[kSampleSpriteTable].begin(), resources[kSampleSpriteTable].end());
    seeds.Add("resident", "sample-tables", input);
    return true;
}

const sFuzzTarget kTarget = {"resident", "the resident id tables and effect sheets of game.pak", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
