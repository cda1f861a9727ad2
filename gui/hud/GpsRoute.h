#pragma once
// The GPS route: shown while a route is set, drawn over the world in the
// render step and dropped at every level tear-down. Route search and
// drawing come with the map; until then the shown flag is set from outside
// and the draws are counted.

#include <cstdint>

bool IsGpsRouteShown();
void SetGpsRouteShown(bool shown);
// Draws nothing while no route is shown.
void DrawGpsRoute();
// Drops the route, its markers and the map's display of it.
void ResetGpsRoute();

uint32_t GpsRouteDrawCount();
