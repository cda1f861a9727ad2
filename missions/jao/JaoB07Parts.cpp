/*
 * Runs Rocco's flight and the shop goons' attack as state machines driven by events and frame
 * timers. A callback lands in a short Setup method, which only calls SetState to enter the step
 * that does the work. Rocco's StartChase leads through CheckFleePlayer to either the driving
 * states or cRoccoEscapePath, whose report brings him back to AttackPlayer. Two watches, one on
 * distance and one on resprays, run beside that and both end in LostRocco. A goon goes from
 * ExitShop to AttackPlayer, then flees and is deleted once he has stayed out of sight.
 */
#include "missions/jao/JaoB07Parts.h"

#include "engine/core/RandomInt.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob07 {

namespace {

constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kWaypointRadius = Fx(2.0);
constexpr int32_t kWalkOutRadius = Fx(2.0);
constexpr uint32_t kRunFlags = 0x63C00000;
constexpr uint32_t kWalkOutFlags = 0x20C00000;
constexpr uint32_t kFleeFlags = 0x60000000;
constexpr uint32_t kKillFlags = 0x10C00000;
constexpr uint32_t kWanderFlags = 0x2001E021;
constexpr uint32_t kSlowWanderFlags = 0x20000021;
constexpr uint32_t kDriveToFlags = 0x20000021;
constexpr int32_t kDriveToRange = Fx(40.0);
constexpr int32_t kDriveScale = Fx(1.0);
constexpr int32_t kCruiseMph = 70;
constexpr int32_t kSlowCruise = 6;
constexpr int32_t kRunSpeedClass = 4;
constexpr int32_t kFootDamage = 50;
constexpr int32_t kFullDamage = 100;
constexpr int32_t kAttackGait = 2;
constexpr int32_t kCarAIFlag = 13;
constexpr int32_t kAngleUnitsPerDegree = 182;
constexpr int32_t kAppearance = 38;
constexpr int32_t kPropEffectKind = 11;
constexpr int32_t kCashPickupKind = 0;
constexpr int32_t kDoorOpenSound = 639;
constexpr int32_t kDoorCloseSound = 393;
constexpr int32_t kSoundVolume = 60;
constexpr int32_t kSoundPriority = 13;
constexpr int32_t kSoundPan = 63;
constexpr int32_t kDoorWidth = Fx(2.5);
constexpr int32_t kDoorHeight = Fx(4.0);
constexpr int32_t kCarDamageClass = 4;
constexpr int32_t kCarColour = 24;
constexpr int32_t kCarAlarm = 3;

// The super-AI option bits Rocco's flight changes.
constexpr uint32_t kFreeHands = 0x800000;
constexpr uint32_t kForcedWords = 0x1000000;

// Goon option bits 8 to 20: the dives, the fire reaction and the ordinary
// attack path.
constexpr uint32_t kGoonBitsMask = 0x1FFF00;
constexpr uint32_t kGoonBits = 0x75500;
constexpr uint32_t kGoonKillWord = 0x03040000;
constexpr int32_t kGoonWeapon = 8;
constexpr int32_t kGoonAiming = 35;
constexpr int32_t kGoonBurst = 40;
constexpr int32_t kGoonAccuracy = 35;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool Live(const Ped& ped) { return ped.IsValid() && ped.IsAlive(); }

void AllProofs(const Entity& entity, bool on) { entity.SetProofs(on, on, on, on, on, on, on, on, on); }

void PlayDoorSound(int32_t sound) { PlaySound(sound, kSoundVolume, kSoundPriority, false, 0, kSoundPan); }

}  // namespace

// The tables list just the waypoints where the gait changes, and Start skips SetMaxGait on 0, so
// the last gait carries on in between. On route A, waypoint 1 gives 3, waypoints 2 and 3 give 0
// and keep that 3, and waypoint 4 brings it down to 2.
int32_t GaitTowards(bool routeA, int32_t waypoint) {
    struct sGait {
        int32_t waypoint;
        int32_t gait;
    };
    static constexpr std::array<sGait, 6> kGaitsA{{{1, 3}, {4, 2}, {5, 3}, {9, 2}, {11, 3}, {14, 2}}};
    static constexpr std::array<sGait, 3> kGaitsB{{{3, 3}, {7, 2}, {11, 3}}};
    if (routeA) {
        for (const sGait& g : kGaitsA) {
            if (g.waypoint == waypoint) return g.gait;
        }
        return 0;
    }
    for (const sGait& g : kGaitsB) {
        if (g.waypoint == waypoint) return g.gait;
    }
    return 0;
}

// Replaces the masked bits as a block and keeps the rest: 0 becomes 0x75500 and 0xFFFFFFFF becomes
// 0xFFE755FF. Applying it twice gives the same word, so Prepare may run again on the same goon.
uint32_t GoonFlags(uint32_t flags) { return (flags & ~kGoonBitsMask) | kGoonBits; }

// --- the respray watcher ----------------------------------------------------------

void cPayAndSprayFail::Arm(const sCallbackHandle& handle) {
    // Rocco arms this watch again on state entries during the chase, so the earlier registration
    // is dropped before a new one is made.
    ClearCallbacks();
    report = handle;
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cPayAndSprayFail::SetupMissionFailed)));
}

void cPayAndSprayFail::SetupMissionFailed() { SetState(MVK_SCRIPT_FN(cPayAndSprayFail::MissionFailed)); }

void cPayAndSprayFail::MissionFailed() { report.Fire(); }

// --- Rocco's way on foot --------------------------------------------------------------

const sFixedVector& cRoccoEscapePath::Waypoint(int32_t index) const {
    // The index is not checked. It stays in range because FleeOnFoot sets routeA and lastWaypoint
    // from the same flag: 22 points give a last index of 21 on route A, 15 points give 14 on route
    // B.
    if (routeA != 0) return kRouteA[static_cast<size_t>(index)];
    return kRouteB[static_cast<size_t>(index)];
}

void cRoccoEscapePath::Start() {
    // A dead or missing ped ends the walk here without a report, so AttackPlayer is not reached
    // from this point.
    if (!Live(ped)) return;
    const int32_t gait = GaitTowards(routeA != 0, currentWaypoint);
    if (gait != 0) ped.SetMaxGait(gait);
    // The area must be centred on the current waypoint before OnEnterArea is given it below.
    // AtWayPoint releases it again, so one area serves the whole route.
    waypointArea.SetCentreRadius(Waypoint(currentWaypoint), kWaypointRadius);
    ped.GoToOnFoot(Waypoint(currentWaypoint), kRunFlags);
    ped.OnEnterArea(waypointArea, MakeCallback(MVK_SCRIPT_FN(cRoccoEscapePath::SetupAtWayPoint)));
}

void cRoccoEscapePath::SetupAtWayPoint() { SetState(MVK_SCRIPT_FN(cRoccoEscapePath::AtWayPoint)); }

void cRoccoEscapePath::AtWayPoint() {
    waypointArea.Release();
    // currentWaypoint moves up by one per arrival. On route B with lastWaypoint 14, arriving at 13
    // moves on to 14, and arriving at 14 falls through to the end of the route.
    if (currentWaypoint < lastWaypoint) {
        ++currentWaypoint;
        SetState(MVK_SCRIPT_FN(cRoccoEscapePath::Start));
        return;
    }
    ClearCallbacks();
    // Takes back what FleeOnFoot changed for the run: the speed class returns to 0 and the damage
    // multiplier goes from 50 to 100.
    if (Live(ped)) {
        ped.SetSpeedClass(0);
        ped.SetMaxGait(kAttackGait);
        ped.SetDamageMultiplier(kFullDamage);
    }
    ped.Reset();
    // Fired even if the ped is no longer live. AttackPlayer makes its own check and uses the
    // super-AI's ped handle, so releasing this one first does no harm.
    report.Fire();
}

// --- Rocco -------------------------------------------------------------------------------

bool cRocco::CarUsable() const { return car.IsValid() && car.IsAlive(); }

// If the vehicle can't be created, car stays invalid. CarUsable then returns false and
// CheckFleePlayer sends Rocco off on foot.
void cRocco::CreateCar() {
    car.Assign(creation::CreateVehicle(carModel, 0, 1, 0));
    if (!car.IsValid()) return;
    car.SetPosition(carPosition, 0, 1);
    car.SetHeading(carHeading);
    car.SetDamagedBy(1);
    car.SetDamageClass(kCarDamageClass);
    car.SetColour(kCarColour);
    car.SetAlarm(kCarAlarm);
}

void cRocco::Spawn() {
    if (!superAI.Create(kRoccoType, spawnPosition, spawnHeading, kRoccoVariant)) return;
    const Ped& rocco = ped();
    // A second handle to the same ped, kept so that OnEnterState and Dead can still find him when
    // the super-AI's handle is no longer valid.
    body.Assign(rocco);
    rocco.SetAltAnimations(false);
    rocco.SetSpriteSet(kAppearance, kAppearance);
    superAI.SetBlip(blipKind != 0, 1);
    rocco.SetCollisionMode(0);
    superAI.actor.restockWeapon = weapon;
    rocco.GiveWeapon(weapon, -1, false);
    superAI.flags = (superAI.flags & ~cSuperAIPed::kUsesCars) | cSuperAIPed::kNeverFlees | cSuperAIPed::kRestocks;
    rocco.SetDropsWeapon(false);
    // aiming is held in degrees and scaled here, so the default of 20 is passed as 3640.
    rocco.SetWeaponSkill(aiming * kAngleUnitsPerDegree);
    rocco.SetScriptByte(0);
    rocco.SetPropEffect(false, kPropEffectKind);
    rocco.SetCashDrop(0);
    superAI.Reset(freeze != 0);
    // The group is optional; with a null pointer Rocco joins none.
    if (group != nullptr) group->AddMember(rocco);
}

void cRocco::AddBlip() {
    if (!ped().IsValid()) return;
    superAI.actor.blip = CreateMarkerOnEntity(ped(), 4, 1);
    superAI.actor.blip.SetDisplayFlag(1);
    superAI.blipFlash = 1;
}

// The pursuit monitor gets its target and limits before it is started. chaseActive must be 1
// before SetState, because OnEnterState reads it to decide whether to hook up the distance and
// respray watches.
void cRocco::StartChase() {
    pursuit.target.Assign(ped());
    pursuit.lostDelay = kLostFrames;
    pursuit.range = kChaseRange;
    pursuit.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_InRange));
    chaseActive = 1;
    SetState(MVK_SCRIPT_FN(cRocco::CheckFleePlayer));
}

// Takes callbacks off before deleting entities, so that removing Rocco is not handled as a death
// or an escape. It fires neither deadReport nor escapedReport itself. The blip is checked outside
// the ped test because it has a handle of its own.
void cRocco::Release() {
    ClearCallbacks();
    escapePath.ClearCallbacks();
    escapePath.ped.Reset();
    escapePath.waypointArea.Release();
    pursuit.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
    respray.ClearCallbacks();
    chaseActive = 0;
    if (ped().IsValid()) {
        superAI.ClearCallbacks();
        superAI.DeleteEntities();
    }
    if (superAI.actor.blip.IsValid()) superAI.actor.blip.Clear();
    body.Reset();
    car.Reset();
}

void cRocco::OnEnterState() {
    if (!ped().IsValid()) {
        // His super-AI ped lets go of him as he dies: a Rocco who died before
        // the chase (his report not yet set) is reported at its start.
        if (body.IsValid()) Dead();
        return;
    }
    if (!ped().IsAlive()) {
        Dead();
        return;
    }
    // Outside a chase just the death callbacks below are set. During one, the lost and respray
    // events share LostRocco, while going out of range merely warns.
    if (chaseActive != 0) {
        pursuit.onTargetLost = MakeCallback(MVK_SCRIPT_FN(cRocco::LostRocco));
        pursuit.onOutOfRange = MakeCallback(MVK_SCRIPT_FN(cRocco::DistanceWarning));
        respray.Arm(MakeCallback(MVK_SCRIPT_FN(cRocco::LostRocco)));
    }
    // Death can be reported by the super-AI or by the ped itself, and both routes lead to Dead.
    superAI.actor.onDeath = MakeCallback(MVK_SCRIPT_FN(cRocco::Dead));
    ped().OnDeath(MakeCallback(MVK_SCRIPT_FN(cRocco::Dead)));
}

// Chooses the way of escape: already in a vehicle, he drives; with no usable car or with the
// foot-escape flag set, he runs; otherwise he is told to board his car.
void cRocco::CheckFleePlayer() {
    if (!IsLive()) return;
    if (ped().GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cRocco::SetupRoccoFleeByCar));
        return;
    }
    // A null footEscape counts as not set, leaving the choice to the state of the car.
    if (!CarUsable() || (footEscape != nullptr && *footEscape != 0)) {
        FleeOnFoot();
        return;
    }
    ped().EnterVehicle(car, 0, true, false, 1, 1);
    ped().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cRocco::SetupRoccoFleeByCar)));
    // Boarding races against 150 frames. If the car is blocked or he never gets in, the timer
    // sends him to the foot route so that he doesn't stand there for good.
    WaitFrames(kBoardFrames, MakeCallback(MVK_SCRIPT_FN(cRocco::SetupRoccoFleeByFootBackup)));
}

void cRocco::SetupRoccoFleeByFootBackup() { SetState(MVK_SCRIPT_FN(cRocco::RoccoFleeByFootBackup)); }

void cRocco::RoccoFleeByFootBackup() {
    if (!IsLive()) return;
    // The timer may run out when he is already seated, so the vehicle is checked again before he
    // is sent running.
    if (ped().GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cRocco::SetupRoccoFleeByCar));
        return;
    }
    FleeOnFoot();
}

// Hands Rocco to escapePath, which walks him and then reports to AttackPlayer. The path's ped,
// route, last index and report have to be filled in before its Start state is entered, as Start
// reads them at once.
void cRocco::FleeOnFoot() {
    ped().SetDamageMultiplier(kFootDamage);
    escapePath.routeA = fromShop2;
    escapePath.ped.Assign(ped());
    escapePath.report = MakeCallback(MVK_SCRIPT_FN(cRocco::AttackPlayer));
    escapePath.lastWaypoint = fromShop2 != 0 ? static_cast<int32_t>(kRouteA.size()) - 1
                                             : static_cast<int32_t>(kRouteB.size()) - 1;
    escapePath.currentWaypoint = 0;
    ped().SetSpeedClass(kRunSpeedClass);
    escapePath.SetState(MVK_SCRIPT_FN(cRoccoEscapePath::Start));
}

void cRocco::AttackPlayer() {
    if (!IsLive()) return;
    superAI.flags &= ~kFreeHands;
    // After route A he gets a direct kill order. After route B the super-AI takes over instead,
    // and its target has to be assigned before its Attack state is entered.
    if (fromShop2 != 0) {
        ped().KillTarget(Player(), kKillFlags);
        return;
    }
    superAI.flags |= kForcedWords;
    superAI.ClearCallbacks();
    superAI.actor.target.Assign(Player());
    superAI.SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
}

// Reached from the boarding callback, from the timer, or straight from CheckFleePlayer if he is
// already in a vehicle. The super-AI is adjusted before RoccoFleeByCar gives the car its orders.
void cRocco::SetupRoccoFleeByCar() {
    if (IsLive()) {
        superAI.flags |= cSuperAIPed::kHunter;
        ped().SetAIFlag(kCarAIFlag);
        // Recorded, so his driving state applies it again with the others.
        sSuperAIActor& actor = superAI.actor;
        // enemyTypes has a fixed capacity. When it is full the entry is left out rather than
        // written past the end, and the flag set on the ped above still stands.
        if (actor.enemyTypeCount < sSuperAIActor::kEnemyTypeCapacity) {
            actor.enemyTypes[static_cast<size_t>(actor.enemyTypeCount++)] = kCarAIFlag;
        }
        superAI.Reset(false);
    }
    SetState(MVK_SCRIPT_FN(cRocco::RoccoFleeByCar));
}

// From shop 2 the car wanders at once. From the other shop it first heads for kDriveTarget, and 35
// frames later RoccoAvoidedPost replaces that order with wandering. DistanceWarning also comes
// back through here to restore the cruising speed.
void cRocco::RoccoFleeByCar() {
    if (!CarUsable()) return;
    car.SetDriveSpeed(SpeedToMph(kCruiseMph));
    if (fromShop2 != 0) {
        car.DriveWander(true, kWanderFlags, kDriveScale);
        return;
    }
    car.DriveToPosition(kDriveTarget, false, false, kDriveToFlags, kDriveToRange, kDriveScale);
    WaitFrames(kAvoidPostFrames, MakeCallback(MVK_SCRIPT_FN(cRocco::SetupForRoccoToAvoidPost)));
}

void cRocco::ResetRoccoFleeByCar() { SetState(MVK_SCRIPT_FN(cRocco::RoccoFleeByCar)); }

void cRocco::SetupForRoccoToAvoidPost() { SetState(MVK_SCRIPT_FN(cRocco::RoccoAvoidedPost)); }

void cRocco::RoccoAvoidedPost() {
    if (CarUsable()) car.DriveWander(true, kWanderFlags, kDriveScale);
}

// Called by the pursuit monitor when Rocco gets out of range. If he is in his own car it is slowed
// to 6 so the player can catch up; the message is shown whether he drives or runs.
void cRocco::DistanceWarning() {
    if (!IsLive()) return;
    if (CarUsable() && ped().GetVehicle().Equals(car)) {
        car.SetDriveSpeed(kSlowCruise);
        car.DriveWander(true, kSlowWanderFlags, kDriveScale);
        if (ped().IsOnScreen()) {
            SetState(MVK_SCRIPT_FN(cRocco::RoccoFleeByCar));
        } else {
            // While he is out of view the slow drive goes on. Once he is seen, ResetRoccoFleeByCar
            // enters the driving state, which sets the full speed again.
            ped().OnVisible(MakeCallback(MVK_SCRIPT_FN(cRocco::ResetRoccoFleeByCar)));
        }
    }
    PrintObjective(kFallingBehindText, kObjectiveFrames, true, true);
}

void cRocco::LostRocco() {
    ClearCallbacks();
    // He is put out of any vehicle at the spot where he already is.
    if (IsLive()) ped().WarpOutOfVehicleTo(ped().GetPosition(), 0, 0);
    // Cleared so that a later state entry doesn't hook up the chase watches again.
    chaseActive = 0;
    pursuit.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
    escapedReport.Fire();
}

void cRocco::Dead() {
    ClearCallbacks();
    // The cash lies where he fell: a report that came without his death
    // (his health untouched) drops none.
    const Ped& fallen = ped().IsValid() ? ped() : body;
    if (fallen.IsValid() && !fallen.IsAlive() && fallen.GetHealth() <= 0) {
        Pickup cash = creation::CreatePickup(kCashPickupKind, fallen.GetPosition(), kRoccoCash, -1, 0);
        cash.Reset();
    }
    // OnEnterState treats a valid body without a valid ped as an unreported death. Releasing body
    // here keeps that from reporting the same death again.
    body.Reset();
    chaseActive = 0;
    deadReport.Fire();
}

// --- the shop goons -----------------------------------------------------------------------

void cShopGoon::Prepare(const sFixedVector& spawn, int32_t heading) {
    // Fills in the combat settings that the ped is created with, so it has to run before Spawn.
    combat.pedType = kGoonType;
    combat.route = nullptr;
    combat.spawnPos = spawn;
    combat.spawnHeading = heading;
    combat.weaponType = kGoonWeapon;
    combat.weaponAmmo = -1;
    combat.weaponSkill = kGoonAiming;
    combat.burstLength = kGoonBurst;
    combat.accuracy = kGoonAccuracy;
    combat.minRange = 13;
    combat.maxRange = 17;
    combat.flags = GoonFlags(combat.flags);
    combat.killWord = kGoonKillWord;
    combat.divePending = 0;
    combat.routeRun = 1;
    combat.burning = 0;
}

void cShopGoon::Spawn() {
    if (!combat.Create(Player(), sCallbackHandle(), true, false, true)) return;
    combat.ped.SetPropEffect(false, kPropEffectKind);
    if (group != nullptr) group->AddMember(combat.ped);
}

void cShopGoon::TimeToExitShop() {
    // The delay is drawn separately for each goon, so two started together need not step out on
    // the same frame.
    WaitFrames(RandomInt(kGoonMinDelay, kGoonMaxDelay + 1), MakeCallback(MVK_SCRIPT_FN(cShopGoon::SetupExitShop)));
}

void cShopGoon::SetupExitShop() { SetState(MVK_SCRIPT_FN(cShopGoon::ExitShop)); }

void cShopGoon::ExitShop() {
    if (!IsLive()) return;
    const Ped& goon = combat.ped;
    // The proofs and collision mode 1 cover the walk through the doorway only; AttackPlayer takes
    // both back when he arrives.
    AllProofs(goon, true);
    goon.SetCollisionMode(1);
    // Just the goon with opensDoor set makes the door and its sound, so two goons can share one
    // doorway without creating it twice.
    if (opensDoor != 0) {
        PlayDoorSound(kDoorOpenSound);
        door.Assign(creation::CreateDoor(0, true, kDoorWidth, kDoorHeight, 0));
        if (door.IsValid()) {
            door.SetPosition(fromShop2 != 0 ? At(-1540.0, 1191.73) : At(-1775.0, 1222.75), 0, 0);
            door.SetHeading(fromShop2 != 0 ? 90 : -90);
        }
    }
    goon.GoToOnFoot(walkOutPoint, kWalkOutFlags);
    goon.OnNearPoint(walkOutPoint, kWalkOutRadius, MakeCallback(MVK_SCRIPT_FN(cShopGoon::SetupAttackPlayer)));
}

void cShopGoon::SetupAttackPlayer() { SetState(MVK_SCRIPT_FN(cShopGoon::AttackPlayer)); }

void cShopGoon::AttackPlayer() {
    // The door is dealt with before the live check, so it is shut and released even if the goon
    // has died by now.
    if (door.IsValid()) {
        PlayDoorSound(kDoorCloseSound);
        door.Reset();
    }
    if (!IsLive()) return;
    AllProofs(combat.ped, false);
    combat.ped.SetCollisionMode(0);
    combat.flags |= cCombatPed::kReacted;
    combat.SetState(MVK_SCRIPT_FN(cCombatPed::Set_AttackPlayer));
    // Checked again because entering the combat state may have changed the ped before the distance
    // callback is put on him.
    if (!IsLive()) return;
    combat.ped.OnFarFromEntity(Player(), kGoonFleeRange, MakeCallback(MVK_SCRIPT_FN(cShopGoon::SetupFleePlayer)));
}

void cShopGoon::SetupFleePlayer() { SetState(MVK_SCRIPT_FN(cShopGoon::FleePlayer)); }

void cShopGoon::FleePlayer() {
    if (!IsLive()) return;
    combat.ped.FleeFrom(Player(), kFleeFlags);
    // A goon already out of view goes straight to the timer instead of waiting for an event that
    // marks the moment he leaves the screen.
    if (!combat.ped.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(cShopGoon::OffScreenTimer));
        return;
    }
    combat.ped.OnOffScreen(MakeCallback(MVK_SCRIPT_FN(cShopGoon::SetupOffscreenTimer)));
}

void cShopGoon::SetupOffscreenTimer() { SetState(MVK_SCRIPT_FN(cShopGoon::OffScreenTimer)); }

void cShopGoon::OffScreenTimer() {
    WaitFrames(kGoonOffScreenFrames, MakeCallback(MVK_SCRIPT_FN(cShopGoon::SetupDelete)));
}

void cShopGoon::SetupDelete() { SetState(MVK_SCRIPT_FN(cShopGoon::Delete)); }

// Runs 60 frames after he went out of view. If he is back on screen he returns to FleePlayer and
// the wait starts over, so a living goon isn't removed in plain sight. A dead one is left alone
// here.
void cShopGoon::Delete() {
    if (!IsLive()) return;
    if (combat.ped.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(cShopGoon::FleePlayer));
        return;
    }
    SetState(MVK_SCRIPT_FN(cShopGoon::DeletePed));
}

// Stops this process's callbacks and the combat ped's callbacks and orders before the ped is
// deleted, so nothing is left waiting on him.
void cShopGoon::DeletePed() {
    ClearCallbacks();
    if (door.IsValid()) door.Reset();
    if (!combat.ped.IsValid()) return;
    combat.ClearCallbacks();
    combat.ClearOrders();
    combat.ped.Delete(0);
}

// Lets the goon go without deleting him: a living one is told to flee and his handle is released,
// while a dead one stays where he lies.
void cShopGoon::Dismiss() {
    if (door.IsValid()) door.Reset();
    if (!combat.ped.IsValid()) return;
    if (combat.ped.IsAlive()) combat.ped.FleeFrom(Player(), kFleeFlags);
    combat.ClearCallbacks();
    combat.ClearOrders();
    combat.ped.Reset();
}

}  // namespace jaob07
