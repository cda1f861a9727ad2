/*
 * Ties a sprite's lifetime and placement to a window. SetSprite destroys the sprite held so far
 * and adopts the next, the destructor destroys the last one, and a position change runs through
 * RePlaceSprite to take the sprite along. Alpha, visibility and blinking go to the sprite when
 * there is one.
 */
#include "gui/window/SpriteWindow.h"

#include "engine/renderer/SpriteManager.h"

namespace Gui {

namespace {

bool ShowsTextBlock(const cSprite& sprite) { return sprite.sourceKind == kSpriteSourceTextBlock; }

}  // namespace

cSpriteWindow::cSpriteWindow(uint8_t id, cWnd* parent, const sWndRect& rect, cSprite* sprite)
    : cWnd(id, parent, rect.x, rect.y, rect.w, rect.h, true), mConstructionRect(rect) {
    if (sprite != nullptr) cSpriteWindow::SetSprite(sprite);
    cSpriteWindow::SetPosition(rect.x, rect.y);
}

cSpriteWindow::~cSpriteWindow() { SpriteManager().DestroySprite(mSprite, mReleaseMode != 0); }

void cSpriteWindow::SetSprite(cSprite* sprite) {
    SpriteManager().DestroySprite(mSprite, mReleaseMode != 0);
    mSprite = sprite;
    // Decided at adoption and read at the next destroy, so it may change only after the old sprite
    // has gone with its own mode.
    mReleaseMode = sprite != nullptr && ShowsTextBlock(*sprite) ? 1 : 0;
    if (sprite != nullptr) sprite->SetDrawWhenPaused(true);
}

void cSpriteWindow::SetPosition(int32_t x, int32_t y) {
    // The window moves first because RePlaceSprite reads the new absolute position.
    cWnd::SetPosition(x, y);
    RePlaceSprite();
}

void cSpriteWindow::RePlaceSprite() {
    if (mAutoPlace != 1) return;
    cWnd::RePlaceSprite();
    if (mSprite == nullptr) return;
    const sWndPoint at = GetAbsolutePosition();
    mSprite->SetPosition(at.x, at.y);
}

void cSpriteWindow::SetAlpha(float alpha) {
    if (mSprite != nullptr) mSprite->SetAlpha(alpha);
}

void cSpriteWindow::SetVisible(bool visible) {
    if (mSprite != nullptr) mSprite->SetVisible(visible);
    cWnd::SetVisible(visible);
}

void cSpriteWindow::SetBlinking(bool on) {
    if (mSprite != nullptr) mSprite->SetBlinking(on);
}

float cSpriteWindow::GetAlpha() const { return mSprite != nullptr ? mSprite->GetAlpha() : 0.0f; }

}  // namespace Gui
