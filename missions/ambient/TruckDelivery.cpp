/*
 * Each function is one step that a delivery script calls for itself; nothing here is kept between
 * calls. The tick counter, the marker and its point belong to the caller, who must pass the same
 * ones back each time, while the progress flag records that the help was shown.
 */
#include "missions/ambient/TruckDelivery.h"

#include "engine/core/ProgressRecord.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr uint16_t kTextTaken = 69;
constexpr uint16_t kTextToSafehouse = 874;
constexpr uint16_t kTextHelp = 332;
constexpr uint32_t kHelpFlag = 58;
constexpr int32_t kHelpFromTick = 6;
constexpr int32_t kHelpFrames = 240;
constexpr int32_t kMessageFrames = 210;
constexpr int32_t kBigFont = 1;
constexpr int32_t kMarkerKind = 1;
constexpr int32_t kMarkerColour = 7;
constexpr int32_t kMarkerDisplay = 2;

}  // namespace

void AnnounceTruckTaken() {
    ClearBigMessageLines();
    ShowCentredMessage(kTextTaken, kBigFont, kMessageFrames, true, false);
    PrintObjective(kTextToSafehouse, kMessageFrames, false);
}

void TickTruckDeliveryHelp(int32_t& counter) {
    if (GetProgressFlag(kHelpFlag)) return;
    ++counter;
    // With a counter starting at 0, five calls only count and the sixth tries the help. A refused
    // help leaves the flag unset, so the next tick tries again.
    if (counter >= kHelpFromTick && ShowMissionHelpWithCallback(kTextHelp, true, kHelpFrames, nullptr)) {
        SetProgressFlag(kHelpFlag, true);
    }
}

void RefreshTruckDeliveryMarker(Marker& marker, sFixedVector& point) {
    const sFixedVector safehouse = GetSafehouseStartPoint(GetScriptPlayer(0).GetPosition(), false);
    // Returning here keeps repeated calls from remaking the marker and setting the route anew.
    if (marker.IsValid() && safehouse.x == point.x && safehouse.y == point.y && safehouse.z == point.z) return;
    marker.Clear();
    point = safehouse;
    marker = CreateMarkerAtPosition(safehouse, kMarkerKind, 0);
    marker.SetRadius(kTruckDeliveryRadius);
    ConfigureMarker(marker, kMarkerColour, kMarkerDisplay, kFixedOne, 0);
    SetGpsRouteToPoint(safehouse, false, 0, 0);
}
