#pragma once
// The script commands that bring peds and vehicles into the world. Each
// answers a handle of its class holding the new object's only script
// reference, or an empty handle when the pool had no room (nothing else
// changes then). A created ped or vehicle goes back to the population or
// the traffic when its last handle goes, unless a script deleted it.

#include <cstdint>

#include "script/runtime/EntityHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/VehicleHandle.h"

class ModelRequest;

namespace creation {

// Seat argument of CreatePedInVehicle: the first free seat.
inline constexpr int32_t kFirstFreeSeat = -1;
// Road modes of CreateVehicleOnRoad.
inline constexpr int32_t kOnRoads = 0;
inline constexpr int32_t kOnPaths = 1;

// A ped of the type and variant for the player's world, at the player's
// position, standing idle (random idles with pauses).
Ped CreatePed(int32_t pedType, int32_t variant, int32_t player);
Ped CreatePedDefault(int32_t pedType, int32_t player);
// A new ped seated in the vehicle: seat kFirstFreeSeat picks the first free
// one. No seat free, a seat the vehicle does not have or is taken, or a
// vehicle handle that holds none: an empty handle and no ped made; a ped
// that could not be seated is deleted again.
Ped CreatePedInVehicle(int32_t pedType, const Vehicle& vehicle, int32_t seat, int32_t player, int32_t variant);
// A vehicle of the request's model (the least valuable vehicle no script
// holds makes room in a full pool), marked script-created, with the given
// default driver, at the player's position.
Vehicle CreateVehicle(const ModelRequest& request, int32_t player, int32_t driverType, int32_t driverVariant);
// As CreateVehicle, placed on the nearest road (road mode 0) or path (1)
// link within 5 units of the player, facing along it, with the police
// level; empty when no link is that near.
Vehicle CreateVehicleOnRoad(const ModelRequest& request, int32_t policeLevel, int32_t player, int32_t driverType,
                            int32_t driverVariant, int32_t roadMode);
// A vehicle the population picks for the player's zone at the time of
// day, of the population category kind, held by the script and marked
// script-created, at the player's position. The reference vehicle names
// the water or land traffic: a boat's gives a craft, any other a land
// vehicle, an empty handle either. Empty when nothing fits or no room.
Vehicle SpawnVehicleForPlayer(int32_t kind, int32_t player, const Vehicle& reference);
// A stinger strip laid along direction (4.12; its 16-bit parts), owned by
// the player, at the point; empty when the Object pool is full.
Object CreateStinger(const sFixedVector& point, const sFixedVector& direction, int32_t player);

// A torpedo launched at from towards to at speed (4.12 units a frame),
// flying straight along that launch; its owner is the firer of the handle
// (the shots it makes are his, his own vehicle is never hit), the current
// player's for an empty handle. Empty when the Object pool (or the wake's)
// is full.
Object FireTorpedo(const sFixedVector& from, const sFixedVector& to, const Entity& owner, int32_t speed);
// A rocket likewise. extraCollision: it also sweeps against the flagged
// boxes; slow: its turn share is the lazy one (it only turns for a homing
// target, which a script's rocket never has).
Object FireRocket(const sFixedVector& from, const sFixedVector& to, const Entity& owner, int32_t speed,
                  bool extraCollision, bool slow);

}  // namespace creation
