// The sample city's attractors: where its plan puts the queue, the spot,
// the ring, the door and the shop's queue, and the records of block 9 that
// the sectors under them keep, decoded from their layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/tools/SampleBytes.h"
#include "tools/sampledata/CityAttractors.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/CityScene.h"
#include "tools/sampledata/CityWorld.h"
#include "tools/sampledata/PakSources.h"

namespace {

// A point along the heading (degrees clockwise from north).
sCityPoint Ahead(const sCityAttractor& a, double distance) {
    const double radians = a.degrees * 3.14159265358979 / 180;
    return {a.x + distance * std::sin(radians), a.y + distance * std::cos(radians)};
}

TEST(CityAttractorsTest, QueuesASpotARingAndADoorStandWhereTheirUsersCanReachThem) {
    const cCityPlan plan = SamplePlan();
    const std::vector<sCityAttractor> attractors = CityAttractors(plan);
    const auto find = [&](uint8_t type) {
        return std::find_if(attractors.begin(), attractors.end(), [&](const sCityAttractor& a) { return a.type == type; });
    };
    ASSERT_EQ(plan.Shops().size(), 1u);
    ASSERT_EQ(attractors.size(), 5u + plan.Benches().size());
    const auto surface = [&](sCityPoint p) { return plan.SurfaceAt(p.x, p.y).kind; };

    const auto queue = find(kCityQueueType);
    ASSERT_NE(queue, attractors.end());
    EXPECT_EQ(surface({queue->x, queue->y}), eSurface::kSquare) << "before a market stall";
    // Its three places run back from the stall, 2.2 units apart.
    EXPECT_EQ(surface(Ahead(*queue, -4.4)), eSurface::kSquare);

    const auto spot = find(kCitySpotType);
    ASSERT_NE(spot, attractors.end());
    EXPECT_EQ(surface({spot->x, spot->y}), eSurface::kPath) << "on a park path";

    const auto ring = find(kCityRingType);
    ASSERT_NE(ring, attractors.end());
    const bool atFountain = std::any_of(plan.Effects().begin(), plan.Effects().end(), [&](const sCityEffect& e) {
        return e.kind == eCityEffect::kFountainJet && e.x == ring->x && e.y == ring->y;
    });
    EXPECT_TRUE(atFountain) << "round the park's fountain";

    const auto door = find(kCityDoorType);
    ASSERT_NE(door, attractors.end());
    // Faces out of its building: users walk up on the pavement and go in.
    EXPECT_EQ(surface(Ahead(*door, 2.5)), eSurface::kPavement);
    EXPECT_EQ(surface(Ahead(*door, -2.0)), eSurface::kBuilding);

    // The shop's queuer stands on the pavement facing its door, which is
    // not the door attractor's.
    const auto shop = find(kCityShopQueueType);
    ASSERT_NE(shop, attractors.end());
    EXPECT_EQ(surface({shop->x, shop->y}), eSurface::kPavement);
    EXPECT_EQ(surface(Ahead(*shop, 2.0)), eSurface::kBuilding);
    EXPECT_GT(std::hypot(shop->x - door->x, shop->y - door->y), 5.0);

    // The benches stand where the plan puts them, on pavements by the
    // start, turned their way.
    ASSERT_FALSE(plan.Benches().empty());
    size_t benches = 0;
    for (const sCityAttractor& a : attractors) {
        if (a.type != kCityBenchType) continue;
        const sCityBench& bench = plan.Benches()[benches++];
        EXPECT_EQ(a.x, bench.x);
        EXPECT_EQ(a.y, bench.y);
        EXPECT_EQ(a.degrees, bench.degrees);
        EXPECT_EQ(surface({a.x, a.y}), eSurface::kPavement);
    }
    EXPECT_EQ(benches, plan.Benches().size());
}

TEST(CityAttractorsTest, EachAttractorIsARecordOfTheSectorUnderIt) {
    const cCityPlan plan = SamplePlan();
    const sCityScene scene = BuildCityScene(plan);
    std::vector<sWorldSector> sectors;
    std::string error;
    ASSERT_TRUE(MakeCitySectors(plan, scene, sectors, &error)) << error;
    const std::vector<sCityAttractor> attractors = CityAttractors(plan);
    size_t total = 0;
    for (const sWorldSector& sector : sectors) {
        const tBytes& block = sector.blocks[kWorldAttractorBlock];
        if (block.empty()) continue;
        ASSERT_GE(block.size(), 4u);
        const uint32_t count = U32(block.data());
        ASSERT_EQ(block.size(), 4 + 16 * static_cast<size_t>(count));
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* record = block.data() + 4 + 16 * i;
            const int32_t x = I32(record);
            const int32_t y = I32(record + 4);
            EXPECT_EQ(((x >> 12) + 3500) / 50, sector.column);
            EXPECT_EQ(((y >> 12) + 2500) / 50, sector.row);
            const auto from = std::find_if(attractors.begin(), attractors.end(), [&](const sCityAttractor& a) {
                return std::lround(plan.WorldX(a.x) * 4096) == x && std::lround(plan.WorldY(a.y) * 4096) == y;
            });
            ASSERT_NE(from, attractors.end());
            EXPECT_EQ(I32(record + 8), std::lround(from->z * 4096));
            EXPECT_EQ(U16(record + 12), static_cast<uint16_t>(std::lround(from->degrees * 65536 / 360)));
            EXPECT_EQ(record[14], from->type);
            EXPECT_EQ(record[15], 0);
            ++total;
        }
    }
    EXPECT_EQ(total, attractors.size());
}

}  // namespace
