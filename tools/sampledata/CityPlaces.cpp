/*
 * Turns places of the city plan into the records of the game's data files. The plan holds most
 * positions in plan units, so they pass through WorldX and WorldY before being scaled to fixed
 * point or zone cells. The encoders fill a list of records in plan order and hand it to the
 * matching writer, whose result and error text they pass on. AddCityZoneTitles differs: it edits a
 * text table the caller already holds.
 */
#include "tools/sampledata/CityPlaces.h"

#include <algorithm>
#include <cmath>

#include "tools/sampledata/GarageWriter.h"
#include "tools/sampledata/RouteWriter.h"
#include "tools/sampledata/SourceText.h"
#include "tools/sampledata/ZoneFileWriter.h"

namespace {

constexpr double kFixedOne = 4096;
constexpr double kGarageInset = 10;  // half the depth of a garage's inside
// Zone bounds are world positions in cells of 5 units counted from the
// world's origin, as the game finds the cell of a point.
constexpr double kZoneCell = 5;

// Rounds to the nearest 1/4096 rather than cutting off, so 1.5 becomes 6144 and -1.5 becomes
// -6144.
int32_t Fixed(double v) { return static_cast<int32_t>(std::lround(v * kFixedOne)); }

// Where two crossing streets' centre lines meet.
sCityPoint Corner(const sCityStreet& a, const sCityStreet& b) {
    // Needs one street of each axis, in either order: the north-south one gives x, the east-west
    // one y. The plan parser has already refused a track whose neighbouring streets do not meet.
    const sCityStreet& northSouth = a.axis == eStreetAxis::kNorthSouth ? a : b;
    const sCityStreet& eastWest = a.axis == eStreetAxis::kNorthSouth ? b : a;
    return {northSouth.centre, eastWest.centre};
}

// The heading of a door that faces that way.
int32_t FacingDegrees(eFacing facing) {
    switch (facing) {
        case eFacing::kNorth: return 0;
        case eFacing::kEast: return 90;
        case eFacing::kSouth: return 180;
        // West is -90 here, not 270, so the angle made from it in EncodeCityGarages is negative.
        case eFacing::kWest: return -90;
    }
    return 0;
}

}  // namespace

sCityGaragePlace GaragePlace(const cCityPlan& plan, const sCityGarage& garage) {
    const sPlanRect& lot = plan.Blocks()[garage.block].lots[garage.lot].area;
    sCityGaragePlace place{{lot.CentreX(), lot.CentreY()}, FacingDegrees(garage.facing)};
    sCityPoint& at = place.at;
    // Only the coordinate towards the door moves; the other stays at the lot's centre. A lot from
    // 0,0 to 40,30 facing north gives 20,20.
    switch (garage.facing) {
        case eFacing::kNorth: at.y = lot.maxY - kGarageInset; break;
        case eFacing::kEast: at.x = lot.maxX - kGarageInset; break;
        case eFacing::kSouth: at.y = lot.minY + kGarageInset; break;
        case eFacing::kWest: at.x = lot.minX + kGarageInset; break;
    }
    return place;
}

std::vector<sCityGarageAt> CityGaragesInWorld(const cCityPlan& plan) {
    std::vector<sCityGarageAt> garages;
    for (const sCityPlace* place : plan.Places().OfRole(eCityPlaceRole::kGarage)) {
        // On the plan's land a garage stands on its lot, a kerb up.
        double z = place->z;
        // The place is in world units while SurfaceAt takes plan units. The larger height wins, so
        // a given z of 0 rises to the surface and a higher one is kept.
        if (PlanReaches(plan, place->x, place->y)) {
            z = std::max(z, plan.SurfaceAt(plan.PlanX(place->x), plan.PlanY(place->y)).height);
        }
        garages.push_back({place->x, place->y, z, FacingDegrees(place->facing), place->doorType});
    }
    for (const sCityGarage& garage : plan.Garages()) {
        const sCityGaragePlace place = GaragePlace(plan, garage);
        garages.push_back({plan.WorldX(place.at.x), plan.WorldY(place.at.y), cCityPlan::kKerbHeight, place.degrees,
                           garage.doorType});
    }
    return garages;
}

bool EncodeCityGarages(const cCityPlan& plan, std::vector<uint8_t>& out, std::string* error) {
    std::vector<sGarageRecord> records;
    for (const sCityGarageAt& garage : CityGaragesInWorld(plan)) {
        // A full turn is 65536: 90 degrees gives 16384, 180 gives 32768 and -90 gives -16384.
        // Multiplying first keeps the whole-number division exact for these four headings.
        records.push_back({Fixed(garage.x), Fixed(garage.y), Fixed(garage.z), garage.degrees * 65536 / 360,
                           garage.doorType});
    }
    return EncodeGarages(records, out, error);
}

bool EncodeCityHeliRoute(const cCityPlan& plan, std::vector<uint8_t>& out, std::string* error) {
    std::vector<tRouteSegment> segments;
    for (const size_t index : plan.HeliStreets()) {
        const sCityStreet& street = plan.Streets()[index];
        const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
        const sCityPoint start = northSouth ? sCityPoint{street.centre, street.from} : sCityPoint{street.from, street.centre};
        const sCityPoint end = northSouth ? sCityPoint{street.centre, street.to} : sCityPoint{street.to, street.centre};
        segments.push_back({Fixed(plan.WorldX(start.x)), Fixed(plan.WorldY(start.y)), 0, Fixed(plan.WorldX(end.x)),
                            Fixed(plan.WorldY(end.y)), 0});
    }
    return EncodeRoute(segments, out, error);
}

bool EncodeCityTrack(const cCityPlan& plan, std::vector<uint8_t>& out, std::string* error) {
    if (!plan.Track()) {
        SetError(error, "the plan has no track line");
        return false;
    }
    const sCityTrack& track = *plan.Track();
    std::vector<tRouteSegment> segments;
    // The four streets form a ring, so segment 0 runs from the corner of streets 3 and 0 to that
    // of 0 and 1, where segment 1 starts.
    for (size_t i = 0; i < 4; ++i) {
        // Along street i, from where it meets the one before to where it
        // meets the one after.
        const sCityStreet& before = plan.Streets()[track.streets[(i + 3) % 4]];
        const sCityStreet& street = plan.Streets()[track.streets[i]];
        const sCityStreet& after = plan.Streets()[track.streets[(i + 1) % 4]];
        const sCityPoint from = Corner(before, street);
        const sCityPoint to = Corner(street, after);
        const int32_t offset = Fixed(track.sideOffset);
        segments.push_back({Fixed(plan.WorldX(from.x)), Fixed(plan.WorldY(from.y)), offset, Fixed(plan.WorldX(to.x)),
                            Fixed(plan.WorldY(to.y)), offset});
    }
    return EncodeRoute(segments, out, error);
}

bool EncodeCityZones(const cCityPlan& plan, eZoneKind kind, std::vector<uint8_t>& out, std::string* error) {
    std::vector<sZoneSource> zones;
    // World x 1200 gives cell 240, and -120 gives -24. Edges between cells go to the nearest one.
    const auto cellX = [&](double x) { return static_cast<int16_t>(std::lround(plan.WorldX(x) / kZoneCell)); };
    const auto cellY = [&](double y) { return static_cast<int16_t>(std::lround(plan.WorldY(y) / kZoneCell)); };
    for (const sCityZone& zone : plan.Zones()) {
        if (zone.kind != kind) continue;
        zones.push_back({zone.name, cellX(zone.area.minX), cellY(zone.area.minY), cellX(zone.area.maxX),
                         cellY(zone.area.maxY)});
    }
    return EncodeZoneFile(zones, out, error);
}

bool AddCityZoneTitles(const cCityPlan& plan, std::vector<std::vector<uint16_t>>& entries, std::string* error) {
    for (const sCityZone& zone : plan.Zones()) {
        if (zone.kind != eZoneKind::kNavigation || zone.textId == 0) continue;
        const auto id = static_cast<size_t>(zone.textId);
        if (id >= entries.size()) {
            if (error) *error = "nav zone " + zone.name + ": the table has no text " + std::to_string(id);
            return false;
        }
        // Several zones may share a text id and title. The first fills the empty entry and the
        // rest find the same text there. Entries filled before a failure stay filled.
        const std::vector<uint16_t> title(zone.title.begin(), zone.title.end());
        std::vector<uint16_t>& entry = entries[id];
        if (entry.empty()) {
            entry = title;
        } else if (entry != title) {
            if (error) *error = "nav zone " + zone.name + ": text " + std::to_string(id) + " is given another text";
            return false;
        }
    }
    return true;
}
