#pragma once
// Component-wise checks for fixed-point values, so a failure names the
// component that is off.

#include <gtest/gtest.h>

#include "engine/foundation/FixedMath.h"

inline void ExpectVector(const sFixedVector& actual, const sFixedVector& expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}
