/*
 * Ties a background layer to a window, so that moves and visibility changes reach both and the
 * layer is unloaded with the window. The layer is reached through Layer(), which asks the
 * manager's slot afresh on each call, so once the layer is gone those steps skip it.
 */
#include "gui/window/BgWindow.h"

#include "engine/renderer/BgManager.h"

namespace Gui {

cBgWindow::cBgWindow(uint8_t id, cWnd* parent, const sWndRect& rect, Gfx2d::cBg* layer, uint32_t screen,
                     uint32_t layerSlot, bool bitmap)
    : cWnd(id, parent, rect.x, rect.y, rect.w, rect.h, true),
      mLayer(layer),
      mScreen(layer != nullptr ? screen : 0),
      mLayerSlot(layer != nullptr ? layerSlot : 0),
      mBitmap(bitmap) {
    cBgWindow::SetPosition(rect.x, rect.y);
}

cBgWindow::~cBgWindow() {
    // Without this check the window could unload a layer that something else has since put in the
    // slot.
    if (Layer() == nullptr) return;
    if (mBitmap) {
        Gfx2d::BgManager().UnloadBmpBg(mScreen, mLayerSlot);
        Gfx2d::BgManager().ResetOrderTable();
    } else {
        Gfx2d::BgManager().UnloadBg(mScreen, mLayerSlot);
    }
}

Gfx2d::cBg* cBgWindow::Layer() const {
    if (mLayer == nullptr) return nullptr;
    const Gfx2d::cBg* held = mBitmap ? Gfx2d::BgManager().GetBmpBg(mScreen, mLayerSlot) : Gfx2d::BgManager().GetBg(mScreen, mLayerSlot);
    // Only the pointers are compared, so a layer that is gone is not read.
    return held == mLayer ? mLayer : nullptr;
}

void cBgWindow::SetPosition(int32_t x, int32_t y) {
    cWnd::SetPosition(x, y);
    RePlaceSprite();
}

void cBgWindow::RePlaceSprite() {
    cWnd::RePlaceSprite();
    if (Gfx2d::cBg* layer = Layer()) {
        const sWndPoint at = GetAbsolutePosition();
        // A window at (16, 8) on the screen gives a scroll of (-16, -8).
        layer->SetScroll(-at.x, -at.y);
    }
}

void cBgWindow::SetVisible(bool visible) {
    if (Gfx2d::cBg* layer = Layer()) layer->SetVisible(visible);
    cWnd::SetVisible(visible);
}

}  // namespace Gui
