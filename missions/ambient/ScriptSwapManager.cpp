#include "missions/ambient/ScriptSwapManager.h"

#include "engine/foundation/Trace.h"
#include "script/runtime/MissionControlCommands.h"

namespace {

constexpr int32_t kUnit = 4096;

constexpr uint32_t kStartState = 0;

struct sGroupSwap {
    uint32_t missionId;
    uint32_t group;
    uint32_t targetState;
};

// Swaps of object groups alone, gated by the story mission that changes
// them; groups 3 and 9 change twice, by two missions.
constexpr std::array<sGroupSwap, 13> kGroupSwaps{{
    {948, 1, 1},
    {996, 2, 1},
    {996, 3, 2},
    {998, 3, 3},
    {963, 4, 1},
    {988, 5, 1},
    {1003, 6, 3},
    {1003, 7, 3},
    {976, 9, 3},
    {978, 9, 0},
    {969, 12, 1},
    {945, 13, 1},
    {1001, 14, 2},
}};

// The two interiors with sliding doors: group 0 has two doors, group 8
// one. Positions and offsets in their stored form.
constexpr uint32_t kFirstInteriorGroup = 0;
constexpr uint32_t kFirstInteriorTarget = 3;
constexpr std::array<sSwapDoor, 2> kFirstInteriorDoors{{
    {130, {-1306624, -2416640, 0}, -90, {0, 20 * kUnit, 0}, 0},
    {131, {-1034240, -2324480, 0}, 0, {10 * kUnit, 0, 0}, 1},
}};
constexpr uint32_t kSecondInteriorGroup = 8;
constexpr uint32_t kSecondInteriorTarget = 1;
constexpr sSwapDoor kSecondInteriorDoor{60, {4945879, -1513472, 0}, 180, {0, 0, 5 * kUnit}, 0};

}  // namespace

void cScriptSwapManager::Setup() {
    mEntryCount = 0;
    AddEntry(kFirstInteriorGroup, sSwapEntry::kInterior, kStartState, kFirstInteriorTarget, 0);
    for (const sSwapDoor& door : kFirstInteriorDoors) AddDoor(kFirstInteriorGroup, door);
    AddEntry(kSecondInteriorGroup, sSwapEntry::kInterior, kStartState, kSecondInteriorTarget, 0);
    AddDoor(kSecondInteriorGroup, kSecondInteriorDoor);
    for (const sGroupSwap& swap : kGroupSwaps) {
        if (!AddEntry(swap.group, sSwapEntry::kGroupSwap, kStartState, swap.targetState, swap.missionId)) break;
    }
    SetState(MVK_SCRIPT_FN(cScriptSwapManager::Update));
}

void cScriptSwapManager::Update() {}

bool cScriptSwapManager::SetObjectGroupState(uint32_t group, uint32_t state) {
    for (uint32_t n = 0; n < mEntryCount; ++n) {
        sSwapEntry& entry = mEntries[n];
        if (entry.group != group) continue;
        if (entry.kind != sSwapEntry::kGroupSwap) return false;
        ::SetObjectGroupState(static_cast<int32_t>(group), static_cast<int32_t>(state));
        entry.state = state;
        return true;
    }
    return false;
}

bool cScriptSwapManager::AddEntry(uint32_t group, uint32_t kind, uint32_t state, uint32_t targetState,
                                  uint32_t missionId) {
    if (mEntryCount >= kMaxEntries) {
        Trace("cScriptSwapManager: the table is full, group %u not added", group);
        return false;
    }
    sSwapEntry& entry = mEntries[mEntryCount];
    entry.group = group;
    entry.kind = kind;
    entry.state = state;
    entry.targetState = targetState;
    entry.doorCount = 0;
    entry.missionId = missionId;
    ::SetObjectGroupState(static_cast<int32_t>(group), static_cast<int32_t>(state));
    ++mEntryCount;
    return true;
}

bool cScriptSwapManager::AddDoor(uint32_t group, const sSwapDoor& door) {
    for (uint32_t n = 0; n < mEntryCount; ++n) {
        sSwapEntry& entry = mEntries[n];
        if (entry.group != group) continue;
        if (entry.doorCount >= sSwapEntry::kMaxDoors) {
            Trace("cScriptSwapManager: group %u has all its doors, door %u not added", group, door.id);
            return false;
        }
        const uint32_t slot = entry.doorCount;
        entry.doorIds[slot] = door.id;
        entry.doorPositions[slot] = door.position;
        entry.doorHeadings[slot] = door.heading;
        entry.doorOffsets[slot] = door.offset;
        entry.doorFlag = door.flag;
        ++entry.doorCount;
        return true;
    }
    Trace("cScriptSwapManager: no entry of group %u for door %u", group, door.id);
    return false;
}
