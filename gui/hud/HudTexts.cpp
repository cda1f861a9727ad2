#include "gui/hud/DynamicHudLayout.h"
#include "gui/hud/HudTextQueue.h"

Gui::cHudTextQueue& TheHelpText() {
    static Gui::cHudTextQueue queue;
    return queue;
}

Gui::cDynamicHudLayout& DynamicHudLayout() {
    static Gui::cDynamicHudLayout layout;
    return layout;
}
