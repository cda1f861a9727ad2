#pragma once
// Where the PDA shows a text: the text sprites of the sprite layers whose
// glyphs are those of the given text laid out in the sprite's own font and
// box, and the box their glyphs cover, in pixels of the drawable from its
// top-left corner through the PDA's plain view (the full design screen, or
// the small screen's panel while that mode is on). For tests that click
// what they read, as a person would. Game thread, between frames.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Gui {

struct sPdaTextBox {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double CenterX() const { return x + width / 2.0; }
    double CenterY() const { return y + height / 2.0; }
};

// The first visible text sprite showing text (ASCII), front layers first;
// none when no sprite shows it. pixelsWide and pixelsHigh are the
// drawable's size.
std::optional<sPdaTextBox> FindDrawnPdaText(std::string_view text, int32_t pixelsWide, int32_t pixelsHigh);

}  // namespace Gui
