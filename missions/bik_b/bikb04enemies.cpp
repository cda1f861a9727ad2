/*
 * Creates and retires the convoy's attackers. A cMissionEnemyPed is prepared with a slot, a place
 * mode and both trucks, then either waits in Start for the player or is made directly by
 * CreateEnemyPed, which arms him, picks his target and enters Attack. The main manager starts
 * waves of peds and bikes and reports the first enemy made. Two further managers use the same ped
 * class with slot -1 and loop on their own callbacks, refilling empty places near the lead truck.
 * Cleanup empties a ped's handles, which makes his place free again.
 */
#include "missions/bik_b/bikb04enemies.h"

#include <algorithm>

#include "engine/core/RandomInt.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/WorldProbes.h"

namespace bikb04 {

namespace {

constexpr int32_t kInfiniteAmmo = -1;

// The weapon's skill, accuracy and burst of a gunman by his mode.
struct sGunnery {
    int32_t skill;
    int32_t accuracy;
    int32_t burst;
};
// Indexed by eMode, so the order of the rows must follow the enum: beside the truck, behind it, at
// a spawn point.
constexpr std::array<sGunnery, 3> kGunnery{{{182, 100, 30}, {910, 50, 10}, {910, 100, 10}}};

}  // namespace

// --- cMissionEnemyPed -------------------------------------------------------

void cMissionEnemyPed::Prepare(int32_t slot, int32_t placeMode, const Vehicle& lead, const Vehicle& following) {
    index = slot;
    mode = placeMode;
    leadTruck.Assign(lead);
    followingTruck.Assign(following);
    // Start turns this off again for the road block's peds, and CreateEnemyPed for those placed by
    // the truck.
    farCleanup = true;
}

// Needs a slot from 0 to 14, as it indexes kPedSpawns directly. Peds prepared with slot -1 have no
// spawn point and go to CreateEnemyPed instead.
void cMissionEnemyPed::Start() {
    // Slots 6 to 9 are made at once, however far off the player is, and without the distance
    // clean-up that could remove them before he arrives.
    if (IsRoadBlockPed()) {
        farCleanup = false;
        CreateEnemyPed();
        return;
    }
    const sFixedVector& spawn = kPedSpawns[static_cast<size_t>(index)];
    if (!IsWithinDistance(Player().GetPosition(), spawn, kSpawnRange)) {
        Player().OnNearPoint(spawn, kSpawnRange, MakeCallback(MVK_SCRIPT_FN(cMissionEnemyPed::CreateEnemyPed)));
        return;
    }
    CreateEnemyPed();
}

// Each early return comes before anything is made and leaves the state as it was, so a caller can
// simply try again later.
void cMissionEnemyPed::CreateEnemyPed() {
    sFixedVector at{};
    if (mode == kAtSpawnPoint) {
        if (index < 0 || index >= static_cast<int32_t>(kPedSpawns.size())) return;
        at = kPedSpawns[static_cast<size_t>(index)];
    } else {
        if (!leadTruck.IsValid()) return;
        if (mode == kBehindLeadTruck) {
            // The bounds come the wrong way round: -90 to -51 units behind.
            at = leadTruck.GetOffsetPosition({0, RandomInt(-50, -90) * kFixedOne, 0});
            if (IsPointVisible(at, kHiddenRadius, kFirstPlayer)) return;
        } else {
            // Four units to either side at even odds, and some way ahead of the truck, since
            // positive y is forward.
            const int32_t side = RandomInt(0, 2) == 0 ? kSideOffset : -kSideOffset;
            at = leadTruck.GetOffsetPosition({side, RandomInt(5, 10) * kFixedOne, 0});
        }
    }
    if (!actor.Create(kPedType, at, 0, 0)) return;
    const Ped& ped = actor.actor.ped;
    ped.SetPalettes(kPalette, kPalette);
    if (leadTruck.IsValid()) ped.TurnToFaceEntity(leadTruck);
    actor.flags = (actor.flags & ~cSuperAIPed::kUsesCars) | cSuperAIPed::kNeverFlees;
    ped.SetCashDrop(0);

    actor.actor.restockWeapon = kWeapon;
    ped.GiveWeapon(kWeapon, kInfiniteAmmo, false);
    // The clamp keeps a mode outside the enum within the table. Mode 1, for example, gives skill
    // 910, accuracy 50 and burst 10.
    const sGunnery& gunnery = kGunnery[static_cast<size_t>(std::clamp(mode, 0, 2))];
    if (mode == kAtSpawnPoint) {
        actor.flags |= cSuperAIPed::kHoldsPosition;
    } else {
        actor.flags &= ~cSuperAIPed::kHoldsPosition;
    }
    ped.SetDropsWeapon(mode == kAtSpawnPoint);
    ped.SetWeaponSkill(gunnery.skill);
    ped.SetAccuracy(gunnery.accuracy);
    ped.SetBurstLength(gunnery.burst);
    if (mode == kAtSpawnPoint) {
        ped.SetViewRange(kViewRange);
        // Peds placed by the truck do not report here; their manager fires a handle of its own
        // where it has one.
        createdHandle.Fire();
    } else {
        farCleanup = false;
    }

    ped.SetScriptByte(0);
    actor.actor.blip = CreateMarkerOnEntity(ped, kBlipKind, kBlipPulse);
    actor.actor.blip.SetDisplayOption(1);
    actor.blipFlash = 1;
    ped.SetMoverBit0Inverse(1);

    // The actor's target, enemy list and hunter flag are emptied before the lines below choose new
    // ones; clearing them later would undo that choice.
    actor.Reset(false);
    actor.flags &= ~cSuperAIPed::kHunter;
    ped.ClearEnemies();
    actor.actor.enemyTypeCount = 0;
    actor.actor.target.Reset();

    // The road block's peds go straight for the player, while the others look for enemies through
    // their two hunt flags.
    if (IsRoadBlockPed()) {
        actor.actor.target.Assign(Player());
        actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
    } else {
        AddHuntFlag(kHuntFlagA);
        AddHuntFlag(kHuntFlagB);
    }
    // A gunman behind the convoy attacks the rear truck. If that truck is already down he keeps
    // only the hunt flags set above.
    if (mode == kBehindLeadTruck && IsUp(followingTruck)) {
        actor.actor.target.Reset();
        actor.actor.target.Assign(followingTruck);
        actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
    }
    // Attack has an empty body; entering it matters because OnEnterState then sets the death and
    // distance watches. farCleanup must have its final value by now.
    SetState(MVK_SCRIPT_FN(cMissionEnemyPed::Attack));
}

void cMissionEnemyPed::AddHuntFlag(int32_t flag) {
    actor.flags |= cSuperAIPed::kHunter;
    actor.actor.ped.SetAIFlag(flag);
    sSuperAIActor& record = actor.actor;
    // The flag is kept in the actor's list as well as on the ped. After the reset above, 13 goes
    // into entry 0 and 12 into entry 1; with the list full, only the ped gets the flag.
    if (record.enemyTypeCount < sSuperAIActor::kEnemyTypeCapacity) {
        record.enemyTypes[static_cast<size_t>(record.enemyTypeCount++)] = flag;
    }
}

void cMissionEnemyPed::OnEnterState() {
    const Ped& ped = actor.actor.ped;
    if (!IsUp(ped)) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionEnemyPed::SetStateToCleanup)));
    if (farCleanup) {
        ped.OnFarFromEntity(Player(), kFarRange, MakeCallback(MVK_SCRIPT_FN(cMissionEnemyPed::SetStateToCleanup)));
    }
}

// Turns the distance clean-up on for a ped made without it. The watch is set directly because no
// state is entered, and the flag is kept so that later state entries set it again.
void cMissionEnemyPed::ArmFarCleanup() {
    const Ped& ped = actor.actor.ped;
    if (!IsUp(ped)) return;
    farCleanup = true;
    ped.OnFarFromEntity(Player(), kFarRange, MakeCallback(MVK_SCRIPT_FN(cMissionEnemyPed::SetStateToCleanup)));
}

void cMissionEnemyPed::Cleanup(bool remove) {
    // Also cancels the near-point wait of a ped not yet made, so he cannot appear after the
    // clean-up.
    ClearCallbacks();
    leadTruck.Reset();
    followingTruck.Reset();
    if (!actor.actor.ped.IsValid()) return;
    // The actor is a process with callbacks of its own, which the call above does not clear.
    actor.ClearCallbacks();
    if (remove) actor.actor.ped.Delete(0);
    // The blip goes from the world before the actor lets go of its handles.
    actor.SetBlip(false, 0);
    actor.DeleteEntities();
}

// --- cMissionEnemiesManager -------------------------------------------------

void cMissionEnemiesManager::Setup(const ModelRequest& requestA, const ModelRequest& requestB, const Vehicle& lead,
                                   const Vehicle& following) {
    // A request that holds no resource is passed over, leaving the manager's own request as it
    // was.
    if (requestA.GetResourceId() != kNoResourceId) modelA.Request(requestA.GetIndex());
    if (requestB.GetResourceId() != kNoResourceId) modelB.Request(requestB.GetIndex());
    leadTruck.Assign(lead);
    followingTruck.Assign(following);
    enemyCreated = 0;
    roadBlockDeaths = 0;
}

void cMissionEnemiesManager::CreateEnemies(int32_t firstPed, int32_t endPed, int32_t firstBike, int32_t endBike) {
    // With either truck down the whole wave is dropped, not postponed.
    if (!IsUp(leadTruck) || !IsUp(followingTruck)) return;
    if (firstPed != kNone && endPed != kNone) {
        // The range is also cut at the array's end: 13 to 20 would start only peds 13 and 14.
        for (int32_t i = firstPed; i < endPed && i < kPeds; ++i) {
            cMissionEnemyPed& ped = peds[static_cast<size_t>(i)];
            ped.Prepare(i, cMissionEnemyPed::kAtSpawnPoint, leadTruck, followingTruck);
            // Set before the start: a ped made at once tells of itself.
            if (enemyCreated == 0) ped.createdHandle = MakeCallback(MVK_SCRIPT_FN(cMissionEnemiesManager::EnemyCreated));
            ped.Start();
        }
    }
    if (firstBike != kNone && endBike != kNone && firstBike < endBike) {
        for (int32_t j = firstBike; j < endBike && j < kBikes; ++j) {
            cMissionEnemyCar& bike = bikes[static_cast<size_t>(j)];
            bike.index = j;
            // Model and target come before Start, which may build the bike at once. Bike 2 has a
            // pillion, so it takes modelB and goes for the lead truck; bike 1 takes modelA and the
            // following truck.
            bike.model.Request(cMissionEnemyCar::HasPillion(j) ? modelB.GetIndex() : modelA.GetIndex());
            bike.target.Assign(cMissionEnemyCar::TargetsFollowingTruck(j) ? followingTruck : leadTruck);
            if (enemyCreated == 0) bike.created = MakeCallback(MVK_SCRIPT_FN(cMissionEnemiesManager::EnemyCreated));
            bike.Start();
        }
    }
}

// Changes no state, so the manager's other callbacks stay as they are. Waves started after this
// hand out no more handles until Setup zeroes enemyCreated.
void cMissionEnemiesManager::EnemyCreated() {
    enemyCreated = 1;
    firstEnemyHandle.Fire();
}

void cMissionEnemiesManager::Cleanup(bool remove, bool releaseTrucks) {
    ClearCallbacks();
    CleanupRoadBlock();
    // Keeping the trucks lets CreateEnemies start further waves; once they are released it returns
    // at once until Setup assigns them again.
    if (releaseTrucks) {
        leadTruck.Reset();
        followingTruck.Reset();
    }
    for (cMissionEnemyPed& ped : peds) ped.Cleanup(remove);
    for (cMissionEnemyCar& bike : bikes) bike.Cleanup(remove);
}

// --- cMissionExtraEnemiesManager --------------------------------------------

void cMissionExtraEnemiesManager::Stop(bool remove) {
    ClearCallbacks();
    leadTruck.Reset();
    followingTruck.Reset();
    for (cMissionEnemyPed& ped : peds) ped.Cleanup(remove);
}

void cMissionExtraEnemiesManager::CheckPlayerDistance() {
    for (cMissionEnemyPed& ped : peds) {
        if (!ped.IsUpPed()) continue;
        // These gunmen were made without a distance clean-up. Entering Attack again runs
        // OnEnterState, which now sets it, so those left far behind are let go.
        ped.farCleanup = true;
        ped.SetState(MVK_SCRIPT_FN(cMissionEnemyPed::Attack));
    }
    if (leadTruck.IsValid()) {
        Player().OnFarFromEntity(leadTruck, kAbandonRange,
                                 MakeCallback(MVK_SCRIPT_FN(cMissionExtraEnemiesManager::PlayerAbandonedTruck)));
    }
}

void cMissionExtraEnemiesManager::PlayerAbandonedTruck() {
    if (!IsUp(leadTruck) || !IsUp(followingTruck)) return;
    for (size_t i = 0; i < peds.size(); ++i) {
        cMissionEnemyPed& ped = peds[i];
        // Only empty places are filled, so gunmen still around from the last time count towards
        // the three.
        if (ped.actor.actor.ped.IsValid()) continue;
        ped.Prepare(-1, cMissionEnemyPed::kBesideLeadTruck, leadTruck, followingTruck);
        ped.CreateEnemyPed();
    }
    firstEnemyHandle.Fire();
    SetState(MVK_SCRIPT_FN(cMissionExtraEnemiesManager::CheckPlayerReturningToTruck));
}

void cMissionExtraEnemiesManager::CheckPlayerReturningToTruck() {
    const sCallbackHandle back = MakeCallback(MVK_SCRIPT_FN(cMissionExtraEnemiesManager::SetStateToCheckPlayerDistance));
    if (IsUp(leadTruck)) Player().OnNearEntity(leadTruck, kReturnRange, back);
    // The player's return within 90 units or the passing of 90 frames leads back to the same
    // check, so one who stays away can be sent more gunmen.
    WaitFrames(kReturnFrames, back);
}

void cMissionExtraEnemiesManager::SetStateToCheckPlayerDistance() {
    SetState(MVK_SCRIPT_FN(cMissionExtraEnemiesManager::CheckPlayerDistance));
}

// --- cMissionExtraRoadBlockEnemyManager -------------------------------------

void cMissionExtraRoadBlockEnemyManager::Stop() {
    ClearCallbacks();
    leadTruck.Reset();
    followingTruck.Reset();
    ped.Cleanup(false);
}

void cMissionExtraRoadBlockEnemyManager::AttemptToCreateExtraEnemy() {
    if (IsUp(leadTruck) && IsUp(followingTruck) && !ped.actor.actor.ped.IsValid()) {
        ped.Prepare(-1, cMissionEnemyPed::kBehindLeadTruck, leadTruck, followingTruck);
        // Nothing is made while the point behind the truck is on screen.
        ped.CreateEnemyPed();
    }
    // Outside the test above, so the attempts go on every 120 frames whether or not a gunman was
    // made. A dead one's clean-up empties the handle, and a later attempt replaces him.
    WaitFrames(kRetryFrames,
               MakeCallback(MVK_SCRIPT_FN(cMissionExtraRoadBlockEnemyManager::SetStateToAttemptToCreateExtraEnemy)));
}

void cMissionExtraRoadBlockEnemyManager::SetStateToAttemptToCreateExtraEnemy() {
    SetState(MVK_SCRIPT_FN(cMissionExtraRoadBlockEnemyManager::AttemptToCreateExtraEnemy));
}

}  // namespace bikb04
