#pragma once
// HES_B02's processes that the main process owns: the fleeing target boat
// with its mines, the HUD meter of the damage done to it, the torpedo
// boat's launcher, the van and its two men, the jetty's police guards and
// the one help line near the target boat. Each reports to the main process
// only through the callback slots it fills in.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/FireHandle.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesb02 {

constexpr int32_t Fixed(double units) { return static_cast<int32_t>(units * kFixedOne); }
constexpr sFixedVector At(double x, double y, double z = 0.0) { return {Fixed(x), Fixed(y), Fixed(z)}; }

inline constexpr int32_t kRoutePoints = 29;
inline constexpr int32_t kCircuitPoints = 16;
inline constexpr int32_t kCircuitCount = 3;
inline constexpr int32_t kCrippleHealth = 59;
inline constexpr int32_t kMeterMargin = 30;
inline constexpr sFixedVector kTargetBoatStart = At(-930.58, 717.84, -10.0);
inline constexpr sFixedVector kDocks = At(-789.62, -997.49);
inline constexpr sFixedVector kJettyCentre = At(-1114.32, 1044.66);
inline constexpr sFixedVector kVanDropOff = At(-883.94, -606.86);

extern const std::array<sFixedVector, kRoutePoints> kRoute;
extern const std::array<std::array<sFixedVector, kCircuitPoints>, kCircuitCount> kCircuits;

// --- mines ---------------------------------------------------------------------------

class cMine : public cScriptProcess<cMine, 10u> {
public:
    static constexpr int32_t kPropClass = 15;
    static constexpr int32_t kLifeFrames = 300;
    static constexpr int32_t kReach = 5;

    // Behind the boat at a random sideways spread, always at the water's
    // mine height, and armed.
    void Place(const Vehicle& boat);

    // --- states ---
    void STATE_CheckStatus();
    void Explode();
    void TorpedoCollide();

    DynamicProp prop;
    Marker blip;
    uint8_t active = 0;
    // Chosen at placement: the player's vehicle, or the player on foot.
    uint8_t watchesVehicle = 0;
};

class cMineSpawner : public cScriptProcess<cMineSpawner, 10u> {
public:
    static constexpr int32_t kMineCount = 4;

    // The next slot's mine, after that slot's old mine went off.
    void DropMine(const Vehicle& boat);
    // Every active mine gone without an explosion.
    void RemoveAll();

    std::array<cMine, kMineCount> mines;
    int32_t nextSlot = 0;
};

// --- the target boat ---------------------------------------------------------------

class cTargetBoat : public cScriptProcess<cTargetBoat, 10u> {
public:
    static constexpr int32_t kModel = 96;
    static constexpr int32_t kMeetRange = 75;
    static constexpr int32_t kLoseRange = 100;

    cTargetBoat() = default;
    cTargetBoat(const cTargetBoat&) = delete;
    cTargetBoat& operator=(const cTargetBoat&) = delete;

    void OnEnterState() override;

    void Create(const ModelRequest& model);
    // n of 0 to 2; any other n changes nothing.
    void SetCircuit(int32_t n);
    void BlowUp();
    void CleanUp();

    // --- states ---
    void STATE_GotoDocks();
    void ReachedNormalWaypoint();
    void ReachedDocks();
    void ReachedBoat();
    void STATE_Circle();
    void ReachedWaypoint();
    void ResumeTrip();
    void STATE_Evade();
    void CanDropMineAgain();
    void CheckPlayerBehind();
    void CheckBoatHealth();
    void BoatIsOnFire();
    void BoatDestroyed();
    void RemoveFire();

    Vehicle boat;
    Marker blip;
    Ped gunmanA;
    Ped gunmanB;
    int32_t circuitIndex = 0;
    int32_t routeIndex = 0;
    sFixedVector trackedPosition{};
    sFixedVector explosionCentre{};
    const std::array<sFixedVector, kRoutePoints>* route = nullptr;
    const std::array<sFixedVector, kCircuitPoints>* circuit = nullptr;
    std::array<Area, kCircuitPoints> circuitAreas;
    std::array<Area, kRoutePoints> routeAreas;
    Area docksArea;
    uint8_t evading = 0;
    uint8_t mineCooldown = 0;
    uint8_t crippled = 0;
    uint8_t circlingObjectiveShown = 0;
    uint8_t minesEnabled = 0;
    Fire fire;
    cHeldCallbackHandle destroyedSlot{*this};
    cHeldCallbackHandle reachedSlot{*this};
    cHeldCallbackHandle docksSlot{*this};
    cHeldCallbackHandle crippledSlot{*this};
    cMineSpawner mineSpawner;

private:
    void DriveTo(const sFixedVector& point, bool evade) const;
    void ArmCircling();
    void DeleteGunmen();
    void RemoveBlip();
};

// The angle test of the behind-check: the player's vehicle heading (whole
// degrees as the mover gives it) against the bearing from it to the boat;
// true when it lies behind the boat pointing at it.
bool IsLinedUpBehind(int32_t vehicleHeading, const sFixedVector& vehicle, const sFixedVector& boat);

// --- the meter ------------------------------------------------------------------------

class cDadaBoatHealthMeter : public cScriptProcess<cDadaBoatHealthMeter, 10u> {
public:
    static constexpr int32_t kBarY = 200;
    static constexpr int32_t kLabelText = 1345;

    // --- states ---
    void State_Activate();
    void BoatDamaged();

    Vehicle boat;
    HudBar bar;
    int32_t startingHealth = 0;
};

// The bar's maximum for a boat's health: never below 0.
int32_t MeterMaximum(int32_t health);

// --- the torpedo launcher ---------------------------------------------------------------

class cShooter : public cScriptProcess<cShooter, 10u> {
public:
    static constexpr int32_t kFireButton = 4;
    static constexpr int32_t kReloadSoundFrames = 35;
    static constexpr int32_t kReloadFrames = 40;

    // --- states ---
    void STATE_CheckShoot();
    void ShootTorpedo();
    void STATE_WaitReloadSound();
    void AudioPlayed();
    void STATE_WaitForReload();
    void Reloaded();

    Vehicle ownBoat;
    Vehicle targetBoat;
    int32_t torpedoSpeed = 0;
    int32_t launchDistance = 0;
};

// 1/4096 units a frame for a boat's raw speed.
int32_t TorpedoSpeed(int32_t rawSpeed);

// --- the van and its crew ---------------------------------------------------------------

class cTargetVan : public cScriptProcess<cTargetVan, 10u> {
public:
    static constexpr int32_t kLosingRange = 180;
    static constexpr int32_t kCaughtUpRange = 175;
    static constexpr int32_t kLostRange = 280;
    static constexpr int32_t kBadlyDamaged = 159;

    cTargetVan() = default;
    cTargetVan(const cTargetVan&) = delete;
    cTargetVan& operator=(const cTargetVan&) = delete;

    void OnEnterState() override;

    void Create(const ModelRequest& vanModelRequest, const ModelRequest& parkedModelRequest);
    void StartChase();
    void CleanUp();

    // --- states ---
    void CloseToPlayer();
    void LosingVan();
    void FarFromPlayer();
    void CaughtUpVan();
    void VanOffIsland();
    void LostVan();
    void CheckDamageLevel();
    void CheckPlayerVehicle();
    void MakeBlokesLeaveVan();
    void DriverDead();
    void ShooterDead();
    void VanDead();

    uint8_t offIsland = 0;
    uint8_t escaped = 0;
    uint8_t damageWatch = 1;
    uint8_t closeFlag = 1;
    uint8_t getOutShown = 0;
    Marker shooterBlip;
    Marker driverBlip;
    Marker vanBlip;
    Ped shooter;
    Ped driver;
    Vehicle parked;
    Vehicle van;
    ModelRequest vanModel;
    ModelRequest parkedModel;

private:
    void ArmDropOff();
    static void ReleaseMan(Ped& man, Marker& blip);
};

// --- the jetty guards and the help line ---------------------------------------------------

class cScriptCop : public cScriptProcess<cScriptCop, 10u> {
public:
    static constexpr int32_t kPedModel = 10;
    static constexpr int32_t kGiveUpRange = 40;

    cScriptCop() = default;
    cScriptCop(const cScriptCop&) = delete;
    cScriptCop& operator=(const cScriptCop&) = delete;

    void OnEnterState() override;

    void SetUpGuard(int32_t postIndex, const Area& jettyArea);
    // The main process's stop: no callbacks, the guard let go.
    void Stop();

    // --- states ---
    void WaitForPlayer();
    void CheckWantedLevel();
    void Attack();
    void STATE_Attack();
    void End();
    void CleanUp();

    Area area;
    int32_t index = 0;
    Ped guard;
};

inline constexpr std::array<sFixedVector, 3> kGuardPosts{At(-1107.89, 1074.13), At(-1104.48, 1018.33),
                                                         At(-1124.67, 1048.73)};

class cHelpText : public cScriptProcess<cHelpText, 10u> {
public:
    static constexpr uint16_t kHelp = 352;
    static constexpr int32_t kRange = 150;
    static constexpr int32_t kHelpFrames = 240;

    // --- states ---
    void STATE_CheckDistance();
    void DisplayHelp();
    void End();

    uint8_t done = 0;
    Vehicle boat;
};

}  // namespace hesb02
