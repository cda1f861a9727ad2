/*
 * Runs three small script processes and the distance, sword and clearance helpers. Each process
 * moves on through player range callbacks, and its handlers clear what is pending before they arm
 * the next step. The body search goes from the walk to the body, through the mini-game, to a
 * success report. A pickup alternates between waiting for the player and standing in the world,
 * and the generator clears its area on approach. Body, search values and area must be filled in
 * before a process starts.
 */
#include "missions/jao/JaoB04Search.h"

#include <cmath>

#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace jaob04 {

namespace {

constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kBodyReach = 3 * kFixedOne;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kBodyMarkerStyle = 11;
constexpr int32_t kNoRespawn = -1;
// Kinds the streamed pickups make; the two weapons stand in containers.
constexpr int32_t kHealthKind = 1;
constexpr int32_t kArmourKind = 2;
constexpr int32_t kUziKind = 10;
constexpr int32_t kFlashBangKind = 22;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

// One flag shared by every cPickup and read when Cleanup runs, so it has to be set before that
// call.
uint8_t cPickup::sForceCleanup = 0;

bool PlayerHasSword() { return Player().GetWeaponInSlot(kSwordSlot) == kSwordWeapon; }

void LeaveSwordAt(const Ped& ped) {
    if (PlayerHasSword() || !ped.IsValid()) return;
    // Melee pickups are switched on for this one creation and off again right after. The Reset
    // lets go of the handle, so nothing here removes the sword later.
    SetMeleePickupsEnabled(true);
    Pickup sword = creation::CreatePickup(kSwordPickupKind, ped.GetPosition(), 1, 0, kNoRespawn);
    sword.Reset();
    SetMeleePickupsEnabled(false);
}

int32_t DistanceBetween(const sFixedVector& a, const sFixedVector& b) {
    // The root is taken in double and the cast drops the fraction; callers compare the result with
    // 4.12 ranges.
    return static_cast<int32_t>(std::sqrt(static_cast<double>(DistanceSquared(a, b))));
}

bool IsClearOfPlayer(const Ped& ped, int32_t range) {
    if (!ped.IsValid() || !ped.IsAlive()) return true;
    return DistanceBetween(ped.GetPosition(), Player().GetPosition()) >= range;
}

bool KilledBySword(const Ped& victim) {
    if (!victim.IsValid()) return false;
    const Entity killer = victim.GetLastDamager();
    // The weapon is read at the moment of this call, not of the blow, so ask as soon as the victim
    // dies.
    return killer.IsValid() && killer.Equals(Player()) &&
           Player().GetWeaponInSlot(Ped::kCurrentSlot) == kSwordWeapon;
}

// --- the body search -------------------------------------------------------------

void cBodySearch::State_FindBody() {
    // A second entry reuses the marker instead of stacking another on the body.
    if (!bodyMarker.IsValid()) {
        bodyMarker = CreateMarkerOnEntity(body, kMarkerKind, 1);
        ConfigureMarker(bodyMarker, kBodyMarkerStyle, 0, kFixedOne, 0);
    }
    ClearAllObjectives();
    PrintObjective(kObjective, kObjectiveFrames, true, true);
    Player().OnNearEntity(body, kBodyReach, MakeCallback(MVK_SCRIPT_FN(cBodySearch::Callback_NearBody)));
}

void cBodySearch::Callback_NearBody() {
    ClearCallbacks();
    if (bodyMarker.IsValid()) bodyMarker.Clear();
    Player().StartBodySearchGame(MakeCallback(MVK_SCRIPT_FN(cBodySearch::Callback_FoundID)), searchMode,
                                 searchParameter);
}

// Whatever the mini-game's result: the search is over once its task ends.
void cBodySearch::Callback_FoundID() {
    ClearCallbacks();
    Player().SetControlLock(1, 1);
    EndPdaMiniGame();
    SetState(MVK_SCRIPT_FN(cBodySearch::State_Success));
}

void cBodySearch::State_Success() {
    ClearCallbacks();
    if (bodyMarker.IsValid()) bodyMarker.Clear();
    body.Reset();
    successReport.Fire();
}

// --- a streamed pickup -------------------------------------------------------------

void cPickup::Setup(int32_t newKind, const sFixedVector& at, int32_t newHeading, int32_t newAmount) {
    kind = newKind;
    position = at;
    heading = newHeading;
    amount = newAmount;
    // The fields are stored first because Activate reads them and may run at once: with the player
    // 60 units away it does, at 75 or more it waits.
    if (DistanceBetween(Player().GetPosition(), position) >= kRange) {
        Player().OnNearPoint(position, kRange, MakeCallback(MVK_SCRIPT_FN(cPickup::Activate)));
        return;
    }
    Activate();
}

void cPickup::Activate() {
    ClearCallbacks();
    switch (kind) {
        case kHealthKind:
        case kArmourKind:
            pickup = creation::CreatePickup(kind, position, amount, 0, kNoRespawn);
            break;
        case kUziKind:
        case kFlashBangKind:
            pickup = creation::CreatePickup(kind, position, amount, 0, kNoRespawn);
            if (pickup.IsValid()) pickup.CreateContainer(heading);
            break;
        default:
            break;
    }
    // An unknown kind or a failed creation ends here with no callback armed, so the spot is not
    // tried again.
    if (!pickup.IsValid()) return;
    Player().OnFarFromPoint(position, kRange, MakeCallback(MVK_SCRIPT_FN(cPickup::OutOfRange)));
    pickup.OnCollected(MakeCallback(MVK_SCRIPT_FN(cPickup::Cleanup)));
}

void cPickup::OutOfRange() {
    ClearCallbacks();
    if (pickup.IsValid()) pickup.Remove();
    // Activate and OutOfRange arm each other, so an uncollected pickup is made again with its full
    // amount on each return.
    Player().OnNearPoint(position, kRange, MakeCallback(MVK_SCRIPT_FN(cPickup::Activate)));
}

void cPickup::Cleanup() {
    ClearCallbacks();
    // Collected: the spot stays empty. The handle is left alone here, as
    // this runs inside the pickup's own collected event.
    if (!pickup.IsValid() || pickup.IsCollected()) return;
    // Within 75 units an unforced removal waits for the player to leave; with the flag set, or
    // farther off, it happens now.
    if (sForceCleanup == 0 && DistanceBetween(Player().GetPosition(), position) <= kRange) {
        Player().OnFarFromEntity(pickup, kRange, MakeCallback(MVK_SCRIPT_FN(cPickup::RemovePickup)));
        return;
    }
    RemovePickup();
}

void cPickup::RemovePickup() {
    ClearCallbacks();
    if (!pickup.IsValid()) return;
    // One the player is looking at stays as the world's own.
    if (pickup.IsOnScreen()) {
        pickup.Reset();
    } else {
        pickup.Remove();
    }
}

// --- the pickup generator ------------------------------------------------------------

void cPickupGen::Arm() {
    if (!area.IsValid()) return;
    Player().OnNearPoint(area.GetCentre(), kRange, MakeCallback(MVK_SCRIPT_FN(cPickupGen::ClearArea)));
}

void cPickupGen::ClearArea() {
    ClearCallbacks();
    if (area.IsValid()) area.Clear(true, false, true, false, false);
}

}  // namespace jaob04
