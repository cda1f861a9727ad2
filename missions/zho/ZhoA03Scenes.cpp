/*
 * Runs two cutscenes as callback-driven scripts: Begin takes control from the player, loads and
 * hooks up the sequence, and leaves the staging of the characters to the shared bookend, whose
 * callback starts playback. From then on numbered sequence cues move the ped and the truck. The
 * ped, the truck and the outgoing handles are filled in from outside before Begin. Both scenes use
 * the same bookend object, so they take it through a hold, reset it between uses and give it back
 * before they fire their final handle.
 */
#include "missions/zho/ZhoA03Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/DoorHandler.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhoa03 {

namespace {

constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kHeldSkip = 29;
constexpr int32_t kDoorCue = 0;
constexpr int32_t kDadaHomeCue = 26;
constexpr uint16_t kSceneHeading = 1327;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kSceneAudio = 31;
constexpr int32_t kFadeFrames = 15;
constexpr uint8_t kSkippedEndMode = 70;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kOutroDelay = 10;
constexpr int32_t kClimbGroup = 141;
constexpr int32_t kClimbAnimation = 140;

// The two stands share x 1044439 and differ only in y, by 17613, so the headings worked out
// between them point along the y axis in opposite directions.
constexpr sFixedVector kPlayerStand{1044439, 1533050, 0};
constexpr sFixedVector kDadaStand{1044439, 1550663, 0};
constexpr sFixedVector kDadaDoor{1064263, 1543331, 0};
constexpr int32_t kDadaDoorHeading = -90;
// Read as centre plus and minus half size, the box runs from x 988200 to 1069014 and from y
// 1525227 to 1601453. Both stands lie inside it, while kEndPlacement, at y 1485209, lies outside.
constexpr sFixedVector kYardCentre{1028607, 1563340, 0};
constexpr sFixedVector kYardHalf{40407, 38113, 0};
constexpr sFixedVector kEndPlacement{1009008, 1485209, 0};
constexpr int32_t kEndPlacementHeading = 330;
constexpr sFixedVector kDadaHome{1078149, 1539317, 0};
constexpr int32_t kDadaHomeHeading = 270;
constexpr sFixedVector kBehindTruck{0, -16384, 0};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

// A missing truck does not stop the arming: the ped still gets weapon, skill and cone target where
// he stands. With a truck, the heading is copied before the attachment is made.
void MountGunner(const Ped& dada, const Vehicle& truck) {
    if (!dada.IsValid()) return;
    if (truck.IsValid()) {
        dada.SetHeading(truck.GetHeading());
        dada.AttachTo(truck, kGunnerSeat, 1);
    }
    dada.GiveWeapon(kGunnerWeapon, -1, false);
    dada.SetWeaponSkill(kGunnerSkill);
    dada.SetTrackConeTarget(true);
}

void StagePlayerAndDada(cCutsceneBookend& bookend, const Ped& dada, bool dadaAfterPlace) {
    bookend.AddRecord(Player(), kPlayerStand, GetHeadingBetweenPoints(kPlayerStand, kDadaStand), false);
    if (dada.IsValid()) {
        const int32_t heading = GetHeadingBetweenPoints(kDadaStand, kPlayerStand);
        // The intro passes true, so his record also carries the door place with kLeave. The outro
        // passes false and uses the same door later, with kEnter, in End_DoFadeCheck.
        if (dadaAfterPlace) {
            bookend.AddDoorRecord(dada, kDadaStand, heading, false, kDadaDoor, kDadaDoorHeading, cDoorHandler::kLeave);
        } else {
            bookend.AddRecord(dada, kDadaStand, heading, false);
        }
    }
    bookend.AddBoxArea(kYardCentre, kYardHalf);
    bookend.SetCarPoint(kEndPlacement, kEndPlacementHeading);
}

// --- the intro --------------------------------------------------------------------

cIntro::~cIntro() {
    // Covers a scene destroyed before Finish has run. mFade stays null unless the held-skip path
    // was taken, and deleting null does nothing.
    mBookend.Give();
    delete mFade;
}

void cIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, 0);
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::TruckRePosition)));
    SetSequenceCallback(slot, 7, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::DadaToTruck)));
    SetSequenceCallback(slot, 8, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::GetCloseToTruck)));
    SetSequenceCallback(slot, 9, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::AttachDada)));
    // One handle serves cues 27 and 28, so both endings go through SequenceEnd. Cue 29 takes the
    // separate fading route.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kHeldSkip, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceFadeEnd)));
    SetSequenceAudio(slot, kSceneAudio);
    SetSequenceFlags(slot, false, false);
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    StagePlayerAndDada(bookend, dada, true);
    // The sequence is loaded but not yet playing here; PlaySequence waits for this callback, once
    // the bookend is done.
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::Begin_StartFadeChecksDone)), kBookendLimit, true, -1, false,
                  false, true);
}

void cIntro::Begin_StartFadeChecksDone() {
    cCutsceneBookend& bookend = CutsceneBookend();
    // Read before Reset, so the answer still describes the staging that has just ended.
    const bool faded = bookend.IsFaded();
    bookend.Reset();
    PlaySequence(slot, kSceneHeading, kHeadingStyle, true, false, true, true);
    if (!faded) FadeInNow(GetPlayer(0), kFadeFrames, false, true);
    // Old tasks are dropped before the turn is given. The two face each other's stands, the same
    // directions their bookend records asked for.
    if (dada.IsValid()) {
        dada.AbortTasks();
        dada.TurnToFacePoint(kPlayerStand);
    }
    if (Player().IsValid()) {
        Player().AbortTasks();
        Player().TurnToFacePoint(kDadaStand);
    }
}

void cIntro::TruckRePosition() {
    if (!truck.IsValid()) return;
    truck.SetPosition(kTruckAfterIntro, 0, 0);
    truck.SetHeading(kTruckAfterIntroHeading);
}

void cIntro::DadaToTruck() {
    // The goal is worked out once, from where the truck is at this cue, so TruckRePosition has to
    // have moved it first. It lies 16384 along the truck's negative y axis, twice as far out as
    // kGunnerSeat.
    if (dada.IsValid() && truck.IsValid()) dada.GoToOnFoot(truck.GetOffsetPosition(kBehindTruck), 0);
}

void cIntro::GetCloseToTruck() {
    if (!dada.IsValid()) return;
    // Lining him up with the truck before the climb matches the heading MountGunner sets later, so
    // he does not swing round when attached.
    if (truck.IsValid()) dada.SetHeading(truck.GetHeading());
    dada.PlayAnimation(kClimbGroup, kClimbAnimation, 0);
}

void cIntro::AttachDada() {
    if (!dada.IsValid()) return;
    // Clears the walk and the climb, so that no leftover task works against the attachment.
    dada.ClearTasks();
    dada.AbortTasks();
    MountGunner(dada, truck);
}

void cIntro::SequenceEnd() {
    // The scene lets go of both handles without deleting anything; the ped and the truck stay in
    // the world for the rest of the mission.
    dada.Reset();
    truck.Reset();
    SetState(MVK_SCRIPT_FN(cIntro::Finish));
}

// Reached from SequenceEnd and from the second callback of the held-skip fade. The bookend and the
// controls go back before finish fires, so its receiver can stage or play on at once.
void cIntro::Finish() {
    ClearCallbacks();
    mBookend.Give();
    RestorePlayerControl(0, 0);
    // A handle whose receiver has gone does nothing.
    finish.Fire();
}

void cIntro::SequenceFadeEnd() {
    SetSequenceEndMode(slot, kSkippedEndMode);
    SetState(MVK_SCRIPT_FN(cIntro::FadeOutForEnd));
}

void cIntro::FadeOutForEnd() {
    // This route passes through SkippedSetup, so the owner hears skipped as well as finish; a
    // scene that ends on cue 27 or 28 fires finish alone.
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cIntro::SkippedSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cIntro::Finish)), 1, 0, kFadeFrames);
}

void cIntro::SkippedSetup() {
    dada.Reset();
    truck.Reset();
    skipped.Fire();
}

// --- the closing scene ------------------------------------------------------------

cOutro::~cOutro() { mBookend.Give(); }

void cOutro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kOutroScene, 0);
    SetSequenceCallback(slot, kDoorCue, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::CloseGarageDoor)));
    // No end cue is hooked in this scene: cue 26 leads to End through a second bookend run, and
    // that is what closes the scene.
    SetSequenceCallback(slot, kDadaHomeCue, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::End_DoFadeCheck)));
    SetSequenceAudio(slot, kSceneAudio);
    SetSequenceFlags(slot, false, false);
    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    StagePlayerAndDada(bookend, dada, false);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cOutro::Begin_StartFadeChecksDone)), kBookendLimit, true, kOutroDelay,
                  false, false, true);
}

void cOutro::Begin_StartFadeChecksDone() {
    cCutsceneBookend& bookend = CutsceneBookend();
    const bool faded = bookend.IsFaded();
    bookend.Reset();
    PlaySequence(slot, kSceneHeading, kHeadingStyle, true, false, true, true);
    if (!faded) FadeInNow(GetPlayer(0), kFadeFrames, false, true);
}

// End gives the same order again, so the door is told to shut even if this cue did not come.
void cOutro::CloseGarageDoor() { SetGarageDoorNear(kGarageDoor, false); }

void cOutro::End_DoFadeCheck() {
    cCutsceneBookend& bookend = CutsceneBookend();
    // Clears what the opening staging left in the shared bookend before its second use. Without a
    // valid ped no record is added, yet Start still runs and leads to End.
    bookend.Reset();
    if (dada.IsValid()) {
        bookend.AddDoorRecord(dada, kDadaHome, kDadaHomeHeading, false, kDadaDoor, kDadaDoorHeading,
                              cDoorHandler::kEnter);
    }
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cOutro::End)), kBookendLimit, false, -1, false, false, true);
}

void cOutro::End() {
    ClearCallbacks();
    mBookend.Give();
    SetGarageDoorNear(kGarageDoor, false);
    dada.Reset();
    RestorePlayerControl(0, 0);
    // Fired last, when the controls, the bookend and the ped handle have all been let go.
    end.Fire();
}

}  // namespace zhoa03
