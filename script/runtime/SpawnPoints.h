#pragma once
// Where scripts put things: the hospital and police-station respawn lists,
// and points on the node network near a point for a new vehicle, ped or
// boat. Every search fills its outputs, with the input point (and the
// fallback heading) when it finds nothing.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

// Appends (position, degrees x 182 as a 16-bit angle) to the list the
// player respawns from after a death (hospitals) or an arrest (police
// stations). A list holds fifteen: a sixteenth point is refused with a
// trace line and answers false.
bool AddHospital(const sFixedVector& position, int32_t degrees);
bool AddPoliceStation(const sFixedVector& position, int32_t degrees);

// A point on a link within 5 units of point: the road network's land links
// for vehicles, the path network's for peds, the road network's water links
// for boats. The point comes from a spline through the link's two nodes
// (height 0) in lane splineValue, with its heading in whole degrees (-180
// to 180); on a link that ends in a dead end it faces away from the dead
// end. Nothing within 5 units: the point and the fallback heading, and
// false.
bool FindVehicleSpawnPoint(const sFixedVector& point, int32_t fallbackHeading, sFixedVector& outPosition,
                           int32_t& outHeading, int32_t player, int32_t splineValue);
bool FindPedSpawnPoint(const sFixedVector& point, int32_t fallbackHeading, sFixedVector& outPosition,
                       int32_t& outHeading, int32_t player, int32_t splineValue);
bool FindBoatSpawnPoint(const sFixedVector& point, int32_t fallbackHeading, sFixedVector& outPosition,
                        int32_t& outHeading, int32_t player, int32_t splineValue);

// The nearest road link wherever it is, with heightFilter as the road
// query's (sRoadQuery::kAnyHeight, kWaterOnly or kLandOnly); the same
// point rule as the spawn points.
bool FindRoadPositionNear(const sFixedVector& point, int32_t fallbackHeading, sFixedVector& outPosition,
                          int32_t& outHeading, int32_t splineValue, int32_t player, int32_t heightFilter);
// The nearest point on a road link within 1000 units; the point itself
// (and false) when there is none.
bool FindNavPositionNear(const sFixedVector& point, sFixedVector& outPosition, int32_t player);
// The nearest point on a road link within 1 unit; the point itself when
// there is none.
void FindNodePositionNear(const sFixedVector& point, sFixedVector& outPosition, int32_t player);
