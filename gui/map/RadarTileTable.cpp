/*
 * Parses little-endian 16-bit words into a grid of tile ids and answers lookups by column and row.
 * Load clears the table first and fills it only after both length checks, so after a failed load
 * the table is empty and TileId gives kNone for every cell.
 */
#include "gui/map/RadarTileTable.h"

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/Trace.h"

namespace Gui {

bool cRadarTileTable::Load(std::span<const uint8_t> bytes) {
    Clear();
    const size_t words = bytes.size() / 2;
    auto word = [&](size_t n) { return ReadLittleEndian16(bytes.data() + 2 * n); };
    if (words < kHeaderWords + 1) {
        Trace("Radar tile table: %zu bytes, shorter than its header; the radar draws blank tiles", bytes.size());
        return false;
    }
    const int32_t columns = word(2);
    const int32_t rows = word(3);
    const size_t cells = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    if (words < kHeaderWords + cells + 1) {
        Trace("Radar tile table: %d x %d tiles need %zu words, it has %zu; the radar draws blank tiles", columns,
              rows, kHeaderWords + cells + 1, words);
        return false;
    }
    mX0 = word(0);
    mY0 = word(1);
    mColumns = columns;
    mRows = rows;
    mBlank = word(6);
    // The extra entry repeats the overlay id, so the vector of a loaded table is never empty, even
    // with 0 x 0 tiles, and IsLoaded can go by it alone.
    mIds.resize(cells + 1);
    for (size_t i = 0; i < cells; ++i) mIds[i] = word(kHeaderWords + i);
    mOverlay = word(kHeaderWords + cells);
    mIds[cells] = mOverlay;
    return true;
}

void cRadarTileTable::Clear() {
    mX0 = mY0 = mColumns = mRows = 0;
    mBlank = mOverlay = kNone;
    mIds.clear();
}

uint16_t cRadarTileTable::TileId(int32_t column, int32_t row) const {
    if (!Contains(column, row)) return kNone;
    return mIds[static_cast<size_t>(row) * static_cast<size_t>(mColumns) + static_cast<size_t>(column)];
}

}  // namespace Gui
