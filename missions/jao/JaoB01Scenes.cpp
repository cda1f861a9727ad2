/*
 * Plays three cutscenes for a mission flow, each as a chain of states. A scene takes the player's
 * control, loads its sequence, hangs callbacks on the cues and on the two ends, plays it, and then
 * steps through its end states to the completion callback. The flow must have filled the vehicle
 * handles, ped handles and callbacks before Begin, because the steps only test them for validity.
 * The outro also runs a timed chain for the helicopter and the boat beside the sequence, so its
 * clean-up has to cope with a chain cut short at any link.
 */
#include "missions/jao/JaoB01Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace jaob01 {

namespace {

// Both ends are hung through the same call as the cue callbacks, as slots 27 and 28 beside cues 0
// and 1.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr uint8_t kLoadMode = 0;
constexpr int32_t kAudio = 26;
constexpr int32_t kHeadingStyle = 7;
constexpr uint16_t kIntroHeading = 1327;
constexpr uint16_t kMidtroHeading = 1328;
constexpr uint16_t kOutroHeading = 1329;
constexpr int32_t kFadeFrames = 15;

constexpr sFixedVector kCarPoint{-7884800, -4908032, 0};
constexpr int32_t kCarHeading = 100;
constexpr sFixedVector kPlayerMark{-7905280, -4815462, -26624};
constexpr sFixedVector kBaoMark{-7905280, -4796416, -26624};
constexpr sFixedVector kJettyAreaCentre{-7997440, -4730880, -30720};
constexpr sFixedVector kJettyAreaHalf{30720, 40960, 0};
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kWalkSpeed = 30;
constexpr sFixedVector kBaoRunTo{-7905280, -4751360, -26624};
constexpr uint32_t kRunFlags = 0xc00000;

constexpr sFixedVector kHeliPlace{-7567360, -6758400, 32768};
constexpr sFixedVector kHeliLowerPoint{-7593984, -6860800, 32768};
constexpr sFixedVector kHeliAway{-7372800, -7127040, 49152};
constexpr int32_t kHeliNear = 8192;
constexpr int32_t kFlyMph = 6;
constexpr int32_t kLowerMph = 4;
constexpr int32_t kHoverHeight = -5;
constexpr int32_t kLowerFrames = 100;
constexpr int32_t kFireFrames = 85;
constexpr int32_t kFlyOffFrames = 70;
constexpr int32_t kBurningHealth = 30;
constexpr uint32_t kFlyOffStyle = 0x80;
constexpr int32_t kDriveSpeed = 163840;
constexpr int32_t kDriveStop = 4096;
constexpr uint8_t kFadedEndMode = 70;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

void AllProofs(const Entity& entity, bool on) {
    // The ninth flag stays false whichever way the others are switched. An invalid handle is
    // passed over, so callers need not test first.
    if (entity.IsValid()) entity.SetProofs(on, on, on, on, on, on, on, on, false);
}

}  // namespace

// --- the intro -------------------------------------------------------------------

cIntro::~cIntro() { mBookend.Give(); }

// Both ends share one callback here, so a skipped intro is cleaned up along the same path as a
// played one.
void cIntro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::BaoRunToBoat)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::BaoGetInBoat)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetState(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence));
}

void cIntro::ReadyToPlaySequence() {
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kAudio);
    cCutsceneBookend& bookend = CutsceneBookend();
    // From here the bookend is held for this scene. IntroEndFinished, Abandon and the destructor
    // each give it back, so no way out keeps it.
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kCarPoint, kCarHeading);
    bookend.AddRecord(Player(), kPlayerMark, 0, true, kWalkSpeed);
    // Bao stands on the player's x, 19046 further along y, and is turned 180 against the player's
    // 0, so the two face each other.
    if (bao.IsValid()) bookend.AddRecord(bao, kBaoMark, 180, true, kWalkSpeed);
    bookend.AddBoxArea(kJettyAreaCentre, kJettyAreaHalf);
    // Nothing plays yet: the bookend calls IntroFinished when it is through, and the sequence
    // starts there.
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::IntroFinished)), kBookendLimit, true, -1, false, false, true);
}

void cIntro::IntroFinished() {
    PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true);
    jetSkiAnchor.Start(jetSki);
    boatAnchor.Start(boat);
    // A bookend that fell back to its fade has brought the screen in itself.
    if (CutsceneBookend().IsFaded()) return;
    // Reached only when the bookend did not fade. The player is turned to his mark's heading
    // before the screen comes in.
    if (Player().IsValid()) Player().SetHeading(0);
    FadeInNow(GetPlayer(0), kFadeFrames, false, true);
}

void cIntro::BaoRunToBoat() {
    if (bao.IsValid()) bao.GoToOnFoot(kBaoRunTo, kRunFlags);
}

void cIntro::BaoGetInBoat() {
    if (bao.IsValid() && boat.IsValid()) bao.EnterVehicle(boat, 0, true, false, 1, 1);
}

void cIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cIntro::End)); }

void cIntro::End() { SetState(MVK_SCRIPT_FN(cIntro::IntroEndFinished)); }

// The anchors keep their own hold on the vehicles until the flow lets go of
// them; here their pull stops.
void cIntro::IntroEndFinished() {
    // The bookend goes back and the anchors stop pulling before the player gets his control again,
    // so neither acts on him or on the vehicles once he can move.
    mBookend.Give();
    bao.Reset();
    jetSkiAnchor.ClearCallbacks();
    boatAnchor.ClearCallbacks();
    jetSki.Reset();
    boat.Reset();
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cIntro::Finish));
}

// Fired last, after control is restored, since the flow may start its next stage from inside this
// call.
void cIntro::Finish() { completion.Fire(); }

// Ended before its play, the scene still gives the bookend back.
void cIntro::Abandon() {
    StopSequence(slot);
    mBookend.Give();
}

// --- the midtro ------------------------------------------------------------------

cMidtro::~cMidtro() { delete mFade; }

void cMidtro::Begin() {
    TakePlayerControl(0, 0);
    slot = LoadSequence(kMidtroScene, kLoadMode);
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    // The sequence is loaded before the fade starts and played only from the fade's second
    // callback. The first one, IntroSetup, does the work that must not be seen.
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cMidtro::IntroSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cMidtro::IntroFinished)), 1, 0, kFadeFrames);
}

// While the screen is dark the flow puts the boat and the jet ski at the
// attack point.
void cMidtro::IntroSetup() {
    TakePlayerControl(1, 0);
    setup.Fire();
    SetSequenceAudio(slot, kAudio);
}

void cMidtro::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kMidtroHeading, kHeadingStyle, true, false, true, true);
}

void cMidtro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cMidtro::End)); }

void cMidtro::End() { SetState(MVK_SCRIPT_FN(cMidtro::IntroEndFinished)); }

void cMidtro::IntroEndFinished() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cMidtro::Finish));
}

void cMidtro::Finish() { completion.Fire(); }

void cMidtro::Abandon() { StopSequence(slot); }

// --- the outro -------------------------------------------------------------------

cOutro::~cOutro() { delete mFade; }

void cOutro::Begin() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kOutroScene, kLoadMode);
    // Cue 0 starts the helicopter's chain. From there its steps follow each other by distance and
    // frame counts, not by further cues.
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::PlaceHeli)));
    // The two ends stay apart: only the skipped one fades.
    SetSequenceCallback(slot, kPlayedEnd, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SequenceEndNoFade)));
    SetSequenceCallback(slot, kSkippedEnd, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SequenceEndWithFade)));
    SetState(MVK_SCRIPT_FN(cOutro::IntroFinished));
}

void cOutro::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kOutroHeading, kHeadingStyle, true, false, true, true);
    SetSequenceAudio(slot, kAudio);
    // Setup fires before the anchor and the proofs, so whatever the flow does to the boat comes
    // first and the anchor then holds the result.
    setup.Fire();
    boatAnchor.Start(boat);
    AllProofs(boat, true);
}

void cOutro::PlaceHeli() {
    // Without a helicopter the whole chain stays unstarted: no fire, no flight, no explosion.
    // CleanUp then fires Bao's callback and sinks the boat.
    if (!helicopter.IsValid()) return;
    helicopter.SetPosition(kHeliPlace, 0, 0);
    helicopter.SetHeading(180);
    AllProofs(helicopter, true);
    helicopter.SetDriveSpeed(MphToSpeed(kFlyMph));
    helicopter.DriveToPosition(kHeliLowerPoint, false, false, 0, kDriveSpeed, kDriveStop);
    helicopter.OnNearPoint(kHeliLowerPoint, kHeliNear, MakeCallback(MVK_SCRIPT_FN(cOutro::LowerHeli)));
}

void cOutro::LowerHeli() {
    // Drops the near-point callback before the timer is set, so hovering about the point cannot
    // start this step twice.
    ClearCallbacks();
    if (helicopter.IsValid()) {
        helicopter.SetDriveSpeed(MphToSpeed(kLowerMph));
        helicopter.Hover(kHoverHeight, -1);
    }
    // Counted from this step, the fire starts at frame 100, the helicopter leaves at 100 + 85 =
    // 185 and the boat explodes at 185 + 70 = 255.
    WaitFrames(kLowerFrames, MakeCallback(MVK_SCRIPT_FN(cOutro::StartFire)));
}

void cOutro::StartFire() {
    ClearCallbacks();
    if (boat.IsValid()) {
        // The proofs set in IntroFinished come off before the health drops to 30, so that the boat
        // can take damage from here on.
        AllProofs(boat, false);
        boat.SetHealth(kBurningHealth);
    }
    WaitFrames(kFireFrames, MakeCallback(MVK_SCRIPT_FN(cOutro::HeliFlyOff)));
}

void cOutro::HeliFlyOff() {
    ClearCallbacks();
    BaoStep();
    if (helicopter.IsValid()) {
        helicopter.SetDriveSpeed(MphToSpeed(kFlyMph));
        helicopter.DriveToPosition(kHeliAway, false, false, kFlyOffStyle, kDriveSpeed, kDriveStop);
    }
    WaitFrames(kFlyOffFrames, MakeCallback(MVK_SCRIPT_FN(cOutro::ExplodeBoat)));
}

void cOutro::ExplodeBoat() {
    ClearCallbacks();
    // The anchor lets go first, so it does not go on pulling at a wreck.
    boatAnchor.ClearCallbacks();
    if (boat.IsValid()) boat.Explode();
}

void cOutro::BaoStep() {
    // Both HeliFlyOff and CleanUp come through here. The flag makes the second call do nothing, so
    // the flow hears of Bao once even when the scene is skipped after the flight has begun.
    if (baoDone != 0) return;
    baoCallback.Fire();
    baoDone = 1;
}

// Works from any point of the chain. Skipped before the fire, the boat is still alive and proofed,
// so its health is set to 0 and the proofs are cleared; after the explosion it is no longer alive
// and only the proofs and the handle are left to deal with.
void cOutro::CleanUp() {
    BaoStep();
    boatAnchor.ClearCallbacks();
    if (boat.IsValid()) {
        if (boat.IsAlive()) boat.SetHealth(0);
        AllProofs(boat, false);
        boat.Reset();
    }
    helicopter.Reset();
    SetStreamByte(1);
}

void cOutro::SequenceEndNoFade() {
    CleanUp();
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cOutro::Finish));
}

// Only moves on to the fade. CleanUp waits for IntroEndSetup, when the screen is dark, so the boat
// is not seen to sink at once.
void cOutro::SequenceEndWithFade() {
    SetSequenceEndMode(slot, kFadedEndMode);
    SetState(MVK_SCRIPT_FN(cOutro::EndWithFade));
}

void cOutro::EndWithFade() {
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::IntroEndSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutro::IntroEndFinished)), 1, 1, kFadeFrames);
}

void cOutro::IntroEndSetup() { CleanUp(); }

void cOutro::IntroEndFinished() {
    QueuePlayerCameraMode(GetPlayer(0), 0);
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    SetState(MVK_SCRIPT_FN(cOutro::Finish));
}

void cOutro::Finish() { completion.Fire(); }

void cOutro::Abandon() { StopSequence(slot); }

}  // namespace jaob01
