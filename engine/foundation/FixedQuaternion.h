#pragma once
// Quaternions of 32-bit 4.12 components; a unit quaternion has length 4096.

#include <cstdint>

#include "engine/foundation/FixedMatrix.h"

struct sFixedQuaternion {
    int32_t x;
    int32_t y;
    int32_t z;
    int32_t w;
};

constexpr sFixedQuaternion QuatIdentity() { return {0, 0, 0, kFixedOne}; }

// Hamilton product a * b. a's components must lie within +-4096: only
// their low 16 bits are used. dst may alias a or b.
void QuatMultiply(sFixedQuaternion& dst, const sFixedQuaternion& a, const sFixedQuaternion& b);
// Scales q to length 4096; a zero quaternion becomes the identity.
void QuatNormalise(sFixedQuaternion& q);
// q += rate * dt, with dt in 1/4096 of rate's time unit.
void QuatIntegrate(sFixedQuaternion& q, const sFixedQuaternion& rate, int32_t dt);
// Writes the rotation only; m's translation is left as it is.
void QuatToMatrix(const sFixedQuaternion& q, sFixedMatrix& m);
void MatrixToQuat(sFixedQuaternion& q, const sFixedMatrix& m);
