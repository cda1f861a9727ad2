#pragma once
// Saved map entries hold a world position in whole units, offset so that
// the whole city fits 13 bits per axis.

#include <cstdint>

struct sFixedVector;

// Packs the position (4.12) into bits 0-12 (x + 3540) and 13-25 (y + 2520)
// of the entry, keeping its other bits; each axis keeps its low 13 bits.
void PackMapPosition(uint32_t& entry, const sFixedVector& position);
