#include "engine/peds/WeaponInventory.h"

#include <algorithm>

#include "engine/peds/Ped.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponInfo.h"

namespace {

constexpr int32_t kMainSlots = cWeaponInventory::kFirstExtraSlot;
// The types that a weapon class is made for; 25..27 come through their own
// routes or not at all.
constexpr int32_t kLastMadeType = cWeaponInventory::kObjectThrower;
constexpr int32_t kDetonatorSlot = 9;
constexpr int32_t kLastGivenType = 27;

bool IsGivenType(int32_t type) { return type >= 0 && type <= kLastGivenType; }

// Slots 2-5: pistols, shotguns, submachine guns and rifles, where a better
// weapon of the class takes a lesser one's ammunition.
bool IsFirearmClassSlot(int32_t slot) { return slot >= 2 && slot <= 5; }

// The pistol and submachine-gun slots, the weapons used from a seat.
bool IsSeatSlot(int32_t slot) { return slot == 2 || slot == 4; }

}  // namespace

cWeaponInventory::cWeaponInventory(cPed& owner) : mOwner(&owner) { Reset(); }

cWeaponInventory::~cWeaponInventory() { Reset(); }

void cWeaponInventory::Reset() {
    mVehicleMode = 0;
    for (int32_t slot = 1; slot < kSlotCount; ++slot) mSlots[static_cast<size_t>(slot)] = sSlot{};
    mSlots[0] = {kFist, kUnlimitedAmmo, {}};
    mCurrentMainSlot = 0;
    mCurrentExtraSlot = 0;
    mChanged = 1;
    mAccuracyModifier = 0;
    mOnFootSlot = 0;
    mVehicleSlot = 0;
    mReloading[0] = mReloading[1] = 0;
    // With only the fist left, selecting it and stepping back lands on it.
}

int32_t cWeaponInventory::GetWeaponTypeInSlot(int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? mSlots[static_cast<size_t>(slot)].type : kNoWeapon;
}

int32_t cWeaponInventory::GetAmmoInSlot(int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? mSlots[static_cast<size_t>(slot)].ammo : 0;
}

bool cWeaponInventory::HasWeapon(int32_t type) const {
    return std::any_of(mSlots.begin(), mSlots.end(), [type](const sSlot& slot) { return slot.type == type; });
}

void cWeaponInventory::AddAmmo(sSlot& slot, int32_t ammo) {
    const int32_t maximum = GetWeaponInfo(slot.type).maxAmmo;
    // Weapons without ammunition, and unlimited ammunition, stay unlimited.
    if (maximum < 0 || ammo < 0 || slot.ammo < 0) {
        slot.ammo = kUnlimitedAmmo;
        return;
    }
    slot.ammo = std::min(slot.ammo + ammo, maximum);
}

void cWeaponInventory::CreateWeapon(int32_t slot, int32_t type, int32_t ammo) {
    if (slot < kMainSlots) mChanged = 1;
    sSlot& held = mSlots[static_cast<size_t>(slot)];
    if (type == kFist) {
        AddAmmo(held, ammo);
        return;
    }
    if (type < 1 || type > kLastMadeType) return;
    held = {type, 0, {}};
    AddAmmo(held, ammo);
}

void cWeaponInventory::RemoveWeapon(int32_t slot) {
    mSlots[static_cast<size_t>(slot)] = sSlot{};
    const bool current = IsExtraSlot(slot) ? slot == mCurrentExtraSlot : slot == mCurrentMainSlot;
    if (current) mChanged = 1;
}

int32_t cWeaponInventory::GiveWeapon(int32_t type, int32_t ammo, bool replace) {
    if (!IsGivenType(type)) return 0;
    if (type == kObjectThrower) {
        if (IsOccupied(kDetonatorSlot)) RemoveWeapon(kDetonatorSlot);
        CreateWeapon(kDetonatorSlot, type, ammo);
        SelectWeapon(type);
        return 1;
    }
    const sWeaponInfo& info = GetWeaponInfo(type);
    const int32_t slot = info.inventorySlot;
    sSlot& held = mSlots[static_cast<size_t>(slot)];

    int32_t carryOver = 0;
    if (IsOccupied(slot) && replace && held.type != type) {
        if (IsFirearmClassSlot(slot)) carryOver = held.ammo;
        RemoveWeapon(slot);
    }

    bool defer = false;
    bool quiet = false;
    if ((mNoAutoSwitchMain != 0 && slot < kMainSlots) || (mNoAutoSwitchExtra != 0 && slot >= kMainSlots)) {
        defer = true;
        quiet = true;
    } else {
        defer = mVehicleMode != 0 && slot < kMainSlots && !IsSeatSlot(slot) && type != kFist;
    }
    if (mVehicleMode != 0 && IsSeatSlot(slot) && !IsSeatSlot(mCurrentMainSlot)) {
        defer = false;
        quiet = false;
    }

    if (IsOccupied(slot)) {
        bool refusalTest = true;
        if (held.type == type) {
            if (held.ammo != info.maxAmmo) {
                AddAmmo(held, ammo);
                if (type == kRocketLauncher) return 1;
                refusalTest = false;
            }
        } else if (IsFirearmClassSlot(slot) && held.ammo != 0 && held.type >= type) {
            // A better weapon of the class absorbs the lesser one's ammunition.
            AddAmmo(held, ammo);
            return 1;
        }
        if (refusalTest) {
            // Unlimited counts as ammunition left.
            if (held.ammo != 0) return 0;
            RemoveWeapon(slot);
        }
    }
    if (!IsOccupied(slot)) {
        // An unlimited gift stays unlimited.
        if (carryOver > 0 && ammo >= 0) ammo += carryOver;
        CreateWeapon(slot, type, ammo);
        if (type == kRocketLauncher) return 1;
    }

    const int32_t current = slot < kMainSlots ? mCurrentMainSlot : mCurrentExtraSlot;
    if (slot > current) {
        if (!defer) {
            SelectWeapon(type);
        } else if (!quiet) {
            mOnFootSlot = static_cast<uint8_t>(slot);
        }
    }
    return 1;
}

void cWeaponInventory::SelectWeapon(int32_t type, bool) {
    if (mSelectionLocked != 0 || !IsGivenType(type)) return;
    const int32_t slot = GetWeaponInfo(type).inventorySlot;
    if (GetWeaponTypeInSlot(slot) != type) return;
    if (IsExtraSlot(slot)) {
        mCurrentExtraSlot = static_cast<uint8_t>(slot);
        return;
    }
    if (slot == mCurrentMainSlot) return;
    mCurrentMainSlot = static_cast<uint8_t>(slot);
    if (mVehicleMode != 0) mVehicleSlot = static_cast<uint8_t>(slot);
}

void cWeaponInventory::SelectPreviousMainWeapon() {
    if (mSelectionLocked != 0) return;
    mChanged = 1;
    int32_t slot = mCurrentMainSlot;
    for (int32_t tried = 0; tried < kMainSlots; ++tried) {
        slot = (slot + kMainSlots - 1) % kMainSlots;
        if (slot == 0 || HasAmmoInSlot(slot)) break;
    }
    mCurrentMainSlot = static_cast<uint8_t>(slot);
}

void cWeaponInventory::SelectPreviousWeapon(int32_t group) {
    if (group == kMainGroup) SelectPreviousMainWeapon();
}

void cWeaponInventory::SelectNextWeapon(int32_t group) {
    if (group != kMainGroup || mSelectionLocked != 0) return;
    mChanged = 1;
    int32_t slot = mCurrentMainSlot;
    for (int32_t tried = 0; tried < kMainSlots; ++tried) {
        slot = (slot + 1) % kMainSlots;
        if (slot == 0 || HasAmmoInSlot(slot)) break;
    }
    mCurrentMainSlot = static_cast<uint8_t>(slot);
}

bool cWeaponInventory::HasClip(int32_t group) const {
    const int32_t type = GetGroupWeaponType(group);
    return type != kNoWeapon && GetWeaponInfo(type).maxAmmo != kUnlimitedAmmo;
}

bool cWeaponInventory::IsWeaponReady(int32_t group) const {
    return GetGroupWeaponType(group) != kNoWeapon && GetAmmoInSlot(GetGroupSlot(group)) != 0 && !IsReloading(group);
}

void cWeaponInventory::BeginReload(int32_t group) {
    if (HasClip(group)) mReloading[GroupIndex(group)] = 1;
}

bool cWeaponInventory::UseWeapon(int32_t group, const sWeaponControl& control) {
    const int32_t slot = GetGroupSlot(group);
    if (GetWeaponTypeInSlot(slot) == kNoWeapon) return false;
    sSlot& weapon = mSlots[static_cast<size_t>(slot)];
    if (control.blank == 0 && weapon.ammo > 0) --weapon.ammo;
    return weapon.ammo != 0;
}

void cWeaponInventory::Update(cPed& ped, sWeaponControl& control) {
    // The weapons' own updates come with the weapon objects.
    mReloading[0] = mReloading[1] = 0;
    if (control.held != 0 || mSelectionLocked != 0 || GetAmmoInSlot(mCurrentMainSlot) != 0) return;
    mChanged = 1;
    mCurrentMainSlot = 0;
    SelectPreviousMainWeapon();
    if (GetCurrentWeaponType() == kRocketLauncher) SelectPreviousMainWeapon();
    if (ped.GetVehicle() == nullptr) return;
    while (!IsSeatSlot(mCurrentMainSlot) && mCurrentMainSlot != 0) SelectPreviousMainWeapon();
}

bool cWeaponInventory::HasDriveByWeapon(bool ammoTest) const {
    for (int32_t slot = kFist + 1; slot < kFirstExtraSlot; ++slot) {
        if (GetWeaponTypeInSlot(slot) == kNoWeapon) continue;
        if (!ammoTest || GetAmmoInSlot(slot) != 0) return true;
    }
    return false;
}
