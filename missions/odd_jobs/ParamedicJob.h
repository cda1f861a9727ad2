#pragma once
// The paramedic job: an endless odd job played in an ambulance, in levels.
// Each level takes the hospital nearest the player, waits for him within
// 500 units of it, then puts two to four patients, most beside a crashed
// car, at road-side points round it, and a shared health meter gives the
// time to bring them in one at a time; every delivery pays 10. Every fifth
// level judges the job's medal on the average share of patients saved. The
// job never passes: it ends when the player leaves or loses the ambulance,
// dies, is busted or quits, and what it achieves is stored while it runs.
// The arithmetic of a level (hospital choice, spawn slots, meter, rate,
// medal) is free functions, so that it can be checked without the game.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/FixedMath.h"
#include "missions/odd_jobs/ParamedicHealthMeter.h"
#include "missions/odd_jobs/ParamedicPatient.h"
#include "missions/odd_jobs/ParamedicTexts.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace paramedic {

inline constexpr int32_t kDescriptor = 5;
inline constexpr uint32_t kMissionId = 824;
inline constexpr int32_t kAmbulanceModel = 8;
inline constexpr int32_t kHospitalCount = 4;
inline constexpr int32_t kSpawnPoints = 22;
inline constexpr int32_t kSlots = 4;
inline constexpr int32_t kSceneModelCount = 5;
inline constexpr std::array<int32_t, kSceneModelCount> kSceneModels{0, 21, 16, 12, 93};
inline constexpr int32_t kMedalActivity = 2;
inline constexpr int32_t kGroupLevels = 5;
inline constexpr int32_t kLastLevel = 100;
inline constexpr int32_t kHospitalRadius = 500 * kFixedOne;
// Draws in a row that fill no slot before the rest of the slots take the
// free points in index order.
inline constexpr int32_t kSlotDrawLimit = 64;
inline constexpr int32_t kSpawnViewRadius = 20 * kFixedOne;

struct sHospital {
    sFixedVector position;
    sFixedVector entrance;
    int32_t entranceHeading;
    sFixedVector inside;
};
extern const std::array<sHospital, kHospitalCount> kHospitals;

struct sSpawnPoint {
    sFixedVector position;
    int32_t heading;
};
extern const std::array<std::array<sSpawnPoint, kSpawnPoints>, kHospitalCount> kSpawnPointTable;

// The distance in whole units (3D, rounded down).
int32_t WholeUnits(const sFixedVector& a, const sFixedVector& b);
// The hospital nearest the point; a tie stays with the lower index.
int32_t NearestHospital(const sFixedVector& from);

// Every used point's cool-down moves on: 1 (this level) to 2, 2 to 0.
void AdvanceCoolDowns(std::span<int32_t, kSpawnPoints> coolDowns);
// Four slots from draw() (a point 0 to 21 each): a point cooling down or
// in view (inView(point)) is skipped, a taken one cools at 1. After
// kSlotDrawLimit draws in a row without a slot the slots left take the
// free points in index order, in view or not.
template <class tDraw, class tInView>
std::array<int32_t, kSlots> PickSpawnSlots(std::span<int32_t, kSpawnPoints> coolDowns, tDraw&& draw, tInView&& inView) {
    std::array<int32_t, kSlots> slots{};
    int32_t filled = 0;
    int32_t misses = 0;
    while (filled < kSlots && misses < kSlotDrawLimit) {
        const int32_t p = draw();
        if (p < 0 || p >= kSpawnPoints || coolDowns[static_cast<size_t>(p)] != 0 || inView(p)) {
            ++misses;
            continue;
        }
        misses = 0;
        coolDowns[static_cast<size_t>(p)] = 1;
        slots[static_cast<size_t>(filled++)] = p;
    }
    for (int32_t p = 0; p < kSpawnPoints && filled < kSlots; ++p) {
        if (coolDowns[static_cast<size_t>(p)] != 0) continue;
        coolDowns[static_cast<size_t>(p)] = 1;
        slots[static_cast<size_t>(filled++)] = p;
    }
    return slots;
}

// What a patient at the distance (4.12) adds to the meter total: twice
// the whole units.
int32_t MeterShare(int32_t distance);
// The meter's start in seconds from the total.
int32_t MeterStart(int32_t total);

// The level's start: the rate sum of the levels before it in the group
// and the stored rate it leaves.
struct sLevelRate {
    int32_t levelInGroup = 0;
    int32_t rateSum = 0;
    int32_t rate = 0;
};
sLevelRate StartLevelRate(int32_t levelCounter, int32_t storedRate);
// The stored rate once saved of count patients are in.
int32_t RescueRate(int32_t saved, int32_t count, int32_t rateSum, int32_t levelInGroup);
// The medal level the rate earns at a group's end.
int32_t MedalForRate(int32_t rate);

// The progress record's paramedic bytes: the level counter, the rescue
// rate and the last group's rate.
int32_t StoredLevel();
void StoreLevel(int32_t level);
int32_t StoredRate();
void StoreRate(int32_t rate);
void StoreGroupRate(int32_t rate);

class cParamedic : public cScriptProcess<cParamedic, 10> {
public:
    cParamedic() = default;
    cParamedic(const cParamedic&) = delete;
    cParamedic& operator=(const cParamedic&) = delete;
    ~cParamedic() override = default;

    void Begin();
    void OnEnterState() override;
    // What the module's stop does when the job's own end has not run (the
    // starter's quit stops the module without it): the HUD, the ambulance
    // and the player back, the patients and scenes let go.
    void StopCleanUp();

    // --- states ---
    void FindClosestHospital();
    void IsClosestHospitalInRange();
    void HospitalBlipFirstTime();
    void CreatePatientsTimer();
    void SetupCreatePatients();
    void CreatePatients();
    void InitialisePatientsFirstTime();
    void InitialisePatients();
    void CheckProgress();
    void MedalDelay();
    void Reset();
    void OddjobOverTimer();
    void SetupOddjobOver();
    void OddjobOver();
    void DeadOrBusted();
    void AmbulanceChecker();
    // --- callbacks ---
    void LoadedResources();
    void PatientDead();
    void PatientInAmbulance();
    void PatientAtHospital();
    void PatientSaved();
    void OutOfTime();
    // --- forwarders ---
    void SetupDeadOrBusted();
    void InRange();
    void SetupHospitalBlipFirstTime();
    void SetupInitialisePatientsFirstTime();
    void SetupReset();
    void SetupOddjobOverTimer();
    void SetupOddjobOverTimerLost();
    void SetupAmbulanceChecker();
    void SetupSetupOddjobOver();

    // --- what the job holds, for its tests ---
    Vehicle ambulance;
    ModelRequest ambulanceModel;
    bool burntOrSunk = false;
    int32_t hospital = 0;
    Area hospitalArea;
    Marker hospitalBlip;
    int32_t saved = 0;
    int32_t dead = 0;
    bool betweenLevels = false;
    bool jobOver = false;
    bool firstLevel = false;
    int32_t levelInGroup = 0;
    int32_t rateSum = 0;
    cRandomFlatline flatlineWatcher;
    cPickUpPatientHelpText pickUpHelp;
    cFlatlineHelpText flatlineHelp;
    bool pickUpHelpScheduled = false;
    cHealthMeter healthMeter;
    bool outOfTime = false;
    std::array<cPatient, kSlots> patients;
    std::array<sFixedVector, kSlots> slotPositions{};
    std::array<int32_t, kSlots> slotHeadings{};
    std::array<int32_t, kSlots> slotPoints{};
    std::array<int32_t, kSpawnPoints> coolDowns{};
    int32_t patientCount = 0;
    int32_t meterTotal = 0;
    std::array<cAccidentScene, kSlots> scenes;
    std::array<ModelRequest, kSceneModelCount> sceneModels;
    bool flippedCars = false;
    // Set once the job's end has begun (its timer or its report), so that
    // the vehicle's events are not armed again and the end runs once.
    bool ending = false;
    bool cleanedUp = false;

private:
    sHospitalStop HospitalStop() const;
    void PlaceHospitalBlip();
    void RouteToHospital();
    void PlaceScene(int32_t i);
    void UpdateRate();
    bool IsLastPatientLeft() const;
    void EndCleanUp();
};

// The module of descriptor 5.
Script& ParamedicModule();

}  // namespace paramedic

// Puts the paramedic job's module into its row of the module table.
void RegisterParamedicModule();
