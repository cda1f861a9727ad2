#pragma once
// ZHO_A01, the crate run: after the intro at Dada's garage the player
// drives Dada's van to a truck stop and climbs onto a cargo truck; riding
// its load bed he throws fifteen crates into the van that Dada drives
// behind, while the roadside events play out. With the fifteenth crate he
// jumps off, takes the van back and parks it in the garage for the closing
// scene. Short of the contact's buy-in, a refusal scene plays instead and
// the mission ends at once.
//
//   zhoa01::RegisterZhoA01Module();   // the shell's wiring

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/main/MissionRecords.h"
#include "missions/zho/ZhoA01Parts.h"
#include "missions/zho/ZhoA01Roadside.h"
#include "missions/zho/ZhoA01Scenes.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"

namespace zhoa01 {

inline constexpr uint32_t kMissionId = 972;
inline constexpr int32_t kDescriptor = 82;

inline constexpr int32_t kCrateTarget = 15;
inline constexpr int32_t kCrateSlots = 4;

class cZHO_A01 : public cScriptProcess<cZHO_A01, 12u> {
public:
    // The fail kinds State_Failed reports by.
    static constexpr int32_t kFailPlayer = 0;
    static constexpr int32_t kFailVan = 1;
    static constexpr int32_t kFailTruck = 2;
    static constexpr int32_t kFailDepot = 3;

    cZHO_A01() = default;
    ~cZHO_A01() override;
    cZHO_A01(const cZHO_A01&) = delete;
    cZHO_A01& operator=(const cZHO_A01&) = delete;

    cIntro intro;
    cMidtro midtro;
    cOutro outro;
    cBuyInFailCutscene buyInRefusal;
    int32_t leftTruck = 0;
    int32_t failKind = kFailPlayer;
    sPlayerLoadout storedWeapons{};
    cCrateThrow crateThrow;
    int32_t cratesCaught = 0;
    int32_t crateTarget = kCrateTarget;
    HudCounter crateCounter;
    Marker destination;
    cCarGen carGen;
    Area quietRoad;
    cDadaTruck van;
    ModelRequest vanModel;
    std::array<DynamicProp, kCrateSlots> vanCrates;
    cAITruck cargoTruck;
    ModelRequest cargoTruckModel;
    std::array<DynamicProp, kCrateSlots> cargoCrates;
    cTruckCam truckCam;
    std::array<cAIPed, kBystanders> bystanders;
    std::array<cAIEnemy, kGunmen> gunmen;
    cAccidentOne firstCrash;
    cAccidentTwo secondCrash;
    cCopChase copChase;
    cTrafficManager traffic;
    DynamicProp roadsideProp;

    void Init();
    void OnEnterState() override;
    void OnObjectThrown(const sObjectThrownReport& thrown) override;

    // --- states and callbacks ---
    void Callback_SetupMission();
    void Callback_IntroDone();
    void State_GetInVan();
    void Callback_InVehicle();
    void State_DriveToStation();
    void Callback_OutOfVehicle();
    void Callback_AtDestination();
    void MidtroPreCall();
    void Midtro_DriveOff();
    void Midtro_Done();
    void State_TargetOnMove();
    void Callback_ContextHelp();
    void Callback_CrateCaught();
    void State_GetOffTruck();
    void Callback_ShowText();
    void Callback_LeftTruck();
    void Callback_OffTruck();
    void State_ReturnToBase();
    void Callback_AtGarage();
    void State_ParkVan();
    void Callback_LeftGarage();
    void Callback_SetupGarage();
    void Callback_InGarage();
    void Callback_ParkedVan();
    void Callback_OutroDone();
    void State_Passed();
    void Callback_PlayerDead();
    void Callback_PlayerBusted();
    void Callback_DadaIsDead();
    void Callback_TruckIsDead();
    void Callback_TruckAtDepot();
    void Failed_AtDepot();
    void SetStateToFailed();
    void Callback_TruckStopped();
    void Callback_CriticalHit();
    void State_Failed();
    void ShortWaitForCutsceneToEnd();
    void BuyInNotSuccessful();
    void BuyInNotSuccessfulEndMission();

private:
    void SetDestination(const sFixedVector& position, bool garage);
    void MarkVan(const Vehicle& vehicle, bool mode);
    void CreateTargetTruck();
    void SetTargetTruckCallbacks();
    void SetupRoadsideEvents();
    void RemoveCrates();
    void Cleanup(bool passed);

    // A fail that waits its 30 frames holds the mission to it: no state but
    // the failure is entered meanwhile, and no later fail replaces it.
    template <class Fn>
    void Go(const Fn& state) {
        if (mFailArmed == 0) SetState(state);
    }
    void ArmFail(int32_t kind);
    void ClearDestination();
    void VanCallbacks(bool criticalHit);
    void DropCrateWeapon();
    void GiveBackPlayer();
    void MoveCrate(int32_t slot, const sFixedVector& offset);

    uint8_t mFailArmed = 0;
};

void RegisterZhoA01Module();

}  // namespace zhoa01
