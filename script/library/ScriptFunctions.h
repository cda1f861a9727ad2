#pragma once
// Small operations that many mission and world scripts share without a
// class of their own: an arrow marker at a point, and the combat figures
// that go with an armed ped's weapon.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"

class Ped;

// marker becomes a new chevron marker at the position, its arrow facing
// heading (whole degrees), its chevron style the flag, configured with the
// type (colour base) and variant at one unit's size.
void CreateMarker3DAt(Marker& marker, const sFixedVector& position, int32_t heading, uint8_t chevron,
                      int32_t type, int32_t variant);

// The skill, burst and accuracy of a ped armed with weapon type 5, 8, 9 or
// 13; false (nothing changed) for other types, an empty handle or a dead
// ped.
bool SetPedWeaponStats(const Ped& ped, int32_t weaponType);
