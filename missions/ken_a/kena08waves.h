#pragma once
// KEN_A08's attack waves: one car of three men per wave that drives a
// three-point route to the store, lets the men out where it stops, and
// then sends them one at a time to the spot before the store to throw a
// molotov, each round waiting longer than the last; between throws the
// men fight the player. The wave is over once the three are dead.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/library/SuperAIPed.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kena08 {

inline constexpr int32_t kWaves = 4;
inline constexpr int32_t kWaveMen = 3;

// One way in to the store: where the car is made, facing where, and the
// two points it drives to.
struct sApproach {
    sFixedVector spawn;
    int32_t heading;
    sFixedVector point1;
    sFixedVector point2;
};

// The two ways from the south and the ones from the west and the east.
inline constexpr std::array<sApproach, 4> kApproaches{{
    {{-278446, -558612, 0}, 0, {-276193, -398540, 0}, {-275251, -211927, 0}},
    {{-569876, -543784, 0}, 90, {-326082, -524083, 0}, {-297410, -214999, 0}},
    {{-679239, -44236, 0}, 90, {-329154, -53862, 0}, {-273899, -152698, 0}},
    {{111902, -44441, 0}, 270, {-246210, -54681, 0}, {-298270, -152084, 0}},
}};

// Each wave prefers one approach and takes the other of its pair when the
// player can see the preferred spawn; the second wave of a pair prefers
// what the first took in view.
struct sWaveApproaches {
    int32_t preferred;
    int32_t inView;
};
inline constexpr std::array<sWaveApproaches, kWaves> kWaveApproaches{{{0, 1}, {2, 3}, {1, 0}, {3, 2}}};

// The approach wave takes, given whether its preferred spawn is in view;
// null for a wave outside 0 to 3.
const sApproach* WaveApproach(int32_t wave, bool preferredInView);

// Frames from the car's stop at distance (4.12) from the store to the
// first throw.
int32_t FirstThrowFrames(int32_t distance);
// Frames before the next round after round (0 the first throw).
int32_t NextRoundFrames(int32_t round);

// One man of a wave's car.
class cMissionEnemy : public cScriptProcess<cMissionEnemy, 10> {
public:
    static constexpr int32_t kPedModel = 8;
    static constexpr int32_t kGun = 5;
    static constexpr int32_t kMolotov = 21;
    static constexpr sFixedVector kThrowPoint{-273694, -183336, 0};
    static constexpr int32_t kThrowRadius = 20480;
    static constexpr sFixedVector kStuckCentre{-78726, -282870, 0};
    static constexpr sFixedVector kStuckHalfSizes{160767, 201154, 0};
    static constexpr sFixedVector kExitPoint{-268943, -58859, 0};
    static constexpr int32_t kExitRadius = 12288;
    static constexpr int32_t kSeatSpacing = 15;

    cMissionEnemy() = default;
    cMissionEnemy(const cMissionEnemy&) = delete;
    cMissionEnemy& operator=(const cMissionEnemy&) = delete;

    // The man in the seat of the car, armed and waiting.
    void Start(int32_t seatIndex, const Vehicle& car);
    // A living man flees from the player as an ordinary ped; the handles
    // go.
    void Remove();
    void OnEnterState() override;
    void CleanupEnemy();
    bool IsUp() const;

    // --- states ---
    void WaitInCar();
    void CarStopped();
    void SetStateToExitCar();
    void ExitCar();
    void SetStateToAttack();
    void Attack();
    void AllowPedToMove();
    void SetStateToStuck();
    void Stuck();
    void RunToPosition();
    void SetStateToThrowMolotov();
    void ThrowMolotov();

    cSuperAIPed actor;
    Area throwArea;
    Area stuckBox;
    Area exitArea;
    Vehicle vehicle;
    int32_t seat = 0;
    cHeldCallbackHandle thrown{*this};
    int32_t holdFrames = 0;
    uint8_t holding = 0;

private:
    bool IsInside(const Area& area) const;
};

class cMissionEnemyCar : public cScriptProcess<cMissionEnemyCar, 10> {
public:
    static constexpr int32_t kCarModel = 79;
    static constexpr int32_t kSpawnViewRadius = 20480;
    static constexpr int32_t kRouteRadius = 40960;
    static constexpr int32_t kLegFrames = 300;
    static constexpr int32_t kStopPollFrames = 5;
    // Below this (miles an hour) the car counts as stopped on its last leg.
    static constexpr int32_t kStoppedSpeed = 4;
    static constexpr int32_t kDriveSpeed = 40;
    static constexpr int32_t kStoppedDamagePercent = 200;

    cMissionEnemyCar() = default;
    cMissionEnemyCar(const cMissionEnemyCar&) = delete;
    cMissionEnemyCar& operator=(const cMissionEnemyCar&) = delete;

    // The wave's car and men on their way; done fires once all three are
    // dead. A wave outside 0 to 3 makes nothing.
    void Start(int32_t wave, const ModelRequest& model, const sCallbackHandle& done);
    void Stop();
    void OnEnterState() override;
    void EnemyDead();

    // --- states ---
    void FollowRoute();
    void CheckIfStopped();
    void SetStateToUpdateRoute();
    void UpdateRoute();
    void SetStateToExitCar();
    void ExitCar();
    void SetStateToDoMolotovThrowing();
    void DoMolotovThrowing();
    void SetStateToWaitBeforeThrowingAnotherMolotov();
    void WaitBeforeThrowingAnotherMolotov();

    Vehicle vehicle;
    std::array<cMissionEnemy, kWaveMen> men;
    Marker carBlip;
    std::array<sFixedVector, 3> route{};
    int32_t heading = 0;
    int32_t thrower = -1;
    int32_t routeIndex = 0;
    Area routeArea;
    cHeldCallbackHandle waveDone{*this};
    int32_t waveIndex = 0;
    int32_t throwRound = 0;

private:
    bool IsCarUp() const;
    bool AnyManUp() const;
    // The wave is over: nothing of the car is armed any more, then done.
    void EndWave();
};

}  // namespace kena08
