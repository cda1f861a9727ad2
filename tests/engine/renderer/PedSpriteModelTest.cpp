// Ped sprite models: the animation table and its writer against the layout,
// frame references and the frame queue, stepping, height values, rotation,
// the layer groups a draw queues, the daylight tint, and a layer read back.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/peds/PedDrawList.h"
#include "engine/peds/PedInfo.h"
#include "engine/renderer/BaseCam.h"
#include "engine/renderer/PedSpriteModel.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TimeCycle.h"
#include "platform/base/EnginePlatform.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/GlDrawCapture.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/PedSpriteTableBytes.h"
#include "tests/engine/renderer/StillCam.h"
#include "tests/engine/renderer/UniformTimeCycle.h"
#include "tests/platform/host/TestFolders.h"
#include "tests/tools/SharedSamplePak.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/PedSpriteWriter.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

using record_bytes::Get16;
using record_bytes::Put16;
using record_bytes::Put8;

constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

void ExpectLayer(const sPedSpriteLayer& actual, const sTestLayer& expected) {
    EXPECT_EQ(actual.texture, expected.texture);
    EXPECT_EQ(actual.pivotX, expected.pivotX);
    EXPECT_EQ(actual.pivotY, expected.pivotY);
    EXPECT_EQ(actual.u, expected.u);
    EXPECT_EQ(actual.v, expected.v);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
}

// --- the table ---

TEST(PedSpriteTableTest, RecordsAreReadAtTheirOffsets) {
    std::vector<uint8_t> bytes(2000, 0xEE);
    // Animation 7's record at byte 1600 (400 x 4): 2 frames of 2 layers.
    Put16(bytes, 2 + 2 * 7, 400);
    Put16(bytes, 1600, 2);
    Put16(bytes, 1602, static_cast<uint16_t>(-300));
    Put16(bytes, 1604, 0xC000);
    Put8(bytes, 1606, 0x21);
    Put8(bytes, 1607, 2);
    const sTestLayer layers[4] = {{11, 20, 30, 1, 2, 3, 4}, {12, 21, 31, 5, 6, 7, 8},
                                  {13, 22, 32, 9, 10, 11, 12}, {14, 23, 33, 300, 400, 500, 600}};
    for (size_t i = 0; i < 4; ++i) PutLayer(bytes, 1608 + 12 * i, layers[i]);
    cPedSpriteAnimations table;
    table.SetData(bytes);

    sPedSpriteAnimation a;
    ASSERT_TRUE(table.Find(7, a));
    EXPECT_EQ(a.frameCount, 2);
    EXPECT_EQ(a.speed, -300);
    EXPECT_EQ(a.angleOffset, -0x4000);
    EXPECT_TRUE(a.HoldsLastFrame());
    EXPECT_EQ(a.ColourKind(), 2);
    EXPECT_EQ(a.layers, 2);
    sPedSpriteLayer layer;
    for (int32_t f = 0; f < 2; ++f) {
        for (int32_t l = 0; l < 2; ++l) {
            SCOPED_TRACE(testing::Message() << "frame " << f << " layer " << l);
            ASSERT_TRUE(table.Layer(7, f, l, layer));
            ExpectLayer(layer, layers[f * 2 + l]);
        }
    }
    EXPECT_FALSE(table.Layer(7, 2, 0, layer));
    EXPECT_FALSE(table.Layer(7, 0, 2, layer));
    EXPECT_FALSE(table.Layer(7, -1, 0, layer));
}

TEST(PedSpriteTableTest, RecordsThatDoNotFitOrBreakTheLimitsAreNone) {
    // One record at 1104: n frames of L layers, flags, within a table of
    // `size` bytes.
    struct sCase {
        const char* what;
        int32_t animation;
        uint16_t frames;
        uint8_t flags;
        uint8_t layers;
        size_t size;
        bool found;
    };
    const size_t fits = kFirstRecord + 8 + 2 * 3 * 12;
    const sCase cases[] = {
        {"a record that ends at the table's end", 3, 2, 0x31, 3, fits, true},
        {"six layers", 3, 1, 0, 6, kFirstRecord + 8 + 6 * 12, true},
        {"frames one byte past the end", 3, 2, 0, 3, fits - 1, false},
        {"seven layers", 3, 1, 0, 7, kFirstRecord + 8 + 7 * 12, false},
        {"colour kind 4", 3, 1, 0x40, 1, kFirstRecord + 8 + 12, false},
        {"the header past the end", 3, 0, 0, 0, kFirstRecord + 7, false},
        {"an animation past 549", 550, 1, 0, 1, kFirstRecord + 8 + 12, false},
        {"a negative animation", -1, 1, 0, 1, kFirstRecord + 8 + 12, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes(std::max(c.size, kFirstRecord + 8), 0);
        if (c.animation >= 0 && c.animation < 550) Put16(bytes, 2 + 2 * static_cast<size_t>(c.animation), kFirstRecord / 4);
        Put16(bytes, kFirstRecord, c.frames);
        Put8(bytes, kFirstRecord + 6, c.flags);
        Put8(bytes, kFirstRecord + 7, c.layers);
        bytes.resize(c.size);
        cPedSpriteAnimations table;
        table.SetData(bytes);
        sPedSpriteAnimation a;
        EXPECT_EQ(table.Find(c.animation, a), c.found);
    }
    // A table too short to hold an animation's index entry.
    cPedSpriteAnimations shortTable;
    shortTable.SetData(std::vector<uint8_t>(100, 0));
    sPedSpriteAnimation a;
    EXPECT_TRUE(shortTable.Find(48, a));
    EXPECT_FALSE(shortTable.Find(49, a));
}

// --- the writer ---

TEST(PedSpriteWriterTest, WritesTheTableLayout) {
    const char* source =
        "animation 549 layers 1 speed 256 angle 0 kind 0\n"
        "frame\n"
        "layer 7 32 32 0 0 1 1\n"
        "frame\n"
        "layer 8 32 33 2 3 4 5\n"
        "animation 5 layers 2 speed -300 angle 16384 kind 2 hold  # a comment\n"
        "frame\n"
        "layer 34 24 16 1 2 16 32\n"
        "layer 35 28 28 3 4 8 8\n";
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(ConvertPedSpriteText(source, out, &error)) << error;

    // The empty record at 1104, then the records in source order.
    ASSERT_EQ(out.size(), 1176u);
    EXPECT_EQ(Get16(out, 0), 550);
    for (size_t a = 0; a < 550; ++a) {
        const uint16_t expected = a == 549 ? 1112 / 4 : a == 5 ? 1144 / 4 : 1104 / 4;
        ASSERT_EQ(Get16(out, 2 + 2 * a), expected) << "animation " << a;
    }
    for (size_t at = 1104; at < 1112; ++at) EXPECT_EQ(out[at], 0) << at;
    EXPECT_EQ(Get16(out, 1112), 2);
    EXPECT_EQ(Get16(out, 1114), 256);
    EXPECT_EQ(Get16(out, 1116), 0);
    EXPECT_EQ(out[1118], 0x00);
    EXPECT_EQ(out[1119], 1);
    EXPECT_EQ(Get16(out, 1132), 8);
    EXPECT_EQ(out[1134], 32);
    EXPECT_EQ(out[1135], 33);
    EXPECT_EQ(Get16(out, 1136), 2);
    EXPECT_EQ(Get16(out, 1138), 3);
    EXPECT_EQ(Get16(out, 1140), 4);
    EXPECT_EQ(Get16(out, 1142), 5);
    EXPECT_EQ(Get16(out, 1144), 1);
    EXPECT_EQ(Get16(out, 1146), 0xFED4);
    EXPECT_EQ(Get16(out, 1148), 0x4000);
    EXPECT_EQ(out[1150], 0x21);
    EXPECT_EQ(out[1151], 2);
    EXPECT_EQ(Get16(out, 1152), 34);
    EXPECT_EQ(Get16(out, 1164), 35);
    EXPECT_EQ(out[1166], 28);
    EXPECT_EQ(Get16(out, 1174), 8);

    // The loader reads back what was written; the rest are empty.
    cPedSpriteAnimations table;
    table.SetData(out);
    sPedSpriteAnimation a;
    ASSERT_TRUE(table.Find(5, a));
    EXPECT_EQ(a.speed, -300);
    EXPECT_EQ(a.ColourKind(), 2);
    sPedSpriteLayer layer;
    ASSERT_TRUE(table.Layer(549, 1, 0, layer));
    ExpectLayer(layer, {8, 32, 33, 2, 3, 4, 5});
    ASSERT_TRUE(table.Find(0, a));
    EXPECT_EQ(a.frameCount, 0);
    EXPECT_EQ(a.layers, 0);
}

TEST(PedSpriteWriterTest, AlsoPointsFurtherNumbersAtTheSameRecord) {
    const char* source =
        "animation 7 layers 1 speed 256 angle 0 kind 0\n"
        "also 9 300\n"
        "frame\n"
        "layer 21 24 24 0 16 16 16\n"
        "also 549\n"
        "animation 8 layers 1 speed 512 angle 0 kind 0\n"
        "frame\n"
        "layer 22 28 28 0 0 8 8\n";
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(ConvertPedSpriteText(source, out, &error)) << error;

    // One record each for 7 and 8 after the empty one at 1104: the shared
    // numbers cost index entries only.
    ASSERT_EQ(out.size(), 1104u + 8 + 20 + 20);
    for (size_t a = 0; a < 550; ++a) {
        const bool seven = a == 7 || a == 9 || a == 300 || a == 549;
        const uint16_t expected = seven ? 1112 / 4 : a == 8 ? 1132 / 4 : 1104 / 4;
        ASSERT_EQ(Get16(out, 2 + 2 * a), expected) << "animation " << a;
    }
    EXPECT_EQ(Get16(out, 1112), 1);
    EXPECT_EQ(Get16(out, 1120), 21);
    EXPECT_EQ(Get16(out, 1134), 512);
    EXPECT_EQ(Get16(out, 1140), 22);
}

TEST(PedSpriteWriterTest, MalformedSourcesNameTheirLine) {
    const char* sources[] = {
        "animation 550 layers 1\n",
        "animation 1 layers 7\n",
        "animation 1 speed 5\n",
        "animation 1 layers 1 kind 4\n",
        "animation 1 layers 1 colour 2\n",
        "layer 1 32 32 0 0 1 1\n",
        "animation 1 layers 1\nlayer 1 32 32 0 0 1 1\n",
        "animation 1 layers 1\nframe\nlayer 1 32 32 0 0 1 1\nlayer 1 32 32 0 0 1 1\n",
        "animation 1 layers 2\nframe\nlayer 1 32 32 0 0 1 1\nframe\n",
        "animation 1 layers 2\nframe\nlayer 1 32 32 0 0 1 1\n",
        "animation 1 layers 1\nanimation 1 layers 1\n",
        "animation 1 layers 1\nframe\nlayer 1 256 32 0 0 1 1\n",
        "animation 1 layers 1\nframe\nlayer 1 32 32 0 0 1\n",
        "also 2\n",
        "animation 1 layers 1\nalso\n",
        "animation 1 layers 1\nalso 550\n",
        "animation 1 layers 1\nalso 1\n",
        "animation 1 layers 1\nalso 2 2\n",
        "animation 1 layers 1\nalso 2\nanimation 2 layers 1\n",
        "walk 1\n",
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(ConvertPedSpriteText(source, out, &error));
        EXPECT_NE(error.find("line"), std::string::npos) << error;
    }
}

TEST(PedSpriteWriterTest, TheSamplePackageNamesItsTableAtTheFixedEntry) {
    ASSERT_TRUE(SharedSamplePak().built) << SharedSamplePak().error;
    const std::vector<std::vector<uint8_t>>& resources = SharedSamplePak().resources;
    const uint16_t id = Get16(resources[0], 2 * kFixedIdPedSpriteAnimations);
    ASSERT_GT(id, 0);
    ASSERT_LT(id, resources.size());
    cPedSpriteAnimations table;
    table.SetData(resources[id]);
    int32_t animations = 0;
    for (int32_t number = 0; number < cPedSpriteAnimations::kAnimationCount; ++number) {
        sPedSpriteAnimation a;
        ASSERT_TRUE(table.Find(number, a)) << number;
        if (a.frameCount == 0) continue;
        ++animations;
        // Every region lies inside a texture of the package.
        for (int32_t f = 0; f < a.frameCount; ++f) {
            for (int32_t l = 0; l < a.layers; ++l) {
                sPedSpriteLayer layer;
                ASSERT_TRUE(table.Layer(number, f, l, layer));
                ASSERT_LT(layer.texture, resources.size());
                const std::vector<uint8_t>& texture = resources[layer.texture];
                ASSERT_GE(texture.size(), 12u) << "texture " << layer.texture;
                EXPECT_LE(layer.u + layer.width, Get16(texture, 0)) << number << "/" << f << "/" << l;
                EXPECT_LE(layer.v + layer.height, Get16(texture, 2)) << number << "/" << f << "/" << l;
            }
        }
    }
    EXPECT_GE(animations, 2);
}

// The opaque texels of a layer's region, in texels from the sprite's
// origin: x along the side axis, y along the sprite's top (the way the ped
// faces); rows of a texture run from its first row, RGBA textures only.
struct sFootprint {
    std::vector<std::array<int32_t, 2>> texels;
    int32_t minX = 1 << 20, maxX = -(1 << 20), minY = 1 << 20, maxY = -(1 << 20);
    bool Covers(int32_t x, int32_t y) const {
        for (const auto& t : texels) {
            if (t[0] == x && t[1] == y) return true;
        }
        return false;
    }
};

sFootprint FootprintOf(const std::vector<std::vector<uint8_t>>& resources, const sPedSpriteLayer& layer) {
    sFootprint f;
    const std::vector<uint8_t>& texture = resources.at(layer.texture);
    EXPECT_GE(texture.size(), kTextureFileHeaderSize);
    if (texture.size() < kTextureFileHeaderSize) return f;
    const int32_t width = Get16(texture, 0);
    EXPECT_EQ(Get16(texture, 4), 0x1908) << "texture " << layer.texture << " holds RGBA bytes";
    for (int32_t v = 0; v < layer.height; ++v) {
        for (int32_t u = 0; u < layer.width; ++u) {
            const size_t at = kTextureFileHeaderSize + 4 * (static_cast<size_t>(layer.v + v) * width + layer.u + u);
            if (at + 3 >= texture.size() || texture[at + 3] < 128) continue;
            const int32_t x = layer.pivotX - 32 + u;
            const int32_t y = layer.pivotY - 32 + v;
            f.texels.push_back({x, y});
            f.minX = std::min(f.minX, x);
            f.maxX = std::max(f.maxX, x);
            f.minY = std::min(f.minY, y);
            f.maxY = std::max(f.maxY, y);
        }
    }
    return f;
}

// The sample ped as the game draws it standing and walking (animations 0
// and 2 for the upper part, 1 and 3 for the legs of body set 0, 275 to 278
// for set 1): the upper part's first drawn layer lies highest, so it is the
// head, seen whole over a wider torso with arms; under them the legs, which
// step out of the torso's outline in the stride. Each part takes its own
// colour slot of the first player's palettes, and the slots differ.
TEST(PedSpriteWriterTest, TheSamplePedIsAFigureOfHeadTorsoArmsAndLegs) {
    ASSERT_TRUE(SharedSamplePak().built) << SharedSamplePak().error;
    const std::vector<std::vector<uint8_t>>& resources = SharedSamplePak().resources;
    cPedSpriteAnimations table;
    table.SetData(resources.at(Get16(resources[0], 2 * kFixedIdPedSpriteAnimations)));
    const std::vector<uint8_t>& colours = resources.at(Get16(resources[0], 2 * kFixedIdPedColours));
    // The colour-slot table by colour kind and layer.
    constexpr uint8_t kSlots[4][6] = {{2, 12, 8, 3, 5, 13}, {8, 10, 12, 0, 0, 0}, {2, 12, 8, 3, 5, 13}, {8, 5, 10, 10, 0, 0}};
    constexpr int32_t kPlayerUpper = 4;
    constexpr int32_t kPlayerLower = 5;
    auto colour = [&](int32_t palette, int32_t slot) {
        const size_t at = 32 * static_cast<size_t>(palette) + 2 * static_cast<size_t>(slot);
        EXPECT_LT(at + 1, colours.size());
        return at + 1 < colours.size() ? Get16(colours, at) & 0x7FFF : -1;
    };

    const struct {
        int32_t upper, lower;
    } sets[] = {{0, 1}, {2, 3}, {275, 276}, {277, 278}};
    for (const auto& set : sets) {
        SCOPED_TRACE(testing::Message() << "animations " << set.upper << " and " << set.lower);
        sPedSpriteAnimation upper, lower;
        ASSERT_TRUE(table.Find(set.upper, upper));
        ASSERT_TRUE(table.Find(set.lower, lower));
        // The layers the upper part draws: down to 1 below 275, to 2 from it.
        const int32_t head = set.upper < 275 ? 1 : 2;
        ASSERT_GE(upper.layers, head + 2);
        ASSERT_GE(lower.frameCount, 1);
        std::vector<sFootprint> legFrames;
        for (int32_t f = 0; f < upper.frameCount; ++f) {
            SCOPED_TRACE(f);
            sPedSpriteLayer headLayer, torsoLayer;
            ASSERT_TRUE(table.Layer(set.upper, f, head, headLayer));
            ASSERT_TRUE(table.Layer(set.upper, f, head + 1, torsoLayer));
            const sFootprint h = FootprintOf(resources, headLayer);
            const sFootprint t = FootprintOf(resources, torsoLayer);
            ASSERT_FALSE(h.texels.empty());
            ASSERT_FALSE(t.texels.empty());
            // A round head over the middle, a quarter to a half unit across.
            EXPECT_GE(h.maxX - h.minX + 1, 4);
            EXPECT_LE(h.maxX - h.minX + 1, 8);
            EXPECT_LE(std::abs(h.minX + h.maxX), 2);
            EXPECT_LE(std::abs(h.minY + h.maxY), 2);
            EXPECT_FALSE(h.Covers(h.minX, h.minY)) << "the head's corners are cut";
            // Shoulders and arms reach out on both sides of the head.
            EXPECT_LE(t.minX, h.minX - 3);
            EXPECT_GE(t.maxX, h.maxX + 3);
            EXPECT_GT(t.texels.size(), 2 * h.texels.size());
            // Arms apart from the torso: a column of a side with a gap
            // between it and the middle somewhere along the body.
            bool armApart = false;
            for (int32_t y = t.minY; y <= t.maxY; ++y) {
                armApart |= t.Covers(t.minX, y) && !t.Covers(t.minX + 2, y) && t.Covers(0, y - 1);
            }
            EXPECT_TRUE(armApart);
            const uint8_t* slots = kSlots[upper.ColourKind()];
            EXPECT_NE(colour(kPlayerUpper, slots[head]), colour(kPlayerUpper, slots[head + 1]))
                << "the head and the shirt differ";
        }
        for (int32_t f = 0; f < lower.frameCount; ++f) {
            SCOPED_TRACE(testing::Message() << "legs " << f);
            sPedSpriteLayer legsLayer;
            ASSERT_TRUE(table.Layer(set.lower, f, 0, legsLayer));
            legFrames.push_back(FootprintOf(resources, legsLayer));
            const sFootprint& l = legFrames.back();
            ASSERT_FALSE(l.texels.empty());
            // Two legs, one each side of the middle, apart.
            bool apart = false;
            for (int32_t y = l.minY; y <= l.maxY; ++y) apart |= !l.Covers(0, y) && !l.Covers(-1, y) &&
                                                                 l.Covers(-3, y) && l.Covers(2, y);
            bool leftOnly = false, rightOnly = false;
            for (const auto& t : l.texels) {
                leftOnly |= t[0] < 0 && !l.Covers(-1 - t[0], t[1]);
                rightOnly |= t[0] >= 0 && !l.Covers(-1 - t[0], t[1]);
            }
            EXPECT_TRUE(apart || (leftOnly && rightOnly));
            sPedSpriteLayer torsoLayer;
            ASSERT_TRUE(table.Layer(set.upper, 0, head + 1, torsoLayer));
            const uint8_t* upperSlots = kSlots[upper.ColourKind()];
            const uint8_t* lowerSlots = kSlots[lower.ColourKind()];
            EXPECT_NE(colour(kPlayerLower, lowerSlots[0]), colour(kPlayerUpper, upperSlots[head + 1]))
                << "the trousers and the shirt differ";
        }
        if (set.lower == 3 || set.lower == 278) {
            // The stride: the feet step out ahead of and behind the stance.
            ASSERT_EQ(legFrames.size(), 2u);
            EXPECT_GT(legFrames[1].maxY, legFrames[0].maxY);
            EXPECT_LT(legFrames[1].minY, legFrames[0].minY);
        }
    }
}

// The sample ped lying on the ground as the game draws a dead or knocked-down
// ped (the last frame of the lying and knock-down animations for the upper
// part, the matching legs for the lower): seen from above it shows its whole
// length, legs, torso and head in a line along the way it faces, head
// ahead when face down and feet ahead on its back, where standing it is a
// compact figure of a head over its shoulders.
TEST(PedSpriteWriterTest, TheSamplePedLiesFullLengthInItsLyingPoses) {
    ASSERT_TRUE(SharedSamplePak().built) << SharedSamplePak().error;
    const std::vector<std::vector<uint8_t>>& resources = SharedSamplePak().resources;
    cPedSpriteAnimations table;
    table.SetData(resources.at(Get16(resources[0], 2 * kFixedIdPedSpriteAnimations)));

    struct sFigure {
        sFootprint head, torso, legs, whole;
    };
    // The layers each part draws of its frame: the upper part from its
    // head down (layer 1 below 275, 2 from it), the lower one its layer 0.
    auto figure = [&](int32_t upperId, int32_t lowerId) {
        sFigure f;
        sPedSpriteAnimation upper, lower;
        EXPECT_TRUE(table.Find(upperId, upper));
        EXPECT_TRUE(table.Find(lowerId, lower));
        if (upper.frameCount == 0 || lower.frameCount == 0) return f;
        const int32_t head = upperId < 275 ? 1 : 2;
        EXPECT_GE(upper.layers, head + 2);
        sPedSpriteLayer layer;
        EXPECT_TRUE(table.Layer(upperId, upper.frameCount - 1, head, layer));
        f.head = FootprintOf(resources, layer);
        EXPECT_TRUE(table.Layer(upperId, upper.frameCount - 1, head + 1, layer));
        f.torso = FootprintOf(resources, layer);
        EXPECT_TRUE(table.Layer(lowerId, lower.frameCount - 1, 0, layer));
        f.legs = FootprintOf(resources, layer);
        for (const sFootprint* part : {&f.head, &f.torso, &f.legs}) {
            for (const auto& t : part->texels) {
                f.whole.texels.push_back(t);
                f.whole.minX = std::min(f.whole.minX, t[0]);
                f.whole.maxX = std::max(f.whole.maxX, t[0]);
                f.whole.minY = std::min(f.whole.minY, t[1]);
                f.whole.maxY = std::max(f.whole.maxY, t[1]);
            }
        }
        return f;
    };
    auto length = [](const sFootprint& f) { return f.maxY - f.minY + 1; };
    auto width = [](const sFootprint& f) { return f.maxX - f.minX + 1; };

    for (const auto& [upperId, lowerId] : {std::pair{0, 1}, std::pair{275, 276}}) {
        SCOPED_TRACE(testing::Message() << "standing " << upperId);
        const sFigure standing = figure(upperId, lowerId);
        ASSERT_FALSE(standing.whole.texels.empty());
        // A texel is 1/16 unit: standing, the figure is about a unit long.
        EXPECT_LE(length(standing.whole), 16);
        EXPECT_LT(length(standing.torso), width(standing.torso)) << "shoulders seen from above";
    }

    const struct {
        int32_t upper, lower;
        bool headAhead;
    } poses[] = {
        {26, 27, true},   {301, 302, true},  {40, 41, true},  {315, 316, true},
        {24, 25, false},  {299, 300, false}, {42, 43, false}, {317, 318, false},
    };
    for (const auto& pose : poses) {
        SCOPED_TRACE(testing::Message() << "lying " << pose.upper << " and " << pose.lower);
        const sFigure lying = figure(pose.upper, pose.lower);
        ASSERT_FALSE(lying.head.texels.empty());
        ASSERT_FALSE(lying.torso.texels.empty());
        ASSERT_FALSE(lying.legs.texels.empty());
        // Full length: nearly two units, far longer than wide, the torso
        // and the legs each longer than wide.
        EXPECT_GE(length(lying.whole), 28);
        EXPECT_GE(length(lying.whole), 2 * width(lying.whole));
        EXPECT_GE(length(lying.torso), width(lying.torso));
        EXPECT_GT(length(lying.legs), 3 * width(lying.legs) / 2);
        // One body: no row along it is empty.
        for (int32_t y = lying.whole.minY; y <= lying.whole.maxY; ++y) {
            bool covered = false;
            for (int32_t x = lying.whole.minX; x <= lying.whole.maxX && !covered; ++x) covered = lying.whole.Covers(x, y);
            EXPECT_TRUE(covered) << "row " << y;
        }
        // Head, torso and legs in a line: the head beyond one end of the
        // torso, the legs beyond the other.
        const sFootprint& ahead = pose.headAhead ? lying.head : lying.legs;
        const sFootprint& behind = pose.headAhead ? lying.legs : lying.head;
        EXPECT_GE(ahead.minY, lying.torso.maxY - 1);
        EXPECT_LE(behind.maxY, lying.torso.minY + 1);
        EXPECT_LE(std::abs(lying.head.minX + lying.head.maxX), 2) << "the head lies on the body's line";
    }
}

TEST(PedSpriteWriterTest, ThePackageFailsWhenTheFixedEntryNamesAnotherResource) {
    cTestFolders folders;
    const std::filesystem::path folder = folders.Bundle();
    std::ofstream(folder / "resources.txt") << "u16 1 2\npedsprites peds.txt\n";
    std::ofstream(folder / "peds.txt") << "animation 0 layers 1\nframe\nlayer 1 32 32 0 0 1 1\n";
    auto fixedIds = [&](int32_t entry7) {
        std::ofstream out(folder / "fixed-ids.txt");
        for (int32_t i = 0; i < kFixedResourceIdCount; ++i) out << (i == 7 ? entry7 : 0) << "\n";
    };
    std::vector<std::vector<uint8_t>> resources;
    std::string error;
    fixedIds(1);
    EXPECT_FALSE(BuildPakResources(folder, resources, &error));
    EXPECT_NE(error.find("entry 7 names resource 1"), std::string::npos) << error;
    fixedIds(2);
    EXPECT_TRUE(BuildPakResources(folder, resources, &error)) << error;
}

// --- the sprite model, over stand-in textures ---

// Stands in for a texture whose state a test sets.
// A texture resource whose state the test sets; its references do nothing.
class cStandInTexture : public cTexture {
public:
    void OnFirstReference(uint32_t) override {}
    void OnLastReference(uint32_t) override {}
};

constexpr int32_t kStandIns = 8;

// Animation 0 loops 3 frames of 3 layers, frame f all in texture 1 + f;
// 1 holds its last of 2 frames (textures 4 and 5) at half speed; 2 has no
// frames; 10 to 13 one frame with an angle offset each; 275 three layers
// of kind 3; 276, last in the table, one layer.
std::vector<sTestAnimation> ModelAnimations() {
    auto frames = [](int32_t count, int32_t layers, uint16_t firstTexture, bool texturePerFrame) {
        std::vector<sTestLayer> records;
        for (int32_t f = 0; f < count; ++f) {
            for (int32_t l = 0; l < layers; ++l) {
                const auto texture = static_cast<uint16_t>(firstTexture + (texturePerFrame ? f : 0));
                records.push_back({texture, 32, 32, static_cast<uint16_t>(16 * l), 0, 16, 16});
            }
        }
        return records;
    };
    return {
        {0, 3, 256, 0, 0x00, 3, frames(3, 3, 1, true)},
        {1, 2, 128, 0, 0x01, 1, frames(2, 1, 4, true)},
        {2, 0, 256, 0, 0x01, 1, {}},
        {10, 1, 256, 0, 0x00, 1, frames(1, 1, 6, false)},
        {11, 1, 256, 0x2000, 0x00, 1, frames(1, 1, 6, false)},
        {12, 1, 256, -0x6000, 0x00, 1, frames(1, 1, 6, false)},
        {13, 1, 256, 0x7F00, 0x00, 1, frames(1, 1, 6, false)},
        {275, 1, 256, 0, 0x30, 3, frames(1, 3, 6, false)},
        {276, 1, 256, 0, 0x00, 1, frames(1, 1, 6, false)},
    };
}

class PedSpriteModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        mManager = std::make_unique<cResourceManagerThread>();
        mManager->SetResourceCount(16);
        for (int32_t i = 0; i < kStandIns; ++i) {
            mManager->RegisterResource(static_cast<uint32_t>(i + 1), &mTextures[i]);
            mTextures[i].SetState(kResourceLoaded);
        }
        mPrevious = SetResourceManager(mManager.get());
        PedSpriteAnimations().SetData(TableBytes(ModelAnimations()));
        PedInfo().Colours().Clear();
        ClearPedDrawList();
        SetViewSize(1024, 768);
        CreateCameraPool();
    }

    void TearDown() override {
        mCamera.reset();
        ClearView();
        ClearPedDrawList();
        PedInfo().Colours().Clear();
        PedSpriteAnimations().Clear();
        for (int32_t i = 0; i < kStandIns; ++i) EXPECT_EQ(mTextures[i].RefCount(), 0) << "texture " << i + 1;
        SetResourceManager(mPrevious);
    }

    cStandInTexture& Texture(uint16_t id) { return mTextures[id - 1]; }

    // A level camera at the origin looking along +y.
    void PlaceCamera() {
        mCamera.reset(new cStillCam);
        mCamera->PlaceAt({0, 0, 0});
    }

    static void ExpectFrame(const cPedSpriteModel::sFrameRef& ref, int32_t animation, int32_t frame) {
        EXPECT_EQ(ref.animation, animation);
        if (animation != cPedSpriteAnimations::kNone) {
            EXPECT_EQ(ref.frame, frame);
        }
    }

    struct sCamDelete {
        void operator()(cStillCam* camera) const { delete camera; }
    };

    std::array<cStandInTexture, kStandIns> mTextures;
    std::unique_ptr<cResourceManagerThread> mManager;
    cResourceManagerThread* mPrevious = nullptr;
    std::unique_ptr<cStillCam, sCamDelete> mCamera;
};

TEST_F(PedSpriteModelTest, ConstructionStateAndRandomPalette) {
    // Both palette bytes start at one number 0..4 of random stream C.
    SeedRandomStreams(0);
    const uint32_t expected = Random16A(5);
    SeedRandomStreams(0);
    cPedSpriteModel model;
    EXPECT_EQ(model.PaletteA(), expected);
    EXPECT_EQ(model.PaletteB(), expected);
    ExpectFrame(model.CurrentFrame(), 550, 0);
    ExpectFrame(model.QueuedFrame(0), 550, 0);
    ExpectFrame(model.QueuedFrame(1), 550, 0);
    EXPECT_EQ(model.FramePosition(), 0);
    EXPECT_EQ(model.PreviousFrame(), 0);
    EXPECT_EQ(model.LayerGroups(), 255);
    EXPECT_FALSE(model.IsMirrored());
    EXPECT_EQ(model.QueueCount(), 0);
    EXPECT_TRUE(model.IsFinished());
    EXPECT_EQ(model.HeightRowA(), 0);
    EXPECT_EQ(model.DirectionMode(), 0);
    EXPECT_EQ(model.FadeLevel(), 1);
}

TEST_F(PedSpriteModelTest, AResidentFrameIsShownAtOnceAndHoldsEveryLayer) {
    cPedSpriteModel model;
    model.ChangeFrame(0, 0);
    ExpectFrame(model.CurrentFrame(), 0, 0);
    EXPECT_EQ(model.Animation(), 0);
    EXPECT_EQ(Texture(1).RefCount(), 3);

    model.ChangeFrame(0, 1);
    ExpectFrame(model.CurrentFrame(), 0, 1);
    EXPECT_EQ(Texture(1).RefCount(), 0);
    EXPECT_EQ(Texture(2).RefCount(), 3);

    // A frame outside the animation shows nothing and holds nothing.
    model.ChangeFrame(0, 3);
    ExpectFrame(model.CurrentFrame(), 550, 0);
    EXPECT_EQ(Texture(2).RefCount(), 0);

    model.ChangeFrame(1, 0);
    model.Release();
    ExpectFrame(model.CurrentFrame(), 550, 0);
    EXPECT_EQ(Texture(4).RefCount(), 0);
}

TEST_F(PedSpriteModelTest, AFrameWaitsForItsTexturesAndIsQueuedOnce) {
    cPedSpriteModel model;
    model.ChangeFrame(0, 0);
    Texture(2).SetState(kResourceIdle);
    model.ChangeFrame(0, 1);
    model.ChangeFrame(0, 1);
    ExpectFrame(model.CurrentFrame(), 0, 0);
    EXPECT_EQ(model.QueueCount(), 1);
    ExpectFrame(model.QueuedFrame(0), 0, 1);
    EXPECT_EQ(model.QueueToggle(), 1);
    EXPECT_EQ(Texture(2).RefCount(), 3);

    // Drawn while waiting: the old frame stays.
    PlaceCamera();
    model.Draw({0, U(10), 0}, {0, 4096, 0}, 0, 0);
    ExpectFrame(model.CurrentFrame(), 0, 0);
    Texture(2).SetState(kResourceLoaded);
    model.Draw({0, U(10), 0}, {0, 4096, 0}, 0, 0);
    ExpectFrame(model.CurrentFrame(), 0, 1);
    EXPECT_EQ(model.QueueCount(), 0);
    EXPECT_EQ(Texture(1).RefCount(), 0);
    EXPECT_EQ(Texture(2).RefCount(), 3);
}

TEST_F(PedSpriteModelTest, AThirdRequestReplacesTheOlderQueuedFrame) {
    for (uint16_t id = 1; id <= 3; ++id) Texture(id).SetState(kResourceIdle);
    cPedSpriteModel model;
    model.ChangeFrame(0, 0);
    model.ChangeFrame(0, 1);
    EXPECT_EQ(model.QueueCount(), 2);
    EXPECT_EQ(model.QueueToggle(), 0);
    model.ChangeFrame(0, 2);
    EXPECT_EQ(model.QueueCount(), 2);
    EXPECT_EQ(model.QueueToggle(), 1);
    ExpectFrame(model.QueuedFrame(0), 0, 2);
    ExpectFrame(model.QueuedFrame(1), 0, 1);
    EXPECT_EQ(Texture(1).RefCount(), 0);
    EXPECT_EQ(Texture(2).RefCount(), 3);
    EXPECT_EQ(Texture(3).RefCount(), 3);
    ExpectFrame(model.CurrentFrame(), 550, 0);
}

TEST_F(PedSpriteModelTest, DrawPromotesTheNewestResidentFrame) {
    PlaceCamera();
    const sFixedVector ahead = {0, U(10), 0};
    struct sCase {
        const char* what;
        bool olderResident, newerResident;
        int32_t shownFrame;  // -1: none yet
        uint8_t stillQueued;
    };
    const sCase cases[] = {
        {"only the older is resident: the newer stays queued", true, false, 0, 1},
        {"both are resident: the newer wins, the older goes", true, true, 1, 0},
        {"neither is resident", false, false, -1, 2},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        Texture(1).SetState(kResourceIdle);
        Texture(2).SetState(kResourceIdle);
        cPedSpriteModel model;
        model.ChangeFrame(0, 0);
        model.ChangeFrame(0, 1);
        Texture(1).SetState(c.olderResident ? kResourceLoaded : kResourceIdle);
        Texture(2).SetState(c.newerResident ? kResourceLoaded : kResourceIdle);
        model.Draw(ahead, {0, 4096, 0}, 0, 0);
        if (c.shownFrame < 0) {
            ExpectFrame(model.CurrentFrame(), 550, 0);
        } else {
            ExpectFrame(model.CurrentFrame(), 0, c.shownFrame);
        }
        EXPECT_EQ(model.QueueCount(), c.stillQueued);
        if (c.stillQueued == 1) ExpectFrame(model.QueuedFrame(model.QueueToggle() ^ 1), 0, 1);
        EXPECT_EQ(Texture(1).RefCount(), c.shownFrame == 1 ? 0 : 3);
        EXPECT_EQ(Texture(2).RefCount(), 3);
    }
}

TEST_F(PedSpriteModelTest, StepWrapsALoopAndHoldsTheLastFrame) {
    cPedSpriteModel loop;
    loop.ChangeFrame(0, 0);
    const struct {
        uint16_t position;
        int32_t frame;
    } loopSteps[] = {{0x100, 1}, {0x200, 2}, {0x000, 0}, {0x100, 1}};
    for (const auto& step : loopSteps) {
        EXPECT_TRUE(loop.StepFrame());
        EXPECT_EQ(loop.FramePosition(), step.position);
        ExpectFrame(loop.CurrentFrame(), 0, step.frame);
    }
    EXPECT_EQ(loop.GetFrameCount(), 3 * 4096);

    cPedSpriteModel hold;
    hold.ChangeFrame(1, 0);
    EXPECT_TRUE(hold.StepFrame());
    ExpectFrame(hold.CurrentFrame(), 1, 1);
    EXPECT_FALSE(hold.StepFrame());
    EXPECT_EQ(hold.FramePosition(), 0x100);
    EXPECT_EQ(hold.PreviousFrame(), 1);
    EXPECT_TRUE(hold.IsFinished());
    ExpectFrame(hold.CurrentFrame(), 1, 1);

    // Advance moves by rate x speed / 256 (speed 128 here).
    cPedSpriteModel advance;
    advance.ChangeFrame(1, 0);
    EXPECT_TRUE(advance.Advance(256));
    EXPECT_EQ(advance.FramePosition(), 0x80);
    ExpectFrame(advance.CurrentFrame(), 1, 0);
    EXPECT_TRUE(advance.Advance(256));
    ExpectFrame(advance.CurrentFrame(), 1, 1);
    EXPECT_FALSE(advance.Advance(512));
    EXPECT_EQ(advance.FramePosition(), 0x100);
}

TEST_F(PedSpriteModelTest, AdvanceOnceStopsOnTheLastFrameInsteadOfWrapping) {
    // Animation 0 loops through three frames at speed 256.
    cPedSpriteModel once;
    once.Play(0, 0);
    EXPECT_TRUE(once.AdvanceOnce(512));
    EXPECT_EQ(once.FramePosition(), 0x200);
    EXPECT_FALSE(once.IsFinished());
    EXPECT_FALSE(once.AdvanceOnce(512));
    EXPECT_EQ(once.FramePosition(), 0x200);
    EXPECT_TRUE(once.IsFinished());
    ExpectFrame(once.CurrentFrame(), 0, 2);

    // Without frames it is at its end at once.
    once.Play(2, 0);
    EXPECT_FALSE(once.AdvanceOnce(256));
    EXPECT_TRUE(once.IsFinished());
    once.Release();
}

TEST_F(PedSpriteModelTest, PlayStartsAnAnimationAtAPositionAndClearsFinished) {
    cPedSpriteModel model;
    EXPECT_TRUE(model.IsFinished()) << "nothing played yet";
    model.Play(0, 2 * 256 + 40);
    EXPECT_FALSE(model.IsFinished());
    EXPECT_EQ(model.Animation(), 0);
    EXPECT_EQ(model.FramePosition(), 2 * 256 + 40);
    ExpectFrame(model.CurrentFrame(), 0, 2);

    // Past the end: a loop wraps, a held animation stops on its last frame.
    model.Play(0, 4 * 256);
    EXPECT_EQ(model.FramePosition(), 256);
    ExpectFrame(model.CurrentFrame(), 0, 1);
    model.Play(1, 5 * 256);
    EXPECT_TRUE(model.IsFinished());
    ExpectFrame(model.CurrentFrame(), 1, 1);

    // The same frame number of another animation is still a new frame; one
    // without frames shows none.
    model.Play(0, 256);
    ExpectFrame(model.CurrentFrame(), 0, 1);
    model.Play(2, 0);
    ExpectFrame(model.CurrentFrame(), cPedSpriteAnimations::kNone, 0);
    model.Release();
}

TEST_F(PedSpriteModelTest, AnAnimationWithoutFramesStepsNowhere) {
    cPedSpriteModel model;
    model.ChangeFrame(2, 0);
    ExpectFrame(model.CurrentFrame(), 550, 0);
    EXPECT_EQ(model.GetFrameCount(), 0);
    EXPECT_FALSE(model.StepFrame());
    EXPECT_FALSE(model.Advance(256));
    EXPECT_EQ(model.FramePosition(), 0);
    model.SetHeightRows(0, 1);
    EXPECT_EQ(model.GetHeightValue(0, {0, 0, 0}), 8192);
    ExpectFrame(model.CurrentFrame(), 550, 0);
}

TEST_F(PedSpriteModelTest, SetFramePositionChangesFrameOnlyWhenTheHighByteMoves) {
    cPedSpriteModel model;
    model.ChangeFrame(0, 1);
    model.SetFramePosition(0x0080, false);
    EXPECT_EQ(model.FramePosition(), 0x0080);
    ExpectFrame(model.CurrentFrame(), 0, 1);
    model.SetFramePosition(0x0080, true);
    ExpectFrame(model.CurrentFrame(), 0, 0);
    // The frame count itself stands for the last frame.
    model.SetFramePosition(0x0300, false);
    ExpectFrame(model.CurrentFrame(), 0, 2);
    model.ChangeFrame(0, 0);
    model.SetFramePosition(0x0310, true);
    ExpectFrame(model.CurrentFrame(), 0, 2);
}

TEST_F(PedSpriteModelTest, HeightValuesInterpolateOrHalveWithDistance) {
    cPedSpriteModel model;
    model.ChangeFrame(0, 0);
    model.SetHeightRows(0, 1);
    // t = (position / 3) x 16.
    model.SetFramePosition(0x0180, true);
    EXPECT_EQ(model.GetHeightValue(0, {0, 0, 0}), 6144);
    model.SetFramePosition(0x0200, true);
    EXPECT_EQ(model.GetHeightValue(3, {0, 0, 0}), 1503);
    EXPECT_EQ(model.GetHeightValue(4, {0, 0, 0}), 0);

    model.SetHeightRows(5, 5);
    model.SetHeightRows(6, 5);  // ignored
    EXPECT_EQ(model.HeightRowA(), 5);
    EXPECT_EQ(model.GetHeightValue(0, {0, U(100), 0}), 6963) << "no camera";
    PlaceCamera();
    const struct {
        double distance;
        int32_t value;
    } cases[] = {{50, 6963}, {60, 6963}, {70, 4754}, {80, 3481}, {120, 3481}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(model.GetHeightValue(0, {U(c.distance), 0, 0}), c.value);
    }
}

TEST_F(PedSpriteModelTest, RotationByTheAnimationOffsetAndDirectionMode) {
    struct sCase {
        int32_t animation;
        uint8_t mode;
        int32_t x, y;
    };
    const sCase cases[] = {
        {10, 0, 4096, 0},     {11, 0, 2895, -2895}, {12, 0, -2895, 2895}, {10, 1, 0, -4096},
        {10, 2, 0, 4096},     {10, 3, -4096, 0},    {13, 1, -2895, 2895}, {11, 3, -2895, 2895},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "animation " << c.animation << " mode " << int(c.mode));
        cPedSpriteModel model;
        model.ChangeFrame(c.animation, 0);
        model.SetDirectionMode(c.mode);
        int32_t x = 4096;
        int32_t y = 0;
        model.RotateByAnimation(x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

// Palette p, slot s holds colour 16 p + s in its red bits.
void SetCountingPalettes() {
    tPedColourRow palettes[2];
    for (uint16_t p = 0; p < 2; ++p) {
        for (uint16_t s = 0; s < 16; ++s) palettes[p][s] = static_cast<uint16_t>(16 * p + s);
    }
    PedInfo().Colours().Set(palettes);
}

// A 5-bit channel as the byte GL would read for it.
int32_t Byte5(int32_t c) { return static_cast<int32_t>(c * 255.0 / 31.0 + 0.5); }

TEST_F(PedSpriteModelTest, DrawQueuesTheLayerGroups) {
    SetCountingPalettes();
    PlaceCamera();
    struct sEntry {
        int16_t key;
        int32_t layer;
        int32_t palette;
        int32_t slot;
    };
    struct sCase {
        const char* what;
        int32_t animation;
        uint8_t groups;
        std::vector<sEntry> entries;  // in queue order
    };
    const sCase cases[] = {
        {"below 275: layer 0 is the lower group", 0, 255,
         {{1000, 0, 1, 2}, {3000 - 408, 2, 0, 8}, {3000 - 204, 1, 0, 12}}},
        {"groups 1: every layer with palette B", 0, 1, {{1000 - 408, 2, 1, 8}, {1000 - 204, 1, 1, 12}, {1000, 0, 1, 2}}},
        {"groups 0: the upper group only", 0, 0, {{3000 - 408, 2, 0, 8}, {3000 - 204, 1, 0, 12}}},
        {"275 on: layers 0 and 1 are the lower group", 275, 255,
         {{1000 - 204, 1, 1, 5}, {1000, 0, 1, 8}, {3000 - 408, 2, 0, 10}}},
        {"275 on with one layer: only layer 0", 276, 255, {{1000, 0, 1, 2}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPedDrawList();
        cPedSpriteModel model;
        model.SetPalettes(0, 1);
        model.SetLayerGroups(c.groups);
        model.ChangeFrame(c.animation, 0);
        model.Draw({0, U(10), 0}, {0, 4096, 0}, 1000, 3000);
        const std::vector<sQueuedPedQuad> queued = QueuedPedQuads();
        ASSERT_EQ(queued.size(), c.entries.size());
        for (size_t i = 0; i < queued.size(); ++i) {
            SCOPED_TRACE(i);
            const sEntry& e = c.entries[i];
            EXPECT_EQ(queued[i].depth, e.key);
            EXPECT_EQ(queued[i].bucket, e.key >= 2000 ? cPedSpriteModel::kUpperBucket : cPedSpriteModel::kLowerBucket);
            EXPECT_EQ(queued[i].frame.u, 16 * e.layer);
            EXPECT_EQ(static_cast<int32_t>(queued[i].value & 0xFF), Byte5(16 * e.palette + e.slot));
            EXPECT_EQ(queued[i].value & 0xFFFF00u, 0u);
            EXPECT_EQ(queued[i].part, &model);
        }
        ClearPedDrawList();
    }
}

TEST_F(PedSpriteModelTest, DrawNeedsTheCameraToSeeThePed) {
    cPedSpriteModel model;
    model.ChangeFrame(0, 0);
    model.Draw({0, U(10), 0}, {0, 4096, 0}, 0, 0);
    EXPECT_TRUE(QueuedPedQuads().empty()) << "no camera";
    PlaceCamera();
    model.Draw({0, U(-10), 0}, {0, 4096, 0}, 0, 0);
    EXPECT_TRUE(QueuedPedQuads().empty()) << "behind the camera";
    EXPECT_EQ(model.Position().y, 0);
    EXPECT_EQ(model.FadeLevel(), 1);

    // Seen: the position and the rotated axis are kept.
    model.ChangeFrame(11, 0);
    model.Draw({0, U(10), U(1)}, {4096, 0, 100}, 0, 0);
    EXPECT_EQ(model.Position().y, U(10));
    EXPECT_EQ(model.Axis().x, 2895);
    EXPECT_EQ(model.Axis().y, -2895);
    EXPECT_EQ(model.Axis().z, 100);
    EXPECT_EQ(QueuedPedQuads().size(), 1u);
    ClearPedDrawList();
}

TEST_F(PedSpriteModelTest, FadeLevelReachesTheQueuedAlpha) {
    PlaceCamera();
    cPedSpriteModel model;
    model.ChangeFrame(10, 0);
    auto drawAlpha = [&]() {
        ClearPedDrawList();
        model.Draw({0, U(10), 0}, {0, 4096, 0}, 0, 0);
        return QueuedPedQuads().empty() ? -1 : static_cast<int32_t>(QueuedPedQuads()[0].value >> 24);
    };
    EXPECT_EQ(drawAlpha(), 3 * 255 / 31);
    for (int32_t i = 0; i < 13; ++i) drawAlpha();
    EXPECT_EQ(model.FadeLevel(), 29);
    EXPECT_EQ(drawAlpha(), 255);
    EXPECT_EQ(drawAlpha(), 255);
    model.SetFadingOut(true);
    EXPECT_EQ(drawAlpha(), 29 * 255 / 31);
    for (int32_t i = 0; i < 15; ++i) drawAlpha();
    EXPECT_EQ(model.FadeLevel(), 1);
    ClearPedDrawList();
}

// --- drawing quads ---

// 4 x 4 RGBA texels of the given quadrant colours (top-left, top-right,
// bottom-left, bottom-right), rows from the top.
std::vector<uint8_t> QuadrantTexture(const std::array<sRgba, 4>& colours, uint16_t size = 4) {
    std::vector<uint8_t> texels;
    for (uint16_t y = 0; y < size; ++y) {
        for (uint16_t x = 0; x < size; ++x) {
            const sRgba& c = colours[(y < size / 2 ? 0 : 2) + (x < size / 2 ? 0 : 1)];
            texels.insert(texels.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                         static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.a)});
        }
    }
    return TextureFileBytes(size, size, GL_RGBA, texels);
}

constexpr std::array<sRgba, 4> kQuadrants = {{{250, 0, 0, 255}, {0, 250, 0, 255}, {0, 0, 250, 255}, {250, 250, 0, 255}}};
constexpr sRgba kBackground = {0, 0, 0, 255};

constexpr uint16_t kPedTexture = 1;
constexpr uint16_t kPedTable = 2;

class PedSpriteDrawTest : public GlSurfaceTest {
protected:
    void SetUp() override {
        GlSurfaceTest::SetUp();
        if (HasFatalFailure()) return;
        CreateTexturePool();
        TextureManager().Init();
        CreateCameraPool();
        ClearPedDrawList();
        PedInfo().Colours().Clear();
    }

    void TearDown() override {
        ClearPedDrawList();
        PedSpriteAnimations().Clear();
        ClearFixedResourceIds();
        delete mCamera;
        mCamera = nullptr;
        GlSurfaceTest::TearDown();
    }

    // Looking straight down on 4 x 4 units around the origin: 16 pixels a
    // unit, the origin at pixel (32, 32).
    void LookDown() {
        Iface().MatrixMode(kGlProjection);
        Iface().LoadIdentity();
        Iface().Ortho(-2.0f, 2.0f, -2.0f, 2.0f, -100.0f, 100.0f);
        Iface().MatrixMode(kGlModelView);
        Iface().LoadIdentity();
        Iface().SetDepthTest(false);
    }

    cStillCam* mCamera = nullptr;
};

TEST_F(PedSpriteDrawTest, ALayerReadsBackAtItsPredictedPixels) {
    // The table comes through its fixed-id entry; animation 0 is one frame
    // of the whole 16 x 16 texture with its pivot at the origin.
    std::vector<std::vector<uint8_t>> resources(3);
    resources[0] = std::vector<uint8_t>(2 * kFixedResourceIdCount, 0);
    Put16(resources[0], 2 * kFixedIdPedSpriteAnimations, kPedTable);
    resources[kPedTexture] = QuadrantTexture(kQuadrants, 16);
    resources[kPedTable] = TableBytes({{0, 1, 256, 0, 0, 1, {{kPedTexture, 32, 32, 0, 0, 16, 16}}}});
    cTestResourcePackage package(resources);
    ASSERT_TRUE(package.IsOpen());
    ASSERT_TRUE(LoadFixedResourceIds(package.Manager()));
    ASSERT_TRUE(PedSpriteAnimations().Load());

    mCamera = new cStillCam;
    mCamera->PlaceAt({0, U(-10), 0});
    {
        cPedSpriteModel model;
        model.ChangeFrame(0, 0);
        // Requested as a ped texture and held while it loads.
        const auto* texture = dynamic_cast<const cTexture*>(package.Manager().Resource(kPedTexture));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Category(), 4u);
        EXPECT_EQ(model.QueueCount(), 1);
        for (int32_t frame = 0; frame < 4 && !IsResourceReady(kPedTexture); ++frame) package.Flush();
        ASSERT_TRUE(IsResourceReady(kPedTexture));
        EXPECT_EQ(texture->RefCount(), 1);

        LookDown();
        TimeCycle().SetClock(0, true);
        const struct {
            bool mirrored;
            std::array<int32_t, 4> quadrantAt;  // quadrant seen at the four sample points
        } cases[] = {{false, {0, 1, 2, 3}}, {true, {1, 0, 3, 2}}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.mirrored ? "mirrored" : "plain");
            ClearTo(0.0f, 0.0f, 0.0f, 1.0f);
            model.SetMirrored(c.mirrored);
            model.Draw({0, 0, 0}, {0, 4096, 0}, 0, 0);
            ASSERT_EQ(QueuedPedQuads().size(), 1u);
            FlushPedDrawList();
            EXPECT_TRUE(QueuedPedQuads().empty());
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            // The sprite's top runs along +y and its side axis along -x: the
            // quad covers x -1..0, y 0..1 (pixels 16..32, 32..48), its first
            // texel column at x = 0 and its first row at y = 0.
            const int32_t points[4][2] = {{28, 36}, {20, 36}, {28, 44}, {20, 44}};
            for (int32_t i = 0; i < 4; ++i) {
                SCOPED_TRACE(i);
                EXPECT_TRUE(RgbaNear(Pixel(points[i][0], points[i][1]), kQuadrants[c.quadrantAt[i]]));
            }
            EXPECT_TRUE(RgbaNear(Pixel(36, 36), kBackground));
            EXPECT_TRUE(RgbaNear(Pixel(28, 28), kBackground));
            EXPECT_TRUE(RgbaNear(Pixel(12, 36), kBackground));
            EXPECT_TRUE(RgbaNear(Pixel(28, 52), kBackground));
        }
        model.Release();
    }
    package.DestroyResources();
}

// Format 10 by offset: x, y, z, w 32-bit at 0 to 12; u, v 16-bit at 16, 18;
// r, g, b, a at 20 to 23.
constexpr size_t kVertexBytes = 24;

TEST_F(PedSpriteDrawTest, QuadCornersTexCoordsAndTheDaylightTint) {
    std::vector<std::vector<uint8_t>> resources(3);
    resources[0] = std::vector<uint8_t>(2 * kFixedResourceIdCount, 0);
    resources[kPedTexture] = QuadrantTexture(kQuadrants, 32);
    resources[2] = QuadrantTexture(kQuadrants, 4);
    cTestResourcePackage package(resources);
    ASSERT_TRUE(package.IsOpen());
    ASSERT_TRUE(RequestAndReferenceTexture(kPedTexture, 4));
    for (int32_t frame = 0; frame < 4 && !IsResourceReady(kPedTexture); ++frame) package.Flush();
    ASSERT_TRUE(IsResourceReady(kPedTexture));

    // The sun straight overhead (elevation 0 turns to e = -0x4000, so
    // L = (0, 0, -1)); ambient colour bytes 5, 10, 15 pack as 40, 80, 120.
    ASSERT_TRUE(TimeCycle().LoadFromBytes(UniformTimeCycleBytes({5, 10, 15})));

    mCamera = new cStillCam;
    mCamera->PlaceAt({0, U(-10), 0});
    PedSpriteAnimations().SetData(TableBytes({{0, 1, 256, 0, 0, 1, {{kPedTexture, 32, 32, 0, 0, 16, 16}}}}));
    {
        cPedSpriteModel model;
        // Sprite axis tilted 45 degrees up: the top corners stand higher
        // than the centre and face the sun, the bottom ones do not.
        model.Draw({U(2), U(3), U(4)}, {0, 2896, 2896}, 0, 0);
        const sPedSpriteLayer layer = {kPedTexture, 40, 24, 8, 4, 16, 12};
        const uint32_t colour = 0x80C0E0A0u;  // r A0, g E0, b C0; its alpha is not drawn
        const struct {
            int32_t clock;
            bool lit;
            int32_t daylight;
        } cases[] = {
            {12 * 4096, true, 4096}, {12 * 4096, false, 0}, {7 * 4096 - 1, true, 0},  {7 * 4096 + 2048, true, 2048},
            {19 * 4096 + 1024, true, 3072}, {20 * 4096, true, 0},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "clock " << c.clock << (c.lit ? " lit" : " unlit"));
            TimeCycle().SetClock(c.clock, true);
            TimeCycle().Interpolate();
            Iface().BindTexture(0, true);
            cGlDrawCapture capture;
            DrawPedSpriteQuad(model, layer, colour, 410, c.lit);
            Iface().Flush();
            ASSERT_EQ(capture.draws.size(), 1u);
            const sCapturedDraw& draw = capture.draws[0];
            EXPECT_EQ(draw.mode, static_cast<GLenum>(GL_TRIANGLES));
            EXPECT_EQ(draw.texture, kPedTexture);
            ASSERT_EQ(draw.count, 6);

            // Extents 1 unit wide and 0.75 high; pivot (8, -8) texels = (0.5,
            // -0.5) units along the side (-1, 0, 0) and the axis. Corners in
            // 4.12: first = (2 - 0.5, 3 - 0.5 x 0.707, 4 + 0.1 - 0.5 x 0.707).
            const int32_t pivotSide = 8 * 256;
            const int32_t pivotUp = -8 * 256;
            const int32_t width = 16 * 256;
            const int32_t height = 12 * 256;
            auto corner = [&](int32_t side, int32_t up) {
                // side and up in 4.12; side axis (-2896, 0, 0), sprite axis (0, 2896, 2896).
                const int64_t x = int64_t{U(2)} * 4096 - int64_t{2896} * side;
                const int64_t y = int64_t{U(3)} * 4096 + int64_t{2896} * up;
                const int64_t z = (int64_t{U(4)} + 410) * 4096 + int64_t{2896} * up;
                return std::array<int32_t, 3>{static_cast<int32_t>((x >> 8) & ~15), static_cast<int32_t>((y >> 8) & ~15),
                                              static_cast<int32_t>((z >> 8) & ~15)};
            };
            const std::array<int32_t, 3> corners[4] = {
                corner(pivotSide, pivotUp),
                corner(pivotSide, pivotUp + height),
                corner(pivotSide + width, pivotUp + height),
                corner(pivotSide + width, pivotUp),
            };
            // 32 x 32 texels: 64 texture units a texel.
            const int16_t u[4] = {8 * 64, 8 * 64, 24 * 64, 24 * 64};
            const int16_t v[4] = {4 * 64, 16 * 64, 16 * 64, 4 * 64};
            // d = corner - centre along the axis is -/+ 0.375 units x
            // (0, 0.707, 0.707), so -L.d = +-0.265 units (1086 / 4096) for
            // the top and bottom corners alike.
            const int32_t t = (c.daylight * 1086) >> 12;
            auto tinted = [&](int32_t channel, int32_t target, bool top) {
                return top && t > 0 ? channel + (target - channel) * t / 4096 : channel;
            };
            const int32_t order[6] = {0, 1, 2, 0, 2, 3};
            for (int32_t i = 0; i < 6; ++i) {
                SCOPED_TRACE(i);
                const int32_t k = order[i];
                const size_t at = static_cast<size_t>(i) * kVertexBytes;
                EXPECT_EQ(static_cast<int32_t>(record_bytes::Get32(draw.vertices, at)), corners[k][0]);
                EXPECT_EQ(static_cast<int32_t>(record_bytes::Get32(draw.vertices, at + 4)), corners[k][1]);
                EXPECT_EQ(static_cast<int32_t>(record_bytes::Get32(draw.vertices, at + 8)), corners[k][2]);
                EXPECT_EQ(static_cast<int32_t>(record_bytes::Get32(draw.vertices, at + 12)), 65536);
                EXPECT_EQ(static_cast<int16_t>(Get16(draw.vertices, at + 16)), u[k]);
                EXPECT_EQ(static_cast<int16_t>(Get16(draw.vertices, at + 18)), v[k]);
                const bool top = k == 1 || k == 2;
                EXPECT_NEAR(draw.vertices[at + 20], tinted(0xA0, 40, top), 1);
                EXPECT_NEAR(draw.vertices[at + 21], tinted(0xE0, 80, top), 1);
                EXPECT_NEAR(draw.vertices[at + 22], tinted(0xC0, 120, top), 1);
                EXPECT_EQ(draw.vertices[at + 23], 255);
            }
        }
        // Nothing is drawn for a texture that is not resident.
        cGlDrawCapture capture;
        DrawPedSpriteQuad(model, {2, 32, 32, 0, 0, 4, 4}, colour, 0, false);
        Iface().Flush();
        EXPECT_TRUE(capture.draws.empty());
    }
    ASSERT_TRUE(TimeCycle().LoadFromBytes(UniformTimeCycleBytes({0, 0, 0})));
    package.Manager().Release(kPedTexture);
    package.DestroyResources();
}

TEST_F(PedSpriteDrawTest, TheNarrowTextureDrawsAtTwoThirdsOfItsRegion) {
    constexpr uint16_t kNarrow = cPedSpriteModel::kNarrowTexture;
    std::vector<std::vector<uint8_t>> resources(kNarrow + 1);
    resources[0] = std::vector<uint8_t>(2 * kFixedResourceIdCount, 0);
    resources[kNarrow] = QuadrantTexture(kQuadrants, 16);
    cTestResourcePackage package(resources);
    ASSERT_TRUE(package.IsOpen());
    ASSERT_TRUE(RequestAndReferenceTexture(kNarrow, 4));
    for (int32_t frame = 0; frame < 4 && !IsResourceReady(kNarrow); ++frame) package.Flush();
    ASSERT_TRUE(IsResourceReady(kNarrow));

    mCamera = new cStillCam;
    mCamera->PlaceAt({0, U(-10), 0});
    {
        cPedSpriteModel model;
        model.Draw({0, 0, 0}, {4096, 0, 0}, 0, 0);
        Iface().BindTexture(0, true);
        cGlDrawCapture capture;
        // 12 x 9 texels, pivot at the origin: 0.5 x 0.375 units.
        DrawPedSpriteQuad(model, {kNarrow, 32, 32, 0, 0, 12, 9}, 0xFFFFFFFFu, 0, false);
        Iface().Flush();
        ASSERT_EQ(capture.draws.size(), 1u);
        // Corners in order first, +axis x height, +both, +side x width; the
        // side axis is +y for an axis along +x.
        const int32_t expected[4][2] = {{0, 0}, {1536 * 16, 0}, {1536 * 16, 2048 * 16}, {0, 2048 * 16}};
        const int32_t order[6] = {0, 1, 2, 0, 2, 3};
        for (int32_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const size_t at = static_cast<size_t>(i) * kVertexBytes;
            EXPECT_EQ(static_cast<int32_t>(record_bytes::Get32(capture.draws[0].vertices, at)), expected[order[i]][0]);
            EXPECT_EQ(static_cast<int32_t>(record_bytes::Get32(capture.draws[0].vertices, at + 4)),
                      expected[order[i]][1]);
        }
    }
    package.Manager().Release(kNarrow);
    package.DestroyResources();
}

}  // namespace
