/*
 * Turns the race module's menu into tappable text lines and carries the player's answer back. Init
 * builds the text of the entries in mLines and notes their window ids in mLineIds, through which a
 * tapped window is later matched to its entry. Pad and touch events reach static handlers, which
 * look up the current app and pass on to MoveSelection, TapLine or Confirm. Confirm and GoBack
 * share mAnswered, so once one answer is taken the other does nothing until Init clears it.
 */
#include "gui/frontend/RaceSelectApp.h"

#include <cstdio>

#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/pda/Pda.h"
#include "gui/window/SpriteWindow.h"

namespace Gui {

namespace {

constexpr int32_t kFont = 0;
constexpr int32_t kListX = 40;
constexpr int32_t kListY = 70;
constexpr int32_t kLineHeight = 36;
constexpr int32_t kLineWidth = 400;
constexpr float kSelectedAlpha = 1.0f;
constexpr float kPlainAlpha = 0.6f;

// A negative id means no text and has to stop here, since the cast would turn -1 into 4294967295.
// The mission's table is asked first, so its entry wins over a main-table entry with the same id.
const uint16_t* NameText(int32_t id) {
    if (id < 0) return nullptr;
    if (const uint16_t* text = cTextTable::GetEntry(GetMissionTextTable(), static_cast<uint32_t>(id))) return text;
    return cTextTable::GetEntry(GetMainTextTable(), static_cast<uint32_t>(id));
}

}  // namespace

bool cSinglePlayerRaceSelectApp::Init() {
    const bool made = cFrontendScreen::Init();
    PlaceOnScreen();
    const sRaceSelectMenu& menu = RaceSelectMenu();
    mEntryCount = menu.entryCount;
    // A preselection past the end falls back to the last entry: index 5 of 3 entries becomes 2. An
    // empty list gives -1, which Confirm and PreviewPointCount test for.
    mSelection = mEntryCount > 0 ? std::min<int32_t>(menu.selectedIndex, mEntryCount - 1) : -1;
    mAnswered = 0;
    for (int32_t i = 0; i < mEntryCount; ++i) {
        const sRaceSelectEntry& entry = menu.entries[static_cast<size_t>(i)];
        tLine& line = mLines[static_cast<size_t>(i)];
        // Emptied first, so that an entry without a name still has a terminated string for the
        // laps to be appended to.
        line[0] = 0;
        if (const uint16_t* name = NameText(entry.nameTextId)) WideStrCopy(line, name, line.size());
        char laps[24];
        std::snprintf(laps, sizeof(laps), " (%d)", entry.laps);
        std::array<uint16_t, 24> lapsText{};
        WideFromAscii(laps, lapsText);
        WideStrAppend(line, lapsText.data(), line.size());
        const uint8_t id = AddTextWindow(line.data(), kFont, kListX, kListY + i * kLineHeight, 0, kLineWidth,
                                         kLineHeight, 0, 0);
        mLineIds[static_cast<size_t>(i)] = id;
        if (cWnd* window = id != 0 ? GetChildById(id) : nullptr) {
            window->SetCallback(kGuiEventClick, &cSinglePlayerRaceSelectApp::OnLine);
        }
    }
    SetCallback(kGuiEventPadUp, &cSinglePlayerRaceSelectApp::OnUp);
    SetCallback(kGuiEventPadUp + 1, &cSinglePlayerRaceSelectApp::OnDown);
    SetCallback(kGuiEventPadAccept, &cSinglePlayerRaceSelectApp::OnAccept);
    HighlightSelection();
    return made;
}

const uint16_t* cSinglePlayerRaceSelectApp::EntryLine(int32_t index) const {
    if (index < 0 || index >= mEntryCount) return nullptr;
    return mLines[static_cast<size_t>(index)].data();
}

int32_t cSinglePlayerRaceSelectApp::PreviewPointCount() const {
    if (mSelection < 0) return 0;
    return RaceSelectMenu().entries[static_cast<size_t>(mSelection)].previewPointCount;
}

void cSinglePlayerRaceSelectApp::HighlightSelection() {
    for (int32_t i = 0; i < mEntryCount; ++i) {
        auto* window = dynamic_cast<cSpriteWindow*>(GetChildById(mLineIds[static_cast<size_t>(i)]));
        if (cSprite* sprite = window != nullptr ? window->GetSprite() : nullptr) {
            sprite->SetAlpha(i == mSelection ? kSelectedAlpha : kPlainAlpha);
        }
    }
}

void cSinglePlayerRaceSelectApp::TapLine(int32_t index) {
    if (index < 0 || index >= mEntryCount) return;
    // On the touch screen a first tap picks the course, a second one on it
    // takes it, as the pad's up, down and accept do.
    if (index == mSelection) {
        Confirm();
        return;
    }
    mSelection = index;
    HighlightSelection();
}

void cSinglePlayerRaceSelectApp::MoveSelection(int32_t step) {
    if (mEntryCount == 0) return;
    // In C++ the remainder keeps the sign of its left side, so the count is added before the
    // second one: from entry 0 of 5, step -1 gives -1, then 4, and stays 4.
    mSelection = ((mSelection + step) % mEntryCount + mEntryCount) % mEntryCount;
    HighlightSelection();
}

bool cSinglePlayerRaceSelectApp::Confirm() {
    if (mAnswered != 0 || mSelection < 0) return false;
    // mAnswered is set only after the entry was accepted, so a refused choice leaves the screen
    // open for another try or for going back.
    if (!SelectRaceSelectEntry(mSelection)) return false;
    mAnswered = 1;
    Leave();
    return true;
}

void cSinglePlayerRaceSelectApp::GoBack() {
    if (mAnswered != 0) return;
    mAnswered = 1;
    CancelRaceSelectMenu();
    Leave();
}

void cSinglePlayerRaceSelectApp::Leave() {
    // A switch that is already pending is kept and not replaced by the HUD request.
    if (!Pda().IsSwitchPending()) Pda().LoadApp(cPda::kHudAppId);
}

void cSinglePlayerRaceSelectApp::OnUp(GuiEvent* /*event*/) {
    if (auto* screen = dynamic_cast<cSinglePlayerRaceSelectApp*>(Pda().GetCurrentApp())) screen->MoveSelection(-1);
}

void cSinglePlayerRaceSelectApp::OnDown(GuiEvent* /*event*/) {
    if (auto* screen = dynamic_cast<cSinglePlayerRaceSelectApp*>(Pda().GetCurrentApp())) screen->MoveSelection(1);
}

void cSinglePlayerRaceSelectApp::OnLine(GuiEvent* event) {
    auto* screen = dynamic_cast<cSinglePlayerRaceSelectApp*>(Pda().GetCurrentApp());
    if (screen == nullptr || event == nullptr || event->sender == nullptr) return;
    for (int32_t i = 0; i < screen->mEntryCount; ++i) {
        const uint8_t id = screen->mLineIds[static_cast<size_t>(i)];
        // Id 0 marks a line that got no window, so it is skipped before the lookup.
        if (id != 0 && screen->GetChildById(id) == event->sender) {
            screen->TapLine(i);
            return;
        }
    }
}

void cSinglePlayerRaceSelectApp::OnAccept(GuiEvent* /*event*/) {
    if (auto* screen = dynamic_cast<cSinglePlayerRaceSelectApp*>(Pda().GetCurrentApp())) screen->Confirm();
}

}  // namespace Gui
