#pragma once
// The AI navigation node array: every node's world position and the counter
// through which areas switch nodes off. Loading "ai.bin" and the links
// between nodes come with the navigation code; until then the array is
// filled by whoever needs nodes.

#include <cstddef>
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

// Start-up. Reads nothing yet: "ai.bin" arrives with the navigation code,
// and the array stays as its users fill it. Makes the task heap at its end.
bool LoadAINodes();

// The node record as "ai.bin", the sector node blocks and the dynamic node
// slots all store it.
struct sAINode {
    // flags
    static constexpr uint16_t kFlagSwitchOffMask = 3u << 0;
    static constexpr uint16_t kFlagLinkCountShift = 2;
    static constexpr uint16_t kFlagLinkCountMask = 7u << kFlagLinkCountShift;
    static constexpr uint16_t kFlagMarkedLink = 1u << 5;
    static constexpr uint16_t kFlagDynamic = 1u << 6;

    uint16_t firstLink;
    uint16_t flags;
    int16_t x;  // world x >> 9
    int16_t y;  // world y >> 9
    int8_t z;   // world z >> 11
    uint8_t laneBits;
};
static_assert(sizeof(sAINode) == 10);
static_assert(offsetof(sAINode, flags) == 2 && offsetof(sAINode, x) == 4 && offsetof(sAINode, y) == 6 &&
              offsetof(sAINode, z) == 8 && offsetof(sAINode, laneBits) == 9);

// A node anywhere in the network: the low 16 bits are the index, bits 16-17
// the source; a sector reference keeps its sector number in bits 18-31.
using AINodeRef = uint32_t;

constexpr uint32_t kNodeSourceStatic = 0;
constexpr uint32_t kNodeSourceSector = 1;
constexpr uint32_t kNodeSourceDynamic = 2;
constexpr uint32_t kNodeSourceNone = 3;

constexpr uint32_t NodeRefSource(AINodeRef ref) { return (ref >> 16) & 3u; }
constexpr uint32_t NodeRefIndex(AINodeRef ref) { return ref & 0xFFFFu; }
constexpr uint32_t NodeRefSectorNumber(AINodeRef ref) { return ref >> 18; }

// Whether the node can be used now: static nodes always, sector nodes while
// their sector is resident, loaded and spawning there is on, dynamic nodes
// while their owner lives, the no-node never.
bool IsNodeRefLoaded(AINodeRef ref);
