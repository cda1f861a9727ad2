#pragma once
// The toll-booth manager: the main script's world object that charges the
// player $5 for driving through one of the six lanes of the city's two toll
// plazas at a moderate speed. Too fast, the wrong way or without the money,
// a camera flash catches him and the police hear of it. Each lane has a
// handler that marks its entry and exit while the player is near it.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"

class Vehicle;
class cTollBoothManager;

struct sTollLane {
    double entryX;
    double entryY;
    double exitX;
    double exitY;
    int32_t entryHeading;
    int32_t exitHeading;
    // 0 and 1: the lane runs along x; 2 and 3: along y.
    int32_t orientation;
};

class cTollBoothHandler : public cScriptProcess<cTollBoothHandler, 10> {
public:
    static constexpr uint32_t kWillPay = 1;
    static constexpr uint32_t kPassedEntry = 2;
    static constexpr uint32_t kPassedExit = 4;
    // 4.9 units about the entry and the exit.
    static constexpr int32_t kGateRadius = 20070;
    // 20 units per second.
    static constexpr int32_t kPayingSpeed = 81920;
    static constexpr int32_t kToll = 5;
    static constexpr uint16_t kPaidText = 115;
    static constexpr uint16_t kDodgedText = 116;
    static constexpr int32_t kTollCrime = 25;

    cTollBoothHandler() = default;
    cTollBoothHandler(const cTollBoothHandler&) = delete;
    cTollBoothHandler& operator=(const cTollBoothHandler&) = delete;

    void Setup(cTollBoothManager& manager, int32_t laneId, const sTollLane& lane);
    void Activate();
    // Callbacks and markers gone, the lane waits for the player again.
    void Deactivate();
    // Vehicles that never pay and are never flashed.
    static bool IsExempt(const Vehicle& vehicle);

    // --- states and callbacks ---
    void Watch();
    void EnteredEntry();
    void EnteredExit();

    bool IsActive() const { return active; }
    uint32_t Flags() const { return flags; }
    bool HasFlashed() const { return flashed; }
    const Marker& EntryMarker() const { return entryMarker; }
    const Marker& ExitMarker() const { return exitMarker; }
    const sFixedVector& EntryPoint() const { return entryPoint; }
    const sFixedVector& ExitPoint() const { return exitPoint; }
    int32_t Orientation() const { return orientation; }

private:
    // True when the handle's member ran at once, the player already being
    // that near (or, for WatchFar, that far).
    bool WatchNear(const sFixedVector& point, void (cTollBoothHandler::*member)(), const sCallbackHandle& handle);
    bool WatchFar(const sFixedVector& point);
    void MakeMarker(Marker& marker, const sFixedVector& point, int32_t heading, int32_t type, int32_t variant);
    void TollDodged();
    void ForgetCurrentLane();

    cTollBoothManager* manager = nullptr;
    Marker entryMarker;
    Marker exitMarker;
    sFixedVector entryPoint{};
    sFixedVector exitPoint{};
    // 20.12 degrees.
    int32_t entryHeading = 0;
    int32_t exitHeading = 0;
    bool active = false;
    uint32_t flags = 0;
    int32_t laneId = 0;
    bool flashed = false;
    int32_t orientation = 0;
};

class cTollBoothManager : public cScriptProcess<cTollBoothManager, 10> {
public:
    static constexpr int32_t kLaneCount = 6;
    static constexpr int32_t kDisabledFrames = 60;
    static constexpr int32_t kUpdateFrames = 10;
    // The lane's box about its entry: 56 units along the lane, 15 across.
    static constexpr int32_t kBoxLength = 229376;
    static constexpr int32_t kBoxWidth = 61440;

    cTollBoothManager() = default;
    cTollBoothManager(const cTollBoothManager&) = delete;
    cTollBoothManager& operator=(const cTollBoothManager&) = delete;

    static const std::array<sTollLane, kLaneCount>& Lanes();
    // Strictly inside the lane's box about its entry point.
    static bool IsInLaneBox(const sFixedVector& entry, int32_t orientation, const sFixedVector& position);

    // The world start: every lane waiting, the booths charging.
    void Init();
    void SetEnabled(bool on);
    bool IsEnabled() const { return enabled; }

    // --- states ---
    void Update();

    int32_t CurrentLane() const { return currentLane; }
    void SetCurrentLane(int32_t lane) { currentLane = lane; }
    bool IsNearALane() const { return nearALane; }
    bool IsHelpShown() const { return helpShown; }
    cTollBoothHandler& Lane(int32_t lane) { return lanes[static_cast<size_t>(lane)]; }

private:
    void DeactivateAll();
    void ShowHelpForTheDriver();

    // Off until the world start switches the booths on.
    bool enabled = false;
    bool helpShown = false;
    bool nearALane = false;
    std::array<cTollBoothHandler, kLaneCount> lanes;
    int32_t currentLane = -1;
};
