#pragma once
// The sample city as surfaces: every face that is drawn or collided with,
// made once from the plan, so that the render blocks and the world
// sectors are cut from the same faces. Faces are quads in plan units,
// counter-clockwise seen from the side they face, each with a material
// (which texture and how it is drawn) and the rule that maps the plan onto
// its texture, anchored in the plan so that faces cut anywhere still meet
// seamlessly.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sampledata/CityPlan.h"

enum class eCityMaterial : uint8_t {
    kAsphalt,
    kRoadOneLane,  // a carriageway of one lane each way, its markings across u
    kRoadTwoLanes,
    kCrossing,
    kKerb,
    kPavement,
    kParking,
    kGrass,
    kPath,
    kSquare,
    kSeabed,
    kQuayWall,
    kWallBrick,  // upper floors, by style
    kWallStone,
    kWallStucco,
    kWallGlass,
    kWallConcrete,
    kShopBrick,  // ground floor, by style
    kShopStone,
    kShopStucco,
    kShopGlass,
    kShopConcrete,
    kLitBrick,  // lit windows of the upper floors at night, by style
    kLitStone,
    kLitStucco,
    kLitGlass,
    kLitConcrete,
    kLitShops,
    kRoofGravel,
    kRoofTar,
    kRoofMembrane,
    kCoping,
    kRoofHousing,
    kGarageDoor,
    kBark,
    kFoliage,
    kStallOpen,
    kStallClosed,
    kLampPool,
    kTreeShadow,
    kWater,  // the sea's texture, tiled by the water surfaces
    kCount
};
inline constexpr size_t kCityMaterialCount = static_cast<size_t>(eCityMaterial::kCount);

// How a face is used.
enum class eCityPass : uint8_t {
    kSolid,      // lit, drawn by day and night, and collided with
    kDrawn,      // lit, drawn by day and night only
    kCollision,  // collided with only: the collision keeps to fewer, larger faces
    kDay,        // translucent, unlit, daytime only (shadows)
    kNight,      // translucent, additive, unlit, night only (lit windows, lamp light)
};

// Which way an axis-aligned face looks; free faces look any way.
enum class eCityFacing : uint8_t { kUp, kNorth, kEast, kSouth, kWest, kFree };

struct sCityVec {
    double x = 0, y = 0, z = 0;
};

// u (or v) = dot(p, axis) + offset, in texture widths.
struct sCityUvRule {
    sCityVec uAxis, vAxis;
    double uOffset = 0, vOffset = 0;
};

struct sCityFace {
    std::array<sCityVec, 4> corners;  // counter-clockwise from the front; a triangle repeats its third
    sCityVec normal;
    eCityFacing facing = eCityFacing::kUp;
    eCityMaterial material = eCityMaterial::kAsphalt;
    eCityPass pass = eCityPass::kSolid;
    sCityUvRule uv;
    // Faces of one thing (a building, a tree) share a group number, which
    // the render blocks cull together; 0 is the ground.
    uint32_t group = 0;

    bool Drawn() const { return pass != eCityPass::kCollision; }
    bool Collides() const { return pass == eCityPass::kSolid || pass == eCityPass::kCollision; }
};

// A thing the render blocks place as an instance of its own model id: the
// market stalls, which object groups show and hide.
struct sCityProp {
    uint16_t model = 0;
    uint8_t objectGroup = 0;
    std::vector<sCityFace> faces;
};

struct sCityLightPoint {
    sCityVec position;
    uint16_t colour = 0;  // 15-bit
    double size = 1;
};

// A solid the world collides with as a box record: a building over its
// lot up to its roof, a stair housing, a market stall. Plan units.
struct sCityBox {
    double minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
};

// A solid the world collides with as an upright cylinder: a tree trunk.
struct sCityCylinder {
    double x = 0, y = 0, base = 0, radius = 0, height = 0;
};

struct sCityScene {
    std::vector<sCityFace> faces;
    // Collided with as boxes and cylinders rather than as faces; their
    // faces are drawn only.
    std::vector<sCityBox> boxes;
    std::vector<sCityCylinder> cylinders;
    std::vector<sCityProp> props;
    std::vector<sCityLightPoint> lights;
    // Centres of the 20 x 20 tiles that the sea surfaces draw.
    std::vector<sCityVec> seaTiles;
};

inline constexpr double kCitySeaTileSide = 20;
inline constexpr double kCitySeaHeight = cCityPlan::kWaterHeight;
inline constexpr uint16_t kCityStallOpenModel = 720;
inline constexpr uint16_t kCityStallClosedModel = 721;

// The faces of the whole district.
sCityScene BuildCityScene(const cCityPlan& plan);

// Appends the pieces of a face cut at x = xCuts and y = yCuts (ascending,
// plan units). Free faces (not axis-aligned) are never cut: they go whole
// to the cell or sector of their centre.
void CutFace(const sCityFace& face, const std::vector<double>& xCuts, const std::vector<double>& yCuts,
             std::vector<sCityFace>& pieces);

sCityVec FaceCentre(const sCityFace& face);
// Texture coordinates of a corner.
double FaceU(const sCityFace& face, const sCityVec& p);
double FaceV(const sCityFace& face, const sCityVec& p);
