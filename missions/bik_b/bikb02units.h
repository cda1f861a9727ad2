#pragma once
// BIK_B02's moving people: the customers who wait at their spawn points,
// greet the player, come to him on foot or climb into his car or onto his
// bike and trade with him (or with a rival who drives up to them), and the
// rival dealers, a car with an armed driver and passenger that cruise for
// customers and turn on the player once their car is lost.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace bikb02 {

// One ped, its blip, the owner's dead handle and whether the slot is free.
class cSimplePedBase : public cScriptProcess<cSimplePedBase, 10> {
public:
    cSimplePedBase() = default;
    ~cSimplePedBase() override;
    cSimplePedBase(const cSimplePedBase&) = delete;
    cSimplePedBase& operator=(const cSimplePedBase&) = delete;

    // Heading -1 turns the ped to face the player.
    bool CreateOnFoot(int32_t pedType, const sFixedVector& point, int32_t heading);
    bool CreateInVehicle(int32_t pedType, const Vehicle& vehicle, int32_t seat);
    bool IsLive() const { return ped.IsValid() && ped.IsAlive(); }

    Ped ped;
    Marker blip;
    cHeldCallbackHandle deadHandle{*this};
    bool free = true;
};

class cCokeHead : public cScriptProcessDerived<cCokeHead, cSimplePedBase> {
public:
    static constexpr int32_t kPedType = 14;
    static constexpr int32_t kZoneBits = 14;
    static constexpr int32_t kGreetRange = 20 * kFixedOne;
    static constexpr int32_t kGiveUpRange = 30 * kFixedOne;
    static constexpr int32_t kApproachMargin = 10 * kFixedOne;
    static constexpr int32_t kApproachCap = 30 * kFixedOne;
    static constexpr int32_t kFootContact = 8 * kFixedOne;
    static constexpr int32_t kFootDeal = 4 * kFixedOne;
    static constexpr int32_t kBikeDeal = 18432;  // 4.5
    static constexpr int32_t kStoppedSpeed = 3 * kFixedOne;
    static constexpr int32_t kApproachFrames = 300;
    static constexpr int32_t kRivalDealFrames = 150;
    static constexpr int32_t kWalkAwayFrames = 120;
    static constexpr int32_t kMinVehicleHealth = 30;
    // The task that keeps a customer from boarding a rival's car.
    static constexpr int32_t kBusyTask = 8;

    cCokeHead() = default;

    bool Create(const sFixedVector& point, int32_t heading, int32_t index);
    bool BeginRivalDeal(const Ped& driver);
    bool RequestPlayerDeal();
    void Release();
    void OnEnterState() override;
    // The customer is waiting for a dealer: alive, none with it, open.
    bool IsOpenForRival() const { return IsLive() && !(dealer.IsValid() && dealer.IsAlive()) && openForRivals; }

    // --- states ---
    void Cleanup();
    void MarkFree();
    void State_Idle();
    void Event_TellPlayerToStop();
    void State_TellPlayerToStop();
    void Update_TellPlayerToStop();
    void Event_TellPlayerToStopFailed();
    void State_ApproachPlayer();
    void Event_PreGoBackToOrigin();
    void State_EnterPlayerFoot();
    void State_StartWalkingToPlayer();
    void State_EnterPlayerBike();
    void State_EnterPlayerCar();
    void Event_ApproachPlayer();
    void Event_StartWalkingToPlayer();
    void Event_StartPlayerDeal();
    void State_StartPlayerDeal();
    void Event_PlayerDealDone();
    void Event_PlayerDealFailed();
    void State_EnterRivalCar();
    void Event_EnterRivalCarFail();
    void Event_StartRivalDeal();
    void State_StartRivalDeal();
    void Event_RivalDealFail();
    void Event_RivalDealInterrupt();
    void Event_RivalDealDone();
    void State_PreDealComplete();
    void Event_DealComplete();
    void State_DealComplete();
    void Event_Dead();
    void State_Dead();

    sFixedVector origin{};
    int32_t spawnIndex = -1;
    cHeldCallbackHandle playerDealDone{*this};
    cHeldCallbackHandle rivalDealDone{*this};
    Ped dealer;
    bool openForRivals = false;
    bool inPlayerDeal = false;
    // The approach's limit, fixed when the approach begins.
    int32_t approachLimit = kApproachCap;

private:
    void Greet() const;
    void ArmApproachLimits();
    int32_t FindFreeSeat(const Vehicle& vehicle) const;
};

// A rival's crew member.
class cSimplePed : public cScriptProcessDerived<cSimplePed, cSimplePedBase> {
public:
    cSimplePed() = default;
    void OnEnterState() override;
    void ReleasePed();

    // --- states ---
    void State_Null();
    void Event_Dead();
    void Cleanup();
};

class cRival : public cScriptProcess<cRival, 10> {
public:
    static constexpr int32_t kCrewType = 15;
    static constexpr int32_t kDriverWeapon = 5;
    static constexpr int32_t kPassengerWeapon = 8;
    static constexpr int32_t kSearchFrames = 10;
    static constexpr int32_t kStopRange = 10 * kFixedOne;
    static constexpr int32_t kReverseFrames = 60;
    static constexpr int32_t kAttackDelay = 60;

    cRival() = default;
    cRival(const cRival&) = delete;
    cRival& operator=(const cRival&) = delete;

    bool Create(const ModelRequest& model, const sFixedVector& point, int32_t heading, int32_t drive);
    void Dismiss();
    void ReleaseCrew();
    void OnEnterState() override;

    // --- states ---
    void MarkFree();
    void State_SecureADeal();
    void Update_SecureADeal();
    void State_DriveToUser();
    void Update_DriveToUser();
    void Event_Reverse();
    void State_Reverse();
    void Event_ReverseEnd();
    void Event_StopAtUser();
    void State_StopAtUser();
    void State_StartDeal();
    void Update_Deal();
    void Event_DealComplete();
    void Event_UserDead();
    void Event_StateCarOnFire();
    void State_CarOnFire();
    void Event_AttackPlayer();
    void Event_StateJackedCar();
    void Event_StateNoCar();
    void State_NoCar();
    void Update_StateNoCar();
    void Event_DudeDead();

    cSimplePed driver;
    cSimplePed passenger;
    Vehicle car;
    Marker carBlip;
    bool free = true;
    cHeldCallbackHandle dealerDead{*this};
    cHeldCallbackHandle dealComplete{*this};
    int32_t crewAlive = 0;
    bool targetPlayer = false;
    cCokeHead* target = nullptr;
    int32_t targetIndex = -1;
    int32_t retargetCounter = 0;
    bool noCar = false;
    int32_t drive = 15;

private:
    void SetUpCrew(cSimplePed& member) const;
    // The customer search from the player or the car; false when none.
    bool FindTarget(bool fromPlayer);
    bool IsTargetAvailable() const;
    void Gone();
};

}  // namespace bikb02
