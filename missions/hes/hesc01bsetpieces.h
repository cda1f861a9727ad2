#pragma once
// HES_C01's second module: the river's set pieces, the bank gunmen and
// boats, the bridge cars and the second group. The manager stages each
// once as the player boat comes by: the first group with two moored boats
// as soon as their models are in (gone 450 frames later), the police cars
// racing over the bridge, and the second group among crates and bins
// further down. A gunman waits until the player is close enough in y,
// runs to his mark and shoots at the player boat.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesc01 {

class cSetPiecePed : public cScriptProcess<cSetPiecePed, 10u> {
public:
    static constexpr int32_t kRunRadius = 12288;
    static constexpr int32_t kRunFrames = 20;

    cSetPiecePed() = default;
    cSetPiecePed(const cSetPiecePed&) = delete;
    cSetPiecePed& operator=(const cSetPiecePed&) = delete;

    Ped ped;
    // 1 runs and shoots by turns until at the mark; 0 runs there once.
    int32_t mode = 0;
    Area runArea;
    Marker marker;
    int32_t triggerDistance = 0;
    uint8_t runFlag = 0;
    int32_t index = 0;

    // Made at position facing the run target and started; target is the
    // boat he shoots at, which outlives him.
    void SpawnSetPiecePed(int32_t pedIndex, int32_t pedMode, const sFixedVector& position,
                          const sFixedVector& runTarget, int32_t trigger, const Vehicle& target);
    // Callbacks, marker and ped gone.
    void Remove();

    void OnEnterState() override;
    void GLOBAL_Dead();
    void IDLE();
    void IDLE_Update();
    void RUN();
    void RUN_TimeOut();
    void SHOOT();
    void SHOOT_TimeOut();

private:
    const Vehicle* mTarget = nullptr;
};

class cSetPieceBridgeCops : public cScriptProcess<cSetPieceBridgeCops, 10u> {
public:
    static constexpr int32_t kCars = 4;
    struct sRoute {
        sFixedVector from;
        sFixedVector to;
    };
    static constexpr std::array<sRoute, 2> kRoutes{{
        {{-1167851, 1116200, 0}, {-1802158, 1115709, 0}},
        {{-1167441, 1095680, 0}, {-1801216, 1096089, 0}},
    }};
    // The gaps between the cars, and from the last to their removal.
    static constexpr int32_t kSecondCarFrames = 15;
    static constexpr int32_t kThirdCarFrames = 60;
    static constexpr int32_t kFourthCarFrames = 15;
    static constexpr int32_t kRemoveFrames = 150;

    cSetPieceBridgeCops() = default;
    cSetPieceBridgeCops(const cSetPieceBridgeCops&) = delete;
    cSetPieceBridgeCops& operator=(const cSetPieceBridgeCops&) = delete;

    Area area;
    std::array<Vehicle, kCars> cars;
    std::array<Ped, kCars> drivers;
    ModelRequest carModel;

    void SETPIECE();
    void SETPIECE_Timer1();
    void SETPIECE_Timer2();
    void SETPIECE_Timer3();
    void SETPIECE_Timer4();
    // Callbacks, cars and drivers gone, the model let go.
    void EndBridgeCops();

private:
    void LaunchCopCar(int32_t slot, int32_t route);
};

class cSetPieceManager : public cScriptProcess<cSetPieceManager, 10u> {
public:
    static constexpr int32_t kFirstGroup = 6;
    static constexpr int32_t kSecondGroup = 9;
    static constexpr int32_t kLargeProps = 4;
    static constexpr int32_t kSmallProps = 11;
    static constexpr int32_t kFirstGroupFrames = 450;
    static constexpr sFixedVector kBridgePoint{-1439948, 1046814, 0};
    static constexpr int32_t kBridgeRadius = 278528;
    static constexpr sFixedVector kSecondGroupPoint{-2427043, -1263738, 0};
    static constexpr int32_t kSecondGroupRadius = 204800;
    static constexpr int32_t kFirstTrigger = 122880;
    static constexpr int32_t kSecondTrigger = 184320;
    static constexpr int32_t kSecondGroupFirstIndex = 100;

    struct sGunman {
        int32_t mode;
        sFixedVector position;
        sFixedVector runTarget;
    };
    static constexpr std::array<sGunman, kFirstGroup> kFirstGunmen{{
        {0, {-1550458, 1641267, 0}, {-1499258, 1632993, 0}},
        {0, {-1564672, 1557135, 0}, {-1496555, 1582858, 0}},
        {0, {-1494917, 1614970, 0}, {-1496309, 1533337, 0}},
        {0, {-1520148, 1454571, 12288}, {-1520230, 1248911, 10240}},
        {0, {-1512611, 1389158, 12288}, {-1512079, 1288642, 0}},
        {0, {-1586012, 1227202, 12288}, {-1441177, 1229742, 0}},
    }};
    static constexpr std::array<sGunman, kSecondGroup> kSecondGunmen{{
        {1, {-2427043, -1263738, 0}, {-2427207, -1410170, 0}},
        {0, {-2473533, -1312522, 0}, {-2428354, -1303797, 0}},
        {0, {-2475868, -1361387, 0}, {-2431180, -1369497, 0}},
        {1, {-2432450, -1315143, 0}, {-2433720, -1388707, 0}},
        {1, {-2427166, -1517486, 0}, {-2427043, -1588756, 0}},
        {0, {-2469437, -1519902, 0}, {-2433474, -1538170, 0}},
        {0, {-2469519, -1555292, 0}, {-2435031, -1558487, 0}},
        {1, {-2440478, -1574707, 0}, {-2439864, -1631027, 0}},
        {0, {-2466775, -1572904, 0}, {-2474885, -1634058, 0}},
    }};
    struct sMooring {
        sFixedVector point;
        int32_t heading;
    };
    static constexpr std::array<sMooring, 2> kMoorings{{
        {{-1470300, 1480089, -30720}, 180},
        {{-1486929, 1468211, -30720}, 170},
    }};
    static constexpr std::array<sFixedVector, kLargeProps> kLargePropPoints{{
        {-2436218, -1399275, 0},
        {-2440806, -1587773, 0},
        {-2445967, -1544970, 0},
        {-2454118, -1324482, 0},
    }};
    static constexpr std::array<sFixedVector, kSmallProps> kSmallPropPoints{{
        {-2444902, -1343365, 0},
        {-2444083, -1281556, 0},
        {-2453463, -1391738, 0},
        {-2489712, -1607065, 0},
        {-2487705, -1539317, 0},
        {-2475868, -1449492, 0},
        {-2457722, -1462763, 0},
        {-2483978, -1483325, 0},
        {-2492456, -1587568, 0},
        {-2464112, -1491804, 0},
        {-2440929, -1484881, 0},
    }};

    // target: the player boat the gunmen shoot at, the flow's own handle.
    explicit cSetPieceManager(const Vehicle& target) : mTarget(target) {}
    cSetPieceManager(const cSetPieceManager&) = delete;
    cSetPieceManager& operator=(const cSetPieceManager&) = delete;

    // 0 not yet staged, 1 on the bank, 2 removed.
    int32_t firstStage = 0;
    std::array<cSetPiecePed, kFirstGroup> firstGroup;
    std::array<Vehicle, 2> boats;
    ModelRequest boatModel;
    int32_t removalFrame = 0;
    int32_t bridgeFlag = 0;
    Area bridgeTrigger;
    cSetPieceBridgeCops bridgeCops;
    int32_t secondGroupFlag = 0;
    Area secondGroupTrigger;
    std::array<cSetPiecePed, kSecondGroup> secondGroup;
    // The four large props, then the eleven small ones.
    std::array<DynamicProp, kLargeProps + kSmallProps> props;

    // Everything it staged deleted.
    void Remove();
    void MONITOR();
    void MONITOR_Tick();
    void MONITOR_Check();

private:
    // The first step due; whether one acted.
    bool CheckSetPieces();
    void StageFirstGroup();
    void RemoveFirstGroup();
    void StageSecondGroup();

    const Vehicle& mTarget;
};

}  // namespace hesc01
