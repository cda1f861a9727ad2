#pragma once
// Unit quaternions in 4.12 for rigid-body orientation. The matrix of q
// applied to row vectors turns a body by the conjugate of q, which is why
// the integrator advances q by q x (w / 2).

#include <cstdint>

#include "engine/foundation/FixedMatrix.h"

struct sFixedQuaternion {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t w = kFixedOne;
};

void SetIdentityQuaternion(sFixedQuaternion& q);
// The Hamilton product q x p, every product >> 12.
void QuaternionMultiply(sFixedQuaternion& out, const sFixedQuaternion& q, const sFixedQuaternion& p);
// q += (dq x t) >> 12 per component.
void QuaternionAddScaled(sFixedQuaternion& q, const sFixedQuaternion& dq, int32_t t);
// Unit length with rounding; a zero quaternion becomes the identity.
void QuaternionNormalise(sFixedQuaternion& q);
// The 16-bit rotation of a unit quaternion; the translation is left alone.
void QuaternionToMatrix(const sFixedQuaternion& q, sFixedMatrix& out);
void MatrixToQuaternion(sFixedQuaternion& out, const sFixedMatrix& m);
