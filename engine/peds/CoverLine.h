#pragma once
// A row of evenly spaced stand points beside a line, for peds that take
// cover or fire from a position, with a mask of the points that fit.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

struct sCoverLine {
    sFixedVector normal;  // (-d.y, d.x, 0) of the direction given
    sFixedVector base;
    sFixedVector step;    // A
    uint8_t passed;       // carried for the caller
    // Bit i (0 to 3) clear: stand point i fits.
    uint8_t mask;
};

// The spacing of the stand points in units of the step vector, 4.12 (1.5).
int32_t CoverLineStepScale();

// flags are or-ed into the mask (a set bit rules a point out); closeFlag
// lets point 0 fit on a line too short for any step.
void PrepareCoverLine(sCoverLine& line, const sFixedVector& a, const sFixedVector& d, const sFixedVector& w,
                      const sFixedVector& p, const sFixedVector& q, uint8_t flags, bool closeFlag, uint8_t passed);

sFixedVector CoverLinePoint(const sCoverLine& line, int32_t i);
