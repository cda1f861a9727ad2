/*
 * Draws a value bar from two sprites, a solid fill and a frame picture around it, with an optional
 * text label above. The constructor creates the sprites and enters the bar in a process list; the
 * destructor undoes both. SetValue records a target, Update moves the shown value towards it, and
 * RedrawFill turns the shown value into the width of the fill's own image. Visibility, blinking
 * and the pop-in all act on the same sprites, so Update does nothing but hold the label back while
 * the bar is hidden.
 */
#include "gui/hud/HudBar.h"

#include <algorithm>

#include "engine/core/ProcessClassRegistry.h"
#include "engine/core/ProcessLists.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteFrames.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "engine/world/EntityPools.h"
#include "gui/pda/DeviceIdiom.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/GuiMemory.h"

namespace Gui {

namespace {

// The widened view of the app projection, applied per sprite.
constexpr uint32_t kProjectionFlags = 8;
constexpr int32_t kDrawType = 0;
constexpr int32_t kFillLayer = 2;
constexpr int32_t kFrameLayer = 1;
constexpr int32_t kLabelFont = 0;
constexpr float kLabelTextScale = 1.5f;
constexpr int32_t kLabelGap = 8;
constexpr int32_t kLabelRightEdge = 894;
constexpr int32_t kUpperHalfBottom = 384;
constexpr int32_t kNarrowestLabel = 8;
constexpr int32_t kFullWidth = 1024;
constexpr uint64_t kWholeText = uint64_t{0xFFFF} << 48;
// The frame's texture rectangle loses two texels at its bottom edge.
constexpr int32_t kFrameBottomTrim = -2;
constexpr uint8_t kSpriteHoldMask = 0x7F;

// The drawn size by device: the frame's scale, the fill's vertical scale and
// the fill's offset inside the frame.
struct sBarLook {
    float scale;
    float fillScaleY;
    int32_t fillDx;
    int32_t fillDy;
};
// Each fillScaleY equals scale times kFillAspect (3.5 * 0.6125 = 2.14375), so the last pop-in
// frame matches the resting size. Change them together.
constexpr sBarLook kPhoneLook{3.5f, 2.14375f, 10, 8};
constexpr sBarLook kTabletLook{2.5f, 1.53125f, 7, 6};
// The fill's vertical scale against the frame's.
constexpr float kFillAspect = 0.6125f;
constexpr float kPopGrowth = 0.5f;

const sBarLook& Look() { return IsPhoneDevice() ? kPhoneLook : kTabletLook; }

// Sprite scales are fixed point with 4096 as 1.0, so 3.5 becomes 14336; any remainder is cut off.
int32_t ToFixed(float value) { return static_cast<int32_t>(value * 4096.0f); }

struct sHudBarRegistration {
    sHudBarRegistration() { RegisterProcessClass(cHudBar::kTypeId, kNoEntityPool, 0, "cHudBar"); }
};
// Registers the type during static initialisation, before any bar can be built by normal program
// flow.
const sHudBarRegistration gRegistration;

// Bars alive: with none, showing or hiding them all has nothing to walk.
uint32_t gLiveBars = 0;

// Ids past the last main text continue into the mission table from entry 0: with a last id of 100,
// id 101 reads mission entry 0. A negative id would wrap to a huge index, so the caller filters
// those out.
const uint16_t* LabelText(int32_t id) {
    const uint32_t last = GetLastMainTextId();
    const auto index = static_cast<uint32_t>(id);
    if (index > last) return cTextTable::GetEntry(GetMissionTextTable(), index - last - 1);
    return cTextTable::GetEntry(GetMainTextTable(), index);
}

}  // namespace

uint32_t cHudBar::FillColour(int32_t colourIndex) {
    switch (colourIndex) {
        case 2:
            return 0xFF00007Fu;
        case 10:
            return 0xFF00D0D0u;
        case 11:
            return 0xFF00FFFFu;
        case 12:
            return 0xFF7F0000u;
        case 13:
            return 0xFFFF0000u;
        case 14:
            return 0xFF007F00u;
        case 15:
            return 0xFF00FF00u;
        default:
            // 3 to 9, and anything outside 2 to 15.
            return 0xFF0000FFu;
    }
}

// Because this is noexcept, a null block makes the new expression yield null without running the
// constructor; code that creates bars has to test for it.
void* cHudBar::operator new(std::size_t size) noexcept { return AllocGuiMemory(static_cast<uint32_t>(size)); }

void cHudBar::operator delete(void* block) noexcept { FreeGuiMemory(block); }

cHudBar::cHudBar(int32_t colourIndex, int32_t secondColour, int32_t x, int32_t y, int32_t maximum,
                 int32_t labelTextId, int32_t length, int32_t height, const sSpriteFrame* frame,
                 int32_t framePaletteRow, int32_t fillPaletteRow)
    : mMaximum(maximum),
      mShownValue(maximum),
      mTargetValue(maximum),
      mHeight(height),
      mLength(length),
      mColourIndex(static_cast<uint8_t>(colourIndex)),
      mSecondColour(secondColour),
      mX(x),
      mY(y) {
    // The fill image must exist before the sprite is made from it, and its sides are clamped to
    // fit 16 bits.
    SetSolidFrame(mFillFrame, static_cast<uint16_t>(std::clamp(length, 0, 0xFFFF)),
                  static_cast<uint16_t>(std::clamp(height, 0, 0xFFFF)));
    cSpriteManager& sprites = SpriteManager();
    mFill = sprites.CreateSprite(mFillFrame, nullptr, nullptr, nullptr, x, y, kDrawType, fillPaletteRow, nullptr,
                                 nullptr);
    if (mFill != nullptr) {
        mFill->SetLayer(kFillLayer, true);
        mFill->anchorFlags = kProjectionFlags;
    }
    const sSpriteFrame* frameImage = frame != nullptr ? frame : TaskBar().GetSharedSpriteFrame(kDefaultFrame);
    mFrame = sprites.CreateSprite(frameImage, nullptr, nullptr, nullptr, x, y, kDrawType, framePaletteRow, nullptr,
                                  nullptr);
    if (mFrame != nullptr) {
        mFrame->SetLayer(kFrameLayer, true);
        mFrame->anchorFlags = kProjectionFlags;
        mFrame->SetEdgeOffsets(0, 0, 0, kFrameBottomTrim);
    }
    // Shown value and target both start at the maximum, so a new bar is full, or empty when the
    // maximum is 0.
    RedrawFill();

    if (labelTextId >= 0) {
        if (const uint16_t* text = LabelText(labelTextId)) {
            // The text scale is shared state: it must be set before the line height is measured
            // and the label made, then put back for other text.
            const float oldScale = SetTextScale(kLabelTextScale);
            const int32_t labelY = y - GetFontLineHeight(kLabelFont) - kLabelGap;
            // A label in the upper half may run to the right edge: x = 600 gives 294. Lower down,
            // -x falls under the minimum for any x from 0 up, so the full width is used, as it is
            // for x = 890, where only 4 would remain.
            int32_t width = labelY <= kUpperHalfBottom ? kLabelRightEdge - x : -x;
            if (width < kNarrowestLabel) width = kFullWidth;
            mLabel = sprites.CreateTextSprite(text, kLabelFont, x, labelY, kDrawType, kSpriteStyleNormal, width,
                                              kWholeText, nullptr, nullptr, kProjectionFlags);
            SetTextScale(oldScale);
            if (mLabel != nullptr) mLabel->HideFor(kLabelHold);
        }
    }
    ProcessLists().AddToProcessList(2, *this);
    ++gLiveBars;
}

cHudBar::~cHudBar() {
    --gLiveBars;
    if (IsListed()) ProcessLists().RemoveFromProcessList(*this);
    cSpriteManager& sprites = SpriteManager();
    // The sprites go before FreeSolidFrame because the fill sprite draws from mFillFrame.
    sprites.DestroySprite(mFrame, false);
    sprites.DestroySprite(mFill, false);
    sprites.DestroySprite(mLabel, mLabel != nullptr && mLabel->sourceKind == kSpriteSourceTextBlock);
    FreeSolidFrame(mFillFrame);
}

int32_t cHudBar::FillLength() const {
    if (mMaximum == 0) return 0;
    // The product is taken in 64 bits so it cannot overflow before the division. A length of 100
    // at value 50 of 200 gives 25.
    const int64_t length = int64_t{mLength} * mShownValue / mMaximum;
    return static_cast<int32_t>(std::clamp<int64_t>(length, 0, 0xFFFF));
}

void cHudBar::RedrawFill() {
    SetSolidFrame(mFillFrame, static_cast<uint16_t>(FillLength()),
                  static_cast<uint16_t>(std::clamp(mHeight, 0, 0xFFFF)));
    if (mFill != nullptr) {
        mFill->colour = FillColour(mColourIndex);
        mFill->UpdateCorners();
    }
    if (mFrame != nullptr) mFrame->UpdateCorners();
}

// The value is stored as given, not limited to the maximum. Deferred changes wait for Update;
// others are drawn at once, skipping the gradual drop.
void cHudBar::SetValue(int32_t value, bool deferred) {
    mTargetValue = value;
    if (deferred) return;
    mShownValue = value;
    RedrawFill();
}

void cHudBar::SetVisible(bool on) {
    // A set mHiddenOverride wins over a request to show.
    mVisible = on && mHiddenOverride == 0 ? 1 : 0;
    if (mFrame != nullptr) mFrame->SetVisible(mVisible != 0);
    if (mFill != nullptr) mFill->SetVisible(mVisible != 0);
    if (mLabel != nullptr) {
        // A label still in its hold is not shown here, so showing the bar does not cut the delay
        // short.
        const bool holding = (mLabel->blink & kSpriteHoldMask) != 0;
        if (mVisible == 0) {
            mLabel->SetVisible(false);
        } else if (!holding) {
            mLabel->SetVisible(true);
        }
    }
    if (mVisible == 0) SetBlinking(false);
}

void cHudBar::SetBlinking(bool on) {
    mBlinking = on ? 1 : 0;
    for (cSprite* sprite : {mFrame, mFill}) {
        if (sprite == nullptr) continue;
        if (on && sprite->visible == 0) continue;
        sprite->SetBlinkPeriod(kBlinkPeriod);
        sprite->SetBlinking(on);
        // Blinking may stop while the sprite is in its dark phase, so the bar's own visibility is
        // restored.
        if (!on) sprite->SetVisible(mVisible != 0);
    }
}

// The bar stays hidden until the countdown falls below length, then shrinks to normal size. With
// 20 and 10, ten updates hide it and ten show it, a phone's scale going from 3.95 to 3.5.
void cHudBar::StartPopIn(uint8_t countdown, uint8_t length) {
    mPopCountdown = countdown;
    mPopLength = length;
}

void cHudBar::ScaleSprites(int32_t scale, int32_t fillScaleY) {
    if (mFrame != nullptr) mFrame->SetScaleXY(scale, scale);
    if (mFill != nullptr) mFill->SetScaleXY(scale, fillScaleY);
}

void cHudBar::Update() {
    if (mVisible == 0) {
        if (mLabel != nullptr) {
            // The label's hold starts over while the bar is away.
            if ((mLabel->blink & kSpriteHoldMask) != 0) mLabel->HideFor(kLabelHold);
            mLabel->SetVisible(false);
        }
        return;
    }
    const sBarLook& look = Look();
    // The resting scale is set first on each update so that the pop-in below can override it and
    // leaves nothing behind when it ends.
    ScaleSprites(ToFixed(look.scale), ToFixed(look.fillScaleY));
    if (mFrame != nullptr && mFill != nullptr) {
        // The frame's position leads: the fill follows it in both directions, the label only
        // sideways.
        mFill->SetPosition(mFrame->x + look.fillDx, mFrame->y + look.fillDy);
    }
    if (mLabel != nullptr && mFrame != nullptr) mLabel->SetPosition(mFrame->x, mLabel->y);

    if (mPopCountdown > 0) {
        --mPopCountdown;
        const bool popping = mPopCountdown < mPopLength;
        if (mFrame != nullptr) mFrame->SetVisible(popping);
        if (mFill != nullptr) mFill->SetVisible(popping);
        if (popping) {
            const float scale = look.scale + kPopGrowth * static_cast<float>(mPopCountdown) /
                                                 static_cast<float>(mPopLength);
            ScaleSprites(ToFixed(scale), ToFixed(scale * kFillAspect));
        }
    }

    if (mShownValue != mTargetValue) {
        // Rises are taken at once, while falls are limited per update and land exactly on the
        // target. Were the step 3, going from 100 to 95 would show 97, then 95.
        mShownValue = mTargetValue < mShownValue - kDropPerFrame ? mShownValue - kDropPerFrame : mTargetValue;
        RedrawFill();
    }
}

void cHudBar::SetAllVisible(bool on) {
    if (gLiveBars == 0) return;
    cProcessLists::tLink& list = ProcessLists().OtherList();
    for (cProcessLists::tLink* link = list.mNext; link != &list;) {
        cProcess* process = link->Object();
        // The next link is read before the bar is touched, so the walk does not depend on the
        // current link afterwards. The list is circular and ends back at its head.
        link = link->mNext;
        if (process->GetTypeId() == kTypeId) static_cast<cHudBar*>(process)->SetVisible(on);
    }
}

}  // namespace Gui
