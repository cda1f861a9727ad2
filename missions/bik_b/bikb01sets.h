#pragma once
// BIK_B01's two sets: the bikers' hangout (its object, the parked bikes and
// cars, two cars that drive off once the player has met the bikers) and
// the guarded compound, where eight goons fight from cover behind parked
// vehicles and props that lose their cover when they are wrecked.

#include <array>
#include <cstdint>

#include "missions/bik_b/bikb01parts.h"
#include "script/library/CoverManager.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace bikb01 {

class cAICar : public cScriptProcess<cAICar, 10> {
public:
    static constexpr int32_t kMaxWaypoints = 3;
    static constexpr int32_t kReach = 5 * kFixedOne;

    cAICar() = default;
    cAICar(const cAICar&) = delete;
    cAICar& operator=(const cAICar&) = delete;

    void Setup(const ModelRequest& model, const sFixedVector& point, int32_t heading, bool wanderAtEnd);
    // False once three are held.
    bool AddWaypoint(const sFixedVector& point, int32_t speed);

    // --- states ---
    void State_Monitor();
    void Callback_AtWaypoint();
    void State_Finished();

    Vehicle car;
    Ped driver;
    std::array<sFixedVector, kMaxWaypoints> waypoints{};
    std::array<int32_t, kMaxWaypoints> speeds{};
    int32_t waypointIndex = 0;
    int32_t waypointCount = 0;
    uint8_t wanderAtEnd = 0;
};

class cMissionArea1 : public cScriptProcess<cMissionArea1, 10> {
public:
    static constexpr int32_t kParked = 11;
    static constexpr int32_t kHangoutObject = 82;

    cMissionArea1() = default;
    ~cMissionArea1() override;
    cMissionArea1(const cMissionArea1&) = delete;
    cMissionArea1& operator=(const cMissionArea1&) = delete;

    // The root's start: the four models of the set.
    void RequestModels();
    void PlaceHangoutProp();
    void PlaceParkedVehicles();
    // 0: the parked vehicles; 1: also the two cars and the extra car.
    void Setup(int32_t mode);
    void Finish();

    ::Object hangout;
    std::array<cAICar, 2> cars;
    std::array<Vehicle, kParked> parked{};
    Vehicle extraCar;
    std::array<ModelRequest, 4> models{};
};

class cAIGoon : public cScriptProcess<cAIGoon, 10> {
public:
    cAIGoon() = default;
    cAIGoon(const cAIGoon&) = delete;
    cAIGoon& operator=(const cAIGoon&) = delete;

    void OnEnterState() override;
    // kind 0 and 1: the two weapons.
    void Setup(const sFixedVector& point, int32_t heading, int32_t kind);
    bool IsUp() const;

    // --- states ---
    void State_Monitor();
    void Callback_WhenDead();
    void State_Finished();

    Ped goon;
    Marker blip;
    cHeldCallbackHandle owner{*this};
};

class cMissionArea2 : public cScriptProcess<cMissionArea2, 10> {
public:
    static constexpr int32_t kVehicles = 7;
    static constexpr int32_t kGoons = 8;
    static constexpr int32_t kCoverProps = 3;
    static constexpr int32_t kCoverHealth = 30;

    cMissionArea2() = default;
    ~cMissionArea2() override;
    cMissionArea2(const cMissionArea2&) = delete;
    cMissionArea2& operator=(const cMissionArea2&) = delete;

    // The root's start: the compound's two models.
    void RequestModels();
    void Setup();
    void AddCoverPoints();
    void PlaceGoons();
    void PlaceCoverProps();
    void PlaceVehicles();
    void Finish();
    bool HasLiveGoon() const;

    // --- states ---
    void State_Monitor();
    void Callback_GoonDied();
    void Callback_HitCar();
    void Callback_HitProp();

    cCoverManager cover;
    std::array<Vehicle, kVehicles> vehicles{};
    std::array<cAIGoon, kGoons> goons;
    Pickup pickup;
    std::array<DynamicProp, kCoverProps> props{};
    std::array<ModelRequest, 2> models{};
    uint8_t vehicle6Hit = 0;
    uint8_t vehicle7Hit = 0;
    std::array<uint8_t, kCoverProps> propHit{};
    cHeldCallbackHandle owner{*this};

private:
    void RemoveCover(const sFixedVector& point);
};

}  // namespace bikb01
