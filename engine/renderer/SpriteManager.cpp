#include "engine/renderer/SpriteManager.h"

namespace {

void Unlink(cSprite& sprite) {
    if (sprite.next == nullptr) {
        return;
    }
    sprite.previous->next = sprite.next;
    sprite.next->previous = sprite.previous;
    sprite.next = nullptr;
    sprite.previous = nullptr;
}

}  // namespace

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

void cSpriteManager::LinkSprite(cSprite& sprite) {
    cSprite& head = mLayers[sprite.layer];
    sprite.next = &head;
    sprite.previous = head.previous;
    head.previous->next = &sprite;
    head.previous = &sprite;
}


cSpriteManager& SpriteManager() {
    static cSpriteManager manager;
    return manager;
}
