#pragma once
// HES_A01's four small watchers, each embedded in the main process:
// - the chevron beside the stopped truck, where the player stands turned
//   its way to winch; it tells the main process every frame whether he is
//   ready there or away from it;
// - the distance check on the truck during the chase: a warning above 100
//   units (taken back below 90), the truck lost above 200;
// - the gate closer, which shuts and locks the yard gate as the player
//   nears it;
// - the wanted monitor, which keeps the stars the player has reached.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesa01 {

// The yard gate's closed position: gate 11 of the gate manager.
inline constexpr sFixedVector kYardGate{-3359990, 6533284, -819};

class cTruckChevron : public cScriptProcess<cTruckChevron, 10u> {
public:
    // In the truck's own axes: the spot the player stands in, and where the
    // chevron and the blip are shown (further out, so that he walks on to
    // the spot from outside).
    static constexpr sFixedVector kSpotOffset{2 * kFixedOne, 0, 0};
    static constexpr sFixedVector kChevronOffset{4 * kFixedOne, 0, 0};
    static constexpr int32_t kSpotRadius = 2 * kFixedOne;
    static constexpr int32_t kStoppedSpeed = kFixedOne;
    // Turned less than this far off the chevron's heading counts as facing it.
    static constexpr int32_t kFacingDegrees = 60;

    cTruckChevron() = default;
    cTruckChevron(const cTruckChevron&) = delete;
    cTruckChevron& operator=(const cTruckChevron&) = delete;

    Area spot;
    Vehicle vehicle;
    Marker chevronMarker;
    Marker spotBlip;
    int32_t chevronHeading = 0;
    cHeldCallbackHandle readyCallback{*this};
    cHeldCallbackHandle awayCallback{*this};

    // The spot's centre beside the truck.
    sFixedVector Spot() const;
    // A heading (whole degrees) within kFacingDegrees of the chevron's.
    static bool IsFacing(int32_t chevronDegrees, int32_t playerDegrees);

    // --- states ---
    void CheckTruckStopped();
    void STATE_StartCheck();
    void MonitorPlayerPos();
    void STATE_Clear();

private:
    bool IsPlayerReady() const;
    void ClearMarkers();
    void ShowChevron();
};

class cDistanceCheck : public cScriptProcess<cDistanceCheck, 10u> {
public:
    static constexpr int32_t kStartFrames = 150;
    static constexpr int32_t kLoopFrames = 10;
    static constexpr int64_t kLostDistance = 200 * kFixedOne;
    static constexpr int64_t kWarnDistance = 100 * kFixedOne;
    static constexpr int64_t kCalmDistance = 90 * kFixedOne;

    cDistanceCheck() = default;
    cDistanceCheck(const cDistanceCheck&) = delete;
    cDistanceCheck& operator=(const cDistanceCheck&) = delete;

    Vehicle vehicle;
    uint8_t warned = 0;
    uint8_t lost = 0;

    // --- states ---
    void WaitBeforeStartingCheck();
    void SetStateCheckDistance();
    void CheckDistance();
    void Loop();
    void CleanUp();
};

class cGateCloser : public cScriptProcess<cGateCloser, 10u> {
public:
    static constexpr int32_t kClosedMode = 2;

    cGateCloser() = default;
    cGateCloser(const cGateCloser&) = delete;
    cGateCloser& operator=(const cGateCloser&) = delete;

    void LockGate();
};

class cWantedMonitor : public cScriptProcess<cWantedMonitor, 10u> {
public:
    static constexpr int32_t kCheckFrames = 30;

    cWantedMonitor() = default;
    cWantedMonitor(const cWantedMonitor&) = delete;
    cWantedMonitor& operator=(const cWantedMonitor&) = delete;

    // --- states ---
    void PlayerIsClean();
    void CheckForOneStar();
    void PlayerOneStar();
    void RestoreOneStar();
    void PlayerTwoStars();
    void RestoreTwoStars();
};

}  // namespace hesa01
