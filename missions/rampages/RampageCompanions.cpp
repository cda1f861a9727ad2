// The rampage's companion processes that the run starts and stops: the
// health pickups and the buddies.

#include "missions/rampages/Rampage.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/WorldProbes.h"

namespace rampage {

namespace {

// Distances are in fixed point with 4096 to the unit, so 15 units are 61440.
constexpr int32_t kAhead = 15 * 4096;
constexpr int32_t kLeftBehind = 100 * 4096;
constexpr int32_t kPickupQuantity = 100;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kMarkerColour = 11;
constexpr int32_t kBuddyMarkerColour = 9;
constexpr int32_t kBuddyClearance = 2 * 4096;
constexpr int32_t kBuddyHiddenRadius = 3 * 4096;
constexpr int32_t kRespotRetryFrames = 10;
constexpr int32_t kLandRoads = 2;

// Compares squares and so needs no root; a distance equal to the reach counts as within. The
// 64-bit sums are needed: 80 units are 327680, whose square is far beyond 32 bits. Offsets of 48
// and 64 units make exactly 80 and still pass for a reach of 80.
bool IsWithin(const sFixedVector& a, const sFixedVector& b, int32_t reach) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t dz = int64_t{a.z} - b.z;
    return dx * dx + dy * dy + dz * dz <= int64_t{reach} * reach;
}

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool IsPlayerUp() { return Player().IsValid() && Player().IsAlive(); }

}  // namespace

// ---- the health pickups ----

void cRampageHPGen::OnEnterState() {
    // The player's death ends the help at once and takes a pickup still lying there with it.
    if (IsPlayerUp()) Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(rampage::cRampageHPGen::Cleanup)));
}

void cRampageHPGen::State_WaitForGeneration() {
    working = -1;
    if (IsPlayerUp()) Player().OnDamaged(MakeCallback(MVK_SCRIPT_FN(rampage::cRampageHPGen::Event_PlayerDamaged)));
}

// A hit leads to a pickup only with no armour left and health at 90 or below: 90 qualifies, 91
// does not. When a test fails or no navigable position is found, the state stays as it is and
// nothing is created.
void cRampageHPGen::Event_PlayerDamaged() {
    const ScriptPlayer& player = Player();
    if (!IsPlayerUp() || player.GetArmour() > 0 || player.GetHealth() > kHurtHealth) return;
    const sFixedVector ahead = player.GetOffsetPosition({0, kAhead, 0});
    if (!FindNavPositionNear(ahead, spawn, 0)) return;
    SetState(MVK_SCRIPT_FN(rampage::cRampageHPGen::State_GeneratePickup));
}

// Can be called with no pickup at all: the world object is removed only when the handle is valid,
// while handle and marker are cleared either way.
void cRampageHPGen::RemovePickup() {
    if (pickup.IsValid()) pickup.Remove();
    pickup.Reset();
    marker.Clear();
}

void cRampageHPGen::State_GeneratePickup() {
    RemovePickup();
    // Health comes in roughly seven cases out of ten, armour in the rest.
    const int32_t type = RandomInt(0, 100) <= 69 ? kHealthType : kArmourType;
    pickup = creation::CreatePickup(type, spawn, kPickupQuantity, -1, 0);
    // Without a pickup there is nothing to mark or watch, so the process goes back to waiting for
    // the next hit.
    if (!pickup.IsValid()) {
        SetState(MVK_SCRIPT_FN(rampage::cRampageHPGen::State_WaitForGeneration));
        return;
    }
    marker = CreateMarkerOnEntity(pickup, kMarkerKind, 1);
    ConfigureMarker(marker, kMarkerColour, 0, kFixedOne, 0);
    pickup.OnCollected(MakeCallback(MVK_SCRIPT_FN(rampage::cRampageHPGen::Event_PickupCollected)));
    // The pickup ends in one of two ways, collected or left 100 units behind. Both handlers clear
    // the callbacks first, so the second cannot follow the first.
    Player().OnFarFromEntity(pickup, kLeftBehind, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageHPGen::Event_AutoDelete)));
}

void cRampageHPGen::Event_PickupCollected() {
    ClearCallbacks();
    // The handle goes on the next frame: letting go of the pickup inside
    // its own collection event frees the event's listener while it fires.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageHPGen::Event_ForgetCollected)));
}

void cRampageHPGen::Event_ForgetCollected() {
    RemovePickup();
    // One frame has already passed since the collection, so 59 more make up the pause of 60.
    WaitFrames(kPauseFrames - 1, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageHPGen::Event_WaitForGeneration)));
}

void cRampageHPGen::Event_WaitForGeneration() { SetState(MVK_SCRIPT_FN(rampage::cRampageHPGen::State_WaitForGeneration)); }

// Unlike a collected pickup, one left behind is removed at once, and the next hit may bring a new
// one without a pause.
void cRampageHPGen::Event_AutoDelete() {
    ClearCallbacks();
    RemovePickup();
    SetState(MVK_SCRIPT_FN(rampage::cRampageHPGen::State_WaitForGeneration));
}

void cRampageHPGen::Cleanup() {
    ClearCallbacks();
    RemovePickup();
}

// ---- the buddies ----

bool FindRampageSpawnPoint(sFixedVector& out) {
    // Each call makes one random attempt, and a false result means no more than that this point
    // failed; the callers wait some frames and try again. The output may already hold the rejected
    // point, so it counts only when the result is true.
    if (!IsPlayerUp()) return false;
    const int32_t side = RandomInt(-30, 30);
    const int32_t ahead = RandomInt(20, 80);
    const sFixedVector point = Player().GetOffsetPosition({side * kFixedOne, ahead * kFixedOne, 0});
    // On the land roads only: the road network also holds the boats' links,
    // whose points lie on the water, which the water probe does not always
    // tell at once.
    int32_t heading = 0;
    if (!FindRoadPositionNear(point, Player().GetHeading(), out, heading, 0, 0, kLandRoads)) return false;
    if (IsPointInWater(out)) return false;
    // Far from any road the nearest one can lie beyond the distance at
    // which a buddy is brought back: he would only be moved again.
    if (!IsWithin(out, Player().GetPosition(), cRampageBuddy::kRespotDistance)) return false;
    Area clearance;
    clearance.SetCentreRadius(out, kBuddyClearance);
    if (search::FindPedInLocation(clearance, false, true, true, false).IsValid()) return false;
    return !IsPointVisible(out, kBuddyHiddenRadius, 0);
}

// Gives a living buddy his two standing callbacks: his death lets him go, and falling 80 units
// behind the player has him moved.
void cRampageBuddy::OnEnterState() {
    if (!IsActive()) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(rampage::cRampageBuddy::Cleanup)));
    ped.OnFarFromEntity(Player(), kRespotDistance, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageBuddy::SetStateToRespot)));
}

// Setup has to run before State_Follow, which uses the gang and the follow offset it fills in.
// When the ped cannot be created the result is false and no state starts, so the handler can try
// the same place in its array again.
bool cRampageBuddy::Create(const sFixedVector& position, int32_t buddyGang, int32_t weapon) {
    ped.Reset();
    ped = creation::CreatePed(kPedType, kPedModel, 0);
    if (!ped.IsValid()) return false;
    ped.SetPosition(position, 1);
    Setup(buddyGang, weapon);
    SetState(MVK_SCRIPT_FN(rampage::cRampageBuddy::State_Follow));
    return true;
}

void cRampageBuddy::Setup(int32_t buddyGang, int32_t weapon) {
    gang = buddyGang;
    ScriptPlayer::SetBonusFlag(ped, true);
    ped.GiveWeapon(cRampageBuddyHandler::kBuddyWeapon, -1, false);
    ped.GiveWeapon(weapon, -1, false);
    // Cleanup sets the multiplier to 100 when the buddy is let go.
    ped.SetDamageMultiplier(1);
    ped.SetCashDrop(0);
    ped.SetDropsWeapon(false);
    ped.SetByteSettingC(4);
    marker = CreateMarkerOnEntity(ped, kMarkerKind, 1);
    ConfigureMarker(marker, kBuddyMarkerColour, 0, kFixedOne, 2);
    ConfigureMarker(marker, kBuddyMarkerColour, 0, kFixedOne, 0);
    ped.SetPalettes(3, 3);
    ped.AddFriendType(kPlayerGroup);
    ped.AddFriendType(kOtherHatedGroup);
    ped.SetAIFlag(gang);
    ped.SetAccuracy(100);
    // The offset is drawn once for each buddy, up to 3 units to either side and 1 to 3 units
    // behind (12288 is 3 times 4096), so that buddies do not all head for the same spot.
    int32_t sideLow = -12288;
    int32_t sideHigh = 12288;
    int32_t backLow = -12288;
    int32_t backHigh = -4096;
    followOffset = {RandomIntSorted(sideLow, sideHigh), RandomIntSorted(backLow, backHigh), 0};
    if (ped.GetVehicle().IsValid()) {
        ped.SetDriveBy(true, false);
    } else {
        ped.TurnToFaceEntity(Player());
        FollowPlayer();
    }
    released = 0;
}

void cRampageBuddy::FollowPlayer() { ped.GoToEntityOffset(Player(), followOffset, kMoveFlags); }

void cRampageBuddy::State_Follow() {
    // A player already sitting in a vehicle gives no new entering event, so this case is tested
    // before the callback is registered.
    if (Player().GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(rampage::cRampageBuddy::State_PlayerEnterVehicle));
        return;
    }
    ped.ClearEnemies();
    ped.SetAIFlag(gang);
    FollowPlayer();
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(rampage::cRampageBuddy::Event_PlayerEnterVehicle)));
}

void cRampageBuddy::Event_PlayerEnterVehicle() {
    SetState(MVK_SCRIPT_FN(rampage::cRampageBuddy::State_PlayerEnterVehicle));
}

// Sends the buddy towards the vehicle and waits for whichever comes first: he gets within 10 units
// of the player and may board, or the player gets out and he follows on foot again.
void cRampageBuddy::State_PlayerEnterVehicle() {
    ped.AbortTasks();
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) ped.GoToEntity(vehicle, kMoveFlags);
    ped.OnNearEntity(Player(), kApproachDistance,
                     MakeCallback(MVK_SCRIPT_FN(rampage::cRampageBuddy::Event_EnterPlayerVehicle)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(rampage::cRampageBuddy::SetStateToFollow)));
}

void cRampageBuddy::Event_EnterPlayerVehicle() {
    const Vehicle vehicle = Player().GetVehicle();
    // With no seat free he goes to State_Follow, which sends him back to State_PlayerEnterVehicle
    // while the player stays inside; the seats are counted again the next time he is near.
    if (vehicle.IsValid() && vehicle.CountFreeSeats() != 0) {
        SetState(MVK_SCRIPT_FN(rampage::cRampageBuddy::State_EnterPlayerVehicle));
    } else {
        SetState(MVK_SCRIPT_FN(rampage::cRampageBuddy::State_Follow));
    }
}

void cRampageBuddy::State_EnterPlayerVehicle() {
    ped.AbortTasks();
    ped.EnterVehicle(Player().GetVehicle(), -1, true, true, 0, 1);
    ped.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(rampage::cRampageBuddy::Event_InCar)));
    const sCallbackHandle follow = MakeCallback(MVK_SCRIPT_FN(rampage::cRampageBuddy::SetStateToFollow));
    // The limit of 15 units must stay above the 10 at which boarding starts, or a buddy who has
    // just been told to get in would give up straight away.
    ped.OnFarFromEntity(Player(), kGiveUpDistance, follow);
    Player().OnExitVehicle(follow);
}

// The player may have got out while the buddy was getting in, so his vehicle is asked for again.
void cRampageBuddy::Event_InCar() {
    if (Player().GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(rampage::cRampageBuddy::State_InCar));
    } else {
        SetState(MVK_SCRIPT_FN(rampage::cRampageBuddy::State_Follow));
    }
}

void cRampageBuddy::State_InCar() {
    ped.ClearEnemies();
    ped.SetAIFlag(gang);
    ped.SetDriveBy(true, false);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(rampage::cRampageBuddy::SetStateToFollow)));
}

void cRampageBuddy::SetStateToFollow() { SetState(MVK_SCRIPT_FN(rampage::cRampageBuddy::State_Follow)); }

void cRampageBuddy::SetStateToRespot() { SetState(MVK_SCRIPT_FN(rampage::cRampageBuddy::State_Respot)); }

// Tries one point; when it fails, the state is entered again ten frames later with a new random
// point. Clearing the callbacks drops the distance callback, which would otherwise ask for the
// same move again while he is still far off.
void cRampageBuddy::State_Respot() {
    ClearCallbacks();
    sFixedVector point{};
    if (FindRampageSpawnPoint(point) && IsActive() && IsWithin(point, Player().GetPosition(), kRespotDistance)) {
        ped.SetPosition(point, 1);
        ped.AbortTasks();
        // State_Follow gives him a new order in place of the aborted ones, and passes him on to
        // the vehicle states if the player is driving.
        SetState(MVK_SCRIPT_FN(rampage::cRampageBuddy::State_Follow));
        return;
    }
    WaitFrames(kRespotRetryFrames, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageBuddy::SetStateToRespot)));
}

// Serves both as the death callback and as the handler's way to let a buddy go. A dead or never
// created buddy skips the orders and loses only his callbacks, marker and handle. The handle goes
// last because the orders to a living one need it.
void cRampageBuddy::Cleanup() {
    ClearCallbacks();
    released = 1;
    marker.Clear();
    if (IsActive()) {
        ped.AbortTasks();
        ped.SetProofs(false, false, false, false, false, true, false, false, false);
        ped.SetByteSettingC(0);
        ped.SetDamageMultiplier(100);
        ped.SetFlagA(false);
        ped.RemoveFriendType(kOtherHatedGroup);
        if (ped.GetVehicle().IsValid()) {
            ped.ExitVehicle(true, false, 1);
        } else {
            ped.Wander(0);
        }
    }
    if (ped.IsValid()) ped.Reset();
}

// Creates at most one buddy in a pass. With two wanted, the first success raises the count to 1
// and waits five frames, and the second raises it to 2 and ends in State_CombatMode. A failed
// attempt leaves the count alone, so the same place is tried again, without limit, until Stop.
void cRampageBuddyHandler::State_CreateOnFoot() {
    if (definition == nullptr || created >= definition->buddies) {
        SetState(MVK_SCRIPT_FN(rampage::cRampageBuddyHandler::State_CombatMode));
        return;
    }
    sFixedVector point{};
    if (FindRampageSpawnPoint(point) &&
        buddies[static_cast<size_t>(created)].Create(point, definition->gang, kBuddyWeapon)) {
        // Uses the count as the new buddy's index, so it must come before the increment.
        SetBuddyProofs(created);
        ++created;
        if (created >= definition->buddies) {
            SetState(MVK_SCRIPT_FN(rampage::cRampageBuddyHandler::State_CombatMode));
            return;
        }
    }
    WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageBuddyHandler::Event_CreateOnFoot)));
}

void cRampageBuddyHandler::Event_CreateOnFoot() {
    SetState(MVK_SCRIPT_FN(rampage::cRampageBuddyHandler::State_CreateOnFoot));
}

// Nothing is left to do here, as each buddy runs as his own process from Create on. One who dies
// is not replaced, since his death does not lower the count.
void cRampageBuddyHandler::State_CombatMode() {}

void cRampageBuddyHandler::SetBuddyProofs(int32_t n) {
    const cRampageBuddy& buddy = buddies[static_cast<size_t>(n)];
    if (!buddy.IsActive()) return;
    // These two weapons add the third proof to the fourth and sixth, which a buddy has with any
    // weapon.
    if (definition->weapon == 17 || definition->weapon == 20) {
        buddy.ped.SetProofs(false, false, true, true, false, true, false, false, false);
    } else {
        buddy.ped.SetProofs(false, false, false, true, false, true, false, false, false);
    }
}

void cRampageBuddyHandler::Stop() {
    ClearCallbacks();
    created = 0;
    // Goes through the whole array, also the places never filled, which Cleanup tolerates.
    for (cRampageBuddy& buddy : buddies) buddy.Cleanup();
}

}  // namespace rampage
