#pragma once
// The engine's world for the fixed-place check: fresh pools and a resource
// heap per test, a "world.bin" and an "ai.bin" installed as the game's
// (built from a plan here, or read from the built sample data set), and the
// world cleared after the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SectorGrid.h"
#include "engine/peds/AINodes.h"
#include "engine/renderer/WaterCannons.h"
#include "engine/world/CarGenerators.h"
#include "engine/world/Pickups.h"
#include "engine/world/PropManager.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/TestResourcePackage.h"
#include "tools/sampledata/CityNodes.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/CityScene.h"
#include "tools/sampledata/CityWorld.h"
#include "tools/worldcheck/EngineWorldProbe.h"
#include "tools/worldcheck/FixedPointList.h"
#include "tools/worldcheck/WorldCheck.h"

struct sBuiltWorld {
    std::vector<uint8_t> world;  // "world.bin"
    std::vector<uint8_t> nodes;  // "ai.bin"
};

// The world files the builder writes for a plan; false with the reason.
inline bool BuildWorldFromPlan(std::string_view planText, sBuiltWorld& built, std::string& error) {
    cCityPlan plan;
    return ParseCityPlan(planText, plan, &error) &&
           EncodeCityWorld(plan, BuildCityScene(plan), "", built.world, &error) &&
           EncodeCityAINodes(plan, built.nodes, &error);
}

class WorldCheckTest : public cEntityWorldTest {
protected:
    // The resource heap holds a batch of the probe's sectors at a time.
    static constexpr uint32_t kHeapSize = 16u << 20;

    void SetUp() override {
        // A sector's fountain jets hold water streams, whose records keep
        // empty references from their first use on.
        WaterCannons();
        cEntityWorldTest::SetUp();
        ASSERT_TRUE(mPackage.IsOpen());
        Clear();
    }
    void TearDown() override {
        Clear();
        SectorGrid().SetWorldData(nullptr, 0);
        StaticAINodes().Clear();
        cEntityWorldTest::TearDown();
    }

    // The check of the listed entries over the built world.
    static sWorldCheckResult Check(const sBuiltWorld& built, std::string_view list) {
        std::vector<sFixedEntry> entries;
        std::string error;
        EXPECT_TRUE(ParseFixedPointList(list, entries, &error)) << error;
        Install(built);
        sWorldCheckResult result;
        {
            cEngineWorldProbe probe;
            result = RunWorldCheck(entries, probe);
        }
        Clear();
        return result;
    }

    static std::string Lines(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

    // The built world as the game's own, until the test ends.
    static void InstallWorld(const sBuiltWorld& built) { Install(built); }

private:
    static void Install(const sBuiltWorld& built) {
        Clear();
        auto copy = std::make_unique<uint8_t[]>(built.world.size());
        std::memcpy(copy.get(), built.world.data(), built.world.size());
        ASSERT_TRUE(SectorGrid().SetWorldData(std::move(copy), static_cast<uint32_t>(built.world.size())));
        ASSERT_TRUE(StaticAINodes().LoadFromBytes(built.nodes, "ai.bin"));
    }
    static void Clear() {
        SectorGrid().ResetSectors();
        PropManager().Reset();
        ResetPickupManager();
        CarGenSlotTable().Clear();
        WaterCannons().ResetAll();
    }

    cTestResourcePackage mPackage{{std::vector<uint8_t>(16, 0)}, kHeapSize};
};
