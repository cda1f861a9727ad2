/*
 * Controls the rival gang: a manager decides when and where the rivals appear, and each rival runs
 * its own states once it has been placed. In doorstep mode the manager places them on foot or
 * sends them in a gang car; in ramming mode it keeps bringing a car up behind the player's
 * vehicle. On foot a rival circles between chasing, attacking and sidestepping, backs off when the
 * target has hurt it enough, and breaks off to serve a customer who stands at the door. For a car
 * the order matters: position and turn the car, gather the peds, then board them, because the
 * driving states launch the car along the way it faces.
 */
#include "missions/odd_jobs/ChineseDeliveryRivals.h"

#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "engine/peds/RoadQuery.h"
#include "engine/foundation/EventWord.h"
#include "missions/odd_jobs/ChineseDelivery.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/SpawnPoints.h"
#include "script/runtime/WorldProbes.h"

namespace chinese {

namespace {

constexpr int32_t kPlayer = 0;
constexpr int32_t kUnit = kFixedOne;
constexpr int32_t kRivalPedType = 14;
constexpr int32_t kDamageMultiplier = 125;
constexpr int32_t kUnlimitedAmmo = -1;
constexpr uint32_t kChaseFlags = 50331648u;
constexpr uint32_t kFleeFlags = 587202560u;
constexpr uint32_t kDeliverFlags = 1660944384u;
constexpr uint32_t kDriveToPointMode = 536870945u;
constexpr uint32_t kDriveToTargetMode = 536870912u;
constexpr uint32_t kRamMode = 528u;
constexpr int32_t kDriveRange = 40 * kUnit;
constexpr int32_t kFightRadius = 25 * kUnit;
constexpr int32_t kHandOverRadius = 2 * kUnit;
constexpr int32_t kDriveArrivedRadius = 30 * kUnit;
constexpr int32_t kRamExitRadius = 25 * kUnit;
constexpr int32_t kDestinationRadius = 5 * kUnit;
constexpr int32_t kStrafeStep = 6 * kUnit;
constexpr int32_t kStuckViewRadius = 10 * kUnit;
constexpr int32_t kRamViewRadius = 5 * kUnit;
constexpr int32_t kRamBehind = 25 * kUnit;
// Distances from the player: with a living rival inside 50 units nothing new is brought, and with
// one on foot inside 200 the gang is placed on foot before a car is tried.
constexpr int32_t kNearRadius = 50 * kUnit;
constexpr int32_t kOnFootRadius = 200 * kUnit;
constexpr int32_t kRamWaitRadius = 150 * kUnit;
constexpr int32_t kDoorstepSpeedMph = 70;
constexpr int32_t kRamTopSpeedMph = 150;
constexpr int32_t kRamStartSpeedMph = 100;
constexpr int32_t kDoorstepStartSpeed = 15;
constexpr int32_t kRamHandling = 18;
constexpr int32_t kGangCarColour = 23;
constexpr int32_t kBackOffFrames = 150;
constexpr int32_t kGetOutFrames = 20;
constexpr int32_t kStrafeStepFrames = 10;
constexpr int32_t kHealthPickupType = 2;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipStyle = 5;
constexpr int32_t kBlipMode = 2;
constexpr int32_t kBlipScale = kFixedOne;
constexpr int32_t kRammingTuning = 50;
constexpr int32_t kNormalTuning = 100;
constexpr int32_t kSeats = 4;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

bool IsAlivePed(const Ped& ped) { return ped.IsValid() && ped.IsAlive(); }

// Inside a round area of the radius about the centre entity, tolerance one
// unit.
bool Within(const Entity& who, const Entity& centre, int32_t radius) {
    // An invalid entity on either side counts as not within, so IsTargetOutOfChaseRange reports a
    // missing target as out of range.
    if (!who.IsValid() || !centre.IsValid()) return false;
    Area around;
    around.SetCentreRadius(centre.GetPosition(), radius);
    return around.ContainsEntity(who.GetEntity(), kUnit);
}

// The population percent that ramming mode lowers, the player's vehicle
// density; the job sets the same percent at the start of a shift.
void SetRammingTuning(int32_t value) { SetPlayerByteF(kPlayer, static_cast<uint8_t>(value)); }

}  // namespace

// Kinds run from 0 to 2. For any other value the function returns false and leaves out untouched,
// so callers must check the result before reading it.
bool RivalKind(int32_t kind, sRivalKind& out) {
    static constexpr std::array<sRivalKind, 3> kKinds{{
        {5, 40 * 182, 65, 25, 95},
        {8, 40 * 182, 60, 20, 105},
        {8, 30 * 182, 40, 20, 115},
    }};
    if (kind < 0 || kind >= static_cast<int32_t>(kKinds.size())) return false;
    out = kKinds[static_cast<size_t>(kind)];
    return true;
}

// ===================== the rival =====================

cRival::~cRival() = default;

// The only place that hooks the rival's death; the states below register damage, range and timer
// callbacks but none for dying.
void cRival::OnEnterState() {
    if (IsAlivePed(ped)) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(chinese::cRival::GLOBAL_PedDead)));
}

void cRival::Create(Collective& gang, int32_t rivalKind) {
    ped.Reset();
    ped = creation::CreatePedDefault(kRivalPedType, kPlayer);
    kind = rivalKind;
    // A full ped pool: the rival stays without a ped and the next placement
    // tries again.
    if (!ped.IsValid()) return;
    gang.AddMember(ped);
    // A rival drops its weapon but no money, only the player hurts it, the
    // player's target choice takes it first, it fights nobody on its own and
    // fires in one-frame bursts.
    ped.SetDropsWeapon(true);
    ped.SetCashDrop(0);
    ped.SetDamagedBy(1);
    ped.SetTargetPriority(0);
    ped.ClearEnemies();
    ped.SetBurstLength(1);
    sRivalKind values;
    if (RivalKind(kind, values)) {
        ped.SetDamageMultiplier(kDamageMultiplier);
        ped.GiveWeapon(values.weapon, kUnlimitedAmmo, false);
        ped.SetWeaponSkill(static_cast<int32_t>(static_cast<uint16_t>(values.weaponSkill)));
        ped.SetAccuracy(values.accuracy);
        retreatDrop = values.retreatDrop;
    }
    pendingStrafeSteps = 0;
    // First retreat threshold. With 100 health and a retreatDrop of 25 it is 75, and Retreat
    // lowers it again each time it is used.
    retreatHealth = ped.GetHealth() - retreatDrop;
    // Drawn per rival so that they don't all act at the same distance. The upper bounds are
    // exclusive, and attackRange stays below chaseRange, so a rival close enough to attack is also
    // inside its chase range.
    attackRange = RandomInt(10 * kUnit, 12 * kUnit);
    chaseRange = RandomInt(14 * kUnit, 16 * kUnit);
    target.Reset();
    target = Player();
}

void cRival::SetBlip(bool on) {
    if (!on) {
        marker.Clear();
        return;
    }
    // An existing marker is kept, so the manager can call this at each placement without stacking
    // blips.
    if (marker.IsValid() || !ped.IsValid()) return;
    marker = CreateMarkerOnEntity(ped, kBlipKind, 1);
    ConfigureMarker(marker, kBlipStyle, kBlipMode, kBlipScale, 0);
}

// Ends the script's hold on the ped but keeps the ped handle, which Dismiss and Remove still need
// afterwards. target is reset last because the flight needs to know whom to run from.
void cRival::LetGo(bool flee) {
    ClearCallbacks();
    if (ped.IsValid()) {
        Collective gang = ped.GetCollective();
        if (gang.IsValid()) gang.RemoveMember(ped);
        if (flee) {
            if (target.IsValid()) {
                ped.FleeFrom(target, kFleeFlags);
            } else {
                ped.Wander(0);
            }
        }
    }
    if (moveStep.walker.IsValid()) {
        moveStep.ClearCallbacks();
        moveStep.walker.Reset();
        moveStep.target.Reset();
    }
    SetBlip(false);
    target.Reset();
}

// The ped stays in the world and runs. Dropping the handle is what marks the slot as empty, so the
// manager may fill it again when createMissing is set.
void cRival::Dismiss() {
    LetGo(true);
    ped.Reset();
}

// Deletes the ped instead of letting it run, for when the manager clears the whole gang before
// ramming starts.
void cRival::Remove() {
    LetGo(false);
    if (ped.IsValid()) ped.Delete(1);
    ped.Reset();
}

// Asked on entering CHASE, ATTACK and STRAFE, not every frame, so each change between these states
// is one fresh chance to go for the customer. The choice rests on the kind, the frames since the
// customer appeared, the squared distance to the doorstep and a draw from 0 to 99.
bool cRival::ShouldDeliver() {
    const cChineseDelivery* job = RunningJob();
    if (job == nullptr || job->activeCustomer == nullptr || !ped.IsValid()) return false;
    const cSamCustomer& customer = *job->activeCustomer;
    if (customer.state != kCustomerAtDoor) return false;
    const int32_t t = static_cast<int32_t>(FrameCounter()) - customer.appearTime;
    const int64_t distance = DistanceSquared(ped.GetPosition(), customer.Doorstep());
    return ShouldDeliverAt(kind, t, distance, [] { return RandomInt(0, 100); });
}

bool cRival::IsTargetOutOfChaseRange(const Entity& who) const { return !Within(who, ped, chaseRange); }

bool cRival::HurtByTarget() const {
    if (!ped.IsValid() || !target.IsValid()) return false;
    // Only the most recent damager counts, so a hit from anybody else neither provokes a rival nor
    // makes it back off.
    return ped.GetLastDamager().GetEntity() == target.GetEntity();
}

// Each retreat moves the threshold down from the current health. With a drop of 25 and a threshold
// of 75, a hit down to 70 triggers a retreat and sets the next threshold to 45, while exactly 75
// triggers nothing. Returns true once the state has changed, so the caller must not choose
// another.
bool cRival::Retreat() {
    if (!HurtByTarget() || ped.GetHealth() >= retreatHealth) return false;
    retreatHealth = ped.GetHealth() - retreatDrop;
    SetState(MVK_SCRIPT_FN(chinese::cRival::BACK));
    return true;
}

// --- on foot ---

void cRival::CHASE() {
    if (ShouldDeliver()) {
        SetState(MVK_SCRIPT_FN(chinese::cRival::DELIVER));
        return;
    }
    if (!ped.IsValid()) return;
    // Three things end the run: damage from a target inside chase range, coming within
    // attackRange, or a timeout after 90 to 119 frames.
    ped.GoToEntity(target, kChaseFlags);
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(chinese::cRival::CHASE_Damaged)));
    ped.OnNearEntity(target, attackRange, MakeCallback(MVK_SCRIPT_FN(chinese::cRival::CHASE_AttackingRange)));
    WaitFrames(RandomInt(90, 120), MakeCallback(MVK_SCRIPT_FN(chinese::cRival::CHASE_TimeOut)));
}

void cRival::CHASE_Damaged() {
    // Shots from beyond chase range are ignored and the rival keeps closing in instead of stopping
    // to fire from too far away.
    if (!HurtByTarget() || IsTargetOutOfChaseRange(target)) return;
    SetState(MVK_SCRIPT_FN(chinese::cRival::ATTACK));
}

void cRival::CHASE_AttackingRange() { SetState(MVK_SCRIPT_FN(chinese::cRival::ATTACK)); }

void cRival::CHASE_TimeOut() {
    // The target may be near without having come within attackRange. With a chase range of 15
    // units and an attack range of 11, a target 13 units off is attacked and one 20 units off
    // leads to a sidestep.
    if (IsTargetOutOfChaseRange(target)) {
        SetState(MVK_SCRIPT_FN(chinese::cRival::STRAFE));
    } else {
        SetState(MVK_SCRIPT_FN(chinese::cRival::ATTACK));
    }
}

void cRival::ATTACK() {
    if (ShouldDeliver()) {
        SetState(MVK_SCRIPT_FN(chinese::cRival::DELIVER));
        return;
    }
    if (!ped.IsValid()) return;
    ped.KillTarget(Player(), 0);
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(chinese::cRival::ATTACK_Damaged)));
    // An attack reached through attackRange starts at 10 to 12 units but is given up only beyond
    // 25, and this gap keeps a rival from flipping between ATTACK and CHASE on small movements.
    ped.OnFarFromEntity(target, kFightRadius, MakeCallback(MVK_SCRIPT_FN(chinese::cRival::ATTACK_ChaseRange)));
    WaitFrames(RandomInt(75, 100), MakeCallback(MVK_SCRIPT_FN(chinese::cRival::ATTACK_TimeOut)));
}

void cRival::ATTACK_Damaged() { Retreat(); }
void cRival::ATTACK_ChaseRange() { SetState(MVK_SCRIPT_FN(chinese::cRival::CHASE)); }

void cRival::ATTACK_TimeOut() {
    // Kind 0 sidesteps straight after its burst of fighting; the other kinds first stand idle for
    // 30 to 44 frames.
    if (kind == 0) {
        SetState(MVK_SCRIPT_FN(chinese::cRival::STRAFE));
        return;
    }
    ped.SetIdle(0, false);
    WaitFrames(RandomInt(30, 45), MakeCallback(MVK_SCRIPT_FN(chinese::cRival::ATTACK_TimeOutWait)));
}

void cRival::ATTACK_TimeOutWait() { SetState(MVK_SCRIPT_FN(chinese::cRival::STRAFE)); }

void cRival::STRAFE() {
    if (ShouldDeliver()) {
        SetState(MVK_SCRIPT_FN(chinese::cRival::DELIVER));
        return;
    }
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(chinese::cRival::STRAFE_Damaged)));
    // The draw is 0 or 1, which picks the side once for the whole run of steps.
    strafeOffset = RandomInt(0, 2) == 0 ? kStrafeStep : -kStrafeStep;
    // A count left by BACK is used once and then cleared. In that case no range callbacks are
    // registered, so a rival returning from a retreat finishes its steps unless it is hurt by its
    // target.
    if (pendingStrafeSteps != 0) {
        strafeSteps = pendingStrafeSteps;
        pendingStrafeSteps = 0;
    } else {
        strafeSteps = RandomInt(2, 5);
        ped.OnNearEntity(target, attackRange, MakeCallback(MVK_SCRIPT_FN(chinese::cRival::STRAFE_AttackingRange)));
        ped.OnFarFromEntity(target, kFightRadius, MakeCallback(MVK_SCRIPT_FN(chinese::cRival::STRAFE_ChaseRange)));
    }
    // The first step is taken at once. With 4 steps they start at frames 0, 10, 20 and 30, and at
    // frame 40 the rival goes to ATTACK.
    STRAFE_Edge();
}

// A hit from the target always ends the sidestepping: it leads to BACK if the target is in range
// and health has dropped enough, otherwise to CHASE.
void cRival::STRAFE_Damaged() {
    if (!HurtByTarget()) return;
    if (!IsTargetOutOfChaseRange(target) && Retreat()) return;
    SetState(MVK_SCRIPT_FN(chinese::cRival::CHASE));
}

void cRival::STRAFE_AttackingRange() { SetState(MVK_SCRIPT_FN(chinese::cRival::ATTACK)); }
void cRival::STRAFE_ChaseRange() { SetState(MVK_SCRIPT_FN(chinese::cRival::CHASE)); }

void cRival::STRAFE_Edge() {
    if (strafeSteps == 0) {
        SetState(MVK_SCRIPT_FN(chinese::cRival::ATTACK));
        return;
    }
    strafeSteps -= 1;
    if (ped.IsValid()) {
        const sFixedVector at = ped.GetPosition();
        const sFixedVector player = Player().GetPosition();
        // Worked in 64 bits because the squares of 4.12 coordinates quickly outgrow 32. Height is
        // left out, so the step stays level.
        const int64_t dx = int64_t{player.x} - at.x;
        const int64_t dy = int64_t{player.y} - at.y;
        const auto length = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(dx * dx + dy * dy)));
        // Standing on the player: no side to step to, so the rival steps
        // nowhere this time.
        if (length != 0) {
            // (dy, -dx) is the direction to the player turned by a right angle and scaled to
            // length one. With the player 3 units along x and 4 along y the length is 5 and the
            // side about (0.8, -0.6), so a strafeOffset of 6 units moves the rival by about (4.8,
            // -3.6), and a negative offset moves it the opposite way.
            const int64_t sideX = dy * kFixedOne / length;
            const int64_t sideY = -dx * kFixedOne / length;
            const sFixedVector to{static_cast<int32_t>(at.x + strafeOffset * sideX / kFixedOne),
                                  static_cast<int32_t>(at.y + strafeOffset * sideY / kFixedOne), at.z};
            ped.GoToOnFoot(to, 0);
        }
    }
    WaitFrames(kStrafeStepFrames, MakeCallback(MVK_SCRIPT_FN(chinese::cRival::STRAFE_Edge)));
}

void cRival::BACK() {
    if (!ped.IsValid()) return;
    ped.FleeFrom(target, kFleeFlags);
    // Set for the length of the retreat; BACK_CleanUp, registered below as the cleanup handle,
    // puts it back to 0.
    ped.SetScriptByte(1);
    // Kind 0 is content with 20 to 25 units of distance, the others want 25 to 30. Whoever can't
    // get that far stops fleeing after 150 frames.
    const int32_t far = kind == 0 ? RandomInt(20 * kUnit, 25 * kUnit) : RandomInt(25 * kUnit, 30 * kUnit);
    ped.OnFarFromEntity(target, far, MakeCallback(MVK_SCRIPT_FN(chinese::cRival::BACK_FarAway)));
    WaitFrames(kBackOffFrames, MakeCallback(MVK_SCRIPT_FN(chinese::cRival::BACK_TimeOut)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(chinese::cRival::BACK_CleanUp)));
}

void cRival::BACK_FarAway() {
    // Gives 3 to 9 steps, against 2 to 4 for an ordinary sidestep. It has to be set before
    // SetState because STRAFE reads it on entry.
    pendingStrafeSteps = RandomInt(3, 10);
    SetState(MVK_SCRIPT_FN(chinese::cRival::STRAFE));
}

void cRival::BACK_TimeOut() { BACK_FarAway(); }

void cRival::BACK_CleanUp() {
    if (ped.IsValid()) ped.SetScriptByte(0);
}

void cRival::DELIVER() {
    cChineseDelivery* job = RunningJob();
    if (job == nullptr || job->activeCustomer == nullptr || !ped.IsValid()) return;
    const Ped& customer = job->activeCustomer->ped;
    ped.GoToEntity(customer, kDeliverFlags);
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(chinese::cRival::DELIVER_Damaged)));
    ped.OnNearEntity(customer, kHandOverRadius, MakeCallback(MVK_SCRIPT_FN(chinese::cRival::DELIVER_MakeDelivery)));
    // The customer can be cleared while the rival is still on the way; this brings the rival back
    // to ATTACK rather than leaving it heading for a ped that is gone.
    SubscribeEvent(job->onCustomerCleared,
                   MakeCallback(MVK_SCRIPT_FN(chinese::cRival::DELIVER_ActiveCustomerCleared)));
}

void cRival::DELIVER_Damaged() { Retreat(); }

void cRival::DELIVER_MakeDelivery() {
    cChineseDelivery* job = RunningJob();
    if (job == nullptr || job->activeCustomer == nullptr) return;
    cSamCustomer& customer = *job->activeCustomer;
    // The player or another rival may have been served first, or the customer may have given up.
    // Without this test a late arrival would overwrite the outcome and restart LEAVE.
    if (customer.state != kCustomerAtDoor) return;
    // Set before the state change because LEAVE and CLOSEDOOR_Done branch on it. The rival's own
    // state doesn't change here; it moves on when onCustomerCleared is posted.
    customer.outcome = kOutcomeRivalDelivered;
    customer.SetState(MVK_SCRIPT_FN(chinese::cSamCustomer::LEAVE));
}

void cRival::DELIVER_ActiveCustomerCleared() { SetState(MVK_SCRIPT_FN(chinese::cRival::ATTACK)); }

// --- in the gang car ---

void cRival::EnterVehicle(const Vehicle& vehicle, bool ramming, const sFixedVector& point) {
    destination.SetCentreRadius(point, kDestinationRadius);
    if (!ped.IsValid()) return;
    ped.AbortTasks();
    // Seat 0 is tried first, so whoever gets it becomes the driver and takes the driving or
    // ramming state. The others try seats 1 to 3 and just ride along as passengers.
    if (ped.WarpIntoVehicle(vehicle, 0, 0)) {
        if (ramming) {
            SetState(MVK_SCRIPT_FN(chinese::cRival::RAMCAR));
        } else {
            SetState(MVK_SCRIPT_FN(chinese::cRival::DRIVE));
        }
        return;
    }
    for (int32_t seat = 1; seat < kSeats; ++seat) {
        if (ped.WarpIntoVehicle(vehicle, seat, 0)) {
            SetState(MVK_SCRIPT_FN(chinese::cRival::PASSENGER));
            return;
        }
    }
}

void cRival::DRIVE() {
    const Vehicle car = ped.GetVehicle();
    if (!car.IsValid()) return;
    // Runs in two legs. While destination is set the car heads for that road point with a running
    // start; DRIVE_ArrivedArea then clears it and enters DRIVE again, which this time follows the
    // target.
    if (destination.IsValid()) {
        car.DriveToPosition(destination.GetCentre(), true, true, kDriveToPointMode, kDriveRange, kUnit);
        ped.OnEnterArea(destination, MakeCallback(MVK_SCRIPT_FN(chinese::cRival::DRIVE_ArrivedArea)));
        car.SetDriveSpeed(MphToSpeed(kDoorstepSpeedMph));
        const sShortVector forward = car.GetForwardVector();
        car.SetVelocity({forward.x * kDoorstepStartSpeed, forward.y * kDoorstepStartSpeed,
                         forward.z * kDoorstepStartSpeed});
    } else {
        car.DriveToEntity(target, true, false, kDriveToTargetMode, kDriveRange, kUnit);
    }
    car.SetMoverBit0Inverse(1);
    car.OnStuck(MakeCallback(MVK_SCRIPT_FN(chinese::cRival::DRIVE_Stuck)));
    // Registered on both legs, so a target met within 30 units ends the drive even before the road
    // point is reached.
    ped.OnNearEntity(target, kDriveArrivedRadius, MakeCallback(MVK_SCRIPT_FN(chinese::cRival::DRIVE_Arrived)));
    ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(chinese::cRival::DRIVE_ExitsVehicle)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(chinese::cRival::DRIVE_CleanUp)));
}

void cRival::DRIVE_ArrivedArea() {
    destination.Clear();
    SetState(MVK_SCRIPT_FN(chinese::cRival::DRIVE));
}

// Getting out triggers DRIVE_ExitsVehicle, so a driver whose car is stuck carries on with the
// chase on foot.
void cRival::DRIVE_Stuck() { ped.ExitVehicle(true, false, 1); }
void cRival::DRIVE_Arrived() { SetState(MVK_SCRIPT_FN(chinese::cRival::DRIVEEXIT)); }
void cRival::DRIVE_ExitsVehicle() { SetState(MVK_SCRIPT_FN(chinese::cRival::CHASE)); }

void cRival::DRIVE_CleanUp() {
    const Vehicle car = ped.GetVehicle();
    if (car.IsValid()) car.SetMoverBit0Inverse(0);
}

void cRival::RAMCAR() {
    ped.AbortTasks();
    const Vehicle car = ped.GetVehicle();
    if (!car.IsValid()) return;
    // Aims at the player's vehicle rather than at the player, since the manager starts ramming
    // only while he is in one.
    car.DriveToEntity(Player().GetVehicle(), true, true, kRamMode, kDriveRange, kUnit);
    car.SetDriveSpeed(MphToSpeed(kRamTopSpeedMph));
    const sShortVector forward = car.GetForwardVector();
    const int32_t speed = MphToSpeed(kRamStartSpeedMph);
    // Launches the car along its forward vector at 100 mph with 150 as the driving speed, so
    // SpawnRamCar must have turned it towards the player before boarding.
    car.SetVelocity({forward.x * speed, forward.y * speed, forward.z * speed});
    car.CallSlot123(kRamHandling);
    car.SetMoverBit0Inverse(1);
    car.OnStuck(MakeCallback(MVK_SCRIPT_FN(chinese::cRival::RAMCAR_Stuck)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(chinese::cRival::RAMCAR_CleanUp)));
    ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(chinese::cRival::RAMCAR_ExitsVehicle)));
    ped.OnNearEntity(Player(), kRamExitRadius, MakeCallback(MVK_SCRIPT_FN(chinese::cRival::RAMCAR_NearPlayer)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(chinese::cRival::RAMCAR_PlayerExitsVehicle)));
}

void cRival::RAMCAR_Stuck() { RelocateStuckCar(); }

void cRival::RAMCAR_CleanUp() {
    const Vehicle car = ped.GetVehicle();
    if (car.IsValid() && car.IsAlive()) car.SetMoverBit0Inverse(0);
}

void cRival::RAMCAR_ExitsVehicle() { SetState(MVK_SCRIPT_FN(chinese::cRival::CHASE)); }

// Together with RAMCAR_PlayerExitsVehicle this covers both orders of events: the player is already
// on foot when the car comes near, or he gets out while it is near. While he stays in a vehicle
// the ramming goes on.
void cRival::RAMCAR_NearPlayer() {
    if (!Player().GetVehicle().IsValid()) SetState(MVK_SCRIPT_FN(chinese::cRival::DRIVEEXIT));
}

void cRival::RAMCAR_PlayerExitsVehicle() {
    if (Within(Player(), ped, kRamExitRadius)) SetState(MVK_SCRIPT_FN(chinese::cRival::DRIVEEXIT));
}

// Moves the car only if it is off screen and the new road point is not visible either, so the
// player doesn't see it jump. If a condition fails or no road is found, the car stays where it is.
void cRival::RelocateStuckCar() {
    const Vehicle car = ped.GetVehicle();
    if (!car.IsValid() || car.IsOnScreen() || !Player().GetVehicle().IsValid()) return;
    sFixedVector road{};
    int32_t heading = 0;
    if (!FindRoadPositionNear(car.GetPosition(), 0, road, heading, 0, kPlayer, sRoadQuery::kLandOnly)) return;
    if (IsPointVisible(road, kStuckViewRadius, kPlayer)) return;
    car.SetPosition(road, 0, 1);
    car.TurnToFaceEntity(Player());
}

void cRival::PASSENGER() {
    // Passengers give no orders. They wait until they are out of the car, usually because the
    // driver's DRIVEEXIT_GetOut sends all occupants out, and then start sidestepping.
    ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(chinese::cRival::PASSENGEREXIT_ExitsVehicle)));
}

void cRival::PASSENGEREXIT_ExitsVehicle() { SetState(MVK_SCRIPT_FN(chinese::cRival::STRAFE)); }

void cRival::DRIVEEXIT() {
    if (!ped.IsValid()) return;
    const Vehicle car = ped.GetVehicle();
    // The rival may have left the car already, and then there is nothing to stop or wait for.
    if (!car.IsValid()) {
        SetState(MVK_SCRIPT_FN(chinese::cRival::CHASE));
        return;
    }
    // The stop comes first and the order to get out 20 frames later, which gives the car time to
    // slow down.
    car.BringToStop(false);
    WaitFrames(kGetOutFrames, MakeCallback(MVK_SCRIPT_FN(chinese::cRival::DRIVEEXIT_GetOut)));
    ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(chinese::cRival::PASSENGEREXIT_ExitsVehicle)));
}

void cRival::DRIVEEXIT_GetOut() {
    const Vehicle car = ped.GetVehicle();
    if (car.IsValid()) car.OrderOccupantsOut(true, false);
}

void cRival::GLOBAL_PedDead() {
    sRivalKind values;
    if (RivalKind(kind, values) && ped.IsValid()) {
        const int32_t sum = Player().GetHealth() + Player().GetArmour();
        // An earlier pickup blocks a new one only while it is uncollected and on screen. One left
        // behind out of view is dropped from the handle and replaced at the new spot.
        const bool earlierStands =
            healthPickup.IsValid() && !healthPickup.IsCollected() && healthPickup.IsOnScreen();
        if (sum < values.pickupBelow && !earlierStands) {
            healthPickup.Reset();
            healthPickup = creation::CreatePickup(kHealthPickupType, ped.GetPosition(), 0, -1, 0);
        }
    }
    // Comes last because the pickup is placed at the ped's position and Dismiss gives up the
    // handle.
    Dismiss();
}

// ===================== the manager =====================

cRivalManager::~cRivalManager() {
    startArea.Clear();
    gang.Reset();
    gangCar.Reset();
    vehicleModel.Release();
}

bool cRivalManager::IsRivalNear(int32_t radius, bool onFootOnly) const {
    const ScriptPlayer& player = GetScriptPlayer(0);
    if (!player.IsValid()) return false;
    for (const cRival& rival : rivals) {
        if (!rival.ped.IsValid() || !rival.ped.IsAlive()) continue;
        // With onFootOnly, rivals sitting in a vehicle are passed over, so a car close by doesn't
        // count as a gang on foot.
        if (onFootOnly && rival.ped.GetVehicle().IsValid()) continue;
        if (Within(rival.ped, player, radius)) return true;
    }
    return false;
}

bool cRivalManager::AnyRivalOnScreen() const {
    for (const cRival& rival : rivals) {
        if (rival.ped.IsValid() && rival.ped.IsOnScreen()) return true;
    }
    return false;
}

bool cRivalManager::AnyRivalPed() const {
    for (const cRival& rival : rivals) {
        if (rival.ped.IsValid()) return true;
    }
    return false;
}

void cRivalManager::RemoveRivals() {
    for (cRival& rival : rivals) {
        if (rival.ped.IsValid()) rival.Remove();
    }
    // Drops the car as well, so the next MakeGangCar creates a fresh one.
    gangCar.Reset();
}

// --- doorstep mode ---

void cRivalManager::DOORSTEP() {
    if (rivalCount == 0) return;
    // The first placement of this mode happens at once; later ones wait 0 to 59 frames so that the
    // gang doesn't turn up at the same moment each time.
    if (firstDoorstep != 0) {
        firstDoorstep = 0;
        DOORSTEP_Attempt();
        return;
    }
    WaitFrames(RandomInt(0, 60), MakeCallback(MVK_SCRIPT_FN(chinese::cRivalManager::DOORSTEP_Attempt)));
}

// Tries the cheapest answer first: rivals already near need nothing, rivals on foot in the wider
// ring are moved closer, and otherwise a car is sent. It repeats every frame until one of these
// holds and then sets no further timer.
void cRivalManager::DOORSTEP_Attempt() {
    if (IsRivalNear(kNearRadius, false)) return;
    if (IsRivalNear(kOnFootRadius, true) && BringRivalsOnFoot()) return;
    if (BringRivalsByCar()) return;
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(chinese::cRivalManager::DOORSTEP_Attempt)));
}

bool cRivalManager::BringRivalsOnFoot() {
    bool placed = false;
    const sFixedVector near = Player().GetPosition();
    for (int32_t slot = 0; slot < rivalCount && slot < kRivalSlots; ++slot) {
        cRival& rival = rivals[static_cast<size_t>(slot)];
        // A rival in view is left where it is and keeps its state; only those off screen or
        // missing are placed anew.
        if (!rival.ped.IsValid() || !rival.ped.IsOnScreen()) {
            sFixedVector point{};
            int32_t heading = 0;
            // The spawn point is found before a missing ped is created, so no ped comes into being
            // without a place to stand.
            if (FindPedSpawnPoint(near, 0, point, heading, kPlayer, 0)) {
                if (!rival.ped.IsValid() && createMissing != 0) rival.Create(gang, rivalKind);
                if (rival.ped.IsValid()) {
                    rival.ped.WarpOutOfVehicleTo(point, 1, 1);
                    rival.ped.SetIdle(0, true);
                    rival.SetState(MVK_SCRIPT_FN(chinese::cRival::CHASE));
                    placed = true;
                }
            }
        }
        if (rival.ped.IsValid()) rival.SetBlip(true);
    }
    // One placed rival is enough for success. If none could be placed, DOORSTEP_Attempt goes on to
    // try the car.
    return placed;
}

bool cRivalManager::ReadyForCar() {
    // If the player has taken the gang car, the handle is given up so that a new car is made and
    // his own is not moved from under him.
    if (gangCar.IsValid() && gangCar.IsAlive() && Player().GetVehicle().Equals(gangCar)) gangCar.Reset();
    // Gathering pulls every rival out of its place, so this has to wait until none of them is on
    // screen.
    if (AnyRivalOnScreen()) return false;
    // A car in view is left standing and replaced by a new one rather than moved while the player
    // looks at it.
    if (gangCar.IsValid() && gangCar.IsOnScreen()) gangCar.Reset();
    return true;
}

bool cRivalManager::MakeGangCar() {
    // A living car is used again; a destroyed or missing one is replaced. On false the callers
    // stop before any rival is touched.
    if (gangCar.IsValid() && gangCar.IsAlive()) return true;
    gangCar.Reset();
    gangCar = creation::CreateVehicle(vehicleModel, kPlayer, -1, 0);
    return gangCar.IsValid();
}

void cRivalManager::GatherRivals(const sFixedVector& at) {
    for (int32_t slot = 0; slot < rivalCount && slot < kRivalSlots; ++slot) {
        cRival& rival = rivals[static_cast<size_t>(slot)];
        if (rival.ped.IsValid()) {
            rival.ped.WarpOutOfVehicleTo(at, 1, 1);
        } else if (createMissing != 0) {
            rival.Create(gang, rivalKind);
            if (rival.ped.IsValid()) rival.ped.SetPosition(at, 1);
        }
    }
}

void cRivalManager::BoardRivals(bool ramming, const sFixedVector& point) {
    // Goes through the slots in order, so the first one with a ped gets the driver's seat.
    for (cRival& rival : rivals) {
        if (!rival.ped.IsValid()) continue;
        rival.EnterVehicle(gangCar, ramming, point);
        rival.SetBlip(true);
    }
}

bool cRivalManager::BringRivalsByCar() {
    if (!ReadyForCar()) return false;
    sFixedVector road{};
    int32_t roadHeading = 0;
    // Both searches and the car must succeed before anything is moved, so a failed attempt leaves
    // the rivals where they were and can be repeated on the next frame.
    if (!FindRoadPositionNear(Player().GetPosition(), 0, road, roadHeading, 0, kPlayer, sRoadQuery::kLandOnly)) {
        return false;
    }
    sFixedVector spawn{};
    int32_t heading = 0;
    if (!FindVehicleSpawnPoint(road, roadHeading, spawn, heading, kPlayer, 0)) return false;
    if (!MakeGangCar()) return false;
    gangCar.SetPosition(spawn, 0, 1);
    // Clears any tilt left from earlier use before the car is turned. The turn must come before
    // boarding, because DRIVE starts the car along its forward vector.
    gangCar.SetRotation(0, 0, 0);
    gangCar.TurnToFacePoint(road);
    gangCar.SetColour(kGangCarColour);
    GatherRivals(spawn);
    BoardRivals(false, road);
    return true;
}

// --- ramming mode ---

void cRivalManager::RAMWAIT() {
    if (!AnyRivalPed()) return;
    // The circle is fixed around where the player stands now and doesn't follow him, so he has to
    // travel 150 units from here.
    startArea.SetCentreRadius(Player().GetPosition(), kRamWaitRadius);
    Player().OnLeaveArea(startArea, MakeCallback(MVK_SCRIPT_FN(chinese::cRivalManager::RAMWAIT_PlayerLeftInitialArea)));
}

void cRivalManager::RAMWAIT_PlayerLeftInitialArea() {
    // The area callback has done its work; from here on RAMWAIT_Check polls once per frame.
    ClearCallbacks();
    RAMWAIT_Check();
}

void cRivalManager::RAMWAIT_Check() {
    if (!AnyRivalPed()) return;
    // Re-armed before the tests, so an early return just means another try next frame. Only a gang
    // with no peds left ends the polling.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(chinese::cRivalManager::RAMWAIT_Check)));
    if (!Player().GetVehicle().IsValid() || IsRivalNear(kNearRadius, false) || AnyRivalOnScreen()) return;
    // Done only once no living rival is near and none is on screen, so nobody is seen vanishing.
    // Ramming then starts with empty slots and a new car.
    RemoveRivals();
    SetState(MVK_SCRIPT_FN(chinese::cRivalManager::RAMMING));
}

void cRivalManager::RAMMING() {
    if (rivalCount == 0) return;
    SetRammingTuning(kRammingTuning);
    // Registers the step that sets the value back to 100, so the lowered value belongs to this
    // state alone.
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(chinese::cRivalManager::RAMMING_CleanUp)));
    RAMMING_Attempt();
}

void cRivalManager::RAMMING_Attempt() {
    // Keeps polling after a car has been sent. When the player shakes the gang off, so that no
    // living rival is within 50 units and none is on screen, the car is brought up behind him
    // again.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(chinese::cRivalManager::RAMMING_Attempt)));
    if (!Player().GetVehicle().IsValid()) return;
    if (!AnyRivalPed()) {
        SpawnRamCar();
        return;
    }
    if (IsRivalNear(kNearRadius, false) || AnyRivalOnScreen()) return;
    SpawnRamCar();
}

void cRivalManager::RAMMING_CleanUp() { SetRammingTuning(kNormalTuning); }

bool cRivalManager::SpawnRamCar() {
    if (!ReadyForCar()) return false;
    const Vehicle playerCar = Player().GetVehicle();
    if (!playerCar.IsValid()) return false;
    // Starts the search 25 units behind the player's vehicle along its own axis; the road point
    // found there must also be out of his sight.
    const sFixedVector behind = playerCar.GetOffsetPosition({0, -kRamBehind, 0});
    sFixedVector road{};
    int32_t heading = 0;
    if (!FindRoadPositionNear(behind, 0, road, heading, 0, kPlayer, sRoadQuery::kLandOnly)) return false;
    if (IsPointVisible(road, kRamViewRadius, kPlayer)) return false;
    if (!MakeGangCar()) return false;
    gangCar.SetPosition(road, 0, 1);
    gangCar.SetRotation(0, 0, 0);
    gangCar.TurnToFaceEntity(Player());
    gangCar.SetColour(kGangCarColour);
    GatherRivals(road);
    // The zero point is only a filler: RAMCAR steers by the player's vehicle and never reads
    // destination.
    BoardRivals(true, {0, 0, 0});
    return true;
}

}  // namespace chinese
