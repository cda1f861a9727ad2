/*
 * Two fixed tables of spawn points are fed, entry by entry, into pools of reusable slots, one pool
 * for cars with a crew of two and one for gunmen on foot. A generator's Start fills its slots and
 * its timed Update gives the next entry to a free one, with handedOut as the cursor into the
 * table. A slot given an entry first waits for the player to come near the point, then builds its
 * car or ped, arms it and turns it on GetPlayerTarget. From there it runs on its own callbacks
 * until Cleanup lets everything go and sets free, which is what Update looks for.
 */
#include "missions/ken_b/kenb02attackers.h"

#include <utility>

#include "engine/core/RandomInt.h"
#include "missions/ken_b/kenb02.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/ScriptPlayer.h"

namespace kenb02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kCrewType = 18;
constexpr int32_t kUnlimited = -1;
constexpr int32_t kCarHealth = 255;
constexpr int32_t kCarDamagePercent = 90;
// The player's target choice takes the attackers first.
constexpr int32_t kFirstTarget = 0;
constexpr int32_t kCruise = 120;
constexpr int32_t kHoldAIFlag = 13;
constexpr int32_t kDriverSeat = 0;
constexpr int32_t kGunnerSeat = 1;
constexpr int32_t kHandlingProfile = 21;
constexpr uint32_t kBlockedForces = 16;
constexpr int32_t kFullDamage = 100;
constexpr int32_t kViewRange = 128;
constexpr int32_t kRocketSlot = 6;
constexpr int32_t kCloseSlot = 5;
constexpr int32_t kRocketCarBonus = 40960;
constexpr int32_t kRocketmanBonus = 8192;
constexpr int32_t kLaunchSpeed = 10;
constexpr int32_t kBlipKind = 4;
constexpr int32_t kBlipPulse = 1;
constexpr int32_t kBlipColour = 5;
constexpr int32_t kRiderDisplay = 3;
// Two units back along y and 1.75 units up. The multiplication by 7 comes before the division by
// 4, so the integer arithmetic keeps the fraction.
constexpr sFixedVector kRiderOffset{0, -2 * kFixedOne, 7 * kFixedOne / 4};
constexpr int32_t kChaseRange = 10 * kFixedOne;
constexpr int32_t kChaseSpeed = 40 * kFixedOne;
constexpr uint32_t kDriveFlags = 0x20000220;
constexpr uint32_t kWanderMode = 33;
// The car colours of the kinds.
constexpr std::array<int32_t, 4> kKindColours{7, 18, 8, 7};

// The position in the table matters: DrawsKind picks the parked cars by index, so inserting or
// reordering entries changes which of them are parked.
const std::array<sAttackEntry, 9> kAttackCars{{
    {Point(-1588.09, 348.59, 0.0), 180},
    {Point(-1586.25, 276.31, 0.0), 270},
    {Point(-1576.34, 188.61, 0.0), 0},
    {Point(-1545.92, 165.25, 0.0), 90},
    {Point(-1506.23, 124.75, 0.0), 270},
    {Point(-1510.59, 83.71, 0.0), 90},
    {Point(-1451.53, 70.15, 0.0), 0},
    {Point(-1451.87, -55.81, 0.0), 270},
    {Point(-1506.68, -69.71, 0.0), 90},
}};

// KindOf picks the rocket carriers by index here, so a new entry anywhere but at the end shifts
// them to other points.
const std::array<sAttackEntry, 31> kAttackPeds{{
    {Point(-1385.57, 469.66, 0.0), 0},  {Point(-1392.23, 448.13, 0.0), 0},  {Point(-1393.00, 436.60, 0.0), 0},
    {Point(-1428.98, 400.71, 0.0), 0},  {Point(-1430.36, 377.65, 0.0), 0},  {Point(-1431.44, 352.09, 0.0), 0},
    {Point(-1422.90, 339.44, 0.0), 0},  {Point(-1466.67, 314.58, 0.0), 0},  {Point(-1488.44, 323.96, 0.0), 0},
    {Point(-1518.07, 320.49, 0.0), 0},  {Point(-1548.40, 330.13, 0.0), 0},  {Point(-1574.37, 315.82, 0.0), 0},
    {Point(-1593.82, 325.24, 0.0), 0},  {Point(-1602.83, 308.68, 0.0), 0},  {Point(-1597.17, 262.57, 0.0), 0},
    {Point(-1596.54, 225.08, 0.0), 0},  {Point(-1564.45, 221.63, 0.0), 0},  {Point(-1567.32, 213.94, 0.0), 0},
    {Point(-1563.40, 143.66, 0.0), 0},  {Point(-1540.22, 140.42, 0.0), 0},  {Point(-1527.88, 175.64, 0.0), 220},
    {Point(-1527.18, 151.39, 0.0), 0},  {Point(-1454.78, 86.04, 0.0), 0},   {Point(-1522.85, 90.19, 0.0), 0},
    {Point(-1525.73, 76.26, 0.0), 0},   {Point(-1486.78, 20.94, 0.0), 0},   {Point(-1487.50, -1.21, 0.0), 0},
    {Point(-1487.35, -27.48, 0.0), 0},  {Point(-1457.94, -63.91, 0.0), 90}, {Point(-1482.85, -65.62, 0.0), 0},
    {Point(-1467.84, -68.85, 0.0), 0},
}};

// Validity is tested first, so an empty handle is never asked whether it is alive.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

void ShowBlip(Marker& blip, int32_t display) { ConfigureMarker(blip, kBlipColour, display, kFixedOne, 0); }

// A slot let go at once: its own and its checker's callbacks cleared, the
// ped given back to the world.
void LetSlotGo(cSimplePed& slot) { slot.Cleanup(); }

}  // namespace

// --- cSimpleCarBase ---------------------------------------------------------

bool cSimpleCarBase::DriverAlive() const { return IsUp(driver.ped); }

bool cSimpleCarBase::GunnerAlive() const { return IsUp(gunner.ped); }

void cSimpleCarBase::LetCarWander() {
    driver.StopTasks();
    gunner.StopTasks();
    // A car the player has taken is left alone, since the wander order would otherwise be given to
    // the car he is sitting in. The crew's tasks are stopped either way.
    if (!car.IsValid() || Player().GetVehicle().Equals(car)) return;
    car.SetDriverIdle();
    car.DriveWander(true, kWanderMode, kFixedOne);
}

// The order matters: LetCarWander still needs the car and both peds, so the slots are let go after
// it and the car handle is emptied last. Clearing bailing lets OnEnterState watch for fire again
// when the slot gets its next car.
void cSimpleCarBase::Release() {
    bailing = 0;
    LetCarWander();
    LetSlotGo(driver);
    LetSlotGo(gunner);
    blip.Clear();
    car.Reset();
}

// --- cAttackCar -------------------------------------------------------------

void cAttackCar::Setup(const ModelRequest& source, const sFixedVector& point, int32_t degrees, int32_t carKind) {
    spawnPoint = point;
    heading = degrees;
    kind = carKind;
    // The slot makes a request of its own for the same model index and keeps it, instead of
    // relying on the generator's request object.
    ModelRequest next;
    next.Request(source.GetIndex());
    model = std::move(next);
    // The slot counts as taken from here, not from the moment the car exists, so Update cannot
    // give it a second entry while it waits for the player.
    free = 0;
    // Of the kinds SelectKind hands out, only kChaser keeps its gunner in the passenger seat; the
    // others have him mounted on the car at kRiderOffset.
    mountedGunner = kind == kRocketCar || kind == kParked || kind == kLateChaser ? 1 : 0;
    Player().OnNearPoint(spawnPoint, kCreateRange, MakeCallback(MVK_SCRIPT_FN(cAttackCar::Event_CreateCar)));
}

// Both the near-point trigger and the retry timer come through here, so a failed creation simply
// enters State_AutoCreate again.
void cAttackCar::Event_CreateCar() { SetState(MVK_SCRIPT_FN(cAttackCar::State_AutoCreate)); }

// Only a missing car counts as failure. A driver or gunner who could not be made is tolerated,
// which is why later steps ask DriverAlive or GunnerAlive first.
bool cAttackCar::CreateCarAndCrew() {
    car = creation::CreateVehicle(model, kFirstPlayer, kCrewType, 0);
    if (!car.IsValid()) return false;
    car.SetHealth(kCarHealth);
    car.SetDamagePercent(kCarDamagePercent);
    car.SetPosition(spawnPoint, 0, 1);
    car.SetHeading(heading);
    car.SetDriveSpeed(kCruise);
    car.SetTargetPriority(kFirstTarget);
    car.SetForcedSmoke(false);
    car.SetMoverBit0Inverse(1);

    if (driver.CreatePedInVehicle(kCrewType, car, kDriverSeat)) {
        const Ped& ped = driver.ped;
        ped.SetAIFlag(kHoldAIFlag);
        ped.GiveWeapon(kGunWeapon, kUnlimited, false);
        ped.SetDriveBy(true, false);
        ped.SetMoverBit0Inverse(1);
        ped.SetTargetPriority(kFirstTarget);
        MakeSharpshooter(ped);
        ShowBlip(driver.blip, 0);
        driver.Start();
    }
    if (gunner.CreatePedInVehicle(kCrewType, car, kGunnerSeat)) {
        const Ped& ped = gunner.ped;
        ped.SetAIFlag(kHoldAIFlag);
        ped.GiveWeapon(kGunWeapon, kUnlimited, false);
        ped.SetDriveBy(true, false);
        ped.SetMoverBit0Inverse(1);
        ped.SetTargetPriority(kFirstTarget);
        ShowBlip(gunner.blip, kRiderDisplay);
        // A mounted gunner gets the crew's type as a friend and a set of proofs, both before
        // Start. A seated one gets neither and rolls for sharpshooter instead, which he becomes on
        // any draw but 0.
        if (mountedGunner != 0) {
            gunner.MountOnVehicle(car, kRiderOffset);
            ped.AddFriendType(kCrewType);
            ped.SetMoverBit0Inverse(1);
            ped.SetDamageMultiplier(kFullDamage);
            ped.SetProofs(true, false, false, false, false, true, false, false, false);
        } else if (RandomInt(0, 3) != 0) {
            MakeSharpshooter(ped);
        }
        gunner.Start();
    }
    free = 0;
    return car.IsValid();
}

// Tasks are aborted and the old weapons removed before the new one is given, so the gunner ends up
// with this weapon alone. Without a live gunner nothing happens.
void cAttackCar::RearmGunner(int32_t weapon, const Entity& target) const {
    if (!GunnerAlive()) return;
    const Ped& ped = gunner.ped;
    ped.AbortTasks();
    ped.RemoveAllWeapons();
    ped.GiveWeapon(weapon, kUnlimited, false);
    ped.TurnToFaceEntity(target);
    ped.SetDamageMultiplier(kFullDamage);
    ped.SetTargetPriority(kFirstTarget);
}

void cAttackCar::SetupCrewForKind(const SimpleMover& target) {
    const Ped& shooter = gunner.ped;
    // The kind is used directly as an index into four colours, so its values must stay within 0 to
    // 3; a new kind needs a colour of its own.
    car.SetColour(kKindColours[static_cast<size_t>(kind)]);
    switch (kind) {
        case kRocketCar: {
            if (DriverAlive()) driver.ped.ClearEnemies();
            RearmGunner(kRocketWeapon, target);
            shooter.SetProofs(false, false, true, false, false, false, false, false, false);
            // The slot is selected after RearmGunner has given the rocket weapon and before the
            // attack order, so he opens with rockets.
            shooter.SelectWeaponSlot(kRocketSlot);
            shooter.SetWeaponSkill(kRocketCarBonus);
            AttackTarget(shooter, target, 1, 1);
            shooter.SetTargetable(false);
            shooter.SetViewRange(kViewRange);
            const sShortVector forward = car.GetForwardVector();
            // Ten times the forward vector becomes the velocity, so the car is already moving the
            // way it faces when the chase order follows.
            car.SetVelocity({forward.x * kLaunchSpeed, forward.y * kLaunchSpeed, forward.z * kLaunchSpeed});
            car.DriveToEntityRange(target, kChaseRange, true, true, kDriveFlags, kChaseSpeed, kFixedOne);
            break;
        }
        case kParked:
            // No driver: the car stays where it was made. A driver given
            // back to the world would sit on in the seat and drive the car
            // off as traffic, so he is removed.
            driver.ClearCallbacks();
            // The checker is silenced and its entity emptied before the ped is deleted, so that
            // the removal is not reported as the loss of the driver.
            driver.checker.ClearCallbacks();
            driver.checker.entity.Reset();
            driver.StopTasks();
            driver.blip.Clear();
            driver.ped.Delete(0);
            // The driver's slot is marked free by hand, because it does not go through the usual
            // release here.
            driver.free = 1;
            // With the driver's blip gone the car carries its own, made only when the slot does
            // not hold one already.
            if (!blip.IsValid()) blip = CreateMarkerOnEntity(car, kBlipKind, kBlipPulse);
            ShowBlip(blip, 0);
            RearmGunner(kGunWeapon, target);
            shooter.SetTargetable(false);
            shooter.SetViewRange(kViewRange);
            if (RandomInt(0, 3) != 0) MakeSharpshooter(shooter);
            AttackTarget(shooter, target, 1, 1);
            break;
        // Both chaser kinds share this branch: the gunner fires the ordinary gun while the driver
        // closes to within 10 units of the target.
        default:
            RearmGunner(kGunWeapon, target);
            shooter.SetTargetable(false);
            shooter.SetViewRange(kViewRange);
            if (kind == kChaser && GunnerAlive()) ShowBlip(gunner.blip, kRiderDisplay);
            if (RandomInt(0, 3) != 0) MakeSharpshooter(shooter);
            AttackTarget(shooter, target, 1, 1);
            car.DriveToEntityRange(target, kChaseRange, true, true, kDriveFlags, kChaseSpeed, kFixedOne);
            break;
    }
}

void cAttackCar::State_AutoCreate() {
    if (!CreateCarAndCrew()) {
        // Creation is tried again after kRetryFrames for as long as it fails; the slot stays taken
        // meanwhile and the entry is not lost.
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cAttackCar::Event_CreateCar)));
        return;
    }
    // The target is read once here for the gun-carrying kinds. Rocket cars read it again at each
    // weapon change.
    const SimpleMover target = GetPlayerTarget();
    car.SetHandling(kHandlingProfile);
    car.SetMoverBit0Inverse(1);
    car.BlockForces(kBlockedForces);
    car.SetDriveSpeed(kCruise);
    if (DriverAlive()) driver.ped.SetMoverBit0Inverse(1);
    if (GunnerAlive()) {
        gunner.ped.SetMoverBit0Inverse(1);
        ShowBlip(gunner.blip, kRiderDisplay);
    }
    SetupCrewForKind(target);
    // Rocket cars go into a pair of states that swap the gunner's weapon by distance; the other
    // kinds already have their orders and only wait to be retired.
    if (kind == kRocketCar) {
        SetState(MVK_SCRIPT_FN(cAttackCar::State_GunnerSetRocket));
    } else {
        SetState(MVK_SCRIPT_FN(cAttackCar::State_Attack));
    }
}

// A car already gone has nothing to attack with: it is retired at once
// rather than holding its slot for good.
bool cAttackCar::ArmRetire() {
    if (!IsUp(car)) {
        // Cleanup has emptied the car handle by the time false is returned, so a caller must stop
        // there and not arm anything on the car.
        Cleanup();
        return false;
    }
    car.OnFarFromEntity(Player(), kRetireRange, MakeCallback(MVK_SCRIPT_FN(cAttackCar::Cleanup)));
    return true;
}

// The attack itself was ordered in SetupCrewForKind; this state only arms the retirement by
// distance.
void cAttackCar::State_Attack() { ArmRetire(); }

void cAttackCar::State_GunnerSetRocket() {
    if (!ArmRetire()) return;
    // A dead gunner is skipped, but the range callback below is still armed, so the two weapon
    // states keep alternating until the car is retired.
    if (GunnerAlive()) {
        const Ped& ped = gunner.ped;
        ped.RemoveAllWeapons();
        ped.GiveWeapon(kRocketWeapon, kUnlimited, false);
        ped.SelectWeaponSlot(kRocketSlot);
        AttackTarget(ped, GetPlayerTarget(), 1, 1);
    }
    // Each weapon state arms only the change to the other: rockets until the car is within
    // kCloseRange of the player, then the close weapon until it is beyond kOpenRange.
    car.OnNearEntity(Player(), kCloseRange, MakeCallback(MVK_SCRIPT_FN(cAttackCar::Event_GunnerSetMP5)));
}

void cAttackCar::State_GunnerSetMP5() {
    if (!ArmRetire()) return;
    if (GunnerAlive()) {
        const Ped& ped = gunner.ped;
        ped.RemoveAllWeapons();
        ped.GiveWeapon(kCloseWeapon, kUnlimited, false);
        ped.SelectWeaponSlot(kCloseSlot);
        AttackTarget(ped, GetPlayerTarget(), 1, 1);
    }
    car.OnFarFromEntity(Player(), kOpenRange, MakeCallback(MVK_SCRIPT_FN(cAttackCar::Event_GunnerSetRocket)));
}

void cAttackCar::Event_GunnerSetRocket() { SetState(MVK_SCRIPT_FN(cAttackCar::State_GunnerSetRocket)); }

void cAttackCar::Event_GunnerSetMP5() { SetState(MVK_SCRIPT_FN(cAttackCar::State_GunnerSetMP5)); }

// Watches for death and fire on entering a state with a live car. Before the car has been made
// there is nothing to watch, so it returns.
void cAttackCar::OnEnterState() {
    if (!IsUp(car)) return;
    car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAttackCar::Cleanup)));
    // Once the crew is bailing the car is still burning, and watching for fire again would start
    // the bail over from the beginning.
    if (bailing == 0) car.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cAttackCar::Event_Bail)));
}

void cAttackCar::Event_Bail() {
    // Set before the state change, because OnEnterState reads it on the way into State_Bail.
    bailing = 1;
    SetState(MVK_SCRIPT_FN(cAttackCar::State_Bail));
}

void cAttackCar::State_Bail() {
    if (car.IsAlive()) {
        car.SetDoorsLocked(false);
        driver.Bail();
        // The gunner is taken off the car before he is told to bail, as he may be mounted on it
        // and not seated.
        gunner.JumpOff();
        gunner.Bail();
    }
    WaitFrames(kBailFrames, MakeCallback(MVK_SCRIPT_FN(cAttackCar::Event_PreExplode)));
}

void cAttackCar::Event_PreExplode() { SetState(MVK_SCRIPT_FN(cAttackCar::State_PreExplode)); }

void cAttackCar::State_PreExplode() {
    // The second of two waits: the car blows up kBailFrames plus kExplodeFrames after the bail
    // began.
    WaitFrames(kExplodeFrames, MakeCallback(MVK_SCRIPT_FN(cAttackCar::Event_Explode)));
}

void cAttackCar::Event_Explode() {
    // The car may have been lost during the waits, so the explosion is conditional while the slot
    // is freed in either case.
    if (IsUp(car)) car.Explode();
    Cleanup();
}

// Death, distance, the explosion and StopAll all end here. Callbacks go first, so that a timer or
// range check left from this car cannot fire into the next entry the slot is given.
void cAttackCar::Cleanup() {
    ClearCallbacks();
    free = 1;
    LetCarWander();
    if (IsUp(car)) car.DriveWander(false, kDriveFlags, kFixedOne);
    Release();
}

// --- cAtkCarGenerator -------------------------------------------------------

const std::array<sAttackEntry, 9>& cAtkCarGenerator::Table() { return kAttackCars; }

bool cAtkCarGenerator::DrawsKind(int32_t index) {
    // Entries 1, 4, 5 and 6 are parked cars; 0, 2, 3, 7 and 8 take a random draw.
    return !(index <= 6 && (index == 1 || index == 4 || index == 5 || index == 6));
}

// The draw is passed in, so the result depends on the arguments alone. Entry 4 is parked with
// model 1 whatever the draw. Entry 0 with a draw equal to kRocketShare gets model 2, as kChaser
// from Start or kLateChaser from Update; one below the share gives a rocket car with model 1.
int32_t cAtkCarGenerator::SelectKind(int32_t index, int32_t draw, bool atStart, int32_t& modelIndex) {
    if (!DrawsKind(index)) {
        modelIndex = 1;
        return cAttackCar::kParked;
    }
    if (draw >= kRocketShare) {
        modelIndex = 2;
        return atStart ? cAttackCar::kChaser : cAttackCar::kLateChaser;
    }
    modelIndex = 1;
    return cAttackCar::kRocketCar;
}

void cAtkCarGenerator::HandOut(cAttackCar& car, bool atStart) {
    // There is no range check here: both callers compare handedOut with the table's size first.
    const sAttackEntry& entry = Table()[static_cast<size_t>(handedOut)];
    const int32_t draw = DrawsKind(handedOut) ? RandomInt(0, 100) : 0;
    int32_t modelIndex = 0;
    const int32_t kind = SelectKind(handedOut, draw, atStart, modelIndex);
    car.Setup(models[static_cast<size_t>(modelIndex)], entry.point, entry.heading, kind);
    ++handedOut;
}

void cAtkCarGenerator::Start() {
    ClearCallbacks();
    // Slots are filled without asking IsFree, so they are expected to be idle when this is called.
    for (cAttackCar& car : cars) {
        if (handedOut >= static_cast<int32_t>(Table().size())) break;
        HandOut(car, true);
    }
    Update();
}

void cAtkCarGenerator::Update() {
    if (handedOut >= static_cast<int32_t>(Table().size())) {
        // After the last entry the timer is not set again. Cars already handed out carry on and
        // retire by themselves.
        ClearCallbacks();
        return;
    }
    for (cAttackCar& car : cars) {
        if (car.IsFree()) {
            HandOut(car, false);
            // At most one car is handed out per period, even if several slots came free together.
            break;
        }
    }
    WaitFrames(kPeriod, MakeCallback(MVK_SCRIPT_FN(cAtkCarGenerator::Update)));
}

void cAtkCarGenerator::StopAll() {
    // The timer has to go as well as the cars, or the next Update would refill the slots that
    // Cleanup has just freed.
    ClearCallbacks();
    for (cAttackCar& car : cars) car.Cleanup();
}

// --- cAttackPed -------------------------------------------------------------

void cAttackPed::Setup(const sFixedVector& point, int32_t degrees, int32_t pedKind) {
    spawnPoint = point;
    heading = degrees;
    kind = pedKind;
    free = 0;
    Player().OnNearPoint(spawnPoint, kCreateRange, MakeCallback(MVK_SCRIPT_FN(cAttackPed::Event_CreatePed)));
}

void cAttackPed::Event_CreatePed() { SetState(MVK_SCRIPT_FN(cAttackPed::State_AutoCreate)); }

void cAttackPed::State_AutoCreate() {
    if (!CreatePed(kCrewType, spawnPoint, heading)) {
        WaitFrames(kRetryFrames, MakeCallback(MVK_SCRIPT_FN(cAttackPed::Event_CreatePed)));
        return;
    }
    const SimpleMover target = GetPlayerTarget();
    ped.RemoveAllWeapons();
    ped.ClearEnemies();
    ped.TurnToFaceEntity(target);
    ped.SetMoverBit0Inverse(1);
    ped.SetAccuracy(RandomInt(80, 100));
    // A rocketman gets a skill bonus and proofs but no sharpshooter roll; a rifleman is made to
    // run and becomes a sharpshooter on a draw of 0 or 1.
    if (kind == kRocketman) {
        ped.GiveWeapon(cAttackCar::kRocketWeapon, kUnlimited, false);
        ped.SelectWeaponSlot(kRocketSlot);
        ped.SetWeaponSkill(kRocketmanBonus);
        AttackTarget(ped, target, 0, 0);
        ped.SetProofs(false, false, true, false, false, false, false, false, false);
    } else {
        ped.GiveWeapon(cAttackCar::kGunWeapon, kUnlimited, false);
        ped.SetForceRun(true);
        ped.SetForceWalk(false);
        AttackTarget(ped, target, 0, 0);
        if (RandomInt(0, 4) < 2) MakeSharpshooter(ped);
    }
    SetState(MVK_SCRIPT_FN(cAttackPed::State_Attack));
}

// The checker calls Cleanup itself, so the slot is freed without a timer of its own.
void cAttackPed::State_Attack() { checker.Watch(ped, MakeCallback(MVK_SCRIPT_FN(cAttackPed::Cleanup))); }

// Death and fire both lead straight to Cleanup; a gunman has no bail stage as the cars do.
void cAttackPed::OnEnterState() {
    if (!IsUp(ped)) return;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cAttackPed::Cleanup)));
    checker.fire = MakeCallback(MVK_SCRIPT_FN(cAttackPed::Cleanup));
}

// The checker stops with the gunman: left running it would retire the
// next entry the slot is given.
void cAttackPed::Cleanup() {
    ClearCallbacks();
    checker.ClearCallbacks();
    checker.entity.Reset();
    free = 1;
    // Tasks are stopped while the ped is still held, before the release. The class name in the
    // next call picks the base's Release even if a derived class has one of its own.
    StopTasks();
    cSimplePedBase::Release();
}

// --- cAtkPedGenerator -------------------------------------------------------

const std::array<sAttackEntry, 31>& cAtkPedGenerator::Table() { return kAttackPeds; }

int32_t cAtkPedGenerator::KindOf(int32_t index) {
    // Counted from 0, so 30 is the last of the 31 entries.
    return index == 17 || index == 21 || index == 30 ? cAttackPed::kRocketman : cAttackPed::kRifleman;
}

void cAtkPedGenerator::HandOut(cAttackPed& gunman) {
    const sAttackEntry& entry = Table()[static_cast<size_t>(handedOut)];
    gunman.Setup(entry.point, entry.heading, KindOf(handedOut));
    ++handedOut;
}

// Works as the car generator does: fill the slots in table order, then let Update set the timer.
// Clearing callbacks first keeps a repeated call from leaving two timers running.
void cAtkPedGenerator::Start() {
    ClearCallbacks();
    for (cAttackPed& gunman : gunmen) {
        if (handedOut >= static_cast<int32_t>(Table().size())) break;
        HandOut(gunman);
    }
    Update();
}

void cAtkPedGenerator::Update() {
    if (handedOut >= static_cast<int32_t>(Table().size())) {
        ClearCallbacks();
        return;
    }
    for (cAttackPed& gunman : gunmen) {
        // A slot still waiting for the player to reach its point is not free, so unreached entries
        // hold back the ones after them.
        if (gunman.IsFree()) {
            HandOut(gunman);
            break;
        }
    }
    WaitFrames(kPeriod, MakeCallback(MVK_SCRIPT_FN(cAtkPedGenerator::Update)));
}

void cAtkPedGenerator::StopAll() {
    ClearCallbacks();
    // This also covers slots whose ped was never made: Cleanup drops their pending near-point
    // trigger, so nobody appears later.
    for (cAttackPed& gunman : gunmen) gunman.Cleanup();
}

}  // namespace kenb02
