#pragma once
// The dynamic props of the sample city, from its plan: the garage doors of
// its garages, a post under each street lamp, benches and litter bins along
// the pavements between the lamps, traffic lights at the corners of its
// junctions, and the workbenches its bench lines place. Each is
// a placement of a prop definition (tools/sample/pak/props/definitions.txt)
// that the world sector under it holds (block 6), on the ground the plan
// gives, clear of what stands there.

#include <cstdint>
#include <vector>

#include "tools/sampledata/CityPlan.h"

// Definitions the sample city places (1 to 4 are the lit ones, whose
// lights are the light sets of those numbers).
inline constexpr uint16_t kCityBenchDefinition = 5;
inline constexpr uint16_t kCityLitterBinDefinition = 6;
// Orientations 0 to 3 of the traffic light are definitions 75 to 78.
inline constexpr uint16_t kCityTrafficLightDefinition = 75;
// The lamp post, past the definitions the game names.
inline constexpr uint16_t kCityLampPostDefinition = 213;

inline constexpr uint16_t kCityGarageDoorKind = 1;
inline constexpr uint16_t kCityFurnitureKind = 2;
inline constexpr uint16_t kCityTrafficLightKind = 0;
inline constexpr uint16_t kCityLampPostKind = 0;

// A lamp post's arm runs this far along its model's +x from the pole to the
// lamp head, which holds the lamp; the pole stands that far along the
// pavement from the lamp, so that the start beside a lamp stays clear of it.
inline constexpr double kCityLampPostReach = 1.5;

// The footprint of the furniture, half its size across and along the
// pavement, which must lie on the pavement.
inline constexpr double kCityFurnitureHalfAcross = 0.35;
inline constexpr double kCityFurnitureHalfAlong = 1.0;

struct sCityPropPlacement {
    uint16_t definition = 0;
    uint16_t kind = 0;
    // Degrees clockwise from north: the way the prop faces.
    int32_t degrees = 0;
    double x = 0, y = 0, z = 0;  // plan units
};

std::vector<sCityPropPlacement> CityPropPlacements(const cCityPlan& plan);
