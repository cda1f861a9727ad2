#pragma once
// The HUD screen (app 16), the app shown while the player is in the world.
// Until the screen itself is built, its answers to the window toolkit are
// those of a HUD with no element open: touches go to the world, and the
// weapon select is closed. What it does already is hold its additional
// element and keep the feat display on while it is up.

#include "gui/pda/PdaApp.h"

namespace Gui {

class cHudAdditionalElement;

class cHudApp : public cPdaApp {
public:
    // The feat display shows while the HUD is up: on when the screen
    // starts, off when it closes.
    cHudApp();
    ~cHudApp() override;

    // The base's start, then the HUD overlay comes back, which the PDA hid
    // for the switch.
    bool Init() override;

    // The element the HUD hosts (null: none); the HUD will build it from
    // the PDA's HUD element mode. It is not owned here until then.
    cHudAdditionalElement* GetElement() const { return mElement; }
    void SetElement(cHudAdditionalElement* element) { mElement = element; }

    // Whether a touch on the HUD reaches the world rather than every HUD
    // window wherever it lands.
    static bool AcceptsWorldTouch() { return true; }
    // Whether the weapon-select element is open.
    static bool IsWeaponSelectOpen() { return false; }
    // The HUD's pause menu, toggled by the touch controls' pause control;
    // the menu comes with the HUD screen, so until then the toggles are
    // counted.
    static void TogglePauseMenu() { ++sPauseMenuToggles; }
    static uint32_t PauseMenuToggles() { return sPauseMenuToggles; }

private:
    static inline uint32_t sPauseMenuToggles = 0;
    cHudAdditionalElement* mElement = nullptr;
};

// The HUD's additional element while the PDA's current app is the HUD
// screen; null otherwise or when it has none.
cHudAdditionalElement* CurrentHudElement();

}  // namespace Gui
