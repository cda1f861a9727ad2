#pragma once
// HES_C01, the finale's second module: started when the first module hands
// over, with the screen dark. After the gate scene Vevar flees in a decoy
// boat; the player finds another, rides it down the river with Vedezo at
// the wheel against jet skis, a helicopter and a gunboat, lands at the
// jetty, chases Vevar's car with Vedezo as his buddy to Vuze's place, sees
// the scene there and kills Vevar in the showdown. Its pass is (1, 4, 0):
// no message of the launcher's; the death and the arrest show their own
// big message and report (0, 4, 0).
//
//   hesc01::RegisterHesC01BModule();   // the shell's wiring

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/hes/hesc01bboat.h"
#include "missions/hes/hesc01bcraft.h"
#include "missions/hes/hesc01bscenes.h"
#include "missions/hes/hesc01bsetpieces.h"
#include "missions/hes/hesc01bshowdown.h"
#include "missions/hes/hesc01escape.h"
#include "script/library/SuperAIBuddy.h"
#include "script/library/VedezoChase.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace hesc01 {

inline constexpr uint32_t kPartTwoMissionId = 991;
inline constexpr int32_t kPartTwoDescriptor = 67;

class cHES_C01B : public cScriptProcess<cHES_C01B, 10u> {
public:
    static constexpr uint32_t kMissionId = kPartTwoMissionId;
    static constexpr int32_t kDescriptor = kPartTwoDescriptor;
    static constexpr int32_t kSkis = 3;
    static constexpr int32_t kJettyVehicles = 4;
    // Vevar's boats, the player's boats, jet skis, the helicopter, the
    // gunboat, and Vevar's car with the first jetty vehicle.
    static constexpr std::array<int32_t, 6> kModels{11, 44, 43, 45, 35, 17};
    static constexpr sFixedVector kStart{-1799249, 2590187, 0};
    static constexpr int32_t kStartRadius = 307200;
    static constexpr int32_t kStartHeading = 75;
    static constexpr sFixedVector kFoundBoat{-1358315, 2118328, -30720};
    static constexpr sFixedVector kBoatMarker{-1392353, 2117713, -24576};
    static constexpr int32_t kBoatMarkerRadius = 12288;
    // Entering the boat marker counts only from the water.
    static constexpr int32_t kBoatMarkerMaxZ = -20480;
    static constexpr sFixedVector kJettyCentre{-2631720, -2427043, 0};
    static constexpr int32_t kJettyRadius = 409600;
    static constexpr sFixedVector kVedezoJettyPoint{-2602516, -2428272, 0};
    static constexpr int32_t kVedezoJettyMaxX = -2612018;
    static constexpr sFixedVector kHengsPlace{-5702901, -3781058, 0};
    static constexpr int32_t kHengsRadius = 122880;
    static constexpr int32_t kHengsMarkerRadius = 20480;
    static constexpr int32_t kLostDistance = 819200;
    static constexpr sFixedVector kArenaCentre{-5826478, -3788677, 0};
    static constexpr int32_t kCameraRadius = 38912;
    static constexpr int32_t kCameraHeight = 81920;
    static constexpr int32_t kBigMessage = 92;
    static constexpr int32_t kFailWaitFrames = 180;
    static constexpr int32_t kReplayWaitFrames = 30;
    static constexpr int32_t kChaseEndFrames = 60;
    static constexpr int32_t kObjectGroup = 10;

    cHES_C01B();
    cHES_C01B(const cHES_C01B&) = delete;
    cHES_C01B& operator=(const cHES_C01B&) = delete;
    ~cHES_C01B() override = default;

    // 1 to 5: the scenes.
    cMidtro4 gateScene;
    cMidtro5 boatScene;
    cMidtro5b jettyScene;
    cMidtro6 hengScene;
    cOutro outro;
    // 6 to 9.
    std::array<ModelRequest, 6> models;
    Marker objectiveMarker;
    Area hengsArea;
    Area jettyArea;
    // 10 to 13: the decoy, the boat the player must reach, Vedezo on foot,
    // and the player's weapon as the boat scene starts.
    cVevarEscapeFake fakeEscape;
    Vehicle foundBoat;
    cVedezoChase vedezoChase;
    int32_t savedWeapon = 0;
    // 14 to 17.
    cPlayerBoatCam boatCam;
    cPlayerBoat playerBoat;
    cVevarEscape vevarEscape;
    cSetPieceManager setPieces{playerBoat.boat};
    // 18 to 23: the enemy craft; times are frame counts, 0 none due.
    std::array<cEnemySki, kSkis> skis;
    int32_t skiSpawnTime = 0;
    cEnemyHeli heli;
    int32_t heliSpawnTime = 0;
    cEnemySpeeder gunboat;
    Collective enemyGroup;
    // 24 to 30.
    cSuperAIBuddy buddy;
    std::array<Vehicle, kJettyVehicles> jettyVehicles;
    cSdVevar sdVevar;
    cSdVedezo sdVedezo;
    // A plain integer, never wrapped: only the sine wraps it.
    int32_t cameraAngle = 0;
    Pickup showdownPickup;
    Ped vuzeBody;

    // The module's start routine.
    void Start();
    void OnEnterState() override;

    // Both gates of the finale back to their first mode.
    static void ResetGates();
    // The turn the showdown camera makes toward the player's bearing A
    // (16-bit angle units) from the angle; the new angle.
    static int32_t StepCameraAngle(int32_t angle, int32_t bearing);

    // --- the river ---
    void Init_ResourcesLoaded();
    void GATESCENE();
    void GATESCENE_EndSetup();
    void GATESCENE_Done();
    void KENZOESCAPE();
    void KENZOESCAPE_VevarBoatLeaves();
    void KENZOESCAPE_BoatDead();
    void KENZOESCAPE_Respray();
    void FINDBOAT();
    void FINDBOAT_PlayerEntersVehicle();
    void FINDBOAT_AtBoat();
    void FINDBOAT_Respray();
    void FINDBOAT_VedezoDead();
    void BOATSCENE();
    void BOATSCENE_PannedAhead();
    void BOATSCENE_StartPlayerBoat();
    void BOATSCENE_End();
    void BOATCHASE();
    void BOATCHASE_Update();
    void BOATCHASE_CheckPoint();
    void BOATCHASE_CreateDamageBar();
    void BOATCHASE_CleanUp();
    void BOATCHASE_End();
    // One ski slot tried; whether a ski was made.
    bool SpawnSki(cEnemySki& ski, bool near);
    bool SpawnGunboat();

    // --- the land ---
    void JETTYSCENE();
    void JETTYSCENE_PlayerRun();
    void JETTYSCENE_VedezoRun();
    void JETTYSCENE_Done();
    void SETUPCARCHASE();
    void CARCHASE();
    void CARCHASE_VedezoJoined();
    void CARCHASE_VedezoLost();
    void CARCHASE_VedezoLeftBehind();
    void CARCHASE_VevarAtHengs();
    void CARCHASE_LeftJetty();
    void CARCHASE_Respray();
    void CARCHASE_VedezoDead();
    void CARCHASE_CleanUp();
    void CARCHASE_NearEnd();
    void GOTOHENG();
    void GOTOHENG_VedezoJoined();
    void GOTOHENG_VedezoLost();
    void GOTOHENG_VedezoLeftBehind();
    void GOTOHENG_PlayerAtHengs();
    void GOTOHENG_LeftJetty();
    void GOTOHENG_Respray();
    void GOTOHENG_VedezoDead();
    void GOTOHENG_CleanUp();
    void HENGSCENE();
    void HENGSCENEN_PlayerExitsVehicle();
    void HENGSCENE_StartScene();
    void HENGSCENE_Setup();
    void HENGSCENE_Done();
    void SHOWDOWN();
    void SHOWDOWN_VevarDead();
    void SHOWDOWN_CleanUp();
    void SHOWDOWN_Update();
    void SHOWDOWN_EndDelay();
    void OUTRO();
    void OUTRO_Setup();
    void OUTRO_Done();
    void OUTRO_Passed();

    // --- fails ---
    void GLOBAL_PlayerDead();
    void GLOBAL_PlayerBusted();
    void MISSION_FAILED();
    void FAILED_OnReplay();
    void FAILED_CleanUp();
    void FAILED_BOATDEAD();
    void FAILED_RESPRAY();
    void FAILED_VEDEZODEAD();
    void FAILED_VEDEZODEAD_FadedOut();
    void FAILED_VEDEZOLOST();
    void SetStateToFAILED_VEDEZODEAD_FadedOut();

private:
    // What the boat took from the player given back.
    void RestorePlayer();
    void VevarBlipOn();
    void ClearVevarBlip();
    void ReleaseJettyVehicles();
    // The report of a fail row, once: the gates reset first.
    void Report(bool passed, uint32_t kind, uint32_t textId);

    uint8_t mReported = 0;
    // The frame MISSION_FAILED was first entered; 0 before.
    int32_t mFailStart = 0;
};

// The module's row of the module table takes this module.
void RegisterHesC01BModule();

}  // namespace hesc01
