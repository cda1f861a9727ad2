/*
 * Gates drawing on one shown flag; a reset clears the flag but keeps the draw count.
 */
#include "gui/hud/GpsRoute.h"

namespace {

bool gShown = false;
uint32_t gDraws = 0;

}  // namespace

bool IsGpsRouteShown() { return gShown; }

void SetGpsRouteShown(bool shown) { gShown = shown; }

void DrawGpsRoute() {
    if (!gShown) return;
    ++gDraws;
}

void ResetGpsRoute() { gShown = false; }

uint32_t GpsRouteDrawCount() { return gDraws; }
