#pragma once
// 3x3 rotations in 4.12 with a 32-bit translation.
//
// Points are row vectors: p' = t + p * R, so the first row (m[0] m[1] m[2])
// is where the x axis goes. Results stored into the 16-bit elements keep
// the low 16 bits. Every operation that writes a matrix or vectors may be
// given the same object as input and output.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"

struct sShortVector {
    int16_t x;
    int16_t y;
    int16_t z;
};

inline sFixedVector Widen(const sShortVector& v) { return {v.x, v.y, v.z}; }

struct sFixedMatrix {
    int16_t m[9];  // row-major
    sFixedVector t;

    void SetIdentity();
    // Angles are 16-bit; the *Radians forms take 4.12 radians.
    void SetRotateX(int32_t angle);
    void SetRotateY(int32_t angle);
    void SetRotateZ(int32_t angle);
    void SetRotateXRadians(int32_t radians);
    void SetRotateYRadians(int32_t radians);
    void SetRotateZRadians(int32_t radians);
    // The sum of the three single-axis rotations minus the identity: a cheap
    // stand-in for their product when the angles are small.
    void SetRotateSum(int32_t ay, int32_t ax, int32_t az);
    void SetRotateAxisAngle(const sFixedVector& axis, int32_t angle);
    void SetScale(int32_t s);
    void SetScale3(const sFixedVector& v);

    // dst = the transform a followed by the transform b.
    static void Multiply(sFixedMatrix& dst, const sFixedMatrix& a, const sFixedMatrix& b);
};

// Other code addresses the translation by offset.
static_assert(sizeof(sFixedMatrix) == 32);
static_assert(offsetof(sFixedMatrix, t) == 20);

void Scale(sFixedMatrix& dst, const sFixedMatrix& src, int32_t s);
void ScaleRows(sFixedMatrix& dst, const sFixedMatrix& src, const sFixedVector& v);
void Transpose(sFixedMatrix& dst, const sFixedMatrix& src);
void CopyRotation(sFixedMatrix& dst, const sFixedMatrix& src);
// Exact inverse for an orthonormal rotation.
void Invert(sFixedMatrix& dst, const sFixedMatrix& src);
void Orthonormalise(sFixedMatrix& m);

void RotateShortVector(const sFixedMatrix& m, sShortVector& out, const sShortVector& in);
// Rotate (no translation) or transform in.size() vectors; out must hold at
// least as many and may be the same array as in.
void RotateVectors(std::span<sFixedVector> out, std::span<const sFixedVector> in,
                   const sFixedMatrix& m);
void TransformPoints(std::span<sFixedVector> out, std::span<const sFixedVector> in,
                     const sFixedMatrix& m);
// One point through the whole matrix, and one vector through its rotation.
sFixedVector TransformPoint(const sFixedMatrix& m, const sFixedVector& v);
sFixedVector RotateVector(const sFixedMatrix& m, const sFixedVector& v);

// a followed by b as a column-major float matrix for the graphics layer. The
// rotation is scaled by 1/64 there, as the model vertices are in 1/64 units.
void ToGLMatrix(std::span<float, 16> out, const sFixedMatrix& a, const sFixedMatrix& b);
