// The rampage's companion processes that the run starts and stops: the
// health pickups and the buddies (which make nothing until their own part
// is built).

#include "missions/rampages/Rampage.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"

namespace rampage {

namespace {

constexpr int32_t kAhead = 15 * 4096;
constexpr int32_t kLeftBehind = 100 * 4096;
constexpr int32_t kPickupQuantity = 100;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kMarkerColour = 11;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool IsPlayerUp() { return Player().IsValid() && Player().IsAlive(); }

}  // namespace

// ---- the health pickups ----

void cRampageHPGen::OnEnterState() {
    if (IsPlayerUp()) Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(rampage::cRampageHPGen::Cleanup)));
}

void cRampageHPGen::State_WaitForGeneration() {
    working = -1;
    if (IsPlayerUp()) Player().OnDamaged(MakeCallback(MVK_SCRIPT_FN(rampage::cRampageHPGen::Event_PlayerDamaged)));
}

void cRampageHPGen::Event_PlayerDamaged() {
    const ScriptPlayer& player = Player();
    if (!IsPlayerUp() || player.GetArmour() > 0 || player.GetHealth() > kHurtHealth) return;
    const sFixedVector ahead = player.GetOffsetPosition({0, kAhead, 0});
    if (!FindNavPositionNear(ahead, spawn, 0)) return;
    SetState(MVK_SCRIPT_FN(rampage::cRampageHPGen::State_GeneratePickup));
}

void cRampageHPGen::RemovePickup() {
    if (pickup.IsValid()) pickup.Remove();
    pickup.Reset();
    marker.Clear();
}

void cRampageHPGen::State_GeneratePickup() {
    RemovePickup();
    const int32_t type = RandomInt(0, 100) <= 69 ? kHealthType : kArmourType;
    pickup = creation::CreatePickup(type, spawn, kPickupQuantity, -1, 0);
    if (!pickup.IsValid()) {
        SetState(MVK_SCRIPT_FN(rampage::cRampageHPGen::State_WaitForGeneration));
        return;
    }
    marker = CreateMarkerOnEntity(pickup, kMarkerKind, 1);
    ConfigureMarker(marker, kMarkerColour, 0, kFixedOne, 0);
    pickup.OnCollected(MakeCallback(MVK_SCRIPT_FN(rampage::cRampageHPGen::Event_PickupCollected)));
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
    WaitFrames(kPauseFrames - 1, MakeCallback(MVK_SCRIPT_FN(rampage::cRampageHPGen::Event_WaitForGeneration)));
}

void cRampageHPGen::Event_WaitForGeneration() { SetState(MVK_SCRIPT_FN(rampage::cRampageHPGen::State_WaitForGeneration)); }

void cRampageHPGen::Event_AutoDelete() {
    ClearCallbacks();
    RemovePickup();
    SetState(MVK_SCRIPT_FN(rampage::cRampageHPGen::State_WaitForGeneration));
}

void cRampageHPGen::Cleanup() {
    ClearCallbacks();
    RemovePickup();
}

void cRampageBuddy::Cleanup() {
    ClearCallbacks();
    ped.Reset();
}

void cRampageBuddyHandler::State_CreateOnFoot() { ClearCallbacks(); }

void cRampageBuddyHandler::Stop() {
    ClearCallbacks();
    created = 0;
    for (cRampageBuddy& buddy : buddies) buddy.Cleanup();
}

}  // namespace rampage
