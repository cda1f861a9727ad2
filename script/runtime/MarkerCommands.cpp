/*
 * Creates markers on entities or at points and sets their colour, scale and visibility through the
 * Marker handle. The two general creators pass a valid marker through ShowNew, while race markers
 * keep the state MakeAtPosition gave them. ConfigureMarker can later restyle a marker.
 */
#include "script/runtime/MarkerCommands.h"

#include "engine/core/Entity.h"
#include "engine/core/Process.h"
#include "script/runtime/EntityHandle.h"

namespace {

constexpr int32_t kEntityColour = 5;
constexpr int32_t kPickupColour = 11;
constexpr int32_t kPositionColour = 7;
constexpr int32_t kPositionValue = 2;
// In-world colour values count from this blip colour.
constexpr int32_t kValueBase = 5;
constexpr int32_t kRaceKind = 2;
constexpr int32_t kLastDisplayMode = 3;

void ShowNew(Marker& marker, int32_t colour, int32_t value, int32_t pulse) {
    marker.SetColour(colour, true);
    marker.SetMarkerParam(value);
    marker.SetDisplayFlag(1);
    marker.SetDisplayOption(1);
    marker.SetOptionFlag(pulse == 1);
}

}  // namespace

Marker CreateMarkerOnEntity(const Entity& entity, int32_t kind, int32_t pulse) {
    Marker marker;
    cEntity* target = entity.GetEntity();
    marker.MakeOnEntity(kind, target);
    // MakeOnEntity leaves the marker empty when there is no entity, so this check also guards the
    // use of target below.
    if (!marker.IsValid()) return marker;
    const int32_t colour = IsPickupTypeId(target->GetTypeId()) ? kPickupColour : kEntityColour;
    ShowNew(marker, colour, colour - kValueBase, pulse);
    return marker;
}

Marker CreateMarkerAtPosition(const sFixedVector& point, int32_t kind, int32_t pulse) {
    Marker marker;
    marker.MakeAtPosition(kind, point);
    if (marker.IsValid()) ShowNew(marker, kPositionColour, kPositionValue, pulse);
    return marker;
}

Marker CreateRaceMarker(const sFixedVector& point) {
    Marker marker;
    marker.MakeAtPosition(kRaceKind, point);
    return marker;
}

Marker CreateRaceMarkerAttached(const sFixedVector& point, const Location& location) {
    Marker marker = CreateRaceMarker(point);
    marker.AttachTo(location);
    return marker;
}

void ConfigureMarker(Marker& marker, int32_t colourBase, int32_t displayMode, int32_t scale, int32_t variant) {
    marker.SetColour(colourBase + variant, true);
    // Any non-zero variant adds just 1 here but its full amount to the blip colour: base 5 with
    // variant 3 gives colour 8 and value 1.
    marker.SetMarkerParam(colourBase - kValueBase + (variant != 0 ? 1 : 0));
    marker.SetScale(scale);
    if (displayMode < 0 || displayMode > kLastDisplayMode) return;
    // Mode 0 shows marker and blip, 1 the blip alone, 2 the marker alone and 3 neither.
    marker.SetDisplayFlag(static_cast<uint8_t>(1 - (displayMode & 1)));
    const bool shown = displayMode <= 1;
    marker.SetDisplayOption(shown ? 1 : 0);
    marker.ShowOrHide(shown);
}

void SetMarkerPulse(Marker& marker, int32_t flag) { marker.SetOptionFlag(flag == 1); }
