#pragma once
// The mission-control group's state record: the one object the mission
// scripts pass to the mission-control commands that is not an empty static.
// It holds the two state bytes the PDA and the replay manager share with the
// scripts, the main script's words that outlive its world objects (the
// world-start request, the PDA-input and resume flags, the gang-hate update
// switch, the taxi-trip state byte, the safehouse-menu switch), the
// scripted-scene flags and the keep-clear circle of ClearAreaAroundPoint.
// Everything is 0 (and no circle runs) at program start.

#include <cstdint>
#include <memory>

class cAreaClearer;

struct sMissionControlState {
    sMissionControlState();
    ~sMissionControlState();
    sMissionControlState(const sMissionControlState&) = delete;
    sMissionControlState& operator=(const sMissionControlState&) = delete;

    // Every field back to 0 and the circle ended, as at program start.
    void Clear();

    // A: copied into the PDA's state when the PDA object is made. B: set by
    // the replay manager and the pause menu, read back by the scripts.
    uint8_t stateByteA = 0;
    uint8_t stateByteB = 0;
    // Raised, the main script runs its world start once at its next update.
    uint8_t worldStartRequest = 0;
    uint8_t pdaInput = 0;
    uint8_t resume = 0;
    uint8_t gangHateUpdate = 0;
    uint8_t taxiTripState = 0;
    uint8_t safehouseMenu = 0;
    // The scripted scene of the player's command, and the mission
    // controller's own hold on it: the world's flag is set while either is.
    uint8_t playerScene = 0;
    uint8_t missionScene = 0;
    // The circle kept clear of peds; null while none is. It holds an area
    // of the positions' pool and a script process, so the level tear-down
    // ends it (ResetScriptAreas) before those pools go.
    std::unique_ptr<cAreaClearer> areaClearer;
};

// The group object.
sMissionControlState& MissionControl();

// --- the fields as the commands and their callers reach them ---
// Raises (on) or withdraws (off) the main script's world-start request.
void SetWorldStartRequest(bool on);
bool IsWorldStartRequested();

uint8_t GetStateByteA();
void SetStateByteA(uint8_t value);
uint8_t GetStateByteB();
void SetStateByteB(uint8_t value);

// The scripted scene of the player's command.
void SetWorldSceneFlag(bool on);
// The mission controller's own hold on the scene.
void SetMissionSceneFlag(bool on);
bool IsWorldSceneFlagSet();

// The game's shutdown reset of the scripts' world state: both kill-broadcast
// switches and the vehicle damage-credit switch off, the two percent bytes
// that frame player 0's 20-pair table back to 100, the scene flags and the
// keep-clear circle cleared, the PDA's script slots and screen commands,
// the front-end bridges, the goods ledger, the stash callback and the
// dumpster stash bridge emptied. The main script's
// words (the world-start request among them) are left alone: a replay
// raises its request across the reset.
void ResetMissionControlState();
