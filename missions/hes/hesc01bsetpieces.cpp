/*
 * Stages the set pieces of a river chase from one watching state. The manager's MONITOR calls
 * CheckSetPieces, which carries out at most one step and restarts the state, or else leaves
 * callbacks and a frame tick to bring it back. The steps spawn and remove a first group of gunmen
 * with their boats, launch cars over a bridge and spawn a second group with props. Each gunman
 * then runs his own states, from waiting to running to shooting, and the cars follow a chain of
 * timers. Remove takes the whole of it down.
 */
#include "missions/hes/hesc01bsetpieces.h"

#include "engine/core/FrameCounters.h"
#include "engine/core/PositionPrimitive.h"
#include "engine/core/RandomInt.h"
#include "missions/hes/hesc01handles.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesc01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kTolerance = 4096;
constexpr int32_t kGunmanPed = 19;
constexpr int32_t kMarkerKind = 4;
constexpr int32_t kMarkerColour = 5;
constexpr uint32_t kWalkFlags = 0x20c00000u;
constexpr uint32_t kRunFlags = 0x22c00000u;
constexpr uint32_t kShootFlags = 0x10c00000u;
constexpr int32_t kShootMinFrames = 40;
constexpr int32_t kShootMaxFrames = 70;

// What a gunman of a group carries and how he shoots.
struct sArms {
    int32_t weapon;
    int32_t aimSpread;
    int32_t accuracy;
    int32_t damageMultiplier;
};
constexpr sArms kFirstArms{8, 1820, 60, 150};
constexpr sArms kSecondArms{13, 546, 45, 60};

constexpr int32_t kLargeProp = 93;
constexpr int32_t kBinProp = 6;
constexpr int32_t kBenchProp = 5;
constexpr int32_t kSmallPropHealth = 20;
constexpr int32_t kSmallPropClass = 8;
// Whole degrees; the heading setter takes them modulo a turn.
constexpr int32_t kSmallPropTurn = 3641;

constexpr int32_t kCopDriver = 1;
constexpr uint32_t kCopDriveFlags = 512;
constexpr int32_t kCopDriveSpeed = 163840;
constexpr int32_t kCopDriveValue = 4096;
constexpr int32_t kCopCruiseMph = 150;
constexpr int32_t kCopLaunchMph = 100;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// The handle is tested first, so GetEntity is not asked of an empty one.
bool Inside(const Location& area, const Entity& entity) {
    return entity.IsValid() && area.ContainsEntity(entity.GetEntity(), kTolerance);
}

int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

// Called straight after a spawn, which can fail, hence the test.
void Arm(const Ped& ped, const sArms& arms) {
    if (!ped.IsValid()) return;
    ped.GiveWeapon(arms.weapon, -1, false);
    ped.SetWeaponSkill(arms.aimSpread);
    ped.SetBurstLength(1);
    ped.SetAccuracy(arms.accuracy);
    ped.SetDropsWeapon(false);
    ped.SetDamageMultiplier(arms.damageMultiplier);
}

}  // namespace

// --- a gunman -----------------------------------------------------------------------

void cSetPiecePed::SpawnSetPiecePed(int32_t pedIndex, int32_t pedMode, const sFixedVector& position,
                                    const sFixedVector& runTarget, int32_t trigger, const Vehicle& target) {
    // Only the address is kept, and SHOOT reads through it later, so the caller's vehicle object
    // has to outlive the gunman.
    mTarget = &target;
    ped.Assign(creation::CreatePedDefault(kGunmanPed, kFirstPlayer));
    // A failed creation returns before the marker and the first state, so this gunman stays idle
    // for good while the rest of his group carries on.
    if (!ped.IsValid()) return;
    ped.SetPosition(position, 1);
    ped.TurnToFacePoint(runTarget);
    ped.SetCashDrop(0);
    index = pedIndex;
    mode = pedMode;
    triggerDistance = trigger;
    runFlag = 0;
    marker = CreateMarkerOnEntity(ped, kMarkerKind, 1);
    ConfigureMarker(marker, kMarkerColour, 2, 4096, 0);
    // The area doubles as the store for the run target: RUN reads its centre back as the point to
    // go to.
    runArea.SetCentreRadius(runTarget, kRunRadius);
    SetState(MVK_SCRIPT_FN(cSetPiecePed::IDLE));
}

void cSetPiecePed::Remove() {
    // Callbacks go before the ped, so that deleting him doesn't come back through GLOBAL_Dead.
    ClearCallbacks();
    ClearIfValid(marker);
    DeleteIfValid(ped);
}

void cSetPiecePed::OnEnterState() {
    // Registered on each state entry, so the death watch holds through IDLE, RUN and SHOOT alike.
    if (IsAlive(ped)) ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cSetPiecePed::GLOBAL_Dead)));
}

void cSetPiecePed::GLOBAL_Dead() {
    ClearCallbacks();
    ClearIfValid(marker);
    // Lets go of the handle without deleting the ped, so the body stays. RemoveFirstGroup then
    // passes over this gunman.
    ped.Reset();
}

void cSetPiecePed::IDLE() { IDLE_Update(); }

// Polls each frame for the player's y to fall below the gunman's y plus triggerDistance. With the
// gunman at y -2000000 and a distance of 40960, he starts once the player is below -1959040, which
// is before the boat draws level with him.
void cSetPiecePed::IDLE_Update() {
    // The next poll is set up before the checks, so the branch for a missing ped has to take it
    // back with ClearCallbacks.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSetPiecePed::IDLE_Update)));
    // A gunman the world took away waits for nothing.
    if (!ped.IsValid()) {
        ClearCallbacks();
        return;
    }
    // Only y counts: the river runs south, and he starts as the boat comes
    // down it past him, wherever it is across it.
    if (Player().GetPosition().y < ped.GetPosition().y + triggerDistance) SetState(MVK_SCRIPT_FN(cSetPiecePed::RUN));
}

void cSetPiecePed::RUN() {
    sFixedVector target{};
    if (const iPosition* centre = runArea.GetPrimitive()) centre->GetPosition(target);
    // SpawnSetPiecePed leaves runFlag at 0, so the walk flags apply unless the flag is raised
    // after the spawn.
    ped.GoToOnFoot(target, runFlag != 0 ? kRunFlags : kWalkFlags);
    ped.OnEnterArea(runArea, MakeCallback(MVK_SCRIPT_FN(cSetPiecePed::RUN_TimeOut)));
    // Mode 1 also stops after kRunFrames, short of the target if need be; any other mode shoots
    // only once he has arrived.
    if (mode == 1) WaitFrames(kRunFrames, MakeCallback(MVK_SCRIPT_FN(cSetPiecePed::RUN_TimeOut)));
}

void cSetPiecePed::RUN_TimeOut() { SetState(MVK_SCRIPT_FN(cSetPiecePed::SHOOT)); }

void cSetPiecePed::SHOOT() {
    if (mTarget != nullptr) ped.KillTarget(*mTarget, kShootFlags);
    // A mode 1 gunman caught short of his area shoots for 40 to 70 frames and then runs again,
    // alternating until he gets there. Inside the area, or in another mode, no timer is set and he
    // goes on shooting.
    if (mode == 1 && !Inside(runArea, ped)) {
        WaitFrames(RandomInt(kShootMinFrames, kShootMaxFrames),
                   MakeCallback(MVK_SCRIPT_FN(cSetPiecePed::SHOOT_TimeOut)));
    }
}

void cSetPiecePed::SHOOT_TimeOut() { SetState(MVK_SCRIPT_FN(cSetPiecePed::RUN)); }

// --- the bridge cars ----------------------------------------------------------------

void cSetPieceBridgeCops::SETPIECE() {
    // The cars take routes 0, 1, 0, 1, each in a slot of its own, and each timer method launches
    // one car and sets the wait for the next.
    LaunchCopCar(0, 0);
    WaitFrames(kSecondCarFrames, MakeCallback(MVK_SCRIPT_FN(cSetPieceBridgeCops::SETPIECE_Timer1)));
}

void cSetPieceBridgeCops::SETPIECE_Timer1() {
    LaunchCopCar(1, 1);
    WaitFrames(kThirdCarFrames, MakeCallback(MVK_SCRIPT_FN(cSetPieceBridgeCops::SETPIECE_Timer2)));
}

void cSetPieceBridgeCops::SETPIECE_Timer2() {
    LaunchCopCar(2, 0);
    WaitFrames(kFourthCarFrames, MakeCallback(MVK_SCRIPT_FN(cSetPieceBridgeCops::SETPIECE_Timer3)));
}

void cSetPieceBridgeCops::SETPIECE_Timer3() {
    LaunchCopCar(3, 1);
    // After the fourth car the last wait leads to the removal of the cars and their drivers
    // together.
    WaitFrames(kRemoveFrames, MakeCallback(MVK_SCRIPT_FN(cSetPieceBridgeCops::SETPIECE_Timer4)));
}

void cSetPieceBridgeCops::SETPIECE_Timer4() { EndBridgeCops(); }

void cSetPieceBridgeCops::LaunchCopCar(int32_t slot, int32_t route) {
    // Checked as signed numbers before the casts below, where a negative index would turn into a
    // huge one.
    if (slot < 0 || slot >= kCars || route < 0 || route >= static_cast<int32_t>(kRoutes.size())) return;
    const sRoute& way = kRoutes[static_cast<size_t>(route)];
    Vehicle& car = cars[static_cast<size_t>(slot)];
    car.Assign(creation::CreateVehicle(carModel, kFirstPlayer, 0, 0));
    // Without a car there is no driver either; the slot stays empty and the later launches still
    // go ahead.
    if (!car.IsValid()) return;
    car.SetPosition(way.from, 0, 1);
    car.TurnToFacePoint(way.to);
    drivers[static_cast<size_t>(slot)].Assign(creation::CreatePedInVehicle(kCopDriver, car, -1, kFirstPlayer, 0));
    car.DriveToPosition(way.to, true, false, kCopDriveFlags, kCopDriveSpeed, kCopDriveValue);
    car.SetDriveSpeed(MphToSpeed(kCopCruiseMph));
    // Read after the car has been placed and turned, because the launch follows the way it faces.
    // The velocity gives it 100 mph from the first moment, while the drive order is set to cruise
    // at 150.
    const sShortVector forward = car.GetForwardVector();
    const int32_t speed = MphToSpeed(kCopLaunchMph);
    car.SetVelocity({forward.x * speed, forward.y * speed, forward.z * speed});
    car.SetParkedFlag(true);
}

void cSetPieceBridgeCops::EndBridgeCops() {
    ClearCallbacks();
    // Drivers go before the cars they sit in, and the model is released only when no car made here
    // still uses it. The manager's Remove also calls this, perhaps before any launch, so empty
    // slots are passed over.
    for (Ped& driver : drivers) DeleteIfValid(driver);
    for (Vehicle& car : cars) DeleteIfValid(car);
    carModel.Release();
}

// --- the manager --------------------------------------------------------------------

void cSetPieceManager::Remove() {
    // The watch stops first, so no step can stage anything new while the rest is being taken down.
    ClearCallbacks();
    for (cSetPiecePed& gunman : firstGroup) gunman.Remove();
    for (cSetPiecePed& gunman : secondGroup) gunman.Remove();
    for (Vehicle& boat : boats) DeleteIfValid(boat);
    bridgeCops.EndBridgeCops();
    for (DynamicProp& prop : props) DeleteIfValid(prop);
}

void cSetPieceManager::MONITOR() {
    // Each step that acts starts the watch anew, with fresh triggers.
    if (CheckSetPieces()) {
        // One step for each pass: if the player is inside both trigger areas, this pass sends the
        // cars and the next one stages the second group.
        SetState(MVK_SCRIPT_FN(cSetPieceManager::MONITOR));
        return;
    }
    MONITOR_Tick();
}

void cSetPieceManager::MONITOR_Tick() {
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cSetPieceManager::MONITOR_Tick)));
    // Loading and area entry report by callback, so the timed removal of the first group is the
    // one thing the tick has to look for.
    if (firstStage == 1 && Now() >= removalFrame) SetState(MVK_SCRIPT_FN(cSetPieceManager::MONITOR));
}

// Shared by the loading and area callbacks. It trusts neither event by itself: the state starts
// over and CheckSetPieces tests the conditions again.
void cSetPieceManager::MONITOR_Check() { SetState(MVK_SCRIPT_FN(cSetPieceManager::MONITOR)); }

bool cSetPieceManager::CheckSetPieces() {
    // firstStage goes from 0 (not staged) to 1 (in place) to 2 (removed). While it waits at 0 for
    // loading, the code falls through, so the bridge and the second group don't depend on it.
    if (firstStage == 0) {
        if (IsStreamingIdle()) {
            StageFirstGroup();
            return true;
        }
        OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cSetPieceManager::MONITOR_Check)));
    } else if (firstStage == 1 && Now() >= removalFrame) {
        RemoveFirstGroup();
        return true;
    }
    if (bridgeFlag <= 0) {
        bridgeTrigger.SetCentreRadius(kBridgePoint, kBridgeRadius);
        // Tested before the callback is registered, so a player who is already inside when the
        // watch starts is not missed.
        if (Inside(bridgeTrigger, Player())) {
            bridgeCops.SetState(MVK_SCRIPT_FN(cSetPieceBridgeCops::SETPIECE));
            bridgeFlag = 1;
            return true;
        }
        Player().OnEnterArea(bridgeTrigger, MakeCallback(MVK_SCRIPT_FN(cSetPieceManager::MONITOR_Check)));
    }
    if (secondGroupFlag <= 0) {
        secondGroupTrigger.SetCentreRadius(kSecondGroupPoint, kSecondGroupRadius);
        if (Inside(secondGroupTrigger, Player())) {
            StageSecondGroup();
            secondGroupFlag = 1;
            return true;
        }
        Player().OnEnterArea(secondGroupTrigger, MakeCallback(MVK_SCRIPT_FN(cSetPieceManager::MONITOR_Check)));
    }
    return false;
}

void cSetPieceManager::StageFirstGroup() {
    // Every gunman here gets mode 0, so he runs all the way to his target before shooting; the
    // second group takes its mode from the table.
    for (size_t i = 0; i < firstGroup.size(); ++i) {
        const sGunman& row = kFirstGunmen[i];
        firstGroup[i].SpawnSetPiecePed(static_cast<int32_t>(i), 0, row.position, row.runTarget, kFirstTrigger,
                                       mTarget);
        Arm(firstGroup[i].ped, kFirstArms);
    }
    for (size_t i = 0; i < boats.size(); ++i) {
        Vehicle& boat = boats[i];
        boat.Assign(creation::CreateVehicle(boatModel, kFirstPlayer, 0, 0));
        // A boat that could not be made is skipped, and the others are still moored.
        if (!boat.IsValid()) continue;
        boat.SetPosition(kMoorings[i].point, 0, 1);
        boat.SetHeading(kMoorings[i].heading);
        boat.SetTargetable(false);
        boat.SetProofs(true, false, false, false, false, true, false, false, false);
    }
    // The deadline is fixed at staging: a group staged at frame 1000 is due for removal at 1000
    // plus kFirstGroupFrames, however many of its men are left.
    removalFrame = Now() + kFirstGroupFrames;
    firstStage = 1;
}

void cSetPieceManager::RemoveFirstGroup() {
    for (cSetPiecePed& gunman : firstGroup) {
        if (gunman.ped.IsValid()) gunman.Remove();
    }
    for (Vehicle& boat : boats) DeleteIfValid(boat);
    // Stage 2 matches neither branch in CheckSetPieces, so the group is not staged again.
    firstStage = 2;
}

void cSetPieceManager::StageSecondGroup() {
    for (size_t i = 0; i < secondGroup.size(); ++i) {
        const sGunman& row = kSecondGunmen[i];
        secondGroup[i].SpawnSetPiecePed(kSecondGroupFirstIndex + static_cast<int32_t>(i), row.mode, row.position,
                                        row.runTarget, kSecondTrigger, mTarget);
        Arm(secondGroup[i].ped, kSecondArms);
    }
    for (size_t i = 0; i < kLargePropPoints.size(); ++i) {
        DynamicProp& prop = props[i];
        prop.Assign(creation::CreateDynamicProp(kLargeProp, kFirstPlayer));
        if (!prop.IsValid()) continue;
        prop.SetPosition(kLargePropPoints[i], 0, 1);
        prop.SetProofs(false, true, true, true, true, true, false, false, false);
        prop.SetTargetable(true);
        prop.SetDamagedBy(1);
    }
    for (size_t i = 0; i < kSmallPropPoints.size(); ++i) {
        // Large and small props share one array, the large ones first: with n large points, small
        // prop i sits at n + i. The array needs room for both tables, and Remove clears it in one
        // loop.
        DynamicProp& prop = props[kLargePropPoints.size() + i];
        prop.Assign(creation::CreateDynamicProp(RandomInt(0, 2) == 0 ? kBinProp : kBenchProp, kFirstPlayer));
        if (!prop.IsValid()) continue;
        prop.SetPosition(kSmallPropPoints[i], 0, 1);
        // 3641 degrees is ten full turns and 41 more, so the range covers every heading in either
        // direction.
        prop.SetHeading(RandomInt(-kSmallPropTurn, kSmallPropTurn));
        prop.SetHealth(kSmallPropHealth);
        prop.SetPropClass(kSmallPropClass);
        prop.SetTargetable(false);
    }
}

}  // namespace hesc01
