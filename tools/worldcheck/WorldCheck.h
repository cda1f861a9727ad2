#pragma once
// The check of the fixed places against built world data: what the world
// holds at each entry of the list (FixedPointList.h), asked through a probe,
// and every entry that does not hold what it needs.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/worldcheck/FixedPointList.h"

// What the ground probe finds under a point, probing from a little above it.
struct sGroundReading {
    bool onWorld = false;  // the point's sector is on the grid and loaded
    double height = 0;     // of the surface found
    bool inWater = false;
    // A collision surface lies there: off the collided faces and boxes the
    // probe still answers dry ground from the sector's water map alone.
    bool collided = false;
    bool inSolid = false;  // the point lies inside a building, stall or tree trunk
};

// Whether the path search joins two points over one network's nodes: each
// point's nearest node of that network, and a route between them.
struct sNodeJoin {
    bool fromNode = false;
    bool toNode = false;
    bool joined = false;
};

class iWorldProbe {
public:
    virtual ~iWorldProbe() = default;
    virtual sGroundReading GroundAt(double x, double y, double z) = 0;
    // The point lies within the width of a link between two road nodes, or
    // within margin of that width.
    virtual bool OnRoad(double x, double y, double margin) = 0;
    virtual sNodeJoin Join(const sFixedPoint& from, const sFixedPoint& to, eFixedNetwork network) = 0;

protected:
    iWorldProbe() = default;
    iWorldProbe(const iWorldProbe&) = default;
    iWorldProbe& operator=(const iWorldProbe&) = default;
};

struct sWorldCheckResult {
    // One line per entry (a route's points and legs on lines of their own):
    // where, what it needs, what the world holds and "ok"; or the fault.
    std::vector<std::string> report;
    // The lines of the entries that fail, each naming the entry's group,
    // name, point and what was wrong.
    std::vector<std::string> mismatches;
    // One line per group, in list order: "<group>: <held> of <checks> hold".
    std::vector<std::string> groups;
};

// Height within which a point's ground must lie of the point's own z: a
// pavement's kerb (0.25) over a road given at 0 still counts.
inline constexpr double kGroundTolerance = 0.3;
// How far from an edge point water and ground must both be found.
inline constexpr double kEdgeReach = 8;
// A car driven to a point (a route's waypoint, a race's checkpoint) has
// reached it within this radius, so such a point may lie that far beyond
// the lanes it is driven along: the edge of a carriageway wider than the
// two lanes a link spreads its cars over.
inline constexpr double kWaypointReach = 5;

sWorldCheckResult RunWorldCheck(const std::vector<sFixedEntry>& entries, iWorldProbe& probe);
