#include "engine/renderer/SpriteManager.h"

uint8_t DrawModeForType(int32_t type) {
    switch (type) {
        case 0:
        case 2:
            return 1;
        case 1:
        case 3:
            return 2;
        default:
            return 0;
    }
}

cSpriteManager::cSpriteManager() {
    for (cSprite& head : mLayers) {
        head.next = &head;
        head.previous = &head;
    }
}

cSpriteManager::~cSpriteManager() {
    for (cSprite& head : mLayers) {
        while (head.next != &head) {
            Unlink(*head.next);
        }
    }
}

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
    Link(*sprite);
    return sprite;
}

void cSpriteManager::DestroySprite(cSprite* sprite, bool /*ownsSource*/) {
    if (sprite == nullptr) {
        return;
    }
    while (cSprite* shadow = sprite->shadow) {
        sprite->shadow = shadow->shadow;
        Unlink(*shadow);
        delete shadow;
    }
    Unlink(*sprite);
    delete sprite;
}

int32_t cSpriteManager::CountLayer(int32_t layer) const {
    if (layer < 0 || layer >= kSpriteLayers) {
        return 0;
    }
    int32_t count = 0;
    const cSprite& head = mLayers[layer];
    for (const cSprite* s = head.next; s != &head; s = s->next) {
        ++count;
    }
    return count;
}

void cSpriteManager::Link(cSprite& sprite) {
    cSprite& head = mLayers[sprite.layer];
    sprite.next = &head;
    sprite.previous = head.previous;
    head.previous->next = &sprite;
    head.previous = &sprite;
}

void cSpriteManager::Unlink(cSprite& sprite) {
    if (sprite.next == nullptr) {
        return;
    }
    sprite.previous->next = sprite.next;
    sprite.next->previous = sprite.previous;
    sprite.next = nullptr;
    sprite.previous = nullptr;
}

cSpriteManager& SpriteManager() {
    static cSpriteManager manager;
    return manager;
}
