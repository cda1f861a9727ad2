/*
 * Builds the help box from a cap, a run of middle pieces, an end piece and an icon, and feeds its
 * queue of texts. ShowText picks how many middle pieces the current text needs and shows the box
 * at its smallest scale. GrowStep and ShrinkStep change only mBoxScale; PlaceText carries that
 * scale and the position to the sprites. The text sprite is switched apart from the box, by
 * OnShown and HideText. Texts come in through AddHelp, and Dismiss either flags the current one
 * for removal or leaves that to its callback.
 */
#include "gui/hud/HelpTextBox.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundEffects.h"
#include "engine/core/Game.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/pda/TaskBar.h"

namespace Gui {

namespace {

constexpr int32_t kEndFrame = 37;
constexpr int32_t kMiddleFrame = 38;
constexpr int32_t kCapFrame = 39;
constexpr int32_t kLayer = 1;
constexpr int32_t kDrawType = 0;
constexpr int32_t kStyle = 0;
constexpr float kGrowFactor = 1.5f;
constexpr int32_t kWideScreenLowest = 401;
constexpr int32_t kWideScreenLift = 40;
constexpr int32_t kOne = 4096;
constexpr int32_t kCapTop = 16;
constexpr int32_t kFirstMiddleTop = 32;
constexpr int32_t kTextLeftBesideIcon = 48;
constexpr int32_t kIconCentreLeft = 28;
constexpr int32_t kTextLeft = 12;
constexpr int32_t kIconRight = 571;
constexpr int32_t kLeftEdgeZone = 100;
constexpr int32_t kRightEdgeZone = 924;
constexpr uint32_t kAnchorLeft = 2049;
constexpr uint32_t kAnchorRight = 2050;
constexpr uint32_t kAnchorCentre = 8;

// Each sprite's shadow hangs on the one before it and needs the same anchor, or it would part from
// its owner. A null sprite is simply an empty chain.
void SetAnchorChain(cSprite* sprite, uint32_t flags) {
    for (cSprite* s = sprite; s != nullptr; s = s->shadow) s->anchorFlags = flags;
}

// The piece starts hidden until ShowText turns the box on. The result can be null, which is why
// the users of mCap and mPieces test before use.
cSprite* MakePiece(int32_t frame) {
    cSprite* sprite = SpriteManager().CreateSprite(TaskBar().GetSharedSpriteFrame(frame), nullptr, nullptr, nullptr,
                                                   0, 0, kDrawType, kStyle, nullptr, nullptr);
    if (sprite == nullptr) return nullptr;
    sprite->SetVisible(false);
    sprite->SetLayer(kLayer, true);
    sprite->SetEdgeOffsets(0, 4, 0, -4);
    return sprite;
}

}  // namespace

cHelpText_DynamicHudElement::~cHelpText_DynamicHudElement() { DestroySprites(); }

void cHelpText_DynamicHudElement::Reset() {
    cTextWithBox::Reset();
    DestroySprites();
    // With the count at 0, SetBoxVisible and PlaceText touch no middle piece until ShowText sets
    // it again.
    mMiddleInUse = 0;
    mBoxScale = kSmallestScale;
    mDismissed = 0;
}

void cHelpText_DynamicHudElement::DestroySprites() {
    cSpriteManager& sprites = SpriteManager();
    sprites.DestroySprite(mCap, false);
    mCap = nullptr;
    // The reference matters: the null has to land in the array, so that a later call from
    // CreateSprites, Reset or the destructor doesn't hand back the same sprite twice. The array
    // holds the icon and the end piece too.
    for (cSprite*& piece : mPieces) {
        sprites.DestroySprite(piece, false);
        piece = nullptr;
    }
}

void cHelpText_DynamicHudElement::CreateSprites() {
    DestroySprites();
    mPieces[kEndPiece] = MakePiece(kEndFrame);
    for (int32_t i = 0; i < kMiddlePieces; ++i) mPieces[static_cast<size_t>(i)] = MakePiece(kMiddleFrame);
    mCap = MakePiece(kCapFrame);
    // The icon isn't made by MakePiece because it takes no edge offsets.
    cSprite* icon = SpriteManager().CreateSprite(TaskBar().GetSharedSpriteFrame(HELP_TEXT_PARAMS::kDefaultIcon),
                                                 nullptr, nullptr, nullptr, 0, 0, kDrawType, kStyle, nullptr,
                                                 nullptr);
    if (icon != nullptr) {
        icon->SetVisible(false);
        icon->SetLayer(kLayer, true);
    }
    mPieces[kIcon] = icon;
}

// Counts whole lines only, so a height just short of two lines is one line.
int32_t cHelpText_DynamicHudElement::Lines(int32_t height) { return std::max(height / kLineHeight, 1); }

int32_t cHelpText_DynamicHudElement::GetBoxHeight(const tEntry& entry) const {
    // A text under one line high still gets the one-line box.
    const int32_t lines = Lines(entry.height);
    // From two lines on, the box is one line height taller than its text: three lines give four
    // line heights.
    return lines == 1 ? kOneLineBox : lines * kLineHeight + kLineHeight;
}

// Reaches only the middle pieces in use, so mMiddleInUse must be set before the box is shown.
void cHelpText_DynamicHudElement::SetBoxVisible(bool visible, bool useGlobalAlpha) {
    auto set = [&](cSprite* sprite) {
        if (sprite == nullptr) return;
        sprite->SetVisible(visible);
        sprite->SetFollowsLayerAlpha(useGlobalAlpha);
    };
    set(mCap);
    for (int32_t i = 0; i < mMiddleInUse; ++i) set(mPieces[static_cast<size_t>(i)]);
    set(mPieces[kEndPiece]);
    set(mPieces[kIcon]);
}

void cHelpText_DynamicHudElement::ShowText(const HELP_TEXT_PARAMS& params) {
    mBoxScale = kSmallestScale;
    const tEntry* entry = Current();
    const int32_t lines = entry != nullptr ? Lines(entry->height) : 1;
    // Only fifteen middle pieces exist: a longer text keeps the box at that.
    mMiddleInUse = std::min(lines == 1 ? 1 : lines - 1, kMiddlePieces);
    if (cSprite* icon = mPieces[kIcon]) icon->SetFrame(TaskBar().GetSharedSpriteFrame(params.icon));
    // With the icon on the left, the box doesn't follow the layer's alpha.
    SetBoxVisible(true, params.iconLeft == 0);
    PlaySoundEffect(kOpenSound, kOpenVolume);
}

// True once a step would pass full size. From 0.5 the steps give 0.75, then 1.125, which is held
// at 1.0 and ends the growth; landing exactly on 1.0 takes one more call.
bool cHelpText_DynamicHudElement::GrowStep() {
    const float grown = mBoxScale * kGrowFactor;
    mBoxScale = std::min(grown, 1.0f);
    return grown > 1.0f;
}

// The reverse of GrowStep: from 1.0 to about 0.67, then 0.44, until a step would fall under the
// smallest scale. The scale stops at that floor because growth multiplies and could never leave
// zero.
bool cHelpText_DynamicHudElement::ShrinkStep() {
    const float shrunk = mBoxScale / kGrowFactor;
    mBoxScale = std::max(shrunk, kSmallestScale);
    return shrunk < kSmallestScale;
}

void cHelpText_DynamicHudElement::OnShown() {
    if (mTextSprite != nullptr) mTextSprite->SetVisible(true);
}

void cHelpText_DynamicHudElement::HideText() {
    if (mTextSprite != nullptr) mTextSprite->SetVisible(false);
}

void cHelpText_DynamicHudElement::OnHidden() {
    // Every middle piece: the next entry may use fewer.
    auto hide = [](cSprite* sprite) {
        if (sprite != nullptr) sprite->SetVisible(false);
    };
    hide(mCap);
    for (cSprite* piece : mPieces) hide(piece);
}

void cHelpText_DynamicHudElement::PlaceText(const HELP_TEXT_PARAMS& params, int32_t x, int32_t y, int32_t width,
                                            int32_t) {
    const tEntry* entry = Current();
    if (entry == nullptr) return;
    // On very wide screens a box at y 401 or lower down is lifted by 40, so 401 becomes 361. All
    // the positions below build on the lifted y.
    if (y >= kWideScreenLowest && IsAspectOver190()) y -= kWideScreenLift;
    const int32_t boxHeight = GetBoxHeight(*entry);
    // The sprites take 4.12 scales: 0.5 becomes 2048. The box pieces use it for height only, so
    // the box opens vertically at full width, while the icon scales both ways.
    const auto scale = static_cast<int32_t>(std::lround(mBoxScale * static_cast<float>(kOne)));
    if (mCap != nullptr) {
        mCap->SetPosition(x, y + kCapTop);
        mCap->SetScaleXY(kOne, scale);
    }
    for (int32_t i = 0; i < mMiddleInUse; ++i) {
        if (cSprite* piece = mPieces[static_cast<size_t>(i)]) {
            piece->SetPosition(x, y + kFirstMiddleTop + kLineHeight * i);
            piece->SetScaleXY(kOne, scale);
        }
    }
    if (cSprite* end = mPieces[kEndPiece]) {
        // The index one past the last middle piece puts the end piece right under it, whatever the
        // text's length.
        end->SetPosition(x, y + kFirstMiddleTop + kLineHeight * mMiddleInUse);
        end->SetScaleXY(kOne, scale);
    }
    // Centres the text in the box, one pixel low: a box of 60 with a text of 40 gives (60 - 40 +
    // 2) >> 1 = 11.
    const int32_t textY = y + ((boxHeight - entry->height + 2) >> 1);
    cSprite* icon = mPieces[kIcon];
    if (params.iconLeft != 0) {
        if (mTextSprite != nullptr) mTextSprite->SetPosition(x + kTextLeftBesideIcon, textY);
        if (icon != nullptr) {
            // Half the icon's size is taken off to centre it on x + 28; an icon 32 wide starts at
            // x + 12. The right-hand icon below is placed without that step.
            icon->SetPosition(x + kIconCentreLeft - icon->GetWidth() / 2, y + boxHeight / 2 - icon->height / 2);
        }
    } else {
        if (mTextSprite != nullptr) mTextSprite->SetPosition(x + kTextLeft, textY);
        if (icon != nullptr) icon->SetPosition(x + kIconRight, y + boxHeight / 2);
    }
    if (mTextSprite != nullptr) mTextSprite->SetLayer(kLayer, true);
    if (icon != nullptr) icon->SetScaleXY(scale, scale);

    // Boxes near a screen edge are anchored to that side. At x 300 a box 600 wide ends at 900 and
    // stays centred; at x 400 it ends at 1000, past 924, and goes right. The left test comes
    // first, so a box that reaches into both zones is anchored left.
    uint32_t anchor = kAnchorCentre;
    if (x < kLeftEdgeZone) {
        anchor = kAnchorLeft;
    } else if (x + width > kRightEdgeZone) {
        anchor = kAnchorRight;
    }
    SetAnchorChain(mCap, anchor);
    SetAnchorChain(mPieces[kEndPiece], anchor);
    for (int32_t i = 0; i < mMiddleInUse; ++i) SetAnchorChain(mPieces[static_cast<size_t>(i)], anchor);
    SetAnchorChain(icon, anchor);
    SetAnchorChain(mTextSprite, anchor);
}

void cHelpText_DynamicHudElement::Process(int32_t& outWidth, int32_t& outHeight, int32_t layoutHorizontalMode,
                                          bool paused) {
    cTextWithBox::Process(outWidth, outHeight, layoutHorizontalMode, paused);
    // Cleared after the base step: the layout calls Dismiss after Process, so the mark lasts
    // through the next base step and no longer.
    mDismissed = 0;
}

void cHelpText_DynamicHudElement::Dismiss() {
    tEntry* entry = Current();
    if (entry != nullptr && entry->params.HasCallback()) {
        // The script decides: the box stays until it removes the text. A
        // copy keeps the callback alive should the call replace the entry.
        const std::shared_ptr<cPersistentCallBack_Base> callback = entry->params.callback;
        callback->Call();
        return;
    }
    mDismissed = 1;
    FlagCurrentForRemoval();
}

void cHelpText_DynamicHudElement::AddHelp(const uint16_t* text, int32_t duration, bool toFront, bool replace,
                                          const HELP_TEXT_PARAMS& params) {
    if (replace) {
        Keep(text);
        ClearAll();
    }
    tEntry* found = Find(text);
    if (found != nullptr && found == Current() && State() == kClosingText) {
        // The box is closing this text and deletes it once shut: refreshing
        // it would be lost with it, so the text comes again as an entry of
        // its own (or refreshes a queued one) and shows after the close.
        found = cEasyClearAndRemoveTextQueue::Find(text);
    }
    // A text already queued is refreshed where it stands, so repeated calls don't pile up copies;
    // toFront has no effect on it.
    if (found != nullptr) {
        found->timer = duration;
        found->params.icon = params.icon;
        found->params.callback = params.callback;
        found->params.iconLeft = params.iconLeft;
        return;
    }
    std::unique_ptr<tEntry> entry = MakeEntry(text, 2, duration);
    entry->params = params;
    if (toFront) {
        InsertFront(std::move(entry));
        // The current text is flagged so that it makes way for the new one instead of running out
        // its time.
        FlagCurrentForRemoval();
    } else {
        Append(std::move(entry));
    }
}

}  // namespace Gui
