#pragma once
// ZHO_B03, the sunken cargo: after the intro on the jetty the player takes
// Dada's boat with its small crane out to the search area, finds sunken
// objects with the sonar and winches them up, keeps clear of the two
// patrol boats that hunt the boat with torpedoes, and brings four pieces
// of cargo back to the anchor point for the outro. Leaving the boat far
// behind or losing it fails the mission.
//
//   zhob03::RegisterZhoB03Module();   // the shell's wiring

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/zho/ZhoB03Boats.h"
#include "missions/zho/ZhoB03Raise.h"
#include "missions/zho/ZhoB03Scenes.h"
#include "missions/zho/ZhoB03Sonar.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace zhob03 {

inline constexpr uint32_t kMissionId = 978;
inline constexpr int32_t kDescriptor = 88;

inline constexpr sFixedVector kAnchorPoint{-3139747, -3659448, kBoatWaterline};
inline constexpr sFixedVector kStartAreaCentre{-3401973, -3683901, 0};
inline constexpr sFixedVector kStartAreaHalf{41779, 45097, 0};
inline constexpr sFixedVector kSearchAreaCentre{-3331707, -251864, 0};
inline constexpr sFixedVector kSearchAreaHalf{831672, 2175016, 0};
inline constexpr sFixedVector kQuietAreaCentre{-3070259, -3083264, 0};
inline constexpr sFixedVector kQuietAreaHalf{548270, 1216512, 0};
inline constexpr sFixedVector kSearchTarget{-3572080, 541286, 0};
// Farther than this from the boat once aboard, the boat is lost.
inline constexpr int32_t kAbandonDistance = 409600;
inline constexpr int32_t kDeliveryRadius = 40960;
inline constexpr int32_t kCargoNeeded = 4;
inline constexpr int32_t kDeckSlots = 4;
inline constexpr std::array<sFixedVector, kDeckSlots> kDeckSlotOffsets{{
    {-2457, -13926, 8192},
    {2457, -13926, 8192},
    {-2457, -19660, 8192},
    {2457, -19660, 8192},
}};
// The sunken objects that are cargo, as bits of their indexes.
inline constexpr uint32_t kCargoObjects = 4849;

inline constexpr uint16_t kFailAbandoned = 1353;
inline constexpr uint16_t kFailBoatLost = 1354;

// What the player gets back into a vehicle for.
enum class eResumeStage : int32_t { None = 0, GotoSearchArea = 1, FindCargo = 2, EvadeEnemy = 3, DeliverCargo = 4 };

class cZHO_B03 : public cScriptProcess<cZHO_B03, 10> {
public:
    cZHO_B03() = default;
    ~cZHO_B03() override;
    cZHO_B03(const cZHO_B03&) = delete;
    cZHO_B03& operator=(const cZHO_B03&) = delete;

    cSonarAndCargoHandler sonar;
    std::array<cPatrolBoat, kPatrolBoatCount> patrolBoats;
    HudCounter counter;
    int32_t counterMaximum = 0;
    ModelRequest patrolBoatModel;
    ModelRequest boatModel;
    ModelRequest dadaCarModel;
    Marker objectiveMarker;
    Area searchArea;
    bool searchSetUp = false;
    bool searchVisited = false;
    bool boarded = false;
    Area quietArea;
    Area startArea;
    eResumeStage resumeStage = eResumeStage::None;
    cRaiseCargoCutscene raise;
    cIntroCutscene intro;
    cOutroCutscene outro;
    Vehicle boat;
    DynamicProp craneArm;
    DynamicProp craneHook;
    std::array<DynamicProp, kDeckSlots> deckCargo;
    cCraneCable cable;
    int32_t savedMapStep = 0;

    static bool IsCargoObject(int32_t index) {
        return index >= 0 && index < 32 && ((kCargoObjects >> index) & 1u) != 0;
    }

    void Init();
    void OnEnterState() override;

    // --- states and callbacks ---
    void Callback_Intro();
    void Callback_RepositionBoat();
    void Callback_StartMission();
    void State_GetInBoat();
    void Cleanup_GetInBoat();
    void Callback_PlayerEntersVehicle();
    void State_GotoSearchArea();
    void Callback_GotoSearchArea_done();
    void Cleanup_GotoSearchArea();
    void State_FindCargo();
    void Callback_FindCargo_ExitArea();
    void Callback_EnemyAttack();
    void State_EvadeEnemy();
    void Callback_EnemyLost();
    void Callback_PlayerExitsVehicle();
    void Callback_CargoFound();
    void State_RaiseCargo();
    void Callback_RaiseCargo_Done();
    void State_DeliverCargo();
    void Callback_DeliverCargo_FadeOut();
    void Callback_DeliverCargo_FadeIn();
    void Callback_DeliverCargo_Complete();
    void State_Passed();
    void PlayerDead();
    void State_Failed();
    void Callback_Fail_AbandonBoat();
    void State_Fail_AbandonBoat();
    void State_Fail_BoatDestroyed();

private:
    void ArmSonar();
    void ResumeSonar(bool withMap);
    void StopSonar(bool withMap);
    void PlaceDeckCargo(int32_t slot);
    void ClearObjectiveMarker();
    bool PlayerInSearchArea() const;
    void Cleanup();
};

void RegisterZhoB03Module();

}  // namespace zhob03
