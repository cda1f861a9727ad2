#pragma once
// The cameras' visibility tests.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cBaseCam;

// Whether the current camera of player 0 or of player 1 sees the sphere.
bool IsSphereOnScreen(const sFixedVector& point, int32_t radius);
