/*
 * Owns one HUD bar for a script: Create makes it through HudBars() and starts its pop-in, and the
 * setters pass calls on only while a bar is held.
 */
#include "script/runtime/HudBarHandle.h"

#include "script/runtime/HudBars.h"

bool HudBar::Create(int32_t x, int32_t y, int32_t colourIndex, int32_t style, int32_t maximum,
                    int32_t labelTextId) {
    Destroy();
    // MakeBar takes both colours before the position, and style fills its second colour.
    mBar = HudBars().MakeBar(colourIndex, style, x, y, maximum, labelTextId, kLength, kHeight, kFramePaletteRow,
                             kFillPaletteRow);
    if (mBar == nullptr) return false;
    mBar->StartPopIn(kPopInCountdown, kPopInLength);
    return true;
}

void HudBar::SetValue(int32_t value, bool animate) {
    if (mBar != nullptr) mBar->SetValue(value, animate);
}

void HudBar::SetVisible(bool on) {
    if (mBar != nullptr) mBar->SetVisible(on);
}

void HudBar::SetHidden(bool on) {
    if (mBar != nullptr) mBar->SetHiddenOverride(on);
}

void HudBar::Destroy() {
    mBar.reset();
}
