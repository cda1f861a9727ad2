// The radar's tile table: its layout, and tables too short for what they
// claim.

#include "gui/map/RadarTileTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using Gui::cRadarTileTable;

std::vector<uint8_t> Words(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> bytes;
    for (const uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

TEST(RadarTileTableTest, TheHeaderTheGridRowByRowAndTheOverlayFollowEachOther) {
    cRadarTileTable table;
    // x0 512, y0 256, 3 columns, 2 rows, two unused words, blank 40, the
    // tiles, overlay 99.
    ASSERT_TRUE(table.Load(Words({512, 256, 3, 2, 7, 7, 40, 1, 2, 3, 4, 0xFFFF, 6, 99})));
    EXPECT_EQ(table.X0(), 512);
    EXPECT_EQ(table.Y0(), 256);
    EXPECT_EQ(table.Columns(), 3);
    EXPECT_EQ(table.Rows(), 2);
    EXPECT_EQ(table.BlankId(), 40);
    EXPECT_EQ(table.OverlayId(), 99);
    EXPECT_EQ(table.TileId(0, 0), 1);
    EXPECT_EQ(table.TileId(2, 0), 3);
    EXPECT_EQ(table.TileId(0, 1), 4);
    EXPECT_EQ(table.TileId(1, 1), 0xFFFF);
    EXPECT_EQ(table.TileId(2, 1), 6);
    for (const auto& [column, row] : {std::pair{3, 0}, std::pair{0, 2}, std::pair{-1, 0}, std::pair{0, -1}}) {
        EXPECT_EQ(table.TileId(column, row), cRadarTileTable::kNone) << column << ", " << row;
    }
}

TEST(RadarTileTableTest, ATableShorterThanItsHeaderOrItsGridIsRefused) {
    const std::vector<uint8_t> cases[] = {
        {},
        Words({0, 0, 1, 1, 0, 0}),                // not even the header
        Words({0, 0, 2, 2, 0, 0, 40, 1, 2, 3}),   // four tiles claimed, three there
        Words({0, 0, 2, 2, 0, 0, 40, 1, 2, 3, 4}),  // no overlay word
        Words({0, 0, 0xFFFF, 0xFFFF, 0, 0, 40, 1}),
        {1, 2, 3},
    };
    for (const auto& bytes : cases) {
        cRadarTileTable table;
        EXPECT_FALSE(table.Load(bytes)) << bytes.size();
        EXPECT_FALSE(table.IsLoaded());
        EXPECT_EQ(table.BlankId(), cRadarTileTable::kNone);
        EXPECT_EQ(table.TileId(0, 0), cRadarTileTable::kNone);
    }
    // A good table is dropped by a bad one that follows.
    cRadarTileTable table;
    ASSERT_TRUE(table.Load(Words({0, 0, 1, 1, 0, 0, 40, 5, 6})));
    EXPECT_FALSE(table.Load(Words({0, 0, 1, 1})));
    EXPECT_EQ(table.TileId(0, 0), cRadarTileTable::kNone);
}

}  // namespace
