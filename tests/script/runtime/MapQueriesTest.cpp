// The map's queries of the script runtime: the navigation zone under a point
// and the distance text of a place.
#include "script/runtime/MapQueries.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Game.h"
#include "engine/core/Zones.h"
#include "engine/foundation/RomArchive.h"
#include "engine/renderer/TextTable.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// A zone file: 16-byte records of an 8-byte name and the bounds (minimum
// exclusive, maximum inclusive) in cells of 5 units as four int16.
struct sZoneBox {
    const char* name;
    int16_t minX, minY, maxX, maxY;
};
std::vector<uint8_t> ZoneFileBytes(const std::vector<sZoneBox>& boxes) {
    std::vector<uint8_t> bytes;
    for (const sZoneBox& box : boxes) {
        std::array<uint8_t, 8> name{};
        for (size_t i = 0; i < name.size() && box.name[i] != '\0'; ++i) name[i] = static_cast<uint8_t>(box.name[i]);
        bytes.insert(bytes.end(), name.begin(), name.end());
        for (const int16_t bound : {box.minX, box.minY, box.maxX, box.maxY}) Put16(bytes, static_cast<uint16_t>(bound));
    }
    return bytes;
}

// The centre of cell (cx, cy) as a 20.12 point.
sFixedVector InCell(int32_t cx, int32_t cy) { return {(cx * 5 + 2) * 4096, (cy * 5 + 2) * 4096, 0}; }

class NavigationZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(NavigationZones().LoadFromBytes(
            ZoneFileBytes({{"DWNTOWN", 0, 0, 10, 10}, {"INDUST", 10, 0, 20, 10}, {"DWNTOWN", 20, 0, 30, 10},
                           {"DST01", -10, -10, 0, 0}})));
        NavigationZones().SetByName("DWNTOWN", 149, 1, 0);
        NavigationZones().SetByName("INDUST", 166, 0, 0);
    }
    void TearDown() override { NavigationZones().Clear(); }
};

TEST_F(NavigationZoneTest, TheZoneIdIsTheNameTextOfTheZoneUnderThePoint) {
    struct sCase {
        sFixedVector point;
        int32_t zone;
    };
    const sCase cases[] = {
        {InCell(5, 5), 149},
        {InCell(15, 5), 166},
        {InCell(25, 5), 149},  // a second zone of the same name
        {InCell(40, 5), 0},    // no zone there
        {InCell(5, 40), 0},
        {InCell(-5, -5), 143},  // a zone no set-up named keeps the no-zone text
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(GetNavigationZone(c.point.x, c.point.y, c.point.z), c.zone) << c.point.x << ", " << c.point.y;
        EXPECT_EQ(GetNavigationZone(c.point), c.zone);
    }
    // Minimum exclusive, maximum inclusive: cell 10 belongs to the first.
    EXPECT_EQ(GetNavigationZone(InCell(10, 5)), 149);
    EXPECT_EQ(GetNavigationZone(InCell(11, 5)), 166);
}

TEST(NavigationZoneEmptyTest, WithoutZoneFilesEveryPointHasNoZone) {
    NavigationZones().Clear();
    EXPECT_EQ(GetNavigationZone(0, 0, 0), 0);
    EXPECT_EQ(GetNavigationZone(InCell(5, 5)), 0);
}

TEST(DistanceTextValueTest, TheNumberIsAbout1968TimesTheDistanceInWorldUnits) {
    struct sCase {
        sFixedVector place, from;
        int32_t value;
    };
    const sCase cases[] = {
        {{1000 * 4096, 0, 0}, {0, 0, 0}, 1967},
        {{0, 0, 0}, {1000 * 4096, 0, 0}, 1967},
        {{0, 0, 0}, {0, 0, 0}, 0},
        {{4096, 0, 0}, {0, 0, 0}, 1},                     // 1.968 truncated
        {{3 * 4096, 4 * 4096, 0}, {0, 0, 0}, 9},          // 5 units: 9.84
        {{0, 0, 12 * 4096}, {0, 0, 0}, 23},               // height counts too
        {{100 * 4096, 200 * 4096, 0}, {100 * 4096, 200 * 4096, 0}, 0},
        // Corner to corner of the world: 8690.7 units.
        {{3540 * 4096, 2520 * 4096, 0}, {-3540 * 4096, -2520 * 4096, 0}, 17103},
        // Points from save data or scripts may lie anywhere: opposite ends of
        // the 20.12 range give a distance past 32 bits, which stops at
        // 2^32 - 1 before the scaling (whose 32-bit result then wraps).
        {{INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MIN}, -33580},
        {{INT32_MIN, 0, 0}, {INT32_MAX, 0, 0}, -33580},
        {{INT32_MAX, 0, 0}, {0, 0, 0}, -16790},
    };
    for (const sCase& c : cases) EXPECT_EQ(DistanceTextValue(c.place, c.from), c.value) << c.place.x << " " << c.place.z;
}

class DistanceTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeTextHeap();
        std::vector<uint8_t> table = {'D', 'S', '_', 'W', 'Q', 'T'};
        Put16(table, 91);
        for (uint16_t n = 0; n < 91; ++n) {
            const std::string text = n == 90 ? " yd" : "p";
            Put16(table, static_cast<uint16_t>(text.size()));
            for (const char c : text) Put16(table, static_cast<uint16_t>(c));
        }
        std::string error;
        const std::vector<sArchiveFile> files = {{"E_PDA.wqt", table}};
        ASSERT_TRUE(WriteRomArchive(mFolders.Bundle(), files, &error)) << error;
        RomArchive().InitWithoutResourceManager();
        ASSERT_TRUE(LoadPdaSharedText("PDA"));
    }
    void TearDown() override {
        UnloadPdaSharedText();
        RomArchive().InitWithoutResourceManager();
    }

    static std::string Narrow(const uint16_t* text) {
        std::string out;
        for (; *text != 0; ++text) out.push_back(static_cast<char>(*text));
        return out;
    }

    cTestFolders mFolders;
};

TEST_F(DistanceTextTest, TheNumberIsFollowedByPdaText90) {
    std::array<uint16_t, kDistanceTextUnits> text{};
    const size_t length = FormatDistance({1000 * 4096, 0, 0}, {0, 0, 0}, text);
    EXPECT_EQ(Narrow(text.data()), "1967 yd");
    EXPECT_EQ(length, 7u);
}

TEST_F(DistanceTextTest, TheTextIsCutToItsBufferAndAlwaysEnds) {
    std::array<uint16_t, 4> small{};
    small.fill(0xFFFF);
    EXPECT_EQ(FormatDistance({1000 * 4096, 0, 0}, {0, 0, 0}, small), 3u);
    EXPECT_EQ(Narrow(small.data()), "196");

    std::array<uint16_t, 6> room{};
    EXPECT_EQ(FormatDistance({1000 * 4096, 0, 0}, {0, 0, 0}, room), 5u);
    EXPECT_EQ(Narrow(room.data()), "1967 ");

    // A larger buffer than the text's own limit still holds 31 units at most.
    std::array<uint16_t, 64> large{};
    FormatDistance({0, 0, 0}, {0, 0, 0}, large);
    EXPECT_EQ(Narrow(large.data()), "0 yd");

    std::span<uint16_t> none;
    EXPECT_EQ(FormatDistance({0, 0, 0}, {0, 0, 0}, none), 0u);
}

TEST_F(DistanceTextTest, WithoutThePdaTableTheTextIsTheNumberAlone) {
    UnloadPdaSharedText();
    std::array<uint16_t, kDistanceTextUnits> text{};
    EXPECT_EQ(FormatDistance({1000 * 4096, 0, 0}, {0, 0, 0}, text), 4u);
    EXPECT_EQ(Narrow(text.data()), "1967");
}

}  // namespace
