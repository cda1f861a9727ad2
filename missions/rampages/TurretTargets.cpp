/*
 * Runs the targets of a turret rampage: a critical vehicle that wanders and is replaced when it
 * dies or escapes, attackers that drive at the player, and the buddy who shoots at both.
 * RunTurretRampage is the repeating cycle that queues the buddy's targeting and the attackers'
 * spawning. The critical vehicle reports back through handles the manager hooks, while a lost
 * attacker is noticed when the manager next looks at its slot. Both kinds of kill end in
 * AddKillScore, which keeps score, targets, medal and counter in step. Start begins the cycle,
 * StopTargets lets the targets go, and Cleanup drops them.
 */
#include <algorithm>
#include <vector>

#include "engine/core/RandomInt.h"
#include "missions/rampages/TurretRampage.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/WorldProbes.h"

namespace turret {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kCriticalReach = 250 * kFixedOne;
constexpr int32_t kAdditionalReach = 100 * kFixedOne;
constexpr int32_t kViewRadius = 5 * kFixedOne;
// How far behind the player the critical target's road is looked for, as
// far as the attackers come.
constexpr int32_t kCriticalBehindNear = 50;
constexpr int32_t kCriticalBehindFar = 100;
constexpr int32_t kTargetHealth = 200;
constexpr int32_t kCrewWeapon = 5;
constexpr int32_t kFastSpeed = 8191;
constexpr int32_t kSlowChecks = 5;
constexpr uint32_t kWanderFlags = 536895521u;
constexpr uint32_t kAttackFlags = 536887345u;
constexpr int32_t kAttackSpeed = 163840;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

bool IsLive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

int64_t SpanSquared(const sFixedVector& a, const sFixedVector& b) {
    const sFixedVector d{a.x - b.x, a.y - b.y, a.z - b.z};
    return static_cast<int64_t>(UnsignedLengthSquared(d));
}

// Compares squares and so needs no root. The test is strict: a point exactly at reach is outside.
// reach is widened to 64 bits before the multiplication, as the square of a fixed-point reach of
// 250 units does not fit in 32.
bool Within(const sFixedVector& a, const sFixedVector& b, int32_t reach) {
    return SpanSquared(a, b) < int64_t{reach} * reach;
}

// A target's crew: unarmed but for the gun they lean out with.
void ArmCrew(Ped& member) {
    // A seat whose ped could not be created is passed over here, so the callers need not test each
    // one.
    if (!IsLive(member)) return;
    // Has to come before GiveWeapon, or it would take away the gun given below.
    member.RemoveAllWeapons();
    member.ClearEnemies();
    member.GiveWeapon(kCrewWeapon, -1, false);
    member.SetDriveBy(true, false);
    member.SetDropsWeapon(false);
    member.SetCashDrop(0);
    member.SetAIFlag(13);
    member.SetWeaponSkill(910);
    member.SetBurstLength(6);
    member.SetAccuracy(75);
    member.SetMoverBit0Inverse(1);
}

void StandDown(Ped& member) {
    if (!IsLive(member)) return;
    member.ClearEnemies();
    member.SetDriveBy(false, false);
}

// A burning target backs away from the player.
void ReverseAway(const Vehicle& vehicle) {
    if (!IsLive(Player())) return;
    // The vehicle is not tested here; both callers do so first. The player is tested above because
    // his position decides the direction.
    const int32_t direction =
        BurningReverseDirection(vehicle.GetHeading(), vehicle.GetPosition(), Player().GetPosition());
    vehicle.Reverse(static_cast<uint32_t>(direction), static_cast<uint32_t>(RandomInt(60, 90)));
}

// valueA becomes the drive speed and valueB the byte setting. The critical vehicle comes with tag
// 0 and tuning values 1 and 2, an attacker with tag 1 and tuning values 3 and 4.
void SetupTarget(const Vehicle& vehicle, int32_t valueA, int32_t valueB, int32_t tag) {
    vehicle.SetDriveSpeed(valueA);
    vehicle.SetHealth(kTargetHealth);
    vehicle.SetByteSetting(valueB);
    vehicle.SetTargetPriority(tag);
    vehicle.SetMoverBit0Inverse(1);
}

}  // namespace

// ---- the floating points ----

void cMissionDisplayKillScore::Show(const Vehicle& credited, const sFixedVector& position, int32_t points) {
    // A kill out of the player's view shows nothing, and also ends the text of an earlier kill
    // that is still moving.
    if (!IsPointVisible(position, kViewRadius, kPlayer)) {
        Stop();
        return;
    }
    steps = 0;
    // Shows 0 when the player no longer sits in the credited vehicle. This touches the text alone:
    // AddKillScore adds the kill's points to the score regardless.
    pointsShown = credited.IsValid() && Player().GetVehicle().Equals(credited) ? points : 0;
    if (!WorldToScreen(position, x, y)) {
        x = 512;
        y = 384;
    }
    const std::vector<int32_t> values{pointsShown};
    // One handle holds the text, so the old text has to go before the handle is overwritten;
    // otherwise nothing could remove it.
    RemoveScriptText(text);
    text = ShowScriptText(FormatText(1335, values), 0, 0, 0, 0);
    SetState(MVK_SCRIPT_FN(turret::cMissionDisplayKillScore::Update));
}

void cMissionDisplayKillScore::Update() {
    if (!text.IsAlive()) return;
    text.SetPosition(x, y);
    // Tested after the position is set and before the next wait. Each pass up to kSteps lowers y
    // by one and queues another, so the text lasts about kSteps times kStepFrames frames.
    if (steps >= kSteps) {
        Stop();
        return;
    }
    y = std::max(y - 1, 0);
    ++steps;
    WaitFrames(kStepFrames, MakeCallback(MVK_SCRIPT_FN(turret::cMissionDisplayKillScore::Update)));
}

void cMissionDisplayKillScore::Stop() {
    // Drops the waiting Update as well, so that no step is left to run for a text that has been
    // removed.
    ClearCallbacks();
    RemoveScriptText(text);
}

// ---- the critical target ----

bool cMissionCriticalVehicle::FindSpawnPoint() {
    // False means try again later. spawn and heading are filled in for CreateCriticalVehicle and
    // are of use to it only when this returns true.
    if (!IsLive(Player())) return false;
    const sFixedVector at = Player().GetPosition();
    // The spawn search only looks a few units round the point it is given:
    // from the player himself it would always find a point in his view.
    // Behind him, along his heading, is where a target can come in unseen;
    // that point is moved onto the nearest road first, as a player off the
    // road's middle or not quite along it would leave it beside the road.
    const int32_t behind = RandomInt(kCriticalBehindNear, kCriticalBehindFar);
    const sFixedVector from = Player().GetOffsetPosition({0, -behind * kFixedOne, 0});
    sFixedVector road{};
    int32_t roadHeading = 0;
    if (!FindRoadPositionNear(from, Player().GetHeading(), road, roadHeading, 0, kPlayer, 0)) return false;
    if (!FindVehicleSpawnPoint(road, roadHeading, spawn, heading, kPlayer, 0)) return false;
    // The road and spawn searches may end up some way from the point asked for, so the result is
    // tested again. The reach is the one at which StateWandering reports an escape; a vehicle
    // placed farther out would count as escaped at once.
    return Within(spawn, at, kCriticalReach) && !IsPointVisible(spawn, kViewRadius, kPlayer);
}

void cMissionCriticalVehicle::CreateCriticalVehicle() {
    // Cleanup reads both flags to decide which handles to fire, so the last vehicle's fate must be
    // wiped before a new one is made.
    killed = 0;
    escaped = 0;
    if (!FindSpawnPoint()) {
        ++retries;
        // Counts failed searches for a place, not failed creations. The message comes once, on the
        // first failure past kWarnAfter, and can come again for a later vehicle because a success
        // clears both fields.
        if (retries > kWarnAfter && !warned) {
            PrintObjective(1346, 120, false, true);
            warned = true;
        }
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(turret::cMissionCriticalVehicle::TryToCreateCriticalVehicle)));
        return;
    }
    // Start has to have set model, the crew's ped model and the two values before this state runs.
    vehicle = creation::CreateVehicle(*model, 0, 0, 0);
    if (!vehicle.IsValid()) {
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(turret::cMissionCriticalVehicle::TryToCreateCriticalVehicle)));
        return;
    }
    vehicle.SetPosition(spawn);
    vehicle.SetHeading(heading);
    SetupTarget(vehicle, valueA, valueB, 0);
    marker = CreateMarkerOnEntity(vehicle, 4, 1);
    ConfigureMarker(marker, 5, 0, kFixedOne, 0);
    for (size_t seat = 0; seat < crew.size(); ++seat) {
        crew[seat] = creation::CreatePedInVehicle(crewPedModel, vehicle, static_cast<int32_t>(seat), kPlayer, 0);
        ArmCrew(crew[seat]);
    }
    vehicle.SetDoorsLocked(true);
    retries = 0;
    warned = false;
    // Wakes RunTurretRampage, which left this handle when it found no live vehicle. Now that there
    // is one, it can hook the killed and escaped handles.
    createdHandle.Fire();
    // Start clears the flag, so the objective is printed for the first vehicle of a run and not
    // for its replacements.
    if (!objectiveShown) {
        objectiveShown = true;
        PrintObjective(1331, 210, true, true);
    }
    SetState(MVK_SCRIPT_FN(turret::cMissionCriticalVehicle::StateWandering));
}

// The step between a retry's wait and the creation state: the wait calls this, and this enters the
// state afresh.
void cMissionCriticalVehicle::TryToCreateCriticalVehicle() {
    SetState(MVK_SCRIPT_FN(turret::cMissionCriticalVehicle::CreateCriticalVehicle));
}

void cMissionCriticalVehicle::StateWandering() {
    if (!IsLive(vehicle)) return;
    vehicle.DriveWander(true, kWanderFlags, kFixedOne);
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(turret::cMissionCriticalVehicle::CriticalVehicleDead));
    vehicle.OnDeath(dead);
    // Shares the handle with death: a target driven into water counts as killed and earns the same
    // points.
    vehicle.OnInWater(dead);
    vehicle.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(turret::cMissionCriticalVehicle::OnFire)));
    if (Player().IsValid()) {
        // Going beyond 250 units from the player ends the target without points, and the manager
        // then brings in another.
        vehicle.OnFarFromEntity(Player(), kCriticalReach,
                                MakeCallback(MVK_SCRIPT_FN(turret::cMissionCriticalVehicle::CriticalVehicleEscaped)));
    }
}

void cMissionCriticalVehicle::OnFire() {
    if (IsLive(vehicle)) {
        const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(turret::cMissionCriticalVehicle::CriticalVehicleDead));
        vehicle.OnDeath(dead);
        vehicle.OnInWater(dead);
        ReverseAway(vehicle);
    }
    // Stands outside the test above, so the crew stops shooting even when the fire has already
    // finished the vehicle.
    for (Ped& member : crew) StandDown(member);
}

void cMissionCriticalVehicle::CriticalVehicleDead() {
    // Set before Cleanup, which fires killedHandle and leaves the points text running because of
    // it. The text is started first as well, since Cleanup resets the vehicle whose position it
    // needs.
    killed = 1;
    if (vehicle.IsValid() && scoring) killScore.Show(credited, vehicle.GetPosition(), kCriticalPoints);
    Cleanup(false);
}

void cMissionCriticalVehicle::CriticalVehicleEscaped() {
    escaped = 1;
    Cleanup(false);
}

void cMissionCriticalVehicle::Cleanup(bool forgetCredit) {
    ClearCallbacks();
    marker.Clear();
    for (Ped& member : crew) member.Reset();
    vehicle.Reset();
    // The handles fire after the vehicle is reset, so the manager's next cycle finds no live
    // target and asks for a new one. Without a kill, any points text still showing is stopped.
    if (killed != 0) {
        killedHandle.Fire();
    } else {
        killScore.Stop();
    }
    if (escaped != 0) escapedHandle.Fire();
    // Between targets the credit is kept, because Start sets it once for all the critical vehicles
    // of a run. The manager's own Cleanup passes true.
    if (forgetCredit) credited.Reset();
}

void cMissionCriticalVehicle::Release() {
    // Cleared before the test below, so a released vehicle that is destroyed later shows no
    // points. It is not deleted but drives on with a crew that no longer shoots.
    scoring = false;
    if (!IsLive(vehicle)) return;
    for (Ped& member : crew) StandDown(member);
    vehicle.DriveWander(true, kWanderFlags, kFixedOne);
}

// ---- the attackers ----

bool cMissionAdditionalVehicle::Spawn(int32_t slotNumber, const Vehicle& turretVehicle, int32_t crewPedModel,
                                      const ModelRequest& model, int32_t valueA, int32_t valueB) {
    // Each false return leaves the slot without a usable vehicle, so the manager keeps it inactive
    // and can simply call again on a later pass. On success the vehicle has no orders yet;
    // AttackPlayer gives them.
    slot = slotNumber;
    credited = turretVehicle;
    dead = false;
    scoring = true;
    const int32_t ahead = RandomInt(0, 2) == 0 ? RandomInt(50, 100) : RandomInt(-50, -100);
    // The place is measured from the vehicle the player is in now, which need not be the credited
    // one. On foot, no attacker comes.
    const Vehicle current = Player().IsValid() ? Player().GetVehicle() : Vehicle{};
    if (!current.IsValid()) return false;
    const sFixedVector point = current.GetOffsetPosition({0, ahead * kFixedOne, 0});
    sFixedVector road{};
    int32_t roadHeading = 0;
    FindRoadPositionNear(point, current.GetHeading(), road, roadHeading, 0, kPlayer, 0);
    // The added 1 is the smallest fixed-point step and makes the strict test accept exactly 100
    // units. AdditionalVehicleManager removes attackers by the same limit, so one placed farther
    // out would be gone on its next pass.
    if (IsPointVisible(road, kViewRadius, kPlayer) || !Within(road, Player().GetPosition(), kAdditionalReach + 1)) {
        return false;
    }
    vehicle = creation::CreateVehicle(model, 0, 0, 0);
    if (!vehicle.IsValid()) return false;
    vehicle.SetPosition(road);
    // Must come before the push below, which follows the vehicle's own forward direction.
    vehicle.TurnToFaceEntity(Player());
    marker = CreateMarkerOnEntity(vehicle, 4, 1);
    ConfigureMarker(marker, 5, 2, kFixedOne / 2, 0);
    SetupTarget(vehicle, valueA, valueB, 1);
    for (size_t seat = 0; seat < crew.size(); ++seat) {
        crew[seat] = creation::CreatePedInVehicle(crewPedModel, vehicle, static_cast<int32_t>(seat), kPlayer, 0);
        ArmCrew(crew[seat]);
    }
    vehicle.SetDoorsLocked(true);
    const sFixedVector ahead1 = vehicle.GetOffsetPosition({0, kFixedOne, 0});
    const sFixedVector at = vehicle.GetPosition();
    // The difference between the two points is one unit along the heading, and it is scaled by
    // half the drive speed in whole numbers: valueA 35 gives 17, so the attacker starts out moving
    // at 17 units towards where it faces.
    const int32_t speed = valueA / 2;
    vehicle.SetVelocity({(ahead1.x - at.x) * speed, (ahead1.y - at.y) * speed, (ahead1.z - at.z) * speed});
    return true;
}

void cMissionAdditionalVehicle::AttackPlayer() {
    if (!IsLive(vehicle)) return;
    const sCallbackHandle deadHandle =
        MakeCallback(MVK_SCRIPT_FN(turret::cMissionAdditionalVehicle::AdditionalVehicleDead));
    vehicle.OnDeath(deadHandle);
    vehicle.OnInWater(deadHandle);
    if (Player().IsValid()) vehicle.DriveToEntity(Player(), true, true, kAttackFlags, kAttackSpeed, kFixedOne);
    vehicle.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(turret::cMissionAdditionalVehicle::OnFire)));
}

void cMissionAdditionalVehicle::OnFire() {
    // This drops the death and water hooks too, so they are set again below; without them the end
    // of a burning attacker would show no points.
    ClearCallbacks();
    if (IsLive(vehicle)) {
        const sCallbackHandle deadHandle =
            MakeCallback(MVK_SCRIPT_FN(turret::cMissionAdditionalVehicle::AdditionalVehicleDead));
        vehicle.OnDeath(deadHandle);
        vehicle.OnInWater(deadHandle);
        ReverseAway(vehicle);
    }
    for (Ped& member : crew) {
        // Crew members who have already left the vehicle are passed over and keep their enemies
        // and drive-by setting.
        if (member.IsValid() && member.GetVehicle().IsValid()) StandDown(member);
    }
}

void cMissionAdditionalVehicle::AdditionalVehicleDead() {
    // Tells Cleanup to leave the points text running. No handle is fired: the manager sees on its
    // next pass that the active slot has lost its vehicle, and adds the points then.
    dead = true;
    if (vehicle.IsValid() && scoring) killScore.Show(credited, vehicle.GetPosition(), kAdditionalPoints);
    Cleanup(false);
}

void cMissionAdditionalVehicle::Cleanup(bool forgetCredit) {
    ClearCallbacks();
    if (!dead) killScore.Stop();
    marker.Clear();
    for (Ped& member : crew) member.Reset();
    vehicle.Reset();
    if (forgetCredit) credited.Reset();
}

void cMissionAdditionalVehicle::Release() {
    scoring = false;
    if (!IsLive(vehicle)) return;
    for (Ped& member : crew) StandDown(member);
    vehicle.DriveWander(true, kWanderFlags, kFixedOne);
}

// For an attacker that fell too far behind: it deletes the vehicle and crew from the world, where
// Cleanup merely lets go of them. No points are shown.
void cMissionAdditionalVehicle::Remove() {
    ClearCallbacks();
    marker.Clear();
    for (Ped& member : crew) {
        if (member.IsValid()) member.Delete(0);
        member.Reset();
    }
    if (vehicle.IsValid()) vehicle.Delete(0);
    vehicle.Reset();
}

// ---- the manager ----

void cTurretRampageManager::SetBuddyAim(int32_t angle, int32_t delay, int32_t accuracy) {
    // The names differ from the setters they feed: angle goes to SetWeaponSkill and delay to
    // SetBurstLength. Without a live buddy nothing happens.
    if (!IsLive(buddy)) return;
    buddy.SetWeaponSkill(angle);
    buddy.SetBurstLength(delay);
    buddy.SetAccuracy(accuracy);
}

void cTurretRampageManager::CreateBuddy(const Vehicle& vehicle, int32_t weapon) {
    buddy = creation::CreatePedDefault(kBuddyPedModel, kPlayer);
    if (!buddy.IsValid()) return;
    buddy.AttachTo(vehicle, {0, -9216, kFixedOne}, 1);
    buddy.SetProofs(true, true, true, true, true, true, true, true, true);
    buddy.SetDamagedBy(1);
    buddy.GiveWeapon(weapon, -1, true);
    buddy.SetDropsWeapon(false);
    buddy.SetCashDrop(0);
    buddy.ClearEnemies();
    SetBuddyAim(0, 60, 100);
    // GetWeaponRange is asked by slot, not by weapon. The weapons in the five records, 8, 9, 14,
    // 13 and 10, all have a slot here; with any other weapon buddyRange keeps the value it had.
    int32_t slot = -1;
    if (weapon == 8 || weapon == 9) slot = 4;
    if (weapon == 13 || weapon == 14) slot = 5;
    if (weapon == 10) slot = 3;
    if (slot >= 0) buddyRange = buddy.GetWeaponRange(slot);
}

// turretVehicle, criticalModel and tuning must be filled in beforehand, as they are copied here
// once. The cycle is entered last, when the critical target has all it needs.
void cTurretRampageManager::Start() {
    critical.credited = turretVehicle;
    critical.model = criticalModel;
    critical.crewPedModel = tuning[0];
    critical.valueA = tuning[1];
    critical.valueB = tuning[2];
    critical.objectiveShown = false;
    critical.retries = 0;
    critical.warned = false;
    critical.scoring = true;
    PrintCentredText(1327, 0, 210, 1);
    SetState(MVK_SCRIPT_FN(turret::cTurretRampageManager::RunTurretRampage));
}

void cTurretRampageManager::ShowTargetCounter() {
    targetCounter.Destroy();
    const sCounterLine line = TargetCounterLine(score, targets);
    // The counter is given a pointer, so the value is kept in a member; line is gone when this
    // method returns.
    targetValue = line.value;
    // Above gold the line follows the live score once it passes the top.
    const int32_t* fed = line.textId == 1351 && score >= targets.top ? &score : &targetValue;
    targetCounter.Create(HudLeftX(13), HudDeviceY(284, 244), 0, line.textId, fed, nullptr, 0);
}

void cTurretRampageManager::AddKillScore(int32_t points, int32_t repair) {
    // The points go in before the targets are checked. At 380 with 400 next, a critical kill makes
    // 480: bronze is awarded at once, 750 becomes the next target and the counter is rebuilt.
    score += points;
    const sTargetStep step = StepTargets(score, medalLevel, targets);
    if (step.awarded != 0) {
        // Raised along with the award, so that a later step in the same run compares against the
        // new level and does not award it twice.
        medalLevel = step.awarded;
        AwardActivityMedal(medalActivity, step.awarded);
    }
    if (step.reached) ShowTargetCounter();
    const Vehicle current = Player().IsValid() ? Player().GetVehicle() : Vehicle{};
    // The repair goes to whatever vehicle the player is in now, and is left out while that vehicle
    // is attached to something.
    if (IsLive(current) && !current.IsAttached()) current.SetHealth(RepairedHealth(current.GetHealth(), repair));
}

void cTurretRampageManager::RunTurretRampage() {
    if (!critical.HasLiveVehicle()) {
        critical.SetState(MVK_SCRIPT_FN(turret::cMissionCriticalVehicle::CreateCriticalVehicle));
    }
    // The buddy looks for a target twice a cycle, at 15 and 45 frames, with the attackers' pass
    // between them at 30.
    WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampageManager::FindTargetForBuddy)));
    WaitFrames(45, MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampageManager::FindTargetForBuddy)));
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampageManager::AdditionalVehicleManager)));
    WaitFrames(kCycleFrames, MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampageManager::RunTurretRampage)));
    // Tested a second time because the state set above may have made a vehicle or may still be
    // waiting for a place. In the second case createdHandle brings the cycle back as soon as one
    // exists.
    if (critical.HasLiveVehicle()) {
        critical.killedHandle = MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampageManager::CriticalVehicleKilled));
        critical.escapedHandle = MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampageManager::CriticalVehicleEscaped));
    } else {
        critical.createdHandle = MakeCallback(MVK_SCRIPT_FN(turret::cTurretRampageManager::RunTurretRampage));
    }
}

void cTurretRampageManager::CriticalVehicleKilled() {
    AddKillScore(kCriticalPoints, kCriticalRepair);
    SetState(MVK_SCRIPT_FN(turret::cTurretRampageManager::RunTurretRampage));
}

void cTurretRampageManager::CriticalVehicleEscaped() {
    SetState(MVK_SCRIPT_FN(turret::cTurretRampageManager::RunTurretRampage));
}

void cTurretRampageManager::AdditionalVehicleManager() {
    for (size_t i = 0; i < additional.size(); ++i) {
        cMissionAdditionalVehicle& target = additional[i];
        if (active[i]) {
            if (IsLive(target.vehicle)) {
                if (Player().IsValid() &&
                    !Within(target.vehicle.GetPosition(), Player().GetPosition(), kAdditionalReach + 1)) {
                    target.Remove();
                    // The slot has to be freed together with Remove. Left active without a live
                    // vehicle, it would be taken for a kill on the next pass and earn 25 points.
                    active[i] = false;
                }
            } else {
                active[i] = false;
                AddKillScore(kAdditionalPoints, kAdditionalRepair);
            }
            continue;
        }
        if (additionalModel == nullptr) continue;
        if (target.Spawn(static_cast<int32_t>(i), turretVehicle, tuning[0], *additionalModel, tuning[3], tuning[4])) {
            active[i] = true;
            target.SetState(MVK_SCRIPT_FN(turret::cMissionAdditionalVehicle::AttackPlayer));
            // One new attacker a pass at most. A slot whose spawn failed does not end the pass;
            // the next free slot gets its try.
            return;
        }
    }
}

void cTurretRampageManager::TuneBuddyAim() {
    if (!IsLive(turretVehicle)) return;
    if (turretVehicle.GetSpeed() > kFastSpeed) {
        // The aim is put back just once on speeding up, since a count of 0 means nothing has
        // slowed down since.
        if (slowCount != 0) {
            slowCount = 0;
            SetBuddyAim(0, 60, 100);
        }
        return;
    }
    ++slowCount;
    // Takes effect on the sixth slow check in a row, about three cycles at two checks each; one
    // fast check starts the count over.
    if (slowCount > kSlowChecks) SetBuddyAim(1820, 10, 50);
}

void cTurretRampageManager::FindTargetForBuddy() {
    TuneBuddyAim();
    if (!IsLive(buddy)) return;
    // The critical target comes first whenever it is in range; attackers are looked at only when
    // it is not.
    if (critical.HasLiveVehicle() && Within(critical.vehicle.GetPosition(), buddy.GetPosition(), buddyRange)) {
        buddy.KillTarget(critical.vehicle, 0);
        return;
    }
    PickAdditionalTarget();
}

void cTurretRampageManager::PickAdditionalTarget() {
    buddyTarget = -1;
    // Takes the first live attacker in range by slot order, not the nearest. buddyTarget stays -1
    // when there is none.
    for (size_t i = 0; i < additional.size(); ++i) {
        const Vehicle& target = additional[i].vehicle;
        if (IsLive(target) && Within(target.GetPosition(), buddy.GetPosition(), buddyRange)) {
            buddyTarget = static_cast<int32_t>(i);
            buddy.KillTarget(target, 0);
            return;
        }
    }
}

void cTurretRampageManager::StopTargets() {
    // Ends the cycle and its waiting passes first, so that no new target is sent in while the
    // present ones are released. The buddy stays attached until Cleanup.
    ClearCallbacks();
    for (cMissionAdditionalVehicle& target : additional) {
        target.marker.Clear();
        target.Release();
    }
    critical.marker.Clear();
    critical.Release();
    if (IsLive(buddy)) {
        buddy.ClearEnemies();
        buddy.AbortTasks();
    }
}

void cTurretRampageManager::Cleanup() {
    ClearCallbacks();
    for (cMissionAdditionalVehicle& target : additional) target.Cleanup(true);
    critical.Cleanup(true);
    if (buddy.IsValid()) {
        // A dead buddy, or one no longer attached, is not detached or sent off, but still goes
        // through the resets below.
        if (IsLive(buddy) && buddy.IsAttached()) {
            buddy.Detach();
            buddy.Wander(0);
        }
        buddy.SetProofs(false, false, false, false, false, true, false, false, false);
        buddy.SetCollidesWhenAttached(true);
        buddy.SetDamagedBy(0);
        // Takes the rampage weapon away before the ordinary one is given; the other way round he
        // would be left with nothing.
        buddy.RemoveAllWeapons();
        buddy.GiveWeapon(8, 50, false);
        buddy.SetDropsWeapon(true);
        buddy.Reset();
    }
    turretVehicle.Reset();
}

}  // namespace turret
