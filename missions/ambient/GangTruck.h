#pragma once
// The gang drug van: a van of the local street gang sent through traffic
// with a crew of two and a haul of trade goods. Hit, it runs; hurt enough,
// stuck while running, or taken by the player, its crew gets out to fight;
// driven to a safehouse it is opened in the van-slashing game.

#include <array>
#include <cstdint>

#include "missions/ambient/LightWeightCombatant.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

struct sGangVanHaul {
    int32_t model = 0;
    // 0 for an empty van.
    int32_t goods = 0;
    int32_t quantity = 0;
    bool big = false;
};

// The gangs a van can come from, in the order a zone's shares are read.
inline constexpr int32_t kGangVanGangs[] = {0, 3, 5, 7, 11, 12, 8, 15};
inline constexpr int32_t kNoVanGang = 20;

// The van and haul of the gang (one of kGangVanGangs), drawn from the
// script random stream in the order the choices are made; an unknown gang
// gets nothing (model 0).
sGangVanHaul ChooseGangVanHaul(int32_t gang);

class cGangTruck : public cScriptProcess<cGangTruck, 10> {
public:
    // No usable van model: the model a failed choice reads.
    static constexpr int32_t kNoVanModel = 127;
    static constexpr int32_t kAwayDistance = 120 * 4096;
    static constexpr int32_t kOffScreenFrames = 150;
    static constexpr int32_t kRetryFrames = 30;
    static constexpr int32_t kDeliveryFrames = 30;
    static constexpr int32_t kFindDrugsFrames = 30;
    static constexpr int32_t kBailHealth = 79;
    static constexpr int32_t kTakenHate = 300;
    static constexpr int32_t kCrewWeapon = 8;
    static constexpr int32_t kCrewAmmo = 200;

    cGangTruck() = default;
    cGangTruck(const cGangTruck&) = delete;
    cGangTruck& operator=(const cGangTruck&) = delete;
    ~cGangTruck() override;

    // The director's start: the van of the gang is asked for, and made
    // once its model is in.
    void Start(int32_t gang);
    // The handler's switch turned off: the van goes unless the player
    // drives it.
    void OnTrucksDisabled();

    bool IsActive() const { return mActive != 0; }
    bool IsPlayerInVan() const { return mPlayerInVan != 0; }
    bool IsFleeing() const { return mFleeing != 0; }
    bool IsAbandoned() const { return mAbandoned != 0; }
    const Vehicle& Truck() const { return mTruck; }
    const cLightWeightCombatant& Crew(int32_t n) const { return mCrew[static_cast<size_t>(n)]; }
    uint32_t Gang() const { return mGang; }
    int32_t GoodsId() const { return mGoodsId; }
    int32_t GoodsQuantity() const { return mGoodsQuantity; }
    bool IsBigHaul() const { return mBigHaul != 0; }
    int32_t OffScreenCountdown() const { return mOffScreenCountdown; }
    const Marker& DeliveryMarker() const { return mDeliveryMarker; }
    const Marker& VanBlip() const { return mVanBlip; }

    // --- states ---
    void CreateTruck();
    void Cleanup();
    void OffScreenCountDown();
    void Damaged();
    void Bail();
    void PlayerInVehicle();
    void PlayerOutOfVehicle();
    void UpdateDelivery();
    void GetIntoPosition();
    void DoFindDrugs();
    void FinishedFindDrugs();

private:
    void SetBlip(bool on);
    void WatchTruck();
    void Abandon();
    bool PlayerSitsInVan() const;

    Vehicle mTruck;
    ModelRequest mModel;
    std::array<cLightWeightCombatant, 2> mCrew;
    Pickup mGoodsPickup;
    uint32_t mGang = 0;
    int32_t mOffScreenCountdown = 0;
    int32_t mHelpCounter = 0;
    int32_t mGoodsId = 0;
    int32_t mGoodsQuantity = 0;
    uint8_t mBigHaul = 0;
    Marker mDeliveryMarker;
    uint8_t mActive = 0;
    uint8_t mFleeing = 0;
    uint8_t mAbandoned = 0;
    uint8_t mPlayerInVan = 0;
    Marker mVanBlip;
    sFixedVector mDeliveryPoint{};
};
