/*
 * Runs a mission in which the player takes a tank, raises the wanted level before a deadline,
 * keeps it until a mail arrives and is read, then ditches the tank in water. The main process
 * moves through states and owns the intro, the clock and two monitors, one for being in the tank
 * and one for the wanted level. These report back through callback handles stored in them, which a
 * state change drops, so each state must store new ones. Every failure sets a reason and goes
 * through a shared exit and cleanup before the mission reports its end.
 */
#include "missions/kor_xin/XIN01.h"

#include <array>
#include <memory>

#include "engine/core/RandomInt.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/MainScript.h"
#include "script/runtime/CreationCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace xin01 {

namespace {

constexpr const char* kTextTable = "XIN_01";

constexpr uint16_t kStartText = 1327;
constexpr uint16_t kGetInTankText = 1328;
constexpr uint16_t kReachTankByText = 1329;
constexpr uint16_t kRaiseLevelByText = 1330;
constexpr uint16_t kDitchText = 1332;
constexpr uint16_t kBackInTankText = 1334;
constexpr int32_t kGpsLabel = 1335;
constexpr int32_t kGpsColour = 9;
constexpr uint16_t kReadMailText = 1341;
constexpr uint16_t kReadMailHelp = 1342;
constexpr uint16_t kKeepLevelText = 1343;
constexpr int32_t kTextFrames = 210;
constexpr int32_t kHelpFrames = 600;
// The deadline objective's display word: 210 frames, the queue cleared,
// logged.
constexpr uint64_t kDeadlineObjectiveWord = 0x01010001000000D2;

constexpr int32_t kMarkerKind = 4;
constexpr int32_t kMarkerStyle = 9;
constexpr int32_t kTankHeading = 0;
constexpr uint8_t kChaseBytes = 200;
// CleanUp puts this value back after KeepWantedLevel has set kChaseBytes, so both endings leave
// the player's byte pair at 100.
constexpr uint8_t kNormalBytes = 100;
// Frames between two looks at whether the mail has been read.
constexpr int32_t kMailWait = 10;
constexpr int32_t kDitchWait = 30;
constexpr int32_t kPassWait = 30;
// Leaving a tank still rolling at this speed (4.12 units a second) or more
// waits before the prompt.
constexpr int32_t kStoppedSpeed = 2048;
constexpr int32_t kRollingWait = 60;
// Bounds in frames for the random gap between two refreshes of the wanted level.
constexpr int32_t kFirstDimmedCheck = 150;
constexpr int32_t kLastDimmedCheck = 210;

// The intro.
constexpr int32_t kPlayedEnd = 27;
constexpr int32_t kSkippedEnd = 28;
constexpr uint8_t kLoadMode = 1;
constexpr int32_t kAudio = 29;
constexpr int32_t kSceneHeading = 1338;
constexpr int32_t kSceneHeadingStyle = 7;
constexpr int32_t kBookendLimit = 300;
constexpr int32_t kWalkSpeed = 30;
constexpr int32_t kXinPed = 6;
constexpr int32_t kXinVariant = 12;
constexpr int32_t kXinHeading = 180;
constexpr int32_t kShotgun = 10;
constexpr int32_t kShotgunRounds = 999;
constexpr int32_t kDummyClass = 112;
constexpr int32_t kIntroCarHeading = 40;
constexpr int32_t kPlayerMarkHeading = 10;
constexpr uint32_t kAttackFlags = 0x10C00000;
constexpr int32_t kMoveXinWait = 10;
constexpr int32_t kShrapnelKind = 33;
constexpr int32_t kShrapnelCount = 2;
constexpr int32_t kShrapnelSpread = 3276;
constexpr int32_t kShotLow = 6144;
constexpr int32_t kShotHigh = 10240;
constexpr int32_t kRaiseShotgunAnim = 238;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
// Validity is tested first, so an empty handle is never asked whether it is alive.
bool Up(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }

int32_t RandomBetween(int32_t a, int32_t b) { return RandomIntSorted(a, b); }

}  // namespace

// Splits a clock time counted in 4096ths of an hour into hours and two minute digits. For 34816,
// the shift gives 8 hours and the remainder 2048 gives 2048 * 60 / 4096 = 30 minutes, so the
// result is 8, 3, 0. The division rounds down: a remainder of 4095 gives 59, never 60.
sClockTime SplitClockTime(int32_t time) {
    const int32_t minutes = ((time % 4096) * 60) / 4096;
    return {time >> 12, minutes / 10, minutes % 10};
}

// --- the intro -------------------------------------------------------------------

cIntro::~cIntro() { mBookend.Give(); }

// Prepares the scene without playing it: the sequence is loaded, its callbacks bound and the
// actors placed, then the bookend walks them to their marks. Playback begins only in
// IntroSetupFinished, which the bookend's callback reaches through CarryOnStart.
void cIntro::Start(const sCallbackHandle& doneHandle) {
    done = doneHandle;
    // Set before anything is loaded, so that Abandon tears down an intro that is staged but not
    // yet playing.
    mPlaying = 1;
    // The slot returned here identifies the scene in every later call, so loading must come before
    // the callbacks, the audio and the bookend.
    slot = LoadSequence(kIntroScene, kLoadMode);
    SetSequenceCallback(slot, 0, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::PlayerWalkBack)));
    SetSequenceCallback(slot, 1, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::XinStop)));
    SetSequenceCallback(slot, 2, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::XinWalkOut)));
    SetSequenceCallback(slot, 3, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::XinShoot)));
    SetSequenceCallback(slot, 4, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::XinTurnToVivir)));
    SetSequenceCallback(slot, 5, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::DestroyDummy)));
    SetSequenceCallback(slot, 6, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::XinShootFirstTime)));
    SetSequenceCallback(slot, 7, SeqMakeCallback(MVK_SCRIPT_FN(cIntro::XinRaiseShotgun)));
    const sCallbackHandle over = SeqMakeCallback(MVK_SCRIPT_FN(cIntro::Set_Over));
    SetSequenceCallback(slot, kPlayedEnd, over);
    SetSequenceCallback(slot, kSkippedEnd, over);
    SetSequenceAudio(slot, kAudio);
    TakePlayerControl(1, 0);

    // Creation can fail. Each later use of Xin or the dummy tests its handle again, so the scene
    // still runs to its end without them.
    xin = creation::CreatePed(kXinPed, kXinVariant, 0);
    if (xin.IsValid()) {
        xin.SetPosition(kXinStart, 1);
        xin.SetHeading(kXinHeading);
        xin.GiveWeapon(kShotgun, kShotgunRounds, false);
    }
    dummy = creation::CreateDynamicProp(kDummyClass, 0);
    if (dummy.IsValid()) {
        dummy.SetPosition(kDummyPoint, 0, 0);
        dummy.SetHeading(0);
    }

    cCutsceneBookend& bookend = CutsceneBookend();
    mBookend.Take(bookend, *this, slot);
    bookend.SetCarPoint(kIntroCarPoint, kIntroCarHeading);
    bookend.AddRecord(Player(), kPlayerMark, kPlayerMarkHeading, true, kWalkSpeed);
    // Xin comes out of the door to his mark.
    if (xin.IsValid()) {
        bookend.AddDoorRecord(xin, kXinMark, kXinHeading, true, kXinDoor, kXinHeading, cDoorHandler::kLeave);
    }
    bookend.Start(MakeCallback(MVK_SCRIPT_FN(cIntro::CarryOnStart)), kBookendLimit, true, -1, false, false, true);
    // Over sets this mode back to 0; any new way out of the intro has to do the same.
    Player().SetCollisionMode(1);
}

// Fakes a shot at the dummy with two bursts of shrapnel at one random height. The point is taken
// by value, so replacing its z leaves the caller's kDummyPoint unchanged.
void cIntro::ShootDummy(sFixedVector point) {
    int32_t low = kShotLow;
    int32_t high = kShotHigh;
    point.z = RandomIntSorted(low, high);
    for (int32_t burst = 0; burst < 2; ++burst) {
        // Both sideways components are drawn again for each burst, from -3276 to 3276, so the two
        // bursts leave in different directions from the same point.
        const int32_t a = RandomBetween(-kShrapnelSpread, kShrapnelSpread);
        const int32_t b = RandomBetween(-kShrapnelSpread, kShrapnelSpread);
        creation::CreateShrapnel(point, {0, a, b}, kShrapnelKind, kShrapnelCount);
    }
    // Each call also turns the dummy by one heading unit, so the turn adds up over repeated shots.
    if (dummy.IsValid()) dummy.SetHeading(dummy.GetHeading() + 1);
}

void cIntro::CarryOnStart() { SetState(MVK_SCRIPT_FN(cIntro::IntroSetupFinished)); }

// Starts the action and the sequence together once the actors are staged. Xin fires, the player
// dives, and ten frames later MoveXin sends Xin walking.
void cIntro::IntroSetupFinished() {
    ShootDummy(kDummyPoint);
    if (xin.IsValid() && dummy.IsValid()) xin.KillTarget(dummy, kAttackFlags);
    const ScriptPlayer& player = Player();
    if (player.IsValid()) {
        // The side vector is negated on all three axes, so the player dives to the side opposite
        // to the one it points to.
        const sShortVector side = player.GetSideVector();
        player.Dive({-side.x, -side.y, -side.z}, 0, Entity());
    }
    SetSequenceFlags(slot, false, false);
    PlaySequence(slot, kSceneHeading, kSceneHeadingStyle, true, false, true, true);
    WaitFrames(kMoveXinWait, MakeCallback(MVK_SCRIPT_FN(cIntro::MoveXin)));
}

void cIntro::MoveXin() {
    if (!xin.IsValid()) return;
    xin.SetForceWalk(true);
    xin.GoToOnFoot(kXinWalkOn, 0);
}

void cIntro::PlayerWalkBack() {
    if (dummy.IsValid()) dummy.SetPosition(kDummyPoint, 1, 0);
    if (Player().IsValid()) Player().GoToOnFoot(kPlayerWalkBack, 0);
}

void cIntro::XinStop() {
    if (!xin.IsValid()) return;
    // The running tasks, such as the walk begun by MoveXin, are dropped before the new order is
    // given.
    xin.AbortTasks();
    xin.TurnToFaceEntity(Player());
}

void cIntro::XinWalkOut() {
    if (!xin.IsValid()) return;
    xin.AbortTasks();
    xin.GoToOnFoot(kXinMark, 0);
}

void cIntro::XinShoot() {
    ShootDummy(kDummyPoint);
    if (xin.IsValid() && dummy.IsValid()) xin.KillTarget(dummy, kAttackFlags);
}

void cIntro::XinTurnToVivir() { XinStop(); }

void cIntro::DestroyDummy() {}

void cIntro::XinShootFirstTime() {}

void cIntro::XinRaiseShotgun() {
    if (xin.IsValid()) xin.PlayAnimation(1, kRaiseShotgunAnim, 1);
}

void cIntro::Set_Over() { SetState(MVK_SCRIPT_FN(cIntro::Over)); }

// Xin belongs to the scene; the dummy stays in the world as a prop. The
// player's collision mode, changed for the staging, goes back too.
void cIntro::Over() {
    // The remaining callbacks go first, so a pending wait such as the one for MoveXin cannot run
    // on a scene that is being taken down.
    ClearCallbacks();
    // Cleared before the rest of the teardown, because Abandon reads it after stopping the
    // sequence to learn whether this method has already run.
    mPlaying = 0;
    mBookend.Give();
    if (xin.IsValid()) xin.Delete(0);
    if (dummy.IsValid()) dummy.Reset();
    Player().SetCollisionMode(0);
    RestorePlayerControl(0, 0);
    // Fired last: the handle moves the mission on to creating the tank, and by then the player has
    // control and normal collision again.
    done.Fire();
}

void cIntro::Abandon() {
    // Makes the call harmless after a normal end, which matters because CleanUp calls it on every
    // ending, long after the intro is over.
    if (mPlaying == 0) return;
    StopSequence(slot);
    // The stop may have brought the scene's end already.
    if (mPlaying != 0) Over();
}

// --- the out-of-tank timer ---------------------------------------------------------

void cOutOfTankTooLong::CountDown() { WaitFrames(kOutOfTankFrames, MakeCallback(MVK_SCRIPT_FN(cOutOfTankTooLong::Failed))); }

void cOutOfTankTooLong::Failed() {
    expiry.Fire();
    ClearCallbacks();
    counting = 0;
}

// --- the tank monitor ------------------------------------------------------------

void cInTankMonitor::Start(const sCallbackHandle& inTank, const sCallbackHandle& outTooLong,
                           const Vehicle& missionTank) {
    inTankHandle = inTank;
    outTooLongHandle = outTooLong;
    tank = missionTank;
    // The countdown stays off until KeepWantedLevel arms it, so time spent out of the tank before
    // then costs the player only the deadline.
    timerArmed = 0;
    AmInCorrectVehicle();
}

// Decides whether the player sits in the mission tank and arms the opposite watch: in the tank it
// waits for an exit, otherwise GetInTank waits for an entry. Both watches call back here, so the
// check goes on for as long as the tank can be used. Entering another vehicle also leads here and
// counts as being out of the tank.
void cInTankMonitor::AmInCorrectVehicle() {
    const ScriptPlayer& player = Player();
    const Vehicle seated = player.GetVehicle();
    if (seated.IsValid() && tank.IsValid() && seated.Equals(tank)) {
        wasInTank = 1;
        if (tankMarker.IsValid()) tankMarker.Clear();
        // The main process may move on and hand this monitor new handles:
        // what follows needs only this process.
        inTankHandle.Fire();
        timer.ClearCallbacks();
        timer.counting = 0;
        player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cInTankMonitor::AmInCorrectVehicle)));
        return;
    }
    // Set by CheckInTankAgain after the rolling wait. It is used up here and skips the speed test,
    // so the prompt is put off by one wait of 60 frames at most, even if the tank is still moving.
    if (checkAgain != 0) {
        checkAgain = 0;
        SetState(MVK_SCRIPT_FN(cInTankMonitor::GetInTank));
        return;
    }
    // A tank that is invalid or dead counts as not stopped, so during the ditching it takes the
    // wait as well.
    const bool stopped = Up(tank) && tank.GetSpeed() < kStoppedSpeed;
    if (ditchWatch != 0 && !stopped) {
        WaitFrames(kRollingWait, MakeCallback(MVK_SCRIPT_FN(cInTankMonitor::CheckInTankAgain)));
        return;
    }
    SetState(MVK_SCRIPT_FN(cInTankMonitor::GetInTank));
}

void cInTankMonitor::CheckInTankAgain() {
    checkAgain = 1;
    AmInCorrectVehicle();
}

void cInTankMonitor::GetInTank() {
    // A dead or undrivable tank gets no marker, prompt, countdown or entry watch, so the monitor
    // falls silent here.
    if (!Up(tank) || !tank.IsDrivable()) return;
    if (!tankMarker.IsValid()) {
        tankMarker = CreateMarkerOnEntity(tank, kMarkerKind, 1);
        ConfigureMarker(tankMarker, kMarkerStyle, 0, kFixedOne, 0);
    }
    // The prompt to get back in needs an earlier stay in the tank; before the first entry the
    // mission's own opening objective does that work.
    if (wasInTank != 0 && showObjective != 0) PrintObjective(kBackInTankText, kTextFrames, true, true);
    if (timerArmed != 0) {
        // The expiry handle is renewed even when the countdown is already running, because the
        // state change into this method drops the old one. The count itself is not restarted, so
        // hopping into another vehicle and out again gains the player no time.
        timer.expiry = MakeCallback(MVK_SCRIPT_FN(cInTankMonitor::OutForTooLong));
        if (timer.counting == 0) {
            timer.counting = 1;
            timer.SetState(MVK_SCRIPT_FN(cOutOfTankTooLong::CountDown));
        }
    }
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cInTankMonitor::AmInCorrectVehicle)));
}

void cInTankMonitor::OutForTooLong() { outTooLongHandle.Fire(); }

// --- the wanted-level monitor ----------------------------------------------------

void cMonitorWantedLevel::Start(const sCallbackHandle& levelReachedCallback) {
    levelReachedHandle = levelReachedCallback;
    started = 1;
    // The level may already be high enough at the start, and then no change would come to report
    // it, so it is tested once here before relying on the watcher.
    if (Player().GetWantedLevel() >= kRequiredLevel) {
        SetState(MVK_SCRIPT_FN(cMonitorWantedLevel::LevelReached));
    } else {
        SetState(MVK_SCRIPT_FN(cMonitorWantedLevel::NotLevelReached));
    }
}

// Arms the wanted-level watcher anew on each state entry, so all states of this monitor hear
// changes, including those that only wait.
void cMonitorWantedLevel::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (!Up(player)) return;
    player.OnWantedLevelChanged(MakeCallback(MVK_SCRIPT_FN(cMonitorWantedLevel::AmIAtTheLevelRequired)));
}

void cMonitorWantedLevel::AmIAtTheLevelRequired() {
    if (Player().GetWantedLevel() >= kRequiredLevel) {
        SetState(MVK_SCRIPT_FN(cMonitorWantedLevel::LevelReached));
    } else {
        SetState(MVK_SCRIPT_FN(cMonitorWantedLevel::NotLevelReached));
    }
}

// Empty on purpose: the watcher armed on entering the state does the waiting.
void cMonitorWantedLevel::NotLevelReached() {}

// Only the first arrival starts the refresh loop: the loop ends with the
// next wanted-level change the watcher hears, the refresh's own included.
void cMonitorWantedLevel::LevelReached() {
    // The latch is never reset here, so a level that drops and is reached again does not report to
    // the mission twice.
    if (levelReached != 0) return;
    levelReached = 1;
    // The refresh loop begins only if the call returns true.
    if (!levelReachedHandle.FireAndCheckHolder()) return;
    Set_StartCheckingForDimmedStars();
}

void cMonitorWantedLevel::Set_StartCheckingForDimmedStars() {
    SetState(MVK_SCRIPT_FN(cMonitorWantedLevel::StartCheckingForDimmedStars));
}

void cMonitorWantedLevel::StartCheckingForDimmedStars() {
    const ScriptPlayer& player = Player();
    if (player.IsWantedEvading()) {
        // The level is read before it is zeroed, as it could not be restored afterwards. At level
        // 4 the calls go 4, 0, 4, which ends the evading phase without changing the level the
        // player had.
        const int32_t level = player.GetWantedLevel();
        player.SetWantedLevel(0, false, true, true);
        player.SetWantedLevel(level, false, true, true);
    }
    WaitFrames(RandomInt(kFirstDimmedCheck, kLastDimmedCheck),
               MakeCallback(MVK_SCRIPT_FN(cMonitorWantedLevel::Set_StartCheckingForDimmedStars)));
}

// --- the main process ------------------------------------------------------------

void cXIN_01::Init() {
    LoadMissionText(kTextTable);
    SetAlwaysArrest(true);
    // The tank is created only after the intro, but its model is requested now, and the intro
    // itself waits until the models are loaded.
    tankModel.Request(kTankModel);
    NameEndPaths(MVK_SCRIPT_FN(cXIN_01::Fail_DeadOrBusted), MVK_SCRIPT_FN(cXIN_01::Fail_DeadOrBusted),
                 MVK_SCRIPT_FN(cXIN_01::Fail_TankDead), MVK_SCRIPT_FN(cXIN_01::CheckIfOkToBeDeadInWater),
                 MVK_SCRIPT_FN(cXIN_01::Fail_OutOfTime), MVK_SCRIPT_FN(cXIN_01::Fail_OutOfTankTooLong),
                 MVK_SCRIPT_FN(cXIN_01::Failed), MVK_SCRIPT_FN(cXIN_01::TankDitched),
                 MVK_SCRIPT_FN(cXIN_01::Passed));
    // Nothing else happens until the request is complete; StartIntro is the first step after it.
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cXIN_01::StartIntro)));
}

// Arms again, on each state entry, the watches and stored handles that must hold in every state,
// since the change of state dropped the earlier ones. A new watch meant for the whole mission
// belongs here.
void cXIN_01::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (!Up(player)) return;
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(cXIN_01::Fail_DeadOrBusted)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(cXIN_01::Fail_DeadOrBusted)));
    // The clock runs on across state changes; only its handle is renewed.
    clock.expiry = MakeCallback(MVK_SCRIPT_FN(cXIN_01::Fail_OutOfTime));
    if (wantedMonitor.started != 0) {
        wantedMonitor.levelReachedHandle = MakeCallback(MVK_SCRIPT_FN(cXIN_01::Set_KeepWantedLevel));
    }
    if (!tank.IsValid()) return;
    if (!tank.IsInWater()) {
        // The ditching flag reverses the meaning of water: before it is set, a tank in water fails
        // the mission, and afterwards it is the goal. A tank already in water gets no new watch.
        tank.OnInWater(ditching != 0 ? MakeCallback(MVK_SCRIPT_FN(cXIN_01::Set_TankDitched))
                                     : MakeCallback(MVK_SCRIPT_FN(cXIN_01::Fail_TankDead)));
    }
    if (tank.IsAlive()) {
        // During the ditching a tank's death needs a closer look, because a tank that dies in the
        // water must not fail the mission.
        tank.OnDeath(ditching != 0 ? MakeCallback(MVK_SCRIPT_FN(cXIN_01::CheckIfOkToBeDeadInWater))
                                   : MakeCallback(MVK_SCRIPT_FN(cXIN_01::Fail_TankDead)));
    }
}

// Compares with the monitor's copy of the tank, which CleanUp resets, so callers that need the
// answer must ask before cleaning up.
bool cXIN_01::PlayerInTank() const {
    const Vehicle seated = Player().GetVehicle();
    return seated.IsValid() && seated.Equals(tankMonitor.tank);
}

// Reads the deadline from the clock, so the clock must be set up first. A deadline of 34816 fills
// the text with 8, 3 and 0, and the last three values are padding.
void cXIN_01::ShowDeadlineObjective(uint16_t textId) const {
    const sClockTime at = SplitClockTime(clock.deadline);
    const std::array<int32_t, 6> values{at.hours, at.tens, at.units, 0, 0, 0};
    PrintObjectiveFormatted(textId, values, kDeadlineObjectiveWord);
}

// Shared by the pass and the fail. It undoes the global settings, stops the helper processes and
// lets go of the tank, testing each handle first, so it can run at any stage, even before the tank
// exists.
void cXIN_01::CleanUp() {
    // The mission's own callbacks are cleared before the intro is abandoned, because abandoning it
    // runs Over, which fires the handle that leads to Set_IntroOver.
    ClearCallbacks();
    intro.Abandon();
    SetAlwaysArrest(false);
    SetPlayerBytePair(0, kNormalBytes);
    clock.Stop();
    if (tankMonitor.tankMarker.IsValid()) tankMonitor.tankMarker.Clear();
    if (tankMonitor.tank.IsValid()) tankMonitor.tank.Reset();
    tankMonitor.timer.ClearCallbacks();
    tankMonitor.timer.counting = 0;
    wantedMonitor.ClearCallbacks();
    if (tankMarker.IsValid()) tankMarker.Clear();
    if (tank.IsValid()) {
        // The tank is not deleted. If it survived, it stays in the world with its doors locked,
        // and only the handle is dropped.
        if (tank.IsAlive()) tank.SetDoorsLocked(true);
        tank.Reset();
    }
}

// No state is entered before the intro's end, so the hook's watchers are
// not armed while it plays: a player who dies or is arrested in it would
// be back in play, respawned, by its end and the mission would go on.
void cXIN_01::StartIntro() {
    ClearCallbacks();
    if (Up(Player())) {
        Player().OnDeath(MakeCallback(MVK_SCRIPT_FN(cXIN_01::Fail_DeadOrBusted)));
        Player().OnBusted(MakeCallback(MVK_SCRIPT_FN(cXIN_01::Fail_DeadOrBusted)));
    }
    intro.Start(MakeCallback(MVK_SCRIPT_FN(cXIN_01::Set_IntroOver)));
}

void cXIN_01::Set_IntroOver() { SetState(MVK_SCRIPT_FN(cXIN_01::IntroOver)); }

void cXIN_01::IntroOver() {
    tank = creation::CreateVehicle(tankModel, 0, 1, 0);
    if (tank.IsValid()) {
        tank.SetPosition(kTankPoint, 1, 0);
        tank.SetHeading(kTankHeading);
        tank.SetTargetable(false);
        tankMarker = CreateMarkerOnEntity(tank, kMarkerKind, 1);
        ConfigureMarker(tankMarker, kMarkerStyle, 0, kFixedOne, 0);
        SetGpsRouteToLocation(tank.GetPosition(), false, kGpsLabel, kGpsColour, tankMarker);
    }
    PrintCentredText(kStartText, 0, kTextFrames, 1);
    PrintObjective(kGetInTankText, kTextFrames, true, true);
    clock.Setup(kAllowedTime);
    clock.AddWarning(kWarningTime, kWarningText, sCallbackHandle());
    // The clock must be running before the objective below, which prints its deadline.
    clock.Start(MakeCallback(MVK_SCRIPT_FN(cXIN_01::Fail_OutOfTime)));
    ShowDeadlineObjective(kReachTankByText);
    // Started last, because it checks the player at once and needs the tank created above.
    tankMonitor.Start(MakeCallback(MVK_SCRIPT_FN(cXIN_01::Set_CauseCarniage)),
                      MakeCallback(MVK_SCRIPT_FN(cXIN_01::Fail_OutOfTankTooLong)), tank);
    tankMonitor.showObjective = 1;
}

void cXIN_01::Set_CauseCarniage() { SetState(MVK_SCRIPT_FN(cXIN_01::CauseCarniage)); }

void cXIN_01::CauseCarniage() {
    if (tankMarker.IsValid()) tankMarker.Clear();
    ClearGpsRoute(true);
    // Points back to this same state, so each return to the tank enters it again and repeats the
    // objective with the deadline.
    tankMonitor.inTankHandle = MakeCallback(MVK_SCRIPT_FN(cXIN_01::Set_CauseCarniage));
    tankMonitor.outTooLongHandle = MakeCallback(MVK_SCRIPT_FN(cXIN_01::Fail_OutOfTankTooLong));
    // A level already reached moves this process on to keeping it, and the
    // objective below is then not for it.
    if (wantedMonitor.started == 0) wantedMonitor.Start(MakeCallback(MVK_SCRIPT_FN(cXIN_01::Set_KeepWantedLevel)));
    if (Player().GetWantedLevel() < kRequiredLevel) {
        ClearObjective();
        ClearAllObjectives();
        ShowDeadlineObjective(kRaiseLevelByText);
    }
}

void cXIN_01::Set_KeepWantedLevel() { SetState(MVK_SCRIPT_FN(cXIN_01::KeepWantedLevel)); }

void cXIN_01::KeepWantedLevel() {
    SetPlayerBytePair(0, kChaseBytes);
    // With the level reached the deadline no longer applies. From here the danger is the
    // out-of-tank countdown, armed on the next line.
    clock.Stop();
    tankMonitor.timerArmed = 1;
    // Only reprints the objective and changes no state, so climbing back in does not restart the
    // wait for the mail.
    tankMonitor.inTankHandle = MakeCallback(MVK_SCRIPT_FN(cXIN_01::DisplayKeepObjective));
    tankMonitor.outTooLongHandle = MakeCallback(MVK_SCRIPT_FN(cXIN_01::Fail_OutOfTankTooLong));
    PrintObjective(kKeepLevelText, kTextFrames, true, true);
    WaitFrames(kMailDelay, MakeCallback(MVK_SCRIPT_FN(cXIN_01::SendEmail)));
}

void cXIN_01::DisplayKeepObjective() { PrintObjective(kKeepLevelText, kTextFrames, true, true); }

// The state change at the end drops the handles stored here: until the
// ditching, getting into the tank fires nothing and an expired
// out-of-tank timer fails nothing.
void cXIN_01::SendEmail() {
    tankMonitor.inTankHandle = sCallbackHandle();
    tankMonitor.outTooLongHandle = MakeCallback(MVK_SCRIPT_FN(cXIN_01::Fail_OutOfTankTooLong));
    // Also silences the monitor's prompt to get back in, until DitchTank turns it on again.
    tankMonitor.showObjective = 0;
    ::SendEmail(kMailSender, kMailSubject, kMailBody, 0, true, true, false);
    SetState(MVK_SCRIPT_FN(cXIN_01::CheckForMailToBeRead));
}

void cXIN_01::Set_CheckForMailToBeRead() { SetState(MVK_SCRIPT_FN(cXIN_01::CheckForMailToBeRead)); }

// Polls by entering its own state again every ten frames until the mail is read. The two shown
// flags live outside the state, so the objective and the help each appear once and not on every
// pass.
void cXIN_01::CheckForMailToBeRead() {
    if (IsEmailRead(kMailSubject)) {
        ClearObjective();
        ClearAllObjectives();
        ClearAllHelp();
        // The ditching flag is still 0 during this pause, so water or the loss of the tank fails
        // the mission until Set_DitchTank runs.
        WaitFrames(kDitchWait, MakeCallback(MVK_SCRIPT_FN(cXIN_01::Set_DitchTank)));
        return;
    }
    if (mailObjectiveShown == 0) {
        mailObjectiveShown = 1;
        PrintObjective(kReadMailText, kTextFrames, true, true);
    }
    // Held back while the objective text test is true and tried again on each pass. The flag is
    // set only when ShowHelp returns true, so a refused help text is not lost.
    if (helpShown == 0 && !IsObjectiveTextType4() && HasContextHelp() &&
        ContextHelp().ShowHelp(kReadMailHelp, false, kHelpFrames, true, std::shared_ptr<cPersistentCallBack_Base>())) {
        helpShown = 1;
    }
    WaitFrames(kMailWait, MakeCallback(MVK_SCRIPT_FN(cXIN_01::Set_CheckForMailToBeRead)));
}

void cXIN_01::Set_DitchTank() {
    // Must come before the state change, since OnEnterState reads it to choose the water and death
    // callbacks.
    ditching = 1;
    SetState(MVK_SCRIPT_FN(cXIN_01::DitchTank));
}

void cXIN_01::DitchTank() {
    tankMonitor.showObjective = 1;
    // A player who is out of the tank at this point is prompted by the monitor, and getting in
    // brings him back to this state for the ditching objective.
    tankMonitor.inTankHandle = MakeCallback(MVK_SCRIPT_FN(cXIN_01::Set_DitchTank));
    tankMonitor.outTooLongHandle = MakeCallback(MVK_SCRIPT_FN(cXIN_01::Fail_OutOfTankTooLong));
    if (!PlayerInTank()) return;
    // From now on the monitor delays its prompt and countdown when the player jumps from a tank
    // that is still rolling.
    tankMonitor.ditchWatch = 1;
    PrintObjective(kDitchText, kTextFrames, true, true);
}

void cXIN_01::Set_TankDitched() { SetState(MVK_SCRIPT_FN(cXIN_01::TankDitched)); }

void cXIN_01::TankDitched() {
    // The wanted level is cleared as soon as the tank is in the water, before the player has to be
    // out of it.
    Player().SetWantedLevel(0, false, false, false);
    // The pass waits for the player to leave the sinking tank. In both cases a further 30 frames
    // go by before Passed.
    if (PlayerInTank()) {
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cXIN_01::DelayedPass)));
        return;
    }
    WaitFrames(kPassWait, MakeCallback(MVK_SCRIPT_FN(cXIN_01::Passed)));
}

void cXIN_01::DelayedPass() { WaitFrames(kPassWait, MakeCallback(MVK_SCRIPT_FN(cXIN_01::Passed))); }

// A player who died or was arrested in the last frames has not passed: he
// takes the death path's report.
void cXIN_01::Passed() {
    ClearCallbacks();
    if (!cMissionFrame::IsPlayerInPlay()) {
        Fail_DeadOrBusted();
        return;
    }
    CleanUp();
    EndMission(true, 0, 0);
}

// --- the fails -------------------------------------------------------------------

void cXIN_01::Fail_DeadOrBusted() {
    failReason = kDeadOrBusted;
    Fail();
}

void cXIN_01::Fail_TankDead() {
    failReason = kTankDestroyed;
    Fail();
}

// Dead in the water is the ditching, which the water's own report handles.
void cXIN_01::CheckIfOkToBeDeadInWater() {
    if (!tank.IsValid() || tank.IsInWater()) return;
    failReason = kTankDestroyed;
    Fail();
}

void cXIN_01::Fail_OutOfTime() {
    // Chosen before Fail runs, because Fail orders the player out and the test would then no
    // longer tell the two cases apart.
    failReason = PlayerInTank() ? kOutOfTimeInTank : kOutOfTimeOnFoot;
    Fail();
}

void cXIN_01::Fail_OutOfTankTooLong() {
    failReason = kOutOfTankTooLong;
    Fail();
}

// The player is asked out of the tank first. A dead or arrested player
// never gets out, and one who is asked may be held in it: the report waits
// for his leaving at most kFailExitFrames.
void cXIN_01::Fail() {
    // Drops the other pass and fail watches, so a second event during the exit cannot change the
    // reason or start another ending.
    ClearCallbacks();
    if (cMissionFrame::IsPlayerInPlay() && PlayerInTank()) {
        Player().ExitVehicle(false, false, 1);
        // The exit and the time limit both lead to Failed. Whichever comes first wins, and Failed
        // clears the other.
        Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cXIN_01::Failed)));
        WaitFrames(kFailExitFrames, MakeCallback(MVK_SCRIPT_FN(cXIN_01::Failed)));
        return;
    }
    Failed();
}

void cXIN_01::Failed() {
    ClearCallbacks();
    CleanUp();
    // Uses the same sender, subject and body as SendEmail. Only the fail path takes the mail back;
    // after a pass it stays.
    RemoveEmail(kMailSender, kMailSubject, kMailBody);
    // An ending that has been reported is not reported again, though the cleanup above has still
    // run.
    if (MissionFrame().HasReported()) return;
    // Death or arrest outranks the stored reason: a player killed while leaving the tank after a
    // timeout gets the plain ending without a fail text.
    if (Player().IsWastedOrBusted()) {
        EndMission(false, 0, 0);
        return;
    }
    switch (failReason) {
        case kTankDestroyed: EndMission(false, 3, kTankDeadText); break;
        case kOutOfTimeOnFoot: EndMission(false, 3, kOutOfTimeText); break;
        case kOutOfTimeInTank: EndMission(false, 3, kOutOfTimeInTankText); break;
        case kOutOfTankTooLong: EndMission(false, 3, kOutTooLongText); break;
        default: EndMission(false, 0, 0); break;
    }
}

// --- the module ------------------------------------------------------------------

namespace {

// Ties the mission process to Init as its entry point; RegisterXin01Module makes it known under
// the descriptor.
cScriptModule<cXIN_01, &cXIN_01::Init> gModule("CXIN_01");

}  // namespace

// The cast is unchecked and relies on the descriptor belonging to this mission's process. A null
// result stays null.
cXIN_01* RunningMission() { return static_cast<cXIN_01*>(RunningMissionProcess(kDescriptor)); }

void RegisterXin01Module() { RegisterOverlayModule(kDescriptor, gModule); }

}  // namespace xin01
