/*
 * Turns the script frame counter, or a phase held by the mode, into one signal phase for the whole
 * city, and answers from a mover's main axis whether that phase stops it.
 */
#include "engine/core/TrafficSignal.h"

#include <cstdlib>

#include "engine/core/FrameCounters.h"

namespace {

int32_t gTrafficMode = kTrafficModeCycle;

constexpr uint32_t kCycleFrames = 1024;

// Two 384-frame phases, each followed by 128 frames of all-stop: frame 1500 wraps to 476 and falls
// in the first all-stop.
int32_t CyclePhase(uint32_t t) {
    if (t < 384) return 0;
    if (t < 512) return kTrafficPhaseAllStop;
    if (t < 896) return 1;
    return kTrafficPhaseAllStop;
}

int32_t AxisOf(int64_t x, int64_t y) { return std::llabs(x) >= std::llabs(y) ? 1 : 0; }

}  // namespace

int32_t TrafficMode() { return gTrafficMode; }

void SetTrafficMode(int32_t index) {
    constexpr int32_t kModeOfIndex[] = {0, 1, kTrafficModeCycle};
    if (index < 0 || index > 2) return;
    gTrafficMode = kModeOfIndex[index];
}

void ResetTrafficMode() { gTrafficMode = kTrafficModeCycle; }

int32_t GetTrafficPhase() {
    if (gTrafficMode != kTrafficModeCycle) return gTrafficMode;
    return CyclePhase(ScriptFrameCounter() % kCycleFrames);
}

int32_t GetDominantAxis(const sFixedVector& vector) { return AxisOf(vector.x, vector.y); }

bool TrafficLightMustStop(int32_t phase, const sFixedVector& from, const sFixedVector& to) {
    if (phase == kTrafficPhaseAllStop) return true;
    // Widened to 64 bits before subtracting, so points far apart cannot overflow.
    const int32_t axis = AxisOf(static_cast<int64_t>(to.x) - from.x, static_cast<int64_t>(to.y) - from.y);
    // Axis 1 is along x.
    return (phase == 0 && axis == 0) || (phase == 1 && axis == 1);
}
