#pragma once
// The HUD screen's weapon selector: the strip of the player's weapons. It
// redraws when the inventory changes; the strip's drawing comes with the HUD
// screen, so until then the requests are counted. Its table of weapon
// pictures is already in use: the wheel's frames and the HUD icon frames
// that the touch controls' fire button shows.

#include <cstdint>

namespace Gui {

class cHudWeaponSelect {
public:
    // The frame of weapon type 24 while a script has set none.
    static constexpr int32_t kType24DefaultFrame = 47;
    // The HUD icon shown for every weapon while the player's hands are busy.
    static constexpr int32_t kHandsBusyIconFrame = 47;

    // The weapon's frame: of the wheel's set with wheel, else the HUD icon
    // frame. Type 24 answers the game-wide frame scripts set (-1 none);
    // types without a picture answer -1. A HUD icon is the busy icon while
    // the current player's hands are busy.
    static int32_t GetWeaponFrame(int32_t type, bool wheel);

    void RequestRedraw() { ++mRedrawRequests; }
    uint32_t RedrawRequests() const { return mRedrawRequests; }
    // Asked by the touch controls' weapon control; the wheel comes with the
    // HUD screen, so until then the requests are counted.
    void RequestOpen() { ++mOpenRequests; }
    uint32_t OpenRequests() const { return mOpenRequests; }

private:
    uint32_t mRedrawRequests = 0;
    uint32_t mOpenRequests = 0;
};

}  // namespace Gui

// The HUD screen's one weapon selector.
Gui::cHudWeaponSelect& HudWeaponSelect();

// The frame that weapon type 24 shows on the wheel and as the HUD icon;
// mission scripts set it, the game's shutdown puts back 47.
int32_t& WeaponType24Frame();
