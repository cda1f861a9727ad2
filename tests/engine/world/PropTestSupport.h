#pragma once
// Prop data for tests, built byte by byte from the layouts of the two
// resources (not by the sample-data writer): a definitions block of 8-byte
// heads and 32-bit primitive words ended by 0xDEADBEEF, and a class table
// of 64 rows of 16 bytes. cScopedPropData installs them in the prop manager
// and leaves it empty again.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <vector>

#include "engine/world/PropManager.h"

namespace proptest {

inline void Put16(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline int32_t Units(double value) { return static_cast<int32_t>(value * 4096); }

// One primitive: its type word and the words after it.
struct sPrimitive {
    int32_t type = 1;
    std::vector<int32_t> words;
};
inline sPrimitive Box(double x, double y, double z, double sx, double sy, double sz) {
    return {1, {Units(x), Units(y), Units(z), Units(sx), Units(sy), Units(sz)}};
}
inline sPrimitive Cylinder(double x, double y, double z, double radius, double height) {
    return {2, {Units(x), Units(y), Units(z), Units(radius), Units(height)}};
}
inline sPrimitive Sphere(double x, double y, double z, double radius) {
    return {3, {Units(x), Units(y), Units(z), Units(radius)}};
}
inline sPrimitive MeshOrigin(double x, double y, double z) { return {4, {Units(x), Units(y), Units(z)}}; }
inline sPrimitive MeshVertex(double x, double y, double z) { return {5, {Units(x), Units(y), Units(z)}}; }
inline sPrimitive MeshTriangle(int32_t a, int32_t b, int32_t c) { return {6, {a, b, c}}; }

struct sDefinition {
    uint16_t model = 0xFFFF;
    uint16_t broken = 0;
    int8_t classIndex = 0;
    std::vector<sPrimitive> primitives;
    // Written as the primitive count when not negative.
    int32_t countOverride = -1;
};

inline std::vector<uint8_t> DefinitionBlock(std::span<const sDefinition> definitions, bool endWord = true) {
    std::vector<uint8_t> bytes;
    for (const sDefinition& d : definitions) {
        Put16(bytes, d.model);
        Put16(bytes, d.broken);
        Put16(bytes, 0);
        bytes.push_back(static_cast<uint8_t>(d.classIndex));
        bytes.push_back(static_cast<uint8_t>(d.countOverride >= 0 ? d.countOverride : d.primitives.size()));
        for (const sPrimitive& p : d.primitives) {
            Put32(bytes, static_cast<uint32_t>(p.type));
            for (const int32_t w : p.words) Put32(bytes, static_cast<uint32_t>(w));
        }
    }
    if (endWord) Put32(bytes, 0xDEADBEEF);
    return bytes;
}
inline std::vector<uint8_t> DefinitionBlock(std::initializer_list<sDefinition> definitions, bool endWord = true) {
    return DefinitionBlock(std::span<const sDefinition>(definitions.begin(), definitions.size()), endWord);
}

struct sClass {
    uint8_t material = 2;
    uint8_t smashKind = 11;
    uint8_t health = 20;
    uint8_t collisions = 1;
    uint8_t weapons = 1;
    uint8_t flammable = 0;
    uint8_t launch = 0;
    uint8_t noRotation = 0;
    int16_t mass = 2 * 4096;
    int16_t smashSpeed = -1;
    int16_t looseSpeed = 4096;
};

// The rows not given are zero; class 0 gets the health of a new prop, so
// tests give it one unless they mean otherwise.
inline std::vector<uint8_t> ClassTable(const std::map<int32_t, sClass>& rows, size_t rowCount = 64) {
    std::vector<uint8_t> bytes(rowCount * 16, 0);
    for (const auto& [index, c] : rows) {
        if (index < 0 || static_cast<size_t>(index) >= rowCount) continue;
        uint8_t* row = bytes.data() + static_cast<size_t>(index) * 16;
        const uint8_t head[8] = {c.material, c.smashKind, c.health,   c.collisions,
                                 c.weapons,  c.flammable, c.launch,   c.noRotation};
        for (int i = 0; i < 8; ++i) row[i] = head[i];
        const int16_t shorts[3] = {c.mass, c.smashSpeed, c.looseSpeed};
        for (int i = 0; i < 3; ++i) {
            row[8 + 2 * i] = static_cast<uint8_t>(shorts[i]);
            row[9 + 2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(shorts[i]) >> 8);
        }
    }
    return bytes;
}

// A placement table (block 6): the count, then 20-byte records.
struct sPlacement {
    uint16_t definition = 0;
    uint16_t kind = 0;
    uint16_t heading = 0;
    uint16_t created = 0;
    int32_t x = 0, y = 0, z = 0;
};
inline std::vector<uint8_t> PlacementTable(std::span<const sPlacement> placements, int32_t countOverride = -1) {
    std::vector<uint8_t> bytes;
    Put32(bytes, static_cast<uint32_t>(countOverride >= 0 ? countOverride : placements.size()));
    for (const sPlacement& p : placements) {
        for (const uint16_t v : {p.definition, p.kind, p.heading, p.created}) Put16(bytes, v);
        for (const int32_t v : {p.x, p.y, p.z}) Put32(bytes, static_cast<uint32_t>(v));
    }
    return bytes;
}

// A fixed, lasting class 0 with health and a breakable class 1 unless the
// test names its own.
inline std::map<int32_t, sClass> DefaultClasses() {
    sClass fixed;
    fixed.material = 1;
    fixed.smashKind = 0;
    fixed.health = 100;
    fixed.collisions = 0;
    fixed.weapons = 0;
    fixed.mass = -4096;
    fixed.looseSpeed = -4096;
    return {{0, fixed}, {1, sClass{}}};
}

class cScopedPropData {
public:
    cScopedPropData(std::span<const sDefinition> definitions, const std::map<int32_t, sClass>& classes) {
        const std::vector<uint8_t> block = DefinitionBlock(definitions);
        const std::vector<uint8_t> table = ClassTable(classes);
        loaded = PropManager().LoadPropData(block, table);
    }
    // Definition 0 .. count - 1 each a model-less unit box of the class.
    explicit cScopedPropData(int32_t count = 1, const std::map<int32_t, sClass>& classes = DefaultClasses(),
                             int8_t classIndex = 1)
        : cScopedPropData(Boxes(count, classIndex), classes) {}
    ~cScopedPropData() { PropManager().Reset(); }
    cScopedPropData(const cScopedPropData&) = delete;
    cScopedPropData& operator=(const cScopedPropData&) = delete;

    static std::vector<sDefinition> Boxes(int32_t count, int8_t classIndex = 1) {
        std::vector<sDefinition> boxes(static_cast<size_t>(count));
        for (sDefinition& d : boxes) {
            d.classIndex = classIndex;
            d.primitives = {Box(0, 0, 0, 1, 1, 1)};
        }
        return boxes;
    }

    bool loaded = false;

private:
    cScopedPropData(std::vector<sDefinition> definitions, const std::map<int32_t, sClass>& classes)
        : cScopedPropData(std::span<const sDefinition>(definitions), classes) {}
};

}  // namespace proptest
