// The sample city's pickups: what its plan places, where, and the records
// of block 4 that the sectors under them keep, decoded from their layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/tools/SampleBytes.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/CityScene.h"
#include "tools/sampledata/CityWorld.h"
#include "tools/sampledata/PakSources.h"

namespace {

// Works on the plan alone, so no sectors are built. Each kind of placement needs one example
// somewhere in the list, and the text after a failed check names the kind that has gone missing.
// The loop then holds for every pickup, not just the examples.
TEST(CityPickupsTest, ThePlanPlacesEveryKindOfPlacementOnOpenGround) {
    const cCityPlan plan = SamplePlan();
    const std::vector<sCityPickup>& pickups = plan.Pickups();
    const auto has = [&](auto test) { return std::any_of(pickups.begin(), pickups.end(), test); };
    EXPECT_TRUE(has([](const sCityPickup& p) { return p.kind == 0 && p.amount > 0; })) << "money";
    EXPECT_TRUE(has([](const sCityPickup& p) { return p.kind == 1; })) << "health";
    EXPECT_TRUE(has([](const sCityPickup& p) { return p.kind >= 4 && p.kind <= 24 && p.amount > 0; })) << "a weapon";
    EXPECT_TRUE(has([](const sCityPickup& p) { return p.inContainer; })) << "one in a crate";
    EXPECT_TRUE(has([](const sCityPickup& p) { return p.needsProgress; })) << "one waiting for progress";
    EXPECT_TRUE(has([](const sCityPickup& p) { return p.kind == 34 && p.amount >= 1; })) << "a lion";
    for (const sCityPickup& p : pickups) {
        // The ground is looked up with the pickup's own x and y, so both are plan coordinates, not
        // world ones.
        const eSurface surface = plan.SurfaceAt(p.x, p.y).kind;
        EXPECT_NE(surface, eSurface::kBuilding) << p.x << ", " << p.y;
        EXPECT_NE(surface, eSurface::kWater) << p.x << ", " << p.y;
    }
}

// Checks both directions: each decoded record must lead back to a pickup of the plan, and the
// number of records must equal the number of pickups, so one dropped on the way to the sectors
// shows up in the total.
TEST(CityPickupsTest, EachPickupIsARecordOfTheSectorUnderIt) {
    const cCityPlan plan = SamplePlan();
    const sCityScene scene = BuildCityScene(plan);
    std::vector<sWorldSector> sectors;
    std::string error;
    ASSERT_TRUE(MakeCitySectors(plan, scene, sectors, &error)) << error;
    size_t total = 0;
    for (const sWorldSector& sector : sectors) {
        const tBytes& block = sector.blocks[kWorldPickupBlock];
        // A sector without pickups may have an empty block, with no count in it to read.
        if (block.empty()) continue;
        ASSERT_GE(block.size(), 4u);
        const uint32_t count = U32(block.data());
        // A 32-bit count comes first, then 16 bytes a record with nothing after them: two pickups
        // make 36 bytes.
        ASSERT_EQ(block.size(), 4 + 16 * static_cast<size_t>(count));
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* record = block.data() + 4 + 16 * i;
            const int32_t x = I32(record + 4);
            const int32_t y = I32(record + 8);
            // Positions carry 12 fraction bits. Adding 3500 before dividing by the 50-unit sector
            // size keeps the sum from going negative, so the division rounds down: x -60 gives
            // 3440 / 50, column 68.
            EXPECT_EQ(((x >> 12) + 3500) / 50, sector.column);
            EXPECT_EQ(((y >> 12) + 2500) / 50, sector.row);
            // A record holds no index into the plan, so its pickup is found by position, rounded
            // to the same 1/4096 steps.
            const auto from = std::find_if(plan.Pickups().begin(), plan.Pickups().end(), [&](const sCityPickup& p) {
                return std::lround(plan.WorldX(p.x) * 4096) == x && std::lround(plan.WorldY(p.y) * 4096) == y;
            });
            ASSERT_NE(from, plan.Pickups().end());
            EXPECT_EQ(static_cast<int16_t>(U16(record)), from->amount);
            // Byte 2 packs three values: the kind in the low six bits, then one bit for each flag.
            // Kind 34 in a crate would read 0xA2.
            EXPECT_EQ(record[2] & 0x3F, from->kind);
            EXPECT_EQ((record[2] & 0x40) != 0, from->needsProgress);
            EXPECT_EQ((record[2] & 0x80) != 0, from->inContainer);
            // The heading is kept in steps of 5 degrees so that a full turn fits one byte: 270 is
            // stored as 54.
            EXPECT_EQ(record[3] * 5, from->degrees);
            EXPECT_EQ(I32(record + 12), std::lround(plan.SurfaceAt(from->x, from->y).height * 4096));
            ++total;
        }
    }
    EXPECT_EQ(total, plan.Pickups().size());
}

}  // namespace
