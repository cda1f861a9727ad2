#pragma once
// The hint of a wheel that turns one way only: shown once the finger has
// pushed the wrong way for a number of frames in a row, hidden once it has
// turned the wheel the right way as long. Game thread only.

#include <cstdint>

namespace Gui {

struct cTurnHint {
    static constexpr int32_t kFrames = 16;
    enum class eChange : uint8_t { kNone, kShow, kHide };

    // Once a frame: whether the wheel took this frame's push, and the push.
    eChange Step(bool accepted, int32_t delta) {
        if (!accepted) {
            rightWayFrames = 0;
            if (++wrongWayFrames < kFrames) return eChange::kNone;
            wrongWayFrames = kFrames - 1;
            return eChange::kShow;
        }
        wrongWayFrames = 0;
        if (delta == 0 || ++rightWayFrames < kFrames) return eChange::kNone;
        rightWayFrames = kFrames - 1;
        return eChange::kHide;
    }

    uint8_t wrongWayFrames = 0;
    uint8_t rightWayFrames = 0;
};

}  // namespace Gui
