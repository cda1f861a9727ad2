#pragma once
// The script commands that make props. The prop manager makes every prop
// from a definition (its class, shape and model), so the prop class a
// script names is the index of that definition. Each command answers a
// handle holding the new prop's only script reference, or an empty handle
// when the definition is unknown or the pool is full.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/EntityHandle.h"

namespace creation {

// The definition the doors are made from.
inline constexpr int32_t kDoorPropClass = 212;

// A prop of the definition at the player's position, marked as the
// script's own and shown at once.
DynamicProp CreateDynamicProp(int32_t propClass, int32_t player);
// A door at the player's position: half of width and of height (16-bit
// values) and the hold count as its door fields, marked as the script's;
// openNow starts it opening. Empty when the door definition makes no door.
DynamicProp CreateDoor(int32_t player, bool openNow, int32_t width, int32_t height, int32_t holdCount);
// A prop of the definition at the player's position, bound to the player,
// living by the world's prop rules.
Object CreateWorldProp(int32_t propIndex, int32_t player);
// A loose rigid body of the definition, owned by the player: a box of the
// definition's extent with its height 2 units, its centre the definition's
// raised by 1 unit, turned to degrees and placed at position.
Physical CreatePhysicalFromProp(const sFixedVector& position, int32_t degrees, int32_t propIndex, int32_t player);

}  // namespace creation
