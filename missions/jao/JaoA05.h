#pragma once
// JAO_A05, the tanker: after the intro the player walks to a parked tanker
// truck, hot-wires it and drives it across the city past cops on foot, a
// car that comes at it and a crash site, while the tanker leaks oil. He
// delivers it into the destination zone, gets clear, and the tanker is
// blown up in the explosion scene, which passes the mission. It fails on
// the player's death or arrest, when the tanker is destroyed before the
// delivery, or when it is destroyed afterwards while he is still near it.
// The road set pieces are in JaoA05Road.h, the two scenes in JaoA05Scenes.h.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/jao/JaoA05Road.h"
#include "missions/jao/JaoA05Scenes.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoa05 {

inline constexpr uint32_t kMissionId = 963;
inline constexpr int32_t kDescriptor = 72;

inline constexpr int32_t kTankerModel = 15;
inline constexpr int32_t kCarModel = 18;

// The places of the flow: the tanker's parking place, the approach point
// beside it, and the destination.
inline constexpr sFixedVector kParkingPlace{-4864778, 3817226, 0};
inline constexpr sFixedVector kApproachPoint{-4882841, 3814973, 0};
inline constexpr sFixedVector kDestination{-2804162, 4376207, 0};
inline constexpr sFixedVector kGatePoint{-2744156, 4666777, 0};
inline constexpr sFixedVector kParkedCarSpot{-4798300, 3892346, 0};
inline constexpr sFixedVector kCleverCarSpawn{-4707164, 4019568, 0};
inline constexpr sFixedVector kCleverCarDestination{-4716953, 3848601, 0};

// The tanker's distances from the parking place that start the road.
inline constexpr int32_t kSecondCopDistance = 20480;
inline constexpr int32_t kFirstCopDistance = 40960;
inline constexpr int32_t kCleverCarDistance = 49152;
inline constexpr int32_t kDropDistance = 163840;
// The destination: the marker's radius, the zone the player must leave
// after the delivery and the distance that blows the tanker up.
inline constexpr int32_t kDestinationRadius = 20480;
inline constexpr int32_t kClearZoneRadius = 81920;
inline constexpr int32_t kClearDistance = 86016;

inline constexpr uint32_t kTankerDestroyedText = 1333;

class cJAO_A05 : public cScriptProcess<cJAO_A05, 10u> {
public:
    cJAO_A05() = default;
    cJAO_A05(const cJAO_A05&) = delete;
    cJAO_A05& operator=(const cJAO_A05&) = delete;

    Marker tankerMarker;
    Area hotwireArea;
    ModelRequest tankerModel;
    ModelRequest carModel;
    Vehicle tanker;
    Vehicle parkedCar;
    cIntro intro;
    cExplosionCamera explosionCamera;
    cCleverVehicle cleverVehicle;
    CrashScene crashScene;
    FootChaseCop firstCop;
    FootChaseCop secondCop;
    uint8_t detonated = 0;
    uint8_t driveHintShown = 0;
    uint8_t nearHintShown = 0;
    uint8_t delivered = 0;
    uint8_t hotwired = 0;

    void Launch();
    void OnEnterState() override;
    void Cleanup();

    // --- the flow ---
    void InitAfterLoad();
    void StartCutScene();
    void IntroEnd();
    void EndCutScene();
    void GetNear();
    void TankerOnScreen();
    void Start();
    void InVehicle();
    void DoHotwire();
    void HotwireDone();
    void FailedHotwire();
    void InTanker();
    void DriveAway();
    void StartAttack1();
    void StartAttack2();
    void StartAttack3();
    void GotOutOfTanker();
    void WaitToGetBackInTanker();
    void BackInVehicle();
    void StartDrop();
    void StartOil();
    void TruckNearDest();
    void BlowUpTankerEarly();
    void TruckEnteredDest();
    void DoEnding();
    void DestroyTanker();
    void TankerDestroyed();

    // --- the ends ---
    void ExplosionCamEnd();
    void NowWeAreDone();
    void PlayerDead();
    void PlayerBusted();
    void Failed();
    void FailedTankerDestroyed();
    void NowWeFailed();

private:
    bool IsPlayerInTanker() const;
    void RaiseWanted() const;

};

// The module's row of the module table takes this module.
void RegisterJaoA05Module();

}  // namespace jaoa05
