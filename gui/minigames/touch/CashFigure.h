#pragma once
// The current player's shown cash as a figure across the top of a shop
// screen, right-aligned in its box; the text is made again only when the
// figure changes, since the same text would be drawn.

#include <cstdint>

struct cSprite;

namespace Gui {

class cCashFigure {
public:
    cCashFigure() = default;
    ~cCashFigure() { Release(); }
    cCashFigure(const cCashFigure&) = delete;
    cCashFigure& operator=(const cCashFigure&) = delete;

    // The box starts at the screen point (mapped into the layout) and is
    // width wide; scale is 4.12, 0 leaving the text as it is made.
    void Update(int32_t screenX, int32_t screenY, int32_t width, int32_t scale);
    void Release();
    const cSprite* Sprite() const { return mSprite; }

private:
    cSprite* mSprite = nullptr;
    int32_t mShown = -1;
};

}  // namespace Gui
