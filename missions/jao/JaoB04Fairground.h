#pragma once
// JAO_B04's second target site: the fairground, where the leader strolls
// between fixed points watched by a gang of seven and one or two
// bodyguards. Whoever of them notices the player raises the alert; the
// leader then flees on foot along one of three routes, waiting at each
// point for the player, two late members join near the end of the first
// route, and he makes a last stand at its end. Once he is dead by the
// sword and nobody of his is near, the player searches the body.

#include <array>
#include <cstdint>

#include "missions/jao/JaoB04Leader.h"
#include "missions/jao/JaoB04Search.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace jaob04 {

inline constexpr sFixedVector kFairgroundCentre = At(-48.0, -1360.0);
inline constexpr sFixedVector kFairgroundGps = At(-50.090, -1290.0);
inline constexpr sFixedVector kLateMembersPoint = At(177.090, -1420.240);
inline constexpr int32_t kIdlePointCount = 12;
inline constexpr int32_t kFleePointCount = 10;

struct sIdlePoint {
    sFixedVector at;
    int32_t heading;
};
inline constexpr std::array<sIdlePoint, kIdlePointCount> kIdlePoints{{
    {At(-68.930, -1391.910), 180}, {At(-59.960, -1385.460), 170}, {At(-32.700, -1385.820), 330},
    {At(-19.410, -1378.270), 45},  {At(-22.330, -1357.500), 10},  {At(-21.190, -1401.390), 230},
    {At(0.220, -1397.060), 140},   {At(15.410, -1389.000), 0},    {At(-51.370, -1382.620), 0},
    {At(-74.330, -1406.410), 180}, {At(-102.770, -1389.070), 270}, {At(-91.340, -1374.640), 0},
}};
inline constexpr std::array<std::array<sFixedVector, kFleePointCount>, 3> kFleeRoutes{{
    {At(-11.960, -1389.080), At(-6.960, -1412.740), At(15.390, -1418.490), At(12.250, -1442.490),
     At(-103.200, -1443.540), At(-102.860, -1378.480), At(-108.700, -1369.160), At(-108.140, -1330.960),
     At(-114.260, -1316.430), At(-75.600, -1315.920)},
    {At(-74.460, -1370.200), At(-73.590, -1351.500), At(-88.760, -1342.890), At(-86.370, -1328.750),
     At(-86.550, -1314.680), At(-111.750, -1315.270), At(-113.690, -1325.440), At(-153.810, -1329.600),
     At(-157.570, -1384.580), At(-180.250, -1384.990)},
    {At(-47.450, -1385.560), At(-43.120, -1442.770), At(18.830, -1442.710), At(37.580, -1393.490),
     At(73.290, -1401.350), At(104.690, -1409.910), At(117.480, -1380.150), At(187.830, -1380.790),
     At(185.830, -1422.400), At(168.820, -1424.510)},
}};
inline constexpr sFixedVector kJoinNear = At(19.020, -1390.850);
inline constexpr sFixedVector kJoinFar = At(-111.910, -1438.020);

// Counts the watcher's sightings of the player: the 30th in a row within
// 20.0 notices him, one in a vehicle is noticed at once, an unarmed one
// never.
bool Detects(const Ped& watcher, int32_t& counter);

class cFairGoon : public cScriptProcess<cFairGoon, 10u> {
public:
    cFairGoon() = default;
    cFairGoon(const cFairGoon&) = delete;
    cFairGoon& operator=(const cFairGoon&) = delete;

    Ped ped;
    sFixedVector spawnAt{};
    int32_t spawnHeading = 0;
    int32_t variant = 0;
    Marker marker;
    int32_t counter = 0;
    uint8_t alerted = 0;
    uint8_t dead = 0;

    void Spawn();
    bool IsClear() const { return IsClearOfPlayer(ped, 50 * kFixedOne); }
    void OnEnterState() override;
    void State_Active();
    void Alert();
    void State_Alerted();
    void Dead();
};

class cFairGang {
public:
    static constexpr int32_t kMembers = 7;

    std::array<cFairGoon, kMembers> members;
    Ped leader;

    void Setup(int32_t variant, const Ped& newLeader);
    void AlertAll();
    void Cleanup(bool remove);
    void Thin(cFairGoon& member);
};

class cFairGuard : public cScriptProcess<cFairGuard, 10u> {
public:
    cFairGuard() = default;
    cFairGuard(const cFairGuard&) = delete;
    cFairGuard& operator=(const cFairGuard&) = delete;

    std::array<Ped, 2> guards;
    std::array<Marker, 2> markers;
    std::array<sFixedVector, 2> offsets{At(2.0, -2.0), At(-1.5, -2.5)};
    std::array<int32_t, 2> counters{};
    // Each bodyguard is sent at the player once.
    std::array<uint8_t, 2> attacking{};
    Ped leader;
    int32_t variant = 0;
    uint8_t alerted = 0;

    void Setup(int32_t newVariant, const Ped& newLeader);
    void Spawn(int32_t index, const sFixedVector& at, int32_t heading);
    void Follow();
    void Remove(int32_t index, bool remove);
    bool IsClear() const;
    void Thin();
    void OnEnterState() override;
    void State_Active();
    void Alert();
    void State_Alerted();
    void DeadOne();
    void DeadTwo();
};

class cFairSpawner : public cScriptProcess<cFairSpawner, 10u> {
public:
    cFairSpawner() = default;
    cFairSpawner(const cFairSpawner&) = delete;
    cFairSpawner& operator=(const cFairSpawner&) = delete;

    std::array<Ped, 2> goons;
    std::array<Marker, 2> markers;
    Ped leader;

    void Arm(const Ped& newLeader);
    void SpawnGoon(int32_t index);
    void Cleanup(bool remove);
    bool IsClear() const;
    void Thin();
    void OnEnterState() override;
    void Callback_Active();
    void State_Active();
    void NextGoon();
    void Attack();
    void DeadOne();
    void DeadTwo();
};

class cFairBoss : public cScriptProcessDerived<cFairBoss, cSiteLeader> {
public:
    cFairBoss() = default;

    cFairGang gang;
    cFairGuard bodyguards;
    cFairSpawner spawner;
    int32_t point = 0;
    int32_t route = -1;
    int32_t alertCounter = 0;

    void Activate(int32_t newVariant, const sCallbackHandle& killed, const sCallbackHandle& escaped);
    void OnEnterState() override;
    void State_IdleRoute();
    void IdleStop();
    void IdleResume();
    void CheckAlert();
    bool AnyGoonAlerted() const;
    bool CanSeePlayer();
    void Callback_Reminder();
    void Callback_WhenDamaged();
    void State_Alerted();
    void JoinRoute();
    void State_FleeRoute();
    void FleeWait();
    void FleeResume();
    void State_LastStand();
    void FleeEscape();
    void Callback_WhenDead();
    void Cleanup();

private:
    void RaiseAlert();
};

class cFairground : public cScriptProcess<cFairground, 10u> {
public:
    static constexpr int32_t kGpsLabel = 1331;
    static constexpr int32_t kGangNear = 1341;
    static constexpr int32_t kSearchMode = 0;

    cFairground() = default;
    cFairground(const cFairground&) = delete;
    cFairground& operator=(const cFairground&) = delete;

    cFairBoss leader;
    Marker siteMarker;
    int32_t targetsDone = 0;
    uint8_t targetAlive = 0;
    cBodySearch bodySearch;
    uint8_t firstSearch = 0;
    cHeldCallbackHandle nearReport{*this};
    cHeldCallbackHandle escapedReport{*this};
    cHeldCallbackHandle wrongKillReport{*this};
    cHeldCallbackHandle successReport{*this};

    void ShowTarget(bool on, bool firstRoute);
    void State_Monitor();
    void Callback_Near();
    void State_Activate();
    void EscapedBoss();
    void KilledBoss();
    bool IsAreaClear();
    void CheckSearch();
    void SearchActive();
};

}  // namespace jaob04
