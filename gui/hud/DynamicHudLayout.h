#pragma once
// The layout that places the HUD's text boxes by mode. It comes with the
// HUD's texts; a mini-game's end already asks it back to its start mode.

namespace Gui {

class cDynamicHudLayout {
public:
    void ResetMode() {}
};

}  // namespace Gui

Gui::cDynamicHudLayout& DynamicHudLayout();
