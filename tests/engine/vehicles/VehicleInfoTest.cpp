#include "engine/vehicles/VehicleInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

using vehicle_record_bytes::RecordBytes;
using vehicle_record_bytes::sRecordFields;

sVehicleInfoRecord OneRecord(uint32_t allowed) {
    cVehicleInfoManager manager;
    EXPECT_TRUE(manager.SetRecords(RecordBytes({{0, 0, allowed, 0, 0}})));
    return *manager.Record(0);
}

TEST(VehicleInfoRecordTest, FieldsAreReadAtTheirOffsets) {
    cVehicleInfoManager manager;
    EXPECT_EQ(manager.RecordCount(), 0);
    EXPECT_EQ(manager.Record(0), nullptr);

    ASSERT_TRUE(manager.SetRecords(RecordBytes({{5, 0x1234, 0x01800003u, 6144, -2048}, {2, 77, 0, -1, 32767}})));
    ASSERT_EQ(manager.RecordCount(), 2);
    const sVehicleInfoRecord& first = *manager.Record(0);
    EXPECT_EQ(first.Category(), 5);
    EXPECT_EQ(first.ModelId(), 0x1234);
    EXPECT_EQ(first.AllowedVariants(), 0x01800003u);
    EXPECT_EQ(first.Length(), 6144);
    EXPECT_EQ(first.Width(), -2048);
    const sVehicleInfoRecord& second = *manager.Record(1);
    EXPECT_EQ(second.Category(), 2);
    EXPECT_EQ(second.ModelId(), 77);
    EXPECT_EQ(second.Length(), -1);
    EXPECT_EQ(second.Width(), 32767);
    EXPECT_EQ(manager.Record(-1), nullptr);
    EXPECT_EQ(manager.Record(2), nullptr);
}

TEST(VehicleInfoRecordTest, APartRecordIsRefusedAndTheTableKept) {
    cVehicleInfoManager manager;
    ASSERT_TRUE(manager.SetRecords(RecordBytes({{1, 9, 0, 0, 0}})));
    std::vector<uint8_t> bytes = RecordBytes({{3, 4, 0, 0, 0}, {3, 4, 0, 0, 0}});
    bytes.pop_back();
    EXPECT_FALSE(manager.SetRecords(bytes));
    ASSERT_EQ(manager.RecordCount(), 1);
    EXPECT_EQ(manager.Record(0)->ModelId(), 9);
    // An empty table is a whole number of records.
    EXPECT_TRUE(manager.SetRecords({}));
    EXPECT_EQ(manager.RecordCount(), 0);
}

TEST(VehicleInfoVariantTest, PreferredIsTheMostUsedAllowedVariantTheLaterOfEquals) {
    struct sCase {
        const char* name;
        uint32_t allowed;
        std::vector<std::pair<int32_t, uint32_t>> uses;
        int32_t preferred;
    } const cases[] = {
        {"nothing allowed", 0, {{3, 9}}, 26},
        {"only bits past 24 allowed", 0xFE000000u, {{25, 9}}, 26},
        {"fresh counters: the last allowed", (1u << 2) | (1u << 11) | (1u << 24), {}, 24},
        {"the most used", (1u << 2) | (1u << 11) | (1u << 24), {{2, 4}, {11, 7}, {24, 6}}, 11},
        {"equals: the later", (1u << 2) | (1u << 11) | (1u << 24), {{2, 7}, {11, 7}, {24, 6}}, 11},
        {"a used variant not allowed", 1u << 0, {{1, 50}}, 0},
        {"variant 25 is never preferred", (1u << 25) | (1u << 4), {{25, 50}}, 4},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cVehicleInfoManager manager;
        for (const auto& [variant, count] : c.uses) manager.SetColourVariantUse(variant, count);
        EXPECT_EQ(manager.PreferredColourVariant(OneRecord(c.allowed)), c.preferred);
    }
}

TEST(VehicleInfoVariantTest, UseCountersResetOneAtATimeAndIgnoreOtherNumbers) {
    cVehicleInfoManager manager;
    for (int32_t variant = 0; variant < 26; ++variant) manager.SetColourVariantUse(variant, 10 + variant);
    manager.ResetColourVariantUse(25);
    manager.ResetColourVariantUse(3);
    manager.ResetColourVariantUse(26);
    manager.ResetColourVariantUse(-1);
    manager.SetColourVariantUse(26, 99);
    for (int32_t variant = 0; variant < 26; ++variant) {
        const uint32_t expected = (variant == 3 || variant == 25) ? 0 : 10 + variant;
        EXPECT_EQ(manager.ColourVariantUse(variant), expected) << variant;
    }
    EXPECT_EQ(manager.ColourVariantUse(26), 0u);
}

TEST(VehicleInfoVariantTest, ColourVariantsHaveA15BitColourOrNone) {
    cVehicleInfoManager manager;
    for (int32_t variant = -1; variant <= 26; ++variant) EXPECT_EQ(manager.GetColourVariant(variant), nullptr);

    manager.SetColourVariant(0, 0x7FFF);
    manager.SetColourVariant(25, 0xFC00);  // the top bit is not part of the colour
    manager.SetColourVariant(26, 0x1234);
    ASSERT_NE(manager.GetColourVariant(0), nullptr);
    EXPECT_EQ(manager.GetColourVariant(0)->colour, 0x7FFF);
    ASSERT_NE(manager.GetColourVariant(25), nullptr);
    EXPECT_EQ(manager.GetColourVariant(25)->colour, 0x7C00);
    EXPECT_EQ(manager.GetColourVariant(1), nullptr);
    EXPECT_EQ(manager.GetColourVariant(26), nullptr);

    manager.ClearColourVariant(0);
    EXPECT_EQ(manager.GetColourVariant(0), nullptr);
}

}  // namespace
