/*
 * Runs three cutscenes that share one pattern: Begin takes the player's control, loads a sequence
 * and hooks callbacks to its events, and an end step gives control back and fires a handle. The
 * intro and the outro first go through the shared cutscene bookend, whose callback starts the
 * sequence, while the molotov scene plays at once. The code moves the actors itself beside the
 * sequence, so each step checks that they still exist. A scene goes on without an actor that could
 * not be made, because its end hangs on the sequence.
 */
#include "missions/jao/JaoA03Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace jaoa03 {

namespace {

// Event numbers of a sequence's end: 27 when played through, 28 after a tap-skip, 29 after a held
// skip. The intro and the outro hook 27 and 28 to one end; the molotov scene hooks 29 as well and
// parts the played end from the skipped ones.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kHeldEnd = 29;
constexpr int32_t kFadeFrames = 15;
// GetFadeLevel above this: the screen is fully in.
constexpr int32_t kFadedInLevel = 15;
constexpr int32_t kSceneStyle = 7;
constexpr int32_t kSceneAudio = 26;
constexpr uint16_t kIntroHeading = 1327;
constexpr uint16_t kMidtroHeading = 1328;
constexpr uint8_t kSkippedEndMode = 70;
constexpr int32_t kBookendLimit = 300;

constexpr sFixedVector kBookendPoint{299335, 579706, 0};
constexpr int32_t kBookendHeading = 85;
// Same coordinates as kGarageDoor in JaoA03Parts.h; keep the two equal.
constexpr sFixedVector kGarageDoor{349102, 596131, 0};

constexpr sFixedVector kIntroStart{274309, 563814, 0};
constexpr int32_t kIntroStartHeading = 90;
constexpr sFixedVector kIntroManSpot{356720, 611368, 0};
constexpr int32_t kIntroManHeading = 180;
constexpr int32_t kIntroMan = 19;
constexpr sFixedVector kIntroBoxCentre{378715, 563548, 0};
constexpr sFixedVector kIntroBoxHalf{54681, 29348, 0};
constexpr sFixedVector kIntroPlayerMark{324730, 564142, 0};
constexpr sFixedVector kIntroManMark{339722, 564346, 0};
constexpr sFixedVector kIntroCarSpot{337059, 620707, 0};
constexpr int32_t kIntroCarHeading = 180;
constexpr int32_t kIntroCarColour = 21;
constexpr sFixedVector kIntroCarFirst{359342, 583065, 0};
constexpr sFixedVector kIntroCarSecond{419840, 552960, 0};
constexpr sFixedVector kIntroCarGone{471040, 450560, 0};
constexpr uint32_t kDriveFlags = 0x20000000;
constexpr int32_t kDriveArrival = 163840;
constexpr int32_t kDriveSecond = 4096;
constexpr int32_t kTurnReach = 8192;

constexpr int32_t kBao = 6;
constexpr sFixedVector kBaoDoor{361185, 617390, 0};
constexpr int32_t kOutroHeading = 180;
constexpr sFixedVector kOutroPlayerSpot{338780, 606863, 0};
constexpr sFixedVector kOutroBoxCentre{353054, 573214, 0};
constexpr sFixedVector kOutroBoxHalf{25702, 19394, 0};
constexpr sFixedVector kBaoMark{358031, 579010, 0};
constexpr sFixedVector kPlayerMark{340582, 567459, 0};
constexpr int32_t kMarkRadius = 4096;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

bool PlayerUp() { return Player().IsValid() && Player().IsAlive(); }

bool Up(const Ped& ped) { return ped.IsValid() && ped.IsAlive(); }

// CutsceneBookend() gives the same object on each call, so the hold is taken before the object is
// filled and the scene's end step must give it back. The car point is common to both scenes; the
// box is the scene's own.
void PrepareBookend(cCutsceneBookendHold& hold, cScriptSequenceBase& owner, const int32_t& slot,
                    const sFixedVector& centre, const sFixedVector& half) {
    cCutsceneBookend& bookend = CutsceneBookend();
    hold.Take(bookend, owner, slot);
    bookend.SetCarPoint(kBookendPoint, kBookendHeading);
    bookend.AddBoxArea(centre, half);
}

}  // namespace

// --- the intro -------------------------------------------------------------------

void cIntro::Begin() {
    TakePlayerControl(1, 0);
    // The slot has to be filled first, since the callbacks, the flags and the audio are all set on
    // it.
    slot = LoadSequence(kIntroScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::IntroGetInVehicle)));
    // One callback serves both ends, so a skipped intro is tidied up just like one that was played
    // through.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    // Level 16 goes straight on. At 15 or less the player is first put at the start point and
    // ReadyToPlaySequence waits for the fade-in to call it; the return keeps it from being run
    // twice.
    if (GetFadeLevel(GetPlayer(0)) > kFadedInLevel) {
        ReadyToPlaySequence();
        return;
    }
    if (PlayerUp()) {
        Player().AbortTasks();
        Player().SetPosition(kIntroStart, 1);
        Player().SetHeading(kIntroStartHeading);
        QueuePlayerCameraMode(GetPlayer(0), 0);
    }
    FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence)), false, true);
}

void cIntro::ReadyToPlaySequence() {
    // Stays true until IntroGetInVehicle, hooked to the sequence's event 0, sets it back to false.
    SetGarageDoorNear(kGarageDoor, true);
    man.Assign(creation::CreatePedDefault(kIntroMan, 0));
    if (man.IsValid()) {
        man.SetPosition(kIntroManSpot, 1);
        man.SetHeading(kIntroManHeading);
        man.SetAltAnimations(true);
    }
    PrepareBookend(bookendHold, *this, slot, kIntroBoxCentre, kIntroBoxHalf);
    cCutsceneBookend& bookend = CutsceneBookend();
    // Records are added just for actors that are up, so a man who could not be created leaves the
    // bookend with the player's record alone.
    if (PlayerUp()) bookend.AddRecord(Player(), kIntroPlayerMark, 90, false);
    if (Up(man)) bookend.AddRecord(man, kIntroManMark, -90, false);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::PlaySequenceNow)), kBookendLimit, true, -1, false, false, true);
}

void cIntro::PlaySequenceNow() {
    PlaySequence(slot, kIntroHeading, kSceneStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(0), kFadeFrames, false, true);
    if (Up(man)) {
        man.AbortTasks();
        man.TurnToFacePoint(kIntroPlayerMark);
    }
    // The car is made after the sequence has started. If that fails, this step leaves without a
    // driver, IntroGetInVehicle later leaves the man standing, and the scene still ends through
    // the sequence's own end events.
    car.Assign(creation::CreateVehicle(carModel, 0, -1, 0));
    if (!IsCarUp()) return;
    car.SetPosition(kIntroCarSpot, 0, 1);
    car.SetHeading(kIntroCarHeading);
    car.SetColour(kIntroCarColour);
    car.SetDriveSpeed(6);
    driver.Assign(creation::CreatePedInVehicle(kIntroMan, car, 0, 0, 0));
    if (driver.IsValid()) driver.SetAltAnimations(true);
    car.DriveToPosition(kIntroCarFirst, false, false, kDriveFlags, kDriveArrival, kDriveSecond);
}

void cIntro::IntroGetInVehicle() {
    // Set ahead of the check, so the door is put back even if the man or the car is gone.
    SetGarageDoorNear(kGarageDoor, false);
    if (!Up(man) || !IsCarUp()) return;
    man.AbortTasks();
    man.EnterVehicle(car, 1, true, false, 1, 1);
    man.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cIntro::IntroDriveOff)));
}

// Second of three legs: the car rolls at 6 to kIntroCarFirst, at 15 to kIntroCarSecond once the
// man is in, and at 120 to kIntroCarGone after the turn. Finish deletes it wherever it has got to.
void cIntro::IntroDriveOff() {
    ClearCallbacks();
    if (!IsCarUp()) return;
    car.SetDriveSpeed(15);
    car.DriveToPosition(kIntroCarSecond, false, false, kDriveFlags, kDriveArrival, kDriveSecond);
    // The next leg starts when the car is within 8192 of the point, so it need not arrive there
    // before it turns.
    car.OnNearPoint(kIntroCarSecond, kTurnReach, MakeCallback(MVK_SCRIPT_FN(cIntro::IntroTurnRight)));
}

void cIntro::IntroTurnRight() {
    ClearCallbacks();
    if (!IsCarUp()) return;
    car.SetDriveSpeed(120);
    car.DriveToPosition(kIntroCarGone, false, false, kDriveFlags, kDriveArrival, kDriveSecond);
}

void cIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cIntro::Finish)); }

// The handle is fired last: when the main process hears of the end, the bookend is given back, the
// actors are deleted and the player has control. The deletes ask for IsValid alone, so a dead man
// or a wreck is removed too.
void cIntro::Finish() {
    ClearCallbacks();
    bookendHold.Give();
    if (man.IsValid()) man.Delete(0);
    if (driver.IsValid()) driver.Delete(0);
    if (car.IsValid()) car.Delete(0);
    RestorePlayerControl(0, 0);
    done.Fire();
}

// --- the molotov scene -----------------------------------------------------------------

cMidtro::~cMidtro() { delete mFade; }

void cMidtro::Begin() {
    // No bookend is used here, so PlaySequence follows directly and neither end has a hold to give
    // back.
    TakePlayerControl(1, 0);
    slot = LoadSequence(kMidtroScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::StartThrowingMolotovs)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SequenceEnd));
    const sCallbackHandle skippedEnd = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SkippedEnd));
    // A tap-skip ends at 28: it takes the skip path as the hold does, so
    // that the fires are lit and the triads' car wrecked either way.
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, skippedEnd);
    SetSequenceCallback(slot, kHeldEnd, skippedEnd);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kMidtroHeading, kSceneStyle, true, false, true, true);
}

// The scene throws nothing itself; it passes the sequence's event 0 on to whoever filled
// throwHandle.
void cMidtro::StartThrowingMolotovs() { throwHandle.Fire(); }

void cMidtro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cMidtro::Finish)); }

void cMidtro::Finish() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    end.Fire();
}

void cMidtro::SkippedEnd() {
    // Must come before the fade is started, as clearing afterwards would drop the two callbacks
    // just handed to it.
    ClearCallbacks();
    SetSequenceEndMode(slot, kSkippedEndMode);
    // SkippedSetup is the callback for the dark moment between the two fades, so the world can be
    // changed unseen; SkippedFinish follows when the fade is over. The fade object is kept in
    // mFade and deleted by the destructor.
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cMidtro::SkippedSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cMidtro::SkippedFinish)), 1, 0, kFadeFrames);
}

void cMidtro::SkippedSetup() { skipped.Fire(); }

// Fires end just as Finish does, so the main process goes on from one handle either way. A skip
// differs in that skipped has been fired before it and the player's camera mode is queued anew.
void cMidtro::SkippedFinish() {
    ClearCallbacks();
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    end.Fire();
}

// --- the outro -------------------------------------------------------------------------

void cOutro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kOutroScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::BaoEnterGarage)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    bao.Assign(creation::CreatePed(kBao, 1, 0));
    if (bao.IsValid()) {
        bao.SetAltAnimations(true);
        bao.SetPosition(kBaoDoor, 1);
        bao.SetHeading(kOutroHeading);
        bao.SetCollisionMode(1);
    }
    if (PlayerUp()) {
        // The player may arrive in a car, so he is taken out of it as he is moved.
        Player().WarpOutOfVehicleTo(kOutroPlayerSpot, 1, 1);
        Player().SetHeading(kOutroHeading);
    }
    PrepareBookend(bookendHold, *this, slot, kOutroBoxCentre, kOutroBoxHalf);
    // Unlike the intro, no records are added: PlaySequenceNow sends both actors to their marks
    // itself.
    CutsceneBookend().Start(MakeCallback(MVK_SCRIPT_FN(cOutro::PlaySequenceNow)), kBookendLimit, true, -1, false,
                            false, false);
}

void cOutro::PlaySequenceNow() {
    PlaySequence(slot, kIntroHeading, kSceneStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(0), kFadeFrames, false, true);
    // Bao and the player each walk to a mark and, on entering the area round it, turn towards the
    // other's mark, so they end up face to face whichever arrives first.
    if (Up(bao)) {
        bao.AbortTasks();
        bao.SetForceWalk(true);
        bao.GoToOnFoot(kBaoMark, 0);
        baoMark.SetCentreRadius(kBaoMark, kMarkRadius);
        bao.OnEnterArea(baoMark, MakeCallback(MVK_SCRIPT_FN(cOutro::TurnBao)));
    }
    if (PlayerUp()) {
        Player().AbortTasks();
        Player().SetForceWalk(true);
        Player().GoToOnFoot(kPlayerMark, 0);
        playerMark.SetCentreRadius(kPlayerMark, kMarkRadius);
        Player().OnEnterArea(playerMark, MakeCallback(MVK_SCRIPT_FN(cOutro::TurnVivir)));
    }
}

void cOutro::TurnBao() {
    // Asked again because Bao may have died between the arming of the trigger and this call.
    if (!Up(bao)) return;
    bao.AbortTasks();
    bao.TurnToFacePoint(kPlayerMark);
}

void cOutro::TurnVivir() {
    if (!PlayerUp()) return;
    Player().AbortTasks();
    Player().TurnToFacePoint(kBaoMark);
}

void cOutro::BaoEnterGarage() {
    // Drops the two area triggers, so a late arrival cannot abort Bao's walk back to the door and
    // turn him round.
    ClearCallbacks();
    if (Up(bao)) bao.GoToOnFoot(kBaoDoor, 0);
}

void cOutro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cOutro::End)); }

void cOutro::End() {
    ClearCallbacks();
    bookendHold.Give();
    SetGarageDoorNear(kGarageDoor, false);
    if (bao.IsValid()) bao.Delete(0);
    // The forced walk set in PlaySequenceNow would otherwise stay on the player after the scene;
    // Bao needs no such reset, as he is deleted.
    if (PlayerUp()) Player().SetForceWalk(false);
    RestorePlayerControl(0, 0);
    done.Fire();
}

}  // namespace jaoa03
