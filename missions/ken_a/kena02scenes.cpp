/*
 * Plays a mission's seven scripted scenes as chains of script states. A scene takes control from
 * the player, loads its sequence, ties numbered cues to its own methods and starts play, either
 * directly or once a cutscene bookend calls back. The cues then move the actors while the sequence
 * runs. An end cue leads through clean-up and the return of control to a handle fired last, which
 * lets the owner go on. Ped handlers usually test their actor first, since a cue may come when it
 * is dead or was not created.
 */
#include "missions/ken_a/kena02scenes.h"

#include "missions/ken_a/kena02people.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace kena02 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kCaptionStyle = 7;
// Captions are passed on as int32_t, so -1 stays apart from every uint16_t caption the scenes
// declare.
constexpr int32_t kNoCaption = -1;
constexpr int32_t kSceneAudio = 29;
// Serves both as the distance for the near-point callbacks and as the radius within which Ling
// counts as being on her spot.
constexpr int32_t kNear = 8192;
constexpr int32_t kVevarType = 6;
constexpr int32_t kVevarVariant = 6;
constexpr int32_t kWaiterType = 6;
constexpr int32_t kParamedicType = 1;
constexpr int32_t kParamedicVariant = 4;
constexpr int32_t kAimAnimation = 234;
constexpr int32_t kShotSkill = 182;
constexpr int32_t kBackOffSkill = 3641;
constexpr int32_t kThugRounds = 4;
constexpr int32_t kThugAccuracy = 100;
// Each mode word belongs to one kind of call: this one to KillTarget, the next to GoToOnFoot, the
// last to KillTargetFromPosition. They are not interchangeable.
constexpr uint32_t kShootMode = 0x10c00000;
constexpr uint32_t kRunMode = 0x20000000;
constexpr uint32_t kFacingMode = 0x40000;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// Validity is tested first, so an empty handle is never asked whether it is alive.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

// The caption and play every scene starts with.
void FlagAndPlay(cScriptSequenceBase& scene, int32_t slot, int32_t caption) {
    // The flags go onto the slot before it is played. Since all the scenes start through here, a
    // change to this order or to the play arguments reaches every one of them.
    scene.SetSequenceFlags(slot, false, false);
    scene.PlaySequence(slot, caption, kCaptionStyle, true, false, true, true);
}

// A ped that is dead or gone is passed over without a word, so one lost actor does not stop the
// remaining cues. A mode of 0 adds no mode bits to the walk.
void WalkTo(const Ped& ped, const sFixedVector& point, uint32_t mode = 0) {
    if (IsUp(ped)) ped.GoToOnFoot(point, mode);
}

void FacePoint(const Ped& ped, const sFixedVector& point) {
    if (IsUp(ped)) ped.TurnToFacePoint(point);
}

// The training takes Ling away from her spot for an attack on her, so the
// weapon intro ends with her on it, facing the player, as its last cues
// leave her: a scene tapped away, or over before her walk there is,
// would otherwise fail the training as it starts.
void LeaveLingOnHerSpot(const Ped& ling) {
    if (!IsUp(ling)) return;
    const sFixedVector at = ling.GetPosition();
    // The subtraction is done in 64 bits because the squares outgrow 32: an offset of 50000 gives
    // 2,500,000,000, past the int32_t limit of 2,147,483,647. Height plays no part in the test.
    const int64_t dx = int64_t{at.x} - kLingTrainingSpot.x;
    const int64_t dy = int64_t{at.y} - kLingTrainingSpot.y;
    // Compares squares, so no root is needed. The limit is 8192 * 8192 = 67,108,864: offsets of
    // 5000 and 6000 give 61,000,000 and she stays, while 6000 and 6000 give 72,000,000 and she is
    // moved.
    if (dx * dx + dy * dy <= int64_t{kNear} * kNear) return;
    // Her walk is dropped before she is moved, or she could carry on with it from the new place.
    ling.AbortTasks();
    ling.SetPosition(kLingTrainingSpot);
    if (IsUp(Player())) ling.TurnToFaceEntity(Player());
}

// Before the bookend takes new records: nothing of an earlier run stays
// held.
cCutsceneBookend& FreshBookend(cCutsceneBookendHold& hold, cScriptSequenceBase& owner, const int32_t& slot,
                               const sFixedVector& point, int32_t heading) {
    cCutsceneBookend& bookend = CutsceneBookend();
    // The hold has to be taken before any record or area is added. Each scene that comes through
    // here gives it back on its way out, in IntroEndFinished or CleanUp.
    hold.Take(bookend, owner, slot);
    bookend.SetCarPoint(point, heading);
    return bookend;
}

}  // namespace

// --- cKenA02Intro -------------------------------------------------------------

void cKenA02Intro::Begin() {
    // The cues are tied before anything can play. The player is then put in place, and the last
    // call names the state that starts the sequence.
    TakePlayerControl(1, 0);
    slot = LoadSequence(kIntroScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cKenA02Intro::WalkPlayerOut)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cKenA02Intro::SequenceEnd));
    // One callback serves both ends, so a scene played out and one skipped with the button take
    // the same way home.
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedWithB, end);
    if (IsUp(Player())) {
        // Running tasks are dropped first so that they cannot walk him off the start mark.
        Player().AbortTasks();
        Player().SetPosition(kIntroPlayerStart, 1);
        Player().SetHeading(180);
    }
    SetSequenceAudio(slot, kSceneAudio);
    // Despite its name, IntroFinished is the state that starts play, here and in the other scenes
    // that have it.
    SetState(MVK_SCRIPT_FN(cKenA02Intro::IntroFinished));
}

void cKenA02Intro::WalkPlayerOut() {
    // Runs on cue 0 and leaves the whole walk through the door to the door handler.
    door.WalkOut(Player(), kVevarDoor, 0);
}

void cKenA02Intro::IntroFinished() {
    // Play is started before the fade-in, so the picture opens on a scene already under way.
    FlagAndPlay(*this, slot, kCaption);
    FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, false, true);
}

// The end cue only changes state. Giving control back and telling the owner are left to the states
// that follow: End, IntroEndFinished, then Finish.
void cKenA02Intro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cKenA02Intro::End)); }
void cKenA02Intro::End() { SetState(MVK_SCRIPT_FN(cKenA02Intro::IntroEndFinished)); }

void cKenA02Intro::IntroEndFinished() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cKenA02Intro::Finish));
}

void cKenA02Intro::Finish() { finishHandle.Fire(); }

// --- cWeaponIntro -------------------------------------------------------------

void cWeaponIntro::Begin() {
    // Cues 0 to 3 turn Ling to the player, walk her to the training spot, turn her again and turn
    // the player. All are tied before SetUpScene hands the slot to the bookend.
    TakePlayerControl(1, 0);
    slot = LoadSequence(kWeaponIntroScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cWeaponIntro::TurnLing)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cWeaponIntro::WalkLing)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cWeaponIntro::TurnLingEnding)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cWeaponIntro::TurnPlayer)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cWeaponIntro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedWithB, end);
    SetUpScene();
    SetState(MVK_SCRIPT_FN(cWeaponIntro::IntroFinished));
}

void cWeaponIntro::SetUpScene() {
    // Ling is put at her start before her door record is added below.
    if (ling.IsValid()) {
        ling.SetPosition(kLingStart);
        ling.SetHeading(80);
    }
    cCutsceneBookend& bookend = FreshBookend(bookendHold, *this, slot, kDojoBookendPoint, kDojoBookendHeading);
    // Records are added only for actors that exist; without one the bookend still gets its car
    // point and box area.
    if (Player().IsValid()) bookend.AddRecord(Player(), kWeaponIntroPlayerMark, 230, false);
    if (ling.IsValid()) {
        bookend.AddDoorRecord(ling, kWeaponIntroLingMark, 30, false, kLingFlightDoor, 90, cDoorHandler::kLeave);
    }
    bookend.AddBoxArea(kWeaponIntroClearCentre, kWeaponIntroClearHalfSizes);
    // Start comes last, once the records and the area are in place.
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cWeaponIntro::CarryOnStart)), kBookendLimit, true, -1, false, false,
                  true);
}

void cWeaponIntro::TurnLing() {
    if (!IsUp(ling)) return;
    // The old task is dropped so that the turn takes effect at once, not after it.
    ling.AbortTasks();
    ling.TurnToFaceEntity(Player());
}

void cWeaponIntro::WalkLing() {
    if (!IsUp(ling)) return;
    ling.AbortTasks();
    ling.GoToOnFoot(kLingTrainingSpot, 0);
}

void cWeaponIntro::TurnLingEnding() {
    // Unlike TurnLing, this leaves her running tasks alone, so it does not itself cancel the walk
    // begun by WalkLing.
    if (IsUp(ling)) ling.TurnToFaceEntity(Player());
}

void cWeaponIntro::TurnPlayer() {
    if (IsUp(Player())) Player().SetHeading(270);
}

void cWeaponIntro::CarryOnStart() { SetState(MVK_SCRIPT_FN(cWeaponIntro::IntroFinished)); }
void cWeaponIntro::IntroFinished() { FlagAndPlay(*this, slot, kCaption); }
void cWeaponIntro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cWeaponIntro::End)); }
void cWeaponIntro::End() { SetState(MVK_SCRIPT_FN(cWeaponIntro::IntroEndFinished)); }

void cWeaponIntro::IntroEndFinished() {
    // Both ends of the scene come through here, so the bookend is given back and control restored
    // exactly as they were taken, whether or not the cues have all run.
    bookendHold.Give();
    RestorePlayerControl(0, 0);
    if (ling.IsValid()) {
        ling.SetForceWalk(false);
        LeaveLingOnHerSpot(ling);
        // The handle is let go last, because the two calls above still work through it. Ling
        // herself lives on for the training.
        ling.Reset();
    }
    SetState(MVK_SCRIPT_FN(cWeaponIntro::Finish));
}

void cWeaponIntro::Finish() {
    // The training camera stands before the first lesson starts.
    cameraHandle.Fire();
    // Fired last, since the owner may start the next stage on it.
    finishHandle.Fire();
}

// --- cFlirt -------------------------------------------------------------------

void cFlirt::Begin() {
    // This scene has no bookend and no setup state: the player is put into cutscene mode, the cues
    // are tied, and play starts before the method returns.
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    SetPdaOptionByte(0);
    slot = LoadSequence(kFlirtScene, 1);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cFlirt::CallTurnPlayerToLing)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cFlirt::CallCreateGun)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cFlirt::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedWithB, end);
    // The owner is told ahead of the play call, so its part of the setup is asked for before the
    // first cue can arrive.
    sceneHandle.Fire();
    TakePlayerControl(1, 0);
    FlagAndPlay(*this, slot, kCaption);
}

// This cue and the next only pass the moment on; the turn and the gun are the owner's work, done
// on its own actors.
void cFlirt::CallTurnPlayerToLing() { turnHandle.Fire(); }
void cFlirt::CallCreateGun() { gunHandle.Fire(); }
void cFlirt::SequenceEnd() { SetState(MVK_SCRIPT_FN(cFlirt::End)); }

void cFlirt::End() {
    // Only the scene's handle on Ling is dropped; she is not deleted.
    if (ling.IsValid()) ling.Reset();
    RestorePlayerControl(0, 1);
    SetState(MVK_SCRIPT_FN(cFlirt::Finish));
}

void cFlirt::Finish() { finishHandle.Fire(); }

// --- cWeaponOutro -------------------------------------------------------------

void cWeaponOutro::Begin() {
    // Setup is split in two: this state loads, ties the cues and fades in, then IntroSetup builds
    // the scene. Play waits for the bookend's callback.
    TakePlayerControl(1, 0);
    slot = LoadSequence(kWeaponOutroScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cWeaponOutro::StartVivirWalking)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cWeaponOutro::StartLingWalking)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cWeaponOutro::VevarLeave)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cWeaponOutro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedWithB, end);
    FadeInNow(GetPlayer(kFirstPlayer), kFadeFrames, false, true);
    SetState(MVK_SCRIPT_FN(cWeaponOutro::IntroSetup));
}

void cWeaponOutro::IntroSetup() {
    // The owner gets its setup call before Vevar is created and before the bookend takes its
    // records.
    setUpHandle.Fire();
    // Vevar belongs to this scene: he is created here and deleted in CleanUp. If creation fails,
    // his record and his cues are passed over and the scene still plays.
    vevar = creation::CreatePed(kVevarType, kVevarVariant, kFirstPlayer);
    if (vevar.IsValid()) {
        vevar.SetPosition(kVevarStart);
        vevar.SetHeading(190);
        vevar.SetCollisionMode(1);
        vevar.SetAltAnimations(true);
    }
    cCutsceneBookend& bookend = FreshBookend(bookendHold, *this, slot, kDojoBookendPoint, kDojoBookendHeading);
    if (vevar.IsValid()) {
        // Brings Vevar out by the dojo door to his mark. VevarLeave later sends him back through
        // the same door with kEnter.
        bookend.AddDoorRecord(vevar, kVevarMark, 220, false, kDojoDoor, 180, cDoorHandler::kLeave);
    }
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cWeaponOutro::CarryOnStart)), kBookendLimit, true, -1, false, false,
                  false);
    SetSequenceAudio(slot, kSceneAudio);
}

void cWeaponOutro::StartVivirWalking() {
    // Vevar turns towards the point the player is about to run to, and does so even if the player
    // is down and the rest is skipped.
    FacePoint(vevar, kOutroWalkPoint);
    if (!IsUp(Player())) return;
    Player().SetForceRun(true);
    Player().GoToOnFoot(kOutroWalkPoint, 0);
    // The turn waits for the player to come within 8192 of the point, so it depends on the run and
    // not on a further cue.
    Player().OnNearPoint(kOutroWalkPoint, kNear, MakeCallback(MVK_SCRIPT_FN(cWeaponOutro::PlayerTurnTo)));
}

void cWeaponOutro::PlayerTurnTo() {
    if (!IsUp(Player())) return;
    // Stops the run before the heading is set, or the rest of the way would turn him again.
    Player().AbortTasks();
    Player().SetHeading(10);
}

void cWeaponOutro::StartLingWalking() {
    if (!IsUp(ling)) return;
    ling.SetForceWalk(true);
    ling.GoToOnFoot(kOutroLingPoint, 0);
    // Works as the player's run does: the near-point callback ends her walk and sets her final
    // heading.
    ling.OnNearPoint(kOutroLingPoint, kNear, MakeCallback(MVK_SCRIPT_FN(cWeaponOutro::LingTurnTo)));
}

void cWeaponOutro::LingTurnTo() {
    if (!IsUp(ling)) return;
    ling.AbortTasks();
    ling.SetHeading(130);
}

void cWeaponOutro::VevarLeave() {
    if (!vevar.IsValid()) return;
    door.Create(kDojoDoor, 180);
    // The handler's finish callback is emptied before the walk begins, so nothing set for an
    // earlier use is fired by this one.
    door.finished.Clear();
    // From here the door handler has its own handle on Vevar, which CleanUp must let go as well as
    // the scene's.
    door.ped.Assign(vevar);
    door.StartWalkThrough(cDoorHandler::kEnter, false);
}

// Called by the bookend once it is done; only then does the sequence start.
void cWeaponOutro::CarryOnStart() { SetState(MVK_SCRIPT_FN(cWeaponOutro::IntroFinished)); }
void cWeaponOutro::IntroFinished() { FlagAndPlay(*this, slot, kCaption); }
void cWeaponOutro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cWeaponOutro::End)); }

void cWeaponOutro::End() {
    CleanUp();
    SetState(MVK_SCRIPT_FN(cWeaponOutro::IntroEndFinished));
}

void cWeaponOutro::CleanUp() {
    // The door's callbacks go first, so that taking the walk apart below does not call back into a
    // scene that is ending.
    door.ClearCallbacks();
    door.door.Reset();
    // Set only by VevarLeave. If the scene is skipped before cue 2 the door has no ped, and this
    // block is passed over.
    if (door.ped.IsValid()) {
        if (door.ped.HasAltAnimations()) door.ped.ClearTasks();
        door.ped.SetCollisionMode(0);
        door.ped.Reset();
    }
    door.finished.Fire();
    bookendHold.Give();
    if (ling.IsValid()) ling.Reset();
    // The ped is deleted through the scene's own handle, after the door has let go of it.
    if (vevar.IsValid()) vevar.Delete(0);
    ClearHelp();
}

void cWeaponOutro::IntroEndFinished() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cWeaponOutro::Finish));
}

void cWeaponOutro::Finish() { finishHandle.Fire(); }

// --- cDumpsterScene -----------------------------------------------------------

void cDumpsterScene::Start(const sCallbackHandle& walkIn, const sCallbackHandle& end) {
    // The owner passes both handles in, and they are stored before the sequence is loaded and
    // played, so no cue can find them unset.
    TakePlayerControl(1, 0);
    walkInHandle = walkIn;
    endHandle = end;
    slot = LoadSequence(kDumpsterScene, 1);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cDumpsterScene::WalkIn)));
    const sCallbackHandle done = SeqMakeCallback(MVK_SCRIPT_FN(cDumpsterScene::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, done);
    SetSequenceCallback(slot, kSkippedWithB, done);
    FlagAndPlay(*this, slot, kNoCaption);
}

void cDumpsterScene::WalkIn() { walkInHandle.Fire(); }

void cDumpsterScene::SequenceEnd() {
    // Control is back with the player before the end handle fires, so whoever answers it can take
    // control again without having it undone here.
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    endHandle.Fire();
}

// --- cLingShot ----------------------------------------------------------------

cLingShot::~cLingShot() { delete fade; }

// Ties nineteen cues and three ends, then leaves the rest to CheckArea. No actor is created until
// the bookend has called back.
void cLingShot::Begin() {
    // Lets the clean-up run again if the same object plays the scene a second time.
    cleaned = false;
    TakePlayerControl(1, 0);
    slot = LoadSequence(kLingShotScene, 0);
    struct sCue {
        int32_t id;
        sScriptFn<cLingShot> fn;
    };
    // Pairs each cue id with its handler. Ids 15 and 19 to 22 have no entry, so this class does
    // nothing on them.
    const sCue cues[] = {
        {0, MVK_SCRIPT_FN(cLingShot::WaiterComeOut)},     {1, MVK_SCRIPT_FN(cLingShot::TurnOurGang)},
        {2, MVK_SCRIPT_FN(cLingShot::PlayerWalkOff)},     {3, MVK_SCRIPT_FN(cLingShot::LingWalkOff)},
        {4, MVK_SCRIPT_FN(cLingShot::PlayerWalkOver)},    {5, MVK_SCRIPT_FN(cLingShot::LingWalkOver)},
        {6, MVK_SCRIPT_FN(cLingShot::ThugStepOut)},       {7, MVK_SCRIPT_FN(cLingShot::ThugWalkOver)},
        {8, MVK_SCRIPT_FN(cLingShot::ThugGunUp)},         {9, MVK_SCRIPT_FN(cLingShot::PlayerGunUp)},
        {10, MVK_SCRIPT_FN(cLingShot::LingShot)},         {11, MVK_SCRIPT_FN(cLingShot::PlayerDive)},
        {12, MVK_SCRIPT_FN(cLingShot::PlayerReturnFire)}, {13, MVK_SCRIPT_FN(cLingShot::ThugBackOff)},
        {14, MVK_SCRIPT_FN(cLingShot::ThugFlee)},         {16, MVK_SCRIPT_FN(cLingShot::PlayerOverToLing)},
        {17, MVK_SCRIPT_FN(cLingShot::PlayerCrouch)},     {18, MVK_SCRIPT_FN(cLingShot::PlayerGetUp)},
        {23, MVK_SCRIPT_FN(cLingShot::RemoveOtherLing)},
    };
    for (const sCue& cue : cues) SetSequenceCallback(slot, cue.id, SeqMakeCallback(cue.fn));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cLingShot::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedWithB, end);
    // Only this scene treats the third kind of end apart: it leads through a fade that puts the
    // actors in their closing places, where the other two go straight to End.
    SetSequenceCallback(slot, kSkippedOtherwise, SeqMakeCallback(MVK_SCRIPT_FN(cLingShot::SequenceEndSkipped)));
    SetState(MVK_SCRIPT_FN(cLingShot::CheckArea));
}

void cLingShot::CheckArea() {
    cCutsceneBookend& bookend =
        FreshBookend(bookendHold, *this, slot, kRestaurantBookendPoint, kRestaurantBookendHeading);
    bookend.AddBoxArea(kLingShotClearCentre, kLingShotClearHalfSizes);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cLingShot::CarryOnStart)), kBookendLimit, true, -1, false, false, true);
}

void cLingShot::CarryOnStart() {
    // The actors are made before play starts, because the first cue already sends the waiter
    // walking.
    SetUpScene();
    SetState(MVK_SCRIPT_FN(cLingShot::IntroFinished));
}

void cLingShot::SetUpScene() {
    // Spawning and path nodes are turned off around the restaurant while the scene runs; CleanUp
    // clears the area again.
    sceneArea.SetCentreSize(kSceneAreaCentre, kSceneAreaHalfSizes);
    sceneArea.SetSpawningOff(true);
    sceneArea.SetNodesOff(true);
    if (ling.IsValid()) {
        ling.SetHealth(5);
        ling.SetCashDrop(0);
    }
    // The rounds must be read before the scene's pistol is given, or the count would include it. A
    // player who comes with 34 rounds has 34 stored here and gets 34 back in CleanUp.
    savedRounds = Player().GetWeaponAmmo(kPistolSlot);
    if (IsUp(Player())) Player().GoToOnFoot(kLingShotPlayerWalk, 0);
    Player().GiveWeapon(kPistol, kUnlimited, false);
    // Which of the player's bytes the flag is, is not named: the last one
    // is no other script's.
    Player().SetPlayerByteD(1);
    waiter = creation::CreatePedDefault(kWaiterType, kFirstPlayer);
    if (waiter.IsValid()) {
        waiter.SetAltAnimations(true);
        waiter.SetPosition(kWaiterStart);
        waiter.SetHeading(45);
        waiter.SetPalettes(65, 65);
    }
    thug = creation::CreatePedDefault(kThugType, kFirstPlayer);
    if (thug.IsValid()) {
        thug.SetAltAnimations(true);
        thug.SetPosition(kLingShotThugStart);
        thug.SetHeading(90);
        thug.GiveWeapon(kPistol, kThugRounds, false);
        // The thug has to outlast the player's return fire on cue 12, because cues 13 and 14 do
        // nothing with a dead ped.
        thug.SetDamageMultiplier(0);
        thug.SetAccuracy(kThugAccuracy);
    }
}

void cLingShot::IntroFinished() { FlagAndPlay(*this, slot, kCaption); }

void cLingShot::SequenceEndSkipped() {
    // The end mode is set while the slot is still this scene's, ahead of the fade.
    SetSequenceEndMode(slot, kSkippedEndMode);
    SetState(MVK_SCRIPT_FN(cLingShot::FadeOutForEnd));
}

void cLingShot::FadeOutForEnd() {
    // The fade takes two callbacks: SkippedSetup places the actors and cleans up, and
    // IntroEndFinished joins the ordinary way out.
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cLingShot::SkippedSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cLingShot::IntroEndFinished)), 1, 0, kFadeFrames);
}

void cLingShot::SkippedSetup() {
    // Puts the player where cue 16 would have sent him, with the heading cue 18 gives him, so play
    // goes on from the same place as after a full run.
    if (IsUp(Player())) {
        Player().AbortTasks();
        Player().ClearTasks();
        Player().SetPosition(kSkipPlayerSpot);
        Player().SetHeading(kSkipPlayerHeading);
    }
    if (ling.IsValid()) {
        // The skip may come before the shot on cue 10, so her death is brought about here and does
        // not rest on the thug.
        ling.Kill(true);
        ling.SetPosition(kSkipLingSpot);
        ling.SetHeading(0);
    }
    // Comes last, because it resets the handle on Ling used just above.
    CleanUp();
}

void cLingShot::SequenceEnd() { SetState(MVK_SCRIPT_FN(cLingShot::End)); }

void cLingShot::End() {
    CleanUp();
    SetState(MVK_SCRIPT_FN(cLingShot::IntroEndFinished));
}

void cLingShot::CleanUp() {
    // A second call must not touch the weapon again: it would take away the pistol and put back
    // the old count, undoing whatever was fired or picked up since.
    if (cleaned) return;
    cleaned = true;
    Player().SetPlayerByteD(0);
    // The scene's pistol is removed whole and the stored rounds are given afresh. With none
    // stored, the slot is left empty.
    Player().RemoveWeapon(kPistolSlot);
    if (savedRounds > 0) Player().GiveWeapon(kPistol, savedRounds, false);
    // Ling is only let go, as she belongs to the owner, while the waiter and the thug were created
    // here and are deleted.
    if (ling.IsValid()) ling.Reset();
    if (waiter.IsValid()) waiter.Delete(0);
    if (thug.IsValid()) thug.Delete(0);
    sceneArea.Clear();
}

void cLingShot::IntroEndFinished() {
    // Both ways out meet here, so the bookend is given back once for either.
    bookendHold.Give();
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cLingShot::Finish));
}

void cLingShot::Finish() { finishHandle.Fire(); }

void cLingShot::WaiterComeOut() {
    if (IsUp(waiter)) {
        waiter.GoToOnFoot({1901281, -239083, 0}, 0);
        // Keeps him at a walk until the shot, when LingShot lifts this and sends him running.
        waiter.SetForceWalk(true);
    }
    FacePoint(ling, kWaiterStart);
}

void cLingShot::TurnOurGang() { FacePoint(Player(), kWaiterStart); }
void cLingShot::PlayerWalkOff() { WalkTo(Player(), {1940480, -237568, 0}); }
void cLingShot::LingWalkOff() { WalkTo(ling, kSkipLingSpot); }
void cLingShot::PlayerWalkOver() { WalkTo(Player(), {1944125, -266895, 0}); }
void cLingShot::LingWalkOver() { WalkTo(ling, {1956331, -270458, 0}); }
// The thug comes out along x alone: y is -343040 both here and at his start.
void cLingShot::ThugStepOut() { WalkTo(thug, {1950720, -343040, 0}); }
void cLingShot::ThugWalkOver() { WalkTo(thug, {1947566, -296181, 0}); }

void cLingShot::ThugGunUp() {
    if (IsUp(thug)) thug.PlayAnimation(1, kAimAnimation, 1);
}

void cLingShot::PlayerGunUp() {
    if (!IsUp(Player())) return;
    if (thug.IsValid()) Player().TurnToFaceEntity(thug);
    Player().PlayAnimation(1, kAimAnimation, 1);
}

void cLingShot::LingShot() {
    if (ling.IsValid()) {
        // Her protection and collision are set before the thug is told to fire.
        ling.SetProofs(false, false, false, false, false, true, false, false, false);
        ling.SetCollisionMode(2);
    }
    if (IsUp(thug)) {
        // The aiming pose and any walk are cleared first, so that they do not hold up the attack.
        thug.ClearTasks();
        thug.AbortTasks();
        thug.SetWeaponSkill(kShotSkill);
        if (ling.IsValid()) thug.KillTarget(ling, kShootMode);
    }
    if (IsUp(waiter)) {
        waiter.GoToOnFoot({1761280, -235520, 0}, kRunMode);
        waiter.SetForceWalk(false);
    }
}

void cLingShot::PlayerDive() {
    if (!IsUp(Player())) return;
    Player().ClearTasks();
    Player().AbortTasks();
    Player().SetHeading(0);
    // Read after the heading is set, so that the dive follows the new direction and not the one he
    // was facing before.
    const sShortVector f = Player().GetForwardVector();
    Player().Dive({f.x, f.y, f.z}, 0, Entity());
}

void cLingShot::PlayerReturnFire() {
    if (!IsUp(Player())) return;
    Player().AbortTasks();
    Player().SetHeading(180);
    Player().SetWeaponSkill(kShotSkill);
    if (thug.IsValid()) Player().KillTarget(thug, kShootMode);
}

void cLingShot::ThugBackOff() {
    if (!IsUp(thug)) return;
    thug.AbortTasks();
    thug.SetWeaponSkill(kBackOffSkill);
    // He falls back to the point he first stepped out to on cue 6, with the player as his target.
    thug.KillTargetFromPosition(Player(), {1950720, -343040, 0}, kFacingMode);
}

void cLingShot::ThugFlee() {
    if (!IsUp(thug)) return;
    thug.AbortTasks();
    // Returns him to where he was created, 25600 back along x from the point above.
    thug.GoToOnFoot(kLingShotThugStart, 0);
    thug.SetForceWalk(false);
}

void cLingShot::PlayerOverToLing() {
    if (!IsUp(Player())) return;
    Player().AbortTasks();
    // Goes to the same spot a skipped scene uses, so the two must be changed together.
    Player().GoToOnFoot(kSkipPlayerSpot, kRunMode);
    Player().SetForceWalk(false);
}

void cLingShot::PlayerCrouch() {
    if (!IsUp(Player())) return;
    Player().AbortTasks();
    Player().SetHeading(90);
    Player().PlayAnimation(157, 156, 1);
}

void cLingShot::PlayerGetUp() {
    if (!IsUp(Player())) return;
    Player().AbortTasks();
    // Clears the crouch begun on the cue before, so that he stands when control comes back.
    Player().ClearTasks();
    Player().SetHeading(180);
}

// The other Ling is the owner's, so the cue is only passed on.
void cLingShot::RemoveOtherLing() { removeHandle.Fire(); }

// --- cOutro -------------------------------------------------------------------

void cOutro::Begin() {
    // The owner's double is made before play, but the paramedic and the ambulance come only with
    // cue 0. A scene skipped before then has neither, and End allows for that.
    TakePlayerControl(1, 0);
    slot = LoadSequence(kOutroScene, 0);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::ManagerRunOff)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::VivirWalkToEdge)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::ParamedicPath1)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::ParamedicPath2)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::EnterAmbulance)));
    SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::DriveOff)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedWithB, end);
    SetUpScene();
    SetState(MVK_SCRIPT_FN(cOutro::IntroFinished));
}

void cOutro::SetUpScene() {
    ownerDouble = creation::CreatePedDefault(kOwnerType, kFirstPlayer);
    if (ownerDouble.IsValid()) {
        ownerDouble.SetAltAnimations(true);
        ownerDouble.SetPalettes(66, 66);
        ownerDouble.SetPosition(kOwnerDoubleStart);
        ownerDouble.SetHeading(270);
        if (IsUp(Player())) Player().TurnToFaceEntity(ownerDouble);
    }
    // Fired once the double stands in place, or after its creation has failed, so the owner is
    // told in both cases.
    setUpHandle.Fire();
}

void cOutro::IntroFinished() { FlagAndPlay(*this, slot, kCaption); }

void cOutro::ManagerRunOff() {
    sceneArea.SetCentreSize(kSceneAreaCentre, kSceneAreaHalfSizes);
    sceneArea.SetSpawningOff(true);
    sceneArea.SetNodesOff(true);
    // The area is cleared before the ambulance and paramedic are created, so that they are not
    // caught by it.
    sceneArea.Clear(true, true, false, true, false);
    // Without a model request there is no ambulance. The cues for boarding and driving then do
    // nothing, and the scene still runs to its end.
    if (vehicleRequest != nullptr) ambulance = creation::CreateVehicle(*vehicleRequest, kFirstPlayer, 1, 0);
    paramedic = creation::CreatePed(kParamedicType, kParamedicVariant, kFirstPlayer);
    if (paramedic.IsValid()) {
        paramedic.SetPosition({1956454, -218521, 0});
        paramedic.SetHeading(160);
    }
    if (ambulance.IsValid()) {
        ambulance.SetPosition({1980538, -215203, 0}, 0, 0);
        ambulance.SetHeading(90);
        // The driving setting the scene gives its ambulance is kept as the
        // vehicle's byte.
        ambulance.SetByteSetting(1);
    }
    WalkTo(ownerDouble, {1805721, -331325, 30720}, kRunMode);
    // Tells the owner to delete what it holds for this moment, after the double has been sent
    // running.
    deleteHandle.Fire();
}

void cOutro::VivirWalkToEdge() {
    if (!IsUp(Player())) return;
    // The point has the same height, 51200, as the double's start, so he stays on the level where
    // the scene opened.
    Player().SetForceWalk(true);
    Player().GoToOnFoot({1929011, -254443, 51200}, 0);
}

// The paramedic's way has two legs, first to this x and then 32768 further at the same y, each
// started by its own cue.
void cOutro::ParamedicPath1() { WalkTo(paramedic, {1953792, -202547, 0}); }
void cOutro::ParamedicPath2() { WalkTo(paramedic, {1986560, -202547, 0}); }

void cOutro::EnterAmbulance() {
    // Needs both actors: a living paramedic and a vehicle to get into.
    if (IsUp(paramedic) && ambulance.IsValid()) paramedic.EnterVehicle(ambulance, 0, true, false, 1, 1);
}

void cOutro::DriveOff() {
    if (!IsUp(ambulance)) return;
    ambulance.SetDriveSpeed(15);
    // The target lies 231302 further along x and only 163 off in y from where the ambulance was
    // placed, so the drive is almost straight.
    ambulance.DriveToPosition({2211840, -215040, 0}, false, false, 0x20000000, 163840, kFixedOne);
}

void cOutro::SequenceEnd() { SetState(MVK_SCRIPT_FN(cOutro::End)); }

void cOutro::End() {
    // Everything created here is deleted whichever end came; the tests cover actors that were
    // never made.
    if (ownerDouble.IsValid()) ownerDouble.Delete(0);
    if (paramedic.IsValid()) paramedic.Delete(0);
    if (ambulance.IsValid()) ambulance.Delete(0);
    sceneArea.Clear();
    SetState(MVK_SCRIPT_FN(cOutro::IntroEndFinished));
}

void cOutro::IntroEndFinished() {
    // The area and the actors are already gone when control returns, so the player does not meet
    // them.
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cOutro::Finish));
}

void cOutro::Finish() { finishHandle.Fire(); }

}  // namespace kena02
