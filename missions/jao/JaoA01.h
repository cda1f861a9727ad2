#pragma once
// JAO_A01, the first of Bao's missions: the player tails a rival's car
// along its route until it parks, steals it against the mission clock,
// drives it into Bao's garage, sabotages its engine in the PDA mini-game
// and takes it back to where it was parked before the clock runs out; a
// closing scene shows a truck carrying the car away. The main process runs
// the mission; the rival's car and its driver are a sub-process
// (JaoA01Target.h), the two scenes are two more (JaoA01Scenes.h).

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/jao/JaoA01Scenes.h"
#include "missions/jao/JaoA01Target.h"
#include "script/library/ScriptClock.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoa01 {

inline constexpr uint32_t kMissionId = 959;
inline constexpr int32_t kDescriptor = 68;

inline constexpr int32_t kRivalCarModel = 28;
inline constexpr int32_t kTruckModel = 26;
inline constexpr int32_t kSpareCarModel = 83;
inline constexpr int32_t kEngineSabotageApp = 86;

// The places of the flow.
inline constexpr sFixedVector kSpareCarSpot{392929, 617635, 0};
inline constexpr sFixedVector kRivalCarStart{2126970, -1711144, 0};
inline constexpr sFixedVector kBaoGarage{348692, 594329, 0};
inline constexpr sFixedVector kGarageApproach{347668, 573890, 0};
inline constexpr sFixedVector kGarageMarkerPoint{347873, 591380, 0};
inline constexpr sFixedVector kCarAfterGame{347873, 611860, 0};
inline constexpr sFixedVector kReverseBoxCentre{351190, 559574, 0};
inline constexpr sFixedVector kReverseBoxHalf{28917, 21278, 0};
inline constexpr sFixedVector kRespotPoint{347873, 570900, 0};
inline constexpr sFixedVector kReturnSpot{302243, -3696476, 0};

// The clock of the theft, game-clock units.
inline constexpr int32_t kTheftTime = 11264;
// Frames from a respray to the end of the mission as out of time.
inline constexpr int32_t kResprayFrames = 135;
// The car's health at which it counts as too damaged.
inline constexpr int32_t kTooDamagedHealth = 140;

// How the car leaves the garage after the mini-game, by its heading.
struct sReverseOut {
    int32_t heading;
    uint32_t action;
};
sReverseOut ReverseOutFor(int32_t heading);

// Fail kinds; each but kNone ends with the launcher's message of its text.
enum class eFail : int32_t { kNone = 0, kCarDead = 1, kCarLost = 2, kCarSpotted = 3, kOutOfTime = 4, kTooDamaged = 5 };
uint32_t FailText(eFail fail);

class cJAO_A01 : public cScriptProcess<cJAO_A01, 10u> {
public:
    cJAO_A01() = default;
    cJAO_A01(const cJAO_A01&) = delete;
    cJAO_A01& operator=(const cJAO_A01&) = delete;

    ModelRequest rivalCarModel;
    ModelRequest truckModel;
    ModelRequest spareCarModel;
    Marker garageBlip;
    Marker returnBlip;
    Marker garageMarker;
    uint8_t clockRunning = 0;
    uint8_t hotwired = 0;
    Area area;
    Area approachArea;
    cMissionTargetVehicle target;
    cIntro intro;
    cOutro outro;
    Area spareArea;
    Vehicle spareCar;
    cScriptClock clock;
    Area reverseBox;
    uint8_t respotted = 0;
    int32_t failKind = 0;

    // The start routine.
    void Start();
    void OnEnterState() override;

    // --- states up to the theft ---
    void SetStateToResourcesLoaded();
    void ResourcesLoaded();
    void SetStateToIntroCutsceneDone();
    void IntroCutsceneDone();
    void SetStateToGoToRivalGarage();
    void GoToRivalGarage();
    void SetStateToFollowCar();
    void FollowCar();
    void StartTail();
    void SetStateToArrivedAtEnd();
    void ArrivedAtEnd();
    void SetStateToStealCar();
    void StealCar();
    void EnteredVehicle();
    void TakeCarToBao();
    void HotwiringComplete();
    void PlayerExitedVehicle();
    void Nothing();

    // --- garage, mini-game and the way back ---
    void SetStateToParkInTheGarage();
    void ParkInTheGarage();
    void SetupGarageCallback();
    void LeftGarageArea();
    void CarStartedToEnterGarage();
    void CarParkedInGarage();
    void PlaySabotageMiniGame();
    void SetStateToMiniGameCompleted();
    void MiniGameCompleted();
    void CarReversedOut();
    void FadeOutToRespot();
    void RespotOutsideGarage();
    void FadeInAfterRespot();
    void TakeCarBack();
    void PlayerExitedVehicleAgain();
    void GetBackIntoCar();
    void EnteredBackIntoCar();
    void SetStateToDoOutro();
    void DoOutro();
    void OutroCleanUp();
    void EndOutro();
    void SetStateToPassed();
    void Passed();

    // --- fails ---
    void PlayerDeadOrBusted();
    void NotedOutOfPlay();
    void CarDead();
    void CarLost();
    void CarSpotted();
    void OutOfTime();
    void CarTooDamaged();
    void CarHasBeenResprayed();
    void OutOfTimeRespotOutsideGarage();
    void OutOfTimeFadeInAfterRespot();
    void SetStateToFailedEnd();
    void Failed();

private:
    bool IsCarUp() const;
    bool IsCarUsable() const;
    bool IsPlayerInCar() const;
    // False when the common check stops a fail: the player out of play or a
    // kind recorded already.
    bool MayFail() const;
    void Fail(eFail kind);
    void ShowGarageBlip();
    void ClearGarageBlip(bool gps);
    void CleanUpMission();

    // The player went out of play while the respray's wait had death and
    // arrest unwatched.
    uint8_t mOutOfPlayInWait = 0;
};

// The module's row of the module table takes this module.
void RegisterJaoA01Module();

}  // namespace jaoa01
