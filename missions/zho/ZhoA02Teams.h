#pragma once
// ZHO_A02's gunmen: the single scripted gunman with its two kinds (a team
// member who hunts the player, a bomb-truck crewman), the rush team whose
// two gunmen come when their stage-1 bomb is defused, on foot or by car,
// and the assault team of three guarding a stash car.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhoa02 {

class cBombTruck;

inline constexpr int32_t kGunmanModel = 18;
inline constexpr int32_t kGunmanFriendType = 18;
inline constexpr int32_t kGunmanWeaponSkill = 10920;
inline constexpr int32_t kTeamWeapon = 8;

// One ped, its blip, the owner's dead handle and whether the slot is free.
class cSimplePedBase : public cScriptProcess<cSimplePedBase, 10> {
public:
    static constexpr int32_t kFaceThePlayer = -1;

    cSimplePedBase() = default;
    ~cSimplePedBase() override;
    cSimplePedBase(const cSimplePedBase&) = delete;
    cSimplePedBase& operator=(const cSimplePedBase&) = delete;

    // Heading kFaceThePlayer turns the ped to face the player.
    bool Create(int32_t model, const sFixedVector& position, int32_t heading);
    bool CreateInVehicle(int32_t model, const Vehicle& vehicle, int32_t seat);
    bool IsLive() const { return ped.IsValid() && ped.IsAlive(); }

    Ped ped;
    Marker marker;
    cHeldCallbackHandle owner{*this};
    uint8_t free = 1;

protected:
    // Lets go of the blip and the ped; the slot is free again.
    void Release();

private:
    void Prepare();
};

// A team's gunman: hunts the player in a 100-unit box about where he
// stands, given up once farther than his give-up distance.
class cSimplePed : public cScriptProcessDerived<cSimplePed, cSimplePedBase> {
public:
    static constexpr int32_t kHuntHalfSize = 204800;
    static constexpr uint32_t kKillFlags = 0x20100000;

    cSimplePed() = default;
    void OnEnterState() override;

    // Out of his vehicle first when he sits in one.
    void StartAttack();

    // --- states and callbacks ---
    void Event_Dead();
    // Also the give-up: the owner hears nothing of it.
    void Cleanup();
    void State_Null();
    void Event_AttackOnFoot();
    void State_AttackOnFoot();

    int32_t giveUpDistance = 0;
};

// A bomb truck's crewman.
class cSimpleBombPed : public cScriptProcessDerived<cSimpleBombPed, cSimplePedBase> {
public:
    static constexpr int32_t kFleeDelay = 180;
    static constexpr uint32_t kFleeFlags = 0x20000000;

    cSimpleBombPed() = default;
    void OnEnterState() override;

    // --- states and callbacks ---
    void Event_Dead();
    void Cleanup();
    void State_Null();
    void State_TimedFlee();
    void Event_TimedFlee();
};

// Two gunmen released by their truck's defused bomb.
class cRushTeam : public cScriptProcess<cRushTeam, 10> {
public:
    static constexpr int32_t kGunmen = 3;
    static constexpr int32_t kSpawnPoints = 2;
    static constexpr int32_t kGunmenToCreate = 2;
    static constexpr int32_t kGiveUpDistance = 286720;
    static constexpr int32_t kSpawnClearRadius = 12288;
    static constexpr int32_t kHeadingJitter = 30;

    cRushTeam() = default;
    ~cRushTeam() override;
    cRushTeam(const cRushTeam&) = delete;
    cRushTeam& operator=(const cRushTeam&) = delete;
    void OnEnterState() override;

    // A team on foot: two gunmen at the spawn points once the bomb is
    // defused.
    void SetupOnFoot(const cBombTruck& bombTruck, const std::array<sFixedVector, kSpawnPoints>& points,
                     int32_t weapon);
    // A team by car: the car parked now near the heading given, its two
    // gunmen made in it once the bomb is defused.
    void SetupVehicle(const cBombTruck& bombTruck, const ModelRequest& model, const sFixedVector& position,
                      int32_t heading, int32_t weapon);
    void Cleanup();

    // --- states and callbacks ---
    void State_WaitForDefuse();
    void State_CreateRushTeam();
    void State_VehicleWaitForDefuse();
    void State_CreateVehicleRushTeam();
    void Event_BailVehicle();
    void Event_ManDown();

    std::array<cSimplePed, kGunmen> gunmen;
    cHeldCallbackHandle owner{*this};
    const cBombTruck* truck = nullptr;
    const std::array<sFixedVector, kSpawnPoints>* spawnPoints = nullptr;
    int32_t nextSpawn = 0;
    int32_t gunmenAlive = 0;
    int32_t gunmenToCreate = 0;
    Vehicle vehicle;
    int32_t weaponType = 0;

private:
    void ArmGunmen();
    bool IsTruckDefused() const;
};

struct sAssaultPost {
    sFixedVector position;
    int32_t heading = 0;
};

// Three gunmen guarding a stash car.
class cAssaultTeam : public cScriptProcess<cAssaultTeam, 10> {
public:
    static constexpr int32_t kGunmen = 3;
    static constexpr int32_t kCars = 3;
    static constexpr int32_t kClearRouteDistance = 122880;
    static constexpr int32_t kHoldGroundFlag = 13;
    static constexpr int32_t kStayNearFlag = 17;
    static constexpr uint32_t kHeldFlags = 8;
    static const std::array<std::array<sAssaultPost, kGunmen>, kCars> kPosts;

    cAssaultTeam() = default;
    ~cAssaultTeam() override;
    cAssaultTeam(const cAssaultTeam&) = delete;
    cAssaultTeam& operator=(const cAssaultTeam&) = delete;
    void OnEnterState() override;

    // --- states and callbacks ---
    void State_Create();
    void Event_ClearRoute();
    void Event_ManDown();
    void State_Null();
    void Cleanup();

    std::array<cSimplePed, kGunmen> gunmen;
    int32_t gunmenAlive = 0;
    cHeldCallbackHandle owner{*this};
    Vehicle vehicle;
    int32_t carIndex = 0;
};

}  // namespace zhoa02
