/*
 * Drives one ped through waiting, fight, joining, being left behind and the run into the parlour,
 * and moves him between cover points while the gunmen shoot. The three classes are separate
 * processes, each with its own ped handle, area and callbacks. A step gives an order, arms a watch
 * for its end and returns; the watch then enters the next state, which drops the watches armed
 * before. cGoodGuy therefore re-arms its lasting ones in OnEnterState. News for the owner leaves
 * through the handles, fired after the object's own fields are settled.
 */
#include "missions/ken_a/kena06guy.h"

#include <algorithm>

#include "engine/core/RandomInt.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"
#include "script/runtime/WorldProbes.h"

namespace kena06 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kWholeSize = kFixedOne;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kGuyPalette = 60;
constexpr uint32_t kRunFlags = 0x60000000;
constexpr uint32_t kSprintFlags = 0x63000000;
constexpr uint32_t kStrafeFlags = 0x60c40000;
constexpr uint32_t kDiveFlags = 0x40000;
// Only the player's hits count against him while he waits.
constexpr int32_t kDamagedByPlayer = 1;
constexpr int32_t kDamagedByAll = 0;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

void MakeFullyProof(const Entity& entity) { entity.SetProofs(true, true, true, true, true, true, false, false, false); }

}  // namespace

// --- cGoodGuy ---------------------------------------------------------------

void cGoodGuy::Create() {
    guy = creation::CreatePedDefault(kPedModel, kFirstPlayer);
    guy.SetAltAnimations(true);
    guy.SetParam874(0);
    guy.SetPalettes(kGuyPalette, kGuyPalette);
    guy.SetPosition(spawnPos, 1);
    guy.SetHeading(spawnHeading);
    guy.SetMoverBit0Inverse(1);
    Collective group = Player().GetCollective();
    group.AddMember(guy);
    guy.SetIdle(0, false);
    guy.SetDamagedBy(kDamagedByPlayer);
    MakeFullyProof(guy);
    SetBlip(true, true, false);
    // No state is entered here, so the hook is run by hand to arm the death, vehicle and hit
    // watches.
    OnEnterState();
}

void cGoodGuy::OnEnterState() {
    if (!IsUp()) return;
    guy.OnDeath(MakeCallback(MVK_SCRIPT_FN(cGoodGuy::Dead)));
    guy.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cGoodGuy::BlipInCar)));
    guy.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cGoodGuy::BlipOutCar)));
    // Joined sets hasJoined after this hook ran: he stays protected until
    // his next state change.
    if (hasJoined == 0) guy.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cGoodGuy::BeenShot)));
}

void cGoodGuy::SetBlip(bool show, bool waiting, bool fighting) {
    if (!show) {
        blip.Clear();
        return;
    }
    if (!blip.IsValid() && IsUp()) blip = CreateMarkerOnEntity(guy, kBlipKind, kBlipPulse);
    // Waiting wins when both flags are set.
    if (waiting) {
        ConfigureMarker(blip, 9, 0, kFixedOne, 0);
    } else if (fighting) {
        ConfigureMarker(blip, 10, 2, kFixedOne / 2, 0);
    } else {
        ConfigureMarker(blip, 10, 0, kFixedOne / 2, 0);
    }
}

void cGoodGuy::StartSave(const sCallbackHandle& shot) {
    // Stored before the proofs come off, so that the first hit that counts already has its handle
    // to fire.
    shotHandle = shot;
    SetBlip(true, false, true);
    guy.SetDamagedBy(kDamagedByAll);
    guy.SetProofs(false, false, false, false, false, false, false, false, false);
    WatchHits();
}

void cGoodGuy::WatchHits() {
    // The hook's own watch, made at his creation or last state change, is
    // still armed until he first joins: a second one would report every hit
    // twice.
    if (hasJoined == 0) return;
    if (IsUp()) guy.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cGoodGuy::BeenShot)));
}

void cGoodGuy::WaitForPlayer() {
    SetBlip(true, true, false);
    guy.CrouchOrStand(false);
    Player().OnNearEntity(guy, kJoinDistance, MakeCallback(MVK_SCRIPT_FN(cGoodGuy::Set_Joined)));
    WatchHits();
}

void cGoodGuy::HeadForParlour() {
    if (!IsUp()) return;
    // Drops the distance watches, which could pull him back into Joined or LeftBehind on the way,
    // and the usual exit watch, so that leaving a car leads to the run and not to BlipOutCar.
    ClearCallbacks();
    if (guy.GetVehicle().IsValid()) {
        guy.ExitVehicle(true, false, 1);
        guy.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cGoodGuy::RunIntoSafeHouse)));
        return;
    }
    RunIntoSafeHouse();
}

void cGoodGuy::BeenShot() {
    // Back to full after every hit (a ped keeps 127 at most): until he
    // joins, only the encounter's bar decides whether he lives.
    guy.SetHealth(kShotHealth);
    shotHandle.Fire();
}

// The watches call this and not Joined itself: going through SetState is what drops the old
// watches and runs the hook.
void cGoodGuy::Set_Joined() { SetState(MVK_SCRIPT_FN(cGoodGuy::Joined)); }

void cGoodGuy::Joined() {
    if (!IsUp()) return;
    SetBlip(true, false, false);
    // Clear at creation and after LeftBehind. A man who got out of a car while still with the
    // player skips this and keeps his tasks.
    if (withPlayer == 0) {
        withPlayer = 1;
        guy.AbortTasks();
        Collective group = Player().GetCollective();
        group.Regroup();
    }
    Player().OnFarFromEntity(guy, kLeftDistance, MakeCallback(MVK_SCRIPT_FN(cGoodGuy::Set_LeftBehind)));
    if (hasJoined == 0) {
        hasJoined = 1;
        guy.GiveWeapon(kRecruitWeapon, -1, false);
        guy.SetWeaponSkill(kRecruitWeaponSkill);
        guy.SetDriveBy(true, false);
        guy.SetAIFlag(kRecruitAIFlag);
        joinedHandle.Fire();
        return;
    }
    // BlipOutCar leads here as well, so this also fires when a man who joined before merely gets
    // out of a car near the player.
    rejoinedHandle.Fire();
}

void cGoodGuy::Set_LeftBehind() { SetState(MVK_SCRIPT_FN(cGoodGuy::LeftBehind)); }

void cGoodGuy::LeftBehind() {
    if (!IsUp()) return;
    SetBlip(true, true, false);
    if (guy.GetVehicle().IsValid()) guy.ExitVehicle(false, false, 1);
    guy.SetIdle(0, false);
    Player().OnNearEntity(guy, kJoinDistance, MakeCallback(MVK_SCRIPT_FN(cGoodGuy::Set_Joined)));
    // Runs against the near watch above: if the player comes back first, the change to Joined
    // drops this wait.
    WaitFrames(kFleeFrames, MakeCallback(MVK_SCRIPT_FN(cGoodGuy::MakeMeFlee)));
    // Last: the owner may act on the news at once.
    const bool wasWithPlayer = withPlayer != 0;
    // The exit ordered above can bring him back into this state through BlipOutCar. The flag is
    // clear by then, so the owner hears of one parting once.
    withPlayer = 0;
    if (wasWithPlayer) leftHandle.Fire();
}

void cGoodGuy::MakeMeFlee() {
    if (!IsUp()) return;
    if (IsPointVisible(guy.GetPosition(), kScreenRadius, kFirstPlayer)) {
        // The near watch stays armed meanwhile, so the player can still fetch him until he is off
        // screen.
        guy.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cGoodGuy::RanAway)));
        return;
    }
    RanAway();
}

void cGoodGuy::RanAway() {
    // From here the player can no longer win him back: the near watch goes with the rest, and both
    // ways on end in Dead.
    ClearCallbacks();
    if (!IsUp()) return;
    guy.FleeFrom(Player(), kRunFlags);
    if (IsPointVisible(guy.GetPosition(), kScreenRadius, kFirstPlayer)) {
        guy.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cGoodGuy::ImGone)));
        return;
    }
    // Set before Dead fires deadHandle, so that the owner can tell a man who ran away from one who
    // was killed.
    ranAway = 1;
    Dead();
}

void cGoodGuy::ImGone() {
    ClearCallbacks();
    ranAway = 1;
    Dead();
}

void cGoodGuy::Dead() {
    ClearCallbacks();
    blip.Clear();
    guy.Reset();
    area.Release();
    deadHandle.Fire();
}

void cGoodGuy::BlipInCar() { blip.Clear(); }

void cGoodGuy::BlipOutCar() {
    // Set once the run to the parlour begins; without this test, a late exit would send him back
    // to following or waiting.
    if (goingIn != 0) {
        blip.Clear();
        return;
    }
    if (!IsUp()) return;
    Area nearPlayer;
    // Tested against the distance at which he is left behind, not the shorter one for joining:
    // 163840 at 4096 to the unit is 40 units, so a man getting out 20 units away stays with the
    // player.
    nearPlayer.SetCentreRadius(Player().GetPosition(), kLeftDistance);
    if (nearPlayer.ContainsEntity(guy.GetEntity(), kWholeSize)) {
        SetState(MVK_SCRIPT_FN(cGoodGuy::Joined));
        return;
    }
    SetState(MVK_SCRIPT_FN(cGoodGuy::LeftBehind));
}

void cGoodGuy::RunIntoSafeHouse() {
    if (!IsUp()) return;
    Collective group = guy.GetCollective();
    if (group.IsValid()) group.RemoveMember(guy);
    goingIn = 1;
    blip.Clear();
    area.SetCentreRadius(kParlourChevron, kArrivalRadius);
    // StartSave took the proofs off; they come back for the run.
    MakeFullyProof(guy);
    guy.ClearEnemies();
    guy.GoToOnFoot(kParlourChevron, kSprintFlags);
    guy.OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cGoodGuy::Set_RunIntoSafeHouse2)));
}

void cGoodGuy::Set_RunIntoSafeHouse2() { SetState(MVK_SCRIPT_FN(cGoodGuy::RunIntoSafeHouse2)); }

void cGoodGuy::RunIntoSafeHouse2() {
    if (guy.IsValid()) guy.SetCollisionMode(1);
    // The same area is moved to the second goal. The goals lie 1651097 - 1626521 = 24576 apart in
    // x, 6 units, and the radius is 3, so standing on the chevron does not already count as being
    // inside.
    area.SetCentreRadius(kParlourInside, kArrivalRadius);
    guy.GoToOnFoot(kParlourInside, kSprintFlags);
    guy.OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cGoodGuy::InsideSafeHouse)));
}

void cGoodGuy::InsideSafeHouse() {
    if (guy.IsValid()) guy.Delete(0);
}

// --- cRunRoute --------------------------------------------------------------

void cRunRoute::MoveToPoint() {
    // A count past the table's end uses the points it holds.
    const int32_t used = std::min(count, kMaxPoints);
    // An empty route ends here too: with count 0, current 0 is not below used.
    if (!guy.IsValid() || !guy.IsAlive() || current < 0 || current >= used) return;
    if (available[static_cast<size_t>(current)] == 0) {
        // The search runs forward only and leaves current alone until it finds a point. With five
        // points, current at 1 and points 1 and 2 used up, it settles on 3; earlier points are not
        // tried again.
        int32_t next = current + 1;
        while (next < used && available[static_cast<size_t>(next)] == 0) ++next;
        // No cover left ahead: he stays where he is.
        if (next >= used) return;
        current = next;
    }
    const sFixedVector& point = points[static_cast<size_t>(current)];
    guy.GoToOnFoot(point, kRunFlags);
    area.SetCentreRadius(point, kArrivalRadius);
    guy.OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cRunRoute::Set_AtPoint)));
}

void cRunRoute::Set_AtPoint() { SetState(MVK_SCRIPT_FN(cRunRoute::AtPoint)); }

void cRunRoute::AtPoint() {
    area.Release();
    if (current < 0 || current >= std::min(count, kMaxPoints)) return;
    const auto at = static_cast<size_t>(current);
    // Reaching a point uses it up, so the next MoveToPoint, called below or from outside, goes on
    // to a later one.
    available[at] = 0;
    if (crouch[at] == 0) {
        MoveToPoint();
        return;
    }
    guy.SetHeading(headings[at]);
    guy.SetIdle(0, false);
    guy.CrouchOrStand(true);
}

// --- cCoverRoute ------------------------------------------------------------

void cCoverRoute::Setup(const Ped& fighter, int32_t weapon) {
    if (!fighter.IsValid()) return;
    guy = fighter;
    guy.GiveWeapon(weapon, -1, false);
    guy.SetDropsWeapon(false);
    guy.SetWeaponSkill(kWeaponSkill);
    // A living dummy from an earlier call is kept where it is, so a repeated Setup changes the
    // weapon without leaving a second dummy behind.
    if (aimTarget.IsValid() && aimTarget.IsAlive()) return;
    aimTarget = creation::CreatePedDefault(kAimPedModel, kFirstPlayer);
    aimTarget.SetPosition(guy.GetPosition(), 1);
    aimTarget.SetVisible(false);
    MakeFullyProof(aimTarget);
}

void cCoverRoute::MoveToPoint(bool strafe) {
    // Setup does not set running; whoever starts the route must, or no move is ordered.
    if (running == 0 || !IsUp()) return;
    const sFixedVector& point = points[static_cast<size_t>(current)];
    if (strafe) {
        const Entity facing = aimTarget.IsValid() ? static_cast<const Entity&>(aimTarget) : Player();
        guy.KillTargetFromPosition(facing, point, kStrafeFlags);
    } else {
        guy.GoToOnFoot(point, kRunFlags);
    }
    area.SetCentreRadius(point, kArrivalRadius);
    guy.OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cCoverRoute::Set_AtPoint)));
}

void cCoverRoute::Stop() {
    // Comes first, so that no pending wait, dive or arrival restarts the loop. The fighter himself
    // stays in the world without weapons; the dummy is deleted.
    ClearCallbacks();
    running = 0;
    if (aimTarget.IsValid()) aimTarget.Delete(0);
    if (guy.IsValid()) {
        guy.RemoveAllWeapons();
        guy.Reset();
    }
    area.Release();
}

// Follows a dive, which may end short of the point: it covers the rest and arms the arrival watch,
// without which the loop would stop.
void cCoverRoute::SetStrafeMoveToPoint() { MoveToPoint(true); }

void cCoverRoute::Set_AtPoint() { SetState(MVK_SCRIPT_FN(cCoverRoute::AtPoint)); }

void cCoverRoute::AtPoint() {
    area.Release();
    if (IsUp()) {
        guy.SetHeading(headings[static_cast<size_t>(current)]);
        guy.SetIdle(0, false);
        guy.CrouchOrStand(true);
    }
    WaitFrames(RandomInt(kCrouchMin, kCrouchEnd), MakeCallback(MVK_SCRIPT_FN(cCoverRoute::DoIDiveOut)));
}

void cCoverRoute::DoIDiveOut() {
    // Swaps 0 and 1. current must start as one of them: 2 would become -1 and index outside the
    // tables.
    current = 1 - current;
    const int32_t draw = RandomInt(kDrawMin, kDrawEnd);
    // A draw of 37 dives unless neverDives is set; 38 strafes either way.
    if (Strafes(draw, neverDives != 0)) {
        guy.CrouchOrStand(false);
        MoveToPoint(true);
        return;
    }
    if (!IsUp()) return;
    const sFixedVector from = guy.GetPosition();
    const sFixedVector& to = points[static_cast<size_t>(current)];
    // The whole way to the other point, not a unit direction: from x 4096 to x 12288 gives 8192.
    const sFixedVector across{to.x - from.x, to.y - from.y, to.z - from.z};
    const Entity away = aimTarget.IsValid() ? static_cast<const Entity&>(aimTarget) : Player();
    guy.Dive(across, kDiveFlags, away);
    guy.OnDiveFinished(MakeCallback(MVK_SCRIPT_FN(cCoverRoute::SetStrafeMoveToPoint)));
}

}  // namespace kena06
