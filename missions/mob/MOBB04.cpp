/*
 * Runs a hunt for three targets, at a park, on the water and along a row of shops, met in whatever
 * order the player enters their sites. Targets, guards, paths, the intro and the mission are small
 * state machines; their callbacks often land in a Setup method that just enters the next state.
 * Targets and guards report through onAware, onDead and onLost to cMOB_B04, which spreads alarms,
 * counts kills and offers the sites that remain. gTargetsKilled is shared as the difficulty level,
 * choosing guard counts, notice distances and escape routes. The ending states run MissionCleanUp
 * before EndMission.
 */
#include "missions/mob/MOBB04.h"

#include <algorithm>
#include <type_traits>

#include "engine/core/RandomInt.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptSwitches.h"

namespace mobb04 {

// Runs from 0 to 2. The third kill is not added, so 2 means the last encounter from its offer
// right through to the clean-up. Init sets it back to 0 because a global keeps its value from one
// run to the next.
int32_t gTargetsKilled = 0;

namespace {

constexpr const char* kTextTable = "MOB_B04";

constexpr uint16_t kSceneHeading = 1327;
constexpr uint16_t kHuntText = 1328;
constexpr uint16_t kFirstObjective = 1329;
constexpr uint16_t kEncounterText = 1330;
constexpr uint16_t kSecondObjective = 1333;
constexpr uint16_t kLastObjective = 1334;
constexpr uint32_t kLostText = 1335;
constexpr int32_t kGpsLabel = 1336;
constexpr int32_t kGpsColour = 7;
constexpr int32_t kTextFrames = 210;
constexpr int32_t kHeadingStyle = 7;

constexpr int32_t kBoatModel = 11;
constexpr int32_t kJetSkiModel = 43;
constexpr int32_t kCarModel = 0;

constexpr int32_t kTargetPed = 14;
constexpr int32_t kGuardPed = 11;
constexpr int32_t kArmourPickup = 2;
constexpr int32_t kUziPickup = 10;
constexpr int32_t kPickupValue = 255;
constexpr int32_t kUziValue = 250;
constexpr int32_t kMarkerKind = 1;
constexpr int32_t kDegreeToAngle = 182;
constexpr int32_t kPropEffectKind = 11;
constexpr int32_t kTargetCashDrop = 3;
constexpr int32_t kLaterTargetMultiplier = 50;
constexpr int32_t kCarMode = 4;
constexpr int32_t kJetSkiDamage = 150;
constexpr int32_t kIdleKind = 4;
constexpr uint8_t kLastSiteDensity = 50;
constexpr uint8_t kFullDensity = 100;
constexpr int32_t kNextEncounterFrames = 30;
constexpr int32_t kPassFrames = 30;

// The targets and guards.
constexpr uint16_t kNoticedText = 1331;
constexpr uint16_t kRangeText = 1332;
constexpr int32_t kArmedWeapon = 5;
// In the first encounter targets and guards both notice the player at 10 units. After a kill,
// targets notice at 20 and guards at 15, so a later target can react before the guards around him
// do.
constexpr int32_t kFirstNotice = Units(10.00);
constexpr int32_t kLaterNotice = Units(20.00);
constexpr int32_t kGuardLaterNotice = Units(15.00);
constexpr int32_t kWithdrawDistance = Units(40.00);
constexpr int32_t kOffScreenFrames = 60;
constexpr int32_t kPursuitFrames = 300;
constexpr int32_t kPursuitRange = 150;
constexpr int32_t kBackUpFrames = 30;
constexpr int32_t kBoardFrames = 300;
constexpr int32_t kWaypointRadius = Units(2.00);
constexpr int32_t kLoopRadius = Units(40.00);
constexpr uint32_t kEscapeWalkFlags = 0x63C00000;
constexpr uint32_t kShopWalkFlags = 0x60C00000;
constexpr uint32_t kFleeFlags = 0x60000000;
constexpr uint32_t kLoopDriveFlags = 0x20000000;
constexpr uint32_t kGetawayDriveFlags = 0x2001E021;
constexpr uint32_t kSlowDriveFlags = 0x20000021;
constexpr int32_t kGetawayHandling = 13;
constexpr int32_t kGetawayAIFlag = 13;
constexpr int32_t kGetawaySpeed = 70;
constexpr int32_t kSlowSpeed = 6;
constexpr int32_t kBoatSpeed = 22;
constexpr int32_t kChaseSpeed = 120;
constexpr int32_t kChaseDistance = Units(40.00);
// Compared with the player's z: a height below -5.00 counts as on the water, while -5.00 itself
// and anything higher counts as off it.
constexpr int32_t kOnWaterHeight = Units(-5.00);
constexpr int32_t kWaterCheckFrames = 5;
constexpr int32_t kEscapeSpeedClass = 4;
constexpr int32_t kLookFrames = 10;
constexpr int32_t kShopLookMin = 60;
constexpr int32_t kShopLookMax = 120;
constexpr uint32_t kActorDrives = 0x8;

// Combat guards' record.
constexpr int32_t kCrouchBit = 0x100;
constexpr int32_t kNoCrouchBit = 0x200;
// Fills the 11-bit field at bits 10 to 20 that CreateCombatGuards clears with 0x7FF << 10. A
// replacement for 469 has to stay at or below 2047, or it would spill into bit 21, which is read
// as kOptionBit21.
constexpr uint32_t kReactionBits = 469u << 10;
constexpr uint32_t kKillWord = 0x3040000;
constexpr uint32_t kKillWordExtra = 0x4000000;
constexpr uint32_t kOptionBit21 = 0x200000;
// Ped actor flags.
constexpr uint32_t kActorClear = 0x1;
constexpr uint32_t kActorSet = 0x4 | 0x10;
constexpr uint32_t kWaterGuardSet = 0x1000000;
constexpr uint32_t kWaterGuardClear = 0x800000;
constexpr int32_t kWaterGuardBurst = 20;
constexpr int32_t kWaterGuardAccuracy = 75;

// The intro.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr uint8_t kLoadMode = 0;
constexpr int32_t kAudio = 30;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kScenePedModel = 6;
constexpr int32_t kScenePedVariant = 10;
constexpr uint32_t kWalkOffFlags = 0xC00000;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// A dead ped can still be a valid handle. Most orders need both tests, but code that has to report
// a death, such as KeepWatches and cWaterGuard::OnEnterState, makes them separately.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Out of his vehicle, at war with nobody, he runs from the player.
void FleeOnFoot(const Ped& ped) {
    if (!Up(ped)) return;
    if (ped.GetVehicle().IsValid()) ped.ExitVehicle(true, false, 1);
    ped.ClearEnemies();
    // Takes back the drive-by order that the boat target and the jet-ski guards are given when the
    // chase starts. It comes before the flee order, so he runs without that order still standing.
    ped.SetDriveBy(false, false);
    ped.FleeFrom(Player(), kFleeFlags);
}

// The vehicle of the settings, placed and made the mission's.
Vehicle MakeSettingsVehicle(const sCarSettings& settings, bool jetSki) {
    Vehicle made = creation::CreateVehicle(settings.model, 0, 1, 0);
    // The invalid handle is handed back as it is, and the callers store it. That is why later uses
    // of a target's car or boat and of a guard's jet-ski test IsValid first.
    if (!made.IsValid()) return made;
    made.SetPosition(settings.position, 1, 0);
    made.SetHeading(settings.heading);
    made.SetHealth(settings.health);
    made.SetDamagedBy(1);
    if (jetSki) {
        made.SetDamagePercent(kJetSkiDamage);
    } else {
        made.SetMode(kCarMode);
    }
    made.SetMoverBit0Inverse(1);
    return made;
}

// The ped actor made from the spawn settings, as every target and water
// guard is made; false when no ped could be made.
bool MakeActor(cSuperAIPed& actor, const sSpawnSettings& spawn, int32_t pedType, uint8_t blipColour) {
    if (!actor.Create(pedType, spawn.position, spawn.heading, 0)) return false;
    actor.SetBlip(spawn.blip != 0, blipColour);
    return actor.actor.ped.IsValid();
}

// Needs the ped that MakeActor made. The same weapon number goes to the ped and to restockWeapon,
// and the two have to stay in step when the weapon is changed.
void EquipActor(cSuperAIPed& actor, const sSpawnSettings& spawn) {
    const Ped& ped = actor.actor.ped;
    ped.SetCollisionMode(0);
    actor.actor.restockWeapon = spawn.weapon;
    ped.GiveWeapon(spawn.weapon, -1, false);
}

// Comes after the weapon, flags and skill are set, because it ends the set-up with Reset. An empty
// group is allowed: the ped then belongs to no group and is otherwise made the same way.
void JoinActor(cSuperAIPed& actor, const sSpawnSettings& spawn) {
    Collective group = spawn.group;
    if (group.IsValid()) group.AddMember(actor.actor.ped);
    actor.Reset(spawn.freeze);
    actor.actor.ped.SetMoverBit0Inverse(1);
}

// May be called again for the same actor: once the ped handle is no longer valid it returns at
// once. EndEncounter and MissionCleanUp can both reach the same target, so that early return is
// relied on. Callbacks are cleared before the entities are deleted, so the deletion is not
// reported to whoever was watching the actor.
void ReleaseActor(cSuperAIPed& actor) {
    if (!actor.actor.ped.IsValid()) return;
    actor.ClearCallbacks();
    actor.DeleteEntities();
    if (actor.actor.blip.IsValid()) actor.actor.blip.Clear();
}

}  // namespace

// --- the targets -------------------------------------------------------------------

void cPayAndSprayFail::Start(const sCallbackHandle& handle) {
    // KeepWatches calls Start again while the target flees. Dropping the earlier callbacks first
    // leaves one registration instead of a growing pile that would answer a single respray several
    // times.
    ClearCallbacks();
    onSprayed = handle;
    Player().OnResprayed(MakeCallback(MVK_SCRIPT_FN(cPayAndSprayFail::SetupMissionFailed)));
}

void cPayAndSprayFail::SetupMissionFailed() { SetState(MVK_SCRIPT_FN(cPayAndSprayFail::DisplaySniperHelp)); }

// Passes the event to the handle given to Start. The targets give their LostTarget, so a respray
// during the pursuit loses the target and with him the mission.
void cPayAndSprayFail::DisplaySniperHelp() { onSprayed.Fire(); }

namespace {

// The route chosen here and the end index from kParkEscapeLast[KillIndex()] must belong together.
// If a route gets more or fewer points, its entry in that table has to change too.
std::span<const sFixedVector> ParkEscape(int32_t killed) {
    switch (killed) {
        case 0: return kParkEscape0;
        case 1: return kParkEscape1;
        default: return kParkEscape2;
    }
}

size_t KillIndex() { return static_cast<size_t>(std::clamp(gTargetsKilled, 0, 2)); }

// Looks at the weapon in the slot now in use, not at everything the player carries. Weapon 4 still
// counts as weak; weapon 5 counts as armed.
bool PlayerHoldsWeakWeapon() {
    const ScriptPlayer& player = Player();
    return player.GetWeaponInSlot(player.GetCurrentWeaponSlot()) < kArmedWeapon;
}

// The ped's straight distance to the point, whole fixed-point units, below
// the radius.
bool WithinAlarm(const Entity& entity, const sFixedVector& point, int32_t radius) {
    if (!entity.IsValid()) return false;
    // The squared distance and its root are handled in 64 bits, since squaring fixed-point map
    // distances can exceed 32 bits. The test below is strict, so a ped exactly at the radius does
    // not hear the alarm.
    const int64_t distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(
        DistanceSquared(entity.GetPosition(), point))));
    return distance < radius;
}

bool IsSeatedIn(const Ped& ped, const Vehicle& vehicle) {
    // Without these tests a ped on foot and a car that was not made could compare as equal, two
    // empty handles looking like a match.
    if (!vehicle.IsValid() || !ped.IsValid()) return false;
    return ped.GetVehicle().Equals(vehicle);
}

}  // namespace

// Walks one leg of the route. Arrival in the small area around the point leads to AtWayPoint,
// which raises index and enters this state again. The clamp needs a route with at least one point,
// because its upper bound is the size minus one.
void cParkTargetEscapePath::Start() {
    const std::span<const sFixedVector> path = ParkEscape(gTargetsKilled);
    const sFixedVector& point = path[static_cast<size_t>(std::clamp(index, 0, static_cast<int32_t>(path.size()) - 1))];
    area.SetCentreRadius(point, kWaypointRadius);
    if (!Up(ped)) return;
    ped.GoToOnFoot(point, kEscapeWalkFlags);
    ped.OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cParkTargetEscapePath::SetupAtWayPoint)));
}

void cParkTargetEscapePath::SetupAtWayPoint() { SetState(MVK_SCRIPT_FN(cParkTargetEscapePath::AtWayPoint)); }

// With lastIndex 2 the ped walks to points 0, 1 and 2. Arrivals at 0 and 1 raise the index and
// start the next leg; arrival at 2 resets the speed class and fires onEnd.
void cParkTargetEscapePath::AtWayPoint() {
    if (index < lastIndex) {
        ++index;
        SetState(MVK_SCRIPT_FN(cParkTargetEscapePath::Start));
        return;
    }
    if (ped.IsValid()) ped.SetSpeedClass(0);
    // For the park target this leads to FleePlayer, which works on the target's own ped handle.
    // The path can therefore drop its copy in StopPath right afterwards.
    onEnd.Fire();
    SetState(MVK_SCRIPT_FN(cParkTargetEscapePath::StopPath));
}

void cParkTargetEscapePath::StopPath() {
    ClearCallbacks();
    ped.Reset();
}

// One round of the shopping loop: walk to the front, perhaps stop and look, then let AtShop choose
// the next index and come back here. If the ped is down it returns without a new callback, and
// that is how the loop ends.
void cShopTargetPath::StartShopping() {
    const sSpot& front = kShopFrontSpots[static_cast<size_t>(std::clamp(index, 0, kShopFronts - 1))];
    area.SetCentreRadius(front.position, kWaypointRadius);
    if (!Up(ped)) return;
    ped.GoToOnFoot(front.position, kShopWalkFlags);
    ped.OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cShopTargetPath::SetupLookAtShop)));
}

void cShopTargetPath::SetupLookAtShop() { SetState(MVK_SCRIPT_FN(cShopTargetPath::LookAtShop)); }

// The fronts at either end are always looked at, the two across the street
// never, the others on a draw.
void cShopTargetPath::LookAtShop() {
    if (index == 3 || index == 4) {
        SetState(MVK_SCRIPT_FN(cShopTargetPath::AtShop));
        return;
    }
    // A draw of 0 to 50 walks on without stopping; a higher one goes on to the look below. Fronts
    // 1, 2 and 5 are thus passed by about half of the time.
    if ((index == 1 || index == 2 || index == 5) && RandomInt(0, 101) < 51) {
        SetState(MVK_SCRIPT_FN(cShopTargetPath::AtShop));
        return;
    }
    // The walk order is dropped first, and the turn follows ten frames later, so the heading is
    // set on a ped that is no longer walking to the front.
    if (ped.IsValid()) ped.AbortTasks();
    WaitFrames(kLookFrames, MakeCallback(MVK_SCRIPT_FN(cShopTargetPath::SetupTurn)));
}

void cShopTargetPath::SetupTurn() { SetState(MVK_SCRIPT_FN(cShopTargetPath::Turn)); }

void cShopTargetPath::Turn() {
    if (Up(ped)) {
        ped.SetHeading(kShopFrontSpots[static_cast<size_t>(std::clamp(index, 0, kShopFronts - 1))].heading);
        ped.IdleFor(kIdleKind, 0);
    }
    WaitFrames(RandomInt(kShopLookMin, kShopLookMax + 1), MakeCallback(MVK_SCRIPT_FN(cShopTargetPath::SetupAtShop)));
}

void cShopTargetPath::SetupAtShop() { SetState(MVK_SCRIPT_FN(cShopTargetPath::AtShop)); }

// Moves back and forth along the row without repeating an end. With N fronts the index climbs to N
// - 1, continues with N - 2 down to 0, and then goes on with 1. The turns at both ends need at
// least two fronts.
void cShopTargetPath::AtShop() {
    if (backward == 0) {
        if (index < kShopFronts - 1) {
            ++index;
        } else {
            backward = 1;
            index = kShopFronts - 2;
        }
    } else {
        if (index > 0) {
            --index;
        } else {
            backward = 0;
            index = 1;
        }
    }
    SetState(MVK_SCRIPT_FN(cShopTargetPath::StartShopping));
}

// The same 40-unit radius goes to the drive order and to the arrival area, so the boat is sent to
// the next point well before it reaches this one and keeps moving around the loop.
void cWaterTargetEscapePath::Start() {
    const sFixedVector& point = kWaterLoop[static_cast<size_t>(std::clamp(index, 0, kWaterLoopPoints - 1))];
    area.SetCentreRadius(point, kLoopRadius);
    if (!Up(boat)) return;
    boat.DriveToPosition(point, false, false, kLoopDriveFlags, kLoopRadius, kFixedOne);
    boat.OnEnterArea(area, MakeCallback(MVK_SCRIPT_FN(cWaterTargetEscapePath::SetupAtWayPoint)));
}

void cWaterTargetEscapePath::SetupAtWayPoint() { SetState(MVK_SCRIPT_FN(cWaterTargetEscapePath::AtWayPoint)); }

void cWaterTargetEscapePath::AtWayPoint() {
    // Point 0 is just the way into the loop. After the last point the index goes back to 1, so the
    // boat does not return to 0 unless the path is started anew.
    index = index < kWaterLoopPoints - 1 ? index + 1 : 1;
    SetState(MVK_SCRIPT_FN(cWaterTargetEscapePath::Start));
}

// The two flags are cleared before anything can fail, so a target always starts out unaware. Park
// and shop targets pass true and get the damage multiplier once a kill has been made; the water
// target passes false and goes without it in each encounter.
template <class T>
void cTargetBase<T>::MakePed(bool damageMultiplier) {
    aware = 0;
    fleeWatch = 0;
    if (!MakeActor(pedActor, spawn, kTargetPed, 1)) return;
    EquipActor(pedActor, spawn);
    pedActor.flags = (pedActor.flags & ~kActorClear) | kActorSet;
    const Ped& ped = pedActor.actor.ped;
    ped.SetDropsWeapon(true);
    // An aim angle of 40 becomes 40 * 182 = 7280. The result has to fit a signed 16-bit value,
    // which holds up to an angle of 180 (32760).
    ped.SetWeaponSkill(static_cast<int16_t>(spawn.aimAngle * kDegreeToAngle));
    ped.SetPropEffect(false, kPropEffectKind);
    ped.SetCashDrop(kTargetCashDrop);
    JoinActor(pedActor, spawn);
    if (damageMultiplier && gTargetsKilled >= 1) ped.SetDamageMultiplier(kLaterTargetMultiplier);
}

template <class T>
void cTargetBase<T>::MakeVehicle() {
    vehicle = MakeSettingsVehicle(car, false);
}

// Hears an alarm raised elsewhere. It reacts once, and then only if the ped is nearer to the place
// than the radius of its own type. aware is set before the state change, so a second alarm
// arriving in the meantime is ignored.
template <class T>
void cTargetBase<T>::Alert(const sFixedVector& position) {
    if (aware != 0 || !TargetPed().IsValid()) return;
    if (!WithinAlarm(TargetPed(), position, T::kAlarmRadius)) return;
    aware = 1;
    this->SetState(MVK_SCRIPT_FN(T::SetupAwareOfPlayer));
}

// States are named through T, so if the concrete target declares a method of the same name, that
// one is entered. This gives the targets their own AwareOfPlayer or DistanceWarning without
// virtual functions.
template <class T>
void cTargetBase<T>::SetupSeenPlayer() {
    this->SetState(MVK_SCRIPT_FN(T::SeenPlayer));
}

// A player with nothing stronger than a pistol in hand is only looked at.
template <class T>
void cTargetBase<T>::SeenPlayer() {
    if (!Up(TargetPed())) return;
    if (PlayerHoldsWeakWeapon()) {
        this->SetState(MVK_SCRIPT_FN(T::Watching));
    } else {
        this->SetState(MVK_SCRIPT_FN(T::SetupAwareOfPlayer));
    }
}

// The point of no return for a target. fleeWatch has to be set before the state change, because
// KeepWatches wires the pursuit and respray callbacks only while it is non-zero.
template <class T>
void cTargetBase<T>::SetupAwareOfPlayer() {
    if (!Up(TargetPed())) return;
    aware = 1;
    fleeWatch = 1;
    PrintObjective(kNoticedText, kTextFrames, true, true);
    this->SetState(MVK_SCRIPT_FN(T::AwareOfPlayer));
}

// Gives the monitor the ped, the delay and the range. Where a lost or distant target leads is set
// elsewhere, in KeepWatches, so a change to the pursuit usually touches both places.
template <class T>
void cTargetBase<T>::StartPursuit() {
    pursuit.target.Assign(TargetPed());
    pursuit.lostDelay = kPursuitFrames;
    pursuit.range = kPursuitRange;
    pursuit.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_InRange));
}

// Ends the target's own watches, pursuit and path before onLost fires. The mission answers onLost
// by failing and cleaning up, so nothing here should still be waiting for an event by then.
template <class T>
void cTargetBase<T>::LostTarget() {
    this->ClearCallbacks();
    fleeWatch = 0;
    const Ped& ped = TargetPed();
    if (ped.IsValid() && ped.GetVehicle().IsValid()) ped.WarpOutOfVehicleTo(ped.GetPosition(), 1, 1);
    pursuit.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
    sprayWatch.ClearCallbacks();
    // The path type differs from target to target, so the call goes to the concrete class, which
    // has to provide a StopPath.
    static_cast<T*>(this)->StopPath();
    onLost.Fire();
}

// Clears its callbacks before reporting. The death is wired on both the ped and its actor, and
// without this the second of them could report it again.
template <class T>
void cTargetBase<T>::Dead() {
    this->ClearCallbacks();
    fleeWatch = 0;
    sprayWatch.ClearCallbacks();
    onDead.Fire();
}

// Called on entering a state, and returns true only if the ped is valid and alive. A ped found
// dead is reported through Dead here, which catches a death that fell between two states. A false
// result tells the caller to wire nothing more.
template <class T>
bool cTargetBase<T>::KeepWatches() {
    const Ped& ped = TargetPed();
    if (!ped.IsValid()) return false;
    if (!ped.IsAlive()) {
        Dead();
        return false;
    }
    // Before the target has noticed the player he cannot be lost, so distance and resprays have no
    // effect until then.
    if (fleeWatch != 0) {
        pursuit.onTargetLost = this->MakeCallback(MVK_SCRIPT_FN(T::LostTarget));
        pursuit.onOutOfRange = this->MakeCallback(MVK_SCRIPT_FN(T::DistanceWarning));
        sprayWatch.Start(this->MakeCallback(MVK_SCRIPT_FN(T::LostTarget)));
    }
    return true;
}

// Renews the death watch on both the super AI actor and the ped itself. Either may report first,
// and both lead to the same Dead.
template <class T>
void cLandTarget<T>::OnEnterState() {
    if (!this->KeepWatches()) return;
    const sCallbackHandle dead = this->MakeCallback(MVK_SCRIPT_FN(T::Dead));
    this->pedActor.actor.onDeath = dead;
    this->TargetPed().OnDeath(dead);
}

// In the first encounter, coming near leads to SeenPlayer, where the weapon in the player's hand
// decides. From the second on, nearness alone raises the alarm, at twice the distance, and threats
// count as well. Damage and a threatened collision alarm him in both cases.
template <class T>
void cLandTarget<T>::WatchForPlayer() {
    const Ped& ped = this->TargetPed();
    if (!Up(ped)) return;
    const sCallbackHandle alarmed = this->MakeCallback(MVK_SCRIPT_FN(T::SetupAwareOfPlayer));
    if (gTargetsKilled >= 1) {
        ped.OnNearEntity(Player(), kLaterNotice, alarmed);
        ped.OnCollisionThreat(alarmed);
        ped.OnThreatened(alarmed);
    } else {
        ped.OnNearEntity(Player(), kFirstNotice, this->MakeCallback(MVK_SCRIPT_FN(T::SetupSeenPlayer)));
        ped.OnCollisionThreat(alarmed);
    }
    ped.OnDamaged(alarmed);
}

// The last target makes for its car unless the player sits in it.
template <class T>
void cLandTarget<T>::FleePlayer() {
    const Ped& ped = this->TargetPed();
    if (!Up(ped)) return;
    const Vehicle& car = this->vehicle;
    // The car is made by CreatePark or CreateShopping only when two targets are already dead, so
    // this test matches the one there. If the car is missing or wrecked, or the player is in it,
    // the target runs on foot instead.
    if (gTargetsKilled == 2 && Up(car) && !IsSeatedIn(Player(), car)) {
        car.SetHandling(kGetawayHandling);
        ped.EnterVehicle(car, 0, true, false, 1, 1);
        ped.OnEnterVehicle(this->MakeCallback(MVK_SCRIPT_FN(T::SetupFleeByCar)));
        // The way out when he cannot reach the car: after 300 frames he gives up boarding and
        // runs.
        WaitFrames(kBoardFrames, this->MakeCallback(MVK_SCRIPT_FN(T::SetupFleeOnFoot)));
        return;
    }
    ped.FleeFrom(Player(), kFleeFlags);
}

template <class T>
void cLandTarget<T>::SetupFleeByCar() {
    this->SetState(MVK_SCRIPT_FN(T::FleeByCar));
}

// Entered when he has boarded, and again when he comes back into view after DistanceWarning slowed
// him down. It therefore has to give the full drive order each time and not just the speed.
template <class T>
void cLandTarget<T>::FleeByCar() {
    const Ped& ped = this->TargetPed();
    if (!Up(ped)) return;
    this->pedActor.flags |= kActorDrives;
    ped.SetAIFlag(kGetawayAIFlag);
    sSuperAIActor& actor = this->pedActor.actor;
    // Entries are added while the count is 0 to 4, so repeated visits to this state can bring the
    // list to at most five. The capacity is checked too, which keeps the write inside the array if
    // that constant shrinks.
    if (actor.enemyTypeCount >= 0 && actor.enemyTypeCount <= 4 &&
        actor.enemyTypeCount < sSuperAIActor::kEnemyTypeCapacity) {
        actor.enemyTypes[static_cast<size_t>(actor.enemyTypeCount)] = kGetawayAIFlag;
        ++actor.enemyTypeCount;
    }
    this->pedActor.Reset(false);
    if (!this->vehicle.IsValid()) return;
    this->vehicle.SetDriveSpeed(SpeedToMph(kGetawaySpeed));
    this->vehicle.DriveWander(true, kGetawayDriveFlags, kFixedOne);
}

template <class T>
void cLandTarget<T>::SetupFleeOnFoot() {
    this->SetState(MVK_SCRIPT_FN(T::FleeOnFoot));
}

template <class T>
void cLandTarget<T>::FleeOnFoot() {
    if (Up(this->TargetPed())) this->TargetPed().FleeFrom(Player(), kFleeFlags);
}

// Out of range: the last target in its car slows down until it is seen
// again. A target on foot is left running.
template <class T>
void cLandTarget<T>::DistanceWarning() {
    const Ped& ped = this->TargetPed();
    if (gTargetsKilled == 2 && Up(ped) && IsSeatedIn(ped, this->vehicle)) {
        this->vehicle.SetDriveSpeed(kSlowSpeed);
        this->vehicle.DriveWander(true, kSlowDriveFlags, kFixedOne);
        // If he is already in view, waiting for him to appear could leave him crawling along, so
        // he goes straight back to full flight.
        if (ped.IsOnScreen()) {
            this->SetState(MVK_SCRIPT_FN(T::FleeByCar));
        } else {
            ped.OnVisible(this->MakeCallback(MVK_SCRIPT_FN(T::SetupFleeByCar)));
        }
    }
    // The warning is shown whether he is in the car or on foot; only the slowing down depends on
    // the car.
    PrintObjective(kRangeText, kTextFrames, true, true);
}

// Silences everything that could still act on the ped, namely callbacks, pursuit, respray watch
// and path, before the ped itself is released. The vehicle is left alone, and the callers reset
// that handle themselves.
template <class T>
void cLandTarget<T>::Stop() {
    this->ClearCallbacks();
    this->pursuit.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
    this->sprayWatch.ClearCallbacks();
    static_cast<T*>(this)->StopPath();
    ReleaseActor(this->pedActor);
}

void cKillParkTarget::CreatePed() { MakePed(true); }

void cKillParkTarget::CreateCar() { MakeVehicle(); }

void cKillParkTarget::StopPath() {
    escapePath.ClearCallbacks();
    escapePath.ped.Reset();
}

void cKillParkTarget::InPark() { WatchForPlayer(); }

// Starts the pursuit and warns the guards through onAware even if the ped turns out to be down.
// The path needs its ped, end index and starting index before its Start state runs, because Start
// reads them at once. Once the route is walked, onEnd hands him over to FleePlayer.
void cKillParkTarget::AwareOfPlayer() {
    StartPursuit();
    onAware.Fire();
    const Ped& ped = TargetPed();
    if (!Up(ped)) return;
    escapePath.ped.Assign(ped);
    escapePath.onEnd = MakeCallback(MVK_SCRIPT_FN(cKillParkTarget::FleePlayer));
    escapePath.lastIndex = kParkEscapeLast[KillIndex()];
    ped.SetSpeedClass(kEscapeSpeedClass);
    escapePath.index = 0;
    escapePath.SetState(MVK_SCRIPT_FN(cParkTargetEscapePath::Start));
}

void cKillShopTarget::CreatePed() { MakePed(true); }

void cKillShopTarget::CreateCar() { MakeVehicle(); }

void cKillShopTarget::StopPath() {
    path.ClearCallbacks();
    path.ped.Reset();
}

// Must follow CreatePed, because the path takes its own handle to the ped. Index and direction are
// set back, so the walk begins at front 0 going up the row.
void cKillShopTarget::BeginShopping() {
    path.ped.Assign(TargetPed());
    path.index = 0;
    path.backward = 0;
    if (path.ped.IsValid()) path.ped.SetForceWalk(true);
    path.SetState(MVK_SCRIPT_FN(cShopTargetPath::StartShopping));
    SetState(MVK_SCRIPT_FN(cKillShopTarget::AtShops));
}

void cKillShopTarget::AtShops() { WatchForPlayer(); }

void cKillShopTarget::AwareOfPlayer() {
    // The shopping walk has to stop first. Otherwise its next arrival or timer would send the
    // fleeing ped to another shop front.
    StopPath();
    StartPursuit();
    onAware.Fire();
    SetState(MVK_SCRIPT_FN(cKillShopTarget::FleePlayer));
}

void cKillWaterTarget::CreatePed() { MakePed(false); }

void cKillWaterTarget::CreateBoat() { MakeVehicle(); }

// Needs both the ped and the boat, so CreateWater calls it after making the two. If either is
// missing, nothing happens and the target stays where he was put.
void cKillWaterTarget::BoardBoat() {
    if (Up(TargetPed()) && vehicle.IsValid()) TargetPed().WarpIntoVehicle(vehicle, 0, 0);
}

void cKillWaterTarget::StopPath() {
    escapePath.ClearCallbacks();
    escapePath.boat.Reset();
}

// Adds to the death watch what matters once he is alarmed on the boat: leaving it or its catching
// fire makes him flee on foot. A ped already in the water has no boat to leave, so that exit is
// not watched.
void cKillWaterTarget::OnEnterState() {
    if (!KeepWatches()) return;
    const Ped& ped = TargetPed();
    if (aware != 0) {
        const sCallbackHandle flee = MakeCallback(MVK_SCRIPT_FN(cKillWaterTarget::SetupFlee));
        if (!ped.IsInWater()) ped.OnExitVehicle(flee);
        if (vehicle.IsValid()) vehicle.OnCatchFire(flee);
    }
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cKillWaterTarget::Dead));
    pedActor.actor.onDeath = dead;
    ped.OnDeath(dead);
}

// Unlike the land targets, he is also alarmed by damage to his boat. In the first encounter,
// leaving the boat alarms him as well.
void cKillWaterTarget::OnWater() {
    const Ped& ped = TargetPed();
    if (!Up(ped)) return;
    const sCallbackHandle alarmed = MakeCallback(MVK_SCRIPT_FN(cKillWaterTarget::SetupAwareOfPlayer));
    if (gTargetsKilled >= 1) {
        ped.OnNearEntity(Player(), kLaterNotice, alarmed);
        ped.OnCollisionThreat(alarmed);
        ped.OnThreatened(alarmed);
        ped.OnDamaged(alarmed);
    } else {
        ped.OnNearEntity(Player(), kFirstNotice, MakeCallback(MVK_SCRIPT_FN(cKillWaterTarget::SetupSeenPlayer)));
        ped.OnCollisionThreat(alarmed);
        ped.OnDamaged(alarmed);
        ped.OnExitVehicle(alarmed);
    }
    if (vehicle.IsValid()) vehicle.OnDamaged(alarmed);
}

void cKillWaterTarget::AwareOfPlayer() {
    StartPursuit();
    onAware.Fire();
    const Ped& ped = TargetPed();
    if (!Up(ped)) return;
    // Already out of the boat, he has nothing to drive around the loop, so he simply flees.
    if (ped.IsInWater()) {
        SetState(MVK_SCRIPT_FN(cKillWaterTarget::FleePlayer));
        return;
    }
    escapePath.boat.Assign(vehicle);
    if (vehicle.IsValid()) vehicle.SetDriveSpeed(kBoatSpeed);
    // The loop starts from its entry point. The path has its own boat handle, which StopPath
    // drops, while the target's vehicle handle stays.
    escapePath.index = 0;
    escapePath.SetState(MVK_SCRIPT_FN(cWaterTargetEscapePath::Start));
    ped.SetAIFlag(kGetawayAIFlag);
    ped.SetDriveBy(true, false);
}

void cKillWaterTarget::SetupFlee() { SetState(MVK_SCRIPT_FN(cKillWaterTarget::FleePlayer)); }

void cKillWaterTarget::FleePlayer() { FleeOnFoot(TargetPed()); }

// Out of range the boat slows down until it is seen again.
void cKillWaterTarget::DistanceWarning() {
    const Ped& ped = TargetPed();
    // Slows from 22 to 6 so that the player can catch up. SpeedUp sets 22 again once he is seen,
    // or right away if he is in view already. The drive order of the loop is not touched, just its
    // speed.
    if (Up(ped) && IsSeatedIn(ped, vehicle)) vehicle.SetDriveSpeed(kSlowSpeed);
    if (Up(ped) && ped.IsOnScreen()) {
        SetState(MVK_SCRIPT_FN(cKillWaterTarget::SpeedUp));
    } else if (Up(ped)) {
        ped.OnVisible(MakeCallback(MVK_SCRIPT_FN(cKillWaterTarget::SetupSpeedUp)));
    }
    PrintObjective(kRangeText, kTextFrames, true, true);
}

void cKillWaterTarget::SetupSpeedUp() { SetState(MVK_SCRIPT_FN(cKillWaterTarget::SpeedUp)); }

void cKillWaterTarget::SpeedUp() {
    // Time may have passed since the boat was slowed, so he is checked to be still in it before it
    // gets its speed back.
    if (IsSeatedIn(TargetPed(), vehicle)) vehicle.SetDriveSpeed(kBoatSpeed);
}

// The template bodies live in this source file, so other files can link to them only through these
// lines. A new target type needs its own line here.
template class cTargetBase<cKillParkTarget>;
template class cTargetBase<cKillShopTarget>;
template class cTargetBase<cKillWaterTarget>;
template class cLandTarget<cKillParkTarget>;
template class cLandTarget<cKillShopTarget>;

// A second way to learn of the death, which looks every 30 frames and so can be up to that much
// late. An empty handle ends the polling without a report. On a death the handle is dropped before
// onDead fires, so this poll reports one death once.
void cBackUpTargetDead::DeadChecker() {
    ClearCallbacks();
    if (!ped.IsValid()) return;
    if (ped.IsAlive()) {
        WaitFrames(kBackUpFrames, MakeCallback(MVK_SCRIPT_FN(cBackUpTargetDead::DeadChecker)));
        return;
    }
    ped.Reset();
    onDead.Fire();
}

// --- the guards --------------------------------------------------------------------

template <class T>
void cGuardBase<T>::Alert(const sFixedVector& position) {
    const Ped& ped = static_cast<T*>(this)->GuardPed();
    // aware stops an alarm from running in circles. An alerted guard raises an alarm of its own,
    // which is passed around again, but guards that have already reacted return here.
    if (aware != 0 || !ped.IsValid()) return;
    if (!WithinAlarm(ped, position, T::kAlarmRadius)) return;
    aware = 1;
    this->SetState(MVK_SCRIPT_FN(T::SetupAwareOfPlayer));
}

template <class T>
void cGuardBase<T>::SetupSeenPlayer() {
    this->SetState(MVK_SCRIPT_FN(T::SeenPlayer));
}

// Records where the guard stands and raises alarm, the two values that HandOverAlarm looks for.
// Both have to be set before AwareOfPlayer fires onAware, which is what makes the mission look.
template <class T>
void cGuardBase<T>::SetupAwareOfPlayer() {
    const Ped& ped = static_cast<T*>(this)->GuardPed();
    if (ped.IsValid()) alarmPosition = ped.GetPosition();
    alarm = 1;
    aware = 1;
    this->SetState(MVK_SCRIPT_FN(T::AwareOfPlayer));
}

// The site's target is dead: the guard fights on until the player is well
// away, then runs and is removed out of sight.
template <class T>
void cGuardBase<T>::StartCleanUp() {
    const Ped& ped = static_cast<T*>(this)->GuardPed();
    if (Up(ped)) {
        ped.OnFarFromEntity(Player(), kWithdrawDistance, this->MakeCallback(MVK_SCRIPT_FN(T::SetupFleePlayer)));
        return;
    }
    // A guard who is already down has nobody to withdraw, so his handles are let go at once.
    this->ClearCallbacks();
    static_cast<T*>(this)->Released();
}

template <class T>
void cGuardBase<T>::SetupFleePlayer() {
    this->SetState(MVK_SCRIPT_FN(T::FleePlayer));
}

// Repeats until the guard is out of view: flee, wait to leave the screen, wait 60 frames, and have
// Delete look again. If he is back on screen by then, Delete returns him to this state instead of
// removing him in sight.
template <class T>
void cGuardBase<T>::FleePlayer() {
    const Ped& ped = static_cast<T*>(this)->GuardPed();
    if (!Up(ped)) return;
    ped.FleeFrom(Player(), kFleeFlags);
    if (ped.IsOnScreen()) {
        ped.OnOffScreen(this->MakeCallback(MVK_SCRIPT_FN(T::SetupOffscreenTimer)));
    } else {
        this->SetState(MVK_SCRIPT_FN(T::OffScreenTimer));
    }
}

template <class T>
void cGuardBase<T>::SetupOffscreenTimer() {
    this->SetState(MVK_SCRIPT_FN(T::OffScreenTimer));
}

template <class T>
void cGuardBase<T>::OffScreenTimer() {
    WaitFrames(kOffScreenFrames, this->MakeCallback(MVK_SCRIPT_FN(T::SetupDelete)));
}

template <class T>
void cGuardBase<T>::SetupDelete() {
    this->SetState(MVK_SCRIPT_FN(T::Delete));
}

template <class T>
void cGuardBase<T>::Delete() {
    const Ped& ped = static_cast<T*>(this)->GuardPed();
    if (!Up(ped)) return;
    if (ped.IsOnScreen()) {
        this->SetState(MVK_SCRIPT_FN(T::FleePlayer));
        return;
    }
    this->ClearCallbacks();
    static_cast<T*>(this)->Removed();
}

// The weapon, position and other combat fields have to be filled in beforehand, because Create
// works from them. If no ped can be made the guard stays in its array with an invalid handle,
// which the later methods check.
template <class T>
void cCombatGuard<T>::CreatePed(const Collective& group) {
    this->alarm = 0;
    this->aware = 0;
    if (!combat.Create(Player(), sCallbackHandle(), true, false, true)) return;
    combat.ped.SetPropEffect(false, kPropEffectKind);
    combat.ped.IdleFor(kIdleKind, 0);
    combat.active = 1;
    combat.ped.SetMoverBit0Inverse(1);
    Collective joined = group;
    if (joined.IsValid()) joined.AddMember(combat.ped);
}

// Lets go of the ped and leaves him in the world, whereas DeletePed removes him. The route is
// cleared first in both, even when there is no ped left, because it holds a handle of its own.
template <class T>
void cCombatGuard<T>::CleanUpPed() {
    route.ClearCallbacks();
    route.ped.Reset();
    if (!combat.ped.IsValid()) return;
    combat.ClearCallbacks();
    combat.ClearOrders();
    combat.ped.Reset();
}

template <class T>
void cCombatGuard<T>::DeletePed() {
    route.ClearCallbacks();
    route.ped.Reset();
    if (!combat.ped.IsValid()) return;
    combat.ClearCallbacks();
    combat.ClearOrders();
    combat.ped.Delete(0);
}

template <class T>
void cCombatGuard<T>::OnEnterState() {
    if (Up(combat.ped)) combat.onDeath = this->MakeCallback(MVK_SCRIPT_FN(T::Dead));
}

template <class T>
void cCombatGuard<T>::WatchForPlayer() {
    const Ped& ped = combat.ped;
    if (!Up(ped)) return;
    const sCallbackHandle alarmed = this->MakeCallback(MVK_SCRIPT_FN(T::SetupAwareOfPlayer));
    if (gTargetsKilled >= 1) {
        ped.OnNearEntity(Player(), kGuardLaterNotice, alarmed);
        ped.OnCollisionThreat(alarmed);
        ped.OnThreatened(alarmed);
    } else {
        ped.OnNearEntity(Player(), kFirstNotice, this->MakeCallback(MVK_SCRIPT_FN(T::SetupSeenPlayer)));
    }
    ped.OnDamaged(alarmed);
}

template <class T>
void cCombatGuard<T>::Standard() {
    WatchForPlayer();
}

// Ties the guard's route to the combat ped and makes sure that walking it off screen does not
// delete him. A guard who has already reacted is not put back into ReactToDamage.
template <class T>
void cCombatGuard<T>::Patrol() {
    combat.routeRun = 0;
    combat.flags = (combat.flags | cCombatPed::kRoute) & ~cCombatPed::kRouteOffScreenDeletes;
    // A plain pointer into this same guard. The guard must stay where it is in memory while the
    // combat ped uses the route, which holds for the mission's fixed arrays.
    combat.route = &route;
    if (!combat.Has(cCombatPed::kReacted)) combat.SetState(MVK_SCRIPT_FN(cCombatPed::ReactToDamage));
    WatchForPlayer();
}

// An armed player seen close by is attacked at once, without an alarm of
// the guard's own.
template <class T>
void cCombatGuard<T>::SeenPlayer() {
    if (PlayerHoldsWeakWeapon()) {
        this->SetState(MVK_SCRIPT_FN(T::Standard));
    } else {
        this->SetState(MVK_SCRIPT_FN(T::AwareOfPlayer));
    }
}

template <class T>
void cCombatGuard<T>::AwareOfPlayer() {
    this->onAware.Fire();
    Attack();
}

// Used when the target is warned or killed. Unlike AwareOfPlayer it does not fire onAware, so the
// mission's warning does not come back to it through the guards.
template <class T>
void cCombatGuard<T>::AttackPlayer() {
    Attack();
}

template <class T>
void cCombatGuard<T>::Attack() {
    if (!Up(combat.ped)) return;
    // Set before the attack so that Patrol, should it be entered later, sees that he has reacted
    // and does not restart his damage reaction.
    combat.flags |= cCombatPed::kReacted;
    combat.SetState(MVK_SCRIPT_FN(cCombatPed::Set_AttackPlayer));
}

// Gives up callbacks and ped first and reports last. The mission's answer to onDead runs through
// the guards again, and this one then no longer counts as a valid ped.
template <class T>
void cCombatGuard<T>::Dead() {
    this->ClearCallbacks();
    CleanUpPed();
    this->onDead.Fire();
}

template class cGuardBase<cParkGuard>;
template class cGuardBase<cShopGuard>;
template class cCombatGuard<cParkGuard>;
template class cCombatGuard<cShopGuard>;

// Resets mode to 0, a guard on foot, so BoardJetSki has to come afterwards. Apart from burst
// length, accuracy, two flags and a cash drop of 0, the steps match those of a target.
void cWaterGuard::CreatePed() {
    alarm = 0;
    aware = 0;
    mode = 0;
    waiting = 0;
    if (!MakeActor(pedActor, spawn, kGuardPed, 0)) return;
    if (pedActor.actor.blip.IsValid()) {
        ConfigureMarker(pedActor.actor.blip, 6, 2, Units(0.50), 0);
    }
    EquipActor(pedActor, spawn);
    pedActor.flags = (pedActor.flags & ~kActorClear) | kActorSet;
    const Ped& ped = pedActor.actor.ped;
    ped.SetDropsWeapon(true);
    ped.SetWeaponSkill(static_cast<int16_t>(spawn.aimAngle * kDegreeToAngle));
    ped.SetBurstLength(kWaterGuardBurst);
    ped.SetAccuracy(kWaterGuardAccuracy);
    ped.SetPropEffect(false, kPropEffectKind);
    ped.SetCashDrop(0);
    pedActor.flags = (pedActor.flags | kWaterGuardSet) & ~kWaterGuardClear;
    JoinActor(pedActor, spawn);
}

void cWaterGuard::CreateJetSki() { jetSki = MakeSettingsVehicle(jetSkiSettings, true); }

// mode becomes 1 even when the ped or the jet-ski is missing. From then on the guard is handled as
// a rider, and the later uses of the jet-ski check its handle for themselves.
void cWaterGuard::BoardJetSki() {
    if (Up(GuardPed()) && jetSki.IsValid()) GuardPed().WarpIntoVehicle(jetSki, 0, 0);
    mode = 1;
}

// For a guard who died: the jet-ski is only let go and stays in the world, while Removed deletes
// it together with a guard who got away.
void cWaterGuard::Released() {
    jetSki.Reset();
    ReleaseActor(pedActor);
}

// A jet-ski the player rides is his to keep.
void cWaterGuard::Removed() {
    ReleaseActor(pedActor);
    if (!jetSki.IsValid()) return;
    if (Player().GetVehicle().Equals(jetSki)) {
        jetSki.Reset();
    } else {
        jetSki.Delete(0);
    }
}

// The ped is released before onDead fires, so the alarm round that follows skips this guard as
// invalid.
void cWaterGuard::ReportDeath() {
    ReleaseActor(pedActor);
    onDead.Fire();
    ClearCallbacks();
}

void cWaterGuard::OnEnterState() {
    const Ped& ped = GuardPed();
    if (!ped.IsValid()) return;
    if (!ped.IsAlive()) {
        ReportDeath();
        return;
    }
    // Applies only to a rider who has been alarmed. Before that, StandardCallbacks decides what
    // leaving or damaging the jet-ski means.
    if (mode == 1 && aware != 0) {
        const sCallbackHandle flee = MakeCallback(MVK_SCRIPT_FN(cWaterGuard::SetupFleeOutOfJetSki));
        if (!ped.IsInWater()) ped.OnExitVehicle(flee);
        if (jetSki.IsValid()) jetSki.OnCatchFire(flee);
    }
    const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(cWaterGuard::Dead));
    pedActor.actor.onDeath = dead;
    ped.OnDeath(dead);
}

void cWaterGuard::Standard() { StandardCallbacks(); }

void cWaterGuard::JetSki() { StandardCallbacks(); }

void cWaterGuard::StandardCallbacks() {
    const Ped& ped = GuardPed();
    if (!Up(ped)) return;
    const sCallbackHandle alarmed = MakeCallback(MVK_SCRIPT_FN(cWaterGuard::SetupAwareOfPlayer));
    if (gTargetsKilled >= 1) {
        ped.OnNearEntity(Player(), kGuardLaterNotice, alarmed);
        ped.OnCollisionThreat(alarmed);
        ped.OnThreatened(alarmed);
        ped.OnDamaged(alarmed);
        // From the second encounter on, the watches on the jet-ski itself are not set. Nearness at
        // 15 units, threats and damage to the guard raise the alarm instead.
        return;
    }
    ped.OnNearEntity(Player(), kFirstNotice, MakeCallback(MVK_SCRIPT_FN(cWaterGuard::SetupSeenPlayer)));
    ped.OnDamaged(alarmed);
    if (mode != 1) return;
    ped.OnExitVehicle(alarmed);
    if (jetSki.IsValid()) jetSki.OnDamaged(alarmed);
}

void cWaterGuard::SeenPlayer() {
    if (!Up(GuardPed())) {
        ReportDeath();
        return;
    }
    if (PlayerHoldsWeakWeapon()) {
        // Just renews the watches, so an unarmed player who stays close is looked at again without
        // an alarm.
        SetState(MVK_SCRIPT_FN(cWaterGuard::StandardCallbacks));
    } else {
        SetState(MVK_SCRIPT_FN(cWaterGuard::SetupAwareOfPlayer));
    }
}

void cWaterGuard::AwareOfPlayer() {
    onAware.Fire();
    Attack(true);
}

void cWaterGuard::AttackPlayer() { Attack(false); }

// On a jet-ski the guard chases the player while he is on the water; on
// foot its actor fights, and it runs once it falls in.
void cWaterGuard::Attack(bool straight) {
    const Ped& ped = GuardPed();
    if (!Up(ped)) return;
    if (mode != 1) {
        // The actor's earlier callbacks go before it is given the player as its target, so nothing
        // from its idle time interrupts the fight.
        pedActor.ClearCallbacks();
        pedActor.actor.target.Assign(Player());
        pedActor.SetState(MVK_SCRIPT_FN(cSuperAIPed::Attack));
        ped.OnInWater(MakeCallback(MVK_SCRIPT_FN(cWaterGuard::SetupFleeFellInWater)));
        return;
    }
    if (ped.IsInWater()) {
        SetState(MVK_SCRIPT_FN(cWaterGuard::FleeOutOfJetSki));
        return;
    }
    ped.SetAIFlag(kGetawayAIFlag);
    ped.SetDriveBy(true, false);
    if (jetSki.IsValid()) {
        jetSki.SetDriveSpeed(kChaseSpeed);
        if (straight) {
            jetSki.DriveToEntity(Player(), false, false, kLoopDriveFlags, kChaseDistance, kFixedOne);
        } else {
            // A renewed chase aims beside the player instead of straight at him: up to 3 units to
            // either side and 2 to 4 units along negative y. Several riders who draw different
            // offsets do not all steer for one point.
            int32_t xLow = Units(-3.00);
            int32_t xHigh = Units(3.00);
            int32_t yLow = Units(-2.00);
            int32_t yHigh = Units(-4.00);
            const int32_t x = RandomIntSorted(xLow, xHigh);
            const int32_t y = RandomIntSorted(yLow, yHigh);
            jetSki.DriveToEntityOffset(Player(), {x, y, 0}, false, false, kLoopDriveFlags, kChaseDistance, kFixedOne);
        }
    }
    SetState(MVK_SCRIPT_FN(cWaterGuard::SetupPlayerInWaterCheck));
}

// A jet-ski guard waits while the player is out of the water and takes up
// the chase when he is back on it.
void cWaterGuard::SetupPlayerInWaterCheck() {
    const ScriptPlayer& player = Player();
    // If the player cannot be read, the last known position stays in use and the guard goes on
    // waiting or chasing as before.
    if (player.IsValid()) lastPlayerPosition = player.GetPosition();
    if (lastPlayerPosition.z >= kOnWaterHeight) {
        if (Up(GuardPed())) {
            // Repeated at each check while the player is off the water. waiting remembers that the
            // chase was dropped, so the branch below restarts it once and does not give a new
            // drive order every five frames.
            GuardPed().AbortTasks();
            waiting = 1;
        }
    } else if (waiting != 0) {
        waiting = 0;
        SetState(MVK_SCRIPT_FN(cWaterGuard::AttackPlayer));
        return;
    }
    WaitFrames(kWaterCheckFrames, MakeCallback(MVK_SCRIPT_FN(cWaterGuard::ResetPlayerInWaterCheck)));
}

// Calls the check directly instead of through SetState, so the five-frame polling does not count
// as a change of state.
void cWaterGuard::ResetPlayerInWaterCheck() { SetupPlayerInWaterCheck(); }

void cWaterGuard::SetupFleeFellInWater() { SetState(MVK_SCRIPT_FN(cWaterGuard::FleeFellInWater)); }

void cWaterGuard::FleeFellInWater() {
    // Ends the fight on the actor first, since its attack on the player and the flee order would
    // otherwise work against each other.
    pedActor.Reset(true);
    if (Up(GuardPed())) GuardPed().FleeFrom(Player(), kFleeFlags);
}

void cWaterGuard::SetupFleeOutOfJetSki() { SetState(MVK_SCRIPT_FN(cWaterGuard::FleeOutOfJetSki)); }

void cWaterGuard::FleeOutOfJetSki() { FleeOnFoot(GuardPed()); }

// The ped may already have been released on another path, so that step is conditional, but the
// mission is told in either case.
void cWaterGuard::Dead() {
    if (GuardPed().IsValid()) ReleaseActor(pedActor);
    onDead.Fire();
    ClearCallbacks();
}

template class cGuardBase<cWaterGuard>;

// --- the intro ---------------------------------------------------------------------

cIntro::~cIntro() { mBookend.Give(); }

// Takes the controls, loads the scene and wires its events before it is played. WalkOff answers
// event 0. The clean-up later depends on mPlaying, so it is set first.
void cIntro::Begin() {
    mPlaying = 1;
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::WalkOff)));
    // Played to the end or skipped, the scene closes through the same handler, so the steps in
    // IntroEndFinished are the same for both.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetState(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence));
}

// Makes the scene's ped and borrows the shared bookend, which sets the stage before the scene
// starts. IntroFinished is called when the bookend is done, so despite its name it is the step
// that plays the sequence.
void cIntro::ReadyToPlaySequence() {
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kAudio);
    scenePed = creation::CreatePed(kScenePedModel, kScenePedVariant, 0);
    if (scenePed.IsValid()) {
        scenePed.SetPosition(kScenePedSpawn.position, 1);
        scenePed.SetHeading(kScenePedSpawn.heading);
    }
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kIntroCarSpot.position, kIntroCarSpot.heading);
    bookend.AddRecord(Player(), kPlayerStaged.position, kPlayerStaged.heading, true);
    bookend.AddBoxArea(kStagingCentre, kStagingHalf);
    // If the scene's ped could not be made, the bookend goes ahead with the player's record alone.
    if (scenePed.IsValid()) bookend.AddRecord(scenePed, kScenePedStaged.position, kScenePedStaged.heading, false);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::IntroFinished)), kBookendLimit, true, -1, false, false, true);
}

void cIntro::IntroFinished() {
    cCutsceneBookend& bookend = CutsceneBookend();
    // Read before Give, because the bookend is no longer ours to ask afterwards. When it reports
    // faded, the sequence still plays, but the player's heading and the fade-in are left out.
    const bool failChecked = bookend.IsFaded();
    mBookend.Give();
    PlaySequence(slot, kSceneHeading, kHeadingStyle, true, false, true, true);
    if (failChecked) return;
    if (Player().IsValid()) Player().SetHeading(kPlayerStaged.heading);
    FadeInNow(GetPlayer(0), kFadeFrames, false, true);
}

void cIntro::WalkOff() {
    if (!scenePed.IsValid()) return;
    scenePed.GoToOnFoot(kScenePedSpawn.position, kWalkOffFlags);
    doorHandler.Create(kSceneDoor.position, kSceneDoor.heading);
    // An empty handle: nobody waits for the walk through the door. IntroEndFinished and Abandon
    // tidy it up, whether or not it was completed.
    doorHandler.finished = sCallbackHandle();
    doorHandler.ped.Assign(scenePed);
    doorHandler.StartWalkThrough(cDoorHandler::kEnter, true);
}

void cIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cIntro::End)); }

void cIntro::End() { SetState(MVK_SCRIPT_FN(cIntro::IntroEndFinished)); }

// Clears mPlaying first, which turns a later Abandon into a no-op. The door handler lets go of the
// ped before he is deleted, so it is not left holding someone who is gone, and control returns to
// the player before the mission moves on.
void cIntro::IntroEndFinished() {
    mPlaying = 0;
    if (doorHandler.ped.IsValid()) {
        if (doorHandler.ped.HasAltAnimations()) doorHandler.ped.ClearTasks();
        doorHandler.ped.SetCollisionMode(0);
        doorHandler.ped.Reset();
    }
    mBookend.Give();
    if (scenePed.IsValid()) scenePed.Delete(0);
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cIntro::Finish));
}

void cIntro::Finish() { finish.Fire(); }

// Called from MissionCleanUp on every ending, so it must do nothing when the intro is over or was
// not begun. Otherwise it stops the scene and gives back the bookend, the door handler's ped and
// the scene's ped without firing finish.
void cIntro::Abandon() {
    if (mPlaying == 0) return;
    StopSequence(slot);
    // The stop may have brought the scene's end already.
    if (mPlaying == 0) return;
    ClearCallbacks();
    mPlaying = 0;
    doorHandler.Stop();
    doorHandler.ped.Reset();
    mBookend.Give();
    if (scenePed.IsValid()) scenePed.Delete(0);
}

// --- the main process ----------------------------------------------------------------

void cMOB_B04::Init() {
    LoadMissionText(kTextTable);
    // Read before the next line switches the taxis off; the other way round, the clean-up would
    // restore the value set here and not the player's own.
    taxisAtStart = GetAmbientTaxisEnabled();
    SetAmbientTaxisEnabled(false, false, false, false);
    SetAmbientTrucksEnabled(false);
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    gTargetsKilled = 0;
    pending = {1, 1, 1};
    boatModel.Request(kBoatModel);
    jetSkiModel.Request(kJetSkiModel);
    carModel.Request(kCarModel);
    Player().SetPercentParam(1);
    NameEndPaths(MVK_SCRIPT_FN(cMOB_B04::FailedPlayerDeadBusted), MVK_SCRIPT_FN(cMOB_B04::FailedPlayerDeadBusted),
                 MVK_SCRIPT_FN(cMOB_B04::Failed), MVK_SCRIPT_FN(cMOB_B04::FailedTargetLost),
                 MVK_SCRIPT_FN(cMOB_B04::Passed));
    // Nothing is placed until the boat, jet-ski and car models requested above are in, so the
    // encounters can create vehicles without waiting.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cMOB_B04::ResourcesLoaded)));
}

// Renews the watches for the player's death and arrest. Both end in Failed.
void cMOB_B04::OnEnterState() {
    const ScriptPlayer& player = Player();
    const sCallbackHandle failed = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::FailedPlayerDeadBusted));
    if (Up(player)) player.OnDeath(failed);
    player.OnBusted(failed);
}

void cMOB_B04::ResourcesLoaded() { SetState(MVK_SCRIPT_FN(cMOB_B04::StartCutScene)); }

void cMOB_B04::StartCutScene() {
    intro.finish = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::Set_EndCutScene));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cMOB_B04::Set_EndCutScene() { SetState(MVK_SCRIPT_FN(cMOB_B04::EndCutScene)); }

// The site areas and the group are made once, ahead of the first offer. LookForEnterArea registers
// on those areas, and each encounter puts its target and guards into this same group.
void cMOB_B04::EndCutScene() {
    for (int32_t site = 0; site < kSites; ++site) {
        const sSite& at = kSiteTable[static_cast<size_t>(site)];
        areas[static_cast<size_t>(site)].SetCentreSize(at.areaCentre, at.areaHalf);
    }
    group.Create();
    SetState(MVK_SCRIPT_FN(cMOB_B04::LookForEnterArea));
}

// Offers each site still pending, with a marker, a GPS route and an area to enter. It is the hub
// of the mission: the intro leads here, and so does the end of the first and second encounters.
// The objective text follows from the number of kills.
void cMOB_B04::LookForEnterArea() {
    // Indexed by site, so the order has to match kSiteTable and the values of kPark, kWater and
    // kShop. A swap would send the player into one site while another one's encounter is built.
    const std::array<sScriptFn<cMOB_B04>, kSites> enter{MVK_SCRIPT_FN(cMOB_B04::Set_SetupEnteringParkArea),
                                                       MVK_SCRIPT_FN(cMOB_B04::Set_SetupEnteringWaterArea),
                                                       MVK_SCRIPT_FN(cMOB_B04::Set_SetupEnteringShopArea)};
    for (int32_t site = 0; site < kSites; ++site) {
        const size_t s = static_cast<size_t>(site);
        if (pending[s] == 0) continue;
        markers[s] = CreateMarkerAtPosition(kSiteTable[s].marker, kMarkerKind, 0);
        SetGpsRouteToLocation(kSiteTable[s].marker, true, kGpsLabel, kGpsColour, markers[s]);
        Player().OnEnterArea(areas[s], MakeCallback(enter[s]));
    }
    switch (gTargetsKilled) {
        case 0:
            PrintCentredText(kHuntText, 0, kTextFrames, 1);
            PrintObjective(kFirstObjective, kTextFrames, true, true);
            break;
        case 1: PrintObjective(kSecondObjective, kTextFrames, true, true); break;
        case 2:
            // Set to 50 on the way to the last site. The encounter sets 100 again once its enemies
            // are made, and MissionCleanUp does so too for a run that ends before that.
            SetPlayerByteE(0, kLastSiteDensity);
            for (int32_t site = 0; site < kSites; ++site) {
                const size_t s = static_cast<size_t>(site);
                if (pending[s] != 0) SetGpsRouteToLocation(kSiteTable[s].marker, false, kGpsLabel, kGpsColour, markers[s]);
            }
            PrintObjective(kLastObjective, kTextFrames, true, true);
            break;
        default: break;
    }
}

void cMOB_B04::Set_SetupEnteringParkArea() { SetState(MVK_SCRIPT_FN(cMOB_B04::SetupEnteringParkArea)); }
void cMOB_B04::Set_SetupEnteringWaterArea() { SetState(MVK_SCRIPT_FN(cMOB_B04::SetupEnteringWaterArea)); }
void cMOB_B04::Set_SetupEnteringShopArea() { SetState(MVK_SCRIPT_FN(cMOB_B04::SetupEnteringShopArea)); }
void cMOB_B04::SetupEnteringParkArea() { SetState(MVK_SCRIPT_FN(cMOB_B04::EnteringParkArea)); }
void cMOB_B04::SetupEnteringWaterArea() { SetState(MVK_SCRIPT_FN(cMOB_B04::EnteringWaterArea)); }
void cMOB_B04::SetupEnteringShopArea() { SetState(MVK_SCRIPT_FN(cMOB_B04::EnteringShopArea)); }
void cMOB_B04::EnteringParkArea() { LeaveSites(kPark); }
void cMOB_B04::EnteringWaterArea() { LeaveSites(kWater); }
void cMOB_B04::EnteringShopArea() { LeaveSites(kShop); }

// The other sites' offers go until this encounter ends.
void cMOB_B04::LeaveSites(int32_t encounter) {
    // Goes through the sites that are still pending, including the one just entered. Finished
    // sites are skipped, since their markers were cleared before. currentEncounter has to be set
    // before CreateEnemies, which chooses by it.
    for (int32_t site = 0; site < kSites; ++site) {
        const size_t s = static_cast<size_t>(site);
        if (pending[s] == 0) continue;
        markers[s].Clear();
        ClearGpsRoute(true);
    }
    currentEncounter = encounter;
    SetState(MVK_SCRIPT_FN(cMOB_B04::CreateEnemies));
}

void cMOB_B04::CreateEnemies() {
    switch (currentEncounter) {
        case kPark: SetState(MVK_SCRIPT_FN(cMOB_B04::CreatePark)); break;
        case kShop: SetState(MVK_SCRIPT_FN(cMOB_B04::CreateShopping)); break;
        case kWater: SetState(MVK_SCRIPT_FN(cMOB_B04::CreateWater)); break;
        default: break;
    }
    PrintObjective(kEncounterText, kTextFrames, true, true);
}

// Watches the target's ped from outside, next to the target's own onDead: once by polling and once
// by event. backUp is shared by the three encounters, so what it held for the last one is cleared
// first.
void cMOB_B04::WireTarget(const Ped& ped) {
    backUp.ClearCallbacks();
    backUp.ped.Assign(ped);
    backUp.onDead = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::TargetDead));
    backUp.SetState(MVK_SCRIPT_FN(cBackUpTargetDead::DeadChecker));
    OnDeathOrDone(ped, MakeCallback(MVK_SCRIPT_FN(cMOB_B04::TargetDead)));
}

template <class tGuard>
void cMOB_B04::CreateCombatGuards(std::array<tGuard, kMaxGuards>& guards, std::span<const sSpot> spots,
                                  std::span<const tPatrol> patrols, std::span<const tPauses> pauses) {
    // The table's count is cut down to the spots available. guardCount keeps the smaller value,
    // and later loops over the guards rely on it.
    guardCount = std::min(guardCount, static_cast<int32_t>(spots.size()));
    for (int32_t i = 0; i < guardCount; ++i) {
        tGuard& guard = guards[static_cast<size_t>(i)];
        cCombatPed& combat = guard.combat;
        const sSpot& spot = spots[static_cast<size_t>(i)];
        combat.pedType = kGuardPed;
        combat.route = nullptr;
        combat.spawnPos = spot.position;
        combat.spawnHeading = spot.heading;
        // A draw above 50 gives weapon 5, anything else weapon 8. Skill, burst length and accuracy
        // belong to the weapon and are set with it.
        if (RandomInt(0, 101) > 50) {
            combat.weaponType = 5;
            combat.weaponSkill = 30;
            combat.burstLength = 20;
            combat.accuracy = 40;
        } else {
            combat.weaponType = 8;
            combat.weaponSkill = 35;
            combat.burstLength = 40;
            combat.accuracy = 35;
        }
        combat.weaponAmmo = -1;
        combat.minRange = 13;
        combat.maxRange = 17;
        uint32_t flags = combat.flags;
        flags = (flags | kCrouchBit) & ~static_cast<uint32_t>(kNoCrouchBit);
        // Clears bits 10 to 20 and writes 469 there, which gives 0x75400. Bit 21 lies just above
        // the field and keeps whatever it held, so the kill word below can still depend on it.
        flags = (flags & ~(0x7FFu << 10)) | kReactionBits;
        combat.flags = flags;
        // With bit 21 set the word is 0x7040000, without it 0x3040000.
        combat.killWord = kKillWord | ((flags & kOptionBit21) != 0 ? kKillWordExtra : 0u);
        combat.divePending = 0;
        combat.routeRun = 1;
        combat.burning = 0;
        guard.CreatePed(group);
        guard.mode = 0;
        // Guards before kFirstPatroller stand still. That guard takes patrol 0, the next one
        // patrol 1, and those beyond the last patrol stand as well. pauses needs an entry for each
        // patrol that is used.
        if (i >= kFirstPatroller && static_cast<size_t>(i - kFirstPatroller) < patrols.size()) {
            const size_t p = static_cast<size_t>(i - kFirstPatroller);
            guard.mode = 1;
            cRoute& route = guard.route;
            route.onFoot = 1;
            route.giveOrders = 1;
            // The route keeps pointers to these tables and does not own them, so the data passed
            // in has to outlive the encounter.
            route.waitTable = pauses[p].data();
            route.points = patrols[p].data();
            route.pointCount = kPatrolPoints;
            route.arrivalRadius = Units(2.00);
            route.driveDistance = Units(1.00);
            route.showMarkers = 0;
            route.waitAtPoints = 1;
            route.ped.Assign(combat.ped);
        }
    }
    // A second pass, so that the peds of the whole range up to guardCount have been made before
    // the first guard starts to watch for the player.
    for (int32_t i = 0; i < guardCount; ++i) {
        tGuard& guard = guards[static_cast<size_t>(i)];
        if (guard.mode == 1) {
            guard.SetState(MVK_SCRIPT_FN(tGuard::Patrol));
        } else {
            guard.SetState(MVK_SCRIPT_FN(tGuard::Standard));
        }
        guard.onDead = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::GuardDead));
        guard.onAware = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::GuardAware));
    }
}

void cMOB_B04::CreatePark() {
    parkPickup = creation::CreatePickup(kArmourPickup, kParkPickup, kPickupValue, -1, 0);
    parkPickup.SetMoverBit0Inverse(1);
    parkTarget.spawn.position = kParkTargetSpawn.position;
    parkTarget.spawn.heading = kParkTargetSpawn.heading;
    parkTarget.spawn.blip = 1;
    parkTarget.spawn.weapon = 5;
    parkTarget.spawn.aimAngle = 40;
    parkTarget.spawn.group = group;
    parkTarget.spawn.freeze = true;
    // The spawn settings above must be complete by now, because CreatePed reads them. The ped in
    // turn has to exist for the state, for WireTarget and for the car he may flee to.
    parkTarget.CreatePed();
    parkTarget.SetState(MVK_SCRIPT_FN(cKillParkTarget::InPark));
    parkTarget.onDead = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::TargetDead));
    parkTarget.onAware = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::TargetAware));
    parkTarget.onLost = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::TargetLost));
    WireTarget(parkTarget.pedActor.actor.ped);
    guardCount = kGuardCounts[kPark][static_cast<size_t>(std::clamp(gTargetsKilled, 0, 2))];
    // Only the last target has a car to escape in. Its settings are filled before CreateCar, and
    // the model is the one Init already had loaded.
    if (gTargetsKilled == 2) {
        parkTarget.car.model.Request(carModel.GetIndex());
        parkTarget.car.position = kParkCarSpot.position;
        parkTarget.car.heading = kParkCarSpot.heading;
        parkTarget.car.health = 255;
        parkTarget.CreateCar();
    }
    CreateCombatGuards(parkGuards, kParkGuardSpots, kParkPatrols, std::span<const tPauses>(&kParkPauses, 1));
    if (gTargetsKilled == 2) SetPlayerByteE(0, kFullDensity);
}

void cMOB_B04::CreateShopping() {
    shopPickup = creation::CreatePickup(kArmourPickup, kShopPickup, kPickupValue, -1, 0);
    shopPickup.SetMoverBit0Inverse(1);
    shopTarget.spawn.position = kShopTargetSpawn.position;
    shopTarget.spawn.heading = kShopTargetSpawn.heading;
    shopTarget.spawn.blip = 1;
    shopTarget.spawn.weapon = 5;
    shopTarget.spawn.aimAngle = 40;
    shopTarget.spawn.group = group;
    shopTarget.spawn.freeze = true;
    shopTarget.CreatePed();
    // Takes the place of a plain SetState: it starts the walk along the shops and then enters
    // AtShops, where he watches for the player.
    shopTarget.BeginShopping();
    shopTarget.onDead = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::TargetDead));
    shopTarget.onAware = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::TargetAware));
    shopTarget.onLost = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::TargetLost));
    WireTarget(shopTarget.pedActor.actor.ped);
    guardCount = kGuardCounts[kShop][static_cast<size_t>(std::clamp(gTargetsKilled, 0, 2))];
    if (gTargetsKilled == 2) {
        shopTarget.car.model.Request(carModel.GetIndex());
        shopTarget.car.position = kShopCarSpot.position;
        shopTarget.car.heading = kShopCarSpot.heading;
        shopTarget.car.health = 255;
        shopTarget.CreateCar();
    }
    CreateCombatGuards(shopGuards, kShopGuardSpots, kShopPatrols, kShopPauses);
    if (gTargetsKilled == 2) SetPlayerByteE(0, kFullDensity);
}

void cMOB_B04::CreateWater() {
    waterPickup = creation::CreatePickup(kArmourPickup, kWaterPickup, kPickupValue, -1, 0);
    waterPickup.SetMoverBit0Inverse(1);
    waterExtraPickup = creation::CreatePickup(kUziPickup, kWaterExtraPickup, kUziValue, -1, 0);
    waterExtraPickup.SetMoverBit0Inverse(1);
    jetSki = creation::CreateVehicle(jetSkiModel, 0, 1, 0);
    if (jetSki.IsValid()) {
        jetSki.SetPosition(kJetSkiSpot.position, 1, 0);
        jetSki.SetHeading(kJetSkiSpot.heading);
    }
    waterTarget.spawn.position = kWaterTargetSpawn.position;
    waterTarget.spawn.heading = kWaterTargetSpawn.heading;
    waterTarget.spawn.blip = 1;
    waterTarget.spawn.weapon = 8;
    waterTarget.spawn.aimAngle = 40;
    waterTarget.spawn.group = group;
    waterTarget.spawn.freeze = true;
    // The ped is made first, then the boat at the same spot, and then he is put aboard. OnWater
    // comes last, because it watches the boat as well as the ped.
    waterTarget.CreatePed();
    waterTarget.car.model.Request(boatModel.GetIndex());
    waterTarget.car.position = kWaterTargetSpawn.position;
    waterTarget.car.heading = kWaterTargetSpawn.heading;
    waterTarget.car.health = 255;
    waterTarget.CreateBoat();
    waterTarget.BoardBoat();
    waterTarget.SetState(MVK_SCRIPT_FN(cKillWaterTarget::OnWater));
    waterTarget.onDead = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::TargetDead));
    waterTarget.onAware = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::TargetAware));
    waterTarget.onLost = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::TargetLost));
    WireTarget(waterTarget.pedActor.actor.ped);
    // Limited by the spots in the table, because the loop below reads one spot for each guard.
    guardCount = std::min(kGuardCounts[kWater][static_cast<size_t>(std::clamp(gTargetsKilled, 0, 2))],
                          static_cast<int32_t>(kWaterGuardSpots.size()));
    for (int32_t i = 0; i < guardCount; ++i) {
        cWaterGuard& guard = waterGuards[static_cast<size_t>(i)];
        const sWaterGuardSpot& spot = kWaterGuardSpots[static_cast<size_t>(i)];
        guard.spawn.position = spot.position;
        guard.spawn.heading = spot.heading;
        guard.spawn.blip = 1;
        if (RandomInt(0, 101) > 50) {
            guard.spawn.weapon = 8;
            guard.spawn.aimAngle = 40;
        } else {
            guard.spawn.weapon = 5;
            guard.spawn.aimAngle = 30;
        }
        guard.spawn.group = group;
        guard.spawn.freeze = true;
        guard.CreatePed();
        // Only these spots put the guard on a jet-ski. CreatePed set his mode to 0, and
        // BoardJetSki makes it 1, which the next loop uses to choose his state.
        if (spot.onJetSki) {
            guard.jetSkiSettings.model.Request(jetSkiModel.GetIndex());
            guard.jetSkiSettings.position = spot.position;
            guard.jetSkiSettings.heading = spot.heading;
            guard.jetSkiSettings.health = 255;
            guard.CreateJetSki();
            guard.BoardJetSki();
        }
    }
    for (int32_t i = 0; i < guardCount; ++i) {
        cWaterGuard& guard = waterGuards[static_cast<size_t>(i)];
        if (guard.mode == 1) {
            guard.SetState(MVK_SCRIPT_FN(cWaterGuard::JetSki));
        } else {
            if (guard.pedActor.actor.ped.IsValid()) guard.pedActor.actor.ped.IdleFor(kIdleKind, 0);
            guard.SetState(MVK_SCRIPT_FN(cWaterGuard::Standard));
        }
        guard.onDead = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::GuardDead));
        guard.onAware = MakeCallback(MVK_SCRIPT_FN(cMOB_B04::GuardAware));
    }
    if (gTargetsKilled == 2) SetPlayerByteE(0, kFullDensity);
}

// Spreads one alarm. The first guard with alarm set gives his position and has the flag cleared,
// so it is handed over once. Guards and target then each decide in Alert whether they were near
// enough. A guard alerted this way raises his own alarm, which carries it further from guard to
// guard.
void cMOB_B04::HandOverAlarm() {
    // A generic lambda, because the guards and targets of the three sites are different types. It
    // relies on the same alarm, alarmPosition and Alert names in each.
    const auto pass = [](auto& guards, int32_t count, auto& target) {
        sFixedVector at{};
        for (int32_t i = 0; i < count; ++i) {
            auto& guard = guards[static_cast<size_t>(i)];
            if (guard.alarm == 0) continue;
            guard.alarm = 0;
            at = guard.alarmPosition;
            break;
        }
        for (int32_t i = 0; i < count; ++i) guards[static_cast<size_t>(i)].Alert(at);
        target.Alert(at);
    };
    const int32_t count = std::clamp(guardCount, 0, kMaxGuards);
    switch (currentEncounter) {
        case kPark: pass(parkGuards, count, parkTarget); break;
        case kWater: pass(waterGuards, count, waterTarget); break;
        case kShop: pass(shopGuards, count, shopTarget); break;
        default: break;
    }
}

void cMOB_B04::GuardDead() { HandOverAlarm(); }

void cMOB_B04::GuardAware() { HandOverAlarm(); }

// Sends the guards of the site against the player, however far away they stand, unlike the
// spreading alarm with its radius.
void cMOB_B04::TargetAware() {
    const auto warn = [](auto& guards, int32_t count) {
        using tGuard = std::remove_reference_t<decltype(guards[0])>;
        for (int32_t i = 0; i < count; ++i) {
            tGuard& guard = guards[static_cast<size_t>(i)];
            // A guard whose alarm is still up is left as he is and has it taken down. After one
            // warning the flag is 1, so the second call, at the target's death, clears it and does
            // not start his attack over.
            if (guard.alarm != 0) {
                guard.alarm = 0;
                continue;
            }
            guard.alarm = 1;
            guard.aware = 1;
            guard.SetState(MVK_SCRIPT_FN(tGuard::AttackPlayer));
        }
    };
    const int32_t count = std::clamp(guardCount, 0, kMaxGuards);
    switch (currentEncounter) {
        case kPark: warn(parkGuards, count); break;
        case kWater: warn(waterGuards, count); break;
        case kShop: warn(shopGuards, count); break;
        default: break;
    }
}

void cMOB_B04::TargetDead() {
    // Guards also attack when the target dies without having noticed anything.
    TargetAware();
    switch (gTargetsKilled) {
        case 0:
        case 1:
            // Ends the backup poll and the target's own callbacks before the count goes up, so
            // that the same death is not reported by them a second time and counted as the next
            // kill.
            EndEncounter();
            ++gTargetsKilled;
            SetState(MVK_SCRIPT_FN(cMOB_B04::DelayNewEncounter));
            break;
        // The count stays at 2 and the encounter is not taken apart here. After a pause of 30
        // frames Passed does that through MissionCleanUp.
        case 2: SetState(MVK_SCRIPT_FN(cMOB_B04::PassedPause)); break;
        default: break;
    }
}

void cMOB_B04::TargetLost() { SetState(MVK_SCRIPT_FN(cMOB_B04::FailedTargetLost)); }

// Takes the encounter apart without emptying the scene: the target is released, and pickups and
// vehicles are only let go. The guards go to StartCleanUp and keep fighting until the player is 40
// units away.
void cMOB_B04::EndEncounter() {
    backUp.ClearCallbacks();
    backUp.ped.Reset();
    const int32_t count = std::clamp(guardCount, 0, kMaxGuards);
    switch (currentEncounter) {
        case kPark:
            parkPickup.Reset();
            for (int32_t i = 0; i < count; ++i) parkGuards[static_cast<size_t>(i)].SetState(MVK_SCRIPT_FN(cParkGuard::StartCleanUp));
            parkTarget.Stop();
            parkTarget.vehicle.Reset();
            break;
        case kWater:
            waterPickup.Reset();
            waterExtraPickup.Reset();
            jetSki.Reset();
            for (int32_t i = 0; i < count; ++i) {
                waterGuards[static_cast<size_t>(i)].SetState(MVK_SCRIPT_FN(cWaterGuard::StartCleanUp));
            }
            // The boat target is not a cLandTarget and has no Stop, so the same steps are written
            // out here and in MissionCleanUp. A change to cLandTarget::Stop may be needed in both
            // places.
            waterTarget.ClearCallbacks();
            waterTarget.pursuit.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
            waterTarget.sprayWatch.ClearCallbacks();
            ReleaseActor(waterTarget.pedActor);
            waterTarget.escapePath.ClearCallbacks();
            waterTarget.escapePath.boat.Reset();
            waterTarget.vehicle.Reset();
            break;
        case kShop:
            shopPickup.Reset();
            for (int32_t i = 0; i < count; ++i) shopGuards[static_cast<size_t>(i)].SetState(MVK_SCRIPT_FN(cShopGuard::StartCleanUp));
            shopTarget.Stop();
            shopTarget.vehicle.Reset();
            break;
        default: break;
    }
}

void cMOB_B04::DelayNewEncounter() {
    // Takes the site off the list for good, so LookForEnterArea offers only what is left.
    // currentEncounter must still name the finished site at this point.
    pending[static_cast<size_t>(currentEncounter)] = 0;
    WaitFrames(kNextEncounterFrames, MakeCallback(MVK_SCRIPT_FN(cMOB_B04::Set_FindNewEncounter)));
}

void cMOB_B04::Set_FindNewEncounter() { SetState(MVK_SCRIPT_FN(cMOB_B04::FindNewEncounter)); }

void cMOB_B04::FindNewEncounter() { SetState(MVK_SCRIPT_FN(cMOB_B04::LookForEnterArea)); }

void cMOB_B04::PassedPause() {
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cMOB_B04::Set_PassedPauseFinished)));
}

void cMOB_B04::Set_PassedPauseFinished() { SetState(MVK_SCRIPT_FN(cMOB_B04::PassedPauseFinished)); }

void cMOB_B04::PassedPauseFinished() { SetState(MVK_SCRIPT_FN(cMOB_B04::Passed)); }

void cMOB_B04::Passed() {
    MissionCleanUp();
    EndMission(true, 0, 0);
}

void cMOB_B04::FailedTargetLost() {
    MissionCleanUp();
    // Ends with its own reason and text, while a death or arrest goes through Failed, which gives
    // neither.
    EndMission(false, 3, kLostText);
}

void cMOB_B04::FailedPlayerDeadBusted() { SetState(MVK_SCRIPT_FN(cMOB_B04::Failed)); }

void cMOB_B04::Failed() {
    MissionCleanUp();
    EndMission(false, 0, 0);
}

// Has to cope with a run that ends at any point, even during the intro. It therefore goes through
// all three sites, though at most one is active, and relies on the release steps doing nothing for
// empty handles.
void cMOB_B04::MissionCleanUp() {
    intro.Abandon();
    for (Area& area : areas) area.Clear();
    if (group.IsValid()) {
        // The group stops giving tasks and is disbanded before its handle is dropped, so peds left
        // in the world are not still under its orders.
        group.SetIssuesTasks(false);
        group.Disband();
        group.Reset();
    }
    // guardCount belongs to the latest encounter. The clamp keeps the loops inside the arrays
    // whatever it holds.
    const int32_t count = std::clamp(guardCount, 0, kMaxGuards);
    for (int32_t i = 0; i < count; ++i) {
        cParkGuard& guard = parkGuards[static_cast<size_t>(i)];
        guard.ClearCallbacks();
        guard.CleanUpPed();
    }
    for (int32_t i = 0; i < count; ++i) {
        cWaterGuard& guard = waterGuards[static_cast<size_t>(i)];
        guard.ClearCallbacks();
        guard.jetSki.Reset();
        ReleaseActor(guard.pedActor);
    }
    for (int32_t i = 0; i < count; ++i) {
        cShopGuard& guard = shopGuards[static_cast<size_t>(i)];
        guard.ClearCallbacks();
        guard.CleanUpPed();
    }
    backUp.ClearCallbacks();
    backUp.ped.Reset();
    parkTarget.Stop();
    parkTarget.vehicle.Reset();
    waterTarget.ClearCallbacks();
    waterTarget.pursuit.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
    waterTarget.sprayWatch.ClearCallbacks();
    ReleaseActor(waterTarget.pedActor);
    waterTarget.escapePath.ClearCallbacks();
    waterTarget.escapePath.boat.Reset();
    waterTarget.vehicle.Reset();
    shopTarget.Stop();
    shopTarget.vehicle.Reset();
    parkPickup.Reset();
    waterPickup.Reset();
    shopPickup.Reset();
    waterExtraPickup.Reset();
    jetSki.Reset();
    // A run that ends while the sites are offered leaves neither their
    // markers nor their GPS destinations behind.
    bool offered = false;
    for (Marker& marker : markers) {
        if (!marker.IsValid()) continue;
        marker.Clear();
        offered = true;
    }
    if (offered) ClearGpsRoute(true);
    // The ambient services the start switched off come back with the world.
    SetAmbientTaxisEnabled(taxisAtStart);
    SetAmbientTrucksEnabled(true);
    SetAmbientCriminalsEnabled(true);
    SetAmbientAccidentsEnabled(true);
    // Needed when the run ends between the offer of the last site and its encounter, while the
    // value is still 50. It also runs after a third kill, because the count then still stands at
    // 2.
    if (gTargetsKilled == 2) SetPlayerByteE(0, kFullDensity);
}

// --- the module ---------------------------------------------------------------------

namespace {

// Ties the mission class and its Init to the module name. The object exists from program start,
// but the mission is known to the overlay system only after RegisterMobB04Module has been called.
cScriptModule<cMOB_B04, &cMOB_B04::Init> gModule("CMOB_B04");

}  // namespace

// The cast is unchecked. It holds because the process behind kDescriptor is the one registered
// below with gModule, which makes a cMOB_B04.
cMOB_B04* RunningMission() { return static_cast<cMOB_B04*>(RunningMissionProcess(kDescriptor)); }

void RegisterMobB04Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace mobb04
