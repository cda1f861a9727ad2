#pragma once
// The touch picture the whole game reads once a frame. Up to five touches
// live in five slots; each update derives from them whether a touch went
// down or came up, a tap series (single, double, triple), a swipe code, a
// drag from the touch-down point and how many touches are active. On-screen
// controls claim the touch inside their rectangle so that two controls never
// act on one finger.
//
// Positions are in the game's virtual screen: 768 units high, as wide as the
// device's aspect makes it, the 1024-wide centre area running from x = 0 to
// 1023. The platform layer calls the three event operations before the
// frame; the game's process step advances the frame counter and then calls
// Update; every reader queries the state after that. Game thread only.

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/GestureRecogniser.h"
#include "engine/peds/PlayerInput.h"
// One touch.
struct sTouchSlot {
    uint8_t inUse = 0;    // from touch-down until the slot is freed
    uint8_t wasDown = 0;  // isDown of the previous update
    uint8_t isDown = 0;   // this update saw the touch down and not lifted
    uint8_t lifted = 0;   // set by the end event
    uint8_t swipe = 0;    // kSwipe* code set by the end event
    int16_t startX = 0;   // at touch-down
    int16_t startY = 0;
    // The end position at the end event; the current position at every
    // update while the slot is in use.
    int16_t latestX = 0;
    int16_t latestY = 0;
    uint32_t downFrame = 0;  // frame counter at touch-down
    // The touch ended as a tap of the tap series; cleared once the touch has
    // lasted 21 frames.
    uint8_t tap = 0;
    // The platform's identifier; 0 once a lifted touch waits to be freed.
    uint64_t id = 0;
    int16_t currentX = 0;  // from the latest move (the start until then)
    int16_t currentY = 0;
    int16_t previousX = 0;  // before the latest move
    int16_t previousY = 0;
    uint8_t longPress = 0;  // 21 frames have passed since touch-down
    uint8_t longPressBefore = 0;
    uint32_t claimant = 0;  // the first control that claimed the touch; 0 none
    uint32_t claimTag = 0;  // 0 unclaimed
};

class cTouchState {
public:
    static constexpr int32_t kSlotCount = 5;

    // Swipe codes.
    static constexpr uint8_t kSwipeNone = 0;
    static constexpr uint8_t kSwipeLeft = 1;
    static constexpr uint8_t kSwipeRight = 2;
    static constexpr uint8_t kSwipeUp = 3;
    static constexpr uint8_t kSwipeDown = 4;

    // The platform layer's events: a non-zero identifier that stays the same
    // from begin to end, and a virtual-screen position. In the PDA's
    // small-screen mode the position is first moved into the 480 x 320
    // window the small screen shows (except in the app that draws it full
    // size). A begin while all five slots are in use is dropped; a move or
    // end reaches only a slot in use and not lifted whose identifier it is.
    void OnTouchBegin(uint64_t id, int32_t x, int32_t y);
    void OnTouchMove(uint64_t id, int32_t x, int32_t y);
    void OnTouchEnd(uint64_t id, int32_t x, int32_t y);

    // Once a process step, after the frame counter moved on, unless the
    // world is frozen.
    void Update();
    // The full reset of game start. The controller vector is kept.
    void Reset();
    // Clears the tap series, began, ended, the drag and the position; the
    // slots are kept.
    void ResetGestures();
    // Frees every slot at once (their other fields are kept).
    void CancelAllTouches();

    // Queries of the latest update.
    uint8_t GetFrameEvent() const { return mBegan; }  // a touch began
    bool HasEnded() const { return mEnded != 0; }     // a touch was found lifted
    bool IsDownOnFirstTap() const { return mEnded != 0 && mTapCount == 1; }
    bool IsDoubleTap() const { return mEnded != 0 && mTapCount == 2; }
    bool IsTripleTap() const { return mEnded != 0 && mTapCount == 3; }
    // Exactly one touch is down and it has moved from the drag origin (or
    // movement is not required).
    bool IsOneFingerDrag() const;
    // A touch was just lifted after dragging.
    bool IsDragging() const;
    // Origin minus position, 4.12; the controller vector while a game
    // controller is in use.
    sTouchVector GetDragVector() const;
    // The drag vector scaled to length 4096 when it is at least that long.
    sTouchVector GetDirection() const;
    // Length of the drag vector in whole units.
    uint32_t GetMoveLength() const;
    // The slot in use that went down last; null when none.
    const sTouchSlot* GetLatestTouch() const;

    // Claims for on-screen controls: the first slot in slot order that meets
    // the condition, lies inside (x, y, w, h) and whose claim tag is 0 or
    // tag. With tag 0 only unclaimed slots qualify and stay unclaimed. On
    // success the slot takes the tag and, if it has none, the claimant.
    // Null when none.
    // A touch seen down for the first time, by its start position.
    sTouchSlot* ClaimNewTouchIn(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t tag, uint32_t claimant);
    // A touch lifted since the previous update, by its latest position.
    sTouchSlot* ClaimLiftedTouchIn(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t tag, uint32_t claimant);
    // A touch that is down, by its start or its latest position.
    sTouchSlot* ClaimHeldTouchFromIn(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t tag, uint32_t claimant);
    // A touch that is down, by its current position.
    sTouchSlot* ClaimHeldTouchIn(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t tag, uint32_t claimant);

    // Slot 0's latest position as of the latest update.
    int16_t X() const { return mX; }
    int16_t Y() const { return mY; }
    uint8_t SwipeCode() const { return mSwipeCode; }
    uint32_t TapCount() const { return mTapCount; }
    int16_t FirstTapX() const { return mFirstTapX; }
    int16_t FirstTapY() const { return mFirstTapY; }
    uint8_t TapTimeout() const { return mTapTimeout; }
    // -1 after a reset.
    uint32_t LastTouchDownFrame() const { return mLastTouchDownFrame; }
    int16_t DragOriginX() const { return mDragOriginX; }
    int16_t DragOriginY() const { return mDragOriginY; }
    int16_t DragX() const { return mDragX; }
    int16_t DragY() const { return mDragY; }
    uint32_t ActiveCount() const { return mActiveCount; }
    uint32_t DownCount() const { return mDownCount; }

    // 1 by default: the drag queries report a drag only once the touch has
    // moved from its origin.
    bool RequiresMovement() const { return mRequireMovement != 0; }
    void SetRequireMovement(bool on) { mRequireMovement = on ? 1 : 0; }
    // What the drag queries return while a game controller is in use;
    // written by apps that support controller play.
    sTouchVector ControllerVector() const { return {mControllerX, mControllerY}; }
    void SetControllerVector(int32_t x, int32_t y) {
        mControllerX = x;
        mControllerY = y;
    }

    std::span<const sTouchSlot, kSlotCount> Slots() const { return mSlots; }
    // slot is 0 to 4.
    const sTouchSlot& Slot(int32_t slot) const;

private:
    // The end without the small-screen move: the position is as the slot
    // records it.
    void EndTouch(uint64_t id, int32_t x, int32_t y);
    template <typename Condition>
    sTouchSlot* Claim(uint32_t tag, uint32_t claimant, Condition condition);
    bool HasMovedFromOrigin() const;

    int16_t mX = 0;
    int16_t mY = 0;
    uint8_t mBegan = 0;
    uint8_t mEnded = 0;
    int32_t mControllerX = 0;
    int32_t mControllerY = 0;
    uint32_t mTapCount = 0;
    int16_t mFirstTapX = 0;
    int16_t mFirstTapY = 0;
    uint32_t mLastTouchDownFrame = UINT32_MAX;
    int16_t mDragOriginX = 0;
    int16_t mDragOriginY = 0;
    int16_t mDragX = 0;
    int16_t mDragY = 0;
    uint8_t mSwipeCode = 0;
    uint8_t mTapTimeout = 0;
    uint8_t mRequireMovement = 1;
    std::array<sTouchSlot, kSlotCount> mSlots{};
    uint32_t mActiveCount = 0;
    uint32_t mDownCount = 0;
};

// The game's one touch state.
cTouchState& TouchState();

// The first slot in use; null when none.
const sTouchSlot* GetActiveTouch();

// The finger that draws a gesture stroke, from the game's touch state.
class cTouchStateFinger final : public iStrokeFinger {
public:
    std::optional<sStrokeFinger> FirstFingerDown() const override;
};
