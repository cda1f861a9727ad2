#pragma once
// Saved map entries hold a world position in whole units, offset so that
// the whole city fits 13 bits per axis. The map's user markers are such
// entries: bits 26-29 hold the marker's colour, bits 30-31 are kept.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

// Packs the position (4.12) into bits 0-12 (x + 3540) and 13-25 (y + 2520)
// of the entry, keeping its other bits; each axis keeps its low 13 bits.
void PackMapPosition(uint32_t& entry, const sFixedVector& position);
// The whole-unit world point an entry holds; z is 0. Both fields 0 give
// (-3540, -2520).
sFixedVector UnpackMapPosition(uint32_t entry);

// A marker has one of four colours. Save data may hold any of 0-15 in the
// colour bits: a colour past the fourth shows and steps as the first.
inline constexpr uint32_t kMarkerColourCount = 4;
uint32_t MarkerColour(uint32_t entry);
// The entry's colour bits as saved, 0 to 15, colours past the table kept.
uint32_t MarkerColourBits(uint32_t entry);
// The entry with its colour bits set to the colour (0-3); other bits kept.
uint32_t WithMarkerColour(uint32_t entry, uint32_t colour);
// The next colour up (3 wraps to 0) or down (0 wraps to 3).
uint32_t StepMarkerColour(uint32_t colour, bool up);
// The sprite tint of a colour, the map's and the radar's; a colour past
// the fourth tints as the first.
uint32_t MarkerColourTint(uint32_t colour);
