#pragma once
// The list of fixed places the game's scripts rely on
// (tools/sample/city/fixed-points.txt, whose header gives the format): each
// entry a point or an ordered route, named and grouped by the mission, job
// or place that uses it, with what the world must hold there.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What an entry needs from the world.
enum class eFixedExpect : uint8_t {
    kGround,   // walkable ground at the point's height, not in water or a building
    kRoad,     // ground that lies on a road link's width
    kWay,      // ground a car driving a road link comes within its waypoint radius of
    kWalk,     // ground within the ped spawn search's reach of a pavement's ped link
    kWater,    // the ground probe finds water
    kEdge,     // the water's edge: both water and ground within a few units
    kFloor,    // ground raised to the point's height
    kLanding,  // a floor at the point's height that a walker walks up to
    kSwimExit, // where a swimmer climbs out: water, a landing within his reach, a way up
    kProp,     // a placed dynamic prop near (a molotov station's bench)
    kCarGen,   // a parked car generator of the entry's model near, on ground a car drives away from
    kNothing,  // listed for completeness; the world owes it nothing
};

// Which nodes join the points of a route, each to the next.
enum class eFixedNetwork : uint8_t { kRoad, kWater };

struct sFixedPoint {
    double x = 0, y = 0, z = 0;
    std::string label;  // a route point's own label; may be empty
};

struct sFixedEntry {
    std::string group;
    std::string name;
    int32_t line = 0;  // in the list, for messages
    bool route = false;
    eFixedExpect expect = eFixedExpect::kGround;  // points only
    eFixedNetwork network = eFixedNetwork::kRoad;  // routes only
    // A road route driven from point to point in straight lines, without
    // the road following: each leg itself lies along the roads.
    bool straight = false;
    int32_t model = -1;  // a car generator's vehicle model
    std::vector<sFixedPoint> points;  // one for a point, two or more for a route
};

// False, with "line N: " and the reason in error when one is given, when a
// line is malformed, a route has fewer than two points or a point lies off
// the world's grid.
bool ParseFixedPointList(std::string_view text, std::vector<sFixedEntry>& entries, std::string* error);

// Pairs of entries that no world can both hold: one needs water at a point
// where another needs ground, a road or a floor (within half a unit), or
// two need ground there at heights more than a kerb apart. Each names both
// lines.
std::vector<std::string> FindContradictions(const std::vector<sFixedEntry>& entries);

std::string_view FixedExpectName(eFixedExpect expect);
std::string_view FixedNetworkName(eFixedNetwork network);
