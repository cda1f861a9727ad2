/*
 * Checks quaternions stored as x, y, z, w in 4.12, from product and normalising to time steps and
 * conversion to and from the matrix form. The expected values fix the order of the product and the
 * places where low bits are dropped, so reordering sums and shifts changes results by a unit.
 * Products must work with the destination equal to either factor. Conversion to a matrix and back
 * follows the element layout of the engine's own rotation matrices, with the minus sine above the
 * diagonal for x and z turns.
 */
#include "engine/foundation/FixedQuaternion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

using ::testing::ElementsAreArray;

namespace {

using Rotation = std::array<int16_t, 9>;

// sin and cos of 45 degrees in 4.12 (2896.3); a quarter-turn quaternion.
constexpr int32_t kS45 = 2896;

void ExpectQuat(const sFixedQuaternion& q, sFixedQuaternion expected) {
    EXPECT_EQ(q.x, expected.x);
    EXPECT_EQ(q.y, expected.y);
    EXPECT_EQ(q.z, expected.z);
    EXPECT_EQ(q.w, expected.w);
}

sFixedMatrix MakeMatrix(const Rotation& r) {
    sFixedMatrix m{};
    for (int i = 0; i < 9; ++i) m.m[i] = r[i];
    return m;
}

}  // namespace

TEST(FixedQuaternion, Identity) { ExpectQuat(QuatIdentity(), {0, 0, 0, 4096}); }

// The order matters: in the hand product y comes from a.z * b.x, and swapping the factors would
// make it negative. Only a is cut to 16 bits, so b may hold larger values, such as the 300000 that
// passes through unchanged, while a's components have to fit an int16 to count in full.
TEST(FixedQuaternion, Multiply) {
    struct sCase {
        const char* name;
        sFixedQuaternion a, b, expected;
    };
    const sCase cases[] = {
        {"identity on the left", {0, 0, 0, 4096}, {100, -200, 300000, 4000}, {100, -200, 300000, 4000}},
        {"identity on the right", {100, -200, 300, 4000}, {0, 0, 0, 4096}, {100, -200, 300, 4000}},
        // z quarter turn then x quarter turn: (1/2, 1/2, 1/2, 1/2), where
        // 2896^2 >> 12 = 2047.
        {"hand product", {0, 0, kS45, kS45}, {kS45, 0, 0, kS45}, {2047, 2047, 2047, 2047}},
        {"negative terms round down", {0, 0, -kS45, kS45}, {kS45, 0, 0, kS45}, {2047, -2048, -2048, 2047}},
        // Four products of 2048 summed before the one shift.
        {"one shift per sum", {1, 1, 1, 1}, {2048, 2048, 2048, 2048}, {1, 1, 1, -1}},
        // Only a's low 16 bits count: 65541 acts as 5.
        {"a truncated to 16 bits", {65536 + 5, 0, 0, 4096}, {0, 0, 0, 4096}, {5, 0, 0, 4096}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sFixedQuaternion dst{};
        QuatMultiply(dst, c.a, c.b);
        ExpectQuat(dst, c.expected);
        // Each output component needs all four inputs of both factors, so they must be read before
        // the destination is written, whichever factor it shares.
        sFixedQuaternion aliased = c.a;
        QuatMultiply(aliased, aliased, c.b);
        ExpectQuat(aliased, c.expected);
        aliased = c.b;
        QuatMultiply(aliased, c.a, aliased);
        ExpectQuat(aliased, c.expected);
    }
}

// A zero quaternion becomes the identity, so the result is a usable rotation even then; the vector
// version leaves zero as zero. Even the shortest nonzero input, a single 1, is scaled up to 4096.
TEST(FixedQuaternion, Normalise) {
    struct sCase {
        sFixedQuaternion in, expected;
    };
    const sCase cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 4096}},
        {{0, 0, 0, 8192}, {0, 0, 0, 4096}},
        {{1, 0, 0, 0}, {4096, 0, 0, 0}},
        // (0.6, 0.8) * 4096 = (2457.6, 3276.8), rounded half up.
        {{3000, 0, 4000, 0}, {2458, 0, 3277, 0}},
        {{-3000, 0, 4000, 0}, {-2458, 0, 3277, 0}},
    };
    for (const sCase& c : cases) {
        sFixedQuaternion q = c.in;
        QuatNormalise(q);
        ExpectQuat(q, c.expected);
    }
}

// Adds rate * dt >> 12 to each component and does not normalise: w goes from 4096 to 4096 + 2048 =
// 6144. A caller that needs unit length has to normalise afterwards. Negative products round down,
// so a rate of -1 over the smallest step still subtracts a whole unit.
TEST(FixedQuaternion, Integrate) {
    struct sCase {
        sFixedQuaternion q, rate;
        int32_t dt;
        sFixedQuaternion expected;
    };
    const sCase cases[] = {
        // dt 2048 is half a time unit.
        {{0, 0, 0, 4096}, {100, -200, 0, 4096}, 2048, {50, -100, 0, 6144}},
        {{0, 0, 0, 4096}, {0, -1, 0, 0}, 1, {0, -1, 0, 4096}},
        // rate * 16 leaves 32 bits; the product is 64-bit.
        {{7, 0, 0, 0}, {1 << 28, 0, 0, 0}, 4096, {7 + (1 << 28), 0, 0, 0}},
    };
    for (const sCase& c : cases) {
        sFixedQuaternion q = c.q;
        QuatIntegrate(q, c.rate, c.dt);
        ExpectQuat(q, c.expected);
    }
}

// Shifting by 11 instead of 12 supplies the factor 2 of the matrix formula, and 2^23 stands for
// one half in the diagonal terms. Since the shift rounds down, a quarter turn gives -4096 on one
// side of the diagonal and 4095 on the other.
TEST(FixedQuaternion, ToMatrix) {
    struct sCase {
        const char* name;
        sFixedQuaternion q;
        Rotation expected;
    };
    const sCase cases[] = {
        {"identity", {0, 0, 0, 4096}, {4096, 0, 0, 0, 4096, 0, 0, 0, 4096}},
        {"half turn about x", {4096, 0, 0, 0}, {4096, 0, 0, 0, -4096, 0, 0, 0, -4096}},
        // (2^23 - 2896^2) >> 11 = 0, -2896^2 >> 11 = -4096, 2896^2 >> 11 = 4095.
        {"quarter turn about z", {0, 0, kS45, kS45}, {0, -4096, 0, 4095, 0, 0, 0, 0, 4096}},
        {"quarter turn about x", {kS45, 0, 0, kS45}, {4096, 0, 0, 0, 0, -4096, 0, 4095, 0}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sFixedMatrix m{};
        // The conversion replaces only the rotation, so a position already set must survive it.
        m.t = {11, 12, 13};
        QuatToMatrix(c.q, m);
        EXPECT_THAT(m.m, ElementsAreArray(c.expected));
        EXPECT_EQ(m.t.x, 11);
        EXPECT_EQ(m.t.y, 12);
        EXPECT_EQ(m.t.z, 13);
    }
}

// Two routes are covered. With a large enough trace, w is half the root s and the rest come from
// differences across the diagonal, such as 5792 for z. A half turn has trace -4096, which would
// make that root 0 and leave nothing to divide by, so the largest diagonal element picks x, y or z
// to be taken from the root instead. The three half turns cover each choice once.
TEST(FixedQuaternion, FromMatrix) {
    struct sCase {
        const char* name;
        Rotation m;
        sFixedQuaternion expected;
    };
    const sCase cases[] = {
        {"identity", {4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, {0, 0, 0, 4096}},
        // Trace 9888: s = isqrt(2^24 + 9888 * 4096) = 7568, k = (2^44 / s) >> 21
        // = 1108, z = 1108 * 5792 >> 12 = 1566 (sin 22.5 deg * 4096 = 1567.5).
        {"eighth turn about z", {kS45, -kS45, 0, kS45, kS45, 0, 0, 0, 4096}, {0, 0, 1566, 3784}},
        {"half turn about x", {4096, 0, 0, 0, -4096, 0, 0, 0, -4096}, {4096, 0, 0, 0}},
        {"half turn about y", {-4096, 0, 0, 0, 4096, 0, 0, 0, -4096}, {0, 4096, 0, 0}},
        {"half turn about z", {-4096, 0, 0, 0, -4096, 0, 0, 0, 4096}, {0, 0, 4096, 0}},
        // 135 degrees about x, trace -1696: s = isqrt(13984 * 4096) = 7568,
        // l = (2^43 / s) >> 20 = 1108, w = 1108 * 5792 >> 12 = 1566.
        {"three eighths about x", {4096, 0, 0, 0, -kS45, -kS45, 0, kS45, -kS45}, {3784, 0, 0, 1566}},
        // Far from a rotation: the trace wraps negative and the square root's
        // argument is negative; nothing sensible comes out but zero.
        {"not a rotation", {20000, 0, 0, 0, 20000, 0, 0, 0, 20000}, {0, 0, 0, 0}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The 9s show that all four components are written, including the zeros of the last row.
        sFixedQuaternion q = {9, 9, 9, 9};
        MatrixToQuat(q, MakeMatrix(c.m));
        ExpectQuat(q, c.expected);
    }
}
