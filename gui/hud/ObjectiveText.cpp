/*
 * Shows, hides, places and aligns the text sprite held by the text-with-box base class, where each
 * method first checks the sprite or current entry it needs, as either may be missing.
 */
#include "gui/hud/ObjectiveText.h"

#include "engine/core/Game.h"
#include "engine/renderer/SpriteManager.h"

namespace Gui {

namespace {

constexpr int32_t kWideScreenLowest = 401;
constexpr int32_t kWideScreenLift = 40;
constexpr int32_t kLowerHalfTop = 384;
constexpr int32_t kLowerHalfIndent = 100;
constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignCentred = 0x4000;
constexpr int32_t kAlignRight = 0x8000;

}  // namespace

void cObjectiveText::ShowText(const uint32_t&) {
    if (mTextSprite != nullptr) mTextSprite->SetVisible(true);
}

void cObjectiveText::HideText() {
    if (mTextSprite != nullptr) mTextSprite->SetVisible(false);
}

void cObjectiveText::PlaceText(const uint32_t&, int32_t x, int32_t y, int32_t, int32_t height) {
    const tEntry* entry = Current();
    if (entry == nullptr || mTextSprite == nullptr) return;
    // Centres the text in the box: in a box 6 taller than the text, (6 + 4) >> 1 puts it 5 below
    // the box's top.
    const int32_t top = y + ((height - entry->height + 4) >> 1);
    const int32_t shownTop = top >= kWideScreenLowest && IsAspectOver190() ? top - kWideScreenLift : top;
    // The indent goes by the unlifted top: on a wide screen 401 is shown at 361, yet still moves
    // 100 right.
    const int32_t left = top > kLowerHalfTop ? x + kLowerHalfIndent : x;
    mTextSprite->SetPosition(left, shownTop);
}

int32_t cObjectiveText::GetAlignment(int32_t layoutHorizontalMode) const {
    const tEntry* entry = Current();
    const int32_t verticalMode = entry != nullptr ? entry->verticalMode : 0;
    switch (verticalMode) {
        case 0:
            if (layoutHorizontalMode == 2) return kAlignRight;
            if (layoutHorizontalMode == 1) return kAlignLeft;
            return kAlignCentred;
        case 2:
            return kAlignRight;
        case 3:
        case 4:
            return kAlignCentred;
        default:
            return kAlignLeft;
    }
}

}  // namespace Gui
