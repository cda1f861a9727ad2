#pragma once
// What scripts ask of the world at a point: water, ground height, where it
// shows on the screen and whether a player's camera sees it.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

// The ground probe finds water at the top of the point's column.
bool IsPointInWater(const sFixedVector& point);
// The ground probe's height under the point (4.12).
int32_t GetGroundHeight(const sFixedVector& point);
// The point on the current player's camera's 1024 x 768 screen; true when
// it lies on the screen. Without a camera 512, 384 and false; a point
// behind the camera answers false with x and y left alone.
bool WorldToScreen(const sFixedVector& point, int32_t& x, int32_t& y);
// The sphere lies in the view of the player's camera; false without one.
bool IsPointVisible(const sFixedVector& point, int32_t radius, int32_t player);
