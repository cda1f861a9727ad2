// The sample package's radar map, read back as the game reads it: the tile
// table that fixed-id entry 22 names covers the district's map pixels with
// textures of 256 x 256 texels, and where the radar's own conversion puts
// a street's centre line, the harbour water or the park, the texel shows it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/FixedResourceIds.h"
#include "tests/tools/RadarTileBytes.h"
#include "tests/tools/SamplePackageTest.h"
#include "tools/sampledata/PakSources.h"

namespace {

class SampleRadarMapTest : public cSamplePackageTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(cSamplePackageTest::SetUp());
        const tBytes& fixed = (*sResources)[0];
        ASSERT_GE(fixed.size(), 2u * (kFixedIdRadarTileTable + 1));
        const uint16_t id = U16(&fixed[2 * kFixedIdRadarTileTable]);
        ASSERT_LT(id, sResources->size());
        ASSERT_TRUE(ReadTileTable((*sResources)[id], mTable)) << "resource " << id;
        mPlan = SamplePlan();
    }

    const tBytes& Resource(uint16_t id) const { return (*sResources)[id]; }
    sTexel At(double x, double y) const {
        int32_t tx = 0, ty = 0;
        const std::optional<uint16_t> id = mTable.TileAt(RadarPixelOf(mPlan, x, y), tx, ty);
        sTexel texel;
        EXPECT_TRUE(id.has_value()) << x << ", " << y << " is off the grid";
        if (!id) return texel;
        EXPECT_LT(*id, sResources->size());
        if (*id >= sResources->size()) return texel;
        EXPECT_TRUE(ReadRgb565Texel(Resource(*id), tx, ty, texel)) << "resource " << *id;
        return texel;
    }

    sTileTableWords mTable;
    cCityPlan mPlan;
};

TEST_F(SampleRadarMapTest, TheTableCoversTheDistrictWithMapTilesAndKeepsTheBlankAndOverlay) {
    const sMapPixel corners[] = {RadarPixelOf(mPlan, 0, 0), RadarPixelOf(mPlan, mPlan.Width() - 0.01, 0),
                                 RadarPixelOf(mPlan, 0, mPlan.Depth() - 0.01),
                                 RadarPixelOf(mPlan, mPlan.Width() - 0.01, mPlan.Depth() - 0.01)};
    for (const sMapPixel& p : corners) {
        int32_t tx = 0, ty = 0;
        EXPECT_TRUE(mTable.TileAt(p, tx, ty).has_value()) << p.x << ", " << p.y;
    }
    std::vector<uint16_t> seen;
    for (const uint16_t id : mTable.tiles) {
        ASSERT_LT(id, sResources->size());
        const tBytes& texture = Resource(id);
        ASSERT_GE(texture.size(), 12u);
        EXPECT_EQ(U16(&texture[0]), 256) << "resource " << id;
        EXPECT_EQ(U16(&texture[2]), 256) << "resource " << id;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0) << "each tile its own picture";
        seen.push_back(id);
    }
    // The blank tile and the overlay keep their textures.
    EXPECT_EQ(mTable.blank, 225);
    EXPECT_EQ(mTable.overlay, 226);
    for (const uint16_t id : {mTable.blank, mTable.overlay}) {
        ASSERT_LT(id, sResources->size());
        ASSERT_GE(Resource(id).size(), 12u);
        EXPECT_GT(U16(&Resource(id)[0]), 0);
    }
}

TEST_F(SampleRadarMapTest, StreetsWaterAndTheParkShowWhereTheRadarPutsThem) {
    // Every street's centre line, half way along it and a quarter on, off
    // the junctions.
    for (const sCityStreet& street : mPlan.Streets()) {
        for (const double share : {0.37, 0.61}) {
            const double along = street.from + (street.to - street.from) * share;
            const double x = street.axis == eStreetAxis::kNorthSouth ? street.centre : along;
            const double y = street.axis == eStreetAxis::kNorthSouth ? along : street.centre;
            if (mPlan.SurfaceAt(x, y).kind != eSurface::kRoad) continue;
            const sTexel texel = At(x, y);
            EXPECT_TRUE(IsRoadColour(texel)) << street.name << " at " << x << ", " << y << ": " << texel.r << " "
                                             << texel.g << " " << texel.b;
        }
    }
    int32_t water = 0;
    int32_t parks = 0;
    for (const sCityBlock& block : mPlan.Blocks()) {
        // A quay may be laid across a water block's middle.
        if (block.use == eBlockUse::kWater &&
            mPlan.SurfaceAt(block.land.CentreX(), block.land.CentreY()).kind == eSurface::kWater) {
            ++water;
            const sTexel texel = At(block.land.CentreX(), block.land.CentreY());
            EXPECT_TRUE(IsWaterColour(texel)) << "block " << block.column << " " << block.row;
        }
        if (block.use == eBlockUse::kPark) {
            ++parks;
            // Between the paths, in each quarter: the grass, or a pond in it.
            for (const double across : {0.25, 0.75}) {
                for (const double deep : {0.25, 0.75}) {
                    const double x = block.land.minX + block.land.Width() * across;
                    const double y = block.land.minY + block.land.Depth() * deep;
                    const bool pond = mPlan.SurfaceAt(x, y).kind == eSurface::kWater;
                    const sTexel texel = At(x, y);
                    EXPECT_TRUE(pond ? IsWaterColour(texel) : IsParkColour(texel))
                        << "block " << block.column << " " << block.row << " at " << x << ", " << y;
                }
            }
        }
    }
    EXPECT_GT(water, 0);
    EXPECT_GT(parks, 0);
    // The player's first start stands on a pavement beside a street.
    const sCityPoint start = mPlan.Starts().front();
    EXPECT_FALSE(IsWaterColour(At(start.x, start.y)));
}

}  // namespace
