#pragma once
// The parts of JAO_C02's second module: the warehouse the player fights
// across from its west door to its east exit (the five trigger points that
// bring in the enemy waves and open the inner doors, the swinging doors,
// the overhead cameras of its rooms), the waves themselves, and Bao's team
// waiting outside the exit, then fleeing in his car along the chase route.

#include <array>
#include <cstdint>

#include "missions/jao/JaoC02Common.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class cCoverManager;

namespace jaoc02 {

inline constexpr int32_t kBaoPed = 6;
inline constexpr int32_t kBaoCarModel = 68;
inline constexpr int32_t kBaoRouteHandling = 13;
inline constexpr int32_t kBaoBailHandling = 68;
inline constexpr int32_t kBaoCash = 500;
inline constexpr int32_t kBaoBailHealth = 49;
inline constexpr int32_t kChasePoints = 6;
inline constexpr int32_t kChaseStart = 4;
inline constexpr std::array<sFixedVector, kChasePoints> kChaseRoute{{
    At(-238.29, -537.1),
    At(-227.8, -505.11),
    At(-250.38, -482.78),
    At(-250.42, -407.96),
    At(-249.73, -257.79),
    At(-201.34, -250.18),
}};

// One inner door: a prop that swings a quarter turn, 3 degrees a frame.
class cDoor : public cScriptProcess<cDoor, 10u> {
public:
    static constexpr int32_t kPropClass = 54;
    static constexpr int32_t kStep = 3;

    cDoor() = default;
    cDoor(const cDoor&) = delete;
    cDoor& operator=(const cDoor&) = delete;

    DynamicProp prop;
    uint8_t open = 0;
    int32_t angle = 0;
    int32_t startHeading = 0;
    int32_t targetAngle = 0;

    void Create(const sFixedVector& position, int32_t heading);

    void State_Opening();
    void Callback_Open();
    void State_Open();
};

class cDoorManager : public cScriptProcess<cDoorManager, 10u> {
public:
    static constexpr int32_t kDoors = 11;

    cDoorManager() = default;
    cDoorManager(const cDoorManager&) = delete;
    cDoorManager& operator=(const cDoorManager&) = delete;

    std::array<cDoor, kDoors> doors;

    void CreateDoors();
    void OpenDoorsForEvent(int32_t event);
    // Swinging doors snap open; every door's prop is let go, left standing.
    void Stop();
};

// The ten areas of the interior: the follow camera at the two ends, a
// camera from above in each room between.
class cCameraManager : public cScriptProcess<cCameraManager, 10u> {
public:
    static constexpr int32_t kAreas = 10;
    static constexpr int32_t kFirstRoom = 1;
    static constexpr int32_t kLastRoom = 8;
    static constexpr int32_t kMonitorFrames = 10;
    static constexpr int32_t kCameraHeight = Fx(18.0);
    static constexpr int32_t kEyeOffset = Fx(2.0);
    static constexpr int32_t kLookOffset = 7782;

    cCameraManager() = default;
    cCameraManager(const cCameraManager&) = delete;
    cCameraManager& operator=(const cCameraManager&) = delete;

    std::array<Area, kAreas> areas;
    int32_t area = 0;
    uint8_t active = 0;

    // The box between two corners, as the areas are set.
    static void SetBox(Area& box, const sFixedVector& a, const sFixedVector& b);
    void SetAreas();
    // The overhead camera of a room on the player where he is now.
    void SetOverheadCamera() const;
    void Stop();

    void State_Monitor();
    void Callback_PrevArea();
    void Callback_NextArea();
    void State_CamUpdate();
    void Callback_Monitor();
    void Callback_Update();
    void State_Stopped();
};

class cEnemyManager : public cScriptProcess<cEnemyManager, 10u> {
public:
    static constexpr int32_t kGoons = 13;
    static constexpr int32_t kFirstLastWave = 8;
    static constexpr int32_t kCoverEntries = 12;

    cEnemyManager() = default;
    cEnemyManager(const cEnemyManager&) = delete;
    cEnemyManager& operator=(const cEnemyManager&) = delete;

    std::array<cAIGoon, kGoons> goons;
    cCoverManager* coverManager = nullptr;
    cHeldCallbackHandle lastWaveIn{*this};
    cHeldCallbackHandle lastWaveDead{*this};

    void SpawnWave(int32_t event);
    void StartEventOne();
    void DeactivateAll();
    void AddCoverEntry(int32_t entry) const;
    void RemoveCoverEntry(int32_t entry) const;

    void EventOne_MoveOne();
    void EventOne_MoveTwo();
    void EventOne_MoveThree();
    void EventOne_Kickoff();
    void GoonKilled();

private:
    cAIGoon& Spawn(int32_t goon, const sFixedVector& at, int32_t heading, bool withCover);
    static void Activate(cAIGoon& goon);
};

class cInteriorManager : public cScriptProcess<cInteriorManager, 10u> {
public:
    static constexpr int32_t kEvents = 5;

    cInteriorManager() = default;
    cInteriorManager(const cInteriorManager&) = delete;
    cInteriorManager& operator=(const cInteriorManager&) = delete;

    cCameraManager cameraManager;
    cDoorManager doorManager;
    cEnemyManager enemyManager;
    std::array<sFixedVector, kEvents> triggers{};
    std::array<int32_t, kEvents> radii{};
    int32_t eventCount = 0;

    void Setup(cCoverManager& cover);

    void State_Monitor();
    void Callback_Update();
};

// Bao, his guard and his car.
class cBaoTeam : public cScriptProcess<cBaoTeam, 10u> {
public:
    cBaoTeam() = default;
    cBaoTeam(const cBaoTeam&) = delete;
    cBaoTeam& operator=(const cBaoTeam&) = delete;

    Ped bao;
    Ped guard;
    Vehicle car;
    Marker firstMarker;
    Marker guardMarker;
    Area chaseArea;
    int32_t routeIndex = 0;
    uint8_t bailedOut = 0;
    cHeldCallbackHandle ownerReport{*this};

    // Waiting outside the exit; no state is entered.
    void Create(const ModelRequest& carModel);
    // The car put at the chase's start with both in it.
    void BoardVehicle();
    void BailOut();
    void OnEnterState() override;

    void State_Activate();
    void State_ScriptedRoute();
    void AtWaypoint();
    void State_Wander();
    void CheckCar();
    void CheckPlayer();
    void State_Flee();
    void Callback_Flee();
    void Callback_BaoDead();
    void Callback_GuardDead();
    void State_DeActivate();

private:
    bool CarUsable() const { return car.IsValid() && car.IsAlive(); }
    void WatchCar();
    // Bao's death is told once, however many states watch it.
    uint8_t mBaoDeathHeard = 0;
};

}  // namespace jaoc02
