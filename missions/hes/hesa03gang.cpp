/*
 * Runs one gang member and his two bodyguards, from creation to release. The index picks his
 * places and his part: member 0 is the leader, who walks to his car, drives it and flees from a
 * fight, while the others go to a meeting, return to their start and fight the player. The states
 * hand over through callbacks on damage, areas, vehicles and timers. In the final chase the member
 * stays in the car until it burns and slows down, or the player gets into it, and then fights on
 * foot.
 */
#include "missions/hes/hesa03parts.h"

#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesa03 {

namespace {

constexpr int32_t kUpright = 1;
constexpr int32_t kWeaponSkill = 910;
constexpr int32_t kAccuracy = 75;
constexpr int32_t kBurst = 5;
constexpr int32_t kMemberDamagePercent = 150;
constexpr int32_t kGuardDamagePercent = 200;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kLeaderBlipColour = 9;
constexpr int32_t kTargetBlipColour = 5;
constexpr uint32_t kFleeFlags = 0x20000000u;
constexpr uint32_t kLeaderFleeFlags = 0x3000000u;
constexpr uint32_t kAttackFlags = 0x10000000u;
constexpr uint32_t kToCarFlags = 0x20000021u;
constexpr int32_t kToCarSpeed = 40 * kFixedOne;
// The bodyguards' option bits the meetings clear: cars, hunting and
// holding a post.
constexpr uint32_t kGuardClearedBits = cSuperAIPed::kUsesCars | cSuperAIPed::kHunter | cSuperAIPed::kHoldsPosition;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool IsLive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

void cMissionGangMember::CreateGangMember(int32_t n) {
    index = n;
    const sPlace& start = kMemberStarts[static_cast<size_t>(n)];
    ped.Assign(creation::CreatePedDefault(kPedType, 0));
    // A failed creation leaves the handle unset; the states that follow test IsUp and do nothing
    // then.
    if (!ped.IsValid()) return;
    ped.SetPosition(start.point, kUpright);
    ped.SetHeading(start.heading);
    ped.GiveWeapon(kWeapon, -1, false);
    ped.SetDropsWeapon(true);
    ped.SetCashDrop(0);
    ped.SetDamageMultiplier(kMemberDamagePercent);
    ped.SetScriptByte(0);
    ped.SetForceRun(false);
    ped.SetWeaponSkill(kWeaponSkill);
    ped.SetAccuracy(kAccuracy);
    ped.SetBurstLength(kBurst);
    ped.ClearEnemies();
    ped.SetActive(true);
}

// Arms the death callback that releases everything the member holds. If he is in a vehicle, its
// falling into water kills him, and that death leads to the same cleanup.
void cMissionGangMember::OnEnterState() {
    if (!IsUp()) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionGangMember::CleanupGangMember)));
    const Vehicle inside = ped.GetVehicle();
    if (inside.IsValid()) inside.OnInWater(MakeCallback(MVK_SCRIPT_FN(cMissionGangMember::KillGangMember)));
}

void cMissionGangMember::KillGangMember() {
    if (IsUp() && ped.GetHealth() > 0) ped.SetHealth(0);
}

void cMissionGangMember::CleanupGangMember() {
    // Callbacks go first, so that nothing armed earlier runs on handles released below.
    ClearCallbacks();
    if (blip.IsValid()) blip.Clear();
    if (car.IsValid()) car.Reset();
    for (cSuperAIPed* guard : {&firstGuard, &secondGuard}) {
        // A member who was given no bodyguards has no ped here and is skipped.
        if (!guard->actor.ped.IsValid()) continue;
        guard->ClearCallbacks();
        guard->DeleteEntities();
        if (guard->actor.blip.IsValid()) guard->actor.blip.Clear();
    }
    if (!ped.IsValid()) return;
    // Only a member released alive runs from the player; after his death the handle is simply
    // dropped.
    if (ped.IsAlive() && IsLive(Player())) ped.FleeFrom(Player(), kFleeFlags);
    ped.Reset();
}

// --- the leader's walk to his car --------------------------------------------------

void cMissionGangMember::NextWalkPoint() {
    // Past the last point of kWalkToCar the member boards instead of walking, so routeStep is
    // never used as an index beyond the table.
    ++routeStep;
    if (routeStep >= static_cast<int32_t>(kWalkToCar.size())) {
        SetState(MVK_SCRIPT_FN(cMissionGangMember::EnterVehicle));
    } else {
        SetState(MVK_SCRIPT_FN(cMissionGangMember::DoGetIntoCarRoute));
    }
}

void cMissionGangMember::DoGetIntoCarRoute() {
    if (!IsUp()) return;
    const sFixedVector& point = kWalkToCar[static_cast<size_t>(routeStep)];
    routeArea.SetCentreRadius(point, kWalkRadius);
    // Standing on the point already counts as reaching it, as on the car's routes.
    if (routeArea.ContainsEntity(ped.GetEntity(), kFixedOne)) {
        NextWalkPoint();
        return;
    }
    ped.GoToOnFoot(point, 0);
    ped.OnEnterArea(routeArea, MakeCallback(MVK_SCRIPT_FN(cMissionGangMember::UpdateGetIntoCarRoute)));
}

void cMissionGangMember::UpdateGetIntoCarRoute() {
    if (IsUp()) NextWalkPoint();
}

void cMissionGangMember::EnterVehicle() {
    if (!IsUp() || !IsLive(car)) return;
    // The leader takes seat 0 and is in the car only when he has really entered. The others take
    // seat 1 and change state after kBoardFrames, whether they have boarded by then or not.
    if (index == 0) {
        ped.EnterVehicle(car, 0, true, false, 1, 1);
        ped.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionGangMember::SetStateToInCar)));
    } else {
        ped.EnterVehicle(car, 1, true, false, 0, 1);
        WaitFrames(kBoardFrames, MakeCallback(MVK_SCRIPT_FN(cMissionGangMember::SetStateToInCar)));
    }
}

void cMissionGangMember::SetStateToInCar() { SetState(MVK_SCRIPT_FN(cMissionGangMember::InCar)); }

void cMissionGangMember::InCar() {
    // Only the driver gives a drive order. It aims at point 0 of the headman route, the same point
    // FollowHeadmanRoute starts with.
    if (index != 0 || !IsLive(car)) return;
    car.DriveToPosition(kHeadmanRoute[0].point, true, false, kToCarFlags, kToCarSpeed, kFixedOne);
}

// Puts a member who has not boarded yet straight into the seat EnterVehicle would have given him.
// His tasks are aborted first, so that the walk to the car does not go on.
void cMissionGangMember::WarpGangMemberIntoCar() {
    if (!IsUp() || ped.GetVehicle().IsValid() || !IsLive(car)) return;
    ped.AbortTasks();
    ped.WarpIntoVehicle(car, index == 0 ? 0 : 1, 0);
}

// --- the meetings ----------------------------------------------------------------

void cMissionGangMember::GoToMeeting() {
    if (!IsUp()) return;
    ped.GoToOnFoot(kMeetingPoints[static_cast<size_t>(index)], 0);
    // The meeting ends by time, not by arrival: after kMeetingFrames he turns back wherever he is.
    WaitFrames(kMeetingFrames, MakeCallback(MVK_SCRIPT_FN(cMissionGangMember::SetStateToEndMeeting)));
}

void cMissionGangMember::SetStateToEndMeeting() { SetState(MVK_SCRIPT_FN(cMissionGangMember::EndMeeting)); }

void cMissionGangMember::EndMeeting() {
    if (!IsUp()) return;
    ped.GoToOnFoot(kMemberStarts[static_cast<size_t>(index)].point, 0);
    // The wait for an attack begins while he is still walking back, so the fight can start before
    // he reaches his place.
    SetState(MVK_SCRIPT_FN(cMissionGangMember::WaitForPlayerToAttack));
}

void cMissionGangMember::WaitForPlayerToAttack() {
    // One callback serves every trigger: damage to the member, damage to either bodyguard, or the
    // player coming within kMeetingRadius of the member's start. Whichever happens first starts
    // the fight for all three men.
    const sCallbackHandle fight = MakeCallback(MVK_SCRIPT_FN(cMissionGangMember::SetStateToFight));
    if (IsUp()) ped.OnDamaged(fight);
    for (const cSuperAIPed* guard : {&firstGuard, &secondGuard}) {
        if (IsLive(guard->actor.ped)) guard->actor.ped.OnDamaged(fight);
    }
    meetingArea.SetCentreRadius(kMemberStarts[static_cast<size_t>(index)].point, kMeetingRadius);
    Player().OnEnterArea(meetingArea, fight);
}

void cMissionGangMember::SetStateToFight() { SetState(MVK_SCRIPT_FN(cMissionGangMember::Fight)); }

void cMissionGangMember::Fight() {
    if (IsUp()) {
        if (index == 0) {
            ped.FleeFrom(Player(), kLeaderFleeFlags);
        } else {
            ped.KillTarget(Player(), kAttackFlags);
        }
    }
    for (cSuperAIPed* guard : {&firstGuard, &secondGuard}) {
        if (!IsLive(guard->actor.ped)) continue;
        guard->Reset(false);
        guard->ClearCallbacks();
        // The target is assigned before the state is set, so that Flee or Attack starts with the
        // player as its target.
        guard->actor.target.Assign(Player());
        // The bodyguards of member 1 run away and stay untargetable. Those of the other members
        // attack, and the player may target them from here on.
        if (index == 1) {
            guard->SetState(MVK_SCRIPT_FN(cSuperAIPed::Flee));
        } else {
            guard->SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
            guard->actor.ped.SetTargetable(true);
        }
    }
}

// --- the final chase -------------------------------------------------------------

void cMissionGangMember::CheckCarStatus() {
    if (!IsUp()) return;
    // Three ways lead out of the chase: the member leaves the car by himself, the car catches
    // fire, or the player gets into a vehicle, which CheckPlayersCar then compares with this car.
    ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionGangMember::ExitedCar)));
    if (IsLive(car)) car.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cMissionGangMember::SetStateToWaitUntilCarIsSlowEnough)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionGangMember::CheckPlayersCar)));
}

void cMissionGangMember::CheckPlayersCar() {
    const Vehicle inside = Player().GetVehicle();
    if (inside.IsValid() && inside.Equals(car)) {
        SetState(MVK_SCRIPT_FN(cMissionGangMember::ExitCar));
    } else {
        // Some other vehicle: entering CheckCarStatus again arms the callbacks for the next one.
        SetState(MVK_SCRIPT_FN(cMissionGangMember::CheckCarStatus));
    }
}

void cMissionGangMember::SetStateToWaitUntilCarIsSlowEnough() {
    SetState(MVK_SCRIPT_FN(cMissionGangMember::WaitUntilCarIsSlowEnough));
}

// Looks at the speed every frame until it drops below kLeaveSpeed, so that he does not jump from a
// fast car. The wait ends without a result if the car is destroyed.
void cMissionGangMember::WaitUntilCarIsSlowEnough() {
    if (!IsLive(car)) return;
    if (car.GetSpeed() < kLeaveSpeed) {
        SetState(MVK_SCRIPT_FN(cMissionGangMember::ExitCar));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMissionGangMember::WaitUntilCarIsSlowEnough)));
}

void cMissionGangMember::ExitCar() {
    if (!IsUp() || !ped.GetVehicle().IsValid()) return;
    ped.AbortTasks();
    ped.ExitVehicle(true, false, 0);
    // The fight starts from this callback, once he is out, and not from the exit order itself.
    ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionGangMember::ExitedCar)));
}

void cMissionGangMember::ExitedCar() {
    // AddBlip keeps a blip that is already there, so a leader who still has his own keeps its
    // colour.
    AddGangMemberBlip();
    SetState(MVK_SCRIPT_FN(cMissionGangMember::Fight));
}

// --- blips and bodyguards --------------------------------------------------------

void cMissionGangMember::AddBlip(int32_t colour) {
    if (blip.IsValid() || !IsUp()) return;
    blip = CreateMarkerOnEntity(ped, kBlipKind, 1);
    ConfigureMarker(blip, colour, 0, kFixedOne, 0);
}

void cMissionGangMember::AddLeaderBlip() { AddBlip(kLeaderBlipColour); }

void cMissionGangMember::AddGangMemberBlip() { AddBlip(kTargetBlipColour); }

// Both arguments are indexes into kBodyguardPosts. The bodyguards start without enemies, target or
// blip and cannot be targeted; Fight gives them the player as target and decides whether they
// become targetable.
void cMissionGangMember::CreateBodyguards(int32_t a, int32_t b) {
    const sPlace& first = kBodyguardPosts[static_cast<size_t>(a)];
    const sPlace& second = kBodyguardPosts[static_cast<size_t>(b)];
    firstGuard.Create(kPedType, first.point, first.heading, 0);
    secondGuard.Create(kPedType, second.point, second.heading, 0);
    for (cSuperAIPed* guard : {&firstGuard, &secondGuard}) {
        const Ped& man = guard->actor.ped;
        if (!IsLive(man)) continue;
        guard->flags &= ~cSuperAIPed::kUsesCars;
        if (guard->actor.blip.IsValid()) guard->actor.blip.Clear();
        guard->actor.restockWeapon = kGuardWeapon;
        man.GiveWeapon(kGuardWeapon, -1, false);
        man.SetCashDrop(0);
        // Clears just these three option bits and leaves the others as Create set them.
        guard->flags &= ~kGuardClearedBits;
        man.ClearEnemies();
        // The record's counter: the enemy types it has been given.
        guard->actor.enemyTypeCount = 0;
        if (guard->actor.target.IsValid()) guard->actor.target.Reset();
        man.SetWeaponSkill(kWeaponSkill);
        man.SetTargetable(false);
        man.SetDamageMultiplier(kGuardDamagePercent);
        man.SetScriptByte(1);
        man.SetActive(true);
        guard->Reset(true);
    }
}

}  // namespace hesa03
