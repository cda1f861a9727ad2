/*
 * Carries out script commands that set or read single game-wide values. A few values live in the
 * one cScriptSwitches object; the others are written straight into the player's population
 * spawner, the pickup manager or the police, damage and taxi code. Commands for a player's spawner
 * go through WriteSpawner, which finds the spawner first and reports whether anything was stored.
 */
#include "script/runtime/ScriptSwitches.h"

#include <cstddef>

#include "engine/ai/ArrestOnFoot.h"
#include "engine/core/Entity.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationLists.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/Pickups.h"

namespace {

// The traffic keeps these random vehicle nodes for itself.
constexpr int32_t kReservedRandomVehicles = 4;

// The traffic's taxi setting: 0 draws free or not per taxi, 1 none carries a
// passenger (all free), 2 each carries one (none free).
constexpr int32_t kTaxiModes = 3;

// The category whose pair the pair command sets: the police.
constexpr size_t kPairCategory = 10;

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < cScriptSwitches::kPlayers; }

// The index is checked before the table is asked, so -1 or 2 gives null without a lookup.
sPopulationSpawner* SpawnerOf(int32_t player) {
    if (!IsPlayerIndex(player)) return nullptr;
    cPlayer* found = PlayerTable().Get(player);
    return found != nullptr ? &found->Spawner() : nullptr;
}

// Writes one or more of the spawner's percent bytes.
template <class TWrite>
bool WriteSpawner(int32_t player, TWrite write) {
    sPopulationSpawner* spawner = SpawnerOf(player);
    if (spawner == nullptr) return false;
    write(*spawner);
    return true;
}

}  // namespace

// Assigning a fresh object restores the member defaults only. The arrest switch is kept by the
// police code, so it needs its own call; other forwarded settings, such as cash drops and the taxi
// mode, are left as they are.
void cScriptSwitches::Reset() {
    *this = cScriptSwitches();
    SetAlwaysArrest(false);
}

bool cScriptSwitches::AlwaysArrest() const { return IsPoliceArrestAtAnyLevel(); }
void cScriptSwitches::SetAlwaysArrest(bool on) { SetPoliceArrestAtAnyLevel(on); }

bool cScriptSwitches::CashDropsEnabled() const {
    cPlayer* first = PlayerTable().Get(0);
    return first != nullptr && first->Spawner().dropsMoney != 0;
}

void cScriptSwitches::SetCashDropsEnabled(bool on) {
    if (cPlayer* first = PlayerTable().Get(0)) first->Spawner().dropsMoney = on ? 1 : 0;
}

cScriptSwitches& ScriptSwitches() {
    // Built on the first call, with the member defaults. Reset is not run then, so the police
    // switch is untouched.
    static cScriptSwitches switches;
    return switches;
}

void SetAlwaysArrest(bool on) { ScriptSwitches().SetAlwaysArrest(on); }
void SetVehicleDamageCredit(bool on) { SetCreditDamageSource(on); }
void SetPickupHelpDisabled(bool on) { ScriptSwitches().SetPickupHelpDisabled(on); }
void SetCashDropsEnabled(bool on) { ScriptSwitches().SetCashDropsEnabled(on); }
bool SetPlayerByteE(int32_t player, uint8_t value) {
    return WriteSpawner(player, [value](sPopulationSpawner& spawner) { spawner.pedDensityPercent = value; });
}

bool SetPlayerByteF(int32_t player, uint8_t value) {
    return WriteSpawner(player, [value](sPopulationSpawner& spawner) { spawner.vehicleDensityPercent = value; });
}

bool SetPlayerByteG(int32_t player, uint8_t value) {
    return WriteSpawner(player, [value](sPopulationSpawner& spawner) { spawner.policePercent = value; });
}

bool SetPlayerBytePair(int32_t player, uint8_t value) {
    return WriteSpawner(player, [value](sPopulationSpawner& spawner) {
        sPopulationSpawner::sCategoryPercents& pair = spawner.categoryPercents[kPairCategory];
        pair.vehicle = value;
        pair.ped = value;
    });
}

void SetExcitementFlag(uint8_t value) { ScriptSwitches().SetExcitementFlag(value); }
void SetPickupFlagB(uint8_t value) { ScriptSwitches().SetPickupFlagB(value); }
void SetGlobalSetting(int32_t value) { ScriptSwitches().SetGlobalSetting(value); }

bool IsPlayerVehicleShared(int32_t player) {
    const cPlayer* who = PlayerTable().Get(player);
    const cEntity* vehicle = who != nullptr ? who->GetVehicle() : nullptr;
    // One reference counts as unshared: a count of 1 gives false, 2 gives true.
    return vehicle != nullptr && vehicle->ScriptRefs() > 1;
}

void SetMeleePickupsEnabled(bool on) { PickupManager().SetMeleePickupsAllowed(on); }
void SetContainersLocked(bool on) { PickupManager().SetContainersLocked(on); }
void SetVehicleEntryBonusEnabled(bool on) { SetFirstEntryBonusEnabled(on); }

void SetTaxiSpawnMode(int32_t mode) {
    // Checked before the narrowing cast, which would turn 256 into the valid mode 0.
    if (mode < 0 || mode >= kTaxiModes) return;
    SetTaxiPassengerSetting(static_cast<uint8_t>(mode));
}

// With 10 free nodes the result is 6; with 2 it is -2, so callers should compare with 0 rather
// than test for nonzero.
int32_t GetSpareRandomVehicles() { return RandomVehicleList().FreeNodes() - kReservedRandomVehicles; }

void ResetVehicleRequestBuffers() { VehicleInfoManager().FreeUnusedModels(); }
