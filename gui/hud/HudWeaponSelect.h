#pragma once
// The HUD screen's weapon selector: the strip of the player's weapons. It
// redraws when the inventory changes; the strip's drawing comes with the HUD
// screen, so until then the requests are counted.

#include <cstdint>

namespace Gui {

class cHudWeaponSelect {
public:
    void RequestRedraw() { ++mRedrawRequests; }
    uint32_t RedrawRequests() const { return mRedrawRequests; }

private:
    uint32_t mRedrawRequests = 0;
};

}  // namespace Gui

// The HUD screen's one weapon selector.
Gui::cHudWeaponSelect& HudWeaponSelect();
