#pragma once
// ZHO_B01, the dragon costume: after the intro at Dada's place the player
// stops the parade truck that carries the costume, steals it, shakes off
// the police and drives it to the heist point before the clock runs out;
// after the heist scene he dances in the costume through the tutorial and
// the carnival, and the two outros end it. A relaunch after a fail that
// had reached the heist may skip the drive.
//
//   zhob01::RegisterZhoB01Module();   // the shell's wiring

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoB01Dance.h"
#include "missions/zho/ZhoB01Scenes.h"
#include "missions/zho/ZhoB01Truck.h"
#include "script/library/ScriptClock.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"

namespace zhob01 {

inline constexpr uint32_t kMissionId = 976;
inline constexpr int32_t kDescriptor = 86;

inline constexpr sFixedVector kHeistPoint{-5324800, -4710400, 0};
inline constexpr int32_t kHeistHeading = 0;
inline constexpr sFixedVector kCarnivalAreaCentre{-5120000, -4218880, 0};
inline constexpr sFixedVector kCarnivalAreaHalf{471040, 307200, 0};
inline constexpr sFixedVector kHeistAreaCentre{-5365760, -4618240, 0};
inline constexpr sFixedVector kHeistAreaHalf{204800, 112640, 0};
inline constexpr sFixedVector kPostHeistPropPoint{-4915200, -4218880, 0};
inline constexpr int32_t kPostHeistPropClass = 92;
inline constexpr int32_t kNearTruck = 61440;
inline constexpr int32_t kHeistRadius = 20480;
inline constexpr int32_t kClockAllowed = 16384;
inline constexpr int32_t kClockWarning = 12288;
inline constexpr uint32_t kSwapGroup = 9;
inline constexpr uint32_t kSwapPassed = 3;
inline constexpr uint32_t kSwapFailed = 0;

enum ePhase : int32_t {
    kPhaseStopTruck = 0,
    kPhaseStealCostume = 1,
    kPhaseLoseCops = 2,
    kPhaseGoToHeist = 3,
    kPhaseDance = 4,
};

enum eFailReason : int32_t {
    kFailNone = 0,
    kFailDeadOrBusted = 1,
    kFailTruckDestroyed = 2,
    kFailOutOfTime = 3,
    kFailDance = 4,
};

class cZHO_B01 : public cScriptProcess<cZHO_B01, 10> {
public:
    cZHO_B01() = default;
    ~cZHO_B01() override;
    cZHO_B01(const cZHO_B01&) = delete;
    cZHO_B01& operator=(const cZHO_B01&) = delete;

    cCutscene_Intro intro;
    cCutscene_Bank heist;
    cCutscene_Outro1 outro1;
    cCutscene_Outro2 outro2;
    cScriptClock clock;
    cAITruck truck;
    cDanceManager dance;
    ModelRequest heldModel;
    ModelRequest truckModel;
    Marker heistMarker;
    Area heistArea;
    Area carnivalArea;
    DynamicProp postHeistProp;
    int32_t phase = kPhaseStopTruck;
    uint8_t showLongText = 1;
    uint8_t firstHeistApproach = 1;
    uint8_t hasRiddenTruck = 0;
    int32_t failReason = kFailNone;

    void StartUp();
    void OnEnterState() override;

    // The heist point, with heading 0, among the trip skip's points; none
    // is added to a full list or twice.
    static void RegisterTripSkipPoint();

    // --- states and callbacks ---
    void Callback_SetupMission();
    void Callback_StartMission();
    void State_StopTruck();
    void Callback_NearTruck();
    void Callback_BailTruck();
    void Callback_CheckTruck();
    void Callback_LeftTruck();
    void State_StealCostume();
    void Callback_LoseCops();
    void State_LoseCops();
    void Callback_CheckCops();
    void State_GoToHeist();
    void Cleanup_GoToHeist();
    void Callback_AtHeist();
    void Callback_PostHeistSetup();
    void Callback_PostHeistDone();
    void WaitForUnload();
    void State_DragonDance();
    void MaintainArea();
    void Callback_Failed();
    void Callback_Outro();
    void DoneOutro1();
    void DoneOutro2();
    void SetStateToPassed();
    void State_Passed();
    void TripSkipTriggered();
    void TripSkipFadeDown();
    void TripSkipFadedDown();
    void TripSkipWait();
    void DeadOrBusted();
    void Callback_DeadTruck();
    void OutOfTime();
    void State_Failed();
    void ShowFailReason();

private:
    void PrintPhaseObjective();
    void ArmClock();
    void ArmTruckEvents();
    void SetUpClock();
    bool IsPlayerInTruck() const;
    // Heist approach texts are the long ones the first time only.
    void EnterGoToHeistPhase();
    void Cleanup(bool passed);
};

void RegisterZhoB01Module();

}  // namespace zhob01
