#pragma once
// A timer on the low 16 bits of the global frame counter: a start frame and
// a duration, both 16-bit, so that it fits the records that keep it. It
// expires duration frames after its start, counted across the counter's
// wrap; a duration above 65535 frames cannot be told apart.

#include <cstdint>

#include "engine/core/FrameCounters.h"

struct sFrameTimer {
    uint16_t start = 0;
    uint16_t duration = 0;

    void Start(uint16_t frames) { StartAt(Now(), frames); }
    bool HasExpired() const { return HasExpiredAt(Now()); }

    // The same against a given count's low 16 bits.
    void StartAt(uint32_t count, uint16_t frames) {
        start = static_cast<uint16_t>(count);
        duration = frames;
    }
    bool HasExpiredAt(uint32_t count) const {
        return static_cast<uint16_t>(static_cast<uint16_t>(count) - start) >= duration;
    }

    static uint32_t Now() { return FrameCounter(); }
};
static_assert(sizeof(sFrameTimer) == 4);
