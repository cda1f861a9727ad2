#pragma once
// The player put in a seat by the vehicle itself, as a game's set-up seats
// him: no entry is heard. A script's warp announces the seat as an entry,
// and a job vehicle's starter would take that for the player getting in and
// start its job before the test asks for it.

#include <cstdint>

#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"

// Whether he sits there.
inline bool SeatPlayerIn(cEntity* vehicle, int32_t seat = 0) {
    cPlayer* player = PlayerTable().Get(0);
    auto* car = dynamic_cast<cVehicle*>(vehicle);
    return player != nullptr && car != nullptr && car->PutPedInSeat(*player, seat, 0);
}
