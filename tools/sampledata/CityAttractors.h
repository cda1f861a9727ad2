#pragma once
// The sample city's attractors, from its plan: a queue before the first
// market stall of a square, a single spot on a park's south path, a ring
// round the park's fountain, a door in the building front nearest the
// first start, a queue before each shop's door and a single spot at each
// of the plan's benches. Each sector keeps those
// that stand in it in its attractor block (block 9): a u32 count, then
// 16-byte records (x, y, z as i32 4.12 world units, heading as a 16-bit
// angle, the type byte, a spare byte).

#include <cstdint>
#include <span>
#include <vector>

#include "tools/sampledata/CityPlan.h"

inline constexpr size_t kWorldAttractorBlock = 9;

// Attractor types the city places.
inline constexpr uint8_t kCityQueueType = 0;
// Opens at 08:00.
inline constexpr uint8_t kCityShopQueueType = 2;
inline constexpr uint8_t kCitySpotType = 3;
inline constexpr uint8_t kCityRingType = 7;  // 10 units round
inline constexpr uint8_t kCityDoorType = 10;
// A single spot where passers-by stop and stand a while; the types of the
// sitting benches build nothing from the sector data.
inline constexpr uint8_t kCityBenchType = 4;

// An attractor in plan units; heading in degrees clockwise from north, the
// way its users face (a door: out of the building).
struct sCityAttractor {
    uint8_t type = 0;
    double x = 0, y = 0, z = 0;
    double degrees = 0;
};

// Those the plan has a place for (a plan without a square has no stall
// queue, one without shops no shop queue).
std::vector<sCityAttractor> CityAttractors(const cCityPlan& plan);

std::vector<uint8_t> EncodeAttractorBlock(const cCityPlan& plan, std::span<const sCityAttractor> attractors);
