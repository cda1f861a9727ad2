#pragma once
// The script commands on the GPS route the radar holds: routes to
// locations and points (each also a target of the route's list, which the
// PDA map shows), removing and clearing targets and routes, the taxi
// destination request, and the getters scripts read back.

#include <cstdint>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"

class Location;
class Marker;

// Drops the route when it leads to a script target; the target list too
// when asked.
void ClearGpsRoute(bool clearTargets);
// An empty target list.
void InitGpsRoute();
// Drops the route whatever it leads to.
void ClearGpsRouteNow();
// Adds the point as a target and, unless only adding, routes the player
// to it. A sixth target is refused (nothing changes). The point form lists
// no place of its own; the location form lists the place of the
// location's marker, when it has one.
void SetGpsRouteToPoint(const sFixedVector& point, bool onlyAdd, int32_t labelTextId, int32_t colour);
void SetGpsRouteToLocation(const sFixedVector& point, bool onlyAdd, int32_t labelTextId, int32_t colour,
                           const Location& location);
// The point form with label 77 of the main text table and colour 7.
void SetGpsRouteToLocationDefault(const sFixedVector& point, bool onlyAdd);
// A route to the point, listed with the marker's place (none for an empty
// marker) and colour 7.
void SetGpsRouteToMarker(const sFixedVector& point, const Marker& marker, int32_t labelTextId);
// What the forms above do from the player's position: the target (with the
// place of the location's own marker, when it has one) joins the list and,
// unless only adding, becomes the current one and the route is searched
// from from to to. A sixth target is refused (nothing changes).
void SetGpsRoute(const sFixedVector& from, const sFixedVector& to, bool onlyAdd, int32_t labelTextId,
                 int32_t colour, const Location& location);
// The last target at the point's x and y (the location's centre) goes.
void RemoveGpsRouteTarget(const sFixedVector& point);
void RemoveGpsRouteTarget(const Location& location);
// Drops a route to a map icon of the range the PDA map lists as places.
void ClearGpsRouteForIconRange();
// The mission launch's form of the same: a route the player set to one of
// those places is dropped (and the place forgotten) as the mission begins.
void ClearGpsRouteIfArrived();
// Outside the HUD screen the route display goes off. On the HUD screen the
// HUD's route switch is thrown, unless the route shows and keepShown is
// set: then it stays as it is.
void RefreshGpsRouteDisplay(bool keepShown);
// The player picks a taxi destination on the PDA map; the handle is
// called once when the map has it.
void RequestGpsTaxiDestination(const sCallbackHandle& handle);

// Zeros while no route is shown.
sFixedVector GetGpsDestination();
sFixedVector GetGpsDestinationPoint();
bool IsGpsTaxiRequestActive();
int32_t GetGpsTaxiFare();

// The point the active route leads to; zeros while no route is active.
sFixedVector GetGpsTarget();
// The radar's interference: its 16 offsets are drawn again, the first 0
// and the others from -amount to amount - 1 (all 0 for amount 0).
void SetRadarScramble(int32_t amount);

// --- map destination (taxi fares) ---
// The map opens for the player to choose a destination; the handle is
// called when the choice is made, and the letterbox goes at once. The
// fare of an earlier choice is forgotten.
void SelectDestinationOnMap(const sCallbackHandle& handle);
// True while the map is open for the choice.
bool IsSelectingDestination();
// The chosen point (x, y).
sFixedVector GetSelectedDestination();
// The fare of the destination chosen on the map: 0 until the map sets one.
int32_t GetDestinationFare();
// The map screen's ready flag, stored as a byte.
void SetMapReadyFlag(int32_t value);
// The map screen's route state value.
int32_t GetMapRouteState();
