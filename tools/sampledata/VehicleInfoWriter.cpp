#include "tools/sampledata/VehicleInfoWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/foundation/ByteOrder.h"
#include "tools/sampledata/ModelWriter.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

constexpr uint32_t kMaxVehicles = 103;
constexpr uint32_t kAllowableColours = 25;
constexpr uint32_t kColourDisplayAt = 12;
constexpr double kFixed = 4096.0;
// The model writer's steps.
constexpr double kPositionStep = 64.0;
constexpr int16_t kNormalOne = 32767;
constexpr uint32_t kNoCulling = 0x10;
constexpr double kWheelHalfWidth = 0.125;

enum class eUnit : uint8_t {
    kFixed,    // a decimal in 4.12
    kInteger,  // a whole number as it stands
};

// Offsets 52-139 mean one thing to a wheeled vehicle and another to a boat,
// so each kind takes only its own fields there.
enum class eUse : uint8_t {
    kAny,
    kWheeled,
    kBoat,
};

struct sSlot {
    uint32_t at;
    uint32_t width;
};

struct sField {
    std::string_view name;
    uint32_t at;
    uint32_t width;  // 1, 2 or 4 bytes; 0 when the values are scattered
    uint32_t count;
    eUnit unit;
    eUse use = eUse::kAny;
    // Values that do not lie side by side: where each one goes.
    std::array<sSlot, 4> scattered{};
};

constexpr eUse kOnWheels = eUse::kWheeled;
constexpr eUse kOnWater = eUse::kBoat;

constexpr sField kFields[] = {
    {"category", 0, 2, 1, eUnit::kInteger},
    {"size", 40, 2, 3, eUnit::kFixed},
    {"centre", 46, 2, 3, eUnit::kFixed},
    {"driveshare", 52, 2, 1, eUnit::kFixed, kOnWheels},
    {"brakeshare", 54, 2, 1, eUnit::kFixed, kOnWheels},
    {"wheelradius", 56, 2, 1, eUnit::kFixed, kOnWheels},
    {"axles", 58, 2, 2, eUnit::kFixed, kOnWheels},
    {"drag", 62, 2, 1, eUnit::kFixed},
    {"frontskid", 64, 2, 2, eUnit::kFixed, kOnWheels},
    {"rearskid", 68, 2, 2, eUnit::kFixed, kOnWheels},
    {"grip", 72, 2, 1, eUnit::kFixed, kOnWheels},
    {"enginebrake", 74, 2, 1, eUnit::kFixed, kOnWheels},
    {"gears", 76, 1, 1, eUnit::kInteger, kOnWheels},
    {"topspeed", 78, 2, 1, eUnit::kInteger, kOnWheels},
    {"mass", 80, 4, 1, eUnit::kFixed},
    {"brakeforce", 84, 4, 1, eUnit::kFixed, kOnWheels},
    {"rampgrip", 88, 4, 2, eUnit::kFixed, kOnWheels},
    {"steering", 96, 4, 3, eUnit::kFixed, kOnWheels},
    {"torque", 108, 4, 1, eUnit::kFixed, kOnWheels},
    {"revs", 112, 4, 1, eUnit::kFixed, kOnWheels},
    {"sway", 116, 4, 6, eUnit::kFixed, kOnWheels},
    {"buoyancy", 52, 2, 1, eUnit::kFixed, kOnWater},
    {"damping", 54, 2, 1, eUnit::kFixed, kOnWater},
    {"wakeoffset", 60, 2, 1, eUnit::kFixed, kOnWater},
    {"sidedrag", 64, 2, 4, eUnit::kFixed, kOnWater},
    {"handbrake", 0, 0, 4, eUnit::kFixed, kOnWater, {{{56, 2}, {84, 4}, {92, 4}, {72, 2}}}},
    {"thrust", 88, 4, 1, eUnit::kFixed, kOnWater},
    {"rudder", 96, 4, 3, eUnit::kFixed, kOnWater},
    {"risetime", 108, 4, 1, eUnit::kFixed, kOnWater},
    {"toprevs", 112, 4, 1, eUnit::kFixed, kOnWater},
    {"sound", 140, 1, 1, eUnit::kInteger},
    {"radio", 141, 1, 1, eUnit::kInteger},
    {"flags", 142, 2, 1, eUnit::kInteger},
    {"doors", 148, 1, 4, eUnit::kInteger},
    {"seat0", 152, 4, 2, eUnit::kFixed},
    {"seat1", 160, 4, 2, eUnit::kFixed},
    {"seat2", 168, 4, 2, eUnit::kFixed},
    {"seat3", 176, 4, 2, eUnit::kFixed},
    {"rooflight", 184, 4, 3, eUnit::kFixed},
    {"rearlight", 196, 4, 3, eUnit::kFixed},
    {"frontlight", 208, 4, 3, eUnit::kFixed},
    {"exit0", 220, 4, 3, eUnit::kFixed},
    {"exit1", 232, 4, 3, eUnit::kFixed},
    {"exit2", 244, 4, 3, eUnit::kFixed},
    {"exit3", 256, 4, 3, eUnit::kFixed},
    {"seats", 268, 4, 1, eUnit::kInteger},
    {"boot", 272, 1, 1, eUnit::kInteger},
    {"bootcontents", 274, 1, 1, eUnit::kInteger},
};

sSlot SlotOf(const sField& field, uint32_t value) {
    if (field.width == 0) return field.scattered[value];
    return {field.at + field.width * value, field.width};
}

// The water craft categories.
constexpr int64_t kFirstBoatCategory = 2;
constexpr int64_t kLastBoatCategory = 3;

std::vector<std::string_view> SplitList(std::string_view value) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t comma = value.find(',', start);
        parts.push_back(value.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

// The range a field of its width holds, signed unless it is a u8 or u16
// count field.
std::pair<int64_t, int64_t> RangeOf(const sField& field, uint32_t width) {
    const bool isUnsigned = field.unit == eUnit::kInteger && field.name != "doors" && field.name != "boot" &&
                            field.name != "bootcontents" && field.name != "seats";
    const int64_t bits = 8 * width;
    if (isUnsigned) return {0, (int64_t{1} << bits) - 1};
    return {-(int64_t{1} << (bits - 1)), (int64_t{1} << (bits - 1)) - 1};
}

void Put(uint8_t* record, uint32_t at, uint32_t width, int64_t value) {
    for (uint32_t i = 0; i < width; ++i) record[at + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

// "0-11,14": the bits of the colours 0..24 named.
std::optional<uint32_t> ParseColourSet(std::string_view value) {
    uint32_t bits = 0;
    for (const std::string_view part : SplitList(value)) {
        const size_t dash = part.find('-');
        const std::string_view low = part.substr(0, dash);
        const std::string_view high = dash == std::string_view::npos ? low : part.substr(dash + 1);
        const std::optional<int64_t> a = ParseInteger(low, 0, kAllowableColours - 1);
        const std::optional<int64_t> b = ParseInteger(high, 0, kAllowableColours - 1);
        if (!a || !b || *a > *b) return std::nullopt;
        for (int64_t c = *a; c <= *b; ++c) bits |= 1u << c;
    }
    return bits;
}

// The record's moving parts: doors 0-3, the boot and what lies in the boot,
// each naming the model node that carries it.
constexpr std::array<uint32_t, 6> kPartNodeAt{148, 149, 150, 151, 272, 274};
constexpr size_t kBootSlot = 4;
constexpr size_t kBootContentsSlot = 5;
constexpr int32_t kNoNode = -1;

struct sVehicleShape {
    std::array<double, 3> half{1.0, 1.0, 1.0};
    double wheelRadius = 0.0;
    std::array<double, 2> axles{0.0, 0.0};
    int32_t wheels = 4;
    std::array<int32_t, kPartNodeAt.size()> partNodes{kNoNode, kNoNode, kNoNode, kNoNode, kNoNode, kNoNode};
    // The gun's pivot on the body (across, along, up), when it has one.
    std::optional<std::array<double, 3>> gun;
};

// The panels stand one vertex step off the body, so the two never share a
// plane, and two steps thick.
constexpr double kPanelGap = 1.0 / kPositionStep;
constexpr double kPanelThickness = 2.0 / kPositionStep;
// A door's share of the body's length and height, the front door's hinge
// this share of the half length ahead of the middle; the boot lid's share
// of the half length.
constexpr double kDoorLength = 0.4;
constexpr double kFrontHinge = 0.3;
constexpr double kDoorBottom = 0.1;
constexpr double kDoorTop = 0.7;
constexpr double kBootLength = 0.35;
// The tag the game looks for on a turret's or a bow gun's node, and the
// barrel it carries: reaching ahead from the pivot, square and thin.
constexpr int32_t kGunNodeTag = 9;
constexpr double kBarrelLength = 1.0;
constexpr double kBarrelHalfWidth = 0.08;

// Reads back a field the shape needs from the record as written.
double FixedAt(const uint8_t* record, uint32_t at) {
    return static_cast<int16_t>(ReadLittleEndian16(record + at)) / kFixed;
}

sModelSourceVertex Vertex(double x, double y, double z, double nx, double ny, double nz, double u, double v) {
    const auto position = [](double value) { return static_cast<int16_t>(std::lround(value * kPositionStep)); };
    const auto normal = [](double value) { return static_cast<int16_t>(std::lround(value * kNormalOne)); };
    const auto uv = [](double value) { return static_cast<int16_t>(std::lround(value * 2048.0)); };
    sModelSourceVertex vertex;
    vertex.values = {position(x), position(y), position(z), normal(nx), normal(ny), normal(nz), uv(u), uv(v)};
    return vertex;
}

// The texel of a paint colour in the paint texture, as texture coordinates
// of its centre.
std::array<double, 2> PaintTexel(uint32_t colour) {
    return {(static_cast<double>(colour % kVehiclePaintColumns) + 0.5) / kVehiclePaintColumns,
            (static_cast<double>(colour / kVehiclePaintColumns) + 0.5) / kVehiclePaintRows};
}

// The four sides of a box as one strip and, when asked, its top; with a
// paint texel every vertex takes it, so the box shows that one colour.
void AppendBox(sModelSource& model, uint32_t texture, std::array<double, 3> low, std::array<double, 3> high,
               bool top, uint32_t mask = 0xFFFFFFFFu, const std::optional<std::array<double, 2>>& paint = {}) {
    const double r = 1.0 / std::sqrt(2.0);
    const std::array<std::array<double, 2>, 5> corners = {
        {{low[0], low[1]}, {high[0], low[1]}, {high[0], high[1]}, {low[0], high[1]}, {low[0], low[1]}}};
    const auto uv = [&paint](double u, double v) {
        return paint ? *paint : std::array<double, 2>{u, v};
    };
    sModelSourceMesh sides;
    sides.texture = texture;
    sides.flags = kNoCulling;
    sides.mask = mask;
    for (size_t i = 0; i < corners.size(); ++i) {
        const double nx = corners[i][0] < 0.5 * (low[0] + high[0]) ? -r : r;
        const double ny = corners[i][1] < 0.5 * (low[1] + high[1]) ? -r : r;
        const double u = static_cast<double>(i) / 4.0;
        const auto [u0, v0] = uv(u, 0);
        const auto [u1, v1] = uv(u, 1);
        sides.vertices.push_back(Vertex(corners[i][0], corners[i][1], low[2], nx, ny, 0, u0, v0));
        sides.vertices.push_back(Vertex(corners[i][0], corners[i][1], high[2], nx, ny, 0, u1, v1));
    }
    model.meshes.push_back(std::move(sides));
    if (!top) return;
    sModelSourceMesh lid;
    lid.texture = texture;
    lid.flags = kNoCulling;
    lid.mask = mask;
    const std::array<std::array<double, 4>, 4> lidCorners = {
        {{low[0], low[1], 0, 0}, {high[0], low[1], 1, 0}, {low[0], high[1], 0, 1}, {high[0], high[1], 1, 1}}};
    for (const auto& [x, y, u, v] : lidCorners) {
        const auto [pu, pv] = uv(u, v);
        lid.vertices.push_back(Vertex(x, y, high[2], 0, 0, 1, pu, pv));
    }
    model.meshes.push_back(std::move(lid));
}

// The header's eight spare bytes carry the two collision extents that a
// vehicle reads once the game has taken its model into use: at byte 8 the
// body's half height and at byte 10 its larger horizontal half-size, both
// in 1/256 units.
constexpr uint32_t kFirstExtentAt = 8;
constexpr uint32_t kSecondExtentAt = 10;
constexpr double kExtentUnitsPerWorldUnit = 256.0;

void WriteCollisionExtents(const sVehicleShape& shape, std::vector<uint8_t>& model) {
    const auto extent = [](double half) {
        return static_cast<uint16_t>(std::lround(std::min(half * kExtentUnitsPerWorldUnit, 32767.0)));
    };
    WriteLittleEndian16(model.data() + kFirstExtentAt, extent(shape.half[2]));
    WriteLittleEndian16(model.data() + kSecondExtentAt, extent(std::max(shape.half[0], shape.half[1])));
}

// A box in the body's paint: one per colour variant with a paint texture,
// else one of the body texture; hung from node.
void AppendPaintedBox(sModelSource& model, uint32_t node, uint32_t bodyTexture,
                      const std::optional<uint32_t>& paintTexture, std::array<double, 3> low,
                      std::array<double, 3> high, bool top) {
    const size_t first = model.meshes.size();
    if (paintTexture) {
        for (uint32_t colour = 0; colour < kVehicleColourCount; ++colour) {
            AppendBox(model, *paintTexture, low, high, top, 1u << colour, PaintTexel(colour));
        }
    } else {
        AppendBox(model, bodyTexture, low, high, top);
    }
    for (size_t i = first; i < model.meshes.size(); ++i) model.meshes[i].node = node;
}

sModelSourceNode PartNode(double x, double y, double z) {
    sModelSourceNode node;
    node.translation = {static_cast<int32_t>(std::lround(x * kFixed)), static_cast<int32_t>(std::lround(y * kFixed)),
                        static_cast<int32_t>(std::lround(z * kFixed))};
    node.parent = 1;  // the body
    return node;
}

// The nodes the record's parts name, each at its hinge: a door's at its
// front edge on its side (doors 0 and 2 on the left, 1 and 3 on the right;
// 0 and 1 in front), the panel reaching back from it; the boot's at the
// front edge of a lid on the body's top at the back. Nodes no part takes
// (what lies in the boot among them) stay empty at the body's origin.
void AppendPartNodes(sModelSource& model, const sVehicleShape& shape, double lift, uint32_t bodyTexture,
                     const std::optional<uint32_t>& paintTexture) {
    const int32_t last = *std::ranges::max_element(shape.partNodes);
    if (last <= 0) return;
    model.nodes.resize(static_cast<size_t>(last) + 1, PartNode(0, 0, 0));
    const auto& h = shape.half;
    const double height = 2 * h[2];
    const double doorLength = kDoorLength * h[1];
    for (size_t slot = 0; slot < kBootContentsSlot; ++slot) {
        const int32_t node = shape.partNodes[slot];
        if (node <= 0) continue;
        const auto index = static_cast<uint32_t>(node);
        if (slot == kBootSlot) {
            const double length = kBootLength * h[1];
            model.nodes[index] = PartNode(0, -h[1] + length, lift + height);
            const double across = h[0] - kPanelGap;
            AppendPaintedBox(model, index, bodyTexture, paintTexture, {-across, -length, kPanelGap},
                             {across, 0, kPanelGap + kPanelThickness}, true);
            continue;
        }
        const double side = (slot % 2) != 0 ? 1.0 : -1.0;
        const double hinge = slot < 2 ? kFrontHinge * h[1] : kFrontHinge * h[1] - doorLength - kPanelGap;
        model.nodes[index] = PartNode(side * (h[0] + kPanelGap + kPanelThickness / 2), hinge, lift);
        AppendPaintedBox(model, index, bodyTexture, paintTexture, {-kPanelThickness / 2, -doorLength, kDoorBottom * height},
                         {kPanelThickness / 2, 0, kDoorTop * height}, false);
    }
}

// The gun's node after the parts' nodes, hung from the body at its pivot
// and tagged for the game to find; its barrel points ahead along the
// body, which the game turns the node from.
void AppendGunNode(sModelSource& model, const sVehicleShape& shape, uint32_t gunTexture) {
    if (!shape.gun) return;
    const auto& [x, y, z] = *shape.gun;
    const auto node = static_cast<uint32_t>(model.nodes.size());
    model.nodes.push_back(PartNode(x, y, z));
    model.nodes.back().tag = kGunNodeTag;
    const size_t first = model.meshes.size();
    AppendBox(model, gunTexture, {-kBarrelHalfWidth, 0, 0}, {kBarrelHalfWidth, kBarrelLength, 2 * kBarrelHalfWidth},
              true);
    for (size_t i = first; i < model.meshes.size(); ++i) model.meshes[i].node = node;
}

// A body box of the vehicle's half-sizes resting on its wheels (on the
// water line for a vehicle without wheels), the wheels boxes on the axles,
// a panel on its own node for each part the record names and the gun on
// its node when the source gives one. With a paint
// texture the body and its panels are one box per colour variant, each
// shown by its variant's bit alone and painted with its colour's texel.
sModelSource ShapeModel(const sVehicleShape& shape, uint32_t bodyTexture, uint32_t wheelTexture,
                        const std::optional<uint32_t>& paintTexture) {
    sModelSource model;
    model.nodes.emplace_back();
    const double lift = shape.wheels > 0 ? shape.wheelRadius : 0.0;
    const auto& h = shape.half;
    const std::array<double, 3> low{-h[0], -h[1], lift};
    const std::array<double, 3> high{h[0], h[1], lift + 2 * h[2]};
    AppendPaintedBox(model, 0, bodyTexture, paintTexture, low, high, true);
    AppendPartNodes(model, shape, lift, bodyTexture, paintTexture);
    // The gun is of the wheels' dark metal.
    AppendGunNode(model, shape, wheelTexture);
    if (shape.wheels == 0) return model;
    const double r = shape.wheelRadius;
    std::vector<std::pair<double, double>> hubs;  // x, y
    if (shape.wheels == 2) {
        hubs = {{0.0, shape.axles[0]}, {0.0, shape.axles[1]}};
    } else {
        for (const double y : shape.axles) {
            for (const double x : {-h[0], h[0]}) hubs.emplace_back(x, y);
        }
    }
    for (const auto& [x, y] : hubs) {
        AppendBox(model, wheelTexture, {x - kWheelHalfWidth, y - r, 0.0}, {x + kWheelHalfWidth, y + r, 2 * r}, true);
    }
    return model;
}

std::optional<uint32_t> TextureId(std::string_view word, const tResourceLookup& textures) {
    if (const std::optional<int64_t> id = ParseInteger(word, 0, 0xFFFF)) return static_cast<uint32_t>(*id);
    if (const std::optional<uint16_t> id = textures(word)) return *id;
    return std::nullopt;
}

}  // namespace

bool AppendVehicleResources(std::string_view text, const tResourceLookup& textures,
                            std::vector<std::vector<uint8_t>>& resources, sVehicleResourceIds& ids,
                            std::string* error) {
    cSourceLines lines(text);
    std::vector<std::vector<uint8_t>> records;
    std::vector<sVehicleShape> shapes;
    std::vector<uint8_t> colours(kVehicleColourCount * kVehicleColourSize, 0);
    std::array<bool, kVehicleColourCount> colourGiven{};
    std::optional<uint32_t> bodyTexture;
    std::optional<uint32_t> wheelTexture;
    std::optional<uint32_t> paintTexture;
    const auto fail = [&](const std::string& why) {
        SetError(error, lines.Where() + why);
        return false;
    };

    for (std::vector<std::string_view> words; lines.Next(words);) {
        if (words[0] == "textures") {
            for (size_t i = 1; i < words.size(); ++i) {
                const auto [key, value] = SplitOption(words[i]);
                const std::optional<uint32_t> id = TextureId(value, textures);
                if (!id) return fail(Quoted(value) + " is no texture id nor the file of an earlier texture line");
                if (key == "body") {
                    bodyTexture = id;
                } else if (key == "wheels") {
                    wheelTexture = id;
                } else if (key == "paint") {
                    paintTexture = id;
                } else {
                    return fail("expected body=<texture>, wheels=<texture> and paint=<texture>");
                }
            }
            continue;
        }
        if (words[0] == "colour") {
            int32_t number = 0;
            const std::optional<int64_t> display = words.size() == 3 ? ParseInteger(words[2], 0, 0x7FFF) : std::nullopt;
            if (words.size() != 3 || !ParseNumber(words[1], 0, kVehicleColourCount - 1, number) || !display) {
                return fail("expected \"colour <0..25> <display value 0..0x7fff>\"");
            }
            WriteLittleEndian16(colours.data() + number * kVehicleColourSize + kColourDisplayAt,
                                static_cast<uint16_t>(*display));
            colourGiven[static_cast<size_t>(number)] = true;
            continue;
        }
        if (words[0] != "vehicle") return fail("expected \"textures\", \"colour\" or \"vehicle\"");
        int32_t number = 0;
        if (words.size() < 2 || !ParseNumber(words[1], 0, kMaxVehicles - 1, number) ||
            static_cast<size_t>(number) != records.size()) {
            return fail("expected vehicle " + std::to_string(records.size()) + " (at most " +
                        std::to_string(kMaxVehicles) + ", numbered in order)");
        }
        std::vector<uint8_t> record(kVehicleRecordSize, 0);
        // Parts and the boot default to none.
        for (const uint32_t at : {148u, 149u, 150u, 151u, 272u, 274u}) record[at] = 0xFF;
        // The category, wherever it stands on the line, says which meanings
        // the handling offsets take.
        bool boat = false;
        for (size_t i = 2; i < words.size(); ++i) {
            const auto [key, value] = SplitOption(words[i]);
            if (key != "category") continue;
            const std::optional<int64_t> category = ParseInteger(value, 0, 0xFFFF);
            boat = category && *category >= kFirstBoatCategory && *category <= kLastBoatCategory;
        }
        sVehicleShape shape;
        if (boat) shape.wheels = 0;
        for (size_t i = 2; i < words.size(); ++i) {
            const auto [key, value] = SplitOption(words[i]);
            if (key == "colours") {
                const std::optional<uint32_t> set = ParseColourSet(value);
                if (!set) return fail("colours " + Quoted(value) + " is not a list of colours 0..24");
                Put(record.data(), 4, 4, *set);
                continue;
            }
            if (key == "wheels") {
                const std::optional<int64_t> wheels = ParseInteger(value, 0, 4);
                if (!wheels || *wheels == 1 || *wheels == 3) return fail("wheels must be 0, 2 or 4");
                shape.wheels = static_cast<int32_t>(*wheels);
                continue;
            }
            if (key == "gun") {
                const std::vector<std::string_view> parts = SplitList(value);
                std::array<double, 3> pivot{};
                for (size_t p = 0; p < parts.size() && p < pivot.size(); ++p) {
                    const std::optional<int32_t> scaled = ParseScaled(parts[p], kFixed, INT16_MIN, INT16_MAX);
                    if (!scaled) return fail("gun " + Quoted(parts[p]) + " is no length on the body");
                    pivot[p] = *scaled / kFixed;
                }
                if (parts.size() != pivot.size()) return fail("gun takes 3 values: across, along and up");
                shape.gun = pivot;
                continue;
            }
            const sField* field = nullptr;
            for (const sField& f : kFields) {
                if (f.name == key) field = &f;
            }
            if (field == nullptr) return fail("no vehicle field " + Quoted(key));
            if (field->use == kOnWheels && boat) {
                return fail(std::string(key) + " is a wheeled vehicle's field; a boat (category 2 or 3) takes "
                            "buoyancy, damping, wakeoffset, sidedrag, handbrake, thrust, rudder, risetime, toprevs");
            }
            if (field->use == kOnWater && !boat) {
                return fail(std::string(key) + " is a boat's field, for category 2 or 3 only");
            }
            const std::vector<std::string_view> parts = SplitList(value);
            if (parts.size() != field->count) {
                return fail(std::string(key) + " takes " + std::to_string(field->count) + " values");
            }
            for (size_t p = 0; p < parts.size(); ++p) {
                const sSlot slot = SlotOf(*field, static_cast<uint32_t>(p));
                const auto [low, high] = RangeOf(*field, slot.width);
                std::optional<int64_t> number64;
                if (field->unit == eUnit::kInteger) {
                    number64 = ParseInteger(parts[p], low, high);
                } else if (const std::optional<int32_t> scaled =
                               ParseScaled(parts[p], kFixed, static_cast<int32_t>(std::max<int64_t>(low, INT32_MIN)),
                                           static_cast<int32_t>(std::min<int64_t>(high, INT32_MAX)))) {
                    number64 = *scaled;
                }
                if (!number64) return fail(std::string(key) + " " + Quoted(parts[p]) + " does not fit its field");
                Put(record.data(), slot.at, slot.width, *number64);
            }
        }
        shape.half = {FixedAt(record.data(), 40), FixedAt(record.data(), 42), FixedAt(record.data(), 44)};
        if (shape.half[0] <= 0 || shape.half[1] <= 0 || shape.half[2] <= 0) return fail("size must be positive");
        if (boat && shape.wheels > 0) return fail("a boat (category 2 or 3) has no wheels");
        if (!boat) {
            shape.wheelRadius = FixedAt(record.data(), 56);
            shape.axles = {FixedAt(record.data(), 58), FixedAt(record.data(), 60)};
        }
        if (shape.wheels > 0 && shape.wheelRadius <= 0) return fail("a vehicle on wheels needs a wheelradius");
        for (size_t slot = 0; slot < kPartNodeAt.size(); ++slot) {
            const int32_t node = static_cast<int8_t>(record[kPartNodeAt[slot]]);
            if (node == kNoNode) continue;
            if (node <= 0 || node >= static_cast<int32_t>(kModelSourceMaxNodes)) {
                return fail("doors, boot and bootcontents name model nodes 1.." +
                            std::to_string(kModelSourceMaxNodes - 1) + " (node 0 is the body) or -1 for none");
            }
            for (size_t other = 0; other < slot; ++other) {
                if (shape.partNodes[other] == node) return fail("two parts name node " + std::to_string(node));
            }
            shape.partNodes[slot] = node;
        }
        records.push_back(std::move(record));
        shapes.push_back(shape);
    }
    for (size_t c = 0; c < colourGiven.size(); ++c) {
        if (!colourGiven[c]) {
            SetError(error, "colour " + std::to_string(c) + " is not given");
            return false;
        }
    }
    if (records.empty()) {
        SetError(error, "no vehicle is given");
        return false;
    }
    if (!bodyTexture || !wheelTexture) {
        SetError(error, "expected a \"textures body=... wheels=...\" line");
        return false;
    }

    ids.info = static_cast<uint16_t>(resources.size());
    ids.colours = static_cast<uint16_t>(ids.info + 1);
    ids.firstModel = static_cast<uint16_t>(ids.info + 2);
    ids.modelCount = static_cast<uint16_t>(records.size());
    std::vector<uint8_t> info(4, 0);
    WriteLittleEndian32(info.data(), static_cast<uint32_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        WriteLittleEndian16(records[i].data() + 2, static_cast<uint16_t>(ids.firstModel + i));
        info.insert(info.end(), records[i].begin(), records[i].end());
    }
    std::vector<std::vector<uint8_t>> models;
    for (size_t i = 0; i < shapes.size(); ++i) {
        std::vector<uint8_t> model;
        std::string reason;
        if (!EncodeModel(ShapeModel(shapes[i], *bodyTexture, *wheelTexture, paintTexture), model, &reason)) {
            SetError(error, "vehicle " + std::to_string(i) + "'s model: " + reason);
            return false;
        }
        WriteCollisionExtents(shapes[i], model);
        models.push_back(std::move(model));
    }
    resources.push_back(std::move(info));
    resources.push_back(std::move(colours));
    for (std::vector<uint8_t>& model : models) resources.push_back(std::move(model));
    return true;
}

bool MakeVehiclePaintTexture(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    cSourceLines lines(text);
    sTexturePicture picture;
    picture.width = static_cast<int32_t>(kVehiclePaintColumns);
    picture.height = static_cast<int32_t>(kVehiclePaintRows);
    picture.rgba.assign(static_cast<size_t>(picture.width * picture.height) * 4, 0);
    std::array<bool, kVehicleColourCount> given{};
    for (std::vector<std::string_view> words; lines.Next(words);) {
        if (words[0] != "colour") continue;
        int32_t number = 0;
        const std::optional<int64_t> display = words.size() == 3 ? ParseInteger(words[2], 0, 0x7FFF) : std::nullopt;
        if (words.size() != 3 || !ParseNumber(words[1], 0, kVehicleColourCount - 1, number) || !display) {
            SetError(error, lines.Where() + "expected \"colour <0..25> <display value 0..0x7fff>\"");
            return false;
        }
        // 15-bit display values: five bits each of red, green and blue, red
        // lowest.
        const auto channel = [value = *display](int32_t shift) {
            return static_cast<uint8_t>(((value >> shift) & 31) * 255 / 31);
        };
        uint8_t* texel = picture.rgba.data() + static_cast<size_t>(number) * 4;
        texel[0] = channel(0);
        texel[1] = channel(5);
        texel[2] = channel(10);
        texel[3] = 255;
        given[static_cast<size_t>(number)] = true;
    }
    for (size_t c = 0; c < given.size(); ++c) {
        if (!given[c]) {
            SetError(error, "colour " + std::to_string(c) + " is not given");
            return false;
        }
    }
    return EncodeTexture(picture, "rgb565", out, error);
}
