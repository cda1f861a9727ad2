#pragma once
// The sample city's resources of "game.pak", from its plan and faces: the
// render-block index with the start positions, the two resident texture
// lists, the object-group definition, a texture per material and a render
// block per 120 x 120 units of the district. Faces are cut at the 60-unit
// cells and each cell's quarter of its block holds them: a group per
// building, tree or stall (culled together) and one for the ground and the
// harbour's sea tiles; in a group, an instance for the lit faces (render
// kind 0), one for the daytime shadows (kind 1, day list) and one for the
// lit windows and lamp light (kind 2, night list). Street lamps become the
// blocks' lights.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/CityScene.h"

// Model ids of the index: instances of these are drawn as sea and lake.
inline constexpr uint16_t kCitySeaModel = 700;
inline constexpr uint16_t kCityLakeModel = 701;
// The model id of every other piece of city geometry.
inline constexpr uint16_t kCityGeometryModel = 1;

// Where the city's resources lie in the package, in this order.
struct sCityResourceIds {
    uint16_t index = 0;
    uint16_t groundTextures = 0;    // resident list: the ground's materials
    uint16_t buildingTextures = 0;  // resident list: the rest
    uint16_t objectGroups = 0;
    uint16_t firstTexture = 0;  // then one per material, in material order
    // The blocks, row by row from the south-west: the first inPlaceBlocks
    // from firstBlock, the rest from restBlocks.
    uint16_t firstBlock = 0;
    uint16_t inPlaceBlocks = 0xFFFF;
    uint16_t restBlocks = 0;

    uint16_t Block(size_t n) const {
        return static_cast<uint16_t>(n < inPlaceBlocks ? firstBlock + n : restBlocks + (n - inPlaceBlocks));
    }

    uint16_t Texture(eCityMaterial material) const {
        return static_cast<uint16_t>(firstTexture + static_cast<uint16_t>(material));
    }
};

// Appends the city's resources, the first at id resources.size(); false,
// with the reason, when the city outgrows a limit of the formats or of the
// world renderer (vertices of a model, placements of a 3 x 3 window, ...).
bool AppendCityResources(const cCityPlan& plan, const sCityScene& scene,
                         std::vector<std::vector<uint8_t>>& resources, sCityResourceIds& ids, std::string* error);
// The same in two steps, so other resources may lie between the tables and
// the blocks: the index (left empty), the texture lists, the object groups
// and the textures' places; then, at the end, the blocks, filling in the
// index and the textures.
// The tables step keeps room for the first few blocks, so a package's
// ids after the city line stay where a city of that many blocks left them.
inline constexpr uint16_t kCityBlocksInPlace = 36;
void AppendCityTables(const cCityPlan& plan, std::vector<std::vector<uint8_t>>& resources, sCityResourceIds& ids);
bool AppendCityBlocks(const cCityPlan& plan, const sCityScene& scene, std::vector<std::vector<uint8_t>>& resources,
                      sCityResourceIds& ids, std::string* error);
