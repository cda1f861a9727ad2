/*
 * Registers pictures written into a temporary data folder and checks the ids, names, scales and
 * logical sizes that come back. Register cuts the asked name at its first dot, puts ".png" after
 * it, reads the start of that file and hands out the next id counting up from
 * kFirstSpecialResourceId, or 0 on refusal. Name, Scale and Record then answer by that id. The
 * fixture is built anew for each test, so ids start over, and a file must be written before its
 * name is registered.
 */
#include "engine/foundation/PngRegistry.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "tests/engine/foundation/PngHeaderBytes.h"
#include "tests/engine/renderer/TestPng.h"
#include "tests/platform/host/TestFolders.h"

namespace {

// Width and height big-endian; their high halves are not used.
std::vector<uint8_t> PngStart(uint32_t width, uint32_t height, size_t size = 40) {
    return PngHeaderBytes(width, height, size, 0x33);
}

class PngRegistryTest : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // A name such as "jp/SS_Icons.png" carries a folder, which has to exist before the file
        // can be written.
        std::filesystem::create_directories((mFolders.Bundle() / name).parent_path());
        WriteWholeFile(mFolders.Bundle() / name, bytes);
    }

    cTestFolders mFolders;
    cPngRegistry mRegistry;
};

TEST_F(PngRegistryTest, NamesScalesAndSizes) {
    struct sCase {
        const char* asked;
        const char* name;
        int32_t scale;
    };
    const sCase cases[] = {
        {"SS_Hud.bin", "SS_Hud.png", 2},
        {"Additional.png", "Additional.png", 2},
        {"jp/IPhone_Hel_14x14.png", "jp/IPhone_Hel_14x14.png", 1},
        {"JQDMVKJapanese.png", "JQDMVKJapanese.png", 1},
        {"IPhone_Hel_20x20_lrg.png", "IPhone_Hel_20x20_lrg.png", 1},
        {"jp/SS_Icons.bin", "jp/SS_Icons.png", 2},  // a sprite set: never a font
        {"NoExtension", "NoExtension.png", 2},
        {"Two.dots.bin", "Two.png", 2},
    };
    uint32_t expectedId = kFirstSpecialResourceId;
    for (const sCase& test : cases) {
        SCOPED_TRACE(test.asked);
        // 0x103 x 0x81 pixels; the high halves are ignored.
        Write(test.name, PngStart(0x00030103, 0x00070081));
        EXPECT_EQ(mRegistry.Register(test.asked), expectedId);
        EXPECT_EQ(mRegistry.Name(expectedId), test.name);
        EXPECT_EQ(mRegistry.Scale(expectedId), test.scale);
        const sPngRecord* record = mRegistry.Record(expectedId);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->resourceId, static_cast<int32_t>(expectedId));
        // Scale 1 keeps the pixel size, 0x103 = 259 by 0x81 = 129. Scale 2 halves it and drops the
        // remainder: 259 / 2 = 129 and 129 / 2 = 64.
        EXPECT_EQ(record->width, test.scale == 1 ? 259 : 129);
        EXPECT_EQ(record->height, test.scale == 1 ? 129 : 64);
        EXPECT_EQ(record->usedAsFrameSet, 0);
        // Found again by name: the file is not read again.
        std::filesystem::remove(mFolders.Bundle() / test.name);
        // Both spellings must lead to the one record; a second entry would also push the count
        // checked after the loop past 8.
        EXPECT_EQ(mRegistry.Register(test.name), expectedId);
        EXPECT_EQ(mRegistry.Register(test.asked), expectedId);
        ++expectedId;
    }
    EXPECT_EQ(mRegistry.Count(), std::size(cases));
    // Ids not given out are answered, not treated as an error: an empty name, scale 1 and no
    // record.
    EXPECT_EQ(mRegistry.Name(expectedId), "");
    EXPECT_EQ(mRegistry.Name(7999), "");
    EXPECT_EQ(mRegistry.Scale(7999), 1);
    EXPECT_EQ(mRegistry.Scale(expectedId), 1);
    EXPECT_EQ(mRegistry.Record(8050), nullptr);
}

TEST_F(PngRegistryTest, RealPictureGivesItsLogicalSize) {
    // One grey byte per pixel, 6 * 4 = 24. Scale 2 then gives a logical size of 3 by 2.
    Write("Real.png", SimplePng(6, 4, PNG_FORMAT_GRAY, std::vector<uint8_t>(24, 7)));
    const uint32_t id = mRegistry.Register("Real.png");
    ASSERT_EQ(id, kFirstSpecialResourceId);
    EXPECT_EQ(mRegistry.Record(id)->width, 3);
    EXPECT_EQ(mRegistry.Record(id)->height, 2);
}

TEST_F(PngRegistryTest, RefusesWhatIsNoPictureOrLeavesTheDataFolder) {
    std::vector<uint8_t> badSignature = PngStart(8, 8);
    // A PNG starts with 0x89 and "PNG", holds the big-endian length of its first chunk in bytes 8
    // to 11 and that chunk's type "IHDR" from byte 12. The three copies break one of these each:
    // the 'P', the low byte of the length 13, and the 'I'.
    badSignature[1] = 'Q';
    std::vector<uint8_t> badChunkLength = PngStart(8, 8);
    badChunkLength[11] = 12;
    std::vector<uint8_t> badChunkType = PngStart(8, 8);
    badChunkType[12] = 'X';
    Write("BadSignature.png", badSignature);
    Write("BadLength.png", badChunkLength);
    Write("BadType.png", badChunkType);
    Write("Short.png", PngStart(8, 8, 31));  // one byte short of the probe
    Write("Safe.png", PngStart(8, 8));
    const std::string longest(59, 'n');  // 63 characters with ".png"
    Write(longest + ".png", PngStart(8, 8));

    struct sCase {
        std::string asked;
        const char* logged;
    };
    const sCase cases[] = {
        {"Missing.png", nullptr},
        {"BadSignature.png", "BadSignature.png is no PNG picture"},
        {"BadLength.png", "BadLength.png is no PNG picture"},
        {"BadType.png", "BadType.png is no PNG picture"},
        {"Short.png", "Short.png is no PNG picture"},
        {longest + "n.png", "PNG name refused"},
        {"/Safe.png", "PNG name refused"},
        {"jp/../Safe.png", "PNG name refused"},
        {"../Safe.png", "PNG name refused"},
    };
    for (const sCase& test : cases) {
        SCOPED_TRACE(test.asked);
        cTraceCapture trace;
        EXPECT_EQ(mRegistry.Register(test.asked), 0u);
        if (test.logged != nullptr) {
            EXPECT_TRUE(trace.Contains(test.logged)) << trace.Lines();
        }
    }
    // Refusals use up no slot, so the next good picture still gets the first id.
    EXPECT_EQ(mRegistry.Count(), 0u);
    // The longest name that fits, and a dot-dot that is no folder part.
    EXPECT_EQ(mRegistry.Register(longest + ".png"), kFirstSpecialResourceId);
    Write("a..b.png", PngStart(8, 8));
    EXPECT_EQ(mRegistry.Register("a..b.png"), 0u);  // "a.png": the name ends at the first '.'
    Write("a.png", PngStart(8, 8));
    // The failure just before was not remembered: once a.png exists the same request succeeds. The
    // file really called a..b.png plays no part.
    EXPECT_EQ(mRegistry.Register("a..b.png"), kFirstSpecialResourceId + 1);
}

TEST_F(PngRegistryTest, HoldsFiftyPictures) {
    for (uint32_t i = 0; i <= cPngRegistry::kCapacity; ++i) {
        const std::string name = "Picture" + std::to_string(i) + ".png";
        Write(name, PngStart(2, 2));
        const uint32_t expected = i < cPngRegistry::kCapacity ? kFirstSpecialResourceId + i : 0;
        EXPECT_EQ(mRegistry.Register(name), expected) << name;
    }
    EXPECT_EQ(mRegistry.Count(), cPngRegistry::kCapacity);
    // Ids run from 8000, so picture 49, the fiftieth, has 8000 + 49.
    EXPECT_EQ(mRegistry.Name(8049), "Picture49.png");
    // Names already known keep their ids.
    EXPECT_EQ(mRegistry.Register("Picture7.png"), 8007u);
}

}  // namespace
