#pragma once
// The game clock as scripts and the world read it.

#include <cstdint>

// Hours since midnight in 4.12 (4096 an hour), 0 up to 24 hours.
int32_t GetTimeOfDay();
