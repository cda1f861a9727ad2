// The tank field's tables and rules, its target vehicles with their popup,
// the intro, the countdown, the run clock and the results screen.

#include <algorithm>

#include "engine/core/FrameCounters.h"
#include "engine/core/ProgressRecord.h"
#include "engine/renderer/Fonts.h"
#include "gui/controls/TouchLayer.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/pda/DeviceIdiom.h"
#include "missions/main/ContextHelp.h"
#include "missions/rampages/TankField.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/WorldProbes.h"

namespace tankfield {

namespace {

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kFadeFrames = 15;

// The order is the driving order: entry 0 is the first checkpoint, entry 38 the finish. The
// coordinates are 4.12 fixed point, so 6730588 is about 1643.2 units. The array takes its size
// from kCheckpoints, and a row left out would still compile and leave a checkpoint at the world
// origin, so change the table and the count together.
constexpr std::array<sFixedVector, kCheckpoints> kCheckpointTable{{
    {6730588, -1084579, 0}, {6730588, -1187020, 0}, {6823936, -1242685, 0}, {6823936, -1342504, 0},
    {6691020, -1395916, 0}, {6433546, -1488117, 0}, {6173900, -1522974, 0}, {6105251, -1708687, 0},
    {6107136, -1906155, 0}, {6128967, -1552793, 0}, {6312632, -1472102, 0}, {6233620, -1351680, 0},
    {5998305, -1351680, 0}, {5824512, -1336238, 0}, {5810667, -1133404, 0}, {5827624, -960184, 0},
    {6042214, -942080, 0},  {6307840, -1000407, 0}, {6307840, -1203814, 0}, {6369280, -1433600, 0},
    {6533529, -1433600, 0}, {6714941, -1378672, 0}, {6717440, -1222123, 0}, {6790799, -1024000, 0},
    {6963200, -967311, 0},  {6963200, -677355, 0},  {6963200, -509706, 0},  {7089274, -442695, 0},
    {7129743, -251535, 0},  {7371038, -220200, 0},  {7618560, -254853, 0},  {7589027, -423239, 0},
    {7417364, -464322, 0},  {7283220, -593960, 0},  {7147520, -731217, 0},  {7147520, -943800, 0},
    {7070760, -1024000, 0}, {6806650, -1024000, 0}, {6616514, -951091, 0},
}};

// A parked bonus target. Escape 0 makes Spawn stop before it creates a driver, so the escape point
// and drive value stay empty and are not used for driving.
constexpr sTargetRow Bonus(int32_t spawn, int32_t remove, sFixedVector spot, int32_t heading) {
    return {false, spawn, 0, remove, spot, heading, {}, 0};
}
constexpr sTargetRow Penalty(int32_t spawn, int32_t remove, sFixedVector spot, int32_t heading) {
    return {true, spawn, 0, remove, spot, heading, {}, 0};
}
// A target with a driver. An escape index above the spawn index leaves it waiting until Escape is
// called; an equal one sends it off within Spawn.
constexpr sTargetRow Runner(bool penalty, int32_t spawn, int32_t escape, int32_t remove, sFixedVector spot,
                            int32_t heading, sFixedVector to, int32_t drive) {
    return {penalty, spawn, escape, remove, spot, heading, to, drive};
}

// A target's slot is its row here: slots 0 to 24 are bonus targets and 25 to 30 penalties. Rows
// are not sorted by spawn checkpoint (38 is followed by 24), so a search for the targets due at a
// checkpoint can't stop at the first later row.
constexpr std::array<sTargetRow, kTargets> kTargetTable{{
    Bonus(5, 7, {6470942, -1476116, 0}, 340),
    Bonus(7, 11, {6078382, -1653227, 0}, 95),
    Bonus(7, 11, {6076538, -1751859, 0}, 20),
    Bonus(7, 11, {6127042, -1836072, 0}, 120),
    Runner(false, 10, 11, 13, {6307840, -1228800, 0}, 180, {6307840, -1538375, 0}, 6),
    Bonus(13, 16, {5868421, -1150730, 0}, 50),
    Runner(false, 12, 12, 15, {5730631, -1337876, 0}, 90, {6308126, -1353441, 0}, 6),
    Runner(false, 12, 13, 15, {5760778, -1368514, 0}, 90, {6308126, -1353441, 0}, 6),
    Runner(false, 14, 15, 19, {5750661, -930897, 0}, 90, {6721495, -941916, 0}, 6),
    Runner(false, 16, 17, 19, {6241239, -932904, 0}, 270, {5808619, -935034, 0}, 6),
    Bonus(17, 20, {6370426, -1009377, 0}, 40),
    Bonus(19, 21, {6297968, -1522769, 0}, 220),
    Runner(false, 20, 21, 23, {6715269, -1409024, 0}, 0, {6721495, -941916, 0}, 6),
    Runner(false, 20, 21, 24, {6718382, -1452032, 0}, 90, {7116840, -1452032, 0}, 6),
    Bonus(22, 25, {6788546, -1121812, 0}, 50),
    Bonus(22, 25, {6734725, -995778, 0}, 120),
    Runner(false, 28, 29, 32, {7213834, -139264, 0}, 90, {7905280, -139264, 0}, 120),
    Bonus(30, 33, {7686594, -339435, 0}, 60),
    Bonus(32, 35, {7311400, -446586, 0}, 10),
    Bonus(33, 35, {7204986, -544481, 0}, 340),
    Runner(false, 36, 37, 39, {6839541, -1031905, 0}, 270, {6313369, -962560, 0}, 15),
    Bonus(38, 39, {6600335, -888258, 0}, 0),
    Bonus(24, 26, {7030947, -803020, 0}, 5),
    Bonus(25, 27, {7033118, -640368, 0}, 350),
    Bonus(26, 29, {7135887, -444866, 0}, 340),
    Penalty(16, 18, {6055813, -961126, 0}, 40),
    Penalty(19, 21, {6311157, -1488609, 0}, 320),
    Runner(true, 20, 21, 23, {6791987, -1375068, 0}, 0, {6322216, -1375969, 0}, 6),
    Penalty(26, 29, {7074447, -478003, 0}, 140),
    Penalty(32, 35, {7358955, -428974, 0}, 240),
    Penalty(33, 35, {7236608, -510935, 0}, 40),
}};

const ScriptPlayer& Player() { return GetScriptPlayer(0); }
int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }

// Shared by the start of the intro and of the countdown. Neither of those classes lifts the lock
// again, so whoever starts them has to do it.
void LockPlayerForScene() {
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaInputAllowed(false);
}

// A results line centred on the 1024-wide screen.
ScriptTextRef ShowCentredLine(uint16_t text, int32_t y, std::span<const int32_t> values, int32_t font) {
    const int32_t x = (kScreenWidth - GetFormattedTextWidth(font, text, values)) / 2;
    return ShowScriptText(FormatText(text, values), x, y, font, kScreenWidth);
}

}  // namespace

std::span<const sFixedVector, kCheckpoints> Checkpoints() { return kCheckpointTable; }

int32_t FinishPropHeading(int32_t checkpoint) { return checkpoint == kCheckpoints - 1 ? 270 : 0; }

std::span<const sTargetRow, kTargets> TargetRows() { return kTargetTable; }

// The tests run from the slowest medal to the fastest and each success overwrites the one before,
// so the best medal earned wins: with no medal held, 18 seconds passes all three and gives level
// 3. Only a level above the held one counts: with level 2 held, 25 seconds wins nothing.
sVerdict JudgeRun(int32_t heldLevel, int32_t storedBest, int32_t seconds) {
    sVerdict verdict;
    if (heldLevel == 0 && seconds <= 45) verdict = {1, true, false};
    if (heldLevel < 2 && seconds <= 30) verdict = {2, true, false};
    if (heldLevel <= 2 && seconds <= 20) verdict = {3, true, false};
    // Set last, since each assignment above resets the whole verdict. A stored 0 means no time
    // yet. A medal and a new best are judged apart: 40 seconds against a stored 38 can win the
    // first medal without being a new best.
    verdict.newBest = seconds <= 45 && (storedBest == 0 || seconds < storedBest);
    return verdict;
}

// The limits match JudgeRun's, each time belonging to the better band: 45 gives 1355, 30 gives
// 1356 and 20 gives 1357. A stored time above 45 is treated like no time at all.
uint16_t BestTimeMessage(int32_t storedBest) {
    if (storedBest == 0 || storedBest > 45) return 1354;
    if (storedBest > 30) return 1355;
    if (storedBest > 20) return 1356;
    return 1357;
}

// The level is the medal already reached, so the seconds are those of the next one up: level 1
// gives 30, level 2 gives 20. On false, text and seconds are left untouched and the caller must
// not use them.
bool NextTargetLine(int32_t level, bool newBest, int32_t storedBest, uint16_t& text, int32_t& seconds) {
    switch (level) {
        case 3:
            if (newBest) return false;
            text = 1358;
            seconds = storedBest;
            return true;
        case 2: text = 1335; seconds = 20; return true;
        case 1: text = 1337; seconds = 30; return true;
        default: text = 1339; seconds = 45; return true;
    }
}

// --- the popup -----------------------------------------------------------------------------

void cPointDataDisplay::Show(const sFixedVector& wreck, bool bonusTarget) {
    // Both end frames are counted from the script frame of this call, and Update is run directly
    // so that the popup appears in this frame instead of the next.
    wreckPosition = wreck;
    bonus = bonusTarget;
    off = false;
    showing = false;
    WorldToScreen(wreckPosition, screenX, screenY);
    showing = true;
    endFrame = Now() + kShowFrames;
    steadyUntil = Now() + kSteadyFrames;
    Update();
}

void cPointDataDisplay::Update() {
    // Drops the wait already pending, so a Show during a running popup does not leave two chains
    // of updates toggling blink.
    ClearCallbacks();
    if (off || !showing) return;
    const int32_t now = Now();
    // The test is strict, so frame 60 after Show is still handled and the popup ends on frame 61.
    // All the state goes back to its resting values, with blink true so that the next Show starts
    // on a drawn frame.
    if (endFrame < now) {
        bonus = false;
        endFrame = 0;
        showing = false;
        blink = true;
        off = true;
        return;
    }
    // Counting Show's frame as 0, frames 0 to 44 are drawn whatever blink says. Blink still flips
    // on each of them, and after 45 flips it is false, so frame 45 is skipped, 46 drawn, 47
    // skipped and so on up to 60: 45 + 8 = 53 drawn frames.
    if (now < steadyUntil || blink) {
        SetTextScale(1.5f);
        // Projected again for each drawn frame, so the text stays over the wreck's point while the
        // camera moves.
        WorldToScreen(wreckPosition, screenX, screenY);
        const std::array<int32_t, 1> seconds{kTimeBonusSeconds};
        ShowScriptText(FormatText(bonus ? 1346 : 1345, seconds), screenX, screenY, 2, kScreenWidth, 1);
        // The text scale is a shared setting, so it has to go back to 1 before other text is
        // drawn.
        SetTextScale(1.0f);
        ++drawnFrames;
        blink = !blink;
    } else {
        blink = true;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(tankfield::cPointDataDisplay::Update)));
}

// --- the target vehicles -------------------------------------------------------------------

void cTargetVehicle::Spawn(int32_t slot, const ModelRequest& model, const sCallbackHandle& death, bool blipNow) {
    // The slot must be 0 to 30; the index is not checked. The row is copied into members because
    // Escape, AddBlip and HaveDied run later from callbacks that carry no slot.
    const sTargetRow& row = kTargetTable[static_cast<size_t>(slot)];
    penalty = row.penalty;
    spawnIndex = row.spawn;
    escapeIndex = row.escape;
    removalIndex = row.remove;
    escapePoint = row.escapePoint;
    driveValue = row.driveValue;
    vehicle = creation::CreateVehicle(model, 0, 0, 0);
    vehicle.SetPosition(row.spot, 0, 0);
    vehicle.SetHeading(row.heading);
    vehicle.SetDoorsLocked(true);
    vehicle.SetHealth(190);
    vehicle.SetDamagePercent(200);
    vehicle.SetMoverBit0Inverse(1);
    active = true;
    deathHandle = death;
    if (blipNow) {
        AddBlip();
    } else {
        // The mark comes 10 frames later for a penalty and 20 for a bonus target. The target may
        // be destroyed in that time, which is why AddBlip tests the vehicle again.
        WaitFrames(penalty ? 10 : 20, MakeCallback(MVK_SCRIPT_FN(tankfield::cTargetVehicle::AddBlip)));
    }
    vehicle.SetColour(penalty ? 24 : 23);
    vehicle.OnDeath(MakeCallback(MVK_SCRIPT_FN(tankfield::cTargetVehicle::HaveDied)));
    // Parked targets are finished here. What follows gives a runner its driver, and turns it to
    // its escape point whatever heading the row gave.
    if (escapeIndex == 0) return;
    vehicle.TurnToFacePoint(escapePoint);
    vehicle.SetDoorsLocked(false);
    driver = creation::CreatePedInVehicle(1, vehicle, 0, 0, 0);
    driver.SetCashDrop(0);
    vehicle.SetDoorsLocked(true);
    // A row with spawn 12 and escape 12 drives off at once; one with 12 and 13 waits for a later
    // call to Escape.
    if (escapeIndex == spawnIndex) Escape();
}

void cTargetVehicle::AddBlip() {
    // Makes a second call harmless: a mark that exists is kept, and a dead or removed vehicle gets
    // none.
    if (!vehicle.IsValid() || blip.IsValid() || !vehicle.IsAlive()) return;
    blip = CreateMarkerOnEntity(vehicle, 4, 1);
    ConfigureMarker(blip, penalty ? 9 : 5, 0, 3072, 0);
}

void cTargetVehicle::Escape() {
    vehicle.DriveToPosition(escapePoint, true, false, 0, 163840, 4096);
    vehicle.SetDriveSpeed(driveValue);
    // 12288 is 3 units in 4.12, so the runner counts as gone once it is that near its escape point
    // and need not hit it exactly.
    vehicle.OnNearPoint(escapePoint, 12288, MakeCallback(MVK_SCRIPT_FN(tankfield::cTargetVehicle::HaveEscaped)));
}

// The death handle is not fired, so a target that gets away brings neither bonus nor penalty.
void cTargetVehicle::HaveEscaped() { Remove(false); }

void cTargetVehicle::HaveDied() {
    // The order matters: the position is read while the vehicle handle is still held, and the
    // death handle fires while the target is still active. Remove then clears both. The popup is a
    // process of its own, so it plays on after the target has dropped its callbacks.
    popup.Show(vehicle.GetPosition(), !penalty);
    deathHandle.Fire();
    Remove(false);
}

// Callbacks go first, so a delayed blip, a death or an arrival can't call into a target being
// emptied. Each handle is tested, so a slot that was never spawned or is already removed can be
// passed. With false the vehicle handle is only reset, not deleted, as after a death or an escape.
void cTargetVehicle::Remove(bool deleteVehicle) {
    ClearCallbacks();
    if (blip.IsValid()) blip.Clear();
    if (driver.IsValid()) driver.Delete(0);
    if (vehicle.IsValid()) {
        if (deleteVehicle) {
            vehicle.Delete(0);
        } else {
            vehicle.Reset();
        }
    }
    active = false;
}

// --- the intro -----------------------------------------------------------------------------

cCutscene_Intro::~cCutscene_Intro() { delete fade; }

void cCutscene_Intro::Start(const sCallbackHandle& done, const ModelRequest& model) {
    LockPlayerForScene();
    doneHandle = done;
    targetModel.Request(model.GetIndex());
    slot = LoadSequence(kIntroSequence, 70);
    // Both sequence events lead to the same ending. EndOfCutscene clears the callbacks first, so
    // the second event does not start the closing fade again.
    const sCallbackHandle over = SeqMakeCallback(MVK_SCRIPT_FN(tankfield::cCutscene_Intro::EndOfCutscene));
    SetSequenceCallback(slot, 27, over);
    SetSequenceCallback(slot, 28, over);
    SetSequenceFlags(slot, false, false);
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(tankfield::cCutscene_Intro::SceneIn_Setup)),
                          MakeCallback(MVK_SCRIPT_FN(tankfield::cCutscene_Intro::SceneIn_Finished)), 0, 1, kFadeFrames);
}

void cCutscene_Intro::SceneIn_Setup() {
    TakePlayerControl(1, 0);
    const std::span<const sFixedVector, kCheckpoints> course = Checkpoints();
    // The next checkpoint's marker has to exist first, because the race marker for checkpoint 0 is
    // attached to it.
    nextMarker = CreateMarkerAtPosition(course[1], 1, 1);
    ConfigureMarker(nextMarker, 8, 0, 2048, 0);
    nextMarker.SetDisplayOption(0);
    nextMarker.SetRadius(6144);
    checkpointMarker = CreateMarkerAtPosition(course[0], 1, 1);
    checkpointMarker = CreateRaceMarkerAttached(course[0], nextMarker);
    checkpointMarker.SetRadius(40960);
    previewVehicle = creation::CreateVehicle(targetModel, 0, 0, 0);
    // The same spot and heading as the runner in slot 20, with the colour and blip style Spawn
    // gives a bonus target, so the preview looks like one met during the run.
    previewVehicle.SetPosition(kPreviewSpot, 0, 0);
    previewVehicle.SetHeading(270);
    previewVehicle.SetColour(23);
    vehicleBlip = CreateMarkerOnEntity(previewVehicle, 4, 1);
    ConfigureMarker(vehicleBlip, 5, 0, 3072, 0);
    ClearAllObjectives();
}

void cCutscene_Intro::SceneIn_Finished() { PlaySequence(slot, -1, 7, true, false, true, true); }

void cCutscene_Intro::EndOfCutscene() {
    ClearCallbacks();
    StartFadeOutAndFadeIn(fade, MakeCallback(MVK_SCRIPT_FN(tankfield::cCutscene_Intro::SceneOut_Setup)),
                          MakeCallback(MVK_SCRIPT_FN(tankfield::cCutscene_Intro::SceneOut_Finished)), 1, 0, kFadeFrames);
}

// Takes away what SceneIn_Setup placed, before the run creates its own markers and targets. The
// caller hears of the end only from SceneOut_Finished, after this.
void cCutscene_Intro::SceneOut_Setup() {
    checkpointMarker.Clear();
    nextMarker.Clear();
    vehicleBlip.Clear();
    if (previewVehicle.IsValid()) previewVehicle.Delete(0);
}

void cCutscene_Intro::SceneOut_Finished() { doneHandle.Fire(); }

// --- the countdown -------------------------------------------------------------------------

void cCountdown::ShowStep(uint16_t text, int32_t sound) {
    ClearCentredText();
    RemoveScriptText(shown);
    shown = ShowCountdownText(text, 512 - GetTextWidth(5, text) / 2, 334, 5, kScreenWidth);
    PlaySound(sound, 127, 2, false, 0, 63);
}

void cCountdown::Start() {
    LockPlayerForScene();
    // All five steps are timed from this call, one per second at 30 frames a second. goHandle is
    // not a parameter, so it must be set before frame 90. Calling Clear early also cancels the
    // steps still waiting, Go among them.
    WaitFrames(0, MakeCallback(MVK_SCRIPT_FN(tankfield::cCountdown::Three)));
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(tankfield::cCountdown::Two)));
    WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(tankfield::cCountdown::One)));
    WaitFrames(90, MakeCallback(MVK_SCRIPT_FN(tankfield::cCountdown::Go)));
    WaitFrames(120, MakeCallback(MVK_SCRIPT_FN(tankfield::cCountdown::Clear)));
}

void cCountdown::Three() { ShowStep(274, 700); }
void cCountdown::Two() { ShowStep(275, 700); }
void cCountdown::One() { ShowStep(276, 700); }

void cCountdown::Go() {
    ShowStep(134, 701);
    // The run starts here while the last step stays on screen for another 30 frames. Callbacks
    // must not be cleared at this point, or Clear would never come to take the text away.
    goHandle.Fire();
}

void cCountdown::Clear() {
    ClearCallbacks();
    ClearCentredText();
    RemoveScriptText(shown);
}

// --- the run clock -------------------------------------------------------------------------

void cVisibleTimer::Start(const sCallbackHandle& limitHit, int32_t frames) {
    limitHandle = limitHit;
    limitFrames = frames;
    // Whole seconds, rounded down: 108000 frames give 3600.
    limitSeconds = frames / 30;
    // The counter is handed the address of limitFrames, which is why the limit is kept in a member
    // and not read from the parameter.
    clock.Create(MissionHudLeftX(), IsPhoneDevice() ? 200 : 160, 1, 119, &limitFrames, nullptr, 0);
    WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(tankfield::cVisibleTimer::CheckTimer)));
}

// Polls by setting a new wait each time, so the limit can be noticed up to 10 frames late. Once it
// is reached no new wait is set, so the handle fires a single time.
void cVisibleTimer::CheckTimer() {
    ClearCallbacks();
    if (clock.GetSeconds() < limitSeconds) {
        WaitFrames(kPollFrames, MakeCallback(MVK_SCRIPT_FN(tankfield::cVisibleTimer::CheckTimer)));
        return;
    }
    limitHandle.Fire();
}

// --- the results ---------------------------------------------------------------------------

void cCutscene_Outro::Start(const sCallbackHandle& setup, const sCallbackHandle& verdict, int32_t medal,
                            int32_t finalMin, int32_t finalSec, int32_t rawMin, int32_t rawSec, int32_t bonuses,
                            int32_t penalties, bool best) {
    Player().SetControlLock(0, 1);
    const Vehicle vehicle = Player().GetVehicle();
    if (vehicle.IsValid()) vehicle.BringToStop(false);
    // Everything is stored before Setup, which runs within this same call and fires the setup
    // handle straight away.
    setupHandle = setup;
    verdictHandle = verdict;
    medalLevel = medal;
    finalMinutes = finalMin;
    finalSeconds = finalSec;
    rawMinutes = rawMin;
    rawSeconds = rawSec;
    bonusCount = bonuses;
    penaltyCount = penalties;
    newBest = best;
    FadeOutNow(GetPlayer(0), kFadeFrames, true, false);
    Setup();
}

void cCutscene_Outro::Setup() {
    ClearCallbacks();
    setupHandle.Fire();
    ClearAllObjectives();
    BeginScriptCameraShot(GetPlayer(0), false, 0);
    TouchControlLayer::EnterScriptMode(2, 88);
    // The camera is placed after the setup handle has fired, so it is set around wherever that
    // handler left the player or the vehicle.
    SetCameraAtStart();
}

void cCutscene_Outro::SetCameraAtStart() {
    const Vehicle vehicle = Player().GetVehicle();
    // The casts give both branches one type, so the reference binds to the vehicle or the player
    // itself without a copy. The camera stands 10, 10 and 13 units off and looks at a point 2
    // units below.
    const Entity& anchor = vehicle.IsValid() ? static_cast<const Entity&>(vehicle) : static_cast<const Entity&>(Player());
    SetStaticCamera(GetPlayer(0), anchor.GetOffsetPosition({10 * 4096, 10 * 4096, 13 * 4096}),
                    anchor.GetOffsetPosition({0, 0, -2 * 4096}), 0, 0);
    SetState(MVK_SCRIPT_FN(tankfield::cCutscene_Outro::State1));
}

void cCutscene_Outro::State1() {
    ClearCallbacks();
    // Seconds are split into digits so that a leading zero shows: 1 minute 5 seconds becomes 1, 0,
    // 5. Kept in a member because ShowAll shows the line again.
    rawArgs = {rawMinutes, rawSeconds / 10, rawSeconds % 10};
    lines[0] = ShowCentredLine(1341, 100, rawArgs, 5);
    WaitFrames(kLineFrames, MakeCallback(MVK_SCRIPT_FN(tankfield::cCutscene_Outro::State2)));
}

void cCutscene_Outro::State2() {
    const std::array<int32_t, 2> values{bonusCount, kTimeBonusSeconds};
    lines[1] = ShowCentredLine(1343, 140, values, 2);
    WaitFrames(kLineFrames, MakeCallback(MVK_SCRIPT_FN(tankfield::cCutscene_Outro::State3)));
}

void cCutscene_Outro::State3() {
    const std::array<int32_t, 2> values{penaltyCount, kTimeBonusSeconds};
    lines[2] = ShowCentredLine(1344, 160, values, 2);
    WaitFrames(kLineFrames, MakeCallback(MVK_SCRIPT_FN(tankfield::cCutscene_Outro::State4)));
}

// Removes the old lines before showing them anew; otherwise their references would be overwritten
// and the old text could no longer be taken down. It needs rawArgs from State1.
void cCutscene_Outro::ShowAll() {
    ClearLines();
    ClearCentredText();
    lines[0] = ShowCentredLine(1341, 100, rawArgs, 5);
    const std::array<int32_t, 2> bonuses{bonusCount, kTimeBonusSeconds};
    lines[1] = ShowCentredLine(1343, 140, bonuses, 2);
    const std::array<int32_t, 2> penalties{penaltyCount, kTimeBonusSeconds};
    lines[2] = ShowCentredLine(1344, 160, penalties, 2);
}

void cCutscene_Outro::ShowFinalTime() {
    finalArgs = {finalMinutes, finalSeconds / 10, finalSeconds % 10};
    lines[3] = ShowCentredLine(1333, 189, finalArgs, 5);
    if (newBest) lines[4] = ShowCountdownText(1359, (kScreenWidth - GetTextWidth(2, 1359)) / 2, 229, 2, kScreenWidth);
    // Level 0 means this run won no medal, so the level already held decides the next target: with
    // level 1 held, the line asks for 30 seconds.
    if (medalLevel == 0) medalLevel = GetActivityMedalLevel(kActivity);
    uint16_t text = 0;
    int32_t target = 0;
    // The stored best matters only at level 3 without a new best, so it makes no difference here
    // whether a new best has been saved yet.
    if (!NextTargetLine(medalLevel, newBest, cProgressRecord::GetSingleValue(kBestTimeEntry), text, target)) return;
    // The operators run left to right: 45 gives 0 minutes, 45 / 10 = 4 and 45 % 10 = 5.
    targetArgs = {target / 60, target % 60 / 10, target % 60 % 10};
    lines[5] = ShowCentredLine(text, 742, targetArgs, 2);
}

void cCutscene_Outro::State4() {
    ClearCallbacks();
    ShowAll();
    ShowFinalTime();
    // The timer (10 seconds) and either button lead to Finished, which clears the other two. The
    // buttons are armed only now, so the earlier lines can't be skipped.
    WaitFrames(kShowFrames, MakeCallback(MVK_SCRIPT_FN(tankfield::cCutscene_Outro::Finished)));
    const sCallbackHandle next = MakeCallback(MVK_SCRIPT_FN(tankfield::cCutscene_Outro::Finished));
    OnPadButton(GetPad(0), 42, next);
    OnPadButton(GetPad(0), 43, next);
}

void cCutscene_Outro::Finished() {
    ClearCallbacks();
    const sCallbackHandle next = MakeCallback(MVK_SCRIPT_FN(tankfield::cCutscene_Outro::Cleanup));
    // A screen that is already dark goes straight to the clean-up; otherwise a fade comes first
    // and calls it.
    if (IsFadedOut(GetPlayer(0), true, false)) {
        Cleanup();
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, next, true, true);
}

void cCutscene_Outro::Cleanup() {
    ClearCallbacks();
    ClearAllObjectives();
    ClearCentredText();
    ClearLines();
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(tankfield::cCutscene_Outro::EndOfCutscene)));
}

void cCutscene_Outro::EndOfCutscene() {
    TouchControlLayer::LeaveScriptMode();
    EndScriptCameraShot(GetPlayer(0), 1, 1);
    // Fired last, once touch mode and camera are handed back. This class never fades in or lifts
    // the control lock, so the verdict's handler has to see to both.
    verdictHandle.Fire();
}

void cCutscene_Outro::ClearLines() {
    for (ScriptTextRef& line : lines) RemoveScriptText(line);
}

}  // namespace tankfield
