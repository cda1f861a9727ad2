// The population table: loading "popinfo.bin" with its checks, the
// weighted civilian and vehicle picks, the rows' vehicle mix and the wanted
// marks of a zone's row; the sample table.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/RandomStreams.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/PopulationInfo.h"
#include "engine/vehicles/VehicleInfo.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/PopulationInfoWriter.h"

namespace {

using namespace record_bytes;

// "popinfo.bin" as its layout stands: header (u32 offsets of the group
// table, the 2 civilian rows and the 8 vehicle rows, u16 group count at
// 12), 8-byte group entries (u32 offset of the model bytes, u8 count, two
// kept bytes), 8-byte rows (u32 offset of the items, u16 count, water and
// land flags), 4-byte items (u16 index, u16 weight).
struct sRowFixture {
    // Each pair is the item's index followed by its weight, the order in which Bytes() writes the
    // two u16 values.
    std::vector<std::pair<uint16_t, uint16_t>> items;
    uint8_t water = 0;
    uint8_t land = 0;
};

// Builds the file in two parts. The header, group entries and rows have known places and are
// allocated first as zeros; items and model bytes are then appended behind them, and each entry
// gets the offset at which its data landed. With 2 groups the civilian rows start at 32, the
// vehicle rows at 48 and the appended data at 112.
struct sTableFixture {
    std::vector<std::vector<uint8_t>> groups;
    sRowFixture civilians[2];
    sRowFixture vehicles[8];

    // The header uses bytes 0 to 13; bytes 14 and 15 stay 0, so that the group table starts at 16.
    static constexpr size_t kGroupsAt = 16;

    size_t CiviliansAt() const { return kGroupsAt + 8 * groups.size(); }
    size_t VehiclesAt() const { return CiviliansAt() + 16; }

    std::vector<uint8_t> Bytes() const {
        // The 64 bytes are the 8 vehicle rows of 8 bytes. From here on out.size() is the place
        // where the next appended data begins.
        std::vector<uint8_t> out(VehiclesAt() + 64, 0);
        Put32(out, 0, kGroupsAt);
        Put32(out, 4, static_cast<uint32_t>(CiviliansAt()));
        Put32(out, 8, static_cast<uint32_t>(VehiclesAt()));
        Put16(out, 12, static_cast<uint16_t>(groups.size()));
        const auto putRow = [&](size_t at, const sRowFixture& row) {
            // The offset has to be written before the loop below appends, as the current size is
            // where the row's first item will land. An empty row gets an offset too, but its count
            // of 0 means nothing is read there.
            Put32(out, at, static_cast<uint32_t>(out.size()));
            Put16(out, at + 4, static_cast<uint16_t>(row.items.size()));
            Put8(out, at + 6, row.water);
            Put8(out, at + 7, row.land);
            for (const auto& [index, weight] : row.items) {
                // Grows by one 4-byte item first and then fills it counted back from the new end:
                // the index at size - 4, the weight at size - 2.
                out.resize(out.size() + 4);
                Put16(out, out.size() - 4, index);
                Put16(out, out.size() - 2, weight);
            }
        };
        for (size_t r = 0; r < 2; ++r) putRow(CiviliansAt() + 8 * r, civilians[r]);
        for (size_t r = 0; r < 8; ++r) putRow(VehiclesAt() + 8 * r, vehicles[r]);
        // The model bytes follow all the items. As with the rows, the offset is taken before the
        // insert moves the end.
        for (size_t g = 0; g < groups.size(); ++g) {
            Put32(out, kGroupsAt + 8 * g, static_cast<uint32_t>(out.size()));
            Put8(out, kGroupsAt + 8 * g + 4, static_cast<uint8_t>(groups[g].size()));
            // A value that differs for each group, 7 for group 0 and 8 for group 1, so a test can
            // tell that the byte was read from the right entry.
            Put8(out, kGroupsAt + 8 * g + 5, static_cast<uint8_t>(7 + g));
            out.insert(out.end(), groups[g].begin(), groups[g].end());
        }
        return out;
    }
};

// Vehicle information records whose category is 0, but 2 (boats) for the
// models given.
std::vector<uint8_t> VehicleRecords(std::initializer_list<int32_t> boats) {
    // A u32 record count of 64, then the records. A model passed in boats must be below 64 to have
    // a record here.
    std::vector<uint8_t> bytes(4 + sVehicleInfo::kSize * 64, 0);
    Put32(bytes, 0, 64);
    for (const int32_t model : boats) Put16(bytes, 4 + sVehicleInfo::kSize * static_cast<size_t>(model), 2);
    return bytes;
}

// The ped, population and vehicle tables are reached through global accessors, so whatever a test
// loads would still be there for the next one. TearDown therefore empties all three, also after a
// test that expected loading to fail.
class PopulationInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(PedInfo().Build(ped_info_bytes::PedInfoFile({{1, 5}, {10, 4}, {20, 44}}, 0), &reason)) << reason;
        // Models 30 and 31 are the boats of these tests; the other models have category 0 and
        // count as land vehicles.
        ASSERT_TRUE(VehicleInfoManager().LoadTables(VehicleRecords({30, 31}), {}, nullptr));
    }
    void TearDown() override {
        PopulationInfo().Drop();
        PedInfo().Drop();
        VehicleInfoManager().Reset();
    }
    // Can be called again within a test to replace the table. The assertion leaves only this
    // helper when it fails, not the test that called it.
    void Load(const sTableFixture& table) {
        std::string reason;
        ASSERT_TRUE(PopulationInfo().Build(table.Bytes(), &reason)) << reason;
    }
    // What the pick over these candidate weights must take, rolled from the
    // same stream state as the pick.
    static size_t ExpectedPick(uint32_t seed, const std::vector<uint32_t>& weights) {
        // The expected pick is a walk: roll below the total, then subtract the weights until the
        // rest drops below 0. For weights 3, 0 and 7 a roll of 2 gives index 0, a roll of 3 passes
        // over index 1 and gives index 2, so a weight of 0 cannot be picked.
        uint32_t total = 0;
        for (const uint32_t w : weights) total += w;
        SeedRandomStreams(seed);
        int64_t left = Random16A(total);
        // Seeded a second time so that the pick under test draws the same number as the roll
        // above. The caller must not draw anything between this call and its pick.
        SeedRandomStreams(seed);
        for (size_t i = 0; i < weights.size(); ++i) {
            left -= weights[i];
            if (left < 0) return i;
        }
        // Reached only when the roll is not below the total; the index past the end stands for no
        // pick.
        return weights.size();
    }
};

TEST_F(PopulationInfoTest, ReadsGroupsAndRowsWithTheirFlagsAndKeptBytes) {
    sTableFixture table;
    table.groups = {{2, 5, 9}, {30}};
    table.civilians[1].items = {{3, 40}};
    // The fields after the items are water and then land, so this row is water only.
    table.vehicles[6] = {{{1, 5}, {0, 10}}, 1, 0};
    Load(table);
    const cPopulationInfo& info = PopulationInfo();
    ASSERT_EQ(info.GroupCount(), 2);
    EXPECT_EQ(info.Group(0).models, (std::vector<uint8_t>{2, 5, 9}));
    EXPECT_EQ(info.Group(1).byte5, 8);
    ASSERT_EQ(info.CivilianRow(1)->items.size(), 1u);
    EXPECT_EQ(info.CivilianRow(1)->items[0].weight, 40);
    ASSERT_EQ(info.VehicleRow(6)->items.size(), 2u);
    EXPECT_EQ(info.VehicleRow(6)->items[1].index, 0);
    EXPECT_EQ(info.VehicleRow(6)->water, 1);
    // Row 2 is the first past the civilian rows and row 8 the first past the vehicle rows; both
    // answer null instead of an entry beyond the table.
    EXPECT_EQ(info.CivilianRow(2), nullptr);
    EXPECT_EQ(info.VehicleRow(8), nullptr);
    EXPECT_EQ(info.VehicleRow(cPopulationInfo::kNoRow), nullptr);
}

// Spoils one value at a time in a copy of a valid file. With this table the civilian rows are at
// 32, the vehicle rows at 48, the items from 112 and the group models from 120, which makes 123
// bytes in all.
TEST_F(PopulationInfoTest, RefusesAFileThatDoesNotHoldTogether) {
    sTableFixture table;
    table.groups = {{2, 5}, {9}};
    table.civilians[0].items = {{1, 1}};
    table.vehicles[3].items = {{1, 1}};
    const std::vector<uint8_t> good = table.Bytes();
    const size_t civilians = table.CiviliansAt();
    const size_t vehicles = table.VehiclesAt();
    struct sCase {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture the offsets of the rows and get
        // them as arguments.
        void (*spoil)(std::vector<uint8_t>& bytes, size_t civilians, size_t vehicles);
    };
    // The far offsets are chosen so that adding the size in 32 bits would wrap to a small number:
    // 0xFFFFFFF8 plus 16 bytes of group entries gives 8, which looks as if it lay inside the file.
    // In the last case the count drops to 1 while vehicle row 3 still names group 1.
    const sCase cases[] = {
        {"shorter than the header", [](auto& b, size_t, size_t) { b.resize(13); }},
        {"group table past the end", [](auto& b, size_t, size_t) { Put16(b, 12, 0x4000); }},
        {"group table offset far out", [](auto& b, size_t, size_t) { Put32(b, 0, 0xFFFFFFF8u); }},
        {"civilian rows past the end", [](auto& b, size_t, size_t) { Put32(b, 4, static_cast<uint32_t>(b.size() - 8)); }},
        {"vehicle rows past the end", [](auto& b, size_t, size_t) { Put32(b, 8, static_cast<uint32_t>(b.size() - 60)); }},
        {"group models past the end", [](auto& b, size_t, size_t) { Put8(b, 16 + 8 + 4, 200); }},
        {"group models offset far out", [](auto& b, size_t, size_t) { Put32(b, 16, 0xFFFFFFFFu); }},
        {"civilian items past the end", [](auto& b, size_t c, size_t) { Put16(b, c + 4, 0xFFFF); }},
        {"vehicle items offset far out", [](auto& b, size_t, size_t v) { Put32(b, v + 3 * 8, 0xFFFFFFFEu); }},
        {"a group index past the count", [](auto& b, size_t, size_t) { Put16(b, 12, 1); }},
    };
    for (const sCase& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes, civilians, vehicles);
        std::string reason;
        EXPECT_FALSE(PopulationInfo().Build(bytes, &reason)) << c.name;
        EXPECT_FALSE(reason.empty()) << c.name;
        EXPECT_FALSE(PopulationInfo().IsLoaded()) << c.name;
        // Row 3 has an item in the valid file, so null here shows that a refused file leaves no
        // rows behind that were already read.
        EXPECT_EQ(PopulationInfo().VehicleRow(3), nullptr) << c.name;
    }
    // The unspoiled bytes load, even after all the refusals, so each refusal came from the one
    // spoiled value.
    std::string reason;
    EXPECT_TRUE(PopulationInfo().Build(good, &reason)) << reason;
}

TEST_F(PopulationInfoTest, AGroupsWeightIsSharedOutAmongItsModelsAtLeastOneEach) {
    struct sCase {
        uint16_t weight;
        uint32_t each;
    };
    // With three models a weight of 10 gives each 10 / 3 = 3, so the roll runs over 9 and not 10.
    // Weights of 2 and 0 divide to 0 and are raised to 1 each.
    for (const sCase c : {sCase{10, 3}, sCase{2, 1}, sCase{0, 1}}) {
        sTableFixture table;
        table.groups = {{2, 5, 9}};
        table.vehicles[0].items = {{0, c.weight}};
        Load(table);
        for (uint32_t seed = 0; seed < 40; ++seed) {
            const size_t expected = ExpectedPick(seed, {c.each, c.each, c.each});
            // Keeps the index into the group's models below in range.
            ASSERT_LT(expected, 3u);
            EXPECT_EQ(PopulationInfo().PickRowVehicleModel(0, kVehicleMixBoth), table.groups[0][expected])
                << "weight " << c.weight << " seed " << seed;
        }
    }
}

TEST_F(PopulationInfoTest, TheMixChoosesLandOrWaterModelsAndNothingQualifyingGives127) {
    sTableFixture table;
    // Group 0 holds a land model and a boat, group 1 is empty and group 2 has land only. Row 0
    // gives the empty group a weight of 50, which must not draw any picks.
    table.groups = {{2, 30}, {}, {5}};
    table.vehicles[0].items = {{0, 8}, {1, 50}};
    table.vehicles[1].items = {{2, 10}};
    Load(table);
    cPopulationInfo& info = PopulationInfo();
    for (uint32_t seed = 0; seed < 20; ++seed) {
        SeedRandomStreams(seed);
        EXPECT_EQ(info.PickRowVehicleModel(0, kVehicleMixLand), 2);
        EXPECT_EQ(info.PickRowVehicleModel(0, kVehicleMixWater), 30);
        const int32_t any = info.PickRowVehicleModel(0, kVehicleMixBoth);
        EXPECT_TRUE(any == 2 || any == 30) << any;
    }
    // Row 1 leads only to model 5, a land vehicle, so nothing qualifies for water.
    EXPECT_EQ(info.PickRowVehicleModel(1, kVehicleMixWater), cPopulationInfo::kNoVehicleModel);
    EXPECT_EQ(info.PickRowVehicleModel(2, kVehicleMixBoth), cPopulationInfo::kNoVehicleModel) << "an empty row";
    EXPECT_EQ(info.PickRowVehicleModel(8, kVehicleMixBoth), cPopulationInfo::kNoVehicleModel);
    EXPECT_EQ(info.PickRowVehicleModel(cPopulationInfo::kNoRow, kVehicleMixBoth), cPopulationInfo::kNoVehicleModel);
}

TEST_F(PopulationInfoTest, ARowsMixFollowsItsWaterAndLandFlags) {
    sTableFixture table;
    // The rows have no items: the mix comes from the flags alone. Neither flag set means the same
    // as both set.
    table.vehicles[0] = {{}, 1, 1};
    table.vehicles[1] = {{}, 1, 0};
    table.vehicles[2] = {{}, 0, 1};
    table.vehicles[3] = {{}, 0, 0};
    Load(table);
    EXPECT_EQ(PopulationInfo().GetRowVehicleMix(0), kVehicleMixBoth);
    EXPECT_EQ(PopulationInfo().GetRowVehicleMix(1), kVehicleMixWater);
    EXPECT_EQ(PopulationInfo().GetRowVehicleMix(2), kVehicleMixLand);
    EXPECT_EQ(PopulationInfo().GetRowVehicleMix(3), kVehicleMixBoth);
    EXPECT_EQ(PopulationInfo().GetRowVehicleMixForScript(1), kVehicleMixWater);
}

TEST_F(PopulationInfoTest, CivilianPicksTurnTheKindIntoItsModelAndAnEmptyRowGivesNobody) {
    sTableFixture table;
    // For civilians the index is a ped kind and not a group, so the table loads although it has no
    // groups. Kind 4 has weight 0 and must never come out.
    table.civilians[0].items = {{1, 3}, {4, 0}, {3, 7}};
    table.civilians[1].items = {{2, 0}, {0, 0}};
    Load(table);
    for (uint32_t seed = 0; seed < 40; ++seed) {
        const size_t expected = ExpectedPick(seed, {3, 0, 7});
        EXPECT_EQ(PopulationInfo().PickCivilianModel(0), expected == 0 ? 1 : 3) << "seed " << seed;
    }
    EXPECT_EQ(PopulationInfo().PickCivilianModel(1), cPopulationInfo::kNoPedModel) << "weights summing to 0";
    table.civilians[1].items.clear();
    Load(table);
    EXPECT_EQ(PopulationInfo().PickCivilianModel(1), cPopulationInfo::kNoPedModel) << "no items";
    EXPECT_EQ(PopulationInfo().PickCivilianModel(2), cPopulationInfo::kNoPedModel) << "only rows 0 and 1";
    EXPECT_EQ(PopulationInfo().PickCivilianModel(-1), cPopulationInfo::kNoPedModel);
    // A kind the ped types do not hold.
    table.civilians[1].items = {{60, 5}};
    // The unknown kind does not stop the file from loading; it shows only when the pick looks for
    // its model.
    Load(table);
    EXPECT_EQ(PopulationInfo().PickCivilianModel(1), cPopulationInfo::kNoPedModel);
}

TEST_F(PopulationInfoTest, AZonesRowMarksItsResidentModelsWantedAndThePermanentOnesStay) {
    sTableFixture table;
    table.groups = {{20, 21}, {22}};
    table.vehicles[4].items = {{0, 1}};
    table.vehicles[5].items = {{1, 1}};
    Load(table);
    cVehicleModelRig rig;
    cVehicleInfoManager& cache = VehicleInfoManager();
    // Model 21 is left out although group 0 names it, to show what happens to a model that is not
    // resident. Model 40 is resident but in no group.
    rig.MakeResident({2, 5, 9, 13, 20, 22, 40});
    cache.SetAmbientRequest(40, true);

    PopulationInfo().MarkWantedModels(4);
    // Row 4 leads to group 0 and so to model 20. Models 2, 5, 9 and 13 are in no group of this
    // table and are marked all the same.
    for (const int32_t model : {2, 5, 9, 13, 20}) EXPECT_TRUE(cache.HasAmbientRequest(model)) << model;
    EXPECT_FALSE(cache.HasAmbientRequest(21)) << "not resident: nothing marked, nothing requested";
    EXPECT_FALSE(cache.IsModelPending(21));
    EXPECT_FALSE(cache.HasAmbientRequest(22));
    EXPECT_FALSE(cache.HasAmbientRequest(40)) << "the earlier mark goes";

    PopulationInfo().MarkWantedModels(5);
    EXPECT_FALSE(cache.HasAmbientRequest(20));
    EXPECT_TRUE(cache.HasAmbientRequest(22));
    // Without a row the previous zone's marks are cleared and only the four permanent ones are
    // set.
    PopulationInfo().MarkWantedModels(cPopulationInfo::kNoRow);
    EXPECT_FALSE(cache.HasAmbientRequest(22));
    for (const int32_t model : {2, 5, 9, 13}) EXPECT_TRUE(cache.HasAmbientRequest(model)) << model;
}

// --- the sample table ---

TEST(PopulationInfoSampleTest, TheSampleTableLoadsWithTwoCivilianRowsAndEightVehicleRows) {
    std::string text;
    std::string error;
    ASSERT_TRUE(ReadTextFile(std::filesystem::path(MVK_SAMPLE_SOURCE) / "peds" / "popinfo.txt", text, &error))
        << error;
    std::vector<uint8_t> file;
    ASSERT_TRUE(ConvertPopulationInfoText(text, file, &error)) << error;
    std::string reason;
    ASSERT_TRUE(PopulationInfo().Build(file, &reason)) << reason;
    const cPopulationInfo& info = PopulationInfo();
    EXPECT_GE(info.GroupCount(), 3);
    for (int32_t row = 0; row < 2; ++row) EXPECT_FALSE(info.CivilianRow(row)->items.empty()) << row;
    // Gathered over all rows: one row may bring the water flag and another the land flag.
    bool water = false;
    bool land = false;
    for (int32_t row = 0; row < 8; ++row) {
        EXPECT_FALSE(info.VehicleRow(row)->items.empty()) << row;
        water = water || info.VehicleRow(row)->water != 0;
        land = land || info.VehicleRow(row)->land != 0;
    }
    EXPECT_TRUE(water && land);
    // This test has no fixture that would drop the global table.
    PopulationInfo().Drop();
}

TEST(PopulationInfoWriterTest, RefusesSourcesThatNameWhatIsNotThere) {
    // Vehicle row 7 is left out on purpose: alone this text is the case of the missing row, and
    // the other cases add their own ending. Vehicle rows without items are accepted.
    const std::string rows =
        "civilians 0 1:1\ncivilians 1 2:1\nvehicles 0\nvehicles 1\nvehicles 2\nvehicles 3\n"
        "vehicles 4\nvehicles 5\nvehicles 6\n";
    struct sCase {
        const char* name;
        std::string text;
    };
    const sCase cases[] = {
        {"a row missing", "group a 2\n" + rows},
        {"an unknown group", "group a 2\n" + rows + "vehicles 7 b:3\n"},
        {"a row past 7", "group a 2\n" + rows + "vehicles 7\nvehicles 8\n"},
        {"a kind past 52", "group a 2\n" + rows + "vehicles 7\ncivilians 2 53:1\n"},
        {"a model past 126", "group a 127\n" + rows + "vehicles 7\n"},
        {"a row given twice", "group a 2\n" + rows + "vehicles 7\nvehicles 7\n"},
    };
    for (const sCase& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(ConvertPopulationInfoText(c.text, out, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::vector<uint8_t> out;
    std::string error;
    // The shared text is taken once row 7 is there and names a known group, so it is not what
    // makes the cases above fail.
    EXPECT_TRUE(ConvertPopulationInfoText("group a 2\n" + rows + "vehicles 7 water a:3\n", out, &error)) << error;
}

}  // namespace
