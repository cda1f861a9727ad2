#include "script/runtime/HelpText.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/foundation/EventHandler.h"
#include "engine/renderer/TextTable.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HudTextBoxes.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptText.h"

namespace {

// A dismissal's call back into a receiver of callback handles.
class cHandleCallBack final : public cPersistentCallBack_Base {
public:
    explicit cHandleCallBack(const sCallbackHandle& handle) : mHandle(handle) {}
    void Call() override {
        if (auto* receiver = mHandle.receiver.Get<cEventHandler>()) receiver->HandleEvent(mHandle.Index());
    }
    bool IsSet() const override { return true; }
    const sCallbackHandle* Handle() const override { return &mHandle; }

private:
    sCallbackHandle mHandle;
};

struct sHelpState {
    sHelpTextRequest lastRequest;
    uint32_t requests = 0;
    uint32_t restarts = 0;
    // The ids given so far, the latest last. The box holds copies of the
    // texts, not their ids: the id of a text shown is found by looking its
    // text up again, and any text given by id can be the one shown, not
    // only the latest (a prompt stays shown while another help queues).
    // The list grows only with an id not seen before.
    std::vector<uint16_t> ids;
    uint8_t prompt = 0;
    uint8_t actionPressed = 0;
    uint8_t dismissed = 0;
};

sHelpState& State() {
    static sHelpState state;
    return state;
}

}  // namespace

namespace {

void NoteHelpId(uint16_t textId) {
    sHelpState& state = State();
    const auto seen = std::find(state.ids.begin(), state.ids.end(), textId);
    if (seen != state.ids.end()) {
        std::rotate(seen, seen + 1, state.ids.end());
    } else {
        state.ids.push_back(textId);
    }
}

}  // namespace

void ShowHelpTextWithCallback(uint16_t textId, int32_t frames, bool atFront, bool replace, int32_t horizontal,
                              int32_t vertical, std::shared_ptr<cPersistentCallBack_Base> callback) {
    sHelpState& state = State();
    state.lastRequest = {textId, frames, atFront, replace, horizontal, vertical};
    ++state.requests;
    const uint16_t* text = ScriptTextById(textId);
    if (text == nullptr) return;
    NoteHelpId(textId);
    HUDText::DisplayHelp(text, frames, atFront, replace, std::move(callback), horizontal, vertical);
}

void ShowHelpTextWithCallback(uint16_t textId, int32_t frames, bool atFront, bool replace, int32_t horizontal,
                              int32_t vertical, const sCallbackHandle& callback) {
    std::shared_ptr<cPersistentCallBack_Base> call;
    if (callback.IsLive()) call = std::make_shared<cHandleCallBack>(callback);
    ShowHelpTextWithCallback(textId, frames, atFront, replace, horizontal, vertical, std::move(call));
}

int32_t GetCurrentHelpText() {
    const sHelpState& state = State();
    const iHudTextBoxes& help = HudTextBoxes();
    // The latest id first: of two ids with one text, the one given last.
    for (auto id = state.ids.rbegin(); id != state.ids.rend(); ++id) {
        if (help.ShowsHelp(ScriptTextById(*id))) return *id;
    }
    return kNoHelpText;
}

void ClearHelp() { HUDText::ClearHelp(); }

void RestartCurrentHelp() {
    if (HudTextBoxes().RestartCurrentHelp()) ++State().restarts;
}

uint32_t HelpRestartCount() { return State().restarts; }

uint8_t HelpPromptByte() { return State().prompt; }

void SetHelpPromptByte(uint8_t value) { State().prompt = value; }

uint8_t HelpActionPressedByte() { return State().actionPressed; }

void SetHelpActionPressedByte(uint8_t value) { State().actionPressed = value; }

bool IsHelpPromptUp() { return State().prompt != 0 && GetCurrentHelpText() != kNoHelpText; }

void NoteActionButtonTap() {
    if (IsHelpPromptUp()) State().actionPressed = 1;
}

void SetHelpAcceptArmed(bool armed) {
    sHelpState& state = State();
    // Armed again while armed (the offer is renewed every frame) keeps the
    // tap; any other change drops it.
    if (!armed || state.prompt == 0) {
        state.actionPressed = 0;
        state.dismissed = 0;
    }
    state.prompt = armed ? 1 : 0;
}

void NoteHelpDismissed(bool dismissed) {
    sHelpState& state = State();
    // Kept while armed until the arming takes it: the script HUD update
    // reports every frame, the task that asked reads it on its own frame.
    if (dismissed && state.prompt != 0) state.dismissed = 1;
    // The world step after a tap has read it: only this frame's tap counts.
    state.actionPressed = dismissed && state.prompt != 0 ? 1 : 0;
}

bool WasHelpAccepted() {
    const sHelpState& state = State();
    return state.prompt != 0 && (state.actionPressed != 0 || state.dismissed != 0);
}

const sHelpTextRequest& LastHelpText() { return State().lastRequest; }

uint32_t HelpTextCount() { return State().requests; }

void ClearAllHelp() { HudTextBoxes().ClearAllHelp(); }

namespace {

// A help's callback waits for the player to dismiss the help; the box holds
// it, and it can fire while the box holds the help.
class cHelpCallbackRows final : public iHelpCallbackVisitor {
public:
    explicit cHelpCallbackRows(cScriptWaitList& list) : mList(list) {}

    void Visit(const cPersistentCallBack_Base& callback, bool shown) override {
        if (!callback.IsSet()) return;
        sScriptWait* row = nullptr;
        if (const sCallbackHandle* handle = callback.Handle()) {
            row = mList.Add(handle->receiver.Proxy(), handle->Index());
        } else {
            row = mList.AddPersistent(callback.Process(), callback.Name());
        }
        if (row == nullptr) return;
        row->subject = "the help box: dismissed";
        row->word = shown ? kHelpShownWord : kHelpQueuedWord;
        row->when = shown ? "while the help is shown" : "once the queued help shows";
        row->outlook = eWaitOutlook::kCanFire;
    }

private:
    cScriptWaitList& mList;
};

class cHelpBoxWaitKind final : public iScriptWaitKind {
public:
    const char* Name() const override { return "help box callback"; }
    std::span<const std::string_view> Holders() const override { return kHolders; }
    void ListWaits(cScriptWaitList& list) const override {
        cHelpCallbackRows rows(list);
        HudTextBoxes().VisitHelpCallbacks(rows);
    }

private:
    // The box's entries keep their callbacks in their parameters; a handle
    // comes wrapped as a callback of its own; the restarter keeps the tap it
    // hands the box every frame.
    static constexpr std::array<std::string_view, 3> kHolders = {"HELP_TEXT_PARAMS", "cHandleCallBack",
                                                                 "cMissionRestarter"};
};

constinit cHelpBoxWaitKind gHelpBoxWaits;

}  // namespace

const iScriptWaitKind& HelpBoxWaitKind() { return gHelpBoxWaits; }
