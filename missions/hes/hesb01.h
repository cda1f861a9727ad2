#pragma once
// HES_B01, the scrambler hunt: after the intro the player finds and
// destroys three scramblers in turn — a parked car at the first site (it
// counts once burnt until it cannot be driven, or destroyed), a prop on
// the raised spot of the second site, and a van that crawls round a loop
// and speeds up, its crew shooting, once the player hurts it or comes up
// to it. Each is followed by the scrambler process (rings, meter, radar
// interference, GPS checker); the first two are guarded. The mission
// passes 30 frames after the third is destroyed and fails only when the
// player dies or is arrested.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/hes/hesb01guards.h"
#include "missions/hes/hesb01intro.h"
#include "missions/hes/hesb01scrambler.h"
#include "script/library/CoverManager.h"
#include "script/library/Route.h"
#include "script/library/SuperAIPed.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesb01 {

inline constexpr uint32_t kMissionId = 985;
inline constexpr int32_t kDescriptor = 61;

inline constexpr int32_t kScramblerModel = 42;
inline constexpr int32_t kParkedCar1Model = 0;
inline constexpr int32_t kParkedCar2Model = 21;

inline constexpr sFixedVector kScramblerCarPoint = At(-1733.75, -453.00, 0.00);
inline constexpr sFixedVector kScramblerPropPoint = At(-1912.50, -539.00, 7.50);
inline constexpr sFixedVector kVanStart = At(-1640.00, -630.00, 0.00);
inline constexpr std::array<sFixedVector, 3> kScramblerPoints{kScramblerCarPoint, kScramblerPropPoint, kVanStart};
inline constexpr sFixedVector kFirstSiteCentre = At(-1733.75, -453.00, 0.00);
inline constexpr sFixedVector kSecondSiteCentre = At(-1880.00, -555.00, 0.00);
inline constexpr int32_t kSiteRadius = 80;
inline constexpr std::array<sFixedVector, 4> kVanRoute{At(-1570.00, -560.00, 0.00), At(-1760.00, -510.00, 0.00),
                                                      At(-1930.00, -560.00, 0.00), At(-1760.00, -630.00, 0.00)};
inline constexpr int32_t kVanSlowSpeed = 6;
inline constexpr int32_t kVanFastMph = 40;
inline constexpr uint32_t kVanSlowFlags = 0x20000021u;
inline constexpr uint32_t kVanFastFlags = 0x2001E021u;
inline constexpr int32_t kVanNearRange = 15;
inline constexpr int32_t kVanFarRange = 150;
inline constexpr int32_t kLowPlayerHeight = 3 * kFixedOne;
inline constexpr int32_t kScramblerCount = 3;
inline constexpr int32_t kGuardsPerSite = 5;
inline constexpr int32_t kCrewCount = 4;
inline constexpr int32_t kSitePropCount = 5;
inline constexpr int32_t kPassFrames = 30;

// The guards of both sites, in their order.
extern const std::array<sGoonData, kGuardsPerSite> kFirstSiteGuards;
extern const std::array<sGoonData, kGuardsPerSite> kSecondSiteGuards;

struct sVehicleRecord {
    ModelRequest model;
    sFixedVector position{};
    int32_t heading = 0;
    int32_t health = 0;
    Vehicle vehicle;
};

struct sSiteProp {
    DynamicProp prop;
    sFixedVector position{};
    int32_t heading = 0;
};

class cHES_B01 : public cScriptProcess<cHES_B01, 10u> {
public:
    cHES_B01() = default;
    cHES_B01(const cHES_B01&) = delete;
    cHES_B01& operator=(const cHES_B01&) = delete;

    // The module's start routine.
    void StartMission();
    void OnEnterState() override;

    // --- states ---
    void LoadedResources();
    void Intro();
    void IntroWait();
    void FadeInTimerFinished();
    void IntroEndedTimerFinished();
    void IntroEnded();
    void IntroComplete();
    void FindScrambler();
    void SetupSCEnemyPedsAttack();
    void SCEnemyPedsAttack();
    void SetupSDEnemyPedsAttack();
    void SDEnemyPedsAttack();
    void SetAttack();
    void UnderAttack();
    void SpeedUp();
    void SetupSlowDown();
    void SlowDown();
    void SetupCheckPlayerHeight();
    void CheckPlayerHeight();
    void SetupCheckFireDamage();
    void CheckFireDamage();
    void OnScramblerDead();
    void CheckRemainingScramblers();
    void PassedTimer();
    void Passed();
    void SetupFailed();
    void Failed();

    cIntro intro;
    Pickup introEndPickup;
    Pickup secondSitePickup;
    ModelRequest parkedCar2Model;
    ModelRequest parkedCar1Model;
    Vehicle parkedCar1;
    Vehicle parkedCar2;
    ModelRequest scramblerModel;
    sVehicleRecord scramblerCar;
    sVehicleRecord van;
    cRoute vanRoute;
    DynamicProp scramblerProp;
    DynamicProp propWreck;
    cCoverManager coverManager;
    Collective guardGroup;
    std::array<cGoon, kGuardsPerSite> firstSiteGuards;
    std::array<cGoon, kGuardsPerSite> secondSiteGuards;
    std::array<cSuperAIPed, kCrewCount> vanCrew;
    std::array<sSiteProp, kSitePropCount> secondSiteProps;
    int32_t scramblersDestroyed = 0;
    cScrambler scrambler;
    Area firstSiteClearBox;
    Area firstSiteTrigger;
    Area secondSiteTrigger;
    Area introBox;

private:
    static void CreateRecordVehicle(sVehicleRecord& record);
    void ArmScrambler(const Entity& entity, int32_t margin, bool smallBlip, bool moves);
    void ArmDeathCallback();
    // The scrambler's watch ended by the mission: its callbacks cleared,
    // its clean-up run and its death callback called.
    void StopScrambler();
    void CreateCrewMember(cSuperAIPed& crew);
    void StartVanRoute();
    void RestartVanRoute(uint32_t flags);
    void SetUpGuards(std::array<cGoon, kGuardsPerSite>& guards, const std::array<sGoonData, kGuardsPerSite>& data);
    static void SendGuardsAway(std::array<cGoon, kGuardsPerSite>& guards);
    void CleanUp();
};

// The module's row of the module table takes this module.
void RegisterHesB01Module();

}  // namespace hesb01
