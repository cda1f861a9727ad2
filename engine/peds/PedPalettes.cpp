/*
 * Keeps one shared palette table, replaced whole by each Set, and draws a new ped's palette number
 * from it.
 */
#include "engine/peds/PedPalettes.h"

#include <algorithm>

#include "engine/foundation/RandomStreams.h"

void cPedPalettes::Set(std::span<const tPedPalette> palettes) {
    const size_t count = std::min<size_t>(palettes.size(), kMaxPalettes);
    mPalettes.assign(palettes.begin(), palettes.begin() + static_cast<std::ptrdiff_t>(count));
}

uint16_t cPedPalettes::Colour(int32_t palette, int32_t slot) const {
    if (palette < 0 || palette >= Count()) return kWhite;
    // The mask wraps the slot, so 17 reads slot 1 and -1 reads slot 15.
    return static_cast<uint16_t>(mPalettes[static_cast<size_t>(palette)][static_cast<size_t>(slot) & 15u] & 0x7FFF);
}

cPedPalettes& PedPalettes() {
    static cPedPalettes palettes;
    return palettes;
}

uint8_t RandomPedPalette() {
    const int32_t count = PedPalettes().Count();
    if (count == 0) return 0;
    // The cap of 256 palettes keeps every index within a byte.
    return static_cast<uint8_t>(Random64A(static_cast<uint32_t>(count)));
}
