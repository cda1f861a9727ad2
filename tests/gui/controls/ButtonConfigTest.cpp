/*
 * Tests the table of touch buttons: how a layout file is corrected and spread over a wide screen,
 * how the saved settings choose the file, what is left when it can't be used, and how the readable
 * text form is converted to the file format. The ReadFile tests pass bytes and screen values
 * straight in, while those on LoadButtonConfigTest put files in a test bundle folder and set the
 * view and save record the loader reads. Expected numbers are written as sums, the file's value
 * first, so each correction can be seen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/SaveGame.h"
#include "engine/foundation/Trace.h"
#include "gui/controls/ButtonConfig.h"
#include "platform/base/EnginePlatform.h"
#include "tests/gui/controls/LayoutFileBytes.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ButtonConfigWriter.h"
#include "tools/sampledata/PakSources.h"

namespace {

// A layout with entries on both halves, at the half line (512 and 513), the
// pause control (entry 14) on the right, and one x near the int16 limit.
const std::vector<sLayoutFileEntry> kLayout = {
    {0, 122, 484, 9.0f}, {1, 952, 484},  {2, 952, 380}, {1, 900, 400}, {2, 900, 500},
    {1, 850, 380},       {2, 850, 484},  {3, 70, 484},  {4, 174, 484}, {5, 242, 604},
    {6, 50, 170},        {7, 512, 384},  {8, 32700, 658}, {9, 513, 320}, {10, 600, 20},
    {11, 848, 484},      {11, 930, 460}, {12, 960, 350}, {-1, 1, 2},   {13, 3, 4},
};

// The index of a table entry and what it must hold; several entries may share one control.
struct sExpected {
    int32_t entry;
    int32_t control;
    int32_t x;
    int32_t y;
};

void ExpectEntries(const cButtonConfig& table, const std::vector<sExpected>& expected) {
    for (const sExpected& e : expected) {
        // Adds the entry's index to a failure message. The checks don't stop at the first
        // mismatch, so one run shows all wrong entries.
        SCOPED_TRACE("entry " + std::to_string(e.entry));
        const sButtonConfigEntry& entry = table.Entry(e.entry);
        EXPECT_EQ(entry.control, e.control);
        EXPECT_EQ(entry.x, e.x);
        EXPECT_EQ(entry.y, e.y);
    }
}

// H is half of what the virtual screen has beyond 1024: (1366 - 1024) / 2 = 171. An x up to 512
// moves left by H and one from 513 moves right.
TEST(ButtonConfigTest, AFileOnA1366By768PhoneIsFixedUpShiftedAndExchanged) {
    // 1366 x 768: the virtual screen is 1366 wide, H = 171.
    cButtonConfig table;
    ASSERT_TRUE(table.ReadFile(LayoutFileBytes(kLayout), {171, false, true}));
    // In the exchange, entry 9 takes entry 3's height less 50 (400 to 350), entries 4 and 6 take
    // entry 9's 604, and entries 3 and 5 take entry 4's 500 less 25. Entry 12 would reach 32700 +
    // 171 = 32871 and is held at 32767. What the file has for entries 18 and 19 is dropped in
    // favour of copies made after the corrections and the shift, with the controls of entries 9
    // and 15.
    ExpectEntries(table, {
                             {0, 0, 122 - 171, 484},
                             {1, 1, 952 + 171, 484},
                             {2, 2, 952 + 171, 380},
                             // 3 and 4: the fix-ups (-50, -25), then the heights
                             // exchanged with entry 9 (604) and 5's.
                             {3, 1, 900 + 171, 500 - 25},
                             {4, 2, 900 + 171, 604},
                             {5, 1, 850 + 171, 500 - 25},
                             {6, 2, 850 + 171, 604},
                             {7, 3, 70 - 171, 484},
                             {8, 4, 174 - 171, 484},
                             {9, 5, 242 - 171, 400 - 50},
                             {10, 6, 50 - 171, 170},
                             {11, 7, 512 - 171, 384},
                             {12, 8, 32767, 658},
                             {13, 9, 513 + 171, 320},
                             {14, 10, 600 + 171, 20},
                             {15, 11, 848 - 25 + 171, 484 - 25},
                             {16, 11, 930 + 171, 460},
                             {17, 12, 960 + 171, 350 - 25},
                             // The copies of entries 9 and 15.
                             {18, 5, 242 - 171, 400 - 50},
                             {19, 11, 848 - 25 + 171, 484 - 25},
                         });
    // The radius comes from the device and not from the file: entry 0 has 9.0 there and still ends
    // at 104. Entries 0 and 11 have radii of their own, so they are checked apart.
    for (int32_t n = 1; n < cButtonConfig::kEntryCount; ++n) {
        if (n == 11) continue;
        EXPECT_FLOAT_EQ(table.Entry(n).radius, 72.9f) << n;
    }
    EXPECT_FLOAT_EQ(table.Entry(0).radius, 104.0f);
    EXPECT_FLOAT_EQ(table.Entry(11).radius, 150.0f);
}

// Here H is (1662 - 1024) / 2 = 319. The pause control gets 600 + 319 + 52 = 971, while its
// neighbours on the right lose 52.
TEST(ButtonConfigTest, OnAScreenWiderThan19To1EveryHalfMovesIn52UnitsButThePauseControlMovesRight) {
    // 2436 x 1125: 1662 virtual units wide, H = 319; a tablet.
    cButtonConfig table;
    ASSERT_TRUE(table.ReadFile(LayoutFileBytes(kLayout), {319, true, false}));
    // Entry 12 fixes the order of the steps: 32700 + 319 is clamped to 32767 first and then moved
    // in to 32715. Clamping last would leave it at 32767.
    ExpectEntries(table, {
                             {0, 0, 122 - 319 + 52, 484},
                             {1, 1, 952 + 319 - 52, 484},
                             {2, 2, 952 + 319 - 52, 380},
                             {3, 1, 900 + 319 - 52, 475},
                             {4, 2, 900 + 319 - 52, 604},
                             {5, 1, 850 + 319 - 52, 475},
                             {6, 2, 850 + 319 - 52, 604},
                             {7, 3, 70 - 319 + 52, 484},
                             {8, 4, 174 - 319 + 52, 484},
                             {9, 5, 242 - 319 + 52, 350},
                             {10, 6, 50 - 319 + 52, 170},
                             {11, 7, 512 - 319 + 52, 384},
                             // Clamped to the int16 limit, then moved in.
                             {12, 8, 32767 - 52, 658},
                             {13, 9, 513 + 319 - 52, 320},
                             {14, 10, 600 + 319 + 52, 20},
                             {15, 11, 823 + 319 - 52, 459},
                             {16, 11, 930 + 319 - 52, 460},
                             {17, 12, 960 + 319 - 52, 325},
                             {18, 5, 242 - 319 + 52, 350},
                             {19, 11, 823 + 319 - 52, 459},
                         });
    EXPECT_FLOAT_EQ(table.Entry(5).radius, 60.75f);
}

TEST(ButtonConfigTest, AShortFileChangesNothing) {
    cButtonConfig table;
    table.SetBuiltIn(100);
    // A copy taken before the read, so it can't change along with the table.
    const cButtonConfig::tEntries before = table.Entries();
    std::vector<uint8_t> bytes = LayoutFileBytes(kLayout);
    bytes.resize(240);
    EXPECT_FALSE(table.ReadFile(bytes, {0, false, true}));
    for (int32_t n = 0; n < cButtonConfig::kEntryCount; ++n) EXPECT_EQ(table.Entry(n).x, before[n].x) << n;
}

// Supplies what LoadButtonConfig takes from its surroundings: a bundle folder, a save record and a
// view of 1366 x 768, which gives the shift of 171 used in the expected values.
class LoadButtonConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Zero bytes also select layout 0. The record is shared by the whole process, so TearDown
        // clears it again.
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        SetViewSize(1366, 768);
    }
    void TearDown() override {
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        ClearView();
    }
    void Write(const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(mFolders.Bundle() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static void SetLayoutIndex(uint32_t index) {
        uint8_t* settings = SaveGameRecord().bytes + savegame::kSettings;
        // Sets the top two bits of the second settings byte and zeroes the other six: index 2
        // gives 0x80. Just 0 to 3 fit, as 4 << 6 is 256 and would be cut to 0.
        settings[1] = static_cast<uint8_t>(index << 6);  // bits 14-15
    }

    cTestFolders mFolders;
};

TEST_F(LoadButtonConfigTest, TheSettingsChooseTheFile) {
    Write("buttonConfig", LayoutFileBytes(kLayout));
    std::vector<sLayoutFileEntry> other = kLayout;
    // Gives the two files a different first x, so the entry shows which one was read: 300 - 171 =
    // 129 or 122 - 171 = -49.
    other[0].x = 300;
    // File names count from one and the first has no number, so index 2 means buttonConfig3.
    Write("buttonConfig3", LayoutFileBytes(other));
    cButtonConfig table;
    SetLayoutIndex(2);
    EXPECT_EQ(SavedButtonConfigIndex(), 2);
    ASSERT_TRUE(LoadButtonConfig(table));
    EXPECT_EQ(table.FileIndex(), 2);
    EXPECT_EQ(table.Entry(0).x, 300 - 171);
    // The same table is loaded again, so the second file must replace what the first one left.
    SetLayoutIndex(0);
    ASSERT_TRUE(LoadButtonConfig(table));
    EXPECT_EQ(table.Entry(0).x, 122 - 171);
    EXPECT_EQ(table.FileIndex(), 0);
}

TEST_F(LoadButtonConfigTest, AMissingOrShortFileLeavesTheBuiltInTableWithOneLogLine) {
    std::vector<uint8_t> hundred = LayoutFileBytes(kLayout);
    hundred.resize(100);
    Write("buttonConfig", hundred);
    for (const uint32_t index : {0u, 1u}) {  // short, then missing
        SCOPED_TRACE(index);
        SetLayoutIndex(index);
        cButtonConfig table;
        // Starts the capture right before the load, so that the count of lines below covers the
        // load alone.
        cTraceCapture capture;
        EXPECT_FALSE(LoadButtonConfig(table));
        // The trailing space keeps the first name from matching inside "buttonConfig2".
        const std::string name = index == 0 ? "buttonConfig " : "buttonConfig2";
        EXPECT_TRUE(capture.Contains(name)) << capture.Lines();
        EXPECT_EQ(std::count(capture.Lines().begin(), capture.Lines().end(), '\n'), 1) << capture.Lines();
        // The built-in table for H = 171, with the device's radii and the
        // vehicle copies.
        ExpectEntries(table, {
                                 {0, 0, 122, 484},
                                 {1, 1, 952 + 171, 484},
                                 {9, 5, 242, 604},
                                 {14, 10, 450, 20},
                                 {15, 11, 848 + 171, 484},
                                 {18, 5, 242, 604},
                                 {19, 11, 848 + 171, 484},
                             });
        EXPECT_FLOAT_EQ(table.Entry(0).radius, 104.0f);
        EXPECT_FLOAT_EQ(table.Entry(11).radius, 150.0f);
        EXPECT_FLOAT_EQ(table.Entry(3).radius, 72.9f);
    }
}

TEST(ButtonConfigWriterTest, TheReadableTableBecomesTheFileFormat) {
    std::string text = "first 7\n";
    std::vector<sLayoutFileEntry> entries;
    for (int32_t n = 0; n < cButtonConfig::kEntryCount; ++n) {
        // Controls run from -1 to 12 and then start over, x runs from -100 to 850 and y from 700
        // down to 681, so negative numbers are tried too. A radius of 60.5 is exact in binary, so
        // the text and the struct give the same bytes.
        const sLayoutFileEntry entry{n % 14 - 1, static_cast<int16_t>(n * 50 - 100), static_cast<int16_t>(700 - n),
                                     60.5f};
        entries.push_back(entry);
        // The text after the # must be ignored by the converter, as nothing in the expected bytes
        // stands for it.
        text += "entry " + std::to_string(entry.control) + " " + std::to_string(entry.x) + " " +
                std::to_string(entry.y) + " 60.5  # " + std::to_string(n) + "\n";
    }
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ConvertButtonConfigText(text, bytes, &error)) << error;
    // The 7 from the line "first 7" has to reach the file as well, along with the entries in the
    // order they were written.
    EXPECT_EQ(bytes, LayoutFileBytes(entries, 7));
    EXPECT_FALSE(ConvertButtonConfigText("entry 0 1 2 3\n", bytes, &error)) << "19 entries missing";
    EXPECT_FALSE(ConvertButtonConfigText("entry 13 1 2 3\n", bytes, &error)) << "no control 13";
}

TEST_F(LoadButtonConfigTest, EverySampleLayoutLoadsAndKeepsItsButtonsOnTheScreen) {
    const std::filesystem::path folder = std::filesystem::path(MVK_SAMPLE_SOURCE) / "controls";
    std::string error;
    ASSERT_TRUE(WriteButtonConfigs(std::filesystem::path(MVK_SAMPLE_SOURCE), mFolders.Bundle(), error)) << error;
    // Two bits in the settings allow four layouts, and each needs a sample file.
    for (uint32_t index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        SetLayoutIndex(index);
        cButtonConfig table;
        ASSERT_TRUE(LoadButtonConfig(table));
        for (const int32_t n : {0, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 17, 18, 19}) {
            const sButtonConfigEntry& entry = table.Entry(n);
            // The virtual screen is 1366 wide around the middle 1024 units, so it runs from -171
            // to 1195.
            EXPECT_GE(entry.x, -171) << n;
            EXPECT_LE(entry.x, 1024 + 171) << n;
            EXPECT_GE(entry.y, 0) << n;
            EXPECT_LE(entry.y, 768) << n;
        }
        // The on-foot buttons stand apart from each other.
        EXPECT_NE(table.Entry(5).y, table.Entry(6).y);
    }
}

}  // namespace
