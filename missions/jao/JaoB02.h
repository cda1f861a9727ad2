#pragma once
// JAO_B02, the gang broken out of a police van: after the intro the player
// drives against the clock to an alley where a locked van stands under
// guard, breaks it open through the van game, gets clear of the blast that
// takes its rear doors off, and gathers the two goons who come out. With
// them he leaves the alley, picks up the gang's accountant (or, when he
// is killed, his briefcase), and drives everyone to the docks, where the
// outro's helicopter takes the gang away.
// The gang members are in JaoB02Triad.h, the police unit in
// JaoB02Police.h, the scenes in JaoB02Scenes.h.

#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/jao/JaoB02Police.h"
#include "missions/jao/JaoB02Scenes.h"
#include "missions/jao/JaoB02Triad.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/VehicleHandle.h"

namespace jaob02 {

inline constexpr uint32_t kMissionId = 965;
inline constexpr int32_t kDescriptor = 74;

inline constexpr int32_t kHelicopterModel = 3;
inline constexpr int32_t kVanModel = 4;
inline constexpr int32_t kPoliceCarModel = 18;

inline constexpr sFixedVector kVanSpot{-4436337, -4143596, 0};
inline constexpr int32_t kVanHeading = -5;
inline constexpr sFixedVector kAlleyRoutePoint{-4443095, -3951903, 0};
inline constexpr sFixedVector kDocksMarker{-3686195, -6506783, 0};
inline constexpr sFixedVector kAlleyCentre{-4427530, -4149535, 0};
inline constexpr sFixedVector kAlleyHalf{147210, 195092, 0};
inline constexpr sFixedVector kFiringCentre{-4451574, -4125532, 0};
inline constexpr sFixedVector kFiringHalf{80118, 172892, 0};
inline constexpr sFixedVector kAlarmCentre{-4436500, -4057252, 0};
inline constexpr sFixedVector kAlarmHalf{95519, 57713, 0};
inline constexpr sFixedVector kPreservedCarPoint{-4144947, -4156334, 0};
inline constexpr int32_t kPreservedCarHeading = -110;

inline constexpr int32_t kCountdownFrames = 1800;
inline constexpr int32_t kWarningFrame = 1320;

// Objectives and fail texts.
inline constexpr uint16_t kSmallCarHelp = 1335;
inline constexpr uint16_t kTimeWarningText = 1342;
inline constexpr uint16_t kAccountantFirstText = 1343;
inline constexpr uint16_t kAccountantAgainText = 1344;
inline constexpr uint16_t kBriefcaseFirstText = 1345;
inline constexpr uint16_t kBriefcaseAgainText = 1346;
inline constexpr uint32_t kGoonDeadText = 1348;
inline constexpr uint32_t kNoGoonLeftText = 1349;
inline constexpr uint32_t kOutOfTimeText = 1350;
inline constexpr uint32_t kGangLostText = 1351;
inline constexpr uint32_t kMoneySeizedText = 1352;

// The warning runs on a process of its own, so that the flow's state
// changes leave its timer armed.
class cTimeWarning : public cScriptProcess<cTimeWarning, 10u> {
public:
    cTimeWarning() = default;
    cTimeWarning(const cTimeWarning&) = delete;
    cTimeWarning& operator=(const cTimeWarning&) = delete;

    void Warning();
};

class cJAO_B02 : public cScriptProcess<cJAO_B02, 10u> {
public:
    cJAO_B02() = default;
    cJAO_B02(const cJAO_B02&) = delete;
    cJAO_B02& operator=(const cJAO_B02&) = delete;

    cIntro intro;
    cMidtro alleyScene;
    cOutro outro;
    ModelRequest helicopterModel;
    cCopUnit policeUnit;
    ModelRequest policeCarModel;
    Vehicle van;
    ModelRequest vanModel;
    cTriad goon1;
    cTriad goon2;
    cTriad accountant;
    uint8_t accountantTextShown = 0;
    uint8_t briefcaseTextShown = 0;
    uint8_t firstTextShowing = 0;
    uint8_t noGoonLeft = 0;
    Marker destinationMarker;
    Area getClearArea;
    Area alleyArea;
    Area firingArea;
    Area alarmArea;
    // Bound to the countdown, so it is declared before it.
    int32_t timerFrames = 0;
    HudCounter timer;
    cTimeWarning timeWarning;

    void Setup();
    void OnEnterState() override;

    void Setup_ResourcesLoaded();
    void Setup_IntroDone();
    void GLOBAL_PlayerDead();
    void GLOBAL_PlayerBusted();

    void GOTOALLEY();
    void GOTOALLEY_FirstGodTextDone();
    void GOTOALLEY_PlayerEntersVehicle();
    void GOTOALLEY_CleanUp();
    void GOTOALLEY_CopVanDead();
    void GOTOALLEY_OutOfTime();
    void GOTOALLEY_AlarmTriggered();
    void GOTOALLEY_InAlley();
    void ALLEYSCENE();
    void ALLEYSCENE_Done();
    void BUSTOUT();
    void BUSTOUT_AtDest();
    void BUSTOUT_Respray();
    void BUSTOUT_CleanUp();
    void BUSTOUT_CopVanDead();
    void BUSTOUTGAME();
    void BUSTOUTGAME_Done();
    void BUSTOUTGAME_CanReset();
    void BUSTOUTGAME_CopVanDead();
    void GETCLEAR();
    void GETCLEAR_PlayerIsClear();
    void BLAST();
    void BLAST_CreateGoon0();
    void BLAST_CreateGoon1();
    void BLAST_GoonDead();
    void GETGANG();
    void GETGANG_PickedUp();
    void GETGANG_LeftBehind();
    void GETGANG_LostGang();
    void GETGANG_GoonDead();
    void GETGANG_Respray();
    void GETGANG_AccountantDead();
    void ESCAPE();
    void ESCAPE_CarPrompt();
    void ESCAPE_LeftBehind();
    void ESCAPE_GoonDead();
    void ESCAPE_LeftArea();
    void ACCOUNTANT();
    void ACCOUNTANT_PickedUp();
    void ACCOUNTANT_LeftBehind();
    void ACCOUNTANT_Dead();
    void ACCOUNTANT_GoonDead();
    void ACCOUNTANT_Respray();
    void BRIEFCASE();
    void BRIEFCASE_Collected();
    void BRIEFCASE_LeftBehind();
    void BRIEFCASE_GoonDead();
    void BRIEFCASE_Respray();
    void DOCKS();
    void DOCKS_CleanUp();
    void DOCKS_AtDest();
    void DOCKS_LeftBehind();
    void DOCKS_GoonDead();
    void DOCKS_AccountantDead();
    void PASS();
    void PASS_OutroDone();
    void PASS_TimerWait();
    void FAIL_GOONDEAD();
    void FAIL_GOONDEAD_FadedOut();
    void FAIL_OUTOFTIME();
    void FAIL_OUTOFTIME_FadedOut();
    void FAIL_GOONLOST();
    void FAIL_GOONLOST_FadedOut();
    void FAIL_MONEYSEIZED();
    void FAIL_MONEYSEIZED_FadedOut();

    // The vehicle check of the gang's states: the small-car help shown for
    // a car of two seats or fewer, taken away for a larger one.
    void VehicleCheck();

private:
    sFixedVector BehindVan(int32_t units) const;
    bool BothGoonsInGroup() const;
    // The goons' reports for a state: left behind and dead to the members.
    void ArmGoons(const sScriptFn<cJAO_B02>& leftBehind, const sScriptFn<cJAO_B02>& dead);
    void AbandonScenes();
    void DeathCleanUp();
    void EndCleanUp();
    void FadeThen(const sScriptFn<cJAO_B02>& fadedOut);
    void Failed(uint32_t text);
    void Report(bool passed, uint32_t kind, uint32_t text);

};

// The module's row of the module table takes this module.
void RegisterJaoB02Module();

}  // namespace jaob02
