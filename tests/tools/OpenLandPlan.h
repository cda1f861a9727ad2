#pragma once
// Small worlds of open land beside a district, and a district crossed by
// an angled road. kAngledRoad: three roads
// running north-south over the land, joined by a road at an angle: from the
// west road's centre line at world (-3260, -2345) over the middle road,
// which it crosses at (-3135, -2275), to the east road's at (-3010, -2205),
// its ends clear of the sector edges. Plan units are world units plus
// (3420, 2400).

#include <string>

namespace open_land_plan {

// Open land east of a small district, for roads, fences and paths out of
// the districts.
inline constexpr const char* kOpenLand =
    "world -3420 -2400 -2940 -2160\n"
    "land -3300 -2400 -2940 -2160\n"
    "district -3420 -2400 120 120\n"
    "street inner ns 60 lanes=1 lane=3.5 pavement=3 oneway\n"
    "block 0 0 buildings 1x1 10/brick\n"
    "block 1 0 buildings 1x1 10/brick\n"
    "start 60 60\n";

inline const std::string kAngledRoad = std::string(kOpenLand) +
                                      "road west ns -3260 -2390 -2170 lanes=2 lane=3.5 pavement=3\n"
                                      "road middle ns -3135 -2390 -2170 lanes=2 lane=3.5 pavement=3\n"
                                      "road east ns -3010 -2390 -2170 lanes=2 lane=3.5 pavement=3\n"
                                      "road cut line -3260 -2345 -3010 -2205 lanes=2 lane=3.5\n";

// A district of four blocks round a junction, its south-east block a car
// park, crossed by a one-way road at an angle from the east-west street's
// centre line at plan (100, 60) to the north-south street's at (60, 20).
inline constexpr const char* kCarParkCut =
    "world -3420 -2400 -2940 -2160\n"
    "district -3420 -2400 120 120\n"
    "street inner ns 60 lanes=1 lane=3.5 pavement=3 oneway\n"
    "street cross ew 60 lanes=1 lane=3.5 pavement=3 oneway\n"
    "block 0 0 buildings 1x1 10/brick\n"
    "block 1 0 buildings 1x1 parking\n"
    "block 0 1 buildings 1x1 10/brick\n"
    "block 1 1 buildings 1x1 10/brick\n"
    "start 60 60\n"
    "road cut line -3320 -2340 -3360 -2380 lanes=1 lane=3.5 oneway\n";

// The angled road's line in plan units.
inline constexpr double kFromX = 160, kFromY = 55, kToX = 410, kToY = 195;
// Where it crosses the middle road.
inline constexpr double kCrossX = 285, kCrossY = 125;

}  // namespace open_land_plan
