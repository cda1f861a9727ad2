/*
 * Searches node links around a point, either for the nearest place on the network or for a spot
 * where a link crosses a circle round a centre. A query record set up by InitRoadQuery travels
 * through each search: NodePairPassesQuery tests it against a link's ends and PointPassesQuery
 * against places on the link. FindNearestRoadPosition builds on FindNearestNode, which may answer
 * from the player's list before it scans nodes. The spawn search keeps state between calls in the
 * cursor of the context's list. Positions are 4.12 fixed point, so products and squares are
 * carried in 64 bits.
 */
#include "engine/peds/RoadQuery.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/core/Entity.h"
#include "engine/core/SectorGrid.h"
#include "engine/core/Zones.h"
#include "engine/foundation/FixedGeometry.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/AITarget.h"
#include "engine/peds/Player.h"
#include "engine/peds/PlayerRoadContext.h"
#include "engine/peds/SectorNodeBlock.h"
#include "engine/renderer/BaseCam.h"
#include "engine/vehicles/TestException.h"
#include "engine/world/CollisionWorld.h"

namespace {

constexpr int32_t Units(int32_t whole) { return whole * kFixedOne; }

constexpr int32_t kPedMinimumDistance = 282624;      // 69.0
constexpr int32_t kVehicleMinimumDistance = 245760;  // 60.0
// FindNearestNode accepts a link only when it is strictly nearer than this, so a point exactly
// 4000 units off is refused even by a wide search.
constexpr int32_t kNearestNoneYet = Units(4000);
constexpr int32_t kNarrowBox = Units(300);
constexpr int32_t kWideBox = Units(4000);
constexpr int32_t kOwnListRadius = Units(25);
// Spawned things keep this much room beyond their own radius.
constexpr uint32_t kSpawnSpaceLists = kPedEntityLists | kVehicleEntityLists;
// Placement near an entity: the first crossing this close to its line ends
// the search (4.24).
constexpr int64_t kCloseEnough = int64_t{Units(10)} * Units(10);
constexpr int64_t kFarthestBest = int64_t{Units(1000)} * Units(1000);

sFixedVector Minus(const sFixedVector& a, const sFixedVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Where the position falls on the 3-D segment a-b: the parameter along it
// and the segment's length (both 4.12 units), unclamped.
struct sSegmentProjection {
    // Negative when the position lies before a, larger than length when it lies past b.
    // FindNearestNode clamps it, while FindNearestLinkInList refuses such links.
    int64_t parameter = 0;
    int64_t length = 0;
};

sSegmentProjection Project(const sFixedVector& position, const sFixedVector& a, const sFixedVector& b) {
    const sFixedVector d = Minus(b, a);
    sSegmentProjection projection;
    projection.length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(d))));
    // One division by the length leaves a distance along the segment, not a fraction of it. On a
    // link of 10 units with the position 4 units along, 16384 * 40960 / 40960 gives 16384, which
    // is 4.0. Two nodes at the same place keep parameter 0 and skip the division.
    if (projection.length != 0) projection.parameter = DotProduct(Minus(position, a), d) / projection.length;
    return projection;
}

// Only the ratio of parameter to length matters, so callers may pass a distance with the segment's
// length or a 4.12 fraction with kFixedOne. A zero length yields a.
sFixedVector PointAt(const sFixedVector& a, const sFixedVector& b, int64_t parameter, int64_t length) {
    if (length == 0) return a;
    auto along = [&](int32_t from, int32_t to) {
        return static_cast<int32_t>(from + (int64_t{to - from} * parameter) / length);
    };
    return {along(a.x, b.x), along(a.y, b.y), along(a.z, b.z)};
}

// Turns a distance along the link into the 4.12 fraction that link targets use: 16384 of 40960
// gives 1638, just under 0.4. A link without length counts as its start.
int32_t Fraction(int64_t parameter, int64_t length) {
    return length == 0 ? 0 : static_cast<int32_t>((parameter << kFixedShift) / length);
}

int32_t BoxDistance(const sFixedVector& a, const sFixedVector& b) {
    return static_cast<int32_t>(std::max(std::llabs(int64_t{a.x} - b.x), std::llabs(int64_t{a.y} - b.y)));
}

bool IsInQueryZone(const sFixedVector& point) {
    return IsOnBridge(point) || PopulationZones().IsNamedAt(point, "AIRPOT3");
}

// The candidate nodes of a scan: a sector's registered list or a range of
// the network.
struct sCandidates {
    cSectorNodeBlock block;
    // Chooses the source that Count and Index read: the block's list when set, otherwise the range
    // from first up to but not including end.
    bool fromBlock = false;
    uint32_t first = 0;
    uint32_t end = 0;

    uint32_t Count() const { return fromBlock ? block.StaticIndexCount() : end - first; }
    uint32_t Index(uint32_t i) const { return fromBlock ? block.StaticIndex(i) : first + i; }
};

// The network stores vehicle nodes first and the other nodes after them: with 100 vehicle nodes
// out of 250, vehicles scan 0 to 99 and peds 100 to 249. Only a narrow ped search may swap its
// range for the sector's short list. A position off the grid, a sector not loaded or an empty list
// falls back to the full range, which costs time but loses no node.
sCandidates ChooseCandidates(const AINodeData& network, const sFixedVector& position, const sRoadQuery& query,
                             bool wide) {
    const auto vehicleNodes = static_cast<uint32_t>(network.VehicleNodeCount());
    const auto allNodes = static_cast<uint32_t>(network.NodeCount());
    sCandidates candidates;
    if (query.mode == sRoadQuery::kVehicleNetwork) {
        candidates.end = vehicleNodes;
        return candidates;
    }
    candidates.first = vehicleNodes;
    candidates.end = allNodes;
    if (query.mode != sRoadQuery::kPedNetwork || wide) return candidates;
    sSector* sector = SectorGrid().Sector(WorldToSector(position.x, position.y));
    if (sector == nullptr || !sector->loaded) return candidates;
    cSectorNodeBlock block = cSectorNodeBlock::Of(*sector);
    if (block.StaticIndexCount() == 0) return candidates;
    candidates.block = block;
    candidates.fromBlock = true;
    return candidates;
}

}  // namespace

void InitRoadQuery(sRoadQuery& query, uint32_t mode) {
    query = sRoadQuery{};
    // Vehicle searches start out accepting restricted nodes and every other mode starts out
    // refusing them. Callers change single fields after this call, since it resets the whole
    // record.
    query.allowRestricted = mode == sRoadQuery::kVehicleNetwork ? 1 : 0;
    query.mode = mode;
    // As a distance from a player this has no effect until playerIndex is set, because
    // PointPassesQuery skips the test for kNoPlayer. FindSpawnPointOnLinks uses it as the circle's
    // radius in either case.
    query.minimumDistance = mode == sRoadQuery::kPedNetwork ? kPedMinimumDistance : kVehicleMinimumDistance;
}

bool NodePairPassesQuery(const sRoadQuery& query, const sAINode& x, const sAINode& y) {
    // One restricted end is enough to refuse the link. The height test below looks at x alone, so
    // the order of the two nodes matters for a link that joins water and land.
    if (query.allowRestricted == 0 && ((x.flags | y.flags) & sAINode::kFlagRestricted) != 0) return false;
    if (query.heightFilter == sRoadQuery::kAnyHeight) return true;
    return query.heightFilter == sRoadQuery::kWaterOnly ? x.IsWater() : !x.IsWater();
}

bool PointPassesQuery(const sRoadQuery& query, const sFixedVector& point) {
    if (query.loadedSector != 0 && !SectorGrid().IsSectorLoadedAt(point.x, point.y)) return false;
    if (query.offScreen != 0 && IsSphereOnScreen(point, query.screenRadius)) return false;
    if (query.zones != 0 && IsInQueryZone(point)) return false;
    if (query.playerIndex == sRoadQuery::kNoPlayer) return true;
    // A player that is not there has no distance to keep.
    const cPlayer* player = PlayerTable().Get(static_cast<int32_t>(query.playerIndex));
    if (player == nullptr) return true;
    const int64_t minimum = query.minimumDistance;
    // Comparing squares avoids a root. A point exactly at the minimum distance passes.
    return DistanceSquared(point, player->GetPosition()) >= minimum * minimum;
}

bool FindNearestNode(const AINodeData& network, cPlayerRoadContext* context, const sFixedVector& position,
                     sNearestLink& out, const sShortVector* direction, const int32_t* minimumDistance,
                     const sRoadQuery& query, bool wide) {
    // Cleared first so that a failed search leaves the point at the origin. The other fields of
    // out are written only when a link is found.
    out.point = {0, 0, 0};
    // The player's list knows nothing of a direction and covers just the near surroundings, so it
    // is asked only for a plain narrow ped search. When it has no link within 25 units, the scan
    // below takes over.
    if (query.mode == sRoadQuery::kPedNetwork && direction == nullptr && !wide && context != nullptr &&
        FindNearestLinkInList(*context, position, out, kOwnListRadius, query)) {
        // The list search ranks by squared distance and leaves this field alone, so it is filled
        // here in the same box measure that the scan uses.
        out.distance = BoxDistance(out.point, position);
        return true;
    }

    const sCandidates candidates = ChooseCandidates(network, position, query, wide);
    const int32_t box = wide ? kWideBox : kNarrowBox;
    int32_t best = kNearestNoneYet;
    bool found = false;
    const auto nodeCount = static_cast<uint32_t>(network.NodeCount());
    for (uint32_t i = 0; i < candidates.Count(); ++i) {
        const uint32_t xIndex = candidates.Index(i);
        // Sector lists carry node numbers of their own, so each one is checked against this
        // network before it is used.
        if (xIndex >= nodeCount) continue;
        const sAINode& x = network.Node(xIndex);
        // Passing x as both ends tests the node by itself, which drops it before any of its links
        // are read.
        if (x.IsSwitchedOff() || x.LinkCount() == 0 || !NodePairPassesQuery(query, x, x)) continue;
        const sFixedVector xAt = GetNodePosition(x);
        // The start node must pass the point filters too, so a link that begins in a refused place
        // is skipped even if its middle would qualify. The box is measured to the node: in a
        // narrow search a long link starting more than 300 units away is not seen, however close
        // it passes.
        if (BoxDistance(xAt, position) > box || !PointPassesQuery(query, xAt)) continue;
        for (uint32_t link = 0; link < x.LinkCount(); ++link) {
            const uint32_t linkIndex = x.firstLink + link;
            // Link numbers rise within a node, so once one is past the end the rest are as well.
            if (linkIndex >= static_cast<uint32_t>(network.LinkCount())) break;
            const uint32_t yIndex = network.Link(linkIndex);
            if (yIndex >= nodeCount) continue;
            const sAINode& y = network.Node(yIndex);
            if (y.IsSwitchedOff() || !NodePairPassesQuery(query, x, y)) continue;
            const sFixedVector yAt = GetNodePosition(y);
            if (direction != nullptr) {
                const sFixedVector ahead{direction->x, direction->y, direction->z};
                // A far node exactly abreast of the position gives 0 and is refused along with
                // those behind.
                if (DotProduct(ahead, Minus(yAt, position)) <= 0) continue;
            }
            sSegmentProjection projection = Project(position, xAt, yAt);
            // Clamping makes a position beyond an end count as nearest to that end, so junctions
            // and dead ends can still be found.
            projection.parameter = std::clamp<int64_t>(projection.parameter, 0, projection.length);
            const sFixedVector point = PointAt(xAt, yAt, projection.parameter, projection.length);
            if (!PointPassesQuery(query, point)) continue;
            const int32_t distance = BoxDistance(point, position);
            // The comparison is strict, so of two equally near links the one scanned first is
            // kept. With a minimum distance, a link at exactly that distance is refused as well.
            if (distance >= best || (minimumDistance != nullptr && distance <= *minimumDistance)) continue;
            best = distance;
            found = true;
            out.a = MakeNodeRef(kNodeSourceStatic, xIndex);
            out.b = MakeNodeRef(kNodeSourceStatic, yIndex);
            out.fraction = Fraction(projection.parameter, projection.length);
            out.point = point;
            out.distance = distance;
        }
    }
    return found;
}

// Takes the link from FindNearestNode, then lets an AI target on that link supply the final point
// and the lane data. Both failure returns come before the first write, so out is untouched when
// the result is false.
bool FindNearestRoadPosition(const AINodeData& network, cPlayerRoadContext* context, const sFixedVector& position,
                             sRoadPosition& out, const sRoadQuery& query) {
    sNearestLink link;
    if (!FindNearestNode(network, context, position, link, nullptr, nullptr, query, false)) return false;
    sAITarget target;
    int32_t fraction = link.fraction;
    // The target must sit on the link before GetLinkInfo and GetPosition are asked, since both
    // describe the place set here.
    target.SetOnLink(link.a, link.b, fraction);
    sLinkInfo info{};
    if (!target.GetLinkInfo(info)) return false;
    const sFixedVector a = GetNodePosition(*ResolveNodeRef(link.a));
    const sFixedVector b = GetNodePosition(*ResolveNodeRef(link.b));
    NormaliseVector(out.direction, Minus(b, a));
    // A quarter turn to the left seen from above: direction (1, 0) gives side (0, 1). The slope is
    // carried over unchanged.
    out.side = {-out.direction.y, out.direction.x, out.direction.z};
    out.point = target.GetPosition();
    out.lanes = info.lanes;
    // Doubled because callers expect the full road. PlaceStinger halves it again to reach the edge
    // from the middle.
    out.width = 2 * info.totalWidth;
    out.notMarked = info.marked == 0;
    return true;
}

bool FindNearestLinkInList(const cPlayerRoadContext& context, const sFixedVector& position, sNearestLink& out,
                           int32_t radius, const sRoadQuery& query) {
    // The context's lists are picked by mode, and only the ped and vehicle modes have one.
    if (query.mode > sRoadQuery::kVehicleNetwork) return false;
    const sRoadLinkList& list = context.List(query.mode);
    // Starting from the squared radius makes the limit and the best so far one test. 25 units give
    // 102400 squared, about 1.05e10, already too large for 32 bits. A link at exactly the radius
    // is refused.
    int64_t best = int64_t{radius} * radius;
    bool found = false;
    for (uint32_t i = 0; i < list.count; ++i) {
        const sRoadLinkEntry& entry = list.entries[i];
        // A listed reference can outlast the sector data it points into, so loading is checked
        // before the nodes are resolved and read.
        if (!IsNodeRefLoaded(entry.a) || !IsNodeRefLoaded(entry.b)) continue;
        const sAINode* a = ResolveNodeRef(entry.a);
        const sAINode* b = ResolveNodeRef(entry.b);
        if (a == nullptr || b == nullptr || !NodePairPassesQuery(query, *a, *b)) continue;
        const sFixedVector aAt = GetNodePosition(*a);
        const sFixedVector bAt = GetNodePosition(*b);
        const sSegmentProjection projection = Project(position, aAt, bAt);
        // A position beyond either end, or on one, does not lie along it.
        if (projection.parameter <= 0 || projection.parameter >= projection.length) continue;
        const sFixedVector point = PointAt(aAt, bAt, projection.parameter, projection.length);
        if (!PointPassesQuery(query, point)) continue;
        const int64_t distance = DistanceSquared(point, position);
        if (distance >= best) continue;
        best = distance;
        found = true;
        out.a = entry.a;
        out.b = entry.b;
        out.point = point;
        out.fraction = Fraction(projection.parameter, projection.length);
    }
    return found;
}

namespace {

// The crossings of one listed link with the spawn circle.
struct sCrossings {
    sFixedVector a{};
    sFixedVector b{};
    // 4.12 positions along a to b: index 0 is where the link enters the circle, index 1 where it
    // leaves.
    std::array<int32_t, 2> fractions{};
    std::array<bool, 2> present{};

    // The fractions are scaled to kFixedOne, so that takes the place of the length: a fraction of
    // 2048 is the link's midpoint.
    sFixedVector At(uint32_t which) const { return PointAt(a, b, fractions[which], kFixedOne); }
};

// Placement near an entity on a side: a crossing counts when it lies ahead
// of the entity on a link that runs the chosen way.
bool CountsForSide(const sRoadQuery& query, const sFixedVector& crossing, const sCrossings& link) {
    const sFixedVector& at = query.entity->GetPosition();
    const sShortVector forward = query.entity->GetForward();
    const sFixedVector f{forward.x, forward.y, forward.z};
    if (DotProduct(f, Minus(crossing, at)) <= 0) return false;
    // A link exactly at right angles to the entity gives 0 and counts as running with it.
    const bool withForward = DotProduct(f, Minus(link.b, link.a)) >= 0;
    return query.side == 0 ? withForward : !withForward;
}

// Squared 2-D distance of the point from the line through origin along
// the link (4.24).
int64_t PerpendicularSquared(const sFixedVector& point, const sFixedVector& origin, const sFixedVector& along) {
    sFixedVector unit{0, 0, 0};
    NormaliseVector2D(unit, {along.x, along.y, 0});
    const int64_t dx = int64_t{point.x} - origin.x;
    const int64_t dy = int64_t{point.y} - origin.y;
    // The cross product with a unit vector is the signed distance from the line, and the shift
    // brings it back to 4.12. For a line along x and a point 3 units beside it the result is
    // -12288, whose square 150994944 is well below kCloseEnough.
    const int64_t cross = (dx * unit.y - dy * unit.x) >> kFixedShift;
    return cross * cross;
}

}  // namespace

// Walks the list as a ring, at most once round, and tries one crossing per link. The context is
// changed through the cursor, so successive plain calls spread spawns over the links instead of
// reusing the first that fits.
bool FindSpawnPointOnLinks(cPlayerRoadContext& context, int32_t freeSpaceRadius, const sFixedVector& centre,
                           sSpawnPoint& out, const sRoadQuery& query) {
    if (query.mode > sRoadQuery::kVehicleNetwork) return false;
    sRoadLinkList& list = context.List(query.mode);
    if (list.count == 0) return false;
    // The list may have shrunk since the last call. A cursor of 7 in a list of 5 becomes 2. The
    // empty list has to be turned away before this, as the modulo would divide by zero.
    if (list.cursor >= list.count) list.cursor = static_cast<uint16_t>(list.cursor % list.count);
    const uint16_t remembered = list.cursor;
    const bool plain = query.placementMode == sRoadQuery::kPlacePlain || query.entity == nullptr;

    int64_t best = kFarthestBest;
    bool recorded = false;
    uint32_t limit = list.count;
    for (uint32_t visited = 0; visited < limit; ++visited) {
        // Stepping before reading starts the search after the link used last: from 2 in a list of
        // 5 the order is 3, 4, 0, 1, 2. A plain search that fails has therefore come back to where
        // it began.
        list.cursor = static_cast<uint16_t>((list.cursor + 1) % list.count);
        const sRoadLinkEntry& entry = list.entries[list.cursor];
        if (!IsNodeRefLoaded(entry.a) || !IsNodeRefLoaded(entry.b)) continue;
        const sAINode* a = ResolveNodeRef(entry.a);
        const sAINode* b = ResolveNodeRef(entry.b);
        if (a == nullptr || b == nullptr || !NodePairPassesQuery(query, *a, *b)) continue;

        sCrossings link;
        link.a = GetNodePosition(*a);
        link.b = GetNodePosition(*b);
        uint16_t entryFraction = 0;
        uint16_t exitFraction = 0;
        int32_t length = 0;
        if (!SegmentCircleIntersection(link.a, link.b, centre, query.minimumDistance, entryFraction, exitFraction,
                                       length)) {
            continue;
        }
        link.fractions = {entryFraction, exitFraction};
        // A fraction at the very end of the link stands for no crossing there. With entry 0 and
        // exit 2048, only the second crossing is offered.
        link.present = {entryFraction != 0, exitFraction != kFixedOne};
        if (query.placementMode == sRoadQuery::kPlaceNearEntityOnSide && query.entity != nullptr) {
            for (uint32_t which = 0; which < 2; ++which) {
                if (link.present[which]) link.present[which] = CountsForSide(query, link.At(which), link);
            }
        }
        if (!link.present[0] && !link.present[1]) continue;
        // The draw is made only when both crossings are left. If the chosen one is refused below,
        // the other is not tried and the search moves to the next link.
        const uint32_t which = link.present[0] && link.present[1] ? Random16A(2) : (link.present[0] ? 0u : 1u);
        const sFixedVector position = link.At(which);

        if (!PointPassesQuery(query, position)) continue;
        // Every placement wants the point clear: the crossings of a circle
        // round a player who stands still are the same points spawn after
        // spawn, and a vehicle made on one still standing there overlaps it.
        if (!SectorGrid().IsSpaceFree(position, freeSpaceRadius, kSpawnSpaceLists, false)) continue;
        if (plain) {
            out = {position, entry.a, entry.b};
            return true;
        }
        // Measures how far the entity is from the link's endless line, not from the crossing, so
        // links in line with the entity's road win over side streets.
        const int64_t off = PerpendicularSquared(query.entity->GetPosition(), link.b, Minus(link.b, link.a));
        if (off < best) {
            best = off;
            recorded = true;
            out = {position, entry.a, entry.b};
            // From the first candidate on, half the list is enough.
            limit = std::min<uint32_t>(limit, list.count / 2u);
        }
        if (best <= kCloseEnough) break;
    }
    if (plain) return false;
    // The loop can stop part of the way round, so the cursor is put back. Placement near an entity
    // then does not disturb the rotation of plain spawns.
    list.cursor = remembered;
    return recorded;
}

bool FindFreeLaneBeside(const sAITarget& target, int32_t radius, const cEntity* self, sFixedVector& out) {
    if ((target.flags & sAITarget::kFlagOnLink) == 0 || !target.IsValid()) return false;
    if (NodeRefsEqual(target.a, target.b)) return false;
    sLinkInfo info{};
    if (!target.GetLinkInfo(info)) return false;
    const int32_t lanes = info.lanesMinusOne + 1;
    const auto own = static_cast<int32_t>(target.Lane());
    cTestException others(self);
    // Lane numbers outside the road are skipped, so lane 0 of 3 can only try lane 1 and lane 2 can
    // only try lane 1.
    for (const int32_t lane : {own - 1, own + 1}) {
        if (lane < 0 || lane >= lanes) continue;
        sAITarget beside = target;
        // The lane number lives inside the flags. The old bits are cleared before the new ones go
        // in, or lanes 1 and 2 would merge into 3. Working on a copy leaves the caller's target in
        // its lane.
        beside.flags = static_cast<uint16_t>((beside.flags & ~sAITarget::kLaneMask) | sAITarget::kFlagLane |
                                             ((static_cast<uint32_t>(lane) << sAITarget::kLaneShift) &
                                              sAITarget::kLaneMask));
        const sFixedVector at = beside.GetPosition();
        // The shared query: a query of its own would allocate its hits on
        // every frame an emergency vehicle drives.
        if (CollisionWorld().TestSphereAgainstEntities(GlobalCollisionQuery(), at, radius,
                                                       collision::kVehicles | collision::kPeds | collision::kStopAtFirst,
                                                       &others)) {
            continue;
        }
        out = at;
        return true;
    }
    return false;
}
