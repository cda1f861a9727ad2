#pragma once
// A sprite window the player puts into place with a finger: the sprite is
// dragged freely inside bounds towards a target zone (mode 1) or slid along
// the line from its reset point to a target (mode 4). The window covers its
// parent, so it sees every touch there, and hit-tests its sprite itself;
// all its points are relative to the parent. Only one interactive window of
// the current app is dragged at a time.

#include <array>
#include <cstdint>

#include "gui/window/SpriteWindow.h"

struct sFixedVector;

namespace Gui {

// Drag handlers get the code by pointer.
using DragCallback = void (*)(uint32_t* code);

class cInteractiveSpriteWindow : public cSpriteWindow {
public:
    enum : uint32_t {
        kModeInert = 0,
        kModeDragToTarget = 1,
        kModeSlideToTarget = 4,
    };
    // The drag event codes, which are also the handler indexes.
    enum : uint32_t {
        kDragGrabbed = 0,
        kDragMoved = 1,
        kDragMissed = 2,
        kDragReachedTarget = 3,
        kDragCallbackCount = 4,
    };
    // Updates between a missed drop and the sprite's return.
    static constexpr uint8_t kReturnDelay = 10;

    // The sprite goes to the parent's absolute position + (x, y); w and h
    // are the grab rectangle's size when a sprite is given.
    cInteractiveSpriteWindow(uint8_t id, cWnd* parent, int32_t x, int32_t y, int32_t w, int32_t h,
                             cSprite* sprite);

    // A pending delayed return counts down.
    void Update() override;
    // Keeps the sprite and the follower where they are relative to the
    // parent.
    void RePlaceSprite() override;
    // Also takes the sprite's size as the grab rectangle's.
    void SetSprite(cSprite* sprite) override;
    void OnTouchBegin(GuiEvent& event) override;
    void OnDrag(GuiEvent& event) override;
    void OnDragEnd(GuiEvent& event) override;

    // Mode 1 and mode 4 with their margins (one value for the left and top
    // sides, one for the right and bottom), tolerances, target, reached
    // handler and options; the sprite goes into the sprite layer.
    void SetupDragToTarget(int32_t marginLeftTop, int32_t marginRightBottom, int32_t toleranceLeftTop,
                           int32_t toleranceRightBottom, int16_t targetX, int16_t targetY, DragCallback reached,
                           bool noTargetSnap, bool returnWhenMissed, int32_t spriteLayer);
    void SetupSlideToTarget(int32_t marginLeftTop, int32_t marginRightBottom, int32_t toleranceLeftTop,
                            int32_t toleranceRightBottom, int16_t targetX, int16_t targetY, DragCallback reached,
                            bool noTargetSnap, bool returnWhenMissed, int32_t spriteLayer);
    void SetGrabMargins(int32_t top, int32_t right, int32_t bottom, int32_t left);
    void SetTargetTolerance(int32_t top, int32_t right, int32_t bottom, int32_t left);
    void SetTarget(int16_t x, int16_t y) {
        mTargetX = x;
        mTargetY = y;
    }
    void SetResetPosition(int16_t x, int16_t y) {
        mResetX = x;
        mResetY = y;
    }
    void SetBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY);
    // Indexes outside 0..3 are ignored.
    void SetCallback(uint32_t index, DragCallback callback);
    // No longer draggable (mode 0); the sprite stays where it is.
    void MakeInert() {
        mMode = kModeInert;
        mDragging = 0;
    }
    void SetFollower(cWnd* follower) { mFollower = follower; }
    // The sprite to the point; the follower keeps its distance from where
    // it was when the grab began.
    void MoveTo(int16_t x, int16_t y);
    // Screen point inside the sprite's rectangle (right and bottom edges
    // out).
    bool ContainsPoint(int32_t px, int32_t py) const;

    // The point of the segment a..b (20.12) nearest to p along it: a before
    // the start, b past the end.
    static void ProjectOnSegment(const sFixedVector& a, const sFixedVector& b, const sFixedVector& p,
                                 sFixedVector& out);

    uint32_t Mode() const { return mMode; }
    // kModeInert leaves the sprite where it is and takes no more grabs.
    void SetDragMode(uint32_t mode) { mMode = mode; }
    bool IsDragging() const { return mDragging != 0; }
    uint8_t ReturnTimer() const { return mReturnTimer; }
    sWndPoint SpritePosition() const { return {mX, mY}; }
    sWndPoint Home() const { return {mHomeX, mHomeY}; }

    // Owners set these directly.
    uint8_t mDelayedReturn = 1;
    uint8_t mReturnWhenMissed = 1;
    uint8_t mNoTargetSnap = 1;
    uint8_t mForwardOnly = 1;

private:
    void Setup(uint32_t mode, int32_t marginLeftTop, int32_t marginRightBottom, int32_t toleranceLeftTop,
               int32_t toleranceRightBottom, int16_t targetX, int16_t targetY, DragCallback reached,
               bool noTargetSnap, bool returnWhenMissed, int32_t spriteLayer);
    void Report(uint32_t code);
    // Strictly inside the sprite's rectangle grown by the grab margins.
    bool InGrabRect(int32_t px, int32_t py) const;
    bool InTargetZone(int32_t px, int32_t py) const;
    // The sprite's rectangle grown by the grab margins overlaps the target
    // zone (edges in).
    bool GrabRectTouchesTarget() const;
    void DragFree(int32_t candidateX, int32_t candidateY);
    void DragAlongLine();
    // The target is reached: the drag ends there.
    void Reach();
    void ReleaseDragOwner() const;

    uint8_t mDragId;
    uint32_t mMode = kModeInert;
    uint8_t mDragging = 0;
    std::array<DragCallback, kDragCallbackCount> mDragCallbacks{};
    cWnd* mFollower = nullptr;
    int16_t mHomeX;
    int16_t mHomeY;
    int16_t mWidth = 0;
    int16_t mHeight = 0;
    int16_t mFollowerHomeX = 0;
    int16_t mFollowerHomeY = 0;
    int16_t mTargetX = 0;
    int16_t mTargetY = 0;
    int16_t mGrabDX = 0;
    int16_t mGrabDY = 0;
    int16_t mX;
    int16_t mY;
    int16_t mResetX;
    int16_t mResetY;
    // Left, top, right, bottom.
    std::array<int32_t, 4> mGrabMargin{};
    std::array<int32_t, 4> mTargetTolerance{};
    int32_t mBoundsMinX = 0;
    int32_t mBoundsMinY = 0;
    int32_t mBoundsMaxX;
    int32_t mBoundsMaxY;
    uint8_t mReturnTimer = 0;
};

}  // namespace Gui
