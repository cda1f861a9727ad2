/*
 * Leads the dance from tutorial to carnival to a result, one fade or timed callback after another.
 * Both phases report through their doneHandle to Callback_Update, which fades out and leaves
 * Update to take down the phase that carnivalPhase tells it. A passed tutorial goes on through
 * EndOfTutorial and StartOfCarnival to State_Carnival; a failed one, or the end of the carnival,
 * fires a result handle. carModel has to be filled in before Start, which hands it to the
 * tutorial.
 */
#include "missions/zho/ZhoB01Dance.h"

#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhob01 {

namespace {

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

void cDanceManager::Start() {
    SetDanceHudMode();
    Player().SetControlLock(0, 1);
    dragon.Setup(kTutorialStart, kTutorialHeading);
    tutorial.Reset(carModel);
    tutorial.SetupPolice(true);
    tutorial.SetupBystanders(true);
    tutorial.SetupBarriers(true);
    tutorial.dragon = &dragon;
    carnivalPhase = false;
    // Here -1 means that no ambient sound point exists; CarnivalTeardown tests for it before
    // removing one.
    ambience = -1;
    ClearHelp();
    ContextHelp().SetHold(true);
    // The heist scene hands over on a black screen; the tutorial starts
    // once it is back.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cDanceManager::State_Tutorial)), true, true);
        return;
    }
    SetState(MVK_SCRIPT_FN(cDanceManager::State_Tutorial));
}

void cDanceManager::State_Tutorial() {
    ClearCallbacks();
    dragon.Walk();
    tutorial.SetState(MVK_SCRIPT_FN(cTutorial::State_Tutorial));
    tutorial.doneHandle = MakeCallback(MVK_SCRIPT_FN(cDanceManager::Callback_Update));
}

void cDanceManager::Callback_Update() {
    ClearCallbacks();
    Player().SetControlLock(0, 1);
    // Stays off through the black screen until State_Carnival allows it again.
    SetPdaInputAllowed(false);
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cDanceManager::Update)), true, true);
}

void cDanceManager::Update() {
    ClearCallbacks();
    if (carnivalPhase) {
        CarnivalTeardown();
        dragon.Release();
        WaitFrames(kTeardownFrames, MakeCallback(MVK_SCRIPT_FN(cDanceManager::EndOfCarnival)));
        return;
    }
    tutorial.ClearCallbacks();
    tutorial.SetupPolice(false);
    tutorial.SetupBystanders(false);
    tutorial.SetupBarriers(false);
    tutorial.blip.Clear();
    tutorial.cam.Reset();
    // After a pass the dance HUD mode stays on for the carnival and the dragon is built again at
    // the new start. After a failure the shared teardown is needed to end the HUD mode, though no
    // crowd or barriers exist yet.
    if (tutorial.passed) {
        dragon.Release();
        ambience = AddAmbientSoundPoint(kAmbiencePoint, kAmbienceKind, kAmbienceRange);
    } else {
        CarnivalTeardown();
        dragon.Release();
    }
    WaitFrames(kTeardownFrames, MakeCallback(MVK_SCRIPT_FN(cDanceManager::EndOfTutorial)));
}

void cDanceManager::Abandon() {
    // The manager's own pending fade or wait goes first, or it could still carry the dance into
    // its next step. What follows does not ask which phase was running.
    ClearCallbacks();
    tutorial.ClearCallbacks();
    tutorial.SetupPolice(false);
    tutorial.SetupBystanders(false);
    tutorial.SetupBarriers(false);
    tutorial.blip.Clear();
    tutorial.cam.Reset();
    carnival.End();
    CarnivalTeardown();
    dragon.Release();
}

void cDanceManager::CarnivalTeardown() {
    EndDanceHudMode();
    if (ambience != -1) {
        RemoveAmbientSoundPoint(ambience);
        ambience = -1;
    }
    crowd.Release();
    barriers.Release();
}

void cDanceManager::EndOfTutorial() {
    if (!tutorial.passed) {
        failedHandle.Fire();
        return;
    }
    // The dragon comes first because its Setup moves the player to kCarnivalStart: crowd.Start
    // measures distances from him and the barriers slide to his position.
    dragon.Setup(kCarnivalStart, kCarnivalHeading);
    crowd.Start();
    barriers.Setup();
    carnival.Reset(carModel);
    carnival.dragon = &dragon;
    carnival.SetStreetProps(true);
    gScriptMain.SwapManager().SetObjectGroupState(kSwapGroup, kSwapState);
    carnivalPhase = true;
    WaitFrames(kCarnivalWait, MakeCallback(MVK_SCRIPT_FN(cDanceManager::StartOfCarnival)));
}

void cDanceManager::StartOfCarnival() {
    // The owner hears of the start while the screen is still black, before the fade-in begins.
    carnivalStartedHandle.Fire();
    ContextHelp().SetHold(false);
    FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cDanceManager::State_Carnival)), true, true);
}

void cDanceManager::State_Carnival() {
    ClearCallbacks();
    SetPdaInputAllowed(true);
    dragon.Walk();
    carnival.Start();
    carnival.doneHandle = MakeCallback(MVK_SCRIPT_FN(cDanceManager::Callback_Update));
}

void cDanceManager::EndOfCarnival() {
    if (carnival.passed) {
        passedHandle.Fire();
    } else {
        failedHandle.Fire();
    }
}

}  // namespace zhob01
