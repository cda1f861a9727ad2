#pragma once
// ZHO_C01, the last of Dada's missions: the player smashes the lock of a
// construction site's gate, watches the intro, walks onto the site and
// sets off the midtro, in which Dada flies off in a helicopter. A ground
// fight follows, then the lift to the roof of building A, where the attack
// helicopter fires rockets at the roof until it has taken two rocket hits;
// down again, a second fight with a reinforcement car, building B, a third
// fight and building C, after whose second hit the helicopter crashes into
// the site's gate. Lift C brings the player down and the mission passes.
//
//   zhoc01::RegisterZhoC01Module();   // the shell's wiring

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoC01Fights.h"
#include "missions/zho/ZhoC01Heli.h"
#include "missions/zho/ZhoC01Lifts.h"
#include "missions/zho/ZhoC01Roof.h"
#include "missions/zho/ZhoC01Scenes.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"

namespace zhoc01 {

inline constexpr uint32_t kMissionId = 980;
inline constexpr int32_t kDescriptor = 90;

inline constexpr int32_t kBuildingA = 0;
inline constexpr int32_t kBuildingB = 1;
inline constexpr int32_t kBuildingC = 2;
inline constexpr int32_t kHitsPerRoof = 2;

// The refill pickups after the midtro and buildings A and B: health, then
// armour, one row each.
struct sRefillRow {
    sFixedVector health;
    sFixedVector armour;
};
inline constexpr std::array<sRefillRow, 3> kRefills{{
    {{-4699422, -7051755, 0}, {-4581498, -7111434, 0}},
    {{-4477665, -7077806, 0}, {-4475453, -6909214, 0}},
    {{-4325130, -6802309, 0}, {-4835901, -6868582, 0}},
}};

inline constexpr sFixedVector kStartWeapon{-4605173, -6673776, 0};
inline constexpr sFixedVector kStartArmour{-4316160, -6588006, 0};
inline constexpr sFixedVector kWalkInPoint{-4546928, -6540902, 0};
inline constexpr int32_t kWalkInRadius = 8192;
inline constexpr sFixedVector kSiteBlip{-4585062, -6987284, 0};
inline constexpr sFixedVector kSiteCentre{-4595773, -7009381, 0};
inline constexpr sFixedVector kSiteHalf{293376, 124989, 0};
inline constexpr sFixedVector kHeliIntroPlace{-4586332, -7044382, 0};
inline constexpr sFixedVector kHeliAfterMidtro{-4588625, -7009198, 245760};
inline constexpr sFixedVector kHeliBStart{-4304896, -7050362, 86016};
inline constexpr int32_t kHeliBStartHeading = 270;
inline constexpr sFixedVector kHeliCStart{-4631879, -6639616, 86016};
inline constexpr int32_t kHeliCStartHeading = 180;
inline constexpr sFixedVector kCrashPoint{-4590919, -6639616, 86016};
inline constexpr sFixedVector kWreckPlace{-4586864, -6552453, 0};
inline constexpr int32_t kWreckHeading = 25;
inline constexpr int32_t kRoofAmmoSlot = 6;
inline constexpr int32_t kRoofAmmoWeapon = 17;

class cZHO_C01 : public cScriptProcess<cZHO_C01, 10u> {
public:
    cZHO_C01() = default;
    ~cZHO_C01() override;
    cZHO_C01(const cZHO_C01&) = delete;
    cZHO_C01& operator=(const cZHO_C01&) = delete;

    cIntroCutscene intro;
    cNewMidtroCutscene midtro;
    cOutroCutscene outro;
    std::array<cLift, 3> lifts;
    // The routes, cover, squads, gang and reinforcement cars.
    cGroundFights fights;
    cAttackHelicopter helicopter;
    cCameraManager roofCamera;
    cRocketLockOnHelp lockOnHelp;
    Pickup startWeapon;
    Pickup startArmour;
    Pickup refillHealth;
    Pickup refillArmour;
    Pickup roofAmmo;
    ModelRequest heliModel;
    ModelRequest carModel;
    Marker siteBlip;
    Area siteArea;
    cPlayerSafeSpot safeSpot;
    sFixedVector roofAmmoPosition{};
    uint8_t savedWeapon = 0;
    int32_t hitsLeft = 0;
    int32_t refillIndex = 0;

    void StartUp();
    void OnEnterState() override;

    // --- the way in ---
    void Set_WaitTillFadeIn();
    void WaitTillFadeIn();
    void Set_Start_IntroMiniGame();
    void Start_IntroMiniGame();
    void Set_End_IntroMiniGame();
    void End_IntroMiniGame();
    void Set_MiniGame_Failed();
    void MiniGame_Failed();
    void Set_Init_AfterMiniGame();
    void Init_AfterMiniGame();
    void Set_StartIntroCut();
    void StartIntroCut();
    void IntroSetup();
    void Set_BeginMission();
    void BeginMission();
    void GoToConstructionSite();
    void Set_MidtroCutscene();
    void MidtroCutscene();
    void MidtroCut_Cleanup();
    void MidtroCut_SetupAfter();

    // --- the first fight and building A ---
    void PauseForWaveA();
    void Set_DelayForBadGuysA();
    void DelayForBadGuysA();
    void Set_Go_Up_BuildingA();
    void Go_Up_BuildingA();
    void Set_On_Top_Of_BuildingA();
    void On_Top_Of_BuildingA();
    void Heli_Hit_BuildingA();
    void Go_Down_BuildingA();
    void Set_LetMeOff_BuildingA();
    void LetMeOff_BuildingA();
    void StopCam();
    void Set_BuildingA_Finsihed();
    void BuildingA_Finsihed();

    // --- the second fight and building B ---
    void Set_PauseForWaveB();
    void PauseForWaveB();
    void Set_DelayForBadGuysB();
    void DelayForBadGuysB();
    void Set_Go_Up_BuildingB();
    void Go_Up_BuildingB();
    void Set_On_Top_Of_BuildingB();
    void On_Top_Of_BuildingB();
    void Heli_Hit_BuildingB();
    void Go_Down_BuildingB();
    void Set_LetMeOff_BuildingB();
    void LetMeOff_BuildingB();
    void Set_BuildingB_Finsihed();
    void BuildingB_Finsihed();

    // --- the third fight, building C and the crash ---
    void Set_PauseForWaveC();
    void PauseForWaveC();
    void Set_DelayForBadGuysC();
    void DelayForBadGuysC();
    void Set_Go_Up_BuildingC();
    void Go_Up_BuildingC();
    void Set_On_Top_Of_BuildingC();
    void On_Top_Of_BuildingC();
    void Heli_Hit_BuildingC();
    void Set_DoCrashCutscene();
    void DoCrashCutscene();
    void RestoreCam();
    void Set_GoDownBuildingC();
    void Go_Down_BuildingC();
    void Set_BuildingC_Finsihed();
    void BuildingC_Finsihed();
    void PauseBeforePass();
    void Set_Passed();

    // --- the end ---
    void Passed();
    void Failed();
    void PlayerDead();
    void PlayerBusted();

    // --- on the roofs ---
    void AmmoCheck();
    void ForceSetWeapon();

private:
    void RefreshRefillPickups(bool make);
    void RemoveRefills();
    void RemoveRoofAmmo();
    // The roof camera's stop; flag17 is what the player's flag 17 goes
    // back to.
    void StopRoofCamera(bool flag17);
    void RestoreRoofWeapon();
    void ReachRoof(int32_t roof);
    void HeliHit(int32_t roof);
    void RideLift(int32_t lift, const char* ride, bool up, const sScriptFn<cZHO_C01>& arrived, bool stopCamAtStart);
    void MissionCleanup();
};

void RegisterZhoC01Module();

}  // namespace zhoc01
