/*
 * Runs two kinds of two-ped car crews as state machines. The agents' car drives two fixed legs and
 * a point route, the attack car chases a target entity and is moved back near it when it falls
 * behind; when the drive ends or is broken up, a crew flees its car and then turns on the player.
 * States give the orders and register callbacks, and the events mostly just pick the next state.
 * Create has to succeed before any state runs, and Cleanup is where the car and the peds are let
 * go.
 */
#include "missions/hes/hesb03team.h"

#include <cmath>

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/SpawnPoints.h"

namespace hesb03 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kEnemyFlag = 13;
constexpr int32_t kFullHealth = 255;
constexpr int32_t kMarkerScale = kFixedOne;
constexpr int32_t kSteerRange = 40 * kFixedOne;
constexpr int32_t kSteerStep = kFixedOne;
// Ten units from a leg's end counts as arrived; the point route uses the same radius.
constexpr int32_t kLegArrival = 10 * kFixedOne;
constexpr int32_t kPushScale = 10;
constexpr uint32_t kFleeFlags = 0x20000000u;
constexpr uint32_t kIdleFlags = 0x10000000u;
constexpr uint16_t kAgentsAttackText = 1342;
constexpr uint16_t kCarLabelText = 1343;
constexpr int32_t kObjectiveFrames = 210;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Overwrites the velocity with ten times the forward vector, so the car is moving at once instead
// of pulling away from rest. Turn the car before calling this.
void Push(const Vehicle& vehicle) {
    const sShortVector forward = vehicle.GetForwardVector();
    vehicle.SetVelocity({forward.x * kPushScale, forward.y * kPushScale, forward.z * kPushScale});
}

}  // namespace

// Height is ignored. The sums are done in double because raw squares overflow 32 bits: 60 units
// are 245760 raw, whose square is about 6e10. The root is cut to a whole number, so a point less
// than one raw unit outside still counts as inside.
bool InFlatCircle(const sFixedVector& centre, const sFixedVector& point, int32_t units) {
    const double dx = static_cast<double>(point.x) - centre.x;
    const double dy = static_cast<double>(point.y) - centre.y;
    const auto distance = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
    return distance <= static_cast<int64_t>(units) * kFixedOne;
}

// --- cSimplePedBase -------------------------------------------------------------

void cSimplePedBase::SetUp(int32_t pedType) {
    // Both creators check the ped before coming here. These are only starting values: the teams
    // set the marker and script byte again afterwards, so their own settings must follow creation.
    ped.AddFriendType(pedType);
    ped.SetSpriteSet(2, 1);
    ped.SetScriptByte(0);
    blip = CreateMarkerOnEntity(ped, 4, 1);
    ped.SetDropsWeapon(true);
}

// On false the ped handle stays empty and no marker is made; the callers simply go on without that
// crew member.
bool cSimplePedBase::CreateInVehicle(int32_t pedType, const Vehicle& vehicle, int32_t seat) {
    ped.Assign(creation::CreatePedInVehicle(pedType, vehicle, seat, 0, 0));
    if (!ped.IsValid()) return false;
    ped.SetAltAnimations(true);
    SetUp(pedType);
    return true;
}

bool cSimplePedBase::CreateAt(int32_t pedType, const sFixedVector& position, int32_t heading) {
    ped.Assign(creation::CreatePedDefault(pedType, 0));
    if (!ped.IsValid()) return false;
    ped.SetAltAnimations(true);
    ped.SetPosition(position, 1);
    ped.SetHeading(heading);
    SetUp(pedType);
    return true;
}

// Returns true only when the cover manager took the ped. Either way a living ped ends up with both
// flags, but burst length and accuracy change only for one that joined.
bool cSimplePedBase::JoinCover(cCoverManager& cover, int32_t flagA, int32_t flagB) {
    if (!IsUp()) return false;
    if (blip.IsValid()) ConfigureMarker(blip, 5, 2, kMarkerScale, 0);
    // Asks for at least one free place before trying AddPed, which may still refuse.
    if (cover.pedCount <= cCoverManager::kMaxPeds - 1 && cover.AddPed(ped, 2, true)) {
        ped.SetBurstLength(1);
        ped.SetAccuracy(50);
        cover.AddPedAIFlag(ped, flagA);
        cover.AddPedAIFlag(ped, flagB);
        return true;
    }
    ped.ClearEnemies();
    ped.SetAIFlag(flagA);
    ped.SetAIFlag(flagB);
    return false;
}

void cSimplePedBase::Release() {
    // Callbacks go first, so the death hook cannot come back for a ped that has been let go. The
    // checks below let this run for a ped that was never created.
    ClearCallbacks();
    if (blip.IsValid()) blip.Clear();
    if (ped.IsValid()) ped.Reset();
}

void cSimplePed::OnEnterState() {
    if (IsUp()) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSimplePed::Event_Dead)));
}

// A dead ped drops its own marker and handle. The teams are not told, which is why their loops ask
// IsUp for each ped.
void cSimplePed::Event_Dead() { Release(); }

void cSimpleTeam::ReleasePeds() {
    pedA.Release();
    pedB.Release();
}

// --- cIADTeam -------------------------------------------------------------------

bool cIADTeam::Create(const Vehicle& car) {
    // The only failure reported is a car that is missing or dead; an agent that could not be
    // created is skipped.
    if (!IsUp(car)) return false;
    vehicle.Assign(car);
    vehicle.SetScriptByte(2);
    hitCount = 0;
    int32_t seat = 0;
    for (cSimplePed* agent : {&pedA, &pedB}) {
        if (agent->CreateInVehicle(kAgentType, vehicle, seat)) {
            const Ped& ped = agent->ped;
            ped.SetAIFlag(4);
            ped.GiveWeapon(8, -1, false);
            ped.SetDriveBy(true, false);
            ped.SetWeaponSkill(6370);
            if (agent->blip.IsValid()) ConfigureMarker(agent->blip, 5, 3, kMarkerScale, 0);
            agent->SetState(MVK_SCRIPT_FN(cSimplePed::State_Null));
            // These replace what SetUp gave the ped inside CreateInVehicle, so they have to come
            // after it.
            ped.SetSpriteSet(0, 1);
            ped.SetActive(true);
            ped.SetScriptByte(2);
            ped.SetBurstLength(RandomInt(20, 30));
            ped.SetAccuracy(RandomInt(38, 42));
        }
        // Moves on even when an agent failed, so pedB is always meant for seat 1.
        ++seat;
    }
    pedsProvoked = 0;
    speededUp = 0;
    SetState(MVK_SCRIPT_FN(cIADTeam::State_Boost));
    return true;
}

// Death and damage matter in whatever state the team is, so they are hooked here; hooks for a
// single leg belong to its state.
void cIADTeam::OnEnterState() {
    if (!IsUp(vehicle)) return;
    vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cIADTeam::Cleanup)));
    vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cIADTeam::Event_VehicleDamaged)));
}

void cIADTeam::Cleanup() {
    ClearCallbacks();
    // The route has its own handle on the car, so it is ended before the car is released.
    route.End();
    ReleasePeds();
    if (vehicle.IsValid()) vehicle.Reset();
}

// Covers both ways of losing the car: an agent leaving it, or the player getting in. The second
// hook reports any vehicle the player enters, so its event compares the car first.
void cIADTeam::JackWatch() {
    for (cSimplePed* agent : {&pedA, &pedB}) {
        if (agent->IsUp()) agent->ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cIADTeam::Event_VehicleJacked)));
    }
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cIADTeam::Event_VehicleJackCheck)));
}

void cIADTeam::State_Boost() {
    JackWatch();
    // Event_BoostComplete lifts this again once the first leg is done.
    vehicle.BlockForces(8);
    vehicle.SetDriveSpeed(kFastSpeed);
    Push(vehicle);
    vehicle.DriveToPosition(kIadFirstLeg, true, true, kDriveFlags, kSteerRange, kSteerStep);
    vehicle.OnStuck(MakeCallback(MVK_SCRIPT_FN(cIADTeam::Event_DrivingStuck)));
    vehicle.OnNearPoint(kIadFirstLeg, kLegArrival, MakeCallback(MVK_SCRIPT_FN(cIADTeam::Event_BoostComplete)));
}

void cIADTeam::Event_BoostComplete() {
    vehicle.AllowForces(8);
    SetState(MVK_SCRIPT_FN(cIADTeam::State_Driving));
}

// Entered after the boost and again after each reversal, so the speed, the hooks and the drive
// order are all given anew.
void cIADTeam::State_Driving() {
    vehicle.SetDriveSpeed(LegSpeed());
    JackWatch();
    vehicle.OnStuck(MakeCallback(MVK_SCRIPT_FN(cIADTeam::Event_DrivingStuck)));
    vehicle.DriveToPosition(kIadSecondLeg, true, true, kDriveFlags, kSteerRange, kSteerStep);
    vehicle.OnNearPoint(kIadSecondLeg, kLegArrival, MakeCallback(MVK_SCRIPT_FN(cIADTeam::Event_DrivingComplete)));
}

void cIADTeam::Event_DrivingComplete() { SetState(MVK_SCRIPT_FN(cIADTeam::State_SubRoute)); }

// No OnStuck hook is set here, unlike on the two legs: watchStuck and simpleUnsticking hand that
// job to the route.
void cIADTeam::State_SubRoute() {
    vehicle.BlockForces(8);
    JackWatch();
    route.vehicle.Assign(vehicle);
    route.onFoot = 0;
    route.points = kIadSubRoute.data();
    route.pointCount = static_cast<int32_t>(kIadSubRoute.size());
    route.currentPoint = 0;
    // A direction chosen earlier is kept; only an unset 0 becomes 1.
    if (route.direction == 0) route.direction = 1;
    route.loop = 0;
    route.waitTable = nullptr;
    route.waitAtPoints = 0;
    route.arrivalRadius = kLegArrival;
    route.driveSpeed = LegSpeed();
    vehicle.SetDriveSpeed(LegSpeed());
    route.driveFlags = kDriveFlags;
    route.giveOrders = 1;
    route.simpleUnsticking = 1;
    route.watchStuck = 1;
    route.unstickFrames = kReverseFrames;
    route.ended = 0;
    route.onEnd = MakeCallback(MVK_SCRIPT_FN(cIADTeam::Event_SubRouteFinished));
    route.running = 1;
    // Started last, when every field the route reads has been filled in.
    route.SetState(MVK_SCRIPT_FN(cRoute::Update));
}

void cIADTeam::Event_SubRouteFinished() {
    // 31 includes the 8 that State_SubRoute blocked.
    vehicle.AllowForces(31);
    vehicle.BringToStop(true);
    ClearGpsRoute(true);
    SetGpsRouteToPoint(vehicle.GetPosition(), true, kCarLabelText, 9);
    SetState(MVK_SCRIPT_FN(cIADTeam::State_TeamBail));
}

void cIADTeam::Event_DrivingStuck() { SetState(MVK_SCRIPT_FN(cIADTeam::State_Reverse)); }

void cIADTeam::State_Reverse() {
    JackWatch();
    // The driver is idled first so that the old drive order does not work against the reversal.
    vehicle.SetDriverIdle();
    const int32_t r = RandomInt(0, 5);
    // A draw of 2 gives 10, a draw of 1 gives 9 and any other gives 8. The wait below lasts as
    // long as the reversal.
    vehicle.Reverse(r == 2 ? 10u : r == 1 ? 9u : 8u, static_cast<uint32_t>(kReverseFrames));
    WaitFrames(kReverseFrames, MakeCallback(MVK_SCRIPT_FN(cIADTeam::Event_ReverseEnd)));
}

// The boost leg is not taken up again.
void cIADTeam::Event_ReverseEnd() { SetState(MVK_SCRIPT_FN(cIADTeam::State_Driving)); }

void cIADTeam::Event_VehicleJacked() { SetState(MVK_SCRIPT_FN(cIADTeam::State_TeamBail)); }

void cIADTeam::Event_VehicleJackCheck() {
    if (Player().GetVehicle().Equals(vehicle)) SetState(MVK_SCRIPT_FN(cIADTeam::State_TeamBail));
}

// The route keeps its own copy of the speed, so both are raised. Callers test speededUp first,
// which makes this happen once per car.
void cIADTeam::SpeedUp() {
    vehicle.SetDriveSpeed(kFastSpeed);
    route.driveSpeed = kFastSpeed;
    speededUp = 1;
}

void cIADTeam::Event_VehicleDamaged() {
    const Vehicle playerVehicle = Player().GetVehicle();
    // With the player at the wheel the team has lost its car, so everything is let go and the
    // damage is not looked at.
    if (vehicle.IsValid() && playerVehicle.Equals(vehicle)) {
        Cleanup();
        return;
    }
    // Low health speeds the car up whoever caused it, as long as someone is driving. Hits by the
    // player are the second way, counted below.
    if (speededUp == 0 && vehicle.GetDriver(false).IsValid() && vehicle.GetHealth() <= kSpeedUpHealth) SpeedUp();
    const Entity damager = vehicle.GetLastDamager();
    // Damage counts as the player's when it comes from the player or from the vehicle the player
    // is in.
    const bool byPlayer = damager.IsValid() && (damager.Equals(Player()) ||
                                                (playerVehicle.IsValid() && damager.Equals(playerVehicle)));
    if (byPlayer) {
        // The agents are turned hostile once, on the first such hit, while the hit count goes on
        // rising.
        if (pedsProvoked == 0) {
            for (cSimplePed* agent : {&pedA, &pedB}) {
                if (agent->IsUp()) agent->ped.SetAIFlag(kEnemyFlag);
            }
            pedsProvoked = 1;
        }
        ++hitCount;
        if (hitCount == kSpeedUpHits && speededUp == 0) SpeedUp();
    }
    // Checked last, so a wrecked car leads to the bail-out whoever hit it.
    if (!vehicle.IsDrivable()) SetState(MVK_SCRIPT_FN(cIADTeam::State_TeamBail));
}

void cIADTeam::State_TeamBail() {
    // Ended first, or the route could go on giving orders to a car its crew is leaving.
    route.End();
    vehicle.SetDamagedBy(0);
    for (cSimplePed* agent : {&pedA, &pedB}) {
        if (!agent->IsUp()) continue;
        agent->ped.FleeFrom(vehicle, kFleeFlags);
        agent->ped.SetScriptByte(0);
    }
    // The wait runs even with no agent left, so the attack state and its arrival callback still
    // follow.
    WaitFrames(kBailFrames, MakeCallback(MVK_SCRIPT_FN(cIADTeam::Event_TeamBailComplete)));
}

void cIADTeam::Event_TeamBailComplete() { SetState(MVK_SCRIPT_FN(cIADTeam::State_PedsAttackPlayer)); }

void cIADTeam::State_PedsAttackPlayer() {
    for (cSimplePed* agent : {&pedB, &pedA}) {
        if (!agent->IsUp()) continue;
        if (agent->blip.IsValid()) ConfigureMarker(agent->blip, 5, 2, kMarkerScale, 0);
        agent->ped.SetAIFlag(kEnemyFlag);
        agent->ped.KillTarget(Player(), 0);
        agent->ped.SetDamagedBy(1);
    }
    // One distance, from the player to the car, decides for both agents; their own positions are
    // not looked at.
    if (IsUp(vehicle) && InFlatCircle(Player().GetPosition(), vehicle.GetPosition(), 60)) {
        for (cSimplePed* agent : {&pedA, &pedB}) {
            if (agent->IsUp()) agent->ped.SetIdle(kIdleFlags, false);
        }
    }
    // Fires whether or not the agents or the car are still there, and before the callbacks are
    // cleared below.
    arrival.Fire();
    // The text appears only while the car is still there to be taken: alive, drivable and without
    // the player in it.
    if (IsUp(vehicle) && !Player().GetVehicle().Equals(vehicle) && vehicle.IsDrivable()) {
        PrintObjective(kAgentsAttackText, kObjectiveFrames, true, true);
    }
    // Passive from here on.
    ClearCallbacks();
}

void cIADTeam::JoinAmbush(cCoverManager& cover) {
    for (cSimplePed* agent : {&pedA, &pedB}) {
        if (!agent->IsUp()) continue;
        // The result can be ignored, because JoinCover sets both flags even when the cover manager
        // has no room. 13 is kEnemyFlag.
        agent->JoinCover(cover, 13, 4);
        agent->ped.SetDamagedBy(1);
    }
}

// --- cAtkCar --------------------------------------------------------------------

bool cAtkCar::Create(const ModelRequest& request, const sFixedVector& position, int32_t heading) {
    vehicle.Assign(creation::CreateVehicle(request, 0, 1, 0));
    // Only a missing car fails the call; the roof prop and the crew may each be missing. The
    // target and the first state are left to the caller.
    if (!vehicle.IsValid()) return false;
    vehicle.SetHealth(kFullHealth);
    vehicle.SetPosition(position, 1, 1);
    vehicle.SetHeading(heading);
    vehicle.SetDriveSpeed(15);
    vehicle.SetAvoidanceMargin(20);
    vehicle.SetColour(7);
    vehicle.SetActive(true);
    vehicle.SetScriptByte(0);
    if (IsUp(vehicle)) {
        roofProp = creation::CreateDynamicProp(kRoofPropClass, 0);
        if (roofProp.IsValid()) {
            roofProp.AttachTo(vehicle, {0, 0, 2 * kFixedOne}, 2);
            roofProp.SetTargetable(false);
        }
    }
    SetUpCrew(pedA, 0);
    SetUpCrew(pedB, 1);
    spinning = 0;
    return true;
}

void cAtkCar::SetUpCrew(cSimplePed& member, int32_t seat) {
    if (!member.CreateInVehicle(kCrewType, vehicle, seat)) return;
    const Ped& ped = member.ped;
    ped.SetAIFlag(17);
    // Create and Cleanup leave crewProvoked alone, so once a crew has been provoked the next one
    // made by this object is hostile from the start.
    if (crewProvoked != 0) ped.SetAIFlag(kEnemyFlag);
    ped.GiveWeapon(8, -1, false);
    ped.SetDriveBy(true, false);
    ped.SetActive(true);
    ped.SetScriptByte(0);
    const int32_t r = RandomInt(0, 4);
    if (r == 0 || r == 1) ped.SetWeaponSkill(1820);
    ped.SetBurstLength(RandomInt(20, 30));
    ped.SetAccuracy(RandomInt(38, 42));
    if (member.blip.IsValid()) ConfigureMarker(member.blip, 5, 2, kMarkerScale, 0);
    member.SetState(MVK_SCRIPT_FN(cSimplePed::State_Null));
}

void cAtkCar::OnEnterState() {
    if (IsUp(vehicle)) {
        vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAtkCar::Cleanup)));
        vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cAtkCar::Event_Damaged)));
        Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cAtkCar::Event_VehicleEntered)));
    }
    // Without its target the car has no task, so the target's death ends it like its own.
    if (IsUp(target)) target.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAtkCar::Cleanup)));
}

// Draws the style of pursuit anew on each entry, also after a reposition or a spin-out. A draw of
// 10 drives straight at the target, 50 keeps to a range of 5 units, and 90 aims 5 units to one
// side and 2 ahead.
void cAtkCar::State_ChaseTarget() {
    const int32_t r = RandomInt(0, 100);
    vehicle.SetDriveSpeed(120);
    if (r < 20) {
        vehicle.DriveToEntity(target, true, true, 8, kSteerRange, kSteerStep);
    } else if (r < 80) {
        vehicle.DriveToEntityRange(target, 5 * kFixedOne, true, true, 0x20004220u, kSteerRange, kSteerStep);
    } else {
        const int32_t side = RandomInt(0, 10) > 4 ? 5 : -5;
        vehicle.DriveToEntityOffset(target, {side * kFixedOne, 2 * kFixedOne, 0}, true, true, 0x20004220u,
                                    kSteerRange, kSteerStep);
    }
    vehicle.OnFarFromEntity(target, kOutOfRange * kFixedOne,
                            MakeCallback(MVK_SCRIPT_FN(cAtkCar::Event_OutOfTargetRange)));
}

void cAtkCar::Event_OutOfTargetRange() { SetState(MVK_SCRIPT_FN(cAtkCar::State_Wandering)); }

void cAtkCar::State_Wandering() {
    if (!IsUp(target) || !IsUp(vehicle)) {
        Cleanup();
        return;
    }
    vehicle.SetDriveSpeed(120);
    vehicle.OnStuck(MakeCallback(MVK_SCRIPT_FN(cAtkCar::Event_Reposition)));
    // The car is to be moved out of sight, so it waits to leave the screen. One that gets stuck
    // goes on at once, but State_Reposition tests the screen again.
    if (vehicle.IsOnScreen()) {
        vehicle.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cAtkCar::Event_Reposition)));
    } else {
        SetState(MVK_SCRIPT_FN(cAtkCar::State_Reposition));
    }
}

void cAtkCar::Event_Reposition() { SetState(MVK_SCRIPT_FN(cAtkCar::State_Reposition)); }

void cAtkCar::State_Reposition() {
    // A car that may not come back is given up here instead.
    if (mayReposition == 0) {
        Cleanup();
        return;
    }
    if (!IsUp(vehicle) || !IsUp(target)) {
        Cleanup();
        return;
    }
    vehicle.SetHealth(kFullHealth);
    sFixedVector point{};
    int32_t pointHeading = 0;
    // The search for a point 40 units behind the target is made only when the car is off screen.
    if (!vehicle.IsOnScreen() && FindVehicleSpawnPoint(target.GetOffsetPosition({0, -40 * kFixedOne, 0}),
                                                       target.GetHeading(), point, pointHeading, 0, 0)) {
        vehicle.SetPosition(point, 1, 1);
        // Has to come before Push, which takes its direction from the car's heading.
        vehicle.TurnToFaceEntity(target);
        Push(vehicle);
        SetState(MVK_SCRIPT_FN(cAtkCar::State_ChaseTarget));
        return;
    }
    // Tries again through the event, so each attempt repeats the checks on the car and the target.
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cAtkCar::Event_Reposition)));
}

void cAtkCar::State_SpinOut() {
    // While this is set Event_Damaged returns at once, so further hits cannot restart the spin.
    // Event_SpinOutTimeOut clears it before the chase resumes.
    spinning = 1;
    const int32_t frames = RandomInt(kSpinFrames[0], kSpinFrames[1]);
    vehicle.Reverse(RandomInt(0, 2) == 0 ? 2u : 1u, static_cast<uint32_t>(frames));
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cAtkCar::Event_SpinOutTimeOut)));
}

void cAtkCar::Event_SpinOutTimeOut() {
    spinning = 0;
    SetState(MVK_SCRIPT_FN(cAtkCar::State_ChaseTarget));
}

void cAtkCar::ProvokeCrew() {
    // Remembered as well as applied, for crew members created later.
    crewProvoked = 1;
    for (cSimplePed* member : {&pedB, &pedA}) {
        if (member->IsUp()) member->ped.SetAIFlag(kEnemyFlag);
    }
}

void cAtkCar::Event_Damaged() {
    if (spinning != 0) return;
    const Vehicle playerVehicle = Player().GetVehicle();
    if (!playerVehicle.IsValid()) return;
    const Entity damager = vehicle.GetLastDamager();
    const bool byVehicle = damager.IsValid() && damager.Equals(playerVehicle);
    const bool byPlayer = damager.IsValid() && damager.Equals(Player());
    // The spin-out's state change comes first; the provoking below still runs.
    if (byVehicle && vehicle.GetLastDamageType() == kRamDamageType) SetState(MVK_SCRIPT_FN(cAtkCar::State_SpinOut));
    if (crewProvoked == 0 && (byPlayer || byVehicle)) ProvokeCrew();
}

void cAtkCar::Event_VehicleEntered() {
    // The hook reports any vehicle the player enters, so the car is compared first.
    if (vehicle.IsValid() && Player().GetVehicle().Equals(vehicle)) SetState(MVK_SCRIPT_FN(cAtkCar::State_TeamBail));
}

void cAtkCar::State_TeamBail() {
    for (cSimplePed* member : {&pedA, &pedB}) {
        if (member->IsUp()) member->ped.FleeFrom(vehicle, kFleeFlags);
    }
    WaitFrames(kBailFrames, MakeCallback(MVK_SCRIPT_FN(cAtkCar::Event_TeamBailComplete)));
}

void cAtkCar::Event_TeamBailComplete() { SetState(MVK_SCRIPT_FN(cAtkCar::State_PedsAttackPlayer)); }

void cAtkCar::State_PedsAttackPlayer() {
    for (cSimplePed* member : {&pedB, &pedA}) {
        if (!member->IsUp()) continue;
        if (member->blip.IsValid()) ConfigureMarker(member->blip, 5, 2, kMarkerScale, 0);
        // Earlier enemies are dropped before the kill order, leaving the player as the one to go
        // for.
        member->ped.ClearEnemies();
        member->ped.KillTarget(Player(), 0x20D00000u);
        member->ped.SetDamagedBy(1);
    }
    // The first check is made at once; later ones come every 5 frames.
    Update_PedsAttackPlayer();
}

void cAtkCar::Update_PedsAttackPlayer() {
    const sFixedVector playerAt = Player().GetPosition();
    for (const cSimplePed* member : {&pedA, &pedB}) {
        if (!member->IsUp()) continue;
        const sFixedVector at = member->ped.GetPosition();
        // One living member within range of the player or of a living target keeps the fight
        // going. If both are dead or too far off, the loop runs out and the team is cleaned up.
        if (InFlatCircle(playerAt, at, kGiveUpRange) ||
            (IsUp(target) && InFlatCircle(target.GetPosition(), at, kGiveUpRange))) {
            WaitFrames(5, MakeCallback(MVK_SCRIPT_FN(cAtkCar::Update_PedsAttackPlayer)));
            return;
        }
    }
    SetState(MVK_SCRIPT_FN(cAtkCar::Cleanup));
}

void cAtkCar::Cleanup() {
    ClearCallbacks();
    ReleasePeds();
    if (roofProp.IsValid()) roofProp.Reset();
    if (target.IsValid()) target.Reset();
    if (vehicle.IsValid()) {
        // The order needs the handle, so it comes before Reset. A car the player has taken is not
        // sent off.
        if (vehicle.IsAlive() && !Player().GetVehicle().Equals(vehicle)) vehicle.DriveWander(true, 33, kFixedOne);
        vehicle.Reset();
    }
    // Cleared so that a car created later on this object reacts to damage.
    spinning = 0;
}

}  // namespace hesb03
