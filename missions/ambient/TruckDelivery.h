#pragma once
// The steps of a taken ambient truck's drive to a safehouse that the gang
// van and the ammunition truck share: the taken texts, the help the first
// drives show, and the marker and GPS route at the safehouse nearest the
// player.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"

inline constexpr int32_t kTruckDeliveryRadius = 5 * kFixedOne;

// The big message cleared, text 69 centred and objective 874.
void AnnounceTruckTaken();
// Counts a delivery tick; from the sixth on tries help 332 until it has
// been shown once in the game (progress flag 58).
void TickTruckDeliveryHelp(int32_t& counter);
// The marker (and the GPS route) at the safehouse nearest the player, made
// again when there is none or the nearest is another; point is where it
// stands.
void RefreshTruckDeliveryMarker(Marker& marker, sFixedVector& point);
