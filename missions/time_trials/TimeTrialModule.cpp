#include "missions/time_trials/TimeTrialModule.h"

#include <algorithm>
#include <array>

#include "engine/renderer/TextTable.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/MissionFrame.h"
#include "script/runtime/PlayerIndexHandle.h"
#include "script/runtime/ScriptPlayer.h"

namespace timetrial {

namespace {

constexpr int32_t kPlayer = 0;
constexpr uint32_t kFailKindDead = 0;
constexpr uint32_t kFailKindLeft = 1;

const ScriptPlayer& Player() { return GetScriptPlayer(kPlayer); }

bool IsPlayerUp() {
    const ScriptPlayer& player = Player();
    return player.IsValid() && player.IsAlive();
}

}  // namespace

// ---- the course selection ----

void cTTCourseSelect::Start(const ModelRequest& requested, const sCallbackHandle& opened,
                            const sCallbackHandle& chosen, const sCallbackHandle& left) {
    ClearCallbacks();
    modelIndex = requested.GetIndex();
    chosenHandle = chosen;
    leftHandle = left;
    selected = 0;
    openedHandle = opened;
    if (!openedHandle.FireAndCheckHolder()) return;
    FadeOut(GetPlayer(kPlayer), kFadeFrames, MakeCallback(MVK_SCRIPT_FN(timetrial::cTTCourseSelect::Event_Chosen)),
            true, true);
}

void cTTCourseSelect::Event_Chosen() {
    ClearCallbacks();
    selected = 0;
    chosenHandle.Fire();
}

void cTTCourseSelect::Leave() {
    ClearCallbacks();
    leftHandle.Fire();
}

// ---- the module ----

void cTimeTrialModule::RememberColour() {
    const Vehicle seated = Player().GetVehicle();
    if (seated.IsValid()) RememberedVehicleColour() = seated.GetColour();
}

void cTimeTrialModule::Begin(const sTTModuleDef& definition) {
    def = &definition;
    NameEndPaths(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::MissionFailed),
                 MVK_SCRIPT_FN(timetrial::cTimeTrialModule::MissionCancelled));
    LoadMissionText(kTextTable);
    RememberColour();
    TakePlayerControl(1, 0);
    if (IsFadedOut(GetPlayer(kPlayer), true, false)) {
        FadeIn(GetPlayer(kPlayer), kFadeInFrames, sCallbackHandle{}, true, true);
    }
    model.Request(def->vehicleModel);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::DoneLoadResources)));
}

void cTimeTrialModule::OnEnterState() {
    if (!IsPlayerUp()) return;
    const sCallbackHandle out = MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_RaceFailed));
    Player().OnDeath(out);
    Player().OnBusted(out);
}

void cTimeTrialModule::DoneLoadResources() {
    ClearCallbacks();
    WaitFrames(kTitleWait, MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::WaitForTitle)));
}

void cTimeTrialModule::WaitForTitle() { SetState(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::State_CourseSelect)); }

void cTimeTrialModule::State_CourseSelect() {
    std::array<sTTMedalTimes, kMaxCourses> medals{};
    const size_t count = std::min(def->courses.size(), static_cast<size_t>(kMaxCourses));
    for (size_t c = 0; c < count; ++c) medals[c] = def->courses[c].medals;
    TTCourseTable::Load(def->activityBase, def->moduleIndex, static_cast<int32_t>(count),
                        std::span<const sTTMedalTimes>(medals.data(), count));
    RememberColour();
    courseSelect.SetPropSetupHandle(MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_PropSetup)));
    sTTCourseList& list = courseSelect.courses;
    while (list.listed < CourseTable().courseCount) {
        const sTTCourse& course = def->courses[static_cast<size_t>(list.listed)];
        list.tables[static_cast<size_t>(list.listed)] = course.checkpoints.data();
        list.counts[static_cast<size_t>(list.listed)] = static_cast<int32_t>(course.checkpoints.size());
        ++list.listed;
    }
    courseSelect.Start(model, MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_CourseSelectSetup)),
                       MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_SetupRace)),
                       MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_CourseSelectQuit)));
}

// No module dresses its courses yet: clearing and setting up the props has
// nothing to act on.
void cTimeTrialModule::ClearProps() {}

void cTimeTrialModule::Event_CourseSelectSetup() { ClearProps(); }

void cTimeTrialModule::Event_PropSetup() { ClearProps(); }

void cTimeTrialModule::Event_SetupRace() {
    Event_PropSetup();
    const int32_t course = courseSelect.selected;
    const sTTCourseList& list = courseSelect.courses;
    const bool listed = course >= 0 && course < list.listed;
    race.Setup(course, model, listed ? list.tables[static_cast<size_t>(course)] : nullptr,
               listed ? list.counts[static_cast<size_t>(course)] : 0, def->laps, def->checkpointRadius);
    race.Start(MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_CourseSelect)),
               MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_RaceFailed)),
               MakeCallback(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::Event_PropSetup)));
}

void cTimeTrialModule::Event_CourseSelect() {
    SetState(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::State_CourseSelect));
}

void cTimeTrialModule::Event_RaceFailed() { SetState(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::MissionFailed)); }

void cTimeTrialModule::MissionFailed() {
    ClearCallbacks();
    race.Cleanup();
    const int32_t reason = race.failReason;
    if (IsPlayerUp() && cMissionFrame::IsPlayerInPlay() && reason >= kFailLeftArea &&
        reason <= kFailVehicleDestroyed) {
        SetState(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::State_CourseSelect));
        return;
    }
    End(kFailKindDead);
}

void cTimeTrialModule::Event_CourseSelectQuit() {
    SetState(MVK_SCRIPT_FN(timetrial::cTimeTrialModule::MissionCancelled));
}

void cTimeTrialModule::MissionCancelled() {
    ClearCallbacks();
    End(kFailKindLeft);
}

void cTimeTrialModule::End(uint32_t failKind) {
    ClearProps();
    race.Cleanup();
    courseSelect.ClearCallbacks();
    // The race's own report of a death and the frame's death path can both
    // lead here: the module reports once.
    if (ended) return;
    ended = true;
    EndMission(false, failKind, 0);
}

}  // namespace timetrial
