#include "gui/hud/HudOverlay.h"

#include "engine/core/SaveGameMgr.h"

namespace Gui {

void cHudOverlay::Update() {
    if (!SaveGameMgr().IsIndicatorOn()) mSavingShown = 0;
}

void cHudOverlay::Init() {
    mInitialised = 1;
    RecreateBars();
}

void cHudOverlay::ResetState() {
    mDisplayMode = 0;
    mSavingShown = 0;
}

}  // namespace Gui

Gui::cHudOverlay& HudOverlay() {
    static Gui::cHudOverlay overlay;
    return overlay;
}

void InitHudOverlay() { HudOverlay().Init(); }

void StopHudOverlay() { HudOverlay().Stop(); }

void ResetHudOverlayBars() { HudOverlay().RecreateBars(); }

void ResetHudOverlayState() { HudOverlay().ResetState(); }
