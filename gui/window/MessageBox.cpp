/*
 * Builds a modal box from sprites, buttons and palettes, then runs it from one Update per frame.
 * Show picks buttons and labels by mode and starts the fade-in; Update steps the fade, the result
 * countdown, the time-out and the input checks. An answer is stored in mResult and passed to the
 * result callback, but the box stays up until Hide or Remove is called. Remove tears the contents
 * down and sets mRemoved, which a later Update turns into palette restoration and the closed
 * callback. Init has to come before the first Show, because it gives the buttons their callbacks
 * and result numbers.
 */
#include "gui/window/MessageBox.h"

#include <algorithm>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/core/Game.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Player.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/Texture.h"
#include "gui/controls/Pads.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "platform/base/EnginePlatform.h"

namespace Gui {

namespace {

constexpr const char* kSpriteSetName = "SS_Windows.bin";
constexpr int32_t kButtonWidth = 190;
constexpr int32_t kButtonHeight = 60;
constexpr uint8_t kCentreId = 89;
constexpr uint8_t kLeftId = 90;
constexpr uint8_t kRightId = 91;
constexpr uint8_t kFirstChildId = 90;
constexpr uint8_t kChildSlots = 64;

constexpr int16_t kPressSound = 326;
constexpr int32_t kSoundVolume = 127;
// Passed to the PDA's SetInputDelay. Button presses and taps are accepted only while that delay
// reads 0.
constexpr uint32_t kShowInputDelay = 16;
constexpr uint32_t kPressInputDelay = 11;
constexpr uint32_t kTapInputDelay = 2;
constexpr int32_t kActionAccept = 42;
constexpr int32_t kActionBack = 43;
// The pad buttons whose hold closes a box that closes on any input.
constexpr uint16_t kAnyInputButtons = 0x1FFF;

constexpr int32_t kDrawType = 3;
constexpr int32_t kTitleFont = 2;
constexpr int32_t kLabelFont = 2;
constexpr int32_t kTextWidth = 400;
constexpr int32_t kFieldWidth = 162;
// Fills the top 16 bits of the 64-bit text argument, which leaves the low bits free for the
// alignment: the whole text, centred, is 0xFFFF000000000001.
constexpr uint64_t kWholeText = uint64_t{0xFFFF} << 48;
constexpr uint64_t kAlignLeft = 0;
constexpr uint64_t kAlignCentre = 1;

// Frames of the sprite set.
constexpr int32_t kFrameSpinner = 0;
constexpr int32_t kFrameRightButton = 1;
constexpr int32_t kFrameButton = 2;
constexpr int32_t kFrameProgressRight = 3;
constexpr int32_t kFrameProgressLeft = 4;
constexpr int32_t kFrameProgressTrack = 5;
constexpr int32_t kFrameProgressFill = 6;
constexpr uint8_t kButtonPaletteRow = 7;
constexpr uint8_t kSpinnerPaletteRow = 9;
constexpr uint16_t kSpinnerStep = 3000;
constexpr int32_t kProgressY = 145;
// The fill's scale at full progress. Divided by 255 and multiplied by 8 it gives the bar's right
// end a travel of about 222 units.
constexpr float kProgressScale = 7080.0f;
// The PDA background's colours go with the top screen's palettes: the
// pop-up set while the box holds them, the ordinary set once they are back
// to their defaults. A box that keeps the top palettes, for help already
// open say, leaves the colours to whoever set them, at its close too.
constexpr int32_t kPopupColourSet = 2;
constexpr int32_t kOrdinaryColourSet = 1;

// The 2D layer's vertex formats: positions with a colour, and with texture
// coordinates and a colour.
constexpr int32_t kFormatColour = 5;
constexpr int32_t kFormatTexturedColour = 7;
constexpr float kDesignWidth = 1024.0f;
constexpr int32_t kDesignHeight = 768;

const uint16_t* MainText(uint32_t id) { return cTextTable::GetEntry(GetMainTextTable(), id); }
// Only null counts as not given; a label that is an empty string is still used as it is.
const uint16_t* Or(const uint16_t* label, uint32_t fallback) { return label != nullptr ? label : MainText(fallback); }

// Null measures as 0, so callers can work out a position first and leave it to MakeText to turn
// the null text away. The mask keeps just the width part of MeasureText's result.
uint16_t MeasureWidth(const uint16_t* text, int32_t font) {
    if (text == nullptr) return 0;
    return static_cast<uint16_t>(MeasureText(text, kTextWidth, font, 0, 0xFFFF) & kTextWidthMask);
}

// Returns null for null text as well as for a failed creation, so callers must test the result
// before touching the sprite. Sprites made here are given up through Destroy.
cSprite* MakeText(const uint16_t* text, int32_t font, int32_t x, int32_t y, int32_t width, uint64_t alignment) {
    if (text == nullptr) return nullptr;
    cSprite* sprite = SpriteManager().CreateTextSprite(text, font, x, y, kDrawType, kSpriteStyleNormal, width,
                                                       kWholeText | alignment, nullptr, nullptr, 0);
    if (sprite == nullptr) return nullptr;
    sprite->SetDrawWhenPaused(true);
    SpriteManager().MoveToLayer(*sprite, 0);
    return sprite;
}

// The flag is true just for sprites built from a text block. The null test in front of it guards
// the read of sourceKind, as Remove passes in holders that were never filled. Nulling the holder
// lets the teardown run twice without destroying a sprite twice.
void Destroy(cSprite*& sprite) {
    SpriteManager().DestroySprite(sprite, sprite != nullptr && sprite->sourceKind == kSpriteSourceTextBlock);
    sprite = nullptr;
}

// A button shown with enabled false is drawn but not offered to the pad keys; the busy spinner is
// shown this way.
void ShowButton(cButton& button, bool enabled) {
    button.SetVisible(true);
    button.SetEnabled(enabled ? 1 : 0, false);
}

// A rectangle in screen units (y down) as the 2D layer's quad (y up).
void DrawColourQuad(float left, float top, float right, float bottom, uint8_t alpha) {
    const auto l = static_cast<int16_t>(left);
    const auto r = static_cast<int16_t>(right);
    // The flip turns a top of 0 into 768 and a bottom of 320 into 448. The corners then go top
    // left, top right, bottom left, bottom right, the same order as in DrawPanel.
    const auto t = static_cast<int16_t>(kDesignHeight - static_cast<int32_t>(top));
    const auto b = static_cast<int16_t>(kDesignHeight - static_cast<int32_t>(bottom));
    const cGlVtx2dPC quad[4] = {{l, t, 0, 0, 0, alpha}, {r, t, 0, 0, 0, alpha}, {l, b, 0, 0, 0, alpha},
                                {r, b, 0, 0, 0, alpha}};
    cGlInterface& gl = GetGlInterface();
    gl.BindTexture(0, true);
    gl.DrawQuadTEMP(quad, kFormatColour, 0);
}

// The whole texture over the rectangle, opaque white, scaled by scale about
// the pivot.
void DrawPanel(uint16_t texture, float left, float top, float right, float bottom, float scale, float pivotX,
               float pivotY) {
    // Moves each coordinate towards the pivot: with scale 0.5 and pivot 512, x 256 becomes 384.
    // Scale 0 collapses the panel to the pivot point and scale 1 leaves it in place.
    const auto sx = [&](float x) { return static_cast<int16_t>(pivotX + (x - pivotX) * scale); };
    const auto sy = [&](float y) { return static_cast<int16_t>(kDesignHeight - (pivotY + (y - pivotY) * scale)); };
    constexpr int16_t kWhole = 2048;
    const cGlVtx2dPTC quad[4] = {{sx(left), sy(top), 0, 0, 255, 255, 255, 255},
                                 {sx(right), sy(top), kWhole, 0, 255, 255, 255, 255},
                                 {sx(left), sy(bottom), 0, kWhole, 255, 255, 255, 255},
                                 {sx(right), sy(bottom), kWhole, kWhole, 255, 255, 255, 255}};
    cGlInterface& gl = GetGlInterface();
    gl.BindTexture(texture, true);
    gl.DrawQuadTEMP(quad, kFormatTexturedColour, texture);
}

}  // namespace

// The buttons are created without sounds because Ok_OnClick plays the press sound itself. Naming
// the box as parent here does not make them children; AddChild in Init does that.
cMessageBox::cMessageBox(uint8_t id, cWnd* parent)
    : cContainerWnd(id, parent, 30, 70, 964, 628, kChildSlots, true),
      mCentreButton(kCentreId, this, {115, 153, kButtonWidth, kButtonHeight}, cButton::kNoSound, cButton::kNoSound),
      mLeftButton(kLeftId, this, {15, 153, kButtonWidth, kButtonHeight}, cButton::kNoSound, cButton::kNoSound),
      mRightButton(kRightId, this, {210, 153, kButtonWidth, kButtonHeight}, cButton::kNoSound, cButton::kNoSound) {
    mNextChildId = kFirstChildId;
}

cMessageBox::~cMessageBox() {
    // Runs while the member buttons still exist, since it takes the images off them.
    Remove();
    // The buttons are members: out of the array before they go.
    for (cButton* button : {&mCentreButton, &mLeftButton, &mRightButton}) RemoveChild(button);
}

bool cMessageBox::Init() {
    if (!cContainerWnd::Init()) return false;
    // The order is the result code: the index becomes the user value that Ok_OnClick later stores
    // as the answer, so centre is 0, left 1 and right 2, matching the kResult constants.
    cButton* buttons[] = {&mCentreButton, &mLeftButton, &mRightButton};
    for (uintptr_t index = 0; index < 3; ++index) {
        cButton& button = *buttons[index];
        button.SetCallback(kGuiEventPress, &Ok_OnClick);
        button.SetUserValue(index);
        button.mFlashOnPress = 1;
        AddChild(&button);
    }
    // Accept belongs to the affirmative buttons, centre and left, and back to the right one.
    // UpdatePadKeys keeps the same split.
    mCentreButton.SetCallback(kGuiEventPadAccept, &Ok_OnClick);
    mLeftButton.SetCallback(kGuiEventPadAccept, &Ok_OnClick);
    mRightButton.SetCallback(kGuiEventPadBack, &Ok_OnClick);
    return true;
}

// Gives null when the index is out of range or the set is not loaded, and callers then skip that
// sprite. The negative test has to precede the cast, which would turn -1 into a huge index.
const sSpriteFrame* cMessageBox::Frame(int32_t index) const {
    const std::span<const sSpriteFrame> frames = mFrames.Frames();
    return index >= 0 && static_cast<size_t>(index) < frames.size() ? &frames[static_cast<size_t>(index)] : nullptr;
}

void cMessageBox::LoadSpriteSet() {
    if (!LoadSpriteFrames(mFrames, kSpriteSetName, 0)) Trace("Message box: %s not loaded", kSpriteSetName);
    // Set whether or not the load worked. While it is 1, Show does not load the set and Remove
    // does not release it.
    mOwnerSpriteSet = 1;
}

void cMessageBox::FreeSpriteSet() {
    // Gives the frames up at once; with the flag back at 0, the next Show loads the set for
    // itself.
    mFrames.Release();
    mOwnerSpriteSet = 0;
}

// Leaves a box that is already up untouched and returns 0, unless it is the busy one. Replacing a
// busy box goes through Remove, which resets the result callback, mDuration, mCloseOnAnyInput and
// mBodyFont, so values set before such a call are lost.
int32_t cMessageBox::Show(int32_t mode, const uint16_t* title, const uint16_t* body, const uint16_t* label1,
                          const uint16_t* label2) {
    if (mShown != 0) {
        if (mMode != kMessageBoxBusy) return 0;
        // The busy box is closed for good here: its closed callback runs
        // now, once, and is not left for the new box to call.
        const MessageBoxCallback closed = mClosedCallback;
        const uint64_t user = mClosedUser;
        // Cleared before the call, so that a new closed callback registered from inside the old
        // one survives; Remove does not touch it.
        ClearClosedCallback();
        if (closed != nullptr) closed(user);
        Remove();
    }
    // There are no help pop-ups to close yet.
    TakePanelTexture();

    // Must be set before the building steps below, as SetMainSprites, ApplyMode and
    // LoadPopupPalettes all branch on it.
    mMode = mode;
    SetVisible(true);
    SetEnabled(1, true);
    mResult = kResultPending;
    mShown = 1;
    // Cancels a closing step still pending from an earlier Remove; otherwise the default palettes
    // could come back under the new box.
    mRemoved = 0;
    if (mFrames.Count() == 0 && mOwnerSpriteSet == 0 && !LoadSpriteFrames(mFrames, kSpriteSetName, 0)) {
        Trace("Message box: %s not loaded", kSpriteSetName);
    }

    // Shared text state, set back to 0 once the last label exists. CreateTexts and ApplyMode,
    // which make the text sprites, have to stay between the two.
    sTextState& text = TextState();
    text.topColour = 7;
    text.bottomColour = 7;
    text.keepColour = 1;
    CreateTexts(title, body);
    // Comes before ApplyMode, which sets the palette row on the button sprites made here.
    SetMainSprites();
    if (mode == kMessageBoxProgress) CreateProgressBar();
    ApplyMode(label1, label2);
    text.topColour = 0;
    text.bottomColour = 0;
    text.keepColour = 0;
    LoadPopupPalettes();

    const uint32_t now = FrameCounter();
    // The time-out and the progress bar count from this frame, so the fade-in and a wait for the
    // panel texture use up part of mDuration.
    mStartFrame = now;
    Pda().SetInputDelay(kShowInputDelay);
    mOverlayAlpha = 0.0f;
    // Has to follow the creation of the sprites, or they would show at once instead of waiting for
    // the second fade stage.
    SetContentAlpha(0.0f);
    mFadeState = kFadeOverlayIn;
    mFadeStart = now;
    return 1;
}

void cMessageBox::TakePanelTexture() {
    const uint16_t id = GetBackgroundTextureId(kPanelEntry);
    // The same panel is already held, so its reference is kept and no new request is made.
    if (id == mBackgroundTexture.id) return;
    // Drops the old panel first, so an id with no resource or a failed request leaves the holder
    // empty rather than with the previous texture.
    mBackgroundTexture = sResourceIdHolder();
    if (id == kNoResourceId) return;
    // Referenced with repeat wrapping; a load runs until the fade-in finds
    // it ready.
    if (RequestAndReferenceTexture(id, 1)) {
        mBackgroundTexture = sResourceIdHolder(id);
    } else {
        Trace("Message box: panel texture %u has no resource", id);
    }
}

void cMessageBox::CreateTexts(const uint16_t* title, const uint16_t* body) {
    Destroy(mTitleText);
    Destroy(mBodyText);
    // The widths are kept because PlaceLargeLayout centres the same texts again on the large
    // screen.
    mTitleWidth = MeasureWidth(title, kTitleFont);
    // Centred on x 240, the middle of the 480-wide small screen: a title 100 wide starts at 190.
    mTitleText = MakeText(title, kTitleFont, 240 - mTitleWidth / 2, 62, kTextWidth, kAlignLeft);
    mBodyWidth = MeasureWidth(body, mBodyFont);
    mBodyText = MakeText(body, mBodyFont, 240 - mBodyWidth / 2, 121, kTextWidth, kAlignLeft);
    if (mBodyText != nullptr) SpriteManager().DestroyShadows(mBodyText);
}

void cMessageBox::SetMainSprites() {
    const auto image = [](cButton& button, const sSpriteFrame* frame, int32_t x, int32_t y) {
        if (frame == nullptr) return;
        // Sprites take absolute coordinates, read from the button at this moment, so a button has
        // to be in position before its image is made.
        const sWndPoint at = button.GetAbsolutePosition();
        cSprite* sprite = SpriteManager().CreateSprite(frame, nullptr, nullptr, nullptr, at.x + x, at.y + y, kDrawType,
                                                       kSpriteStyleNormal, nullptr, nullptr);
        if (sprite == nullptr) return;
        SpriteManager().MoveToLayer(*sprite, 0);
        button.SetImage(sprite, false);
    };
    // Left and right get images in every mode, even when ApplyMode hides them. The accept key in
    // UpdatePadKeys needs both a left and a centre sprite, so an OK box relies on the hidden left
    // one.
    image(mLeftButton, Frame(kFrameButton), 0, 0);
    image(mRightButton, Frame(kFrameRightButton), 0, 0);
    if (mMode == kMessageBoxBusy) {
        mCentreButton.SetPosition(200, 28);
        image(mCentreButton, Frame(kFrameSpinner), 0, 0);
    } else if (mMode != kMessageBoxProgress) {
        mCentreButton.SetPosition(115, 153);
        image(mCentreButton, Frame(kFrameButton), 0, 0);
    }
}

void cMessageBox::CreateProgressBar() {
    const auto make = [this](cSprite*& holder, int32_t frameIndex, int32_t x) {
        // Keeps a piece that already exists, so a second call cannot leak the first sprite.
        if (holder != nullptr) return;
        const sSpriteFrame* frame = Frame(frameIndex);
        if (frame == nullptr) return;
        holder = SpriteManager().CreateSprite(frame, nullptr, nullptr, nullptr, x, kProgressY, kDrawType,
                                              kSpriteStyleNormal, nullptr, nullptr);
        if (holder == nullptr) return;
        holder->SetVisible(true);
        holder->SetDrawWhenPaused(true);
    };
    make(mProgressLeft, kFrameProgressLeft, 118);
    make(mProgressTrack, kFrameProgressTrack, 118);
    if (mProgressTrack != nullptr) mProgressTrack->SetEdgeOffsets(4, 0, -4, 0);
    make(mProgressFill, kFrameProgressFill, 126);
    if (mProgressFill != nullptr) {
        SpriteManager().MoveToLayer(*mProgressFill, 0);
        // Starts empty; UpdateSpinnerAndProgress widens it as frames pass.
        mProgressFill->SetScale(0);
        mProgressFill->SetEdgeOffsets(6, 0, -6, 0);
    }
    make(mProgressRight, kFrameProgressRight, 126);
    if (mProgressRight != nullptr) mProgressRight->SetEdgeOffsets(4, 0, -4, 0);
    // Remove takes this back, and it recognises the case by mMode, so the mode must still be the
    // progress one by then.
    Game().SetNoPdaOnSuspend(true);
}

// Centres the text in a field of 162 that starts at x: a field at 58 has its middle at 58 + 81 =
// 139.
cSprite* cMessageBox::MakeFieldLabel(const uint16_t* text, int32_t x, int32_t y) {
    return MakeText(text, kLabelFont, x, y, kFieldWidth, kAlignCentre);
}

cSprite* cMessageBox::MakeCentredLabel(const uint16_t* text, float centreX, int32_t y) {
    const uint16_t width = MeasureWidth(text, kLabelFont);
    // The halving is done in integers and the sum is truncated: a label 51 wide around 145.28
    // gives 145.28 - 25 = 120.28, so x is 120.
    return MakeText(text, kLabelFont, static_cast<int32_t>(centreX - static_cast<float>(width / 2)), y, kTextWidth,
                    kAlignLeft);
}

void cMessageBox::ApplyMode(const uint16_t* label1, const uint16_t* label2) {
    // Starts from no visible buttons and no labels, so each case below switches on just what its
    // mode needs and an unknown mode gets none.
    for (cButton* button : {&mCentreButton, &mLeftButton, &mRightButton}) {
        button->SetVisible(false);
        button->SetEnabled(0, false);
    }
    Destroy(mCentreLabel);
    Destroy(mLeftLabel);
    Destroy(mRightLabel);

    if (mMode <= kMessageBoxYesNo2) {
        const bool small = Pda().IsSmallScreenMode();
        mLargeLayout = small ? 0 : 1;
        // Both layouts put left and right 195 apart, which leaves a gap of 5 between buttons 190
        // wide.
        mLeftButton.SetPosition(small ? 15 : 289, small ? 153 : 384);
        mRightButton.SetPosition(small ? 210 : 484, small ? 153 : 384);
        mCentreButton.SetPosition(small ? 115 : 389, small ? 153 : 384);
    } else {
        mRightButton.SetPosition(210, 153);
    }

    switch (mMode) {
        case kMessageBoxOk:
            ShowButton(mCentreButton, true);
            // These label positions suit the small layout; in the large one PlaceLargeLayout moves
            // the labels once the panel's height can be read.
            mCentreLabel = MakeCentredLabel(Or(label1, kTextOk), 240.0f, 229);
            break;
        case kMessageBoxYesNo:
        case kMessageBoxYesNo2:
            ShowButton(mLeftButton, true);
            ShowButton(mRightButton, true);
            mLeftLabel = MakeCentredLabel(Or(label1, kTextYes), 145.28f, 229);
            mRightLabel = MakeCentredLabel(Or(label2, kTextNo), 337.28f, 229);
            break;
        case kMessageBoxStacked:
            ShowButton(mLeftButton, true);
            ShowButton(mRightButton, true);
            mRightButton.SetPosition(mLeftButton.X(), mLeftButton.Y() - 22);
            mLeftLabel = MakeFieldLabel(Or(label1, kTextYes), 58, 212);
            mRightLabel = MakeFieldLabel(Or(label2, kTextNo), 58, 234);
            break;
        case kMessageBoxBusy:
            ShowButton(mRightButton, true);
            // The centre button just carries the spinner here. It stays disabled so that the
            // accept key cannot pick it.
            ShowButton(mCentreButton, false);
            // From this mode on the texts come from the main table, and labels passed to Show are
            // ignored.
            mRightLabel = MakeFieldLabel(MainText(kTextCancel), 255, 234);
            break;
        case kMessageBoxRightOnly:
            ShowButton(mRightButton, true);
            mRightLabel = MakeFieldLabel(MainText(kTextClose), 255, 234);
            break;
        case kMessageBoxChoice:
            ShowButton(mLeftButton, true);
            ShowButton(mRightButton, true);
            mLeftLabel = MakeFieldLabel(MainText(kTextAccept), 58, 234);
            mRightLabel = MakeFieldLabel(MainText(kTextClose), 255, 234);
            break;
        case kMessageBoxFixedYesNo:
        case kMessageBoxFixedYesNo2:
            ShowButton(mLeftButton, true);
            ShowButton(mRightButton, true);
            mLeftLabel = MakeFieldLabel(MainText(kTextYes), 58, 234);
            mRightLabel = MakeFieldLabel(MainText(kTextNo), 255, 234);
            break;
        default:
            // Tap-to-close, progress and unknown modes show no button.
            break;
    }

    for (cSprite* sprite : {mLeftButton.GetSprite(), mRightButton.GetSprite()}) {
        if (sprite != nullptr) sprite->style = kButtonPaletteRow;
    }
    // Can be null: the progress mode gives the centre button no image.
    if (cSprite* centre = mCentreButton.GetSprite()) {
        if (mMode == kMessageBoxBusy) {
            centre->style = kSpinnerPaletteRow;
        } else if (centre->frame != nullptr && (centre->frame->unused & 0xFF) == 2) {
            centre->style = kButtonPaletteRow;
        }
    }
}

void cMessageBox::LoadPopupPalettes() {
    if (mKeepPalettes != 0) return;
    Gfx2d::BgManager().LoadPalette(Gfx2d::kScreenBottom, "BottomScreenPaletteHelpBg.pal");
    SpriteManager().LoadPalette(1, "BottomScreenPalettePopupSprites.pal");
    // These three modes leave the top screen alone. kMessageBoxFixedYesNo2 is not among them,
    // which is what separates it from kMessageBoxFixedYesNo, whose buttons and labels are the
    // same.
    const bool topToo = mMode != kMessageBoxRightOnly && mMode != kMessageBoxChoice && mMode != kMessageBoxFixedYesNo;
    if (!topToo || mKeepTopPalette != 0) return;
    Gfx2d::BgManager().LoadPalette(Gfx2d::kScreenTop, "TopScreenPaletteHelpBg.pal");
    SpriteManager().LoadPalette(0, "TopScreenPalettePopupSprites.pal");
    Pda().GetBackground().SetColourSet(kPopupColourSet);
}

void cMessageBox::RestorePalettes() {
    if (mKeepPalettes == 0) {
        SpriteManager().LoadDefaultPalette(1);
        Gfx2d::BgManager().LoadDefaultPalette(Gfx2d::kScreenBottom);
        if (mKeepTopPalette == 0) {
            SpriteManager().LoadDefaultPalette(0);
            Gfx2d::BgManager().LoadDefaultPalette(Gfx2d::kScreenTop);
            Pda().GetBackground().SetColourSet(kOrdinaryColourSet);
        }
    }
    // The keep flags last for one showing, so an owner has to set them again before the next.
    mKeepPalettes = 0;
    mKeepTopPalette = 0;
}

void cMessageBox::Hide(bool immediately) {
    if (immediately) {
        Remove();
    } else if (mFadeState == kFadeIdle) {
        mFadeState = kFadeContentsOut;
        mFadeStart = FrameCounter();
    }
}

// Can be called on a box that is already down. It leaves mResult and the closed callback alone, so
// the answer can still be read afterwards and ClosingStep still has someone to tell.
void cMessageBox::Remove() {
    // The flag is taken back only up to tutorial 3; beyond that it stays as CreateProgressBar set
    // it.
    if (mMode == kMessageBoxProgress && Pda().TutorialId() <= 3) Game().SetNoPdaOnSuspend(false);
    SetResultCallback(nullptr, 0);
    for (cButton* button : {&mCentreButton, &mLeftButton, &mRightButton}) {
        button->SetImage(nullptr, false);
        button->SetIcon(nullptr, 0, 0, false, cButton::kIconPaletteRow);
    }
    // A new sprite member needs a place in this list and in the one in SetContentAlpha, or it
    // would outlive the box or miss the fades.
    for (cSprite** sprite : {&mTitleText, &mBodyText, &mCentreLabel, &mLeftLabel, &mRightLabel, &mProgressLeft,
                             &mProgressTrack, &mProgressFill, &mProgressRight}) {
        Destroy(*sprite);
    }
    // Follows the loop above, because the sprites were made from these frames. A set loaded by an
    // owner stays.
    if (mOwnerSpriteSet == 0) mFrames.Release();
    SetVisible(false);
    SetEnabled(0, true);
    mShown = 0;
    mCloseOnAnyInput = 0;
    // Together with mShown at 0, this tells Update that a closing step is due.
    mRemoved = 1;
    // The time-out, the body font and the any-input setting return to their defaults, so none of
    // them carries over to the next showing.
    mDuration = 0;
    mBodyFont = 1;
    mBackgroundTexture = sResourceIdHolder();
    mOverlayAlpha = 0.0f;
}

bool cMessageBox::IsPanelReady() const {
    // Having no panel counts as ready; otherwise a box without one would stay in its first fade
    // stage for good.
    return mBackgroundTexture.id == kNoTexture || IsResourceReady(mBackgroundTexture.id);
}

void cMessageBox::UpdateFade() {
    const uint32_t now = FrameCounter();
    // Runs 0, 0.2, 0.4, 0.6, 0.8 over five frames; at 1.0 or more the stage ends. The unsigned
    // difference stays right when the frame counter wraps.
    const float t = static_cast<float>(now - mFadeStart) / static_cast<float>(kFadeStageFrames);
    // Input stays blocked through every fade.
    Pda().SetInputDelay(1);
    switch (mFadeState) {
        case kFadeOverlayIn:
            if (!IsPanelReady()) {
                // Moving the start along while the panel loads makes the fade begin at 0 when it
                // arrives, rather than jump to wherever the elapsed time would put it.
                mFadeStart = now;
                SetContentAlpha(0.0f);
            } else if (t < 1.0f) {
                mOverlayAlpha = t;
            } else {
                // Set outright, since a skipped frame can take t past 1.
                mOverlayAlpha = 1.0f;
                mFadeState = kFadeContentsIn;
                mFadeStart = now;
            }
            break;
        case kFadeContentsIn:
            // Checked again in this stage: if the panel is not ready, the contents go back to
            // hidden and the stage restarts.
            if (!IsPanelReady()) {
                mFadeStart = now;
                SetContentAlpha(0.0f);
            } else if (t < 1.0f) {
                SetContentAlpha(t);
            } else {
                mFadeState = kFadeIdle;
                // The exact 1.0 matters, as UpdatePadKeys accepts the affirmative key only at that
                // alpha.
                SetContentAlpha(1.0f);
            }
            break;
        case kFadeContentsOut:
            if (t < 1.0f) {
                SetContentAlpha(1.0f - t);
            } else {
                mFadeState = kFadeOverlayOut;
                mFadeStart = now;
                SetContentAlpha(0.0f);
            }
            break;
        case kFadeOverlayOut:
            if (t < 1.0f) {
                mOverlayAlpha = 1.0f - t;
            } else {
                mFadeState = kFadeIdle;
                // Sets mRemoved after Update has already decided about closing, so the closed
                // callback waits for the next frame.
                Remove();
                mOverlayAlpha = 0.0f;
            }
            break;
        default:
            break;
    }
}

void cMessageBox::SetContentAlpha(float alpha) {
    for (cSprite* sprite : {mTitleText, mBodyText, mProgressLeft, mProgressTrack, mProgressFill, mProgressRight,
                            mCentreLabel, mLeftLabel, mRightLabel}) {
        if (sprite != nullptr) sprite->SetAlpha(alpha);
    }
    for (cButton* button : {&mCentreButton, &mLeftButton, &mRightButton}) button->SetAlpha(alpha);
    mContentAlpha = alpha;
}

void cMessageBox::Ok_OnClick(GuiEvent* event) {
    cPda& pda = Pda();
    if (pda.InputDelay() == 0) {
        // Valid only for buttons whose parent is the message box; registering this callback on
        // another window's button would make the cast wrong.
        auto* box = static_cast<cMessageBox*>(event->sender->Parent());
        box->mPressedButton = static_cast<int32_t>(event->sender->UserValue());
        // The press is only noted here. mResult stays pending until the countdown in Update ends.
        box->mResultDelay = kResultDelay;
        PlaySoundEffect(kPressSound, kSoundVolume);
    }
    // Also renewed by a press that was ignored above. The value is one more than kResultDelay.
    if (pda.GetCurrentApp() != nullptr) pda.SetInputDelay(kPressInputDelay);
}

void cMessageBox::Report() {
    // The callback gets just its user value, so mResult has to be set before this call for it to
    // read.
    if (mResultCallback != nullptr) mResultCallback(mResultUser);
}

void cMessageBox::PlaceLargeLayout() {
    // Tried on each update because the panel's height, on which the layout rests, is not known
    // until the texture resource is there.
    const cTexture* panel = mBackgroundTexture.id != kNoTexture ? TextureResource(mBackgroundTexture.id) : nullptr;
    if (mLargeLayout == 0 || panel == nullptr) return;
    const auto h = static_cast<float>(panel->Height());
    // Centres the panel on y 384. For a height of 400 the top is 184, the title goes to 184 + 48 =
    // 232 and the body to 184 + 140 = 324.
    const float top = 384.0f - h / 2.0f;
    const auto place = [](cSprite* sprite, float x, float y) {
        if (sprite != nullptr) sprite->SetPosition(static_cast<int32_t>(x), static_cast<int32_t>(y));
    };
    place(mTitleText, 512.0f - mTitleWidth / 2, top + 0.12f * h);
    place(mBodyText, 512.0f - mBodyWidth / 2, top + 0.35f * h);
    const auto below = [&](cSprite* label, const cButton& button, float divisor) {
        // For a button at x 484, y 384 and divisor 2 this gives x 484 + 95 = 579 and y 384 + 76.8,
        // truncated to 460.
        place(label, static_cast<float>(button.X()) + static_cast<float>(button.Width()) / divisor,
              static_cast<float>(button.Y()) + 1.28f * static_cast<float>(button.Height()));
    };
    below(mRightLabel, mRightButton, 2.0f);
    below(mLeftLabel, mLeftButton, 2.0f);
    below(mCentreLabel, mCentreButton, 1.7f);
}

void cMessageBox::ClosingStep() {
    // Has to precede the callback: if that shows the box again, restoring afterwards would
    // overwrite the pop-up palettes just loaded.
    RestorePalettes();
    // Taken before the call, which may show the box again.
    const MessageBoxCallback closed = mClosedCallback;
    const uint64_t user = mClosedUser;
    ClearClosedCallback();
    if (closed != nullptr) closed(user);
    // Keeps the next Update from closing a second time.
    mRemoved = 0;
}

void cMessageBox::UpdateSpinnerAndProgress(uint32_t now) {
    if (mShown == 0) return;
    if (mMode == kMessageBoxBusy) {
        if (cSprite* spinner = mCentreButton.GetSprite()) {
            // The cast lets the 16-bit rotation wrap, which happens about every 22 updates.
            spinner->SetRotation(static_cast<uint16_t>(spinner->rotation + kSpinnerStep));
        }
    } else if (mMode == kMessageBoxProgress && now != mStartFrame && mDuration != 0) {
        // Halfway through, with 50 of 100 frames gone, f is 0.5: the fill's scale is 3540 and the
        // right end stands at 118 + 111 + 6 = 235. The clamp holds the bar full after the
        // duration, and the test above keeps a zero duration out of the division.
        const float f = std::min(static_cast<float>(now - mStartFrame) / static_cast<float>(mDuration), 1.0f);
        if (mProgressFill != nullptr) mProgressFill->SetScale2(static_cast<int32_t>(f * kProgressScale), 255);
        if (mProgressRight != nullptr) {
            mProgressRight->SetPosition(static_cast<int32_t>(118.0f + 8.0f * (f * kProgressScale / 255.0f)) + 6,
                                        kProgressY);
        }
    }
}

void cMessageBox::UpdatePadKeys() {
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return;
    const cPadControlMap& map = PadOf(*player).ControlMap();
    cButton* pressed = nullptr;
    const cSprite* left = mLeftButton.GetSprite();
    const cSprite* centre = mCentreButton.GetSprite();
    // Accept waits until both sprites are fully faded in. Back, below, asks only for an enabled
    // right button.
    if (map.IsJustPressed(kActionAccept) && left != nullptr && centre != nullptr && left->alpha == 1.0f &&
        centre->alpha == 1.0f) {
        // Left goes first: it is the yes of a two-button box, while an OK box has it disabled and
        // falls through to the centre.
        if (mLeftButton.Enabled() != 0) {
            pressed = &mLeftButton;
        } else if (mCentreButton.Enabled() != 0) {
            pressed = &mCentreButton;
        }
    } else if (map.IsJustPressed(kActionBack) && mRightButton.Enabled() != 0) {
        pressed = &mRightButton;
    }
    if (pressed == nullptr) return;
    GuiEvent event(kGuiEventPress, pressed);
    // A key press has no touch point, so the record is zeroed before the event goes through the
    // button's normal press handling.
    event.touch = {0, 0, 0, 0};
    pressed->OnPress(event);
}

void cMessageBox::Update() {
    // A box the fade-out removes in this update closes in the next, as one
    // removed outside the update does.
    const bool closing = mRemoved != 0 && mShown == 0;
    PlaceLargeLayout();
    cContainerWnd::Update();
    if (mFadeState != kFadeIdle) UpdateFade();
    // The state is tested again because a callback run by the container's update may have shown
    // the box in the meantime.
    if (closing && mRemoved != 0 && mShown == 0) ClosingStep();
    // Counts down once per update; the answer is stored and reported together, on the step that
    // reaches 0.
    if (mResultDelay != 0 && --mResultDelay == 0) {
        mResult = mPressedButton;
        Report();
    }
    const uint32_t now = FrameCounter();
    UpdateSpinnerAndProgress(now);
    cPda& pda = Pda();
    // Requiring a result other than 0 makes a tap count once per showing: the first one sets 0,
    // and Show puts it back to pending.
    if (mMode == kMessageBoxTapToClose && TouchState().GetFrameEvent() != 0 && mResult != 0 &&
        pda.InputDelay() == 0) {
        mResult = 0;
        PlaySoundEffect(kPressSound, kSoundVolume);
        Report();
        pda.SetInputDelay(kTapInputDelay);
    }
    // With a duration of 60 the first report comes 61 frames after Show, or later if a fade is
    // still running. The test stops holding once Hide starts the fade-out or Remove zeroes
    // mDuration.
    if (mDuration != 0 && mShown != 0 && mFadeState == kFadeIdle && now - mStartFrame > mDuration) {
        mResult = 0;
        Report();
    }
    // Once per showing: the hold goes on through the fade-out.
    if (mCloseOnAnyInput != 0 && mShown != 0 && mResult == kResultPending) {
        const cPlayer* player = PlayerTable().Current();
        // With no current player nothing counts as held, and the takeover test below is false too.
        const uint16_t held = player != nullptr ? PadOf(*player).State().activeHeld : 0;
        // A scripted task taking the player over (its task-lock word no
        // longer negative, as the pause check reads it) closes the box too.
        const bool taken = player != nullptr && player->TaskLock() >= 0;
        if ((held & kAnyInputButtons) != 0 || taken) {
            mResult = 0;
            Report();
        }
    }
    UpdatePadKeys();
}

void cMessageBox::DrawOverlay() const {
    const float a = mOverlayAlpha;
    // Full dimming is 128 of 255, about half; at an overlay alpha of 0.4 it is 51.
    const auto alpha = static_cast<uint8_t>(std::min(static_cast<int32_t>(128.0f * a), 255));
    // The extra width on each side of the 1024-wide design area: a virtual width of 1366 gives
    // 171, so the quad runs from -171 to 1195.
    const int32_t margin = (GetVirtualScreenWidth() - 1024) / 2;
    DrawColourQuad(static_cast<float>(-margin), 0.0f, static_cast<float>(margin + 1024), 768.0f, alpha);
    const cTexture* panel = mBackgroundTexture.id != kNoTexture ? LoadedTexture(mBackgroundTexture.id) : nullptr;
    // Until the texture is loaded, the dimming quad is drawn alone.
    if (panel == nullptr) return;
    const auto w = static_cast<float>(panel->GetWidth());
    const auto h = static_cast<float>(panel->Height());
    const float left = (kDesignWidth - w) / 2.0f;
    // The overlay alpha doubles as the scale, so the panel grows out of the screen's centre while
    // the dimming deepens and shrinks back on the way out.
    DrawPanel(static_cast<uint16_t>(mBackgroundTexture.id), left, 384.0f - h / 2.0f, left + w, 384.0f + h / 2.0f, a,
              512.0f, 384.0f);
}

void cMessageBox::DrawOverlaySmall() const {
    // The small screen's box is y 448 to 768 of the 2D layer, upwards; the
    // quad helpers take y downwards from 768, where the box is 0 to 320.
    const auto down = [](float up) { return static_cast<float>(kDesignHeight) - up; };
    const float a = mOverlayAlpha;
    const auto alpha = static_cast<uint8_t>(std::min(static_cast<int32_t>(128.0f * a), 255));
    DrawColourQuad(0.0f, down(768.0f), 480.0f, down(448.0f), alpha);
    const cTexture* panel = mBackgroundTexture.id != kNoTexture ? LoadedTexture(mBackgroundTexture.id) : nullptr;
    if (panel == nullptr) return;
    const auto w = static_cast<float>(panel->GetWidth());
    const auto h = static_cast<float>(panel->Height());
    // The panel stands centred in the box: its edge nearer the box's top at
    // 768 + (h - 320) / 2, the other h from it.
    const float top = down(768.0f + (h - 320.0f) / 2.0f);
    const float left = (480.0f - w) / 2.0f;
    // For a height of 200 this is 768 - 524 = 244. The pivot matters only during the fades, since
    // at scale 1 each corner stays where it is.
    const auto pivotY = down(static_cast<float>(static_cast<int32_t>(h + 384.0f + (h - 320.0f) / 2.0f)));
    DrawPanel(static_cast<uint16_t>(mBackgroundTexture.id), left, top, left + w, top + h, a, 240.0f, pivotY);
}

}  // namespace Gui
