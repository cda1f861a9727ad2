/*
 * Runs a selling contest in which the player and computer rivals serve the same customers and the
 * first side to ten sales wins. The mission process loads models, plays the intro, then checks
 * both totals once a frame and moves on to a drop-off or a failure. The unit handler has its own
 * timer for spawning customers and rivals, and raises the totals through their callbacks. The deal
 * process runs one trade at a time and answers through a success or a failure handle. Both endings
 * go through ClearUp, and a flag lets only the first of them report the result.
 */
#include "missions/bik_b/bikb02.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/WorldProbes.h"

CBIK_B02 gBIK_B02("CBIK_B02");

void RegisterBikB02Module() { RegisterOverlayModule(kBikB02Descriptor, gBIK_B02); }

namespace bikb02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kWholeSize = kFixedOne;
// Distances are weighed in raw units up to this cap.
constexpr int64_t kDistanceCap = 500000;
constexpr int32_t kRivalPointHidden = 5 * kFixedOne;
constexpr int32_t kRingPointHidden = 2 * kFixedOne;
constexpr int32_t kSlowRivalDrive = 15;
constexpr int32_t kFastRivalDrive = 120;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

// Works in raw fixed-point units and drops the fraction. Points beyond the cap all count as
// equally far, so the callers' <= comparison then settles on the later one in the list.
int64_t CappedDistance(const sFixedVector& a, const sFixedVector& b) {
    const double d = std::sqrt(static_cast<double>(DistanceSquared(a, b)));
    return std::min<int64_t>(static_cast<int64_t>(d), kDistanceCap);
}

uint32_t Now() { return ScriptFrameCounter(); }

}  // namespace

void ShowObjective(uint16_t textId) {
    ClearAllObjectives();
    ClearObjective();
    PrintObjective(textId, kObjectiveFrames, true, true);
}

// Lets the deal and unit processes reach the mission process and, through it, each other. Callers
// test the pointer before using it.
cBIK_B02* MainProcess() { return gBIK_B02.Process(); }

// --- cDealMiniGame ----------------------------------------------------------

bool cDealMiniGame::StartDeal(const Ped& customerPed, const sCallbackHandle& success, const sCallbackHandle& failure) {
    // A refusal leaves the process as it was, with the caller's handles not stored, so neither
    // will fire. It covers a trade already active, a player in a vehicle that cannot be driven,
    // and a customer who is missing, dead or burning. The free-on-foot test applies only to a
    // customer outside a vehicle.
    if (active) return false;
    const ScriptPlayer& player = Player();
    if (player.IsAlive()) {
        const Vehicle inside = player.GetVehicle();
        if (inside.IsValid() && !inside.IsDrivable()) return false;
    }
    if (!customerPed.IsValid() || !customerPed.IsAlive()) return false;
    const bool customerOnFoot = !customerPed.GetVehicle().IsValid();
    if (customerOnFoot && !customerPed.IsFreeOnFoot()) return false;
    if (customerPed.IsOnFire()) return false;
    // The result, handles and hit count belong to one trade, so they are replaced before the state
    // that uses them is entered.
    failed = false;
    successHandle = success;
    failureHandle = failure;
    damageCount = 0;
    customer = customerPed;
    // Each side turns to the other only when not sitting in a vehicle.
    if (customerOnFoot) customer.TurnToFaceEntity(player);
    if (!player.GetVehicle().IsValid()) player.TurnToFaceEntity(customer);
    SetState(MVK_SCRIPT_FN(cDealMiniGame::State_MiniGameActive));
    return true;
}

// Can be called with no trade open, as ClearUp does: without a customer, an active trade or the
// app on screen it only drops callbacks, and the player's control lock is not touched.
void cDealMiniGame::StopMiniGame() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    if (customer.IsValid()) {
        // The selling reminder is for a customer who died without the trade having failed. Paths
        // that break a trade off set failed before calling this, which keeps the reminder off the
        // screen, and so does a player who is dead, wasted or busted.
        if (!customer.IsAlive() && player.IsValid() && player.IsAlive() && !player.IsWastedOrBustedAndAlive() &&
            !player.IsWastedOrBusted() && !failed) {
            ShowObjective(kTextSell);
        }
        customer.Reset();
    }
    if (active || IsPdaAppOpen(kApp)) {
        EndPdaMiniGame();
        if (player.IsValid()) player.SetControlLock(1, 1);
    }
    active = false;
}

void cDealMiniGame::OnEnterState() {
    if (!Player().IsAlive()) return;
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cDealMiniGame::Event_TerminateMiniGame_BustedWasted)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cDealMiniGame::Event_TerminateMiniGame_BustedWasted)));
}

// Sets up everything that can break the trade off, then begins waiting for it to open. For a
// player in a vehicle, getting out or the vehicle catching fire ends it too.
void cDealMiniGame::State_MiniGameActive() {
    const ScriptPlayer& player = Player();
    const Vehicle inside = player.GetVehicle();
    if (player.IsAlive() && inside.IsValid()) {
        player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cDealMiniGame::Event_TerminateMiniGame)));
        inside.OnCatchFire(MakeCallback(MVK_SCRIPT_FN(cDealMiniGame::Event_TerminateMiniGame)));
    }
    // The trade counts as active only with a living customer. Otherwise the call at the end finds
    // the same problem and closes the trade as failed.
    if (customer.IsValid() && customer.IsAlive()) {
        active = true;
        damageCount = 0;
        const sCallbackHandle end = MakeCallback(MVK_SCRIPT_FN(cDealMiniGame::Event_TerminateMiniGame));
        // Damage has its own handler because it may put up with some hits; the events below end
        // the trade at once.
        customer.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cDealMiniGame::Event_CrackHeadDamaged)));
        customer.OnDeath(end);
        customer.OnCaughtFire(end);
        customer.OnThreatened(end);
        customer.OnCollisionThreat(end);
        customer.OnFarFromEntity(player, kBreakOffRange, end);
    }
    Update_DelayMiniGameStart();
}

// Repeats each frame until the player's opening task is over, then starts the trading game. The
// customer is checked on every pass, so a death during the wait is caught before the game opens.
void cDealMiniGame::Update_DelayMiniGameStart() {
    if (!customer.IsValid() || !customer.IsAlive()) {
        ClearCallbacks();
        ClearAllObjectives();
        ClearObjective();
        // Set before StopMiniGame, which would otherwise print the selling reminder for the dead
        // customer.
        failed = true;
        StopMiniGame();
        SetState(MVK_SCRIPT_FN(cDealMiniGame::State_MiniGameInActive));
        return;
    }
    if (Player().HasTask(kOpeningTask, false)) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cDealMiniGame::Update_DelayMiniGameStart)));
        return;
    }
    ClearAllObjectives();
    ClearObjective();
    RaiseLevel();
    // The sales bars stay hidden during the trade and come back in Event_ShowDrugMeters.
    if (cBIK_B02* main = MainProcess()) main->unitHandler.HideBars(true);
    const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(cDealMiniGame::Event_MiniGameDone));
    // A task the player refuses never calls back: the trade would stay
    // open with no rival or other customer let in, so it breaks off.
    if (!Player().StartQuickTradingGame(done, level, firstGame ? 1 : 0)) {
        firstGame = false;
        Event_TerminateMiniGame();
        return;
    }
    firstGame = false;
}

// Sets a floor of one and does not add to the level: 0 becomes 1, while 3 stays 3. Together with
// LowerLevel, a level of 3 gives games at 3, 2, 1 and then 1 again as trades succeed.
void cDealMiniGame::RaiseLevel() { level = std::max(level, 1); }

void cDealMiniGame::LowerLevel() { level = std::max(level - 1, 0); }

void cDealMiniGame::Event_MiniGameDone() {
    if (active) {
        // The result is read here because entering the inactive state closes the mini-game. If the
        // trade is no longer active, its result is not asked for and it counts as failed.
        failed = IsMiniGameFailed();
        if (!failed) LowerLevel();
    } else {
        failed = true;
    }
    SetState(MVK_SCRIPT_FN(cDealMiniGame::State_MiniGameInActive));
}

// The common way out for a broken trade. The inactive state calls StopMiniGame again, which finds
// the customer and the active flag already cleared, and then leads to the failure handle.
void cDealMiniGame::Event_TerminateMiniGame() {
    ClearCallbacks();
    ClearAllObjectives();
    ClearObjective();
    failed = true;
    StopMiniGame();
    SetState(MVK_SCRIPT_FN(cDealMiniGame::State_MiniGameInActive));
}

void cDealMiniGame::Event_CrackHeadDamaged() {
    if (customer.IsValid() && customer.IsAlive() && customer.GetHealth() <= kWeakHealth) {
        ++damageCount;
        if (damageCount < kTolerated) {
            // The damage watch is one-shot: armed again for the next hit.
            customer.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cDealMiniGame::Event_CrackHeadDamaged)));
            return;
        }
    }
    Event_TerminateMiniGame();
}

// Unlike Event_TerminateMiniGame this does not enter the inactive state, so neither result handle
// fires. The mission's own death and arrest listener takes over from here.
void cDealMiniGame::Event_TerminateMiniGame_BustedWasted() {
    ClearCallbacks();
    ClearAllObjectives();
    ClearObjective();
    StopMiniGame();
}

// The caller does not hear the result at once: the handle fires only after kBarsBackFrames,
// together with the return of the bars.
void cDealMiniGame::State_MiniGameInActive() {
    StopMiniGame();
    WaitFrames(kBarsBackFrames, MakeCallback(MVK_SCRIPT_FN(cDealMiniGame::Event_ShowDrugMeters)));
}

void cDealMiniGame::Event_ShowDrugMeters() {
    ClearCallbacks();
    if (cBIK_B02* main = MainProcess()) main->unitHandler.HideBars(false);
    if (failed) {
        failureHandle.Fire();
    } else {
        successHandle.Fire();
    }
}

// --- cUnitHandler -----------------------------------------------------------

cUnitHandler::~cUnitHandler() {
    DestroyBars();
    if (copCarModel.GetResourceId() != kNoResourceId) copCarModel.Release();
    if (rivalCarModel.GetResourceId() != kNoResourceId) rivalCarModel.Release();
}

void cUnitHandler::CreateCokeHead(size_t slot, int32_t ringIndex) {
    const sSpawnPoint& spawn = kCustomerRing[static_cast<size_t>(ringIndex)];
    cCokeHead& customer = customers[slot];
    if (!customer.Create(spawn.point, spawn.heading, ringIndex)) return;
    // Connected only after a successful Create, so a slot that could not be filled has no sale to
    // report.
    customer.playerDealDone = MakeCallback(MVK_SCRIPT_FN(cUnitHandler::Event_PlayerDealComplete));
}

void cUnitHandler::Setup() {
    nextSpawnPoint = 0;
    // Customers take the ring points in order, and the index ends one past the last point used
    // without wrapping. SpawnCokeHead reads the ring at that index, so the ring must have more
    // points than there are customer slots.
    for (size_t i = 0; i < customers.size(); ++i) {
        CreateCokeHead(i, nextSpawnPoint);
        ++nextSpawnPoint;
    }
    playerSales = 0;
    rivalsPresent = 0;
    rivalsAllowed = 0;
    rivalSales = 0;
    rivalBarUses = 0;
    nextRivalTime = 0;
    // Counted from this call, which the mission makes after the intro, so the intro does not use
    // up the player's head start.
    firstRivalTime = static_cast<int32_t>(Now()) + kFirstRivalFrames;
}

void cUnitHandler::ShowPlayerBar() {
    if (playerBar.IsValid()) playerBar.Destroy();
    if (!playerBar.Create(MissionHudLeftX(), 200, 13, 12, kBarFull, kTextPlayerBar)) return;
    playerBar.SetValue(0, false);
    playerBar.SetVisible(true);
}

void cUnitHandler::ShowRivalBar() {
    if (rivalBar.IsValid()) rivalBar.Destroy();
    if (!rivalBar.Create(MissionHudLeftX(), 256, 1, 2, kBarFull, kTextRivalBar)) return;
    rivalBar.SetValue(0, false);
    rivalBar.SetVisible(true);
}

void cUnitHandler::HideBars(bool hidden) {
    if (playerBar.IsValid()) playerBar.SetHidden(hidden);
    if (rivalBar.IsValid()) rivalBar.SetHidden(hidden);
}

void cUnitHandler::DestroyBars() {
    if (playerBar.IsValid()) {
        playerBar.SetHidden(true);
        playerBar.Destroy();
    }
    if (rivalBar.IsValid()) {
        rivalBar.SetHidden(true);
        rivalBar.Destroy();
    }
}

// Renews its own timer, so it is called once to start and runs until the callbacks are cleared.
// One pass adds at most one rival and one customer.
void cUnitHandler::Update() {
    const int32_t now = static_cast<int32_t>(Now());
    // Brings in a rival even if the player sells nothing. The test for zero allowed rivals makes
    // this happen once; after a first sale, Event_PlayerDealComplete has already raised the limit.
    if (now > firstRivalTime && rivalsAllowed == 0 && playerSales == 0) {
        rivalsAllowed = 1;
        nextRivalTime = now + kLateRivalFrames;
    }
    SpawnRival();
    SpawnCokeHead();
    WaitFrames(kUpdateFrames, MakeCallback(MVK_SCRIPT_FN(cUnitHandler::Update)));
}

void cUnitHandler::SpawnRival() {
    const int32_t now = static_cast<int32_t>(Now());
    if (now < nextRivalTime || rivalsPresent >= rivalsAllowed) return;
    const cBIK_B02* main = MainProcess();
    // No rival arrives while a trade is open or its app is on screen. The time is not moved on, so
    // the next update tries again.
    if ((main != nullptr && main->dealMiniGame.active) || IsPdaAppOpen(cDealMiniGame::kApp)) return;
    auto slot = std::find_if(rivals.begin(), rivals.end(), [](const cRival& rival) { return rival.free; });
    if (slot == rivals.end()) return;
    const int32_t point = PickRivalSpawnPoint(Player().GetPosition());
    // All rival points are in view, so nothing appears in front of the player and a later update
    // retries.
    if (point < 0) return;
    const sSpawnPoint& spawn = kRivalPoints[static_cast<size_t>(point)];
    // The lower drive value holds for 0 or 1 player sales; from the second sale on, new rivals get
    // the higher one.
    const int32_t drive = playerSales > 1 ? kFastRivalDrive : kSlowRivalDrive;
    if (!slot->Create(rivalCarModel, spawn.point, spawn.heading, drive)) return;
    slot->dealerDead = MakeCallback(MVK_SCRIPT_FN(cUnitHandler::Event_DealerDead));
    slot->dealComplete = MakeCallback(MVK_SCRIPT_FN(cUnitHandler::Event_RivalDealComplete));
    ShowObjective(kTextRivalCame);
    nextRivalTime = static_cast<int32_t>(Now()) + RandomInt(150, 300);
    ++rivalsPresent;
    ++rivalBarUses;
    // The rival bar first appears with the first rival, when the rivals' total is still zero,
    // matching the value the bar starts with.
    if (rivalBarUses == 1) ShowRivalBar();
}

// Picks the point nearest to the given position among those out of the player's sight, or returns
// -1 if there is none. On a tie the later one wins: distances 400, 300, 300 give index 2.
int32_t cUnitHandler::PickRivalSpawnPoint(const sFixedVector& from) const {
    int32_t best = -1;
    int64_t bestDistance = 0;
    for (size_t i = 0; i < kRivalPoints.size(); ++i) {
        if (IsPointVisible(kRivalPoints[i].point, kRivalPointHidden, kFirstPlayer)) continue;
        const int64_t distance = CappedDistance(kRivalPoints[i].point, from);
        if (best < 0 || distance <= bestDistance) {
            best = static_cast<int32_t>(i);
            bestDistance = distance;
        }
    }
    return best;
}

void cUnitHandler::SpawnCokeHead() {
    auto slot = std::find_if(customers.begin(), customers.end(), [](const cCokeHead& c) { return c.free; });
    if (slot == customers.end()) return;
    const bool taken = std::any_of(customers.begin(), customers.end(),
                                   [&](const cCokeHead& c) { return !c.free && c.spawnIndex == nextSpawnPoint; });
    // A ring point whose customer is still around is passed over, and the next one is tried on the
    // following update.
    if (taken) {
        nextSpawnPoint = (nextSpawnPoint + 1) % static_cast<int32_t>(kCustomerRing.size());
        return;
    }
    // The index stays where it is, so the spawn waits until this point is out of view instead of
    // moving to another.
    if (IsPointVisible(kCustomerRing[static_cast<size_t>(nextSpawnPoint)].point, kRingPointHidden, kFirstPlayer)) {
        return;
    }
    CreateCokeHead(static_cast<size_t>(slot - customers.begin()), nextSpawnPoint);
    nextSpawnPoint = (nextSpawnPoint + 1) % static_cast<int32_t>(kCustomerRing.size());
}

// Uses the same nearest-wins rule as PickRivalSpawnPoint, but only over customers open to a rival.
// It returns -1 when none is, so the result has to be checked before it is used as an index.
int32_t cUnitHandler::FindCokeHeadForRival(const sFixedVector& point) const {
    int32_t best = -1;
    int64_t bestDistance = 0;
    for (size_t i = 0; i < customers.size(); ++i) {
        const cCokeHead& customer = customers[i];
        if (!customer.IsOpenForRival()) continue;
        const int64_t distance = CappedDistance(customer.ped.GetPosition(), point);
        if (best < 0 || distance <= bestDistance) {
            best = static_cast<int32_t>(i);
            bestDistance = distance;
        }
    }
    return best;
}

// Counts the sale and sets the pace: the first sale allows one rival, the third allows two and the
// fifth brings the pretend cops. The total rises by one per call, so each equality test matches
// once.
void cUnitHandler::Event_PlayerDealComplete() {
    playerSales = std::min(playerSales + 1, kSalesToWin);
    if (playerBar.IsValid()) playerBar.SetValue(BarValue(playerSales), true);
    if (cBIK_B02* main = MainProcess()) main->firstSaleMade = true;
    // The winning sale prints nothing and unlocks nothing; State_MainUpdate sees the total and
    // moves to the drop-off.
    if (playerSales >= kSalesToWin) return;
    ShowObjective(kTextSale);
    const int32_t now = static_cast<int32_t>(Now());
    if (playerSales == 1 && rivalsAllowed == 0) {
        rivalsAllowed = 1;
        nextRivalTime = now + RandomInt(150, 300);
    }
    if (playerSales == 3 && rivalsAllowed == 1) {
        rivalsAllowed = 2;
        nextRivalTime = now + RandomInt(150, 300);
    }
    if (playerSales == 5) StartPretendCops();
}

void cUnitHandler::Event_DealerDead() {
    // Replaces any earlier waiting time, so the next rival comes no sooner than kDeadRivalFrames
    // after this one's death.
    nextRivalTime = static_cast<int32_t>(Now()) + kDeadRivalFrames;
    rivalsPresent = std::max(rivalsPresent - 1, 0);
}

// The first rival sale has its own text. From 2 to 9, the text for being ahead shows only when the
// rivals lead with an even total: 4 against 2 gives it, while 5 against 2 and 4 against 5 give the
// plain one. The tenth returns 0, which the caller takes as no message.
uint16_t cUnitHandler::RivalSaleText(int32_t rivals, int32_t players) {
    if (rivals == 1) return kTextRivalFirstSale;
    if (rivals < 2 || rivals > 9) return 0;
    if (rivals <= players) return kTextRivalSale;
    return rivals % 2 != 0 ? kTextRivalSale : kTextRivalAhead;
}

void cUnitHandler::Event_RivalDealComplete() {
    rivalSales = std::min(rivalSales + 1, kSalesToWin);
    if (rivalBar.IsValid()) rivalBar.SetValue(BarValue(rivalSales), true);
    const uint16_t text = RivalSaleText(rivalSales, playerSales);
    if (text != 0) ShowObjective(text);
}

void cUnitHandler::StartPretendCops() {
    for (cPretendCop* cop : {&pretendCopCar.driverCop, &pretendCopCar.secondCop}) {
        cop->blipScale = kCopBlipScale;
        cop->accuracy = kCopAccuracy;
        // A cop already in play gets the accuracy directly as well as through the stored field.
        if (cop->IsLive()) cop->ped.SetAccuracy(kCopAccuracy);
    }
    pretendCopCar.StartAutoCreate(copCarModel.GetIndex(), 15, 3, 0, 300, 0);
}

void cUnitHandler::StartDropOff() {
    // Stops the spawn timer first, otherwise Update would refill the customer slots being emptied
    // below. The pretend cop car is left alone until ReleaseAll.
    ClearCallbacks();
    for (cCokeHead& customer : customers) customer.Cleanup();
    for (cRival& rival : rivals) {
        if (!rival.free) rival.SetState(MVK_SCRIPT_FN(cRival::State_NoCar));
    }
    DestroyBars();
    Update_Stage2();
}

// Checks each frame whether the player has come within kStageTwoRadius of the drop-off, and then
// lets go of the remaining units.
void cUnitHandler::Update_Stage2() {
    Area circle;
    circle.SetCentreRadius(kDropOffPoint, kStageTwoRadius);
    if (circle.ContainsEntity(Player().GetEntity(), kWholeSize)) {
        ReleaseAll();
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cUnitHandler::Update_Stage2)));
}

// Reached from Update_Stage2 and again from ClearUp, so slots that are free and hold no ped or car
// are skipped.
void cUnitHandler::ReleaseAll() {
    ClearCallbacks();
    for (cCokeHead& customer : customers) {
        if (!customer.free || customer.ped.IsValid()) customer.Cleanup();
    }
    for (cRival& rival : rivals) {
        if (!rival.free || rival.car.IsValid()) rival.Dismiss();
    }
    pretendCopCar.ClearCallbacks();
    // The police level is lowered while the car is still held, before Dismiss lets it go.
    if (pretendCopCar.IsCarAlive()) pretendCopCar.vehicle.SetPoliceLevel(0);
    pretendCopCar.Dismiss();
    DestroyBars();
}

// --- cBIK_B02 ---------------------------------------------------------------

cBIK_B02::~cBIK_B02() {
    for (auto it = models.rbegin(); it != models.rend(); ++it) {
        if (it->GetResourceId() != kNoResourceId) it->Release();
    }
}

void cBIK_B02::Init() {
    LoadMissionText("BIK_B02");
    rivalWon = false;
    firstSaleMade = false;
    NameEndPaths(MVK_SCRIPT_FN(cBIK_B02::Event_PlayerDeadBusted), MVK_SCRIPT_FN(cBIK_B02::Failed),
                 MVK_SCRIPT_FN(cBIK_B02::Passed));
    SetState(MVK_SCRIPT_FN(cBIK_B02::LoadResources));
}

// Puts the death and arrest listeners back when a state is entered, so they cover the intro, the
// selling and the drop-off alike.
void cBIK_B02::OnEnterState() {
    if (!Player().IsAlive()) return;
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cBIK_B02::Event_PlayerDeadBusted)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cBIK_B02::Event_PlayerDeadBusted)));
}

void cBIK_B02::LoadResources() {
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kModels[i]);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cBIK_B02::DoneLoadResources)));
}

void cBIK_B02::DoneLoadResources() { SetState(MVK_SCRIPT_FN(cBIK_B02::State_PlayIntro)); }

void cBIK_B02::State_PlayIntro() {
    intro.completion = MakeCallback(MVK_SCRIPT_FN(cBIK_B02::Event_PlayIntroComplete));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cBIK_B02::Event_PlayIntroComplete() { SetState(MVK_SCRIPT_FN(cBIK_B02::State_Setup)); }

void cBIK_B02::State_Setup() {
    SetPlayerByteE(kFirstPlayer, 50);
    SetPlayerByteF(kFirstPlayer, 25);
    SetAmbientTaxisEnabled(false, true, true, true);
    Player().SetPercentParam(50);
    // Each copy holds its own reference to the model.
    unitHandler.rivalCarModel.Request(kModels[0]);
    unitHandler.copCarModel.Request(kModels[1]);
    unitHandler.Setup();
    SetState(MVK_SCRIPT_FN(cBIK_B02::State_Main));
}

// Runs once to print the opening texts and start two separate loops: the unit handler's timer and
// the per-frame check. The check is its own method so that repeating it does not print or restart
// anything.
void cBIK_B02::State_Main() {
    ClearObjective();
    PrintCentredText(kTextDealingStarts, 0, kObjectiveFrames, 1);
    PrintObjective(kTextSell, kObjectiveFrames, true, true);
    unitHandler.ShowPlayerBar();
    unitHandler.Update();
    State_MainUpdate();
}

// The unit handler caps both totals at kSalesToWin, so that constant and the limit of 9 used here
// have to agree; a cap below ten would keep either side from winning.
void cBIK_B02::State_MainUpdate() {
    // The player's count first: his tenth sale wins a frame the rivals
    // also reach ten in.
    if (unitHandler.playerSales > 9) {
        SetState(MVK_SCRIPT_FN(cBIK_B02::State_DropOff));
        return;
    }
    if (unitHandler.rivalSales > 9) {
        // Set before entering Failed, which reads it to choose the ending text.
        rivalWon = true;
        SetState(MVK_SCRIPT_FN(cBIK_B02::Failed));
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cBIK_B02::State_MainUpdate)));
}

void cBIK_B02::State_DropOff() {
    unitHandler.StartDropOff();
    PrintObjective(kTextDropOff, kObjectiveFrames, true, true);
    // Made before the route, which takes the marker as an argument.
    dropOffMarker = CreateMarkerAtPosition(kDropOffPoint, 1, 1);
    SetGpsRouteToLocation(kDropOffPoint, false, kTextDropOffRoute, kRouteKind, dropOffMarker);
    Player().OnNearPoint(kDropOffPoint, kDropOffRange, MakeCallback(MVK_SCRIPT_FN(cBIK_B02::Event_DropOffComplete)));
}

void cBIK_B02::Event_DropOffComplete() {
    // A player lost on the way may lie within the drop-off's reach: the
    // fail under way keeps its wait.
    if (!cMissionFrame::IsPlayerInPlay()) return;
    ClearCallbacks();
    const Vehicle inside = Player().GetVehicle();
    if (inside.IsValid()) inside.BringToStop(true);
    SetState(MVK_SCRIPT_FN(cBIK_B02::State_PlayOutro));
}

// Runs twice on a win, from State_PlayOutro and from Passed, and also on a failure before any
// drop-off marker was made. Whatever is added here must bear being repeated or having nothing to
// clear.
void cBIK_B02::ClearUp() {
    dropOffMarker.Clear();
    ClearGpsRoute(true);
    dealMiniGame.StopMiniGame();
    unitHandler.ReleaseAll();
}

void cBIK_B02::State_PlayOutro() {
    ClearUp();
    outro.completion = MakeCallback(MVK_SCRIPT_FN(cBIK_B02::Event_PlayOutroComplete));
    outro.SetState(MVK_SCRIPT_FN(cOutro::Begin));
}

void cBIK_B02::Event_PlayOutroComplete() {
    ClearCallbacks();
    WaitFrames(kPassFrames, MakeCallback(MVK_SCRIPT_FN(cBIK_B02::Callback_Pass)));
}

void cBIK_B02::Callback_Pass() { SetState(MVK_SCRIPT_FN(cBIK_B02::Passed)); }

void cBIK_B02::Callback_Fail() { SetState(MVK_SCRIPT_FN(cBIK_B02::Failed)); }

void cBIK_B02::Passed() {
    ClearCallbacks();
    ClearUp();
    Player().SetWantedLevel(0, false, true, true);
    // Whichever of Passed and Failed comes first reports the result; a later one still clears up
    // but does not end the mission again.
    if (reported) return;
    reported = true;
    EndMission(true, 0, 0);
}

void cBIK_B02::Event_PlayerDeadBusted() {
    // The whole || test decides the wait, as ?: binds more loosely: an open trade or its app gives
    // kDealFailFrames, anything else kFailFrames.
    const int32_t frames = dealMiniGame.active || IsPdaAppOpen(cDealMiniGame::kApp) ? kDealFailFrames : kFailFrames;
    WaitFrames(frames, MakeCallback(MVK_SCRIPT_FN(cBIK_B02::Callback_Fail)));
}

void cBIK_B02::Failed() {
    ClearCallbacks();
    ClearUp();
    // The player can still die or be arrested once the outro has begun, so a failure has to call
    // it off too.
    outro.Abandon();
    if (reported) return;
    reported = true;
    // Losing to the rivals ends with its own text; death and arrest leave the flag false and end
    // without one.
    if (rivalWon) {
        ClearAllObjectives();
        EndMission(false, 3, kTextRivalsWon);
        return;
    }
    EndMission(false, 0, 0);
}

}  // namespace bikb02

// --- CBIK_B02 ---------------------------------------------------------------

