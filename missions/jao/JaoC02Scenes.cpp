/*
 * Stages and plays the mission's intro scene, then hands the world back. Start takes the player's
 * control and its own holds on the car, the ped and the done handle, prepares the roads and starts
 * the shared bookend, whose callback CarryOnIntro wires the sequence events and plays the scene. A
 * played and a skipped scene both finish in SequenceEnd, which fires the done handle; Abandon is
 * the way out when the mission stops first. mPlaying is set from Start until LetGo and guards
 * against letting go twice.
 */
#include "missions/jao/JaoC02Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaoc02 {

namespace {

constexpr int32_t kMeetEvent = 0;
constexpr int32_t kTurnEvent = 1;
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr uint8_t kLoadMode = 1;
constexpr int32_t kSceneAudio = 29;
constexpr uint16_t kSceneCaption = 1327;
constexpr int32_t kCaptionStyle = 7;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kCarMph = 30;
constexpr int32_t kFadeFrames = 30;
constexpr int32_t kPlayerHeading = 270;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

// A mission that ends mid-scene must not leave the bookend pointed at it.
cCutscene_Intro::~cCutscene_Intro() { mBookend.Give(); }

void cCutscene_Intro::Start(const Vehicle& triadsCar, const Ped& meeter, const sCallbackHandle& doneHandle) {
    TakePlayerControl(1, 0);
    mPlaying = 1;
    car.Assign(triadsCar);
    ped.Assign(meeter);
    done = doneHandle;
    PrepareAreas();
    slot = LoadSequence(kIntroScene, kLoadMode);

    cCutsceneBookend& bookend = CutsceneBookend();
    // Taken before the bookend is set up, so that from here on LetGo or the destructor can give it
    // back.
    mBookend.Take(bookend, *this, slot);
    bookend.AddBoxArea(kIntroClearCentre, kIntroClearHalf);
    if (car.IsValid()) bookend.AddRecord(car, kIntroCarDestination, car.GetHeading(), false, kCarMph);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::CarryOnIntro)), kBookendLimit, true, -1, false, false,
                  true);
}

void cCutscene_Intro::PrepareAreas() {
    for (const auto& [area, centre, half] : {std::tuple{&firstArea, kIntroFirstAreaCentre, kIntroFirstAreaHalf},
                                             std::tuple{&secondArea, kIntroSecondAreaCentre, kIntroSecondAreaHalf}}) {
        area->SetCentreSize(centre, half);
        area->Clear(true, true, false, false, false);
        area->SetNodesOff(true);
    }
    Player().SetHeading(kPlayerHeading);
}

void cCutscene_Intro::CarryOnIntro() {
    SetSequenceCallback(slot, kMeetEvent, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::MeetVivir)));
    SetSequenceCallback(slot, kTurnEvent, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::TurnPeds)));
    // One handle serves both end events, so a skipped scene cleans up exactly as a played one
    // does.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    PlaySequence(slot, kSceneCaption, kCaptionStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(0), kFadeFrames, false, true);
}

void cCutscene_Intro::MeetVivir() {
    ClearCallbacks();
    // The ped may have gone since Start; the scene then simply runs on without the walk.
    if (!ped.IsValid()) return;
    ped.SetForceWalk(true);
    ped.SetForceRun(false);
    ped.GoToOnFoot(kIntroMeetingPoint, 0);
}

void cCutscene_Intro::TurnPeds() {
    ClearCallbacks();
    if (!ped.IsValid()) return;
    ped.TurnToFaceEntity(Player());
    Player().TurnToFaceEntity(ped);
}

void cCutscene_Intro::SequenceEnd() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    // Letting go comes before the done handle fires: the mission's handler then finds mPlaying at
    // 0, and an Abandon called from it returns at once.
    LetGo();
    done.Fire();
}

void cCutscene_Intro::LetGo() {
    mPlaying = 0;
    mBookend.Give();
    // Only this scene's hold goes: the car and the triad are the mission's.
    ped.Reset();
    car.Reset();
}

void cCutscene_Intro::Abandon() {
    if (mPlaying == 0) return;
    StopSequence(slot);
    // Tested again because stopping the sequence may raise its end event: SequenceEnd has then
    // already let go and fired the done handle, and nothing is left to do here.
    if (mPlaying == 0) return;
    ClearCallbacks();
    LetGo();
}

}  // namespace jaoc02
