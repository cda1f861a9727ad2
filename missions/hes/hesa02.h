#pragma once
// HES_A02, the gang war: after the intro the player drives to a car park
// where a gang's three cars stand; the midtro shows the gang, the player
// burns the cars and they blow up, and the gang comes out of a door in a
// wave. Then, while two pursuit cars harass him, he wipes out the gangs at
// the Rudovo Vevo and at the gas station, in either order, each in a wave
// of its own, and gets away from the jetty in a boat.
//
// The gang members, the pursuit cars, the jetty's barrels and the two
// scenes are processes of their own that the main process embeds; the
// waves' bookkeeping (which slot was killed, how many were spawned) is the
// main process's.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/hes/hesa02cars.h"
#include "missions/hes/hesa02gang.h"
#include "missions/hes/hesa02scenes.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesa02 {

inline constexpr uint32_t kMissionId = 982;
inline constexpr int32_t kDescriptor = 58;

inline constexpr int32_t kCarModel = 81;
inline constexpr int32_t kBoatModel = 11;

inline constexpr sFixedVector kCarParkPoint = Point(309.96, 1617.25);
inline constexpr int32_t kCarParkHeading = 45;
inline constexpr sFixedVector kFinalAreaBlipPoint = Point(310.32, 2076.50);
inline constexpr sFixedVector kFinalAreaGpsPoint = Point(309.35, 2028.68);
inline constexpr sFixedVector kFinalAreaCentre = Point(313.95, 2083.50);
inline constexpr sFixedVector kFinalAreaHalf = Point(30.90, 35.25);
inline constexpr sFixedVector kBarrelTrigger = Point(310.16, 1965.70);
inline constexpr sFixedVector kBoatPoint = Point(285.18, 2125.47);
inline constexpr int32_t kBoatHeading = 270;
inline constexpr sFixedVector kBoardedBlipPoint = Point(97.90, 2171.61);
inline constexpr sFixedVector kCarParkCentre = Point(299.94, 1641.06);
inline constexpr sFixedVector kCarParkHalf = Point(39.99, 20.86);
inline constexpr std::array<sFixedVector, 3> kStaticCarPoints{
    Point(298.35, 1644.14), Point(307.78, 1644.28), Point(326.38, 1640.17)};
inline constexpr std::array<int32_t, 3> kStaticCarHeadings{4, 178, 267};
inline constexpr sFixedVector kDoorPoint = Point(317.37, 1650.69);
inline constexpr int32_t kDoorHeading = 180;

// The e-mail the pass queues and every fail takes back.
inline constexpr int32_t kMailSender = 935;
inline constexpr int32_t kMailSubject = 1350;
inline constexpr int32_t kMailBody = 1329;

// The waves: slots, spawn quota, and the kills a wave is over above.
inline constexpr int32_t kSlotCount = 12;
inline constexpr int32_t kCarParkSlots = 3;
inline constexpr int32_t kCarParkQuota = 5;
inline constexpr int32_t kCarParkKills = 4;
inline constexpr int32_t kLocationSlots = 4;
inline constexpr int32_t kLocationQuota = 7;
inline constexpr int32_t kLocationKills = 6;

// The random spawn points by index; 0 and 4 are in neither range.
struct sSpawnPoint {
    sFixedVector point;
    int32_t heading;
};
inline constexpr std::array<sSpawnPoint, 7> kRandomSpawnPoints{{
    {{}, 0},
    {Point(259.01, 1473.62), 270},
    {Point(258.37, 1502.71), 270},
    {Point(239.27, 1458.65), 45},
    {{}, 0},
    {Point(533.58, 1664.52), 270},
    {Point(499.19, 1643.54), 90},
}};

class cHES_A02 : public cScriptProcess<cHES_A02, 10u> {
public:
    static constexpr int32_t kLocationBlipCarPark = 0;
    static constexpr int32_t kLocationBlipRudovoVevo = 1;
    static constexpr int32_t kLocationBlipGasStation = 2;
    static constexpr int32_t kLocationBlipFinalArea = 3;

    cHES_A02() = default;
    cHES_A02(const cHES_A02&) = delete;
    cHES_A02& operator=(const cHES_A02&) = delete;

    Area finalArea;
    Area carParkArea;
    std::array<Vehicle, 3> staticCars;
    std::array<Marker, 3> staticCarBlips;
    std::array<cGangPed, kSlotCount> gangPeds;
    std::array<uint8_t, kSlotCount> dead{};
    std::array<uint8_t, kSlotCount> active{};
    int32_t waveGroup = 0;
    int32_t spawned = 0;
    int32_t kills = 0;
    int32_t spawnRangeMin = 0;
    int32_t spawnRangeMax = 0;
    int32_t lastSpawnPoint = 0;
    std::array<Marker, 4> locationBlips;
    std::array<cChaseCar, 2> chaseCars;
    Marker boatBlip;
    Marker getAwayBlip;
    std::array<cBarrel, 3> barrels;
    cIntro intro;
    cMidtro midtro;
    DynamicProp door;
    Pickup gasStationPickup;
    Vehicle boat;
    ModelRequest carModel;
    ModelRequest boatModel;
    uint8_t rudovoVevoGangDead = 0;
    uint8_t gasStationGangDead = 0;
    uint8_t barrelsMade = 0;
    uint8_t secondChaseCarStarted = 0;
    uint8_t boatDestroyed = 0;

    // The module's start routine.
    void StartMission();
    void OnEnterState() override;

    // --- the waves ---
    // One bookkeeping pass over the first slots: a member gone counts as a
    // kill once, a free slot is spawned into while the quota lasts.
    void UpdateGangWave(int32_t slotCount, int32_t quota, bool doorSpawning);
    // A member into the slot: at the door, or at a point drawn from the
    // wave's range unless the camera sees it (this pass then gives up).
    void SpawnGangPed(int32_t slot, bool doorSpawning);

    // --- states: to the car park ---
    void SetStateShowIntro();
    void ShowIntro();
    void MakeStuff();
    void GetCloseToCarPark();
    void SetStatePrepareCarPark();
    void PrepareCarPark();
    void FindGang();
    void SetStateFadeOutForTripSkip();
    void FadeOutForTripSkip();
    void SetStateTripSkipTriggered();
    void TripSkipTriggered();
    void SetStateFoundGang();
    void FoundGang();
    void DestroyOrigStaticCar();
    void SetStateWaitBeforeExploding();
    void WaitBeforeExploding();
    void SetStateBlowCarUp();
    void BlowCarUp();
    void StaticCarKilled();
    void SetStateToKillOrigGangPeds();
    void SetStateKillOrigGangPeds();
    void SetStateToKillOrigGangPedsAgain();
    void KillOrigGangPeds();

    // --- states: the two gang locations ---
    void SetStateBlipLocations();
    void BlipLocations();
    void ChooseNextGang();
    void SetStatePlayerReachedRudovoVevo();
    void PlayerReachedRudovoVevo();
    void SetStateToKillRudovoVevoGang();
    void KillRudovoVevoGang();
    void GetToGasStation();
    void SetStateShowGasStationPrompt();
    void ShowGasStationPrompt();
    void SetStatePlayerReachedGasStation();
    void PlayerReachedGasStation();
    void SetStateToKillGasStationGang();
    void KillGasStationGang();
    void GetToRudovoVevo();
    void SetStateShowBurgerPrompt();
    void ShowBurgerPrompt();

    // --- states: the jetty and the boat ---
    void GetToFinalArea();
    void SetStateMakeJettyBarrells();
    void MakeJettyBarrells();
    void SetStatePlayerAtFinalArea();
    void PlayerAtFinalArea();
    void GetToBoat();
    void SetStateBoatDestroyed();
    void BoatDestroyed();
    void CheckPlayerInBoat();
    void PlayerInBoat();
    void GetAway();
    void SetStateToMissionPassed();
    void SetStateMissionPassed();
    void WaitBeforePassed();
    void SetStateToPassed();
    void Passed();

    // --- fails ---
    void SetStateCleanUpForFailed();
    void CleanUpForFailed();
    void SetStateToFailed();
    void Failed();

private:
    void SetUpCarParkGang();
    void SetUpRudovoVevoGang();
    void SetUpGasStationGang();
    // The player's death and arrest armed; false when he is already dead
    // and the mission has gone down its fail path instead.
    bool WatchPlayer();
    void SetUpCarPark();
    void BlipStaticCars();
    void ClearLocationBlips();
    void SetFirstChaseFlags(bool on);
    void StartSecondChaseCar();
    // The second gang of the two is dead: on to the jetty.
    void LeadOnToJetty();
    void BlipLocation(int32_t which, const sFixedVector& point);
    void ParkGangCar(int32_t which, const sFixedVector& point, int32_t heading);
    void RestorePlayerSettings();
    void ReleaseMissionEntities();
};

// The module's row of the module table takes this module.
void RegisterHesA02Module();

}  // namespace hesa02
