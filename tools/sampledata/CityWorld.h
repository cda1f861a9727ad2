#pragma once
// The world sectors under the sample city ("world.bin"): the faces of the
// city that are collided with, cut at the 50-unit sectors, as each
// sector's collision meshes; its buildings, stair housings and stalls as
// collision boxes and its tree trunks as cylinders, in every sector they
// reach; the water map of each sector from the plan's harbour; each
// sector's navigation node block (CityNodes.h); the placements of the
// props that stand in it (CityProps.h); and its car generators.
// Sectors outside the district, and the blocks whose writers are still to
// come, come from the readable world source.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/CityScene.h"
#include "tools/sampledata/WorldWriter.h"

// The sectors the district touches, with their collision and water.
bool MakeCitySectors(const cCityPlan& plan, const sCityScene& scene, std::vector<sWorldSector>& sectors,
                     std::string* error);

// "world.bin" from the city and the world source; false, with the reason,
// when the source gives a sector under the city collision or water of its
// own, or a sector outgrows what its descriptor can hold.
bool EncodeCityWorld(const cCityPlan& plan, const sCityScene& scene, std::string_view worldSource,
                     std::vector<uint8_t>& out, std::string* error);
