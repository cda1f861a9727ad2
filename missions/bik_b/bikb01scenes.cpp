/*
 * Runs five scripted scenes that share one pattern. A start method takes control from the player,
 * loads a sequence into a slot and ties its numbered events to methods; the end events lead to
 * SequenceEnd, which acts once per run, stops the sequence, and control is handed back before the
 * end handle fires as the last step. The Lebrun and outro scenes also answer a skip event by
 * fading out, cleaning up behind the fade and then ending. Sequence events are bound with
 * SeqMakeCallback and one-off waits with MakeCallback, and the handlers depend on ClearCallbacks
 * dropping the waits while later sequence events still arrive.
 */
#include "missions/bik_b/bikb01scenes.h"

#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/MainScript.h"
#include "script/library/CutsceneBookend.h"
#include "script/library/FadeOutAndFadeIn.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace bikb01 {

namespace {

constexpr int32_t kFirstPlayer = 0;
// In the refusal scene event 0 is the walk-out. In the intro the same number sets up the bike, and
// the walk-out is event 1.
constexpr int32_t kWalkOutCue = 0;
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr int32_t kHeldEnd = 29;
constexpr int32_t kAudio = 25;
constexpr int32_t kPlayStyle = 7;
constexpr int32_t kIntroText = 1332;
constexpr int32_t kLebrunText = 1333;
constexpr int32_t kOutroText = 1334;
constexpr int32_t kHangoutText = 1335;
constexpr uint8_t kQuickLoad = 0;
constexpr uint8_t kSceneLoad = 1;
// Above this the first fader shows the game.
constexpr int32_t kFadedLevel = 15;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kBookendFadeIn = 30;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kLebrunType = 6;
constexpr int32_t kLebrunVariant = 7;
constexpr int32_t kWalkPalette = 3;
constexpr int32_t kRideOffSpeed = 120;
constexpr uint32_t kRideOffFlags = 33;
constexpr int32_t kDriveRange = 40 * kFixedOne;
constexpr int32_t kReturnedDamagePercent = 100;
// The longest the Lebrun scene waits for the player to get off his bike
// (the exit's own random delay is up to 49 frames).
constexpr int32_t kExitWait = 90;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
// Validity is tested first, so IsAlive is not asked of an empty handle.
bool IsUp(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
bool PlayerUp() { return IsUp(Player()); }

void Play(cScriptSequenceBase& scene, int32_t slot, int32_t text) {
    scene.PlaySequence(slot, text, kPlayStyle, true, false, true, true);
}

}  // namespace

// --- cCutscene_Intro ---------------------------------------------------------

void cCutscene_Intro::Setup(const sCallbackHandle& bike, const sCallbackHandle& end) {
    running = 1;
    TakePlayerControl(1, 0);
    bikeHandle = bike;
    endHandle = end;
    // Reset on each start, because SequenceEnd reads it to decide whether the bike still has to be
    // asked for.
    bikeEventCame = 0;
    if (PlayerUp()) {
        Player().AbortTasks();
        Player().SetPosition(kIntroStart, 1);
    }
    slot = LoadSequence(kScene, kQuickLoad);
    SetSequenceCallback(slot, kWalkOutCue, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::SetupBike)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::WalkOut)));
    // One handle serves both end events. Whichever comes first does the work, and the running flag
    // turns the other away.
    const sCallbackHandle ended = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, ended);
    SetSequenceCallback(slot, kSkippedEnd, ended);
    // A level of 16 or more starts the sequence at once. At 15 or less the fade-in runs first and
    // its callback starts the sequence, so the scene does not begin behind a dark screen.
    if (GetFadeLevel(GetPlayer(kFirstPlayer)) > kFadedLevel) {
        if (PlayerUp()) Player().SetHeading(90);
        ReadyToPlaySequence();
        return;
    }
    if (PlayerUp()) Player().SetHeading(-90);
    QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(cCutscene_Intro::ReadyToPlaySequence)),
           false, true);
}

void cCutscene_Intro::ReadyToPlaySequence() {
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kAudio);
    Play(*this, slot, kIntroText);
}

void cCutscene_Intro::SetupBike() {
    // Set before the handle fires, so that if the call led straight to SequenceEnd the bike would
    // not be asked for a second time.
    bikeEventCame = 1;
    bikeHandle.Fire();
}

void cCutscene_Intro::WalkOut() {
    if (!PlayerUp()) return;
    Player().SetPalettes(kWalkPalette, kWalkPalette);
    // The size has to be in place before WalkOut uses the door. Only the height differs from the
    // handler's default.
    door.doorSize = {cDoorHandler::kDefaultDoorWidth, kIntroDoorHeight};
    door.doorOption = 0;
    door.WalkOut(Player(), kContactDoor, kContactDoorHeading);
}

void cCutscene_Intro::SequenceEnd() {
    if (running == 0) return;
    // Cleared before StopSequence, so an end event raised by the stop itself would return at the
    // check above.
    running = 0;
    // An end that comes before the sequence's own (it still plays) ends it
    // too, so that the screen it holds is given back.
    StopSequence(slot);
    ClearCallbacks();
    // A scene tapped away before its event 0, or one whose file is missing,
    // found no bike: the root finds or makes it now, else the mission could
    // only run out of time.
    if (bikeEventCame == 0) SetupBike();
    RestorePlayerControl(0, 0);
    endHandle.Fire();
}

// --- cBuyInFailCutscene ------------------------------------------------------

void cBuyInFailCutscene::Begin() {
    // Unlike the other scenes this one takes no handle as a parameter, so endHandle has to be
    // stored before Begin is called.
    running = 1;
    TakePlayerControl(1, 0);
    slot = LoadSequence(kScene, kQuickLoad);
    SetSequenceCallback(slot, kWalkOutCue, SeqMakeCallback(MVK_SCRIPT_FN(cBuyInFailCutscene::WalkOut)));
    const sCallbackHandle ended = SeqMakeCallback(MVK_SCRIPT_FN(cBuyInFailCutscene::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, ended);
    SetSequenceCallback(slot, kSkippedEnd, ended);
    SetSequenceFlags(slot, false, false);
    // The sequence is loaded and its events bound now, but it is played three frames later. All
    // the waiting is done here: the callback only switches to the state that plays the sequence.
    WaitFrames(kTitleWait,
               MakeCallback(MVK_SCRIPT_FN(cBuyInFailCutscene::WaitUntilTitleStartsSoTheBriefGetsEnteredCorrect)));
}

void cBuyInFailCutscene::WaitUntilTitleStartsSoTheBriefGetsEnteredCorrect() {
    SetState(MVK_SCRIPT_FN(cBuyInFailCutscene::PlayeTheSequence));
}

void cBuyInFailCutscene::PlayeTheSequence() {
    SetSequenceAudio(slot, kAudio);
    Play(*this, slot, kIntroText);
}

void cBuyInFailCutscene::WalkOut() {
    // The door keeps the handler's own size.
    if (PlayerUp()) door.WalkOut(Player(), kContactDoor, kContactDoorHeading);
}

void cBuyInFailCutscene::SequenceEnd() {
    if (running == 0) return;
    running = 0;
    StopSequence(slot);
    // The ending is split in two. The sequence is stopped here, and the End state then gives
    // control back and reports.
    SetState(MVK_SCRIPT_FN(cBuyInFailCutscene::End));
}

void cBuyInFailCutscene::End() {
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    endHandle.Fire();
}

// --- cCutscene_Hangout -------------------------------------------------------

void cCutscene_Hangout::Setup(const sCallbackHandle& end) {
    running = 1;
    TakePlayerControl(1, 0);
    // The two boxes meet edge to edge. The hangout's runs from 1126 - 21 = 1105 to 1147 in x and
    // the yard's from 1087.5 - 17.5 = 1070 to 1105, both between 460 and 475 in y. Moving one
    // means moving the other.
    hangoutBox.SetCentreSize(kHangoutBoxCentre, kHangoutBoxHalfSizes);
    yardBox.SetCentreSize(kYardBoxCentre, kYardBoxHalfSizes);
    yardBox.Clear(true, true, false, false, false);
    endHandle = end;
    slot = LoadSequence(kScene, kSceneLoad);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Hangout::RespotPlayer)));
    const sCallbackHandle ended = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Hangout::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, ended);
    SetSequenceCallback(slot, kSkippedEnd, ended);
    SetSequenceFlags(slot, false, false);
    Play(*this, slot, kHangoutText);
}

void cCutscene_Hangout::RespotPlayer() {
    ClearCallbacks();
    // Cleared a second time, for whatever has come into the yard since Setup. The check matters
    // because SequenceEnd gives the box up.
    if (yardBox.IsValid()) yardBox.Clear(true, true, false, false, false);
    if (!PlayerUp()) return;
    Player().SetPosition(kAfterHangout, 1);
    Player().SetHeading(kAfterHangoutHeading);
}

void cCutscene_Hangout::SequenceEnd() {
    if (running == 0) return;
    running = 0;
    StopSequence(slot);
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    // The qualified name picks Location's own Clear without arguments, not the Clear with five
    // flags that is used on the yard above.
    hangoutBox.Location::Clear();
    yardBox.Location::Clear();
    Player().SetControlLock(0, 1);
    Player().SetPlayerFlagB(true);
    endHandle.Fire();
}

// --- cCutscene_Lebrun --------------------------------------------------------

cCutscene_Lebrun::~cCutscene_Lebrun() {
    bookendHold.Give();
    // The scene owns the fader. The header only forward-declares its type, so the delete has to
    // stay in this file, where the full type is known. If no fade was ever started the pointer is
    // null and the delete does nothing.
    delete fade;
}

void cCutscene_Lebrun::Setup(const sCallbackHandle& bomb, const sCallbackHandle& end) {
    running = 1;
    TakePlayerControl(1, 0);
    bombDropped = 0;
    skipped = 0;
    bombHandle = bomb;
    endHandle = end;
    // Lebrun has to exist before StartBookend, which adds a record for him only if he is there and
    // alive.
    PlaceLebrun();
    slot = LoadSequence(kScene, kSceneLoad);
    // The player still getting off his bike would take no walk to his
    // place, and the bookend would only time out: it starts once he is
    // off, or after a while all the same.
    if (Player().GetVehicle().IsValid()) {
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cCutscene_Lebrun::StartBookend)));
        WaitFrames(kExitWait, MakeCallback(MVK_SCRIPT_FN(cCutscene_Lebrun::StartBookend)));
        return;
    }
    StartBookend();
}

void cCutscene_Lebrun::StartBookend() {
    // Of the two callbacks armed in Setup, the exit and the 90-frame limit, the first to come gets
    // here. Dropping the other keeps the bookend from being taken and started twice.
    ClearCallbacks();
    cCutsceneBookend& bookend = CutsceneBookend();
    bookendHold.Take(bookend, *this, slot);
    bookend.SetCarPoint(kBookendPoint, kBookendAngle);
    bookend.AddBoxArea(kBookendBoxA, kBookendBoxAHalf);
    bookend.AddBoxArea(kBookendBoxB, kBookendBoxBHalf);
    if (PlayerUp()) bookend.AddRecord(Player(), kBookendPlayer, kBookendPlayerHeading, true);
    if (IsUp(lebrun)) bookend.AddRecord(lebrun, kBookendLebrun, kBookendLebrunHeading, true);
    // The sequence does not start until the bookend reports back to CarryOnIntro, which it is
    // given 300 frames to do.
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cCutscene_Lebrun::CarryOnIntro)), kBookendLimit, true, -1, false, false,
                  true);
}

void cCutscene_Lebrun::PlaceLebrun() {
    lebrun = creation::CreatePed(kLebrunType, kLebrunVariant, kFirstPlayer);
    if (!lebrun.IsValid()) return;
    lebrun.SetPosition(kLebrunDoor, 1);
    lebrun.SetHeading(kLebrunDoorHeading);
}

void cCutscene_Lebrun::CarryOnIntro() {
    // Events 0 to 3 are the story in order: Lebrun walks up, the two turn to each other, the bomb
    // is handed over, and he walks back to his door.
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Lebrun::Arrival)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Lebrun::TurnPeds)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Lebrun::DropBomb)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Lebrun::Departure)));
    const sCallbackHandle ended = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Lebrun::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, ended);
    SetSequenceCallback(slot, kSkippedEnd, ended);
    SetSequenceCallback(slot, kHeldEnd, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Lebrun::SequenceSkip)));
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kAudio);
    Play(*this, slot, kLebrunText);
    if (!CutsceneBookend().IsFaded()) FadeInNow(GetPlayer(kFirstPlayer), kBookendFadeIn, false, true);
}

// Used for both the way in and the way back. Nothing waits for him to arrive, so the sequence's
// events keep the pace even if he is dead, missing or held up.
void cCutscene_Lebrun::WalkLebrun(const sFixedVector& to) {
    if (!IsUp(lebrun)) return;
    lebrun.SetForceRun(false);
    lebrun.SetForceWalk(true);
    lebrun.GoToOnFoot(to, 0);
}

void cCutscene_Lebrun::Arrival() {
    ClearCallbacks();
    WalkLebrun(kLebrunWalkUp);
}

void cCutscene_Lebrun::TurnPeds() {
    ClearCallbacks();
    if (!IsUp(lebrun) || !PlayerUp()) return;
    lebrun.TurnToFaceEntity(Player());
    Player().TurnToFaceEntity(lebrun);
}

void cCutscene_Lebrun::DropBomb() {
    ClearCallbacks();
    // Remembered so that a skip later in the scene does not make a second bomb.
    bombDropped = 1;
    bombHandle.Fire();
}

void cCutscene_Lebrun::Departure() {
    ClearCallbacks();
    WalkLebrun(kLebrunDoor);
}

void cCutscene_Lebrun::SequenceSkip() {
    if (running == 0 || skipped != 0) return;
    // This has to come before the fade is started, since the fade's two callbacks are made with
    // MakeCallback and would be dropped with the rest.
    ClearCallbacks();
    skipped = 1;
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Lebrun::OutroCleanup)),
                          MakeCallback(MVK_SCRIPT_FN(cCutscene_Lebrun::SequenceEnd)), 1, 0, kFadeFrames);
}

void cCutscene_Lebrun::SequenceEnd() {
    if (running == 0) return;
    running = 0;
    StopSequence(slot);
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    // After a skip the fade has already run OutroCleanup, so only the camera mode is left to
    // queue. Otherwise the clean-up is done here, still ahead of the end handle.
    if (skipped != 0) {
        QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    } else {
        OutroCleanup();
    }
    endHandle.Fire();
}

void cCutscene_Lebrun::OutroCleanup() {
    bookendHold.Give();
    if (lebrun.IsValid()) lebrun.Delete(0);
    // The rest is for a skip only: it puts the player where the bookend would have placed him and
    // makes up for a missed drop. Skipped before event 2, bombDropped is 0 and the handle fires
    // here; skipped after it, the flag is 1 and nothing more happens.
    if (skipped == 0) return;
    if (PlayerUp()) {
        Player().SetPosition(kBookendPlayer, 1);
        Player().SetHeading(kBookendPlayerHeading);
    }
    // Skipped before the drop: the bomb is made here all the same.
    if (bombDropped == 0) {
        bombDropped = 1;
        bombHandle.Fire();
    }
}

// Lets go of what the scene holds without firing the bomb or end handle, so the root hears nothing
// back from it.
void cCutscene_Lebrun::Abandon() {
    ClearCallbacks();
    bookendHold.Give();
    if (lebrun.IsValid()) lebrun.Delete(0);
}

// --- cCutscene_Outro ---------------------------------------------------------

cCutscene_Outro::~cCutscene_Outro() { delete fade; }

// The bike is not passed in: the caller stores it in the scene beforehand. With an invalid one the
// scene still plays, but nobody rides off.
void cCutscene_Outro::Begin(const sCallbackHandle& end) {
    running = 1;
    TakePlayerControl(1, 0);
    skipped = 0;
    endHandle = end;
    slot = LoadSequence(kScene, kSceneLoad);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::GetOnBike)));
    const sCallbackHandle ended = SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::SequenceEnd));
    SetSequenceCallback(slot, kPlayedEnd, ended);
    SetSequenceCallback(slot, kSkippedEnd, ended);
    SetSequenceCallback(slot, kHeldEnd, SeqMakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::SequenceSkip)));
    // Setup moves everyone into place behind the fade, and the second callback then starts the
    // sequence, so the jump to the new positions is not seen.
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::Setup)),
                          MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::Play)), 0, 1, kFadeFrames);
}

void cCutscene_Outro::Setup() {
    if (PlayerUp()) {
        Player().SetPosition(kOutroPlayer, 1);
        Player().SetHeading(kOutroPlayerHeading);
    }
    lebrun = creation::CreatePed(kLebrunType, kLebrunVariant, kFirstPlayer);
    if (lebrun.IsValid()) {
        lebrun.SetPosition(kOutroLebrun, 1);
        lebrun.SetHeading(kOutroLebrunHeading);
    }
    if (bike.IsValid()) {
        bike.SetPosition(kOutroBike, 1, 1);
        bike.SetHeading(kOutroBikeHeading);
    }
}

void cCutscene_Outro::Play() {
    ClearCallbacks();
    SetSequenceFlags(slot, false, false);
    SetSequenceAudio(slot, kAudio);
    // The qualification is needed: inside this class a plain Play means the member function, which
    // takes no arguments.
    bikb01::Play(*this, slot, kOutroText);
}

void cCutscene_Outro::GetOnBike() {
    ClearCallbacks();
    if (PlayerUp()) Player().SetHeading(90);
    if (!bike.IsValid() || !IsUp(lebrun)) return;
    lebrun.EnterVehicle(bike, 0, false, false, 1, 1);
    // Armed after the ClearCallbacks above, or it would be dropped at once. The ride starts only
    // when he is in the saddle.
    lebrun.OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::RideOff)));
}

void cCutscene_Outro::RideOff() {
    if (!bike.IsValid()) return;
    ClearCallbacks();
    bike.SetDriveSpeed(kRideOffSpeed);
    // From its place at y 165.08 the bike heads for y 112.69, a ride of about 52 units almost
    // straight along that axis.
    bike.DriveToPosition(kOutroRideTo, false, true, kRideOffFlags, kDriveRange, kFixedOne);
}

void cCutscene_Outro::SequenceSkip() {
    if (running == 0 || skipped != 0) return;
    ClearCallbacks();
    skipped = 1;
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::OutroCleanup)),
                          MakeCallback(MVK_SCRIPT_FN(cCutscene_Outro::SequenceEnd)), 1, 0, kFadeFrames);
}

void cCutscene_Outro::SequenceEnd() {
    if (running == 0) return;
    running = 0;
    StopSequence(slot);
    ClearCallbacks();
    RestorePlayerControl(0, 0);
    if (skipped != 0) {
        QueuePlayerCameraMode(GetPlayer(kFirstPlayer), 0);
    } else {
        OutroCleanup();
    }
    endHandle.Fire();
}

void cCutscene_Outro::OutroCleanup() {
    // A skip can come while he is still mounting or riding, so his tasks are aborted before he is
    // deleted. There is no test of the skipped flag because the bike has to go back in both cases,
    // from wherever the ride had taken it.
    if (lebrun.IsValid()) {
        lebrun.AbortTasks();
        lebrun.Delete(0);
    }
    if (!bike.IsValid()) return;
    // Back at the hangout's spot, for the bikers' next job.
    bike.SetPosition(kBikeReturned);
    bike.SetHeading(kBikeReturnedHeading);
    bike.SetDamagePercent(kReturnedDamagePercent);
    bike.SetProofs(false, false, false, false, false, true, false, false, false);
    bike.SetTargetable(true);
    // Kept last, after everything that is set through this handle.
    bike.Reset();
}

}  // namespace bikb01
