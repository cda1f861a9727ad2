#pragma once
// One timed run of a time-trial module over a closed checkpoint course:
// the start cleared and the player put into a fresh race vehicle on the
// first checkpoint, the countdown, the checkpoints and laps with their
// times, the ways a run fails, the respot of a stranded boat and the
// hand-over to the results. The module learns the outcome only through the
// three handles it gives to Start.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "script/library/AmbientQuit.h"
#include "script/library/AnimatedText.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptSprite.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/VehicleHandle.h"

namespace timetrial {

inline constexpr const char* kTextTable = "TT_01";
inline constexpr int32_t kTimeLimit = 17970;
inline constexpr int32_t kMaxLaps = 5;
inline constexpr int32_t kMaxCourses = 4;
inline constexpr int32_t kDefaultBronze = 18600;
inline constexpr int32_t kDefaultSilver = 14400;
inline constexpr int32_t kDefaultGold = 7200;

// The player held still for a scene of the race (cut-scene mode, controls
// and the PDA's input off), and let go again.
void FreezePlayer();
void ReleasePlayer();

enum eFailReason : int32_t {
    kFailNone = 0,
    kFailDeadOrBusted = 1,
    kFailLeftArea = 2,
    kFailTimeOut = 3,
    kFailVehicleAbandoned = 4,
    kFailVehicleDestroyed = 5,
};

struct sTTRaceTiming {
    std::array<int32_t, kMaxLaps> lapTimes{};
    int32_t bestLap = 0;
    int32_t totalTime = 0;
    int32_t laps = 0;
    int32_t lapsCompleted = 0;
    int32_t lapStartFrame = 0;
    int32_t raceStartFrame = 0;
    int32_t courseIndex = 0;
};

struct sTTCourseRecord {
    uint8_t unlocked = 0;
    int32_t bestLap = 0;
    int32_t bestTotal = 0;
    int32_t bronze = kDefaultBronze;
    int32_t silver = kDefaultSilver;
    int32_t gold = kDefaultGold;
};

struct sTTMedalTimes {
    int32_t bronze;
    int32_t silver;
    int32_t gold;
};

// The records of the module whose course selection opened last, shared by
// the five modules.
struct sTTCourseTable {
    std::array<sTTCourseRecord, kMaxCourses> records{};
    int32_t courseCount = 0;
    int32_t moduleIndex = 0;
    uint8_t allComplete = 0;
    int32_t activityBase = 0;

    // Null outside the table's courses.
    sTTCourseRecord* Record(int32_t course);
};
sTTCourseTable& CourseTable();

namespace TTCourseTable {
// Refills the table from the progress record: course 0 always open, the
// medal times given replacing the defaults (count is clamped to the table).
void Load(int32_t activityBase, int32_t moduleIndex, int32_t courseCount, std::span<const sTTMedalTimes> medals);
}  // namespace TTCourseTable

// The colour of the vehicle the player sat in when a module started or its
// course selection opened; the race vehicle gets it.
int32_t& RememberedVehicleColour();

// The left margin of the race's HUD lines, and their rows by device.
int32_t HudMargin();
int32_t ByDevice(int32_t phone, int32_t tablet);
// The five digits a race time shows: minutes mod 10, tens and units of
// seconds, tens and units of hundredths.
std::array<int32_t, 5> TimeDigits(int32_t frames);
// The record a run is measured against: the best total when one is stored
// and it beats bronze, else the bronze time.
bool BestBeatsBronze(int32_t best, int32_t bronze);

class cTTRaceHUD : public cScriptProcess<cTTRaceHUD, 10u> {
public:
    void Start(const sTTRaceTiming* timing, const sCallbackHandle& timeOut, int32_t limit);
    void ShowLaps();
    void Event_TimeOut();
    void SetTimeOutHandle(const sCallbackHandle& handle) { timeOutHandle = handle; }
    // Its callbacks, the timer and both lines go.
    void Stop();

    HudCounter timer;
    int32_t timeLimit = kTimeLimit;
    int32_t timerValue = 0;
    cHeldCallbackHandle timeOutHandle{*this};
    ScriptTextRef recordLine;
    ScriptTextRef lapLine;
    const sTTRaceTiming* timing = nullptr;
};

class cTTCountdown : public cScriptProcess<cTTCountdown, 10u> {
public:
    static constexpr int32_t kSignalY = 334;
    static constexpr int32_t kSignalFont = 5;
    static constexpr int32_t kNumberSound = 700;
    static constexpr int32_t kGoSound = 701;

    void Start(const sCallbackHandle& preRace, const sCallbackHandle& raceStart);
    void ReallyStart();
    void Event_ReallyStart();
    void Event_Scene1();
    void State_Scene1();
    void State_End();
    void State_SpecialGo();
    void Event_SpecialGoDone();
    void Cleanup();

    cHeldCallbackHandle preRaceHandle{*this};
    cHeldCallbackHandle raceStartHandle{*this};
    ScriptTextRef signal;
    int32_t count = 0;

private:
    void ShowSignal(uint16_t textId);
};

class cTTBeachedBoat : public cScriptProcess<cTTBeachedBoat, 10u> {
public:
    static constexpr int32_t kBeachedFrames = 120;
    static constexpr int32_t kAfloatBelowZ = -0x7000;

    void Start(const Vehicle& boat, const sCallbackHandle& respot);
    void SetRespotHandle(const sCallbackHandle& handle) { respotHandle = handle; }
    void Update();
    void Cleanup();

    cHeldCallbackHandle respotHandle{*this};
    int32_t beached = 0;
    Vehicle boat;
};

// The sequence after a finished run: on a dark screen the run's lines
// slide in, the course's bests and the next course's lock are updated, a
// medal is paid, the module's completion is announced, and what changed is
// written to the progress record before control goes back to the race.
class cTTRaceResults : public cScriptProcess<cTTRaceResults, 10u> {
public:
    static constexpr int32_t kSkipButton = 42;
    static constexpr int32_t kIcons = 5;

    // The race set the timing pointer before.
    void Start(const sCallbackHandle& start, const sCallbackHandle& done);
    void Event_Scene1Start();
    void State_Scene1();
    void Event_Scene2();
    void State_Scene2();
    void Event_Scene3();
    void State_Scene3();
    void Event_Scene4();
    void State_Scene4();
    void Event_Scene5();
    void State_Scene5();
    void Event_FadeOutAndExit();
    void State_FadeOutAndExit();
    void Event_FadeOutCleanup();
    void Event_Cleanup();

    // The course's bests and the next course's lock from this run; true
    // when the run reached the bronze time.
    bool UpdateRecords();
    // The medal this run earns over the course's level, paid and stored;
    // false when it earns none.
    bool AwardMedal();
    void ShowMedalIcon(int32_t course, int32_t x, int32_t y);

    const sTTRaceTiming* timing = nullptr;
    sTTCourseRecord* record = nullptr;
    cHeldCallbackHandle startHandle{*this};
    cHeldCallbackHandle doneHandle{*this};
    bool changed = false;
    cAnimatedText secondTitle;
    cAnimatedText title;
    cAnimatedText recordLine;
    cAnimatedText runLine;
    bool newLapRecord = false;
    bool newBestTotal = false;
    bool qualified = false;
    bool nextUnlocked = false;
    bool moduleCompleted = false;
    int32_t money = 0;
    int32_t medalLevel = 0;
    std::array<Sprite, kIcons> icons;

private:
    uint32_t Activity() const;
    void StopTexts();
    void DeleteIcons();
};

// What a medal pays: the cumulative value of the new level less that of
// the old (100 bronze, 150 silver, 250 gold).
int32_t MedalMoney(int32_t oldLevel, int32_t newLevel);

class cTTRace : public cScriptProcess<cTTRace, 12u> {
public:
    static constexpr int32_t kDefaultRadius = 20480;
    static constexpr int32_t kExitSeconds = 11;
    static constexpr int32_t kFinishFlagModel = 137;

    void Setup(int32_t course, const ModelRequest& model, const sFixedVector* checkpoints, int32_t count,
               int32_t laps, int32_t radius);
    void Start(const sCallbackHandle& courseSelect, const sCallbackHandle& failed, const sCallbackHandle& props);
    void Cleanup();
    void OnEnterState() override;

    void PreRaceSetup();
    void BuildCourseAreas();
    void RaceStart();
    void State_CheckPointRace();
    void Event_HitCheckPoint();
    void State_HitCheckPoint();
    void PlaceMarkers();
    void Event_PlayerEnteredWarningArea();
    void Event_PlayerLeftWarningArea();
    void Event_PlayerLeftArea();
    void Event_ExitedRaceVehicle();
    void State_ExitedRaceVehicle();
    void Update_ExitRaceVehicleTimer();
    void Event_EnteredVehicle();
    void Event_VehicleDead();
    void Event_TimeOut();
    void Event_PlayerDeadBusted();
    void State_Failed();
    void Handle_Failure();
    void Event_HandleFailureComplete();
    void State_EmergencyFail();
    void Event_Quit();
    void State_Quit();
    void Event_Respot();
    void State_Respot();
    void Event_RespotFadeOut();
    void State_RespotFadeIn();
    void Event_RespotFadeIn();
    void State_Results();
    void Event_FadeOutForResults();
    void Event_StartResults();
    void Event_ResultsDone();

    // The lap just ended: its time kept; true when it was the last.
    bool RecordLap();

    Vehicle raceVehicle;
    ModelRequest model;
    Marker vehicleMarker;
    int32_t exitCountdown = 0;
    Marker targetMarker;
    int32_t targetIndex = 0;
    Marker nextMarker;
    int32_t nextIndex = 0;
    Area checkpointArea;
    Area outerArea;
    Area warningArea;
    bool warningShown = false;
    const sFixedVector* checkpoints = nullptr;
    int32_t checkpointCount = 0;
    int32_t checkpointRadius = kDefaultRadius;
    int32_t courseIndex = 0;
    int32_t failReason = kFailNone;
    cHeldCallbackHandle failedHandle{*this};
    cHeldCallbackHandle courseSelectHandle{*this};
    cHeldCallbackHandle propsHandle{*this};
    bool boat = false;
    bool categoryOne = false;
    sTTRaceTiming timing;
    sTTCourseRecord* record = nullptr;
    cTTRaceHUD hud;
    cTTCountdown countdown;
    cTTBeachedBoat boatWatcher;
    cAmbientQuit quitPrompt;
    cTTRaceResults results;
    ScriptTextRef lapAnnouncement;
    ScriptTextRef lapTimePopup;
    DynamicProp finishFlag;

private:
    const sFixedVector& Checkpoint(int32_t index) const { return checkpoints[index]; }
    void RemoveCheckpointMarkers();
    void RemovePopups();
    void StopHud();
};

}  // namespace timetrial
