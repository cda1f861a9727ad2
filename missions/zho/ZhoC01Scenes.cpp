/*
 * Plays the mission's three cutscenes, each a script process built around a loaded sequence. A
 * start method takes control from the player, loads the sequence and binds its numbered cues to
 * methods that move the actors. The intro and midtro play only after the cutscene bookend calls
 * back, while the outro plays at once. A played and a skipped scene end in the same handler, which
 * drops pending callbacks and leads to a cleanup that cannot assume any cue was reached. Progress
 * is reported to the owner through callback handles.
 */
#include "missions/zho/ZhoC01Scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/GateManager.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/Location.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptMaths.h"
#include "script/runtime/ScriptPlayer.h"

namespace zhoc01 {

namespace {

constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kSceneAudio = 31;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kBookendLimit = 300;
constexpr uint16_t kIntroHeading = 1328;
constexpr uint16_t kMidtroHeading = 1329;
constexpr uint16_t kOutroHeading = 1345;
constexpr uint8_t kOutroLoadMode = 70;
constexpr int32_t kDriverSeat = 0;
constexpr int32_t kGoonWeapon = 13;
constexpr int32_t kGoonSkill = 182;
constexpr uint32_t kShootDecoy = 0x10c00000;
constexpr int32_t kLiftOffMph = 400;
constexpr int32_t kHoverHeight = 40;
constexpr int32_t kCrashMph = 80;
constexpr uint32_t kCrashDriveFlags = 33;
constexpr int32_t kCrashDriveSpeed = 163840;
constexpr int32_t kCrashDriveDistance = 4096;
constexpr int32_t kExplosionKind = 6;
constexpr int32_t kExplosionSize = 4096;
constexpr int32_t kShakeAmplitude = 1024;
constexpr int32_t kShakeDecay = 3891;
constexpr int32_t kWhiteFrames = 5;
// Where the player's car goes should it stand in the bookend's way.
constexpr sFixedVector kIntroCarPoint{-4666736, -6534635, 0};
constexpr int32_t kIntroCarHeading = 290;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// Asked before giving orders to an actor, since a dead one cannot carry them out. DeleteIfThere
// asks only for validity, so that bodies are removed too.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

void DeleteIfThere(Entity& entity) {
    if (entity.IsValid()) entity.Delete(0);
}

void BindEnds(cScriptSequenceBase& scene, int32_t slot, const sCallbackHandle& end) {
    scene.SetSequenceCallback(slot, kPlayedEnd, end);
    scene.SetSequenceCallback(slot, kSkippedEnd, end);
}

}  // namespace

// Removal is a call of its own, while any other mode is handed on to the gate manager unchanged.
// With no gate manager the request is dropped.
void RequestSiteGate(int32_t mode) {
    if (!gScriptMain.HasGateManager()) return;
    cGateManager& gates = gScriptMain.GateManager();
    if (mode == kGateRemoved) {
        gates.TakeOutGateAt(kSiteGate);
    } else {
        gates.SetGateModeAt(kSiteGate, mode);
    }
}

// --- the intro --------------------------------------------------------------------

cIntroCutscene::~cIntroCutscene() { mBookend.Give(); }

// Only prepares the scene: the sequence is loaded and its cues are bound here, but it starts
// playing in SceneIn_Finished, once the bookend has called back.
void cIntroCutscene::Start(const sCallbackHandle& setup, const sCallbackHandle& end) {
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    SetPdaInputAllowed(false);
    setupHandle = setup;
    endHandle = end;
    slot = LoadSequence(kIntroScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::CloseGate)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::WalkGuysIn)));
    BindEnds(*this, slot, SeqMakeCallback(MVK_SCRIPT_FN(cIntroCutscene::CutsceneEnd)));
    SetSequenceFlags(slot, false, false);
    RequestSiteGate(kGateOpen);
    TakePlayerControl(1, 0);
    guard1.Reset();
    guard1.Assign(creation::CreatePed(kGoonModel, 0, 0));
    // If no ped was created the scene runs without this guard, and the later tests on the handle
    // pass him over.
    if (guard1.IsValid()) {
        guard1.SetPosition(kGuard1Start);
        guard1.TurnToFacePoint(kGuard1Walk);
    }
    guard2.Reset();
    guard2.Assign(creation::CreatePed(kGoonModel, 0, 0));
    if (guard2.IsValid()) {
        guard2.SetPosition(kGuard2Start);
        guard2.TurnToFacePoint(kGuard2Walk);
    }
    SetState(MVK_SCRIPT_FN(cIntroCutscene::StartOffPlayer));
}

void cIntroCutscene::StartOffPlayer() {
    cCutsceneBookend& bookend = CutsceneBookend();
    // The bookend is taken for this scene and slot before it is given any records. ReturnToGame
    // gives it back, and so does the destructor, which covers a scene destroyed before its end.
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kIntroCarPoint, kIntroCarHeading);
    bookend.AddRecord(Player(), kIntroPlayerMark, kIntroPlayerHeading, false);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntroCutscene::PlayerInPosition)), kBookendLimit, true, -1, false,
                  false, true);
}

void cIntroCutscene::PlayerInPosition() { SetState(MVK_SCRIPT_FN(cIntroCutscene::SceneIn_Finished)); }

void cIntroCutscene::SceneIn_Finished() {
    PlaySequence(slot, kIntroHeading, kHeadingStyle, true, false, true, true);
    if (IsUp(Player())) {
        Player().GoToOnFoot(kIntroPlayerMark, 0);
        Player().SetForceWalk(true);
    }
}

void cIntroCutscene::CloseGate() { RequestSiteGate(kGateClosed); }

void cIntroCutscene::WalkGuysIn() {
    if (IsUp(guard1)) {
        guard1.GoToOnFoot(kGuard1Walk, 0);
        guard1.SetForceWalk(true);
    }
    if (IsUp(guard2)) {
        guard2.GoToOnFoot(kGuard2Walk, 0);
        guard2.SetForceWalk(true);
    }
}

void cIntroCutscene::CutsceneEnd() {
    ClearCallbacks();
    SetState(MVK_SCRIPT_FN(cIntroCutscene::Cleanup));
}

void cIntroCutscene::Cleanup() {
    ClearObjective();
    ClearAllObjectives();
    DeleteIfThere(guard1);
    DeleteIfThere(guard2);
    // The order matters: the gate is taken out, made static, then closed. Closed comes last, so
    // the site is shut even when the scene was skipped before cue 0 could do it.
    RequestSiteGate(kGateRemoved);
    RequestSiteGate(kGateStatic);
    RequestSiteGate(kGateClosed);
    SetState(MVK_SCRIPT_FN(cIntroCutscene::ReturnToGame));
}

// Giving control back also ends the scene mode, the world's ignoring the
// player and the PDA's lock that the start set.
void cIntroCutscene::ReturnToGame() {
    mBookend.Give();
    // setupHandle fires while the player is still held and endHandle after he has control again,
    // so work that must be done before he can move belongs to the first.
    setupHandle.Fire();
    RestorePlayerControl(0, 0);
    endHandle.Fire();
}

// --- the midtro -------------------------------------------------------------------

cNewMidtroCutscene::~cNewMidtroCutscene() { mBookend.Give(); }

// heliModel, setupHandle and endHandle have to be filled in beforehand, because the scene uses
// them without setting them. Finish releases the model.
void cNewMidtroCutscene::Begin() {
    TakePlayerControl(0, 0);
    slot = LoadSequence(kMidtroScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtroCutscene::DadaGetInChopper)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtroCutscene::LiftOffChopper)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtroCutscene::VivirRunAway)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtroCutscene::DeleteActors)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtroCutscene::GoonWalkForward)));
    SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtroCutscene::GoonStopAttacking)));
    BindEnds(*this, slot, SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtroCutscene::SequenceEnd)));
    setupHandle.Fire();
    SetSequenceAudio(slot, kSceneAudio);

    helicopter.Reset();
    helicopter.Assign(creation::CreateVehicle(heliModel, 0, 1, 0));
    if (helicopter.IsValid()) {
        helicopter.SetPosition(kMidtroHeliStart);
        helicopter.SetHeading(0);
        helicopter.SetHeliValueA(false);
        pilot.Reset();
        pilot.Assign(creation::CreatePedInVehicle(kScenePilotModel, helicopter, kDriverSeat, 0, 0));
    }
    dada.Reset();
    dada.Assign(creation::CreatePed(kDadaModel, kDadaVariant, 0));
    if (dada.IsValid()) {
        dada.SetPosition(kMidtroDadaStart);
        dada.TurnToFacePoint(kMidtroDadaFacing);
        dada.SetCollisionMode(1);
    }
    // The array pairs each goon with the start point of the same index. One that could not be
    // created is passed over without shifting the others. goon1 alone gets orders from the cues
    // later.
    Ped* goons[3] = {&goon1, &goon2, &goon3};
    for (int32_t i = 0; i < 3; ++i) {
        Ped& goon = *goons[i];
        goon.Reset();
        goon.Assign(creation::CreatePed(kGoonModel, 0, 0));
        if (!goon.IsValid()) continue;
        goon.SetPosition(kMidtroGoons[i]);
        goon.SetHeading(0);
        goon.GiveWeapon(kGoonWeapon, -1, false);
        goon.SetWeaponSkill(kGoonSkill);
    }
    // An invisible ped on the very spot the bookend is given for the player. goon1 is told to kill
    // it at cue 0, so he fires at the player's mark without having the player as his target.
    decoy.Reset();
    decoy.Assign(creation::CreatePed(kGoonModel, 0, 0));
    if (decoy.IsValid()) {
        decoy.SetPosition(kMidtroDecoy);
        decoy.SetVisible(false);
    }
    TakePlayerControl(1, 0);

    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    // The two headings come from the same pair of points taken in opposite order, so the player
    // and Dada end up facing each other.
    bookend.AddRecord(Player(), kMidtroDecoy, GetHeadingBetweenPoints(kMidtroDecoy, kMidtroDadaFacing), false);
    if (dada.IsValid()) {
        bookend.AddRecord(dada, kMidtroDadaFacing, GetHeadingBetweenPoints(kMidtroDadaFacing, kMidtroDecoy), false);
    }
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cNewMidtroCutscene::IntroFinished)), kBookendLimit, true, -1, false,
                  false, true);
}

void cNewMidtroCutscene::IntroFinished() {
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kMidtroHeading, kHeadingStyle, true, false, true, true);
}

void cNewMidtroCutscene::DadaGetInChopper() {
    if (dada.IsValid() && helicopter.IsValid()) dada.EnterVehicle(helicopter, -1, true, false, 1, 1);
    if (IsUp(goon1) && decoy.IsValid()) goon1.KillTarget(decoy, kShootDecoy);
}

void cNewMidtroCutscene::LiftOffChopper() {
    if (helicopter.IsValid()) {
        helicopter.SetDriveSpeed(MphToSpeed(kLiftOffMph));
        helicopter.Hover(kHoverHeight, -1);
    }
    if (IsUp(Player())) Player().SetHeading(180);
}

void cNewMidtroCutscene::VivirRunAway() {
    if (!IsUp(Player())) return;
    Player().SetForceRun(true);
    Player().GoToOnFoot(kMidtroPlayerRun, 0);
}

// Can run twice, at cue 3 and again from SequenceEnd, so each step must accept an actor already
// gone and a bookend already given back. The pilot and Dada go before the helicopter that may be
// carrying them.
void cNewMidtroCutscene::DeleteActors() {
    mBookend.Give();
    DeleteIfThere(pilot);
    DeleteIfThere(dada);
    DeleteIfThere(helicopter);
    DeleteIfThere(decoy);
    DeleteIfThere(goon1);
    DeleteIfThere(goon2);
    DeleteIfThere(goon3);
}

void cNewMidtroCutscene::GoonWalkForward() {
    if (!IsUp(goon1)) return;
    // Ends the attack on the decoy that cue 0 may have started, so that the walk becomes his only
    // task.
    goon1.AbortTasks();
    goon1.GoToOnFoot(kMidtroGoonWalk, 0);
    goon1.SetForceWalk(true);
}

void cNewMidtroCutscene::GoonStopAttacking() {
    if (IsUp(goon1)) goon1.AbortTasks();
}

// A scene skipped, or a file too short, before cue 3 would leave Dada, the
// helicopter with its pilot, the decoy and three armed goons standing on
// the site: the end takes them away as that cue does.
void cNewMidtroCutscene::SequenceEnd() {
    ClearCallbacks();
    DeleteActors();
    SetState(MVK_SCRIPT_FN(cNewMidtroCutscene::IntroEndFinished));
}

void cNewMidtroCutscene::IntroEndFinished() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cNewMidtroCutscene::Finish));
}

void cNewMidtroCutscene::Finish() {
    heliModel.Release();
    endHandle.Fire();
}

// --- the outro --------------------------------------------------------------------

cOutroCutscene::~cOutroCutscene() { delete mFade; }

void cOutroCutscene::Start(const ModelRequest& model, const sFixedVector& position, int32_t heading,
                           const sCallbackHandle& crashOver, const sCallbackHandle& back) {
    TakePlayerControl(1, 0);
    ClearObjective();
    // Makes a request of its own from the caller's model index, after letting go of any earlier
    // one, so the scene has its own hold on the model until Cleanup releases it. The helicopter is
    // created straight after, with no wait for a load.
    heliModel.Release();
    heliModel.Request(model.GetIndex());
    crashOverHandle = crashOver;
    returnHandle = back;
    helicopter.Reset();
    helicopter.Assign(creation::CreateVehicle(heliModel, 0, 1, 0));
    if (helicopter.IsValid()) {
        helicopter.SetPosition(position);
        helicopter.SetHeading(heading);
        helicopter.SetForcedSmoke(true);
        helicopter.SetHeliValueA(true);
        // The call names no helicopter, so deleting ours is not relied on to undo it. Explode
        // lifts the suppression at cue 2, and Cleanup lifts it again for a scene skipped before
        // that.
        SetHeliRotorSoundSuppressed(true);
        pilot.Reset();
        pilot.Assign(creation::CreatePedInVehicle(kScenePilotModel, helicopter, kDriverSeat, 0, 0));
    }
    slot = LoadSequence(kOutroScene, kOutroLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::SpinHeli)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::CrashIntoGate)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Explode)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::FadeToWhite)));
    BindEnds(*this, slot, SeqMakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Finished)));
    FadeOut(GetPlayer(0), 0, sCallbackHandle(), true, false);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kOutroHeading, kHeadingStyle, true, false, true, true);
}

void cOutroCutscene::SpinHeli() { Spin(); }

// Turns on every frame until a later cue clears the callbacks.
void cOutroCutscene::Spin() {
    // The loop also stops by itself once the helicopter is gone or dead, because this returns
    // before a new wait is set.
    if (!IsUp(helicopter)) return;
    helicopter.SetHeading(helicopter.GetHeading() + kSpinDegrees);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Spin)));
}

void cOutroCutscene::CrashIntoGate() {
    // Ends the spin, which would otherwise keep turning the helicopter off its course to the gate.
    ClearCallbacks();
    if (!IsUp(helicopter)) return;
    helicopter.BringToStop(true);
    helicopter.SetDriverIdle();
    // Moved to a fixed start, so the run at the gate does not depend on where the helicopter was
    // spinning.
    helicopter.SetPosition(kCrashStart);
    helicopter.TurnToFacePoint(kCrashTarget);
    helicopter.DriveToPosition(kCrashTarget, false, false, kCrashDriveFlags, kCrashDriveSpeed, kCrashDriveDistance);
    helicopter.SetDriveSpeed(MphToSpeed(kCrashMph));
}

void cOutroCutscene::Explode() {
    ClearCallbacks();
    SetHeliRotorSoundSuppressed(false);
    DeleteIfThere(pilot);
    // Tests validity and not life, so a helicopter already wrecked still explodes here. It stays
    // in the world until Cleanup deletes it.
    if (!helicopter.IsValid()) return;
    helicopter.BringToStop(true);
    creation::TriggerExplosion(helicopter.GetPosition(), kExplosionKind, kExplosionSize, false, 0);
    ShakeCamera(GetPlayer(0), kShakeAmplitude, kShakeDecay);
}

void cOutroCutscene::FadeToWhite() { FadeOutToWhite(GetPlayer(0), kWhiteFrames, sCallbackHandle(), true, true); }

void cOutroCutscene::Finished() {
    ClearCallbacks();
    // The fade gets Cleanup as it starts and ReturnToGame as its done handle, so the scene is
    // cleared away before returnHandle fires. mFade belongs to this object, whose destructor
    // deletes it.
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::Cleanup)), sCallbackHandle(), 1, 0,
                          kFadeFrames);
    SetFadeOutAndFadeInDoneHandle(mFade, MakeCallback(MVK_SCRIPT_FN(cOutroCutscene::ReturnToGame)));
}

// Has to cope with a scene skipped at any cue, so it repeats what Explode does to the rotor sound
// and the pilot, and takes the gate out even if the crash was not shown. The helicopter is deleted
// before its model is released, and crashOverHandle fires last, with control already restored.
void cOutroCutscene::Cleanup() {
    SetHeliRotorSoundSuppressed(false);
    RequestSiteGate(kGateRemoved);
    ClearObjective();
    ClearAllObjectives();
    DeleteIfThere(pilot);
    DeleteIfThere(helicopter);
    heliModel.Release();
    RestorePlayerControl(0, 0);
    crashOverHandle.Fire();
}

void cOutroCutscene::ReturnToGame() { returnHandle.Fire(); }

}  // namespace zhoc01
