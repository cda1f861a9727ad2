/*
 * Runs the shooting range from the level menu through countdown, waves of targets and results, and
 * back to the menu. Targets report hits and disappearances to the round, which counts the enemies
 * left in enemiesLeft and starts the next wave or ends the level when none remain. The results
 * object then turns leftover seconds into points, stores a best score and pays for medals.
 * Entering a state drops its waits and handlers, so each state arms its own, while the death and
 * arrest watch is renewed on every entry. Failing, cancelling and passing all run Cleanup, which
 * gives back what Begin saved.
 */
#include "missions/rampages/ShootingRange.h"

#include <array>

#include "engine/core/Game.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/renderer/Fonts.h"
#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/pda/DeviceIdiom.h"
#include "missions/main/MainScript.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/StatisticsCommands.h"

namespace shootingrange {

namespace {

constexpr int32_t kFadeFrames = 15;
constexpr int32_t kFullHealth = 255;
constexpr int32_t kAnchorPropClass = 20;
constexpr int32_t kAnchorRaise = 12288;
constexpr int32_t kSkipButton = 42;
constexpr int32_t kSecondSkipButton = 35;
constexpr int32_t kCountdownY = 334;
constexpr int32_t kCountdownFrames = 35;
constexpr int32_t kCountdownFont = 5;
constexpr int32_t kBeepSound = 700;
constexpr int32_t kGoSound = 701;
constexpr int32_t kSniperLevel = 4;
constexpr int32_t kGrenadeLevel = 3;
// The popup levels' up times by level: scripted frames x factor / 4096.
constexpr int32_t kPlainFactor = 4096;
// One and a half times the plain factor: a board scripted for 60 frames stays up 90 on the sniper
// level.
constexpr int32_t kSniperFactor = 6144;

// The row index is the level number used everywhere else, including the stored scores and the
// medal activities. The bronze score here decides whether the round counts as passed, while the
// medal itself goes by MedalScores, so the two have to agree: 5000 for levels 0 to 3 and 4000 for
// level 4.
constexpr std::array<sLevel, kLevels> kLevelTable{{
    {true, 5, 2, 150, 1200, 5000, 70, 5, 15, 3641},
    {true, 8, 4, 450, 1500, 5000, 127, 8, 15, 910},
    {true, 10, 3, 50, 1050, 5000, 20, 10, 10, 3641},
    {false, 20, 8, 70, 4650, 5000, 0, 0, 0, 0},
    {false, 18, 7, 80, 5010, 4000, 0, 0, 0, 0},
}};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

int32_t HudY(int32_t phone, int32_t tablet) { return IsPhoneDevice() ? phone : tablet; }

}  // namespace

std::span<const sLevel, kLevels> Levels() { return kLevelTable; }

// Penalties are negative, so each report simply adds its result. The same kind of target is worth
// more on a robot level: an enemy gives 500 there and 100 on a board level.
int32_t TargetPoints(int32_t type, bool robotLevel) {
    switch (type) {
        case kFriendly: return robotLevel ? -2000 : -200;
        case kEnemy: return robotLevel ? 500 : 100;
        case kBonus: return robotLevel ? 2000 : 1000;
        default: return 0;
    }
}

// --- the quit offer ----------------------------------------------------------------------------

void cShootingRangeQuit::Start(const sCallbackHandle& handle) {
    quitHandle = handle;
    SetState(MVK_SCRIPT_FN(shootingrange::cShootingRangeQuit::State_Start));
}

void cShootingRangeQuit::State_Start() {
    MissionDirector().SetQuitButton(true);
    // Registered inside the state and not in Start, because entering the state would have dropped
    // it again.
    SetHudQuitCallback(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRangeQuit::Callback_Quit)));
}

// The offer is taken down completely before the owner hears of it, so one tap is reported once.
void cShootingRangeQuit::Callback_Quit() {
    ClearHelp();
    MissionDirector().SetQuitButton(false);
    ClearCallbacks();
    quitHandle.Fire();
}

// Cleanup calls this on every end, also when no round had begun, so it must work without an
// earlier Start.
void cShootingRangeQuit::Stop() {
    ClearCallbacks();
    ClearHudQuitCallback();
    // The HUD's quit button goes with the offer: a tap would reach nothing.
    if (gScriptMain.HasDirector()) MissionDirector().SetQuitButton(false);
}

// --- the results -----------------------------------------------------------------------------

sMedalScores MedalScores(int32_t level) { return level == 4 ? sMedalScores{4000, 6000, 7500} : sMedalScores{5000, 8000, 10000}; }

// Pays only the difference to the medal already held, so the total is the same by any route: gold
// at once gives 500, bronze then gold 100 + 400, silver then gold 250 + 250, and all three in turn
// 100 + 150 + 250.
int32_t MedalReward(int32_t medal, int32_t held) {
    if (medal <= held) return 0;
    switch (medal) {
        case 3: return held == 0 ? 500 : held == 1 ? 400 : 250;
        case 2: return held == 0 ? 250 : 150;
        case 1: return 100;
        default: return 0;
    }
}

void cRoundOver::Start(int32_t levelIndex, const sCallbackHandle& stopCamera, const sCallbackHandle& done,
                       int32_t roundScore, int32_t bronze, int32_t secondsLeft) {
    level = levelIndex;
    stopCameraHandle = stopCamera;
    doneHandle = done;
    score = roundScore;
    bronzeScore = bronze;
    step = 0;
    // The armour has to be read here, as it is set to 0 a few lines below. The best score is read
    // now as well, before this round can replace it.
    const ScriptPlayer& player = Player();
    // Without armour the round pays no time bonus.
    timeBonus = player.GetArmour() == 0 ? 0 : secondsLeft;
    bestScore = static_cast<int32_t>(cProgressRecord::GetShootingRangeScore(static_cast<uint32_t>(level)));
    player.SetWeaponSelectionLocked(false);
    player.RemoveAllWeapons();
    player.SetArmour(0);
    TakePlayerControl(0, 0);
    rangeArea.SetCentreSize(kRangeCentre, kRangeHalfSizes);
    rangeArea.Clear(true, true, true, true, false);

    // Waits left from an earlier round's results would otherwise run into the new lines.
    ClearCallbacks();
    lines[kBronzeLine].Show(1, Text(44), 59, bronzeScore, 0, 783, 0);
    lines[kScoreLine].Show(10, Text(45), 82, score, 0, 783, 0);
    // With seconds to pay out, the count-up runs first and goes on to the verdict itself. Without
    // any, a plain text takes the line and the verdict follows directly after the same 45 frames.
    if (timeBonus > 0) {
        lines[kBonusLine].Show(30, Text(47), 105, timeBonus, 0, 783, 0);
        WaitFrames(45, MakeCallback(MVK_SCRIPT_FN(shootingrange::cRoundOver::Callback_CountUpScore)));
    } else {
        lines[kBonusLine].Show(30, Text(23), 105, cAnimatedText::kPlainText, 0, 783, 0);
        WaitFrames(45, MakeCallback(MVK_SCRIPT_FN(shootingrange::cRoundOver::Callback_ShowPassed)));
    }
}

// Moves one second into 100 points every 2 frames. With 4800 points and 3 seconds left the score
// climbs to 5100 in three calls, and the fourth finds nothing left and shows the verdict. The
// verdict must wait for this, because the bonus can lift the score over the bronze mark.
void cRoundOver::Callback_CountUpScore() {
    ClearCallbacks();
    if (timeBonus <= 0) {
        lines[kBonusLine].CleanupText();
        Callback_ShowPassed();
        return;
    }
    score += 100;
    --timeBonus;
    UpdateAnimatedTextNumber(lines[kScoreLine], score, false);
    UpdateAnimatedTextNumber(lines[kBonusLine], timeBonus, false);
    // The step runs 0, 1, 2 and round again, so the tick sounds at every third second counted.
    if (step == 0) PlaySound(696, 16, 3, false, 0, 63);
    step = step == 2 ? 0 : step + 1;
    WaitFrames(2, MakeCallback(MVK_SCRIPT_FN(shootingrange::cRoundOver::Callback_CountUpScore)));
}

void cRoundOver::Callback_ShowPassed() {
    ClearCallbacks();
    const bool passed = score >= bronzeScore;
    lines[kPassedLine].Show(5, passed ? Text(35) : Text(36), 130, cAnimatedText::kPlainText, 0, passed ? 568 : 567,
                            3);
    // Only a better score is stored, and it is stored even when the round was not passed; an equal
    // one leaves the record alone. The changed flag lets the module's end ask for an autosave.
    // Start does not reset it, so it covers the rounds of the whole visit.
    if (score > bestScore) {
        lines[kBestLine].Show(45, Text(20), 160, cAnimatedText::kPlainText, 0, 582, 0);
        changed = true;
        cProgressRecord::SetShootingRangeScore(static_cast<uint32_t>(level), static_cast<uint32_t>(score));
    }
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(shootingrange::cRoundOver::Callback_AwardMedals)));
}

// The reward starts at -1 and stays there when no better medal is won, which keeps the reward line
// away. On level 0 with bronze held, 8200 points reach silver: the medal is raised to 2 and 150 is
// paid.
void cRoundOver::AwardMedal() {
    reward = -1;
    const uint32_t activity = kFirstActivity + static_cast<uint32_t>(level);
    const int32_t held = GetActivityMedalLevel(activity);
    const sMedalScores medals = MedalScores(level);
    const int32_t won = score >= medals.gold ? 3 : score >= medals.silver ? 2 : score >= medals.bronze ? 1 : 0;
    if (won == 0 || won <= held) return;
    AwardActivityMedal(activity, won);
    changed = true;
    reward = MedalReward(won, held);
    Player().AddMoney(reward);
    AddActivityEarnings(reward);
}

void cRoundOver::Callback_AwardMedals() {
    // The award comes first, since the line below depends on the reward it leaves behind.
    AwardMedal();
    if (reward > 0) lines[kRewardLine].Show(45, Text(58), 183, reward, 0, 568, 0);
    TouchControlLayer::EnterScriptMode(2, 88);
    // The same handle goes to the skip button and the 240-frame wait. Whichever comes first clears
    // the other in Callback_CutsceneDone.
    const sCallbackHandle done = MakeCallback(MVK_SCRIPT_FN(shootingrange::cRoundOver::Callback_CutsceneDone));
    OnPadButton(GetPad(0), kSkipButton, done);
    WaitFrames(240, done);
}

void cRoundOver::StopLines() {
    for (cAnimatedText& line : lines) line.CleanupText();
}

void cRoundOver::Callback_CutsceneDone() {
    ClearCallbacks();
    StopLines();
    PlaySound(325, 127, 3, false, 0, 63);
    const sCallbackHandle next = MakeCallback(MVK_SCRIPT_FN(shootingrange::cRoundOver::Callback_FadedOut2));
    // On a screen that is already dark the next step is called directly, without starting another
    // fade.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        Callback_FadedOut2();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, next, true, false);
}

// Runs behind the dark screen, so the camera change and the jump to the exit are not seen. The
// player is detached before he is placed. The done handle is fired last, as it takes the range
// into another state.
void cRoundOver::Callback_FadedOut2() {
    ClearCallbacks();
    stopCameraHandle.Fire();
    const ScriptPlayer& player = Player();
    if (player.IsAttached()) player.Detach();
    player.SetPosition(kExit);
    player.SetHeading(0);
    TouchControlLayer::LeaveScriptMode();
    RestorePlayerControl(0, 1);
    doneHandle.Fire();
}

// --- the start ---------------------------------------------------------------------------------

void cShootingRange::WatchPlayer() {
    const ScriptPlayer& player = Player();
    player.OnDeath(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::PlayerDead)));
    player.OnBusted(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::PlayerBusted)));
}

void cShootingRange::OnEnterState() { WatchPlayer(); }

// Used in place of a bare ClearCallbacks while the range runs: that would also drop the death and
// arrest handlers, and nothing would end the mission if the player were lost.
void cShootingRange::ClearAndWatch() {
    ClearCallbacks();
    WatchPlayer();
}

// Goes on to the next step either after a fade or, when the screen is dark already, at once within
// this call. The caller may therefore find the state changed on return and should do nothing after
// it. If the receiver is gone, the direct way does nothing.
void cShootingRange::FadeOutInto(const sCallbackHandle& next) {
    if (IsFadedOut(GetPlayer(0), true, false)) {
        if (auto* receiver = next.receiver.Get<cEventHandler>()) receiver->HandleEvent(next.Index());
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, next, true, false);
}

// The mirror of FadeOutInto: a screen that is already visible goes on directly, with the same rule
// for the caller.
void cShootingRange::FadeInInto(const sCallbackHandle& next) {
    if (!IsFadedOut(GetPlayer(0), true, false)) {
        if (auto* receiver = next.receiver.Get<cEventHandler>()) receiver->HandleEvent(next.Index());
        return;
    }
    FadeIn(GetPlayer(0), kFadeFrames, next, true, false);
}

void cShootingRange::Begin() {
    NameEndPaths(MVK_SCRIPT_FN(shootingrange::cShootingRange::Failed),
                 MVK_SCRIPT_FN(shootingrange::cShootingRange::State_Cancelled),
                 MVK_SCRIPT_FN(shootingrange::cShootingRange::State_Passed),
                 MVK_SCRIPT_FN(shootingrange::cShootingRange::AutoSaveAndFinish),
                 MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_AutoSaveDone));
    // Only empty entries are filled, so a layout set before Begin stays in use.
    for (int32_t n = 0; n < kLevels; ++n) {
        if (layouts[static_cast<size_t>(n)] == nullptr) layouts[static_cast<size_t>(n)] = &LevelLayout(n);
    }
    LoadMissionText(kTextTable);
    wave = 1;
    level = 0;
    robotSlot = 0;
    for (int32_t n = 0; n < kLevels; ++n) targetScores[static_cast<size_t>(n)] = kLevelTable[static_cast<size_t>(n)].bronze;
    popupLevel = false;
    // Remembers whether each level had a medal on arrival. Callback_RoundOver_Done passes the
    // mission only if that was not so and has become so during this visit.
    allMedalsAtStart = true;
    for (uint32_t activity = kFirstActivity; activity < kFirstActivity + kLevels; ++activity) {
        if (GetActivityMedalLevel(activity) == 0) allMedalsAtStart = false;
    }
    cancelled = false;

    const ScriptPlayer& player = Player();
    ClearAllHelp();
    // Health, armour and weapons are saved before the weapons are taken away. Cleanup puts them
    // back, so nothing above this point may change them.
    savedArmour = player.GetArmour();
    savedHealth = player.GetHealth();
    SetGrenadeOption(1);
    for (cPopupTarget& board : popups) board.active = false;
    for (cRobotTarget& robot : robots) robot.active = false;
    StorePlayerWeapons(savedWeapons);
    player.RemoveAllWeapons();

    rangeArea.SetCentreSize(kRangeCentre, kRangeHalfSizes);
    rangeArea.Clear(true, true, true, true, false);
    SetGlobalSetting(0);
    quietArea.SetCentreSize(kQuietCentre, kQuietHalfSizes);
    quietArea.SetNodesOff(true);
    quietArea.SetSpawningOff(true);
    player.SetMaxWantedLevel(0);

    // An invisible prop that holds the player in place on the board levels: State_LevelStart
    // attaches him to it.
    DynamicProp prop = creation::CreateDynamicProp(kAnchorPropClass, 0);
    prop.SetPosition(kAnchorSpot);
    prop.SetVisible(false);
    anchor = prop;
    frontEnd.ClearDemonstrationsSeen();

    const sFixedVector at = player.GetPosition();
    const int64_t dx = int64_t{at.x} - kEntrance.x;
    const int64_t dy = int64_t{at.y} - kEntrance.y;
    const int64_t dz = int64_t{at.z} - kEntrance.z;
    // The whole root of the sum exceeds the distance exactly when the sum
    // reaches the next whole number's square.
    constexpr int64_t kNext = kSkipStartDistance + 1;
    // With a limit of 10, a sum of 120 has the whole root 10 and does not skip, while 121 gives 11
    // and does. The differences are widened to 64 bits before they are squared, as map coordinates
    // would overflow 32.
    skipStart = dx * dx + dy * dy + dz * dz >= kNext * kNext;
    if (skipStart) {
        SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_MissionSkipperStart));
    } else {
        SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_WaitForTitle));
    }
}

// Holds the range's fixed camera for 120 frames before the menu opens. The player cannot act
// meanwhile.
void cShootingRange::State_WaitForTitle() {
    TakePlayerControl(1, 0);
    FadeOutNow(GetPlayer(0), kFadeFrames, true, false);
    SetStaticCamera(GetPlayer(0), kCameraAt, kCameraLooksAt, 60, 0);
    WaitFrames(120, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_TitleDone)));
}

void cShootingRange::Callback_TitleDone() { SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_FrontEnd)); }

void cShootingRange::State_MissionSkipperStart() {
    // The handler is named before the marker exists, and Cleanup clears the marker as well; both
    // therefore test it first.
    SetCleanupHandle(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Cleanup_MissionSkipperStart)));
    const ScriptPlayer& player = Player();
    player.SetPosition(kSkipStart);
    player.SetHeading(0);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    skipMarker = CreateMarkerAtPosition(kSkipMarker, 1, 1);
    player.OnEnterArea(skipMarker,
                       MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_MissionSkipperStart_Done)));
}

void cShootingRange::Cleanup_MissionSkipperStart() {
    if (skipMarker.IsValid()) skipMarker.Clear();
}

void cShootingRange::Callback_MissionSkipperStart_Done() {
    SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_FrontEnd));
}

// Entered on arrival and again after each round that does not pass the mission, so old waits are
// cleared before the menu starts. It is given the level played last, and one handle each for a
// choice and for leaving.
void cShootingRange::State_FrontEnd() {
    ClearAndWatch();
    Player().SetCameraSwitchEnabled(false);
    frontEnd.Start(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_FrontEndDone)),
                   MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_Cancelled)), level, skipStart);
}

void cShootingRange::Callback_FrontEndDone() {
    level = frontEnd.selectedLevel;
    SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_LevelStart));
}

void cShootingRange::Callback_Cancelled() { SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_Cancelled)); }

// --- the ends ------------------------------------------------------------------------------

void cShootingRange::Callback_Quit() {
    // Drops the wave's handlers and timers before the fade, so running out of time or ammunition
    // cannot end the round while the screen darkens.
    ClearAndWatch();
    FadeOutInto(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_QuitFade)));
}

void cShootingRange::Callback_QuitFade() { SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_Cancelled)); }

// Cleanup moves the player and camera before the picture returns. The flag only tells
// Callback_AutoSaveDone how to end the mission; it is set after Cleanup and before the fade, which
// may continue at once.
void cShootingRange::State_Cancelled() {
    Cleanup();
    cancelled = true;
    FadeInInto(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::AutoSaveAndFinish)));
}

// Reached by death or arrest from any state. It does not wait for a fade, and clearing the flag
// makes the ending report a plain failure.
void cShootingRange::Failed() {
    Cleanup();
    cancelled = false;
    AutoSaveAndFinish();
}

void cShootingRange::State_Passed() {
    Cleanup();
    EndMission(true, 0, 0);
}

void cShootingRange::PlayerDead() { SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::Failed)); }
void cShootingRange::PlayerBusted() { SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::Failed)); }

// A save is requested only when autosave is on and a new best score or medal was recorded in this
// visit. The mission then ends 30 frames later, otherwise at once.
void cShootingRange::AutoSaveAndFinish() {
    if (SaveGameMgr().IsAutoSaveOn() && roundOver.changed) {
        RequestAutosave();
        WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_AutoSaveDone)));
        return;
    }
    Callback_AutoSaveDone();
}

// Quitting shows a message and ends with another kind than failing does. The callbacks are cleared
// so that nothing more can run once the mission has ended.
void cShootingRange::Callback_AutoSaveDone() {
    ClearCallbacks();
    if (cancelled) {
        ShowBigMessage(97, Text(37), 3, 50, true, true, false);
        EndMission(false, 5, 0);
    } else {
        EndMission(false, 0, 0);
    }
}

void cShootingRange::StopText(int32_t slot) { texts[static_cast<size_t>(slot)].CleanupText(); }

// Shared by failing, cancelling and passing, and possible from any state. It therefore takes down
// menu, cameras, counters, targets and texts without asking which of them are in use.
void cShootingRange::Cleanup() {
    const ScriptPlayer& player = Player();
    // Taken once at the top: a dead or missing player gets no health, armour or new position here.
    const bool alive = player.IsValid() && player.IsAlive();
    player.SetWeaponSelectionLocked(false);
    // A dead player's health and armour are the respawn's to give.
    RestorePlayerWeapons(savedWeapons, alive);
    if (alive) {
        player.SetHealth(savedHealth);
        player.SetArmour(savedArmour);
    }
    player.SetCameraSwitchEnabled(true);
    SetGrenadeOption(0);
    SetGlobalSetting(1);

    walkthroughCamera.Stop();
    frontEnd.Remove();
    player.SetCollisionMode(0);

    for (int32_t slot = 0; slot < static_cast<int32_t>(texts.size()); ++slot) StopText(slot);
    assembleBonus.ClearTexts();
    assembleBonus.ClearCallbacks();
    roundOver.ClearCallbacks();
    roundOver.StopLines();
    quit.Stop();
    scoreCounter.Destroy();
    timerCounter.Destroy();

    for (cRobotTarget& robot : robots) robot.Remove();
    for (cPopupTarget& board : popups) board.Remove();
    if (skipMarker.IsValid()) skipMarker.Clear();
    ClearCentredText();

    // A dead player is still detached from the anchor but not moved. This has to happen before the
    // anchor prop is deleted below.
    if (player.IsValid()) {
        if (player.IsAttached()) player.Detach();
        if (alive) {
            player.SetPosition(kExit);
            player.SetHeading(0);
        }
    }
    if (anchor.IsValid()) anchor.Delete(0);
    EndScriptCameraShot(GetPlayer(0), 1, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
}

// --- the round -----------------------------------------------------------------------------

void cShootingRange::PopupCamera() { SetStaticCamera(GetPlayer(0), kCameraAt, kCameraLooksAt, 0, 0); }

// The counter works on the address of timerValue, so the level's time must be stored there first.
// It is made at the start of most levels, but on the sniper level only after the rifle is
// assembled.
void cShootingRange::CreateTimerCounter() {
    timerCounter.Create(MissionHudLeftX(), HudY(236, 196), 2, 119, &timerValue, nullptr, 300);
}

// The slot is selected before the lock goes on, and the lock then keeps the player on the level's
// own weapon.
void cShootingRange::GiveLevelWeapon() {
    const ScriptPlayer& player = Player();
    player.GiveWeapon(weaponType, ammo, true);
    player.SelectWeaponSlot(weaponSlot);
    player.SetWeaponSelectionLocked(true);
}

// Prepares the chosen level behind the dark screen. The level must be a row of the table, since it
// indexes the table and the layouts without a check.
void cShootingRange::State_LevelStart() {
    const ScriptPlayer& player = Player();
    player.SetControlLock(0, 1);
    score = 0;
    robotSlot = 0;

    const sLevel& row = kLevelTable[static_cast<size_t>(level)];
    weaponType = row.weapon;
    weaponSlot = static_cast<uint8_t>(row.slot);
    ammo = row.ammo;
    timerValue = row.timerFrames;
    robotLevel = row.robots;
    popupLevel = !row.robots;
    const sLevelLayout& layout = *layouts[static_cast<size_t>(level)];
    waveCount = static_cast<int32_t>(layout.waves.size());
    // Robot levels move targets along routes, while board levels use fixed slots. The copy stops
    // at the shorter of the two lists, so a layout with fewer slots leaves the remaining boards as
    // they were.
    if (robotLevel) {
        routes = layout.routes;
    } else {
        for (size_t slot = 0; slot < popups.size() && slot < layout.slots.size(); ++slot) {
            popups[slot].base = layout.slots[slot].base;
            popups[slot].heading = layout.slots[slot].heading;
        }
    }

    if (robotLevel) {
        player.SetPosition(kRobotLevelStart);
        player.SetHeading(kRobotLevelHeading);
        walkthroughCamera.Start(level);
    } else {
        PopupCamera();
        // Hangs the player 12288 above the anchor, which is 3 world units, so he stays in place
        // while shooting.
        if (anchor.IsValid()) player.AttachTo(anchor, {0, 0, kAnchorRaise}, 0);
    }

    scoreCounter.Create(MissionHudLeftX(), HudY(200, 160), 0, 264, &score, nullptr, 0);
    scoreCounter.SetDisplayMode(3);
    // The sniper level gets neither clock nor weapon here, because the rifle is assembled first.
    // On the others the clock is paused at once and resumed when the countdown ends.
    if (level != kSniperLevel) {
        CreateTimerCounter();
        timerCounter.Pause();
        GiveLevelWeapon();
    }
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_FadeInAndStart)));
}

// The fade-in may already have happened, hence the test. Clearing the callbacks drops the
// out-of-ammo handler too, so it is set again here.
void cShootingRange::Callback_FadeInAndStart() {
    ClearAndWatch();
    TakePlayerControl(1, 0);
    if (IsFadedOut(GetPlayer(0), true, false)) FadeInNow(GetPlayer(0), kFadeFrames, true, false);
    ClearAllHelp();
    WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_Timer3)));
    Player().OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_OutOfAmmo)));
    SetGlobalSetting(0);
}

// First of three beeps, 30 frames apart, that lead to Callback_TimerOut. Each text is given 35
// frames, longer than the step, so the count does not vanish in between.
void cShootingRange::Callback_Timer3() {
    ShowTimedText(kCountdownLine, Text(12), kCountdownY, -1, kCountdownFrames, kCountdownFont);
    PlaySound(kBeepSound, 127, 3, false, 0, 63);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_Timer2)));
}

void cShootingRange::Callback_Timer2() {
    ShowTimedText(kCountdownLine, Text(13), kCountdownY, -1, kCountdownFrames, kCountdownFont);
    PlaySound(kBeepSound, 127, 3, false, 0, 63);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_Timer1)));
}

void cShootingRange::Callback_Timer1() {
    ShowTimedText(kCountdownLine, Text(14), kCountdownY, -1, kCountdownFrames, kCountdownFont);
    PlaySound(kBeepSound, 127, 3, false, 0, 63);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_TimerOut)));
}

// Control returns only now. The sniper level leaves for the assembly with no clock yet; the others
// start their clock and the first wave.
void cShootingRange::Callback_TimerOut() {
    RestorePlayerControl(0, 0);
    FadeInNow(GetPlayer(0), kFadeFrames, true, true);
    PlaySound(kGoSound, 127, 3, false, 0, 63);
    ShowTimedText(kCountdownLine, Text(15), kCountdownY, -1, 90, kCountdownFont);
    Player().SetControlLock(1, 1);
    if (level == kSniperLevel) {
        SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_AssembleRifleMinigame));
        return;
    }
    timerCounter.Resume();
    SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_DoWave));
}

// The count is reset before SetUpWave, which raises it for each enemy it spawns. The handlers are
// armed anew for each wave, as entering the state dropped them.
void cShootingRange::State_DoWave() {
    enemiesLeft = 0;
    SetUpWave(wave);
    quit.Start(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_Quit)));
    const ScriptPlayer& player = Player();
    player.OnDamaged(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_PlayerDamaged)));
    player.OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_OutOfAmmo)));
    player.OnPunch(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_PunchKick)));
    player.OnRoundhouse(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_PunchKick)));
    // Called directly so that health is topped up from the first frame on; after that it repeats
    // itself until the state's callbacks are cleared.
    Callback_KeepHealth();
    timerCounter.OnExpired(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_TimeOut)));
}

void cShootingRange::Callback_KeepHealth() {
    // The ped keeps what it can hold of it; the player cannot die here of
    // the targets' fire. A player already dying (no health left) stays so:
    // health given to him would stand him up again before his death is
    // heard.
    const ScriptPlayer& player = Player();
    if (player.GetHealth() > 0 && !player.IsWastedOrBusted()) player.SetHealth(kFullHealth);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_KeepHealth)));
}

// Waves count from 1, so wave 1 reads entry 0. A number outside the layout spawns nothing.
void cShootingRange::SetUpWave(int32_t waveNumber) {
    const sLevelLayout& layout = *layouts[static_cast<size_t>(level)];
    waveCount = static_cast<int32_t>(layout.waves.size());
    if (waveNumber < 1 || waveNumber > waveCount) return;
    const sWave& spawns = layout.waves[static_cast<size_t>(waveNumber - 1)];
    for (const sRobotSpawn& spawn : spawns.robots) {
        SpawnRobot(spawn.route, spawn.type, spawn.cover, spawn.attack, spawn.inCover, spawn.delay, spawn.lifetime);
    }
    const int32_t factor = level == kSniperLevel ? kSniperFactor : kPlainFactor;
    for (const sPopupSpawn& spawn : spawns.popups) SpawnPopup(spawn.slot, spawn.type, spawn.delay, spawn.up, factor);
}

// Route numbers are checked before an enemy is counted: one counted but never spawned could not
// report, and the wave would not end. Times arrive in seconds and go on in frames, so 4 seconds
// become 120.
void cShootingRange::SpawnRobot(int32_t route, int32_t targetType, int32_t coverSeconds, int32_t attackSeconds,
                                bool inCover, int32_t delaySeconds, int32_t lifetimeSeconds) {
    if (route < 0 || static_cast<size_t>(route) >= routes.size()) return;
    const sRobotRoute& path = routes[static_cast<size_t>(route)];
    cRobotTarget& robot = robots[static_cast<size_t>(robotSlot)];
    // The robots are used in a ring that goes on across waves. After the last entry the first is
    // set up again, so a wave should not need more at once than the ring holds.
    robotSlot = robotSlot == kRobots - 1 ? 0 : robotSlot + 1;
    if (targetType == kEnemy) ++enemiesLeft;
    robot.Setup(targetType, path.a, path.b, path.heading, coverSeconds * 30, attackSeconds * 30, sTargetReports{this},
                inCover, delaySeconds * 30, lifetimeSeconds * 30, level);
}

// The up time is scaled by the factor over 4096: 60 frames stay 60 with 4096 and become 90 with
// 6144. The delay is not scaled. As with robots, a bad slot is refused before the enemy is
// counted.
void cShootingRange::SpawnPopup(int32_t slotIndex, int32_t targetType, int32_t delayFrames, int32_t upFrames,
                                int32_t factor) {
    if (slotIndex < 0 || slotIndex >= kPopupSlots) return;
    if (targetType == kEnemy) ++enemiesLeft;
    popups[static_cast<size_t>(slotIndex)].Setup(slotIndex, targetType, delayFrames, upFrames * factor / 4096,
                                                 sTargetReports{this}, level);
}

// The score stops at 0: with 1500 points on a robot level, a friendly hit costs 2000 and leaves 0.
// The enemy count is unchanged, but a wave without enemies can end with such a hit.
void cShootingRange::Callback_FriendlyDestroyed() {
    score += TargetPoints(kFriendly, robotLevel);
    if (score < 0) score = 0;
    CheckWaveCleared();
}

void cShootingRange::Callback_EnemyDestroyed() {
    --enemiesLeft;
    score += TargetPoints(kEnemy, robotLevel);
    CheckWaveCleared();
}

void cShootingRange::Callback_BonusDestroyed() {
    score += TargetPoints(kBonus, robotLevel);
    CheckWaveCleared();
}

// An enemy that goes down unshot brings no points but still counts as gone; without this the wave
// would wait for it forever.
void cShootingRange::Callback_EnemyPopDown() {
    --enemiesLeft;
    CheckWaveCleared();
}

// Each target report comes through here. With three waves, clearing the last makes the number 4,
// which is past the count and completes the level. Robot levels go straight into the next wave;
// board levels pause for 60 frames first.
void cShootingRange::CheckWaveCleared() {
    if (enemiesLeft > 0) return;
    ++wave;
    EndWave();
    if (wave > waveCount) {
        timerCounter.Pause();
        SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_LevelComplete));
        return;
    }
    if (robotLevel) {
        SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_DoWave));
        return;
    }
    // The boards still going down report no more.
    ClearAndWatch();
    // The clear above dropped the expiry handler. It is set again because the clock keeps running
    // in the pause and may run out there.
    timerCounter.OnExpired(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_TimeOut)));
    WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_WavePause)));
}

void cShootingRange::Callback_WavePause() { SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_DoWave)); }

// Sends the targets in use down. A board that is not active may still be waiting for its delay, so
// its callbacks are cleared or it would come up after the wave. The count is then 0 whatever was
// left standing.
void cShootingRange::EndWave() {
    for (cPopupTarget& board : popups) {
        if (board.active) {
            board.SetState(MVK_SCRIPT_FN(shootingrange::cPopupTarget::State_PopDown));
        } else {
            board.ClearCallbacks();
        }
    }
    for (cRobotTarget& robot : robots) {
        if (robot.active) robot.SetState(MVK_SCRIPT_FN(shootingrange::cRobotTarget::State_MoveDown));
    }
    enemiesLeft = 0;
}

// The common end for running out of ammunition or time and for punching. The -1 tells
// State_LevelComplete to give no seconds, so a round ended this way earns no time bonus.
void cShootingRange::EndRound(uint16_t reason) {
    ClearAndWatch();
    secondsLeft = -1;
    EndWave();
    ClearCentredText();
    texts[kReasonLine].Show(1, reason, 170, cAnimatedText::kPlainText, 0, 567, 0);
    SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_LevelComplete));
}

// Hits are ignored while armour remains, so the armour serves as the player's life on the range.
// The seconds need no mark here: with the armour at 0, the results pay no time bonus.
void cShootingRange::Callback_PlayerDamaged() {
    if (Player().GetArmour() > 0) return;
    ClearAndWatch();
    EndWave();
    texts[kReasonLine].Show(1, Text(51), 170, cAnimatedText::kPlainText, 0, 567, 0);
    SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_LevelComplete));
}

// Other weapons end the round at once. The grenade level waits 90 frames, in which the last throw
// can still score or clear the wave.
void cShootingRange::Callback_OutOfAmmo() {
    if (level == kGrenadeLevel) {
        // The last grenade is still in the air.
        WaitFrames(90, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_ReallyOutOfAmmo)));
        return;
    }
    Callback_ReallyOutOfAmmo();
}

// The weapon lock is released first, as there is nothing left to fire with.
void cShootingRange::Callback_ReallyOutOfAmmo() {
    Player().SetWeaponSelectionLocked(false);
    EndRound(Text(52));
}

void cShootingRange::Callback_PunchKick() { EndRound(Text(53)); }

void cShootingRange::Callback_TimeOut() { EndRound(Text(54)); }

// Reached when the last wave is cleared and when a round is cut short. It puts the player back at
// the entrance on board levels and works out the seconds that the results will pay.
void cShootingRange::State_LevelComplete() {
    FadeOutNow(GetPlayer(0), kFadeFrames, true, false);
    ClearHelp();
    quit.Stop();
    const ScriptPlayer& player = Player();
    if (popupLevel) {
        PopupCamera();
        if (player.IsAttached()) player.Detach();
        player.SetPosition(kEntrance);
        player.SetHeading(270);
    }
    if (level == kSniperLevel) {
        player.SetWeaponSelectionLocked(false);
        player.RemoveAllWeapons();
    }
    // Has to be read before the counter is destroyed below. A mark of -1 becomes 0, which also
    // clears it for the next round.
    secondsLeft = secondsLeft == -1 ? 0 : timerCounter.GetSeconds();
    scoreCounter.Destroy();
    timerCounter.Destroy();
    wave = 1;
    texts[kRoundOverLine].Show(15, Text(16), 130, cAnimatedText::kPlainText, 0, 783, 3);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_RoundOverCamera)));
    // The skip button is accepted only after 60 frames, so a shot still being fired does not close
    // the text. Without it the results come after 150.
    WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_RoundOverCanSkip)));
    WaitFrames(150, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_SetRoundOver)));
}

void cShootingRange::Callback_RoundOverCamera() {
    if (popupLevel) PopupCamera();
    TouchControlLayer::EnterScriptMode(2, 88);
    TakePlayerControl(0, 0);
    // Entering the state ended the health top-up, so it is started again for the wait before the
    // results.
    Callback_KeepHealth();
}

void cShootingRange::Callback_RoundOverCanSkip() {
    OnPadButton(GetPad(0), kSkipButton, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_SetRoundOver)));
}

void cShootingRange::Callback_SetRoundOver() { SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_RoundOver)); }

// The targets are ordered down once more and both lines removed before the results draw theirs.
// The results report twice: once to stop the camera behind the dark screen, and once when they are
// finished.
void cShootingRange::State_RoundOver() {
    EndWave();
    StopText(kRoundOverLine);
    StopText(kReasonLine);
    const auto index = static_cast<size_t>(level);
    roundOver.Start(level, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_StopWalkthroughCamera)),
                    MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_RoundOver_Done)), score,
                    targetScores[index], secondsLeft);
}

void cShootingRange::Callback_StopWalkthroughCamera() {
    // Only robot levels started this camera.
    if (robotLevel) walkthroughCamera.Stop();
}

// The mission passes at the moment the last missing medal is won. A player who came with a medal
// on each level keeps returning to the menu, as does one who still lacks any.
void cShootingRange::Callback_RoundOver_Done() {
    bool allNow = true;
    for (uint32_t activity = kFirstActivity; activity < kFirstActivity + kLevels; ++activity) {
        if (GetActivityMedalLevel(activity) == 0) allNow = false;
    }
    if (allNow && !allMedalsAtStart) {
        ClearAndWatch();
        FadeInInto(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_Passed)));
        return;
    }
    SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_FrontEnd));
}

// --- the sniper round ----------------------------------------------------------------------

void cShootingRange::State_AssembleRifleMinigame() {
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(true);
    player.SetControlState(true, true);
    // The game's own end moves the range on; the countdown below never stops it.
    player.StartRifleAssemblyGame(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_SniperMiniGameDone)));
    assemblySeconds = 20;
    assemblySoundPending = true;
    Callback_UpdateTimer();
}

// Shows the count and then lowers it, so between ticks the field stands one below the number on
// the screen. At 0 a plain text takes over and repeats every 30 frames, but its sound plays once.
void cShootingRange::Callback_UpdateTimer() {
    ClearCentredText();
    if (assemblySeconds > 0) {
        ShowTimedText(kAssemblyLine, Text(21), 30, assemblySeconds, kCountdownFrames, 3);
        PlaySound(assemblySeconds <= 10 ? 820 : 413, 127, 3, false, 0, 63);
    } else {
        ShowTimedText(kAssemblyLine, Text(23), 30, -1, kCountdownFrames, 3);
        if (assemblySoundPending) {
            PlaySound(kGoSound, 127, 3, false, 0, 63);
            assemblySoundPending = false;
        }
    }
    --assemblySeconds;
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_UpdateTimer)));
}

void cShootingRange::Callback_SniperMiniGameDone() {
    SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_StartSniperRifleRound));
}

void cShootingRange::State_StartSniperRifleRound() {
    // Locks the controls from the first frame, and its repeat keeps them locked while the bonus is
    // shown.
    Callback_Disable();
    TakePlayerControl(1, 0);
    StopText(kAssemblyLine);
    Player().OnOutOfAmmo(MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_OutOfAmmo)));
    // The count shown last, none once it had run out.
    bonusSeconds = assemblySeconds + 1 > 0 ? assemblySeconds + 1 : 0;
    // If 12 was the last number shown, the field holds 11 and the bonus is 12 seconds. After the
    // text for 0 the field is -1 or lower, and the bonus is 0.
    assembleBonus.Start(bonusSeconds,
                        MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_SniperRifleCountdown)));
}

// Repeats each frame, so the lock holds even if something else gives the controls back. Clearing
// the callbacks ends it.
void cShootingRange::Callback_Disable() {
    Player().SetControlLock(0, 1);
    SetPdaInputAllowed(false);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_Disable)));
}

// Adds 100 points for each bonus second, so 12 seconds bring 1200, once the bonus display has
// finished. The countdown then starts after 150 frames or with either skip button.
void cShootingRange::Callback_SniperRifleCountdown() {
    score += bonusSeconds * 100;
    const sCallbackHandle go = MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_SniperRifleGo));
    WaitFrames(150, go);
    OnPadButton(GetPad(0), kSkipButton, go);
    OnPadButton(GetPad(0), kSecondSkipButton, go);
}

void cShootingRange::Callback_SniperRifleGo() {
    // Drops the other two triggers, so a second press cannot start the countdown again. The
    // control lock's repeat is lost with them and is therefore started again in the next line.
    ClearAndWatch();
    Callback_Disable();
    assembleBonus.ClearTexts();
    ShowTimedText(kCountdownLine, Text(12), kCountdownY, -1, kCountdownFrames, kCountdownFont);
    PlaySound(kBeepSound, 127, 3, false, 0, 63);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_SniperTimer2)));
}

void cShootingRange::Callback_SniperTimer2() {
    ShowTimedText(kCountdownLine, Text(13), kCountdownY, -1, kCountdownFrames, kCountdownFont);
    PlaySound(kBeepSound, 127, 3, false, 0, 63);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_SniperTimer1)));
}

void cShootingRange::Callback_SniperTimer1() {
    ShowTimedText(kCountdownLine, Text(14), kCountdownY, -1, kCountdownFrames, kCountdownFont);
    PlaySound(kBeepSound, 127, 3, false, 0, 63);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(shootingrange::cShootingRange::Callback_SniperRifleReallyGo)));
}

void cShootingRange::Callback_SniperRifleReallyGo() {
    // Ends the repeating control lock; otherwise it would take the controls away again a frame
    // after they are returned below.
    ClearAndWatch();
    // The clock is created only now and runs at once, so the time spent on the rifle does not
    // count against the shooting.
    CreateTimerCounter();
    ShowTimedText(kCountdownLine, Text(15), kCountdownY, -1, 95, kCountdownFont);
    PlaySound(kGoSound, 127, 3, false, 0, 63);
    // Given after the assembly and not in State_LevelStart, which skips the weapon on this level.
    GiveLevelWeapon();
    const ScriptPlayer& player = Player();
    // The assembly's scene mode ends with the shooting: the player aims and
    // fires himself.
    player.SetCutsceneMode(false);
    player.SetControlState(false, false);
    RestorePlayerControl(0, 0);
    player.SetControlLock(1, 1);
    SetPdaInputAllowed(true);
    SetState(MVK_SCRIPT_FN(shootingrange::cShootingRange::State_DoWave));
}

// --- the timed texts -----------------------------------------------------------------------

void cShootingRange::ShowTimedText(int32_t slot, uint16_t textId, int32_t y, int32_t number, int32_t frames,
                                   int32_t font) {
    // A number of -1 means the text has none, and it is then measured without one. The line is
    // centred by that width, so the larger scale must be in force while it is measured and shown,
    // and is put back afterwards.
    cAnimatedText& line = texts[static_cast<size_t>(slot)];
    // The line is shown where it stands and taken away after its frames:
    // the slide's own wait is replaced by the removal.
    line.Show(0, textId, y, number, 0, 0, font);
    line.ClearCallbacks();
    SetTextScaleByDevice(1.5f, 1.5f);
    const std::array<int32_t, 1> values{number};
    const int32_t width = number == -1 ? GetTextWidth(font, textId) : GetFormattedTextWidth(font, textId, values);
    line.ShowInPlace(number, cAnimatedText::kCentreX - width / 2);
    SetTextScaleByDevice(1.0f, 1.0f);
    // The removal is the line's own callback, timed from here, so the caller need not remember to
    // take the text away.
    WaitFrames(frames, line.MakeCallback(MVK_SCRIPT_FN(cAnimatedText::CleanupText)));
}

namespace {

// Ties the script name to the class and makes Begin the method that starts a run.
cScriptModule<cShootingRange, &cShootingRange::Begin> gModule("CShootingRange");

}  // namespace

Script& ShootingRangeModule() { return gModule; }

}  // namespace shootingrange

// Has to run before the range can be launched by its descriptor number.
void RegisterShootingRangeModule() {
    RegisterOverlayModule(shootingrange::kDescriptor, shootingrange::ShootingRangeModule());
}
