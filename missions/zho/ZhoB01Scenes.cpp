/*
 * Plays the mission's intro, its heist scene and its two outros. Each scene loads a sequence,
 * binds handlers to its numbered events, and lets those events move the actors while it plays. The
 * played and the skipped ending share one handler, so the clean-up has to work from whatever point
 * the scene had reached. Each scene fires endHandle last, once control is back with the player.
 * The heist and the first outro set up behind a fade and hand over on a dark screen; the intro and
 * the second outro fade in by themselves.
 */
#include "missions/zho/ZhoB01Scenes.h"

#include "engine/foundation/EventHandler.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/TimeOfDay.h"

namespace zhob01 {

namespace {

constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kSceneAudio = 31;
constexpr int32_t kFadeFrames = 15;
// A screen brighter than this is not faded.
constexpr int32_t kVisibleFade = 15;
constexpr uint8_t kSceneLoad = 70;
constexpr uint8_t kOutro2Load = 1;
constexpr int32_t kReturnApp = 58;
constexpr uint32_t kSwapGroup = 9;
constexpr uint32_t kIntroSwapState = 1;
constexpr int32_t kDadaType = 6;
constexpr int32_t kDadaModel = 13;
constexpr int32_t kGoonType = 14;

constexpr uint16_t kIntroHeading = 1330;
constexpr uint16_t kHeistHeading = 1331;
constexpr int32_t kOutroHeading = -1;
constexpr uint16_t kOutro2Heading = 1333;

constexpr sFixedVector kIntroPlayerStart{-4444160, -3612672, 0};
constexpr int32_t kIntroEndFrames = 30;

constexpr sFixedVector kHeistCamera{-5647769, -4775116, 117300};
constexpr sFixedVector kHeistAreaCentre{-5468160, -4812800, 0};
constexpr sFixedVector kHeistAreaHalf{122880, 102400, 0};
constexpr sFixedVector kDoorPoint{-5554176, -4806656, 0};
constexpr int32_t kDoorHeading = 270;
constexpr int32_t kDoorHalfWidth = 10240;
constexpr int32_t kDoorHalfHeight = 20480;
constexpr int32_t kDoorSpeed = 2;
// Positions hold 4096 to a unit: the crew start 12288, or 3 units, on one side of the door, and
// their first walk targets lie 6 to 7.5 units beyond it, so they have to pass through the doorway.
constexpr sFixedVector kCrewStart{-5541888, -4806656, 0};
constexpr int32_t kCrewHeading = 180;
constexpr sFixedVector kPlayerWarp{-5567365, -4635238, 0};
constexpr int32_t kPlayerWarpHeading = 270;
constexpr int32_t kAlarmSound = 317;
constexpr int32_t kAlarmVolume = 100;
constexpr int32_t kAlarmRange = 8000;
constexpr sFixedVector kAlarmPoint{-5629214, -4789616, 0};
constexpr int32_t kDoorSound = 639;
constexpr sFixedVector kDadaWalk1{-5584732, -4799897, 0};
// Second waypoint of all three crew members, who part again only on their third walk.
constexpr sFixedVector kStepsDown{-5576376, -4727603, 0};
constexpr sFixedVector kDadaWalk3{-5322383, -4718182, 0};
constexpr sFixedVector kGoon1Walk1{-5579939, -4812840, 0};
constexpr sFixedVector kGoon1Walk3{-5335121, -4723916, 0};
constexpr sFixedVector kGoon2Walk1{-5579202, -4799897, 0};
constexpr sFixedVector kGoon2Walk3{-5353717, -4717199, 0};
constexpr uint32_t kGoon2Walk3Flags = 50331648;
constexpr sFixedVector kPlayerAtVan{-5303910, -4714700, 0};
constexpr int32_t kPlayerAtVanHeading = 270;
constexpr sFixedVector kDadaToVan{-5282283, -4698726, 0};

constexpr sFixedVector kOutroPlayer{-4661370, -4018667, 0};
constexpr int32_t kOutroPlayerHeading = 45;
constexpr sFixedVector kOutroDada{-4652359, -4009820, 0};
constexpr int32_t kOutroDadaHeading = 215;
constexpr int32_t kCostumeClass = 33;
constexpr sFixedVector kOutroCostume{-4652728, -4025630, 0};
constexpr int32_t kOutroCostumeHeading = 20;
constexpr int32_t kDrumClass = 34;
constexpr sFixedVector kOutroDrum{-4677509, -4013588, 0};
constexpr sFixedVector kRunOff{-4592762, -3858186, 0};
constexpr int32_t kOutroWaitFrames = 60;

constexpr sFixedVector kOutro2Player{-4430929, -3817185, 0};
constexpr sFixedVector kOutro2PlayerWalk{-4433592, -3745628, 0};
constexpr sFixedVector kOutro2Dada{-4420116, -3802972, 0};
constexpr sFixedVector kOutro2DadaWalk{-4416389, -3744808, 0};
constexpr sFixedVector kDadaIntoGarage{-4413890, -3696517, 0};
constexpr int32_t kFaceGarageFrames = 45;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// A handle called at once, as a fade that has nothing to do calls it.
void CallNow(const sCallbackHandle& handle) {
    // The handler runs inside this call, not a frame later; a handle without a receiver does
    // nothing.
    if (auto* receiver = handle.receiver.Get<cEventHandler>()) receiver->HandleEvent(handle.Index());
}

void DeleteIfValid(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

// Out over the frames, or the handle at once on a screen already black.
void FadeOutThen(int32_t frames, const sCallbackHandle& then) {
    // On a black screen the next step has already run when this returns, so callers make it their
    // last statement and touch no state after it.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        CallNow(then);
        return;
    }
    FadeOut(GetPlayer(0), frames, then, true, true);
}

// In over the frames on a black screen, else at once.
void FadeInQuietly(int32_t frames) {
    if (IsFadedOut(GetPlayer(0), true, false)) FadeIn(GetPlayer(0), frames, sCallbackHandle(), true, true);
}

}  // namespace

// --- the intro ----------------------------------------------------------------------------

void cCutscene_Intro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, kSceneLoad);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::WalkOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceAudio(slot, kSceneAudio);
    SetSequenceFlags(slot, false, false);
    const ScriptPlayer& player = Player();
    // Old tasks are dropped before the move, or a walk still in progress could lead the player
    // away from the start point.
    if (player.IsValid() && player.IsAlive()) {
        player.AbortTasks();
        player.SetPosition(kIntroPlayerStart, 1);
    }
    // Both ways lead to ReadyToPlaySequence: a level of 16 plays within this call, while 15 or
    // less first fades in over 15 frames and plays from the callback. The sequence must therefore
    // be loaded and bound before this test.
    if (GetFadeLevel(GetPlayer(0)) > kVisibleFade) {
        player.SetHeading(0);
        ReadyToPlaySequence();
        return;
    }
    player.SetHeading(180);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::ReadyToPlaySequence)), false, true);
}

void cCutscene_Intro::ReadyToPlaySequence() {
    PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true);
}

void cCutscene_Intro::WalkOut() {}

void cCutscene_Intro::SequenceEnd() { FadeForEnd(); }

void cCutscene_Intro::FadeForEnd() { FadeOutThen(0, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::FadedDown))); }

void cCutscene_Intro::FadedDown() {
    // The player, the swapped objects and the clock all change while the screen is black, and the
    // 30 frames that follow keep it black before End shows the result.
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    player.SetPosition(kIntroEndPoint, 1);
    player.SetHeading(0);
    gScriptMain.SwapManager().SetObjectGroupState(kSwapGroup, kIntroSwapState);
    int32_t time = kIntroEndTime;
    SetTimeOfDay(time);
    WaitFrames(kIntroEndFrames, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::IntroEndFinished)));
}

void cCutscene_Intro::IntroEndFinished() { End(); }

void cCutscene_Intro::End() {
    ClearCallbacks();
    RestoreGameCamera(GetPlayer(0), 0, 1, 180, 1);
    RestorePlayerControl(0, 0);
    // Comes after the camera is restored, so that the picture returning is already the game view.
    // The fade carries no callback, and the scene does not wait for it to finish.
    FadeInQuietly(kFadeFrames);
    endHandle.Fire();
}

// --- the heist ----------------------------------------------------------------------------

cCutscene_Bank::~cCutscene_Bank() { delete mFade; }

void cCutscene_Bank::Start(const Vehicle& costumeTruck, const sCallbackHandle& onSetup, const sCallbackHandle& onEnd) {
    // Keeps the caller's truck for Setup, which runs later from the fade and can no longer see
    // these arguments. Both handles are stored before the fade starts for the same reason.
    truck.Assign(costumeTruck);
    setupHandle = onSetup;
    endHandle = onEnd;
    // Setup is handed over as the step for the dark screen and Play as the one after it, so the
    // actors are placed out of sight and the sequence starts on a visible picture.
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Bank::Setup)),
                          MakeCallback(MVK_SCRIPT_FN(cCutscene_Bank::Play)), 1, 1, kFadeFrames);
}

void cCutscene_Bank::Setup() {
    TakePlayerControl(1, 0);
    SetStaticCamera(GetPlayer(0), kHeistCamera, {0, 0, 0}, 0, 0);
    slot = LoadSequence(kHeistScene, kSceneLoad);
    struct sCue {
        int32_t event;
        sScriptFn<cCutscene_Bank> handler;
    };
    // The event numbers belong to the sequence and do not follow the walking order: the second
    // goon's three walks are events 8, 6 and 7. Keep each pair together when changing the table.
    const sCue cues[] = {
        {0, MVK_SCRIPT_FN(cCutscene_Bank::MoveDada1)},   {1, MVK_SCRIPT_FN(cCutscene_Bank::MoveDada2)},
        {2, MVK_SCRIPT_FN(cCutscene_Bank::MoveDada3)},   {3, MVK_SCRIPT_FN(cCutscene_Bank::MoveGoon1_1)},
        {4, MVK_SCRIPT_FN(cCutscene_Bank::MoveGoon1_2)}, {5, MVK_SCRIPT_FN(cCutscene_Bank::MoveGoon1_3)},
        {8, MVK_SCRIPT_FN(cCutscene_Bank::MoveGoon2_1)}, {6, MVK_SCRIPT_FN(cCutscene_Bank::MoveGoon2_2)},
        {7, MVK_SCRIPT_FN(cCutscene_Bank::MoveGoon2_3)}, {9, MVK_SCRIPT_FN(cCutscene_Bank::MoveDadaVan)},
    };
    // These use SeqMakeCallback, not MakeCallback, because Play calls ClearCallbacks before the
    // sequence starts and the events must still arrive after that.
    for (const sCue& cue : cues) SetSequenceCallback(slot, cue.event, SeqMakeCallback(cue.handler));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Bank::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    sceneArea.SetCentreSize(kHeistAreaCentre, kHeistAreaHalf);
    // The area is emptied before the door and the crew are created, so the scene's own actors are
    // not there to be swept away. The caller's setup handle also fires after the clearing, so
    // whatever it places stays.
    sceneArea.Clear(true, true, false, false, false);
    setupHandle.Fire();
    door = creation::CreateDoor(0, false, kDoorHalfWidth, kDoorHalfHeight, 0);
    if (door.IsValid()) {
        door.SetPosition(kDoorPoint);
        door.SetHeading(kDoorHeading);
        door.SetCollisionMode(1);
        door.SetProofs(true, true, true, true, true, true, true, true, false);
        door.SetTargetable(false);
    }
    goon1.Assign(creation::CreatePedDefault(kGoonType, 0));
    goon2.Assign(creation::CreatePedDefault(kGoonType, 0));
    dada.Assign(creation::CreatePed(kDadaType, kDadaModel, 0));
    for (const Ped* ped : {&goon1, &goon2, &dada}) {
        // A ped that could not be created is skipped here and in each walking handler, so the
        // scene still plays through without it.
        if (!ped->IsValid()) continue;
        ped->SetPosition(kCrewStart, 1);
        ped->SetHeading(kCrewHeading);
    }
    const ScriptPlayer& player = Player();
    // The player leaves his vehicle before the truck is moved; if he were sitting in it, he would
    // otherwise travel along.
    player.WarpOutOfVehicleTo(kPlayerWarp, 1, 1);
    player.SetHeading(kPlayerWarpHeading);
    if (truck.IsValid()) {
        truck.SetPosition(kHeistTruckPoint, 0, 0);
        truck.SetHeading(kHeistTruckHeading);
    }
}

void cCutscene_Bank::Play() {
    ClearCallbacks();
    // The handle is kept because the alarm is not tied to the sequence: End has to stop it.
    sound = PlaySoundAtPosition(kAlarmSound, kAlarmVolume, kAlarmRange, kAlarmPoint, false);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kHeistHeading, kHeadingStyle, true, false, true, true);
}

void cCutscene_Bank::MoveDada1() {
    // The door is told to open before the first walk is ordered, since the route leads through it.
    if (door.IsValid()) {
        door.SetDoorSpeed(kDoorSpeed);
        door.OpenDoor(false);
    }
    PlaySound(kDoorSound, 60, 13, false, 0, 63);
    if (dada.IsValid()) dada.GoToOnFoot(kDadaWalk1, 0);
}

void cCutscene_Bank::MoveDada2() {
    // Each cue gives the next walk without asking whether the last target was reached, so the
    // timing of the sequence alone decides where a route is cut short.
    if (dada.IsValid()) dada.GoToOnFoot(kStepsDown, 0);
}

void cCutscene_Bank::MoveDada3() {
    if (dada.IsValid()) dada.GoToOnFoot(kDadaWalk3, 0);
}

void cCutscene_Bank::MoveGoon1_1() {
    if (goon1.IsValid()) goon1.GoToOnFoot(kGoon1Walk1, 0);
}

void cCutscene_Bank::MoveGoon1_2() {
    if (goon1.IsValid()) goon1.GoToOnFoot(kStepsDown, 0);
}

void cCutscene_Bank::MoveGoon1_3() {
    if (goon1.IsValid()) goon1.GoToOnFoot(kGoon1Walk3, 0);
}

void cCutscene_Bank::MoveGoon2_1() {
    if (goon2.IsValid()) goon2.GoToOnFoot(kGoon2Walk1, 0);
}

void cCutscene_Bank::MoveGoon2_2() {
    if (goon2.IsValid()) goon2.GoToOnFoot(kStepsDown, 0);
}

void cCutscene_Bank::MoveGoon2_3() {
    if (goon2.IsValid()) goon2.GoToOnFoot(kGoon2Walk3, kGoon2Walk3Flags);
    // The player takes no part in the walk; he is put straight at the van during this cue, near
    // the spot where MoveDadaVan sends dada.
    Player().SetPosition(kPlayerAtVan, 1);
    Player().SetHeading(kPlayerAtVanHeading);
}

void cCutscene_Bank::MoveDadaVan() {
    if (!dada.IsValid()) return;
    // Running is switched off before walking is forced, so this last stretch is done at a walk.
    dada.SetForceRun(false);
    dada.SetForceWalk(true);
    dada.GoToOnFoot(kDadaToVan, 0);
}

void cCutscene_Bank::SequenceEnd() {
    // Drops waits still pending, then goes to black with no fade time, so that End removes the
    // actors unseen.
    ClearCallbacks();
    FadeOutThen(0, MakeCallback(MVK_SCRIPT_FN(cCutscene_Bank::End)));
}

void cCutscene_Bank::End() {
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    // The truck came from the caller through Start, so only the handle is let go; the peds and the
    // door were created here and are deleted.
    if (truck.IsValid()) truck.Reset();
    DeleteIfValid(goon1);
    DeleteIfValid(goon2);
    DeleteIfValid(dada);
    DeleteIfValid(door);
    // The qualified name picks the plain Clear of Location, not the one with five flags that Setup
    // uses to empty the area.
    if (sceneArea.IsValid()) sceneArea.Location::Clear();
    // -1 means no sound is held. Setting it back keeps a second End from stopping a sound that has
    // since taken the same handle.
    if (sound != -1) {
        StopScriptSound(sound);
        sound = -1;
    }
    // Nothing here fades in, so whoever receives this handle takes over a black screen.
    endHandle.Fire();
}

// --- the first outro ----------------------------------------------------------------------

cCutscene_Outro1::~cCutscene_Outro1() { delete mFade; }

void cCutscene_Outro1::Begin() {
    TakePlayerControl(0, 0);
    slot = LoadSequence(kOutroScene, kSceneLoad);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro1::RunOff1)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro1::RunOff2)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro1::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    // The sequence is loaded and bound before the fade begins; IntroSetup then only has to place
    // the actors, and IntroFinished can play at once.
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro1::IntroSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro1::IntroFinished)), 1, 1, kFadeFrames);
}

void cCutscene_Outro1::IntroSetup() {
    const ScriptPlayer& player = Player();
    player.SetPosition(kOutroPlayer, 1);
    player.SetHeading(kOutroPlayerHeading);
    dada.Assign(creation::CreatePed(kDadaType, kDadaModel, 0));
    if (dada.IsValid()) {
        dada.SetPosition(kOutroDada, 1);
        dada.SetHeading(kOutroDadaHeading);
    }
    costume = creation::CreateDynamicProp(kCostumeClass, 0);
    if (costume.IsValid()) {
        costume.SetPosition(kOutroCostume);
        costume.SetHeading(kOutroCostumeHeading);
    }
    drum = creation::CreateDynamicProp(kDrumClass, 0);
    if (drum.IsValid()) drum.SetPosition(kOutroDrum);
    TakePlayerControl(1, 0);
}

void cCutscene_Outro1::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    // The second outro plays on the cut-scene screen this one leaves up.
    SetSequenceReturnApp(slot, kReturnApp);
    PlaySequence(slot, kOutroHeading, kHeadingStyle, true, false, true, true);
}

void cCutscene_Outro1::RunOff1() {
    // Dada leaves on event 0 and the player on event 1, both toward the same point, so the player
    // follows behind.
    if (dada.IsValid()) dada.GoToOnFoot(kRunOff, 0);
}

void cCutscene_Outro1::RunOff2() { Player().GoToOnFoot(kRunOff, 0); }

void cCutscene_Outro1::SequenceEnd() { End(); }

void cCutscene_Outro1::End() {
    // Unlike the heist this fades over 15 frames, and the actors stay until it is done, so they do
    // not vanish in view.
    FadeOutThen(kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro1::IntroEndFinished)));
}

void cCutscene_Outro1::IntroEndFinished() {
    DeleteIfValid(dada);
    DeleteIfValid(costume);
    DeleteIfValid(drum);
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    WaitBeforeFinish();
}

void cCutscene_Outro1::WaitBeforeFinish() {
    // The screen stays dark for these 60 frames, with the actors gone and control already given
    // back, before endHandle fires.
    WaitFrames(kOutroWaitFrames, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro1::WaitedBeforeFinish)));
}

void cCutscene_Outro1::WaitedBeforeFinish() { Finish(); }

void cCutscene_Outro1::Finish() { endHandle.Fire(); }

// --- the second outro ---------------------------------------------------------------------

void cCutscene_Outro2::Begin() {
    TakePlayerControl(1, 0);
    const ScriptPlayer& player = Player();
    // No fade out comes first: the jump to the start point is hidden only if the screen is already
    // black, as the first outro leaves it.
    player.SetPosition(kOutro2Player, 1);
    player.SetHeading(0);
    player.SetForceRun(false);
    player.SetForceWalk(true);
    // Both walks lead toward rising y, which is heading 0: the player covers 71557, about 17.5
    // units, and dada about 14.
    player.GoToOnFoot(kOutro2PlayerWalk, 0);
    dada.Assign(creation::CreatePed(kDadaType, kDadaModel, 0));
    if (dada.IsValid()) {
        dada.SetPosition(kOutro2Dada, 1);
        dada.SetHeading(0);
        dada.SetForceWalk(true);
        dada.GoToOnFoot(kOutro2DadaWalk, 0);
    }
    slot = LoadSequence(kOutro2Scene, kOutro2Load);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro2::TurnDada)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro2::TurnVivir)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro2::EnterGarage)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro2::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    PlaySequence(slot, kOutro2Heading, kHeadingStyle, true, false, true, true);
    // Comes last, so the picture appears with both walkers under way and the sequence started. On
    // a screen that is not black it does nothing.
    FadeInQuietly(kFadeFrames);
}

void cCutscene_Outro2::TurnDada() {
    ClearCallbacks();
    if (dada.IsValid()) dada.TurnToFaceEntity(Player());
    // The garage door is switched on this early cue so that it is out of the way when EnterGarage
    // sends dada inside.
    SetGarageDoorNear(kGaragePoint, true);
}

void cCutscene_Outro2::TurnVivir() {
    ClearCallbacks();
    if (dada.IsValid()) Player().TurnToFaceEntity(dada);
}

void cCutscene_Outro2::EnterGarage() {
    ClearCallbacks();
    // Starts the loop that keeps the player turned to dada as he walks; the wait queued below ends
    // it after 45 frames.
    FaceDada();
    if (dada.IsValid()) dada.GoToOnFoot(kDadaIntoGarage, 0);
    WaitFrames(kFaceGarageFrames, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro2::FaceGarage)));
}

void cCutscene_Outro2::FaceDada() {
    if (dada.IsValid()) Player().TurnToFaceEntity(dada);
    // Must not call ClearCallbacks as the other handlers do: that would drop the pending
    // FaceGarage wait, and the turning would go on until the sequence ends.
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro2::FaceDada)));
}

void cCutscene_Outro2::FaceGarage() {
    // Ends the FaceDada loop; without this the next frame would turn the player back to dada and
    // undo the heading.
    ClearCallbacks();
    Player().SetHeading(0);
}

void cCutscene_Outro2::SequenceEnd() {
    // A skip may come in the middle of the FaceDada loop, so the loop is stopped before dada is
    // deleted.
    ClearCallbacks();
    DeleteIfValid(dada);
    // Done on a skip as well, even if TurnDada never ran, so the door ends in the same state
    // either way.
    SetGarageDoorNear(kGaragePoint, false);
    RestorePlayerControl(0, 0);
    endHandle.Fire();
}

}  // namespace zhob01
