#pragma once
// 4.12 products that clamp into 32 bits instead of wrapping, for the vehicle
// code whose tuned forces and speeds can run past the range. Other files have
// same-named helpers that truncate; the namespace keeps the two apart.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

namespace saturating {

inline int32_t Mul(int64_t a, int64_t b) { return Saturate32((a * b) >> kFixedShift); }
inline sFixedVector Scale(const sFixedVector& v, int64_t k) { return {Mul(v.x, k), Mul(v.y, k), Mul(v.z, k)}; }
inline int32_t Dot12(const sFixedVector& a, const sFixedVector& b) {
    return Saturate32(DotProduct(a, b) >> kFixedShift);
}

}  // namespace saturating
