#pragma once
// The script commands that make fires, smoke and world effects. Each takes
// its object from an entity pool and answers a handle to it; a full pool
// (or an object that could not start) answers an empty handle. Handles from
// these commands leave the object to the world once they all go.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/FireHandle.h"

struct sGarage;
class Vehicle;

namespace creation {

// A fire burning at point until its burn time is set, in the current
// player's layer. small 0: with its flame emitter and petrol flame, always
// drawn; otherwise the flames alone. Empty when the fire did not catch (a
// full pool, or the fire limit reached).
Fire CreateFire(const sFixedVector& point, int32_t small);
// An endless column of smoke.
Entity CreateSmoke(const sFixedVector& point);
// wind: the layer's drift, 4.12 per frame.
Entity CreateClouds(const sFixedVector& point, const sFixedVector& wind);
// direction: x and y (4.12) of the trail.
Entity CreateContrail(const sFixedVector& point, const sFixedVector& direction);
// An endless jet of water along direction (4.12 per frame).
Object CreateFountainStream(const sFixedVector& point, const sFixedVector& direction);
// size: 4.12, taken as 16 bits. With directed, the blast faces the heading
// (whole degrees).
void TriggerExplosion(const sFixedVector& point, int32_t kind, int32_t size, bool directed, int32_t heading);
// A fountain of sparks along direction (4.12 per frame) for count frames,
// one every spread frames.
Entity CreateSparks(const sFixedVector& point, const sFixedVector& direction, int32_t count, int32_t spread);
// Splinters: tilts and size 4.12; the colour bytes, and the second colour
// word 0xBBGGRR (bit 24 fogs both).
Entity CreateSmashedWood(const sFixedVector& point, int32_t tiltX, int32_t tiltY, int32_t size, int32_t red,
                         int32_t green, int32_t blue, uint32_t secondColour);
// The panels of a billboard facing heading (whole degrees), thrown along
// the direction.
Entity CreateSmashedBillboard(const sFixedVector& point, const sFixedVector& direction, int32_t heading);
// The mist across a garage's doorway, in the vehicle's paint, after delay
// frames. Empty for a garage without a doorway.
Entity CreateResprayDamp(const sGarage& garage, const Vehicle& vehicle, int32_t delay);
// count chips of the colour word kind flung along spread, each from point
// plus a random offset of up to a third of spread's length in each axis.
// Nothing for count 0 or less.
void CreateShrapnel(const sFixedVector& point, const sFixedVector& spread, int32_t kind, int32_t count);
// A burst of particles of the colour (bytes; alpha sets their brightness)
// flung along direction (4.12 per frame). The two unused arguments are
// kept for the callers.
Entity CreateParticleBurst(const sFixedVector& point, int32_t red, int32_t green, int32_t blue, int32_t alpha,
                           int32_t unused1, int32_t unused2, const sFixedVector& direction);

}  // namespace creation
