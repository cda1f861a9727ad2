#include "gui/frontend/SaveLoadApp.h"

#include <array>

#include "engine/core/SaveGameMgr.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaTransition.h"
#include "gui/pda/TaskBar.h"

namespace Gui {

namespace {

constexpr uint32_t kSlotLabels[cPauseLoadSaveDelApp::kSlotCount] = {75, 76};
constexpr uint32_t kEmptySlotLabel = 79;
constexpr int32_t kSlotLabelFont = 0;
constexpr int32_t kSlotLabelWidth = 240;
constexpr int32_t kSlotLabelHeight = 40;
constexpr int32_t kCentred = 1;

}  // namespace

cPauseLoadSaveDelApp::cPauseLoadSaveDelApp() : cFrontendScreen(kAppId, TitleOf(sMode)), mMode(sMode) {}

uint32_t cPauseLoadSaveDelApp::TitleOf(int32_t mode) {
    switch (mode) {
        case kSave: return kSaveTitle;
        case kDelete: return kDeleteTitle;
        default: return kLoadTitle;
    }
}

bool cPauseLoadSaveDelApp::IsSlotUsed(int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) return false;
    std::array<uint8_t, kSaveHeaderSize> header{};
    return SaveGameMgr().ProbeSlot(slot, header);
}

bool cPauseLoadSaveDelApp::Init() {
    // The mode is taken again: the pause menu writes it just before the
    // screen is asked for.
    mMode = sMode;
    SetTitleTextId(TitleOf(mMode));
    const bool made = cFrontendScreen::Init();
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const uint32_t label = IsSlotUsed(slot) ? kSlotLabels[slot] : kEmptySlotLabel;
        const int32_t y = kFirstSlotY + slot * kSlotSpacing;
        const uint8_t id = AddTextWindow(MainText(label), kSlotLabelFont, kSlotButtonX - kSlotLabelWidth / 2, y, 0,
                                         kSlotLabelWidth, kSlotLabelHeight, kCentred, 0);
        mSlotButtons[slot] = id;
        if (cWnd* window = id != 0 ? GetChildById(id) : nullptr) {
            window->SetCallback(kGuiEventClick, &cPauseLoadSaveDelApp::OnSlot);
        }
    }
    return made;
}

bool cPauseLoadSaveDelApp::ChooseSlot(int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) return false;
    switch (mMode) {
        case kLoad:
            if (!IsSlotUsed(slot)) return false;
            // The loading animation loads the slot on its way to the HUD.
            Pda().LoadApp(cPda::kHudAppId, nullptr, slot == 0 ? kAppReturnLoadSlot0 : kAppReturnLoadSlot1);
            return true;
        case kSave:
            if (!SaveGameMgr().SaveGame(slot, false)) return false;
            OnBack(nullptr);
            return true;
        case kDelete:
            SaveGameMgr().DeleteSlot(slot);
            OnBack(nullptr);
            return true;
        default:
            return false;
    }
}

void cPauseLoadSaveDelApp::OnSlot(GuiEvent* event) {
    auto* screen = dynamic_cast<cPauseLoadSaveDelApp*>(Pda().GetCurrentApp());
    if (screen == nullptr || event == nullptr || event->sender == nullptr) return;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        if (screen->mSlotButtons[slot] != 0 && screen->GetChildById(screen->mSlotButtons[slot]) == event->sender) {
            screen->ChooseSlot(slot);
            return;
        }
    }
}

}  // namespace Gui
