/*
 * Tells the script probe which script callbacks are held by the race menu, the vigilante computer
 * and the dumpster stash, and whether they can still fire. Each kind reads its record at the
 * moment it is asked and offers every filled handle to the list through AddSlot. It then marks a
 * row as unable to fire when the screen that would answer it is neither shown nor requested. The
 * kinds keep no state between calls, and other code reaches them through the two accessors at the
 * end.
 */
#include "script/runtime/BridgeWaitKinds.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/CurrentScreen.h"
#include "script/runtime/DumpsterStash.h"
#include "script/runtime/FrontendBridges.h"
#include "script/runtime/ScriptProbe.h"

namespace {

// Returns the new row so that the caller can fill in when, outlook and why. Null means there is
// nothing to describe, either because the slot is empty or because the list gave no row, so
// callers must test it before writing.
sScriptWait* AddSlot(cScriptWaitList& list, const std::optional<sCallbackHandle>& slot, std::string subject,
                     uint8_t word) {
    if (!slot) return nullptr;
    sScriptWait* row = list.Add(slot->receiver.Proxy(), slot->Index());
    if (row == nullptr) return nullptr;
    row->subject = std::move(subject);
    row->word = word;
    return row;
}

// Shown, or asked for and on its way.
bool IsScreenUp(int32_t app) {
    const iCurrentScreen& screen = CurrentScreen();
    return screen.GetCurrentAppId() == app || screen.RequestedAppId() == app;
}

class cFrontendBridgeKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "front-end bridge"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        const sRaceSelectMenu& menu = RaceSelectMenu();
        const bool menuUp = IsScreenUp(sRaceSelectMenu::kAppId);
        for (const uint8_t word : {kRaceSelectWord, kRaceCancelWord}) {
            // The word picks both the handle and its text, so a row's word matches the handle it
            // was made from.
            const bool select = word == kRaceSelectWord;
            sScriptWait* row = AddSlot(list, select ? menu.select : menu.cancel,
                                       select ? "the race menu: a race chosen" : "the race menu: cancelled", word);
            if (row == nullptr) continue;
            row->when = "when the player answers the menu";
            if (!menuUp) {
                row->outlook = eWaitOutlook::kCannotFire;
                row->why = "the race menu is not open";
            }
        }
        const sVigilanteComputer& computer = VigilanteComputer();
        if (sScriptWait* row = AddSlot(list, computer.callback, "the vigilante computer: closed", kVigilanteWord)) {
            // The pending close is tested first: the computer may already be off the screen by
            // then, and testing the screen first would report a callback that is still due as
            // unable to fire.
            if (computer.callbackPending != 0) {
                row->when = "once the PDA is back on the HUD";
            } else if (IsScreenUp(sVigilanteComputer::kAppId)) {
                row->when = "when the player closes the computer";
            } else {
                row->outlook = eWaitOutlook::kCannotFire;
                row->why = "the vigilante computer is not open";
            }
        }
    }

private:
    static constexpr std::array<std::string_view, 2> kHolders = {"sRaceSelectMenu", "sVigilanteComputer"};
};

class cDumpsterStashKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "dumpster stash"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }

    void ListWaits(cScriptWaitList& list) const override {
        const sDumpsterStashRecord& stash = DumpsterStash::Record();
        const bool answering = IsScreenUp(sDumpsterStashRecord::kStashAppId) ||
                               IsScreenUp(sDumpsterStashRecord::kEvidenceDropAppId);
        for (int32_t index = 0; index < sDumpsterStashRecord::kHandleCount; ++index) {
            sScriptWait* row = AddSlot(list, stash.handles[static_cast<size_t>(index)],
                                       "the dumpster stash: handle " + std::to_string(index),
                                       static_cast<uint8_t>(index));
            if (row == nullptr) continue;
            if (index == 0) {
                // A copy goes to the mini-game task at every opening.
                row->when = "when a stash opens, through its mini-game task";
            } else if (answering) {
                row->when = "when the screen answers";
            } else {
                row->outlook = eWaitOutlook::kCannotFire;
                row->why = "neither the stash screen nor the evidence-drop game is up";
            }
        }
    }

private:
    static constexpr std::array<std::string_view, 1> kHolders = {"sDumpsterStashRecord"};
};

// constinit makes the compiler reject an initialiser that would have to run at start-up, so the
// accessors can be used during another file's static initialisation.
constinit cFrontendBridgeKind gFrontendBridges;
constinit cDumpsterStashKind gDumpsterStash;

}  // namespace

const iScriptWaitKind& FrontendBridgeWaitKind() { return gFrontendBridges; }
const iScriptWaitKind& DumpsterStashWaitKind() { return gDumpsterStash; }
