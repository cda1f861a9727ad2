#include "gui/hud/HudTexts.h"

#include <array>

#include "engine/renderer/SpriteManager.h"

namespace {

// The layout's base y: the top of its fixed placement.
constexpr int32_t kLayoutBaseY = 40;

}  // namespace

Gui::cObjectiveText& TheObjectiveText() {
    static cSpriteManager& sprites = SpriteManager();
    (void)sprites;
    static Gui::cObjectiveText text;
    return text;
}

Gui::cHelpText_DynamicHudElement& TheHelpText() {
    // The sprite manager first, so that it outlives the box's sprites.
    static cSpriteManager& sprites = SpriteManager();
    (void)sprites;
    static Gui::cHelpText_DynamicHudElement text;
    return text;
}

Gui::cDynamicHudLayout& DynamicHudLayout() {
    // The texts are made first, so they outlive the layout that points at
    // them.
    static const std::array<Gui::cDynamicHudElement*, 2> elements{&TheObjectiveText(), &TheHelpText()};
    static Gui::cDynamicHudLayout layout(elements, kLayoutBaseY);
    return layout;
}
