#pragma once
// The food delivery job's districts: two sets of ten, one per island the
// job starts on, each of five houses with the doorstep where the player
// rings, the front door and the way the door faces. A district's centre
// and radius are worked out from its doorsteps when the job fills it.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"

namespace chinese {

inline constexpr int32_t kDoorsPerDistrict = 5;
inline constexpr int32_t kDistrictsPerIsland = 10;

// One district as the table holds it (4.12; headings in whole degrees).
struct sDistrictRow {
    const char* name;
    std::array<sFixedVector, kDoorsPerDistrict> doorsteps;
    std::array<sFixedVector, kDoorsPerDistrict> doors;
    std::array<int32_t, kDoorsPerDistrict> doorHeadings;
};

// A district of the running job.
struct sDeliveryDistrict {
    char name[16]{};
    sFixedVector centre{};
    int32_t radius = 0;
    const sFixedVector* doorsteps = nullptr;
    const sFixedVector* doors = nullptr;
    const int32_t* doorHeadings = nullptr;
    int32_t doorCount = 0;
};

// The ten rows of island 0 or of island 2; empty for any other island.
std::span<const sDistrictRow> DistrictRows(int32_t island);

// The row's name, doors and the centre (the doorsteps' mean, rounded
// down) and radius (the largest doorstep distance from it, truncated).
sDeliveryDistrict FillDistrict(const sDistrictRow& row);

}  // namespace chinese
