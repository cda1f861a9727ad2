/*
 * Takes the texture-name allocator through its whole range of 24717 names, 8050 to 0x7FFE, until
 * it runs dry; the allocator's state outlives the test, so the test ends with its names given
 * back.
 */
#include "engine/renderer/TextureNames.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/Trace.h"

namespace {

// Every name of the range, taken in order, then given back.
TEST(TextureNamesTest, HandsOutTheWholeRangeAboveResourceIdsAndReusesFreedNames) {
    constexpr int32_t kCount = 0x7FFE - 8050 + 1;
    std::vector<int16_t> names;
    for (int32_t i = 0; i < kCount; ++i) names.push_back(AllocateTextureName());
    EXPECT_EQ(names.front(), 8050);
    EXPECT_EQ(names.back(), 0x7FFE);
    {
        cTraceCapture trace;
        EXPECT_EQ(AllocateTextureName(), -1);
        EXPECT_TRUE(trace.Contains("no free GL texture name"));
    }

    FreeTextureName(9000);
    FreeTextureName(8051);
    // The lower name comes first here, and 8050 does after the full return below, so reuse follows
    // neither the earliest nor the latest freed name.
    EXPECT_EQ(AllocateTextureName(), 8051);
    EXPECT_EQ(AllocateTextureName(), 9000);
    EXPECT_EQ(AllocateTextureName(), -1);

    // Names outside the range are not the allocator's.
    FreeTextureName(0);
    FreeTextureName(8049);
    FreeTextureName(-1);
    EXPECT_EQ(AllocateTextureName(), -1);

    for (int16_t name : names) FreeTextureName(name);
    EXPECT_EQ(AllocateTextureName(), 8050);
    FreeTextureName(8050);
}

}  // namespace
