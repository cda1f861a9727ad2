#include "engine/renderer/CameraMath.h"

// Filled in with the gameplay cameras.
int32_t HorizontalDistanceForPitch(int32_t) { return 0; }

sFixedVector PointBehind(const sFixedVector& origin, int32_t, int32_t) { return origin; }

int32_t HeadingOfDirection(int32_t, int32_t) { return 0; }

sFixedVector SweepAndSlide(const sFixedVector&, const sFixedVector& to, int32_t, uint32_t,
                           bool* firstContact) {
    if (firstContact) *firstContact = false;
    return to;
}
