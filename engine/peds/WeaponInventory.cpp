/*
 * Keeps a ped's weapons in numbered slots and decides which are current, one in the main group and
 * one in the extra group. Slot 0 holds the built-in fist, which both groups fall back on, while
 * the weapons in the other slots are owned here and deleted here. A gift finds its slot through
 * the type's record, creates or tops up the weapon there and may then select it. In play,
 * UseWeapon fires the current weapon, Update runs its timers and moves off a dry one, and
 * DrawWeaponEffect uses up the mark that firing left. Selection changes set mChanged, and most of
 * them also tell the HUD.
 */
#include "engine/peds/WeaponInventory.h"

#include <algorithm>

#include "engine/core/HudRequests.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SectorGrid.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/peds/BulletWeapons.h"
#include "engine/peds/FlameThrower.h"
#include "engine/peds/LaunchedWeapons.h"
#include "engine/peds/MeleeWeapons.h"
#include "engine/peds/Ped.h"
#include "engine/peds/PedsOnFootAround.h"
#include "engine/peds/Player.h"
#include "engine/peds/Tazer.h"
#include "engine/peds/VehicleBomb.h"
#include "engine/peds/WeaponControl.h"
#include "engine/peds/WeaponInfo.h"

namespace {

constexpr int32_t kMainSlots = cWeaponInventory::kFirstExtraSlot;
// Types 24 and 25 both have this slot in their records, so only one of them can be held at a time.
constexpr int32_t kDetonatorSlot = 9;
// The slots of the weapons a ped may fire from a seat, in the order asked.
constexpr int32_t kDriveBySlot = 4;
// Asked second, so a submachine gun in slot 4 wins over a pistol in slot 2.
constexpr int32_t kDriveBySlotAlt = 2;

// A type outside 0..27 would answer slot 0, the fist's, so callers check the type first.
int32_t SlotOf(int32_t type) { return GetWeaponInfo(type).inventorySlot & 0xFF; }
int32_t ClipSizeOf(int32_t type) { return GetWeaponInfo(type).clipSize & 0xFF; }

// From slot 2 on the main group holds firearms.
constexpr int32_t kFirstFirearmSlot = 2;

// Slots 2-5: pistols, shotguns, submachine guns and rifles, where a better
// weapon of the class takes a lesser one's ammunition.
bool IsFirearmClassSlot(int32_t slot) { return slot >= 2 && slot <= 5; }

// The extra group cycles 0, 8, 9, 0; slot 10 is only ever reached by
// selecting its type and steps on as 9 does.
int32_t NextExtraSlot(int32_t slot) {
    if (slot == 0) return cWeaponInventory::kFirstExtraSlot;
    return slot == cWeaponInventory::kFirstExtraSlot ? kDetonatorSlot : 0;
}
// The same ring run backwards: 0, 9, 8, 0. Here slot 10 goes straight to 0, as 8 does.
int32_t PreviousExtraSlot(int32_t slot) {
    if (slot == 0) return kDetonatorSlot;
    return slot == kDetonatorSlot ? cWeaponInventory::kFirstExtraSlot : 0;
}

// The factory: the class of a type 1-24, in an element of the "weapons"
// pool. Null when the pool has no element left.
cWeapon* NewWeapon(int32_t type) {
    // CreateWeapon screens out the types without a case, so for it a null from here can only mean
    // a full pool.
    switch (type) {
        case 1: return new cNiteStick();
        case 2: return new cBaseballBat();
        case 3: return new cSword();
        case 4: return new cChainsaw();
        case 5: return new cPistol();
        case 6: return new cDualPistol();
        case 7: return new cDesertEagle();
        case 8: return new cUzi();
        case 9: return new cMp5();
        case 10: return new cShotgun();
        case 11: return new cSawnOffShotgun();
        case 12: return new cDoubleBarreledShotgun();
        case 13: return new cAK47();
        case 14: return new cColt();
        case 15: return new cMinigun();
        case 16: return new cFlameThrower();
        case 17: return new cRocketLauncher();
        case 18: return new cSniperRifle();
        case 19: return new cTazer();
        case 20: return new cGrenadeLauncher();
        case 21: return new cMolotovLauncher();
        case 22: return new cFlashBangLauncher();
        case 23: return new cMineLauncher();
        case 24: return new cObjectThrowerWeapon();
        default: return nullptr;
    }
}

}  // namespace

cWeaponInventory::cWeaponInventory(cPed& owner) : mOwner(&owner) {
    // Reset's selection looks the fist up in slot 0, so the slot must point at the member and not
    // at a weapon from the pool.
    mSlots[0] = &mFist;
    Reset();
}

// Reset selects the fist again after deleting the rest. That works here because mFist is destroyed
// only after this body has run.
cWeaponInventory::~cWeaponInventory() { Reset(); }

// Empties slots 1 and up and puts both groups back on the fist. The selection lock is left as it
// was; while it is set, the slot numbers are still zeroed but the selection calls are skipped.
void cWeaponInventory::Reset() {
    mVehicleMode = 0;
    for (int32_t slot = 1; slot < kSlotCount; ++slot) DeleteWeapon(slot);
    mSlots[0] = &mFist;
    mCurrentMainSlot = 0;
    mCurrentExtraSlot = 0;
    mChanged = 1;
    mAccuracyModifier = 0;
    mOnFootSlot = 0;
    mVehicleSlot = 0;
    if (mSelectionLocked == 0) {
        SelectWeapon(kFist);
        // With the other slots empty, the step back from 0 tries 7 down to 1 and ends on the fist
        // again.
        SelectPreviousWeapon(kMainGroup);
        if (GetCurrentWeaponType() == kRocketLauncher) SelectPreviousWeapon(kMainGroup);
    }
    mExplosiveShots = 0;
    mFiredThisFrame = 0;
}

// ===== Giving and removing =====

void cWeaponInventory::DeleteWeapon(int32_t slot) {
    // A reference to the array element, so that clearing it below clears the slot itself. The slot
    // isn't range-checked, and callers pass 1 or higher: for slot 0 the fist would survive but its
    // pointer would be lost.
    cWeapon*& held = mSlots[static_cast<size_t>(slot)];
    if (held != &mFist) delete held;
    held = nullptr;
}

// False means a slot out of range or a full pool. True doesn't prove that a weapon was made: the
// fist, the types without a factory case and slot 0 also answer true.
bool cWeaponInventory::CreateWeapon(int32_t slot, int32_t type, int32_t ammo) {
    if (slot < 0 || slot >= kSlotCount) return false;
    if (slot < kMainSlots) mChanged = 1;
    // The fist is never created; its ammunition goes to whatever the slot holds already.
    if (type == kFist) {
        if (cWeapon* held = GetWeaponInSlot(slot)) held->AddAmmo(ammo);
        return true;
    }
    // Types 25-27 are made through their own routes or not at all; slot 0
    // is the fist's alone.
    if (type < 1 || type > kObjectThrower || slot == 0) return true;
    // Made before the old weapon is deleted, so a full pool leaves the slot's holder in place.
    cWeapon* weapon = NewWeapon(type);
    if (weapon == nullptr) return false;
    // A slot still held would leak its weapon.
    DeleteWeapon(slot);
    mSlots[static_cast<size_t>(slot)] = weapon;
    weapon->AddAmmo(ammo);
    return true;
}

void cWeaponInventory::RemoveWeapon(int32_t slot, bool reselect) {
    // The fist is never removed.
    if (slot < 1 || slot >= kSlotCount) return;
    // The current slot number isn't touched by the deletion, so it may point at an empty slot
    // until the selection below.
    DeleteWeapon(slot);
    const bool extra = IsExtraSlot(slot);
    if (slot == (extra ? mCurrentExtraSlot : mCurrentMainSlot)) {
        mChanged = 1;
        // Without reselect the caller has to fill the slot or select another; GiveWeapon passes
        // false because it refills the slot. Under a locked selection this call changes nothing
        // either, and the current slot stays empty.
        if (reselect) SelectPreviousWeapon(extra ? kExtraGroup : kMainGroup);
    }
    RefreshHud();
}

void cWeaponInventory::RemoveAllWeapons() {
    // Going upwards means that the lower slots are empty once the current one goes. With 2 and 5
    // held and 5 current, 2 is removed first, and removing 5 then steps back to the fist.
    for (int32_t slot = 1; slot < kSlotCount; ++slot) {
        if (mSlots[static_cast<size_t>(slot)] != nullptr) RemoveWeapon(slot, true);
    }
}

// Answers 1 when the gift was taken, even if only as ammunition for another weapon, and 0 when it
// was refused. With replace, a different weapon in the slot makes way first. Without it, a pistol
// of type 5 with rounds left refuses type 6, but type 7 takes the cartridges of a type 5 gift.
int32_t cWeaponInventory::GiveWeapon(int32_t type, int32_t ammo, bool replace) {
    if (!IsWeaponType(type)) return 0;
    if (type == kObjectThrower) return GiveObjectThrower(ammo);
    const sWeaponInfo& info = GetWeaponInfo(type);
    const int32_t slot = SlotOf(type);
    const bool main = slot < kMainSlots;

    int32_t carryOver = 0;
    if (cWeapon* old = GetWeaponInSlot(slot); old != nullptr && replace && old->GetWeaponType() != type) {
        // Read before the removal deletes the weapon. A type 5 with 30 rounds replaced by a type 6
        // gift of 34 gives the new weapon 64.
        if (IsFirearmClassSlot(slot)) carryOver = old->GetAmmo();
        RemoveWeapon(slot, false);
    }

    bool defer = false;
    bool quiet = false;
    // Here defer means don't select the gift, and quiet means don't even note it as the weapon to
    // return to on foot.
    if ((mNoAutoSwitchMain != 0 && main) || (mNoAutoSwitchExtra != 0 && !main)) {
        defer = true;
        quiet = true;
    } else {
        // In a vehicle a main weapon that can't be used from the seat isn't selected now, but its
        // slot is noted for getting out.
        defer = mVehicleMode != 0 && main && !IsSeatSlot(slot) && type != kFist;
    }
    // A seat weapon given to a ped that has none current is selected even when automatic switching
    // is off.
    if (mVehicleMode != 0 && IsSeatSlot(slot) && !IsSeatSlot(mCurrentMainSlot)) {
        defer = false;
        quiet = false;
    }

    if (cWeapon* held = GetWeaponInSlot(slot)) {
        bool refusalTest = true;
        if (held->GetWeaponType() == type) {
            // A weapon already at its cap goes on to the refusal test, so a full one leaves the
            // pickup untaken.
            if (held->GetAmmo() != info.maxAmmo) {
                held->AddAmmo(ammo);
                // A topped-up rocket launcher returns before the selection, so a gift never
                // switches to it; the new one below does the same.
                if (type == kRocketLauncher) return 1;
                refusalTest = false;
            }
        } else if (IsFirearmClassSlot(slot) && held->GetAmmo() != 0 && held->GetWeaponType() >= type) {
            held->AddAmmo(ammo);
            return 1;
        }
        if (refusalTest) {
            // Unlimited counts as ammunition left.
            if (held->GetAmmo() != 0) return 0;
            // Only a weapon with exactly 0 rounds gets here. It makes room for the gift, whether
            // or not the type is the same.
            RemoveWeapon(slot, false);
        }
    }
    if (GetWeaponInSlot(slot) == nullptr) {
        // An unlimited gift stays unlimited.
        if (carryOver > 0 && ammo >= 0) ammo += carryOver;
        // The slot was empty before this gift, so a full pool refuses it
        // with nothing changed.
        if (!CreateWeapon(slot, type, ammo)) return 0;
        if (type == kRocketLauncher) return 1;
    }

    const int32_t current = main ? mCurrentMainSlot : mCurrentExtraSlot;
    // A higher slot counts as the better weapon: with slot 5 current, a gift for slot 6 is
    // selected and one for slot 4 is only stored.
    if (slot > current) {
        if (!defer) {
            SelectWeapon(type);
        } else if (!quiet) {
            mOnFootSlot = static_cast<uint8_t>(slot);
        }
    }
    RefreshHud();
    return 1;
}

int32_t cWeaponInventory::GiveObjectThrower(int32_t ammo) {
    // Clears the slot whatever it holds, so a new thrower also takes away a vehicle bomb.
    DeleteWeapon(kDetonatorSlot);
    if (!CreateWeapon(kDetonatorSlot, kObjectThrower, ammo)) return 0;
    SelectWeapon(kObjectThrower);
    return 1;
}

int32_t cWeaponInventory::GiveVehicleBomb(cVehicle& vehicle) {
    DeleteWeapon(kDetonatorSlot);
    // Built here and not by the factory because this class needs its vehicle.
    cWeapon* bomb = new cVehicleBomb(vehicle);
    if (bomb == nullptr) return 0;
    mSlots[kDetonatorSlot] = bomb;
    // Does nothing under a locked selection; the bomb is still held and the answer is still 1.
    SelectWeapon(kVehicleBomb);
    return 1;
}

// ===== Selection =====

void cWeaponInventory::MakeMainCurrent(int32_t slot) {
    mCurrentMainSlot = static_cast<uint8_t>(slot);
    cWeapon* weapon = GetWeaponInSlot(slot);
    // A weapon that comes up with a partly used clip starts to reload at once: type 5 with 12 of
    // its 17 rounds does, with 17 it doesn't. Setting mChanged and telling the HUD are left to the
    // callers.
    if (weapon != nullptr && weapon->GetClipCount() != ClipSizeOf(weapon->GetWeaponType())) weapon->BeginReload();
}

void cWeaponInventory::SelectWeapon(int32_t type, bool refresh) {
    if (mSelectionLocked != 0 || !IsWeaponType(type)) return;
    const int32_t slot = SlotOf(type);
    const cWeapon* weapon = GetWeaponInSlot(slot);
    // The slot may hold another type of the same class, and asking for a type that isn't held
    // changes nothing.
    if (weapon == nullptr || weapon->GetWeaponType() != type) return;
    if (IsExtraSlot(slot)) {
        if (slot != mCurrentExtraSlot) mChanged = 1;
        mCurrentExtraSlot = static_cast<uint8_t>(slot);
    } else if (slot != mCurrentMainSlot) {
        mChanged = 1;
        // While seated, the choice is also kept as the seat's weapon.
        if (mVehicleMode != 0) mVehicleSlot = static_cast<uint8_t>(slot);
        MakeMainCurrent(slot);
    } else if (refresh) {
        MakeMainCurrent(slot);
    }
    RefreshHud();
}

bool cWeaponInventory::HasAmmoInSlot(int32_t slot) const {
    const cWeapon* weapon = GetWeaponInSlot(slot);
    // Compares with 0 and not with greater than 0, because unlimited ammunition is negative.
    return weapon != nullptr && weapon->GetAmmo() != 0;
}

void cWeaponInventory::SelectPreviousWeapon(int32_t group) { CycleWeapon(group, false); }

void cWeaponInventory::SelectNextWeapon(int32_t group) { CycleWeapon(group, true); }

void cWeaponInventory::CycleWeapon(int32_t group, bool forward) {
    if (mSelectionLocked != 0) return;
    mChanged = 1;
    if (group == kMainGroup) {
        // Stepping back adds 7 modulo 8, which keeps the sum from going negative: from slot 2 it
        // gives 9 % 8 = 1, from slot 0 it gives 7.
        const int32_t step = forward ? 1 : kMainSlots - 1;
        int32_t slot = mCurrentMainSlot;
        for (int32_t tried = 0; tried < kMainSlots; ++tried) {
            slot = (slot + step) % kMainSlots;
            // The fist needs no ammunition, so the search ends within one round at the latest.
            if (slot == 0 || HasAmmoInSlot(slot)) break;
        }
        MakeMainCurrent(slot);
    } else {
        const auto following = forward ? NextExtraSlot : PreviousExtraSlot;
        const int32_t first = following(mCurrentExtraSlot);
        // The ring has three places, so two steps see both others. From 0 with 8 and 9 both dry,
        // neither test passes and the slot stays 0.
        const int32_t second = following(first);
        if (first == 0 || HasAmmoInSlot(first)) {
            mCurrentExtraSlot = static_cast<uint8_t>(first);
        } else if (second == 0 || HasAmmoInSlot(second)) {
            mCurrentExtraSlot = static_cast<uint8_t>(second);
        }
    }
    RefreshHud();
}

void cWeaponInventory::ApplyAutoSwitchSetting() {
    const uint32_t settings = ReadLittleEndian32(SaveGameRecord().bytes + savegame::kSettings);
    // The setting says switch, the member says don't, so the bit is inverted. The extra group has
    // no setting and always switches.
    mNoAutoSwitchMain = (settings & savegame::kSettingAimSwitch) != 0 ? 0 : 1;
    mNoAutoSwitchExtra = 0;
}

// ===== Queries =====

cWeapon* cWeaponInventory::GetWeaponInSlot(int32_t slot) const {
    // The other queries go through this bounds test, so a bad slot number looks like an empty slot
    // to them.
    return slot >= 0 && slot < kSlotCount ? mSlots[static_cast<size_t>(slot)] : nullptr;
}

cWeapon* cWeaponInventory::GetGroupWeapon(int32_t group) const {
    // An extra group without a weapon (slot 0) answers the fist.
    return GetWeaponInSlot(group == kMainGroup ? mCurrentMainSlot : mCurrentExtraSlot);
}

int32_t cWeaponInventory::GetWeaponTypeInSlot(int32_t slot) const {
    const cWeapon* weapon = GetWeaponInSlot(slot);
    return weapon != nullptr ? weapon->GetWeaponType() : kNoWeapon;
}

int32_t cWeaponInventory::GetAmmoInSlot(int32_t slot) const {
    const cWeapon* weapon = GetWeaponInSlot(slot);
    // An empty slot and a dry weapon both give 0; a negative count is unlimited.
    return weapon != nullptr ? weapon->GetAmmo() : 0;
}

int32_t cWeaponInventory::GetGroupWeaponType(int32_t group) const {
    const cWeapon* weapon = GetGroupWeapon(group);
    return weapon != nullptr ? weapon->GetWeaponType() : kNoWeapon;
}

bool cWeaponInventory::HasWeapon(int32_t type) const {
    // Searches the slots themselves instead of the record's slot, so it also finds a weapon held
    // elsewhere.
    return std::any_of(mSlots.begin(), mSlots.end(),
                       [type](const cWeapon* weapon) { return weapon != nullptr && weapon->GetWeaponType() == type; });
}

bool cWeaponInventory::HasLesserWeaponInSlot(int32_t type) const {
    if (!IsWeaponType(type)) return false;
    const int32_t slot = SlotOf(type);
    const cWeapon* weapon = GetWeaponInSlot(slot);
    // Within a class the type number is the rank, as in GiveWeapon: with type 8 in slot 4, asking
    // for 9 is true, while 8 itself is not.
    return IsFirearmClassSlot(slot) && weapon != nullptr && weapon->GetWeaponType() < type;
}

bool cWeaponInventory::HasDriveByWeapon(bool needAmmo) const {
    for (const int32_t slot : {kDriveBySlot, kDriveBySlotAlt}) {
        const cWeapon* weapon = GetWeaponInSlot(slot);
        if (weapon != nullptr && (!needAmmo || weapon->GetAmmo() != 0)) return true;
    }
    return false;
}

bool cWeaponInventory::HasAttackWeapon() const {
    // Covers both groups and leaves out only the fist, so a melee weapon with unlimited use counts
    // too.
    for (int32_t slot = kFist + 1; slot < kSlotCount; ++slot) {
        if (HasAmmoInSlot(slot)) return true;
    }
    return false;
}

int16_t cWeaponInventory::GetMovementSpread(int32_t state) const {
    int32_t spread = mAccuracyModifier;
    // States count from 1 but the array from 0, so other states must not index it. State 2 with
    // type 5 adds 910, five degrees, to the modifier.
    if (state >= 1 && state <= 3) {
        if (const cWeapon* weapon = GetWeaponInSlot(mCurrentMainSlot)) {
            spread += GetWeaponInfo(weapon->GetWeaponType()).movementSpread[state - 1];
        }
    }
    return static_cast<int16_t>(spread);
}

// ===== The ped's firing step =====

bool cWeaponInventory::IsWeaponReady(int32_t group) const {
    const cWeapon* weapon = GetGroupWeapon(group);
    return weapon != nullptr &&
           (weapon->GetState() == cWeapon::kStateReady || weapon->HasEntered(cWeapon::kStateReady));
}

bool cWeaponInventory::IsReloading(int32_t group) const {
    const cWeapon* weapon = GetGroupWeapon(group);
    if (weapon == nullptr) return false;
    const int32_t state = weapon->GetState();
    return state == cWeapon::kStatePreReload || state == cWeapon::kStateReloading ||
           weapon->HasEntered(cWeapon::kStatePreReload) || weapon->HasEntered(cWeapon::kStateReloading);
}

bool cWeaponInventory::CanFire(int32_t group) const {
    const cWeapon* weapon = GetGroupWeapon(group);
    // Looks at the ammunition only; a weapon that is reloading or cooling down still passes.
    return weapon != nullptr && weapon->GetAmmo() != 0;
}

bool cWeaponInventory::HasClip(int32_t group) const {
    const cWeapon* weapon = GetGroupWeapon(group);
    // Tells whether the type uses clips at all, not whether rounds are left in this one.
    return weapon != nullptr && ClipSizeOf(weapon->GetWeaponType()) != 0;
}

void cWeaponInventory::HolsterMainWeapon() {
    if (cWeapon* main = GetWeaponInSlot(mCurrentMainSlot)) main->SetState(cWeapon::kStateReloading);
}

void cWeaponInventory::BeginReload(int32_t group) {
    if (cWeapon* weapon = GetGroupWeapon(group)) weapon->BeginReload();
}

// The answer tells whether ammunition is left after the use, not whether a shot was fired.
bool cWeaponInventory::UseWeapon(cPed& ped, int32_t group, sWeaponControl& control) {
    // The control record's ignore reference travels with it to the shots.
    mFiredThisFrame = control.held;
    cWeapon* weapon = GetGroupWeapon(group);
    if (weapon == nullptr) return false;
    weapon->Use(ped, *this, control);
    // The use may have emptied the slot.
    const bool sameWeapon = GetGroupWeapon(group) == weapon;
    weapon = GetGroupWeapon(group);
    // Peds nearby are alerted by a shot from main slot 2 or up, fired on foot and unattached. A
    // running alert blocks the next, so rapid fire doesn't visit them for each bullet.
    if (group == kMainGroup && sameWeapon && weapon != nullptr && weapon->GetState() == cWeapon::kStateFired &&
        mCurrentMainSlot >= kFirstFirearmSlot && ped.GetVehicle() == nullptr && !ped.IsAttached() &&
        mGunfireAlert == 0) {
        AnnounceGunfire(ped);
    }
    return weapon != nullptr && weapon->GetAmmo() != 0;
}

int32_t cWeaponInventory::AnnounceGunfire(cPed& shooter) {
    // Counted down by one in each Update; until it reaches 0, UseWeapon raises no further alert.
    mGunfireAlert = kGunfireAlertFrames;
    return VisitPedsOnFootAround(shooter.GetPosition(), kGunfireReach, [&shooter](cPed& ped) {
        // The shooter and player peds get no stimulus.
        if (&ped == &shooter || IsPlayerTypeId(ped.GetTypeId())) return false;
        ped.ReceiveThreatStimulus(&shooter, kGunfireKind, kGunfireValue);
        return true;
    });
}

void cWeaponInventory::StepExtraBack() {
    const int32_t first = PreviousExtraSlot(mCurrentExtraSlot);
    // Update calls this when the extra weapon is dry. From 9 it tries 8 and otherwise takes 0
    // untested, since the fist is always there.
    mCurrentExtraSlot = static_cast<uint8_t>(first == 0 || HasAmmoInSlot(first) ? first : PreviousExtraSlot(first));
}

void cWeaponInventory::Update(cPed& ped, const sWeaponControl& control) {
    if (mGunfireAlert > 0) --mGunfireAlert;
    cWeapon* main = GetWeaponInSlot(mCurrentMainSlot);
    if (main != nullptr) main->Update(ped);
    // Both groups can stand on slot 0, and the fist must not be updated twice in one frame.
    if (mCurrentExtraSlot != mCurrentMainSlot) {
        if (cWeapon* extra = GetWeaponInSlot(mCurrentExtraSlot)) {
            extra->Update(ped);
            if (extra->GetAmmo() == 0 && mSelectionLocked == 0) {
                mChanged = 1;
                StepExtraBack();
            }
        }
    }
    // A main slot emptied under a locked selection counts as dry.
    const bool dry = main == nullptr || main->GetAmmo() == 0;
    // Waits until the trigger is released, so a weapon that runs dry isn't swapped while still
    // being fired.
    if (control.held != 0 || !dry || mSelectionLocked != 0) return;
    mChanged = 1;
    SelectWeapon(kFist);
    // From the fist the step back wraps to 7 and goes down, so the highest slot with ammunition
    // wins. With 2 and 5 loaded and 6 just emptied, 5 is chosen.
    SelectPreviousWeapon(kMainGroup);
    // A rocket launcher isn't picked automatically; the search goes on below it.
    if (GetCurrentWeaponType() == kRocketLauncher) SelectPreviousWeapon(kMainGroup);
    // In a vehicle the search goes on down to a seat weapon or the fist. The loop relies on the
    // lock test above, because under a lock the slot would never move.
    if (ped.GetVehicle() == nullptr) return;
    while (!IsSeatSlot(mCurrentMainSlot) && mCurrentMainSlot != 0) SelectPreviousWeapon(kMainGroup);
}

void cWeaponInventory::DrawWeaponEffect(cPed& ped) {
    cWeapon* main = GetWeaponInSlot(mCurrentMainSlot);
    // The tazer is drawn whether or not the trigger was held. The others need the mark from
    // UseWeapon, which must therefore run before the drawing and is cleared here.
    if (main != nullptr && (mFiredThisFrame != 0 || main->GetWeaponType() == kTazer)) main->DrawEffect(ped);
    mFiredThisFrame = 0;
}

void cWeaponInventory::ClearWeaponEvents() {
    if (cWeapon* main = GetWeaponInSlot(mCurrentMainSlot)) main->ClearEvents();
    if (cWeapon* extra = GetWeaponInSlot(mCurrentExtraSlot)) extra->ClearEvents();
}

// ===== Vehicle seats =====

void cWeaponInventory::SetVehicleMode(int32_t mode, const sWeaponControl& control, bool select) {
    mChanged = 1;
    const auto makeReady = [&control](cWeapon& weapon) {
        if ((control.options & sWeaponControl::kOptionMakeReady) != 0) weapon.MakeReady();
        if (weapon.GetClipCount() != ClipSizeOf(weapon.GetWeaponType())) weapon.BeginReload();
    };
    if (mode == 1) {
        // Noted only on entering; a repeated call while seated would overwrite the on-foot slot
        // with the seat's.
        if (mVehicleMode == 0 && mKeepOnFootSlot == 0) mOnFootSlot = mCurrentMainSlot;
        if (select) {
            // A seat weapon already in hand is kept when the mode is set again. The slot is
            // written directly, so this works under a locked selection too.
            if (mVehicleMode == 0 || !IsSeatSlot(mCurrentMainSlot)) mCurrentMainSlot = SeatWeaponSlot();
            if (cWeapon* weapon = GetWeaponInSlot(mCurrentMainSlot)) makeReady(*weapon);
            mVehicleSlot = mCurrentMainSlot;
        }
        // Set last because the tests above need the old mode.
        mVehicleMode = 1;
    } else if (mode == 0 && mVehicleMode != 0) {
        mVehicleMode = 0;
        // Without select only the mode ends, and the seat's weapon stays current.
        if (!select) return;
        mCurrentMainSlot = mOnFootSlot;
        // The weapon noted on entering may have been removed since. With slot 3 empty, the step
        // back tries 2, then 1, then the fist.
        if (GetWeaponInSlot(mCurrentMainSlot) == nullptr) SelectPreviousWeapon(kMainGroup);
        cWeapon* weapon = GetWeaponInSlot(mCurrentMainSlot);
        // Under a locked selection the step back does nothing, so the slot can still be empty.
        if (weapon == nullptr) return;
        makeReady(*weapon);
    }
}

void cWeaponInventory::ForceDriveByWeapon() {
    mChanged = 1;
    // Makes the same choice as SetVehicleMode, but leaves the mode alone and starts no reload.
    if (mVehicleMode == 0 || !IsSeatSlot(mCurrentMainSlot)) mCurrentMainSlot = SeatWeaponSlot();
}

uint8_t cWeaponInventory::SeatWeaponSlot() const {
    // Asks only whether a weapon is there, so a dry submachine gun still comes before a loaded
    // pistol.
    if (mSlots[kDriveBySlot] != nullptr) return kDriveBySlot;
    return mSlots[kDriveBySlotAlt] != nullptr ? kDriveBySlotAlt : 0;
}

// ===== The HUD =====

void cWeaponInventory::RefreshHud() const {
    const cPlayer* current = PlayerTable().Current();
    // Other peds carry inventories too, and only the current player's may change the display. The
    // cast makes both sides cPed pointers, so the same object compares equal.
    if (current == nullptr || static_cast<const cPed*>(current) != mOwner) return;
    HudScreenRequests().OnWeaponChanged();
}
