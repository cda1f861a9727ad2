#pragma once
// A window that shows one sprite of its own at its position. The containers'
// sprite and text creators make them; the moving and the draggable sprite
// windows build on it.

#include <cstdint>

#include "gui/window/Wnd.h"

struct cSprite;

namespace Gui {

class cSpriteWindow : public cWnd {
public:
    // Adopts the sprite (null allowed) as SetSprite does, then moves to the
    // rectangle's position, which places the sprite.
    cSpriteWindow(uint8_t id, cWnd* parent, const sWndRect& rect, cSprite* sprite);
    // Destroys the sprite, with its text block when it shows one.
    ~cSpriteWindow() override;

    void SetPosition(int32_t x, int32_t y) override;
    // Only while autoPlace is set: the text sprite, then the sprite to the
    // window's absolute position.
    void RePlaceSprite() override;
    void SetAlpha(float alpha) override;
    void SetVisible(bool visible) override;

    // Destroys the current sprite and adopts this one (null allowed), which
    // then draws while the game is paused.
    virtual void SetSprite(cSprite* sprite);
    void SetBlinking(bool on);

    cSprite* GetSprite() const { return mSprite; }
    // 0 without a sprite.
    float GetAlpha() const;
    const sWndRect& ConstructionRect() const { return mConstructionRect; }

    // 0: the owner places the sprite, and moves of the window or its parents
    // leave it where it is.
    uint8_t mAutoPlace = 1;

private:
    cSprite* mSprite = nullptr;
    // Whether the sprite's text block goes with it.
    uint8_t mReleaseMode = 0;
    sWndRect mConstructionRect;
};

}  // namespace Gui
