// Every fixed place the scripts use (tools/sample/city/fixed-points.txt)
// against the built sample data set's "world.bin" and "ai.bin", read from
// its archive as the game reads them. The whole report, group by group and
// then entry by entry, is written to sample-world-check.txt in the test's
// working folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/RomArchive.h"
#include "platform/host/HostFolders.h"
#include "tests/tools/SampleDataSet.h"
#include "tests/tools/WorldCheckFixture.h"
#include "tools/sampledata/PakSources.h"

namespace {

class SampleWorldCheckTest : public WorldCheckTest {
protected:
    static void SetUpTestSuite() {
        const std::string previous(GetBundleFolder());
        SetBundleFolder(SampleDataSet().string());
        RomArchive().InitWithoutResourceManager();
        sBuilt = std::make_unique<sBuiltWorld>();
        sReady = Load("world.bin", sBuilt->world) && Load("ai.bin", sBuilt->nodes);
        SetBundleFolder(previous);
    }
    static void TearDownTestSuite() { sBuilt.reset(); }

    void SetUp() override {
        WorldCheckTest::SetUp();
        ASSERT_TRUE(sReady) << "no world.bin or ai.bin in the sample data set at " << SampleDataSet();
    }

    static bool Load(const char* name, std::vector<uint8_t>& bytes) {
        uint32_t size = 0;
        const std::unique_ptr<uint8_t[]> data(RomArchive().LoadFile(name, &size));
        if (data == nullptr) return false;
        bytes.assign(data.get(), data.get() + size);
        return true;
    }

    static inline std::unique_ptr<sBuiltWorld> sBuilt;
    static inline bool sReady = false;
};

// A list that asks one point for water and for ground could never pass.
TEST(SampleWorldListTest, NoTwoEntriesAskOnePlaceForWhatCannotBothBe) {
    std::string list;
    std::string error;
    ASSERT_TRUE(ReadTextFile(MVK_FIXED_POINTS, list, &error)) << error;
    std::vector<sFixedEntry> entries;
    ASSERT_TRUE(ParseFixedPointList(list, entries, &error)) << error;
    const std::vector<std::string> contradictions = FindContradictions(entries);
    std::string lines;
    for (const std::string& line : contradictions) lines += line + "\n";
    EXPECT_TRUE(contradictions.empty()) << lines;
}

TEST_F(SampleWorldCheckTest, EveryFixedPlaceHoldsWhatItNeeds) {
    std::string list;
    std::string error;
    ASSERT_TRUE(ReadTextFile(MVK_FIXED_POINTS, list, &error)) << error;
    const sWorldCheckResult result = Check(*sBuilt, list);
    ASSERT_FALSE(result.report.empty());
    std::ofstream("sample-world-check.txt") << Lines(result.groups) << "\n" << Lines(result.report);
    EXPECT_TRUE(result.mismatches.empty()) << result.mismatches.size() << " of " << result.report.size()
                                           << " checks fail (the whole report: sample-world-check.txt):\n"
                                           << Lines(result.mismatches);
}

}  // namespace
