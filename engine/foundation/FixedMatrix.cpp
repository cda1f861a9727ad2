/*
 * Builds, combines and applies 4.12 matrices with integer arithmetic. Vectors and points go
 * through Rotate or Transform, which both take their sums from DotColumn, and Multiply reuses
 * Transform for the translation. Where a result is built from another matrix, it is mostly filled
 * in a local copy and assigned last, which lets input and output be one object. Scaling back to
 * 4.12 uses arithmetic shifts, so results round towards minus infinity.
 */
#include "engine/foundation/FixedMatrix.h"

#include <cassert>
#include <utility>

namespace {

// Keeps the low 16 bits; the element layout has no room for more.
int16_t Low16(int64_t v) { return static_cast<int16_t>(v); }

// One column of the row-vector rule: (x m[c] + y m[c + 3] + z m[c + 6]) >> 12,
// summed in 64 bits and shifted once.
int64_t DotColumn(const int16_t (&m)[9], int c, int64_t x, int64_t y, int64_t z) {
    // A component has 32 bits and an element 16, so each product stays within 2^46 and the sum
    // cannot overflow. The shift rounds down: a sum of -1 gives -1, not 0.
    return (x * m[c] + y * m[c + 3] + z * m[c + 6]) >> kFixedShift;
}

sFixedVector Rotate(const sFixedMatrix& m, const sFixedVector& v) {
    return {static_cast<int32_t>(DotColumn(m.m, 0, v.x, v.y, v.z)),
            static_cast<int32_t>(DotColumn(m.m, 1, v.x, v.y, v.z)),
            static_cast<int32_t>(DotColumn(m.m, 2, v.x, v.y, v.z))};
}

// The translation is added in 64 bits so an out-of-range result wraps
// instead of overflowing.
sFixedVector Transform(const sFixedMatrix& m, const sFixedVector& v) {
    return {static_cast<int32_t>(m.t.x + DotColumn(m.m, 0, v.x, v.y, v.z)),
            static_cast<int32_t>(m.t.y + DotColumn(m.m, 1, v.x, v.y, v.z)),
            static_cast<int32_t>(m.t.z + DotColumn(m.m, 2, v.x, v.y, v.z))};
}

// Cross product with each term shifted on its own.
sFixedVector CrossShifted(const sFixedVector& a, const sFixedVector& b) {
    auto term = [](int32_t p, int32_t q) { return (static_cast<int64_t>(p) * q) >> kFixedShift; };
    return {static_cast<int32_t>(term(a.y, b.z) - term(a.z, b.y)),
            static_cast<int32_t>(term(a.z, b.x) - term(a.x, b.z)),
            static_cast<int32_t>(term(a.x, b.y) - term(a.y, b.x))};
}

}  // namespace

void sFixedMatrix::SetIdentity() {
    *this = {};
    m[0] = m[4] = m[8] = static_cast<int16_t>(kFixedOne);
}

namespace {

// Identity, then the rotation by angle in the plane of two axes: cosines on
// the diagonal at c0 and c1, the negated sine at negS and the sine at posS.
void SetPlaneRotation(sFixedMatrix& matrix, int32_t angle, int c0, int negS, int posS, int c1) {
    const int16_t s = Low16(FixedSin(angle));
    const int16_t c = Low16(FixedCos(angle));
    matrix.SetIdentity();
    matrix.m[c0] = c;
    matrix.m[negS] = Low16(-s);
    matrix.m[posS] = s;
    matrix.m[c1] = c;
}

}  // namespace

void sFixedMatrix::SetRotateX(int32_t angle) { SetPlaneRotation(*this, angle, 4, 5, 7, 8); }
void sFixedMatrix::SetRotateY(int32_t angle) { SetPlaneRotation(*this, angle, 0, 2, 6, 8); }
void sFixedMatrix::SetRotateZ(int32_t angle) { SetPlaneRotation(*this, angle, 0, 1, 3, 4); }

void sFixedMatrix::SetRotateXRadians(int32_t radians) { SetRotateX(RadiansToAngle(radians)); }
void sFixedMatrix::SetRotateYRadians(int32_t radians) { SetRotateY(RadiansToAngle(radians)); }
void sFixedMatrix::SetRotateZRadians(int32_t radians) { SetRotateZ(RadiansToAngle(radians)); }

void sFixedMatrix::SetRotateSum(int32_t ay, int32_t ax, int32_t az) {
    const int32_t sx = FixedSin(ax), cx = FixedCos(ax);
    const int32_t sy = FixedSin(ay), cy = FixedCos(ay);
    const int32_t sz = FixedSin(az), cz = FixedCos(az);
    m[0] = Low16(cz + cy);
    m[1] = Low16(-sz);
    m[2] = Low16(-sy);
    m[3] = Low16(sz);
    m[4] = Low16(cz + cx);
    m[5] = Low16(-sx);
    m[6] = Low16(sy);
    m[7] = Low16(sx);
    m[8] = Low16(cy + cx);
    t = {};
}

// The axis is normalised first because the terms below, c + a * a * (1 - c) on the diagonal, hold
// only for a unit axis. About +x and +z this turns the same way as SetRotateX and SetRotateZ;
// about +y its sine signs are the reverse of SetRotateY's.
void sFixedMatrix::SetRotateAxisAngle(const sFixedVector& axis, int32_t angle) {
    sFixedVector n;
    NormaliseVector(n, axis);
    const int64_t s = FixedSin(angle);
    const int64_t c = FixedCos(angle);
    const int64_t k = kFixedOne - c;

    auto diagonal = [&](int64_t a) {
        return Low16((kFixedOne * c + ((a * a) >> kFixedShift) * k) >> kFixedShift);
    };
    // (k * 2^20 * a) >> 32 is k * a in 4.12, kept at that precision.
    auto offDiagonal = [&](int64_t a, int64_t b) { return ((k * (int64_t{1} << 20) * a) >> 32) * b; };

    // These terms stay in 8.24 until the sine product, also 8.24, is added. For the axis (0, 0,
    // 4096) with s = 4096 and c = 0, m[1] is (0 - 4096 * 4096) >> 12 = -4096.
    const int64_t xy = offDiagonal(n.x, n.y);
    const int64_t xz = offDiagonal(n.x, n.z);
    const int64_t yz = offDiagonal(n.y, n.z);
    const int64_t xs = n.x * s, ys = n.y * s, zs = n.z * s;

    m[0] = diagonal(n.x);
    m[4] = diagonal(n.y);
    m[8] = diagonal(n.z);
    m[1] = Low16((xy - zs) >> kFixedShift);
    m[3] = Low16((xy + zs) >> kFixedShift);
    m[2] = Low16((xz + ys) >> kFixedShift);
    m[6] = Low16((xz - ys) >> kFixedShift);
    m[5] = Low16((yz - xs) >> kFixedShift);
    m[7] = Low16((yz + xs) >> kFixedShift);
    t = {};
}

void sFixedMatrix::SetScale(int32_t s) {
    *this = {};
    // An element holds less than 8.0: a scale of 32768 is stored as -32768.
    m[0] = m[4] = m[8] = Low16(s);
}

void sFixedMatrix::SetScale3(const sFixedVector& v) {
    *this = {};
    m[0] = Low16(v.x);
    m[4] = Low16(v.y);
    m[8] = Low16(v.z);
}

void sFixedMatrix::Multiply(sFixedMatrix& dst, const sFixedMatrix& a, const sFixedMatrix& b) {
    sFixedMatrix r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Shifting per product can lose almost a unit each time: three products of 4095 add up
            // to 0 here, while one shift of their total, 12285, would give 2.
            int32_t sum = 0;
            // Each product is shifted before the sum.
            for (int k = 0; k < 3; ++k) sum += (a.m[3 * i + k] * b.m[3 * k + j]) >> kFixedShift;
            r.m[3 * i + j] = Low16(sum);
        }
    }
    // The translation of a is a point to b, so b rotates and moves it: p * Ra * Rb + ta * Rb + tb.
    r.t = Transform(b, a.t);
    dst = r;
}

void Scale(sFixedMatrix& dst, const sFixedMatrix& src, int32_t s) {
    sFixedMatrix r = src;
    // Only the nine elements are scaled; the translation comes over unchanged with the copy of
    // src.
    for (int16_t& e : r.m) e = Low16((static_cast<int64_t>(s) * e) >> kFixedShift);
    dst = r;
}

void ScaleRows(sFixedMatrix& dst, const sFixedMatrix& src, const sFixedVector& v) {
    sFixedMatrix r = src;
    const int32_t factor[3] = {v.x, v.y, v.z};
    for (int i = 0; i < 9; ++i) {
        // i / 3 picks the row, so v.x scales the whole of row 0. With row vectors this is a scale
        // along the axes before the rotation, not after it.
        r.m[i] = Low16((static_cast<int64_t>(factor[i / 3]) * r.m[i]) >> kFixedShift);
    }
    dst = r;
}

void Transpose(sFixedMatrix& dst, const sFixedMatrix& src) {
    sFixedMatrix r = src;
    std::swap(r.m[1], r.m[3]);
    std::swap(r.m[2], r.m[6]);
    std::swap(r.m[5], r.m[7]);
    dst = r;
}

void CopyRotation(sFixedMatrix& dst, const sFixedMatrix& src) {
    for (int i = 0; i < 9; ++i) dst.m[i] = src.m[i];
}

void Invert(sFixedMatrix& dst, const sFixedMatrix& src) {
    sFixedMatrix r;
    Transpose(r, src);
    // -t * R^T: the negation comes before the shift, so it rounds down.
    auto row = [&src](int i) {
        // Row i of R is column i of its transpose, so this is component i of t * R^T. For a sum of
        // 1, -1 >> 12 gives -1, where negating after the shift would give 0.
        const int64_t sum = static_cast<int64_t>(src.t.x) * src.m[3 * i] +
                            static_cast<int64_t>(src.t.y) * src.m[3 * i + 1] +
                            static_cast<int64_t>(src.t.z) * src.m[3 * i + 2];
        return static_cast<int32_t>(-sum >> kFixedShift);
    };
    r.t = {row(0), row(1), row(2)};
    dst = r;
}

void Orthonormalise(sFixedMatrix& m) {
    if (m.m[6] == 0 && m.m[7] == 0 && m.m[8] == kFixedOne) {
        // A rotation about the vertical axis only: the second row fixes it.
        sFixedVector r;
        NormaliseVector(r, {m.m[3], m.m[4], m.m[5]});
        m.m[3] = Low16(r.x);
        m.m[4] = Low16(r.y);
        m.m[5] = Low16(r.z);
        // The first row is the second one turned by a quarter: (s, c, 0) gives (c, -s, 0), the
        // layout SetRotateZ writes.
        m.m[0] = Low16(r.y);
        m.m[1] = Low16(-static_cast<int64_t>(r.x));
        m.m[2] = Low16(r.z);
        return;
    }
    // Column 0 keeps its direction. Column 2 is rebuilt from columns 0 and 1, ignoring its old
    // values, and normalised because column 1 may be neither unit nor perpendicular to column 0.
    // Column 1 then comes from two perpendicular unit vectors, so it needs no normalising.
    sFixedVector c0;
    NormaliseVector(c0, {m.m[0], m.m[3], m.m[6]});
    const sFixedVector c1 = {m.m[1], m.m[4], m.m[7]};
    sFixedVector c2;
    NormaliseVector(c2, CrossShifted(c0, c1));
    const sFixedVector c1n = CrossShifted(c2, c0);
    const sFixedVector columns[3] = {c0, c1n, c2};
    for (int j = 0; j < 3; ++j) {
        m.m[j] = Low16(columns[j].x);
        m.m[j + 3] = Low16(columns[j].y);
        m.m[j + 6] = Low16(columns[j].z);
    }
}

void RotateShortVector(const sFixedMatrix& m, sShortVector& out, const sShortVector& in) {
    out = {Low16(DotColumn(m.m, 0, in.x, in.y, in.z)), Low16(DotColumn(m.m, 1, in.x, in.y, in.z)),
           Low16(DotColumn(m.m, 2, in.x, in.y, in.z))};
}

void RotateVectors(std::span<sFixedVector> out, std::span<const sFixedVector> in,
                   const sFixedMatrix& m) {
    assert(out.size() >= in.size());
    // Arrays that overlap with out starting later than in do not work: a write would change inputs
    // still to be read.
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = Rotate(m, in[i]);
}

void TransformPoints(std::span<sFixedVector> out, std::span<const sFixedVector> in,
                     const sFixedMatrix& m) {
    assert(out.size() >= in.size());
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = Transform(m, in[i]);
}

sFixedVector TransformPoint(const sFixedMatrix& m, const sFixedVector& v) { return Transform(m, v); }

sFixedVector RotateVector(const sFixedMatrix& m, const sFixedVector& v) { return Rotate(m, v); }

void ToGLMatrix(std::span<float, 16> out, const sFixedMatrix& a, const sFixedMatrix& b) {
    sFixedMatrix c;
    sFixedMatrix::Multiply(c, a, b);
    // 262144 is 4096 * 64, so a rotation element of 4096 becomes 1/64, while a translation of 4096
    // becomes 1.0. Each matrix row fills four consecutive floats, which a column-major reader
    // takes as a column.
    constexpr float kRotationScale = 1.0f / 262144.0f;
    constexpr float kTranslationScale = 1.0f / 4096.0f;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            out[4 * row + col] = static_cast<float>(c.m[3 * row + col]) * kRotationScale;
        }
        out[4 * row + 3] = 0.0f;
    }
    out[12] = static_cast<float>(c.t.x) * kTranslationScale;
    out[13] = static_cast<float>(c.t.y) * kTranslationScale;
    out[14] = static_cast<float>(c.t.z) * kTranslationScale;
    out[15] = 1.0f;
}
