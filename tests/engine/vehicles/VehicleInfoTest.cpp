/*
 * Feeds hand-built resource bytes to the vehicle information manager and compares what its readers
 * return with what was written. The table and colour tests call LoadTables directly on a manager
 * of their own, so no state passes between them. The start-up tests go through Init instead, which
 * finds its resources in an open test package by the fixed resource ids; those ids are global, so
 * they must be set before Init and put back to zero afterwards. The observed-model tests call
 * static functions and need no loaded table.
 */
#include "engine/vehicles/VehicleInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/FixedResourceIds.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tests/engine/vehicles/VehicleRecordBytes.h"

namespace {

using vehicle_record_bytes::ColourBytes;
using vehicle_record_bytes::InfoBytes;
using vehicle_record_bytes::RecordBytes;
using vehicle_record_bytes::sRecordFields;

std::vector<uint8_t> Info(const std::vector<sRecordFields>& records) { return InfoBytes(records); }

// Returns the record by value, because the manager that loaded it goes when the function returns.
// The load is checked with EXPECT_TRUE since ASSERT_TRUE can't be used in a function that returns
// a value.
sVehicleInfo OneRecord(uint32_t colours) {
    cVehicleInfoManager manager;
    EXPECT_TRUE(manager.LoadTables(Info({{0, 0, colours, 0, 0}}), {}, nullptr));
    return *manager.Record(0);
}

// --- the tables ---

TEST(VehicleInfoTablesTest, FieldsAreReadAtTheirOffsets) {
    cVehicleInfoManager manager;
    // With nothing loaded even index 0 is out of range: a record index is checked against the
    // loaded count, not against the largest count allowed.
    EXPECT_EQ(manager.RecordCount(), 0);
    EXPECT_EQ(manager.Record(0), nullptr);

    // The five values of a record are category, model id, colour set and the half sizes in x and
    // y. The -2048 and -1 show that the sizes keep their sign.
    std::vector<uint8_t> info = Info({{5, 0x1234, 0x01800003u, 6144, -2048}, {2, 77, 0, -1, 32767}});
    // Fields of record 1 past the ones the helper writes: offsets within
    // the record, 4 bytes in for the count.
    const size_t second = 4 + 312;
    // Offsets add up from the start of the resource: 4 for the count, 312 for record 0 and 44
    // within record 1 put this value at byte 360.
    record_bytes::Put16(info, second + 44, 0x0800);
    // Read as a signed 16-bit value, 0xF000 is 61440 - 65536 = -4096, which is what GetDriveShare
    // has to return below.
    record_bytes::Put16(info, second + 52, 0xF000);
    record_bytes::Put16(info, second + 72, 300);
    record_bytes::Put32(info, second + 80, 0x12345);
    record_bytes::Put32(info, second + 84, 0x80000000u);
    record_bytes::Put32(info, second + 108, 7000);
    record_bytes::Put8(info, second + 140, 19);
    record_bytes::Put8(info, second + 141, 32);
    record_bytes::Put16(info, second + 142, 0x0302);
    record_bytes::Put32(info, second + 144, 0xDEADBEEF);
    // A part byte of 0xFF has to come back as -1; a reader that widened it without its sign would
    // return 255.
    record_bytes::Put8(info, second + 150, 0xFF);
    record_bytes::Put32(info, second + 268, 3);
    record_bytes::Put8(info, second + 272, 4);
    record_bytes::Put8(info, second + 274, 0xFF);
    // A failed load leaves no records, so the test has to stop here rather than go on to
    // dereference null record pointers.
    ASSERT_TRUE(manager.LoadTables(info, {}, nullptr));
    ASSERT_EQ(manager.RecordCount(), 2);
    const sVehicleInfo& first = *manager.Record(0);
    EXPECT_EQ(first.Category(), 5);
    EXPECT_EQ(first.ModelId(), 0x1234);
    EXPECT_EQ(first.ColourSet(), 0x01800003u);
    EXPECT_EQ(first.HalfSizeX(), 6144);
    EXPECT_EQ(first.HalfSizeY(), -2048);
    const sVehicleInfo& second_ = *manager.Record(1);
    EXPECT_EQ(second_.Category(), 2);
    EXPECT_EQ(second_.ModelId(), 77);
    EXPECT_EQ(second_.HalfSizeZ(), 0x0800);
    EXPECT_EQ(second_.Mass(), 0x12345);
    EXPECT_EQ(second_.SoundSet(), 19);
    EXPECT_EQ(second_.RadioGroup(), 32);
    EXPECT_EQ(second_.ModelFlags(), 0x0302);
    EXPECT_EQ(second_.RuntimeWord(), 0xDEADBEEFu);
    EXPECT_EQ(second_.DoorPart(2), -1);
    EXPECT_EQ(second_.SeatCount(), 3);
    EXPECT_EQ(second_.BootPart(), 4);
    EXPECT_EQ(second_.BootContentsPart(), -1);
    // The boat's readers widen the field with its sign.
    EXPECT_EQ(manager.GetDriveShare(1), -4096);
    EXPECT_EQ(manager.GetGrip(1), 300);
    EXPECT_EQ(manager.GetBrakeForce(1), INT32_MIN);
    EXPECT_EQ(manager.GetEngineTorque(1), 7000);
    // Index 2 equals the record count. The reader answers 0 for it, while Record returns null for
    // the same index.
    EXPECT_EQ(manager.GetGrip(2), 0) << "no record";
    EXPECT_EQ(manager.Record(-1), nullptr);
    EXPECT_EQ(manager.Record(2), nullptr);
}

TEST(VehicleInfoTablesTest, TheBoatReadersReadTheirOwnFields) {
    // Each reader's field holds its offset; the readers must not mix them.
    std::vector<uint8_t> info = Info({{}});
    for (const uint32_t at : {52u, 54u, 56u, 62u, 64u, 66u, 68u, 70u, 72u}) record_bytes::Put16(info, 4 + at, static_cast<uint16_t>(at));
    // The 32-bit fields hold a thousand times their offset, too much for 16 bits: a reader that
    // took just the low half of 84000 would return 18464 and fail.
    for (const uint32_t at : {84u, 88u, 92u, 108u}) record_bytes::Put32(info, 4 + at, at * 1000);
    cVehicleInfoManager manager;
    ASSERT_TRUE(manager.LoadTables(info, {}, nullptr));
    const std::pair<int32_t, int32_t> reads[] = {
        {manager.GetDriveShare(0), 52},        {manager.GetBrakeShare(0), 54},     {manager.GetWheelRadius(0), 56},
        {manager.GetDrag(0), 62},              {manager.GetFrontSkidGrip(0), 64},  {manager.GetFrontSkidSideGrip(0), 66},
        {manager.GetRearSkidGrip(0), 68},      {manager.GetRearSkidSideGrip(0), 70}, {manager.GetGrip(0), 72},
        {manager.GetBrakeForce(0), 84000},     {manager.GetFrontRampGrip(0), 88000}, {manager.GetRearRampGrip(0), 92000},
        {manager.GetEngineTorque(0), 108000},
    };
    for (const auto& [read, expected] : reads) EXPECT_EQ(read, expected);
}

TEST(VehicleInfoTablesTest, AResourceThatDoesNotHoldItsRecordsIsRefusedWithNothingReadPast) {
    struct sCase {
        const char* name;
        std::vector<uint8_t> bytes;
        // Also says whether the error text stays empty: a refused load must give a reason, and a
        // good one must leave the text alone.
        bool loads;
        int32_t records;
    };
    // Two records need 4 + 2 x 312 = 628 bytes; taking one off leaves 627, so the count promises a
    // byte that isn't there.
    std::vector<uint8_t> shortArray = Info({{}, {}});
    shortArray.pop_back();
    // All 104 records are present in full, so the limit of 103 is the one reason left to refuse
    // them.
    std::vector<uint8_t> tooMany = Info(std::vector<sRecordFields>(104));
    std::vector<uint8_t> hugeCount = Info({{}});
    // As a signed number this count is -1, which would pass a plain comparison with the limit of
    // 103; the count has to be judged as unsigned or checked for being negative.
    record_bytes::Put32(hugeCount, 0, 0xFFFFFFFFu);
    std::vector<uint8_t> padded = Info({{}});
    // The size check is therefore a minimum: a resource longer than its count needs must load, and
    // the extra bytes must not turn into records.
    padded.resize(padded.size() + 4096, 0);  // the package rounds to pages
    const sCase cases[] = {
        {"empty", {}, false, 0},
        {"shorter than the count", {1, 0, 0}, false, 0},
        {"a short record array", shortArray, false, 0},
        {"104 records", tooMany, false, 0},
        {"a count past any size", hugeCount, false, 0},
        {"no records", Info({}), true, 0},
        {"103 records", Info(std::vector<sRecordFields>(103)), true, 103},
        {"padding after the records", padded, true, 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied to a block of its own size, so that ASan sees a read past it.
        const std::unique_ptr<uint8_t[]> exact(new uint8_t[c.bytes.size() + 1]);
        std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
        cVehicleInfoManager manager;
        // One record is loaded first, so that a count of 0 after a refusal shows the earlier table
        // was dropped and not left in place.
        ASSERT_TRUE(manager.LoadTables(Info({{}}), {}, nullptr));
        std::string error;
        EXPECT_EQ(manager.LoadTables({exact.get(), c.bytes.size()}, {}, &error), c.loads);
        EXPECT_EQ(manager.RecordCount(), c.records);
        EXPECT_EQ(error.empty(), c.loads) << error;
    }
}

TEST(VehicleInfoTablesTest, ColoursShowTheirDisplayValueAndTheDefaultWithoutAnEntry) {
    std::vector<uint16_t> displays(26);
    // Entry i shows 0x100 + i, so colour 24 must read 0x118; a reader off by one entry would
    // return a neighbour's value.
    for (size_t i = 0; i < displays.size(); ++i) displays[i] = static_cast<uint16_t>(0x100 + i);
    displays[25] = 0xFC00;  // the top bit is no part of the colour
    struct sCase {
        const char* name;
        std::vector<uint8_t> table;
        std::vector<std::pair<int32_t, uint16_t>> colours;
    };
    // Entry 0 fills the first 32 bytes, and the cut at 45 leaves 13 of entry 1. Colour 0 must
    // still show 0x1111 while colour 1 falls back to the default.
    std::vector<uint8_t> partEntry = ColourBytes({0x1111, 0x2222});
    partEntry.resize(32 + 13);  // entry 1 ends inside its display value
    const sCase cases[] = {
        {"26 entries", ColourBytes(displays), {{0, 0x100}, {24, 0x118}, {25, 0x7C00}, {26, 31775}, {-1, 31775}}},
        {"no table", {}, {{0, 31775}, {25, 31775}, {26, 31775}}},
        {"two entries", ColourBytes({0x1111, 0x2222}), {{0, 0x1111}, {1, 0x2222}, {2, 31775}}},
        {"a part entry", partEntry, {{0, 0x1111}, {1, 31775}}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cVehicleInfoManager manager;
        // A resource with a count of 0 is valid, so the colours load without any vehicle record.
        ASSERT_TRUE(manager.LoadTables(Info({}), c.table, nullptr));
        for (const auto& [colour, display] : c.colours) EXPECT_EQ(manager.GetColour(colour).display, display) << colour;
    }
}

// --- colours ---

TEST(VehicleColourChoiceTest, TheOldestColourOfTheSetTheHigherOfEquals) {
    struct sCase {
        const char* name;
        // Bit n stands for colour n. Bits from 25 up are never chosen, and 26 is the answer when
        // no usable bit is left.
        uint32_t set;
        std::vector<std::pair<int32_t, uint32_t>> ages;
        int32_t chosen;
    } const cases[] = {
        {"no colour bits", 0, {{3, 9}}, 26},
        {"only bits past 24", 0xFE000000u, {{25, 9}}, 26},
        {"equal ages: the highest", (1u << 2) | (1u << 11) | (1u << 24), {}, 24},
        {"the oldest", (1u << 2) | (1u << 11) | (1u << 24), {{2, 4}, {11, 7}, {24, 6}}, 11},
        {"equals: the higher", (1u << 2) | (1u << 11) | (1u << 24), {{2, 7}, {11, 7}, {24, 6}}, 11},
        {"an older colour not in the set", 1u << 0, {{1, 50}}, 0},
        {"colour 25 is never given", (1u << 25) | (1u << 4), {{25, 50}}, 4},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cVehicleInfoManager manager;
        // Colours not named in the case keep the age 0 of a new manager, so an empty list means
        // that the whole set is equally old.
        for (const auto& [colour, age] : c.ages) manager.SetColourAge(colour, age);
        // The set comes from the record and the ages from the manager that is asked, so a record
        // loaded by another manager serves here.
        EXPECT_EQ(manager.ChooseColour(OneRecord(c.set)), c.chosen);
    }
}

TEST(VehicleColourChoiceTest, AgesGrowEachFrameAndAUsedColourStartsAgain) {
    cVehicleInfoManager manager;
    for (int32_t colour = 0; colour < 26; ++colour) manager.SetColourAge(colour, 10 + colour);
    // Numbers 26 and -1 lie outside the 26 colours and have to be ignored; the loop below shows
    // that they disturbed no other age.
    for (const int32_t colour : {25, 3, 26, -1}) manager.MarkColourUsed(colour);
    manager.SetColourAge(26, 99);
    manager.Update();
    manager.Update();
    for (int32_t colour = 0; colour < 26; ++colour) {
        // A marked colour restarts at 0 and has aged by 2 after two updates. The others keep
        // counting: colour 0 goes from 10 to 12, colour 24 from 34 to 36.
        const uint32_t expected = (colour == 3 || colour == 25) ? 2 : 12 + colour;
        EXPECT_EQ(manager.ColourAge(colour), expected) << colour;
    }
    EXPECT_EQ(manager.ColourAge(26), 0u);
    // Colour 3 was just used: among 3 and 4 the older 4 goes next.
    EXPECT_EQ(manager.ChooseColour(OneRecord((1u << 3) | (1u << 4))), 4);
}

// --- start-up ---

TEST(VehicleInfoStartTest, EveryModelIsLoadedOnceAndGivenBack) {
    cVehicleModelRig rig(cVehicleModelRig::Records(), {0x1234});
    ASSERT_TRUE(rig.IsStarted());
    cVehicleInfoManager& manager = rig.Manager();
    EXPECT_EQ(manager.RecordCount(), 103);
    EXPECT_EQ(manager.GetColour(0).display, 0x1234);
    // The package keeps whole pages: past the one entry lies padding, but
    // number 26 never has an entry.
    EXPECT_EQ(manager.GetColour(26).display, 31775);
    EXPECT_EQ(manager.PendingCount(), 0);
    EXPECT_EQ(manager.ResidentCount(), 0);
    // Start-up requests each of the 103 models once. A model still referenced or resident here
    // would mean that its load was not given back.
    for (int32_t model = 0; model < 103; ++model) {
        // Purged again, or at least no longer referenced.
        EXPECT_EQ(rig.References(model), 0) << model;
        EXPECT_FALSE(manager.IsModelResident(model)) << model;
        EXPECT_EQ(manager.Record(model)->RuntimeWord(), 0u) << model;
    }
    EXPECT_EQ(ModelPool().FreeCount(), kModelPoolCount) << "every model object went back";
}

TEST(VehicleInfoStartTest, AMissingOrMalformedInformationResourceStopsTheStartNamingIt) {
    struct sCase {
        const char* name;
        uint16_t fixedId;  // entry 4
        std::vector<uint8_t> info;
        const char* says;
    };
    // The package holds two resources, numbers 0 and 1. An id of 0 counts as no entry at all, and
    // 99 lies past the end.
    const sCase cases[] = {
        {"no entry 4", 0, Info({}), "is missing"},
        {"entry 4 past the package", 99, Info({}), "is missing"},
        {"104 records", 1, Info(std::vector<sRecordFields>(104)), "more than 103"},
        {"a short record array", 1, [] {
             std::vector<uint8_t> bytes = Info({{}});
             // Resources are padded to whole pages, so cutting bytes off would go unnoticed. A
             // count of 14 needs 4 + 14 x 312 = 4372 bytes, more than the 4096 of one page, while
             // 13 need 4060.
             record_bytes::Put32(bytes, 0, 14);  // one page holds 13
             return bytes;
         }(), "too few"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        cTestResourcePackage package({std::vector<uint8_t>(56, 0), c.info});
        ASSERT_TRUE(package.IsOpen());
        SetFixedResourceId(4, c.fixedId);
        // No colour table is named, so entry 4 is the one resource that can make Init fail.
        SetFixedResourceId(5, 0);
        cVehicleInfoManager manager;
        std::string error;
        EXPECT_FALSE(manager.Init(&error));
        EXPECT_NE(error.find("vehicle information of game.pak"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(manager.RecordCount(), 0);
        // The id would otherwise outlive this case's package and name a resource that is no longer
        // there.
        SetFixedResourceId(4, 0);
    }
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
        // Model 18 is the one whose answer depends on the wanted level, so it has its own cases
        // below.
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
    // Model 18 passes for 13 up to level 1 and for 57 from level 2. Indexes outside 0 to 102 get
    // the generic 13 instead of reading past the table.
    const sCase cases[] = {{18, 0, 13}, {18, 1, 13}, {18, 2, 57}, {18, 6, 57}, {-1, 0, 13},
                           {103, 0, 13}, {126, 3, 13}, {127, 0, 13}};
    for (const sCase& c : cases) {
        EXPECT_EQ(cVehicleInfoManager::ObservedModelAt(c.model, c.level), c.seen) << c.model << " at " << c.level;
    }
    // Without a player nobody is wanted.
    EXPECT_EQ(cVehicleInfoManager::MapObservedModel(18, nullptr), 13);
    // Model 19 maps to 102 at any level tested, so the missing player makes no difference to it.
    EXPECT_EQ(cVehicleInfoManager::MapObservedModel(19, nullptr), 102);
}

}  // namespace
