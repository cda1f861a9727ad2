#pragma once
// Little-endian readers for the tests that check the sample-data builder's
// files against their layouts, and the sample city's plan they derive from.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

using tBytes = std::vector<uint8_t>;

inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline int16_t I16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
inline uint32_t U32(const uint8_t* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }
inline int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

#ifdef MVK_SAMPLE_PLAN
inline cCityPlan SamplePlan() {
    std::string text, error;
    EXPECT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
    cCityPlan plan;
    EXPECT_TRUE(ParseCityPlan(text, plan, &error)) << error;
    return plan;
}

// A point of the sample plan's first district (the old town and its
// harbour), given from that district's south-west corner, in plan units.
inline sCityPoint InFirstDistrict(const cCityPlan& plan, double x, double y) {
    const sPlanRect& area = plan.Districts().front().area;
    return {area.minX + x, area.minY + y};
}
#endif
