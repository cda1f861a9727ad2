#pragma once
// JAO_A04, Bao's escort: the player rides in Bao's three-car convoy, is
// ambushed in a street, fights his way with Bao and his two guards through a
// district held by enemies, and brings Bao alive to a club. The mission
// fails when the player dies or is arrested, or when Bao dies.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/jao/JaoA04Enemies.h"
#include "missions/jao/JaoA04Escort.h"
#include "missions/jao/JaoA04Manager.h"
#include "missions/jao/JaoA04Scenes.h"
#include "script/runtime/CollectiveHandle.h"
#include "script/runtime/DynamicPropHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaoa04 {

inline constexpr uint32_t kMissionId = 962;
inline constexpr int32_t kDescriptor = 71;

inline constexpr sFixedVector kIntroAreaCentre{-5765120, 4063232, 0};
inline constexpr sFixedVector kIntroAreaHalf{112640, 32768, 0};
inline constexpr sFixedVector kAmbushAreaCentre{-6789120, 4945920, 0};
inline constexpr sFixedVector kAmbushAreaHalf{522240, 399360, 0};
inline constexpr sFixedVector kClub{-7979253, 4975452, 0};
inline constexpr int32_t kClubRadius = 12288;
inline constexpr sFixedVector kClubPropSpot{-8038031, 5026037, 0};

// The Bao watch: back within the near distance or found by the trigger, lost
// beyond the far one.
inline constexpr int32_t kBaoNear = 81920;
inline constexpr int32_t kBaoFound = 71680;
inline constexpr int32_t kBaoFar = 184320;
inline constexpr int32_t kEscapeReach = 20480;
inline constexpr int32_t kEscapeFrames = 150;
inline constexpr uint32_t kBaoDeadText = 1338;

class cJAO_A04 : public cScriptProcess<cJAO_A04, 10u> {
public:
    cJAO_A04() = default;
    cJAO_A04(const cJAO_A04&) = delete;
    cJAO_A04& operator=(const cJAO_A04&) = delete;

    DynamicProp clubProp;
    cCutscene_Intro intro;
    cCutscene_Ambush ambush;
    cCutscene_Outro outro;
    cMissionManager missionManager;
    cRoadBlock roadBlock;
    cAIBao bao;
    cAIGuard firstGuard;
    cAIGuard secondGuard;
    Collective playerGroup;
    Vehicle convoyCar;
    Vehicle spareCar;
    uint8_t baoLeftBehind = 0;
    uint8_t escaped = 0;
    std::array<ModelRequest, 5> models{};
    Area introArea;
    Area ambushArea;
    Marker clubMarker;

    void Launch();
    void OnEnterState() override;
    void WatchBao(bool armTriggers);
    void SetObjective(bool saveBao, bool toClub);
    void Cleanup(bool atClub);
    void FinishMission(bool passed);

    void Callback_StartIntro();
    void Callback_IntroDone();
    void Callback_ShowAmbush();
    void Callback_PostSetup();
    void WaitForEntityDeletion();
    void Callback_AmbushDone();
    void State_InitialAttack();
    void KillRocketMan();
    void EscapeAlley();
    void State_EscapeAlley();
    void State_GoToClub();
    void State_SaveBao();
    void Callback_FoundBao();
    void Callback_LeftBao();
    void Callback_NewArea();
    void Callback_Escaped();
    void Callback_AtClub();
    void OutroDone();
    void State_Passed();
    void MissionPassed();
    void Callback_DeadOrBusted();
    void State_FailGeneric();
    void Callback_BaoKilled();
    void State_FailBaoDead();

private:
    std::array<cAIGuard*, 2> Guards() { return {&firstGuard, &secondGuard}; }
    void ArmDeathWatch();
    void GoOnFromBao();
    // The battle's set-up: Bao and the guards taken over from the ambush,
    // then the district's data.
    void TakeOverEscorts();
    void LoadBattle();

    // A fail or the pass has reported; nothing reports again.
    uint8_t mEnded = 0;
    // The battle set-up has run once.
    uint8_t mSetUp = 0;
};

// The module's row of the module table takes this module.
void RegisterJaoA04Module();

}  // namespace jaoa04
