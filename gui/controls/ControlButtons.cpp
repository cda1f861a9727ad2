/*
 * Keeps the control screens' buttons in one linked list and draws them, together with texts and
 * backdrops, from pixel coordinates. A button joins the list in its constructor and leaves it in
 * its destructor, and DrawAll and FindAt walk it in creation order, filtered by mode. Positions
 * stay in screen pixels with y downward; they become the PDA's design units only when a quad or
 * sprite is placed. The text scale is shared state that MakePdaTextSprite changes and puts back.
 */
#include "gui/controls/ControlButtons.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/renderer/Fonts.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/Texture.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"

namespace Gui {

namespace {

constexpr int32_t kFormatColour = 5;
constexpr int32_t kFormatTexturedColour = 7;
constexpr int32_t kDesignHeight = 768;
// Drawn after the screens' quads, which come in the first pass.
constexpr int32_t kTextLayer = 0;

// Both ends are null while the list is empty, and the constructor and destructor keep them in
// step.
SButton* gFirst = nullptr;
SButton* gLast = nullptr;

// Asks for the screen on each call, so a changed size takes effect at once. A height of 1536
// pixels gives 2.
float PixelsPerUnit() { return CurrentAdjustableScreen().Scale(); }

// Clamps before the cast because converting an out-of-range float to int16_t is undefined. The
// fraction is cut toward zero.
int16_t ToShort(float v) {
    return static_cast<int16_t>(std::clamp(v, static_cast<float>(std::numeric_limits<int16_t>::min()),
                                           static_cast<float>(std::numeric_limits<int16_t>::max())));
}

// A pixel x as the PDA's design x (the 1024 centre from 0), and a pixel y
// as its GL y (upward).
int16_t DesignX(float px) { return ToShort(px / PixelsPerUnit() - static_cast<float>(HalfExtraWidth())); }
// Flips the axis: at 2 pixels per unit, pixel y 0 becomes 768 and pixel y 1536 becomes 0.
int16_t DesignGlY(float py) { return ToShort(static_cast<float>(kDesignHeight) - py / PixelsPerUnit()); }

// Adding 0.5 rounds to the nearest step, so 0.5 gives 128, and 1.0 still gives 255.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

// The inverse of DesignX for x, apart from rounding: with 2 pixels per unit and 100 units of extra
// width on each side, x 50 becomes pixel 300. The y is scaled but not flipped.
sAdjustablePoint VirtualToPixels(int32_t x, int32_t y) {
    const float s = PixelsPerUnit();
    return {(static_cast<float>(x) + static_cast<float>(HalfExtraWidth())) * s, static_cast<float>(y) * s};
}

// ----- the list -----

SButton::SButton(int32_t x, int32_t y, uint32_t modeMask) : mX(x), mY(y), mModeMask(modeMask) {
    mPrevious = gLast;
    if (gLast != nullptr) {
        gLast->mNext = this;
    } else {
        gFirst = this;
    }
    gLast = this;
}

// Each missing neighbour means this button was an end of the list, so that end moves instead.
// Removing the last remaining button sets both ends to null.
SButton::~SButton() {
    if (mPrevious != nullptr) {
        mPrevious->mNext = mNext;
    } else {
        gFirst = mNext;
    }
    if (mNext != nullptr) {
        mNext->mPrevious = mPrevious;
    } else {
        gLast = mPrevious;
    }
}

SButton* SButton::First() { return gFirst; }

void SButton::DrawAll(uint32_t modeMask, const SButton* highlighted) {
    for (const SButton* button = gFirst; button != nullptr; button = button->mNext) {
        if (button->SharesMode(modeMask)) button->Draw(button == highlighted);
    }
}

// Where buttons overlap, the one created first answers.
SButton* SButton::FindAt(uint32_t modeMask, sAdjustablePoint point) {
    for (SButton* button = gFirst; button != nullptr; button = button->mNext) {
        if (button->SharesMode(modeMask) && button->HitTest(point)) return button;
    }
    return nullptr;
}

// The loop ends because each destructor moves gFirst on. The buttons must have been made with new,
// and pointers to them are dangling afterwards.
void SButton::DestroyAll() {
    while (gFirst != nullptr) delete gFirst;
}

// ----- pictures of the controls -----

SAdjustableButton::SAdjustableButton(int32_t x, int32_t y, int32_t sizeIndex, int32_t frame, uint32_t modeMask)
    : SButton(x, y, modeMask), mFrame(frame), mSize(sizeIndex) {}

// Stores the index unchecked; GetAdjustableButtonSize treats one outside 0-5 as the default size.
void SAdjustableButton::SetSize(int32_t index) { mSize = index; }

void SAdjustableButton::SetPosition(int32_t x, int32_t y, uint32_t modeMask) {
    if (!SharesMode(modeMask)) return;
    mX = x;
    mY = y;
}

float SAdjustableButton::HalfSize() const { return GetAdjustableButtonSize(mSize, true); }

// Uses the same half size as Draw, so the touch area matches the picture. Points exactly on the
// edge do not count.
bool SAdjustableButton::HitTest(sAdjustablePoint point) const {
    const float h = DrawnHalf();
    const auto x = static_cast<float>(mX);
    const auto y = static_cast<float>(mY);
    return point.x > x - h && point.x < x + h && point.y > y - h && point.y < y + h;
}

// Works out the next index without storing it. Sizes run 0, 1, up to 5 and back to 0; a negative
// one gives 0, while one above 5, or a button of another mode, keeps its value.
int32_t SAdjustableButton::NextSize(uint32_t modeMask) const {
    if (!SharesMode(modeMask) || mSize >= adjustable::kSizeCount) return mSize;
    return mSize + 1 < adjustable::kSizeCount && mSize >= 0 ? mSize + 1 : 0;
}

void SAdjustableButton::Draw(bool highlighted) const {
    const sSpriteFrame* frame = TaskBar().GetSharedSpriteFrame(mFrame);
    if (frame == nullptr) return;
    const cTexture* texture = LoadedTexture(frame->textureId);
    // A zero width or height would be a divisor below.
    if (texture == nullptr || texture->GetWidth() == 0 || texture->Height() == 0) return;
    const int32_t w = texture->GetWidth();
    const int32_t hgt = texture->Height();
    // Texture coordinates count 2048 for the full texture: u 64 in a 512-wide texture gives 256.
    // Multiplying first keeps the integer division from losing the fraction early.
    const int32_t u0 = frame->u * 2048 / w;
    const int32_t v0 = frame->v * 2048 / hgt;
    const int32_t u1 = (frame->u + frame->width + 1) * 2048 / w;
    const int32_t v1 = (frame->v + frame->height + 1) * 2048 / hgt;
    const float h = DrawnHalf();
    const auto x = static_cast<float>(mX);
    const auto y = static_cast<float>(mY);
    // Red while grabbed, else white.
    const sPixelTint tint = highlighted ? sPixelTint{1.0f, 0.0f, 0.0f} : sPixelTint{};
    DrawPixelTexture(frame->textureId, x - h, y - h, x + h, y + h, u0, v0, u1, v1, tint);
}

// ----- labelled screen buttons -----

float SControlButton::HalfWidth(const sAdjustableScreen& screen) { return std::min(0.2f * screen.width, 250.0f) * 0.5f; }

float SControlButton::HalfHeight(const sAdjustableScreen& screen) { return 0.065f * screen.height * 0.5f; }

// An id below kPdaTextIdBase makes no label. The label is placed once, from the position given
// here.
SControlButton::SControlButton(int32_t x, int32_t y, uint32_t textId) : SButton(x, y, kAllModes), mTextId(textId) {
    if (textId >= kPdaTextIdBase) {
        mLabel = MakePdaTextSprite(static_cast<int32_t>(textId - kPdaTextIdBase), static_cast<float>(x),
                                   static_cast<float>(y), 1.5f, 1.25f);
    }
}

SControlButton::~SControlButton() {
    // The button owns its label, so the sprite goes with it.
    if (mLabel != nullptr) SpriteManager().DestroySprite(mLabel, true);
}

bool SControlButton::HitTest(sAdjustablePoint point) const {
    const sAdjustableScreen screen = CurrentAdjustableScreen();
    const float hw = HalfWidth(screen);
    const float hh = HalfHeight(screen);
    const auto x = static_cast<float>(mX);
    const auto y = static_cast<float>(mY);
    return point.x > x - hw && point.x < x + hw && point.y > y - hh && point.y < y + hh;
}

// Fills just the half-transparent box, since the label is a sprite of its own. Despite its name,
// grey is the red channel: highlighting gives 1, 0, 0 and otherwise all three are 0.5.
void SControlButton::Draw(bool highlighted) const {
    const sAdjustableScreen screen = CurrentAdjustableScreen();
    const float hw = HalfWidth(screen);
    const float hh = HalfHeight(screen);
    const auto x = static_cast<float>(mX);
    const auto y = static_cast<float>(mY);
    const float grey = highlighted ? 1.0f : 0.5f;
    FillPixelRect(x - hw, y - hh, x + hw, y + hh, grey, highlighted ? 0.0f : 0.5f, highlighted ? 0.0f : 0.5f, 0.5f);
}

// ----- texts and drawing -----

cSprite* MakePdaTextSprite(int32_t entry, float x, float y, float phoneScale, float tabletScale, float boxUnits,
                           uint32_t alignment, float* textWidth) {
    // Cleared first so that the early returns report a width of 0.
    if (textWidth != nullptr) *textWidth = 0.0f;
    const uint16_t* text = cTextTable::GetEntry(GetPdaSharedTextTable(), entry);
    if (text == nullptr || text[0] == 0) return nullptr;
    // Note the order: this call takes the tablet scale first, unlike the function's own
    // parameters. The scale must hold for both creating and measuring the text, and is restored
    // before the null check so that no path leaves it changed.
    const float before = SetTextScaleByDevice(tabletScale, phoneScale);
    const auto box = static_cast<int32_t>(std::clamp(boxUnits, 1.0f, 4096.0f));
    cSprite* sprite =
        SpriteManager().CreateTextSprite(text, 0, 0, 0, 1, kSpriteStyleNormal, box, alignment, nullptr, nullptr, 0);
    // The sprite is as wide as its box; the text's own width is its widest
    // line at the same scale.
    if (sprite != nullptr && textWidth != nullptr) {
        const uint32_t measured = MeasureText(text, static_cast<uint32_t>(box) & kTextWidthMask, 0, 0, 0xFFFF);
        *textWidth = static_cast<float>(measured & kTextWidthMask) * PixelsPerUnit();
    }
    SetTextScale(before);
    if (sprite == nullptr) return nullptr;
    SpriteManager().MoveToLayer(*sprite, kTextLayer);
    // The box is centred on x; its top half the text's height above y, 2
    // units lower.
    const float s = PixelsPerUnit();
    // The box is in units and x in pixels: a box of 200 at 2 pixels per unit around x 1000 starts
    // at 800.
    const float boxLeft = x - static_cast<float>(box) / 2.0f * s;
    PlaceSpriteAtPixels(sprite, boxLeft, y - SpriteHeightInPixels(sprite) / 2.0f + 2.0f * s);
    return sprite;
}

float SpriteHeightInPixels(const cSprite* sprite) {
    return sprite != nullptr ? static_cast<float>(sprite->height) * PixelsPerUnit() : 0.0f;
}

// Sprites take y downward from the top, so the top is scaled without the flip that DesignGlY makes
// for quads.
void PlaceSpriteAtPixels(cSprite* sprite, float left, float top) {
    if (sprite == nullptr) return;
    sprite->SetPosition(DesignX(left), ToShort(top / PixelsPerUnit()));
}

void FillPixelRect(float left, float top, float right, float bottom, float r, float g, float b, float a) {
    const int16_t l = DesignX(left);
    const int16_t rr = DesignX(right);
    const int16_t t = DesignGlY(top);
    const int16_t bb = DesignGlY(bottom);
    const uint8_t cr = Byte(r);
    const uint8_t cg = Byte(g);
    const uint8_t cb = Byte(b);
    const uint8_t ca = Byte(a);
    const cGlVtx2dPC quad[4] = {{l, t, cr, cg, cb, ca}, {rr, t, cr, cg, cb, ca}, {l, bb, cr, cg, cb, ca},
                                {rr, bb, cr, cg, cb, ca}};
    cGlInterface& gl = GetGlInterface();
    gl.BindTexture(0, true);
    gl.DrawQuadTEMP(quad, kFormatColour, 0);
}

// The picture is always opaque, and tint channels are held to 0-1. The texture coordinates are
// cast without clamping, so callers must keep them within int16_t; a full texture's 2048 fits.
void DrawPixelTexture(uint16_t texture, float left, float top, float right, float bottom, int32_t u0, int32_t v0,
                      int32_t u1, int32_t v1, sPixelTint tint) {
    const int16_t l = DesignX(left);
    const int16_t r = DesignX(right);
    const int16_t t = DesignGlY(top);
    const int16_t b = DesignGlY(bottom);
    const uint8_t cr = Byte(tint.r);
    const uint8_t cg = Byte(tint.g);
    const uint8_t cb = Byte(tint.b);
    const auto tu0 = static_cast<int16_t>(u0);
    const auto tv0 = static_cast<int16_t>(v0);
    const auto tu1 = static_cast<int16_t>(u1);
    const auto tv1 = static_cast<int16_t>(v1);
    const cGlVtx2dPTC quad[4] = {{l, t, tu0, tv0, cr, cg, cb, 255},
                                 {r, t, tu1, tv0, cr, cg, cb, 255},
                                 {l, b, tu0, tv1, cr, cg, cb, 255},
                                 {r, b, tu1, tv1, cr, cg, cb, 255}};
    cGlInterface& gl = GetGlInterface();
    gl.BindTexture(texture, true);
    gl.DrawQuadTEMP(quad, kFormatTexturedColour, texture);
}

void DrawBorderBackdrop(float grey) {
    const sAdjustableScreen screen = CurrentAdjustableScreen();
    const uint32_t border = Pda().BorderResource();
    if (border != cPda::kNoBorder && LoadedTexture(border) != nullptr) {
        DrawPixelTexture(static_cast<uint16_t>(border), 0.0f, 0.0f, screen.width, screen.height, 0, 0, 2048, 2048,
                         {grey, grey, grey});
    } else {
        // Without a loaded border picture the screen gets an opaque fill at a quarter of the
        // brightness, so grey 0.8 gives 0.2.
        FillPixelRect(0.0f, 0.0f, screen.width, screen.height, grey * 0.25f, grey * 0.25f, grey * 0.25f, 1.0f);
    }
}

}  // namespace Gui
