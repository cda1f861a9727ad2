#pragma once
// The script commands that put pickups into the world. Each answers a
// Pickup handle holding the new pickup's only script reference, or an empty
// handle when the pickup pool had no room or the kind makes nothing. A
// pickup made here is the script's own until it is collected and let go.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/PickupHandle.h"

namespace creation {

// Quantity of CreateGenericPickup that stands for the largest amount.
inline constexpr int32_t kUnlimitedQuantity = 0xFFFF;

// A pickup of the factory's kind (weapons, money, health and the others)
// made at player 0 and moved to the position. option and respawn are taken
// and not used: a script's pickup never comes back by itself in this
// pickup code, it stays until collected or removed.
Pickup CreatePickup(int32_t type, const sFixedVector& position, int32_t quantity, int32_t option, int32_t respawn);
// The generic script pickup with the kind's icon and the quantity
// (kUnlimitedQuantity keeps 0x7FFF), made at player 0 and moved to the
// position; respawn as for CreatePickup.
Pickup CreateGenericPickup(const sFixedVector& position, int32_t kind, int32_t quantity, int32_t respawn);

}  // namespace creation
