/*
 * Keeps an icon and a text sprite beside a moving point and rebuilds the text when the count is
 * set. Init picks the trade list that SetCount reads, Create makes the icon and a first count, and
 * MoveTo shifts both sprites and stores the point for the next rebuild. Release destroys both and
 * also runs from the destructor.
 */
#include "gui/window/TradeCountDisplay.h"

#include <cstdio>

#include "engine/core/FrameCounters.h"
#include "engine/core/TradeMgr.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"

namespace Gui {

namespace {

constexpr int32_t kIconCreateDx = 45;
constexpr int32_t kIconDx = -45;
constexpr int32_t kIconDy = -25;
constexpr int32_t kTextDx = 4;
constexpr int32_t kTextDy = -18;
constexpr int32_t kTextDrawType = 3;
constexpr uint8_t kTextPaletteRow = 16;
constexpr float kTabletScale = 1.33f;
constexpr float kPhoneScale = 1.5f;
constexpr uint64_t kWholeText = uint64_t{0xFFFF} << 48;

// Division rounds towards zero: 6144 gives 1 and -6144 gives -1, where an arithmetic shift would
// give -2.
int32_t Whole(int32_t fixed) { return fixed / 4096; }

}  // namespace

void TradeCountDisplay::Init() {
    mCountText = nullptr;
    // Held by address, so a change in the list shows at the next SetCount.
    mTradeList = &TradeMgr().GetTradeListA();
    mStamp = 0;
    mY = 0;
}

void TradeCountDisplay::Create(const sSpriteFrame* picture) {
    cSpriteManager& sprites = SpriteManager();
    if (picture != nullptr) {
        sprites.DestroySprite(mIcon, false);
        mIcon = sprites.CreateSprite(picture, nullptr, nullptr, nullptr, Whole(mX) + kIconCreateDx,
                                     Whole(mY) + kIconDy, kIconDrawType, kIconPaletteRow, nullptr, nullptr);
        if (mIcon != nullptr) {
            sprites.MoveToLayer(*mIcon, kLayer);
        }
    }
    SetCount(0);
}

void TradeCountDisplay::SetCount(int32_t extra) {
    cSpriteManager& sprites = SpriteManager();
    // The old sprite goes before mCountString is rewritten, as that buffer holds the text it
    // shows.
    sprites.DestroySprite(mCountText, true);
    mCountText = nullptr;
    const int32_t used = mTradeList != nullptr ? mTradeList->usedSpace : 0;
    const int32_t capacity = mTradeList != nullptr ? mTradeList->capacity : 0;
    char ascii[32];
    std::snprintf(ascii, sizeof ascii, "%d/%d", used + extra, capacity);
    uint16_t* text = mCountString;
    // The span keeps one element back for the terminator. With 12 used, 3 extra and a capacity of
    // 50 the text is 15/50, ended at index 5.
    text[WideFromAscii(ascii, std::span<uint16_t>(text, std::size(mCountString) - 1))] = 0;
    const float old = SetTextScaleByDevice(kTabletScale, kPhoneScale);
    mCountText = sprites.CreateTextSprite(text, kTextFont, Whole(mX) + kTextDx, Whole(mY) + kTextDy, kTextDrawType,
                                          kTextPaletteRow, kTextWidth, kWholeText, nullptr, nullptr, 0);
    // The scale outlives this call, so the previous one is put back for text made elsewhere.
    SetTextScale(old);
    if (mCountText != nullptr) sprites.MoveToLayer(*mCountText, kLayer);
}

void TradeCountDisplay::MoveTo(int32_t x, int32_t y) {
    mX = x;
    mY = y;
    if (mCountText != nullptr) mCountText->SetPosition(Whole(x) + kTextDx, Whole(y) + kTextDy);
    if (mIcon != nullptr) mIcon->SetPosition(Whole(x) + kIconDx, Whole(y) + kIconDy);
}

void TradeCountDisplay::Stamp() { mStamp = FrameCounter(); }

void TradeCountDisplay::Release() {
    cSpriteManager& sprites = SpriteManager();
    sprites.DestroySprite(mIcon, false);
    mIcon = nullptr;
    sprites.DestroySprite(mCountText, true);
    mCountText = nullptr;
}

}  // namespace Gui
