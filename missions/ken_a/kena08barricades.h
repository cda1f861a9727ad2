#pragma once
// KEN_A08's barricades and the cars for them: four spots in the streets
// round the store that the player fills by leaving a car in each, and the
// monitor that parks four cars near the store (and one near the start) and
// keeps hold of every car the player leaves near the store, so that what
// he builds stays where he left it.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kena08 {

inline constexpr int32_t kBarricadeSpots = 4;

class cMissionUpdateBarricades : public cScriptProcess<cMissionUpdateBarricades, 10> {
public:
    static constexpr int32_t kSmallRadius = 10240;
    // A car of the wide model blocks a street from farther off.
    static constexpr int32_t kWideRadius = 18432;
    static constexpr int32_t kWideModel = 19;
    static constexpr int32_t kBlipRadius = 10240;
    static constexpr int32_t kFormingFrames = 3;
    static constexpr int32_t kExitPollFrames = 5;
    static constexpr int32_t kNoSpotDistance = 2048000000;
    static constexpr uint16_t kTextFewSpots = 1334;
    static constexpr uint16_t kTextGetOut = 1347;
    static constexpr uint16_t kTextThreeSpots = 1348;
    static constexpr std::array<sFixedVector, kBarricadeSpots> kSpots{{
        {-300646, -294912, 0},
        {-271974, -294912, 0},
        {-300646, -90112, 0},
        {-271974, -90112, 0},
    }};

    cMissionUpdateBarricades() = default;
    cMissionUpdateBarricades(const cMissionUpdateBarricades&) = delete;
    cMissionUpdateBarricades& operator=(const cMissionUpdateBarricades&) = delete;

    // A blip on every free spot that has none.
    void CreateBlips();
    void CreateBlip(int32_t spot);
    // The free spot nearest to from into nearestSpot; false, and the spot
    // kept, when every spot is filled.
    bool FindNearestFreeSlot(const sFixedVector& from);
    // Re-tests every spot against the cars standing in it.
    void UpdateSlots();

    // --- states ---
    void SetStateToPlayerFormingBarricades();
    void PlayerFormingBarricades();
    void PlayerNeedsToExitVehicle();
    void SetStateToWaitUntilPlayerExitedVehicle();
    void WaitUntilPlayerExitedVehicle();
    void PlayerExitedVehicle();

    std::array<int32_t, kBarricadeSpots> spotRadius{kSmallRadius, kSmallRadius, kSmallRadius, kSmallRadius};
    std::array<Marker, kBarricadeSpots> spotBlip;
    std::array<uint8_t, kBarricadeSpots> filled{};
    cHeldCallbackHandle done{*this};
    int32_t formedCount = 0;
    uint8_t needsExit = 0;
    int32_t nearestSpot = 0;
};

// One car kept near the store.
class cMissionCarHandle : public cScriptProcess<cMissionCarHandle, 10> {
public:
    cMissionCarHandle() = default;
    cMissionCarHandle(const cMissionCarHandle&) = delete;
    cMissionCarHandle& operator=(const cMissionCarHandle&) = delete;

    void Start(const Vehicle& car);
    // The car is far from the store or destroyed: let go, and the owner
    // told.
    void Cleanup();

    uint8_t active = 0;
    Vehicle vehicle;
    cHeldCallbackHandle notify{*this};
};

class cMissionCarMonitor : public cScriptProcess<cMissionCarMonitor, 10> {
public:
    static constexpr int32_t kHandles = 6;
    static constexpr int32_t kParkedCars = 5;
    // The first four stand near the store, under the handles of their
    // index; the last near the mission's start.
    static constexpr int32_t kWatchedParkedCars = 4;
    static constexpr int32_t kTakenDamagePercent = 200;

    struct sParkedCar {
        int32_t model;
        sFixedVector position;
        int32_t heading;
    };
    static constexpr std::array<sParkedCar, kParkedCars> kParked{{
        {2, {-271278, -241049, 0}, -4},
        {19, {-356884, -308183, 0}, 90},
        {9, {-312852, -23060, 0}, 95},
        {24, {-167198, 16384, 0}, 170},
        {67, {-438272, 876544, 0}, 0},
    }};

    cMissionCarMonitor() = default;
    cMissionCarMonitor(const cMissionCarMonitor&) = delete;
    cMissionCarMonitor& operator=(const cMissionCarMonitor&) = delete;

    // The five parked cars from the requests of their models, as the main
    // process holds them.
    void Start(const ModelRequest& model67, const ModelRequest& model19, const ModelRequest& model9,
               const ModelRequest& model24, const ModelRequest& model2);
    // Every kept car let go.
    void Cleanup();
    void WatchCarHandles();
    bool IsMonitored() const;

    // --- states ---
    void CheckIfPlayerIsInVehicle();
    void WaitUntilPlayerExitsVehicle();
    void WaitUntilPlayerEntersVehicle();
    void CheckNearStore();
    void ReduceStoreHandles();

    std::array<cMissionCarHandle, kHandles> handles;
    int32_t count = 0;
    int32_t lastSlot = 0;
    Area nearStoreArea;
    Vehicle playerCar;
    std::array<Vehicle, kParkedCars> parkedCars;
};

}  // namespace kena08
