#pragma once
// KEN_A09: the garage yard. After the opening four cars stand around the
// yard with a man in each; four waves of gunmen and an attack helicopter
// come at them while the HUD's bar shows their summed health, which also
// drains while the player stays out of the yard. When the fourth wave is
// broken the last gunmen run and the helicopter flies off across the city;
// the player follows it past six road blocks to the warehouse where it
// lands, without losing it or respraying his car.
//
//   RegisterKenA09Module();   // the shell's wiring; the director starts it

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/ken_a/KenAFrame.h"
#include "missions/ken_a/kena09goons.h"
#include "missions/ken_a/kena09heli.h"
#include "missions/ken_a/kena09scenes.h"
#include "missions/ken_a/kena09yard.h"
#include "script/library/CoverManager.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/HudBarHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/VehicleHandle.h"

namespace kena09 {

inline constexpr uint32_t kMissionId = 953;

// The mission's own texts.
inline constexpr uint16_t kTextDefenceBegins = 1328;
inline constexpr uint16_t kTextDefend = 1329;
inline constexpr uint16_t kTextBarLabel = 1331;
inline constexpr uint16_t kTextCarsDestroyed = 1332;
inline constexpr uint16_t kTextHeliRetreats = 1333;
inline constexpr uint16_t kTextFollowHeli = 1334;
inline constexpr uint16_t kTextHeliLost = 1336;

inline constexpr int32_t kGoonCount = 17;
inline constexpr int32_t kBlockGoonCount = 6;
inline constexpr int32_t kBarMaximum = 1020;
inline constexpr int32_t kFlyByFrames = 380;
inline constexpr int32_t kFlyByStep = 1927;
inline constexpr sFixedVector kFlyByStart{-854671, 983490, 102400};

inline constexpr sFixedVector kPlayerStart{-593920, 896000, 0};
inline constexpr sFixedVector kWarehouseCentre{-1694720, 4648960, 0};
inline constexpr sFixedVector kWarehouseHalfSizes{261120, 225280, 0};

// The target pick gives up drawing after this many draws.
inline constexpr int32_t kTargetDraws = 16;
inline constexpr int32_t kNoUsableCar = -1;

// The defended car a gunman is sent at: drawn (draw gives the next value of
// RandomInt (0, 4)) until a usable one comes up, at most kTargetDraws
// times; then the first usable car of 0 to 3, else kNoUsableCar (the
// player). last is the index drawn last, the helicopter's lane.
template <class Usable, class Draw>
int32_t PickTarget(Usable&& usable, Draw&& draw, int32_t& last) {
    for (int32_t i = 0; i < kTargetDraws; ++i) {
        last = draw();
        if (usable(last)) return last;
    }
    for (int32_t car = 0; car < kDefendedCars; ++car) {
        if (usable(car)) return car;
    }
    return kNoUsableCar;
}

class cKEN_A09 : public cScriptProcess<cKEN_A09, 12u> {
public:
    cKEN_A09() = default;
    cKEN_A09(const cKEN_A09&) = delete;
    cKEN_A09& operator=(const cKEN_A09&) = delete;

    // The mission's start.
    void Launch();
    void OnEnterState() override;

    // --- the opening ---
    void LoadedResources();
    void Intro();
    void IntroHeliFlyBy();
    void MoveHeli();
    void IntroVevarEnterGarage();
    void IntroEnemiesArrive();
    void IntroMoveCam();
    void IntroStopPlayer();
    void IntroFinishedNoFade();
    void IntroFinishedWithFade();
    void PrepareDefence();

    // --- the defence (kena09waves.cpp) ---
    void CreateGoons();
    void StartHeliGoon();
    void SetupGoonCallBacks();
    void GoonDead();
    void SpawnGoons();
    void SetupCreateGoons2();
    void CreateGoons2();
    void SetupGoonCallBacks2();
    void GoonDead2();
    void SetupCreateGoons3();
    void CreateGoons3();
    void SetupGoonCallBacks3();
    void GoonDead3();
    void SetupCreateGoons4();
    void CreateGoons4();
    void SetupGoonCallBacks4();
    void GoonDead4();
    void SpawnGoons4();
    void SetupGoonsRetreat();
    void GoonsRetreat();
    void SetupHeliRetreat();
    void HeliRetreat();

    // --- the bar, the chase and the ends ---
    void SetAttackPointsHealthMeter();
    void AtWarehouse();
    void SetupOutro();
    void Outro();
    void PausePassed();
    void Passed();
    void SetupDeadOrBusted();
    void DeadOrBusted();
    void SetupFailedCleanUp();
    void SetupFailedLostHeli();
    void FailedCleanUp();
    void Failed();
    void CleanUpMission();

    // The target pick over the defended cars: the vehicle of the car picked,
    // or an empty handle for the player.
    Vehicle PickTargetVehicle();
    cGoon& Goon(int32_t index);

    Ped vevar;
    Ped flyByPilot;
    Vehicle flyByHeli;
    uint8_t enemiesArrived = 0;
    ModelRequest heliModel;
    cHeliGoon heli;
    cCoverManager coverManager;
    Collective gang;
    ModelRequest gangCarModel;
    std::array<cGoon, 5> wave1Goons;
    int32_t wave1Deaths = 0;
    std::array<cGoon, 3> wave2Goons;
    int32_t wave2Deaths = 0;
    std::array<cGoon, 4> wave3Goons;
    int32_t wave3Deaths = 0;
    std::array<cGoon, 5> wave4Goons;
    int32_t wave4Deaths = 0;
    std::array<cBlockGoon, kBlockGoonCount> blockGoons;
    ModelRequest defendedCarModel;
    std::array<cAttackPoint, kDefendedCars> defendedCars;
    int32_t targetIndex = 0;
    HudBar healthBar;
    int32_t healthTotal = 0;
    ModelRequest parkedCarModel;
    std::array<Vehicle, 2> parkedCars;
    std::array<cRandomCover, kCoverProps> coverProps;
    std::array<Pickup, 2> pickups;
    Area clearArea;
    Area preservedCarArea;
    cOutsideOfArea outsideMonitor;
    Area warehouseArea;
    uint8_t outsideMonitorOn = 0;
    cIntro intro;
    cOutro outro;
    int32_t flyByFrames = 0;

private:
    // What the state-entry hook arms: death and arrest, and the defended
    // cars' and the yard rule's way to the bar.
    void ArmWatches();
    // The seven cues and ends of the opening handed to its player.
    void HandIntroCallbacks();
    // The end of the opening both ways share, from the pickups on.
    void PlaceDefence(bool withFade);
    void AddCoverPoints();
    // Gunman index of the wave tables: the settings written and created.
    void CreateGoon(int32_t index);
    // Its route and mode written, then started.
    void StartGoon(int32_t index);
    void ArmGoonDeaths(int32_t first, int32_t last, const sScriptFn<cKEN_A09>& dead);
    // What a scene under way leaves: its hand-over and a dark screen.
    void StopScenes();
};

}  // namespace kena09

using CKEN_A09 = kena::tModule<kena09::cKEN_A09>;
extern CKEN_A09 gKEN_A09;
// The running mission's main process; null while the module is not running.
kena09::cKEN_A09* KenA09Process();
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterKenA09Module();
