#pragma once
// The weapons a ped carries: eleven slots, each holding at most one weapon,
// with one current weapon in the main group (slots 0-7) and one in the
// extra group (slots 8-10, 0 for none). Slot 0 always holds the fist.
// Until the weapon objects exist a slot holds a weapon's type and
// ammunition; giving and selecting follow the weapons' rules.

#include <array>
#include <cstddef>
#include <cstdint>

class cPed;
struct sWeaponControl;

class cWeaponInventory {
public:
    static constexpr int32_t kSlotCount = 11;
    static constexpr int32_t kFirstExtraSlot = 8;
    static constexpr int32_t kFist = 0;
    static constexpr int32_t kRocketLauncher = 17;
    static constexpr int32_t kObjectThrower = 24;
    // What a query answers for an empty slot.
    static constexpr int32_t kNoWeapon = 29;
    static constexpr int32_t kUnlimitedAmmo = -1;

    explicit cWeaponInventory(cPed& owner);
    // Gives every weapon back.
    ~cWeaponInventory();
    cWeaponInventory(const cWeaponInventory&) = delete;
    cWeaponInventory& operator=(const cWeaponInventory&) = delete;

    // Only the fist is left, current; vehicle mode, the accuracy modifier
    // and the remembered slots are cleared. Nothing while the selection is
    // locked but the slots and the modifier.
    void Reset();
    // 1 taken, 0 refused (a weapon with ammunition left in the type's slot
    // that does not absorb the gift). A weapon in a higher slot than the
    // group's current one becomes current unless deferred or suppressed;
    // the rocket launcher never does.
    int32_t GiveWeapon(int32_t type, int32_t ammo, bool replace = false);
    // Nothing unless the type's slot holds that very type.
    void SelectWeapon(int32_t type, bool refresh = false);
    // Once per frame from the ped.
    void Update(cPed& ped, sWeaponControl& control);

    bool HasWeapon(int32_t type) const;
    // The type in a slot; kNoWeapon for an empty slot or one outside 0..10.
    int32_t GetWeaponTypeInSlot(int32_t slot) const;
    // kUnlimitedAmmo for weapons without ammunition; 0 for an empty slot.
    int32_t GetAmmoInSlot(int32_t slot) const;
    // The weapons' own effects (flashes, beams) come with the weapon
    // objects; nothing to draw until then.
    void RenderEffects() const {}
    // The type of the current main weapon (the fist when nothing else).
    int32_t GetCurrentWeaponType() const { return GetWeaponTypeInSlot(mCurrentMainSlot); }
    uint8_t CurrentMainSlot() const { return mCurrentMainSlot; }
    uint8_t CurrentExtraSlot() const { return mCurrentExtraSlot; }
    // The slot the extra group fires from: 0 (none) or kFirstExtraSlot..10;
    // any other is ignored. For a use that puts the choice back afterwards.
    void SetExtraSlot(uint8_t slot) {
        if (slot == 0 || (slot >= kFirstExtraSlot && slot < kSlotCount)) mCurrentExtraSlot = slot;
    }

    int16_t GetAccuracyModifier() const { return mAccuracyModifier; }
    void SetAccuracyModifier(int16_t value) { mAccuracyModifier = value; }
    void SetMissedTarget() { mMissedTarget = 1; }
    void ClearMissedTarget() { mMissedTarget = 0; }
    bool HasMissedTarget() const { return mMissedTarget != 0; }

    // The firing state of a slot's weapon (0 ready, 1 just fired, 2 cooling
    // down, 3 about to reload, 4 reloading, 5 out-of-ammunition pause) and
    // its event bits (bit n: state n entered). Kept here until the weapons'
    // own state machine holds it; a slot outside 0..10 answers ready.
    struct sWeaponStatus {
        int32_t state = 0;
        uint32_t events = 0;
    };
    sWeaponStatus GetWeaponStatus(int32_t slot) const {
        return slot >= 0 && slot < kSlotCount ? mSlots[static_cast<size_t>(slot)].status : sWeaponStatus{};
    }
    void SetWeaponStatus(int32_t slot, const sWeaponStatus& status) {
        if (slot >= 0 && slot < kSlotCount) mSlots[static_cast<size_t>(slot)].status = status;
    }
    bool IsChanged() const { return mChanged != 0; }
    void ClearChanged() { mChanged = 0; }
    void SetSelectionLocked(bool locked) { mSelectionLocked = locked ? 1 : 0; }
    void SetAutoSwitchSuppressed(bool main, bool extra) {
        mNoAutoSwitchMain = main ? 1 : 0;
        mNoAutoSwitchExtra = extra ? 1 : 0;
    }
    int32_t GetVehicleMode() const { return mVehicleMode; }
    uint8_t OnFootSlot() const { return mOnFootSlot; }
    cPed& Owner() const { return *mOwner; }

    // ===== The ped's firing step =====
    // Group 0 is the extra group, group 1 the main group. Until the weapon
    // states exist a reload lasts until the inventory's next Update, only a
    // weapon that uses ammunition loads from a clip, and a ready weapon is
    // one with ammunition that is not reloading.
    static constexpr int32_t kExtraGroup = 0;
    static constexpr int32_t kMainGroup = 1;
    // -1 for an extra group without a weapon.
    int32_t GetGroupSlot(int32_t group) const {
        if (group == kMainGroup) return mCurrentMainSlot;
        return mCurrentExtraSlot != 0 ? mCurrentExtraSlot : -1;
    }
    int32_t GetGroupWeaponType(int32_t group) const { return GetWeaponTypeInSlot(GetGroupSlot(group)); }
    bool IsReloading(int32_t group) const { return mReloading[GroupIndex(group)] != 0; }
    bool HasClip(int32_t group) const;
    bool IsWeaponReady(int32_t group) const;
    void BeginReload(int32_t group);
    // One use of the group's weapon; a blank use spends nothing. False when
    // no ammunition is left afterwards.
    bool UseWeapon(int32_t group, const sWeaponControl& control);
    // Set by a trigger press; the ped's frame end clears it.
    void SetTriggerLatch() { mTriggerLatch = 1; }
    bool IsTriggerLatched() const { return mTriggerLatch != 0; }
    void ClearWeaponEvents() { mTriggerLatch = 0; }
    // The next or previous main weapon with ammunition (the fist always
    // counts); the extra group has no stepping of its own.
    void SelectNextWeapon(int32_t group);
    void SelectPreviousWeapon(int32_t group);
    // Slot 4 or slot 2 holds a weapon that can be fired from a seat (slot 4
    // asked first); with ammoTest only one whose ammunition is not 0.
    bool HasDriveByWeapon(bool ammoTest) const;
    // The main weapon is put away: its state becomes reloading (4).
    void HolsterMainWeapon();
    // False when the group's weapon cannot fire at all (none, or no
    // ammunition left); reloading does not count.
    bool CanFire(int32_t group) const;

private:
    struct sSlot {
        int32_t type = kNoWeapon;
        int32_t ammo = 0;
        sWeaponStatus status;
    };

    static bool IsExtraSlot(int32_t slot) { return slot >= kFirstExtraSlot; }
    bool IsOccupied(int32_t slot) const { return mSlots[static_cast<size_t>(slot)].type != kNoWeapon; }
    void CreateWeapon(int32_t slot, int32_t type, int32_t ammo);
    // Without reselection: a current slot emptied stays current.
    void RemoveWeapon(int32_t slot);
    // Steps back through slots 7..0 (wrapping) to a weapon with ammunition;
    // the fist ends the search.
    void SelectPreviousMainWeapon();
    bool HasAmmoInSlot(int32_t slot) const { return IsOccupied(slot) && GetAmmoInSlot(slot) != 0; }
    static void AddAmmo(sSlot& slot, int32_t ammo);
    static size_t GroupIndex(int32_t group) { return group == kMainGroup ? 1 : 0; }

    cPed* mOwner;
    uint8_t mCurrentMainSlot = 0;
    uint8_t mCurrentExtraSlot = 0;
    uint8_t mMissedTarget = 0;
    std::array<sSlot, kSlotCount> mSlots{};
    int32_t mVehicleMode = 0;
    int16_t mAccuracyModifier = 0;
    uint8_t mOnFootSlot = 0;
    uint8_t mVehicleSlot = 0;
    uint8_t mSelectionLocked = 0;
    uint8_t mChanged = 0;
    uint8_t mNoAutoSwitchMain = 0;
    uint8_t mNoAutoSwitchExtra = 0;
    uint8_t mReloading[2] = {0, 0};
    uint8_t mTriggerLatch = 0;
};
