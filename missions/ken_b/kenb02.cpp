/*
 * Runs an escort mission as a chain of states: load, intro, set-up, a first stage in three parts,
 * a mid-scene, and later the outro and the pass. The car object holds the truck, the ped Vevar and
 * the damage meter, and reports their loss; the route object drives the truck along point tables
 * and reports each finished leg through held callbacks, which move the mission on. The truck must
 * exist before Vevar can board, the route can start or the camera can follow it. Failures meet in
 * Fail, and both outcomes clean up before a single report to EndMission.
 */
#include "missions/ken_b/kenb02.h"

#include <algorithm>
#include <limits>

#include "engine/core/Game.h"
#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/pda/Pda.h"
#include "missions/main/TripSkip.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

CKEN_B02 gKEN_B02("CKEN_B02");

void RegisterKenB02Module() { RegisterOverlayModule(kKenB02Descriptor, gKEN_B02); }

namespace kenb02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kStageArrived = 5;
constexpr int32_t kCentredStyle = 0;
constexpr int32_t kCentredClearFirst = 1;
constexpr int32_t kMarkerKind = 1;
constexpr int32_t kMarkerPulse = 1;
// The area tests' tolerance, 1.0 in 4.12.
constexpr int32_t kWholeSize = kFixedOne;
constexpr int32_t kUnlimited = -1;
constexpr int32_t kStageOneWeaponSlot = 6;
constexpr int32_t kVevarStageTwoWeaponSlot = 5;
// The follow-car camera: not one of the special types 2 to 7.
constexpr int32_t kFollowCarCamera = 1;
// Where the two crews sit and where a ped in a vehicle is put out.
constexpr sFixedVector kBackOfCar{0, -2 * kFixedOne, 7 * kFixedOne / 4};
constexpr sFixedVector kBesideCar{0, -4 * kFixedOne, 0};
constexpr sFixedVector kParkOutOffset{2 * kFixedOne, 0, 0};
constexpr int32_t kVevarPedType = 6;
constexpr int32_t kVevarVariant = 6;
constexpr int32_t kVevarFriendType = 13;
constexpr int32_t kPlayerFriendType = 6;
constexpr int32_t kVevarAIFlag = 18;
constexpr int32_t kVevarAccuracy = 100;
// The creation's default driver type for the escort car.
constexpr int32_t kCarDriverType = 6;
// Ped tasks during which the player is not taken off the car: getting in
// or out of a vehicle.
constexpr int32_t kTaskEnterVehicle = 8;
constexpr int32_t kTaskExitVehicle = 7;
// The meter: its place, colours and label.
constexpr int32_t kMeterTop = 200;
constexpr int32_t kMeterColour = 13;
constexpr int32_t kMeterStyle = 12;
constexpr int32_t kMeterLabel = 118;
// At this health or less the bar shows full and UpdateHealthMeter takes protections off the player
// and Vevar.
constexpr int32_t kMeterFullAt = 40;
// Extra damage added by the script is dropped when it would leave the car with less than this.
constexpr int32_t kMinimumExtraDamageHealth = 31;
constexpr int32_t kBlastKind = 4;
constexpr int32_t kVevarHealth = 255;
constexpr int32_t kCarHealth = 255;
constexpr int32_t kCarByteSetting = 1;
// The share of a hit the escort car takes: while Vevar drives, while the
// player drives with Vevar on the back, and once the escort is over.
constexpr int32_t kCarDamagePercent = 60;
constexpr int32_t kStageTwoDamagePercent = 1;
constexpr int32_t kFullDamagePercent = 100;
constexpr uint32_t kForceMask = 31;
// 24 is bits 3 and 4, and stage two's 16 is bit 4 alone. Both boardings first allow the whole mask
// of 31, so the blocks of one stage do not carry over into the other.
constexpr uint32_t kStageOneBlockedForces = 24;
constexpr uint32_t kStageTwoBlockedForces = 16;
// The pretend police: one car in stage one, the crew's accuracy drawn once.
constexpr int32_t kPoliceModel = 25;
constexpr int32_t kPoliceOfficerType = 18;
constexpr int32_t kPoliceLevel = 3;
constexpr uint8_t kPoliceRoof = 0;
constexpr int32_t kPoliceRespawn = 180;
constexpr uint8_t kPoliceOutside = 1;
constexpr int32_t kStageOnePoliceCars = 1;
constexpr int32_t kAccuracyLow = 40;
constexpr int32_t kAccuracyHigh = 70;
// The drives of the routes.
constexpr uint32_t kRouteFlags = 0x1000;
constexpr uint32_t kLoopRouteFlags = 0x20001000;
constexpr uint32_t kFinalDriveFlags = 0x20000000;
constexpr int32_t kFinalDriveSpeed = 100 * kFixedOne;
// The velocity average: sum x 2^32 / 209,715,200, then down 8 bits.
constexpr int64_t kAverageDivisor = 209715200;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The objective with the queue emptied first and the text logged.
void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }

void ProofsOff(const Entity& entity) {
    entity.SetProofs(false, false, false, false, false, false, false, false, false);
}

}  // namespace

// --- arithmetic -------------------------------------------------------------

int32_t MeterValue(int32_t health, int32_t maximum, bool carAlive) {
    // The bar fills as the car loses health. With a maximum of 200 and health 150 above the floor
    // it shows 50; at the floor or below it shows 200. A dead car, or one at 40 or less, shows the
    // maximum whatever the floor is.
    if (!carAlive || health <= kMeterFullAt) return maximum;
    return maximum - std::min(std::max(health - cPlayerCar::kMeterFloor, 0), maximum);
}

int32_t RiderDamage(int32_t health, int32_t maximum, int32_t damageType) {
    // The loss is a share of the meter's maximum, in whole numbers. With a maximum of 215 and
    // health 180, type 7 takes 21 and leaves 159, while type 10 takes 43 and leaves 137. Other
    // types add nothing.
    if (damageType == 7) return health - maximum / 10;
    if (damageType == 10) return health - maximum / 5;
    return health;
}

int32_t DriverDamage(int32_t health, int32_t damageType, int32_t draw) {
    switch (damageType) {
        case 1:
        case 2: return health - 1;
        // The draw picks the heavier loss when it is under 40. A type 10 hit at health 100 leaves
        // 80 on a draw of 39 and 90 on a draw of 40. Types 1 and 2 ignore the draw.
        case 7: return draw < 40 ? health - 8 : health - 3;
        case 10: return draw < 40 ? health - 20 : health - 10;
        default: return health;
    }
}

// Compares squared distances, so no root is needed, and returns -1 for an empty table. The
// differences are widened to 64 bits before the subtraction, which could wrap in 32. After the
// shift a point one unit away counts 4096 and one two units away 16384; on a tie the earlier point
// stays.
int32_t NearestPoint(std::span<const sFixedVector> points, const sFixedVector& position) {
    int32_t nearest = -1;
    int64_t best = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const int64_t dx = int64_t{points[i].x} - position.x;
        const int64_t dy = int64_t{points[i].y} - position.y;
        const int64_t dz = int64_t{points[i].z} - position.z;
        const int64_t distance = (dx * dx + dy * dy + dz * dz) >> 12;
        if (nearest < 0 || distance < best) {
            nearest = static_cast<int32_t>(i);
            best = distance;
        }
    }
    return nearest;
}

int32_t AverageComponent(int64_t sum) {
    // The sum is taken as the 32-bit value it is in the buffer: ten
    // velocities near the limit of a 32-bit component cannot overflow the
    // shift.
    const int64_t clamped = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
    // The two scalings come to the sum divided by 12.5. A sum of 40960 gives 838860 and, after the
    // shift, 3276. The division cuts toward zero but the shift rounds down, so a sum of -40960
    // gives -3277.
    const int64_t quotient = clamped * (int64_t{1} << 32) / kAverageDivisor;
    return static_cast<int32_t>(quotient >> 8);
}

// --- cPlayerCar -------------------------------------------------------------

bool cPlayerCar::IsCarUp() const { return IsUp(vehicle); }
bool cPlayerCar::IsVevarUp() const { return IsUp(vevar); }

void cPlayerCar::ApplyCarSettings(int32_t colour) {
    vehicle.SetColour(colour);
    vehicle.SetTargetable(false);
    vehicle.SetDamagePercent(kCarDamagePercent);
    vehicle.SetByteSetting(kCarByteSetting);
    // The two latches are cleared for each car taken on, so a replacement can go critical and
    // report its loss afresh.
    lostReported = 0;
    critical = 0;
}

bool cPlayerCar::CreateVehicle(const ModelRequest& model, const sFixedVector& position, int32_t heading,
                               int32_t colour) {
    // On failure the handle is left empty and no meter is made. Later calls such as BoardStageOne
    // then return false, as they test the car first.
    vehicle = creation::CreateVehicle(model, kFirstPlayer, kCarDriverType, 0);
    if (!vehicle.IsValid()) return false;
    vehicle.SetPosition(position, 0, 1);
    vehicle.SetHeading(heading);
    ApplyCarSettings(colour);
    CreateHealthMeter();
    return true;
}

bool cPlayerCar::TakeVehicle(const Vehicle& car, int32_t colour) {
    // Takes over a car that is already in the world, and refuses a wreck without touching the one
    // held.
    if (!IsUp(car)) return false;
    vehicle = car;
    ApplyCarSettings(colour);
    // Health is restored before the meter is made, because CreateHealthMeter works out the bar's
    // full length from the health it finds.
    vehicle.SetHealth(kCarHealth);
    CreateHealthMeter();
    return true;
}

void cPlayerCar::PlaceVevarBehind() {
    // Both the car and Vevar must be valid here; the two callers test for that.
    vevar.SetPosition(vehicle.GetOffsetPosition(kBackOfCar), 1);
    vevar.SetAltAnimations(true);
    vevar.AddFriendType(kVevarFriendType);
    Player().AddFriendType(kPlayerFriendType);
}

bool cPlayerCar::CreateVevar(bool noBoarding) {
    if (!IsCarUp()) return false;
    vevar = creation::CreatePed(kVevarPedType, kVevarVariant, kFirstPlayer);
    if (!vevar.IsValid()) return false;
    PlaceVevarBehind();
    if (!noBoarding) BoardStageOne();
    return true;
}

bool cPlayerCar::TakeVevar(const Ped& ped, bool noBoarding) {
    // With no living ped to take over, a new one is created instead, so the caller gets a Vevar as
    // long as the car is up.
    if (!IsUp(ped)) return CreateVevar(noBoarding);
    if (!IsCarUp()) return false;
    vevar = ped;
    PlaceVevarBehind();
    vevar.SetHealth(kVevarHealth);
    if (!noBoarding) BoardStageOne();
    return true;
}

bool cPlayerCar::BoardStageOne() {
    // Puts Vevar in the vehicle and the player on its back with a locked weapon. It changes
    // nothing and returns false until both car and Vevar are up, which is why it can be called
    // during the intro, before Vevar exists.
    if (!IsCarUp() || !IsVevarUp()) return false;
    const ScriptPlayer& player = Player();
    // The player may be standing on a car or sitting in one, so both ties are undone before he is
    // fixed to the back.
    if (player.IsAttached()) player.Detach();
    const Vehicle seated = player.GetVehicle();
    if (seated.IsValid()) player.WarpOutOfVehicleTo(seated.GetOffsetPosition(kBesideCar), 1, 0);

    vevar.WarpIntoVehicle(vehicle, 0, 0);
    vevar.RemoveAllWeapons();
    vevar.GiveWeapon(kVevarStageOneWeapon, kUnlimited, false);
    vevar.ClearEnemies();
    vevar.SetAIFlag(kVevarAIFlag);
    vevar.SetAccuracy(kVevarAccuracy);
    vevar.SetProofs(true, true, true, true, true, true, false, false, false);
    vevar.SetTrackConeTarget(false);

    player.AbortTasks();
    player.AttachTo(vehicle, kBackOfCar, 0);
    player.SetAttachmentHeading(0);
    // The same proofs as Vevar's but for the fifth, which stays off for the player standing in the
    // open.
    player.SetProofs(true, true, true, true, false, true, false, false, false);
    player.GiveWeapon(kStageOneWeapon, kUnlimited, true);
    // The slot is chosen before the selection is locked, so the player is locked to this weapon
    // and not to the one he had in hand.
    player.SelectWeaponSlot(kStageOneWeaponSlot);
    player.SetWeaponSelectionLocked(true);

    vehicle.AllowForces(kForceMask);
    vehicle.BlockForces(kStageOneBlockedForces);
    vehicle.SetProofs(false, false, true, false, false, true, false, false, false);
    vehicle.SetDamagePercent(kCarDamagePercent);

    player.SetPlayerFlagA(true);
    player.SetPlayerByteA(0);
    return true;
}

bool cPlayerCar::BoardStageTwo() {
    // Swaps the places of stage one: the player goes to the wheel and Vevar to the back. Vevar is
    // detached, taken out of his seat and detached again before he is attached, so it works from
    // wherever the scene before it left him.
    if (!IsVevarUp() || !IsCarUp()) return false;
    const ScriptPlayer& player = Player();
    if (vevar.IsAttached()) vevar.Detach();
    const Ped driver = vehicle.GetDriver(false);
    if (!driver.Equals(player)) {
        // A walk, a dive or a boarding the midtro left running would take
        // him out of the seat again.
        player.AbortTasks();
        player.WarpOutOfVehicleTo(player.GetPosition(), 1, 1);
        player.WarpIntoVehicle(vehicle, 0, 0);
    }
    ProofsOff(player);
    player.SetWeaponSelectionLocked(false);

    const Vehicle seated = vevar.GetVehicle();
    if (seated.IsValid()) vevar.WarpOutOfVehicleTo(seated.GetOffsetPosition(kBesideCar), 1, 0);
    if (vevar.IsAttached()) vevar.Detach();
    vevar.AttachTo(vehicle, kBackOfCar, 0);
    vevar.SetAttachmentHeading(0);
    vevar.RemoveAllWeapons();
    vevar.GiveWeapon(kVevarStageTwoWeapon, kUnlimited, true);
    vevar.SetTrackConeTarget(true);
    vevar.SelectWeaponSlot(kVevarStageTwoWeaponSlot);
    vevar.SetProofs(true, true, true, true, false, true, false, false, false);
    vevar.ClearEnemies();
    vevar.SetAIFlag(kVevarAIFlag);
    vevar.SetAccuracy(kVevarAccuracy);
    vevar.SetMoverBit0Inverse(1);

    vehicle.AllowForces(kForceMask);
    vehicle.BlockForces(kStageTwoBlockedForces);
    vehicle.SetByteSetting(kCarByteSetting);
    vehicle.SetProofs(false, false, false, false, false, true, false, false, false);
    // The car itself now takes one percent of a hit. Nearly all the loss in this stage comes from
    // the fixed amounts in ApplyDriverDamage.
    vehicle.SetDamagePercent(kStageTwoDamagePercent);

    player.SetPlayerFlagA(false);
    player.SetPlayerByteA(0);
    return true;
}

bool cPlayerCar::CreateHealthMeter() {
    if (!IsCarUp()) return false;
    // The current health less the floor becomes the bar's full length, so the car must have its
    // starting health by now. An older meter is removed first, and the new one stays hidden until
    // the mission shows it.
    meterMaximum = vehicle.GetHealth() - kMeterFloor;
    if (healthMeter.IsValid()) {
        healthMeter.SetVisible(false);
        healthMeter.Destroy();
    }
    // 118 is the bar's label; the bar's full value is the meter maximum.
    if (!healthMeter.Create(MissionHudLeftX(), kMeterTop, kMeterColour, kMeterStyle, meterMaximum, kMeterLabel)) return false;
    healthMeter.SetVisible(false);
    UpdateHealthMeter();
    return true;
}

void cPlayerCar::UpdateHealthMeter() {
    if (!healthMeter.IsValid()) return;
    const bool alive = IsCarUp();
    const int32_t health = alive ? vehicle.GetHealth() : 0;
    // Near the end the player loses his proofs altogether and Vevar keeps the second and third
    // alone, so the two can be hurt together with the failing car.
    if (alive && health <= kMeterFullAt) {
        ProofsOff(Player());
        if (IsVevarUp()) vevar.SetProofs(false, true, true, false, false, false, false, false, false);
    }
    // Shown at once: every hit is already a step the player sees.
    healthMeter.SetValue(MeterValue(health, meterMaximum, alive), false);
}

void cPlayerCar::ApplyRiderDamage() {
    if (!IsCarUp() || !vehicle.IsDrivable()) return;
    const int32_t health = vehicle.GetHealth();
    const int32_t next = RiderDamage(health, meterMaximum, vehicle.GetLastDamageType());
    // The extra is applied whole or not at all. With a maximum of 215, a type 10 hit at health 50
    // would leave 7, which is under 31, so the health stays at 50.
    if (next != health && next >= kMinimumExtraDamageHealth) vehicle.SetHealth(next);
}

void cPlayerCar::ApplyDriverDamage() {
    if (!IsCarUp() || !vehicle.IsDrivable()) return;
    const int32_t type = vehicle.GetLastDamageType();
    // Only the hits with two amounts draw.
    const int32_t draw = type == 7 || type == 10 ? RandomInt(0, 100) : 100;
    const int32_t health = vehicle.GetHealth();
    const int32_t next = DriverDamage(health, type, draw);
    if (next != health && next >= kMinimumExtraDamageHealth) vehicle.SetHealth(next);
}

void cPlayerCar::OnEnterState() {
    // The watches are armed here and not in the states, so State_Null, which has no code, still
    // hears of damage, water and death. They cover what exists at that moment: a Vevar made later
    // is watched from the next state on.
    if (IsCarUp()) {
        vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cPlayerCar::Event_VehicleDead)));
        vehicle.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cPlayerCar::Event_VehicleDamaged)));
        vehicle.OnInWater(MakeCallback(MVK_SCRIPT_FN(cPlayerCar::Event_VehicleInWater)));
    }
    if (IsVevarUp()) vevar.OnDeath(MakeCallback(MVK_SCRIPT_FN(cPlayerCar::Event_VevarDead)));
}

void cPlayerCar::State_Null() {}

void cPlayerCar::DrainSetup(bool detachVevar) {
    // Shared by the critical and the in-water states, which differ in whether Vevar is let off the
    // car. Protections are dropped to the sixth proof, the player's go entirely, and the first
    // drain step follows at once.
    if (healthMeter.IsValid()) {
        healthMeter.SetVisible(false);
        UpdateHealthMeter();
    }
    if (IsVevarUp()) {
        if (detachVevar && vevar.IsAttached()) vevar.Detach();
        vevar.ClearEnemies();
        vevar.SetProofs(false, false, false, false, false, true, false, false, false);
    }
    if (IsCarUp()) vehicle.SetProofs(false, false, false, false, false, true, false, false, false);
    ProofsOff(Player());
    Update_VehicleInWater();
}

void cPlayerCar::State_VehicleCritical() { DrainSetup(false); }

void cPlayerCar::State_VehicleInWater() { DrainSetup(true); }

void cPlayerCar::Update_VehicleInWater() {
    if (IsCarUp()) {
        // Health falls by a fixed amount a frame, stopping at 0 so that it cannot go negative. The
        // step re-arms itself until the callbacks are cleared, as Event_VehicleDead does when the
        // car is gone.
        vehicle.SetHealth(std::max(vehicle.GetHealth() - kDrainPerFrame, 0));
        UpdateHealthMeter();
    }
    if (IsVevarUp()) vevar.SetHealth(std::max(vevar.GetHealth() - kDrainPerFrame, 0));
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cPlayerCar::Update_VehicleInWater)));
}

void cPlayerCar::BlastPlayerNearCar() {
    if (!vehicle.IsValid()) return;
    Area blast;
    blast.SetCentreRadius(vehicle.GetPosition(), kBlastRadius);
    const ScriptPlayer& player = Player();
    if (player.IsValid() && blast.ContainsEntity(player.GetEntity(), kWholeSize)) {
        creation::TriggerExplosion(player.GetPosition(), kBlastKind, kFixedOne, false, 0);
    }
    blast.Clear();
}

void cPlayerCar::Event_VehicleDead() {
    // Callbacks go off before Vevar's health is set to 0, or his death would come back here
    // through Event_VevarDead. The mission's own watch on him is separate and still hears of it.
    ClearCallbacks();
    BlastPlayerNearCar();
    if (IsVevarUp()) vevar.SetHealth(0);
    if (lostReported == 0) {
        lostReported = 1;
        lossHandle.Fire();
    }
}

void cPlayerCar::Event_VehicleDamaged() {
    if (!IsCarUp()) return;
    const ScriptPlayer& player = Player();
    // A player attached to the car is a rider and gets the shares of the maximum; one seated in it
    // gets the driver's fixed amounts. Elsewhere he adds no extra damage, but the meter is still
    // brought up to date.
    if (player.IsAttached()) {
        ApplyRiderDamage();
    } else if (player.GetVehicle().Equals(vehicle)) {
        ApplyDriverDamage();
    }
    UpdateHealthMeter();
    // The latch lets the critical state be entered once per car, since the drain it starts lowers
    // the health further.
    if (critical == 0 && vehicle.GetHealth() <= kCriticalHealth) {
        critical = 1;
        SetState(MVK_SCRIPT_FN(cPlayerCar::State_VehicleCritical));
    }
}

void cPlayerCar::Event_VehicleInWater() { SetState(MVK_SCRIPT_FN(cPlayerCar::State_VehicleInWater)); }

void cPlayerCar::Event_VevarDead() {
    BlastPlayerNearCar();
    if (lostReported == 0) {
        ClearCallbacks();
        lostReported = 1;
        lossHandle.Fire();
    }
}

// Lets go of the car and Vevar without deleting either, and undoes what boarding set on them and
// the player. With park, both are also moved to the parking point. Afterwards both handles are
// empty, so later tests for a living car or Vevar fail until new ones are taken.
void cPlayerCar::Release(bool park) {
    if (healthMeter.IsValid()) {
        healthMeter.SetVisible(false);
        healthMeter.Destroy();
    }
    const ScriptPlayer& player = Player();
    if (vevar.IsValid()) {
        if (vevar.IsAttached()) vevar.Detach();
        if (vevar.IsAlive()) {
            // The arrival's scene shows him in his own place.
            const cKEN_B02* mission = gKEN_B02.Process();
            if (mission != nullptr && mission->stage == kStageArrived) vevar.SetVisible(false);
            vevar.AbortTasks();
            vevar.ClearEnemies();
            if (park) {
                if (vevar.GetVehicle().IsValid()) {
                    vevar.WarpOutOfVehicleTo(kParkingPoint, 1, 1);
                } else {
                    vevar.SetPosition(kParkingPoint, 1);
                }
            }
        }
        vevar.Reset();
    }
    // A player who is getting into or out of a vehicle is left attached so that the task is not
    // broken off. MissionCleanup detaches him regardless.
    if (IsUp(player) && player.IsAttached() && !player.HasTask(kTaskEnterVehicle, false) &&
        !player.HasTask(kTaskExitVehicle, false) && vehicle.IsValid()) {
        player.Detach();
    }
    if (IsUp(player)) {
        player.SetPlayerFlagA(false);
        player.SetPlayerByteA(0);
    }
    if (IsCarUp()) {
        vehicle.SetDamagePercent(kFullDamagePercent);
        vehicle.AllowForces(kForceMask);
        ProofsOff(vehicle);
        if (park) {
            // The player is put out beside the car before it is moved, or he would be carried
            // along to the parking point.
            if (IsUp(player) && player.GetVehicle().Equals(vehicle)) {
                player.WarpOutOfVehicleTo(vehicle.GetOffsetPosition(kParkOutOffset), 1, 1);
            }
            vehicle.SetPosition(kParkingPoint, 0, 1);
        }
    }
    vehicle.Reset();
}

// Gives the escort car while the mission holds one, and the player himself when it does not or
// when no mission is running.
SimpleMover GetPlayerTarget() {
    SimpleMover target;
    const cKEN_B02* mission = gKEN_B02.Process();
    if (mission != nullptr && mission->playerCar.vehicle.IsValid()) {
        target.Assign(mission->playerCar.vehicle);
    } else {
        target.Assign(Player());
    }
    return target;
}

// --- cVevarRoute ------------------------------------------------------------

void cVevarRoute::OnEnterState() {
    if (IsUp(car)) car.OnDeath(MakeCallback(MVK_SCRIPT_FN(cVevarRoute::Cleanup)));
}

int32_t cVevarRoute::FindNearestPoint() const {
    if (route.points == nullptr || route.pointCount <= 0) return -1;
    return NearestPoint(std::span<const sFixedVector>(route.points, static_cast<size_t>(route.pointCount)),
                        route.vehicle.GetPosition());
}

void cVevarRoute::StartRoute(eRoute kind, bool keepStart) {
    if (!car.IsValid()) return;
    // The route's current point is remembered before anything is changed. It survives for route 2a
    // and falls back to 0 for the others.
    startIndex = route.currentPoint;
    route.watchStuck = 1;
    // Stuck mode 0: the unsticking cycles through its manoeuvres.
    route.simpleUnsticking = 0;
    route.unstickFrames = kStuckFrames;
    route.driveFlags = kRouteFlags;
    std::span<const sFixedVector> points;
    switch (kind) {
        case kRouteOne:
            route.driveSpeed = kFastSpeed;
            route.loop = 0;
            points = kRoute1;
            route.onEnd = MakeCallback(MVK_SCRIPT_FN(cVevarRoute::Event_Route1Finished));
            break;
        case kRouteTwo:
            route.driveSpeed = kSlowSpeed;
            route.loop = 1;
            route.driveFlags = kLoopRouteFlags;
            points = kRoute2;
            // The route loops: no end is heard of.
            route.onEnd.Clear();
            break;
        case kRouteTwoA:
            // Route 2a uses the same point table as the looping route 2, without the loop and at
            // the fast speed. A car circling at point 3 therefore goes on from point 3 and runs to
            // the end, where the loop would have begun again.
            route.driveSpeed = kFastSpeed;
            route.loop = 0;
            route.driveFlags = kLoopRouteFlags;
            points = kRoute2;
            route.onEnd = MakeCallback(MVK_SCRIPT_FN(cVevarRoute::Event_Route2aFinished));
            break;
        case kRouteThree:
            route.driveSpeed = kFastSpeed;
            route.loop = 0;
            route.driveFlags = kLoopRouteFlags;
            points = kRoute3;
            route.onEnd = MakeCallback(MVK_SCRIPT_FN(cVevarRoute::Event_Route3Finished));
            break;
    }
    if (!keepStart && kind != kRouteTwoA) startIndex = 0;
    route.points = points.data();
    route.pointCount = static_cast<int32_t>(points.size());
    route.onFoot = 0;
    route.vehicle = car;
    route.giveOrders = 1;
    route.arrivalRadius = kPointRadius;
    route.turnBack = 0;
    // A direction already chosen is kept; 0 would leave the route without a way to step.
    if (route.direction == 0) route.direction = 1;
    route.waitTable = nullptr;
    route.ended = 0;
    route.running = 1;
    // An index at or past the end, such as 8 in a table of 8, is replaced by the point nearest the
    // car. The points, their count and the vehicle must be set before this, because
    // FindNearestPoint reads them.
    if (startIndex >= route.pointCount) startIndex = FindNearestPoint();
    route.currentPoint = startIndex;
    route.SetState(MVK_SCRIPT_FN(cRoute::Update));
}

void cVevarRoute::State_Route1() {
    StartRoute(kRouteOne, false);
    rocketMessageSaid = 0;
    car.OnNearPoint(kRocketMessagePoint, kRocketMessageRange,
                    MakeCallback(MVK_SCRIPT_FN(cVevarRoute::Event_RocketMessage)));
    Update_Route();
}

void cVevarRoute::State_Route2() {
    StartRoute(kRouteTwo, false);
    Update_Route();
}

void cVevarRoute::State_Route2a() {
    StartRoute(kRouteTwoA, true);
    Update_Route();
}

void cVevarRoute::State_Route3() {
    StartRoute(kRouteThree, false);
    Update_Route();
}

void cVevarRoute::State_Null() {}

// The driving is done by the route's own Update state; this just keeps a one-frame wait going in
// the state.
void cVevarRoute::Update_Route() { WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cVevarRoute::Update_Route))); }

// The near watch posts every frame the car stays in range: the car slows
// and the message is said once.
void cVevarRoute::Event_RocketMessage() {
    if (rocketMessageSaid != 0) return;
    rocketMessageSaid = 1;
    // The speed is set on the route and on the car, so the slowdown holds for the route as well as
    // for the car at this moment.
    route.driveSpeed = kSlowSpeed;
    car.SetDriveSpeed(kSlowSpeed);
    ClearAllObjectives();
    ClearObjective();
    ShowObjective(kTextRockets);
}

void cVevarRoute::Event_Route1Finished() {
    // Route 2 first: the owner told of the end may move the route on to 2a
    // at once (a road block already clear), which must not be undone here.
    SetState(MVK_SCRIPT_FN(cVevarRoute::State_Route2));
    route1Finished.Fire();
}

void cVevarRoute::Event_Route2aFinished() {
    route2aFinished.Fire();
    SetState(MVK_SCRIPT_FN(cVevarRoute::State_Route3));
}

void cVevarRoute::Event_Route3Finished() {
    // The point table is closed first, then the car gets one direct order to the meeting point,
    // and the owner is told last, when this process is already idle.
    route.End();
    car.SetDriveSpeed(kFastSpeed);
    car.DriveToPosition(kMidtroPoint, true, false, kFinalDriveFlags, kFinalDriveSpeed, kFixedOne);
    SetState(MVK_SCRIPT_FN(cVevarRoute::State_Null));
    route3Finished.Fire();
}

void cVevarRoute::Cleanup() {
    ClearCallbacks();
    route.End();
    car.Reset();
}

// --- cVelocityBuffer --------------------------------------------------------

void cVelocityBuffer::Start(const Vehicle& tracked) {
    // The samples start at zero, so the result climbs from rest while the buffer fills: a single
    // sample of 4096 among zeros gives 327.
    ClearCallbacks();
    vehicle.Reset();
    samples = {};
    next = 0;
    result = {};
    vehicle = tracked;
    SetState(MVK_SCRIPT_FN(cVelocityBuffer::State_Update));
}

void cVelocityBuffer::OnEnterState() {
    if (IsUp(vehicle)) vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(cVelocityBuffer::Cleanup)));
}

void cVelocityBuffer::State_Update() {
    if (IsUp(vehicle)) {
        samples[static_cast<size_t>(next)] = vehicle.GetVelocity();
        // Wraps to the start after the last slot, so the oldest sample is the one overwritten. If
        // the car is lost, the last result stays as it was.
        next = next >= kSamples - 1 ? 0 : next + 1;
        int64_t x = 0;
        int64_t y = 0;
        int64_t z = 0;
        for (const sFixedVector& sample : samples) {
            x += sample.x;
            y += sample.y;
            z += sample.z;
        }
        result = {AverageComponent(x), AverageComponent(y), AverageComponent(z)};
    }
    WaitFrames(kPeriod, MakeCallback(MVK_SCRIPT_FN(cVelocityBuffer::State_Update)));
}

void cVelocityBuffer::Cleanup() {
    ClearCallbacks();
    vehicle.Reset();
}

// --- cKEN_B02 ---------------------------------------------------------------

cKEN_B02::~cKEN_B02() {
    for (auto it = models.rbegin(); it != models.rend(); ++it) {
        // Models that were not requested carry no resource and are skipped, as happens when the
        // mission goes away before its loading step.
        if (it->GetResourceId() != kNoResourceId) it->Release();
    }
}

void cKEN_B02::Init() {
    tripSkipUsed = false;
    failKind = kNoFail;
    stage = 0;
    // The service keeps one of each point and at most three.
    TripSkip().AddSkipPoint(kSkipPoint, kSkipHeading);
    NameEndPaths(MVK_SCRIPT_FN(cKEN_B02::Event_PlayerDead), MVK_SCRIPT_FN(cKEN_B02::Event_PlayerDead),
                 MVK_SCRIPT_FN(cKEN_B02::Event_PlayerBusted), MVK_SCRIPT_FN(cKEN_B02::Event_VevarDead),
                 MVK_SCRIPT_FN(cKEN_B02::WaitForFailToFinish));
    SetState(MVK_SCRIPT_FN(cKEN_B02::LoadResources));
}

void cKEN_B02::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (IsUp(player)) {
        player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Event_PlayerDead)));
        player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Event_PlayerBusted)));
    }
    // Vevar is made during the set-up, so this watch starts with the first state entered after he
    // exists. The player's two are armed from the beginning.
    if (IsUp(playerCar.vevar)) playerCar.vevar.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Event_VevarDead)));
}

void cKEN_B02::ReplaceDestinationMarker() {
    destinationMarker.Clear();
    destinationMarker = CreateMarkerAtPosition(kDestination, kMarkerKind, kMarkerPulse);
}

void cKEN_B02::HideMeter() {
    if (!playerCar.HasMeter()) return;
    playerCar.healthMeter.SetVisible(false);
    playerCar.UpdateHealthMeter();
}

void cKEN_B02::StopVelocityBuffer() {
    velocityBuffer.ClearCallbacks();
    velocityBuffer.vehicle.Reset();
}

void cKEN_B02::LoadResources() {
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kModels[i]);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKEN_B02::DoneLoadResources)));
}

void cKEN_B02::DoneLoadResources() {
    LoadMissionText("KEN_B02");
    // The road blocks are made of models 17 and 24, the attack cars of 24
    // and 25 (their first request is not used).
    blockGenerator.models[0].Request(kModels[2]);
    blockGenerator.models[2].Request(kModels[0]);
    atkCarGenerator.models[0].Request(kModels[2]);
    atkCarGenerator.models[1].Request(kModels[0]);
    atkCarGenerator.models[2].Request(kModels[1]);
    SetState(MVK_SCRIPT_FN(cKEN_B02::PlayIntro));
}

void cKEN_B02::PlayIntro() {
    intro.finish = MakeCallback(MVK_SCRIPT_FN(cKEN_B02::State_Setup));
    intro.carBoarding = MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Setup_CreateVehicle));
    ClearObjective();
    ClearAllObjectives();
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cKEN_B02::Setup_CreateVehicle() {
    // Called by the intro when the car is needed on screen and again by the set-up. Whichever
    // comes first makes the car, so a shortened intro still leaves the mission with one.
    if (playerCar.vehicle.IsValid()) return;
    playerCar.CreateVehicle(models[0], kVehicleStart, kVehicleStartHeading, kTruckColour);
    playerCar.BoardStageOne();
    intro.truck = playerCar.vehicle;
}

void cKEN_B02::State_Setup() {
    SetPlayerByteE(kFirstPlayer, 0);
    SetPlayerByteF(kFirstPlayer, 0);
    SetPlayerByteG(kFirstPlayer, 0);
    SuspendSafehouses(true);
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);

    const ScriptPlayer& player = Player();
    // The player's weapons are recorded before they are taken away. The flag tells the later
    // endings that there is a record to give back.
    StorePlayerWeapons(storedWeapons);
    weaponsStored = true;
    player.RemoveAllWeapons();
    player.SetMaxWantedLevel(kMaxWanted);
    player.SetPercentParam(50);
    player.GiveWeapon(cPlayerCar::kStageOneWeapon, kUnlimited, false);

    stage = 0;
    Setup_CreateVehicle();
    if (playerCar.HasMeter()) {
        playerCar.healthMeter.SetVisible(true);
        playerCar.UpdateHealthMeter();
    }
    // The order matters: the car must be there for Vevar to be placed and boarded, and he must be
    // there when the car's process enters its state, or his death would not be watched.
    playerCar.CreateVevar(false);
    playerCar.SetState(MVK_SCRIPT_FN(cPlayerCar::State_Null));
    playerCar.BoardStageOne();

    player.SetCameraSwitchEnabled(false);
    SetCameraTypeOnEntity(GetPlayer(kFirstPlayer), kFollowCarCamera, playerCar.vehicle, 1);

    vevarRoute.car = playerCar.vehicle;
    vevarRoute.SetState(MVK_SCRIPT_FN(cVevarRoute::State_Route1));

    pretendPolice.SetAccuracyRange(RandomInt(kAccuracyLow, kAccuracyHigh), -1);
    pretendPolice.Start(kPoliceModel, kPoliceOfficerType, kStageOnePoliceCars, kPoliceLevel, kPoliceRoof,
                        kPoliceRespawn, kPoliceOutside);
    pretendPolice.standDownAtPoint = 1;
    pretendPolice.standDownRadius = kStopRange;
    pretendPolice.standDownPoint = kStageOneStopPoint;

    bigRoadBlock.Start(kBigRoadBlock, 0, 1);
    blockGenerator.Start();
    atkPedGenerator.Start();
    atkCarGenerator.Start();
    SetState(MVK_SCRIPT_FN(cKEN_B02::State_Stage1A));
}

void cKEN_B02::State_Stage1A() {
    PrintCentredText(kTextStageStart, kCentredStyle, kObjectiveFrames, kCentredClearFirst);
    ShowObjective(kTextStageOne);
    ReplaceDestinationMarker();
    vevarRoute.route1Finished = MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Event_Stage1AClear));
    if (TripSkip().IsSkipAvailable()) TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Event_TripSkipStart)));
}

void cKEN_B02::Event_Stage1AClear() { SetState(MVK_SCRIPT_FN(cKEN_B02::State_Stage1B)); }

void cKEN_B02::State_Stage1B() {
    ReplaceDestinationMarker();
    roadBlockCircle.SetCentreRadius(kRoadBlockCentre, kRoadBlockRadius);
    // The first check runs at once, so a road block that has already been cleared moves the stage
    // on without waiting a period.
    Update_Stage1B();
}

bool cKEN_B02::IsSquadPresent(const cBlockSquad& squad, const Area& circle) {
    // A squad whose slot is free or not active does not count. Otherwise one living gunman or one
    // working car inside the circle is enough to hold the block.
    if (squad.free != 0 || squad.active == 0) return false;
    const auto inside = [&](const Entity& member) {
        return IsUp(member) && circle.ContainsEntity(member.GetEntity(), kWholeSize);
    };
    return std::any_of(squad.gunmen.begin(), squad.gunmen.end(),
                       [&](const cSimplePed& slot) { return inside(slot.ped); }) ||
           std::any_of(squad.cars.begin(), squad.cars.end(), inside);
}

void cKEN_B02::Update_Stage1B() {
    // While a squad holds the circle the truck keeps looping route 2 and this test is repeated.
    // With no squads present the block counts as clear.
    const bool held = std::any_of(blockGenerator.squads.begin(), blockGenerator.squads.end(),
                                  [&](const cBlockSquad& squad) { return IsSquadPresent(squad, roadBlockCircle); });
    if (!held) {
        roadBlockCircle.Clear();
        SetState(MVK_SCRIPT_FN(cKEN_B02::State_Stage1C));
        return;
    }
    WaitFrames(kStage1BPeriod, MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Update_Stage1B)));
}

void cKEN_B02::State_Stage1C() {
    const ScriptPlayer& player = Player();
    player.GiveWeapon(cPlayerCar::kStageOneWeapon, kUnlimited, true);
    player.SelectWeaponSlot(kStageOneWeaponSlot);
    // Leaves the loop for route 2a. That leg leads to route 3 by itself, so the mission needs to
    // hear of route 3's end alone.
    vevarRoute.SetState(MVK_SCRIPT_FN(cVevarRoute::State_Route2a));
    ReplaceDestinationMarker();
    vevarRoute.route3Finished = MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Event_Stage1CClear));
}

void cKEN_B02::Event_Stage1CClear() {
    ClearCallbacks();
    destinationMarker.Clear();
    HideMeter();
    SetState(MVK_SCRIPT_FN(cKEN_B02::PlayMidtro));
}

void cKEN_B02::Event_TripSkipStart() {
    tripSkipUsed = true;
    // With the screen already dark there is no fade to wait for and the next step is called
    // directly.
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) {
        Event_TripSkipFadeStart();
        return;
    }
    FadeOut(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Event_TripSkipFadeStart)), true,
            true);
}

void cKEN_B02::Event_TripSkipFadeStart() {
    destinationMarker.Clear();
    HideMeter();
    // The old car's watches are dropped before it is released, so nothing that happens to it
    // afterwards is reported as a loss. Its replacement is then made at the skip point.
    playerCar.ClearCallbacks();
    playerCar.Release(false);
    TripSkip().WarpPlayer();
    playerCar.CreateVehicle(models[0], kSkipPoint, kSkipHeading, kTruckColour);
    // No Vevar is held now: nobody boards.
    playerCar.BoardStageOne();
    SetState(MVK_SCRIPT_FN(cKEN_B02::State_TripSkipActive));
}

void cKEN_B02::State_TripSkipActive() {
    Player().SetWantedLevel(0, false, true, true);
    WaitFrames(kSkipSettleFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Event_TripSkipDone)));
}

void cKEN_B02::Event_TripSkipDone() {
    ClearCallbacks();
    destinationMarker.Clear();
    HideMeter();
    SetState(MVK_SCRIPT_FN(cKEN_B02::PlayMidtro));
}

void cKEN_B02::PlayMidtro() {
    StopVelocityBuffer();
    midtro.cleanup = MakeCallback(MVK_SCRIPT_FN(cKEN_B02::MissionCleanup));
    midtro.finish = MakeCallback(MVK_SCRIPT_FN(cKEN_B02::Call_Setup_Stage2));
    midtro.truck = playerCar.vehicle;
    // After a skip the screen is still dark, so the scene is told to open with a fade; after the
    // drive it opens straight away.
    midtro.openWithFade = tripSkipUsed;
    midtro.models[0].Request(kModels[0]);
    midtro.models[1].Request(kModels[1]);
    ClearObjective();
    ClearAllObjectives();
    midtro.SetState(MVK_SCRIPT_FN(cMidtro::Begin));
}

void cKEN_B02::Call_Setup_Stage2() { SetState(MVK_SCRIPT_FN(cKEN_B02::Setup_Stage2)); }

void cKEN_B02::PlayOutro() {
    ClearCallbacks();
    outro.finish = MakeCallback(MVK_SCRIPT_FN(cKEN_B02::SetStateOutroDone));
    ClearObjective();
    ClearAllObjectives();
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

void cKEN_B02::SetStateOutroDone() { SetState(MVK_SCRIPT_FN(cKEN_B02::OutroDone)); }

void cKEN_B02::OutroDone() {
    Player().SetWeaponSelectionLocked(false);
    if (weaponsStored) RestorePlayerWeapons(storedWeapons, false);
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_B02::CallPassed)));
}

void cKEN_B02::CallPassed() { SetState(MVK_SCRIPT_FN(cKEN_B02::Passed)); }

void cKEN_B02::Passed() {
    // The outro leaves the failure events unarmed: a player who died or was
    // arrested in it fails here instead.
    if (!cMissionFrame::IsPlayerInPlay()) {
        Event_PlayerDead();
        return;
    }
    ClearCallbacks();
    // The clean-up and the weapons come before the report, and the reported flag keeps EndMission
    // from being called twice.
    MissionCleanup();
    Player().SetWeaponSelectionLocked(false);
    if (weaponsStored) RestorePlayerWeapons(storedWeapons, false);
    if (reported) return;
    reported = true;
    EndMission(true, 0, 0);
}

void cKEN_B02::Event_PlayerDead() { Fail(kPlayerLost); }

void cKEN_B02::Event_PlayerBusted() { Fail(kPlayerLost); }

void cKEN_B02::Event_VevarDead() { Fail(kVevarLost); }

void cKEN_B02::Fail(eFail kind) {
    // The first failure is the one reported.
    if (failKind != kNoFail || reported) return;
    failKind = kind;
    // The mission's callbacks and those of the three scenes are silenced before the clean-up, or a
    // scene's finish callback could start the next stage of a failed mission.
    ClearCallbacks();
    // The scenes' own later steps stop with the fail.
    intro.ClearCallbacks();
    midtro.ClearCallbacks();
    outro.ClearCallbacks();
    MissionCleanup();
    Player().SetWeaponSelectionLocked(false);
    // Weapons are given back only once they were taken: a record never
    // filled would strip a player who fails before the set-up.
    if (weaponsStored) RestorePlayerWeapons(storedWeapons, false);
    ClearObjective();
    WaitForFailToFinish();
}

void cKEN_B02::WaitForFailToFinish() {
    // The report is put off a frame at a time while such an app is open on the PDA. Losing Vevar
    // reports its own reason and text; the player's death or arrest passes zeros.
    if (IsPdaHighAppOpen(Pda().GetCurrentAppId())) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cKEN_B02::WaitForFailToFinish)));
        return;
    }
    if (reported) return;
    reported = true;
    if (failKind == kVevarLost) {
        EndMission(false, 3, kTextVevarDead);
    } else {
        EndMission(false, 0, 0);
    }
}

void cKEN_B02::MissionCleanup() {
    // Used by the pass, by the fail and as the mid-scene's clean-up, so it can run more than once
    // in a mission. The tests on the car and the player skip what is no longer there.
    ClearAllObjectives();
    ClearObjective();
    destinationMarker.Clear();
    RestoreGameCamera(GetPlayer(kFirstPlayer), 1, 0, 0, 1);
    StopVelocityBuffer();
    ClearGpsRoute(true);
    vevarRoute.Cleanup();
    bigRoadBlock.Cleanup();
    copter.Cleanup();
    blockGenerator.Cleanup();
    atkPedGenerator.StopAll();
    atkCarGenerator.StopAll();
    pretendPolice.Disband();
    // These resets need the car's handle, which Release empties further down.
    if (IsUp(playerCar.vehicle)) {
        ProofsOff(playerCar.vehicle);
        playerCar.vehicle.SetDamagePercent(kFullDamagePercent);
        playerCar.vehicle.SetDamagedBy(0);
    }
    playerCar.ClearCallbacks();
    playerCar.Release(false);
    const ScriptPlayer& player = Player();
    // The world takes a player through his death or arrest only once he is
    // his own entity again: one left on a truck's back (the car's release
    // keeps him on one it no longer holds), or hidden by the intro, would
    // wait for the respawn for ever.
    if (player.IsValid()) {
        if (player.IsAttached()) player.Detach();
        player.SetVisible(true);
    }
    if (IsUp(player)) {
        player.SetCameraSwitchEnabled(true);
        player.SetWantedLevel(0, false, true, true);
        player.SetPlayerFlagA(false);
        player.SetPlayerByteA(0);
        ProofsOff(player);
        player.SetCollisionMode(0);
        player.SetWeaponSelectionLocked(false);
    }
    // Undoes the world switches set in State_Setup, whether or not the mission got that far.
    SuspendSafehouses(false);
    SetAmbientAccidentsEnabled(true);
    SetAmbientTrucksEnabled(true);
    SetAmbientCriminalsEnabled(true);
    SetAmbientTaxisEnabled(true, true, true, true);
}

}  // namespace kenb02

// --- CKEN_B02 ---------------------------------------------------------------

