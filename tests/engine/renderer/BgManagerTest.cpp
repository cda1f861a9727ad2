/*
 * Exercises the background manager against a real GL surface: painting into bitmap layers, loading
 * them from archive files, drawing textured layers as quads, and scrolling layers by a page. The
 * fixture builds a small resource package and registers its texture table; each test then loads
 * layers into slots through the shared manager and checks pixels, the GL interface's batch,
 * reference counts or trace text. Textured layers draw nothing until the package has been flushed,
 * and drawn pixels can be read from the surface once the interface has been flushed. Because the
 * manager, the layer pool and the resource tables are global, teardown empties them for the next
 * test.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/Texture.h"
#include "engine/renderer/TextureNames.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/Bitmap2dWriter.h"

namespace {

using namespace Gfx2d;
using tBytes = std::vector<uint8_t>;

// What a pixel holds in a bitmap made without a file; with all four bytes equal, it reads the same
// in either byte order.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Lays out a 12-byte little-endian header and then the pixel bytes: width and height in two bytes
// each, the format in four, the pixel byte count in four. An 8 x 4 texture has 8 * 4 * 4 = 128
// pixel bytes, so its size field is 80 00 00 00. GL_RGBA fits in 16 bits, which is why the
// format's upper two bytes are plain zeros.
tBytes TextureFile(uint16_t width, uint16_t height, const tBytes& rgba) {
    const auto size = static_cast<uint32_t>(rgba.size());
    const uint8_t header[] = {uint8_t(width),  uint8_t(width >> 8),  uint8_t(height),      uint8_t(height >> 8),
                              uint8_t(GL_RGBA), uint8_t(GL_RGBA >> 8), 0,                    0,
                              uint8_t(size),   uint8_t(size >> 8),   uint8_t(size >> 16), uint8_t(size >> 24)};
    // Room for both parts at once: no reallocation between them.
    tBytes out;
    // The sum covers header and pixels, so the second insert has nothing to move.
    out.reserve(sizeof(header) + rgba.size());
    out.insert(out.end(), std::begin(header), std::end(header));
    out.insert(out.end(), rgba.begin(), rgba.end());
    return out;
}

// Writes each value low byte first, so {2, 1} becomes 02 00 01 00, the form of the background
// texture table.
tBytes Shorts(std::initializer_list<uint16_t> values) {
    tBytes out;
    for (uint16_t v : values) out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
    return out;
}

// The package: two textures and the table of background textures.
constexpr uint16_t kWideTexture = 1;   // 8 x 4
// These ids are positions in the resource list that SetUp builds, so a change to that list's order
// has to be made here too.
constexpr uint16_t kSmallTexture = 2;  // 2 x 2
// Entry 0 names texture 2 and entry 1 names texture 1. Entry index and texture id therefore differ
// for both, and a mix-up of the two would show in the tests.
constexpr uint16_t kTableId = 3;       // entries: small, wide

// Gives each test empty slots, a full layer pool, an open resource package and a frame counter at
// 0. Tests load what they need and may leave layers behind, since TearDown unloads every slot.
class BgManagerTest : public GlSurfaceTest {
protected:
    // The surface comes up first, then the pools, and the package last, so that everything a
    // texture load uses exists before a resource can be requested.
    void SetUp() override {
        GlSurfaceTest::SetUp();
        CreateBgPool();
        CreateTexturePool();
        TextureManager().Init();
        // A resource's index here is its id. Index 0 is a filler, which puts the two textures at 1
        // and 2 and the table at 3.
        const std::vector<tBytes> resources = {
            tBytes(56, 0),
            TextureFile(8, 4, tBytes(8 * 4 * 4, 200)),
            TextureFile(2, 2, tBytes(2 * 2 * 4, 100)),
            Shorts({kSmallTexture, kWideTexture}),
        };
        mPackage = std::make_unique<cTestResourcePackage>(resources);
        ASSERT_TRUE(mPackage->IsOpen());
        // The manager finds its texture table through this fixed id; a test that clears the ids
        // sees list loads refused.
        SetFixedResourceId(kFixedIdBackgroundTextures, kTableId);
        SetFrameCounter(0);
    }

    // Layers go first, because they hold references to textures; pending loads are completed next,
    // and then the remaining resources are destroyed while the package is still open.
    void TearDown() override {
        for (uint32_t screen = 0; screen < kScreenCount; ++screen) {
            for (uint32_t slot = 0; slot < kBgSlotCount; ++slot) {
                Manager().UnloadBg(screen, slot);
                Manager().UnloadBmpBg(screen, slot);
            }
        }
        // SetLayerOrder changes state in the shared manager, which would carry over into the next
        // test.
        Manager().ResetOrderTable();
        // With every slot emptied, each layer must be back in the pool. A lower count means that
        // some load or replacement leaked one.
        EXPECT_EQ(BgPool().FreeCount(), kBgPoolCount);
        ClearFixedResourceIds();
        ClearFrameCounters();
        // A failed assertion in SetUp can leave the package null or closed, and TearDown runs even
        // then.
        if (mPackage && mPackage->IsOpen()) {
            mPackage->Flush();
            // Starts at 1 and so leaves out the filler at index 0.
            for (uint32_t id = 1; id < ResourceManager().ResourceCount(); ++id) {
                ResourceManager().Destroy(id);
            }
        }
        mPackage.reset();
        RomArchive().InitWithoutResourceManager();
        GlSurfaceTest::TearDown();
    }

    static cBgManager& Manager() { return BgManager(); }

    // The archive of the package's folder, with these files.
    void WriteArchive(const std::vector<sArchiveFile>& files) {
        std::string error;
        // ASSERT_TRUE needs a function returning void. On failure it leaves just this helper, so
        // the calling test carries on without the archive.
        ASSERT_TRUE(WriteRomArchive(mPackage->Folders().Bundle(), files, &error)) << error;
        RomArchive().InitWithoutResourceManager();
    }

    // Yields null both when the id has no live resource and when the resource is not a texture.
    // Tests use the null to show that a texture was never requested or has been destroyed. Looking
    // a texture up this way adds no reference, as the counts of 1 checked below rely on.
    static cTexture* Texture(uint16_t id) {
        return dynamic_cast<cTexture*>(ResourceManager().Resource(id));
    }

    // The bottom screen's bitmap in the slot, row by row: '#' for paint,
    // '.' for white, '?' for anything else.
    static std::string Picture(uint32_t slot, uint32_t paint) {
        // The slot must hold a bitmap, since the pointer is used without a test; callers assert
        // the load first.
        const cBmpBg* bitmap = Manager().GetBmpBg(kScreenBottom, slot);
        std::string out;
        for (int32_t y = 0; y < bitmap->Height(); ++y) {
            for (int32_t x = 0; x < bitmap->Width(); ++x) {
                const uint32_t pixel = Manager().GetBmpPixel(slot, x, y);
                out += pixel == paint ? '#' : pixel == kWhite ? '.' : '?';
            }
            // Every row ends in a newline, the last included, so the expected pictures do too.
            out += '\n';
        }
        return out;
    }

    // Owned by the fixture; released in TearDown after its resources are destroyed and before the
    // surface goes.
    std::unique_ptr<cTestResourcePackage> mPackage;
};

// (10, 20, 30, 40) as the four bytes of a pixel word, r lowest.
constexpr uint32_t kPaint = 0x281E140Au;

// --- painting ---

struct sFillCase {
    // Shown by SCOPED_TRACE when the case fails.
    const char* name;
    int32_t x, y, width, height;
    const char* picture;  // 8 x 6
};

// Rectangles are cut to the bitmap and not moved into it. With x -2 and width 4 the span is -2 to
// 1, so columns 0 and 1 are painted; with x 6 and width 5 it is 6 to 10, so columns 6 and 7 are.
TEST_F(BgManagerTest, FillBmpRectClipsToTheBitmap) {
    const sFillCase cases[] = {
        {"inside", 2, 1, 3, 2,
         "........\n..###...\n..###...\n........\n........\n........\n"},
        {"negative x", -2, 1, 4, 2,
         "........\n##......\n##......\n........\n........\n........\n"},
        {"negative y", 1, -3, 2, 5,
         ".##.....\n.##.....\n........\n........\n........\n........\n"},
        {"right and bottom edges", 6, 4, 5, 9,
         "........\n........\n........\n........\n......##\n......##\n"},
        {"larger than the bitmap", -1, -1, 20, 20,
         "########\n########\n########\n########\n########\n########\n"},
        {"beyond the right edge", 8, 0, 2, 2,
         "........\n........\n........\n........\n........\n........\n"},
        {"left of the bitmap", -5, 0, 3, 2,
         "........\n........\n........\n........\n........\n........\n"},
    };
    for (const sFillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading into the same slot replaces the bitmap, so each case starts from an all-white
        // one.
        ASSERT_NE(Manager().LoadBmpBg(kScreenBottom, 0, nullptr, 8, 6), nullptr);
        Manager().FillBmpRect(0, c.x, c.y, c.width, c.height, 10, 20, 30, 40);
        EXPECT_EQ(Picture(0, kPaint), c.picture);
    }
}

// Whether a pixel is protected depends on the colour it holds at the moment of painting, not on
// its position or on the new colour.
TEST_F(BgManagerTest, ProtectKeepsTheTwoProtectedColours) {
    cBmpBg* bitmap = Manager().LoadBmpBg(kScreenBottom, 1, nullptr, 4, 1);
    ASSERT_NE(bitmap, nullptr);
    Manager().FillBmpRect(1, 1, 0, 1, 1, 1, 2, 3, 4);
    Manager().FillBmpRect(1, 2, 0, 1, 1, 5, 6, 7, 8);
    // Pixels 1 and 2 were given exactly these colours above; pixels 0 and 3 are still white and so
    // open to paint.
    bitmap->SetProtectedColours({1, 2, 3, 4}, {5, 6, 7, 8});

    bitmap->SetProtect(true);
    Manager().FillBmpRect(1, 0, 0, 4, 1, 10, 20, 30, 40);
    // The two kept pixels are neither paint nor white, hence the question marks.
    EXPECT_EQ(Picture(1, kPaint), "#??#\n");
    EXPECT_EQ(Manager().GetBmpPixel(1, 1, 0), 0x04030201u);
    EXPECT_EQ(Manager().GetBmpPixel(1, 2, 0), 0x08070605u);

    // Lines paint through the same rule.
    Manager().DrawBmpLine(1, 0, 0, 3, 0, 1, 2, 3, 4, 1);
    // The line's own colour is a protected one, yet it can be painted: pixel 0 held ordinary
    // paint. Pixel 2 lies on the same line and keeps its old value.
    EXPECT_EQ(Manager().GetBmpPixel(1, 0, 0), 0x04030201u);
    EXPECT_EQ(Manager().GetBmpPixel(1, 2, 0), 0x08070605u);

    // By now pixels 0, 1 and 3 hold the first protected colour and pixel 2 the second, so a full
    // row of paint shows that nothing stays locked.
    bitmap->SetProtect(false);
    Manager().FillBmpRect(1, 0, 0, 4, 1, 10, 20, 30, 40);
    EXPECT_EQ(Picture(1, kPaint), "####\n");
}

// End points may lie outside the bitmap; brush is the side of the painted square in pixels.
struct sLineCase {
    const char* name;
    int32_t x0, y0, x1, y1, brush;
    const char* picture;  // 8 x 6
};

// The square starts brush / 2 pixels, rounded down, up and left of each point. At (3, 2) a brush
// of 3 covers columns 2 to 4, while a brush of 2 covers columns 2 and 3. What falls outside the
// bitmap is dropped, so brush 3 at the corner leaves a 2 x 2 patch.
TEST_F(BgManagerTest, DrawBmpLinePaintsABrushSquareAtEveryBresenhamPoint) {
    const sLineCase cases[] = {
        {"one point, brush 1", 3, 2, 3, 2, 1,
         "........\n........\n...#....\n........\n........\n........\n"},
        {"one point, brush 3 centred", 3, 2, 3, 2, 3,
         "........\n..###...\n..###...\n..###...\n........\n........\n"},
        {"one point, brush 2 up and left", 3, 2, 3, 2, 2,
         "........\n..##....\n..##....\n........\n........\n........\n"},
        {"brush 3 at the corner", 0, 0, 0, 0, 3,
         "##......\n##......\n........\n........\n........\n........\n"},
        {"diagonal", 0, 0, 5, 5, 1,
         "#.......\n.#......\n..#.....\n...#....\n....#...\n.....#..\n"},
        {"shallow", 0, 0, 6, 2, 1,
         "##......\n..###...\n.....##.\n........\n........\n........\n"},
        {"steep, drawn backwards", 2, 5, 0, 0, 1,
         "#.......\n#.......\n.#......\n.#......\n..#.....\n..#.....\n"},
        {"start clamped to x 0", -3, 2, 2, 2, 1,
         "........\n........\n###.....\n........\n........\n........\n"},
        {"end clamped to the width", 5, 1, 20, 1, 1,
         "........\n.....###\n........\n........\n........\n........\n"},
        {"end clamped to the height", 3, 3, 3, 20, 1,
         "........\n........\n........\n...#....\n...#....\n...#....\n"},
        {"brush 3 along a row", 1, 4, 4, 4, 3,
         "........\n........\n........\n######..\n######..\n######..\n"},
    };
    for (const sLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Manager().LoadBmpBg(kScreenBottom, 2, nullptr, 8, 6), nullptr);
        Manager().DrawBmpLine(2, c.x0, c.y0, c.x1, c.y1, 10, 20, 30, 40, c.brush);
        EXPECT_EQ(Picture(2, kPaint), c.picture);
    }
}

// A ramp line does not lay down one colour: each pixel it touches moves on from the ramp entry it
// already holds. Repeating the same line therefore takes its pixels step by step to the last
// entry.
TEST_F(BgManagerTest, RampLinesWalkEachPixelAlongTheRamp) {
    const std::vector<sBmpColour> ramp = {{1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255},
                                          {4, 0, 0, 255}};
    // The ramp's four colours as pixel words, with alpha 255 in the top byte and red in the
    // lowest.
    const uint32_t r0 = 0xFF000001, r1 = 0xFF000002, r2 = 0xFF000003, r3 = 0xFF000004;
    cBmpBg* bitmap = Manager().LoadBmpBg(kScreenBottom, 3, nullptr, 8, 2);
    ASSERT_NE(bitmap, nullptr);
    auto pixel = [](int32_t x, int32_t y) { return Manager().GetBmpPixel(3, x, y); };

    // White is not on the ramp: it becomes the first entry, then steps on
    // until the last.
    for (const uint32_t expected : {r1, r2, r3, r3}) {
        // After the two end points and the ramp come first 1, last 3, step 1 and brush 1. Four
        // passes take the white pixels to entries 1, 2 and 3, and the fourth leaves them at 3.
        Manager().DrawBmpRampLine(3, 1, 0, 3, 0, ramp, 1, 3, 1, 1);
        for (int32_t x = 1; x <= 3; ++x) EXPECT_EQ(pixel(x, 0), expected) << "x " << x;
        // The neighbours on both sides and the pixel below stay white, so brush 1 paints just the
        // line itself.
        EXPECT_EQ(pixel(0, 0), kWhite);
        EXPECT_EQ(pixel(4, 0), kWhite);
        EXPECT_EQ(pixel(2, 1), kWhite);
    }

    // An entry before first counts as off the ramp; a step stops at last.
    Manager().FillBmpRect(3, 5, 0, 1, 1, 1, 0, 0, 255);
    ASSERT_EQ(pixel(5, 0), r0);
    // The pixel holds entry 0, below first, so it enters at entry 1. The step of 2 is not added on
    // entry; it counts from the next pass, which goes from 1 to 3.
    Manager().DrawBmpRampLine(3, 5, 0, 5, 0, ramp, 1, 3, 2, 1);
    EXPECT_EQ(pixel(5, 0), r1);
    Manager().DrawBmpRampLine(3, 5, 0, 5, 0, ramp, 1, 3, 2, 1);
    EXPECT_EQ(pixel(5, 0), r3);

    // The square's top-left corner is the point itself.
    Manager().DrawBmpRampLine(3, 6, 0, 6, 0, ramp, 0, 3, 1, 2);
    // This brush differs from DrawBmpLine's, where a size of 2 reaches up and left. Here it covers
    // columns 6 and 7 in rows 0 and 1, and the white pixel at (5, 1) shows that it does not reach
    // further left.
    EXPECT_EQ(pixel(5, 0), r3);
    EXPECT_EQ(pixel(6, 0), r0);
    EXPECT_EQ(pixel(7, 0), r0);
    EXPECT_EQ(pixel(6, 1), r0);
    EXPECT_EQ(pixel(7, 1), r0);
    EXPECT_EQ(pixel(5, 1), kWhite);

    // Protected pixels stay.
    bitmap->SetProtectedColours(ramp[0], ramp[0]);
    // Pixels 6 and 7 hold entry 0, which is now protected; without protection this line would take
    // them to entry 1.
    bitmap->SetProtect(true);
    Manager().DrawBmpRampLine(3, 6, 0, 7, 0, ramp, 0, 3, 1, 1);
    EXPECT_EQ(pixel(6, 0), r0);
    bitmap->SetProtect(false);
}

TEST_F(BgManagerTest, RampEntriesStayInsideTheRamp) {
    // A vector of exactly four, so reading past it is caught.
    const std::vector<sBmpColour> ramp = {{1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255},
                                          {4, 0, 0, 255}};
    ASSERT_NE(Manager().LoadBmpBg(kScreenBottom, 3, nullptr, 4, 1), nullptr);
    auto pixel = [](int32_t x) { return Manager().GetBmpPixel(3, x, 0); };

    // last beyond the ramp is its last entry.
    for (const uint32_t expected : {0xFF000003u, 0xFF000004u, 0xFF000004u}) {
        // first is 2 and last 10, but the ramp ends at index 3. White enters at index 2, moves to
        // 3 and stays there.
        Manager().DrawBmpRampLine(3, 0, 0, 0, 0, ramp, 2, 10, 1, 1);
        EXPECT_EQ(pixel(0), expected);
    }
    // No entry of the ramp in range: nothing is painted.
    Manager().DrawBmpRampLine(3, 1, 0, 1, 0, ramp, 4, 6, 1, 1);
    // Three ways to have no usable entry: first beyond the ramp's end, first greater than last,
    // and an empty ramp.
    Manager().DrawBmpRampLine(3, 1, 0, 1, 0, ramp, 3, 2, 1, 1);
    Manager().DrawBmpRampLine(3, 1, 0, 1, 0, {}, 0, 0, 1, 1);
    EXPECT_EQ(pixel(1), kWhite);
}

// Reads outside a bitmap give 0 where an untouched pixel gives white, so callers can tell the two
// apart. A transparent black pixel also reads as 0.
TEST_F(BgManagerTest, PixelReadsAreZeroOutsideTheBitmapOrWithoutOne) {
    ASSERT_NE(Manager().LoadBmpBg(kScreenBottom, 4, nullptr, 8, 6), nullptr);
    Manager().FillBmpRect(4, 1, 1, 1, 1, 0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(Manager().GetBmpPixel(4, 1, 1), 0x44332211u);
    EXPECT_EQ(Manager().GetBmpAlpha(4, 1, 1), 0x44);
    // (7, 5) is the last pixel of an 8 x 6 bitmap and still counts as inside.
    EXPECT_EQ(Manager().GetBmpPixel(4, 7, 5), kWhite);

    // Columns 8 and 6 as a row are the first values past the edges. The extreme values need the
    // range check to come before any index arithmetic, since INT_MAX * 8 does not fit in 32 bits.
    const int32_t outside[][2] = {{-1, 0}, {0, -1}, {8, 0}, {0, 6}, {INT_MIN, 0}, {0, INT_MAX}};
    for (const auto& [x, y] : outside) {
        EXPECT_EQ(Manager().GetBmpPixel(4, x, y), 0u) << x << ", " << y;
        EXPECT_EQ(Manager().GetBmpAlpha(4, x, y), 0) << x << ", " << y;
    }
    // Empty slots and slots past the last.
    EXPECT_EQ(Manager().GetBmpPixel(5, 0, 0), 0u);
    EXPECT_EQ(Manager().GetBmpAlpha(5, 0, 0), 0);
    // Slots run from 0 to 6, so 7 is the first one outside.
    EXPECT_EQ(Manager().GetBmpPixel(7, 0, 0), 0u);
    // Painting into an empty slot has no result to compare; the test needs these calls to return
    // without touching a bitmap.
    Manager().FillBmpRect(5, 0, 0, 1, 1, 1, 1, 1, 1);
    Manager().DrawBmpLine(5, 0, 0, 1, 1, 1, 1, 1, 1, 1);
}

// --- bitmap backgrounds ---

TEST_F(BgManagerTest, BitmapsComeFromTheStartOfTheirFile) {
    tBytes pixels(4 * 2 * 4);
    // The 32 values run from 1 to 218, all different and none zero. A misplaced byte is thus
    // noticed, and a zero in the bitmap can come only from the fill.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + 1);
    tBytes longer = pixels;
    longer.insert(longer.end(), 8, 0xEE);
    // Ends one byte into the fourth pixel, since 3 * 4 + 1 = 13.
    const tBytes shorter(pixels.begin(), pixels.begin() + 13);
    WriteArchive({{"full.raw", pixels}, {"long.raw", longer}, {"short.raw", shorter}});

    // Builds the word from the highest byte down, so the first byte ends up lowest. Pixel 0 has
    // the bytes 1, 8, 15, 22 and becomes 0x160F0801.
    auto word = [&](size_t pixel) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | pixels[pixel * 4 + i];
        return value;
    };
    struct sCase {
        const char* file;
        size_t pixelsFromFile;  // the rest are transparent black
        // Compared at index pixelsFromFile. For short.raw that is pixel 3, which must read
        // 0x00000055: its red byte from the file and three zero bytes. Files that fill all eight
        // pixels never get to it.
        uint32_t partial;       // the pixel the file ends in, if any
        bool reported;          // a line names a file that is not the bitmap
    };
    const sCase cases[] = {
        {"full.raw", 8, 0, false},
        {"long.raw", 8, 0, true},
        // 13 bytes: three pixels and the red byte of the fourth.
        {"short.raw", 3, pixels[12], true},
        {"missing.raw", 0, 0, true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.file);
        // Made anew for each case, so lines traced for an earlier file are not counted here.
        cTraceCapture trace;
        // The load succeeds even when the file is missing; the layer is then wholly transparent
        // black, not white.
        ASSERT_NE(Manager().LoadBmpBg(kScreenBottom, 0, c.file, 4, 2), nullptr);
        // A file of the wrong length is reported too, but with other words than one that cannot be
        // read.
        EXPECT_EQ(trace.Contains("cannot read"), c.pixelsFromFile == 0) << trace.Lines();
        EXPECT_EQ(trace.Contains(c.file), c.reported) << trace.Lines();
        for (size_t i = 0; i < 8; ++i) {
            const uint32_t expected = i < c.pixelsFromFile ? word(i)
                                      : i == c.pixelsFromFile ? c.partial
                                                              : 0u;
            EXPECT_EQ(Manager().GetBmpPixel(0, static_cast<int32_t>(i % 4),
                                            static_cast<int32_t>(i / 4)),
                      expected)
                << "pixel " << i;
        }
    }
}

// Takes the text form through the converter, the archive and the loader, so the three must agree
// on byte order and row order.
TEST_F(BgManagerTest, TheBitmapSourceTextBecomesALoadableBitmap) {
    const char* source =
        "size 3 2\n"
        "colour . 0 0 0 0\n"
        "colour R 255 0 0 255   # red\n"
        "colour g 0 128 0 64\n"
        "row R.g\n"
        "row gRR\n";
    sArchiveFile file{"canvas.raw", {}};
    std::string error;
    ASSERT_TRUE(ConvertBitmap2dSource(file.name, source, file.bytes, &error)) << error;
    WriteArchive({file});
    ASSERT_NE(Manager().LoadBmpBg(kScreenBottom, 6, "canvas.raw", 3, 2), nullptr);
    // Red (255, 0, 0, 255) has its first byte lowest, giving 0xFF0000FF; (0, 128, 0, 64) gives
    // 0x40008000 in the same way.
    const uint32_t red = 0xFF0000FF, green = 0x40008000;
    const uint32_t expected[2][3] = {{red, 0, green}, {green, red, red}};
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(Manager().GetBmpPixel(6, x, y), expected[y][x]) << x << ", " << y;
        }
    }

    // In turn: no size or colour, a row using an undefined colour, a colour with three values, one
    // row where the size asks for two, and a fill line in place of a row.
    for (const char* bad : {"row R\n", "size 2 1\nrow RR\n", "size 1 1\ncolour R 1 2 3\nrow R\n",
                            "size 2 2\ncolour R 1 2 3 4\nrow RR\n", "size 1 1\nfill 0\n"}) {
        tBytes out;
        EXPECT_FALSE(ConvertBitmapText(bad, out, &error)) << bad;
    }
}

TEST_F(BgManagerTest, ABitmapOwnsATextureNameAndCountsItsBytes) {
    // Other textures may already be counted, so the test looks at differences from this value.
    const uint32_t before = Iface().GetTextureMemory();
    cBmpBg* bitmap = Manager().LoadBmpBg(kScreenBottom, 1, nullptr, 16, 8);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->IsVisible());
    EXPECT_EQ(bitmap->Kind(), kBgKindBitmap);
    EXPECT_EQ(bitmap->ByteSize(), 16u * 8u * 4u);
    EXPECT_EQ(Iface().GetTextureMemory(), before + 16 * 8 * 4);
    // Bitmap layers take their GL names from a reserved range, apart from the ids of the package's
    // textures.
    EXPECT_GE(bitmap->GlName(), static_cast<uint32_t>(kFirstReservedTextureName));
    EXPECT_LE(bitmap->GlName(), static_cast<uint32_t>(kLastReservedTextureName));
    const uint32_t name = bitmap->GlName();
    EXPECT_EQ(Manager().GetBmpPixel(1, 15, 7), kWhite);

    // Drawing uploads again without counting again.
    Manager().DrawLayer(1);
    Iface().Flush();
    EXPECT_EQ(Iface().GetTextureMemory(), before + 16 * 8 * 4);

    Manager().UnloadBmpBg(kScreenBottom, 1);
    EXPECT_EQ(Manager().GetBmpBg(kScreenBottom, 1), nullptr);
    EXPECT_EQ(Iface().GetTextureMemory(), before);
    // The name is free again.
    const int16_t next = AllocateTextureName();
    // Getting the same name back proves that unloading released it.
    EXPECT_EQ(static_cast<uint32_t>(next), name);
    // Given back at once, or the name would stay taken after the test.
    FreeTextureName(next);
}

// The pixels would need 4096 * 4096 * 4 bytes, which is 64 MiB. A failed load must return null and
// leave the slot empty, not holding a layer without pixels.
TEST_F(BgManagerTest, BitmapPixelsTooLargeForTheResourceHeapMakeNoLayer) {
    cTraceCapture trace;
    EXPECT_EQ(Manager().LoadBmpBg(kScreenBottom, 0, nullptr, 4096, 4096), nullptr);
    EXPECT_EQ(Manager().GetBmpBg(kScreenBottom, 0), nullptr);
    EXPECT_TRUE(trace.Contains("no room")) << trace.Lines();
}

TEST_F(BgManagerTest, ADrawnBitmapReadsBackPixelForPixel) {
    // Design units map 1:1 onto the surface's pixels, top row = design y 0.
    Iface().MatrixMode(kGlProjection);
    Iface().LoadIdentity();
    Iface().Ortho(0.0f, kSize, 768.0f - kSize, 768.0f, -1.0f, 1.0f);
    Iface().MatrixMode(kGlModelView);
    // Blending is off so that the alpha values below 255 reach the surface unchanged and can be
    // compared.
    Iface().SetBlend(false, false);
    ClearTo(0, 0, 0, 0);

    ASSERT_NE(Manager().LoadBmpBg(kScreenBottom, 3, nullptr, 4, 4), nullptr);
    // Every pixel gets its own colour, so a flip, a swap of axes or a shift would show. For x and
    // y up to 3 the channels stay within a byte: at (3, 3) the colour is 130, 155, 110, 195.
    auto colourOf = [](int32_t x, int32_t y) {
        return sRgba{40 * x + 10, 50 * y + 5, 200 - 30 * x, 255 - 20 * y};
    };
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            const sRgba c = colourOf(x, y);
            Manager().FillBmpRect(3, x, y, 1, 1, uint8_t(c.r), uint8_t(c.g), uint8_t(c.b),
                                  uint8_t(c.a));
        }
    }
    Manager().SetBmpPosition(3, 8, 4);
    EXPECT_EQ(Manager().GetBmpBg(kScreenBottom, 3)->ScreenX(), 8);
    // The position is given downwards from the top edge, but the layer keeps y measured upwards
    // from the bottom of the 768-unit screen: 4 becomes 764.
    EXPECT_EQ(Manager().GetBmpBg(kScreenBottom, 3)->ScreenY(), 768 - 4);

    // Position 0 draws slot 3.
    Manager().SetLayerOrder(3, 0, 1, 2);
    Manager().DrawLayer(0);
    Iface().Flush();
    // GL counts surface rows from the bottom, so row y of a bitmap placed 4 down lies at kSize - 1
    // - (4 + y).
    auto surfacePixel = [this](int32_t x, int32_t y) { return Pixel(8 + x, kSize - 1 - (4 + y)); };
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            EXPECT_TRUE(RgbaNear(surfacePixel(x, y), colourOf(x, y))) << x << ", " << y;
        }
    }
    // One pixel to the left, one to the right and one below must still be clear, which fixes the
    // drawn size at 4 x 4.
    EXPECT_TRUE(RgbaNear(surfacePixel(-1, 0), {0, 0, 0, 0}));
    EXPECT_TRUE(RgbaNear(surfacePixel(4, 3), {0, 0, 0, 0}));
    EXPECT_TRUE(RgbaNear(surfacePixel(0, 4), {0, 0, 0, 0}));
    EXPECT_EQ(Iface().GetColor(), (GlVec4{1, 1, 1, 1}));

    // Painting shows at the next draw.
    Manager().FillBmpRect(3, 0, 0, 1, 1, 1, 2, 3, 4);
    Manager().DrawLayer(0);
    Iface().Flush();
    EXPECT_TRUE(RgbaNear(surfacePixel(0, 0), {1, 2, 3, 4}));

    // Hidden, or at a position whose entry is no slot, it is not drawn.
    ClearTo(0, 0, 0, 0);
    Manager().GetBmpBg(kScreenBottom, 3)->SetVisible(false);
    Manager().DrawLayer(0);
    Iface().Flush();
    EXPECT_TRUE(RgbaNear(surfacePixel(1, 1), {0, 0, 0, 0}));
    // Made visible again, so that the order entry alone can be the reason why the next draws leave
    // the surface clear.
    Manager().ShowBmpBg(kScreenBottom, 3);
    Manager().SetLayerOrder(9, 0, 1, 2);
    Manager().DrawLayer(0);
    // Position 7 is past the seven entries of the order table and has to be ignored as well.
    Manager().DrawLayer(7);
    Iface().Flush();
    EXPECT_TRUE(RgbaNear(surfacePixel(1, 1), {0, 0, 0, 0}));
}

// --- textured and tile backgrounds ---

TEST_F(BgManagerTest, ATexturedLayerDrawsOneQuadFromItsReferenceLessScroll) {
    // Entry 1 of the table is the wide texture. The 256 x 192 asked for here does not size the
    // quad, which follows the texture's own 8 x 4 texels and the scale.
    cBg* layer = Manager().LoadBgFromTextureList(kScreenBottom, 2, 1, 256, 192);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->TextureId(), kWideTexture);
    EXPECT_TRUE(layer->IsVisible());
    EXPECT_EQ(layer->SlotIndex(), 2);
    EXPECT_EQ(layer->Screen(), kScreenBottom);

    // Requested for the 2D screens with repeat wrapping, and referenced.
    const cTexture* texture = Texture(kWideTexture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Category(), kTextureCategoryScreens);
    EXPECT_EQ(texture->WrapMode(), static_cast<uint32_t>(GL_REPEAT));

    // Nothing until the texture has arrived.
    EXPECT_FALSE(layer->IsTextureReady());
    // The slot order is untouched, so position 2 draws slot 2.
    Manager().DrawLayer(2);
    EXPECT_EQ(Iface().GetBatchCount(), 0);
    // Completes the pending load; from here on the layer can draw.
    mPackage->Flush();
    ASSERT_TRUE(layer->IsTextureReady());
    EXPECT_EQ(texture->RefCount(), 1);

    Manager().SetBgOrigin(kScreenBottom, 2, 100, 50);
    layer->SetScroll(30, 10);
    // Stored halved, as 256 and -128, the values the first corner carries below.
    layer->SetUvOffset(512, -256);
    layer->SetBrightness(128);
    layer->SetScale(2.0f, 0.5f);
    Manager().DrawLayer(2);

    // Left 100 - 30, top 768 - (50 - 10); 8 x 4 texels scaled to 16 x 2.
    ASSERT_EQ(Iface().GetBatchCount(), 6);
    EXPECT_EQ(Iface().GetBatchFormat(), 1);
    EXPECT_EQ(Iface().GetBatchTexture(), kWideTexture);
    // One whole texture spans 2048 units, so u runs from 256 to 2304 and v from -128 to 1920. v
    // grows downwards while y grows upwards.
    const cGlVtx2dPT corners[4] = {
        {70, 728, 256, -128}, {86, 728, 2304, -128}, {70, 726, 256, 1920}, {86, 726, 2304, 1920}};
    // Two triangles that share the edge between corners 1 and 2.
    const int order[6] = {0, 1, 2, 1, 3, 2};
    std::vector<cGlVtx2dPT> batch(6);
    std::memcpy(batch.data(), Iface().GetBatchBytes().data(), 6 * sizeof(cGlVtx2dPT));
    for (int i = 0; i < 6; ++i) {
        const cGlVtx2dPT& want = corners[order[i]];
        EXPECT_EQ(batch[i].x, want.x) << i;
        EXPECT_EQ(batch[i].y, want.y) << i;
        EXPECT_EQ(batch[i].u, want.u) << i;
        EXPECT_EQ(batch[i].v, want.v) << i;
    }
    // Brightness scales all four channels, so a dimmed layer loses alpha along with colour.
    const float level = 128.0f / 255.0f;
    EXPECT_EQ(Iface().GetColor(), (GlVec4{level, level, level, level}));
    // Empties the batch, so that the zero count below can be put down to the hidden layer.
    Iface().Flush();

    // Hidden: nothing.
    layer->SetVisible(false);
    Manager().DrawLayer(2);
    EXPECT_EQ(Iface().GetBatchCount(), 0);
    Manager().UploadBg(kScreenBottom, 2);
    EXPECT_TRUE(layer->IsVisible());

    // The last reference goes with the layer; an unkept 2D texture goes too.
    Manager().UnloadBg(kScreenBottom, 2);
    // The layer held the one reference, so unloading it destroys the texture and the lookup gives
    // null.
    EXPECT_EQ(Texture(kWideTexture), nullptr);
}

TEST_F(BgManagerTest, UvOffsetsAreHalvedAndClamped) {
    cBg* layer = Manager().LoadTileBg(kScreenTop, 0, "t.bin", "m.bin", 256, 192, 1);
    ASSERT_NE(layer, nullptr);
    // Halving rounds towards zero: -3 gives -1, where an arithmetic shift would give -2. 70000
    // halves to 35000, which is beyond 16 bits and is held at 32767.
    const int32_t cases[][4] = {
        {512, -256, 256, -128}, {3, -3, 1, -1}, {70000, -70000, 32767, -32768}};
    for (const auto& [u, v, wantU, wantV] : cases) {
        layer->SetUvOffset(u, v);
        EXPECT_EQ(layer->UOffset(), wantU) << u;
        EXPECT_EQ(layer->VOffset(), wantV) << v;
    }
}

TEST_F(BgManagerTest, TheTextureListIsForTheBottomScreenAndBoundedByItsLength) {
    cBg* top = Manager().LoadTileBg(kScreenTop, 1, "t.bin", "m.bin", 256, 192, 1);
    ASSERT_NE(top, nullptr);
    // Compared after the refused load to show that no layer was taken from the pool or given back.
    const uint16_t freeLayers = BgPool().FreeCount();
    EXPECT_EQ(Manager().LoadBgFromTextureList(kScreenTop, 1, 0, 256, 192), nullptr);
    EXPECT_EQ(Manager().GetBg(kScreenTop, 1), top);
    EXPECT_EQ(BgPool().FreeCount(), freeLayers);
    // The refusal comes before the texture is requested, so not even a pending resource is left.
    EXPECT_EQ(Texture(kSmallTexture), nullptr);

    // The table holds whole pages; an entry past them is refused and the
    // slot keeps its layer.
    cBg* bottom = Manager().LoadBgFromTextureList(kScreenBottom, 1, 0, 256, 192);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->TextureId(), kSmallTexture);
    // Entries are two bytes each. The count follows the stored size, which is more than the two
    // entries written, so entries is the first index past the end.
    const uint32_t entries = ResourceManager().GetResourceSize(kTableId) / 2;
    ASSERT_GT(entries, 2u);
    for (const uint32_t entry : {entries, entries + 1, 0xFFFFFFFFu}) {
        cTraceCapture trace;
        EXPECT_EQ(Manager().LoadBgFromTextureList(kScreenBottom, 1, entry, 256, 192), nullptr);
        EXPECT_TRUE(trace.Contains("no entry")) << trace.Lines();
        EXPECT_EQ(Manager().GetBg(kScreenBottom, 1), bottom);
    }

    // Without the table nothing is made either.
    ClearFixedResourceIds();
    cTraceCapture trace;
    EXPECT_EQ(Manager().LoadBgFromTextureList(kScreenBottom, 1, 1, 256, 192), nullptr);
    EXPECT_TRUE(trace.Contains("texture table")) << trace.Lines();
    // A failed load must not unload what the slot held before.
    EXPECT_EQ(Manager().GetBg(kScreenBottom, 1), bottom);
}

// The old layer's texture reference has to be dropped on replacement; otherwise its texture would
// outlive it and the pool would lose a layer with each load.
TEST_F(BgManagerTest, LoadingIntoAnOccupiedSlotReplacesTheLayer) {
    ASSERT_NE(Manager().LoadBgFromTextureList(kScreenBottom, 0, 0, 256, 192), nullptr);
    mPackage->Flush();
    ASSERT_NE(Texture(kSmallTexture), nullptr);
    EXPECT_EQ(Texture(kSmallTexture)->RefCount(), 1);
    cBg* second = Manager().LoadBgFromTextureList(kScreenBottom, 0, 1, 256, 192);
    mPackage->Flush();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Manager().GetBg(kScreenBottom, 0), second);
    EXPECT_EQ(Texture(kSmallTexture), nullptr);
    ASSERT_NE(Texture(kWideTexture), nullptr);
    EXPECT_EQ(Texture(kWideTexture)->RefCount(), 1);
    // Two loads into one slot leave a single layer in use.
    EXPECT_EQ(BgPool().FreeCount(), kBgPoolCount - 1);

    // Slot 0 for bitmaps is separate from slot 0 for other layers, so this does not replace the
    // textured one. Both kinds draw on the same pool, which is why two layers are in use
    // afterwards.
    ASSERT_NE(Manager().LoadBmpBg(kScreenBottom, 0, nullptr, 2, 2), nullptr);
    ASSERT_NE(Manager().LoadBmpBg(kScreenBottom, 0, nullptr, 3, 3), nullptr);
    EXPECT_EQ(Manager().GetBmpBg(kScreenBottom, 0)->Width(), 3);
    EXPECT_EQ(BgPool().FreeCount(), kBgPoolCount - 2);

    // Unloading empties the slot; an empty slot unloads quietly.
    Manager().UnloadBg(kScreenBottom, 0);
    Manager().UnloadBg(kScreenBottom, 0);
    Manager().UnloadBmpBg(kScreenBottom, 5);
    EXPECT_EQ(Manager().GetBg(kScreenBottom, 0), nullptr);
    // The bitmap layer is still loaded and accounts for the one missing.
    EXPECT_EQ(BgPool().FreeCount(), kBgPoolCount - 1);
}

TEST_F(BgManagerTest, TileLayersTakeCallsAndDrawNothing) {
    cBg* layer = Manager().LoadTileBg(kScreenBottom, 4, "replay_tiles.bin", "replay_screen.bin",
                                      512, 384, 1);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->IsVisible());
    EXPECT_EQ(layer->Kind(), 1u);
    EXPECT_EQ(layer->Width(), 512);
    EXPECT_EQ(layer->Height(), 384);
    EXPECT_EQ(layer->TextureId(), kNoResourceId);
    EXPECT_EQ(layer->Brightness(), 255);
    EXPECT_FALSE(layer->IsTextureReady());
    layer->SetScroll(5, 6);
    // Scroll is kept in fixed point with 12 fraction bits: 5 becomes 20480.
    EXPECT_EQ(layer->ScrollX(), 5 << 12);
    EXPECT_EQ(layer->ScrollY(), 6 << 12);
    Manager().DrawLayer(4);
    EXPECT_EQ(Iface().GetBatchCount(), 0);

    // Slots and screens outside the manager hold nothing.
    EXPECT_EQ(Manager().LoadTileBg(2, 0, "a", "b", 1, 1, 1), nullptr);
    EXPECT_EQ(Manager().LoadBmpBg(kScreenBottom, 7, nullptr, 1, 1), nullptr);
    EXPECT_EQ(Manager().GetBg(kScreenBottom, 7), nullptr);
}

// Two screens of seven slots give 14 layers and two bitmaps make 16, so the next load finds the
// pool empty although its slot is free.
TEST_F(BgManagerTest, SixteenLayersFillThePool) {
    for (uint32_t screen = 0; screen < kScreenCount; ++screen) {
        for (uint32_t slot = 0; slot < kBgSlotCount; ++slot) {
            ASSERT_NE(Manager().LoadTileBg(screen, slot, "t", "m", 8, 8, 1), nullptr);
        }
    }
    ASSERT_NE(Manager().LoadBmpBg(kScreenBottom, 0, nullptr, 1, 1), nullptr);
    ASSERT_NE(Manager().LoadBmpBg(kScreenBottom, 1, nullptr, 1, 1), nullptr);
    // Starts after the loads that succeed, so the text found must come from the failing one.
    cTraceCapture trace;
    EXPECT_EQ(Manager().LoadBmpBg(kScreenBottom, 2, nullptr, 1, 1), nullptr);
    EXPECT_TRUE(trace.Contains("BG")) << trace.Lines();
}

// SetLayerOrder sets the first four positions and leaves the rest, so positions 4 to 6 still hold
// their own slots. A slot may then appear twice, as 4, 5 and 6 do here.
TEST_F(BgManagerTest, TheOrderTableResetsToSlotOrder) {
    Manager().SetLayerOrder(6, 5, 4, 3);
    const uint8_t set[] = {6, 5, 4, 3, 4, 5, 6};
    for (uint32_t i = 0; i < kBgSlotCount; ++i) EXPECT_EQ(Manager().OrderEntry(i), set[i]);
    Manager().ResetOrderTable();
    for (uint32_t i = 0; i < kBgSlotCount; ++i) EXPECT_EQ(Manager().OrderEntry(i), i);
}

// --- page scroll ---

struct sScrollCase {
    // Start and target are in whole pixels, one page of 1024 apart; the checks multiply by 4096 to
    // get fixed point.
    const char* name;
    bool right;
    int32_t startX;
    int32_t targetX;
    uint32_t mode;
};

// Progress is worked out from the frames passed since the scroll began, an eighth of the way per
// frame. From 100 towards 1124, frame 3 stands at 100 + 1024 * 3 / 8 = 484.
TEST_F(BgManagerTest, APageScrollReachesItsTargetOnTheEighthFrame) {
    const sScrollCase cases[] = {
        {"right", true, 100, 1124, kScrollXUp},
        {"left", false, 2000, 976, kScrollXDown},
    };
    for (const sScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        cBg* layer = Manager().LoadTileBg(kScreenBottom, 5, "t", "m", 1024, 768, 1);
        ASSERT_NE(layer, nullptr);
        // Starting a page scroll replaces this origin with the scroll position at that moment, as
        // the reference checks show.
        layer->SetOrigin(7, 9);
        layer->SetScroll(c.startX, 3);
        // Not zero, so the scroll has to remember its starting frame rather than use the counter
        // as it stands.
        constexpr uint32_t kStart = 500;
        SetFrameCounter(kStart);
        const uint32_t sounds = SoundEffectCount();

        if (c.right) {
            layer->ScrollPageRight();
        } else {
            layer->ScrollPageLeft();
        }
        EXPECT_EQ(SoundEffectCount(), sounds + 1);
        EXPECT_EQ(LastSoundEffect().soundId, 863);
        EXPECT_EQ(LastSoundEffect().volume, 48);
        EXPECT_EQ(layer->ScrollMode(), c.mode);
        EXPECT_EQ(layer->ReferenceX(), c.startX * 4096);
        EXPECT_EQ(layer->ReferenceY(), 3 * 4096);
        EXPECT_EQ(layer->TargetX(), c.targetX * 4096);

        // Goes two frames past the end, where the layer must rest at its target and not run on.
        for (uint32_t frame = 1; frame <= 10; ++frame) {
            SetFrameCounter(kStart + frame);
            Manager().UpdateScroll();
            // A straight blend over 8 frames, in whole pixels.
            const double blend = std::min(1.0, frame / 8.0);
            const double expected = std::floor(c.startX + (c.targetX - c.startX) * blend);
            EXPECT_EQ(layer->ScrollX(), static_cast<int32_t>(expected) * 4096) << "frame " << frame;
            EXPECT_EQ(layer->ScrollY(), 3 * 4096);
            // The mode falls back to none in the same update that reaches the target, on frame 8.
            EXPECT_EQ(layer->ScrollMode(), frame < 8 ? c.mode : kScrollNone) << "frame " << frame;
        }
        // Drawn at reference - scroll: a full page away.
        EXPECT_EQ((layer->ReferenceX() - layer->ScrollX()) / 4096, c.right ? -1024 : 1024);
    }
}

// UpdateScroll need not run on every frame: the position depends on the counter, not on the number
// of calls.
TEST_F(BgManagerTest, APageScrollFollowsTheFrameCounterWhenItJumps) {
    cBg* layer = Manager().LoadTileBg(kScreenBottom, 6, "t", "m", 1024, 768, 1);
    ASSERT_NE(layer, nullptr);
    // A negative start checks that the blend also holds below zero: three frames of 128 pixels
    // take -3 to 381.
    layer->SetScroll(-3, 0);
    SetFrameCounter(20);
    layer->ScrollPageRight();
    // The frame counter may jump: three frames at once.
    SetFrameCounter(23);
    Manager().UpdateScroll();
    EXPECT_EQ(layer->ScrollX(), (-3 + 384) * 4096);
    // Twenty frames after the start, far past the eighth, the position is held at -3 + 1024 =
    // 1021.
    SetFrameCounter(40);
    Manager().UpdateScroll();
    EXPECT_EQ(layer->ScrollX(), 1021 * 4096);
    EXPECT_EQ(layer->ScrollMode(), kScrollNone);
}

}  // namespace
