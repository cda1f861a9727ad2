#pragma once
// Sprites: records that show a frame or a text on the 2D screens, kept by the
// sprite manager in seven layer lists.
//
// Only the part that the debug overlay needs exists yet: text sprites are
// created and destroyed in layer 0; frames, text layout and drawing come with
// the fonts.

#include <cstdint>

constexpr int32_t kSpriteLayers = 7;

struct cSprite {
    cSprite* next = nullptr;
    cSprite* previous = nullptr;
    cSprite* shadow = nullptr;
    uint8_t visible = 1;
    uint8_t layer = 0;
    uint8_t style = 0;
    uint8_t drawMode = 0;
    uint8_t sourceKind = 0;
    int16_t x = 0;
    int16_t y = 0;
    uint32_t anchorFlags = 0;
};

class cSpriteManager {
public:
    cSpriteManager();
    // Unlinks every sprite; the owners free them.
    ~cSpriteManager();
    cSpriteManager(const cSpriteManager&) = delete;
    cSpriteManager& operator=(const cSpriteManager&) = delete;

    // The layout word holds the alignment in bits 0-31 and the first and last
    // line in bits 32-47 and 48-63. Null for an empty text.
    cSprite* CreateTextSprite(const uint16_t* text, int32_t font, int32_t x, int32_t y,
                              int32_t drawType, int32_t style, int32_t boxWidth,
                              uint64_t layoutWord, cSprite* inFrontOf, cSprite* behind,
                              uint32_t anchorFlags);
    // Null is ignored.
    void DestroySprite(cSprite* sprite, bool ownsSource);

    int32_t CountLayer(int32_t layer) const;

private:
    void Link(cSprite& sprite);
    static void Unlink(cSprite& sprite);

    cSprite mLayers[kSpriteLayers];  // circular list heads
};

// The draw mode that a creation type gives: bit 1 always drawn, bit 0 drawn
// while the game runs.
uint8_t DrawModeForType(int32_t type);

cSpriteManager& SpriteManager();
