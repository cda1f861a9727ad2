/*
 * Builds the contents of a resource package from a folder: a table of fixed ids, then the
 * resources that the lines of resources.txt ask for, where a resource's position in the list is
 * its id. Lines are handled in order, each by the converter for its first word. Work that needs
 * later ids waits for the end of the list: the city's render blocks are appended, then prop
 * definitions and radar tables fill the slots reserved for them. Last, the fixed ids are checked
 * against what was made. A list of kinds is kept in step with the resources.
 */
#include "tools/sampledata/PakSources.h"

#include <fstream>
#include <map>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedResourceIds.h"
#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/CityRadarTiles.h"
#include "tools/sampledata/CityTurfMap.h"
#include "tools/sampledata/CityRenderBlocks.h"
#include "tools/sampledata/CityScene.h"
#include "tools/sampledata/FontWriter.h"
#include "tools/sampledata/LightDefWriter.h"
#include "tools/sampledata/ModelWriter.h"
#include "tools/sampledata/ObjectGroupWriter.h"
#include "tools/sampledata/PedInfoWriter.h"
#include "tools/sampledata/PedSpriteWriter.h"
#include "tools/sampledata/PropDataWriter.h"
#include "tools/sampledata/RenderBlockWriter.h"
#include "tools/sampledata/ShapePicture.h"
#include "tools/sampledata/SourceText.h"
#include "tools/sampledata/SpriteSetWriter.h"
#include "tools/sampledata/TextureWriter.h"
#include "tools/sampledata/VehicleInfoWriter.h"

namespace {

namespace fs = std::filesystem;

// Resource 0: the fixed ids as u16.
bool MakeFixedIdTable(const fs::path& path, std::vector<uint8_t>& table, std::string* error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    cSourceLines lines(text);
    std::vector<uint32_t> ids;
    for (std::vector<std::string_view> words; lines.Next(words);) {
        // Line breaks carry no meaning here: the ids are numbered in reading order across the
        // whole file.
        for (const std::string_view word : words) {
            int32_t id = 0;
            if (!ParseNumber(word, 0, 0xFFFF, id)) {
                SetError(error, path.string() + ": " + lines.Where() + "\"" + std::string(word) +
                                    "\" is not a resource id");
                return false;
            }
            ids.push_back(static_cast<uint32_t>(id));
        }
    }
    // The count must match exactly, because one id left out would shift those after it into the
    // wrong entries.
    if (ids.size() != kFixedIdCount) {
        SetError(error, path.string() + ": " + std::to_string(ids.size()) + " ids, expected " +
                            std::to_string(kFixedIdCount));
        return false;
    }
    table.clear();
    for (const uint32_t id : ids) {
        // Low byte first: 300 becomes the bytes 44 and 1.
        table.push_back(static_cast<uint8_t>(id));
        table.push_back(static_cast<uint8_t>(id >> 8));
    }
    return true;
}

// An id table: "entries N" first, then "<index> <id>" lines; the indexes not
// given hold 65535, no resource. Written as little-endian 16-bit ids.
bool ConvertIdTableText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    constexpr uint16_t kNoId = 0xFFFF;
    cSourceLines lines(text);
    std::vector<uint16_t> ids;
    std::vector<bool> given;
    for (std::vector<std::string_view> words; lines.Next(words);) {
        // given is empty until the header line is taken, and a count of at least 1 keeps it filled
        // from then on, so it also tells the two stages apart. A second "entries" line is then
        // refused as a bad index.
        if (given.empty()) {
            int32_t count = 0;
            if (words.size() != 2 || words[0] != "entries" || !ParseNumber(words[1], 1, 0x7FFF, count)) {
                SetError(error, lines.Where() + "expected \"entries <count>\" first");
                return false;
            }
            ids.assign(static_cast<size_t>(count), kNoId);
            given.assign(static_cast<size_t>(count), false);
            continue;
        }
        int32_t index = 0;
        int32_t id = 0;
        if (words.size() != 2 || !ParseNumber(words[0], 0, static_cast<int32_t>(ids.size()) - 1, index) ||
            !ParseNumber(words[1], 0, 0xFFFF, id)) {
            SetError(error, lines.Where() + "expected \"<index below " + std::to_string(ids.size()) +
                                "> <16-bit id>\"");
            return false;
        }
        // Duplicates are found through given and not through the stored id, because a line may set
        // 65535 itself.
        if (given[static_cast<size_t>(index)]) {
            SetError(error, lines.Where() + "index " + std::to_string(index) + " is given twice");
            return false;
        }
        given[static_cast<size_t>(index)] = true;
        ids[static_cast<size_t>(index)] = static_cast<uint16_t>(id);
    }
    // Reached only by a text with no content at all, since a first line other than the header has
    // already failed.
    if (given.empty()) {
        SetError(error, "no \"entries <count>\" line");
        return false;
    }
    out.clear();
    // "entries 4" followed by "2 700" gives 65535, 65535, 700, 65535, thus the bytes FF FF FF FF
    // BC 02 FF FF.
    for (const uint16_t id : ids) AppendLittleEndian(out, id, 2);
    return true;
}

using Converter = bool (*)(std::string_view text, std::vector<uint8_t>& out, std::string* error);

// Runs a converter that needs nothing but the text. Its reason is caught in a separate string so
// that the file's path can be put in front of it.
bool ConvertSource(const fs::path& path, Converter convert, std::vector<uint8_t>& out,
                   std::string* error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    std::string reason;
    if (!convert(text, out, &reason)) {
        SetError(error, path.string() + ": " + reason);
        return false;
    }
    return true;
}

// The ids of the resources made so far from one kind of line, by the file
// the line names.
using tResourceIds = std::map<std::string, uint16_t, std::less<>>;

// The lookup keeps a reference to ids, so it must not outlive the map; here it is made for a
// single converter call. std::less<> lets find take the string_view without building a string.
tResourceLookup LookupIn(const tResourceIds& ids) {
    return [&ids](std::string_view file) -> std::optional<uint16_t> {
        const auto found = ids.find(file);
        if (found == ids.end()) return std::nullopt;
        return found->second;
    };
}

// A source whose converter names earlier resources by their files.
bool ConvertNaming(const fs::path& path, const tResourceIds& ids,
                   bool (*convert)(std::string_view, const tResourceLookup&, std::vector<uint8_t>&, std::string*),
                   std::vector<uint8_t>& out, std::string* error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    std::string reason;
    if (convert(text, LookupIn(ids), out, &reason)) return true;
    SetError(error, path.string() + ": " + reason);
    return false;
}

// The plan in the file, or false with the file named in the reason.
bool ReadPlanFile(const fs::path& path, cCityPlan& plan, std::string* error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    std::string reason;
    if (!ParseCityPlan(text, plan, &reason)) {
        SetError(error, path.string() + ": " + reason);
        return false;
    }
    return true;
}

// "turfmap <plan> <size>": the turf map's picture of the plan, size x size
// texels (CityTurfMap.h).
bool MakeTurfMap(const fs::path& folder, const std::vector<std::string_view>& words, const std::string& where,
                 std::vector<uint8_t>& out, std::string* error) {
    int32_t size = 0;
    // A power of two has a single bit set, so taking out its lowest set bit leaves 0: 128 & 127 is
    // 0, while 96 & 95 is 64 and is refused.
    if (!ParseNumber(words[2], kTurfMapMinSide, kTurfMapMaxSide, size) || (size & (size - 1)) != 0) {
        SetError(error, where + "the turf map's side is a power of two from " + std::to_string(kTurfMapMinSide) +
                            " to " + std::to_string(kTurfMapMaxSide) + ", not " + Quoted(words[2]));
        return false;
    }
    // The side is checked first, so a wrong one is reported without reading the plan.
    cCityPlan plan;
    if (!ReadPlanFile(folder / std::string(words[1]), plan, error)) return false;
    return EncodeTexture(PaintTurfMap(plan, size), kTurfMapFormat, out, error);
}

// One entry of resources.txt; models name the textures of earlier lines.
bool MakeResource(const fs::path& folder, const std::vector<std::string_view>& words,
                  const std::string& where, const tResourceIds& textures, std::vector<uint8_t>& out,
                  std::string* error) {
    // A single word is a file taken byte for byte, so this test stands before the keywords.
    if (words.size() == 1) {
        const fs::path path = folder / std::string(words[0]);
        if (ReadFileBytes(path, out)) return true;
        SetError(error, "cannot read " + path.string());
        return false;
    }
    // Keyword and word count are tested together here and below, so a keyword with too many words
    // falls through to the message at the end.
    if (words.size() == 2 && words[0] == "texture") {
        return ConvertSource(folder / std::string(words[1]), ConvertTextureText, out, error);
    }
    if (words.size() == 2 && words[0] == "vehiclepaint") {
        return ConvertSource(folder / std::string(words[1]), MakeVehiclePaintTexture, out, error);
    }
    if (words.size() == 2 && words[0] == "shapes") {
        return ConvertSource(folder / std::string(words[1]), ConvertShapeTextureText, out, error);
    }
    if (words.size() == 2 && words[0] == "model") {
        // ConvertModelText is overloaded; the function type that ConvertNaming expects picks the
        // version with a lookup. textures holds the lines read so far, so a texture must stand
        // above the models that name it.
        return ConvertNaming(folder / std::string(words[1]), textures, ConvertModelText, out, error);
    }
    if (words.size() == 2 && words[0] == "sheet") {
        return ConvertSource(folder / std::string(words[1]), ConvertEffectSheetText, out, error);
    }
    if (words.size() == 2 && words[0] == "lights") {
        return ConvertSource(folder / std::string(words[1]), ConvertLightDefText, out, error);
    }
    if (words.size() == 2 && words[0] == "renderindex") {
        return ConvertSource(folder / std::string(words[1]), ConvertRenderIndexText, out, error);
    }
    if (words.size() == 2 && words[0] == "renderblock") {
        // This converter also takes the folder of the source, which the Converter type has no room
        // for, so reading the text and naming the file in the error are done here.
        const fs::path path = folder / std::string(words[1]);
        std::string text;
        if (!ReadTextFile(path, text, error)) return false;
        std::string reason;
        if (ConvertRenderBlockText(text, path.parent_path(), out, &reason)) return true;
        SetError(error, path.string() + ": " + reason);
        return false;
    }
    if (words.size() == 2 && words[0] == "objectgroups") {
        return ConvertSource(folder / std::string(words[1]), ConvertObjectGroupText, out, error);
    }
    if (words.size() == 2 && words[0] == "pedsprites") {
        return ConvertSource(folder / std::string(words[1]), ConvertPedSpriteText, out, error);
    }
    if (words.size() == 2 && words[0] == "pedcolours") {
        return ConvertSource(folder / std::string(words[1]), ConvertPedColourText, out, error);
    }
    if (words.size() == 3 && words[0] == "turfmap") return MakeTurfMap(folder, words, where, out, error);
    if (words.size() == 2 && words[0] == "propdefs") {
        // Converted once every model line is known (BuildPakResources).
        out.clear();
        // The empty entry still takes its place in the list, which settles the ids of the lines
        // after it.
        return true;
    }
    if (words.size() == 2 && words[0] == "propclasses") {
        return ConvertSource(folder / std::string(words[1]), ConvertPropClassText, out, error);
    }
    if (words.size() == 2 && words[0] == "idtable") {
        return ConvertSource(folder / std::string(words[1]), ConvertIdTableText, out, error);
    }
    if (words.size() == 2 && words[0] == "font") {
        // The package holds the font's texture; its file goes to the archive.
        sFontOutputs font;
        if (!ConvertFontSource(folder / std::string(words[1]), font, error)) return false;
        // The entry has to be the texture itself, so a font that refers to a picture instead is
        // refused.
        if (!font.pictureName.empty()) {
            SetError(error, where + "the font's texture is the picture " + font.pictureName);
            return false;
        }
        out = std::move(font.texture);
        return true;
    }
    if (words.size() >= 2 && words[0] == "u16") {
        out.clear();
        // Written low byte first: "u16 1 256" gives the bytes 1, 0, 0, 1.
        for (size_t i = 1; i < words.size(); ++i) {
            int32_t value = 0;
            if (!ParseNumber(words[i], 0, 0xFFFF, value)) {
                SetError(error, where + "\"" + std::string(words[i]) + "\" is not a 16-bit number");
                return false;
            }
            out.push_back(static_cast<uint8_t>(value));
            out.push_back(static_cast<uint8_t>(value >> 8));
        }
        return true;
    }
    SetError(error, where +
                        "expected a file name, \"texture <file>\", \"model <file>\", "
                        "\"sheet <file>\", \"font <file>\", \"lights <file>\", "
                        "\"renderindex <file>\", \"renderblock <file>\", "
                        "\"objectgroups <file>\", \"pedsprites <file>\", \"pedcolours <file>\", "
                        "\"propdefs <file>\", \"propclasses <file>\", \"idtable <file>\" or "
                        "\"u16 <numbers>\"");
    return false;
}

// The game finds the ped sprite table, the ped colour table and the two prop
// tables through one fixed-id entry each, so a package that has such a
// table must name it there.
bool CheckTableEntry(const fs::path& folder, const std::vector<uint8_t>& fixedIds, int32_t entry, const char* what,
                     const std::vector<size_t>& tables, std::string* error) {
    // A package without such a table has nothing to check. With several, an entry that names one
    // of them is enough, and the message speaks of the first.
    if (tables.empty()) return true;
    const size_t at = 2 * static_cast<size_t>(entry);
    // Entry 4 sits at bytes 8 and 9. An entry past the end counts as 0, which is the id of the
    // fixed table itself and so matches none of the tables checked here.
    const uint32_t named = fixedIds.size() >= at + 2 ? ReadLittleEndian16(fixedIds.data() + at) : 0u;
    for (const size_t table : tables) {
        if (named == table) return true;
    }
    SetError(error, (folder / "fixed-ids.txt").string() + ": entry " + std::to_string(entry) + " names resource " +
                        std::to_string(named) + ", but " + what + " is resource " + std::to_string(tables.front()));
    return false;
}

// The game finds the city through fixed-id entries, so a package that has
// the city must name its resources there.
bool CheckCityEntries(const fs::path& folder, const std::vector<uint8_t>& fixedIds,
                      const std::optional<sCityResourceIds>& city, std::string* error) {
    if (!city) return true;
    const struct {
        int32_t entry;
        uint16_t id;
        const char* what;
    } entries[] = {
        {kFixedIdRenderBlockIndex, city->index, "the render-block index"},
        {kFixedIdWorldTexturesA, city->groundTextures, "the ground's texture list"},
        {kFixedIdWorldTexturesB, city->buildingTextures, "the buildings' texture list"},
        {kFixedIdObjectGroups, city->objectGroups, "the object-group definition"},
        {kFixedIdWaterTexture, city->Texture(eCityMaterial::kWater), "the water texture"},
    };
    // Each entry has one resource it must name, and the check stops at the first that names
    // another.
    for (const auto& e : entries) {
        const size_t at = 2 * static_cast<size_t>(e.entry);
        const uint32_t named = fixedIds.size() >= at + 2 ? ReadLittleEndian16(fixedIds.data() + at) : 0u;
        if (named != e.id) {
            SetError(error, (folder / "fixed-ids.txt").string() + ": entry " + std::to_string(e.entry) + " names resource " +
                                std::to_string(named) + ", but " + e.what + " is resource " + std::to_string(e.id));
            return false;
        }
    }
    return true;
}

// The city from its plan: its tables where its line stands, its render
// blocks, as many as the world needs, after every other line, where they
// move no other resource's id.
struct sPendingCity {
    // Plan and scene are kept from the city line to the end of the list, where FinishCity needs
    // them to append the blocks.
    fs::path planPath;
    cCityPlan plan;
    sCityScene scene;
    sCityResourceIds ids;
};

// Runs where the city line stands, so the tables take the next free ids. city.ids is read right
// after this by AppendCityKinds and, once the list has ended, by FinishCity and the fixed-id
// check.
bool AppendCity(const fs::path& planPath, std::vector<std::vector<uint8_t>>& resources, sPendingCity& city,
                std::string* error) {
    city.planPath = planPath;
    if (!ReadPlanFile(planPath, city.plan, error)) return false;
    city.scene = BuildCityScene(city.plan);
    AppendCityTables(city.plan, resources, city.ids);
    return true;
}

// The list grows here by a number of blocks the caller does not know beforehand, so the caller
// must extend the kinds to the new size right after.
bool FinishCity(sPendingCity& city, std::vector<std::vector<uint8_t>>& resources, std::string* error) {
    std::string reason;
    if (!AppendCityBlocks(city.plan, city.scene, resources, city.ids, &reason)) {
        SetError(error, city.planPath.string() + ": " + reason);
        return false;
    }
    return true;
}

// The vehicles' resources from their source, appended at the end.
bool AppendVehicles(const fs::path& path, const tResourceIds& textures, std::vector<std::vector<uint8_t>>& resources,
                    sVehicleResourceIds& ids, std::string* error) {
    std::string text;
    if (!ReadTextFile(path, text, error)) return false;
    std::string reason;
    // The lookup holds the "texture" lines read so far, so a texture that the vehicles name must
    // stand above the vehicles line.
    if (AppendVehicleResources(text, LookupIn(textures), resources, ids, &reason)) return true;
    SetError(error, path.string() + ": " + reason);
    return false;
}

// kinds runs parallel to resources, so the order here has to mirror that of
// AppendVehicleResources: information, colours, then the models, 2 + modelCount entries in all.
void AppendVehicleKinds(const sVehicleResourceIds& ids, std::vector<ePakResourceKind>& kinds) {
    kinds.push_back(ePakResourceKind::kVehicleInfo);
    kinds.push_back(ePakResourceKind::kVehicleColours);
    kinds.insert(kinds.end(), ids.modelCount, ePakResourceKind::kModel);
}

// The game finds the two vehicle tables through fixed-id entries 4 and 5.
bool CheckVehicleEntries(const fs::path& folder, const std::vector<uint8_t>& fixedIds,
                         const std::optional<sVehicleResourceIds>& vehicles, std::string* error) {
    if (!vehicles) return true;
    // The && stops at the first entry that is wrong, so the second check cannot overwrite its
    // message.
    return CheckTableEntry(folder, fixedIds, 4, "the vehicle information", {vehicles->info}, error) &&
           CheckTableEntry(folder, fixedIds, 5, "the vehicle colour table", {vehicles->colours}, error);
}

// The kind of the resource one line of resources.txt makes.
ePakResourceKind KindOfLine(const std::vector<std::string_view>& words) {
    static constexpr std::pair<std::string_view, ePakResourceKind> kKinds[] = {
        {"texture", ePakResourceKind::kTexture},
        {"shapes", ePakResourceKind::kTexture},
        {"vehiclepaint", ePakResourceKind::kTexture},
        {"font", ePakResourceKind::kTexture},
        {"turfmap", ePakResourceKind::kTexture},
        {"model", ePakResourceKind::kModel},
        {"sheet", ePakResourceKind::kEffectSheet},
        {"lights", ePakResourceKind::kLightDefs},
        {"renderindex", ePakResourceKind::kRenderIndex},
        {"renderblock", ePakResourceKind::kRenderBlock},
        {"objectgroups", ePakResourceKind::kObjectGroups},
        {"pedsprites", ePakResourceKind::kPedSprites},
        {"pedcolours", ePakResourceKind::kPedColours},
        {"idtable", ePakResourceKind::kIdTable},
        {"propdefs", ePakResourceKind::kPropDefinitions},
        {"propclasses", ePakResourceKind::kPropClasses},
    };
    // Goes by the first word alone. A word not in the table, such as "u16" or the name of a plain
    // file, gives kFile.
    for (const auto& [word, kind] : kKinds) {
        if (words[0] == word) return kind;
    }
    return ePakResourceKind::kFile;
}

// The kinds of the city's tables, which end at id end, and of its blocks,
// from their first to the end.
void AppendCityKinds(const sCityResourceIds& ids, size_t end, std::vector<ePakResourceKind>& kinds) {
    // Growing to end adds one kind for each resource the city has just appended and leaves the
    // earlier kinds alone; the lines below then replace kFile where the resource has a kind of its
    // own.
    kinds.resize(end, ePakResourceKind::kFile);
    kinds[ids.index] = ePakResourceKind::kRenderIndex;
    kinds[ids.groundTextures] = ePakResourceKind::kIdTable;
    kinds[ids.buildingTextures] = ePakResourceKind::kIdTable;
    kinds[ids.objectGroups] = ePakResourceKind::kObjectGroups;
    // The ranges are half open. With firstTexture 14, firstBlock 20 and end 22, ids 14 to 19 are
    // textures, and 20 and 21 are blocks.
    std::fill(kinds.begin() + ids.firstTexture, kinds.begin() + ids.firstBlock, ePakResourceKind::kTexture);
    std::fill(kinds.begin() + ids.firstBlock, kinds.end(), ePakResourceKind::kRenderBlock);
}

// Relies on kinds covering every resource except the blocks that FinishCity has just appended, so
// whatever the resize adds is a block.
void AppendCityBlockKinds(size_t end, std::vector<ePakResourceKind>& kinds) {
    kinds.resize(end, ePakResourceKind::kRenderBlock);
}

// The radar's map from a plan: "radartile <plan> <n>" paints tile n of the
// plan's grid (CityRadarTiles.h), "radartable <plan> <blank texture>
// <overlay texture>" writes the tile table that names the tiles and the
// two textures by their lines. The table is made once every line is read,
// so the tiles may follow it: new tiles go at the end of the list, where
// they leave the ids of every line before them alone.

struct sRadarMapLines {
    // One plan with its grid and the tiles painted so far, shared by all radar lines that name the
    // same plan.
    struct sPlan {
        cCityPlan plan;
        sRadarTileGrid grid;
        std::map<int32_t, uint16_t> tiles;  // by index, the resource painted
    };
    // A radartable line waiting for the end of the list. id is its reserved slot in resources, the
    // textures stay names because their lines may come later, and where keeps the line's position
    // for messages given after the loop.
    struct sTable {
        size_t id = 0;
        std::string plan, blank, overlay, where;
    };
    // std::map does not move its entries when others are added, so the pointers that RadarPlan
    // hands out stay valid.
    std::map<std::string, sPlan, std::less<>> plans;  // by the plan's path
    std::vector<sTable> tables;
};

// The plan of a radar line, read once.
sRadarMapLines::sPlan* RadarPlan(const fs::path& path, sRadarMapLines& lines, std::string* error) {
    // Normalising works on the text of the path alone: maps/../city.txt and city.txt become one
    // key and so share their tiles.
    const std::string key = path.lexically_normal().string();
    if (const auto found = lines.plans.find(key); found != lines.plans.end()) return &found->second;
    sRadarMapLines::sPlan made;
    if (!ReadPlanFile(path, made.plan, error)) return nullptr;
    std::string reason;
    if (!RadarTileGridOf(made.plan, made.grid, &reason)) {
        SetError(error, path.string() + ": " + reason);
        return nullptr;
    }
    // Stored only once the plan is read and its grid is made, so a plan that failed leaves no
    // entry behind.
    return &lines.plans.emplace(key, std::move(made)).first->second;
}

bool MakeRadarTile(const fs::path& folder, const std::vector<std::string_view>& words, const std::string& where,
                   size_t id, sRadarMapLines& lines, std::vector<uint8_t>& out, std::string* error) {
    // A null plan comes either from a wrong word count, which has no message yet, or from
    // RadarPlan, which has set its own; the test below keeps the latter from being overwritten.
    sRadarMapLines::sPlan* plan = words.size() == 3 ? RadarPlan(folder / std::string(words[1]), lines, error) : nullptr;
    if (plan == nullptr) {
        if (words.size() != 3) SetError(error, where + "expected \"radartile <plan> <tile>\"");
        return false;
    }
    int32_t index = 0;
    if (!ParseNumber(words[2], 0, plan->grid.Count() - 1, index)) {
        SetError(error, where + "the plan's radar map has tiles 0 to " + std::to_string(plan->grid.Count() - 1) +
                            ", not " + Quoted(words[2]));
        return false;
    }
    // emplace refuses an index already there, which is how a second line for the same tile shows.
    // The id noted is the slot the caller has added for this tile.
    if (!plan->tiles.emplace(index, static_cast<uint16_t>(id)).second) {
        SetError(error, where + "radar tile " + std::to_string(index) + " is painted twice");
        return false;
    }
    return EncodeTexture(PaintRadarTile(plan->plan, plan->grid, index), kRadarTileFormat, out, error);
}

bool NoteRadarTable(const fs::path& folder, const std::vector<std::string_view>& words, const std::string& where,
                    size_t id, sRadarMapLines& lines, std::string* error) {
    if (words.size() != 4) {
        SetError(error, where + "expected \"radartable <plan> <blank tile texture> <overlay texture>\"");
        return false;
    }
    const fs::path plan = folder / std::string(words[1]);
    // Loading the plan now reports a bad one at its own line, and it guarantees the entry that
    // MakeRadarTables later looks up without a test.
    if (RadarPlan(plan, lines, error) == nullptr) return false;
    // The plan's name must be normalised as in RadarPlan, or the later lookup by this key would
    // miss.
    lines.tables.push_back({id, plan.lexically_normal().string(), std::string(words[2]), std::string(words[3]), where});
    return true;
}

// Every table once all lines are read: each tile of its grid must have its
// line, and the two textures theirs.
bool MakeRadarTables(const sRadarMapLines& lines, const tResourceIds& textures,
                     std::vector<std::vector<uint8_t>>& resources, std::string* error) {
    for (const sRadarMapLines::sTable& table : lines.tables) {
        const sRadarMapLines::sPlan& plan = lines.plans.find(table.plan)->second;
        std::vector<uint16_t> tiles;
        // Goes by tile index and not by line order, so tiles[i] is the resource of tile i however
        // the lines were arranged. With a grid of 4 tiles and lines for 0, 1 and 3, the error
        // names tile 2.
        for (int32_t i = 0; i < plan.grid.Count(); ++i) {
            const auto found = plan.tiles.find(i);
            if (found == plan.tiles.end()) {
                SetError(error, table.where + "radar tile " + std::to_string(i) + " of " +
                                    std::to_string(plan.grid.Count()) + " has no \"radartile\" line");
                return false;
            }
            tiles.push_back(found->second);
        }
        // This map holds the files of "texture" lines; a texture made by a shapes, font or
        // vehiclepaint line is not found here. The lines may stand below the table's, as all have
        // been read by now.
        const auto blank = textures.find(table.blank);
        const auto overlay = textures.find(table.overlay);
        if (blank == textures.end() || overlay == textures.end()) {
            SetError(error, table.where + "no \"texture\" line makes " +
                                Quoted(blank == textures.end() ? table.blank : table.overlay));
            return false;
        }
        // Fills the slot that was left empty when the line was read, so the table keeps the id its
        // line gave it.
        resources[table.id] = RadarTileTableBytes(plan.grid, blank->second, tiles, overlay->second);
    }
    return true;
}

}  // namespace

// An empty file is a success with no bytes; a file that cannot be opened leaves bytes as they
// were.
bool ReadFileBytes(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Goes through the binary reader, so line ends reach cSourceLines as they stand in the file. text
// is replaced on success and left alone on failure.
bool ReadTextFile(const fs::path& path, std::string& text, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) {
        SetError(error, "cannot read " + path.string());
        return false;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// resources is emptied first and may be partly filled after a failure, while kinds may be null and
// is written on success alone. An id is an index into resources, so a new step may append or fill
// a slot but must not insert or remove one.
bool BuildPakResources(const fs::path& folder, std::vector<std::vector<uint8_t>>& resources,
                       std::string* error, std::vector<ePakResourceKind>* kinds) {
    // Starts with the kind of resource 0; each branch of the loop has to add as many kinds as it
    // adds resources.
    std::vector<ePakResourceKind> madeKinds(1, ePakResourceKind::kFixedIds);
    resources.assign(1, {});
    // Made before the list is read, but its entries can be compared with the real ids only at the
    // end.
    if (!MakeFixedIdTable(folder / "fixed-ids.txt", resources[0], error)) return false;
    const fs::path listPath = folder / "resources.txt";
    std::string list;
    if (!ReadTextFile(listPath, list, error)) return false;
    cSourceLines lines(list);
    std::vector<size_t> pedSpriteTables;
    std::vector<size_t> pedColourTables;
    std::vector<size_t> propDefinitionTables;
    std::vector<size_t> propClassTables;
    std::vector<std::pair<size_t, std::string>> propDefinitionFiles;
    // While the loop runs this holds the lines read so far, which is why textures must stand above
    // their users; models below is used after the loop and then holds all model lines.
    tResourceIds textures;
    tResourceIds models;
    std::optional<sPendingCity> pendingCity;
    // Stays empty without a city line, which lets CheckCityEntries pass. pendingCity also tells
    // the loop that such a line was seen.
    std::optional<sCityResourceIds> city;
    std::optional<sVehicleResourceIds> vehicles;
    sRadarMapLines radar;
    for (std::vector<std::string_view> words; lines.Next(words);) {
        if (words[0] == "vehicles") {
            if (words.size() != 2 || vehicles) {
                SetError(error, listPath.string() + ": " + lines.Where() + "expected one \"vehicles <file>\" line");
                return false;
            }
            vehicles.emplace();
            if (!AppendVehicles(folder / std::string(words[1]), textures, resources, *vehicles, error)) return false;
            AppendVehicleKinds(*vehicles, madeKinds);
            continue;
        }
        if (words[0] == "city") {
            if (words.size() != 2 || pendingCity) {
                SetError(error, listPath.string() + ": " + lines.Where() + "expected one \"city <plan>\" line");
                return false;
            }
            pendingCity.emplace();
            if (!AppendCity(folder / std::string(words[1]), resources, *pendingCity, error)) return false;
            AppendCityKinds(pendingCity->ids, resources.size(), madeKinds);
            continue;
        }
        if (words[0] == "radartile" || words[0] == "radartable") {
            const size_t id = resources.size();
            // Added before the tile or table is made, so that id is its place in the list; the
            // slot of a table stays empty until MakeRadarTables.
            resources.emplace_back();
            const std::string where = listPath.string() + ": " + lines.Where();
            const bool made = words[0] == "radartile"
                                  ? MakeRadarTile(folder, words, where, id, radar, resources.back(), error)
                                  : NoteRadarTable(folder, words, where, id, radar, error);
            if (!made) return false;
            madeKinds.push_back(words[0] == "radartile" ? ePakResourceKind::kTexture : ePakResourceKind::kFile);
            continue;
        }
        resources.emplace_back();
        // The converter writes through a reference to the last slot, so the list must not grow
        // until it returns, as growing may move the slots.
        if (!MakeResource(folder, words, listPath.string() + ": " + lines.Where(), textures, resources.back(),
                          error)) {
            return false;
        }
        madeKinds.push_back(KindOfLine(words));
        // Resource 0 is the fixed table, so if the list opens with a plain file, that file becomes
        // resource 1.
        const size_t id = resources.size() - 1;
        if (words[0] == "pedsprites") pedSpriteTables.push_back(id);
        if (words[0] == "pedcolours") pedColourTables.push_back(id);
        if (words[0] == "propdefs") {
            propDefinitionTables.push_back(id);
            propDefinitionFiles.emplace_back(id, std::string(words[1]));
        }
        if (words[0] == "propclasses") propClassTables.push_back(id);
        // emplace keeps an entry that is already there, so a file listed twice is named by its
        // first resource.
        if (words[0] == "texture" && words.size() == 2) textures.emplace(std::string(words[1]), static_cast<uint16_t>(id));
        if (words[0] == "model" && words.size() == 2) models.emplace(std::string(words[1]), static_cast<uint16_t>(id));
    }
    // The blocks are the last resources to be appended: the steps below fill slots that the loop
    // has reserved and add none, so the kinds still match.
    if (pendingCity) {
        if (!FinishCity(*pendingCity, resources, error)) return false;
        AppendCityBlockKinds(resources.size(), madeKinds);
        city = pendingCity->ids;
    }
    // Prop definitions may name the models of any line: those of the props
    // a generated resource such as the city places come after it.
    for (const auto& [id, file] : propDefinitionFiles) {
        // Replaces the empty entry that MakeResource left for the line. Names are looked up among
        // the "model" lines; the models that a vehicles line appends are not in this map.
        if (!ConvertNaming(folder / file, models, ConvertPropDefinitionText, resources[id], error)) return false;
    }
    if (!MakeRadarTables(radar, textures, resources, error)) return false;
    std::vector<size_t> radarTables;
    for (const sRadarMapLines::sTable& table : radar.tables) radarTables.push_back(table.id);
    // The checks need the ids of all tables, so they follow the last step that makes a resource.
    // The chain stops at the first failure, and its message is the one the caller gets.
    if (!CheckTableEntry(folder, resources[0], kFixedIdPedSpriteAnimations, "the ped sprite table", pedSpriteTables,
                         error) ||
        !CheckTableEntry(folder, resources[0], kFixedIdPedColours, "the ped colour table", pedColourTables, error) ||
        !CheckTableEntry(folder, resources[0], kFixedIdPropDefinitions, "the prop definitions", propDefinitionTables,
                         error) ||
        !CheckTableEntry(folder, resources[0], kFixedIdPropClasses, "the prop class table", propClassTables, error) ||
        !CheckTableEntry(folder, resources[0], kFixedIdRadarTileTable, "the radar tile table", radarTables, error) ||
        !CheckCityEntries(folder, resources[0], city, error) || !CheckVehicleEntries(folder, resources[0], vehicles, error)) {
        return false;
    }
    if (kinds) *kinds = std::move(madeKinds);
    return true;
}
