#pragma once
// HES_C01's first module, the enemies in the plant: the grunts of the
// pipes, the rocket man on the gantry, the two lurkers of the long hall and
// the breach that sends waves of breachers at Vedezo in the control room.
// Each is held by value in the main process, which creates them and ends
// them; they share one way of being made, of keeping their bodies in the
// main process's ring of three and of ending.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/MoveStep.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace hesc01 {

// The enemies' ped model, weapons and task flags.
inline constexpr int32_t kFighterPedType = 19;
inline constexpr uint32_t kFightFlags = 0x10c00000u;

// The crates in the middle of the pipes' yard.
inline constexpr sFixedVector kCrates{-1724129, 1672355, 0};

// A 3-unit offset from point in the direction of angle (16-bit units).
sFixedVector ThreeUnitsFrom(const sFixedVector& point, int32_t angle);

// The wanted level after a grunt of the group died at level.
int32_t WantedAfterGruntDeath(int32_t group, int32_t level);

class cGrunt : public cScriptProcess<cGrunt, 10u> {
public:
    static constexpr int32_t kWeapon = 13;
    static constexpr int32_t kRounds = 30;
    static constexpr int32_t kMarkRadius = 12288;
    static constexpr int32_t kNearPlayer = 49152;
    static constexpr int32_t kStrafeNearPlayer = 40960;
    static constexpr int32_t kCratesRadius = 26624;
    static constexpr int32_t kCratesNear = 24576;
    static constexpr int32_t kCratesClear = 28672;
    static constexpr int32_t kCratesWalk = 40960;

    Ped ped;
    Marker marker;
    Area markArea;
    uint8_t deleteFlag = 0;
    uint8_t sightTrigger = 0;
    uint8_t drop = 0;
    Pickup dropped;
    sFixedVector mark{};
    int32_t group = 0;
    uint8_t move = 0;
    uint8_t strafe = 0;
    cMoveStep step;
    uint8_t engaged = 0;

    void Create(const sFixedVector& start, const sFixedVector& markAt, int32_t groupNumber, bool sight,
                bool dropPickup, bool mayStrafe);

    void OnEnterState() override;
    void GLOBAL_Dead();
    void GLOBAL_OutOfAmmo();
    void WAIT();
    void WAIT_Trigger();
    void WAIT_GruntTriggered();
    void FINDMARK();
    void FINDMARK_StartAttack();
    void GROUPTRIGGER();
    void GROUPTRIGGER_Trigger();
    void ATTACKVEDEZO();
    void ATTACKVEDEZO_Trigger();
    void KILL();
    void KILL_TimeOut();
    void IDLE();
    void IDLE_TimeOut();
    void STRAFE();
    void STRAFE_Blocked();
    void STRAFE_Done();
    void EDGEFORWARD();
    void EDGEFORWARD_Done();
    void EDGEFORWARD_Blocked();
    void INCRATES();
    void INCRATES_Done();
    void INVALID();

private:
    // The firing decision once at the mark: strafe (both flags, one in two)
    // or kill.
    void Decide();
    // The grunt's group posted as the alarm.
    void RaiseAlarm() const;
};

class cRocketMan : public cScriptProcess<cRocketMan, 10u> {
public:
    static constexpr int32_t kPosts = 3;
    static constexpr std::array<sFixedVector, kPosts> kPostPoints{{
        {-1785815, 2154577, 0},
        {-1739898, 2170347, 0},
        {-1690296, 2156748, 0},
    }};
    static constexpr int32_t kPostHeading = 180;
    static constexpr int32_t kShootPost = 1;
    static constexpr int32_t kWeapon = 17;
    static constexpr int32_t kWeaponSlot = 6;
    static constexpr int32_t kDamage = 22;
    static constexpr int32_t kEnemyFlag = 255;
    static constexpr int32_t kDecoyClass = 5;
    // The band of the player's x in which he is fired at, not a decoy.
    static constexpr int32_t kWestDecoyBelow = -1768161;
    static constexpr int32_t kPlayerBelow = -1713355;
    static constexpr sFixedVector kWestDecoy{-1768079, 2047836, 0};
    static constexpr sFixedVector kEastDecoy{-1707786, 2088468, 0};
    static constexpr sFixedVector kHailCentre{-1736294, 2188205, 0};
    static constexpr sFixedVector kHailHalf{157082, 43294, 0};
    static constexpr sFixedVector kTriggerCentre{-1740759, 2076753, 0};
    static constexpr sFixedVector kTriggerHalf{27402, 28753, 0};

    Ped ped;
    Marker marker;
    Area postArea;
    Area hailArea;
    cHeldCallbackHandle deadCallback{*this};
    uint8_t deleteFlag = 0;
    DynamicProp decoy;
    int32_t post = 0;
    uint8_t upward = 0;

    void Create(const sCallbackHandle& dead);

    void OnEnterState() override;
    void GLOBAL_Dead();
    void GLOBAL_OutOfAmmo();
    void WAIT();
    void WAIT_Trigger();
    void WAIT_Hail();
    void RUN();
    void RUN_AtDest();
    void RUN_Hail();
    void SHOOT();
    void SHOOT_Timeout1();
    void SHOOT_FiredWeapon();
    void SHOOT_Timeout2();
    void SHOOT_CleanUp();
    void ROLL();
    void ROLL_RunExtraDist();
    void ROLL2();
    void ROLL2_AtDest();
    void HAIL();
    void HAIL_FiredWeapon();
    void HAIL_Timeout();
    void HAIL_LeftArea();
    void INVALID();

private:
    void StepPost();
    void PlaceDecoy(const sFixedVector& at);
};

class cLurker : public cScriptProcess<cLurker, 10u> {
public:
    static constexpr int32_t kRows = 6;
    static constexpr int32_t kColumns = 5;
    static constexpr int32_t kNoFrontRow = kRows;
    static constexpr std::array<int32_t, kRows> kRowY{2319441, 2370437, 2422087, 2473082, 2524405, 2575114};
    static constexpr std::array<int32_t, kColumns> kColumnX{-1849139, -1822965, -1796956, -1771274, -1745592};
    static constexpr std::array<int32_t, kRows> kPlayerRowY{2350161, 2401157, 2452807, 2503802, 2555125, 2605834};
    static constexpr int32_t kWeapon = 13;
    static constexpr int32_t kRounds = 30;
    static constexpr int32_t kDamage = 66;
    static constexpr int32_t kSpotRadius = 12288;
    static constexpr int32_t kNearPlayer = 102400;
    static constexpr int32_t kInLine = 40960;

    static int32_t RowY(int32_t row) { return kRowY[static_cast<size_t>(row)]; }
    // k of the approach by the player's y: +1 down to -5.
    static int32_t ApproachStep(int32_t playerY);
    // A column one off column at random, kept on the grid.
    static int32_t PopOutColumn(int32_t column, int32_t draw);
    // 15 deaths in 100 (a draw of 0 to 99) leave a pickup.
    static bool DropsPickup(int32_t draw) { return draw <= 14; }
    // The front row: the lowest row of a lurker whose ped is valid, 6 with
    // none; the lurker-moved slot is told.
    static void UpdateFrontRow();

    Ped ped;
    Marker marker;
    Area spotArea;
    int32_t row = 0;
    int32_t column = 0;
    sFixedVector offset{};
    uint8_t firstCover = 0;
    Pickup dropped;

    void Create(int32_t atRow, int32_t atColumn, int32_t approach);
    void Remove(bool deletePed);
    sFixedVector Spot() const;

    void OnEnterState() override;
    void GLOBAL_Dead();
    void GLOBAL_OutOfAmmo();
    void APPROACH();
    void APPROACH_AtDest();
    void COVER();
    void COVER_Update();
    void COVER_Timeout();
    void COVER_Near();
    void POPOUT();
    void POPOUT_AtDest();
    void ATTACK();
    void ATTACK_Update();
    void ATTACK_Timeout1();
    void ATTACK_Timeout2();
    void ATTACK_CleanUp();
    void POPIN();
    void POPIN_AtDest();
    void HAIL();
    void HAIL_Update();

private:
    // Walks to the current spot; at is called on arrival or at once.
    void GoToSpot(const sScriptFn<cLurker>& at, uint32_t flags);
    void FightOrIdle() const;
};

class cBreacher : public cScriptProcess<cBreacher, 10u> {
public:
    static constexpr int32_t kLanes = 5;
    static constexpr std::array<int32_t, kLanes> kLaneX{-1849139, -1822965, -1796956, -1771274, -1745592};
    static constexpr std::array<int32_t, kLanes> kLaneStartY{2211676, 2211880, 2211962, 2211880, 2211676};
    static constexpr int32_t kStartAhead = 61440;
    static constexpr std::array<int32_t, 5> kLines{2319441, 2370437, 2422087, 2473082, 2524405};
    static constexpr int32_t kBreachLineY = 2575114;
    static constexpr int32_t kWeapon = 8;
    static constexpr int32_t kRounds = 1000;
    static constexpr int32_t kNearPlayer = 61440;
    static constexpr int32_t kLaneRadius = 12288;
    static constexpr int32_t kDiveRoom = 20480;
    static constexpr int32_t kLaneChangeFrames = 30;

    // The first line beyond y, or 0 past the last one.
    static int32_t NextLine(int32_t y);
    // The lane after a dive of step (+1 or -1), reflected at the edges.
    static int32_t DiveLane(int32_t lane, int32_t step);

    Ped ped;
    Marker marker;
    Pickup dropped;
    Area laneArea;
    int32_t lane = 0;
    uint8_t hit = 0;
    int32_t nextLaneChange = 0;
    uint8_t attackingVedezo = 0;

    // Nothing for an odd lane (false).
    bool Create(int32_t atLane, bool firstWave);
    void Remove(bool deletePed);

    void OnEnterState() override;
    void GLOBAL_Dead();
    void GLOBAL_OutOfAmmo();
    void CHARGE();
    void CHARGE_Damaged();
    void CHARGE_AtDest();
    void CHARGE_NearPlayer();
    void CHARGE_Update();
    void SWITCH();
    void SWITCH_Damaged();
    void SWITCH_AtDest();
    void SWITCH_CleanUp();
    void SHOOT();
    void SHOOT_Timeout2();
    void SHOOT_Timeout3();
    void DIVE();
    void DIVE_Timeout1();
    void KILLVEDEZO();
    void KILLVEDEZO_FiredWeapon();
    void KILLVEDEZO_Timeout();
    void KILLVEDEZOREST();
    void KILLVEDEZOREST_Timeout();

private:
    // 2 or 4 east of the middle lane, else 0 or 2.
    static int32_t VolleyLane();
};

class cBreach : public cScriptProcess<cBreach, 10u> {
public:
    static constexpr int32_t kBreachers = 4;
    static constexpr int32_t kTotal = 12;
    static constexpr int32_t kStartFrames = 150;
    static constexpr int32_t kPlayerDownY = 2580479;
    static constexpr int32_t kFirstWaveFrames = 120;

    std::array<cBreacher, kBreachers> breachers;
    cHeldCallbackHandle troubleCallback{*this};
    cHeldCallbackHandle doneCallback{*this};
    uint8_t done = 0;
    uint8_t vedezoInTrouble = 0;
    int32_t nextWave = 0;
    int32_t sent = 0;

    void START();
    void START_TimeOut();
    void START_Update();
    void BREACH();
    void BREACH_Update();
    void BREACH_UpdateTrouble();
};

}  // namespace hesc01
