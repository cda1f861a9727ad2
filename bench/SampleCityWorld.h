#pragma once
// The sample city streamed in around the player's first start, as the game
// holds it: the world file and the node network built from the plan, and
// the nine sectors round the start resident. For the benchmarks that run on
// real city data; made once per program.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ProcessLists.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/WeakRef.h"
#include "bench/WorldMemory.h"
#include "engine/peds/AINodes.h"
#include "engine/world/EntityPools.h"
#include "tools/sampledata/CityNodes.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/CityScene.h"
#include "tools/sampledata/CityWorld.h"
#include "tools/sampledata/PakSources.h"

constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

// The sample city streamed in around the start, as the game holds it.
class cCityWorld {
public:
    // The player's first start on the plan: bridge street's north pavement.
    static constexpr double kStartX = -600;
    static constexpr double kStartY = -464.75;

    cCityWorld() {
        std::string plan, source, error;
        cCityPlan city;
        std::vector<uint8_t> world, nodes;
        if (!ReadTextFile(MVK_SAMPLE_PLAN, plan, &error) || !ParseCityPlan(plan, city, &error) ||
            !ReadTextFile(MVK_SAMPLE_WORLD_SOURCE, source, &error) ||
            !EncodeCityWorld(city, BuildCityScene(city), source, world, &error) ||
            !EncodeCityAINodes(city, nodes, &error)) {
            std::fprintf(stderr, "sample city: %s\n", error.c_str());
            std::abort();
        }
        // The sectors' node blocks list nodes of the static network.
        if (!StaticAINodes().LoadFromBytes(nodes, "ai.bin")) std::abort();
        auto image = std::make_unique<uint8_t[]>(world.size());
        std::copy(world.begin(), world.end(), image.get());
        SectorGrid().SetWorldData(std::move(image), static_cast<uint32_t>(world.size()));
        mCentre = WorldToSector(U(kStartX), U(kStartY));
        EachCell([](sSectorCell cell) {
            if (SectorGrid().MakeResident(cell).data == nullptr) {
                std::fprintf(stderr, "sector %d, %d did not load\n", cell.column, cell.row);
                std::abort();
            }
        });
    }

    sFixedVector Start() const { return {U(kStartX), U(kStartY), 0}; }
    // The middle of the nine loaded sectors, in units: the probes and their
    // segments stay within 74 units of it, inside the loaded data.
    double CentreX() const { return mCentre.column * 50.0 - 3475; }
    double CentreY() const { return mCentre.row * 50.0 - 2475; }

    // The nine cells round the start, and their sectors.
    template <typename Visit>
    void EachCell(Visit visit) const {
        for (int32_t dc = -1; dc <= 1; ++dc) {
            for (int32_t dr = -1; dr <= 1; ++dr) visit(MakeSectorCell(mCentre.column + dc, mCentre.row + dr));
        }
    }
    template <typename Visit>
    void EachSector(Visit visit) const {
        EachCell([&](sSectorCell cell) { visit(*SectorGrid().Sector(cell)); });
    }

private:
    cBenchWorldMemory mMemory;
    sSectorCell mCentre{};
};

inline cCityWorld& City() {
    static cCityWorld city;
    return city;
}

// Beside the nine round the start, every sector under the land nodes
// first..end-1 of the static network resident, so that movers on the
// network stay in the world wherever it takes them. Made after the city.
inline void MakeNetworkSectorsResident(int32_t first, int32_t end) {
    std::set<std::pair<int32_t, int32_t>> cells;
    const AINodeData& network = StaticAINodes();
    for (int32_t i = first; i < end; ++i) {
        const sAINode& node = network.Node(static_cast<uint32_t>(i));
        if (node.IsWater()) continue;
        const sFixedVector at = GetNodePosition(node);
        const sSectorCell cell = WorldToSector(at.x, at.y);
        cells.insert({cell.column, cell.row});
    }
    for (const auto& [column, row] : cells) SectorGrid().MakeResident(MakeSectorCell(column, row), false);
    for (const auto& [column, row] : cells) SectorGrid().LoadSectorNow(column, row);
}
