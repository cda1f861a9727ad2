// The ped types: "pedinfo.bin" and the colour table loaded through the
// archive and the package as start-up loads them, the checks that refuse a
// malformed file, the queries and picks, the kind sets and the script edits
// of the table and of the peds standing near a player.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/PedTypeEdits.h"
#include "engine/peds/Player.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/engine/peds/PedInfoBytes.h"
#include "tests/engine/peds/PlayerTestSupport.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/PakSources.h"
#include "tools/sampledata/PedInfoWriter.h"

namespace {

using namespace record_bytes;

// --- the fixture file, written from the layout ---

using ped_info_bytes::kResponsesAt;
using ped_info_bytes::kTypeTableAt;

// Kind numbers of the fixture.
constexpr int32_t kKindType0 = 0;
constexpr int32_t kKindType1 = 1;   // models 0..4 are kinds 1..5
constexpr int32_t kKindType10 = 6;  // models 0..3 are kinds 6..9
// These numbers follow from the order of the types in the constructor below and must change with
// it. Type 13 has kind 10 and type 20 has kinds 12 to 52, so the sum is 1 + 5 + 4 + 1 + 1 + 41 =
// 53.
constexpr int32_t kKindType16 = 11;

class cPedInfoFile {
public:
    // Kinds are numbered over the types in this order.
    cPedInfoFile()
        : bytes(ped_info_bytes::PedInfoFile({{0, 1}, {1, 5}, {10, 4}, {13, 1}, {16, 1}, {20, 41}}, 6)) {
        // Type 1 model 0: two responses, the second for any situation.
        Set(kKindType1, 12, 2);
        // Two items of chance, response and situation: 50, 3, 2 and 100, 1, 9. All the kinds'
        // lists point at these bytes, but the others have a count of 0 and so read none of them.
        const uint8_t responses[] = {50, 3, 2, 100, 1, 9};
        for (size_t i = 0; i < 6; ++i) Put8(bytes, kResponsesAt + i, responses[i]);
        // Type 1 model 0 is hostile to the police and to bits past the last kind.
        Put8(bytes, HostileAt(kKindType1) + 0, 0xC0);  // kinds 6, 7
        // Kind k is bit k & 7 of byte k >> 3, so the four police kinds 6 to 9 straddle two bytes
        // and a set read with a wrong byte step would show.
        Put8(bytes, HostileAt(kKindType1) + 1, 0x03);  // kinds 8, 9
        // Kind 52 is bit 4 of byte 6. The three bits above it stand for no kind, and the loader
        // must turn this 0xFF into 0x1F.
        Put8(bytes, HostileAt(kKindType1) + 6, 0xFF);  // kinds 48..52, and 53..55
        Put8(bytes, HostileAt(kKindType1) + 7, 0xFF);  // the unread eighth byte
        Put8(bytes, FriendlyAt(kKindType1), 0x3E);  // kinds 1..5
        // Type 1 model 0 keeps the sample look: both flags, palettes.
        Set(kKindType1, 25, 1);
        Set(kKindType1, 26, 1);
        // Bytes 27, 28, 29, 30 and 24 are read back as palette2 4, palette1 5, dropsWeapons 1,
        // hitChance 40 and fireDelay 20. The values differ, so two swapped fields would fail the
        // load test.
        Set(kKindType1, 27, 4);
        Set(kKindType1, 28, 5);
        Set(kKindType1, 29, 1);
        Set(kKindType1, 30, 40);
        Set(kKindType1, 24, 20);
        // 910 needs both bytes of the field. It is also what an aim spread of 5 degrees gives, 5 *
        // 182, so an edit to 5 leaves this model's value as it was.
        Put16(bytes, Entry(kKindType1) + 18, 910);
        // Weapons of the police: model 0 A at chance 100 and B; model 1 A at
        // chance 0 and no B; model 2 none; model 3 A 28 (no weapon).
        SetWeapons(kKindType10, 5, 100, 1, 0);
        SetWeapons(kKindType10 + 1, 13, 0, 255, 0);
        // Model 2 gets no call here and keeps the 255 that PedInfoFile writes for both weapons.
        SetWeapons(kKindType10 + 3, 28, 100, 255, 0);
        // Vehicles: type 1 model 0 has only model 2 set; model 1 one model;
        // model 2 both.
        Set(kKindType1, 16, 7);
        Set(kKindType1 + 1, 15, 4);
        Set(kKindType1 + 2, 15, 4);
        // The two vehicles differ, so a test can see which of them a pick returned.
        Set(kKindType1 + 2, 16, 9);
    }

    static size_t Entry(int32_t kind) { return ped_info_bytes::EntryAt(kind); }
    static size_t HostileAt(int32_t kind) { return ped_info_bytes::HostileAt(kind); }
    static size_t FriendlyAt(int32_t kind) { return ped_info_bytes::FriendlyAt(kind); }
    void Set(int32_t kind, size_t offset, uint8_t value) { Put8(bytes, Entry(kind) + offset, value); }
    // The parameters pair each weapon with its chance, while the file stores both weapons first,
    // at 20 and 21, and then both chances, at 22 and 23.
    void SetWeapons(int32_t kind, uint8_t a, uint8_t chanceA, uint8_t b, uint8_t chanceB) {
        Set(kind, 20, a);
        Set(kind, 21, b);
        Set(kind, 22, chanceA);
        Set(kind, 23, chanceB);
    }

    // Public so that a test can damage the finished image before it is installed.
    std::vector<uint8_t> bytes;
};

// 36 rows: row r holds colour r + 16 s in slot s.
std::vector<uint8_t> ColourTable(size_t rows = 36) {
    std::vector<uint8_t> table(rows * 32);
    for (size_t r = 0; r < rows; ++r) {
        // The largest colour is 35 + 16 * 15 = 275, well below the top bit that the colour table
        // leaves out on reading.
        for (size_t s = 0; s < 16; ++s) Put16(table, r * 32 + 2 * s, static_cast<uint16_t>(r + 16 * s));
    }
    return table;
}

// The colour table as package resource 1, named by fixed-id entry 8, and
// the file in the game's archive.
class cPedInfoData {
public:
    explicit cPedInfoData(const std::vector<uint8_t>& file, std::vector<uint8_t> colours = ColourTable())
        : mPackage({std::vector<uint8_t>(56, 0), std::move(colours)}) {
        // LoadPedInfo finds the colour table through this id, so it must be set before the first
        // load. A test can point it elsewhere afterwards to make the load fail.
        SetFixedResourceId(kFixedIdPedColours, 1);
        Install(file);
    }
    // The ped table and the fixed ids are global, so both are undone here, while the package
    // member still exists.
    ~cPedInfoData() {
        PedInfo().Drop();
        ClearFixedResourceIds();
    }

    void Install(const std::vector<uint8_t>& file) { InstallFiles({{"pedinfo.bin", file}}); }
    // A separate function because the fatal assertion needs a void return and cannot stand in a
    // constructor. It may be called repeatedly: each call writes a new archive and opens it again,
    // so that the next LoadPedInfo reads the new content.
    void InstallFiles(const std::vector<sArchiveFile>& files) {
        std::string error;
        ASSERT_TRUE(WriteRomArchive(mPackage.Folders().Bundle(), files, &error)) << error;
        RomArchive().InitWithoutResourceManager();
    }

private:
    cTestResourcePackage mPackage;
};

// Returns a reference to the live record, so later edits of the table show through it. A test that
// needs the old values must copy them.
const sPedInfoRecord& Record(int32_t type, int32_t model) {
    const sPedInfoRecord* record = PedInfo().GetPedInfoRecord(type, model);
    EXPECT_NE(record, nullptr) << type << ", " << model;
    // Lets a failed lookup be reported as a test failure instead of ending the run on a null
    // pointer.
    static const sPedInfoRecord kNone;
    return record ? *record : kNone;
}

// Reads a bit by its kind number alone, without the type table that TestKindBit goes through, so
// the two can check each other. Kind 52 is bit 4 of byte 6.
bool Bit(const tKindSet& set, int32_t kind) { return (set[static_cast<size_t>(kind >> 3)] >> (kind & 7) & 1) != 0; }

// --- loading ---

TEST(PedInfoLoadTest, BuildsBothSetsFromTheFileAndTheColourTable) {
    const cPedInfoFile file;
    const cPedInfoData data(file.bytes);
    ASSERT_EQ(LoadPedInfo(), "");
    ASSERT_TRUE(PedInfo().IsLoaded());

    EXPECT_EQ(PedInfo().GetKindNumber(10, 2), kKindType10 + 2);
    // The last model of the last type: 12 + 40 = 52, the highest kind there is.
    EXPECT_EQ(PedInfo().GetKindNumber(20, 40), 52);
    // Starting at -1, which is neither a type nor a model, shows whether the call wrote both
    // results.
    int32_t type = -1;
    int32_t model = -1;
    ASSERT_TRUE(PedInfo().GetTypeAndModel(kKindType10 + 3, type, model));
    EXPECT_EQ(type, 10);
    EXPECT_EQ(model, 3);
    EXPECT_EQ(PedInfo().ModelCount(1), 5);
    // A type without models is still in the table, so its count is 0.
    EXPECT_EQ(PedInfo().ModelCount(2), 0);

    const sPedInfoRecord& civilian = Record(1, 0);
    EXPECT_EQ(civilian.pedType, 1);
    EXPECT_EQ(civilian.model, 0);
    EXPECT_EQ(civilian.aimSpread, 910);
    EXPECT_EQ(civilian.fireDelay, 20);
    EXPECT_EQ(civilian.look1, 1);
    EXPECT_EQ(civilian.look0, 1);
    EXPECT_EQ(civilian.palette2, 4);
    EXPECT_EQ(civilian.palette1, 5);
    EXPECT_EQ(civilian.dropsWeapons, 1);
    EXPECT_EQ(civilian.hitChance, 40);
    EXPECT_TRUE(IsCivilianType(civilian));
    EXPECT_TRUE(IsNotPoliceType(civilian));
    EXPECT_FALSE(IsCivilianType(Record(10, 0)));
    EXPECT_FALSE(IsNotPoliceType(Record(10, 0)));

    // The responses, in file order; none past the count.
    ASSERT_EQ(civilian.responseCount, 2);
    // Items are 3 bytes long, so item 1 starts at byte 3 of the list.
    const sResponseItem second = GetResponseItem(civilian, 1);
    EXPECT_EQ(second.chance, 100);
    EXPECT_EQ(second.response, 1);
    EXPECT_EQ(second.situation, 9);
    // An index outside the list, on either side, yields an item whose chance is 0.
    EXPECT_EQ(GetResponseItem(civilian, 2).chance, 0);
    EXPECT_EQ(GetResponseItem(civilian, -1).chance, 0);

    // The kind sets: the file's bits, and never 53..55.
    for (const int32_t kind : {6, 7, 8, 9, 48, 52}) EXPECT_TRUE(Bit(civilian.hostile, kind)) << kind;
    EXPECT_FALSE(Bit(civilian.hostile, 0));
    EXPECT_EQ(civilian.hostile[6], 0x1F) << "bits 53..55 are never set";
    // Type 1 model 4 is kind 5, the top bit of 0x3E, while the first police kind, 6, lies just
    // above it.
    EXPECT_TRUE(TestKindBit(civilian.friendly, 1, 4));
    EXPECT_FALSE(TestKindBit(civilian.friendly, 10, 0));

    // The colour table: the package's rows; a row past it draws white.
    EXPECT_EQ(PedInfo().Colours().Colour(34, 2), 34 + 32);
    EXPECT_EQ(PedInfo().Colours().Colour(255, 2), cPedColourTable::kWhite);
}

TEST(PedInfoLoadTest, EachMalformedFileStopsStartUpNamingIt) {
    struct sCase {
        const char* name;
        // Changes one thing in an otherwise good file, so that a refusal can only come from that
        // change.
        void (*spoil)(cPedInfoFile& file);
    };
    // Several cases sit right at a limit: three responses need 9 bytes where 6 are stored, 42
    // models from kind 12 reach kind 53, and a set 4 bytes before the end has only half its 8
    // bytes. The huge offsets catch a 32-bit sum that wraps: 0xFFFFFFFC + 8 would come out as 4
    // and look like a valid end.
    const sCase cases[] = {
        {"shorter than its header", [](cPedInfoFile& f) { f.bytes.resize(100); }},
        {"entry table past the end", [](cPedInfoFile& f) { Put32(f.bytes, 4, static_cast<uint32_t>(f.bytes.size())); }},
        {"entry table offset huge", [](cPedInfoFile& f) { Put32(f.bytes, 4, 0xFFFFFFF0u); }},
        {"hostile set past the end",
         [](cPedInfoFile& f) { Put32(f.bytes, cPedInfoFile::Entry(3), static_cast<uint32_t>(f.bytes.size() - 4)); }},
        {"friendly set offset huge", [](cPedInfoFile& f) { Put32(f.bytes, cPedInfoFile::Entry(3) + 4, 0xFFFFFFFCu); }},
        {"responses past the end", [](cPedInfoFile& f) { f.Set(kKindType1, 12, 3); }},
        {"kind 53", [](cPedInfoFile& f) { Put16(f.bytes, kTypeTableAt + 4 * 13, 53); }},
        {"models past 53", [](cPedInfoFile& f) { Put16(f.bytes, kTypeTableAt + 4 * 20 + 2, 42); }},
        {"entry of another type", [](cPedInfoFile& f) { f.Set(kKindType10, 13, 1); }},
        {"entry of another model", [](cPedInfoFile& f) { f.Set(kKindType10, 14, 1); }},
        {"entry type past the table", [](cPedInfoFile& f) { f.Set(kKindType0, 13, 200); }},
        {"weapon byte 60", [](cPedInfoFile& f) { f.Set(kKindType10 + 2, 20, 60); }},
        {"weapon B 29", [](cPedInfoFile& f) { f.Set(kKindType10 + 2, 21, 29); }},
    };
    const cPedInfoFile good;
    cPedInfoData data(good.bytes);
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new image for each case, so that the damage does not add up.
        cPedInfoFile file;
        c.spoil(file);
        data.Install(file.bytes);
        // Created after Install, so that the lines it holds come from the load and not from
        // writing the archive.
        cTraceCapture trace;
        // LoadPedInfo returns the name of the file that stopped it, and an empty string on
        // success.
        EXPECT_EQ(LoadPedInfo(), kPedInfoFile);
        EXPECT_TRUE(trace.Contains("pedinfo.bin")) << trace.Lines();
        EXPECT_FALSE(PedInfo().IsLoaded());
        // A refused file leaves no partly built table behind: a pair that exists in the good file
        // finds no record either.
        EXPECT_EQ(PedInfo().GetPedInfoRecord(1, 0), nullptr);
    }

    // A missing file, the same.
    data.InstallFiles({});
    // A new capture, so the lines of the last malformed file cannot satisfy this check.
    cTraceCapture trace;
    EXPECT_EQ(LoadPedInfo(), kPedInfoFile);
    EXPECT_TRUE(trace.Contains("pedinfo.bin")) << trace.Lines();
    EXPECT_FALSE(PedInfo().IsLoaded());
}

TEST(PedInfoLoadTest, AMissingOrBrokenColourTableStopsStartUpNamingIt) {
    const cPedInfoFile file;
    {
        // Package resources are whole pages, so a bad size shows only
        // without the package; the table itself refuses it.
        cPedColourTable table;
        // 40 bytes are one row of 32 and 8 left over.
        EXPECT_FALSE(table.SetBytes(std::vector<uint8_t>(40)));
    }
    const cPedInfoData data(file.bytes);
    // Replaces the id that the constructor of cPedInfoData set to 1. The ped file itself is good,
    // so the colour table is the only reason for the load to fail.
    SetFixedResourceId(kFixedIdPedColours, 0);
    cTraceCapture trace;
    EXPECT_EQ(LoadPedInfo(), kPedColourTableName);
    EXPECT_TRUE(trace.Contains("colour table")) << trace.Lines();
    EXPECT_FALSE(PedInfo().IsLoaded());
    SetFixedResourceId(kFixedIdPedColours, 7);  // past the package
    EXPECT_EQ(LoadPedInfo(), kPedColourTableName);
}

// --- queries on the loaded fixture ---

class PedInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        // Builds straight from the bytes, without an archive or a package, since these tests need
        // only the records.
        ASSERT_TRUE(PedInfo().Build(mFile.bytes, &reason)) << reason;
        // A fixed seed makes the random picks below the same in each run.
        SeedRandomStreams(0);
    }
    void TearDown() override { PedInfo().Drop(); }

    cPedInfoFile mFile;
    tKindSet mSet{};
};

TEST_F(PedInfoTest, PickVehicleModel) {
    // Model 1 none gives no preference although model 2 is set.
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(PickVehicleModel(Record(1, 0)), kNoPreferredVehicle);
    // With the first vehicle set and the second left at none, each pick gives the first.
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(PickVehicleModel(Record(1, 1)), 4);
    std::set<uint8_t> picked;
    for (int32_t i = 0; i < 64; ++i) picked.insert(PickVehicleModel(Record(1, 2)));
    // Equality checks both ways: each of the two vehicles came up, and nothing else did.
    EXPECT_EQ(picked, (std::set<uint8_t>{4, 9}));
}

TEST_F(PedInfoTest, PickWeapon) {
    for (int32_t i = 0; i < 200; ++i) EXPECT_EQ(PickWeapon(Record(10, 0)), 5) << "A at chance 100 always";
    // A at chance 0 without B rolls until a roll of 0.
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(PickWeapon(Record(10, 1)), 13);
    // Both weapon bytes of model 2 are 255, so there is nothing to roll for.
    EXPECT_EQ(PickWeapon(Record(10, 2)), kNoWeaponType);
    // Weapon 28 is a valid byte, but it is handed out as no weapon even at a chance of 100.
    EXPECT_EQ(PickWeapon(Record(10, 3)), kNoWeaponType);

    // A at 0 and B at 100: B, unless the first roll is 0.
    ASSERT_TRUE(PedInfo().SetTypeWeapons(10, 3, 4, 0, 2));
    std::set<uint8_t> picked;
    for (int32_t i = 0; i < 300; ++i) picked.insert(PickWeapon(Record(10, 2)));
    EXPECT_TRUE(picked.count(4));
    // Weapon 3 comes up only on a roll of 0, which need not happen in 300 picks, so it is allowed
    // but not required. A third value would be an error.
    EXPECT_TRUE(picked.size() <= 2 && (picked.size() == 1 || picked.count(3)));
}

TEST_F(PedInfoTest, RandomPaletteDrawsZeroToFourFromStreamC) {
    SeedRandomStreams(0);
    std::vector<uint32_t> expected;
    for (int32_t i = 0; i < 16; ++i) expected.push_back(Random16A(5));
    // The same seed replays the same numbers. Matching all 16 in order shows that RandomPalette
    // takes one draw of Random16A(5) for each call and no other from that stream.
    SeedRandomStreams(0);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(RandomPalette(), expected[static_cast<size_t>(i)]);
}

TEST_F(PedInfoTest, PairsOutsideTheTableAreRefusedAndLogged) {
    // Types -1 and 53 lie just outside the 53 types, and models 5 and -1 just outside the five of
    // type 1. Type 2 is in the table but has no models, so even its model 0 is refused.
    const std::pair<int32_t, int32_t> outside[] = {{-1, 0}, {53, 0}, {1, 5}, {1, -1}, {2, 0}, {255, 255}};
    for (const auto& [type, model] : outside) {
        SCOPED_TRACE(std::to_string(type) + ", " + std::to_string(model));
        cTraceCapture trace;
        EXPECT_EQ(PedInfo().GetPedInfoRecord(type, model), nullptr);
        EXPECT_FALSE(trace.Lines().empty());
        tKindSet set{};
        EXPECT_FALSE(PedInfo().ReadKindSet(set, type, model, true));
        EXPECT_FALSE(PedInfo().WriteKindSet(set, type, model, true));
        EXPECT_FALSE(SetKindBit(set, type, model));
        EXPECT_FALSE(TestKindBit(set, type, model));
        // The set was empty at the start, so this shows that the refused calls above wrote nothing
        // into it.
        EXPECT_FALSE(HasAnyKind(set));
        // The pair 1, -1 must fail here too, so a model of -1 does not mean all models; kAllModels
        // does.
        EXPECT_FALSE(PedInfo().SetTypeWeapons(type, 1, 2, 50, model));
        EXPECT_FALSE(MakeTypeHostile(type, 1, true, model));
    }
    // Types outside the table, and a weapon that is none of 0..28.
    EXPECT_FALSE(PedInfo().SetTypeFireDelay(53, 1));
    EXPECT_FALSE(PedInfo().ResetTypeAttributes(-1));
    EXPECT_FALSE(SetTypeKindBits(mSet, 60));
    EXPECT_FALSE(PedInfo().SetTypeWeapons(1, 40, 255, 50, kAllModels));
    // The chance is a percentage, and 101 is the first value above the range.
    EXPECT_FALSE(PedInfo().SetTypeWeapons(1, 1, 255, 101, kAllModels));
    // Type 1 is the target of several refused edits. Its first weapon is still the file's 255, so
    // none of them was carried out in part.
    EXPECT_EQ(Record(1, 0).weaponA, 255);
}

TEST_F(PedInfoTest, KindSetBits) {
    ClearKindSet(mSet);
    EXPECT_FALSE(HasAnyKind(mSet));
    ASSERT_TRUE(SetTypeKindBits(mSet, 20));
    // The 41 models of type 20 are kinds 12 to 52, so the run begins in the middle of byte 1 and
    // ends in the middle of byte 6.
    for (int32_t kind = 12; kind <= 52; ++kind) EXPECT_TRUE(Bit(mSet, kind)) << kind;
    EXPECT_EQ(mSet[6], 0x1F) << "bits 53..55 are never set";
    // Kind 11 shares a byte with kinds 12 to 15, so setting whole bytes would show here.
    EXPECT_FALSE(Bit(mSet, 11));
    ASSERT_TRUE(ClearKindBit(mSet, 20, 40));
    EXPECT_FALSE(TestKindBit(mSet, 20, 40));
    EXPECT_TRUE(TestKindBit(mSet, 20, 39));
    // One of these bits is already clear; clearing it again is no error.
    ASSERT_TRUE(ClearTypeKindBits(mSet, 20));
    EXPECT_FALSE(HasAnyKind(mSet));
    ASSERT_TRUE(SetKindBit(mSet, 16, 0));
    EXPECT_TRUE(Bit(mSet, kKindType16));
    EXPECT_TRUE(SetTypeKindBits(mSet, 2)) << "a type without models is in the table";

    // Read and write through a buffer; bits past the kinds are dropped.
    tKindSet buffer{};
    // The last argument picks the set: false is the friendly one, which holds 0x3E, and true the
    // hostile one.
    ASSERT_TRUE(PedInfo().ReadKindSet(buffer, 1, 0, false));
    EXPECT_EQ(buffer[0], 0x3E);
    buffer.fill(0xFF);
    // Type 13 has empty sets in the file, so the bits read back come from this write. Of the 0xFF
    // in byte 6 only kinds 48 to 52 are kept.
    ASSERT_TRUE(PedInfo().WriteKindSet(buffer, 13, 0, true));
    EXPECT_EQ(Record(13, 0).hostile[6], 0x1F);
}

TEST_F(PedInfoTest, AttributeEditsAndTheirReset) {
    // Without a model argument the edit goes to each model of the type. The chance given is weapon
    // A's and B gets the rest, 100 - 30 = 70, even though B is none here.
    ASSERT_TRUE(PedInfo().SetTypeWeapons(10, 7, 255, 30));
    for (int32_t m = 0; m < 4; ++m) {
        EXPECT_EQ(Record(10, m).weaponA, 7);
        EXPECT_EQ(Record(10, m).weaponB, 255);
        EXPECT_EQ(Record(10, m).chanceA, 30);
        EXPECT_EQ(Record(10, m).chanceB, 70);
    }
    // The last argument limits the edit to model 1.
    ASSERT_TRUE(PedInfo().SetTypeWeapons(10, 9, 10, 100, 1));
    EXPECT_EQ(Record(10, 1).weaponB, 10);
    EXPECT_EQ(Record(10, 0).weaponB, 255) << "one model only";
    ASSERT_TRUE(PedInfo().SetTypeAimSpread(1, 5));
    ASSERT_TRUE(PedInfo().SetTypeFireDelay(1, 3));
    ASSERT_TRUE(PedInfo().SetTypeDropsWeapons(1, 0));
    ASSERT_TRUE(PedInfo().SetTypeFireRestraint(1, 90));
    // Models 1 to 4 have zeros in the file for these fields, so the loop shows that the edits
    // reached them and not just model 0.
    for (int32_t m = 0; m < 5; ++m) {
        EXPECT_EQ(Record(1, m).aimSpread, 910);
        EXPECT_EQ(Record(1, m).fireDelay, 3);
        EXPECT_EQ(Record(1, m).dropsWeapons, 0);
        EXPECT_EQ(Record(1, m).hitChance, 90);
    }

    // The file's values come back, but for the fire restraint.
    ASSERT_TRUE(PedInfo().ResetTypeAttributes(10));
    ASSERT_TRUE(PedInfo().ResetTypeAttributes(1));
    EXPECT_EQ(Record(10, 0).weaponA, 5);
    EXPECT_EQ(Record(10, 0).weaponB, 1);
    EXPECT_EQ(Record(10, 0).chanceA, 100);
    EXPECT_EQ(Record(10, 0).chanceB, 0);
    EXPECT_EQ(Record(10, 1).weaponA, 13);
    EXPECT_EQ(Record(10, 1).weaponB, 255);
    EXPECT_EQ(Record(1, 0).aimSpread, 910);
    EXPECT_EQ(Record(1, 0).fireDelay, 20);
    EXPECT_EQ(Record(1, 0).dropsWeapons, 1);
    // The reset skips this field: model 0 keeps the edited 90 instead of the file's 40, and model
    // 1 keeps it instead of 0.
    EXPECT_EQ(Record(1, 0).hitChance, 90);
    EXPECT_EQ(Record(1, 1).hitChance, 90);
}

TEST_F(PedInfoTest, SetTypeAimSpreadIsDegreesTimes182) {
    // The police have an aim spread of 0 in the file, so the 910 read below can only come from
    // this edit: 5 * 182.
    ASSERT_TRUE(PedInfo().SetTypeAimSpread(10, 5));
    EXPECT_EQ(Record(10, 3).aimSpread, 910);
}

TEST(PedInfoReloadTest, ReloadRemovesEveryEdit) {
    const cPedInfoFile file;
    const cPedInfoData data(file.bytes);
    ASSERT_EQ(LoadPedInfo(), "");
    // One edit of each sort: weapons, fire restraint, a hostile set and a friendly set. Each is
    // checked after the reload.
    ASSERT_TRUE(PedInfo().SetTypeWeapons(10, 7, 8, 10));
    ASSERT_TRUE(PedInfo().SetTypeFireRestraint(1, 99));
    ASSERT_TRUE(MakeTypeHostile(0, 13, false));
    ASSERT_TRUE(ClearTypeFriendly(1, 1, false));
    ReloadPedInfo();
    ASSERT_TRUE(PedInfo().IsLoaded());
    EXPECT_EQ(Record(10, 0).weaponA, 5);
    // ResetTypeAttributes leaves the fire restraint edited, but a reload takes it from 99 back to
    // 40.
    EXPECT_EQ(Record(1, 0).hitChance, 40);
    EXPECT_FALSE(TestKindBit(Record(0, 0).hostile, 13, 0));
    EXPECT_EQ(Record(1, 0).friendly[0], 0x3E);
}

// --- the sample data ---

TEST(PedInfoSampleTest, TheSampleTablesLoadWithEveryFeatureTheGameReads) {
    const std::filesystem::path source = MVK_SAMPLE_SOURCE;
    std::string text;
    std::string error;
    std::vector<uint8_t> file;
    ASSERT_TRUE(ReadTextFile(source / "peds" / "pedinfo.txt", text, &error)) << error;
    // The sample texts go through the same converters that make the game's data, so the test
    // covers the text, the writer and the loader together.
    ASSERT_TRUE(ConvertPedInfoText(text, file, &error)) << error;
    std::vector<uint8_t> colours;
    ASSERT_TRUE(ReadTextFile(source / "pak" / "peds" / "ped-colours.txt", text, &error)) << error;
    ASSERT_TRUE(ConvertPedColourText(text, colours, &error)) << error;
    // Palette 49 is row 49, so at least 50 rows of 32 bytes are needed, 1600 bytes.
    EXPECT_GE(colours.size(), 50u * 32) << "palettes 4 to 49 are used";

    const cPedInfoData data(file, colours);
    ASSERT_EQ(LoadPedInfo(), "");
    // At least and not exactly, because a package resource is whole pages and the rest of the last
    // page can count as further rows.
    EXPECT_GE(PedInfo().Colours().Count(), 50);
    EXPECT_EQ(PedInfo().ModelCount(1), 6);
    EXPECT_EQ(PedInfo().ModelCount(6), 14) << "the story's people";
    EXPECT_EQ(PedInfo().ModelCount(10), 4);
    EXPECT_EQ(PedInfo().ModelCount(13), 1);
    EXPECT_EQ(PedInfo().ModelCount(16), 1);
    // Each flag is or-ed over all kinds, so a feature needs to appear in just one record to count.
    bool hostile = false, friendly = false, anySituation = false, twoWeapons = false, look0 = false, look1 = false;
    bool palettes = false, drops = false, hit = false;
    for (int32_t kind = 0; kind < kPedKindCount; ++kind) {
        int32_t type = 0;
        int32_t model = 0;
        ASSERT_TRUE(PedInfo().GetTypeAndModel(kind, type, model));
        const sPedInfoRecord& record = Record(type, model);
        hostile |= HasAnyKind(record.hostile);
        friendly |= HasAnyKind(record.friendly);
        // Situation 9 is the one that stands for any situation.
        for (int32_t i = 0; i < record.responseCount; ++i) anySituation |= GetResponseItem(record, i).situation == 9;
        twoWeapons |= record.weaponA != kPedInfoNone && record.weaponB != kPedInfoNone && record.chanceA > 0;
        look0 |= record.look0 != 0;
        look1 |= record.look1 != 0;
        palettes |= record.palette1 != 0;
        drops |= record.dropsWeapons != 0;
        hit |= record.hitChance != 0;
    }
    EXPECT_TRUE(hostile && friendly && anySituation && twoWeapons && look0 && look1 && palettes && drops && hit);
    // The police prefer no car of their own, so a wanted player is chased
    // in the police cars that the spawner picks by the wanted level.
    for (int32_t model = 0; model < PedInfo().ModelCount(10); ++model) {
        EXPECT_EQ(PickVehicleModel(Record(10, model)), kNoPreferredVehicle) << model;
    }
}

TEST(PedInfoSampleTest, TheWriterRefusesSourcesThatMakeNoTable) {
    // 52 models of type 20, one kind short of a full table. A case that adds one more line has the
    // right count, so it must be refused for the fault in that line.
    const std::string kinds52 = [] {
        std::string text;
        for (int32_t k = 0; k < 52; ++k) text += "kind 20 " + std::to_string(k) + "\n";
        return text;
    }();
    // Type 20 has models 0 to 51 here, so 20:52 names the first one past them. Kind 3 is refused
    // because types must not go back after 20.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"52 kinds", kinds52},
        {"54 kinds", kinds52 + "kind 21 0\nkind 21 1\n"},
        {"a model skipped", kinds52 + "kind 21 1\n"},
        {"a type going back", kinds52 + "kind 3 0\n"},
        {"weapon 29", kinds52 + "kind 21 0 weapons=29:50\n"},
        {"a hostile model past the type", kinds52 + "kind 21 0 hostile=20:52\n"},
        {"an unknown option", kinds52 + "kind 21 0 sings\n"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(ConvertPedInfoText(c.text, out, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::vector<uint8_t> out;
    std::string error;
    // A valid source with exactly 53 kinds. An entry such as 20:51 names one model, and a bare 21
    // the whole type.
    ASSERT_TRUE(ConvertPedInfoText(kinds52 + "kind 21 0 hostile=20:51,21 friendly=20\n", out, &error)) << error;
    std::string reason;
    // Builds the table from the writer's output, so writer and loader must agree on the layout.
    ASSERT_TRUE(PedInfo().Build(out, &reason)) << reason;
    EXPECT_TRUE(TestKindBit(Record(21, 0).hostile, 20, 51));
    EXPECT_TRUE(TestKindBit(Record(21, 0).hostile, 21, 0));
    // Naming model 51 must not bring in its neighbour.
    EXPECT_FALSE(TestKindBit(Record(21, 0).hostile, 20, 50));
    EXPECT_TRUE(TestKindBit(Record(21, 0).friendly, 20, 0));
    // This test has no fixture to empty the global table after it.
    PedInfo().Drop();
}

// --- edits that reach the peds near a player ---

class cTypedPed : public cPed {
public:
    // SetPedType looks the pair up in the ped table, so the table must be built before such a ped
    // is made.
    cTypedPed(int32_t type, int32_t model) : cPed(0, 0) { SetPedType(type, model); }
    void Render(const cBaseCam&) override {}
};

class PedTypeEditTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        std::string reason;
        ASSERT_TRUE(PedInfo().Build(mFile.bytes, &reason)) << reason;
        // The edits reach peds near a player, so one has to stand in the world.
        PlacePlayer(0, mNear);
    }
    void TearDown() override {
        PedInfo().Drop();
        cEntityWorldTest::TearDown();
    }

    cTypedPed* Make(int32_t type, int32_t model = 0) {
        auto* ped = new cTypedPed(type, model);
        // Puts the ped on the player's own position, so that it counts as near.
        ped->SetPosition(mNear);
        return ped;
    }

    cPedInfoFile mFile;
    // In the resident sector around the origin.
    const sFixedVector mNear{Units(25), Units(25), 0};
};

TEST_F(PedTypeEditTest, SetPedTypeTakesTheKindsSetsAndRefusesPairsOutsideTheTable) {
    cTypedPed* ped = Make(1, 0);
    EXPECT_EQ(ped->GetPedType(), 1);
    // The ped has its own copy of the sets. That is why an edit of the table alone does not change
    // peds that already exist.
    EXPECT_EQ(ped->HostileKinds(), Record(1, 0).hostile);
    EXPECT_EQ(ped->FriendlyKinds(), Record(1, 0).friendly);
    EXPECT_TRUE(ped->HasHostileKinds());
    cTraceCapture trace;
    EXPECT_FALSE(ped->SetPedType(1, 5));
    EXPECT_FALSE(ped->SetPedType(99, 0));
    // A refused pair leaves the ped with its former type and model.
    EXPECT_EQ(ped->GetPedType(), 1);
    EXPECT_EQ(ped->GetPedModel(), 0);
    EXPECT_FALSE(trace.Lines().empty());
}

TEST_F(PedTypeEditTest, MakeTypeHostileChangesNearbyPedsAtOnceAndLaterPedsThroughTheTable) {
    cTypedPed* near = Make(0);
    cTypedPed* pinned = Make(0);
    pinned->AddScriptRef();
    cTypedPed* other = Make(1, 1);
    ASSERT_FALSE(near->HasHostileKinds());

    // The third argument, includePinned, is false, so the edit passes over peds that a script
    // holds.
    ASSERT_TRUE(MakeTypeHostile(0, 13, false));
    EXPECT_TRUE(TestKindBit(near->HostileKinds(), 13, 0));
    EXPECT_FALSE(pinned->HasHostileKinds()) << "held by a script";
    EXPECT_FALSE(TestKindBit(other->HostileKinds(), 13, 0));
    EXPECT_TRUE(TestKindBit(Record(0, 0).hostile, 13, 0));
    // The default record keeps the file's values through an edit; the reset takes them from there.
    EXPECT_FALSE(TestKindBit(PedInfo().GetDefaultRecord(0, 0)->hostile, 13, 0));

    cTypedPed* later = Make(0);
    // This ped was made after the edit and was not touched by it, so the bit came from the table.
    EXPECT_TRUE(TestKindBit(later->HostileKinds(), 13, 0));

    // With includePinned, one model of B, and a modelB of -1 changing none.
    ASSERT_TRUE(MakeTypeHostile(0, 10, true, kAllModels, 2));
    EXPECT_TRUE(TestKindBit(pinned->HostileKinds(), 10, 2));
    EXPECT_FALSE(TestKindBit(pinned->HostileKinds(), 10, 1));
    // Copied on purpose: a reference would follow the edit and the comparison would hold whatever
    // happened.
    const tKindSet before = Record(0, 0).hostile;
    // The call succeeds although it changes nothing: -1 as modelB is accepted, but stands for no
    // model.
    ASSERT_TRUE(MakeTypeHostile(0, 20, true, kAllModels, -1));
    EXPECT_EQ(Record(0, 0).hostile, before);

    // Every model of type 20: bits 12..52 and none past.
    ASSERT_TRUE(MakeTypeHostile(0, 20, true));
    EXPECT_EQ(near->HostileKinds()[6], 0x1F);
    EXPECT_EQ(Record(0, 0).hostile[6], 0x1F);

    // The reset puts back the file's sets in the table and the nearby peds.
    ASSERT_TRUE(ResetTypeHostility(0, true));
    // Type 0 has no hostile kinds in the file, so a full reset leaves the set empty.
    EXPECT_FALSE(HasAnyKind(Record(0, 0).hostile));
    EXPECT_FALSE(near->HasHostileKinds());
    EXPECT_FALSE(pinned->HasHostileKinds());
    // Balances AddScriptRef before the world is torn down.
    pinned->ReleaseScriptRef();
}

TEST_F(PedTypeEditTest, ClearTypeFriendlyClearsTheChosenModels) {
    cTypedPed* ped = Make(1, 0);
    ASSERT_TRUE(TestKindBit(ped->FriendlyKinds(), 1, 3));
    // Clears model 3 of type 1, kind 4, from the friendly set of type 1 model 0: 0x3E becomes
    // 0x2E.
    ASSERT_TRUE(ClearTypeFriendly(1, 1, false, 0, 3));
    EXPECT_FALSE(TestKindBit(ped->FriendlyKinds(), 1, 3));
    EXPECT_TRUE(TestKindBit(ped->FriendlyKinds(), 1, 4));
    EXPECT_FALSE(TestKindBit(Record(1, 0).friendly, 1, 3));
    // The clearing leaves the default record alone, so a later reset can still restore the bit.
    EXPECT_TRUE(TestKindBit(PedInfo().GetDefaultRecord(1, 0)->friendly, 1, 3));
}

}  // namespace
