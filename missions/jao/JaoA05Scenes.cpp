/*
 * Plays two scripted scenes by binding numbered cues of a loaded sequence to methods, so the
 * sequence's own timing drives the walk, the blasts and the ending. In both scenes Begin takes
 * control from the player, loads the sequence and binds the cues before IntroFinished starts it;
 * the ending gives control back and fires done last. The explosion scene also starts a separate
 * flash process, which has its own waits and fades and lets its fires go by itself. Handles are
 * tested before use, because a creation can fail and a cue may not have run.
 */
#include "missions/jao/JaoA05Scenes.h"

#include "engine/core/RandomInt.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/ScriptSwapManager.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaoa05 {

namespace {

// The numbers under which a sequence reports its end. The intro binds 27 and 28 to a direct finish
// and 29 to a finish through a fade; the explosion scene binds 27.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kOutOfSyncEnd = 29;
constexpr uint8_t kLoadMode = 1;
constexpr int32_t kFadeFrames = 15;
// GetFadeLevel above this: the screen is fully in.
constexpr int32_t kFadedInLevel = 15;
constexpr int32_t kIntroAudio = 28;
constexpr int32_t kIntroHeadingText = 1327;
constexpr int32_t kIntroHeadingStyle = 7;
constexpr int32_t kNoHeadingText = -1;
constexpr int32_t kExplosionHeadingStyle = 3;
constexpr int32_t kDoorHeading = 360;
constexpr int32_t kStreetHeading = 180;

constexpr int32_t kBurningPed = 1;
constexpr sFixedVector kFirstBurningStart{-2829885, 4408033, 0};
constexpr sFixedVector kFirstBurningRunTo{-2753085, 4392960, 0};
// Passed on to SetCashDrop, which fills two bits, so a value here has to stay within 0 to 3.
constexpr int32_t kFirstBurningLook = 1;
constexpr sFixedVector kSecondBurningStart{-2830254, 4397465, 0};
constexpr sFixedVector kSecondBurningRunTo{-2798714, 4466442, 0};
constexpr int32_t kSecondBurningLook = 3;
constexpr uint32_t kRunFlags = 0x20000000;
constexpr sFixedVector kFireOnPed{0, 8192, 0};

constexpr int32_t kBlastKind = 6;
constexpr int32_t kBigBlastKind = 7;
constexpr int32_t kBlastSize = 4096;
constexpr sFixedVector kBlast1{-2814976, 4395335, 0};
constexpr sFixedVector kBlast2{-2843893, 4337090, 0};
constexpr sFixedVector kBlast3{-2796011, 4407500, 0};
constexpr sFixedVector kBlast4{-2842664, 4366704, 0};
constexpr sFixedVector kBlast5{-2836275, 4322631, 0};
constexpr int32_t kShakeFrames = 3891;
constexpr int32_t kBlastSound = 466;
constexpr int32_t kLastBlastSound = 468;
constexpr int32_t kSoundPriority = 2;
constexpr int32_t kSoundPan = 63;

constexpr int32_t kFirstFireFrames = 30;
// The burning men's fires outlast the scene by these counts: at 30 frames a second the first goes
// after one second, the second after two.
constexpr int32_t kSecondFireFrames = 60;
constexpr int32_t kWhiteFrames = 1;
constexpr int32_t kWhiteHoldFrames = 2;
constexpr int32_t kBackInFrames = 8;
constexpr int32_t kFramesPerSecond = 30;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void Blast(const sFixedVector& at, int32_t kind, int32_t shake) {
    creation::TriggerExplosion(at, kind, kBlastSize, false, 0);
    ShakeCamera(GetPlayer(0), shake, kShakeFrames);
}

void BlastSound(int32_t sound, int32_t volume) { PlaySound(sound, volume, kSoundPriority, false, 0, kSoundPan); }

}  // namespace

// --- the intro ------------------------------------------------------------------------

cIntro::~cIntro() { delete mFade; }

// The cues are bound before anything can start the sequence, since cue 0 already begins the walk.
void cIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::WalkOut)));
    // One handle for both ends: a tap or a cue missing from the file then
    // ends through 29, which puts the player where the walk would have.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kOutOfSyncEnd, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::OutOfSyncEnd)));
    if (Player().IsValid()) {
        Player().AbortTasks();
        Player().SetPosition(kDoorPoint, 1);
        Player().SetHeading(kDoorHeading);
    }
    SetSequenceAudio(slot, kIntroAudio);
    // A level of 16 or more plays the scene at once; 15 or less goes through a fade first, and the
    // fade's callback starts the scene. The return keeps the two routes from both starting it.
    if (GetFadeLevel(GetPlayer(0)) > kFadedInLevel) {
        IntroFinished();
        return;
    }
    FadeIn(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::IntroFinished)), false, true);
}

// Starts the sequence, in spite of its name: what has finished here is the fade before it.
void cIntro::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kIntroHeadingText, kIntroHeadingStyle, true, false, true, true);
}

// Puts the player back on the door point, turned round to the street, so the walk has the same
// start whatever he did since Begin. The walk runs 70000 raw units down the y axis, from 4199546
// to 4129546. Collision mode 1 lasts until Finish sets it back to 0.
void cIntro::WalkOut() {
    if (!Player().IsValid()) return;
    Player().AbortTasks();
    Player().SetPosition(kDoorPoint, 1);
    Player().SetHeading(kStreetHeading);
    Player().GoToOnFoot(kStreetPoint, 0);
    Player().SetCollisionMode(1);
}

void cIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cIntro::IntroEndFinished)); }

void cIntro::OutOfSyncEnd() { SetState(MVK_SCRIPT_FN(cIntro::End)); }

void cIntro::End() {
    // IntroEndSetup moves the player as the helper's first callback, and IntroEndFinished is the
    // second, where this route joins the one from SequenceEnd. The destructor deletes mFade, which
    // is null if no fade was ever started.
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cIntro::IntroEndSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cIntro::IntroEndFinished)), 1, 0, kFadeFrames);
}

void cIntro::IntroEndSetup() {
    if (Player().IsValid()) {
        Player().SetPosition(kStreetPoint, 1);
        Player().SetHeading(kStreetHeading);
        // The walk order may still be running when the scene ends early; left alone, it would go
        // on steering a player who already stands at its goal.
        Player().AbortTasks();
    }
    QueuePlayerCameraMode(GetPlayer(0), 0);
}

void cIntro::IntroEndFinished() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cIntro::Finish));
}

// Both endings come through here, so collision is put back even if WalkOut never ran. The handle
// is fired last, when the player is ready for the flow to use.
void cIntro::Finish() {
    if (Player().IsValid()) Player().SetCollisionMode(0);
    done.Fire();
}

void cIntro::Abandon() { StopSequence(slot); }

// --- the flash ----------------------------------------------------------------------------

void FadeExplosion::Start() {
    // The fade gets an empty callback; the next step hangs on the wait below. Both start together,
    // so the fires are lit two frames after Start, not three.
    FadeOutToWhite(GetPlayer(0), kWhiteFrames, sCallbackHandle(), false, true);
    WaitFrames(kWhiteHoldFrames, MakeCallback(MVK_SCRIPT_FN(FadeExplosion::FadeWhiteDone)));
}

// Lights the fires while the screen is white, so they are not seen to appear.
void FadeExplosion::FadeWhiteDone() {
    for (counter = 0; counter < static_cast<int32_t>(fires.size()); ++counter) {
        const auto n = static_cast<size_t>(counter);
        fires[n] = creation::CreateFire(kLastingFirePoints[n], 1);
    }
    SetState(MVK_SCRIPT_FN(FadeExplosion::FadeBackIn));
}

void FadeExplosion::FadeBackIn() {
    const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(FadeExplosion::Done));
    // If something else has already brought the screen back, there is no fade to wait for, and
    // Done is called directly so that the fires are still let go.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kBackInFrames, done, true, true);
        return;
    }
    Done();
}

void FadeExplosion::Done() {
    ClearCallbacks();
    for (counter = 0; counter < static_cast<int32_t>(fires.size()); ++counter) {
        Fire& fire = fires[static_cast<size_t>(counter)];
        const int32_t seconds = RandomInt(kLastingFireMinSeconds, kLastingFireMaxSeconds);
        // The fire is given its burning time and let go: it goes out by
        // itself, held by nothing of the mission's once the run is over.
        if (!fire.IsValid()) continue;
        // Turns seconds into frames: a draw of 40 burns for 1200 frames. The time has to be set
        // before Reset, which gives up the handle.
        fire.SetBurnTime(seconds * kFramesPerSecond);
        fire.Reset();
    }
}

// --- the explosion camera -------------------------------------------------------------------

void cExplosionCamera::Begin() {
    TakePlayerControl(0, 0);
    slot = LoadSequence(kExplosionScene, kLoadMode);
    SetSequenceCallback(slot, kPlayedEnd, SeqMakeCallback(MVK_SCRIPT_FN(cExplosionCamera::SequenceEnd)));
    // Cues count from 0 and the methods from 1, so cue 3 runs Explosion4, the big blast with the
    // flash.
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cExplosionCamera::Explosion1)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cExplosionCamera::Explosion2)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cExplosionCamera::Explosion3)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cExplosionCamera::Explosion4)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cExplosionCamera::Explosion5)));
    TakePlayerControl(1, 0);
    SetState(MVK_SCRIPT_FN(cExplosionCamera::IntroFinished));
}

void cExplosionCamera::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kNoHeadingText, kExplosionHeadingStyle, true, false, true, true);
}

void cExplosionCamera::MakeBurningPed(Ped& ped, Fire& fire, const sFixedVector& start, int32_t look,
                                      const sFixedVector& runTo) {
    ped.Assign(creation::CreatePedDefault(kBurningPed, 0));
    // Without a ped no fire is made, so both handles stay as they were and the later validity
    // tests pass over them.
    if (!ped.IsValid()) return;
    ped.SetPosition(start, 1);
    // The top two bits of the ped's behaviour byte: its money class.
    ped.SetCashDrop(look);
    ped.GoToOnFoot(runTo, kRunFlags);
    ped.SetForceRun(true);
    ped.SetProofs(true, true, true, true, false, true, false, false, false);
    ped.SetCollisionMode(1);
    ped.SetAltAnimations(true);
    // The fire is made where the man stands and then attached to him, so that it follows his run.
    fire = creation::CreateFire(ped.GetPosition(), 1);
    if (fire.IsValid()) fire.AttachTo(ped, kFireOnPed, 1);
}

void cExplosionCamera::Explosion1() {
    MakeBurningPed(firstBurningPed, firstFire, kFirstBurningStart, kFirstBurningLook, kFirstBurningRunTo);
    Blast(kBlast1, kBlastKind, 1024);
}

void cExplosionCamera::Explosion2() {
    BlastSound(kBlastSound, 40);
    MakeBurningPed(secondBurningPed, secondFire, kSecondBurningStart, kSecondBurningLook, kSecondBurningRunTo);
    Blast(kBlast2, kBlastKind, 1024);
}

void cExplosionCamera::Explosion3() {
    BlastSound(kBlastSound, 80);
    Blast(kBlast3, kBlastKind, 2048);
    if (firstBurningPed.IsValid()) firstBurningPed.SetHealth(0);
}

void cExplosionCamera::Explosion4() {
    BlastSound(kBlastSound, 127);
    // The fade to white takes one frame, so it is ordered before the world objects are swapped and
    // hides the change.
    flash.Start();
    gScriptMain.SwapManager().ApplyGroup(kBlastSwapGroup);
    Blast(kBlast4, kBigBlastKind, 4096);
    if (secondBurningPed.IsValid()) secondBurningPed.SetHealth(0);
}

void cExplosionCamera::Explosion5() {
    BlastSound(kLastBlastSound, 110);
    Blast(kBlast5, kBlastKind, 2048);
}

void cExplosionCamera::SequenceEnd() {
    if (firstFire.IsValid()) firstFire.RemoveAfterFrames(kFirstFireFrames);
    if (secondFire.IsValid()) secondFire.RemoveAfterFrames(kSecondFireFrames);
    // Explosion3 and Explosion4 normally kill the two men. One who is still alive, because his cue
    // did not run, is killed here before his handle is let go; the bodies are not deleted.
    for (Ped* ped : {&firstBurningPed, &secondBurningPed}) {
        if (!ped->IsValid()) continue;
        if (ped->IsAlive()) ped->SetHealth(0);
        ped->Reset();
    }
    SetState(MVK_SCRIPT_FN(cExplosionCamera::IntroEndFinished));
}

void cExplosionCamera::IntroEndFinished() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cExplosionCamera::Finish));
}

void cExplosionCamera::Finish() { done.Fire(); }

void cExplosionCamera::Abandon() {
    // Ended as a played scene ends: a scene unloaded mid-play with the
    // mission keeps the camera from the player's respawn.
    StopSequence(slot);
    // Deletes the fires at once, where SequenceEnd lets them burn on for 30 and 60 frames.
    for (Fire* fire : {&firstFire, &secondFire}) {
        if (fire->IsValid()) fire->Delete(0);
    }
    for (Ped* ped : {&firstBurningPed, &secondBurningPed}) {
        if (!ped->IsValid()) continue;
        if (ped->IsAlive()) ped->SetHealth(0);
        ped->Reset();
    }
}

}  // namespace jaoa05
