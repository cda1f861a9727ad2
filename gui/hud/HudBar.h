#pragma once
// The HUD bars that scripts show (a value against its maximum). The bars
// themselves come with the HUD; the PDA already hides and shows them all
// around the touch mini-games.

namespace Gui {

class cHudBar {
public:
    static void SetAllVisible(bool /*visible*/) {}
};

}  // namespace Gui
