#pragma once
// What the world asks of the HUD's help box that the scripts keep: show a
// text by id, which text is up, take it down, and the two bytes of the
// world's prompt (the prompt is up; the player tapped it) with the help's
// acceptance over them. Without the box nothing shows and nothing is
// tapped.

#include <cstdint>

#include "engine/foundation/Seam.h"

inline constexpr int32_t kNoHelpText = -1;

class iHelpBox {
public:
    virtual ~iHelpBox() = default;
    // atFront shows the text at once in front of the help shown; replace
    // empties the box first. No callback: the tap dismisses it.
    virtual void ShowHelp(uint16_t /*textId*/, int32_t /*frames*/, bool /*atFront*/, bool /*replace*/) {}
    // The text id of the help shown, else of the first queued; else
    // kNoHelpText.
    virtual int32_t CurrentHelpText() { return kNoHelpText; }
    // The help shown finishes.
    virtual void ClearHelp() {}
    // Queued texts go and the shown one finishes.
    virtual void ClearAllHelp() {}

    virtual void SetPromptByte(uint8_t /*value*/) {}
    virtual uint8_t ActionPressedByte() { return 0; }
    virtual void SetAcceptArmed(bool /*armed*/) {}
    virtual bool WasAccepted() { return false; }
};

inline iHelpBox& HelpBox() { return cSeam<iHelpBox>::Get(); }
