#pragma once
// The HUD screen (app 16), the app shown while the player is in the world.
// Until the screen itself is built, its answers to the window toolkit are
// those of a HUD with no element open: touches go to the world, and the
// weapon select is closed.

namespace Gui {

class cHudApp {
public:
    // Whether a touch on the HUD reaches the world rather than every HUD
    // window wherever it lands.
    static bool AcceptsWorldTouch() { return true; }
    // Whether the weapon-select element is open.
    static bool IsWeaponSelectOpen() { return false; }
};

}  // namespace Gui
