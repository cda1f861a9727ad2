/*
 * Moves the partner between two states, riding in the van and being on foot, on events of the ped
 * and of the player. State_InCar waits for the player to leave and, through CheckPlayer, for the
 * distance to grow; State_OutOfCar follows, fights, or boards again through CheckCar. CheckPlayer,
 * CheckCar and HasTarget drop all callbacks without changing state, so they call OnEnterState
 * straight after to keep the wanted level and the death watched. Cleanup is the way out, both at
 * his death and at the end of the job.
 */
#include "missions/odd_jobs/PackageRunBuddy.h"

#include "engine/core/Entity.h"
#include "missions/odd_jobs/PackageRunTeam.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace packagerun {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kPropEffectKind = 11;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

// An empty handle gives false, so HasTarget leaves its ped unset both for no target and for a
// target of another type.
bool IsPedClass(const Entity& entity) {
    const cEntity* engine = entity.GetEntity();
    if (engine == nullptr) return false;
    const int32_t type = engine->GetTypeId();
    return type == 53 || type == 54;
}

}  // namespace

bool cAIBuddy::Alive() const { return ped.IsValid() && ped.IsAlive(); }
bool cAIBuddy::PlayerInVan() const { return van.IsValid() && Player().GetVehicle().Equals(van); }

void cAIBuddy::OnEnterState() {
    following = false;
    if (!Alive()) return;
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(packagerun::cAIBuddy::WantedUpdate)));
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(packagerun::cAIBuddy::Cleanup)));
}

void cAIBuddy::Create(const Vehicle& newVan) {
    van.Reset();
    van.Assign(newVan);
    ped.Reset();
    ped = creation::CreatePedInVehicle(kPartnerModel, van, kPartnerSeat, kPlayer, 0);
    // Without a ped no state is entered and nothing is subscribed; the other steps then stop at
    // their Alive test.
    if (!ped.IsValid()) return;
    ped.SetForceRun(true);
    ped.SetForceWalk(false);
    ped.SetCashDrop(0);
    ped.SetCollisionMode(0);
    ped.SetDriveBy(true, false);
    ped.SetHealth(kPartnerHealth);
    ped.SetFlag840Bit3(false);
    // Updated every frame, unlike the crews.
    ped.SetMoverBit0Inverse(0);
    ped.SetPropEffect(false, kPropEffectKind);
    ped.GiveWeapon(kPartnerWeapon, -1, false);
    ped.SetWeaponSkill(kPartnerSkill);
    ped.SetBurstLength(kPartnerBurst);
    ped.SetAccuracy(kPartnerAccuracy);
    ped.SetDropsWeapon(false);
    SetState(MVK_SCRIPT_FN(packagerun::cAIBuddy::State_InCar));
}

void cAIBuddy::SetPartnerAIFlags() {
    if (!Alive()) return;
    // Flags are only added here. ResetTasks clears the old ones first, and WantedUpdate takes the
    // wanted flag off when the level falls to 0.
    if (Player().GetWantedLevel() >= 1) ped.SetAIFlag(kWantedFlag);
    for (const int32_t gang : kGangIds) ped.SetAIFlag(gang);
}

void cAIBuddy::ResetTasks(bool withFlags) {
    if (!Alive()) return;
    ped.AbortTasks();
    if (!withFlags) return;
    ped.AbortTasks();
    ped.ClearEnemies();
    SetPartnerAIFlags();
}

void cAIBuddy::WantedUpdate() {
    if (!Alive()) return;
    if (Player().GetWantedLevel() <= 0) {
        ped.ClearAIFlag(kWantedFlag);
    } else {
        ped.SetAIFlag(kWantedFlag);
    }
}

void cAIBuddy::State_InCar() {
    if (!Alive()) return;
    ResetTasks(true);
    ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAIBuddy::BuddyLeftCar)));
    if (PlayerInVan()) {
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAIBuddy::PlayerLeftCar)));
    } else {
        // The player is out already, so no exit event would come to start the wait.
        PlayerLeftCar();
    }
}

void cAIBuddy::PlayerLeftCar() {
    if (!Alive()) return;
    // The player has 90 frames to come back before his distance counts. If he boards the van in
    // that time, CheckCar finds the partner still seated and enters State_InCar afresh.
    WaitFrames(kLeaveVanFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAIBuddy::CheckPlayer)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAIBuddy::CheckCar)));
}

void cAIBuddy::CheckPlayer() {
    if (!Alive()) return;
    // At exactly 10 units the player still counts as near. The partner then stays seated and looks
    // again every 30 frames, with the boarding watch left in place.
    if (Distance(Player().GetPosition(), ped.GetPosition()) <= kStayInVanRadius) {
        WaitFrames(kCheckPlayerFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAIBuddy::CheckPlayer)));
        return;
    }
    // From here he is getting out, and the watch on the player's boarding goes too. A player who
    // boards meanwhile is noticed by State_OutOfCar, which looks at his vehicle on entry.
    ClearCallbacks();
    OnEnterState();
    // Out of the van already (thrown out, say): no exit is coming.
    if (!ped.GetVehicle().IsValid()) {
        BuddyLeftCar();
        return;
    }
    ped.ExitVehicle(true, false, 1);
    ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAIBuddy::BuddyLeftCar)));
}

void cAIBuddy::BuddyLeftCar() {
    if (!Alive()) return;
    blip.Clear();
    blip = CreateMarkerOnEntity(ped, kBlipKind, 1);
    ConfigureMarker(blip, kPartnerBlipType, 0, kPartnerBlipScale, 0);
    SetState(MVK_SCRIPT_FN(packagerun::cAIBuddy::State_OutOfCar));
}

// The subscriptions come before what he does now, which may board him and
// so change the state.
void cAIBuddy::State_OutOfCar() {
    if (!Alive()) return;
    ResetTasks(true);
    ped.OnTargetChanged(MakeCallback(MVK_SCRIPT_FN(packagerun::cAIBuddy::HasTarget)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAIBuddy::CheckCar)));
    if (Player().GetVehicle().IsValid()) {
        CheckCar();
    } else {
        FollowPlayer();
    }
}

// A partner still seated while the player takes another vehicle stays
// put: the check of the player's distance gets him out.
void cAIBuddy::CheckCar() {
    if (!Alive()) return;
    if (!PlayerInVan()) {
        if (!ped.GetVehicle().IsValid() && !following) FollowPlayer();
        return;
    }
    if (ped.GetVehicle().Equals(van)) {
        SetState(MVK_SCRIPT_FN(packagerun::cAIBuddy::State_InCar));
        return;
    }
    // Drops the follow steps and the target watch, either of which would give him a new task on
    // his way to the seat. If the player leaves again meanwhile, State_InCar sees it on entry.
    ClearCallbacks();
    OnEnterState();
    ped.AbortTasks();
    ped.EnterVehicle(van, kPartnerSeat, true, true, 0, 1);
    ped.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAIBuddy::BuddyEntersCar)));
}

void cAIBuddy::BuddyEntersCar() {
    if (!Alive()) return;
    blip.Clear();
    SetState(MVK_SCRIPT_FN(packagerun::cAIBuddy::State_InCar));
}

void cAIBuddy::FollowPlayer() {
    if (!Alive()) return;
    // The spot he walks to is about 3.6 units from the player (2 beside, 3 behind), inside the
    // 5-unit radius, so on arrival the next step lets him stand.
    if (Distance(ped.GetPosition(), Player().GetPosition()) >= kFollowRadius) {
        ped.GoToOnFoot(Player().GetOffsetPosition(kFollowOffset), 0);
    } else {
        ped.SetIdle(0, false);
    }
    WaitFrames(kFollowFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAIBuddy::FollowPlayer)));
    following = true;
}

// While he fights, the follow steps stop (they would give him a walk or a
// stand every 30 frames over the attack); the fight ends at the target's
// death or after 90 frames, and the van still calls him back.
void cAIBuddy::HasTarget() {
    if (!Alive()) return;
    Ped sensed;
    // The type is tested before the assignment, as a target can be something other than a ped.
    if (const Entity noticed = ped.GetTarget(); IsPedClass(noticed)) sensed.Assign(noticed);
    if (!sensed.IsValid()) {
        SetState(MVK_SCRIPT_FN(packagerun::cAIBuddy::State_OutOfCar));
        return;
    }
    ClearCallbacks();
    OnEnterState();
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(packagerun::cAIBuddy::CheckCar)));
    ped.KillTarget(sensed, kPartnerAttackFlags);
    sensed.OnDeath(MakeCallback(MVK_SCRIPT_FN(packagerun::cAIBuddy::UpdateTarget)));
    WaitFrames(kTargetFrames, MakeCallback(MVK_SCRIPT_FN(packagerun::cAIBuddy::UpdateTarget)));
}

void cAIBuddy::UpdateTarget() { SetState(MVK_SCRIPT_FN(packagerun::cAIBuddy::State_OutOfCar)); }

void cAIBuddy::Cleanup() {
    ClearCallbacks();
    following = false;
    blip.Clear();
    if (!ped.IsValid()) return;
    if (!ped.IsAlive()) {
        ped.Reset();
    } else if (ped.GetVehicle().IsValid()) {
        // Still seated, he is deleted rather than left riding in the van; on foot he walks off as
        // an ordinary ped.
        ped.Delete(0);
    } else {
        ped.Wander(0);
        ped.Reset();
    }
}

}  // namespace packagerun
