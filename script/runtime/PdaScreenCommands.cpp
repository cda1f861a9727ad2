/*
 * Carries out the scripts' PDA requests by passing them to the current screen, the HUD panels, the
 * player and the PDA's fields, keeping only the input allow flag and the mini-game tap handle
 * itself. The end byte links several of the calls: marking sets it on the HUD, ending a mini-game
 * consults it and clears it once the HUD is current, and clearing the element's event under a
 * sonar ping zeroes it. Result queries look at the current app before they read a result. Single
 * callbacks sit in optional slots, and firing one leaves it set.
 */
#include "script/runtime/PdaScreenCommands.h"

#include <optional>

#include "engine/ai/AppTask.h"
#include "engine/core/CurrentScreen.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/EventHandler.h"
#include "engine/foundation/EventWord.h"
#include "engine/peds/Player.h"
#include "script/runtime/DumpsterStash.h"
#include "script/runtime/HudPanels.h"
#include "script/runtime/MiniGameResults.h"
#include "script/runtime/PdaScriptFields.h"
#include "script/runtime/TimeOfDay.h"

namespace {

constexpr int32_t kHudApp = iCurrentScreen::kHudAppId;
// Ids up to this one are the front-end screens; above it the game screens.
constexpr int32_t kLastFrontendApp = 51;
constexpr int32_t kAutoSaveApp = 31;
constexpr int32_t kScriptModeWord = 3;
constexpr uint8_t kMiniGameEndMarked = 2;
constexpr int32_t kSafeCrackedState = 6;
constexpr int32_t kBombPlantedState = 4;
constexpr int32_t kProgressFlagBits = 32;
// The divisor for a trip: 1000 world units in fixed point make one clock hour. It is 64-bit so
// that the trip's product is divided in 64 bits too.
constexpr int64_t kUnitsPerClockHour = 1000 * int64_t{kFixedOne};

using tSlot = std::optional<sCallbackHandle>;

// What lives with the commands themselves; the PDA's own bytes, words and
// callbacks are the PDA's.
struct sPdaScreenState {
    uint8_t inputAllowed = 1;
    tSlot miniGameTap;
};

// Made once and kept to the end, so that the handle in it does not outlive
// the weak-reference bookkeeping at exit.
sPdaScreenState& State() {
    static auto* state = new sPdaScreenState();
    return *state;
}

// An empty slot does nothing, and neither does one whose weakly held receiver has gone. The slot
// is not read again after HandleEvent, so the handler may replace or clear the slot it was called
// from.
void Fire(const tSlot& slot) {
    if (!slot) return;
    if (auto* receiver = slot->receiver.Get<cEventHandler>()) receiver->HandleEvent(slot->Index());
}

// The id is asked for only once an app is known to be up, so with none up the answer is false for
// any id, even the -1 that GetCurrentPdaApp gives.
bool IsCurrent(int32_t id) { return CurrentScreen().HasCurrentApp() && CurrentScreen().GetCurrentAppId() == id; }

// The pointer aims into the slot itself, not at a copy, so it holds only until the slot is reset.
const sCallbackHandle* Held(const tSlot& slot) { return slot ? &*slot : nullptr; }

}  // namespace

// --- mini-games ---

void EndPdaMiniGame() {
    // Done before the tests below, so the layout is reset even when there turns out to be nothing
    // to end.
    HudPanels().ResetLayoutMode();
    iCurrentScreen& screen = CurrentScreen();
    iPdaScriptFields& fields = PdaScriptFields();
    if (!screen.HasCurrentApp()) return;
    const int32_t current = screen.GetCurrentAppId();
    // App 51 stops here and app 52 goes on. The HUD is let through whatever its id, because the
    // end byte decides its case next.
    if (current <= kLastFrontendApp && current != kHudApp) return;
    // A non-zero end byte, such as the 2 from MarkPdaMiniGameEnd, lets the call go on even with
    // the HUD up or requested.
    if (fields.MiniGameEndByte() == 0 && (current == kHudApp || screen.RequestedAppId() == kHudApp)) return;
    cPlayer* player = PlayerTable().Current();
    if (player != nullptr && player->GetPrimaryAppTask() != nullptr) {
        // The task loads the HUD when its app is still up and ends.
        player->EndPdaMiniGame();
    } else if (current != kHudApp) {
        screen.OpenApp(kHudApp);
    }
    // The id is read afresh because the calls above may have changed the app. While another app is
    // still current the byte keeps its value, so a later call still finds it.
    if (screen.GetCurrentAppId() == kHudApp) fields.SetMiniGameEndByte(0);
}

void MarkPdaMiniGameEnd() {
    if (IsCurrent(kHudApp)) PdaScriptFields().SetMiniGameEndByte(kMiniGameEndMarked);
}

uint8_t PdaMiniGameEndByte() { return PdaScriptFields().MiniGameEndByte(); }
void SetPdaMiniGameEndByte(uint8_t value) { PdaScriptFields().SetMiniGameEndByte(value); }

bool IsMiniGamePassed() {
    const cPlayer* player = PlayerTable().Current();
    return player != nullptr && player->IsMiniGamePassed();
}

bool IsMiniGameQuit() {
    const cPlayer* player = PlayerTable().Current();
    return player != nullptr && player->IsMiniGameQuit();
}

// Read from the player's own done test, not as the opposite of passed. Without a player all three
// queries are false, so false here does not mean the game was won.
bool IsMiniGameFailed() {
    const cPlayer* player = PlayerTable().Current();
    return player != nullptr && player->IsMiniGameDone();
}

bool IsBombDefused() {
    return IsCurrent(iMiniGameResults::kBombDisposalApp) && MiniGameResults().BombDisposalDone() != 0;
}

// A result of 0 looks the same to the caller as the tattooing screen not being up; ask
// IsPdaAppOpen to tell them apart.
int32_t GetTattooResult() {
    return IsCurrent(iMiniGameResults::kTattooingApp) ? MiniGameResults().TattooResult() : 0;
}

bool IsLockSmashed() {
    return IsCurrent(iMiniGameResults::kSmashElectronicLockApp) && MiniGameResults().LockSmashDone() != 0;
}

int32_t GetWinchProgress() {
    return IsCurrent(iMiniGameResults::kWinchingApp) ? MiniGameResults().WinchProgress() : 0;
}

// Only exactly state 6 counts, so the answer turns false again if the state moves on or the screen
// closes.
bool IsSafeCracked() {
    return IsCurrent(iMiniGameResults::kSafeCrackingApp) &&
           MiniGameResults().SafeCrackingState() == kSafeCrackedState;
}

bool IsBombPlanted() {
    return IsCurrent(iMiniGameResults::kBombPlantingApp) &&
           MiniGameResults().BombPlantingState() == kBombPlantedState;
}

void SetPdaMiniGameTapHandle(const sCallbackHandle& handle) { State().miniGameTap = handle; }
void ClearPdaMiniGameTapHandle() { State().miniGameTap.reset(); }
bool HasPdaMiniGameTapHandle() { return State().miniGameTap.has_value(); }
// The handle stays: every hit fires it again.
void FirePdaMiniGameTap() { Fire(State().miniGameTap); }

// --- screens ---

void OpenAutoSaveScreen() { CurrentScreen().OpenApp(kAutoSaveApp); }

void OpenEvidenceDropMiniGame(const sCallbackHandle& completion, const sCallbackHandle& itemDropped,
                              const sCallbackHandle& burn) {
    // The handles go in before the app is opened, so they are already in place whenever the screen
    // first looks for them.
    DumpsterStash::SetHandle(kBootCompletionHandle, completion);
    DumpsterStash::SetHandle(kBootItemDroppedHandle, itemDropped);
    DumpsterStash::SetHandle(kBootBurnHandle, burn);
    CurrentScreen().OpenApp(sDumpsterStashRecord::kEvidenceDropAppId);
}

int32_t GetCurrentPdaApp() { return CurrentScreen().HasCurrentApp() ? CurrentScreen().GetCurrentAppId() : -1; }
bool IsPdaAppOpen(int32_t id) { return IsCurrent(id); }
bool IsPdaHighAppOpen(int32_t id) { return id > kLastFrontendApp && IsCurrent(id); }

void SetPdaModeWord() { PdaSettings().SetMode(kScriptModeWord); }
void SetPdaStayByte(uint8_t value) { PdaScriptFields().SetStayByte(value); }
uint8_t PdaStayByte() { return PdaScriptFields().StayByte(); }

// --- input ---

void SetPdaInputAllowed(bool on) { PdaSettings().SetInputEnabled(on); }
void SetPdaInputAllowFlag(bool allowed) { State().inputAllowed = allowed ? 1 : 0; }
bool IsPdaInputAllowFlag() { return State().inputAllowed != 0; }

// --- the alarm and the clock ---

void SetPdaAlarm(int32_t start, int32_t end, const sCallbackHandle& callback) {
    PdaScriptFields().SetAlarm(start, end, callback);
}

int32_t AdvanceClockByDistance(const sFixedVector& from, const sFixedVector& to) {
    // Worked in 64 bits: 1000 units are 4,096,000 in 20.12, and times 4096 that no longer fits 32
    // bits. Divided, it gives 4096 clock units, one hour; 25,000 units give 25 hours, of which the
    // remainder keeps one. The division rounds down, so a raw distance under 1000, about a quarter
    // of a unit, adds nothing.
    const int64_t distance = TripDistance(from, to);
    // Clock units are 1/4096 hour: a distance in 20.12 over 1000 is the
    // hours in the clock's own units.
    const auto added =
        static_cast<int32_t>((distance * kFixedOne / kUnitsPerClockHour) % iPdaScriptFields::kClockUnitsPerDay);
    int32_t clock = GetTimeOfDay() + added;
    SetTimeOfDay(clock);
    // The answer is what is left after whole days are dropped, not the full length of the trip.
    return added;
}

// --- the HUD element's events ---

void OnHudElementEvent(const sCallbackHandle& callback) { PdaScriptFields().HudElementCallback() = callback; }

bool OnSonarPingEvent(const sCallbackHandle& callback) {
    // Without the ping the callback already held stays as it was. With it, the new one replaces
    // whatever OnHudElementEvent stored, as both use the same slot.
    if (!HudPanels().IsSonarPingShown()) return false;
    PdaScriptFields().HudElementCallback() = callback;
    return true;
}

void ClearHudElementEvent() {
    PdaScriptFields().HudElementCallback().reset();
    // With the byte at 0, EndPdaMiniGame finds nothing to end while the HUD is up.
    if (HudPanels().IsSonarPingShown()) PdaScriptFields().SetMiniGameEndByte(0);
}

bool HasHudElementEvent() { return PdaScriptFields().HudElementCallback().has_value(); }
void FireHudElementEvent() { Fire(PdaScriptFields().HudElementCallback()); }

void SetSonarPingValue(int32_t value) {
    HudPanels().SetSonarPingRadius(value);
}

// --- the PDA's script events and bytes ---

bool OnPdaEventA(const sCallbackHandle& callback) { return SubscribeEvent(PdaScriptFields().ScriptEventA(), callback); }
bool OnPdaEventB(const sCallbackHandle& callback) { return SubscribeEvent(PdaScriptFields().ScriptEventB(), callback); }
sEvent& PdaEventA() { return PdaScriptFields().ScriptEventA(); }
sEvent& PdaEventB() { return PdaScriptFields().ScriptEventB(); }
// One slot, unlike the two event words that take subscribers: a second call replaces the first
// callback.
void SetPdaMarkerCallback(const sCallbackHandle& callback) { PdaScriptFields().MarkerCallback() = callback; }
bool HasPdaMarkerCallback() { return PdaScriptFields().MarkerCallback().has_value(); }
void FirePdaMarkerCallback() { Fire(PdaScriptFields().MarkerCallback()); }
uint8_t GetPdaStateByte() { return PdaScriptFields().StateByte(); }
void SetPdaStateByte(uint8_t value) { PdaScriptFields().SetStateByte(value); }
// Only the low eight bits are kept: 256 is stored as 0 and -1 as 255.
void SetPdaOptionByte(int32_t value) { PdaScriptFields().SetOptionByte(static_cast<uint8_t>(value)); }
uint8_t PdaOptionByte() { return PdaScriptFields().OptionByte(); }
void SetPdaWhiteFadeTransition(bool on) { PdaScriptFields().SetWhiteFadeRequest(on); }
int32_t GetMapTutorialStep() { return PdaSettings().MapHintState(); }
void StartPdaTutorial(int32_t id) { PdaSettings().StartTutorial(id); }

// --- progress flags ---

void SetProgressFlag(int32_t bit) {
    // The range is tested while the bit is still signed, since -1 would become a huge number in
    // the cast. The second argument selects the other overload, so this does not call itself.
    if (bit >= 0 && bit < kProgressFlagBits) SetProgressFlag(static_cast<uint32_t>(bit), true);
}

void ClearProgressFlag(int32_t bit) {
    if (bit >= 0 && bit < kProgressFlagBits) SetProgressFlag(static_cast<uint32_t>(bit), false);
}

void ResetPdaScreenCommands() {
    sPdaScreenState& state = State();
    state.inputAllowed = 1;
    state.miniGameTap.reset();
    iPdaScriptFields& pda = PdaScriptFields();
    pda.SetMiniGameEndByte(0);
    pda.SetStayByte(0);
    pda.SetOptionByte(0);
    pda.SetStateByte(0);
    // The sonar's tap callback lives in this same slot, so it goes as well.
    pda.HudElementCallback().reset();
    pda.MarkerCallback().reset();
    ClearEvent(pda.ScriptEventA());
    ClearEvent(pda.ScriptEventB());
}

const sCallbackHandle* PdaMiniGameTapHandle() { return Held(State().miniGameTap); }
const sCallbackHandle* PdaHudElementHandle() { return Held(PdaScriptFields().HudElementCallback()); }
const sCallbackHandle* PdaMarkerHandle() { return Held(PdaScriptFields().MarkerCallback()); }
