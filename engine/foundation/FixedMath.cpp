#include "engine/foundation/FixedMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {
// 2*pi / 65536 as a float, the factor of every angle conversion.
constexpr float kAngleToRadians = 9.5873799e-5f;
// 32768 / pi as a float. A rounder factor would keep atan2 of a negative
// x-axis one unit short of the half turn.
constexpr float kRadiansToAngle = 10430.378f;

int32_t ClampToSignedHalfTurn(float angle) {
    return std::clamp(static_cast<int32_t>(angle), -kHalfTurn, kHalfTurn - 1);
}

int64_t Square(int64_t v) { return v * v; }
}  // namespace

int32_t FixedSin(int32_t angle) {
    const float radians = static_cast<float>(static_cast<uint16_t>(angle)) * kAngleToRadians;
    return static_cast<int32_t>(sinf(radians) * 4096.0f);
}

// Added in unsigned arithmetic: only the low 16 bits matter, and angles near
// the int32 limits must not overflow.
int32_t FixedCos(int32_t angle) {
    return FixedSin(static_cast<int32_t>(static_cast<uint32_t>(angle) + kQuarterTurn));
}

int32_t FixedAtan2(const int32_t& y, const int32_t& x) {
    return ClampToSignedHalfTurn(atan2f(static_cast<float>(y), static_cast<float>(x)) *
                                 kRadiansToAngle);
}

int32_t FixedAtan(const int32_t& v) {
    return ClampToSignedHalfTurn(atanf(static_cast<float>(v) / 4096.0f) * kRadiansToAngle);
}

int16_t FixedAcos(int32_t& c, int32_t negate) {
    c = std::clamp(c, -kFixedOne, kFixedOne);
    int32_t angle = kQuarterTurn;
    if (c != 0) {
        const bool obtuse = c < 0;
        if (obtuse) c = -c;
        // tan of the angle, sqrt(1 - c^2) / c, in 4.12.
        const int64_t sine = static_cast<int64_t>(IntegerSqrt(
            static_cast<uint64_t>(16777216 - Square(c))));
        const auto tangent = static_cast<int32_t>(((sine << 32) / c) >> 20);
        angle = obtuse ? -FixedAtan(tangent) - kHalfTurn : FixedAtan(tangent);
    }
    return static_cast<int16_t>(negate != 0 ? -angle : angle);
}

int32_t AngleBetween2D(const sFixedVector& a, const sFixedVector& b) {
    // The cross and dot products are 32-bit after the shift: vectors whose
    // products exceed that wrap.
    const auto cross = static_cast<int32_t>(
        (static_cast<int64_t>(b.y) * a.x - static_cast<int64_t>(b.x) * a.y) >> 12);
    const auto dot = static_cast<int32_t>(
        (static_cast<int64_t>(b.x) * a.x + static_cast<int64_t>(b.y) * a.y) >> 12);
    return FixedAtan2(cross, dot) * 4096;
}

int16_t RadiansToAngle(int32_t radians) {
    return static_cast<int16_t>((static_cast<int64_t>(radians) * 2670179) >> 20);
}

uint64_t IntegerSqrt(uint64_t v) {
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(v)));
    // The double estimate can be off by one either way for large inputs.
    while (r > 0 && (r > UINT32_MAX || r * r > v)) --r;
    while (r + 1 <= UINT32_MAX && (r + 1) * (r + 1) <= v) ++r;
    return r;
}

void NormaliseVector(sFixedVector& out, const sFixedVector& v) {
    // Unsigned so that three squares of 32-bit components cannot overflow.
    const uint64_t s = static_cast<uint64_t>(Square(v.x)) + static_cast<uint64_t>(Square(v.y)) +
                       static_cast<uint64_t>(Square(v.z));
    if (s == 0) {
        out = {0, 0, 0};
        return;
    }
    const float inv = 1.0f / sqrtf(static_cast<float>(s));
    auto component = [inv](int32_t c) {
        const float p = inv * static_cast<float>(c) * 4096.0f;
        return static_cast<int32_t>(p >= 0.0f ? p + 0.5f : p - 0.5f);
    };
    out = {component(v.x), component(v.y), component(v.z)};
}

void NormaliseVector2D(sFixedVector& out, const sFixedVector& v) {
    const uint64_t s = static_cast<uint64_t>(Square(v.x)) + static_cast<uint64_t>(Square(v.y));
    if (s == 0) {
        out.x = 0;
        out.y = 0;
        return;
    }
    // r ~ 2|v|, so k ~ 2^57 / |v| and k * c stays within 2^57 for every input.
    const auto r = static_cast<int64_t>(std::floor(std::sqrt(4.0 * static_cast<double>(s))));
    const int64_t k = static_cast<int64_t>((uint64_t{1} << 56) / s) * r;
    constexpr int64_t kHalf = int64_t{1} << 44;
    const auto x = static_cast<int32_t>((k * v.x + kHalf) >> 45);
    const auto y = static_cast<int32_t>((k * v.y + kHalf) >> 45);
    out.x = x;
    out.y = y;
}

int64_t DistanceSquared(const sFixedVector& a, const sFixedVector& b) {
    return Square(static_cast<int64_t>(b.x) - a.x) + Square(static_cast<int64_t>(b.y) - a.y) +
           Square(static_cast<int64_t>(b.z) - a.z);
}

bool IsWithinDistance(const sFixedVector& a, const sFixedVector& b, int32_t r) {
    return DistanceSquared(a, b) < Square(r);
}

int64_t ClosestPointOnSegment(const sFixedVector& p, const sFixedVector& a,
                              const sFixedVector& b, sFixedVector& out) {
    const int64_t dx = static_cast<int64_t>(b.x) - a.x;
    const int64_t dy = static_cast<int64_t>(b.y) - a.y;
    const int64_t dz = static_cast<int64_t>(b.z) - a.z;
    const int64_t h = (Square(dx) + Square(dy) + Square(dz)) >> 12;
    int64_t u = 0;
    if (h != 0) {
        const int64_t along = (static_cast<int64_t>(p.x) - a.x) * dx +
                              (static_cast<int64_t>(p.y) - a.y) * dy +
                              (static_cast<int64_t>(p.z) - a.z) * dz;
        u = std::clamp<int64_t>(along / h, 0, kFixedOne);
    }
    const sFixedVector closest{static_cast<int32_t>(a.x + ((dx * u) >> 12)),
                               static_cast<int32_t>(a.y + ((dy * u) >> 12)),
                               static_cast<int32_t>(a.z + ((dz * u) >> 12))};
    out = closest;
    return DistanceSquared(p, closest);
}

const char* FormatFixed(int32_t value, int32_t shift) {
    static std::array<std::array<char, 16>, 31> buffers{};
    static std::size_t next = 0;
    std::array<char, 16>& text = buffers[next];
    next = (next + 1) % buffers.size();

    const int64_t magnitude = (std::abs(static_cast<int64_t>(value)) * 1000) >> shift;
    // At most "-2147483648.000": 15 characters, so nothing is ever cut.
    std::snprintf(text.data(), text.size(), "%s%lld.%03lld", value < 0 ? "-" : "",
                  static_cast<long long>(magnitude / 1000),
                  static_cast<long long>(magnitude % 1000));
    return text.data();
}
