#pragma once
// The route search's policies: ordinary route planning, and the two the GPS
// uses (one with a heading-aware estimate, one with the Manhattan estimate
// that lets restricted nodes through). Costs and estimates are whole units
// kept to 16 bits.

#include "engine/peds/NodeSearch.h"

// Links cost their 2-D length; the estimate is the Manhattan distance.
// With the neighbour flag, links to restricted nodes are skipped; without
// it, links to switched-off nodes as well.
class cWorldNodePathControl : public iAStarPathControl {
public:
    uint16_t GetLinkCost(AINodeRef from, AINodeRef to) const override;
    uint16_t GetEstimate(AINodeRef previous, AINodeRef node, AINodeRef goal) const override;
    void GetNeighbours(AINodeRef node, sNodeNeighbours& out, bool neighbourFlag, bool& stop) const override;
    void GetNodePositions(AINodeRef a, AINodeRef b, sFixedVector& positionA, sFixedVector& positionB) const override;
};

// Every link; the estimate halves the distance when the search heads
// straight at the goal and keeps it whole when it heads across or away.
class cGPSNodePathControl : public iAStarPathControl {
public:
    uint16_t GetLinkCost(AINodeRef from, AINodeRef to) const override;
    uint16_t GetEstimate(AINodeRef previous, AINodeRef node, AINodeRef goal) const override;
    void GetNeighbours(AINodeRef node, sNodeNeighbours& out, bool neighbourFlag, bool& stop) const override;
    void GetNodePositions(AINodeRef a, AINodeRef b, sFixedVector& positionA, sFixedVector& positionB) const override;
};

// The GPS route: restricted nodes are never skipped, switched-off ones only
// without the neighbour flag.
class cGPSNodeManhattenPathControl : public cWorldNodePathControl {
public:
    void GetNeighbours(AINodeRef node, sNodeNeighbours& out, bool neighbourFlag, bool& stop) const override;
};
