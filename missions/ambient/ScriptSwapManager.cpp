/*
 * Keeps a table of object groups and polls the player's position against the doors of the
 * interiors in it. Setup fills the table and starts Update, which calls Scan while the interior
 * handler is idle; Scan picks an entry and HandOver copies it into the handler's record.
 * SetObjectGroupState and ApplyGroup serve callers outside that loop. Lookups by group stop at the
 * first match, so for groups 3 and 9, which have two entries, the earlier row is the one found.
 */
#include "missions/ambient/ScriptSwapManager.h"

#include <cstdlib>

#include "engine/foundation/Trace.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/ScriptPlayer.h"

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
// The flag is kept per entry and the last door added wins, so door 131 gives group 0 a flag of 1.
// The offsets are 20 units along y and 10 along x.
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
    // An interior's entry must exist before its doors, because AddDoor looks it up by group.
    AddEntry(kFirstInteriorGroup, sSwapEntry::kInterior, kStartState, kFirstInteriorTarget, 0);
    for (const sSwapDoor& door : kFirstInteriorDoors) AddDoor(kFirstInteriorGroup, door);
    AddEntry(kSecondInteriorGroup, sSwapEntry::kInterior, kStartState, kSecondInteriorTarget, 0);
    AddDoor(kSecondInteriorGroup, kSecondInteriorDoor);
    // Two interiors and thirteen swaps fill the 15 entries exactly; one more row needs a larger
    // kMaxEntries, or AddEntry refuses it and the loop ends.
    for (const sGroupSwap& swap : kGroupSwaps) {
        if (!AddEntry(swap.group, sSwapEntry::kGroupSwap, kStartState, swap.targetState, swap.missionId)) break;
    }
    SetState(MVK_SCRIPT_FN(cScriptSwapManager::Update));
}

// Widened before abs because the lowest 32-bit value has no positive counterpart in 32 bits.
bool IsNearSwapDoor(int32_t dx, int32_t dy) {
    return std::abs(int64_t{dx}) < kSwapDoorReach && std::abs(int64_t{dy}) < kSwapDoorReach;
}

void cScriptSwapManager::Update() {
    ClearCallbacks();
    EnterState("cScriptSwapManager::Update");
    // While the handler is active no scan is made, and the next look comes after 30 frames instead
    // of 10.
    int32_t frames = kBusyFrames;
    if (!mInterior.IsActive()) {
        Scan();
        frames = kScanFrames;
    }
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cScriptSwapManager::Update)));
}

int32_t cScriptSwapManager::Scan() {
    const sFixedVector player = GetScriptPlayer(0).GetPosition();
    // Only the last entry that triggers is handed over: a second set-up
    // over a handler already set up would lose the first one's door props.
    int32_t chosen = -1;
    for (uint32_t n = 0; n < mEntryCount; ++n) {
        const sSwapEntry& entry = mEntries[n];
        if (entry.kind != sSwapEntry::kInterior || entry.doorCount == 0) continue;
        for (uint32_t door = 0; door < entry.doorCount && door < sSwapEntry::kMaxDoors; ++door) {
            const sFixedVector& at = entry.doorPositions[door];
            if (IsNearSwapDoor(player.x - at.x, player.y - at.y)) {
                chosen = static_cast<int32_t>(n);
                // Leaves the door loop only; later entries are still tested and may replace the
                // choice. With the present positions the two interiors lie over 1400 units apart
                // in x, so one at most can trigger.
                break;
            }
        }
    }
    if (chosen >= 0) HandOver(mEntries[static_cast<size_t>(chosen)]);
    return chosen;
}

void cScriptSwapManager::HandOver(sSwapEntry& entry) {
    sInteriorRecord record;
    record.doorCount = static_cast<int32_t>(entry.doorCount);
    // Both slots are copied whatever the count; for group 8 the second holds zeros, and doorCount
    // tells the handler how many are real.
    for (uint32_t door = 0; door < sSwapEntry::kMaxDoors; ++door) {
        record.doorClasses[door] = static_cast<int32_t>(entry.doorIds[door]);
        record.doorPositions[door] = entry.doorPositions[door];
        record.doorHeadings[door] = entry.doorHeadings[door];
        record.doorTravel[door] = entry.doorOffsets[door];
        record.doors[door].Assign(entry.handles[door]);
    }
    record.option = entry.doorFlag;
    record.doorState = static_cast<int32_t>(entry.handleWord);
    mInterior.noTriggers = entry.doorFlag;
    mInterior.Setup(static_cast<int32_t>(entry.group), record);
    mInterior.SetSwapValue(static_cast<int32_t>(entry.targetState));
}

bool cScriptSwapManager::SetObjectGroupState(uint32_t group, uint32_t state) {
    for (uint32_t n = 0; n < mEntryCount; ++n) {
        sSwapEntry& entry = mEntries[n];
        if (entry.group != group) continue;
        // An interior is refused here. The call below needs its leading colons: without them the
        // name would mean this method, which would call itself without end.
        if (entry.kind != sSwapEntry::kGroupSwap) return false;
        ::SetObjectGroupState(static_cast<int32_t>(group), static_cast<int32_t>(state));
        entry.state = state;
        return true;
    }
    return false;
}

bool cScriptSwapManager::ApplyGroup(uint32_t group) {
    for (uint32_t n = 0; n < mEntryCount; ++n) {
        const sSwapEntry& entry = mEntries[n];
        if (entry.group != group) continue;
        // Group 1 has target 1 and passes; group 6, with target 3, is refused, and so is group 3,
        // whose first entry has target 2. Interior group 8 also has target 1, but
        // SetObjectGroupState then turns it down by its kind.
        if (entry.targetState != 1) return false;
        return SetObjectGroupState(group, 1);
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
    // A count of 0 makes AddDoor fill the slots from the first again when Setup is run a second
    // time.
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
        // The count before the increment is the next free slot, so doors keep the order in which
        // Setup adds them.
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
