/*
 * Stages the five cutscenes of the module, each of which takes control from the player, gives it
 * back at the end and fires a handle to tell its owner. Four play a loaded sequence whose numbered
 * cues call handlers that move the peds; the rocket man's scene is driven by frame waits and
 * static cameras instead. Two scenes borrow the shared cutscene bookend and must give it back,
 * while two others run their own fade through mFade. Where a skip has its own ending, that path
 * puts the actors where the passed cues would have left them.
 */
#include "missions/hes/hesc01scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/ambient/GateManager.h"
#include "missions/hes/hesc01.h"
#include "missions/hes/hesc01handles.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/Location.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"

namespace hesc01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr uint8_t kLoadMode = 0;
constexpr int32_t kHeadingStyle = 7;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kBookendLimit = 300;
constexpr uint8_t kSkipEndMode = 70;
constexpr uint32_t kWalkAwayFlags = 0xc00000u;
constexpr int32_t kRaiseGun = 234;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
PlayerIndexHandle FirstPlayer() { return GetPlayer(kFirstPlayer); }

void SetGate1(int32_t mode) {
    // Without a gate manager the request is dropped, so callers need no check of their own.
    if (gScriptMain.HasGateManager()) gScriptMain.GateManager().SetGateModeAt(kGate1, mode);
}

void Walk(const Ped& ped, const sFixedVector& to) { ped.GoToOnFoot(to, 0); }
void Run(const Ped& ped, const sFixedVector& to) { ped.GoToOnFoot(to, kRunFlags); }
void Attack(const Ped& attacker, const Ped& target) { attacker.KillTarget(target, kKillFlags); }
void RaiseGun(const Ped& ped) { ped.PlayAnimation(1, kRaiseGun, 1); }

// A guard's or agent's gun and proofs, when he was made.
void Arm(const Ped& ped) {
    // Creation can fail, so callers may pass an empty ped and need no check first.
    if (!ped.IsValid()) return;
    ped.GiveWeapon(5, -1, false);
    ped.SetProofs(true, false, false, false, false, true, false, false, false);
}

}  // namespace

// --- cIntro -------------------------------------------------------------------------

cIntro::~cIntro() { mBookend.Give(); }

void cIntro::BEGIN() {
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kLoadMode);
    // One handle serves the played and the skipped end, so both leave through SeqEnd.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::SeqEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceAudio(slot, 27);
    SetSequenceFlags(slot, false, false);
    // The bookend is shared between scenes, so it is taken for this process and slot before
    // records are added to it.
    mBookend.Take(CutsceneBookend(), *this, slot);
    cCutsceneBookend& bookend = CutsceneBookend();
    // The two headings are worked out from the same pair of marks in opposite order, so the player
    // and Vedezo end up facing each other.
    bookend.AddRecord(Player(), kPlayerMark, GetHeadingBetweenPoints(kPlayerMark, kVedezoMark), false);
    if (vedezo.IsValid()) {
        bookend.AddRecord(vedezo, kVedezoMark, GetHeadingBetweenPoints(kVedezoMark, kPlayerMark), false);
    }
    bookend.SetCarPoint(kCarPoint, kCarHeading);
    // The sequence is only loaded so far; it starts playing when the bookend calls back.
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::BEGIN_StartFadeChecksDone)), kBookendLimit, true, -1, false,
                  false, true);
    vedezo.SetForceRun(true);
}

void cIntro::BEGIN_StartFadeChecksDone() {
    CutsceneBookend().Reset();
    PlaySequence(slot, kHeading, kHeadingStyle, true, false, true, true);
    // Fades in here only when the bookend does not report the screen as faded. The empty handle
    // means that nothing waits for the fade, so the sequence runs on meanwhile.
    if (!CutsceneBookend().IsFaded()) FadeIn(FirstPlayer(), kFadeFrames, sCallbackHandle{}, false, true);
}

void cIntro::SeqEnd() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cIntro::FINISH));
}

// The bookend is given back before the end handle fires, because the owner may answer by starting
// another scene that needs it. The destructor gives it back too, which covers a scene that is
// dropped before it gets here.
void cIntro::FINISH() {
    mBookend.Give();
    if (vedezo.IsValid()) vedezo.SetCollisionMode(0);
    endHandle.Fire();
}

// --- cMidtro1 -----------------------------------------------------------------------

const Ped cMidtro1::kNoPed;

// mFade belongs to this scene and serves both the opening fade and the one after a skip. Deleting
// it is harmless if no fade was ever started, as long as it is null.
cMidtro1::~cMidtro1() { delete mFade; }

// An index outside the cast returns the shared empty ped, so the reference can be used and tested
// with IsValid instead of reading past the array.
const Ped& cMidtro1::GetCastPed(int32_t index) const {
    if (index < 0 || index >= kCastCount) return kNoPed;
    return cast[static_cast<size_t>(index)];
}

// Drops the handles with Reset and deletes nobody. FINISH does not call this, so the owner can
// still fetch the cast through GetCastPed after the end handle has fired and release it
// afterwards.
void cMidtro1::ReleaseCast() {
    for (Ped& ped : cast) {
        if (ped.IsValid()) ped.Reset();
    }
}

void cMidtro1::BEGIN() {
    Player().SetCutsceneMode(true);
    Player().SetControlLock(0, 1);
    Player().SetControlState(true, true);
    slot = LoadSequence(kScene, kLoadMode);
    struct sCue {
        int32_t cue;
        sScriptFn<cMidtro1> handler;
    };
    // Pairs each cue number with its handler, so the position in the table carries no meaning; the
    // numbers go from 4 straight to 6.
    const std::array<sCue, 11> cues{{
        {0, MVK_SCRIPT_FN(cMidtro1::SeqVevarTurn)},
        {1, MVK_SCRIPT_FN(cMidtro1::SeqBringInGuards)},
        {2, MVK_SCRIPT_FN(cMidtro1::SeqBringInIAD)},
        {3, MVK_SCRIPT_FN(cMidtro1::SeqIADLeaveCar)},
        {4, MVK_SCRIPT_FN(cMidtro1::SeqIADCloseGate)},
        {6, MVK_SCRIPT_FN(cMidtro1::SeqFBIEnter)},
        {7, MVK_SCRIPT_FN(cMidtro1::SeqVevarLeave)},
        {8, MVK_SCRIPT_FN(cMidtro1::SeqStartFiring)},
        {9, MVK_SCRIPT_FN(cMidtro1::SeqStartRunning)},
        {10, MVK_SCRIPT_FN(cMidtro1::SeqStartRunningVivir)},
        {11, MVK_SCRIPT_FN(cMidtro1::SeqStartMusic)},
    }};
    for (const sCue& cue : cues) SetSequenceCallback(slot, cue.cue, SeqMakeCallback(cue.handler));
    // 27 and 28 share one handle and 29 goes down the skip path: a skip
    // then ends through 29, which stages what the cues it passed did.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro1::SeqEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kHeldEnd, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro1::SeqEndFade)));
    const Vehicle playerCar = Player().GetVehicle();
    // A car the player is driving is stopped before the fade, so that it does not roll on while
    // the screen goes dark.
    if (playerCar.IsValid()) playerCar.BringToStop(true);
    // The first callback does the staging while the screen is black, and the second starts the
    // walks and the sequence as the picture returns.
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cMidtro1::BEGIN_FadedOut)),
                          MakeCallback(MVK_SCRIPT_FN(cMidtro1::BEGIN_FadingIn)), 1, 1, kFadeFrames);
}

void cMidtro1::BEGIN_FadedOut() {
    TakePlayerControl(1, 0);
    Player().SetPosition(kPlayerCarPoint, 1);
    Player().WarpOutOfVehicleTo(kPlayerOut, 1, 1);
    vedezo.WarpOutOfVehicleTo(kVedezoOut, 0, 1);
    vedezo.AbortTasks();
    struct sActor {
        Ped* ped;
        int32_t type;
        int32_t variant;
        sFixedVector at;
        int32_t heading;
    };
    // The actors who start on foot. Cast 3 and 4 are missing because they begin inside the car and
    // are made after it.
    const std::array<sActor, 7> actors{{
        {&Cast(0), 19, 0, {-1758904, 1304944, 0}, 290},
        {&vevar, 6, 6, {-1770987, 1310105, 0}, 110},
        {&Cast(1), 19, 0, {-1761402, 1359134, 0}, 0},
        {&Cast(2), 19, 0, {-1778892, 1361182, 0}, 0},
        {&Cast(5), 17, 0, {-1701150, 1270865, 0}, 0},
        {&Cast(6), 17, 0, {-1699061, 1287249, 0}, 0},
        {&Cast(7), 17, 0, {-1681817, 1295196, 0}, 0},
    }};
    for (const sActor& actor : actors) {
        actor.ped->CreateAndPlace(actor.type, actor.variant, actor.at, actor.heading, kFirstPlayer, 1);
    }
    // Vevar gets the first eight of the nine proofs, against the first and the sixth that Arm
    // gives, because he has to last until FINISH deletes him.
    vevar.SetProofs(true, true, true, true, true, true, true, true, false);
    Arm(Cast(1));
    Arm(Cast(2));
    for (const int32_t agent : {5, 6, 7}) {
        if (Cast(agent).IsValid()) Cast(agent).SetPalettes(12, 12);
        Arm(Cast(agent));
    }
    car.Assign(creation::CreateVehicle(carModel, kFirstPlayer, 1, 0));
    if (car.IsValid()) {
        car.SetPosition({-1895915, 1239203, 0}, 0, 1);
        car.SetHeading(0);
        roofProp.Assign(creation::CreateDynamicProp(143, 0));
        // The prop rides on the car at an offset of 8192 in z, so it follows each move of the car
        // until FINISH detaches it.
        if (roofProp.IsValid()) roofProp.AttachTo(car, {0, 0, 8192}, 2);
    }
    for (const int32_t agent : {3, 4}) {
        Ped& ped = Cast(agent);
        ped.Assign(creation::CreatePed(14, 0, kFirstPlayer));
        // A ped that could not be made is skipped before it is dressed, armed or seated.
        if (!ped.IsValid()) continue;
        ped.SetPalettes(0, 1);
        Arm(ped);
        // Cast 3 takes seat 0 and cast 4 takes seat 3.
        ped.WarpIntoVehicle(car, agent == 3 ? 0 : 3, 0);
    }
    SetGate1(1);
    // Fired only once the cast, the car and the gate are set up, so the listener can already ask
    // for the cast.
    setupHandle.Fire();
}

void cMidtro1::BEGIN_FadingIn() {
    Walk(Player(), kPlayerWalk);
    Player().SetForceWalk(true);
    Walk(vedezo, kVedezoWalk);
    vedezo.SetForceWalk(true);
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kHeading, kHeadingStyle, true, false, true, true);
}

void cMidtro1::SeqVevarTurn() { vevar.TurnToFaceEntity(Player()); }

void cMidtro1::SeqBringInGuards() {
    Walk(Cast(1), kCastEnd[1]);
    Cast(1).SetForceWalk(true);
    Walk(Cast(2), kCastEnd[2]);
    Cast(2).SetForceWalk(true);
}

void cMidtro1::SeqBringInIAD() {
    if (car.IsValid()) {
        car.DriveToPosition({-1882808, 1309614, 0}, false, true, 33, 163840, 4096);
        car.SetDriveSpeed(35);
        const sShortVector forward = car.GetForwardVector();
        // Gives the car speed along its own forward vector at once, so it comes into the picture
        // already moving instead of pulling away from a standstill.
        car.SetVelocity({30 * forward.x, 30 * forward.y, 30 * forward.z});
    }
    // Starts a short chain: the car reverses 4 frames after the cue and is brought to a stop 6
    // frames later, at frame 10.
    WaitFrames(4, MakeCallback(MVK_SCRIPT_FN(cMidtro1::IADSkid)));
}

void cMidtro1::IADSkid() {
    car.Reverse(1, 20);
    WaitFrames(6, MakeCallback(MVK_SCRIPT_FN(cMidtro1::IADStop)));
}

void cMidtro1::IADStop() {
    car.BringToStop(false);
    Cast(2).TurnToFaceEntity(car);
}

// The two men get out staggered. Cast 4 walks at the cue and raises his gun at frame 100; cast 3
// is first moved to seat 1, walks at frame 10 and raises his gun 100 frames after that, at frame
// 110.
void cMidtro1::SeqIADLeaveCar() {
    Cast(3).WarpIntoVehicle(car, 1, 0);
    Walk(Cast(4), kCastEnd[4]);
    Player().TurnToFaceEntity(car);
    WaitFrames(100, MakeCallback(MVK_SCRIPT_FN(cMidtro1::IADRaiseGun1)));
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cMidtro1::IADLeaveCar2)));
}

void cMidtro1::IADRaiseGun1() { RaiseGun(Cast(4)); }

void cMidtro1::IADLeaveCar2() {
    Walk(Cast(3), kCastEnd[3]);
    vedezo.TurnToFaceEntity(car);
    WaitFrames(100, MakeCallback(MVK_SCRIPT_FN(cMidtro1::IADRaiseGun2)));
}

void cMidtro1::IADRaiseGun2() { RaiseGun(Cast(3)); }

void cMidtro1::SeqIADCloseGate() { SetGate1(kGateClosed); }

void cMidtro1::SeqFBIEnter() {
    Walk(Cast(5), kCastEnd[5]);
    Walk(Cast(6), kCastEnd[6]);
    Cast(6).SetForceWalk(true);
    Walk(Cast(7), kCastEnd[7]);
    // Counted from the cue, cast 5 and 6 raise their guns at frame 30 and cast 7 at frame 50.
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cMidtro1::FBIRaiseGun)));
}

void cMidtro1::FBIRaiseGun() {
    RaiseGun(Cast(5));
    RaiseGun(Cast(6));
    WaitFrames(20, MakeCallback(MVK_SCRIPT_FN(cMidtro1::FBIRaiseGun2)));
}

void cMidtro1::FBIRaiseGun2() { RaiseGun(Cast(7)); }

void cMidtro1::SeqVevarLeave() { vevar.GoToOnFoot({-1741250, 1459404, 0}, kWalkAwayFlags); }

// Opens the fight in steps chained by waits of 2, 5, 15 and 15 frames, so the later steps come at
// frames 2, 7, 22 and 37 after the cue. Cast 0, 1 and 2 fight cast 3 to 7, and Vedezo joins in
// against cast 2.
void cMidtro1::SeqStartFiring() {
    Attack(Cast(1), Cast(6));
    WaitFrames(2, MakeCallback(MVK_SCRIPT_FN(cMidtro1::StartFiring2)));
}

void cMidtro1::StartFiring2() {
    // Cleared first so that the attack order does not compete with the walk or the raised gun from
    // the earlier cues. The next two steps do the same for the others who came in.
    Cast(6).ClearTasks();
    Attack(vedezo, Cast(2));
    Attack(Cast(2), Cast(3));
    Attack(Cast(6), Cast(1));
    Attack(Cast(0), Cast(4));
    WaitFrames(5, MakeCallback(MVK_SCRIPT_FN(cMidtro1::StartFiring3)));
}

void cMidtro1::StartFiring3() {
    for (const int32_t who : {5, 7, 3}) Cast(who).ClearTasks();
    Attack(Cast(7), Cast(2));
    Attack(Cast(5), Cast(1));
    Attack(Cast(3), Cast(2));
    WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cMidtro1::StartFiring4)));
}

void cMidtro1::StartFiring4() {
    const sFixedVector at = Player().GetPosition();
    // The direction from the player to a fixed point, kept level by a z of 0. From a spot 40000 to
    // the right of the point in x and equal in y, it is (-40000, 0, 0), which normalises to
    // straight along negative x.
    sFixedVector away{-1811988 - at.x, 1266442 - at.y, 0};
    NormaliseVector(away, away);
    Player().Dive(away, 0, Entity());
    Cast(4).ClearTasks();
    Attack(Cast(4), Cast(0));
    WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cMidtro1::StartFiring5)));
}

void cMidtro1::StartFiring5() { Run(Player(), {-1771683, 1276354, 0}); }

void cMidtro1::SeqStartRunning() { Run(vedezo, {-1798062, 1311416, 0}); }
void cMidtro1::SeqStartRunningVivir() { Run(Player(), {-1809121, 1322352, 0}); }
void cMidtro1::SeqStartMusic() { SetSequenceAudio(slot, 29); }

// The ending when the sequence runs out. The peds have been through the cues by then, so nobody is
// moved and only the player's tasks and heading are settled.
void cMidtro1::SeqEnd() {
    Player().AbortTasks();
    Player().SetHeading(kPlayedHeading);
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cMidtro1::FINISH));
}

// The ending after a skip, which needs a fade to hide the actors being moved into place.
void cMidtro1::SeqEndFade() {
    SetSequenceEndMode(slot, kSkipEndMode);
    SetState(MVK_SCRIPT_FN(cMidtro1::ENDFADE));
}

void cMidtro1::ENDFADE() {
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cMidtro1::ENDFADE_FadedOut)),
                          MakeCallback(MVK_SCRIPT_FN(cMidtro1::ENDFADE_Done)), 1, 1, kFadeFrames);
}

void cMidtro1::ENDFADE_FadedOut() {
    Player().AbortTasks();
    Player().WarpOutOfVehicleTo(kPlayerSkip, 1, 1);
    Player().SetHeading(kPlayerSkipHeading);
    vedezo.AbortTasks();
    vedezo.WarpOutOfVehicleTo(kVedezoSkip, 1, 1);
    vedezo.SetHeading(kVedezoSkipHeading);
    SetGate1(kGateClosed);
    // Cast numbers index kCastEnd directly. Cast 0 is left out because no cue makes him walk, so
    // he still stands where he was created.
    for (const int32_t who : {1, 2, 5, 6, 7, 3, 4}) Cast(who).WarpOutOfVehicleTo(kCastEnd[static_cast<size_t>(who)], 1, 1);
}

void cMidtro1::ENDFADE_Done() {
    // Runs the steps of the fight back to back, so that after a skip everyone has the same orders
    // as in the played scene.
    SeqStartFiring();
    StartFiring2();
    StartFiring3();
    StartFiring4();
    // Each step called above has also queued the next one, so without this the fight would be
    // ordered a second time over the following frames. It also drops the player's run of
    // StartFiring5, which would act against the control he is about to get back.
    ClearCallbacks();
    QueuePlayerCameraMode(FirstPlayer(), 0);
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(FirstPlayer(), 0);
    SetState(MVK_SCRIPT_FN(cMidtro1::FINISH));
}

// Vevar and the roof prop are deleted, while the car and Vedezo are only let go with Reset and
// stay in the world. The model is released after the car's handle has been dropped.
void cMidtro1::FINISH() {
    if (vevar.IsValid()) vevar.Delete(0);
    if (roofProp.IsValid()) {
        roofProp.Detach();
        roofProp.Delete(0);
    }
    if (car.IsValid()) car.Reset();
    carModel.Release();
    if (vedezo.IsValid()) vedezo.Reset();
    endHandle.Fire();
}

// --- cMidtro2 -----------------------------------------------------------------------

cMidtro2::~cMidtro2() { mBookend.Give(); }

void cMidtro2::Start(const Ped& ped, const sCallbackHandle& done) {
    // The scene works through its own handle, assigned from the caller's ped.
    vedezo.Assign(ped);
    endHandle = done;
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kLoadMode);
    // The marks put the two in place before playback, and this cue sends them off together.
    SetSequenceCallback(slot, kSceneCue0, SeqMakeCallback(MVK_SCRIPT_FN(cMidtro2::SeqWalkOff)));
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cMidtro2::SeqEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceFlags(slot, false, false);
    mBookend.Take(CutsceneBookend(), *this, slot);
    cCutsceneBookend& bookend = CutsceneBookend();
    bookend.AddRecord(Player(), kPlayerMark, kPlayerMarkHeading, false);
    if (vedezo.IsValid()) bookend.AddRecord(vedezo, kVedezoMark, kVedezoMarkHeading, false);
    bookend.SetCarPoint(kCarPoint, 0);
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cMidtro2::SeqStart)), kBookendLimit, true, -1, false, true, true);
}

void cMidtro2::SeqStart() {
    CutsceneBookend().Reset();
    PlaySequence(slot, kHeading, kHeadingStyle, true, false, true, true);
}

void cMidtro2::SeqWalkOff() {
    Player().TurnToFacePoint(kPlayerOff);
    Walk(Player(), kPlayerOff);
    // Walk gives a plain order without run flags, so forcing the run is what makes them hurry off.
    Player().SetForceRun(true);
    vedezo.TurnToFacePoint(kVedezoOff);
    Walk(vedezo, kVedezoOff);
    vedezo.SetForceRun(true);
}

void cMidtro2::SeqEnd() {
    Player().SetHeading(0);
    // Deletes the ped himself and not just the handle, so he is gone for the owner as well once
    // the end handle fires.
    if (vedezo.IsValid()) vedezo.Delete(0);
    SetState(MVK_SCRIPT_FN(cMidtro2::FINISH));
}

void cMidtro2::FINISH() {
    // Given back before the end handle fires, so that a scene started in answer finds the bookend
    // free.
    mBookend.Give();
    RestorePlayerControl(0, 0);
    endHandle.Fire();
}

// --- cRocketManScene ----------------------------------------------------------------

void cRocketManScene::Start(const sCallbackHandle& cut, const sCallbackHandle& done) {
    cutHandle = cut;
    doneHandle = done;
    TakePlayerControl(1, 0);
    rocketMan.Assign(creation::CreatePed(kFighterPedType, 0, kFirstPlayer));
    // A failed creation leaves the ped unarmed and unplaced, and the later steps test him again,
    // so the scene still runs to its end without him.
    if (IsAlive(rocketMan)) {
        rocketMan.SetPosition(kRocketManStart, 1);
        rocketMan.TurnToFacePoint(kRocketManRun);
        rocketMan.SetAltAnimations(true);
        rocketMan.GiveWeapon(cRocketMan::kWeapon, -1, false);
        rocketMan.SelectWeaponSlot(cRocketMan::kWeaponSlot);
        rocketMan.SetWeaponSkill(0);
        rocketMan.SetBurstLength(1);
        rocketMan.SetAccuracy(100);
        rocketMan.SetEnemyFlag(cRocketMan::kEnemyFlag);
    }
    // The second fader only: the first stays as it is.
    FadeOutNow(FirstPlayer(), kFadeFrames, true, false);
    SetState(MVK_SCRIPT_FN(cRocketManScene::ROCKETLAUNCH));
}

void cRocketManScene::ROCKETLAUNCH() {
    SetStaticCamera(FirstPlayer(), {-1739898, 2129387, 122880}, {-1739898, 2149867, 0}, 30, 0);
    // The three waits are set together and count from the same frame, so they do not add up: the
    // run comes at 30 and the shot at 70. kLaunchFrames has to be later than 70, or the cut comes
    // before the shot is ordered.
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cRocketManScene::ROCKETLAUNCH_StartRun)));
    WaitFrames(70, MakeCallback(MVK_SCRIPT_FN(cRocketManScene::ROCKETLAUNCH_LaunchRocket)));
    WaitFrames(kLaunchFrames, MakeCallback(MVK_SCRIPT_FN(cRocketManScene::ROCKETLAUNCH_CutToPlayer)));
}

void cRocketManScene::ROCKETLAUNCH_StartRun() {
    if (IsAlive(rocketMan)) rocketMan.GoToOnFoot(kRocketManRun, 0);
    // The prop gives the rocket man something to shoot at. If it cannot be made, the launch step
    // finds no target and orders no shot.
    target.Assign(creation::CreateDynamicProp(6, 0));
    if (!target.IsValid()) return;
    target.SetPosition(kTargetPoint, 1, 0);
    target.SetCollisionMode(1);
    target.SetUpdateFlag(false);
}

void cRocketManScene::ROCKETLAUNCH_LaunchRocket() {
    if (IsAlive(rocketMan) && target.IsValid()) rocketMan.KillTarget(target, kKillFlags);
}

void cRocketManScene::ROCKETLAUNCH_CutToPlayer() {
    // He is made idle before his target is deleted, so that no attack order is left pointing at a
    // prop that no longer exists.
    if (IsAlive(rocketMan)) rocketMan.SetIdle(0, false);
    if (target.IsValid()) target.Delete(0);
    SetState(MVK_SCRIPT_FN(cRocketManScene::PLAYERJUMP));
}

void cRocketManScene::PLAYERJUMP() {
    SetStaticCamera(FirstPlayer(), {-1745960, 1725726, 102400}, kJumpPoint, 10, 0);
    Player().SetPosition(kJumpPoint, 1);
    Player().SetHeading(0);
    // The scene's rocket man goes while the camera is on the player; the ROCKET state makes its
    // own one afterwards.
    if (IsAlive(rocketMan)) rocketMan.Delete(0);
    // These waits too count from the start of the state: the dive at frame 7 and the explosion at
    // 10, so he is already diving when it goes off.
    WaitFrames(7, MakeCallback(MVK_SCRIPT_FN(cRocketManScene::PLAYERJUMP_Jump)));
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(cRocketManScene::PLAYERJUMP_Explosion)));
    WaitFrames(kJumpFrames, MakeCallback(MVK_SCRIPT_FN(cRocketManScene::PLAYERJUMP_End)));
}

void cRocketManScene::PLAYERJUMP_Jump() { Player().Dive({-4096, 0, 0}, 0, Entity()); }

// Set off at the point where the target prop stood, so it looks like the rocket's hit although the
// prop was deleted at the cut.
void cRocketManScene::PLAYERJUMP_Explosion() { creation::TriggerExplosion(kTargetPoint, 3, 4096, false, 0); }

void cRocketManScene::PLAYERJUMP_End() {
    ClearCallbacks();
    RestorePlayerControl(1, 1);
    FadeInNow(FirstPlayer(), kFadeFrames, true, true);
    QueuePlayerCameraMode(FirstPlayer(), 0);
    // Fired last, when control, picture and camera are already back, since the owner moves on to
    // its next state from here.
    doneHandle.Fire();
}

// --- cNewMidtro3 --------------------------------------------------------------------

cNewMidtro3::~cNewMidtro3() { delete mFade; }

namespace {

// Sets what stays the same for the whole scene. With looping and turning back both off, the route
// is a single run from its first point to its last.
void ArmRoute(cRoute& route, const Ped& ped) {
    route.onFoot = 1;
    route.ped.Assign(ped);
    route.arrivalRadius = cNewMidtro3::kRouteRadius;
    route.loop = 0;
    route.turnBack = 0;
    // The further option: the route runs its ped.
    route.run = 1;
}

void RunRoute(cRoute& route, const std::array<sFixedVector, 2>& points) {
    route.ended = 0;
    route.running = 1;
    route.giveOrders = 1;
    route.unstickCounter = -1;
    // The route keeps a pointer to the points and not a copy, so the array passed in has to
    // outlive the run.
    route.points = points.data();
    route.pointCount = static_cast<int32_t>(points.size());
    route.waitTable = nullptr;
    route.waitAtPoints = 0;
    route.direction = 1;
    route.currentPoint = 0;
    // Comes after the fields are filled in, so that Update never works with half-set route data.
    route.SetState(MVK_SCRIPT_FN(cRoute::Update));
}

}  // namespace

void cNewMidtro3::Start(const Ped& ped, const sCallbackHandle& done) {
    vedezo.Assign(ped);
    endHandle = done;
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtro3::SeqPlayerRun)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtro3::SeqVedezoRun)));
    // As the reveal: 27 and 28 share one handle, a skip ends through 29.
    const sCallbackHandle end = SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtro3::SeqEnd));
    SetSequenceCallback(slot, kPlayedEnd, end);
    SetSequenceCallback(slot, kSkippedEnd, end);
    SetSequenceCallback(slot, kHeldEnd, SeqMakeCallback(MVK_SCRIPT_FN(cNewMidtro3::SeqEndFade)));
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kHeading, kHeadingStyle, true, false, true, true);
    // Both routes are only prepared here; cue 0 sets the player running and cue 1 Vedezo.
    ArmRoute(playerRoute, Player());
    ArmRoute(vedezoRoute, vedezo);
    // Old tasks are dropped before the turn, so that the two stand facing each other until their
    // cues come.
    vedezo.AbortTasks();
    vedezo.TurnToFaceEntity(Player());
    Player().AbortTasks();
    Player().TurnToFaceEntity(vedezo);
}

void cNewMidtro3::SeqPlayerRun() { RunRoute(playerRoute, kPlayerRun); }
void cNewMidtro3::SeqVedezoRun() { RunRoute(vedezoRoute, kVedezoRun); }

void cNewMidtro3::SeqEnd() { SetState(MVK_SCRIPT_FN(cNewMidtro3::END)); }

void cNewMidtro3::END() {
    RestorePlayerControl(0, 0);
    SetState(MVK_SCRIPT_FN(cNewMidtro3::FINISH));
}

void cNewMidtro3::SeqEndFade() { SetState(MVK_SCRIPT_FN(cNewMidtro3::ENDFADE)); }

// Unlike the played end, which hands control straight back, a skip goes through a fade that covers
// the player's jump to the end of his run.
void cNewMidtro3::ENDFADE() {
    StartFadeOutAndFadeIn(mFade, MakeCallback(MVK_SCRIPT_FN(cNewMidtro3::ENDFADE_FadedOut)),
                          MakeCallback(MVK_SCRIPT_FN(cNewMidtro3::ENDFADE_Done)), 1, 0, kFadeFrames);
}

void cNewMidtro3::ENDFADE_FadedOut() {
    Player().AbortTasks();
    // The second and last point of the player's run, where the route would have brought him.
    Player().SetPosition(kPlayerRun[1], 1);
    Player().SetHeading(kSkipHeading);
}

void cNewMidtro3::ENDFADE_Done() {
    QueuePlayerCameraMode(FirstPlayer(), 0);
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(FirstPlayer(), 0);
    SetState(MVK_SCRIPT_FN(cNewMidtro3::FINISH));
}

void cNewMidtro3::FINISH() {
    if (vedezo.IsValid()) vedezo.Reset();
    // Both routes are ended before the handle fires, whether or not their cues were reached, so
    // neither goes on giving orders once the owner has taken over.
    playerRoute.End();
    vedezoRoute.End();
    endHandle.Fire();
}

}  // namespace hesc01
