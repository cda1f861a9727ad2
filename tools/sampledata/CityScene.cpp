#include "tools/sampledata/CityScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace {

// Texture sizes in plan units: each texture covers this much of a surface.
constexpr double kGroundTile = 8;
constexpr double kRoadPeriod = 12;   // a dash and its gap along a road
constexpr double kCrossingStripe = 2;
constexpr double kKerbTile = 4;
constexpr double kWallTile = 16;     // four bays and four floors
constexpr double kShopHeight = 4;
constexpr double kFloorHeight = 4;
constexpr double kGarageDoorWidth = 8;
constexpr double kQuayTile = 8;

constexpr double kParapetHeight = 0.75;
constexpr double kUnderlayDepth = 0.3;
// A bridge's deck edge: boats pass under it. A kerb deep, so that a
// speedboat riding the swell at speed clears it (a unit caught its bow).
constexpr double kBridgeDeckDepth = 0.25;
constexpr double kParapetWidth = 0.5;
constexpr double kOverlayLift = 0.05;   // lit windows stand this far off their wall
constexpr double kHousingSide = 3;
constexpr double kHousingHeight = 2.5;
constexpr double kHousingMinHeight = 10;
constexpr double kHousingMinSide = 10;
constexpr double kTrunkHalf = 0.25;
constexpr double kTrunkHeight = 3;
constexpr double kCanopyRadius = 2.5;
constexpr double kCanopyCentre = 5.5;
constexpr double kShadowRadius = 3;
constexpr double kStallHeight = 2.5;
constexpr double kLampPoolRadius = 5;
constexpr double kPoolLift = 0.02;
// An angled road is drawn over the land it lies on (the land's own faces
// stay its collision), far enough above it not to flicker into it.
constexpr double kAngledRoadLift = 0.05;
// ... in pieces this long, so that where it meets a street it stops within
// a piece of the street's edge.
constexpr double kAngledRoadPiece = 1;
// ... each piece probed this often across it, at its ends and middle,
// finer than the narrowest pavement.
constexpr double kAngledRoadProbe = 0.25;
constexpr uint16_t kLampColour = 31 | 27 << 5 | 15 << 10;  // warm white, 15-bit

eCityFacing FacingOf(eFacing compass) {
    switch (compass) {
        case eFacing::kNorth: return eCityFacing::kNorth;
        case eFacing::kEast: return eCityFacing::kEast;
        case eFacing::kSouth: return eCityFacing::kSouth;
        default: return eCityFacing::kWest;
    }
}

sCityVec Normal(eCityFacing facing) {
    switch (facing) {
        case eCityFacing::kNorth: return {0, 1, 0};
        case eCityFacing::kEast: return {1, 0, 0};
        case eCityFacing::kSouth: return {0, -1, 0};
        case eCityFacing::kWest: return {-1, 0, 0};
        default: return {0, 0, 1};
    }
}

// A horizontal face looking up.
sCityFace Horizontal(const sPlanRect& r, double z, eCityMaterial material, eCityPass pass, const sCityUvRule& uv,
                     uint32_t group) {
    sCityFace face;
    face.corners = {{{r.minX, r.minY, z}, {r.maxX, r.minY, z}, {r.maxX, r.maxY, z}, {r.minX, r.maxY, z}}};
    face.normal = {0, 0, 1};
    face.facing = eCityFacing::kUp;
    face.material = material;
    face.pass = pass;
    face.uv = uv;
    face.group = group;
    return face;
}

// A vertical face in the plane x = at (east or west) or y = at (north or
// south), from low to high along that plane and from z0 to z1.
sCityFace Vertical(eCityFacing facing, double at, double low, double high, double z0, double z1,
                   eCityMaterial material, eCityPass pass, const sCityUvRule& uv, uint32_t group) {
    sCityFace face;
    // Bottom-left, bottom-right, top-right, top-left as seen from the front.
    double left = low, right = high;
    if (facing == eCityFacing::kNorth || facing == eCityFacing::kWest) std::swap(left, right);
    const bool alongX = facing == eCityFacing::kNorth || facing == eCityFacing::kSouth;
    const auto point = [&](double a, double z) { return alongX ? sCityVec{a, at, z} : sCityVec{at, a, z}; };
    face.corners = {point(left, z0), point(right, z0), point(right, z1), point(left, z1)};
    face.normal = Normal(facing);
    face.facing = facing;
    face.material = material;
    face.pass = pass;
    face.uv = uv;
    face.group = group;
    return face;
}

// The unit normal of a face whose corners run counter-clockwise seen
// from above.
sCityVec UpwardNormal(const std::array<sCityVec, 4>& c) {
    const sCityVec e1{c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z};
    const sCityVec e2{c[3].x - c[0].x, c[3].y - c[0].y, c[3].z - c[0].z};
    const sCityVec n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return {n.x / length, n.y / length, n.z / length};
}

sCityUvRule Tiled(double size) { return {{1 / size, 0, 0}, {0, -1 / size, 0}, 0, 0}; }

// A wall's texture runs to the right as seen from its front and down from
// the top: anchor is the height of the texture's top edge.
sCityUvRule WallUv(eCityFacing facing, double size, double anchor, double heightSize) {
    sCityUvRule uv;
    switch (facing) {
        case eCityFacing::kSouth: uv.uAxis = {1 / size, 0, 0}; break;
        case eCityFacing::kNorth: uv.uAxis = {-1 / size, 0, 0}; break;
        case eCityFacing::kEast: uv.uAxis = {0, 1 / size, 0}; break;
        default: uv.uAxis = {0, -1 / size, 0}; break;
    }
    uv.vAxis = {0, 0, -1 / heightSize};
    uv.vOffset = anchor / heightSize;
    return uv;
}

// Along a street's carriageway: u across it (0 at its west or south edge,
// 1 at the other), v along it.
sCityUvRule CarriagewayUv(const sCityStreet& street, double period) {
    const double width = 2 * street.CarriagewayHalf();
    const double edge = street.centre - street.CarriagewayHalf();
    if (street.axis == eStreetAxis::kNorthSouth) return {{1 / width, 0, 0}, {0, 1 / period, 0}, -edge / width, 0};
    return {{0, 1 / width, 0}, {1 / period, 0, 0}, -edge / width, 0};
}

// u across the street at the given size, v along it.
sCityUvRule AcrossUv(const sCityStreet& street, double acrossSize, double alongSize) {
    if (street.axis == eStreetAxis::kNorthSouth) return {{1 / acrossSize, 0, 0}, {0, 1 / alongSize, 0}, 0, 0};
    return {{0, 1 / acrossSize, 0}, {1 / alongSize, 0, 0}, 0, 0};
}

eCityMaterial StyleMaterial(eCityMaterial first, eBuildingStyle style) {
    return static_cast<eCityMaterial>(static_cast<int32_t>(first) + static_cast<int32_t>(style));
}

eCityMaterial RoofMaterial(eBuildingStyle style) {
    switch (style) {
        case eBuildingStyle::kBrick: return eCityMaterial::kRoofTar;
        case eBuildingStyle::kStucco: return eCityMaterial::kRoofMembrane;
        default: return eCityMaterial::kRoofGravel;
    }
}

// A carriageway's markings by its lanes: a narrow oneway road is driven
// down its middle, so it has no line there.
eCityMaterial CarriagewayMaterial(int32_t lanesEachWay, bool oneWay) {
    if (lanesEachWay > 1) return eCityMaterial::kRoadTwoLanes;
    return oneWay ? eCityMaterial::kAsphalt : eCityMaterial::kRoadOneLane;
}

// The ground of one cell of the plan's break grid: what is drawn there and
// what the collision keeps of it.
struct sGroundCell {
    bool drawn = false;
    eCityMaterial material = eCityMaterial::kAsphalt;
    int32_t street = -1;  // whose texture rule a road, crossing or kerb follows
    double height = 0;
    bool bridge = false;  // a deck over water, whose sides stop short of the water
    int32_t slipway = -1;  // the ground rect of a slipway, whose height varies over the cell
};

sGroundCell GroundOf(const cCityPlan& plan, const sSurfaceAt& at) {
    sGroundCell cell;
    cell.height = at.height;
    cell.bridge = at.overWater;
    cell.slipway = at.slipway;
    // The ground under buildings is drawn too: a crack between a building's
    // faces shows it, not the sky.
    cell.drawn = true;
    switch (at.kind) {
        case eSurface::kRoad: {
            const sCityStreet& street = plan.Streets()[static_cast<size_t>(at.street)];
            cell.material = CarriagewayMaterial(street.lanesEachWay, street.oneWay);
            cell.street = at.street;
            break;
        }
        case eSurface::kJunction: cell.material = eCityMaterial::kAsphalt; break;
        case eSurface::kCrossing:
            cell.material = eCityMaterial::kCrossing;
            cell.street = at.street;
            break;
        case eSurface::kKerb:
            cell.material = eCityMaterial::kKerb;
            cell.street = at.street;
            break;
        case eSurface::kPavement: cell.material = eCityMaterial::kPavement; break;
        case eSurface::kParking: cell.material = eCityMaterial::kParking; break;
        case eSurface::kGrass: cell.material = eCityMaterial::kGrass; break;
        case eSurface::kPath: cell.material = eCityMaterial::kPath; break;
        case eSurface::kSquare: cell.material = eCityMaterial::kSquare; break;
        case eSurface::kWater: cell.material = eCityMaterial::kSeabed; break;
        case eSurface::kBuilding: cell.material = eCityMaterial::kPavement; break;
    }
    return cell;
}

sCityUvRule GroundUv(const cCityPlan& plan, const sGroundCell& cell) {
    if (cell.street < 0) return Tiled(kGroundTile);
    const sCityStreet& street = plan.Streets()[static_cast<size_t>(cell.street)];
    switch (cell.material) {
        case eCityMaterial::kCrossing: return AcrossUv(street, kCrossingStripe, kGroundTile / 2);
        case eCityMaterial::kKerb: return AcrossUv(street, 1, kKerbTile);
        default: return CarriagewayUv(street, kRoadPeriod);
    }
}

// Merges the cells of the break grid whose keys are equal into rectangles:
// runs along each row first, then runs of equal runs up the rows.
template <typename Key>
std::vector<std::pair<sPlanRect, Key>> MergeCells(const std::vector<double>& xs, const std::vector<double>& ys,
                                                  const std::vector<std::optional<Key>>& keys) {
    const size_t columns = xs.size() - 1;
    const size_t rows = ys.size() - 1;
    struct sRun {
        size_t first, last;
        Key key;
        size_t row0;
    };
    std::vector<std::pair<sPlanRect, Key>> out;
    std::vector<sRun> open;  // runs still growing upwards
    for (size_t row = 0; row <= rows; ++row) {
        std::vector<sRun> runs;
        for (size_t c = 0; row < rows && c < columns;) {
            const std::optional<Key>& key = keys[row * columns + c];
            size_t end = c + 1;
            while (end < columns && keys[row * columns + end] == key) ++end;
            if (key) runs.push_back({c, end - 1, *key, row});
            c = end;
        }
        for (const sRun& run : open) {
            const auto same = std::find_if(runs.begin(), runs.end(), [&](const sRun& r) {
                return r.first == run.first && r.last == run.last && r.key == run.key;
            });
            if (same != runs.end()) {
                same->row0 = run.row0;
                continue;
            }
            out.push_back({{xs[run.first], ys[run.row0], xs[run.last + 1], ys[row]}, run.key});
        }
        open = std::move(runs);
    }
    return out;
}

class cSceneBuilder {
public:
    explicit cSceneBuilder(const cCityPlan& plan) : mPlan(plan) {}

    sCityScene Build() {
        Ground();
        for (const sCityBlock& block : mPlan.Blocks()) {
            for (size_t i = 0; i < block.lots.size(); ++i) {
                if (!block.lots[i].parking) Building(block, i);
            }
            for (const sCityPoint& tree : mPlan.Trees(block)) Tree(tree);
            for (const sPlanRect& stall : mPlan.Stalls(block)) Stall(stall);
        }
        const auto open = [](eCityFacing) { return cCityPlan::kKerbHeight; };
        for (size_t i = 0; i < mPlan.LoneBuildings().size(); ++i) Building(mPlan.LoneBuildings()[i], i, open);
        for (const sCityFence& fence : mPlan.Fences()) Fence(fence);
        for (const sCityAngledRoad& road : mPlan.AngledRoads()) AngledRoad(road);
        Lamps();
        SeaTiles();
        return std::move(mScene);
    }

private:
    uint32_t NewGroup() { return ++mGroups; }

    void Add(const sCityFace& face) { mScene.faces.push_back(face); }

    // ---- ground

    void Ground() {
        const std::vector<double>& xs = mPlan.BreaksX();
        const std::vector<double>& ys = mPlan.BreaksY();
        const size_t columns = xs.size() - 1;
        const size_t rows = ys.size() - 1;
        std::vector<sGroundCell> cells(columns * rows);
        for (size_t r = 0; r < rows; ++r) {
            for (size_t c = 0; c < columns; ++c) {
                const sSurfaceAt at = mPlan.SurfaceAt((xs[c] + xs[c + 1]) / 2, (ys[r] + ys[r + 1]) / 2);
                cells[r * columns + c] = GroundOf(mPlan, at);
            }
        }
        // Drawn: by material and texture rule; collided with: by height (a
        // slipway's cells by the slipway, whose faces slope).
        using tDrawnKey = std::tuple<int32_t, int32_t, double, int32_t>;
        using tHeightKey = std::pair<double, int32_t>;
        std::vector<std::optional<tDrawnKey>> drawn(cells.size());
        std::vector<std::optional<tHeightKey>> heights(cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            const sGroundCell& cell = cells[i];
            const double level = cell.slipway < 0 ? cell.height : 0;
            if (cell.drawn) drawn[i] = tDrawnKey{static_cast<int32_t>(cell.material), cell.street, level, cell.slipway};
            heights[i] = tHeightKey{level, cell.slipway};
        }
        for (const auto& [rect, key] : MergeCells(xs, ys, drawn)) {
            sGroundCell cell;
            cell.material = static_cast<eCityMaterial>(std::get<0>(key));
            cell.street = std::get<1>(key);
            cell.height = std::get<2>(key);
            Add(GroundFace(rect, cell.height, std::get<3>(key), 0, cell.material, eCityPass::kDrawn,
                           GroundUv(mPlan, cell)));
        }
        for (const auto& [rect, key] : MergeCells(xs, ys, heights)) {
            Add(GroundFace(rect, key.first, key.second, 0, eCityMaterial::kAsphalt, eCityPass::kCollision, {}));
            // Where faces of different sizes meet, rounding may leave a
            // crack a pixel wide; below the ground lies dark ground.
            Add(GroundFace(rect, key.first, key.second, -kUnderlayDepth, eCityMaterial::kAsphalt, eCityPass::kDrawn,
                           Tiled(kGroundTile)));
        }
        // Under a bridge the seabed goes on, drawn and collided, below the
        // water the boats pass through.
        std::vector<std::optional<bool>> bridges(cells.size());
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].bridge) bridges[i] = true;
        }
        for (const auto& [rect, bridge] : MergeCells(xs, ys, bridges)) {
            const double seabed = cCityPlan::kSeabedHeight;
            Add(Horizontal(rect, seabed, eCityMaterial::kSeabed, eCityPass::kDrawn, Tiled(kGroundTile), 0));
            Add(Horizontal(rect, seabed, eCityMaterial::kAsphalt, eCityPass::kCollision, {}, 0));
        }
        Steps(cells);
    }

    // The ground over a rect: level at its height, or a slipway's slope
    // (the face's corners at the slipway's heights there), lifted by lift.
    sCityFace GroundFace(const sPlanRect& rect, double height, int32_t slipway, double lift, eCityMaterial material,
                         eCityPass pass, const sCityUvRule& uv) const {
        sCityFace face = Horizontal(rect, height + lift, material, pass, uv, 0);
        if (slipway < 0) return face;
        const sCityGroundRect& ground = mPlan.GroundRects()[static_cast<size_t>(slipway)];
        for (sCityVec& p : face.corners) p.z = ground.HeightAt(p.x, p.y) + lift;
        face.normal = UpwardNormal(face.corners);
        return face;
    }

    // The height of a cell's ground at a point on its edge.
    double EdgeHeight(const sGroundCell* cell, double edge, double x, double y) const {
        if (cell == nullptr) return edge;
        if (cell->slipway < 0) return cell->height;
        return mPlan.GroundRects()[static_cast<size_t>(cell->slipway)].HeightAt(x, y);
    }

    // Kerbs and quay walls where neighbouring cells differ in height, and
    // the district's edge down to the seabed.
    void Steps(const std::vector<sGroundCell>& cells) {
        const std::vector<double>& xs = mPlan.BreaksX();
        const std::vector<double>& ys = mPlan.BreaksY();
        const size_t columns = xs.size() - 1;
        const size_t rows = ys.size() - 1;
        // A step piece on one line: the facing, the plane, its span and its
        // heights; pieces that continue each other merge.
        struct sStep {
            eCityFacing facing;
            double at, low, high, z0, z1;
        };
        std::vector<sStep> steps;
        const auto height = [&](size_t c, size_t r) { return cells[r * columns + c].height; };
        const double edge = cCityPlan::kSeabedHeight;
        // Where the higher side is a bridge, its edge stops at the deck's
        // underside, over the water.
        const auto lowest = [&](size_t c0, size_t r0, size_t c1, size_t r1, double a, double b, bool valid0,
                                bool valid1) {
            const bool highIsFirst = a > b;
            const bool valid = highIsFirst ? valid0 : valid1;
            const sGroundCell* high = valid ? &cells[(highIsFirst ? r0 : r1) * columns + (highIsFirst ? c0 : c1)] : nullptr;
            const double low = std::min(a, b);
            return high != nullptr && high->bridge ? std::max(low, high->height - kBridgeDeckDepth) : low;
        };
        // Where a slipway meets other ground the wall's edges slope.
        std::vector<sSlopedStep> sloped;
        const auto cellAt = [&](size_t c, size_t r, bool valid) { return valid ? &cells[r * columns + c] : nullptr; };
        const auto slopes = [&](const sGroundCell* a, const sGroundCell* b) {
            const int32_t sa = a != nullptr ? a->slipway : -1;
            const int32_t sb = b != nullptr ? b->slipway : -1;
            return (sa >= 0 || sb >= 0) && sa != sb;
        };
        for (size_t r = 0; r < rows; ++r) {
            for (size_t c = 0; c <= columns; ++c) {
                const sGroundCell* westCell = cellAt(c - 1, r, c > 0);
                const sGroundCell* eastCell = cellAt(c, r, c < columns);
                if (slopes(westCell, eastCell)) {
                    sloped.push_back({true, xs[c], ys[r], ys[r + 1], westCell, eastCell});
                    continue;
                }
                if (westCell != nullptr && westCell->slipway >= 0) continue;  // within one slipway
                const double west = c == 0 ? edge : height(c - 1, r);
                const double east = c == columns ? edge : height(c, r);
                if (west == east) continue;
                const bool facesWest = east > west;
                steps.push_back({facesWest ? eCityFacing::kWest : eCityFacing::kEast, xs[c], ys[r], ys[r + 1],
                                 lowest(c - 1, r, c, r, west, east, c > 0, c < columns), std::max(west, east)});
            }
        }
        for (size_t c = 0; c < columns; ++c) {
            for (size_t r = 0; r <= rows; ++r) {
                const sGroundCell* southCell = cellAt(c, r - 1, r > 0);
                const sGroundCell* northCell = cellAt(c, r, r < rows);
                if (slopes(southCell, northCell)) {
                    sloped.push_back({false, ys[r], xs[c], xs[c + 1], southCell, northCell});
                    continue;
                }
                if (southCell != nullptr && southCell->slipway >= 0) continue;  // within one slipway
                const double south = r == 0 ? edge : height(c, r - 1);
                const double north = r == rows ? edge : height(c, r);
                if (south == north) continue;
                const bool facesSouth = north > south;
                steps.push_back({facesSouth ? eCityFacing::kSouth : eCityFacing::kNorth, ys[r], xs[c], xs[c + 1],
                                 lowest(c, r - 1, c, r, south, north, r > 0, r < rows), std::max(south, north)});
            }
        }
        std::sort(steps.begin(), steps.end(), [](const sStep& a, const sStep& b) {
            return std::tie(a.facing, a.at, a.z0, a.z1, a.low) < std::tie(b.facing, b.at, b.z0, b.z1, b.low);
        });
        for (size_t i = 0; i < steps.size();) {
            sStep merged = steps[i];
            size_t j = i + 1;
            while (j < steps.size() && steps[j].facing == merged.facing && steps[j].at == merged.at &&
                   steps[j].z0 == merged.z0 && steps[j].z1 == merged.z1 && steps[j].low == merged.high) {
                merged.high = steps[j].high;
                ++j;
            }
            i = j;
            const bool kerb = merged.z1 - merged.z0 <= cCityPlan::kKerbHeight;
            const eCityMaterial material = kerb ? eCityMaterial::kKerb : eCityMaterial::kQuayWall;
            const double size = kerb ? kKerbTile : kQuayTile;
            Add(Vertical(merged.facing, merged.at, merged.low, merged.high, merged.z0, merged.z1, material,
                         eCityPass::kSolid, WallUv(merged.facing, size, merged.z1, size), 0));
        }
        SlopedSteps(sloped, edge);
    }

    // A wall piece on a line where a slipway meets other ground: the line
    // (x = at when acrossX, else y = at), its span, and the cells on its
    // low and its high side (null beyond the plan).
    struct sSlopedStep {
        bool acrossX;
        double at, low, high;
        const sGroundCell* first;
        const sGroundCell* second;
    };

    void SlopedSteps(std::vector<sSlopedStep>& steps, double edge) {
        const auto sameSide = [](const sGroundCell* a, const sGroundCell* b) {
            if (a == nullptr || b == nullptr) return a == b;
            return a->slipway == b->slipway && (a->slipway >= 0 || a->height == b->height);
        };
        std::sort(steps.begin(), steps.end(), [](const sSlopedStep& a, const sSlopedStep& b) {
            return std::tie(a.acrossX, a.at, a.low) < std::tie(b.acrossX, b.at, b.low);
        });
        for (size_t i = 0; i < steps.size();) {
            sSlopedStep merged = steps[i];
            size_t j = i + 1;
            while (j < steps.size() && steps[j].acrossX == merged.acrossX && steps[j].at == merged.at &&
                   steps[j].low == merged.high && sameSide(steps[j].first, merged.first) &&
                   sameSide(steps[j].second, merged.second)) {
                merged.high = steps[j].high;
                ++j;
            }
            i = j;
            const auto point = [&](double along) {
                return merged.acrossX ? std::pair{merged.at, along} : std::pair{along, merged.at};
            };
            const auto [x0, y0] = point(merged.low);
            const auto [x1, y1] = point(merged.high);
            const double a0 = EdgeHeight(merged.first, edge, x0, y0), a1 = EdgeHeight(merged.first, edge, x1, y1);
            const double b0 = EdgeHeight(merged.second, edge, x0, y0), b1 = EdgeHeight(merged.second, edge, x1, y1);
            const double d0 = b0 - a0, d1 = b1 - a1;
            if ((d0 > 0 && d1 < 0) || (d0 < 0 && d1 > 0)) {
                // The sides cross: a wall each way of the crossing.
                const double cross = merged.low + (merged.high - merged.low) * d0 / (d0 - d1);
                const double ac = a0 + (a1 - a0) * (cross - merged.low) / (merged.high - merged.low);
                SlopedWall(merged.acrossX, merged.at, merged.low, cross, a0, ac, b0, ac);
                SlopedWall(merged.acrossX, merged.at, cross, merged.high, ac, a1, ac, b1);
            } else {
                SlopedWall(merged.acrossX, merged.at, merged.low, merged.high, a0, a1, b0, b1);
            }
        }
    }

    // A wall on the line between two sides whose heights run from a0 to
    // a1 (the low-coordinate side) and b0 to b1 along it, facing the lower
    // side; nothing where they are level.
    void SlopedWall(bool acrossX, double at, double low, double high, double a0, double a1, double b0, double b1) {
        const bool secondHigher = b0 + b1 > a0 + a1;
        const double bottom0 = std::min(a0, b0), bottom1 = std::min(a1, b1);
        const double top0 = std::max(a0, b0), top1 = std::max(a1, b1);
        if (top0 == bottom0 && top1 == bottom1) return;
        const eCityFacing facing = acrossX ? (secondHigher ? eCityFacing::kWest : eCityFacing::kEast)
                                           : (secondHigher ? eCityFacing::kSouth : eCityFacing::kNorth);
        const bool kerb = std::max(top0 - bottom0, top1 - bottom1) <= cCityPlan::kKerbHeight;
        const eCityMaterial material = kerb ? eCityMaterial::kKerb : eCityMaterial::kQuayWall;
        const double size = kerb ? kKerbTile : kQuayTile;
        sCityFace face = Vertical(facing, at, low, high, 0, 0, material, eCityPass::kSolid,
                                  WallUv(facing, size, std::max(top0, top1), size), 0);
        // Corners 0 and 1 are its foot, 2 and 3 its top, each at either end.
        for (size_t k = 0; k < face.corners.size(); ++k) {
            sCityVec& p = face.corners[k];
            const double along = acrossX ? p.y : p.x;
            const double t = (along - low) / (high - low);
            p.z = k < 2 ? bottom0 + (bottom1 - bottom0) * t : top0 + (top1 - top0) * t;
        }
        // A wall that closes to nothing at one end keeps its four corners,
        // two of them at one point: the collision leaves out the triangle
        // without area.
        Add(face);
    }

    // ---- buildings

    // The top of whatever stands on the other side of a lot's edge inside
    // its block (its parapet), or the ground.
    double NeighbourTop(const sCityBlock& block, size_t lot, eCityFacing side) const {
        const int32_t across = block.lotsAcross;
        const int32_t col = static_cast<int32_t>(lot) % across;
        const int32_t row = static_cast<int32_t>(lot) / across;
        int32_t c = col, r = row;
        switch (side) {
            case eCityFacing::kNorth: ++r; break;
            case eCityFacing::kSouth: --r; break;
            case eCityFacing::kEast: ++c; break;
            default: --c; break;
        }
        if (c < 0 || r < 0 || c >= across || r >= block.lotsDeep) return cCityPlan::kKerbHeight;
        const sCityLot& other = block.lots[static_cast<size_t>(r * across + c)];
        return other.parking ? cCityPlan::kKerbHeight : cCityPlan::kKerbHeight + other.height + kParapetHeight;
    }

    void Building(const sCityBlock& block, size_t index) {
        // Neighbours differ in where their stair housings stand.
        const size_t seed = index * 7 + static_cast<size_t>(block.column) * 3;
        Building(block.lots[index], seed, [&](eCityFacing side) { return NeighbourTop(block, index, side); });
    }

    // A building over its lot; neighbourTop gives the top of whatever stands
    // against each of its sides, which its walls start above.
    template <typename NeighbourTopOf>
    void Building(const sCityLot& lot, size_t seed, const NeighbourTopOf& neighbourTop) {
        const uint32_t group = NewGroup();
        const sPlanRect& a = lot.area;
        const double ground = cCityPlan::kKerbHeight;
        const double top = ground + lot.height;
        const double parapet = top + kParapetHeight;
        const eCityMaterial wall = StyleMaterial(eCityMaterial::kWallBrick, lot.style);
        const eCityMaterial shop = StyleMaterial(eCityMaterial::kShopBrick, lot.style);
        const eCityMaterial lit = StyleMaterial(eCityMaterial::kLitBrick, lot.style);

        for (const eCityFacing side : {eCityFacing::kSouth, eCityFacing::kEast, eCityFacing::kNorth, eCityFacing::kWest}) {
            const double start = std::max(ground, neighbourTop(side));
            if (start >= parapet) continue;
            const bool alongX = side == eCityFacing::kNorth || side == eCityFacing::kSouth;
            const double at = side == eCityFacing::kSouth ? a.minY : side == eCityFacing::kNorth ? a.maxY
                              : side == eCityFacing::kWest ? a.minX : a.maxX;
            const double low = alongX ? a.minX : a.minY;
            const double high = alongX ? a.maxX : a.maxY;
            const double shopTop = ground + kShopHeight;
            const bool garage = lot.garageDoor && FacingOf(*lot.garageDoor) == side;
            // The shop band, then the floors above it up to the parapet.
            if (start < shopTop) {
                sCityUvRule uv = WallUv(side, garage ? kGarageDoorWidth : kWallTile, shopTop, kShopHeight);
                if (garage) {
                    // One door centred on the wall.
                    const double centre = (low + high) / 2;
                    const double u = (alongX ? uv.uAxis.x : uv.uAxis.y) * centre;
                    uv.uOffset = 0.5 - u;
                }
                Add(Vertical(side, at, low, high, start, shopTop, garage ? eCityMaterial::kGarageDoor : shop,
                             eCityPass::kDrawn, uv, group));
                if (!garage) Overlay(side, at, low, high, start, shopTop, eCityMaterial::kLitShops, uv, group);
            }
            const double upper = std::max(start, shopTop);
            if (upper < parapet) {
                // Whole floors between the shops and the roof: the texture's
                // four floors stretch to fit.
                const double floors = std::max(1.0, std::round((top - shopTop) / kFloorHeight));
                const sCityUvRule uv = WallUv(side, kWallTile, top, (top - shopTop) / floors * 4);
                Add(Vertical(side, at, low, high, upper, parapet, wall, eCityPass::kDrawn, uv, group));
                Overlay(side, at, low, high, upper, top, lit, uv, group);
            }
        }

        // The roof inside the parapet, the parapet's top and inner faces;
        // the building is collided with as a box over the lot up to its roof.
        const sPlanRect inner = {a.minX + kParapetWidth, a.minY + kParapetWidth, a.maxX - kParapetWidth,
                                 a.maxY - kParapetWidth};
        Add(Horizontal(inner, top, RoofMaterial(lot.style), eCityPass::kDrawn, Tiled(kGroundTile), group));
        mScene.boxes.push_back({a.minX, a.minY, ground, a.maxX, a.maxY, top});
        const sCityUvRule coping = Tiled(kKerbTile);
        for (const sPlanRect& strip : {sPlanRect{a.minX, a.minY, a.maxX, inner.minY}, sPlanRect{a.minX, inner.maxY, a.maxX, a.maxY},
                                       sPlanRect{a.minX, inner.minY, inner.minX, inner.maxY},
                                       sPlanRect{inner.maxX, inner.minY, a.maxX, inner.maxY}}) {
            Add(Horizontal(strip, parapet, eCityMaterial::kCoping, eCityPass::kDrawn, coping, group));
        }
        const sCityUvRule copingWall = WallUv(eCityFacing::kSouth, kKerbTile, parapet, kKerbTile);
        Add(Vertical(eCityFacing::kNorth, inner.minY, inner.minX, inner.maxX, top, parapet, eCityMaterial::kCoping,
                     eCityPass::kDrawn, copingWall, group));
        Add(Vertical(eCityFacing::kSouth, inner.maxY, inner.minX, inner.maxX, top, parapet, eCityMaterial::kCoping,
                     eCityPass::kDrawn, copingWall, group));
        Add(Vertical(eCityFacing::kEast, inner.minX, inner.minY, inner.maxY, top, parapet, eCityMaterial::kCoping,
                     eCityPass::kDrawn, copingWall, group));
        Add(Vertical(eCityFacing::kWest, inner.maxX, inner.minY, inner.maxY, top, parapet, eCityMaterial::kCoping,
                     eCityPass::kDrawn, copingWall, group));

        if (lot.height >= kHousingMinHeight && a.Width() >= kHousingMinSide && a.Depth() >= kHousingMinSide) {
            // A stair housing off the roof's centre, placed by the seed.
            const double shift = (static_cast<double>(seed % 5) - 2) / 2;
            const double x = std::round((a.CentreX() + shift * (a.Width() / 2 - kHousingSide - 1) / 2) * 4) / 4;
            const double y = std::round((a.CentreY() - shift * (a.Depth() / 2 - kHousingSide - 1) / 2) * 4) / 4;
            const sPlanRect housing{x - kHousingSide / 2, y - kHousingSide / 2, x + kHousingSide / 2,
                                    y + kHousingSide / 2};
            Box(housing, top, top + kHousingHeight, eCityMaterial::kRoofHousing, eCityMaterial::kRoofHousing,
                eCityPass::kDrawn, group, mScene.faces);
            mScene.boxes.push_back({housing.minX, housing.minY, top, housing.maxX, housing.maxY, top + kHousingHeight});
        }
    }

    // A fence: plain walls tiled as the quays' are, coped along its top, and
    // collided with as a box up to it.
    void Fence(const sCityFence& fence) {
        const uint32_t group = NewGroup();
        const sPlanRect& r = fence.area;
        const double ground = cCityPlan::kKerbHeight;
        const double top = ground + fence.height;
        for (const eCityFacing side : {eCityFacing::kSouth, eCityFacing::kEast, eCityFacing::kNorth, eCityFacing::kWest}) {
            const bool alongX = side == eCityFacing::kNorth || side == eCityFacing::kSouth;
            const double at = side == eCityFacing::kSouth ? r.minY : side == eCityFacing::kNorth ? r.maxY
                              : side == eCityFacing::kWest ? r.minX : r.maxX;
            Add(Vertical(side, at, alongX ? r.minX : r.minY, alongX ? r.maxX : r.maxY, ground, top,
                         eCityMaterial::kQuayWall, eCityPass::kDrawn, WallUv(side, kQuayTile, top, kQuayTile), group));
        }
        Add(Horizontal(r, top, eCityMaterial::kCoping, eCityPass::kDrawn, Tiled(kKerbTile), group));
        mScene.boxes.push_back({r.minX, r.minY, ground, r.maxX, r.maxY, top});
    }

    // The lit windows of a wall band, standing just off it.
    void Overlay(eCityFacing side, double at, double low, double high, double z0, double z1, eCityMaterial material,
                 const sCityUvRule& uv, uint32_t group) {
        if (z1 <= z0) return;
        const double lift = side == eCityFacing::kNorth || side == eCityFacing::kEast ? kOverlayLift : -kOverlayLift;
        Add(Vertical(side, at + lift, low, high, z0, z1, material, eCityPass::kNight, uv, group));
    }

    // Four walls and a top.
    static void Box(const sPlanRect& r, double z0, double z1, eCityMaterial sides, eCityMaterial top, eCityPass pass,
                    uint32_t group, std::vector<sCityFace>& out) {
        const double size = std::max(r.Width(), r.Depth());
        out.push_back(Vertical(eCityFacing::kSouth, r.minY, r.minX, r.maxX, z0, z1, sides, pass,
                               WallUv(eCityFacing::kSouth, size, z1, size), group));
        out.push_back(Vertical(eCityFacing::kEast, r.maxX, r.minY, r.maxY, z0, z1, sides, pass,
                               WallUv(eCityFacing::kEast, size, z1, size), group));
        out.push_back(Vertical(eCityFacing::kNorth, r.maxY, r.minX, r.maxX, z0, z1, sides, pass,
                               WallUv(eCityFacing::kNorth, size, z1, size), group));
        out.push_back(Vertical(eCityFacing::kWest, r.minX, r.minY, r.maxY, z0, z1, sides, pass,
                               WallUv(eCityFacing::kWest, size, z1, size), group));
        out.push_back(Horizontal(r, z1, top, pass, Tiled(size), group));
    }

    // ---- parks, squares and streets

    // An angled road's lanes over the open land and car parks, in pieces
    // along it; a piece that would reach a street (its pavement or
    // carriageway) is left out, the street's own surface showing there.
    void AngledRoad(const sCityAngledRoad& road) {
        const double length = road.Length();
        const double half = road.CarriagewayHalf();
        const sCityVec along{(road.to.x - road.from.x) / length, (road.to.y - road.from.y) / length, 0};
        const sCityVec side{-along.y, along.x, 0};
        const double z = cCityPlan::kKerbHeight + kAngledRoadLift;
        sCityUvRule uv;
        uv.uAxis = {side.x / (2 * half), side.y / (2 * half), 0};
        uv.uOffset = (half - (road.from.x * side.x + road.from.y * side.y)) / (2 * half);
        uv.vAxis = {along.x / kRoadPeriod, along.y / kRoadPeriod, 0};
        const eCityMaterial material = CarriagewayMaterial(road.lanesEachWay, road.oneWay);
        const auto corner = [&](double at, double across) {
            return sCityVec{road.from.x + along.x * at + side.x * across, road.from.y + along.y * at + side.y * across, z};
        };
        const auto onLand = [&](double at, double across) {
            const sCityVec p = corner(at, across);
            const sSurfaceAt surface = mPlan.SurfaceAt(p.x, p.y);
            return surface.height == cCityPlan::kKerbHeight && surface.TakesAngledRoad();
        };
        // A street's corner may reach into a piece between its four corners,
        // so the piece is probed all the way across at its ends and middle.
        const auto acrossOnLand = [&](double at) {
            for (double across = -half; across < half; across += kAngledRoadProbe) {
                if (!onLand(at, across)) return false;
            }
            return onLand(at, half);
        };
        const double pieces = std::ceil(length / kAngledRoadPiece);
        for (double k = 0; k < pieces; ++k) {
            const double a = length * k / pieces;
            const double b = length * (k + 1) / pieces;
            sCityFace face;
            face.corners = {corner(a, -half), corner(b, -half), corner(b, half), corner(a, half)};
            if (!acrossOnLand(a) || !acrossOnLand((a + b) / 2) || !acrossOnLand(b)) continue;
            face.normal = {0, 0, 1};
            face.facing = eCityFacing::kFree;
            face.material = material;
            face.pass = eCityPass::kDrawn;
            face.uv = uv;
            Add(face);
        }
    }

    void Tree(const sCityPoint& p) {
        const uint32_t group = NewGroup();
        const double ground = cCityPlan::kKerbHeight;
        Box({p.x - kTrunkHalf, p.y - kTrunkHalf, p.x + kTrunkHalf, p.y + kTrunkHalf}, ground, ground + kTrunkHeight,
            eCityMaterial::kBark, eCityMaterial::kBark, eCityPass::kDrawn, group, mScene.faces);
        // The trunk is collided with as the upright cylinder inside its square.
        mScene.cylinders.push_back({p.x, p.y, ground, kTrunkHalf, kTrunkHeight});
        // The crown: an eight-sided double pyramid, each face lit by its
        // own normal.
        const sCityVec top{p.x, p.y, ground + kCanopyCentre + kCanopyRadius};
        const sCityVec bottom{p.x, p.y, ground + kCanopyCentre - kCanopyRadius * 0.8};
        constexpr int32_t kSides = 8;
        for (int32_t i = 0; i < kSides; ++i) {
            const double a0 = 2 * std::numbers::pi * i / kSides;
            const double a1 = 2 * std::numbers::pi * (i + 1) / kSides;
            const sCityVec p0{p.x + kCanopyRadius * std::cos(a0), p.y + kCanopyRadius * std::sin(a0), ground + kCanopyCentre};
            const sCityVec p1{p.x + kCanopyRadius * std::cos(a1), p.y + kCanopyRadius * std::sin(a1), ground + kCanopyCentre};
            FreeTriangle(p0, p1, top, eCityMaterial::kFoliage, group);
            FreeTriangle(p1, p0, bottom, eCityMaterial::kFoliage, group);
        }
        // Its shadow on the ground by day.
        const double r = kShadowRadius;
        Add(Horizontal({p.x - r + 1, p.y - r - 1, p.x + r + 1, p.y + r - 1}, ground + kPoolLift,
                       eCityMaterial::kTreeShadow, eCityPass::kDay,
                       {{1 / (2 * r), 0, 0}, {0, -1 / (2 * r), 0}, -(p.x - r + 1) / (2 * r), (p.y + r - 1) / (2 * r)},
                       group));
    }

    void FreeTriangle(const sCityVec& a, const sCityVec& b, const sCityVec& c, eCityMaterial material, uint32_t group) {
        sCityFace face;
        face.corners = {a, b, c, c};
        const sCityVec e1{b.x - a.x, b.y - a.y, b.z - a.z};
        const sCityVec e2{c.x - a.x, c.y - a.y, c.z - a.z};
        sCityVec n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        face.normal = {n.x / length, n.y / length, n.z / length};
        face.facing = eCityFacing::kFree;
        face.material = material;
        face.pass = eCityPass::kDrawn;
        face.uv = {{0.5, 0, 0}, {0, 0, -0.5}, 0, 0};
        face.group = group;
        Add(face);
    }

    void Stall(const sPlanRect& r) {
        const double ground = cCityPlan::kKerbHeight;
        for (const auto& [model, material] : {std::pair{kCityStallOpenModel, eCityMaterial::kStallOpen},
                                              std::pair{kCityStallClosedModel, eCityMaterial::kStallClosed}}) {
            sCityProp prop;
            prop.model = model;
            prop.objectGroup = 1;
            Box(r, ground, ground + kStallHeight, material, material, eCityPass::kDrawn, NewGroup(), prop.faces);
            mScene.props.push_back(std::move(prop));
        }
        // Collided with whichever of the two shows.
        mScene.boxes.push_back({r.minX, r.minY, ground, r.maxX, r.maxY, ground + kStallHeight});
    }

    // Lights at the lamps for the night, and their light on the ground.
    void Lamps() {
        for (const sCityPoint& lamp : mPlan.Lamps()) {
            mScene.lights.push_back({{lamp.x, lamp.y, cCityPlan::kLampHeight}, kLampColour, 1});
            const double r = kLampPoolRadius;
            const sPlanRect pool = {lamp.x - r, lamp.y - r, lamp.x + r, lamp.y + r};
            Add(Horizontal(pool, cCityPlan::kKerbHeight + kPoolLift, eCityMaterial::kLampPool, eCityPass::kNight,
                           {{1 / (2 * r), 0, 0}, {0, -1 / (2 * r), 0}, -pool.minX / (2 * r), pool.maxY / (2 * r)}, 0));
        }
    }

    // Sea tiles over every part of the harbour; their edges may run under
    // the quay, which hides them.
    void SeaTiles() {
        const double side = kCitySeaTileSide;
        const size_t across = static_cast<size_t>(std::ceil(mPlan.Width() / side));
        const size_t deep = static_cast<size_t>(std::ceil(mPlan.Depth() / side));
        std::vector<bool> tiles(across * deep, false);
        const std::vector<double>& xs = mPlan.BreaksX();
        const std::vector<double>& ys = mPlan.BreaksY();
        for (size_t r = 0; r + 1 < ys.size(); ++r) {
            for (size_t c = 0; c + 1 < xs.size(); ++c) {
                if (!mPlan.SurfaceAt((xs[c] + xs[c + 1]) / 2, (ys[r] + ys[r + 1]) / 2).Wet()) continue;
                const size_t c1 = std::min(across, static_cast<size_t>(std::ceil(xs[c + 1] / side)));
                const size_t r1 = std::min(deep, static_cast<size_t>(std::ceil(ys[r + 1] / side)));
                for (size_t tr = static_cast<size_t>(ys[r] / side); tr < r1; ++tr) {
                    for (size_t tc = static_cast<size_t>(xs[c] / side); tc < c1; ++tc) tiles[tr * across + tc] = true;
                }
            }
        }
        for (size_t i = 0; i < tiles.size(); ++i) {
            if (!tiles[i]) continue;
            const double x = static_cast<double>(i % across) * side;
            const double y = static_cast<double>(i / across) * side;
            mScene.seaTiles.push_back({x + side / 2, y + side / 2, kCitySeaHeight});
        }
    }

    const cCityPlan& mPlan;
    sCityScene mScene;
    uint32_t mGroups = 0;
};

}  // namespace

sCityScene BuildCityScene(const cCityPlan& plan) { return cSceneBuilder(plan).Build(); }

sCityVec FaceCentre(const sCityFace& face) {
    sCityVec c;
    for (const sCityVec& p : face.corners) {
        c.x += p.x / 4;
        c.y += p.y / 4;
        c.z += p.z / 4;
    }
    return c;
}

double FaceU(const sCityFace& face, const sCityVec& p) {
    return p.x * face.uv.uAxis.x + p.y * face.uv.uAxis.y + p.z * face.uv.uAxis.z + face.uv.uOffset;
}

double FaceV(const sCityFace& face, const sCityVec& p) {
    return p.x * face.uv.vAxis.x + p.y * face.uv.vAxis.y + p.z * face.uv.vAxis.z + face.uv.vOffset;
}

void CutFace(const sCityFace& face, const std::vector<double>& xCuts, const std::vector<double>& yCuts,
             std::vector<sCityFace>& pieces) {
    if (face.facing == eCityFacing::kFree) {
        pieces.push_back(face);
        return;
    }
    double minX = face.corners[0].x, maxX = minX, minY = face.corners[0].y, maxY = minY;
    double z0 = face.corners[0].z, z1 = z0;
    for (const sCityVec& p : face.corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        z0 = std::min(z0, p.z);
        z1 = std::max(z1, p.z);
    }
    const auto spans = [](double low, double high, const std::vector<double>& cuts) {
        std::vector<double> edges{low};
        for (const double cut : cuts) {
            if (cut > low && cut < high) edges.push_back(cut);
        }
        edges.push_back(high);
        return edges;
    };
    const bool cutX = face.facing != eCityFacing::kEast && face.facing != eCityFacing::kWest;
    const bool cutY = face.facing != eCityFacing::kNorth && face.facing != eCityFacing::kSouth;
    const std::vector<double> xs = cutX ? spans(minX, maxX, xCuts) : std::vector<double>{minX, maxX};
    const std::vector<double> ys = cutY ? spans(minY, maxY, yCuts) : std::vector<double>{minY, maxY};
    // A ground face's height at a point (a slipway's slopes: its corners'
    // heights interpolated over the rect), and a wall's foot and top along
    // it, so that a cut keeps a sloping edge where it was.
    const auto groundAt = [&](double x, double y) {
        const double u = maxX > minX ? (x - minX) / (maxX - minX) : 0;
        const double v = maxY > minY ? (y - minY) / (maxY - minY) : 0;
        const std::array<sCityVec, 4>& c = face.corners;  // (minX, minY), (maxX, minY), (maxX, maxY), (minX, maxY)
        return (c[0].z * (1 - u) + c[1].z * u) * (1 - v) + (c[3].z * (1 - u) + c[2].z * u) * v;
    };
    const bool alongX = face.facing == eCityFacing::kNorth || face.facing == eCityFacing::kSouth;
    const auto wallAt = [&](double along, bool top) {
        // Corners 0 and 1 are the foot, 3 and 2 the top above them.
        const sCityVec& a = face.corners[top ? 3 : 0];
        const sCityVec& b = face.corners[top ? 2 : 1];
        const double from = alongX ? a.x : a.y;
        const double to = alongX ? b.x : b.y;
        return to != from ? a.z + (b.z - a.z) * (along - from) / (to - from) : a.z;
    };
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            sCityFace piece;
            switch (face.facing) {
                case eCityFacing::kUp:
                    piece = Horizontal({xs[i], ys[j], xs[i + 1], ys[j + 1]}, z0, face.material, face.pass, face.uv,
                                       face.group);
                    for (sCityVec& p : piece.corners) p.z = groundAt(p.x, p.y);
                    piece.normal = face.normal;
                    break;
                case eCityFacing::kNorth:
                case eCityFacing::kSouth:
                    piece = Vertical(face.facing, minY, xs[i], xs[i + 1], z0, z1, face.material, face.pass, face.uv,
                                     face.group);
                    break;
                default:
                    piece = Vertical(face.facing, minX, ys[j], ys[j + 1], z0, z1, face.material, face.pass, face.uv,
                                     face.group);
                    break;
            }
            if (face.facing != eCityFacing::kUp) {
                for (size_t k = 0; k < piece.corners.size(); ++k) {
                    sCityVec& p = piece.corners[k];
                    p.z = wallAt(alongX ? p.x : p.y, k >= 2);
                }
            }
            pieces.push_back(piece);
        }
    }
}
