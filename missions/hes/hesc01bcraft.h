#pragma once
// HES_C01's second module: the enemy craft of the river chase, the
// helicopter, the jet skis and the gunboat. Each aims at the player boat,
// which it finds through the module's main process.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesc01 {

// The player boat's own flat axes: its forward vector with z 0, scaled to
// 4096; (0, -4096, 0) when it points straight up or down.
sFixedVector BoatForward(const sShortVector& forward);
// The world point of the offset (side to the right, ahead, height) from a
// boat at the point with the flat forward vector.
sFixedVector BoatFramePoint(const sFixedVector& at, const sFixedVector& forward, const sFixedVector& offset);

class cEnemyHeli : public cScriptProcess<cEnemyHeli, 10u> {
public:
    static constexpr int32_t kHeight = 26624;

    cEnemyHeli() = default;
    cEnemyHeli(const cEnemyHeli&) = delete;
    cEnemyHeli& operator=(const cEnemyHeli&) = delete;

    Vehicle heli;
    Ped pilot;
    Ped gunner;
    Marker marker;
    // The drive target about the player boat: side, ahead, height.
    sFixedVector attackOffset{};
    int32_t retreatThreshold = 0;
    // While set, a waiting helicopter does not come back.
    uint8_t stopFlag = 0;
    // The last attack phase.
    uint8_t finalFlag = 0;

    // The helicopter, its pilot and its gunner made at a point beside the
    // player boat (one out of view with visible); false, with nothing left
    // behind, when no point or no crew was had.
    bool SpawnHeli(const ModelRequest& model, bool side, bool visible);
    // The gunner deleted and, while the helicopter flies unburnt, a new one
    // put on board.
    void ReplaceGunner();
    // A point (side, ahead, height) in the boat frame: the side distance
    // negated with side or with a draw; the final phase's point is fixed.
    static sFixedVector AttackPointOffset(bool finalPhase, bool side);
    // The player boat of the main process that holds the craft: the origin
    // of its boat frame, followed while it floats.
    void AimAt(const Vehicle& playerBoat) { mPlayerBoat = &playerBoat; }

    void OnEnterState() override;
    void GLOBAL_HeliDead();
    void GLOBAL_HeliDamaged();
    void GLOBAL_GunnerDead();
    void ATTACK();
    void ATTACK_Damaged();
    void ATTACK_Shoot();
    void ATTACK_HoldFire();
    void RETREAT();
    void RETREAT_Untargetable();
    void RETREAT_OffScreen();
    void WAIT();
    void WAIT_TimeOut();
    void FINALATTACK();
    void FINALATTACK_Remove();

private:
    // The world point for the attack, or false (nothing picked) in view or
    // without the player boat.
    bool PickAttackPoint(bool side, bool visible, sFixedVector& point) const;
    void PlaceHeli(const sFixedVector& point);
    void DeleteCraft();

    const Vehicle* mPlayerBoat = nullptr;
};

class cEnemySki : public cScriptProcess<cEnemySki, 10u> {
public:
    static constexpr int32_t kMaxSpeed = 254;

    cEnemySki() = default;
    cEnemySki(const cEnemySki&) = delete;
    cEnemySki& operator=(const cEnemySki&) = delete;

    Vehicle ski;
    Ped driver;
    Marker marker;
    // Where the ski keeps station in the player boat's axes.
    sFixedVector station{};
    cHeldCallbackHandle reportHandle{*this};

    // The holding speed: 60 mph plus 5/2 of how far the station lies ahead
    // of the ski along its own forward vector, held to 0 .. 254.
    static int32_t HoldSpeed(const sShortVector& skiForward, const sFixedVector& skiAt, const sFixedVector& stationAt);

    // Out of the script's hands, the driver fleeing when asked and alive.
    void ReleaseSki(bool flight);
    void DeleteSki();
    // The player boat of the main process that holds the craft: the origin
    // of its boat frame, followed while it floats.
    void AimAt(const Vehicle& playerBoat) { mPlayerBoat = &playerBoat; }

    void OnEnterState() override;
    void GLOBAL_BoatDead();
    void GLOBAL_DriverDead();
    void ADVANCE();
    void ADVANCE_NearPlayer();
    void ADVANCE_Adrift();
    void HOLDPOS();
    void HOLDPOS_Update();
    void HOLDPOS_Adrift();

private:
    const Vehicle* mPlayerBoat = nullptr;
};

class cEnemySpeeder : public cScriptProcess<cEnemySpeeder, 10u> {
public:
    static constexpr int32_t kNodes = 5;
    static constexpr int32_t kLastNode = kNodes - 1;
    static constexpr std::array<sFixedVector, kNodes> kRoute{{
        {-2546155, -777871, 0},
        {-2378178, -1020600, 0},
        {-2318213, -1258741, 0},
        {-2290810, -2211061, 0},
        {-2296954, -3002531, 0},
    }};
    static constexpr int32_t kFirstGunnerHealth = 160;
    static constexpr int32_t kSecondGunnerHealth = 70;

    cEnemySpeeder() = default;
    cEnemySpeeder(const cEnemySpeeder&) = delete;
    cEnemySpeeder& operator=(const cEnemySpeeder&) = delete;

    Vehicle boat;
    Ped driver;
    Ped gunner1;
    Ped gunner2;
    Marker marker;
    Area area;
    int32_t nodeIndex = 0;
    cHeldCallbackHandle reportHandle{*this};

    void OnEnterState() override;
    void GLOBAL_BoatDamaged();
    void GLOBAL_BoatDead();
    void GOTODEST();
    void GOTODEST_GunnerOn0();
    void GOTODEST_GunnerOn1();
    void GOTODEST_ReachedNode();
};

}  // namespace hesc01
