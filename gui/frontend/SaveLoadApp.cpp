#include "gui/frontend/SaveLoadApp.h"

#include <array>

#include "engine/core/SaveGame.h"
#include "engine/core/SaveGameMgr.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/renderer/Fonts.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaTransition.h"
#include "gui/pda/TaskBar.h"

namespace Gui {

namespace {

constexpr int32_t kSlotLabelFont = 0;
constexpr int32_t kCentred = 1;
constexpr int32_t kDrawnAlways = 3;
constexpr uint8_t kPlainPaletteRow = 0;

}  // namespace

// --- the slot buttons ----------------------------------------------------------

bool cSaveSlotScreen::IsSlotUsed(int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) return false;
    std::array<uint8_t, kSaveHeaderSize> header{};
    return SaveGameMgr().ProbeSlot(slot, header);
}

bool cSaveSlotScreen::Init() {
    const bool made = cFrontendScreen::Init();
    // The buttons stand together in the middle of the area, below the
    // header.
    const sArea area = LayoutArea();
    const int32_t left = (area.width - kSlotWidth) / 2;
    const int32_t stack = kSlotCount * kSlotHeight + (kSlotCount - 1) * kSlotSpacing;
    const int32_t firstTop = (area.height - stack) / 2;
    const sSpriteFrame* plate = TaskBar().GetPdaSpriteFrame(kSlotFrame);
    const int32_t lineHeight = GetFontLineHeight(kSlotLabelFont);
    // The hint takes two lines above the first plate, as wide as the plates.
    if (const uint16_t* hint = HintText() != 0 ? MainText(HintText()) : nullptr) {
        const int32_t height = 2 * lineHeight;
        mHint = AddTextWindow(hint, kSlotLabelFont, left, firstTop - kSlotSpacing - height, kDrawnAlways, kSlotWidth,
                              height, kCentred, 0);
    }
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const uint32_t label = IsSlotUsed(slot) ? kSlotLabels[slot] : kEmptySlotLabel;
        const int32_t top = firstTop + slot * (kSlotHeight + kSlotSpacing);
        // The plate comes after its label: a layer draws its newest sprite
        // first, so the label reads on the plate.
        const uint8_t id = AddTextWindow(MainText(label), kSlotLabelFont, left, top + (kSlotHeight - lineHeight) / 2,
                                         kDrawnAlways, kSlotWidth, lineHeight, kCentred, 0);
        const uint8_t plateId = plate != nullptr ? AddSpriteWindow(plate, left, top, kDrawnAlways, kSlotWidth,
                                                                   kSlotHeight, kPlainPaletteRow)
                                                 : 0;
        mSlotPlates[slot] = plateId;
        mSlotButtons[slot] = id;
        mSlotLabels[slot] = label;
        for (const uint8_t window : {plateId, id}) {
            if (cWnd* child = window != 0 ? GetChildById(window) : nullptr) {
                child->SetCallback(kGuiEventClick, &cSaveSlotScreen::OnSlot);
            }
        }
    }
    return made;
}

void cSaveSlotScreen::OnSlot(GuiEvent* event) {
    auto* screen = dynamic_cast<cSaveSlotScreen*>(Pda().GetCurrentApp());
    if (screen == nullptr || event == nullptr || event->sender == nullptr) return;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const auto takes = [&](uint8_t id) { return id != 0 && screen->GetChildById(id) == event->sender; };
        if (takes(screen->mSlotButtons[slot]) || takes(screen->mSlotPlates[slot])) {
            screen->ChooseSlot(slot);
            return;
        }
    }
}

// --- load, save, delete --------------------------------------------------------

cPauseLoadSaveDelApp::cPauseLoadSaveDelApp() : cSaveSlotScreen(kAppId, TitleOf(sMode)), mMode(sMode) {}

uint32_t cPauseLoadSaveDelApp::TitleOf(int32_t mode) {
    switch (mode) {
        case kSave: return kSaveTitle;
        case kDelete: return kDeleteTitle;
        default: return kLoadTitle;
    }
}

bool cPauseLoadSaveDelApp::Init() {
    // The mode is taken again: the pause menu writes it just before the
    // screen is asked for.
    mMode = sMode;
    SetTitleTextId(TitleOf(mMode));
    return cSaveSlotScreen::Init();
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

// --- the auto-save slot ----------------------------------------------------------

bool cAutoSaveSelectApp::ChooseSlot(int32_t slot) {
    if (slot < 0 || slot >= kSlotCount) return false;
    uint8_t* settings = SaveGameRecord().bytes + savegame::kSettings;
    uint32_t word = ReadLittleEndian32(settings) | savegame::kSettingAutoSaveOn;
    word = slot == 1 ? word | savegame::kSettingAutoSaveSlot : word & ~savegame::kSettingAutoSaveSlot;
    WriteLittleEndian32(settings, word);
    // Choosing is choosing a new game: the world start then resets the
    // record without looking for a save to load, and keeps these two bits.
    SaveGameMgr().SetAutoloadPending(false);
    Pda().LoadApp(cPda::kHudAppId);
    return true;
}

void cAutoSaveSelectApp::GoBack() {
    // The save system decides at the world start as it would without the
    // screen: the newest valid save, or a new game with auto-save off.
    Pda().LoadApp(cPda::kHudAppId);
}

}  // namespace Gui
