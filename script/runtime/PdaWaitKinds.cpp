/*
 * Lists for the script probe the callback handles that the mail store, the PDA and the script
 * commands hold at the moment of the call, with what each belongs to and when it fires. ListWaits
 * makes two passes: first the mail, PDA and event-word handles, then the command slots. Both
 * passes add a row first and then mark it as unable to fire when the app or HUD mode it depends on
 * is not up. Empty slots give no row.
 */
#include "script/runtime/PdaWaitKinds.h"

#include <array>
#include <string_view>

#include "engine/core/CurrentScreen.h"
#include "engine/core/ScreenLayer.h"
#include "engine/foundation/EventWord.h"
#include "script/runtime/HudPanels.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptCommands.h"
#include "script/runtime/PdaScriptFields.h"
#include "script/runtime/PdaScriptState.h"
#include "script/runtime/ScriptMailbox.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/WaitKindWalks.h"

namespace {

// Ids above this one count as a mini-game in ListPdaWaits: 51 does not, 52 does.
constexpr int32_t kLastFrontendApp = 51;
constexpr int32_t kCraneApp = 74;

// Returns null for an empty slot and when the list gives no row, so the result may go straight
// into CannotFire, which accepts null.
sScriptWait* AddHandle(cScriptWaitList& list, const sCallbackHandle* handle, const char* subject, uint8_t word,
                       const char* when) {
    if (handle == nullptr) return nullptr;
    sScriptWait* row = list.Add(handle->receiver.Proxy(), handle->Index());
    if (row == nullptr) return nullptr;
    row->subject = subject;
    row->word = word;
    row->when = when;
    return row;
}

// Only ever lowers the outlook: when the wait can fire, the row keeps what the list gave it.
void CannotFire(sScriptWait* row, bool cannot, const char* why) {
    if (row == nullptr || !cannot) return;
    row->outlook = eWaitOutlook::kCannotFire;
    row->why = why;
}

// An event word can have several subscribers, and each gets its own row with the same subject and
// word. Unlike AddHandle it sets no text for when the event comes.
void AddWord(cScriptWaitList& list, const sEvent& event, const char* subject, uint8_t word, bool cannot,
             const char* why) {
    wait_kind_walks::AddSubscribers(list, event, [&](sScriptWait& row) {
        row.subject = subject;
        row.word = word;
        CannotFire(&row, cannot, why);
    });
}

// An app that is only requested counts as up, because the switch takes frames and a handle set
// together with the request would otherwise be listed as unable to fire.
bool IsAppUp(int32_t app) {
    const iCurrentScreen& screen = CurrentScreen();
    return screen.GetCurrentAppId() == app || screen.RequestedAppId() == app;
}

class cPdaKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "PDA"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        ListPdaWaits(list);
        ListCommandSlots(list);
    }

private:
    static void ListPdaWaits(cScriptWaitList& list) {
        iScriptMailbox& mail = ScriptMailbox();
        AddHandle(list, mail.ReadCallback(), "the mail: read", kPdaMailRead, "when the player reads a mail");
        AddHandle(list, mail.ClosedCallback(), "the mail: closed", kPdaMailClosed,
                  "when the player closes the mail screen");
        iPdaScriptFields& pda = PdaScriptFields();
        // The alarm is looked at with the HUD's clock, which only a request
        // puts up.
        CannotFire(AddHandle(list, pda.AlarmCallback(), "the PDA: alarm ends", kPdaAlarmEnds,
                             "at the alarm's end on the HUD"),
                   !IsPdaClockRequested() || IsScriptSuppressedState(), "the HUD shows no clock");
        // A game on its way counts: the script asks for it and sets the
        // handle in one go, and the switch takes frames.
        const bool gameUp = CurrentScreen().GetCurrentAppId() > kLastFrontendApp ||
                            CurrentScreen().RequestedAppId() > kLastFrontendApp;
        CannotFire(AddHandle(list, PdaMiniGameTapHandle(), "the mini-game: a tap hits", kPdaMiniGameTap, "at each hit"),
                   !gameUp, "no mini-game is up");
        AddHandle(list, PdaHudElementHandle(), "the HUD element: event", kPdaHudElementEvent,
                  "when the HUD's element calls");
        AddHandle(list, PdaMarkerHandle(), "the PDA: at the marker", kPdaAtMarker,
                  "when the player reaches the marker");
        // Neither word is tied to a screen here, so the rows are never marked and the null reason
        // is not used.
        AddWord(list, PdaEventA(), "the PDA: event A", kPdaEventA, false, nullptr);
        AddWord(list, PdaEventB(), "the PDA: event B", kPdaEventB, false, nullptr);
        // The heart monitor raises them while the HUD shows it.
        const bool monitor = ScreenLayer().HudElementMode() == iHudPanels::kParamedic;
        AddWord(list, pda.ParamedicArrestStartedEvent(), "the heart monitor: flatlined", kPdaPatientFlatlined,
                !monitor, "the HUD shows no heart monitor");
        AddWord(list, pda.ParamedicArrestEndedEvent(), "the heart monitor: revived", kPdaPatientRevived, !monitor,
                "the HUD shows no heart monitor");
        CannotFire(AddHandle(list, pda.DanceCallback(), "the dragon dance: a move", kPdaDanceMove, "at each move"),
                   ScreenLayer().HudElementMode() != iHudPanels::kDragonDance, "the HUD shows no dragon dance");
    }

    static void ListCommandSlots(cScriptWaitList& list) {
        struct sSlotRow {
            ePdaCallbackSlot slot;
            const char* subject;
            const char* when;
        };
        // The size comes from kCount, so a new slot needs a row here too. Without one the last
        // entry would be zero-filled: slot kCraneLeft again, with null texts.
        static constexpr std::array<sSlotRow, static_cast<size_t>(ePdaCallbackSlot::kCount)> kSlots = {{
            {ePdaCallbackSlot::kCraneLeft, "the crane: tilted left", "when the player tilts the crane"},
            {ePdaCallbackSlot::kCraneCentre, "the crane: centred", "when the player tilts the crane"},
            {ePdaCallbackSlot::kCraneRight, "the crane: tilted right", "when the player tilts the crane"},
            {ePdaCallbackSlot::kCraneMagnetOn, "the crane: magnet on", "when the player switches the magnet"},
            {ePdaCallbackSlot::kCraneMagnetOff, "the crane: magnet off", "when the player switches the magnet"},
            {ePdaCallbackSlot::kHudAction, "the HUD: action pressed", "when the player presses the HUD's action"},
            {ePdaCallbackSlot::kHudQuit, "the HUD: quit pressed", "when the player presses the HUD's quit"},
            {ePdaCallbackSlot::kSonarTap, "the sonar: tapped", "when the player taps the ring"},
        }};
        const bool crane = IsAppUp(kCraneApp);
        // The mode, not the element: the HUD rebuilds itself with the ring
        // once the mode is set.
        const bool sonar = ScreenLayer().HudElementMode() == iHudPanels::kSonarPing;
        for (const sSlotRow& entry : kSlots) {
            // The wait words from kPdaCraneLeft on must keep the order of ePdaCallbackSlot. For
            // example kHudQuit is slot 6 and kPdaCraneLeft is 11, which gives 17, kPdaHudQuit.
            const auto word = static_cast<uint8_t>(kPdaCraneLeft + static_cast<uint8_t>(entry.slot));
            sScriptWait* row = AddHandle(list, PdaCallbackSlot(entry.slot), entry.subject, word, entry.when);
            // Relies on the five crane slots standing first in the enum. The HUD's action and quit
            // match neither branch and keep their outlook.
            if (entry.slot <= ePdaCallbackSlot::kCraneMagnetOff) {
                CannotFire(row, !crane, "the crane is not open");
            } else if (entry.slot == ePdaCallbackSlot::kSonarTap) {
                CannotFire(row, !sonar, "the HUD is not in its sonar mode");
            }
        }
    }

    static constexpr std::array<std::string_view, 5> kHolders = {
        "EmailStore", "cPda", "iPdaScriptFields::sUnheld", "sPdaScreenState", "sPdaScriptCommands",
    };
};

// Initialised at compile time, so PdaWaitKind can be called even while other files' statics are
// still being set up.
constinit cPdaKind gPdaWaits;

}  // namespace

const iScriptWaitKind& PdaWaitKind() { return gPdaWaits; }
