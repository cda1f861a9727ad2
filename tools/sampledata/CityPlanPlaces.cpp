/*
 * Reads the place and area lines of a city plan into one list of records, then tests that list
 * against the ground the plan makes. ParseLine takes one line already split into words, checks it
 * against the role table and appends a record; it never looks at the plan's layout. Check runs
 * afterwards, once the plan's streets, blocks and ground are in place: it asks the plan for the
 * surface under each point and lets the footing of the role decide what counts as a contradiction.
 * Places hold world units while the plan's geometry is in plan units, so each lookup converts
 * first.
 */
#include "tools/sampledata/CityPlanPlaces.h"

#include <algorithm>
#include <cmath>

#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/SourceText.h"

namespace {

// Past these the world's sectors end.
constexpr double kWorldReachX = 3500;
constexpr double kWorldReachY = 2500;

// One row per role: the word used in the plan text, what the role demands of the ground under it
// (see Contradiction), and whether it is given by an area line rather than a place line.
struct sRoleInfo {
    const char* name;
    eCityPlaceRole role;
    eCityPlaceFooting footing;
    bool area;
};
// Each role needs a row here, and the first row doubles as the fallback of InfoOf. The order is
// also the order in which error messages list the roles.
constexpr sRoleInfo kRoles[] = {
    {"start", eCityPlaceRole::kStart, eCityPlaceFooting::kStand, false},
    {"garage", eCityPlaceRole::kGarage, eCityPlaceFooting::kGarage, false},
    {"hospital", eCityPlaceRole::kHospital, eCityPlaceFooting::kStand, false},
    {"police", eCityPlaceRole::kPoliceStation, eCityPlaceFooting::kStand, false},
    {"safehouse-door", eCityPlaceRole::kSafehouseDoor, eCityPlaceFooting::kStand, false},
    {"safehouse-prop", eCityPlaceRole::kSafehouseProp, eCityPlaceFooting::kProp, false},
    {"safehouse-start", eCityPlaceRole::kSafehouseStart, eCityPlaceFooting::kStand, false},
    {"safehouse-sign", eCityPlaceRole::kSafehouseSign, eCityPlaceFooting::kNone, false},
    {"contact", eCityPlaceRole::kContact, eCityPlaceFooting::kStand, false},
    {"swap-door", eCityPlaceRole::kSwapDoor, eCityPlaceFooting::kStand, false},
    {"gate", eCityPlaceRole::kGate, eCityPlaceFooting::kStand, false},
    {"kiosk", eCityPlaceRole::kKiosk, eCityPlaceFooting::kStand, false},
    {"shop", eCityPlaceRole::kShop, eCityPlaceFooting::kStand, false},
    {"toll-booth", eCityPlaceRole::kTollBooth, eCityPlaceFooting::kStand, false},
    {"ramp", eCityPlaceRole::kRamp, eCityPlaceFooting::kStand, false},
    {"spot", eCityPlaceRole::kSpot, eCityPlaceFooting::kStand, false},
    {"yard", eCityPlaceRole::kYard, eCityPlaceFooting::kStand, true},
    {"range", eCityPlaceRole::kRange, eCityPlaceFooting::kStand, true},
    {"tank-field", eCityPlaceRole::kTankField, eCityPlaceFooting::kStand, true},
    {"airport", eCityPlaceRole::kAirport, eCityPlaceFooting::kStand, true},
};

const sRoleInfo* FindRole(std::string_view name) {
    for (const sRoleInfo& info : kRoles) {
        if (name == info.name) return &info;
    }
    // Null tells ParseLine that the word names no role; a found row lies in the constant table, so
    // the pointer stays valid.
    return nullptr;
}

const sRoleInfo& InfoOf(eCityPlaceRole role) {
    for (const sRoleInfo& info : kRoles) {
        if (info.role == role) return info;
    }
    // A role without a row is treated as the first one: it would report itself as "start" and be
    // checked as something that stands on the ground.
    return kRoles[0];
}

std::string RoleList(bool area) {
    std::string list;
    for (const sRoleInfo& info : kRoles) {
        if (info.area != area) continue;
        if (!list.empty()) list += ", ";
        list += info.name;
    }
    return list;
}

// Takes just the four lower-case letters; a longer word such as "north" gives none.
std::optional<eFacing> ParseFacingWord(std::string_view word) {
    if (word == "n") return eFacing::kNorth;
    if (word == "e") return eFacing::kEast;
    if (word == "s") return eFacing::kSouth;
    if (word == "w") return eFacing::kWest;
    return std::nullopt;
}

struct sGarageKindName {
    const char* name;
    eCityGarageKind kind;
};
constexpr sGarageKindName kGarageKinds[] = {
    {"lockup", eCityGarageKind::kLockup},
    {"bomb", eCityGarageKind::kBombShop},
    {"respray", eCityGarageKind::kRespray},
    {"mission", eCityGarageKind::kMission},
};

std::string Number(double v) {
    std::string text = std::to_string(v);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string PointText(double x, double y) { return "(" + Number(x) + ", " + Number(y) + ")"; }

// What the plan gives at a world point; none where no area of the plan
// reaches, which nothing there can contradict.
std::optional<sSurfaceAt> SurfaceAtWorld(const cCityPlan& plan, double x, double y) {
    if (!PlanReaches(plan, x, y)) return std::nullopt;
    return plan.SurfaceAt(plan.PlanX(x), plan.PlanY(y));
}

// Rects are turned back into world units so that the words can be searched for in the plan text.
std::string RectWords(const cCityPlan& plan, const sPlanRect& area) {
    return Number(plan.WorldX(area.minX)) + " " + Number(plan.WorldY(area.minY)) + " " +
           Number(plan.WorldX(area.maxX)) + " " + Number(plan.WorldY(area.maxY));
}

// The first ground rect of the kind that holds the point (plan units).
const sCityGroundRect* GroundAt(const cCityPlan& plan, eCityGround kind, double x, double y) {
    for (const sCityGroundRect& ground : plan.GroundRects()) {
        if (ground.kind == kind && ground.area.Contains(x, y)) return &ground;
    }
    return nullptr;
}

// The plan line that made the surface at a world point, as its words read.
std::string SurfaceLine(const cCityPlan& plan, const sSurfaceAt& surface, double x, double y) {
    // The point comes in world units, but ground rects are held in plan units.
    const double planX = plan.PlanX(x);
    const double planY = plan.PlanY(y);
    // A floor is looked for before the block or street, so where one lies over them the message
    // names the floor.
    if (const sCityGroundRect* floor = GroundAt(plan, eCityGround::kFloor, planX, planY)) {
        return "floor " + RectWords(plan, floor->area) + " " + Number(floor->height);
    }
    if (surface.block >= 0) {
        const sCityBlock& block = plan.Blocks()[static_cast<size_t>(surface.block)];
        std::string line = "block " + std::to_string(block.column) + " " + std::to_string(block.row);
        // Column and row alone are ambiguous once there are several districts, so the district's
        // south-west corner is added.
        if (plan.Districts().size() > 1) {
            for (const sCityDistrict& district : plan.Districts()) {
                const auto first = static_cast<int32_t>(district.firstBlock);
                // A district's blocks are consecutive from firstBlock: with 4 columns, 3 rows and
                // firstBlock 12 it owns blocks 12 to 23.
                if (surface.block < first || surface.block >= first + district.Columns() * district.Rows()) continue;
                line += " of district " + PointText(plan.WorldX(district.area.minX), plan.WorldY(district.area.minY));
            }
        }
        if (surface.kind == eSurface::kWater) return line + " water";
        if (surface.lot >= 0) return line + " (lot " + std::to_string(surface.lot) + ")";
        return line;
    }
    if (surface.street >= 0) return "street " + Quoted(plan.Streets()[static_cast<size_t>(surface.street)].name);
    if (surface.building >= 0) {
        return "building " + RectWords(plan, plan.LoneBuildings()[static_cast<size_t>(surface.building)].area);
    }
    if (surface.fence >= 0) {
        const sCityFence& fence = plan.Fences()[static_cast<size_t>(surface.fence)];
        return "fence " + RectWords(plan, fence.area) + " " + Number(fence.height);
    }
    if (surface.kind == eSurface::kWater) {
        if (const sCityGroundRect* water = GroundAt(plan, eCityGround::kWater, planX, planY)) {
            return "water " + RectWords(plan, water->area);
        }
        // Water that belongs to no block and no water rect.
        return "the sea round the world line's land";
    }
    if (const sCityGroundRect* land = GroundAt(plan, eCityGround::kLand, planX, planY)) {
        return "land " + RectWords(plan, land->area);
    }
    return "the plan";
}

// Kerbs and pavements do not count, so a garage may lie on them but not on the lanes.
bool IsCarriageway(eSurface kind) {
    return kind == eSurface::kRoad || kind == eSurface::kJunction || kind == eSurface::kCrossing;
}

// How far the ground may lie from a place's height: a kerb above a road
// given at 0 still holds it.
constexpr double kHeightTolerance = 0.3;

// Why the ground at the place cannot carry it, followed by the plan line
// that makes that ground; empty when it can.
std::string Contradiction(const cCityPlan& plan, const sCityPlace& place, const sSurfaceAt& surface) {
    const eCityPlaceFooting footing = FootingOf(place.role);
    // Roles without footing, such as a safehouse sign, may be anywhere, even over water.
    if (footing == eCityPlaceFooting::kNone) return {};
    const std::string line = SurfaceLine(plan, surface, place.x, place.y);
    // Applies to every remaining footing. The test is on the kind and not on Wet(), so a bridge's
    // road over water still carries a place.
    if (surface.kind == eSurface::kWater) return "lies in the water of " + line;
    if (footing == eCityPlaceFooting::kStand && surface.fence >= 0) return "lies inside " + line;
    if (footing == eCityPlaceFooting::kStand && surface.kind == eSurface::kBuilding) {
        return "lies inside a building of " + line;
    }
    if (footing == eCityPlaceFooting::kGarage && IsCarriageway(surface.kind)) return "lies on the carriageway of " + line;
    // Props and garages have no height test, and neither has a standing place above the highest
    // floor.
    if (footing != eCityPlaceFooting::kStand || place.z > cCityPlaces::kHighestFloor) return {};
    // Within the floor range the ground has to match the given height both ways. A place at 0 on a
    // pavement at 0.25 passes; ground at 0.5 is too high and ground at -0.5 too low.
    if (const std::optional<double> floor = cCityPlaces::FloorHeight(place)) {
        if (std::fabs(surface.height - *floor) <= kHeightTolerance) return {};
        return "needs a floor at " + Number(*floor) + ", but the ground of " + line + " lies at " +
               Number(surface.height);
    }
    // Below the floor range only ground that would bury the place matters. Negative heights count
    // as 0 here, so a z of -50 over ground at 0.25 passes, while ground at 0.5 exceeds 0.3 and
    // fails.
    if (surface.height > std::max(place.z, 0.0) + kHeightTolerance) {
        return "lies under " + line + " at " + Number(surface.height);
    }
    return {};
}

}  // namespace

// The extent is half open: with its west edge at world x -200 and a width of 400, x = -200 is
// reached and x = 200 is not.
bool PlanReaches(const cCityPlan& plan, double x, double y) {
    return plan.Extent().Contains(plan.PlanX(x), plan.PlanY(y));
}

eCityPlaceFooting FootingOf(eCityPlaceRole role) { return InfoOf(role).footing; }

std::string_view RoleName(eCityPlaceRole role) { return InfoOf(role).name; }

// Needs at least one word, since the first is read before the count is checked. A first word other
// than "area" is taken as a place line. On failure error holds the reason and the list is
// unchanged, because the record is appended last.
bool cCityPlaces::ParseLine(const std::vector<std::string_view>& words, std::string_view where, std::string& error) {
    const bool area = words[0] == "area";
    if (words.size() < 5) {
        error = area ? "expected area <role> <name> <centre x> <centre y> <half width> <half depth>"
                     : "expected place <role> <name> <x> <y> [<z>] [heading=<degrees>]";
        return false;
    }
    const sRoleInfo* info = FindRole(words[1]);
    // The role must suit the line's first word: "place yard" is refused just as "area start" is.
    if (info == nullptr || info->area != area) {
        error = Quoted(words[1]) + " is not a role of " + (area ? "an area" : "a place") + " (" + RoleList(area) + ")";
        return false;
    }
    sCityPlace place;
    place.role = info->role;
    place.name = std::string(words[2]);
    // Kept for Check, which puts it straight before the role name with no space between, so it has
    // to end in its own separator.
    place.where = std::string(where);
    // Names are unique within a role only; a garage and a spot may share one.
    if (Find(place.role, place.name) != nullptr) {
        error = std::string(words[1]) + " " + Quoted(place.name) + " given twice";
        return false;
    }
    const std::optional<double> x = ParseDecimal(words[3]);
    const std::optional<double> y = ParseDecimal(words[4]);
    if (!x || !y) {
        error = "expected a world point after the name";
        return false;
    }
    place.x = *x;
    place.y = *y;
    // Index of the first option word: 5 after a bare point, 6 after a height, 7 after an area's
    // sizes.
    size_t next = 5;
    if (area) {
        // An area line has exactly seven words; any other count leaves the sizes empty and fails
        // below.
        const std::optional<double> halfX = words.size() == 7 ? ParseDecimal(words[5]) : std::nullopt;
        const std::optional<double> halfY = words.size() == 7 ? ParseDecimal(words[6]) : std::nullopt;
        if (!halfX || !halfY || *halfX <= 0 || *halfY <= 0) {
            error = "expected area <role> <name> <centre x> <centre y> <half width> <half depth>, sizes above 0";
            return false;
        }
        place.halfX = *halfX;
        place.halfY = *halfY;
        next = 7;
    } else if (words.size() > 5 && words[5].find('=') == std::string_view::npos) {
        // The sixth word is a height if it has no "=", otherwise it is the first option, so a
        // height must come before the options.
        const std::optional<double> z = ParseDecimal(words[5]);
        if (!z) {
            error = Quoted(words[5]) + " is not a height";
            return false;
        }
        place.z = *z;
        next = 6;
    }
    // The whole area has to fit, not just its centre: at x 3400 a half width of 99 is accepted and
    // one of 100, which touches 3500, is refused.
    if (std::fabs(place.x) + place.halfX >= kWorldReachX || std::fabs(place.y) + place.halfY >= kWorldReachY) {
        // The limits are spelled out in this text, so change it together with kWorldReachX and
        // kWorldReachY.
        error = PointText(place.x, place.y) + " lies outside the world (|x| below 3500, |y| below 2500)";
        return false;
    }

    const bool garage = place.role == eCityPlaceRole::kGarage;
    bool hasKind = false, hasFacing = false, hasDoor = false;
    for (size_t i = next; i < words.size(); ++i) {
        const auto [key, value] = SplitOption(words[i]);
        // A garage's heading is the way its door faces.
        if (key == "heading" && !area && !garage) {
            int32_t degrees = 0;
            if (!ParseNumber(value, -360, 360, degrees)) {
                error = Quoted(words[i]) + " is not a heading of -360 to 360 degrees";
                return false;
            }
            // Stored as given, without wrapping: -90 stays -90 and does not become 270.
            place.degrees = degrees;
            continue;
        }
        if (garage && key == "kind") {
            // Reset so that a repeated kind= is judged by itself; otherwise an unknown second kind
            // would pass on the strength of the first.
            hasKind = false;
            for (const sGarageKindName& kind : kGarageKinds) {
                if (value == kind.name) {
                    place.garageKind = kind.kind;
                    hasKind = true;
                }
            }
            if (!hasKind) {
                error = Quoted(words[i]) + " is not a garage kind (lockup, bomb, respray or mission)";
                return false;
            }
            continue;
        }
        if (garage && key == "facing") {
            const std::optional<eFacing> facing = ParseFacingWord(value);
            if (!facing) {
                error = Quoted(words[i]) + " is not a facing (n, e, s or w)";
                return false;
            }
            place.facing = *facing;
            hasFacing = true;
            continue;
        }
        if (garage && key == "door") {
            int32_t type = 0;
            // The range keeps the narrowing to uint16_t below lossless.
            if (!ParseNumber(value, 0, 0xFFFF, type)) {
                error = Quoted(words[i]) + " is not a door prop type of 0 to 65535";
                return false;
            }
            place.doorType = static_cast<uint16_t>(type);
            hasDoor = true;
            continue;
        }
        error = "bad option " + Quoted(words[i]) +
                (garage ? " (kind=, facing=, door=)" : area ? " (an area takes none)" : " (heading=)");
        return false;
    }
    // All three are required, so a garage never goes on silently with a default kind, facing or
    // door.
    if (garage && (!hasKind || !hasFacing || !hasDoor)) {
        error = "a garage needs kind=lockup|bomb|respray|mission, facing=n|e|s|w and door=<prop type>";
        return false;
    }
    mPlaces.push_back(std::move(place));
    return true;
}

// Clears error first and returns true when it stays empty. Otherwise error holds one line per
// contradicting place, in the order they were parsed.
bool cCityPlaces::Check(const cCityPlan& plan, std::string& error) const {
    error.clear();
    for (const sCityPlace& place : mPlaces) {
        // An area's edges may reach over water (a yard on a quay, an arena
        // round a pond); its middle is where its activity stands.
        const std::optional<sSurfaceAt> surface = SurfaceAtWorld(plan, place.x, place.y);
        // Ground outside the plan is unknown here, so a place there counts as no contradiction.
        if (!surface) continue;
        const std::string why = Contradiction(plan, place, *surface);
        if (why.empty()) continue;
        // Every contradiction, so that one pass over the plan mends them all.
        if (!error.empty()) error += "\n";
        error += place.where + std::string(RoleName(place.role)) + " " + Quoted(place.name) + " at " +
                 PointText(place.x, place.y) + " " + why;
    }
    return error.empty();
}

// The pointers lead into mPlaces, not to copies, so take them after the last ParseLine: appending
// may move the records. An unused role gives an empty list.
std::vector<const sCityPlace*> cCityPlaces::OfRole(eCityPlaceRole role) const {
    std::vector<const sCityPlace*> out;
    for (const sCityPlace& place : mPlaces) {
        if (place.role == role) out.push_back(&place);
    }
    return out;
}

// Null when the role has no place of that name; ParseLine relies on this to spot duplicates. The
// pointer is subject to the same limit as those of OfRole.
const sCityPlace* cCityPlaces::Find(eCityPlaceRole role, std::string_view name) const {
    for (const sCityPlace& place : mPlaces) {
        if (place.role == role && place.name == name) return &place;
    }
    return nullptr;
}

// The ground height a place calls for, or none when its role does not stand on the ground or its z
// lies outside the floor range, both ends of which are included. Contradiction picks its height
// test by this answer.
std::optional<double> cCityPlaces::FloorHeight(const sCityPlace& place) {
    if (FootingOf(place.role) != eCityPlaceFooting::kStand) return std::nullopt;
    if (place.z < kLowestFloor || place.z > kHighestFloor) return std::nullopt;
    return place.z;
}
