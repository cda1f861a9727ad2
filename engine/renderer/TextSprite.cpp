#include "engine/renderer/SpriteManager.h"

// Text sprites and printed texts.

cSprite* cSpriteManager::CreateTextSprite(const uint16_t* text, int32_t /*font*/, int32_t x,
                                          int32_t y, int32_t drawType, int32_t style,
                                          int32_t /*boxWidth*/, uint64_t /*layoutWord*/,
                                          cSprite* /*inFrontOf*/, cSprite* /*behind*/,
                                          uint32_t anchorFlags) {
    if (text != nullptr && text[0] == 0) {
        return nullptr;
    }
    auto* sprite = new cSprite;
    sprite->x = static_cast<int16_t>(x);
    sprite->y = static_cast<int16_t>(y);
    sprite->style = static_cast<uint8_t>(style);
    sprite->drawMode = DrawModeForType(drawType);
    sprite->anchorFlags = anchorFlags;
    LinkSprite(*sprite);
    return sprite;
}

