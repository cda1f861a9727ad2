#pragma once
// The table of the two player objects and what the entity base reads of a
// player and of a ped before those classes are built: the player's
// input-locked byte and the weapon a ped holds. Each player slot embeds the
// player's camera manager.

#include <cstdint>

class cBaseCam;
class cEntity;
class cPlayer;
class cPlayerCamManager;
class cScreenFade;

// Null when that player does not exist.
cPlayer* GetPlayer(int32_t index);
// A change of the slot's player resets its camera manager (the camera goes
// back to the pool); a new player also starts with a fresh manager, as a new
// player object initialises its own.
void SetPlayer(int32_t index, cPlayer* player);

// The entity that stands for the player in the world until the player
// object is one; null when none. Held weakly.
cEntity* GetPlayerEntity(int32_t index);
void SetPlayerEntity(int32_t index, cEntity* entity);

// While set, the player's entity keeps updating every frame.
bool IsPlayerInputLocked(int32_t index);
void SetPlayerInputLocked(int32_t index, bool locked);

// The player whose camera, HUD and screen fade the frame uses (0 or 1).
int32_t CurrentPlayerIndex();
void SetCurrentPlayer(int32_t index);

// The player's camera manager (index 0 or 1; any other ends the program).
cPlayerCamManager& GetPlayerCamManager(int32_t index);

// The current camera of the player's camera manager; null while the player
// has none or for a bad index.
cBaseCam* GetPlayerCamera(int32_t index);

// Whether the player's first screen fade is idle (neither running nor
// covering the screen).
bool IsPlayerScreenFadeIdle(int32_t index);
void SetPlayerScreenFadeIdle(int32_t index, bool idle);

// The player's screen fades (which 0 or 1); null for a bad index. Setting a
// player gives its slot new fades, as a new player object makes its own.
cScreenFade* GetPlayerScreenFade(int32_t player, int32_t which);

// The player's activity timer and signed activity byte, which decide with
// the PDA's mode whether lightning may flash.
float GetPlayerActivityTimer(int32_t index);
int8_t GetPlayerActivityByte(int32_t index);
void SetPlayerActivity(int32_t index, float timer, int8_t activity);

// While 0, a follow camera on the player does not move; 1 after a player
// reset, set by scripts.
uint8_t GetPlayerCameraFollow(int32_t index);
void SetPlayerCameraFollow(int32_t index, uint8_t follow);

// While 0, the player does not ask for camera kinds of its own.
uint8_t GetPlayerCameraSwitch(int32_t index);
void SetPlayerCameraSwitch(int32_t index, uint8_t enabled);

// The settings screen's driving camera: the distance setting 0 to 15 and
// the swing switch.
uint8_t GetPlayerDrivingCamera(int32_t index);
uint8_t GetPlayerDrivingCameraSwing(int32_t index);
void SetPlayerDrivingCamera(int32_t index, uint8_t setting, uint8_t swing);

// The vehicle the ped sits in; null on foot.
cEntity* GetPedVehicle(const cEntity& ped);

// The weapon type of the ped's current weapon.
int32_t GetPedWeaponType(const cEntity& ped);
