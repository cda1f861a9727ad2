/*
 * Runs one safehouse sale as a chain of script states. Start picks the nearest door and plays the
 * intro, CheckBuy decides on the purchase, and OutroFinished goes on to DoBuy or straight to
 * Finished. Each state before the last either sets its successor or hands over a callback that
 * leads there, so a branch that did neither would leave the game marked as busy. The beauty pass
 * runs beside these states and reports back only through the handle given to PlayOutro.
 */
#include "missions/main/SafehouseSale.h"

#include <string_view>

#include "engine/core/SaveGameMgr.h"
#include "gui/minigames/touch/PlayerControl.h"
#include "missions/main/SafehouseManager.h"
#include "script/runtime/CameraCommands.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/MissionControlCommands.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PadCommands.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/ScriptPlayer.h"

// The constexpr constructor lets this be initialised at compile time, so other static objects
// cannot meet it half built.
constinit CSafehouseSaleHandler gSafehouseSale;

void RegisterSafehouseSaleModule() { RegisterOverlayModule(kSafehouseSaleDescriptor, gSafehouseSale); }

namespace {

constexpr int32_t kFirstPlayer = 0;
// 99,999 units: farther than any door.
constexpr int64_t kNoDoorDistance = 409595904;
constexpr int32_t kEventNormalEnd = 27;
constexpr int32_t kEventSkipEnd = 28;

// The safehouse's number (index + 1) in at least two digits.
std::string SaleFileName(int32_t index, std::string_view ending) {
    const int32_t number = index + 1;
    std::string name = "CSS_Safehouse_";
    // Index 8 gives "CSS_Safehouse_09"; index 9 gives "CSS_Safehouse_10" and needs no zero.
    if (number >= 0 && number < 10) name += '0';
    name += std::to_string(number);
    name += ending;
    return name;
}

}  // namespace

// --- the beauty pass ----------------------------------------------------

cBeautyPass::cBeautyPass() : mContinue(*this) {}

cBeautyPass::~cBeautyPass() { mContinue.Clear(); }

bool cBeautyPass::HasSaleFiles(int32_t index) {
    // Index 0 is refused together with the values outside the list, which leaves 16 safehouses
    // with files.
    if (index < 1 || index >= kSafehouseCount) return false;
    return index != 4 && index != 6 && index != 7 && index != 9;
}

std::string cBeautyPass::IntroFileName(int32_t index) { return SaleFileName(index, ".seq"); }

std::string cBeautyPass::OutroFileName(int32_t index) { return SaleFileName(index, "Out.seq"); }

void cBeautyPass::PlayIntro(int32_t index) {
    // Stored even when no intro plays, because PlayOutro builds its file name from this index.
    mSafehouseIndex = static_cast<uint32_t>(index);
    // The locked safehouses are never for sale and have no tour: the sale
    // goes on without one.
    if (!HasSaleFiles(index)) return;
    mIntroSlot = LoadSequence(IntroFileName(index), kIntroMode);
    // A failed load leaves mIntroLoaded at 0, so PlayOutro will not try to stop a sequence that
    // never ran.
    if (mIntroSlot < 0) return;
    mIntroLoaded = 1;
    SetSequenceFlags(mIntroSlot, false, false);
    PlaySequence(mIntroSlot, kHeadingText, kHeadingStyle, false, true, true, true);
    SetRestoreCameraAtEnd(mIntroSlot, false);
}

void cBeautyPass::PlayOutro(const sCallbackHandle& handle) {
    ClearCallbacks();
    // The handle is stored before any branch that can reach Continue, which fires whatever is held
    // here.
    mContinue = handle;
    if (mIntroLoaded != 0) {
        // A repeating sequence starts again at its end; the intro is meant
        // to end here, so it stops repeating first.
        if (sSequence* intro = Slot(mIntroSlot)) intro->repeat = 0;
        StopSequence(mIntroSlot);
        mIntroLoaded = 0;
    }
    const auto index = static_cast<int32_t>(mSafehouseIndex);
    // A safehouse without files gets the same -1 as a failed load, so the branch below serves
    // both.
    mOutroSlot = HasSaleFiles(index) ? LoadSequence(OutroFileName(index), kOutroMode) : -1;
    if (mOutroSlot < 0) {
        // No outro will end: the sale goes on now.
        mOutroSlot = 0;
        SetState(MVK_SCRIPT_FN(cBeautyPass::Continue));
        return;
    }
    // Both ways of ending lead to the same state. With only one of them registered, the other
    // would leave the sale waiting forever.
    SetSequenceCallback(mOutroSlot, kEventNormalEnd, SeqMakeCallback(MVK_SCRIPT_FN(cBeautyPass::SequenceEnd)));
    SetSequenceCallback(mOutroSlot, kEventSkipEnd, SeqMakeCallback(MVK_SCRIPT_FN(cBeautyPass::SequenceEnd)));
    SetSequenceFlags(mOutroSlot, false, false);
    PlaySequence(mOutroSlot, kHeadingText, kHeadingStyle, false, false, true, true);
}

// The handle is not fired from here: Continue does it, as it does when there is no outro.
void cBeautyPass::SequenceEnd() { SetState(MVK_SCRIPT_FN(cBeautyPass::Continue)); }

void cBeautyPass::Continue() { mContinue.Fire(); }

// --- the sale -------------------------------------------------------------

int32_t cSafehouseSaleHandler::FindNearestDoor(const sFixedVector& point) {
    // 0 is also a real index, so Start tests the record for null instead of relying on this
    // result.
    if (!HasSafehouseManager()) return 0;
    const cSafehouseManager& safehouses = SafehouseManager();
    int64_t best = kNoDoorDistance;
    int32_t nearest = 0;
    for (int32_t index = 0; index < safehouses.SafehouseCount(); ++index) {
        const sFixedVector door = safehouses.Safehouse(index)->doorPoint;
        // The root is on the same scale as kNoDoorDistance, 4096 steps to the unit: 99,999 * 4096
        // = 409,595,904.
        const auto distance = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(DistanceSquared(point, door))));
        if (distance < best) {
            best = distance;
            nearest = index;
        }
    }
    return nearest;
}

// Needs a record. Start leaves for Finished when there is none, so the states that ask for the
// price have one.
int32_t cSafehouseSaleHandler::Price() const { return mRecord->price; }

void cSafehouseSaleHandler::Start() {
    SetMissionBusy(true);
    const ScriptPlayer& player = GetScriptPlayer(kFirstPlayer);
    mSafehouseIndex = FindNearestDoor(player.GetPosition());
    mRecord = HasSafehouseManager() ? SafehouseManager().Safehouse(mSafehouseIndex) : nullptr;
    ClearObjective();
    ClearAllObjectives();
    ClearScriptTexts();
    // mBuy needs no reset here, since CheckBuy sets it before OutroFinished reads it.
    mBought = 0;
    // Without the manager's records there is nothing to sell: the sale ends
    // as for a player out of play.
    if (player.IsWastedOrBusted() || mRecord == nullptr) {
        SetState(MVK_SCRIPT_FN(cSafehouseSaleHandler::Finished));
        return;
    }
    TakePlayerControl(1, 0);
    mBeautyPass.PlayIntro(mSafehouseIndex);
    SetPlayerInputLocked(GetPlayer(kFirstPlayer), true, kInputLockMode);
    // Money equal to the price is enough. A player who is short gets the help text instead of the
    // deed game, but both branches continue in CheckBuy, where the money test refuses him if he is
    // still short.
    if (player.GetMoney() < Price()) {
        FadeOut(GetPlayer(kFirstPlayer), 1, sCallbackHandle(), true, false);
        ShowHelpTextWithCallback(kCannotPayHelp, 0, false, true, 0, 0);
        SetWidescreen(GetPlayer(kFirstPlayer), false, 0);
        OnPadAction(GetPad(kFirstPlayer), kHelpDismissedAction,
                    MakeCallback(MVK_SCRIPT_FN(cSafehouseSaleHandler::CheckBuy)));
        return;
    }
    SetWidescreen(GetPlayer(kFirstPlayer), false, 0);
    player.StartDeedGame(MakeCallback(MVK_SCRIPT_FN(cSafehouseSaleHandler::CheckBuy)));
}

void cSafehouseSaleHandler::CheckBuy() {
    ClearCallbacks();
    ClearScriptTexts();
    ClearObjective();
    ClearHelp();
    // The money is looked at again: the deed game may have taken its time.
    mBuy = !IsMiniGameQuit() && GetScriptPlayer(kFirstPlayer).GetMoney() >= Price() ? 1 : 0;
    // The decision waits in mBuy while the outro plays; nothing is bought until OutroFinished
    // reads it.
    mBeautyPass.PlayOutro(MakeCallback(MVK_SCRIPT_FN(cSafehouseSaleHandler::OutroFinished)));
}

void cSafehouseSaleHandler::OutroFinished() {
    if (mBuy != 0) {
        SetState(MVK_SCRIPT_FN(cSafehouseSaleHandler::DoBuy));
    } else {
        SetState(MVK_SCRIPT_FN(cSafehouseSaleHandler::Finished));
    }
}

void cSafehouseSaleHandler::DoBuy() {
    // The safehouse is named by its door point, not its index. The gift mails make the same call
    // with true.
    SetSafehouseStateAt(mRecord->doorPoint, false);
    mBought = 1;
    if (SaveGameMgr().IsAutoSaveOn()) {
        // The save waits 30 frames after the purchase, and the module stays on until DoSave has
        // asked for it.
        WaitFrames(kSaveDelay, MakeCallback(MVK_SCRIPT_FN(cSafehouseSaleHandler::DoSave)));
    } else {
        SetState(MVK_SCRIPT_FN(cSafehouseSaleHandler::Finished));
    }
}

void cSafehouseSaleHandler::DoSave() {
    RequestAutosave();
    SetState(MVK_SCRIPT_FN(cSafehouseSaleHandler::Finished));
}

void cSafehouseSaleHandler::Finished() {
    RestorePlayerControl(0, 0);
    SetMissionBusy(false);
    // Switching the module off comes last, since the module holds this handler as its main
    // process.
    ToggleSafehouseSale(false);
}

// --- the module -------------------------------------------------------------

bool CSafehouseSaleHandler::Start() {
    auto* handler = new cSafehouseSaleHandler();
    // The module adopts the handler before its first state is set, so Handler() can already find
    // it when Start runs.
    AdoptMainProcess(handler);
    handler->SetState(MVK_SCRIPT_FN(cSafehouseSaleHandler::Start));
    return true;
}
