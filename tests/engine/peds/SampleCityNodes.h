#pragma once
// The sample city's road nodes, encoded once for a suite from its plan and
// loaded as the static AI nodes for each of its tests. Needs MVK_SAMPLE_PLAN.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/peds/AINodes.h"
#include "tools/sampledata/CityNodes.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

class cSampleCityNodes {
public:
    static void Encode() {
        std::string plan, error;
        cCityPlan city;
        auto nodes = std::make_unique<std::vector<uint8_t>>();
        const bool built = ReadTextFile(MVK_SAMPLE_PLAN, plan, &error) && ParseCityPlan(plan, city, &error) &&
                           EncodeCityAINodes(city, *nodes, &error);
        ASSERT_TRUE(built) << error;
        sNodes = std::move(nodes);
    }
    static void Release() { sNodes.reset(); }
    static void Load() {
        ASSERT_NE(sNodes, nullptr);
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(*sNodes, "ai.bin"));
    }

private:
    static inline std::unique_ptr<std::vector<uint8_t>> sNodes;
};
