// HES_B02's water half: the target boat on its route and circuits, its
// mines, the meter of the damage done to it and the torpedo launcher.

#include "engine/core/RandomInt.h"
#include "missions/hes/hesb02parts.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesb02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 240;
constexpr uint16_t kCirclingText = 1336;

constexpr int32_t kAreaRadius = Fixed(30.0);
constexpr int32_t kDocksRadius = Fixed(5.0);
constexpr uint32_t kDriveFlags = 0x20000000u;
constexpr int32_t kDriveSpeed = Fixed(40.0);
constexpr int32_t kDriveValue = Fixed(1.0);
constexpr int32_t kStartHeading = 150;
constexpr int32_t kRouteSpeed = 14;
constexpr int32_t kCircleSpeed = 19;
constexpr int32_t kBoatDamagePercent = 5;
constexpr int32_t kMinedDamagePercent = 10;
constexpr int32_t kGunmanModel = 1;
constexpr int32_t kGunmanWeapon = 8;
constexpr int32_t kGunmanAIFlag = 13;
constexpr int32_t kGunmanAccuracy = 85;
constexpr int32_t kGunmanBurst = 30;
constexpr int32_t kGunmanSkill = 5461;
constexpr int32_t kBehindDegrees = 45;
// A full turn is 65536 units, and 65536 / 360 is about 182.04, so dividing by 182 gives whole
// degrees.
constexpr int32_t kAngleUnitsPerDegree = 182;
constexpr int32_t kMineSpeed = Fixed(5.0);
constexpr int32_t kMineCooldownFrames = 90;
constexpr int32_t kCrippledHealth = 10;
constexpr sFixedVector kFireOffset = At(0.0, 2.5, 1.0);
constexpr int32_t kBoatExplosion = 6;
constexpr int32_t kBigExplosion = 2;
constexpr int32_t kExplosionSize = kFixedOne;
constexpr int32_t kFireFrames = 200;
// The route lists 29 points, so the last index is 28. Reaching that point counts as reaching the
// docks.
constexpr int32_t kLastRoutePoint = kRoutePoints - 1;
// The two switches are compared with different values: this one with the point just reached, the
// next with the point ahead. Circuit 0 thus serves route targets 0 to 9, circuit 1 targets 10 to
// 18, and circuit 2 the rest.
constexpr int32_t kFirstCircuitSwitch = 9;
constexpr int32_t kSecondCircuitSwitch = 19;

constexpr int32_t kMineSpread = Fixed(4.5);
constexpr int32_t kMineBehind = Fixed(-6.0);
constexpr int32_t kMineHeight = Fixed(-7.5);
constexpr int32_t kMineHealth = 100;

constexpr int32_t kMeterFill = 1;
constexpr int32_t kMeterSecond = 2;

constexpr int32_t kSpeedPerUnit = 30;
constexpr int32_t kLaunchAhead = Fixed(9.5);
constexpr int32_t kLaunchDrop = Fixed(-1.0);
constexpr int32_t kAimAhead = Fixed(70.0);
constexpr int32_t kLaunchSound = 829;
constexpr int32_t kReloadSound = 830;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void ClearMarker(Marker& marker) {
    if (marker.IsValid()) marker.Clear();
}

}  // namespace

// The order is the order of travel. Inserting or removing a point shifts the indices at which the
// circuit changes, so kFirstCircuitSwitch and kSecondCircuitSwitch must be moved with it.
const std::array<sFixedVector, kRoutePoints> kRoute{
    At(-926.10, 689.24),  At(-924.17, 657.35),  At(-917.06, 625.62),  At(-907.82, 586.87),  At(-901.45, 530.04),
    At(-892.22, 484.95),  At(-882.21, 426.31),  At(-874.92, 368.36),  At(-873.82, 305.91),  At(-849.84, 251.74),
    At(-803.08, 200.27),  At(-733.35, 144.20),  At(-646.91, 114.11),  At(-578.60, 48.74),   At(-538.25, -10.98),
    At(-510.17, -85.51),  At(-461.18, -164.68), At(-470.81, -253.27), At(-461.92, -320.24), At(-482.90, -389.87),
    At(-483.99, -473.33), At(-484.77, -549.31), At(-481.26, -632.28), At(-492.98, -701.90), At(-525.24, -776.08),
    At(-572.78, -841.26), At(-647.05, -889.30), At(-712.00, -931.10), At(-789.29, -993.23),
};

// Each row is a closed loop, as the index wraps from the last point to the first. Each loop lies
// near the stretch of the route during which SetCircuit selects it.
const std::array<std::array<sFixedVector, kCircuitPoints>, kCircuitCount> kCircuits{{
    {At(-873.48, 442.45), At(-916.09, 418.89), At(-939.52, 384.43), At(-915.19, 348.77), At(-872.09, 319.46),
     At(-816.40, 349.41), At(-800.96, 386.43), At(-824.05, 413.65), At(-872.65, 433.82), At(-939.40, 475.04),
     At(-970.89, 511.24), At(-940.77, 542.98), At(-880.40, 566.05), At(-828.67, 542.45), At(-791.74, 513.98),
     At(-819.98, 472.89)},
    {At(-469.02, 39.37), At(-410.00, 61.88), At(-377.12, 97.59), At(-413.45, 132.33), At(-457.72, 141.62),
     At(-511.59, 130.68), At(-549.50, 90.65), At(-507.15, 52.65), At(-446.51, 43.94), At(-403.95, 13.61),
     At(-371.59, -25.69), At(-400.28, -74.47), At(-448.04, -105.76), At(-497.09, -81.55), At(-547.33, -49.43),
     At(-514.13, 9.15)},
    {At(-518.62, -887.77), At(-597.66, -905.62), At(-627.67, -928.75), At(-621.42, -965.03), At(-562.40, -982.31),
     At(-509.69, -965.51), At(-479.09, -939.33), At(-488.39, -909.06), At(-559.33, -889.97), At(-612.83, -867.95),
     At(-645.80, -840.55), At(-616.73, -809.05), At(-553.21, -792.72), At(-504.65, -808.97), At(-471.46, -837.20),
     At(-494.26, -865.28)},
}};

// --- mines ---------------------------------------------------------------------------------

void cMine::Place(const Vehicle& boat) {
    // The mine lands up to 4.5 to either side and 6 behind the boat, measured in the boat's own
    // frame, so it falls in the wake whichever way the boat is heading.
    int32_t low = -kMineSpread;
    int32_t high = kMineSpread;
    const int32_t side = RandomIntSorted(low, high);
    const sFixedVector drop = boat.GetOffsetPosition({side, kMineBehind, 0});
    prop.Assign(creation::CreateDynamicProp(kPropClass, 0));
    prop.SetMass(0);
    // Only x and y come from the boat. The height is fixed, so the boat's pitch or bobbing does
    // not change how deep the mine sits.
    prop.SetPosition({drop.x, drop.y, kMineHeight}, 0, 0);
    prop.SetProofs(false, false, false, false, true, true, false, false, false);
    prop.SetHealth(kMineHealth);
    if (!blip.IsValid() && prop.IsValid()) {
        blip = CreateMarkerOnEntity(prop, 4, 1);
        blip.ShowOrHide(false);
        ConfigureMarker(blip, 5, 2, kFixedOne / 2, 0);
    }
    active = 1;
    // Whether the player is in a vehicle is settled here, once; STATE_CheckStatus then chooses
    // what to watch by this value.
    watchesVehicle = Player().GetVehicle().IsValid() ? 1 : 0;
    SetState(MVK_SCRIPT_FN(cMine::STATE_CheckStatus));
}

// Three things set the mine off: the player or the player's vehicle coming near, damage to the
// prop or its death, and the end of its lifetime. Whichever comes first leads to Explode.
void cMine::STATE_CheckStatus() {
    if (!prop.IsValid()) return;
    const sCallbackHandle explode = MakeCallback(MVK_SCRIPT_FN(cMine::Explode));
    if (watchesVehicle != 0) {
        const Vehicle vehicle = Player().GetVehicle();
        // The vehicle chosen at placement may since have gone: the player
        // on foot is watched in its place rather than nothing.
        if (vehicle.IsValid()) {
            vehicle.OnNearEntity(prop, cMine::kReach * kFixedOne, explode);
        } else {
            Player().OnNearEntity(prop, cMine::kReach * kFixedOne, explode);
        }
    } else {
        Player().OnNearEntity(prop, cMine::kReach * kFixedOne, explode);
    }
    const sCallbackHandle hit = MakeCallback(MVK_SCRIPT_FN(cMine::TorpedoCollide));
    prop.OnDamaged(hit);
    if (prop.IsAlive()) prop.OnDeath(hit);
    WaitFrames(kLifeFrames, explode);
}

void cMine::Explode() {
    // Clearing first makes the mine go off once. The explosion and the deletion below could
    // otherwise set off the damage or death callback and come back here.
    ClearCallbacks();
    ClearMarker(blip);
    // Without a prop there is no blast, so DropMine can call this on a slot that has never held a
    // mine.
    if (prop.IsValid()) {
        creation::TriggerExplosion(prop.GetPosition(), kBoatExplosion, kExplosionSize, false, 0);
        prop.Delete(0);
    }
    active = 0;
}

void cMine::TorpedoCollide() { Explode(); }

void cMineSpawner::DropMine(const Vehicle& boat) {
    // The slots form a ring: after the last one the index returns to 0, so the slot about to be
    // reused holds the oldest mine.
    if (nextSlot > kMineCount - 1) nextSlot = 0;
    cMine& mine = mines[static_cast<size_t>(nextSlot)];
    // A mine still lying in the slot is blown up, not just overwritten, which frees its prop and
    // blip before Place assigns new ones.
    mine.Explode();
    mine.Place(boat);
    ++nextSlot;
}

void cMineSpawner::RemoveAll() {
    // Unlike Explode this removes the mines without a blast, as it is used when the boat is
    // crippled, blown up or cleaned up.
    for (cMine& mine : mines) {
        if (mine.active == 0) continue;
        ClearMarker(mine.blip);
        if (IsUp(mine.prop)) mine.prop.Delete(0);
        mine.active = 0;
    }
}

// --- the target boat ---------------------------------------------------------------------

bool IsLinedUpBehind(int32_t vehicleHeading, const sFixedVector& vehicle, const sFixedVector& boat) {
    int32_t h = vehicleHeading;
    // Turns the heading's sense round so that it can be compared with the angle below: 90 becomes
    // 270, while 0 stays 0.
    if (h > 0) h = 360 - h;
    const int32_t dx = vehicle.x - boat.x;
    const int32_t dy = boat.y - vehicle.y;
    // The cast to unsigned 16 bits folds negative angles into the upper half of the turn, so the
    // division gives a value from 0 up to 360 and never a negative one.
    const int32_t a = static_cast<int32_t>(static_cast<uint16_t>(FixedAtan2(dx, dy))) / kAngleUnitsPerDegree;
    int32_t d = h - a;
    // Wrapping the difference leaves a window from 0 to 44. With a heading of 90, h is 270: an
    // angle of 250 gives 20 and passes, while 300 gives -30, becomes 330 and fails.
    if (d < 0) d += 360;
    return d < kBehindDegrees;
}

void cTargetBoat::OnEnterState() {
    // Armed on entry to a state so that the boat's death is reported through destroyedSlot
    // whichever state it dies in.
    if (IsUp(boat)) boat.OnDeath(MakeCallback(MVK_SCRIPT_FN(cTargetBoat::BoatDestroyed)));
}

void cTargetBoat::Create(const ModelRequest& model) {
    boat.Assign(creation::CreateVehicle(model, 0, 1, 0));
    boat.SetPosition(kTargetBoatStart, 0, 0);
    boat.SetHeading(kStartHeading);
    boat.SetDamagePercent(kBoatDamagePercent);
    // Both gunmen get the same set-up and differ only in seat, 0 and 1. The boat must already
    // exist, since they are created inside it.
    for (std::pair<Ped*, int32_t> seat : {std::pair{&gunmanA, 0}, std::pair{&gunmanB, 1}}) {
        Ped& gunman = *seat.first;
        gunman.Assign(creation::CreatePedInVehicle(kGunmanModel, boat, seat.second, kFirstPlayer, 0));
        gunman.GiveWeapon(kGunmanWeapon, -1, false);
        gunman.SetAIFlag(kGunmanAIFlag);
        gunman.SetDriveBy(true, false);
        gunman.SetAccuracy(kGunmanAccuracy);
        gunman.SetBurstLength(kGunmanBurst);
        gunman.SetWeaponSkill(kGunmanSkill);
        gunman.SetCashDrop(0);
    }
    boat.SetDriveSpeed(kRouteSpeed);
    boat.SetProofs(true, true, false, true, true, true, true, true, false);
    route = &kRoute;
    routeIndex = 0;
    circuitIndex = 0;
    for (size_t i = 0; i < routeAreas.size(); ++i) routeAreas[i].SetCentreRadius(kRoute[i], kAreaRadius);
    docksArea.SetCentreRadius(kDocks, kDocksRadius);
    // Mines and the circling hint start switched off; ReachedWaypoint turns them on during the
    // first lap.
    evading = mineCooldown = crippled = circlingObjectiveShown = minesEnabled = 0;
    SetCircuit(0);
    SetState(MVK_SCRIPT_FN(cTargetBoat::STATE_GotoDocks));
}

void cTargetBoat::SetCircuit(int32_t n) {
    // A number outside the table is ignored and the present circuit stays in force.
    if (n < 0 || n >= kCircuitCount) return;
    circuit = &kCircuits[static_cast<size_t>(n)];
    // The trigger areas are rebuilt together with the pointer, because circuitIndex is used for
    // both. Updating one alone would send the boat to a point whose area is somewhere else.
    for (size_t i = 0; i < circuitAreas.size(); ++i) circuitAreas[i].SetCentreRadius((*circuit)[i], kAreaRadius);
}

void cTargetBoat::DriveTo(const sFixedVector& point, bool evade) const {
    if (IsUp(boat)) boat.DriveToPosition(point, evade, false, kDriveFlags, kDriveSpeed, kDriveValue);
}

void cTargetBoat::RemoveBlip() { ClearMarker(blip); }

void cTargetBoat::DeleteGunmen() {
    for (Ped* gunman : {&gunmanA, &gunmanB}) {
        if (gunman->IsValid()) gunman->Delete(0);
    }
}

// Carries on from routeIndex, which circling leaves untouched, so a boat that shakes off the
// player goes on to the route point it was making for. Three events are watched: the player
// nearby, the next route point and the docks.
void cTargetBoat::STATE_GotoDocks() {
    if (!IsUp(boat)) return;
    Player().OnNearEntity(boat, kMeetRange * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cTargetBoat::ReachedBoat)));
    DriveTo((*route)[static_cast<size_t>(routeIndex)], false);
    boat.OnEnterArea(routeAreas[static_cast<size_t>(routeIndex)],
                     MakeCallback(MVK_SCRIPT_FN(cTargetBoat::ReachedNormalWaypoint)));
    boat.OnEnterArea(docksArea, MakeCallback(MVK_SCRIPT_FN(cTargetBoat::ReachedDocks)));
}

void cTargetBoat::ReachedNormalWaypoint() {
    const int32_t old = routeIndex;
    // On the last point the boat is stopped and the docks slot fired, the same outcome as entering
    // docksArea. Returning here also keeps the index inside the route.
    if (old >= kLastRoutePoint) {
        boat.SetDriveSpeed(0);
        docksSlot.Fire();
        return;
    }
    routeIndex = old + 1;
    // Leaving point 9 makes 10 the next target and selects circuit 1. Arriving at 18 makes 19 the
    // next and selects circuit 2.
    if (old == kFirstCircuitSwitch) SetCircuit(1);
    if (routeIndex == kSecondCircuitSwitch) SetCircuit(2);
    DriveTo((*route)[static_cast<size_t>(routeIndex)], false);
    SetState(MVK_SCRIPT_FN(cTargetBoat::STATE_GotoDocks));
}

void cTargetBoat::ReachedDocks() { docksSlot.Fire(); }

void cTargetBoat::ReachedBoat() {
    // If the slot has no one to answer, the boat stays on its route. Circling therefore starts
    // only when the mission has taken note of the meeting.
    if (!reachedSlot.FireAndCheckHolder()) return;
    boat.SetDriveSpeed(kCircleSpeed);
    SetState(MVK_SCRIPT_FN(cTargetBoat::STATE_Circle));
}

// Shared by circling and evading, so damage, fire and the next waypoint are noticed in both
// states.
void cTargetBoat::ArmCircling() {
    boat.OnEnterArea(circuitAreas[static_cast<size_t>(circuitIndex)],
                     MakeCallback(MVK_SCRIPT_FN(cTargetBoat::ReachedWaypoint)));
    boat.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cTargetBoat::BoatIsOnFire)));
    boat.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cTargetBoat::CheckBoatHealth)));
}

void cTargetBoat::STATE_Circle() {
    if (!IsUp(boat)) return;
    DriveTo((*circuit)[static_cast<size_t>(circuitIndex)], false);
    ArmCircling();
    Player().OnFarFromEntity(boat, kLoseRange * kFixedOne, MakeCallback(MVK_SCRIPT_FN(cTargetBoat::ResumeTrip)));
    // This first call starts a check that then schedules itself every frame.
    CheckPlayerBehind();
}

void cTargetBoat::ReachedWaypoint() {
    // The index runs 0 to 15 and then wraps to 0.
    circuitIndex = circuitIndex == kCircuitPoints - 1 ? 0 : circuitIndex + 1;
    // Two values are accepted because an evasion also moves the index on. Starting at 0, a dodge
    // makes it 1 and the next waypoint reached makes it 2, so a test for 1 alone could miss the
    // first lap.
    if (circlingObjectiveShown == 0 && (circuitIndex == 1 || circuitIndex == 2)) {
        PrintObjective(kCirclingText, kObjectiveFrames, false, true);
        circlingObjectiveShown = 1;
        minesEnabled = 1;
    }
    if (minesEnabled != 0 && (circuitIndex == 3 || circuitIndex == 4)) boat.SetDamagePercent(kMinedDamagePercent);
    boat.SetDriveSpeed(kRouteSpeed);
    DriveTo((*circuit)[static_cast<size_t>(circuitIndex)], false);
    // Reaching a waypoint ends the dodge. With the flag cleared, the next time the player lines up
    // behind can trigger a new one.
    evading = 0;
    SetState(MVK_SCRIPT_FN(cTargetBoat::STATE_Circle));
}

void cTargetBoat::ResumeTrip() { SetState(MVK_SCRIPT_FN(cTargetBoat::STATE_GotoDocks)); }

void cTargetBoat::STATE_Evade() {
    if (!IsUp(boat)) return;
    // Heads for the point that CheckPlayerBehind has just moved the index to, this time with the
    // evade argument set. ReachedWaypoint brings the boat back to circling.
    DriveTo((*circuit)[static_cast<size_t>(circuitIndex)], true);
    ArmCircling();
    WaitFrames(kMineCooldownFrames, MakeCallback(MVK_SCRIPT_FN(cTargetBoat::CanDropMineAgain)));
}

void cTargetBoat::CanDropMineAgain() { mineCooldown = 0; }

void cTargetBoat::CheckPlayerBehind() {
    if (!IsUp(boat)) {
        ClearCallbacks();
        return;
    }
    // Taken before the crippled test, so the record holds the latest position when the loop stops.
    // The explosion shot aims its camera by it.
    trackedPosition = boat.GetPosition();
    if (crippled != 0) {
        ClearCallbacks();
        return;
    }
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid() && IsLinedUpBehind(vehicle.GetHeading(), vehicle.GetPosition(), trackedPosition)) {
        // Without this test the index would jump ahead every frame for as long as the player
        // stayed behind, and the boat would never settle on a target.
        if (evading == 0) {
            circuitIndex = circuitIndex == kCircuitPoints - 1 ? 0 : circuitIndex + 1;
            boat.SetDriveSpeed(kCircleSpeed);
            SetState(MVK_SCRIPT_FN(cTargetBoat::STATE_Evade));
            evading = 1;
        }
        // A mine needs speed above 5, an elapsed cooldown and the first lap under way. A slow or
        // stopped boat would drop it almost on top of itself.
        if (boat.GetSpeed() > kMineSpeed && mineCooldown == 0 && minesEnabled != 0) {
            mineSpawner.DropMine(boat);
            WaitFrames(kMineCooldownFrames, MakeCallback(MVK_SCRIPT_FN(cTargetBoat::CanDropMineAgain)));
            // Blocks further mines until CanDropMineAgain runs 90 frames later; without it one
            // would fall on every frame the player is lined up.
            mineCooldown = 1;
        }
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cTargetBoat::CheckPlayerBehind)));
}

void cTargetBoat::CheckBoatHealth() {
    // Runs on every hit and does nothing until health is down to kCrippleHealth. From there the
    // boat is stopped, protected and left burning for the mission's explosion shot.
    if (!IsUp(boat) || boat.GetHealth() > kCrippleHealth) return;
    // Clearing before the health is changed below keeps that change and the fire from calling the
    // damage and fire handlers in turn.
    ClearCallbacks();
    mineSpawner.RemoveAll();
    boat.SetProofs(true, true, true, true, true, true, true, true, false);
    fire = creation::CreateFire(boat.GetPosition(), 1);
    if (IsUp(fire)) fire.AttachTo(boat, kFireOffset, 1);
    boat.BringToStop(true);
    boat.SetHealth(kCrippledHealth);
    RemoveBlip();
    crippledSlot.Fire();
}

// The other way to be crippled, by catching fire. It also removes the gunmen, stores the position
// for the camera and sets the flag that ends CheckPlayerBehind's loop.
void cTargetBoat::BoatIsOnFire() {
    mineSpawner.RemoveAll();
    RemoveBlip();
    DeleteGunmen();
    if (IsUp(boat)) {
        boat.SetProofs(true, true, true, true, true, true, true, true, false);
        boat.BringToStop(true);
        boat.SetDriveSpeed(0);
        trackedPosition = boat.GetPosition();
        boat.SetCollisionMode(1);
    }
    crippled = 1;
    crippledSlot.Fire();
}

void cTargetBoat::BoatDestroyed() { destroyedSlot.Fire(); }

void cTargetBoat::BlowUp() {
    // The death handler has to go before Explode, or the boat's end would also fire destroyedSlot
    // and start the e-mail beside the shot's own sequence.
    ClearCallbacks();
    RemoveBlip();
    DeleteGunmen();
    if (boat.IsValid()) {
        explosionCentre = boat.GetPosition();
        // Crippling turned almost all proofs on, so they are taken off again before the boat is
        // made to explode.
        boat.SetProofs(false, false, false, false, false, false, false, false, false);
        boat.SetHealth(1);
        boat.Explode();
        boat.SetHealth(0);
    }
    // The fire goes 200 frames on by this process's own timer rather than a
    // timed removal, whose hold would outlive a mission ended meanwhile;
    // the clean-up deletes it at once.
    if (fire.IsValid()) WaitFrames(kFireFrames, MakeCallback(MVK_SCRIPT_FN(cTargetBoat::RemoveFire)));
    const sFixedVector& c = explosionCentre;
    // Two blasts 2 to either side along y and a bigger one in the middle, all 1 above the stored
    // centre, which was read before the boat exploded.
    creation::TriggerExplosion({c.x, c.y + Fixed(2.0), c.z + kFixedOne}, kBoatExplosion, kExplosionSize, false, 0);
    creation::TriggerExplosion({c.x, c.y - Fixed(2.0), c.z + kFixedOne}, kBoatExplosion, kExplosionSize, false, 0);
    creation::TriggerExplosion({c.x, c.y, c.z + kFixedOne}, kBigExplosion, kExplosionSize, false, 0);
    mineSpawner.RemoveAll();
}

void cTargetBoat::RemoveFire() {
    if (fire.IsValid()) fire.Delete(0);
}

void cTargetBoat::CleanUp() {
    ClearCallbacks();
    RemoveBlip();
    DeleteGunmen();
    if (fire.IsValid()) {
        // The fire is attached to the boat while it burns, so it is detached before being deleted
        // and before the boat's handle is reset.
        fire.Detach();
        fire.Delete(0);
    }
    if (boat.IsValid()) boat.Reset();
    mineSpawner.RemoveAll();
}

// --- the meter --------------------------------------------------------------------------------

int32_t MeterMaximum(int32_t health) { return health > kMeterMargin ? health - kMeterMargin : 0; }

void cDadaBoatHealthMeter::State_Activate() {
    const int32_t health = boat.IsValid() ? boat.GetHealth() : 0;
    // The bar's full length is the health that can be lost before it closes, not the boat's whole
    // health. It starts at 0 and fills as damage adds up.
    bar.Create(MissionHudLeftX(), kBarY, kMeterFill, kMeterSecond, MeterMaximum(health), kLabelText);
    bar.SetValue(0, false);
    if (boat.IsValid()) boat.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cDadaBoatHealthMeter::BoatDamaged)));
}

void cDadaBoatHealthMeter::BoatDamaged() {
    if (!IsUp(boat) || !bar.IsValid()) return;
    const int32_t damage = startingHealth - boat.GetHealth();
    // The comparison amounts to asking whether the current health is still above kMeterMargin. At
    // the margin or below it the bar would be full, so it is removed and the boat handle let go.
    if (damage < startingHealth - kMeterMargin) {
        bar.SetValue(damage, false);
        return;
    }
    ClearCallbacks();
    bar.Destroy();
    boat.Reset();
}

// --- the torpedo launcher -----------------------------------------------------------------------

int32_t TorpedoSpeed(int32_t rawSpeed) {
    // Raises a base of 4915 by about 0.4 of the scaled vehicle speed. A standing boat gives 4915;
    // a raw speed of 81920 gives 2730, then 1091 after the shift, and 6006 in all.
    const int32_t s = rawSpeed / kSpeedPerUnit;
    return ((s * 1638) >> 12) + 4915;
}

// The button is listened for in this state alone, so presses during the two reload waits do not
// fire.
void cShooter::STATE_CheckShoot() {
    OnPadButton(GetPad(kFirstPlayer), kFireButton, MakeCallback(MVK_SCRIPT_FN(cShooter::ShootTorpedo)));
}

void cShooter::ShootTorpedo() {
    const Vehicle vehicle = Player().GetVehicle();
    // A press on foot or in another vehicle fires nothing and costs no reload; the state is
    // entered again to listen for the next press.
    if (!vehicle.IsValid() || !vehicle.Equals(ownBoat)) {
        SetState(MVK_SCRIPT_FN(cShooter::STATE_CheckShoot));
        return;
    }
    torpedoSpeed = TorpedoSpeed(vehicle.GetSpeed());
    launchDistance = kLaunchAhead;
    PlaySound(kLaunchSound, 127, 2, false, 0, 63);
    sFixedVector start = vehicle.GetOffsetPosition({0, launchDistance, kLaunchDrop});
    sFixedVector aim = vehicle.GetOffsetPosition({0, kAimAhead, 0});
    // The target boat gone, the torpedo keeps the launch's own heights.
    if (targetBoat.IsValid()) {
        // Start and aim both take the target's height, so the torpedo runs level with it and
        // cannot pass above or below, however the launching boat is tilted.
        const int32_t height = targetBoat.GetPosition().z;
        start.z = height;
        aim.z = height;
    }
    (void)creation::FireTorpedo(start, aim, Player(), torpedoSpeed);
    SetState(MVK_SCRIPT_FN(cShooter::STATE_WaitReloadSound));
}

void cShooter::STATE_WaitReloadSound() {
    // The reload has two parts, this wait up to the sound and kReloadFrames after it. The shortest
    // time between two torpedoes is the sum of both.
    WaitFrames(kReloadSoundFrames, MakeCallback(MVK_SCRIPT_FN(cShooter::AudioPlayed)));
}

void cShooter::AudioPlayed() {
    PlaySound(kReloadSound, 127, 2, false, 0, 63);
    SetState(MVK_SCRIPT_FN(cShooter::STATE_WaitForReload));
}

void cShooter::STATE_WaitForReload() { WaitFrames(kReloadFrames, MakeCallback(MVK_SCRIPT_FN(cShooter::Reloaded))); }

void cShooter::Reloaded() { SetState(MVK_SCRIPT_FN(cShooter::STATE_CheckShoot)); }

}  // namespace hesb02
