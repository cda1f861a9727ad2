#include "gui/hud/HudAdditionalElement.h"

#include "engine/renderer/SpriteManager.h"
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

const sSpriteFrame* cHudAdditionalElement::OwnFrame(int32_t index) const {
    const auto frames = mOwnFrames.Frames();
    return index >= 0 && static_cast<size_t>(index) < frames.size() ? &frames[static_cast<size_t>(index)] : nullptr;
}

cSprite* cHudAdditionalElement::MakeOwnSprite(int32_t frame, int32_t x, int32_t y, int32_t layer) const {
    constexpr int32_t kDrawAlways = 1;
    cSprite* sprite = SpriteManager().CreateSprite(OwnFrame(frame), nullptr, nullptr, nullptr, x, y, kDrawAlways,
                                                   kSpriteStyleNormal, nullptr, nullptr);
    if (sprite != nullptr) sprite->SetLayer(layer, true);
    return sprite;
}

}  // namespace Gui
