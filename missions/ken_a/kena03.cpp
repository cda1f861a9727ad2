/*
 * Runs a drug-dealing mission as a chain of states: the player fetches goods from the apartment,
 * sells them to one dealer, reads a mail, buys from a second dealer and stashes what he bought.
 * States arm callbacks on areas, vehicles, timers and screens, and small SetStateTo methods turn
 * those callbacks into the next state. Entering a state drops the earlier callbacks, so each state
 * arms what it needs, while OnEnterState renews the death and arrest watch. dealIndex selects the
 * dealer, place and texts for the shared deal states. Pass and fail both go through MissionCleanup
 * before the result is reported.
 */
#include "missions/ken_a/kena03.h"

#include <algorithm>

#include "engine/renderer/TextTable.h"
#include "missions/ambient/AmbDealerHandler.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/ContextHelp.h"
#include "script/runtime/GpsRouteCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/MissionEnd.h"
#include "script/runtime/PdaMailCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/ScriptSwitches.h"
#include "script/runtime/ScriptText.h"
#include "script/runtime/TradeCommands.h"

CKEN_A03 gKEN_A03("CKEN_A03");

// The cast is not checked at run time: it holds as long as the module's main process is a
// cKEN_A03. A null pointer stays null, so callers have to allow for that.
kena03::cKEN_A03* KenA03Process() { return static_cast<kena03::cKEN_A03*>(gKEN_A03.MainProcess()); }

void RegisterKenA03Module() { kena::RegisterModule(kena03::kMissionId, gKEN_A03); }

namespace kena03 {

namespace {

constexpr int32_t kFirstPlayer = 0;
constexpr int32_t kObjectiveFrames = 210;
constexpr int32_t kCentredColour = 1;
constexpr int32_t kRouteColour = 11;
constexpr int32_t kEmailHelpShownFrames = 600;
constexpr int32_t kTradeHelpFrames = 240;
constexpr int32_t kTakenUnits = 4;
constexpr int32_t kStashTakenUnits = 30;
constexpr int32_t kStashedUnits = 5;
constexpr int32_t kStashedPrice = 20;
constexpr int32_t kSoldBasePrice = 25;
constexpr int32_t kCleanupUnits = 50;
constexpr int32_t kFleeObjectiveFrames = 210;
constexpr int32_t kFadeFrames = 15;
constexpr uint8_t kByteOff = 0;
constexpr uint8_t kByteOn = 100;
// PDA tutorials the flow starts.
constexpr int32_t kTutorialNone = 0;
constexpr int32_t kTutorialSafehouse = 1;
constexpr int32_t kTutorialDone = 3;
constexpr int32_t kTutorialSell = 9;
constexpr int32_t kTutorialBuy = 10;
constexpr int32_t kMapTutorialStep = 4;
// The no-money message: the colour code before its second line, and the
// line's room.
constexpr uint16_t kMessageColour = 0xFF03;
constexpr size_t kMessageUnits = 256;
constexpr int32_t kBigMessageFont = 3;

const ScriptPlayer& Player() { return GetScriptPlayer(kFirstPlayer); }
bool IsAlive(const Entity& entity) { return entity.IsValid() && entity.IsAlive(); }
void ShowObjective(uint16_t textId) { PrintObjective(textId, kObjectiveFrames, true, true); }
void ShowCentred(uint16_t textId) { PrintCentredText(textId, 0, kObjectiveFrames, kCentredColour); }

// The edge of the range counts as inside. The range is widened before it is multiplied, since
// 50000 times 50000 is 2500000000 and would not fit in 32 signed bits.
bool IsPlayerWithin(const sFixedVector& point, int32_t range) {
    return DistanceSquared(Player().GetPosition(), point) <= static_cast<int64_t>(range) * range;
}

}  // namespace

// --- start and the frame's watch --------------------------------------------

void cKEN_A03::Launch() {
    // The row is used without a null test, so kMissionId must have a row in the module table
    // before the mission is launched.
    LoadMissionText(kena::FindModuleRow(kMissionId)->textTable);
    // The process object is global, so its flags are put back here; otherwise a second run would
    // start with the first one's answers.
    failReason = kFailNone;
    firstVisitDone = 0;
    emailObjectiveGiven = 0;
    emailHelpShowing = 0;
    Player().SetPercentParam(10);
    // Holds the wanted level to 1 for the first deal. MidtroFinished raises the cap to 6, which
    // EndMidtro2 needs for its level of 2.
    Player().SetMaxWantedLevel(1);
    SetPlayerByteG(kFirstPlayer, kByteOff);
    ContextHelp().SetHold(true);
    for (const int32_t goods : {kGoodsA, kGoodsB, kSoldGoods}) TakeGoods(goods, kTakenUnits, false);
    // The stash is emptied before the five units are added. kSoldGoods is in this list too, so in
    // the other order the removal of up to 30 units would take the new ones as well.
    for (const int32_t goods : {kGoodsA, kGoodsB, kGoodsC, kSoldGoods}) RemoveStashedGoods(goods, kStashTakenUnits);
    AddStashedGoods(kSoldGoods, kStashedUnits, kStashedPrice);
    SetDealerNetworkParam44(1);
    SetGoodsPrice(kSoldGoods, kSoldBasePrice);
    // A player out of play at a state entry takes the death path, which
    // reports (0, 0, 0): the pass and the delayed fails, which would send
    // nothing for him, never run then.
    NameEndPaths(MVK_SCRIPT_FN(cKEN_A03::PlayerDeadOrBusted), MVK_SCRIPT_FN(cKEN_A03::Failed));
    SetState(MVK_SCRIPT_FN(cKEN_A03::WaitDoIntro));
}

// Arms the death and arrest watch afresh for each state while the player is up. If he is already
// lost and that has not been reported, the mission goes to Failed instead.
void cKEN_A03::OnEnterState() {
    if (kena::IsPlayerUp()) {
        kena::ArmDeathAndArrest(*this, kena::eDeathWatch::kWhilePlayerUp,
                                MVK_SCRIPT_FN(cKEN_A03::PlayerDeadOrBusted),
                                MVK_SCRIPT_FN(cKEN_A03::PlayerDeadOrBusted));
        return;
    }
    // The test for Failed keeps that state from entering itself again and again, since its own
    // entry comes through here too.
    if (kena::IsPlayerLostUnreported() && !IsEntering(MVK_SCRIPT_FN(cKEN_A03::Failed))) {
        SetState(MVK_SCRIPT_FN(cKEN_A03::Failed));
    }
}

// Starts the delayed help for a step unless it is marked as shown. The range tests come first and
// guard the array index; a step outside the table skips the lookup and is always shown. With
// shown[1] set, a second visit to NearSafehouse brings no help.
void cKEN_A03::HelpStep(int32_t step) {
    help.step = step;
    if (step >= 0 && step < cHelpTextManager::kSteps && help.shown[static_cast<size_t>(step)] != 0) return;
    help.ShowAfter(kHelpDelayFrames);
}

// Works on the dealer that dealIndex selects. The deal states call it again on each entry, because
// the state change dropped the earlier callbacks, and they test first that he is alive.
void cKEN_A03::ArmDealerHandles() {
    const Ped& ped = Dealer().ped;
    ped.OnDeath(MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToWaitBeforeDealerDead)));
    ped.OnDamaged(MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToWaitBeforeDealerAttacked)));
    Dealer().fledHandle = MakeCallback(MVK_SCRIPT_FN(cKEN_A03::DealerFled));
}

// --- the opening and the apartment ------------------------------------------

void cKEN_A03::WaitDoIntro() { WaitFrames(15, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToDoIntro))); }

// Callbacks name a plain method like this one, which then enters the state through SetState.
// Naming DoIntro itself would run its body without the clearing and arming that a state entry
// brings.
void cKEN_A03::SetStateToDoIntro() { SetState(MVK_SCRIPT_FN(cKEN_A03::DoIntro)); }

// Entered as a state, which clears the process's callbacks and arms the
// death and arrest watch again: cleared by hand here, as the flow has it,
// the watch would be off for the whole opening scene and a death in it
// would go unreported until the scene ended.
void cKEN_A03::DoIntro() {
    intro.done = MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToLoadResources));
    intro.SetState(MVK_SCRIPT_FN(cIntro::Begin));
}

void cKEN_A03::SetStateToLoadResources() { SetState(MVK_SCRIPT_FN(cKEN_A03::LoadResources)); }

void cKEN_A03::LoadResources() {
    // models and kModels are matched by position, so kModels needs at least as many entries.
    // DoMidtro2 later picks the police car by its slot, so the order matters too.
    for (size_t i = 0; i < models.size(); ++i) models[i].Request(kModels[i]);
    StartPdaTutorial(kTutorialNone);
    OnModelsLoaded(MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToGoToApartment)));
}

void cKEN_A03::SetStateToGoToApartment() { SetState(MVK_SCRIPT_FN(cKEN_A03::GoToApartment)); }

void cKEN_A03::GoToApartment() {
    // A dealer may stand already: during the first deal GoToDeal still watches the apartment's
    // exit, and a player who put his goods back is sent through NearSafehouse to here.
    dealers[0].Cleanup();
    SetGpsRouteToPoint(kApartmentRoutePoint, false, kTextApartmentRoute, kRouteColour);
    UpdateSafehouseMarkers(true, 0);
    // The title and the full objective come once in a run; later entries give a shorter reminder.
    // The help marks are cleared on the first visit, ahead of HelpStep(0), so the first help can
    // show.
    if (firstVisitDone != 0) {
        ShowObjective(kTextApartmentAgain);
    } else {
        ShowCentred(kTextApartmentFirst);
        ShowObjective(kTextGoToApartment);
        firstVisitDone = 1;
        help.shown.fill(0);
    }
    safehouseArea.SetCentreRadius(kApartmentPoint, kApartmentRadius);
    HelpStep(0);
    Player().OnEnterArea(safehouseArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToNearSafehouse)));
}

void cKEN_A03::SetStateToNearSafehouse() { SetState(MVK_SCRIPT_FN(cKEN_A03::NearSafehouse)); }

void cKEN_A03::NearSafehouse() {
    ClearGpsRoute(true);
    // The same area object is resized, so arriving is judged by kApartmentRadius and leaving by
    // kApartmentLeaveRadius.
    safehouseArea.SetCentreRadius(kApartmentPoint, kApartmentLeaveRadius);
    ShowObjective(IsPlayerWithin(kApartmentPoint, kApartmentNearRange) ? kTextApartmentNear : kTextApartmentFar);
    help.ClearCallbacks();
    HelpStep(1);
    Player().OnLeaveArea(safehouseArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToGoToApartment)));
    // The goods are counted when he comes out of the apartment, not when he goes in, because only
    // then has he finished with the stash.
    SetSafehouseExitHandle(MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToPlayerExitingSafehouse)));
}

void cKEN_A03::SetStateToPlayerExitingSafehouse() { SetState(MVK_SCRIPT_FN(cKEN_A03::PlayerExitingSafehouse)); }

void cKEN_A03::PlayerExitingSafehouse() {
    // Control is held for the 60 frames until the count and given back by the first line of
    // CheckPlayerHasTheDrugs, whichever way the count turns out.
    Player().SetControlLock(0, 1);
    help.ClearCallbacks();
    ClearObjective();
    ContextHelp().DismissHelp();
    ClearGpsRoute(true);
    Dealer().RemoveMarkers();
    WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToCheckPlayerHasTheDrugs)));
}

void cKEN_A03::SetStateToCheckPlayerHasTheDrugs() { SetState(MVK_SCRIPT_FN(cKEN_A03::CheckPlayerHasTheDrugs)); }

void cKEN_A03::CheckPlayerHasTheDrugs() {
    Player().SetControlLock(1, 1);
    // The call fills in amount and price. Anything short of kSoldUnits sends him back to the
    // apartment; having more than enough is accepted.
    GetCarriedGoods(kSoldGoods, amount, price);
    if (amount < kSoldUnits) {
        SetState(MVK_SCRIPT_FN(cKEN_A03::NearSafehouse));
        return;
    }
    StartPdaTutorial(kTutorialDone);
    SetMapTutorialStep(kMapTutorialStep);
    dealIndex = 0;
    SetState(MVK_SCRIPT_FN(cKEN_A03::SetupDrugDeal));
}

// --- the deals --------------------------------------------------------------

void cKEN_A03::SetStateToSetupDrugDeal() { SetState(MVK_SCRIPT_FN(cKEN_A03::SetupDrugDeal)); }

void cKEN_A03::SetupDrugDeal() {
    // Measured once on entry. GoToDeal uses it to skip the outer ring for a player who is already
    // close.
    nearDeal = IsWithinDistance(Player().GetPosition(), DealPoint(), kNearDealRange) ? 1 : 0;
    // A living dealer is kept. The second one, for instance, was already made by ShowEmail, and
    // creating him again would replace him.
    if (!IsAlive(Dealer().ped)) Dealer().Create(dealIndex);
    if (dealIndex == 0) {
        HelpStep(2);
        SetDealerEntry(kDealer0Site, true);
    } else {
        HelpStep(3);
        SetDealerEntry(kDealer1Site, true);
    }
    SetState(MVK_SCRIPT_FN(cKEN_A03::GoToDeal));
}

void cKEN_A03::SetStateToGoToDeal() { SetState(MVK_SCRIPT_FN(cKEN_A03::GoToDeal)); }

// Approaches in two rings. From afar it arms the outer one, kNearDealRange; crossing that
// re-enters this state, which then arms the inner one, kAtDealRadius. Inside the inner ring he
// goes on to LeaveCar or ArrivedAtDeal.
void cKEN_A03::GoToDeal() {
    ClearAllHelp();
    if (nearDeal != 0) {
        ClearGpsRoute(true);
        help.ClearCallbacks();
        dealArea.SetCentreRadius(DealPoint(), kAtDealRadius);
        // Someone already inside would have no edge left to cross, so this case is tested directly
        // instead of being left to OnEnterArea.
        if (dealArea.ContainsEntity(Player().GetEntity(), kFixedOne)) {
            // The new state starts here; what follows is armed for it.
            if (Player().GetVehicle().IsValid()) {
                SetState(MVK_SCRIPT_FN(cKEN_A03::LeaveCar));
            } else {
                SetState(MVK_SCRIPT_FN(cKEN_A03::ArrivedAtDeal));
            }
        } else {
            Player().OnEnterArea(dealArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToCheckIfInCar)));
            ShowObjective(kTextDealNear);
        }
    } else {
        // Set before the watch is armed, so that the next entry takes the near branch and does not
        // arm the outer ring again.
        nearDeal = 1;
        dealArea.SetCentreRadius(DealPoint(), kNearDealRange);
        Player().OnEnterArea(dealArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToGoToDeal)));
        ShowObjective(dealIndex == 1 ? kTextGoToDeal1 : kTextGoToDeal0);
    }
    dealerCam.SetActive(false);
    if (IsAlive(Dealer().ped)) {
        Dealer().ShowMarkers(true);
        if (dealIndex == 1) Dealer().AddSecondMarker();
        ArmDealerHandles();
    }
    // In the first deal the goods come from the stash, so a visit to the apartment can change what
    // he carries. The exit watch sends him through the count again.
    if (dealIndex == 0) {
        SetSafehouseExitHandle(MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToPlayerExitingSafehouse)));
    }
}

void cKEN_A03::SetStateToCheckIfInCar() { SetState(MVK_SCRIPT_FN(cKEN_A03::CheckIfInCar)); }

void cKEN_A03::CheckIfInCar() {
    if (Player().GetVehicle().IsValid()) {
        SetState(MVK_SCRIPT_FN(cKEN_A03::LeaveCar));
    } else {
        SetState(MVK_SCRIPT_FN(cKEN_A03::ArrivedAtDeal));
    }
}

void cKEN_A03::SetStateToLeaveCar() { SetState(MVK_SCRIPT_FN(cKEN_A03::LeaveCar)); }

void cKEN_A03::LeaveCar() {
    ClearAllHelp();
    dealerCam.SetActive(false);
    ShowObjective(kTextLeaveCar);
    // Wider or narrower than the arrival ring, this radius is the one whose edge ends the meeting:
    // leaving it goes back to GoToDeal, and getting out of the car goes on to ArrivedAtDeal.
    dealArea.SetCentreRadius(DealPoint(), kDealRadius);
    if (IsAlive(Dealer().ped)) ArmDealerHandles();
    Player().OnLeaveArea(dealArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToGoToDeal)));
    Player().OnExitVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetSetToArrivedAtDeal)));
}

void cKEN_A03::SetSetToArrivedAtDeal() { SetState(MVK_SCRIPT_FN(cKEN_A03::ArrivedAtDeal)); }

void cKEN_A03::ArrivedAtDeal() {
    ClearAllObjectives();
    ClearObjective();
    // The trade starts from this help text's callback and not from a timer of the state, so the
    // help is what carries the flow on.
    ShowHelpTextWithCallback(kTextTradeHelp, kTradeHelpFrames, true, true, 0, 0,
                             MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToStartTrade)));
    dealerCam.SetActive(true);
    dealArea.SetCentreRadius(DealPoint(), kDealRadius);
    WaitFrames(kObjectiveFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::DisplayTradeGodText)));
    if (IsAlive(Dealer().ped)) ArmDealerHandles();
    Player().OnLeaveArea(dealArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToGoToDeal)));
    Player().OnEnterVehicle(MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToLeaveCar)));
}

void cKEN_A03::DisplayTradeGodText() { ShowObjective(dealIndex == 1 ? kTextTrade1 : kTextTrade0); }

void cKEN_A03::SetStateToStartTrade() { SetState(MVK_SCRIPT_FN(cKEN_A03::StartTrade)); }

void cKEN_A03::StartTrade() {
    ClearAllHelp();
    help.ClearCallbacks();
    // Read once, so that the test for too little money and the size of the offer below use the
    // same sum.
    const int32_t money = Player().GetMoney();
    // Only buying needs money. Having exactly kMinimumMoney also fails, since the comparison
    // includes it.
    if (dealIndex == 1 && money <= kMinimumMoney) {
        SetState(MVK_SCRIPT_FN(cKEN_A03::WaitBeforeNoMoneyFail));
        return;
    }
    Player().SetControlState(true, true);
    if (dealIndex == 1) {
        // The old stock goes first, so that this offer is all there is: CheckWhetherTradingDone
        // takes an empty stock of kBoughtGoods to mean that he has bought the lot. A player below
        // kFullOfferMoney gets the smaller offer and can still finish that way.
        ResetDealerStock();
        AddDealerOffer(kBoughtGoods, money >= kFullOfferMoney ? kSoldUnits : kFewUnits, kOfferPrice);
        StartPdaTutorial(kTutorialBuy);
    } else {
        StartPdaTutorial(kTutorialSell);
    }
    SetPdaWhiteFadeTransition(true);
    const sCallbackHandle closed = MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToCheckWhetherTradingDone));
    if (dealIndex == 1) {
        StartDealerTrade(closed, kDealer1Id, 1, 0, 0, 0);
    } else {
        StartDealerTrade(closed, kDealer0Id, 2, 0, 0, 0);
    }
}

void cKEN_A03::SetStateToCheckWhetherTradingDone() { SetState(MVK_SCRIPT_FN(cKEN_A03::CheckWhetherTradingDone)); }

// The two deals are judged from opposite sides. The sale is done when the player carries none of
// kSoldGoods, the purchase when the dealer has none of kBoughtGoods left; a part trade leads back
// to the deal.
void cKEN_A03::CheckWhetherTradingDone() {
    dealerCam.SetActive(false);
    StartPdaTutorial(kTutorialDone);
    ClearAllHelp();
    if (dealIndex == 1) {
        GetDealerStock(kBoughtGoods, amount, price);
        if (amount == 0) {
            SetState(MVK_SCRIPT_FN(cKEN_A03::DoMidtro2));
            return;
        }
    } else {
        GetCarriedGoods(kSoldGoods, amount, price);
        if (amount == 0) {
            SetState(MVK_SCRIPT_FN(cKEN_A03::DoMidtro1));
            return;
        }
    }
    // Goods left to trade: the deal again, once the screen is back.
    const sCallbackHandle again = MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetSetToArrivedAtDeal));
    // On a dark screen the fade-in brings the deal back through its callback, and the return keeps
    // ArrivedAtDeal from being entered a second time below.
    if (kena::IsScreenFadedOut({})) {
        FadeIn(GetPlayer(kFirstPlayer), kFadeFrames, again, true, true);
        return;
    }
    SetSetToArrivedAtDeal();
}

// --- the first scene and the mail -------------------------------------------

void cKEN_A03::DoMidtro1() {
    // The trade screen may have left the display dark already, so the instant fade-out is made
    // only when it is needed.
    if (!kena::IsScreenFadedOut({})) FadeOut(GetPlayer(kFirstPlayer), 0, sCallbackHandle(), true, true);
    ClearObjective();
    ClearAllObjectives();
    ClearGpsRoute(true);
    Dealer().RemoveMarkers();
    Player().SetControlState(false, false);
    midtro1.done = MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToMidtroFinished));
    midtro1.SetState(MVK_SCRIPT_FN(cMidtro1::Begin));
}

void cKEN_A03::SetStateToMidtroFinished() { SetState(MVK_SCRIPT_FN(cKEN_A03::MidtroFinished)); }

void cKEN_A03::MidtroFinished() {
    Player().SetMaxWantedLevel(6);
    // Addressed as dealers[0], not through Dealer(), which from the next line on means the second
    // dealer.
    dealers[0].WalkAway();
    dealIndex = 1;
    WaitFrames(150, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToShowEmail)));
}

void cKEN_A03::SetStateToShowEmail() { SetState(MVK_SCRIPT_FN(cKEN_A03::ShowEmail)); }

void cKEN_A03::ShowEmail() {
    ShowCentred(kTextEmailCame);
    Dealer().Create(1);
    if (IsAlive(Dealer().ped)) {
        // The second dealer stands at his place long before the player is sent there, and his
        // death and damage callbacks are not armed until GoToDeal. EmailNowRead takes the
        // protection and the collision mode back.
        Dealer().ped.SetProofs(true, true, true, true, true, true, true, true, false);
        Dealer().ped.SetCollisionMode(1);
    }
    SendEmail(kMailSender, kTextEmailSubject, kTextEmailBody, 0, true, true, false);
    SetState(MVK_SCRIPT_FN(cKEN_A03::WaitForEmailToBeRead));
}

void cKEN_A03::SetStateToWaitForEmailToBeRead() { SetState(MVK_SCRIPT_FN(cKEN_A03::WaitForEmailToBeRead)); }

// Polls by entering itself as a state every kEmailPollFrames. The flag for the objective is a
// field, so the text is given once and not at every poll.
void cKEN_A03::WaitForEmailToBeRead() {
    if (IsEmailRead(kTextEmailSubject)) {
        ClearObjective();
        ClearAllObjectives();
        ClearAllHelp();
        WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToEmailNowRead)));
        return;
    }
    if (emailObjectiveGiven == 0) {
        ShowObjective(kTextReadEmail);
        emailObjectiveGiven = 1;
    }
    // The help waits while an objective text of that type is up. emailHelpShowing is set only if
    // ShowHelp reports success, so a refused text is tried again at the next poll.
    if (emailHelpShowing == 0 && !IsObjectiveTextType4() &&
        ContextHelp().ShowHelp(kTextEmailHelp, false, kEmailHelpShownFrames, true)) {
        emailHelpShowing = 1;
        WaitFrames(kEmailHelpFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::ResetHelpTextBool)));
    }
    WaitFrames(kEmailPollFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToWaitForEmailToBeRead)));
}

void cKEN_A03::ResetHelpTextBool() { emailHelpShowing = 0; }

void cKEN_A03::SetStateToEmailNowRead() { SetState(MVK_SCRIPT_FN(cKEN_A03::EmailNowRead)); }

void cKEN_A03::EmailNowRead() {
    // Failed sets these bytes back to 0; after a pass they stay at 1.
    SetEmailProgressBytes(1);
    if (IsAlive(Dealer().ped)) {
        Dealer().ped.SetProofs(false, false, false, false, false, false, false, false, false);
        Dealer().ped.SetCollisionMode(0);
    }
    SetState(MVK_SCRIPT_FN(cKEN_A03::SetupDrugDeal));
}

// --- the second scene and the way back --------------------------------------

void cKEN_A03::DoMidtro2() {
    ClearObjective();
    ClearAllObjectives();
    ClearGpsRoute(true);
    Dealer().RemoveMarkers();
    Player().SetControlState(false, false);
    // Both spots are cleared before the dealer and the player are placed on them, so that nothing
    // removable stands in the way.
    clearArea1.SetCentreRadius(kDealPoints[1], kClearRadius);
    clearArea1.Clear(true, false, false, false, false);
    clearArea2.SetCentreRadius(cMidtro2::kPlayerPoint, kClearRadius);
    clearArea2.Clear(true, false, false, false, false);
    Player().SetPosition(cMidtro2::kPlayerPoint, 1);
    if (IsAlive(Dealer().ped)) Dealer().ped.SetPosition(kDealPoints[1], 1);
    Dealer().facePlayer = 0;
    // Whatever the scene's own model slot held is let go before the new request. The index comes
    // from the mission's police slot, which LoadResources has already loaded.
    midtro2.carModel.Release();
    midtro2.carModel.Request(models[kPoliceModelSlot].GetIndex());
    midtro2.done = MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToEndMidtro2));
    // The scene gets the mission's own dealer and does not make one. StopScenes therefore only
    // resets this reference, while the people made for the first scene are deleted.
    midtro2.dealer = Dealer().ped;
    midtro2.SetState(MVK_SCRIPT_FN(cMidtro2::Begin));
}

void cKEN_A03::SetStateToEndMidtro2() { SetState(MVK_SCRIPT_FN(cKEN_A03::EndMidtro2)); }

void cKEN_A03::EndMidtro2() {
    Dealer().Cleanup();
    ShowCentred(kTextBackToApartment);
    // Raises the level to 2 and never lowers it: a player at 0 or 1 ends up at 2, one already at 3
    // keeps his 3.
    if (Player().GetWantedLevel() <= 1) Player().SetWantedLevel(2, true, true, true);
    SetState(MVK_SCRIPT_FN(cKEN_A03::GotoSafehouse));
}

void cKEN_A03::GotoSafehouse() {
    StartPdaTutorial(kTutorialSafehouse);
    SetGpsRouteToPoint(kApartmentRoutePoint, false, kTextApartmentRoute, kRouteColour);
    UpdateSafehouseMarkers(true, 0);
    HelpStep(5);
    ignoreManager.StartIgnoreManager();
    safehouseArea.SetCentreRadius(kApartmentPoint, kApartmentRadius);
    // Held back for 30 frames so that the objective does not arrive together with the centred text
    // from EndMidtro2.
    WaitFrames(30, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::WaitBeforeGivingObjective)));
    Player().OnEnterArea(safehouseArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToNearSafehouseAtEnd)));
}

void cKEN_A03::WaitBeforeGivingObjective() { ShowObjective(kTextStashBought); }

void cKEN_A03::SetStateToNearSafehouseAtEnd() { SetState(MVK_SCRIPT_FN(cKEN_A03::NearSafehouseAtEnd)); }

void cKEN_A03::NearSafehouseAtEnd() {
    help.ClearCallbacks();
    ClearGpsRoute(true);
    // EnterSafehouse is a state of its own so that a player who comes out with goods left can be
    // sent back to it without the route and help being cleared again.
    SetState(MVK_SCRIPT_FN(cKEN_A03::EnterSafehouse));
}

void cKEN_A03::EnterSafehouse() {
    ShowObjective(kTextEnterApartment);
    SetSafehouseExitHandle(MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToPlayerExitingSafehouseAtEnd)));
}

void cKEN_A03::SetStateToPlayerExitingSafehouseAtEnd() {
    SetState(MVK_SCRIPT_FN(cKEN_A03::PlayerExitingSafehouseAtEnd));
}

void cKEN_A03::PlayerExitingSafehouseAtEnd() {
    Player().SetControlLock(0, 1);
    // The pursuit ends once he has been in the apartment, even if the goods turn out not to be
    // stashed yet.
    Player().SetWantedLevel(0, false, true, true);
    ClearObjective();
    ContextHelp().DismissHelp();
    WaitFrames(60, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToCheckPlayerHasStashedTheDrugs)));
}

void cKEN_A03::SetStateToCheckPlayerHasStashedTheDrugs() {
    SetState(MVK_SCRIPT_FN(cKEN_A03::CheckPlayerHasStashedTheDrugs));
}

void cKEN_A03::CheckPlayerHasStashedTheDrugs() {
    Player().SetControlLock(1, 1);
    ClearAllHelp();
    ClearObjective();
    GetCarriedGoods(kBoughtGoods, amount, price);
    // A single unit still carried sends him back in; the mission passes only at zero.
    if (amount != 0) {
        SetState(MVK_SCRIPT_FN(cKEN_A03::EnterSafehouse));
        return;
    }
    SetState(MVK_SCRIPT_FN(cKEN_A03::Passed));
}

// --- the ends ---------------------------------------------------------------

void cKEN_A03::MissionCleanup() {
    // Runs for a pass and for a fail from any state, so nothing here may rely on a dealer, scene
    // or mail having been made.
    RemoveEmail(kMailSender, kTextEmailSubject, kTextEmailBody);
    StartPdaTutorial(kTutorialDone);
    ClearDealerTips();
    ClearAllHelp();
    ClearAllObjectives();
    ClearObjective();
    ClearGpsRoute(true);
    dealerCam.SetActive(false);
    help.ClearCallbacks();
    ClearGpsRoute(true);
    dealers[0].Cleanup();
    dealers[1].Cleanup();
    ResetDealerStock();
    // Takes what the mission put into play, up to 50 units of each kind, so that he does not keep
    // it after the end.
    for (const int32_t goods : {kGoodsA, kSoldGoods, kBoughtGoods}) TakeGoods(goods, kCleanupUnits, false);
    SetDealerNetworkParam44(0);
    ignoreManager.ClearCallbacks();
    Player().SetControlState(false, false);
    midtro2.CleanupCops();
    SetPlayerByteG(kFirstPlayer, kByteOn);
    // The apartment's marker highlighted on the way there goes back to
    // the plain owned marker, as a run that never highlighted it leaves it.
    UpdateSafehouseMarkers(false, 0);
    StopScenes();
}

void cKEN_A03::StopScenes() {
    // An end inside a scene leaves its own people behind.
    intro.ClearCallbacks();
    midtro1.ClearCallbacks();
    midtro1.camera.ClearCallbacks();
    if (midtro1.camera.prop.IsValid()) midtro1.camera.prop.Delete(0);
    if (midtro1.walker.IsValid()) midtro1.walker.Delete(0);
    midtro2.ClearCallbacks();
    if (midtro2.dealer.IsValid()) midtro2.dealer.Reset();
}

void cKEN_A03::Passed() {
    // The clean-up comes before the result, so that the mission's markers, texts and people are
    // gone when it is reported.
    MissionCleanup();
    if (!kena::EndPassedUnlessWastedOrBusted()) EnterDeathPath();
}

// Shared by the three waits before a fail. It ends the deal at once while the reason is shown only
// after kFailWaitFrames; the full clean-up still follows in Failed.
void cKEN_A03::ClearDealState() {
    ClearAllHelp();
    ClearAllObjectives();
    ClearObjective();
    ClearGpsRoute(true);
    dealerCam.SetActive(false);
    help.ClearCallbacks();
    ClearGpsRoute(true);
    dealers[0].Cleanup();
    dealers[1].Cleanup();
}

void cKEN_A03::FailFor(int32_t reason) {
    // The first reason stands and later ones are ignored. A player who is wasted or busted is left
    // to the death path, which reports no reason.
    if (Player().IsWastedOrBusted() || failReason != kFailNone) return;
    // Stored before the state is entered, because Failed chooses its message from it.
    failReason = reason;
    SetState(MVK_SCRIPT_FN(cKEN_A03::Failed));
}

void cKEN_A03::SetStateToWaitBeforeDealerDead() { SetState(MVK_SCRIPT_FN(cKEN_A03::WaitBeforeDealerDead)); }

void cKEN_A03::WaitBeforeDealerDead() {
    ClearDealState();
    WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToDealerDead)));
}

void cKEN_A03::SetStateToDealerDead() { SetState(MVK_SCRIPT_FN(cKEN_A03::DealerDead)); }

void cKEN_A03::DealerDead() { FailFor(kFailDealerKilled); }

void cKEN_A03::SetStateToWaitBeforeDealerAttacked() { SetState(MVK_SCRIPT_FN(cKEN_A03::WaitBeforeDealerAttacked)); }

void cKEN_A03::WaitBeforeDealerAttacked() {
    // Whether the dealer still stood when he was hit, before the clean-up
    // lets him go.
    const bool standing = IsAlive(Dealer().ped);
    // A hit that kills also counts as damage, so a dealer no longer alive here leads to the killed
    // message and not the attacked one. ClearDealState does not clear this process's own
    // callbacks, so the wait armed before it survives.
    WaitFrames(kFailWaitFrames, standing ? MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToDealerAttacked))
                                         : MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToDealerDead)));
    ClearDealState();
}

void cKEN_A03::SetStateToDealerAttacked() { SetState(MVK_SCRIPT_FN(cKEN_A03::DealerAttacked)); }

void cKEN_A03::DealerAttacked() { FailFor(kFailDealerAttacked); }

void cKEN_A03::WaitBeforeNoMoneyFail() {
    ClearDealState();
    WaitFrames(kFailWaitFrames, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToNoMoneyFail)));
}

void cKEN_A03::SetStateToNoMoneyFail() { SetState(MVK_SCRIPT_FN(cKEN_A03::NoMoneyFail)); }

void cKEN_A03::NoMoneyFail() { FailFor(kFailNoMoney); }

// No rule of the dealers fires their fled handle (the dealer's check only
// keeps him turned to the player); the state is kept as the flow has it.
void cKEN_A03::DealerFled() {
    ClearAllHelp();
    dealerCam.SetActive(false);
    ShowObjective(kTextDealerFled);
    PrintObjective(kTextFleeArea, kFleeObjectiveFrames, false, true);
    fleeArea.SetCentreRadius(DealPoint(), kFleeRadius);
    Player().OnLeaveArea(fleeArea, MakeCallback(MVK_SCRIPT_FN(cKEN_A03::SetStateToSetupDrugDeal)));
}

void cKEN_A03::PlayerDeadOrBusted() { SetState(MVK_SCRIPT_FN(cKEN_A03::Failed)); }

void cKEN_A03::Failed() {
    // Drops the death and arrest watch armed on entry, which could otherwise enter this state
    // again during the clean-up.
    ClearCallbacks();
    RemoveEmail(kMailSender, kTextEmailSubject, kTextEmailBody);
    SetEmailProgressBytes(0);
    MissionCleanup();
    switch (failReason) {
        case kFailDealerKilled: EndMission(false, kena::kKindMissionReason, kTextDealerKilled); return;
        case kFailDealerAttacked: EndMission(false, kena::kKindMissionReason, kTextDealerAttacked); return;
        case kFailNoMoney: {
            // Filled with zeros and one unit longer than the room for text. The colour code takes
            // index 0 and the text at most 1 to 255, so a zero always ends the line, even when the
            // text is cut short.
            std::array<uint16_t, kMessageUnits + 1> line{};
            line[0] = kMessageColour;
            size_t at = 1;
            for (const uint16_t* text = ScriptTextById(kTextNoMoney); text != nullptr && *text != 0 &&
                                                                        at < kMessageUnits;
                 ++text) {
                line[at++] = *text;
            }
            ShowBigMessageText(ScriptTextById(kTextFailHeading), line.data(), kBigMessageFont, kNoMoneyMessageFrames,
                               true, true, false);
            // The message is already on screen, so the mission ends with its own kind and no text
            // id.
            EndMission(false, kKindOwnMessage, 0);
            return;
        }
        // Death or arrest arrives here with failReason still kFailNone and ends the mission
        // without a message.
        default: EndMission(false, kena::kKindNone, 0); return;
    }
}

}  // namespace kena03
