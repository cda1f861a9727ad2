// The UI library's pictures: shapes drawn from their text sources, and the
// asset folder written from the sources with a tile for each catalogue game.

#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "platform/host/PngReader.h"
#include "tests/platform/host/system/TemporaryFolder.h"
#include "tools/sampledata/AppAssetWriter.h"
#include "tools/sampledata/ShapePicture.h"

namespace {

using tRgba = std::array<int, 4>;

// A failed draw is reported but does not stop the test, because a function that returns a value
// cannot use ASSERT_TRUE. Callers that index pixels must check for an empty picture first.
sTexturePicture Draw(const std::string& source) {
    sTexturePicture picture;
    std::string error;
    EXPECT_TRUE(DrawShapePicture(source, picture, &error)) << source << ": " << error;
    return picture;
}

tRgba At(const sTexturePicture& picture, int x, int y) {
    // Rows run from the top with four bytes a pixel: in a picture 3 wide, pixel 2, 1 starts at (1
    // * 3 + 2) * 4 = 20. Nothing checks the range, so x and y must lie inside the picture.
    const size_t i = (static_cast<size_t>(y) * picture.width + x) * 4;
    return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], picture.rgba[i + 3]};
}

// The picture's summed alpha in pixels: the area its shapes cover.
double CoveredArea(const sTexturePicture& picture) {
    double sum = 0.0;
    // Alpha is the fourth byte of each pixel. A full pixel adds 1 and an alpha of 128 adds about
    // 0.5, so smoothed edges count by the part they cover.
    for (size_t i = 3; i < picture.rgba.size(); i += 4) sum += picture.rgba[i] / 255.0;
    return sum;
}

TEST(ShapePictureTest, ShapesPaintTheirPixels) {
    struct sCase {
        const char* source;
        int x, y;
        tRgba expected;
    };
    // Sources write colours alpha first, results are red first: 0xFF102030 reads back as 0x10,
    // 0x20, 0x30, 255. Red at alpha 128 over blue gives red 128 and blue 255 - 128 = 127. On the
    // gradient, pixel 2 has its centre 2.5 / 4 of the way, 159 of 255; pixel 4 lies past the end
    // at 4.5 / 4 and is held at 255.
    const sCase cases[] = {
        {"size 3 2", 2, 1, {0, 0, 0, 0}},  // starts transparent
        {"size 3 2\nfill 0xFF102030", 2, 1, {0x10, 0x20, 0x30, 255}},
        {"size 4 4\nrect 1 1 2 2 0xFFFF0000", 1, 1, {255, 0, 0, 255}},
        {"size 4 4\nrect 1 1 2 2 0xFFFF0000", 0, 0, {0, 0, 0, 0}},
        {"size 4 4\nrect 1 1 2 2 0xFFFF0000", 3, 2, {0, 0, 0, 0}},
        // Half a pixel covered: half its alpha, the colour straight.
        {"size 4 1\nrect 0.5 0 1 1 0xFF00FF00", 0, 0, {0, 255, 0, 128}},
        // Half-transparent red over blue.
        {"size 1 1\nfill 0xFF0000FF\nrect 0 0 1 1 0x80FF0000", 0, 0, {128, 0, 127, 255}},
        {"size 16 16\ncircle 8 8 4 0xFFFFFFFF", 8, 8, {255, 255, 255, 255}},
        {"size 16 16\ncircle 8 8 4 0xFFFFFFFF", 2, 2, {0, 0, 0, 0}},
        {"size 16 16\nring 8 8 6 2 0xFFFFFFFF", 8, 8, {0, 0, 0, 0}},
        {"size 16 16\nring 8 8 6 2 0xFFFFFFFF", 14, 8, {255, 255, 255, 255}},
        {"size 8 4\nline 0 2 8 2 2 0xFFFFFFFF", 4, 1, {255, 255, 255, 255}},
        {"size 8 4\nline 0 2 8 2 2 0xFFFFFFFF", 4, 3, {0, 0, 0, 0}},
        // A gradient reads at pixel centres: 0.5 / 4 of the way, and so on.
        {"size 5 1\ngradient 0 0 4 0 0xFF000000 0xFFFFFFFF", 0, 0, {32, 32, 32, 255}},
        {"size 5 1\ngradient 0 0 4 0 0xFF000000 0xFFFFFFFF", 2, 0, {159, 159, 159, 255}},
        {"size 5 1\ngradient 0 0 4 0 0xFF000000 0xFFFFFFFF", 4, 0, {255, 255, 255, 255}},
        {"size 21 21\nglow 10.5 10.5 10 0xFFFFFFFF", 10, 10, {255, 255, 255, 255}},
        {"size 21 21\nglow 10.5 10.5 10 0xFFFFFFFF", 0, 0, {0, 0, 0, 0}},
        // Rounded corners leave the corner pixel out.
        {"size 12 12\nrect 0 0 12 12 0xFFFFFFFF 3", 0, 0, {0, 0, 0, 0}},
        {"size 12 12\nrect 0 0 12 12 0xFFFFFFFF 3", 6, 0, {255, 255, 255, 255}},
        {"size 10 10 # a comment\n\n  polygon 0xFFFFFFFF 0 0 10 0 0 10", 1, 1, {255, 255, 255, 255}},
        {"size 10 10\npolygon 0xFFFFFFFF 0 0 10 0 0 10", 8, 8, {0, 0, 0, 0}},
    };
    for (const sCase& c : cases) {
        const sTexturePicture picture = Draw(c.source);
        // Stops before At would index an empty buffer.
        ASSERT_FALSE(picture.rgba.empty()) << c.source;
        EXPECT_EQ(At(picture, c.x, c.y), c.expected) << c.source << " at " << c.x << ", " << c.y;
    }
}

TEST(ShapePictureTest, SmoothedEdgesCoverTheShapesArea) {
    // The circle's area is pi * 5 * 5, about 78.5; half a pixel of error is allowed for the
    // smoothing.
    EXPECT_NEAR(CoveredArea(Draw("size 16 16\ncircle 8 8 5 0xFFFFFFFF")), 3.14159265 * 25, 0.5);
    // A right-angled triangle with legs of 12 and 11: half their product is 66.
    EXPECT_NEAR(CoveredArea(Draw("size 16 16\npolygon 0xFFFFFFFF 1 1 13 1 1 12")), 66, 0.5);
    // The line has round ends: 14 long by 4 wide, plus two caps that make a full circle of radius
    // 2, about 68.6 in all.
    EXPECT_NEAR(CoveredArea(Draw("size 20 10\nline 3 5 17 5 4 0xFFFFFFFF")), 14 * 4 + 3.14159265 * 4, 0.5);
    // Each corner loses the part of a 4 by 4 square outside its quarter circle, together about
    // 13.7, leaving about 242.3.
    EXPECT_NEAR(CoveredArea(Draw("size 20 20\nrect 2 2 16 16 0xFFFFFFFF 4")), 256 - 4 * (16 - 3.14159265 * 4), 0.5);
    EXPECT_EQ(Draw("size 7 3").width, 7);
    EXPECT_EQ(Draw("size 7 3").height, 3);
}

// The game's own sprite pictures: a texture file of a 12-byte header (u16
// width, height, format 0x1908 for RGBA, u16 0, u32 the pixel bytes) and
// the picture's RGBA rows from the top, straight alpha as drawn.
TEST(ShapePictureTest, ATextureOfShapesIsAnRgbaTextureFile) {
    std::vector<uint8_t> texture;
    std::string error;
    ASSERT_TRUE(ConvertShapeTextureText("size 6 4\nrect 0 0 3 4 0xFF204060\nrect 3 0 3 4 0x80FFFFFF", texture, &error))
        << error;
    // Reads two bytes, the low one first: 0x08 then 0x19 is 0x1908.
    const auto u16 = [&](size_t at) { return texture[at] | texture[at + 1] << 8; };
    // 12 + 96 = 108 bytes. A mismatch ends the test here, because the reads below index the buffer
    // directly.
    ASSERT_EQ(texture.size(), 12u + 6 * 4 * 4);
    EXPECT_EQ(u16(0), 6);
    EXPECT_EQ(u16(2), 4);
    EXPECT_EQ(u16(4), 0x1908);
    EXPECT_EQ(u16(6), 0);
    EXPECT_EQ(u16(8) | u16(10) << 16, 6 * 4 * 4);
    const auto texel = [&](int x, int y) {
        // Past the header, texel 5, 3 starts at 12 + 4 * (3 * 6 + 5) = 104, the last four of the
        // 108 bytes.
        const size_t at = 12 + 4 * (static_cast<size_t>(y) * 6 + x);
        return tRgba{texture[at], texture[at + 1], texture[at + 2], texture[at + 3]};
    };
    EXPECT_EQ(texel(0, 0), (tRgba{0x20, 0x40, 0x60, 255}));
    EXPECT_EQ(texel(5, 3), (tRgba{255, 255, 255, 128}));

    EXPECT_FALSE(ConvertShapeTextureText("size 6 4\ncircle 1 1", texture, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

TEST(ShapePictureTest, MalformedSourcesNameTheirLine) {
    struct sCase {
        const char* source;
        const char* error;
    };
    const sCase cases[] = {
        {"", "needs its \"size"},
        {"fill 0xFF000000", "line 1: expected \"size"},
        {"size 0 4", "line 1: expected \"size"},
        {"size 4 2049", "line 1: expected \"size"},
        {"size 4 4\nsquare 0 0 1 0xFFFFFFFF", "line 2: expected"},
        {"size 4 4\n\nfill 0x1FFFFFFFF", "line 3: expected"},
        {"size 4 4\nfill red", "line 2: expected"},
        {"size 4 4\ncircle 1 1 -1 0xFFFFFFFF", "line 2: expected"},
        {"size 4 4\npolygon 0xFFFFFFFF 0 0 1 1", "line 2: expected"},
        {"size 4 4\npolygon 0xFFFFFFFF 0 0 1 1 2", "line 2: expected"},
        {"size 4 4\nrect 0 0 1 1 0xFFFFFFFF 2 3", "line 2: expected"},
        {"size 4 4\nline 0 0 1 1 0xFFFFFFFF", "line 2: expected"},
        {"size 4 4\nglow 1 1 0 0xFFFFFFFF", "line 2: expected"},
    };
    for (const sCase& c : cases) {
        sTexturePicture picture;
        // New for each case, so an earlier message cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(DrawShapePicture(c.source, picture, &error)) << c.source;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.source << " gave " << error;
    }
}

// A source folder: images, tiles and the services' configuration with a
// catalogue.
class cAppSources {
public:
    explicit cAppSources(const std::string& games) {
        // The games text goes in as it is, as the members of "games", so a case can supply a
        // faulty catalogue entry.
        folder.Write("services/SDK.json", R"({"general": {}, "firebase": {}, "adjust": {}, "ads": {}, "games": {)" +
                                              games + "}}");
        folder.Write("app/images/logo.txt", "size 8 4\nfill 0xFFFCAF17\n");
        folder.Write("app/images/close.txt", "size 3 3\ncircle 1.5 1.5 1.5 0xFFFFFFFF\n");
        // Made even when no tile follows, as in the cases with an empty tile list, so that the
        // folder exists for the writer.
        std::filesystem::create_directories(folder.Path() / "app/tiles");
    }
    void Tile(const std::string& slug) const {
        folder.Write("app/tiles/" + slug + ".txt", "size 6 4\nfill 0xFF3DF5FF\n");
    }
    bool Write(std::string& error) const { return WriteAppAssets(folder.Path(), out.Path(), &error); }
    std::filesystem::path Image(const std::string& name) const { return out.Path() / "assets/images" / name; }

    cTemporaryFolder folder;
    cTemporaryFolder out;
};

// The key and the slug are the same here; the case that needs them to differ spells its entry out.
std::string Game(const std::string& slug) { return "\"" + slug + "\": {\"slug\": \"" + slug + "\"}"; }

TEST(AppAssetWriterTest, WritesTheImagesAndATilePerCatalogueGame) {
    cAppSources sources(Game("one") + ", " + Game("two"));
    sources.Tile("one");
    sources.Tile("two");
    // Image("") is the picture folder itself. It is made before the writer runs so that it can
    // hold leftovers.
    std::filesystem::create_directories(sources.Image(""));
    std::ofstream(sources.Image("gone.png")) << "an earlier run's picture";
    // The writer clears stale pictures but must leave other files alone.
    std::ofstream(sources.Image("notes.txt")) << "not a picture";
    std::string error;
    ASSERT_TRUE(sources.Write(error)) << error;
    const std::pair<const char*, std::array<int, 2>> expected[] = {
        {"logo.png", {8, 4}}, {"close.png", {3, 3}}, {"one.png", {6, 4}}, {"two.png", {6, 4}}};
    for (const auto& [name, size] : expected) {
        sRgbaPicture picture;
        ASSERT_TRUE(ReadPngFile(sources.Image(name), picture, error)) << name << ": " << error;
        EXPECT_EQ(picture.width, size[0]) << name;
        EXPECT_EQ(picture.height, size[1]) << name;
    }
    sRgbaPicture tile;
    ASSERT_TRUE(ReadPngFile(sources.Image("one.png"), tile, error));
    EXPECT_EQ(std::vector<uint8_t>(tile.rgba.begin(), tile.rgba.begin() + 4), (std::vector<uint8_t>{0x3D, 0xF5, 0xFF, 255}));
    EXPECT_FALSE(std::filesystem::exists(sources.Image("gone.png")));
    EXPECT_TRUE(std::filesystem::exists(sources.Image("notes.txt")));
}

TEST(AppAssetWriterTest, TilesAndTheCatalogueMustMatch) {
    struct sCase {
        std::string games;
        std::vector<std::string> tiles;
        std::string error;
    };
    // The first two cases break the match in each direction. "logo" clashes with
    // app/images/logo.txt, as both would become logo.png, and "../up" would lead out of the
    // picture folder.
    const sCase cases[] = {
        {Game("one") + ", " + Game("two"), {"one"}, "game \"two\" has no tile source"},
        {Game("one"), {"one", "extra"}, "extra.txt: no game of the catalogue has the slug \"extra\""},
        {Game("logo"), {"logo"}, "share the name logo.png"},
        {Game("../up"), {}, "slug \"../up\" cannot name a picture"},
        {"\"a\": {\"slug\": \"b\"}", {}, "does not lie under its own slug"},
    };
    for (const sCase& c : cases) {
        cAppSources sources(c.games);
        for (const std::string& tile : c.tiles) sources.Tile(tile);
        std::string error;
        EXPECT_FALSE(sources.Write(error)) << c.games;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.games << " gave " << error;
    }
    // Catalogue and tiles match here, so the bad shape is the only fault; the writer puts the file
    // name before the drawing's own message.
    cAppSources broken(Game("one"));
    broken.Tile("one");
    broken.folder.Write("app/images/bad.txt", "size 2 2\nsquare 1\n");
    std::string error;
    EXPECT_FALSE(broken.Write(error));
    EXPECT_NE(error.find("bad.txt: line 2: expected"), std::string::npos) << error;
}

}  // namespace
