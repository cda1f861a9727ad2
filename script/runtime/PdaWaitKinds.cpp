#include "script/runtime/PdaWaitKinds.h"

#include "engine/core/CurrentScreen.h"
#include "engine/foundation/EventWord.h"
#include "script/runtime/PdaScreenCommands.h"
#include "script/runtime/PdaScriptFields.h"
#include "script/runtime/ScriptMailbox.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/WaitKindWalks.h"

namespace {

constexpr int32_t kLastFrontendApp = 51;

sScriptWait* AddHandle(cScriptWaitList& list, const sCallbackHandle* handle, const char* subject) {
    if (handle == nullptr) return nullptr;
    sScriptWait* row = list.Add(handle->receiver.Proxy(), handle->Index());
    if (row != nullptr) row->subject = subject;
    return row;
}

class cPdaKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "PDA"; }

    void ListWaits(cScriptWaitList& list) const override {
        iScriptMailbox& mail = ScriptMailbox();
        if (const sCallbackHandle* read = mail.ReadCallback()) {
            if (sScriptWait* row = AddHandle(list, read, "the mail: read")) row->when = "when the player reads a mail";
        }
        if (const sCallbackHandle* closed = mail.ClosedCallback()) {
            if (sScriptWait* row = AddHandle(list, closed, "the mail: closed")) {
                row->when = "when the player closes the mail screen";
            }
        }
        if (sScriptWait* row = AddHandle(list, PdaScriptFields().AlarmCallback(), "the PDA: alarm ends")) {
            row->when = "at the alarm's end on the HUD";
        }
        if (sScriptWait* row = AddHandle(list, PdaMiniGameTapHandle(), "the mini-game: a tap hits")) {
            row->when = "at each hit";
            if (CurrentScreen().GetCurrentAppId() <= kLastFrontendApp) {
                row->outlook = eWaitOutlook::kCannotFire;
                row->why = "no mini-game is up";
            }
        }
        if (sScriptWait* row = AddHandle(list, PdaHudElementHandle(), "the HUD element: event")) {
            row->when = "when the HUD's element calls";
        }
        if (sScriptWait* row = AddHandle(list, PdaMarkerHandle(), "the PDA: at the marker")) {
            row->when = "when the player reaches the marker";
        }
        wait_kind_walks::AddSubscribers(list, PdaEventA(), [](sScriptWait& row) { row.subject = "the PDA: event A"; });
        wait_kind_walks::AddSubscribers(list, PdaEventB(), [](sScriptWait& row) { row.subject = "the PDA: event B"; });
    }
};

constinit cPdaKind gPdaWaits;

}  // namespace

const iScriptWaitKind& PdaWaitKind() { return gPdaWaits; }
