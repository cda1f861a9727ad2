#include "engine/foundation/FixedQuaternion.h"

namespace {

int16_t Low16(int64_t v) { return static_cast<int16_t>(v); }

// 2 * 4096^2: the diagonal's 1.0 in the scale of the products of two
// components, doubled.
constexpr int64_t kTwoOneSquared = 8388608;

}  // namespace

void QuatMultiply(sFixedQuaternion& dst, const sFixedQuaternion& a, const sFixedQuaternion& b) {
    const int64_t ax = Low16(a.x), ay = Low16(a.y), az = Low16(a.z), aw = Low16(a.w);
    const sFixedQuaternion r = {
        static_cast<int32_t>((aw * b.x + ay * b.z + ax * b.w - az * b.y) >> kFixedShift),
        static_cast<int32_t>((az * b.x + aw * b.y + ay * b.w - ax * b.z) >> kFixedShift),
        static_cast<int32_t>((ax * b.y + aw * b.z + az * b.w - ay * b.x) >> kFixedShift),
        static_cast<int32_t>((aw * b.w - ax * b.x - ay * b.y - az * b.z) >> kFixedShift),
    };
    dst = r;
}

void QuatNormalise(sFixedQuaternion& q) {
    const int64_t s = static_cast<int64_t>(q.x) * q.x + static_cast<int64_t>(q.y) * q.y +
                      static_cast<int64_t>(q.z) * q.z + static_cast<int64_t>(q.w) * q.w;
    if (s == 0) {
        q = QuatIdentity();
        return;
    }
    // k * c / 2^45 is 4096 c / sqrt(s); the 2^44 rounds to nearest.
    const int64_t root = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(4 * s)));
    const int64_t k = ((int64_t{1} << 56) / s) * root;
    auto scale = [k](int32_t c) {
        return static_cast<int32_t>((k * c + (int64_t{1} << 44)) >> 45);
    };
    q = {scale(q.x), scale(q.y), scale(q.z), scale(q.w)};
}

void QuatIntegrate(sFixedQuaternion& q, const sFixedQuaternion& rate, int32_t dt) {
    auto step = [dt](int32_t c, int32_t r) {
        return static_cast<int32_t>(c + ((static_cast<int64_t>(r) * 16 * dt) >> 16));
    };
    q = {step(q.x, rate.x), step(q.y, rate.y), step(q.z, rate.z), step(q.w, rate.w)};
}

void QuatToMatrix(const sFixedQuaternion& q, sFixedMatrix& m) {
    // Only bits 11..26 of each sum reach the 16-bit element, and those are
    // the same whether the sums are taken in 32 or 64 bits; 64 bits cannot
    // overflow.
    const int64_t x = q.x, y = q.y, z = q.z, w = q.w;
    const int64_t xy = x * y, xz = x * z, yz = y * z;
    const int64_t xw = x * w, yw = y * w, zw = z * w;
    m.m[0] = Low16((kTwoOneSquared - y * y - z * z) >> 11);
    m.m[4] = Low16((kTwoOneSquared - x * x - z * z) >> 11);
    m.m[8] = Low16((kTwoOneSquared - x * x - y * y) >> 11);
    m.m[1] = Low16((xy - zw) >> 11);
    m.m[3] = Low16((xy + zw) >> 11);
    m.m[2] = Low16((xz + yw) >> 11);
    m.m[6] = Low16((xz - yw) >> 11);
    m.m[5] = Low16((yz - xw) >> 11);
    m.m[7] = Low16((yz + xw) >> 11);
}

void MatrixToQuat(sFixedQuaternion& q, const sFixedMatrix& m) {
    const int16_t* e = m.m;
    const int16_t trace = Low16(e[0] + e[4] + e[8]);
    if (trace >= 1) {
        const int64_t s = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(16777216 + trace * 4096)));
        const int64_t k = ((int64_t{1} << 44) / s) >> 21;
        q.w = static_cast<int32_t>(s >> 1);
        q.x = static_cast<int32_t>((k * Low16(e[7] - e[5])) >> kFixedShift);
        q.y = static_cast<int32_t>((k * Low16(e[2] - e[6])) >> kFixedShift);
        q.z = static_cast<int32_t>((k * Low16(e[3] - e[1])) >> kFixedShift);
        return;
    }
    // Build from the largest diagonal element, the best conditioned one.
    int i = 0;
    if (e[0] < e[4]) i = 1;
    if (e[4 * i] < e[8]) i = 2;
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    // Only a matrix far from a rotation makes this negative; it is taken as
    // zero rather than fed to the square root.
    const int64_t d = Low16(e[4 * i] - e[4 * j] - e[4 * k] + kFixedOne);
    const int64_t s = d > 0 ? static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(d * 4096))) : 0;
    const int64_t l = s != 0 ? ((int64_t{1} << 43) / s) >> 20 : 0;
    int32_t c[3];
    c[i] = static_cast<int32_t>(s >> 1);
    c[j] = static_cast<int32_t>((l * Low16(e[j + 3 * i] + e[i + 3 * j])) >> kFixedShift);
    c[k] = static_cast<int32_t>((l * Low16(e[k + 3 * i] + e[i + 3 * k])) >> kFixedShift);
    q.w = static_cast<int32_t>((l * Low16(e[j + 3 * k] - e[k + 3 * j])) >> kFixedShift);
    q.x = c[0];
    q.y = c[1];
    q.z = c[2];
}
