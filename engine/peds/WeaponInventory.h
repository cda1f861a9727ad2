#pragma once
// The weapons a ped carries: eleven slots, each holding at most one weapon
// object, with one current weapon in the main group (slots 0-7) and one in
// the extra group (slots 8-10, 0 for none). Slot 0 always points at the
// inventory's own fist; every other weapon comes from the "weapons" pool
// and goes back to it when its slot is cleared.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/peds/MeleeWeapons.h"
#include "engine/peds/Weapons.h"

class cPed;
class cVehicle;
struct sWeaponControl;

class cWeaponInventory {
public:
    static constexpr int32_t kSlotCount = 11;
    static constexpr int32_t kFirstExtraSlot = 8;
    // The pistol and submachine-gun slots, whose weapons a ped may use from
    // a seat.
    static bool IsSeatSlot(int32_t slot) { return slot == 2 || slot == 4; }
    static constexpr int32_t kFist = 0;
    static constexpr int32_t kRocketLauncher = 17;
    static constexpr int32_t kTazer = 19;
    static constexpr int32_t kObjectThrower = 24;
    static constexpr int32_t kVehicleBomb = 25;
    // What a query answers for an empty slot.
    static constexpr int32_t kNoWeapon = 29;
    static constexpr int32_t kUnlimitedAmmo = -1;
    // Group 0 is the extra group, group 1 the main group.
    static constexpr int32_t kExtraGroup = 0;
    static constexpr int32_t kMainGroup = 1;

    explicit cWeaponInventory(cPed& owner);
    // Gives every pooled weapon back.
    ~cWeaponInventory();
    cWeaponInventory(const cWeaponInventory&) = delete;
    cWeaponInventory& operator=(const cWeaponInventory&) = delete;

    // Only the fist is left, current; vehicle mode, the accuracy modifier,
    // the remembered slots, explosive shots and fired-this-frame are
    // cleared. A locked selection keeps the reselection from running.
    void Reset();

    // ===== Giving and removing =====
    // 1 taken, 0 refused: a type outside 0..27, a weapon with ammunition
    // left in the type's slot that does not absorb the gift, or no room in
    // the "weapons" pool.
    int32_t GiveWeapon(int32_t type, int32_t ammo, bool replace = false);
    // Slot 9, replacing what is there, and selected. 0 when the pool is full.
    int32_t GiveObjectThrower(int32_t ammo);
    int32_t GiveVehicleBomb(cVehicle& vehicle);
    // Types 1-24 into a slot 1-10 (a weapon still there goes back to the
    // pool first); type 0 only adds ammunition to the slot's weapon; other
    // types make nothing. False only when the weapons pool is full.
    bool CreateWeapon(int32_t slot, int32_t type, int32_t ammo);
    // With reselect, a current weapon removed makes its group step back.
    void RemoveWeapon(int32_t slot, bool reselect);
    void RemoveAllWeapons();

    // ===== Selection =====
    // Nothing unless the type's slot holds that very type, or while locked.
    void SelectWeapon(int32_t type, bool refresh = false);
    void SelectPreviousWeapon(int32_t group);
    void SelectNextWeapon(int32_t group);
    void SetSelectionLocked(bool locked) { mSelectionLocked = locked ? 1 : 0; }
    bool IsSelectionLocked() const { return mSelectionLocked != 0; }
    void SetAutoSwitchSuppressed(bool main, bool extra) {
        mNoAutoSwitchMain = main ? 1 : 0;
        mNoAutoSwitchExtra = extra ? 1 : 0;
    }
    bool IsAutoSwitchSuppressed(int32_t group) const {
        return (group == kMainGroup ? mNoAutoSwitchMain : mNoAutoSwitchExtra) != 0;
    }
    // Main auto-switch follows the game setting; the extra one is cleared.
    void ApplyAutoSwitchSetting();

    // ===== Queries =====
    bool HasWeapon(int32_t type) const;
    // The type's slot is one of 2-5 and holds a weapon of a lower type.
    bool HasLesserWeaponInSlot(int32_t type) const;
    // Slot 4 or slot 2 holds a weapon (slot 4 asked first); with needAmmo
    // only one whose ammunition is not 0.
    bool HasDriveByWeapon(bool needAmmo) const;
    // A weapon other than the fist with ammunition left; melee weapons
    // never run dry.
    bool HasAttackWeapon() const;
    // The accuracy modifier plus the current main weapon's spread for
    // movement state 1..3.
    int16_t GetMovementSpread(int32_t state) const;
    // nullptr for an empty slot or one outside 0..10.
    cWeapon* GetWeaponInSlot(int32_t slot) const;
    // The group's current weapon; nullptr for an extra group without one.
    cWeapon* GetGroupWeapon(int32_t group) const;
    // kNoWeapon for an empty slot or one outside 0..10.
    int32_t GetWeaponTypeInSlot(int32_t slot) const;
    // 0 for an empty slot.
    int32_t GetAmmoInSlot(int32_t slot) const;
    int32_t GetGroupWeaponType(int32_t group) const;
    // The type of the current main weapon; the fist answers for a main slot
    // emptied under a locked selection.
    int32_t GetCurrentWeaponType() const {
        const cWeapon* weapon = GetWeaponInSlot(mCurrentMainSlot);
        return weapon != nullptr ? weapon->GetWeaponType() : kFist;
    }
    uint8_t CurrentMainSlot() const { return mCurrentMainSlot; }
    uint8_t CurrentExtraSlot() const { return mCurrentExtraSlot; }
    // The slot the extra group fires from: 0 (none) or kFirstExtraSlot..10;
    // any other is ignored. For a use that puts the choice back afterwards.
    void SetExtraSlot(uint8_t slot) {
        if (slot == 0 || (slot >= kFirstExtraSlot && slot < kSlotCount)) mCurrentExtraSlot = slot;
    }

    // ===== The ped's firing step =====
    bool IsWeaponReady(int32_t group) const;
    // False when the group's weapon cannot fire at all (none, or no
    // ammunition left); reloading does not count.
    bool CanFire(int32_t group) const;
    // The type of the group's weapon loads from a clip.
    bool HasClip(int32_t group) const;
    // The main weapon is put away: it enters the reloading state.
    void HolsterMainWeapon();
    bool IsReloading(int32_t group) const;
    void BeginReload(int32_t group);
    // One use of the group's current weapon. False when it has no
    // ammunition left afterwards. A firearm's shot fired on foot warns the
    // peds around (AnnounceGunfire).
    bool UseWeapon(cPed& ped, int32_t group, sWeaponControl& control);
    // Every other ped on foot (no player) within kGunfireReach of the
    // shooter hears the shot (threat kind kGunfireKind, naming the shooter);
    // then no shot of this ped is announced for kGunfireAlertFrames. The
    // number of peds warned.
    static constexpr int32_t kGunfireReach = 25 * 4096;
    static constexpr int32_t kGunfireKind = 17;
    // The strength the warning carries: that of the other alerts.
    static constexpr int32_t kGunfireValue = 29;
    static constexpr uint8_t kGunfireAlertFrames = 30;
    int32_t AnnounceGunfire(cPed& shooter);
    // Once per frame from the ped.
    void Update(cPed& ped, const sWeaponControl& control);
    void DrawWeaponEffect(cPed& ped);
    // The start of the ped's frame.
    void ClearWeaponEvents();

    // ===== Vehicle seats =====
    void SetVehicleMode(int32_t mode, const sWeaponControl& control, bool select);
    void ForceDriveByWeapon();
    int32_t GetVehicleMode() const { return mVehicleMode; }
    uint8_t GetVehicleSlot() const { return mVehicleSlot; }
    uint8_t OnFootSlot() const { return mOnFootSlot; }
    void SetKeepOnFootSlot(bool keep) { mKeepOnFootSlot = keep ? 1 : 0; }

    // ===== Flags the ped, scripts and weapons share =====
    int16_t GetAccuracyModifier() const { return mAccuracyModifier; }
    void SetAccuracyModifier(int16_t value) { mAccuracyModifier = value; }
    void SetMissedTarget() { mMissedTarget = 1; }
    void ClearMissedTarget() { mMissedTarget = 0; }
    bool HasMissedTarget() const { return mMissedTarget != 0; }
    // Set by a trigger press; the player's controls consume it.
    void SetTriggerLatch() { mTriggerLatch = 1; }
    void ClearTriggerLatch() { mTriggerLatch = 0; }
    // Set by every selection or slot change; the HUD clears it.
    bool IsChanged() const { return mChanged != 0; }
    void ClearChanged() { mChanged = 0; }
    bool HasExplosiveShots() const { return mExplosiveShots != 0; }
    void SetExplosiveShots(bool on) { mExplosiveShots = on ? 1 : 0; }
    void ToggleExplosiveShots() { mExplosiveShots ^= 1; }
    uint8_t GetThrowStrength() const { return mThrowStrength; }
    void SetThrowStrength(uint8_t strength) { mThrowStrength = strength; }
    bool IsThrowMode() const { return mThrowMode != 0; }
    void SetThrowMode(bool on) { mThrowMode = on ? 1 : 0; }
    // Set by scripts: the controls and the HUD act on the in-vehicle current
    // slot instead of the on-foot one.
    bool UsesVehicleSlot() const { return mUseVehicleSlot != 0; }
    void SetUseVehicleSlot(bool on) { mUseVehicleSlot = on ? 1 : 0; }
    cPed& Owner() const { return *mOwner; }

private:
    static bool IsExtraSlot(int32_t slot) { return slot >= kFirstExtraSlot; }
    bool HasAmmoInSlot(int32_t slot) const;
    // Makes a slot current in the main group and tops its clip up.
    void MakeMainCurrent(int32_t slot);
    void StepExtraBack();
    // One step of a group's selection, skipping slots without ammunition.
    void CycleWeapon(int32_t group, bool forward);
    // The weapon used from a seat: slot 4, else slot 2, else the fist.
    uint8_t SeatWeaponSlot() const;
    void DeleteWeapon(int32_t slot);
    // The HUD's weapon selector follows the current local player's
    // inventory while the HUD screen is up.
    void RefreshHud() const;

    cPed* mOwner;
    uint8_t mCurrentMainSlot = 0;
    uint8_t mCurrentExtraSlot = 0;
    uint8_t mTriggerLatch = 0;
    uint8_t mMissedTarget = 0;
    cFistWeapon mFist;
    std::array<cWeapon*, kSlotCount> mSlots{};
    int32_t mVehicleMode = 0;
    int16_t mAccuracyModifier = 0;
    uint8_t mOnFootSlot = 0;
    uint8_t mVehicleSlot = 0;
    uint8_t mThrowStrength = 0;
    uint8_t mSelectionLocked = 0;
    uint8_t mChanged = 0;
    uint8_t mNoAutoSwitchMain = 0;
    uint8_t mNoAutoSwitchExtra = 0;
    uint8_t mExplosiveShots = 0;
    uint8_t mThrowMode = 0;
    uint8_t mFiredThisFrame = 0;
    uint8_t mKeepOnFootSlot = 0;
    uint8_t mUseVehicleSlot = 0;
    // Frames before the next shot is announced; counts down every frame.
    uint8_t mGunfireAlert = 0;
};
