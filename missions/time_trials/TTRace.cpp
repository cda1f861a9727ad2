/*
 * Runs one time-trial race from countdown to result. Setup loads the course's data and Start hands
 * the countdown two callbacks: PreRaceSetup places the player and vehicle, and RaceStart starts
 * the clock and enters the checkpoint state. From there each checkpoint hit moves the target on
 * and re-enters that state, while shared watches lead off to the exit countdown, a boat's respot,
 * quitting or failure. A run ends by cleaning up first and then firing a handle given to Start:
 * the course selection's after the results or a quit, the failure handle otherwise.
 */
#include "missions/time_trials/TTRace.h"

#include <algorithm>
#include <array>

#include "engine/core/FrameCounters.h"
#include "engine/renderer/Fonts.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/EntityCreation.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/MarkerCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/PropCreation.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace timetrial {

namespace {

constexpr int32_t kPlayer = 0;
constexpr float kBigTextScale = 1.5f;
constexpr float kNormalTextScale = 1.0f;
constexpr int32_t kLineWidth = 1024;
constexpr int32_t kFullHealth = 255;
constexpr int32_t kFadeFrames = 15;
constexpr int32_t kStartClearRadius = 102400;
// 140 units in all, which BuildCourseAreas splits into 70 on either side of the course. The outer
// margin is twice that, so the warning comes well before the failure.
constexpr int32_t kWarningMargin = 0x8C000;
constexpr int32_t kOuterMargin = 0x118000;
constexpr int32_t kMarkerRange = 2048;
constexpr int32_t kFlagRaise = 2048;
constexpr int32_t kCheckpointSound = 701;

constexpr uint16_t kTextCourseNumber = 1334;
constexpr uint16_t kTextLastLap = 1342;
constexpr uint16_t kTextLapTime = 1343;
constexpr uint16_t kTextWarning = 1357;
constexpr uint16_t kTextGetBackIn = 1358;
constexpr uint16_t kTextLastSecond = 1359;
constexpr uint16_t kTextLapNumber = 1364;
constexpr uint16_t kTextFailedTitle = 1370;
constexpr uint16_t kTextObjectiveBronze = 1371;
constexpr uint16_t kTextObjectiveBest = 1372;
constexpr uint16_t kTextModuleTitleBase = 826;

constexpr int32_t kTitleFrames = 210;
constexpr int32_t kAnnouncementY = 378;
constexpr int32_t kAnnouncementFont = 3;
constexpr int32_t kAnnouncementFrames = 60;
constexpr int32_t kPopupFont = 3;
constexpr int32_t kPopupFrames = 90;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }
// Lap times are differences of this counter and so are in frames, 30 of which the exit countdown
// takes as a second.
int32_t Now() { return static_cast<int32_t>(ScriptFrameCounter()); }
bool IsPlayerUp() {
    const ScriptPlayer& player = Player();
    return player.IsValid() && player.IsAlive();
}

// The second line of the failure message by reason; 0 for none.
uint16_t FailLine(int32_t reason) {
    switch (reason) {
        case kFailLeftArea: return 1361;
        case kFailTimeOut: return 1363;
        case kFailVehicleAbandoned: return 1362;
        case kFailVehicleDestroyed: return 1360;
        default: return 0;
    }
}


void HoldBackTheWorld() {
    const ScriptPlayer& player = Player();
    player.SetControlState(true, true);
    SetPlayerByteG(kPlayer, 0);
    player.SetMaxWantedLevel(0);
}

void ShowCentred(ScriptTextRef& text, uint16_t textId, std::span<const int32_t> values) {
    RemoveScriptText(text);
    // 512 is the middle of the 1024-wide line: a text 200 wide starts at 412. RecordLap sets the
    // big text scale before it calls this.
    const int32_t x = 512 - GetFormattedTextWidth(kAnnouncementFont, textId, values) / 2;
    text = ShowScriptText(FormatText(textId, values), x, kAnnouncementY, kAnnouncementFont, kLineWidth,
                          kAnnouncementFrames);
}

}  // namespace

// Has its counterpart in ReleasePlayer, which sets the same four things back. The respot, failure
// and results paths each freeze in one step and release in a later one, so a new way out of them
// must release too.
void FreezePlayer() {
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(true);
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaInputAllowed(false);
}

void ReleasePlayer() {
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(false);
    player.SetControlLock(1, 1);
    player.SetControlState(false, false);
    SetPdaInputAllowed(true);
}

// ---- set-up and start ----

void cTTRace::Setup(int32_t course, const ModelRequest& request, const sFixedVector* table, int32_t count,
                    int32_t laps, int32_t radius) {
    failReason = kFailNone;
    exitCountdown = 30;
    boat = false;
    categoryOne = false;
    warningShown = false;
    checkpointRadius = kDefaultRadius;
    checkpoints = table;
    checkpointCount = count;
    // The race holds its own reference on the model: the module's may go
    // while a run is under way.
    if (model.GetIndex() != request.GetIndex() || !model.IsLoaded()) {
        // The old model is let go before another is asked for. An index below 0 or equal to 0xFFFF
        // requests nothing, which leaves the race without a model.
        model.Release();
        if (request.GetIndex() >= 0 && request.GetIndex() != 0xFFFF) model.Request(request.GetIndex());
    }
    checkpointRadius = radius;
    courseIndex = course;
    Player().SetControlState(true, true);
    record = CourseTable().Record(course);
    // With no record the timing is left as it was, and Start refuses to run because it tests the
    // same pointer.
    if (record == nullptr) return;
    timing = sTTRaceTiming{};
    // Kept between 1 and kMaxLaps, so 0 laps still makes a race of one and the lap times fit their
    // array.
    timing.laps = std::clamp(laps, 1, kMaxLaps);
    timing.courseIndex = course;
    // Seeded with the stored best, so RecordLap replaces it just when a lap of this run is faster.
    timing.bestLap = record->bestLap;
    timing.totalTime = record->bestTotal;
    timing.lapStartFrame = Now();
    timing.raceStartFrame = Now();
    results.timing = &timing;
    SetPlayerByteF(kPlayer, CourseTable().moduleIndex == 2 ? 0 : 50);
}

void cTTRace::Start(const sCallbackHandle& courseSelect, const sCallbackHandle& failed, const sCallbackHandle& props) {
    // Setup has to have found a record and been given at least one checkpoint, or nothing is
    // started and none of the handles is kept.
    if (checkpoints == nullptr || record == nullptr || checkpointCount < 1) return;
    courseSelectHandle = courseSelect;
    failedHandle = failed;
    propsHandle = props;
    ClearBigMessageLines();
    PrintCentredText(static_cast<uint16_t>(kTextModuleTitleBase + CourseTable().moduleIndex), 0, kTitleFrames, 0);
    // Courses are numbered from 0 inside and from 1 on screen.
    const std::array<int32_t, 1> number{courseIndex + 1};
    PrintCentredTextFormatted(kTextCourseNumber, number, 0, kTitleFrames, 0);
    countdown.Start(MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::PreRaceSetup)),
                    MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::RaceStart)));
}

void cTTRace::PreRaceSetup() {
    const ScriptPlayer& player = Player();
    const Vehicle seated = player.GetVehicle();
    // The player leaves his old vehicle where it stands before he is moved, so it does not come
    // along to the start.
    if (seated.IsValid()) player.WarpOutOfVehicleTo(seated.GetPosition(), 1, 0);
    const sFixedVector& start = Checkpoint(0);
    Area startArea;
    startArea.SetCentreRadius(start, kStartClearRadius);
    // The start is cleared before the race vehicle is made there; done later, the sweep could take
    // in the new vehicle.
    startArea.Clear(true, true, false, false, false);

    player.SetPosition(start, 1);
    raceVehicle.Reset();
    raceVehicle.Assign(creation::CreateVehicle(model, 0, -1, 0));
    if (raceVehicle.IsValid()) {
        raceVehicle.SetPosition(start, 0, 1);
        // Points at the first target; a course of one checkpoint has just the start itself to
        // face.
        raceVehicle.TurnToFacePoint(Checkpoint(checkpointCount > 1 ? 1 : 0));
        raceVehicle.SetByteSettingB(1);
        raceVehicle.SetColour(RememberedVehicleColour());
        player.WarpIntoVehicle(raceVehicle, -1, 0);
    }
    RestoreGameCamera(GetPlayer(kPlayer), 0, 0, 0, 0);
    // The callback runs the owner's code, so on a false result this leaves at once and touches
    // nothing more of the race.
    if (!propsHandle.FireAndCheckHolder()) return;

    const int32_t category = raceVehicle.IsValid() ? raceVehicle.GetCategory() : 0;
    boat = category == 2 || category == 3;
    categoryOne = category == 1;
    if (categoryOne) {
        raceVehicle.SetMode(0);
        raceVehicle.SetBikeRiderFallsOff(false);
    } else if (boat) {
        raceVehicle.SetRiderFallsOff(false);
    }
    // The outer area is filled in here, so the clearing below has to follow. The checks in
    // OnEnterState also rely on both boxes.
    BuildCourseAreas();
    outerArea.Clear(true, false, false, false, false);
    // The race starts on checkpoint 0, so the first target is 1 and the one after it 2. With two
    // checkpoints the next is 0 again, and with one both stay at 0.
    targetIndex = checkpointCount > 1 ? 1 : 0;
    nextIndex = checkpointCount > 2 ? 2 : 0;
    checkpointArea.SetCentreRadius3D(Checkpoint(targetIndex), checkpointRadius);
    HoldBackTheWorld();
}

void cTTRace::BuildCourseAreas() {
    int32_t minX = 0;
    int32_t maxX = 0;
    int32_t minY = 0;
    int32_t maxY = 0;
    // Fewer than two checkpoints span nothing: the boxes are the margins
    // around the start.
    const int32_t spanned = checkpointCount >= 2 ? checkpointCount : std::min(checkpointCount, 1);
    for (int32_t k = 0; k < spanned; ++k) {
        const sFixedVector& point = Checkpoint(k);
        // The first point seeds all four limits. Comparing with the initial zeros instead would
        // stretch the box to the origin, for example when all points have negative coordinates.
        if (k == 0 || point.x < minX) minX = point.x;
        if (k == 0 || point.x > maxX) maxX = point.x;
        if (k == 0 || point.y < minY) minY = point.y;
        if (k == 0 || point.y > maxY) maxY = point.y;
    }
    if (checkpointCount < 2) {
        maxX = minX;
        maxY = minY;
    }
    const int32_t z = checkpointCount > 0 ? Checkpoint(0).z : 0;
    // The centre works out as the middle of the span. With minX 0, maxX 40960 and a margin of
    // 573440, halfX is 307200 and the centre is 307200 - 286720 = 20480, so the box reaches 70
    // units past either end.
    const auto box = [&](Area& area, int32_t margin) {
        const int32_t halfX = (maxX - minX + margin) / 2;
        const int32_t halfY = (maxY - minY + margin) / 2;
        const sFixedVector centre{minX + halfX - margin / 2, minY + halfY - margin / 2, z};
        area.SetCentreSize(centre, sFixedVector{halfX, halfY, 0});
    };
    box(warningArea, kWarningMargin);
    box(outerArea, kOuterMargin);
}

void cTTRace::RaceStart() {
    SetTextScaleByDevice(kBigTextScale, kBigTextScale);
    timing.lapsCompleted = 0;
    // Setup stamped these frames too, but the countdown has run since, and its frames must not
    // count towards the first lap.
    timing.lapStartFrame = Now();
    timing.raceStartFrame = Now();
    hud.Start(&timing, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_TimeOut)), kTimeLimit);
    HoldBackTheWorld();
    const int32_t best = record != nullptr ? record->bestTotal : 0;
    const int32_t bronze = record != nullptr ? record->bronze : kDefaultBronze;
    // The player is set his own best time as the goal once it beats bronze; until then the goal is
    // the bronze time. Without a record the default bronze is used.
    if (BestBeatsBronze(best, bronze)) {
        PrintObjectiveFormatted(kTextObjectiveBest, TimeDigits(best), PackObjective(kTitleFrames, false, false));
    } else {
        PrintObjectiveFormatted(kTextObjectiveBronze, TimeDigits(bronze), PackObjective(kTitleFrames, false, false));
    }
    quitPrompt.Setup(MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_Quit)));
    if (boat) boatWatcher.Start(raceVehicle, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_Respot)));
    SetState(MVK_SCRIPT_FN(timetrial::cTTRace::State_CheckPointRace));
    // Back to normal after the start texts. The scale stays in force for later texts, so each path
    // that raises it has to lower it again.
    SetTextScaleByDevice(kNormalTextScale, kNormalTextScale);
}

// Makes anew the watches that the states of a race share, and renews the handles held by the quit
// prompt, the boat watcher and the HUD.
void cTTRace::OnEnterState() {
    const ScriptPlayer& player = Player();
    if (raceVehicle.IsValid() && raceVehicle.IsAlive()) {
        const sCallbackHandle dead = MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_VehicleDead));
        // Water ends the race for land vehicles; for a boat it is where it belongs.
        if (!boat) raceVehicle.OnInWater(dead);
        raceVehicle.OnDeath(dead);
        // Leaving is watched just while he sits in the race vehicle, so the state that counts him
        // down on foot does not set this watch.
        if (player.GetVehicle().Equals(raceVehicle)) {
            player.OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_ExitedRaceVehicle)));
        }
    }
    if (IsPlayerUp()) {
        const sCallbackHandle out = MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_PlayerDeadBusted));
        player.OnDeath(out);
        player.OnBusted(out);
    }
    quitPrompt.SetHandle(MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_Quit)));
    boatWatcher.SetRespotHandle(MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_Respot)));
    hud.SetTimeOutHandle(MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_TimeOut)));
    if (warningArea.IsValid()) {
        player.OnEnterArea(warningArea,
                           MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_PlayerEnteredWarningArea)));
        player.OnLeaveArea(warningArea, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_PlayerLeftWarningArea)));
    }
    if (outerArea.IsValid()) {
        player.OnLeaveArea(outerArea, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_PlayerLeftArea)));
    }
}

// ---- checkpoints and laps ----

void cTTRace::State_CheckPointRace() {
    // Entered at the start, after a hit, on return to the vehicle and after a respot. Whoever
    // enters it must already have moved checkpointArea to the current target, since the watch
    // below uses the area as it stands.
    PlaceMarkers();
    raceVehicle.OnEnterArea(checkpointArea, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_HitCheckPoint)));
}

void cTTRace::Event_HitCheckPoint() { SetState(MVK_SCRIPT_FN(timetrial::cTTRace::State_HitCheckPoint)); }

void cTTRace::State_HitCheckPoint() {
    PlaySound(kCheckpointSound, 127, 3, false, 0, 63);
    // Wraps to the start: with five checkpoints, hitting number 4 gives 5, which becomes 0, and
    // the next one is 1.
    targetIndex += 1;
    if (targetIndex >= checkpointCount) targetIndex -= checkpointCount;
    nextIndex = targetIndex + 1 >= checkpointCount ? 0 : targetIndex + 1;
    // Tested after the step forward, so a target of 1 means that checkpoint 0 was just crossed and
    // a lap is complete. With a single checkpoint the target stays 0 and each hit is a lap.
    if (targetIndex == 1 || checkpointCount == 1) {
        const bool last = RecordLap();
        // Comes after RecordLap so that the display shows the new lap count.
        hud.ShowLaps();
        if (last) {
            quitPrompt.Stop();
            SetState(MVK_SCRIPT_FN(timetrial::cTTRace::State_Results));
            return;
        }
    }
    checkpointArea.SetCentreRadius3D(Checkpoint(targetIndex), checkpointRadius);
    SetState(MVK_SCRIPT_FN(timetrial::cTTRace::State_CheckPointRace));
}

bool cTTRace::RecordLap() {
    SetTextScaleByDevice(kBigTextScale, kBigTextScale);
    const int32_t lapTime = Now() - timing.lapStartFrame;
    if (timing.lapsCompleted >= 0 && timing.lapsCompleted < kMaxLaps) {
        timing.lapTimes[static_cast<size_t>(timing.lapsCompleted)] = lapTime;
    }
    // A best below 1 means none is stored yet. From 0, a lap of 900 frames becomes the best, and a
    // following one of 950 leaves it alone.
    if (timing.bestLap < 1 || lapTime < timing.bestLap) timing.bestLap = lapTime;
    timing.lapStartFrame = Now();
    timing.lapsCompleted += 1;
    if (timing.lapsCompleted >= timing.laps) {
        // The total is read from the HUD's timer, not from the frame counter. This return comes
        // before the announcements, so the final lap shows none, and it lowers the text scale
        // itself.
        timing.totalTime = hud.timer.GetValue();
        SetTextScaleByDevice(kNormalTextScale, kNormalTextScale);
        return true;
    }
    // In a race of three, the first completed lap leaves two and announces lap 2; the second
    // leaves one and announces the last lap.
    if (timing.laps - timing.lapsCompleted == 1) {
        ShowCentred(lapAnnouncement, kTextLastLap, {});
    } else {
        const std::array<int32_t, 1> lap{timing.lapsCompleted + 1};
        ShowCentred(lapAnnouncement, kTextLapNumber, lap);
    }
    RemoveScriptText(lapTimePopup);
    lapTimePopup = ShowScriptText(FormatText(kTextLapTime, TimeDigits(lapTime)), HudMargin(), ByDevice(296, 256),
                                  kPopupFont, kLineWidth, kPopupFrames);
    SetTextScaleByDevice(kNormalTextScale, kNormalTextScale);
    return false;
}

void cTTRace::PlaceMarkers() {
    RemoveCheckpointMarkers();
    const bool lastLap = timing.lapsCompleted + 1 >= timing.laps;
    // Made before the target's marker, because outside the finish that one is attached to it.
    nextMarker = CreateMarkerAtPosition(Checkpoint(nextIndex), 1, 1);
    const int32_t nextKind = lastLap && nextIndex == 0 ? 6 : nextIndex != 0 ? 8 : 12;
    ConfigureMarker(nextMarker, nextKind, 1, 2048, 0);
    // A next index of 1 means the target is the start, and on the last lap that is the finish. It
    // then gets a marker of its own and the flag, instead of being attached to a checkpoint that
    // will not be driven.
    const bool finishAhead = lastLap && nextIndex == 1;
    if (finishAhead) {
        targetMarker = CreateMarkerAtPosition(Checkpoint(targetIndex), 1, 1);
        ConfigureMarker(targetMarker, 5, 0, kFixedOne, 0);
        finishFlag = creation::CreateDynamicProp(kFinishFlagModel, kPlayer);
        if (finishFlag.IsValid()) {
            sFixedVector raised = Checkpoint(targetIndex);
            raised.z += kFlagRaise;
            finishFlag.SetPosition(raised);
            finishFlag.TurnToFacePoint(Checkpoint(checkpointCount > 1 ? 1 : 0));
            finishFlag.SetCollisionMode(1);
        }
    } else {
        targetMarker = CreateRaceMarkerAttached(Checkpoint(targetIndex), nextMarker);
        ConfigureMarker(targetMarker, nextIndex == 1 ? 11 : 7, 0, kFixedOne, 0);
    }
    for (Marker* marker : {&targetMarker, &nextMarker}) {
        marker->SetRadius(checkpointRadius);
        marker->SetOptionFlag(true);
        marker->ResetDisplayCounters();
    }
    targetMarker.SetRange(kMarkerRange);
    nextMarker.SetRange(kMarkerRange);
    // Replaces the settings given to the next marker above, as nothing follows the finish.
    if (finishAhead) ConfigureMarker(nextMarker, 5, 3, kFixedOne, 0);
}

// ---- the course's boxes ----

void cTTRace::Event_PlayerEnteredWarningArea() { warningShown = false; }

void cTTRace::Event_PlayerLeftWarningArea() {
    // One warning for each time he leaves; coming back into the box arms it again. Going on past
    // the outer box fails the race.
    if (warningShown) return;
    PrintObjective(kTextWarning, kTitleFrames, false);
    warningShown = true;
}

void cTTRace::Event_PlayerLeftArea() {
    failReason = kFailLeftArea;
    SetState(MVK_SCRIPT_FN(timetrial::cTTRace::State_Failed));
}

// ---- out of the race vehicle ----

void cTTRace::Event_ExitedRaceVehicle() { SetState(MVK_SCRIPT_FN(timetrial::cTTRace::State_ExitedRaceVehicle)); }

void cTTRace::State_ExitedRaceVehicle() {
    // The checkpoint markers give way to one on the vehicle. The target is kept, so the race goes
    // on at the same checkpoint once he is back in.
    RemoveCheckpointMarkers();
    vehicleMarker.Clear();
    vehicleMarker = CreateMarkerOnEntity(raceVehicle, 4, 1);
    ConfigureMarker(vehicleMarker, 9, 0, kFixedOne, 0);
    exitCountdown = kExitSeconds;
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_EnteredVehicle)));
    Update_ExitRaceVehicleTimer();
}

void cTTRace::Update_ExitRaceVehicleTimer() {
    // Lowered before it is shown, and State_ExitedRaceVehicle calls this directly, so the first
    // number seen is kExitSeconds - 1.
    exitCountdown -= 1;
    if (exitCountdown <= 0) {
        exitCountdown = 0;
        failReason = kFailVehicleAbandoned;
        SetState(MVK_SCRIPT_FN(timetrial::cTTRace::State_Failed));
        return;
    }
    if (exitCountdown == 1) {
        PrintObjective(kTextLastSecond, 31, true);
    } else {
        // Shown for 31 frames but renewed every 30, so the message does not blink between two
        // counts.
        const std::array<int32_t, 1> seconds{exitCountdown};
        PrintObjectiveFormatted(kTextGetBackIn, seconds, PackObjective(31, true, false));
    }
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Update_ExitRaceVehicleTimer)));
}

void cTTRace::Event_EnteredVehicle() {
    // The watch reacts to entering a vehicle of whatever kind. In another one the countdown simply
    // goes on.
    if (!Player().GetVehicle().Equals(raceVehicle) || !raceVehicle.IsValid()) return;
    vehicleMarker.Clear();
    ::ClearObjective();
    SetState(MVK_SCRIPT_FN(timetrial::cTTRace::State_CheckPointRace));
}

// ---- failures ----

void cTTRace::Event_VehicleDead() {
    // Reached by the vehicle's death and, for anything but a boat, by entering water.
    failReason = kFailVehicleDestroyed;
    SetState(MVK_SCRIPT_FN(timetrial::cTTRace::State_Failed));
}

void cTTRace::Event_TimeOut() {
    failReason = kFailTimeOut;
    SetState(MVK_SCRIPT_FN(timetrial::cTTRace::State_Failed));
}

void cTTRace::Event_PlayerDeadBusted() {
    failReason = kFailDeadOrBusted;
    SetState(MVK_SCRIPT_FN(timetrial::cTTRace::State_EmergencyFail));
}

void cTTRace::State_Failed() {
    // Drops the other watches so that no second cause can replace failReason during the wait. The
    // player's death or arrest is watched again, since it leads to the quicker emergency path.
    ClearCallbacks();
    quitPrompt.Stop();
    if (IsPlayerUp()) {
        const sCallbackHandle out = MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_PlayerDeadBusted));
        Player().OnDeath(out);
        Player().OnBusted(out);
    }
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Handle_Failure)));
}

void cTTRace::Handle_Failure() {
    // Cleanup clears the callbacks: the watch on the player's loss is made
    // again after it.
    Cleanup();
    if (IsPlayerUp()) {
        const sCallbackHandle out = MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_PlayerDeadBusted));
        Player().OnDeath(out);
        Player().OnBusted(out);
    }
    // A player who is dead or under arrest is left alone here, and Event_HandleFailureComplete
    // makes the same test for a living player before it releases him.
    if (IsPlayerUp() && failReason != kFailDeadOrBusted) FreezePlayer();
    const uint16_t line = FailLine(failReason);
    // A death or arrest has no line, so this process shows no failure message for it.
    if (line != 0) {
        ::ClearObjective();
        ShowBigMessage(kTextFailedTitle, line, 3, 50, true, true, false);
    }
    WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_HandleFailureComplete)));
}

void cTTRace::Event_HandleFailureComplete() {
    ClearCallbacks();
    if (IsPlayerUp()) ReleasePlayer();
    // Fired last, with the race already cleaned up, because the owner may set up the next run from
    // inside the callback.
    failedHandle.Fire();
}

void cTTRace::State_EmergencyFail() {
    ClearCallbacks();
    quitPrompt.Stop();
    // No message, freeze or wait here: the race is cleaned up and reported as failed at once.
    Cleanup();
    failReason = kFailDeadOrBusted;
    failedHandle.Fire();
}

// ---- quitting ----

void cTTRace::Event_Quit() { SetState(MVK_SCRIPT_FN(timetrial::cTTRace::State_Quit)); }

void cTTRace::State_Quit() {
    ClearCallbacks();
    const ScriptPlayer& player = Player();
    player.SetCutsceneMode(true);
    const Vehicle seated = player.GetVehicle();
    // Repaired while the player still sits in it. A wreck is left as it is.
    if (seated.IsValid() && seated.IsAlive()) seated.SetHealth(kFullHealth);
    Cleanup();
    player.SetControlLock(1, 1);
    player.SetCutsceneMode(false);
    courseSelectHandle.Fire();
}

// ---- a stranded boat ----

void cTTRace::Event_Respot() {
    quitPrompt.Stop();
    SetState(MVK_SCRIPT_FN(timetrial::cTTRace::State_Respot));
}

void cTTRace::State_Respot() {
    FreezePlayer();
    // If the screen is already dark, the next step is called directly instead of starting a fade
    // that has nothing to do.
    if (IsFadedOut(GetPlayer(kPlayer), true, false)) {
        Event_RespotFadeOut();
        return;
    }
    FadeOut(GetPlayer(kPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_RespotFadeOut)),
            true, true);
}

void cTTRace::Event_RespotFadeOut() {
    RemoveCheckpointMarkers();
    // The checkpoint passed last: a target of 3 gives 2, and a target of 0 gives the final one of
    // the course. The boat is put there facing its target, so a respot neither skips nor repeats a
    // checkpoint.
    const int32_t previous = targetIndex == 0 ? checkpointCount - 1 : targetIndex - 1;
    checkpointArea.SetCentreRadius3D(Checkpoint(targetIndex), checkpointRadius);
    if (raceVehicle.IsValid()) {
        raceVehicle.SetHealth(kFullHealth);
        raceVehicle.SetPosition(Checkpoint(previous), 0, 1);
        raceVehicle.TurnToFacePoint(Checkpoint(targetIndex));
        const ScriptPlayer& player = Player();
        // He may have left the boat or fallen from it by now, so he is put back in if needed.
        if (!player.GetVehicle().Equals(raceVehicle)) player.WarpIntoVehicle(raceVehicle, -1, 0);
    }
    if (!propsHandle.FireAndCheckHolder()) return;
    SetState(MVK_SCRIPT_FN(timetrial::cTTRace::State_RespotFadeIn));
}

void cTTRace::State_RespotFadeIn() {
    if (!IsFadedOut(GetPlayer(kPlayer), true, false)) {
        Event_RespotFadeIn();
        return;
    }
    FadeIn(GetPlayer(kPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_RespotFadeIn)), true,
           true);
}

void cTTRace::Event_RespotFadeIn() {
    // The watcher is started afresh for the moved boat, and the quit prompt that Event_Respot
    // stopped is set up again.
    if (boat) boatWatcher.Start(raceVehicle, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_Respot)));
    quitPrompt.Setup(MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_Quit)));
    ReleasePlayer();
    countdown.SetState(MVK_SCRIPT_FN(timetrial::cTTCountdown::State_SpecialGo));
    SetState(MVK_SCRIPT_FN(timetrial::cTTRace::State_CheckPointRace));
}

// ---- the results ----

void cTTRace::State_Results() {
    RemoveCheckpointMarkers();
    // The total was already taken in RecordLap; pausing just keeps the shown time from running on
    // while the vehicle comes to a stop.
    hud.timer.Pause();
    const ScriptPlayer& player = Player();
    player.SetControlLock(0, 1);
    const Vehicle seated = player.GetVehicle();
    if (seated.IsValid()) {
        seated.SetHealth(kFullHealth);
        seated.BringToStop(false);
    }
    WaitFrames(90, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_FadeOutForResults)));
}

void cTTRace::Event_FadeOutForResults() {
    FreezePlayer();
    SetState(MVK_SCRIPT_FN(timetrial::cTTRace::Event_StartResults));
}

void cTTRace::Event_StartResults() {
    // The race's texts and markers go before the results open. The timing is kept, because the
    // results screen works from a pointer to it.
    StopHud();
    RemovePopups();
    RemoveCheckpointMarkers();
    results.timing = &timing;
    results.Start(sCallbackHandle{}, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRace::Event_ResultsDone)));
}

void cTTRace::Event_ResultsDone() {
    ClearCallbacks();
    // Cleaned up and released before the course selection is told, since that callback may begin
    // another race with this same object.
    Cleanup();
    ReleasePlayer();
    courseSelectHandle.Fire();
}

// ---- clean-up ----

void cTTRace::RemoveCheckpointMarkers() {
    targetMarker.Clear();
    nextMarker.Clear();
    // The flag exists just while the finish is the target, so its handle is tested. PlaceMarkers
    // calls this first, which keeps markers and flags from piling up from one checkpoint to the
    // next.
    if (finishFlag.IsValid()) finishFlag.Delete(0);
    finishFlag.Reset();
}

void cTTRace::RemovePopups() {
    RemoveScriptText(lapAnnouncement);
    RemoveScriptText(lapTimePopup);
}

void cTTRace::StopHud() { hud.Stop(); }

void cTTRace::Cleanup() {
    ClearCallbacks();
    // A run that ends while the countdown or its start signal still shows
    // takes them along; a stopped prompt leaves no quit button behind.
    countdown.Cleanup();
    quitPrompt.Stop();
    StopHud();
    boatWatcher.Cleanup();
    vehicleMarker.Clear();
    RemoveCheckpointMarkers();
    // Lets go of the handle without deleting the vehicle, unlike the finish flag. The model
    // reference and the course data stay too, so a Setup with the same loaded model need not
    // request it again.
    raceVehicle.Reset();
    RemovePopups();
}

}  // namespace timetrial
