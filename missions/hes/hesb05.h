#pragma once
// HES_B05, the download mission: after the intro the player drives to the
// FBI building (a relaunch offers the trip skip there), finds four
// wireless hotspots in turn with the two signal indicators and stays in
// each until the download meter fills, reads Vedezo's e-mail, loses any
// wanted level and meets Vedezo for the outro. It fails only when the
// player dies or is arrested.
//
//   hesb05::RegisterHesB05Module();   // the shell's wiring

#include <cstdint>

#include "missions/hes/hesb05hotspots.h"
#include "missions/hes/hesb05intro.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesb05 {

inline constexpr uint32_t kMissionId = 989;
inline constexpr int32_t kDescriptor = 65;

inline constexpr sFixedVector kTripSkipPoint = At(-1406.25, -362.50);
inline constexpr int32_t kTripSkipHeading = 90;
inline constexpr sFixedVector kTripSkipCarPoint = At(-1401.75, -365.00);
inline constexpr int32_t kTripSkipCarHeading = 90;
inline constexpr sFixedVector kBuildingPoint = At(-1174.84, -417.93);
inline constexpr sFixedVector kBuildingAreaCentre = At(-1211.72, -419.99);
inline constexpr int32_t kBuildingAreaRadius = 300 * kFixedOne;
inline constexpr sFixedVector kMeetingPoint = At(-1866.22, 144.80);
inline constexpr int32_t kMeetingAreaRadius = 5 * kFixedOne;
inline constexpr sFixedVector kMeetingGpsPoint = At(-1862.56, 152.43);
inline constexpr int32_t kCarModel = 0;
inline constexpr int32_t kPassFrames = 60;
inline constexpr int32_t kMailWaitFrames = 120;
inline constexpr int32_t kMailPollFrames = 10;
inline constexpr int32_t kMailReadFrames = 30;

inline constexpr uint16_t kTextInstructions = 1330;
inline constexpr uint16_t kTextInstructions2 = 1331;
inline constexpr uint16_t kTextMeetVedezo = 1334;
inline constexpr uint16_t kTextLoseWanted = 1337;
inline constexpr uint16_t kTextGoToBuilding = 1338;
inline constexpr uint16_t kTextTitle = 1339;
inline constexpr uint16_t kTextMailBody = 1340;
inline constexpr uint16_t kTextBuildingRoute = 1341;
inline constexpr uint16_t kTextMeetingRoute = 1342;
inline constexpr uint16_t kTextInstructions3 = 1343;
inline constexpr uint16_t kTextReadMailHelp = 1344;
inline constexpr uint16_t kTextReadMail = 1345;
inline constexpr int32_t kMailSender = 935;
inline constexpr int32_t kMailSubject = 1361;

class cHES_B05 : public cScriptProcess<cHES_B05, 10u> {
public:
    cHES_B05() = default;
    cHES_B05(const cHES_B05&) = delete;
    cHES_B05& operator=(const cHES_B05&) = delete;

    // The module's start routine.
    void StartMission();
    void OnEnterState() override;

    // --- states ---
    void SetStateToDoIntro();
    void DoIntro();
    void SetStateToHeadTowardsFBIBuilding();
    void HeadTowardsFBIBuilding();
    void SetStateToCloseToFBIBuilding();
    void CloseToFBIBuilding();
    void StartDownloading();
    void SetStateToShortWaitBeforeSendVedezoMail();
    void ShortWaitBeforeSendVedezoMail();
    void SetStateToSendVedezoMail();
    void SendVedezoMail();
    void WaitForEmailToBeRead();
    void MailReadWaited();
    void VedezoMailRead();
    void SetStateToWantedLevelChanged();
    void WantedLevelChanged();
    void LoseWantedLevel();
    void GoToMeetVedezo();
    void SetStateToReachedVedezo();
    void ReachedVedezo();
    void StartOutro();
    void SetStateToOutroFinished();
    void OutroFinished();
    void SetStateToPassed();
    void Passed();
    void PlayerDeadOrBusted();
    void Failed();
    // The trip skip.
    void TripSkipTriggered();
    void TripSkipFadeDown();
    void TripSkipFadedDown();
    void TripSkipWait();
    void TripSkipWaited();
    void TripSkipFadeUp();
    void TripSkipFadedUp();

    Marker goalBlip;
    ModelRequest carModel;
    cIntro scene;
    Area buildingArea;
    Area meetingArea;
    Vehicle tripSkipCar;
    cMissionHotSpotManager hotspots;
    uint8_t mailPromptShown = 0;
    uint8_t helpShown = 0;
    uint8_t fadeSeen = 0;

private:
    void SetUpGoalBlip(const sFixedVector& blipPoint, const sFixedVector& gpsPoint, uint16_t label);
    void ClearGoalBlip();
    void ReleaseTripSkipCar();
    void CleanUp();
};

// The module's row of the module table takes this module.
void RegisterHesB05Module();

}  // namespace hesb05
