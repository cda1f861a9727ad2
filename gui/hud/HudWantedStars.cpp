/*
 * Stores the star count, never below zero, and restarts the caller's flash countdown.
 */
#include "gui/hud/HudWantedStars.h"

#include <algorithm>

void cHudWantedStars::Redraw(int32_t stars, uint8_t& flashCountdown) {
    mStars = std::max(stars, 0);
    flashCountdown = kFlashFrames;
}

cHudWantedStars& HudWantedStars() {
    static cHudWantedStars stars;
    return stars;
}
