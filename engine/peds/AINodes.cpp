#include "engine/peds/AINodes.h"

void cAINodeArray::SetNodes(std::span<const sFixedVector> positions) {
    mNodes.clear();
    mNodes.reserve(positions.size());
    for (const sFixedVector& position : positions) mNodes.emplace_back(position);
}

cAINodeArray& AINodes() {
    static cAINodeArray nodes;
    return nodes;
}
