#pragma once
// The table of the two player objects and what the entity base reads of a
// player and of a ped before those classes are built: the player's
// input-locked byte and the weapon a ped holds. Each player slot embeds the
// player's camera manager.

#include <array>
#include <cstdint>
#include <optional>

#include "gui/controls/PadControlMap.h"

class cBaseCam;
class cEntity;
class cPlayerCamManager;
class cScreenFade;

// The player's hot-wire record: one bit per vehicle model index hot-wired,
// then one counter per vehicle category, each at most 15.
struct sHotWireRecord {
    std::array<uint8_t, 16> models{};
    std::array<uint8_t, 4> counters{};
};
static_assert(sizeof(sHotWireRecord) == 20);

// A weapon the player carries in an inventory slot.
struct sHeldWeapon {
    int32_t type = 0;
    int32_t ammo = 0;  // -1 = unlimited
};

// The player's wanted record: the level, the highest level the wanted cheat
// may raise it to, and the bookkeeping of direct changes. Level changes are
// counted until the police response exists.
class cWanted {
public:
    int32_t GetLevel() const { return mLevel; }
    // With upwardsOnly, a lower level is refused. flag is handed on.
    void SetLevel(int32_t level, bool upwardsOnly, int32_t flag);
    // Called before a direct change of the level.
    void NoteDirectChange(bool raise);

    int32_t Limit() const { return mLimit; }
    void SetLimit(int32_t limit) { mLimit = limit; }

    uint32_t LevelChanges() const { return mLevelChanges; }
    uint32_t DirectChanges() const { return mDirectChanges; }
    int32_t LastLevelFlag() const { return mLastFlag; }

private:
    int32_t mLevel = 0;
    int32_t mLimit = 6;
    uint32_t mLevelChanges = 0;
    uint32_t mDirectChanges = 0;
    int32_t mLastFlag = 0;
};

// The player object: what the save record, the statistics and the cheats
// read and hand back so far - cash, the player ped's health and armour and
// weapons, the hot-wire record, control bytes and flags, and the wanted
// state. The ped, tasks and controls join it with their subsystems.
class cPlayer {
public:
    static constexpr int32_t kWeaponSlots = 11;
    static constexpr int32_t kMaxCash = 99999999;
    static constexpr uint8_t kMaxHealth = 127;
    static constexpr int32_t kMaxArmour = 127;
    // Flag-word bits written by the save manager.
    static constexpr uint32_t kFlagSaveSwitch = 1u << 10;
    static constexpr uint32_t kFlagControl = 1u << 11;

    explicit cPlayer(int32_t index) : mIndex(index) {}

    int32_t Index() const { return mIndex; }

    // Both clamp the result to 0..kMaxCash.
    void AddMoney(int32_t amount);
    void SubtractMoney(int32_t amount);
    int32_t Cash() const { return mCash; }

    // The player ped's health byte (0-127) and armour (capped at 127).
    uint8_t Health() const { return mHealth; }
    void SetHealth(uint8_t health) { mHealth = health; }
    uint8_t Armour() const { return mArmour; }
    void SetArmour(int32_t armour);
    void AddArmour(int32_t amount);

    // The weapon joins the slot that holds its type, else the first empty
    // one; flag as the ped's give-weapon passes it.
    void GiveWeapon(int32_t type, int32_t ammo, int32_t flag);
    // Null for an empty slot or an index outside 0..kWeaponSlots - 1.
    const sHeldWeapon* WeaponInSlot(int32_t slot) const;
    void ClearWeapons();
    // When a replay ends: the weapons back to the start state (none), no
    // cash, and no trade goods.
    void ResetInventoryAndCash();
    // The weapon inventory's aiming switch and its second value.
    void SetAimSwitch(bool on, int32_t value) {
        mAimSwitch = on ? 1 : 0;
        mAimValue = value;
    }
    uint8_t AimSwitch() const { return mAimSwitch; }

    sHotWireRecord& GetHotWireRecord() { return mHotWire; }
    const sHotWireRecord& GetHotWireRecord() const { return mHotWire; }

    // The 4-bit control value and the control switch of the control byte.
    uint8_t ControlValue() const { return mControlValue; }
    uint8_t ControlSwitch() const { return mControlSwitch; }
    void SetControlBytes(uint8_t value, uint8_t controlSwitch) {
        mControlValue = value & 0xF;
        mControlSwitch = controlSwitch;
    }
    uint32_t Flags() const { return mFlags; }
    void SetFlag(uint32_t bit, bool on) { mFlags = on ? (mFlags | bit) : (mFlags & ~bit); }
    void SetControlFlag(bool on) { SetFlag(kFlagControl, on); }
    // The control layout of the player's pad: the pad-button mask of each
    // action, counted from 0.
    const cPadControlMap::tMasks& GetControlLayout() const {
        return cPadControlMap::Masks(PlayerControlLayout(mIndex));
    }
    // The switch of the pad control map of the player's pad.
    uint8_t PadSwitch() const { return mPadSwitch; }
    void SetPadSwitch(bool on) { mPadSwitch = on ? 1 : 0; }

    // The wanted record: the current level, the limit the heat title and
    // the cheat compare with, and the time-wanted and six-star timers.
    cWanted& Wanted() { return mWanted; }
    const cWanted& Wanted() const { return mWanted; }
    int32_t WantedLevel() const { return mWanted.GetLevel(); }
    void SetWantedLevel(int32_t level) { mWanted.SetLevel(level, false, 0); }
    int32_t WantedLimit() const { return mWanted.Limit(); }
    void SetWantedLimit(int32_t limit) { mWanted.SetLimit(limit); }
    // While wanted, the seconds join the time-wanted timer, and at level 6
    // also the six-star timer.
    void AddWantedTime(uint32_t seconds);
    uint16_t TimeWanted() const { return mTimeWanted; }
    uint16_t SixStarTime() const { return mSixStarTime; }

    // The task-lock word scripts set: negative while no scripted task holds
    // the player.
    int32_t TaskLock() const { return mTaskLock; }
    void SetTaskLock(int32_t lock) { mTaskLock = lock; }

    // The byte the explosive cheat inverts.
    uint8_t ExplosiveShotSwitch() const { return mExplosiveShotSwitch; }
    void SetExplosiveShotSwitch(uint8_t value) { mExplosiveShotSwitch = value; }

    // The notice the player's listener gets when a cheat switched auto-save
    // off; counted until the listener's events are posted.
    void NoteAutoSaveSwitchedOff() { ++mAutoSaveOffNotices; }
    uint32_t AutoSaveOffNotices() const { return mAutoSaveOffNotices; }

private:
    int32_t mIndex;
    int32_t mCash = 0;
    uint8_t mHealth = kMaxHealth;
    uint8_t mArmour = 0;
    std::array<std::optional<sHeldWeapon>, kWeaponSlots> mWeapons{};
    uint8_t mAimSwitch = 0;
    int32_t mAimValue = 0;
    sHotWireRecord mHotWire;
    uint8_t mControlValue = 0;
    uint8_t mControlSwitch = 0;
    uint32_t mFlags = 0;
    uint8_t mPadSwitch = 0;
    cWanted mWanted;
    uint16_t mTimeWanted = 0;
    uint16_t mSixStarTime = 0;
    uint8_t mExplosiveShotSwitch = 0;
    uint32_t mAutoSaveOffNotices = 0;
    int32_t mTaskLock = -1;
};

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
