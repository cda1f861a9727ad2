#pragma once
// HES_B03, Vedezo's car: two IAD agents drive off in it, chased by an
// attack car and pursuit cars. The player takes it back, gets it resprayed
// (fake police on his tail), finds a quiet place to dump the evidence from
// its boot and brings it back to base for the outro. Reaching the ambush
// point before taking the car builds the ambush there. The car destroyed,
// drowned, resprayed in another's place or abandoned fails the mission
// (text 1344), as do the player's death and arrest.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/hes/hesb03ambush.h"
#include "missions/hes/hesb03car.h"
#include "missions/hes/hesb03evidence.h"
#include "missions/hes/hesb03scenes.h"
#include "missions/hes/hesb03search.h"
#include "missions/hes/hesb03team.h"
#include "script/library/PursuitCars.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesb03 {

inline constexpr uint32_t kMissionId = 987;
inline constexpr int32_t kDescriptor = 63;

inline constexpr int32_t kModelA = 21;
inline constexpr int32_t kModelB = 0;
inline constexpr sFixedVector kParkedCarPoint = At(-1210.26, 255.90, 0.00);
inline constexpr int32_t kParkedCarHeading = 240;
inline constexpr sFixedVector kDeadGuyPoint = At(-1207.46, 263.00, 0.00);
inline constexpr sFixedVector kCarStart = At(-1152.38, 280.66, 0.00);
inline constexpr int32_t kCarStartHeading = 180;
inline constexpr sFixedVector kAttackCarStart = At(-1154.84, 295.54, 0.00);
inline constexpr sFixedVector kAmbushPoint = kAmbushCentre;
inline constexpr sFixedVector kStartAreaCentre = At(-1165.64, 274.82, 0.00);
inline constexpr sFixedVector kStartAreaHalf = At(34.88, 59.19, 0.00);
inline constexpr int32_t kLeaveRange = 85;
inline constexpr int32_t kLeaveFrames = 40;
inline constexpr int32_t kAbandonRange = 70;
inline constexpr int32_t kRespraidColour = 3;

// The stages of the car's journey.
enum eStage : int32_t { kStageGetCar = 0, kStageRespray = 1, kStageSecureArea = 2, kStageDrop = 3, kStageBase = 5 };

class cHES_B03 : public cScriptProcess<cHES_B03, 10u> {
public:
    cHES_B03() = default;
    cHES_B03(const cHES_B03&) = delete;
    cHES_B03& operator=(const cHES_B03&) = delete;

    // The module's start routine.
    void StartMission();
    void OnEnterState() override;

    // --- states and callbacks ---
    void DoneLoadResources();
    void PlayIntro();
    void State_Setup();
    void State_GetCar();
    void Update_GetCar();
    void Event_GetCarComplete();
    void Event_TriggerAmbush();
    void State_ResprayCar();
    void Event_PlayerExitsVehicle();
    void State_ReturnToCar();
    void Event_PlayerEntersVehicle();
    void RestorePreviousState();
    void Event_ResprayCarComplete();
    void Event_FindSecureArea();
    void State_FindSecureArea();
    void Event_AreaFound();
    void State_DropEvidencePreStart();
    void SetStateToDropEvidenceStart();
    void State_DropEvidenceStart();
    void Event_DropEvidenceStartComplete();
    void State_EvidenceDropMiniGame();
    void Event_EvidenceDrop();
    void Event_EvidenceBurn();
    void Event_EvidenceDropMiniGameComplete();
    void State_ReturnCarToBase();
    void Event_NeedsResprayAgain();
    void State_NeedsResprayAgain();
    void Event_ResprayCarAgainComplete();
    void Event_ReturnCarToBase_Complete();
    void PlayOutro();
    void DoneOutro();
    void SetStateToPassed();
    void Passed();
    void State_Ambush();
    void Event_IADInAmbush();
    void Event_AmbushGetCarComplete();
    void Event_PlayerDead();
    void Event_PlayerBusted();
    void Event_VedezoCarDead();
    void Event_VedezoCarDrowned();
    void Update_VedezoCarDrowned();
    void Event_ResprayVedezoChaseFail();
    void SetStateToFailed();
    void Failed();

    const Vehicle& Car() const { return vedezoCar.car; }

    cHESB03_Outro outro;
    cIntro intro;
    Vehicle parkedCar;
    ModelRequest modelA;
    ModelRequest modelB;
    int32_t stage = kStageGetCar;
    int32_t carLost = 0;
    uint8_t evidenceDropped = 0;
    int32_t ambushSurvivors = 0;
    uint8_t resprayAgain = 0;
    Marker objective;
    cAmbush ambush;
    cIADTeam iadTeam;
    cDeadGuy deadGuy;
    cVedezoCar vedezoCar;
    cEvidenceManager evidence;
    cAtkCar attackCar;
    cPursuitForce pursuit;
    cPretendCopForce fakePolice;
    cSecretAreaChecker areaChecker;
    Area startArea;
    // The 120-unit circle of the drop, held until the drop is over.
    Area dropCircle;

private:
    bool IsPlayerInCar() const;
    bool IsCarUp() const;
    void BlipCar();
    void BlipResprayShop();
    void ClearMarker();
    void TearDownIadTeam();
    void StopPursuit();
    void RestartFakePolice(int32_t delay);
    void CleanUp();
};

// The module's row of the module table takes this module.
void RegisterHesB03Module();

}  // namespace hesb03
