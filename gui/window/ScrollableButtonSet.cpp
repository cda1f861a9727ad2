/*
 * Runs two scrolling rows of buttons, a carousel laid on an arc with page dots and a flat row that
 * can slide off the screen. In both, touch and pad handlers only change the offset, the momentum
 * or a few flags, and Update, called once per frame, turns these into movement, snaps to a button,
 * enables the centre one and lays the row out. Pops and slides are requested by the Start methods
 * and carried through by Update over several frames. mLocked makes the touch handlers ignore input
 * meanwhile. The button arrays point to children that the container was given to own.
 */
#include "gui/window/ScrollableButtonSet.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/audio/SoundEffects.h"
#include "engine/core/FrameCounters.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/DraggableButton.h"

namespace Gui {

namespace {

constexpr int32_t kVolume = 127;
constexpr int16_t kCentreSound = cScrollableButtonSet::kCentreSound;
constexpr int16_t kFlingSound = cScrollableButtonSet::kFlingSound;
constexpr int32_t kFlingSoundVolume = 16;
constexpr uint32_t kMomentumPeriod = 2;
constexpr int32_t kOnePixel = ScrollMomentum::kOnePixel;
// No wider than the snap window of 10 pixels to either side, so a row moving at this speed cannot
// jump across the window in one step.
constexpr int32_t kSnapSpeed = 8 * kOnePixel;
// "At most 2 pixels per frame": the speed stays under this.
constexpr int32_t kSlowSpeed = 2 * kOnePixel + 1;
// In 4.12 units, like the drag vectors, so a drag step of a single pixel (4096) already exceeds
// it.
constexpr int32_t kFlickLength = 40;
// A drag step of 8 whole pixels is 32768 and passes this, while 7 pixels (28672) do not.
constexpr int32_t kDragEndFlick = 32767;
// Drag steps are whole pixels, so both limits mean 9 pixels or more: 36864 is 9 * 4096, and the
// first multiple of 4096 at or below -32769 is -36864.
constexpr int32_t kSoundFlickRight = 36864;
constexpr int32_t kSoundFlickLeft = -32769;
constexpr int32_t kSnapWindow = 10;
constexpr int32_t kMiddleLeft = 176;
constexpr int32_t kMiddleRight = 304;
constexpr uint32_t kPopInputDelay = 2;
constexpr uint32_t kPopWaitInputDelay = 5;
constexpr uint32_t kPopWaitFrames = 5;
constexpr uint32_t kCentrePressInputDelay = 10;
constexpr int32_t kDoubleTapDragY = 32;
// The vertex format of position and colour quads.
constexpr int32_t kFormatColour = 5;

// The arc.
constexpr int32_t kArcCentreX = 240;
constexpr int32_t kArcSpan = 304;
constexpr int32_t kArcTopY = 160;
constexpr int32_t kArcDrop = 96;
constexpr int32_t kArcRadius = 768;
constexpr int32_t kScaleLoss = 36;
constexpr float kAlphaLoss = 1.05f;

// The page dots of the PDA sprite set.
constexpr int32_t kMarkerFrame = 6;
constexpr int32_t kDotFrame = 7;
constexpr int32_t kLitDotFrame = 8;
constexpr int32_t kDotsX = 240;
constexpr int32_t kDotsY = 290;
constexpr int32_t kDotSpacing = 18;
constexpr int32_t kDotLitRange = 27;
constexpr int32_t kDotLayer = 1;
constexpr uint32_t kDrawPostLayers = 2;

// The button sprites of the frame list.
constexpr int32_t kDragFrame = 2;
constexpr int32_t kIconBackgroundFrame = 6;
constexpr int32_t kOverlayFrame = 8;
constexpr int16_t kIconInset = 8;
constexpr int32_t kReflectionGap = 8;
constexpr int16_t kSpriteOffset = 48;
constexpr int32_t kTextFont = 2;
constexpr uint32_t kTextAnchor = 1;
constexpr int32_t kTextWidth = 1024;
constexpr int32_t kTextLayer = 1;
constexpr int16_t kTextOffsetX = -5;
constexpr int32_t kIconLayer = 2;
constexpr int32_t kImageLayer = 3;
constexpr int32_t kDragLayer = 1;
constexpr int32_t kOverlayLayer = 2;

// Null for an index outside the list, so that a short sprite set yields a button with parts left
// out rather than a read past the end.
const sSpriteFrame* FrameAt(std::span<const sSpriteFrame> frames, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < frames.size() ? &frames[static_cast<size_t>(index)] : nullptr;
}

void ToLayer(cSprite* sprite, int32_t layer) {
    if (sprite != nullptr) SpriteManager().MoveToLayer(*sprite, layer);
}

int32_t ImageHeight(const cDraggableButton& button) {
    const cSprite* image = button.GetSprite();
    return image != nullptr ? image->height : 0;
}

// The sender of a pad event is the window itself. Null when the event is null or comes from
// another kind of window, which the handlers take as nothing to do.
cScrollableButtonSet* SetOf(GuiEvent* event) {
    return event != nullptr ? dynamic_cast<cScrollableButtonSet*>(event->sender) : nullptr;
}

cScrollableButtonSetReplay* ReplayOf(GuiEvent* event) {
    return event != nullptr ? dynamic_cast<cScrollableButtonSetReplay*>(event->sender) : nullptr;
}

// The click of a button as the pad and a delayed press make it: a pointer
// event from the button at (0, 0).
void ClickButton(cDraggableButton* button) {
    if (button == nullptr) return;
    GuiEvent event(kGuiEventClick, button);
    event.touch = {0, 0, 0, 0};
    button->FireEvent(event);
}

bool IsTouchDown() { return TouchState().DownCount() != 0; }

// The last drag step becomes the momentum; a hard one along x is heard.
void FlingFromDrag(ScrollMomentum& momentum, int32_t& x, int32_t& y) {
    // Read before SetVelocity, which normalises x in place; afterwards it would never be above
    // 4096 and the sound would not play.
    const int32_t along = x;
    momentum.SetVelocity(x, y);
    if (along >= kSoundFlickRight || along <= kSoundFlickLeft) PlaySoundEffect(kFlingSound, kFlingSoundVolume);
}

}  // namespace

// --- the carousel ---

cScrollableButtonSet::cScrollableButtonSet(uint8_t id, cWnd* parent, uint32_t dotCount, void* owner)
    : cContainerWnd(id, parent, 0, 0, kWidth, kHeight, kCapacity, false),
      mOwner(owner),
      mDotCount(std::min<uint32_t>(dotCount, kCapacity)) {
    mMomentum.Init(kMomentumPeriod);
    SetCallback(kGuiEventPadAccept, &cScrollableButtonSet::OnPadAccept);
    SetCallback(kGuiEventPadUp + 2, &cScrollableButtonSet::OnPadLeft);
    SetCallback(kGuiEventPadUpHeld + 2, &cScrollableButtonSet::OnPadLeft);
    SetCallback(kGuiEventPadUp + 3, &cScrollableButtonSet::OnPadRight);
    SetCallback(kGuiEventPadUpHeld + 3, &cScrollableButtonSet::OnPadRight);
}

cScrollableButtonSet::~cScrollableButtonSet() {
    SpriteManager().DestroySprite(mMarker, false);
    for (cSprite*& dot : mDots) {
        SpriteManager().DestroySprite(dot, false);
        dot = nullptr;
    }
}

bool cScrollableButtonSet::Init() {
    if (!cContainerWnd::Init()) return false;
    CreatePageDots();
    return true;
}

// Dots stand 18 apart around x = 240: five of them start at 240 - 18 * 2 = 204 and end at 276.
// With an even count there is one more dot to the left of 240 than to the right. A frame that is
// not found leaves a null dot, which LayoutDots passes over.
void cScrollableButtonSet::CreatePageDots() {
    Pda().SetDrawPostMask(kDrawPostLayers);
    const cTaskBar& taskBar = TaskBar();
    const auto make = [](const sSpriteFrame* frame, int32_t x) {
        if (frame == nullptr) return static_cast<cSprite*>(nullptr);
        cSprite* sprite = SpriteManager().CreateSprite(frame, nullptr, nullptr, nullptr, x, kDotsY, 3,
                                                       kSpriteStyleNormal, nullptr, nullptr);
        if (sprite == nullptr) return sprite;
        sprite->SetDrawWhenPaused(true);
        SpriteManager().MoveToLayer(*sprite, kDotLayer);
        return sprite;
    };
    mMarker = make(taskBar.GetPdaSpriteFrame(kMarkerFrame), kDotsX);
    const int32_t first = kDotsX - kDotSpacing * static_cast<int32_t>(mDotCount / 2);
    for (uint32_t i = 0; i < mDotCount; ++i) {
        mDots[i] = make(taskBar.GetPdaSpriteFrame(kDotFrame), first + kDotSpacing * static_cast<int32_t>(i));
    }
}

cDraggableButton* cScrollableButtonSet::Button(int32_t index) const {
    return index >= 0 && index < mButtonCount ? mButtons[static_cast<size_t>(index)] : nullptr;
}

// Taken from the first button, so that button needs its size before the first layout. 0 for an
// empty set; whoever divides by this tests for it first.
int32_t cScrollableButtonSet::CellWidth() const {
    return mButtonCount > 0 ? mButtons[0]->Width() + kCellGap : 0;
}

int32_t cScrollableButtonSet::TrackLimit() const { return mButtonCount * CellWidth() - kRestOffset; }

// The button in the third cell from the left is the centre one, hence the 2. At the lowest offset
// button 2 is in the middle, and the track ends with buttons 0 and 1. A result of -1 means an
// empty set, which Button turns into null.
int32_t cScrollableButtonSet::GetCentreIndex() const {
    const int32_t cell = CellWidth();
    if (cell <= 0) return -1;
    // The offset rests in [64, count x cell - 64], where one subtraction of
    // the count is enough; a set of one button, or an offset held outside
    // that range, still lands on a button.
    const int32_t index = mOffset.x / cell + 2;
    return ((index % mButtonCount) + mButtonCount) % mButtonCount;
}

cDraggableButton* cScrollableButtonSet::GetCentreButton() const { return Button(GetCentreIndex()); }

cDraggableButton* cScrollableButtonSet::AddButton(std::span<const sSpriteFrame> frames, int32_t frameIndex,
                                                  GuiCallback clickHandler, const uint16_t* text, cWnd* dropTarget,
                                                  uintptr_t userValue, const sSpriteFrame* imageFrame) {
    if (mButtonCount >= kCapacity) return nullptr;
    const sSpriteFrame* image = imageFrame != nullptr ? imageFrame : FrameAt(frames, frameIndex);
    auto* button = new cDraggableButton(GetFreeChildId(), this, 0, 0, nullptr, image, clickHandler);
    if (button == nullptr) return nullptr;
    const sSpriteFrame* background = mIconBackground != nullptr ? mIconBackground : FrameAt(frames, kIconBackgroundFrame);
    button->SetIcon(background, kIconInset, kIconInset, false, cButton::kIconPaletteRow);
    button->SetOverlay(FrameAt(frames, kOverlayFrame), kIconInset, kIconInset, false);
    button->SetDragSprite(FrameAt(frames, kDragFrame));
    button->SetReflections(FrameAt(frames, kIconBackgroundFrame), image, kReflectionGap);
    // Has to come before Layout below, which reads the cell width from the first button.
    button->SetSize(kButtonSize, kButtonSize);
    button->SetSpriteOffset(kSpriteOffset, kSpriteOffset);
    button->mFlashOnPress = 1;
    ToLayer(button->GetIconSprite(), kIconLayer);
    ToLayer(button->GetSprite(), kImageLayer);
    ToLayer(button->GetDragSprite(), kDragLayer);
    ToLayer(button->GetOverlaySprite(), kOverlayLayer);
    if (text != nullptr) {
        button->SetText(text, kTextFont, kTextAnchor, kTextWidth, kTextLayer, 0);
        button->SetTextOffset(kTextOffsetX, 0);
    }
    // Lets the set learn which child was pressed; Update needs it to turn a drag into a press of
    // that button.
    button->SetCallback(kGuiEventTouchBegin, &cScrollableButtonSet::OnChildTouchBegin);
    button->SetCallback(kGuiEventClick, clickHandler);
    button->SetUserValue(userValue);
    // Buttons start disabled. Update enables the centre one once the row is slow enough.
    button->SetEnabled(0, false);
    if (AddOwnedChild(button) == 0) return nullptr;
    mButtons[static_cast<size_t>(mButtonCount++)] = button;
    if (dropTarget != nullptr) button->AddDropTarget(dropTarget);
    // Places the new button along with the others, but also gives it the scale and alpha of its
    // place on the arc. The two calls after it must therefore follow, so that the button starts at
    // the start scale and fully transparent until the next layout.
    Layout();
    button->SetScale(cDraggableButton::kStartScale);
    button->SetAlpha(0.0f);
    return button;
}

void cScrollableButtonSet::Layout() {
    mLastRenderOffset = mOffset;
    const int32_t cell = CellWidth();
    if (cell <= 0) return;
    const int32_t count = mButtonCount;
    const int32_t start = mOffset.x / cell;
    const int32_t rest = mOffset.x % cell;
    const int32_t centre = GetCentreIndex();
    // The track runs from button 2 up to the last one and then through 0 and 1, so those two are
    // counted behind the end: with 8 buttons, button 1 counts as 9.
    const int32_t centreOnTrack = centre >= 2 ? centre : centre + count;
    const int32_t firstShown = std::max(centreOnTrack - 4, 0);
    const int32_t lastShown = std::min(centreOnTrack, count);
    // In these states the centre button is left out of the fade that mButtonAlpha gives the
    // others: during a quick pop-out and while the set is hidden.
    const bool centreFaded = (mPopOut != 0 && mPopSlow == 0) || mHidden != 0;
    for (int32_t j = 0; j < count; ++j) {
        const int32_t index = ((start + j) % count + count) % count;
        cDraggableButton& button = *mButtons[static_cast<size_t>(index)];
        const int32_t x = j * cell - rest - mOverscroll;
        const int32_t distance = std::abs(x + X() + button.SpriteOffset().x - kArcCentreX);
        // Buttons shrink and fade with their distance from x = 240: at 152 the scale is 256 - 18 =
        // 238 and the alpha 0.475. The alpha reaches 0 at about 290, and the max keeps it from
        // going negative.
        button.SetScale(256 - kScaleLoss * distance / kArcSpan);
        float alpha = std::max(1.0f - kAlphaLoss * static_cast<float>(distance) / kArcSpan, 0.0f);
        if (!(index == centre && centreFaded)) alpha *= mButtonAlpha;
        button.SetAlpha(alpha);
        // The sine lowers y toward the sides, by 37 at a distance of 304, so the outer buttons
        // stand higher than the middle one.
        const auto y = static_cast<int32_t>(kArcTopY - ImageHeight(button) / 2 -
                                            kArcDrop * std::sin(static_cast<double>(distance) / kArcRadius));
        button.SetPosition(x, y);
        if (mAdjusted != 0) {
            // The PNG frames sit 8 pixels higher and are drawn larger.
            if (cSprite* image = button.GetSprite()) {
                image->SetOffset(0, 8);
                // This and the factor below multiply the scale they find, so they belong after
                // SetScale and may run just once per layout.
                image->SetScale(image->scaleX * 4 / 5);
            }
            for (cSprite* sprite : {button.GetIconSprite(), button.GetDragSprite(), button.GetOverlaySprite()}) {
                if (sprite != nullptr) sprite->SetScale(sprite->scaleX * 11 / 10);
            }
            const std::array<std::pair<cSprite*, int32_t>, 2> reflections{
                {{button.GetIconReflection(), 2816}, {button.GetImageReflection(), 3518}}};
            for (const auto& [reflection, scale] : reflections) {
                if (reflection == nullptr) continue;
                reflection->SetOffset(0, 20);
                reflection->SetScaleXY(scale, scale);
                reflection->SetRotation(32768);
            }
        }
        // Shows the centre button and up to two on either side, without wrapping round the ends.
        // With 8 buttons and button 2 in the centre the range is 0 to 2, which shows buttons 2, 3
        // and 4; with button 1 in the centre it is 5 to 8, which shows 7, 0 and 1.
        const int32_t onTrack = ((index - 2) % count + count) % count;
        button.SetVisible(onTrack >= firstShown && onTrack <= lastShown);
    }
    LayoutDots();
}

void cScrollableButtonSet::LayoutDots() {
    // The dots are made for the full set in advance, so nothing is placed until as many buttons as
    // dots have been added.
    if (mMarker == nullptr || static_cast<uint32_t>(mButtonCount) != mDotCount) return;
    const int32_t count = mButtonCount;
    const int32_t cell = CellWidth();
    // The count cancels out, so scrolling by one cell moves the marker by one dot spacing of 18.
    // At the lowest offset it stands on the first dot.
    const int32_t markerX = static_cast<int32_t>(kDotsX - kDotSpacing * (count / 2) +
                                                 static_cast<double>(kDotSpacing) * count * (mOffset.x - kRestOffset) /
                                                     (static_cast<double>(count) * cell));
    mMarker->SetPosition(markerX, kDotsY);
    const cTaskBar& taskBar = TaskBar();
    for (uint32_t i = 0; i < mDotCount; ++i) {
        cSprite* dot = mDots[i];
        if (dot == nullptr) continue;
        // With the marker on a dot, its neighbours at 18 are lit as well and the next ones at 36
        // are not. Halfway between two dots only those two are lit, since the next are 27 away.
        const bool lit = std::abs(dot->x - markerX) < kDotLitRange;
        const sSpriteFrame* frame = taskBar.GetPdaSpriteFrame(lit ? kLitDotFrame : kDotFrame);
        if (frame != nullptr) dot->SetFrame(frame);
    }
}

void cScrollableButtonSet::SetCentreButton(int32_t index) {
    mMomentum.Stop();
    if (mButtonCount == 0) return;
    // Buttons 0 and 1 lie at the far end of the track, so their place is counted on from the last
    // button: index 1 of 8 becomes 9.
    const int32_t b = index > 1 ? index : index + mButtonCount;
    const int32_t cell = CellWidth();
    mOffset.x = static_cast<int16_t>(cell * b - mButtons[0]->Width() - kRestOffset - 18);
    ClampOffset();
    mLastRenderOffset = mOffset;
    Layout();
}

// Tells which end held the offset: 1 for the far end, -1 for the near one, 0 when nothing had to
// change. An offset exactly on an end counts as inside, so callers see an end only when something
// pushed against it.
int32_t cScrollableButtonSet::ClampOffset() {
    if (mOffset.x > TrackLimit()) {
        mOffset.x = static_cast<int16_t>(TrackLimit());
        return 1;
    }
    if (mOffset.x < kRestOffset) {
        mOffset.x = kRestOffset;
        return -1;
    }
    return 0;
}

// Only requests the fade. The set is locked at once, but UpdatePops waits for mPopReady, which
// Update sets when the scroll has come to rest and more than 5 frames have passed since this call.
void cScrollableButtonSet::StartPopOut(bool slow) {
    mPopOut = 1;
    mPopIn = 0;
    mLocked = 1;
    mPopSlow = slow ? 1 : 0;
    mPopReady = 0;
    mPopCounter = 0;
    mPopRequestFrame = FrameCounter();
}

// Unlike the pop-out this neither locks the set nor waits for the scroll: UpdatePops starts fading
// in on its next call. The lock is left as it stands.
void cScrollableButtonSet::StartPopIn() {
    mPopIn = 1;
    mPopOut = 0;
    mPopReady = 0;
    mPopCounter = 0;
}

void cScrollableButtonSet::SetButtonsLocked(bool unlocked) {
    // The argument reads the other way round from the method's name: true clears the drag lock on
    // the buttons, false sets it.
    for (int32_t i = 0; i < mButtonCount; ++i) mButtons[static_cast<size_t>(i)]->mDragLocked = unlocked ? 0 : 1;
}

void cScrollableButtonSet::ClearDrag() {
    mDragVectorX = 0;
    mDragVectorY = 0;
}

void cScrollableButtonSet::SetEnabled(uint32_t enabled, bool restyle) {
    cContainerWnd::SetEnabled(enabled, restyle);
    if (enabled != 0) return;
    // A disabled set must not go on rolling, nor fling later from a drag step left over from
    // before.
    mMomentum.Stop();
    mDragging = 0;
    ClearDrag();
}

void cScrollableButtonSet::ClickCentreButton() { ClickButton(GetCentreButton()); }

void cScrollableButtonSet::EnableCentreButton() {
    cDraggableButton* centre = GetCentreButton();
    if (centre == nullptr) return;
    centre->SetEnabled(1, false);
    if (cSprite* drag = centre->GetDragSprite()) drag->SetVisible(true);
}

void cScrollableButtonSet::UpdatePops() {
    if (mPopOut != 0 && mPopReady != 0) {
        Pda().SetInputDelay(kPopInputDelay);
        // The slow fade passes through 1, 0.875 and so on to 0 in nine updates, the quick one
        // through 1, 2/3, 1/3 and 0 in four. The alpha then stays at 0, which keeps the faded
        // buttons unseen until a pop-in raises it.
        mButtonAlpha = mPopSlow != 0 ? 1.0f - static_cast<float>(mPopCounter) * 0.125f
                                     : 1.0f - static_cast<float>(mPopCounter) / 3.0f;
        ++mPopCounter;
        if (mButtonAlpha <= 0.0f) {
            mPopCounter = 0;
            mHidden = 1;
            mPopOut = 0;
        }
        Layout();
    } else if (mPopIn != 0) {
        // Cleared before the layout below, so that the centre button fades in with the others
        // instead of standing there at its full alpha.
        mHidden = 0;
        Pda().SetInputDelay(kPopInputDelay);
        mButtonAlpha = static_cast<float>(mPopCounter) * 0.125f;
        ++mPopCounter;
        if (mButtonAlpha >= 1.0f) {
            mPopCounter = 0;
            mButtonAlpha = 1.0f;
            mPopIn = 0;
        }
        Layout();
    }
    if (mHidden != 0) Layout();
}

void cScrollableButtonSet::SnapToButton() {
    const int32_t cell = CellWidth();
    if (cell <= 0) {
        mMomentum.Stop();
        return;
    }
    // A button is centred when the offset is kRestOffset past a cell boundary. Within 10 pixels
    // the row creeps back by one pixel per frame from either side, so it lands exactly; further
    // away it runs on at 8 pixels per frame until it enters that window.
    const int32_t rest = mOffset.x % cell;
    if (rest == kRestOffset) {
        mMomentum.Stop();
    } else if (rest < kRestOffset && kRestOffset - rest <= kSnapWindow) {
        SetVelocity(kOnePixel, 0);
    } else if (rest > kRestOffset && rest - kRestOffset <= kSnapWindow) {
        SetVelocity(-kOnePixel, 0);
    } else {
        // The direction of the last drag wins over that of the momentum. The handlers for taps and
        // the pad set it to 0, which lets their own fling decide. A direction of 0 in both counts
        // as left.
        const int32_t towards = mDragDirectionX != 0 ? mDragDirectionX : mMomentum.DirectionX();
        SetVelocity(towards < 1 ? -kSnapSpeed : kSnapSpeed, 0);
    }
}

void cScrollableButtonSet::EaseOverscroll() {
    // Held while a finger is down, since OnDrag is still stretching the band then.
    if (mOverscroll == 0 || IsTouchDown()) return;
    // The step follows the stretch, from 10 pixels at full stretch down to 1, so the row slows as
    // it settles. The minimum of 1 is what lets it arrive.
    const double w = 10.0 * std::sin(std::numbers::pi / 2.0 * std::abs(mOverscroll) / kMaxOverscroll);
    const int32_t step = std::max(static_cast<int32_t>(w), 1);
    if (mOverscroll > 0) {
        mOverscroll -= step;
        if (mOverscroll < -8) mOverscroll = 0;
    } else {
        mOverscroll = std::min(mOverscroll + step, 0);
    }
}

void cScrollableButtonSet::Update() {
    // 1. A tap's edge fling, or a press that waited for the scroll to stop.
    if (mTapDelay > 0) {
        // The delay leaves time for a second touch: OnDoubleTapPress acts only while it runs. A
        // press that is waiting is not looked at until the delay is over, because it is in the
        // else branch.
        if (--mTapDelay == 0) {
            if (mTapX <= kLeftTapEdge) {
                SetVelocity(-kFlingSpeed, 0);
            } else if (mTapX > kRightTapEdge) {
                SetVelocity(kFlingSpeed, 0);
            }
        }
    } else if (mCentrePressPending != 0 && mMomentum.VelocityX() == 0 && mMomentum.VelocityY() == 0) {
        // Cleared before the click, so that the press is delivered once, and the lock that
        // OnDoubleTapPress set is released with it.
        mCentrePressPending = 0;
        mLocked = 0;
        ClickCentreButton();
    }

    // 2. Pops.
    UpdatePops();

    // 3.
    cDraggableButton* centre = GetCentreButton();
    // Compared by pointer, so the sound comes once for each button that passes the middle.
    if (centre != mCentreButton) {
        PlaySoundEffect(kCentreSound, kVolume);
        mCentreButton = centre;
    }

    // 4.
    cContainerWnd::Update();

    // 5. A flick that leaves the set.
    const cTouchState& touch = TouchState();
    if (Enabled() != 0 && !ContainsScreenPoint(touch.X(), touch.Y()) && touch.IsOneFingerDrag() &&
        VectorLength(mDragVectorX, mDragVectorY) > kFlickLength) {
        // SetVelocity overwrites the drag vector with its direction, so the vector is cleared
        // straight after; otherwise it would start a second fling.
        mMomentum.SetVelocity(mDragVectorX, mDragVectorY);
        ClearDrag();
    }

    // 6. Momentum and the snap to the nearest button.
    mMomentum.Update(FrameCounter());
    int32_t speed = mMomentum.Speed();
    // A finger on the screen normally holds the row where it is. A pending centre press is the
    // exception: it waits for the row to stand still and so needs the snap even while the finger
    // is down.
    if (speed <= kSnapSpeed && (!IsTouchDown() || mCentrePressPending != 0)) {
        SnapToButton();
        // Read again because the snap may have changed the velocity, and the steps below decide by
        // it.
        speed = mMomentum.Speed();
    }

    // 7. Only a still centre button takes touches.
    for (int32_t i = 0; i < mButtonCount; ++i) {
        cDraggableButton& button = *mButtons[static_cast<size_t>(i)];
        // A button that is still flashing from its press is left alone until the flash ends.
        if (button.FlashTimer() != 0) continue;
        button.SetEnabled(0, false);
        if (cSprite* drag = button.GetDragSprite()) drag->SetVisible(false);
        // Only the centre button ever shows its label (step 8).
        button.SetTextVisible(false);
    }
    // Must follow the loop above, which has just disabled the buttons. kSlowSpeed lets speeds of
    // up to exactly 2 pixels per frame through, including the one-pixel creep of the snap.
    if (speed < kSlowSpeed || mOverscroll != 0) EnableCentreButton();

    // 8.
    if (speed <= kSnapSpeed && mPopOut == 0 && !(mPopIn != 0 && mPopReady != 0)) {
        if (cDraggableButton* shown = GetCentreButton()) {
            // A locked button keeps its label hidden unless mForceCentreText asks for it.
            shown->SetTextVisible(!shown->IsLocked() || mForceCentreText != 0);
        }
    }

    // 9. The move, held at the ends, where the rubber band takes it.
    if (mButtonCount > 0) {
        // The shift rounds down, so a velocity of -4097 moves by -2 pixels and 4097 by 1.
        const int32_t stepX = mMomentum.VelocityX() >> 12;
        mOffset.x = static_cast<int16_t>(mOffset.x + stepX);
        mOffset.y = static_cast<int16_t>(mOffset.y + mMomentum.VelocityY() / kOnePixel);
        const int32_t held = ClampOffset();
        if (held > 0) {
            // The step that ran into the end goes into the stretch instead, up to kMaxOverscroll,
            // and the momentum ends there. EaseOverscroll then brings the row back.
            mOverscroll = std::min(mOverscroll + stepX, kMaxOverscroll);
            mMomentum.Stop();
        } else if (held < 0) {
            mOverscroll = std::max(mOverscroll + stepX, -kMaxOverscroll);
            mMomentum.Stop();
        }
    }

    // 10.
    if (!(mOffset == mLastRenderOffset) || mOverscroll != 0) Layout();

    // 11. A drag lifted near the top of the screen presses the button.
    if (touch.IsDragging()) {
        if (mPressedChild != nullptr && mChildPressed != 0 && touch.DragY() <= kDoubleTapDragY) {
            GuiEvent event(kGuiEventDoubleTapPress, mPressedChild);
            event.touch = {0, 0, 1, 1};
            mPressedChild->OnDoubleTapPress(event);
        }
        // Cleared on any drag, whether or not it pressed the button, so one touch gives at most
        // one such press.
        mChildPressed = 0;
    }

    // 12.
    if (mChildPressed != 0) {
        const auto* pressed = dynamic_cast<const cBaseDraggableButton*>(mPressedChild);
        if (pressed != nullptr && pressed->IsDragging()) {
            for (int32_t i = 0; i < mButtonCount; ++i) mButtons[static_cast<size_t>(i)]->SetTextVisible(false);
        }
    }

    // 13. A pop waits for the scroll to settle.
    if (mPopOut != 0 || mPopIn != 0) {
        Pda().SetInputDelay(kPopWaitInputDelay);
        // UpdatePops ran earlier in this update, so the fade begins with the next one.
        if (!mMomentum.IsMoving() && FrameCounter() - mPopRequestFrame > kPopWaitFrames) mPopReady = 1;
    }

    // 14.
    EaseOverscroll();
}

void cScrollableButtonSet::DrawPost(int32_t /*layer*/) {
    // Depth-only quads, in GL units of the small screen: the band below the
    // buttons and the column of the page dots; the buttons' sprites are
    // then drawn where the depth is equal (everywhere else).
    cGlInterface& gl = GetGlInterface();
    // With colour writes off the quads leave no mark on the screen, only their depth.
    gl.SetColorMask(false);
    gl.SetDepthMask(true);
    gl.SetDepthTest(true);
    const auto quad = [&gl](int32_t left, int32_t bottom, int32_t right, int32_t top) {
        const auto l = static_cast<int16_t>(left);
        const auto r = static_cast<int16_t>(right);
        const auto b = static_cast<int16_t>(bottom);
        const auto t = static_cast<int16_t>(top);
        const cGlVtx2dPC corners[4] = {{l, t, 0, 0, 0, 255}, {r, t, 0, 0, 0, 255}, {l, b, 0, 0, 0, 255},
                                       {r, b, 0, 0, 0, 255}};
        gl.BindTexture(0, true);
        gl.DrawQuadTEMP(corners, kFormatColour, 0);
    };
    quad(0, 528, kWidth, 768);
    // Starts half a spacing left of the first dot. For five dots the column runs from 195 to 285,
    // around dots at 204 to 276.
    const int32_t left = 231 - kDotSpacing * static_cast<int32_t>(mDotCount / 2);
    quad(left, 0, left + kDotSpacing * static_cast<int32_t>(mDotCount), 768);
    gl.SetColorMask(true);
    // These settings are left in force on return, since the sprites drawn next depend on them.
    // Depth writes are off so that those sprites do not alter the mask.
    gl.SetDepthMask(false);
    gl.SetDepthFunc(GL_EQUAL);
}

void cScrollableButtonSet::OnClick(GuiEvent& event) {
    if (mLocked != 0) return;
    cWnd::OnClick(event);
    mPressedChild = nullptr;
    mTapX = event.touch.x;
    // The fling for a tap near an edge is not started here but by Update when this runs out.
    mTapDelay = kTapDelayFrames;
    mDragDirectionX = 0;
}

void cScrollableButtonSet::OnDoubleTapPress(GuiEvent& event) {
    if (mLocked != 0 || mMomentum.Speed() > kOnePixel) return;
    cWnd::OnDoubleTapPress(event);
    // Counts only as the second part of a tap: without a click whose delay is still running, the
    // press goes to the base class and no further.
    if (mTapDelay <= 0) return;
    ClearDrag();
    // The click itself comes later, from Update, once the snap has brought a button to rest. Until
    // then the lock keeps other touches from moving the row.
    mCentrePressPending = 1;
    mLocked = 1;
    mDragging = 0;
    mLastRenderOffset = mOffset;
    mMomentum.Stop();
    Pda().SetInputDelay(kCentrePressInputDelay);
}

void cScrollableButtonSet::OnTouchBegin(GuiEvent& event) {
    if (mLocked != 0) return;
    cWnd::OnTouchBegin(event);
    mMomentum.Stop();
    // The starting point for OnDrag, which measures each step from the previous touch.
    mLastTouch = {TouchState().X(), TouchState().Y()};
    mDragging = 1;
}

void cScrollableButtonSet::OnDragEnd(GuiEvent& event) {
    if (mLocked != 0) return;
    cWnd::OnDragEnd(event);
    if (VectorLength(mDragVectorX, mDragVectorY) > kDragEndFlick) {
        FlingFromDrag(mMomentum, mDragVectorX, mDragVectorY);
        ClearDrag();
    } else {
        const auto outside = [](int32_t x) { return x < kMiddleLeft || x > kMiddleRight; };
        // A weaker drag still turns the row if it began and ended outside the middle band of 176
        // to 304; the sign of its last step gives the direction.
        if (outside(event.drag.startX) && outside(event.drag.currentX)) {
            if (mDragVectorX > 0) SetVelocity(kFlingSpeed, 0);
            if (mDragVectorX < 0) SetVelocity(-kFlingSpeed, 0);
        }
    }
    // Kept for SnapToButton, so that the row settles in the direction in which it was dragged.
    mDragDirectionX = event.drag.dirX;
}

void cScrollableButtonSet::OnDrag(GuiEvent& event) {
    if (mLocked != 0) return;
    cWnd::OnDrag(event);
    // Follows only a drag whose start OnTouchBegin saw. After SetEnabled(0) the rest of the same
    // drag is ignored.
    if (mDragging == 0) return;
    const sWndPoint touch{event.drag.currentX, event.drag.currentY};
    // Previous minus current, so a finger moving left scrolls forward: from 100 to 93 gives 7
    // pixels, or 28672, and raises the offset by 7.
    mDragVectorX = (mLastTouch.x - touch.x) * kOnePixel;
    mDragVectorY = (mLastTouch.y - touch.y) * kOnePixel;
    mOffset.x = static_cast<int16_t>(mOffset.x + mLastTouch.x - touch.x);
    if (mButtonCount > 0 && ClampOffset() != 0) {
        // The rubber band: at no stretch the finger's whole step counts, and the nearer the
        // stretch is to kMaxOverscroll the less of it does, down to nothing.
        const double pull = 1.0 - std::sin(std::numbers::pi / 2.0 * std::abs(mOverscroll) / kMaxOverscroll);
        mOverscroll = std::clamp(mOverscroll + static_cast<int32_t>(pull * (mDragVectorX >> 12)), -kMaxOverscroll,
                                 kMaxOverscroll);
        mMomentum.Stop();
    }
    mLastTouch = touch;
}

void cScrollableButtonSet::OnChildTouchBegin(GuiEvent* event) {
    if (event == nullptr || event->sender == nullptr) return;
    // The event comes from the button, so the set is found through its parent.
    auto* set = dynamic_cast<cScrollableButtonSet*>(event->sender->Parent());
    if (set == nullptr) return;
    set->mPressedChild = event->sender;
    set->mChildPressed = 1;
}

void cScrollableButtonSet::OnPadAccept(GuiEvent* event) {
    if (cScrollableButtonSet* set = SetOf(event)) set->ClickCentreButton();
}

void cScrollableButtonSet::OnPadLeft(GuiEvent* event) {
    cScrollableButtonSet* set = SetOf(event);
    if (set == nullptr) return;
    set->SetVelocity(-kFlingSpeed, 0);
    // Without this SnapToButton would follow the direction of an earlier drag and could turn the
    // row back.
    set->mDragDirectionX = 0;
    set->ClearDrag();
}

void cScrollableButtonSet::OnPadRight(GuiEvent* event) {
    cScrollableButtonSet* set = SetOf(event);
    if (set == nullptr) return;
    set->SetVelocity(kFlingSpeed, 0);
    set->mDragDirectionX = 0;
    set->ClearDrag();
}

// --- the replay row ---

cScrollableButtonSetReplay::cScrollableButtonSetReplay(uint8_t id, cWnd* parent, int32_t y)
    : cContainerWnd(id, parent, 0, y, cPda::kDesignWidth, cPda::kDesignHeight - y, kCapacity, false) {
    mMomentum.Init(kMomentumPeriod);
    SetCallback(kGuiEventPadAccept, &cScrollableButtonSetReplay::OnPadAccept);
    SetCallback(kGuiEventPadUp + 2, &cScrollableButtonSetReplay::OnPadLeft);
    SetCallback(kGuiEventPadUpHeld + 2, &cScrollableButtonSetReplay::OnPadLeft);
    SetCallback(kGuiEventPadUp + 3, &cScrollableButtonSetReplay::OnPadRight);
    SetCallback(kGuiEventPadUpHeld + 3, &cScrollableButtonSetReplay::OnPadRight);
    SetCallback(kGuiEventPadBack, &cScrollableButtonSetReplay::OnPadBack);
}

cScrollableButtonSetReplay::~cScrollableButtonSetReplay() = default;

cDraggableButton* cScrollableButtonSetReplay::Button(int32_t index) const {
    return index >= 0 && index < mButtonCount ? mButtons[static_cast<size_t>(index)] : nullptr;
}

int32_t cScrollableButtonSetReplay::MaxOffset() const { return kSpacing * std::max(mButtonCount - 1, 0); }

// Tells whether the offset had to be held at an end, which callers use to stop the momentum. There
// is no stretch past the ends in this row.
bool cScrollableButtonSetReplay::ClampOffset() {
    const int32_t held = std::clamp(mOffset, 0, MaxOffset());
    const bool changed = held != mOffset;
    mOffset = held;
    return changed;
}

int32_t cScrollableButtonSetReplay::GetCentreIndex() const {
    if (mButtonCount == 0) return -1;
    // Half a spacing is added to round to the nearest button. The clamp holds the index on the
    // row.
    return std::clamp((mOffset + kSpacing / 2) / kSpacing, 0, mButtonCount - 1);
}

cDraggableButton* cScrollableButtonSetReplay::GetCentreButton() const { return Button(GetCentreIndex()); }

void cScrollableButtonSetReplay::PlaceButtons() {
    for (int32_t i = 0; i < mButtonCount; ++i) {
        cDraggableButton& button = *mButtons[static_cast<size_t>(i)];
        button.SetPosition(kSpacing * i - mOffset - mButtons[0]->Width() / 2 + kCentreX, kRowY);
        if (const cSprite* text = button.TextSprite()) {
            const sWndPoint at = button.GetAbsolutePosition();
            // Centres the label on kCentreX and not on its button. The offset is relative to the
            // button, so it has to be worked out after the button was moved.
            button.SetTextOffset(static_cast<int16_t>(kCentreX - text->GetWidth() / 2 - at.x), 0);
        }
    }
}

cDraggableButton* cScrollableButtonSetReplay::AddButton(std::span<const sSpriteFrame> frames, int32_t frameIndex,
                                                        GuiCallback clickHandler, const uint16_t* text,
                                                        uintptr_t userValue) {
    if (mButtonCount >= kCapacity) return nullptr;
    auto* button = new cDraggableButton(GetFreeChildId(), this, 0, 0, nullptr, FrameAt(frames, frameIndex),
                                        clickHandler);
    if (button == nullptr) return nullptr;
    button->SetSize(kButtonSize, kButtonSize);
    ToLayer(button->GetSprite(), 2);
    if (text != nullptr) {
        button->SetText(text, 5, 4, 1044, 2, 0);
        button->SetTextVisible(false);
    }
    button->mDragLocked = 1;
    button->SetSpriteOffset(63, 58);
    // The picture starts transparent; a slide-in raises its alpha.
    if (cSprite* image = button->GetSprite()) image->SetAlpha(0.0f);
    button->SetCallback(kGuiEventClick, clickHandler);
    button->SetUserValue(userValue);
    button->SetEnabled(0, false);
    if (AddOwnedChild(button) == 0) return nullptr;
    mButtons[static_cast<size_t>(mButtonCount++)] = button;
    // During a slide the positions belong to UpdateSlides, and placing the row here would put the
    // buttons back on their line.
    if (!IsSliding()) PlaceButtons();
    return button;
}

void cScrollableButtonSetReplay::SetCentreButton(int32_t index) {
    mMomentum.Stop();
    // Stops 32 short of the resting place and leaves the remainder to Snap. For index 0 the clamp
    // turns -32 into 0, where the row already rests.
    mOffset = kSpacing * index - 32;
    ClampOffset();
    if (!IsSliding()) PlaceButtons();
    mLastRenderOffset = mOffset;
}

// Locks and disables the row at once, but the buttons stay until Update sets mReady. The lock
// outlasts the slide: the end of a slide-in or Reset releases it.
void cScrollableButtonSetReplay::StartSlideOut(bool sideways) {
    mSlideSideways = sideways ? 1 : 0;
    mSlideOut = 1;
    mSlideIn = 0;
    mReady = 0;
    mLocked = 1;
    mSlideStartFrame = FrameCounter();
    mMomentum.Stop();
    SetEnabled(0, false);
}

void cScrollableButtonSetReplay::StartSlideIn() {
    mSlideIn = 1;
    mSlideOut = 0;
    mReady = 0;
    for (int32_t i = 0; i < mButtonCount; ++i) {
        cDraggableButton& button = *mButtons[static_cast<size_t>(i)];
        // Button positions are relative to the row, so its Y is taken off again to put the buttons
        // one button height above the top of the parent.
        button.SetPosition(button.X(), -Y() - kButtonSize);
    }
    SetEnabled(0, false);
}

void cScrollableButtonSetReplay::Reset() {
    mOffset = 0;
    mLastRenderOffset = 0;
    mMomentum.Stop();
    mSlideOut = 0;
    mSlideIn = 0;
    mReady = 1;
    mLocked = 0;
    mDragging = 0;
    mKeptStep = 0;
    ClearDrag();
}

void cScrollableButtonSetReplay::DestroyButtons() {
    DestroyChildren();
    // The array and mCentreButton point to the children just destroyed, so they are emptied
    // together with the count.
    mButtons = {};
    mButtonCount = 0;
    mCentreButton = nullptr;
}

void cScrollableButtonSetReplay::ClearDrag() {
    mDragVectorX = 0;
    mDragVectorY = 0;
}

void cScrollableButtonSetReplay::SetEnabled(uint32_t enabled, bool restyle) {
    cContainerWnd::SetEnabled(enabled, restyle);
    if (enabled != 0) return;
    mMomentum.Stop();
    mDragging = 0;
    ClearDrag();
}

void cScrollableButtonSetReplay::UpdateSlides() {
    if (mSlideOut != 0 && mReady != 0) {
        Pda().SetInputDelay(kPopInputDelay);
        bool done = true;
        const cDraggableButton* centre = GetCentreButton();
        for (int32_t i = 0; i < mButtonCount; ++i) {
            cDraggableButton& button = *mButtons[static_cast<size_t>(i)];
            // Fades each picture over four updates, the centre one included, even where that
            // button does not move.
            if (cSprite* image = button.GetSprite()) image->SetAlpha(std::max(image->alpha - 0.25f, 0.0f));
            if (mSlideSideways != 0) {
                if (&button == centre) continue;
                const sWndPoint at = button.GetAbsolutePosition();
                // A button already outside the screen counts as finished. The slide ends with the
                // first update in which no button had to move.
                if (at.x < -kButtonSize || at.x > cPda::kDesignWidth + 1) continue;
                button.SetPosition(button.X() + (button.X() < 128 ? -kSlideStep : kSlideStep), button.Y());
                done = false;
            } else {
                button.SetTextVisible(false);
                // The same height from which StartSlideIn lets the buttons come down.
                if (button.Y() <= -Y() - kButtonSize) continue;
                button.SetPosition(button.X(), button.Y() - kSlideStep);
                done = false;
            }
        }
        if (done) {
            mSlideOut = 0;
            mReady = 1;
        }
    } else if (mSlideIn != 0) {
        Pda().SetInputDelay(kPopInputDelay);
        bool done = true;
        for (int32_t i = 0; i < mButtonCount; ++i) {
            cDraggableButton& button = *mButtons[static_cast<size_t>(i)];
            if (cSprite* image = button.GetSprite()) image->SetAlpha(std::min(image->alpha + 0.25f, 1.0f));
            // The min stops each button exactly on the row's line, so the comparison below is sure
            // to become true.
            const int32_t y = std::min(button.Y() + kSlideStep, kRowY);
            button.SetPosition(button.X(), y);
            if (y != kRowY) done = false;
        }
        if (done) {
            mSlideIn = 0;
            // Only now is the row open to touches again: lock, readiness and enabling are restored
            // together.
            mLocked = 0;
            mReady = 1;
            SetEnabled(1, false);
            for (int32_t i = 0; i < mButtonCount; ++i) {
                if (cSprite* image = mButtons[static_cast<size_t>(i)]->GetSprite()) image->SetAlpha(1.0f);
            }
        }
    }
}

void cScrollableButtonSetReplay::Snap() {
    // A centred offset is a multiple of kSpacing, so its remainder here is 32. Offsets a little
    // short of it give less and those a little past it give more.
    const int32_t rest = (mOffset + 32) % kSpacing;
    if (rest == 32) {
        mMomentum.Stop();
        return;
    }
    const int32_t miss = std::abs(32 - rest);
    // Slows down as it closes in. Moving right from 9 pixels away the steps are 2, 2, 1, 1, 1, 1
    // and 1, which lands exactly on the button; the minimum of one pixel keeps the last steps from
    // becoming 0.
    const int32_t speed = miss > 9 ? kSnapSpeed
                                   : static_cast<int32_t>(std::max(2.5 * std::sqrt(miss / 10.0), 1.0) * kOnePixel);
    // The direction is that of the last drag or fling, not that of the nearer button. Unlike in
    // the carousel, 0 counts as right.
    const int32_t towards = mKeptStep != 0 ? mKeptStep : mMomentum.DirectionX();
    mMomentum.SetVelocityValue(towards < 0 ? -speed : speed, 0);
}

void cScrollableButtonSetReplay::Update() {
    UpdateSlides();

    cContainerWnd::Update();
    const cTouchState& touch = TouchState();
    if (Enabled() != 0) {
        cDraggableButton* centre = GetCentreButton();
        if (centre != mCentreButton) {
            PlaySoundEffect(kCentreSound, kVolume);
            mCentreButton = centre;
        }
        if (!ContainsScreenPoint(touch.X(), touch.Y()) && touch.IsOneFingerDrag() &&
            VectorLength(mDragVectorX, mDragVectorY) > kFlickLength) {
            mMomentum.SetVelocity(mDragVectorX, mDragVectorY);
            ClearDrag();
        }
        mMomentum.Update(FrameCounter());
    }

    // Also runs while the row is disabled, so that a slide-out requested in mid-scroll finds the
    // row at rest.
    if (mMomentum.Speed() <= kSnapSpeed && !IsTouchDown()) Snap();
    const int32_t speed = mMomentum.Speed();

    for (int32_t i = 0; i < mButtonCount; ++i) {
        cDraggableButton& button = *mButtons[static_cast<size_t>(i)];
        button.SetEnabled(0, false);
        if (cSprite* image = button.GetSprite()) image->style = 2;
        button.SetTextVisible(false);
    }
    cDraggableButton* centre = GetCentreButton();
    if (centre != nullptr && speed < kSlowSpeed) {
        // Follows the loop that disabled the buttons, so at most the centre one takes touches.
        centre->SetEnabled(1, false);
        if (cSprite* image = centre->GetSprite()) image->style = 1;
    }
    if (centre != nullptr && speed <= kSnapSpeed && mSlideOut == 0 && !(mSlideIn != 0 && mReady != 0) &&
        !mMomentum.IsMoving()) {
        const cSprite* image = centre->GetSprite();
        // The label waits until the centre button has grown to at least 256 in the loop below and
        // is not being dragged.
        if (image != nullptr && image->scaleX > 255 && !centre->IsDragging() && image->frame != nullptr) {
            centre->SetTextVisible(true);
        }
    }

    mOffset += mMomentum.VelocityX() >> 12;
    if (ClampOffset()) mMomentum.Stop();
    if (mOffset != mLastRenderOffset) {
        // Placing sets every button back to kRowY, which would undo the steps of a slide that is
        // under way.
        if (!(IsSliding() && mReady != 0)) PlaceButtons();
        mLastRenderOffset = mOffset;
    }

    for (int32_t i = 0; i < mButtonCount; ++i) {
        cDraggableButton& button = *mButtons[static_cast<size_t>(i)];
        const int32_t scale = button.GetScale();
        // The centre button grows by 5 per update and the others shrink by 6, each held at its
        // limit, so the size changes gradually as the row moves.
        button.SetScale(&button == centre ? std::min(scale + 5, kFullScale) : std::max(scale - 6, kSmallScale));
    }

    if (IsSliding() && !mMomentum.IsMoving() && FrameCounter() - mSlideStartFrame > kPopWaitFrames) mReady = 1;
}

void cScrollableButtonSetReplay::OnClick(GuiEvent& event) {
    if (mLocked != 0) return;
    cWnd::OnClick(event);
    mKeptStep = 0;
    // Taps from 462 to 562 move nothing; those to either side fling the row that way.
    if (event.touch.x <= 461) {
        mMomentum.SetVelocityValue(-kTapSpeed, 0);
    } else if (event.touch.x > 562) {
        mMomentum.SetVelocityValue(kTapSpeed, 0);
    }
}

void cScrollableButtonSetReplay::OnTouchBegin(GuiEvent& event) {
    if (mLocked != 0) return;
    cWnd::OnTouchBegin(event);
    mMomentum.Stop();
    mLastTouch = {TouchState().X(), TouchState().Y()};
    mDragging = 1;
    mKeptStep = 0;
}

void cScrollableButtonSetReplay::OnDragEnd(GuiEvent& event) {
    if (mLocked != 0) return;
    cWnd::OnDragEnd(event);
    // Even a last step of one pixel passes this limit, so a drag that ends in motion always leaves
    // momentum behind.
    if (VectorLength(mDragVectorX, mDragVectorY) > kFlickLength) {
        FlingFromDrag(mMomentum, mDragVectorX, mDragVectorY);
        ClearDrag();
    }
}

void cScrollableButtonSetReplay::OnDrag(GuiEvent& event) {
    if (mLocked != 0) return;
    cWnd::OnDrag(event);
    if (mDragging == 0) return;
    const sWndPoint touch{event.drag.currentX, event.drag.currentY};
    mDragVectorX = (mLastTouch.x - touch.x) * kOnePixel;
    mDragVectorY = (mLastTouch.y - touch.y) * kOnePixel;
    mOffset += mLastTouch.x - touch.x;
    if (ClampOffset()) mMomentum.Stop();
    const int32_t step = mDragVectorX >> 12;
    // Keeps the strongest step of the drag as the direction for Snap. Steps of one pixel are
    // ignored, and a turn replaces the old value: after 5, a step of -2 is kept because it is
    // below 5.
    if ((step > 1 && step > mKeptStep) || (step < -1 && step < mKeptStep)) mKeptStep = step;
    mLastTouch = touch;
}

void cScrollableButtonSetReplay::PadMove(int32_t velocity) {
    if (Enabled() == 0) return;
    // The gate lets the host refuse the move, either because it is busy or because the row is at
    // the end toward which the pad points.
    const sGate gate = mGate != nullptr ? mGate(mHost) : sGate{};
    if (gate.busy || (velocity < 0 && gate.atFirst) || (velocity > 0 && gate.atLast)) return;
    mMomentum.SetVelocityValue(velocity, 0);
    // The pad's own direction must decide in Snap, not that of an earlier drag.
    mKeptStep = 0;
}

void cScrollableButtonSetReplay::OnPadAccept(GuiEvent* event) {
    if (cScrollableButtonSetReplay* row = ReplayOf(event)) ClickButton(row->GetCentreButton());
}

void cScrollableButtonSetReplay::OnPadLeft(GuiEvent* event) {
    if (cScrollableButtonSetReplay* row = ReplayOf(event)) row->PadMove(-kPadSpeed);
}

void cScrollableButtonSetReplay::OnPadRight(GuiEvent* event) {
    if (cScrollableButtonSetReplay* row = ReplayOf(event)) row->PadMove(kPadSpeed);
}

void cScrollableButtonSetReplay::OnPadBack(GuiEvent* event) {
    cScrollableButtonSetReplay* row = ReplayOf(event);
    // Does nothing unless the host has set a back handler, which is then given the host pointer.
    if (row != nullptr && row->mBack != nullptr) row->mBack(row->mHost);
}

}  // namespace Gui
