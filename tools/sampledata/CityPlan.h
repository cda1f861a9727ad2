#pragma once
// The plan of the sample city (tools/sample/city/plan.txt, whose header
// gives the source format): streets with their lanes and pavements, the
// blocks between them with their lots, parks, squares and harbour water,
// start positions, garages, routes and zones. Every writer of place data
// takes its places from here, so what is drawn, what is collided with and
// where peds and cars may go agree: the surface at any point of the
// district (SurfaceAt) and the lines where it can change (Breaks) are the
// one answer they all share.
//
// Positions are plan units (world units) from the south-west corner of
// what the plan covers (its world line, or its one district), x east, y
// north; every edge the plan makes lies on a quarter unit, which the model
// and collision formats hold exactly.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sampledata/CityPlanPlaces.h"

struct sPlanRect {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;

    bool Contains(double x, double y) const { return x >= minX && x < maxX && y >= minY && y < maxY; }
    bool Overlaps(const sPlanRect& o) const {
        return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY;
    }
    double Width() const { return maxX - minX; }
    double Depth() const { return maxY - minY; }
    double CentreX() const { return (minX + maxX) / 2; }
    double CentreY() const { return (minY + maxY) / 2; }
};

enum class eStreetAxis : uint8_t { kNorthSouth, kEastWest };

struct sCityStreet {
    std::string name;
    eStreetAxis axis = eStreetAxis::kNorthSouth;
    double centre = 0;  // x of a north-south street, y of an east-west one
    double from = 0;    // extent along the street
    double to = 0;
    int32_t lanesEachWay = 1;
    double laneWidth = 0;
    double pavementWidth = 0;
    // Traffic runs one way only: from `from` towards `to` (north or east),
    // or backwards, from `to` towards `from` (south or west).
    bool oneWay = false;
    bool backwards = false;
    // The district whose blocks it bounds; -1 for a road between districts.
    int32_t district = -1;
    // Vehicle nodes a route needs between two junctions of a district
    // street, along it (its junctions alone give the rest).
    std::vector<double> midNodes;

    double CarriagewayHalf() const { return lanesEachWay * laneWidth; }
    double HalfWidth() const { return CarriagewayHalf() + pavementWidth; }
    // Across the street from its centre line, between two offsets; along
    // its whole length.
    sPlanRect Band(double low, double high) const;
    sPlanRect Carriageway() const { return Band(-CarriagewayHalf(), CarriagewayHalf()); }
    sPlanRect Area() const { return Band(-HalfWidth(), HalfWidth()); }
    // The coordinate across the street (x for north-south) and along it.
    double Across(double x, double y) const { return axis == eStreetAxis::kNorthSouth ? x : y; }
    double Along(double x, double y) const { return axis == eStreetAxis::kNorthSouth ? y : x; }
};

enum class eBlockUse : uint8_t { kBuildings, kPark, kSquare, kWater };

enum class eBuildingStyle : uint8_t { kBrick, kStone, kStucco, kGlass, kConcrete };
inline constexpr int32_t kBuildingStyleCount = 5;

// Compass directions a garage door faces.
enum class eFacing : uint8_t { kNorth, kEast, kSouth, kWest };

struct sCityLot {
    sPlanRect area;
    bool parking = false;  // else a building filling the lot
    double height = 0;     // of the roof above the lot's ground
    eBuildingStyle style = eBuildingStyle::kBrick;
    std::optional<eFacing> garageDoor;
};

struct sCityBlock {
    int32_t district = 0;
    int32_t column = 0;
    int32_t row = 0;
    sPlanRect bounds;  // between the centre lines of the streets around it
    sPlanRect land;    // inside their pavements
    eBlockUse use = eBlockUse::kBuildings;
    int32_t lotsAcross = 0;
    int32_t lotsDeep = 0;
    std::vector<sCityLot> lots;  // southern row first, each from the west
    int32_t trees = 0;
    int32_t stalls = 0;
};

struct sCityGarage {
    size_t block = 0;
    size_t lot = 0;
    eFacing facing = eFacing::kNorth;
    uint16_t doorType = 0;
};

// A hospital or police station: where the scripts make the player come
// back after a death or an arrest.
enum class eCityRespawn : uint8_t { kHospital, kPoliceStation };

struct sCityRespawn {
    eCityRespawn kind = eCityRespawn::kHospital;
    size_t block = 0;
    size_t lot = 0;
    eFacing facing = eFacing::kNorth;
};

// A shop: peds queue on the pavement before its door while it is open.
struct sCityShop {
    size_t block = 0;
    size_t lot = 0;
    eFacing facing = eFacing::kNorth;
};

struct sCityTrack {
    double sideOffset = 0;
    std::array<size_t, 4> streets{};
};

enum class eZoneKind : uint8_t { kNavigation, kIsland, kInfo };

// What an info zone's population record names for one half of the day:
// the rows of "popinfo.bin" and the densities (percent).
struct sCityZonePopulation {
    uint16_t civilianRow = 0;
    uint16_t vehicleRow = 5;
    uint8_t pedDensity = 25;
    uint8_t vehicleDensity = 25;
};

struct sCityZone {
    eZoneKind kind = eZoneKind::kNavigation;
    std::string name;
    sPlanRect area;
    // Navigation zones only: the main text that names the district on the
    // screens (0 = none given) and that text.
    int32_t textId = 0;
    std::string title;
    // Info zones only: the day half and the night half.
    sCityZonePopulation day;
    sCityZonePopulation night;
};

// What lies at a point of the district.
enum class eSurface : uint8_t {
    kRoad,      // a street's carriageway between junctions
    kJunction,  // where two carriageways meet
    kCrossing,  // a zebra crossing on a carriageway beside a junction
    kKerb,      // the kerbstones along a carriageway's edge
    kPavement,
    kBuilding,  // under a building
    kParking,
    kGrass,
    kPath,      // a park's paths
    kSquare,    // a square's paving
    kWater,
};

struct sSurfaceAt {
    eSurface kind = eSurface::kRoad;
    double height = 0;  // of the ground (a building's ground, not its roof)
    int32_t street = -1;  // the street of a road, crossing or kerb (the first of a junction)
    int32_t block = -1;   // the block of lots, parks, squares and water
    int32_t lot = -1;     // the lot of a building or parking
    int32_t building = -1;  // a building out of the districts (LoneBuildings)
    int32_t fence = -1;     // a fence out of the districts (Fences), solid as a building
    // A road or pavement over water: a bridge, with the water under it.
    bool overWater = false;
    // The ground of a floor line: raised, or lowered over the water (a
    // landing stage, a slipway down to it), never a bridge.
    bool floor = false;
    // A slipway's ground rect (in GroundRects), whose height varies over it;
    // -1 for level ground.
    int32_t slipway = -1;
    // A floor's ground over the water just below the road's height: the
    // water map keeps it wet, since the game's ground probe takes dry map
    // ground there for the road's own (at 0) and would stand a walker on
    // that; over wet map ground it looks below the road and finds the
    // floor.
    bool awash = false;

    bool Wet() const { return kind == eSurface::kWater || overWater || awash; }
    // Ground an angled road is drawn over: open land (grass or a paved
    // yard) or a car park, never a street, which shows its own surface.
    bool TakesAngledRoad() const {
        return kind == eSurface::kGrass || kind == eSurface::kSquare || kind == eSurface::kParking;
    }
};

struct sCityPoint {
    double x = 0, y = 0;
};

// A road at any angle across open land or a district's car parks, from a
// point on one street's centre line to a point on another's: lanes without
// pavements or kerbs, lying on the ground at its height and drawn over it,
// so that a drive between two streets that no grid of streets joins keeps
// to a road. Where
// it crosses a street's centre line the two share a junction node.
struct sCityAngledRoad {
    std::string name;
    sCityPoint from;  // plan units
    sCityPoint to;
    int32_t lanesEachWay = 1;
    double laneWidth = 0;
    // Traffic runs from `from` towards `to` only.
    bool oneWay = false;

    double CarriagewayHalf() const { return lanesEachWay * laneWidth; }
    double Length() const;
    // The point a fraction of the way from `from` to `to`.
    sCityPoint At(double t) const { return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}; }
};

// One area of streets and blocks: where it lies and its block grid.
struct sCityDistrict {
    sPlanRect area;
    std::vector<double> columnEdges;  // block edges: district edges and street centre lines
    std::vector<double> rowEdges;
    size_t firstBlock = 0;  // its blocks in Blocks(), row by row

    int32_t Columns() const { return static_cast<int32_t>(columnEdges.size()) - 1; }
    int32_t Rows() const { return static_cast<int32_t>(rowEdges.size()) - 1; }
};

// Ground the plan gives in world units outside the districts: open land,
// water cut out of it, and raised floors.
enum class eCityGround : uint8_t { kLand, kWater, kFloor };

struct sCityGroundRect {
    eCityGround kind = eCityGround::kLand;
    sPlanRect area;
    double height = 0;  // of a floor; a slipway's at its foot
    bool paved = false;  // land or a floor paved rather than grass
    // A slipway: the floor rises evenly from its foot to top at the side up
    // names.
    std::optional<eFacing> up;
    double top = 0;

    // The floor's height at a point of it.
    double HeightAt(double x, double y) const {
        if (!up) return height;
        double along = 0;
        switch (*up) {
            case eFacing::kEast: along = (x - area.minX) / area.Width(); break;
            case eFacing::kWest: along = (area.maxX - x) / area.Width(); break;
            case eFacing::kNorth: along = (y - area.minY) / area.Depth(); break;
            case eFacing::kSouth: along = (area.maxY - y) / area.Depth(); break;
        }
        return height + (top - height) * along;
    }
};

// Where a player comes back at a lot whose door faces that way: on the
// pavement 1.5 units before the middle of the door side, facing away from
// the door (degrees clockwise from north).
struct sCityRespawnPlace {
    sCityPoint at;
    int32_t degrees = 0;
};
sCityRespawnPlace RespawnPlace(const sPlanRect& lot, eFacing facing);

// World effects on the ground: a manhole puffing steam, a fountain's jet.
enum class eCityEffect : uint8_t { kSteamVent, kFountainJet };

struct sCityEffect {
    eCityEffect kind = eCityEffect::kSteamVent;
    double x = 0, y = 0;
};

// A bench on a pavement or a park path, its users facing that way
// (degrees clockwise from north); a workbench (a molotov station's) stands
// on any open ground, turned that way, and nobody sits at it.
struct sCityBench {
    double x = 0, y = 0;
    int32_t degrees = 0;
};

// A footpath of the pedestrians' network on open ground, in plan units: a
// house's path from its door out past its doorstep, where a ped looked for
// near the doorstep is found.
struct sCityFootpath {
    sCityPoint from;
    sCityPoint to;
};

// A fence on open land out of the districts: a thin wall over its rect
// (in plan units), its top this high above the ground, drawn and collided
// with; a walker cannot step over it and no ped link crosses it.
struct sCityFence {
    sPlanRect area;
    double height = 0;
};

// A pickup placed on the ground: its kind (0-35, as the game's placement
// table holds it), amount (money, ammunition, a lion's number), heading and
// the two flags of the placement record.
struct sCityPickup {
    uint8_t kind = 0;
    int16_t amount = 0;
    int32_t degrees = 0;  // clockwise from north, whole multiples of 5
    bool inContainer = false;
    bool needsProgress = false;
    double x = 0, y = 0;
};

// A car generator: where a parked vehicle (or, in the harbour, a boat) may
// be made. Heading in degrees clockwise from north; z is the ground's
// height unless the line gives one.
struct sCityCarGenerator {
    double x = 0, y = 0, z = 0;
    double degrees = 0;
    int32_t model = 0;
    int32_t chance = 0;  // threshold 0 (always) .. 7 (never)
    int32_t colour = 25;  // 25 keeps the model's colour
    bool randomModel = false;
    bool randomHeading = false;
    bool randomPosition = false;
    bool keepParked = false;
    bool needsProgress = false;
};

class cCityPlan {
public:
    static constexpr double kKerbHeight = 0.25;
    static constexpr double kKerbBand = 0.5;       // kerbstones along a carriageway
    static constexpr double kCrossingLength = 4;   // zebra crossings beside junctions
    static constexpr double kPathWidth = 3;        // park paths
    static constexpr double kSeabedHeight = -10;
    // The drawn water's surface, where a swimmer swims; a floor over the
    // water stands above it.
    static constexpr double kWaterHeight = -7.5;
    // Floor ground from here up to the road's height (0) over water is
    // awash: no lower, where the ground probe's water surface (-2.5) would
    // lie over it.
    static constexpr double kAwashFrom = -2;
    static constexpr double kLampSpacing = 30;     // street lamps along each pavement
    static constexpr double kLampHeight = 6;

    // World position of a plan point (world units), and back.
    double WorldX(double x) const { return mWorldX + x; }
    double WorldY(double y) const { return mWorldY + y; }
    double PlanX(double worldX) const { return worldX - mWorldX; }
    double PlanY(double worldY) const { return worldY - mWorldY; }
    // Everything the plan covers: its world line, or its one district.
    double Width() const { return mWidth; }
    double Depth() const { return mDepth; }
    sPlanRect Extent() const { return {0, 0, mWidth, mDepth}; }
    const std::vector<sCityDistrict>& Districts() const { return mDistricts; }
    const std::vector<sCityGroundRect>& GroundRects() const { return mGround; }
    // Whether what no district or land covers is sea (a plan with a world
    // line) or nothing at all.
    bool HasSea() const { return mSea; }

    const std::vector<sCityStreet>& Streets() const { return mStreets; }
    const std::vector<sCityAngledRoad>& AngledRoads() const { return mAngledRoads; }
    // Where the angled roads cross the street's centre line, or end on it:
    // distances along the street, on quarter units, ascending.
    std::vector<double> AngledRoadCrossings(const sCityStreet& street) const;
    // Where the street's centre line meets the angled road, as fractions of
    // the way along it, with the street's own distance of each (on a
    // quarter unit, which the two share as their node's spot).
    struct sAngledCrossing {
        double t = 0;
        size_t street = 0;
        double along = 0;
    };
    std::vector<sAngledCrossing> AngledRoadStreets(const sCityAngledRoad& road) const;
    // Whether the point lies on an angled road's lanes where they are drawn:
    // over the open land or a car park, not over a street.
    bool OnAngledRoad(double x, double y) const;
    const std::vector<sCityBlock>& Blocks() const { return mBlocks; }
    // The first district's block grid.
    int32_t BlockColumns() const { return mDistricts.front().Columns(); }
    int32_t BlockRows() const { return mDistricts.front().Rows(); }
    const sCityBlock& BlockAt(int32_t column, int32_t row) const { return BlockAt(0, column, row); }
    const sCityBlock& BlockAt(size_t district, int32_t column, int32_t row) const {
        const sCityDistrict& d = mDistricts[district];
        return mBlocks[d.firstBlock + static_cast<size_t>(row * d.Columns() + column)];
    }
    const std::vector<sCityPoint>& Starts() const { return mStarts; }
    const std::vector<sCityGarage>& Garages() const { return mGarages; }
    const std::vector<sCityRespawn>& Respawns() const { return mRespawns; }
    const std::vector<sCityShop>& Shops() const { return mShops; }
    const std::vector<size_t>& HeliStreets() const { return mHeliStreets; }
    const std::optional<sCityTrack>& Track() const { return mTrack; }
    const std::vector<sCityZone>& Zones() const { return mZones; }
    const std::vector<sCityEffect>& Effects() const { return mEffects; }
    const std::vector<sCityBench>& Benches() const { return mBenches; }
    const std::vector<sCityFootpath>& Footpaths() const { return mFootpaths; }
    // Buildings on open land out of the districts, each a lot of its own.
    const std::vector<sCityLot>& LoneBuildings() const { return mLoneBuildings; }
    const std::vector<sCityFence>& Fences() const { return mFences; }
    const std::vector<sCityBench>& Workbenches() const { return mWorkbenches; }
    const std::vector<sCityPickup>& Pickups() const { return mPickups; }
    const std::vector<sCityCarGenerator>& CarGenerators() const { return mCarGenerators; }
    // Places given at a world point.
    const cCityPlaces& Places() const { return mPlaces; }

    sSurfaceAt SurfaceAt(double x, double y) const;
    // Every x (or y) at which SurfaceAt may change, district edges
    // included, in ascending order.
    const std::vector<double>& BreaksX() const { return mBreaksX; }
    const std::vector<double>& BreaksY() const { return mBreaksY; }

    // Where the carriageways of two streets cross; none when they do not.
    std::optional<sPlanRect> Junction(const sCityStreet& a, const sCityStreet& b) const;
    // Street lamps along both pavements of every street, kept clear of
    // junctions; trees of parks and squares; market stalls of squares.
    std::vector<sCityPoint> Lamps() const;
    std::vector<sCityPoint> Trees(const sCityBlock& block) const;
    std::vector<sPlanRect> Stalls(const sCityBlock& block) const;

    // Used by the parser: everything read, then the derived layout.
    friend class cCityPlanParser;

private:
    bool InCrossing(const sCityStreet& street, double x, double y) const;
    sSurfaceAt OpenGroundAt(double x, double y) const;
    sSurfaceAt StreetOrBlockAt(double x, double y) const;
    // A district street with water blocks on both sides of it, at every
    // street through the point, is a bridge: the water goes on under its
    // deck from one block to the other.
    bool BetweenWaterBlocks(double x, double y) const;
    // A water line's rect inside a district: a basin in a park or over car
    // parks, and the streets over it bridges.
    bool BasinAt(double x, double y) const;
    // A land rect wholly inside the district, which its water blocks give
    // way to: a quay or a jetty at the kerb's height.
    const sCityGroundRect* QuayAt(const sCityDistrict& district, double x, double y) const;
    // The streets that may answer for a point, in plan order.
    std::span<const uint16_t> StreetsNear(double x, double y) const;
    // The ground rects that may hold a point, in plan order (so that a later
    // rect still holds over an earlier one).
    std::span<const uint16_t> GroundNear(double x, double y) const;
    void BinStreets();
    void BinGround();
    void ComputeBreaks();

    double mWorldX = 0, mWorldY = 0, mWidth = 0, mDepth = 0;
    bool mSea = false;
    std::vector<sCityStreet> mStreets;
    std::vector<sCityDistrict> mDistricts;
    std::vector<sCityGroundRect> mGround;
    std::vector<sCityBlock> mBlocks;
    std::vector<sCityPoint> mStarts;
    std::vector<sCityGarage> mGarages;
    std::vector<sCityRespawn> mRespawns;
    std::vector<sCityShop> mShops;
    std::vector<size_t> mHeliStreets;
    std::optional<sCityTrack> mTrack;
    std::vector<sCityZone> mZones;
    std::vector<sCityEffect> mEffects;
    std::vector<sCityBench> mBenches;
    std::vector<sCityFootpath> mFootpaths;
    std::vector<sCityAngledRoad> mAngledRoads;
    std::vector<sCityLot> mLoneBuildings;
    std::vector<sCityFence> mFences;
    std::vector<sCityBench> mWorkbenches;
    std::vector<sCityPickup> mPickups;
    std::vector<sCityCarGenerator> mCarGenerators;
    cCityPlaces mPlaces;
    std::vector<double> mBreaksX, mBreaksY;
    static constexpr double kStreetBinSide = 120;
    std::vector<uint16_t> mAllStreets;
    std::vector<std::vector<uint16_t>> mStreetBins;
    std::vector<uint16_t> mAllGround;
    std::vector<std::vector<uint16_t>> mGroundBins;
    int32_t mBinColumns = 0, mBinRows = 0;
};

// False, with "line N: " and the reason in error when one is given, when a
// line is malformed or the plan does not hold together (a street leaves
// the district, a block is missing, a start is off the streets, ...).
bool ParseCityPlan(std::string_view text, cCityPlan& plan, std::string* error);
