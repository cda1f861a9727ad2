#include "engine/peds/AINodes.h"

#include "engine/ai/AITaskPool.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/DynamicNodes.h"

void cAINodeArray::SetNodes(std::span<const sFixedVector> positions) {
    mNodes.clear();
    mNodes.reserve(positions.size());
    for (const sFixedVector& position : positions) mNodes.emplace_back(position);
}

cAINodeArray& AINodes() {
    static cAINodeArray nodes;
    return nodes;
}

bool LoadAINodes() {
    // The task heap is made last.
    TaskMemory().Init();
    return true;
}

bool IsNodeRefLoaded(AINodeRef ref) {
    switch (NodeRefSource(ref)) {
        case kNodeSourceStatic:
            return true;
        case kNodeSourceSector: {
            const uint32_t number = NodeRefSectorNumber(ref);
            const auto column = static_cast<int32_t>(number % kSectorColumns);
            const auto row = static_cast<int32_t>(number / kSectorColumns);
            // Sector numbers past the grid name no sector.
            if (row >= kSectorRows) return false;
            const sSectorCell cell = MakeSectorCell(column, row);
            const cSectorGrid& grid = SectorGrid();
            const sSector* sector = grid.Sector(cell);
            return grid.IsResident(cell) && sector != nullptr && sector->loaded &&
                   !grid.IsSwitchedOff(cSectorGrid::kSwitchSpawning, cell);
        }
        case kNodeSourceDynamic: {
            // Only the low byte names the slot; bytes past the table name none.
            const uint32_t slot = NodeRefIndex(ref) & 0xFFu;
            if (slot >= kDynamicNodeSlotCount) return false;
            return DynamicNodeSlots().slots[slot].owner.Target() != nullptr;
        }
        default:
            return false;
    }
}
