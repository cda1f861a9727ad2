/*
 * Puts the armed men's van on its route, sends a police car after the player and switches the
 * police's interest in him around the lock-up. The parts run by callbacks: a step arms a watch,
 * and the watch starts the next step. CreateVan has to come first for the van, since the route and
 * the crew's attack work on what it made. The route then loops between State_FollowRoute and its
 * waypoint callback until the last point, where routeEnd tells the listener. The police car and
 * the police switch do not touch the van; both measure from kLockupPoint.
 */
#include "missions/ken_a/kena05crew.h"

#include <utility>

#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena05 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kRoadRadius = 10 * kFixedOne;
constexpr int32_t kStopRadius = 5 * kFixedOne;
constexpr uint32_t kRoadDriveFlags = 0x20006021;
constexpr int32_t kDriveSpeed = 5 * kFixedOne;
constexpr int32_t kDriveScale = kFixedOne;
constexpr int32_t kVanDriveSetting = 20;
constexpr int32_t kVanDamagePercent = 200;
constexpr int32_t kVanHeading = 180;
constexpr int32_t kDefaultDriverType = 1;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kBlipShown = 2;
constexpr int32_t kWholeScale = kFixedOne;
constexpr int32_t kUnlimitedAmmo = -1;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

}  // namespace

// State_FollowRoute also reads this result to pick the way of driving, so the two radii must stay
// different. Waypoint 3 gives 10 units and road driving; waypoint 0 gives 5 units and the plain
// drive.
int32_t WaypointRadius(int32_t waypoint) { return waypoint >= 1 && waypoint <= 4 ? kRoadRadius : kStopRadius; }

// --- cAIEnemy ---------------------------------------------------------------

void cAIEnemy::CreateVan(const ModelRequest& model) {
    van = creation::CreateVehicle(model, kFirstPlayer, kDefaultDriverType, 0);
    van.SetByteSetting(kVanDriveSetting);
    van.SetDamagedBy(1);
    van.SetPosition(kVanRoute[0], 0, 0);
    van.SetHeading(kVanHeading);
    van.SetDamagePercent(kVanDamagePercent);
    van.SetColour(kVanColour);
    van.SetSelfRighting(true);
    // Seat 0 takes the driver and seat 1 the gunner; the van has to exist before either can be
    // created in it.
    for (const int32_t seat : {0, 1}) {
        cSuperAIPed& man = seat == 0 ? driver : gunner;
        man.CreateInVehicle(kCrewType, van, seat, 0);
        PrepareCrewMember(man);
    }
    vanMarker = CreateMarkerOnEntity(van, kMarkerKind, 1);
    van.SetHandling(kVanHandling);
    // The men sit in it from the start: without this the van would drive
    // off with its new driver before the player has come near.
    van.BringToStop(true);
}

void cAIEnemy::PrepareCrewMember(cSuperAIPed& man) {
    man.Reset(true);
    man.flags &= ~cSuperAIPed::kUsesCars;
    const Ped& ped = man.actor.ped;
    ped.RemoveAllWeapons();
    man.actor.restockWeapon = kCrewWeapon;
    ped.GiveWeapon(kCrewWeapon, kUnlimitedAmmo, false);
    man.flags |= cSuperAIPed::kRestocks;
    // The crew's weapons stay with them when they fall.
    ped.SetDropsWeapon(true);
    man.flags &= ~cSuperAIPed::kDriveBy;
    ped.SetScriptByte(0);
}

void cAIEnemy::CrewAttack() {
    for (cSuperAIPed* man : {&driver, &gunner}) {
        // A dead or missing man is skipped, so a lone survivor still attacks.
        if (!IsUp(man->actor.ped)) continue;
        Marker& blip = man->actor.blip;
        blip = CreateMarkerOnEntity(man->actor.ped, kMarkerKind, 1);
        blip.SetDisplayOption(0);
        man->blipFlash = 0;
        ConfigureMarker(blip, kBlipColour, kBlipShown, kWholeScale, 0);
        blip.SetDisplayOption(man->blipFlash);
        man->Reset(false);
        man->ClearCallbacks();
        // The target is set before the state change, so Attack has it from its first step.
        man->actor.target.Assign(Player());
        man->SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
    }
    // The van's own watches go too, or a late waypoint arrival would send it further along the
    // route during the fight.
    ClearCallbacks();
}

void cAIEnemy::OnEnterState() {
    if (IsVanUp()) van.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAIEnemy::Fail_VanDead)));
}

void cAIEnemy::Fail_VanDead() { ClearCallbacks(); }

// Drives one leg and watches for the arrival. The waypoint must be a valid index into kVanRoute.
// Without a van no watch is armed, so the route ends silently and routeEnd does not fire.
void cAIEnemy::State_FollowRoute() {
    if (!van.IsValid()) return;
    const sFixedVector& point = kVanRoute[static_cast<size_t>(waypoint)];
    target.SetCentreRadius(point, WaypointRadius(waypoint));
    if (WaypointRadius(waypoint) == kRoadRadius) {
        van.DriveToPosition(point, false, true, kRoadDriveFlags, kDriveSpeed, kDriveScale);
    } else {
        van.DriveToPosition(point, false, false, 0, kDriveSpeed, kDriveScale);
    }
    van.OnEnterArea(target, MakeCallback(MVK_SCRIPT_FN(cAIEnemy::Callback_FollowRoute_NextWaypoint)));
}

void cAIEnemy::Callback_FollowRoute_NextWaypoint() {
    // Counting up before the test means the point at kLastWaypoint is still driven to; only the
    // arrival there ends the route.
    ++waypoint;
    if (waypoint > kLastWaypoint) {
        SetState(MVK_SCRIPT_FN(cAIEnemy::State_LeaveVanEndRoute));
    } else {
        SetState(MVK_SCRIPT_FN(cAIEnemy::State_FollowRoute));
    }
}

void cAIEnemy::State_LeaveVanEndRoute() {
    ClearCallbacks();
    van.BringToStop(false);
    // Fired last, so the listener finds the watches cleared and the van already told to stop.
    routeEnd.Fire();
}

void cAIEnemy::State_Idle() {
    ClearCallbacks();
    // With the player in the van the stop is left out, as it would halt him.
    if (IsVanUp() && !Player().GetVehicle().Equals(van)) van.BringToStop(false);
}

void cAIEnemy::State_Cleanup() {
    ClearCallbacks();
    for (cSuperAIPed* man : {&driver, &gunner}) {
        // This asks for a valid handle, not a living man, so bodies are removed too.
        if (!man->actor.ped.IsValid()) continue;
        man->ClearCallbacks();
        man->actor.ped.Delete(0);
        man->DeleteEntities();
        if (man->actor.blip.IsValid()) man->actor.blip.Clear();
    }
    if (van.IsValid()) van.Delete(0);
}

void cAIEnemy::Callback_DeleteVan() {
    if (van.IsValid()) van.Delete(1);
}

// --- cAIAttacker ------------------------------------------------------------

cAIAttacker::~cAIAttacker() {
    if (carModel.GetResourceId() != kNoResourceId) carModel.Release();
}

void cAIAttacker::Start(ModelRequest& model) {
    // The request moves in here, so the caller no longer holds the model and the destructor
    // releases it.
    carModel = std::move(model);
    dismissed = 0;
    WaitFrames(kStartDelay, MakeCallback(MVK_SCRIPT_FN(cAIAttacker::Callback_Create)));
}

void cAIAttacker::Callback_Create() {
    ClearCallbacks();
    car.StartAutoCreate(carModel.GetIndex(), kOfficerType, kPoliceLevel, 0, kRespawnDelay, 0);
    // The officers' settings are kept for each new man and given at once to
    // a living one.
    car.SetBurstLength(kOfficerBurst);
    car.SetAccuracy(kOfficerAccuracy);
    car.SetWeapon(kOfficerWeapon);
    Player().OnNearPoint(kLockupPoint, kDismissRadius, MakeCallback(MVK_SCRIPT_FN(cAIAttacker::Cleanup)));
}

// Runs when the player nears the lock-up. Called during the start delay, it also drops the pending
// creation; a repeated call does nothing more than clear callbacks.
void cAIAttacker::Cleanup() {
    ClearCallbacks();
    if (dismissed != 0) return;
    car.ClearCallbacks();
    if (car.IsCarAlive()) car.vehicle.SetPoliceLevel(0);
    car.Dismiss();
    dismissed = 1;
}

// --- cCopsIgnorePlayer ------------------------------------------------------

void cCopsIgnorePlayer::Callback_CopsChasePlayer() {
    // The two callbacks arm each other in turn, near and far. Clearing comes first, since
    // afterwards it would wipe the new watch and stop the switching.
    ClearCallbacks();
    Player().SetControlState(false, false);
    Player().OnNearPoint(kLockupPoint, kIgnoreRadius,
                         MakeCallback(MVK_SCRIPT_FN(cCopsIgnorePlayer::Callback_CopsIgnorePlayer)));
}

void cCopsIgnorePlayer::Callback_CopsIgnorePlayer() {
    ClearCallbacks();
    Player().SetControlState(false, true);
    Player().OnFarFromPoint(kLockupPoint, kChaseRadius,
                            MakeCallback(MVK_SCRIPT_FN(cCopsIgnorePlayer::Callback_CopsChasePlayer)));
}

}  // namespace kena05
