#pragma once
// The flow every time-trial module runs, from its launch to its one end
// report: the course selection, the chosen course as a race, the results,
// and back to the course selection until the player leaves it. A module
// never reports a pass: what a run earns is stored as it happens. Death or
// arrest ends the module with fail kind 0, leaving the course selection
// with fail kind 1; every other failure of a run returns to the selection.
// The modules differ only in their data (sTTModuleDef).

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "missions/time_trials/TTRace.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"

namespace timetrial {

struct sTTCourse {
    std::span<const sFixedVector> checkpoints;
    sTTMedalTimes medals;
};

struct sTTModuleDef {
    uint32_t scriptId;
    int32_t moduleIndex;
    int32_t vehicleModel;
    int32_t laps;
    int32_t checkpointRadius;
    int32_t activityBase;
    std::span<const sTTCourse> courses;
};

// The courses a selection offers: checkpoint table and count of each.
struct sTTCourseList {
    std::array<const sFixedVector*, kMaxCourses> tables{};
    std::array<int32_t, kMaxCourses> counts{};
    int32_t listed = 0;
};

// The course selection. Until its screen is built it opens, tells the
// module so, and chooses course 0 after a fade-out.
class cTTCourseSelect : public cScriptProcess<cTTCourseSelect, 10u> {
public:
    static constexpr int32_t kFadeFrames = 15;

    void SetPropSetupHandle(const sCallbackHandle& handle) { propSetup = handle; }
    void Start(const ModelRequest& model, const sCallbackHandle& opened, const sCallbackHandle& chosen,
               const sCallbackHandle& left);
    void Event_Chosen();
    // The player leaves the selection (and the module).
    void Leave();

    sTTCourseList courses;
    int32_t selected = 0;
    int32_t modelIndex = -1;
    cHeldCallbackHandle propSetup{*this};
    cHeldCallbackHandle openedHandle{*this};
    cHeldCallbackHandle chosenHandle{*this};
    cHeldCallbackHandle leftHandle{*this};
};

class cTimeTrialModule : public cScriptProcess<cTimeTrialModule, 10u> {
public:
    static constexpr int32_t kTitleWait = 90;
    static constexpr int32_t kFadeInFrames = 15;

    // The start function of a module of the definition.
    void Begin(const sTTModuleDef& definition);
    // The player's death and arrest are heard in every state of the module,
    // the course selection's and the countdown's included.
    void OnEnterState() override;
    void DoneLoadResources();
    void WaitForTitle();
    void State_CourseSelect();
    void Event_CourseSelectSetup();
    void Event_PropSetup();
    void Event_SetupRace();
    void Event_CourseSelectQuit();
    void Event_CourseSelect();
    void Event_RaceFailed();
    void MissionFailed();
    void MissionCancelled();

    const sTTModuleDef* def = nullptr;
    ModelRequest model;
    cTTRace race;
    cTTCourseSelect courseSelect;

private:
    void ClearProps();
    void RememberColour();
    void End(uint32_t failKind);
    bool ended = false;
};

}  // namespace timetrial
