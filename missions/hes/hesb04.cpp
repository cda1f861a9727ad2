/*
 * Runs a car-bomb mission as a chain of states: find a suitable car, have a bomb fitted, drive to
 * the enemy, tail him, park at the hideout against a timer, get clear and detonate. States
 * register their events on entry, and the callbacks choose the next state. The shared field phase
 * remembers the current leg, so one enter or exit callback can serve several states and a detour
 * leads back to the right leg. The flags chaseReached, timerRunning and detonatedFromSafety decide
 * what an explosion means. The mission ends through EndWith or State_Failed, which also reset the
 * garage service setting.
 */
#include "missions/hes/hesb04.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace hesb04 {

namespace {

constexpr const char* kTextTable = "HES_B04";
constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;

constexpr uint16_t kOpeningText = 1332;
constexpr uint16_t kChaseText = 1333;
constexpr uint16_t kFirstShopText = 1334;
constexpr uint16_t kGetCarText = 1335;
constexpr uint16_t kWrongCarText = 1336;
constexpr uint16_t kBackInCarText = 1337;
constexpr uint16_t kShopAgainText = 1338;
constexpr uint16_t kInShopText = 1339;
constexpr uint16_t kEnemyShootsText = 1340;
constexpr uint16_t kGotoEnemyText = 1341;
constexpr uint16_t kFollowText = 1342;
constexpr uint16_t kParkText = 1343;
constexpr uint16_t kFallingBackText = 1344;
constexpr uint16_t kLeaveCarText = 1345;
constexpr uint16_t kLeaveZoneText = 1346;
constexpr uint16_t kDetonateText = 1347;
constexpr uint16_t kDontHitText = 1348;
constexpr uint16_t kLoseCopsText = 1349;
constexpr uint16_t kWarningText = 1350;
constexpr uint16_t kBackInTimeText = 1351;
constexpr uint16_t kBombCarDeadText = 1352;
constexpr uint16_t kEnemyLostText = 1353;
constexpr uint16_t kEnemyDeadText = 1354;
constexpr uint16_t kIadText = 1355;
constexpr uint16_t kBombCarWetText = 1356;
constexpr uint16_t kEnemyRouteText = 1358;
constexpr uint16_t kEnemyBriefText = 1330;
constexpr uint16_t kShopHelp = 349;
constexpr uint16_t kDetonateHelp = 263;
constexpr int32_t kTimerLabel = 119;
constexpr int32_t kHelpFrames = 240;
constexpr int32_t kShopHelpDelay = 210;
constexpr int32_t kShopHelpRetry = 15;
constexpr int32_t kFitFrames = 60;
constexpr int32_t kBlastFailFrames = 60;
constexpr int32_t kPassFrames = 30;
constexpr int32_t kTimerY = 180;
constexpr int32_t kTimerKind = 2;
constexpr int32_t kRouteColour = 7;
constexpr int32_t kFailKind = 3;

constexpr int32_t kEnemyModel = 59;
constexpr int32_t kHeldModel = 15;
constexpr int32_t kIadCarModel = 0;

constexpr int32_t kBombWeaponSlot = 9;
constexpr int32_t kBombWeapon = 25;
// Compared in whole units, after DistanceUnits has dropped the fraction.
constexpr int32_t kBombShopReach = 100;
constexpr int32_t kBombCarHealth = 255;
// Holds from the fitting until the car is parked and the player has got out; State_LeaveDangerZone
// then raises it to kBombCarFullDamage.
constexpr int32_t kBombCarDamage = 40;
constexpr int32_t kBombCarFullDamage = 100;
constexpr int32_t kPursuitFrames = 300;
constexpr int32_t kPursuitRange = 100;
constexpr uint8_t kChasePercent = 20;
constexpr int32_t kPlayerPercentParam = 50;
constexpr uint8_t kBombShopCharge = 1;

constexpr sFixedVector kStartAreaCentre = At(-1980.69, 1747.32, 0);
// Half extents in 4.12 fixed point: 359710 / 4096 is about 87.8 units in x and 287150 / 4096 about
// 70.1 in y.
constexpr sFixedVector kStartAreaHalf{359710, 287150, 0};

// The categories and models the bomb shop takes.
constexpr std::array<int32_t, 19> kBombableModels{2, 14, 16, 17, 20, 21, 28, 29, 30, 31,
                                                  41, 57, 59, 60, 68, 82, 83, 84, 85};

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// By default the queue is cleared, so the new line replaces what was waiting; callers pass false
// to let earlier lines finish first.
void Objective(uint16_t textId, bool clearQueue = true) { PrintObjective(textId, kObjectiveFrames, clearQueue, true); }

// Works in double because squared 4.12 differences would overflow 32 bits. The root is truncated
// and the shift drops the fraction, so points 100.9 units apart give 100.
int64_t DistanceUnits(const sFixedVector& a, const sFixedVector& b) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy + dz * dz)) >> 12;
}

// Both tests must hold: category 0 and a model in the list. A listed number in another category is
// refused.
bool IsBombable(const Vehicle& car) {
    if (car.GetCategory() != 0) return false;
    const int32_t model = car.GetModelIndex();
    return std::find(kBombableModels.begin(), kBombableModels.end(), model) != kBombableModels.end();
}

}  // namespace

// Runs on the monitor's own process, so its ClearCallbacks drops the monitor's callbacks and
// leaves the mission's alone.
void cIADWarnTimeMonitor::Callback_TimerOut() {
    PrintObjective(kWarningText, kObjectiveFrames, true, true);
    ClearCallbacks();
}

// --- start and the hook --------------------------------------------------------------

void cHES_B04::StartMission() {
    LoadMissionText(kTextTable);
    requestA.Request(kEnemyModel);
    requestD.Request(kHeldModel);
    requestC.Request(kRoadBlockModel);
    requestE.Request(kIadCarModel);
    requestB.Request(kDefaultCarModel);
    // These flags steer later branches and one-time messages, so a new attempt has to start with
    // them all at zero.
    enemyHitWarned = bombCarHitWarned = chaseReached = timerRunning = shopHelpGiven = enemyObjectiveGiven = 0;
    firstShopVisit = 1;
    // Undone with a 0 in EndWith and State_Failed; a new way of ending the mission must do the
    // same.
    SetGarageServicesFree(0, kBombShopCharge);
    SetHideoutForm(0);
    startArea.SetCentreSize(kStartAreaCentre, kStartAreaHalf);
    startArea.SetCarGensOff(true);
    startArea.Clear(true, true, false, false, false);
    Player().SetPercentParam(kPlayerPercentParam);
    NameEndPaths(MVK_SCRIPT_FN(cHES_B04::State_Failed), MVK_SCRIPT_FN(cHES_B04::State_Failed),
                 MVK_SCRIPT_FN(cHES_B04::State_Passed), MVK_SCRIPT_FN(cHES_B04::State_Failed_BombCarDead),
                 MVK_SCRIPT_FN(cHES_B04::State_Failed_EnemyLost), MVK_SCRIPT_FN(cHES_B04::State_Failed_EnemyDead),
                 MVK_SCRIPT_FN(cHES_B04::State_Fail_IAD_Arrived),
                 MVK_SCRIPT_FN(cHES_B04::State_Failed_BombCarDestroyed));
    // Nothing is created before this fires: the states that follow build vehicles and peds from
    // the models requested above.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_LoadedCars)));
}

// Keeps death and arrest covered whichever state is entered; both lead to State_Failed. A player
// who is already dead or gone gets no handlers.
void cHES_B04::OnEnterState() {
    if (!Player().IsValid() || !Player().IsAlive()) return;
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Fail_PlayerDead)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Fail_PlayerDead)));
}

// The validity test comes first, so an empty bombCar never counts as a match for a player on foot.
bool cHES_B04::InBombCar() const { return bombCar.IsValid() && Player().GetVehicle().Equals(bombCar); }

void cHES_B04::Callback_LoadedCars() { SetState(MVK_SCRIPT_FN(cHES_B04::State_CreateCars)); }

void cHES_B04::State_CreateCars() {
    roadBlocks.model.Request(kRoadBlockModel);
    roadBlocks.siteIndex = 0;
    roadBlocks.SetState(MVK_SCRIPT_FN(cHesB04RoadBlocks::State_DoRoadblock));
    // Set before the intro begins, so the callback is already in place whenever the intro
    // finishes.
    intro.doneCallback = MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_FadedIn));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

// Deals with a bombed car the player already had before the mission. If it is intact and more than
// 100 whole units away, the detonator is taken from him; at 100.9 units the distance reads 100 and
// he keeps it. A car he keeps lets Callback_PlayerEnterVehicle skip the shop.
void cHES_B04::Callback_FadedIn() {
    ClearCallbacks();
    Vehicle bombed = Player().GetDetonatorVehicle();
    if (IsUp(bombed) && DistanceUnits(bombed.GetPosition(), Player().GetPosition()) > kBombShopReach) {
        // The slot is emptied only if it really holds the detonator, so another weapon kept there
        // survives.
        if (Player().GetWeaponInSlot(kBombWeaponSlot) == kBombWeapon) Player().RemoveWeapon(kBombWeaponSlot);
        bombed.Reset();
    }
    PrintCentredText(kOpeningText, 0, kObjectiveFrames, 0);
    defaultCar.Create(requestB);
    SetState(MVK_SCRIPT_FN(cHES_B04::State_GetCar));
}

// --- getting a car and the bomb ----------------------------------------------------------------

void cHES_B04::State_GetCar() {
    // Phase 3 covers both looking for a car and driving to the shop. State_GotoBombShop sets the
    // same value, so getting out on the way leads back here.
    phase = 3;
    Objective(kGetCarText);
    SetGarageServicesDisabled(false, false);
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_PlayerEnterVehicle)));
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_WantedChanged)));
}

// Reacts only to a level above zero. The drop back to zero is handled by
// Callback_LoseCops_WantedChanged, which State_LoseCops registers in this one's place.
void cHES_B04::Callback_WantedChanged() {
    if (Player().GetWantedLevel() != 0) SetState(MVK_SCRIPT_FN(cHES_B04::State_LoseCops));
}

// Chooses the next state from phase and the car just entered. It is also called directly when the
// police are shaken off, as if the player had just got in, so it must not rely on a real entry
// event.
void cHES_B04::Callback_PlayerEnterVehicle() {
    currentCar.Assign(Player().GetVehicle());
    if (!currentCar.IsValid()) return;
    // An unsuitable car changes no state, so the current callbacks stay armed and the player can
    // simply try another one.
    if (!IsBombable(currentCar)) {
        Objective(kWrongCarText, false);
        return;
    }
    currentCar.Assign(Player().GetVehicle());
    const bool wanted = Player().GetWantedLevel() != 0;
    switch (phase) {
        case 3: {
            if (wanted) {
                SetState(MVK_SCRIPT_FN(cHES_B04::State_LoseCops));
                return;
            }
            const Vehicle bombed = Player().GetDetonatorVehicle();
            if (bombed.IsValid() && bombed.Equals(currentCar)) {
                // The car already carries a bomb, so the shop is skipped; setting the flag also
                // makes State_GotoEnemy leave out the briefing line.
                enemyObjectiveGiven = 1;
                bombCar.Assign(currentCar);
                SetState(MVK_SCRIPT_FN(cHES_B04::State_GotoEnemy));
                return;
            }
            SetState(MVK_SCRIPT_FN(cHES_B04::State_GotoBombShop));
            return;
        }
        // Reached after losing the police in the shop: phase is still 4, so the player resumes
        // there instead of being sent along the route again.
        case 4:
            if (wanted) SetState(MVK_SCRIPT_FN(cHES_B04::State_LoseCops));
            else SetState(MVK_SCRIPT_FN(cHES_B04::State_EnterBombShop));
            return;
        case 5:
            // Police come before the car check. Once they are gone this callback runs again and
            // then decides between driving on and going back to the bomb car.
            if (wanted) SetState(MVK_SCRIPT_FN(cHES_B04::State_LoseCops));
            else if (InBombCar()) SetState(MVK_SCRIPT_FN(cHES_B04::State_GotoEnemy));
            else SetState(MVK_SCRIPT_FN(cHES_B04::State_GetBackInBombCar));
            return;
        // The wanted level is not looked at from the chase onwards, so police do not interrupt the
        // tailing or the parking.
        case 7:
            if (InBombCar()) SetState(MVK_SCRIPT_FN(cHES_B04::State_FollowEnemy));
            else SetState(MVK_SCRIPT_FN(cHES_B04::State_GetBackInBombCar));
            return;
        case 9:
            if (InBombCar()) SetState(MVK_SCRIPT_FN(cHES_B04::State_ParkBombCar));
            else SetState(MVK_SCRIPT_FN(cHES_B04::State_GetBackInBombCar));
            return;
        default: return;
    }
}

// Once a bomb is fitted the player must return to that very car; before that any suitable car will
// do, so he goes back to State_GetCar. If he is wanted in phase 3 or 4, State_LoseCops takes
// priority.
void cHES_B04::Callback_PlayerExitVehicle() {
    if (phase == 5 || phase == 7 || phase == 8 || phase == 9) {
        SetState(MVK_SCRIPT_FN(cHES_B04::State_GetBackInBombCar));
    } else if (phase == 3 || phase == 4) {
        if (Player().GetWantedLevel() != 0) SetState(MVK_SCRIPT_FN(cHES_B04::State_LoseCops));
        else SetState(MVK_SCRIPT_FN(cHES_B04::State_GetCar));
    }
}

void cHES_B04::State_GotoBombShop() {
    if (shopHelpGiven == 0) {
        // The wait is as long as an objective stays up (210 frames), so the help comes after the
        // shop objective rather than on top of it.
        WaitFrames(kShopHelpDelay, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_GiveBombShopHelp)));
    }
    SetGpsRouteToLocationDefault(kBombShopRoute, false);
    ResetGarageMarkers(0, 0, 1);
    bombShopArea.SetCentreSize(kBombShopCentre, kBombShopHalf);
    phase = 3;
    // The first visit gets its own text. Later entries, for example after changing cars, get the
    // shorter reminder branch because the flag is cleared here and not set again until the mission
    // restarts.
    if (firstShopVisit == 1) {
        Objective(kFirstShopText);
        firstShopVisit = 0;
    } else {
        Objective(kShopAgainText);
    }
    Player().OnEnterArea(bombShopArea, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_GotoBombShop_Done)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_PlayerExitVehicle)));
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_WantedChanged)));
    // Registered here as well as in State_EnterBombShop, so a bomb fitted while this state is
    // still active is not missed.
    currentCar.OnBombFitted(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_BombFitted)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Cleanup_GotoBombShop)));
}

// The help counts as given only when ShowHelp accepts it. If it refuses, another attempt follows
// every 15 frames for as long as the wait is kept alive.
void cHES_B04::Callback_GiveBombShopHelp() {
    if (ContextHelp().ShowHelp(kShopHelp, true, kHelpFrames, true)) {
        shopHelpGiven = 1;
        return;
    }
    WaitFrames(kShopHelpRetry, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_GiveBombShopHelp)));
}

// The garage marker setting is left as it is, because State_EnterBombShop still needs it; that
// state's cleanup resets it.
void cHES_B04::Cleanup_GotoBombShop() {
    ClearGpsRoute(true);
    static_cast<Location&>(bombShopArea).Clear();
}

void cHES_B04::Callback_GotoBombShop_Done() { SetState(MVK_SCRIPT_FN(cHES_B04::State_EnterBombShop)); }

void cHES_B04::State_EnterBombShop() {
    phase = 4;
    Objective(kInShopText);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_PlayerExitVehicle)));
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_WantedChanged)));
    currentCar.OnBombFitted(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_BombFitted)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Cleanup_EnterBombShop)));
}

void cHES_B04::Cleanup_EnterBombShop() {
    ClearAllObjectives();
    ResetGarageMarkers(0, 0, 0);
}

// Turns the current car into the bomb car. The handle is copied before currentCar is reset,
// otherwise the car would be lost. The state does not change yet: the control lock holds for 60
// frames and SetStateToGotoEnemy then lifts it.
void cHES_B04::Callback_BombFitted() {
    bombCar.Assign(currentCar);
    currentCar.Reset();
    ResetGarageMarkers(0, 0, 0);
    bombCar.SetHealth(kBombCarHealth);
    bombCar.SetDamagePercent(kBombCarDamage);
    Player().SetControlLock(0, 1);
    WaitFrames(kFitFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B04::SetStateToGotoEnemy)));
}

void cHES_B04::SetStateToGotoEnemy() {
    RestorePlayerControl(0, 0);
    Player().SetControlLock(1, 1);
    SetState(MVK_SCRIPT_FN(cHES_B04::State_GotoEnemy));
}

// --- to the enemy ---------------------------------------------------------------------------

void cHES_B04::State_GotoEnemy() {
    if (enemyObjectiveGiven == 1) {
        Objective(kGotoEnemyText);
    } else {
        // On the first visit the briefing clears the queue and the instruction is queued behind
        // it. Later entries, such as after getting back in the car, show the instruction alone.
        Objective(kEnemyBriefText);
        PrintObjective(kGotoEnemyText, kObjectiveFrames, false, true);
        enemyObjectiveGiven = 1;
    }
    phase = 5;
    // The marker has to exist before the route and the area callback below, since both take it as
    // an argument.
    enemyMarker = CreateMarkerAtPosition(kEnemyWaits, 1, 1);
    enemyMarker.SetRadius(4 * kFixedOne);
    SetGpsRouteToLocation(kEnemyWaits, false, kEnemyRouteText, kRouteColour, enemyMarker);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_PlayerExitVehicle)));
    Player().OnEnterArea(enemyMarker, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_GotoEnemy_Done)));
    // Losing the car on this leg is not a failure. With chaseReached still 0, State_BombExplodes
    // sends the player back to find another one, and the water callback takes the same path.
    OnDeathOrDone(bombCar, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_BombExplodes)));
    bombCar.OnInWater(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_BombExplodes)));
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_WantedChanged)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Cleanup_GotoEnemy)));
}

void cHES_B04::Cleanup_GotoEnemy() {
    ClearGpsRoute(true);
    enemyMarker.Clear();
}

void cHES_B04::Callback_GotoEnemy_Done() { SetState(MVK_SCRIPT_FN(cHES_B04::State_EnemyCarCutscene)); }

void cHES_B04::State_EnemyCarCutscene() {
    if (IsUp(bombCar)) bombCar.BringToStop(false);
    midtro.Start(requestA.GetIndex(), MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_EnemyCarCutscene_Done)));
}

// Hands the scene's car and ped over to the enemy process. Start must run before midtro's handles
// are reset, and the pursuit target is taken from enemy afterwards because Start is what fills it.
void cHES_B04::Callback_EnemyCarCutscene_Done() {
    PrintCentredText(kChaseText, 0, kObjectiveFrames, 0);
    enemy.Start(midtro.enemyCar, midtro.enemy);
    if (midtro.enemyCar.IsValid()) midtro.enemyCar.Reset();
    if (midtro.enemy.IsValid()) midtro.enemy.Reset();
    pursuitMonitor.target.Assign(enemy.enemy);
    pursuitMonitor.lostDelay = kPursuitFrames;
    pursuitMonitor.range = kPursuitRange;
    pursuitMonitor.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_InRange));
    // Stays in force through the chase; State_HideoutExplodes sets it back to 0.
    SetPlayerByteF(kFirstPlayer, kChasePercent);
    SetState(MVK_SCRIPT_FN(cHES_B04::State_FollowEnemy));
}

// --- the chase ---------------------------------------------------------------------------------

void cHES_B04::ArmChase() {
    if (IsUp(enemy.enemy)) {
        enemy.enemy.OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Fail_EnemyDead)));
        enemy.enemy.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_EnemyDamaged)));
    }
    enemy.doneCallback = MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_FollowEnemy_Done));
    pursuitMonitor.onTargetLost = MakeCallback(MVK_SCRIPT_FN(cHES_B04::Fail_EnemyLost));
    pursuitMonitor.onOutOfRange = MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_EnemyOutOfRange));
    enemy.enemyCar.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_EnemyDamaged)));
    bombCar.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_BombCarDamaged)));
}

void cHES_B04::State_FollowEnemy() {
    // From here on an explosion can no longer send the player back for a new car; it either
    // destroys the hideout or fails the mission.
    chaseReached = 1;
    phase = 7;
    OnDeathOrDone(bombCar, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_BombExplodes)));
    // Unlike on the way to the enemy, driving into water now fails the mission at once.
    bombCar.OnInWater(MakeCallback(MVK_SCRIPT_FN(cHES_B04::State_Failed_BombCarDestroyed)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_PlayerExitVehicle)));
    ArmChase();
    Objective(kFollowText, false);
    // This state is entered again each time the player gets back in, so the marker is created only
    // if it is not already there.
    if (!enemy.enemyMarker.IsValid()) enemy.enemyMarker = CreateMarkerOnEntity(enemy.enemy, 4, 1);
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Cleanup_FollowEnemy)));
}

// Deliberately empty: the enemy's marker has to stay up while the player is out of the bomb car.
void cHES_B04::Cleanup_FollowEnemy() {}

// Only a warning. The failure itself comes from the monitor's onTargetLost callback.
void cHES_B04::Callback_EnemyOutOfRange() { Objective(kFallingBackText); }

// Warns once, and only if the player caused the damage, either directly or by ramming with the
// vehicle he sits in. Damage from anyone else returns without using up the warning.
void cHES_B04::Callback_EnemyDamaged() {
    if (enemyHitWarned != 0) return;
    const Vehicle inside = Player().GetVehicle();
    const bool byPlayer = enemy.enemyCar.GetLastDamager().Equals(Player());
    // The validity test keeps a player on foot from matching a car that has had no collision.
    const bool rammed = inside.IsValid() && enemy.enemyCar.GetLastCollidedVehicle().Equals(inside);
    if (!byPlayer && !rammed) return;
    Objective(kDontHitText, false);
    enemyHitWarned = 1;
}

void cHES_B04::Callback_BombCarDamaged() {
    if (bombCarHitWarned != 0 || !bombCar.GetLastDamager().Equals(enemy.enemy)) return;
    Objective(kEnemyShootsText, false);
    bombCarHitWarned = 1;
}

// A detour that leaves phase untouched, so re-entering the car leads back to the interrupted leg:
// phase 7 resumes the chase and phase 9 the parking.
void cHES_B04::State_GetBackInBombCar() {
    bombCarMarker = CreateMarkerOnEntity(bombCar, 4, 1);
    ConfigureMarker(bombCarMarker, 9, 0, kFixedOne, 0);
    // The hideout timer keeps running during the detour, so its expiry must be handled here too,
    // and the text mentions the time.
    if (timerRunning == 1) {
        timer.OnExpired(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_FailCutscene)));
        Objective(kBackInTimeText);
    } else {
        Objective(kBackInCarText);
    }
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_PlayerEnterVehicle)));
    OnDeathOrDone(bombCar, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_BombExplodes)));
    // The water rule follows the leg: from the chase onwards it fails the mission, while phase 5
    // sets no water callback here.
    if (phase >= 8 && phase <= 11) {
        bombCar.OnInWater(MakeCallback(MVK_SCRIPT_FN(cHES_B04::State_Failed_BombCarDestroyed)));
    } else if (phase == 7) {
        ArmChase();
        bombCar.OnInWater(MakeCallback(MVK_SCRIPT_FN(cHES_B04::State_Failed_BombCarDestroyed)));
    }
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Cleanup_GetBackInBombCar)));
}

void cHES_B04::Cleanup_GetBackInBombCar() { bombCarMarker.Clear(); }

// Keeps phase as it was, because Callback_LoseCops_WantedChanged uses it to pick the way back. If
// the wanted level resumes, the state is entered afresh.
void cHES_B04::State_LoseCops() {
    Objective(kLoseCopsText);
    if (phase == 3 || phase == 4) ResetGarageMarkers(0, 0, 0);
    Player().OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_LoseCops_WantedChanged)));
    Player().OnWantedResumed(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_WantedChanged)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_PlayerExitVehicle)));
}

void cHES_B04::Callback_LoseCops_WantedChanged() {
    if (Player().GetWantedLevel() != 0) return;
    ClearAllObjectives();
    // A player in a vehicle is treated as having just entered it: in phase 5 and sitting in the
    // bomb car he goes straight on to State_GotoEnemy. On foot, phase 5 gives
    // State_GetBackInBombCar and phase 3 gives State_GetCar.
    if (Player().GetVehicle().IsValid()) {
        Callback_PlayerEnterVehicle();
    } else if (phase == 5 || phase == 7 || phase == 8 || phase == 9) {
        SetState(MVK_SCRIPT_FN(cHES_B04::State_GetBackInBombCar));
    } else if (phase == 3 || phase == 4) {
        SetState(MVK_SCRIPT_FN(cHES_B04::State_GetCar));
    }
}

// --- the hideout ------------------------------------------------------------------------------

void cHES_B04::Callback_FollowEnemy_Done() {
    pursuitMonitor.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
    timerRunning = 1;
    // The timer is given the address of this member, so the value must be set before Create.
    timerValue = kTimerFrames;
    // The frame's rule: a counter placed from the left edge sits at the
    // mission HUD's left x.
    timer.Create(MissionHudLeftX(), kTimerY, kTimerKind, kTimerLabel, &timerValue, nullptr, 0);
    timer.SetVisible(true);
    timer.OnExpired(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_FailCutscene)));
    // The callback belongs to warningMonitor, not to the mission, so the mission's own
    // ClearCallbacks is not enough to cancel it; State_BombExplodes clears the monitor as well.
    WaitFrames(kWarningFrames,
               warningMonitor.MakeCallback(MVK_SCRIPT_FN(cIADWarnTimeMonitor::Callback_TimerOut)));
    SetState(MVK_SCRIPT_FN(cHES_B04::State_ParkBombCar));
}

// Also the way back when the parked car is moved off its spot, which is why it takes back the
// detonatedFromSafety flag.
void cHES_B04::State_ParkBombCar() {
    detonatedFromSafety = 0;
    // Set before the check below, so that State_GetBackInBombCar returns here.
    phase = 9;
    if (!Player().GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cHES_B04::State_GetBackInBombCar));
        return;
    }
    timer.OnExpired(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_FailCutscene)));
    OnDeathOrDone(bombCar, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_BombExplodes)));
    bombCar.OnInWater(MakeCallback(MVK_SCRIPT_FN(cHES_B04::State_Failed_BombCarDestroyed)));
    parkingMarker = CreateMarkerAtPosition(kParkingSpot, 1, 1);
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Cleanup_ParkBombCar)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_PlayerExitVehicle)));
    // A car already standing on the spot moves on at once, without waiting for it to enter the
    // area and without asking the player to park.
    if (parkingMarker.ContainsEntity(bombCar.GetEntity(), kFixedOne)) {
        SetState(MVK_SCRIPT_FN(cHES_B04::State_ExitBombCar));
        return;
    }
    bombCar.OnEnterArea(parkingMarker, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_ParkBombCar_Done)));
    Objective(kParkText, false);
}

void cHES_B04::Cleanup_ParkBombCar() {
    if (parkingMarker.IsValid()) parkingMarker.Clear();
}

void cHES_B04::Callback_ParkBombCar_Done() { SetState(MVK_SCRIPT_FN(cHES_B04::State_ExitBombCar)); }

void cHES_B04::State_ExitBombCar() {
    // Callback_PlayerEnterVehicle ignores phase 10; the states from here on register their own
    // enter and exit callbacks.
    phase = 10;
    bombCar.BringToStop(false);
    timer.OnExpired(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_FailCutscene)));
    // State_LeaveDangerZone and State_DetonateBomb reuse this circle to notice the car being
    // moved, so this state has to run before them.
    parkingCircle.SetCentreRadius(kParkingSpot, kParkingUnits * kFixedOne);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_ExitBombCar_Done)));
    bombCar.OnLeaveArea(parkingCircle, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_ExitBombCarOutOfPosition)));
    Objective(kLeaveCarText, false);
}

void cHES_B04::Callback_ExitBombCar_Done() { SetState(MVK_SCRIPT_FN(cHES_B04::State_LeaveDangerZone)); }
void cHES_B04::Callback_ExitBombCarOutOfPosition() { SetState(MVK_SCRIPT_FN(cHES_B04::State_ParkBombCar)); }

// The player is still within the blast radius, so the flag is cleared: an explosion now kills him
// and fails the mission. Stepping back into the circle from State_DetonateBomb leads here again.
void cHES_B04::State_LeaveDangerZone() {
    detonatedFromSafety = 0;
    bombCar.SetDamagePercent(kBombCarFullDamage);
    timer.OnExpired(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_FailCutscene)));
    Objective(kLeaveZoneText, false);
    // Centred on the parking spot rather than on the car, so the distance to cover does not depend
    // on how the car was parked.
    blastCircle.SetCentreRadius(kParkingSpot, kBlastUnits * kFixedOne);
    Player().OnLeaveArea(blastCircle, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_LeaveDangerZone_Done)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_LeaveDangerZone_EnterVehicle)));
    bombCar.OnLeaveArea(parkingCircle, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_ExitBombCarOutOfPosition)));
    OnDeathOrDone(bombCar, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_BombExplodes)));
}

void cHES_B04::Callback_LeaveDangerZone_EnterVehicle() {
    // Other vehicles are ignored, so the player may drive away in one; only getting back into the
    // bomb car undoes the step.
    if (InBombCar()) SetState(MVK_SCRIPT_FN(cHES_B04::State_ExitBombCar));
}

void cHES_B04::Callback_LeaveDangerZone_Done() {
    ContextHelp().ShowHelp(kDetonateHelp, true, kHelpFrames, true);
    SetState(MVK_SCRIPT_FN(cHES_B04::State_DetonateBomb));
}

void cHES_B04::State_DetonateBomb() {
    // The one place that sets this flag. It holds only while the player stays outside the circle
    // and the car stays parked, as both callbacks below lead to states that clear it.
    detonatedFromSafety = 1;
    Objective(kDetonateText, false);
    timer.OnExpired(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_FailCutscene)));
    Player().OnEnterArea(blastCircle, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_DetonateBomb_LeaveArea)));
    bombCar.OnLeaveArea(parkingCircle, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_ExitBombCarOutOfPosition)));
    OnDeathOrDone(bombCar, MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_BombExplodes)));
}

void cHES_B04::Callback_DetonateBomb_LeaveArea() { SetState(MVK_SCRIPT_FN(cHES_B04::State_LeaveDangerZone)); }

// --- the blast ----------------------------------------------------------------------------------

void cHES_B04::Callback_BombExplodes() { SetState(MVK_SCRIPT_FN(cHES_B04::State_BombExplodes)); }

// Sorts an explosion into three outcomes: before the chase the player looks for a new car; with
// the timer running and the parking spot in reach the hideout goes up; otherwise the mission
// fails.
void cHES_B04::State_BombExplodes() {
    if (timer.Exists()) timer.Destroy();
    // Without this the time warning could still appear after the blast.
    warningMonitor.ClearCallbacks();
    ClearCentredText();
    ClearAllObjectives();
    if (chaseReached == 0) {
        SetState(MVK_SCRIPT_FN(cHES_B04::State_GetCar));
        return;
    }
    if (timerRunning == 1) {
        // Measures from where the car really blew up. If the car's handle is no longer valid, the
        // circle keeps its last centre.
        if (bombCar.IsValid()) blastCircle.SetCentreRadius(bombCar.GetPosition(), kBlastUnits * kFixedOne);
        if (blastCircle.IsPointInside(kParkingSpot, kFixedOne)) {
            SetState(MVK_SCRIPT_FN(cHES_B04::State_HideoutExplodes));
            return;
        }
    }
    // Must come before the wait, which it would otherwise cancel. It also keeps other events from
    // ending the mission during the 60 frames.
    ClearCallbacks();
    WaitFrames(kBlastFailFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B04::SetStateToBombCarDead)));
}

void cHES_B04::State_HideoutExplodes() {
    SetPlayerByteF(kFirstPlayer, 0);
    SetPlayerByteE(kFirstPlayer, 0);
    if (bombCar.IsValid()) blastCircle.SetCentreRadius(bombCar.GetPosition(), kBlastUnits * kFixedOne);
    outro.Start(MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_ExplosionOver)));
    if (enemy.enemyCar.IsValid()) enemy.enemyCar.Explode();
}

void cHES_B04::Callback_ExplosionOver() {
    // Moves only a wreck; a car that is still alive stays where it is.
    if (bombCar.IsValid() && !bombCar.IsAlive()) bombCar.SetPosition(kWreckOutOfSight);
    SetState(MVK_SCRIPT_FN(cHES_B04::State_ExplosionOver));
}

// The blast has destroyed the hideout either way, but it is a pass only if the player was clear of
// it. Otherwise he is burnt and killed here and the mission fails without a text.
void cHES_B04::State_ExplosionOver() {
    if (detonatedFromSafety == 1) {
        WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cHES_B04::SetStateToPassed)));
        return;
    }
    Player().SetOnFire(true);
    Player().SetHealth(0);
    SetState(MVK_SCRIPT_FN(cHES_B04::State_Failed));
}

void cHES_B04::Callback_FailCutscene() { SetState(MVK_SCRIPT_FN(cHES_B04::State_FailCutscene)); }

void cHES_B04::State_FailCutscene() {
    if (timer.Exists()) timer.Destroy();
    // The scene plays only when the player is near the parking spot; from farther away the mission
    // fails directly with the same text.
    if (DistanceUnits(Player().GetPosition(), kParkingSpot) >= kFailSceneUnits) {
        SetState(MVK_SCRIPT_FN(cHES_B04::State_Fail_IAD_Arrived));
        return;
    }
    failScene.Start(requestE.GetIndex(), MakeCallback(MVK_SCRIPT_FN(cHES_B04::Callback_IAD_Fail)));
}

void cHES_B04::Callback_IAD_Fail() { SetState(MVK_SCRIPT_FN(cHES_B04::State_Fail_IAD_Arrived)); }

// --- the ends -------------------------------------------------------------------------------------

void cHES_B04::Fail_EnemyLost() {
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cHES_B04::State_Failed_EnemyLost));
}

void cHES_B04::Fail_EnemyDead() {
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cHES_B04::State_Failed_EnemyDead));
}

void cHES_B04::Fail_PlayerDead() { SetState(MVK_SCRIPT_FN(cHES_B04::State_Failed)); }

// The common end for the pass and for failures with a text. Callbacks are dropped first so that no
// pending event can start another state while the mission closes.
void cHES_B04::EndWith(bool passed, uint32_t kind, uint32_t textId) {
    ClearCallbacks();
    intro.Stop();
    pursuitMonitor.SetState(MVK_SCRIPT_FN(cPursuitMonitor::State_Finished));
    SetGarageServicesFree(0, 0);
    EndMission(passed, kind, textId);
}

void cHES_B04::SetStateToPassed() { SetState(MVK_SCRIPT_FN(cHES_B04::State_Passed)); }
void cHES_B04::SetStateToBombCarDead() { SetState(MVK_SCRIPT_FN(cHES_B04::State_Failed_BombCarDead)); }

void cHES_B04::State_Passed() { EndWith(true, 0, 0); }

// Death, arrest and a blast that caught the player give the bomb shop's
// charge back as every other end does.
void cHES_B04::State_Failed() {
    ClearCallbacks();
    intro.Stop();
    SetGarageServicesFree(0, 0);
    EndMission(false, 0, 0);
}

// Runs 60 frames after the blast. If the player has died by then, his death counts and no bomb car
// text is shown.
void cHES_B04::State_Failed_BombCarDead() {
    if (!Player().IsAlive()) {
        SetState(MVK_SCRIPT_FN(cHES_B04::State_Failed));
        return;
    }
    EndWith(false, kFailKind, kBombCarDeadText);
}

void cHES_B04::State_Failed_EnemyLost() { EndWith(false, kFailKind, kEnemyLostText); }
void cHES_B04::State_Failed_EnemyDead() { EndWith(false, kFailKind, kEnemyDeadText); }
void cHES_B04::State_Fail_IAD_Arrived() { EndWith(false, kFailKind, kIadText); }
// Reached when the bomb car goes into water, hence the text; an explosion goes through
// State_BombExplodes instead.
void cHES_B04::State_Failed_BombCarDestroyed() { EndWith(false, kFailKind, kBombCarWetText); }

namespace {
// Names StartMission as the module's entry point, so the mission's chain of states begins there.
cScriptModule<cHES_B04, &cHES_B04::StartMission> gModule("CHES_B04");
}  // namespace

void RegisterHesB04Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace hesb04
