#pragma once
// The script handle of a player: a Ped handle with the player's own
// commands (cash, armour, the wanted level, the control locks, the scripted
// scene, the player's events and the touch mini-games it starts on the
// PDA). Every command reads the engine player through the handle; on a
// handle without a player it does nothing and answers false, 0 or an empty
// handle.

#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/PedHandle.h"

class cPlayer;
class Vehicle;
struct sCallbackHandle;

class ScriptPlayer : public Ped {
public:
    using Ped::Ped;
    ScriptPlayer() = default;
    ScriptPlayer(const ScriptPlayer& other) = default;
    ScriptPlayer& operator=(const ScriptPlayer& other) = default;
    ~ScriptPlayer() override = default;

    // The engine player; null for an empty handle or one on another kind.
    cPlayer* GetPlayer() const;

    // --- cash, armour and the wanted level ---
    int32_t GetMoney() const;
    // Above 0 adds; otherwise subtracts the magnitude (0 subtracts 0).
    bool AddMoney(int32_t amount) const;
    bool SyncDisplayedMoney() const;
    int32_t GetArmour() const;
    // At most 127 is kept; a positive value posts the armour word.
    bool SetArmour(int32_t value) const;
    int32_t GetWantedLevel() const;
    // A level above the maximum raises the maximum first; recalculate
    // brings a suspended record back first.
    bool SetWantedLevel(int32_t level, bool onlyUpwards, bool option, bool recalculate) const;
    bool SetMaxWantedLevel(int32_t level) const;
    bool IsWantedEvading() const;
    bool IsWantedActive() const;
    bool ReportCrime(int32_t kind) const;
    // An offence the police have only just seen: the record is not
    // suspended, at most one level is left unpaid, and a police sensor saw
    // the player within the last 4 frames.
    bool HasFreshOffence() const;

    // --- control and state ---
    // enabled non-zero gives the player control (and the default task
    // back); 0 takes it away. option is the control's second byte.
    bool SetControlLock(int32_t enabled, int32_t option) const;
    bool HasControl() const;
    // The two low bits of the player's behaviour flag word, which the
    // world's hostility rules read: bit 0 = not a (peds may attack him and
    // react to him), bit 1 = not b (the police may, and may pursue and
    // arrest him). (1, 1) makes the world ignore the player, (0, 0) gives
    // the normal state back.
    bool SetControlState(bool a, bool b) const;
    // A death or arrest of the player is being handled.
    bool IsWastedOrBusted() const;
    // The player's signed state word is not negative.
    bool IsStateWordClear() const;
    bool IsWastedOrBustedAndAlive() const;
    bool SetHealthRegen(bool on) const;
    bool SetHeavyArmour(bool on) const;
    // Bit 15 of the flag word: his leave-vehicle task ends at once.
    bool SetCannotExitVehicle(bool on) const;
    bool SetNoHotwireNeeded(bool on) const;
    bool SetCameraSwitchEnabled(bool on) const;
    bool SetCameraOcclusion(bool on) const;
    bool SetKeepOnFootWeapon(bool on) const;
    bool SetCanEnterVehicles(bool on) const;
    bool SetVehicleActionsAllowed(bool on) const;
    // Read by the on-foot control while the weapon is of type 17.
    bool SetOnFootWeaponFlag(bool on) const;
    bool SetDoorGunner(bool on) const;
    bool SetBonusFlag(bool on) const;
    // The same mark on any ped's handle (a buddy's too).
    static bool SetBonusFlag(const Ped& ped, bool on);
    // Stored values; the player's code gives them their meaning.
    bool SetPercentParam(int32_t value) const;
    // Bit 8 of the player's flag word (a player reset clears it): while set
    // the player on foot takes no target.
    bool SetPlayerFlagA(bool on) const;
    // Bit 16 (giving the player control clears it): while set his vehicle
    // controls rest at neutral.
    bool SetPlayerFlagB(bool on) const;
    // Bit 7 of the player's flag word.
    bool SetFlag4484Bit7(bool on) const;
    // which 0..3 for bytes A..D.
    bool SetPlayerByte(int32_t which, int32_t value) const;
    bool SetPlayerByteA(int32_t value) const { return SetPlayerByte(0, value); }
    bool SetPlayerByteB(int32_t value) const { return SetPlayerByte(1, value); }
    bool SetPlayerByteC(int32_t value) const { return SetPlayerByte(2, value); }
    bool SetPlayerByteD(int32_t value) const { return SetPlayerByte(3, value); }
    bool SetPlayerWord(int32_t value) const;
    bool SetPedByte(int32_t value) const;
    int32_t GetRefusedWeaponType() const;
    // The density values from the zone at (-1480, -680); answers that
    // zone, -1 for a handle without a player.
    int32_t ResetZoneToStart() const;
    bool ArmVehicleWeapon() const;
    Vehicle GetDetonatorVehicle() const;

    // --- the scripted scene ---
    bool SetCutsceneMode(bool on) const;
    // Makes the area safe for a scene: vehicles repaired, flipped ones
    // mended, script peds put out, burning ambient peds killed, projectiles
    // removed quietly. At most kSceneClearLimit entities are handled.
    static constexpr int32_t kSceneClearLimit = 50;
    static constexpr int32_t kSceneRadius = 245760;
    static void ClearAreaForScene(const sFixedVector& point, int32_t radius);

    // --- the player's events ---
    bool OnWantedLevelChanged(const sCallbackHandle& handle) const;
    // Every crime the wanted record takes and every level set on it; not
    // its own decay.
    bool OnCrimeReported(const sCallbackHandle& handle) const;
    bool OnWantedSuspended(const sCallbackHandle& handle) const;
    // These two are delivered with the damage events (priority 1).
    bool OnWantedResumed(const sCallbackHandle& handle) const;
    bool OnWantedLapsed(const sCallbackHandle& handle) const;
    bool OnBusted(const sCallbackHandle& handle) const;
    bool OnWeaponGiven(const sCallbackHandle& handle) const;
    bool OnArmourChanged(const sCallbackHandle& handle) const;
    bool OnBribeCollected(const sCallbackHandle& handle) const;
    bool OnWeaponPickupRefused(const sCallbackHandle& handle) const;
    bool OnCheatUsed(const sCallbackHandle& handle) const;
    bool OnFlyKick(const sCallbackHandle& handle) const;
    bool OnRoundhouse(const sCallbackHandle& handle) const;
    bool OnPunch(const sCallbackHandle& handle) const;
    bool OnHotwireSucceeded(const sCallbackHandle& handle) const;
    bool OnHotwireFailed(const sCallbackHandle& handle) const;
    bool OnResprayed(const sCallbackHandle& handle) const;
    bool OnStuntJump(const sCallbackHandle& handle) const;
    bool OnRadarEvent(const sCallbackHandle& handle) const;

    // --- the touch mini-games ---
    // Each gives the player the mini-game task of its app; false (nothing
    // left allocated, no app opened) when the player refuses it.
    bool StartBombDisposalGame(const sCallbackHandle& handle) const;
    bool StartMolotovGame(const sCallbackHandle& handle, int32_t a) const;
    bool StartScratchCardGame(const sCallbackHandle& handle, int32_t a, int32_t b, int32_t c, int32_t d) const;
    bool StartVanCuttingGame(const sCallbackHandle& handle, int32_t a) const;
    bool StartPoliceVanGame(const sCallbackHandle& handle, int32_t a) const;
    bool StartVanSlashGame(const sCallbackHandle& handle, int32_t a, int32_t b, int32_t c, int32_t d) const;
    bool StartTattooGame(const sCallbackHandle& handle, int32_t a, int32_t b, int32_t c) const;
    bool StartLockSmashGame(const sCallbackHandle& handle) const;
    bool StartRestartEngineGame(const sCallbackHandle& handle) const;
    bool StartWinchGame(const sCallbackHandle& handle, int32_t a) const;
    bool StartRifleAssemblyGame(const sCallbackHandle& handle) const;
    bool StartBombPlantingGame(const sCallbackHandle& handle, int32_t a, int32_t b, int32_t c, int32_t d) const;
    bool StartSafeCrackingGame(const sCallbackHandle& handle) const;
    bool StartCarBombGame(const sCallbackHandle& handle) const;
    bool StartBugPlantingGame(const sCallbackHandle& handle) const;
    bool StartEngineSabotageGame(const sCallbackHandle& handle) const;
    bool StartDeedGame(const sCallbackHandle& handle) const;
    bool StartSinkingCarGame(const sCallbackHandle& handle) const;
    bool StartBodySearchGame(const sCallbackHandle& handle, int32_t a, int32_t b) const;
    bool StartLotechGateSmashGame(const sCallbackHandle& handle) const;
    bool StartLiftGateSmashGame(const sCallbackHandle& handle) const;
    // Switches the PDA's touch input off first; the player idles facing
    // the heading (whole degrees) while the screen is up.
    bool StartDumpsterStashGame(const sCallbackHandle& handle, int32_t a, int32_t degrees) const;
    bool StartQuickTradingGame(const sCallbackHandle& handle, int32_t a, int32_t b) const;
    // The generic task of any script mini-game app; its handle fires once
    // when the task ends, whatever the result.
    bool StartMiniGameTask(int32_t appId, const sCallbackHandle& handle) const;
    // The hot-wiring task of the vehicle model; no done handle: the
    // task itself ends when the app does. False when the player refuses it.
    bool StartHotwireGame(int32_t modelIndex) const;

private:
    bool StartGame(int32_t appId, const sCallbackHandle& handle, std::span<const int32_t> params) const;
    bool Subscribe(uint8_t word, const sCallbackHandle& handle) const;
};

// The global player handles, one per player index (0 and 1; any other
// index reaches handle 0's empty twin). Both are empty until the game's
// reset binds handle 0 to player 0; handle 1 stays empty in this
// single-player game.
const ScriptPlayer& GetScriptPlayer(int32_t player);
