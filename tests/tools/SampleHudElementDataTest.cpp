// The HUD elements' sample data: the paramedic, sonar-ping and dragon-dance
// sprite sets hold every frame the elements name, the paramedic palette is
// a whole 256-colour palette, and the radar's player arrow is an arrow.
// Read back from the built data set and the package's sources.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/RomArchive.h"
#include "platform/host/HostFolders.h"
#include "tests/platform/ios/TestFolders.h"
#include "tests/tools/SampleDataBuilderRun.h"
#include "tools/sampledata/PakSources.h"

namespace {

class SampleHudElementDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sFolders = std::make_unique<cTestFolders>();
        sBuilt = RunSampleDataBuilder(sFolders->Bundle());
    }
    static void TearDownTestSuite() { sFolders.reset(); }

    void SetUp() override {
        ASSERT_TRUE(sBuilt) << "the sample-data builder failed";
        SetBundleFolder(sFolders->Bundle().string());
        RomArchive().InitWithoutResourceManager();
    }

    static std::vector<uint8_t> Bytes(const char* name) {
        cArchiveFile file(name);
        std::vector<uint8_t> bytes;
        if (!file.IsOpen()) return bytes;
        bytes.resize(file.Size());
        if (!bytes.empty() && !file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()))) bytes.clear();
        return bytes;
    }

    static inline std::unique_ptr<cTestFolders> sFolders;
    static inline bool sBuilt = false;
};

TEST_F(SampleHudElementDataTest, TheSpriteSetsHoldEveryFrameTheElementsName) {
    struct sSet {
        const char* name;
        uint32_t frames;  // the highest frame named, plus one
    };
    for (const sSet set : {sSet{"SS_Paramedic.bin", 39}, sSet{"SS_SonarPing.bin", 4}, sSet{"SS_DragonDance.bin", 6}}) {
        SCOPED_TRACE(set.name);
        const std::vector<uint8_t> bytes = Bytes(set.name);
        ASSERT_GE(bytes.size(), 4u);
        // A 32-bit frame count, then 16 bytes a frame.
        const uint32_t count = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24;
        EXPECT_GE(count, set.frames);
        EXPECT_EQ(bytes.size(), 4u + 16u * count);
    }
}

TEST_F(SampleHudElementDataTest, TheParamedicPaletteIsAWholePalette) {
    const std::vector<uint8_t> bytes = Bytes("BottomParamedicPaletteSprites.pal");
    ASSERT_EQ(bytes.size(), 512u) << "256 colours of 16 bits";
    // Row 12 entry 1: the white trace, 31 | 31 << 5 | 31 << 10.
    const auto entry = [&](uint32_t i) { return static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8); };
    EXPECT_EQ(entry(12 * 16 + 1), 0x7FFF);
}

// Frame 108 of the always-loaded set (16-byte records after the count:
// words 1 the texture number, 2 and 3 u and v, 6 and 7 width and height
// less one) through the sprite texture table (fixed-id entry 23; number n
// at index n + 1) to its texture (u16 width, height, format, then RGBA
// bytes for format 0x1908 from offset 12): an arrow pointing to the frame's
// top, which the radar turns to the player's heading, not a square.
TEST_F(SampleHudElementDataTest, TheRadarsPlayerArrowIsAnArrowPointingAhead) {
    const std::vector<uint8_t> set = Bytes("SS_AlwaysLoaded.bin");
    constexpr size_t kArrow = 108;
    ASSERT_GE(set.size(), 4 + 16 * (kArrow + 1));
    const auto word = [&](size_t i) {
        const size_t at = 4 + 16 * kArrow + 2 * i;
        return static_cast<uint32_t>(set[at] | set[at + 1] << 8);
    };
    EXPECT_EQ(word(0) & 0xFF, kArrow) << "the frame carries its icon id";
    std::vector<std::vector<uint8_t>> resources;
    std::string error;
    ASSERT_TRUE(BuildPakResources(std::filesystem::path(MVK_SAMPLE_SOURCE) / "pak", resources, &error)) << error;
    const auto u16 = [](const std::vector<uint8_t>& b, size_t at) {
        return at + 1 < b.size() ? static_cast<uint32_t>(b[at] | b[at + 1] << 8) : 0xFFFFFFFFu;
    };
    const uint32_t tableId = u16(resources[0], 2 * kFixedIdSpriteTextures);
    ASSERT_LT(tableId, resources.size());
    const uint32_t textureId = u16(resources[tableId], 2 * (word(1) + 1));
    ASSERT_LT(textureId, resources.size());
    const std::vector<uint8_t>& texture = resources[textureId];
    ASSERT_EQ(u16(texture, 4), 0x1908u);
    const uint32_t width = u16(texture, 0);
    const uint32_t u = word(2), v = word(3), w = word(6) + 1, h = word(7) + 1;
    ASSERT_LE(u + w, width);
    ASSERT_LE(v + h, u16(texture, 2));
    // Each row's opaque span; rows run from the frame's top.
    std::vector<int32_t> rowWidths;
    size_t opaque = 0;
    for (uint32_t y = 0; y < h; ++y) {
        int32_t first = -1, last = -1;
        for (uint32_t x = 0; x < w; ++x) {
            const size_t at = 12 + 4 * ((v + y) * width + u + x);
            ASSERT_LT(at + 3, texture.size());
            if (texture[at + 3] < 128) continue;
            ++opaque;
            if (first < 0) first = static_cast<int32_t>(x);
            last = static_cast<int32_t>(x);
            // Mirrored about the frame's middle column.
            const size_t mirrored = 12 + 4 * ((v + y) * width + u + (w - 1 - x));
            EXPECT_GE(texture[mirrored + 3], 128) << "row " << y << " column " << x;
        }
        if (first >= 0) rowWidths.push_back(last - first + 1);
    }
    ASSERT_GE(rowWidths.size(), 4u);
    EXPECT_LT(opaque * 10, 7 * static_cast<size_t>(w) * h) << "not a filled square";
    const auto widest = std::max_element(rowWidths.begin(), rowWidths.end());
    EXPECT_LT(rowWidths.front() * 2, *widest) << "a narrow tip";
    EXPECT_LT(static_cast<size_t>(widest - rowWidths.begin()), rowWidths.size() / 2) << "the head in front";
    EXPECT_LT(rowWidths.back() * 2, *widest) << "a narrow tail";
}

}  // namespace
