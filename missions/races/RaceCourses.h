#pragma once
// The street races' courses and districts: what each district module
// hands the race controller through its hooks. A course is its checkpoint
// list (the last entry the finish), the opponents' driving line, the
// preview line of the race-selection screen, its grid and the places the
// race controller needs around it; the driving settings are the district
// module's (SetupTrack).

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"

namespace races {

inline constexpr int32_t kGridSlots = 4;
// Activity ids of the street-race courses; a course's best-time slot is
// its id less the first.
inline constexpr int32_t kFirstRaceActivity = 76;
inline constexpr int32_t kLastRaceActivity = 83;

struct sCourse {
    int32_t activity = 0;
    uint16_t nameText = 0;
    int32_t laps = 1;
    std::span<const sFixedVector> checkpoints;
    std::span<const sFixedVector> route;
    std::span<const sFixedVector> preview;
    const std::array<sFixedVector, kGridSlots>* grid = nullptr;
    const std::array<int32_t, kGridSlots>* gridHeadings = nullptr;
    sFixedVector preservedCar{};
    int32_t preservedHeading = 0;
    int32_t finishHeading = 0;
    sFixedVector areaCentre{};
    sFixedVector areaHalf{};
    int32_t raceLevel = 30;
};

// A district's start point, its two parked cars and the menu it opens.
struct sParkedCar {
    sFixedVector position{};
    int32_t heading = 0;
};

struct sDistrict {
    uint32_t scriptId = 0;
    int32_t districtIndex = 0;
    std::array<int32_t, 2> parkedModels{};
    sFixedVector start{};
    int32_t startHeading = 0;
    std::array<sParkedCar, 2> parked{};
    sFixedVector preservedCar{};
    int32_t preservedHeading = 0;
    // The district's courses in menu order.
    std::span<const int32_t> courses;
};

// The course of the activity id; null outside 76 to 83.
const sCourse* FindCourse(int32_t activity);
// The district modules' values: centre (855), north (856) and east (857).
const sDistrict& CentreDistrict();
const sDistrict& NorthDistrict();
const sDistrict& EastDistrict();

}  // namespace races
