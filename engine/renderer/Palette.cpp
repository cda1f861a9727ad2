/*
 * Fills a palette from an archive file and gives access to it by row. Load checks the whole file
 * before it writes a colour, so a failure leaves the previous palette usable.
 */
#include "engine/renderer/Palette.h"

#include <cassert>
#include <memory>
#include <string>

#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"

namespace Gfx2d {

bool cPalette::Load(std::string_view fileName) {
    uint32_t size = 0;
    const std::unique_ptr<uint8_t[]> file(RomArchive().LoadFile(fileName, &size));
    const std::string name(fileName);
    if (file == nullptr) {
        Trace("Palette %s: cannot read it", name.c_str());
        return false;
    }
    if (size < kFileBytes) {
        Trace("Palette %s: %u bytes, %u needed", name.c_str(), size, kFileBytes);
        return false;
    }
    for (uint32_t i = 0; i < kColourCount; ++i) {
        // Built from single bytes, so the result does not depend on the machine's byte order: 0x1F
        // then 0x7C gives 0x7C1F.
        mColours[i] = static_cast<uint16_t>(file[2 * i] | file[2 * i + 1] << 8);
    }
    // Entry 0 is the transparent one, whatever the file holds.
    mColours[0] = 0;
    return true;
}

void cPalette::SetEntry(uint32_t row, uint32_t index, uint16_t colour) {
    if (row >= kRowCount || index >= kRowLength) return;
    mColours[row * kRowLength + index] = colour;
}

std::span<const uint16_t, cPalette::kRowLength> cPalette::GetRow(uint32_t row) const {
    // Checked in debug builds only; SetEntry, by contrast, ignores a bad row.
    assert(row < kRowCount);
    return std::span<const uint16_t, kRowLength>(mColours.data() + row * kRowLength, kRowLength);
}

}  // namespace Gfx2d
