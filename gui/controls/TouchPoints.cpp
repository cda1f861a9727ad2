/*
 * Holds the touch-point records in one static array, handed out by reference so callers change
 * them in place.
 */
#include "gui/controls/TouchPoints.h"

#include <array>
#include <cstddef>

namespace {

std::array<sTouchPoint, kTouchPointCount> gTouchPoints;

}  // namespace

sTouchPoint& TouchPoint(int32_t which) {
    const bool valid = which >= 0 && which < kTouchPointCount;
    return gTouchPoints[valid ? static_cast<std::size_t>(which) : 0];
}

void ClearTouchPoint(sTouchPoint& point) { point = sTouchPoint{}; }

// Leaves position and active untouched; frames wraps to 0 after 4294967295.
void UpdateTouchPoint(sTouchPoint& point, bool fadeCovering) {
    point.fadeCovering = fadeCovering ? 1 : 0;
    ++point.frames;
}
