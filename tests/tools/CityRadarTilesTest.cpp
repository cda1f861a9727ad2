// The radar's map painted from a small plan: where the radar puts a street,
// the water or the park, the tile's texel has its colour, the grid of
// tiles covers the district, and the package's radar lines name each tile
// wherever it stands or are refused with the line at fault.

#include "tools/sampledata/CityRadarTiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/RadarTileBytes.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/TextureWriter.h"

namespace {

// Two block columns and rows: buildings south-west and north-east, water
// south-east, a park north-west; a street between the columns and one
// between the rows.
constexpr const char* kPlanBody =
    "street ns-street ns 120 lanes=1 lane=3.5 pavement=3\n"
    "street ew-street ew 200 lanes=1 lane=3.5 pavement=3\n"
    "block 0 0 buildings 1x1 10/brick\n"
    "block 1 0 water\n"
    "block 0 1 park trees=2\n"
    "block 1 1 buildings 1x1 34/glass\n"
    "start 120 100\n";

cCityPlan Parse(const std::string& district) {
    cCityPlan plan;
    std::string error;
    EXPECT_TRUE(ParseCityPlan(district + kPlanBody, plan, &error)) << error;
    return plan;
}

struct sPaintedMap {
    cCityPlan plan;
    sRadarTileGrid grid;
    std::vector<tBytes> textures;  // one a tile, as the package holds them
    sTileTableWords table;

    void Build(const std::string& district) {
        plan = Parse(district);
        std::string error;
        ASSERT_TRUE(RadarTileGridOf(plan, grid, &error)) << error;
        std::vector<uint16_t> ids;
        for (int32_t i = 0; i < grid.Count(); ++i) {
            textures.emplace_back();
            ASSERT_TRUE(EncodeTexture(PaintRadarTile(plan, grid, i), kRadarTileFormat, textures.back(), &error))
                << error;
            ids.push_back(static_cast<uint16_t>(100 + i));
        }
        ASSERT_TRUE(ReadTileTable(RadarTileTableBytes(grid, 7, ids, 9), table));
    }
    // The texel the radar shows at a plan point.
    sTexel At(double x, double y) const {
        int32_t tx = 0, ty = 0;
        const std::optional<uint16_t> id = table.TileAt(RadarPixelOf(plan, x, y), tx, ty);
        sTexel texel;
        EXPECT_TRUE(id.has_value()) << x << ", " << y << " is off the grid";
        if (!id) return texel;
        EXPECT_TRUE(ReadRgb565Texel(textures[*id - 100u], tx, ty, texel));
        return texel;
    }
};

TEST(CityRadarTilesTest, WhereTheRadarPutsAPlaceItsTileShowsWhatThePlanHasThere) {
    sPaintedMap map;
    ASSERT_NO_FATAL_FAILURE(map.Build("district -60 0 240 240\n"));
    EXPECT_EQ(map.table.blank, 7);
    EXPECT_EQ(map.table.overlay, 9);
    ASSERT_EQ(map.textures.size(), 1u) << "96 x 96 map pixels fit one tile";
    EXPECT_EQ(U16(&map.textures[0][0]), 256);
    EXPECT_EQ(U16(&map.textures[0][2]), 256);

    const struct {
        double x, y;
        bool (*is)(const sTexel&);
        const char* what;
    } cases[] = {
        {120, 40, IsRoadColour, "the north-south street"},
        {120, 180, IsRoadColour, "the north-south street further north"},
        {40, 200, IsRoadColour, "the east-west street"},
        {200, 200, IsRoadColour, "the east-west street east of the junction"},
        {180, 100, IsWaterColour, "the water"},
        {25, 230, IsParkColour, "the park's grass"},
        {60, 100, IsLightGrey, "the brick building"},
        {180, 225, IsLightGrey, "the glass tower"},
    };
    for (const auto& c : cases) {
        const sTexel texel = map.At(c.x, c.y);
        EXPECT_TRUE(c.is(texel)) << c.what << " at " << c.x << ", " << c.y << ": " << texel.r << " " << texel.g << " "
                                 << texel.b;
    }
    // North is up the tile: the park's green lies above the brick building,
    // the water below the tower.
    EXPECT_FALSE(IsParkColour(map.At(25, 100)));
    EXPECT_FALSE(IsWaterColour(map.At(180, 225)));
    const sTexel tower = map.At(180, 225);
    const sTexel brick = map.At(60, 100);
    EXPECT_GT(tower.r + tower.g + tower.b, brick.r + brick.g + brick.b + 60) << "taller roofs are lighter";

    // Beyond the district the tile shows neither street, water nor park,
    // the same colour on every side.
    sTexel corners[4];
    ASSERT_TRUE(ReadRgb565Texel(map.textures[0], 0, 0, corners[0]));
    ASSERT_TRUE(ReadRgb565Texel(map.textures[0], 255, 0, corners[1]));
    ASSERT_TRUE(ReadRgb565Texel(map.textures[0], 0, 255, corners[2]));
    ASSERT_TRUE(ReadRgb565Texel(map.textures[0], 255, 255, corners[3]));
    for (const sTexel& c : corners) {
        EXPECT_FALSE(IsRoadColour(c) || IsWaterColour(c) || IsParkColour(c));
        EXPECT_EQ(c.r, corners[0].r);
        EXPECT_EQ(c.g, corners[0].g);
        EXPECT_EQ(c.b, corners[0].b);
    }
}

TEST(CityRadarTilesTest, TheGridCoversTheDistrictsMapPixelsWithTheFewestTiles) {
    const struct {
        const char* district;
        int32_t columns, rows;
    } cases[] = {
        {"district -60 0 240 240\n", 1, 1},
        {"district -1020 -840 720 720\n", 2, 2},  // 288 map pixels each way
        {"district -60 0 720 240\n", 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.district);
        const cCityPlan plan = Parse(c.district);
        sRadarTileGrid grid;
        std::string error;
        ASSERT_TRUE(RadarTileGridOf(plan, grid, &error)) << error;
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
        const sMapPixel corners[] = {RadarPixelOf(plan, 0, 0), RadarPixelOf(plan, plan.Width() - 0.01, 0),
                                     RadarPixelOf(plan, 0, plan.Depth() - 0.01),
                                     RadarPixelOf(plan, plan.Width() - 0.01, plan.Depth() - 0.01)};
        for (const sMapPixel& p : corners) {
            EXPECT_GE(p.x, grid.x0);
            EXPECT_GE(p.y, grid.y0);
            EXPECT_LT(p.x, grid.x0 + 256 * grid.columns);
            EXPECT_LT(p.y, grid.y0 + 256 * grid.rows);
        }
    }
    // By the world's north-west corner, which is the map's, the grid starts
    // at map pixel 0 rather than leave the table's range (no plan reaches
    // the corner itself: the sector grid ends 40 units short of it).
    const cCityPlan corner = Parse("district -3420 2160 240 240\n");
    sRadarTileGrid grid;
    std::string error;
    ASSERT_TRUE(RadarTileGridOf(corner, grid, &error)) << error;
    EXPECT_EQ(grid.x0, 0);
    EXPECT_EQ(grid.y0, 0);
    EXPECT_EQ(grid.Count(), 1);
}

// A package folder with a plan, two textures and the radar lines given.
class RadarLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "mvk-radar-lines-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
        std::ofstream ids(mFolder / "fixed-ids.txt");
        for (int32_t i = 0; i < 28; ++i) ids << (i == 22 ? 2 : 0) << "\n";
        std::ofstream(mFolder / "plan.txt") << "district -60 0 720 240\n" << kPlanBody;
        std::ofstream(mFolder / "blank.txt") << "size 4 4\nformat rgb565\n";
        std::ofstream(mFolder / "noise.txt") << "size 4 4\nformat rgb565\n";
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }

    bool Build(const std::string& list, std::vector<tBytes>& resources, std::string& error) {
        std::ofstream(mFolder / "resources.txt") << list;
        return BuildPakResources(mFolder, resources, &error);
    }

    std::filesystem::path mFolder;
};

TEST_F(RadarLinesTest, TheTableNamesEachTileByItsLineWhereverItStands) {
    std::vector<tBytes> resources;
    std::string error;
    ASSERT_TRUE(Build("radartile plan.txt 1\n"
                      "radartable plan.txt blank.txt noise.txt\n"
                      "texture blank.txt\n"
                      "texture noise.txt\n"
                      "radartile plan.txt 0\n",
                      resources, error))
        << error;
    ASSERT_EQ(resources.size(), 6u);
    sTileTableWords table;
    ASSERT_TRUE(ReadTileTable(resources[2], table));
    EXPECT_EQ(table.columns, 2);
    EXPECT_EQ(table.rows, 1);
    EXPECT_EQ(table.blank, 3);
    EXPECT_EQ(table.overlay, 4);
    EXPECT_EQ(table.tiles, (std::vector<uint16_t>{5, 1}));
    for (const size_t tile : {1u, 5u}) {
        ASSERT_GE(resources[tile].size(), 12u);
        EXPECT_EQ(U16(&resources[tile][0]), 256);
        EXPECT_EQ(U16(&resources[tile][4]), 0x8363);
    }
}

TEST_F(RadarLinesTest, AMissingDoubledOrStrayTileIsRefusedWithItsLine) {
    const struct {
        const char* list;
        const char* reason;
    } cases[] = {
        {"texture blank.txt\ntexture noise.txt\nradartile plan.txt 0\nradartable plan.txt blank.txt noise.txt\n",
         "line 4: radar tile 1 of 2 has no \"radartile\" line"},
        {"radartile plan.txt 0\nradartile plan.txt 0\n", "line 2: radar tile 0 is painted twice"},
        {"radartile plan.txt 2\n", "line 1: the plan's radar map has tiles 0 to 1"},
        {"radartile plan.txt\n", "line 1: expected \"radartile <plan> <tile>\""},
        {"radartile plan.txt 0\nradartile plan.txt 1\nradartable plan.txt blank.txt noise.txt\n",
         "line 3: no \"texture\" line makes \"blank.txt\""},
        {"radartable gone.txt blank.txt noise.txt\n", "cannot read"},
        // Fixed-id entry 22, where the radar looks for it, names resource 2.
        {"texture blank.txt\ntexture noise.txt\nradartile plan.txt 0\nradartile plan.txt 1\n"
         "radartable plan.txt blank.txt noise.txt\n",
         "entry 22 names resource 2, but the radar tile table is resource 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<tBytes> resources;
        std::string error;
        EXPECT_FALSE(Build(c.list, resources, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
