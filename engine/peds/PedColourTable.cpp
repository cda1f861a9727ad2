/*
 * Keeps palette rows filled either from ready-made rows or from little-endian bytes, and answers
 * colour lookups from them: a palette outside the table gives white, and a slot wraps.
 */
#include "engine/peds/PedColourTable.h"

#include <algorithm>

#include "engine/foundation/ByteOrder.h"

void cPedColourTable::Set(std::span<const tPedColourRow> rows) {
    const size_t count = std::min<size_t>(rows.size(), kMaxRows);
    mRows.assign(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(count));
}

bool cPedColourTable::SetBytes(std::span<const uint8_t> bytes) {
    // Cleared before the size check, so a refused image leaves no old rows: 64 bytes give two
    // rows, 40 are refused.
    mRows.clear();
    if (bytes.empty() || bytes.size() % kRowBytes != 0) return false;
    const size_t count = std::min<size_t>(bytes.size() / kRowBytes, kMaxRows);
    mRows.resize(count);
    for (size_t r = 0; r < count; ++r) {
        for (size_t c = 0; c < mRows[r].size(); ++c) {
            mRows[r][c] = ReadLittleEndian16(&bytes[r * kRowBytes + 2 * c]);
        }
    }
    return true;
}

uint16_t cPedColourTable::Colour(int32_t palette, int32_t slot) const {
    if (palette < 0 || palette >= Count()) return kWhite;
    return static_cast<uint16_t>(mRows[static_cast<size_t>(palette)][static_cast<size_t>(slot) & 15u] & 0x7FFF);
}
