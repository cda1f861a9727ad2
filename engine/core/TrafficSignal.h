#pragma once
// The one traffic signal phase that every traffic light of the city shows:
// traffic along axis 0 may go, along axis 1, or none.

#include <cstdint>

#include "engine/foundation/FixedMath.h"

constexpr int32_t kTrafficModeCycle = 4;
constexpr int32_t kTrafficPhaseAllStop = 3;

// 0 or 1 holds that phase; kTrafficModeCycle cycles with the script frames.
int32_t TrafficMode();
// Index 0, 1 or 2 selects mode 0, 1 or the cycle; other indices are ignored.
void SetTrafficMode(int32_t index);
// Back to the cycle (game init and shutdown).
void ResetTrafficMode();

// 0 or 1: that axis may go; kTrafficPhaseAllStop: nobody may.
int32_t GetTrafficPhase();
// 1 when |x| >= |y|, else 0.
int32_t GetDominantAxis(const sFixedVector& vector);
// Whether a light in the phase holds a mover going from one point to
// another: phase kTrafficPhaseAllStop holds everyone, phase 0 holds
// approaches mainly along y and phase 1 those mainly along x (ties count
// as x).
bool TrafficLightMustStop(int32_t phase, const sFixedVector& from, const sFixedVector& to);
