#pragma once
// Sliders: one finger drags a nub along a fixed path and its position
// becomes a value. cSlider holds the drag (grab, follow, lose, grab again);
// cLinearSlider supplies a straight path and cSliderIncreaseOnly a rule that
// the value only rises. Both derive from cSlider virtually, so a game's
// control may mix the two and still hold one slider. cSliderNub is what a
// game drags.
//
// Also here: cFlyingPiece, a sprite thrown across the screen that falls for
// a short while.
//
// Positions are layout pixels (1024 x 768, y down). Game thread only.

#include <array>
#include <cfloat>
#include <cstdint>

#include "gui/minigames/touch/GlowSprites.h"

struct sSpriteFrame;
struct sTouchSlot;

namespace Gui {

class cContainerWnd;

class cSliderNub {
public:
    static constexpr int32_t kReset = 0;
    static constexpr int32_t kGrabbed = 1;
    static constexpr int32_t kLetGo = 2;

    virtual void SetGrabState(int32_t state) = 0;
    // The nub's reference point goes to the point.
    virtual void SetPosition(sPointF point) = 0;
    // The point lies on the nub's touch area.
    virtual bool Contains(sPointF point) const = 0;

protected:
    ~cSliderNub() = default;
};

class cSlider {
public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kHeld = 1;
    static constexpr int32_t kLost = 2;

    cSlider() = default;
    cSlider(const cSlider&) = delete;
    cSlider& operator=(const cSlider&) = delete;

    void SetNub(cSliderNub* nub) { mNub = nub; }

    // Idle at value 0 with the nub there; every owner calls it before use.
    virtual void Reset();
    // Once a frame while the control is live. Without a nub nothing is
    // grabbed.
    virtual void Update();
    virtual float ConstrainValue(float value) { return value; }
    virtual float PositionToValue(sPointF point) const = 0;
    virtual sPointF ValueToPosition(float value) const = 0;
    virtual float GetMinValue() const = 0;
    virtual float GetMaxValue() const = 0;

    int32_t State() const { return mState; }
    float Value() const { return mValue; }

protected:
    ~cSlider() = default;

private:
    sPointF TouchPoint() const;
    void Grab(sPointF finger);

    int32_t mState = kIdle;
    float mValue = 0.0f;
    cSliderNub* mNub = nullptr;
    const sTouchSlot* mTouch = nullptr;
    sPointF mGrabOffset;
};

// A straight path: value 0 at the start, the length at the end.
class cLinearSlider : public virtual cSlider {
public:
    // Equal points give no direction and length 0: the value stays 0.
    void Init(sPointF start, sPointF end);
    float PositionToValue(sPointF point) const override;
    sPointF ValueToPosition(float value) const override;
    float GetMinValue() const override { return 0.0f; }
    float GetMaxValue() const override { return mLength; }

private:
    sPointF mDirection;
    sPointF mStart;
    float mLength = 0.0f;
};

// The value may rise but never fall until the next Reset.
class cSliderIncreaseOnly : public virtual cSlider {
public:
    void Reset() override;
    float ConstrainValue(float value) override;

protected:
    ~cSliderIncreaseOnly() = default;

private:
    float mHighWater = -FLT_MAX;
};

// A piece thrown from a point that falls for 20 frames; its sprite window
// is made in the owner on the first launch and reused after.
struct cFlyingPiece {
    static constexpr uint32_t kFlightFrames = 20;
    static constexpr int32_t kGravity = 54400;  // 20.12 pixels a second, per frame

    // direction and speed (pixels a second) in 20.12.
    void Launch(const sSpriteFrame* frame, int16_t x, int16_t y, const std::array<int32_t, 2>& direction,
                int32_t speed);
    // True on the frame the piece lands (and is hidden).
    bool Update();

    uint8_t windowId = 0;
    std::array<int32_t, 2> velocity{};
    std::array<int32_t, 2> position{};
    uint32_t launchFrame = 0;
    cContainerWnd* owner = nullptr;
};

}  // namespace Gui
