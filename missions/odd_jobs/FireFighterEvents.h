#pragma once
// One emergency of the fire-fighter job: the event director cEvent fills a
// scene of the table into one of three event kinds (burning cars, a burning
// building, a protest), starts the kind's drive to the scene and the
// response clock, and reports back through two handles: passed (handled)
// and failed (out of time, or a protester killed). When the job moves on
// or fails, the director ends the emergency, behind a fade or not, and
// calls a follow-up handle.
// The three kinds have one shape: en route (scene marker, route, arrival
// circle armed only while the player is in the truck), on scene (the
// objects' blips, the help pending), finished. Leaving the truck hides
// either phase until the player is back.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/odd_jobs/FireFighterScenes.h"
#include "missions/odd_jobs/FireObjects.h"
#include "missions/odd_jobs/FireProtesters.h"
#include "missions/odd_jobs/FireResponseClock.h"
#include "missions/odd_jobs/FireSceneDressing.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"

namespace firefigher {

enum eEventText : uint16_t {
    kTextRouteCars = 1347,
    kTextRouteVehicles = 1348,
    kTextRouteBuilding = 1349,
    kTextRouteProtest = 1350,
    kTextProtesterHostile = 1355,
};

inline constexpr int32_t kEventCars = 5;
inline constexpr int32_t kEventTankers = 2;
inline constexpr int32_t kEventFires = 10;
inline constexpr int32_t kEventProtesters = 16;
inline constexpr int32_t kArrivalRadius = 150 * kFixedOne;
inline constexpr int32_t kSceneTextFrames = 300;

// What every kind holds of the drive to its scene.
struct sSceneApproach {
    int32_t sceneText = 0;
    sFixedVector scenePosition{};
    Marker sceneMarker;
    Area arrivalArea;
    uint8_t finished = 0;
    uint8_t onScene = 0;

    void Reset(int32_t text, const sFixedVector& at);
    // Marker, route with the kind's text, the scene text; the circle set.
    void ShowRoute(uint16_t routeText);
    void DropRoute();
};

class cBurningCarEvent : public cScriptProcess<cBurningCarEvent, 10> {
public:
    cBurningCarEvent() : completedHandle(*this) {}
    cBurningCarEvent(const cBurningCarEvent&) = delete;
    cBurningCarEvent& operator=(const cBurningCarEvent&) = delete;
    ~cBurningCarEvent() override = default;

    void Reset(const sCallbackHandle& completed, bool multiVehicle, int32_t text, const sFixedVector& at);
    void AddBurningCar(const sSceneCar& car);
    void AddBurningTankerToCars(const sSceneTanker& tanker, const ModelRequest& model);
    void StartCarEvent();
    void ArmCarEvent();
    // back: the player is in the truck again.
    void HideCarEvent(bool back);
    // Every car and tanker finished and let go, blown up when asked.
    void ClearAll(bool withExplosion);

    // --- states ---
    void BlipCars();
    void OneCarOut();
    void OneTankerOut();
    void AllCarsOut();

    std::array<cBurningCarObject, kEventCars> cars;
    std::array<cBurningTankerObject, kEventTankers> tankers;
    int32_t loopIndex = 0;
    int32_t carsAdded = 0;
    int32_t tankersAdded = 0;
    int32_t carsLeft = 0;
    int32_t tankersLeft = 0;
    uint8_t multiVehicle = 0;
    sSceneApproach approach;
    cHeldCallbackHandle completedHandle;
    cFireHelp help;

private:
    void ShowBlips(bool show);
};

class cBurningBuildingEvent : public cScriptProcess<cBurningBuildingEvent, 10> {
public:
    cBurningBuildingEvent() : completedHandle(*this) {}
    cBurningBuildingEvent(const cBurningBuildingEvent&) = delete;
    cBurningBuildingEvent& operator=(const cBurningBuildingEvent&) = delete;
    ~cBurningBuildingEvent() override = default;

    void Reset(const sCallbackHandle& completed, int32_t text, const sFixedVector& at);
    void AddBuildingFire(const sSceneFire& fire);
    void AddBurningTankerToBuilding(const sSceneTanker& tanker, const ModelRequest& model);
    void StartBuildingEvent();
    void ArmBuildingEvent();
    void HideBuildingEvent(bool back);
    void ClearAll(bool withExplosion);

    // --- states ---
    void BlipFires();
    void OneFireOut();
    void OneTankerOut();

    std::array<cFireObject, kEventFires> fires;
    std::array<cBurningTankerObject, kEventTankers> tankers;
    int32_t loopIndex = 0;
    int32_t firesAdded = 0;
    int32_t tankersAdded = 0;
    int32_t firesLeft = 0;
    int32_t tankersLeft = 0;
    sSceneApproach approach;
    cHeldCallbackHandle completedHandle;
    cFireHelp help;

private:
    void ShowBlips(bool show);
    void FinishIfDone();
};

class cProtestEvent : public cScriptProcess<cProtestEvent, 10> {
public:
    cProtestEvent() : completedHandle(*this), killedHandle(*this) {}
    cProtestEvent(const cProtestEvent&) = delete;
    cProtestEvent& operator=(const cProtestEvent&) = delete;
    ~cProtestEvent() override = default;

    void Reset(const sCallbackHandle& completed, const sCallbackHandle& killed, int32_t text, const sFixedVector& at);
    void AddProtester(const sSceneProtester& protester);
    void StartProtestEvent();
    void ArmProtestEvent();
    void HideProtestEvent(bool back);
    // deleteThem: gone at once with their placards; else they run off.
    void ClearAll(bool deleteThem);

    // --- states ---
    void BlipProtesters();
    void OneProtesterOut();
    void ProtesterHit();
    void ProtesterKilled();

    std::array<cProtester, kEventProtesters> protesters;
    int32_t loopIndex = 0;
    int32_t protestersAdded = 0;
    int32_t protestersLeft = 0;
    int32_t hitCount = 0;
    sSceneApproach approach;
    cHeldCallbackHandle completedHandle;
    cHeldCallbackHandle killedHandle;
    cFireHelp help;

private:
    void ShowBlips(bool show);
};

class cEvent : public cScriptProcess<cEvent, 10> {
public:
    cEvent() : passedHandle(*this), failedHandle(*this), followUpHandle(*this) {}
    cEvent(const cEvent&) = delete;
    cEvent& operator=(const cEvent&) = delete;
    ~cEvent() override = default;

    void SetUpScene(int32_t island, int32_t index, const sCallbackHandle& passed, const sCallbackHandle& failed,
                    const ModelRequest& tankerModelOfJob, const ModelRequest& serviceModelOfJob);
    void EndEvent(bool fade, const sCallbackHandle& followUp);
    // The current kind's blips and route hidden (the player left the
    // truck) or brought back.
    void HideCurrent(bool back);

    // --- states ---
    void EventCompleted();
    void OutOfTime();
    void KilledProtester();
    void FadeOutThenClean();
    void CleanupFinished();

    int32_t island = 0;
    int32_t sceneIndex = 0;
    int32_t kind = kKindProtest;
    int32_t failReason = 0;
    cBurningCarEvent carEvent;
    cBurningBuildingEvent buildingEvent;
    cProtestEvent protestEvent;
    cResponseTimer responseTimer;
    cSceneSetting scene;
    ModelRequest tankerModel;
    ModelRequest serviceVehicleModel;
    cHeldCallbackHandle passedHandle;
    cHeldCallbackHandle failedHandle;
    cHeldCallbackHandle followUpHandle;

private:
    void ClearKinds(bool withExplosion);
};

}  // namespace firefigher
