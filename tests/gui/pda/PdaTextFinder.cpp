/*
 * Finds a text on the screen by laying it out anew and comparing glyphs with each visible text
 * sprite. The search walks the layers in order, makes a temporary copy for each candidate and
 * destroys it again, and turns the first match's glyph bounds from GL units into drawable pixels.
 * It works on the live sprite manager and PDA, and takes font, width and alignment from the sprite
 * under test.
 */
#include "tests/gui/pda/PdaTextFinder.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "gui/pda/Pda.h"
#include "platform/base/EnginePlatform.h"

namespace Gui {

namespace {

// A sprite of this creation type is never drawn: the laid-out copy the
// finder compares with stays off the screen.
constexpr int32_t kNeverDrawn = 4;

// The glyphs' texture corners in their order: what the text reads,
// wherever it stands.
bool SameGlyphs(const cTextBlock& shown, const cTextBlock& wanted) {
    // Refusing zero vertices keeps an empty text from matching every empty block.
    if (shown.glyphs.vertexCount != wanted.glyphs.vertexCount || shown.glyphs.vertexCount == 0) return false;
    for (uint16_t at = 0; at < shown.glyphs.vertexCount; ++at) {
        const sGlyphVertex& a = shown.glyphs.vertices[at];
        const sGlyphVertex& b = wanted.glyphs.vertices[at];
        if (a.u != b.u || a.v != b.v) return false;
    }
    return true;
}

bool Shows(const cSprite& sprite, const std::vector<uint16_t>& text) {
    const cTextBlock* shown = sprite.ShownTextBlock();
    if (shown == nullptr) return false;
    // Alignment is passed as a code of its own: 1 for centre, 2 for right, 0 for the rest.
    cSprite* copy = SpriteManager().CreateTextSprite(
        text.data(), shown->font, 0, 0, kNeverDrawn, kSpriteStyleNormal, shown->Width(),
        shown->Alignment() == kTextAlignCentre ? 1 : shown->Alignment() == kTextAlignRight ? 2 : 0, nullptr, nullptr,
        shown->anchorFlags);
    // Without a copy there is nothing to compare, so the text counts as not shown.
    if (copy == nullptr) return false;
    const cTextBlock* wanted = copy->ShownTextBlock();
    const bool same = wanted != nullptr && SameGlyphs(*shown, *wanted);
    // The wanted block belongs to the copy, so the comparison has to come first.
    SpriteManager().DestroySprite(copy, true);
    return same;
}

// Needs a block with at least one vertex, which a match in Shows guarantees; otherwise the bounds
// would keep their extreme starting values.
sPdaTextBox BoxOf(const cSprite& sprite, int32_t pixelsWide, int32_t pixelsHigh) {
    const cTextBlock& block = *sprite.ShownTextBlock();
    const int32_t screenHeight = sprite.anchorFlags == kSpriteAnchorRealHeight
                                     ? static_cast<int32_t>(GetScreenHeight())
                                     : kSpriteScreenHeight;
    // The origin the sprite draws its block at, in GL units (y up).
    const double originX = sprite.x + sprite.offsetX;
    const double originY = screenHeight + sprite.offsetY - sprite.y;
    double left = std::numeric_limits<double>::max(), right = std::numeric_limits<double>::lowest();
    double bottom = left, top = right;
    for (uint16_t at = 0; at < block.glyphs.vertexCount; ++at) {
        const sGlyphVertex& v = block.glyphs.vertices[at];
        left = std::min(left, originX + v.x);
        right = std::max(right, originX + v.x);
        bottom = std::min(bottom, originY + v.y);
        top = std::max(top, originY + v.y);
    }
    // The plain view's span of GL units over the drawable.
    const int32_t virtualWide = std::max(GetVirtualScreenWidth(), 1);
    // Centres the design screen: 88 spare units move it right by 44.
    double viewLeft = (virtualWide - cPda::kDesignWidth) / 2;
    double viewBottom = 0.0;
    if (Pda().IsSmallScreenMode()) {
        viewLeft = (virtualWide - cPda::kSmallWidth) / 2;
        viewBottom = cPda::kDesignHeight / 2 - cPda::kSmallHeight / 2;
    }
    // The lower limit of 1 on the virtual width keeps this from dividing by zero.
    const double perUnitX = static_cast<double>(pixelsWide) / virtualWide;
    const double perUnitY = static_cast<double>(pixelsHigh) / cPda::kDesignHeight;
    const double viewTop = viewBottom + cPda::kDesignHeight;
    // Pixel rows count down from the top: with viewTop 320, top 300 and 2 pixels a unit, y is 40.
    return {(left + viewLeft) * perUnitX, (viewTop - top) * perUnitY, (right - left) * perUnitX,
            (top - bottom) * perUnitY};
}

}  // namespace

std::optional<sPdaTextBox> FindDrawnPdaText(std::string_view text, int32_t pixelsWide, int32_t pixelsHigh) {
    std::vector<uint16_t> wide(text.begin(), text.end());
    // Only the pointer is passed on, so the text needs its end mark.
    wide.push_back(0);
    for (int32_t layer = 0; layer < kSpriteLayers; ++layer) {
        // The layer's list is a ring through its head, which shows nothing.
        const cSprite* first = SpriteManager().FirstInLayer(layer);
        for (const cSprite* sprite = first; sprite != nullptr; sprite = sprite->next != first ? sprite->next : nullptr) {
            // Done before Shows, which lays out a whole text for each sprite it is given.
            if (sprite->style == kSpriteStyleShadow || sprite->visible == 0 || sprite->alpha <= 0.0f) continue;
            if (Shows(*sprite, wide)) return BoxOf(*sprite, pixelsWide, pixelsHigh);
        }
    }
    return std::nullopt;
}

}  // namespace Gui
