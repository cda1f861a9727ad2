#pragma once
// Integer fixed-point maths shared by game logic, collision and AI.
//
// Numbers are 4.12 (4096 = 1.0, one world unit for lengths) and angles are
// 16-bit (65536 = one turn). Results depend on the exact roundings given
// with each operation, so keep the integer widths and shift orders as they
// are: game behaviour is tuned against them.

#include <cstdint>

constexpr int32_t kFixedOne = 4096;
constexpr int32_t kFixedShift = 12;
constexpr int32_t kQuarterTurn = 16384;
constexpr int32_t kHalfTurn = 32768;

struct sFixedVector {
    int32_t x;
    int32_t y;
    int32_t z;
};

// Trigonometry. Only the low 16 bits of an angle matter.
int32_t FixedSin(int32_t angle);
int32_t FixedCos(int32_t angle);
int32_t FixedAtan2(const int32_t& y, const int32_t& x);
int32_t FixedAtan(const int32_t& v);
// Clamps c to -4096..4096 and writes it back (as its magnitude when negative).
int16_t FixedAcos(int32_t& c, int32_t negate);
// Signed angle from a to b (x and y only), in 16-bit angle units times 4096.
int32_t AngleBetween2D(const sFixedVector& a, const sFixedVector& b);
// 4.12 radians to a 16-bit angle, as the *Radians matrix builders use it.
int16_t RadiansToAngle(int32_t radians);

// The value clamped into 32 bits.
inline int32_t Saturate32(int64_t v) {
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// Largest r with r * r <= v, exact for every 64-bit v.
uint64_t IntegerSqrt(uint64_t v);

// Vectors. out may alias v.
void NormaliseVector(sFixedVector& out, const sFixedVector& v);
void NormaliseVector2D(sFixedVector& out, const sFixedVector& v);  // writes x and y only
// Unshifted 64-bit products (8.24 for 4.12 inputs). Each product fits,
// but three of them near the ends of the 32-bit range do not: vectors that
// may use the whole range (contact forces, sums of velocities) take
// UnsignedLengthSquared.
inline int64_t DotProduct(const sFixedVector& a, const sFixedVector& b) {
    return int64_t{a.x} * b.x + int64_t{a.y} * b.y + int64_t{a.z} * b.z;
}
inline int64_t LengthSquared(const sFixedVector& v) { return DotProduct(v, v); }
// Three squares of at most 2^62 each: their sum fits in 64 unsigned bits.
inline uint64_t UnsignedLengthSquared(const sFixedVector& v) {
    const auto square = [](int32_t c) {
        const uint64_t magnitude = c < 0 ? uint64_t{0} - static_cast<uint64_t>(c) : static_cast<uint64_t>(c);
        return magnitude * magnitude;
    };
    return square(v.x) + square(v.y) + square(v.z);
}
// Whole-vector sums with no saturation: callers keep components in range.
inline sFixedVector Add(const sFixedVector& a, const sFixedVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline sFixedVector Sub(const sFixedVector& a, const sFixedVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// The length rounded down.
inline int32_t Length(const sFixedVector& v) {
    return static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(v))));
}
int64_t DistanceSquared(const sFixedVector& a, const sFixedVector& b);
bool IsWithinDistance(const sFixedVector& a, const sFixedVector& b, int32_t r);
int64_t ClosestPointOnSegment(const sFixedVector& p, const sFixedVector& a,
                              const sFixedVector& b, sFixedVector& out);

// (|value| * 1000) >> shift as "%d.%03d", with a leading '-' for negative
// values. The text lives in one of a ring of 31 static buffers and stays
// valid for the next 30 calls.
const char* FormatFixed(int32_t value, int32_t shift);
