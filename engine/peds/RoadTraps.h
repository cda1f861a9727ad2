#pragma once
// The police road traps a wanted record lays ahead of a driving player: a
// roadblock of police cars across the road with officers behind them, and a
// stinger strip with one officer at the road's edge.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cPed;
class cPlayer;

// A roadblock on a road link 20.0 units ahead of the player: one police car
// per lane, 8.0 units apart across the road, two officers behind each. False
// when no link qualifies or the spot is not clear.
bool PlaceRoadblock(cPlayer& player);
// A stinger across the road about 69 units ahead of the player, one officer
// at the road's edge. False when no road lies there or the spot is not clear.
bool PlaceStinger(cPlayer& player);

// A police officer of the player's population standing at position facing
// direction (4.12 unit vector), armed with a pistol of unlimited ammunition
// and given the police's standing task. Null when no ped could be made.
cPed* CreateRoadblockCop(const sFixedVector& position, const sFixedVector& direction, cPlayer& player);

// No water below, no live vehicle within radius (a visible one, or a police
// car of model 18 whatever its visibility) and no stinger in the sector cells
// around.
bool IsSpotClear(const sFixedVector& position, int32_t radius);
