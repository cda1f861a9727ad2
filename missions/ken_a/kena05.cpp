/*
 * Runs the mission in which the player takes a van from its crew and brings it to a lock-up.
 * States carry the flow: find the van, follow it, attack it, chase it, get in, drive home, park,
 * then a cutting mini-game and the walk out. Each state arms its own watches on the player and the
 * van, and their callbacks choose the next state; leaving the van or the lock-up leads back to an
 * earlier one. The van itself is held by the enemy process, while the pursuit monitor, the
 * attacker and the police handling run beside the states.
 */
#include "missions/ken_a/kena05.h"

#include <array>

#include "engine/core/FrameCounters.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/ScriptText.h"

kena::tModule<kena05::cKEN_A05> gKEN_A05("CKEN_A05");

void RegisterKenA05Module() { kena::RegisterModule(kena05::kMissionId, gKEN_A05); }

namespace kena05 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredFont = 0;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kWholeScale = kFixedOne;
constexpr int32_t kVanMarkerColour = 9;
constexpr int32_t kMarkerHidden = 3;
constexpr int32_t kMarkerShown = 0;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kAimFlag = 13;
constexpr int32_t kFleeAimSkill = 0x2000;
constexpr int32_t kFleeDriveSpeed = 30;
constexpr int32_t kFullHealth = 255;
constexpr int32_t kFleeMode = 3;
constexpr int32_t kAbandonedMode = 1;
constexpr int32_t kAbandonedDamagePercent = 30;
constexpr int32_t kGetInDamagePercent = 50;
constexpr int32_t kAbandonedHandling = 79;
constexpr int32_t kStartDriveSpeed = 10;
constexpr int32_t kWantedPercent = 1;
constexpr int32_t kMaxWanted = 1;
constexpr uint8_t kPlayerByteStart = 0;
constexpr uint8_t kPlayerByteEnd = 100;
constexpr uint8_t kPlayerByteAttack = 70;
constexpr int32_t kGarageWatchDelay = 10;
constexpr int32_t kSlashParam = 411;
constexpr int32_t kCameraBlend = 30;
constexpr int32_t kMinigameWait = 30;
constexpr int32_t kCloseGarageFrames = 40;
constexpr int32_t kPlayerOutFrames = 90;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kRestoreBlend = 60;
constexpr int32_t kUpright = 1;
constexpr int32_t kStopEngine = 1;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }
void ShowCentred(uint16_t textId) { PrintCentredText(textId, kCentredFont, kObjectiveFrames, kCentredColour); }

// Compares squares so that no root is needed, and sums them in 64 bits: a difference of 100000 on
// one axis already squares to 10000000000, more than 32 bits hold.
int64_t SquaredDistance3D(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = a.x - b.x;
    const int64_t dy = a.y - b.y;
    const int64_t dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}
bool Within(const sFixedVector& a, const sFixedVector& b, int32_t distance) {
    return SquaredDistance3D(a, b) <= static_cast<int64_t>(distance) * distance;
}

}  // namespace

cKEN_A05* RunningProcess() { return static_cast<cKEN_A05*>(gKEN_A05.MainProcess()); }

cKEN_A05::~cKEN_A05() {
    for (ModelRequest* model : {&vanModel, &spareModel, &attackerModel}) {
        // Models that were not requested are skipped. A refused launch returns before it requests
        // its models, so this destructor must cope with empty requests.
        if (model->GetResourceId() != kNoResourceId) model->Release();
    }
}

void cKEN_A05::Launch() {
    LoadMissionText("KEN_A05");
    NameEndPaths(MVK_SCRIPT_FN(cKEN_A05::Fail_PlayerDead), MVK_SCRIPT_FN(cKEN_A05::Passed),
                 MVK_SCRIPT_FN(cKEN_A05::Fail_VanDead), MVK_SCRIPT_FN(cKEN_A05::Callback_VanDeadEndMission),
                 MVK_SCRIPT_FN(cKEN_A05::Fail_VanLost), MVK_SCRIPT_FN(cKEN_A05::BuyInNotSuccessfulEndMission));
    // A launch parameter that is not clear means the buy-in was not met: the intro plays in its
    // refusal form, and no van or model is set up.
    if (!IsLaunchParamClear()) {
        // Nothing else watches the player during the refusal scene: a death
        // or arrest there ends the mission as after it.
        const sCallbackHandle end = MakeCallback(MVK_SCRIPT_FN(cKEN_A05::BuyInNotSuccessfulEndMission));
        Player().OnDeath(end);
        Player().OnBusted(end);
        intro.done = MakeCallback(MVK_SCRIPT_FN(cKEN_A05::BuyInNotSuccessful));
        intro.buyInPaid = 0;
        intro.SetState(MVK_SCRIPT_FN(cNewIntro::Begin));
        return;
    }
    vanModel.Request(kVanModel);
    attackerModel.Request(kAttackerModel);
    // These flags outlive single states. notYetInVan falls when the player first sits in the van,
    // firstTrip when the first drive home begins, and attackerStarted rises once so that later
    // trips do not start the attacker again.
    notYetInVan = 1;
    firstTrip = 1;
    attackerStarted = 0;
    jacked = 0;
    damageWarningArmed = 0;
    Player().SetPercentParam(kWantedPercent);
    Player().SetMaxWantedLevel(kMaxWanted);
    SetPlayerByteG(kFirstPlayer, kPlayerByteStart);
    // Watched while the cars load too: no state has armed the watch yet.
    RearmPlayerWatch();
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::LoadedCars)));
}

void cKEN_A05::OnEnterState() {
    // Runs on entering a state, so the player's death or arrest is watched in each. Code that
    // calls ClearCallbacks and stays in the same state has to arm it again through
    // RearmPlayerWatch.
    kena::ArmDeathAndArrest(*this, kena::eDeathWatch::kAlways, MVK_SCRIPT_FN(cKEN_A05::Fail_PlayerDead),
                            MVK_SCRIPT_FN(cKEN_A05::Fail_PlayerDead));
}

void cKEN_A05::RearmPlayerWatch() { OnEnterState(); }

// --- helpers ---

void cKEN_A05::WatchVanDeath() {
    if (enemy.IsVanUp()) enemy.van.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Fail_VanDead)));
}

bool cKEN_A05::PlayerSitsInVan() const {
    // False on foot and in any other vehicle. The enter-vehicle watch does not tell which vehicle
    // was entered, so its callbacks ask here.
    const Vehicle inside = Player().GetVehicle();
    return inside.IsValid() && inside.Equals(enemy.van);
}

void cKEN_A05::StartPursuit(int32_t range) {
    // The target, delay and range are filled in before the monitor enters its state, so it starts
    // with this chase's values.
    pursuit.target.Assign(enemy.van);
    pursuit.lostDelay = kLoseFrames;
    pursuit.range = range;
    pursuit.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_InRange));
}

void cKEN_A05::SetPursuitHandles(bool friendly) {
    pursuit.onTargetLost = MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Fail_VanLost));
    // Only the message for being out of range differs: the van is escaping while the crew has it,
    // and getting away once it is the player's to fetch. Losing it altogether fails the mission in
    // both cases.
    pursuit.onOutOfRange = friendly ? MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_VanOutOfRangeFriendly))
                                    : MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_VanOutOfRangeEnemy));
}

void cKEN_A05::LetGoOfCrewMember(cSuperAIPed& man) {
    // A man who is dead or already gone is left as he is, so nothing here is done twice to him.
    if (!IsUp(man.actor.ped)) return;
    man.ClearCallbacks();
    man.actor.ped.Delete(0);
    man.DeleteEntities();
    if (man.actor.blip.IsValid()) man.actor.blip.Clear();
}

void cKEN_A05::CleanUpForEnd() {
    // Shared by the failures after a paid launch, which call it before EndMission. It stops the
    // side processes first, then drops the markers, route and player settings. It must work from
    // any state, hence the validity checks on the van and markers.
    intro.Abandon();
    pursuit.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
    attacker.Cleanup();
    copsIgnore.ClearCallbacks();
    Player().SetControlState(false, false);
    // The crew and the van stay in the world as its own; only the
    // mission's holds on them go.
    for (cSuperAIPed* man : {&enemy.driver, &enemy.gunner}) {
        man->ClearCallbacks();
        man->DeleteEntities();
    }
    enemy.ClearCallbacks();
    if (enemy.vanMarker.IsValid()) enemy.vanMarker.Clear();
    if (enemy.van.IsValid()) enemy.van.Reset();
    if (lockupMarker.IsValid()) lockupMarker.Clear();
    ClearGpsRoute(true);
    SetPdaOptionByte(0);
    Player().SetCutsceneMode(false);
}

// --- the opening ---

void cKEN_A05::LoadedCars() {
    ClearCallbacks();
    // The van is made before the intro starts, so the states after the scene can arm their watches
    // on it at once.
    enemy.CreateVan(vanModel);
    SetState(MVK_SCRIPT_FN(cKEN_A05::State_PlayIntro));
}

void cKEN_A05::State_PlayIntro() {
    intro.done = MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_PlayIntro_Done));
    intro.buyInPaid = 1;
    intro.SetState(MVK_SCRIPT_FN(cNewIntro::Begin));
}

void cKEN_A05::Callback_PlayIntro_Done() { SetState(MVK_SCRIPT_FN(cKEN_A05::State_StartVan)); }

// --- the van ---

void cKEN_A05::State_StartVan() {
    ShowCentred(kTextStart);
    ShowObjective(kTextFindVan);
    WatchVanDeath();
    if (enemy.van.IsValid()) {
        Player().OnNearEntity(enemy.van, kStartRange, MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Event_NearVan)));
    }
}

void cKEN_A05::Event_NearVan() { SetState(MVK_SCRIPT_FN(cKEN_A05::State_InterceptVan)); }

void cKEN_A05::State_InterceptVan() {
    // The waypoint and speed are set before the route state starts, so the crew drives from
    // waypoint 1 at the starting speed.
    enemy.waypoint = 1;
    enemy.van.SetDriveSpeed(kStartDriveSpeed);
    enemy.SetState(MVK_SCRIPT_FN(cAIEnemy::State_FollowRoute));
    if (enemy.van.IsValid()) {
        Player().OnNearEntity(enemy.van, kAttackRange, MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Event_CloseToVan)));
    }
    WatchVanDeath();
}

void cKEN_A05::Event_CloseToVan() { SetState(MVK_SCRIPT_FN(cKEN_A05::State_AttackVan)); }

void cKEN_A05::State_AttackVan() {
    ShowObjective(kTextAttackVan);
    SetPlayerByteF(kFirstPlayer, kPlayerByteAttack);
    if (enemy.van.IsValid()) {
        // This state has several ways out. Damage by the player or a failed jacking makes the van
        // flee; the end of the route or a successful jacking makes the crew leave it; and the
        // van's death fails the mission.
        enemy.van.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_AttackVan_Damaged)));
    }
    enemy.routeEnd = MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_AttackVanRouteEnd));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_AttackVan_Jacked)));
    Player().OnDraggedFromVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_JackingFailed)));
    WatchVanDeath();
    if (enemy.IsVanUp()) enemy.van.OnStuck(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_VanStuck)));
}

void cKEN_A05::Callback_AttackVan_Damaged() {
    const Entity damager = enemy.van.GetLastDamager();
    const Vehicle inside = Player().GetVehicle();
    // The hit counts if it came from the player himself or from the vehicle he sits in, so ramming
    // works as well as shooting. Damage from anyone else leaves the crew driving its route.
    const bool byPlayer =
        damager.IsValid() && (damager.Equals(Player()) || (inside.IsValid() && damager.Equals(inside)));
    if (!byPlayer) return;
    StartPursuit(kFleeRange);
    SetState(MVK_SCRIPT_FN(cKEN_A05::State_VanFlees));
}

void cKEN_A05::Callback_AttackVan_Jacked() {
    // Entering some other vehicle also calls this, and must change nothing.
    if (!enemy.van.IsValid() || !PlayerSitsInVan()) return;
    ClearCallbacks();
    // Set before the state change, because State_GoonsLeaveVan reads it to decide whether to stop
    // the van and State_GetInVan to hold back its first objective.
    jacked = 1;
    StartPursuit(kJackedRange);
    SetState(MVK_SCRIPT_FN(cKEN_A05::State_GoonsLeaveVan));
}

void cKEN_A05::Callback_JackingFailed() {
    if (!enemy.IsVanUp()) return;
    // Being dragged out of a vehicle counts only within kJackRange of the van; farther off it was
    // some other car and the crew has no reason to flee.
    if (SquaredDistance3D(Player().GetPosition(), enemy.van.GetPosition()) >=
        static_cast<int64_t>(kJackRange) * kJackRange) {
        return;
    }
    SetState(MVK_SCRIPT_FN(cKEN_A05::State_VanFlees));
}

void cKEN_A05::Callback_VanStuck() {
    // One look a frame however often the van reports itself stuck: each
    // report starting its own chain of looks would fill the frame timers.
    const uint32_t now = ScriptFrameCounter();
    // The stored value is the frame plus one. A look in frame 500 stores 501, so a second report
    // in that frame returns here, while in frame 501 the comparison is with 502 and the look goes
    // ahead.
    if (mStuckLookFrame == now + 1) return;
    if (!enemy.IsVanUp()) return;
    // On screen the chain of looks ends, and the van is handed on only if the player already sits
    // in it. Off screen a van that is still stuck is looked at again next frame.
    if (enemy.van.IsOnScreen()) {
        Callback_AttackVan_Jacked();
        return;
    }
    if (!enemy.van.IsStuck()) return;
    mStuckLookFrame = now + 1;
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_VanStuck)));
}

void cKEN_A05::Callback_AttackVanRouteEnd() { SetState(MVK_SCRIPT_FN(cKEN_A05::State_GoonsLeaveVan)); }

void cKEN_A05::State_VanFlees() {
    for (cSuperAIPed* man : {&enemy.gunner, &enemy.driver}) {
        man->flags |= cSuperAIPed::kHunter;
        man->actor.ped.SetAIFlag(kAimFlag);
        sSuperAIActor& actor = man->actor;
        // A full list is left unchanged. Otherwise the type goes in at the old count, which then
        // rises: with two entries it is written at index 2 and the count becomes 3.
        if (actor.enemyTypeCount < sSuperAIActor::kEnemyTypeCapacity) {
            actor.enemyTypes[static_cast<size_t>(actor.enemyTypeCount++)] = kAimFlag;
        }
        man->flags |= cSuperAIPed::kDriveBy;
        man->actor.ped.SetWeaponSkill(kFleeAimSkill);
    }
    enemy.van.SetDriveSpeed(kFleeDriveSpeed);
    // Health goes back to full here, so damage done before the chase does not count towards the
    // kFleeHealth limit that makes the crew give up.
    enemy.van.SetHealth(kFullHealth);
    enemy.van.SetMode(kFleeMode);
    SetPursuitHandles(false);
    if (enemy.van.IsValid()) {
        enemy.van.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_VanFlees_Attacked)));
    }
    enemy.routeEnd = MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_AttackVanRouteEnd));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_AttackVan_Jacked)));
    WatchVanDeath();
    if (enemy.van.IsValid()) enemy.van.OnStuck(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_VanStuck)));
}

void cKEN_A05::Callback_VanFlees_Attacked() {
    // The crew holds on at exactly kFleeHealth and leaves the van only below it.
    if (enemy.van.IsValid() && enemy.van.GetHealth() < kFleeHealth) {
        SetState(MVK_SCRIPT_FN(cKEN_A05::State_GoonsLeaveVan));
    }
}

void cKEN_A05::Callback_VanOutOfRangeEnemy() { ShowObjective(kTextVanEscaping); }

void cKEN_A05::State_GoonsLeaveVan() {
    enemy.SetState(MVK_SCRIPT_FN(cAIEnemy::State_Idle));
    // The van is brought to a stop only if the player does not have it, so a jacked van keeps
    // moving under him.
    if (jacked == 0 && !PlayerSitsInVan()) enemy.van.BringToStop(false);
    enemy.van.SetTargetable(false);
    SetPursuitHandles(false);
    enemy.CrewAttack();
    // A van shot down to the limit is lifted back to kFleeHealth, so the player always takes it
    // over with at least that much.
    if (enemy.van.IsValid() && enemy.van.GetHealth() < kFleeHealth) enemy.van.SetHealth(kFleeHealth);
    enemy.van.SetMode(kAbandonedMode);
    enemy.van.SetDamagePercent(kAbandonedDamagePercent);
    enemy.van.SetHandling(kAbandonedHandling);
    if (enemy.vanMarker.IsValid()) ConfigureMarker(enemy.vanMarker, kVanMarkerColour, kMarkerHidden, kWholeScale, 0);
    // This state does its work and passes straight on. State_GetInVan shows the marker hidden
    // above again if the player is not in the van yet.
    SetState(MVK_SCRIPT_FN(cKEN_A05::State_GetInVan));
}

// --- into the van ---

void cKEN_A05::State_GetInVan() {
    // After a jacking the player is already inside, so the state moves on before it shows a marker
    // or an objective.
    if (PlayerSitsInVan()) {
        notYetInVan = 0;
        SetState(MVK_SCRIPT_FN(cKEN_A05::State_TakeVanHome));
        return;
    }
    if (enemy.vanMarker.IsValid()) ConfigureMarker(enemy.vanMarker, kVanMarkerColour, kMarkerShown, kWholeScale, 0);
    // The text depends on how he got here: back in the van if he has sat in it before, get in if
    // the crew gave it up, and none if it was jacked but notYetInVan still stands.
    if (notYetInVan == 0) ShowObjective(kTextBackInVan);
    if (notYetInVan == 1 && jacked == 0) {
        ShowObjective(kTextGetInVan);
        enemy.van.SetDamagePercent(kGetInDamagePercent);
    }
    SetPursuitHandles(true);
    // Set after the early return above, so the marker is hidden again on leaving only when this
    // state has shown it.
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Cleanup_GetInVan)));
    // Each stay begins with the warning held back for its first 60 frames.
    damageWarningArmed = 0;
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_GetInVan_EnterVehicle)));
    WatchVanDeath();
    WaitFrames(kWarningFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_GetInVan_DamageDelay)));
    if (enemy.van.IsValid()) {
        enemy.van.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_GetInVan_WhenDamaged)));
    }
}

void cKEN_A05::Callback_GetInVan_EnterVehicle() {
    if (PlayerSitsInVan()) {
        notYetInVan = 0;
        SetState(MVK_SCRIPT_FN(cKEN_A05::State_TakeVanHome));
        return;
    }
    // The wrong vehicle starts the state afresh, which repeats the objective and holds the damage
    // warning back for another 60 frames.
    SetState(MVK_SCRIPT_FN(cKEN_A05::State_GetInVan));
}

void cKEN_A05::Cleanup_GetInVan() {
    if (enemy.vanMarker.IsValid()) ConfigureMarker(enemy.vanMarker, kVanMarkerColour, kMarkerHidden, kWholeScale, 0);
}

void cKEN_A05::Callback_VanOutOfRangeFriendly() { ShowObjective(kTextVanGettingAway); }

void cKEN_A05::Callback_GetInVan_DamageDelay() { damageWarningArmed = 1; }

void cKEN_A05::Callback_GetInVan_WhenDamaged() {
    // The warning shows at most once per 60 frames: showing it clears the flag, and the timer
    // below sets it again. Hits in between are passed over.
    if (!enemy.IsVanUp() || damageWarningArmed == 0) return;
    if (!enemy.van.GetLastDamager().Equals(Player())) return;
    ShowObjective(kTextDontDamage);
    damageWarningArmed = 0;
    WaitFrames(kWarningFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_GetInVan_DamageDelay)));
}

// --- the way home ---

void cKEN_A05::State_TakeVanHome() {
    if (IsUp(Player())) {
        // The police setting is chosen at once from where the player is now, since he can enter
        // this state either near the lock-up or far from it.
        if (Within(Player().GetPosition(), kLockupPoint, kLockupNear)) {
            copsIgnore.Callback_CopsIgnorePlayer();
        } else {
            copsIgnore.Callback_CopsChasePlayer();
        }
    }
    enemy.van.SetDamagedBy(0);
    if (!lockupMarker.IsValid()) lockupMarker = GetGarageMarkerNear(kLockupPoint);
    SetGpsRouteToLocation(kLockupPoint, false, kTextLockupRoute, kRouteColour, lockupMarker);
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Cleanup_TakeVanHome)));
    homeBox.SetCentreSize(kHomeBoxCentre, kHomeBoxHalfSizes);
    if (firstTrip != 0) {
        ShowCentred(kTextHome);
        ShowObjective(kTextFirstHome);
        firstTrip = 0;
    } else {
        ShowObjective(kTextBackHome);
    }
    // Already home: the parking state begins now, and what follows here is
    // armed in it.
    const bool home = homeBox.ContainsEntity(Player().GetEntity(), kWholeScale);
    if (home) SetState(MVK_SCRIPT_FN(cKEN_A05::State_ParkVanInLockup));
    if (attackerStarted == 0) {
        attackerStarted = 1;
        attacker.Start(attackerModel);
    }
    // Skipped when already home: the parking state has armed its own watch for leaving the van,
    // and an area watch for the box would start that state a second time.
    if (!home) {
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Event_LeftVan)));
        Player().OnEnterArea(homeBox, MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Event_Home)));
    }
    WatchVanDeath();
    // The crew stays behind when the player drives off, and each living man is let go once the
    // player is kCrewLetGo away from him.
    if (IsUp(enemy.driver.actor.ped)) {
        enemy.driver.actor.ped.OnFarFromEntity(
            Player(), kCrewLetGo, MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_TakeVanHome_CleanupDriver)));
    }
    if (IsUp(enemy.gunner.actor.ped)) {
        enemy.gunner.actor.ped.OnFarFromEntity(
            Player(), kCrewLetGo, MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_TakeVanHome_CleanupGunner)));
    }
}

void cKEN_A05::Event_LeftVan() { SetState(MVK_SCRIPT_FN(cKEN_A05::State_GetInVan)); }
void cKEN_A05::Event_Home() { SetState(MVK_SCRIPT_FN(cKEN_A05::State_ParkVanInLockup)); }
void cKEN_A05::Event_LeftLockup() { SetState(MVK_SCRIPT_FN(cKEN_A05::State_TakeVanHome)); }

void cKEN_A05::Callback_TakeVanHome_CleanupDriver() { LetGoOfCrewMember(enemy.driver); }
void cKEN_A05::Callback_TakeVanHome_CleanupGunner() { LetGoOfCrewMember(enemy.gunner); }

void cKEN_A05::Cleanup_TakeVanHome() {
    if (lockupMarker.IsValid()) lockupMarker.Clear();
    if (enemy.vanMarker.IsValid()) ConfigureMarker(enemy.vanMarker, kVanMarkerColour, kMarkerHidden, kWholeScale, 0);
    ClearGpsRoute(true);
}

// --- the lock-up ---

void cKEN_A05::State_ParkVanInLockup() {
    if (!lockupMarker.IsValid()) lockupMarker = GetGarageMarkerNear(kLockupPoint);
    ShowObjective(kTextPark);
    lockupArea.SetCentreRadius(kLockupPoint, kLockupRadius);
    // The garage is open to the van only during this state; the cleanup locks it again whichever
    // way the state ends.
    SetMissionGarageLockedNear(kGaragePoint, false);
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Cleanup_ParkVanInLockup)));
    WaitFrames(kGarageWatchDelay, MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_SetGarageCallback)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Event_LeftVan)));
    Player().OnLeaveArea(lockupArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Event_LeftLockup)));
    WatchVanDeath();
}

// The cutting begins once the garage has put the van in its place and shut
// the door on it (the watch's parked handle); while the garage drives it in
// (its entering handle) the player is only held in the scripted scene. A
// mini-game begun at the drive-in would be ended by the garage's own move.
void cKEN_A05::Callback_SetGarageCallback() {
    WatchGarage(kGaragePoint, MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_ParkVanInLockup_MakeSafe)), enemy.van,
                MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_ParkVanInLockup_Done)));
}

void cKEN_A05::Callback_ParkVanInLockup_MakeSafe() { Player().SetCutsceneMode(true); }

void cKEN_A05::Cleanup_ParkVanInLockup() {
    if (lockupMarker.IsValid()) lockupMarker.Clear();
    SetMissionGarageLockedNear(kGaragePoint, true);
}

void cKEN_A05::Callback_ParkVanInLockup_Done() {
    // This drops the watches for leaving the van and the lock-up, so that neither can pull the
    // mission back a state during the mini-game. The state does not change here, so the player's
    // death watch must be armed by hand.
    ClearCallbacks();
    RearmPlayerWatch();
    TakePlayerControl(1, 0);
    ClearAllObjectives();
    ShowCentred(kTextCut);
    Player().StartVanSlashGame(MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_MinigameDone)), kSlashParam, 1, 0, 0);
    SetPdaOptionByte(1);
    SetStaticCamera(GetPlayer(kFirstPlayer), kCutCamera, kCutCameraLook, kCameraBlend, 0);
    if (enemy.IsVanUp()) enemy.van.SetLightPart(false);
}

void cKEN_A05::Callback_MinigameDone() {
    WaitFrames(kMinigameWait, MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_MinigameFadeout)));
}

void cKEN_A05::Callback_MinigameFadeout() {
    ClearCallbacks();
    RearmPlayerWatch();
    SetPdaOptionByte(0);
    Player().WarpOutOfVehicleTo(kVanInGarage, kUpright, kStopEngine);
    Player().TurnToFacePoint(kPlayerOutside);
    Player().GoToOnFoot(kPlayerOutside, 0);
    SetGarageDoorNear(kGaragePoint, true);
    // Both timers count from this moment: the door closes after 40 frames, and 50 frames later, at
    // 90, the player's place is checked.
    WaitFrames(kCloseGarageFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_CloseGarage)));
    WaitFrames(kPlayerOutFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_PlayerOut)));
}

void cKEN_A05::Callback_CloseGarage() { SetGarageDoorNear(kGaragePoint, false); }

void cKEN_A05::Callback_PlayerOut() {
    // A player who did not finish the walk is put outside, since the door has already closed
    // behind him.
    if (!Within(Player().GetPosition(), kPlayerOutside, kOutsideTolerance)) {
        Player().WarpOutOfVehicleTo(kPlayerOutside, kUpright, kStopEngine);
    }
    // Passed does not call CleanUpForEnd, so the pursuit, the attacker and the crew are ended
    // here, before the fade in and the return of control.
    pursuit.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
    attacker.Cleanup();
    enemy.SetState(MVK_SCRIPT_FN(cAIEnemy::State_Cleanup));
    FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, true, false);
    RestorePlayerControl(kRestoreBlend, 0);
    SetState(MVK_SCRIPT_FN(cKEN_A05::Passed));
}

// --- the ways out ---

void cKEN_A05::Passed() {
    // The walk out has handed control back already.
    copsIgnore.ClearCallbacks();
    Player().SetControlState(false, false);
    // The same end value is set on the failure paths that follow a paid launch, so that the
    // starting value from Launch does not outlast the mission.
    SetPlayerByteG(kFirstPlayer, kPlayerByteEnd);
    kena::EndPassed();
}

void cKEN_A05::Fail_VanDead() {
    // This also stops the player's death watch for the length of the wait, so the end callback has
    // to look for itself whether he is still alive.
    ClearCallbacks();
    ClearAllObjectives();
    // The wreck stays in the world as an ordinary vehicle.
    if (enemy.van.IsValid()) enemy.van.Reset();
    WaitFrames(kVanDeadFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A05::Callback_VanDeadEndMission)));
}

void cKEN_A05::Callback_VanDeadEndMission() {
    ClearCallbacks();
    SetPlayerByteG(kFirstPlayer, kPlayerByteEnd);
    CleanUpForEnd();
    // A player who died with the van or during the wait gets an ending without the van as its
    // reason.
    if (IsUp(Player())) {
        EndMission(false, kena::kKindMissionReason, kTextVanDestroyed);
    } else {
        EndMission(false, kena::kKindNone, 0);
    }
}

void cKEN_A05::Fail_VanLost() {
    ClearCallbacks();
    SetPlayerByteG(kFirstPlayer, kPlayerByteEnd);
    CleanUpForEnd();
    EndMission(false, kena::kKindMissionReason, kTextVanLost);
}

void cKEN_A05::Fail_PlayerDead() {
    ClearCallbacks();
    SetPlayerByteG(kFirstPlayer, kPlayerByteEnd);
    CleanUpForEnd();
    EndMission(false, kena::kKindNone, 0);
}

void cKEN_A05::BuyInNotSuccessful() {
    // The text names the sum still missing: with a buy-in of 1000 and 600 in hand it would be 400.
    const std::array<int32_t, 1> missing{kBuyIn - Player().GetMoney()};
    PrintObjectiveFormatted(kTextMoneyShort, missing, PackObjective(kObjectiveFrames, true, true));
    // The timer, death and arrest all lead to the same end, whose ClearCallbacks drops the ones
    // that have not fired.
    const sCallbackHandle end = MakeCallback(MVK_SCRIPT_FN(cKEN_A05::BuyInNotSuccessfulEndMission));
    WaitFrames(kRefusalFrames, end);
    Player().OnDeath(end);
    Player().OnBusted(end);
}

void cKEN_A05::BuyInNotSuccessfulEndMission() {
    ClearCallbacks();
    ClearAllObjectives();
    ClearObjective();
    // The player can die while the refusal scene still plays, so the scene is abandoned here too.
    // The fuller CleanUpForEnd is not needed, as this path made no van, crew or attacker.
    intro.Abandon();
    EndMission(false, kKindRefused, 0);
}

}  // namespace kena05
