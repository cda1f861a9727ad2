/*
 * Plays five scripted scenes, each built from callbacks around one sequence slot. A scene's
 * opening method keeps or already holds the flow's handles, loads its sequence file, binds
 * numbered events to methods and then plays it, at once or after a fade. The cue methods move
 * actors or fire a handle, and the end method restores the player and fires the closing handle
 * last. The first three scenes record which cues ran, so that their end can do the missing work;
 * the last two fade around the scene and clear their own actors away instead.
 */
#include "missions/hes/hesc01bscenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/GateManager.h"
#include "missions/hes/hesc01.h"
#include "missions/main/MainScript.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesc01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
// Ends binds 27 and 28 to one handler; 29 is bound by cOutro alone, to a different one.
constexpr int32_t kSeqPlayed = 27;
constexpr int32_t kSeqSkipped = 28;
constexpr int32_t kSeqHeld = 29;
// Passed by the scenes that play in the same method that loads them; the two that load first and
// play after a fade pass 70.
constexpr uint8_t kMidtroLoad = 0;
constexpr uint8_t kLateLoad = 70;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kTolerance = 4096;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kGateOpenedMode = 1;
constexpr int32_t kScenePed = 6;
constexpr int32_t kVedezoLook = 4;
constexpr int32_t kVuzeLook = 5;
constexpr int32_t kVevarLook = 6;
constexpr int32_t kLawPed = 10;
constexpr int32_t kCopVariant = 0;
constexpr int32_t kAgentVariant = 2;
constexpr int32_t kDrawAnimation = 234;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
PlayerIndexHandle FirstPlayer() { return GetPlayer(kFirstPlayer); }

// The play every scene of the module uses: its heading logged, widescreen,
// once, freed at its end.
template <class S>
void Play(S& scene, int32_t heading) {
    // The slot must already hold what LoadSequence returned, as the scenes' slot members start at
    // -1.
    scene.SetSequenceFlags(scene.slot, false, false);
    scene.PlaySequence(scene.slot, heading, kHeadingStyle, true, false, true, true);
}

// Ties one event number of the loaded file to a method. It works on scene.slot, so it has to
// follow the load, and the scenes call it before Play so that a cue at the very start of the file
// finds its handler.
template <class S, class C>
void Cue(S& scene, int32_t event, const sScriptFn<C>& handler) {
    scene.SetSequenceCallback(scene.slot, event, scene.SeqMakeCallback(handler));
}

// 27 and 28 on one handle: the sequence player's own order, a played and a
// skipped end alike.
template <class S, class C>
void Ends(S& scene, const sScriptFn<C>& handler) {
    const sCallbackHandle end = scene.SeqMakeCallback(handler);
    scene.SetSequenceCallback(scene.slot, kSeqPlayed, end);
    scene.SetSequenceCallback(scene.slot, kSeqSkipped, end);
}

// The test lets a cleanup run over actors that were never created, such as when a scene ends
// early.
void DeleteIfHeld(Ped& ped) {
    if (ped.IsValid()) ped.Delete(0);
}

// After the scene: the player's camera and control back.
void GivePlayerBack() {
    // Both callers warp the player and set his heading first, so he already stands at his final
    // place when control returns.
    QueuePlayerCameraMode(FirstPlayer(), 0);
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(FirstPlayer(), 0);
}

}  // namespace

// --- cMidtro4 -----------------------------------------------------------------------

void cMidtro4::Start(const sCallbackHandle& endSetup, const sCallbackHandle& done) {
    // The handles are kept in members because they are fired from sequence events, long after this
    // method has returned.
    endSetupHandle = endSetup;
    doneHandle = done;
    // SeqEnd reads these three flags to learn which cues were missed, so they have to be down
    // before the sequence can run.
    gateOpened = setupFired = playerBack = 0;
    // Read before the possible move below; taken afterwards, it would be the view point, and
    // RespotPlayer would put the player back in the wrong place.
    savedPosition = Player().GetPosition();
    Area nearGate;
    nearGate.SetCentreRadius(kGate2, kNearGate);
    // The player is moved only when he is outside the circle round the gate; one who is already
    // near it stays where he is.
    if (!nearGate.ContainsEntity(Player().GetEntity(), kTolerance)) Player().SetPosition(kViewPoint);
    nearGate.Clear();
    TakePlayerControl(1, 0);
    FadeOutNow(FirstPlayer(), 1, true, true);
    WaitFrames(kStartDelay, MakeCallback(MVK_SCRIPT_FN(cMidtro4::Start_Delay)));
}

// The screen has been dark since the first module handed over.
// The file is loaded here, as it plays, rather than at the start: a module
// ended in the dark before then (its chain's test kit ends it at once)
// leaves no scene loaded that was never played.
void cMidtro4::Start_Delay() {
    slot = LoadSequence(kScene, kMidtroLoad);
    Cue(*this, 0, MVK_SCRIPT_FN(cMidtro4::SeqOpenGate));
    Cue(*this, 1, MVK_SCRIPT_FN(cMidtro4::SeqInterpBack));
    Cue(*this, 2, MVK_SCRIPT_FN(cMidtro4::RespotPlayer));
    Ends(*this, MVK_SCRIPT_FN(cMidtro4::SeqEnd));
    Play(*this, kHeading);
    // The fade in comes after Play, so the picture returns on a scene that is already running.
    FadeInNow(FirstPlayer(), kFadeFrames, false, true);
}

void cMidtro4::SeqOpenGate() {
    // The flag goes up even when there is no gate manager, so SeqEnd doesn't try a second time.
    gateOpened = 1;
    if (gScriptMain.HasGateManager()) gScriptMain.GateManager().SetGateModeAt(kGate2, kGateOpenedMode);
}

void cMidtro4::SeqInterpBack() {
    // The flag is set before the handle fires, and the fire is the last statement, so nothing here
    // depends on this object once the flow has run.
    setupFired = 1;
    endSetupHandle.Fire();
}

void cMidtro4::RespotPlayer() {
    playerBack = 1;
    Player().SetPosition(savedPosition);
}

// A skip or a missing file ends the scene before its cues: the gate, the
// chase and the player's place are the flow's, so they are done here.
void cMidtro4::SeqEnd() {
    // Pending callbacks go first, so that no late cue can repeat the work done below.
    ClearCallbacks();
    if (gateOpened == 0) SeqOpenGate();
    // The handle fires here only if its cue did not. With a skip before event 1, setupFired is 0
    // and the handle fires now; with a skip after it, the test stops at the flag. A false result
    // leaves at once, with no further member touched and neither control nor the done handle dealt
    // with.
    if (setupFired == 0 && !endSetupHandle.FireAndCheckHolder()) return;
    setupFired = 1;
    if (playerBack == 0) RespotPlayer();
    RestorePlayerControl(0, 0);
    // Last on purpose: the flow takes over from here and may start the next step.
    doneHandle.Fire();
}

// --- cMidtro5 -----------------------------------------------------------------------

void cMidtro5::Start(const sCallbackHandle& pannedAhead, const sCallbackHandle& moveBoat, const sCallbackHandle& end) {
    pannedAheadHandle = pannedAhead;
    moveBoatHandle = moveBoat;
    endHandle = end;
    // One flag for each handle, read by SequenceEnd to fire whichever cue the file did not reach.
    pannedAheadFired = moveBoatFired = 0;
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kMidtroLoad);
    Cue(*this, 0, MVK_SCRIPT_FN(cMidtro5::SequencePannedAhead));
    Cue(*this, 1, MVK_SCRIPT_FN(cMidtro5::SequenceMoveBoat));
    Ends(*this, MVK_SCRIPT_FN(cMidtro5::SequenceEnd));
    Play(*this, kHeading);
}

void cMidtro5::SequencePannedAhead() {
    // Marked before firing, so that an end reached from inside the flow's handler doesn't fire the
    // same handle again.
    pannedAheadFired = 1;
    pannedAheadHandle.Fire();
}

void cMidtro5::SequenceMoveBoat() {
    moveBoatFired = 1;
    moveBoatHandle.Fire();
}

// The player boat is made and started at the cues; an end before them
// makes and starts it first, or the chase would never reach a checkpoint.
void cMidtro5::SequenceEnd() {
    // The order matters, since the boat has to be made before it can be started. If the file ends
    // between the two cues, pannedAheadFired is 1 and moveBoatFired is 0, so only the second
    // handle fires here; if it ends before both, they fire one after the other.
    if (pannedAheadFired == 0) {
        pannedAheadFired = 1;
        if (!pannedAheadHandle.FireAndCheckHolder()) return;
    }
    if (moveBoatFired == 0) {
        moveBoatFired = 1;
        if (!moveBoatHandle.FireAndCheckHolder()) return;
    }
    RestorePlayerControl(0, 0);
    endHandle.Fire();
}

// --- cMidtro5b ----------------------------------------------------------------------

void cMidtro5b::Start(const sCallbackHandle& playerRun, const sCallbackHandle& vedezoRun, const sCallbackHandle& done) {
    // One area serves both walkers: PlayerRun and VedezoRun each watch it for their turn to the
    // second leg. It is set before the cues are bound, because those walks can start as soon as a
    // cue fires, and Seq_End clears it.
    midway.SetCentreRadius(kMidway, kMidwayRadius);
    playerRunHandle = playerRun;
    vedezoRunHandle = vedezoRun;
    doneHandle = done;
    playerRunFired = vedezoRunFired = 0;
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kMidtroLoad);
    Cue(*this, 0, MVK_SCRIPT_FN(cMidtro5b::Seq_PlayerRun));
    Cue(*this, 1, MVK_SCRIPT_FN(cMidtro5b::Seq_VedezoRun));
    Ends(*this, MVK_SCRIPT_FN(cMidtro5b::Seq_End));
    Play(*this, kHeading);
}

void cMidtro5b::Seq_PlayerRun() {
    playerRunFired = 1;
    playerRunHandle.Fire();
}

void cMidtro5b::Seq_VedezoRun() {
    vedezoRunFired = 1;
    vedezoRunHandle.Fire();
}

// The river actors' removal (which takes the player off the boat) and the
// buddy are the flow's work at the cues: an end before them does it here.
void cMidtro5b::Seq_End() {
    // Same catching up as in cMidtro5, again in cue order: the player's run before the buddy's.
    if (playerRunFired == 0) {
        playerRunFired = 1;
        if (!playerRunHandle.FireAndCheckHolder()) return;
    }
    if (vedezoRunFired == 0) {
        vedezoRunFired = 1;
        if (!vedezoRunHandle.FireAndCheckHolder()) return;
    }
    // Cleared only after the late fires, because the flow can answer them with PlayerRun or
    // VedezoRun, which register new callbacks on midway. Clearing earlier would leave those
    // waiting on an area that is about to go.
    ClearCallbacks();
    // Reset and not deleted: the buddy was handed in through VedezoRun, so this scene only lets go
    // of its handle.
    if (vedezo.IsValid()) vedezo.Reset();
    midway.Clear();
    RestorePlayerControl(0, 0);
    doneHandle.Fire();
}

void cMidtro5b::PlayerRun() {
    // The walk has two legs: from kRunStart to kMidway, mainly along y (60867 units down), then
    // along x from Event_PlayerMidWay.
    Player().SetPosition(kRunStart);
    Player().TurnToFacePoint(kMidway);
    Player().GoToOnFoot(kMidway, kRunFlags);
    Player().OnEnterArea(midway, MakeCallback(MVK_SCRIPT_FN(cMidtro5b::Event_PlayerMidWay)));
}

void cMidtro5b::VedezoRun(const Ped& ped) {
    // The ped is kept in a member because the second leg is ordered later, from the area callback,
    // when the argument is no longer at hand.
    vedezo.Assign(ped);
    if (!vedezo.IsValid()) return;
    vedezo.SetPosition(kRunStart);
    vedezo.TurnToFacePoint(kMidway);
    vedezo.GoToOnFoot(kMidway, kRunFlags);
    vedezo.OnEnterArea(midway, MakeCallback(MVK_SCRIPT_FN(cMidtro5b::Event_VedezoMidWay)));
}

// The player walks on 52388 units in x from kMidway, and Vedezo 30188, so the two end up 22200
// apart and not on one spot.
void cMidtro5b::Event_PlayerMidWay() { Player().GoToOnFoot(kPlayerOn, kRunFlags); }

void cMidtro5b::Event_VedezoMidWay() {
    if (vedezo.IsValid()) vedezo.GoToOnFoot(kVedezoOn, kRunFlags);
}

// --- cMidtro6 -----------------------------------------------------------------------

cMidtro6::~cMidtro6() { delete mFade; }

void cMidtro6::Begin() {
    // The file is loaded before the fade begins, while Play waits for IntroFinished. Events are
    // told apart by number, so the order in which they are bound here has no effect on the scene.
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kLateLoad);
    Cue(*this, 2, MVK_SCRIPT_FN(cMidtro6::PlayerWalksIn));
    Cue(*this, 3, MVK_SCRIPT_FN(cMidtro6::VedezoWalksIn));
    Cue(*this, 0, MVK_SCRIPT_FN(cMidtro6::VevarStrikes));
    Cue(*this, 1, MVK_SCRIPT_FN(cMidtro6::VuzeDies));
    Ends(*this, MVK_SCRIPT_FN(cMidtro6::SequenceEnd));
    // The fade helper is held in mFade, which End uses again and the destructor deletes.
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cMidtro6::IntroSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cMidtro6::IntroFinished)), 1, 1, kFadeFrames);
}

void cMidtro6::IntroSetup() {
    vedezo.CreateAndPlace(kScenePed, kVedezoLook, kVedezoAt, 270, kFirstPlayer, 0);
    vevar.CreateAndPlace(kScenePed, kVevarLook, kVevarAt, -45, kFirstPlayer, 0);
    vuze.CreateAndPlace(kScenePed, kVuzeLook, kVuzeAt, 135, kFirstPlayer, 0);
    SetSequenceAudio(slot, 29);
    // Fired once the three actors have been made, so the flow's handler runs with them in place.
    // On a false result the player is neither warped nor turned.
    if (!setupHandle.FireAndCheckHolder()) return;
    TakePlayerControl(1, 0);
    Player().WarpOutOfVehicleTo(kPlayerAt, 1, 1);
    Player().SetHeading(270);
    Player().AbortTasks();
    SetSoundManagerFlagA(0);
}

void cMidtro6::IntroFinished() {
    // The two who are about to walk in get collision mode 1. The player's is changed to 2 in
    // Finish, while Vedezo is deleted before that.
    if (vedezo.IsValid()) vedezo.SetCollisionMode(1);
    Player().SetCollisionMode(1);
    Play(*this, kHeading);
}

void cMidtro6::PlayerWalksIn() {
    // The walk order and the arrival watch are separate: coming within kMarkRadius of the mark
    // counts as arrival, so he needn't reach the exact point.
    Player().GoToOnFoot(kPlayerMark, 0);
    Player().OnNearPoint(kPlayerMark, kMarkRadius, MakeCallback(MVK_SCRIPT_FN(cMidtro6::PlayerWalkedIn)));
}

void cMidtro6::VedezoWalksIn() {
    if (!vedezo.IsValid()) return;
    vedezo.GoToOnFoot(kVedezoMark, 0);
    vedezo.OnNearPoint(kVedezoMark, kMarkRadius, MakeCallback(MVK_SCRIPT_FN(cMidtro6::VedezoWalkedIn)));
}

void cMidtro6::PlayerWalkedIn() {
    // Arrival is handled once only. The flag is not cleared in Begin, so the flow has to clear it
    // before entering the scene.
    if (playerWalkedIn != 0) return;
    Player().SetIdle(0, false);
    WaitFrames(kTurnFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro6::TurnPlayer)));
    playerWalkedIn = 1;
}

// Vedezo has his own flag and his own wait, because the two walkers can arrive in either order.
void cMidtro6::VedezoWalkedIn() {
    if (vedezoWalkedIn != 0) return;
    if (vedezo.IsValid()) vedezo.SetIdle(0, false);
    WaitFrames(kTurnFrames, MakeCallback(MVK_SCRIPT_FN(cMidtro6::TurnVedezo)));
    vedezoWalkedIn = 1;
}

void cMidtro6::TurnPlayer() {
    // Vuze may be gone by the time the ten frames have passed, and then there is nothing to turn
    // to.
    if (vuze.IsValid()) Player().TurnToFaceEntity(vuze);
}

void cMidtro6::TurnVedezo() {
    if (vedezo.IsValid() && vuze.IsValid()) vedezo.TurnToFaceEntity(vuze);
}

void cMidtro6::VevarStrikes() {
    // Only the weapon and the animation need the actor; the sound below plays either way.
    if (vevar.IsValid()) {
        vevar.GiveWeapon(3, -1, true);
        vevar.PlayAnimation(1, 232, 0);
    }
    PlaySound(1, 127, 13, false, 0, 63);
}

void cMidtro6::VuzeDies() {
    if (!vuze.IsValid()) return;
    // Set before the health drops to 0, because the death is what would leave the cash behind.
    vuze.SetCashDrop(0);
    vuze.GiveWeapon(5, -1, false);
    vuze.SetHealth(0);
}

// Missed cues are not made up here: the actors they would move are deleted in IntroEndSetup, and
// the player is warped to a fixed place whatever he had reached.
void cMidtro6::SequenceEnd() { SetState(MVK_SCRIPT_FN(cMidtro6::End)); }

void cMidtro6::End() {
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cMidtro6::IntroEndSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cMidtro6::IntroEndFinished)), 1, 1, kFadeFrames);
}

void cMidtro6::IntroEndSetup() {
    DeleteIfHeld(vedezo);
    DeleteIfHeld(vuze);
    DeleteIfHeld(vevar);
}

void cMidtro6::IntroEndFinished() {
    // A fixed end place and heading, so a skipped scene and a played one leave the player in the
    // same spot.
    Player().WarpOutOfVehicleTo(kPlayerEnd, 1, 1);
    Player().SetHeading(180);
    GivePlayerBack();
    SetState(MVK_SCRIPT_FN(cMidtro6::Finish));
}

void cMidtro6::Finish() {
    Player().SetCollisionMode(2);
    doneHandle.Fire();
}

// --- cOutro -------------------------------------------------------------------------

cOutro::~cOutro() { delete mFade; }

void cOutro::Begin() {
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    slot = LoadSequence(kScene, kLateLoad);
    SetSequenceReturnApp(slot, 58);
    Cue(*this, 0, MVK_SCRIPT_FN(cOutro::InComeCops));
    Cue(*this, 1, MVK_SCRIPT_FN(cOutro::InComeFBI));
    Cue(*this, 6, MVK_SCRIPT_FN(cOutro::SlowFadeDown));
    Ends(*this, MVK_SCRIPT_FN(cOutro::SequenceEnd));
    // With 29 bound too, a tap or a file without the cues ends through the
    // skip end, as a hold does.
    SetSequenceCallback(slot, kSeqHeld, SeqMakeCallback(MVK_SCRIPT_FN(cOutro::SequenceSkipEnd)));
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cOutro::IntroSetup)),
                          MakeCallback(MVK_SCRIPT_FN(cOutro::IntroFinished)), 1, 1, kFadeFrames);
}

void cOutro::IntroSetup() {
    // The reverse of cMidtro6's order: the flow's setup runs before any actor is made, so a false
    // result leaves the cast empty.
    if (!setupHandle.FireAndCheckHolder()) return;
    const ScriptPlayer& player = Player();
    player.SetPosition(kPlayerAt);
    SetSoundManagerFlagA(0);
    cast[kVedezo].CreateAndPlace(kScenePed, kVedezoLook, {-5815910, -3808706, 0}, 90, kFirstPlayer, 0);
    Ped& vuze = cast[kVuze];
    // Turning the player and killing Vuze both depend on the ped having been made. The cash drop
    // is set to 0 ahead of the kill, so the body leaves none.
    if (vuze.CreateAndPlace(kScenePed, kVuzeLook, {-5806325, -3806453, 0}, 135, kFirstPlayer, 0)) {
        player.TurnToFaceEntity(vuze);
        vuze.SetCashDrop(0);
        vuze.Kill(true);
    }
    player.PlayAnimation(157, 156, 1);
    struct sLawman {
        int32_t variant;
        sFixedVector at;
        int32_t heading;
    };
    // The agents' headings are left as they are made (0).
    static constexpr std::array<sLawman, 5> kLaw{{
        {kCopVariant, {-5757501, -3786874, 0}, 270},
        {kCopVariant, {-5757501, -3789619, 0}, 270},
        {kAgentVariant, {-5858222, -3828940, 0}, 0},
        {kAgentVariant, {-5880422, -3826155, 0}, 0},
        {kAgentVariant, {-5878374, -3737927, 0}, 0},
    }};
    // Row i goes to cast slot kFirstCop + i: rows 0 and 1 fill slots 2 and 3, rows 2 to 4 fill
    // slots 4 to 6, the first of them being kFirstAgent. The cue methods pick actors by those
    // slots, so reordering the table would send the wrong men.
    for (size_t i = 0; i < kLaw.size(); ++i) {
        Ped& ped = cast[static_cast<size_t>(kFirstCop) + i];
        if (ped.CreateAndPlace(kLawPed, kLaw[i].variant, kLaw[i].at, kLaw[i].heading, kFirstPlayer, 0)) {
            ped.SetCollisionMode(1);
        }
    }
    SetSequenceAudio(slot, 27);
    TakePlayerControl(1, 0);
}

void cOutro::IntroFinished() { Play(*this, kHeading); }

void cOutro::InComeCops() {
    cast[kFirstCop].GoToOnFoot({-5788753, -3782328, 0}, 0);
    cast[kFirstCop + 1].GoToOnFoot({-5778432, -3790356, 0}, 0);
    // The draws are timed from the cue and not from arrival. The second officer draws first, at 30
    // frames against 35.
    WaitFrames(kCop1Draw, MakeCallback(MVK_SCRIPT_FN(cOutro::GunCop1)));
    WaitFrames(kCop2Draw, MakeCallback(MVK_SCRIPT_FN(cOutro::GunCop2)));
}

void cOutro::InComeFBI() {
    cast[kFirstAgent].GoToOnFoot({-5830000, -3819520, 0}, 0);
    cast[kFirstAgent + 1].GoToOnFoot({-5837455, -3811860, 0}, 0);
    cast[kFirstAgent + 2].GoToOnFoot({-5822914, -3764838, 0}, 0);
    WaitFrames(20, MakeCallback(MVK_SCRIPT_FN(cOutro::GunFBI1)));
    WaitFrames(25, MakeCallback(MVK_SCRIPT_FN(cOutro::GunFBI2)));
    WaitFrames(35, MakeCallback(MVK_SCRIPT_FN(cOutro::GunFBI3)));
}

// The index is a slot in cast. The draw comes frames after the walk was ordered, so the ped is
// tested again, and he turns to the player before the animation starts.
void cOutro::Draw(int32_t index) {
    const Ped& ped = cast[static_cast<size_t>(index)];
    if (!ped.IsValid()) return;
    ped.TurnToFaceEntity(Player());
    ped.PlayAnimation(1, kDrawAnimation, 1);
}

void cOutro::GunCop1() { Draw(kFirstCop); }
void cOutro::GunCop2() { Draw(kFirstCop + 1); }
void cOutro::GunFBI1() { Draw(kFirstAgent); }
void cOutro::GunFBI2() { Draw(kFirstAgent + 1); }
void cOutro::GunFBI3() { Draw(kFirstAgent + 2); }

void cOutro::SlowFadeDown() {
    // The empty handle means nothing follows this fade by itself; the scene goes on until one of
    // the end events calls Finished.
    if (!IsFadedOut(FirstPlayer(), true, false)) FadeOut(FirstPlayer(), kSlowFadeFrames, sCallbackHandle{}, true, true);
}

void cOutro::SequenceEnd() { Finished(); }

void cOutro::SequenceSkipEnd() {
    // If the slow fade has already darkened the screen, Finished runs at once. Otherwise a 15
    // frame fade comes first and calls Finished when it is done, so the actors are not seen to
    // vanish.
    if (IsFadedOut(FirstPlayer(), true, false)) {
        Finished();
        return;
    }
    FadeOut(FirstPlayer(), kSkipFadeFrames, MakeCallback(MVK_SCRIPT_FN(cOutro::Finished)), true, true);
}

void cOutro::Finished() {
    // Drops the waits still running before the cast goes. A skip 10 frames after InComeCops, for
    // instance, would otherwise leave both officers' draws to come.
    ClearCallbacks();
    for (Ped& ped : cast) DeleteIfHeld(ped);
    Player().WarpOutOfVehicleTo(kPlayerEnd, 1, 1);
    Player().SetHeading(90);
    GivePlayerBack();
    doneHandle.Fire();
}

}  // namespace hesc01
