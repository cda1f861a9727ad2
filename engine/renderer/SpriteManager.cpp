/*
 * Keeps the 2D sprites of each layer in a ring of links around a head element and draws them as
 * textured quads, solid rectangles or text. CreateSprite takes an element from the pool, gives it
 * its source and links it; the geometry setters recompute its stored corners. DrawLayer walks the
 * ring backwards from the head and calls Draw, which advances blinking, fading and printing before
 * it draws, so outside the sorted HUD a sprite met later lies in front. DestroySprite takes the
 * sprite and its shadows apart again. CreateSpritePool has to run before the first sprite is made.
 */
#include "engine/renderer/SpriteManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

#include "engine/core/CurrentScreen.h"
#include "engine/core/Game.h"
#include "engine/core/ScreenLayer.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/PrintingText.h"
#include "engine/renderer/ScreenAnchors.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/Texture.h"
#include "platform/base/EnginePlatform.h"

namespace {

// The HUD's layers are drawn sorted by texture.
// Sorting happens on the stack; a layer beyond this draws its rest unsorted.
constexpr int32_t kMaxSortedSprites = 511;
constexpr int32_t kSortKeyTextBase = 6000;
constexpr int32_t kSortKeyOther = 10000;

constexpr uint8_t kBlinkOn = 0x80;
constexpr uint8_t kShowCountdownMask = 0x7F;
constexpr uint8_t kTransformScaled = 1;
constexpr uint8_t kTransformRotated = 2;

constexpr int32_t kMinDrawnAlphaByte = 15;
constexpr float kMinDrawnTextAlpha = 0.08f;
constexpr float kOutlineAlpha = 0.9f;
constexpr uint32_t kGreyedColour = 0x80FFFFFFu;

constexpr int32_t kFormatColour = 5;
constexpr int32_t kFormatTexturedColour = 7;

constinit uPermanentPool gSpritePool;

void Unlink(cSprite& sprite) {
    // A null next marks a sprite that is in no list, which makes a second call harmless. In a ring
    // both neighbours exist, if only as the head, so neither needs a null check.
    if (sprite.next == nullptr) return;
    sprite.previous->next = sprite.next;
    sprite.next->previous = sprite.previous;
    sprite.next = nullptr;
    sprite.previous = nullptr;
}

// Puts sprite into a list just before at (so it is drawn right after it).
void LinkBefore(cSprite& sprite, cSprite& at) {
    sprite.next = &at;
    sprite.previous = at.previous;
    // Has to come before the next line, which overwrites at.previous. at must be linked and sprite
    // unlinked, or the sprite's old neighbours would go on pointing at it.
    at.previous->next = &sprite;
    at.previous = &sprite;
}

bool IsValidLayer(int32_t layer) { return layer >= 0 && layer < kSpriteLayers; }

// Applies f to the sprite and every sprite of its shadow chain; f gets the
// sprite's step along the chain (0 for the sprite itself).
template <class F>
void ForChain(cSprite& sprite, F f) {
    int32_t step = 0;
    // The link is followed after f returns, so f must leave the sprite alive and its shadow
    // pointer in place.
    for (cSprite* s = &sprite; s != nullptr; s = s->shadow) f(*s, step++);
}

// With a shift of 20, 1.5 units become 2 and -1.5 units become -1, since the right shift rounds
// down after the half is added.
int16_t RoundedToUnit(int64_t value, int32_t shift) {
    // Rounds to the nearest unit, halves upwards.
    return static_cast<int16_t>((value + (int64_t{1} << (shift - 1))) >> shift);
}

uint8_t ColourByte(uint32_t colour, int32_t index) {
    return static_cast<uint8_t>(colour >> (8 * index));
}

// Texture coordinates count 2048 across a texture: shift = 11 - log2(size).
uint8_t TextureShift(uint32_t log2Size) {
    // A side of 256 texels has log2 8 and shift 3, so texel 10 becomes coordinate 80. Sides of
    // 2048 or more get shift 0.
    constexpr uint32_t kLog2 = kGlTexCoordLog2;
    return static_cast<uint8_t>(log2Size < kLog2 ? kLog2 - log2Size : 0);
}

// A texture coordinate moved by an edge offset, kept within 16 bits.
int16_t OffsetCoordinate(int16_t coordinate, int32_t offset) {
    return static_cast<int16_t>(std::clamp<int64_t>(int64_t{coordinate} + offset,
                                                   std::numeric_limits<int16_t>::min(),
                                                   std::numeric_limits<int16_t>::max()));
}

}  // namespace

uint8_t DrawModeForType(int32_t type) {
    switch (type) {
        case 0:
        case 2:
            return kSpriteDrawUnlessPaused;
        case 1:
        case 3:
            return kSpriteDrawAlways;
        default:
            // With no mode bit set, Draw shows nothing until SetDrawMode supplies one.
            return 0;
    }
}

void CreateSpritePool() { gSpritePool.pool.Create("cSprite", kSpritePoolSize, sizeof(cSprite)); }

cPool& SpritePool() { return gSpritePool.pool; }

// --- cSprite: setters ---

void cSprite::SetPosition(int32_t newX, int32_t newY) {
    ForChain(*this, [=](cSprite& s, int32_t step) {
        // Each shadow lies one further in x and y than the sprite before it: with the sprite at
        // (10, 20), the first shadow is at (11, 21) and the second at (12, 22).
        s.x = static_cast<int16_t>(newX + step);
        s.y = static_cast<int16_t>(newY + step);
        s.UpdateCorners();
    });
}

void cSprite::SetOffset(int32_t newX, int32_t newY) {
    ForChain(*this, [=](cSprite& s, int32_t) {
        s.offsetX = static_cast<int16_t>(newX);
        s.offsetY = static_cast<int16_t>(newY);
        s.UpdateCorners();
    });
}

void cSprite::SetVisible(bool on) {
    ForChain(*this, [=](cSprite& s, int32_t) { s.visible = on ? 1 : 0; });
}

// The shadows change lists in either case. Without relink the sprite itself only records the new
// layer and stays in its old list until it is linked again.
void cSprite::SetLayer(int32_t newLayer, bool relink) {
    if (newLayer == layer) return;
    if (!IsValidLayer(newLayer)) {
        Trace("cSprite::SetLayer: no layer %d", newLayer);
        return;
    }
    layer = static_cast<uint8_t>(newLayer);
    for (cSprite* s = shadow; s != nullptr; s = s->shadow) {
        SpriteManager().MoveToLayer(*s, newLayer);
    }
    if (relink) SpriteManager().MoveToLayer(*this, newLayer);
}

// An argument of 4096 gives 256, the stored value for an unscaled sprite; 6144 gives 384, one and
// a half times the size.
void cSprite::SetScaleXY(int32_t fixedX, int32_t fixedY) { SetScale2(fixedX / 16, fixedY / 16); }

void cSprite::SetScale(int32_t scale) { SetScale2(scale, scale); }

void cSprite::SetScale2(int32_t newX, int32_t newY) {
    ForChain(*this, [=](cSprite& s, int32_t) {
        s.scaleX = static_cast<int16_t>(newX);
        s.scaleY = static_cast<int16_t>(newY);
        s.UpdateCorners();
    });
}

void cSprite::SetScaleFromFixed(int32_t fixed) {
    scaleX = scaleY = static_cast<int16_t>(fixed / 16);
    UpdateCorners();
}

void cSprite::SetScaleClamped(int32_t fixed) {
    constexpr int32_t kLimit = 384;
    constexpr int32_t kSmallest = 2;
    int32_t scale = std::clamp(fixed / 16, -kLimit, kLimit);
    // Keeps the sign but never stores a scale nearer to zero than 2: an argument of 8 divides to 0
    // and becomes 2, -8 becomes -2, and 0 counts as positive. At the other end 8192 gives 512,
    // which the clamp above has cut to 384. The shadows keep their own scale.
    if (scale > -kSmallest && scale < kSmallest) scale = fixed < 0 ? -kSmallest : kSmallest;
    scaleX = scaleY = static_cast<int16_t>(scale);
    UpdateCorners();
}

void cSprite::SetRotation(uint16_t angle) {
    ForChain(*this, [=](cSprite& s, int32_t) {
        s.rotation = angle;
        s.UpdateCorners();
    });
}

void cSprite::SetFlag4(bool on) {
    ForChain(*this, [=](cSprite& s, int32_t) {
        s.transformFlags = static_cast<uint8_t>(on ? s.transformFlags | kSpriteTransformUserFlag
                                                   : s.transformFlags & ~kSpriteTransformUserFlag);
    });
}

// The old frame is not freed, so its owner must still give it back. In a sprite whose source is a
// frame the new one takes that place as well, and DestroySprite with ownsSource will return it to
// the 2D heap.
void cSprite::SetFrame(const sSpriteFrame* newFrame) {
    ForChain(*this, [=](cSprite& s, int32_t) {
        s.frame = newFrame;
        // A text sprite's source stays its text: destroying it with its
        // source must not take the frame for a text block.
        if (s.sourceKind == kSpriteSourceNone || s.sourceKind == kSpriteSourceFrame) {
            s.source = const_cast<sSpriteFrame*>(newFrame);
            s.height = newFrame != nullptr ? newFrame->height : 0;
        }
        // Shifts of 0 make DrawFrame look up the new texture's size before it draws.
        s.textureShiftX = 0;
        s.textureShiftY = 0;
        s.UpdateCorners();
    });
}

void cSprite::SetBlinking(bool on) {
    for (cSprite* s = this; s != nullptr; s = s->shadow) {
        // A sprite already in the wanted state ends the walk with its counter untouched, so asking
        // again on every frame does not restart the blink.
        if (((s->blink & kBlinkOn) != 0) == on) return;
        s->blink = static_cast<uint8_t>(on ? s->blink | kBlinkOn : s->blink & ~kBlinkOn);
        s->blinkCounter = 0;
    }
}

void cSprite::SetBlinkPeriod(uint8_t frames) {
    ForChain(*this, [=](cSprite& s, int32_t) { s.blinkPeriod = frames; });
}

void cSprite::CopyBlinkState(const cSprite& other) {
    // Copied first: other may be a sprite of this chain.
    const uint8_t blinkBit = other.blink & kBlinkOn;
    const uint8_t counter = other.blinkCounter;
    const uint8_t period = other.blinkPeriod;
    const uint8_t shown = other.visible;
    ForChain(*this, [=](cSprite& s, int32_t) {
        s.blink = static_cast<uint8_t>((s.blink & kShowCountdownMask) | blinkBit);
        s.blinkCounter = counter;
        s.blinkPeriod = period;
        s.visible = shown;
    });
}

// Draw counts this down and shows the sprite on the call that finds 1: HideFor(3) skips two draws
// and shows at the third. Only seven bits are kept, so 128 becomes 0, which hides the sprite with
// no countdown to bring it back.
void cSprite::HideFor(uint8_t frames) {
    ForChain(*this, [=](cSprite& s, int32_t) {
        s.visible = 0;
        s.blink = static_cast<uint8_t>((s.blink & kBlinkOn) | (frames & kShowCountdownMask));
    });
}

void cSprite::SetDrawWhenPaused(bool on) {
    ForChain(*this, [=](cSprite& s, int32_t) { s.drawWhenPaused = on ? 1 : 0; });
}

void cSprite::SetDrawMode(uint8_t mode) {
    ForChain(*this, [=](cSprite& s, int32_t) { s.drawMode = mode; });
}

void cSprite::SetFollowsLayerAlpha(bool on) {
    ForChain(*this, [=](cSprite& s, int32_t) { s.followsLayerAlpha = on ? 1 : 0; });
}

void cSprite::SetAlpha(float value) {
    ForChain(*this, [=](cSprite& s, int32_t) { s.alpha = value; });
}

// The bytes go to the frame's top left, top right, bottom left and bottom right corners. While
// cornerMode is set, DrawFrame uses them in place of both colour and alpha. Shadows are not
// changed.
void cSprite::SetCornerBrightness(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    cornerMode = 1;
    cornerBrightness[0] = b0;
    cornerBrightness[1] = b1;
    cornerBrightness[2] = b2;
    cornerBrightness[3] = b3;
}

// Offsets are in texture coordinates, 2048 across the texture. DrawFrame adds them as it draws, so
// no corner update is needed.
void cSprite::SetEdgeOffsets(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    edgeOffsets[0] = left;
    edgeOffsets[1] = top;
    edgeOffsets[2] = right;
    edgeOffsets[3] = bottom;
}

// --- cSprite: queries ---

cTextBlock* cSprite::ShownTextBlock() const {
    if (sourceKind == kSpriteSourceTextBlock) return static_cast<cTextBlock*>(source);
    if (cPrintingText* printing = Printing()) return printing->block;
    return nullptr;
}

cPrintingText* cSprite::Printing() const {
    return sourceKind == kSpriteSourcePrintedText ? static_cast<cPrintingText*>(source) : nullptr;
}

// A frame gives its stored width, which for atlas frames is one less than the texels drawn. A
// clone has no source and yields 0 even while it shows a frame.
int32_t cSprite::GetWidth() const {
    if (sourceKind == kSpriteSourceFrame) return frame != nullptr ? frame->width : 0;
    const cTextBlock* block = ShownTextBlock();
    return block != nullptr ? block->Width() : 0;
}

// Sprites that share a texture or a font get equal keys, so the HUD draws them one after another
// with fewer texture switches. Texture 2812 gives 2812, text in font 3 gives 6003, and a sprite
// with nothing to show gives 10000.
int32_t cSprite::GetSortKey() const {
    if (sourceKind <= kSpriteSourceFrame) {
        return frame != nullptr ? frame->textureId : kSortKeyOther;
    }
    const cTextBlock* block = ShownTextBlock();
    return block != nullptr ? kSortKeyTextBase + block->font : kSortKeyOther;
}

// --- cSprite: geometry and drawing ---

void cSprite::UpdateCorners() {
    // The user's bit survives; the other bits are worked out anew from scale and rotation.
    transformFlags = static_cast<uint8_t>(transformFlags & kSpriteTransformUserFlag);
    if (scaleX != 256 || scaleY != 256) transformFlags |= kTransformScaled;
    if (rotation != 0) transformFlags |= kTransformRotated;
    if (frame == nullptr) return;

    // A stored width of 15 means 16 texels. With u = 32 and a shift of 3, uLeft is 256 and uRight
    // is 384, one past the last texel.
    const int32_t w = frame->width + 1;
    const int32_t h = frame->height + 1;
    const int32_t u = frame->u << textureShiftX;
    const int32_t v = frame->v << textureShiftY;
    uLeft = static_cast<int16_t>(u);
    uRight = static_cast<int16_t>(u + (w << textureShiftX));
    vTop = static_cast<int16_t>(v);
    vBottom = static_cast<int16_t>(v + (h << textureShiftY));
    // Flipping swaps texture coordinates only, so the corners and the pivot stay where they are.
    if (flipX != 0) std::swap(uLeft, uRight);
    if (flipY != 0) std::swap(vTop, vBottom);

    // Products kept whole (scale 8.8 x sin/cos 4.12) and rounded once.
    constexpr int32_t kShift = 8 + kFixedShift;
    const int64_t sin = FixedSin(rotation);
    const int64_t cos = FixedCos(rotation);
    const int64_t cx = scaleX * cos;
    const int64_t sx = scaleX * sin;
    const int64_t cy = scaleY * cos;
    const int64_t sy = scaleY * sin;
    const int32_t originX = x + offsetX;
    // y counts down from the top of the sprite screen while corners count up from the bottom,
    // which is why y is subtracted here and the dy term below.
    const int32_t originY = kSpriteScreenHeight + offsetY - y;
    const int32_t px = frame->pivotX;
    const int32_t py = frame->pivotY;
    // Distances of the corners from the pivot. For an unscaled, unrotated frame 16 texels wide
    // with pivotX 8 at x = 100, dx is -8 or 8. Each product is dx * 256 * 4096, the shift by 20
    // brings back -8 and 8, and the corners lie at 92 and 108.
    const int32_t dxs[4] = {-px, w - px, -px, w - px};
    const int32_t dys[4] = {-py, -py, h - py, h - py};
    for (int i = 0; i < 4; ++i) {
        const int64_t dx = dxs[i];
        const int64_t dy = dys[i];
        cornerX[i] = static_cast<int16_t>(originX + RoundedToUnit(dx * cx + dy * sy, kShift));
        cornerY[i] = static_cast<int16_t>(originY + RoundedToUnit(dx * sx - dy * cy, kShift));
    }
}

// The timers run before the visibility test because they are what brings a hidden sprite back.
// They count draws, not time, so they stand still while the layer is not drawn.
void cSprite::Draw(float layerAlpha) {
    if ((blink & kBlinkOn) != 0) {
        const uint8_t old = blinkCounter++;
        // The count is compared as it was before the increment, so a blinkPeriod of 3 toggles the
        // sprite on every fifth draw.
        if (old > blinkPeriod) {
            blinkCounter = 0;
            visible = visible != 0 ? 0 : 1;
        }
    }
    const uint8_t countdown = blink & kShowCountdownMask;
    if (countdown != 0) {
        blink = static_cast<uint8_t>((blink & kBlinkOn) | (countdown - 1));
        if (countdown == 1) visible = 1;
    }
    if (alphaFading != 0) {
        // The last step snaps to the target, so the fade neither overshoots nor swings around it.
        if (std::fabs(targetAlpha - alpha) <= alphaStep) {
            alpha = targetAlpha;
            alphaFading = 0;
        } else {
            alpha += alpha < targetAlpha ? alphaStep : -alphaStep;
        }
    }
    if (pulsing != 0) {
        // Swings between 0.2 and 1.0 and overrides the fade above; alphaStep serves as the angle
        // step here.
        alpha = std::sin(phase) * 0.4f + 0.6f;
        phase += alphaStep;
    }

    if (visible == 0) return;
    // Comes before the pause test, so it is called during a pause as well, but not while the
    // sprite is hidden.
    if (sourceKind == kSpriteSourcePrintedText) AdvancePrinting();
    const bool allowed = (drawMode & kSpriteDrawAlways) != 0 ||
                         ((drawMode & kSpriteDrawUnlessPaused) != 0 &&
                          (drawWhenPaused != 0 || !Game().IsPaused()));
    if (!allowed) return;

    // The lower alpha counts, not the product: a sprite at 0.5 keeps 0.5 in a layer at 0.8.
    const float shownAlpha = followsLayerAlpha != 0 ? std::min(layerAlpha, alpha) : alpha;
    if (sourceKind == kSpriteSourceTextBlock || sourceKind == kSpriteSourcePrintedText) {
        DrawText(shownAlpha);
    } else {
        DrawFrame(shownAlpha);
    }
}

void cSprite::DrawFrame(float shownAlpha) {
    if (frame == nullptr) return;
    const uint16_t texture = frame->textureId;
    // Shifts of 0 mean the texture's size has not been applied yet. While the texture is not
    // loaded nothing is drawn, and the next draw tries again.
    if (texture != 0 && textureShiftX == 0 && textureShiftY == 0) {
        const cTexture* loaded = LoadedTexture(texture);
        if (loaded == nullptr) return;
        textureShiftX = TextureShift(loaded->GetLog2Width());
        textureShiftY = TextureShift(loaded->GetLog2Height());
        UpdateCorners();
    }
    const int32_t e = std::min(static_cast<int32_t>(shownAlpha * 255.0f), 255);
    if (e < kMinDrawnAlphaByte) return;

    const cScreenAnchorScope anchor(anchorFlags);
    cGlInterface& gl = GetGlInterface();
    const auto a = static_cast<uint8_t>(e);
    if (texture == 0) {
        // Binding names the texture state for the shader as well.
        gl.BindTexture(0, true);
        cGlVtx2dPC quad[4];
        for (int i = 0; i < 4; ++i) {
            quad[i] = {cornerX[i], cornerY[i], ColourByte(colour, 0), ColourByte(colour, 1),
                       ColourByte(colour, 2), a};
        }
        gl.DrawQuadTEMP(quad, kFormatColour, 0);
        return;
    }

    const int16_t left = OffsetCoordinate(uLeft, edgeOffsets[0]);
    const int16_t top = OffsetCoordinate(vTop, edgeOffsets[1]);
    const int16_t right = OffsetCoordinate(uRight, edgeOffsets[2]);
    const int16_t bottom = OffsetCoordinate(vBottom, edgeOffsets[3]);
    const int16_t us[4] = {left, right, left, right};
    const int16_t vs[4] = {top, top, bottom, bottom};
    cGlVtx2dPTC quad[4];
    auto drawTextured = [&](auto colourOfCorner) {
        for (int i = 0; i < 4; ++i) {
            const uint32_t c = colourOfCorner(i);
            quad[i] = {cornerX[i],       cornerY[i],       us[i],           vs[i],
                       ColourByte(c, 0), ColourByte(c, 1), ColourByte(c, 2), ColourByte(c, 3)};
        }
        gl.BindTexture(texture, true);
        gl.DrawQuadTEMP(quad, kFormatTexturedColour, texture);
    };
    // The first case that applies wins. Corner brightness fills all four bytes of a corner's
    // colour, so 0x80 becomes 0x80808080; like the greyed look, it ignores the fade apart from the
    // cut-off above.
    if (cornerMode != 0) {
        drawTextured([&](int i) { return cornerBrightness[i] * 0x01010101u; });
    } else if ((anchorFlags & kSpriteAnchorGreyed) != 0) {
        cGlVtx2dPC box[4];
        for (int i = 0; i < 4; ++i) box[i] = {cornerX[i], cornerY[i], 255, 255, 255, 0x80};
        gl.BindTexture(0, true);
        gl.DrawQuadTEMP(box, kFormatColour, 0);
        drawTextured([](int) { return kGreyedColour; });
    } else {
        // Premultiplied by the drawn alpha.
        auto scaled = [&](int32_t index) {
            // With e = 128 a colour byte of 200 becomes 100. The solid rectangle above sends its
            // colour bytes unscaled, with the alpha beside them.
            return static_cast<uint32_t>(ColourByte(colour, index) * e / 255);
        };
        const uint32_t c = scaled(0) | scaled(1) << 8 | scaled(2) << 16 | uint32_t(e) << 24;
        drawTextured([c](int) { return c; });
    }
}

void cSprite::DrawText(float shownAlpha) {
    // Text is placed by position and offset alone; the sprite's scale, rotation and stored corners
    // play no part.
    const cTextBlock* block = ShownTextBlock();
    if (block == nullptr || shownAlpha < kMinDrawnTextAlpha) return;
    const int32_t screenHeight = anchorFlags == kSpriteAnchorRealHeight
                                     ? static_cast<int32_t>(GetScreenHeight())
                                     : kSpriteScreenHeight;
    const auto originX = static_cast<float>(x + offsetX);
    const auto originY = static_cast<float>(screenHeight + offsetY - y);

    cGlInterface& gl = GetGlInterface();
    const int32_t mode = gl.GetMatrixMode();
    gl.MatrixMode(kGlModelView);
    auto drawAt = [&](float dx, float dy, bool black, float a) {
        gl.PushMatrix();
        gl.Translate(originX + dx, originY + dy, 0.0f);
        block->Draw(black, a);
        gl.PopMatrix();
    };
    // The black copies on the four diagonals go first, so the text itself lies on top of them.
    if (style == kSpriteStyleOutline) {
        for (const auto& [dx, dy] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f},
                                    {1.0f, 1.0f}}) {
            drawAt(dx, dy, true, shownAlpha * kOutlineAlpha);
        }
    }
    drawAt(0.0f, 0.0f, style == kSpriteStyleShadow, shownAlpha);
    gl.MatrixMode(mode);
}

// Detaches the sprite from its lists but leaves the pool element to DestroySprite. A printed text
// turns into a text sprite without a block, so a later Draw shows no text and a second Release
// does not give the record back twice.
void cSprite::Release() {
    if (cPrintingText* printing = Printing()) {
        ReleasePrintingText(printing);
        source = nullptr;
        sourceKind = kSpriteSourceTextBlock;
    }
    SpriteManager().DestroyShadows(this);
    textureShiftX = 0;
    textureShiftY = 0;
    Unlink(*this);
}

// --- cSpriteManager ---

cSpriteManager::cSpriteManager() {
    for (cSprite& head : mLayers) {
        // An empty ring points at itself, so LinkBefore and Unlink need no special case for the
        // first or last sprite.
        head.next = &head;
        head.previous = &head;
    }
}

// Leftover sprites are unlinked, not destroyed, so none keeps a link to a head that is gone.
cSpriteManager::~cSpriteManager() {
    for (cSprite& head : mLayers) {
        while (head.next != &head) Unlink(*head.next);
    }
}

// The first source that fits is used: frame, printed text, plain text, then borrowedFrame, which
// is shown but not recorded as the source. A null return comes before anything is touched, so
// frame, block and buffer stay with the caller. A printBuffer used with a text block is taken
// over, and must come from the 2D heap because the fallback frees it there.
cSprite* cSpriteManager::CreateSprite(const sSpriteFrame* frame, const sSpriteFrame* borrowedFrame,
                                      cTextBlock* textBlock, uint16_t* printBuffer, int32_t x,
                                      int32_t y, int32_t type, int32_t style, cSprite* inFrontOf,
                                      cSprite* behind) {
    void* element = SpritePool().Alloc();
    if (element == nullptr) {
        Trace("CreateSprite: all %u sprites in use", unsigned{kSpritePoolSize});
        return nullptr;
    }
    auto* sprite = new (element) cSprite;
    sprite->style = static_cast<uint8_t>(style);
    sprite->x = static_cast<int16_t>(x);
    sprite->y = static_cast<int16_t>(y);

    if (frame != nullptr) {
        sprite->sourceKind = kSpriteSourceFrame;
        sprite->frame = frame;
        sprite->source = const_cast<sSpriteFrame*>(frame);
        sprite->height = frame->height;
    } else if (textBlock != nullptr && printBuffer != nullptr) {
        cPrintingText* printing = NewPrintingText(*textBlock, printBuffer);
        if (printing != nullptr) {
            sprite->sourceKind = kSpriteSourcePrintedText;
            sprite->source = printing;
        } else {
            // No record to print with: the text shows whole at once.
            textBlock->SetText(printBuffer, 0, 0xFFFF);
            Free2D(printBuffer);
            sprite->sourceKind = kSpriteSourceTextBlock;
            sprite->source = textBlock;
        }
        sprite->height = textBlock->height;
    } else if (textBlock != nullptr) {
        sprite->sourceKind = kSpriteSourceTextBlock;
        sprite->source = textBlock;
        sprite->height = textBlock->height;
    } else {
        sprite->frame = borrowedFrame;
    }

    sprite->UpdateCorners();
    sprite->drawMode = DrawModeForType(type);
    // Type 2 is drawn unless paused, and while paused as well.
    if (type == 2) sprite->drawWhenPaused = 1;

    // An inFrontOf that is in no list only passes on its layer.
    if (inFrontOf != nullptr && inFrontOf->next != nullptr) {
        sprite->layer = inFrontOf->layer;
        LinkBefore(*sprite, *inFrontOf);
    } else if (behind != nullptr) {
        // A newly linked sprite is drawn first in its layer. Moving behind to that end and then
        // linking the new sprite after it puts the new one further back, given that it starts in
        // layer 0 too.
        MoveToLayer(*behind, 0);
        LinkSprite(*sprite);
    } else {
        if (inFrontOf != nullptr) sprite->layer = inFrontOf->layer;
        LinkSprite(*sprite);
    }
    return sprite;
}

// The source is dealt with while sourceKind still tells what it is, since Release changes that for
// printed text. Without ownsSource the frame or block stays with its owner. The pool gets the
// element last, when no list links to it.
void cSpriteManager::DestroySprite(cSprite* sprite, bool ownsSource) {
    if (sprite == nullptr) return;
    if (ownsSource) {
        switch (sprite->sourceKind) {
            case kSpriteSourceFrame:
                // Owned frames are the 2D heap's solid frames.
                Free2D(sprite->source);
                break;
            case kSpriteSourceTextBlock:
                delete static_cast<cTextBlock*>(sprite->source);
                break;
            case kSpriteSourcePrintedText: {
                cPrintingText* printing = sprite->Printing();
                delete printing->block;
                printing->block = nullptr;
                break;
            }
            default:
                break;
        }
    }
    // A printed text's record is given back by Release.
    sprite->Release();
    sprite->~cSprite();
    SpritePool().Free(sprite);
}

void cSpriteManager::DestroyShadows(cSprite* sprite) {
    if (sprite == nullptr) return;
    cSprite* s = sprite->shadow;
    // Cut before the shadows are destroyed, as is each shadow's own link below: DestroySprite
    // calls Release, which comes back here and then finds nothing left to do.
    sprite->shadow = nullptr;
    while (s != nullptr) {
        cSprite* next = s->shadow;
        s->shadow = nullptr;
        // Shadows share the sprite's source: not even a printed text's record
        // goes with them.
        if (s->sourceKind == kSpriteSourcePrintedText) {
            s->sourceKind = kSpriteSourceTextBlock;
            s->source = nullptr;
        }
        DestroySprite(s, false);
        s = next;
    }
}

// The copy is in no list, and because it has no source it shows only a frame: a clone of a text
// sprite draws nothing until it gets one. Copied links would let Unlink tear at the original's
// neighbours, and a copied source could be freed twice. The layer is kept, so LinkSprite puts the
// clone in the same one.
cSprite* cSpriteManager::CloneSprite(const cSprite* sprite) {
    if (sprite == nullptr) return nullptr;
    void* element = SpritePool().Alloc();
    if (element == nullptr) {
        Trace("CloneSprite: all %u sprites in use", unsigned{kSpritePoolSize});
        return nullptr;
    }
    auto* clone = new (element) cSprite(*sprite);
    clone->next = nullptr;
    clone->previous = nullptr;
    clone->shadow = nullptr;
    clone->sourceKind = kSpriteSourceNone;
    clone->source = nullptr;
    return clone;
}

// Also works on a sprite that is already linked: it moves to the end of the ring and is then drawn
// first, behind the others.
void cSpriteManager::LinkSprite(cSprite& sprite) {
    Unlink(sprite);
    if (!IsValidLayer(sprite.layer)) sprite.layer = 0;
    LinkBefore(sprite, mLayers[sprite.layer]);
}

void cSpriteManager::MoveToLayer(cSprite& sprite, int32_t layer) {
    if (!IsValidLayer(layer)) {
        Trace("MoveToLayer: no layer %d", layer);
        return;
    }
    sprite.layer = static_cast<uint8_t>(layer);
    LinkSprite(sprite);
}

void cSpriteManager::DrawLayer(int32_t layer, float layerAlpha) {
    if (!IsValidLayer(layer)) return;
    cSprite& head = mLayers[layer];
    if (CurrentScreen().GetCurrentAppId() == iCurrentScreen::kHudAppId) {
        // The link order breaks ties: the key carries the sprite's place in the walk below
        // its sort key, so a plain sort keeps equal keys in link order without the buffer
        // a stable sort takes from the heap every frame.
        struct sKeyed {
            int64_t key;
            cSprite* sprite;
        };
        sKeyed sorted[kMaxSortedSprites];
        int32_t count = 0;
        cSprite* s = head.previous;
        for (; s != &head && count < kMaxSortedSprites; s = s->previous) {
            // Keys 2812, 6001 and 2812 at places 0, 1 and 2 are drawn in the order 0, 2, 1.
            const int64_t key = (static_cast<int64_t>(s->GetSortKey()) << 32) | static_cast<int64_t>(count);
            sorted[count++] = sKeyed{key, s};
        }
        std::sort(sorted, sorted + count, [](const sKeyed& a, const sKeyed& b) { return a.key < b.key; });
        for (int32_t i = 0; i < count; ++i) sorted[i].sprite->Draw(layerAlpha);
        // s still stands at the first sprite that did not fit, so the walk goes on from there and
        // draws the rest over the sorted ones.
        for (; s != &head; s = s->previous) s->Draw(layerAlpha);
        return;
    }

    cSprite* highlight = layer == 0 ? ScreenLayer().HighlightSprite() : nullptr;
    bool highlightMet = false;
    // Draw must leave s linked, because the step to the next sprite reads s->previous afterwards.
    for (cSprite* s = head.previous; s != &head; s = s->previous) {
        if (s == highlight) {
            highlightMet = true;
            continue;
        }
        s->Draw(layerAlpha);
    }
    // Drawn over the rest of the layer, and only if the walk met it here.
    if (highlightMet) highlight->Draw(layerAlpha);
}

void cSpriteManager::LoadPalette(int32_t screen, const char* fileName) {
    if (screen != 0 && screen != 1) return;
    std::unique_ptr<Gfx2d::cPalette>& palette = mPalettes[screen];
    if (palette == nullptr) {
        palette = std::make_unique<Gfx2d::cPalette>(screen == 0 ? Gfx2d::kPaletteTopSprites
                                                                : Gfx2d::kPaletteBottomSprites);
    }
    // A null fileName only makes sure the palette exists; a failed load is logged and keeps the
    // palette object.
    if (fileName != nullptr && !palette->Load(fileName)) {
        Trace("Sprite palette %s not loaded", fileName);
    }
}

void cSpriteManager::LoadDefaultPalette(int32_t screen) {
    LoadPalette(screen, screen == 0 ? "TopScreenPaletteSprites.pal" : "BottomScreenPaletteSprites.pal");
}

void cSpriteManager::InitPalettes() {
    // Both are dropped first, so LoadPalette makes new palettes instead of loading into the old
    // ones.
    mPalettes[0].reset();
    mPalettes[1].reset();
    LoadDefaultPalette(0);
    LoadDefaultPalette(1);
}

int32_t cSpriteManager::CountLayer(int32_t layer) const {
    if (!IsValidLayer(layer)) return 0;
    int32_t count = 0;
    const cSprite& head = mLayers[layer];
    for (const cSprite* s = head.next; s != &head; s = s->next) ++count;
    return count;
}

const cSprite* cSpriteManager::FirstInLayer(int32_t layer) const {
    if (!IsValidLayer(layer)) return nullptr;
    const cSprite& head = mLayers[layer];
    // head.next is where the drawing walk ends, so outside the HUD this is the front sprite, apart
    // from a highlight drawn over it.
    return head.next != &head ? head.next : nullptr;
}

cSpriteManager& SpriteManager() {
    static cSpriteManager manager;
    return manager;
}
