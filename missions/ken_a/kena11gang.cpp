/*
 * Runs the mission's enemies as state machines: a state gives its orders and arms callbacks, and
 * whichever callback fires picks the next state. The runner follows a foot route into the hide-out
 * and then circles between shooting, side-stepping and closing in. The two gunmen leave their
 * fighting to a cover manager once something has alerted them. The boss drives in with or without
 * a passenger, fights on foot, and on request escapes along one of two routes. All share the
 * hide-out area as their fighting ground, and the gang and the bosses report to their owner
 * through callback handles.
 */
#include "missions/ken_a/kena11gang.h"

#include <algorithm>

#include "engine/core/RandomInt.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace kena11 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kWholeSize = kFixedOne;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr uint32_t kRouteMoveFlags = 0x23000000;
constexpr uint32_t kRunFlags = 0x20000000;
constexpr uint32_t kEscapeDriveFlags = 0x20000021;
constexpr uint32_t kArrivalDriveFlags = 33;
constexpr uint32_t kWanderMode = 33;
constexpr int32_t kDriveRange = 40 * kFixedOne;
// Target priority behind the normal candidates.
constexpr int32_t kTargetBehind = 1;
// A marked enemy: the player's aim and the others' both hurt him.
constexpr int32_t kDamagedByPlayerOnly = 1;
constexpr int32_t kNoDamageMode = 0;
constexpr int32_t kWeaponBonus = 8192;
// Multipliers for SetDamageMultiplier. A boss starts with 120, has 75 from the moment he makes for
// a car, and gets 120 back when the route is done and FLEEINCAR begins.
constexpr int32_t kGangDamage = 200;
constexpr int32_t kBossDamage = 120;
constexpr int32_t kEscapeCarDamage = 75;
constexpr int32_t kPropEffectKind = 11;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

sFixedVector SideStep(const Entity& from, int32_t offset) {
    return SideStepPoint(from.GetPosition(), Player().GetPosition(), offset);
}

void ArmFighter(const Ped& ped, int32_t damage) {
    ped.SetScriptByte(kTargetBehind);
    ped.SetDamagedBy(kDamagedByPlayerOnly);
    ped.SetDamageMultiplier(damage);
    ped.SetCollisionMode(0);
    ped.SetTargetable(true);
    ped.SetPropEffect(false, kPropEffectKind);
}

void GiveGun(const Ped& ped, int32_t accuracy) {
    ped.GiveWeapon(kGunWeapon, kGunAmmo, false);
    ped.SetDropsWeapon(true);
    ped.SetWeaponSkill(kWeaponBonus);
    ped.SetAccuracy(accuracy);
    ped.SetBurstLength(1);
}

// Good only for comparing distances, as no root is taken. The sum is kept in 64 bits because
// squared fixed-point differences soon outgrow 32.
int64_t SquaredDistance(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = a.x - b.x;
    const int64_t dy = a.y - b.y;
    const int64_t dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// Moves a point sideways to the line towards the player, on the ground plane and with its height
// kept. From (0, 0) with the player at (10, 0) the unit is (1, 0) and the side direction (0, -1),
// so an offset of 3 gives (0, -3) and -3 gives (0, 3). The sign therefore chooses the side.
sFixedVector SideStepPoint(const sFixedVector& at, const sFixedVector& player, int32_t offset) {
    const sFixedVector line{player.x - at.x, player.y - at.y, 0};
    // With both on the same spot there is no direction to normalise, so the point is returned
    // unmoved.
    if (line.x == 0 && line.y == 0) return at;
    sFixedVector unit{};
    NormaliseVector(unit, line);
    const sFixedVector across{unit.y, -unit.x, 0};
    const auto scale = [offset](int32_t v) {
        return static_cast<int32_t>((static_cast<int64_t>(v) * offset) / kFixedOne);
    };
    return {at.x + scale(across.x), at.y + scale(across.y), at.z};
}

// Prefers a hidden spawn whose approach is in view, so that the car appears unseen but is noticed
// driving in. With spawns seen as {yes, no, no, yes} and approaches as {yes, no, yes, yes} it
// picks 2; with no approach in view it picks 1, the first hidden spawn. If all the spawns are seen
// it falls back to 0.
int32_t PickSpawn(const std::array<bool, 4>& spawnSeen, const std::array<bool, 4>& approachSeen) {
    for (size_t i = 0; i < spawnSeen.size(); ++i) {
        if (!spawnSeen[i] && approachSeen[i]) return static_cast<int32_t>(i);
    }
    for (size_t i = 0; i < spawnSeen.size(); ++i) {
        if (!spawnSeen[i]) return static_cast<int32_t>(i);
    }
    return 0;
}

// The floor keeps the cut of a swerve from wrecking the car by itself.
int32_t SwervedHealth(int32_t health) { return std::max(health - cBoss::kSwerveCut, cBoss::kSwerveFloor); }

// --- cRunner ----------------------------------------------------------------

void cRunner::Setup(const Ped& from, const sFixedVector* routePoints, int32_t count, int32_t wait) {
    ped.Assign(from);
    ped.ClearFriends();
    ped.ClearEnemies();
    ped.SetDamagedBy(kDamagedByPlayerOnly);
    marker.Clear();
    if (ped.IsValid()) marker = CreateMarkerOnEntity(ped, kBlipKind, kBlipPulse);
    area.SetCentreSize(kHideOutCentre, kHideOutHalfSizes);
    waitFrames = wait;
    // Without a route he is marked and set up but no state is started, so he has no behaviour of
    // his own yet.
    if (routePoints == nullptr || !ped.IsValid()) return;
    ped.SetForceRun(true);
    // The route is a process of its own with its own handle on the ped. Its fields are filled in
    // before its state is set, since Update works from them.
    route.onFoot = 1;
    route.ped.Assign(ped);
    route.run = 1;
    route.arrivalRadius = kArrival;
    route.waitTable = nullptr;
    route.waitAtPoints = 0;
    route.onFootTaskFlags = kRouteMoveFlags;
    route.giveOrders = 1;
    route.points = routePoints;
    route.pointCount = count;
    route.currentPoint = 0;
    route.direction = 1;
    route.running = 1;
    route.ended = 0;
    route.SetState(MVK_SCRIPT_FN(cRoute::Update));
    SetState(MVK_SCRIPT_FN(cRunner::ROUTE));
}

void cRunner::OnEnterState() {
    // Arms the death trigger for whichever state is being entered, which is why none of the
    // runner's states arms it itself.
    if (IsAlive(ped)) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cRunner::GLOBAL_Dead)));
}

void cRunner::ROUTE() {
    ped.SetFlagBit4(true);
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cRunner::ROUTE_Damaged)));
    route.onEnd = MakeCallback(MVK_SCRIPT_FN(cRunner::ROUTE_Done));
}

void cRunner::ROUTE_Damaged() {
    // Hits on the way are ignored so that he goes on leading the player; only inside the hide-out
    // does he turn and fight.
    if (area.ContainsEntity(ped.GetEntity(), kWholeSize)) SetState(MVK_SCRIPT_FN(cRunner::ATTACK));
}

void cRunner::ROUTE_Done() {
    ped.SetFlagBit4(false);
    ped.SetForceRun(false);
    ped.SetTaskLocation(area);
    SetState(MVK_SCRIPT_FN(cRunner::WAIT));
}

// Called when the player is in the hide-out. A wait below 1 frame attacks at once. Otherwise the
// state stays WAIT, so the damage trigger armed there can still cut the delay short.
void cRunner::AttackAfterWait() {
    if (waitFrames < 1) {
        SetState(MVK_SCRIPT_FN(cRunner::ATTACK));
        return;
    }
    WaitFrames(waitFrames, MakeCallback(MVK_SCRIPT_FN(cRunner::WAIT_Attack)));
}

void cRunner::WAIT() {
    ped.SetIdle(0, false);
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cRunner::WAIT_Attack)));
    // A player who is already inside would not set off an entry trigger, so this case is tested
    // first.
    if (area.ContainsEntity(Player().GetEntity(), kWholeSize)) {
        AttackAfterWait();
        return;
    }
    Player().OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cRunner::WAIT_Trigger)));
}

void cRunner::WAIT_Attack() { SetState(MVK_SCRIPT_FN(cRunner::ATTACK)); }
void cRunner::WAIT_Trigger() { AttackAfterWait(); }

// Start of the fighting loop: 20 to 40 frames of shooting, then a side-step, then an approach. He
// shoots again only when the approach brings him near the player; if it times out he side-steps
// once more.
void cRunner::ATTACK() {
    ped.SetBurstLength(1);
    ped.SetAccuracy(1);
    ped.KillTarget(Player(), 0);
    WaitFrames(RandomInt(20, 40), MakeCallback(MVK_SCRIPT_FN(cRunner::ATTACK_TimeOut)));
}

void cRunner::ATTACK_TimeOut() { SetState(MVK_SCRIPT_FN(cRunner::STRAFE)); }

void cRunner::STRAFE() {
    const int32_t offset = RandomInt(0, 2) != 0 ? -kStrafeStep : kStrafeStep;
    ped.GoToOnFoot(SideStep(ped, offset), 0);
    WaitFrames(RandomInt(10, 15), MakeCallback(MVK_SCRIPT_FN(cRunner::STRAFE_TimeOut)));
}

void cRunner::STRAFE_TimeOut() { SetState(MVK_SCRIPT_FN(cRunner::APPROACH)); }

void cRunner::APPROACH() {
    ped.GoToEntity(Player(), 0);
    ped.OnNearEntity(Player(), kNear, MakeCallback(MVK_SCRIPT_FN(cRunner::APPROACH_NearPlayer)));
    WaitFrames(RandomInt(20, 35), MakeCallback(MVK_SCRIPT_FN(cRunner::APPROACH_TimeOut)));
}

void cRunner::APPROACH_NearPlayer() { SetState(MVK_SCRIPT_FN(cRunner::ATTACK)); }
void cRunner::APPROACH_TimeOut() { SetState(MVK_SCRIPT_FN(cRunner::STRAFE)); }

void cRunner::GLOBAL_Dead() {
    // Clearing first keeps a pending timer from giving orders through a ped handle that has been
    // reset.
    ClearCallbacks();
    marker.Clear();
    ped.Reset();
}

// --- cGang ------------------------------------------------------------------

namespace {

constexpr sFixedVector kCarPoint = Point(76.93, 383.39, 0.0);
constexpr sFixedVector kCover1 = Point(73.08, 381.38, 0.0);
constexpr sFixedVector kCover1Out = Point(73.34, 388.19, 0.0);
constexpr int32_t kCover1Heading = 30;
constexpr sFixedVector kCover2 = Point(76.40, 380.62, 0.0);
constexpr sFixedVector kCover2Out = Point(79.94, 379.46, 0.0);
constexpr int32_t kCover2Heading = 20;
constexpr int32_t kGangAccuracy = 40;

}  // namespace

Ped cGang::CreateMember(const sFixedVector& at, int32_t heading) {
    Ped member = creation::CreatePed(kGunmanModel, 0, kFirstPlayer);
    // An empty handle is returned as it is. The other methods test the members with IsAlive, so a
    // gunman who could not be made counts as dead.
    if (!member.IsValid()) return member;
    member.SetPosition(at, 1);
    member.SetHeading(heading);
    ArmFighter(member, kGangDamage);
    member.SetTaskLocation(area);
    GiveGun(member, kGangAccuracy);
    cover.AddPed(member, 2, true);
    return member;
}

void cGang::Setup(const sCallbackHandle& attack) {
    cover.AddCoverPoint(kCover1, kCover1Out, kCover1Heading, kCoverKind, kCoverNear, kCoverFar);
    cover.AddCoverPoint(kCover2, kCover2Out, kCover2Heading, kCoverKind, kCoverNear, kCoverFar);
    // Must be set before the members are made, because CreateMember gives them this area as their
    // task location.
    area.SetCentreSize(kHideOutCentre, kHideOutHalfSizes);
    car = creation::CreateVehicle(carModel, kFirstPlayer, 1, 0);
    car.SetPosition(kCarPoint);
    car.SetHeading(kCarHeading);
    member1 = CreateMember(kCover1, kCover1Heading);
    member2 = CreateMember(kCover2, kCover2Heading);
    cover.SetWaitInCoverFrames(90, 120);
    attackHandle = attack;
    SetState(MVK_SCRIPT_FN(cGang::IDLE));
}

void cGang::RemoveCoverPoints() {
    cover.RemoveCoverPoint(kCover1, true);
    cover.RemoveCoverPoint(kCover2, true);
}

void cGang::IDLE() {
    // One shared trigger for the car and both gunmen: the sight, damage or death of a single one
    // of them alerts the whole gang.
    const sCallbackHandle trigger = MakeCallback(MVK_SCRIPT_FN(cGang::IDLE_Trigger));
    for (const Entity* entity : {static_cast<const Entity*>(&car), static_cast<const Entity*>(&member1),
                                 static_cast<const Entity*>(&member2)}) {
        if (!IsAlive(*entity)) continue;
        entity->OnVisible(trigger);
        entity->OnDamaged(trigger);
        entity->OnDeath(trigger);
    }
}

void cGang::IDLE_Trigger() { SetState(MVK_SCRIPT_FN(cGang::ATTACK)); }

void cGang::ATTACK() {
    if (IsAlive(car)) {
        carCoverLost = 0;
        car.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cGang::ATTACK_CarDamaged)));
    }
    const sCallbackHandle ammo = MakeCallback(MVK_SCRIPT_FN(cGang::ATTACK_PedOtuOfAmmo));
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cGang::ATTACK_PedDead));
    // The markers appear only now, when the fight starts. A gunman killed while idle gets none,
    // and ATTACK_PedDead relies on that to tell who has been dealt with.
    const auto arm = [&](const Ped& member, Marker& marker) {
        if (!IsAlive(member)) return;
        marker.Clear();
        marker = CreateMarkerOnEntity(member, kBlipKind, kBlipPulse);
        member.OnOutOfAmmo(ammo);
        member.OnDeath(dead);
    };
    arm(member1, marker1);
    arm(member2, marker2);
    cover.SetTarget(Player());
    cover.SetState(MVK_SCRIPT_FN(cCoverManager::State_Update));
    // The owner may move on at once; nothing of this process is read after.
    if (!attackHandle.FireAndCheckHolder()) return;
    // With both already dead no death callback is armed above, so the owner has to be told here or
    // he would wait for good.
    if (!IsAlive(member1) && !IsAlive(member2)) pedDeadHandle.Fire();
}

void cGang::ATTACK_CarDamaged() {
    // Runs on each hit to the car, but the flag lets the cover points be taken away only once,
    // when its health first falls below the limit.
    if (carCoverLost != 0 || !IsAlive(car) || car.GetHealth() >= kCoverLostHealth) return;
    RemoveCoverPoints();
    carCoverLost = 1;
}

void cGang::ATTACK_PedOtuOfAmmo() {
    // The callback does not say who ran dry, so both are looked at and only an empty gun is
    // refilled.
    for (const Ped* member : {&member1, &member2}) {
        if (IsAlive(*member) && member->GetWeaponAmmo(kGunSlot) == 0) member->GiveWeapon(kGunWeapon, kGunAmmo, false);
    }
}

void cGang::ATTACK_PedDead() {
    const auto drop = [&](const Ped& member, Marker& marker) {
        // A valid marker on a dead man means that his death is new. Clearing it stops his death
        // being handled again when the second gunman dies.
        if (IsAlive(member) || !marker.IsValid()) return;
        marker.Clear();
        // Both points go with the first death, so the survivor loses his cover as well.
        RemoveCoverPoints();
    };
    drop(member1, marker1);
    drop(member2, marker2);
    // Fired for each death, not only the last; the listener has to find out for itself whether
    // anyone is left.
    pedDeadHandle.Fire();
}

// --- cBoss ------------------------------------------------------------------

namespace {

constexpr int32_t kBossAccuracy = 60;
constexpr int32_t kPassengerSeat = 1;
// These are in mph and go through MphToSpeed before use.
constexpr int32_t kArrivalMph = 80;
constexpr int32_t kEscapeMph = 60;
constexpr int32_t kFleeMph = 45;
constexpr int32_t kFootArrival = 5 * kFixedOne;
constexpr int32_t kCarArrival = 12 * kFixedOne;
constexpr int32_t kSwerveFrames = 45;

}  // namespace

int32_t cBoss::ChooseSpawn() {
    std::array<bool, kSpawnPoints> spawnSeen{};
    std::array<bool, kSpawnPoints> approachSeen{};
    for (size_t i = 0; i < spawnSeen.size(); ++i) {
        spawnSeen[i] = IsPointVisible(kBossSpawns[i], kSpawnHidden, kFirstPlayer);
        approachSeen[i] = IsPointVisible(kBossApproaches[i], kApproachSeen, kFirstPlayer);
    }
    return PickSpawn(spawnSeen, approachSeen);
}

void cBoss::Setup(const Vehicle& with) {
    // A valid vehicle means that this one rides along in another boss's car; without one he picks
    // a spawn and drives a car of his own.
    const bool passenger = with.IsValid();
    if (passenger) {
        vehicle.Assign(with);
        ped = creation::CreatePedInVehicle(kGunmanModel, vehicle, kPassengerSeat, kFirstPlayer, 0);
    } else {
        spawnIndex = ChooseSpawn();
        const auto n = static_cast<size_t>(spawnIndex);
        vehicle = creation::CreateVehicle(model, kFirstPlayer, 1, 0);
        vehicle.SetPosition(kBossSpawns[n]);
        // Turned after it is placed, because the direction depends on where the car stands. ENTER
        // then pushes it along this heading.
        vehicle.TurnToFacePoint(kBossApproaches[n]);
        ped = creation::CreatePedInVehicle(kGunmanModel, vehicle, 0, kFirstPlayer, 0);
    }
    if (ped.IsValid()) {
        ArmFighter(ped, kBossDamage);
        ped.SetAltAnimations(true);
        marker.Clear();
        marker = CreateMarkerOnEntity(ped, kBlipKind, kBlipPulse);
        GiveGun(ped, kBossAccuracy);
    }
    hideOut.SetCentreSize(kHideOutCentre, kHideOutHalfSizes);
    // A null route is the sign that no escape has begun; ChooseRoute acts only while it is null.
    escapeRoute = nullptr;
    routeSize = 0;
    routeIndex = 0;
    if (passenger) {
        SetState(MVK_SCRIPT_FN(cBoss::PASSENGER));
    } else {
        SetState(MVK_SCRIPT_FN(cBoss::ENTER));
    }
}

void cBoss::OnEnterState() {
    // Both triggers apply in every state, so they are armed here and not in the states.
    if (!IsAlive(ped)) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBoss::GLOBAL_Dead)));
    ped.OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(cBoss::GLOBAL_OutOfAmmo)));
}

void cBoss::GLOBAL_Dead() {
    // The owner only changes state here (this process is its member), so
    // the clean-up after it still finds everything in place.
    deathHandle.Fire();
    Cleanup();
}

void cBoss::GLOBAL_OutOfAmmo() {
    if (IsAlive(ped)) ped.GiveWeapon(kGunWeapon, kGunAmmo, false);
}

void cBoss::Cleanup() {
    ClearCallbacks();
    marker.Clear();
    ped.Reset();
    if (vehicle.IsValid()) {
        // The damage setting is lifted before the handle is let go, as the car may stay in the
        // world after him.
        vehicle.SetDamagedBy(kNoDamageMode);
        vehicle.Reset();
    }
}

bool cBoss::PlayerSitsIn(const Vehicle& car) const {
    // The validity test comes first so that an empty handle is never compared with that of a
    // player on foot.
    return car.IsValid() && Player().GetVehicle().Equals(car);
}

void cBoss::ENTER() {
    if (!vehicle.IsValid()) {
        SetState(MVK_SCRIPT_FN(cBoss::ENTER_GetOut));
        return;
    }
    const sFixedVector& approach = kBossApproaches[static_cast<size_t>(spawnIndex)];
    destination.SetCentreRadius(approach, kApproachRadius);
    const int32_t speed = MphToSpeed(kArrivalMph);
    vehicle.SetDriveSpeed(speed);
    // The car starts at full speed and not from rest. Each part of the forward vector is
    // multiplied by the speed in 64 bits and then divided by kFixedOne, so a car facing straight
    // along x gets the whole speed in x.
    const sShortVector forward = vehicle.GetForwardVector();
    const auto along = [speed](int32_t v) { return static_cast<int32_t>((static_cast<int64_t>(v) * speed) / kFixedOne); };
    vehicle.SetVelocity({along(forward.x), along(forward.y), along(forward.z)});
    vehicle.DriveToPosition(approach, true, true, kArrivalDriveFlags, kDriveRange, kFixedOne);
    // Three things end the drive: reaching the approach, being about to hit the player, or running
    // out of time. The last covers a car that gets stuck on its way.
    const sCallbackHandle arrived = MakeCallback(MVK_SCRIPT_FN(cBoss::ENTER_Dest));
    vehicle.OnEnterArea(destination, arrived);
    Player().OnCollisionThreat(MakeCallback(MVK_SCRIPT_FN(cBoss::ENTER_GoingToHitPlayer)));
    WaitFrames(kArrivalFrames, arrived);
}

void cBoss::ENTER_Dest() {
    // Drops the other two endings, so the stop and its 10-frame wait are not started again.
    ClearCallbacks();
    vehicle.BringToStop(true);
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cBoss::ENTER_GetOut)));
}

void cBoss::ENTER_GoingToHitPlayer() { ENTER_Dest(); }

void cBoss::ENTER_GetOut() {
    // The order is for all the occupants, so it also gets a passenger out, and his own process
    // goes on from the exit trigger armed in PASSENGER.
    if (vehicle.IsValid()) vehicle.OrderOccupantsOut(true, false);
    ped.SetTaskLocation(hideOut);
    SetState(MVK_SCRIPT_FN(cBoss::ATTACK));
}

void cBoss::PASSENGER() {
    // If he is already on foot no exit will follow, so he goes straight into the fight.
    if (!ped.GetVehicle().IsValid()) {
        PASSENGER_ExitsVehicle();
        return;
    }
    ped.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cBoss::PASSENGER_ExitsVehicle)));
}

void cBoss::PASSENGER_ExitsVehicle() {
    ped.SetTaskLocation(hideOut);
    SetState(MVK_SCRIPT_FN(cBoss::ATTACK));
}

void cBoss::ATTACK() {
    ped.KillTarget(Player(), 0);
    WaitFrames(RandomInt(75, 100), MakeCallback(MVK_SCRIPT_FN(cBoss::ATTACK_TimeOut)));
}

void cBoss::ATTACK_TimeOut() { SetState(MVK_SCRIPT_FN(cBoss::STRAFE)); }

// Side and number of steps are drawn once here. STRAFE_Edge then calls itself by timer without a
// change of state, so both hold for the whole run.
void cBoss::STRAFE() {
    strafeOffset = RandomInt(0, 2) != 0 ? -kStrafeStep : kStrafeStep;
    strafeCount = RandomInt(2, 5);
    STRAFE_Edge();
}

void cBoss::STRAFE_Edge() {
    // With a count of 3, orders go out at frames 0, 10 and 20, and the call at frame 30 finds 0
    // and returns to ATTACK. Each step is worked out from where he and the player are at that
    // moment.
    if (strafeCount == 0) {
        SetState(MVK_SCRIPT_FN(cBoss::ATTACK));
        return;
    }
    --strafeCount;
    ped.KillTargetFromPosition(Player(), SideStep(ped, strafeOffset), 0);
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cBoss::STRAFE_Edge)));
}

void cBoss::Escape(const sCallbackHandle& escaped) {
    // Only stored here. ChooseRoute fires it later, when he sets off on foot or sits in the car,
    // so the owner does not hear of the escape while he is still walking to it.
    escapeHandle = escaped;
    // Lifts the tie to the hide-out, which he is about to leave.
    ped.ClearTaskLocation();
    if (ped.GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cBoss::ATTACK));
        return;
    }
    Vehicle found = search::FindVehicleInLocation(hideOut, false, true);
    if (PlayerSitsIn(found) || (found.IsValid() && found.GetHealth() < kWreckedHealth)) {
        found = search::FindVehicleInLocation(hideOut, false, true);
    }
    if (!found.IsValid() || PlayerSitsIn(found)) {
        SetState(MVK_SCRIPT_FN(cBoss::ESCAPEONFOOT));
        return;
    }
    // The car he came in gets its normal damage mode back now, because after the Assign below
    // Cleanup can reach only the new one.
    if (vehicle.IsValid() && !vehicle.Equals(found)) vehicle.SetDamagedBy(kNoDamageMode);
    vehicle.Assign(found);
    SetState(MVK_SCRIPT_FN(cBoss::ESCAPETOCAR));
}

void cBoss::ChooseRoute(bool inCar) {
    // The route states call this for each point, but the choice and the report to the owner are
    // made once. Returning here also keeps routeIndex from going back to 0.
    if (escapeRoute != nullptr) return;
    escapeHandle.Fire();
    bool routeA = false;
    if (!inCar) {
        const sFixedVector at = ped.GetPosition();
        // On foot the nearer first point wins; equal distances give route B.
        routeA = SquaredDistance(at, kEscapeRouteA[0]) < SquaredDistance(at, kEscapeRouteB[0]);
    } else {
        const sFixedVector at = vehicle.GetPosition();
        const sShortVector forward = vehicle.GetForwardVector();
        // In a car the heading matters more than the distance: the larger product marks the start
        // lying more nearly ahead. Facing along x, a start straight ahead scores full and one
        // directly to the side scores 0, even if it is closer. A tie gives route B.
        const auto dot = [&](const sFixedVector& to) {
            sFixedVector unit{};
            const sFixedVector line{to.x - at.x, to.y - at.y, to.z - at.z};
            if (line.x != 0 || line.y != 0 || line.z != 0) NormaliseVector(unit, line);
            return static_cast<int64_t>(unit.x) * forward.x + static_cast<int64_t>(unit.y) * forward.y +
                   static_cast<int64_t>(unit.z) * forward.z;
        };
        routeA = dot(kEscapeRouteB[0]) < dot(kEscapeRouteA[0]);
    }
    escapeRoute = routeA ? kEscapeRouteA.data() : kEscapeRouteB.data();
    routeSize = routeA ? static_cast<int32_t>(kEscapeRouteA.size()) : static_cast<int32_t>(kEscapeRouteB.size());
    routeIndex = 0;
}

void cBoss::ESCAPEONFOOT() {
    ChooseRoute(false);
    const sFixedVector& point = escapeRoute[routeIndex];
    ped.GoToOnFoot(point, kRunFlags);
    destination.SetCentreRadius(point, kFootArrival);
    // Already being inside would not set off the entry trigger, so the point is passed at once.
    // The return keeps that trigger from being armed for a state already left.
    if (destination.ContainsEntity(ped.GetEntity(), kWholeSize)) {
        ESCAPEONFOOT_AtPoint();
        return;
    }
    ped.OnEnterArea(destination, MakeCallback(MVK_SCRIPT_FN(cBoss::ESCAPEONFOOT_AtPoint)));
}

void cBoss::ESCAPEONFOOT_AtPoint() {
    // Entering the same state again sends him to the next point. On a route of three points the
    // index goes 0, 1, 2, and at 3 he simply flees.
    ++routeIndex;
    if (routeIndex < routeSize) {
        SetState(MVK_SCRIPT_FN(cBoss::ESCAPEONFOOT));
    } else {
        SetState(MVK_SCRIPT_FN(cBoss::FLEEONFOOT));
    }
}

void cBoss::FLEEONFOOT() { ped.FleeFrom(Player(), kRunFlags); }

// On the way to the car he can still be turned back to the fight, by its destruction or by the
// player getting into it. Another vehicle taken by the player changes nothing.
void cBoss::ESCAPETOCAR() {
    ped.SetDamageMultiplier(kEscapeCarDamage);
    vehicle.SetDamagedBy(kDamagedByPlayerOnly);
    vehicleHealth = vehicle.GetHealth();
    ped.EnterVehicle(vehicle, 0, true, false, 1, 1);
    ped.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cBoss::ESCAPETOCAR_InCar)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cBoss::ESCAPETOCAR_PlayerEntersVehicle)));
    vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cBoss::ESCAPEINCAR_Abort)));
}

void cBoss::ESCAPETOCAR_InCar() { SetState(MVK_SCRIPT_FN(cBoss::ESCAPEINCAR)); }

void cBoss::ESCAPETOCAR_PlayerEntersVehicle() {
    if (PlayerSitsIn(vehicle)) SetState(MVK_SCRIPT_FN(cBoss::ATTACK));
}

void cBoss::ESCAPEINCAR() {
    ChooseRoute(true);
    if (PlayerSitsIn(vehicle)) {
        SetState(MVK_SCRIPT_FN(cBoss::ATTACK));
        return;
    }
    // The state is entered afresh for each point, so the drive order and all the triggers below
    // are renewed each time.
    const sFixedVector& point = escapeRoute[routeIndex];
    vehicle.DriveToPosition(point, true, true, kEscapeDriveFlags, kDriveRange, kFixedOne);
    vehicle.SetDriveSpeed(MphToSpeed(kEscapeMph));
    // The radius is 12 here against 5 on foot, since a moving car cannot pass a point as closely.
    destination.SetCentreRadius(point, kCarArrival);
    if (destination.ContainsEntity(vehicle.GetEntity(), kWholeSize)) {
        ESCAPEINCAR_AtPoint();
        return;
    }
    vehicle.OnEnterArea(destination, MakeCallback(MVK_SCRIPT_FN(cBoss::ESCAPEINCAR_AtPoint)));
    const sCallbackHandle abort = MakeCallback(MVK_SCRIPT_FN(cBoss::ESCAPEINCAR_Abort));
    vehicle.OnDeath(abort);
    ped.OnExitVehicle(abort);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cBoss::ESCAPEINCAR_PlayerEntersVehicle)));
}

void cBoss::ESCAPEINCAR_AtPoint() {
    ++routeIndex;
    if (routeIndex < routeSize) {
        SetState(MVK_SCRIPT_FN(cBoss::ESCAPEINCAR));
    } else {
        SetState(MVK_SCRIPT_FN(cBoss::FLEEINCAR));
    }
}

void cBoss::ESCAPEINCAR_Abort() { SetState(MVK_SCRIPT_FN(cBoss::ATTACK)); }

void cBoss::ESCAPEINCAR_PlayerEntersVehicle() {
    if (PlayerSitsIn(vehicle)) SetState(MVK_SCRIPT_FN(cBoss::ATTACK));
}

void cBoss::FLEEINCAR() {
    // The baseline for FLEEINCAR_Damaged. It is read again after a swerve, so the health cut made
    // there is not taken for a new hit.
    vehicleHealth = vehicle.GetHealth();
    ped.SetDamageMultiplier(kBossDamage);
    vehicle.DriveWander(true, kWanderMode, kFixedOne);
    vehicle.SetDriveSpeed(MphToSpeed(kFleeMph));
    vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cBoss::FLEEINCAR_Damaged)));
    const sCallbackHandle abort = MakeCallback(MVK_SCRIPT_FN(cBoss::FLEEINCAR_Abort));
    vehicle.OnDeath(abort);
    ped.OnExitVehicle(abort);
}

void cBoss::FLEEINCAR_Damaged() {
    const int32_t health = vehicle.GetHealth();
    const bool rammed = vehicle.GetLastDamageType() == kRamDamage;
    if (health > kSwerveFloor) {
        // Only a ram that costs 2 or more since the last reading makes him swerve. From a baseline
        // of 100, a ram down to 98 does; one down to 99 only moves the baseline, so scrapes of 1
        // at a time do not add up.
        if (rammed && health <= vehicleHealth - 2) {
            vehicle.SetHealth(SwervedHealth(health));
            SetState(MVK_SCRIPT_FN(cBoss::SWERVE));
            return;
        }
        vehicleHealth = health;
        return;
    }
    // At or below the floor both branches lead to ATTACK. After a ram he passes through SWERVE,
    // which first stops and reverses the car and then finds the health too low to go on.
    if (rammed) {
        SetState(MVK_SCRIPT_FN(cBoss::SWERVE));
    } else {
        SetState(MVK_SCRIPT_FN(cBoss::ATTACK));
    }
}

void cBoss::FLEEINCAR_Abort() { SetState(MVK_SCRIPT_FN(cBoss::ATTACK)); }

// Stops and backs the car in one of two ways for 45 frames, then goes back to wandering. Losing
// the car or leaving it during that time turns him to ATTACK.
void cBoss::SWERVE() {
    vehicle.BringToStop(false);
    vehicle.Reverse(RandomInt(0, 2) == 0 ? 2u : 1u, 45u);
    const sCallbackHandle onFoot = MakeCallback(MVK_SCRIPT_FN(cBoss::SWERVE_AttackOnFoot));
    vehicle.OnDeath(onFoot);
    ped.OnExitVehicle(onFoot);
    WaitFrames(kSwerveFrames, MakeCallback(MVK_SCRIPT_FN(cBoss::SWERVE_TimeOut)));
    vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cBoss::SWERVE_CheckCarDamage)));
    // The same limit as in SWERVE_CheckCarDamage, tested here because a car that arrives already
    // worn down may take no further hit to set off that trigger.
    if (vehicle.GetHealth() < kSwerveFloor + 1) SetState(MVK_SCRIPT_FN(cBoss::ATTACK));
}

void cBoss::SWERVE_AttackOnFoot() { SetState(MVK_SCRIPT_FN(cBoss::ATTACK)); }
void cBoss::SWERVE_TimeOut() { SetState(MVK_SCRIPT_FN(cBoss::FLEEINCAR)); }

void cBoss::SWERVE_CheckCarDamage() {
    if (vehicle.GetHealth() <= kSwerveFloor) SetState(MVK_SCRIPT_FN(cBoss::ATTACK));
}

}  // namespace kena11
