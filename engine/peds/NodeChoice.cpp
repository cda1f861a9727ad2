/*
 * Picks the next node for a mover that wanders the network one link at a time, works out where it
 * stops for a signal, and builds the gates of a two-link node. At static nodes ChooseNextNode
 * tries ChooseLaneTurn first when lanes apply, then sorts the links by their angle to the incoming
 * direction. At sector nodes a choice is initialised, optionally given a preferred heading, run
 * through ChooseNextSectorNode and read back. That step may load a neighbour sector and count it
 * to the caller's holder, and ReleaseSectorHold gives that count back.
 */
#include "engine/peds/NodeChoice.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/TrafficSignal.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/SectorNodeBlock.h"

namespace {

// Links a node can offer: seven of its own and a crossing.
constexpr uint32_t kMaxCandidates = 8;

// Within 135 degrees of straight on: a 4.24 dot product of at least -0.7068.
constexpr int64_t kOnwardDot = -11857919;
// Lane discipline: |sin| below about 0.2 is straight on.
constexpr int32_t kStraightCross = 819;
// Compared with the negated cross product, so a cross of 819 still passes and 820 does not: nearly
// straight links and the whole negative side count when turning.
constexpr int32_t kTurnCross = -820;
// Sector links turning back by more than about 160 degrees.
constexpr int64_t kTurnBackDot = -3850;

// Traffic-light stops.
constexpr int32_t kStopMargin = 20480;
constexpr int32_t kStopWindowNear = 4096;
constexpr int32_t kStopWindowFar = 32768;

// Gates: ends nearer than about 0.316 units give no direction of their own.
constexpr int64_t kGateNearSquared = 1675265;

const sAINode* StaticNode(const AINodeData& network, AINodeRef ref) {
    if (NodeRefSource(ref) != kNodeSourceStatic) return nullptr;
    const uint32_t index = NodeRefIndex(ref);
    return index < static_cast<uint32_t>(network.NodeCount()) ? &network.Node(index) : nullptr;
}

sFixedVector Unit2D(const sFixedVector& from, const sFixedVector& to) {
    sFixedVector out{0, 0, 0};
    NormaliseVector2D(out, {to.x - from.x, to.y - from.y, 0});
    return out;
}

// Two 4.12 unit vectors give 24 fraction bits: the same heading yields about 4096 * 4096 =
// 16777216. A limit has to be at that scale, or the result shifted down by kFixedShift first.
int64_t Dot2D(const sFixedVector& a, const sFixedVector& b) { return int64_t{a.x} * b.x + int64_t{a.y} * b.y; }

// The usual filter: restricted nodes only with allowEverything, switched-off
// ones with either flag.
bool IsUsable(const sAINode& node, bool allowSwitchedOff, bool allowEverything) {
    if (allowEverything) return true;
    if (node.flags & sAINode::kFlagRestricted) return false;
    return !node.IsSwitchedOff() || allowSwitchedOff;
}

// A fixed list of node references.
struct sCandidates {
    AINodeRef refs[kMaxCandidates];
    uint32_t count = 0;

    void Add(AINodeRef ref) {
        if (count < kMaxCandidates) refs[count++] = ref;
    }
    AINodeRef PickRandom() const { return refs[Random16A(count)]; }
};

}  // namespace

bool ChooseLaneTurn(const AINodeData& network, AINodeRef& current, AINodeRef previous, bool turning,
                    bool allowSwitchedOff, bool allowEverything) {
    const sAINode* from = StaticNode(network, previous);
    const sAINode* here = StaticNode(network, current);
    if (from == nullptr || here == nullptr || here->LinkCount() == 0) return false;
    const sFixedVector at = GetNodePosition(*here);
    const sFixedVector incoming = Unit2D(GetNodePosition(*from), at);

    sCandidates counted;
    for (uint32_t i = 0; i < here->LinkCount(); ++i) {
        const AINodeRef linked = MakeNodeRef(kNodeSourceStatic, network.Link(here->firstLink + i));
        // The sine below cannot tell straight on from straight back, both being near zero, so the
        // way back has to be excluded by reference.
        if (NodeRefsEqual(linked, previous)) continue;
        const sAINode& node = network.Node(NodeRefIndex(linked));
        if (node.IsSwitchedOff() && !allowSwitchedOff && !allowEverything) continue;
        if ((node.flags & sAINode::kFlagRestricted) && !allowEverything) continue;
        const sFixedVector outgoing = Unit2D(at, GetNodePosition(node));
        // The cross product of two unit vectors, shifted back to 4.12, is the sine of the turn: 30
        // degrees to the negative side gives about -2048. That fails the straight test (2048 is
        // not below 819) but passes the turning test (2048 > -820).
        const auto cross = static_cast<int32_t>(
            (int64_t{incoming.x} * outgoing.y - int64_t{incoming.y} * outgoing.x) >> kFixedShift);
        const bool counts = turning ? -cross > kTurnCross : std::abs(cross) < kStraightCross;
        if (counts) counted.Add(linked);
    }
    if (counted.count == 0) return false;
    current = counted.PickRandom();
    return true;
}

bool ChooseNextNode(const AINodeData& network, AINodeRef& current, AINodeRef previous, int32_t lane,
                    const sLinkInfo& link, bool allowSwitchedOff, bool allowEverything) {
    const sAINode* here = StaticNode(network, current);
    if (here == nullptr || here->LinkCount() == 0) return false;
    const sAINode* from = StaticNode(network, previous);
    // Lane 0 is the one that may turn; other lanes ask for straight on. A false from the lane
    // choice leaves current as it was, so the general choice below can still run.
    if (from != nullptr && lane != kNoLane && link.lanes > 1 && link.marked == 0 &&
        ChooseLaneTurn(network, current, previous, lane == 0, allowSwitchedOff, allowEverything)) {
        return true;
    }

    const sFixedVector at = GetNodePosition(*here);
    // Without a previous node there is no incoming direction; onward then stays empty and the draw
    // is among the usable links.
    const sFixedVector incoming = from != nullptr ? Unit2D(GetNodePosition(*from), at) : sFixedVector{0, 0, 0};
    sCandidates candidates;
    sCandidates onward;
    for (uint32_t i = 0; i < here->LinkCount(); ++i) {
        const AINodeRef linked = MakeNodeRef(kNodeSourceStatic, network.Link(here->firstLink + i));
        const sAINode& node = network.Node(NodeRefIndex(linked));
        if (!IsUsable(node, allowSwitchedOff, allowEverything)) continue;
        candidates.Add(linked);
        // A right-angle turn has a dot product of 0 and is kept; a 150-degree one has about -14.5
        // million and stays only in candidates.
        if (from != nullptr && Dot2D(Unit2D(at, GetNodePosition(node)), incoming) >= kOnwardDot) onward.Add(linked);
    }
    if (onward.count > 0) {
        current = onward.PickRandom();
        return true;
    }
    if (candidates.count == 0) return false;
    // Nothing within 135 degrees of straight on: any usable link, stepping
    // past the way back.
    uint32_t pick = Random16A(candidates.count);
    // With three candidates and the way back at 0, a draw of 0 moves on to 1. With a single
    // candidate (0 + 1) % 1 is 0 again, so at the end of a road the mover turns round.
    if (NodeRefsEqual(candidates.refs[pick], previous)) pick = (pick + 1) % candidates.count;
    current = candidates.refs[pick];
    return true;
}

// After a false, deadEnd must be read too: a dead end inside the stopping window fills in
// stopPoint and stopDistance and still answers false. Every other false leaves those two
// untouched.
bool GetJunctionStopPoint(AINodeRef ref, const sFixedVector& mover, sFixedVector& stopPoint, int32_t& stopDistance,
                          bool& deadEnd) {
    deadEnd = false;
    const sAINode* node = NodeRefSource(ref) != kNodeSourceNone ? ResolveNodeRef(ref) : nullptr;
    if (node == nullptr || !(node->flags & sAINode::kFlagTrafficLight)) return false;
    const sFixedVector at = GetNodePosition(*node);
    const bool isDeadEnd = node->LinkCount() == 1;
    if (!isDeadEnd && !TrafficLightMustStop(GetTrafficPhase(), mover, at)) return false;

    const sLinkInfo info = GetNodeLinkInfo(*node);
    const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(mover, at))));
    // The width is in whole units, the margin in 4.12. A width of 4 gives 16384 + 20480 = 36864,
    // or 9 units, so the window below runs from 10 to 17 units from the node.
    const int64_t margin = int64_t{info.totalWidth} * kFixedOne + kStopMargin;
    const int64_t beyond = distance - margin;
    if (beyond < kStopWindowNear || beyond > kStopWindowFar) return false;

    const int64_t stop = std::min(beyond, margin);
    auto back = [&](int32_t end, int32_t from) {
        return static_cast<int32_t>(end - (int64_t{end} - from) * stop / distance);
    };
    stopPoint = {back(at.x, mover.x), back(at.y, mover.y), back(at.z, mover.z)};
    stopDistance = static_cast<int32_t>(stop);
    if (isDeadEnd) {
        deadEnd = true;
        return false;
    }
    return true;
}

bool BuildNodeGates(AINodeRef ref, sNodeGates& gates) {
    const sAINode* node = NodeRefSource(ref) != kNodeSourceNone ? ResolveNodeRef(ref) : nullptr;
    if (node == nullptr || node->LinkCount() != 2) return false;
    const AINodeRef backRef = GetLinkedNodeRef(ref, 0);
    const AINodeRef onRef = GetLinkedNodeRef(ref, 1);
    const sAINode* back = NodeRefSource(backRef) != kNodeSourceNone ? ResolveNodeRef(backRef) : nullptr;
    const sAINode* on = NodeRefSource(onRef) != kNodeSourceNone ? ResolveNodeRef(onRef) : nullptr;
    if (back == nullptr || on == nullptr) return false;

    const sFixedVector n = GetNodePosition(*node);
    const sFixedVector a = GetNodePosition(*back);
    const sFixedVector b = GetNodePosition(*on);
    // Both directions follow the travel from link 0's node through this one to link 1's. Gate 0
    // looks the other way and so gets the negated vectors below.
    sFixedVector inbound{n.x - a.x, n.y - a.y, 0};
    sFixedVector outbound{b.x - n.x, b.y - n.y, 0};
    // An end on top of the node borrows the other side's direction.
    if (DistanceSquared(a, n) < kGateNearSquared) {
        NormaliseVector2D(outbound, outbound);
        inbound = outbound;
    } else if (DistanceSquared(b, n) < kGateNearSquared) {
        NormaliseVector2D(inbound, inbound);
        outbound = inbound;
    } else {
        NormaliseVector2D(inbound, inbound);
        NormaliseVector2D(outbound, outbound);
    }
    const sFixedVector sum{inbound.x + outbound.x, inbound.y + outbound.y, 0};
    const sFixedVector backward{-inbound.x, -inbound.y, 0};
    const sFixedVector sumBackward{-sum.x, -sum.y, 0};
    BuildLaneGate(gates.gates[0], backward, inbound, sumBackward, n, a, static_cast<uint8_t>(node->laneBits >> 4), 1, 1);
    BuildLaneGate(gates.gates[1], outbound, outbound, sum, n, b, static_cast<uint8_t>(node->laneBits & 15u), 0, 1);
    gates.facing[0] = backRef;
    gates.facing[1] = onRef;
    return true;
}

// --- sector nodes ------------------------------------------------------------

void ReleaseSectorHold(sSectorHold& holder) {
    if (!holder.held) return;
    holder.held = false;
    // A sector reset drops every record; a new one was never held.
    sSector* sector = SectorGrid().Sector(holder.cell);
    if (sector != nullptr && sector->refCount > 0) --sector->refCount;
}

// The old hold goes first, since a holder remembers a single cell. Holding the same sector again
// takes its count down by one and up again, for no net change.
void HoldSector(sSectorHold& holder, sSector& sector) {
    ReleaseSectorHold(holder);
    ++sector.refCount;
    holder.cell = sector.Cell();
    holder.held = true;
}

// Everything is reset, including an earlier preferred heading, so SetPreferredDirection has to
// come after this. A flags value of 1 keeps links into neighbour sectors without nodes among the
// candidates.
void InitSectorNodeChoice(sSectorNodeChoice& choice, AINodeRef current, const sFixedVector& reference,
                          sSectorHold* holder) {
    choice = sSectorNodeChoice{};
    choice.current = current;
    choice.referenceX = reference.x;
    choice.referenceY = reference.y;
    choice.holder = holder;
    choice.flags = 1;
}

void SetPreferredDirection(sSectorNodeChoice& choice, const sFixedVector& direction) {
    choice.preferred = {direction.x, direction.y, 0};
    choice.hasPreferred = true;
}

AINodeRef GetSectorNodeChoice(const sSectorNodeChoice& choice, int32_t& x, int32_t& y) {
    x = choice.x;
    y = choice.y;
    return choice.result;
}

namespace {

// entry doubles as scratch space: it is overwritten with each record looked at, so after a false
// it holds the last one scanned and must not be used.
bool FindBoundaryEntry(const cSectorNodeBlock& block, uint32_t node, sBoundaryEntry& entry) {
    for (uint32_t i = 0; i < block.BoundaryCount(); ++i) {
        entry = block.Boundary(i);
        if (entry.localNode == node) return true;
    }
    return false;
}

sSectorCell CellOfNumber(uint32_t number) {
    return MakeSectorCell(static_cast<int32_t>(number % kNodeSectorColumns),
                          static_cast<int32_t>(number / kNodeSectorColumns));
}

bool HasNodes(uint32_t sectorNumber) { return !GetSectorNodeBlock(MakeSectorNodeRef(sectorNumber, 0)).IsEmpty(); }

sFixedVector PositionOf(AINodeRef ref) {
    const sAINode* node = ResolveNodeRef(ref);
    return node != nullptr ? GetNodePosition2D(*node) : sFixedVector{0, 0, 0};
}

// crossed means that node already names the far side of the edge. boundary without crossed means
// the edge is still ahead, which is what sends ChooseNextSectorNode into its last step, where the
// neighbour may be loaded.
struct sSectorCandidate {
    AINodeRef node;
    sFixedVector direction;
    bool crossed;
    bool boundary;  // carries a crossing of its own
};

}  // namespace

// choice.current must belong to block, because its index is checked but its sector is not
// compared. An empty block or an index out of range leaves the choice as it was.
void ChooseNextSectorNode(const cSectorNodeBlock& block, sSectorNodeChoice& choice) {
    const uint32_t index = NodeRefIndex(choice.current);
    if (block.IsEmpty() || index >= block.NodeCount()) return;
    const uint32_t sector = block.SectorNumber();
    const sAINode& here = block.Node(index);
    const sFixedVector at = GetNodePosition2D(here);
    choice.x = at.x;
    choice.y = at.y;
    const sFixedVector incoming = Unit2D({choice.referenceX, choice.referenceY, 0}, at);

    const uint32_t own = here.LinkCount();
    const uint32_t count = own + ((here.flags & sAINode::kFlagBoundaryLink) ? 1 : 0);
    sSectorCandidate candidates[kMaxCandidates];
    uint32_t kept = 0;
    AINodeRef turnBack = kNoNodeRef;
    for (uint32_t j = 0; j < count && j < kMaxCandidates; ++j) {
        // Past the node's own links: its own crossing of the edge.
        const bool selfCrossing = j == own;
        const uint32_t local = selfCrossing ? index : block.Link(here.firstLink + j);
        const sAINode& node = block.Node(local);
        sSectorCandidate candidate{MakeSectorNodeRef(sector, local), {0, 0, 0}, false,
                                   (node.flags & sAINode::kFlagBoundaryLink) != 0};
        sBoundaryEntry entry{};
        if (candidate.boundary && FindBoundaryEntry(block, local, entry)) {
            const uint32_t neighbour = entry.NeighbourSector();
            if (SectorGrid().IsSwitchedOff(cSectorGrid::kSwitchSpawning, CellOfNumber(neighbour))) continue;
            if (HasNodes(neighbour)) {
                // The index just past a node's own links names its crossing, so the candidate
                // becomes the node on the far side and the mover skips the boundary node.
                candidate.node = GetLinkedNodeRef(candidate.node, node.LinkCount());
                if (NodeRefSource(candidate.node) == kNodeSourceNone) continue;
                candidate.crossed = true;
            } else if (choice.holder == nullptr && choice.flags == 0) {
                continue;
            }
        }
        if (candidate.crossed) {
            candidate.direction = Unit2D(at, PositionOf(candidate.node));
        } else if (selfCrossing) {
            // Leaving over the edge carries on the way the node was reached.
            const AINodeRef first = own > 0 ? MakeSectorNodeRef(sector, block.Link(here.firstLink)) : candidate.node;
            candidate.direction = Unit2D(PositionOf(first), at);
        } else {
            candidate.direction = Unit2D(at, GetNodePosition2D(node));
        }
        // Shifted down to 4.12, a 150-degree turn scores about -3547 and stays a candidate; a
        // 170-degree turn scores about -4034 and counts as turning back.
        if ((Dot2D(candidate.direction, incoming) >> kFixedShift) > kTurnBackDot) {
            candidates[kept++] = candidate;
        } else {
            turnBack = candidate.node;
        }
    }

    if (kept == 0) {
        choice.result = NodeRefSource(turnBack) != kNodeSourceNone && IsNodeRefLoaded(turnBack) ? turnBack : kNoNodeRef;
        return;
    }
    uint32_t pick = 0;
    if (choice.hasPreferred) {
        int64_t best = 0;
        for (uint32_t i = 0; i < kept; ++i) {
            const int64_t dot = Dot2D(candidates[i].direction, choice.preferred);
            // The first candidate seeds best, so a choice comes out even when the dot products are
            // all negative. With >= the later of two equal candidates wins.
            if (i == 0 || dot >= best) {
                best = dot;
                pick = i;
            }
        }
    } else {
        pick = Random16A(kept);
    }
    const sSectorCandidate& chosen = candidates[pick];
    choice.result = chosen.node;
    if (!chosen.boundary || chosen.crossed) return;

    // About to leave over an edge whose sector is not there yet.
    sBoundaryEntry entry{};
    if (!FindBoundaryEntry(block, NodeRefIndex(chosen.node), entry)) return;
    const uint32_t neighbour = entry.NeighbourSector();
    const sSectorCell cell = CellOfNumber(neighbour);
    const sSector* record = SectorGrid().Sector(cell);
    if ((record == nullptr || !record->loaded) && choice.holder != nullptr) {
        // LoadSectorNow runs before HoldSector gives up the previous hold, so the old sector keeps
        // its count while the new one loads.
        HoldSector(*choice.holder, SectorGrid().LoadSectorNow(cell.column, cell.row));
    }
    // Asked again because the load above may have brought in nodes. If there is still no far node,
    // the result stays on this side of the edge, which for the node's own crossing is the current
    // node itself.
    if (HasNodes(neighbour)) {
        const sAINode& node = block.Node(NodeRefIndex(chosen.node));
        const AINodeRef beyond = GetLinkedNodeRef(chosen.node, node.LinkCount());
        if (NodeRefSource(beyond) != kNodeSourceNone) choice.result = beyond;
    }
}
