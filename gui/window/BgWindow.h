#pragma once
// Windows that own one layer of the 2D background manager: a tiled layer
// (cBgWindow) or a bitmap layer (cBgBmpWindow). The layer scrolls with the
// window so that its origin is drawn at the window's screen position, and
// the window unloads it when it goes.

#include <cstdint>

#include "gui/window/Wnd.h"

namespace Gfx2d {
class cBg;
}

namespace Gui {

class cBgWindow : public cWnd {
public:
    // layer may be null (no layer); it is the one the manager holds in the
    // screen's layer slot.
    cBgWindow(uint8_t id, cWnd* parent, const sWndRect& rect, Gfx2d::cBg* layer, uint32_t screen, uint32_t layerSlot)
        : cBgWindow(id, parent, rect, layer, screen, layerSlot, false) {}
    // Unloads the layer (a bitmap layer also resets the layer order table).
    ~cBgWindow() override;

    void SetPosition(int32_t x, int32_t y) override;
    // The layer's scroll becomes minus the window's screen position.
    void RePlaceSprite() override;
    void SetAlpha(float /*alpha*/) override {}
    void SetVisible(bool visible) override;

    // Null without a layer, and once the manager's slot no longer holds one
    // (something else unloaded it): the window then never reaches through
    // its old pointer.
    Gfx2d::cBg* Layer() const;
    uint32_t Screen() const { return mScreen; }
    uint32_t LayerSlot() const { return mLayerSlot; }

protected:
    cBgWindow(uint8_t id, cWnd* parent, const sWndRect& rect, Gfx2d::cBg* layer, uint32_t screen, uint32_t layerSlot,
              bool bitmap);

private:
    Gfx2d::cBg* mLayer;
    uint32_t mScreen;
    uint32_t mLayerSlot;
    bool mBitmap;
};

class cBgBmpWindow : public cBgWindow {
public:
    cBgBmpWindow(uint8_t id, cWnd* parent, const sWndRect& rect, Gfx2d::cBg* layer, uint32_t screen, uint32_t layerSlot)
        : cBgWindow(id, parent, rect, layer, screen, layerSlot, true) {}
};

}  // namespace Gui
