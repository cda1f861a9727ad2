#pragma once
// Stroke regions turn one finger's movement into a number: how far it went
// along a path since the previous frame. The region follows the newest
// touch, decides whether it is on the region (the region side), measures
// the move (the path side) and hands the progress to up to three attached
// variables, which filter it, add it up and act on it. cStrokeRegion is a
// virtual base of every path and region, so a class combining both holds
// one tracker; the variables share cStrokeRegion::Variable the same way.
//
// While the current app is a mini-game and a game controller is in use, the
// controller drives every region in place of the finger: the path feeds a
// fixed per-frame progress derived from the stick. That drive flag, and the
// circular path's stick memory, are single values shared by all regions.
//
// Positions are layout pixels (1024 x 768, y down), angles radians. Game
// thread only; nothing here allocates.

#include <array>
#include <cfloat>
#include <cstdint>

#include "gui/minigames/touch/GlowSprites.h"

struct sTouchSlot;

namespace Gui {

class cStrokeRegion {
public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kStroking = 1;
    static constexpr int32_t kOutside = 2;
    static constexpr int32_t kMaxVariables = 3;

    // The listeners. Every concrete variable derives from it virtually so
    // that mixes of a behaviour and a value holder share one.
    class Variable {
    public:
        virtual void OnRegionState(int32_t /*state*/) {}
        virtual float FilterDelta(float delta) { return delta; }
        virtual void ApplyDelta(float delta) { SetValue(GetValue() + delta); }
        virtual void SetValue(float /*value*/) {}
        virtual float GetValue() const { return 0.0f; }

    protected:
        ~Variable() = default;
    };

    // The deltas added up into a value held between a minimum and a maximum.
    class ActualVariable : public virtual Variable {
    public:
        void SetValue(float value) override;
        float GetValue() const override { return mValue; }
        // The bounds and the raw value, as the owner writes them.
        void SetMinimum(float minimum) { mMinimum = minimum; }
        void SetMaximum(float maximum) { mMaximum = maximum; }
        void SetRawValue(float value) { mValue = value; }
        float Minimum() const { return mMinimum; }
        float Maximum() const { return mMaximum; }

    protected:
        ~ActualVariable() = default;

    private:
        float mValue = 0.0f;
        float mMinimum = -FLT_MAX;
        float mMaximum = FLT_MAX;
    };

    cStrokeRegion() = default;
    cStrokeRegion(const cStrokeRegion&) = delete;
    cStrokeRegion& operator=(const cStrokeRegion&) = delete;

    // Idle again and the last announcement forgotten; the variables stay
    // and are told nothing.
    void Reset() {
        mState = kIdle;
        mLastNotified = -1;
    }
    // A fourth variable between clears is refused (asserted in debug).
    void AddVariable(Variable* variable);
    void ClearVariables();
    // Once a frame while the control is live; the owner reads its
    // variables after it.
    void Update();

    virtual bool Contains(sPointF /*point*/) const { return true; }
    virtual float GetProgress(sPointF point, sPointF last) const = 0;
    virtual float GetControllerProgress() = 0;

    int32_t State() const { return mState; }
    int32_t VariableCount() const { return mVariableCount; }

protected:
    ~cStrokeRegion() = default;

private:
    void Announce(int32_t state);
    void Feed(float delta);
    sPointF TouchPoint() const;

    int32_t mState = kIdle;
    const sTouchSlot* mTouch = nullptr;
    sPointF mLastPoint;
    int32_t mVariableCount = 0;
    std::array<Variable*, kMaxVariables> mVariables{};
    int32_t mLastNotified = -1;
};

// Progress is the move projected on the line, positive towards its end.
// On its own it takes a finger anywhere; under a controller it gives none.
class cLinearStrokePath : public virtual cStrokeRegion {
public:
    // Equal points give no direction: every move then makes no progress.
    void SetLine(sPointF from, sPointF to);
    // The point at that distance along the line, the distance held between
    // 0 and the length.
    sPointF GetPointAt(float distance) const;
    float GetProgress(sPointF point, sPointF last) const override;
    float GetControllerProgress() override { return 0.0f; }

    sPointF Direction() const { return mDirection; }
    sPointF Origin() const { return mOrigin; }
    float Length() const { return mLength; }

private:
    sPointF mDirection;
    sPointF mOrigin;
    float mLength = 0.0f;
};

// Progress is the angle swept around the centre, positive clockwise on the
// screen; moves over a quarter turn in a frame are measured short.
class cCircularStrokePath : public virtual cStrokeRegion {
public:
    // asin(0.9): what a frame of a stick sweeping one way gives.
    static constexpr float kControllerStep = 1.1197695f;

    void SetCentre(sPointF centre) { mCentre = centre; }
    // A point on the centre has no direction: such a move makes no progress.
    float GetProgress(sPointF point, sPointF last) const override;
    float GetControllerProgress() override;
    sPointF Centre() const { return mCentre; }

private:
    sPointF mCentre;
};

// A ring around the centre, both radii belonging to it.
class cWindingStrokeRegion : public cCircularStrokePath {
public:
    void Set(sPointF centre, float innerRadius, float outerRadius);
    bool Contains(sPointF point) const override;

private:
    float mInner = 0.0f;
    float mOuter = 0.0f;
};

// A convex polygon; paired with a path to measure progress.
class cConvexStrokeRegion : public virtual cStrokeRegion {
public:
    bool Contains(sPointF point) const override { return mPolygon.Contains(point); }
    cConvexRegion& Polygon() { return mPolygon; }
    const cConvexRegion& Polygon() const { return mPolygon; }

protected:
    explicit cConvexStrokeRegion(std::span<sPointF> storage) : mPolygon(storage) {}
    ~cConvexStrokeRegion() = default;

private:
    cConvexRegion mPolygon;
};

namespace detail {
// The fat line's rectangle storage, built before the polygon that uses it.
struct sFatLineCorners {
    std::array<sPointF, 5> corners{};
};
}  // namespace detail

// A rectangle around a line: the finger must stay inside, and progress is
// measured along the line.
class cFatLineStrokeRegion : private detail::sFatLineCorners,
                             public cConvexStrokeRegion,
                             public cLinearStrokePath {
public:
    cFatLineStrokeRegion() : cConvexStrokeRegion(corners) {}
    void SetLine(sPointF from, sPointF to, float halfWidth, float extension) {
        SetLine(from, to, halfWidth, extension, extension);
    }
    // Equal points give no direction and so an empty-width rectangle at the
    // start point.
    void SetLine(sPointF from, sPointF to, float halfWidth, float extensionBefore, float extensionAfter);
};

// Lets through only deltas of one sense.
class cStrokeVariable_OneWay : public virtual cStrokeRegion::Variable {
public:
    static constexpr int32_t kForward = 0;
    static constexpr int32_t kForwardOrStill = 1;
    static constexpr int32_t kBackward = 2;
    static constexpr int32_t kBackwardOrStill = 3;

    void SetMode(int32_t mode) { mMode = mode; }
    float FilterDelta(float delta) override;
    int32_t Mode() const { return mMode; }
    bool Accepted() const { return mAccepted != 0; }

protected:
    ~cStrokeVariable_OneWay() = default;

private:
    int32_t mMode = kForward;
    uint8_t mAccepted = 0;
};

// Shows its prompt whenever the region changes state and on every refused
// move, hides it on every accepted one.
class cStrokePrompt : public cStrokeVariable_OneWay {
public:
    void OnRegionState(int32_t state) override;
    void ApplyDelta(float delta) override;
    virtual void ShowPrompt(bool show) = 0;

protected:
    ~cStrokePrompt() = default;
};

// The fade of one prompt; the owner runs Fade once a frame for each prompt
// it shows.
struct cPromptAlpha {
    // The sprite alpha for the new level.
    float Fade();

    float alphaHidden = 0.5f;
    float alphaShown = 1.0f;
    float step = 0.1f;
    int32_t shown = 0;
    int32_t shownLastFrame = 1;
    float level = 1.0f;
};

class cStrokePrompt_Alpha : public cStrokePrompt, public cPromptAlpha {
public:
    void ShowPrompt(bool show) override { shown = show ? 1 : 0; }

protected:
    ~cStrokePrompt_Alpha() = default;
};

// A bounded value that takes movement of one sense and shows its prompt
// whenever movement stops being taken.
class cWinderPrompt final : public cStrokePrompt_Alpha, public cStrokeRegion::ActualVariable {};

// Keeps the value moving after the finger stops, slowing by the damping
// each frame; mixed with a value holder.
class cStrokeVariable_Momentum : public virtual cStrokeRegion::Variable {
public:
    void SetDamping(float damping) { mDamping = damping; }
    void OnRegionState(int32_t state) override;
    void ApplyDelta(float delta) override;
    // Once a frame after the region's update.
    void Update();
    bool IsMoving() const { return mCoasting == 0 || mVelocity > kStillVelocity; }
    float Velocity() const { return mVelocity; }

protected:
    ~cStrokeVariable_Momentum() = default;

private:
    static constexpr float kStillVelocity = 0.1f;
    float mDamping = 0.0f;
    float mVelocity = 0.0f;
    int32_t mCoasting = 1;
};

// One complete stroke: forward progress past the required value, a little
// backward movement forgiven, more spoils it; lifting or leaving starts
// over.
class cStrokeGesture : public cStrokeRegion::ActualVariable {
public:
    static constexpr int32_t kNotSet = 0;
    static constexpr int32_t kArmed = 1;
    static constexpr int32_t kInStroke = 2;
    static constexpr int32_t kSpoilt = 3;

    void Set(float requiredProgress, float backwardTolerance, int32_t tag);
    void Reset();
    bool HasStrokeBeenMade() const;
    void OnRegionState(int32_t state) override;
    float FilterDelta(float delta) override;
    virtual void ShowPrompt(bool /*show*/) {}

    int32_t GestureState() const { return mState; }
    int32_t Tag() const { return mTag; }

private:
    float mRequired = 0.0f;
    float mTolerance = 0.0f;
    float mBackwardTotal = 0.0f;
    int32_t mTag = 0;
    int32_t mState = kNotSet;
};

}  // namespace Gui
