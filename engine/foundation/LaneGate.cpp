/*
 * Fills a lane gate from raw vectors: three are flattened to unit length in the plane, the node
 * position is copied, and the link's 2-D length decides how many low bits of the lane nibble
 * survive.
 */
#include "engine/foundation/LaneGate.h"

#include <algorithm>

namespace {

constexpr int64_t kLaneStep = 6144;  // 1.5 units
constexpr int64_t kMaxLanes = 4;

sFixedVector Unit2D(const sFixedVector& v) {
    sFixedVector out{0, 0, 0};
    NormaliseVector2D(out, v);
    return out;
}

}  // namespace

void BuildLaneGate(sLaneGate& gate, const sFixedVector& normalSource, const sFixedVector& direction,
                   const sFixedVector& offsetDirection, const sFixedVector& nodePosition,
                   const sFixedVector& farPosition, uint8_t laneNibble, uint8_t flag0, uint8_t flag1) {
    gate.normal = Unit2D(normalSource);
    gate.point = nodePosition;
    gate.direction = Unit2D(direction);
    gate.offset = Unit2D(offsetDirection);
    gate.flags = static_cast<uint8_t>((flag0 & 1u) | ((flag1 & 1u) << 1));
    const int64_t dx = int64_t{farPosition.x} - nodePosition.x;
    const int64_t dy = int64_t{farPosition.y} - nodePosition.y;
    const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
    // A link 20480 long gives 20480 / 6144 = 3 lanes, so the mask is 7 and a nibble of binary 1010
    // keeps 0010.
    const int64_t lanes = std::clamp<int64_t>(length / kLaneStep, 1, kMaxLanes);
    gate.laneMask = static_cast<uint8_t>(laneNibble & ((1u << lanes) - 1u));
}
