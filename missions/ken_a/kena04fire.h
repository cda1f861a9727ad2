#pragma once
// KEN_A04's shop on fire: the shop fire process, which holds the nine
// fires the molotovs light, turns them into damage on a HUD bar and keeps
// a ped at the shop for the marker while nothing burns; and the fire
// engine, which drives one fireman in, sprays the fires from the highest
// number down until the main process puts each out, and leaves again,
// a new engine following while fires still burn.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/FireHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace kena04 {

inline constexpr sFixedVector kShopPoint{647987, 1454080, 0};
inline constexpr int32_t kShopFireCount = 10;
inline constexpr int32_t kLastShopFire = 9;
// Number 0 is never lit; the molotovs light 1 to 9 and the engine sprays
// entry "fires left".
inline constexpr std::array<sFixedVector, kShopFireCount> kShopFires{{
    {651018, 1463582, 40960},
    {648478, 1454243, 4096},
    {654008, 1443430, 28672},
    {649216, 1454899, 40960},
    {647168, 1444044, 12288},
    {651304, 1466941, 4096},
    {648970, 1463500, 32768},
    {647741, 1455882, 32768},
    {651468, 1469726, 40960},
    {648273, 1462067, 12288},
}};

// Marks the target ped, a car or a pickup: the mission's entity marker.
inline constexpr int32_t kEntityMarkerKind = 4;

class cShopFire : public cScriptProcess<cShopFire, 10> {
public:
    static constexpr int32_t kUpdateFrames = 30;
    static constexpr int32_t kStartDamage = 3;
    static constexpr int32_t kMaxStep = 4;
    static constexpr int32_t kMaxDamage = 130;
    static constexpr int32_t kDestroyedAbove = 129;
    static constexpr int32_t kDamageTextAt = 13;
    static constexpr uint16_t kTextShopBurning = 1333;
    static constexpr uint16_t kTextDamage = 1334;
    static constexpr uint16_t kBarLabel = 1348;

    cShopFire() = default;
    cShopFire(const cShopFire&) = delete;
    cShopFire& operator=(const cShopFire&) = delete;

    void Setup();
    // Lights fire number n (1 to 9 only; the number is stored either way).
    void AddFire(int32_t n);
    int32_t CountBurningFires();
    void MarkTargetPed();
    void StartDamageMeter();
    void ClearFireFlag();
    void SetFireFlag();
    void RelightForOutro();
    void BurnOutFires();

    // --- states ---
    void WaitBeforeUpdatingDamage();
    void SetStateUpdateDamageMeter();
    void UpdateDamageMeter();

    std::array<Fire, kShopFireCount> fires{};
    bool destroyed = false;
    bool damageTextShown = false;
    int32_t fireCount = 0;
    int32_t updateInterval = 0;
    int32_t damage = 0;
    int32_t step = 0;
    int32_t previousDamage = 0;
    Marker marker;
    HudBar damageBar;
    Ped targetPed;
};

class cFireEngine : public cScriptProcess<cFireEngine, 10> {
public:
    static constexpr int32_t kModel = 6;
    static constexpr sFixedVector kStandCentre{611655, 1452687, 0};
    static constexpr int32_t kStandRadius = 28672;
    static constexpr int32_t kArrivalRadius = 20480;
    static constexpr int32_t kViewRadius = 20480;
    static constexpr int32_t kSprayFrames = 120;
    static constexpr int32_t kLowHealth = 80;
    static constexpr int32_t kNextEngineFrames = 200;
    static constexpr int32_t kFiremanGone = 122880;
    static constexpr uint16_t kTextOneFireLeft = 1351;
    struct sRoute {
        sFixedVector spawn;
        int32_t heading;
        sFixedVector home;
    };
    static constexpr std::array<sRoute, 2> kRoutes{{
        {{625254, 1145118, 0}, 0, {608665, 1772503, 0}},
        {{608665, 1772503, 0}, 180, {625254, 1145118, 0}},
    }};

    cFireEngine() = default;
    cFireEngine(const cFireEngine&) = delete;
    cFireEngine& operator=(const cFireEngine&) = delete;

    void OnEnterState() override;
    // A new engine of the request's model (the request is shared, not
    // moved).
    void CreateEngine(const ModelRequest& request);

    // --- states ---
    void TryMakingEngineAgain();
    void RetryCreateEngine();
    void GetToShop();
    void GotToShop();
    void TurnWaterOnBiggestFire();
    void PuttingFiresOut();
    void ExtinguishCurrentFire();
    void WaitForFlagResetFromMain();
    void EngineLeftShopArea();
    void MakeGoHome();
    void ReleaseWhenOffScreen();
    void WhenEngineDamaged();
    void WhenEngineJacked();
    void MakeFiremanLeaveEngine();
    void WhenEngineDead();
    void WaitBeforeCreateNextEngine();
    void SetStateInitEngine();

    Area engineArea;
    bool watchDamage = false;
    bool oneFireTextShown = false;
    bool extinguishRequest = false;
    bool active = false;
    bool jacked = false;
    int32_t health = 0;
    int32_t firesLeft = 0;
    int32_t route = 0;
    int32_t sprayDeadline = 0;
    Marker engineMarker;
    Ped fireman;
    Vehicle engine;
    ModelRequest engineModel;

private:
    void WaterOff() const;
    void FiremanOut() const;
};

}  // namespace kena04
