#include "gui/minigames/MiniGameApps.h"

#include "engine/foundation/RandomStreams.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/window/ThrowableItem.h"
#include "script/runtime/PdaScriptCommands.h"

namespace Gui {

// --- the gate-smash screens ---

bool cGateSmashApp::Init() {
    if (!cMiniGameApp::Init()) return false;
    mPadlock.Setup(mSprites.Frames(), mVariant, this);
    return true;
}

void cGateSmashApp::Update() {
    cPdaApp::Update();
    mPadlock.Update();
    if (mPadlock.IsBroken()) mSucceeded = 1;
    if (mPadlock.IsDone()) Finish(kResultPass);
}

// --- the dumpster stash ---

cThrowableItem* cDumpsterWeaponStashApp::AddItem(int32_t x, int32_t y, const sSpriteFrame* image) {
    const uint8_t id = GetFreeChildId();
    if (id == 0 || mItemCount > UINT8_MAX) return nullptr;
    const uint32_t throwSound = cThrowableItem::kFirstThrowSound + Random64B(cThrowableItem::kThrowSoundCount);
    auto* item = new cThrowableItem(id, this, x, y, nullptr, image, static_cast<uint8_t>(mItemCount), nullptr,
                                    cThrowableItem::kWobbleSound | (throwSound << 16));
    if (item == nullptr) return nullptr;
    if (AddOwnedChild(item) == 0) {
        delete item;
        return nullptr;
    }
    item->SetCallback(kGuiEventDrop, &OnItemThrown);
    ++mItemCount;
    return item;
}

cThrowableItem* cDumpsterWeaponStashApp::Item(int32_t index) const {
    for (int32_t i = 0; i < Capacity(); ++i) {
        auto* item = dynamic_cast<cThrowableItem*>(ChildAt(i));
        if (item != nullptr && item->ItemIndex() == index) return item;
    }
    return nullptr;
}

void cDumpsterWeaponStashApp::OnItemThrown(GuiEvent* event) {
    if (event == nullptr || event->sender == nullptr) return;
    if (auto* app = dynamic_cast<cDumpsterWeaponStashApp*>(event->sender->Parent())) ++app->mThrown;
}

void cDumpsterWeaponStashApp::SelectTouchedItem() {
    cThrowableItem* top = nullptr;
    for (int32_t i = 0; i < Capacity(); ++i) {
        auto* item = dynamic_cast<cThrowableItem*>(ChildAt(i));
        if (item == nullptr) continue;
        item->mSelected = 0;
        if (item->mTouched != 0 && item->State() != cThrowableItem::kThrown &&
            (top == nullptr || item->ItemIndex() > top->ItemIndex())) {
            top = item;
        }
    }
    if (top != nullptr) top->mSelected = 1;
}

void cDumpsterWeaponStashApp::Update() {
    SelectTouchedItem();
    cMiniGameApp::Update();
    if (!TouchState().HasEnded()) return;
    for (int32_t i = 0; i < Capacity(); ++i) {
        if (auto* item = dynamic_cast<cThrowableItem*>(ChildAt(i))) {
            item->mTouched = 0;
            item->mSelected = 0;
        }
    }
}

bool cSequenceScreenAnswers::TakeTap() {
    auto* screen = dynamic_cast<cTwoDSequenceApp*>(Pda().GetCurrentApp());
    if (screen == nullptr || !screen->WantsTap()) return false;
    screen->TakeTap();
    return true;
}

static_assert(iMiniGameResults::kBombDisposalApp == cBombDisposalApp::kAppId);
static_assert(iMiniGameResults::kTattooingApp == cTattooingApp::kAppId);
static_assert(iMiniGameResults::kSmashElectronicLockApp == cSmashElectronicLockApp::kAppId);
static_assert(iMiniGameResults::kWinchingApp == cWinchingApp::kAppId);
static_assert(iMiniGameResults::kSafeCrackingApp == cSafeCrackingApp::kAppId);
static_assert(iMiniGameResults::kBombPlantingApp == cBombPlantingApp::kAppId);

namespace {

// The current app when it is the game asked about; null otherwise.
template <class tApp>
const tApp* CurrentGame() {
    return dynamic_cast<const tApp*>(Pda().GetCurrentApp());
}

}  // namespace

uint8_t cMiniGameResultsAnswers::BombDisposalDone() const {
    const auto* app = CurrentGame<cBombDisposalApp>();
    return app != nullptr ? app->DoneByte() : 0;
}

int32_t cMiniGameResultsAnswers::TattooResult() const {
    const auto* app = CurrentGame<cTattooingApp>();
    return app != nullptr ? app->TattooResult() : 0;
}

uint8_t cMiniGameResultsAnswers::LockSmashDone() const {
    const auto* app = CurrentGame<cSmashElectronicLockApp>();
    return app != nullptr ? app->DoneByte() : 0;
}

int32_t cMiniGameResultsAnswers::WinchProgress() const {
    const auto* app = CurrentGame<cWinchingApp>();
    return app != nullptr ? app->Progress() : 0;
}

int32_t cMiniGameResultsAnswers::SafeCrackingState() const {
    const auto* app = CurrentGame<cSafeCrackingApp>();
    return app != nullptr ? app->GameState() : 0;
}

int32_t cMiniGameResultsAnswers::BombPlantingState() const {
    const auto* app = CurrentGame<cBombPlantingApp>();
    return app != nullptr ? app->GameState() : 0;
}

}  // namespace Gui
