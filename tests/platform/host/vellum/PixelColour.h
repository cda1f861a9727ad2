#pragma once
// A pixel read back from a surface, and the comparison that allows for the
// software rasteriser's rounding.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

struct sRgba {
    int r, g, b, a;
    bool operator==(const sRgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const sRgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Software rasterising may round a channel either way.
inline ::testing::AssertionResult RgbaNear(const sRgba& actual, const sRgba& expected, int slack = 1) {
    const bool near = std::abs(actual.r - expected.r) <= slack && std::abs(actual.g - expected.g) <= slack &&
                      std::abs(actual.b - expected.b) <= slack && std::abs(actual.a - expected.a) <= slack;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << actual << ", expected " << expected;
}
