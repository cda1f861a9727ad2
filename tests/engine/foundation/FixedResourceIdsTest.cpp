/*
 * Checks the lookup from a background entry number to a texture id, which goes through two tables:
 * resource 0 lists the fixed ids, one of them names the background table, and that table holds
 * 16-bit texture ids. LoadFixedResourceIds has to run on an open package first, and the ids it
 * loads stay in effect beyond the call until they are cleared, so the tests clear them when done.
 * Small in-memory packages cover the edge cases, the sample package covers real contents, and the
 * last test covers the text format from which such a table is built.
 */
#include "engine/foundation/FixedResourceIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/PakSources.h"

namespace {

using record_bytes::Put16;
using tBytes = std::vector<uint8_t>;

// Matches the table's position in the vector given to the package: the fixed id table is resource
// 0 and the background table follows as resource 1.
constexpr uint16_t kTableId = 1;
// The background texture table as the package holds it: entry 0 texture 7,
// entry 1 "no texture", entry 2 texture 12.
constexpr uint16_t kEntries[] = {7, 0xFFFF, 12};

// Resource 0: 28 16-bit ids, the background table's id at entry 26.
tBytes FixedIdTable(uint16_t backgroundTable) {
    tBytes bytes(2 * kFixedResourceIdCount, 0);
    // Put16 takes a byte offset, hence twice the entry number. The other ids stay 0.
    Put16(bytes, 2 * kFixedIdBackgroundTextures, backgroundTable);
    return bytes;
}

tBytes BackgroundTable() {
    tBytes bytes(2 * std::size(kEntries), 0);
    for (size_t i = 0; i < std::size(kEntries); ++i) Put16(bytes, 2 * i, kEntries[i]);
    return bytes;
}

class BackgroundTextureTableTest : public ::testing::Test {
protected:
    // If an assertion fails here, GoogleTest skips the test body but still calls TearDown.
    void SetUp() override {
        mPackage = std::make_unique<cTestResourcePackage>(
            std::vector<tBytes>{FixedIdTable(kTableId), BackgroundTable()});
        ASSERT_TRUE(mPackage->IsOpen());
        ASSERT_TRUE(LoadFixedResourceIds(mPackage->Manager()));
    }
    // Runs before mPackage is destroyed, so no loaded id outlasts the package it belongs to.
    void TearDown() override { ClearFixedResourceIds(); }

    std::unique_ptr<cTestResourcePackage> mPackage;
};

TEST_F(BackgroundTextureTableTest, AnEntryGivesItsTextureIdOrNone) {
    EXPECT_EQ(FixedResourceId(kFixedIdBackgroundTextures), kTableId);
    EXPECT_EQ(GetBackgroundTextureId(0), 7);
    EXPECT_EQ(GetBackgroundTextureId(1), kNoResourceId);
    EXPECT_EQ(GetBackgroundTextureId(2), 12);
}

TEST_F(BackgroundTextureTableTest, EntriesPastTheDataAnswerNoTexture) {
    // The package keeps whole pages: the entries after the table's three are
    // padding inside the copy, the others lie past it.
    const uint32_t pageEntries = mPackage->Manager().GetResourceSize(kTableId) / 2;
    // Makes sure that the fixed entry numbers below, up to 194, lie inside the padded copy and so
    // take the silent path.
    ASSERT_GT(pageEntries, 194u);
    for (const uint32_t entry : {3u, 16u, 97u, 194u, pageEntries - 1}) {
        EXPECT_EQ(GetBackgroundTextureId(entry), kNoResourceId) << entry;
    }
    // The largest numbers test the range check itself: in 32 bits, twice 0x7FFFFFFF is 0xFFFFFFFE,
    // and the end of that entry, 2 bytes on, wraps to 0. A check on the wrapped offset would let
    // it through.
    for (const uint32_t entry : {pageEntries, pageEntries + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        // A new capture for each entry, so the message has to come from this very lookup.
        cTraceCapture trace;
        EXPECT_EQ(GetBackgroundTextureId(entry), kNoResourceId) << entry;
        EXPECT_TRUE(trace.Contains("no entry")) << trace.Lines();
    }
}

TEST_F(BackgroundTextureTableTest, WithoutATableEveryEntryIsNone) {
    ClearFixedResourceIds();
    cTraceCapture trace;
    EXPECT_EQ(GetBackgroundTextureId(0), kNoResourceId);
    EXPECT_TRUE(trace.Contains("texture table")) << trace.Lines();
    // A fixed id that names no resource of the package.
    SetFixedResourceId(kFixedIdBackgroundTextures, 40);
    // The package has only resources 0 and 1, so id 40 must lead to "none" just as a missing table
    // does.
    EXPECT_EQ(GetBackgroundTextureId(0), kNoResourceId);
}

// The sample package serves every background that the PDA, the HUD and the
// maps read: the themes, the small-screen borders, the message box panel and
// the turf map picture, each a texture of the package.
TEST(SampleBackgroundTextureTableTest, EveryBackgroundReadByTheScreensIsATexture) {
    std::vector<tBytes> resources;
    std::string error;
    ASSERT_TRUE(BuildPakResources(MVK_SAMPLE_PAK_SOURCES, resources, &error)) << error;
    cTestResourcePackage package(resources);
    ASSERT_TRUE(package.IsOpen());
    ASSERT_TRUE(LoadFixedResourceIds(package.Manager()));
    const uint16_t tableId = FixedResourceId(kFixedIdBackgroundTextures);
    // Resource 0 is the fixed id table itself, so 0 here means that no background table was set.
    ASSERT_NE(tableId, 0);
    ASSERT_LT(tableId, resources.size());
    // Entry 194 is the highest one looked up below, so the table needs 195 entries of 2 bytes,
    // counted here before the package pads them.
    EXPECT_GE(resources[tableId].size(), 2u * 195) << "the entries the screens read";
    for (const uint32_t entry : {16u, 84u, 85u, 89u, 90u, 91u, 92u, 97u, 194u}) {
        const uint16_t id = GetBackgroundTextureId(entry);
        ASSERT_NE(id, kNoResourceId) << entry;
        ASSERT_LT(id, resources.size()) << entry;
        // A texture file: u16 width and height, u16 format, u16, u32 size.
        const tBytes& texture = resources[id];
        ASSERT_GE(texture.size(), 12u) << entry;
        EXPECT_EQ(texture.size(), 12u + record_bytes::Get32(texture, 8)) << entry;
    }
    // Entry 19 is within the table's range but has no texture, while 195 lies just behind the last
    // entry the screens use.
    EXPECT_EQ(GetBackgroundTextureId(19), kNoResourceId);
    EXPECT_EQ(GetBackgroundTextureId(195), kNoResourceId);
    ClearFixedResourceIds();
}

TEST(SampleBackgroundTextureTableTest, AnIdTableSourceIsCheckedLineByLine) {
    cTestFolders folders;
    const std::filesystem::path folder = folders.Bundle();
    {
        // The inner block closes the file, so that its contents are on disk before the builder
        // opens it.
        std::ofstream out(folder / "fixed-ids.txt");
        for (int32_t i = 0; i < kFixedResourceIdCount; ++i) out << (i == kFixedIdBackgroundTextures ? 1 : 0) << "\n";
    }
    std::ofstream(folder / "resources.txt") << "idtable table.txt\n";
    struct sCase {
        const char* source;
        const char* complaint;
    };
    // Covers an entry before the size line, a missing size, a size of 0, an index equal to the
    // size, an id beyond 16 bits, a repeated index and a missing id.
    const sCase bad[] = {
        {"3 7\n", "entries"},
        {"# nothing\n", "entries"},
        {"entries 0\n", "entries"},
        {"entries 4\n4 7\n", "line 2"},
        {"entries 4\n1 65536\n", "line 2"},
        {"entries 4\n1 7\n1 8\n", "twice"},
        {"entries 4\n1\n", "line 2"},
    };
    std::vector<tBytes> resources;
    for (const sCase& c : bad) {
        std::ofstream(folder / "table.txt") << c.source;
        std::string error;
        EXPECT_FALSE(BuildPakResources(folder, resources, &error)) << c.source;
        EXPECT_NE(error.find(c.complaint), std::string::npos) << c.source << ": " << error;
        // The message has to name the source file as well as the reason.
        EXPECT_NE(error.find("table.txt"), std::string::npos) << error;
    }
    // Comments, trailing ones included, are skipped, and entries may come in any order.
    std::ofstream(folder / "table.txt") << "# two set, two none\nentries 4\n3 9   # last\n0 65534\n";
    std::string error;
    ASSERT_TRUE(BuildPakResources(folder, resources, &error)) << error;
    ASSERT_EQ(resources.size(), 2u);
    // Ids are stored low byte first: entry 0 is 65534, so FE FF, entries 1 and 2 were not given
    // and become FF FF, and entry 3 is 9, so 09 00.
    EXPECT_EQ(resources[1], (tBytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 9, 0}));
}

}  // namespace
