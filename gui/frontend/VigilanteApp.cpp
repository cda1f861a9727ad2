/*
 * Lists the vigilante job's offers, shows details of the selected one and hands the outcome back
 * when the screen closes. Init copies the offers and builds the lines; moving or tapping changes
 * mSelection, and ShowDetails then rebuilds the detail windows and the highlight. Confirm merely
 * records the choice in mConfirmed and asks for the HUD. DeInit is where the job gets the answer,
 * so leaving by another way reports kNoSelection unless a choice was confirmed before.
 */
#include "gui/frontend/VigilanteApp.h"

#include <cstdio>

#include "engine/core/Entity.h"
#include "engine/core/Game.h"
#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "engine/vehicles/Vehicle.h"
#include "gui/pda/Pda.h"
#include "gui/window/SpriteWindow.h"
#include "script/runtime/MapQueries.h"

namespace Gui {

namespace {

constexpr int32_t kFont = 0;
constexpr int32_t kListX = 40;
constexpr int32_t kListY = 60;
constexpr int32_t kLineHeight = 28;
constexpr int32_t kLineWidth = 400;
constexpr int32_t kDetailsX = 80;
constexpr int32_t kDetailsY = 160;
constexpr float kSelectedAlpha = 1.0f;
constexpr float kPlainAlpha = 0.6f;
// The map entries' packing: 13 bits per axis, offset so the city fits.
constexpr uint32_t kAxisMask = 0x1FFF;
constexpr int32_t kOffsetX = 3540;
constexpr int32_t kOffsetY = 2520;
constexpr int32_t kFixedOne = 4096;
const uint16_t kSeparator[] = {' ', '-', ' ', 0};
const uint16_t kOnFoot[] = {'-', 0};

// The job's texts come from its own table, loaded as the mission table;
// the rest from the main table.
const uint16_t* JobText(int32_t id) {
    if (id < 0) return nullptr;
    if (const uint16_t* text = cTextTable::GetEntry(GetMissionTextTable(), static_cast<uint32_t>(id))) return text;
    return cTextTable::GetEntry(GetMainTextTable(), static_cast<uint32_t>(id));
}

// Unpacks x from the low 13 bits and y from the next 13, shifts both by the offsets and scales
// them to fixed point. For 24580000 the fields are 4000 and 3000, which give 460 and 480 units,
// stored as 1884160 and 1966080. Height is not packed and is set to 0.
sFixedVector OfferPosition(uint32_t packed) {
    const int32_t x = static_cast<int32_t>(packed & kAxisMask) - kOffsetX;
    const int32_t y = static_cast<int32_t>((packed >> 13) & kAxisMask) - kOffsetY;
    return {x * kFixedOne, y * kFixedOne, 0};
}

void SetLine(std::span<uint16_t> line, const char* ascii) { WideFromAscii(ascii, line); }

}  // namespace

bool cVigilanteApp::Init() {
    const bool made = cFrontendScreen::Init();
    PlaceOnScreen();
    // The screen works on its own copy: the job may add offers for its next
    // visit while this one closes.
    const sVigilanteComputer& computer = VigilanteComputer();
    mOfferCount = computer.offerCount;
    mOffers = computer.offers;
    mSelection = mOfferCount > 0 ? 0 : kNoSelection;
    mConfirmed = kNoSelection;
    mHandedOver = 0;
    for (int32_t i = 0; i < mOfferCount; ++i) {
        tLine& line = mLines[static_cast<size_t>(i)];
        line[0] = 0;
        if (const uint16_t* text = JobText(mOffers[static_cast<size_t>(i)].textId)) WideStrCopy(line, text, line.size());
        const int32_t zone = GetNavigationZone(OfferPosition(mOffers[static_cast<size_t>(i)].packed));
        // Zone 0 counts as no zone; the line then holds the job text alone, without a dangling
        // separator.
        if (const uint16_t* name = zone != 0 ? cTextTable::GetEntry(GetMainTextTable(), static_cast<uint32_t>(zone))
                                             : nullptr) {
            WideStrAppend(line, kSeparator, line.size());
            WideStrAppend(line, name, line.size());
        }
        const uint8_t id = AddTextWindow(line.data(), kFont, kListX, kListY + i * kLineHeight, 0, kLineWidth,
                                         kLineHeight, 0, 0);
        mLineIds[static_cast<size_t>(i)] = id;
        if (cWnd* window = id != 0 ? GetChildById(id) : nullptr) {
            window->SetCallback(kGuiEventClick, &cVigilanteApp::OnLine);
        }
    }
    SetCallback(kGuiEventPadUp, &cVigilanteApp::OnUp);
    SetCallback(kGuiEventPadUp + 1, &cVigilanteApp::OnDown);
    SetCallback(kGuiEventPadAccept, &cVigilanteApp::OnAccept);
    ShowDetails();
    return made;
}

// Closes the job's computer once per Init. The flag is set before the call, so a repeated DeInit
// does not report a second result.
void cVigilanteApp::DeInit() {
    if (mHandedOver == 0) {
        mHandedOver = 1;
        CloseVigilanteComputer(mConfirmed);
    }
    cFrontendScreen::DeInit();
    // The ids are dropped along with the windows, so that a later DestroyDetails cannot remove
    // some other child that was given the same number.
    mDetailIds = {};
    mLineIds = {};
}

void cVigilanteApp::MoveSelection(int32_t step) {
    if (mOfferCount == 0) return;
    // Adding the count makes a negative remainder positive: from offer 0 of 4, step -1 becomes -1,
    // then 3. The empty list has to return earlier, as a remainder by zero is undefined.
    mSelection = ((mSelection + step) % mOfferCount + mOfferCount) % mOfferCount;
    ShowDetails();
}

void cVigilanteApp::TapLine(int32_t index) {
    if (index < 0 || index >= mOfferCount) return;
    // A first tap shows the offer's details, a second one on it takes it.
    if (index == mSelection) {
        Confirm();
        return;
    }
    mSelection = index;
    ShowDetails();
}

bool cVigilanteApp::Confirm() {
    if (mSelection < 0 || mSelection >= mOfferCount) return false;
    // Stored even when a switch is already pending, since DeInit reads it whichever request closes
    // the screen.
    mConfirmed = mSelection;
    if (!Pda().IsSwitchPending()) Pda().LoadApp(cPda::kHudAppId);
    return true;
}

void cVigilanteApp::DestroyDetails() {
    for (uint8_t& id : mDetailIds) {
        if (id != 0) RemoveChildById(id);
        // Cleared so that a second call finds nothing to remove.
        id = 0;
    }
}

// Rebuilds everything that depends on mSelection, so it has to run after each change of it. The
// old detail windows go first, then the four texts are emptied and refilled, and the new windows
// are made last from the finished texts. Emptying matters because a missing threat or vehicle name
// would otherwise leave the previous offer's text in place.
void cVigilanteApp::ShowDetails() {
    DestroyDetails();
    mDistance[0] = mCriminals[0] = mThreat[0] = mVehicle[0] = 0;
    for (int32_t i = 0; i < mOfferCount; ++i) {
        auto* window = dynamic_cast<cSpriteWindow*>(GetChildById(mLineIds[static_cast<size_t>(i)]));
        if (cSprite* sprite = window != nullptr ? window->GetSprite() : nullptr) {
            sprite->SetAlpha(i == mSelection ? kSelectedAlpha : kPlainAlpha);
        }
    }
    // With no offers there is nothing to describe, and the index below would be out of range.
    if (mSelection < 0) return;
    const sVigilanteOffer& offer = mOffers[static_cast<size_t>(mSelection)];
    const cPlayer* player = PlayerTable().Get(0);
    // Without a player the distance is measured from a default position, so the line is still
    // filled.
    const sFixedVector from = player != nullptr ? player->GetPosition() : sFixedVector{};
    FormatDistance(OfferPosition(offer.packed), from, mDistance);
    char count[16];
    std::snprintf(count, sizeof(count), "%d", CriminalCount(offer));
    SetLine(mCriminals, count);
    if (const uint16_t* threat = JobText(offer.threatTextId)) WideStrCopy(mThreat, threat, mThreat.size());
    // The on-foot marker is tested before the name lookup, so it is not treated as a vehicle
    // model; such an offer shows a dash.
    if (offer.vehicleModel == kVigilanteOnFootModel) {
        WideStrCopy(mVehicle, kOnFoot, mVehicle.size());
    } else if (const uint16_t* name = cTextTable::GetEntry(
                   GetMainTextTable(), static_cast<uint32_t>(GetVehicleNameTextId(offer.vehicleModel)))) {
        WideStrCopy(mVehicle, name, mVehicle.size());
    }
    const uint16_t* details[] = {mDistance.data(), mCriminals.data(), mThreat.data(), mVehicle.data()};
    for (size_t i = 0; i < mDetailIds.size(); ++i) {
        // The rows follow the order of the details array, 28 apart: distance at 160, criminals at
        // 188, threat at 216 and vehicle at 244.
        mDetailIds[i] = AddTextWindow(details[i], kFont, kDetailsX, kDetailsY + static_cast<int32_t>(i) * kLineHeight,
                                      0, kLineWidth, kLineHeight, 0, 0);
    }
}

void cVigilanteApp::GoBack() {
    if (!Pda().IsSwitchPending()) Pda().LoadApp(cPda::kHudAppId);
}

void cVigilanteApp::UpdateStartRecord() { StepVigilanteComputer(); }

void cVigilanteApp::OnUp(GuiEvent* /*event*/) {
    if (auto* screen = dynamic_cast<cVigilanteApp*>(Pda().GetCurrentApp())) screen->MoveSelection(-1);
}

void cVigilanteApp::OnDown(GuiEvent* /*event*/) {
    if (auto* screen = dynamic_cast<cVigilanteApp*>(Pda().GetCurrentApp())) screen->MoveSelection(1);
}

void cVigilanteApp::OnLine(GuiEvent* event) {
    auto* screen = dynamic_cast<cVigilanteApp*>(Pda().GetCurrentApp());
    if (screen == nullptr || event == nullptr || event->sender == nullptr) return;
    for (int32_t i = 0; i < screen->mOfferCount; ++i) {
        const uint8_t id = screen->mLineIds[static_cast<size_t>(i)];
        // A line whose window could not be made has id 0 and cannot match the sender.
        if (id != 0 && screen->GetChildById(id) == event->sender) {
            screen->TapLine(i);
            return;
        }
    }
}

void cVigilanteApp::OnAccept(GuiEvent* /*event*/) {
    if (auto* screen = dynamic_cast<cVigilanteApp*>(Pda().GetCurrentApp())) screen->Confirm();
}

}  // namespace Gui
