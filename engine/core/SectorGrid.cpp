#include "engine/core/SectorGrid.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/ProcessLists.h"
#include "engine/foundation/WeakRef.h"

namespace {

constexpr int32_t kSectorSize = 50;
constexpr int32_t kOriginX = 3500;
constexpr int32_t kOriginY = 2500;

}  // namespace

sSectorCell WorldToSector(int32_t x, int32_t y) {
    const int32_t column = std::clamp(((x >> kFixedShift) + kOriginX) / kSectorSize, 0, kSectorColumns - 1);
    const int32_t row = std::clamp(((y >> kFixedShift) + kOriginY) / kSectorSize, 0, kSectorRows - 1);
    return {static_cast<uint8_t>(row), static_cast<uint8_t>(column)};
}

sSector::sSector() {
    for (cListLink<cEntity>& list : entityLists) list.MakeEmpty();
}

cSectorGrid::cSectorGrid() : mSectors(std::make_unique<std::unique_ptr<sSector>[]>(kSectorCount)) {}

cSectorGrid::~cSectorGrid() = default;

sSector& cSectorGrid::MakeResident(sSectorCell cell, bool loaded) {
    std::unique_ptr<sSector>& slot = mSectors[SectorIndex(cell)];
    if (!slot) {
        slot = std::make_unique<sSector>();
        slot->column = cell.column;
        slot->row = cell.row;
    }
    slot->loaded = slot->loaded || loaded;
    return *slot;
}

// Nothing streams yet: the record simply counts as loaded.
sSector& cSectorGrid::LoadSectorNow(int32_t column, int32_t row) {
    return MakeResident({static_cast<uint8_t>(row), static_cast<uint8_t>(column)}, true);
}

void cSectorGrid::AddToSector(sSector& sector, sSectorCell cell, cEntity& entity) {
    if (entity.IsScriptOwned()) ++sector.refCount;
    entity.OnEnterSector(cell, sector);
    entity.cEntity::tSectorLink::InsertBefore(&sector.entityLists[entity.ProcessListIndex() % kSectorEntityLists]);
}

void cSectorGrid::RemoveFromSector(sSector& sector, sSectorCell cell, cEntity& entity) {
    entity.OnLeaveSector(cell);
    if (entity.IsScriptOwned() && sector.refCount > 0) --sector.refCount;
    entity.cEntity::tSectorLink::Unlink();
}

sSector* cSectorGrid::FindSectorHolding(const cEntity& entity) const {
    const cListLink<cEntity>* target = &entity;
    for (int32_t index = 0; index < kSectorCount; ++index) {
        sSector* sector = mSectors[index].get();
        if (!sector || !sector->loaded) continue;
        for (const cListLink<cEntity>& list : sector->entityLists) {
            for (const cListLink<cEntity>* link = list.mNext; link != &list; link = link->mNext) {
                if (link == target) return sector;
            }
        }
    }
    return nullptr;
}

void cSectorGrid::EvictEntities(sSector& sector, sSectorCell cell) {
    mEvicting = true;
    mEvictingCell = cell;
    for (cListLink<cEntity>& list : sector.entityLists) {
        while (!list.IsEmptyList()) {
            cEntity* entity = list.mNext->Object();
            // The entity's own operations may delete it.
            cWeakRef hold;
            hold.Assign(entity);
            entity->OnSectorUnloaded();
            if (!hold.Target()) continue;
            if (entity->IsInSectorList()) RemoveFromSector(sector, cell, *entity);
            entity->Delete(true);
        }
    }
    mEvicting = false;
}

void cSectorGrid::DestroySector(sSectorCell cell) {
    sSector* sector = Sector(cell);
    if (!sector) return;
    EvictEntities(*sector, cell);
    mSectors[SectorIndex(cell)].reset();
}

void cSectorGrid::ResetSectors() {
    for (int32_t index = 0; index < kSectorCount; ++index) {
        sSector* sector = mSectors[index].get();
        if (!sector) continue;
        const sSectorCell cell{static_cast<uint8_t>(sector->row), static_cast<uint8_t>(sector->column)};
        EvictEntities(*sector, cell);
        ProcessLists().FlushDeferredDeletes();
        mSectors[index].reset();
    }
}

// Stand-ins until the switch table is built.
bool cSectorGrid::IsSwitchedOff(int32_t, sSectorCell) const { return false; }
void cSectorGrid::IncrementSwitch(int32_t, sSectorCell, sSectorCell) {}
void cSectorGrid::DecrementSwitch(int32_t, sSectorCell, sSectorCell) {}

cEntity* cSectorEntityIterator::Begin(const sFixedVector&, int32_t, uint32_t listMask) {
    mListMask = listMask;
    mCurrent = nullptr;
    return mCurrent;
}

cEntity* cSectorEntityIterator::Next() { return nullptr; }

int32_t cSectorEntityIterator::Collect(std::span<cEntity*>) { return 0; }

cSectorGrid& SectorGrid() {
    static cSectorGrid grid;
    return grid;
}

// Sector data is not streamed yet, so nothing points into the heap.
void FixupWorldSectorData() {}
