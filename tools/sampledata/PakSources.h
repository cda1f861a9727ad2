#pragma once
// The resources of "game.pak" from their readable sources in one folder:
// resource 0 is the fixed-id table of fixed-ids.txt (28 ids), then one
// resource per entry of resources.txt, in order. An entry is a file name,
// taken as it is, or "texture <file>" / "model <file>", a text source that
// the texture or model writer converts, "shapes <file>", an RGBA texture
// drawn from shapes (ShapePicture.h), "sheet <file>", an effect sprite
// sheet source (SpriteSetWriter.h), "font <file>", the texture of a font
// source (FontWriter.h), "lights <file>", light definitions
// (LightDefWriter.h), "renderindex <file>" / "renderblock <file>", the
// render-block index or a render block (RenderBlockWriter.h; a block's image
// files are named relative to its source), "objectgroups <file>", the
// object-group definition (ObjectGroupWriter.h), "pedsprites <file>", the
// ped sprite animation table (PedSpriteWriter.h), which fixed-id entry
// kFixedIdPedSpriteAnimations must name, "pedcolours <file>", the ped
// colour table (PedInfoWriter.h), which fixed-id entry kFixedIdPedColours
// must name, "propdefs <file>" and "propclasses <file>", the prop
// definitions and the prop class table (PropDataWriter.h; a definition's
// model may name the file of an earlier "model" line), which fixed-id
// entries kFixedIdPropDefinitions and kFixedIdPropClasses must name,
// "city <plan>", the sample city's
// resources from its plan (CityRenderBlocks.h: the render-block index, two
// texture lists, the object-group definition, the textures and the
// blocks, which fixed-id entries 0, 1, 2, 18 and 27 must name), "vehicles
// <file>", the vehicle information, the vehicle colour table and the
// vehicles' models (VehicleInfoWriter.h; fixed-id entries 4 and 5 must name
// the first two), "radartile <plan> <n>" / "radartable <plan> <blank
// texture file> <overlay texture file>", a tile of the radar's map of the
// plan and the radar's tile table (CityRadarTiles.h; the table names the
// tiles' lines wherever they stand and the two textures by their "texture"
// lines; fixed-id entry 22 must name the table), "turfmap <plan> <size>",
// the turf map's picture of the plan, size x size texels (CityTurfMap.h;
// a power of two from 16 to 2048), "idtable
// <file>", a table of 16-bit resource ids by index ("entries N", then
// "<index> <id>" lines; the others hold 65535), or "u16 <numbers>", an array
// of little-endian 16-bit numbers.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

constexpr size_t kFixedIdCount = 28;

// What a resource of the package is, by the source line that made it (the
// fuzz targets take their seeds by kind).
enum class ePakResourceKind : uint8_t {
    kFixedIds,
    kFile,  // a plain file, "u16" numbers
    kIdTable,  // "idtable", and the city's resident texture lists
    kTexture,  // "texture", "font" and the city's textures
    kModel,
    kEffectSheet,
    kLightDefs,
    kRenderIndex,
    kRenderBlock,
    kObjectGroups,
    kPedSprites,
    kPedColours,
    kPropDefinitions,
    kPropClasses,
    kVehicleInfo,
    kVehicleColours,
};

// False, with the reason (file and line) in error when given, when a source
// is missing or malformed. With kinds, it gets the kind of each resource.
bool BuildPakResources(const std::filesystem::path& folder,
                       std::vector<std::vector<uint8_t>>& resources, std::string* error,
                       std::vector<ePakResourceKind>* kinds = nullptr);

bool ReadFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes);
// False, with "cannot read <path>" in error when given.
bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string* error);

// Calls each(path, text) on every <folder>/<prefix>*.txt, in name order (the
// output should not depend on directory order). False, with the reason in
// error, when the folder cannot be listed, a file cannot be read or each
// returns false.
template <typename Each>
bool ForEachTextSource(const std::filesystem::path& folder, std::string_view prefix,
                       std::string& error, Each each) {
    std::vector<std::filesystem::path> paths;
    std::error_code failure;
    for (std::filesystem::directory_iterator it(folder, failure), end; !failure && it != end;
         it.increment(failure)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file() && it->path().extension() == ".txt" &&
            name.starts_with(prefix)) {
            paths.push_back(it->path());
        }
    }
    if (failure) {
        error = "cannot list " + folder.string() + ": " + failure.message();
        return false;
    }
    std::sort(paths.begin(), paths.end());
    for (const std::filesystem::path& path : paths) {
        std::string text;
        if (!ReadTextFile(path, text, &error)) return false;
        if (!each(path, text)) return false;
    }
    return true;
}
