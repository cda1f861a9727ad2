/*
 * Runs a drag as a small state machine: a touch on the nub grabs it, the finger's position goes
 * through the path to a value, and the value goes back through the path to place the nub. The path
 * and the value rule are virtual, so the linear and increase-only classes plug into the same loop.
 * The flying piece is separate and keeps its own fixed-point motion in a sprite window.
 */
#include "gui/minigames/touch/Slider.h"

#include <cmath>

#include "engine/core/FrameCounters.h"
#include "engine/renderer/SpriteManager.h"
#include "gui/controls/TouchState.h"
#include "gui/window/ContainerWnd.h"

namespace Gui {

namespace {

constexpr int32_t kPieceDrawType = 3;
constexpr int32_t kPieceLayer = 2;
constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;

}  // namespace

sPointF cSlider::TouchPoint() const {
    return {static_cast<float>(mTouch->currentX), static_cast<float>(mTouch->currentY)};
}

// Keeps the finger's distance from the nub so that the nub does not jump when grabbed: with the
// nub at x 100 and the finger at 108, 8 is taken off later positions.
void cSlider::Grab(sPointF finger) {
    const sPointF at = ValueToPosition(mValue);
    mGrabOffset = {finger.x - at.x, finger.y - at.y};
    mNub->SetGrabState(cSliderNub::kGrabbed);
    mState = kHeld;
}

void cSlider::Reset() {
    mState = kIdle;
    if (mNub != nullptr) mNub->SetGrabState(cSliderNub::kReset);
    mValue = 0.0f;
    // The position comes from the virtual path, so the path has to be set up before Reset for the
    // nub to land on its start.
    const sPointF at = ValueToPosition(0.0f);
    if (mNub != nullptr) mNub->SetPosition(at);
}

void cSlider::Update() {
    switch (mState) {
        case kIdle: {
            const cTouchState& touches = TouchState();
            if (mNub == nullptr || touches.ActiveCount() == 0) return;
            mTouch = touches.GetLatestTouch();
            if (mTouch == nullptr || mTouch->lifted != 0) return;
            const sPointF finger = TouchPoint();
            if (mNub->Contains(finger)) Grab(finger);
            return;
        }
        case kHeld: {
            if (mTouch->lifted != 0) {
                if (mNub != nullptr) mNub->SetGrabState(cSliderNub::kLetGo);
                mState = kIdle;
                return;
            }
            const sPointF finger = TouchPoint();
            mValue = ConstrainValue(PositionToValue({finger.x - mGrabOffset.x, finger.y - mGrabOffset.y}));
            // The nub is placed from the constrained value, not from the finger, which keeps it on
            // the path when the finger strays.
            const sPointF at = ValueToPosition(mValue);
            if (mNub == nullptr) return;
            mNub->SetPosition(at);
            if (mNub->Contains(finger)) {
                // Taking the offset anew absorbs movement the value could not follow. On a path
                // ending at 200, a finger at 210 leaves an offset of 10, so going back to 205
                // gives 195 at once.
                mGrabOffset = {finger.x - at.x, finger.y - at.y};
            } else {
                mNub->SetGrabState(cSliderNub::kLetGo);
                mState = kLost;
            }
            return;
        }
        // Lost: the same touch is still followed and may grab the nub again; another touch is
        // looked for only after this one lifts.
        default: {
            if (mTouch->lifted != 0) {
                mState = kIdle;
                return;
            }
            const sPointF finger = TouchPoint();
            if (mNub != nullptr && mNub->Contains(finger)) Grab(finger);
            return;
        }
    }
}

void cLinearSlider::Init(sPointF start, sPointF end) {
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    mStart = start;
    mLength = std::hypot(dx, dy);
    mDirection = mLength > 0.0f ? sPointF{dx / mLength, dy / mLength} : sPointF{};
}

// Projects the point onto the path and clamps the result, dropping any sideways distance: from
// (100, 100) along (1, 0), the point (150, 130) gives 50.
float cLinearSlider::PositionToValue(sPointF point) const {
    const float t = (point.x - mStart.x) * mDirection.x + (point.y - mStart.y) * mDirection.y;
    const float minimum = GetMinValue();
    if (minimum > t) return minimum;
    const float maximum = GetMaxValue();
    if (maximum < t) return maximum;
    return t;
}

sPointF cLinearSlider::ValueToPosition(float value) const {
    return {mStart.x + mDirection.x * value, mStart.y + mDirection.y * value};
}

void cSliderIncreaseOnly::Reset() {
    cSlider::Reset();
    // The lowest float lets the first constrained value after a reset through, whatever it is.
    mHighWater = -FLT_MAX;
}

float cSliderIncreaseOnly::ConstrainValue(float value) {
    if (mHighWater > value) return mHighWater;
    mHighWater = value;
    return value;
}

// frame is used only when the window is made; later launches move the existing sprite and show it
// again.
void cFlyingPiece::Launch(const sSpriteFrame* frame, int16_t x, int16_t y, const std::array<int32_t, 2>& direction,
                          int32_t speed) {
    if (windowId == 0 && owner != nullptr) {
        windowId = owner->AddSpriteWindow(frame, x, y, kPieceDrawType, kScreenWidth, kScreenHeight, 0);
        if (cSprite* sprite = WindowSprite(owner->GetChildById(windowId))) sprite->SetLayer(kPieceLayer, true);
    }
    if (windowId != 0) {
        if (cSprite* sprite = WindowSprite(owner->GetChildById(windowId))) {
            sprite->SetPosition(x, y);
            sprite->SetVisible(true);
        }
    }
    position = {int32_t{x} * 4096, int32_t{y} * 4096};
    // The product of two 20.12 numbers has 24 fraction bits, so it is formed in 64 bits and
    // shifted back by 12.
    velocity = {static_cast<int32_t>((int64_t{direction[0]} * speed) >> 12),
                static_cast<int32_t>((int64_t{direction[1]} * speed) >> 12)};
    launchFrame = FrameCounter();
}

bool cFlyingPiece::Update() {
    cSprite* sprite = windowId != 0 && owner != nullptr ? WindowSprite(owner->GetChildById(windowId)) : nullptr;
    if (sprite == nullptr || sprite->visible == 0) return false;
    // 17/512 of a second stands for a frame's thirtieth.
    position[0] += static_cast<int32_t>((int64_t{velocity[0]} * 17) >> 9);
    position[1] += static_cast<int32_t>((int64_t{velocity[1]} * 17) >> 9);
    velocity[1] += kGravity;
    sprite->SetPosition(position[0] >> 12, position[1] >> 12);
    if (FrameCounter() - launchFrame > kFlightFrames) {
        sprite->SetVisible(false);
        return true;
    }
    return false;
}

}  // namespace Gui
