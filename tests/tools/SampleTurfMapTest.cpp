// The turf map's picture in the sample package, read back as the screen
// shows it: background entry 194 names an rgb565 texture drawn over the
// design square x 5 to 325, y 10 to 330 of the page, in the projection where
// each turf's disc stands at (map x + 1, map y) of its map point
// ((x + 3540) x 480 / 7080 - 77, (2520 - y) x 360 / 5040). Where that puts a
// wide street's centre line the texel is road-coloured, and the harbour is
// blue; a line with a bad size or plan is refused.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/RadarTileBytes.h"
#include "tests/tools/SamplePackageTest.h"
#include "tools/sampledata/PakSources.h"

namespace {

constexpr uint32_t kBackgroundTableEntry = 26;  // fixed-id entry of the background texture table
constexpr size_t kPictureEntry = 194;

// The texel of a world point on a side x side picture, from the screen's
// layout above.
sMapPixel TurfTexelOf(const cCityPlan& plan, double x, double y, int32_t side) {
    const double mapX = (plan.WorldX(x) + 3540) * 480 / 7080 - 77;
    const double mapY = (2520 - plan.WorldY(y)) * 360 / 5040;
    const double u = (mapX + 1 - 5) / 320;
    const double v = (mapY - 10) / 320;
    return {static_cast<int32_t>(std::floor(u * side)), static_cast<int32_t>(std::floor(v * side))};
}

class SampleTurfMapTest : public cSamplePackageTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(cSamplePackageTest::SetUp());
        const tBytes& fixed = (*sResources)[0];
        ASSERT_GE(fixed.size(), 2 * (kBackgroundTableEntry + 1));
        const uint16_t table = U16(&fixed[2 * kBackgroundTableEntry]);
        ASSERT_LT(table, sResources->size());
        const tBytes& backgrounds = (*sResources)[table];
        ASSERT_GE(backgrounds.size(), 2 * (kPictureEntry + 1));
        mPicture = U16(&backgrounds[2 * kPictureEntry]);
        ASSERT_LT(mPicture, sResources->size());
        const tBytes& texture = (*sResources)[mPicture];
        ASSERT_GE(texture.size(), 12u);
        mSide = U16(&texture[0]);
        ASSERT_EQ(U16(&texture[2]), mSide) << "a square picture";
        mPlan = SamplePlan();
    }

    // The texel at a point of the old town, from its corner.
    sTexel At(double x, double y) const {
        const sCityPoint at = InFirstDistrict(mPlan, x, y);
        const sMapPixel p = TurfTexelOf(mPlan, at.x, at.y, mSide);
        sTexel texel;
        EXPECT_TRUE(ReadRgb565Texel((*sResources)[mPicture], p.x, p.y, texel)) << p.x << ", " << p.y;
        return texel;
    }

    uint16_t mPicture = 0;
    int32_t mSide = 0;
    cCityPlan mPlan;
};

TEST_F(SampleTurfMapTest, ThePictureKeepsItsIdAndShowsTheWideStreetsAndTheHarbourWhereTheScreenPutsThem) {
    EXPECT_EQ(mPicture, 228) << "the picture keeps its place in the package";
    // The avenues' carriageways (two lanes each way) are wider than a texel;
    // the points lie mid-block, away from the junctions.
    const struct {
        const char* what;
        double x, y;
    } roads[] = {
        {"cathedral-ave", 200, 160}, {"cathedral-ave", 200, 440}, {"market-ave", 280, 230},
        {"market-ave", 420, 230},    {"crown-ave", 130, 630},     {"crown-ave", 420, 630},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        const sTexel c = At(road.x, road.y);
        EXPECT_TRUE(IsRoadColour(c)) << c.r << " " << c.g << " " << c.b;
    }
    for (const double y : {400.0, 470.0, 680.0}) {
        const sTexel c = At(660, y);
        EXPECT_TRUE(IsWaterColour(c)) << "harbour at y " << y << ": " << c.r << " " << c.g << " " << c.b;
    }
    // Built-up blocks are neither road nor water, and neither is the open
    // land south-west of the district, away from the roads.
    for (const auto& [x, y] : {std::pair{130.0, 160.0}, std::pair{-630.0, -410.0}}) {
        const sTexel c = At(x, y);
        EXPECT_FALSE(IsRoadColour(c) || IsWaterColour(c)) << x << ", " << y << ": " << c.r << " " << c.g << " " << c.b;
    }
}

// A package folder with a plan and the given turf map line.
class TurfMapLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "mvk-turf-map-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
        std::ofstream ids(mFolder / "fixed-ids.txt");
        for (int32_t i = 0; i < 28; ++i) ids << "0\n";
        std::ofstream(mFolder / "plan.txt") << "district -1020 -840 240 240\n"
                                            << "street a ns 120 lanes=2 lane=3.5 pavement=4\n"
                                            << "block 0 0 water\n"
                                            << "block 1 0 park trees=0\n"
                                            << "start 120 60\n";
    }
    void TearDown() override { std::filesystem::remove_all(mFolder); }

    bool Build(const std::string& list, std::vector<tBytes>& resources, std::string& error) {
        std::ofstream(mFolder / "resources.txt") << list;
        return BuildPakResources(mFolder, resources, &error);
    }

    std::filesystem::path mFolder;
};

TEST_F(TurfMapLineTest, APowerOfTwoSideGivesThatTextureAndOthersAreRefusedWithTheLine) {
    std::vector<tBytes> resources;
    std::string error;
    ASSERT_TRUE(Build("turfmap plan.txt 64\n", resources, error)) << error;
    ASSERT_EQ(resources.size(), 2u);
    ASSERT_GE(resources[1].size(), 12u);
    EXPECT_EQ(U16(&resources[1][0]), 64);
    EXPECT_EQ(U16(&resources[1][2]), 64);
    EXPECT_EQ(U16(&resources[1][4]), 0x8363);

    const struct {
        const char* list;
        const char* reason;
    } cases[] = {
        {"turfmap plan.txt 500\n", "line 1: the turf map's side is a power of two from 16 to 2048"},
        {"turfmap plan.txt 4096\n", "line 1: the turf map's side is a power of two from 16 to 2048"},
        {"turfmap plan.txt 8\n", "line 1: the turf map's side is a power of two"},
        {"turfmap gone.txt 64\n", "cannot read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        std::vector<tBytes> made;
        EXPECT_FALSE(Build(c.list, made, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
