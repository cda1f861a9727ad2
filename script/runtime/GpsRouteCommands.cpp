/*
 * Forwards the script's route commands to the one route object behind ScriptGpsRoute(); no state
 * is kept here. The commands that set a route meet in RouteBetween, which lists the target, makes
 * it current, sets the destination and then starts the search, and which stops early when the
 * target is refused or is just to be listed. The getters read the same object back, and two of
 * them give zeros depending on whether the route is shown or active.
 */
#include "script/runtime/GpsRouteCommands.h"

#include "engine/core/CurrentScreen.h"
#include "engine/core/PosPrimitive.h"
#include "engine/peds/Player.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptGpsRoute.h"

namespace {

iScriptGpsRoute& Route() { return ScriptGpsRoute(); }

// A refused AddTarget ends the call before the current target or the destination is touched, so
// the route in force stays as it was. The colour is cut to its low byte: 263 would be listed as 7.
void RouteBetween(const sFixedVector& from, const sFixedVector& destination, int32_t labelTextId, int32_t colour,
                  const sFixedVector& markerPosition, bool onlyAdd) {
    iScriptGpsRoute& route = Route();
    if (!route.AddTarget(destination, labelTextId, static_cast<uint8_t>(colour), markerPosition)) return;
    if (onlyAdd) return;
    // The new target is taken to be the last of the list, so with three targets listed it is index
    // 2.
    route.SetCurrentTarget(route.TargetCount() - 1);
    // The destination is set before the search so that the new route's
    // marker point is this destination, not the one before.
    route.SetDestinationPosition(destination);
    // With no player the target is still listed and current and the destination set; the search
    // alone is skipped.
    cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return;
    route.SearchRoute(player, from, destination);
}

void RouteToTarget(const sFixedVector& destination, int32_t labelTextId, int32_t colour,
                   const sFixedVector& markerPosition, bool onlyAdd) {
    const cPlayer* player = PlayerTable().Current();
    // The zero origin is just a placeholder: RouteBetween looks the player up again and does not
    // search when there is none.
    const sFixedVector from = player != nullptr ? player->GetPosition() : sFixedVector{0, 0, 0};
    RouteBetween(from, destination, labelTextId, colour, markerPosition, onlyAdd);
}

// Points and markers have a place of their own; areas and empty handles
// none.
sFixedVector MarkerPositionOf(const Location& location) {
    const iPosition* primitive = location.GetPrimitive();
    // The cast gives null for a null primitive as well as for one of another type, so this one
    // test covers empty handles and areas.
    if (dynamic_cast<const sPosPrimitive*>(primitive) == nullptr) return {0, 0, 0};
    sFixedVector at{0, 0, 0};
    primitive->GetPosition(at);
    return at;
}

}  // namespace

void ClearGpsRoute(bool clearTargets) {
    iScriptGpsRoute& route = Route();
    // A route that belongs to no target of the list is left standing here; ClearGpsRouteNow drops
    // that one too.
    if (route.CurrentTarget() != iScriptGpsRoute::kNoTarget) route.Clear();
    if (clearTargets) route.ClearTargets();
}

void InitGpsRoute() { Route().ClearTargets(); }

void ClearGpsRouteNow() { Route().Clear(); }

void SetGpsRouteToPoint(const sFixedVector& point, bool onlyAdd, int32_t labelTextId, int32_t colour) {
    RouteToTarget(point, labelTextId, colour, {0, 0, 0}, onlyAdd);
}

void SetGpsRouteToLocation(const sFixedVector& point, bool onlyAdd, int32_t labelTextId, int32_t colour,
                           const Location& location) {
    RouteToTarget(point, labelTextId, colour, MarkerPositionOf(location), onlyAdd);
}

void SetGpsRouteToLocationDefault(const sFixedVector& point, bool onlyAdd) {
    SetGpsRouteToPoint(point, onlyAdd, iScriptGpsRoute::kDefaultLabelTextId, iScriptGpsRoute::kDefaultTargetColour);
}

void SetGpsRouteToMarker(const sFixedVector& point, const Marker& marker, int32_t labelTextId) {
    RouteToTarget(point, labelTextId, iScriptGpsRoute::kDefaultTargetColour, MarkerPositionOf(marker), false);
}

void SetGpsRoute(const sFixedVector& from, const sFixedVector& to, bool onlyAdd, int32_t labelTextId,
                 int32_t colour, const Location& location) {
    RouteBetween(from, to, labelTextId, colour, MarkerPositionOf(location), onlyAdd);
}

void RemoveGpsRouteTarget(const sFixedVector& point) { Route().RemoveTarget(point.x, point.y); }

void RemoveGpsRouteTarget(const Location& location) {
    // An invalid location is passed over before its centre is asked for.
    if (location.IsValid()) RemoveGpsRouteTarget(location.GetCentre());
}

void ClearGpsRouteForIconRange() { Route().ClearForIconRange(); }

// The route's "arrival state" is the icon id of the place the player picked
// on the map: the route's own test for the places' range and its reset to 0
// are this command's.
void ClearGpsRouteIfArrived() { Route().ClearForIconRange(); }

void RefreshGpsRouteDisplay(bool keepShown) {
    iScriptGpsRoute& route = Route();
    if (CurrentScreen().GetCurrentAppId() != iCurrentScreen::kHudAppId) {
        route.Hide();
        return;
    }
    // With keepShown false a route already shown still reaches the toggle below.
    if (keepShown && route.IsShown()) return;
    route.ToggleOnHud();
}

void RequestGpsTaxiDestination(const sCallbackHandle& handle) {
    // The request is opened with its handle before the map app, so it is already pending when the
    // map starts.
    Route().OpenTaxiRequest(handle);
    CurrentScreen().OpenApp(iScriptGpsRoute::kMapAppId);
}

sFixedVector GetGpsDestination() {
    const iScriptGpsRoute& route = Route();
    // The test here is whether the route is shown; GetGpsTarget reads the same position but tests
    // whether the route is active.
    return route.IsShown() ? route.DestinationPosition() : sFixedVector{0, 0, 0};
}

sFixedVector GetGpsDestinationPoint() { return Route().DestinationPoint(); }

bool IsGpsTaxiRequestActive() { return Route().IsTaxiRequestOpen(); }

int32_t GetGpsTaxiFare() { return Route().TaxiFare(); }

sFixedVector GetGpsTarget() {
    const iScriptGpsRoute& route = Route();
    return route.IsActive() ? route.DestinationPosition() : sFixedVector{0, 0, 0};
}

void SetRadarScramble(int32_t amount) { ScriptGpsRoute().SetInterference(amount); }

void SelectDestinationOnMap(const sCallbackHandle& handle) {
    // Zeroed before the request opens, so GetDestinationFare cannot give the fare of an earlier
    // choice while the player is still choosing.
    Route().SetTaxiFare(0);
    RequestGpsTaxiDestination(handle);
    // The bars would cover the map's edges: they go at once, not sliding.
    if (cPlayer* player = PlayerTable().Current()) player->CamManager().SetLetterbox(0, 0);
}

bool IsSelectingDestination() { return IsGpsTaxiRequestActive(); }

sFixedVector GetSelectedDestination() {
    const sFixedVector point = Route().DestinationPoint();
    // The height is dropped: callers get a flat map point and must find the ground themselves if
    // they need it.
    return {point.x, point.y, 0};
}

int32_t GetDestinationFare() { return Route().TaxiFare(); }

// The cast keeps the low byte, so 256 would arrive as 0.
void SetMapReadyFlag(int32_t value) { Route().SetMapReadyFlag(static_cast<uint8_t>(value)); }

int32_t GetMapRouteState() { return Route().MapRouteState(); }
