#pragma once
// The places of the sample city given at a world point rather than by
// block and lot: where the scripts put their garages, respawn points,
// safehouses, contacts, gates and the like. Each names what it needs
// under it, so a place the ground contradicts (a door in the water, a
// garage on a carriageway) is refused with both lines.
//
//   place <role> <name> <x> <y> [<z>] [heading=<degrees>]
//   place garage <name> <x> <y> [<z>] kind=lockup|bomb|respray|mission facing=n|e|s|w
//                door=<prop type>
//   area <role> <name> <centre x> <centre y> <half width> <half depth>
//
// Positions are world units. A garage's point is the middle of its inside,
// whose door lies 10 units towards its facing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class cCityPlan;
enum class eFacing : uint8_t;

enum class eCityPlaceRole : uint8_t {
    kStart,           // where a new game may begin
    kGarage,
    kHospital,        // a respawn point after a death
    kPoliceStation,   // a respawn point after an arrest
    kSafehouseDoor,
    kSafehouseProp,   // the door prop in the safehouse's doorway
    kSafehouseStart,
    kSafehouseSign,   // a for-sale sign, high on a wall
    kContact,         // a mission contact's start, door or walk-in point
    kSwapDoor,        // a door of a swapped interior
    kGate,
    kKiosk,
    kShop,
    kTollBooth,
    kRamp,            // a stunt jump's take-off
    kSpot,            // any other point a script puts a person or a vehicle on
    kYard,
    kRange,
    kTankField,
    kAirport,
};

// What a place needs from the ground under it.
enum class eCityPlaceFooting : uint8_t {
    // Somewhere to stand or drive: not water, not inside a building, on a
    // floor at its height when it is given 0.5 to 10 up, else not under one.
    kStand,
    kGarage,  // a building or its lot: not water, not a carriageway
    kProp,    // a prop in a wall or a doorway: not water
    kNone,    // high on a wall: anything
};

// The kinds of the scripts' garage table.
enum class eCityGarageKind : uint8_t { kLockup, kBombShop, kRespray, kMission };

struct sCityPlace {
    eCityPlaceRole role = eCityPlaceRole::kStart;
    std::string name;
    double x = 0, y = 0, z = 0;  // world units
    int32_t degrees = 0;          // clockwise from north
    // Areas only: half their size; zero for a point.
    double halfX = 0, halfY = 0;
    // Garages only.
    eCityGarageKind garageKind = eCityGarageKind::kLockup;
    eFacing facing{};
    uint16_t doorType = 0;
    std::string where;  // "line N: "

    bool IsArea() const { return halfX > 0; }
};

eCityPlaceFooting FootingOf(eCityPlaceRole role);

// Whether the plan gives the ground at a world point: what lies there is
// then its SurfaceAt (plan units).
bool PlanReaches(const cCityPlan& plan, double x, double y);
// The role's word in a plan line.
std::string_view RoleName(eCityPlaceRole role);

class cCityPlaces {
public:
    // People and cars given this high stand on a floor at their height;
    // below it they stand on the ground, above it they are on a sign, a
    // billboard or in the air.
    static constexpr double kLowestFloor = 0.5;
    static constexpr double kHighestFloor = 10;

    static bool IsPlaceLine(std::string_view keyword) { return keyword == "place" || keyword == "area"; }

    // One place or area line; false with the reason in error.
    bool ParseLine(const std::vector<std::string_view>& words, std::string_view where, std::string& error);
    // Every place against the ground the plan gives at it; false with one
    // line of error for each place the plan contradicts: "line N: " of the
    // place, the reason and the plan line that contradicts it.
    bool Check(const cCityPlan& plan, std::string& error) const;

    const std::vector<sCityPlace>& All() const { return mPlaces; }
    std::vector<const sCityPlace*> OfRole(eCityPlaceRole role) const;
    const sCityPlace* Find(eCityPlaceRole role, std::string_view name) const;
    // The height a place's floor must have, when it needs one.
    static std::optional<double> FloorHeight(const sCityPlace& place);

private:
    std::vector<sCityPlace> mPlaces;
};
