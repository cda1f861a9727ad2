#pragma once
// HES_C01, the finale's first module: after the intro the player drives to
// the plant with Vedezo as his buddy, sees the reveal scene, fights the
// shoot-out in the yard while Vevar runs off, and after the split scene
// fights with Vedezo through the pipes, past the rocket man and the lurkers
// to the breach of the control room. It never reports a pass: it queues the
// second module (991) and stops, the screen left dark. Vedezo left behind
// and lost, Vedezo's death, and the player's death and arrest fail it.
//
//   hesc01::RegisterHesC01Module();   // the shell's wiring

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/hes/hesc01fighters.h"
#include "missions/hes/hesc01parts.h"
#include "missions/hes/hesc01scenes.h"
#include "script/library/SuperAIBuddy.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/EntityHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/PickupHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

class iScriptWaitKind;

namespace hesc01 {

inline constexpr uint32_t kMissionId = 990;
inline constexpr uint32_t kNextPartId = 991;
inline constexpr int32_t kDescriptor = 66;

inline constexpr sFixedVector kGate1{-1869127, 1316331, 0};
inline constexpr sFixedVector kGate2{-1618944, 2600550, 0};
inline constexpr int32_t kGateOpen = 0;
inline constexpr int32_t kGateClosed = 2;

inline constexpr sFixedVector kSkipPoint1{-1780736, 1301626, 0};
inline constexpr int32_t kSkipHeading1 = 10;
inline constexpr sFixedVector kSkipPoint2{-1393254, 2120253, -24576};
inline constexpr int32_t kSkipHeading2 = 90;

inline constexpr sFixedVector kStart{-727777, 1998602, 0};
inline constexpr sFixedVector kStartFacing{-568401, 1999462, 0};
inline constexpr sFixedVector kStartCar{-754196, 1961287, 0};
inline constexpr sFixedVector kPlant{-1925406, 1300684, 0};
inline constexpr int32_t kPlantRadius = 20480;
inline constexpr sFixedVector kPoolCentre{-501514, 1924546, 0};
inline constexpr sFixedVector kPoolHalf{53289, 135537, 0};
inline constexpr sFixedVector kPoolRescue{-594984, 2086051, 0};
inline constexpr int32_t kPoolRescueRadius = 8192;
inline constexpr int32_t kLostDistance = 819200;
inline constexpr sFixedVector kCopSweepCentre{-1882808, 1309614, 0};
inline constexpr int32_t kCopSweepRadius = 204800;
inline constexpr int32_t kCopSweepLimit = 100;
inline constexpr sFixedVector kFightCentre{-1784218, 1332039, 0};
inline constexpr sFixedVector kFightHalf{88678, 90951, 0};
inline constexpr sFixedVector kHoldingCentre{-1771622, 1351659, 0};
inline constexpr sFixedVector kHoldingHalf{112374, 122778, 0};
inline constexpr int32_t kShootOutDamage = 10;
inline constexpr int32_t kNormalDamage = 100;
inline constexpr int32_t kShootOutDamageFrames = 180;

inline constexpr sFixedVector kLurkersEndCentre{-1736294, 2188205, 0};
inline constexpr int32_t kLurkerRespawnRow = 5;
inline constexpr int32_t kLurkerRow5Y = 2575114;
inline constexpr std::array<int32_t, 5> kLurkerColumnX{-1849139, 0, -1796956, 0, -1745592};
inline constexpr int32_t kLurkerRespawnRadius = 12288;
inline constexpr int32_t kLurkerStopY = 2503802;
inline constexpr int32_t kLurkerOneMissingFrames = 300;
inline constexpr int32_t kLurkerBothBackFrames = 150;
inline constexpr int32_t kBreachFloorY = 2261073;
inline constexpr int32_t kBreachCameraMinY = 2422087;
inline constexpr int32_t kBreachPull = 1351;
inline constexpr sFixedVector kVedezoControlRoom{-1836441, 2634219, 12288};

// The mission's texts.
inline constexpr uint16_t kTextVedezoBar = 1335;
inline constexpr uint16_t kTextTitleStart = 1336;
inline constexpr uint16_t kTextTitle = 1337;
inline constexpr uint16_t kTextGoToPlant = 1339;
inline constexpr uint16_t kTextPipes = 1340;
inline constexpr uint16_t kTextLurkers = 1341;
inline constexpr uint16_t kTextVedezoTrouble = 1342;
inline constexpr uint16_t kTextRocket = 1343;
inline constexpr uint16_t kTextLurkersBack = 1344;
inline constexpr uint16_t kTextCombatD = 1345;
inline constexpr uint16_t kTextBreach = 1346;
inline constexpr uint16_t kTextShootOut = 1351;
inline constexpr uint16_t kTextVedezoBehind = 1352;
inline constexpr uint16_t kTextRoute = 1333;
inline constexpr uint16_t kTextVedezoDead = 1356;
inline constexpr uint16_t kTextVedezoLost = 1359;

class cHES_C01 : public cScriptProcess<cHES_C01, 10u> {
public:
    static constexpr int32_t kGrunts = 9;
    static constexpr int32_t kCoverProps = 7;
    static constexpr int32_t kPlacedProps = 5;
    static constexpr int32_t kBodyRing = 3;
    static constexpr std::array<int32_t, 4> kModels{11, 44, 2, 0};

    cHES_C01();
    cHES_C01(const cHES_C01&) = delete;
    cHES_C01& operator=(const cHES_C01&) = delete;
    ~cHES_C01() override;

    cIntro intro;
    cMidtro1 revealScene;
    cMidtro2 splitScene;
    cRocketManScene rocketScene;
    cNewMidtro3 breachScene;
    std::array<ModelRequest, 2> heldModels;
    Marker objectiveMarker;
    Area holdingArea;
    std::array<Pickup, 4> pickups;
    std::array<Ped, kBodyRing> bodyRing;
    int32_t bodyRingCounter = 0;
    Area poolArea;
    cSuperAIBuddy buddy;
    std::array<ModelRequest, 2> carModels;
    Vehicle startCar;
    cShootOut shootOut;
    cShootOutVevar vevar;
    Collective allyGroup;
    Collective enemyGroup;
    cVedezo vedezo;
    std::array<cGrunt, kGrunts> grunts;
    std::array<DynamicProp, kCoverProps> coverProps;
    std::array<Area, 4> triggerAreas;
    sEvent gruntAlarm{};
    int32_t alarmGroup = 0;
    cRocketMan rocketMan;
    Area nextStageArea;
    Area cameraArea;
    uint8_t cameraOn = 0;
    std::array<cLurker, 2> lurkers;
    int32_t lurkerRespawnTime = 0;
    int32_t lurkerFrontRow = 0;
    cHeldCallbackHandle lurkerMovedSlot{*this};
    cHeldCallbackHandle lurkerDeadSlot{*this};
    cBreach breach;
    cHeldCallbackHandle breachTroubleSlot{*this};
    sFixedVector breachCameraTarget{};

    // The module's start routine.
    void Start();
    void OnEnterState() override;

    // A fighter's body kept in the ring of the last three; the oldest let go.
    void KeepBody(const Ped& body);
    void CleanUpActors();

    // --- the first half ---
    void Init_ResourcesLoaded();
    void INTRO();
    void INTRO_End();
    void GOTOPLANT();
    void GOTOPLANT_VedezoJoined();
    void GOTOPLANT_VedezoLeftBehind();
    void GOTOPLANT_AtDest();
    void GOTOPLANT_VedezoLost();
    void GOTOPLANT_VedezoDead();
    void GOTOPLANT_FixVedezoFallingInPool();
    void GOTOPLANT_TripSkip();
    void GOTOPLANT_CleanUp();
    void REVEALSCENE();
    void REVEALSCENE_Setup();
    void REVEALSCENE_Done();
    void SHOOTOUT();
    void SHOOTOUT_RestoreDamageMultiplier();
    void SHOOTOUT_LeftHoldingArea();
    void SHOOTOUT_VedezoDead();
    void SPLITSCENE();
    void SPLITSCENE_Done();

    // --- the second half ---
    void PIPES();
    void PIPES_ForceTriggerGroup0();
    void PIPES_ForceTriggerGroup1();
    void PIPES_ForceTriggerGroup2();
    void PIPES_NextStage();
    void PIPES_VedezoDead();
    void ROCKETSCENE();
    void ROCKETSCENE_Cut();
    void ROCKETSCENE_Done();
    void ROCKET();
    void ROCKET_Update();
    void ROCKET_CleanUp();
    void ROCKET_RocketManDead();
    void ROCKET_NextStage();
    void ROCKET_VedezoDead();
    void LURKERS();
    void LURKERS_EndArea();
    void LURKERS_LurkerDead();
    void LURKERS_Update();
    void LURKERS_VedezoAtFront();
    void LURKERS_VedezoDead();
    void COMBATD();
    void COMBATD_NearVedezo();
    void COMBATD_VedezoDead();
    void BREACHSCENE();
    void BREACHSCENE_Done();
    void BREACH();
    void BREACH_Update();
    void BREACH_VedezoTrouble();
    void BREACH_Done();
    void BREACH_DelayedDone();
    void BREACH_CleanUp();
    void BREACH_VedezoDead();

    // --- the hand-over ---
    void CLEANUP();
    void CLEANUP_FadedOut();
    void SKIPTOPART2();
    void SKIPTOPART2_FadedOut();
    void SKIPTOPART2_Waited();

    // --- fails ---
    void GLOBAL_PlayerDead();
    void GLOBAL_PlayerBusted();
    void MISSION_FAILED();
    void FAILED_VEDEZOLOST();
    void FAILED_VEDEZODEAD();
    void FAILED_VEDEZODEAD_FadedOut();
    // The fade-out step's relays into the states that follow it.
    void SetStateToFAILED_VEDEZODEAD_FadedOut();
    void SetStateToCLEANUP_FadedOut();
    void SetStateToSKIPTOPART2_FadedOut();

private:
    void SetGates(int32_t mode) const;
    void RestoreRestrictions() const;
    void SetRestrictions(bool on) const;
    // The follow-up state at once when the screen is dark already, else
    // after a 15-frame fade (its handle a relay into the state).
    void FadeOutThen(const sScriptFn<cHES_C01>& relay);
    // Vedezo's dead callback, called at once when he is gone already; false
    // then, and the calling state stops there.
    bool WatchVedezo(const sScriptFn<cHES_C01>& dead);
    // Vedezo sent on to the target action unless he is past it.
    void SendVedezoTo(int32_t upToAction, int32_t targetAction);
    bool TryRespawnLurker(cLurker& lurker);
    Ped BuddyPed() const { return buddy.actor.ped; }
    void ReleaseBuddy(bool deletePed);

};

// The grunt alarm's subscribers, as the probe lists what waits.
const iScriptWaitKind& GruntAlarmWaitKind();

// The module's row of the module table takes this module.
void RegisterHesC01Module();

}  // namespace hesc01
