/*
 * Answers questions about places by loading the engine's sectors on demand and querying its
 * collision, placement records and node network. The constructor sorts the linked vehicle nodes
 * into land and water and bins the road links once, so the road tests read those tables without
 * loading a sector. The ground, footway, prop and car generator queries first go through
 * LoadSectorAt, which may release the sectors held before, so nothing read from a sector may be
 * kept across a later query. Route joins search the static network with one record buffer that is
 * used again for each search.
 */
#include "tools/worldcheck/EngineWorldProbe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "engine/ai/GotoTargetInVehicleOnNetwork.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/peds/AINodes.h"
#include "engine/peds/NodePathControls.h"
#include "engine/peds/RoadQuery.h"
#include "engine/world/CarGenerators.h"
#include "engine/world/CollisionWorld.h"
#include "engine/world/Pickups.h"
#include "engine/world/PropManager.h"

namespace {

// Resident sectors let go together once this many are held.
constexpr int32_t kResidentBatch = 48;
static_assert(kWaypointReach == cGotoTargetInVehicleOnNetwork::kWaypointRadius,
              "a driven point is reached within the vehicle goto's waypoint radius at its default scale");
// A ped's height above its feet, where the point must not lie in a solid.
constexpr double kBodyHeight = 1;
// The flattest a surface must be for a swimmer to climb out on it (the
// ped's own test: a normal of 0.99 up).
constexpr int16_t kSwimmerFlatNormalZ = 4057;
constexpr double kSectorSide = 50;
// The road links' bins: the sector grid's squares.
constexpr double kBinSide = 50;
// With 50-unit squares, 140 columns run from -3500 to 3500 and 100 rows from -2500 to 2500. The
// origin, side and counts must change together.
constexpr double kBinMinX = -3500;
constexpr double kBinMinY = -2500;
constexpr int32_t kBinColumns = 140;
constexpr int32_t kBinRows = 100;

// Rounds to the nearest fixed step instead of cutting towards zero, so coordinates on both sides
// of the origin are off by the same small amount at most.
int32_t Fixed(double units) { return static_cast<int32_t>(std::lround(units * kFixedOne)); }
double Units(int32_t fixed) { return fixed / static_cast<double>(kFixedOne); }

// Where the point lies in the box's own frame, turned by its heading.
bool BoxHolds(const sBoxRecord& box, double x, double y, double z) {
    // A heading of 65536 is a full turn, so 16384 is a quarter. The offset is turned back by that
    // angle: with a quarter turn, a point one unit east of the centre becomes localX 0, localY -1,
    // and is measured against the box's y extent. The comparisons are strict, so a point exactly
    // on a face is outside.
    const double angle = box.heading * 2 * std::numbers::pi / 65536.0;
    const double dx = x - Units(box.centre.x);
    const double dy = y - Units(box.centre.y);
    const double localX = dx * std::cos(angle) + dy * std::sin(angle);
    const double localY = -dx * std::sin(angle) + dy * std::cos(angle);
    return std::abs(localX) < Units(box.halfExtents.x) && std::abs(localY) < Units(box.halfExtents.y) &&
           std::abs(z - Units(box.centre.z)) < Units(box.halfExtents.z);
}

// The height is measured upwards from the base, unlike a box, which reaches both ways from its
// centre. Comparing squared distances saves a square root, and a point on the surface counts as
// outside.
bool CylinderHolds(const sCylinderRecord& c, double x, double y, double z) {
    const double dx = x - Units(c.x);
    const double dy = y - Units(c.y);
    return dx * dx + dy * dy < Units(c.radius) * Units(c.radius) && z > Units(c.base) &&
           z < Units(c.base) + Units(c.height);
}

}  // namespace

// The search records are allocated once at the pool's full size and lent to each search in Join.
cEngineWorldProbe::cEngineWorldProbe() : mRecords(sSearchRecordPool::kMaxRecords) {
    const AINodeData& network = StaticAINodes();
    for (int32_t i = 0; i < network.VehicleNodeCount(); ++i) {
        const sAINode& node = network.Node(static_cast<uint32_t>(i));
        // A node without links leads nowhere. If it were kept, NearestNode could choose it over a
        // linked node slightly further off and the join would fail.
        if (node.LinkCount() == 0) continue;
        (node.IsWater() ? mWaterNodes : mRoadNodes).push_back(static_cast<uint32_t>(i));
    }
    // Reads mRoadNodes, so it must follow the loop that fills it.
    BinRoadLinks();
}

// Gives the row-major index of the square under a point: x 120, y -30 is column 72, row 49, so bin
// 49 * 140 + 72 = 6932. A point off the grid is clamped to a border bin, which keeps the index
// valid for any caller.
size_t cEngineWorldProbe::BinAt(double x, double y) {
    const auto column = std::clamp(static_cast<int32_t>(std::floor((x - kBinMinX) / kBinSide)), 0, kBinColumns - 1);
    const auto row = std::clamp(static_cast<int32_t>(std::floor((y - kBinMinY) / kBinSide)), 0, kBinRows - 1);
    return static_cast<size_t>(row * kBinColumns + column);
}

// Walks the links from each land node in turn. A link listed by both of its nodes is stored twice,
// each time with the width of the node it starts from.
void cEngineWorldProbe::BinRoadLinks() {
    mRoadLinkBins.assign(static_cast<size_t>(kBinColumns * kBinRows), {});
    const AINodeData& network = StaticAINodes();
    for (const uint32_t index : mRoadNodes) {
        const sAINode& a = network.Node(index);
        const sFixedVector start = GetNodePosition2D(a);
        // The engine spreads a link's lanes over its total width on either
        // side of the link's line.
        const double half = GetNodeLinkInfo(a).totalWidth;
        for (uint32_t link = 0; link < a.LinkCount(); ++link) {
            const sAINode& b = network.Node(network.Link(a.firstLink + link));
            if (b.IsWater()) continue;
            const sFixedVector end = GetNodePosition2D(b);
            sRoadLink road;
            road.ax = Units(start.x);
            road.ay = Units(start.y);
            road.dx = Units(end.x) - road.ax;
            road.dy = Units(end.y) - road.ay;
            road.length = std::hypot(road.dx, road.dy);
            road.half = half;
            // OnRoad and NearestRoadPoint divide by the length, so a link between two nodes at one
            // place must not be stored.
            if (road.length <= 0) continue;
            const auto at = static_cast<uint32_t>(mRoadLinks.size());
            mRoadLinks.push_back(road);
            // OnRoad looks only in the bin under its point, so a link must also be listed in the
            // squares beside its line. The box round the link is widened by its half width and by
            // kWaypointReach as the margin.
            const double reach = half + kWaypointReach;
            const double x0 = std::min(road.ax, road.ax + road.dx) - reach;
            const double x1 = std::max(road.ax, road.ax + road.dx) + reach;
            const double y0 = std::min(road.ay, road.ay + road.dy) - reach;
            const double y1 = std::max(road.ay, road.ay + road.dy) + reach;
            // Steps one square at a time and goes one step past the end, where the minimum pulls
            // the sample back to the far edge. For x from 10 to 105 the samples are 10, 60 and
            // 105; stopping at 60 would miss the last column.
            for (double y = y0; y < y1 + kBinSide; y += kBinSide) {
                for (double x = x0; x < x1 + kBinSide; x += kBinSide) {
                    std::vector<uint32_t>& bin = mRoadLinkBins[BinAt(std::min(x, x1), std::min(y, y1))];
                    // The pulled-back sample can fall in a bin already visited. Links are binned
                    // in rising order, so a repeat can only be the bin's last entry and one
                    // comparison finds it.
                    if (bin.empty() || bin.back() != at) bin.push_back(at);
                }
            }
        }
    }
}

// The loaded sectors belong to the engine's shared grid and would otherwise stay there after the
// probe is gone.
cEngineWorldProbe::~cEngineWorldProbe() { ReleaseSectors(); }

// The count returns to zero with the grid, since LoadSectorAt uses it to decide when the next
// batch is full.
void cEngineWorldProbe::ReleaseSectors() {
    SectorGrid().ResetSectors();
    PropManager().Reset();
    ResetPickupManager();
    CarGenSlotTable().Clear();
    mResident = 0;
}

// Takes fixed-point world coordinates. A sector that is already loaded returns early and is not
// counted again.
bool cEngineWorldProbe::LoadSectorAt(int32_t x, int32_t y) {
    if (!IsOnSectorGrid(x, y)) return false;
    const sSectorCell cell = WorldToSector(x, y);
    if (const sSector* sector = SectorGrid().Sector(cell); sector != nullptr && sector->loaded) return true;
    // The release comes before the new sector is counted and loaded. With 48 held, the next sector
    // not yet loaded empties the grid and leaves the count at 1, so pointers to earlier sectors do
    // not outlast this call.
    if (mResident >= kResidentBatch) ReleaseSectors();
    ++mResident;
    if (SectorGrid().LoadSectorNow(cell.column, cell.row).loaded) return true;
    // The heap had no room beside the sectors held: once more on their own.
    ReleaseSectors();
    ++mResident;
    return SectorGrid().LoadSectorNow(cell.column, cell.row).loaded;
}

// Off the grid, or where the sector will not load, the default reading comes back with onWorld not
// set. The other fields mean something only when it is set.
sGroundReading cEngineWorldProbe::GroundAt(double x, double y, double z) {
    sGroundReading reading;
    // The probe starts a little above the point, so that ground level with it or slightly higher
    // can still be found.
    const sFixedVector from{Fixed(x), Fixed(y), Fixed(z + kGroundProbeLift)};
    if (!LoadSectorAt(from.x, from.y)) return reading;
    reading.onWorld = true;
    const sContact ground = CollisionWorld().GetGroundAt(from, 0);
    reading.height = Units(ground.point.z);
    reading.inWater = ground.inWater != 0;
    reading.flat = ground.normal.z >= kSwimmerFlatNormalZ;
    // The same probe again with meshes skipped, so the caller can compare the ground found with
    // the height there without them.
    reading.mapHeight = Units(CollisionWorld().GetGroundAt(from, ground::kSkipMeshes | ground::kZeroWhenUnloaded).point.z);
    // Something collided with under the point, down to a little below the
    // surface found.
    const sFixedVector below{from.x, from.y, ground.point.z - Fixed(kGroundProbeLift)};
    reading.collided =
        CollisionWorld().TestSegment(from, below, collision::kMeshes | collision::kBoxes | collision::kNearestOnly);
    // The hit belongs to the segment test just made, so it is read only when that test struck
    // something. Otherwise the height of the ground probe stands in.
    reading.faceHeight = reading.collided ? Units(CollisionWorld().Hit().point.z) : reading.height;
    // The body standing on the ground found must not stand inside a solid.
    const double body = reading.height + kBodyHeight;
    // The solids are tested one unit above the ground found, not at the height asked for. With
    // ground at 12 the test is at 13, so a box whose top is that ground does not count as a solid
    // round the body.
    const sFixedVector chest{from.x, from.y, Fixed(body)};
    std::array<sBoxRecord, 64> boxes{};
    const int32_t boxCount = GatherBoxesNear(chest, 0, boxes, false);
    // Only the entries that were gathered are tested; the rest of the array is zero filler. One
    // solid that holds the body is enough, and later ones cannot clear the flag.
    for (const sBoxRecord& box : std::span(boxes).first(static_cast<size_t>(boxCount))) {
        reading.inSolid = reading.inSolid || BoxHolds(box, x, y, body);
    }
    std::array<sCylinderRecord, 32> cylinders{};
    const int32_t cylinderCount = GatherCylindersNear(chest, 0, cylinders);
    for (const sCylinderRecord& c : std::span(cylinders).first(static_cast<size_t>(cylinderCount))) {
        reading.inSolid = reading.inSolid || CylinderHolds(c, x, y, body);
    }
    return reading;
}

// Measures the point in each link's own frame, along its line and across it. For a link from (0,
// 0) to (100, 0) with half 5 and margin 2, the point (104, 6) is on the road: 104 is within 107
// and 6 within 7. Reaching past both ends covers the gap where two links meet at an angle.
bool cEngineWorldProbe::OnRoad(double x, double y, double margin) {
    for (const uint32_t index : mRoadLinkBins[BinAt(x, y)]) {
        const sRoadLink& road = mRoadLinks[index];
        const double along = ((x - road.ax) * road.dx + (y - road.ay) * road.dy) / road.length;
        const double across = ((y - road.ay) * road.dx - (x - road.ax) * road.dy) / road.length;
        const double reach = road.half + margin;
        if (along >= -reach && along <= road.length + reach && std::abs(across) <= reach) return true;
    }
    return false;
}

bool cEngineWorldProbe::NearFootway(double x, double y, double reach) {
    // The engine's own search over the nodes its sector lists, as a ped
    // spawn point is looked for: land links of the ped network only.
    const sFixedVector at{Fixed(x), Fixed(y), 0};
    // The search uses nodes listed by the sector, so the sector has to be loaded first. A point
    // off the grid is near no footway.
    if (!LoadSectorAt(at.x, at.y)) return false;
    sRoadQuery query;
    InitRoadQuery(query, sRoadQuery::kPedNetwork);
    query.heightFilter = sRoadQuery::kLandOnly;
    sNearestLink link;
    if (!FindNearestNode(StaticAINodes(), nullptr, at, link, nullptr, nullptr, query, false)) return false;
    // The link's distance is in fixed point, so the reach is converted before they are compared.
    return link.distance <= Fixed(reach);
}

// Samples the square round the point at steps of one sector side, with the last sample pulled back
// to the far edge. The visitor must copy what it needs from a sector before it returns, because
// loading the next one can release it.
template <typename Visit>
void cEngineWorldProbe::ForEachSectorNear(double x, double y, double reach, Visit visit) {
    for (double sy = y - reach; sy < y + reach + kSectorSide; sy += kSectorSide) {
        for (double sx = x - reach; sx < x + reach + kSectorSide; sx += kSectorSide) {
            const int32_t fx = Fixed(std::min(sx, x + reach));
            const int32_t fy = Fixed(std::min(sy, y + reach));
            // Samples off the grid are passed over, so a square across the world's edge still
            // yields the sectors on its inner side.
            if (!LoadSectorAt(fx, fy)) continue;
            if (sSector* sector = SectorGrid().Sector(WorldToSector(fx, fy))) visit(*sector);
        }
    }
}

std::vector<sPlacedProp> cEngineWorldProbe::PropsNear(double x, double y, double reach) {
    std::vector<sPlacedProp> props;
    ForEachSectorNear(x, y, reach, [&](sSector& sector) {
        const std::span<uint8_t> table = cPropManager::PlacementTable(sector);
        // The table opens with its record count. A sector without a table gives an empty span,
        // which has no count to read and is taken as zero.
        const uint32_t count = table.empty() ? 0 : ReadLittleEndian32(table.data());
        for (uint32_t i = 0; i < count; ++i) {
            const sPropPlacement placement = cPropManager::ReadPlacement(table, i);
            const sPlacedProp prop{Units(placement.position.x), Units(placement.position.y),
                                   Units(placement.position.z), placement.definition};
            // A sector reaches well past the circle asked for, so each prop is measured again,
            // ignoring height.
            if (std::hypot(prop.x - x, prop.y - y) <= reach) props.push_back(prop);
        }
    });
    return props;
}

std::vector<sCarGenReading> cEngineWorldProbe::CarGeneratorsNear(double x, double y, double reach) {
    std::vector<sCarGenReading> generators;
    ForEachSectorNear(x, y, reach, [&](sSector& sector) {
        const cCarGenBlock block(sector.Block(kSectorBlockCarGenerators));
        for (uint32_t i = 0; i < block.Count(); ++i) {
            const sCarGenRecord record = block[i];
            sCarGenReading g;
            g.x = Units(record.position.x);
            g.y = Units(record.position.y);
            g.z = Units(record.position.z);
            g.model = record.model;
            g.chance = record.ChanceThreshold();
            g.randomModel = (record.flags & sCarGenRecord::kFlagRandomModel) != 0;
            g.keepsParked = (record.flags & sCarGenRecord::kFlagKeepParkedMark) != 0;
            g.needsProgress = (record.flags & sCarGenRecord::kFlagNeedsProgress) != 0;
            // Each axis is tested alone, so the area is a square. With reach 10, a generator 9
            // east and 9 north counts although it is about 12.7 away; PropsNear would leave out a
            // prop there.
            if (std::abs(g.x - x) <= reach && std::abs(g.y - y) <= reach) generators.push_back(g);
        }
    });
    return generators;
}

std::optional<sMapPoint> cEngineWorldProbe::NearestRoadPoint(double x, double y, double reach) {
    std::optional<sMapPoint> nearest;
    // Starting at the reach makes it the limit for the first link too. If no link comes that
    // close, the result stays empty.
    double best = reach;
    std::vector<uint32_t> seen;
    for (double by = y - reach; by < y + reach + kBinSide; by += kBinSide) {
        for (double bx = x - reach; bx < x + reach + kBinSide; bx += kBinSide) {
            for (const uint32_t index : mRoadLinkBins[BinAt(std::min(bx, x + reach), std::min(by, y + reach))]) {
                // A long or wide link lies in several bins, and one measurement of it is enough.
                if (std::find(seen.begin(), seen.end(), index) != seen.end()) continue;
                seen.push_back(index);
                const sRoadLink& road = mRoadLinks[index];
                // Clamping to the link's length makes the nearest point one of its ends when the
                // given point lies beyond them.
                const double along = std::clamp(((x - road.ax) * road.dx + (y - road.ay) * road.dy) / road.length, 0.0,
                                                road.length);
                const double cx = road.ax + road.dx * along / road.length;
                const double cy = road.ay + road.dy * along / road.length;
                const double off = std::hypot(x - cx, y - cy);
                // Within the link's width the point is on the road itself.
                const double distance = std::max(0.0, off - road.half);
                if (distance > best) continue;
                best = distance;
                // Moves the point towards the line only as far as the road's edge. At 20 units
                // from the line of a road with half 5, distance is 15 and t is 0.75, so it moves
                // 15 units. A point already on the road has t 0 and comes back unchanged; the test
                // avoids dividing zero by zero on the line itself.
                const double t = off > 0 ? distance / off : 0;
                nearest = sMapPoint{x + (cx - x) * t, y + (cy - y) * t};
            }
        }
    }
    return nearest;
}

AINodeRef cEngineWorldProbe::NearestNode(const sFixedPoint& p, eFixedNetwork network) const {
    const AINodeData& nodes = StaticAINodes();
    AINodeRef best = kNoNodeRef;
    // The limit doubles as the first best distance, so a node exactly 40 units off still counts.
    // Height is ignored, and of two nodes equally far the later one wins.
    double bestDistance = kNodeReach;
    for (const uint32_t index : network == eFixedNetwork::kRoad ? mRoadNodes : mWaterNodes) {
        const sFixedVector at = GetNodePosition2D(nodes.Node(index));
        const double distance = std::hypot(Units(at.x) - p.x, Units(at.y) - p.y);
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = MakeNodeRef(kNodeSourceStatic, index);
        }
    }
    return best;
}

// Reports separately whether each point has a node near it and whether those nodes are joined, so
// a caller can tell a point far from the network from a broken route.
sNodeJoin cEngineWorldProbe::Join(const sFixedPoint& from, const sFixedPoint& to, eFixedNetwork network) {
    sNodeJoin join;
    const AINodeRef start = NearestNode(from, network);
    const AINodeRef goal = NearestNode(to, network);
    join.fromNode = start != kNoNodeRef;
    join.toNode = goal != kNoNodeRef;
    if (!join.fromNode || !join.toNode) return join;
    // Two points nearest to one node need no search to be joined.
    if (NodeRefsEqual(start, goal)) {
        join.joined = true;
        return join;
    }
    sSearchRecordPool pool;
    PrepareRecordPool(pool, mRecords);
    cNodeSearch search;
    search.InitSearch(pool);
    const cWorldNodePathControl policy;
    search.SetPolicy(&policy);
    sSearchRequest request;
    InitRequest(request, start, goal, 0, 0, false, false);
    if (search.StartSearch(request)) {
        // Each step returns false while the search has more to do, so the empty loop runs it to
        // its end. The request's status then tells whether a route was found.
        while (!search.StepSearch(request)) {
        }
    }
    if (request.status == kSearchFound) {
        search.FinishSearch();
        // A route of the network's own nodes only: a water route that went
        // ashore (or a road that took to the water) does not join them.
        join.joined = true;
        // Follows the route back through the parents until no node is left. One node of the wrong
        // kind, or one that cannot be resolved, is enough to refuse the join.
        for (AINodeRef at = search.GetCurrentNode(); at != kNoNodeRef; at = search.GetCurrentNode()) {
            const sAINode* node = ResolveNodeRef(at);
            if (node == nullptr || node->IsWater() != (network == eFixedNetwork::kWater)) join.joined = false;
            search.StepToParent();
        }
    }
    // The search is cleared only after the walk above has read the route from it, and also when no
    // route was found.
    search.ClearSearch();
    return join;
}
