#pragma once
// The script swap manager: the main script's world object that keeps the
// city's object-group swaps (buildings that change once a story mission is
// done) and the interiors the player walks into through sliding doors.
// What exists so far is its table of swap entries and the world start that
// builds it (Setup); watching the player near an entrance comes with the
// interior handler.

#include <array>
#include <span>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/ScriptProcess.h"

struct sSwapEntry {
    static constexpr uint32_t kMaxDoors = 2;
    // An interior with doors, which the manager's update tests against the
    // player, or an object-group swap alone, which it skips.
    static constexpr uint32_t kInterior = 0;
    static constexpr uint32_t kGroupSwap = 1;

    uint32_t group = 0;
    uint32_t kind = kInterior;
    // The group's state now, and the one the mission director gives it once
    // the gating mission is done.
    uint32_t state = 0;
    uint32_t targetState = 0;
    uint32_t doorCount = 0;
    std::array<uint32_t, kMaxDoors> doorIds{};
    std::array<sFixedVector, kMaxDoors> doorPositions{};
    std::array<int32_t, kMaxDoors> doorHeadings{};  // whole degrees
    std::array<sFixedVector, kMaxDoors> doorOffsets{};
    // One per entry: the last door added sets it.
    uint8_t doorFlag = 0;
    // Filled by the manager while the player is inside.
    std::array<Entity, 2> handles{};
    uint32_t handleWord = 0;
    // The story mission that gates the swap; 0 for none.
    uint32_t missionId = 0;
};

// One door of an interior entrance as the set-up adds it.
struct sSwapDoor {
    uint32_t id = 0;
    sFixedVector position{};
    int32_t heading = 0;
    sFixedVector offset{};
    uint8_t flag = 0;
};

class cScriptSwapManager : public cScriptProcess<cScriptSwapManager, 10> {
public:
    static constexpr uint32_t kMaxEntries = 15;

    cScriptSwapManager() = default;
    cScriptSwapManager(const cScriptSwapManager&) = delete;
    cScriptSwapManager& operator=(const cScriptSwapManager&) = delete;

    // The world start: the table rebuilt from empty (every group put in
    // state 0), then the manager runs (Update).
    void Setup();

    // --- states ---
    // Watches the player near the interiors' entrances.
    void Update();

    // What missions change of a group: the first entry of the group, when
    // it is a group swap, puts the world's group in the state and keeps it
    // as its own. An interior's entry, whose group its handler switches, or
    // a group without an entry is left alone (false).
    bool SetObjectGroupState(uint32_t group, uint32_t state);
    // The group switched on.
    bool ApplyGroup(uint32_t group) { return SetObjectGroupState(group, 1); }

    uint32_t EntryCount() const { return mEntryCount; }
    // n below EntryCount.
    const sSwapEntry& Entry(uint32_t n) const { return mEntries[n]; }
    // The entries held, for the mission director's effects, which store
    // the state they apply.
    std::span<sSwapEntry> Entries() { return {mEntries.data(), mEntryCount}; }

private:
    // Writes the next entry's header with no doors, puts its group in the
    // entry's state and counts it; refused (false) with the table full.
    bool AddEntry(uint32_t group, uint32_t kind, uint32_t state, uint32_t targetState, uint32_t missionId);
    // The door goes into the next door slot of the first entry of the group;
    // refused (false) when no entry has the group or its slots are taken.
    bool AddDoor(uint32_t group, const sSwapDoor& door);

    std::array<sSwapEntry, kMaxEntries> mEntries{};
    uint32_t mEntryCount = 0;
};
