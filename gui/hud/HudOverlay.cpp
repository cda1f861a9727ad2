#include "gui/hud/HudOverlay.h"

#include "engine/core/SaveGameMgr.h"

namespace Gui {

void cHudOverlay::Update() {
    if (!SaveGameMgr().IsIndicatorOn()) mSavingShown = 0;
}

}  // namespace Gui

Gui::cHudOverlay& HudOverlay() {
    static Gui::cHudOverlay overlay;
    return overlay;
}
