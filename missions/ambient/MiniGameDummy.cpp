/*
 * Waits for one of a range of screen apps to come up, closes it and starts the mini-game that goes
 * with its id. Init stores the id in appId, Cleanup ends the PDA game, and Start reads appId a
 * frame later to pick the game. FinishedCall ends the PDA game again once a game reports back. The
 * code runs as an overlay module, which ToggleMiniGameDummy loads or stops through the descriptor
 * it is registered under.
 */
#include "missions/ambient/MiniGameDummy.h"

#include <array>

#include "engine/core/CurrentScreen.h"
#include "engine/core/RandomInt.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/foundation/Trace.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"

namespace minigamedummy {

void cMiniGameDummy::Init() {
    const int32_t current = CurrentScreen().GetCurrentAppId();
    // Outside the range it looks again on the next frame. The return comes before EnterState, so
    // the state is entered only once an app is found.
    if (current < kFirstApp || current > kLastApp) {
        WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMiniGameDummy::Init)));
        return;
    }
    ClearCallbacks();
    EnterState("cMiniGameDummy::Init");
    // Kept because the app is closed before Start runs, when the current screen can no longer tell
    // which game was meant.
    appId = static_cast<uint8_t>(current);
    WaitFrames(kCloseFrames, MakeCallback(MVK_SCRIPT_FN(cMiniGameDummy::Cleanup)));
}

void cMiniGameDummy::Cleanup() {
    ClearCallbacks();
    EnterState("cMiniGameDummy::Cleanup");
    EndPdaMiniGame();
    // The one-frame wait puts the closing of the old app and the start of the new game in separate
    // frames.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cMiniGameDummy::Start)));
}

void cMiniGameDummy::Start() {
    ClearCallbacks();
    EnterState("cMiniGameDummy::Start");
    const ScriptPlayer& player = GetScriptPlayer(0);
    // Made after ClearCallbacks, so the handle given to the game is not among those cleared.
    const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(cMiniGameDummy::FinishedCall));
    // Ranges as the games take them: both bounds included.
    switch (appId) {
        case 60:
            player.StartScratchCardGame(done, RandomInt(0, 5), RandomInt(0, 5), RandomInt(0, 5), RandomInt(0, 5));
            break;
        case 61: player.StartMolotovGame(done, RandomInt(0, 3)); break;
        case kHotwireApp: {
            const Vehicle car = player.GetVehicle();
            // The hotwire game needs the model of the player's car, so without a car it only
            // leaves a trace and starts nothing. When it does start, it is not given the finish
            // callback.
            if (!car.IsValid()) {
                Trace("You must be in a car to start hotwiring!!!");
                break;
            }
            player.StartHotwireGame(car.GetModelIndex());
            break;
        }
        // Sets the PDA mode word and starts no game, so FinishedCall is not passed on here either.
        case kPdaModeApp: SetPdaModeWord(); break;
        case 64: player.StartBombDisposalGame(done); break;
        // The player keeps facing the way he stands while the stash is up.
        case 65: player.StartDumpsterStashGame(done, Random64B(2) == 0 ? 1 : 0, player.GetHeading()); break;
        case 67: player.StartBodySearchGame(done, 0, 0); break;
        case 68: player.StartLotechGateSmashGame(done); break;
        case 69: player.StartLiftGateSmashGame(done); break;
        case 71: player.StartVanCuttingGame(done, 1); break;
        case 72: player.StartTattooGame(done, RandomInt(0, 3), RandomInt(0, 10), 1); break;
        case 73: player.StartVanSlashGame(done, 0, 0, 0, 1); break;
        case 75: player.StartPoliceVanGame(done, 1); break;
        case 76: player.StartLockSmashGame(done); break;
        case 77: player.StartWinchGame(done, 0); break;
        case 78: player.StartRifleAssemblyGame(done); break;
        case 79: player.StartSafeCrackingGame(done); break;
        case 80: player.StartBombPlantingGame(done, RandomInt(0, 3), RandomInt(2, 5), 0, 0); break;
        case 82: player.StartRestartEngineGame(done); break;
        case 83: player.StartCarBombGame(done); break;
        case 84: player.StartBugPlantingGame(done); break;
        case 85: player.StartSinkingCarGame(done); break;
        case 87: player.StartDeedGame(done); break;
        // 66, 70, 74, 81, 86 and 88 start nothing.
        default: break;
    }
}

// Schedules no further state, so one run of the module launches at most one game.
void cMiniGameDummy::FinishedCall() {
    EnterState("cMiniGameDummy::FinishedCall");
    EndPdaMiniGame();
}

namespace {

// Init is the module's entry state. The object lives for the whole program, so the reference
// MiniGameDummyModule returns stays valid.
cScriptModule<cMiniGameDummy, &cMiniGameDummy::Init> gMiniGameDummy("CMiniGameDummy");

}  // namespace

Script& MiniGameDummyModule() { return gMiniGameDummy; }

// Returns whatever the overlay start or stop reports.
bool ToggleMiniGameDummy(bool load) {
    const tOverlayHandle handle = GetOverlayDescriptor(kDescriptor);
    return load ? StartOverlay(handle) : StopOverlay(handle);
}

}  // namespace minigamedummy

void RegisterMiniGameDummyModule() {
    // Uses the same descriptor that ToggleMiniGameDummy looks up, which is what ties the overlay
    // to this module.
    RegisterOverlayModule(minigamedummy::kDescriptor, minigamedummy::MiniGameDummyModule());
}
