#pragma once
// The player's contextual prompt: the short text the player's tasks put up
// for what the player may do where he stands (enter a car, pick something
// up). It shows only over the HUD screen, which allows it while it is up,
// and it sits below the HUD's stacked texts.

#include <cstdint>

class PromptText {
public:
    // Forbidden until the HUD screen allows it.
    void SetAllowed(bool allowed) { mAllowed = allowed ? 1 : 0; }
    // The first line's top; the second line stands one line of font 1
    // lower.
    void SetTop(int32_t y);
    int32_t Top() const { return mTop; }

private:
    uint8_t mAllowed = 0;
    int32_t mTop = 0;
    int32_t mSecondLineTop = 0;
};

// The local player's prompt, made on first use.
PromptText& PlayerPromptText();
