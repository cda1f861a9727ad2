#pragma once
// Help texts by text id, as scripts, the world and the mission replay show
// them: they go into the HUD's help box (the main text table up to its last
// id, the mission table above it), with a callback for when the player
// dismisses the box. The last request is kept so callers can be checked.
// The help system's two bytes live here too: the prompt the world put up
// and the player's tap on it.

#include <cstdint>
#include <memory>

#include "engine/core/HelpBox.h"
#include "engine/foundation/EventWord.h"
#include "engine/foundation/PersistentCallBack.h"

struct sHelpTextRequest {
    uint16_t textId = 0;
    int32_t frames = 0;
    bool atFront = false;
    bool replace = false;
    int32_t horizontal = 0;
    int32_t vertical = 0;
};

// Adds the text to the help box: atFront shows it at once in front of the
// help shown, replace empties the box first; a text already in the box is
// refreshed instead of queued twice. During a mini-game the justification
// pair (horizontal 1-3; vertical 1, 2, 3 as the bottom, top and lower band)
// moves the layout. callback runs when the player dismisses this help (the
// box then stays until the receiver removes it); an empty one lets the tap
// dismiss it. Nothing happens when the text's table is not loaded.
void ShowHelpTextWithCallback(uint16_t textId, int32_t frames, bool atFront, bool replace, int32_t horizontal = 0,
                              int32_t vertical = 0, const sCallbackHandle& callback = {});
// The same with a persistent callback into a script process.
void ShowHelpTextWithCallback(uint16_t textId, int32_t frames, bool atFront, bool replace, int32_t horizontal,
                              int32_t vertical, std::shared_ptr<cPersistentCallBack_Base> callback);
template <class T>
void ShowHelpTextWithCallback(uint16_t textId, int32_t frames, bool atFront, bool replace, int32_t horizontal,
                              int32_t vertical, const cPersistentCallBack<T>& callback) {
    std::shared_ptr<cPersistentCallBack_Base> call;
    if (callback.IsSet()) call = std::make_shared<cPersistentCallBack<T>>(callback);
    ShowHelpTextWithCallback(textId, frames, atFront, replace, horizontal, vertical, std::move(call));
}

// The text id of the help shown, else of the first queued, when it came
// from ShowHelpTextWithCallback (any text given by id, not only the
// latest); else kNoHelpText. A shown help flagged to finish counts as gone.
int32_t GetCurrentHelpText();
// The help shown finishes (the next queued one is deleted when none is
// shown); no callback runs.
void ClearHelp();
// The help shown starts its time again.
void RestartCurrentHelp();
uint32_t HelpRestartCount();

// The prompt byte: set while the world's prompt (the container's) is up.
uint8_t HelpPromptByte();
void SetHelpPromptByte(uint8_t value);
// The action-pressed byte: set when the player tapped the prompt. A tap is
// news for one world step: the script HUD update writes the byte afresh
// every frame (NoteHelpDismissed), and the touch layer, which runs after
// it, adds the on-screen action button's tap (NoteActionButtonTap).
uint8_t HelpActionPressedByte();
void SetHelpActionPressedByte(uint8_t value);
// The world's prompt is up: its byte is set and the help box holds a help
// that shows it (a byte left set once the help has gone is no prompt).
bool IsHelpPromptUp();
// The on-screen action button was tapped: while the prompt is up, that is
// the player's tap on it.
void NoteActionButtonTap();

// The help's acceptance, over the same two bytes: arming puts the prompt
// up, and the help counts as accepted once the player dismissed the help
// box (or tapped the prompt) while armed. A tap from before the arming
// and one left at the disarming are dropped, so one tap is taken once.
void SetHelpAcceptArmed(bool armed);
bool WasHelpAccepted();
// The script HUD update's report of the frame: the help box was dismissed.
// While the prompt is up a dismissal is the player's tap on it; the tap of
// the frame before is spent.
void NoteHelpDismissed(bool dismissed);

const sHelpTextRequest& LastHelpText();
uint32_t HelpTextCount();
// Empties the help box: queued texts go, the shown one finishes; no
// callback runs.
void ClearAllHelp();

// The wait kind of the help box: the callbacks of its shown and queued
// helps wait for the player's dismissal while the box holds them. A row's
// word is kHelpShownWord for the help shown, kHelpQueuedWord for a queued
// one.
class iScriptWaitKind;
const iScriptWaitKind& HelpBoxWaitKind();
inline constexpr uint8_t kHelpQueuedWord = 0;
inline constexpr uint8_t kHelpShownWord = 1;
