// The HUD elements' sample data: the paramedic, sonar-ping and dragon-dance
// sprite sets hold every frame the elements name, the paramedic palette is
// a whole 256-colour palette, the radar's player arrow is an arrow, and the
// pictures of the touch controls, the task bar and the radar's icons fill
// their frames.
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
#include "tests/tools/SampleDataSet.h"
#include "tools/sampledata/PakSources.h"

namespace {

// A frame of the always-loaded set (16-byte records after the count: word 0
// the icon id in its low byte, 1 the texture number, 2 and 3 u and v, 6 and
// 7 width and height less one) and the texture it names through the sprite
// texture table (fixed-id entry 23; number n at index n + 1): u16 width,
// height and format, then RGBA bytes for format 0x1908 from offset 12.
struct sFrameTexels {
    uint32_t icon = 0;
    uint32_t u = 0, v = 0, w = 0, h = 0;
    uint32_t textureWidth = 0, textureHeight = 0;
    const std::vector<uint8_t>* texture = nullptr;

    // The alpha of the frame's texel x, y (from its top-left corner).
    uint8_t Alpha(uint32_t x, uint32_t y) const {
        return (*texture)[12 + 4 * ((v + y) * textureWidth + u + x) + 3];
    }
};

uint32_t Word16(const std::vector<uint8_t>& bytes, size_t at) {
    return at + 1 < bytes.size() ? static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8) : 0xFFFFFFFFu;
}

class SampleHudElementDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The package's resources from its sources, where the frames' textures
        // are read back.
        sPakBuilt = BuildPakResources(std::filesystem::path(MVK_SAMPLE_SOURCE) / "pak", sResources, &sPakError);
    }
    static void TearDownTestSuite() {
        sResources.clear();
    }

    void SetUp() override {
        ASSERT_TRUE(std::filesystem::is_directory(SampleDataSet())) << SampleDataSet();
        SetBundleFolder(SampleDataSet().string());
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

    // False, with the reason in the failure, when the frame or its texture
    // cannot be read or the frame does not lie inside the texture.
    ::testing::AssertionResult ReadFrame(size_t index, sFrameTexels& out) {
        if (!sPakBuilt) return ::testing::AssertionFailure() << sPakError;
        if (mSet.empty()) mSet = Bytes("SS_AlwaysLoaded.bin");
        if (mSet.size() < 4 + 16 * (index + 1)) return ::testing::AssertionFailure() << "no frame " << index;
        const auto word = [&](size_t i) { return Word16(mSet, 4 + 16 * index + 2 * i); };
        const uint32_t tableId = Word16(sResources[0], 2 * kFixedIdSpriteTextures);
        if (tableId >= sResources.size()) return ::testing::AssertionFailure() << "no sprite texture table";
        const uint32_t textureId = Word16(sResources[tableId], 2 * (word(1) + 1));
        if (textureId >= sResources.size()) {
            return ::testing::AssertionFailure() << "texture number " << word(1) << " is not in the table";
        }
        out.texture = &sResources[textureId];
        if (Word16(*out.texture, 4) != 0x1908u) return ::testing::AssertionFailure() << "not an RGBA texture";
        out.icon = word(0) & 0xFF;
        out.u = word(2);
        out.v = word(3);
        out.w = word(6) + 1;
        out.h = word(7) + 1;
        out.textureWidth = Word16(*out.texture, 0);
        out.textureHeight = Word16(*out.texture, 2);
        if (out.u + out.w > out.textureWidth || out.v + out.h > out.textureHeight ||
            out.texture->size() < 12 + 4 * size_t{out.textureWidth} * out.textureHeight) {
            return ::testing::AssertionFailure() << "the frame does not lie inside its texture";
        }
        return ::testing::AssertionSuccess();
    }

    std::vector<uint8_t> mSet;  // the always-loaded set, read at the first frame

    static inline std::vector<std::vector<uint8_t>> sResources;
    static inline bool sPakBuilt = false;
    static inline std::string sPakError;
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

// An arrow pointing to the frame's top, which the radar turns to the
// player's heading, not a square.
TEST_F(SampleHudElementDataTest, TheRadarsPlayerArrowIsAnArrowPointingAhead) {
    sFrameTexels arrow;
    ASSERT_TRUE(ReadFrame(108, arrow));
    EXPECT_EQ(arrow.icon, 108u) << "the frame carries its icon id";
    const uint32_t w = arrow.w, h = arrow.h;
    // Each row's opaque span; rows run from the frame's top.
    std::vector<int32_t> rowWidths;
    size_t opaque = 0;
    for (uint32_t y = 0; y < h; ++y) {
        int32_t first = -1, last = -1;
        for (uint32_t x = 0; x < w; ++x) {
            if (arrow.Alpha(x, y) < 128) continue;
            ++opaque;
            if (first < 0) first = static_cast<int32_t>(x);
            last = static_cast<int32_t>(x);
            // Mirrored about the frame's middle column.
            EXPECT_GE(arrow.Alpha(w - 1 - x, y), 128) << "row " << y << " column " << x;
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

// The pictures of the touch controls, the task bar's buttons, the glow and
// the radar's own icons share one texture: each frame holds a picture, and
// its outermost texels are clear, so a frame neither misses its cell nor
// draws a strip of its neighbour when the texture is filtered.
TEST_F(SampleHudElementDataTest, TheControlsAndTaskBarPicturesFillTheirOwnCells) {
    struct sCase {
        size_t frame;
        const char* what;
        uint32_t width, height;
    };
    const sCase cases[] = {
        {31, "stick", 96, 96},       {30, "knob", 48, 48},         {32, "on-foot action 1", 64, 64},
        {79, "on-foot action 2", 64, 64}, {6, "accelerate", 64, 64}, {3, "brake", 64, 64},
        {80, "vehicle button", 64, 64}, {81, "left", 64, 64},       {115, "right", 64, 64},
        {119, "pause button", 64, 64}, {104, "pause bars", 34, 22}, {127, "zoom out", 32, 32},
        {128, "zoom in", 32, 32},     {93, "close", 32, 32},        {77, "PDA", 36, 40},
        {96, "back", 32, 24},         {97, "back glow", 32, 32},    {98, "mail", 20, 16},
        {99, "new mail", 20, 16},     {121, "glow", 32, 32},        {107, "north", 16, 16},
        {116, "safehouse", 16, 16},   {34, "map mark", 16, 16},     {35, "destination", 16, 16},
        {36, "HUD destination", 16, 16}, {106, "target", 16, 16},   {109, "other player", 16, 16},
        {120, "taxi destination", 16, 16}, {5, "respray shop", 16, 16}, {95, "bomb shop", 16, 16},
        {8, "contact 8", 16, 16},     {11, "contact 11", 16, 16},   {16, "contact 16", 16, 16},
    };
    sFrameTexels first;
    ASSERT_TRUE(ReadFrame(cases[0].frame, first));
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        sFrameTexels frame;
        ASSERT_TRUE(ReadFrame(c.frame, frame));
        EXPECT_EQ(frame.texture, first.texture) << "one texture for all of them";
        EXPECT_EQ(frame.w, c.width);
        EXPECT_EQ(frame.h, c.height);
        size_t seen = 0;
        for (uint32_t y = 0; y < frame.h; ++y) {
            for (uint32_t x = 0; x < frame.w; ++x) {
                const uint8_t alpha = frame.Alpha(x, y);
                if (alpha >= 64) ++seen;
                const bool edge = x == 0 || y == 0 || x + 1 == frame.w || y + 1 == frame.h;
                if (edge) {
                    EXPECT_LT(alpha, 16) << "texel " << x << ", " << y;
                }
            }
        }
        EXPECT_GE(seen * 10, size_t{frame.w} * frame.h) << "a tenth of the frame at least shows";
    }
    // The radar finds these by their icon ids.
    for (const size_t icon : {34u, 35u, 36u, 107u, 109u, 120u}) {
        sFrameTexels frame;
        ASSERT_TRUE(ReadFrame(icon, frame));
        EXPECT_EQ(frame.icon, icon);
    }
}

}  // namespace
