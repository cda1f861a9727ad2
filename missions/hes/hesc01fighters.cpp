/*
 * Runs four kinds of enemy ped as state machines, plus a controller that sends one kind in waves.
 * MakeFighter equips a ped and marks it; a state function then gives it an order and registers the
 * callbacks or frame timers that lead to the next state. OnEnterState registers the death and ammo
 * handlers the states share. Enemies talk through the main mission process: the grunt alarm, the
 * lurkers' front row, the breachers' trouble slot. That process may be absent, so its pointer is
 * tested before use. On death the body is handed over first, and only then are the handles let go.
 */
#include "missions/hes/hesc01fighters.h"

#include <algorithm>
#include <span>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "missions/hes/hesc01.h"
#include "missions/hes/hesc01handles.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesc01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
// Slack allowed around an area by Inside; 4096 is one unit in the fixed-point scale used here.
constexpr int32_t kTolerance = 4096;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kPickupType = 2;
constexpr uint32_t kRushFlags = 0xc00000u;
// Angle units in a degree: 360 * 182 = 65520, just short of the 65536 that the random directions
// below are drawn from. A kit with 15 * kDegree therefore holds 2730.
constexpr int32_t kDegree = 182;
// The maximum speed index of a breacher walking in and of one charging.
constexpr int32_t kWalkGait = 1;
constexpr int32_t kRunGait = 2;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// While the player's input is locked, states that would shoot at him make the ped stand idle
// instead.
bool InputLocked() { return IsPlayerInputLocked(GetPlayer(kFirstPlayer)); }

// Answers for this moment. States use it beside an enter-area callback to cover a ped or player
// who already stands in the area when the callback is registered.
bool Inside(const Area& area, const Entity& entity) { return area.ContainsEntity(entity.GetEntity(), kTolerance); }

// Signed, so that deadlines such as nextWave can be stored and compared as plain int32_t values.
int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

// A flat unit vector (length 4096) from one point to another.
sFixedVector FlatDirection(const sFixedVector& from, const sFixedVector& to) {
    // The height difference is dropped before normalising, so a target on another level doesn't
    // shorten the flat part.
    sFixedVector d{to.x - from.x, to.y - from.y, 0};
    NormaliseVector2D(d, d);
    d.z = 0;
    return d;
}

// The settings in which the enemy kinds differ when made. Rounds may be -1, as for the rocket man,
// and aimSpread is in angle units and goes to SetWeaponSkill.
struct sFighterKit {
    int32_t weapon;
    int32_t rounds;
    int32_t aimSpread;
    int32_t accuracy;
    // The grunts' and lurkers' marker look; the others keep the default.
    bool markerLook;
};

// What every enemy of the plant gets when made: no money to drop, and only
// the player's hits hurt it.
void MakeFighter(Ped& ped, Marker& marker, const sFixedVector& at, const sFighterKit& kit) {
    ped.Assign(creation::CreatePed(kFighterPedType, 0, kFirstPlayer));
    ped.SetPosition(at, 1);
    ped.SetAltAnimations(true);
    ped.SetCashDrop(0);
    ped.GiveWeapon(kit.weapon, kit.rounds, false);
    ped.SetWeaponSkill(kit.aimSpread);
    ped.SetDamagedBy(1);
    ped.SetFlagBit17(false);
    ped.ClearEnemies();
    ped.SetBurstLength(1);
    ped.SetAccuracy(kit.accuracy);
    // The fighter objects are used again for later peds, so a marker left from the last one goes
    // first, even when the new ped could not be made.
    if (marker.IsValid()) marker.Clear();
    if (!ped.IsValid()) return;
    marker = CreateMarkerOnEntity(ped, kMarkerKind, 1);
    if (kit.markerLook) ConfigureMarker(marker, 5, 2, 4096, 0);
    // Joining the enemy group is optional: without the main process or a valid group the fighter
    // still works alone. EndFighter undoes the membership.
    cHES_C01* main = MainProcess();
    if (main != nullptr && main->enemyGroup.IsValid()) main->enemyGroup.AddMember(ped);
}

// The common end: out of the group, marker and areas gone, the ped let go
// to the world or, with deletePed, deleted with its pickup.
void EndFighter(Ped& ped, Marker& marker, std::span<Area* const> areas, Pickup* pickup, bool deletePed) {
    // The ped leaves its group while its handle still reaches it; after the Reset or Delete below
    // this could no longer be done.
    if (ped.IsValid()) {
        Collective group = ped.GetCollective();
        if (group.IsValid()) group.RemoveMember(ped);
    }
    if (marker.IsValid()) marker.Clear();
    for (Area* area : areas) {
        if (area->IsValid()) area->Release();
    }
    // The pickup goes only together with a deleted ped. In the other case the ped stays in the
    // world and just the script's hold on it ends.
    if (deletePed) {
        if (pickup != nullptr && pickup->IsValid()) pickup->Remove();
        if (ped.IsValid()) ped.Delete(0);
    } else if (ped.IsValid()) {
        ped.Reset();
    }
}

// A pickup left in the world where a fighter fell.
void DropPickup(Pickup& pickup, const sFixedVector& at) {
    pickup.Assign(creation::CreatePickup(kPickupType, at, 0, -1, 0));
    if (pickup.IsValid()) pickup.Reset();
}

// Needs a ped handle that is still valid, so death handlers call it before the clean-up that
// resets the handle.
void KeepBody(const Ped& ped) {
    cHES_C01* main = MainProcess();
    if (main != nullptr && ped.IsValid()) main->KeepBody(ped);
}

}  // namespace

// Offsets a point by 3 * 4096 = 12288 at the given angle and keeps its height. With a random angle
// it puts a dropped pickup beside the body instead of under it.
sFixedVector ThreeUnitsFrom(const sFixedVector& point, int32_t angle) {
    return {point.x + 3 * FixedCos(angle), point.y + 3 * FixedSin(angle), point.z};
}

// Gives the wanted level after a grunt's death and never lowers it. Group 1 lifts 0 to 1 and no
// further; group 2 lifts 0 to 1 and 1 to 2; other groups change nothing. So a group 2 death at
// level 2 leaves it at 2.
int32_t WantedAfterGruntDeath(int32_t group, int32_t level) {
    if (group == 1 && level == 0) return level + 1;
    if (group == 2 && level < 2) return level + 1;
    return level;
}

// --- cGrunt -------------------------------------------------------------------------

void cGrunt::Create(const sFixedVector& start, const sFixedVector& markAt, int32_t groupNumber, bool sight,
                    bool dropPickup, bool mayStrafe) {
    MakeFighter(ped, marker, start, {kWeapon, kRounds, 15 * kDegree, 90, true});
    ped.SetDamageMultiplier(66);
    ped.SetScriptByte(1);
    ped.TurnToFacePoint(markAt);
    mark = markAt;
    group = groupNumber;
    sightTrigger = sight ? 1 : 0;
    drop = dropPickup ? 1 : 0;
    strafe = mayStrafe ? 1 : 0;
    // With move at 0 the grunt holds its ground: Decide then picks KILL, and KILL_TimeOut goes
    // straight to IDLE without strafing or edging forward.
    move = 1;
    engaged = 0;
    // Comes last because WAIT reads sightTrigger and the alarm handler compares group; both must
    // be set by then.
    SetState(MVK_SCRIPT_FN(cGrunt::WAIT));
}

void cGrunt::OnEnterState() {
    // A state can be entered with the ped dead or gone, as INVALID is after a death, and then
    // there is nothing to hook.
    if (!IsAlive(ped)) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cGrunt::GLOBAL_Dead)));
    ped.OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(cGrunt::GLOBAL_OutOfAmmo)));
}

void cGrunt::GLOBAL_OutOfAmmo() { ped.GiveWeapon(kWeapon, kRounds, false); }

// Drops the pickup if this grunt carries one, raises the wanted level by the rule of its group,
// hands the body over and ends. The level is set only when it changes. KeepBody must precede
// INVALID, whose EndFighter lets go of the ped.
void cGrunt::GLOBAL_Dead() {
    if (ped.IsValid() && drop != 0) DropPickup(dropped, ThreeUnitsFrom(ped.GetPosition(), RandomInt(0, 65536)));
    const int32_t level = Player().GetWantedLevel();
    const int32_t wanted = WantedAfterGruntDeath(group, level);
    if (wanted != level) Player().SetWantedLevel(wanted, false, true, true);
    KeepBody(ped);
    SetState(MVK_SCRIPT_FN(cGrunt::INVALID));
}

void cGrunt::RaiseAlarm() const {
    cHES_C01* main = MainProcess();
    if (main == nullptr) return;
    // Written before the event is posted, since the listeners read it to tell whether the alarm is
    // for their group.
    main->alarmGroup = group;
    PostEvent(main->gruntAlarm);
}

// Three things can wake a waiting grunt: damage, an alarm from its own group and, if sightTrigger
// is set, becoming visible. The first and last make it raise the alarm itself; a grunt woken by
// the alarm doesn't pass it on from there.
void cGrunt::WAIT() {
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cGrunt::WAIT_Trigger)));
    cHES_C01* main = MainProcess();
    if (main != nullptr) SubscribeEvent(main->gruntAlarm, MakeCallback(MVK_SCRIPT_FN(cGrunt::WAIT_GruntTriggered)));
    if (sightTrigger != 0) ped.OnVisible(MakeCallback(MVK_SCRIPT_FN(cGrunt::WAIT_Trigger)));
}

void cGrunt::WAIT_Trigger() {
    // The state is switched before the alarm goes out, so the grunt that raises it is already
    // bound for FINDMARK when its group is told.
    SetState(MVK_SCRIPT_FN(cGrunt::FINDMARK));
    RaiseAlarm();
}

void cGrunt::WAIT_GruntTriggered() {
    const cHES_C01* main = MainProcess();
    // One event serves all the grunts, so those of other groups must drop it here.
    if (main != nullptr && main->alarmGroup == group) SetState(MVK_SCRIPT_FN(cGrunt::GROUPTRIGGER));
}

// Sends the grunt to its mark. Reaching the mark or coming near the player both end the walk
// through the same handler, so a grunt that meets the player on the way fights at once.
void cGrunt::FINDMARK() {
    engaged = 1;
    markArea.SetCentreRadius3D(mark, kMarkRadius);
    ped.GoToOnFoot(mark, 0);
    const sCallbackHandle attack = MakeCallback(MVK_SCRIPT_FN(cGrunt::FINDMARK_StartAttack));
    ped.OnEnterArea(markArea, attack);
    ped.OnNearEntity(Player(), kNearPlayer, attack);
    // Covers a grunt that already stands on its mark and has no edge to cross.
    if (Inside(markArea, ped)) Decide();
}

void cGrunt::FINDMARK_StartAttack() { Decide(); }

// Picks the first fighting state. Strafing needs both move and strafe set and then a lucky draw;
// otherwise it is KILL.
void cGrunt::Decide() {
    if (move != 0 && strafe != 0 && RandomInt(0, 2) == 1) {
        SetState(MVK_SCRIPT_FN(cGrunt::STRAFE));
    } else {
        SetState(MVK_SCRIPT_FN(cGrunt::KILL));
    }
}

// A grunt woken by its group waits 10 to 25 frames, so that the group doesn't set off as one.
// Being hit cuts the wait short through the same handler.
void cGrunt::GROUPTRIGGER() {
    engaged = 1;
    const sCallbackHandle trigger = MakeCallback(MVK_SCRIPT_FN(cGrunt::GROUPTRIGGER_Trigger));
    ped.OnDamaged(trigger);
    WaitFrames(RandomInt(10, 25), trigger);
}

void cGrunt::GROUPTRIGGER_Trigger() { SetState(MVK_SCRIPT_FN(cGrunt::FINDMARK)); }

void cGrunt::ATTACKVEDEZO() { ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cGrunt::ATTACKVEDEZO_Trigger))); }

void cGrunt::ATTACKVEDEZO_Trigger() {
    // Puts back the burst length of 1 and the accuracy of 90 that Create gives, before the grunt
    // turns to the player.
    ped.SetBurstLength(1);
    ped.SetAccuracy(90);
    SetState(MVK_SCRIPT_FN(cGrunt::FINDMARK));
    RaiseAlarm();
}

void cGrunt::KILL() {
    // With input locked, KILL and IDLE alternate, so the lock is looked at again after each idle
    // spell of 20 to 45 frames.
    if (InputLocked()) {
        SetState(MVK_SCRIPT_FN(cGrunt::IDLE));
        return;
    }
    ped.KillTarget(Player(), kFightFlags);
    WaitFrames(RandomInt(10, 20), MakeCallback(MVK_SCRIPT_FN(cGrunt::KILL_TimeOut)));
}

// Chooses what follows a burst. A grunt that may not move idles, and one among the crates must
// first get out. For the rest a draw decides: below 20 strafes, 20 to 39 edges forward, higher
// idles, so 35 means EDGEFORWARD.
void cGrunt::KILL_TimeOut() {
    if (move == 0) {
        SetState(MVK_SCRIPT_FN(cGrunt::IDLE));
        return;
    }
    Area crates;
    crates.MakeRound(kCrates, kCratesRadius, 0, false);
    const bool inCrates = Inside(crates, ped);
    // The area exists only for this test and is released before either way out of the function.
    crates.Release();
    if (inCrates) {
        SetState(MVK_SCRIPT_FN(cGrunt::INCRATES));
        return;
    }
    const int32_t r = RandomInt(0, 100);
    if (r < 20) {
        SetState(MVK_SCRIPT_FN(cGrunt::STRAFE));
    } else if (r < 40) {
        SetState(MVK_SCRIPT_FN(cGrunt::EDGEFORWARD));
    } else {
        SetState(MVK_SCRIPT_FN(cGrunt::IDLE));
    }
}

void cGrunt::IDLE() {
    ped.SetIdle(kFightFlags, false);
    WaitFrames(RandomInt(20, 45), MakeCallback(MVK_SCRIPT_FN(cGrunt::IDLE_TimeOut)));
}

void cGrunt::IDLE_TimeOut() { SetState(MVK_SCRIPT_FN(cGrunt::KILL)); }

// Sidesteps relative to where the player is now. Getting near the crates or the player counts as
// blocked, just as when the step itself reports it.
void cGrunt::STRAFE() {
    const sCallbackHandle blocked = MakeCallback(MVK_SCRIPT_FN(cGrunt::STRAFE_Blocked));
    step.Start(ped, Player().GetPosition(), cMoveStep::kSidestep, blocked,
               MakeCallback(MVK_SCRIPT_FN(cGrunt::STRAFE_Done)));
    ped.OnNearPoint(kCrates, kCratesNear, blocked);
    ped.OnNearEntity(Player(), kStrafeNearPlayer, blocked);
}

void cGrunt::STRAFE_Blocked() {
    // Turns the next sidestep the other way, so the grunt doesn't run into the same obstacle
    // again. A step that finishes normally keeps its side.
    step.side = step.side != 0 ? 0 : 1;
    SetState(MVK_SCRIPT_FN(cGrunt::KILL));
}

void cGrunt::STRAFE_Done() { SetState(MVK_SCRIPT_FN(cGrunt::KILL)); }

// Walks towards the player for 10 to 20 frames or until close to him, then shoots. Near the crates
// it stops and idles instead of pushing on among them.
void cGrunt::EDGEFORWARD() {
    ped.GoToEntity(Player(), 0);
    const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(cGrunt::EDGEFORWARD_Done));
    ped.OnNearEntity(Player(), kStrafeNearPlayer, done);
    WaitFrames(RandomInt(10, 20), done);
    ped.OnNearPoint(kCrates, kCratesNear, MakeCallback(MVK_SCRIPT_FN(cGrunt::EDGEFORWARD_Blocked)));
}

void cGrunt::EDGEFORWARD_Done() { SetState(MVK_SCRIPT_FN(cGrunt::KILL)); }
void cGrunt::EDGEFORWARD_Blocked() { SetState(MVK_SCRIPT_FN(cGrunt::IDLE)); }

void cGrunt::INCRATES() {
    // Out along the line from the crates through the grunt, to a point 10
    // units from their middle (the walk ends once 7 units are reached).
    const sFixedVector away = FlatDirection(kCrates, ped.GetPosition());
    const sFixedVector target{kCrates.x + 10 * away.x, kCrates.y + 10 * away.y, ped.GetPosition().z};
    ped.GoToOnFoot(target, 0);
    const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(cGrunt::INCRATES_Done));
    ped.OnFarFromPoint(kCrates, kCratesClear, done);
    // A time limit for a grunt that can't get clear. It returns to KILL, whose timeout tests the
    // crates again and may send it back here.
    WaitFrames(30, done);
}

void cGrunt::INCRATES_Done() { SetState(MVK_SCRIPT_FN(cGrunt::KILL)); }

// The end state, reached by death or from outside. Callbacks are cleared first so that none
// arrives for a ped already let go. deleteFlag chooses between deleting the ped and leaving it to
// the world.
void cGrunt::INVALID() {
    ClearCallbacks();
    if (dropped.IsValid() && deleteFlag != 0) dropped.Remove();
    Area* const areas[] = {&markArea};
    // The sidestep helper has callbacks and entity handles of its own, which ClearCallbacks above
    // doesn't name. They must be ended too, or the step would go on holding the walker and its
    // target.
    if (step.walker.IsValid()) {
        step.ClearCallbacks();
        step.walker.Reset();
        if (step.target.IsValid()) step.target.Reset();
    }
    EndFighter(ped, marker, areas, &dropped, deleteFlag != 0);
}

// --- cRocketMan ---------------------------------------------------------------------

void cRocketMan::Create(const sCallbackHandle& dead) {
    // Starts at post 2 facing downwards in the list, so the first StepPost takes him to post 1.
    post = 2;
    upward = 0;
    MakeFighter(ped, marker, kPostPoints[2], {kWeapon, -1, 0, 100, false});
    ped.SetHeading(kPostHeading);
    ped.SelectWeaponSlot(kWeaponSlot);
    ped.SetScriptByte(1);
    ped.SetDamageMultiplier(kDamage);
    ped.SetEnemyFlag(kEnemyFlag);
    // Set once here and kept for his whole life: WAIT, RUN and HAIL all test the player against
    // it. postArea, by contrast, is given a new shape by the states that use it.
    hailArea.SetCentreSize(kHailCentre, kHailHalf);
    deadCallback = dead;
    SetState(MVK_SCRIPT_FN(cRocketMan::WAIT));
}

void cRocketMan::OnEnterState() {
    if (!IsAlive(ped)) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRocketMan::GLOBAL_Dead)));
    ped.OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(cRocketMan::GLOBAL_OutOfAmmo)));
}

void cRocketMan::GLOBAL_OutOfAmmo() { ped.GiveWeapon(kWeapon, -1, false); }

void cRocketMan::GLOBAL_Dead() {
    KeepBody(ped);
    SetState(MVK_SCRIPT_FN(cRocketMan::INVALID));
    // Fires last, when the body has been handed over and the end state set, so the receiver finds
    // this rocket man finished.
    deadCallback.Fire();
}

void cRocketMan::WAIT() {
    // Here postArea is the zone that the player sets off; RUN and ROLL2 later reshape it into the
    // arrival circle round a post.
    postArea.SetCentreSize(kTriggerCentre, kTriggerHalf);
    Player().OnEnterArea(postArea, MakeCallback(MVK_SCRIPT_FN(cRocketMan::WAIT_Trigger)));
    Player().OnEnterArea(hailArea, MakeCallback(MVK_SCRIPT_FN(cRocketMan::WAIT_Hail)));
    // The player may already be in a zone. The hail area is tested first and so wins when he is in
    // both.
    if (Inside(hailArea, Player())) {
        SetState(MVK_SCRIPT_FN(cRocketMan::HAIL));
    } else if (Inside(postArea, Player())) {
        SetState(MVK_SCRIPT_FN(cRocketMan::RUN));
    }
}

void cRocketMan::WAIT_Trigger() { SetState(MVK_SCRIPT_FN(cRocketMan::RUN)); }
void cRocketMan::WAIT_Hail() { SetState(MVK_SCRIPT_FN(cRocketMan::HAIL)); }

// Moves one post up or down the list and stays within it: from 2 with upward at 0 it gives 1, and
// from 0 going down it stays at 0.
void cRocketMan::StepPost() { post = std::clamp(post + (upward != 0 ? 1 : -1), 0, kPosts - 1); }

// Takes a step on every entry, so coming back from HAIL heads for the next post, not the one he
// was running to before.
void cRocketMan::RUN() {
    StepPost();
    const sFixedVector& at = kPostPoints[static_cast<size_t>(post)];
    postArea.SetCentreRadius3D(at, cGrunt::kMarkRadius);
    ped.GoToOnFoot(at, kRushFlags);
    ped.OnEnterArea(postArea, MakeCallback(MVK_SCRIPT_FN(cRocketMan::RUN_AtDest)));
    if (Inside(hailArea, Player())) {
        SetState(MVK_SCRIPT_FN(cRocketMan::HAIL));
        return;
    }
    Player().OnEnterArea(hailArea, MakeCallback(MVK_SCRIPT_FN(cRocketMan::RUN_Hail)));
}

// Stops to shoot at the one shooting post. Elsewhere he runs on: up from post 0, down from any
// other.
void cRocketMan::RUN_AtDest() {
    if (post == kShootPost) {
        SetState(MVK_SCRIPT_FN(cRocketMan::SHOOT));
        return;
    }
    upward = post == 0 ? 1 : 0;
    SetState(MVK_SCRIPT_FN(cRocketMan::RUN));
}

void cRocketMan::RUN_Hail() { SetState(MVK_SCRIPT_FN(cRocketMan::HAIL)); }

// Faces front and stands for 30 frames before firing. The cleanup handler is there for whatever
// way the state is left, so a decoy doesn't stay held after it.
void cRocketMan::SHOOT() {
    ped.SetHeading(kPostHeading);
    ped.SetIdle(0, false);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cRocketMan::SHOOT_Timeout1)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cRocketMan::SHOOT_CleanUp)));
}

// Gives him a prop to fire at in place of the player. The last decoy is let go before the handle
// is reused, and if no prop can be made he gets no order to fire.
void cRocketMan::PlaceDecoy(const sFixedVector& at) {
    if (decoy.IsValid()) decoy.Reset();
    decoy.Assign(creation::CreateDynamicProp(kDecoyClass, 0));
    if (!decoy.IsValid()) return;
    decoy.SetPosition(at, 0, 1);
    decoy.SetUpdateFlag(false);
    decoy.SetCollisionMode(1);
    ped.KillTarget(decoy, kFightFlags);
}

void cRocketMan::SHOOT_Timeout1() {
    if (InputLocked()) {
        ped.SetIdle(0, false);
    } else {
        // The player's x decides the target: to the west a fixed decoy, in the middle band the
        // player himself, to the east the other decoy.
        const int32_t x = Player().GetPosition().x;
        if (x < kWestDecoyBelow) {
            PlaceDecoy(kWestDecoy);
        } else if (x < kPlayerBelow) {
            ped.KillTarget(Player(), kFightFlags);
        } else {
            PlaceDecoy(kEastDecoy);
        }
    }
    ped.OnFiredWeapon(MakeCallback(MVK_SCRIPT_FN(cRocketMan::SHOOT_FiredWeapon)));
    // Moves on after 10 frames whether or not a shot was fired; a shot only makes him stop firing
    // earlier.
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cRocketMan::SHOOT_Timeout2)));
}

void cRocketMan::SHOOT_FiredWeapon() { ped.SetIdle(0, false); }
void cRocketMan::SHOOT_Timeout2() { SetState(MVK_SCRIPT_FN(cRocketMan::ROLL)); }

void cRocketMan::SHOOT_CleanUp() {
    if (decoy.IsValid()) decoy.Reset();
}

// Dives towards the neighbouring post. The dive needn't reach it, so ROLL2 walks the rest to the
// same post without another StepPost.
void cRocketMan::ROLL() {
    StepPost();
    ped.Dive(FlatDirection(ped.GetPosition(), kPostPoints[static_cast<size_t>(post)]), 0, Entity());
    ped.OnDiveFinished(MakeCallback(MVK_SCRIPT_FN(cRocketMan::ROLL_RunExtraDist)));
}

void cRocketMan::ROLL_RunExtraDist() { SetState(MVK_SCRIPT_FN(cRocketMan::ROLL2)); }

void cRocketMan::ROLL2() {
    const sFixedVector& at = kPostPoints[static_cast<size_t>(post)];
    postArea.SetCentreRadius3D(at, cGrunt::kMarkRadius);
    ped.GoToOnFoot(at, 0);
    ped.OnEnterArea(postArea, MakeCallback(MVK_SCRIPT_FN(cRocketMan::ROLL2_AtDest)));
    if (Inside(postArea, ped)) ROLL2_AtDest();
}

void cRocketMan::ROLL2_AtDest() {
    // Sets the direction for the next step: up from post 0, otherwise down.
    upward = post == 0 ? 1 : 0;
    SetState(MVK_SCRIPT_FN(cRocketMan::WAIT));
}

// Attacks the player while he is in the hail area, one shot per round: the shot makes the ped
// idle, and after 30 frames the state enters itself again for the next.
void cRocketMan::HAIL() {
    if (InputLocked()) {
        ped.SetIdle(0, false);
    } else {
        ped.KillTarget(Player(), kFightFlags);
    }
    ped.OnFiredWeapon(MakeCallback(MVK_SCRIPT_FN(cRocketMan::HAIL_FiredWeapon)));
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cRocketMan::HAIL_Timeout)));
    // The leave callback is only of use if the player is inside now; if he has already gone, the
    // run goes on at once.
    if (Inside(hailArea, Player())) {
        Player().OnLeaveArea(hailArea, MakeCallback(MVK_SCRIPT_FN(cRocketMan::HAIL_LeftArea)));
    } else {
        SetState(MVK_SCRIPT_FN(cRocketMan::RUN));
    }
}

void cRocketMan::HAIL_FiredWeapon() { ped.SetIdle(0, false); }
void cRocketMan::HAIL_Timeout() { SetState(MVK_SCRIPT_FN(cRocketMan::HAIL)); }
void cRocketMan::HAIL_LeftArea() { SetState(MVK_SCRIPT_FN(cRocketMan::RUN)); }

void cRocketMan::INVALID() {
    ClearCallbacks();
    Area* const areas[] = {&postArea, &hailArea};
    EndFighter(ped, marker, areas, nullptr, deleteFlag != 0);
}

// --- cLurker ------------------------------------------------------------------------

int32_t cLurker::ApproachStep(int32_t playerY) {
    for (size_t i = 0; i < kPlayerRowY.size(); ++i) {
        if (playerY < kPlayerRowY[i]) return 1 - static_cast<int32_t>(i);
    }
    return -5;
}

// Moves one column to either side. At an edge it turns back instead of stopping, so the lurker
// does change column: from 0 a step down gives -1 and becomes 1. From an odd cover column it
// therefore lands on an even one.
int32_t cLurker::PopOutColumn(int32_t column, int32_t draw) {
    const int32_t next = column + (draw == 0 ? 1 : -1);
    // Off the grid it turns back the other way.
    if (next < 0) return 1;
    if (next > kColumns - 1) return kColumns - 2;
    return next;
}

// Finds the lowest row held by a lurker that still has a ped, or kNoFrontRow if none has, and
// tells the listener. It must run after a row changes or a ped goes, or the stored value is stale.
void cLurker::UpdateFrontRow() {
    cHES_C01* main = MainProcess();
    if (main == nullptr) return;
    main->lurkerFrontRow = kNoFrontRow;
    for (const cLurker& lurker : main->lurkers) {
        if (lurker.ped.IsValid()) main->lurkerFrontRow = std::min(main->lurkerFrontRow, lurker.row);
    }
    main->lurkerMovedSlot.Fire();
}

// Turns the grid place into a world point: column gives x, row gives y, and the lurker's own
// offset is added.
sFixedVector cLurker::Spot() const {
    return {kColumnX[static_cast<size_t>(column)] + offset.x, RowY(row) + offset.y, offset.z};
}

void cLurker::Create(int32_t atRow, int32_t atColumn, int32_t approach) {
    row = std::clamp(atRow, 0, kRows - 1);
    column = std::clamp(atColumn, 0, kColumns - 1);
    // Zero for now, so the ped is made exactly on the grid. The random shift drawn below, up to
    // one unit sideways and one to two units along y, applies to later walks only.
    offset = {};
    MakeFighter(ped, marker, Spot(), {kWeapon, kRounds, 10 * kDegree, 100, true});
    ped.SetScriptByte(0);
    ped.SetDamageMultiplier(kDamage);
    int32_t x0 = -4096, x1 = 4096, y0 = 4096, y1 = 8192;
    const int32_t dx = RandomIntSorted(x0, x1);
    const int32_t dy = RandomIntSorted(y0, y1);
    offset = {dx, dy, 0};
    firstCover = 1;
    UpdateFrontRow();
    if (approach != 0) {
        SetState(MVK_SCRIPT_FN(cLurker::APPROACH));
    } else {
        SetState(MVK_SCRIPT_FN(cLurker::COVER));
    }
}

void cLurker::OnEnterState() {
    if (!IsAlive(ped)) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cLurker::GLOBAL_Dead)));
    ped.OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(cLurker::GLOBAL_OutOfAmmo)));
}

void cLurker::GLOBAL_OutOfAmmo() { ped.GiveWeapon(kWeapon, kRounds, false); }

void cLurker::GLOBAL_Dead() {
    if (ped.IsValid() && DropsPickup(RandomInt(0, 100))) {
        DropPickup(dropped, ThreeUnitsFrom(ped.GetPosition(), RandomInt(0, 65536)));
    }
    const int32_t level = Player().GetWantedLevel();
    // Levels 0 to 2 go up by one, so lurker deaths bring the wanted level to 3 at most.
    if (level <= 2) Player().SetWantedLevel(level + 1, false, true, true);
    KeepBody(ped);
    // Must come before UpdateFrontRow, which counts lurkers with a valid ped; the dead one would
    // otherwise still hold its row.
    Remove(false);
    UpdateFrontRow();
    cHES_C01* main = MainProcess();
    if (main != nullptr) main->lurkerDeadSlot.Fire();
}

void cLurker::Remove(bool deletePed) {
    ClearCallbacks();
    Area* const areas[] = {&spotArea};
    EndFighter(ped, marker, areas, &dropped, deletePed);
}

// Walks to the current spot and calls the given handler on arrival. If the ped is already there,
// the handler is called directly and no walk is ordered.
void cLurker::GoToSpot(const sScriptFn<cLurker>& at, uint32_t flags) {
    const sFixedVector spot = Spot();
    spotArea.SetCentreRadius3D(spot, kSpotRadius);
    if (Inside(spotArea, ped)) {
        (this->*at.function)();
        return;
    }
    ped.GoToOnFoot(spot, flags);
    ped.OnEnterArea(spotArea, MakeCallback(at));
}

void cLurker::FightOrIdle() const {
    if (InputLocked()) {
        ped.SetIdle(0, false);
    } else {
        ped.KillTarget(Player(), kFightFlags);
    }
}

void cLurker::APPROACH() { GoToSpot(MVK_SCRIPT_FN(cLurker::APPROACH_AtDest), kRunFlags); }

// Goes forward row by row until row plus ApproachStep falls below 4. With a step of 1, a lurker at
// row 3 has 4 and moves to row 2; there it has 3 and attacks.
void cLurker::APPROACH_AtDest() {
    const int32_t k = ApproachStep(Player().GetPosition().y);
    if (row + k < 4 || row < 1) {
        SetState(MVK_SCRIPT_FN(cLurker::ATTACK));
        return;
    }
    --row;
    UpdateFrontRow();
    SetState(MVK_SCRIPT_FN(cLurker::APPROACH));
}

void cLurker::COVER() {
    ped.SetIdle(0, false);
    int32_t frames = 0;
    // The first wait is drawn from 0 to 60 frames, wider than the later 15 to 45, which spreads
    // out lurkers made together.
    if (firstCover != 0) {
        firstCover = 0;
        frames = RandomInt(0, 60);
    } else {
        frames = RandomInt(15, 45);
    }
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cLurker::COVER_Timeout)));
    COVER_Update();
}

// Looks once a frame whether the player has got past, that is, has the greater y. The cover is
// then no use and the lurker turns to HAIL.
void cLurker::COVER_Update() {
    if (ped.IsValid() && ped.GetPosition().y < Player().GetPosition().y) {
        SetState(MVK_SCRIPT_FN(cLurker::HAIL));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cLurker::COVER_Update)));
}

// The wait alone doesn't bring it out: the player must also be within kNearPlayer. The check for a
// passing player goes on meanwhile.
void cLurker::COVER_Timeout() { ped.OnNearEntity(Player(), kNearPlayer, MakeCallback(MVK_SCRIPT_FN(cLurker::COVER_Near))); }

void cLurker::COVER_Near() { SetState(MVK_SCRIPT_FN(cLurker::POPOUT)); }

void cLurker::POPOUT() {
    column = PopOutColumn(column, RandomInt(0, 2));
    const int32_t dx = Spot().x - Player().GetPosition().x;
    // Set only when the new column is within kInLine of the player's x; ATTACK_CleanUp sets the
    // byte back to 1.
    if (dx >= -kInLine && dx <= kInLine) ped.SetScriptByte(0);
    GoToSpot(MVK_SCRIPT_FN(cLurker::POPOUT_AtDest), 0);
}

void cLurker::POPOUT_AtDest() { SetState(MVK_SCRIPT_FN(cLurker::ATTACK)); }

// Fires for 20 frames and stands idle for 30, so it is exposed for about 50 before POPIN. The
// per-frame check can break this off at any point.
void cLurker::ATTACK() {
    FightOrIdle();
    WaitFrames(20, MakeCallback(MVK_SCRIPT_FN(cLurker::ATTACK_Timeout1)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cLurker::ATTACK_CleanUp)));
    ATTACK_Update();
}

void cLurker::ATTACK_Update() {
    if (ped.IsValid() && ped.GetPosition().y < Player().GetPosition().y) {
        SetState(MVK_SCRIPT_FN(cLurker::HAIL));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cLurker::ATTACK_Update)));
}

void cLurker::ATTACK_Timeout1() {
    ped.SetIdle(0, false);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cLurker::ATTACK_Timeout2)));
}

void cLurker::ATTACK_Timeout2() { SetState(MVK_SCRIPT_FN(cLurker::POPIN)); }
void cLurker::ATTACK_CleanUp() { ped.SetScriptByte(1); }

// Goes back to a cover column, which are the odd ones: an edge column goes to its neighbour, a
// middle one to 1 or 3 by a draw.
void cLurker::POPIN() {
    if (column == 0) {
        column = 1;
    } else if (column == kColumns - 1) {
        column = kColumns - 2;
    } else {
        column = RandomInt(0, 2) == 0 ? 1 : 3;
    }
    GoToSpot(MVK_SCRIPT_FN(cLurker::POPIN_AtDest), 0);
}

void cLurker::POPIN_AtDest() { SetState(MVK_SCRIPT_FN(cLurker::COVER)); }

void cLurker::HAIL() {
    FightOrIdle();
    HAIL_Update();
}

void cLurker::HAIL_Update() {
    if (ped.IsValid() && Player().GetPosition().y < ped.GetPosition().y) {
        // Once the player is back in front, an odd column means the lurker is already in cover;
        // from an even one it must step in first.
        if (column % 2 == 1) {
            SetState(MVK_SCRIPT_FN(cLurker::COVER));
        } else {
            SetState(MVK_SCRIPT_FN(cLurker::POPIN));
        }
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cLurker::HAIL_Update)));
}

// --- cBreacher ----------------------------------------------------------------------

int32_t cBreacher::NextLine(int32_t y) {
    for (const int32_t line : kLines) {
        if (line > y) return line;
    }
    return 0;
}

// The lane next to this one, turned back at the edges: lane 0 with step -1 gives 1.
int32_t cBreacher::DiveLane(int32_t lane, int32_t step) {
    const int32_t next = lane + step;
    if (next < 0) return 1;
    if (next > kLanes - 1) return kLanes - 2;
    return next;
}

// Picks an even lane on the player's half or the middle one: 2 or 4 if he is at or east of lane 2,
// otherwise 0 or 2.
int32_t cBreacher::VolleyLane() {
    const bool east = Player().GetPosition().x >= kLaneX[2];
    const bool first = RandomInt(0, 2) == 0;
    if (east) return first ? 2 : 4;
    return first ? 0 : 2;
}

bool cBreacher::Create(int32_t atLane, bool firstWave) {
    // Breachers start only in even lanes; odd ones are just dived into. A refusal changes nothing,
    // so the caller can draw again.
    if (atLane < 0 || atLane > kLanes - 1 || atLane % 2 != 0) return false;
    const size_t i = static_cast<size_t>(atLane);
    MakeFighter(ped, marker, {kLaneX[i], kLaneStartY[i] + kStartAhead, 0}, {kWeapon, kRounds, 3 * kDegree, 100, false});
    ped.SetScriptByte(1);
    lane = atLane;
    hit = 0;
    attackingVedezo = 0;
    // The first wave walks in; BREACH lets it run.
    if (firstWave) ped.SetMaxGait(kWalkGait);
    SetState(MVK_SCRIPT_FN(cBreacher::CHARGE));
    return true;
}

void cBreacher::Remove(bool deletePed) {
    ClearCallbacks();
    if (ped.IsValid()) {
        Collective group = ped.GetCollective();
        if (group.IsValid()) group.RemoveMember(ped);
    }
    // The flag is cleared before the slot fires, because the receiver counts breachers that have
    // it set and must no longer find this one.
    if (attackingVedezo != 0) {
        attackingVedezo = 0;
        cHES_C01* main = MainProcess();
        if (main != nullptr) main->breachTroubleSlot.Fire();
    }
    if (marker.IsValid()) marker.Clear();
    if (laneArea.IsValid()) laneArea.Release();
    if (dropped.IsValid()) dropped.Reset();
    if (!ped.IsValid()) return;
    if (deletePed) {
        ped.Delete(0);
    } else {
        ped.Reset();
    }
}

void cBreacher::OnEnterState() {
    if (!IsAlive(ped)) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBreacher::GLOBAL_Dead)));
    ped.OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(cBreacher::GLOBAL_OutOfAmmo)));
}

void cBreacher::GLOBAL_OutOfAmmo() { ped.GiveWeapon(kWeapon, kRounds, false); }

void cBreacher::GLOBAL_Dead() {
    if (ped.IsValid() && RandomInt(0, 100) <= 9) DropPickup(dropped, ped.GetPosition());
    KeepBody(ped);
    Remove(false);
}

// Runs down the lane to the breach line. Each entry clears the hit mark and restarts the delay
// before a lane change, so both start afresh after a switch.
void cBreacher::CHARGE() {
    const sFixedVector at{kLaneX[static_cast<size_t>(lane)], kBreachLineY, 0};
    laneArea.SetCentreRadius3D(at, kLaneRadius);
    ped.GoToOnFoot(at, 0);
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cBreacher::CHARGE_Damaged)));
    ped.OnEnterArea(laneArea, MakeCallback(MVK_SCRIPT_FN(cBreacher::CHARGE_AtDest)));
    ped.OnNearEntity(Player(), kNearPlayer, MakeCallback(MVK_SCRIPT_FN(cBreacher::CHARGE_NearPlayer)));
    nextLaneChange = Now() + kLaneChangeFrames;
    hit = 0;
    if (Inside(laneArea, ped)) {
        SetState(MVK_SCRIPT_FN(cBreacher::KILLVEDEZO));
        return;
    }
    CHARGE_Update();
}

void cBreacher::CHARGE_Damaged() { hit = 1; }
void cBreacher::CHARGE_AtDest() { SetState(MVK_SCRIPT_FN(cBreacher::KILLVEDEZO)); }

// Checks each frame whether a hit can be answered with a dive, which needs more than kDiveRoom
// before the next line. A hit taken too close to a line stays noted and is acted on once the
// breacher is past it.
void cBreacher::CHARGE_Update() {
    const int32_t y = ped.GetPosition().y;
    if (hit != 0 && y < kLines.back()) {
        const int32_t line = NextLine(y);
        if (line - y > kDiveRoom) {
            SetState(MVK_SCRIPT_FN(cBreacher::DIVE));
            return;
        }
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cBreacher::CHARGE_Update)));
}

void cBreacher::CHARGE_NearPlayer() {
    const int32_t y = ped.GetPosition().y;
    // No lane change while the delay runs, after a hit, past the last line or too close to the
    // next one.
    if (nextLaneChange >= Now() || hit != 0 || y > kLines.back() - 1 || NextLine(y) - y <= kDiveRoom) return;
    const int32_t x = Player().GetPosition().x;
    const bool first = RandomInt(0, 2) == 0;
    // The choice leaves out the even lane on the player's side: if he is west it is 2 or 4, in the
    // middle 0 or 4, in the east 0 or 2.
    if (x < kLaneX[1]) {
        lane = first ? 2 : 4;
    } else if (x < kLaneX[3] + 1) {
        lane = first ? 4 : 0;
    } else {
        lane = first ? 2 : 0;
    }
    SetState(MVK_SCRIPT_FN(cBreacher::SWITCH));
}

// Crosses to the new lane at the present y, then charges on. A hit on the way makes it stop and
// shoot.
void cBreacher::SWITCH() {
    const sFixedVector at{kLaneX[static_cast<size_t>(lane)], ped.GetPosition().y, 0};
    laneArea.SetCentreRadius3D(at, kLaneRadius);
    ped.GoToOnFoot(at, 0);
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cBreacher::SWITCH_Damaged)));
    ped.OnEnterArea(laneArea, MakeCallback(MVK_SCRIPT_FN(cBreacher::SWITCH_AtDest)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cBreacher::SWITCH_CleanUp)));
    if (Inside(laneArea, ped)) SetState(MVK_SCRIPT_FN(cBreacher::CHARGE));
}

void cBreacher::SWITCH_Damaged() { SetState(MVK_SCRIPT_FN(cBreacher::SHOOT)); }
void cBreacher::SWITCH_AtDest() { SetState(MVK_SCRIPT_FN(cBreacher::CHARGE)); }
// Undoes the forced walk that SHOOT_Timeout3 sets, so that the charge after the switch isn't
// walked.
void cBreacher::SWITCH_CleanUp() { ped.SetForceWalk(false); }

void cBreacher::SHOOT() {
    if (InputLocked()) {
        ped.SetIdle(0, false);
    } else {
        ped.KillTarget(Player(), kFightFlags);
    }
    // Fires for 15 frames, then idles for 60 before it moves to another lane.
    WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cBreacher::SHOOT_Timeout2)));
}

void cBreacher::SHOOT_Timeout2() {
    ped.SetIdle(0, false);
    WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(cBreacher::SHOOT_Timeout3)));
}

void cBreacher::SHOOT_Timeout3() {
    lane = VolleyLane();
    ped.SetForceWalk(true);
    SetState(MVK_SCRIPT_FN(cBreacher::SWITCH));
}

void cBreacher::DIVE() {
    // From an even lane this gives an odd one. It doesn't last: both ways on from DIVE_Timeout1
    // pick an even lane through VolleyLane before the next charge.
    lane = DiveLane(lane, RandomInt(0, 2) == 0 ? 1 : -1);
    ped.SetIdle(0, false);
    const sFixedVector at = ped.GetPosition();
    ped.Dive(FlatDirection(at, {kLaneX[static_cast<size_t>(lane)], at.y, 0}), 0, Entity());
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cBreacher::DIVE_Timeout1)));
}

void cBreacher::DIVE_Timeout1() {
    if (RandomInt(0, 100) <= 65) {
        SetState(MVK_SCRIPT_FN(cBreacher::SHOOT));
        return;
    }
    lane = VolleyLane();
    SetState(MVK_SCRIPT_FN(cBreacher::SWITCH));
}

void cBreacher::KILLVEDEZO() {
    // Set before the slot fires, since BREACH_UpdateTrouble reads it. It stays set through
    // KILLVEDEZOREST, so the pauses between bursts still count as trouble.
    attackingVedezo = 1;
    cHES_C01* main = MainProcess();
    if (main != nullptr) main->breachTroubleSlot.Fire();
    const Ped* vedezo = main != nullptr ? &main->vedezo.vedezo : nullptr;
    // Without a target the breacher stands idle, and as no timer is started it stays in this
    // state.
    if (vedezo == nullptr || !vedezo->IsValid()) {
        ped.SetIdle(0, false);
        return;
    }
    ped.KillTarget(*vedezo, kFightFlags);
    ped.SetWeaponSkill(3 * kDegree);
    ped.OnFiredWeapon(MakeCallback(MVK_SCRIPT_FN(cBreacher::KILLVEDEZO_FiredWeapon)));
    WaitFrames(RandomInt(10, 20), MakeCallback(MVK_SCRIPT_FN(cBreacher::KILLVEDEZO_Timeout)));
}

// Takes one point from Vedezo for each shot fired, whether or not it hits. The callback is
// registered again so that the next shot counts too.
void cBreacher::KILLVEDEZO_FiredWeapon() {
    cHES_C01* main = MainProcess();
    if (main != nullptr) main->vedezo.TakeDamage(1);
    ped.OnFiredWeapon(MakeCallback(MVK_SCRIPT_FN(cBreacher::KILLVEDEZO_FiredWeapon)));
}

void cBreacher::KILLVEDEZO_Timeout() { SetState(MVK_SCRIPT_FN(cBreacher::KILLVEDEZOREST)); }

void cBreacher::KILLVEDEZOREST() {
    ped.SetIdle(0, false);
    // The spread is 10 * 182 = 1820 while resting, against 546 during a burst; KILLVEDEZO sets the
    // smaller one again.
    ped.SetWeaponSkill(10 * kDegree);
    WaitFrames(RandomInt(30, 60), MakeCallback(MVK_SCRIPT_FN(cBreacher::KILLVEDEZOREST_Timeout)));
}

void cBreacher::KILLVEDEZOREST_Timeout() { SetState(MVK_SCRIPT_FN(cBreacher::KILLVEDEZO)); }

// --- cBreach ------------------------------------------------------------------------

void cBreach::START() {
    breachers[0].Create(0, true);
    breachers[1].Create(2, true);
    WaitFrames(kStartFrames, MakeCallback(MVK_SCRIPT_FN(cBreach::START_TimeOut)));
    START_Update();
}

void cBreach::START_TimeOut() { SetState(MVK_SCRIPT_FN(cBreach::BREACH)); }

void cBreach::START_Update() {
    if (Player().GetPosition().y <= kPlayerDownY) {
        SetState(MVK_SCRIPT_FN(cBreach::BREACH));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cBreach::START_Update)));
}

void cBreach::BREACH() {
    // Lifts the walking limit that Create gave the first two. They are also the 2 already counted
    // in sent.
    for (size_t slot = 0; slot < 2; ++slot) breachers[slot].ped.SetMaxGait(kRunGait);
    nextWave = Now() + kFirstWaveFrames;
    sent = 2;
    done = 0;
    cHES_C01* main = MainProcess();
    if (main != nullptr) main->breachTroubleSlot = MakeCallback(MVK_SCRIPT_FN(cBreach::BREACH_UpdateTrouble));
    BREACH_Update();
}

// Runs once a frame. While fewer than kTotal are sent and the wait is over, it fills one free
// slot. If none is free or the drawn lanes are refused, nextWave stays in the past and the next
// frame tries again.
void cBreach::BREACH_Update() {
    if (sent <= kTotal - 1 && nextWave < Now()) {
        bool created = false;
        for (cBreacher& breacher : breachers) {
            if (breacher.ped.IsValid()) continue;
            if (breacher.Create(RandomInt(0, cBreacher::kLanes), false)) {
                created = true;
                break;
            }
        }
        if (created) {
            // The third and fourth breachers are followed by 60 to 120 frames of pause, later ones
            // by 30 to 90, so the attack gets denser.
            nextWave = Now() + (sent <= 3 ? RandomInt(60, 120) : RandomInt(30, 90));
            ++sent;
        }
    }
    if (sent >= kTotal && done == 0) {
        const bool anyAlive =
            std::ranges::any_of(breachers, [](const cBreacher& breacher) { return IsAlive(breacher.ped); });
        if (!anyAlive) {
            // Set before the callback, so the end is reported once though the polling goes on.
            done = 1;
            // A false result means leaving at once, without touching a member or starting another
            // timer.
            if (!doneCallback.FireAndCheckHolder()) return;
        }
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cBreach::BREACH_Update)));
}

// Works the answer out afresh from all breachers instead of keeping a count, so it can't drift
// when one dies during its attack. The callback fires even if the answer is unchanged.
void cBreach::BREACH_UpdateTrouble() {
    vedezoInTrouble = std::ranges::any_of(breachers, [](const cBreacher& breacher) {
        return IsAlive(breacher.ped) && breacher.attackingVedezo != 0;
    }) ? 1 : 0;
    troubleCallback.Fire();
}

}  // namespace hesc01
