#pragma once
// One finger on the game's touch state, as the platform layer reports it:
// each call is one event followed by one process step (the frame counter
// moves on, then the touch state's update), so readers of the state see it
// as in a running game.

#include <cstdint>

#include "engine/core/FrameCounters.h"
#include "gui/controls/TouchState.h"

namespace FingerFeed {

constexpr uint64_t kFingerId = 1;

// The finger's slot while it is down.
inline const sTouchSlot* DownSlot() {
    for (const sTouchSlot& slot : TouchState().Slots()) {
        if (slot.inUse != 0 && slot.lifted == 0 && slot.id == kFingerId) return &slot;
    }
    return nullptr;
}

inline void Step() {
    AdvanceFrameCounter();
    TouchState().Update();
}

// Down at (x, y), or moved there when already down.
inline void Touch(int32_t x, int32_t y) {
    if (DownSlot() != nullptr) {
        TouchState().OnTouchMove(kFingerId, x, y);
    } else {
        TouchState().OnTouchBegin(kFingerId, x, y);
    }
    Step();
}

// Lifted where it is; only the step when it is not down.
inline void Lift() {
    if (const sTouchSlot* slot = DownSlot()) TouchState().OnTouchEnd(kFingerId, slot->currentX, slot->currentY);
    Step();
}

}  // namespace FingerFeed
