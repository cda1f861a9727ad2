/*
 * Declares a handler that owns its cars, trucks, teams, timer and bar by value, so they live and
 * die with it and the pointers and callbacks between them refer to members that stay put. The
 * actors know the handler only through held callback handles, and it answers their reports by
 * changing counts or moving to another state. Call SetHost, fill both model requests, run Setup,
 * then enter State_Stage1.
 */
#pragma once
// ZHO_A02's stage handler: the three stash cars with their health bar, the
// four bomb trucks, the rush teams and the assault team, and the four bomb
// stages: three parked trucks under one countdown, an assault team at the
// farthest car, trucks driven in from out of view, and the end.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoA02Teams.h"
#include "missions/zho/ZhoA02Trucks.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhoa02 {

struct sPlace {
    sFixedVector position;
    int32_t heading = 0;
};

// A parked stash car the player must keep whole.
class cStashCar : public cScriptProcess<cStashCar, 10> {
public:
    // Frames between a car's death and the release of its wreck.
    static constexpr int32_t kReleaseFrames = 30;

    cStashCar() = default;
    ~cStashCar() override;
    cStashCar(const cStashCar&) = delete;
    cStashCar& operator=(const cStashCar&) = delete;
    void OnEnterState() override;

    void Setup(const ModelRequest& model, const sFixedVector& at, int32_t facing);

    // --- states and callbacks ---
    void State_Activated();
    void Event_Dead();
    void Cleanup();

    Vehicle vehicle;
    Marker marker;
    // Fired when the car dies; the handler fills it in Setup and again as stages begin.
    cHeldCallbackHandle owner{*this};
    int32_t healthAtCreation = 0;
    // Where the car was parked, kept for the GPS route and not updated if the car moves.
    sFixedVector position{};
    int32_t heading = 0;
};

class cStuffHandler : public cScriptProcess<cStuffHandler, 10> {
public:
    static constexpr int32_t kTrucks = 4;
    // Stage one sets up only the first kStageOneTrucks teams, but clean-up runs over all of them.
    static constexpr int32_t kRushTeams = 4;
    static constexpr int32_t kStageOneTrucks = 3;
    static constexpr int32_t kSpawnPoints = 3;
    static constexpr int32_t kCarModel = 14;
    static constexpr int32_t kTruckModel = 46;
    static constexpr int32_t kStageOneFrames = 5400;
    static constexpr int32_t kLaunchGap = 90;
    static constexpr int32_t kWarmupFrames = 60;
    // Least distance from the player at which a car is worth an assault; anything nearer skips
    // stage two.
    static constexpr int32_t kNearestAssault = 245760;
    // Radius around a spawn point that must be out of sight and free of vehicles.
    static constexpr int32_t kSpawnClearRadius = 24576;
    static constexpr int32_t kSpawnTries = 10;
    // A stage-one roll of 21 or more sends the rush teams on foot, 20 or less by car.
    static constexpr int32_t kOnFootAbove = 20;
    static constexpr int32_t kBarY = 256;
    static constexpr int32_t kBarMaximum = 128;
    static constexpr int32_t kLaunchDifficulty = 4;
    static const std::array<sPlace, kStashCars> kStashCarPlaces;
    static const std::array<sPlace, kSpawnPoints> kSpawnPlaces;
    static const std::array<sPlace, kStageOneTrucks> kStageOneTruckPlaces;
    static const std::array<int32_t, kStageOneTrucks> kStageOneLevels;
    static const std::array<std::array<sFixedVector, cRushTeam::kSpawnPoints>, kStageOneTrucks> kRushFootSpawns;
    static const std::array<sFixedVector, kStageOneTrucks> kRushVehiclePoints;
    static const std::array<uint16_t, 3> kTaunts;

    cStuffHandler() = default;
    ~cStuffHandler() override;
    cStuffHandler(const cStuffHandler&) = delete;
    cStuffHandler& operator=(const cStuffHandler&) = delete;
    void OnEnterState() override;

    // The mission the trucks reach: given before Setup.
    void SetHost(cBombTruckHost& missionHost);
    void Setup();
    void Update();
    void SetObjective(int32_t kind, const sFixedVector& point);
    void UpdateStashHealthBar();
    // The bar's value from the cars' health now.
    int32_t StashHealthValue() const;
    void ShowStashHealthBar(bool visible);
    void Cleanup();
    int32_t FindFarthestStashCar(const sFixedVector& point, int32_t& distance) const;

    // --- states and callbacks ---
    void State_Stage1();
    void Event_Stage1Failed();
    void State_Stage2Warmup();
    void Event_Stage2();
    void State_Stage2();
    void State_Stage3Warmup();
    void Event_Stage3();
    void State_Stage3();
    void State_Stage4();
    void Event_BombDisposalOK();
    void Event_BombTruckDead();
    void Event_BombTruckAtTarget();
    void Event_StashCarDead();

    std::array<cStashCar, kStashCars> stashCars;
    ModelRequest carModel;
    int32_t carsAlive = 0;
    // Sum of the cars' health at creation, the full mark of the bar.
    int32_t healthAtStart = 0;
    HudBar healthBar;
    cBombTruckTimer stageTimer;
    ModelRequest truckModel;
    std::array<cBombTruck, kTrucks> trucks;
    std::array<cRushTeam, kRushTeams> rushTeams;
    // Trucks neither defused nor destroyed yet. Stage one ends when it reaches 0, and stage three
    // launches only while it is 0.
    int32_t activeTrucks = 0;
    // Trucks started in the current stage; stages two and three reset it, and it shortens the
    // countdown of launched trucks.
    int32_t launched = 0;
    // Index of the spawn point tried last, always within 0..kSpawnPoints - 1.
    int32_t spawnCursor = 0;
    int32_t objectiveKind = 0;
    // Script frame before which no truck may be launched; moved kLaunchGap ahead by each launch
    // and each truck's end.
    int32_t nextLaunch = 0;
    // 0 until stage one begins, then 1 to 4. It selects the test in Update and does not change
    // during warm-ups.
    int32_t stage = 0;
    cAssaultTeam assaultTeam;

private:
    void MarkStashCars();
    void RouteToWaitingTrucks();
    int32_t ChooseSpawnPoint();
    int32_t ChooseTargetStashCar() const;
    // Writes the slot used, or -1 when it returns false.
    bool LaunchTruck(int32_t spawn, int32_t target, int32_t& slot);
    void TryLaunchTruck();
    void ArmStashCars();
    void StopStageTimer();
    void TruckGone();

    cBombTruckHost* mHost = nullptr;
};

}  // namespace zhoa02
