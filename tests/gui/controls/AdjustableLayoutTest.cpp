/*
 * Tests the layout of the touch controls a player can move and resize, from the plain functions
 * for size, clamping and parsing up to saving a file and having the touch layer place the buttons
 * from it. The plain tests pass in a made-up screen and need no set-up. Those on the
 * AdjustableLayoutTest fixture work with a real file in a test folder and with state shared by the
 * whole process (save record, view size, file fault, touch layout), which the fixture resets
 * around each test. FileBytes spells out the file format independently of the code that saves it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "engine/core/SaveGame.h"
#include "gui/controls/AdjustableLayout.h"
#include "gui/controls/TouchLayer.h"
#include "platform/base/EnginePlatform.h"
#include "platform/base/FileStream.h"
#include "tests/platform/host/TestFolders.h"

namespace {

// The file as its layout says: 11 records of little-endian int32 x, y and
// size, nothing else.
std::vector<uint8_t> FileBytes(const adjustable::tRecords& records) {
    std::vector<uint8_t> bytes;
    for (const sAdjustableRecord& record : records) {
        for (const int32_t field : {record.x, record.y, record.size}) {
            // The unsigned cast gives negative values a defined bit pattern before the shifts, so
            // -1 becomes FF FF FF FF. The lowest byte goes first: 300 is stored as 2C 01 00 00.
            // Eleven records of three fields of four bytes make 132 bytes.
            const auto bits = static_cast<uint32_t>(field);
            bytes.push_back(static_cast<uint8_t>(bits));
            bytes.push_back(static_cast<uint8_t>(bits >> 8));
            bytes.push_back(static_cast<uint8_t>(bits >> 16));
            bytes.push_back(static_cast<uint8_t>(bits >> 24));
        }
    }
    return bytes;
}

// Places inside the usable area of a 1024 x 768 phone for every size.
adjustable::tRecords SomeRecords() {
    adjustable::tRecords records{};
    for (size_t i = 0; i < records.size(); ++i) {
        // The x values run from 150 to 850, the y values from 300 to 380, and the sizes go through
        // all six from 0 to 5. Record 7, for one, is {640, 340, 1}. The parse tests depend on
        // these places needing no correction, as they expect them back unchanged.
        records[i] = {150 + 70 * static_cast<int32_t>(i), 300 + 20 * static_cast<int32_t>(i % 5),
                      static_cast<int32_t>(i % 6)};
    }
    return records;
}

// A file that can't be opened yields an empty vector, so a caller that needs the file to exist has
// to check the size.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating matters when a shorter file replaces a longer one. The stream closes on return, so
// the bytes can be read back straight away.
void WriteAll(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

sAdjustableScreen Screen(float w, float h, bool over190 = false) {
    // The phone flag keeps its default; a test that wants a tablet clears it itself.
    sAdjustableScreen screen;
    screen.width = w;
    screen.height = h;
    screen.over190 = over190;
    return screen;
}

// Inside the area ClampAdjustablePosition keeps, give or take what the
// truncations to whole pixels and whole virtual units lose.
void ExpectInsideUsableArea(int32_t x, int32_t y, int32_t size, const sAdjustableScreen& screen) {
    const float slack = screen.Scale() + 2.0f;
    // A button reaches 0.8 of its half size in pixels. For size 2 on a 1024 x 768 phone that is
    // 0.8 * 72.9 = 58.32, so before the slack x may run from 58.32 to 965.68 and y from 211.92 to
    // 686.64.
    const float a = GetAdjustableButtonSize(size, true, screen);
    const float margin = screen.over190 ? 0.04f * screen.width : 0.0f;
    EXPECT_GE(x, 0.8f * a + margin - slack);
    EXPECT_LE(x, screen.width - 0.8f * a - margin + slack);
    EXPECT_GE(y, 0.8f * a + 0.2f * screen.height - slack);
    EXPECT_LE(y, screen.height - 0.8f * a - 0.03f * screen.height + slack);
}

class AdjustableLayoutTest : public ::testing::Test {
protected:
    // The save record is cleared before the reload, so that settings left by an earlier test can't
    // influence the layout loaded here.
    void SetUp() override {
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        TouchControlLayer::ReloadLayout();
    }
    void TearDown() override {
        // Cleared first, so a fault still set when a test ends early can't disturb the reload
        // below or the next test.
        SetFileFault(eFileFault::None);
        ClearView();
        TouchControlLayer::ReloadLayout();
    }
    std::filesystem::path File() const { return mFolders.Documents() / adjustable::kFileName; }
    // Element 0 holds the x values and element 1 the y values, both in pixels and indexed by
    // button.
    static std::array<std::array<int32_t, 11>, 2> Positions() {
        std::array<std::array<int32_t, 11>, 2> at{};
        TouchControlLayer::GetAdjustablePositions(at[0], at[1]);
        return at;
    }

    cTestFolders mFolders;
};

}  // namespace

// The flag in the second argument multiplies by the screen height over 768: at 1536 the factor is
// 2, which takes 72.9 to 145.8.
TEST(AdjustableSizeTest, HalfSizesPerDeviceAndScaledByTheScreenHeight) {
    sAdjustableScreen phone = Screen(2048, 1536);
    EXPECT_FLOAT_EQ(GetAdjustableButtonSize(2, false, phone), 72.9f);
    EXPECT_FLOAT_EQ(GetAdjustableButtonSize(2, true, phone), 145.8f);
    EXPECT_FLOAT_EQ(GetAdjustableButtonSize(5, false, phone), 121.5f);
    sAdjustableScreen tablet = phone;
    tablet.phone = false;
    EXPECT_FLOAT_EQ(GetAdjustableButtonSize(0, false, tablet), 38.25f);
    EXPECT_FLOAT_EQ(GetAdjustableButtonSize(9, false, tablet), 60.75f) << "an unknown size counts as size 2";
}

// With a reach of 40, the top limit at 768 high is 0.2 * 768 + 40 = 193.6 and the bottom one 768 -
// 40 - 0.03 * 768 = 704.96. The side margin of 0.04 * 2436 = 97.44 depends on the flag and not on
// the width, which the last case shows by using the same screen without it.
TEST(AdjustableClampTest, TheTopFifthTheBottomStripAndOnWideScreensTheSidesStayFree) {
    struct sCase {
        sAdjustableScreen screen;
        sAdjustablePoint in;
        sAdjustablePoint out;
    };
    // Half size 50: a reach of 40.
    const std::array<sCase, 6> kCases = {{
        {Screen(1024, 768), {0, 0}, {40, 40 + 153.6f}},
        {Screen(1024, 768), {5000, 5000}, {1024 - 40, 768 - 40 - 23.04f}},
        {Screen(1024, 768), {500, 400}, {500, 400}},
        {Screen(2436, 1125, true), {0, 0}, {40 + 97.44f, 40 + 225}},
        {Screen(2436, 1125, true), {3000, 600}, {2436 - 40 - 97.44f, 600}},
        {Screen(2436, 1125, false), {0, 600}, {40, 600}},
    }};
    for (const sCase& c : kCases) {
        const sAdjustablePoint out = ClampAdjustablePosition(c.in, 50.0f, c.screen);
        EXPECT_NEAR(out.x, c.out.x, 0.01f) << c.in.x << "," << c.in.y << " on " << c.screen.width;
        EXPECT_NEAR(out.y, c.out.y, 0.01f) << c.in.x << "," << c.in.y << " on " << c.screen.width;
    }
}

TEST(AdjustableParseTest, OnlyExactly132BytesAreAFile) {
    const std::vector<uint8_t> good = FileBytes(SomeRecords());
    // Empty, a single record, one byte short, one byte over and two files' worth. The resize cuts
    // the good bytes or pads them with zeros.
    for (const size_t size : {size_t{0}, size_t{12}, size_t{131}, size_t{133}, size_t{264}}) {
        std::vector<uint8_t> bytes = good;
        bytes.resize(size, 0);
        adjustable::tRecords records = SomeRecords();
        // A marker that the good bytes don't hold, as their first x is 150, so a parser that wrote
        // before checking the length would show.
        records[0].x = 777;
        EXPECT_FALSE(ParseAdjustableConfig(bytes, records, Screen(1024, 768))) << size;
        EXPECT_EQ(records[0].x, 777) << "a rejected file changes nothing";
    }
    adjustable::tRecords records{};
    ASSERT_TRUE(ParseAdjustableConfig(good, records, Screen(1024, 768)));
    EXPECT_EQ(records, SomeRecords());
}

TEST(AdjustableParseTest, DamagedFieldsAreMendedSizeTo2AndPlacesIntoTheUsableArea) {
    adjustable::tRecords damaged = SomeRecords();
    // Record 0 has a valid size but a place in the corner, record 1 a size just past the last,
    // record 2 a good place with a bad size, and record 3 extremes in all fields. Record 2 must
    // keep its x of 500, as a bad size alone doesn't move a button.
    damaged[0] = {0, 0, 0};
    damaged[1] = {-2000000000, 2000000000, 6};
    damaged[2] = {500, 400, -1};
    damaged[3] = {INT32_MAX, INT32_MIN, INT32_MAX};
    adjustable::tRecords records{};
    const sAdjustableScreen screen = Screen(1024, 768);
    ASSERT_TRUE(ParseAdjustableConfig(FileBytes(damaged), records, screen));
    EXPECT_EQ(records[1].size, 2);
    EXPECT_EQ(records[2].size, 2);
    EXPECT_EQ(records[3].size, 2);
    EXPECT_EQ(records[2].x, 500);
    // Checked with the mended size, because the reach, and so the usable area, depends on it.
    for (const sAdjustableRecord& record : records) ExpectInsideUsableArea(record.x, record.y, record.size, screen);
}

TEST_F(AdjustableLayoutTest, SavingWritesTheElevenRecordsInButtonOrder) {
    const adjustable::tRecords records = SomeRecords();
    ASSERT_TRUE(WriteAdjustableConfig(records));
    const std::vector<uint8_t> written = ReadAll(File());
    ASSERT_EQ(written.size(), 132u);
    EXPECT_EQ(written, FileBytes(records));
    EXPECT_FALSE(std::filesystem::exists(mFolders.Documents() / "Adjustable.cfg.new"));
    adjustable::tRecords back{};
    ASSERT_TRUE(ReadAdjustableConfig(back));
    EXPECT_EQ(back, records);
}

TEST_F(AdjustableLayoutTest, ASavedFilePlacesEveryControlWhereItWasToWithinAPixel) {
    for (const auto& [w, h] : {std::array<uint32_t, 2>{1024, 768}, std::array<uint32_t, 2>{1136, 640}}) {
        SetViewSize(w, h);
        adjustable::tRecords records = SomeRecords();
        for (sAdjustableRecord& record : records) {
            // Keeps each button at the same fraction of the height: 300 becomes 250 on the 640
            // pixel screen.
            record.y = static_cast<int32_t>(static_cast<float>(record.y) * static_cast<float>(h) / 768.0f);
        }
        ASSERT_TRUE(WriteAdjustableConfig(records));
        // Nothing is reloaded in between, so the save itself has to place the controls. Places
        // pass through whole virtual units, which are 640 / 768 = 0.83 pixel on the second screen,
        // hence the tolerance of one pixel.
        const auto at = Positions();
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_NEAR(at[0][i], records[i].x, 1) << w << " button " << i;
            EXPECT_NEAR(at[1][i], records[i].y, 1) << w << " button " << i;
            // Button numbers are not indexes of the layout table; kButtons maps one to the other.
            // The radius there is in virtual units, so the size is asked for unscaled.
            const sButtonConfigEntry& entry = TouchControlLayer::Layout().Entry(adjustable::kButtons[i].entry);
            EXPECT_FLOAT_EQ(entry.radius, GetAdjustableButtonSize(records[i].size, false)) << i;
        }
    }
}

TEST_F(AdjustableLayoutTest, AFailedSaveKeepsTheOldFileAndTheLayout) {
    adjustable::tRecords first = SomeRecords();
    ASSERT_TRUE(WriteAdjustableConfig(first));
    const std::vector<uint8_t> before = ReadAll(File());
    const auto placed = Positions();
    adjustable::tRecords second = first;
    // Makes the second set differ from the first, so that a save which got through in part would
    // change the bytes or the places.
    for (sAdjustableRecord& record : second) record.x += 10;
    for (const eFileFault fault : {eFileFault::Open, eFileFault::Write, eFileFault::Sync, eFileFault::Rename}) {
        SetFileFault(fault);
        EXPECT_FALSE(WriteAdjustableConfig(second)) << static_cast<int>(fault);
        // Lifted before the checks, so they look at what the failed save left behind with no fault
        // active.
        SetFileFault(eFileFault::None);
        EXPECT_EQ(ReadAll(File()), before) << static_cast<int>(fault);
        EXPECT_EQ(Positions(), placed) << static_cast<int>(fault);
        EXPECT_FALSE(std::filesystem::exists(mFolders.Documents() / "Adjustable.cfg.new"));
    }
}

TEST_F(AdjustableLayoutTest, AMissingOrShortFileLeavesTheLayoutFilesPlaces) {
    // The test folder starts without a saved file, so these are the places both refusals must
    // leave alone.
    const auto builtIn = Positions();
    EXPECT_FALSE(TouchControlLayer::ApplyAdjustableLayout());
    WriteAll(File(), std::vector<uint8_t>(100, 0));
    EXPECT_FALSE(TouchControlLayer::ApplyAdjustableLayout());
    EXPECT_EQ(Positions(), builtIn);
}

TEST_F(AdjustableLayoutTest, RandomBytesNeverPutAControlOutsideTheUsableArea) {
    SetViewSize(2436, 1125);
    const sAdjustableScreen screen = CurrentAdjustableScreen();
    // Without this flag the side margins would drop out of the check further down.
    ASSERT_TRUE(screen.over190);
    // A fixed seed repeats the same bytes on each run, so a failing round can be reproduced by its
    // number.
    std::mt19937 random(85);
    for (int round = 0; round < 200; ++round) {
        // Starts each round from the layout file's places, so that a result can't be left over
        // from the round before.
        TouchControlLayer::ReloadLayout();
        // Mostly whole files, so that the fields themselves are tried.
        const size_t size = round % 4 == 0 ? random() % 300 : 132;
        std::vector<uint8_t> bytes(size);
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
        WriteAll(File(), bytes);
        const bool applied = TouchControlLayer::ApplyAdjustableLayout();
        // Compares the size and not the round, since a random length may happen to be 132 as well.
        EXPECT_EQ(applied, size == 132) << round;
        if (!applied) continue;
        const auto at = Positions();
        for (size_t i = 0; i < at[0].size(); ++i) {
            const float radius = TouchControlLayer::Layout().Entry(adjustable::kButtons[i].entry).radius;
            // The size in the file may have been mended, so the one in use is found from the
            // radius. The search stops at 5 at the latest, and the assertion after it then fails
            // if that radius doesn't match either. Exact comparison works because both values come
            // from the same size table.
            int32_t index = 0;
            while (index < 5 && GetAdjustableButtonSize(index, false, screen) != radius) ++index;
            ASSERT_EQ(GetAdjustableButtonSize(index, false, screen), radius) << "a size of the table";
            ExpectInsideUsableArea(at[0][i], at[1][i], index, screen);
        }
    }
}
