#pragma once
// The script-wide switches: single values that scripts set and the game
// reads, with no handle. Some are kept here for their readers; the rest
// forward to the engine switch they steer.

#include <cstdint>

class cScriptSwitches {
public:
    static constexpr int32_t kPlayers = 2;

    // The values of program start.
    void Reset();

    // The police on foot's own switch: arrests at any wanted level.
    bool AlwaysArrest() const;
    void SetAlwaysArrest(bool on);
    bool PickupHelpDisabled() const { return mPickupHelpDisabled != 0; }
    void SetPickupHelpDisabled(bool on) { mPickupHelpDisabled = on ? 1 : 0; }
    // Player 0's population spawner's money-drop byte, which dying peds
    // read; off without player 0 (and then not stored).
    bool CashDropsEnabled() const;
    void SetCashDropsEnabled(bool on);
    uint8_t ExcitementFlag() const { return mExcitement; }
    void SetExcitementFlag(uint8_t value) { mExcitement = value; }
    uint8_t PickupFlagB() const { return mPickupFlagB; }
    void SetPickupFlagB(uint8_t value) { mPickupFlagB = value; }
    // A word the shooting range clears while it runs and sets back to 1;
    // kept as given (nothing reads it yet).
    int32_t GlobalSetting() const { return mGlobalSetting; }
    void SetGlobalSetting(int32_t value) { mGlobalSetting = value; }

private:
    uint8_t mPickupHelpDisabled = 1;
    uint8_t mExcitement = 0;
    uint8_t mPickupFlagB = 1;
    int32_t mGlobalSetting = 1;
};

// The one set of switches of the game.
cScriptSwitches& ScriptSwitches();

// --- the commands ---
void SetAlwaysArrest(bool on);
// Vehicle damage credited to the damage's source rather than the vehicle's
// last damager; the game's shutdown clears it.
void SetVehicleDamageCredit(bool on);
void SetPickupHelpDisabled(bool on);
void SetCashDropsEnabled(bool on);
// The percents of the player's population spawner, stored as the byte
// given (the scripts give 0 to 100): E is the ped density percent ahead of
// the 20 category pairs, F and G the pair after them (the vehicle density
// percent and the police share), and the pair command puts the value in
// both bytes of category 10's pair. The world refresh after a mission puts
// each back to 100. False and no change for a player other than 0 and 1 or
// one that does not exist.
bool SetPlayerByteE(int32_t player, uint8_t value);
bool SetPlayerByteF(int32_t player, uint8_t value);
bool SetPlayerByteG(int32_t player, uint8_t value);
bool SetPlayerBytePair(int32_t player, uint8_t value);
void SetExcitementFlag(uint8_t value);
void SetPickupFlagB(uint8_t value);
void SetGlobalSetting(int32_t value);
// The player's vehicle has another script's reference besides one; false
// on foot or for a player that does not exist.
bool IsPlayerVehicleShared(int32_t player);
// While off, no bat, sword, chainsaw or nightstick pickup is made.
void SetMeleePickupsEnabled(bool on);
// While on (as every game starts), no crate opens for the player.
void SetContainersLocked(bool on);
// While on, the player's first entry into an emergency vehicle (models 3,
// 4, 18, 34 and 37) gives its bonus.
void SetVehicleEntryBonusEnabled(bool on);
// 0: about half the taxis the traffic makes are free, 1: all, 2: none.
// Other modes are ignored.
void SetTaxiSpawnMode(int32_t mode);
// Free nodes of the random vehicle list less the four kept for the
// traffic's own use; may be negative.
int32_t GetSpareRandomVehicles();
// Every streamed vehicle model that nothing but the vehicle info manager
// uses is given back, so the next requests find room.
void ResetVehicleRequestBuffers();
