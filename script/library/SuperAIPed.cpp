/*
 * Runs one combat ped as a set of states that approach a target, fight it, chase it by car, flee,
 * dive and die. Most states open with BeginState, which drops the previous state's callbacks and
 * registers the common watches; when it returns false the calling state must stop at once. Attack
 * and Goto hand over to each other as the target crosses attackRange, and the car states take over
 * when it gets far away. The states share the actor record, the flag bits, divePending and
 * mGeneration rather than passing arguments. Dead ends the run by cleaning up and then telling the
 * owner.
 */
#include "script/library/SuperAIPed.h"

#include "engine/core/Process.h"
#include "engine/core/RandomInt.h"
#include "engine/foundation/EventHandler.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace {

// Distances (4.12).
constexpr int32_t kUnit = 4096;
// Slack handed to the area tests that decide whether a distance trigger runs at once or is
// registered with the ped.
constexpr int32_t kNearTolerance = kUnit;
constexpr int32_t kCloseRange = 4 * kUnit;
// Serves two distances: how far the target must be before Goto considers a car, and how far the
// chosen car may be before GetCar gives up on it.
constexpr int32_t kCarGiveUpRange = 20 * kUnit;
constexpr int32_t kCarSearchRadius = 10 * kUnit;
constexpr int32_t kFleeCarRange = 10 * kUnit;
constexpr int32_t kLeaveCarRange = 10 * kUnit;
constexpr int32_t kArrivalRange = 3 * kUnit;
constexpr int32_t kFastTargetRange = 5 * kUnit;
constexpr int32_t kFarTargetRange = 15 * kUnit;
// 40 units, since 40 * 4096 = 163840.
constexpr int32_t kDriveRange = 163840;
constexpr int32_t kDriveScale = 4096;
// Vehicle::GetSpeed values.
constexpr int32_t kMovingCarSpeed = 819;
constexpr int32_t kCruisingCarSpeed = 24576;
// Weapon types from this one up are guns worth diving from (and worth
// backing away from a close target with).
constexpr int32_t kFirstGunType = 5;
constexpr int32_t kCurrentWeaponSlot = 12;
constexpr int32_t kRestockRounds = 100;
constexpr uint32_t kHoldAttackWord = 0x10c00000;
constexpr uint32_t kWanderWord = 0x20006021;
constexpr uint32_t kLookAroundWord = 0x40000000;
constexpr uint32_t kBurningRunWord = 0x60000000;

constexpr bool IsZero(const sFixedVector& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// Widened before multiplying: 15 units is 61440, whose square 3774873600 does not fit in 32 signed
// bits.
int64_t Square(int32_t distance) { return int64_t{distance} * distance; }

// Fired like an event handle: the copy outlives a receiver that refills or
// clears the field it came from.
void FireHandle(const sCallbackHandle& handle) {
    // A handle whose receiver no longer resolves is dropped silently.
    if (auto* receiver = handle.receiver.Get<cEventHandler>()) receiver->HandleEvent(handle.Index());
}

}  // namespace

cSuperAIPed::cSuperAIPed() : actor(*this) {}

// --- creation and control ---

bool cSuperAIPed::Create(int32_t pedType, const sFixedVector& position, int32_t heading, int32_t variant) {
    // Cleared before ApplyDefaults, which only adds and removes single bits and would otherwise
    // carry over flags from an earlier ped.
    flags = 0;
    driveDestination = {};
    driveOffset = {};
    actor.target.Reset();
    actor.vehicle.Reset();
    actor.enemyTypeCount = 0;
    divePending = 0;
    actor.ped.Reset();
    actor.ped.Assign(creation::CreatePed(pedType, variant, 0));
    // A failed creation leaves the fields cleared, with no defaults applied and no state entered.
    if (!actor.ped.IsValid()) return false;
    actor.ped.SetPosition(position);
    actor.ped.SetHeading(heading);
    ApplyDefaults();
    SetState(MVK_SCRIPT_FN(cSuperAIPed::Idle));
    return true;
}

// Unlike Create, this leaves the flags, target, enemy types and drive destination as they were, so
// values set beforehand still steer the Drive state entered at the end.
bool cSuperAIPed::CreateInVehicle(int32_t pedType, const Vehicle& car, int32_t seat, int32_t variant) {
    actor.vehicle.Reset();
    actor.vehicle.Assign(car);
    actor.ped.Reset();
    actor.ped.Assign(creation::CreatePedInVehicle(pedType, actor.vehicle, seat, 0, variant));
    if (!actor.ped.IsValid()) return false;
    ApplyDefaults();
    SetState(MVK_SCRIPT_FN(cSuperAIPed::Drive));
    return true;
}

// Touches only the bits it names, so flags such as kHunter or kHoldsPosition keep their value. The
// random draws make peds differ in when they flee, bail out and open fire.
void cSuperAIPed::ApplyDefaults() {
    Ped& ped = actor.ped;
    flags = (flags & ~kFleesWhenDry) | kUsesCars;
    fleeHealth = RandomInt(30, 50);
    // The attack range falls between 13 units (53248) and 17 units (69632).
    int32_t nearest = 53248;
    int32_t farthest = 69632;
    attackRange = RandomIntSorted(nearest, farthest);
    ped.SetWeaponSkill(static_cast<uint16_t>(RandomInt(3, 8) * 182));
    ped.SetAccuracy(80);
    ped.SetBurstLength(30);
    driveSpeed = 120;
    flags |= kDriveBy;
    bailHealth = RandomInt(40, 50);
    driveMode = 16;
    flags = (flags & ~kForcedTaskWords) | kReactsToFire | kAltTaskWords;
    if (RandomInt(0, 2) == 0) ped.SetDropsWeapon(false);
    ped.SetScriptByte(1);
    ped.SetAltAnimations(true);
    ped.SetCollisionMode(0);
    constexpr uint32_t kDiveBits = kDivesWhenTargeted | kAlwaysDivesWhenTargeted | kDivesFromCars |
                                   kAlwaysDivesFromCars | kDivesFromBlasts | kAlwaysDivesFromBlasts;
    // All six dive bits go first, so an always-bit left from before cannot survive; the three set
    // here make the dive handlers draw a chance.
    flags = (flags & ~kDiveBits) | kDivesWhenTargeted | kDivesFromCars | kDivesFromBlasts;
}

void cSuperAIPed::Reset(bool freeze) {
    Ped& ped = actor.ped;
    // Freezing drops the callbacks, the enemies and the stored enemy types, then watches only for
    // death. The types are not restored on release, so a hunter needs them filled in again.
    // Current tasks are not aborted here.
    if (freeze) {
        ClearState();
        ped.ClearEnemies();
        actor.enemyTypeCount = 0;
        if (ped.IsValid() && ped.IsAlive()) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Dead)));
        return;
    }
    if (!ped.IsValid() || !ped.IsAlive()) {
        SetState(MVK_SCRIPT_FN(cSuperAIPed::Dead));
        return;
    }
    const Vehicle car = ped.GetVehicle();
    if (car.IsValid()) {
        // Taken from the seat the ped is in now, because Drive compares actor.vehicle's driver
        // with the ped and the stored car may be another one.
        actor.vehicle.Assign(car);
        SetState(MVK_SCRIPT_FN(cSuperAIPed::Drive));
    } else {
        SetState(MVK_SCRIPT_FN(cSuperAIPed::Idle));
    }
}

void cSuperAIPed::SetBlip(bool show, uint8_t flash) {
    if (show) {
        actor.blip = CreateMarkerOnEntity(actor.ped, 4, 1);
        actor.blip.SetDisplayFlag(flash);
        // Written only when showing; hiding the blip leaves the last flash value.
        blipFlash = flash;
    } else if (actor.blip.IsValid()) {
        actor.blip.Clear();
    }
}

// --- the common start ---

void cSuperAIPed::ClearState() {
    // The raised count is how RunNow notices that a new state began while a trigger function was
    // running. Dropping the callbacks keeps events requested by the old state from reaching the
    // new one.
    ++mGeneration;
    ClearCallbacks();
}

// Order matters: old callbacks go first, then the watches for damage, death, target death,
// ammunition, enemies and fire are registered afresh. A state adds its own tasks and triggers only
// after this returns true.
bool cSuperAIPed::BeginState() {
    Ped& ped = actor.ped;
    ClearState();
    ped.ClearEnemies();
    // Tasks are left alone while a dive is pending, so that a state change does not cut the dive
    // short.
    if (divePending == 0) {
        ped.AbortTasks();
    } else if (ped.IsFreeOnFoot()) {
        // The dive is over: the actor fights on, and the state that called
        // goes no further, or its set-up would join Attack's.
        divePending = 0;
        // divePending is already zero here, so the BeginState inside Attack takes the abort branch
        // and does not come back to this one.
        SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
        return false;
    } else {
        // ClearState has just dropped the request made by DiveAside, so it is made again;
        // AttackAfterDive is what clears divePending when the dive ends.
        ped.OnDiveFinished(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::AttackAfterDive)));
    }
    // Only without a car: in a car, Drive watches the vehicle's damage through CheckBail instead.
    if (!actor.vehicle.IsValid()) ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::CheckFlee)));
    if (ped.IsValid() && ped.IsAlive()) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Dead)));
    // A target's death leads to Idle, which lets go of the dead target before choosing what to do
    // next.
    if (actor.target.IsValid() && actor.target.IsAlive()) {
        actor.target.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Idle)));
    }
    // Restocking wins when both flags are set, so such a ped does not flee for lack of ammunition.
    if (Has(kRestocks)) {
        ped.OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::RestockAmmo)));
    } else if (Has(kFleesWhenDry)) {
        ped.OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Flee)));
    }
    // A hunter on foot without a target attacks as soon as the ped senses one. The types are added
    // again because ClearEnemies above removed them.
    if (Has(kHunter) && !actor.target.IsValid() && !actor.vehicle.IsValid()) {
        AddEnemyTypes();
        ped.OnTargetChanged(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Attack)));
    }
    if (Has(kReactsToFire)) ped.OnCaughtFire(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::OnFire)));
    return true;
}

// The count is clamped to the array: -1 adds nothing, and a count above the capacity adds just the
// capacity.
void cSuperAIPed::AddEnemyTypes() const {
    const int32_t count = actor.enemyTypeCount < 0 ? 0
                          : actor.enemyTypeCount > sSuperAIActor::kEnemyTypeCapacity
                              ? sSuperAIActor::kEnemyTypeCapacity
                              : actor.enemyTypeCount;
    for (int32_t i = 0; i < count; ++i) actor.ped.AddEnemyType(actor.enemyTypes[static_cast<size_t>(i)]);
}

// --- distance triggers ---

bool cSuperAIPed::RunNow(const tFn& fn) {
    // Returns false when fn started another state; the caller must then return, or its remaining
    // tasks and triggers would land in that new state. For example, Goto already within range runs
    // Attack here, whose BeginState raises the count, and Goto stops. If fn decides to do nothing,
    // the count stands and the caller carries on.
    const uint32_t generation = mGeneration;
    (this->*fn.function)();
    return mGeneration == generation;
}

// A ped already inside the radius gets fn immediately; otherwise the event is registered. As in
// WhenNear and WhenFar, false means the calling state has been replaced.
bool cSuperAIPed::WhenNearPoint(const sFixedVector& point, int32_t radius, const tFn& fn) {
    Area area;
    area.SetCentreRadius(point, radius);
    if (area.ContainsEntity(actor.ped.GetEntity(), kNearTolerance)) return RunNow(fn);
    actor.ped.OnNearPoint(point, radius, MakeCallback(fn));
    return true;
}

bool cSuperAIPed::WhenNear(const Entity& entity, int32_t radius, const tFn& fn) {
    Area area;
    area.SetCentreRadius(entity.GetPosition(), radius);
    if (area.ContainsEntity(actor.ped.GetEntity(), kNearTolerance)) return RunNow(fn);
    actor.ped.OnNearEntity(entity, radius, MakeCallback(fn));
    return true;
}

// The result has the opposite sense to cSuperAIBuddy::WhenFar, where true means the handle was
// notified at once.
bool cSuperAIPed::WhenFar(const Entity& entity, int32_t radius, const tFn& fn) {
    Area area;
    area.SetCentreRadius(entity.GetPosition(), radius);
    if (!area.ContainsEntity(actor.ped.GetEntity(), kNearTolerance)) return RunNow(fn);
    actor.ped.OnFarFromEntity(entity, radius, MakeCallback(fn));
    return true;
}

// --- target queries ---

Ped cSuperAIPed::TargetPed() const {
    // Stays empty when there is no target or the target is a mover other than a ped, so callers
    // test IsValid before asking about its car.
    Ped ped;
    cEntity* target = actor.target.GetEntity();
    if (target != nullptr && IsPedTypeId(target->GetTypeId())) ped.AssignFromEngine(target);
    return ped;
}

// True for a ped that is neither free on foot, nor in water, nor in a vehicle. A seated target
// therefore gives false and can still be attacked.
bool cSuperAIPed::TargetIsUnfreePed() const {
    const Ped target = TargetPed();
    return target.IsValid() && !target.IsFreeOnFoot() && !target.IsInWater() && !target.GetVehicle().IsValid();
}

int64_t cSuperAIPed::TargetDistanceSquared() const {
    return DistanceSquared(actor.ped.GetPosition(), actor.target.GetPosition());
}

bool cSuperAIPed::PedSitsInCar() const { return actor.ped.GetVehicle().IsValid(); }

// --- fighting ---

void cSuperAIPed::Attack() {
    if (!BeginState()) return;
    Ped& ped = actor.ped;
    SimpleMover& target = actor.target;
    // Without an assigned target the one the ped itself senses is adopted, provided it is a mover,
    // which is what actor.target can hold.
    if (!target.IsValid()) {
        const Entity sensed = ped.GetTarget();
        cEntity* entity = sensed.GetEntity();
        if (entity != nullptr && IsMoverTypeId(entity->GetTypeId())) target.AssignFromEngine(entity);
    }
    if (!target.IsValid()) {
        SetState(MVK_SCRIPT_FN(cSuperAIPed::Idle));
        return;
    }
    // No attack on such a target: after 15 frames Idle sends the ped to Goto, which walks up to it
    // instead.
    if (flags != 0 && TargetIsUnfreePed()) {
        WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Idle)));
        return;
    }
    bool seekWhenClose = true;
    // A position holder fires from where it stands and sets no far trigger, so distance alone does
    // not send it to Goto.
    if (Has(kHoldsPosition)) {
        ped.KillTarget(target, kHoldAttackWord);
    } else if (const Ped seated = TargetPed(); Has(kCarAttacker) && TargetDistanceSquared() < Square(kCloseRange) &&
                                               seated.IsValid() && seated.GetVehicle().IsValid()) {
        // Within 4 units of a seated target the car itself is attacked, and the sidestep below is
        // switched off so the ped stays beside it.
        ped.AttackVehicleOfPed(seated, 1);
        if (!WhenFar(target, attackRange, MVK_SCRIPT_FN(cSuperAIPed::Goto))) return;
        seekWhenClose = false;
    } else {
        ArmDives();
        ped.KillTarget(target, AttackWord());
        if (!WhenFar(target, attackRange, MVK_SCRIPT_FN(cSuperAIPed::Goto))) return;
    }
    if (seekWhenClose) {
        // A ped with a gun moves off as soon as the target is within 4 units; others wait for the
        // timer below.
        if (ped.GetWeaponInSlot(kCurrentWeaponSlot) >= kFirstGunType &&
            !WhenNear(target, kCloseRange, MVK_SCRIPT_FN(cSuperAIPed::SeekNewPosition))) {
            return;
        }
        WaitFrames(RandomInt(70, 80), MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::SeekNewPosition)));
    }
    // Shorter than the 70-frame minimum above, so a car attacker checks again whether the target
    // sits in a car before the timed move falls due.
    if (Has(kCarAttacker)) WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Attack)));
}

void cSuperAIPed::Goto() {
    if (!BeginState()) return;
    Ped& ped = actor.ped;
    SimpleMover& target = actor.target;
    ped.SetIdle(0, false);
    if (!target.IsValid()) {
        SetState(MVK_SCRIPT_FN(cSuperAIPed::Idle));
        return;
    }
    const bool holds = Has(kHoldsPosition);
    // A position holder gets no movement task and no stuck or car check; it only waits for the
    // target to come within attackRange.
    if (!holds) {
        if (flags != 0 && TargetIsUnfreePed()) {
            ped.GoToEntity(target, WalkWord());
        } else {
            ped.KillTargetFromPosition(target, target.GetPosition(), ApproachWord());
        }
    }
    // Attack may start right here when the target is already in range, so nothing below may run
    // after false.
    if (!WhenNear(target, attackRange, MVK_SCRIPT_FN(cSuperAIPed::Attack))) return;
    if (!holds) ped.OnStuck(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Backoff)));
    if (Has(kUsesCars) && !holds) {
        // The result can be ignored because nothing follows. Dives are armed in this state only
        // for peds that do not use cars.
        WhenFar(target, kCarGiveUpRange, MVK_SCRIPT_FN(cSuperAIPed::CheckForCarUsage));
    } else if (!holds) {
        ArmDives();
    }
}

// Not a state: it has no BeginState, so when it decides against a car, Goto's task and triggers
// stay in force.
void cSuperAIPed::CheckForCarUsage() {
    const SimpleMover& target = actor.target;
    if (!target.IsValid()) return;
    const int64_t distance = TargetDistanceSquared();
    const Ped seated = TargetPed();
    // A target in a moving car is worth a car beyond 5 units, any other only beyond 15 and when
    // not stuck. At 8 units a walking target is followed on foot; at 16 units a car is sought.
    if (seated.IsValid() && distance > Square(kFastTargetRange)) {
        const Vehicle car = seated.GetVehicle();
        if (car.IsValid() && car.GetSpeed() > kMovingCarSpeed) {
            FindTransport();
            return;
        }
    }
    if (distance > Square(kFarTargetRange) && !target.IsStuck()) FindTransport();
}

void cSuperAIPed::SeekNewPosition() {
    if (!BeginState()) return;
    Ped& ped = actor.ped;
    // The new spot lies 7 to 10 units to one side (28672 to 40960) and 2 units back.
    int32_t nearest = 28672;
    int32_t farthest = 40960;
    int32_t side = RandomIntSorted(nearest, farthest);
    if (RandomInt(0, 2) == 0) side = -side;
    // A position holder only looks around for the wait, then goes through Goto without leaving its
    // place.
    if (Has(kHoldsPosition)) {
        ped.SetIdle(0, false);
        ped.LookAround(255, kLookAroundWord, 0);
    } else {
        ArmDives();
        const sFixedVector to = ped.GetOffsetPosition({side, -8192, 0});
        if (actor.target.IsValid()) {
            ped.KillTargetFromPosition(actor.target, to, SeekWord());
        } else {
            ped.GoToOnFoot(to, BackOffWord());
        }
    }
    WaitFrames(RandomInt(30, 45), MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Goto)));
}

void cSuperAIPed::Backoff() {
    if (!BeginState()) return;
    // 12 units straight back, cut off after 15 frames by the sidestep in BackOff2.
    actor.ped.GoToOnFoot(actor.ped.GetOffsetPosition({0, -49152, 0}), BackOffWord());
    WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::BackOff2)));
}

// Second half of Backoff: without BeginState, the watches registered there stay active. It steps 5
// units to either side, so that the next Goto starts from a different line.
void cSuperAIPed::BackOff2() {
    const int32_t side = RandomInt(0, 2) == 1 ? 20480 : -20480;
    actor.ped.GoToOnFoot(actor.ped.GetOffsetPosition({side, 0, 0}), BackOffWord());
    WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Goto)));
}

// --- cars ---

void cSuperAIPed::FindTransport() {
    if (!BeginState()) return;
    Vehicle& vehicle = actor.vehicle;
    const Vehicle own = actor.ped.GetVehicle();
    vehicle.Reset();
    if (own.IsValid()) {
        vehicle.Assign(own);
    } else {
        Area around;
        around.SetCentreRadius(actor.ped.GetPosition(), kCarSearchRadius);
        vehicle.Assign(search::FindVehicleInLocation(around, false, false));
        // A found car below bailHealth is refused, since CheckBail would make the ped leave it at
        // the next damage. With bailHealth 45, a car at 44 is dropped and one at 45 is kept. The
        // ped's own car is not tested.
        if (vehicle.IsValid() && vehicle.GetHealth() < bailHealth) vehicle.Reset();
    }
    if (vehicle.IsValid()) {
        // With no car found, a fleeing or targetless ped returns to Flee and a chasing one to
        // Goto; both can lead back here later.
        SetState(MVK_SCRIPT_FN(cSuperAIPed::GetCar));
    } else if (Has(kFleeing) || !actor.target.IsValid()) {
        WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Flee)));
    } else {
        WaitFrames(5, MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Goto)));
    }
}

void cSuperAIPed::GetCar() {
    if (!BeginState()) return;
    actor.ped.EnterVehicle(actor.vehicle, 0, true, false, 1, 1);
    const bool chase = !Has(kFleeing) && actor.target.IsValid();
    const tFn giveUp = chase ? MVK_SCRIPT_FN(cSuperAIPed::Goto) : MVK_SCRIPT_FN(cSuperAIPed::Flee);
    // giveUp may run immediately when the car is already too far, and then the enter callback must
    // not be added to the state it started.
    if (!WhenFar(actor.vehicle, kCarGiveUpRange, giveUp)) return;
    actor.ped.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Drive)));
}

void cSuperAIPed::Drive() {
    if (!BeginState()) return;
    Ped& ped = actor.ped;
    Vehicle& vehicle = actor.vehicle;
    // Only the driver gets a route. A passenger skips to the drive-by and the bail-out watches
    // below.
    if (vehicle.IsValid() && vehicle.GetDriver(false).Equals(ped)) {
        if (Has(kFleeing)) {
            vehicle.DriveWander(true, kWanderWord, kDriveScale);
            vehicle.SetDriveSpeed(driveSpeed);
        } else if (!IsZero(driveDestination)) {
            vehicle.DriveToPosition(driveDestination, true, true, static_cast<uint32_t>(driveMode), kDriveRange,
                                    kDriveScale);
            vehicle.SetDriveSpeed(driveSpeed);
            if (leaveCarAtDestination != 0 &&
                !WhenNearPoint(driveDestination, kArrivalRange, MVK_SCRIPT_FN(cSuperAIPed::SwitchToFoot))) {
                return;
            }
        } else if (actor.target.IsValid()) {
            // Already within 10 units, CheckSwitchToOnFoot runs at once; if it decides to stay in
            // the car, the chase order below is still given.
            if (!WhenNear(actor.target, kLeaveCarRange, MVK_SCRIPT_FN(cSuperAIPed::CheckSwitchToOnFoot))) return;
            if (IsZero(driveOffset)) {
                vehicle.DriveToEntity(actor.target, true, true, static_cast<uint32_t>(driveMode), kDriveRange,
                                      kDriveScale);
            } else {
                vehicle.DriveToEntityOffset(actor.target, driveOffset, true, true, static_cast<uint32_t>(driveMode),
                                            kDriveRange, kDriveScale);
            }
            vehicle.SetDriveSpeed(driveSpeed);
        }
        vehicle.OnStuck(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::ReverseCar)));
    }
    if (Has(kDriveBy)) {
        if (PedSitsInCar()) ped.SetDriveBy(true, false);
        // BeginState cleared the enemies, so a drive-by ped needs its types added again.
        AddEnemyTypes();
    }
    // Damage and leaving the car share one handler, which works out from the seat and the car's
    // health which case it is.
    vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::CheckBail)));
    ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::CheckBail)));
}

void cSuperAIPed::ReverseCar() {
    if (!BeginState()) return;
    actor.vehicle.Reverse(8, 45);
    // The wait matches the 45 given to Reverse. Drive then builds its order again from the
    // unchanged destination or target.
    WaitFrames(45, MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Drive)));
}

void cSuperAIPed::CheckBail() {
    Vehicle& vehicle = actor.vehicle;
    const bool sitting = vehicle.IsValid() && actor.ped.GetVehicle().Equals(vehicle);
    // Damage that leaves enough health changes nothing, and Drive's callbacks stay. With
    // bailHealth 45, a car at 45 is kept and one at 44 is left.
    if (sitting && vehicle.GetHealth() >= bailHealth) return;
    ClearState();
    if (sitting) {
        SetState(MVK_SCRIPT_FN(cSuperAIPed::SwitchToFoot));
        return;
    }
    driveDestination = {};
    // The ped is out already. The car must be forgotten before Flee, which would otherwise turn
    // back to Drive.
    vehicle.Reset();
    if (Has(kFleeing)) {
        SetState(MVK_SCRIPT_FN(cSuperAIPed::Flee));
    } else {
        SetState(MVK_SCRIPT_FN(cSuperAIPed::Goto));
    }
}

void cSuperAIPed::CheckSwitchToOnFoot() {
    const Ped target = TargetPed();
    if (!target.IsValid()) return;
    const Vehicle car = target.GetVehicle();
    // Leaves the car for a target on foot, or for one whose car does 24576 or less while
    // followCarTarget is 0. Otherwise it returns and the drive goes on.
    if (!car.IsValid() || (followCarTarget == 0 && car.GetSpeed() <= kCruisingCarSpeed)) {
        SetState(MVK_SCRIPT_FN(cSuperAIPed::SwitchToFoot));
    }
}

// Uses ClearState alone, without the watches of BeginState, so only death and the exit itself are
// followed while the ped climbs out.
void cSuperAIPed::SwitchToFoot() {
    Ped& ped = actor.ped;
    ClearState();
    // A passenger must not stop the car; the driver brings it to a halt before the exit is
    // ordered.
    if (actor.vehicle.IsValid() && actor.vehicle.GetDriver(false).Equals(ped)) actor.vehicle.BringToStop(false);
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Dead)));
    ped.ExitVehicle(true, false, 1);
    ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::OutOfCar)));
}

void cSuperAIPed::OutOfCar() {
    // Leaving the car ends the trip, so a later Drive does not head for the old destination.
    driveDestination = {};
    actor.vehicle.Reset();
    if (Has(kFleeing)) {
        SetState(MVK_SCRIPT_FN(cSuperAIPed::Flee));
    } else {
        SetState(MVK_SCRIPT_FN(cSuperAIPed::Goto));
    }
}

// --- fleeing, health, ammunition, fire ---

void cSuperAIPed::Flee() {
    if (!BeginState()) return;
    // Stays set in the states that follow: Idle_Update, FindTransport, GetCar, Drive and OutOfCar
    // read it to keep the ped running away rather than chasing.
    flags |= kFleeing;
    if (actor.vehicle.IsValid()) {
        SetState(MVK_SCRIPT_FN(cSuperAIPed::Drive));
    } else if (actor.target.IsValid()) {
        actor.ped.FleeFrom(actor.target, FleeWord());
        // The ped first runs until it is 10 units from the target, and only then looks for a car.
        if (Has(kUsesCars)) WhenFar(actor.target, kFleeCarRange, MVK_SCRIPT_FN(cSuperAIPed::FindTransport));
    } else {
        SetState(MVK_SCRIPT_FN(cSuperAIPed::Idle));
    }
}

void cSuperAIPed::CheckFlee() {
    if (Has(kNeverFlees)) return;
    // Needs a target to flee from. With fleeHealth 40, health 39 flees and 40 fights on.
    if (actor.ped.GetHealth() < fleeHealth && actor.target.IsValid()) SetState(MVK_SCRIPT_FN(cSuperAIPed::Flee));
}

void cSuperAIPed::RestockAmmo() {
    actor.ped.GiveWeapon(actor.restockWeapon, kRestockRounds, false);
    // Attack's BeginState registers the out-of-ammo watch again, so the restock repeats each time
    // the ped runs dry.
    SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
}

// Calls itself again every 20 to 30 frames with a new random spot at most 4 units away on each
// axis, until the fire is out and Idle takes over.
void cSuperAIPed::OnFire() {
    if (!BeginState()) return;
    if (!actor.ped.IsOnFire()) {
        SetState(MVK_SCRIPT_FN(cSuperAIPed::Idle));
        return;
    }
    const int32_t x = RandomInt(-4, 4) * kUnit;
    const int32_t y = RandomInt(-4, 4) * kUnit;
    actor.ped.GoToOnFoot(actor.ped.GetOffsetPosition({x, y, 0}), kBurningRunWord);
    WaitFrames(RandomInt(20, 30), MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::OnFire)));
}

// --- dives ---

void cSuperAIPed::ArmDives() {
    // No second dive is armed while one is still pending.
    if (divePending != 0) return;
    Ped& ped = actor.ped;
    if (Has(kDivesWhenTargeted | kAlwaysDivesWhenTargeted)) {
        ped.OnTargetedByPlayer(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::DiveTargeted)));
    }
    if (Has(kDivesFromCars | kAlwaysDivesFromCars)) {
        ped.OnCollisionThreat(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::DiveCollision)));
    }
    if (Has(kDivesFromBlasts | kAlwaysDivesFromBlasts)) {
        ped.OnThreatened(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::DiveExplosion)));
    }
}

// The chance is drawn only when the always-bit is clear.
void cSuperAIPed::DiveTargeted() {
    if (divePending != 0) return;
    // A player without a gun in hand is not worth a dive, so the ped simply attacks.
    if (GetScriptPlayer(0).GetWeaponInSlot(kCurrentWeaponSlot) < kFirstGunType) {
        Attack();
        return;
    }
    // A draw of 9 dives and a draw of 10 goes to Attack, which starts the fight afresh and arms
    // the dives again.
    if (Has(kAlwaysDivesWhenTargeted) || RandomInt(1, 101) <= 9) {
        DiveAside();
    } else {
        Attack();
    }
}

void cSuperAIPed::DiveCollision() {
    if (divePending != 0) return;
    // Here a draw of 39 still dives and 40 attacks.
    if (Has(kAlwaysDivesFromCars) || RandomInt(1, 101) <= 39) {
        DiveAside();
    } else {
        Attack();
    }
}

void cSuperAIPed::DiveExplosion() {
    if (divePending != 0) return;
    // Here a draw of 24 still dives and 25 attacks.
    if (Has(kAlwaysDivesFromBlasts) || RandomInt(1, 101) <= 24) {
        DiveAside();
    } else {
        Attack();
    }
}

void cSuperAIPed::DiveAside() {
    const sShortVector side = actor.ped.GetSideVector();
    sFixedVector direction{side.x, side.y, side.z};
    if (RandomInt(0, 2) != 0) direction = {-direction.x, -direction.y, -direction.z};
    actor.ped.Dive(direction, 0, Entity());
    // No ClearState here, so the current state's watches go on during the dive. If one of them
    // starts another state, this mark tells BeginState to spare the dive.
    divePending = 1;
    actor.ped.OnDiveFinished(MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::AttackAfterDive)));
}

void cSuperAIPed::AttackAfterDive() {
    // Must be cleared before Attack, or BeginState would still treat the dive as running and
    // ArmDives would arm nothing.
    divePending = 0;
    Attack();
}

// --- idle and death ---

void cSuperAIPed::Idle() {
    if (!BeginState()) return;
    // Without this, Idle_Update would find the dead target still valid and send the ped after it.
    if (actor.target.IsValid() && !actor.target.IsAlive()) actor.target.Reset();
    actor.ped.SetIdle(0, false);
    actor.ped.LookAround(255, kLookAroundWord, 0);
    Idle_Update();
}

// Repeats every 19 frames without BeginState, so Idle's tasks and watches stay. A target assigned
// from outside is picked up at the next pass.
void cSuperAIPed::Idle_Update() {
    if (actor.target.IsValid()) {
        if (Has(kFleeing)) {
            SetState(MVK_SCRIPT_FN(cSuperAIPed::Flee));
        } else {
            SetState(MVK_SCRIPT_FN(cSuperAIPed::Goto));
        }
        return;
    }
    // When Idle follows a target's death, BeginState ran with that target still held and skipped
    // the hunter watch; this poll finds the next enemy.
    if (Has(kHunter)) {
        if (actor.ped.HasTarget()) {
            SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
            return;
        }
        AddEnemyTypes();
    }
    WaitFrames(19, MakeCallback(MVK_SCRIPT_FN(cSuperAIPed::Idle_Update)));
}

void cSuperAIPed::Dead() {
    // The owner may destroy this actor from its death handle, so the handle
    // fires last, from a copy, after the clean-up.
    const sCallbackHandle onDeath = actor.onDeath.Handle();
    SetState(MVK_SCRIPT_FN(cSuperAIPed::Cleanup));
    FireHandle(onDeath);
}

void cSuperAIPed::Cleanup() {
    // Comes first, so that no callback of this actor is waiting when its entities are deleted.
    ClearState();
    actor.DeleteEntities();
    if (actor.blip.IsValid()) actor.blip.Clear();
}
