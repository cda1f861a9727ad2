#pragma once
// ZHO_A04, the ambulance: after the intro the player drives to the airport,
// steals an ambulance with a patient aboard from a staged scene of guards,
// bystanders and parked emergency vehicles, and drives it to Dada's garage
// while the patient's heart keeps stopping; he revives him on the heart
// monitor the HUD shows during the drive. The outro plays at the garage.
//
//   zhoa04::RegisterZhoA04Module();   // the shell's wiring

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoA04Parts.h"
#include "missions/zho/ZhoA04Scenes.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhoa04 {

inline constexpr uint32_t kMissionId = 975;
inline constexpr int32_t kDescriptor = 85;

inline constexpr sFixedVector kTripSkipPoint{5709373, 1244569, 0};
inline constexpr int32_t kTripSkipHeading = 90;
inline constexpr sFixedVector kAirportMarker{6632570, 1289543, 0};
inline constexpr int32_t kAirportMarkerRadius = 20480;
inline constexpr sFixedVector kAmbulanceStart{6626344, 1369497, 0};
inline constexpr int32_t kAmbulanceStartHeading = 280;
inline constexpr int32_t kNearGarage = 81920;
inline constexpr int32_t kFarFromGarage = 163840;
inline constexpr int32_t kAmbulanceStartRadius = 20480;
inline constexpr int32_t kAirportTolerance = 4096;
inline constexpr sFixedVector kGarageDropPoint{1007288, 1621565, 0};
inline constexpr sFixedVector kAmbulanceParking{1164451, 1607188, 0};
inline constexpr int32_t kAmbulanceModel = 8;
inline constexpr int32_t kAirportAreas = 5;

struct sAirportArea {
    sFixedVector centre;
    sFixedVector halfSizes;
};
inline constexpr std::array<sAirportArea, kAirportAreas> kAirportAreaBoxes{{
    {{7719177, 2074726, 0}, {2061086, 1005343, 0}},
    {{6167572, 993730, 0}, {185364, 174817, 0}},
    {{8184647, 371671, 0}, {1521111, 788643, 0}},
    {{8156282, -1418649, 0}, {1594818, 995369, 0}},
    {{6146682, -1647882, 0}, {447918, 740618, 0}},
}};

// Fail reasons.
inline constexpr int32_t kFailNone = 0;
inline constexpr int32_t kFailLate = 1;
inline constexpr int32_t kFailPatientDead = 2;
inline constexpr int32_t kFailPatientLost = 3;

class cZHO_A04 : public cScriptProcess<cZHO_A04, 10u> {
public:
    static constexpr int32_t kAirportFrames = 900;
    static constexpr int32_t kBurningDelay = 90;
    static constexpr int32_t kPassFrames = 30;
    static constexpr int32_t kInputWaitLimit = 300;

    cZHO_A04() = default;
    ~cZHO_A04() override;
    cZHO_A04(const cZHO_A04&) = delete;
    cZHO_A04& operator=(const cZHO_A04&) = delete;

    ModelRequest ambulanceModel;
    ModelRequest sceneModel;
    std::array<Area, kAirportAreas> airportAreas;
    cIntroCutscene intro;
    cOutroCutscene outro;
    cGoToAirportTimer airportTimer;
    cFlatlineTimer flatlineTimer;
    cNearZengsMonitor streetMonitor;
    cAirportSceneMonitor scene;
    Vehicle ambulance;
    Ped patient;
    uint8_t ambulanceCreated = 0;
    uint8_t heartMonitorShown = 0;
    uint8_t airportReached = 0;
    uint8_t leftAirport = 0;
    uint8_t parking = 0;
    uint8_t driveObjectiveShown = 0;
    uint8_t ambulanceMoved = 0;
    uint8_t tripSkipArmed = 0;
    uint8_t skipNextObjective = 0;
    Area ambulanceStartArea;
    sFixedVector ambulanceStartPosition{};
    int32_t failReason = kFailNone;
    Marker destination;
    Marker ambulanceBlip;
    // Frames the clean-up has waited for the player's input to be given back.
    int32_t inputWaitFrames = 0;
    // Set once a fail is asked for: nothing fails it again or moves it on.
    uint8_t ended = 0;
    uint8_t reported = 0;

    void StartUp();
    void OnEnterState() override;

    // --- the airport ---
    void SetAirportAreas(bool on);
    bool IsPlayerInAirport();
    void OnLeaveAirport(const sCallbackHandle& handle);
    void OnEnterAirport(const sCallbackHandle& handle);
    bool BlipAmbulance(bool show);
    void CreateAmbulance();
    void Cleanup();

    // --- states and callbacks ---
    void ModelsLoaded();
    void PlayIntro();
    void IntroFinished();
    void SetupGoToAirport();
    void STATE_GoToAirport();
    void TimeUp();
    void SetupStealAmulance();
    void STATE_StealAmbulance();
    void StealAmbulanceCheckLeftAirport();
    void HasPlayerStolenAmbulance();
    void AmbulanceHasMoved();
    void SetupGoToDada();
    void STATE_GoToDada();
    void GoToDadaCheckLeftAirport();
    void ForcedFlatline();
    void STATE_IsFlatlining();
    void FlatlineOver();
    void SetupOutOfAmbulance();
    void STATE_OutOfAmbulance();
    void HasPlayerReturnedToAmbulance();
    void SetupParkingInGarage();
    void SetGarageCallbacks();
    void ClearGarageMarker();
    void SetupInGarage();
    void ShowOutro();
    void PauseForPassed();
    void Passed();
    void FadeOutForTripSkip();
    void TripSkipTriggered();
    void SetStateFadeUpAfterTripSkip();
    void FadeUpAfterTripSkip();
    void PlayerDead();
    void PlayerBusted();
    void PlayerResprayed();
    void PatientDead();
    void Failed();
    void WaitForCutsceneToFinishBeforeCleaningUp();
    void DoCleanupFade();
    void FadedOutCleanup();
    void FailText();

private:
    void RequestFailed();
    void LeftAirportStep();
    void StartFlatlineTimerOnce();
    void ShowHeartMonitor();
    void HideHeartMonitor();
    void ReportEnd();
};

void RegisterZhoA04Module();

}  // namespace zhoa04
