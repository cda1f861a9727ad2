#include "script/runtime/ScriptSwitches.h"

#include "engine/ai/ArrestOnFoot.h"
#include "engine/core/Entity.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationLists.h"
#include "engine/vehicles/Vehicle.h"
#include "engine/vehicles/VehicleInfo.h"
#include "engine/world/Pickups.h"

namespace {

// The traffic keeps these random vehicle nodes for itself.
constexpr int32_t kReservedRandomVehicles = 4;

// The traffic's taxi setting: 0 draws free or not per taxi, 1 none carries a
// passenger (all free), 2 each carries one (none free).
constexpr int32_t kTaxiModes = 3;

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < cScriptSwitches::kPlayers; }

}  // namespace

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

uint8_t cScriptSwitches::PlayerByte(int32_t player, eByte which) const {
    return IsPlayerIndex(player) ? mPlayerBytes[static_cast<size_t>(player)][which] : 0;
}

void cScriptSwitches::SetPlayerByte(int32_t player, eByte which, uint8_t value) {
    if (IsPlayerIndex(player)) mPlayerBytes[static_cast<size_t>(player)][which] = value;
}

cScriptSwitches& ScriptSwitches() {
    static cScriptSwitches switches;
    return switches;
}

void SetAlwaysArrest(bool on) { ScriptSwitches().SetAlwaysArrest(on); }
void SetVehicleDamageCredit(bool on) { SetCreditDamageSource(on); }
void SetPickupHelpDisabled(bool on) { ScriptSwitches().SetPickupHelpDisabled(on); }
void SetCashDropsEnabled(bool on) { ScriptSwitches().SetCashDropsEnabled(on); }
void SetPlayerByteE(int32_t player, uint8_t value) { ScriptSwitches().SetPlayerByte(player, cScriptSwitches::kByteE, value); }
void SetPlayerByteF(int32_t player, uint8_t value) { ScriptSwitches().SetPlayerByte(player, cScriptSwitches::kByteF, value); }
void SetPlayerByteG(int32_t player, uint8_t value) { ScriptSwitches().SetPlayerByte(player, cScriptSwitches::kByteG, value); }

void SetPlayerBytePair(int32_t player, uint8_t value) {
    ScriptSwitches().SetPlayerByte(player, cScriptSwitches::kBytePairLow, value);
    ScriptSwitches().SetPlayerByte(player, cScriptSwitches::kBytePairHigh, value);
}

void SetExcitementFlag(uint8_t value) { ScriptSwitches().SetExcitementFlag(value); }
void SetPickupFlagB(uint8_t value) { ScriptSwitches().SetPickupFlagB(value); }

bool IsPlayerVehicleShared(int32_t player) {
    const cPlayer* who = PlayerTable().Get(player);
    const cEntity* vehicle = who != nullptr ? who->GetVehicle() : nullptr;
    return vehicle != nullptr && vehicle->ScriptRefs() > 1;
}

void SetMeleePickupsEnabled(bool on) { PickupManager().SetMeleePickupsAllowed(on); }
void SetVehicleEntryBonusEnabled(bool on) { SetFirstEntryBonusEnabled(on); }

void SetTaxiSpawnMode(int32_t mode) {
    if (mode < 0 || mode >= kTaxiModes) return;
    SetTaxiPassengerSetting(static_cast<uint8_t>(mode));
}

int32_t GetSpareRandomVehicles() { return RandomVehicleList().FreeNodes() - kReservedRandomVehicles; }

void ResetVehicleRequestBuffers() { VehicleInfoManager().FreeUnusedModels(); }
