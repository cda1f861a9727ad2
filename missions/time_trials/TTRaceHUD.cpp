// The race's HUD and start countdown, the boat watcher and the course
// table the five modules share.

#include <algorithm>
#include <array>

#include "engine/core/ProgressRecord.h"
#include "engine/renderer/Fonts.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "gui/pda/DeviceIdiom.h"
#include "missions/time_trials/TTRace.h"
#include "script/runtime/AudioCommands.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudLeftEdge.h"
#include "script/runtime/HudOverlayCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptSwitches.h"

namespace timetrial {

namespace {

// Keeps one table of course records for the current module and runs three script processes around
// a race: the HUD lines with their timer, the start count and the watch on a stranded boat. Each
// process receives its callback handles in Start, moves itself on with waits or states, and
// reports back by firing a handle. The HUD reads lap counts and times through a pointer to the
// race's timing, which must stay alive while the HUD runs. The course table and the text scale are
// shared state, so loading replaces every record and each text routine puts the normal scale back.
constexpr int32_t kPlayer = 0;
constexpr float kHudTextScale = 1.5f;
constexpr float kNormalTextScale = 1.0f;
constexpr int32_t kLineWidth = 1024;
constexpr int32_t kHudFont = 3;

constexpr uint16_t kTextTimer = 264;
constexpr uint16_t kTextGo = 134;
constexpr uint16_t kTextLapLine = 1341;
constexpr uint16_t kTextRecordBronze = 1344;
constexpr uint16_t kTextRecordBest = 1345;
// The count signals are main texts 278 - count for counts 4, 3 and 2.
constexpr int32_t kTextCountBase = 278;

constexpr int32_t kTimerKind = 3;
// Shorter than the 30-frame step between signals, so the time given to one signal ends before the
// next is due.
constexpr int32_t kSignalFrames = 25;
constexpr int32_t kSecond = 30;
constexpr int32_t kStartDelay = 5;
constexpr int32_t kFadeInFrames = 10;
constexpr int32_t kClearRadius = 0x28000;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

void PlaySignalSound(int32_t sound) { PlaySound(sound, 127, 2, false, 0, 63); }

// The race's release, and the start's own hold of the controls and flag.
void ReleasePlayerFromTheStart() {
    ReleasePlayer();
    const ScriptPlayer& player = Player();
    // Reverses the (0, 1) lock and the flag that Start and ReallyStart of the countdown set.
    player.SetControlLock(1, 0);
    player.SetPlayerFlagA(false);
}

sTTCourseTable gCourseTable;
int32_t gRememberedColour = 0;

}  // namespace

// ---- shared pieces ----

sTTCourseRecord* sTTCourseTable::Record(int32_t course) {
    // Both limits matter: courseCount rejects slots the current module does not use, and
    // kMaxCourses guards the array itself. The returned pointer leads into the shared table, so
    // the next Load changes what it shows.
    if (course < 0 || course >= courseCount || course >= kMaxCourses) return nullptr;
    return &records[static_cast<size_t>(course)];
}

sTTCourseTable& CourseTable() { return gCourseTable; }
int32_t& RememberedVehicleColour() { return gRememberedColour; }

// Builds each record in layers: defaults, then stored progress, then the given medal times. Later
// layers overwrite earlier ones, so their order matters.
void TTCourseTable::Load(int32_t activityBase, int32_t moduleIndex, int32_t courseCount,
                         std::span<const sTTMedalTimes> medals) {
    sTTCourseTable& table = gCourseTable;
    table.courseCount = std::clamp(courseCount, 0, kMaxCourses);
    table.moduleIndex = moduleIndex;
    table.activityBase = activityBase;
    // All slots are reset, not just the used ones; after a module with four courses, one with
    // three finds slot 3 back at its defaults.
    for (sTTCourseRecord& record : table.records) record = sTTCourseRecord{};
    const auto module = static_cast<uint32_t>(moduleIndex);
    table.allComplete = cProgressRecord::GetTimeTrialValue(module);
    for (int32_t c = 0; c < table.courseCount; ++c) {
        const sTimeTrialCourse stored = cProgressRecord::GetTimeTrialCourse(module, static_cast<uint32_t>(c));
        sTTCourseRecord& record = table.records[static_cast<size_t>(c)];
        record.unlocked = stored.unlocked;
        record.bestLap = stored.bestLap;
        record.bestTotal = stored.bestTotal;
    }
    // Has to follow the copy loop, which would otherwise put the stored lock state back on course
    // 0.
    table.records[0].unlocked = 1;
    // A short medal list leaves the defaults on the remaining courses, and entries beyond the
    // course count are ignored.
    const size_t given = std::min(medals.size(), static_cast<size_t>(table.courseCount));
    for (size_t c = 0; c < given; ++c) {
        table.records[c].bronze = medals[c].bronze;
        table.records[c].silver = medals[c].silver;
        table.records[c].gold = medals[c].gold;
    }
}

int32_t HudMargin() { return MissionHudLeftX(); }

int32_t ByDevice(int32_t phone, int32_t tablet) { return IsPhoneDevice() ? phone : tablet; }

// Works at 30 frames a second, 1800 a minute. For 4000 frames: 2 minutes, 133 % 60 = 13 seconds,
// and 10 left-over frames give 33 hundredths, so the digits are 2, 1, 3, 3, 3.
std::array<int32_t, 5> TimeDigits(int32_t frames) {
    const int32_t minutes = frames / 1800;
    const int32_t seconds = (frames / 30) % 60;
    const int32_t hundredths = (frames % 30) * 100 / 30;
    return {minutes % 10, seconds / 10, seconds % 10, hundredths / 10, hundredths % 10};
}

// Zero means no stored time, and a time at or over the limit does not count. A best equal to
// bronze does not beat it.
bool BestBeatsBronze(int32_t best, int32_t bronze) { return best >= 1 && best <= kTimeLimit - 1 && best < bronze; }

// ---- the HUD ----

void cTTRaceHUD::Start(const sTTRaceTiming* raceTiming, const sCallbackHandle& timeOut, int32_t limit) {
    SetTextScaleByDevice(kHudTextScale, kHudTextScale);
    timing = raceTiming;
    timeOutHandle = timeOut;
    timeLimit = limit;

    // The record line is chosen once here; ShowLaps later replaces the lap line alone.
    const int32_t margin = HudMargin();
    const sTTCourseRecord* record = timing != nullptr ? CourseTable().Record(timing->courseIndex) : nullptr;
    RemoveScriptText(recordLine);
    if (record != nullptr && BestBeatsBronze(timing->totalTime, record->bronze)) {
        const auto digits = TimeDigits(timing->totalTime);
        recordLine = ShowScriptText(FormatText(kTextRecordBest, digits), margin, ByDevice(248, 208), kHudFont,
                                    kLineWidth);
    } else {
        const auto digits = TimeDigits(record != nullptr ? record->bronze : -1);
        recordLine = ShowScriptText(FormatText(kTextRecordBronze, digits), margin, ByDevice(248, 208), kHudFont,
                                    kLineWidth);
    }

    timer.Destroy();
    timer.Create(margin - 15, ByDevice(200, 160), kTimerKind, kTextTimer, &timeLimit, nullptr, 0);
    timer.SetDisplayMode(kTimerKind);
    timer.SetValue(1);
    timer.OnExpired(MakeCallback(MVK_SCRIPT_FN(timetrial::cTTRaceHUD::Event_TimeOut)));
    // Kept after the other lines because ShowLaps sets the scale back to normal before it returns.
    // With no timing it returns early without doing so, which is why the scale is reset again
    // below.
    ShowLaps();
    SetTextScaleByDevice(kNormalTextScale, kNormalTextScale);
}

void cTTRaceHUD::ShowLaps() {
    if (timing == nullptr) return;
    SetTextScaleByDevice(kHudTextScale, kHudTextScale);
    RemoveScriptText(lapLine);
    // Shows the lap being driven, capped at the total: with 3 laps, 2 completed gives 3, and 3
    // completed still gives 3 instead of 4.
    const int32_t current = std::min(timing->lapsCompleted + 1, timing->laps);
    const std::array<int32_t, 2> values{current, timing->laps};
    lapLine = ShowScriptText(FormatText(kTextLapLine, values), HudMargin(), ByDevice(272, 232), kHudFont, kLineWidth);
    SetTextScaleByDevice(kNormalTextScale, kNormalTextScale);
}

void cTTRaceHUD::Event_TimeOut() {
    timer.SetValue(0);
    // The race's handler changes its own state; this process's callbacks go
    // after, so the expiry cannot come again.
    timeOutHandle.Fire();
    Stop();
}

void cTTRaceHUD::Stop() {
    // Callbacks go before the timer, so no expiry is left waiting on a HUD that has been taken
    // down.
    ClearCallbacks();
    timer.Destroy();
    RemoveScriptText(recordLine);
    RemoveScriptText(lapLine);
}

// ---- the countdown ----

void cTTCountdown::Start(const sCallbackHandle& preRace, const sCallbackHandle& raceStart) {
    preRaceHandle = preRace;
    raceStartHandle = raceStart;
    // Gives three number signals and then the go signal, one per pass of State_Scene1.
    count = 4;
    SetWidescreen(GetPlayer(kPlayer), true, 0);
    SetHudOverlayPartVisible(0, 0);
    SetHudOverlayPartVisible(1, 0);
    const ScriptPlayer& player = Player();
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    player.SetPlayerFlagA(true);
    SetPlayerByteG(kPlayer, 0);
    player.SetMaxWantedLevel(0);
    Area around;
    around.SetCentreRadius(player.GetPosition(), kClearRadius);
    around.Clear(true, false, false, false, false);
    SetState(MVK_SCRIPT_FN(timetrial::cTTCountdown::ReallyStart));
}

void cTTCountdown::ReallyStart() {
    // The race prepares itself inside this call. If the holder is gone afterwards, the countdown
    // stops here and touches nothing more.
    if (!preRaceHandle.FireAndCheckHolder()) return;
    const ScriptPlayer& player = Player();
    QueuePlayerCameraMode(GetPlayer(kPlayer), 0);
    RestorePlayerControl(0, 1);
    player.SetCutsceneMode(true);
    // The hold set in Start is applied again after RestorePlayerControl, so the player stays still
    // through the count.
    player.SetControlLock(0, 1);
    player.SetControlState(true, true);
    SetPdaInputAllowed(false);
    player.SetControlLock(0, 1);
    player.SetPlayerFlagA(true);
    WaitFrames(kStartDelay, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCountdown::Event_ReallyStart)));
}

void cTTCountdown::Event_ReallyStart() {
    // On a dark screen the count waits for the fade-in to finish; otherwise it begins at once. The
    // return keeps it from being started twice.
    if (IsFadedOut(GetPlayer(kPlayer), true, false)) {
        FadeIn(GetPlayer(kPlayer), kFadeInFrames, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCountdown::Event_Scene1)),
               true, true);
        return;
    }
    Event_Scene1();
}

void cTTCountdown::Event_Scene1() { SetState(MVK_SCRIPT_FN(timetrial::cTTCountdown::State_Scene1)); }

void cTTCountdown::ShowSignal(uint16_t textId) {
    RemoveScriptText(signal);
    // Centres the text on a 1024-wide line: a width of 200 gives x = 412.
    const int32_t x = 512 - GetTextWidth(kSignalFont, textId) / 2;
    signal = ShowCountdownText(textId, x, kSignalY, kSignalFont, kLineWidth, kSignalFrames);
}

// Each pass shows one signal and re-enters itself after 30 frames. Counts 4, 3 and 2 give texts
// 274, 275 and 276; count 1 gives the go signal and passes on to State_End, 90 frames after the
// first signal.
void cTTCountdown::State_Scene1() {
    const int32_t c = count;
    count = c - 1;
    // A pass entered with the count already at zero shows nothing and schedules nothing.
    if (c - 1 < 0) return;
    ::ClearObjective();
    const bool go = c == 1;
    ShowSignal(static_cast<uint16_t>(go ? kTextGo : kTextCountBase - c));
    PlaySignalSound(go ? kGoSound : kNumberSound);
    if (count != 0) {
        WaitFrames(kSecond, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCountdown::State_Scene1)));
        return;
    }
    SetState(MVK_SCRIPT_FN(timetrial::cTTCountdown::State_End));
}

void cTTCountdown::State_End() {
    ClearCallbacks();
    // Control returns before the race is told to start, so its handler runs with the player
    // already released.
    ReleasePlayerFromTheStart();
    SetWidescreen(GetPlayer(kPlayer), false, 0);
    SetHudOverlayPartVisible(0, 1);
    SetHudOverlayPartVisible(1, 1);
    if (!raceStartHandle.FireAndCheckHolder()) return;
    // The go signal is left up while the race begins; Cleanup removes it a second later.
    WaitFrames(kSecond, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCountdown::Cleanup)));
}

// Shows the go signal on its own, without touching the count, the player's controls or either
// handle.
void cTTCountdown::State_SpecialGo() {
    ShowSignal(kTextGo);
    PlaySignalSound(kGoSound);
    WaitFrames(kSecond, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCountdown::Event_SpecialGoDone)));
}

void cTTCountdown::Event_SpecialGoDone() { Cleanup(); }

void cTTCountdown::Cleanup() {
    ClearCallbacks();
    RemoveScriptText(signal);
}

// ---- the boat watcher ----

void cTTBeachedBoat::Start(const Vehicle& vehicle, const sCallbackHandle& respot) {
    // Drops the frame wait of an earlier watch, so two Update chains never run down the same
    // counter.
    ClearCallbacks();
    boat.Reset();
    // With no living boat the watcher stays idle, and the respot handle keeps its earlier value.
    if (!vehicle.IsValid() || !vehicle.IsAlive()) return;
    boat.Assign(vehicle);
    boat.OnDeath(MakeCallback(MVK_SCRIPT_FN(timetrial::cTTBeachedBoat::Cleanup)));
    beached = kBeachedFrames;
    respotHandle = respot;
    Update();
}

// Runs once a frame and fires the respot on the 120th dry check in a row, about four seconds. One
// check that finds the boat afloat refills the counter, so short hops ashore do not add up.
void cTTBeachedBoat::Update() {
    if (!boat.IsValid()) return;
    // The world's physics floats hulls at its water surface, well above the
    // drawn water: a boat the water holds is afloat wherever it rides.
    if (boat.IsInWater() || boat.GetPosition().z < kAfloatBelowZ) {
        beached = kBeachedFrames;
    } else if (beached-- <= 1) {
        beached = 0;
        // The watch is fully ended before the handle fires, so a handler that calls Start again
        // keeps its new boat and wait. Nothing here may touch the state after Fire.
        ClearCallbacks();
        boat.Reset();
        respotHandle.Fire();
        return;
    }
    WaitFrames(1, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTBeachedBoat::Update)));
}

void cTTBeachedBoat::Cleanup() {
    ClearCallbacks();
    boat.Reset();
}

}  // namespace timetrial
