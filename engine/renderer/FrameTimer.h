#pragma once
// A countdown on the script frame counter: the frame it started and how
// many frames it runs. Both are 16 bits, so it measures up to 65535 frames
// across the counter's wrap.

#include <cstdint>

#include "engine/core/FrameCounters.h"

struct sFrameTimer {
    uint16_t start = 0;
    uint16_t duration = 0;
};

inline void FrameTimerStart(sFrameTimer& timer, uint16_t duration) {
    timer.start = static_cast<uint16_t>(ScriptFrameCounter());
    timer.duration = duration;
}

inline bool FrameTimerElapsed(const sFrameTimer& timer) {
    return static_cast<uint16_t>(ScriptFrameCounter() - timer.start) >= timer.duration;
}
