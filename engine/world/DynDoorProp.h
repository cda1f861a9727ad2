#pragma once
// An animated door: a panel without a model that swings open about a hinge
// at one end and closes again, on a script's command or by itself. The
// prop's settle delay byte is its motion counter: 100 closed at the start
// of a swing, 50 open wide, 0 closed at its end, 255 frozen.

#include <array>
#include <cstdint>

#include "engine/world/DynamicProp.h"

class cDynDoorProp final : public cDynamicProp {
public:
    static constexpr int32_t kTypeId = 38;

    enum eDoorState : uint8_t {
        kClosed = 0,
        kOpening = 1,
        kOpen = 2,
        kClosing = 3,
        // Lost its health; removed at the next update.
        kFinished = 4,
    };

    static constexpr uint8_t kSwingStart = 100;
    static constexpr uint8_t kOpenWide = 50;
    static constexpr uint8_t kFrozen = 255;
    // The panel's thickness, 0.15 units.
    static constexpr int32_t kThickness = 614;

    // A door at the player's position; width and height 4.12. holdCount:
    // due frames it stays open before an automatic close. With autoClose the
    // door starts opening at once and closes (and, at the end, goes) by
    // itself.
    cDynDoorProp(uint8_t playerIndex, int16_t width, int16_t height, uint8_t holdCount, bool autoClose);

    int32_t GetTypeId() const override { return kTypeId; }
    void Process() override;
    void RenderEffects() override;

    // A closing swing turns round where it is.
    void StartOpening(bool autoClose);
    // An opening swing turns round where it is.
    void StartClosing(bool autoClose);
    // Counter steps per due frame.
    void SetDoorSpeed(uint8_t speed) { mSpeed = speed; }
    // The panel's size (4.12) and its hold count, as a script sets them on
    // a door it made.
    void SetDoorFields(int16_t width, int16_t height, uint8_t holdCount) {
        mWidth = width;
        mHeight = height;
        mHoldCount = holdCount;
    }

    uint8_t GetDoorState() const { return mState; }
    uint8_t GetMotionCounter() const { return GetSettleDelay(); }
    uint8_t GetHoldCount() const { return mHoldCount; }
    uint8_t GetDoorSpeed() const { return mSpeed; }
    bool IsAutoClose() const { return mAuto != 0; }
    int16_t GetWidth() const { return mWidth; }
    int16_t GetHeight() const { return mHeight; }

    // How far open (4.12, 0 closed to 1.0 open) the door stands at a motion
    // counter: fully open from 75 down to 25.
    static int32_t OpeningFraction(uint8_t counter);
    // The panel's face at the current swing: the hinge's foot, the free
    // end's foot, then the same raised by the height.
    std::array<sFixedVector, 4> PanelCorners() const;

private:
    int16_t mWidth;
    int16_t mHeight;
    uint8_t mHoldCount;
    uint8_t mSpeed = 1;
    uint8_t mState = kClosed;
    uint8_t mAuto;
};
