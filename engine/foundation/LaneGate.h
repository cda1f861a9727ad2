#pragma once
// A lane gate: the line across a road at a node through which traffic
// leaves toward one neighbour, with the lanes that the traffic logic may
// use there.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

struct sLaneGate {
    sFixedVector normal;     // unit 2-D, facing the way traffic crosses
    sFixedVector point;      // where the gate stands
    sFixedVector direction;  // unit 2-D, along the road
    sFixedVector offset;     // unit 2-D, the way the gate line leans off the road
    uint8_t flags;
    // Lanes open through the gate, one bit per lane.
    uint8_t laneMask;
};

// Fills a gate at nodePosition facing farPosition. The flag byte carries
// flag0 in bit 0 and flag1 in bit 1. The lane mask keeps those lanes of
// laneNibble that fit the link's length, one lane per 1.5 units (at least
// one, at most four).
void BuildLaneGate(sLaneGate& gate, const sFixedVector& normalSource, const sFixedVector& direction,
                   const sFixedVector& offsetDirection, const sFixedVector& nodePosition,
                   const sFixedVector& farPosition, uint8_t laneNibble, uint8_t flag0, uint8_t flag1);
