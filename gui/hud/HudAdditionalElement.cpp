#include "gui/hud/HudAdditionalElement.h"

#include "gui/pda/PdaApp.h"

namespace Gui {

cHudAdditionalElement::cHudAdditionalElement(uint8_t id, cPdaApp* owner, int32_t x, int32_t y, int32_t width,
                                             int32_t height)
    : cWnd(id, owner, x, y, width, height, true), mOwner(owner) {}

cHudAdditionalElement::~cHudAdditionalElement() = default;

void cHudAdditionalElement::DeInit() {
    mOwnFrames.Release();
    OnDeInit();
}

}  // namespace Gui
