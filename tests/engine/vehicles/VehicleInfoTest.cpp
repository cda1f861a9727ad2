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

namespace {

// The rows as listed: models seen as themselves, then the ones seen as
// another; every index not named passes for the generic car 13.
TEST(VehicleObservedModelTest, EveryRowOfTheTableAndTheWantedRuleForModel18) {
    std::vector<int32_t> expected(103, 13);
    const int32_t self[] = {1,  2,  3,  7,  8,  11, 12, 14, 16, 17, 20, 27, 28, 29, 30, 31, 32, 34, 35, 36, 37, 38, 39,
                            41, 43, 44, 45, 51, 59, 61, 67, 68, 83, 84, 86, 87, 89, 91, 92, 93, 95, 96, 97, 98, 99, 102};
    for (const int32_t model : self) expected[static_cast<size_t>(model)] = model;
    expected[57] = 57;
    for (const int32_t model : {19, 52, 53, 54, 55, 56}) expected[static_cast<size_t>(model)] = 102;
    for (int32_t model = 0; model < 103; ++model) {
        if (model == 18) continue;
        for (const int32_t level : {0, 1, 2, 6}) {
            EXPECT_EQ(cVehicleInfoManager::ObservedModelAt(model, level), expected[static_cast<size_t>(model)])
                << model << " at level " << level;
        }
    }
    struct sCase {
        int32_t model;
        int32_t level;
        int32_t seen;
    };
    const sCase cases[] = {{18, 0, 13}, {18, 1, 13}, {18, 2, 57}, {18, 6, 57}, {-1, 0, 13},
                           {103, 0, 13}, {126, 3, 13}, {127, 0, 13}};
    for (const sCase& c : cases) {
        EXPECT_EQ(cVehicleInfoManager::ObservedModelAt(c.model, c.level), c.seen) << c.model << " at " << c.level;
    }
    // Without a player nobody is wanted.
    EXPECT_EQ(cVehicleInfoManager::MapObservedModel(18, nullptr), 13);
    EXPECT_EQ(cVehicleInfoManager::MapObservedModel(19, nullptr), 102);
}

}  // namespace
