#pragma once
// A button the player picks up and drags: from the touch that begins on it
// until a touch is lifted it follows the finger, and when released over any
// of up to four drop-target windows each of them receives a drop event; a
// button no target takes goes back home. It can show mirrored reflections
// of its icon and image below itself and a separate sprite that moves with
// it.
//
// Who disables the parent while a drag runs is the owner's business; the
// drop re-enables it.

#include <array>
#include <cstdint>

#include "gui/window/Button.h"

struct cSprite;
struct sSpriteFrame;

namespace Gui {

class cBaseDraggableButton : public cButton {
public:
    static constexpr uint32_t kDropTargetCount = 4;

    // The button's text form with click sound 325, no press sound and the
    // text anchored at its bottom edge.
    cBaseDraggableButton(uint8_t id, cWnd* parent, int32_t x, int32_t y, const uint16_t* text,
                         const sSpriteFrame* image, GuiCallback clickCallback);
    // Destroys the drag sprite and the reflections, then the button.
    ~cBaseDraggableButton() override;

    // The button's update, then the drag.
    void Update() override;
    // Also the new home.
    void SetPosition(int32_t x, int32_t y) override;
    void RePlaceSprite() override;
    // The reflections shade towards their lower edge in step with the alpha.
    void SetAlpha(float alpha) override;
    // Hiding hides the drag sprite; showing leaves it as it is.
    void SetVisible(bool visible) override;
    void OnTouchBegin(GuiEvent& event) override;

    // Into the first free entry; false when all four are taken. The
    // windows are not owned.
    bool AddDropTarget(cWnd* target);
    void ClearDropTargets() { mDropTargets = {}; }
    // Replaces the drag sprite (null: none); it takes the image sprite's
    // layer.
    void SetDragSprite(const sSpriteFrame* image);
    // Replaces the reflection of each source given; they sit below the
    // button, gap further down, from its next move on.
    void SetReflections(const sSpriteFrame* icon, const sSpriteFrame* image, int32_t gap);
    // 4.12; a shrunken button keeps its reflections touching its lower edge.
    void SetReflectionScale(int32_t scale);
    // Every target under the touch state's drag position gets the drop, in
    // entry order; true when at least one did.
    bool TryDrop();

    bool IsDragging() const { return mDragging != 0; }
    sWndPoint Home() const { return {mHomeX, mHomeY}; }
    cSprite* GetDragSprite() const { return mDragSprite; }
    cSprite* GetIconReflection() const { return mIconReflection; }
    cSprite* GetImageReflection() const { return mImageReflection; }

    // Owners set these directly.
    uint8_t mDragLocked = 0;
    uint8_t mReturnHome = 1;
    // 1: while dragging the image's centre is under the finger; 0: the
    // point where the finger took it is.
    uint8_t mCentreOnFinger = 1;

protected:
    // For buttons that end a drag of their own.
    void ClearDragging() { mDragging = 0; }

private:
    // The drag sprite to the point plus the sprite offset, the reflections
    // below it.
    void PlaceExtras(sWndPoint at);
    sWndPoint ParentPosition() const;
    void Drop();
    void FollowFinger();

    int16_t mHomeX;
    int16_t mHomeY;
    int16_t mGrabX = 0;
    int16_t mGrabY = 0;
    std::array<cWnd*, kDropTargetCount> mDropTargets{};
    cSprite* mDragSprite = nullptr;
    cSprite* mIconReflection = nullptr;
    cSprite* mImageReflection = nullptr;
    uint8_t mDragging = 0;
    int32_t mReflectionGap = 0;
};

// The big app icons of the desktop and the pause menu. They never follow
// the finger: the carousel they sit in scrolls under it instead, and a drag
// lifted over a drop target (the shortcut bar) hands the icon to it.
class cDraggableButton : public cBaseDraggableButton {
public:
    // The scale icons start at in the carousel, 8.8.
    static constexpr int32_t kStartScale = 230;
    // The text sits this far under the button.
    static constexpr int32_t kTextGap = 4;

    cDraggableButton(uint8_t id, cWnd* parent, int32_t x, int32_t y, const uint16_t* text,
                     const sSpriteFrame* image, GuiCallback clickCallback);
    ~cDraggableButton() override;

    void Update() override;
    // The point that centres the text under the button.
    sWndPoint GetAnchorPoint(uint32_t anchorType) const override;
    // The window's own slot: no drag starts.
    void OnTouchBegin(GuiEvent& event) override;
    void OnDragEnd(GuiEvent& /*event*/) override {}
    void OnDrag(GuiEvent& event) override { cWnd::OnDrag(event); }

    // The image sprite's scale, 8.8; 256 without an image.
    int32_t GetScale() const;
    // The image, icon, overlay and drag sprite take the scale (8.8), the
    // reflections the same in 4.12.
    void SetScale(int32_t scale);

    bool IsTouched() const { return mTouched != 0; }
    uint32_t TouchFrame() const { return mTouchFrame; }
    // The app behind the icon is not available: its click shows the
    // not-available message.
    bool IsLocked() const { return mLocked != 0; }
    void SetLocked(bool locked) { mLocked = locked ? 1 : 0; }

private:
    void DestroySpare();

    // Nothing in the game makes it; it goes on a lift and with the button.
    cSprite* mSpareSprite = nullptr;
    uint32_t mTouchFrame = 0;
    uint8_t mTouched = 0;
    uint8_t mLocked = 0;
};

}  // namespace Gui
