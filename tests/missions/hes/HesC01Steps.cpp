/*
 * Plays the player's part in the two HES_C01 modules by acting on the live mission objects:
 * placing peds, killing targets, firing handles and calling the mission's own handlers, so that
 * the flow moves on through its own states. The two step lists pair a wait for a state with the
 * action that leads out of it, so their order follows the flow. Most actions first look up the
 * running module and return false when it, or the ped or handle they need, is not there yet.
 * LaunchSecondModuleTo uses the same actions frame by frame, and the credits flag is the one thing
 * kept between calls.
 */
#include "tests/missions/hes/HesC01Steps.h"

#include "missions/ambient/GateManager.h"
#include "missions/main/EndGame.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionRestarter.h"
#include "script/runtime/Location.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptProbe.h"

namespace hesc01steps {

using hesc01::cHES_C01;
using hesc01::cHES_C01B;
using hesc01::cVedezo;
using hesc01::cVevarEscape;

namespace {

// The final cast is unchecked, so T has to be the main process class of the module named by the
// descriptor; FirstModule and SecondModule fix the two valid pairs.
template <class T>
T* ModuleProcess(int32_t descriptor) {
    const OverlayDescriptor* row = GetOverlayDescriptor(descriptor);
    const auto* script = row != nullptr ? dynamic_cast<const Script*>(row->module) : nullptr;
    // A null script covers both a missing row and a module that is not a Script, so row is read
    // only when it exists. The slot has to be compared as well, because a descriptor row alone
    // does not tell that its module is the one running.
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != row->module) return nullptr;
    return static_cast<T*>(script->MainProcess());
}

}  // namespace

cHES_C01* FirstModule() { return ModuleProcess<cHES_C01>(hesc01::kDescriptor); }
cHES_C01B* SecondModule() { return ModuleProcess<cHES_C01B>(hesc01::kPartTwoDescriptor); }

int32_t GateMode(const sFixedVector& point) {
    cGateManager& gates = gScriptMain.GateManager();
    const int32_t gate = gates.FindGate(point);
    // kNoGate is not an index, so it is turned into -1 before Gate is asked.
    return gate == cGateManager::kNoGate ? -1 : gates.Gate(gate)->mode;
}

// --- the first module -------------------------------------------------------------------

bool ShieldPlayer() { return GetScriptPlayer(0).SetProofs(true, true, true, true, true, false, true, false, false); }

bool VedezoToPlant() {
    cHES_C01* mission = FirstModule();
    if (mission == nullptr || !mission->buddy.actor.ped.IsValid()) return false;
    // Three units along x from the plant point, because the step after this one teleports the
    // player onto the point itself.
    mission->buddy.actor.ped.SetPosition({hesc01::kPlant.x + 3 * kFixedOne, hesc01::kPlant.y, 0});
    return true;
}

bool KillRocketMan() {
    cHES_C01* mission = FirstModule();
    if (mission == nullptr || !mission->rocketMan.ped.IsValid()) return false;
    return mission->rocketMan.ped.Kill(true);
}

bool KillLurkers() {
    cHES_C01* mission = FirstModule();
    if (mission == nullptr) return false;
    bool any = false;
    // A slot without a ped is passed over, so GLOBAL_Dead runs only for a lurker that was there to
    // be killed. One such lurker is enough for true; with both slots empty the result is false.
    for (hesc01::cLurker& lurker : mission->lurkers) {
        if (!lurker.ped.IsValid()) continue;
        lurker.ped.Kill(true);
        // Its death handled at once, as the death event would a frame on.
        lurker.GLOBAL_Dead();
        any = true;
    }
    return any;
}

bool VedezoAtFront() {
    cHES_C01* mission = FirstModule();
    if (mission == nullptr || !mission->vedezo.vedezo.IsValid()) return false;
    mission->vedezo.vedezo.SetPosition(
        {cVedezo::kLurkerColumnX, hesc01::cLurker::RowY(hesc01::kLurkerRespawnRow), cVedezo::kLurkerZ});
    // Set after the move, so that LURKERGO starts with him already on the spot instead of sending
    // him there.
    mission->vedezo.SetState(MVK_SCRIPT_FN(cVedezo::LURKERGO));
    return true;
}

// With no module or no Vedezo the point is a zero vector, not an error, so it means something only
// while he exists. The step list takes the function and not a point, since his position is not
// known when the list is built.
sFixedVector BesideVedezo() {
    const cHES_C01* mission = FirstModule();
    if (mission == nullptr || !mission->vedezo.vedezo.IsValid()) return {};
    const sFixedVector at = mission->vedezo.vedezo.GetPosition();
    return {at.x + 2 * kFixedOne, at.y, at.z};
}

bool BreachWave() {
    cHES_C01* mission = FirstModule();
    if (mission == nullptr) return false;
    for (hesc01::cBreacher& breacher : mission->breach.breachers) {
        // A breacher already dead may still hold its slot, hence the test for life besides the one
        // for a ped.
        if (breacher.ped.IsValid() && breacher.ped.IsAlive()) breacher.ped.Kill(true);
    }
    // A due time of 0 has already passed, so the next wave need not be waited for. True comes back
    // even if nobody was up, which lets the step list call this more often than there are waves.
    mission->breach.nextWave = 0;
    return true;
}

// The player goes past the lurkers' row before they are killed, or their deaths would bring new
// ones, and Vedezo is sent to the front only after that. The breach rounds are added by a loop
// after the fixed steps.
std::vector<sKitStep> FirstModuleSteps() {
    std::vector<sKitStep> steps{
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01::GOTOPLANT", .limit = 900},
        {.kind = eKitStep::kAct, .act = ShieldPlayer},
        {.kind = eKitStep::kAct, .act = VedezoToPlant},
        {.kind = eKitStep::kTeleport, .point = hesc01::kPlant},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01::SHOOTOUT", .limit = 900},
        {.kind = eKitStep::kTeleport, .point = kOutOfHolding},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01::PIPES", .limit = 900},
        {.kind = eKitStep::kTeleport, .point = kPipesNextStage},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01::ROCKET", .limit = 300},
        {.kind = eKitStep::kFrames, .value = 5},
        {.kind = eKitStep::kAct, .act = KillRocketMan},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01::LURKERS", .limit = 60},
        {.kind = eKitStep::kTeleport, .point = kPastLurkers},
        {.kind = eKitStep::kFrames, .value = 5},
        {.kind = eKitStep::kAct, .act = KillLurkers},
        {.kind = eKitStep::kFrames, .value = 5},
        {.kind = eKitStep::kAct, .act = VedezoAtFront},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01::COMBATD", .limit = 60},
        {.kind = eKitStep::kTeleport, .pointOf = BesideVedezo},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01::BREACH", .limit = 900},
        {.kind = eKitStep::kAwaitState, .state = "cBreach::BREACH", .limit = 200},
    };
    // Twelve breachers in all: each wave shot down as it comes.
    for (int32_t wave = 0; wave < hesc01::cBreach::kTotal; ++wave) {
        // As many rounds as breachers is enough even if each wave brings a single one: round 1
        // calls the first, round 2 kills it and calls the second, and round 12 calls the twelfth.
        steps.push_back({.kind = eKitStep::kAct, .act = BreachWave});
        steps.push_back({.kind = eKitStep::kFrames, .value = 10});
    }
    // Kills whoever came in the loop's last ten frames; the breach is not done while one breacher
    // is still alive.
    steps.push_back({.kind = eKitStep::kAct, .act = BreachWave});
    steps.push_back({.kind = eKitStep::kAwaitState, .state = "cHES_C01::CLEANUP_FadedOut", .limit = 300});
    return steps;
}

// --- the second module ------------------------------------------------------------------

bool DecoyLeaves() {
    cHES_C01B* mission = SecondModule();
    // The handle is live only once the mission waits for the boat's leave, so an early call fails
    // instead of firing into nothing.
    if (mission == nullptr || !mission->fakeEscape.boatLeavesHandle.IsLive()) return false;
    mission->fakeEscape.boatLeavesHandle.Fire();
    return true;
}

bool BoatAtNode(int32_t node) {
    cHES_C01B* mission = SecondModule();
    if (mission == nullptr || !mission->playerBoat.checkpointHandle.IsLive()) return false;
    // The index is set outright, so a call does not depend on the ones before it: the step list
    // goes from 4 straight to 8.
    mission->playerBoat.nodeIndex = node - 1;
    mission->playerBoat.GOTODEST_ReachedNode();
    // The handler has to move the index on by one. For node 2 it is set to 1 and must read 2 here;
    // if the handler did not advance it, the result is false.
    return mission->playerBoat.nodeIndex == node;
}
bool BoatAtNode2() { return BoatAtNode(2); }
bool BoatAtNode3() { return BoatAtNode(3); }
bool BoatAtNode4() { return BoatAtNode(4); }
bool BoatPastNode7() { return BoatAtNode(8); }

bool VevarArrives() {
    cHES_C01B* mission = SecondModule();
    if (mission == nullptr) return false;
    // Set before the state is entered, so that IDLECAR's body already finds the car's points used
    // up.
    mission->vevarEscape.index = cVevarEscape::kCarPoints;
    mission->vevarEscape.SetState(MVK_SCRIPT_FN(cVevarEscape::IDLECAR));
    return true;
}

bool BothTo(const sFixedVector& point) {
    cHES_C01B* mission = SecondModule();
    if (mission == nullptr || !mission->buddy.actor.ped.IsValid()) return false;
    // Vedezo stands three units east of the player. For kNearHengs, ten units west of the place,
    // that leaves him seven units west, still outside the five-unit marker. If he is missing, the
    // player is not moved either.
    mission->buddy.actor.ped.SetPosition({point.x + 3 * kFixedOne, point.y, point.z});
    return GetScriptPlayer(0).SetPosition(point);
}
bool BothToHengs() { return BothTo(cHES_C01B::kHengsPlace); }
bool BothNearHengs() { return BothTo(kNearHengs); }

bool KillVevar() {
    cHES_C01B* mission = SecondModule();
    if (mission == nullptr || !mission->sdVevar.vevar.IsValid()) return false;
    return mission->sdVevar.vevar.Kill(true);
}

bool ClearDroppedCash() {
    Area body;
    body.SetCentreRadius(hesc01::cMidtro6::kVuzeAt, 8 * kFixedOne);
    body.Clear(false, false, true, false, false);
    body.Clear();
    return true;
}

// The reference lets a caller both read and clear the flag. It lives as long as the process, so it
// has to be cleared before a run whose credits are to be told from an earlier run's.
bool& CreditsStarted() {
    static bool started = false;
    return started;
}

bool CutTheCreditsShort() {
    cEndGame* endGame = gEndGame.Process();
    if (endGame == nullptr || endGame->credits.started == 0) return false;
    CreditsStarted() = true;
    // Makes the screen now showing the last one: with firstId 100 and index 2, lastId becomes 102.
    endGame->credits.lastId = endGame->credits.firstId + endGame->credits.index;
    return true;
}

std::vector<sKitStep> SecondModuleSteps() {
    return {
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01B::GATESCENE", .limit = 900},
        {.kind = eKitStep::kAct, .act = ShieldPlayer},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01B::KENZOESCAPE", .limit = 300},
        {.kind = eKitStep::kFrames, .value = 5},
        {.kind = eKitStep::kAct, .act = DecoyLeaves},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01B::FINDBOAT", .limit = 30},
        {.kind = eKitStep::kEnterVehicleAt, .point = cHES_C01B::kFoundBoat},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01B::BOATSCENE", .limit = 30},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01B::BOATCHASE", .limit = 200},
        {.kind = eKitStep::kFrames, .value = 20},
        {.kind = eKitStep::kAct, .act = BoatAtNode2},
        {.kind = eKitStep::kFrames, .value = 100},
        {.kind = eKitStep::kAct, .act = BoatAtNode3},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kAct, .act = BoatAtNode4},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kAct, .act = BoatPastNode7},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01B::JETTYSCENE", .limit = 90},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01B::CARCHASE", .limit = 200},
        // The drive to Vuze's place: the screen is back from the jetty
        // scene before the flow takes the control again.
        {.kind = eKitStep::kFrames, .value = 60},
        {.kind = eKitStep::kAct, .act = VevarArrives},
        {.kind = eKitStep::kAct, .act = BothToHengs},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01B::HENGSCENE", .limit = 60},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01B::SHOWDOWN", .limit = 400},
        {.kind = eKitStep::kFrames, .value = 10},
        {.kind = eKitStep::kAct, .act = KillVevar},
        {.kind = eKitStep::kAwaitState, .state = "cHES_C01B::OUTRO", .limit = 120},
        // Vuze's body is where the outro puts the player: cash it dropped
        // in an earlier run is not the pass's pay.
        {.kind = eKitStep::kAct, .act = ClearDroppedCash},
        // The pass starts the end game's credits once the module is out of
        // its slot; they are cut to their first screen.
        {.kind = eKitStep::kFrames, .value = 400},
        {.kind = eKitStep::kAct, .act = CutTheCreditsShort},
    };
}

// Entry counts do not fall back when a state is left, so the branches are tried from the latest
// state to the earliest and the first match decides. A new branch has to keep that order, or an
// earlier state's action would run again later in the flow.
cHES_C01B* LaunchSecondModuleTo(cHeadlessScriptRunner& runner, std::string_view state, int32_t frames) {
    runner.RequestMission(cHES_C01B::kMissionId);
    bool nodesDone = false;
    for (int32_t i = 0; i < frames; ++i) {
        runner.RunFrames(1);
        cHES_C01B* mission = SecondModule();
        if (mission == nullptr) continue;
        const auto entered = [&](std::string_view s) { return StateEntries(*mission, s) > 0; };
        // Looked at before any action, so the module is handed back without a further push once
        // the state is reached.
        if (entered(state)) return mission;
        if (entered("cHES_C01B::HENGSCENE")) {
            // Tried every frame until the outro; while Vevar's ped is not there yet, KillVevar
            // just returns false.
            if (entered("cHES_C01B::SHOWDOWN") && !entered("cHES_C01B::OUTRO")) KillVevar();
        } else if (entered("cHES_C01B::GOTOHENG")) {
            BothToHengs();
            mission->GOTOHENG_PlayerAtHengs();
        } else if (entered("cHES_C01B::CARCHASE")) {
            // Near Vuze's place but off his marker, so that GOTOHENG waits;
            // Vedezo with him.
            BothNearHengs();
            VevarArrives();
        } else if (entered("cHES_C01B::BOATCHASE") && !entered("cHES_C01B::JETTYSCENE")) {
            // Repeated until the boat accepts the report, then not again, since each further call
            // would set the route index back to 7.
            if (!nodesDone) nodesDone = BoatPastNode7();
        } else if (entered("cHES_C01B::FINDBOAT") && !entered("cHES_C01B::BOATSCENE")) {
            if (mission->foundBoat.IsValid()) GetScriptPlayer(0).WarpIntoVehicle(mission->foundBoat, 0, 0);
            mission->FINDBOAT_PlayerEntersVehicle();
        } else if (entered("cHES_C01B::KENZOESCAPE") && !entered("cHES_C01B::FINDBOAT")) {
            DecoyLeaves();
        } else if (entered("cHES_C01B::GATESCENE")) {
            // Also reached in the gaps between guarded branches, such as after BOATSCENE and
            // before BOATCHASE, where it merely sets the same proofs again.
            ShieldPlayer();
        }
    }
    // The frames ran out, but the module may still be in its slot, so the caller still has a run
    // to end.
    return nullptr;
}

void EndSecondModuleByHand(cHeadlessScriptRunner& runner, int32_t settleFrames, int32_t restFrames) {
    if (SecondModule() != nullptr) EndMission(false, 0, 0);
    // Stops as soon as the slot is empty; settleFrames is only the upper limit, while restFrames
    // are run in full.
    for (int32_t i = 0; i < settleFrames && SecondModule() != nullptr; ++i) runner.RunFrames(1);
    runner.RunFrames(restFrames);
    // Comes after the rest frames, so that an offer made during them is turned down too.
    MissionRestarter().Cancel();
}

}  // namespace hesc01steps
