#pragma once
// KEN_A11's accident on the road to the house: two wrecks and a burning
// prop, an ambulance and a fire truck that drive off once the player has
// seen them, and three cops who look around beside their cars and make a
// player who provokes them wanted. It neither passes nor fails anything.

#include <array>
#include <cstdint>

#include "missions/ken_a/kena11gang.h"
#include "script/runtime/DynamicPropHandle.h"

namespace kena11 {

// One cop at his post beside his car.
class cAccidentCop : public cScriptProcess<cAccidentCop, 10> {
public:
    static constexpr int32_t kPedType = 10;
    static constexpr int32_t kCarModelSlot = 0;
    static constexpr int32_t kPostRadius = 2 * kFixedOne;
    static constexpr int32_t kLookFrames = 120;
    static constexpr int32_t kLookTurn = 40;

    cAccidentCop() = default;
    cAccidentCop(const cAccidentCop&) = delete;
    cAccidentCop& operator=(const cAccidentCop&) = delete;

    // The car of the model at the row's place, the cop beside it.
    void Setup(const ModelRequest& carModel, const sFixedVector& at, int32_t heading);

    // --- states ---
    void Watch();
    void LeftBase();
    void AttackPlayer();
    void CheckVehicle();
    void TurnAround();
    void Release();

    Ped cop;
    Vehicle car;
    int32_t baseHeading = 0;
    int32_t lookStep = 0;
    Area post;
    uint8_t leftPost = 0;
};

class cAccidentScene : public cScriptProcess<cAccidentScene, 10> {
public:
    static constexpr int32_t kCops = 3;
    static constexpr int32_t kModels = 5;
    // Police car, ambulance, fire truck, wreck, and one never made here.
    static constexpr std::array<int32_t, kModels> kModelIds{18, 8, 6, 21, 40};
    static constexpr int32_t kTriggerRange = 120 * kFixedOne;
    static constexpr int32_t kStartRange = 60 * kFixedOne;
    static constexpr int32_t kLeaveRange = 400 * kFixedOne;
    static constexpr int32_t kFollowRange = 200 * kFixedOne;
    static constexpr int32_t kArrivalRange = 10 * kFixedOne;
    static constexpr int32_t kAmbulanceFrames = 90;
    static constexpr int32_t kHoseFrames = 180;
    static constexpr int32_t kTruckLeaveFrames = 90;

    cAccidentScene() = default;
    ~cAccidentScene() override;
    cAccidentScene(const cAccidentScene&) = delete;
    cAccidentScene& operator=(const cAccidentScene&) = delete;

    // The models asked for; the scene waits for them and the player.
    void Setup();

    // --- states ---
    void WaitForTrigger();
    void SetupAccident1();
    void CreateStuff();
    void StartDoingThings();
    void FireEnginePreparesToLeave();
    void FireEngineLeaves();
    void AmbulanceLeaves();
    void VehiclesWander();
    void Cleanup();

    std::array<Vehicle, 3> wrecks;
    Vehicle ambulance;
    Vehicle fireTruck;
    std::array<cAccidentCop, kCops> cops;
    Ped ambulanceDriver;
    Ped fireTruckDriver;
    DynamicProp prop;
    std::array<ModelRequest, kModels> models;
    int32_t loopCounter = 0;
    int32_t sceneIndex = 0;
    uint8_t fireTruckLeaving = 0;
    uint8_t cleanedUp = 0;
    Area sceneArea;
    Area leaveCheck;

private:
    // Sends the vehicle to its destination, wandering once it is there or
    // far from the player.
    void DriveAway(const Vehicle& vehicle, const sFixedVector& destination);
};

// The scene's row 0.
struct sAccidentRow {
    sFixedVector trigger;
    sFixedVector areaCornerA;
    sFixedVector areaCornerB;
    sFixedVector prop;
    int32_t propHeading;
    std::array<sFixedVector, 2> wrecks;
    std::array<int32_t, 2> wreckHeadings;
    sFixedVector ambulance;
    int32_t ambulanceHeading;
    sFixedVector fireTruck;
    int32_t fireTruckHeading;
    std::array<sFixedVector, cAccidentScene::kCops> policeCars;
    std::array<int32_t, cAccidentScene::kCops> policeCarHeadings;
    sFixedVector ambulanceDestination;
    sFixedVector fireTruckDestination;
};

inline constexpr sAccidentRow kAccidentRow{
    Point(300.96, 293.04, 0.0),
    Point(354.94, 311.83, 0.0),
    Point(247.53, 195.78, 0.0),
    Point(307.08, 294.14, 0.0),
    320,
    {Point(294.06, 287.59, 0.0), Point(295.33, 301.96, 0.0)},
    {70, 200},
    Point(318.32, 294.86, 0.0),
    100,
    Point(291.82, 277.16, 0.0),
    170,
    {Point(319.11, 288.64, 0.0), Point(306.72, 279.49, 0.0), Point(291.72, 312.24, 0.0)},
    {200, 280, 120},
    Point(172.42, -871.56, 0.0),
    Point(171.67, -867.70, 0.0),
};

}  // namespace kena11
