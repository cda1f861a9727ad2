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
#include "missions/rampages/ScrollMenu.h"
#include "missions/time_trials/TTProps.h"
#include "missions/time_trials/TTRace.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"

namespace timetrial {

// The items of a course, one table per handler: dynamic props turned to
// their headings or facing points, or objects.
enum class eTTItemKind : uint8_t { kPropHeadings, kPropFacing, kObject };

struct sTTItems {
    eTTItemKind kind = eTTItemKind::kPropHeadings;
    int32_t model = 0;
    std::span<const sFixedVector> positions;
    const int32_t* headings = nullptr;
    const sFixedVector* facing = nullptr;
    int32_t maximum = 0;
};

struct sTTCourse {
    std::span<const sFixedVector> checkpoints;
    sTTMedalTimes medals;
    std::span<const sTTItems> items;
};

struct sTTModuleDef {
    uint32_t scriptId;
    int32_t moduleIndex;
    int32_t vehicleModel;
    int32_t laps;
    int32_t checkpointRadius;
    int32_t activityBase;
    std::span<const sTTCourse> courses;
    // Where the selection, left, looks for a vehicle to put the player in,
    // and where it leaves him without one.
    sFixedVector parking{};
    sFixedVector returnPoint{};
    int32_t returnHeading = 0;
    // Added to the height of every object the module's object handler makes.
    int32_t objectZOffset = 0;
    // The player's vehicle density during a race.
    int32_t raceDensity = 50;
};

// The courses a selection offers: checkpoint table and count of each.
struct sTTCourseList {
    std::array<const sFixedVector*, kMaxCourses> tables{};
    std::array<int32_t, kMaxCourses> counts{};
    int32_t listed = 0;
};

// The flight over a course behind the selection: the hidden player moves
// along the checkpoints, leg by leg and round again, with the camera
// watching him from above the start.
class cTTCoursePreview : public cScriptProcess<cTTCoursePreview, 10u> {
public:
    static constexpr int32_t kRaise = 20480;
    static constexpr int32_t kCameraHeight = 0x2D000;

    void Start(const sFixedVector* table, int32_t count, int32_t speed);
    void Update();

    // The leg from checkpoint a to b: its length, frames and unit
    // direction; a leg of length 0 has no direction and no frames.
    void ComputeLeg(int32_t from, int32_t to);

    const sFixedVector* checkpoints = nullptr;
    int32_t count = 0;
    int32_t current = 0;
    int32_t next = 0;
    int32_t legLength = 0;
    int32_t legSteps = 0;
    sFixedVector direction{};
    int32_t travelled = 0;
    int32_t stepsDone = 0;
    sFixedVector position{};
    int32_t speed = 0;
};

// The screen on which the player picks a course of the module: a page per
// course in the scroll menu over the flight along the selected course.
class cTTCourseSelect : public cScriptProcess<cTTCourseSelect, 10u> {
public:
    static constexpr int32_t kPreviewSpeed = 2048;
    static constexpr int32_t kLeftButton = 40;
    static constexpr int32_t kRightButton = 41;
    static constexpr int32_t kSelectButton = 42;
    static constexpr int32_t kCancelButton = 43;
    static constexpr int32_t kCancelKey = 0;
    static constexpr int32_t kLockedSound = 461;
    static constexpr int32_t kSelectSound = 701;
    static constexpr int32_t kLockedSoundDelay = 20;
    static constexpr int32_t kPreviewDelay = 50;

    void SetPropSetupHandle(const sCallbackHandle& handle) { propSetup = handle; }
    // The module's parking and return points.
    void SetPlaces(const sFixedVector& parkingPoint, const sFixedVector& returnAt, int32_t heading);
    void Start(const ModelRequest& model, const sCallbackHandle& opened, const sCallbackHandle& chosen,
               const sCallbackHandle& quit);
    void Start_OnFadedOut();
    void UpdatePoop();
    void LoadPreview();
    void LoadPreview_OnFadedOut();
    void LoadPreview_OnDone();
    void Menu();
    void Menu_OnLeft();
    void Menu_OnRight();
    void Menu_OnCancel();
    void Menu_OnSelect();
    void Menu_CourseLockedSfx();
    void Menu_OnLoadPreview();
    void State_FadeOutAndExit();
    void Event_Cleanup();
    void Event_Quit();
    void Event_CallFinished();
    // Stops the selection and its flight at a module's end.
    void Stop();

    // The page of the selected course; true when the course is open.
    bool BuildInfoPanel();

    sTTCourseList courses;
    int32_t selected = 0;
    int32_t previewed = -1;
    bool cancelled = false;
    cTTCoursePreview preview;
    cScrollMenu menu;
    cHeldCallbackHandle openedHandle{*this};
    cHeldCallbackHandle quitHandle{*this};
    cHeldCallbackHandle chosenHandle{*this};
    cHeldCallbackHandle propSetup{*this};
    bool firstPreview = true;
    ModelRequest model;
    sFixedVector parking{};
    sFixedVector returnPoint{};
    int32_t returnHeading = 0;

private:
    bool IsLocked(int32_t course) const;
    void StartFade(const sCallbackHandle& then);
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
    std::array<cTTPropHandler, 2> propHandlers;
    cTTObjectHandler objectHandler;
    cTTCourseSelect courseSelect;

private:
    void ClearProps();
    bool HasItems() const;
    void RememberColour();
    void End(uint32_t failKind);
    bool ended = false;
};

}  // namespace timetrial
