/*
 * Forwards script calls about the GPS route to the single route object held by the radar, so these
 * methods store nothing themselves and a change made through one is seen by the radar and the map.
 * Two calls go elsewhere: the HUD toggle to the HUD app and the interference amount to the radar
 * itself.
 */
#include "gui/map/GpsRouteAnswers.h"

#include "engine/peds/Player.h"
#include "gui/hud/HudApp.h"
#include "gui/map/GpsRoute.h"
#include "gui/map/MapApp.h"
#include "gui/map/Radar.h"

namespace Gui {

// The script interface carries its own copies of these values; changing one side alone stops the
// build here instead of letting scripts and route disagree.
static_assert(iScriptGpsRoute::kNoTarget == cGpsRoute::kNoTarget);
static_assert(iScriptGpsRoute::kDefaultLabelTextId == cGpsRoute::kDefaultLabelTextId);
static_assert(iScriptGpsRoute::kDefaultTargetColour == cGpsRoute::kDefaultTargetColour);
static_assert(iScriptGpsRoute::kMapAppId == cMapApp::kAppId);

namespace {

// Fetched from the radar on each call, so no reference is kept between calls.
cGpsRoute& Route() { return Radar().Route(); }

}  // namespace

bool cScriptGpsRouteAnswers::AddTarget(const sFixedVector& position, int32_t labelTextId, uint8_t colour,
                                       const sFixedVector& markerPosition) {
    return Route().AddTarget(position, labelTextId, colour, markerPosition);
}

int32_t cScriptGpsRouteAnswers::TargetCount() const { return static_cast<int32_t>(Route().Targets().size()); }

int32_t cScriptGpsRouteAnswers::CurrentTarget() const { return Route().CurrentTarget(); }

void cScriptGpsRouteAnswers::SetCurrentTarget(int32_t index) { Route().SetCurrentTarget(index); }

void cScriptGpsRouteAnswers::RemoveTarget(int32_t x, int32_t y) { Route().RemoveTarget(x, y); }

void cScriptGpsRouteAnswers::ClearTargets() { Route().ClearTargets(); }

void cScriptGpsRouteAnswers::SetDestinationPosition(const sFixedVector& position) {
    cGpsRoute& route = Route();
    // Edits a copy and writes it back whole, so the colour and icon id already set survive; only
    // the position changes and the dealer index becomes -1, none. No search starts here.
    sGpsDestination record = route.Destination();
    record.position = position;
    record.itemId = -1;
    route.SetDestination(record);
}

sFixedVector cScriptGpsRouteAnswers::DestinationPosition() const { return Route().Destination().position; }

void cScriptGpsRouteAnswers::SearchRoute(cPlayer* player, const sFixedVector& from, const sFixedVector& to) {
    // The points are passed by value, so the search's snapping of start and end never reaches the
    // caller's vectors. The result is dropped.
    Route().SetRoute(player, from, to, cGpsRoute::kModeNew);
}

void cScriptGpsRouteAnswers::Clear() { Route().Clear(); }

void cScriptGpsRouteAnswers::ClearForIconRange() { Route().ClearForIconRange(); }

bool cScriptGpsRouteAnswers::IsActive() const { return Route().IsActive(); }

bool cScriptGpsRouteAnswers::IsShown() const { return Route().IsShown(); }

void cScriptGpsRouteAnswers::Hide() { Route().SetShown(0); }

void cScriptGpsRouteAnswers::ToggleOnHud() { cHudApp::ToggleGpsRoute(); }

// Separate from DestinationPosition: SetDestinationPosition alone leaves this point unchanged.
sFixedVector cScriptGpsRouteAnswers::DestinationPoint() const { return Route().DestinationPoint(); }

void cScriptGpsRouteAnswers::OpenTaxiRequest(const sCallbackHandle& handle) { Route().OpenTaxiRequest(handle); }

bool cScriptGpsRouteAnswers::IsTaxiRequestOpen() const { return Route().IsTaxiRequestOpen(); }

int32_t cScriptGpsRouteAnswers::TaxiFare() const { return Route().TaxiFare(); }

void cScriptGpsRouteAnswers::SetTaxiFare(int32_t fare) { Route().SetTaxiFare(fare); }

void cScriptGpsRouteAnswers::SetMapReadyFlag(uint8_t value) { Route().SetMapReadyFlag(value); }

int32_t cScriptGpsRouteAnswers::MapRouteState() const { return Route().MapRouteState(); }

void cScriptGpsRouteAnswers::SetInterference(int32_t amount) { Radar().SetInterference(amount); }

}  // namespace Gui
