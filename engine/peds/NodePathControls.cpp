/*
 * Supplies the route search with link costs, goal estimates and the neighbours of a node, under
 * three sets of rules. The search calls in through iAStarPathControl, and the classes share the
 * helpers here, so they differ in which links they skip and in how they estimate. Positions are
 * read in 4.12 and results leave as whole units, so costs and estimates can be added together.
 * cGPSNodeManhattenPathControl replaces the neighbour step alone and inherits the rest.
 */
#include "engine/peds/NodePathControls.h"

#include <cstdlib>

namespace {

// Nodes that are not there sit at the origin; the neighbour lists never
// offer them.
sFixedVector PositionOf(AINodeRef ref) {
    const sAINode* node = NodeRefSource(ref) != kNodeSourceNone ? ResolveNodeRef(ref) : nullptr;
    return node != nullptr ? GetNodePosition(*node) : sFixedVector{0, 0, 0};
}

int64_t Distance2D(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{b.x} - a.x;
    const int64_t dy = int64_t{b.y} - a.y;
    return static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
}

// The shift drops the fraction: an offset of 3 by 4 units has length 20480 and costs 5, while a
// link shorter than one unit costs 0.
uint16_t LinkCost(AINodeRef from, AINodeRef to) {
    return static_cast<uint16_t>(Distance2D(PositionOf(from), PositionOf(to)) >> kFixedShift);
}

enum eSkip : uint32_t {
    kSkipNothing = 0,
    kSkipRestricted = 1u << 0,
    kSkipSwitchedOff = 1u << 1,
};

// Every link of node whose far end is there and not skipped, with its cost.
void CollectNeighbours(AINodeRef node, sNodeNeighbours& out, uint32_t skip) {
    // Reset here, so a caller can pass a list still filled from an earlier node.
    out.count = 0;
    const uint32_t links = GetLinkCount(node);
    for (uint32_t i = 0; i < links; ++i) {
        const AINodeRef linked = GetLinkedNodeRef(node, i);
        if (NodeRefSource(linked) == kNodeSourceNone) continue;
        const sAINode* record = ResolveNodeRef(linked);
        if (record == nullptr) continue;
        if ((skip & kSkipRestricted) && (record->flags & sAINode::kFlagRestricted)) continue;
        if ((skip & kSkipSwitchedOff) && record->IsSwitchedOff()) continue;
        out.Add(linked, LinkCost(node, linked));
    }
}

void BothPositions(AINodeRef a, AINodeRef b, sFixedVector& positionA, sFixedVector& positionB) {
    positionA = PositionOf(a);
    positionB = PositionOf(b);
}

}  // namespace

uint16_t cWorldNodePathControl::GetLinkCost(AINodeRef from, AINodeRef to) const { return LinkCost(from, to); }

// An offset of 3 by 4 units gives 7 where the straight line is 5. The estimate can thus exceed the
// remaining cost, which pulls the search toward the goal without a guarantee of the shortest
// route.
uint16_t cWorldNodePathControl::GetEstimate(AINodeRef /*previous*/, AINodeRef node, AINodeRef goal) const {
    const sFixedVector at = PositionOf(node);
    const sFixedVector target = PositionOf(goal);
    const int64_t dx = std::llabs((int64_t{target.x} - at.x) >> kFixedShift);
    const int64_t dy = std::llabs((int64_t{target.y} - at.y) >> kFixedShift);
    return static_cast<uint16_t>(dx + dy);
}

void cWorldNodePathControl::GetNeighbours(AINodeRef node, sNodeNeighbours& out, bool neighbourFlag,
                                          bool& stop) const {
    stop = false;
    CollectNeighbours(node, out, neighbourFlag ? kSkipRestricted : kSkipRestricted | kSkipSwitchedOff);
}

void cWorldNodePathControl::GetNodePositions(AINodeRef a, AINodeRef b, sFixedVector& positionA,
                                             sFixedVector& positionB) const {
    BothPositions(a, b, positionA, positionB);
}

uint16_t cGPSNodePathControl::GetLinkCost(AINodeRef from, AINodeRef to) const { return LinkCost(from, to); }

uint16_t cGPSNodePathControl::GetEstimate(AINodeRef previous, AINodeRef node, AINodeRef goal) const {
    const sFixedVector at = PositionOf(node);
    const sFixedVector target = PositionOf(goal);
    const int64_t distance = Distance2D(at, target);
    // For the first record StartSearch passes the same node as previous and node, so there is no
    // heading to judge and the plain distance is used.
    if (NodeRefsEqual(previous, node) || NodeRefsEqual(node, goal)) {
        return static_cast<uint16_t>(distance / kFixedOne);
    }
    const sFixedVector from = PositionOf(previous);
    sFixedVector heading{};
    sFixedVector toGoal{};
    NormaliseVector2D(heading, {at.x - from.x, at.y - from.y, 0});
    NormaliseVector2D(toGoal, {target.x - at.x, target.y - at.y, 0});
    int64_t facing = (int64_t{heading.x} * toGoal.x + int64_t{heading.y} * toGoal.y) >> kFixedShift;
    // A heading away from the goal gives a negative value, and rounding in the unit vectors may
    // push it past one; the clamp keeps share between 2048 and 4096.
    facing = facing < 0 ? 0 : facing > kFixedOne ? kFixedOne : facing;
    const int64_t share = 2048 + (kFixedOne - facing) / 2;
    // Heading 60 degrees off the goal gives a facing of 2048 and a share of 3072, so 100 units
    // count as 75. Heading straight at it gives a share of 2048, and they count as 50.
    return static_cast<uint16_t>((distance * share / kFixedOne) / kFixedOne);
}

void cGPSNodePathControl::GetNeighbours(AINodeRef node, sNodeNeighbours& out, bool /*neighbourFlag*/,
                                        bool& stop) const {
    stop = false;
    CollectNeighbours(node, out, kSkipNothing);
}

void cGPSNodePathControl::GetNodePositions(AINodeRef a, AINodeRef b, sFixedVector& positionA,
                                           sFixedVector& positionB) const {
    BothPositions(a, b, positionA, positionB);
}

void cGPSNodeManhattenPathControl::GetNeighbours(AINodeRef node, sNodeNeighbours& out, bool neighbourFlag,
                                                 bool& stop) const {
    stop = false;
    CollectNeighbours(node, out, neighbourFlag ? kSkipNothing : kSkipSwitchedOff);
}
