/*
 * Plays the mission's opening and closing scenes by hanging script steps on numbered cues of
 * loaded sequences. The intro runs a helipad part, in which the helicopter is moved by hand each
 * frame, then swaps its cast behind a fade for a flight part with the hidden player attached to a
 * new helicopter. The outro sets up in the dark, lands, walks the player away and lets the
 * helicopter leave. Reports to the owner are fired at fixed points between these steps, and the
 * done report comes last. Stop in either scene drops the callbacks and removes the cast.
 */
#include "missions/jao/JaoB06Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/TimeOfDay.h"

namespace jaob06 {

namespace {

constexpr uint8_t kFlightLoad = 70;
constexpr uint8_t kOutroLoad = 1;
// Cues 0 to 6 are the scenes' own moments, while 27 and 28 mark the end of a sequence. Both ends
// are bound to one handler, so a scene moves on in the same way whether it was watched or skipped.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kSkipEvent = 29;
constexpr int32_t kSceneAudio = 26;
// The cut-scene screen's app, which the PDA keeps once the helipad ends.
constexpr int32_t kSceneApp = 58;
constexpr int32_t kHeadingStyle = 7;
constexpr uint16_t kHelipadCaption = 1327;
constexpr uint16_t kFlightCaption = 1328;
constexpr uint16_t kOutroCaption = 1345;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kFirstFadeIn = 30;
constexpr int32_t kDarkFrames = 30;
constexpr int32_t kNoon = 49152;
constexpr int32_t kClearWeather = 0;
constexpr int32_t kVivirPed = 14;
constexpr int32_t kBaoPed = 6;
constexpr int32_t kPilotPed = 1;
constexpr int32_t kVivirHeading = 270;
constexpr int32_t kPadHeading = 60;
constexpr int32_t kFlightHeading = 180;
// Pitch is kept in fixed-point degrees and is scaled by this only when handed to
// RotateAboutSideAxis; headings are passed as whole degrees.
constexpr int32_t kUnitsPerDegree = 182;
constexpr int32_t kAttachFollow = 2;
constexpr int32_t kArmourRadius = Fx(40.0);
constexpr int32_t kArmourReach = Fx(75.0);
constexpr int32_t kWalkReach = Fx(1.0);
constexpr sFixedVector kLandingAreaCentre = At(-1312.5, -1000.0);
constexpr sFixedVector kLandingAreaHalf = At(57.5, 55.0);
constexpr sFixedVector kOutroAreaCentre = At(-2266.25, -120.0);
constexpr sFixedVector kOutroAreaHalf = At(3.75, 10.0);
constexpr sFixedVector kBaoOut = At(-1337.53, -985.98, 20.0);
constexpr sFixedVector kVivirWalk = At(-1334.53, -983.23, 20.0);
constexpr sFixedVector kBaoBack = At(-1342.89, -992.66, 20.0);
constexpr int32_t kLandingMph = 30;
constexpr int32_t kTakeOffSpeed = 120;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

// Rounds down where plain division rounds towards zero: -1024 / 4096 gives 0 in C++ but -1 here.
// Pitch and near-ground lifts go negative, so the difference shows. b must not be zero.
int32_t FloorDiv(int32_t a, int32_t b) {
    const int32_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Keeps the result in 0 to 2 for negative input too, so -1 gives 2.
int32_t Mod3(int32_t a) { return ((a % 3) + 3) % 3; }

void Remove(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

}  // namespace

// Each step drops 490, 409 or 328, depending on the whole unit the lift is in, so the descent is
// uneven but always goes down. From 5 units (20480) the quotient is 4, its remainder 1, and the
// step is 81 - 490 = -409.
int32_t StepLanding(int32_t lift) { return lift + Mod3(FloorDiv(lift - 409, kFixedOne)) * 81 - 490; }

// The climb rate grows at 2 and 6 units of lift, and the turn begins above 2 and quickens above 3.
// The turn is judged after the climb but before the final wobble of -81, 0 or +81. From a lift of
// 0 the first step gives 409 - 81 = 328, with no turn yet.
void StepTakeOff(sTakeOff& t) {
    if (t.lift < Fx(2.0)) {
        t.lift += 409;
    } else if (t.lift < Fx(6.0)) {
        t.lift += 614;
    } else {
        t.lift += 1105;
    }
    t.pitch -= Fx(0.25);
    if (t.lift > Fx(3.0)) {
        t.heading += 2457;
    } else if (t.lift > Fx(2.0)) {
        t.heading += 2048;
    }
    t.lift += Mod3(FloorDiv(t.lift, kFixedOne)) * 81 - 81;
}

// --- the intro ------------------------------------------------------------------------

cCutscene_Intro::~cCutscene_Intro() { delete fade; }

void cCutscene_Intro::Start(const ModelRequest& heliModel, const sCallbackHandle& baseHandle,
                            const sCallbackHandle& heliHandle, const sCallbackHandle& doneHandle) {
    TakePlayerControl(1, 0);
    baseReport = baseHandle;
    heliReport = heliHandle;
    doneReport = doneHandle;
    model.Request(heliModel.GetIndex());
    // The motion and the model request have to be ready before Setup, which creates the helicopter
    // from the model and places it by motion.lift.
    motion = {kStartLift, 0, kStartHeading};
    flightSteps = 0;
    lifting = 0;
    landed = 0;
    Setup();

    padSlot = LoadSequence(kHelipadScene, kFlightLoad);
    // Cues are bound with SeqMakeCallback rather than MakeCallback, as they must still arrive
    // after a later step has called ClearCallbacks.
    SetSequenceCallback(padSlot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::LandCopter)));
    SetSequenceCallback(padSlot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::BaoExitVehicle)));
    SetSequenceCallback(padSlot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::VivirStartWalking)));
    SetSequenceCallback(padSlot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::BaoLeave)));
    SetSequenceCallback(padSlot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::VivirLeave)));
    SetSequenceCallback(padSlot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::VivirEnterChopper)));
    SetSequenceCallback(padSlot, 6, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::TakeUpCopter)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::FadeOutOnTakeOff));
    SetSequenceCallback(padSlot, kPlayedEnd, end);
    SetSequenceCallback(padSlot, kSkippedEnd, end);
    SetSequenceFlags(padSlot, false, false);
    SetSequenceAudio(padSlot, kSceneAudio);
    SetSequenceReturnApp(padSlot, kSceneApp);
    PlaySequence(padSlot, kHelipadCaption, kHeadingStyle, true, false, true, true);
    if (IsFadedOut(GetPlayer(0), true, false)) FadeInNow(GetPlayer(0), kFirstFadeIn, false, true);
}

void cCutscene_Intro::Setup() {
    const ScriptPlayer& player = Player();
    player.AbortTasks();
    player.SetPosition(kPlayerSpot, 1);
    player.SetActive(false);

    // Vivir is created on the very spot where the player has just been hidden, and stays inactive
    // until the cue that starts the walk.
    vivir.Assign(creation::CreatePedDefault(kVivirPed, 0));
    vivir.SetPosition(kPlayerSpot, 1);
    vivir.SetHeading(kVivirHeading);
    vivir.SetActive(false);
    if (vivir.IsValid() && vivir.IsAlive()) {
        vivir.SetAltAnimations(true);
        vivir.SetSpriteSet(4, 5);
    }
    bao.Assign(creation::CreatePed(kBaoPed, 1, 0));
    bao.SetPosition(kBaoSpot, 1);
    bao.SetHeading(0);

    helicopter.Assign(creation::CreateVehicle(model, 0, 1, 0));
    PlaceOverPad();
    helicopter.SetHeading(kPadHeading);
    helicopter.SetRotorRunning(false);
    bao.WarpIntoVehicle(helicopter, 0, 0);
}

void cCutscene_Intro::Stop() {
    ClearCallbacks();
    if (Player().IsAttached()) Player().Detach();
    Player().SetActive(true);
    // The Location:: prefix is needed to reach the base class's Clear without arguments; Area has
    // its own Clear with five flags, used to sweep the area.
    if (area.IsValid()) area.Location::Clear();
    Remove(bao);
    Remove(vivir);
    Remove(helicopter);
}

void cCutscene_Intro::PlaceOverPad() const {
    helicopter.SetPosition({kPad.x, kPad.y, kPadHeight + motion.lift}, 0, 0);
}

void cCutscene_Intro::LandCopter() {
    Area landing;
    landing.SetCentreSize(kLandingAreaCentre, kLandingAreaHalf);
    landing.Clear(false, false, false, true, false);
    landing.Location::Clear();
    BringDownCopter();
}

void cCutscene_Intro::BringDownCopter() {
    if (!helicopter.IsValid()) return;
    motion.lift = StepLanding(motion.lift);
    // The step that reaches the ground isn't drawn, so the helicopter rests at its last positive
    // lift. motion.lift is left between -327 and 0, and the first take-off step brings it to
    // between 1 and 328, so the climb starts above the pad.
    if (motion.lift <= 0) {
        helicopter.SetHeading(kLandedHeading);
        landed = 1;
        return;
    }
    PlaceOverPad();
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::BringDownCopter)));
}

void cCutscene_Intro::BaoExitVehicle() {
    bao.ExitVehicle(false, false, 1);
    bao.SetForceWalk(true);
    bao.GoToOnFoot(kBaoOut, 0);
}

void cCutscene_Intro::VivirStartWalking() {
    vivir.SetActive(true);
    vivir.SetForceWalk(true);
    vivir.GoToOnFoot(kVivirWalk, 0);
}

void cCutscene_Intro::BaoLeave() { bao.GoToOnFoot(kBaoBack, 0); }

void cCutscene_Intro::VivirLeave() { vivir.GoToOnFoot(kBaoSpot, 0); }

void cCutscene_Intro::VivirEnterChopper() {
    vivir.EnterVehicle(helicopter, 1, false, false, 1, 1);
    bao.EnterVehicle(helicopter, 0, false, false, 1, 1);
}

void cCutscene_Intro::TakeUpCopter() {
    // Set before the helicopter is checked, so FadeOutOnTakeOff can tell that the take-off cue has
    // come and keep the climb going.
    lifting = 1;
    if (!helicopter.IsValid()) return;
    StepTakeOff(motion);
    PlaceOverPad();
    // Rounding down makes the first four steps, pitch -1024 to -4096, count as -1 degree (-182),
    // and the fifth as -2 degrees.
    helicopter.RotateAboutSideAxis(FloorDiv(motion.pitch, kFixedOne) * kUnitsPerDegree);
    helicopter.SetHeading(FloorDiv(motion.heading, kFixedOne));
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::TakeUpCopter)));
}

void cCutscene_Intro::FadeOutOnTakeOff() {
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::SetupNextSequence)),
                          MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::PlayNextSequence)), 0, 1, kFadeFrames);
    // The motion under way goes on behind the fade.
    if (landed == 0) WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::BringDownCopter)));
    if (lifting != 0) WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::TakeUpCopter)));
}

void cCutscene_Intro::SetupNextSequence() {
    int32_t noon = kNoon;
    SetTimeOfDay(noon);
    SetClockSpeed(kClearWeather, true);
    flightSlot = LoadSequence(kHappinessScene, kFlightLoad);
    SetSequenceCallback(flightSlot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::FadeDownEarly)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::EndSequence));
    SetSequenceCallback(flightSlot, kPlayedEnd, end);
    SetSequenceCallback(flightSlot, kSkippedEnd, end);
    SetSequenceFlags(flightSlot, false, false);
    // Called as the first of the two fade callbacks, this clears the helipad's cast before
    // PlayNextSequence reuses the same handles for the flight.
    Remove(bao);
    Remove(vivir);
    Remove(helicopter);
    baseReport.Fire();
}

void cCutscene_Intro::PlayNextSequence() {
    // Has to come before the new helicopter is assigned: a landing or take-off step still waiting
    // uses the same handle and would drag the flight helicopter back over the pad.
    ClearCallbacks();
    helicopter.Assign(creation::CreateVehicle(model, 0, 1, 0));
    helicopter.SetPosition(kFlightStart, 0, 0);
    helicopter.SetHeading(kFlightHeading);
    helicopter.SetHeliDust(false);
    helicopter.SetRotorRunning(false);
    bao.Assign(creation::CreatePedInVehicle(kPilotPed, helicopter, 0, 0, 0));
    Player().AttachTo(helicopter, {0, 0, 0}, kAttachFollow);
    Player().SetActive(false);
    // The player rides it: an attached entity's own triggers are never
    // tested.
    helicopter.OnNearPoint(kArmourSpot, kArmourReach, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::ClearArmour)));
    MoveHeli();
    PlaySequence(flightSlot, kFlightCaption, kHeadingStyle, true, false, true, true);
}

void cCutscene_Intro::MoveHeli() {
    if (!helicopter.IsValid()) return;
    // The position is worked out from the step count rather than added to the last one, so no
    // error builds up. Steps 0 to kFlightSteps are each placed, which makes kFlightSteps + 1
    // positions before the loop stops by itself.
    helicopter.SetPosition({kFlightX, kFlightY0 - kFlightStep * flightSteps, kFlightZ}, 0, 0);
    ++flightSteps;
    if (flightSteps <= kFlightSteps) WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::MoveHeli)));
}

// The trigger fires at 75 units from the spot and the sweep covers 40, so the helicopter is still
// about 35 units outside the swept area. The area is kept until the scene ends or is stopped.
void cCutscene_Intro::ClearArmour() {
    area.SetCentreRadius3D(kArmourSpot, kArmourRadius);
    area.Clear(false, false, true, false, false);
}

void cCutscene_Intro::FadeDownEarly() {
    // No callback is given because EndSequence carries the scene on; when it finds the screen
    // already dark it goes straight to the closing step.
    if (!IsFadedOut(GetPlayer(0), true, false)) FadeOut(GetPlayer(0), kFadeFrames, sCallbackHandle{}, true, true);
}

void cCutscene_Intro::EndSequence() {
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::MoveHeli)));
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeOut_EndCutscene();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::FadeOut_EndCutscene)), true, true);
}

void cCutscene_Intro::FadeOut_EndCutscene() {
    RestorePlayerControl(0, 1);
    // The player rides the helicopter as an attached entity, so he is detached before it is
    // deleted.
    if (Player().IsAttached()) Player().Detach();
    if (area.IsValid()) area.Location::Clear();
    Remove(bao);
    Remove(vivir);
    Remove(helicopter);
    // The owner is told while the screen is dark and has 30 frames to put its own things in place
    // before the fade in begins.
    heliReport.Fire();
    WaitFrames(kDarkFrames, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::FadeIn_EndCutscene)));
}

void cCutscene_Intro::FadeIn_EndCutscene() {
    // The done report goes out once on either path: by the fade when it finishes, or at once if
    // the screen is no longer dark.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kFadeFrames, doneReport.Handle(), true, true);
        return;
    }
    doneReport.Fire();
}

// --- the outro ------------------------------------------------------------------------

cCutscene_Outro::~cCutscene_Outro() { delete fade; }

void cCutscene_Outro::Start(const ModelRequest& heliModel, const sCallbackHandle& setupHandle,
                            const sCallbackHandle& doneHandle) {
    setupReport = setupHandle;
    doneReport = doneHandle;
    model.Request(heliModel.GetIndex());
    skipped = 0;
    Player().SetActive(false);
    Player().SetPosition(kPlayerStart, 1);
    slot = LoadSequence(kOutroScene, kOutroLoad);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::LandHeli)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::ExitHeli)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::TakeOff)));
    SetSequenceCallback(slot, kSkipEvent, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::OutroSkipped)));
    const sCallbackHandle done = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::OutroDone));
    SetSequenceCallback(slot, kSkippedEnd, done);
    SetSequenceCallback(slot, kPlayedEnd, done);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::OutroSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::OutroPlay)), 0, 1, kFadeFrames);
}

void cCutscene_Outro::Stop() {
    ClearCallbacks();
    // The player may be sitting in the scene's helicopter when it is stopped, so he is put outside
    // before Remove deletes it.
    if (helicopter.IsValid() && Player().GetVehicle().Equals(helicopter)) Player().WarpOutOfVehicleTo(kSkipSpot, 1, 1);
    Player().SetActive(true);
    if (area.IsValid()) area.Location::Clear();
    Remove(bao);
    Remove(helicopter);
}

void cCutscene_Outro::OutroSetup() {
    TakePlayerControl(1, 0);
    // The owner's setup report comes before the scene creates its helicopter, so what the owner
    // does there can't touch the new cast.
    setupReport.Fire();
    helicopter.Assign(creation::CreateVehicle(model, 0, 1, 0));
    helicopter.SetPosition(kLanding, 0, 0);
    helicopter.SetHeading(kLandingHeading);
    helicopter.SetRotorRunning(false);
    Player().WarpIntoVehicle(helicopter, 0, 0);
    Player().SetActive(true);
    bao.Assign(creation::CreatePedInVehicle(kBaoPed, helicopter, 1, 0, 1));
}

void cCutscene_Outro::OutroPlay() {
    area.SetCentreSize(kOutroAreaCentre, kOutroAreaHalf);
    area.Clear(false, false, true, false, false);
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kSceneAudio);
    PlaySequence(slot, kOutroCaption, kHeadingStyle, true, false, true, true);
}

void cCutscene_Outro::LandHeli() {
    ClearCallbacks();
    // Unlike the intro's frame-by-frame motion, the outro sets a cruise speed and leaves the
    // flying to Hover; TakeOff does the same with other values.
    helicopter.SetCruiseSpeed(MphToSpeed(kLandingMph));
    helicopter.Hover(1, -1);
}

void cCutscene_Outro::ExitHeli() {
    ClearCallbacks();
    Player().ExitVehicle(true, false, 1);
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::OutOfCopter)));
}

void cCutscene_Outro::OutOfCopter() {
    ClearCallbacks();
    // Bao moves from place 1 to place 0, which the player has just left. This has to wait for the
    // exit callback, since until then the player still holds it.
    bao.WarpIntoVehicle(helicopter, 0, 0);
    Player().SetForceRun(false);
    Player().SetForceWalk(true);
    Player().GoToOnFoot(kWalk1, 0);
    // The walk is a chain in which coming within 1 unit of a point starts the next leg, ending in
    // FaceBao.
    Player().OnNearPoint(kWalk1, kWalkReach, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::NextPoint)));
}

void cCutscene_Outro::NextPoint() {
    ClearCallbacks();
    Player().GoToOnFoot(kWalk2, 0);
    Player().OnNearPoint(kWalk2, kWalkReach, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::FaceBao)));
}

void cCutscene_Outro::FaceBao() {
    ClearCallbacks();
    Player().AbortTasks();
    Player().TurnToFaceEntity(helicopter);
}

void cCutscene_Outro::TakeOff() {
    // This also drops a walk trigger that hasn't fired yet, so if the cue comes early the player
    // finishes his current leg but doesn't go on to the next step.
    ClearCallbacks();
    helicopter.SetCruiseSpeed(kTakeOffSpeed);
    helicopter.Hover(50, -1);
}

void cCutscene_Outro::OutroSkipped() {
    ClearCallbacks();
    // Set before the fade starts because both of its callbacks read it: OutroCleanup to move the
    // player out, OutroDone to know the cleanup has been done.
    skipped = 1;
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::OutroCleanup)),
                          MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::OutroDone)), 1, 0, kFadeFrames);
}

void cCutscene_Outro::OutroDone() {
    ClearCallbacks();
    Player().AbortTasks();
    if (skipped != 0) {
        RestorePlayerControl(0, 1);
    } else {
        RestorePlayerControl(0, 0);
        // A watched outro is cleaned up here, while a skipped one had it done behind the fade. The
        // report follows in both cases, when the scene's cast is already gone.
        OutroCleanup();
    }
    doneReport.Fire();
}

void cCutscene_Outro::OutroCleanup() {
    if (skipped != 0) {
        // After a skip the player may still be aboard or halfway along the walk, so he is set down
        // at the end spot before the helicopter is removed. A watched scene leaves him where he
        // walked to.
        Player().WarpOutOfVehicleTo(kSkipSpot, 1, 1);
        Player().SetHeading(kSkipHeading);
        QueuePlayerCameraMode(GetPlayer(0), 0);
    }
    if (area.IsValid()) area.Location::Clear();
    Remove(bao);
    Remove(helicopter);
}

}  // namespace jaob06
