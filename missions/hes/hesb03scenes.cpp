/*
 * Plays the mission's opening and closing cutscenes, both in the same steps. Begin loads the
 * sequence and hooks its cues, a first bookend brings the actors to their marks, the sequence
 * plays, and its fade cue starts a second bookend that leads to the end state. The bookend is one
 * shared object, so each scene records its claim in bookendHold and gives it up at the end. The
 * end state returns control to the player and fires endSlot as its last act.
 */
#include "missions/hes/hesb03scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace hesb03 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint8_t kLoadMode = 0;
constexpr int32_t kAudio = 27;
constexpr int32_t kIntroHeading = 1327;
constexpr int32_t kOutroHeading = 1328;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kVedezoType = 6;
constexpr int32_t kVedezoVariant = 4;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kFadeFrames = 15;
// A fade level up to this value counts as a dark screen in cIntro::Begin.
constexpr int32_t kFadedLevel = 15;
constexpr int32_t kVedezoEntersCue = 0;
constexpr uint8_t kOutroSecondFader = 0;
constexpr uint8_t kOutroPause = 1;
constexpr int32_t kOutroHoldFrames = 15;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// Heading in whole degrees, brought into 0..359.
int32_t Degrees(int32_t heading) { return ((heading % 360) + 360) % 360; }

}  // namespace

// --- cIntro ----------------------------------------------------------------------

cIntro::~cIntro() { ReleaseBookend(); }

// Used on destruction, for a scene cut short: the ped is deleted only if Give() reports that the
// hold was still there. A scene that runs to its end deletes him in End.
void cIntro::ReleaseBookend() {
    if (bookendHold.Give() && vedezo.IsValid()) vedezo.Delete(0);
}

// Reaches ReadyToPlaySequence by one of three ways. On a dark screen the player is warped to his
// start and the scene waits for the fade-in; in a vehicle it waits for him to get out; otherwise
// it goes on at once. Control is taken before any of these waits, so he cannot act in the
// meantime.
void cIntro::Begin() {
    // Reset here so that the fade cue works again if the scene is played a second time.
    closing = false;
    TakePlayerControl(1, 0);
    sequenceSlot = LoadSequence(kScene, kLoadMode);
    SetSequenceCallback(sequenceSlot, kFadeCue, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::DoFadeCheck)));
    SetSequenceFlags(sequenceSlot, false, false);
    SetSequenceAudio(sequenceSlot, kAudio);
    const ScriptPlayer& player = Player();
    if (GetFadeLevel(GetPlayer(kFirstPlayer)) <= kFadedLevel) {
        // The warp is done while the screen is still dark, so the jump is not seen.
        if (IsUp(player)) {
            player.WarpOutOfVehicleTo(kPlayerStart, 1, 1);
            player.SetHeading(0);
            QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
        }
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence)), false,
               true);
        return;
    }
    if (IsUp(player) && player.GetVehicle().IsValid()) {
        player.ExitVehicle(true, false, 1);
        player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cIntro::ReadyToPlaySequence)));
        return;
    }
    ReadyToPlaySequence();
}

void cIntro::ReadyToPlaySequence() {
    // Drops what is left of the fade or exit wait that led here.
    ClearCallbacks();
    vedezo.Assign(creation::CreatePed(kVedezoType, kVedezoVariant, 0));
    // The scene goes on without him if he cannot be made; later steps test the handle before using
    // it.
    if (vedezo.IsValid()) {
        vedezo.SetCollisionMode(1);
        vedezo.SetPosition(kVedezoStart, 1);
        vedezo.SetHeading(kVedezoStartHeading);
    }
    cCutsceneBookend& bookend = CutsceneBookend();
    // The claim is recorded before the bookend is filled, so that destroying the scene from here
    // on releases it.
    bookendHold.Take(bookend, *this, sequenceSlot);
    bookend.SetCarPoint(kClosing, kClosingHeading);
    bookend.AddRecord(Player(), kPlayerMark, 180, false);
    if (vedezo.IsValid()) bookend.AddRecord(vedezo, kVedezoMark, 0, false);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::PlaySequenceNow)), kBookendLimit, true, -1, false, false, true);
}

void cIntro::PlaySequenceNow() {
    PlaySequence(sequenceSlot, kIntroHeading, kHeadingStyle, true, false, true, true);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, false, true);
    // Each actor faces the other's mark, not the other's present position, so the pose is the same
    // wherever the bookend left them.
    if (IsUp(Player())) Player().TurnToFacePoint(kVedezoMark);
    if (vedezo.IsValid() && IsUp(Player())) vedezo.TurnToFacePoint(kPlayerMark);
}

void cIntro::DoFadeCheck() {
    // The cue can do its work once per run; a second one would start the closing bookend over
    // again.
    if (closing) return;
    closing = true;
    ClearCallbacks();
    cCutsceneBookend& bookend = CutsceneBookend();
    bookendHold.Take(bookend, *this, sequenceSlot);
    if (vedezo.IsValid()) bookend.AddRecord(vedezo, kVedezoLeave, 90, false);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::FadeCheckDone)), kBookendLimit, false, -1, false, true, true);
}

void cIntro::FadeCheckDone() {
    cCutsceneBookend& bookend = CutsceneBookend();
    bookend.Reset();
    SetState(MVK_SCRIPT_FN(cIntro::End));
}

// endSlot comes last because its listener carries the mission on: by then the bookend is given up,
// the ped is gone and the player has control.
void cIntro::End() {
    ClearCallbacks();
    bookendHold.Give();
    if (vedezo.IsValid()) vedezo.Delete(0);
    RestorePlayerControl(0, 0);
    endSlot.Fire();
}

// --- cHESB03_Outro ------------------------------------------------------------------

cHESB03_Outro::~cHESB03_Outro() {
    // The outro owns fade, which Begin hands to StartFadeOutAndFadeIn, and frees it after the
    // bookend is released.
    ReleaseBookend();
    delete fade;
}

// True when the player is on foot, in another vehicle, or in a car standing across the north-south
// line, within 29 degrees of 90 or 270. A heading of 60 passes and 61 does not; -90 becomes 270
// and does not pass either. Without a valid vedezoCar, the heading alone decides.
bool cHESB03_Outro::IsMisaligned(const Vehicle& vedezoCar) {
    const Vehicle vehicle = Player().GetVehicle();
    if (!vehicle.IsValid()) return true;
    if (vedezoCar.IsValid() && !vehicle.Equals(vedezoCar)) return true;
    const int32_t heading = Degrees(vehicle.GetHeading());
    return (heading >= 61 && heading <= 119) || (heading >= 241 && heading <= 299);
}

void cHESB03_Outro::HoldBookend() { bookendHold.Take(CutsceneBookend(), *this, sequenceSlot); }

void cHESB03_Outro::ReleaseBookend() {
    if (bookendHold.Give() && vedezo.IsValid()) vedezo.Delete(0);
}

// misaligned and car must be set before this call. An aligned car runs the two setup steps
// directly; a misaligned one hands them to the fade as callbacks, so that the car can be moved
// behind it.
void cHESB03_Outro::Begin() {
    closing = false;
    sequenceSlot = LoadSequence(kScene, kLoadMode);
    SetSequenceCallback(sequenceSlot, kVedezoEntersCue,
                        SeqMakeCallback(MVK_SCRIPT_FN(cHESB03_Outro::VedezoEnterVehicle)));
    SetSequenceCallback(sequenceSlot, kFadeCue, SeqMakeCallback(MVK_SCRIPT_FN(cHESB03_Outro::DoFadeCheck)));
    SetSequenceFlags(sequenceSlot, false, false);
    SetSequenceAudio(sequenceSlot, kAudio);
    if (misaligned != 0) {
        const ScriptPlayer& player = Player();
        // On this path the player is held by separate locks until OutroSetup calls
        // TakePlayerControl.
        player.SetCutsceneMode(true);
        player.SetControlLock(0, 1);
        player.SetControlState(true, true);
        SetPdaInputAllowed(false);
        StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cHESB03_Outro::OutroSetup)),
                              MakeCallback(MVK_SCRIPT_FN(cHESB03_Outro::OutroSetupFinished)), kOutroSecondFader,
                              kOutroPause, kOutroHoldFrames);
        return;
    }
    TakePlayerControl(1, 0);
    OutroSetup();
    OutroSetupFinished();
}

void cHESB03_Outro::OutroSetup() {
    vedezo.Assign(creation::CreatePed(kVedezoType, kVedezoVariant, 0));
    if (vedezo.IsValid()) {
        vedezo.SetPosition(kVedezoStart, 1);
        vedezo.SetAltAnimations(true);
        vedezo.TurnToFacePoint(kVedezoMark);
    }
    SetPlayerByteF(kFirstPlayer, 0);
    SetPlayerByteE(kFirstPlayer, 0);
    SetAmbientCriminalsEnabled(false);
    SetAmbientAccidentsEnabled(false);
    SetAmbientTrucksEnabled(false);
    SetAmbientTaxisEnabled(false, false, false, false);
    // An aligned car stays where it is, and Begin has already taken control, so the rest is for
    // the misaligned case alone.
    if (misaligned == 0) return;
    TakePlayerControl(1, 0);
    if (car.IsValid()) {
        car.SetPosition(kBase, 0, 0);
        car.SetHeading(0);
        const Vehicle vehicle = Player().GetVehicle();
        // If the player came in another vehicle, he is moved into the mission's car, which now
        // stands at the base.
        if (vehicle.IsValid() && !vehicle.Equals(car)) Player().WarpIntoVehicle(car, 0, 0);
    }
    baseCircle.SetCentreRadius(kBase, kClearRadius * kFixedOne);
    baseCircle.Clear(true, true, false, false, false);
}

void cHESB03_Outro::OutroSetupFinished() {
    HoldBookend();
    cCutsceneBookend& bookend = CutsceneBookend();
    bookend.SetCarPoint(kBase, 0);
    bookend.AddRecord(Player(), kPlayerMark, 0, false);
    // He gets a door record instead of a plain one, with an exit point as well as his mark;
    // without him the bookend runs for the player alone.
    if (vedezo.IsValid()) bookend.AddDoorRecord(vedezo, kVedezoMark, 180, false, kVedezoExit, 90, 1);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cHESB03_Outro::Sequence_Start)), kBookendLimit, true, -1, false, false,
                  true);
}

void cHESB03_Outro::Sequence_Start() {
    // The opening bookend is emptied here, as DoFadeCheck fills the same object again for the
    // drive-off.
    CutsceneBookend().Reset();
    if (IsUp(vedezo)) vedezo.TurnToFacePoint(kPlayerMark);
    if (IsUp(Player())) Player().TurnToFacePoint(kVedezoMark);
    PlaySequence(sequenceSlot, kOutroHeading, kHeadingStyle, true, false, true, true);
}

void cHESB03_Outro::VedezoEnterVehicle() {
    if (IsUp(vedezo) && car.IsValid()) vedezo.EnterVehicle(car, 0, true, false, 1, 1);
}

void cHESB03_Outro::DoFadeCheck() {
    if (closing) return;
    closing = true;
    ClearCallbacks();
    // With the car gone or wrecked there is no drive-off, and the scene goes straight to its end.
    if (!IsUp(car)) {
        CutsceneBookend().Reset();
        SetState(MVK_SCRIPT_FN(cHESB03_Outro::Sequence_End));
        return;
    }
    // The cue 0 skipped: he is put in the car for the drive-off.
    if (IsUp(vedezo) && !vedezo.GetVehicle().IsValid()) vedezo.WarpIntoVehicle(car, 0, 0);
    const int32_t heading = Degrees(car.GetHeading());
    // The car leaves the way it points: 180 takes the south goal, 0 the north one. The limits are
    // inclusive, so 121 goes south while 120 still goes north.
    const sFixedVector goal = heading >= 121 && heading <= 239 ? kSouthGoal : kNorthGoal;
    HoldBookend();
    CutsceneBookend().AddRecord(car, goal, 0, false);
    CutsceneBookend().Start(MakeCallback(MVK_SCRIPT_FN(cHESB03_Outro::FadeCheckDone)), kBookendLimit, false, -1,
                            false, false, true);
}

void cHESB03_Outro::FadeCheckDone() {
    CutsceneBookend().Reset();
    SetState(MVK_SCRIPT_FN(cHESB03_Outro::Sequence_End));
}

// Vedezo is deleted while the car is only let go. As in the intro, endSlot fires after control is
// restored, since its listener takes the mission further.
void cHESB03_Outro::Sequence_End() {
    ClearCallbacks();
    bookendHold.Give();
    if (vedezo.IsValid()) vedezo.Delete(0);
    if (car.IsValid()) car.Reset();
    RestorePlayerControl(0, 0);
    endSlot.Fire();
}

}  // namespace hesb03
