#pragma once
// The world's grid of 140 x 100 sectors of 50 units, whose entity lists and
// data stream in around the players.
//
// For now the grid holds only what the entity base needs: the cell of a
// position, the sector records with their 13 entity lists and reference
// counts, and a way to make a sector resident. Streaming "world.bin" around
// the players comes later; until then a record counts as loaded as soon as
// it exists unless it is made without data.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/foundation/ListNode.h"

class cEntity;
struct sFixedVector;

inline constexpr int32_t kSectorColumns = 140;
inline constexpr int32_t kSectorRows = 100;
inline constexpr int32_t kSectorCount = kSectorColumns * kSectorRows;
inline constexpr int32_t kSectorEntityLists = 13;

// Passed row first, then column.
struct sSectorCell {
    uint8_t row = 0;
    uint8_t column = 0;

    friend bool operator==(const sSectorCell&, const sSectorCell&) = default;
};

sSectorCell WorldToSector(int32_t x, int32_t y);
inline int32_t SectorIndex(sSectorCell cell) { return cell.column * kSectorRows + cell.row; }

struct sSector {
    sSector();
    sSector(const sSector&) = delete;
    sSector& operator=(const sSector&) = delete;

    uint8_t refCount = 0;
    // List n holds the entities of process list n, linked through their
    // sector links.
    std::array<cListLink<cEntity>, kSectorEntityLists> entityLists;
    bool loaded = false;
    int32_t column = 0;
    int32_t row = 0;
};

class cSectorGrid {
public:
    cSectorGrid();
    ~cSectorGrid();
    cSectorGrid(const cSectorGrid&) = delete;
    cSectorGrid& operator=(const cSectorGrid&) = delete;

    // Null while the cell has no record.
    sSector* Sector(sSectorCell cell) const { return mSectors[SectorIndex(cell)].get(); }
    bool IsResident(sSectorCell cell) const { return Sector(cell) != nullptr; }

    // Creates the cell's record when it has none; loaded tells whether its
    // data counts as in memory. Stands in for the streaming windows.
    sSector& MakeResident(sSectorCell cell, bool loaded = true);
    // Makes the sector's data resident before returning.
    sSector& LoadSectorNow(int32_t column, int32_t row);
    // Evicts the sector's entities, then drops the record.
    void DestroySector(sSectorCell cell);
    // Destroys every record.
    void ResetSectors();

    // Script-held entities count in the sector's reference count.
    void AddToSector(sSector& sector, sSectorCell cell, cEntity& entity);
    void RemoveFromSector(sSector& sector, sSectorCell cell, cEntity& entity);
    // The resident sector whose lists hold the entity; null when none does.
    sSector* FindSectorHolding(const cEntity& entity) const;

    // The per-sector world switches, two bits per sector and kind: spawning
    // and car generation switched off by areas and scripts.
    static constexpr int32_t kSwitchSpawning = 0;
    static constexpr int32_t kSwitchCarGenerators = 1;
    bool IsSwitchedOff(int32_t kind, sSectorCell cell) const;
    // Add or take 1 (modulo 4) over every cell from..to, both included.
    void IncrementSwitch(int32_t kind, sSectorCell from, sSectorCell to);
    void DecrementSwitch(int32_t kind, sSectorCell from, sSectorCell to);

    // The cell whose entities are being evicted right now; entities moving
    // during their eviction must not re-enter it.
    bool IsEvicting(sSectorCell cell) const { return mEvicting && mEvictingCell == cell; }

private:
    void EvictEntities(sSector& sector, sSectorCell cell);

    std::unique_ptr<std::unique_ptr<sSector>[]> mSectors;
    bool mEvicting = false;
    sSectorCell mEvictingCell{};
};

cSectorGrid& SectorGrid();

// Walks the entities of the resident sectors around a point, list by list.
class cSectorEntityIterator {
public:
    // Covers the cells from WorldToSector(centre - radius) to
    // WorldToSector(centre + radius); listMask selects lists 0-12. Returns
    // the first entity, null when there is none.
    cEntity* Begin(const sFixedVector& centre, int32_t radius, uint32_t listMask);
    // The next entity; null at the end.
    cEntity* Next();
    // Fills out from the current entity on and returns how many; callers
    // that delete entities collect them first.
    int32_t Collect(std::span<cEntity*> out);

private:
    uint32_t mListMask = 0;
    sSectorCell mFrom{};
    sSectorCell mTo{};
    sSectorCell mCell{};
    int32_t mList = 0;
    cEntity* mCurrent = nullptr;
};

// Rewrites the sector data's pointers into the resource heap after a
// compaction.
void FixupWorldSectorData();
