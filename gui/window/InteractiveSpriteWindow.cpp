/*
 * Lets the player drag a sprite to a target, either freely inside bounds or along the straight
 * line from its reset point to the target. OnTouchBegin takes the grab and the app's one drag
 * owner slot, OnDrag moves the sprite, and Reach or OnDragEnd finishes the drag; Update only runs
 * the delayed return after a miss. Moves go through MoveTo, which keeps mX, mY, the sprite and the
 * follower together. Report tells the owner about each stage through its callbacks.
 */
#include "gui/window/InteractiveSpriteWindow.h"

#include "engine/foundation/FixedMath.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"

namespace Gui {

namespace {

constexpr int32_t kOne = 4096;
// These index the margin and tolerance arrays, which are stored left, top, right, bottom; the two
// setters take top first and reorder.
constexpr uint32_t kLeft = 0;
constexpr uint32_t kTop = 1;
constexpr uint32_t kRight = 2;
constexpr uint32_t kBottom = 3;
// Sprites narrower than this are kept further inside the bounds, so a small
// piece never ends up half under the screen's edge.
constexpr int32_t kNarrowWidth = 20;
constexpr int32_t kNarrowInset = 10;

// The id is kept in the current app and shared by its windows, so one of them drags at a time.
// Without an app there is no owner.
int16_t DragOwner() {
    const cPdaApp* app = Pda().GetCurrentApp();
    return app != nullptr ? app->DragOwnerId() : cPdaApp::kNoDragOwner;
}

void SetDragOwner(int16_t id) {
    if (cPdaApp* app = Pda().GetCurrentApp()) app->SetDragOwnerId(id);
}

int64_t DistanceSquared(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    const int64_t dx = ax - bx;
    const int64_t dy = ay - by;
    return dx * dx + dy * dy;
}

int32_t ParentWidth(const cWnd* parent) { return parent != nullptr ? parent->Width() : 0; }
int32_t ParentHeight(const cWnd* parent) { return parent != nullptr ? parent->Height() : 0; }

}  // namespace

// The window takes the parent's whole area, and x and y place only the sprite inside it. With a
// sprite, mWidth and mHeight then become w and h, the size the grab and bounds tests use.
cInteractiveSpriteWindow::cInteractiveSpriteWindow(uint8_t id, cWnd* parent, int32_t x, int32_t y, int32_t w,
                                                   int32_t h, cSprite* sprite)
    : cSpriteWindow(id, parent, {0, 0, ParentWidth(parent), ParentHeight(parent)}, sprite),
      mDragId(id),
      mHomeX(static_cast<int16_t>(x)),
      mHomeY(static_cast<int16_t>(y)),
      mX(static_cast<int16_t>(x)),
      mY(static_cast<int16_t>(y)),
      mResetX(static_cast<int16_t>(x)),
      mResetY(static_cast<int16_t>(y)),
      mBoundsMaxX(ParentWidth(parent)),
      mBoundsMaxY(ParentHeight(parent)) {
    if (sprite != nullptr) {
        mWidth = static_cast<int16_t>(w);
        mHeight = static_cast<int16_t>(h);
        const sWndPoint at = GetAbsolutePosition();
        sprite->SetPosition(at.x + x, at.y + y);
    }
}

void cInteractiveSpriteWindow::SetSprite(cSprite* sprite) {
    cSpriteWindow::SetSprite(sprite);
    if (sprite == nullptr) return;
    mWidth = static_cast<int16_t>(sprite->GetWidth());
    mHeight = static_cast<int16_t>(sprite->height);
}

// Both public forms end here and differ only in the mode. The margins widen the area a touch may
// grab, the tolerances the zone that counts as the target. A null callback removes the earlier
// one.
void cInteractiveSpriteWindow::Setup(uint32_t mode, int32_t marginLeftTop, int32_t marginRightBottom,
                                     int32_t toleranceLeftTop, int32_t toleranceRightBottom, int16_t targetX,
                                     int16_t targetY, DragCallback reached, bool noTargetSnap,
                                     bool returnWhenMissed, int32_t spriteLayer) {
    mGrabMargin = {marginLeftTop, marginLeftTop, marginRightBottom, marginRightBottom};
    mTargetTolerance = {toleranceLeftTop, toleranceLeftTop, toleranceRightBottom, toleranceRightBottom};
    SetTarget(targetX, targetY);
    mDragCallbacks[kDragReachedTarget] = reached;
    mNoTargetSnap = noTargetSnap ? 1 : 0;
    mReturnWhenMissed = returnWhenMissed ? 1 : 0;
    mMode = mode;
    if (cSprite* sprite = GetSprite()) SpriteManager().MoveToLayer(*sprite, spriteLayer);
}

void cInteractiveSpriteWindow::SetupDragToTarget(int32_t marginLeftTop, int32_t marginRightBottom,
                                                 int32_t toleranceLeftTop, int32_t toleranceRightBottom,
                                                 int16_t targetX, int16_t targetY, DragCallback reached,
                                                 bool noTargetSnap, bool returnWhenMissed, int32_t spriteLayer) {
    Setup(kModeDragToTarget, marginLeftTop, marginRightBottom, toleranceLeftTop, toleranceRightBottom, targetX,
          targetY, reached, noTargetSnap, returnWhenMissed, spriteLayer);
}

void cInteractiveSpriteWindow::SetupSlideToTarget(int32_t marginLeftTop, int32_t marginRightBottom,
                                                  int32_t toleranceLeftTop, int32_t toleranceRightBottom,
                                                  int16_t targetX, int16_t targetY, DragCallback reached,
                                                  bool noTargetSnap, bool returnWhenMissed, int32_t spriteLayer) {
    Setup(kModeSlideToTarget, marginLeftTop, marginRightBottom, toleranceLeftTop, toleranceRightBottom, targetX,
          targetY, reached, noTargetSnap, returnWhenMissed, spriteLayer);
}

void cInteractiveSpriteWindow::SetGrabMargins(int32_t top, int32_t right, int32_t bottom, int32_t left) {
    mGrabMargin = {left, top, right, bottom};
}

void cInteractiveSpriteWindow::SetTargetTolerance(int32_t top, int32_t right, int32_t bottom, int32_t left) {
    mTargetTolerance = {left, top, right, bottom};
}

void cInteractiveSpriteWindow::SetBounds(int32_t minX, int32_t minY, int32_t maxX, int32_t maxY) {
    mBoundsMinX = minX;
    mBoundsMinY = minY;
    mBoundsMaxX = maxX;
    mBoundsMaxY = maxY;
}

void cInteractiveSpriteWindow::SetCallback(uint32_t index, DragCallback callback) {
    if (index < kDragCallbackCount) mDragCallbacks[index] = callback;
}

// The callback gets a pointer to a local, valid only during the call. The code is also the index,
// so it must be below kDragCallbackCount.
void cInteractiveSpriteWindow::Report(uint32_t code) {
    uint32_t event = code;
    if (mDragCallbacks[code] != nullptr) mDragCallbacks[code](&event);
}

// The follower keeps the distance it had at the grab: with window home 10 and follower home 50, a
// move to 25 puts it at 65. Both homes must therefore be taken at the same moment.
void cInteractiveSpriteWindow::MoveTo(int16_t x, int16_t y) {
    mX = x;
    mY = y;
    if (mFollower != nullptr) {
        mFollower->SetPosition(x + mFollowerHomeX - mHomeX, y + mFollowerHomeY - mHomeY);
    }
    if (cSprite* sprite = GetSprite()) {
        const sWndPoint at = GetAbsolutePosition();
        sprite->SetPosition(at.x + x, at.y + y);
    }
}

void cInteractiveSpriteWindow::RePlaceSprite() {
    cWnd::RePlaceSprite();
    MoveTo(mX, mY);
}

// Tests against the sprite's absolute position, unlike InGrabRect, which works with mX and mY.
bool cInteractiveSpriteWindow::ContainsPoint(int32_t px, int32_t py) const {
    const cSprite* sprite = GetSprite();
    if (sprite == nullptr) return false;
    return px >= sprite->x && px < sprite->x + sprite->GetWidth() && py >= sprite->y && py < sprite->y + sprite->height;
}

// The edges themselves are outside: at mX 100 with width 40 and margins of 5, px from 96 to 144 is
// inside.
bool cInteractiveSpriteWindow::InGrabRect(int32_t px, int32_t py) const {
    return mX - mGrabMargin[kLeft] < px && px < mX + mWidth + mGrabMargin[kRight] && mY - mGrabMargin[kTop] < py &&
           py < mY + mHeight + mGrabMargin[kBottom];
}

// For a free drag the point is the sprite's top left corner, not the finger. The edges count:
// target 200 with tolerances 10 and 15 accepts 190 to 215.
bool cInteractiveSpriteWindow::InTargetZone(int32_t px, int32_t py) const {
    return mTargetX - mTargetTolerance[kLeft] <= px && px <= mTargetX + mTargetTolerance[kRight] &&
           mTargetY - mTargetTolerance[kTop] <= py && py <= mTargetY + mTargetTolerance[kBottom];
}

bool cInteractiveSpriteWindow::GrabRectTouchesTarget() const {
    const int32_t left = mX - mGrabMargin[kLeft];
    const int32_t top = mY - mGrabMargin[kTop];
    const int32_t right = mX + mWidth + mGrabMargin[kRight];
    const int32_t bottom = mY + mHeight + mGrabMargin[kBottom];
    return left <= mTargetX + mTargetTolerance[kRight] && mTargetX - mTargetTolerance[kLeft] <= right &&
           top <= mTargetY + mTargetTolerance[kBottom] && mTargetY - mTargetTolerance[kTop] <= bottom;
}

// Only the holder frees the slot; a window whose touch was refused must not end another window's
// drag.
void cInteractiveSpriteWindow::ReleaseDragOwner() const {
    if (DragOwner() == mDragId) SetDragOwner(cPdaApp::kNoDragOwner);
}

void cInteractiveSpriteWindow::OnTouchBegin(GuiEvent& event) {
    const bool draggable = mMode == kModeDragToTarget || mMode == kModeSlideToTarget;
    // An inert window takes no grab: it would hold the drag owner and lock
    // every other window of the app while its sprite cannot move.
    if (!draggable) return;
    const bool returnPending = mReturnTimer != 0;
    // A sprite waiting for its delayed return still counts as dragged; a
    // touch may take it back before it goes.
    if (DragOwner() != cPdaApp::kNoDragOwner || (mDragging != 0 && !returnPending)) return;
    cWnd::OnTouchBegin(event);
    const int32_t px = event.begin.x;
    const int32_t py = event.begin.y;
    if (returnPending) {
        // The finger carries on the drag from where it holds the sprite.
        mReturnTimer = 0;
        // Moved while the old homes are still in place, so the follower keeps its distance; only
        // then are new homes taken, from which OnDrag counts this touch's travel. The grab offset
        // of the first touch is kept, and kDragGrabbed is not reported again.
        MoveTo(static_cast<int16_t>(px - mGrabDX), static_cast<int16_t>(py - mGrabDY));
        mHomeX = mX;
        mHomeY = mY;
        if (mFollower != nullptr) {
            mFollowerHomeX = static_cast<int16_t>(mFollower->X());
            mFollowerHomeY = static_cast<int16_t>(mFollower->Y());
        }
        SetDragOwner(mDragId);
        return;
    }
    if (!InGrabRect(px, py)) {
        mDragging = 0;
        return;
    }
    mHomeX = mX;
    mHomeY = mY;
    if (mFollower != nullptr) {
        mFollowerHomeX = static_cast<int16_t>(mFollower->X());
        mFollowerHomeY = static_cast<int16_t>(mFollower->Y());
    }
    // Where the finger took the sprite: a touch at 112 on a sprite at 100 gives 12. DragAlongLine
    // subtracts it, so the corner does not jump to the finger.
    mGrabDX = static_cast<int16_t>(px - mX);
    mGrabDY = static_cast<int16_t>(py - mY);
    mDragging = 1;
    SetDragOwner(mDragId);
    Report(kDragGrabbed);
}

void cInteractiveSpriteWindow::OnDrag(GuiEvent& event) {
    cWnd::OnDrag(event);
    if (mDragging == 0) return;
    if (mMode == kModeDragToTarget) {
        // Worked out from the home and the whole travel, not from the last position, so a sprite
        // held back at the bounds meets the finger again when it returns.
        DragFree(mHomeX + event.drag.currentX - event.drag.startX, mHomeY + event.drag.currentY - event.drag.startY);
    } else if (mMode == kModeSlideToTarget) {
        DragAlongLine();
    }
}

// The bounds hold the sprite's centre, so half of it may stick out. Bounds of 0 to 320 let a width
// of 40 range from -20 to 300; a width of 16 is inset by 10 and ranges from 2 to 302. The target
// is tested after this clamp.
void cInteractiveSpriteWindow::DragFree(int32_t candidateX, int32_t candidateY) {
    // The width decides the inset of both axes.
    const int32_t inset = mWidth < kNarrowWidth ? kNarrowInset : 0;
    const int32_t halfW = mWidth / 2;
    const int32_t halfH = mHeight / 2;
    int32_t x = candidateX;
    int32_t y = candidateY;
    if (x < mBoundsMinX + inset - halfW) x = mBoundsMinX + inset - halfW;
    if (x > mBoundsMaxX - inset - halfW) x = mBoundsMaxX - inset - halfW;
    if (y < mBoundsMinY + inset - halfH) y = mBoundsMinY + inset - halfH;
    if (y > mBoundsMaxY - inset - halfH) y = mBoundsMaxY - inset - halfH;
    if (mNoTargetSnap == 0 && InTargetZone(x, y)) {
        Reach();
        return;
    }
    MoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
    Report(kDragMoved);
}

void cInteractiveSpriteWindow::DragAlongLine() {
    // The finger's latest position, relative to the parent as every point
    // of this window is.
    const sWndPoint finger = ScreenToLocal({TouchState().X(), TouchState().Y()});
    // With the finger off the grab rectangle the sprite stays put, yet kDragMoved is still
    // reported.
    if (InGrabRect(finger.x, finger.y)) {
        const sFixedVector reset{mResetX * kOne, mResetY * kOne, 0};
        const sFixedVector target{mTargetX * kOne, mTargetY * kOne, 0};
        const sFixedVector p{(finger.x - mGrabDX) * kOne, (finger.y - mGrabDY) * kOne, 0};
        sFixedVector q{};
        ProjectOnSegment(reset, target, p, q);
        const int32_t qx = q.x >> 12;
        const int32_t qy = q.y >> 12;
        // With mForwardOnly set, a point no farther from the reset point than the present one is
        // ignored, so the sprite cannot slide back.
        if (mForwardOnly == 0 ||
            DistanceSquared(qx, qy, mResetX, mResetY) > DistanceSquared(mX, mY, mResetX, mResetY)) {
            MoveTo(static_cast<int16_t>(qx), static_cast<int16_t>(qy));
        }
        if (mNoTargetSnap == 0 && GrabRectTouchesTarget()) {
            Reach();
            return;
        }
    }
    Report(kDragMoved);
}

// The drag ends before the report, so the callback finds it finished. The owner slot stays taken
// until the finger lifts and OnDragEnd frees it.
void cInteractiveSpriteWindow::Reach() {
    MoveTo(mTargetX, mTargetY);
    mDragging = 0;
    Report(kDragReachedTarget);
}

void cInteractiveSpriteWindow::OnDragEnd(GuiEvent& event) {
    cWnd::OnDragEnd(event);
    if (mDragging != 0) {
        const int32_t dropX = mHomeX + event.drag.currentX - event.drag.startX;
        const int32_t dropY = mHomeY + event.drag.currentY - event.drag.startY;
        // The drop point is not clamped and mNoTargetSnap is not asked, so with snapping off a
        // free drag can still reach its target here, on the lift.
        if (mMode == kModeDragToTarget && InTargetZone(dropX, dropY)) {
            Reach();
        } else if (mMode == kModeDragToTarget && mDelayedReturn != 0 && mReturnWhenMissed != 0) {
            // mDragging stays set and the sprite stays where it was dropped; Update sends it back
            // and reports the miss, unless a new touch takes it first.
            mReturnTimer = kReturnDelay;
        } else {
            if (mReturnWhenMissed != 0) MoveTo(mResetX, mResetY);
            mDragging = 0;
            Report(kDragMissed);
        }
    }
    // Also after a drag that reached its target before the finger lifted:
    // a kept owner would lock every other window of the app.
    ReleaseDragOwner();
}

void cInteractiveSpriteWindow::Update() {
    if (mReturnTimer == 0) return;
    // If the drag ended or the mode changed during the wait, the timer lapses with no move and no
    // report.
    if (mDragging == 0 || mMode != kModeDragToTarget) {
        mReturnTimer = 0;
        return;
    }
    if (--mReturnTimer != 0) return;
    MoveTo(mResetX, mResetY);
    mDragging = 0;
    Report(kDragMissed);
}

// Finds the point of the segment a to b nearest to p, in values with 12 fraction bits; z is not
// used. From 0, 0 to 100, 0 with p at 30, 40, dir is 4096, 0, the dot product over 1 << 24 gives t
// = 30 pixels, and k = 122880 leads to the point 30, 0.
void cInteractiveSpriteWindow::ProjectOnSegment(const sFixedVector& a, const sFixedVector& b, const sFixedVector& p,
                                                sFixedVector& out) {
    const int64_t abX = int64_t{b.x} - a.x;
    const int64_t abY = int64_t{b.y} - a.y;
    // A segment of no length has no direction to project on.
    if (abX == 0 && abY == 0) {
        out = a;
        return;
    }
    sFixedVector dir{static_cast<int32_t>(abX), static_cast<int32_t>(abY), 0};
    NormaliseVector2D(dir, dir);
    const int64_t dot = int64_t{dir.x} * (int64_t{p.x} - a.x) + int64_t{dir.y} * (int64_t{p.y} - a.y);
    const float t = static_cast<float>(dot) / static_cast<float>(1 << 24);
    // Whole pixels, rounded down: on a length of 100.7, a t of 100.5 already gives the end point
    // b.
    const auto lengthPixels = static_cast<int64_t>(IntegerSqrt(static_cast<uint64_t>(abX * abX + abY * abY)) >> 12);
    if (t < 0.0f) {
        out = a;
    } else if (t > static_cast<float>(lengthPixels)) {
        out = b;
    } else {
        const auto k = static_cast<int64_t>(t * static_cast<float>(kOne) + 0.5f);
        out = {static_cast<int32_t>(a.x + int64_t{dir.x} * k / kOne), static_cast<int32_t>(a.y + int64_t{dir.y} * k / kOne),
               a.z};
    }
}

}  // namespace Gui
