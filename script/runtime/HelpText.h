#pragma once
// Help texts that scripts and the world show for some frames, with a
// callback when they are dismissed. Until the HUD's help box exists there
// is one help on screen, the last one shown; the last request is kept so
// callers can be checked. The help system's two bytes live here too: the
// prompt the world put up and the player's tap on it.

#include <cstdint>

#include "engine/foundation/EventWord.h"

struct sHelpTextRequest {
    uint16_t textId = 0;
    int32_t value = 0;
    int32_t frames = 0;
    int32_t flagA = 0;
    int32_t flagB = 0;
    int32_t flagC = 0;
};

inline constexpr int32_t kNoHelpText = -1;

// Puts the text on screen in place of the help shown (whose callback does
// not run: it was replaced, not dismissed). callback runs when this help
// is dismissed; an empty one runs nothing.
void ShowHelpTextWithCallback(uint16_t textId, int32_t value, int32_t frames, int32_t flagA,
                              int32_t flagB, int32_t flagC, const sCallbackHandle& callback = {});

// The text id of the help on screen, or kNoHelpText.
int32_t GetCurrentHelpText();
// Dismisses the help on screen and runs its callback; nothing without one.
void ClearHelp();
// Shows the help on screen again from the start of its time; counted.
void RestartCurrentHelp();
uint32_t HelpRestartCount();

// The prompt byte: set while the world's prompt (the container's) is up.
uint8_t HelpPromptByte();
void SetHelpPromptByte(uint8_t value);
// The action-pressed byte: set when the player tapped the prompt.
uint8_t HelpActionPressedByte();
void SetHelpActionPressedByte(uint8_t value);

// The help's acceptance, over the same two bytes: arming puts the prompt
// up, and the help counts as accepted once the player tapped it while
// armed. A tap from before the arming and one left at the disarming are
// dropped, so one tap is taken once.
void SetHelpAcceptArmed(bool armed);
bool WasHelpAccepted();

const sHelpTextRequest& LastHelpText();
uint32_t HelpTextCount();
// Empties the help box without running a callback.
void ClearAllHelp();
