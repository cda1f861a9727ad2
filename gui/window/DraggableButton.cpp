/*
 * Lets a button be dragged by touch and offers it to registered drop targets. In
 * cBaseDraggableButton, OnTouchBegin records where the button was grabbed, Update moves it after
 * the finger, and once the touch has ended Drop calls TryDrop and may send it home. SetPosition
 * changes that home, so moves during a drag go through cButton::SetPosition instead.
 * cDraggableButton has its own OnTouchBegin and Update, which move a spare sprite rather than the
 * button and call TryDrop directly.
 */
#include "gui/window/DraggableButton.h"

#include <algorithm>

#include "engine/core/FrameCounters.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"

namespace Gui {

namespace {

constexpr int16_t kClickSound = 325;
constexpr uint32_t kTextAnchor = 4;
constexpr int32_t kDrawType = 3;
constexpr int32_t kReflectionLayer = 2;
constexpr uint8_t kReflectionShade = 150;
constexpr float kImageReflectionAlpha = 0.8f;
constexpr int32_t kOne = 4096;

int32_t HeightOf(const cSprite* sprite) { return sprite != nullptr ? sprite->height : 0; }

}  // namespace

cBaseDraggableButton::cBaseDraggableButton(uint8_t id, cWnd* parent, int32_t x, int32_t y, const uint16_t* text,
                                           const sSpriteFrame* image, GuiCallback clickCallback)
    : cButton(id, parent, x, y, text, image, clickCallback, kClickSound, kNoSound, kTextAnchor),
      mHomeX(static_cast<int16_t>(x)),
      mHomeY(static_cast<int16_t>(y)) {}

cBaseDraggableButton::~cBaseDraggableButton() {
    SpriteManager().DestroySprite(mDragSprite, false);
    SpriteManager().DestroySprite(mIconReflection, false);
    SpriteManager().DestroySprite(mImageReflection, false);
}

sWndPoint cBaseDraggableButton::ParentPosition() const {
    // Draggable buttons live directly in a screen placed at the origin, so
    // the parent's own position stands for its screen position.
    const cWnd* parent = Parent();
    if (parent == nullptr) return {};
    return {static_cast<int16_t>(parent->X()), static_cast<int16_t>(parent->Y())};
}

// Takes a screen position. A reflection starts at the lower edge of what it mirrors: with y 100
// and an image 48 high it is placed at 148, and its sprite offset adds the gap.
void cBaseDraggableButton::PlaceExtras(sWndPoint at) {
    const sWndPoint offset = SpriteOffset();
    const int32_t x = at.x + offset.x;
    const int32_t y = at.y + offset.y;
    if (mDragSprite != nullptr) mDragSprite->SetPosition(x, y);
    if (mImageReflection != nullptr) mImageReflection->SetPosition(x, y + HeightOf(GetSprite()));
    if (mIconReflection != nullptr) mIconReflection->SetPosition(x, y + HeightOf(GetIconSprite()));
}

void cBaseDraggableButton::SetPosition(int32_t x, int32_t y) {
    cButton::SetPosition(x, y);
    const sWndPoint parent = ParentPosition();
    PlaceExtras({static_cast<int16_t>(parent.x + x), static_cast<int16_t>(parent.y + y)});
    mHomeX = static_cast<int16_t>(x);
    mHomeY = static_cast<int16_t>(y);
}

void cBaseDraggableButton::RePlaceSprite() {
    cButton::RePlaceSprite();
    PlaceExtras(GetAbsolutePosition());
}

void cBaseDraggableButton::SetAlpha(float alpha) {
    cButton::SetAlpha(alpha);
    // The shade fades with the button: alpha 0.5 gives 75. The cap keeps an alpha above 1.7 from
    // overflowing the byte.
    const auto shade = static_cast<uint8_t>(std::min(alpha * kReflectionShade, 255.0f));
    for (cSprite* reflection : {mIconReflection, mImageReflection}) {
        if (reflection == nullptr) continue;
        reflection->SetAlpha(alpha);
        reflection->SetCornerBrightness(0, 0, shade, shade);
    }
    if (mDragSprite != nullptr) mDragSprite->SetAlpha(alpha);
}

void cBaseDraggableButton::SetVisible(bool visible) {
    cButton::SetVisible(visible);
    SetTextVisible(visible);
    if (mDragSprite != nullptr && !visible) mDragSprite->SetVisible(false);
    for (cSprite* reflection : {mIconReflection, mImageReflection}) {
        if (reflection != nullptr) reflection->SetVisible(visible);
    }
}

void cBaseDraggableButton::OnTouchBegin(GuiEvent& event) {
    cButton::OnTouchBegin(event);
    if (mDragLocked != 0) return;
    // DispatchTo has already made this point window-local, so it is the finger's distance from the
    // button's corner.
    mGrabX = event.begin.x;
    mGrabY = event.begin.y;
    mDragging = 1;
}

// Only the pointer is kept and TryDrop calls through it, so a target has to outlive the drags.
// False when no entry is empty.
bool cBaseDraggableButton::AddDropTarget(cWnd* target) {
    for (cWnd*& entry : mDropTargets) {
        if (entry == nullptr) {
            entry = target;
            return true;
        }
    }
    return false;
}

void cBaseDraggableButton::SetDragSprite(const sSpriteFrame* image) {
    SpriteManager().DestroySprite(mDragSprite, false);
    mDragSprite = nullptr;
    if (image == nullptr) return;
    const sWndPoint parent = ParentPosition();
    mDragSprite = SpriteManager().CreateSprite(image, nullptr, nullptr, nullptr, parent.x + X(), parent.y + Y(),
                                               kDrawType, kSpriteStyleNormal, GetSprite(), nullptr);
}

// A null source leaves the reflection already there. New sprites start at (0, 0) and get their
// place from PlaceExtras; the negative y scale turns them upside down.
void cBaseDraggableButton::SetReflections(const sSpriteFrame* icon, const sSpriteFrame* image, int32_t gap) {
    mReflectionGap = gap;
    const auto make = [gap](cSprite*& holder, const sSpriteFrame* source) {
        SpriteManager().DestroySprite(holder, false);
        holder = SpriteManager().CreateSprite(source, nullptr, nullptr, nullptr, 0, 0, kDrawType,
                                              kSpriteStyleNormal, nullptr, nullptr);
        if (holder == nullptr) return;
        holder->SetScaleXY(kOne, -kOne);
        SpriteManager().MoveToLayer(*holder, kReflectionLayer);
        holder->SetCornerBrightness(0, 0, kReflectionShade, kReflectionShade);
        holder->SetOffset(0, gap);
    };
    if (icon != nullptr) make(mIconReflection, icon);
    if (image != nullptr) {
        make(mImageReflection, image);
        if (mImageReflection != nullptr) mImageReflection->SetAlpha(kImageReflectionAlpha);
    }
}

void cBaseDraggableButton::SetReflectionScale(int32_t scale) {
    const float imageHeight = static_cast<float>(HeightOf(GetSprite()));
    // Moves the reflection by the height the scaling takes away, plus the gap: height 64, gap 4
    // and scale 2048 give 0.5 * 64 + 4 = 36. At 4096 only the gap is left.
    const auto offsetY = static_cast<int32_t>((1.0f - static_cast<float>(scale) / kOne) * imageHeight +
                                              static_cast<float>(mReflectionGap));
    for (cSprite* reflection : {mIconReflection, mImageReflection}) {
        if (reflection == nullptr) continue;
        reflection->SetScaleXY(scale, -scale);
        reflection->SetOffset(reflection->offsetX, offsetY);
    }
}

bool cBaseDraggableButton::TryDrop() {
    const cTouchState& touch = TouchState();
    const int32_t x = touch.DragX();
    const int32_t y = touch.DragY();
    // Packs x into the low and y into the high 16 bits: (100, 50) gives 3276900. The mask keeps
    // the sign bits of a negative x out of y. Overlapping targets are all given the drop.
    const auto value = static_cast<int32_t>((static_cast<uint32_t>(x) & 0xFFFFu) | (static_cast<uint32_t>(y) << 16));
    bool taken = false;
    for (cWnd* target : mDropTargets) {
        if (target == nullptr || !target->ContainsScreenPoint(x, y)) continue;
        target->OnDrop(this, value);
        taken = true;
    }
    return taken;
}

void cBaseDraggableButton::Update() {
    cButton::Update();
    if (mDragLocked != 0 || mDragging == 0) return;
    if (TouchState().HasEnded()) {
        Drop();
    } else {
        FollowFinger();
    }
}

void cBaseDraggableButton::Drop() {
    if (!TryDrop() && mReturnHome == 1) {
        // Through the button's own move, so home stays.
        cButton::SetPosition(mHomeX, mHomeY);
        const sWndPoint parent = ParentPosition();
        if (mDragSprite != nullptr) mDragSprite->SetPosition(parent.x + mHomeX, parent.y + mHomeY);
    }
    mDragging = 0;
    cWnd* parent = Parent();
    // The test spares an enabled parent the call, which in a container would overwrite the enabled
    // state of its children.
    if (parent != nullptr && parent->Enabled() != 1) parent->SetEnabled(1, false);
}

void cBaseDraggableButton::FollowFinger() {
    const cTouchState& touch = TouchState();
    const sWndPoint parent = ParentPosition();
    const cSprite* image = GetSprite();
    // Turns the screen position into the parent's coordinates. With the touch at 300, the parent
    // at 100 and a width of 40, centring gives x 180, while a grab at 12 gives 188 and keeps that
    // point under the finger.
    int32_t x = touch.X() - parent.x;
    int32_t y = touch.Y() - parent.y;
    if (mCentreOnFinger != 0) {
        x -= (image != nullptr ? image->GetWidth() : 0) / 2;
        y -= HeightOf(image) / 2;
    } else {
        x -= mGrabX;
        y -= mGrabY;
    }
    if (mDragSprite != nullptr) mDragSprite->SetPosition(parent.x + x, parent.y + y);
    cButton::SetPosition(x, y);
}

cDraggableButton::cDraggableButton(uint8_t id, cWnd* parent, int32_t x, int32_t y, const uint16_t* text,
                                   const sSpriteFrame* image, GuiCallback clickCallback)
    : cBaseDraggableButton(id, parent, x, y, text, image, clickCallback) {}

cDraggableButton::~cDraggableButton() { DestroySpare(); }

void cDraggableButton::DestroySpare() {
    SpriteManager().DestroySprite(mSpareSprite, false);
    mSpareSprite = nullptr;
}

sWndPoint cDraggableButton::GetAnchorPoint(uint32_t /*anchorType*/) const {
    const sWndPoint at = GetAbsolutePosition();
    const cSprite* text = TextSprite();
    const int32_t textWidth = text != nullptr ? text->GetWidth() : 0;
    // Centres the text below the button whatever the anchor type: x 200, width 64 and text width
    // 40 give 212.
    return {static_cast<int16_t>(at.x + Width() / 2 - textWidth / 2),
            static_cast<int16_t>(at.y + Height() + kTextGap)};
}

void cDraggableButton::OnTouchBegin(GuiEvent& event) {
    cWnd::OnTouchBegin(event);
    if (mDragLocked != 0) return;
    mTouched = 1;
    mTouchFrame = FrameCounter();
}

void cDraggableButton::Update() {
    // Skips the base class's Update, so FollowFinger and Drop do not run for this class.
    cButton::Update();
    const cTouchState& touch = TouchState();
    if (touch.IsDragging() && mDragLocked == 0) {
        TryDrop();
        DestroySpare();
        if (IsDragging() || mTouched != 0) {
            mTouchFrame = 0;
            ClearDragging();
            mTouched = 0;
            cWnd* parent = Parent();
            if (parent != nullptr && parent->Enabled() != 1) parent->SetEnabled(1, true);
        }
    }
    if (IsDragging() && mSpareSprite != nullptr) {
        // The sprite stands mostly above the finger: a touch at (200, 300) with height 32 puts it
        // at (192, 276).
        mSpareSprite->SetPosition(touch.X() - 8, touch.Y() - mSpareSprite->height + 8);
    }
}

int32_t cDraggableButton::GetScale() const {
    const cSprite* image = GetSprite();
    return image != nullptr ? image->scaleX : 256;
}

void cDraggableButton::SetScale(int32_t scale) {
    // Here 256 is full size, while reflections use 4096, hence the factor 16: 128 becomes 2048,
    // half size in both.
    SetReflectionScale(scale * 16);
    for (cSprite* sprite : {GetSprite(), GetIconSprite(), GetOverlaySprite(), GetDragSprite()}) {
        if (sprite != nullptr) sprite->SetScale(scale);
    }
}

}  // namespace Gui
