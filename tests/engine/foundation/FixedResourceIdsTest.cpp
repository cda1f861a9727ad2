#include "engine/foundation/FixedResourceIds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "tests/engine/core/RecordBytes.h"
#include "tests/engine/renderer/TestResourcePackage.h"

namespace {

using record_bytes::Put16;
using tBytes = std::vector<uint8_t>;

constexpr uint16_t kTableId = 1;
// The background texture table as the package holds it: entry 0 texture 7,
// entry 1 "no texture", entry 2 texture 12.
constexpr uint16_t kEntries[] = {7, 0xFFFF, 12};

// Resource 0: 28 16-bit ids, the background table's id at entry 26.
tBytes FixedIdTable(uint16_t backgroundTable) {
    tBytes bytes(2 * kFixedResourceIdCount, 0);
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
    void SetUp() override {
        mPackage = std::make_unique<cTestResourcePackage>(
            std::vector<tBytes>{FixedIdTable(kTableId), BackgroundTable()});
        ASSERT_TRUE(mPackage->IsOpen());
        ASSERT_TRUE(LoadFixedResourceIds(mPackage->Manager()));
    }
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
    ASSERT_GT(pageEntries, 194u);
    for (const uint32_t entry : {3u, 16u, 97u, 194u, pageEntries - 1}) {
        EXPECT_EQ(GetBackgroundTextureId(entry), kNoResourceId) << entry;
    }
    for (const uint32_t entry : {pageEntries, pageEntries + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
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
    EXPECT_EQ(GetBackgroundTextureId(0), kNoResourceId);
}

}  // namespace
