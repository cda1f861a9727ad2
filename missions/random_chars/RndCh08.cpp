/*
 * Runs a fight in which a woman and a group of attackers turn on the player after a short
 * cutscene. Control passes from Init through a short delay to the intro, whose callbacks have the
 * main process create and move the attackers and then start the mission. From there the main
 * process counts deaths, and each fallen attacker's slot looks for a new spawn point out of the
 * player's sight. Enough deaths, or getting far enough away, leads to a pass; the player's death
 * or arrest leads to failure. The main process, the intro and the attackers each have callbacks of
 * their own, so clearing one set leaves the others running.
 */
#include "missions/random_chars/RndCh08.h"

#include "engine/core/RandomInt.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace rndch08 {

namespace {

constexpr uint8_t kLoadMode = 0;
constexpr int32_t kStartDelay = 5;
constexpr int32_t kTitleFrames = 210;
constexpr int32_t kAttackDelay = 15;
constexpr int32_t kPassedWait = 50;
constexpr int32_t kFailedWait = 45;
constexpr int32_t kAreaTolerance = 4096;
constexpr int32_t kWeapon = 5;
constexpr int32_t kWeaponSkill = 5461;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// The handle is tested first, so IsAlive is not asked of an empty one. A ped that was never
// created and one that has died both give false.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void FaceEachOther(const Ped& other) {
    if (!Up(other) || !Player().IsValid()) return;
    Player().TurnToFaceEntity(other);
    other.TurnToFaceEntity(Player());
}

// The arms and manner every attacker (and, at the attack, the first
// woman) takes.
void ArmAttacker(const Ped& ped) {
    if (!ped.IsValid()) return;
    ped.GiveWeapon(kWeapon, -1, false);
    ped.SetDamagedBy(1);
    ped.SetWeaponSkill(kWeaponSkill);
    ped.SetAccuracy(RandomInt(20, 40));
    ped.SetBurstLength(RandomInt(20, 30));
}

}  // namespace

// --- an attacker ---------------------------------------------------------------------------

void cHooker::SetUp(bool create, int32_t attackerIndex, const Area& attackArea) {
    createFlag = create;
    index = attackerIndex;
    area.Assign(attackArea);
    // The first creation uses the attacker's index as its spawn point, so attacker 3 starts at
    // point 3 and the table must be at least as long as the array.
    if (create) {
        Create(kSpawnPoints[static_cast<size_t>(index)]);
        respawning = false;
        return;
    }
    // The fallen one's marker and handle go before the search: its own
    // release may not have come yet.
    marker.Clear();
    ped.Reset();
    // The list is chosen once per fall. Retries stay with the same list even if the player crosses
    // the area's edge in the meantime.
    if (area.ContainsEntity(Player().GetEntity(), kAreaTolerance)) {
        SetState(MVK_SCRIPT_FN(cHooker::FindOffScreenAlleySpawn));
    } else {
        SetState(MVK_SCRIPT_FN(cHooker::FindOffScreenSpawn));
    }
}

// Leaves ped empty when creation fails, which is why callers test the handle before marking it or
// giving orders.
void cHooker::Create(const sFixedVector& point) {
    ped.Reset();
    ped.Assign(creation::CreatePed(kAttackerType, 0, 0));
    if (!ped.IsValid()) return;
    ped.SetPosition(point, 1);
    ArmAttacker(ped);
    if (Player().IsValid()) ped.TurnToFaceEntity(Player());
}

// Renews the death watch for whichever ped the slot holds now. During a spawn search the slot is
// empty and nothing is armed.
void cHooker::OnEnterState() {
    if (Up(ped)) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHooker::ReleaseHooker)));
}

// Tries one random point per call and waits kSpawnRetry before the next try, so a search is spread
// over time. The index end is one past the range: the alley range stops at kFirstStreetPoint,
// where the street range begins.
void cHooker::TrySpawn(size_t first, size_t end) {
    const ScriptPlayer& player = Player();
    if (!player.IsValid()) return;
    const sFixedVector& point =
        kSpawnPoints[static_cast<size_t>(RandomInt(static_cast<int32_t>(first), static_cast<int32_t>(end)))];
    // Comparing squares avoids a square root. The cast widens before multiplying: in 32 bits, any
    // reach above 46340 would overflow when squared.
    const bool inReach = DistanceSquared(point, player.GetPosition()) <= int64_t{kSpawnReach} * kSpawnReach;
    if (inReach && !IsPointVisible(point, kViewRadius, 0)) {
        ClearCallbacks();
        Create(point);
        if (ped.IsValid()) marker = CreateMarkerOnEntity(ped, 4, 1);
        // Cleared before spawned fires, since CountDeaths passes over a slot that is still marked
        // as respawning.
        respawning = false;
        SetState(MVK_SCRIPT_FN(cHooker::GiveKillOrder));
        // Comes last because it leads to HookerSpawned in the main process, which puts its watch
        // on the ped made above.
        spawned.Fire();
        return;
    }
    // A range starting at 0 is the alley one, so first alone tells which search to repeat.
    if (first == 0) {
        WaitFrames(kSpawnRetry, MakeCallback(MVK_SCRIPT_FN(cHooker::FindOffScreenAlleySpawn)));
    } else {
        WaitFrames(kSpawnRetry, MakeCallback(MVK_SCRIPT_FN(cHooker::FindOffScreenSpawn)));
    }
}

void cHooker::FindOffScreenAlleySpawn() { TrySpawn(0, kFirstStreetPoint); }
void cHooker::FindOffScreenSpawn() { TrySpawn(kFirstStreetPoint, kFirstIntroPoint); }

// Entered as a state, or asked for by the main process at the attack: its
// death watch is made once either way.
void cHooker::GiveKillOrder() {
    ClearCallbacks();
    if (Up(ped) && Player().IsValid()) ped.KillTarget(Player(), 0);
    OnEnterState();
}

// Tidies the slot but counts nothing. The main process keeps its own watch on the same ped for
// that, and the two may run in either order.
void cHooker::ReleaseHooker() {
    marker.Clear();
    ped.Reset();
}

// --- the intro -------------------------------------------------------------------------------

void cIntro::Begin() {
    rndchar::HoldPlayerForScene();
    slot = LoadSequence(rndchar::SceneName(kModule, encounter, "INTRO"), kLoadMode);
    // Encounters other than 0 play without a subtitle and without the two walking cues.
    subtitle = rndchar::kNoSubtitle;
    if (encounter == 0) {
        subtitle = kIntroSubtitle;
        SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::WalkHooker0In)));
        SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::WalkHooker1In)));
    }
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SetStateToEndOfCutscene));
    // Played to the end or skipped, the scene leaves by the same state, so control is given back
    // either way.
    SetSequenceCallback(slot, rndchar::kPlayedEnd, end);
    SetSequenceCallback(slot, rndchar::kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    TakePlayerControl(1, 0);
    FaceEachOther(woman);
    PlaySequence(slot, subtitle, rndchar::kSceneHeadingStyle, true, false, true, true);
    // Fired from within Begin, so the owner must have filled in the callbacks before calling it.
    createAttackers.Fire();
}

// The intro knows only the woman. The attackers belong to the main process, so the cues are passed
// on to it.
void cIntro::WalkHooker0In() { moveFirst.Fire(); }
void cIntro::WalkHooker1In() { moveSecond.Fire(); }

void cIntro::SetStateToEndOfCutscene() { SetState(MVK_SCRIPT_FN(cIntro::EndOfCutscene)); }

void cIntro::EndOfCutscene() {
    ClearCallbacks();
    woman.Reset();
    // Undoes the TakePlayerControl in Begin. It comes before done, which starts the mission
    // proper.
    RestorePlayerControl(0, 0);
    done.Fire();
}

// --- the main process ------------------------------------------------------------------------

// A player already dead at the start meets nobody: the encounter ends as a
// plain failure instead of holding the mission slot.
void cRND_CH08::Init() {
    // Done before the check below, so the end paths are already named when that check goes
    // straight to Failed.
    NameEndPaths(MVK_SCRIPT_FN(cRND_CH08::Failed), MVK_SCRIPT_FN(cRND_CH08::Failed),
                 MVK_SCRIPT_FN(cRND_CH08::WaitBeforeFailed));
    if (!Up(Player())) {
        SetState(MVK_SCRIPT_FN(cRND_CH08::Failed));
        return;
    }
    encounter = GetLaunchParam();
    LoadMissionText(kModule.textTable);
    woman = rndchar::AdoptCharacter(kModule, encounter);
    // With no character to adopt, a new woman is placed at the contact point. If that fails too,
    // the mission goes on, and later steps test her handle first.
    if (!woman.IsValid()) {
        woman.Assign(creation::CreatePed(kModule.pedType, kWomanVariant, 0));
        if (woman.IsValid()) {
            woman.SetPosition(kContactPoint, 1);
            woman.SetHeading(kContactHeading);
        }
    }
    WaitFrames(kStartDelay, MakeCallback(MVK_SCRIPT_FN(cRND_CH08::DelayedStart)));
}

// States call ClearCallbacks freely, which drops these watches, so they are set again on entering
// a state.
void cRND_CH08::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (!Up(player)) {
        // Without this test, entering WaitBeforeFailed with a dead player would ask for
        // WaitBeforeFailed again and never get through it.
        if (!IsEntering(MVK_SCRIPT_FN(cRND_CH08::Failed)) && !IsEntering(MVK_SCRIPT_FN(cRND_CH08::WaitBeforeFailed))) {
            SetState(MVK_SCRIPT_FN(cRND_CH08::WaitBeforeFailed));
        }
        return;
    }
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cRND_CH08::Failed)));
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRND_CH08::Failed)));
    // Getting away counts as a pass, whatever the number of deaths so far.
    player.OnFarFromPoint(kEscapePoint, kEscapeDistance, MakeCallback(MVK_SCRIPT_FN(cRND_CH08::SetStateToWaitBeforePassed)));
    if (Up(woman)) woman.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRND_CH08::OrigHookerDead)));
}

void cRND_CH08::DelayedStart() {
    ClearCallbacks();
    intro.woman.Reset();
    intro.woman.Assign(woman);
    intro.encounter = encounter;
    intro.createAttackers = MakeCallback(MVK_SCRIPT_FN(cRND_CH08::CreateHookers));
    intro.moveFirst = MakeCallback(MVK_SCRIPT_FN(cRND_CH08::MoveHookerOne));
    intro.moveSecond = MakeCallback(MVK_SCRIPT_FN(cRND_CH08::MoveHookerTwo));
    intro.done = MakeCallback(MVK_SCRIPT_FN(cRND_CH08::DoMission));
    intro.Begin();
}

void cRND_CH08::CreateHookers() {
    for (size_t i = 0; i < attackers.size(); ++i) attackers[i].SetUp(true, static_cast<int32_t>(i), Area());
    // The first two attackers are moved from their numbered points to the intro points, ready for
    // the walking cues: attacker 1 goes to kFirstIntroPoint + 1.
    for (size_t i = 0; i < 2; ++i) {
        const Ped& ped = attackers[i].ped;
        if (!Up(ped)) continue;
        ped.SetForceWalk(true);
        ped.SetPosition(kSpawnPoints[kFirstIntroPoint + i], 1);
        ped.TurnToFaceEntity(Player());
    }
}

void cRND_CH08::MoveHookerOne() {
    if (Up(attackers[0].ped)) attackers[0].ped.GoToOnFoot(kWalkTarget0, 0);
}

void cRND_CH08::MoveHookerTwo() {
    if (Up(attackers[1].ped)) attackers[1].ped.GoToOnFoot(kWalkTarget1, 0);
}

// An encounter the woman lacks has nothing to play: a plain failure.
void cRND_CH08::DoMission() {
    if (encounter == 0) {
        SetState(MVK_SCRIPT_FN(cRND_CH08::Start_Mission_0));
    } else {
        SetState(MVK_SCRIPT_FN(cRND_CH08::Failed));
    }
}

void cRND_CH08::Start_Mission_0() {
    for (cHooker& attacker : attackers) {
        // The marker test keeps an attacker that already has one from getting a second.
        if (attacker.ped.IsValid() && !attacker.marker.IsValid()) attacker.marker = CreateMarkerOnEntity(attacker.ped, 4, 1);
    }
    PrintCentredText(kTitle, 0, kTitleFrames, 1);
    PrintObjective(kObjective, kTitleFrames, true, true);
    if (Up(woman)) womanMarker = CreateMarkerOnEntity(woman, 4, 1);
    // The attack starts 15 frames from here, well inside the 210 frames given to the title.
    WaitFrames(kAttackDelay, MakeCallback(MVK_SCRIPT_FN(cRND_CH08::SetStateToMakeHookersAttack)));
}

void cRND_CH08::SetStateToMakeHookersAttack() { SetState(MVK_SCRIPT_FN(cRND_CH08::MakeHookersAttack)); }

void cRND_CH08::MakeHookersAttack() {
    ClearCallbacks();
    attackArea.SetCentreSize(kAttackAreaCentre, kAttackAreaHalf);
    // Counting starts here, so a death during the intro or the delay does not go towards the pass.
    deathCount = 0;
    if (Up(woman)) {
        ArmAttacker(woman);
        woman.KillTarget(Player(), 0);
    }
    // A plain call rather than a state change. Attackers that come back later reach the same order
    // through TrySpawn.
    for (cHooker& attacker : attackers) attacker.GiveKillOrder();
    SetState(MVK_SCRIPT_FN(cRND_CH08::MonitorDeaths));
}

void cRND_CH08::WatchDeath(size_t index) {
    const Ped& ped = attackers[index].ped;
    // Records whether a watch is really in place. An empty or dead slot stays false, and
    // HookerSpawned looks for exactly those.
    mWatched[index] = Up(ped) && ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRND_CH08::CountDeaths)));
}

void cRND_CH08::MonitorDeaths() {
    // Entered again after each counted death that does not end the fight, because counting clears
    // the callbacks. The spawned handles and the death watches are therefore made afresh here.
    mMonitoring = true;
    for (size_t i = 0; i < attackers.size(); ++i) {
        attackers[i].spawned = MakeCallback(MVK_SCRIPT_FN(cRND_CH08::HookerSpawned));
        WatchDeath(i);
    }
}

// An attacker back from a spawn point is watched at once: left to the next
// death elsewhere, the last of them to come back could die unheard, and ten
// deaths would never be reached.
void cRND_CH08::HookerSpawned() {
    if (!mMonitoring) return;
    for (size_t i = 0; i < attackers.size(); ++i) {
        // Slots already watched are left alone; a second watch on the same ped could report one
        // death twice.
        if (!mWatched[i]) WatchDeath(i);
    }
}

// One fallen attacker per call: a second death of the same frame lost its
// watch with the cleared callbacks and is counted at the next death. The
// attacker's own release may come after this call, so a dead ped counts as
// fallen too.
void cRND_CH08::CountDeaths() {
    for (size_t i = 0; i < attackers.size(); ++i) {
        cHooker& attacker = attackers[i];
        if ((attacker.ped.IsValid() && attacker.ped.IsAlive()) || attacker.respawning) continue;
        ++deathCount;
        ClearCallbacks();
        mMonitoring = false;
        // The watches went with ClearCallbacks, so the flags must follow, or HookerSpawned would
        // take a lost watch for a live one.
        mWatched.fill(false);
        // Tested before the respawn, so the death that completes the count brings no replacement.
        if (deathCount >= kPassCount) {
            SetState(MVK_SCRIPT_FN(cRND_CH08::WaitBeforePassed));
            return;
        }
        // Set before SetUp, which empties the handle. Otherwise the slot would look fallen at the
        // next death and be counted again while it is still searching.
        attacker.respawning = true;
        attacker.SetUp(false, static_cast<int32_t>(i), attackArea);
        SetState(MVK_SCRIPT_FN(cRND_CH08::MonitorDeaths));
        return;
    }
}

// She counts towards the ten, but only the next attacker's death passes.
void cRND_CH08::OrigHookerDead() {
    womanMarker.Clear();
    woman.Reset();
    // No callbacks are cleared, so the watches on the attackers stay in place. A count of 3
    // becomes 4, and nobody takes her place.
    ++deathCount;
}

void cRND_CH08::SetStateToWaitBeforePassed() { SetState(MVK_SCRIPT_FN(cRND_CH08::WaitBeforePassed)); }

// Entered while the player is wasted or busted, the mission frame sends
// this down the death path instead.
void cRND_CH08::WaitBeforePassed() {
    // Clearing has to come before WaitFrames, or it would drop the very wait that leads to Passed.
    ClearCallbacks();
    mMonitoring = false;
    if (Player().IsWastedOrBusted()) {
        SetState(MVK_SCRIPT_FN(cRND_CH08::Failed));
        return;
    }
    Flee();
    WaitFrames(kPassedWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH08::SetStateToPassed)));
}

void cRND_CH08::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cRND_CH08::Passed)); }

void cRND_CH08::Passed() {
    ClearCallbacks();
    rndchar::ReportPass(kModule);
}

// Same flight as on a pass, but ending in Failed. The watches on the player's arrest and death
// skip this wait and go to Failed directly.
void cRND_CH08::WaitBeforeFailed() {
    mMonitoring = false;
    Flee();
    WaitFrames(kFailedWait, MakeCallback(MVK_SCRIPT_FN(cRND_CH08::SetStateFailed)));
}

void cRND_CH08::SetStateFailed() { SetState(MVK_SCRIPT_FN(cRND_CH08::Failed)); }

void cRND_CH08::Failed() {
    ClearCallbacks();
    mMonitoring = false;
    // The main process's own ClearCallbacks does not reach the attackers, so a spawn search would
    // otherwise carry on past the end.
    for (cHooker& attacker : attackers) attacker.ClearCallbacks();
    EndMission(false, 0, 0);
}

// Everyone runs from the player; an attacker still waiting for a spawn
// point stops looking.
void cRND_CH08::Flee() {
    const ScriptPlayer& player = Player();
    womanMarker.Clear();
    if (Up(woman)) {
        // Drops the order to kill the player before she is told to run from him.
        woman.AbortTasks();
        woman.SetForceRun(true);
        if (player.IsValid()) woman.FleeFrom(player, 0);
    }
    woman.Reset();
    for (cHooker& attacker : attackers) {
        attacker.ClearCallbacks();
        // With its callbacks gone, ReleaseHooker will not run for this attacker any more, so the
        // marker has to be removed here.
        attacker.marker.Clear();
        if (Up(attacker.ped) && player.IsValid()) {
            attacker.ped.SetForceRun(true);
            attacker.ped.FleeFrom(player, 0);
        }
    }
}

// --- the module ------------------------------------------------------------------------------

namespace {

cScriptModule<cRND_CH08, &cRND_CH08::Init> gModule(kModule.name);

}  // namespace

// The cast holds because this descriptor is registered with gModule, whose process type is
// cRND_CH08. A null result stays null through it.
cRND_CH08* RunningMission() { return static_cast<cRND_CH08*>(RunningMissionProcess(kModule.descriptor)); }

void RegisterRndCh08Module() { RegisterOverlayModule(kModule.descriptor, gModule); }

}  // namespace rndch08
