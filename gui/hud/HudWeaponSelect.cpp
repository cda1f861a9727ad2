#include "gui/hud/HudWeaponSelect.h"

Gui::cHudWeaponSelect& HudWeaponSelect() {
    static Gui::cHudWeaponSelect select;
    return select;
}
