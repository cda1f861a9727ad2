#pragma once
// The node-by-node decisions of a vehicle or ped wandering the network
// without a planned route: the next link at an ai.bin node (keeping lane
// discipline on multi-lane roads) or at a sector node (with a preferred
// heading, crossing into the next sector), where to stop before a
// traffic-light junction, and the lane gates of a plain two-link node.

#include <cstdint>

#include "engine/core/SectorGrid.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/LaneGate.h"
#include "engine/peds/AINodes.h"

class cSectorNodeBlock;

inline constexpr int32_t kNoLane = -1;

// current names the ai.bin node just reached and, on true, the node chosen.
// previous is kNoNodeRef when the mover came from nowhere in particular.
// With a lane on an unmarked multi-lane link, lane discipline is tried
// first; otherwise a link within 135 degrees of straight on is preferred,
// and the way back is taken only when nothing else is usable.
bool ChooseNextNode(const AINodeData& network, AINodeRef& current, AINodeRef previous, int32_t lane,
                    const sLinkInfo& link, bool allowSwitchedOff, bool allowEverything);
// Lane discipline at an ai.bin node: without turning, only links within
// about 11.5 degrees of straight on; with turning, straight on or toward
// the side where the cross product of the incoming and outgoing directions
// is negative. The way back is never taken.
bool ChooseLaneTurn(const AINodeData& network, AINodeRef& current, AINodeRef previous, bool turning,
                    bool allowSwitchedOff, bool allowEverything);

// Where a mover approaching a traffic-light node must stop: true with the
// stop point and the stopping distance when the signal holds the approach
// and the mover is 1.0 to 8.0 units beyond the node's margin (the road's
// width plus 5 units). A dead end (one link) always stops, sets deadEnd and
// answers false.
bool GetJunctionStopPoint(AINodeRef node, const sFixedVector& mover, sFixedVector& stopPoint, int32_t& stopDistance,
                          bool& deadEnd);

// Gate 0 faces back toward the node of link 0, gate 1 on toward the node
// of link 1.
struct sNodeGates {
    sLaneGate gates[2];
    AINodeRef facing[2];
};
// False, with the gates untouched, unless the node has exactly two links
// and both ends are there.
bool BuildNodeGates(AINodeRef node, sNodeGates& gates);

// A task's hold on one sector: while held, the sector stays resident.
struct sSectorHold {
    sSectorCell cell;
    bool held = false;
};
void HoldSector(sSectorHold& holder, sSector& sector);
void ReleaseSectorHold(sSectorHold& holder);

// One choice of the next node at a node of a sector node block.
struct sSectorNodeChoice {
    AINodeRef result = kNoNodeRef;
    int32_t x = 0;  // the current node, 4.12
    int32_t y = 0;
    AINodeRef current = kNoNodeRef;
    // Where the mover came from; the incoming direction runs from here.
    int32_t referenceX = 0;
    int32_t referenceY = 0;
    // The preferred heading is kept by value, so the caller's vector need
    // not outlive the choice.
    sFixedVector preferred{0, 0, 0};
    bool hasPreferred = false;
    // With a holder, a sector about to be entered is loaded and held.
    sSectorHold* holder = nullptr;
    // Set: links to a neighbour sector that is not there stay candidates.
    uint8_t flags = 0;
};

void InitSectorNodeChoice(sSectorNodeChoice& choice, AINodeRef current, const sFixedVector& reference,
                          sSectorHold* holder);
// direction: a unit 2-D vector.
void SetPreferredDirection(sSectorNodeChoice& choice, const sFixedVector& direction);
// Fills choice.result: a link that does not turn back (the one closest to
// the preferred heading, else a random one), crossing into the neighbour
// sector where the link leads over the edge; failing that the way back
// while it is usable; failing that no node.
void ChooseNextSectorNode(const cSectorNodeBlock& block, sSectorNodeChoice& choice);
AINodeRef GetSectorNodeChoice(const sSectorNodeChoice& choice, int32_t& x, int32_t& y);
