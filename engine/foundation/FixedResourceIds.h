#pragma once
// The fixed-id table: resource 0 of the package, the 28 16-bit ids of the
// package's well-known resources, read once at start-up.

#include <cstdint>

class cResourceManagerThread;

constexpr int32_t kFixedResourceIdCount = 28;

// Entries of the table that the game reads.
enum eFixedResourceEntry : int32_t {
    kFixedIdRenderBlockIndex = 0,
    kFixedIdWorldTexturesA = 1,  // resident world textures: u16 count, then the ids
    kFixedIdWorldTexturesB = 2,
    kFixedIdPedSpriteAnimations = 7,  // the ped sprite animation table
    kFixedIdPedColours = 8,  // the ped colour table (rows of 16 colours)
    kFixedIdResidentBlockA = 9,
    kFixedIdResidentTextures = 10,
    kFixedIdResidentModels = 11,
    kFixedIdResidentBlockB = 12,
    kFixedIdResidentPairs = 13,
    kFixedIdPropDefinitions = 16,
    kFixedIdPropClasses = 17,
    kFixedIdObjectGroups = 18,
    kFixedIdLightDefs = 19,
    kFixedIdResidentModelsB = 21,
    kFixedIdRadarTileTable = 22,  // the radar's map tiles and where they lie
    kFixedIdSpriteTextures = 23,
    kFixedIdBackgroundTextures = 26,
    kFixedIdWaterTexture = 27,
};

// Reads the 56 bytes of resource 0 into the table. False (table cleared)
// when the package has no such resource or it is too short.
bool LoadFixedResourceIds(cResourceManagerThread& manager);
// 0 for an entry outside the table or one not loaded.
uint16_t FixedResourceId(int32_t entry);
// Tests fill the table directly; an entry outside it is ignored.
void SetFixedResourceId(int32_t entry, uint16_t id);
void ClearFixedResourceIds();

// The background texture table: the resource of entry 26, an array of 16-bit
// texture resource ids, one per background number. Each call reads the whole
// table and keeps nothing. kNoResourceId when there is no table or the entry
// holds no texture; an entry past the table's data reads as none (the package
// rounds a resource up to whole pages, and id 0, which the padding holds, is
// never a texture).
uint16_t GetBackgroundTextureId(uint32_t entry);
