#pragma once
// ZHO_A02's bomb trucks: a truck that carries a bomb to a stash car (driven
// in with a crew, or parked beside its car from the start), its HUD
// countdown and the watcher that tells whether it is on screen.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoA02Teams.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhoa02 {

inline constexpr int32_t kStashCars = 3;

// What a bomb truck reads and writes of the mission: the stash cars it aims
// at, the flag that a bomb game is open and the stash cars' health bar it
// hides while one is.
class cBombTruckHost {
public:
    virtual const Vehicle& StashCarVehicle(int32_t car) const = 0;
    virtual void SetMiniGameRunning(bool running) = 0;
    virtual void ShowStashHealthBar(bool visible) = 0;

protected:
    ~cBombTruckHost() = default;
};

// A HUD countdown that tells its owner when it runs out.
class cBombTruckTimer : public cScriptProcess<cBombTruckTimer, 10> {
public:
    static constexpr int32_t kCounterY = 180;
    static constexpr int32_t kCountDown = 2;
    static constexpr int32_t kLabelText = 119;

    cBombTruckTimer() = default;
    cBombTruckTimer(const cBombTruckTimer&) = delete;
    cBombTruckTimer& operator=(const cBombTruckTimer&) = delete;

    void Start(int32_t frames);
    // Stops the count and takes the counter off the HUD.
    void Stop();

    // --- callbacks ---
    void Event_TimeOver();

    HudCounter counter;
    cHeldCallbackHandle owner{*this};
    int32_t startFrames = 0;
    int32_t currentFrames = 0;
};

// Lets its vehicle be pushed about only while it is on screen.
class cBombTruckScnHandler : public cScriptProcess<cBombTruckScnHandler, 10> {
public:
    static constexpr uint32_t kPushForces = 8;

    cBombTruckScnHandler() = default;
    cBombTruckScnHandler(const cBombTruckScnHandler&) = delete;
    cBombTruckScnHandler& operator=(const cBombTruckScnHandler&) = delete;
    void OnEnterState() override;

    // Takes the vehicle and starts watching it.
    void Watch(const Vehicle& vehicle);

    // --- states and callbacks ---
    void State_OnScreen();
    void State_OffScreen();
    void Event_OnScreen();
    void Event_OffScreen();
    void Cleanup();

    Vehicle watched;
};

class cBombTruck : public cScriptProcess<cBombTruck, 10> {
public:
    static constexpr int32_t kCrewModel = 18;
    static constexpr int32_t kExplodingLevel = 10;
    static constexpr int32_t kLongestCountdown = 2250;
    static constexpr int32_t kCountdownStep = 300;
    static constexpr int32_t kShortestCountdown = 300;
    static constexpr int32_t kRouteArrival = 61440;
    static constexpr int32_t kTargetArrival = 32768;
    static constexpr int32_t kPlayerClose = 73728;
    static constexpr int32_t kBombMarkerRadius = 24576;
    static constexpr int32_t kViewRadius = 122880;
    static constexpr int32_t kBlastRadius = 102400;
    static constexpr int32_t kWreckRadius = 49152;
    static constexpr int32_t kReverseFrames = 45;
    static constexpr int32_t kGameDoneFrames = 10;
    static constexpr int32_t kExplodeDelay = 2;
    static constexpr int32_t kExplodeDoneFrames = 5;
    static constexpr int32_t kFullHealth = 255;
    static const std::array<sFixedVector, kStashCars> kRoutePoints;

    // The countdown at a difficulty: 2250 less 300 a level, 300 at least.
    static constexpr int32_t CountdownFrames(int32_t level) {
        const int32_t frames = kLongestCountdown - kCountdownStep * level;
        return frames < kShortestCountdown ? kShortestCountdown : frames;
    }

    cBombTruck() = default;
    cBombTruck(const cBombTruck&) = delete;
    cBombTruck& operator=(const cBombTruck&) = delete;
    void OnEnterState() override;

    void Create(const ModelRequest& model, const sFixedVector& position, int32_t heading,
                const sCallbackHandle& defusedCallback, bool withCrew);
    bool SetTarget(int32_t car);
    void SetDifficulty(int32_t level);
    bool ParkAtStashCar(int32_t car);
    void Cleanup();
    int32_t FindNearestStashCar(const sFixedVector& point, int32_t& distance) const;
    void RaiseDamageLevel(int32_t level);

    // --- states and callbacks ---
    void State_OnRoute();
    void Event_Reverse();
    void State_Reverse();
    void Event_ReverseEnd();
    void Event_OnRouteFinished();
    void State_DirectToTarget();
    void Event_TargetDeadTooEarly();
    void State_TargetDeadTooEarly();
    void Update_TargetDeadTooEarly();
    void Event_DirectToTargetFinished();
    void State_AtTarget();
    void State_WaitToGetClose();
    void Update_StateWaitToGetClose();
    void State_MiniGameTrigger();
    void Event_MiniGame();
    void State_MiniGame();
    void Event_MiniGameDoneWait();
    void State_MiniGameDoneWait();
    void Event_MiniGameDone();
    void State_MiniGameDone();
    void Event_MiniGameDoneExitVehicle();
    void Event_TimeOver();
    void State_TimeOver();
    void Event_Explode();
    void State_Explode();
    void Event_ExplodeDone();
    void Event_Dead();
    void Event_Damaged();
    void Event_OnFire();

    // Where the mission is reached; the stage handler sets it.
    cBombTruckHost* host = nullptr;

    Vehicle truck;
    Marker truckMarker;
    cSimpleBombPed crew1;
    cSimpleBombPed crew2;
    int32_t damageLevel = 0;
    Vehicle target;
    sFixedVector routePoint{};
    int32_t explodeOnArrival = 0;
    uint8_t atTarget = 0;
    uint8_t defused = 0;
    Marker bombMarker;
    cBombTruckTimer countdown;
    int32_t countdownFrames = 0;
    int32_t difficulty = 0;
    cHeldCallbackHandle destroyed{*this};
    cHeldCallbackHandle defusedHandle{*this};
    cHeldCallbackHandle arrived{*this};
    uint8_t free = 1;
    uint8_t onRoute = 0;
    int32_t driveValue = 0;
    cBombTruckScnHandler watcher;
    int32_t crewWeapon = 0;
    uint8_t quit = 0;
    // 1 from the bomb game's start until its end is handled; a truck that
    // leaves the game some other way closes it.
    uint8_t gameOpen = 0;

private:
    void StopWatcher();
    void ReplaceMarkerWithBombMarker(Marker& marker);
    void SetUpCrewman(cSimpleBombPed& member, bool driver);
    void ArmCrew(cSimpleBombPed& member);
    void OnPlayerClose();
    void OpenGame();
    void CloseGame();
};

}  // namespace zhoa02
