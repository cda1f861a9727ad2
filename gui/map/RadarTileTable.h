#pragma once
// The radar's map tile table: 16-bit words x0, y0 (the map pixel of the
// grid's top-left corner), columns, rows, two words the radar does not use,
// the blank tile's texture id, the tile ids row by row (0xFFFF none) and
// the interference overlay's texture id. A tile covers 256 x 256 map pixels.

#include <cstdint>
#include <span>
#include <vector>

namespace Gui {

class cRadarTileTable {
public:
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr int32_t kTileSize = 256;
    static constexpr uint32_t kHeaderWords = 7;

    // False (one log line, the table left empty) for bytes shorter than the
    // header or than the header, the grid and the overlay word.
    bool Load(std::span<const uint8_t> bytes);
    void Clear();
    bool IsLoaded() const { return !mIds.empty(); }

    int32_t X0() const { return mX0; }
    int32_t Y0() const { return mY0; }
    int32_t Columns() const { return mColumns; }
    int32_t Rows() const { return mRows; }
    // kNone while no table is loaded.
    uint16_t BlankId() const { return mBlank; }
    uint16_t OverlayId() const { return mOverlay; }
    bool Contains(int32_t column, int32_t row) const {
        return column >= 0 && row >= 0 && column < mColumns && row < mRows;
    }
    // kNone outside the grid.
    uint16_t TileId(int32_t column, int32_t row) const;

private:
    int32_t mX0 = 0;
    int32_t mY0 = 0;
    int32_t mColumns = 0;
    int32_t mRows = 0;
    uint16_t mBlank = kNone;
    uint16_t mOverlay = kNone;
    std::vector<uint16_t> mIds;
};

}  // namespace Gui
