/*
 * Tests textures from their file bytes to the drawn pixels, and the writer that makes such files
 * from text sources. The fixture builds a resource package from hand-made files, requests a
 * texture by id, flushes the load, then draws it over a small GL surface and probes pixels, while
 * a recorder notes the GL calls and a trace capture the messages. Later tests drive the texture
 * manager's budgets, keep flags and lists of unreferenced textures. That manager and the resource
 * manager are reached through global accessors, so the fixture sets the texture state up anew for
 * each test, and textures charged by hand are uncharged again. The writer tests need neither
 * surface nor package.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/PngRegistry.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/Texture.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/renderer/GlRecorder.h"
#include "tests/engine/renderer/GlTestSurface.h"
#include "tests/engine/renderer/TestPng.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

using tBytes = std::vector<uint8_t>;

constexpr uint32_t kMiB = 1u << 20;

// A texture file laid out by hand: the header, then the pixel data.
tBytes TextureFile(uint16_t width, uint16_t height, uint16_t format, const tBytes& data,
                   uint32_t dataSize) {
    // Twelve header bytes, low byte first: width, height and format in two bytes each, two zero
    // bytes, then dataSize in four. dataSize is written as given and not taken from data, so a
    // test can declare more or fewer bytes than really follow.
    tBytes out = {uint8_t(width),
                  uint8_t(width >> 8),
                  uint8_t(height),
                  uint8_t(height >> 8),
                  uint8_t(format),
                  uint8_t(format >> 8),
                  0,
                  0,
                  uint8_t(dataSize),
                  uint8_t(dataSize >> 8),
                  uint8_t(dataSize >> 16),
                  uint8_t(dataSize >> 24)};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The well-formed case: the header declares exactly the bytes that follow it.
tBytes TextureFile(uint16_t width, uint16_t height, uint16_t format, const tBytes& data) {
    return TextureFile(width, height, format, data, static_cast<uint32_t>(data.size()));
}

// Low byte first, as in the file: 0xF800 becomes 0x00, 0xF8.
tBytes Shorts(std::initializer_list<uint16_t> values) {
    tBytes out;
    for (uint16_t v : values) out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
    return out;
}

// A 2 x 2 RGB picture with every pixel made 2 x 2.
tBytes Quadruple(const tBytes& rgb) {
    // Halving x and y maps the 4 x 4 result back to its source pixel: x 3, y 2 gives pixel 1 * 2 +
    // 1 = 3, which starts at byte 9.
    tBytes out;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const size_t at = static_cast<size_t>((y / 2) * 2 + x / 2) * 3;
            out.insert(out.end(), rgb.begin() + static_cast<long>(at),
                       rgb.begin() + static_cast<long>(at) + 3);
        }
    }
    return out;
}

// A channel of `bits` bits as GL widens it to a byte.
int Widen(uint32_t value, int bits) {
    // The largest value of the channel maps to 255 and the rest scale in between, rounded: 8 of 15
    // gives 136, 16 of 31 gives 132, 32 of 63 gives 130.
    return static_cast<int>(std::lround(value * 255.0 / ((1 << bits) - 1)));
}

// Red sits in the top four bits and alpha in the lowest, so 0xF00F is opaque red.
sRgba From4444(uint16_t t) {
    return {Widen(t >> 12, 4), Widen((t >> 8) & 15, 4), Widen((t >> 4) & 15, 4), Widen(t & 15, 4)};
}
// Five bits each for red, green and blue from the top, then one alpha bit that can only give 0 or
// 255: 0xF801 is opaque red, 0xFFFE white with alpha 0.
sRgba From5551(uint16_t t) {
    return {Widen(t >> 11, 5), Widen((t >> 6) & 31, 5), Widen((t >> 1) & 31, 5), (t & 1) * 255};
}
// Green has six bits, the others five, and with no alpha bits the result is opaque. 0x8410 holds
// 16, 32 and 16, which widen to 132, 130 and 132.
sRgba From565(uint16_t t) {
    return {Widen(t >> 11, 5), Widen((t >> 5) & 63, 6), Widen(t & 31, 5), 255};
}

// Fixture for tests that load textures through a real package and look at the GL result. A test
// calls Open once with its files, then Load or one of the request functions, then Draw and Texel
// or Pixel to see what arrived.
class TextureTest : public GlSurfaceTest {
protected:
    // The GL surface comes first, then the pool that texture objects are taken from, then the
    // manager's heap, budgets and flags.
    void SetUp() override {
        GlSurfaceTest::SetUp();
        CreateTexturePool();
        TextureManager().Init();
    }

    void TearDown() override {
        // Resources are destroyed before the package goes, and both before the GL surface is torn
        // down. The package is null in a test that never opens one, such as the one that runs Init
        // twice.
        if (mPackage) mPackage->DestroyResources();
        mPackage.reset();
        GlSurfaceTest::TearDown();
    }

    // Resource 0 is the fixed-id table; the others are by id from 1.
    cResourceManagerThread& Open(std::vector<tBytes> resources) {
        // Inserting the table in front moves the files up by one, so element i of the argument
        // becomes resource id i + 1.
        resources.insert(resources.begin(), tBytes(56, 0));
        mPackage = std::make_unique<cTestResourcePackage>(resources, 16 * kMiB);
        EXPECT_TRUE(mPackage->IsOpen());
        return mPackage->Manager();
    }

    // Completes the loads still under way. Between a request and this call a texture can still
    // hold its raw file data, which the memory test relies on.
    void Flush() { mPackage->Flush(); }

    // The cast is unchecked, so id must belong to a texture; an id without a resource gives null.
    static cTexture* TextureAt(uint32_t id) {
        return static_cast<cTexture*>(ResourceManager().Resource(id));
    }

    // Requests, keeps a reference and completes the load.
    cTexture* Load(uint32_t id, uint32_t category, uint32_t wrap = GL_REPEAT) {
        // A refused request leaves no resource behind, hence the null check before AddRef. The
        // reference taken here is not given back by the helper: a test that wants the texture
        // parked or destroyed has to call Release itself.
        RequestTexture(id, category, wrap);
        if (ResourceManager().Resource(id) == nullptr) return nullptr;
        ResourceManager().AddRef(id);
        Flush();
        return TextureAt(id);
    }

    // Draws the texture over the whole surface, coordinates 0 to 1.
    void Draw(uint16_t id) {
        UsePixelProjection();
        // With blending off the texture's alpha reaches the surface unchanged, so Pixel can
        // compare all four channels. Clearing to zero keeps an earlier draw from passing for this
        // one.
        Iface().SetBlend(false, false);
        ClearTo(0, 0, 0, 0);
        // Positions are in pixels; a texture coordinate of 2048 stands for 1.0, the far edge of
        // the texture.
        const cGlVtx2dPT quad[4] = {
            {0, 0, 0, 0}, {64, 0, 2048, 0}, {0, 64, 0, 2048}, {64, 64, 2048, 2048}};
        Iface().DrawQuadTEMP(quad, 1, id);
        Iface().Flush();
    }

    // The texel (x, y) of a texture of the given sides, row 0 at the bottom.
    sRgba Texel(int x, int y, int width, int height) const {
        // Finds the pixel at the texel's centre, away from the borders where neighbours meet.
        // Multiplying before dividing keeps the fraction: on a 64-pixel side, texel 1 of 4 gives 3
        // * 64 / 8 = 24, the middle of pixels 16 to 31.
        return Pixel((2 * x + 1) * kSize / (2 * width), (2 * y + 1) * kSize / (2 * height));
    }

    // Empty until Open; holds the package, and with it the files, for the length of one test.
    std::unique_ptr<cTestResourcePackage> mPackage;
};

// --- uploads ---

struct sUploadCase {
    const char* name;
    tBytes file;
    int width, height;          // the grid of cells whose centres are probed
    std::vector<sRgba> texels;  // by cell, rows from the first
};

// Loads one file of each listed format and checks the whole result: the GL name equals the
// resource id, the raw data is gone after the upload, and four probed cells show the expected
// colours.
TEST_F(TextureTest, EveryFormatUploadsItsTexelsUnderTheResourceId) {
    // In each list the first three texels are opaque red, green and blue, which would show swapped
    // channels. The fourth tests the rest: alpha 8 of 15 in 4444, a cleared alpha bit in 5551, and
    // middle values in 565.
    const std::vector<uint16_t> t4444 = {0xF00F, 0x0F0F, 0x00FF, 0xFFF8};
    const std::vector<uint16_t> t5551 = {0xF801, 0x07C1, 0x003F, 0xFFFE};
    const std::vector<uint16_t> t565 = {0xF800, 0x07E0, 0x001F, 0x8410};
    const tBytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 0};
    const tBytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    // A DXT1 block is eight bytes: two 5-6-5 colours, then 2-bit indices for its 16 texels. Zero
    // indices pick the first colour, so 0x00, 0xF8 makes a whole block red; 8 x 8 texels need four
    // blocks, 32 bytes.
    const tBytes dxt1 = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0, 0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0,
                         0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    std::vector<sUploadCase> cases = {
        {"rgba4444",
         TextureFile(2, 2, 0x8033, Shorts({t4444[0], t4444[1], t4444[2], t4444[3]})),
         2,
         2,
         {From4444(t4444[0]), From4444(t4444[1]), From4444(t4444[2]), From4444(t4444[3])}},
        {"rgba5551",
         TextureFile(2, 2, 0x8034, Shorts({t5551[0], t5551[1], t5551[2], t5551[3]})),
         2,
         2,
         {From5551(t5551[0]), From5551(t5551[1]), From5551(t5551[2]), From5551(t5551[3])}},
        {"rgb565",
         TextureFile(2, 2, 0x8363, Shorts({t565[0], t565[1], t565[2], t565[3]})),
         2,
         2,
         {From565(t565[0]), From565(t565[1]), From565(t565[2]), From565(t565[3])}},
        {"rgba bytes",
         TextureFile(2, 2, GL_RGBA, rgba),
         2,
         2,
         {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}, {10, 20, 30, 0}}},
        // Rows of 6 and 2 bytes are not 4-byte aligned.
        {"rgb bytes",
         TextureFile(2, 2, GL_RGB, rgb),
         2,
         2,
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 255}}},
        {"luminance",
         TextureFile(2, 2, GL_LUMINANCE, {0, 85, 170, 255}),
         2,
         2,
         {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}}},
        // Linear filtering: each colour fills 2 x 2 texels, probed at their centres.
        {"png",
         TextureFile(4, 4, 0xBEEF, SimplePng(4, 4, PNG_FORMAT_RGB, Quadruple(rgb))),
         2,
         2,
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 255}}},
        // Four blocks, each one 5-6-5 colour.
        {"dxt1",
         TextureFile(8, 8, 0x83F0, dxt1),
         2,
         2,
         {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}},
    };
    // Files go in by the order of the cases, so case i is loaded as id i + 1 below.
    std::vector<tBytes> resources;
    for (const sUploadCase& c : cases) resources.push_back(c.file);
    Open(resources);
    ASSERT_TRUE(Iface().HasDxt()) << "Mesa offers DXT1";

    for (size_t i = 0; i < cases.size(); ++i) {
        const uint32_t id = static_cast<uint32_t>(i + 1);
        // A fresh recorder for each case, made before the load, so that the first bind it holds
        // belongs to this texture.
        cGlRecorder recorder;
        const cTexture* texture = Load(id, kTextureCategoryScreens);
        ASSERT_NE(texture, nullptr) << cases[i].name;
        EXPECT_EQ(texture->GlName(), static_cast<int32_t>(id)) << cases[i].name;
        EXPECT_EQ(texture->State(), kResourceLoaded) << cases[i].name;
        EXPECT_EQ(texture->RawData(), nullptr) << cases[i].name;
        // Int counts a call's arguments from 0, so Int(1) of glBindTexture is the texture name.
        const std::vector<sGlCall> binds = recorder.CallsNamed("glBindTexture");
        ASSERT_FALSE(binds.empty());
        EXPECT_EQ(binds.front().Int(1), id) << cases[i].name;

        Draw(static_cast<uint16_t>(id));
        for (int t = 0; t < 4; ++t) {
            // Cell t counts along the rows of the 2 x 2 grid: t = 2 is x 0, y 1. The PNG and DXT1
            // files have more texels than cells, but each cell has one colour throughout.
            const sRgba probed = Texel(t % 2, t / 2, cases[i].width, cases[i].height);
            EXPECT_TRUE(RgbaNear(probed, cases[i].texels[t]))
                << cases[i].name << " texel " << t;
        }
    }
}

// Without the PVRTC extension the compressed data must be unpacked before GL sees it. The recorder
// proves the path taken and the draw proves the decoded colour.
TEST_F(TextureTest, PvrtcIsDecodedInSoftwareWithoutTheExtension) {
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(ConvertTextureText("size 8 8\nformat pvrtc4\nfill 255 0 0 255\n", file, &error))
        << error;
    Open({file});
    ASSERT_FALSE(Iface().HasPvrtc());
    cGlRecorder recorder;
    const cTexture* texture = Load(1, kTextureCategoryModels);
    ASSERT_NE(texture, nullptr);
    const std::vector<sGlCall> uploads = recorder.CallsNamed("glTexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    // Of glTexImage2D's arguments, 2 is the internal format, 3 the width and 7 the type: plain
    // RGBA bytes at the full 8 texels, and no compressed upload beside it.
    EXPECT_EQ(uploads[0].Int(2), GL_RGBA);
    EXPECT_EQ(uploads[0].Int(3), 8);
    EXPECT_EQ(uploads[0].Int(7), GL_UNSIGNED_BYTE);
    EXPECT_EQ(recorder.Count("glCompressedTexImage2D"), 0u);
    Draw(1);
    EXPECT_TRUE(RgbaNear(Pixel(32, 32), {255, 0, 0, 255}));
}

// The counterpart to the PVRTC test: DXT data goes to GL as it is, in its own format.
TEST_F(TextureTest, DxtIsHandedToGlCompressed) {
    Open({TextureFile(4, 4, 0x83F0, {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0})});
    cGlRecorder recorder;
    ASSERT_NE(Load(1, kTextureCategoryModels), nullptr);
    const std::vector<sGlCall> uploads = recorder.CallsNamed("glCompressedTexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    // Argument 2 of glCompressedTexImage2D is the format and 6 the byte count; a 4 x 4 picture is
    // one DXT1 block, 8 bytes.
    EXPECT_EQ(uploads[0].Int(2), 0x83F0);
    EXPECT_EQ(uploads[0].Int(6), 8);
}

// Sides that are not powers of two are padded with zero texels; the
// texture keeps its own width for texture coordinates.
TEST_F(TextureTest, NonPowerOfTwoSidesArePaddedAndLog2SizesRoundUp) {
    // Red carries the pixel's index, 0 to 160 in steps of 20, so a texel that lands in the wrong
    // row or column after padding shows a wrong red.
    tBytes nine;
    for (int i = 0; i < 9; ++i) nine.insert(nine.end(), {uint8_t(20 * i), 100, 200, 255});
    Open({TextureFile(300, 128, 0x8033, tBytes(300 * 128 * 2, 0xFF)),
          TextureFile(3, 3, GL_RGBA, nine)});

    cGlRecorder recorder;
    const cTexture* wide = Load(1, kTextureCategoryModels);
    ASSERT_NE(wide, nullptr);
    // 300 lies between 256 and 512, so the exponent rounds up to 9, while 128 is already 2 to the
    // 7th and stays. The upload below has the padded sides.
    EXPECT_EQ(wide->GetLog2Width(), 9u);
    EXPECT_EQ(wide->GetLog2Height(), 7u);
    EXPECT_EQ(wide->GetWidth(), 512u);
    EXPECT_EQ(wide->Height(), 128u);
    const std::vector<sGlCall> uploads = recorder.CallsNamed("glTexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].Int(3), 512);
    EXPECT_EQ(uploads[0].Int(4), 128);

    // In this category a texture that is not a PNG is sampled with GL_NEAREST, as the next test
    // shows. The probes therefore see single texels, with no blend of picture and padding.
    const cTexture* small = Load(2, kTextureCategoryScreens);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetWidth(), 4u);
    Draw(2);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The source row is three pixels long, so x 2, y 1 is pixel 5 with red 100. Column 3
            // and row 3 are the padding, zero in alpha too.
            const sRgba expected =
                x < 3 && y < 3 ? sRgba{20 * (y * 3 + x), 100, 200, 255} : sRgba{0, 0, 0, 0};
            EXPECT_TRUE(RgbaNear(Texel(x, y, 4, 4), expected)) << x << ", " << y;
        }
    }
}

// The wrap mode asked for holds for ordinary ids, but ids 2403 and 2406 clamp whatever the caller
// asks. The filter is nearest for the screens category and linear for models, except that a PNG is
// linear in either.
TEST_F(TextureTest, WrapAndFilterFollowIdsCategoriesAndFormats) {
    // The list has to reach id 2406, and an id's file sits at index id - 1. Entries that are not
    // filled in stay empty resources and are not requested.
    std::vector<tBytes> resources(2406);
    const tBytes file = TextureFile(2, 2, 0x8363, Shorts({1, 2, 3, 4}));
    const tBytes png = TextureFile(1, 1, 0xBEEF, SimplePng(1, 1, PNG_FORMAT_RGB, {1, 2, 3}));
    resources[0] = resources[1] = resources[2402] = resources[2405] = file;
    resources[3] = png;
    Open(resources);
    const struct {
        uint32_t id, category, wrap;
        int32_t expectedWrap, expectedFilter;
    } cases[] = {
        {1, kTextureCategoryScreens, GL_REPEAT, GL_REPEAT, GL_NEAREST},
        {2, kTextureCategoryModels, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR},
        {4, kTextureCategoryScreens, GL_REPEAT, GL_REPEAT, GL_LINEAR},  // PNG
        {2403, kTextureCategoryModels, GL_REPEAT, GL_CLAMP_TO_EDGE, GL_LINEAR},
        {2406, kTextureCategoryScreens, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE, GL_NEAREST},
    };
    for (const auto& c : cases) {
        cGlRecorder recorder;
        const cTexture* texture = Load(c.id, c.category, c.wrap);
        ASSERT_NE(texture, nullptr) << c.id;
        EXPECT_EQ(texture->WrapMode(), static_cast<uint32_t>(c.expectedWrap)) << c.id;
        // No expected value is -1, so a parameter that was not set makes the comparison fail.
        std::vector<int64_t> parameters(4, -1);
        for (const sGlCall& call : recorder.CallsNamed("glTexParameteri")) {
            const int64_t name = call.Int(1);
            // Slots 0 to 2 are wrap S, wrap T and the minifying filter. Other names fall into slot
            // 3, where the magnifying filter is expected; when a parameter is set twice the last
            // call counts.
            const size_t slot = name == GL_TEXTURE_WRAP_S       ? 0
                                : name == GL_TEXTURE_WRAP_T     ? 1
                                : name == GL_TEXTURE_MIN_FILTER ? 2
                                                                : 3;
            parameters[slot] = call.Int(2);
        }
        EXPECT_EQ(parameters, (std::vector<int64_t>{c.expectedWrap, c.expectedWrap,
                                                    c.expectedFilter, c.expectedFilter}))
            << c.id;
    }
}

// A picture outside the package has two sizes: the logical one, divided by its scale, gives the
// log2 sides, and the decoded one goes to GL.
TEST_F(TextureTest, LoosePicturesUseTheirLogicalSizeAndUploadTheDecodedOne) {
    // 6 x 4 pixels registered with scale 2: logical 3 x 2.
    tBytes rgb;
    // 24 pixels with red 0 to 230, which still fits a byte.
    for (int i = 0; i < 24; ++i) rgb.insert(rgb.end(), {uint8_t(10 * i), 50, 90});
    const tBytes png = SimplePng(6, 4, PNG_FORMAT_RGB, rgb);
    Open({});
    {
        // The inner scope closes the stream, so the file is complete on disk before RegisterPng is
        // called.
        std::ofstream file(mPackage->Folders().Bundle() / "texture_test_picture.png",
                           std::ios::binary);
        file.write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    }
    const uint32_t id = RegisterPng("texture_test_picture.png");
    ASSERT_GE(id, kFirstSpecialResourceId);
    ASSERT_EQ(GetPngScale(id), 2);

    cGlRecorder recorder;
    const cTexture* texture = Load(id, kTextureCategoryScreens, GL_REPEAT);
    ASSERT_NE(texture, nullptr);
    // The logical 3 x 2 rounds up to 4 x 2, so the exponents are 2 and 1; the decoded width of 6
    // would have given 3.
    EXPECT_EQ(texture->GetLog2Width(), 2u);
    EXPECT_EQ(texture->GetLog2Height(), 1u);
    EXPECT_EQ(texture->WrapMode(), static_cast<uint32_t>(GL_CLAMP_TO_EDGE));
    // The charge is the size of the PNG file, not that of the decoded or padded pixels.
    EXPECT_EQ(texture->ChargedBytes(), png.size());
    const std::vector<sGlCall> uploads = recorder.CallsNamed("glTexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    // The decoded 6 x 4 is padded to 8 x 4, twice the logical sides.
    EXPECT_EQ(uploads[0].Int(3), 8);
    EXPECT_EQ(uploads[0].Int(4), 4);
    EXPECT_EQ(uploads[0].Int(6), GL_RGB);
}

// --- placeholders ---

TEST_F(TextureTest, MalformedTexturesBecomeReadyWhitePlaceholders) {
    // The "atc" case counts as malformed only where the extension is missing, so the test stops if
    // GL offers it.
    ASSERT_FALSE(Iface().HasAtc()) << "Mesa has no ATC";
    // Each resource is one page; the checks may read the page and no more.
    const struct {
        const char* name;
        tBytes file;
    } cases[] = {
        {"empty resource", {}},
        {"pixel data past the page", TextureFile(2, 2, GL_RGBA, tBytes(16, 255), 4096 - 12 + 1)},
        {"zero width", TextureFile(0, 2, GL_RGBA, tBytes(16, 255))},
        {"zero height", TextureFile(2, 0, GL_RGBA, tBytes(16, 255))},
        {"above the GL maximum", TextureFile(65535, 1, GL_LUMINANCE, tBytes(100, 255))},
        {"4444 too small", TextureFile(8, 8, 0x8033, tBytes(127, 255))},
        {"rgb too small", TextureFile(8, 8, GL_RGB, tBytes(191, 255))},
        {"dxt1 too small", TextureFile(8, 8, 0x83F0, tBytes(31, 255))},
        {"dxt5 too small", TextureFile(8, 8, 0x83F3, tBytes(63, 255))},
        {"unknown pixel format", TextureFile(2, 2, 0x1234, tBytes(16, 255))},
        {"unknown compressed format", TextureFile(2, 2, 0x9000, tBytes(64, 255))},
        {"atc", TextureFile(4, 4, 0x8C92, tBytes(16, 255))},
        {"bad png", TextureFile(4, 4, 0xBEEF, tBytes(64, 0x42))},
        {"pvrtc not a power of two", TextureFile(12, 8, 0x8C02, tBytes(64, 0))},
        {"pvrtc too small", TextureFile(8, 8, 0x8C02, tBytes(16, 0))},
    };
    std::vector<tBytes> resources;
    for (const auto& c : cases) {
        tBytes page = c.file;
        // Padding fills the page but leaves dataSize in the header as it was, so the size checks
        // have to go by the declared number. An 8 x 8 picture needs 128 bytes in 4444, 192 in RGB,
        // 32 in DXT1 and 64 in DXT5; those cases declare one byte less. "Past the page" declares
        // 4085 bytes where 4084 follow the header. The empty resource stays empty.
        if (!page.empty()) {
            // Malformed bytes at the end of the page: the header stays in front.
            page.resize(4096, 0);
        }
        resources.push_back(page);
    }
    Open(resources);
    // Raw data into the C heap, whose blocks are exactly the page.
    cMemoryManager& heap = TextureManager().Heap();
    // Leaves just 4096 bytes of the largest free block. With the same filler, the memory test
    // below sees a page of raw data go to the C heap.
    void* filler = heap.Allocate(heap.LargestFreeBlock() - 4096);
    ASSERT_NE(filler, nullptr);

    for (size_t i = 0; i < std::size(cases); ++i) {
        const uint32_t id = static_cast<uint32_t>(i + 1);
        // Captured anew for each case, so the message found below comes from this load.
        cTraceCapture trace;
        const cTexture* texture = Load(id, kTextureCategoryModels);
        ASSERT_NE(texture, nullptr) << cases[i].name;
        EXPECT_TRUE(IsResourceReady(id)) << cases[i].name;
        EXPECT_EQ(texture->GlName(), static_cast<int32_t>(id)) << cases[i].name;
        EXPECT_EQ(texture->GetLog2Width(), 0u) << cases[i].name;
        EXPECT_EQ(texture->GetLog2Height(), 0u) << cases[i].name;
        // The placeholder is a single texel of four bytes, whatever sides or data size the header
        // declared.
        EXPECT_EQ(texture->ChargedBytes(), 4u) << cases[i].name;
        EXPECT_EQ(texture->RawData(), nullptr) << cases[i].name;
        EXPECT_TRUE(trace.Contains("Texture " + std::to_string(id) + " is a white placeholder"))
            << cases[i].name << ": " << trace.Lines();
        Draw(static_cast<uint16_t>(id));
        EXPECT_TRUE(RgbaNear(Pixel(32, 32), {255, 255, 255, 255})) << cases[i].name;
    }
    // Every raw block went back; only the placeholders stay charged.
    EXPECT_EQ(TextureManager().UsedBytes(kTextureCategoryModels), 4 * std::size(cases));
    heap.Free(filler);
}

// A failed read must not leave callers waiting: the texture still becomes ready under its own id,
// with the same placeholder as a malformed file, and the trace gives the failed read as the
// reason.
TEST_F(TextureTest, ATextureWhoseReadFailsBecomesAReadyWhitePlaceholder) {
    // Texture 2 lies on game.pak's last page, which the file then loses; the
    // loose picture is registered and then taken away.
    Open({TextureFile(1, 1, GL_RGBA, {1, 2, 3, 4}), TextureFile(1, 1, GL_RGBA, {5, 6, 7, 8})});
    const std::filesystem::path pak = mPackage->Folders().Bundle() / "game.pak";
    // Cut only after Open has accepted the whole file, so the package itself is valid and the loss
    // shows when texture 2 is read.
    std::filesystem::resize_file(pak, std::filesystem::file_size(pak) - 4096);
    const std::filesystem::path picture = mPackage->Folders().Bundle() / "texture_test_gone.png";
    {
        const tBytes png = SimplePng(2, 2, PNG_FORMAT_RGB, tBytes(12, 40));
        std::ofstream file(picture, std::ios::binary);
        file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // The picture has to exist while it is registered; removing it afterwards leaves a valid id
    // whose file is gone.
    const uint32_t pictureId = RegisterPng("texture_test_gone.png");
    ASSERT_GE(pictureId, kFirstSpecialResourceId);
    std::filesystem::remove(picture);

    // The same checks run for both sources of texture data, the package and the loose file.
    for (const uint32_t id : {2u, pictureId}) {
        SCOPED_TRACE(id);
        cTraceCapture trace;
        const cTexture* texture = Load(id, kTextureCategoryModels);
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(IsResourceReady(id));
        EXPECT_EQ(texture->GlName(), static_cast<int32_t>(id));
        EXPECT_EQ(texture->GetLog2Width(), 0u);
        EXPECT_EQ(texture->GetLog2Height(), 0u);
        EXPECT_EQ(texture->RawData(), nullptr);
        EXPECT_TRUE(trace.Contains("Texture " + std::to_string(id) + " is a white placeholder: its read failed"))
            << trace.Lines();
        Draw(static_cast<uint16_t>(id));
        EXPECT_TRUE(RgbaNear(Pixel(32, 32), {255, 255, 255, 255}));
    }
}

// Id 0 is the package's table and also works as "no texture": both request functions return
// without creating a resource or leaving work for the loader.
TEST_F(TextureTest, IdZeroIsNeverATexture) {
    Open({TextureFile(1, 1, GL_RGBA, {1, 2, 3, 4})});
    cTraceCapture trace;
    RequestTexture(0, kTextureCategoryModels, GL_REPEAT);
    RequestModelTexture(0);
    EXPECT_EQ(ResourceManager().Resource(0), nullptr);
    EXPECT_FALSE(ResourceManager().IsBusy());
    EXPECT_FALSE(IsResourceReady(0));
}

// A texture object needs a pool element. When none is free the request is dropped with a message,
// and nothing half-made stays behind under the id.
TEST_F(TextureTest, AFullPoolRefusesTheRequest) {
    Open({TextureFile(1, 1, GL_RGBA, {1, 2, 3, 4})});
    std::vector<void*> taken;
    {
        cTraceCapture trace;
        while (void* element = TexturePool().Alloc()) taken.push_back(element);
        // The loop took elements until Alloc gave null, which must be after exactly the pool's
        // declared count.
        EXPECT_EQ(taken.size(), kTexturePoolCount);
        RequestModelTexture(1);
        EXPECT_TRUE(trace.Contains("Texture 1 not requested: the Textures pool is full"))
            << trace.Lines();
    }
    EXPECT_EQ(ResourceManager().Resource(1), nullptr);
    // With the elements back, the same request succeeds: a refusal leaves no mark on the id.
    for (void* element : taken) TexturePool().Free(element);
    RequestModelTexture(1);
    Flush();
    EXPECT_TRUE(IsResourceReady(1));
}

// --- memory ---

TEST_F(TextureTest, RawDataGoesToTheTextureHeapOrElseTheCHeapWithItsCharge) {
    Open({TextureFile(2, 2, GL_RGBA, tBytes(16, 9)), TextureFile(2, 2, GL_RGBA, tBytes(16, 9))});
    cMemoryManager& heap = TextureManager().Heap();
    // The counter may already hold other textures' memory, so the checks below use the difference
    // from here.
    const uint32_t glBefore = Iface().GetTextureMemory();

    RequestModelTexture(1);
    const cTexture* inHeap = TextureAt(1);
    ASSERT_NE(inHeap, nullptr);
    // The first choice is the texture heap, in a block that starts on a 4096-byte boundary. Such a
    // block is not charged to the category, which is why the used bytes stay 0 until the upload.
    EXPECT_TRUE(heap.Contains(inHeap->RawData()));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(inHeap->RawData()) % 4096, 0u);
    EXPECT_EQ(TextureManager().UsedBytes(kTextureCategoryModels), 0u);

    // Leaves too little of the heap for a second page, which forces texture 2 into the C heap.
    void* filler = heap.Allocate(heap.LargestFreeBlock() - 4096);
    ASSERT_NE(filler, nullptr);
    RequestModelTexture(2);
    const cTexture* inCHeap = TextureAt(2);
    ASSERT_NE(inCHeap, nullptr);
    EXPECT_FALSE(heap.Contains(inCHeap->RawData()));
    // The file is only 12 + 16 bytes, yet a whole page is charged, plus 4 bytes. The category and
    // the GL interface count the same amount.
    EXPECT_EQ(TextureManager().UsedBytes(kTextureCategoryModels), 4096u + 4);
    EXPECT_EQ(Iface().GetTextureMemory() - glBefore, 4096u + 4);

    Flush();
    // Both uploaded; the C-heap block and its charge are gone.
    EXPECT_EQ(TextureManager().UsedBytes(kTextureCategoryModels), 2u * 16);
    EXPECT_EQ(Iface().GetTextureMemory() - glBefore, 2u * 16);
    heap.Free(filler);
    // Zero once the filler is freed, so texture 1's raw block went back at its upload.
    EXPECT_EQ(heap.UsedBytes(), 0);
}

// Init puts the manager back to its starting state but keeps the heap's memory where it is, so
// SetUp can call it for each test.
TEST_F(TextureTest, InitCanRunAgainOverTheSameHeap) {
    cTextureManager& textures = TextureManager();
    std::byte* start = textures.Heap().HeapStart();
    // Changes a flag, a charge and the heap first, so that the checks after Init can tell a reset
    // from values that never moved.
    textures.SetKeepUnused(3, false);
    textures.ChargeMemory(1, 100);
    // Not freed on purpose: Init forgets the heap's blocks, and the pointer must not be used or
    // freed after it.
    void* block = textures.Heap().Allocate(1000);
    ASSERT_NE(block, nullptr);
    textures.Init();
    EXPECT_EQ(textures.Heap().HeapStart(), start);
    EXPECT_EQ(textures.Heap().UsedBytes(), 0);
    // At least all but 8192 bytes must be free in one piece, so the earlier block of 1000 bytes no
    // longer splits the heap.
    EXPECT_GE(textures.Heap().LargestFreeBlock(), cTextureManager::kHeapSize - 8192);
    EXPECT_TRUE(textures.KeepsUnused(3));
    EXPECT_EQ(textures.UsedBytes(1), 0u);
    // Starting values by category: 19 MiB of budget in total, with unused textures kept in
    // categories 2 to 4 only. A change to these numbers in the manager has to be made here too.
    const uint32_t budgets[] = {2 * kMiB, 6 * kMiB, 7 * kMiB, 2 * kMiB, 2 * kMiB};
    const bool keeps[] = {false, false, true, true, true};
    for (uint32_t c = 0; c < kTextureCategoryCount; ++c) {
        EXPECT_EQ(textures.Budget(c), budgets[c]);
        EXPECT_EQ(textures.KeepsUnused(c), keeps[c]);
        EXPECT_EQ(textures.List(c).First(), kNoResourceId);
        EXPECT_EQ(textures.List(c).Count(), 0u);
    }
}

// --- references and eviction ---

TEST_F(TextureTest, LastReleaseDestroysUnkeptCategoriesAndParksKeptOnes) {
    // Load takes one reference for each texture, so the single Release calls below are the last
    // ones.
    Open({TextureFile(1, 1, GL_RGBA, {1, 2, 3, 4}), TextureFile(1, 1, GL_RGBA, {1, 2, 3, 4})});
    cResourceManagerThread& manager = ResourceManager();
    ASSERT_NE(Load(1, kTextureCategoryScreens), nullptr);
    ASSERT_NE(Load(2, kTextureCategoryModels), nullptr);
    cGlRecorder recorder;

    // The screens category does not keep unused textures: the object, its GL texture and its
    // charge go at once.
    manager.Release(1);
    EXPECT_EQ(manager.Resource(1), nullptr);
    ASSERT_EQ(recorder.CallsNamed("glDeleteTextures").size(), 1u);
    EXPECT_EQ(TextureManager().UsedBytes(kTextureCategoryScreens), 0u);

    // The models category does keep them: the texture stays loaded and ready, and only enters the
    // category's list, where eviction can find it.
    manager.Release(2);
    ASSERT_NE(manager.Resource(2), nullptr);
    EXPECT_TRUE(IsResourceReady(2));
    const cResourceList& list = TextureManager().List(kTextureCategoryModels);
    EXPECT_EQ(list.First(), 2);
    EXPECT_EQ(list.Count(), 1u);
    // A new reference takes the texture off the list again. The count of deletions is still 1, so
    // it was neither destroyed nor loaded a second time.
    manager.AddRef(2);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.First(), kNoResourceId);
    EXPECT_EQ(recorder.CallsNamed("glDeleteTextures").size(), 1u);
}

// A charge that takes a category over its budget evicts parked textures one at a time, and stops
// as soon as the total fits or the list is empty.
TEST_F(TextureTest, ChargingOverBudgetEvictsUnreferencedTexturesOldestFirst) {
    // Two small textures parked, then one of exactly the 2 MiB budget.
    Open({TextureFile(2, 2, GL_RGBA, tBytes(16, 1)), TextureFile(2, 2, GL_RGBA, tBytes(16, 2)),
          TextureFile(2, 2, GL_RGBA, tBytes(16, 3)),
          TextureFile(1024, 1024, 0x8033, tBytes(2 * kMiB, 0))});
    cResourceManagerThread& manager = ResourceManager();
    for (uint32_t id : {1u, 2u, 3u}) ASSERT_NE(Load(id, kTextureCategoryModels), nullptr);
    // Released in another order than loaded, so "oldest" can only mean the one released first,
    // texture 2.
    for (uint32_t id : {2u, 1u, 3u}) manager.Release(id);
    cTextureManager& textures = TextureManager();
    EXPECT_EQ(textures.UsedBytes(kTextureCategoryModels), 48u);

    // One byte over: only the oldest goes.
    textures.ChargeMemory(kTextureCategoryModels, 2 * kMiB - 48 + 1);
    EXPECT_EQ(manager.Resource(2), nullptr);
    EXPECT_NE(manager.Resource(1), nullptr);
    // 48 + (2 MiB - 48 + 1) is one byte over the budget. Dropping texture 2 takes off 16 bytes,
    // which is enough, so textures 1 and 3 stay.
    EXPECT_EQ(textures.UsedBytes(kTextureCategoryModels), 2 * kMiB - 16 + 1);
    // The charge made by hand belongs to no texture and has to be taken back by hand; 32 bytes
    // remain for the two small textures.
    textures.ReleaseMemory(kTextureCategoryModels, 2 * kMiB - 48 + 1);

    // The big upload evicts both that are left and ends within budget.
    ASSERT_NE(Load(4, kTextureCategoryModels), nullptr);
    // 1024 x 1024 texels of two bytes are 2 MiB, the entire budget, so not even one 16-byte
    // texture may stay beside it.
    EXPECT_EQ(manager.Resource(1), nullptr);
    EXPECT_EQ(manager.Resource(3), nullptr);
    EXPECT_EQ(textures.UsedBytes(kTextureCategoryModels), 2 * kMiB);

    // Nothing left to evict: it stays over budget.
    textures.ChargeMemory(kTextureCategoryModels, 1000);
    // The budget is not a hard limit. Texture 4 still has the reference from Load, so it is not on
    // the list and cannot be evicted, and the charge goes through all the same.
    EXPECT_EQ(textures.UsedBytes(kTextureCategoryModels), 2 * kMiB + 1000);
    EXPECT_TRUE(IsResourceReady(4));
    textures.ReleaseMemory(kTextureCategoryModels, 1000);
}

// Compares the three ways to evict. EvictCategory leaves a kept category alone, while EvictOne and
// EvictAll take parked textures in spite of the flag.
TEST_F(TextureTest, EvictionsTakeCategoriesInOrderAndHonourKeepFlags) {
    std::vector<tBytes> files(5, TextureFile(1, 1, GL_RGBA, {1, 2, 3, 4}));
    Open(files);
    cResourceManagerThread& manager = ResourceManager();
    cTextureManager& textures = TextureManager();
    // By category: 2 has ids 3 and 5, 3 has ids 2 and 4, and 4 has id 1. All three keep unused
    // textures, so the releases below park them instead of destroying them.
    const uint32_t categories[] = {4, 3, 2, 3, 2};  // of ids 1 to 5
    for (uint32_t id = 1; id <= 5; ++id) ASSERT_NE(Load(id, categories[id - 1]), nullptr);
    for (uint32_t id = 1; id <= 5; ++id) manager.Release(id);
    // The ids that still have a resource, in ascending order.
    const auto alive = [&manager] {
        std::vector<uint32_t> ids;
        for (uint32_t id = 1; id <= 5; ++id) {
            if (manager.Resource(id) != nullptr) ids.push_back(id);
        }
        return ids;
    };

    textures.EvictCategory(3);  // kept: nothing happens
    EXPECT_EQ(alive(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(textures.EvictOne());  // category 2's oldest
    EXPECT_EQ(alive(), (std::vector<uint32_t>{1, 2, 4, 5}));
    // With the flag cleared, the call that did nothing before now empties the category, ids 2 and
    // 4.
    textures.SetKeepUnused(3, false);
    textures.EvictCategory(3);
    EXPECT_EQ(alive(), (std::vector<uint32_t>{1, 5}));
    EXPECT_EQ(textures.List(3).Count(), 0u);
    // Takes id 5 from category 2 before id 1 from category 4: lower categories are emptied first.
    EXPECT_TRUE(textures.EvictOne());
    EXPECT_EQ(alive(), (std::vector<uint32_t>{1}));
    textures.EvictAll();
    EXPECT_TRUE(alive().empty());
    // False reports that nothing was left to evict.
    EXPECT_FALSE(textures.EvictOne());
    for (uint32_t c = 0; c < kTextureCategoryCount; ++c) EXPECT_EQ(textures.UsedBytes(c), 0u);
}

// A texture goes only if both hold: its group does not keep unused textures, and nothing refers to
// it. Each step below changes one of the two conditions.
TEST_F(TextureTest, ReleasingAGroupTakesOnlyUnreferencedTexturesOfUnkeptGroups) {
    // Groups 2 to 4 keep their unused textures from the start, as the game
    // side of the PDA needs them.
    std::vector<tBytes> files(5, TextureFile(1, 1, GL_RGBA, {1, 2, 3, 4}));
    Open(files);
    cResourceManagerThread& manager = ResourceManager();
    cTextureManager& textures = TextureManager();
    for (uint32_t group = 2; group <= 4; ++group) ASSERT_TRUE(textures.KeepsUnused(group));
    // Group 3 has two textures, id 2 that is released and id 3 that stays referenced, so one
    // eviction shows both outcomes.
    const uint32_t groups[] = {2, 3, 3, 4, 1};  // of ids 1 to 5
    for (uint32_t id = 1; id <= 5; ++id) ASSERT_NE(Load(id, groups[id - 1]), nullptr);
    for (const uint32_t id : {1u, 2u, 4u, 5u}) manager.Release(id);  // 3 stays referenced
    const auto alive = [&manager] {
        std::vector<uint32_t> ids;
        for (uint32_t id = 1; id <= 5; ++id) {
            if (manager.Resource(id) != nullptr) ids.push_back(id);
        }
        return ids;
    };
    // Group 1 keeps nothing: its texture went with its last reference.
    EXPECT_EQ(alive(), (std::vector<uint32_t>{1, 2, 3, 4}));

    for (uint32_t group = 0; group < kTextureCategoryCount; ++group) textures.EvictCategory(group);
    EXPECT_EQ(alive(), (std::vector<uint32_t>{1, 2, 3, 4}));

    // Only group 3 loses its flag: id 2 goes, while id 3 survives by its reference, and ids 1 and
    // 4 by the flags of groups 2 and 4.
    textures.SetKeepUnused(3, false);
    for (uint32_t group = 0; group < kTextureCategoryCount; ++group) textures.EvictCategory(group);
    EXPECT_EQ(alive(), (std::vector<uint32_t>{1, 3, 4}));

    for (const uint32_t group : {2u, 4u}) textures.SetKeepUnused(group, false);
    for (uint32_t group = 0; group < kTextureCategoryCount; ++group) textures.EvictCategory(group);
    EXPECT_EQ(alive(), (std::vector<uint32_t>{3}));
    EXPECT_TRUE(IsResourceReady(3));
    // A group outside 0 to 4 is ignored.
    textures.SetKeepUnused(kTextureCategoryCount, false);
    textures.EvictCategory(kTextureCategoryCount);
    // Group 3 no longer keeps unused textures, so the last release destroys id 3 at once, with no
    // eviction needed.
    manager.Release(3);
    EXPECT_EQ(alive(), (std::vector<uint32_t>{}));
}

// --- sample-data writer ---

TEST(TextureWriterTest, FileBytesAreTheHeaderAndThePixelData) {
    // The sides 0x0102 and 0x0304 have four different bytes, so a swapped byte order or swapped
    // sides would show. Five data bytes also show that nothing is padded.
    const tBytes pixels = {1, 2, 3, 4, 5};
    EXPECT_EQ(TextureFileBytes(0x0102, 0x0304, 0xBEEF, pixels),
              (tBytes{0x02, 0x01, 0x04, 0x03, 0xEF, 0xBE, 0, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5}));
}

TEST(TextureWriterTest, TextSourcesBecomeTexturesOfEveryFormat) {
    // Expected bytes are worked out by hand, low byte first. For rgba4444, 255 128 16 255 becomes
    // F, 8, 1, F, so 0xF81F, stored as 1F F8. For rgb565, 8 4 255 becomes 1, 1, 31, so 0x083F,
    // stored as 3F 08. Quadrants run top left, top right, bottom left, bottom right. Texels that
    // no line paints are zero, and a later line paints over an earlier one.
    const struct {
        const char* text;
        tBytes expected;
    } cases[] = {
        {"size 2 1\nformat rgba4444\nfill 255 128 16 255   # orange\n",
         TextureFile(2, 1, 0x8033, {0x1F, 0xF8, 0x1F, 0xF8})},
        {"size 1 1\nformat rgba5551\nfill 255 0 8 128\n", TextureFile(1, 1, 0x8034, {0x03, 0xF8})},
        {"size 1 1\nformat rgb565\nfill 8 4 255 0\n", TextureFile(1, 1, 0x8363, {0x3F, 0x08})},
        {"size 2 2\nformat rgba\nquadrants 1 2 3 4  5 6 7 8  9 10 11 12  13 14 15 16\n",
         TextureFile(2, 2, 0x1908, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})},
        {"size 2 1\nformat rgb\npixel 1 0 7 8 9 10\n",
         TextureFile(2, 1, 0x1907, {0, 0, 0, 7, 8, 9})},
        {"size 2 1\nformat luminance\nfill 60 60 60 255\npixel 0 0 9 9 9 0\n",
         TextureFile(2, 1, 0x1909, {9, 60})},
        {"size 4 8\nformat dxt1\nquadrants 255 0 0 255 255 0 0 255 0 0 255 255 0 0 255 255\n",
         TextureFile(4, 8, 0x83F0,
                     {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0, 0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        tBytes out;
        std::string error;
        ASSERT_TRUE(ConvertTextureText(c.text, out, &error)) << c.text << error;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

// A spot keeps its colour over its rectangle; its alpha falls from the
// middle to nothing at the rim of its circle and outside it, and the
// texels beside the rectangle keep what was painted before.
TEST(TextureWriterTest, ASpotFadesFromItsMiddleToItsRim) {
    tBytes out;
    std::string error;
    // The circle has a radius of 2 texels about the rectangle's middle. A middle texel's centre is
    // 0.5 off in x and y, 0.71 / 2 = 0.35; at the edges it is 1.5 and 0.5, 1.58 / 2 = 0.79; at the
    // corners 2.12 / 2 = 1.06, past the rim.
    ASSERT_TRUE(ConvertTextureText("size 5 4\nformat rgba\nfill 1 1 1 255\nspot 1 0 4 4 10 20 30 200\n", out, &error))
        << error;
    // Alpha of the spot's texels, rows from the top: 200 x (1 - r)^2 with r
    // 0.35 for the middle four, 0.79 for the edges' middles, over 1 at the
    // corners.
    constexpr uint8_t kAlpha[4][4] = {{0, 9, 9, 0}, {9, 84, 84, 9}, {9, 84, 84, 9}, {0, 9, 9, 0}};
    tBytes pixels;
    for (int y = 0; y < 4; ++y) {
        // The spot starts at x 1, so column 0 keeps the opaque fill. Within the rectangle the spot
        // replaces texels instead of blending, even where its alpha is 0.
        pixels.insert(pixels.end(), {1, 1, 1, 255});
        for (int x = 0; x < 4; ++x) pixels.insert(pixels.end(), {10, 20, 30, kAlpha[y][x]});
    }
    EXPECT_EQ(out, TextureFile(5, 4, 0x1908, pixels));
}

TEST(TextureWriterTest, PngAndPvrtcSourcesHoldTheirFiles) {
    tBytes out;
    std::string error;
    // The "png" format picks its channels by the picture: opaque colours are written as RGB, and
    // an alpha below 255, as in the next case, as RGBA.
    ASSERT_TRUE(ConvertTextureText("size 2 1\nformat png\nfill 1 2 3 255\n", out, &error)) << error;
    const tBytes png = SimplePng(2, 1, PNG_FORMAT_RGB, {1, 2, 3, 1, 2, 3});
    EXPECT_EQ(out, TextureFile(2, 1, 0xBEEF, png));

    // The same output vector is used again, so each conversion has to replace its contents and not
    // append.
    ASSERT_TRUE(ConvertTextureText("size 1 1\nformat png\nfill 1 2 3 4\n", out, &error)) << error;
    EXPECT_EQ(out, TextureFile(1, 1, 0xBEEF, SimplePng(1, 1, PNG_FORMAT_RGBA, {1, 2, 3, 4})));

    ASSERT_TRUE(ConvertTextureText("size 1 1\nformat png-grey-alpha\nfill 7 7 7 9\n", out, &error))
        << error;
    EXPECT_EQ(out, TextureFile(1, 1, 0xBEEF, SimplePng(1, 1, PNG_FORMAT_GA, {7, 9})));

    // 4 bpp over at least 8 x 8 texels.
    ASSERT_TRUE(ConvertTextureText("size 8 8\nformat pvrtc4\nfill 0 0 255 255\n", out, &error))
        << error;
    // 64 texels at 4 bits are 32 bytes after the 12 of the header. Only the header is compared;
    // the decoded colour of such a file is checked by drawing in the PVRTC test above.
    ASSERT_EQ(out.size(), 12u + 32);
    EXPECT_EQ(tBytes(out.begin(), out.begin() + 12), TextureFile(8, 8, 0x8C02, {}, 32));
}

TEST(TextureWriterTest, BadSourcesNameTheLineAndTheWord) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"format rgb\n", "no \"size\" line"},
        {"size 2 2\n", "no \"format\" line"},
        {"size 0 2\nformat rgb\n", "line 1: expected \"size WIDTH HEIGHT\""},
        {"size 2 2\nsize 2 2\n", "line 2: a second \"size\" line"},
        {"size 2 2\n\n# note\nformat bgr\n", "line 4: unknown format \"bgr\""},
        {"fill 1 2 3 4\nsize 2 2\n", "line 1: \"fill\" before the \"size\" line"},
        {"size 2 2\nfill 1 2 300 4\n",
         "line 2: expected \"fill R G B A\" with bytes 0 to 255, not \"300\""},
        {"size 2 2\nquadrants 1 2 3 4\n", "line 2: expected \"quadrants\""},
        {"size 2 2\npixel 2 0 1 2 3 4\n",
         "line 2: pixel position \"2\" \"0\" is outside the picture"},
        {"size 2 2\npixel 0 0 1 2 x 4\n", "line 2: colour byte \"x\""},
        {"size 2 2\nstripes 1\n", "line 2: unknown word \"stripes\""},
        {"size 4 4\nspot 0 0 4 4 1 2 3\n", "line 2: expected \"spot X Y WIDTH HEIGHT R G B A\""},
        {"size 4 4\nspot 2 0 3 4 1 2 3 4\n", "line 2: spot \"2\" \"0\" \"3\" \"4\" does not lie inside the picture"},
        {"size 4 4\nspot 0 0 0 4 1 2 3 4\n", "line 2: spot \"0\" \"0\" \"0\" \"4\" does not lie inside"},
        {"size 4 4\nspot 0 0 4 4 1 2 3 256\n", "line 2: colour byte \"256\""},
        {"size 2 2\nformat luminance\nfill 1 2 3 255\n", "luminance: luminance needs grey colours"},
        {"size 1 1\nformat png-grey-alpha\nfill 1 2 3 255\n",
         "png-grey-alpha: png-grey-alpha needs grey colours"},
        {"size 8 4\nformat dxt1\npixel 5 1 1 2 3 255\n",
         "dxt1: dxt1 needs each 4 x 4 block to be one opaque colour; the block at 4, 0"},
        {"size 12 8\nformat pvrtc4\n", "pvrtc4: "},
    };
    for (const auto& c : cases) {
        tBytes out;
        std::string error;
        EXPECT_FALSE(ConvertTextureText(c.text, out, &error)) << c.text;
        // A search within the error, since many of the expected texts are just the part of the
        // message that matters.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\ngave: " << error;
    }
}

}  // namespace
