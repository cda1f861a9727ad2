#pragma once
// The AI navigation node array: every node's world position and the counter
// through which areas switch nodes off. Loading "ai.bin" and the links
// between nodes come with the navigation code; until then the array is
// filled by whoever needs nodes.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/foundation/FixedMath.h"

class cAINode {
public:
    explicit cAINode(const sFixedVector& position) : mPosition(position) {}

    const sFixedVector& Position() const { return mPosition; }

    // Areas that overlap count separately; a node is off while any holds it.
    // The counter is two bits wide and wraps, as the node record stores it.
    void SwitchOff(bool on) { mSwitchOff = static_cast<uint8_t>((mSwitchOff + (on ? 1 : 3)) & 3); }
    uint8_t SwitchOffCount() const { return mSwitchOff; }
    bool IsSwitchedOff() const { return mSwitchOff != 0; }

private:
    sFixedVector mPosition;
    uint8_t mSwitchOff = 0;
};

// A node reference: the node's index in the array.
using tNodeRef = uint16_t;

class cAINodeArray {
public:
    int32_t Count() const { return static_cast<int32_t>(mNodes.size()); }

    // Null for a reference outside the array.
    cAINode* ResolveNodeRef(tNodeRef ref) {
        return ref < mNodes.size() ? &mNodes[ref] : nullptr;
    }
    const sFixedVector& GetNodePosition(const cAINode& node) const { return node.Position(); }

    // Replaces the array with nodes at the positions, all switched on.
    void SetNodes(std::span<const sFixedVector> positions);
    void Clear() { mNodes.clear(); }

private:
    std::vector<cAINode> mNodes;
};

cAINodeArray& AINodes();
