#include "script/runtime/HelpText.h"

#include <optional>
#include <utility>

#include "script/runtime/EventHandler.h"

namespace {

struct sHelpState {
    sHelpTextRequest lastRequest;
    uint32_t requests = 0;
    uint32_t restarts = 0;
    int32_t current = kNoHelpText;
    // Held only while live: an empty handle would run nothing, and holding
    // none keeps the state free of references while no callback waits.
    std::optional<sCallbackHandle> callback;
    uint8_t prompt = 0;
    uint8_t actionPressed = 0;
};

sHelpState& State() {
    static sHelpState state;
    return state;
}

}  // namespace

void ShowHelpTextWithCallback(uint16_t textId, int32_t value, int32_t frames, int32_t flagA,
                              int32_t flagB, int32_t flagC, const sCallbackHandle& callback) {
    sHelpState& state = State();
    state.lastRequest = {textId, value, frames, flagA, flagB, flagC};
    ++state.requests;
    state.current = textId;
    state.callback.reset();
    if (callback.IsLive()) state.callback = callback;
}

int32_t GetCurrentHelpText() { return State().current; }

void ClearHelp() {
    sHelpState& state = State();
    if (state.current == kNoHelpText) return;
    // Taken out first: the callback may show the next help.
    const std::optional<sCallbackHandle> callback = std::move(state.callback);
    state.current = kNoHelpText;
    state.callback.reset();
    if (!callback) return;
    if (auto* receiver = callback->receiver.Get<cEventHandler>()) receiver->HandleEvent(callback->Index());
}

void RestartCurrentHelp() {
    if (State().current != kNoHelpText) ++State().restarts;
}

uint32_t HelpRestartCount() { return State().restarts; }

uint8_t HelpPromptByte() { return State().prompt; }

void SetHelpPromptByte(uint8_t value) { State().prompt = value; }

uint8_t HelpActionPressedByte() { return State().actionPressed; }

void SetHelpActionPressedByte(uint8_t value) { State().actionPressed = value; }

void SetHelpAcceptArmed(bool armed) {
    sHelpState& state = State();
    // Armed again while armed (the offer is renewed every frame) keeps the
    // tap; any other change drops it.
    if (!armed || state.prompt == 0) state.actionPressed = 0;
    state.prompt = armed ? 1 : 0;
}

bool WasHelpAccepted() { return State().prompt != 0 && State().actionPressed != 0; }

const sHelpTextRequest& LastHelpText() { return State().lastRequest; }

uint32_t HelpTextCount() { return State().requests; }

void ClearAllHelp() {
    State().current = kNoHelpText;
    State().callback.reset();
}
