#include "tools/sampledata/CityProps.h"

#include <algorithm>
#include <cmath>

#include "tools/sampledata/CityPlaces.h"

namespace {

// Furniture stands this far along from a lamp, its back this far from the
// building line.
constexpr double kFurnitureFromLamp = 10;
constexpr double kFurnitureFromWall = 0.6;
// Nothing is placed this near a start position.
constexpr double kStartClearance = 4;
// A traffic light stands this far out from the corner of the carriageways.
constexpr double kLightFromCorner = 1.25;

bool OnPavement(const cCityPlan& plan, double x, double y) {
    return plan.Extent().Contains(x, y) && plan.SurfaceAt(x, y).kind == eSurface::kPavement;
}

bool ClearOfStarts(const cCityPlan& plan, double x, double y) {
    return std::none_of(plan.Starts().begin(), plan.Starts().end(),
                        [&](const sCityPoint& s) { return std::hypot(s.x - x, s.y - y) < kStartClearance; });
}

// The four corners of a footprint turned to the street's axis.
bool FootprintOnPavement(const cCityPlan& plan, const sCityStreet& street, double x, double y) {
    const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
    for (const double across : {-kCityFurnitureHalfAcross, kCityFurnitureHalfAcross}) {
        for (const double along : {-kCityFurnitureHalfAlong, kCityFurnitureHalfAlong}) {
            const double cx = x + (northSouth ? across : along);
            const double cy = y + (northSouth ? along : across);
            if (!OnPavement(plan, cx, cy)) return false;
        }
    }
    return true;
}

// Facing the carriageway from a pavement on the given side of the street.
int32_t FacingStreet(const sCityStreet& street, double side) {
    if (street.axis == eStreetAxis::kNorthSouth) return side > 0 ? -90 : 90;
    return side > 0 ? 180 : 0;
}

void AddFurniture(const cCityPlan& plan, std::vector<sCityPropPlacement>& out) {
    const std::vector<sCityPoint> lamps = plan.Lamps();
    size_t count = 0;
    for (const sCityPoint& lamp : lamps) {
        // The street whose pavement the lamp stands on.
        const sSurfaceAt at = plan.SurfaceAt(lamp.x, lamp.y);
        if (at.street < 0) continue;
        const sCityStreet& street = plan.Streets()[static_cast<size_t>(at.street)];
        const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
        const double side = street.Across(lamp.x, lamp.y) > street.centre ? 1 : -1;
        const double across = street.centre + side * (street.HalfWidth() - kFurnitureFromWall);
        const double along = street.Along(lamp.x, lamp.y) + kFurnitureFromLamp;
        const double x = northSouth ? across : along;
        const double y = northSouth ? along : across;
        if (!FootprintOnPavement(plan, street, x, y) || !ClearOfStarts(plan, x, y)) continue;
        // Benches and bins by turns.
        const uint16_t definition = count++ % 2 == 0 ? kCityBenchDefinition : kCityLitterBinDefinition;
        out.push_back({definition, kCityFurnitureKind, FacingStreet(street, side), x, y, plan.SurfaceAt(x, y).height});
    }
}

// A post for every lamp, its arm along the pavement so that its head holds
// the lamp the render blocks light: the pole stands behind the lamp, or
// ahead of it where the pavement ends first.
void AddLampPosts(const cCityPlan& plan, std::vector<sCityPropPlacement>& out) {
    for (const sCityPoint& lamp : plan.Lamps()) {
        const sSurfaceAt at = plan.SurfaceAt(lamp.x, lamp.y);
        if (at.street < 0) continue;
        const sCityStreet& street = plan.Streets()[static_cast<size_t>(at.street)];
        // The model's +x turned by the heading: east at 0 degrees, north at
        // -90.
        const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
        for (const double way : {1.0, -1.0}) {
            const int32_t degrees = (northSouth ? -90 : 0) + (way < 0 ? 180 : 0);
            const double x = lamp.x - way * (northSouth ? 0 : kCityLampPostReach);
            const double y = lamp.y - way * (northSouth ? kCityLampPostReach : 0);
            if (!OnPavement(plan, x, y)) continue;
            out.push_back({kCityLampPostDefinition, kCityLampPostKind, degrees, x, y, plan.SurfaceAt(x, y).height});
            break;
        }
    }
}

// Two lights at each junction, on the south-west and north-east corners;
// the second turned half round.
void AddTrafficLights(const cCityPlan& plan, std::vector<sCityPropPlacement>& out) {
    const std::vector<sCityStreet>& streets = plan.Streets();
    for (size_t a = 0; a < streets.size(); ++a) {
        if (streets[a].axis != eStreetAxis::kNorthSouth) continue;
        for (size_t b = 0; b < streets.size(); ++b) {
            const std::optional<sPlanRect> junction = plan.Junction(streets[a], streets[b]);
            if (!junction) continue;
            const double reach = cCityPlan::kKerbBand + kLightFromCorner;
            const struct {
                double x, y;
                int32_t orientation;
            } corners[] = {
                {junction->minX - reach, junction->minY - reach, 0},
                {junction->maxX + reach, junction->maxY + reach, 2},
            };
            for (const auto& corner : corners) {
                if (!OnPavement(plan, corner.x, corner.y) || !ClearOfStarts(plan, corner.x, corner.y)) continue;
                out.push_back({static_cast<uint16_t>(kCityTrafficLightDefinition + corner.orientation),
                               kCityTrafficLightKind, corner.orientation * 90, corner.x, corner.y,
                               plan.SurfaceAt(corner.x, corner.y).height});
            }
        }
    }
}

}  // namespace

std::vector<sCityPropPlacement> CityPropPlacements(const cCityPlan& plan) {
    std::vector<sCityPropPlacement> placements;
    // Each door stands where its garage does, which binds it to that
    // garage; its model shows the door panel in the garage's wall.
    for (const sCityGarageAt& garage : CityGaragesInWorld(plan)) {
        // A sector keeps the door, so it waits for the plan's ground under
        // its garage.
        if (!PlanReaches(plan, garage.x, garage.y)) continue;
        placements.push_back({garage.doorType, kCityGarageDoorKind, garage.degrees, plan.PlanX(garage.x),
                              plan.PlanY(garage.y), garage.z});
    }
    AddLampPosts(plan, placements);
    AddFurniture(plan, placements);
    AddTrafficLights(plan, placements);
    // The plan's workbenches are benches of the furniture's kind, which the
    // sectors always place.
    for (const sCityBench& bench : plan.Workbenches()) {
        placements.push_back({kCityBenchDefinition, kCityFurnitureKind, bench.degrees, bench.x, bench.y,
                              plan.SurfaceAt(bench.x, bench.y).height});
    }
    return placements;
}
