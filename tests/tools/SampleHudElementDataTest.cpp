// The HUD elements' sample data: the paramedic, sonar-ping and dragon-dance
// sprite sets hold every frame the elements name, and the paramedic palette
// is a whole 256-colour palette. Read back from the built data set.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/RomArchive.h"
#include "platform/host/HostFolders.h"
#include "tests/platform/ios/TestFolders.h"
#include "tests/tools/SampleDataBuilderRun.h"

namespace {

class SampleHudElementDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sFolders = std::make_unique<cTestFolders>();
        sBuilt = RunSampleDataBuilder(sFolders->Bundle());
    }
    static void TearDownTestSuite() { sFolders.reset(); }

    void SetUp() override {
        ASSERT_TRUE(sBuilt) << "the sample-data builder failed";
        SetBundleFolder(sFolders->Bundle().string());
        RomArchive().InitWithoutResourceManager();
    }

    static std::vector<uint8_t> Bytes(const char* name) {
        cArchiveFile file(name);
        std::vector<uint8_t> bytes;
        if (!file.IsOpen()) return bytes;
        bytes.resize(file.Size());
        if (!bytes.empty() && !file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()))) bytes.clear();
        return bytes;
    }

    static inline std::unique_ptr<cTestFolders> sFolders;
    static inline bool sBuilt = false;
};

TEST_F(SampleHudElementDataTest, TheSpriteSetsHoldEveryFrameTheElementsName) {
    struct sSet {
        const char* name;
        uint32_t frames;  // the highest frame named, plus one
    };
    for (const sSet set : {sSet{"SS_Paramedic.bin", 39}, sSet{"SS_SonarPing.bin", 4}, sSet{"SS_DragonDance.bin", 6}}) {
        SCOPED_TRACE(set.name);
        const std::vector<uint8_t> bytes = Bytes(set.name);
        ASSERT_GE(bytes.size(), 4u);
        // A 32-bit frame count, then 16 bytes a frame.
        const uint32_t count = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24;
        EXPECT_GE(count, set.frames);
        EXPECT_EQ(bytes.size(), 4u + 16u * count);
    }
}

TEST_F(SampleHudElementDataTest, TheParamedicPaletteIsAWholePalette) {
    const std::vector<uint8_t> bytes = Bytes("BottomParamedicPaletteSprites.pal");
    ASSERT_EQ(bytes.size(), 512u) << "256 colours of 16 bits";
    // Row 12 entry 1: the white trace, 31 | 31 << 5 | 31 << 10.
    const auto entry = [&](uint32_t i) { return static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8); };
    EXPECT_EQ(entry(12 * 16 + 1), 0x7FFF);
}

}  // namespace
