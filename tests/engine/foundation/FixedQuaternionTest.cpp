#include "engine/foundation/FixedQuaternion.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(FixedQuaternion, NormaliseRoundsToUnitAndMendsZero) {
    sFixedQuaternion q{0, 0, 0, 2 * kFixedOne};
    QuaternionNormalise(q);
    EXPECT_EQ(q.w, kFixedOne);
    q = {3 * 1024, 0, 0, 4 * 1024};  // (0.75, 0, 0, 1.0) -> (0.6, 0, 0, 0.8)
    QuaternionNormalise(q);
    EXPECT_EQ(q.x, 2458);
    EXPECT_EQ(q.w, 3277);
    q = {0, 0, 0, 0};
    QuaternionNormalise(q);
    EXPECT_EQ(q.w, kFixedOne);
}

TEST(FixedQuaternion, MatrixRoundTripAndProduct) {
    // A quarter turn about z, 16-bit angle 16384.
    sFixedMatrix turn{};
    turn.SetRotateZ(16384);
    sFixedQuaternion q;
    MatrixToQuaternion(q, turn);
    sFixedMatrix back{};
    QuaternionToMatrix(q, back);
    for (int i = 0; i < 9; ++i) EXPECT_LE(std::abs(back.m[i] - turn.m[i]), 2) << i;

    // Two quarter turns make a half turn.
    sFixedQuaternion half;
    QuaternionMultiply(half, q, q);
    QuaternionNormalise(half);
    EXPECT_LE(std::abs(half.w), 2);
    EXPECT_GE(std::abs(half.z), kFixedOne - 2);

    sFixedQuaternion identity{1, 2, 3, 4};
    SetIdentityQuaternion(identity);
    sFixedMatrix m{};
    QuaternionToMatrix(identity, m);
    EXPECT_EQ(m.m[0], kFixedOne);
    EXPECT_EQ(m.m[1], 0);
    EXPECT_EQ(m.m[8], kFixedOne);
}

}  // namespace
