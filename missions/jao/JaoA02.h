#pragma once
// JAO_A02, Bao's street race: after the intro the player drives to the
// start, the grid scene sends a fourth rival off to blow up and counts the
// race down, and Bao races three rivals over three laps while the player
// follows and may take the rivals out. Bao must win and live; the finish
// scene ends the pass. The main process runs the mission; the scenes
// (JaoA02Scenes.h) and the racer monitors (JaoA02Monitor.h) are its
// sub-processes, the racers and the race record the shared library's.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/jao/JaoA02Monitor.h"
#include "missions/jao/JaoA02Scenes.h"
#include "script/library/NpcRacer.h"
#include "script/library/Racer.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/VehicleHandle.h"

class FadeOutAndFadeIn;

namespace jaoa02 {

inline constexpr uint32_t kMissionId = 960;
inline constexpr int32_t kDescriptor = 69;

inline constexpr int32_t kRivals = 3;
inline constexpr int32_t kCheckpoints = 11;
inline constexpr int32_t kCheckpointsPerLap = 10;
inline constexpr int32_t kGridSlots = 5;
inline constexpr int32_t kLaps = 3;
inline constexpr int32_t kBaoListPlace = 4;
inline constexpr int32_t kGridSceneListPlace = 0;

inline constexpr int32_t kGridSceneCarModel = 28;
inline constexpr std::array<int32_t, kRivals> kRivalCarModels{29, 30, 31};
inline constexpr int32_t kBaoCarModel = 68;
inline constexpr int32_t kHeldModel = 17;
inline constexpr int32_t kHandlingModel = 83;

inline constexpr sFixedVector kStartMarker{1105879, -696238, 0};
inline constexpr sFixedVector kRaceAreaCentre{688558, -846786, 0};
inline constexpr sFixedVector kRaceAreaHalf{932065, 144609, 0};
// Where a lost race is watched from when the player is not there.
inline constexpr sFixedVector kFinishPoint{768327, -788643, 0};
// The player's distance to Bao for the pass.
inline constexpr int32_t kNearBao = 102400;
// Frames a final-lap message keeps the place messages back, and from the
// win to the go-to-Bao check.
inline constexpr int32_t kMessageHoldFrames = 150;
inline constexpr int32_t kWonWaitFrames = 150;
inline constexpr int32_t kPdaHighApp = 51;

// Fail texts.
inline constexpr uint32_t kBaoDeadText = 1345;
inline constexpr uint32_t kBaoLostText = 1346;

// The course: the checkpoints, which are also the racers' route, and the
// grid, heading 90 each.
extern const std::array<sFixedVector, kCheckpoints> kCourse;
extern const std::array<sFixedVector, kGridSlots> kGrid;
extern const std::array<int32_t, kGridSlots> kGridHeadings;

// The race record's driving tuning for this race, on a record built with
// its defaults; the course and laps too.
void SetUpRace(sRace& race);
// The provoked tuning.
void ProvokeRace(sRace& race);
// The rivals' normal speed after one more rival was taken out: the first
// leaves 110 and starts the count at 105, each later one lowers it to 104
// and 103 and no lower. Answers the new count; setSpeed says whether the
// race's normal speed changes to it.
int32_t NextRivalSpeed(int32_t current, bool& setSpeed);

class cJAO_A02 : public cScriptProcess<cJAO_A02, 15u> {
public:
    cJAO_A02() = default;
    ~cJAO_A02() override;
    cJAO_A02(const cJAO_A02&) = delete;
    cJAO_A02& operator=(const cJAO_A02&) = delete;

    cIntro intro;
    cMidtro gridScene;
    cFinishScene finishScene;
    // The lap counter is Bao's tracker's own (the library's lap counter
    // lives on the racer); this one stays for the process's layout.
    HudCounter lapCounter;
    int32_t retiredRivals = 0;
    uint8_t baoLeading = 0;
    uint8_t provoked = 0;
    uint8_t flippedRecovery = 0;
    uint8_t baoRecovery = 0;
    int32_t messageHold = 0;
    int32_t wonTimer = 0;
    int32_t rivalSpeed = 0;
    Marker startMarker;
    Vehicle playerCar;
    Area raceArea;
    std::array<cRacerMonitor, kRivals> rivalMonitors;
    std::array<cNpcRacer, kRivals> rivals;
    cRacerMonitor baoMonitor;
    cNpcRacer bao;
    sRace race;
    ModelRequest gridSceneCarModel;
    std::array<ModelRequest, kRivals> rivalCarModels;
    ModelRequest baoCarModel;
    ModelRequest heldModel;
    cHeldCallbackHandle rivalTakenOut{*this};

    void Launch();
    void OnEnterState() override;

    // --- set-up, start and grid ---
    void Init_ResourcesLoaded();
    void Init_IntroDone();
    void GOTOSTART();
    void GOTOSTART_AtDest();
    void GOTOSTART_PlayerEntersVehicle();
    void GOTOSTART_PlayerExitsVehicle();
    void GOTOSTART_CleanUp();
    void GRIDSCENE();
    void GRIDSCENE_CreateRace();
    void GRIDSCENE_StartRace();
    void GRIDSCENE_Done();
    void GLOBAL_PlayerDead();
    void GLOBAL_PlayerBusted();
    void MISSION_FAILED();

    // --- the race ---
    void DORACE();
    void DORACE_Update();
    void DORACE_BaoStuckFadedOut();
    void DORACE_FlippedFadedOut();
    void DORACE_BaoStuckSetRight();
    void DORACE_FlippedSetRight();
    void DORACE_CleanUp();
    void DORACE_PlayerEntersVehicle();
    void DORACE_PlayerExitsVehicle();
    void DORACE_RacerRetires();
    void DORACE_RacerFinishes();
    void DORACE_BaoChangesPlaces();
    void DORACE_BaoMakesProgress();
    void DORACE_RivalTakenOut();

    // --- the ends ---
    void BAOWON();
    void BAOWON_Update();
    void BAOWON_Nearby();
    void BAOWON_BaoDead();
    void PASSED();
    void PASSED_SetupScene();
    void PASSED_Done();
    void PASSED_TimerWait();
    void BAOLOST();
    void BAOLOST_Update();
    void BAOLOST_Setup();
    void BAOLOST_SetupDone();
    void BAOLOST_End();
    void BAOLOST_EndFadedOut();
    void BAOLOST_FadeIn();
    void FAILED_BAODEAD();
    void FAILED_BAODEAD_FadedOut();

    void ShowRaceHud(bool show);
    void CleanupRace();
    void ProvokeRivals();
    void FadeOutAndCall(int32_t frames, const sCallbackHandle& handle);
    void CreateGridSceneRacer();

    // The text 1334 the race display shows.
    ScriptTextRef raceText;

private:
    bool IsBaoDriverUp() const;
    void SwitchAmbientBackOn();
    void End(bool passed, uint32_t kind, uint32_t textId);

    FadeOutAndFadeIn* mFade = nullptr;
};

// The running mission's main process, or null.
cJAO_A02* RunningMission();

// The module's row of the module table takes this module.
void RegisterJaoA02Module();

}  // namespace jaoa02
