#pragma once
// The world check's probe over the engine's own loaded world: the sector
// grid's "world.bin" and the static node network of "ai.bin", which the
// caller installs (and whose engine state it sets up) before making the
// probe. The ground is the engine's ground probe; a road is the width of a
// link between land vehicle nodes; a route is the engine's path search from
// each point's nearest node of the network to the next point's.
//
// Sectors are made resident as the points need them and are let go in
// batches (with the props, pickups and car generators they placed), so the
// whole world is probed within the resource heap. The props and car
// generators are read from the sectors' own placement records, which the
// game makes its props and parked vehicles from.

#include <cstdint>
#include <vector>

#include "engine/peds/NodeSearch.h"
#include "tools/worldcheck/WorldCheck.h"

class cEngineWorldProbe final : public iWorldProbe {
public:
    // How far from a route point its nearest node of the network may lie.
    static constexpr double kNodeReach = 40;

    cEngineWorldProbe();
    ~cEngineWorldProbe() override;
    cEngineWorldProbe(const cEngineWorldProbe&) = delete;
    cEngineWorldProbe& operator=(const cEngineWorldProbe&) = delete;

    sGroundReading GroundAt(double x, double y, double z) override;
    bool OnRoad(double x, double y, double margin) override;
    bool NearFootway(double x, double y, double reach) override;
    sNodeJoin Join(const sFixedPoint& from, const sFixedPoint& to, eFixedNetwork network) override;
    std::vector<sPlacedProp> PropsNear(double x, double y, double reach) override;
    std::vector<sCarGenReading> CarGeneratorsNear(double x, double y, double reach) override;
    std::optional<sMapPoint> NearestRoadPoint(double x, double y, double reach) override;

private:
    // Makes the sector under the point resident and loaded; false off the
    // grid or when it would not load.
    bool LoadSectorAt(int32_t x, int32_t y);
    // Each loaded sector whose square the one of reach round the point
    // overlaps, made resident first.
    template <typename Visit>
    void ForEachSectorNear(double x, double y, double reach, Visit visit);
    void ReleaseSectors();
    // The nearest node of the network within reach; kNoNodeRef when none.
    AINodeRef NearestNode(const sFixedPoint& p, eFixedNetwork network) const;

    // A link between two road nodes, as the road test measures it.
    struct sRoadLink {
        double ax = 0, ay = 0;  // the start
        double dx = 0, dy = 0;  // to the end
        double length = 0;
        double half = 0;        // half the width across its line
    };
    // The road links binned by the squares of the sector grid they reach.
    void BinRoadLinks();
    static size_t BinAt(double x, double y);

    std::vector<uint32_t> mRoadNodes;   // land vehicle nodes with links
    std::vector<uint32_t> mWaterNodes;  // water vehicle nodes with links
    std::vector<sRoadLink> mRoadLinks;
    std::vector<std::vector<uint32_t>> mRoadLinkBins;
    std::vector<sSearchRecord> mRecords;
    int32_t mResident = 0;
};
