#pragma once
// KEN_A03: the first trades. The player fetches five units of a good from
// the apartment's stash, sells them to a first dealer on the trade screen,
// reads a mail, buys another good from a second dealer, sees two police
// officers arrive (they attack after the scene) and stashes what he bought
// at the apartment. A dealer killed or attacked, or too little money for
// the second deal, fails it.
//
//   RegisterKenA03Module();   // the shell's wiring; the director starts it

#include <array>
#include <cstdint>

#include "missions/ambient/AmbDealer.h"
#include "missions/ken_a/KenAFrame.h"
#include "missions/ken_a/kena03people.h"
#include "missions/ken_a/kena03scenes.h"
#include "script/runtime/Location.h"
#include "script/runtime/ModelRequest.h"

namespace kena03 {

inline constexpr uint32_t kMissionId = 947;

// The goods of the economy the mission moves, by their name text ids.
inline constexpr int32_t kGoodsA = 1096;
inline constexpr int32_t kGoodsB = 1098;
inline constexpr int32_t kGoodsC = 1100;
inline constexpr int32_t kSoldGoods = 1102;
inline constexpr int32_t kBoughtGoods = 1106;

// The mission's texts (its own table) it names apart from the help steps.
inline constexpr uint16_t kTextApartmentFirst = 1337;
inline constexpr uint16_t kTextBackToApartment = 1338;
inline constexpr uint16_t kTextEmailCame = 1339;
inline constexpr uint16_t kTextGoToApartment = 1340;
inline constexpr uint16_t kTextApartmentFar = 1341;
inline constexpr uint16_t kTextApartmentNear = 1342;
inline constexpr uint16_t kTextGoToDeal0 = 1343;
inline constexpr uint16_t kTextGoToDeal1 = 1344;
inline constexpr uint16_t kTextDealerFled = 1345;
inline constexpr uint16_t kTextStashBought = 1346;
inline constexpr uint16_t kTextTrade0 = 1348;
inline constexpr uint16_t kTextDealNear = 1350;
inline constexpr uint16_t kTextTrade1 = 1351;
inline constexpr uint16_t kTextEnterApartment = 1352;
inline constexpr uint16_t kTextApartmentAgain = 1353;
inline constexpr uint16_t kTextFleeArea = 1354;
inline constexpr uint16_t kTextLeaveCar = 1356;
inline constexpr uint16_t kTextDealerKilled = 1357;
inline constexpr uint16_t kTextApartmentRoute = 1358;
inline constexpr uint16_t kTextDealerAttacked = 1359;
inline constexpr uint16_t kTextEmailHelp = 1360;
inline constexpr uint16_t kTextReadEmail = 1361;
inline constexpr uint16_t kTextEmailBody = 1387;
inline constexpr uint16_t kTextEmailSubject = 1485;
// Global texts.
inline constexpr uint16_t kTextTradeHelp = 356;
inline constexpr uint16_t kTextFailHeading = 92;
inline constexpr uint16_t kTextNoMoney = 1010;
inline constexpr int32_t kMailSender = 1017;
// The end report's kind after the mission showed its own message.
inline constexpr uint32_t kKindOwnMessage = 4;

inline constexpr sFixedVector kApartmentRoutePoint{1521049, 99328, 0};

class cKEN_A03 : public cScriptProcess<cKEN_A03, 10> {
public:
    static constexpr int32_t kFailNone = 0;
    static constexpr int32_t kFailDealerKilled = 1;
    static constexpr int32_t kFailDealerAttacked = 2;
    static constexpr int32_t kFailNoMoney = 3;
    static constexpr std::array<int32_t, 3> kModels{0, 18, 67};
    static constexpr int32_t kPoliceModelSlot = 1;
    static constexpr int32_t kNearDealRange = 81920;
    static constexpr int32_t kAtDealRadius = 24576;
    static constexpr int32_t kDealRadius = 32768;
    static constexpr int32_t kFleeRadius = 409600;
    static constexpr int32_t kApartmentRadius = 163840;
    static constexpr int32_t kApartmentLeaveRadius = 204800;
    static constexpr int32_t kApartmentNearRange = 81920;
    static constexpr int32_t kClearRadius = 20480;
    static constexpr int32_t kSoldUnits = 5;
    static constexpr int32_t kFewUnits = 1;
    static constexpr int32_t kFullOfferMoney = 25;
    static constexpr int32_t kMinimumMoney = 4;
    static constexpr int32_t kOfferPrice = 5;
    static constexpr int32_t kFailWaitFrames = 30;
    static constexpr int32_t kNoMoneyMessageFrames = 90;
    static constexpr int32_t kHelpDelayFrames = 210;
    static constexpr int32_t kEmailHelpFrames = 750;
    static constexpr int32_t kEmailPollFrames = 10;
    static constexpr int32_t kDealer0Id = 1033;
    static constexpr int32_t kDealer1Id = 1017;
    static constexpr int32_t kDealer0Site = 18;
    static constexpr int32_t kDealer1Site = 2;

    cKEN_A03() = default;
    cKEN_A03(const cKEN_A03&) = delete;
    cKEN_A03& operator=(const cKEN_A03&) = delete;

    // The mission's start.
    void Launch();
    void OnEnterState() override;

    // --- states and callbacks ---
    void WaitDoIntro();
    void SetStateToDoIntro();
    void DoIntro();
    void SetStateToLoadResources();
    void LoadResources();
    void SetStateToGoToApartment();
    void GoToApartment();
    void SetStateToNearSafehouse();
    void NearSafehouse();
    void SetStateToPlayerExitingSafehouse();
    void PlayerExitingSafehouse();
    void SetStateToCheckPlayerHasTheDrugs();
    void CheckPlayerHasTheDrugs();
    void SetupDrugDeal();
    void SetStateToGoToDeal();
    void GoToDeal();
    void SetStateToCheckIfInCar();
    void CheckIfInCar();
    void SetStateToLeaveCar();
    void LeaveCar();
    void SetSetToArrivedAtDeal();
    void ArrivedAtDeal();
    void DisplayTradeGodText();
    void SetStateToStartTrade();
    void StartTrade();
    void SetStateToCheckWhetherTradingDone();
    void CheckWhetherTradingDone();
    void DoMidtro1();
    void SetStateToMidtroFinished();
    void MidtroFinished();
    void SetStateToShowEmail();
    void ShowEmail();
    void SetStateToWaitForEmailToBeRead();
    void WaitForEmailToBeRead();
    void ResetHelpTextBool();
    void SetStateToEmailNowRead();
    void EmailNowRead();
    void DoMidtro2();
    void SetStateToEndMidtro2();
    void EndMidtro2();
    void GotoSafehouse();
    void WaitBeforeGivingObjective();
    void SetStateToNearSafehouseAtEnd();
    void NearSafehouseAtEnd();
    void EnterSafehouse();
    void SetStateToPlayerExitingSafehouseAtEnd();
    void PlayerExitingSafehouseAtEnd();
    void SetStateToCheckPlayerHasStashedTheDrugs();
    void CheckPlayerHasStashedTheDrugs();
    void Passed();
    void SetStateToWaitBeforeDealerDead();
    void WaitBeforeDealerDead();
    void SetStateToDealerDead();
    void DealerDead();
    void SetStateToWaitBeforeDealerAttacked();
    void WaitBeforeDealerAttacked();
    void SetStateToDealerAttacked();
    void DealerAttacked();
    void WaitBeforeNoMoneyFail();
    void SetStateToNoMoneyFail();
    void NoMoneyFail();
    void DealerFled();
    void SetStateToSetupDrugDeal();
    void PlayerDeadOrBusted();
    void Failed();

    void MissionCleanup();

    std::array<cMissionDealer, kDealCount> dealers;
    cIntro intro;
    cMidtro1 midtro1;
    cMidtro2 midtro2;
    cHelpTextManager help;
    std::array<ModelRequest, 3> models;
    Area safehouseArea;
    Area fleeArea;
    Area dealArea;
    int32_t amount = 0;
    int32_t price = 0;
    Area clearArea1;
    Area clearArea2;
    uint8_t firstVisitDone = 0;
    uint8_t nearDeal = 0;
    int32_t dealIndex = 0;
    cMissionIgnoreManager ignoreManager;
    uint8_t emailObjectiveGiven = 0;
    uint8_t emailHelpShowing = 0;
    cDealerCam dealerCam;
    int32_t failReason = 0;

private:
    cMissionDealer& Dealer() { return dealers[static_cast<size_t>(dealIndex)]; }
    const sFixedVector& DealPoint() const { return kDealPoints[static_cast<size_t>(dealIndex)]; }
    // Help step n: the sequencer's step set, and its text due in 210
    // frames unless it was shown.
    void HelpStep(int32_t step);
    // The dealer's death, damage and flight lead to the mission's states.
    void ArmDealerHandles();
    // What the three delayed fails clear before their wait.
    void ClearDealState();
    // The scenes stopped where an end finds them.
    void StopScenes();
    // The delayed fail: the first reason recorded wins.
    void FailFor(int32_t reason);
};

}  // namespace kena03

using CKEN_A03 = kena::tModule<kena03::cKEN_A03>;
extern CKEN_A03 gKEN_A03;
// The running mission's main process; null while the module is not running.
kena03::cKEN_A03* KenA03Process();
// Puts the module in its row of the module table; the shell's wiring calls
// it.
void RegisterKenA03Module();
