/*
 * Turns the touch state into at most one press per touch for a button without pictures. Each
 * Update advances a small state machine: wait until the screen is clear, take the newest touch,
 * follow it until it lifts or leaves. The area test and the pressed feedback are virtual calls on
 * the shared base, so a sibling class can supply either.
 */
#include "gui/minigames/touch/ButtonRegion.h"

#include "engine/foundation/Trace.h"
#include "gui/controls/TouchState.h"

namespace Gui {

// With no shape mixed in, the whole screen is the button.
bool cButtonRegion::Contains(sPointF) const { return true; }

void cButtonRegion::SetPressed(bool) {}

// The state trace runs every frame, so it goes to the debug trace only.
bool cButtonRegion_OnDown::Update() {
    const cTouchState& touches = TouchState();
    switch (mState) {
        // A finger that slid off can't fire again by sliding back: both states wait here for an
        // empty screen.
        case kReset:
        case kSlidOff:
            DebugTrace("ON_DOWN_BUTTON_RESET..\n");
            // Only once every finger is off does a new touch count.
            if (touches.ActiveCount() == 0) mState = kNoInput;
            SetPressed(false);
            return false;
        case kNoInput: {
            DebugTrace("ON_DOWN_BUTTON_NO_INPUT..\n");
            if (touches.ActiveCount() == 0) {
                SetPressed(false);
                return false;
            }
            const sTouchSlot* newest = touches.GetLatestTouch();
            if (newest == nullptr || newest->lifted != 0) return false;
            mTouch = newest;
            const sPointF at{static_cast<float>(newest->currentX), static_cast<float>(newest->currentY)};
            if (Contains(at)) {
                mState = kDownLive;
                SetPressed(true);
                return true;
            }
            // A touch that starts outside is spent too; sliding onto the button later doesn't fire
            // it.
            mState = kSlidOff;
            SetPressed(false);
            return false;
        }
        case kDownLive: {
            DebugTrace("ON_DOWN_BUTTON_DOWN_LIVE..\n");
            if (mTouch->lifted != 0) {
                mState = kNoInput;
                SetPressed(false);
                return false;
            }
            const sPointF at{static_cast<float>(mTouch->currentX), static_cast<float>(mTouch->currentY)};
            if (Contains(at)) {
                SetPressed(true);
                return false;
            }
            mState = kSlidOff;
            SetPressed(false);
            return false;
        }
        default:
            return false;
    }
}

bool cRectButtonRegion::Contains(sPointF point) const {
    // The right and bottom edges lie outside: with mX 100 and mWidth 50, 149 hits and 150 misses.
    const auto px = static_cast<int32_t>(point.x);
    const auto py = static_cast<int32_t>(point.y);
    return mX <= px && px < mX + mWidth && mY <= py && py < mY + mHeight;
}

}  // namespace Gui
