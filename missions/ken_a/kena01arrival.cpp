/*
 * Plays the mission's last two scenes as chains of callbacks. At Vevar's place the door handler
 * walks the player in, its finished callback loads and plays the sequence, a cue inside the
 * sequence walks him out, and the end event restores him. The safehouse scene is loaded in one
 * state and played from the next, with numbered cues driving sound, radar marker and garage. A
 * skipped sequence may report its end twice, so both scenes keep a flag that lets only the first
 * report through, and both fire doneHandle last.
 */
#include "missions/ken_a/kena01arrival.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/VehicleHandle.h"

namespace kena01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint8_t kSceneCamera = 1;
constexpr int32_t kFadeFrames = 15;
// End events share the numbering of the cues in SetSequenceCallback, so cue numbers, which count
// up from 0, have to stay below 27.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedWithB = 28;
constexpr int32_t kSceneAudio = 29;
constexpr int32_t kKenzosStyle = 7;
constexpr int32_t kSafehouseStyle = 3;
constexpr int32_t kRadarMarkerKind = 4;
constexpr int32_t kRadarColour = 11;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }

void ClearWanted() { Player().SetWantedLevel(0, false, true, true); }

void PlayTextSound() { PlaySound(cCutscene_AtSafehouse_Sequence::kTextSound, 127, 2, false, 0, 63); }

// The safehouse's object group goes through its swap entry, which keeps the
// state it is given (a group without a swap entry of its own is left alone).
void ShowSafehouseObjects() { gScriptMain.SwapManager().SetObjectGroupState(kSafehouseObjectGroup, 1); }

}  // namespace

// The scene's own states only set the group back to 1 at the end; hiding it beforehand is left to
// the caller.
void HideSafehouseObjects() { gScriptMain.SwapManager().SetObjectGroupState(kSafehouseObjectGroup, 0); }

// --- cCutscene_AtKenzos -------------------------------------------------------

void cCutscene_AtKenzos::Begin() {
    // Cleared first, since a flag left set by an earlier run would make SequenceEnd ignore the new
    // end and doneHandle would not fire.
    ending = false;
    TakePlayerControl(1, 0);
    ClearCallbacks();
    FadeOutNow(GetPlayer(kFirstPlayer), kFadeFrames, true, false);
    door.ped.Assign(Player());
    // The ped and this callback are in place before the walk starts, because the callback is the
    // way on to IntroSetup.
    door.finished = MakeCallback(MVK_SCRIPT_FN(cCutscene_AtKenzos::IntroSetup));
    door.Create(kKenzosDoor, 0);
    door.StartWalkThrough(cDoorHandler::kEnter, true);
}

void cCutscene_AtKenzos::IntroSetup() {
    slot = LoadSequence(kKenzosScene, kSceneCamera);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_AtKenzos::WalkOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_AtKenzos::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedWithB, end);
    TakePlayerControl(1, 0);
    ClearAllObjectives();
    Player().AbortTasks();
    ClearWanted();
    SetSequenceAudio(slot, kSceneAudio);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kBriefText, kKenzosStyle, true, false, true, true);
}

// Runs from cue 0 of the sequence. The cutscene mode and control lock set here outlast the walk
// and are undone in Finish.
void cCutscene_AtKenzos::WalkOut() {
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    SetPdaOptionByte(0);
    door.WalkOut(Player(), kKenzosDoor, 0);
}

void cCutscene_AtKenzos::SequenceEnd() {
    if (ending) return;
    ending = true;
    SetState(MVK_SCRIPT_FN(cCutscene_AtKenzos::Finish));
}

void cCutscene_AtKenzos::Finish() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    // The walk out put the player in the scene's mode with his controls
    // locked; nothing later gives them back, and a player left so is not
    // seen arrested.
    Player().SetCutsceneMode(false);
    Player().SetControlLock(1, 1);
    Player().SetControlState(false, false);
    // Fired last, so whoever holds the handle takes over with the player's mode, lock and control
    // already restored.
    doneHandle.Fire();
}

// --- cCutscene_AtSafehouse_Sequence -----------------------------------------

void cCutscene_AtSafehouse_Sequence::Setup() {
    ended = false;
    SetSoundManagerFlagD(0);
    TakePlayerControl(1, 0);
    garage = GetGarageNear(kSafehousePoint);
    // Tells the end whether the garage cue was reached; a skip before it must not close a door
    // this scene did not open.
    garageOpened = false;
    slot = LoadSequence(kSafehouseScene, kSceneCamera);
    if (!Player().GetVehicle().IsValid()) Player().SetPosition(kSafehouseWatchPoint);
    ClearAllObjectives();
    ClearWanted();
    using tSelf = cCutscene_AtSafehouse_Sequence;
    // The position in this array is the cue number: TextLoad is 0, TextRadar 2, TextGarage 4 and
    // TidyUp 6. Moving an entry ties it to another moment of the sequence.
    const sScriptFn<tSelf> cues[] = {
        MVK_SCRIPT_FN(tSelf::Callback_TextLoad),      MVK_SCRIPT_FN(tSelf::Callback_TextSave),
        MVK_SCRIPT_FN(tSelf::Callback_TextRadar),     MVK_SCRIPT_FN(tSelf::Callback_TextSafehouse),
        MVK_SCRIPT_FN(tSelf::Callback_TextGarage),    MVK_SCRIPT_FN(tSelf::Callback_TextGarage2),
        MVK_SCRIPT_FN(tSelf::Callback_TidyUp),
    };
    int32_t cue = 0;
    for (const sScriptFn<tSelf>& member : cues) SetSequenceCallback(slot, cue++, SeqMakeCallback(member));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(tSelf::TidyUpEndOfSafehouse));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedWithB, end);
    SetSequenceFlags(slot, false, false);
    SetState(MVK_SCRIPT_FN(tSelf::PlayTheSequence));
}

void cCutscene_AtSafehouse_Sequence::PlayTheSequence() {
    ClearCallbacks();
    PlaySequence(slot, -1, kSafehouseStyle, true, false, true, true);
    // The sequence is started first, so a faded screen opens on the scene; a screen that is not
    // faded out is left alone.
    if (IsFadedOut(GetPlayer(kFirstPlayer), true, false)) FadeIn(GetPlayer(kFirstPlayer), 0, {}, true, true);
}

void cCutscene_AtSafehouse_Sequence::Callback_TextLoad() { PlayTextSound(); }
void cCutscene_AtSafehouse_Sequence::Callback_TextSave() { PlayTextSound(); }
void cCutscene_AtSafehouse_Sequence::Callback_TextSafehouse() { PlayTextSound(); }
void cCutscene_AtSafehouse_Sequence::Callback_TextGarage2() { PlayTextSound(); }

void cCutscene_AtSafehouse_Sequence::Callback_TextRadar() {
    PlayTextSound();
    radarMarker = CreateMarkerAtPosition(kSafehousePoint, kRadarMarkerKind, 0);
    ConfigureMarker(radarMarker, kRadarColour, 1, kFixedOne, 0);
    radarMarker.ShowBlipIcon(kSafehouseBlip);
}

void cCutscene_AtSafehouse_Sequence::Callback_TextGarage() {
    PlayTextSound();
    SetSafehouseStateAt(kSafehousePoint, true);
    garage.Open();
    garageOpened = true;
}

void cCutscene_AtSafehouse_Sequence::Callback_TidyUp() {
    ClearAllObjectives();
    ClearCentredText();
}

void cCutscene_AtSafehouse_Sequence::TidyUpEndOfSafehouse() {
    // A skip's end may be followed by the played end of the sequence.
    if (ended) return;
    ended = true;
    if (garageOpened) garage.Close();
    ClearAllObjectives();
    if (radarMarker.IsValid()) radarMarker.Clear();
    // Repeats the garage cue's call, since a skip before cue 4 would otherwise end the scene
    // without it.
    SetSafehouseStateAt(kSafehousePoint, true);
    ShowSafehouseObjects();
    Player().SetVisible(true);
    RestorePlayerControl(0, 0);
    SetSoundManagerFlagD(1);
    doneHandle.Fire();
}

}  // namespace kena01
