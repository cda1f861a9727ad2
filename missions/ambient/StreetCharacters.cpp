/*
 * Each person here is a small process that runs on frame timers: Place creates the ped, stands and
 * turns it, then starts a state that waits a random number of frames and runs again, so neighbours
 * fall out of step. The set-ups call Place from Setup and Remove from Teardown. Remove clears the
 * callbacks before it lets the ped go, so a timer left over cannot act on an empty handle.
 */
#include "missions/ambient/StreetCharacters.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUpright = 1;
// The script's own entity: the world's rules leave it alone.
constexpr int32_t kScriptEntity = 1;

// RandomInt leaves out its upper bound, so the draw is 0 or 1 and a 0 says yes.
bool OneInTwo() { return RandomInt(0, 2) == 0; }

}  // namespace

// --- paparazzi ---

void cFootPap::Place(const sFixedVector& position, const sFixedVector& facing) {
    target = facing;
    ped = creation::CreatePedDefault(kStreetPedType, kPlayer);
    ped.SetPosition(position, kUpright);
    ped.TurnToFacePoint(target);
    ped.SetMoverBit0Inverse(1);
    // Entered last, because TakePhotos uses both ped and target.
    SetState(MVK_SCRIPT_FN(cFootPap::TakePhotos));
}

void cFootPap::OnEnterState() {
    // An empty handle or a dead ped gets no watch.
    if (ped.IsValid() && ped.IsAlive()) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cFootPap::CleanUp)));
}

void cFootPap::TakePhotos() {
    ped.TurnToFacePoint(target);
    ped.TakePhotos();
    WaitFrames(RandomInt(10, 15), MakeCallback(MVK_SCRIPT_FN(cFootPap::TakePhotos)));
}

void cFootPap::CleanUp() {
    ClearCallbacks();
    EnterState("cFootPap::CleanUp");
    if (ped.IsValid()) ped.Reset();
}

void cFootPap::Remove() {
    ClearCallbacks();
    if (ped.IsValid()) ped.Reset();
}

void cZHO_B02_PAPS::Setup() {
    for (size_t n = 0; n < paps.size(); ++n) paps[n].Place(kPlaces[n], kFacing);
}

void cZHO_B02_PAPS::Teardown() {
    for (cFootPap& pap : paps) pap.Remove();
}

// --- shooting range ---

void cShooter::Place(const sFixedVector& position, const sFixedVector& aim) {
    ped = creation::CreatePedDefault(kStreetPedType, kPlayer);
    ped.SetPosition(position, kUpright);
    ped.TurnToFacePoint(aim);
    ped.SetMoverBit0Inverse(1);
    ped.SetScriptByte(kScriptEntity);
    target = aim;
    // Needs ped to be created already; the first Attack follows 60 to 119 frames later.
    WatchDamage();
    WaitFrames(RandomInt(60, 120), MakeCallback(MVK_SCRIPT_FN(cShooter::Attack)));
}

// Called again after a ClearCallbacks in Attack, which drops the damage watch together with the
// timer.
void cShooter::WatchDamage() { ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cShooter::AttackedByPlayer))); }

void cShooter::Attack() {
    ClearCallbacks();
    EnterState("cShooter::Attack");
    // A draw of 1 rests and draws again later; a 0 goes on to shoot.
    if (RandomInt(0, 2) != 0) {
        ped.SetIdle(0, false);
        WatchDamage();
        WaitFrames(RandomInt(60, 120), MakeCallback(MVK_SCRIPT_FN(cShooter::Attack)));
        return;
    }
    // Deleted before the handle takes the new prop, so a shooter has one bottle at most.
    if (bottle.IsValid()) bottle.Delete(0);
    ped.GiveWeapon(kWeapon, kRounds, true);
    bottle = creation::CreateDynamicProp(kBottleClass, kPlayer);
    bottle.SetPosition(target);
    // The prop's slot-32 operation is its enable switch; 0 takes the
    // bottle out of the world's own tests, which only the shooter's aim
    // needs to see.
    bottle.SetVisible(false);
    ped.KillTarget(bottle, kShootBottleFlags);
    WatchDamage();
    WaitFrames(RandomInt(60, 70), MakeCallback(MVK_SCRIPT_FN(cShooter::Attack)));
}

void cShooter::AttackedByPlayer() {
    // Drops the Attack timer, which would otherwise turn the shooter back to a bottle. Nothing is
    // armed in its place, so the fight lasts until Remove.
    ClearCallbacks();
    EnterState("cShooter::AttackedByPlayer");
    ped.KillTarget(GetScriptPlayer(0), kAttackPlayerFlags);
}

void cShooter::Remove() {
    ClearCallbacks();
    if (bottle.IsValid()) bottle.Delete(0);
    if (ped.IsValid()) ped.Reset();
}

void cSHOOT_RANGE::Setup() {
    for (size_t n = 0; n < shooters.size(); ++n) {
        // The lanes draw separately, so zero to four shooters appear. A slot left out keeps an
        // empty ped handle, which Remove checks for.
        if (OneInTwo()) shooters[n].Place(kLanes[n].shooter, kLanes[n].target);
    }
}

void cSHOOT_RANGE::Teardown() {
    for (cShooter& shooter : shooters) shooter.Remove();
}

// --- golf course ---

void cGolfer::Place(const sFixedVector& position, int32_t heading) {
    ped = creation::CreatePedDefault(kStreetPedType, kPlayer);
    ped.SetPosition(position, kUpright);
    ped.SetHeading(heading);
    ped.SetMoverBit0Inverse(1);
    WaitFrames(RandomInt(60, 70), MakeCallback(MVK_SCRIPT_FN(cGolfer::HitABall)));
}

void cGolfer::HitABall() {
    ClearCallbacks();
    EnterState("cGolfer::HitABall");
    ped.PlayAnimation(kSwingA, kSwingB, 0);
    WaitFrames(RandomInt(60, 70), MakeCallback(MVK_SCRIPT_FN(cGolfer::HitABall)));
}

void cGolfer::Remove() {
    ClearCallbacks();
    if (ped.IsValid()) ped.Reset();
}

void cGOLF_COURSE::Setup() {
    for (size_t n = 0; n < golfers.size(); ++n) {
        // Drawn tee by tee, as on the range.
        if (OneInTwo()) golfers[n].Place(kTees[n].position, kTees[n].heading);
    }
}

void cGOLF_COURSE::Teardown() {
    for (cGolfer& golfer : golfers) golfer.Remove();
}
