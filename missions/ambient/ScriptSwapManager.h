#pragma once
// The script swap manager: the main script's world object that keeps the
// city's object-group swaps (buildings that change once a story mission is
// done) and the interiors the player walks into through sliding doors.
// Every 10 frames while no entrance is handled, the manager looks for an
// interior whose door the player has come near and hands it to its
// interior handler, which runs the doors and the swap until the player
// walks 120 units away; the manager then looks again.

#include <array>
#include <span>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/InteriorHandler.h"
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
    // Handed to the interior handler with the entry: its two door props
    // and the door state it starts in.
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

// A door point this near the player on both axes (strictly; raw 4.12,
// just under 84 units) hands its interior over.
inline constexpr int32_t kSwapDoorReach = 344040;
bool IsNearSwapDoor(int32_t dx, int32_t dy);

class cScriptSwapManager : public cScriptProcess<cScriptSwapManager, 10> {
public:
    static constexpr uint32_t kMaxEntries = 15;
    static constexpr int32_t kScanFrames = 10;
    static constexpr int32_t kBusyFrames = 30;

    cScriptSwapManager() = default;
    cScriptSwapManager(const cScriptSwapManager&) = delete;
    cScriptSwapManager& operator=(const cScriptSwapManager&) = delete;

    // The world start: the table rebuilt from empty (every group put in
    // state 0), then the manager runs (Update).
    void Setup();

    // --- states ---
    // Watches the player near the interiors' entrances.
    void Update();

    // One look for an entrance near the player; the index of the entry
    // handed over, or -1.
    int32_t Scan();
    cInteriorHandler& Interior() { return mInterior; }
    const cInteriorHandler& Interior() const { return mInterior; }

    // What missions change of a group: the first entry of the group, when
    // it is a group swap, puts the world's group in the state and keeps it
    // as its own. An interior's entry, whose group its handler switches, or
    // a group without an entry is left alone (false).
    bool SetObjectGroupState(uint32_t group, uint32_t state);
    // The group switched on, by a mission that shows the change its entry
    // stands for: only a group swap whose entry gives the group state 1
    // (its target) is switched, and the entry then holds state 1. The
    // target is what is tested, not the state now: the mission that calls
    // it runs while its own swap is still undone.
    bool ApplyGroup(uint32_t group);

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

    void HandOver(sSwapEntry& entry);

    std::array<sSwapEntry, kMaxEntries> mEntries{};
    uint32_t mEntryCount = 0;
    cInteriorHandler mInterior;
};
