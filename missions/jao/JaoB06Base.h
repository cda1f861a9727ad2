/*
 * Declares the pieces of the ground attack and the point tables they run on. The classes nest by
 * value: a wave holds its spawners and a spawner holds one gunman object, which is filled anew for
 * each man. Each class has a report handle that its owner sets before starting it, and the end of
 * the work is passed up through these. The wave rows pick their entries in the diver and runner
 * tables by index, so rows and tables have to be changed together.
 */
#pragma once
// JAO_B06's enemy base and the ground waves that follow it. The base is
// three props: one hit on the target, or either of the other two
// destroyed, sets off the chain reaction (a white flash, the base burnt,
// thirteen fires and three burning men running out) and the base reports.
// A wave is a set of spawners, each sending out its gunmen one at a time
// (divers who dive for cover, runners who dash between waypoints) to shoot
// at the helicopter; the wave reports once every spawner is spent.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/jao/JaoB06Points.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/FireHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob06 {

class cAIBase : public cScriptProcess<cAIBase, 10u> {
public:
    static constexpr int32_t kPropClass = 93;
    static constexpr int32_t kTargetClass = 139;
    static constexpr sFixedVector kPropA = At(-2149.65, -1639.66);
    static constexpr sFixedVector kPropB = At(-2147.6, -1639.72);
    static constexpr sFixedVector kTarget = At(-2150.22, -1643.19, 4.0);
    static constexpr uint32_t kObjectGroup = 12;
    static constexpr uint32_t kBurntState = 1;
    static constexpr int32_t kFires = 13;
    static constexpr int32_t kFlamers = 3;
    // Used three times in a row: for the fade to white, the hold and the fade back.
    static constexpr int32_t kFadeFrames = 10;
    // This delay and the next both count from the end of the fade in, not from each other.
    static constexpr int32_t kFlamer1Frames = 15;
    static constexpr int32_t kFlamer2Frames = 60;

    // One burning man's run: he appears at start, turned to heading, and runs to end. Entry n goes
    // with flamers[n].
    struct sFlamerRun {
        sFixedVector start;
        int32_t heading;
        sFixedVector end;
    };
    static constexpr std::array<sFlamerRun, kFlamers> kFlamerRuns{{
        {At(-2145.99, -1633.03), 180, At(-2141.14, -1638.54)},
        {At(-2148.35, -1654.34), 0, At(-2152.43, -1649.39)},
        {At(-2169.94, -1643.67), 90, At(-2162.9, -1639.31)},
    }};
    // Paired by index with fires. If kFires were raised without adding points, the missing ones
    // would be zero and those fires would burn at the world's origin.
    static constexpr std::array<sFixedVector, kFires> kFirePoints{
        At(-2152.77, -1644.34), At(-2149.91, -1643.02), At(-2171.74, -1649.81), At(-2172.59, -1645.71),
        At(-2172.65, -1641.74), At(-2172.01, -1637.37), At(-2146.4, -1656.35),  At(-2149.53, -1657.06),
        At(-2152.74, -1656.45), At(-2150.51, -1630.1),  At(-2148.12, -1629.36), At(-2145.67, -1629.4),
        At(-2143.39, -1630.14)};

    cAIBase() = default;
    // The report is built on *this, so the object has to stay where it is; with copying deleted
    // there is no implicit move either.
    cAIBase(const cAIBase&) = delete;
    cAIBase& operator=(const cAIBase&) = delete;

    DynamicProp propA;
    DynamicProp propB;
    DynamicProp target;
    Marker targetMarker;
    std::array<Ped, kFlamers> flamers{};
    std::array<Fire, kFires> fires{};
    // Fires when the picture is back after the blast, not at the first hit.
    cHeldCallbackHandle report{*this};

    void Setup();
    // The target deleted; everything else left to the world as it is.
    void Cleanup();
    void SpawnFlamer(int32_t n);

    void State_Active();
    void ChainReaction();
    void FadeOut_Boom();
    void BoomWait();
    void FadeIn_Boom();
    void Flamer1();
    void Flamer2();
};

// One gunman from his creation to his death. Spawn makes him, the spawner then fills in kind,
// point and step and picks the first state, and Callback_WhenDead empties the object so it can be
// used again.
class cSpawnGoon : public cScriptProcess<cSpawnGoon, 10u> {
public:
    static constexpr int32_t kDiver = 0;
    static constexpr int32_t kRunner = 1;
    // Sizes the waypoint list of a runner point and also ends the run, so the two cannot drift
    // apart.
    static constexpr int32_t kRunnerWaypoints = 3;
    static constexpr int32_t kReach = Fx(2.5);

    cSpawnGoon() = default;
    cSpawnGoon(const cSpawnGoon&) = delete;
    cSpawnGoon& operator=(const cSpawnGoon&) = delete;

    Ped gunman;
    Marker marker;
    int32_t kind = kDiver;
    int32_t spawnPoint = 0;
    // The waypoint a runner is heading for, 0 to 2, and 3 once he has visited them all. A diver
    // keeps -1 and does not read it.
    int32_t step = -1;
    uint8_t walk = 0;
    Vehicle helicopter;
    cHeldCallbackHandle report{*this};

    void Spawn(const sFixedVector& point, int32_t heading);
    void OnEnterState() override;

    void State_Active();
    void Update();
    void NextWaypoint();
    void CompletedDive();
    void State_Attack();
    void Callback_WhenDead();

private:
    // Both tests are needed: the handle can be empty because creation failed, or still hold a man
    // who is already dead.
    bool IsLive() const { return gunman.IsValid() && gunman.IsAlive(); }
};

// Sends out its men one after another. The next appears 30 to 60 frames after the last has gone,
// so a spawner has no more than one man alive at a time.
class cAISpawner : public cScriptProcess<cAISpawner, 10u> {
public:
    cAISpawner() = default;
    cAISpawner(const cAISpawner&) = delete;
    cAISpawner& operator=(const cAISpawner&) = delete;

    cSpawnGoon goon;
    int32_t kind = cSpawnGoon::kDiver;
    int32_t spawnPoint = 0;
    // Men still to be lost, the present one included.
    int32_t count = 0;
    // Read for runners only: 0 sends them straight to shooting, anything else along their
    // waypoints first.
    uint8_t walk = 1;
    Vehicle helicopter;
    cHeldCallbackHandle report{*this};

    void State_Spawn();
    void Respawn();
};

class cAttackWave : public cScriptProcess<cAttackWave, 10u> {
public:
    // Must be at least the number of rows in the longest wave table, since Setup indexes the
    // spawners by row without a check.
    static constexpr int32_t kMaxSpawners = 7;

    // The tables fill this by position, so the order of the fields matters. spawnPoint indexes the
    // diver or the runner table depending on kind, and firstSpawn is in frames.
    struct sSpawnerRow {
        int32_t kind;
        int32_t spawnPoint;
        int32_t count;
        uint8_t walk;
        int32_t firstSpawn;
    };

    cAttackWave() = default;
    cAttackWave(const cAttackWave&) = delete;
    cAttackWave& operator=(const cAttackWave&) = delete;

    std::array<cAISpawner, kMaxSpawners> spawners;
    int32_t total = 0;
    int32_t remaining = 0;
    cHeldCallbackHandle report{*this};

    // Wave types 1 and 3; any other sends nobody.
    void Setup(int32_t waveType, const Vehicle& heli);
    void CheckWave();
};

// A diver runs from spawn to dive and throws himself down on arriving.
struct sDiverPoint {
    sFixedVector spawn;
    int32_t heading;
    sFixedVector dive;
};
struct sRunnerPoint {
    sFixedVector spawn;
    int32_t heading;
    std::array<sFixedVector, cSpawnGoon::kRunnerWaypoints> waypoints;
};
inline constexpr std::array<sDiverPoint, 3> kDiverPoints{{
    {At(-2151.06, -1661.27), 0, At(-2150.56, -1655.71)},
    {At(-2148.75, -1619.29), 180, At(-2148.94, -1630.58)},
    {At(-2176.95, -1641.93), 90, At(-2170.89, -1642.08)},
}};
// Wave one uses entries 0 to 3 and wave three entries 2 to 5. Entries 2 and 3 are shared, but
// their waypoints matter to wave one only, because wave three has walk 0 there.
inline constexpr std::array<sRunnerPoint, 6> kRunnerPoints{{
    {At(-2135.57, -1658.55), 90, {At(-2133.29, -1656.34), At(-2130.22, -1648.86), At(-2138.0, -1644.0)}},
    {At(-2135.95, -1611.87), 90, {At(-2132.21, -1612.7), At(-2131.44, -1626.58), At(-2128.5, -1638.07)}},
    {At(-2161.15, -1605.81), 0, {At(-2154.34, -1604.64), At(-2120.89, -1604.72), At(-2120.21, -1631.98)}},
    {At(-2183.37, -1639.22), 0, {At(-2181.97, -1627.35), At(-2166.07, -1627.94), At(-2160.72, -1647.08)}},
    {At(-2198.89, -1665.78), 90, {At(-2194.31, -1661.67), At(-2192.91, -1641.37), At(-2196.11, -1623.97)}},
    {At(-2222.62, -1665.45), 90, {At(-2221.08, -1646.67), At(-2200.71, -1647.29), At(-2204.88, -1635.14)}},
}};

}  // namespace jaob06
