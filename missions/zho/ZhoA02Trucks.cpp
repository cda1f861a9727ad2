/*
 * Drives a bomb truck from creation to clean-up as a state machine. The truck goes to a route
 * point, then at a stash car, parks, and waits for the player to come close and play the defusal
 * game, which ends in a defused bomb or an explosion. Two helper processes serve it: one runs the
 * on-screen countdown and reports back through an owner handle, the other switches the truck's
 * push forces as it comes on and off screen. Outcomes reach the mission through the arrived,
 * defused and destroyed handles. After each of these is fired the code goes on only if the check
 * says the holder still stands. Create must come first, since it resets the flags and the
 * difficulty.
 */
#include "missions/zho/ZhoA02Trucks.h"

#include <cmath>

#include "engine/core/Process.h"
#include "engine/core/RandomInt.h"
#include "missions/main/ContextHelp.h"
#include "script/library/ScriptFunctions.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace zhoa02 {

// One entry per stash car, indexed by the same car number that SetTarget passes to the host, so
// the order must match the host's. Values are fixed point at 4096 to the unit: 2200330 is about
// 537 units.
const std::array<sFixedVector, kStashCars> cBombTruck::kRoutePoints{{
    {2200330, -2173255, 0},
    {2660106, -1456824, 0},
    {1659002, -1765089, 0},
}};

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kBombMarkerKind = 1;
constexpr int32_t kMarkerPulse = 1;
constexpr int32_t kEnemyColour = 5;
constexpr int32_t kSmallMarker = 2048;
constexpr int32_t kCrewWeaponSkill = 6370;
constexpr int32_t kPistol = 5;
constexpr int32_t kSmokeLevel = 6;
constexpr int32_t kTruckHandling = 13;
constexpr int32_t kCrawlSpeed = 6;
constexpr int32_t kApproachSpeed = 15;
constexpr int32_t kAngrySpeed = 20;
constexpr int32_t kFlatOutSpeed = 120;
constexpr int32_t kBurningDamagePercent = 200;
constexpr int32_t kHeavyMode = 3;
constexpr int32_t kParkedMode = 1;
constexpr int32_t kWreckMode = 7;
// This is kRouteDrive with bits 0x2000 and 0x4000 added. SetTarget uses it for the first order,
// and State_OnRoute then repeats the drive with plain kRouteDrive.
constexpr uint32_t kRouteSetOffDrive = 0x20006000;
constexpr uint32_t kRouteDrive = 0x20000000;
constexpr int32_t kDriveLead = 4096;
constexpr uint32_t kPushForces = 8;
// 24 is 16 + 8, so this mask includes the kPushForces bit. Allowing push forces after blocking
// these would undo part of the block.
constexpr uint32_t kParkedForces = 24;
constexpr uint32_t kAllForces = 31;
constexpr uint32_t kWanderMode = 33;
constexpr int32_t kBigBlastKind = 6;
constexpr int32_t kSmallBlastKind = 2;
constexpr int32_t kBlastSize = 4096;
constexpr int32_t kBlastRise = 409;
// Health limits for Event_Damaged: below 64 gives level 3, 64 to 239 gives level 2, and 240 or
// more gives level 1 at most.
constexpr int32_t kBadlyHurt = 64;
constexpr int32_t kHurt = 240;
constexpr uint16_t kTextDefuseTheBomb = 1335;
constexpr uint16_t kTextGetIn = 1336;
constexpr uint16_t kTextDefused = 1339;
constexpr int32_t kObjectiveFrames = 300;
constexpr int32_t kDefusedFrames = 210;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The root is taken in double and cut down to a whole number, so the result is in the same
// fixed-point units as the positions and can be compared directly with the radius constants.
int32_t Distance(const sFixedVector& a, const sFixedVector& b) {
    return static_cast<int32_t>(std::sqrt(static_cast<double>(DistanceSquared(a, b))));
}

void Objective(uint16_t text, int32_t frames) { PrintObjective(text, frames, true, true); }

// A stash car a truck can still drive at.
bool IsEligibleStashCar(const Vehicle& car) {
    // Stricter than the IsUp test in SetTarget: a burning car or one with no health left is passed
    // over, so a search can come back empty while a car still counts as alive.
    return IsUp(car) && (static_cast<uint32_t>(car.IsOnFire()) & 1u) == 0 && car.GetHealth() >= 1;
}

// The validity test comes first so that two empty handles can't pass for a match when the player
// is on foot.
bool PlayerIsIn(const Vehicle& vehicle) {
    const Vehicle sitting = Player().GetVehicle();
    return sitting.IsValid() && sitting.Equals(vehicle);
}

}  // namespace

// --- the countdown --------------------------------------------------------------

void cBombTruckTimer::Start(int32_t frames) {
    startFrames = frames;
    currentFrames = frames;
    counter.Create(MissionHudLeftX(), kCounterY, kCountDown, kLabelText, &currentFrames, nullptr, 0);
    counter.OnExpired(MakeCallback(MVK_SCRIPT_FN(cBombTruckTimer::Event_TimeOver)));
}

// Can be called when no countdown was started, as cBombTruck::Cleanup does for every truck.
// Callbacks are dropped before the value is set to zero, so that the forced zero isn't taken for a
// real expiry.
void cBombTruckTimer::Stop() {
    ClearCallbacks();
    if (counter.Exists()) {
        counter.SetValue(0);
        counter.Destroy();
    }
}

void cBombTruckTimer::Event_TimeOver() {
    ClearCallbacks();
    // The owner handle leads to cBombTruck::Event_TimeOver. On a false result the method leaves at
    // once and uses no member again.
    if (!owner.FireAndCheckHolder()) return;
    Stop();
}

// --- the on-screen watcher ------------------------------------------------------

void cBombTruckScnHandler::OnEnterState() {
    // The death hook is set on state entry, so both watching states share it and add only their
    // own visibility callback.
    if (IsUp(watched)) watched.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBombTruckScnHandler::Cleanup)));
}

// Picks the first state from what is true now. From then on the two states hand over to each other
// until Cleanup.
void cBombTruckScnHandler::Watch(const Vehicle& vehicle) {
    watched.Assign(vehicle);
    if (watched.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(cBombTruckScnHandler::State_OnScreen));
    } else {
        SetState(MVK_SCRIPT_FN(cBombTruckScnHandler::State_OffScreen));
    }
}

void cBombTruckScnHandler::State_OnScreen() {
    if (!IsUp(watched)) return;
    watched.AllowForces(kPushForces);
    // Visibility is tested again before waiting for a change. If the truck has already left the
    // screen, waiting for it to leave could miss the change and keep the wrong forces.
    if (!watched.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(cBombTruckScnHandler::State_OffScreen));
        return;
    }
    watched.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cBombTruckScnHandler::Event_OffScreen)));
}

void cBombTruckScnHandler::State_OffScreen() {
    if (!IsUp(watched)) return;
    watched.BlockForces(kPushForces);
    if (watched.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(cBombTruckScnHandler::State_OnScreen));
        return;
    }
    watched.OnVisible(MakeCallback(MVK_SCRIPT_FN(cBombTruckScnHandler::Event_OnScreen)));
}

void cBombTruckScnHandler::Event_OnScreen() { SetState(MVK_SCRIPT_FN(cBombTruckScnHandler::State_OnScreen)); }

void cBombTruckScnHandler::Event_OffScreen() { SetState(MVK_SCRIPT_FN(cBombTruckScnHandler::State_OffScreen)); }

void cBombTruckScnHandler::Cleanup() {
    ClearCallbacks();
    if (!watched.IsValid()) return;
    // The off-screen state may have left push forces blocked, so a live truck gets them back
    // before the handle is let go. Callers that want them blocked must do so after this.
    if (watched.IsAlive()) watched.AllowForces(kPushForces);
    watched.Reset();
}

// --- the truck ------------------------------------------------------------------

void cBombTruck::SetUpCrewman(cSimpleBombPed& member, bool driver) {
    const Ped& ped = member.ped;
    ped.AddFriendType(kGunmanFriendType);
    ped.GiveWeapon(kTeamWeapon, -1, false);
    ped.SetDriveBy(true, false);
    ped.SetMoverBit0Inverse(1);
    if (driver) ped.SetScriptByte(1);
    if (ped.IsAlive()) {
        ped.SetWeaponSkill(kCrewWeaponSkill);
        ped.SetBurstLength(RandomInt(28, 32));
        ped.SetAccuracy(RandomInt(33, 37));
    }
    if (member.marker.IsValid()) ConfigureMarker(member.marker, kEnemyColour, 2, kFixedOne, 0);
    member.SetState(MVK_SCRIPT_FN(cSimpleBombPed::State_Null));
}

// If the vehicle can't be made, this returns before any flag or handle is changed. Otherwise free
// is cleared near the end and the watcher starts last, on the finished truck. crew1 takes seat 0
// as driver and crew2 seat 1; without a crew both slots are left alone.
void cBombTruck::Create(const ModelRequest& model, const sFixedVector& position, int32_t heading,
                        const sCallbackHandle& defusedCallback, bool withCrew) {
    truck = creation::CreateVehicle(model, kFirstPlayer, 1, 0);
    if (!truck.IsValid()) return;
    truck.SetPosition(position, 0, 0);
    truck.SetHeading(heading);
    truck.SetHealth(kFullHealth);
    truck.SetDamagedBy(1);
    truck.SetTargetable(true);
    truck.SetMoverBit0Inverse(0);
    truck.SetScriptByte(0);
    truck.BlockForces(kPushForces);
    truck.SetMode(kHeavyMode);
    if (withCrew) {
        if (crew1.CreateInVehicle(kCrewModel, truck, 0)) SetUpCrewman(crew1, true);
        if (crew2.CreateInVehicle(kCrewModel, truck, 1)) SetUpCrewman(crew2, false);
    }
    truck.SetSmokeLevel(kSmokeLevel);
    truck.SetHandling(kTruckHandling);
    driveValue = kCrawlSpeed;
    truck.SetDriveSpeed(kCrawlSpeed);
    truck.SetDoorsLocked(true);
    truckMarker = CreateMarkerOnEntity(truck, kMarkerKind, kMarkerPulse);
    defusedHandle = defusedCallback;
    atTarget = 0;
    defused = 0;
    damageLevel = 0;
    quit = 0;
    // Puts every new truck at level 0, so a caller that wants a harder one must call SetDifficulty
    // after Create.
    SetDifficulty(0);
    free = 0;
    if (truck.IsAlive()) watcher.Watch(truck);
}

// All weapons go first, so a change of level leaves no earlier weapon behind. With crewWeapon 0
// the member stays unarmed and drive-by is turned off.
void cBombTruck::ArmCrew(cSimpleBombPed& member) {
    if (!member.IsLive()) return;
    member.ped.RemoveAllWeapons();
    member.ped.SetDriveBy(crewWeapon != 0, false);
    if (crewWeapon != 0) member.ped.GiveWeapon(crewWeapon, -1, false);
}

// Level 0 disarms the crew, level 1 gives pistols and any other level the team weapon. At
// kExplodingLevel the truck also blows up on arrival instead of starting a countdown. The
// countdown length is stored here and read in State_AtTarget, so a change after arrival doesn't
// alter a running countdown.
void cBombTruck::SetDifficulty(int32_t level) {
    if (level == 0) {
        crewWeapon = 0;
    } else if (level == 1) {
        crewWeapon = kPistol;
    } else {
        crewWeapon = kTeamWeapon;
        if (level == kExplodingLevel) explodeOnArrival = 1;
    }
    ArmCrew(crew1);
    ArmCrew(crew2);
    difficulty = level;
    countdownFrames = CountdownFrames(level);
}

// On false nothing has changed: target, route and state stay as they were, which lets
// Update_TargetDeadTooEarly simply try again. On success the truck heads for the car's route point
// first, and for the car itself only after reaching it.
bool cBombTruck::SetTarget(int32_t car) {
    if (host == nullptr || car < 0 || car >= kStashCars) return false;
    const Vehicle& vehicle = host->StashCarVehicle(car);
    if (!IsUp(vehicle)) return false;
    target.Assign(vehicle);
    routePoint = kRoutePoints[static_cast<size_t>(car)];
    truck.DriveToPosition(routePoint, true, true, kRouteSetOffDrive, kDriveLead, kDriveLead);
    SetState(MVK_SCRIPT_FN(cBombTruck::State_OnRoute));
    return true;
}

// Returns -1 with distance 0 when no car qualifies, so the index must be tested and not the
// distance. A tie goes to the later car: distances of 500, 300 and 300 give car 2.
int32_t cBombTruck::FindNearestStashCar(const sFixedVector& point, int32_t& distance) const {
    int32_t nearest = -1;
    distance = 0;
    if (host == nullptr) return nearest;
    for (int32_t car = 0; car < kStashCars; ++car) {
        const Vehicle& vehicle = host->StashCarVehicle(car);
        if (!IsEligibleStashCar(vehicle)) continue;
        const int32_t d = Distance(vehicle.GetPosition(), point);
        if (nearest < 0 || d <= distance) {
            nearest = car;
            distance = d;
        }
    }
    return nearest;
}

void cBombTruck::StopWatcher() { watcher.Cleanup(); }

void cBombTruck::ReplaceMarkerWithBombMarker(Marker& marker) {
    marker.Clear();
    marker = CreateMarkerOnEntity(truck, kBombMarkerKind, kMarkerPulse);
    if (marker.IsValid()) ConfigureMarker(marker, kEnemyColour, 0, kFixedOne, 0);
}

void cBombTruck::OnEnterState() {
    if (IsUp(truck)) {
        truck.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_Dead)));
        truck.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_Damaged)));
        // Catching fire changes the driving only while the truck is under way. Once atTarget is
        // set this hook is no longer added.
        if (atTarget == 0) truck.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_OnFire)));
    }
    // Points the countdown back at the truck on state entry, so it is in place before
    // State_AtTarget starts the countdown.
    countdown.owner = MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_TimeOver));
}

// --- driving --------------------------------------------------------------------

void cBombTruck::State_OnRoute() {
    // Remembered for Event_ReverseEnd, which goes back to this state or to State_DirectToTarget
    // according to this flag.
    onRoute = 1;
    truck.DriveToPosition(routePoint, true, true, kRouteDrive, kDriveLead, kDriveLead);
    truck.OnStuck(MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_Reverse)));
    truck.OnNearPoint(routePoint, kRouteArrival, MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_OnRouteFinished)));
    truck.SetScriptByte(0);
}

void cBombTruck::Event_Reverse() { SetState(MVK_SCRIPT_FN(cBombTruck::State_Reverse)); }

void cBombTruck::State_Reverse() {
    truck.SetDriverIdle();
    const int32_t r = RandomInt(0, 5);
    // A draw of 2 picks manoeuvre 10 and a draw of 1 picks 9. Every other draw gives 8, which
    // makes it the likeliest.
    const uint32_t manoeuvre = r == 2 ? 10u : (r == 1 ? 9u : 8u);
    truck.Reverse(manoeuvre, kReverseFrames);
    WaitFrames(kReverseFrames, MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_ReverseEnd)));
}

void cBombTruck::Event_ReverseEnd() {
    if (onRoute != 0) {
        SetState(MVK_SCRIPT_FN(cBombTruck::State_OnRoute));
    } else {
        SetState(MVK_SCRIPT_FN(cBombTruck::State_DirectToTarget));
    }
}

void cBombTruck::Event_OnRouteFinished() {
    StopWatcher();
    truck.AllowForces(kPushForces);
    SetState(MVK_SCRIPT_FN(cBombTruck::State_DirectToTarget));
}

void cBombTruck::State_DirectToTarget() {
    // The car may have been destroyed during the route or while reversing, before any death
    // callback on it was set, so it is checked on entry.
    if (!IsUp(target)) {
        SetState(MVK_SCRIPT_FN(cBombTruck::State_TargetDeadTooEarly));
        return;
    }
    target.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_TargetDeadTooEarly)));
    StopWatcher();
    // Cleared so that a truck that gets stuck from here on resumes this approach after reversing
    // and not the route.
    onRoute = 0;
    driveValue = kApproachSpeed;
    truck.SetDriveSpeed(kApproachSpeed);
    truck.DriveToEntity(target, true, false, kRouteDrive, kDriveLead, kDriveLead);
    truck.OnNearEntity(target, kTargetArrival,
                       MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_DirectToTargetFinished)));
    truck.OnStuck(MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_Reverse)));
}

void cBombTruck::Event_TargetDeadTooEarly() { SetState(MVK_SCRIPT_FN(cBombTruck::State_TargetDeadTooEarly)); }

void cBombTruck::State_TargetDeadTooEarly() {
    if (IsUp(truck)) {
        for (cSimpleBombPed* member : {&crew2, &crew1}) {
            // Only crew members outside the truck run from it. Those still aboard stay, since the
            // truck may yet be sent to another car.
            if (member->IsLive() && !member->ped.GetVehicle().Equals(truck)) member->ped.FleeFrom(truck, 0);
        }
    }
    Update_TargetDeadTooEarly();
}

// Looks for the stash car nearest the truck and tries again every frame until SetTarget accepts
// one. SetTarget changes the state itself, so the loop ends there.
void cBombTruck::Update_TargetDeadTooEarly() {
    int32_t distance = 0;
    const int32_t car = FindNearestStashCar(truck.GetPosition(), distance);
    if (car >= 0 && SetTarget(car)) return;
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cBombTruck::Update_TargetDeadTooEarly)));
}

void cBombTruck::Event_DirectToTargetFinished() { SetState(MVK_SCRIPT_FN(cBombTruck::State_AtTarget)); }

// --- at the car -----------------------------------------------------------------

void cBombTruck::State_AtTarget() {
    ClearCallbacks();
    atTarget = 1;
    // The watcher must stop before the forces are blocked: its Cleanup allows push forces, which
    // are part of kParkedForces.
    StopWatcher();
    truck.BlockForces(kParkedForces);
    // A burning truck or one at the exploding level skips the countdown and the defusal, and
    // arrived isn't fired for it.
    if (truck.IsOnFire() || explodeOnArrival != 0) {
        SetState(MVK_SCRIPT_FN(cBombTruck::State_Explode));
        return;
    }
    truck.SetDriverIdle();
    truck.BringToStop(true);
    truck.SetTargetable(false);
    truck.SetScriptByte(1);
    truck.SetDoorsLocked(false);
    truck.SetProofs(true, false, false, false, false, true, false, false, false);
    ReplaceMarkerWithBombMarker(truckMarker);
    Objective(kTextDefuseTheBomb, kObjectiveFrames);
    countdown.Start(countdownFrames);
    // Fired once the countdown is running and before the next state is set. If the check fails,
    // the truck isn't touched again.
    if (!arrived.FireAndCheckHolder()) return;
    SetState(MVK_SCRIPT_FN(cBombTruck::State_WaitToGetClose));
}

// Puts a truck straight into the waiting stage without the drive. Unlike State_AtTarget it starts
// no countdown, prints no objective and doesn't fire arrived. It returns false and changes nothing
// when there is no host, the number is out of range or the car isn't alive.
bool cBombTruck::ParkAtStashCar(int32_t car) {
    if (host == nullptr || car < 0 || car >= kStashCars) return false;
    const Vehicle& vehicle = host->StashCarVehicle(car);
    if (!IsUp(vehicle)) return false;
    target.Assign(vehicle);
    atTarget = 1;
    StopWatcher();
    truck.BlockForces(kPushForces);
    truck.SetTargetable(false);
    truck.SetScriptByte(2);
    truck.SetDoorsLocked(false);
    truck.BlockForces(kParkedForces);
    truck.SetMode(kParkedMode);
    for (cSimpleBombPed* member : {&crew1, &crew2}) {
        if (member->marker.IsValid()) ConfigureMarker(member->marker, kEnemyColour, 3, kFixedOne, 0);
    }
    ReplaceMarkerWithBombMarker(truckMarker);
    SetState(MVK_SCRIPT_FN(cBombTruck::State_WaitToGetClose));
    return true;
}

void cBombTruck::State_WaitToGetClose() {
    atTarget = 1;
    Update_StateWaitToGetClose();
}

void cBombTruck::Update_StateWaitToGetClose() {
    if (truck.IsValid() && Distance(Player().GetPosition(), truck.GetPosition()) < kPlayerClose) {
        OnPlayerClose();
        return;
    }
    // Checks again every 10 frames by calling this method and not by entering the state anew, so
    // the hooks from OnEnterState aren't set each time.
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cBombTruck::Update_StateWaitToGetClose)));
}

void cBombTruck::OnPlayerClose() {
    truck.SetDoorsLocked(false);
    truck.SetProofs(true, false, false, false, false, true, false, false, false);
    truck.SetTargetable(false);
    InitGpsRoute();
    for (cSimpleBombPed* member : {&crew1, &crew2}) {
        if (!member->IsLive()) continue;
        const Ped& ped = member->ped;
        // Armed crews, level 1 and up, attack the stash car, or the player if the car is gone, and
        // move to their timed flee state. At level 0 they have no weapon and run from the player
        // at once.
        if (difficulty >= 1) {
            SetPedWeaponStats(ped, crewWeapon);
            ped.ClearEnemies();
            if (IsUp(target)) {
                ped.KillTarget(target, 0);
            } else {
                ped.KillTarget(Player(), 0);
            }
            member->SetState(MVK_SCRIPT_FN(cSimpleBombPed::State_TimedFlee));
            if (member->marker.IsValid()) ConfigureMarker(member->marker, kEnemyColour, 2, kSmallMarker, 0);
        } else {
            ped.ClearEnemies();
            ped.FleeFrom(Player(), 0);
            if (member->marker.IsValid()) ConfigureMarker(member->marker, kEnemyColour, 3, kFixedOne, 0);
        }
    }
    SetState(MVK_SCRIPT_FN(cBombTruck::State_MiniGameTrigger));
}

// --- the bomb game --------------------------------------------------------------

void cBombTruck::OpenGame() {
    ContextHelp().SetHold(true);
    gameOpen = 1;
    if (host != nullptr) {
        host->SetMiniGameRunning(true);
        host->ShowStashHealthBar(false);
    }
}

// Restores the help and the host's display but doesn't end the game on the PDA screen. Paths that
// stop a running game also call EndPdaMiniGame.
void cBombTruck::CloseGame() {
    gameOpen = 0;
    if (host != nullptr) {
        host->SetMiniGameRunning(false);
        host->ShowStashHealthBar(true);
    }
    ClearAllHelp();
    ContextHelp().SetHold(false);
}

void cBombTruck::State_MiniGameTrigger() {
    Player().SetControlLock(1, 1);
    truck.SetDoorsLocked(false);
    // From here bombMarker stands in for truckMarker. Both are cleared first because this state is
    // entered again after a quit or after the player gets into another vehicle.
    truckMarker.Clear();
    bombMarker.Clear();
    bombMarker = CreateMarkerOnEntity(truck, kBombMarkerKind, kMarkerPulse);
    if (bombMarker.IsValid()) {
        ConfigureMarker(bombMarker, kEnemyColour, 0, kFixedOne, 0);
        bombMarker.SetRadius(kBombMarkerRadius);
    }
    Objective(kTextGetIn, kObjectiveFrames);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_MiniGame)));
}

void cBombTruck::Event_MiniGame() {
    // The enter event is not tied to this truck. For any other vehicle the trigger state is
    // entered again, which sets a new hook.
    if (PlayerIsIn(truck)) {
        SetState(MVK_SCRIPT_FN(cBombTruck::State_MiniGame));
    } else {
        SetState(MVK_SCRIPT_FN(cBombTruck::State_MiniGameTrigger));
    }
}

void cBombTruck::State_MiniGame() {
    bombMarker.Clear();
    ClearObjective();
    ClearAllObjectives();
    truck.SetDoorsLocked(false);
    OpenGame();
    // Refused, the game never opened: the player may get in again.
    if (!Player().StartBombDisposalGame(MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_MiniGameDoneWait)))) CloseGame();
}

void cBombTruck::Event_MiniGameDoneWait() {
    // Both results are read as soon as the game reports back and kept through the wait, so the
    // later states use these copies.
    quit = IsMiniGameQuit() ? 1 : 0;
    defused = IsBombDefused() ? 1 : 0;
    SetState(MVK_SCRIPT_FN(cBombTruck::State_MiniGameDoneWait));
}

void cBombTruck::State_MiniGameDoneWait() {
    WaitFrames(kGameDoneFrames, MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_MiniGameDone)));
}

void cBombTruck::Event_MiniGameDone() { SetState(MVK_SCRIPT_FN(cBombTruck::State_MiniGameDone)); }

void cBombTruck::State_MiniGameDone() {
    CloseGame();
    truck.SetDoorsLocked(false);
    if (quit == 0) {
        // A finished game goes on to State_TimeOver whether it was won or lost, and defused
        // decides there. Only a quit game can be tried again.
        SetState(MVK_SCRIPT_FN(cBombTruck::State_TimeOver));
        return;
    }
    defused = 0;
    EndPdaMiniGame();
    // The player has to be out of the truck before the trigger state returns, because that state
    // waits for him to enter and he would otherwise already be inside.
    if (PlayerIsIn(truck)) {
        Player().ExitVehicle(true, false, 1);
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_MiniGameDoneExitVehicle)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cBombTruck::State_MiniGameTrigger));
}

void cBombTruck::Event_MiniGameDoneExitVehicle() { SetState(MVK_SCRIPT_FN(cBombTruck::State_MiniGameTrigger)); }

// --- the end of the bomb --------------------------------------------------------

void cBombTruck::Event_TimeOver() { SetState(MVK_SCRIPT_FN(cBombTruck::State_TimeOver)); }

// Shared end for a finished game and an expired countdown. With defused set it reports success and
// cleans up; otherwise the truck explodes after kExplodeDelay frames. Cleanup leaves defused as it
// is, and the next Create resets it.
void cBombTruck::State_TimeOver() {
    if (gameOpen != 0) CloseGame();
    Player().SetControlLock(1, 1);
    EndPdaMiniGame();
    if (defused != 0) {
        Objective(kTextDefused, kDefusedFrames);
        if (!defusedHandle.FireAndCheckHolder()) return;
        Cleanup();
        return;
    }
    WaitFrames(kExplodeDelay, MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_Explode)));
}

void cBombTruck::Event_Explode() { SetState(MVK_SCRIPT_FN(cBombTruck::State_Explode)); }

void cBombTruck::State_Explode() {
    // Drops the truck's death hook before its health is set to zero below. Otherwise Event_Dead
    // could fire destroyed as well as Event_ExplodeDone.
    ClearCallbacks();
    // Sent here by the stage's countdown with the game still open.
    if (gameOpen != 0) {
        EndPdaMiniGame();
        CloseGame();
    }
    const sFixedVector p = truck.GetPosition();
    // The fireproof and other protections from parking are lifted so that nothing shields the
    // truck from the blast.
    truck.SetProofs(false, false, false, false, false, false, false, false, false);
    const sFixedVector player = Player().GetPosition();
    sFixedVector away{};
    // This points from the player to the truck, so the big blast lands two units beyond the truck,
    // on the far side from him. With the player at x 0 and the truck at x 40960, away.x is 4096
    // and the blast is at 49152.
    NormaliseVector(away, {p.x - player.x, p.y - player.y, p.z - player.z});
    if (IsPointVisible(p, kViewRadius, kFirstPlayer)) {
        creation::TriggerExplosion({p.x + 2 * away.x, p.y + 2 * away.y, p.z + 2 * away.z}, kBigBlastKind, kBlastSize, false, 0);
        creation::TriggerExplosion({p.x, p.y, p.z + kBlastRise}, kSmallBlastKind, kBlastSize, false, 0);
    }
    // The destruction doesn't depend on the explosions above, which are made only when the spot is
    // in view. Zero health finishes the truck, and the stash car too if it is within kBlastRadius.
    if (IsUp(target) && Distance(target.GetPosition(), p) < kBlastRadius) target.SetHealth(0);
    if (IsUp(truck)) truck.SetHealth(0);
    WaitFrames(kExplodeDoneFrames, MakeCallback(MVK_SCRIPT_FN(cBombTruck::Event_ExplodeDone)));
}

void cBombTruck::Event_ExplodeDone() {
    if (!destroyed.FireAndCheckHolder()) return;
    Cleanup();
}

// Handles a truck destroyed by something other than its own bomb. Destroyed is fired before the
// nearby stash car is blown up, so the mission hears of the truck first.
void cBombTruck::Event_Dead() {
    ClearCallbacks();
    // Destroyed with the game open: the app is closed first.
    if (gameOpen != 0) {
        EndPdaMiniGame();
        CloseGame();
    }
    if (!destroyed.FireAndCheckHolder()) return;
    if (IsUp(target) && Distance(target.GetPosition(), truck.GetPosition()) < kWreckRadius) target.Explode();
    Cleanup();
}

// --- damage ---------------------------------------------------------------------

void cBombTruck::Event_Damaged() {
    if (!IsUp(truck) || atTarget != 0) return;
    const Entity damager = truck.GetLastDamager();
    const cEntity* entity = damager.GetEntity();
    // Damage counts only when dealt by a mover that is the player or the vehicle he sits in. Other
    // damage leaves the crew's behaviour unchanged.
    if (entity == nullptr || !IsMoverTypeId(entity->GetTypeId())) return;
    const Vehicle sitting = Player().GetVehicle();
    if (!damager.Equals(Player()) && !(sitting.IsValid() && damager.Equals(sitting))) return;
    const int32_t health = truck.GetHealth();
    int32_t level = 0;
    if (health < kBadlyHurt) {
        level = 3;
    } else if (health < kHurt) {
        level = 2;
    } else {
        const int32_t type = truck.GetLastDamageType();
        // While health is 240 or more, damage types 3, 4 and 5 cause no reaction. At 239 the type
        // no longer matters and level 2 applies.
        if (type != 3 && type != 4 && type != 5) level = 1;
    }
    if (level > 0) RaiseDamageLevel(level);
}

// The level only goes up, and each step includes those below it. A jump from 0 to 3 sets the
// crew's flag, passes through speed 20 and ends at 120 with the higher damage percentage.
void cBombTruck::RaiseDamageLevel(int32_t level) {
    if (damageLevel >= level) return;
    if (level >= 1) {
        for (cSimpleBombPed* member : {&crew1, &crew2}) {
            if (member->IsLive()) member->ped.SetAIFlag(13);
        }
    }
    if (level >= 2) {
        driveValue = kAngrySpeed;
        truck.SetDriveSpeed(kAngrySpeed);
    }
    if (level >= 3) {
        driveValue = kFlatOutSpeed;
        truck.SetDriveSpeed(kFlatOutSpeed);
        truck.SetDamagePercent(kBurningDamagePercent);
        truck.SetMode(kWreckMode);
    }
    damageLevel = level;
}

// Gives the truck the same speed, damage percentage and mode as damage level 3, but leaves
// damageLevel alone.
void cBombTruck::Event_OnFire() {
    if (!IsUp(truck)) return;
    driveValue = kFlatOutSpeed;
    truck.SetDriveSpeed(kFlatOutSpeed);
    truck.SetDamagePercent(kBurningDamagePercent);
    truck.SetMode(kWreckMode);
    truck.SetDamagedBy(0);
}

// --- clean-up -------------------------------------------------------------------

void cBombTruck::Cleanup() {
    ClearCallbacks();
    countdown.Stop();
    if (gameOpen != 0) {
        EndPdaMiniGame();
        CloseGame();
    }
    StopWatcher();
    truckMarker.Clear();
    bombMarker.Clear();
    if (IsUp(truck)) {
        truck.SetDoorsLocked(false);
        truck.SetProofs(false, false, false, false, false, true, false, false, false);
        truck.SetTargetable(false);
    }
    for (cSimpleBombPed* member : {&crew1, &crew2}) {
        if (!member->IsLive()) continue;
        member->ped.ClearEnemies();
        // The order to attack is given while the ped handles are still held, before the crew slots
        // run their own Cleanup.
        member->ped.KillTarget(Player(), 0);
    }
    crew1.Cleanup();
    crew2.Cleanup();
    if (truck.IsValid()) {
        if (truck.IsAlive()) {
            truck.SetMode(kParkedMode);
            truck.AllowForces(kAllForces);
            truck.SetProofs(false, false, false, false, false, false, false, false, false);
            // A surviving truck drives off by itself unless the player is sitting in it. Its
            // handle is then dropped either way.
            if (!PlayerIsIn(truck)) truck.DriveWander(true, kWanderMode, kDriveLead);
        }
        truck.Reset();
    }
    if (target.IsValid()) target.Reset();
    free = 1;
}

}  // namespace zhoa02
