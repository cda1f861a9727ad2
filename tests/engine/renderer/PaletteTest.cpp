/*
 * Checks that palettes are read from the game archive, built from source text and loaded for each
 * screen by the background manager. Tests write an archive into a folder of their own and
 * reinitialise the shared archive before loading from it. File colours follow a pattern that
 * depends on the entry number, so a shifted or byte-swapped read gives a wrong value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/Palette.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/Bitmap2dWriter.h"

namespace {

using Gfx2d::cPalette;
using tBytes = std::vector<uint8_t>;

// A colour that differs from entry to entry and in both bytes.
uint16_t PatternColour(uint32_t entry) { return static_cast<uint16_t>(entry * 0x0101 ^ 0x5A3C); }

// Colours are stored low byte first: entry 1 is 0x5B3D, written as 3D 5B. With an odd size the
// last byte stays 0, so 511 bytes hold 255 whole colours.
tBytes PaletteFile(size_t bytes) {
    tBytes file(bytes);
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        const uint16_t colour = PatternColour(static_cast<uint32_t>(i / 2));
        file[i] = static_cast<uint8_t>(colour & 0xFF);
        file[i + 1] = static_cast<uint8_t>(colour >> 8);
    }
    return file;
}

// The game's archive over a folder of the test's own.
class PaletteTest : public ::testing::Test {
protected:
    // The archive outlives the test, so the folder goes first and the reinitialisation follows; in
    // the other order the archive would be set up while the files still exist.
    void TearDown() override {
        // Leaves the archive without this test's files.
        mFolders.reset();
        RomArchive().InitWithoutResourceManager();
    }

    // Reinitialising after the write makes the archive take up the new files, so this has to come
    // before any Load of them.
    void WriteArchive(const std::vector<sArchiveFile>& files) {
        std::string error;
        ASSERT_TRUE(WriteRomArchive(mFolders->Bundle(), files, &error)) << error;
        RomArchive().InitWithoutResourceManager();
    }

    std::unique_ptr<cTestFolders> mFolders = std::make_unique<cTestFolders>();
};

TEST_F(PaletteTest, LoadReadsTheFirst512BytesAndClearsEntry0) {
    // A palette is 256 colours of 2 bytes. The longer file has 88 bytes more, which are ignored.
    WriteArchive({{"exact.pal", PaletteFile(512)}, {"long.pal", PaletteFile(600)}});
    for (const char* name : {"exact.pal", "long.pal"}) {
        SCOPED_TRACE(name);
        cPalette palette(Gfx2d::kPaletteBottomBackgrounds);
        // The file's entry 0 is 0x5A3C, so the 0 found after loading comes from the clearing and
        // not from the file.
        ASSERT_NE(PatternColour(0), 0);
        ASSERT_TRUE(palette.Load(name));
        EXPECT_EQ(palette.Entry(0), 0);
        for (uint32_t entry = 1; entry < cPalette::kColourCount; ++entry) {
            ASSERT_EQ(palette.Entry(entry), PatternColour(entry)) << "entry " << entry;
        }
        EXPECT_EQ(palette.PaletteId(), Gfx2d::kPaletteBottomBackgrounds);
    }
}

TEST_F(PaletteTest, AnUnreadableFileLeavesThePaletteAsItWas) {
    // One byte too few, no bytes at all and, in the loop, a name the archive does not have.
    WriteArchive({{"short.pal", PaletteFile(511)}, {"empty.pal", {}}});
    for (const char* name : {"short.pal", "empty.pal", "missing.pal"}) {
        SCOPED_TRACE(name);
        cPalette palette(0);
        palette.SetEntry(0, 0, 0x1234);
        palette.SetEntry(15, 15, 0x7FFF);
        cTraceCapture trace;
        EXPECT_FALSE(palette.Load(name));
        EXPECT_TRUE(trace.Contains(name)) << trace.Lines();
        EXPECT_EQ(palette.Entry(0), 0x1234);
        EXPECT_EQ(palette.Entry(255), 0x7FFF);
        // The short file holds 0x5B3D for this entry; a 0 shows that nothing was copied before the
        // load failed.
        EXPECT_EQ(palette.Entry(1), 0);
    }
}

TEST_F(PaletteTest, EntriesAreAddressedByRowAndIndex) {
    cPalette palette(1);
    palette.SetEntry(3, 5, 0xABCD);
    palette.SetEntry(15, 0, 0x0042);
    // Outside the palette: ignored.
    palette.SetEntry(16, 0, 0x1111);
    // Without a check on the index this would land in row 1, at entry 16, which the loop below
    // expects to be 0.
    palette.SetEntry(0, 16, 0x2222);

    EXPECT_EQ(palette.Entry(3 * 16 + 5), 0xABCD);
    EXPECT_EQ(palette.GetRow(3)[5], 0xABCD);
    EXPECT_EQ(palette.GetRow(15)[0], 0x0042);
    for (uint32_t entry = 0; entry < cPalette::kColourCount; ++entry) {
        // Skips the two entries written above; row 15, index 0 is entry 240.
        if (entry == 3 * 16 + 5 || entry == 240) continue;
        EXPECT_EQ(palette.Entry(entry), 0) << "entry " << entry;
    }
    EXPECT_EQ(palette.Apply(), 1);
}

TEST_F(PaletteTest, TheSourceTextBecomesALoadablePalette) {
    const char* source =
        "# comment\n"
        "0   31 31 31   # entry 0 is cleared on load\n"
        "1   31  0  0\n"
        "17   0 31  0\n"
        "255  1  2  3\n";
    sArchiveFile file{"made.pal", {}};
    std::string error;
    ASSERT_TRUE(ConvertPaletteText(source, file.bytes, &error)) << error;
    // Four listed entries still give a full-size file, which Load requires; the entries left out
    // are 0.
    ASSERT_EQ(file.bytes.size(), 512u);
    WriteArchive({file});

    cPalette palette(0);
    ASSERT_TRUE(palette.Load("made.pal"));
    EXPECT_EQ(palette.Entry(0), 0);
    EXPECT_EQ(palette.Entry(1), 31);
    EXPECT_EQ(palette.Entry(17), 31 * 32);
    // Red is in the low five bits, then green, then blue: 1 + 64 + 3072 = 3137.
    EXPECT_EQ(palette.Entry(255), 1 + 2 * 32 + 3 * 1024);
    EXPECT_EQ(palette.Entry(2), 0);
}

TEST_F(PaletteTest, MalformedPaletteSourcesNameTheirLine) {
    const char* sources[] = {"1 2 3\n", "\n256 0 0 0\n", "1 32 0 0\n", "x 0 0 0\n"};
    const char* lines[] = {"line 1", "line 2", "line 1", "line 1"};
    for (size_t i = 0; i < std::size(sources); ++i) {
        tBytes out;
        std::string error;
        EXPECT_FALSE(ConvertPaletteText(sources[i], out, &error)) << sources[i];
        EXPECT_NE(error.find(lines[i]), std::string::npos) << error;
    }
}

TEST_F(PaletteTest, TheManagerLoadsEachScreensBackgroundPalette) {
    tBytes top = PaletteFile(512);
    tBytes bottom(512, 0);
    // Entry 1 of the bottom file is 0x1234 where the top file has 0x5B3D, so mixing up the screens
    // would be noticed.
    bottom[2] = 0x34;
    bottom[3] = 0x12;
    WriteArchive({{"TopScreenPaletteBg.pal", top},
                  {"BottomScreenPaletteBg.pal", bottom},
                  {"help.pal", PaletteFile(512)}});
    Gfx2d::cBgManager& manager = Gfx2d::BgManager();
    EXPECT_EQ(manager.Palette(0).PaletteId(), Gfx2d::kPaletteTopBackgrounds);
    EXPECT_EQ(manager.Palette(1).PaletteId(), Gfx2d::kPaletteBottomBackgrounds);

    EXPECT_EQ(manager.LoadDefaultPalette(0), 1);
    EXPECT_EQ(manager.LoadDefaultPalette(1), 1);
    EXPECT_EQ(manager.Palette(0).Entry(1), PatternColour(1));
    EXPECT_EQ(manager.Palette(1).Entry(1), 0x1234);

    EXPECT_EQ(manager.LoadPalette(1, "help.pal"), 1);
    EXPECT_EQ(manager.Palette(1).Entry(1), PatternColour(1));
    // A file that is not there still answers 1 and keeps the palette.
    cTraceCapture trace;
    EXPECT_EQ(manager.LoadPalette(1, "missing.pal"), 1);
    EXPECT_EQ(manager.Palette(1).Entry(1), PatternColour(1));
}

}  // namespace
