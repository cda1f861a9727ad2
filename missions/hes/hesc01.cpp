/*
 * Runs the first half of the mission as a state machine. Each state arms callbacks, and small
 * relay methods turn them into the next SetState, from INTRO through the drive, the reveal scene
 * and the shoot-out to SPLITSCENE, which hands on to PIPES. Vedezo's ped changes keeper on the
 * way: the intro scene holds him first, then the buddy, which lends him to the reveal scene and
 * gives him up to the split scene. The fail states can cut in; they check that no result has been
 * reported, reopen the gates and lift the player's restrictions before they end the mission.
 */
#include "missions/hes/hesc01.h"

#include "engine/core/FrameCounters.h"
#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/GateManager.h"
#include "missions/hes/hesc01handles.h"
#include "missions/main/MainScript.h"
#include "missions/main/TripSkip.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/LocationSearches.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PickupCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/WaitKindWalks.h"
#include "script/runtime/WorldProbes.h"

namespace hesc01 {

namespace {

constexpr const char* kTextTable = "HES_C01";
constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredFrames = 210;
constexpr int32_t kFadeFrames = 15;
// Vedezo's maximum speed index in the shoot-out: a sprint.
constexpr int32_t kSprintGait = 3;
constexpr int32_t kTolerance = 4096;
constexpr int32_t kRevealCarModel = 3;
constexpr int32_t kStartCarHeading = 5;
constexpr int32_t kStartCarColour = 3;
constexpr int32_t kVedezoDamage = 20;
constexpr int32_t kBuddyBlipType = 9;
constexpr int32_t kBuddyBlipScale = 2048;
constexpr int32_t kCoverPropClass = 135;

struct sPlacedProp {
    sFixedVector point;
    int32_t heading;
};
// SHOOTOUT puts these five rows into coverProps[0] to coverProps[4]. The array has seven slots, so
// code that walks it must test each handle.
constexpr std::array<sPlacedProp, cHES_C01::kPlacedProps> kCoverPropRows{{
    {{-1729904, 1659944, 0}, 30},
    {{-1733959, 1679646, 0}, 0},
    {{-1715527, 1680588, 0}, 70},
    {{-1772216, 1594368, 0}, -20},
    {{-1770127, 1583308, 0}, 10},
}};

// The grunt field is the index into the grunts array, so a row's place in the table doesn't decide
// its slot.
struct sGruntRow {
    int32_t grunt;
    sFixedVector start;
    sFixedVector mark;
    int32_t group;
    bool sight, drop, strafe;
};
// Index 1 has no row: eight rows serve nine slots, and SPLITSCENE leaves grunts[1] uncreated.
constexpr std::array<sGruntRow, 8> kGruntRows{{
    {0, {-1711636, 1624064, 0}, {-1729003, 1574625, 0}, 0, false, false, false},
    {2, {-1692467, 1628323, 0}, {-1702830, 1602068, 0}, 0, false, true, false},
    {3, {-1765294, 1693736, 0}, {-1759928, 1665228, 0}, 1, false, false, false},
    {4, {-1779425, 1707008, 0}, {-1763983, 1703239, 0}, 1, false, false, false},
    {5, {-1691156, 1713356, 0}, {-1694474, 1696645, 0}, 1, false, false, false},
    {6, {-1864048, 1653309, 0}, {-1842176, 1664000, 0}, 2, false, false, false},
    {7, {-1854791, 1642905, 0}, {-1818910, 1656258, 0}, 3, false, false, false},
    {8, {-1867980, 1710284, 0}, {-1836113, 1695088, 0}, 2, false, false, false},
}};

struct sPickupRow {
    int32_t type;
    sFixedVector point;
    int32_t value;
};
// Row i becomes pickups[i]. The loop in SPLITSCENE is bounded by the pickups array, so the table
// must not be shorter than it.
constexpr std::array<sPickupRow, 4> kPickupRows{{
    {1, {-1720483, 1668751, 0}, 0},
    {1, {-1843404, 2262753, 0}, 0},
    {1, {-1544806, 2734243, 0}, 0},
    {15, {-1805230, 1586790, 0}, 60},
}};

// Null until Start runs, not just until the process is constructed, so users must test it.
cHES_C01* gMain = nullptr;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
PlayerIndexHandle FirstPlayer() { return GetPlayer(kFirstPlayer); }

bool PlayerInside(const Area& area) { return area.ContainsEntity(Player().GetEntity(), kTolerance); }

void Objective(uint16_t textId, int32_t frames) { PrintObjective(textId, frames, true, true); }

void Centred(uint16_t textId) { PrintCentredText(textId, 0, kCentredFrames, 1); }

// Takes markers as well as plain areas; OnEnterState passes objectiveMarker.
void ClearIfValid(Area& area) {
    if (area.IsValid()) area.Clear();
}

// When the list is full the point is dropped silently.
void AddSkipPoint(const sFixedVector& point, int32_t heading) {
    if (TripSkip().SkipPointCount() < cTripSkip::kMaxSkipPoints) TripSkip().AddSkipPoint(point, heading);
}

// The grunts' and Vedezo's waits on the flow's grunt alarm.
class cGruntAlarmKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "HES_C01 grunt alarm"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    // Adds no rows while no mission process is running. Otherwise the lambda fills in the fields
    // that are the same for each subscriber of the alarm.
    void ListWaits(cScriptWaitList& list) const override {
        const cHES_C01* main = gMain;
        if (main == nullptr) return;
        wait_kind_walks::AddSubscribers(list, main->gruntAlarm, [&](sScriptWait& row) {
            row.subject = "the grunt alarm";
            row.when = "when the player enters a pipes trigger or the lurkers' end area";
            row.ownerProcess = ScriptProbe().IdOf(*main);
            row.word = 0;
        });
    }

private:
    static constexpr std::array<std::string_view, 1> kHolders = {"cHES_C01"};
};

// Constant initialisation makes this object ready before any constructor can register it, and its
// static lifetime lets it outlast the mission process.
constinit cGruntAlarmKind gGruntAlarm;

}  // namespace

const iScriptWaitKind& GruntAlarmWaitKind() { return gGruntAlarm; }

cHES_C01* MainProcess() { return gMain; }

cHES_C01::cHES_C01() {
    ScriptProbe().RegisterWaitKind(gGruntAlarm);
    // The event has to be set up before any fighter subscribes to it.
    InitEvent(gruntAlarm);
}

cHES_C01::~cHES_C01() {
    // The comparison keeps the end of one process from clearing a pointer that another has since
    // set.
    if (gMain == this) gMain = nullptr;
}

// --- start, the hook and the shared steps ------------------------------------------

void cHES_C01::Start() {
    // Set before anything else, so code reached from the steps below can already find the process.
    gMain = this;
    LoadMissionText(kTextTable);
    // The four entries of kModels are split in order: 11 and 44 go to heldModels, 2 and 0 to
    // carModels. INTRO_End builds the start car from carModels[0], which is model 2.
    heldModels[0].Request(kModels[0]);
    heldModels[1].Request(kModels[1]);
    carModels[0].Request(kModels[2]);
    carModels[1].Request(kModels[3]);
    SetGates(kGateClosed);
    AddSkipPoint(kSkipPoint1, kSkipHeading1);
    AddSkipPoint(kSkipPoint2, kSkipHeading2);
    allyGroup.Create();
    enemyGroup.Create();
    allyGroup.SetIssuesTasks(false);
    enemyGroup.SetIssuesTasks(false);
    // The arguments are matched by position, and MISSION_FAILED fills the first two places.
    NameEndPaths(MVK_SCRIPT_FN(cHES_C01::MISSION_FAILED), MVK_SCRIPT_FN(cHES_C01::MISSION_FAILED),
                 MVK_SCRIPT_FN(cHES_C01::FAILED_VEDEZOLOST), MVK_SCRIPT_FN(cHES_C01::FAILED_VEDEZODEAD),
                 MVK_SCRIPT_FN(cHES_C01::FAILED_VEDEZODEAD_FadedOut), MVK_SCRIPT_FN(cHES_C01::CLEANUP),
                 MVK_SCRIPT_FN(cHES_C01::CLEANUP_FadedOut), MVK_SCRIPT_FN(cHES_C01::SKIPTOPART2),
                 MVK_SCRIPT_FN(cHES_C01::SKIPTOPART2_FadedOut), MVK_SCRIPT_FN(cHES_C01::SKIPTOPART2_Waited));
    // The intro creates peds, so the first state waits for the models.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cHES_C01::Init_ResourcesLoaded)));
}

// Steps common to the states. The old objective marker goes, so a state that wants one must create
// its own, and the death and arrest callbacks are armed here so that single states needn't do it.
void cHES_C01::OnEnterState() {
    ClearIfValid(objectiveMarker);
    if (!cMissionFrame::IsPlayerInPlay()) return;
    Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cHES_C01::GLOBAL_PlayerDead)));
    Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cHES_C01::GLOBAL_PlayerBusted)));
}

void cHES_C01::SetGates(int32_t mode) const {
    if (!gScriptMain.HasGateManager()) return;
    cGateManager& gates = gScriptMain.GateManager();
    gates.SetGateModeAt(kGate1, mode);
    gates.SetGateModeAt(kGate2, mode);
}

// True is the free setting. The shoot-out passes false, which keeps the player out of vehicles,
// and RestoreRestrictions passes true.
void cHES_C01::SetRestrictions(bool on) const {
    Player().SetFlagBit17(on);
    Player().SetCanEnterVehicles(on);
}

void cHES_C01::RestoreRestrictions() const { SetRestrictions(true); }

// Takes a relay instead of the state itself, so that both routes, the direct call and the fade's
// callback, enter the next state through SetState.
void cHES_C01::FadeOutThen(const sScriptFn<cHES_C01>& relay) {
    if (IsFadedOut(FirstPlayer(), true, false)) {
        (this->*relay.function)();
        return;
    }
    FadeOut(FirstPlayer(), kFadeFrames, MakeCallback(relay), true, true);
}

bool cHES_C01::WatchVedezo(const sScriptFn<cHES_C01>& dead) {
    // Stored before the test below, so there is no gap in which his death would go unnoticed.
    vedezo.deadCallback = MakeCallback(dead);
    if (IsAlive(vedezo.vedezo)) return true;
    (this->*dead.function)();
    return false;
}

void cHES_C01::SetStateToFAILED_VEDEZODEAD_FadedOut() {
    SetState(MVK_SCRIPT_FN(cHES_C01::FAILED_VEDEZODEAD_FadedOut));
}
void cHES_C01::SetStateToCLEANUP_FadedOut() { SetState(MVK_SCRIPT_FN(cHES_C01::CLEANUP_FadedOut)); }
void cHES_C01::SetStateToSKIPTOPART2_FadedOut() { SetState(MVK_SCRIPT_FN(cHES_C01::SKIPTOPART2_FadedOut)); }

// With upToAction 3 and targetAction 5, a Vedezo at action 4 is left alone, while one at 3 gets
// target 5. If he is advancing already, just the target changes and ADVANCE is not entered again.
void cHES_C01::SendVedezoTo(int32_t upToAction, int32_t targetAction) {
    if (vedezo.currentAction > upToAction) return;
    vedezo.targetAction = targetAction;
    if (vedezo.advancing == 0) vedezo.SetState(MVK_SCRIPT_FN(cVedezo::ADVANCE));
}

void cHES_C01::KeepBody(const Ped& body) {
    // The counter runs on and the remainder picks the slot: calls 0, 1 and 2 fill the three slots,
    // and call 3 comes back to slot 0 and lets go of the body from call 0.
    Ped& slot = bodyRing[static_cast<size_t>(bodyRingCounter % kBodyRing)];
    if (slot.IsValid()) slot.Reset();
    slot.Assign(body);
    ++bodyRingCounter;
}

// The callbacks are cleared first so that the buddy can't call into a state while he is taken
// apart. SPLITSCENE passes false because the scene it has just started needs the ped.
void cHES_C01::ReleaseBuddy(bool deletePed) {
    buddy.ClearCallbacks();
    if (deletePed && buddy.actor.ped.IsValid()) buddy.actor.ped.Delete(0);
    buddy.actor.DeleteEntities();
    if (buddy.leader.IsValid()) buddy.leader.Reset();
    if (buddy.group.IsValid()) buddy.group.Reset();
    buddy.SetBlip(0, 0, 1);
}

// Can be called at any stage: each actor is tested, so those not yet created or already gone are
// skipped. Vedezo is looked for twice, since he is the buddy in the first half and a fighter of
// his own later.
void cHES_C01::CleanUpActors() {
    vedezo.healthBar.Destroy();
    if (buddy.actor.ped.IsValid()) ReleaseBuddy(true);
    if (vedezo.vedezo.IsValid()) {
        vedezo.healthBar.Destroy();
        // The flag is set before the state change so that INVALID finds it; the grunts and the
        // rocket man follow the same order.
        vedezo.deleteFlag = 1;
        vedezo.SetState(MVK_SCRIPT_FN(cVedezo::INVALID));
    }
    for (cGrunt& grunt : grunts) {
        if (!grunt.ped.IsValid()) continue;
        grunt.deleteFlag = 1;
        grunt.SetState(MVK_SCRIPT_FN(cGrunt::INVALID));
    }
    for (DynamicProp& prop : coverProps) {
        if (prop.IsValid()) prop.Delete(0);
    }
    if (rocketMan.ped.IsValid()) {
        rocketMan.deleteFlag = 1;
        rocketMan.SetState(MVK_SCRIPT_FN(cRocketMan::INVALID));
    }
    for (cLurker& lurker : lurkers) {
        if (lurker.ped.IsValid()) lurker.Remove(true);
    }
    for (cBreacher& breacher : breach.breachers) {
        if (breacher.ped.IsValid()) breacher.Remove(true);
    }
}

// --- the first half -----------------------------------------------------------------

void cHES_C01::Init_ResourcesLoaded() { SetState(MVK_SCRIPT_FN(cHES_C01::INTRO)); }

void cHES_C01::INTRO() {
    const sCallbackHandle end = MakeCallback(MVK_SCRIPT_FN(cHES_C01::INTRO_End));
    intro.vedezo.Assign(creation::CreatePed(kVedezoPedType, kVedezoVariant, kFirstPlayer));
    intro.vedezo.SetPosition(kStart);
    intro.vedezo.TurnToFacePoint(kStartFacing);
    // The ped and the end handle must be in place before BEGIN starts the scene.
    intro.endHandle = end;
    intro.SetState(MVK_SCRIPT_FN(cIntro::BEGIN));
}

// Takes Vedezo back from the scene and makes him the player's buddy. The local handle is assigned
// before the scene's is reset, so he is held throughout.
void cHES_C01::INTRO_End() {
    Ped ped;
    ped.Assign(intro.vedezo);
    intro.vedezo.Reset();
    intro.endHandle = sCallbackHandle{};
    buddy.SetPed(ped);
    buddy.SetLeader(Player());
    buddy.flags |= cSuperAIBuddy::kRestock;
    buddy.actor.restockWeapon = kVedezoWeapon;
    BuddyPed().GiveWeapon(kVedezoWeapon, 50, false);
    BuddyPed().SetDamageMultiplier(kVedezoDamage);
    buddy.flags |= cSuperAIBuddy::kKeepBlip;
    buddy.SetBlip(1, 0, 1);
    buddy.flags |= cSuperAIBuddy::kNoBlipInCar;
    buddy.blipType = kBuddyBlipType;
    buddy.blipScale = kBuddyBlipScale;
    // SetBlip ran before the type and scale were stored, so a blip that exists by now is
    // configured by hand.
    if (buddy.actor.blip.IsValid()) ConfigureMarker(buddy.actor.blip, kBuddyBlipType, 0, kBuddyBlipScale, 0);
    startCar.Assign(creation::CreateVehicle(carModels[0], kFirstPlayer, 1, 0));
    // Without a car the mission simply goes on.
    if (startCar.IsValid()) {
        startCar.SetPosition(kStartCar, 0, 1);
        startCar.SetHeading(kStartCarHeading);
        startCar.SetColour(kStartCarColour);
    }
    Centred(kTextTitleStart);
    SetState(MVK_SCRIPT_FN(cHES_C01::GOTOPLANT));
}

// Entered again whenever Vedezo falls behind or rejoins, and leftBehind picks the form. Left
// behind, the player is told so and can lose him by distance; together, they get the marker, the
// route and the arrival check.
void cHES_C01::GOTOPLANT() {
    if (buddy.leftBehind != 0) {
        Objective(kTextVedezoBehind, kObjectiveFrames);
        buddy.onRejoined = MakeCallback(MVK_SCRIPT_FN(cHES_C01::GOTOPLANT_VedezoJoined));
        Player().OnFarFromEntity(BuddyPed(), kLostDistance, MakeCallback(MVK_SCRIPT_FN(cHES_C01::GOTOPLANT_VedezoLost)));
    } else {
        Objective(kTextGoToPlant, kObjectiveFrames);
        buddy.onLeftBehind = MakeCallback(MVK_SCRIPT_FN(cHES_C01::GOTOPLANT_VedezoLeftBehind));
        objectiveMarker = CreateMarkerAtPosition(kPlant, 1, 1);
        objectiveMarker.SetRadius(kPlantRadius);
        SetGpsRouteToLocation(kPlant, false, kTextRoute, 7, objectiveMarker);
        // The player may already be inside, for example when Vedezo rejoins him there, so this
        // case is handled at once and not left to the enter callback.
        if (objectiveMarker.ContainsEntity(Player().GetEntity(), kTolerance)) {
            // The reveal scene's state then keeps the steps below armed.
            SetState(MVK_SCRIPT_FN(cHES_C01::REVEALSCENE));
        } else {
            Player().OnEnterArea(objectiveMarker, MakeCallback(MVK_SCRIPT_FN(cHES_C01::GOTOPLANT_AtDest)));
        }
    }
    poolArea.SetCentreSize(kPoolCentre, kPoolHalf);
    // This first direct call starts the per-frame check, so poolArea has to be set before it.
    GOTOPLANT_FixVedezoFallingInPool();
    if (TripSkip().IsSkipAvailable()) {
        TripSkip().SetSkipCallback(MakeCallback(MVK_SCRIPT_FN(cHES_C01::GOTOPLANT_TripSkip)));
    }
    buddy.actor.onDeath = MakeCallback(MVK_SCRIPT_FN(cHES_C01::GOTOPLANT_VedezoDead));
    // Takes away the route, the marker and the pool area, which belong to this state alone.
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cHES_C01::GOTOPLANT_CleanUp)));
}

// This relay and the next lead back into the same state, which reads leftBehind afresh.
void cHES_C01::GOTOPLANT_VedezoJoined() { SetState(MVK_SCRIPT_FN(cHES_C01::GOTOPLANT)); }
void cHES_C01::GOTOPLANT_VedezoLeftBehind() { SetState(MVK_SCRIPT_FN(cHES_C01::GOTOPLANT)); }
void cHES_C01::GOTOPLANT_AtDest() { SetState(MVK_SCRIPT_FN(cHES_C01::REVEALSCENE)); }
void cHES_C01::GOTOPLANT_VedezoLost() { SetState(MVK_SCRIPT_FN(cHES_C01::FAILED_VEDEZOLOST)); }
void cHES_C01::GOTOPLANT_VedezoDead() { SetState(MVK_SCRIPT_FN(cHES_C01::FAILED_VEDEZODEAD)); }

void cHES_C01::GOTOPLANT_FixVedezoFallingInPool() {
    const Ped ped = BuddyPed();
    // He is moved only if neither end of the jump can be seen: he must be off screen in the pool,
    // and the rescue point out of view.
    if (ped.IsValid() && poolArea.ContainsEntity(ped.GetEntity(), kTolerance) && !ped.IsOnScreen() &&
        !IsPointVisible(kPoolRescue, kPoolRescueRadius, kFirstPlayer)) {
        ped.SetPosition(kPoolRescue);
        ped.TurnToFaceEntity(Player());
    }
    // Armed again whatever the outcome, even with no valid ped, so the check goes on each frame.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cHES_C01::GOTOPLANT_FixVedezoFallingInPool)));
}

void cHES_C01::GOTOPLANT_TripSkip() {
    // A non-zero skip state jumps to the second part; zero is treated like an arrival at the
    // plant.
    if (TripSkip().SkipState() != 0) {
        SetState(MVK_SCRIPT_FN(cHES_C01::SKIPTOPART2));
    } else {
        SetState(MVK_SCRIPT_FN(cHES_C01::REVEALSCENE));
    }
}

void cHES_C01::GOTOPLANT_CleanUp() {
    ClearGpsRoute(true);
    ClearIfValid(objectiveMarker);
    ClearIfValid(poolArea);
}

void cHES_C01::REVEALSCENE() {
    buddy.Reset(1);
    // Dropped before the blip is turned off below. SHOOTOUT sets the flag and the blip again.
    buddy.flags &= ~cSuperAIBuddy::kKeepBlip;
    if (buddy.leftBehind == 0) buddy.SetBlip(0, 0, 1);
    BuddyPed().SetIdle(0, false);
    // The player-percent byte E; the world refresh puts it back to 100.
    SetPlayerByteE(kFirstPlayer, 0);
    revealScene.vedezo.Assign(BuddyPed());
    revealScene.setupHandle = MakeCallback(MVK_SCRIPT_FN(cHES_C01::REVEALSCENE_Setup));
    revealScene.endHandle = MakeCallback(MVK_SCRIPT_FN(cHES_C01::REVEALSCENE_Done));
    // Index 3 of kModels, which is model 0.
    revealScene.carModel.Request(kModels[kRevealCarModel]);
    revealScene.SetState(MVK_SCRIPT_FN(cMidtro1::BEGIN));
    // Cleared once GOTOPLANT_TripSkip has read it, so a later skip doesn't find the old value.
    TripSkip().SetSkipState(0);
}

// Clears police from the scene's surroundings. Each pass deletes the cop it finds, so the next
// search turns up another; the loop ends when none is left or after 100 passes.
void cHES_C01::REVEALSCENE_Setup() {
    Area sweep;
    sweep.SetCentreRadius(kCopSweepCentre, kCopSweepRadius);
    for (int32_t i = 0; i < kCopSweepLimit; ++i) {
        Ped cop = search::FindCopInLocation(sweep, false, false, true, true);
        if (!cop.IsValid()) break;
        // Read before the cop is deleted, because the car can't be reached through him afterwards.
        Vehicle car = cop.GetVehicle();
        cop.Delete(0);
        if (car.IsValid()) car.Delete(0);
    }
    sweep.Clear(true, true, false, false, false);
}

void cHES_C01::REVEALSCENE_Done() {
    shootOut.fightArea.SetCentreSize(kFightCentre, kFightHalf);
    shootOut.searchArea.SetCentreSize(kHoldingCentre, kHoldingHalf);
    shootOut.count = 0;
    // The cast must be handed over before ReleaseCast drops it, and count must be zero before the
    // first AddPed.
    for (int32_t i = 0; i < cMidtro1::kCastCount; ++i) shootOut.AddPed(revealScene.GetCastPed(i));
    revealScene.ReleaseCast();
    SetState(MVK_SCRIPT_FN(cHES_C01::SHOOTOUT));
}

void cHES_C01::SHOOTOUT() {
    Centred(kTextTitle);
    Objective(kTextShootOut, kObjectiveFrames);
    Player().SetControlState(false, true);
    Player().SetPercentParam(30);
    // At level 4 or below the maximum becomes 4; a player who already has more keeps the limit he
    // had.
    if (Player().GetWantedLevel() <= 4) Player().SetMaxWantedLevel(4);
    SetRestrictions(false);
    Player().SetDamageMultiplier(kShootOutDamage);
    // The player's multiplier is 10 for the first 180 frames, then 100 again. The same method is
    // also the cleanup handle, so leaving the state earlier can't carry the low value into the
    // next one.
    WaitFrames(kShootOutDamageFrames, MakeCallback(MVK_SCRIPT_FN(cHES_C01::SHOOTOUT_RestoreDamageMultiplier)));
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(cHES_C01::SHOOTOUT_RestoreDamageMultiplier)));
    // Vedezo sprints with the player, and only the player's hits hurt him.
    buddy.actor.ped.SetMaxGait(kSprintGait);
    buddy.actor.ped.SetDamagedBy(1);
    // The reset comes before the flags, the blip and the death callback so that it can't undo
    // them.
    buddy.Reset(0);
    buddy.flags |= cSuperAIBuddy::kKeepBlip;
    buddy.SetBlip(1, 0, 1);
    buddy.flags &= ~cSuperAIBuddy::kDefendLeader;
    buddy.actor.onDeath = MakeCallback(MVK_SCRIPT_FN(cHES_C01::SHOOTOUT_VedezoDead));
    vevar.Create();
    holdingArea.SetCentreSize(kHoldingCentre, kHoldingHalf);
    if (gScriptMain.HasGateManager()) gScriptMain.GateManager().SetGateModeAt(kGate1, kGateClosed);
    for (size_t i = 0; i < kCoverPropRows.size(); ++i) {
        DynamicProp& prop = coverProps[i];
        prop.Assign(creation::CreateDynamicProp(kCoverPropClass, 0));
        // A prop that couldn't be created leaves its slot invalid, and the fight goes on with less
        // cover.
        if (!prop.IsValid()) continue;
        prop.SetPosition(kCoverPropRows[i].point, 0, 1);
        prop.SetHeading(kCoverPropRows[i].heading);
        prop.SetProofs(true, true, true, true, false, true, false, false, false);
        prop.SetTargetable(false);
    }
    Player().OnLeaveArea(holdingArea, MakeCallback(MVK_SCRIPT_FN(cHES_C01::SHOOTOUT_LeftHoldingArea)));
    // Covers a player who is outside before the leave callback is armed.
    if (!PlayerInside(holdingArea)) SetState(MVK_SCRIPT_FN(cHES_C01::SPLITSCENE));
}

void cHES_C01::SHOOTOUT_RestoreDamageMultiplier() { Player().SetDamageMultiplier(kNormalDamage); }
void cHES_C01::SHOOTOUT_LeftHoldingArea() { SetState(MVK_SCRIPT_FN(cHES_C01::SPLITSCENE)); }
void cHES_C01::SHOOTOUT_VedezoDead() { SetState(MVK_SCRIPT_FN(cHES_C01::FAILED_VEDEZODEAD)); }

// Fills the pipes with grunts and pickups before the split scene starts, so they are in place when
// PIPES begins.
void cHES_C01::SPLITSCENE() {
    for (const sGruntRow& row : kGruntRows) {
        grunts[static_cast<size_t>(row.grunt)].Create(row.start, row.mark, row.group, row.sight, row.drop, row.strafe);
    }
    // Set after Create, on top of the values from the table. Grunts 0 and 2 get move 0, and grunt
    // 2 is the one created grunt whose strafe is not set to 1.
    grunts[0].move = 0;
    grunts[0].strafe = 1;
    grunts[2].move = 0;
    for (size_t i = 3; i < grunts.size(); ++i) grunts[i].strafe = 1;
    for (size_t i = 0; i < pickups.size(); ++i) {
        const sPickupRow& row = kPickupRows[i];
        pickups[i].Assign(creation::CreatePickup(row.type, row.point, row.value, -1, 0));
    }
    buddy.Reset(1);
    // The scene receives the ped before the buddy lets go of him; the other way round, BuddyPed
    // would have nothing to pass.
    splitScene.Start(BuddyPed(), MakeCallback(MVK_SCRIPT_FN(cHES_C01::SPLITSCENE_Done)));
    ReleaseBuddy(false);
}

void cHES_C01::SPLITSCENE_Done() {
    // Drops the handle without deleting the car.
    startCar.Reset();
    // Cleared before the removals below, so that they don't set off the shoot-out's own callbacks.
    // Fighters who are dead are not touched.
    shootOut.ClearCallbacks();
    for (cShootOutPed& fighter : shootOut.fighters) {
        if (IsAlive(fighter.fighter)) fighter.Remove(true);
    }
    SetState(MVK_SCRIPT_FN(cHES_C01::PIPES));
}

// --- fails --------------------------------------------------------------------------

void cHES_C01::GLOBAL_PlayerDead() { SetState(MVK_SCRIPT_FN(cHES_C01::MISSION_FAILED)); }
void cHES_C01::GLOBAL_PlayerBusted() { SetState(MVK_SCRIPT_FN(cHES_C01::MISSION_FAILED)); }

// Ends the mission after the player's death or arrest and passes no text, unlike the two Vedezo
// fails. Callbacks are cleared first and a reported result stops it, so two failures close
// together end the mission once.
void cHES_C01::MISSION_FAILED() {
    ClearCallbacks();
    if (MissionFrame().HasReported()) return;
    SetGates(kGateOpen);
    RestoreRestrictions();
    vedezo.healthBar.Destroy();
    EndMission(false, 0, 0);
}

void cHES_C01::FAILED_VEDEZOLOST() {
    ClearCallbacks();
    if (MissionFrame().HasReported()) return;
    SetGates(kGateOpen);
    RestoreRestrictions();
    EndMission(false, 3, kTextVedezoLost);
}

// Fades first, because the next state removes the actors and that shouldn't be seen.
void cHES_C01::FAILED_VEDEZODEAD() {
    FadeOutThen(MVK_SCRIPT_FN(cHES_C01::SetStateToFAILED_VEDEZODEAD_FadedOut));
}

void cHES_C01::FAILED_VEDEZODEAD_FadedOut() {
    ClearCallbacks();
    if (MissionFrame().HasReported()) return;
    // The actors go and the script camera ends while the screen is still dark; the fade-in comes
    // after both.
    CleanUpActors();
    EndScriptCameraShot(FirstPlayer(), 0, 1);
    QueuePlayerCameraMode(FirstPlayer(), 0);
    if (IsFadedOut(FirstPlayer(), true, false)) FadeIn(FirstPlayer(), kFadeFrames, sCallbackHandle{}, true, true);
    SetGates(kGateOpen);
    RestoreRestrictions();
    EndMission(false, 3, kTextVedezoDead);
}

namespace {
// Names Start as the module's entry, so the setup there is separate from the constructor.
cScriptModule<cHES_C01, &cHES_C01::Start> gModule("CHES_C01");
}  // namespace

void RegisterHesC01Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace hesc01
