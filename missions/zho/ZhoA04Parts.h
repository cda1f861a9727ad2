#pragma once
// ZHO_A04's small processes. The airport scene is staged about the
// ambulance and stays calm until the player disturbs it: one interaction
// monitor per watched guard, bystander or vehicle tells the scene monitor,
// which turns the guards on the player and the bystanders away, once. The
// go-to-airport timer limits the time to reach the airport; the flatline
// timer stops the patient's heart at intervals on the drive to Dada's
// garage; the street monitor keeps the police off the player in Dada's
// street. Each is a process of its own, so the main process's state
// changes leave their handles alone.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhoa04 {

inline constexpr int32_t kSceneVehicleModel = 18;
inline constexpr sFixedVector kStreetCentre{974949, 1432391, 0};
inline constexpr sFixedVector kStreetHalfSizes{172052, 288256, 0};

class cAirportInteractionMonitor : public cScriptProcess<cAirportInteractionMonitor, 10u> {
public:
    static constexpr int32_t kApproachRadius = 16384;
    static constexpr int32_t kMovedRadius = 4096;

    cAirportInteractionMonitor() = default;
    cAirportInteractionMonitor(const cAirportInteractionMonitor&) = delete;
    cAirportInteractionMonitor& operator=(const cAirportInteractionMonitor&) = delete;

    Entity entity;
    cHeldCallbackHandle trigger{*this};
    uint8_t isPed = 0;
    Area approachArea;
    Area movedArea;

    void Watch(const Entity& watched, const sCallbackHandle& handle);

    // --- callbacks ---
    void DoTrigger();
    void CheckWantedRating();
};

class cAirportSceneMonitor : public cScriptProcess<cAirportSceneMonitor, 10u> {
public:
    static constexpr int32_t kGuards = 4;
    static constexpr int32_t kBystanders = 2;
    static constexpr int32_t kParked = 3;
    static constexpr int32_t kWatched = kGuards + kBystanders + kParked + 1;

    cAirportSceneMonitor() = default;
    cAirportSceneMonitor(const cAirportSceneMonitor&) = delete;
    cAirportSceneMonitor& operator=(const cAirportSceneMonitor&) = delete;

    std::array<Ped, kGuards + kBystanders> peds;
    std::array<Vehicle, kParked + 1> vehicles;
    std::array<cAirportInteractionMonitor, kWatched> monitors;
    uint8_t triggered = 0;

    // The scene's vehicles are made from the model the request names; the
    // request is the caller's and is only read.
    void Setup(const ModelRequest& model, const Vehicle& ambulance);
    // Called when the player gets into a vehicle: one of the scene's counts
    // as a disturbance.
    void CheckPlayerVehicle();
    void ReleaseAll();

    const Ped& Guard(int32_t i) const { return peds[static_cast<size_t>(i)]; }
    const Ped& Bystander(int32_t i) const { return peds[static_cast<size_t>(kGuards + i)]; }
    const Vehicle& Ambulance() const { return vehicles[kParked]; }

    // --- callbacks ---
    void EventTriggered();
    void CheckOnScreenWanted();

private:
    sCallbackHandle TriggerHandle();
};

class cGoToAirportTimer : public cScriptProcess<cGoToAirportTimer, 10u> {
public:
    static constexpr uint16_t kTextWarning = 1337;

    cGoToAirportTimer() = default;
    cGoToAirportTimer(const cGoToAirportTimer&) = delete;
    cGoToAirportTimer& operator=(const cGoToAirportTimer&) = delete;

    int32_t failDelay = 900;
    cHeldCallbackHandle expiry{*this};

    // The warning after that many frames, the fail after the fail delay
    // more; a schedule under way is replaced.
    void Schedule(int32_t warningFrames);

    // --- callbacks ---
    void DoWarning();
    void DoFail();
};

class cFlatlineTimer : public cScriptProcess<cFlatlineTimer, 10u> {
public:
    static constexpr int32_t kFirstDelay = 1050;
    static constexpr int32_t kShortenStep = 30;
    static constexpr int32_t kShortestDelay = 750;
    static constexpr int32_t kFirstHelpFrames = 60;
    static constexpr uint16_t kTextHelp = 1327;
    static constexpr uint16_t kTextFirstFlatline = 1339;

    cFlatlineTimer() = default;
    cFlatlineTimer(const cFlatlineTimer&) = delete;
    cFlatlineTimer& operator=(const cFlatlineTimer&) = delete;

    int32_t delay = kFirstDelay;
    int32_t count = 0;
    uint8_t started = 0;
    uint8_t shorten = 0;
    uint8_t suspended = 0;
    cHeldCallbackHandle flatline{*this};
    cHeldCallbackHandle revived{*this};

    // A fresh countdown of the current delay (or, suspended, only the
    // watch for a flatline), whatever the timer was doing.
    void Restart();

    // --- states and callbacks ---
    void StartTimer();
    void DoFlatline();
    void PauseTimer();
    void DisplayRestartHelp();
    void RestartTimer();
};

class cNearZengsMonitor : public cScriptProcess<cNearZengsMonitor, 10u> {
public:
    static constexpr int32_t kInsideTolerance = 4096;

    cNearZengsMonitor() = default;
    cNearZengsMonitor(const cNearZengsMonitor&) = delete;
    cNearZengsMonitor& operator=(const cNearZengsMonitor&) = delete;

    Area street;
    uint8_t areaSet = 0;

    void Start();

    // --- callbacks ---
    void PlayerInDadaStreet();
    void PlayerNotInDadaStreet();
};

}  // namespace zhoa04
