#pragma once
// JAO_C02's second module, started by the first at the warehouse door:
// the walk-in, the fight across the warehouse through five waves with the
// triads who lived through the yard, the way out once the last wave is
// dead, Bao's escape at the exit and the chase of his car. Killing Bao
// passes the whole mission; leaving the warehouse the way he came, taking
// too long to reach the exit, or losing Bao fails it as escaped.

#include <cstdint>

#include "missions/jao/JaoC02BParts.h"
#include "missions/jao/JaoC02BScenes.h"
#include "missions/jao/JaoC02Common.h"
#include "script/library/CoverManager.h"
#include "script/library/PursuitMonitor.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoc02 {

inline constexpr uint32_t kSecondMissionId = 971;
inline constexpr int32_t kSecondDescriptor = 81;

inline constexpr int32_t kGetawayCarModel = 83;
inline constexpr sFixedVector kGetawayCarSpot = At(-240.42, -549.12);
inline constexpr sFixedVector kExitAreaCentre = At(-248.5, -550.0);
inline constexpr sFixedVector kExitAreaHalf = At(8.5, 15.0);
inline constexpr sFixedVector kExitMarkerSpot = At(-252.5, -570.0);
inline constexpr int32_t kMeetBaoRadius = Fx(3.5);
inline constexpr sFixedVector kEntrance = At(-320.15, -589.84);
inline constexpr int32_t kWarningRadius = Fx(20.0);
inline constexpr int32_t kEscapeRadius = Fx(10.0);
inline constexpr int32_t kWarningFrames = 300;
inline constexpr int32_t kEscapeFrames = 600;
inline constexpr sFixedVector kGoonASpot = At(-255.76, -543.21);
inline constexpr sFixedVector kGoonBSpot = At(-242.6, -543.41);
inline constexpr sFixedVector kEscapedAway = At(-249.73, -257.79);
inline constexpr sFixedVector kRespotSpot = At(-249.69, -549.9);
inline constexpr int32_t kChaseRange = 300;
inline constexpr int32_t kLostFrames = 300;
inline constexpr int32_t kChaseWanted = 6;
inline constexpr int32_t kPassFrames = 60;

inline constexpr uint16_t kFoundBaoText = 1330;
inline constexpr uint16_t kInsideText = 1333;
inline constexpr uint16_t kLastWaveText = 1334;
inline constexpr uint16_t kToTheExitText = 1335;
inline constexpr uint16_t kChaseText = 1336;
inline constexpr uint16_t kGettingAwayText = 1337;
inline constexpr uint16_t kInsideWarningText = 1340;

class cJAO_C02B : public cScriptProcess<cJAO_C02B, 10u> {
public:
    cJAO_C02B() = default;
    cJAO_C02B(const cJAO_C02B&) = delete;
    cJAO_C02B& operator=(const cJAO_C02B&) = delete;

    cCutscene_Midtro midtro;
    cCutscene_Outro outro;
    cCoverManager coverManager;
    cInteriorManager interiorManager;
    cJaoC02PickupManager pickupManager;
    cPropManager propManager;
    Area exitArea;
    Vehicle getawayCar;
    ModelRequest getawayCarModel;
    cBaoTeam baoTeam;
    ModelRequest baoCarModel;
    Marker exitMarker;
    cAIGoon goonA;
    cAIGoon goonB;
    cTriadTeam triadTeam;
    cPursuitMonitor pursuitMonitor;
    uint8_t inside = 0;
    uint8_t warningShown = 0;

    void Setup();
    void OnEnterState() override;
    void SetupPickups();
    void SetupBaoTeam();
    void CreateGetawayCar();
    void StartEscapeChecks();
    void StartPursuit();
    void Cleanup();

    void Callback_StartMidtro();
    void MoveTriads();
    void MidtroDone();
    void State_Warehouse();
    void NearExit();
    void ExitWarehouse();
    void ShowWarning();
    void Escaped();
    void MeetBao();
    void Callback_SetupTriads();
    void Callback_FoundBao();
    void Callback_ShowText();
    void Callback_ChaseBao();
    void State_ChaseBao();
    void OutOfRange();
    void BaoDead();
    void State_Passed();
    void Callback_Passed();
    void DeadOrBusted();
    void State_FailGeneric();
    void State_FailEscaped();
    void FadeOut_Escaped();
    void LockUp();
    void Respot();
    void FadeIn_Escaped();
};

// The second module's row of the module table takes this module.
void RegisterJaoC02BModule();

}  // namespace jaoc02
