#pragma once
// The ammunition truck: an armoured truck with one armed driver that may
// turn up near the player. Forced out of it, the driver fights on foot;
// the player drives it to a safehouse, walks behind it and cuts the rear
// door open, and a crate falls out that breaks into a weapon or ammunition
// pickup. A failed cut can be tried again from a marked stand point.

#include <cstdint>

#include "missions/ambient/LightWeightCombatant.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

// What the crate breaks into, by a draw of 0 to 24.
struct sAmmoTruckGoodies {
    int32_t pickupKind = 0;
    int32_t amount = 0;
};
sAmmoTruckGoodies AmmoTruckGoodiesForRoll(int32_t roll);

// The sideways offset (raw 4.12) of the sparks on the truck's rear for a
// touch at screen x (pixels in 4.12): the touch clamped to 75..196 pixels
// maps onto -1.95..+1.05 units.
int32_t AmmoTruckSparkOffset(int32_t touchX);

class cAmmoZoneTruck : public cScriptProcess<cAmmoZoneTruck, 10> {
public:
    static constexpr int32_t kTruckModel = 53;
    static constexpr int32_t kDriverType = 1;
    static constexpr int32_t kDriverWeapon = 10;
    static constexpr int32_t kAwayDistance = 120 * 4096;
    static constexpr int32_t kOffScreenFrames = 150;
    static constexpr int32_t kRetryFrames = 30;
    static constexpr int32_t kBailHealth = 119;
    static constexpr int32_t kCutApp = 71;
    static constexpr int32_t kCrateClass = 128;
    static constexpr int32_t kShrapnelKind = 991;
    static constexpr int32_t kPickupFrames = 600;

    cAmmoZoneTruck() = default;
    cAmmoZoneTruck(const cAmmoZoneTruck&) = delete;
    cAmmoZoneTruck& operator=(const cAmmoZoneTruck&) = delete;
    ~cAmmoZoneTruck() override;

    // The director's start: the truck's model asked for, the truck made
    // once it is in.
    void Start();
    // The handler's switch turned off, the player not in the truck: it goes
    // unless it is counting down alive on land, when it is watched again.
    void OnTrucksDisabled();

    bool IsActive() const { return mActive != 0; }
    bool IsPlayerInTruck() const { return mPlayerInTruck != 0; }
    bool IsFleeing() const { return mFleeing != 0; }
    bool HasBailed() const { return mBailed != 0; }
    int32_t OffScreenCountdown() const { return mOffScreenCountdown; }
    const Vehicle& Truck() const { return mTruck; }
    const cLightWeightCombatant& Driver() const { return mDriver; }
    const Marker& BlipOrReCutMarker() const { return mBlip; }
    const Marker& DeliveryMarker() const { return mDeliveryMarker; }

    // --- states ---
    void CreateTruck();
    void Cleanup();
    void ForceCleanup();
    void OffScreenCountDown();
    void Damaged();
    void Bail();
    void CheckForAmmuDel();
    void PlayerOutOfVehicle();
    void UpdateDelivery();
    void GetIntoPosition();
    void DoVanCutting();
    void DoFX();
    void SpawnBox();
    void ReTryVanCutting();
    void SpawnGoodies();
    void CheckForReCut();

private:
    void SetBlip(bool on);
    void WatchTruck();
    // The clean-up test: drop the truck unless it is counting down, alive
    // and on land, when it is watched again.
    void CleanupTest();
    bool PlayerSitsInTruck() const;
    sFixedVector StandPoint() const;

    Vehicle mTruck;
    ModelRequest mModel;
    cLightWeightCombatant mDriver;
    Pickup mGoodsPickup;
    DynamicProp mCrate;
    int32_t mOffScreenCountdown = 0;
    int32_t mHelpCounter = 0;
    uint8_t mActive = 0;
    uint8_t mFleeing = 0;
    uint8_t mBailed = 0;
    uint8_t mPlayerInTruck = 0;
    Marker mBlip;
    Marker mDeliveryMarker;
    sFixedVector mDeliveryPoint{};
};
