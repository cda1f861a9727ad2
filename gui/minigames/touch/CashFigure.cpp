/*
 * Keeps one text sprite in step with the player's shown cash. Update compares the figure with the
 * last one and, on a change, destroys the sprite and makes a new one. Release drops the sprite and
 * forgets the figure, so the next Update builds afresh.
 */
#include "gui/minigames/touch/CashFigure.h"

#include "engine/peds/Player.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/pda/PdaApp.h"
#include "gui/window/MoneyChangeDisplay.h"

namespace Gui {

namespace {

constexpr int32_t kFont = 5;
constexpr int32_t kDrawAlways = 3;
constexpr int32_t kStyle = 16;
// Alignment right: the figure ends at the box's right edge.
constexpr uint64_t kLayout = (uint64_t{0xFFFF} << 48) | 2u;

}  // namespace

void cCashFigure::Update(int32_t screenX, int32_t screenY, int32_t width, int32_t scale) {
    const cPlayer* player = PlayerTable().Current();
    const int32_t shown = player != nullptr ? player->ShownCash() : 0;
    // Box and scale aren't compared, so a new position takes effect with the next rebuild. A null
    // sprite, after Release or a failed creation, forces one.
    if (shown == mShown && mSprite != nullptr) return;
    mShown = shown;
    cSpriteManager& sprites = SpriteManager();
    sprites.DestroySprite(mSprite, true);
    uint16_t digits[24];
    const uint16_t* text = MoneyFigureText(shown, digits);
    int32_t x = screenX;
    int32_t y = screenY;
    ScreenToLayout(x, y);
    mSprite = sprites.CreateTextSprite(text, kFont, x, y, kDrawAlways, kStyle, width, kLayout, nullptr, nullptr, 0);
    if (mSprite != nullptr && scale != 0) mSprite->SetScaleFromFixed(scale);
}

void cCashFigure::Release() {
    SpriteManager().DestroySprite(mSprite, true);
    mSprite = nullptr;
    mShown = -1;
}

}  // namespace Gui
