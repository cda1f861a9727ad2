/*
 * Keeps one process-wide record of mission-control flags, which the free functions here read and
 * write through MissionControl(), so a value set by one caller is what the next one reads. Clear()
 * wipes the whole record. ResetMissionControlState() is narrower inside the record but wider
 * outside it, as it also resets player 0's densities and calls the resets of other script modules.
 */
#include "script/runtime/MissionControlState.h"

#include "engine/core/Entity.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "script/runtime/DumpsterStash.h"
#include "script/runtime/FrontendBridges.h"
#include "script/runtime/PdaScriptState.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/TradeCommands.h"
#include "script/runtime/WorldStateCommands.h"

sMissionControlState::sMissionControlState() = default;

// Defined here because the header only forward-declares cAreaClearer, and unique_ptr needs the
// complete type to delete it.
sMissionControlState::~sMissionControlState() = default;

void sMissionControlState::Clear() {
    areaClearer.reset();
    stateByteA = 0;
    stateByteB = 0;
    worldStartRequest = 0;
    pdaInput = 0;
    resume = 0;
    gangHateUpdate = 0;
    taxiTripState = 0;
    safehouseMenu = 0;
    playerScene = 0;
    missionScene = 0;
}

// Built on the first call, so it can be used during static initialisation too.
sMissionControlState& MissionControl() {
    static sMissionControlState state;
    return state;
}

void SetWorldStartRequest(bool on) { MissionControl().worldStartRequest = on ? 1 : 0; }

bool IsWorldStartRequested() { return MissionControl().worldStartRequest != 0; }

uint8_t GetStateByteA() { return MissionControl().stateByteA; }

void SetStateByteA(uint8_t value) { MissionControl().stateByteA = value; }

uint8_t GetStateByteB() { return MissionControl().stateByteB; }

void SetStateByteB(uint8_t value) { MissionControl().stateByteB = value; }

void SetWorldSceneFlag(bool on) { MissionControl().playerScene = on ? 1 : 0; }

void SetMissionSceneFlag(bool on) { MissionControl().missionScene = on ? 1 : 0; }

// The two holds are independent: with playerScene 0 and missionScene 1 this is still true, so
// ending one scene does not release the other.
bool IsWorldSceneFlagSet() { return MissionControl().playerScene != 0 || MissionControl().missionScene != 0; }

void ResetMissionControlState() {
    SetKillReports(false, false);
    SetVehicleDamageCredit(false);
    // Without a player 0 only the density reset is skipped; the steps below still run.
    if (cPlayer* player = PlayerTable().Get(0)) {
        sPopulationSpawner& spawner = player->Spawner();
        spawner.pedDensityPercent = sPopulationSpawner::kFullPercent;
        spawner.vehicleDensityPercent = sPopulationSpawner::kFullPercent;
    }
    sMissionControlState& state = MissionControl();
    state.playerScene = 0;
    state.missionScene = 0;
    StopClearingArea();
    // The PDA's clock requests and suppressed state go with the commands'
    // handles: a new game's HUD shows its clock as at start.
    ResetPdaScriptState();
    ResetFrontendBridges();
    ResetGoodsLedger();
    ResetStashCallback();
    DumpsterStash::Reset();
}
