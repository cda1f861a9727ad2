/*
 * Keeps two records through which scripts and front-end screens pass work and answers. For the
 * race menu the order is reset, add entries, open; the screen then selects or cancels, which fires
 * the matching handle at once. The vigilante computer answers in two stages: closing stores the
 * choice and arms the callback, and a later step fires it once the HUD is back.
 */
#include "script/runtime/FrontendBridges.h"

#include "engine/core/CurrentScreen.h"
#include "engine/foundation/EventHandler.h"

namespace {

constexpr int32_t kHudApp = iCurrentScreen::kHudAppId;
constexpr int32_t kRaceSelectApp = sRaceSelectMenu::kAppId;
constexpr int32_t kVigilanteApp = sVigilanteComputer::kAppId;

// The receiver is looked up at the moment of the call; an unset slot or a receiver that is gone
// drops the event silently.
void Fire(const std::optional<sCallbackHandle>& slot) {
    if (!slot) return;
    if (auto* receiver = slot->receiver.Get<cEventHandler>()) receiver->HandleEvent(slot->Index());
}

}  // namespace

// --- the race selection menu ---

sRaceSelectMenu& RaceSelectMenu() {
    static auto* menu = new sRaceSelectMenu();
    return *menu;
}

void ResetRaceSelectMenu(int32_t scriptId, int32_t districtIndex) {
    sRaceSelectMenu& menu = RaceSelectMenu();
    menu.select.reset();
    menu.cancel.reset();
    menu.entries = {};
    menu.entryCount = 0;
    menu.selectedIndex = 0;
    menu.scriptId = scriptId;
    menu.districtIndex = districtIndex;
}

bool AddRaceSelectEntry(int32_t raceActivityId, int32_t nameTextId, int32_t laps,
                        const sFixedVector* previewPoints, int32_t previewPointCount) {
    sRaceSelectMenu& menu = RaceSelectMenu();
    if (menu.entryCount >= sRaceSelectMenu::kMaxEntries || previewPointCount < 0) return false;
    // Without points the count is forced to 0, so a loop over the stored count never touches the
    // null pointer.
    if (previewPoints == nullptr) previewPointCount = 0;
    menu.entries[menu.entryCount++] = {raceActivityId, nameTextId, laps, previewPoints, previewPointCount};
    return true;
}

void OpenRaceSelectMenu(int32_t preselectedIndex, const sCallbackHandle& select, const sCallbackHandle& cancel) {
    sRaceSelectMenu& menu = RaceSelectMenu();
    menu.select = select;
    menu.cancel = cancel;
    // The screen must always start on a listed course.
    const bool listed = preselectedIndex >= 0 && preselectedIndex < menu.entryCount;
    menu.selectedIndex = static_cast<uint8_t>(listed ? preselectedIndex : 0);
    CurrentScreen().OpenApp(kRaceSelectApp);
}

bool SelectRaceSelectEntry(int32_t index) {
    sRaceSelectMenu& menu = RaceSelectMenu();
    if (index < 0 || index >= menu.entryCount) return false;
    menu.selectedIndex = static_cast<uint8_t>(index);
    // The index is stored first, so the handler finds the new selection in the record. The handle
    // stays set afterwards.
    Fire(menu.select);
    return true;
}

void CancelRaceSelectMenu() { Fire(RaceSelectMenu().cancel); }

void ResetFrontendBridges() {
    RaceSelectMenu() = sRaceSelectMenu{};
    VigilanteComputer() = sVigilanteComputer{};
}

// --- the vigilante computer ---

sVigilanteComputer& VigilanteComputer() {
    static auto* computer = new sVigilanteComputer();
    return *computer;
}

void OpenVigilanteComputer(const sCallbackHandle& callback) {
    sVigilanteComputer& computer = VigilanteComputer();
    computer.callback = callback;
    // The offers are left alone, so those added before opening are still listed; closing is what
    // empties them.
    computer.choice = sVigilanteComputer::kNoChoice;
    computer.done = 0;
    computer.callbackPending = 0;
    CurrentScreen().OpenApp(kVigilanteApp);
}

bool AddVigilanteOffer(int32_t textId, int32_t vehicleModel, int32_t threatTextId, uint32_t packed) {
    sVigilanteComputer& computer = VigilanteComputer();
    if (computer.offerCount >= sVigilanteComputer::kMaxOffers) return false;
    computer.offers[computer.offerCount++] = {textId, vehicleModel, threatTextId, packed};
    return true;
}

int32_t GetVigilanteChoice() { return VigilanteComputer().choice; }

bool IsVigilanteComputerDone() { return VigilanteComputer().done != 0; }

void CloseVigilanteComputer(int32_t choice) {
    sVigilanteComputer& computer = VigilanteComputer();
    // Checked before the count is cleared, since the count is the bound: with two offers, 1 is
    // kept and 2 becomes -1.
    const bool listed = choice >= 0 && choice < computer.offerCount;
    computer.choice = listed ? choice : sVigilanteComputer::kNoChoice;
    computer.offers = {};
    computer.offerCount = 0;
    computer.done = 1;
    // Without a callback nothing is armed, and a script can still learn the result by polling the
    // done flag and the choice.
    computer.callbackPending = computer.callback ? 1 : 0;
}

void StepVigilanteComputer() {
    sVigilanteComputer& computer = VigilanteComputer();
    if (computer.callbackPending == 0) return;
    const iCurrentScreen& screen = CurrentScreen();
    // The callback stays armed and is tried again on the next step until the HUD is current and no
    // switch is running or pending.
    if (screen.GetCurrentAppId() != kHudApp || screen.IsAppSwitching() || screen.IsSwitchPending()) return;
    computer.callbackPending = 0;
    // Forgotten before the call: the job may open the computer again.
    const std::optional<sCallbackHandle> callback = computer.callback;
    computer.callback.reset();
    Fire(callback);
}

// --- the brief screen ---

