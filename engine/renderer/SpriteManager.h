#pragma once
// Sprites: pooled records that show one frame of a sprite set, a laid-out
// text or a text being printed, at a screen position with offset, scale,
// rotation, colour, alpha and blinking. The sprite manager keeps them in seven
// layer lists and draws one layer when asked; the PDA composes its screen
// from the layers, back (6) to front (0).

#include <cstdint>
#include <memory>

#include "engine/renderer/Palette.h"

struct sSpriteFrame;
class cTextBlock;
class cPrintingText;
class cPool;

constexpr int32_t kSpriteLayers = 7;
constexpr uint16_t kSpritePoolSize = 600;
// Sprite positions live in a space 768 units high, y downwards.
constexpr int32_t kSpriteScreenHeight = 768;

// What a sprite shows.
enum : uint8_t {
    kSpriteSourceNone = 0,  // nothing, or a borrowed frame
    kSpriteSourceFrame = 1,
    kSpriteSourceTextBlock = 2,
    kSpriteSourcePrintedText = 3,
};

enum : uint8_t {
    kSpriteStyleShadow = 14,   // a text in solid black
    kSpriteStyleNormal = 16,   // what callers pass for ordinary sprites
    kSpriteStyleOutline = 17,  // a text with a black outline
};

// Draw-mode bits: bit 1 always drawn; bit 0 drawn while the game runs, or
// while paused when the sprite draws when paused.
enum : uint8_t {
    kSpriteDrawUnlessPaused = 1,
    kSpriteDrawAlways = 2,
};

// Anchor flags with a meaning of their own to the sprite.
constexpr uint32_t kSpriteAnchorGreyed = 0x10;
constexpr uint32_t kSpriteAnchorRealHeight = 512;

// Transform-flag bits: 0 and 1 while scaled or rotated; 2 the user's.
constexpr uint8_t kSpriteTransformUserFlag = 4;

// A record of the "cSprite" pool; no virtual operations. Setters marked
// "chain" apply to the sprite and then to every sprite of its shadow chain.
struct cSprite {
    cSprite* next = nullptr;
    cSprite* previous = nullptr;
    cSprite* shadow = nullptr;
    uint8_t visible = 1;
    // Bit 7 blinking on; bits 0-6 frames until the sprite shows again.
    uint8_t blink = 0;
    uint8_t blinkPeriod = 2;
    uint8_t blinkCounter = 0;
    uint8_t transformFlags = 0;
    uint8_t drawWhenPaused = 0;
    uint8_t layer = 0;
    uint8_t style = kSpriteStyleNormal;
    uint8_t drawMode = 0;
    uint8_t sourceKind = kSpriteSourceNone;
    // 11 - log2 of the frame texture's width and height; 0 until worked out.
    uint8_t textureShiftX = 0;
    uint8_t textureShiftY = 0;
    // The frame's last row, or the text block's height.
    uint16_t height = 0;
    uint16_t rotation = 0;  // 65536 = a full turn
    int16_t x = 0;
    int16_t y = 0;
    int16_t offsetX = 0;
    int16_t offsetY = 0;
    int16_t scaleX = 256;  // 8.8
    int16_t scaleY = 256;
    // The drawn quad in GL units: top-left, top-right, bottom-left,
    // bottom-right.
    int16_t cornerX[4] = {};
    int16_t cornerY[4] = {};
    // 2048 = the whole texture.
    int16_t uLeft = 0;
    int16_t uRight = 0;
    int16_t vTop = 0;
    int16_t vBottom = 0;
    uint8_t flipX = 0;
    uint8_t flipY = 0;
    float alpha = 1.0f;
    uint8_t pulsing = 0;
    float phase = 0.0f;
    float alphaStep = 0.2f;
    // Bytes R, G, B, A from the lowest; A is replaced by the drawn alpha.
    uint32_t colour = 0xFFFFFFFFu;
    uint8_t cornerMode = 0;
    uint8_t cornerBrightness[4] = {};
    float targetAlpha = 1.0f;
    uint8_t alphaFading = 0;
    // The frame shown (kinds 0 and 1).
    const sSpriteFrame* frame = nullptr;
    // The owned or shared source: frame, text block or printed text.
    void* source = nullptr;
    uint8_t followsLayerAlpha = 1;
    uint32_t anchorFlags = 0;
    // Added to the texture coordinates of the drawn left, top, right and
    // bottom edges (2048 = the whole texture), so a frame can show less of
    // its picture than its quad covers.
    int32_t edgeOffsets[4] = {};

    void SetPosition(int32_t newX, int32_t newY);  // chain, +1, +1 per shadow
    void SetOffset(int32_t newX, int32_t newY);    // chain
    void SetVisible(bool on);                      // chain
    // Nothing when the layer is set already; shadows always move to the end
    // of the new layer's list, the sprite only with relink.
    void SetLayer(int32_t newLayer, bool relink);
    void SetScaleXY(int32_t fixedX, int32_t fixedY);  // chain; 4.12 stored / 16
    void SetScale(int32_t scale);                     // chain; 8.8
    void SetScale2(int32_t newX, int32_t newY);       // chain; 8.8
    void SetScaleFromFixed(int32_t fixed);            // 4.12
    // value / 16 clamped to -384..384 and kept out of -2..2.
    void SetScaleClamped(int32_t fixed);
    void SetRotation(uint16_t angle);  // chain
    void SetFlag4(bool on);            // chain
    void SetFrame(const sSpriteFrame* newFrame);  // chain
    // Chain; stops at the first sprite already in the requested state.
    void SetBlinking(bool on);
    void SetBlinkPeriod(uint8_t frames);       // chain
    void CopyBlinkState(const cSprite& other);  // chain
    void HideFor(uint8_t frames);               // chain
    void SetDrawWhenPaused(bool on);            // chain
    void SetDrawMode(uint8_t mode);             // chain
    void SetFollowsLayerAlpha(bool on);         // chain
    void SetAlpha(float value);                 // chain
    float GetAlpha() const { return alpha; }
    // The sprite only; turns the corner brightness mode on.
    void SetCornerBrightness(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
    // The sprite only.
    void SetEdgeOffsets(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Width - 1 of a frame, the box width of a text; 0 otherwise.
    int32_t GetWidth() const;

    // Works the quad out again from position, offset, scale, rotation and
    // frame; only for sprites with a frame.
    void UpdateCorners();
    // The HUD layer's texture key.
    int32_t GetSortKey() const;
    // Advances the per-frame state, then draws when visible and allowed.
    void Draw(float layerAlpha);
    // Part of destroying: frees a printed text, destroys the shadow chain
    // without its sources, unlinks.
    void Release();

    // The text block shown by a text or printed-text sprite; null otherwise.
    cTextBlock* ShownTextBlock() const;
    // The printed text of a kind-3 sprite; null otherwise.
    cPrintingText* Printing() const;

    // Printed texts (TextSprite.cpp): one step, and all of it at once.
    void AdvancePrinting();
    void FinishPrinting();
    // A sprite still revealing its text shows all of it; others unchanged.
    void FinishTextReveal() { FinishPrinting(); }
    bool IsRevealingText() const { return sourceKind == kSpriteSourcePrintedText && source != nullptr; }

private:
    // Draw's last step by source kind, at the alpha already worked out.
    void DrawFrame(float shownAlpha);
    void DrawText(float shownAlpha);
};

class cSpriteManager {
public:
    cSpriteManager();
    // Unlinks every sprite; the owners free them.
    ~cSpriteManager();
    cSpriteManager(const cSpriteManager&) = delete;
    cSpriteManager& operator=(const cSpriteManager&) = delete;

    // Types: 0 drawn unless paused, 1 always, 2 unless paused plus draw when
    // paused, 3 always, others never. Null (logged) when the pool is full.
    cSprite* CreateSprite(const sSpriteFrame* frame, const sSpriteFrame* borrowedFrame,
                          cTextBlock* textBlock, uint16_t* printBuffer, int32_t x, int32_t y,
                          int32_t type, int32_t style, cSprite* inFrontOf, cSprite* behind);
    // TextSprite.cpp. The layout word holds the alignment (0 left, 1 centre,
    // 2 right) in bits 0-31 and the first and last line in bits 32-47 and
    // 48-63. Null when the text measures 0 high; a null text gives a sprite
    // without a source.
    cSprite* CreateTextSprite(const uint16_t* text, int32_t font, int32_t x, int32_t y,
                              int32_t drawType, int32_t style, int32_t boxWidth,
                              uint64_t layoutWord, cSprite* inFrontOf, cSprite* behind,
                              uint32_t anchorFlags);
    // Null is ignored. With ownsSource a frame goes back to the 2D heap (as
    // solid frames come from it) and a text block is deleted; shadows never
    // free the source they share.
    void DestroySprite(cSprite* sprite, bool ownsSource);
    void DestroyShadows(cSprite* sprite);
    // Unlinked, sourceless copy; null for null.
    cSprite* CloneSprite(const cSprite* sprite);
    void LinkSprite(cSprite& sprite);
    void MoveToLayer(cSprite& sprite, int32_t layer);
    void DrawLayer(int32_t layer, float layerAlpha);

    // Screen 0 (top) or 1 (bottom); another screen is ignored. The palette is
    // made first when InitPalettes has not run.
    void LoadPalette(int32_t screen, const char* fileName);
    void LoadDefaultPalette(int32_t screen);
    void InitPalettes();
    Gfx2d::cPalette* GetBottomPalette() const { return mPalettes[1].get(); }
    Gfx2d::cPalette* GetTopPalette() const { return mPalettes[0].get(); }
    void ApplyPalettes() {}

    int32_t CountLayer(int32_t layer) const;
    // The layer's sprites in list order (oldest first); for tests and tools.
    const cSprite* FirstInLayer(int32_t layer) const;

private:
    std::unique_ptr<Gfx2d::cPalette> mPalettes[2];  // top and bottom screen
    cSprite mLayers[kSpriteLayers];                 // circular list heads
};

// The draw mode that a creation type gives.
uint8_t DrawModeForType(int32_t type);

// The "cSprite" pool, made by the game's start-up.
void CreateSpritePool();
cPool& SpritePool();

cSpriteManager& SpriteManager();
