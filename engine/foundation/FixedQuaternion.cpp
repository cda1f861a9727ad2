#include "engine/foundation/FixedQuaternion.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t Mul12(int64_t a, int64_t b) { return static_cast<int32_t>(a * b >> 12); }

int16_t Entry(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

void SetIdentityQuaternion(sFixedQuaternion& q) { q = {0, 0, 0, kFixedOne}; }

void QuaternionMultiply(sFixedQuaternion& out, const sFixedQuaternion& q, const sFixedQuaternion& p) {
    const sFixedQuaternion r{
        Mul12(q.w, p.x) + Mul12(q.x, p.w) + Mul12(q.y, p.z) - Mul12(q.z, p.y),
        Mul12(q.w, p.y) - Mul12(q.x, p.z) + Mul12(q.y, p.w) + Mul12(q.z, p.x),
        Mul12(q.w, p.z) + Mul12(q.x, p.y) - Mul12(q.y, p.x) + Mul12(q.z, p.w),
        Mul12(q.w, p.w) - Mul12(q.x, p.x) - Mul12(q.y, p.y) - Mul12(q.z, p.z),
    };
    out = r;
}

void QuaternionAddScaled(sFixedQuaternion& q, const sFixedQuaternion& dq, int32_t t) {
    q.x += Mul12(dq.x, t);
    q.y += Mul12(dq.y, t);
    q.z += Mul12(dq.z, t);
    q.w += Mul12(dq.w, t);
}

void QuaternionNormalise(sFixedQuaternion& q) {
    const int64_t squared = int64_t{q.x} * q.x + int64_t{q.y} * q.y + int64_t{q.z} * q.z + int64_t{q.w} * q.w;
    if (squared == 0) {
        SetIdentityQuaternion(q);
        return;
    }
    // x / |q| in 4.12 is x x 2^56 / |q|^2 x sqrt(4 |q|^2) >> 45, rounded.
    const __int128 inverse = (__int128{1} << 56) / squared;
    const auto root = static_cast<int64_t>(std::sqrt(4.0 * static_cast<double>(squared)));
    const auto scale = [&](int32_t c) {
        return static_cast<int32_t>((c * inverse * root + (__int128{1} << 44)) >> 45);
    };
    q = {scale(q.x), scale(q.y), scale(q.z), scale(q.w)};
}

void QuaternionToMatrix(const sFixedQuaternion& q, sFixedMatrix& out) {
    const int64_t xx = Mul12(q.x, q.x), yy = Mul12(q.y, q.y), zz = Mul12(q.z, q.z);
    const int64_t xy = Mul12(q.x, q.y), xz = Mul12(q.x, q.z), yz = Mul12(q.y, q.z);
    const int64_t xw = Mul12(q.x, q.w), yw = Mul12(q.y, q.w), zw = Mul12(q.z, q.w);
    out.m[0] = Entry(kFixedOne - 2 * (yy + zz));
    out.m[1] = Entry(2 * (xy - zw));
    out.m[2] = Entry(2 * (xz + yw));
    out.m[3] = Entry(2 * (xy + zw));
    out.m[4] = Entry(kFixedOne - 2 * (xx + zz));
    out.m[5] = Entry(2 * (yz - xw));
    out.m[6] = Entry(2 * (xz - yw));
    out.m[7] = Entry(2 * (yz + xw));
    out.m[8] = Entry(kFixedOne - 2 * (xx + yy));
}

void MatrixToQuaternion(sFixedQuaternion& out, const sFixedMatrix& m) {
    // The largest of the four diagonal combinations keeps the root away
    // from zero.
    const double a[9] = {m.m[0] / 4096.0, m.m[1] / 4096.0, m.m[2] / 4096.0, m.m[3] / 4096.0, m.m[4] / 4096.0,
                         m.m[5] / 4096.0, m.m[6] / 4096.0, m.m[7] / 4096.0, m.m[8] / 4096.0};
    const double trace = a[0] + a[4] + a[8];
    double x, y, z, w;
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (a[7] - a[5]) / s;
        y = (a[2] - a[6]) / s;
        z = (a[3] - a[1]) / s;
    } else if (a[0] > a[4] && a[0] > a[8]) {
        const double s = std::sqrt(1.0 + a[0] - a[4] - a[8]) * 2.0;
        w = (a[7] - a[5]) / s;
        x = 0.25 * s;
        y = (a[1] + a[3]) / s;
        z = (a[2] + a[6]) / s;
    } else if (a[4] > a[8]) {
        const double s = std::sqrt(1.0 + a[4] - a[0] - a[8]) * 2.0;
        w = (a[2] - a[6]) / s;
        x = (a[1] + a[3]) / s;
        y = 0.25 * s;
        z = (a[5] + a[7]) / s;
    } else {
        const double s = std::sqrt(1.0 + a[8] - a[0] - a[4]) * 2.0;
        w = (a[3] - a[1]) / s;
        x = (a[2] + a[6]) / s;
        y = (a[5] + a[7]) / s;
        z = 0.25 * s;
    }
    const auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 4096.0)); };
    out = {fixed(x), fixed(y), fixed(z), fixed(w)};
    QuaternionNormalise(out);
}
