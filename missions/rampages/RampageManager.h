#pragma once
// The rampage manager: the main script's world object that offers the
// city's thirty rampages. When the player comes near a spot a pickup is
// placed there, its kind showing the medal won on that rampage; collecting
// it launches the rampage for that spot. While a rampage starts and runs
// the weapon wheel takes no pick.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/Location.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ProximityTriggerList.h"
#include "script/runtime/ScriptProcess.h"

struct sRampageSpot {
    double x;
    double y;
    double z;
    int32_t heading;
};

class cRampageManager : public cScriptProcess<cRampageManager, 10> {
public:
    static constexpr int32_t kSpotCount = 30;
    static constexpr int32_t kTriggerHalfSize = 266200;
    static constexpr int32_t kNearestRadius = 50 * 4096;
    static constexpr int32_t kLeaveDistance = 50 * 4096;
    static constexpr int32_t kStandingReach = 17201;
    static constexpr uint32_t kRampageMission = 836;

    cRampageManager() = default;
    cRampageManager(const cRampageManager&) = delete;
    cRampageManager& operator=(const cRampageManager&) = delete;

    static const std::array<sRampageSpot, kSpotCount>& Spots();
    static sFixedVector SpotPosition(int32_t spot);
    // The pickup kind that shows the medal level.
    static int32_t PickupKindForLevel(int32_t level);

    // The world start: the spots' triggers, then the first look round.
    void Setup();
    bool IsRampageStarting() const { return rampageStarting; }

    // --- states and callbacks ---
    void FindNearestSpot();
    bool PlacePickup(int32_t spot, const sFixedVector& position);
    void Search();
    void OnSpotNear();
    void WaitForPickup();
    void CheckMissionWhileWaiting();
    void PickupLeft();
    void PickupCollected();
    void StartRampage();
    void LaunchRampage();
    void WaitRampageEnd();
    void ResumeSearch();
    void WaitMissionEnd();

    Marker marker;
    // The pickup of the rampage on offer; empty while none is.
    Pickup pickup;
    int32_t currentSpot = -1;
    sFixedVector pickupPosition{};
    bool pickupPlaced = false;
    bool rampageStarting = false;
    int32_t chosenSpot = 0;
    ProximityTriggerList triggers;

private:
    void ClearPickup();
    void SetStarting(bool on);
};
