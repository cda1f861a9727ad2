/*
 * Follows a finger or a game controller over a region and turns its movement into progress for the
 * attached variables. Update decides whether the stroke is idle, inside or outside, announces
 * changes of state, and feeds each delta through a variable's filter before applying it. Path
 * classes measure the delta along a line or around a centre, while shape classes decide what
 * counts as inside. The variables build on this with one-way movement, prompts, momentum and
 * complete gestures.
 */
#include "gui/minigames/touch/StrokeRegion.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/foundation/Trace.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/TouchState.h"
#include "gui/pda/Pda.h"
#include "gui/pda/PdaApp.h"

namespace Gui {

namespace {

constexpr float kFixedOne = 4096.0f;
constexpr float kDegreesPerRadian = 180.0f / 3.1415901f;
constexpr float kControllerSine = 0.9f;

// Shared by every region: a controller drives them all or none.
bool sControllerDrive = false;

// Shared by every circular path: where the stick stood last frame and the
// direction it moved in then.
struct sStickMemory {
    int32_t x = 0;
    int32_t y = 0;
    float angle = 0.0f;
};
sStickMemory sStick;

bool ControllerInUse() { return GetGameControllerState().inUse != 0; }

}  // namespace

// Clamps to the bounds. A NaN fails both comparisons and ends at the maximum, so deltas must never
// be NaN.
void cStrokeRegion::ActualVariable::SetValue(float value) {
    if (mMinimum > value) {
        mValue = mMinimum;
    } else if (mMaximum >= value) {
        mValue = value;
    } else {
        mValue = mMaximum;
    }
}

// Only the pointer is kept, so the variable must outlive its use here or be removed with
// ClearVariables. With asserts compiled out, a variable past the limit is ignored.
void cStrokeRegion::AddVariable(Variable* variable) {
    if (mVariableCount >= kMaxVariables) {
        assert(false && "stroke region: a fourth variable");
        return;
    }
    mVariables[static_cast<size_t>(mVariableCount++)] = variable;
}

void cStrokeRegion::ClearVariables() {
    mVariables = {};
    mVariableCount = 0;
}

// Variables hear only changes, so Update may announce the same state every frame.
void cStrokeRegion::Announce(int32_t state) {
    if (mLastNotified != state) {
        for (Variable* variable : mVariables) {
            if (variable != nullptr) variable->OnRegionState(state);
        }
    }
    mLastNotified = state;
}

void cStrokeRegion::Feed(float delta) {
    for (Variable* variable : mVariables) {
        // Each variable filters the same raw delta, so one refusing it does not affect the next.
        if (variable != nullptr) variable->ApplyDelta(variable->FilterDelta(delta));
    }
}

sPointF cStrokeRegion::TouchPoint() const {
    return {static_cast<float>(mTouch->currentX), static_cast<float>(mTouch->currentY)};
}

void cStrokeRegion::Update() {
    const cPdaApp* app = Pda().GetCurrentApp();
    if (app != nullptr && app->NoPointerWord() != 0 && ControllerInUse()) {
        mState = kStroking;
        // A null touch while stroking marks the controller as the source; the stroking case below
        // relies on it.
        mTouch = nullptr;
        sControllerDrive = true;
    } else if (sControllerDrive) {
        sControllerDrive = false;
        mState = kIdle;
    }

    switch (mState) {
        case kIdle: {
            const cTouchState& touches = TouchState();
            if (touches.ActiveCount() == 0) {
                Announce(kIdle);
                return;
            }
            mTouch = touches.GetLatestTouch();
            if (mTouch == nullptr || mTouch->lifted != 0) return;
            const sPointF point = TouchPoint();
            if (Contains(point)) {
                // Progress is measured from where the finger entered, so the first delta covers no
                // movement made before that.
                mLastPoint = point;
                Announce(kStroking);
                mState = kStroking;
            } else {
                Announce(kOutside);
                mState = kOutside;
            }
            return;
        }
        case kStroking: {
            if (mTouch == nullptr) {
                if (!ControllerInUse()) {
                    Announce(kIdle);
                    mState = kIdle;
                } else {
                    Feed(GetControllerProgress());
                }
                return;
            }
            if (mTouch->lifted != 0) {
                Announce(kIdle);
                mState = kIdle;
                return;
            }
            const sPointF point = TouchPoint();
            // The movement of the frame that leaves the region is not fed.
            if (!Contains(point)) {
                Announce(kOutside);
                mState = kOutside;
                return;
            }
            Feed(GetProgress(point, mLastPoint));
            mLastPoint = point;
            return;
        }
        default: {
            if (mTouch == nullptr || mTouch->lifted != 0) {
                Announce(kIdle);
                mState = kIdle;
                return;
            }
            const sPointF point = TouchPoint();
            if (Contains(point)) {
                // Restarting from the re-entry point keeps travel outside the region from counting
                // as progress.
                mLastPoint = point;
                Announce(kStroking);
                mState = kStroking;
            }
            return;
        }
    }
}

void cLinearStrokePath::SetLine(sPointF from, sPointF to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    mOrigin = from;
    mLength = std::hypot(dx, dy);
    mDirection = mLength > 0.0f ? sPointF{dx / mLength, dy / mLength} : sPointF{};
}

sPointF cLinearStrokePath::GetPointAt(float distance) const {
    const float d = std::clamp(distance, 0.0f, mLength);
    return {mOrigin.x + mDirection.x * d, mOrigin.y + mDirection.y * d};
}

// Signed movement along the line, negative when going back: along (1, 0), a move from (10, 5) to
// (14, 9) gives 4. It is not limited to the line's length.
float cLinearStrokePath::GetProgress(sPointF point, sPointF last) const {
    return (point.x - last.x) * mDirection.x + (point.y - last.y) * mDirection.y;
}

float cCircularStrokePath::GetProgress(sPointF point, sPointF last) const {
    const float ax = point.x - mCentre.x;
    const float ay = point.y - mCentre.y;
    const float bx = last.x - mCentre.x;
    const float by = last.y - mCentre.y;
    const float aLength = std::hypot(ax, ay);
    const float bLength = std::hypot(bx, by);
    // The centre has no direction; a NaN here would max every bounded value.
    if (aLength == 0.0f || bLength == 0.0f) return 0.0f;
    // The cross product over both lengths is the sine of the turn, positive from +x towards +y.
    // From (10, 0) to (0, 10) about the origin it is 1, a quarter turn of about 1.57 radians. The
    // clamp keeps rounding from pushing asin into NaN.
    const float s = (bx * ay - by * ax) / (aLength * bLength);
    return std::asin(std::clamp(s, -1.0f, 1.0f));
}

// Compares the direction of the stick's movement with that of the previous call and returns a
// fixed turn of about 1.12 radians either way, or 0. Each call overwrites the shared memory, so a
// second call with the stick unmoved returns 0.
float cCircularStrokePath::GetControllerProgress() {
    const GameControllerState& pad = GetGameControllerState();
    const float dx = static_cast<float>(sStick.x) / kFixedOne - static_cast<float>(pad.leftStickX) / kFixedOne;
    const float dy = static_cast<float>(sStick.y) / kFixedOne - static_cast<float>(pad.leftStickY) / kFixedOne;
    const float angle = std::atan2(dy, dx) * kDegreesPerRadian;
    float s = 0.0f;
    // An unmoved stick gives atan2(0, 0), which is 0, so an angle of 0 counts as no turn.
    if (angle != 0.0f) {
        if (sStick.angle - angle > 0.0f) s = -kControllerSine;
        if (angle - sStick.angle > 0.0f) s = kControllerSine;
    }
    sStick.angle = angle;
    sStick.x = pad.leftStickX;
    sStick.y = pad.leftStickY;
    return std::asin(s);
}

void cWindingStrokeRegion::Set(sPointF centre, float innerRadius, float outerRadius) {
    SetCentre(centre);
    mInner = innerRadius;
    mOuter = outerRadius;
}

// The region is a ring, with both radii included.
bool cWindingStrokeRegion::Contains(sPointF point) const {
    const sPointF centre = Centre();
    const float r = std::hypot(point.x - centre.x, point.y - centre.y);
    return r >= mInner && r <= mOuter;
}

void cFatLineStrokeRegion::SetLine(sPointF from, sPointF to, float halfWidth, float extensionBefore,
                                   float extensionAfter) {
    cLinearStrokePath::SetLine(from, to);
    const sPointF u = Direction();
    // n is perpendicular to the line and halfWidth long. From (0, 0) to (100, 0) with half width
    // 10 and extensions 5 and 20, the corners are (-5, -10), (120, -10), (120, 10) and (-5, 10).
    // The extensions widen only the touch area; the path keeps its length of 100.
    const sPointF n{halfWidth * u.y, -halfWidth * u.x};
    const std::array<sPointF, 4> rectangle{{
        {from.x + n.x - extensionBefore * u.x, from.y + n.y - extensionBefore * u.y},
        {to.x + n.x + extensionAfter * u.x, to.y + n.y + extensionAfter * u.y},
        {to.x - n.x + extensionAfter * u.x, to.y - n.y + extensionAfter * u.y},
        {from.x - n.x - extensionBefore * u.x, from.y - n.y - extensionBefore * u.y},
    }};
    Polygon().SetPoints(rectangle);
}

float cStrokeVariable_OneWay::FilterDelta(float delta) {
    bool refused = false;
    switch (mMode) {
        case kForward: refused = delta <= 0.0f; break;
        case kForwardOrStill: refused = delta < 0.0f; break;
        case kBackward: refused = delta >= 0.0f; break;
        case kBackwardOrStill: refused = delta > 0.0f; break;
        default: break;
    }
    // The verdict is stored separately because an accepted delta of 0 and a refused one both
    // return 0.
    mAccepted = refused ? 0 : 1;
    return refused ? 0.0f : delta;
}

void cStrokePrompt::OnRegionState(int32_t /*state*/) { ShowPrompt(true); }

// The filter has already run for this delta, so the prompt hides on accepted movement and returns
// on a refused one.
void cStrokePrompt::ApplyDelta(float delta) {
    SetValue(GetValue() + delta);
    ShowPrompt(!Accepted());
}

float cPromptAlpha::Fade() {
    shownLastFrame = shown;
    // Moves level by one step a call within 0 to 1; with a step of 0.25, hidden alpha 0 and shown
    // alpha 200, a full fade in gives 50, 100, 150, 200.
    level = shown != 0 ? std::min(level + step, 1.0f) : std::max(level - step, 0.0f);
    return alphaHidden + (alphaShown - alphaHidden) * level;
}

void cStrokeVariable_Momentum::OnRegionState(int32_t state) {
    if (state == cStrokeRegion::kIdle || state == cStrokeRegion::kOutside) {
        mCoasting = 1;
    } else if (state == cStrokeRegion::kStroking) {
        mCoasting = 0;
    }
}

void cStrokeVariable_Momentum::ApplyDelta(float delta) {
    SetValue(GetValue() + delta);
    // The last delta fed becomes the speed at which the value coasts once the finger lifts or
    // leaves.
    mVelocity = delta;
}

// Adds the speed before damping it: a speed of 8 with damping 0.5 adds 8, then 4, then 2. SetValue
// still holds the bounds.
void cStrokeVariable_Momentum::Update() {
    if (mCoasting != 1) return;
    SetValue(GetValue() + mVelocity);
    mVelocity *= mDamping;
}

void cStrokeGesture::Set(float requiredProgress, float backwardTolerance, int32_t tag) {
    mRequired = requiredProgress;
    mTolerance = backwardTolerance;
    mTag = tag;
    Reset();
}

void cStrokeGesture::Reset() {
    ShowPrompt(true);
    mBackwardTotal = 0.0f;
    SetValue(0.0f);
    mState = kArmed;
}

// The value must exceed the requirement, not just equal it, while the stroke is still on. Lifting
// the finger resets the value, so the owner has to ask before that is announced.
bool cStrokeGesture::HasStrokeBeenMade() const {
    const float value = GetValue();
    if (mState != kInStroke || !(value > mRequired)) return false;
    DebugTrace("cStrokeGesture::HasStrokeBeenMade()...Yes! %f, %f", static_cast<double>(value),
          static_cast<double>(mRequired));
    return true;
}

float cStrokeGesture::FilterDelta(float delta) {
    if (mState != kInStroke) return 0.0f;
    if (delta >= 0.0f) return delta;
    // Backward movement never lowers the value but adds up over the whole stroke, and forward
    // movement does not pay it back. With a tolerance of 10, deltas of -4, -4 and -3 total 11 and
    // spoil the gesture.
    mBackwardTotal -= delta;
    if (mBackwardTotal > mTolerance) mState = kSpoilt;
    return 0.0f;
}

// Armed becomes in-stroke when the finger is inside, and leaving the region or first touching
// outside it spoils the gesture.
void cStrokeGesture::OnRegionState(int32_t state) {
    switch (mState) {
        case kArmed:
            if (state == cStrokeRegion::kIdle) {
                ShowPrompt(true);
            } else if (state == cStrokeRegion::kStroking) {
                mState = kInStroke;
                ShowPrompt(false);
            } else if (state == cStrokeRegion::kOutside) {
                mState = kSpoilt;
                ShowPrompt(true);
            }
            break;
        case kInStroke:
            if (state == cStrokeRegion::kIdle) {
                Reset();
            } else if (state == cStrokeRegion::kOutside) {
                mState = kSpoilt;
                ShowPrompt(true);
            }
            break;
        case kSpoilt:
            // Only lifting the finger arms a spoilt gesture again; sliding back into the region
            // does not.
            if (state == cStrokeRegion::kIdle) Reset();
            ShowPrompt(true);
            break;
        default:
            break;
    }
}

}  // namespace Gui
