/*
 * Drives the closing fight: a leader who moves between an attack point and two covers, the running
 * ghost he fires at, and a body lying in the yard. The leader's loop is built from states joined
 * by triggers and frame timers: he fires from the attack point, makes for a cover, pauses there,
 * then returns, throws a grenade or strafes to the other cover. The player coming close breaks the
 * loop until he leaves the area again. Several handlers clear the pending callbacks before they
 * change state, and the code run on entering a state arms the death and area triggers anew. The
 * ghost has to exist before the leader is set up, because the leader keeps his own handle to it.
 */
#include "missions/hes/hesa04parts.h"

#include <cmath>

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesa04 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kUpright = 1;
constexpr int32_t kAimTen = 1820;
constexpr int32_t kThrowStrength = 128;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// Validity is tested first, so an empty handle counts as not alive and is never asked.
bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ClearIfValid(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

// The script distance: the root of the summed squares of the raw
// differences, truncated.
int64_t Distance(const sFixedVector& a, const sFixedVector& b) {
    // Squared in double because a raw difference above 46340 would overflow a 32-bit square.
    const auto square = [](int32_t d) { return static_cast<double>(d) * static_cast<double>(d); };
    return static_cast<int64_t>(std::sqrt(square(a.x - b.x) + square(a.y - b.y) + square(a.z - b.z)));
}

}  // namespace

// --- cGhost -------------------------------------------------------------------------

void cGhost::SetUp() {
    ped.Assign(creation::CreatePedDefault(kPedType, kFirstPlayer));
    ped.SetPosition(kStart, kUpright);
    ped.SetCollisionMode(1);
    ped.SetSolid(false);
    ped.SetForceRun(true);
    ped.SetProofs(true, true, true, true, true, true, false, false, false);
    // This second placing is the one that holds, so he begins at kPointZero and the first state
    // sends him to kPointOne, about 25.2 units away.
    ped.SetPosition(kPointZero, kUpright);
    ped.SetActive(true);
    SetState(MVK_SCRIPT_FN(cGhost::RunToPointOne));
}

// Entered once as a state, then called again as the arrival callback of the opposite leg, with no
// SetState in between. Clearing first drops the trigger of the leg just run, so one arrival
// trigger is pending at a time.
void cGhost::RunToPointOne() {
    if (!ped.IsValid()) return;
    ClearCallbacks();
    ped.GoToOnFoot(kPointOne, 0);
    ped.OnNearPoint(kPointOne, kArriveRadius, MakeCallback(MVK_SCRIPT_FN(cGhost::RunToPointZero)));
}

void cGhost::RunToPointZero() {
    if (!ped.IsValid()) return;
    ClearCallbacks();
    ped.GoToOnFoot(kPointZero, 0);
    ped.OnNearPoint(kPointZero, kArriveRadius, MakeCallback(MVK_SCRIPT_FN(cGhost::RunToPointOne)));
}

// --- cVedezo ------------------------------------------------------------------------

void cVedezo::SetUp() {
    body.Assign(creation::CreatePed(kPedType, kVariant, kFirstPlayer));
    body.SetPosition(kPoint, kUpright);
    body.SetHeading(0);
    body.SetTargetable(false);
    body.SetCashDrop(0);
    body.SetActive(true);
    // Killed as soon as he is placed and active: this ped serves only as a body.
    body.Kill(true);
    SetState(MVK_SCRIPT_FN(cVedezo::Waiting));
}

void cVedezo::Blip() {
    if (!body.IsValid()) return;
    blip = CreateMarkerOnEntity(body, kEntityBlipKind, 1);
    ConfigureMarker(blip, kBlipColour, 0, kFixedOne, 0);
}

// The old marker is cleared first, since Blip assigns over the handle without clearing it. With
// the body gone, the marker is still removed and none replaces it.
void cVedezo::SmallBlip() {
    ClearIfValid(blip);
    if (!body.IsValid()) return;
    Blip();
    blip.SetScale(kSmallBlipScale);
}

void cVedezo::Waiting() {}

// --- cLeader ------------------------------------------------------------------------

void cLeader::SetUp(const Ped& ghostPed) {
    // An invalid ghostPed would leave the leader without his usual target: GetToAttackPoint and
    // StrafeAcrossCover return at once when the ghost is missing.
    ghost.Assign(ghostPed);
    closeArea.SetCentreSize(kCloseCentre, kCloseHalf);
    yardArea.SetCentreSize(kYardCentre, kYardHalf);
    leader.Assign(creation::CreatePedDefault(kPedType, kFirstPlayer));
    leader.SetPosition(kAttackPoint, kUpright);
    leader.SetHeading(kStartHeading);
    leader.SetAltAnimations(true);
    leader.SetCashDrop(0);
    leader.GiveWeapon(15, -1, false);
    leader.GiveWeapon(20, -1, false);
    leader.SetDropsWeapon(true);
    leader.SetWeaponSkill(kAimTen);
    leader.SetBurstLength(120);
    leader.SetAccuracy(99);
    leader.SetDamageMultiplier(45);
    leader.SetKeepVelocityOnHit(false);
    leader.SetActive(true);
    leader.SetHitReactions(false);
    vedezoDouble.Assign(creation::CreatePedDefault(kDoubleType, kFirstPlayer));
    vedezoDouble.SetSolid(false);
    vedezoDouble.SetTargetable(false);
    vedezoDouble.SetCashDrop(0);
    vedezoDouble.SetPosition(cVedezo::kPoint, kUpright);
    // Set last, because entering a state arms triggers that need both the leader and closeArea.
    SetState(MVK_SCRIPT_FN(cLeader::NoState));
}

void cLeader::Blip() { blip = CreateMarkerOnEntity(leader, kEntityBlipKind, 1); }

void cLeader::CleanUp() {
    // Callbacks go before the leader is deleted, so no trigger or timer set for him is left to
    // call back into the fight.
    ClearCallbacks();
    if (ghost.IsValid()) ghost.Reset();
    ClearIfValid(blip);
    if (leader.IsValid()) {
        leader.RemoveAllWeapons();
        leader.Delete(0);
    }
}

// Armed on every entry, not once in SetUp: handlers such as StopAttackingPlayer clear all
// callbacks, and without this his death or his leaving the area would go unnoticed afterwards.
void cLeader::OnEnterState() {
    if (IsAlive(leader)) {
        leader.OnLeaveArea(closeArea, MakeCallback(MVK_SCRIPT_FN(cLeader::LeaderLeftArea)));
        leader.OnDeath(MakeCallback(MVK_SCRIPT_FN(cLeader::LeaderDead)));
    }
    // The world's enter trigger fires at once for a player already inside:
    // armed then, it would call him close again on every state he enters,
    // the wait for his retreat too. He draws the fire by coming in.
    if (!closeArea.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        Player().OnEnterArea(closeArea, MakeCallback(MVK_SCRIPT_FN(cLeader::PlayerClose)));
    }
}

void cLeader::ChooseCover() {
    if (!leader.IsValid()) return;
    const sFixedVector at = leader.GetPosition();
    // The nearer cover is rejected; a tie gives 0. From the attack point itself, cover 0 is about
    // 11.57 units off and cover 1 about 11.42, so the test fails and index 0 is taken.
    coverIndex = Distance(at, kCoverPoints[0]) < Distance(at, kCoverPoints[1]) ? 1 : 0;
}

void cLeader::NoState() {}

void cLeader::GiveAttackOrder() {
    if (leader.IsValid() && ghost.IsValid()) leader.KillTarget(ghost, kFireAtGhost);
    SetState(MVK_SCRIPT_FN(cLeader::AttackPlayerForABit));
}

void cLeader::SetStateGiveAttackOrder() { SetState(MVK_SCRIPT_FN(cLeader::GiveAttackOrder)); }

// The target here is the ghost, not the player. The drawn wait stays in the field and is used
// again by GetToAttackPoint.
void cLeader::AttackPlayerForABit() {
    wait = RandomInt(150, 200);
    if (!leader.IsValid()) return;
    if (ghost.IsValid()) leader.KillTarget(ghost, kFireAtGhost);
    // One handle serves both ends of the burst: drifting 3 units from the attack point, or the
    // time running out.
    const sCallbackHandle stop = MakeCallback(MVK_SCRIPT_FN(cLeader::StopAttackingPlayer));
    leader.OnFarFromPoint(kAttackPoint, kArriveRadius, stop);
    WaitFrames(wait, stop);
}

void cLeader::SetStateAttackPlayerForABit() { SetState(MVK_SCRIPT_FN(cLeader::AttackPlayerForABit)); }

void cLeader::StopAttackingPlayer() {
    ClearCallbacks();
    if (leader.IsValid()) leader.SetIdle(0, false);
    SetState(MVK_SCRIPT_FN(cLeader::GetIntoCover));
}

void cLeader::GetIntoCover() {
    if (!leader.IsValid()) return;
    ChooseCover();
    // With the player in the yard he fires at him on the way to cover; otherwise he simply runs
    // there.
    if (yardArea.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        leader.KillTargetFromPosition(Player(), CoverPoint(), kMoveFacing);
    } else {
        leader.GoToOnFoot(CoverPoint(), kMoveRunning);
    }
    leader.OnNearPoint(CoverPoint(), kArriveRadius, MakeCallback(MVK_SCRIPT_FN(cLeader::SetStateGotToCover)));
    // If he is held up and has not arrived after 150 frames, he gives up the cover and heads for
    // the attack point.
    WaitFrames(kCoverTimeout, MakeCallback(MVK_SCRIPT_FN(cLeader::SetStateGetToAttackPoint)));
}

void cLeader::SetStateGotToCover() {
    ClearCallbacks();
    if (leader.IsValid()) {
        leader.SetIdle(0, false);
        // The heading table runs parallel to the cover points, so coverIndex must still be the one
        // chosen for this walk.
        leader.SetHeading(kCoverHeadings[static_cast<size_t>(coverIndex)]);
    }
    SetState(MVK_SCRIPT_FN(cLeader::GotToCover));
}

void cLeader::GotToCover() {
    if (!leader.IsValid()) return;
    // Both sides are raw fixed-point values. If he has been moved 3 units or more since arriving,
    // GetIntoCover chooses again from where he now stands, which may be the other cover.
    if (Distance(leader.GetPosition(), CoverPoint()) >= kArriveRadius) {
        SetState(MVK_SCRIPT_FN(cLeader::GetIntoCover));
        return;
    }
    wait = RandomInt(90, 150);
    const sCallbackHandle toAttackPoint = MakeCallback(MVK_SCRIPT_FN(cLeader::SetStateGetToAttackPoint));
    // Being hit or pushed off the cover ends the pause early, whichever action is drawn below.
    leader.OnDamaged(toAttackPoint);
    leader.OnFarFromPoint(CoverPoint(), kArriveRadius, toAttackPoint);
    switch (RandomInt(0, 3)) {
        case 0: WaitFrames(wait, toAttackPoint); break;
        case 1: WaitFrames(wait, MakeCallback(MVK_SCRIPT_FN(cLeader::SetStateThrowGrenade))); break;
        default: WaitFrames(wait, MakeCallback(MVK_SCRIPT_FN(cLeader::SetStateStrafeAcrossCover))); break;
    }
}

void cLeader::SetStateGetToAttackPoint() { SetState(MVK_SCRIPT_FN(cLeader::GetToAttackPoint)); }

// The wait is the last one drawn: 0 before any, which the frame timer
// takes as one frame.
void cLeader::GetToAttackPoint() {
    if (!leader.IsValid() || !ghost.IsValid()) return;
    leader.KillTargetFromPosition(ghost, kAttackPoint, kMoveFacing);
    const sCallbackHandle attack = MakeCallback(MVK_SCRIPT_FN(cLeader::SetStateAttackPlayerForABit));
    leader.OnNearPoint(kAttackPoint, kArriveRadius, attack);
    // Reaching the point or running out of time both start the attack. Coming from a cover
    // timeout, the wait is still the attack's 150 to 200 draw; coming from a pause in cover, it is
    // the 90 to 150 one.
    WaitFrames(wait, attack);
}

void cLeader::SetStateThrowGrenade() { SetState(MVK_SCRIPT_FN(cLeader::ThrowGrenade)); }

// Thrown at the player: the grenade's strength is the commands' usual 128.
void cLeader::ThrowGrenade() {
    if (!leader.IsValid() || !Player().IsValid()) return;
    leader.SetHeading(kCoverHeadings[static_cast<size_t>(coverIndex)]);
    wait = RandomInt(90, 150);
    leader.ThrowProjectile(kThrowStrength, Player(), 0);
    WaitFrames(wait, MakeCallback(MVK_SCRIPT_FN(cLeader::SetStateGetToAttackPoint)));
}

void cLeader::SetStateStrafeAcrossCover() {
    ClearCallbacks();
    // Standing at one cover, the farther point is the other one, so this flips the index: at cover
    // 0 it gives 1. It must come before the state, which reads CoverPoint.
    ChooseCover();
    SetState(MVK_SCRIPT_FN(cLeader::StrafeAcrossCover));
}

void cLeader::StrafeAcrossCover() {
    if (!leader.IsValid() || !ghost.IsValid()) return;
    leader.KillTargetFromPosition(ghost, CoverPoint(), kMoveFacing);
    leader.OnNearPoint(CoverPoint(), kArriveRadius, MakeCallback(MVK_SCRIPT_FN(cLeader::SetStateGotToCover)));
}

void cLeader::PlayerClose() {
    if (!leader.IsValid() || !Player().IsValid()) return;
    // Drops the timers of the interrupted state, which could otherwise pull him out of the fight
    // with the player.
    ClearCallbacks();
    leader.KillTarget(Player(), kFireAtPlayer);
    SetState(MVK_SCRIPT_FN(cLeader::WaitForPlayerToRetreat));
}

// The area is tested again because the player may already have left by the time this state runs.
// Still inside, his leaving leads to a new attack order; already outside, the leader returns to
// the attack point at once.
void cLeader::WaitForPlayerToRetreat() {
    if (closeArea.ContainsEntity(Player().GetEntity(), kFixedOne)) {
        Player().OnLeaveArea(closeArea, MakeCallback(MVK_SCRIPT_FN(cLeader::SetStateGiveAttackOrder)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cLeader::GetToAttackPoint));
}

// Brings him back when the fight has drawn him out of closeArea, whatever state he was in.
void cLeader::LeaderLeftArea() {
    if (!IsAlive(leader)) return;
    ClearCallbacks();
    leader.SetIdle(0, false);
    SetState(MVK_SCRIPT_FN(cLeader::GetToAttackPoint));
}

// Letting the ghost go also closes the states that depend on it, since they return when its handle
// is invalid.
void cLeader::LeaderDead() {
    if (ghost.IsValid()) ghost.Reset();
    ClearIfValid(blip);
}

}  // namespace hesa04
