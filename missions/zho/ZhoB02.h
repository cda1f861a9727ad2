#pragma once
// ZHO_B02, Dada's ride: after the intro in the parking area the player
// drives Dada's car to two pick-ups, where a passenger gets in, and home
// into Dada's garage for the outro. Photographers on bikes chase the car;
// one who gets a photo must be killed before he gets away with it. A
// watcher over the construction yard at the first pick-up calls the chase
// off while the player is inside it, and Dada's car keeps a blip while the
// player is out of it.
//
//   zhob02::RegisterZhoB02Module();   // the shell's wiring

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoB02Paps.h"
#include "missions/zho/ZhoB02Scenes.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhob02 {

inline constexpr uint32_t kMissionId = 977;
inline constexpr int32_t kDescriptor = 87;

inline constexpr int32_t kBikePaps = 5;
inline constexpr int32_t kMeetingPoints = 3;
inline constexpr std::array<sFixedVector, kMeetingPoints> kMeetingPoint{{
    {-5427200, -6768640, 0},
    {-6062080, -2048000, 0},
    {-4421877, -3723878, 0},
}};
inline constexpr sFixedVector kGaragePoint{-4424663, -3726499, 0};
inline constexpr sFixedVector kParkingCentre{-4417044, -3896565, 0};
inline constexpr sFixedVector kParkingHalf{277504, 86261, 0};
inline constexpr sFixedVector kYardCentre{-5308068, -6923346, 0};
inline constexpr sFixedVector kYardHalf{427724, 363888, 0};
inline constexpr sFixedVector kFootPapCentre{-4423270, -3893288, 0};
inline constexpr sFixedVector kDadaCarPoint{-4417003, -3761807, 0};

// Switches the bike chase off while the player is inside the construction
// yard and on again once he leaves it; the first look only arms it.
class cConstructionYardChecker : public cScriptProcess<cConstructionYardChecker, 10> {
public:
    cConstructionYardChecker() = default;
    cConstructionYardChecker(const cConstructionYardChecker&) = delete;
    cConstructionYardChecker& operator=(const cConstructionYardChecker&) = delete;

    cHeldCallbackHandle outAction{*this};
    cHeldCallbackHandle inAction{*this};
    Area yardArea;
    bool armed = false;

    void Start(const sCallbackHandle& outOfYard, const sCallbackHandle& inYard);

    // --- states and callbacks ---
    void InYard();
    void OutOfYard();
};

// Dada's car shows a blip while the player is out of it, a small one
// during a photo chase.
class cDadaBlipMonitor : public cScriptProcess<cDadaBlipMonitor, 10> {
public:
    cDadaBlipMonitor() = default;
    cDadaBlipMonitor(const cDadaBlipMonitor&) = delete;
    cDadaBlipMonitor& operator=(const cDadaBlipMonitor&) = delete;

    Vehicle car;
    Marker blip;
    bool chaseMode = false;
    bool playerInCar = false;

    void ShowBlip(bool full);
    void ClearBlip();

    // --- states and callbacks ---
    void CheckPlayerCar();
    void PlayerNotInCar();
    void PlayerInCar();
};

class cZHO_B02 : public cScriptProcess<cZHO_B02, 10> {
public:
    cZHO_B02() = default;
    ~cZHO_B02() override;
    cZHO_B02(const cZHO_B02&) = delete;
    cZHO_B02& operator=(const cZHO_B02&) = delete;

    ModelRequest bikeModel;
    ModelRequest dadaCarModel;
    ModelRequest altBikeModel;
    Vehicle dadaCar;
    Ped dada;
    std::array<Ped, 2> passengers;
    SuperFootPap footPaps;
    cConstructionYardChecker yardChecker;
    cDadaBlipMonitor blipMonitor;
    Marker destinationMarker;
    int32_t meetingIndex = 0;
    int32_t photosThisLeg = 0;
    int32_t photosTotal = 0;
    bool chaseTextShown = false;
    std::array<int32_t, kMeetingPoints> meetingObjectives{};
    std::array<BikePap, kBikePaps> bikePaps;
    cIntro intro;
    cMidtro1 midtro1;
    cMidtro2 midtro2;
    cOutro outro;
    Area introArea;

    void StartUp();
    void OnEnterState() override;

    // --- states and callbacks ---
    void ResourcesLoaded();
    void IntroCutscene();
    void MoveCar();
    void IntroEnd();
    void Start();
    void WaitToGetInVehicle();
    void EntersVehicle();
    void CheckForMeetingPoint();
    void ExitsVehicle();
    void StartAllBikesChasing();
    void StopAllBikesChasingNoCleanBlips();
    void EnteredMeetingPoint();
    void AtDestination();
    void CreatePassenger();
    void MidtroOver();
    void PlayerCloseToGarage();
    void WaitForPlayerToGetCloser();
    void PlayerCloseToGarageForCallback();
    void WaitForPlayerToEnterGarage();
    void JustEnteredGarage();
    void InGarage();
    void DoOutro();
    void MissionFinished();
    void WaitUntilPassed();
    void Passed();
    void PhotoTaken();
    void ChaseDownPap();
    void PhotoDestroyed();
    void PhotoEscaped();
    void PhotoEscaped_Faded();
    void PhotoEscaped_StartFadingIn();
    void PhotoEscaped_FadedIn();
    void PlayerDeadBusted();
    void DadaDead();
    void CheckFire();

private:
    void ArmPhotoHandles();
    void StopAllBikesChasing(bool clearBlips);
    void ClearDestination();
    void Cleanup(bool removeAll);
    void RemoveMissionPeds();
    bool IsPlayerInDadaCar() const;
    // The chase may start again: within its limits of photos per leg and
    // per mission.
    bool MayChase() const;
};

void RegisterZhoB02Module();

}  // namespace zhob02
