#pragma once
// The game clock, in units of 1/4096 hour.

#include <cstdint>

inline constexpr uint32_t kGameClockHour = 4096;

uint32_t GetGameClock();
void SetGameClock(uint32_t clock);
