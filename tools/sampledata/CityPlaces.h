#pragma once
// The sample city's garages, helicopter and train routes and zones, from
// its plan: "garages.dat" (the garages placed at world points and those
// built on lots), "helis.ltr", "track.ltr", "navzones.bin", "islzones.bin"
// and "infozones.bin".

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/CityPlan.h"

// Where a garage stands (plan units): inside its lot, 10 units in from its
// door, which opens towards its heading (degrees clockwise from north).
struct sCityGaragePlace {
    sCityPoint at;
    int32_t degrees = 0;
};
sCityGaragePlace GaragePlace(const cCityPlan& plan, const sCityGarage& garage);

// A garage of "garages.dat" in world units: the middle of its inside, its
// door's heading and the door's prop type.
struct sCityGarageAt {
    double x = 0, y = 0, z = 0;
    int32_t degrees = 0;
    uint16_t doorType = 0;
};
// Every garage of the plan: those given at a world point first, in plan
// order (the order the scripts' garage table keeps), then those given by
// block and lot.
std::vector<sCityGarageAt> CityGaragesInWorld(const cCityPlan& plan);

bool EncodeCityGarages(const cCityPlan& plan, std::vector<uint8_t>& out, std::string* error);
// A segment along each heli street's centre line, at ground level.
bool EncodeCityHeliRoute(const cCityPlan& plan, std::vector<uint8_t>& out, std::string* error);
// The train's loop: a segment along each of its four streets between the
// junctions, each starting at the loop's side offset.
bool EncodeCityTrack(const cCityPlan& plan, std::vector<uint8_t>& out, std::string* error);
// The zones of one kind, in cells of 5 world units.
bool EncodeCityZones(const cCityPlan& plan, eZoneKind kind, std::vector<uint8_t>& out, std::string* error);
// The nav zones' titles written into a main text table's entries at their
// text ids, where the table's source left the entry empty; false when the
// table is too short for an id or the source gives the id another text.
bool AddCityZoneTitles(const cCityPlan& plan, std::vector<std::vector<uint16_t>>& entries, std::string* error);
