#pragma once
// HES_C01's first module, its allies and the yard: Vedezo who fights
// through the plant beside the player along his route, and the yard's
// shoot-out fighters and Vevar's run. Each is held by value in the main
// process, which stores its report handles in it and sets its states; each
// reports only by firing those handles.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace hesc01 {

class cHES_C01;

// The running main process (one instance; null outside a run).
cHES_C01* MainProcess();

inline constexpr int32_t kVedezoPedType = 6;
inline constexpr int32_t kVedezoVariant = 4;
inline constexpr int32_t kVedezoWeapon = 7;
inline constexpr uint32_t kRunFlags = 0x20c00000u;
inline constexpr uint32_t kKillFlags = 0x10c00000u;
inline constexpr int32_t kNodeRadius = 12288;

// --- Vedezo from the pipes on ---

class cVedezo : public cScriptProcess<cVedezo, 10u> {
public:
    static constexpr int32_t kNodes = 17;
    static constexpr int32_t kLastNode = kNodes - 1;
    // Nodes 0, 2, 3, 6, 10, 12, 13, 14 and 15 walk on.
    static constexpr uint32_t kWalkOnMask = 62541u;
    static constexpr int32_t kTimeOutFrames = 300;
    static constexpr int32_t kRetryFrames = 10;
    static constexpr int32_t kCoverBleedFrames = 20;
    static constexpr int32_t kUnstickRadius = 20480;
    static constexpr int32_t kLurkerColumnX = -1874247;
    static constexpr int32_t kLurkerZ = 10240;

    struct sNode {
        sFixedVector point;
        int32_t action;
    };
    static const std::array<sNode, kNodes> kRoute;

    Ped vedezo;
    Marker marker;
    cHeldCallbackHandle deadCallback{*this};
    cHeldCallbackHandle lurkersDoneCallback{*this};
    uint8_t deleteFlag = 0;
    int32_t routeIndex = 0;
    int32_t lurkerRow = 0;
    Area nodeArea;
    HudBar healthBar;
    int32_t currentAction = 0;
    int32_t targetAction = 0;
    uint8_t advancing = 0;

    void Create(const Collective& group);
    void CreateHealthBar();
    // Vedezo hurt by a breacher; false once he has no health left.
    bool TakeDamage(int32_t amount);

    void OnEnterState() override;
    void GLOBAL_Damaged();
    void GLOBAL_OutOfAmmo();
    void GLOBAL_Dead();
    void INVALID();
    void ADVANCE();
    void ADVANCE_AtDest();
    void ADVANCE_TimeOut();
    void ADVANCE_CleanUp();
    void TAKECOVER();
    void TAKECOVER_Update();
    void TAKECOVER_CheckAttacker();
    void WATCHROCKETMAN();
    void SHOOTROCKETMAN();
    void LURKERGO();
    void LURKERGO_AtDest();
    void LURKERGO_LurkerUpdated();
    void LURKERKILL();
    void LURKERKILL_LurkerUpdated();
    void CONTROLROOM();

private:
    void ArriveAt(int32_t node);
};

// --- the yard shoot-out ---

class cShootOut;

class cShootOutPed : public cScriptProcess<cShootOutPed, 10u> {
public:
    static constexpr int32_t kYardMinX = -1872896;
    static constexpr int32_t kYardMaxX = -1695539;
    static constexpr int32_t kYardMinY = 1241088;
    static constexpr int32_t kYardMaxY = 1422991;
    static constexpr int32_t kSearchFrames = 15;

    Ped fighter;
    Ped target;
    Area moveArea;
    Area taskArea;
    const Area* searchArea = nullptr;

    void Start(const Ped& ped, const Area& fightArea, const Area& search);
    void Remove(bool kill);

    void OnEnterState() override;
    void GLOBAL_Dead();
    void BEGIN();
    void BEGIN_Timeout();
    void MOVE();
    void MOVE_AtDest();
    void MOVE_TimeOut();
    void GETTARGET();
    void GETTARGET_Update();
    void GETTARGET_Timeout();
    void ATTACK();
    void ATTACK_MoveOn();
    void ATTACK_CleanUp();

    static sFixedVector RandomYardPoint();
};

class cShootOut : public cScriptProcess<cShootOut, 10u> {
public:
    static constexpr int32_t kFighters = 10;
    std::array<cShootOutPed, kFighters> fighters;
    int32_t count = 0;
    Area fightArea;
    Area searchArea;
    // The next fighter takes the ped; false (nothing done) once ten fight.
    bool AddPed(const Ped& ped);
};

class cShootOutVevar : public cScriptProcess<cShootOutVevar, 10u> {
public:
    static constexpr int32_t kNodes = 12;
    static constexpr std::array<sFixedVector, kNodes> kPath{{
        {-1768980, 1488732, 0},
        {-1743872, 1572126, 0},
        {-1687265, 1629921, 0},
        {-1755504, 1648107, 0},
        {-1769185, 1712619, 0},
        {-1866260, 1711759, 0},
        {-1862860, 1750712, 0},
        {-1751367, 1762181, 0},
        {-1729740, 1992908, 0},
        {-1745018, 2242314, 0},
        {-1740800, 2600181, 0},
        {-1531043, 2596782, 0},
    }};

    Ped vevar;
    Marker marker;
    int32_t nodeIndex = 0;
    Area nodeArea;

    void Create();
    void Remove();
    void OnEnterState() override;
    void GLOBAL_Dead();
    void WAIT();
    void WAIT_TimeOut();
    void RUN();
    void RUN_AtNode();
};

}  // namespace hesc01
