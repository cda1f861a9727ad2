/*
 * Checks 4.12 matrices of nine int16 elements and an int32 translation, element by element. The
 * expected values fix the convention: a point is a row vector, so p becomes p * M + t, and
 * Multiply(dst, a, b) applies a first, then b. They also fix where each shift by 12 happens,
 * because shifting every product gives other low bits than shifting the sum. Several tests pass
 * the same object as source and destination, so results must not depend on elements already
 * overwritten. Destinations often start with a nonzero translation, to show whether a function
 * clears, copies or keeps it.
 */
#include "engine/foundation/FixedMatrix.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/foundation/FixedExpect.h"

#include <array>
#include <vector>

using ::testing::ElementsAreArray;

namespace {

using Rotation = std::array<int16_t, 9>;

// Sine and cosine of 45 degrees in 4.12: sin(pi/4) * 4096 = 2896.3.
constexpr int16_t kS45 = 2896;

// Takes the elements row by row; without a second argument the translation is zero.
sFixedMatrix MakeMatrix(const Rotation& r, sFixedVector t = {0, 0, 0}) {
    sFixedMatrix m{};
    for (int i = 0; i < 9; ++i) m.m[i] = r[i];
    m.t = t;
    return m;
}

constexpr Rotation kIdentity = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};
// Rows are listed first to last and a point multiplies from the left, so (4096, 0, 0) picks out
// the first row and becomes (2896, -2896, 0).
constexpr Rotation kRotZ45 = {kS45, -kS45, 0, kS45, kS45, 0, 0, 0, 4096};
constexpr Rotation kRotZ90 = {0, -4096, 0, 4096, 0, 0, 0, 0, 4096};
constexpr Rotation kRotX90 = {4096, 0, 0, 0, 0, -4096, 0, 4096, 0};

// Compares without tolerance, so an error of one unit in an element or in the translation fails
// the test.
void ExpectMatrix(const sFixedMatrix& m, const Rotation& r, sFixedVector t) {
    EXPECT_THAT(m.m, ElementsAreArray(r));
    EXPECT_EQ(m.t.x, t.x);
    EXPECT_EQ(m.t.y, t.y);
    EXPECT_EQ(m.t.z, t.z);
}


}  // namespace

TEST(FixedMatrix, SetIdentityClearsEverything) {
    sFixedMatrix m = MakeMatrix({1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12});
    m.SetIdentity();
    ExpectMatrix(m, kIdentity, {0, 0, 0});
}

// The minus sine sits above the diagonal for each of the three axes. For y this turns the opposite
// way round from x and z when the axes are taken in cyclic order, so the setters cannot be derived
// from one another by renaming axes.
TEST(FixedMatrix, SingleAxisRotations) {
    struct sCase {
        int32_t angle;
        bool radians;  // angle is 4.12 radians
        int16_t sin;
        int16_t cos;
    };
    const sCase cases[] = {
        {0, false, 0, 4096},
        {8192, false, kS45, kS45},
        {16384, false, 4096, 0},
        {32768, false, 0, -4096},
        {49152, false, -4096, 0},
        {65536 + 16384, false, 4096, 0},  // only the low 16 bits count
        {6434, true, 4096, 0},            // pi/2 * 4096 = 6434.0
        {12868, true, 0, -4096},          // pi * 4096 = 12867.96
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << (c.radians ? " rad" : ""));
        const int16_t s = c.sin, k = c.cos, ns = static_cast<int16_t>(-c.sin);
        // One matrix goes through all three setters: the first has to clear this translation, and
        // the later ones have to overwrite the rotation left by the setter before.
        sFixedMatrix m = MakeMatrix({}, {5, 6, 7});
        c.radians ? m.SetRotateXRadians(c.angle) : m.SetRotateX(c.angle);
        ExpectMatrix(m, {4096, 0, 0, 0, k, ns, 0, s, k}, {0, 0, 0});
        c.radians ? m.SetRotateYRadians(c.angle) : m.SetRotateY(c.angle);
        ExpectMatrix(m, {k, 0, ns, 0, 4096, 0, s, 0, k}, {0, 0, 0});
        c.radians ? m.SetRotateZRadians(c.angle) : m.SetRotateZ(c.angle);
        ExpectMatrix(m, {k, ns, 0, s, k, 0, 0, 0, 4096}, {0, 0, 0});
    }
}

// Adds only the sine and cosine terms of the three turns; the 4096 that each turn has on its own
// axis is left out. With all angles zero the diagonal is therefore 8192 and not 12288. In general,
// m[0] is cos ay + cos az, m[4] is cos ax + cos az and m[8] is cos ax + cos ay. The result is not
// itself a rotation. Note the argument order y, x, z.
TEST(FixedMatrix, SetRotateSumAddsTheSingleAxisRotations) {
    struct sCase {
        int32_t ay, ax, az;
        Rotation expected;
    };
    const sCase cases[] = {
        {0, 0, 0, {8192, 0, 0, 0, 8192, 0, 0, 0, 8192}},
        {16384, 0, 0, {4096, 0, -4096, 0, 8192, 0, 4096, 0, 4096}},
        // cos/sin: ay 0/4096, ax -4096/0, az 0/-4096
        {16384, 32768, 49152, {0, 4096, -4096, -4096, -4096, 0, 4096, 0, -4096}},
    };
    for (const sCase& c : cases) {
        sFixedMatrix m = MakeMatrix({}, {1, 2, 3});
        m.SetRotateSum(c.ay, c.ax, c.az);
        ExpectMatrix(m, c.expected, {0, 0, 0});
    }
}

TEST(FixedMatrix, SetRotateAxisAngle) {
    struct sCase {
        // Need not have unit length, as the function normalises it: (0, 0, 5) acts as the z axis,
        // and (0, 0, -3) as its reverse, which swaps the signs of the sines.
        sFixedVector axis;
        int32_t angle;
        Rotation expected;
    };
    const sCase cases[] = {
        // About z it matches SetRotateZ.
        {{0, 0, 5}, 8192, kRotZ45},
        {{0, 0, -3}, 16384, {0, 4096, 0, -4096, 0, 0, 0, 0, 4096}},
        // Axis (1, 1, 0) normalises to (2896, 2896, 0); a quarter turn gives
        // 2896^2 >> 12 = 2047 where the exact value is 2048.
        {{4096, 4096, 0}, 16384, {2047, 2047, 2896, 2047, 2047, -2896, -2896, 2896, 0}},
    };
    for (const sCase& c : cases) {
        sFixedMatrix m = MakeMatrix({}, {1, 2, 3});
        m.SetRotateAxisAngle(c.axis, c.angle);
        ExpectMatrix(m, c.expected, {0, 0, 0});
    }
}

// A scale element is stored as an int16, so 70000 becomes 4464. Scales from 8.0 upwards do not
// survive this. Setting a scale also replaces the old rotation and clears the translation.
TEST(FixedMatrix, SetScaleKeepsLow16Bits) {
    sFixedMatrix m = MakeMatrix(kRotZ45, {1, 2, 3});
    m.SetScale(6144);
    ExpectMatrix(m, {6144, 0, 0, 0, 6144, 0, 0, 0, 6144}, {0, 0, 0});
    m = MakeMatrix(kRotZ45, {1, 2, 3});
    m.SetScale3({4096, -8192, 70000});
    ExpectMatrix(m, {4096, 0, 0, 0, -8192, 0, 0, 0, 70000 - 65536}, {0, 0, 0});
}

// The new translation is a.t rotated by b plus b.t: in the second row (4096, 0, 0) turns into
// (2896, -2896, 0) and then gains (10, 20, 30). Shifting per product shows in m[3] as well: 2047 +
// 2047 = 4094, where one shift of the sum would give 4095.
TEST(FixedMatrix, MultiplyShiftsEachProductAndComposesTranslation) {
    struct sCase {
        const char* name;
        sFixedMatrix a, b;
        Rotation rotation;
        sFixedVector t;
    };
    const sCase cases[] = {
        {"quarter turns add up", MakeMatrix(kRotZ90), MakeMatrix(kRotZ90),
         {-4096, 0, 0, 0, -4096, 0, 0, 0, 4096}, {0, 0, 0}},
        // 2896 * 2896 >> 12 = 2047 and -2896 * 2896 >> 12 = -2048, so
        // m[0] = 2047 - 2048 rather than 0.
        {"eighth turns round per product", MakeMatrix(kRotZ45, {4096, 0, 0}),
         MakeMatrix(kRotZ45, {10, 20, 30}), {-1, -4096, 0, 4094, -1, 0, 0, 0, 4096},
         {10 + 2896, 20 - 2896, 30}},
        // a.t = (0, 1, 0) goes through b's x rotation to (0, 0, -1).
        {"z then x", MakeMatrix(kRotZ90, {0, 4096, 0}), MakeMatrix(kRotX90, {100, 200, 300}),
         {0, 0, 4096, 4096, 0, 0, 0, 4096, 0}, {100, 200, 300 - 4096}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sFixedMatrix dst;
        sFixedMatrix::Multiply(dst, c.a, c.b);
        ExpectMatrix(dst, c.rotation, c.t);
        // The destination is first the same object as a, then the same as b. Writing elements
        // straight into it would spoil factors that later elements still need.
        sFixedMatrix aliased = c.a;
        sFixedMatrix::Multiply(aliased, aliased, c.b);
        ExpectMatrix(aliased, c.rotation, c.t);
        aliased = c.b;
        sFixedMatrix::Multiply(aliased, c.a, aliased);
        ExpectMatrix(aliased, c.rotation, c.t);
    }
}

// The expected rotation is the transpose, which equals the inverse for a pure rotation. The new
// translation is the negated old one sent through that transpose: (12288, 20480, -8192) becomes
// (20480, -12288, 8192). Negating after the shift would turn the last row's -1 into 0, because
// 2896 >> 12 is 0.
TEST(FixedMatrix, Invert) {
    struct sCase {
        const char* name;
        sFixedMatrix src;
        Rotation rotation;
        sFixedVector t;
    };
    const sCase cases[] = {
        {"pure translation", MakeMatrix(kIdentity, {7, 8, 9}), kIdentity, {-7, -8, -9}},
        {"quarter turn", MakeMatrix(kRotZ90, {12288, 20480, -8192}),
         {0, 4096, 0, -4096, 0, 0, 0, 0, 4096}, {20480, -12288, 8192}},
        // -(1 * 2896) >> 12 rounds down to -1.
        {"negated before the shift", MakeMatrix(kRotZ45, {1, 0, 0}),
         {kS45, kS45, 0, -kS45, kS45, 0, 0, 0, 4096}, {-1, -1, 0}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sFixedMatrix dst;
        Invert(dst, c.src);
        ExpectMatrix(dst, c.rotation, c.t);
        sFixedMatrix aliased = c.src;
        Invert(aliased, aliased);
        ExpectMatrix(aliased, c.rotation, c.t);
    }
}

// The exact round trip works because a quarter turn has only 0 and 4096 as magnitudes, so the
// shifts drop nothing. With 2896 in the matrix, low bits would be lost on the way.
TEST(FixedMatrix, InvertUndoesTheTransform) {
    const sFixedMatrix m = MakeMatrix(kRotZ90, {12288, 20480, -8192});
    sFixedMatrix inverse;
    Invert(inverse, m);
    const std::array<sFixedVector, 1> p = {{{4096, 8192, 12288}}};
    std::array<sFixedVector, 1> moved{};
    TransformPoints(moved, p, m);
    ExpectVector(moved[0], {12288 + 8192, 20480 - 4096, -8192 + 12288});
    std::array<sFixedVector, 1> back{};
    TransformPoints(back, moved, inverse);
    ExpectVector(back[0], p[0]);
}

// Transpose takes the translation over from the source unchanged, while CopyRotation keeps the
// destination's own.
TEST(FixedMatrix, TransposeAndCopyRotation) {
    const sFixedMatrix src = MakeMatrix({1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12});
    sFixedMatrix dst = MakeMatrix(kIdentity, {20, 21, 22});
    Transpose(dst, src);
    ExpectMatrix(dst, {1, 4, 7, 2, 5, 8, 3, 6, 9}, {10, 11, 12});
    // In place, each pair across the diagonal must be swapped; a plain element copy would lose one
    // value of the pair.
    Transpose(dst, dst);
    ExpectMatrix(dst, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12});

    dst = MakeMatrix(kIdentity, {20, 21, 22});
    CopyRotation(dst, src);
    ExpectMatrix(dst, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {20, 21, 22});
}

TEST(FixedMatrix, ScaleAndScaleRows) {
    const sFixedMatrix src = MakeMatrix({4096, -3, 100, 8192, -8192, 1, 0, 32767, -1}, {5, 6, 7});
    struct sCase {
        const char* name;
        // Chooses ScaleRows with v as one factor per row; otherwise Scale applies s to all nine
        // elements. Both copy the source's translation unscaled.
        bool rows;
        int32_t s;
        sFixedVector v;
        Rotation expected;
    };
    const sCase cases[] = {
        // Halving rounds down: -3 / 2 -> -2, 1 / 2 -> 0, -1 / 2 -> -1.
        {"half", false, 2048, {}, {2048, -2, 50, 4096, -4096, 0, 0, 16383, -1}},
        // 32767 * 3 = 98301 keeps its low 16 bits, 32765.
        {"triple", false, 12288, {}, {12288, -9, 300, 24576, -24576, 3, 0, 32765, -3}},
        {"rows", true, 0, {8192, 2048, -4096}, {8192, -6, 200, 4096, -4096, 0, 0, -32767, 1}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sFixedMatrix dst;
        c.rows ? ScaleRows(dst, src, c.v) : Scale(dst, src, c.s);
        ExpectMatrix(dst, c.expected, {5, 6, 7});
    }
}

// Normally the first column is normalised, the third is rebuilt as its cross product with the
// second, and the second is then rebuilt from those two. That is why the 99s in the third column
// leave no trace. When the third row is (0, 0, 4096) the second row leads instead, and the first
// row's 1, 2, 3 are discarded. Rounding can leave an element at 4097, so callers cannot rely on
// 4096 as a strict limit. The translation is kept.
TEST(FixedMatrix, Orthonormalise) {
    struct sCase {
        const char* name;
        Rotation in;
        Rotation expected;
    };
    const sCase cases[] = {
        // Third row (0, 0, 4096): the second row (3, 4, 0)/5 decides, and
        // the first row follows it.
        {"about the vertical only", {1, 2, 3, 300, 400, 0, 0, 0, 4096},
         {3277, -2458, 0, 2458, 3277, 0, 0, 0, 4096}},
        {"scaled quarter turn about x", {8192, 0, 0, 0, 0, -8192, 0, 8192, 0}, kRotX90},
        // c0 = (3, 0, 4)/5 -> (2458, 0, 3277); c0 x c1 = (-3277, 0, 2458),
        // already of length 4096.4; c2 x c0 has y = (2458^2 >> 12) -
        // (-3277^2 >> 12) = 1475 + 2622 = 4097.
        {"tilted", {3000, 0, 99, 0, 4096, 99, 4000, 0, 99},
         {2458, 0, -3277, 0, 4097, 0, 3277, 0, 2458}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        sFixedMatrix m = MakeMatrix(c.in, {7, 8, 9});
        Orthonormalise(m);
        ExpectMatrix(m, c.expected, {7, 8, 9});
    }
}

// Here the three products are summed before the shift, unlike in Multiply: (1, 1, 0) gives x =
// (2896 + 2896) >> 12 = 1, where separate shifts would give 0.
TEST(FixedMatrix, RotateShortVector) {
    struct sCase {
        const char* name;
        Rotation rotation;
        sShortVector in;
        sShortVector expected;
    };
    const sCase cases[] = {
        {"quarter turn", kRotZ90, {100, 200, -300}, {200, -100, -300}},
        {"sum shifted once", kRotZ45, {1, 1, 0}, {1, 0, 0}},
        // 40000 does not fit: its low 16 bits are -25536.
        {"wraps to 16 bits", {8192, 0, 0, 0, 8192, 0, 0, 0, 8192}, {20000, -20000, 1}, {-25536, 25536, 2}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The translation is nonzero to show that this function ignores it.
        const sFixedMatrix m = MakeMatrix(c.rotation, {1000, 1000, 1000});
        sShortVector out{};
        RotateShortVector(m, out, c.in);
        EXPECT_EQ(out.x, c.expected.x);
        EXPECT_EQ(out.y, c.expected.y);
        EXPECT_EQ(out.z, c.expected.z);
        sShortVector v = c.in;
        RotateShortVector(m, v, v);
        EXPECT_EQ(v.x, c.expected.x);
    }
}

TEST(FixedMatrix, RotateVectorsAndTransformPoints) {
    const sFixedMatrix m = MakeMatrix(kRotZ45, {100, 200, 300});
    const std::vector<sFixedVector> in = {{4096, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {0, 0, -4096}};
    // (x, y) -> (x c + y s, -x s + y c) >> 12 with c = s = 2896.
    const std::vector<sFixedVector> rotated = {{2896, -2896, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, -4096}};

    // The functions fill existing elements and do not grow the vector, so it needs its full size
    // beforehand.
    std::vector<sFixedVector> out(in.size());
    RotateVectors(out, in, m);
    for (std::size_t i = 0; i < in.size(); ++i) ExpectVector(out[i], rotated[i]);

    TransformPoints(out, in, m);
    for (std::size_t i = 0; i < in.size(); ++i) {
        ExpectVector(out[i], {rotated[i].x + 100, rotated[i].y + 200, rotated[i].z + 300});
    }

    std::vector<sFixedVector> inPlace = in;
    TransformPoints(inPlace, inPlace, m);
    for (std::size_t i = 0; i < in.size(); ++i) ExpectVector(inPlace[i], out[i]);
    inPlace = in;
    RotateVectors(inPlace, inPlace, m);
    for (std::size_t i = 0; i < in.size(); ++i) ExpectVector(inPlace[i], rotated[i]);

    // Empty spans are valid input; the check is simply that the call returns.
    RotateVectors(std::span<sFixedVector>(), std::span<const sFixedVector>(), m);
}

// The nine elements go out in storage order, three to a GL column, since the rows of a row-vector
// matrix are the columns of GL's. Rotation is divided by 262144, that is 64 * 4096, but
// translation only by 4096: 2 * 4096 + 4096 = 12288 becomes 3.0. All expected floats are exact in
// binary, so they are compared for equality.
TEST(FixedMatrix, ToGLMatrixIsColumnMajorWithScaledRotation) {
    const sFixedMatrix a = MakeMatrix(kRotZ90, {4096, 8192, -2048});
    const sFixedMatrix b = MakeMatrix({8192, 0, 0, 0, 8192, 0, 0, 0, 8192}, {4096, 0, 0});
    // a then b: rotation doubled, translation 2 a.t + b.t = (3, 4, -1) units.
    // Elements of 8192 become 8192 / 262144 = 1/32.
    float out[16];
    // The 99s prove that the constant elements, 0 at 3, 7 and 11 and 1 at 15, are written too.
    for (float& f : out) f = 99.0f;
    ToGLMatrix(out, a, b);
    const float expected[16] = {0, -0.03125f, 0, 0, 0.03125f, 0, 0, 0,
                                0, 0, 0.03125f, 0, 3.0f, 4.0f, -1.0f, 1.0f};
    EXPECT_THAT(out, ElementsAreArray(expected));
}
