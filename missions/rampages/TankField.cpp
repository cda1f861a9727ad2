/*
 * Runs a timed checkpoint course driven in a tank, from set-up through the countdown to the medal
 * and the final report. Control passes between steps by SetState, WaitFrames and callback handles.
 * Stage1 is the hub, entered again whenever the player reaches the current checkpoint area, and
 * StepCheckpoint under it moves the markers and the target vehicles on. Two clocks run side by
 * side, one altered by bonuses and penalties and one left as raw time. The finish, the time limit
 * and the failures meet in Passed or Failed, and the mission ends in CleanupFadedIn or ReportEnd.
 * Steps that call ClearCallbacks must register again whatever they still need.
 */
#include "missions/rampages/TankField.h"

#include "engine/core/ProgressRecord.h"
#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/pda/DeviceIdiom.h"
#include "missions/main/ContextHelp.h"
#include "missions/main/PlayerCarPreserver.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/StatisticsCommands.h"

namespace tankfield {

namespace {

constexpr int32_t kFadeFrames = 15;
constexpr int32_t kFullHealth = 255;
constexpr int32_t kCheckpointRadius = 40960;
constexpr int32_t kTargetSpotRadius = 12288;
// A tenth of the checkpoint radius, handed to the containment tests in StepCheckpoint.
constexpr int32_t kInsideTolerance = 4096;
constexpr int32_t kPreserveRadius = 30 * 4096;
constexpr int32_t kFinishPropClass = 137;
constexpr int32_t kFinishPropRaise = 2048;
constexpr int32_t kObjectiveFrames = 210;
// Delay between leaving the arena or entering water and the Failed step; leaving the tank or
// quitting fails without it.
constexpr int32_t kFailWaitFrames = 30;
constexpr int32_t kCannonHelpTopic = 7;
constexpr int32_t kCannonHelpFrames = 240;
constexpr int32_t kCannonHelpDelay = 40;

const ScriptPlayer& Player() { return GetScriptPlayer(0); }

}  // namespace

// --- the start -----------------------------------------------------------------------------

void cTankField::LockPlayer(bool pda) {
    // The exact mirror of UnlockPlayer, so a setting added to one needs its opposite in the other.
    // Set-up repeats the lock at several steps, which is harmless because it sets fixed values and
    // counts nothing. The clean-up passes false and leaves PDA input as it stands.
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    if (pda) SetPdaInputAllowed(false);
}

void cTankField::UnlockPlayer(bool pda) {
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(false);
    player.SetControlLock(1, 1);
    player.SetControlState(false, false);
    if (pda) SetPdaInputAllowed(true);
}

// Continues with next once the screen is dark. If it is dark already there is no fade to wait for,
// so the handler is called directly and runs before this method returns; callers therefore make
// this their last statement. A receiver that no longer resolves is skipped and nothing follows.
void cTankField::FadeOutInto(const sCallbackHandle& next) {
    if (IsFadedOut(GetPlayer(0), true, false)) {
        if (auto* receiver = next.receiver.Get<cEventHandler>()) receiver->HandleEvent(next.Index());
        return;
    }
    FadeOut(GetPlayer(0), kFadeFrames, next, true, true);
}

void cTankField::Begin() {
    // Death and arrest end the run through the plain failure from any
    // state; the clean-up's own steps carry on for a player out of play.
    NameEndPaths(MVK_SCRIPT_FN(tankfield::cTankField::Failed), MVK_SCRIPT_FN(tankfield::cTankField::Passed),
                 MVK_SCRIPT_FN(tankfield::cTankField::CleanupFadedOut),
                 MVK_SCRIPT_FN(tankfield::cTankField::CleanupFadedOutLoadedVazuvar),
                 MVK_SCRIPT_FN(tankfield::cTankField::CleanupFadedOutCreateVazuvar),
                 MVK_SCRIPT_FN(tankfield::cTankField::AwardMedal),
                 MVK_SCRIPT_FN(tankfield::cTankField::CleanupFadedIn));
    LoadMissionText(kTextTable);
    tankModel.Request(kTankModel);
    bonusModel.Request(kBonusModel);
    penaltyModel.Request(kPenaltyModel);
    ClearAllObjectives();
    LockPlayer(true);
    FadeOutInto(MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::LoadingResources)));
}

// The models were requested in Begin, so their loading overlaps the fade; DoSetup creates vehicles
// from them and must not run earlier.
void cTankField::LoadingResources() { OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::DoSetup))); }

void cTankField::DoSetup() {
    // The results and counters must be cleared before play: PassedOrFailed, Cleanup and ReportEnd
    // choose their path from these flags alone, and a failReason left at 2 would report a boundary
    // failure.
    checkpointIndex = 0;
    penaltyCount = 0;
    bonusCount = 0;
    failReason = 0;
    passed = false;
    finished = false;
    newBest = false;
    medalWon = false;
    medalLevel = 0;
    medalAwarded = false;

    const ScriptPlayer& player = Player();
    ContextHelp().SetHold(true);
    // Read before the level is set to zero below; both ending paths put this value back, so
    // swapping the order would restore zero.
    savedWantedLevel = player.GetWantedLevel();
    player.SetPercentParam(10);
    player.SetWantedLevel(0, false, true, true);
    player.SetMaxWantedLevel(0);
    SetAmbientTaxisEnabled(false, false, false, false);

    arena.SetCentreSize(kArenaCentre, kArenaHalfSizes);
    // Generators and nodes go off before the area is cleared, so that nothing new is fed in behind
    // the clearing. Both ending paths switch them on again.
    arena.SetCarGensOff(true);
    arena.SetNodesOff(true);
    arena.Clear(true, true, false, false, false);
    ClearCourseAreas();
    InitTargetTable();

    // A player who arrives in a vehicle of the tank category keeps it, moved to the start and
    // repaired; otherwise CreateTank makes one and seats the player. Either way the tank handle is
    // set before OnEnterState hangs the failure events on it.
    const Vehicle current = player.GetVehicle();
    if (current.IsValid() && current.GetCategory() == kTankCategory) {
        tank = current;
        tank.SetPosition(kTankStart, 0, 0);
        tank.TurnToFacePoint(Checkpoints()[0]);
        tank.SetHealth(kFullHealth);
    } else {
        CreateTank();
    }
    LockPlayer(true);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    SetState(MVK_SCRIPT_FN(tankfield::cTankField::FinishSetUp));
}

void cTankField::ClearCourseAreas() {
    Area around;
    // The same radius as the live checkpoints, so the whole trigger zone of each is emptied. One
    // Area object is reused, its centre and radius overwritten for every spot.
    for (const sFixedVector& point : Checkpoints()) {
        around.SetCentreRadius(point, kCheckpointRadius);
        around.Clear(true, true, false, false, false);
    }
    for (const sTargetRow& row : TargetRows()) {
        around.SetCentreRadius(row.spot, kTargetSpotRadius);
        around.Clear(true, true, false, false, false);
    }
}

// Copies the fixed rows into the working slots, matched by position, so the row table needs at
// least as many entries as targets has. Every slot starts inactive, which is what lets
// UpdateTargets spawn it later.
void cTankField::InitTargetTable() {
    for (size_t slot = 0; slot < targets.size(); ++slot) {
        const sTargetRow& row = TargetRows()[slot];
        cTargetVehicle& target = targets[slot];
        target.penalty = row.penalty;
        target.spawnIndex = row.spawn;
        target.escapeIndex = row.escape;
        target.removalIndex = row.remove;
        target.escapePoint = row.escapePoint;
        target.driveValue = row.driveValue;
        target.active = false;
    }
}

void cTankField::CreateTank() {
    tank = creation::CreateVehicle(tankModel, 0, 0, 0);
    tank.SetPosition(kTankStart, 1, 0);
    // Turned only after it is placed, because the direction to the first checkpoint depends on
    // where the tank stands.
    tank.TurnToFacePoint(Checkpoints()[0]);
    tank.SetHealth(kFullHealth);
    Player().WarpIntoVehicle(tank, 0, 0);
    Area near;
    near.SetCentreRadius(kTankStart, kPreserveRadius);
    // The offset is taken from the tank's own placement, so this has to follow the positioning and
    // turning above. Only a preserved car within kPreserveRadius of the start is moved.
    MovePreservedCarIfInArea(near, tank.GetOffsetPosition({0, -25 * 4096, 0}), 999);
}

void cTankField::FinishSetUp() {
    // The intro carries the flow from here: StartRace runs when it calls the handle back.
    intro.Start(MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::StartRace)), bonusModel);
}

void cTankField::StartRace() {
    RestorePlayerControl(0, 1);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    BeginScriptCameraShot(GetPlayer(0), true, 0);
    LockPlayer(true);
    // Shows the first markers before the countdown. The limit of 5 only has to exceed the next
    // index: at index 0, 0 + 1 < 5 holds, so a current and a following marker appear and no finish
    // prop. The wait below must come after this call, since StepCheckpoint begins by clearing
    // callbacks.
    StepCheckpoint(5);
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::Countdown)));
}

void cTankField::Countdown() {
    LockPlayer(true);
    QueuePlayerCameraMode(GetPlayer(0), 0);
    countdown.Start();
    countdown.goHandle = MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::Go));
}

void cTankField::Go() {
    EndScriptCameraShot(GetPlayer(0), 1, 1);
    UnlockPlayer(true);
    // secondClock is given the address of this field, so the value must live as long as the clock
    // does; a local variable would not do.
    timeLimit = kTimeLimitFrames;
    // This clock takes the bonuses and penalties, its limit ends the run, and its reading is the
    // one judged. secondClock below carries no limit callback and supplies the raw time for the
    // outro.
    visibleTimer.Start(MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::TimerLimitHit)), kTimeLimitFrames);
    secondClock.Create(MissionHudLeftX(), IsPhoneDevice() ? 224 : 184, 1, 119, &timeLimit, nullptr, 0);
    secondClock.SetValue(0);
    SetState(MVK_SCRIPT_FN(tankfield::cTankField::Stage1Setup));
}

void cTankField::Stage1Setup() {
    const int32_t best = cProgressRecord::GetSingleValue(kBestTimeEntry);
    PrintCentredText(BestTimeMessage(best), 0, kObjectiveFrames, 0);
    PrintObjective(1329, kObjectiveFrames, true, true);
    SetState(MVK_SCRIPT_FN(tankfield::cTankField::Stage1));
}

void cTankField::Stage1() {
    // True means the last checkpoint is behind the player and the run goes to judging. Otherwise
    // callbacks have just been cleared, so everything below is set up again on every pass, ending
    // with the area event that leads back here.
    if (StepCheckpoint(kCheckpoints)) {
        SetState(MVK_SCRIPT_FN(tankfield::cTankField::OddjobFinished));
        return;
    }
    visibleTimer.limitHandle = MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::TimerLimitHit));
    const sCallbackHandle quit = MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::Quit));
    // The prompt is set up once per run; later passes only give it a fresh quit handle.
    if (!quitPromptStarted) {
        quitPromptStarted = true;
        quitPrompt.Setup(quit);
    } else {
        quitPrompt.SetHandle(quit);
    }
    OnEnterState();
    Player().OnEnterArea(checkpointArea, MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::Stage1)));
}

// --- the course ----------------------------------------------------------------------------

bool cTankField::StepCheckpoint(int32_t limit) {
    // Takes the player past the current checkpoint if it has been reached, then makes sure the
    // markers for the one now due exist. Returns true when the index reaches limit or the end of
    // the table. Since it clears all callbacks first, a caller must register its own afterwards.
    ClearCallbacks();
    const std::span<const sFixedVector, kCheckpoints> course = Checkpoints();
    cEntity* player = Player().GetEntity();
    // The marker test keeps a checkpoint from counting before it has been placed; on the first
    // call the area has no centre from this method yet.
    if (checkpointMarker.IsValid() && checkpointArea.ContainsEntity(player, kInsideTolerance)) {
        checkpointArea.Clear();
        checkpointMarker.Clear();
        // The old following marker points at what is now the current checkpoint, so it is dropped
        // and rebuilt one place further on.
        if (nextMarker.IsValid()) nextMarker.Clear();
        if (finishProp.IsValid()) finishProp.Delete(0);
        PlaySound(320, 127, 2, false, 0, 63);
        ++checkpointIndex;
        // Called after the index has gone up, so targets are matched against the number of
        // checkpoints passed, not the entry just left.
        UpdateTargets();
        if (checkpointIndex == limit) return true;
    }
    // The course is complete only at the full limit; the preview's short
    // one stops before the end of the table.
    if (checkpointIndex >= kCheckpoints) return true;
    const sFixedVector& current = course[static_cast<size_t>(checkpointIndex)];
    if (!checkpointMarker.IsValid()) {
        checkpointArea.SetCentreRadius(current, kCheckpointRadius);
        checkpointMarker = CreateMarkerAtPosition(current, 1, 1);
    }
    // Every checkpoint but the last within limit gets a second marker ahead and is linked to it.
    // With a limit of 20, index 18 still gets one, as 19 < 20, while index 19 takes the finish
    // branch with its own marker setting and prop. The bound also keeps the read of the next entry
    // inside the table.
    if (checkpointIndex + 1 < limit) {
        if (!nextMarker.IsValid()) {
            nextMarker = CreateMarkerAtPosition(course[static_cast<size_t>(checkpointIndex + 1)], 1, 1);
            ConfigureMarker(nextMarker, 8, 0, 2048, 0);
            nextMarker.SetDisplayOption(0);
            nextMarker.SetRadius(6144);
        }
        checkpointMarker = CreateRaceMarkerAttached(current, nextMarker);
    } else {
        checkpointMarker.MakeAtPosition(1, current);
        ConfigureMarker(checkpointMarker, 11, 0, 4096, 0);
        if (!finishProp.IsValid()) {
            finishProp = creation::CreateDynamicProp(kFinishPropClass, 0);
            if (finishProp.IsValid()) {
                finishProp.SetPosition({current.x, current.y, current.z + kFinishPropRaise}, 0, 0);
                finishProp.SetHeading(FinishPropHeading(checkpointIndex));
            }
        }
    }
    checkpointMarker.SetRadius(kCheckpointRadius);
    // A player already inside the new area might not raise an enter event, so the step is taken at
    // once. The recursion ends because each such call raises the index by one until limit or the
    // table's end is reached.
    if (checkpointArea.ContainsEntity(player, kInsideTolerance)) return StepCheckpoint(limit);
    return false;
}

// --- the targets ---------------------------------------------------------------------------

void cTankField::UpdateTargets() {
    // Each slot is compared with the number of checkpoints passed. A row with spawn 3, escape 5
    // and remove 7 appears as the third checkpoint is passed, flees at the fifth and is taken away
    // at the seventh. The number is at least 1 here, so a row with spawn 0 would not appear.
    for (targetCursor = 0; targetCursor < kTargets; ++targetCursor) {
        cTargetVehicle& target = targets[static_cast<size_t>(targetCursor)];
        // Made only for a slot that takes it: the process has ten callback
        // entries, and the penalty's is not needed before a penalty vehicle
        // is out.
        const auto death = [&] {
            return target.penalty ? MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::DoTimePenalty))
                                  : MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::DoTimeBonus));
        };
        if (target.active) {
            // StepCheckpoint has just cleared the callbacks, so vehicles already out need a new
            // death handle or their destruction would go uncounted.
            target.deathHandle = death();
            // Escape is tested first: a row with equal escape and removal numbers flees and is not
            // removed at that step.
            if (target.escapeIndex == checkpointIndex) {
                target.Escape();
            } else if (target.removalIndex == checkpointIndex) {
                target.Remove(false);
            }
            continue;
        }
        if (target.spawnIndex != checkpointIndex) continue;
        target.Spawn(targetCursor, target.penalty ? penaltyModel : bonusModel, death(), false);
        // The explanation is shown for the first vehicle of each kind only; the cannon help
        // follows the first bonus one after a short delay.
        if (target.penalty && !penaltyHelpShown) {
            PrintObjective(1331, kObjectiveFrames, true, true);
            penaltyHelpShown = true;
        }
        if (!target.penalty && !bonusHelpShown) {
            PrintObjective(1330, kObjectiveFrames, true, true);
            bonusHelpShown = true;
            WaitFrames(kCannonHelpDelay, MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::DisplayCannonHelp)));
        }
    }
}

void cTankField::DisplayCannonHelp() { ContextHelp().ShowHelpById(kCannonHelpTopic, true, true, kCannonHelpFrames); }

void cTankField::DoTimeBonus() {
    HudCounter& first = visibleTimer.clock;
    // A bonus lowers the elapsed time. With 4 seconds on the clock and a larger bonus the
    // difference is negative, so zero is written instead.
    const int32_t seconds = first.GetSeconds() - kTimeBonusSeconds;
    first.SetSeconds(seconds < 1 ? 0 : seconds);
    secondClock.SetSeconds(secondClock.GetSeconds());
    ++bonusCount;
}

void cTankField::DoTimePenalty() {
    PrintObjective(1331, kObjectiveFrames, true, true);
    HudCounter& first = visibleTimer.clock;
    // The clock runs upwards towards the limit, so adding seconds worsens the result and brings
    // the time limit closer.
    first.SetSeconds(first.GetSeconds() + kTimeBonusSeconds);
    secondClock.SetSeconds(secondClock.GetSeconds());
    ++penaltyCount;
}

// Can run more than once in a run, from the outro's callback and again from the clean-up, so
// Remove has to accept a slot that is already empty.
void cTankField::RemoveTargets() {
    for (cTargetVehicle& target : targets) target.Remove(true);
}

void cTankField::CleanupTargets() { RemoveTargets(); }

// --- the finish ----------------------------------------------------------------------------

void cTankField::TimerLimitHit() { SetState(MVK_SCRIPT_FN(tankfield::cTankField::OddjobFinished)); }

// Reached both by completing the course and by hitting the time limit; either way the time is
// judged rather than failed outright. Clearing callbacks first keeps a late death or water event
// from starting a second ending.
void cTankField::OddjobFinished() {
    ClearCallbacks();
    TakePlayerControl(0, 0);
    quitPrompt.Stop();
    int32_t firstMinutes = 0;
    int32_t firstSeconds = 0;
    visibleTimer.clock.GetMinutesSeconds(firstMinutes, firstSeconds);
    // The adjusted time, bonuses and penalties included, is what JudgeRun compares and what is
    // stored as the record.
    const int32_t total = visibleTimer.clock.GetSeconds();
    // The stored record is read here, before a new best overwrites it; the other order would
    // compare the run with itself.
    const sVerdict verdict =
        JudgeRun(GetActivityMedalLevel(kActivity), cProgressRecord::GetSingleValue(kBestTimeEntry), total);
    medalLevel = verdict.medalLevel;
    medalWon = verdict.medalWon;
    if (verdict.newBest) {
        cProgressRecord::SetSingleValue(kBestTimeEntry, static_cast<uint16_t>(total));
        newBest = true;
    }
    int32_t rawMinutes = 0;
    int32_t rawSeconds = 0;
    secondClock.GetMinutesSeconds(rawMinutes, rawSeconds);
    finished = true;
    outro.Start(MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::CleanupTargets)),
                MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::PassedOrFailed)), medalLevel, firstMinutes,
                firstSeconds, rawMinutes, rawSeconds, bonusCount, penaltyCount, newBest);
    // Must stay after both clocks have been read, because it zeroes the first and destroys both.
    StopClocks();
}

// Runs at the finish and again during the clean-up. The Exists test keeps the second call from
// writing to a first clock that is already gone.
void cTankField::StopClocks() {
    visibleTimer.ClearCallbacks();
    if (visibleTimer.clock.Exists()) {
        visibleTimer.clock.SetValue(0);
        visibleTimer.clock.Destroy();
    }
    secondClock.Destroy();
}

void cTankField::PassedOrFailed() {
    // Either a medal or a new best counts as a pass. A completed course with neither goes to
    // Failed with failReason still 0.
    if (medalWon || newBest) {
        SetState(MVK_SCRIPT_FN(tankfield::cTankField::Passed));
    } else {
        SetState(MVK_SCRIPT_FN(tankfield::cTankField::Failed));
    }
}

void cTankField::Passed() {
    ClearCallbacks();
    passed = true;
    Cleanup();
}

// --- the failures --------------------------------------------------------------------------

void cTankField::OnEnterState() {
    // Registers the ways a run can go wrong. Stage1 calls it on every pass because StepCheckpoint
    // has cleared the earlier registrations. The tank and arena handles are checked first, and an
    // invalid one gets no events.
    const ScriptPlayer& player = Player();
    if (tank.IsValid()) {
        player.OnDeath(MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::PlayerDead)));
        player.OnBusted(MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::PlayerBusted)));
        player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::LeftTank)));
        tank.OnInWater(MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::InWater)));
    }
    if (arena.IsValid()) player.OnLeaveArea(arena, MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::LeftBoundary)));
}

void cTankField::PlayerDead() { SetState(MVK_SCRIPT_FN(tankfield::cTankField::Failed)); }
void cTankField::PlayerBusted() { SetState(MVK_SCRIPT_FN(tankfield::cTankField::Failed)); }

void cTankField::LeftTank() {
    failReason = 1;
    SetState(MVK_SCRIPT_FN(tankfield::cTankField::Failed));
}

void cTankField::LeftBoundary() {
    // Drops the other failure events for the length of the wait, so that leaving the tank in those
    // frames cannot replace the reason set here. InWater does the same.
    ClearCallbacks();
    failReason = 2;
    WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::Failed)));
}

void cTankField::InWater() {
    ClearCallbacks();
    failReason = 3;
    WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::Failed)));
}

void cTankField::Quit() {
    failReason = 4;
    SetState(MVK_SCRIPT_FN(tankfield::cTankField::Failed));
}

void cTankField::ClearCourse() {
    if (checkpointMarker.IsValid()) {
        checkpointArea.Clear();
        checkpointMarker.Clear();
    }
    if (nextMarker.IsValid()) nextMarker.Clear();
    if (finishProp.IsValid()) finishProp.Delete(0);
}

void cTankField::Failed() {
    ClearCallbacks();
    quitPrompt.Stop();
    // A tank in water takes the short ending below: no fade, no replacement tank, and the report
    // follows at once. Every other failure goes through Cleanup. The validity test comes first so
    // that IsInWater is not asked of an invalid handle.
    if (!tank.IsValid() || !tank.IsInWater()) {
        Cleanup();
        return;
    }
    StopClocks();
    RemoveTargets();
    ClearCourse();
    arena.SetCarGensOff(false);
    arena.SetNodesOff(false);
    arena.Clear(true, true, false, false, false);
    Player().SetWantedLevel(savedWantedLevel, false, true, true);
    ReportEnd();
}

// --- the clean-up --------------------------------------------------------------------------

void cTankField::Cleanup() {
    LockPlayer(false);
    // A finished run, which has been through the outro, skips the fade and goes straight to
    // loading; a run broken off fades out first. Both paths meet in CleanupFadedOutLoadedVazuvar.
    if (finished) {
        vazuvarModel.Request(kVazuvarModel);
        OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::CleanupFadedOutLoadedVazuvar)));
        return;
    }
    FadeOutInto(MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::CleanupFadedOut)));
}

void cTankField::CleanupFadedOut() {
    vazuvarModel.Request(kVazuvarModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::CleanupFadedOutLoadedVazuvar)));
}

void cTankField::CleanupFadedOutLoadedVazuvar() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    if (tank.IsValid()) {
        // The null test matters because an empty driver seat and an absent player entity would
        // otherwise compare equal.
        if (tank.GetDriver(false).GetEntity() == player.GetEntity() && player.GetEntity() != nullptr) {
            // After a finish or a quit the player is set down at the fixed drop-off point. After
            // other failures the player stays where the tank stood, facing the way it faced. This
            // has to happen before the tank is deleted.
            if (finished || failReason == 4) {
                player.WarpOutOfVehicleTo(kDropOff, 1, 1);
                player.SetHeading(290);
            } else {
                player.WarpOutOfVehicleTo(tank.GetPosition(), 1, 1);
                player.SetHeading(tank.GetHeading());
            }
        }
        ReleasePreservedCar(tank);
        // Checked again after the release, so Delete is called only if the handle still refers to
        // a vehicle.
        if (tank.IsValid()) tank.Delete(0);
    }
    ClearCentredText();
    ClearObjective();
    ClearAllObjectives();
    StopClocks();
    RemoveTargets();
    ClearCourse();
    arena.Clear(true, true, false, false, false);
    arena.SetCarGensOff(false);
    arena.SetNodesOff(false);
    // The handle now refers to a new tank at the parking place, not the one that was driven. The
    // course has been cleared by this point.
    tank = creation::CreateVehicle(tankModel, 0, 0, 0);
    tank.SetPosition(kParkedTank, 0, 0);
    tank.SetHeading(180);
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::CleanupFadedOutCreateVazuvar)));
}

void cTankField::CleanupFadedOutCreateVazuvar() {
    ClearCallbacks();
    Area spot;
    spot.SetCentreRadius(kVazuvarSpot, 1024);
    // The spot is emptied before the vehicle is created on it.
    spot.Clear(true, false, false, false, false);
    vazuvar = creation::CreateVehicle(vazuvarModel, 0, 0, 0);
    vazuvar.SetPosition(kVazuvarSpot, 0, 0);
    vazuvar.SetHeading(175);
    if (finished) QueuePlayerCameraMode(GetPlayer(0), 0);
    UnlockPlayer(false);
    Player().SetWantedLevel(savedWantedLevel, false, true, true);
    RestorePlayerControl(0, 1);
    const sCallbackHandle fadedIn = MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::CleanupFadedIn));
    // The medal is due in 10 frames, while the fade-in takes 15. If the screen is not dark,
    // CleanupFadedIn runs immediately and pays it itself.
    WaitFrames(10, MakeCallback(MVK_SCRIPT_FN(tankfield::cTankField::AwardMedal)));
    if (IsFadedOut(GetPlayer(0), true, false)) {
        FadeIn(GetPlayer(0), kFadeFrames, fadedIn, true, true);
    } else {
        CleanupFadedIn();
    }
}

void cTankField::AwardMedal() {
    // Two paths lead here, the wait and CleanupFadedIn. The flag is set before the medalWon test,
    // so whichever arrives second does nothing and the cash is paid once.
    if (medalAwarded) return;
    medalAwarded = true;
    if (!medalWon) return;
    Player().AddMoney(kMedalCash);
    AddActivityEarnings(kMedalCash);
    AwardActivityMedal(kActivity, medalLevel);
}

void cTankField::CleanupFadedIn() {
    if (tank.IsValid()) tank.Reset();
    if (vazuvar.IsValid()) vazuvar.Reset();
    // The medal's wait may still be running when the screen was never
    // dark; the report would stop the module before it paid.
    AwardMedal();
    // A pass ends here and does not reach ReportEnd, where each branch reports failure.
    if (passed) {
        ClearCallbacks();
        ContextHelp().SetHold(false);
        EndMission(true, 0, 0);
        return;
    }
    ReportEnd();
}

void cTankField::ReportEnd() {
    ClearCallbacks();
    ContextHelp().SetHold(false);
    // Reasons 1 to 3, for leaving the tank, leaving the arena and entering water, each send their
    // own last argument. Quitting is 4. The default covers death, arrest and a finished run that
    // earned nothing, none of which sets a reason.
    switch (failReason) {
        case 1: EndMission(false, 3, 1347); break;
        case 2: EndMission(false, 3, 1348); break;
        case 3: EndMission(false, 3, 1349); break;
        case 4: EndMission(false, 1, 0); break;
        default: EndMission(false, 0, 0); break;
    }
}

namespace {

// Binds the class to Begin as its entry point; TankFieldModule hands out this single instance for
// registration.
cScriptModule<cTankField, &cTankField::Begin> gModule("CTankField");

}  // namespace

Script& TankFieldModule() { return gModule; }

}  // namespace tankfield

void RegisterTankFieldModule() { RegisterOverlayModule(tankfield::kDescriptor, tankfield::TankFieldModule()); }
