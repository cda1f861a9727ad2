#pragma once
// The check of the fixed places against built world data: what the world
// holds at each entry of the list (FixedPointList.h), asked through a probe,
// and every entry that does not hold what it needs.

#include <cstdint>
#include <optional>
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
    // The height of the highest collided face under the probe's start, when
    // collided: what a foot meets (the probe itself answers ground just
    // below a road's height as the road's).
    double faceHeight = 0;
    // What the sector's water map alone answers from the probe's start:
    // the ground a walker's collision puts under him as he climbs or falls.
    double mapHeight = 0;
    bool inSolid = false;  // the point lies inside a building, stall or tree trunk
    // The surface found is level enough for a swimmer to climb out on.
    bool flat = true;
};

// A dynamic prop that a sector places where it stands (its placement of a
// kind the sectors always place).
struct sPlacedProp {
    double x = 0, y = 0, z = 0;
    uint16_t definition = 0;
};

// A car generator of a sector, as its record gives it.
struct sCarGenReading {
    double x = 0, y = 0, z = 0;
    int32_t model = 0;
    int32_t chance = 0;  // threshold: 0 always queues
    bool randomModel = false;
    bool keepsParked = false;
    bool needsProgress = false;
};

struct sMapPoint {
    double x = 0, y = 0;
};

// Whether the path search joins two points over one network's nodes: each
// point's nearest node of that network, and a route between them.
struct sNodeJoin {
    bool fromNode = false;
    bool toNode = false;
    bool joined = false;
};

// The ground probe starts this far above the point it is asked about, so
// the ground the point stands on is found and a roof above it is not.
inline constexpr double kGroundProbeLift = 1;

class iWorldProbe {
public:
    virtual ~iWorldProbe() = default;
    virtual sGroundReading GroundAt(double x, double y, double z) = 0;
    // The point lies within the width of a link between two road nodes, or
    // within margin of that width.
    virtual bool OnRoad(double x, double y, double margin) = 0;
    // The point lies within reach of a link between two ped nodes, in the
    // larger of its x and y distances, as the ped spawn search measures.
    virtual bool NearFootway(double x, double y, double reach) = 0;
    virtual sNodeJoin Join(const sFixedPoint& from, const sFixedPoint& to, eFixedNetwork network) = 0;
    // What the sectors within reach of the point (across) hold.
    virtual std::vector<sPlacedProp> PropsNear(double x, double y, double reach) = 0;
    virtual std::vector<sCarGenReading> CarGeneratorsNear(double x, double y, double reach) = 0;
    // The nearest point within the width of a road link, when one lies
    // within reach.
    virtual std::optional<sMapPoint> NearestRoadPoint(double x, double y, double reach) = 0;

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
// A leg driven straight keeps its line within this of a road's lanes: a
// pavement's width, which a corner cut between two streets crosses.
inline constexpr double kStraightLegReach = 3;
// ... and is probed this often along it.
inline constexpr double kStraightLegSample = 1;
// A ped the scripts bring on foot is put on the ped link nearest the point
// they ask about, when one lies within this reach of it.
inline constexpr double kPedSpawnReach = 5;

// A swimmer: he swims at the drawn water's height and climbs out onto a
// dry, flat surface within his reach of it, which he finds a little ahead.
inline constexpr double kSwimmingHeight = -7.5;
inline constexpr double kSwimmerReach = 1.5;
inline constexpr double kSwimmerLead = 1;
// A shore marker is entered within this radius: the landing lies inside it.
inline constexpr double kSwimExitRadius = 5;
// A walker climbs or steps down a kerb (0.25) a step; the way up from a
// landing is looked for this far round it, to ground at road height.
inline constexpr double kWalkerStep = 0.3;
// A walker's collision is a sphere whose middle stands this far above his
// feet (0.7 of his radius of 1.25).
inline constexpr double kWalkerMiddle = 0.875;
inline constexpr double kWalkReach = 40;
inline constexpr double kQuayHeight = 0;
// A molotov station opens with a dynamic prop within this radius of its
// buy marker.
inline constexpr double kPropReach = 5;
// The activity starter matches a vehicle within this many units of its
// entry in x and in y; a car drives away from its generator to a road this
// near (a station's or a hospital's yard may lie out in the fields), over
// ground that rises or falls a kerb at most between samples.
inline constexpr double kStarterReach = 6;
inline constexpr double kDriveAwayReach = 200;

sWorldCheckResult RunWorldCheck(const std::vector<sFixedEntry>& entries, iWorldProbe& probe);
