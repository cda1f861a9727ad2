#pragma once
// What the map's lists read of the world scripts besides the missions: the
// garages at a point and their icons, and the tables 33 and 46 of places.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

// The id of the garage at the point: the index of the garage manager's
// garage whose position is the point; -1 for none.
int32_t GetGarageIdAt(const sFixedVector& point);
// Radar icon 116, 5 or 95 for garage kinds 0-2; -1 for other kinds.
int32_t GetGarageKindIcon(int32_t kind);
// An entry of the tables 33 and 46: its text id and world position; false
// (text id 0, position 0) for an index the table does not hold.
bool GetTable33Entry(int32_t index, int32_t& textId, sFixedVector& position);
bool GetTable46Entry(int32_t index, int32_t& textId, sFixedVector& position);
