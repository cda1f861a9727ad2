/*
 * Sends two streams of armed enemies at the player: crews that arrive by car, one car at a time,
 * and single attackers on foot. A car drives its route, stops and lets its crew out, and each
 * crewman then runs his own states until he attacks. Deaths keep both streams going: the last
 * death in a crew leads to the next car, and an extra's death starts the wait for his successor.
 * The shared carLimit and active fields, set through cSiteEnemies, decide whether another car may
 * come.
 */
#include "missions/zho/ZhoB04Enemies.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace zhob04 {

namespace {

constexpr uint32_t kDriveFlags = 536887329;
constexpr int32_t kDriveSpeedValue = 163840;
constexpr int32_t kDriveArrival = 4096;
constexpr int32_t kSectorTolerance = 4096;
constexpr int32_t kAccuracy = 75;
constexpr int32_t kBurst = 6;
// Distances are fixed point with 4096 to the unit, so the attack range is drawn between 15 units
// (61440) and 25 units (102400).
constexpr int32_t kEngageLeast = 61440;
constexpr int32_t kEngageMost = 102400;
constexpr int32_t kExitLeast = 1;
constexpr int32_t kExitMost = 45;
constexpr int32_t kExtraWaitLeast = 30;
constexpr int32_t kExtraWaitMost = 60;

struct sCarEntry {
    sFixedVector spawn;
    int32_t heading;
    sFixedVector firstPoint;
};
constexpr sCarEntry kFarSide{{-5100093, -6511411, 0}, 90, {-4629381, -6506168, 0}};
constexpr sCarEntry kNearSide{{-4164976, -6511247, 0}, 270, {-4548526, -6507028, 0}};
constexpr std::array<sFixedVector, kCarCount> kStopPoints{{
    {-4624056, -6591037, 0},
    {-4595630, -6600130, 0},
    {-4565565, -6593863, 0},
    {-4589977, -6572810, 0},
}};

// Read as half sizes, the two boxes meet at x -4590796: -4729753 + 138957 for A, and -4444467 -
// 146329 for B.
constexpr sFixedVector kSectorACentre{-4729753, -7025562, 0};
constexpr sFixedVector kSectorAHalf{138957, 224153, 0};
constexpr sFixedVector kSectorBCentre{-4444467, -7007846, 0};
constexpr sFixedVector kSectorBHalf{146329, 206438, 0};
constexpr std::array<sFixedVector, 3> kRouteA{{
    {-4750254, -6638387, 0},
    {-4752875, -6820085, 0},
    {-4655144, -6909050, 0},
}};
constexpr std::array<sFixedVector, 3> kRouteB{{
    {-4428881, -6654566, 0},
    {-4432650, -6825943, 0},
    {-4530708, -6897623, 0},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The actor goes for the player at once, its own callbacks fresh.
void SendToAttack(cSuperAIPed& actor) {
    actor.actor.target.Reset();
    actor.actor.target.Assign(Player());
    actor.ClearCallbacks();
    actor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
}

}  // namespace

// The order of the flag lines matters. kUsesCars and kHoldsPosition are cleared before extraFlags
// is merged, so a caller could set them again, while kHunter is cleared afterwards and cannot be
// asked for. The old weapons must go before GiveWeapon, or the new one would be removed with them.
void ArmAttacker(cSuperAIPed& actor, int32_t weapon, uint32_t extraFlags) {
    const Ped& ped = actor.actor.ped;
    ped.RemoveAllWeapons();
    actor.actor.restockWeapon = weapon;
    ped.GiveWeapon(weapon, -1, false);
    actor.flags &= ~cSuperAIPed::kUsesCars;
    if (actor.actor.blip.IsValid()) actor.actor.blip.Clear();
    actor.flags &= ~cSuperAIPed::kHoldsPosition;
    ped.SetDropsWeapon(true);
    actor.flags |= cSuperAIPed::kNeverFlees | extraFlags;
    ped.SetCashDrop(0);
    actor.flags &= ~cSuperAIPed::kHunter;
    ped.ClearEnemies();
    // The actor keeps no hit count of its own: only its target is let go.
    actor.actor.target.Reset();
    ped.SetAccuracy(kAccuracy);
    ped.SetBurstLength(kBurst);
    int32_t least = kEngageLeast;
    int32_t most = kEngageMost;
    actor.attackRange = RandomIntSorted(least, most);
    actor.flags |= cSuperAIPed::kReactsToFire;
    ped.SetScriptByte(0);
    ped.SetForceRun(true);
    ped.SetMoverBit0Inverse(1);
}

// --- a crewman -------------------------------------------------------------------

bool cMissionEnemy::IsUp() const { return zhob04::IsUp(actor.actor.ped); }

// Both sets of callbacks go before the entities, so a pending exit delay or route trigger cannot
// run for a removed crewman. The object itself is reused for the next car's crew.
void cMissionEnemy::Remove() {
    ClearCallbacks();
    actor.ClearCallbacks();
    actor.DeleteEntities();
    if (actor.actor.blip.IsValid()) actor.actor.blip.Clear();
}

void cMissionEnemy::ExitAfter(int32_t frames) {
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cMissionEnemy::ExitCarNow)));
}

void cMissionEnemy::InCar() {}

void cMissionEnemy::ExitCarNow() {
    if (!IsUp()) return;
    const Ped& ped = actor.actor.ped;
    ped.ExitVehicle(true, false, 1);
    ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cMissionEnemy::SetStateToCheckPlayerInSector)));
}

void cMissionEnemy::SetStateToCheckPlayerInSector() { SetState(MVK_SCRIPT_FN(cMissionEnemy::CheckPlayerInSector)); }

// The player's position is read once, here, and decides the whole walk. Sector A wins if both
// contain him, and if neither does the crewman attacks without walking.
void cMissionEnemy::CheckPlayerInSector() {
    if (!IsUp()) return;
    sectorA.SetCentreSize(kSectorACentre, kSectorAHalf);
    sectorB.SetCentreSize(kSectorBCentre, kSectorBHalf);
    const std::array<sFixedVector, 3>* set = nullptr;
    if (sectorA.ContainsEntity(Player().GetEntity(), kSectorTolerance)) {
        set = &kRouteA;
    } else if (sectorB.ContainsEntity(Player().GetEntity(), kSectorTolerance)) {
        set = &kRouteB;
    }
    if (set == nullptr) {
        SetState(MVK_SCRIPT_FN(cMissionEnemy::Attack));
        return;
    }
    // Each coordinate shifts by a whole number of units, at most three either way, which spreads
    // out crewmen sharing a route. A draw of -2 turns x -4750254 into -4758446.
    for (size_t i = 0; i < route.size(); ++i) {
        route[i] = {(*set)[i].x + RandomInt(-3, 3) * 4096, (*set)[i].y + RandomInt(-3, 3) * 4096, 0};
    }
    SetState(MVK_SCRIPT_FN(cMissionEnemy::FollowRoute));
}

// A leg ends on whichever comes first: arrival, the player within 25 units, or damage. The last
// two abandon the rest of the route.
void cMissionEnemy::FollowRoute() {
    if (!IsUp()) return;
    const Ped& ped = actor.actor.ped;
    ped.GoToOnFoot(route[routeIndex], 0);
    routeArea.SetCentreRadius(route[routeIndex], kRouteArrival);
    ped.OnEnterArea(routeArea, MakeCallback(MVK_SCRIPT_FN(cMissionEnemy::SetStateToUpdateRoute)));
    ped.OnNearEntity(Player(), kNearPlayer, MakeCallback(MVK_SCRIPT_FN(cMissionEnemy::SetStateToAttack)));
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cMissionEnemy::SetStateToAttack)));
}

void cMissionEnemy::SetStateToUpdateRoute() { SetState(MVK_SCRIPT_FN(cMissionEnemy::UpdateRoute)); }

void cMissionEnemy::UpdateRoute() {
    ClearCallbacks();
    // The old index decides: 0 and 1 lead to another leg, 2 was the last point. routeIndex is then
    // 3, past the end of route, so FollowRoute must not run again until CreateEnemyCar has set it
    // back to 0.
    const int32_t was = routeIndex++;
    if (was == 2) {
        SetState(MVK_SCRIPT_FN(cMissionEnemy::Attack));
    } else {
        SetState(MVK_SCRIPT_FN(cMissionEnemy::FollowRoute));
    }
}

void cMissionEnemy::SetStateToAttack() { SetState(MVK_SCRIPT_FN(cMissionEnemy::Attack)); }

void cMissionEnemy::Attack() {
    if (!IsUp()) return;
    actor.Reset(false);
    SendToAttack(actor);
}

// --- the enemy car ---------------------------------------------------------------

bool cMissionEnemyCar::CarUp() const { return IsUp(Car()); }

// With active at 0 no timer is left behind, so the polling stops until StartCars runs again.
// Otherwise a car waits while carIndex has reached carLimit: after the first car, index 1 against
// limit 1 is looked at again every kRetryFrames and passes once the limit is 2.
void cMissionEnemyCar::CreateEnemyCar() {
    if (active == 0) return;
    if (carIndex >= carLimit) {
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToCreateEnemyCar)));
        return;
    }
    deadCount = 0;
    crewMade = 0;
    // The tested point is the near side's own spawn, so a car appears there only while that spot
    // is out of view.
    const sCarEntry& entry = IsPointVisible(kCarTestPoint, kTestRadius, 0) ? kFarSide : kNearSide;
    heading = entry.heading;
    route = {entry.spawn, entry.firstPoint, kStopPoints[carIndex]};
    spawnArea.SetCentreRadius(entry.spawn, kSpawnClearRadius);
    spawnArea.Clear(true, true, false, false, false);
    // route[0] is the spawn, where the car already stands, so driving starts at the second point.
    routeIndex = 1;
    Vehicle& car = cars[carIndex];
    car.Reset();
    car.Assign(creation::CreateVehicle(carModel, 0, 1, 0));
    if (car.IsValid()) {
        car.SetPosition(entry.spawn, 0, 0);
        car.SetHeading(heading);
        car.SetDriveSpeed(kDriveSpeed);
    }
    for (int32_t k = 0; k < kCrewCount; ++k) {
        cMissionEnemy& member = crew[k];
        member.routeIndex = 0;
        if (car.IsValid() && member.actor.CreateInVehicle(kEnemyModel, car, k, 0)) {
            ++crewMade;
            ArmAttacker(member.actor, kCrewWeapon, cSuperAIPed::kDriveBy);
            member.actor.Reset(true);
        }
        member.SetState(MVK_SCRIPT_FN(cMissionEnemy::InCar));
    }
    SetState(MVK_SCRIPT_FN(cMissionEnemyCar::FollowRoute));
}

void cMissionEnemyCar::SetStateToCreateEnemyCar() { SetState(MVK_SCRIPT_FN(cMissionEnemyCar::CreateEnemyCar)); }

// UpdateRoute clears the callbacks between legs, so the death callbacks are hung again for the
// state that follows. Crewmen already dead are skipped, which keeps a death from being counted
// twice.
void cMissionEnemyCar::OnEnterState() {
    for (cMissionEnemy& member : crew) {
        if (member.IsUp()) member.actor.actor.ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::EnemyDead)));
    }
}

void cMissionEnemyCar::FollowRoute() {
    if (!CarUp()) return;
    const Vehicle& car = Car();
    car.DriveToPosition(route[routeIndex], true, false, kDriveFlags, kDriveSpeedValue, kDriveArrival);
    routeArea.SetCentreRadius(route[routeIndex], kRouteArrival);
    car.OnEnterArea(routeArea, MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToUpdateRoute)));
}

void cMissionEnemyCar::SetStateToUpdateRoute() { SetState(MVK_SCRIPT_FN(cMissionEnemyCar::UpdateRoute)); }

void cMissionEnemyCar::UpdateRoute() {
    ClearCallbacks();
    const int32_t was = routeIndex++;
    if (was == 2) {
        SetState(MVK_SCRIPT_FN(cMissionEnemyCar::TempAction));
    } else {
        SetState(MVK_SCRIPT_FN(cMissionEnemyCar::FollowRoute));
    }
}

// One length serves both Reverse and the wait, so the crew's exit starts as the reversing ends. A
// pick of 0 passes 0, a pick of 1 passes 2, and a higher pick passes 1.
void cMissionEnemyCar::TempAction() {
    if (!CarUp()) return;
    const int32_t length = RandomInt(10, 30);
    const int32_t pick = RandomInt(0, 3);
    Car().Reverse(pick == 0 ? 0u : (pick == 1 ? 2u : 1u), static_cast<uint32_t>(length));
    WaitFrames(length, MakeCallback(MVK_SCRIPT_FN(cMissionEnemyCar::SetStateToExitCar)));
}

void cMissionEnemyCar::SetStateToExitCar() { SetState(MVK_SCRIPT_FN(cMissionEnemyCar::ExitCar)); }

void cMissionEnemyCar::ExitCar() {
    if (!CarUp()) return;
    Car().SetMoverBit0Inverse(1);
    Car().BringToStop(false);
    for (cMissionEnemy& member : crew) {
        if (!member.IsUp()) continue;
        member.ExitAfter(RandomInt(kExitLeast, kExitMost));
    }
}

// If three of the four crewmen were made, the third death ends this car. The crew is removed and
// carIndex advanced before CreateEnemyCar, which fills the same crew objects again. After index 3
// no car follows.
void cMissionEnemyCar::EnemyDead() {
    ++deadCount;
    // A crewman who could not be made never dies: the made ones decide.
    if (deadCount < crewMade) return;
    RemoveCrew();
    ++carIndex;
    if (carIndex > kCarCount - 1) {
        ClearCallbacks();
        return;
    }
    CreateEnemyCar();
}

void cMissionEnemyCar::RemoveCrew() {
    for (cMissionEnemy& member : crew) member.Remove();
}

// Callbacks go first, so removing the crew cannot count as deaths and bring another car.
void cMissionEnemyCar::Shutdown() {
    ClearCallbacks();
    RemoveCrew();
    for (Vehicle& car : cars) {
        if (car.IsValid()) car.Reset();
    }
}

// --- the extra enemies -----------------------------------------------------------

void cMissionExtraEnemies::CreateEnemy() {
    // Looks for the hidden spawn point nearest the player. The starting value is 99999 units, far
    // beyond the site, so finding it unchanged after the loop means that each point was in view.
    nearest = kNoneChosen;
    const sFixedVector at = Player().GetPosition();
    for (const sFixedVector& point : kExtraSpawns) {
        if (IsPointVisible(point, kViewRadius, 0)) continue;
        const int32_t distance = Length(Sub(point, at));
        if (distance < nearest) {
            nearest = distance;
            chosen = point;
        }
    }
    if (nearest >= kNoneChosen) {
        WaitFrames(RandomInt(kExtraWaitLeast, kExtraWaitMost),
                   MakeCallback(MVK_SCRIPT_FN(cMissionExtraEnemies::StartCreatingExtraEnemies)));
        return;
    }
    if (!actor.Create(kEnemyModel, chosen, 0, 0)) {
        // Nothing made never dies: try again as after a death.
        WaitBeforeCreatingAnotherEnemy();
        return;
    }
    ArmAttacker(actor, kExtraWeapon, 0);
    actor.Reset(false);
    SendToAttack(actor);
    actor.actor.ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cMissionExtraEnemies::WaitBeforeCreatingAnotherEnemy)));
}

// Serves as the death callback and as the retry after a failed creation, so both get the same
// random delay.
void cMissionExtraEnemies::WaitBeforeCreatingAnotherEnemy() {
    WaitFrames(RandomInt(kExtraWaitLeast, kExtraWaitMost),
               MakeCallback(MVK_SCRIPT_FN(cMissionExtraEnemies::StartCreatingExtraEnemies)));
}

void cMissionExtraEnemies::StartCreatingExtraEnemies() { SetState(MVK_SCRIPT_FN(cMissionExtraEnemies::CreateEnemy)); }

void cMissionExtraEnemies::Shutdown() {
    ClearCallbacks();
    if (!actor.actor.ped.IsValid()) return;
    actor.ClearCallbacks();
    actor.DeleteEntities();
    if (actor.actor.blip.IsValid()) actor.actor.blip.Clear();
}

// --- the manager's view ----------------------------------------------------------

void cSiteEnemies::StartCars(const ModelRequest& model) {
    // The fields are set before CreateEnemyCar, which reads them at once. A limit of 1 lets a
    // single car through until RaiseCarLimit is called.
    car.carModel.Request(model.GetIndex());
    car.carIndex = 0;
    car.carLimit = 1;
    car.active = 1;
    car.CreateEnemyCar();
}

void cSiteEnemies::Shutdown() {
    car.Shutdown();
    extras.Shutdown();
}

}  // namespace zhob04
